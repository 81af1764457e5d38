#include "db/schema.h"

#include "db/db_error.h"

#include <QSqlQuery>
#include <QStringList>

namespace db {

namespace {

// The tables are STRICT so that a value a column cannot hold is refused
// instead of being stored as something else. Nothing here enforces business
// rules: the screens test duplicates and statuses themselves. The few
// defaults only fill values that every writer sets anyway.
const char *const kStatements[] = {
    // Operators and their permissions.
    R"(create table d_czy (
        f_bh text,
        f_mc text,
        f_mm text
    ) strict)",
    R"(create table d_czyqx (
        f_czybh text,
        f_czqx text
    ) strict)",

    // The using unit; the program reads the row with f_id 1.
    R"(create table d_dwxx (
        f_id integer,
        f_dwmc text
    ) strict)",

    // Card types. f_sz is a 16-bit whole number: 1.5, '1.5' and 40000 are
    // refused (STRICT refuses the fractions, the check the range).
    R"(create table d_kplx (
        f_id integer primary key autoincrement,
        f_bh text,
        f_mc text,
        f_lb text,
        f_sz integer check (f_sz between -32768 and 32767),
        f_je real
    ) strict)",

    // Member levels (discount bands of points cards).
    R"(create table d_hyjb (
        f_id integer primary key autoincrement,
        f_mc text,
        f_yh real,
        f_xx integer,
        f_sx integer
    ) strict)",

    // Member cards.
    R"(create table d_kpxx (
        f_id integer primary key autoincrement,
        f_kmh text,
        f_knmm text,
        f_khmc text,
        f_khxb text,
        f_dwmc text,
        f_dh text,
        f_kplb text,
        f_blrq text,
        f_csje real default 0,
        f_syje real default 0,
        f_sycs integer default 0,
        f_gqrq text,
        f_knjf real default 0,
        f_flag text,
        f_bz text,
        f_sj text,
        f_gssj text default '-',
        f_czy text
    ) strict)",

    // Consumption records.
    R"(create table d_xsjl (
        f_id integer primary key autoincrement,
        f_kmh text,
        f_kplb text,
        f_khmc text,
        f_je real,
        f_xfje real,
        f_rq text,
        f_sj text,
        f_bz text,
        f_czy text,
        f_czwz integer default 0
    ) strict)",

    // Renewal and top-up records; f_kplb holds the card's type code.
    R"(create table d_xfjl (
        f_id integer primary key autoincrement,
        f_rq text,
        f_kmh text,
        f_khmc text,
        f_xfje real,
        f_bz text,
        f_czsj text,
        f_czy text,
        f_kplb text
    ) strict)",

    // Points exchange records; f_kplb holds the type NAME here.
    R"(create table d_jfjl (
        f_id integer primary key autoincrement,
        f_rq text,
        f_kmh text,
        f_kplb text,
        f_khmc text,
        f_xfje real,
        f_lw text,
        f_bz text,
        f_czsj text,
        f_czy text
    ) strict)",

};

// Where the screens search: card numbers, statuses, expiry, issue and loss
// dates (lost cards by their loss time), record dates, permissions and type
// codes. A record-date index also carries the key and the amount, so that a
// range of dates is counted, summed and listed in key order from the index
// alone; the type-code index carries status and balance, so that the money
// held on stored-value cards is summed from the index alone.
const char *const kIndexes[] = {
    "create index if not exists ix_kpxx_kmh on d_kpxx (f_kmh)",
    "create index if not exists ix_kpxx_gqrq on d_kpxx (f_gqrq)",
    "create index if not exists ix_kpxx_flag on d_kpxx (f_flag)",
    "create index if not exists ix_kpxx_blrq on d_kpxx (f_blrq)",
    "create index if not exists ix_kpxx_gssj on d_kpxx (f_gssj)",
    "create index if not exists ix_kpxx_flag_gssj on d_kpxx (f_flag, f_gssj)",
    "create index if not exists ix_kpxx_kplb_flag on d_kpxx (f_kplb, f_flag, f_syje)",
    "create index if not exists ix_xsjl_rq on d_xsjl (f_rq, f_id, f_xfje)",
    "create index if not exists ix_xsjl_kmh on d_xsjl (f_kmh)",
    "create index if not exists ix_xfjl_rq on d_xfjl (f_rq, f_id, f_xfje)",
    "create index if not exists ix_xfjl_kmh on d_xfjl (f_kmh)",
    "create index if not exists ix_jfjl_rq on d_jfjl (f_rq, f_id, f_xfje)",
    "create index if not exists ix_jfjl_kmh on d_jfjl (f_kmh)",
    "create index if not exists ix_czyqx_czybh on d_czyqx (f_czybh)",
    "create index if not exists ix_kplx_bh on d_kplx (f_bh)",
};

