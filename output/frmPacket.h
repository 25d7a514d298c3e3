#pragma once

#include <QDialog>

#include <memory>

class ColumnList;
class QLineEdit;
class QPushButton;
class clsDocuments;
class clsPacket;

// "New/Edit Document Packet": the packet's name, description and documents in print order.
// OK writes them into the packet; the caller saves it.
class frmPacket : public QDialog {
    Q_OBJECT
public:
    explicit frmPacket(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsPacket> packet);
    int DoModal();

private:
    QLineEdit *txtPacketName;
    QLineEdit *txtPacketDescription;
    ColumnList *alstAvailable;
    ColumnList *alstSelected;
    QPushButton *cmdAdd;
    QPushButton *cmdRemove;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void LoadDocuments();
    void DisplayObject();
    void AddAvailableRow(const QString &row);
    // Moves the highlighted rows (never a heading) from one list to the other.
    void MoveItems(ColumnList *source, ColumnList *target);
    static bool IsHeading(const ColumnList &list, int row);
    void alstAvailable_Click();
    void alstSelected_Click();
    void cmdOK_Click();

    std::shared_ptr<clsPacket> m_objThis;
    std::shared_ptr<clsDocuments> m_colAll;
    std::shared_ptr<clsDocuments> m_colSelected;
};
