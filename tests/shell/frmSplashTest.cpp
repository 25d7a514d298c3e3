#include "shell/frmSplash.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSysInfo>
#include <QTest>

namespace {

TEST(frmSplash, Texts)
{
    frmSplash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    EXPECT_EQ(splash.lblProductName->text(), QStringLiteral("FEASTORA"));
    EXPECT_EQ(splash.lblProductDesc->text(), QStringLiteral("Catering And Event Management Software"));
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Version 7.0.14"));
    EXPECT_EQ(splash.lblPlatform->text(), QStringLiteral("For %1-Bit Linux").arg(QSysInfo::WordSize));
    EXPECT_FALSE(splash.lblCopyright->text().isEmpty());
    EXPECT_EQ(splash.lblCompany->text(), splash.lblCompanyProduct->text());
    EXPECT_EQ(splash.lblProductName->font().family(), QStringLiteral("Arial"));
}

TEST(frmSplash, AnyKeyClosesIt)
{
    frmSplash splash;
    splash.show();
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.isVisible());
}

}
