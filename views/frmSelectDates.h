#pragma once

#include <QDialog>

class DateTimeEdit;
class QPushButton;

// Picks a first and a last day. The opener sets FromDate and ToDate, calls DoModal
// (1 OK, 2 cancelled) and reads them back after OK.
class frmSelectDates : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectDates(QWidget *parent = nullptr);

    QString FromDate() const;
    void setFromDate(const QString &date);
    QString ToDate() const;
    void setToDate(const QString &date);
    int DoModal();

private:
    DateTimeEdit *adatFromDate;
    DateTimeEdit *adatToDate;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void cmdOK_Click();
};
