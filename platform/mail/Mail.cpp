#include "platform/mail/Mail.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QUuid>

namespace mail {

namespace {

bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 126)
            return false;
    return true;
}

// An encoded word (RFC 2047) for a header value that is not plain ASCII.
QByteArray encoded(const QString &value)
{
    if (isAscii(value))
        return value.toLatin1();
    return "=?UTF-8?B?" + value.toUtf8().toBase64() + "?=";
}

QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

Backend *g_backend = nullptr;

class DesktopBackend : public Backend {
public:
    bool signOn() override { return true; }
    bool handOff(const QString &messageFile, const Message &message, const QString &attachmentCopy) override
    {
        const QString program = qEnvironmentVariable("FEASTORA_MAIL_PROGRAM");
        if (!program.isEmpty())
            return QProcess::startDetached(program, {messageFile});
        QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject};
        if (!attachmentCopy.isEmpty())
            args << QStringLiteral("--attach") << attachmentCopy;
        args << message.to;
        return QProcess::startDetached(QStringLiteral("xdg-email"), args);
    }
};

}

QString headerValue(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString attachmentName(const QString &name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1);
    QString out;
    for (const QChar c : base)
        if (c.unicode() >= 32 && c != QLatin1Char('"') && c.unicode() != 127)
            out += c;
    out = out.trimmed();
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("attachment");
    return out;
}

QByteArray compose(const Message &m, const QDateTime &date)
{
    const QString to = headerValue(m.to).trimmed();
    const QByteArray boundary = "=_feastora_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out;
    out += "X-Unsent: 1\r\n";
    out += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000\r\n";
    out += "To: " + encoded(to.isEmpty() ? QStringLiteral("Unknown") : to) + "\r\n";
    out += "Subject: " + encoded(headerValue(m.subject)) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (m.attachmentPath.isEmpty()) {
        out += "Content-Type: text/plain; charset=UTF-8\r\n\r\n\r\n";
        return out;
    }
    QFile file(m.attachmentPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The attachment %1 cannot be read.").arg(QFileInfo(m.attachmentPath).fileName()));
    const QString name = attachmentName(m.attachmentName.isEmpty() ? QFileInfo(m.attachmentPath).fileName() : m.attachmentName);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n\r\n";
    out += "--" + boundary + "\r\n";
    const QByteArray type = name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? "application/pdf" : "application/octet-stream";
    out += "Content-Type: " + type + "; name=\"" + encoded(name) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + encoded(name) + "\"\r\n\r\n";
    out += wrapped(file.readAll().toBase64());
    out += "--" + boundary + "--\r\n";
    return out;
}

Backend &desktopBackend()
{
    static DesktopBackend b;
    return b;
}

void setBackend(Backend *b)
{
    g_backend = b;
}

Backend &backend()
{
    return g_backend ? *g_backend : desktopBackend();
}

QString send(const Message &message, const QString &outboxFolder)
{
    QDir().mkpath(outboxFolder);
    const QString id = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss-")) + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString messageFile = QDir(outboxFolder).filePath(id + QStringLiteral(".eml"));
    QString error;
    if (!Paths::writeFileAtomically(messageFile, compose(message, Clock::now().toUTC()), &error))
        throw AppError(75, QStringLiteral("The message cannot be written: %1").arg(error));
    QString copy;
    if (!message.attachmentPath.isEmpty()) {
        // The attachment under its name, in a folder of its own.
        const QString folder = QDir(outboxFolder).filePath(id);
        QDir().mkpath(folder);
        copy = QDir(folder).filePath(attachmentName(message.attachmentName.isEmpty()
                                                        ? QFileInfo(message.attachmentPath).fileName()
                                                        : message.attachmentName));
        QFile::remove(copy);
        if (!QFile::copy(message.attachmentPath, copy))
            throw AppError(75, QStringLiteral("The attachment cannot be copied for the mail client."));
    }
    Message shown = message;
    shown.to = headerValue(message.to).trimmed();
    if (shown.to.isEmpty())
        shown.to = QStringLiteral("Unknown");
    shown.subject = headerValue(message.subject);
    if (!backend().handOff(messageFile, shown, copy))
        throw AppError(32002,
                       QStringLiteral("The mail program could not be started; the message was kept in %1.").arg(messageFile));
    return messageFile;
}

}
