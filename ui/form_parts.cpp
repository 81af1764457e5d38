/*
 * Builds the named controls, heading and button row the code-built screens share, and fills
 * drop-down lists from SQL run through the data module.
 */
#include "ui/form_parts.h"

#include "core/data_module.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption) {
    auto *b = named(new QPushButton(caption, parent), name);
    // With autoDefault off, a focused button in a dialog does not become the default button that
    // Enter presses.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *namedEdit(QWidget *parent, const char *name) {
    return named(new QLineEdit(parent), name);
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name) {
    QLineEdit *e = namedEdit(parent, name);
    e->setReadOnly(true);
    return e;
}

const QString kPasswordPlaceholder = QStringLiteral("\u25cf\u25cf\u25cf\u25cf\u25cf\u25cf");

QLineEdit *passwordEdit(QWidget *parent, const char *name) {
    QLineEdit *e = namedEdit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    // The style's own mask character is a dot; the shop's screens show "*".
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return e;
}

QLabel *headingLabel(const QString &text, QWidget *parent, Qt::Alignment alignment) {
    auto *heading = new QLabel(text, parent);
    QFont font = heading->font();
    // Six points above the label's default size.
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(alignment);
    return heading;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons) {
    auto *row = new QHBoxLayout;
    // The stretch first pushes the buttons to the right.
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

namespace {
// Fills the list with entry(row) for each result row, first entry chosen.
template <class Entry>
void fillBox(QComboBox *box, QSqlQuery &q, const QString &sql, const QVariantMap &binds,
             Entry entry) {
    // The statement runs before the box is cleared, so a DbError it throws leaves the old entries
    // in place.
    DM()->runQuery(q, sql, binds, true);
    box->clear();
    while (q.next())
        box->addItem(entry(q));
    if (box->count() == 0)
        box->setCurrentText(QString());
    else
        box->setCurrentIndex(0);
}
} // namespace

void fillList(QComboBox *box, QSqlQuery &q, const QString &sql, const QVariantMap &binds) {
    fillBox(box, q, sql, binds,
            [](const QSqlQuery &row) { return row.value(0).toString().trimmed(); });
}

void fillCodeList(QComboBox *box, QSqlQuery &q, const QString &sql, const QVariantMap &binds) {
    fillBox(box, q, sql, binds, [](const QSqlQuery &row) {
        // A row with code "01" and name "Gold" gives "Gold-01".
        return row.value(1).toString().trimmed() + QLatin1Char('-') +
               row.value(0).toString().trimmed();
    });
}
