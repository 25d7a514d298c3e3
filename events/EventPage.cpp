// The common part of the event editor's pages.
#include "events/EventPage.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsName.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/MaskEdit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A non-owning handle on a part of the event, for the dialogs that take shared objects.
template <class T>
std::shared_ptr<T> borrowed(T &part)
{
    // The empty deleter means this shared pointer never frees the part. The event still owns it,
    // so the handle must not outlive the event.
    return std::shared_ptr<T>(&part, [](T *) {});
}

// Opens the details dialog of a part and, on OK, shows the part again.
template <class T>
void editPart(QWidget *parent, const QString &form, T &part, const std::function<void()> &show,
              const QString &procedureName, int quietError)
{
    try {
        // The form is owned by the unique_ptr and destroyed when this function leaves, whether on
        // OK, on cancel or on an exception.
        std::unique_ptr<QWidget> window(modForms::CreateForm(form, parent));
        // The dialog gets a borrowed handle, so it edits the event's own name or address in place
        // rather than a copy.
        auto *dialog = modForms::As<clsIObjectDialog<T>>(window.get());
        dialog->SetObject(borrowed(part));
        // A DoModal result of 1 is OK, and only then is the box refreshed through show, which
        // reads the part the dialog has just changed.
        if (dialog->DoModal() == 1)
            show();
    } catch (...) {
        // With quietError 0 every error is reported. Otherwise only an error whose number equals
        // quietError is swallowed: quietError 5 hides error 5 but still reports error 6.
        if (quietError == 0 || AppError::fromCurrent().number() != quietError)
            modCommon::HandleError(procedureName);
    }
}

}  // namespace

// Every page passes this widget and the form name frmEvent to BoundControls, along with its own
// time format.
EventPage::EventPage(const char *name, QWidget *parent, const QString &timeFormat)
    : QWidget(parent), BoundControls(this, QStringLiteral("frmEvent"), timeFormat)
{
    setObjectName(QString::fromLatin1(name));
}

void EventPage::setEvent(std::shared_ptr<clsEvent> event)
{
    // eventSet runs only after the pointer is stored, so an override can connect to the new event
    // through m_objThis.
    m_objThis = std::move(event);
    eventSet();
}

void EventPage::EditNamePart(clsName &name, QLineEdit *box, const QString &procedureName, int quietError)
{
    // The lambda captures name and box by reference, which holds because editPart calls it before
    // returning.
    editPart(
        this, QStringLiteral("frmNameDetails"), name, [&] { box->setText(name.FullName()); }, procedureName,
        quietError);
}

void EventPage::EditAddressPart(clsAddress &address, QPlainTextEdit *box, const QString &procedureName, int quietError)
{
    editPart(
        this, QStringLiteral("frmAddressDetails"), address, [&] { box->setPlainText(address.FullAddress()); },
        procedureName, quietError);
}

void EventPage::addressAndPhones(QGridLayout *grid, int row, QWidget *caption, QPlainTextEdit *address,
                                 MaskEdit *phone1, MaskEdit *phone2, MaskEdit *fax)
{
    // With row 2, the caption sits at (2,0) and the address spans rows 2 to 4 of column 1. Phone
    // 1, Phone 2 and Fax, with their labels, fill rows 2, 3 and 4 in columns 2 and 3.
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(address, row, 1, 3, 1);
    const std::pair<QString, MaskEdit *> phones[] = {
        {QStringLiteral("Phone 1:"), phone1}, {QStringLiteral("Phone 2:"), phone2}, {QStringLiteral("Fax:"), fax}};
    for (const auto &[text, box] : phones) {
        // row is bumped after each phone, so the three phones line up beside the three rows the
        // address box spans.
        grid->addWidget(label(text, box), row, 2);
        grid->addWidget(box, row++, 3);
    }
}

EventPage::RecordList EventPage::recordList(QBoxLayout *row, const char *listName, const RecordCommand &add,
                                            const RecordCommand &edit, const RecordCommand &remove)
{
    RecordList records;
    records.list = new KeyedListView(this);
    records.list->setObjectName(QString::fromLatin1(listName));
    // Each command becomes a button through the bound controls' button helper, and its tip is
    // added on top.
    const auto make = [this](const RecordCommand &command) {
        QPushButton *b = button(command.name, command.caption, command.run);
        b->setToolTip(command.tip);
        return b;
    };
    records.add = make(add);
    records.edit = make(edit);
    records.remove = make(remove);
    row->addWidget(records.list, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {records.add, records.edit, records.remove})
        buttons->addWidget(b);
    buttons->addStretch();
    row->addLayout(buttons);

    // The pointer at the last mouse-down on the list: a double click beside the rows edits nothing.
    auto pressed = std::make_shared<QPoint>();
    // The pressed point is shared between the MouseDown and DblClick handlers through a
    // shared_ptr, so it lives as long as those connections.
    KeyedListView *list = records.list;
    connect(list, &KeyedListView::MouseDown, this, [pressed](int, int, int x, int y) { *pressed = QPoint(x, y); });
    connect(list, &KeyedListView::DblClick, this,
            vb::guard(procedure(list->objectName() + QStringLiteral("_DblClick")), [list, pressed, run = edit.run] {
                // A HitTest above 0 means the last press landed on a row, so a double click on
                // empty space, or on an empty list, edits nothing. The point is reset after every
                // double click.
                if (list->ListItemCount() > 0 && list->HitTest(pressed->x(), pressed->y()) > 0)
                    run();
                *pressed = QPoint();
            }));
    // records is captured by value, so the lambda keeps its own copy of the four widget pointers.
    connect(list, &KeyedListView::ItemClick, this,
            vb::guard(procedure(list->objectName() + QStringLiteral("_ItemClick")),
                      [records] { records.enableButtons(); }));
    return records;
}

void EventPage::RecordList::enableButtons() const
{
    // Only an index above 0 counts as a selection; anything else disables Edit and Delete, while
    // Add stays enabled.
    const bool selected = list->SelectedIndex() > 0;
    add->setEnabled(true);
    edit->setEnabled(selected);
    remove->setEnabled(selected);
}
