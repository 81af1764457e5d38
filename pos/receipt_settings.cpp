/*
 * Edits the receipt printing options kept in section "system" of the program's settings file: the
 * title, the closing words, two margins and the copy count. Each program-driven showing reads the
 * file into the controls through FormShow. The confirm button writes the controls back one key at
 * a time. The dialog is shared for the whole run through Fxtsz.
 */
#include "pos/receipt_settings.h"

#include "core/data_module.h"
#include "core/settings_file.h"
#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Section name for every key read and written in this file.
const QString kSystem = QStringLiteral("system");

// Returns a named spin box that steps by one within [min, max]; QSpinBox clamps any value set
// outside that range.
QSpinBox *numberBox(const char *name, int min, int max) {
    auto *box = named(new QSpinBox, name);
    box->setRange(min, max);
    box->setSingleStep(1);
    return box;
}
} // namespace

TFxtsz *Fxtsz() {
    // Kept across calls; QPointer turns null if the dialog is destroyed, so a deleted dialog is
    // never handed out.
    static QPointer<TFxtsz> dialog;
    return screenOfRun(dialog);
}

TFxtsz::TFxtsz(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fxtsz"));
    setWindowTitle(QStringLiteral(" 小票打印设置"));

    Ebt = namedEdit(nullptr, "Ebt");
    Ewy = namedEdit(nullptr, "Ewy");
    Ebj1 = numberBox("Ebj1", 0, 100);
    Ebj2 = numberBox("Ebj2", 0, 100);
    // Copies run from 1 to 3, so a missing dycs key, read as 0, shows as 1.
    Esl = numberBox("Esl", 1, 3);
    XPButton1 = namedButton(nullptr, "XPButton1", QStringLiteral("确定"));
    XPButton2 = namedButton(nullptr, "XPButton2", QStringLiteral("取消"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("小票标题 ："), Ebt);
    form->addRow(QStringLiteral("结尾祝语 ："), Ewy);
    form->addRow(QStringLiteral("标题边距 ："), Ebj1);
    form->addRow(QStringLiteral("内容边距 ："), Ebj2);
    form->addRow(QStringLiteral("打印份数 ："), Esl);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({XPButton1, XPButton2}));

    connect(XPButton1, &QPushButton::clicked, this, &TFxtsz::XPButton1Click);
    // Cancel only rejects the dialog; nothing is written.
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFxtsz::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only shows the program asks for reload the file, so values typed and then cancelled are
    // replaced by the stored ones at the next opening; a window restored by the system keeps them.
    if (!event->spontaneous())
        FormShow();
}

void TFxtsz::FormShow() {
    const IniFile ini(DM()->programSettingsPath());
    Ebt->setText(ini.readString(kSystem, QStringLiteral("xpbt"), QString()));
    Ewy->setText(ini.readString(kSystem, QStringLiteral("xpyj"), QString()));
    // The spin boxes clamp, so a value outside a range shows as its nearest bound.
    Ebj1->setValue(ini.readInteger(kSystem, QStringLiteral("btbj"), 0));
    Ebj2->setValue(ini.readInteger(kSystem, QStringLiteral("nrbj"), 0));
    Esl->setValue(ini.readInteger(kSystem, QStringLiteral("dycs"), 0));
}

void TFxtsz::XPButton1Click() {
    IniFile ini(DM()->programSettingsPath());
    // Written one key after the other; a failure stops there and keys already
    // written keep their new values.
    const bool ok = ini.writeString(kSystem, QStringLiteral("xpbt"), Ebt->text()) &&
                    ini.writeString(kSystem, QStringLiteral("xpyj"), Ewy->text()) &&
                    ini.writeInteger(kSystem, QStringLiteral("btbj"), Ebj1->value()) &&
                    ini.writeInteger(kSystem, QStringLiteral("nrbj"), Ebj2->value()) &&
                    ini.writeInteger(kSystem, QStringLiteral("dycs"), Esl->value());
    // The dialog stays open after either message; only Cancel or closing the window dismisses it.
    if (ok)
        platform().information(this, QStringLiteral("数据保存成功！"));
    else
        platform().error(this, QStringLiteral("数据保存错误！"));
}
