/*
 * Edits one condition of a clsSearch and runs it. DoModal lists the search's visible fields,
 * resets both value boxes and checks Equal To. Choosing a field or a comparison reapplies the
 * field's input mask, and the second box takes part only for Between. OK copies the field, the
 * operator code and the values into the search and calls Execute.
 */
#include "output/frmSearch.h"

#include "common/modCommon.h"
#include "ftora700/clsSearch.h"
#include "platform/controls/ColumnList.h"
#include "platform/controls/MaskEdit.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

frmSearch::frmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search"));

    fraSearchIn = new QGroupBox(QStringLiteral("Search In"), this);
    fraSearchIn->setObjectName(QStringLiteral("fraSearchIn"));
    alstFields = new ColumnList(fraSearchIn);
    alstFields->setObjectName(QStringLiteral("alstFields"));
    // Column 0 is hidden and holds the field name that keys the search's field collection; column
    // 1 shows the caption.
    alstFields->SetColumns(2);
    alstFields->SetColumnHidden(0, true);
    alstFields->SetTextColumn(1);
    auto *inLayout = new QVBoxLayout(fraSearchIn);
    inLayout->addWidget(alstFields);

    fraComparison = new QGroupBox(QStringLiteral("Comparison"), this);
    fraComparison->setObjectName(QStringLiteral("fraComparison"));
    auto *cmpLayout = new QVBoxLayout(fraComparison);
    // Each option is appended to m_options in the order below, and that position is its comparison
    // code: Equal To is 1, Between is 7.
    const auto option = [&](QRadioButton *&button, const char *name, const char *caption) {
        button = new QRadioButton(QString::fromLatin1(caption), fraComparison);
        button->setObjectName(QString::fromLatin1(name));
        cmpLayout->addWidget(button);
        m_options << button;
    };
    option(optEqual, "optEqual", "Equal To");
    option(optNotEqual, "optNotEqual", "Not Equal To");
    option(optGreaterThan, "optGreaterThan", "Greater Than");
    option(optLessThan, "optLessThan", "Less Than");
    option(optGreaterOrEqual, "optGreaterOrEqual", "Greater Than or Equal To");
    option(optLessOrEqual, "optLessOrEqual", "Less Than or Equal To");
    option(optBetween, "optBetween", "Between");
    cmpLayout->addStretch(1);

    fraSearchFor = new QGroupBox(QStringLiteral("Search For"), this);
    fraSearchFor->setObjectName(QStringLiteral("fraSearchFor"));
    amskValue1 = new MaskEdit(fraSearchFor);
    amskValue1->setObjectName(QStringLiteral("amskValue1"));
    amskValue2 = new MaskEdit(fraSearchFor);
    amskValue2->setObjectName(QStringLiteral("amskValue2"));
    auto *forLayout = new QVBoxLayout(fraSearchFor);
    forLayout->addWidget(amskValue1);
    forLayout->addWidget(amskValue2);

    const ui::OkCancelRow buttons = ui::okCancelRow(this, Qt::Vertical);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *grid = new QGridLayout;
    grid->addWidget(fraSearchIn, 0, 0);
    grid->addWidget(fraComparison, 0, 1);
    grid->addWidget(fraSearchFor, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons.layout);

    setTabOrder(alstFields, optEqual);
    for (int i = 1; i < m_options.size(); ++i)
        setTabOrder(m_options.at(i - 1), m_options.at(i));
    setTabOrder(optBetween, amskValue1);
    setTabOrder(amskValue1, amskValue2);
    setTabOrder(amskValue2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    resize(470, 330);

    for (QRadioButton *button : std::as_const(m_options))
        connect(button, &QRadioButton::clicked, this,
                vb::guard(QStringLiteral("frmSearch.") + button->objectName() + QStringLiteral("_Click"),
                          [this] { comparisonClicked(); }));
    connect(alstFields, &ColumnList::Click, this,
            vb::guard(QStringLiteral("frmSearch.alstFields_Click"), [this] { fieldChanged(); }));
    // This one has no guard because cmdOK_Click catches its own errors and reports them under its
    // own name.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSearch.cmdCancel_Click"), [this] { ui::endModal(this, 2); }));
}

