#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Databases of the versions before "7.00", built the same way every time, for
// the tests of the update program. The "3.00" design is written down in
// docs/update-program.md; each later version is the "3.00" database brought
// forward by the update program's own steps.
namespace testkit::oldversions {

enum class Version {
    V300,  // "3.00", EventItems.Qty at ordinal position 6
    V300QtyAt5,  // "3.00", EventItems.Qty at ordinal position 5 (before DetailDescription)
    V320,
    V330,
    V500,
    V520,
};

QString versionText(Version version);
// The update program of the build's program folder (FEASTORA_BIN_DIR, else beside the tests).
QString schemora();
// Runs the update program offscreen with FEASTORA_HOME set to home and the further variables;
// its exit code, -1 when it did not end within waitMs (it is then killed), -2 when it crashed.
int runSchemora(const QStringList &arguments, const QString &home,
                const QList<QPair<QString, QString>> &environment = {}, int waitMs = 300000);

struct Options {
    // Further plain events (with two item lines each) after the sample rows.
    int extraEvents = 0;
    // Where the step from "3.30" reads its document list; empty: a small one
    // is written beside the database.
    QString documentListPath;
    // Only what the update chain itself names for "3.00": none of the main program's own
    // tables, fields, indexes, relations or rows. Later versions are made from it by the steps.
    bool chainOnly = false;
    // Further records whose money and state the update must keep, each event named after its
    // case: stored category totals without lines (also of an event with food lines only),
    // stored taxable amounts and taxes, events that never stored totals (per person and
    // itemised, with and without payments), an event's note in a field `Notes` of the events
    // (beyond the version's own fields) and a completed task.
    bool oldRecords = false;
};

// Writes the database to `path` (which must not exist) and closes it.
void build(const QString &path, Version version, const Options &options = {});

// A document list file of three templates, one line each.
QByteArray sampleDocumentList();

}  // namespace testkit::oldversions
