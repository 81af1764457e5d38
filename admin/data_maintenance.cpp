#include "admin/data_maintenance.h"

#include "core/data_module.h"
#include "db/engine.h"
#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("备份文件 (*.mdb)");

// One group of the screen: its note, the file box with its browse button,
// and the button that starts the work.
QGroupBox *fileGroup(const QString &title, const QString &note, QLineEdit *edit,
                     QPushButton *browse, QPushButton *start) {
    auto *group = new QGroupBox(title);
    auto *noteLabel = new QLabel(note, group);
    noteLabel->setWordWrap(true);
    auto *grid = new QGridLayout(group);
    grid->addWidget(noteLabel, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("备份文件名："), group), 1, 0);
    grid->addWidget(edit, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addLayout(buttonRow({start}), 2, 0, 1, 3);
    return group;
}

} // namespace

QString withBackupExtension(const QString &name) {
    if (name.trimmed().isEmpty())
        return name;
    const auto separator =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const auto dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > separator ? name.mid(dot) : QString();
    return extension == QLatin1String(".mdb") ? name : name + QStringLiteral(".mdb");
}

TFsjwh *Fsjwh() {
    static QPointer<TFsjwh> dialog;
    return screenOfRun(dialog);
}

TFsjwh::TFsjwh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fsjwh"));
    setWindowTitle(QStringLiteral(" 数据维护"));

    Edit1 = readOnlyEdit(nullptr, "Edit1");
    SpeedButton1 = namedButton(nullptr, "SpeedButton1", QStringLiteral("浏览..."));
    XPButton2 = namedButton(nullptr, "XPButton2", QStringLiteral("开始备份"));
    Edit2 = readOnlyEdit(nullptr, "Edit2");
    SpeedButton2 = namedButton(nullptr, "SpeedButton2", QStringLiteral("浏览..."));
    XPButton1 = namedButton(nullptr, "XPButton1", QStringLiteral("开始恢复"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        fileGroup(QStringLiteral(" 数据备份 "),
                  QStringLiteral("进行数据备份，以备在数据遭到意外破坏时，用备份数据来恢复系统！"),
                  Edit1, SpeedButton1, XPButton2));
    layout->addWidget(fileGroup(QStringLiteral(" 数据恢复 "),
                                QStringLiteral("用备份数据把系统恢复到备份时的状态！"), Edit2,
                                SpeedButton2, XPButton1));
    // Room for a whole path; the window takes its fixed size from its layout.
    Edit1->setMinimumWidth(320);
    Edit2->setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFsjwh::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFsjwh::SpeedButton2Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFsjwh::XPButton2Click);
    connect(XPButton1, &QPushButton::clicked, this, &TFsjwh::XPButton1Click);
}

void TFsjwh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFsjwh::FormShow() {
    Edit1->clear();
    Edit2->clear();
}

void TFsjwh::SpeedButton1Click() {
    const QString chosen = platform().saveFileName(this, QStringLiteral("数据备份"), kFilter);
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
    Edit1->setText(withBackupExtension(Edit1->text()));
}

void TFsjwh::SpeedButton2Click() {
    const QString chosen = platform().openFileName(this, QStringLiteral("数据恢复"), kFilter);
    if (!chosen.isEmpty())
        Edit2->setText(chosen);
}

void TFsjwh::XPButton2Click() {
    const QString target = Edit1->text().trimmed();
    if (target.isEmpty()) {
        platform().information(this, QStringLiteral("请确定备份文件名！"));
        return;
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        platform().information(this, QStringLiteral("文件已存在！"));
        return;
    }
    TDM *dm = DM();
    dm->closeConnection();
    // The copy is checked to open as a database of this system; a copy that
    // fails is removed again.
    const bool ok = db::compactInto(dm->databasePath(), target);
    reopenAndTell(ok ? QStringLiteral("数据备份成功！") : QStringLiteral("数据备份失败！"));
}

void TFsjwh::XPButton1Click() {
    const QString backup = Edit2->text().trimmed();
    if (backup.isEmpty()) {
        platform().information(this, QStringLiteral("请确定用来恢复数据的备份文件！"));
        return;
    }
    if (!QFileInfo::exists(backup)) {
        platform().information(this, QStringLiteral("找不到文件！"));
        return;
    }
    TDM *dm = DM();
    dm->closeConnection();
    // The backup is copied beside the database and checked to be a database
    // of this system; only then are its rows written into the live database,
    // in one transaction, so other tills on the file see them at once. A
    // file that is not ours, or a copy that breaks off, changes nothing.
    const bool ok = db::restoreFrom(backup, dm->databasePath());
    reopenAndTell(ok ? QStringLiteral("数据恢复成功！") : QStringLiteral("数据恢复发生意外！"));
}

void TFsjwh::reopenAndTell(const QString &outcome) {
    QString why;
    const bool reopened = DM()->reopen(&why);
    platform().information(this, outcome);
    if (!reopened)
        platform().plain(this, why);
}