int frmSearch::DoModal()
{
    // Closing the window without a button leaves this 2; without a search object nothing is shown
    // at all.
    ui::setModalResult(this, 2);
    if (!m_objSearch)
        return 2;
    setWindowTitle(QStringLiteral("Search - ") + m_objSearch->Name());
    // Masks are cleared before the values, so no earlier field's mask shapes the empty text.
    amskValue1->SetMask(QString());
    amskValue2->SetMask(QString());
    amskValue1->SetValue(QString());
    amskValue2->SetValue(QString());
    alstFields->Clear();
    for (const auto &field : m_objSearch->Fields())
        if (!field->Hidden())
            alstFields->AddItem(field->FieldName() + QLatin1Char('\t') + field->Caption());
    // Wide enough for the longest caption, so none is cut short.
    int widest = 0;
    for (int i = 0; i < alstFields->ListCount(); ++i)
        widest = std::max(widest, alstFields->fontMetrics().horizontalAdvance(alstFields->ColText(i, 1)));
    // The scroll bar width and a 24-pixel margin are added, so a long list still shows the longest
    // caption whole: for example, a 130-pixel caption gives 130 plus the bar plus 24.
    alstFields->setMinimumWidth(widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);
    if (alstFields->ListCount() > 0)
        alstFields->SetListIndex(0);
    optEqual->setChecked(true);
    // Greys out the second box for Equal To and, through fieldChanged, applies the first field's
    // mask.
    comparisonClicked();
    return ui::runModal(this);
}

int frmSearch::chosenOperator() const
{
    // Returns the checked option's position plus one, so Greater Than, the third, gives 3; with
    // none checked the result is Equal.
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i)->isChecked())
            return i + 1;
    return clsSearch::kEqual;
}

QString frmSearch::chosenMask() const
{
    const int row = alstFields->ListIndex();
    if (row < 0 || !m_objSearch)
        return {};
    // The hidden column 0 text is the key; a name the collection does not hold gives no mask.
    const auto field = m_objSearch->Fields().find(alstFields->ColText(row, 0));
    return field ? field->Mask() : QString();
}

void frmSearch::comparisonClicked()
{
    // Outside Between the second box is disabled and painted grey so it reads as unused; for
    // Between it gets the palette's normal base colour.
    const bool between = optBetween->isChecked();
    amskValue2->setEnabled(between);
    amskValue2->SetBackColor(between ? palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
    fieldChanged();
}

void frmSearch::fieldChanged()
{
    if (alstFields->ListIndex() < 0)
        return;
    const QString mask = chosenMask();
    amskValue1->SetMask(mask);
    // Outside Between the second box gets no mask, so its leftover text is not shaped by the
    // field.
    amskValue2->SetMask(optBetween->isChecked() ? mask : QString());
}

QVariant frmSearch::boxValue(const MaskEdit *box) const
{
    const int row = alstFields->ListIndex();
    const auto field = row >= 0 && m_objSearch ? m_objSearch->Fields().find(alstFields->ColText(row, 0)) : nullptr;
    // A box with a mask and nothing typed shows only its prompts: that is no value.
    if (!box->Mask().isEmpty() && box->ClipText().trimmed().isEmpty())
        return {};
    QString text;
    // Date fields keep the mask's literal characters, such as the separators, in the value; other
    // masked fields give only what was typed (ClipText); unmasked boxes give their text as it is.
    if (field && field->DataType() == clsSearchField::kDate)
        text = box->Text();
    else
        text = box->Mask().isEmpty() ? box->Text() : box->ClipText();
    // An empty string becomes a null QVariant, so an empty box and an untouched masked box both
    // mean no value.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void frmSearch::cmdOK_Click()
{
    try {
        const int row = alstFields->ListIndex();
        // With no row chosen, the search keeps whatever field it already had.
        if (row >= 0)
            m_objSearch->setField(m_objSearch->Fields().Item(alstFields->ColText(row, 0)));
        m_objSearch->setOperator(qint16(chosenOperator()));
        m_objSearch->setValue1(boxValue(amskValue1));
        // The second box counts only for Between.
        m_objSearch->setValue2(optBetween->isChecked() ? boxValue(amskValue2) : QVariant());
        m_objSearch->Execute();
        // Reached only when Execute returned; a throw anywhere above goes to HandleError and
        // leaves the dialog open for another try.
        ui::endModal(this, 1);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmSearch.cmdOK"));
    }
}
