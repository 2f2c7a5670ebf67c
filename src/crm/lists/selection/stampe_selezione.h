#pragma once
// The prints of the selection wizards: the registry listing of accounts or leads with their
// competitor data, the address labels (one, two or three side by side, or on a dot-matrix printer
// through a work table of the local database) and the phone book with the contact persons. Each
// layout is built into its module and may be replaced by a template of the company.

#include "crm/lists/selection/condizione_selezione.h"
#include "reports/printing/modulo_report.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TDataSet;
class TDataSource;
class TReport;
class TXDatabase;
class TXDBPipeline;
class TXMemTable;
class TXQuery;
class TXStampaAghi;
class TXTable;

// "Tabulato Anagrafica": one group per account kind, each on a new page, the competitor data under
// each account when asked.
class Tfwlra0022s : public TfKP7ReportB {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0022s(QObject *owner = nullptr);
    ~Tfwlra0022s() override;
    // The wizard's parameter record: FlConcorrenza.
    void InitForm(TXMemTable *Tp);
    bool FlConcorrenza = false;
    TXQuery *qDatiConc = nullptr;
    TDataSource *dsDatiConc = nullptr;

protected:
    Tfwlra0022s(QObject *owner, TTipoSelezione tipo);
    void CollegaReport(TReport *report) override;

private:
    std::unique_ptr<TXDBPipeline> FConcorrenza;
};

// "Tabulato Anagrafica Lead": the same layout over the leads with their CRM row.
class Tfwlra0030s : public Tfwlra0022s {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0030s(QObject *owner = nullptr);
};

// The address labels of accounts. FAghi of the print component sends them to the dot-matrix
// engine, which prints the work table CaricaEtichette fills, NumBande accounts a row.
class Tfwlra0022s_002 : public TfKP7ReportB {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0022s_002(QObject *owner = nullptr);
    ~Tfwlra0022s_002() override;
    // NumBande from the parameter record; the title on every layout.
    void IntPars(TXMemTable *tPars);
    int NumBande = 1;
    // The layout of the bands (1, 2 or 3; the dot-matrix print always has one) and its template:
    // the module's, "_2" or "_3". False when the template could not be loaded (warning shown).
    bool ScegliLayout();
    QString NomeModello() const { return FNomeModello; }

    // The local work database of the dot-matrix print; by default the session's.
    TXDatabase *DatabaseLavoro = nullptr;
    TXTable *t_StEtichetteCliFor = nullptr;
    TXStampaAghi *StampaAghi = nullptr;
    // Fills the work table from the label query, NumBande accounts a row; false after telling the
    // error (the table then holds no row to print).
    bool CaricaEtichette();
    // The dot-matrix print's handler: the work table filled, then its rows printed.
    void StampaEtichetteAghi(TXStampaAghi *s);

protected:
    Tfwlra0022s_002(QObject *owner, TTipoSelezione tipo);
    void CollegaReport(TReport *report) override;

private:
    TXDatabase *Lavoro() const;
    QString FNomeModello;
};

// The lead labels.
class Tfwlra0030s_002 : public Tfwlra0022s_002 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0030s_002(QObject *owner = nullptr);
};

// "Rubrica Telefonica": accounts by initial, each with its contact persons when asked.
class Tfwlra0022s_003 : public TfKP7ReportB {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0022s_003(QObject *owner = nullptr);
    ~Tfwlra0022s_003() override;
    void InitForm(TXMemTable *Tp, bool FlCon);
    bool FlContatti = false;
    TXQuery *qDett = nullptr;
    TDataSource *dsDett = nullptr;

protected:
    void CollegaReport(TReport *report) override;

private:
    std::unique_ptr<TXDBPipeline> FDett;
    // The account of the last detail printed: its footer lists that account's contact persons.
    QString FContoTp, FConto;
};

// The built-in layouts, as the modules hold them and the shipped templates are written from.
void CostruisciTabulatoAnagrafica(TReport &r, const QString &titolo);
void CostruisciEtichetteAnagrafiche(TReport &r, int colonne);
void CostruisciRubricaTelefonica(TReport &r);

// The wizard's print of FlFormato (0 listing, 1 labels, 2 phone book for accounts). False when it
// did not print (the reason was told). Stampa, when set, prints the ready module in place of the
// preview choice.
bool StampaSelezione(QWidget *owner, TTipoSelezione tipo, TXMemTable *pars, const QString &where,
                     const QString &ordine, bool conContatti, bool laser);
std::function<void(TfKP7ReportB &)> &FunzioneStampaSelezione();

// Makes StampaSelezione the wizards' print.
void InstallaStampeSelezione();
