// Shared main of every test executable: one offscreen application with the
// program's own notify() net, so tests see failures the way users do.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform remarks on every window it cannot resize or raise; that is noise here.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What CTest sets, for a test program started by hand.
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
