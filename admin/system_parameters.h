#pragma once
// TFxtcs1: the system parameters dialog, the backup folder and the switch of
// the automatic backup on exit, kept in section "system" of xtcs.syy.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFxtcs1 : public QDialog {
    Q_OBJECT
  public:
    explicit TFxtcs1(QWidget *parent = nullptr);

    QLineEdit *Ewz1; // the backup folder
    QPushButton *SpeedButton2;
    QCheckBox *CheckBox1;   // " 启用自动备份"
    QPushButton *XPButton1; // "保存"
    QPushButton *XPButton2; // "关闭"

    // Reads the settings file into the controls.
    void FormShow();
    // Chooses the backup folder.
    void SpeedButton2Click();
    // Writes the controls to the settings file.
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;
};

// The dialog of the run, created at start-up.
TFxtcs1 *Fxtcs1();
