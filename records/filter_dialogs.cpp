/*
 * Builds the four query filter dialogs on a shared base and keeps one instance of each for the
 * run. The base constructor creates the card number, name and date boxes and the two buttons, and
 * lays them out around an empty form. Each subclass then fills that form through addTextRows and
 * addDateRow, and the order of those calls is the order of the rows. Every show that is not
 * spontaneous resets the dialog through the virtual FormShow. The caller reads the boxes back
 * through values after exec.
 */
#include "records/filter_dialogs.h"

#include "ui/form_parts.h"
#include "ui/platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Gives a date box that shows whole days as year, month and day and opens a calendar popup, so the
// operator can pick the day instead of typing it.
QDateEdit *dateEdit(QWidget *parent, const char *name) {
    auto *d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// The form starts empty and without an owner until the dialog's layout adopts it below. The
// subclass constructor adds its rows afterwards, so those rows sit between the heading and the
// buttons.
FilterDialog::FilterDialog(const QString &nameCaption, QWidget *parent)
    : QDialog(parent), m_form(new QFormLayout), m_nameCaption(nameCaption) {
    setWindowTitle(QStringLiteral(" 查询条件设定"));
    Ekh = namedEdit(this, "Ekh");
    Emc = namedEdit(this, "Emc");
    Drq1 = dateEdit(this, "Drq1");
    Drq2 = dateEdit(this, "Drq2");
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("确定"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("取消"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(headingLabel(QStringLiteral("查询条件设定"), this));
    lay->addLayout(m_form);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));

    // Accepting makes exec return Accepted, which is the only case in which callers read values().
    connect(XPButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Edh and Edw are created only here. A dialog built with false keeps them null, which is why
// values and FormShow test them before use.
void FilterDialog::addTextRows(bool withPhoneAndUnit) {
    m_form->addRow(QStringLiteral("会员卡号 ："), Ekh);
    m_form->addRow(m_nameCaption, Emc);
    if (withPhoneAndUnit) {
        Edh = namedEdit(this, "Edh");
        Edw = namedEdit(this, "Edw");
        m_form->addRow(QStringLiteral("联系电话 ："), Edh);
        m_form->addRow(QStringLiteral("单位名称 ："), Edw);
    }
}

void FilterDialog::addDateRow(QWidget *caption) {
    auto *row = new QHBoxLayout;
    row->addWidget(Drq1, 1);
    row->addWidget(new QLabel(QStringLiteral("到"), this));
    row->addWidget(Drq2, 1);
    m_form->addRow(caption, row);
}

FilterValues FilterDialog::values() const {
    FilterValues v;
    v.from = Drq1->date();
    v.to = Drq2->date();
    v.kh = Ekh->text();
    v.mc = Emc->text();
    if (Edh)
        v.dh = Edh->text();
    if (Edw)
        v.dw = Edw->text();
    return v;
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Resetting only on other shows keeps what the operator typed when the window merely
// comes back.
void FilterDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Example: on the 10th of a month, Drq1 is set to the 3rd and Drq2 to the 10th. The loop's list
// can hold the null Edh and Edw of the two-text dialogs, hence the check.
void FilterDialog::FormShow() {
    const QDate today = platform().today();
    Drq1->setDate(today.addDays(-7));
    Drq2->setDate(today);
    for (QLineEdit *e : {Ekh, Emc, Edh, Edw})
        if (e)
            e->clear();
    Ekh->setFocus();
}

TFcxtj::TFcxtj(QWidget *parent) : FilterDialog(QStringLiteral("会员姓名 ："), parent) {
    setObjectName(QStringLiteral("Fcxtj"));
    addTextRows(true);
    addDateRow(new QLabel(QStringLiteral("办理日期 ："), this));
    Czt = named(new QComboBox(this), "Czt");
    Czt->addItems({QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("挂失"),
                   QStringLiteral("作废")});
    form()->addRow(QStringLiteral("卡片状态 ："), Czt);
}

FilterValues TFcxtj::values() const {
    FilterValues v = FilterDialog::values();
    // The combo's text, not its index, goes into the conditions.
    v.zt = Czt->currentText();
    return v;
}

void TFcxtj::FormShow() {
    FilterDialog::FormShow();
    // Index 0 is "全部", so each showing starts without a status condition.
    Czt->setCurrentIndex(0);
}

TFcxtj1::TFcxtj1(QWidget *parent) : FilterDialog(QStringLiteral("会员姓名 ："), parent) {
    setObjectName(QStringLiteral("Fcxtj1"));
    addTextRows(true);
    // Label3 is kept as a member so a caller can recaption the date row before each exec. The text
    // set here is only the first caption.
    Label3 = named(new QLabel(QStringLiteral("挂失日期 ："), this), "Label3");
    addDateRow(Label3);
}

TFcxtj2::TFcxtj2(QWidget *parent) : FilterDialog(QStringLiteral("客户名称 ："), parent) {
    setObjectName(QStringLiteral("Fcxtj2"));
    addTextRows(false);
    addDateRow(new QLabel(QStringLiteral("日 期 ：从"), this));
}

// This dialog and TFcxtj2 differ only in the name caption and the object name.
TFcxtj22::TFcxtj22(QWidget *parent) : FilterDialog(QStringLiteral("客户姓名 ："), parent) {
    setObjectName(QStringLiteral("Fcxtj22"));
    addTextRows(false);
    addDateRow(new QLabel(QStringLiteral("日 期 ：从"), this));
}

namespace {
// QPointer becomes null when its dialog is destroyed, instead of dangling.
QPointer<TFcxtj> g_cxtj;
QPointer<TFcxtj1> g_cxtj1;
QPointer<TFcxtj2> g_cxtj2;
QPointer<TFcxtj22> g_cxtj22;
} // namespace

TFcxtj *Fcxtj() {
    return screenOfRun(g_cxtj);
}
TFcxtj1 *Fcxtj1() {
    return screenOfRun(g_cxtj1);
}
TFcxtj2 *Fcxtj2() {
    return screenOfRun(g_cxtj2);
}
TFcxtj22 *Fcxtj22() {
    return screenOfRun(g_cxtj22);
}
