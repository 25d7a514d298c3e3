#pragma once

#include "ftora700/clsRecord.h"

// A child record (line, payment, reservation) that gets its number the moment it is made,
// so a window can key its row by the number at once and the number never changes. The
// number comes from a block of the table's counter the connection reserved ahead
// (dao::Database::takeAutoNumber), unique across programs and without a write of its own
// for most lines; a child that is never stored leaves a gap.
class clsNumberedRecord : public clsRecord {
    Q_OBJECT
protected:
    clsNumberedRecord(QString table, QString keyField, QString noun, QString area);

    // Gives the new record its number now (once).
    void takeNumber();
    // Checks the record's rules (445 when one is broken) and closes its edit keeping the
    // values; the parent stores it with its next save.
    void acceptChildEdit();
    // A numbered new record is inserted with its own number. Its save is that row alone (no
    // children), so a parent may insert the rows of many in one go (insertsOwnRow).
    void storeRecord(dao::Database &db) final;
    void storeChildren(dao::Database &) final {}
    // Refuses a save of the child alone (through the base class): only its parent's save
    // checks the parent's rights and stores the parent's totals with it.
    void checkSaveRights() const override;

private:
    template <class T>
    friend class ftora::ChildRecords;
    // True when the save is the INSERT of the row with the number it was given.
    bool insertsOwnRow() const { return IsNew() && RecordKey() > 0; }
};
