#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// "Tip of the Day": one tip at random from TIPOFDAY.TXT in the program folder,
// shown at start-up while the option ShowTips is on.
class frmTips : public QDialog {
    Q_OBJECT
public:
    explicit frmTips(QWidget *parent = nullptr);

    // Shows the window modally unless ShowTips is off; always 0.
    int DoModal();
    // Reads one tip per line; false when there is no such file.
    bool LoadTips(const QString &fileName);
    void DisplayCurrentTip();

    static constexpr const char *kTipsFile = "TIPOFDAY.TXT";

    const QStringList &Tips() const { return m_tips; }
    int CurrentTip() const { return m_currentTip; }

private:
    QLabel *imgTip;
    QLabel *lblHeading;
    QLabel *lblTipText;
    QCheckBox *chkLoadTipsAtStartup;
    QPushButton *cmdNextTip;
    QPushButton *cmdOK;

    void DoNextTip();

    QStringList m_tips;
    int m_currentTip = 0;
};
