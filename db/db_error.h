#pragma once
// The exception every failed statement raises, carrying the driver's error.

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

class DbError : public std::runtime_error {
public:
    explicit DbError(const QSqlError &e)
        : std::runtime_error(e.text().toStdString()), error(e) {}
    explicit DbError(const QString &text)
        : std::runtime_error(text.toStdString()),
          error(QString(), text, QSqlError::StatementError) {}
    QString text() const { return QString::fromStdString(what()); }
    QSqlError error;
};

// Runs a prepared query and throws DbError when the database refuses it.
inline void execOrThrow(QSqlQuery &q) {
    if (!q.exec())
        throw DbError(q.lastError());
}

// Prepares and runs a statement without bound values; throws on failure.
inline void execOrThrow(QSqlQuery &q, const QString &sql) {
    if (!q.exec(sql))
        throw DbError(q.lastError());
}
