// Mail: the written message read back by python3's email package, the session reuse, the
// send-a-document sequence and the compose dialog.
#include "OutputFixture.h"

#include "output/frmSelectDocument.h"
#include "output/frmSendMail.h"
#include "output/modMAPI.h"
#include "platform/controls/ListCombo.h"
#include "platform/mail/Mail.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace vb;

namespace {

// Stands in for the mail program. Each hand-off is recorded instead of sent, and the answer is
// whatever `succeed` holds. Tests can then read back the message file, the attachment copy and the
// number of sign-ons.
class RecordingMail : public mail::Backend {
public:
    bool signOn() override
    {
        // The counter lets a test check that several sends share one session.
        ++signOns;
        return true;
    }
    bool handOff(const QString &messageFile, const mail::Message &message, const QString &attachmentCopy) override
    {
        // The three lists grow in step, one entry per hand-off, so the same index in each
        // describes the same send.
        files << messageFile;
        messages << message;
        copies << attachmentCopy;
        // Setting `succeed` to false makes the hand-off report a refusal, as a failing mail
        // program would.
        return succeed;
    }
    int signOns = 0;
    bool succeed = true;
    QStringList files;
    QList<mail::Message> messages;
    QStringList copies;
};

// Clears the modMAPI session on both sides of each test and installs the recording backend in
// between. The first send of every test therefore has to sign on again through the fake.
class MailTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        modMAPI::ResetSession();
        mail::setBackend(&fake);
    }
    void TearDown() override
    {
        // The backend is detached before the fixture, and the fake it owns, are destroyed.
        mail::setBackend(nullptr);
        modMAPI::ResetSession();
        OutputTest::TearDown();
    }
    // Headers and attachments of a message file as python3's email package reads them.
    static QString parsed(const QString &file)
    {
        // Prints one labelled line per header and per attachment. get_all gives None when the
        // header is absent, so "Bcc=None" means the message has no Bcc header at all. The repr of
        // an attachment's first five bytes lets a test check a file signature.
        const char *script = R"(import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
print('To=' + repr(m.get_all('To')))
print('Bcc=' + repr(m.get_all('Bcc')))
print('Subject=' + str(m['Subject']))
print('Unsent=' + str(m['X-Unsent']))
for part in m.iter_attachments():
    print('Attachment=' + part.get_filename() + ' ' + repr(part.get_content()[:5]))
)";
        QProcess p;
        // The message file is passed after the -c script and reaches it as sys.argv[1].
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
        // A timeout or a non-zero exit is recorded as a failure. Whatever output there is still
        // gets returned, so the assertions that follow can print it.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Queues the answer for the next document chooser: the Invoices type, then the row whose
    // column 1 holds the given file name, then OK.
    void chooseDocument(const char *fileName)
    {
        modals.expect(QStringLiteral("frmSelectDocument"), [fileName](QWidget *w) {
            auto *types = testkit::find<ListCombo>(w, QStringLiteral("acboTypes"));
            types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
            auto *docs = testkit::find<ListCombo>(w, QStringLiteral("acboDocuments"));
            docs->SetListIndex(docs->FindRow(1, QString::fromLatin1(fileName)));
            testkit::click(w, QStringLiteral("cmdOK"));
        });
    }

    // SetUp hands mail::setBackend this member's address, and TearDown takes it back before the
    // member goes away.
    RecordingMail fake;
};

