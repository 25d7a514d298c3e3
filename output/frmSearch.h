#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class clsSearch;
class ColumnList;
class MaskEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Search - <name>": one condition (a field, a comparison, one or two values) on a search of
// the library, run with OK.
class frmSearch : public QDialog, public clsIObjectDialog<clsSearch> {
    Q_OBJECT
public:
    explicit frmSearch(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsSearch> search) override { m_objSearch = std::move(search); }
    // 1 after a search was run, 2 after Cancel.
    int DoModal() override;

private:
    QGroupBox *fraSearchIn;
    ColumnList *alstFields;
    QGroupBox *fraComparison;
    QRadioButton *optEqual;
    QRadioButton *optNotEqual;
    QRadioButton *optGreaterThan;
    QRadioButton *optLessThan;
    QRadioButton *optGreaterOrEqual;
    QRadioButton *optLessOrEqual;
    QRadioButton *optBetween;
    QGroupBox *fraSearchFor;
    MaskEdit *amskValue1;
    MaskEdit *amskValue2;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The comparison code of the chosen option (1 to 7).
    int chosenOperator() const;
    QString chosenMask() const;
    void comparisonClicked();
    void fieldChanged();
    QVariant boxValue(const MaskEdit *box) const;
    void cmdOK_Click();

    std::shared_ptr<clsSearch> m_objSearch;
    QList<QRadioButton *> m_options;
};
