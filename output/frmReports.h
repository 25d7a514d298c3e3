#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

#include <memory>

class DateTimeEdit;
class ListCombo;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsDocument;
class clsDocuments;

// "Reporting": runs a report (sales and production over a date range, labels, others) to
// the preview or the printer, one copy. Reports run at OK; the dialog stays open.
class frmReports : public QDialog, public clsIObjectDialog<clsDocument> {
    Q_OBJECT
public:
    explicit frmReports(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsDocument> document) override;
    int DoModal() override;

private:
    ListCombo *acboTypes;
    ListCombo *acboDocuments;
    QLabel *lblDetails;
    QGroupBox *fraDateRange;
    QLabel *lblFromDate;
    DateTimeEdit *adatFromDate;
    QLabel *lblToDate;
    DateTimeEdit *adatToDate;
    QRadioButton *optPreview;
    QRadioButton *optPrinter;
    ListCombo *acboPrinters;
    QPushButton *cmdSetup;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Init();
    int GetSelectedType() const;
    void EnableDateRange();
    void acboTypes_Click();
    void acboDocuments_Click();
    void cmdOK_Click();

    std::shared_ptr<clsDocument> m_objDocument;
    std::shared_ptr<clsDocuments> m_colDocuments;
};
