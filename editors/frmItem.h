#pragma once

#include "editors/EditorFrame.h"
#include "ftora700/clsItem.h"

class CheckBox;
class ListCombo;
class MaskEdit;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The menu item editor. The opener names the category the item belongs to (Category); its
// first letter decides the units offered and whether the taxable box can be changed.
class frmItem : public RecordEditor<clsItem>, public clsICategoryEditor {
    Q_OBJECT
public:
    explicit frmItem(QWidget *parent = nullptr);

    void setCategory(const QString &categoryKey) override { m_strCategory = categoryKey; }

protected:
    void InitForm() override;
    void DisplayObject() override;
    void CopyToObject() override;  // SaveListValues

private:
    QLineEdit *txtDescription;
    ListCombo *acboUOM;
    NumberEdit *acurCost;
    NumberEdit *acurPrice;
    MaskEdit *amskItemCode;
    ListCombo *acboDepartments;
    CheckBox *chkTaxable;
    ListCombo *acboSubCategories;
    QLabel *lblSubCategory;
    QPlainTextEdit *txtDetails;
    QPlainTextEdit *txtPrepNotes;

    QString letter() const { return m_strCategory.left(1).toLower(); }

    QString m_strCategory;
};
