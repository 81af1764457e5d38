#include "ui/form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption) {
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *namedEdit(QWidget *parent, const char *name) {
    return named(new QLineEdit(parent), name);
}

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
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(alignment);
    return heading;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons) {
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
