/*
 * Selects a row by setting the control's search method, column and text, running the search
 * action, and then reading SearchIndex, which is negative when there is no match.
 */
#include "common/fpList20.h"

#include "platform/controls/ListControl.h"

namespace fpList20 {

void SelectListItem(ListControl &list, int column, const QString &text)
{
    list.SetSearchMethod(ListControl::SearchExact);
    list.SetColumnSearch(column);
    list.SetSearchText(text);
    list.SetAction(ListControl::ActionSearch);
    const int index = list.SearchIndex();
    if (index >= 0)
        list.SetListIndex(index);
}

}  // namespace fpList20
