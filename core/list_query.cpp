#include "core/list_query.h"

#include "db/db_error.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Calls fn(i, c) for each character of sql outside quotes, with the depth of
// parentheses it stands at.
template <typename Fn> void forEachTopLevel(const QString &sql, Fn fn) {
    int depth = 0;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else
            fn(i, c, depth);
    }
}

// Where the statement's final top-level "order by" starts, or -1.
int orderByAt(const QString &sql) {
    int cut = -1;
    forEachTopLevel(sql, [&](int i, QChar c, int depth) {
        if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
            (i == 0 || !sql.at(i - 1).isLetterOrNumber()) &&
            sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            int j = i + 5;
            while (j < sql.size() && sql.at(j).isSpace())
                ++j;
            if (j > i + 5 && sql.mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0)
                cut = i;
        }
    });
    return cut;
}

// The statement without its final top-level "order by": counts and sums do
// not need the order, and SQLite cannot flatten an ordered subquery into an
// aggregate (a million-row count would then read every row).
QString withoutOrder(const QString &sql) {
    const int cut = orderByAt(sql);
    return cut < 0 ? sql : sql.left(cut);
}

// The statement in the opposite order, or empty when that cannot be had
// exactly: its order must be plain columns (each asc or desc) ending on
// f_id, so that no two rows tie and reading from the end mirrors reading
// from the start.
QString inReverse(const QString &sql) {
    const int cut = orderByAt(sql);
    if (cut < 0)
        return {};
    const QString clause = sql.mid(cut + 5).trimmed().mid(2);
    QStringList terms;
    int start = 0;
    forEachTopLevel(clause, [&](int i, QChar c, int depth) {
        if (depth == 0 && c == QLatin1Char(',')) {
            terms << clause.mid(start, i - start);
            start = i + 1;
        }
    });
    terms << clause.mid(start);
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*([A-Za-z_][\w.]*)(\s+(asc|desc))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression key(QStringLiteral(R"(^([A-Za-z_]\w*\.)?f_id$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList opposite;
    QString last;
    for (const QString &term : std::as_const(terms)) {
        const QRegularExpressionMatch m = plain.match(term);
        if (!m.hasMatch())
            return {};
        last = m.captured(1);
        const bool descending =
            m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        opposite << (descending ? last : last + QStringLiteral(" desc"));
    }
    if (!key.match(last).hasMatch())
        return {};
    return sql.left(cut) + QStringLiteral("order by ") + opposite.join(QLatin1Char(','));
}

} // namespace

ListQuery::ListQuery(const QString &connectionName, const QString &name, const QString &statement,
                     QObject *parent)
    : QAbstractTableModel(parent), m_connection(connectionName), m_name(name), m_sql(statement) {}

void ListQuery::setStatement(const QString &sql, const QVariantMap &binds) {
    close();
    m_sql = sql;
    m_binds = binds;
}

void bindValues(QSqlQuery &q, const QVariantMap &binds) {
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        const QString key =
            it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(key, it.value());
    }
}