TEST_F(MailTest, ADocumentIsExportedAndMailedAsCateringWithItsDescription)
{
    chooseDocument("invoice.fad");
    // The recipient is empty, and the written message's To header reads 'Unknown'.
    modMAPI::SendEventDocument(eventNums.at(0), QString(), nullptr, QStringLiteral("frmEvent.mnuFileSendMail"));
    ASSERT_EQ(fake.files.size(), 1);
    const QString out = parsed(fake.files.first());
    EXPECT_TRUE(out.contains(QStringLiteral("To=['Unknown']"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Subject=Catering")));
    EXPECT_TRUE(out.contains(QStringLiteral("Unsent=1")));
    EXPECT_EQ(out.count(QStringLiteral("Attachment=")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("Attachment=Invoice.pdf b'%PDF-'"))) << out.toStdString();
    // The copy handed to the backend is named after the document, even though the export is kept
    // as mail.pdf.
    EXPECT_TRUE(QFileInfo(fake.copies.first()).fileName() == QStringLiteral("Invoice.pdf"));
    EXPECT_TRUE(QFileInfo::exists(QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("mail.pdf"))));
}

TEST_F(MailTest, ARecipientCannotAddHeaders)
{
    // Both recipient and subject carry CR LF followed by a Bcc line. The message must still come
    // out with one To value and no Bcc header.
    modMAPI::MAPISendMail(QStringLiteral("ann@example.com\r\nBcc: spy@example.com"), QStringLiteral("Hi\r\nBcc: x@y.z"),
                          QString(), QStringLiteral("ignored.pdf"));
    ASSERT_EQ(fake.files.size(), 1);
    const QString out = parsed(fake.files.first());
    // The pattern accepts a one-element To list whose value has no quote or newline inside. It
    // fails if the injected text were split into a header of its own.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("To=\\['[^'\\n]*'\\]")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Bcc=None")));
    // A display name given with an empty attachment path adds no attachment part.
    EXPECT_EQ(out.count(QStringLiteral("Attachment=")), 0);
}

TEST_F(MailTest, TwoSendsSignOnOnceAndAFailedHandOffIsReportedKeepingTheFile)
{
    modMAPI::MAPISendMail(QStringLiteral("a@b.c"), QString(), QString(), QString());
    fake.succeed = false;
    // The expected box is registered before the send that raises it.
    boxes.expectContaining(QStringLiteral("The mail program could not be started"));
    modMAPI::MAPISendMail(QStringLiteral("a@b.c"), QString(), QString(), QString());
    // One sign-on for two sends, because the session opened by the first call is reused by the
    // second.
    EXPECT_EQ(fake.signOns, 1);
    ASSERT_EQ(fake.files.size(), 2);
    // The message file written for the refused hand-off stays on disk.
    EXPECT_TRUE(QFileInfo::exists(fake.files.last()));
}

TEST_F(MailTest, ACancelledChooserOrOkWithoutARowSendsNothing)
{
    modals.expect(QStringLiteral("frmSelectDocument"),
                  [](QWidget *w) { testkit::click(w, QStringLiteral("cmdCancel")); });
    modMAPI::SendEventDocument(eventNums.at(0), QStringLiteral("a@b.c"), nullptr,
                               QStringLiteral("frmEvent.mnuFileSendMail"));
    modals.expect(QStringLiteral("frmSelectDocument"), [](QWidget *w) {
        auto *types = testkit::find<ListCombo>(w, QStringLiteral("acboTypes"));
        types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
        // Clearing the document list leaves OK with no row to act on.
        testkit::find<ListCombo>(w, QStringLiteral("acboDocuments"))->SetListIndex(-1);
        testkit::click(w, QStringLiteral("cmdOK"));
        // OK without a chosen row keeps the chooser open, so the test leaves by Cancel.
        EXPECT_TRUE(w->isVisible());
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    modMAPI::SendEventDocument(eventNums.at(0), QStringLiteral("a@b.c"), nullptr,
                               QStringLiteral("frmEvent.mnuFileSendMail"));
    EXPECT_TRUE(fake.files.isEmpty());
    EXPECT_EQ(fake.signOns, 0);
    // Neither a cancel nor an OK without a row signs on, writes a message or exports mail.pdf.
    EXPECT_FALSE(QFileInfo::exists(QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("mail.pdf"))));
}

TEST_F(MailTest, TheComposeDialogKeepsTrimmedTextsAndCancelGivesTwo)
{
    frmSendMail dialog;
    dialog.setMailTo(QStringLiteral(" a@b.c "));
    dialog.setSubject(QStringLiteral("Menu"));
    EXPECT_EQ(dialog.MailTo(), QStringLiteral("a@b.c"));
    modals.expect(QStringLiteral("frmSendMail"), [](QWidget *w) {
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtMailTo")), QStringLiteral("a@b.c"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtSubject")), QStringLiteral("Menu"));
        testkit::setText(w, QStringLiteral("txtCCList"), QStringLiteral("  c@d.e  "));
        testkit::click(w, QStringLiteral("cmdAddressBook0"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtMailTo")), QStringLiteral("a@b.c"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    // Cancel makes DoModal return 2. The CC text typed before cancelling is still kept, trimmed.
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.CCList(), QStringLiteral("c@d.e"));
}

// The desktop hand-off through a stand-in xdg-email on PATH that checks its arguments as the
// real one does and writes them down, one per line.
class DesktopMailTest : public MailTest {
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        mail::setBackend(nullptr);
        bin = folders.root() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$MAIL_STANDIN_LOG"; done
printf '%s\n' '--end--' >> "$MAIL_STANDIN_LOG"
while [ $# -gt 0 ]; do
    parm="$1"; shift
    case "$parm" in
    --utf8) ;;
    --subject|--body|--cc|--bcc|--attach)
        if [ -z "$1" ]; then echo "xdg-email: text argument missing for $parm option" >&2; exit 1; fi
        if [ "$parm" = --attach ] && [ ! -f "$1" ]; then echo "xdg-email: file '$1' does not exist" >&2; exit 2; fi
        shift ;;
    -*) echo "xdg-email: unexpected option '$parm'" >&2; exit 1 ;;
    mailto:*|*@*) ;;
    *) echo "xdg-email: unexpected argument '$parm'" >&2; exit 1 ;;
    esac
