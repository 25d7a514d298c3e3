#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class AppError;

// Mail through the desktop mail client. A message is written as a MIME file (RFC 5322,
// "X-Unsent: 1") into the per-user outbox, atomically, and handed to the mail client, where
// the user sends or discards it. Header values lose CR and LF; an attachment is embedded in
// base64 under a name without folders or control characters.
namespace mail {

struct Message {
    QString to;
    QString subject;
    QString attachmentPath;  // empty: no attachment
    QString attachmentName;  // empty: the file's own name
};

// The message as a file's bytes.
QByteArray compose(const Message &message, const QDateTime &date);
// A header value without CR and LF.
QString headerValue(const QString &text);
// An attachment name without folders and control characters ("attachment" when nothing is left).
QString attachmentName(const QString &name);

// What hands a written message to the mail client.
class Backend {
public:
    virtual ~Backend() = default;
    // Opens a mail session; false when there is no mail client to talk to.
    virtual bool signOn() = 0;
    // Shows the message in the mail client: the message file, and the message's parts with
    // a copy of the attachment under its name. False when the hand-off cannot start or answers
    // with a failure.
    virtual bool handOff(const QString &messageFile, const Message &message, const QString &attachmentCopy) = 0;
};

// The desktop: xdg-email with an argument list (an empty subject or attachment leaves its
// option out), or the program named by FEASTORA_MAIL_PROGRAM given the message file.
Backend &desktopBackend();
// Tests put a recording backend here; nullptr restores the desktop.
void setBackend(Backend *backend);
Backend &backend();

// The failure of a hand-off, naming the message file that was kept.
AppError handOffFailed(const QString &messageFile);
// Told when a hand-off still running as send() returned fails afterwards.
void setLateFailureHandler(std::function<void(const QString &messageFile)> handler);

// Writes the message into the outbox folder and hands it off. Returns the message file; an
// AppError when the file cannot be written or the hand-off cannot start (the file stays).
QString send(const Message &message, const QString &outboxFolder);

}  // namespace mail
