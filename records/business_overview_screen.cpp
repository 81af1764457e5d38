/*
 * Builds the business overview screen: four money figures above a two-by-three grid of charts, all
 * filled from one OverviewFigures read from the database. A program-driven show resets the custom
 * range and calls XPButton1Click. That call reads the figures for today and the chosen period into
 * m_figures, then redraws every label and chart through fillCharts. Changing the period or either
 * date, and pressing F5, go the same way. The helpers in the anonymous namespace rebuild one chart
 * from scratch on each call. The chart area widget is what the image export, the printing and the
 * PDF save capture through snapshot.
 */
#include "records/business_overview_screen.h"

#include "core/data_module.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

// Colours apart in lightness as well as in hue, so that the charts stay
// readable when printed in grey.
const QList<QColor> kPalette = {QColor(0x2f, 0x4b, 0x7c), QColor(0xa6, 0xb8, 0xcc),
                                QColor(0x66, 0x66, 0x66), QColor(0xd9, 0xa4, 0x41),
                                QColor(0xc8, 0xc8, 0xc8)};

// Index 0 is the catch-all; fillCharts looks categories up by these indices and places index 0
// last.
const char *const kCategoryNames[] = {"其他", "积分卡", "储值卡", "计次卡", "期限卡"};

QChart *newChart(const QString &title) {
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Removes the series and axes of the last filling (the chart gives removed
// axes back to the caller).
void clearChart(QChart *chart) {
    // QChart deletes the series it removes, which also drops their hover connections; the axes are
    // only detached, hence the delete below.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void showTip(const QString &text) {
    QToolTip::showText(QCursor::pos(), text);
}

// Bars, one set a series of values, over the category labels.
void fillBars(QChart *chart, const QStringList &labels,
              const QList<std::pair<QString, QList<double>>> &sets) {
    clearChart(chart);
    auto *series = new QBarSeries;
    int colour = 0;
    double top = 0;
    for (const auto &[name, values] : sets) {
        auto *set = new QBarSet(name);
        // Colours cycle through the palette, so a sixth set would reuse the first colour.
        set->setColor(kPalette.at(colour++ % kPalette.size()));
        for (double v : values) {
            *set << v;
            top = std::max(top, v);
        }
        series->append(set);
    }
    // The labels are captured by value, so the tip still has them after the caller's list is gone;
    // the index is checked against that list before use.
    QObject::connect(series, &QBarSeries::hovered, chart,
                     [labels](bool on, int index, QBarSet *set) {
                         if (on && index >= 0 && index < labels.size())
                             showTip(labels.at(index) + QStringLiteral("  ") + set->label() +
                                     QStringLiteral("：") + shortestDecimal(set->at(index)));
                     });
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    // The label angle depends on the count: 30 daily labels stand at -90 degrees, 10 labels at
    // -45, and 6 or fewer stay level.
    x->setLabelsAngle(labels.size() > 12 ? -90 : labels.size() > 6 ? -45 : 0);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    // Leaves ten percent headroom above the tallest bar: a top of 250 gives 275 before
    // applyNiceNumbers rounds the range. All-zero or empty data gets 0 to 1, so the axis still has
    // a span.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // A single set needs no legend.
    chart->legend()->setVisible(sets.size() > 1);
}

// Lines, one a series of values, over the category labels.
void fillLines(QChart *chart, const QStringList &labels,
               const QList<std::pair<QString, QList<double>>> &lines) {
    clearChart(chart);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    // Lines tilt to -45 degrees above six labels; unlike the bars, they have no -90 step.
    x->setLabelsAngle(labels.size() > 6 ? -45 : 0);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double top = 0;
    int colour = 0;
    for (const auto &[name, values] : lines) {
        auto *series = new QLineSeries;
        series->setName(name);
        // The colour index does not wrap, so there can be at most as many lines as the palette's
        // five colours; fillCharts passes two.
        QPen pen(kPalette.at(colour));
        pen.setWidth(2);
        // The second line dashed: told apart without colour.
        if (colour++ > 0)
            pen.setStyle(Qt::DashLine);
        series->setPen(pen);
        series->setPointsVisible(true);
        for (int i = 0; i < values.size(); ++i) {
            // x is the position i, so point i lines up with category label i.
            series->append(i, values.at(i));
            top = std::max(top, values.at(i));
        }
        QObject::connect(series, &QLineSeries::hovered, chart,
                         [labels, name](const QPointF &p, bool on) {
                             // The hovered point is rounded to the nearest category index before
                             // the label lookup.
                             const int i = qRound(p.x());
                             if (on && i >= 0 && i < labels.size())
                                 showTip(labels.at(i) + QStringLiteral("  ") + name +
                                         QStringLiteral("：") + shortestDecimal(p.y()));
                         });
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // Set after every line is added, from the highest point of any line, with the same headroom
    // rule as the bars.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
}

// A pie of named values; slices of zero are left out.
void fillPie(QChart *chart, const QList<std::pair<QString, double>> &slices) {
    clearChart(chart);
    auto *series = new QPieSeries;
    int colour = 0;
    for (const auto &[name, value] : slices) {
        // The colour is taken before the zero test, so each entry keeps the colour of its place in
        // the list even when earlier entries are skipped: with the first slice zero, the second
        // still gets palette colour 1.
        const QColor c = kPalette.at(colour++ % kPalette.size());
        if (value <= 0)
            continue;
        QPieSlice *slice =
            series->append(name + QStringLiteral(" ") + shortestDecimal(value), value);
        slice->setColor(c);
        slice->setBorderColor(Qt::white);
    }
    QObject::connect(series, &QPieSeries::hovered, chart, [](QPieSlice *slice, bool on) {
        // The hovered slice pulls out while the pointer is on it and goes back when the pointer
        // leaves; the tip shows its share, so a percentage of 0.256 reads 25.6%.
        slice->setExploded(on);
        if (on)
            showTip(slice->label() + QStringLiteral("（") +
                    QString::number(slice->percentage() * 100, 'f', 1) + QStringLiteral("%）"));
    });
    chart->addSeries(series);
}

// Large bold centred label for one money figure.
QLabel *figureLabel(const char *name) {
    QLabel *l = named(new QLabel, name);
    QFont f = l->font();
    f.setPointSize(16);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TFjygk::TFjygk(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fjygk"));

    Ljr = figureLabel("Ljr");
    Lby = figureLabel("Lby");
    Lbn = figureLabel("Lbn");
    Lczye = figureLabel("Lczye");
    Cqj = named(new QComboBox, "Cqj");
    // The item order must follow OverviewPeriod, since chosenPeriod casts the current index
    // straight to it.
    Cqj->addItems({QStringLiteral("本月"), QStringLiteral("最近30天"), QStringLiteral("本年"),
                   QStringLiteral("自定义范围")});
    Dks = named(new QDateEdit, "Dks");
    Djs = named(new QDateEdit, "Djs");
    // Both range boxes start disabled; periodChanged enables them only for the custom range item.
    for (QDateEdit *d : {Dks, Djs}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    XPButton1 = namedButton(nullptr, "XPButton1", QStringLiteral("刷新"));
    XPButton2 = namedButton(nullptr, "XPButton2", QStringLiteral("导出图片"));
    XPButton3 = namedButton(nullptr, "XPButton3", QStringLiteral("打印"));
    XPButton4 = namedButton(nullptr, "XPButton4", QStringLiteral("保存为PDF"));
    XPButton5 = namedButton(nullptr, "XPButton5", QStringLiteral("关闭"));

    // What is printed and saved: the figures and the charts.
    m_chartArea = new QWidget;
    m_chartArea->setObjectName(QStringLiteral("m_chartArea"));
    m_chartArea->setAutoFillBackground(true);
    auto *figures = new QGridLayout;
    const QList<std::pair<QString, QLabel *>> captions = {{QStringLiteral("今日营业额"), Ljr},
                                                          {QStringLiteral("本月营业额"), Lby},
                                                          {QStringLiteral("本年营业额"), Lbn},
                                                          {QStringLiteral("储值卡余额"), Lczye}};
    // Row 0 holds the captions and row 1 the figures, one column per figure.
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = new QLabel(captions.at(i).first);
        caption->setAlignment(Qt::AlignCenter);
        figures->addWidget(caption, 0, i);
        figures->addWidget(captions.at(i).second, 1, i);
    }
    auto *grid = new QGridLayout;
    const QStringList titles = {
        QStringLiteral("近30天营业额"),     QStringLiteral("月营业额与上年同期"),
        QStringLiteral("各类会员卡营业额"), QStringLiteral("充值续费与营业额"),
        QStringLiteral("会员卡状态"),       QStringLiteral("每月新办会员卡")};
    // m_views takes the charts in title order, three to a row; fillCharts fills them by these
    // indices, so the titles and the fill order must stay aligned.
    for (int i = 0; i < titles.size(); ++i) {
        auto *view = new QChartView(newChart(titles.at(i)));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(360, 240);
        m_views << view;
        grid->addWidget(view, i / 3, i % 3);
    }
    auto *area = new QVBoxLayout(m_chartArea);
    area->addLayout(figures);
    area->addLayout(grid, 1);

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("会员卡类别统计期间：")));
    period->addWidget(Cqj);
    period->addWidget(Dks);
    period->addWidget(new QLabel(QStringLiteral("至")));
    period->addWidget(Djs);
    period->addStretch();
    for (QPushButton *b : {XPButton1, XPButton2, XPButton3, XPButton4, XPButton5})
        period->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        headingLabel(QStringLiteral("经营概况"), nullptr, Qt::AlignLeft | Qt::AlignVCenter));
    layout->addLayout(period);
    layout->addWidget(m_chartArea, 1);

    connect(XPButton1, &QPushButton::clicked, this, &TFjygk::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFjygk::XPButton2Click);
    connect(XPButton3, &QPushButton::clicked, this, &TFjygk::XPButton3Click);
    connect(XPButton4, &QPushButton::clicked, this, &TFjygk::XPButton4Click);
    // Close only hides the screen; the widget and its figures remain.
    connect(XPButton5, &QPushButton::clicked, this, &QWidget::hide);
    connect(Cqj, &QComboBox::currentIndexChanged, this, &TFjygk::periodChanged);
    // Any change to either date refreshes at once.
    connect(Dks, &QDateEdit::dateChanged, this, &TFjygk::XPButton1Click);
    connect(Djs, &QDateEdit::dateChanged, this, &TFjygk::XPButton1Click);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works only while the focus is on this screen or one of its children.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &TFjygk::XPButton1Click);
}