void ListQuery::open() {
    beginResetModel();
    m_pages.clear();
    m_pageOrder.clear();
    m_keyBlocks.clear();
    m_keyBlockOrder.clear();
    m_keysUnique = true;
    m_open = false;
    m_count = 0;
    m_current = -1;
    m_fields.clear();
    m_paging = Paging::ByPosition;
    m_keys = {};
    m_readFailed = false;
    m_hinted.clear();
    m_hintedValues.clear();
    try {
        // The statement itself with no rows gives the column names; the
        // same statement again (a refresh, a query with other values) has
        // the same columns.
        if (m_sql != m_probedSql) {
            m_probedSql.clear();
            m_probedFields.clear();
            QSqlQuery q(QSqlDatabase::database(m_connection, false));
            q.setForwardOnly(true);
            if (!q.prepare(QStringLiteral("select * from (") + m_sql + QStringLiteral(") limit 0")))
                throw DbError(q.lastError());
            bindValues(q, m_binds);
            execOrThrow(q);
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                m_probedFields << rec.fieldName(i);
            m_probedSql = m_sql;
        }
        m_fields = m_probedFields;
        // One pass over the rows gives the count and the footer figures; a
        // footer expression the statement cannot take is left to
        // aggregates(), which reports it to its caller.
        QVariantList values;
        try {
            values = runAggregates(QStringList{QStringLiteral("count(*)")} + m_hint);
        } catch (const DbError &) {
            if (m_hint.isEmpty())
                throw;
            values = runAggregates({QStringLiteral("count(*)")});
        }
        m_count = values.value(0).toInt();
        if (values.size() > 1) {
            m_hinted = m_hint;
            m_hintedValues = values.mid(1);
        }
        if (m_fields.count(QStringLiteral("f_id")) == 1) {
            if (m_count <= kSnapshotRows && readKeys()) {
                m_paging = Paging::ByKeys;
                m_count = static_cast<int>(m_keys.size());
            } else {
                m_keys = {};
                m_ceiling = highestKey();
                m_reverseSql = inReverse(m_sql);
                m_paging = Paging::BelowCeiling;
            }
        }
        for (const auto &c : m_calculated)
            m_fields << c.first;
    } catch (...) {
        m_fields.clear();
        m_keys = {};
        m_count = 0;
        endResetModel();
        emit currentRowChanged(-1);
        throw;
    }
    m_open = true;
    m_current = m_count > 0 ? 0 : -1;
    endResetModel();
    emit currentRowChanged(m_current);
}

bool ListQuery::readKeys() {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select f_id from (") + m_sql + QLatin1Char(')')))
        throw DbError(q.lastError());
    bindValues(q, m_binds);
    execOrThrow(q);
    bool ascending = true;
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        if (!m_keys.isEmpty() && key <= m_keys.constLast())
            ascending = false;
        m_keys.append(key);
    }
    if (ascending)
        return true;
    QSet<qint64> seen;
    seen.reserve(m_keys.size());
    for (const qint64 key : std::as_const(m_keys)) {
        if (seen.contains(key))
            return false;
        seen.insert(key);
    }
    return true;
}

qint64 ListQuery::highestKey() const {
    // Every f_id is an AUTOINCREMENT key, so no row has a larger one than the
    // largest number the tables have handed out. Reading that number costs
    // nothing, where max(f_id) over a long list would read every row again.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    execOrThrow(q, QStringLiteral("select max(seq) from sqlite_sequence"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void ListQuery::refresh() {
    const int keep = m_current;
    open();
    if (keep >= 0 && m_count > 0)
        setCurrentRow(qMin(keep, m_count - 1));
}

void ListQuery::close() {
    if (!m_open && m_fields.isEmpty())
        return;
    beginResetModel();
    m_open = false;
    m_count = 0;
    m_current = -1;
    m_fields.clear();
    m_pages.clear();
    m_pageOrder.clear();
    m_keyBlocks.clear();
    m_keyBlockOrder.clear();
    m_paging = Paging::ByPosition;
    m_keys = {};
    endResetModel();
    emit currentRowChanged(-1);
}

void ListQuery::addCalculatedField(const QString &field, Calculator calc) {
    m_calculated.append({field, std::move(calc)});
}

int ListQuery::fieldIndex(const QString &field) const {
    return static_cast<int>(m_fields.indexOf(field));
}

QSqlRecord ListQuery::withCalculated(const QSqlRecord &r) const {
    QSqlRecord out = r;
    for (const auto &c : m_calculated) {
        QSqlField f(c.first, QMetaType(QMetaType::QString));
        f.setValue(c.second(r));
        out.append(f);
    }
    return out;
}

