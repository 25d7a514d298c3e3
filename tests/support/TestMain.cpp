// Shared main of every test executable: one offscreen application with the
// program's own notify() net, so tests see failures the way users do.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FEASTORA"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
