/*
 * Builds and throws the library's errors. raise wraps a number and a sentence in an object-defined
 * AppError, with the library's name as the default source. The other helpers turn particular
 * situations into such sentences. newRecordKey hands out keys for records that have no number yet.
 */
#include "ftora700/LibraryErrors.h"

#include "ftora700/clsCollection.h"

#include "dao/Errors.h"

#include <atomic>

namespace ftora {

QString newRecordKey()
{
    // There is one atomic counter for the whole program, counting down. The first key is made from
    // -1 and the second from -2, so no two threads get the same one and keys never repeat within a
    // run.
    static std::atomic<qint64> next{0};
    return recordKey(--next);
}

void raise(int n, const QString &sentence, const QString &source)
{
    // An empty source falls back to the library's name.
    throw AppError::objectDefined(n, sentence, source.isEmpty() ? QStringLiteral("ftora700") : source);
}

void raiseChangedMeanwhile(const QString &noun, const QString &source)
{
    raise(kErrChangedMeanwhile,
          QStringLiteral("This record was changed by another user after you opened it. Your changes to this %1 "
                         "were not saved.")
              .arg(noun),
          source);
}

void raiseFromEngine(const QString &action, const QString &source)
{
    const AppError e = AppError::fromCurrent();
    // Three engine numbers get their own library codes and sentences. raise throws, so no case
    // falls through to the next.
    switch (e.number()) {
    case 3022:
        raise(kErrDuplicate,
              QStringLiteral("%1 failed: the same value is stored in another record already.").arg(action), source);
    case 3200:
        raise(kErrInUse, QStringLiteral("%1 failed: other records still refer to this one.").arg(action), source);
    case 3201:
        raise(kErrDatabase, QStringLiteral("%1 failed: a record this one refers to does not exist.").arg(action),
              source);
    default:
        break;
    }
    // What the user can do about it, where the engine knows (a file of another user's in the way).
    const QString remedy = dao::remedyOf(e);
    // Any other failure keeps the engine's description. When remedyOf finds a remedy, the sentence
    // becomes "<action> failed: <description> <remedy>, then try again."
    raise(kErrDatabase,
          QStringLiteral("%1 failed: %2").arg(action, e.description())
              + (remedy.isEmpty() ? QString() : QLatin1Char(' ') + remedy + QStringLiteral(", then try again.")),
          source);
}

}  // namespace ftora