const QVector<QSqlRecord> &ListQuery::page(int pageNo) const {
    auto it = m_pages.find(pageNo);
    if (it != m_pages.end())
        return *it;
    QVector<QSqlRecord> rows;
    QString error;
    if (!readPage(pageNo, &rows, &error)) {
        // Not kept: an empty page would pass for rows that do not exist.
        if (!m_readFailed) {
            m_readFailed = true;
            emit const_cast<ListQuery *>(this)->pageReadFailed(error);
        }
        static const QVector<QSqlRecord> none;
        return none;
    }
    m_readFailed = false;
    if (m_pages.size() >= kMaxPages) {
        m_pages.remove(m_pageOrder.takeFirst());
    }
    m_pageOrder.append(pageNo);
    return *m_pages.insert(pageNo, rows);
}

bool ListQuery::readPage(int pageNo, QVector<QSqlRecord> *rows, QString *error) const {
    const int first = pageNo * kPageSize;
    const int n = qMin(kPageSize, m_count - first);
    if (m_paging == Paging::ByKeys)
        return readRowsByKeys(m_keys.mid(first, n), rows, error);
    if (m_paging == Paging::BelowCeiling && m_keysUnique) {
        const QVector<qint64> *keys = keyBlock(first / kKeyBlock, error);
        if (!keys)
            return false;
        if (readRowsByKeys(keys->mid(first % kKeyBlock, n), rows, error))
            return true;
        if (m_keysUnique)
            return false;
        // Two rows share a key (a union of tables): read rows by position.
        rows->clear();
    }
    const bool ceiling = m_paging == Paging::BelowCeiling;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(ceiling ? QStringLiteral("select * from (") + m_sql +
                                 QStringLiteral(") where +f_id<=:lq_ceiling limit :lq_limit "
                                                "offset :lq_offset")
                           : m_sql + QStringLiteral(" limit :lq_limit offset :lq_offset"))) {
        *error = q.lastError().text();
        return false;
    }
    bindValues(q, m_binds);
    if (ceiling)
        q.bindValue(QStringLiteral(":lq_ceiling"), m_ceiling);
    q.bindValue(QStringLiteral(":lq_limit"), kPageSize);
    q.bindValue(QStringLiteral(":lq_offset"), first);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    rows->reserve(n);
    while (q.next())
        rows->append(withCalculated(q.record()));
    return true;
}

const QVector<qint64> *ListQuery::keyBlock(int blockNo, QString *error) const {
    auto it = m_keyBlocks.find(blockNo);
    if (it != m_keyBlocks.end())
        return &*it;
    // The keys from a statement that reads nothing else: a sorted list then
    // sorts keys, not whole rows, and the pages of a block are read by their
    // keys without stepping over the rows before them again. Away from the
    // start the blocks on either side come along: stepping to a far position
    // costs far more than the keys read there, and a screenful can straddle
    // two blocks. The first block comes alone, for the first screenful.
    // In the second half of a list the keys are read from its end in the
    // opposite order, when the statement has one, so that the last rows
    // cost no more than the first.
    // The unary plus keeps the engine from walking the whole table in key
    // order to meet the ceiling instead of using the statement's own index.
    const int firstBlock = qMax(0, blockNo - 1);
    const int from = firstBlock * kKeyBlock;
    const int to = qMin((blockNo == 0 ? 1 : blockNo + 2) * kKeyBlock, m_count);
    const bool fromEnd = !m_reverseSql.isEmpty() && from > m_count / 2;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select f_id from (") + (fromEnd ? m_reverseSql : m_sql) +
                   QStringLiteral(") where +f_id<=:lq_ceiling limit :lq_limit "
                                  "offset :lq_offset"))) {
        *error = q.lastError().text();
        return nullptr;
    }
    bindValues(q, m_binds);
    q.bindValue(QStringLiteral(":lq_ceiling"), m_ceiling);
    q.bindValue(QStringLiteral(":lq_limit"), qMax(0, to - from));
    q.bindValue(QStringLiteral(":lq_offset"), fromEnd ? m_count - to : from);
    if (!q.exec()) {
        *error = q.lastError().text();
        return nullptr;
    }
    QVector<qint64> keys;
    keys.reserve(qMax(0, to - from));
    while (q.next())
        keys.append(q.value(0).toLongLong());
    if (fromEnd)
        std::reverse(keys.begin(), keys.end());
    for (int block = firstBlock; block <= blockNo + 1; ++block) {
        const qsizetype at = qsizetype(block - firstBlock) * kKeyBlock;
        if (m_keyBlocks.contains(block) || (block > blockNo && at >= keys.size()))
            continue;
        if (m_keyBlocks.size() >= kMaxKeyBlocks)
            m_keyBlocks.remove(m_keyBlockOrder.takeFirst());
        m_keyBlockOrder.append(block);
        m_keyBlocks.insert(block, keys.mid(at, kKeyBlock));
    }
    return &*m_keyBlocks.find(blockNo);
}

