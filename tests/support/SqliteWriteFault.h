#pragma once

// Writes into one database file that fail as a full or failing disk makes them fail, inside the
// test's own process: an SQLite VFS made the default for the object's lifetime hands every
// connection that opens the file a file whose writes and truncations give `result` (leaving
// `error` in errno, where SQLite looks for the system's reason) while the fault is on. Other
// files, and the file's journal, are written as usual. One at a time.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <cerrno>

namespace testkit {

class SqliteWriteFault {
public:
    SqliteWriteFault(const QString &file, int result, int error)
    {
        State &s = state();
        s.file = QFile::encodeName(file);
        s.result = result;
        s.error = error;
        s.on = true;
        s.refused = 0;
        s.real = sqlite3_vfs_find(nullptr);
        s.vfs = *s.real;
        s.vfs.zName = "feastora-failing-writes";
        s.vfs.pNext = nullptr;
        s.vfs.xOpen = &SqliteWriteFault::open;
        sqlite3_vfs_register(&s.vfs, 1);
    }
    ~SqliteWriteFault()
    {
        State &s = state();
        sqlite3_vfs_unregister(&s.vfs);
        sqlite3_vfs_register(s.real, 1);
        s.on = false;
    }
    SqliteWriteFault(const SqliteWriteFault &) = delete;
    SqliteWriteFault &operator=(const SqliteWriteFault &) = delete;

    // The disk has room again, or works again.
    void lift() { state().on = false; }
    // The writes and truncations refused so far.
    int refused() const { return state().refused; }

private:
    struct State {
        QByteArray file;
        int result = SQLITE_FULL;
        int error = ENOSPC;
        bool on = false;
        int refused = 0;
        sqlite3_vfs *real = nullptr;
        sqlite3_vfs vfs{};
        const sqlite3_io_methods *realMethods = nullptr;
        sqlite3_io_methods methods{};
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static int refuse()
    {
        State &s = state();
        ++s.refused;
        errno = s.error;
        return s.result;
    }
    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
    {
        State &s = state();
        return s.on ? refuse() : s.realMethods->xWrite(file, data, amount, offset);
    }
    static int truncate(sqlite3_file *file, sqlite3_int64 size)
    {
        State &s = state();
        return s.on ? refuse() : s.realMethods->xTruncate(file, size);
    }
    // The file is the real VFS's own; only its methods are a copy with the two above in it.
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        State &s = state();
        const int rc = s.real->xOpen(s.real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB) && name && s.file == name) {
            s.realMethods = file->pMethods;
            s.methods = *file->pMethods;
            s.methods.xWrite = &SqliteWriteFault::write;
            s.methods.xTruncate = &SqliteWriteFault::truncate;
            file->pMethods = &s.methods;
        }
        return rc;
    }
};

}  // namespace testkit
