#pragma once
// Passwords as the database keeps them: a salted slow hash, never the text
// typed. The stored text is "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt
// and hash in base64), PBKDF2-HMAC-SHA256 with a random salt per row, so the
// cost can be raised later and older rows still verify.

#include <QSqlDatabase>
#include <QString>

namespace db {

// An operator's password is typed once a login: about 160 ms here. A card
// password is typed at the till for every stored-value purchase: about 25 ms.
inline constexpr int kOperatorIterations = 100000;
inline constexpr int kCardIterations = 15000;

// The stored text of a password.
QString hashPassword(const QString &password, int iterations);
// The stored text of a card password: empty stays empty ("no password").
QString cardPasswordText(const QString &password);
// Whether the stored text is in the hash format.
bool isPasswordHash(const QString &stored);
// Whether the typed password is the stored one. A stored text that is not in
// the hash format (written by another tool) is compared as plain text.
bool passwordMatches(const QString &typed, const QString &stored);
// The starting administrator's password "admin", hashed once per process.
QString startingAdministratorPassword();

// Hashes every operator password and every non-empty card password not in
// the hash format: no plain password survives an opening. The hashing runs
// without a lock and the rows are written in short transactions of a
// hundred. Throws DbError.
void hashPlainPasswords(QSqlDatabase &db);

} // namespace db
