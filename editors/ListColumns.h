#pragma once

#include <QList>

class KeyedListView;

namespace ListColumns {

// Gives the list's columns their widths as fractions of its width. A list whose window was
// never shown has no width of its own yet: then the fractions are applied when it first
// shows.
void SetFractions(KeyedListView *list, const QList<double> &fractions);

}
