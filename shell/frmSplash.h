#pragma once

#include <QWidget>

class QLabel;

// The window shown while the program starts.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // "For 64-Bit Linux": the word size and the system the program runs on.
    static QString PlatformText();
    // "Version 7.0.14".
    static QString VersionText();

protected:
    // Any key closes the splash at once.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *imgLogo;
    QLabel *lblProductName;
    QLabel *lblProductDesc;
    QLabel *lblCompanyProduct;
    QLabel *lblPlatform;
    QLabel *lblVersion;
    QLabel *lblCopyright;
    QLabel *lblCompany;
};
