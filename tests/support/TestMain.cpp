// Shared main of every test executable: one offscreen application with the
// program's own notify() net, so tests see failures the way users do.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

// The environment CTest gives the program, compiled into it by feastora_test().
extern const char *const feastoraTestEnvironment[] __attribute__((weak));

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform remarks on every window it cannot resize or raise; that is noise here.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Printed by every process CTest starts, to list or run a case.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What CTest sets, for a test program started by hand.
    for (const char *const *entry = feastoraTestEnvironment; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const QByteArray name = text.left(text.indexOf('='));
        if (!name.isEmpty() && qEnvironmentVariableIsEmpty(name.constData()))
            qputenv(name.constData(), text.mid(name.size() + 1));
    }
    if (qEnvironmentVariableIsEmpty("FEASTORA_SOURCE_DIR"))
        qputenv("FEASTORA_SOURCE_DIR", FEASTORA_TEST_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("FEASTORA_BIN_DIR"))
        qputenv("FEASTORA_BIN_DIR", FEASTORA_TEST_BIN_DIR);
    g_previousHandler = qInstallMessageHandler(quietHandler);
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FEASTORA"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
