#pragma once
// The data module: the one database connection, the shared queries and the
// small operations every screen uses. Created once at start-up.

#include "core/list_query.h"
#include "db/db_error.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Who is logged in, set once by the login and kept for the run.
struct Session {
    QString czybh; // operator number (d_czy.f_bh)
    QString czymc; // operator name (d_czy.f_mc)
    QString dwmc;  // the using unit's name (d_dwxx.f_dwmc of f_id 1)
};

// The name of a row's card type (alias a, type code f_kplb), as column kplb.
inline constexpr char kTypeNameColumn[] = "(select f_mc from d_kplx where f_bh=a.f_kplb) as kplb";

// Every column of table (alias a) and the name of its card type.
inline QString selectWithTypeName(const char *table) {
    return QStringLiteral("select a.*,%1 from %2 a")
        .arg(QLatin1String(kTypeNameColumn), QLatin1String(table));
}

// The seven permission names, in the order they are edited.
extern const QStringList kPermissionNames;
// The administrator's operator number.
inline const QString kAdministrator = QStringLiteral("0000");

class TDM : public QObject {
    Q_OBJECT
public:
    // programDir is the directory of hygl.mdb and the settings files, with
    // or without a trailing separator; empty means the program's directory.
    explicit TDM(const QString &programDir = QString(), QObject *parent = nullptr);
    ~TDM() override;

    // Creates hygl.syy when missing and opens hygl.mdb. False when the
    // database cannot be opened (missing, not SQLite, not of this system).
    bool DataModuleCreate();

    // The program directory with its trailing separator.
    const QString &programDir() const { return m_programDir; }
    QString databasePath() const { return m_programDir + QStringLiteral("hygl.mdb"); }
    QString programSettingsPath() const { return m_programDir + QStringLiteral("hygl.syy"); }
    QString backupSettingsPath() const { return m_programDir + QStringLiteral("xtcs.syy"); }

    QSqlDatabase Conn() const;
    QString connectionName() const { return m_connName; }
    bool isConnected() const;
    // Closes every query of the connection and the connection itself, for
    // work on the database file; reopen() opens it again (false, with the
    // reason in *why when given, when the file cannot be opened).
    void closeConnection();
    bool reopen(QString *why = nullptr);

    // Puts the statement into q with the bound values and either opens it
    // (rows then read with q.next()) or executes it. Throws DbError.
    void runQuery(QSqlQuery &q, const QString &sql, const QVariantMap &binds, bool open);
    // Puts the statement into a list query and opens it. Throws DbError.
    void runQuery(ListQuery *q, const QString &sql, const QVariantMap &binds = {});

    // The text after the first "-", or the whole entry without one.
    static QString codeOfEntry(const QString &entry);
    // "yyyy-mm-dd" text (read by position) to a date; today when unreadable.
    static QDate parseDate(const QString &text, const QDate &today);
    // Whether the operator holds the permission; false on any database error.
    bool hasPermission(const QString &czybh, const QString &permission);

    Session session;

    QSqlQuery Qry;
    QSqlQuery Qry1;

    ListQuery *Qczy = nullptr;
    ListQuery *Qhykxx = nullptr;
    ListQuery *Qhykxx1 = nullptr;
    ListQuery *Qbljl = nullptr;
    ListQuery *Qls = nullptr;
    ListQuery *Qgsjl = nullptr;
    ListQuery *Qxf = nullptr;
    ListQuery *Qskjl = nullptr;
    ListQuery *Qxsjl = nullptr;
    ListQuery *Qlx = nullptr;
    ListQuery *Qjb = nullptr;
    ListQuery *Qdh = nullptr;
    ListQuery *Qkpxx = nullptr;

    QList<ListQuery *> listQueries() const;

private:
    ListQuery *makeList(const QString &name, const QString &sql);

    QString m_programDir;
    QString m_connName;
};

// The data module of the run.
TDM *DM();
// Makes dm the data module of the run (start-up and tests).
void setDM(TDM *dm);

// A transaction on the connection that rolls back unless committed. It
// starts as a writer, so a second till waits for it instead of failing.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db); // throws DbError
    ~Transaction();
    void commit(); // throws DbError
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

// Escapes user text for a like pattern with "escape '\'", so % and _ match
// themselves.
QString likeEscape(const QString &text);
