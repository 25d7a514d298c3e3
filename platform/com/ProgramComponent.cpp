/*
 * Stands in for an outside program: each method call starts the program with "--<method>" and each
 * argument as text, in the program's own folder.
 */
#include "platform/com/ProgramComponent.h"

#include "platform/runtime/AppError.h"
#include "platform/shell/Desktop.h"

#include <QFileInfo>

namespace com {

ProgramComponent::ProgramComponent(QString program, QString className, QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_className(std::move(className))
{
}

QVariant ProgramComponent::invoke(const QString &method, const QVariantList &args)
{
    QStringList arguments{QStringLiteral("--") + method};
    for (const QVariant &a : args)
        arguments.append(a.toString());
    if (!desktop::startProgram(m_program, arguments, QFileInfo(m_program).absolutePath()))
        throw AppError(429, QStringLiteral("ActiveX component can't create object (%1)").arg(m_className));
    return {};
}

void ProgramComponent::Execute(const QVariant &connectString)
{
    invoke(QStringLiteral("Execute"), {connectString});
}

}  // namespace com
