#pragma once
// A list query: a statement with bound values shown in a grid. Rows are read
// in pages on demand, so a list of a million records opens at once; the row
// count and footer figures come from SQL aggregates over the same statement.

#include <QAbstractTableModel>
#include <QHash>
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

    // Streams every row in order without keeping them, for export and reports.
    void forEachRow(const std::function<void(const QSqlRecord &)> &fn) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    static constexpr int kPageSize = 256;
    static constexpr int kMaxPages = 64;

    const QVector<QSqlRecord> &page(int pageNo) const;
    QSqlRecord withCalculated(const QSqlRecord &r) const;

    QString m_connection;
    QString m_name;
    QString m_sql;
    QVariantMap m_binds;
    bool m_open = false;
    int m_count = 0;
    int m_current = -1;
    QStringList m_fields;
    QList<QPair<QString, Calculator>> m_calculated;
    mutable QHash<int, QVector<QSqlRecord>> m_pages;
    mutable QList<int> m_pageOrder;
};