// In m_views order, which is the order of the titles.
QList<QChart *> TFjygk::charts() const {
    QList<QChart *> out;
    for (QChartView *v : m_views)
        out << v->chart();
    return out;
}

void TFjygk::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only program-driven shows reset the range and re-read the figures; a window restored by the
    // system keeps what it shows.
    if (!event->spontaneous())
        FormShow();
}

void TFjygk::FormShow() {
    const QDate today = platform().today();
    {
        // Blocked so that setting both dates does not fire two refreshes; the single read follows
        // below.
        const QSignalBlocker a(Dks), b(Djs);
        // The custom range defaults to the first of the current month through today.
        Dks->setDate(QDate(today.year(), today.month(), 1));
        Djs->setDate(today);
    }
    XPButton1Click();
}

DayRange TFjygk::chosenPeriod() const {
    // The date boxes are passed for every period, not only for the custom range.
    return periodDays(static_cast<OverviewPeriod>(Cqj->currentIndex()), platform().today(),
                      Dks->date(), Djs->date());
}

void TFjygk::periodChanged() {
    // Only the custom range item enables the date boxes.
    const bool range = Cqj->currentIndex() == static_cast<int>(OverviewPeriod::Range);
    Dks->setEnabled(range);
    Djs->setEnabled(range);
    XPButton1Click();
}

