/*
 * Edits two keys of section "system" in the settings file at DM()->backupSettingsPath(): the
 * backup folder under "fw" and the automatic-backup switch under "autobackup", stored as "1" or
 * "0". FormShow reads both into the controls each time the program shows the dialog, and
 * XPButton1Click writes both back and reports the outcome.
 */
#include "admin/system_parameters.h"

#include "core/data_module.h"
#include "core/settings_file.h"
#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Section and key names shared by FormShow and XPButton1Click, so the read and the write always
// use the same keys.
const QString kSystem = QStringLiteral("system");
const QString kFolder = QStringLiteral("fw");
const QString kAutoBackup = QStringLiteral("autobackup");
} // namespace

TFxtcs1 *Fxtcs1() {
    static QPointer<TFxtcs1> dialog;
    return screenOfRun(dialog);
}

TFxtcs1::TFxtcs1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fxtcs1"));
    setWindowTitle(QStringLiteral(" 系统参数设置"));

    Ewz1 = readOnlyEdit(nullptr, "Ewz1");
    SpeedButton2 = namedButton(nullptr, "SpeedButton2", QStringLiteral("浏览..."));
    CheckBox1 = named(new QCheckBox(QStringLiteral(" 启用自动备份")), "CheckBox1");
    XPButton1 = namedButton(nullptr, "XPButton1", QStringLiteral("保存"));
    XPButton2 = namedButton(nullptr, "XPButton2", QStringLiteral("关闭"));

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(Ewz1, 1);
    folderRow->addWidget(SpeedButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("自动备份文件保存位置：")));
    layout->addLayout(folderRow);
    layout->addWidget(CheckBox1);
    layout->addLayout(buttonRow({XPButton1, XPButton2}));
    // Room for a whole path; the window takes its fixed size from its layout.
    Ewz1->setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFxtcs1::SpeedButton2Click);
    connect(XPButton1, &QPushButton::clicked, this, &TFxtcs1::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFxtcs1::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only a show made by the program reloads the file; a show from the window system keeps edits
    // not yet saved.
    if (!event->spontaneous())
        FormShow();
}

void TFxtcs1::FormShow() {
    const IniFile ini(DM()->backupSettingsPath());
    Ewz1->setText(ini.readString(kSystem, kFolder, QString()));
    // Any value other than exactly "1", a missing key included, leaves the box unticked.
    CheckBox1->setChecked(ini.readString(kSystem, kAutoBackup, QStringLiteral("0")) ==
                          QStringLiteral("1"));
}

void TFxtcs1::SpeedButton2Click() {
    // Starts from the folder now shown; an empty result leaves the box as it was.
    const QString chosen =
        platform().folder(this, QStringLiteral("自动备份文件保存位置"), Ewz1->text());
    if (!chosen.isEmpty())
        Ewz1->setText(chosen);
}

void TFxtcs1::XPButton1Click() {
    IniFile ini(DM()->backupSettingsPath());
    // The folder is stored as shown, blanks included; the exit backup trims
    // it when it tests for an empty folder.
    const bool ok =
        ini.writeString(kSystem, kFolder, Ewz1->text()) &&
        ini.writeString(kSystem, kAutoBackup,
                        CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // ok is false when either write fails; the && skips writing the switch once the folder's write
    // has failed, so one message covers both.
    if (ok)
        platform().information(this, QStringLiteral("数据保存成功！"));
    else
        platform().error(this, QStringLiteral("数据保存失败！"));
}
