#pragma once

#include <QString>

class ListControl;

// Selecting a row of a list or combo by the text of one of its columns.
namespace fpList20 {

// Exact search of the column (0-based) for the text; when a row holds it, that
// row becomes the selected row (the control raises its selection events as for
// a user's pick). When no row holds it, the selection stays as it was. Whether
// case counts is the control's own setting.
void SelectListItem(ListControl &list, int column, const QString &text);

}  // namespace fpList20
