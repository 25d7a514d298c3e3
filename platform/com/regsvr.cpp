// feastora_regsvr [-u] <library>: registers (or unregisters) a component library
// in the machine-wide registrations of the program folder (FEASTORA_HOME).
#include "platform/com/ComponentLibrary.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/runtime/Paths.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool unregister = args.removeAll(QStringLiteral("-u")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: feastora_regsvr [-u] <library>\n");
        return 2;
    }
    // As written: absoluteFilePath would drop a ".." after a folder link by text.
    const QString path = Paths::absoluteName(args.first());
    const int status = unregister ? com::unregisterServer(path) : com::registerServer(path);
    if (status != com::kSelfRegOk) {
        std::fprintf(stderr, "feastora_regsvr: %s failed with 0x%08X\n", qPrintable(path),
                     static_cast<unsigned>(status));
        return 1;
    }
    return 0;
}
