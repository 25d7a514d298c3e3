#pragma once

#include "ftora700/clsRecord.h"

// A child record (line, payment, reservation) that gets its number the moment it is made,
// so a window can key its row by the number at once and the number never changes. The
// number is taken from the table's own counter; a child that is never stored leaves a gap.
class clsNumberedRecord : public clsRecord {
    Q_OBJECT
protected:
    // spareColumn: a column of the table that may hold no value (the parent's key), used to
    // draw the number from the table's counter.
    clsNumberedRecord(QString table, QString keyField, QString noun, QString area, QString spareColumn);

    // Gives the new record its number now (once).
    void takeNumber();
    // Checks the record's rules (445 when one is broken) and closes its edit keeping the
    // values; the parent stores it with its next save.
    void acceptChildEdit();
    // A numbered new record is inserted with its own number.
    void storeRecord(dao::Database &db) override;

private:
    QString m_spareColumn;
};
