/*
 * Fills and reads two-column code lists: column 0 holds the hidden code, column 1 the shown text,
 * and each row is added as one tab-separated string.
 */
#include "editors/CodeList.h"

#include "common/fpList20.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/ListCombo.h"

namespace CodeList {

void LoadSystemCodes(ListCombo &list, const QString &codeType)
{
    list.Clear();
    list.SetColumns(2);
    list.SetColumnHidden(0, true);
    list.SetTextColumn(1);
    clsSystemCodes codes;
    // When Load fails the list stays empty and no row is selected.
    if (codes.Load(codeType))
        for (const auto &code : codes)
            list.AddItem(code->Code() + QLatin1Char('\t') + code->Value());
    if (list.ListCount() > 0)
        list.SetListIndex(0);
}

void ShowCode(ListCombo &list, const QString &code, bool keepUnknown)
{
    if (code.isEmpty())
        return;
    const int row = list.FindRow(0, code);
    if (row >= 0) {
        fpList20::SelectListItem(list, 0, code);
        return;
    }
    if (!keepUnknown)
        return;
    // With two or more columns the unknown code also serves as its own text, as "X9\tX9".
    list.AddItem(list.Columns() < 2 ? code : code + QLatin1Char('\t') + code);
    list.SetListIndex(list.ListCount() - 1);
}

QString SelectedCode(const ListCombo &list)
{
    const int row = list.ListIndex();
    return row < 0 ? QString() : list.ColText(row, 0);
}

}  // namespace CodeList
