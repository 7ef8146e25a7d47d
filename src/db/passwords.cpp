/*
 * Hashes and checks passwords with libsodium, calling ensureSodium before the library does either.
 * The stored string carries its own salt and cost settings, so verifyPassword needs only that
 * string and the typed password.
 */
#include "db/passwords.h"

#include <sodium.h>

#include "db/errors.h"

namespace vp {

namespace {
void ensureSodium() {
  // Runs once per process, even with several threads; sodium_init gives 1 when the library was
  // already started, which also counts as success.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw Error(QStringLiteral("A titkosító könyvtár nem indítható."), QStringLiteral("sodium_init failed"));
}
}  // namespace

QString hashPassword(const QString& password) {
  ensureSodium();
  const QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw Error(QStringLiteral("A jelszó titkosítása nem sikerült (kevés a memória)."),
                QStringLiteral("crypto_pwhash_str failed"));
  }
  return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(u"$argon2id$"); }

bool verifyPassword(const QString& stored, const QString& password) {
  if (!isPasswordHash(stored)) return false;
  ensureSodium();
  const QByteArray h = stored.toLatin1();
  const QByteArray pw = password.toUtf8();
  return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

}  // namespace vp
