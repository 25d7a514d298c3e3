#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// One entry of a VB filter text: "Word Templates (*.dot)| *.dot|All Files (*.*)| *.*"
// holds two, each a label and its patterns (separated by ";").
struct FileFilter {
    QString label;
    QStringList patterns;
};

// Parses a VB filter text; blanks around labels and patterns are dropped. A
// trailing label without patterns gets "*".
QList<FileFilter> parseVbFilter(const QString &vbFilter);
// The same filter as Qt file dialogs want it: "Word Templates (*.dot)".
QStringList qtNameFilters(const QString &vbFilter);

struct OpenFileRequest {
    QString title;
    QString filter;  // VB form, as written by the caller
    QString initialFolder;  // empty: wherever the dialog opens by default
    bool mustExist = true;
};

// Shows the open-file dialog; no value when the user cancels.
std::optional<QString> getOpenFileName(const OpenFileRequest &request);

// Tests choose the file instead of the user (no value = Cancel).
using OpenFileHook = std::function<std::optional<QString>(const OpenFileRequest &request)>;
void setOpenFileHook(OpenFileHook hook);

struct SaveFileRequest {
    QString title;
    QString filter;  // VB form
    QString initialPath;  // the folder and name proposed
    QString suffix;  // added to a name typed without one ("pdf")
    QWidget *parent = nullptr;  // nullptr: the active modal window, else the active window
};

// Shows the save-file dialog (it asks before an existing file is replaced); no value when the
// user cancels.
std::optional<QString> getSaveFileName(const SaveFileRequest &request);

using SaveFileHook = std::function<std::optional<QString>(const SaveFileRequest &request)>;
void setSaveFileHook(SaveFileHook hook);

}  // namespace ui
