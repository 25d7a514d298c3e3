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

using namespace vb;

namespace {

class RecordingMail : public mail::Backend {
public:
    bool signOn() override
    {
        ++signOns;
        return true;
    }
    bool handOff(const QString &messageFile, const mail::Message &message, const QString &attachmentCopy) override
    {
        files << messageFile;
        messages << message;
        copies << attachmentCopy;
        return succeed;
    }
    int signOns = 0;
    bool succeed = true;
    QStringList files;
    QList<mail::Message> messages;
    QStringList copies;
};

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
        mail::setBackend(nullptr);
        modMAPI::ResetSession();
        OutputTest::TearDown();
    }
    // Headers and attachments of a message file as python3's email package reads them.
    static QString parsed(const QString &file)
    {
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
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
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

    RecordingMail fake;
};

TEST_F(MailTest, ADocumentIsExportedAndMailedAsCateringWithItsDescription)
{
    chooseDocument("invoice.fad");
    modMAPI::SendEventDocument(eventNums.at(0), QString(), nullptr, QStringLiteral("frmEvent.mnuFileSendMail"));
    ASSERT_EQ(fake.files.size(), 1);
    const QString out = parsed(fake.files.first());
    EXPECT_TRUE(out.contains(QStringLiteral("To=['Unknown']"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Subject=Catering")));
    EXPECT_TRUE(out.contains(QStringLiteral("Unsent=1")));
    EXPECT_EQ(out.count(QStringLiteral("Attachment=")), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("Attachment=Invoice.pdf b'%PDF-'"))) << out.toStdString();
    EXPECT_TRUE(QFileInfo(fake.copies.first()).fileName() == QStringLiteral("Invoice.pdf"));
    EXPECT_TRUE(QFileInfo::exists(QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("mail.pdf"))));
}

TEST_F(MailTest, ARecipientCannotAddHeaders)
{
    modMAPI::MAPISendMail(QStringLiteral("ann@example.com\r\nBcc: spy@example.com"), QStringLiteral("Hi\r\nBcc: x@y.z"),
                          QString(), QStringLiteral("ignored.pdf"));
    ASSERT_EQ(fake.files.size(), 1);
    const QString out = parsed(fake.files.first());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("To=\\['[^'\\n]*'\\]")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Bcc=None")));
    EXPECT_EQ(out.count(QStringLiteral("Attachment=")), 0);
}

TEST_F(MailTest, TwoSendsSignOnOnceAndAFailedHandOffIsReportedKeepingTheFile)
{
    modMAPI::MAPISendMail(QStringLiteral("a@b.c"), QString(), QString(), QString());
    fake.succeed = false;
    boxes.expectContaining(QStringLiteral("The mail program could not be started"));
    modMAPI::MAPISendMail(QStringLiteral("a@b.c"), QString(), QString(), QString());
    EXPECT_EQ(fake.signOns, 1);
    ASSERT_EQ(fake.files.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(fake.files.last()));
}

TEST_F(MailTest, ACancelledChooserOrOkWithoutARowSendsNothing)
{
    modals.expect(QStringLiteral("frmSelectDocument"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdCancel")); });
    modMAPI::SendEventDocument(eventNums.at(0), QStringLiteral("a@b.c"), nullptr, QStringLiteral("frmEvent.mnuFileSendMail"));
    modals.expect(QStringLiteral("frmSelectDocument"), [](QWidget *w) {
        auto *types = testkit::find<ListCombo>(w, QStringLiteral("acboTypes"));
        types->SetListIndex(types->FindRow(1, QStringLiteral("Invoices")));
        testkit::find<ListCombo>(w, QStringLiteral("acboDocuments"))->SetListIndex(-1);
        testkit::click(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(w->isVisible());
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    modMAPI::SendEventDocument(eventNums.at(0), QStringLiteral("a@b.c"), nullptr, QStringLiteral("frmEvent.mnuFileSendMail"));
    EXPECT_TRUE(fake.files.isEmpty());
    EXPECT_EQ(fake.signOns, 0);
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
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.CCList(), QStringLiteral("c@d.e"));
}

}
