/*
 * Holds the recipients, copy list, subject and message as strings that are trimmed on every write,
 * whether through the setters or the dialog's edits; set them before DoModal and read them after
 * it.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Send Mail": collects recipients, copy recipients, subject and text; sends nothing.
class frmSendMail : public QDialog {
    Q_OBJECT
public:
    explicit frmSendMail(QWidget *parent = nullptr);

    QString MailTo() const { return m_mailTo; }
    void setMailTo(const QString &v) { m_mailTo = v.trimmed(); }
    QString CCList() const { return m_ccList; }
    void setCCList(const QString &v) { m_ccList = v.trimmed(); }
    QString Subject() const { return m_subject; }
    void setSubject(const QString &v) { m_subject = v.trimmed(); }
    QString Message() const { return m_message; }
    void setMessage(const QString &v) { m_message = v.trimmed(); }

    // 1 after OK, 2 after Cancel.
    int DoModal();

private:
    QLineEdit *txtMailTo;
    QLineEdit *txtCCList;
    QLineEdit *txtSubject;
    QPlainTextEdit *txtMessage;
    QPushButton *cmdAddressBook0;
    QPushButton *cmdAddressBook1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString m_mailTo, m_ccList, m_subject, m_message;
    // Set only while DoModal fills the edits, so their change signals leave the stored strings
    // alone.
    bool m_bLoading = false;
};
