#include "dbconvert/modUpdate.h"

#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

int main(int argc, char **argv)
{
    // The command line is read before Qt takes the arguments it knows.
    const modUpdate::CommandLine commandLine = modUpdate::ReadCommandLine(argc, argv);
    ui::Application app(argc, argv);
    app.setApplicationName(QString::fromLatin1(modUpdate::kProgramTitle));
    // An unattended update must never wait on a box nobody sees.
    ui::installAutoAnswerFromEnvironment();
    return modUpdate::Main(commandLine);
}
