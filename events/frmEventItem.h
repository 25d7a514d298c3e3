#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class CheckBox;
class CurrencyEdit;
class DoubleEdit;
class IndexTab;
class ListCombo;
class MaskEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class clsEventItem;

// "Edit Item": every field of one line of an event. Nothing is written into the line
// until OK, which writes all fields at once.
class frmEventItem : public QDialog, public clsIObjectDialog<clsEventItem> {
    Q_OBJECT
public:
    explicit frmEventItem(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsEventItem> object) override;
    // 1 after OK, 2 after Cancel or when the window was closed.
    int DoModal() override;

private:
    IndexTab *tabItem;
    QLineEdit *txtDescription;
    MaskEdit *amskItemCode;
    ListCombo *acboSubCategories;
    ListCombo *acboDepartments;
    DoubleEdit *adblQty;
    ListCombo *acboUOM;
    CurrencyEdit *acurCost;
    CurrencyEdit *acurPrice;
    CheckBox *chkTaxable;
    QPlainTextEdit *txtDetailDescription;
    QPlainTextEdit *txtPrepNotes;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::shared_ptr<clsEventItem> m_objThis;
    int m_iResult = 2;
};
