#include "platform/sound/Sound.h"

#include "platform/runtime/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

class EffectBackend : public sound::Backend {
public:
    void play(const QString &path) override
    {
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
            return;
        // One effect at a time, owned by the application; a new sound replaces the last.
        if (m_effect)
            m_effect->deleteLater();
        m_effect = new QSoundEffect(QCoreApplication::instance());
        m_effect->setSource(QUrl::fromLocalFile(Paths::absoluteName(path)));
        m_effect->setLoopCount(1);
        QSoundEffect *effect = m_effect;
        // The file is read in the background; play once it is loaded, drop it if it fails.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
            if (effect->status() == QSoundEffect::Ready)
                effect->play();
        });
        if (effect->status() == QSoundEffect::Ready)
            effect->play();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

EffectBackend &effects()
{
    static EffectBackend backend;
    return backend;
}

sound::Backend *&current()
{
    static sound::Backend *backend = &effects();
    return backend;
}

}  // namespace

namespace sound {

void setBackend(Backend *backend)
{
    current() = backend ? backend : &effects();
}

void PlayWaveFile(const QString &path)
{
    try {
        current()->play(path);
    } catch (...) {
        // A sound that cannot be played is no failure the user has to hear about.
    }
}

}  // namespace sound
