#pragma once
// Key filters for edit boxes that take numbers only.

#include <QObject>

class QLineEdit;

// Lets through the digits and Backspace, and the full stop when decimals are
// allowed; every other typed key (Enter included) is dropped. Editing keys
// that type nothing (arrows, Delete, Tab, shortcuts) pass unchanged.
class NumberKeyFilter : public QObject {
    Q_OBJECT
public:
    enum Mode { Digits, Decimal };
    NumberKeyFilter(Mode mode, QObject *parent) : QObject(parent), m_mode(mode) {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Mode m_mode;
};

// Installs a filter of the given mode on the box (owned by the box).
void acceptDecimalKeys(QLineEdit *box);
void acceptDigitKeys(QLineEdit *box);
