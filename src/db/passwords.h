// Password hashes of the login table (Argon2id); no password is stored or compared in the clear.
#pragma once

#include <QString>

namespace vp {

// An Argon2id hash string of the password (interactive limits).
QString hashPassword(const QString& password);
// Whether the stored text is one of our hashes (and not a legacy clear-text password).
bool isPasswordHash(const QString& stored);
// Whether the password matches the stored hash; false for anything that is not a hash.
bool verifyPassword(const QString& stored, const QString& password);

}  // namespace vp
