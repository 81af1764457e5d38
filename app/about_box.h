#pragma once
// The about box: program name and the using unit.

#include <QDialog>

class QLabel;

class TFabout : public QDialog {
    Q_OBJECT
public:
    explicit TFabout(QWidget *parent = nullptr);
    QLabel *Label2;

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};
