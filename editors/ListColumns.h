#pragma once

#include <QList>

class KeyedListView;

namespace ListColumns {

// Gives the list's columns their widths as fractions of its width. A list whose window was
// never shown has no width of its own yet: then the fractions are applied when it first
// shows. With fitColumn (1-based) the shares are followed by FitColumn for that column.
void SetFractions(KeyedListView *list, const QList<double> &fractions, int fitColumn = 0);
// The same, fitting several columns in turn.
void SetFractions(KeyedListView *list, const QList<double> &fractions, const QList<int> &fitColumns);

// Widens a column whose share is too narrow for its heading or its texts, taking the room
// from the first column, which keeps at least half its width. Called again after rows change.
void FitColumn(KeyedListView *list, int column);
// The same for several columns in turn; together they take at most half the first column.
void FitColumns(KeyedListView *list, const QList<int> &columns);

// The columns of a task list (Description, Task Date, Task Time, Status) and their shares.
void SetTaskColumns(KeyedListView *list);

}  // namespace ListColumns
