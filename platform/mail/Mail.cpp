#include "platform/mail/Mail.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace mail {

namespace {

bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 126)
            return false;
    return true;
}

// RFC 2047 encoded words for a text that is not plain ASCII, each within the 75 characters a word
// may have and never splitting a character, separated by blanks (where the header may fold).
QByteArray encodedWords(const QString &text)
{
    // 52 base64 characters and "=?UTF-8?B?", "?=": 64, so that even the first word fits the line
    // after "Subject: ".
    constexpr qsizetype kBytesPerWord = 39;
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        i += n - 1;
        if (chunk.size() + bytes.size() > kBytesPerWord)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

// Unstructured text (the subject): as it is when ASCII, else encoded words. So are words too long
// for any line (998 characters), since encoded words can be cut anywhere.
QByteArray unstructured(const QString &value)
{
    constexpr qsizetype kLongestWord = 900;
    bool fits = isAscii(value);
    for (const QStringView word : QStringView(value).split(QLatin1Char(' ')))
        fits = fits && word.size() <= kLongestWord;
    return fits ? value.toLatin1() : encodedWords(value);
}

// The display name of a mailbox without its quotes and quoting backslashes.
QString unquoted(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i + 1 < name.size(); ++i) {
            if (name.at(i) == QLatin1Char('\\') && i + 2 < name.size())
                ++i;
            out += name.at(i);
        }
        return out;
    }
    return name;
}

// A display name that is not ASCII: plain words as they are, each run of other words as encoded
// words. Readers differ on the blank between two encoded words (RFC 2047 drops it, some keep it),
// so runs are only cut where a word is too long for one.
QByteArray phrase(const QString &name)
{
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    QByteArrayList out;
    QStringList run;
    auto flush = [&] {
        if (!run.isEmpty())
            out << encodedWords(run.join(QLatin1Char(' ')));
        run.clear();
    };
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool plain = isAscii(word);
        for (const QChar c : word)
            plain = plain && c.unicode() > 32 && !specials.contains(c);
        if (!plain) {
            run << word;
            continue;
        }
        flush();
        out << word.toLatin1();
    }
    flush();
    return out.join(' ');
}

// The mailboxes of an address list, split at commas outside quotes and angle brackets.
QStringList mailboxes(const QString &list)
{
    QStringList out;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < list.size()) {
            current += c;
            current += list.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && !angle)
            quoted = !quoted;
        else if (c == QLatin1Char('<') && !quoted)
            angle = true;
        else if (c == QLatin1Char('>') && !quoted)
            angle = false;
        else if (c == QLatin1Char(',') && !quoted && !angle) {
            out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    out << current.trimmed();
    return out;
}

// The address with its domain in ASCII (IDNA); a local part that is not ASCII stays UTF-8, the
// only form it has.
QByteArray asciiDomain(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || isAscii(address.mid(at)))
        return address.toUtf8();
    QString domain = address.mid(at + 1);
    const bool angle = domain.endsWith(QLatin1Char('>'));
    if (angle)
        domain.chop(1);
    const QByteArray ace = QUrl::toAce(domain);
    return address.left(at + 1).toUtf8() + (ace.isEmpty() ? domain.toUtf8() : ace) + (angle ? ">" : "");
}

// An address list: a display name that is not ASCII becomes encoded words, the address stays as
// it is (an address is never an encoded word; one that is not ASCII is written in UTF-8).
QByteArray addressList(const QString &list)
{
    if (isAscii(list))
        return list.toLatin1();
    QByteArrayList out;
    for (const QString &box : mailboxes(list)) {
        const qsizetype open = box.lastIndexOf(QLatin1Char('<'));
        QString name;
        QString address = box;
        if (open >= 0 && box.endsWith(QLatin1Char('>'))) {
            name = unquoted(box.left(open));
            address = box.mid(open);
        } else if (!box.contains(QLatin1Char('@'))) {
            // A name alone.
            name = unquoted(box);
            address.clear();
        }
        QByteArray written;
        if (!name.isEmpty())
            written = isAscii(name) ? box.left(open).trimmed().toLatin1() : phrase(name);
        if (!address.isEmpty()) {
            if (!written.isEmpty())
                written += ' ';
            written += asciiDomain(address);
        }
        out << written;
    }
    return out.join(", ");
}

// A header line folded (RFC 5322) at blanks outside quoted strings so that lines keep within 78
// characters where the value allows it.
QByteArray header(const char *name, const QByteArray &value)
{
    constexpr qsizetype kLine = 78;
    const QByteArray line = QByteArray(name) + ": " + value;
    QByteArray out;
    qsizetype lineStart = 0;  // in line: where the current output line begins
    qsizetype lastBreak = -1;  // the last blank of the current output line where it may fold
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"' && (i == 0 || line.at(i - 1) != '\\'))
            quoted = !quoted;
        if (c == ' ' && !quoted && i > qsizetype(qstrlen(name)) + 1)
            lastBreak = i;
        if (i - lineStart >= kLine && lastBreak > lineStart) {
            out += line.mid(lineStart, lastBreak - lineStart) + "\r\n";
            lineStart = lastBreak;
            lastBreak = -1;
        }
    }
    out += line.mid(lineStart) + "\r\n";
    return out;
}

