#pragma once
#include <QString>

// The stored form of operator passwords (userk.pd): a salted, deliberately slow one-way
// hash (Argon2id, libsodium's string form "$argon2id$v=19$m=...,t=...,p=...$salt$hash").
// A stored value not in that form is an older plain password.
// Nothing here keeps, logs or shows a password; the caller drops the typed text after use.
namespace PasswordHash {
// The stored form of `typed`, with a fresh salt. Throws DbError when it cannot be computed.
QString hash(const QString &typed);
// True when `typed` matches `stored`. `isPlain` (optional) is set to true when `stored` is an
// older plain value (compared directly, trailing blanks of the stored value ignored); such a
// value should be replaced by hash(typed) after a successful check.
bool verify(const QString &typed, const QString &stored, bool *isPlain = nullptr);
// True when `stored` is in the hashed form.
bool isHashed(const QString &stored);
// For tests only, never called by the program: hashes made after this call in this process
// take Argon2id's least cost, so that the many databases and operators a test run makes do
// not each pay the full one. A stored hash names its own cost, so verify() is unchanged.
void useLeastCostForTests();
}