// The search of cards by a fragment of number, name or telephone, kept by
// triggers in the statement that changes the card: a trigram index of the
// three texts for fragments of three characters or more, and the texts'
// two-character pieces (lower-cased as like compares them) for fragments of
// two: every piece of a name, and the pieces of a number or telephone that
// hold something other than a digit (a fragment of two digits matches most
// telephones and is searched by reading the cards).
QStringList searchStatements() {
    // The new row's entries: its three texts in the trigram index, and its
    // two-character pieces.
    const QString addNew = QStringLiteral(
        "insert into d_kpxx_ss(rowid,f_kmh,f_khmc,f_dh) values(new.f_id,new.f_kmh,new.f_khmc,"
        "new.f_dh);"
        "insert into d_kpxx_dz(f_dz,f_id) with recursive t(v,every) as "
        "(values(new.f_khmc,1),(new.f_kmh,0),(new.f_dh,0)), "
        "k(v,every,i) as (select v,every,1 from t where length(v)>=2 union all "
        "select v,every,i+1 from k where i<length(v)-1) "
        "select distinct lower(substr(v,i,2)),new.f_id from k "
        "where every or substr(v,i,2) glob '*[^0-9]*';");
    const QString removeOld =
        QStringLiteral("insert into d_kpxx_ss(d_kpxx_ss,rowid,f_kmh,f_khmc,f_dh) "
                       "values('delete',old.f_id,old.f_kmh,old.f_khmc,old.f_dh);"
                       "delete from d_kpxx_dz where f_id=old.f_id;");
    return {QStringLiteral("create virtual table if not exists d_kpxx_ss using fts5(f_kmh, "
                           "f_khmc, f_dh, content='d_kpxx', content_rowid='f_id', "
                           "tokenize='trigram')"),
            QStringLiteral("create table if not exists d_kpxx_dz (f_dz text, f_id integer) strict"),
            QStringLiteral("create index if not exists ix_kpxx_dz on d_kpxx_dz (f_dz, f_id)"),
            QStringLiteral("create trigger if not exists tr_kpxx_ss_ai after insert on d_kpxx "
                           "begin ") +
                addNew + QStringLiteral(" end"),
            QStringLiteral("create trigger if not exists tr_kpxx_ss_ad after delete on d_kpxx "
                           "begin ") +
                removeOld + QStringLiteral(" end"),
            QStringLiteral("create trigger if not exists tr_kpxx_ss_au after update of "
                           "f_id,f_kmh,f_khmc,f_dh on d_kpxx begin ") +
                removeOld + addNew + QStringLiteral(" end")};
}

// Fills the search of the cards already there (a database of an older
// version). Runs inside the upgrade's write transaction.
const char *const kSearchFill[] = {
    "insert into d_kpxx_ss(d_kpxx_ss) values('rebuild')",
    "delete from d_kpxx_dz",
    "insert into d_kpxx_dz(f_dz,f_id) with recursive t(id,v,every) as "
    "(select f_id,f_khmc,1 from d_kpxx union all select f_id,f_kmh,0 from d_kpxx "
    "union all select f_id,f_dh,0 from d_kpxx), "
    "k(id,v,every,i) as (select id,v,every,1 from t where length(v)>=2 union all "
    "select id,v,every,i+1 from k where i<length(v)-1) "
    "select distinct lower(substr(v,i,2)),id from k where every or substr(v,i,2) glob '*[^0-9]*'",
};

// Version 1 indexed the record dates alone.
const char *const kVersion1Indexes[] = {"drop index if exists ix_xsjl_rq",
                                        "drop index if exists ix_xfjl_rq",
                                        "drop index if exists ix_jfjl_rq"};

void createIndexes(QSqlQuery &q) {
    for (const char *sql : kIndexes)
        execOrThrow(q, QString::fromUtf8(sql));
    for (const QString &sql : searchStatements())
        execOrThrow(q, sql);
    // Pragmas take no bound values; the number is our own constant.
    execOrThrow(q, QStringLiteral("pragma user_version = %1").arg(kSchemaVersion));
}

} // namespace

void createSchema(QSqlDatabase &db) {
    if (!db.transaction())
        throw DbError(db.lastError());
    try {
        QSqlQuery q(db);
        for (const char *sql : kStatements)
            execOrThrow(q, QString::fromUtf8(sql));
        execOrThrow(q, QStringLiteral("pragma application_id = %1").arg(kApplicationId));
        createIndexes(q);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        throw DbError(e);
    }
}

void upgradeSchema(QSqlDatabase &db, int version) {
    QSqlQuery q(db);
    if (version < 2)
        for (const char *sql : kVersion1Indexes)
            execOrThrow(q, QString::fromUtf8(sql));
    createIndexes(q);
    if (version < 4)
        for (const char *sql : kSearchFill)
            execOrThrow(q, QString::fromUtf8(sql));
}

} // namespace db
