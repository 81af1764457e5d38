#pragma once
// Small building blocks the code-built screens share: named controls, the
// screen heading, the row of buttons under a form, and the screens that live
// for the whole run.

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <Qt>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QWidget;

// Gives the widget its object name (the name tests and the screen use) and
// returns it, so that it can be created and named in one expression.
template <class W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A button that never acts on Enter: card readers end every number with
// Enter, and only a click (or its shortcut) may trigger a button.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption);

QLineEdit *namedEdit(QWidget *parent, const char *name);

// A box that shows a value the operator does not type into.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name);

// A password box that shows "*" for every character typed.
QLineEdit *passwordEdit(QWidget *parent, const char *name);

// What a password box shows for a stored password, which is kept only as a
// hash and cannot be shown: left as it is, the stored password is kept;
// typed over, the typed text is the new password.
extern const QString kPasswordPlaceholder;

// The heading above a screen's controls: the screen's name in a bigger bold font.
QLabel *headingLabel(const QString &text, QWidget *parent,
                     Qt::Alignment alignment = Qt::AlignCenter);

// The buttons side by side at the right end of a row.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);

// Fills a drop-down list with the trimmed first column of each row of the
// statement and selects the first entry (empty text when there are no rows).
// Throws DbError.
void fillList(QComboBox *box, QSqlQuery &q, const QString &sql, const QVariantMap &binds = {});
// Like fillList, each entry "second column-first column" (name-code).
void fillCodeList(QComboBox *box, QSqlQuery &q, const QString &sql, const QVariantMap &binds = {});

// A screen of the run kept in `slot`: created on first use and deleted when
// the event loop ends, before the application and the data module go.
template <class T> T *screenOfRun(QPointer<T> &slot) {
    if (!slot) {
        slot = new T;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [&slot] { delete slot.data(); });
    }
    return slot;
}