bool ListQuery::readRowsByKeys(const QVector<qint64> &keys, QVector<QSqlRecord> *rows,
                               QString *error) const {
    // The rows of the keys, put back into the order of the keys; a key
    // without a row (deleted meanwhile) shows empty. A key that two rows
    // share marks the statement's keys as not unique and reads nothing.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    QStringList names;
    for (qsizetype i = 0; i < keys.size(); ++i)
        names << QStringLiteral(":lq_k%1").arg(i);
    if (names.isEmpty())
        names << QStringLiteral("null");
    if (!q.prepare(QStringLiteral("select * from (") + m_sql + QStringLiteral(") where f_id in (") +
                   names.join(QLatin1Char(',')) + QLatin1Char(')'))) {
        *error = q.lastError().text();
        return false;
    }
    bindValues(q, m_binds);
    for (qsizetype i = 0; i < keys.size(); ++i)
        q.bindValue(names.at(i), keys.at(i));
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    QHash<qint64, QSqlRecord> byKey;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const qint64 key = r.value(QStringLiteral("f_id")).toLongLong();
        if (byKey.contains(key)) {
            m_keysUnique = false;
            *error = QStringLiteral("repeated key %1").arg(key);
            return false;
        }
        byKey.insert(key, withCalculated(r));
    }
    rows->reserve(keys.size());
    for (const qint64 key : keys)
        rows->append(byKey.value(key));
    return true;
}

QSqlRecord ListQuery::record(int row) const {
    if (!m_open || row < 0 || row >= m_count)
        return {};
    const auto &rows = page(row / kPageSize);
    const int i = row % kPageSize;
    return i < rows.size() ? rows.at(i) : QSqlRecord();
}

QVariant ListQuery::value(int row, const QString &field) const {
    return record(row).value(field);
}

void ListQuery::setCurrentRow(int row) {
    if (row < -1 || row >= m_count)
        return;
    if (row == -1 && m_count > 0)
        return;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

bool ListQuery::locate(const QString &field, const QVariant &v) {
    int row = 0;
    int found = -1;
    const int col = fieldIndex(field);
    if (col < 0)
        return false;
    // The walk skips rows written since the opening; in a list of keys the
    // found row is placed by its key.
    const bool keyed = m_paging == Paging::ByKeys;
    forEachRow([&](const QSqlRecord &r) {
        if (found >= 0)
            return;
        const qint64 key = r.value(QStringLiteral("f_id")).toLongLong();
        if (r.value(field) == v)
            found = keyed ? static_cast<int>(m_keys.indexOf(key)) : row;
        ++row;
    });
    if (found < 0)
        return false;
    setCurrentRow(found);
    return true;
}

QVariantList ListQuery::aggregates(const QStringList &expressions) const {
    if (m_open && !m_hinted.isEmpty() && expressions == m_hinted)
        return m_hintedValues;
    return runAggregates(expressions);
}

QVariantList ListQuery::runAggregates(const QStringList &expressions) const {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ") + expressions.join(QLatin1Char(',')) +
                   QStringLiteral(" from (") + withoutOrder(m_sql) + QLatin1Char(')')))
        throw DbError(q.lastError());
    bindValues(q, m_binds);
    execOrThrow(q);
    QVariantList out;
    if (q.next())
        for (int i = 0; i < expressions.size(); ++i)
            out << q.value(i);
    return out;
}

