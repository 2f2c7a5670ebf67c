#pragma once
// What a pass of the totals engine over many documents reads once: within one pass (one
// transaction, nobody changing the company's codes meanwhile) a causal, a customer, a payment term,
// the stamp duty of a date and the fixed VAT codes of a date give the same answer for every
// document, and reading them again through the lookups prepared a statement per document. Each
// answer is kept by what it was asked with, and the whole is forgotten with the pass.

#include "base/tdatetime.h"
#include "context/scadenze_pagamento.h"
#include "documents/totals/totali_docs.h"

#include "data/query.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// The causal's settings the header reading takes.
struct TCausaleLettaTotali {
    bool Trovata = false;
    bool Scorporo = false;
    bool IvaManodopera = false;
    QString IdCausaleCont;
    int FlTipoDocumento = 0;
    int TipoEmissione = 0;
    bool FatturaXML = false;
};

// A payment term and its rows as the calculation reads them.
struct TPagamentoLettoTotali {
    bool Trovato = false;
    TDatiPagamentoTotali Pagamento;
    std::array<double, CapacitaRateTotali + 1> Perc{};
    std::array<QString, CapacitaRateTotali + 1> Tipi{};
    TIntervalliRate Giorni{};
    int Righe = 0;
};

// A code table of the company read whole, once, in the columns a pass reads of it. A Locate by the
// key it was made for finds the row through a hash and shows that row alone, so that what reads the
// row by Locate and FieldByName (the due-date routine, the header reading) finds what the company's
// lookup would find: the row whose key columns hold exactly the values asked for, none when every
// value asked for is empty. Any other search is the dataset's own, over every row.
class TCodiciPassaggioTotali final : public TXQuery
{
public:
    TCodiciPassaggioTotali(TXDatabase *db, const QString &tabella, const QStringList &chiave,
                           const QStringList &colonne);
    bool Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni) override;

protected:
    bool FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista) override;

private:
    static QString ChiaveDi(const QStringList &valori);
    QStringList FChiave;
    QString FCampiChiave;
    QHash<QString, int> FPosizioni; // by key, the row's place in the order read
    int FMostrata = -1;             // the place shown; -1 none
    bool FIndicizzata = false;
};

// The rows of every document of a pass read by one statement, in document order, and shown one
// document at a time: opening the rows again for each document made its fields and read its column
// types anew, which cost more than the document's whole calculation. The rows of each document are
// found once, at the first showing, by the key column the store keeps; the reading is not written to.
class TRigheDocumentoPassaggio final : public TXQuery
{
public:
    explicit TRigheDocumentoPassaggio(const QString &chiave) : FChiave(chiave) {}

    // Shows the rows of the document, in the order read, the first current; none for a document
    // the reading has no rows of.
    void MostraDocumento(qint64 kdoc);

protected:
    bool FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista) override;

private:
    QString FChiave;
    qint64 FDocumento = std::numeric_limits<qint64>::min();
    size_t FCandidati = size_t(-1);
    std::unordered_map<qint64, std::vector<int>> FRighe;
};

struct TLettureCostantiTotali {
    // By document type and causal code.
    QHash<QString, TCausaleLettaTotali> Causali;
    // By customer code: whether found, FlSoggettoRdA, FlRaggFattura.
    struct TClienteLetto {
        bool Trovato = false;
        int FlSoggettoRDA = 0;
        int FlRaggFattura = 0;
    };
    QHash<QString, TClienteLetto> Clienti;
    // By accounting causal: FlFatturaCEE.
    QHash<QString, int> CausaliContabili;
    // By supplier, exemption and document type: the EU-invoice kind.
    QHash<QString, int> FornitoriUE;
    // By term.
    QHash<QString, TPagamentoLettoTotali> Pagamenti;
    // The stamp duty and the fixed VAT codes are the table's row of the latest starting date up to
    // the document's: documents of hundreds of dates share a few rows. Each answer is kept by the
    // span of dates it holds for (the index of the starting date, -1 before the first), the spans
    // read once from the table; by the date itself when the table's dates cannot be compared as
    // the engine compares them (not all texts, or a date twice).
    struct TValiditaPerData {
        bool Letta = false;
        bool Usabile = false;
        QStringList Inizi; // the starting dates as stored, in the engine's text order
        // The span of the date; false when the spans are not usable.
        bool Intervallo(TXDatabase *db, const char *tabella, const char *colonna, TDateTime data, int &indice);
    };
    TValiditaPerData ValiditaBolli, ValiditaCodiciFissi;
    // The exempt documents' stamp duty and its threshold, by span (or date).
    std::map<double, std::pair<double, double>> Bolli;
    // The five fixed VAT codes, by span (or date).
    std::map<double, QStringList> CodiciIvaFissi;

    // The fixed accounts by name and accounting causal, as LeggiContoFisso answers them.
    QHash<QString, QString> ContiFissi;
    // By product code: FlApplicaRdA as the products' lookup finds it, -1 for a code it does not find.
    QHash<QString, int> ArticoliRdA;
    // By agent code, as the agents' lookup finds it: its account and, where the table has the
    // column, its commission kind.
    struct TAgenteLetto {
        bool Trovato = false;
        QString IdConto;
        bool ConTipo = false;
        int TipoProvv = 0;
    };
    QHash<QString, TAgenteLetto> Agenti;

    // The code tables read whole, made at their first use: the chart of accounts and the payment
    // terms as the due dates read them, the customers as the header does.
    // A table that cannot be read so (a company whose table lacks one of the columns) leaves the
    // company's lookup to answer, as it does outside a pass.
    std::unique_ptr<TCodiciPassaggioTotali> TabellaConti, TabellaPagamenti, TabellaClienti;
    bool ContiIllegibili = false, PagamentiIllegibili = false, ClientiIllegibili = false;
    TDataSet &PianoContiScadenze(TXDatabase *db);
    TDataSet &PagamentiScadenze(TXDatabase *db);
    TDataSet &ClientiTesta(TXDatabase *db);
};

// LeggiContoFisso and LeggiContoFissoDoc, each name and causal read once while the readings stay
// constant (`letture` not null); as they answer otherwise.
QString ContoFissoTotali(TLettureCostantiTotali *letture, const QString &nome, const QString &causale = QString());
QString ContoFissoDocTotali(TLettureCostantiTotali *letture, const QString &nome, const QString &causale, int area,
                            int tipo);
