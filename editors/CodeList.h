#pragma once

#include <QString>

class ListCombo;

// Lookup lists of code rows ("code" TAB "text"; the code column hidden).
namespace CodeList {

// Empties the list and fills it with the system codes of the type, code and value, then
// selects the first row.
void LoadSystemCodes(ListCombo &list, const QString &codeType);
// Shows a stored code: the row that holds it, or, for a stored record whose code is no row
// of the list, an extra row with the code itself, so saving unchanged keeps it. A new record
// (or an empty code) keeps the list's current row.
void ShowCode(ListCombo &list, const QString &code, bool keepUnknown);
// The code of the selected row ("" when none).
QString SelectedCode(const ListCombo &list);

}  // namespace CodeList
