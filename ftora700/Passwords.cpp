/*
 * Wraps libsodium's password hashing. Every entry point first calls initSodium, which starts the
 * library once for all threads. Each password is copied into a SecretBytes buffer that is zeroed
 * when the call ends. hashPassword takes its cost from the test switch. spendVerificationTime
 * verifies against a hash made on its first use.
 */
#include "ftora700/Passwords.h"

#include "ftora700/LibraryErrors.h"

#include <sodium.h>

#include <QByteArray>

#include <atomic>
#include <mutex>

namespace ftora {
namespace {

void initSodium()
{
    // call_once runs sodium_init once even when threads call at the same time; a failed start is
    // remembered and raised again on every later call.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        raise(kErrDatabase, QStringLiteral("The password functions could not be started."));
}

// UTF-8 bytes that are wiped when they go out of scope.
struct SecretBytes {
    explicit SecretBytes(const QString &text) : bytes(text.toUtf8()) {}
    // Zeroes the UTF-8 copy made here; the caller's QString is not touched.
    ~SecretBytes() { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }
    QByteArray bytes;
};

// Atomic so the switch can be flipped while another thread hashes; each hash reads it once.
std::atomic<bool> g_testCost{false};

}  // namespace

void usePasswordCostForTests(bool cheap)
{
    g_testCost = cheap;
}

QString hashPassword(const QString &password)
{
    initSodium();
    SecretBytes pw(password);
    char out[crypto_pwhash_STRBYTES];
    const bool cheap = g_testCost;
    if (crypto_pwhash_str(out, pw.bytes.constData(), static_cast<unsigned long long>(pw.bytes.size()),
                          cheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          cheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        raise(kErrDatabase, QStringLiteral("The password could not be protected: not enough memory."));
    // libsodium writes a NUL-terminated ASCII string, which Latin-1 keeps unchanged.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    initSodium();
    // An empty hash is refused without calling libsodium.
    if (hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    SecretBytes pw(password);
    // True only when libsodium reports a match; a malformed hash also gives false.
    return crypto_pwhash_str_verify(h.constData(), pw.bytes.constData(),
                                    static_cast<unsigned long long>(pw.bytes.size()))
        == 0;
}

void spendVerificationTime(const QString &password)
{
    // The throw-away hash is made on the first call, at the cost in force then, and kept for the
    // rest of the program.
    static const QString dummy = hashPassword(QStringLiteral("no user has this password"));
    verifyPassword(dummy, password);
}

}  // namespace ftora