void TFjygk::XPButton1Click() {
    guarded(this, [&] {
        // The figures are replaced only after readOverview returns; the labels and charts are then
        // all redrawn from them.
        m_figures = readOverview(DM()->Conn(), platform().today(), chosenPeriod());
        fillCharts();
    });
}

void TFjygk::fillCharts() {
    const OverviewFigures &f = m_figures;
    Ljr->setText(formatMoney(f.today));
    Lby->setText(formatMoney(f.thisMonth));
    Lbn->setText(formatMoney(f.thisYear));
    Lczye->setText(formatMoney(f.storedValueHeld));

    QStringList days;
    for (const QDate &d : f.days)
        days << d.toString(QStringLiteral("MM-dd"));
    fillBars(m_views.at(0)->chart(), days, {{QStringLiteral("营业额"), f.dailyTakings}});
    fillLines(m_views.at(1)->chart(), f.months,
              {{QStringLiteral("近12个月"), f.monthlyTakings},
               {QStringLiteral("上年同期"), f.yearEarlier}});
    QList<std::pair<QString, double>> categories;
    // Categories 1 to 4 come first and the catch-all 0 last, so it takes the last colour; a
    // category missing from byCategory reads as 0 and gets no slice.
    for (int c = 1; c <= 4; ++c)
        categories.append({QString::fromUtf8(kCategoryNames[c]), f.byCategory.value(c)});
    categories.append({QString::fromUtf8(kCategoryNames[0]), f.byCategory.value(0)});
    fillPie(m_views.at(2)->chart(), categories);
    fillBars(m_views.at(3)->chart(), f.months,
             {{QStringLiteral("充值续费"), f.monthlyRenewals},
              {QStringLiteral("营业额"), f.monthlyTakings}});
    QList<std::pair<QString, double>> statuses;
    for (auto it = f.cardsByStatus.cbegin(); it != f.cardsByStatus.cend(); ++it)
        statuses.append({it.key().isEmpty() ? QStringLiteral("未知") : it.key(), it.value()});
    fillPie(m_views.at(4)->chart(), statuses);
    QList<double> issued;
    // The counts are turned into doubles for the bar helper.
    for (int n : f.newCards)
        issued << n;
    fillBars(m_views.at(5)->chart(), f.months, {{QStringLiteral("新办会员卡"), issued}});
}

