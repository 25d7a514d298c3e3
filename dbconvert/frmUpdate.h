#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The update program's window: the database to update, chosen only through the
// browse button, the Update button and a progress bar along the bottom edge.
class frmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget *parent = nullptr);

    // Sets the bar and lets the window repaint; user input waits until the run ends.
    void UpdateStatusBar(int intPercentComplete);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *Label1;
    QLineEdit *txtDatabase;
    QPushButton *cmdBrowse;
    QPushButton *cmdUpdate;
    QProgressBar *prgConvert;

    void Form_Load();
    bool DisplayOpenFileDialog(QString &path);
    void EnableUpdateButton();
    void cmdBrowse_Click();
    void cmdUpdate_Click();
    void txtDatabase_Change();

    bool m_bRunning = false;
};