// A MIME parameter: a quoted string when ASCII, else RFC 2231 UTF-8 percent-encoding, cut into
// numbered sections that fit a line.
QByteArray parameter(const char *name, const QString &value)
{
    if (isAscii(value))
        return QByteArray(name) + "=\"" + value.toLatin1() + '"';
    const QByteArray encoded = value.toUtf8().toPercentEncoding();
    constexpr qsizetype kSection = 50;
    if (encoded.size() + 9 <= kSection)
        return QByteArray(name) + "*=UTF-8''" + encoded;
    QByteArrayList sections;
    qsizetype at = 0;
    for (int n = 0; at < encoded.size(); ++n) {
        qsizetype size = std::min(kSection, encoded.size() - at);
        // A "%XX" stays whole.
        if (at + size < encoded.size()) {
            if (encoded.at(at + size - 1) == '%')
                size -= 1;
            else if (encoded.at(at + size - 2) == '%')
                size -= 2;
        }
        sections << QByteArray(name) + '*' + QByteArray::number(n) + '*' + '=' + (n == 0 ? "UTF-8''" : "")
                + encoded.mid(at, size);
        at += size;
    }
    return sections.join("; ");
}

QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

Backend *g_backend = nullptr;
constexpr int kHandOffAnswerMs = 3000;

// Starts the hand-off and waits a moment for its answer: xdg-email checks its arguments and
// finds the mail client at once, but some clients keep it running until they close, so a
// hand-off still running then has succeeded and is left to run.
std::function<void(const QString &)> &lateFailureHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

bool runHandOff(const QString &program, const QStringList &arguments, const QString &messageFile)
{
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kHandOffAnswerMs)) {
        const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return ok;
    }
    // A hand-off that gives up later (a busy computer tries every way to reach a client
    // slowly) is still told.
    QObject::connect(process, &QProcess::finished, process,
                     [process, messageFile](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || code != 0) && lateFailureHandler())
                             lateFailureHandler()(messageFile);
                     });
    return true;
}

class DesktopBackend : public Backend {
public:
    bool signOn() override { return true; }
    bool handOff(const QString &messageFile, const Message &message, const QString &attachmentCopy) override
    {
        const QString program = qEnvironmentVariable("FEASTORA_MAIL_PROGRAM");
        if (!program.isEmpty())
            return runHandOff(program, {messageFile}, messageFile);
        // xdg-email refuses an option without its text, so only options with a value go.
        QStringList args{QStringLiteral("--utf8")};
        if (!message.subject.isEmpty())
            args << QStringLiteral("--subject") << message.subject;
        if (!attachmentCopy.isEmpty())
            args << QStringLiteral("--attach") << attachmentCopy;
        // "Unknown" and other names without an address would be refused: the client's
        // window then opens without a recipient.
        if (message.to.contains(QLatin1Char('@')))
            args << message.to;
        return runHandOff(QStringLiteral("xdg-email"), args, messageFile);
    }
};

}  // namespace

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
    out +=
        "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000\r\n";
    out += header("To", addressList(to.isEmpty() ? QStringLiteral("Unknown") : to));
    out += header("Subject", unstructured(headerValue(m.subject)));
    out += "MIME-Version: 1.0\r\n";
    if (m.attachmentPath.isEmpty()) {
        out += "Content-Type: text/plain; charset=UTF-8\r\n\r\n\r\n";
        return out;
    }
    QFile file(m.attachmentPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53,
                       QStringLiteral("The attachment %1 cannot be read.").arg(QFileInfo(m.attachmentPath).fileName()));
    const QString name =
        attachmentName(m.attachmentName.isEmpty() ? QFileInfo(m.attachmentPath).fileName() : m.attachmentName);
    out += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"') + "\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n\r\n";
    out += "--" + boundary + "\r\n";
    const QByteArray type =
        name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? "application/pdf" : "application/octet-stream";
    out += header("Content-Type", type + "; " + parameter("name", name));
    out += "Content-Transfer-Encoding: base64\r\n";
    out += header("Content-Disposition", "attachment; " + parameter("filename", name)) + "\r\n";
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
    const QString id =
        Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss-")) + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString messageFile = QDir(outboxFolder).filePath(id + QStringLiteral(".eml"));
    QString error;
    if (!Paths::writeFileAtomically(messageFile, compose(message, Clock::now().toUTC()), &error))
        throw AppError(75, QStringLiteral("The message cannot be written: %1").arg(error));
    QString copy;
    if (!message.attachmentPath.isEmpty()) {
        // The attachment under its name, in a folder of its own.
        const QString folder = QDir(outboxFolder).filePath(id);
        QDir().mkpath(folder);
        copy = QDir(folder).filePath(attachmentName(
            message.attachmentName.isEmpty() ? QFileInfo(message.attachmentPath).fileName() : message.attachmentName));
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
        throw handOffFailed(messageFile);
    return messageFile;
}

AppError handOffFailed(const QString &messageFile)
{
    return AppError(
        32002,
        QStringLiteral("The mail program could not be started or refused the message; the message was kept in %1.")
            .arg(messageFile));
}

void setLateFailureHandler(std::function<void(const QString &messageFile)> handler)
{
    lateFailureHandler() = std::move(handler);
}

}  // namespace mail
