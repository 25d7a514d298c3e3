#pragma once

#include "platform/runtime/AppError.h"

#include <QString>

#include <type_traits>

// The library's own errors: object-defined numbers (0x80040000 + n) with a sentence for the
// user. The sentences never carry a password or any other secret.
namespace ftora {

enum ErrorCode : int {
    kErrNotInitialized = 1001,  // no database open yet
    kErrDatabaseOpen = 1002,  // the database file cannot be opened or made
    kErrWrongVersion = 1003,  // the database has another schema version
    kErrDatabase = 1004,  // a read or write of the database failed
    kErrNotFound = 1101,  // Load of a key that does not exist
    kErrDuplicate = 1102,  // a unique value is taken already
    kErrInUse = 1103,  // other records still refer to this one
    kErrDeletedMeanwhile = 1104,  // a save found its row deleted by another user
    kErrNotChangeable = 1105,  // the data may not be changed (system code types users may not change)
    kErrChangedMeanwhile = 1106,  // a save would overwrite what another user stored after the record was read
    kErrNoPermission = 1201,  // the signed-in user may not do this
    kErrLoginRefused = 1301,  // unknown user or wrong password (one sentence for both)
    kErrPasswordMismatch = 1302,  // password and verification differ
    kErrOldPassword = 1303,  // the old password given to ChangePassword is wrong
    kErrUserName = 1304,  // user name empty, too long or taken
    kErrUserLockOut = 1305,  // removing or demoting would lock everybody out
    kErrSignInNeedsAdmin = 1306,  // sign-in switched on without an administrator with a password
    kErrPassword = 1307,  // a password that cannot be taken (too long)
    kErrItemNotFound = 1501,  // a collection has no item at that position or key
    kErrKeyExists = 1502,  // a collection holds that key already
    kErrInvalidArgument = 1503,  // an argument the member cannot take
    kErrAddress = 1601,  // an address text the address object cannot take
    kErrName = 1701,  // a name text the name object cannot take
    kErrSignInRequired = 10000,  // somebody has to sign in first
};

[[noreturn]] void raise(int n, const QString &sentence, const QString &source = {});
// kErrChangedMeanwhile for a record of that kind ("event", "account", ...).
[[noreturn]] void raiseChangedMeanwhile(const QString &noun, const QString &source = {});

// Runs f; an engine failure (any AppError that is not already one of ours, or a plain
// C++ exception) becomes a library error with the given sentence plus the engine's reason.
// Duplicate values and related-record refusals get their own numbers.
[[noreturn]] void raiseFromEngine(const QString &action, const QString &source = {});

// action: the sentence, or a function that makes it (only on a failure, for calls made by
// the thousand).
template <class A, class F>
auto guardEngine(const A &action, F &&f) -> decltype(f())
{
    const auto sentence = [&]() -> QString {
        if constexpr (std::is_invocable_v<const A &>)
            return action();
        else
            return action;
    };
    try {
        return f();
    } catch (const AppError &e) {
        if (e.isLibraryError() || e.number() == AppError::kBrokenRules)
            throw;
        raiseFromEngine(sentence());
    } catch (...) {
        raiseFromEngine(sentence());
    }
}

}  // namespace ftora
