#pragma once

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <optional>

// Our report-file format (".fad" documents, ".far" reports): UTF-8 XML.
//
//   <report title="Invoice">
//     <page orientation="portrait" margins="15 15 15 15"/>            (millimetres)
//     <key table="Events" field="EventNum"/>                          (optional)
//     <dataset name="event">PARAMETERS EventNum Long; SELECT ... </dataset>
//     <pageheader>HTML</pageheader>
//     <band dataset="event">HTML</band>                               (once, first row)
//     <band dataset="lines" group="Category">                         (once per row)
//       <groupheader>HTML</groupheader> <detail>HTML</detail> <groupfooter>HTML</groupfooter>
//     </band>                          (without group: header and footer once around the rows;
//                                       no header when there are no rows)
//     <band>HTML</band>                                               (totals and text)
//     <labels dataset="contacts" columns="3">HTML</labels>            (a grid, one cell per row)
//   </report>
//
// Every piece must be well-formed XML. Table rows ("<tr>") of a band's pieces that follow each
// other are put into one table of the full width, so a header row, the detail rows and a
// total row line up. In the HTML, {set.Field} or {set.Field|format} is a value of the band's row (or of the
// first row of another data set), {sum:set.Field|format} and {count:set} add up a data set
// ({gsum:...} the current group), {param:prmFromDate|format}, {page} and {pages} in the page
// header. Every value is escaped before it enters the HTML. A data set's statement may use
// the parameters prmEventNum (the key: "prm" and the key field), prmFromDate and prmToDate,
// declared in its PARAMETERS.
namespace report {

struct DataSet {
    QString name;
    QString sql;
};

struct Section {
    enum Kind {
        Band,
        Labels
    };
    Kind kind = Band;
    QString dataSet;  // empty: once, without rows of its own
    QString groupField;  // bands over a data set: start a group when this field changes
    QString groupHeader;
    QString detail;
    QString groupFooter;
    int columns = 1;  // labels
};

struct ReportFile {
    QString path;
    QString title;
    bool landscape = false;
    QMarginsF marginsMm{15, 15, 15, 15};
    QString keyTable;
    QString keyField;
    QList<DataSet> dataSets;
    QString pageHeader;
    QList<Section> sections;

    bool hasKey() const { return !keyField.isEmpty(); }
    const DataSet *dataSet(const QString &name) const;

    // Report files are a few kilobytes; a damaged or hostile file larger than this is
    // refused before it is read.
    static constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

    // Reads and checks a report file; AppError 53 (missing), 75 (unreadable) or 31037
    // (not a report file, with the reason: too large, or what is wrong) on failure.
    static ReportFile load(const QString &path);
    static ReportFile parse(const QByteArray &xml, const QString &path = {});
};

// The two accepted forms of a selection formula: "" (no key) or exactly
// "{Table.Field} = <whole number>" naming the file's key. Returns the number (0 for "");
// anything else throws AppError 20515 ("Error in formula").
qint64 checkSelectionFormula(const ReportFile &file, const QString &formula);

// A date parameter exactly as "FromDate;Date(2003, 3, 5);True" (or ToDate); throws
// AppError 20553 for anything else. Gives the name and the date.
std::pair<QString, QDate> parseDateParameter(const QString &text);
// The parameter text of a date: "FromDate;Date(2003, 3, 5);True".
QString dateParameter(const QString &name, const QDate &date);

}  // namespace report
