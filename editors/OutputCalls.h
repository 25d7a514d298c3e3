#pragma once

#include <QString>

// The mail and word-processor procedures the editors call, through a replaceable backend: the
// default one calls the procedures the output part registered with modForms; tests install
// one that records the calls.
namespace OutputCalls {

class Backend {
public:
    virtual ~Backend() = default;
    virtual void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                              const QString &attachmentName) = 0;
    virtual void CreateWordDocument(const QString &text) = 0;
    // True and the two file names when the user chose a new template.
    virtual bool GetTemplateFileNames(QString &templateFile, QString &dataFile) = 0;
    virtual void CreateMergeTemplate(const QString &templateFile, const QString &dataFile) = 0;
    // The merge data file that belongs to a template's file title.
    virtual QString GetMergeDataFileName(const QString &templateTitle) = 0;
    virtual bool PerformMailMerge(const QString &templateFile, const QString &dataFile) = 0;
};

// Installs a backend (nullptr: back to the default); the caller keeps it alive.
void setBackend(Backend *backend);

void MAPISendMail(const QString &recipient, const QString &subject, const QString &attachmentPath,
                  const QString &attachmentName);
void CreateWordDocument(const QString &text);
bool GetTemplateFileNames(QString &templateFile, QString &dataFile);
void CreateMergeTemplate(const QString &templateFile, const QString &dataFile);
QString GetMergeDataFileName(const QString &templateTitle);
bool PerformMailMerge(const QString &templateFile, const QString &dataFile);

}
