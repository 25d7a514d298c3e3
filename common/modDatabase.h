#pragma once

#include <QString>

class ListCombo;

// The drop-down lists several editors share, and two one-call business
// operations. Rows are TAB-separated columns; the first column is the key.
namespace modDatabase {

void LoadItemDeptCombo(ListCombo &combo);
// Units of labour lines or of other lines.
void LoadUOMCombo(ListCombo &combo, bool labor);
// With manual entry the list starts with the row "<parent>z" TAB "Manual Entry".
void LoadSelectionSubCategoriesCombo(ListCombo &combo, const QString &parentKey, bool manualEntry);
void LoadAccountTypesCombo(ListCombo &combo);
void LoadVenuesCombo(ListCombo &combo);
void LoadEventStatusCombo(ListCombo &combo);
void LoadSalespersonCombo(ListCombo &combo);

// Moves a menu selection to another sub-category; False after a reported failure.
bool ChangeSelectionSubCategory(qint64 selectionNum, const QString &subCategoryKey);
// Gives an event its invoice number unless it has one; False after a reported failure.
bool AssignInvoiceNumber(qint64 eventNum);

}  // namespace modDatabase
