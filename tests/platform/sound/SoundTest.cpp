/*
 * Tests that each sound request goes through a replaceable backend and that no bad path throws.
 * Recorder keeps every path it is given. Passing nullptr to setBackend brings the default backend
 * back, so later requests no longer reach the recorder.
 */
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Recorder : sound::Backend {
    QStringList played;
    // Keeps each path exactly as it was passed, empty ones included.
    void play(const QString &path) override { played << path; }
};

TEST(SoundTest, TheBackendHearsEveryRequestAndTheDefaultOneComesBack)
{
    Recorder r;
    sound::setBackend(&r);
    sound::PlayWaveFile(QStringLiteral("/sounds/chime.wav"));
    sound::PlayWaveFile(QString());
    sound::setBackend(nullptr);
    sound::PlayWaveFile(QStringLiteral("/sounds/after.wav"));
    // The empty path reached the backend unfiltered, and after.wav went to the default backend
    // instead of the recorder.
    EXPECT_EQ(r.played, (QStringList{QStringLiteral("/sounds/chime.wav"), QString()}));
}

TEST(SoundTest, NothingAMissingEmptyOrBrokenFileCanDoEndsTheCaller)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.wav"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a wave file");
    f.close();
    for (const QString &path :
         {QString(), QStringLiteral("   "), dir.filePath(QStringLiteral("missing.wav")), broken, dir.path()})
        EXPECT_NO_THROW(sound::PlayWaveFile(path)) << path.toStdString();
    // The broken file, the only file of them, is read in the background: its failure comes
    // later, as a signal to the player.
    EXPECT_TRUE(QTest::qWaitFor([] {
        // Looks up the default backend's QSoundEffect as a child of the application. The wait ends
        // when no effect exists or the effect has left Loading, so the background load of the
        // broken file has settled before the test returns.
        const auto *effect = QCoreApplication::instance()->findChild<QSoundEffect *>();
        return !effect || effect->status() != QSoundEffect::Loading;
    }));
}

}  // namespace
