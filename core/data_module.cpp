/*
 * Keeps one named database connection, the list queries created against that name, and two scratch
 * queries, Qry and Qry1, that run one statement at a time. A global pointer set through setDM
 * gives the rest of the program this module. DataModuleCreate writes default settings when none
 * exist, then closes and reopens the connection. Transaction wraps a writing transaction that
 * rolls back unless committed, and likeEscape prepares text for like patterns.
 */
#include "core/data_module.h"

#include "core/card_rules.h"
#include "core/settings_file.h"
#include "db/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <atomic>

const QStringList kPermissionNames = {
    QStringLiteral("刷卡记录"),   QStringLiteral("会员卡办理"), QStringLiteral("会员卡续费"),
    QStringLiteral("会员卡查账"), QStringLiteral("会员卡挂失"), QStringLiteral("统计查询"),
    QStringLiteral("数据维护")};

namespace {
// Set only by setDM; the destructor clears it only while it still points at that module.
TDM *g_dm = nullptr;

// The card list statement several list queries hold at creation.
const QString kCardList = selectWithTypeName("d_kpxx") + QStringLiteral(" order by f_id");

} // namespace

TDM *DM() { return g_dm; }
void setDM(TDM *dm) { g_dm = dm; }

TDM::TDM(const QString &programDir, QObject *parent) : QObject(parent) {
    // Each module gets its own connection name, such as "hygl-1" and then "hygl-2", so a second
    // module never replaces the first one's connection.
    static std::atomic<int> serial{0};
    m_connName = QStringLiteral("hygl-%1").arg(++serial);
    // The directory gets forward slashes and a trailing slash, so "C:\app" becomes "C:/app/" and
    // file names can be appended directly.
    QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_programDir = dir;

    // The list queries are made before any connection is opened and refer to it only by its name.
    Qczy = makeList(QStringLiteral("Qczy"), QStringLiteral("select * from d_czy order by f_bh"));
    Qhykxx = makeList(QStringLiteral("Qhykxx"), kCardList);
    Qhykxx1 = makeList(QStringLiteral("Qhykxx1"), kCardList);
    Qbljl = makeList(QStringLiteral("Qbljl"), kCardList);
    Qls = makeList(QStringLiteral("Qls"),
                   QStringLiteral("select f_id,f_rq,'续费' as f_lx,f_xfje,f_bz from d_xfjl\n"
                                  "union\n"
                                  "select f_id,f_rq,'消费' as f_lx,f_xfje,f_bz from d_xsjl "));
    Qgsjl = makeList(QStringLiteral("Qgsjl"), kCardList);
    Qxf = makeList(QStringLiteral("Qxf"),
                   QStringLiteral("select a.*,(select f_mc from d_kplx where f_bh=a.f_kplb) as "
                                  "kplb from d_xfjl a order by f_id"));
    Qskjl = makeList(QStringLiteral("Qskjl"),
                     selectWithTypeName("d_xsjl") + QStringLiteral(" order by f_id"));
    Qxsjl = makeList(QStringLiteral("Qxsjl"),
                     QStringLiteral("select a.*,f_rq||' '||f_sj as f_xfsj,'本店' as f_wz,") +
                         QLatin1String(kTypeNameColumn) +
                         QStringLiteral(" from d_xsjl a order by f_id"));
    Qlx = makeList(QStringLiteral("Qlx"), QStringLiteral("select * from d_kplx order by f_id"));
    // The rule text of each type row: category "3", fee 100 and value 10 give "每交费100元,可消费10次".
    Qlx->addCalculatedField(QStringLiteral("ms"), [](const QSqlRecord &r) -> QVariant {
        return typeRuleText(categoryOf(r.value(QStringLiteral("f_lb")).toString()),
                            r.value(QStringLiteral("f_je")).toDouble(),
                            r.value(QStringLiteral("f_sz")).toLongLong());
    });
    Qjb = makeList(QStringLiteral("Qjb"), QStringLiteral("select * from d_hyjb order by f_id"));
    Qdh = makeList(QStringLiteral("Qdh"), kCardList);
    Qkpxx = makeList(QStringLiteral("Qkpxx"), kCardList);
}

TDM::~TDM() {
    closeConnection();
    QSqlDatabase::removeDatabase(m_connName);
    if (g_dm == this)
        g_dm = nullptr;
}

