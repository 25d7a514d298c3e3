// The written message as python3's email package reads it: names that are not ASCII keep their
// addresses, long headers fold, attachment names that are not ASCII come back whole.
#include "platform/mail/Mail.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Each test composes a mail::Message, pipes the bytes into python3 and checks what the email
// package reads back from them.
class ComposeTest : public testkit::AppTest {
protected:
    QByteArray compose(const mail::Message &m)
    {
        // A fixed date gives the same Date header on every run.
        return mail::compose(m, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }

    // The message's headers and attachments as the email package reads them, and every defect it
    // found; "decoded" is the To header as RFC 2047 decodes it (the package's older decoder).
    static QJsonObject parsed(const QByteArray &bytes)
    {
        // Attachment content is decoded as Latin-1 so that any bytes pass through JSON unchanged.
        // Defects are gathered from the message, the To and Subject headers and each attachment
        // part.
        const char *script = R"(import sys, json, email
from email import policy
data = sys.stdin.buffer.read()
m = email.message_from_bytes(data, policy=policy.default)
defects = [repr(d) for d in m.defects]
to = m['To']
defects += [repr(d) for d in to.defects]
defects += [repr(d) for d in m['Subject'].defects]
files = []
for part in m.iter_attachments():
    defects += [repr(d) for d in part.defects]
    files.append({'filename': part.get_filename(), 'name': part.get_param('name'), 'content': part.get_content().decode('latin-1')})
from email.header import decode_header, make_header
raw = email.message_from_bytes(data)['To']
print(json.dumps({'to': str(to), 'decoded': str(make_header(decode_header(raw))), 'subject': str(m['Subject']),
                  'addresses': [[a.display_name, a.addr_spec] for a in to.addresses],
                  'attachments': files, 'defects': defects}))
)";
        QProcess p;
        // The script runs through -c and reads the message from stdin; closing the write channel
        // ends its input.
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
        p.write(bytes);
        p.closeWriteChannel();
        // These are EXPECTs rather than ASSERTs, so a failed run returns an empty JSON object and
        // the callers' checks then fail on it.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // Joins every defect description with spaces; an empty string means the package found none.
    static std::string defects(const QJsonObject &m)
    {
        QStringList out;
        for (const QJsonValue &d : m[QStringLiteral("defects")].toArray())
            out << d.toString();
        return out.join(QLatin1Char(' ')).toStdString();
    }
    static std::string str(const QJsonValue &v) { return v.toString().toStdString(); }

    // Lines longer than RFC 5322's 78 characters, in the headers of the message and of its parts.
    static QByteArrayList longLines(const QByteArray &bytes)
    {
        QByteArrayList out;
        for (const QByteArray &line : bytes.split('\n'))
            if (line.chopped(line.endsWith('\r') ? 1 : 0).size() > 78)
                out << line;
        return out;
    }

    QString attachment(const QByteArray &content)
    {
        // Writes the content to a file in the test's program folder and returns its path for the
        // message's attachment field.
        const QString path = folders.programFile(QStringLiteral("doc.pdf"));
        testkit::TempFolders::writeFile(path, content);
        return path;
    }
};

// For each recipient form, the To header must parse without defects, decode back as given or to
// the listed form, and give one address with the expected name and address. Every line must stay
// within 78 characters.
TEST_F(ComposeTest, RecipientsKeepTheirAddressesWhateverTheirNames)
{
    // display nullptr: not compared; decoded nullptr: the header decodes to what was given.
    const struct {
        const char *to, *display, *address, *decoded;
    } cases[] = {
        {"ann@example.com", "", "ann@example.com", nullptr},
        {"Ann Lee <ann@example.com>", "Ann Lee", "ann@example.com", nullptr},
        {"Zo\xc3\xab Ray <zoe@example.com>", "Zo\xc3\xab Ray", "zoe@example.com", nullptr},
        {"\"Ray, Zo\xc3\xab\" <zoe@example.com>", "Ray, Zo\xc3\xab", "zoe@example.com",
         "Ray, Zo\xc3\xab <zoe@example.com>"},
        {"Bj\xc3\xb6rk Gu\xc3\xb0mundsd\xc3\xb3ttir de la Caf\xc3\xa9 des Arts et M\xc3\xa9tiers <bjork@example.com>",
         "Bj\xc3\xb6rk Gu\xc3\xb0mundsd\xc3\xb3ttir de la Caf\xc3\xa9 des Arts et M\xc3\xa9tiers", "bjork@example.com",
         nullptr},
        {"Zo\xc3\xab <zoe@caf\xc3\xa9.example>", "Zo\xc3\xab", "zoe@xn--caf-dma.example",
         "Zo\xc3\xab <zoe@xn--caf-dma.example>"},
        // A name too long for one encoded word: the package's newer parser keeps the blank between
        // two words, against RFC 2047, so only the decoded header is held against it.
        {"\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e\xe7\x8e\x8b\xe5\xb0\x8f"
         "\xe6\x98\x8e\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e <wang@example.com>",
         nullptr, "wang@example.com", nullptr},
    };
    for (const auto &c : cases) {
        // The Message fields are filled in the order recipient, subject, attachment path and
        // attachment name, as in the other tests.
        const QByteArray bytes = compose({QString::fromUtf8(c.to), QStringLiteral("Hello"), {}, {}});
        const QJsonObject m = parsed(bytes);
        EXPECT_EQ(defects(m), "") << c.to << "\n" << bytes.toStdString();
        EXPECT_EQ(str(m[QStringLiteral("decoded")]), c.decoded ? c.decoded : c.to) << bytes.toStdString();
        const QJsonArray addresses = m[QStringLiteral("addresses")].toArray();
        ASSERT_EQ(addresses.size(), 1) << c.to << "\n" << bytes.toStdString();
        if (c.display) {
            EXPECT_EQ(str(addresses[0].toArray()[0]), c.display) << c.to;
        }
        EXPECT_EQ(str(addresses[0].toArray()[1]), c.address) << c.to;
        EXPECT_EQ(longLines(bytes).join('\n').toStdString(), "") << c.to;
    }
    // Plain ASCII is written as it is.
    EXPECT_TRUE(compose({QStringLiteral("Ann Lee <ann@example.com>"), {}, {}, {}})
                    .contains("\r\nTo: Ann Lee <ann@example.com>\r\n"));
}

TEST_F(ComposeTest, LongSubjectsFoldAndComeBackWhole)
{
    const QString words = QStringLiteral("Menu for the wedding reception of the Harrington and Delacroix families ");
    // Three repeats make an ASCII subject longer than one line. The other subjects mix non-ASCII
    // text, and the last is a single 1,200-character word with no space to fold at.
    const QString subjects[] = {
        QStringLiteral("Catering"),
        words.repeated(3).trimmed(),
        QStringLiteral("Men\u00fc f\u00fcr die Hochzeit ").repeated(8).trimmed(),
        QStringLiteral("\u5a5a\u793c\u83dc\u5355").repeated(20) + QStringLiteral(" \U0001F382 cake"),
        QStringLiteral("x").repeated(1200),
    };
    for (const QString &subject : subjects) {
        const QByteArray bytes = compose({QStringLiteral("ann@example.com"), subject, {}, {}});
        const QJsonObject m = parsed(bytes);
        // The subject must come back exactly as given, with no blanks added or lost by folding.
        EXPECT_EQ(str(m[QStringLiteral("subject")]), subject.toStdString()) << bytes.toStdString();
        EXPECT_EQ(defects(m), "") << bytes.toStdString();
        EXPECT_EQ(longLines(bytes).join('\n').toStdString(), "") << bytes.toStdString();
    }
    EXPECT_TRUE(
        compose({QStringLiteral("a@b.c"), QStringLiteral("Catering"), {}, {}}).contains("\r\nSubject: Catering\r\n"));
}

TEST_F(ComposeTest, AttachmentNamesComeBackWhole)
{
    // One attachment file serves every name, so only the name changes between cases.
    const QString path = attachment("%PDF-1.4 body");
    const QString names[] = {
        QStringLiteral("Invoice.pdf"),
        QStringLiteral("Men\u00fc f\u00fcr Zo\u00eb.pdf"),
        QStringLiteral(
            "Rechnung f\u00fcr die Hochzeitsfeier der Familien M\u00fcller und Schr\u00f6der im Gro\u00dfen Saal.pdf"),
        QStringLiteral("\u5a5a\u793c\u83dc\u5355\u5a5a\u793c\u83dc\u5355\u5a5a\u793c\u83dc\u5355\u5a5a\u793c.pdf"),
        QStringLiteral("50% off; \"=?x?=\" (a).pdf"),
    };
    for (const QString &name : names) {
        const QByteArray bytes = compose({QStringLiteral("ann@example.com"), QStringLiteral("Catering"), path, name});
        const QJsonObject m = parsed(bytes);
        EXPECT_EQ(defects(m), "") << bytes.toStdString();
        const QJsonArray files = m[QStringLiteral("attachments")].toArray();
        ASSERT_EQ(files.size(), 1) << bytes.toStdString();
        // The expected name is mail::attachmentName's cleaned form of the given name, because the
        // raw name may be changed before it is written.
        const QString expected = mail::attachmentName(name);
        EXPECT_EQ(str(files[0][QStringLiteral("filename")]), expected.toStdString()) << bytes.toStdString();
        EXPECT_EQ(str(files[0][QStringLiteral("name")]), expected.toStdString()) << bytes.toStdString();
        EXPECT_EQ(str(files[0][QStringLiteral("content")]), "%PDF-1.4 body");
        EXPECT_EQ(longLines(bytes).join('\n').toStdString(), "") << bytes.toStdString();
        // An encoded word is never put inside a quoted parameter.
        EXPECT_FALSE(bytes.contains("\"=?UTF-8?")) << bytes.toStdString();
    }
}

TEST(MailText, AttachmentNamesLoseFoldersAndControlCharacters)
{
    // Names lose any folder part, whether written with / or \, and lose CR and LF. When nothing
    // usable is left, as with "" or "..", they fall back to "attachment".
    const std::pair<const char *, const char *> cases[] = {
        {"Invoice.pdf", "Invoice.pdf"},     {"../../etc/passwd", "passwd"}, {"a\\b\\Menu.pdf", "Menu.pdf"},
        {"Bad\r\nName.pdf", "BadName.pdf"}, {"..", "attachment"},           {"", "attachment"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(mail::attachmentName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

}  // namespace
