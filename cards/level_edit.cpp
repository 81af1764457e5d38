/*
 * Dialog that adds a member level or changes the current one of the level list DM()->Qjb, in the
 * table d_hyjb. The mode set before showing decides the path. FormShow runs on each show the
 * program asks for; in "mod" mode it fills the four boxes from the list's current row, and in any
 * other mode it empties them. Saving checks the boxes and refuses a reversed or overlapping points
 * band. It then inserts or updates the row, refreshes the list and closes with accept.
 */
#include "cards/level_edit.h"

#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The discount takes the discount rule and both bounds take the whole-number rule; the same rules
// check them again when saving.
TFjbbj::TFjbbj(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fjbbj"));
    setWindowTitle(QStringLiteral(" 会员级别编辑"));

    QLabel *heading = headingLabel(QStringLiteral("会员级别编辑"), this);

    Emc = namedEdit(this, "Emc");
    Ezk = namedEdit(this, "Ezk");
    makeNumberEntry(Ezk, NumberRule::Discount);
    Exx = namedEdit(this, "Exx");
    makeNumberEntry(Exx, NumberRule::Whole);
    Esx = namedEdit(this, "Esx");
    makeNumberEntry(Esx, NumberRule::Whole);
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("保存"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("取消"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("级别名称 ："), Emc);
    form->addRow(QStringLiteral("优惠折扣 ："), Ezk);
    form->addRow(QStringLiteral("积分下限 ："), Exx);
    form->addRow(QStringLiteral("积分上限 ："), Esx);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));

    connect(XPButton1, &QPushButton::clicked, this, &TFjbbj::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Only a show the program itself asks for (show or exec) runs FormShow; a spontaneous one, such as
// the window system showing the dialog again after a minimise, keeps what was typed.
void TFjbbj::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFjbbj::FormShow() {
    if (m_mode == QLatin1String("mod")) {
        const ListQuery *q = DM()->Qjb;
        auto text = [q](const char *field) {
            return q->current(QString::fromLatin1(field)).toString().trimmed();
        };
        Emc->setText(text("f_mc"));
        Ezk->setText(text("f_yh"));
        Exx->setText(text("f_xx"));
        Esx->setText(text("f_sx"));
    } else {
        for (QLineEdit *e : {Emc, Ezk, Exx, Esx})
            e->clear();
    }
    Emc->setFocus();
}

void TFjbbj::XPButton1Click() {
    const QString mc = Emc->text().trimmed();
    if (mc.isEmpty()) {
        platform().error(this, QStringLiteral("级别名称不能为空！"));
        return;
    }
    if (Ezk->text().trimmed().isEmpty()) {
        platform().error(this, QStringLiteral("优惠折扣不能为空！"));
        return;
    }
    if (Exx->text().trimmed().isEmpty() || Esx->text().trimmed().isEmpty()) {
        platform().error(this, QStringLiteral("积分上下限不能为空！"));
        return;
    }

    // Any mode other than "mod", an empty one included, adds.
    const bool adding = m_mode != QLatin1String("mod");
    ListQuery *list = DM()->Qjb;
    try {
        const double yh = requireChecked(Ezk->text(), NumberRule::Discount);
        const qint64 xx = requireCheckedWhole(Exx->text(), NumberRule::Whole);
        const qint64 sx = requireCheckedWhole(Esx->text(), NumberRule::Whole);
        // A points card must fall into one level only: refuse a reversed
        // band and one that overlaps another level's band.
        if (xx > sx) {
            platform().error(this, QStringLiteral("积分下限不能大于积分上限！"));
            Exx->setFocus();
            return;
        }
        // The id of the level being changed is read from the list's current row before anything is
        // written; when adding, the id bound is -1.
        const QVariant id = adding ? QVariant(-1) : list->current(QStringLiteral("f_id"));
        auto &q = DM()->Qry;
        // Two inclusive bands overlap when each starts no later than the other ends. With a level
        // of 0 to 999, a new band of 1000 to 1999 passes (999 >= 1000 is false), while 500 to 1500
        // or 999 to 2000 is refused. The row being changed is skipped so it cannot overlap itself.
        DM()->runQuery(
            q,
            QStringLiteral("select f_mc from d_hyjb where f_xx<=:sx and f_sx>=:xx "
                           "and f_id<>:id order by f_id"),
            {{QStringLiteral("xx"), xx}, {QStringLiteral("sx"), sx}, {QStringLiteral("id"), id}},
            true);
        // Only the first overlapping level, by id, is named in the message.
        if (q.next()) {
            const QString other = q.value(0).toString().trimmed();
            q.finish();
            platform().error(this, QStringLiteral("积分上下限与会员级别“") + other +
                                       QStringLiteral("”重叠！"));
            Exx->setFocus();
            return;
        }
        // The shared query is finished before the insert or update runs on it again.
        q.finish();
        QVariantMap binds{{QStringLiteral("mc"), mc},
                          {QStringLiteral("yh"), yh},
                          {QStringLiteral("xx"), xx},
                          {QStringLiteral("sx"), sx}};
        if (adding) {
            DM()->runQuery(
                q,
                QStringLiteral("insert into d_hyjb(f_mc,f_yh,f_xx,f_sx) values(:mc,:yh,:xx,:sx)"),
                binds, false);
        } else {
            binds[QStringLiteral("id")] = id;
            // Kept active to read the number of rows changed: a level deleted
            // meanwhile (another till) saves nothing and must not say it did.
            DM()->runQuery(
                q,
                QStringLiteral(
                    "update d_hyjb set f_mc=:mc,f_yh=:yh,f_xx=:xx,f_sx=:sx where f_id=:id"),
                binds, true);
            // Zero rows changed is thrown as a DbError, so the catch below shows the same save
            // failure as a database error.
            const int changed = q.numRowsAffected();
            q.finish();
            if (changed < 1)
                throw DbError(QStringLiteral("会员级别不存在"));
        }
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    // The row is stored by now, so the refresh sits outside the try: a failure in it never reports
    // the save as failed.
    guarded(this, [&] {
        list->refresh();
        // The list is in the order rows were written: a new level is the last.
        if (adding)
            list->setCurrentRow(list->recordCount() - 1);
    });
    platform().information(this, QStringLiteral("数据保存成功！"));
    accept();
}