done
sleep "${MAIL_STANDIN_SLEEP:-0}"
exit "${MAIL_STANDIN_EXIT:-0}"
)");
        script.close();
        // The owner execute bit is needed for the shell to run the script through PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The ScopedEnv objects live in optionals so they can be created once the folder exists
        // and dropped in TearDown.
        path.emplace("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        log.emplace("MAIL_STANDIN_LOG", folders.root() + QStringLiteral("/xdg-email.log"));
        program.emplace("FEASTORA_MAIL_PROGRAM", QString());
    }
    void TearDown() override
    {
        // Resetting in reverse order of creation restores PATH and the other variables before the
        // base teardown runs.
        program.reset();
        log.reset();
        path.reset();
        MailTest::TearDown();
    }
    // The arguments of each run.
    QList<QStringList> runs() const
    {
        // Splits the log into runs at each "--end--". A log of "--utf8", "--end--" starts as [[]],
        // becomes [["--utf8"]], then [["--utf8"], []], and the trailing empty list is removed.
        // Blank lines are skipped. With no log file, the single starting list is removed and no
        // runs are returned.
        QFile f(folders.root() + QStringLiteral("/xdg-email.log"));
        QList<QStringList> out{{}};
        if (f.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line == QLatin1String("--end--"))
                    out.append(QStringList());
                else
                    out.last().append(line);
            }
        out.removeLast();
        return out;
    }
    QString bin;
    std::optional<testkit::ScopedEnv> path;
    std::optional<testkit::ScopedEnv> log;
    std::optional<testkit::ScopedEnv> program;
};

TEST_F(DesktopMailTest, OnlyOptionsWithValuesGoToXdgEmail)
{
    const QString attachment = folders.root() + QStringLiteral("/menu.pdf");
    QFile f(attachment);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    struct Case {
        const char *recipient;
        const char *subject;
        bool attach;
        QStringList expected;  // "@copy" stands for the attachment's copy
    };
    const Case cases[] = {
        {"ann@example.com", "", false, {"--utf8", "ann@example.com"}},
        {"", "", false, {"--utf8"}},
        {"ann@example.com",
         "Catering",
         true,
         {"--utf8", "--subject", "Catering", "--attach", "@copy", "ann@example.com"}},
        {"", "Catering", false, {"--utf8", "--subject", "Catering"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        modMAPI::MAPISendMail(QString::fromLatin1(c.recipient), QString::fromLatin1(c.subject),
                              c.attach ? attachment : QString(), c.attach ? QStringLiteral("Menu.pdf") : QString());
        const QList<QStringList> all = runs();
        // The log is never cleared, so after the n-th case there are exactly n runs and the last
        // one is this case's.
        ASSERT_EQ(all.size(), ++n);
        QStringList args = all.last();
        if (c.attach) {
            const qsizetype i = args.indexOf(QStringLiteral("--attach"));
            ASSERT_GE(i, 0);
            EXPECT_EQ(QFileInfo(args.at(i + 1)).fileName(), QStringLiteral("Menu.pdf"));
            EXPECT_TRUE(QFileInfo::exists(args.at(i + 1)));
            // The copy's path changes from run to run. After its file name and existence are
            // checked, it is replaced by "@copy" so the whole list can be compared.
            args[i + 1] = QStringLiteral("@copy");
        }
        EXPECT_EQ(args, c.expected);
    }
}

TEST_F(DesktopMailTest, AHandOffThatFailsIsToldToTheUser)
{
    {
        testkit::ScopedEnv exit("MAIL_STANDIN_EXIT", QStringLiteral("3"));
        boxes.expectContaining(QStringLiteral("The mail program could not be started or refused the message"));
        modMAPI::MAPISendMail(QStringLiteral("ann@example.com"), QString(), QString(), QString());
        // The box must already have been shown by the time the send returns.
        boxes.verify();
        EXPECT_EQ(runs().size(), 1);
    }
    {
        // It gives up only after send() has returned: the user is told all the same.
        testkit::ScopedEnv exit("MAIL_STANDIN_EXIT", QStringLiteral("3"));
        testkit::ScopedEnv slow("MAIL_STANDIN_SLEEP", QStringLiteral("4"));
        modMAPI::MAPISendMail(QStringLiteral("ann@example.com"), QString(), QString(), QString());
        boxes.verify();
        boxes.expectContaining(QStringLiteral("The mail program could not be started or refused the message"));
        // Waits up to 60 seconds for the late failure to produce the box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.pending() == 0; }, 60000));
        boxes.verify();
    }
    // No xdg-email at all.
    testkit::ScopedEnv nowhere("PATH", folders.root() + QStringLiteral("/empty"));
    // PATH now names a folder with no xdg-email, so the program cannot be started and the same box
    // appears.
    boxes.expectContaining(QStringLiteral("The mail program could not be started or refused the message"));
    modMAPI::MAPISendMail(QStringLiteral("ann@example.com"), QString(), QString(), QString());
    boxes.verify();
    QDir outbox(QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("Outbox")));
    // Each of the three sends leaves its message as a .eml file in Outbox: the one that failed at
    // once, the one that failed late and the one that never started.
    EXPECT_EQ(outbox.entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 3);
}

}  // namespace
