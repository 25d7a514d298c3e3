#pragma once

#include "common/clsIObjectDialog.h"

#include <QDialog>

class KeyedListView;
class QPushButton;
class clsSystemCode;
class clsSystemCodes;

// "System Parameters - <type>": the codes of one lookup list with Add, Edit and Delete. The
// caller saves the list after OK.
class frmSystemCodes : public QDialog, public clsIObjectDialog<clsSystemCodes> {
    Q_OBJECT
public:
    explicit frmSystemCodes(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsSystemCodes> codes) override;
    int DoModal() override;

private:
    KeyedListView *lvwSystemCodes;
    QPushButton *cmdAdd;
    QPushButton *cmdEdit;
    QPushButton *cmdDelete;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void LoadCodes();
    void UpdateButtons();
    int AddRow(const clsSystemCode &code);
    void ShowRow(int row, const clsSystemCode &code);
    std::shared_ptr<clsSystemCode> SelectedCode() const;
    // Runs the code dialog until the library accepts the code or the user cancels.
    bool EditCode(const std::shared_ptr<clsSystemCode> &code, const QString &procedureName);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    std::shared_ptr<clsSystemCodes> m_objThis;
};
