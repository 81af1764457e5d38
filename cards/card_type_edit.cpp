/*
 * Builds the dialog that edits the current row of DM()->Qlx. The value boxes sit on a stacked
 * widget, one page per category index. FormShow maps the row's f_lb through categoryOf and
 * valueBoxes, fills that page's boxes and shows it, falling back to the empty page 0.
 * XPButton1Click reads the category back from the shown page, so the page index is the only link
 * between load and save. That requires the order the pages are added to match the categories
 * valueBoxes maps. After the checks, it updates d_kplx by f_id, refreshes Qlx and accepts.
 */
#include "cards/card_type_edit.h"

#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *valueBox(QWidget *parent, const char *name, NumberRule rule) {
    QLineEdit *e = namedEdit(parent, name);
    makeNumberEntry(e, rule);
    return e;
}

// One row of a value page: text before the box, the box, text after it.
struct ValueRow {
    QString before;
    QLineEdit *box;
    QString after;
};

// Adds a page of value rows to the stack.
void addValuePage(QStackedWidget *stack, const QList<ValueRow> &rows) {
    auto *w = new QWidget(stack);
    auto *l = new QVBoxLayout(w);
    // No margins, so a page adds no inset inside the dialog layout.
    l->setContentsMargins(0, 0, 0, 0);
    for (const ValueRow &r : rows) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(r.before, w));
        row->addWidget(r.box);
        row->addWidget(new QLabel(r.after, w));
        row->addStretch();
        l->addLayout(row);
    }
    stack->addWidget(w);
}

} // namespace

TFlxbj::TFlxbj(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Flxbj"));
    setWindowTitle(QStringLiteral(" 会员卡类型编辑"));

    QLabel *heading = headingLabel(QStringLiteral("会员卡类型编辑"), this);

    Ebh = namedEdit(this, "Ebh");
    Ebh->setReadOnly(true);
    Emc = namedEdit(this, "Emc");

    // Value pages behind index 1..4, one per category; index 0 is the empty
    // page of a type whose category is unknown (only code and name are saved).
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The boxes start as children of m_pages. When addValuePage puts them into a page's layout, Qt
    // reparents them to that page.
    Esz1 = valueBox(m_pages, "Esz1", NumberRule::TypeValue);
    Eje2 = valueBox(m_pages, "Eje2", NumberRule::Money);
    Esz2 = valueBox(m_pages, "Esz2", NumberRule::TypeValue);
    Eje3 = valueBox(m_pages, "Eje3", NumberRule::Money);
    Esz3 = valueBox(m_pages, "Esz3", NumberRule::TypeValue);
    Eje4 = valueBox(m_pages, "Eje4", NumberRule::Money);
    Esz4 = valueBox(m_pages, "Esz4", NumberRule::TypeValue);
    const QString fee = QStringLiteral("每交费");
    const QString yuan = QStringLiteral("元");
    const QString uses = QStringLiteral("可消费");
    // Page 0 is left empty.
    m_pages->addWidget(new QWidget(m_pages));
    // This page has a value box and no fee box, matching the null fee valueBoxes gives PointsCard.
    addValuePage(m_pages, {{QStringLiteral("每消费"), Esz1, QStringLiteral("元积1分")}});
    addValuePage(m_pages, {{fee, Eje2, yuan}, {QStringLiteral("卡充值"), Esz2, yuan}});
    addValuePage(m_pages, {{fee, Eje3, yuan}, {uses, Esz3, QStringLiteral("次")}});
    addValuePage(m_pages, {{fee, Eje4, yuan}, {uses, Esz4, QStringLiteral("个月")}});

    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("保存"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("取消"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编  号："), Ebh);
    form->addRow(QStringLiteral("名  称："), Emc);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addWidget(m_pages);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));

    connect(XPButton1, &QPushButton::clicked, this, &TFlxbj::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

int TFlxbj::shownCategory() const {
    return m_pages->currentIndex();
}

TFlxbj::ValueBoxes TFlxbj::valueBoxes(int category) const {
    switch (category) {
    case PointsCard:
        return {nullptr, Esz1};
    case StoredValueCard:
        return {Eje2, Esz2};
    case CountCard:
        return {Eje3, Esz3};
    case PeriodCard:
        return {Eje4, Esz4};
    default:
        return {nullptr, nullptr};
    }
}

void TFlxbj::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFlxbj::FormShow() {
    const ListQuery *q = DM()->Qlx;
    // Reads a field of Qlx's current row as trimmed text.
    auto text = [q](const char *field) {
        return q->current(QString::fromLatin1(field)).toString().trimmed();
    };
    Ebh->setText(text("f_bh"));
    Emc->setText(text("f_mc"));
    int category = categoryOf(text("f_lb"));
    const auto [fee, value] = valueBoxes(category);
    if (fee)
        fee->setText(shortestDecimal(q->current(QStringLiteral("f_je")).toDouble()));
    if (value)
        value->setText(text("f_sz"));
    else
        category = 0;
    // This index is what XPButton1Click later reads back as the category.
    m_pages->setCurrentIndex(category);
    Emc->setFocus();
}

void TFlxbj::XPButton1Click() {
    const QString bh = Ebh->text().trimmed();
    const QString mc = Emc->text().trimmed();
    // Ebh is read-only, so an empty code can only come from the row itself.
    if (bh.isEmpty() || mc.isEmpty()) {
        platform().error(this, QStringLiteral("编号或名称不能为空！"));
        return;
    }
    // Type lists read "name-code" and take the code from behind the first "-".
    if (mc.contains(QLatin1Char('-'))) {
        platform().error(this, QStringLiteral("名称不能包含“-”！"));
        Emc->setFocus();
        return;
    }
    const auto [fee, value] = valueBoxes(shownCategory());
    // Null boxes are skipped: the fee on the points page, and both boxes on page 0.
    for (QLineEdit *e : {fee, value}) {
        if (e && e->text().trimmed().isEmpty()) {
            platform().error(this, QStringLiteral("数值不能为空！"));
            return;
        }
    }

    try {
        QVariantMap binds{{QStringLiteral("bh"), bh},
                          {QStringLiteral("mc"), mc},
                          {QStringLiteral("id"), DM()->Qlx->current(QStringLiteral("f_id"))}};
        QString sql;
        if (value) {
            // A points type has no fee. The value column holds 16-bit whole
            // numbers only.
            binds[QStringLiteral("je")] =
                fee ? requireChecked(fee->text(), NumberRule::Money) : 0.0;
            binds[QStringLiteral("sz")] = requireCheckedWhole(value->text(), NumberRule::TypeValue);
            sql = QStringLiteral("update d_kplx set f_bh=:bh,f_mc=:mc,f_je=:je,f_sz=:sz "
                                 "where f_id=:id");
        } else {
            // f_je and f_sz are left as stored.
            sql = QStringLiteral("update d_kplx set f_bh=:bh,f_mc=:mc where f_id=:id");
        }
        // Kept active to read the number of rows changed: a type deleted
        // meanwhile saves nothing and must not say it did.
        DM()->runQuery(DM()->Qry, sql, binds, true);
        const int changed = DM()->Qry.numRowsAffected();
        DM()->Qry.finish();
        // Zero rows changed is thrown so that it reaches the same failure message as a database
        // error.
        if (changed < 1)
            throw DbError(QStringLiteral("会员卡类型不存在"));
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    // The refresh runs after the write and outside the try. A failed refresh is handled by
    // guarded, and the save is still reported as done.
    guarded(this, [] { DM()->Qlx->refresh(); });
    platform().information(this, QStringLiteral("数据保存成功！"));
    accept();
}
