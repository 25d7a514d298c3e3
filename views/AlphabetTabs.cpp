/*
 * Builds the alphabet filter strip and turns a tab number into a Like condition on a name field,
 * one clause per character of the tab, joined by OR.
 */
#include "views/AlphabetTabs.h"

#include "platform/controls/IndexTab.h"

#include <QStringList>

namespace views {

IndexTab *MakeAlphabetTabs(QWidget *parent)
{
    auto *tabs = new IndexTab(parent);
    tabs->setObjectName(QStringLiteral("vstabFilter"));
    tabs->SetShowPages(false);
    tabs->SetCaption(QStringLiteral("123|ab|cd|ef|gh|ij|kl|mn|op|qr|st|uvw|xyz|All"));
    return tabs;
}

QString AlphabetWhere(const QString &field, int tab)
{
    static const char *const letters[] = {"123456789", "ab", "cd", "ef", "gh",  "ij", "kl",
                                          "mn",        "op", "qr", "st", "uvw", "xyz"};
    if (tab < 0 || tab >= kAllTab)
        return {};
    QStringList parts;
    // For field Name on tab 1 this gives "Name Like 'a*' OR Name Like 'b*'"; tab 0 has nine
    // clauses, 1 to 9, and none for 0.
    for (const char c : QByteArray(letters[tab]))
        parts << QStringLiteral("%1 Like '%2*'").arg(field, QChar::fromLatin1(c));
    return parts.join(QStringLiteral(" OR "));
}

}  // namespace views
