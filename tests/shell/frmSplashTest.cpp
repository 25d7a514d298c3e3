/*
 * Checks a default-built frmSplash: the texts, object name and font of its labels, found by object
 * name, and that a key press hides the shown form.
 */
#include "shell/frmSplash.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSysInfo>
#include <QTest>

namespace {

QLabel *label(frmSplash &splash, const char *name)
{
    return testkit::find<QLabel>(&splash, QLatin1String(name));
}

TEST(frmSplash, Texts)
{
    frmSplash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    EXPECT_EQ(label(splash, "lblProductName")->text(), QStringLiteral("FEASTORA"));
    EXPECT_EQ(label(splash, "lblProductDesc")->text(), QStringLiteral("Catering And Event Management Software"));
    EXPECT_EQ(label(splash, "lblVersion")->text(), QStringLiteral("Version 7.0.14"));
    // QSysInfo::WordSize is 64 on a 64-bit build, so the expected text there is "For 64-Bit
    // Linux".
    EXPECT_EQ(label(splash, "lblPlatform")->text(), QStringLiteral("For %1-Bit Linux").arg(QSysInfo::WordSize));
    EXPECT_FALSE(label(splash, "lblCopyright")->text().isEmpty());
    // Only equality is checked, so both labels may hold any text as long as it matches.
    EXPECT_EQ(label(splash, "lblCompany")->text(), label(splash, "lblCompanyProduct")->text());
    EXPECT_EQ(label(splash, "lblProductName")->font().family(), QStringLiteral("Arial"));
}

TEST(frmSplash, AnyKeyClosesIt)
{
    frmSplash splash;
    splash.show();
    // Space is the only key tried here.
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());
}

}  // namespace
