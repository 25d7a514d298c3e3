#pragma once

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsApplication.h"

#include "ftora700/Passwords.h"
#include "tests/support/SampleDatabase.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// A program folder of its own per test (FEASTORA_HOME), with a new database made by the
// first Initialize.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_home.emplace("FEASTORA_HOME", m_dir.path());
        ftora::usePasswordCostForTests();
        if (m_copySample)
            testkit::copyNewDatabase(dbPath());
        startApp();
    }
    void TearDown() override { app.reset(); }

    QString folder() const { return QDir::cleanPath(m_dir.path()); }
    QString dbPath() const { return folder() + QStringLiteral("/ftora700.mdb"); }

    // A new run: a fresh application object that has called Initialize("").
    void startApp()
    {
        app.reset();
        app = std::make_unique<clsApplication>();
        ASSERT_TRUE(app->Initialize(QString()));
    }
    // A new run that is expected to stop at the sign-in.
    void startAppExpectingSignIn()
    {
        app.reset();
        app = std::make_unique<clsApplication>();
        try {
            app->Initialize(QString());
            ADD_FAILURE() << "Initialize let the program in without a sign-in";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::kSignInRequired) << e.description().toStdString();
        }
    }

    std::unique_ptr<clsApplication> app;
    // False: the first Initialize makes the database itself.
    bool m_copySample = true;

private:
    QTemporaryDir m_dir;
    std::optional<testkit::ScopedEnv> m_home;
};

// Runs f and returns the library error it raised (fails the test when it raised none or
// another kind).
inline AppError libraryError(const std::function<void()> &f, int n)
{
    try {
        f();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kObjectDefinedBase + n)
            << "got " << e.number() << ": " << e.description().toStdString();
        EXPECT_TRUE(e.isLibraryError());
        EXPECT_FALSE(e.description().isEmpty());
        return e;
    }
    ADD_FAILURE() << "no error raised (expected object-defined " << n << ")";
    return {};
}

inline AppError brokenRules(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::kBrokenRules) << e.description().toStdString();
        return e;
    }
    ADD_FAILURE() << "no error 445 raised";
    return {};
}
