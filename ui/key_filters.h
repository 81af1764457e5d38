#pragma once
// Key filters for edit boxes that take numbers only.

#include <QObject>

// Lets through the digits and Backspace, and the full stop when decimals are
// allowed; every other typed key is dropped, and Enter too unless passEnter.
// Editing keys that type nothing (arrows, Delete, Tab, shortcuts) pass
// unchanged.
class NumberKeyFilter : public QObject {
    Q_OBJECT
  public:
    enum Mode { Digits, Decimal };
    NumberKeyFilter(Mode mode, QObject *parent, bool passEnter = false)
        : QObject(parent), m_mode(mode), m_passEnter(passEnter) {}
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    Mode m_mode;
    bool m_passEnter;
};
