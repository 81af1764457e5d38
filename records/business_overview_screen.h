#pragma once
// TFjygk: the business overview, the owner's figures and charts at a glance:
// takings today, this month and this year, the money members hold on their
// stored-value cards, and charts of takings, categories, renewals and cards.
// Shown in the main window's work area.

#include "records/overview_figures.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

class TFjygk : public QWidget {
    Q_OBJECT
  public:
    explicit TFjygk(QWidget *parent = nullptr);

    QLabel *Ljr;    // takings today
    QLabel *Lby;    // takings this month
    QLabel *Lbn;    // takings this year
    QLabel *Lczye;  // money held on stored-value cards
    QComboBox *Cqj; // period of the category chart
    QDateEdit *Dks; // its range, when "自定义范围"
    QDateEdit *Djs;
    QPushButton *XPButton1; // "刷新" (also F5)
    QPushButton *XPButton2; // "导出图片"
    QPushButton *XPButton3; // "打印"
    QPushButton *XPButton4; // "保存为PDF"
    QPushButton *XPButton5; // "关闭"

    // The figures shown, as last read.
    const OverviewFigures &figures() const { return m_figures; }
    // The charts, in the order they are laid out.
    QList<QChart *> charts() const;

    void FormShow();
    // Reads every figure again and redraws the charts.
    void XPButton1Click();
    void XPButton2Click();
    void XPButton3Click();
    void XPButton4Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // The period of the category chart chosen: the range boxes serve only
    // "自定义范围"; the figures are read again.
    void periodChanged();
    DayRange chosenPeriod() const;
    void fillCharts();
    // The figures and the charts as one image, for printing and files.
    QImage snapshot() const;
    QStringList figureLines() const;

    QWidget *m_chartArea;
    QList<QChartView *> m_views;
    OverviewFigures m_figures;
};

// The screen of the run, created on first use.
TFjygk *Fjygk();
