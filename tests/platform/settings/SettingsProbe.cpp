// settings_probe get <section> <key> <default>      prints the value
// settings_probe set <section> <key> <value>
// settings_probe fill <section> <prefix> <count>    sets <prefix>0 .. <prefix>N-1, one write each
// settings_probe machine-get <path> <name>          prints the value or "<missing>"
// Exit code 0 on success, 2 on an error (the message goes to stderr).
#include "platform/runtime/AppError.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const QString command = args.value(0);
        SettingsStore store;
        if (command == QLatin1String("get") && args.size() == 4) {
            out << store.value(args[1], args[2], args[3]).toString();
        } else if (command == QLatin1String("set") && args.size() == 4) {
            store.setValue(args[1], args[2], args[3]);
        } else if (command == QLatin1String("fill") && args.size() == 4) {
            const int count = args[3].toInt();
            for (int i = 0; i < count; ++i)
                store.setValue(args[1], args[2] + QString::number(i), QString::number(i));
        } else if (command == QLatin1String("machine-get") && args.size() == 3) {
            out << MachineRegistry().value(args[1], args[2], QStringLiteral("<missing>")).toString();
        } else {
            err << "bad arguments\n";
            return 2;
        }
    } catch (const AppError &e) {
        err << e.description() << '\n';
        return 2;
    }
    return 0;
}
