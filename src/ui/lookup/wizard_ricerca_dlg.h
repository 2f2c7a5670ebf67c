#pragma once
// The lookup wizard's dialogs: thin widgets over TWizardRicerca (modello_wizard.h).

#include "ui/lookup/modello_wizard.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TDataSource;
class TKDBGriglia;
class TXQuery;

// "Wizard gestione ricerche": three pages, "Tabelle e campi", "Condizioni / ordinamento", "Fine".
class TFZoomWizardDlg : public QDialog {
public:
    TFZoomWizardDlg(QWidget *owner, TXDatabase *connessione);
    ~TFZoomWizardDlg() override;

    // True when the variant could be loaded (the failure has been shown).
    bool LeggiRicerca(const QString &file, const QString &codice);
    TWizardRicerca &Wizard() { return FWiz; }
    TModelloWizard &Modello() { return FWiz.Modello; }
    // The saved variant's file after "Salva".
    QString NomeFile() const { return FNomeFile; }

    int Pagina() const;
    void VaiPagina(int pagina);

    // The commands of the buttons, also for code that drives the wizard.
    void AggiungiTabella();
    void EliminaTabella();
    void ModificaRelazione();
    void ModificaCriterio(int riga);
    void Salva();

    // The dialogs the wizard opens, replaceable so that tests can answer them: the table chosen
    // (empty: cancelled), the relation confirmed (false: cancelled), the criteria dialog's result.
    std::function<QString(const QStringList &tabelle)> ScegliTabella;
    std::function<bool(TModelloRelazione &relazione)> ConfermaRelazione;

private:
    void CreaPagine();
    void AggiornaTabelle(int selezionata);
    void TabellaSelezionata();
    void AggiornaCampiSEL();
    void AggiornaCriteri();
    void AggiornaOrdine();
    void ApriAnteprima();
    void TitoloCliccato(int colonna);
    void NomeModificato();
    void AggiornaPulsanti();
    bool ApriDialogoRelazione(TModelloRelazione &relazione);

    TWizardRicerca FWiz;
    QString FNomeFile;
    QLabel *FTitoloPagina = nullptr;
    QStackedWidget *FPagine = nullptr;
    QListWidget *FTabelle = nullptr, *FCampi = nullptr, *FCampiSEL = nullptr;
    QPlainTextEdit *FRelazione = nullptr;
    QTableWidget *FCriteri = nullptr;
    QListWidget *FSelezionati = nullptr, *FOrdine = nullptr;
    TKDBGriglia *FGriglia = nullptr;
    std::unique_ptr<TXQuery> FAnteprima;
    std::unique_ptr<TDataSource> FSorgente;
    QLineEdit *FTitolo = nullptr, *FNome = nullptr;
    QCheckBox *FPrivata = nullptr;
    QRadioButton *FDefault = nullptr, *FNomeRicerca = nullptr;
    QPushButton *FIndietro = nullptr, *FAvanti = nullptr, *FSalva = nullptr;
    bool FAggiorno = false;
};

// "Seleziona tabella".
class TFSelezionaTabellaDlg : public QDialog {
public:
    TFSelezionaTabellaDlg(QWidget *owner, const QStringList &tabelle);
    QString Tabella() const;

private:
    QListWidget *FLista;
};

// "Relazione".
class TFRelazioneDlg : public QDialog {
public:
    // campiTabella gives the fields of a linked table.
    TFRelazioneDlg(QWidget *owner, TModelloRelazione &relazione,
                   std::function<QStringList(const QString &)> campiTabella);
    void accept() override;

private:
    void Aggiorna();
    TModelloRelazione &FModello;
    std::function<QStringList(const QString &)> FCampiTabella;
    QListWidget *FIndici, *FChiave, *FCollegata, *FCampi, *FRelazioni;
    QCheckBox *FStretta;
    bool FAggiorno = false;
};

// "Criteri": the criterion of one row of the grid, with moves to the rows around it.
class TFCriteriDlg : public QDialog {
public:
    TFCriteriDlg(QWidget *owner, QList<TCriterio> &righe, int riga);
    int Riga() const { return FRiga; }
    void accept() override;

private:
    void Carica();
    bool Memorizza();
    void Sposta(int delta);
    QList<TCriterio> &FRighe;
    int FRiga;
    QLabel *FCampo;
    QComboBox *FTipo;
    QStackedWidget *FValori;
    QLineEdit *FValore, *FDa, *FA;
    QTableWidget *FLista;
    QCheckBox *FNascosto;
};

// "Seleziona ricerca": the variants of a code, with delete.
class TFScegliRicercaDlg : public QDialog {
public:
    TFScegliRicercaDlg(QWidget *owner, const QString &codice);
    QString NomeFile() const;
    void EliminaSelezionata();

private:
    void Carica();
    QString FCodice;
    QStringList FFile;  // the listed variants' file names
    QList<int> FImmagini;
    QListWidget *FLista;
    QPushButton *FOk;
};
