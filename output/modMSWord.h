#pragma once

#include <QString>

// Letters and mail merges in the word processor. The program writes the documents itself as
// OpenDocument text (platform/word) and has the desktop open them: letters and merged
// documents in the per-user "Letters" folder under a new name each time, merge templates
// (".dot") and their merge data (".dat") in the program folder's Documents folder.
namespace modMSWord {

// A new document holding the text, opened. Failures go to HandleError
// "modMSWord.CreateWordDocument".
void CreateWordDocument(const QString &text);
// Asks for a template name until one is valid and, when its template exists, may be replaced;
// true with the two full paths. False (names of no use) when the user cancels or gives no name.
bool GetTemplateFileNames(QString &templateFile, QString &dataFile);
// The merge data file of a template's file name (without folder): the name up to its first
// full stop, ".dat", in the Documents folder.
QString GetMergeDataFileName(const QString &templateFile);
// A new template listing every column of the data file as a merge field, saved as the
// template file and opened for the user to arrange. Failures go to HandleError.
void CreateMergeTemplate(const QString &templateFile, const QString &dataFile);
// Merges the template with the data file into a new document and opens it; the template is
// only read. False after a reported failure or when the word processor cannot be used.
bool PerformMailMerge(const QString &templateFile, const QString &dataFile);

// The program folder's Documents folder, and the per-user Letters folder.
QString TemplateFolder();
QString LettersFolder();

}  // namespace modMSWord
