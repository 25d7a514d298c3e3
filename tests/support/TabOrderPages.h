#pragma once

// Tab order on every page of the windows built with the kit's tab strips (programs that link
// the controls library).

#include "platform/controls/IndexTab.h"
#include "tests/support/TestKit.h"

#include <QStringList>
#include <QWidget>

// The backward steps of Tab (testkit::tabOrderFaults) on each enabled page of each tab strip
// of the window, as "page caption: from -> to".
inline QStringList tabOrderFaultsOnEveryPage(QWidget *w)
{
    QStringList faults;
    const QList<IndexTab *> strips = w->findChildren<IndexTab *>();
    if (strips.isEmpty())
        return testkit::tabOrderFaults(w);
    for (IndexTab *strip : strips) {
        // A strip on a page of another is shown first.
        for (QWidget *p = strip->parentWidget(); p && p != w; p = p->parentWidget())
            if (auto *outer = qobject_cast<IndexTab *>(p))
                for (int i = 0; i < outer->NumTabs(); ++i)
                    if (outer->Page(i) && outer->Page(i)->isAncestorOf(strip))
                        outer->SetCurrTab(i);
        for (int page = 0; page < strip->NumTabs(); ++page) {
            if (!strip->TabEnabled(page) || !strip->SetCurrTab(page))
                continue;
            for (const QString &f : testkit::tabOrderFaults(w))
                faults << strip->TabCaption(page) + QStringLiteral(": ") + f;
        }
    }
    return faults;
}
