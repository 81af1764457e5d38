#pragma once
// TFsjwh: the data maintenance screen, writing a backup copy of the database
// into a new file and restoring the database from a chosen copy.

#include <QDialog>

class QLineEdit;
class QPushButton;

// The backup file name as chosen: ".mdb" appended unless the name's extension
// (from the last "." of its file name on) is exactly ".mdb", case and all; a
// name that is blank stays as it is.
QString withBackupExtension(const QString &name);

class TFsjwh : public QDialog {
    Q_OBJECT
  public:
    explicit TFsjwh(QWidget *parent = nullptr);

    QLineEdit *Edit1; // the backup file to write
    QPushButton *SpeedButton1;
    QPushButton *XPButton2; // "开始备份"
    QLineEdit *Edit2;       // the backup file to restore from
    QPushButton *SpeedButton2;
    QPushButton *XPButton1; // "开始恢复"

    // Empties both file boxes.
    void FormShow();
    // Chooses the backup file to write.
    void SpeedButton1Click();
    // Chooses the backup file to restore from.
    void SpeedButton2Click();
    // Compacts the database into the chosen new file.
    void XPButton2Click();
    // Replaces the database by the chosen backup.
    void XPButton1Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // Opens the connection again, before the outcome is shown; a database
    // that cannot be opened is reported after it in the plain box.
    void reopenAndTell(const QString &outcome);
};

// The screen of the run, created on first use.
TFsjwh *Fsjwh();
