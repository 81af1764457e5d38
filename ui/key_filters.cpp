/*
 * Drops key presses whose typed text is not digits (or a full stop in decimal mode) before they
 * reach the watched box, judging each key by the text it would type.
 */
#include "ui/key_filters.h"

#include <QKeyEvent>

bool NumberKeyFilter::eventFilter(QObject *, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Backspace always passes.
    if (key->key() == Qt::Key_Backspace)
        return false;
    // Returning true drops Enter unless passEnter was given.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return !m_passEnter;
    const QString text = key->text();
    // Keys that type nothing printable, and Ctrl or Alt combinations such as Ctrl+C, pass
    // untouched.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // One disallowed character drops the whole key press; how many full stops there are is left to
    // the validator.
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (m_mode == Decimal && c == QLatin1Char('.'));
        if (!ok)
            return true;
    }
    return false;
}
