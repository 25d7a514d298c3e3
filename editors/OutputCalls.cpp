/*
 * Sends each mail and word-processor call through the pointer held by current(). That pointer
 * starts at a function-local Registered instance, which forwards every call to the matching
 * modForms procedure. setBackend swaps the pointer, and every free function reads it at call time,
 * so a newly installed backend takes effect on the very next call. Nothing here owns an installed
 * backend.
 */
#include "editors/OutputCalls.h"

#include "shell/modForms.h"

namespace {

// The program's own mail and word-processor procedures, as the output part registered them.
class Registered : public OutputCalls::Backend {
public:
    void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                      const QString &attachmentName) override
    {
        modForms::MAPISendMail(recipient, subject, attachmentPath, attachmentName);
    }
    void CreateWordDocument(const QString &text) override { modForms::CreateWordDocument(text); }
    bool GetTemplateFileNames(QString &templateFile, QString &dataFile) override
    {
        return modForms::GetTemplateFileNames(templateFile, dataFile);
    }
    void CreateMergeTemplate(const QString &templateFile, const QString &dataFile) override
    {
        modForms::CreateMergeTemplate(templateFile, dataFile);
    }
    QString GetMergeDataFileName(const QString &templateTitle) override
    {
        return modForms::GetMergeDataFileName(templateTitle);
    }
    bool PerformMailMerge(const QString &templateFile, const QString &dataFile) override
    {
        return modForms::PerformMailMerge(templateFile, dataFile);
    }
};

// Built on first use and kept for the life of the program, so current() and setBackend can always
// fall back to it.
Registered &fallback()
{
    static Registered f;
    return f;
}

// Returns the static pointer by reference so that setBackend can overwrite it. The pointer is set
// to the fallback only once, on the first call.
OutputCalls::Backend *&current()
{
    static OutputCalls::Backend *backend = &fallback();
    return backend;
}

}

namespace OutputCalls {

void setBackend(Backend *backend)
{
    // Passing nullptr puts the fallback back, so the forwarders below always have a backend to
    // call.
    current() = backend ? backend : &fallback();
}

void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName)
{
    // Each forwarder passes its arguments and return value through unchanged.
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
