/*
 * Writes letters, merge templates and merged documents, then opens them on the desktop. The
 * file-local helpers pick a fresh file name, write files atomically, read them back and check
 * template names. The public functions chain these helpers and send any failure to HandleError
 * under their own names.
 */
#include "output/modMSWord.h"

#include "common/modCommon.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Paths.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/word/WordDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modMSWord {

namespace {

// A file name in the folder that no file has yet: "<stem> <date and time>[ n].fodt".
QString newDocumentPath(const QString &folder, const QString &stem)
{
    // The time uses full stops instead of colons, so it can appear in a file name.
    const QString base = stem + QLatin1Char(' ') + Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".fodt"));
    // Counting starts at 2: with "<stem> <stamp>.fodt" taken, the next try is "<stem> <stamp>
    // 2.fodt", then 3, until a free name is found.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2.fodt").arg(base).arg(n));
    return path;
}

void write(const QString &path, const QByteArray &bytes)
{
    QString error;
    // Error 75 carries the path and the reason given by writeFileAtomically.
    if (!Paths::writeFileAtomically(path, bytes, &error))
        throw AppError(75, QStringLiteral("The document %1 could not be written: %2").arg(path, error));
}

// Hands the document to the desktop's word processor; false (and the user told) when none
// can be started.
bool show(const QString &path)
{
    // When nothing opens the file, the user gets a message and the document stays on disk; the
    // callers shown ignore the result.
    if (desktop::open(path))
        return true;
    vb::MsgBox(QStringLiteral("Microsoft Word could not be started."), vb::vbOKOnly | vb::vbInformation);
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("The file %1 could not be read: %2").arg(path, f.errorString()));
    return f.readAll();
}

// The ten characters no template name may hold, in the order they are looked for.
const QString kForbidden = QStringLiteral(".\\/:*?\"<>|");

// Control characters and DEL are refused as well as the listed ones; an empty name passes and is
// handled by the caller.
bool validTemplateName(const QString &name)
{
    for (const QChar c : name)
        if (kForbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

}  // namespace

QString TemplateFolder()
{
    return Paths::programFolder() + QStringLiteral("/Documents");
}

QString LettersFolder()
{
    return QDir(modCommon::GetUserAppDataDir()).filePath(QStringLiteral("Letters"));
}

void CreateWordDocument(const QString &text)
{
    try {
        const QString path = newDocumentPath(LettersFolder(), QStringLiteral("Letter"));
        write(path, word::letter(text));
        show(path);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modMSWord.CreateWordDocument"));
    }
}

bool GetTemplateFileNames(QString &templateFile, QString &dataFile)
{
    try {
        for (;;) {
            const QString name = vb::InputBox(QStringLiteral("Please enter a name for the template.\n"),
                                              QStringLiteral("Create Merge Template"))
                                     .trimmed();
            // An invalid name asks again rather than ending the loop.
            if (!validTemplateName(name)) {
                vb::MsgBox(QStringLiteral("Invalid template name."), vb::vbOKOnly | vb::vbInformation);
                continue;
            }
            // Both paths are filled before the empty check, so a false return leaves them as
            // "<folder>/.dot" and "<folder>/.dat".
            const QString base = TemplateFolder() + QLatin1Char('/') + name;
            templateFile = base + QStringLiteral(".dot");
            dataFile = base + QStringLiteral(".dat");
            // An empty name ends the loop with false.
            if (name.isEmpty())
                return false;
            // Answering No to replacing asks for another name.
            if (QFileInfo::exists(templateFile)
                && vb::MsgBox(QStringLiteral("A template with this name already exists. Replace it?"),
                              vb::vbYesNo | vb::vbQuestion)
                    != vb::vbYes)
                continue;
            return true;
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modMSWord.GetTemplateFileNames"));
        return false;
    }
}

QString GetMergeDataFileName(const QString &templateFile)
{
    // Cuts at the first full stop, so "Menu.v2.dot" gives "<Documents>/Menu.dat"; a name without a
    // full stop gets ".dat" appended whole.
    const int dot = int(templateFile.indexOf(QLatin1Char('.')));
    return TemplateFolder() + QLatin1Char('/') + (dot < 0 ? templateFile : templateFile.left(dot))
        + QStringLiteral(".dat");
}

void CreateMergeTemplate(const QString &templateFile, const QString &dataFile)
{
    try {
        const word::MergeData data = word::readMergeData(dataFile);
        // The template refers to the data file by its name without the last extension, and its
        // fields are the data's columns.
        write(templateFile, word::newTemplate(data.columns, QFileInfo(dataFile).completeBaseName()));
        show(templateFile);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modMSWord.CreateMergeTemplate"));
    }
}

bool PerformMailMerge(const QString &templateFile, const QString &dataFile)
{
    try {
        const QByteArray merged = word::merge(readAll(templateFile), word::readMergeData(dataFile));
        const QString path = newDocumentPath(LettersFolder(), QFileInfo(templateFile).completeBaseName());
        write(path, merged);
        // A word processor that could not be started has been reported already: the
        // caller's own message would be a second one.
        show(path);
        return true;
    } catch (...) {
        modCommon::HandleError(QStringLiteral("modMSWord.PerformMailMerge"));
        return false;
    }
}

}  // namespace modMSWord
