#pragma once

#include <QString>

#include <memory>

class ListCombo;
class clsDocuments;

// The list fillers of the printing module; they sit with the shell because the options
// dialog fills its documents list with them.
namespace modPrint {

// Puts a new clsDocuments with the documents of the type into `documents` and one row per
// document into the combo: "<DocumentId>*", file name, description. Selects no row. A
// failure is shown and logged under "LoadDocumentsCombo"; the combo keeps the rows added.
void LoadDocumentsCombo(std::shared_ptr<clsDocuments> &documents, int documentType, ListCombo &combo);

// The document number of a documents row ("12*" gives 12); 0 for anything else.
qint64 DocumentIdOfKey(const QString &key);

}  // namespace modPrint
