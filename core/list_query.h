#pragma once
// A list query: a statement with bound values shown in a grid. Rows are read
// in pages on demand, so a list of a million records opens at once; the row
// count and footer figures come from SQL aggregates over the same statement.
//
// A list shows its rows as they stood at opening or refreshing. A statement
// whose rows carry a unique f_id is listed from a snapshot of those keys:
// rows written meanwhile by this or another till neither shift the list nor
// show twice, new rows wait for the next refresh, and a row deleted meanwhile
// shows empty. Beyond kSnapshotRows rows, where reading every key would cost
// more than counting the rows, keys are read by position in blocks as the
// pages need them, below the largest key the tables had handed out at
// opening. Rows written meanwhile then stay out as far as their keys exceed
// that number (always in the table with the most rows), and a row deleted or
// let in meanwhile moves the rows after it by one. A statement whose keys
// repeat (a union of tables) and one without f_id (operators) are paged by
// position.

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QSqlQuery;

// Binds each value to its named slot; keys are given with or without ':'.
void bindValues(QSqlQuery &q, const QVariantMap &binds);

class ListQuery : public QAbstractTableModel {
    Q_OBJECT
  public:
    using Calculator = std::function<QVariant(const QSqlRecord &)>;

    ListQuery(const QString &connectionName, const QString &name, const QString &statement,
              QObject *parent = nullptr);

    const QString &name() const { return m_name; }

    // Replaces the statement (and closes the list); open() runs it.
    void setStatement(const QString &sql, const QVariantMap &binds = {});
    const QString &statement() const { return m_sql; }
    const QVariantMap &binds() const { return m_binds; }

    // Runs the statement: counts its rows and makes the first row current.
    // Throws DbError when the database refuses it; the list is then closed.
    void open();
    // Runs the same statement again, keeping the current row where it can.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }

    // A column computed from each row, after the statement's own columns.
    void addCalculatedField(const QString &field, Calculator calc);

    int recordCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QSqlRecord record(int row) const;

    // The current row: -1 when the list is closed or empty.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant current(const QString &field) const { return value(m_current, field); }
    // Makes the first row whose field equals v current; false when none does.
    bool locate(const QString &field, const QVariant &v);

    // Aggregate expressions (for example "count(*)", "sum(f_xfje)") over the
    // rows of the statement, in one SQL statement. Throws DbError.
    QVariantList aggregates(const QStringList &expressions) const;
    // The aggregate expressions a footer will ask for: computed at opening in
    // the same pass as the row count, and then answered by aggregates()
    // without reading the rows again, until the next opening.
    void setAggregateHint(const QStringList &expressions) { m_hint = expressions; }

    // Streams every row the list shows, in order and without keeping them,
    // for export and reports: the rows as they stood at opening (see the top
    // of this file), not rows written since.
    void forEachRow(const std::function<void(const QSqlRecord &)> &fn) const;
    // Streams the values of the named fields of every row, in order and in
    // the order of `fields`, reading only those columns (an export of a long
    // list costs a fraction of whole records). A field the list lacks reads
    // as null. Stops after the first row for which fn returns false (a
    // cancelled export); false when it stopped early. Throws DbError.
    bool forEachRowValues(const QStringList &fields,
                          const std::function<bool(const QVariantList &)> &fn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

  signals:
    void currentRowChanged(int row);
    // A page of rows could not be read (the database's text). Its rows show
    // empty and are read again when next needed; sent once until a read or
    // an opening succeeds.
    void pageReadFailed(const QString &error);

  private:
    // A page is about a screenful: reading its rows is most of the cost of
    // showing a list.
    static constexpr int kPageSize = 32;
    static constexpr int kMaxPages = 512;
    static constexpr int kKeyBlock = 256; // a multiple of kPageSize
    static constexpr int kMaxKeyBlocks = 64;
    static constexpr int kSnapshotRows = 2000;
    enum class Paging { ByPosition, ByKeys, BelowCeiling };

    const QVector<QSqlRecord> &page(int pageNo) const;
    bool readPage(int pageNo, QVector<QSqlRecord> *rows, QString *error) const;
    // BelowCeiling: the keys of rows blockNo*kKeyBlock onwards, read once
    // and kept. Null with *error when they cannot be read.
    const QVector<qint64> *keyBlock(int blockNo, QString *error) const;
    bool readRowsByKeys(const QVector<qint64> &keys, QVector<QSqlRecord> *rows,
                        QString *error) const;
    // Reads the statement's keys; false when they are not unique.
    bool readKeys();
    // A key no row written before now exceeds. Throws DbError.
    qint64 highestKey() const;
    // The statement of the walks, limited to the keys handed out at opening
    // (BelowCeiling), and its bound values.
    QString snapshotStatement() const;
    void bindSnapshot(QSqlQuery &q) const;
    // ByKeys: the keys of the rows listed at opening, for the walks to keep
    // to; else empty.
    QSet<qint64> snapshotKeys() const;
    // The aggregates over the statement's rows, in one statement.
    QVariantList runAggregates(const QStringList &expressions) const;
    QSqlRecord withCalculated(const QSqlRecord &r) const;

    QString m_connection;
    QString m_name;
    QString m_sql;
    QVariantMap m_binds;
    bool m_open = false;
    int m_count = 0;
    int m_current = -1;
    QStringList m_fields;
    QString m_probedSql;        // the last statement whose columns were read
    QStringList m_probedFields; // and its columns
    QList<QPair<QString, Calculator>> m_calculated;
    mutable QHash<int, QVector<QSqlRecord>> m_pages;
    mutable QList<int> m_pageOrder;
    mutable bool m_readFailed = false;
    Paging m_paging = Paging::ByPosition;
    QVector<qint64> m_keys; // ByKeys: the rows' f_id as they stood at opening
    qint64 m_ceiling = 0;   // BelowCeiling: the highest key handed out at opening
    QString m_reverseSql;   // BelowCeiling: the statement in the opposite order, if it has one
    mutable QHash<int, QVector<qint64>> m_keyBlocks; // BelowCeiling: blocks of keys read
    mutable QList<int> m_keyBlockOrder;
    mutable bool m_keysUnique = true; // BelowCeiling: no two rows read shared a key
    QStringList m_hint;
    QStringList m_hinted;        // the hint computed at the last opening
    QVariantList m_hintedValues; // and its values
};
