#pragma once

#include <QDialog>

#include <memory>

class ListCombo;
class QLabel;
class QPushButton;
class clsDocument;
class clsDocuments;

// "Select Document To Send": one event document of a type.
class frmSelectDocument : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectDocument(QWidget *parent = nullptr);

    // 1 when a document was chosen with OK, 2 otherwise.
    int DoModal();
    // The chosen document, after DoModal returned 1.
    std::shared_ptr<clsDocument> Document() const { return m_objDocument; }

private:
    ListCombo *acboTypes;
    ListCombo *acboDocuments;
    QLabel *lblDetails;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void acboTypes_Click();
    void acboDocuments_Click();
    void cmdOK_Click();

    std::shared_ptr<clsDocuments> m_colDocuments;
    std::shared_ptr<clsDocument> m_objDocument;
};
