#include "db/passwords.h"

#include "db/db_error.h"
#include "db/engine.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

namespace db {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

// Compares in a time that does not depend on where the texts differ.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

const QString kNotHashed = QStringLiteral(" not like 'pbkdf2-sha256$%'");

} // namespace

QString hashPassword(const QString &password, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

QString cardPasswordText(const QString &password) {
    return password.isEmpty() ? password : hashPassword(password, kCardIterations);
}

bool isPasswordHash(const QString &stored) {
    return stored.startsWith(kScheme + QLatin1Char('$'));
}

bool passwordMatches(const QString &typed, const QString &stored) {
    if (!isPasswordHash(stored))
        return typed == stored;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 4 ? parts.at(1).toInt(&ok) : 0;
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts.at(3).toLatin1());
    return !hash.isEmpty() && sameBytes(derive(typed, salt, iterations), hash);
}

QString startingAdministratorPassword() {
    static const QString stored = hashPassword(QStringLiteral("admin"), kOperatorIterations);
    return stored;
}

void hashPlainPasswords(QSqlDatabase &db) {
    // An operator without any password (null, written by another tool) can
    // never log in, and stays so.
    const QString operators =
        QStringLiteral("select rowid,f_mm from d_czy where f_mm is not null and f_mm") + kNotHashed;
    const QString cards =
        QStringLiteral("select f_id,f_knmm from d_kpxx where f_knmm<>'' and f_knmm") + kNotHashed;
    // Hashing is slow by design (a card's about 25 ms): it happens outside
    // any lock, and each batch is written in a short transaction of its own,
    // so other tills go on booking meanwhile and work done survives an
    // interruption. A row changed meanwhile keeps its new text; it is hashed
    // at the next opening if it is still plain.
    auto hashAll = [&](const QString &select, const QString &update, int iterations) {
        std::vector<std::pair<QVariant, QString>> plain;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            execOrThrow(q, select);
            while (q.next())
                plain.emplace_back(q.value(0), q.value(1).toString());
        }
        constexpr size_t kBatch = 100;
        for (size_t from = 0; from < plain.size(); from += kBatch) {
            const size_t to = std::min(plain.size(), from + kBatch);
            std::vector<QString> hashed;
            for (size_t i = from; i < to; ++i)
                hashed.push_back(hashPassword(plain[i].second, iterations));
            QSqlError error;
            if (!beginWriting(db, &error))
                throw DbError(error);
            QSqlQuery u(db);
            try {
                if (!u.prepare(update))
                    throw DbError(u.lastError());
                for (size_t i = from; i < to; ++i) {
                    u.bindValue(QStringLiteral(":stored"), hashed[i - from]);
                    u.bindValue(QStringLiteral(":key"), plain[i].first);
                    u.bindValue(QStringLiteral(":plain"), plain[i].second);
                    execOrThrow(u);
                }
                execOrThrow(u, QStringLiteral("commit"));
            } catch (const DbError &) {
                u.exec(QStringLiteral("rollback"));
                throw;
            }
        }
    };
    hashAll(operators,
            QStringLiteral("update d_czy set f_mm=:stored where rowid=:key and f_mm=:plain"),
            kOperatorIterations);
    hashAll(cards,
            QStringLiteral("update d_kpxx set f_knmm=:stored where f_id=:key and f_knmm=:plain"),
            kCardIterations);
}

} // namespace db
