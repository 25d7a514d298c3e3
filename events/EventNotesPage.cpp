// The event editor's notes page.
#include "events/EventNotesPage.h"

#include "ftora700/clsEvent.h"
#include "platform/controls/IndexTab.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// The page takes the object name fraNotes, and its five tabs follow the order of the caption's
// list: Client, Sales, Service, Setup, Kitchen. The boxes made below are placed on tab pages 0 to
// 4 in that same order.
EventNotesPage::EventNotesPage(QWidget *parent) : EventPage("fraNotes", parent)
{
    tabNotes = new IndexTab(this);
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    tabNotes->SetCaption(QStringLiteral("Clien&t|Sa&les|Se&rvice|Set&up|&Kitchen"));
    // Each memo box gets the setter its text goes to. m_objThis is read only when the text
    // changes, not here, so each lambda writes into whichever event setEvent has given the page by
    // then.
    txtClientNotes = memoBox("txtClientNotes", 0, [this](const QString &t) { m_objThis->setClientNotes(t); });
    txtSalesNotes = memoBox("txtSalesNotes", 0, [this](const QString &t) { m_objThis->setSalesNotes(t); });
    txtServiceNotes = memoBox("txtServiceNotes", 0, [this](const QString &t) { m_objThis->setServiceNotes(t); });
    txtSetupNotes = memoBox("txtSetupNotes", 0, [this](const QString &t) { m_objThis->setSetupNotes(t); });
    txtKitchenNotes = memoBox("txtKitchenNotes", 0, [this](const QString &t) { m_objThis->setKitchenNotes(t); });
    const QList<QPlainTextEdit *> boxes = {txtClientNotes, txtSalesNotes, txtServiceNotes, txtSetupNotes,
                                           txtKitchenNotes};
    // Box i goes on tab page i, so the order of the boxes list must match the caption's order.
    for (int i = 0; i < boxes.size(); ++i) {
        auto *l = new QVBoxLayout(tabNotes->Page(i));
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(boxes[i]);
    }
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabNotes);
}

void EventNotesPage::clear()
{
    for (QPlainTextEdit *n : {txtClientNotes, txtSalesNotes, txtServiceNotes, txtSetupNotes, txtKitchenNotes})
        n->clear();
    // Tab 0 is the Client notes.
    tabNotes->SetCurrTab(0);
}

void EventNotesPage::display()
{
    // display needs an event to be set, since m_objThis is dereferenced without a test.
    const clsEvent &e = *m_objThis;
    txtClientNotes->setPlainText(e.ClientNotes());
    txtSalesNotes->setPlainText(e.SalesNotes());
    txtServiceNotes->setPlainText(e.ServiceNotes());
    txtSetupNotes->setPlainText(e.SetupNotes());
    txtKitchenNotes->setPlainText(e.KitchenNotes());
}