// Taken from the labels, so the lines repeat the text of the last fill.
QStringList TFjygk::figureLines() const {
    return {QStringLiteral("今日营业额：") + Ljr->text(),
            QStringLiteral("本月营业额：") + Lby->text(),
            QStringLiteral("本年营业额：") + Lbn->text(),
            QStringLiteral("储值卡余额：") + Lczye->text()};
}

QImage TFjygk::snapshot() const {
    // Charts lay out their axes and legends when events are next handled:
    // a snapshot taken right after a refresh would miss them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only the chart area is captured, not the period row or the buttons.
    return m_chartArea->grab().toImage();
}

void TFjygk::XPButton2Click() {
    const QString path = platform().saveFileName(this, QStringLiteral("导出图片"),
                                                 QStringLiteral("PNG 图片 (*.png)"));
    // An empty path means the file dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    if (!snapshot().save(path, "PNG"))
        platform().error(this, QStringLiteral("图片保存失败！"));
}

void TFjygk::XPButton3Click() {
    platform().printImage(this, snapshot());
}

void TFjygk::XPButton4Click() {
    const QString path = platform().saveFileName(this, QStringLiteral("保存为PDF"),
                                                 QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    QPdfWriter pdf(path);
    // A4 landscape at 150 dots per inch sets the device units; the 297 mm width comes to about
    // 1754 dots.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(150);
    pdf.setTitle(QStringLiteral("经营概况"));
    QPainter p;
    // A failed begin leaves nothing to draw on, so the error is shown and the method stops.
    if (!p.begin(&pdf)) {
        platform().error(this, QStringLiteral("PDF文件保存失败！"));
        return;
    }
    // One page: the title, the date and the four figures as text, the
    // charts below them.
    const QRect page = p.viewport();
    QFont font = p.font();
    font.setPointSize(14);
    font.setBold(true);
    p.setFont(font);
    // One line height of the 14 pt bold font is the unit of this layout: the title's baseline sits
    // at one line, the figures' baseline at three, and the image starts at four.
    const int line = p.fontMetrics().height();
    p.drawText(0, line, QStringLiteral("经营概况  ") + dateText(platform().today()));
    font.setPointSize(11);
    font.setBold(false);
    p.setFont(font);
    const QStringList lines = figureLines();
    // The figures get equal columns: four figures on a page W wide start W/4 apart.
    const int column = page.width() / lines.size();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(i * column, line * 3, lines.at(i));
    const QImage image = snapshot();
    const QRect target(0, line * 4, page.width(), page.height() - line * 4);
    // The image is scaled to fit the space left while keeping its proportions, anchored at the top
    // left; any spare space falls to the right or the bottom.
    const QSize size = image.size().scaled(target.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(target.topLeft(), size), image);
    // end finishes writing the file; its failure is reported with the same message.
    if (!p.end())
        platform().error(this, QStringLiteral("PDF文件保存失败！"));
}

TFjygk *Fjygk() {
    // Kept across calls; QPointer turns null if the screen is destroyed.
    static QPointer<TFjygk> screen;
    return screenOfRun(screen);
}
