#pragma once

#include <QString>

class IndexTab;
class QWidget;

namespace views {

// The alphabet tab strip vstabFilter: "123|ab|cd|...|xyz|All", numbered 0 to 13, without pages.
IndexTab *MakeAlphabetTabs(QWidget *parent);
constexpr int kAllTab = 13;

// The condition of a tab over a name field: names beginning with 1 to 9 on tab 0, with one
// of the tab's letters on tabs 1 to 12 (without regard to case); empty (every row) on "All"
// and on any other number.
QString AlphabetWhere(const QString &field, int tab);

}  // namespace views
