#pragma once
// The first start on the demo asks for the demo users' password, typed twice.

#include <QDialog>

class QLabel;
class QLineEdit;

class TFPasswordDemo : public QDialog {
    Q_OBJECT
public:
    explicit TFPasswordDemo(QWidget *parent = nullptr);
    QString Password() const;
    QLineEdit *ePassword() const { return FPassword; }
    QLineEdit *eConferma() const { return FConferma; }
    QLabel *lErrore() const { return FErrore; }

    void accept() override;

private:
    QLineEdit *FPassword;
    QLineEdit *FConferma;
    QLabel *FErrore;
};

// The password, or empty when the user cancels.
QString ChiediPasswordDemo(QWidget *parent = nullptr);
