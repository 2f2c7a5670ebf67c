#pragma once
// The test forms: a data form and a grid form over the nations, a parameter form over a memory
// table, and a main window that records what the forms tell it.

#include "ui/forms/finestra_principale.h"
#include "ui/forms/form_dati.h"

#include <QMainWindow>
#include <QStringList>

class QMdiArea;
class TKDBCheckBox;
class TKDBEdit;
class TXMemTable;
class TXTable;

class TFNazioni : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFNazioni(QWidget *owner = nullptr);
    TXTable *tNazioni;
    TKDBEdit *eIdNazione;
    TKDBEdit *eDescrizione;
    TKDBEdit *eCodiceISO;
    TKDBCheckBox *cbFlCEE;
};

class TFNazioniGriglia : public TFDBGridChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFNazioniGriglia(QWidget *owner = nullptr);
    TXTable *tNazioni;
};

// Over "ParametriProva.defm" of the dictionary folder (written by the test).
class TFParametriProva : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFParametriProva(QWidget *owner = nullptr);
    TXMemTable *mParametri;
    TKDBEdit *eDaCodice;
    TKDBEdit *eACodice;
    int Esecuzioni = 0;
};

// Records the calls of the forms.
class TFinestraProva : public QMainWindow, public IFinestraPrincipale {
public:
    TFinestraProva();
    ~TFinestraProva() override;
    QMdiArea *AreaMDI() const override { return FArea; }
    void AttivaMdiChild(QWidget *) override { Chiamate << QStringLiteral("AttivaMdiChild"); }
    void ChiudiMdiChild(QWidget *) override { Chiamate << QStringLiteral("ChiudiMdiChild"); }
    void MDIGetFocus(QWidget *, TDataSource *s, TComandiRecord c) override
    {
        Sorgente = s;
        Comandi = c;
        Chiamate << QStringLiteral("MDIGetFocus");
    }
    void ChildStateChange(QWidget *, TDataSource *) override { ++CambiStato; }
    void MDIChildClose(QWidget *) override { Chiamate << QStringLiteral("MDIChildClose"); }
    QString kUltimaScelta() const override { return UltimaScelta; }
    void SetUltimaScelta(const QString &s) override { UltimaScelta = s; }
    QString UltimaSceltaHelp() const override { return UltimaSceltaAiuto; }
    void SetUltimaSceltaHelp(const QString &s) override { UltimaSceltaAiuto = s; }
    void InizializzaProgressBar(int, const QString &) override {}
    void ChiudiProgressBar() override {}
    bool UscitaInCorso() const override { return Uscita; }
    bool Uscita = false;

    QStringList Chiamate;
    TDataSource *Sorgente = nullptr;
    TComandiRecord Comandi = crNessuno;
    int CambiStato = 0;
    QString UltimaScelta = QStringLiteral("bbas0001");
    QString UltimaSceltaAiuto;

private:
    QMdiArea *FArea;
};
