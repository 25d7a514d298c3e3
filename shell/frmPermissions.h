#pragma once

#include <QDialog>

#include <memory>

class CheckBox;
class QGroupBox;
class QPushButton;
class SpreadGrid;
class clsUser;

// "Permissions - <name>": the administrator flag and the level of each functional area,
// written into the user at OK.
class frmPermissions : public QDialog {
    Q_OBJECT
public:
    explicit frmPermissions(QWidget *parent = nullptr);

    void SetObject(std::shared_ptr<clsUser> user);
    int DoModal();

    // "Full", "Read Only", "None"; any other level gives "".
    static QString GetLevelText(int level);
    // The level of such a text; any other text gives 0.
    static int GetLevelFromText(const QString &text);
    // Green, yellow, red; none for any other level.
    static QColor LevelColor(int level);

private:
    QGroupBox *fraPermissions;
    CheckBox *chkSysAdmin;
    SpreadGrid *spsPermission;
    QPushButton *cmdRevokeAll;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void InitForm();
    void DisplayObject();
    void SetLevelColor(int row, int level);
    void SetAllLevels(int level);
    void chkSysAdmin_Click();
    void spsPermission_Change(int col, int row);
    void cmdRevokeAll_Click();
    void cmdOK_Click();

    std::shared_ptr<clsUser> m_objThis;
};
