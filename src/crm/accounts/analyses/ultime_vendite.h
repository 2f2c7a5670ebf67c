#pragma once
// "Analisi ultime vendite del prodotto": the latest movements of the articles sold to a customer or
// bought from a supplier, from the company's procedure spUltimiMovCliFor, with the price per base
// unit and the net price after the row discounts, and their print.

#include "reports/printing/modulo_report.h"
#include "ui/forms/dialogo_base.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

class QPushButton;
class TDataSet;
class TField;
class TKDBGriglia;
class TXDataSource;
class TXStoredProc;

class TFwlra0051f_002 : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0051f_002(QWidget *owner = nullptr);
    ~TFwlra0051f_002() override;

    // --- first new virtual operation
    // Caption, columns by the user's price option, then the movements of the account: FlCliFor 0
    // sales, 1 purchases; FlOrd the procedure's order. A failure is told and leaves the list empty.
    virtual void InitForm(const QString &IdConto, const QString &RagSoc, int FlCliFor, int FlOrd);

    // The calculated fields of the current (or painted) movement.
    void spUltimiMovCalcFields(TDataSet *ds);
    // "&Stampa": the report on the movements, painting held and the grid detached meanwhile.
    void btStampaClick();

    TXStoredProc *spUltimiMov = nullptr;
    TXDataSource *dsUltimiMov = nullptr;
    TKDBGriglia *dbgUltimiMov = nullptr;
    QPushButton *btStampa = nullptr;

    QString _IdConto;
    QString _RagSoc;
    int _FlCliFor = 0;

private:
    void LeggiArticoli();
    struct TCampiMovimento {
        TField *IdProdotto = nullptr, *IdDivisa = nullptr, *Prezzo = nullptr, *FattConvProd = nullptr;
        std::array<TField *, 5> Sconti{};
        TField *DecPrezzo = nullptr, *DecValore = nullptr, *_Prezzo = nullptr, *_PrezzoNetto = nullptr;
        TField *DsProdotto1 = nullptr, *DsProdotto2 = nullptr;
        // The company's decimals, and the last row's currency with its own (-1: the company's).
        int DecPrezzoDitta = 0, DecValoreDitta = 0;
        QString Divisa;
        QPair<int, int> DecDivisa{-1, -1};
    } FCampi;
    // Per opening: the articles' two descriptions and the currencies' decimals, read once. The
    // articles by the codes as the rows write them (FChiaviEsatte: every row's own code was read), or
    // else by the codes in capitals.
    // The articles are a list sorted by code, looked up from the place of the last code found: the
    // rows are calculated in their order at every move, and a hash of thousands of articles cost a
    // miss of the processor's cache at each. The codes are kept one after another in one text, the
    // descriptions once for a run of articles that repeat them.
    struct TArticolo {
        qsizetype Inizio = 0, Lunghezza = 0;
        qsizetype Descrizioni = 0;
    };
    void AggiungiArticolo(QStringView codice, const QString &ds1, const QString &ds2);
    void OrdinaArticoli();
    const QPair<QVariant, QVariant> *TrovaArticolo(QStringView codice);
    void SvuotaArticoli();
    QString FCodiciArticoli;
    std::vector<TArticolo> FArticoli;
    // As the calculated fields take them: a row's value is a copy, not a new variant of the text.
    std::vector<QPair<QVariant, QVariant>> FDescrizioni;
    size_t FUltimoArticolo = 0;
    bool FChiaviEsatte = false;
    QHash<QString, QPair<int, int>> FDivise;
};

// The movements' print: the title with the account, one line per movement, prices with the row
// currency's decimals and only for a user who may see prices.
class TFwlra0051s_002 : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit TFwlra0051s_002(QObject *owner = nullptr);

    virtual void InitPars(const QString &_IdConto, const QString &_RagSoc);
    void EseguiStampa(bool Anteprima, bool AnteprimaDEF) override;

    QString IdConto;
    QString RagSoc;

protected:
    void CollegaReport(TReport *report) override;
};

// What the account forms do on "Ult. vendite" / "Ult. acquisti": the dialog (of the class registered
// in its place) owned by the opener, shown modally and freed.
void ApriUltimeVendite(QWidget *opener, const QString &IdConto, const QString &RagSoc, int FlCliFor);

// spUltimiMovCliFor on an embedded company: per article, its latest invoice row of the account
// (@CLiFor 0 sales invoices to the customer, 1 purchase invoices from the supplier) with the
// columns the dialog reads; @Ordina 0 by article, any other value newest first.
void RegistraProceduraUltimiMovSQLite();
