/*
 * Turns VB filter texts into Qt name filters and runs the open and save file dialogs, or the test
 * hooks that replace them. parseVbFilter splits a filter into label and pattern pairs, and
 * qtNameFilters builds Qt's "label (patterns)" strings from them. Each hook lives in a
 * function-local static that its setter replaces, and a non-empty hook takes the dialog's place.
 * The existence check for opens runs only on an open hook's answer, while the added save suffix
 * applies on both paths. Each call hands the journal one line with the request and its answer.
 */
#include "platform/ui/FileDialog.h"

#include "platform/runtime/Paths.h"
#include "platform/ui/Journal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace {

ui::OpenFileHook &openFileHook()
{
    static ui::OpenFileHook hook;
    return hook;
}

ui::SaveFileHook &saveFileHook()
{
    static ui::SaveFileHook hook;
    return hook;
}

// The active modal widget comes first so the dialog stacks above a box that is already open;
// otherwise the active window is used, which may be null.
QWidget *dialogParent()
{
    QWidget *parent = QApplication::activeModalWidget();
    return parent ? parent : QApplication::activeWindow();
}

}  // namespace

namespace ui {

// Walks the '|'-separated parts two at a time, label then patterns. For example, "Text
// (*.txt)|*.txt;*.log|All|" gives {"Text (*.txt)", [*.txt, *.log]} and {"All", [*]}, and an empty
// text gives no filter.
QList<FileFilter> parseVbFilter(const QString &vbFilter)
{
    QList<FileFilter> filters;
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        FileFilter filter;
        filter.label = parts.at(i).trimmed();
        if (i + 1 < parts.size()) {
            for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'))) {
                if (!pattern.trimmed().isEmpty())
                    filter.patterns.append(pattern.trimmed());
            }
        }
        // A pair with neither side, such as the lone label slot after a final '|' in "a|b|", is
        // dropped; a pair missing only one side is completed from the other.
        if (filter.label.isEmpty() && filter.patterns.isEmpty())
            continue;
        if (filter.patterns.isEmpty())
            filter.patterns.append(QStringLiteral("*"));
        if (filter.label.isEmpty())
            filter.label = filter.patterns.join(QLatin1Char(';'));
        filters.append(filter);
    }
    return filters;
}

// A label is kept as it stands when its last parenthesised part lists exactly the patterns;
// otherwise the patterns are appended. For example, "Docs (*.doc)" with [*.doc] stays, and "Docs"
// with [*.doc, *.rtf] becomes "Docs (*.doc *.rtf)".
QStringList qtNameFilters(const QString &vbFilter)
{
    QStringList result;
    for (const FileFilter &filter : parseVbFilter(vbFilter)) {
        const QString patterns = filter.patterns.join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; most labels already end with them.
        QString label = filter.label;
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && label.endsWith(QLatin1Char(')'))) {
            // Takes the text between the last '(' and the final ')', splits it on ';' or blanks
            // and rejoins it with single spaces, so "*.a; *.b" compares equal to the patterns "*.a
            // *.b".
            const QString shown = label.mid(open + 1, label.size() - open - 2)
                                      .split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)
                                      .join(QLatin1Char(' '));
            if (shown == patterns) {
                result.append(label);
                continue;
            }
        }
        result.append(QStringLiteral("%1 (%2)").arg(label, patterns));
    }
    // With nothing parsed, Qt still gets one filter that offers all files.
    if (result.isEmpty())
        result.append(QStringLiteral("All Files (*)"));
    return result;
}

// One journal line per file dialog: its kind, texts, starting place and the answer.
static void journalFileDialog(const QString &type, const QString &title, const QString &filter,
                              const std::pair<QString, QString> &start, const std::optional<QString> &answer)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), type);
    entry.insert(QStringLiteral("title"), title);
    entry.insert(QStringLiteral("filter"), filter);
    entry.insert(start.first, start.second);
    entry.insert(QStringLiteral("answer"), answer ? QJsonValue(*answer) : QJsonValue());
    writeJournal(entry);
}

std::optional<QString> getOpenFileName(const OpenFileRequest &request)
{
    std::optional<QString> answer;
    // A non-empty hook answers instead of the dialog, so no window is shown.
    if (const OpenFileHook &hook = openFileHook()) {
        answer = hook(request);
        if (answer && request.mustExist && !QFileInfo(*answer).isFile())
            answer.reset();  // the real dialog accepts only existing files
    } else {
        QFileDialog dialog(dialogParent(), request.title);
        dialog.setObjectName(QStringLiteral("OpenFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setNameFilters(qtNameFilters(request.filter));
        if (!request.initialFolder.isEmpty())
            dialog.setDirectory(QDir::fromNativeSeparators(request.initialFolder));
        // An accepted dialog with no selected file still gives no value; otherwise the first
        // selected path is the answer.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            answer = dialog.selectedFiles().constFirst();
    }

    // Journaled on both paths, with the start folder under the key "folder" and a null answer for
    // Cancel.
    journalFileDialog(QStringLiteral("openfile"), request.title, request.filter,
                      {QStringLiteral("folder"), request.initialFolder}, answer);
    return answer;
}

void setOpenFileHook(OpenFileHook hook)
{
    openFileHook() = std::move(hook);
}

std::optional<QString> getSaveFileName(const SaveFileRequest &request)
{
    std::optional<QString> answer;
    if (const SaveFileHook &hook = saveFileHook()) {
        answer = hook(request);
    } else {
        // A parent given in the request wins over the active modal widget and the active window.
        QFileDialog dialog(request.parent ? request.parent : dialogParent(), request.title);
        dialog.setObjectName(QStringLiteral("SaveFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(qtNameFilters(request.filter));
        dialog.setDefaultSuffix(request.suffix);
        // The proposed path is split: the dialog opens in the folder that Paths::folderOfName
        // gives for it, with the file name preselected.
        if (!request.initialPath.isEmpty()) {
            const QFileInfo initial(QDir::fromNativeSeparators(request.initialPath));
            dialog.setDirectory(Paths::folderOfName(initial.filePath()));
            dialog.selectFile(initial.fileName());
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            answer = dialog.selectedFiles().constFirst();
    }
    // Applied to hook answers too, so both paths give the same name. With suffix "pdf", "report"
    // becomes "report.pdf", while "report.txt" is left alone because it already has a suffix.
    if (answer && !request.suffix.isEmpty() && QFileInfo(*answer).suffix().isEmpty())
        *answer += QLatin1Char('.') + request.suffix;

    // Journaled like the open dialog, but with the proposed path under the key "path".
    journalFileDialog(QStringLiteral("savefile"), request.title, request.filter,
                      {QStringLiteral("path"), request.initialPath}, answer);
    return answer;
}

void setSaveFileHook(SaveFileHook hook)
{
    saveFileHook() = std::move(hook);
}

}  // namespace ui
