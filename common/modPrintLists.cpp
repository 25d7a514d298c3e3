/*
 * Fills a documents combo from a newly loaded clsDocuments and turns a row key back into a
 * document number.
 */
#include "common/modPrintLists.h"

#include "common/modCommon.h"
#include "ftora700/clsDocuments.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/AppError.h"

namespace modPrint {

void LoadDocumentsCombo(std::shared_ptr<clsDocuments> &documents, int documentType, ListCombo &combo)
{
    try {
        combo.Clear();
        combo.SetText(QString());
        documents = std::make_shared<clsDocuments>();
        documents->Load(documentType);
        for (const auto &document : *documents)
            combo.AddItem(QString::number(document->DocumentId()) + QStringLiteral("*\t") + document->FileName()
                          + QLatin1Char('\t') + document->Description());
        combo.SetListIndex(-1);
    } catch (...) {
        modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), QStringLiteral("LoadDocumentsCombo"));
    }
}

qint64 DocumentIdOfKey(const QString &key)
{
    if (!key.endsWith(QLatin1Char('*')))
        return 0;
    bool ok = false;
    const qint64 id = key.chopped(1).toLongLong(&ok);
    // "abc*" fails to parse and "-3*" parses but is not positive, so both give 0.
    return ok && id > 0 ? id : 0;
}

}  // namespace modPrint
