#pragma once

#include <QDialog>

class KeyedListView;
class QPushButton;
class clsQuery;

// "Generic Select List": picks one account, event or venue and hands back its number.
class frmSelectList : public QDialog {
    Q_OBJECT
public:
    enum Kind {
        Accounts = 1,
        Events = 2,
        Venues = 3
    };

    explicit frmSelectList(QWidget *parent = nullptr);

    // The caller sets these before DoModal and reads SelectedKey after a 1.
    qint64 SelectedKey = 0;
    int ListType = 0;
    // Events only: a condition the query layer checks and binds (never pasted into SQL).
    QString Criteria;

    // 1 after OK with a row chosen, 2 after Cancel, Esc or the close box.
    int DoModal();

private:
    KeyedListView *lvwSelect;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void SetupForm();
    void LoadList(clsQuery &query);
    qint64 GetSelectedKey() const;
    void cmdOK_Click();
    void cmdCancel_Click();
    void lvwSelect_ColumnClick(int column);
    void lvwSelect_DblClick();

    int m_result = 2;
    int m_mouseX = 0;
    int m_mouseY = 0;
};
