/*
 * Turns a typed password into an Argon2 string through libsodium and checks a typed password
 * against a stored value. The stored value's prefix decides whether libsodium verifies it or the
 * bytes are compared directly. The UTF-8 copies of the passwords live in Secret objects, which
 * wipe them when the scope is left, also on a throw.
 */
#include "data/passwordhash.h"
#include "data/dberror.h"
#include <QByteArray>
#include <atomic>
#include <sodium.h>

namespace PasswordHash {
namespace {
void ensureInit()
{
    // Runs once per process; a failure is remembered, so later calls throw too.
    static const int rc = sodium_init();   // 0 first time, 1 when already done, -1 on failure
    if (rc < 0)
        throw DbError(QStringLiteral("口令加密库不能初始化"));
}

// Holds a secret's bytes and wipes them when it goes.
struct Secret {
    QByteArray bytes;
    explicit Secret(const QString &text) : bytes(text.toUtf8()) {}
    ~Secret()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    }
};

std::atomic<bool> leastCost{false};

QString rtrimmed(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}
}

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

QString hash(const QString &typed)
{
    ensureInit();
    Secret pw(typed);
    char out[crypto_pwhash_STRBYTES];
    // Read once, so both limits come from the same setting.
    const bool least = leastCost.load();
    if (crypto_pwhash_str(out, pw.bytes.constData(), static_cast<unsigned long long>(pw.bytes.size()),
                          least ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          least ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("口令不能加密（内存不足）"));
    return QString::fromLatin1(out);
}

bool verify(const QString &typed, const QString &stored, bool *isPlain)
{
    const bool hashed = isHashed(stored);
    // Set before the check, so it can be true although the password does not match.
    if (isPlain)
        *isPlain = !hashed;
    if (!hashed) {
        Secret a(typed);
        Secret b(rtrimmed(stored));
        // sodium_memcmp takes one length for both sides, so differing sizes must be ruled out
        // first.
        return a.bytes.size() == b.bytes.size()
            && sodium_memcmp(a.bytes.constData(), b.bytes.constData(), static_cast<size_t>(a.bytes.size())) == 0;
    }
    ensureInit();
    Secret pw(typed);
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_verify(s.constData(), pw.bytes.constData(),
                                    static_cast<unsigned long long>(pw.bytes.size()))
        == 0;
}

void useLeastCostForTests() { leastCost.store(true); }
}