QString ListQuery::snapshotStatement() const {
    return m_paging == Paging::BelowCeiling ? QStringLiteral("select * from (") + m_sql +
                                                  QStringLiteral(") where +f_id<=:lq_ceiling")
                                            : m_sql;
}

void ListQuery::bindSnapshot(QSqlQuery &q) const {
    bindValues(q, m_binds);
    if (m_paging == Paging::BelowCeiling)
        q.bindValue(QStringLiteral(":lq_ceiling"), m_ceiling);
}

void ListQuery::forEachRow(const std::function<void(const QSqlRecord &)> &fn) const {
    if (!m_open)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(snapshotStatement()))
        throw DbError(q.lastError());
    bindSnapshot(q);
    execOrThrow(q);
    const bool byKeys = m_paging == Paging::ByKeys;
    const QSet<qint64> keys = snapshotKeys();
    while (q.next()) {
        if (byKeys && !keys.contains(q.value(QStringLiteral("f_id")).toLongLong()))
            continue;
        fn(withCalculated(q.record()));
    }
}

QSet<qint64> ListQuery::snapshotKeys() const {
    return m_paging == Paging::ByKeys ? QSet<qint64>(m_keys.cbegin(), m_keys.cend())
                                      : QSet<qint64>();
}

bool ListQuery::forEachRowValues(const QStringList &fields,
                                 const std::function<bool(const QVariantList &)> &fn) const {
    if (!m_open)
        return true;
    // The walk reads the rows the list shows, as it stood at opening: rows
    // written since (here or at another till) stay out, as they do in the grid.
    const bool byKeys = m_paging == Paging::ByKeys;
    const QSet<qint64> keys = snapshotKeys();
    // A calculated field needs the whole record; otherwise only the named
    // columns are selected from the statement, which keeps its order.
    bool wholeRecords = false;
    for (const auto &c : m_calculated)
        wholeRecords = wholeRecords || fields.contains(c.first);
    QString sql = snapshotStatement();
    if (!wholeRecords) {
        QStringList columns;
        for (const QString &f : fields)
            columns << (m_fields.contains(f)
                            ? QLatin1Char('"') +
                                  QString(f).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                                  QLatin1Char('"')
                            : QStringLiteral("null"));
        if (columns.isEmpty())
            columns << QStringLiteral("null");
        // The key comes last, for the list of keys to test against.
        if (byKeys)
            columns << QStringLiteral("f_id");
        sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) +
              QStringLiteral(" from (") + sql + QLatin1Char(')');
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    bindSnapshot(q);
    execOrThrow(q);
    QVariantList values(fields.size());
    while (q.next()) {
        if (wholeRecords) {
            const QSqlRecord r = withCalculated(q.record());
            if (byKeys && !keys.contains(r.value(QStringLiteral("f_id")).toLongLong()))
                continue;
            for (int i = 0; i < fields.size(); ++i)
                values[i] = r.value(fields.at(i));
        } else {
            if (byKeys && !keys.contains(q.value(fields.size()).toLongLong()))
                continue;
            for (int i = 0; i < fields.size(); ++i)
                values[i] = q.value(i);
        }
        if (!fn(values))
            return false;
    }
    return true;
}

int ListQuery::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_count;
}

int ListQuery::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant ListQuery::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_fields.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return record(index.row()).value(index.column());
}

QVariant ListQuery::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_fields.at(section))
                                                         : QVariant();
    return section + 1;
}
