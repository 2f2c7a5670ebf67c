#pragma once
// The "System info" dialogs over the data of sys_info.h.

#include "shell/sys_info.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfSysInfo(QWidget *owner = nullptr);
    void Mostra(const TDatiSysInfo &dati);
    QLineEdit *Campo(const QString &nome) const;

    QPushButton *btOk = nullptr;
    QPushButton *btAnnulla = nullptr;
    QPushButton *btnModuli = nullptr;

private:
    void Stampa();
    void ApriModuli();
};

class TfSysInfoModuli : public QDialog {
    Q_OBJECT
public:
    // `cartellaProgramma` and `cartellaCustom` (the customisation's "Packages" is looked for in it).
    TfSysInfoModuli(const QString &cartellaProgramma, const QString &cartellaCustom, QWidget *owner = nullptr);
    QTreeWidget *lvModuli = nullptr;
};

// Fills the dialog and shows it modally.
void MostraSysInfo(QWidget *mainForm, const QString &versione);
