#pragma once
// TFxtsz: the receipt settings dialog (title, closing words, margins, copies),
// kept in section "system" of hygl.syy.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

class TFxtsz : public QDialog {
    Q_OBJECT
  public:
    explicit TFxtsz(QWidget *parent = nullptr);

    QLineEdit *Ebt;
    QLineEdit *Ewy;
    QSpinBox *Ebj1;
    QSpinBox *Ebj2;
    QSpinBox *Esl;
    QPushButton *XPButton1;
    QPushButton *XPButton2;

    // Reads the settings file into the controls.
    void FormShow();
    // Writes the controls to the settings file.
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;
};

// The dialog of the run, created on first use.
TFxtsz *Fxtsz();
