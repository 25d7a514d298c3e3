#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>
#include <QList>

#include <memory>

class ListCombo;
class LongEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class clsDocuments;
class clsPackets;

// "Print": one document or one packet for the given events, to the printer or (one event,
// one document) to the preview. Printing happens at OK; the dialog stays open.
class frmPrint : public QDialog, public clsIPrintDialog {
    Q_OBJECT
public:
    explicit frmPrint(QWidget *parent = nullptr);

    void SetEventNumCollection(const QList<double> &eventNums) override;
    int DoModal() override;

private:
    ListCombo *acboTypes;
    ListCombo *acboDocuments;
    QLabel *lblDetails;
    QRadioButton *optPreview;
    QRadioButton *optPrinter;
    LongEdit *alngNumCopies;
    ListCombo *acboPrinters;
    QPushButton *cmdSetup;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Init();
    int GetSelectedType() const;
    void UpdatePreview();
    void acboTypes_Click();
    void acboDocuments_Click();
    void cmdOK_Click();

    QList<qint64> m_colEventNums;
    std::shared_ptr<clsDocuments> m_colDocuments;
    std::shared_ptr<clsPackets> m_colPackets;
};
