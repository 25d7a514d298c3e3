#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: title, versions, and a button that starts the system-information
// program configured on this machine.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows the window modally; the result means nothing.
    int DoModal();

    // Starts the system-information program, or says that it is unavailable.
    void StartSysInfo();
    // Reads one text value of the machine-wide registrations; false (and an empty value)
    // when the key or value is missing.
    static bool GetKeyValue(const QString &keyName, const QString &valueName, QString *value);
    // "7.00.0014" from 7, 0, 14.
    static QString VersionText(int major, int minor, int revision);

    static constexpr const char *kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    static constexpr const char *kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

private:
    QLabel *lblAppTitle;
    QLabel *picIcon;
    QLabel *lblPlatform;
    QLabel *lblVersion;
    QLabel *lblDLLVersion;
    QLabel *lblDataVersion;
    QLabel *lblDisclaimer;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
};
