#pragma once

#include <QString>

// Password hashing with libsodium's Argon2id. Only the hash string (salt and cost included)
// is ever stored; password texts are wiped from the buffers used here.
namespace ftora {

QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);
// Runs a verification against a throw-away hash so that refusing an unknown user costs as
// much time as refusing a wrong password.
void spendVerificationTime(const QString &password);
// For test programs only: hashes made afterwards use the smallest cost libsodium allows, so
// suites that make many users stay fast. Verification reads the cost from each hash.
void usePasswordCostForTests(bool cheap = true);

}  // namespace ftora
