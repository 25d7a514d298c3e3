#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace com {

// Stands for an outside program registered as a component: calling a method on
// it starts the program (never through a command shell) with the method name
// and the arguments as text: `program --<method> <arg>...`.
class ProgramComponent : public QObject {
    Q_OBJECT
public:
    ProgramComponent(QString program, QString className, QObject *parent = nullptr);

    const QString &program() const { return m_program; }
    const QString &className() const { return m_className; }

    // Starts the program; throws AppError when it cannot be started.
    QVariant invoke(const QString &method, const QVariantList &args);

    // The one method the system calls on such programs.
    Q_INVOKABLE void Execute(const QVariant &connectString);

private:
    QString m_program;
    QString m_className;
};

}  // namespace com