ListQuery *TDM::makeList(const QString &name, const QString &sql) {
    auto *q = new ListQuery(m_connName, name, sql, this);
    q->setObjectName(name);
    return q;
}

QList<ListQuery *> TDM::listQueries() const {
    return {Qczy, Qhykxx, Qhykxx1, Qbljl, Qls, Qgsjl, Qxf, Qskjl, Qxsjl, Qlx, Qjb, Qdh, Qkpxx};
}

bool TDM::DataModuleCreate() {
    // An existing settings file is never overwritten.
    if (!QFile::exists(programSettingsPath())) {
        IniFile ini(programSettingsPath());
        const QString s = QStringLiteral("sqlserver");
        ini.writeString(s, QStringLiteral("servername"), QStringLiteral("(local)"));
        ini.writeString(s, QStringLiteral("username"), QStringLiteral("sa"));
        ini.writeString(s, QStringLiteral("userpass"), QString());
        ini.writeString(s, QStringLiteral("dbname"), QStringLiteral("hygl"));
    }
    closeConnection();
    return reopen();
}

// false: returns the registered connection without opening it.
QSqlDatabase TDM::Conn() const { return QSqlDatabase::database(m_connName, false); }

bool TDM::isConnected() const { return Conn().isOpen(); }

void TDM::closeConnection() {
    // Every query and copy of the connection is released first, and the inner block drops its
    // local copy, because Qt removes a connection cleanly only when nothing still uses it.
    for (ListQuery *q : listQueries())
        q->close();
    Qry = QSqlQuery();
    Qry1 = QSqlQuery();
    if (QSqlDatabase::contains(m_connName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connName);
    }
}

bool TDM::reopen(QString *why) {
    // On failure, Qry and Qry1 stay unbound and why carries the reason from openDatabase.
    if (!db::openDatabase(m_connName, databasePath(), why))
        return false;
    Qry = QSqlQuery(Conn());
    Qry1 = QSqlQuery(Conn());
    return true;
}

void TDM::runQuery(QSqlQuery &q, const QString &sql, const QVariantMap &binds, bool open) {
    // Releases the previous result first; open=true leaves the new result for the caller to step
    // through and finish, as hasPermission does.
    q.finish();
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    bindValues(q, binds);
    execOrThrow(q);
    if (!open)
        q.finish();
}

void TDM::runQuery(ListQuery *q, const QString &sql, const QVariantMap &binds) {
    q->setStatement(sql, binds);
    q->open();
}

QString TDM::codeOfEntry(const QString &entry) {
    // Only the first dash splits: "a-b-c" gives "b-c", and text without a dash comes back whole.
    const auto p = entry.indexOf(QLatin1Char('-'));
    return p < 0 ? entry : entry.mid(p + 1);
}

QDate TDM::parseDate(const QString &text, const QDate &today) {
    if (text.isEmpty())
        return today;
    auto part = [&](int from, int len) {
        bool ok = false;
        const int v = text.mid(from, len).toInt(&ok);
        return ok ? v : 0;
    };
    // Reads the yyyy-MM-dd layout by position without checking separators; an unreadable part
    // becomes 0, so the date is invalid and today is returned.
    const QDate d(part(0, 4), part(5, 2), part(8, 2));
    return d.isValid() ? d : today;
}

bool TDM::hasPermission(const QString &czybh, const QString &permission) {
    try {
        runQuery(Qry, QStringLiteral("select * from d_czyqx where f_czybh=:czybh and f_czqx=:qx"),
                 {{QStringLiteral("czybh"), czybh}, {QStringLiteral("qx"), permission}}, true);
        const bool has = Qry.next();
        Qry.finish();
        return has;
    } catch (const DbError &) {
        // A failed statement counts as no permission.
        return false;
    }
}

Transaction::Transaction(QSqlDatabase db) : m_db(db) {
    QSqlError error;
    if (!db::beginWriting(m_db, &error))
        throw DbError(error);
    // Set only after the writing transaction has begun, so the destructor never rolls back one
    // that never started.
    m_active = true;
}

Transaction::~Transaction() {
    if (m_active)
        m_db.rollback();
}

void Transaction::commit() {
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        // Cleared before throwing, so the destructor does not roll back a second time.
        m_active = false;
        throw DbError(e);
    }
    m_active = false;
}

QString likeEscape(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Matches the escape '\' clause of the like conditions: "5%_a" becomes "5\%\_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}
