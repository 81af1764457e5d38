/*
 * Builds a fixed-size about dialog with a coloured square, the program name and a label for the
 * using unit, and closes it on any mouse press.
 */
#include "app/about_box.h"

#include "core/data_module.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TFabout::TFabout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fabout"));
    setWindowTitle(QStringLiteral(" 关于本程序"));
    auto *picture = new QLabel(this);
    picture->setFixedSize(64, 64);
    picture->setStyleSheet(QStringLiteral("background:#2f6fb0; border-radius:8px;"));
    auto *name = new QLabel(QStringLiteral("Varnok会员管理软件"), this);
    QFont f = name->font();
    f.setPointSize(14);
    f.setBold(true);
    name->setFont(f);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(picture, 0, Qt::AlignCenter);
    lay->addWidget(name, 0, Qt::AlignCenter);
    lay->addWidget(Label2, 0, Qt::AlignCenter);
    setFixedSize(320, 200);
}

void TFabout::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The unit name is read on every show, not in the constructor, so a dialog created once and
    // reused still shows the current session's value.
    Label2->setText(QStringLiteral("使用单位 ：") + DM()->session.dwmc);
}

void TFabout::mousePressEvent(QMouseEvent *e) {
    QDialog::mousePressEvent(e);
    accept();
}
