#include "editors/OutputCalls.h"

#include "platform/ui/MessageBox.h"

namespace {

const QString kNotYet = QStringLiteral("This part of FEASTORA is not available in this release.");

class NotAvailable : public OutputCalls::Backend {
public:
    void MAPISendMail(const QString &, const QString &, const QString &, const QString &) override { tell(); }
    void CreateWordDocument(const QString &) override { tell(); }
    bool GetTemplateFileNames(QString &, QString &) override
    {
        tell();
        return false;
    }
    void CreateMergeTemplate(const QString &, const QString &) override { tell(); }
    QString GetMergeDataFileName(const QString &templateTitle) override
    {
        // The data file sits beside the template under the template's name.
        const int dot = templateTitle.lastIndexOf(QLatin1Char('.'));
        return (dot > 0 ? templateTitle.left(dot) : templateTitle) + QStringLiteral(".dat");
    }
    bool PerformMailMerge(const QString &, const QString &) override
    {
        tell();
        return true;   // told already: no second message about a failed merge
    }

private:
    static void tell() { vb::MsgBox(kNotYet, vb::vbOKOnly | vb::vbInformation); }
};

NotAvailable &fallback()
{
    static NotAvailable f;
    return f;
}

OutputCalls::Backend *&current()
{
    static OutputCalls::Backend *backend = &fallback();
    return backend;
}

}

namespace OutputCalls {

void setBackend(Backend *backend)
{
    current() = backend ? backend : &fallback();
}

void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName)
{
    current()->MAPISendMail(recipient, subject, attachmentPath, attachmentName);
}

void CreateWordDocument(const QString &text)
{
    current()->CreateWordDocument(text);
}

bool GetTemplateFileNames(QString &templateFile, QString &dataFile)
{
    return current()->GetTemplateFileNames(templateFile, dataFile);
}

void CreateMergeTemplate(const QString &templateFile, const QString &dataFile)
{
    current()->CreateMergeTemplate(templateFile, dataFile);
}

QString GetMergeDataFileName(const QString &templateTitle)
{
    return current()->GetMergeDataFileName(templateTitle);
}

bool PerformMailMerge(const QString &templateFile, const QString &dataFile)
{
    return current()->PerformMailMerge(templateFile, dataFile);
}

}
