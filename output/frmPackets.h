/*
 * Declares the packet list dialog: alstPackets with lblDescription, New, Edit, Delete and Close
 * buttons, the loaded clsPackets collection, and m_loaded, which makes showEvent read the list
 * only on the first show.
 */
#pragma once

#include <QDialog>

#include <memory>

class ColumnList;
class QLabel;
class QPushButton;
class clsPacket;
class clsPackets;

// "Document Packets": every packet with New, Edit and Delete; changes are saved at once.
class frmPackets : public QDialog {
    Q_OBJECT
public:
    explicit frmPackets(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ColumnList *alstPackets;
    QLabel *lblDescription;
    QPushButton *cmdNew;
    QPushButton *cmdEdit;
    QPushButton *cmdDelete;
    QPushButton *cmdClose;

    void LoadPacketsList();
    void UpdateButtons();
    QString SelectedKey() const;
    static QString PacketRow(const clsPacket &packet);
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void alstPackets_Click();

    std::shared_ptr<clsPackets> m_colPackets;
    bool m_loaded = false;
};
