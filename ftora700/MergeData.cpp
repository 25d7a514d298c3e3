#include "ftora700/MergeData.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"

#include <QFileInfo>
#include <QStringList>

namespace ftora {

namespace {

// A field that holds a tab or a line break would break the line: they become blanks.
QString cell(const QVariant &v)
{
    QString text = vb::toText(v);
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

}

void writeMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite, const QString &sql,
                    const QVariantList &params)
{
    if (dataType != 1)
        raise(kErrInvalidArgument, QStringLiteral("Merge data can only be written as a text file."), QStringLiteral("MergeData"));
    if (!overwrite && QFileInfo::exists(dataFile))
        return;
    QStringList lines;
    guardEngine(QStringLiteral("Reading the merge data"), [&] {
        auto rs = database().openRecordset(sql, params);
        if (includeHeader) {
            QStringList names;
            for (int i = 0; i < rs->fieldCount(); ++i)
                names << rs->fieldName(i);
            lines << names.join(QLatin1Char('\t'));
        }
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << cell(rs->value(i));
            lines << cells.join(QLatin1Char('\t'));
        }
    });
    QString error;
    if (!Paths::writeFileAtomically(dataFile, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &error))
        raise(kErrInvalidArgument, QStringLiteral("The merge data file could not be written: %1").arg(error),
              QStringLiteral("MergeData"));
}

}
