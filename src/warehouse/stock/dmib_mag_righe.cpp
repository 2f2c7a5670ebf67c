// Movement rows from documents: the main row of a document row and the mirror row of a transfer,
// their cost and quantity details, and the balances they move. A rewrite or a removal takes the
// previous rows back out of every balance first. Nothing here starts or ends a transaction.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"
#include "warehouse/stock/dettagli_movimento.h"

#include "base/errori.h"
#include "context/ambito_documento.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

using namespace MagComune;

namespace
{

// value / quantity at the decimals; 0 where the division gives no number.
double Diviso(int dec, double valore, double quantita)
{
    // The zero test comes before the division, so a row without quantity gets price 0 instead of
    // infinity. Rounding is applied to the quotient: 90 over 10 gives 9.
    if (quantita == 0)
        return 0;
    const double r = valore / quantita;
    // A quotient that is infinite or not a number, for instance from a bad amount in the row, is
    // replaced by 0 so that it is not stored as a price.
    return std::isfinite(r) ? Arrotonda(dec, r) : 0;
}

// The family of a document decides which head and row fields Riempi reads, whether a row can be a
// return, and which settings name the return kinds.
enum class TGenere { Cliente, Dettaglio, Fornitore };

// Ties a document type number to the names of its row key, its head key and its causal lookup, so
// that the rest of the code needs no branch per type to find the keys.
struct TTipoDocMov {
    int Tipo;
    TGenere Genere;
    const char *ChiaveRigo;
    const char *ChiaveTesta;
    const char *Causali; // the company context's lookup of the document causals
};

// The number in the first column is also written to FlTipoDocum and is part of the key CercaRigo
// searches by. Changing one would leave the movement rows already stored under the old number
// unreachable.
const TTipoDocMov TipiDocMov[] = {
    {0, TGenere::Cliente, "KBolleCliR", "KBolleCliT", "lkCausBolleCli"},
    {1, TGenere::Cliente, "KFattCliR", "KFattCliT", "lkCausFattCli"},
    {6, TGenere::Dettaglio, "KVenditaDettR", "KVenditaDettT", "lkCausaliVendita"},
    {10, TGenere::Fornitore, "KBolleForR", "KBolleForT", "lkCausBolleFor"},
    {11, TGenere::Fornitore, "KFattForR", "KFattForT", "lkCausFattFor"},
    {13, TGenere::Fornitore, "KFattAutR", "KFattAutT", "lkCausFattAut"},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a type not
// listed. GeneraMovimentoMagazzino turns the null into an error before the pointer is used.
const TTipoDocMov *TipoDocMov(int tipo)
{
    for (const TTipoDocMov &t : TipiDocMov)
        if (t.Tipo == tipo)
            return &t;
    return nullptr;
}

// What the writing of one document row knows.
class TScritturaRigo {
public:
    TDMIBMag *M;
    // 2 writes a new movement, 1 rewrites an existing one and 3 removes it. With 1 and 3 the
    // previous rows are looked up and taken out of the balances; 3 then stops after deleting them.
    int TipoOp = 0;
    const TTipoDocMov *Tipo = nullptr;
    // The cost item under which the goods' own value is written in Costi. When it is empty no
    // goods line is written, and the document's cost lines are copied without leaving one out.
    QString IdVoceMerce;
    // Adds the document's costs to the value of the movement in Riempi, and turns on both the
    // writing of the cost lines in Costi and their deletion in StornaDettagli.
    bool FlDettCosti = false;
    // These datasets are borrowed from the caller or the module. Most methods work on the current
    // row of Mov, so whoever calls them must have positioned it first.
    TDataSet *DocT = nullptr, *DocR = nullptr, *Mov = nullptr, *Esist = nullptr, *Partite = nullptr, *MovD = nullptr;
    // One cursor serves the new causal, its counterpart and the previous causal. What is needed
    // later is therefore copied into the fields below before the cursor moves on.
    TXlkTable *Causali = nullptr;
    bool Matricole = false;       // the company keeps serials
    TDataSet *DsMatricole = nullptr; // the document's serials

    QString Causale, Contro;
    // Copied from the causal and, for the two Contro values, from its counterpart. The Contro
    // values stay 0 when there is no counterpart or it is not found.
    int Classe = 0, FlPartita = 0, FlPartitaContro = 0, FlEsistenza = 0, FlEsistenzaContro = 0;
    int Esercizio = 0, KRigo = 0, KTesta = 0, TipoRigo = 0;
    // May be null; Riempi then treats the row as one that carries a quantity.
    PTipoRigoDoc TipoRigoDoc = nullptr;
    bool SenzaSaldi = false; // a retail sale whose head does not update the balances
    int GesPartite = 0;
    bool Scorporo = false;
    // Kinds of row that count as returns. A slot left at 0 is unused, which is why RigoDiReso
    // rejects a row of kind 0 before comparing: it would otherwise match an empty slot.
    int TipiReso[2] = {0, 0};

    // Either condition is enough to require a mirror row. This describes the causal being written
    // now; whether the stored movement was a transfer is worked out separately, from its own
    // causal.
    bool Trasferimento() const { return Classe == 4 || !Contro.isEmpty(); }
    TField *F(const char *nome) const { return Mov->FieldByName(QString::fromLatin1(nome)); }
    QString Doc(const char *campo) const { return Testo(DocT, QString::fromLatin1(campo)); }
    QString Rigo(const char *campo) const { return Testo(DocR, QString::fromLatin1(campo)); }

    bool RigoDiReso() const
    {
        if (Tipo->Genere == TGenere::Fornitore)
            return false;
        // A kind of 0 is a kind not configured.
        return TipoRigo != 0 && (TipoRigo == TipiReso[0] || TipoRigo == TipiReso[1]);
    }

    // The amount net of VAT when the document's prices include it; unchanged whenever the VAT
    // cannot be taken out.
    double Netto(double importo, int dec) const
    {
        // Prices already net pass through unchanged, and the decimals argument is not looked at in
        // that case.
        if (!Scorporo)
            return importo;
        // A failure while reading the VAT rate or splitting the amount is absorbed and the amount
        // is kept as it is, so the movement is still written. With a rate of 22, an amount of 122
        // becomes 100.
        try {
            TXlkTable *iva = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
            if (!iva || !iva->Locate(QStringLiteral("IdIva"), Rigo("IdIva"), {}))
                return importo;
            double imponibile = 0, imposta = 0;
            ScorporaIvaImporto(dec, imponibile, imposta, importo, Numero(iva, QStringLiteral("Aliquota")));
            return std::isfinite(imponibile) ? imponibile : importo;
        } catch (const std::exception &) {
            return importo;
        }
    }

    // Converts the quantity in place from the row's unit, using the row's own conversion factor. A
    // failed conversion throws, which stops the whole movement, and the message names the item and
    // the document. The flag for the second quantity changes the message and not the calculation.
    void Converti(double &q, bool secondaria) const
    {
        if (!M->ConvQuantitaProdotto(Rigo("IdProdotto"), Rigo("IdUm"), Numero(DocR, QStringLiteral("FattConvProd")), q,
                                     false))
            throw EXError((secondaria ? QStringLiteral("Impossibile convertire quantità secondaria.\nCodice articolo: ")
                                      : QStringLiteral("Impossibile convertire quantità.\nCodice articolo: ")) +
                          Rigo("IdProdotto") + QStringLiteral("\nDocumento: ") + Doc("Anno") + QLatin1Char('-') +
                          Doc("IdCausale") + QLatin1Char('-') + Doc("Numero") + QStringLiteral(" del ") +
                          Gma(Data(DocT, QStringLiteral("DataDocumento"))));
    }

    void Riempi(int sub, bool nuovo, const QString &causale, int flEsistenza);
    void MuoviSaldi(bool Storno);
    void Costi();
    void Dettagli(int flEsistenza);
    // Throws rather than returning null, so callers can use the result directly. It is called just
    // where Matricole is set, so a company without serials does not need the module.
    IServiziMatricole &ModuloMatricole() const
    {
        IServiziMatricole *m = ServiziMatricole();
        if (!m)
            throw EXError(QStringLiteral("Modulo delle matricole non disponibile"));
        return *m;
    }
    void StornaDettagli();
    // The lot record of the detail det stands on, for the movement row's product, warehouse and date.
    TDatiLotti LottoDettaglio(TDataSet *det, double quantita, double valore) const
    {
        // The record is initialised first, so the members not filled here keep their starting
        // values. The warehouse comes from IdMagazzino1 of the movement, which on a mirror row is
        // the arrival warehouse.
        TDatiLotti d;
        M->InitDatiLotto(d);
        d.Prodotto = Testo(Mov, QStringLiteral("IdProdotto"));
        d.IdMagazzino = Intero(Mov, QStringLiteral("IdMagazzino1"));
        d.DataDoc = Data(Mov, QStringLiteral("DataMovimento"));
        d.IdVariante = Testo(det, QStringLiteral("IdVariante"));
        d.Gruppo = Testo(det, QStringLiteral("Gruppo"));
        d.IdLotto = Testo(det, QStringLiteral("IdLotto"));
        d.IdDimensioneD = Testo(det, QStringLiteral("IdDimensioneD"));
        d.Quantita = quantita;
        d.Valore = valore;
        return d;
    }
    // Takes the current row of Mov out of the balances and removes its details. Both steps read
    // the row, so it must still exist with its old values: call this after CercaRigo and before
    // Edit or Delete. The main row goes through the same two steps separately, because its old
    // causal is read between them.
    void Storna()
    {
        MuoviSaldi(true);
        StornaDettagli();
    }
    // Moves Mov to the row of this document row with the given sub number: 0 is the main row, 1
    // the mirror. For example type 1, row key 500 and sub 1 find the mirror of row 500. When it
    // returns false Mov is not on a usable row.
    bool CercaRigo(int sub)
    {
        return Mov->Locate(QStringLiteral("FlTipoDocum;KRigoDoc;SubNumOrdine"), QVariantList{Tipo->Tipo, KRigo, sub}, {});
    }
};

// Fills the fields of a row already in edit or append state and leaves the Post to the caller. The
// main row and the mirror share it: sub tells them apart, while causale and flEsistenza are those
// of the row being written. For the mirror the caller then overwrites the two warehouses.
void TScritturaRigo::Riempi(int sub, bool nuovo, const QString &causale, int flEsistenza)
{
    // These fields are set when the row is created. A rewrite of an existing row keeps the year,
    // protocol and sub number it already has, whereas a rewrite that found no previous row arrives
    // here with nuovo set.
    if (TipoOp == 2 || nuovo) {
        F("Esercizio")->SetAsInteger(Esercizio);
        F("Protocollo")->SetAsInteger(Intero(DocT, QStringLiteral("ProtMagazzino")));
        F("SubNumOrdine")->SetAsInteger(sub);
    }
    F("NumOrdine")->SetAsInteger(Intero(DocR, QStringLiteral("NumOrdine")));
    const TDateTime data = Data(DocT, QStringLiteral("DataDocumento"));
    ScriviData(F("DataMovimento"), data);
    ScriviData(F("DataCompetenza"), data);
    // An empty date is 0 and is not decoded; year and month are then written as 0.
    int anno = 0, mese = 0, giorno = 0;
    if (data != 0)
        DecodeDate(data, anno, mese, giorno);
    F("AnnoCompetenza")->SetAsInteger(anno);
    F("MeseCompetenza")->SetAsInteger(mese);

    const bool fornitore = Tipo->Genere == TGenere::Fornitore;
    const bool dettaglio = Tipo->Genere == TGenere::Dettaglio;
    // For supplier documents this is the date of the supplier's own document, while the movement
    // and accrual dates above stay those of the registered document.
    ScriviData(F("DataDocumento"), fornitore ? Data(DocT, QStringLiteral("DataDocEsterno")) : data);
    F("RifFornitore")->SetAsString(fornitore ? Doc("NumDocEsterno") : QString());
    F("IdContoTp")->SetAsString(fornitore ? Doc("IdFornitoreTp") : Doc("IdClienteTp"));
    F("IdConto")->SetAsString(fornitore ? Doc("IdFornitore") : Doc("IdCliente"));
    F("IdDestinazione")->SetAsInteger(Tipo->Genere == TGenere::Cliente ? Intero(DocT, QStringLiteral("IdDestinazione")) : 0);
    // The setting chooses whether the agents come from the document row or from its head. Supplier
    // movements get empty agents in both cases.
    const bool agentiRigo = Config(QStringLiteral("BPRA"), QStringLiteral("01"), QStringLiteral("FlAgentiRigo"), 0) != 0;
    for (const char *agente : {"IdAgente1", "IdAgente2"})
        F(agente)->SetAsString(fornitore ? QString() : agentiRigo ? Rigo(agente) : Doc(agente));
    // For retail sales these two fields are not written here.
    if (!dettaglio) {
        F("KLotto")->SetAsInteger(Intero(DocR, QStringLiteral("KLotto")));
        F("IdImballo")->SetAsString(Rigo("IdImballo"));
    }
    // The main row carries the batch when its own causal or the counterpart handles batches, the
    // mirror just when the counterpart does. With FlPartita 0 and FlPartitaContro 1 both rows
    // carry it; with 1 and 0 it is on the main row alone. Retail rows have none.
    const bool conPartita = !dettaglio && ((sub == 0 && (FlPartita > 0 || FlPartitaContro > 0)) ||
                                           (sub == 1 && FlPartitaContro > 0));
    F("Partita")->SetAsString(conPartita ? Rigo("Partita") : QString());
    F("IdProgetto")->SetAsString(dettaglio ? QString() : Rigo("IdProgetto"));
    if (!fornitore || Tipo->Tipo != 13) {
        F("IdDimensione")->SetAsString(Rigo("IdDimensione"));
        F("IdStagione")->SetAsString(Doc("IdStagione"));
    }
    // The text passed along joins the causal and the number padded to six digits: causal AB and
    // number 42 give AB-000042.
    F("RifDocumento")
        ->SetAsString(ImpostaRiferimentoDoc(Tipo->Tipo, Doc("IdCausale"), Intero(DocT, QStringLiteral("Anno")),
                                            Intero(DocT, QStringLiteral("Serie")), Intero(DocT, QStringLiteral("Numero")),
                                            Doc("IdCausale") + QLatin1Char('-') +
                                                QStringLiteral("%1").arg(Intero(DocT, QStringLiteral("Numero")), 6, 10,
                                                                         QLatin1Char('0')),
                                            true));
    F("OrdineValutaz")->SetAsInteger(0);
    F("IdCausale")->SetAsString(causale);
    F("IdStabilimento")->SetAsString(QString());
    const int magazzino = Intero(DocR, QStringLiteral("IdMagazzino"));
    const int arrivo = Intero(DocT, QStringLiteral("IdMagArrivo"));
    F("IdMagazzino1")->SetAsInteger(magazzino);
    // The second warehouse differs from the first just for a transfer with an arrival warehouse on
    // the head. With row warehouse 1 and arrival 3 the pair is 1 and 3; without an arrival, or for
    // a retail sale, it is 1 and 1.
    F("IdMagazzino2")->SetAsInteger(!Trasferimento() || dettaglio ? magazzino : arrivo != 0 ? arrivo : magazzino);
    F("IdReparto")->SetAsInteger(0);
    F("IdProdotto")->SetAsString(Rigo("IdProdotto"));
    F("FattConvProd")->SetAsFloat(Numero(DocR, QStringLiteral("FattConvProd")));

    // Quantities: a return row written with a negative quantity moves by the sign of the causal it
    // is written with.
    const int decQ = DecimaliQuantita();
    const double qRigo = Numero(DocR, QStringLiteral("Quantita"));
    const double q2Rigo = Numero(DocR, QStringLiteral("Quantita2"));
    // The sign is tested at the quantity decimals, so a residue smaller than those does not count
    // as negative. A return row with a positive quantity is treated like an ordinary row.
    const bool reso = RigoDiReso() && ConfrontaValori(decQ, qRigo, 0) < 0;
    // A return of -5 becomes 5 with flEsistenza 1 and stays -5 with flEsistenza -1. The sign is
    // settled before the unit conversion below.
    double q = reso ? -qRigo * flEsistenza : qRigo;
    double q2 = reso ? -q2Rigo * flEsistenza : q2Rigo;
    // A row kind that handles no quantity moves 0, and the conversion is skipped, so a unit that
    // cannot be converted does not block such a row.
    if (TipoRigoDoc && !TipoRigoDoc->FlTrattaQta) {
        q = 0;
        q2 = 0;
    } else {
        Converti(q, false);
        Converti(q2, true);
    }
    F("Quantita")->SetAsFloat(q);
    F("Quantita2")->SetAsFloat(q2);

    const int decPrezzo = Formati().GetDecimali(fnPrezzoIT);
    const int decValore = Formati().GetDecimali(fnValoreIT);
    double prezzo = M->CalcoloPrezzoMovMagazzino(DocT, DocR, Rigo("IdUm"), Scorporo, false);
    double valore = Netto(Numero(DocR, QStringLiteral("ControvaloreNN")), decValore);
    // The value is multiplied by the same factor as the quantity, so the two stay consistent and
    // the price divided out of them below keeps its sign.
    if (reso)
        valore = -valore * flEsistenza;
    // With a payment discount on the head the unit price is taken back from the value, so that
    // price and quantity match it: 90 for 10 pieces gives 9. A quantity of 0 keeps the price
    // calculated above, since there is nothing to divide by.
    if (!Vale(Numero(DocT, QStringLiteral("ScontoPagamento")), 0) && !Vale(q, 0))
        prezzo = Diviso(decPrezzo, valore, q);
    F("ValoreMerce")->SetAsFloat(0);
    F("ValoreSecondari")->SetAsFloat(0);
    F("IdDivisa")->SetAsString(Doc("IdDivisa"));
    F("Cambio")->SetAsFloat(Numero(DocT, QStringLiteral("Cambio")));
    ScriviData(F("Datacambio"), Data(DocT, QStringLiteral("DataCambio")));
    F("FlTipoDocum")->SetAsInteger(Tipo->Tipo);
    F("KRigoDoc")->SetAsInteger(KRigo);
    F("IdUmDoc")->SetAsString(Rigo("IdUm"));
    // The quantity as the document states it, in the unit of IdUmDoc, before conversion. It is
    // kept even when the row kind handles no quantity and Quantita is 0.
    F("QuantitaDoc")->SetAsFloat(reso ? -qRigo * flEsistenza : qRigo);
    // The document's costs are loaded onto the goods and the unit price follows. A value of 100
    // for 10 pieces with costs of 20 becomes 120, at a price of 12. When the quantity is 0 the
    // price takes the whole value.
    if (FlDettCosti) {
        TXSQLDataSet *s = M->SQL(QStringLiteral("XSQLSommaCostiDoc"));
        s->Close();
        s->Params.ParamByName(QStringLiteral("TipoDoc")).SetAsInteger(Tipo->Tipo);
        s->Params.ParamByName(QStringLiteral("KRigoDoc")).SetAsInteger(KRigo);
        s->Params.ParamByName(QStringLiteral("IdVoceMerce")).SetAsString(IdVoceMerce.isNull() ? QStringLiteral("") : IdVoceMerce);
        s->Open();
        // A sum over no rows comes back as null, so a missing row, a missing column and a null all
        // count as no costs.
        const double costi = s->Eof() || s->Fields().isEmpty() || s->Fields()[0]->IsNull() ? 0 : s->Fields()[0]->AsFloat();
        s->Close();
        if (ConfrontaValori(decValore, costi, 0) != 0) {
            valore += costi;
            prezzo = ConfrontaValori(decQ, q, 0) != 0 ? Diviso(decPrezzo, valore, q) : valore;
        }
    }
    F("PrezzoMov")->SetAsFloat(prezzo);
    F("Valore")->SetAsFloat(valore);
    F("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
    F("FlValutazione")->SetAsInteger(0);
    F("LivelloDB")->SetAsInteger(0);

    // The price decimals of the document's currency are looked up when Netto is going to use them.
    // In the other cases, or when the currency is not found, the value stays -1.
    int decPrezzoDivisa = -1;
    if (Scorporo) {
        TXQuery *divise = DMIBase ? DMIBase->Query(QStringLiteral("lkDivise")) : nullptr;
        if (divise) {
            if (!divise->Active())
                divise->Open();
            if (divise->Locate(QStringLiteral("IdDivisa"), Doc("IdDivisa"), {}))
                decPrezzoDivisa = Intero(divise, QStringLiteral("DecPrezzo"));
        }
    }
    // This is the price of the document row, with its five discounts stored beside it, and is
    // separate from PrezzoMov, which was derived from the value. On a return row a negative price
    // is made positive, leaving the sign to the quantity.
    double prezzoRigo = Netto(Numero(DocR, QStringLiteral("Prezzo")), decPrezzoDivisa);
    if (RigoDiReso() && ConfrontaValori(decPrezzoDivisa, prezzoRigo, 0) < 0)
        prezzoRigo = -prezzoRigo;
    F("Prezzo")->SetAsFloat(prezzoRigo);
    for (const char *sconto : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        F(sconto)->SetAsFloat(Numero(DocR, QString::fromLatin1(sconto)));
}

// The row's stock, batch and project balances, moved by it or (Storno) taken back.
void TScritturaRigo::MuoviSaldi(bool Storno)
{
    // Mov must stand on the row to be moved: already posted when adding, not yet changed when
    // taking back. SenzaSaldi stops this first update alone; the two that follow do not depend on
    // it. A failure in one throws, and the updates done before it are not undone here.
    if (!SenzaSaldi && !M->AggiornaEsistenzeMagazzino(Storno, Mov, Causali, Esist, true))
        throw EXError(QStringLiteral("Errore in aggiornamento esistenze!"));
    // Batch balances are kept when the setting is above 1; at 0 or 1 they are left alone, both in
    // moving and in taking back.
    if (GesPartite > 1 && !M->AggiornaPartiteMagazzino(Storno, Mov, Causali, Partite, true))
        throw EXError(QStringLiteral("Errore in aggiornamento partite!"));
    if (!M->AggiornaEsistenzeProgetti(Storno, Mov, Causali, M->TabellaClient(QStringLiteral("TRSEsistenzeProgetti"))))
        throw EXError(QStringLiteral("Errore in aggiornamento esistenze progetti!"));
}

// Writes the cost lines of the current movement row: first the goods' own line, then a copy of the
// document's other costs. It needs the key the row has after Post. On a rewrite StornaDettagli
// must have deleted the old lines, or they would be doubled.
void TScritturaRigo::Costi()
{
    if (!FlDettCosti)
        return;
    const int kMov = Intero(Mov, QStringLiteral("KMovMag"));
    if (!MovD->Active())
        MovD->Open();
    auto d = [this](const char *nome) { return MovD->FieldByName(QString::fromLatin1(nome)); };
    if (!IdVoceMerce.isEmpty()) {
        MovD->Append();
        d("KMovMag")->SetAsInteger(kMov);
        d("IdCosto")->SetAsString(IdVoceMerce);
        d("IdContoTp")->SetAsString(Testo(Mov, QStringLiteral("IdContoTp")));
        d("IdConto")->SetAsString(Testo(Mov, QStringLiteral("IdConto")));
        d("IdDivisa")->SetAsString(Testo(Mov, QStringLiteral("IdDivisa")));
        ScriviData(d("DataCambio"), Data(Mov, QStringLiteral("Datacambio")));
        d("Cambio")->SetAsFloat(Numero(Mov, QStringLiteral("Cambio")));
        double prezzoDivisa = 0;
        // A currency price that cannot be calculated is written as 0 and does not stop the
        // movement.
        try {
            prezzoDivisa = M->CalcoloPrezzoMovMagazzino(DocT, DocR, Rigo("IdUm"), Scorporo, true);
        } catch (const std::exception &) {
            prezzoDivisa = 0;
        }
        int decValoreDivisa = -1;
        // The currency query is used here if it is already open. Riempi runs before this on the
        // same row and opens it under the same condition, so no opening is repeated.
        if (Scorporo) {
            TXQuery *divise = DMIBase ? DMIBase->Query(QStringLiteral("lkDivise")) : nullptr;
            if (divise && divise->Active() && divise->Locate(QStringLiteral("IdDivisa"), Doc("IdDivisa"), {}))
                decValoreDivisa = Intero(divise, QStringLiteral("DecValore"));
        }
        d("ImportoDivisa")->SetAsFloat(Netto(Numero(DocR, QStringLiteral("ImportoNN")), decValoreDivisa));
        // The value of the goods alone. Unlike Valore on the movement row it leaves out the added
        // costs, which get lines of their own below.
        const double importo = Netto(Numero(DocR, QStringLiteral("ControvaloreNN")), Formati().GetDecimali(fnValoreIT));
        d("Importo")->SetAsFloat(importo);
        const double q = Numero(Mov, QStringLiteral("Quantita"));
        if (!Vale(Numero(DocT, QStringLiteral("ScontoPagamento")), 0) && !Vale(q, 0))
            prezzoDivisa = Diviso(Formati().GetDecimali(fnPrezzoIT), importo, q);
        d("PrezzoDivisa")->SetAsFloat(prezzoDivisa);
        MovD->Post();
    }
    QSqlQuery costi = M->Database()->Esegui(
        QStringLiteral("SELECT * FROM DettCostiDoc\nWHERE FlTipoDocumento = %1 AND KRigoDoc = %2\nORDER BY IdCosto")
            .arg(Tipo->Tipo)
            .arg(Intero(Mov, QStringLiteral("KRigoDoc"))));
    while (costi.next()) {
        // The item codes are compared without regard to case, so a document line whose code
        // differs from IdVoceMerce in case alone is still recognised as the goods line and not
        // written twice.
        const QString costo = costi.value(QStringLiteral("IdCosto")).toString();
        // The goods line is the row's own, written above.
        if (!IdVoceMerce.isEmpty() && costo.compare(IdVoceMerce, Qt::CaseInsensitive) == 0)
            continue;
        MovD->Append();
        d("KMovMag")->SetAsInteger(kMov);
        d("IdCosto")->SetAsString(costo);
        d("IdConto")->SetAsString(costi.value(QStringLiteral("IdConto")).toString());
        d("IdDivisa")->SetAsString(costi.value(QStringLiteral("IdDivisa")).toString());
        // A missing exchange date is cleared explicitly, so the field stays null instead of
        // receiving a converted date.
        const QVariant cambio = costi.value(QStringLiteral("DataCambio"));
        if (cambio.isNull())
            d("DataCambio")->Clear();
        else
            d("DataCambio")->SetAsVariant(cambio);
        d("Cambio")->SetAsFloat(costi.value(QStringLiteral("Cambio")).toDouble());
        d("ImportoDivisa")->SetAsFloat(costi.value(QStringLiteral("ImportoDivisa")).toDouble());
        d("Importo")->SetAsFloat(costi.value(QStringLiteral("Importo")).toDouble());
        MovD->Post();
    }
}

// Copies the quantity details of the document row under the movement row, with their serials and
// lot balances. It prepares the parameters and two callbacks, and ScriviDettagliMovimento does the
// writing. The callbacks capture local variables by reference, which holds because they are used
// before this method returns.
void TScritturaRigo::Dettagli(int flEsistenza)
{
    const int decQ = DecimaliQuantita();
    const double quantita = Numero(Mov, QStringLiteral("Quantita"));
    // A movement whose quantity is 0 at the decimals gets no details, and so no serials and no lot
    // balances either.
    if (ConfrontaValori(decQ, quantita, 0) == 0)
        return;
    TXClientTable *det = M->TabellaClient(QStringLiteral("TRSDettQtaDoc"));
    if (!det->RiapriVuota()) {
        det->Close();
        det->Open();
    }
    // The value of one unit, used to share the movement's value among the lots. A value of 120 for
    // 10 pieces gives 12, so a detail of 3 pieces enters its lot with 36.
    double unitario = quantita > 0 ? Numero(Mov, QStringLiteral("Valore")) / quantita : 0;
    if (!std::isfinite(unitario))
        unitario = 0;
    const int decValore = Formati().GetDecimali(fnValoreIT);
    TDettagliMovimento p;
    p.Db = M->Database();
    p.Mov = Mov;
    p.Det = det;
    p.TipoDoc = Tipo->Tipo;
    p.KRigoDoc = Intero(Mov, QStringLiteral("KRigoDoc"));
    p.KTestaDoc = KTesta;
    // On the embedded company through the module's kept reader; the servers get the text as ever.
    if (p.Db && IsSQLite(p.Db->TipoDataBase()))
        p.Lettura = M->SQL(QStringLiteral("XSQLDettagliRigoDoc"));
    // Movement details sit in the same table as document details and are told apart by type 99,
    // head key 0 and the movement key as row key. StornaDettagli finds them by exactly these three
    // values, so the two methods must change together.
    p.TipoDettaglio = 99;
    p.KRigo = Intero(Mov, QStringLiteral("KMovMag"));
    p.CampiTesto = {QStringLiteral("IdVariante"), QStringLiteral("Gruppo"), QStringLiteral("IdLotto"),
                    QStringLiteral("IdDimensioneD")};
    p.CampiNumero = {QStringLiteral("Prezzo")};
    p.ConMatricole = Matricole;
    // The module is asked for just when serials are kept, because asking for it throws if it is
    // not available.
    p.Matricole = Matricole ? &ModuloMatricole() : nullptr;
    p.DsMatricole = DsMatricole;
    p.MessaggiMatricole = true;
    p.ErroreMatricole = QStringLiteral("Errore in registrazione matricole da magazzino: ");
    p.ErroreMatricoleDettaglio = QStringLiteral("Errore in registrazione dettaglio matricole da magazzino: ");
    // Applies to a detail the same return rule and unit conversion that Riempi applies to the row,
    // so the details agree with the movement. On a return row a detail of -2 with flEsistenza 1
    // becomes 2 before conversion.
    p.Quantita = [&](const QSqlRecord &r, int n, double &dq, double &dq2) {
        dq = r.value(QStringLiteral("Quantita")).toDouble();
        dq2 = r.value(QStringLiteral("Quantita2")).toDouble();
        if (RigoDiReso() && ConfrontaValori(decQ, dq, 0) < 0) {
            dq = -dq * flEsistenza;
            dq2 = -dq2 * flEsistenza;
        }
        Converti(dq, false);
        // With one detail its second quantity is the movement's, already in the primary unit.
        if (n == 1)
            dq2 = Numero(Mov, QStringLiteral("Quantita2"));
        else
            Converti(dq2, true);
    };
    // Called once the detail is posted and still current. It moves the lot balance by the
    // converted quantity, unless the sale does not update balances. The first argument 0 adds;
    // StornaDettagli passes 1 to take the same kind of entry back.
    p.Registra = [&](const QSqlRecord &, TDataSet *det, double dq) {
        if (SenzaSaldi)
            return;
        TDatiLotti d = LottoDettaglio(det, dq, Arrotonda(decValore, dq * unitario));
        d.IdUM = Rigo("IdUm");
        d.FattConvProd = Numero(DocR, QStringLiteral("FattConvProd"));
        if (!M->AggiornaSaldiLotti(0, Testo(Mov, QStringLiteral("IdCausale")), d,
                                   M->TabellaClient(QStringLiteral("TRSLottiSaldi")), true, nullptr, 0))
            throw EXError(QStringLiteral("Errore in generazione progressivi lotto"));
    };
    ScriviDettagliMovimento(p);
}

// Removes what Costi and Dettagli wrote for the current movement row: cost lines, quantity details
// with their lot balances, and serials. It finds them through KMovMag and values them with
// PrezzoMov, so it must run while Mov still holds the old row, before Riempi changes it.
void TScritturaRigo::StornaDettagli()
{
    const int kMov = Intero(Mov, QStringLiteral("KMovMag"));
    if (FlDettCosti)
        M->Database()->ExecuteDirect(QStringLiteral("DELETE FROM MovMagazzinoD\nWHERE KMovMag = %1").arg(kMov));
    TXClientTable *det = M->TabellaClient(QStringLiteral("TRSDettQtaDoc"));
    if (!det->RiapriVuota()) {
        det->Close();
        det->Open();
    }
    QSqlQuery q = M->Database()->Esegui(
        QStringLiteral("SELECT * FROM DettQtaDoc\nWHERE FlTipoDocumento = 99 AND KTestaDoc = 0 AND KRigoDoc = %1").arg(kMov));
    // The keys are gathered before anything is deleted, so the deletions in the loop do not
    // disturb the query being read.
    QList<int> chiavi;
    while (q.next())
        chiavi << q.value(QStringLiteral("KDettQta")).toInt();
    const double prezzo = Numero(Mov, QStringLiteral("PrezzoMov"));
    const int decValore = Formati().GetDecimali(fnValoreIT);
    for (int k : chiavi) {
        // A key that cannot be found in the client table is passed over, with no lot update and no
        // deletion.
        if (!det->Locate(QStringLiteral("KDettQta"), k, {}))
            continue;
        if (!SenzaSaldi) {
            // The quantity is read from the stored detail, already signed and converted, so no
            // conversion is repeated. It must be read before the Delete below.
            const double dq = Numero(det, QStringLiteral("Quantita"));
            const TDatiLotti d = LottoDettaglio(det, dq, Arrotonda(decValore, prezzo * dq));
            if (!M->AggiornaSaldiLotti(1, Testo(Mov, QStringLiteral("IdCausale")), d,
                                       M->TabellaClient(QStringLiteral("TRSLottiSaldi")), true, nullptr, 0))
                throw EXError(QStringLiteral("Errore in annullamento progressivi lotto"));
        }
        det->Delete();
    }
    QString errore;
    // A failure here throws after the details and balances have already been changed, so undoing
    // them is up to the caller's transaction.
    if (Matricole && !ModuloMatricole().EliminaMatricoleMag(99, Mov, errore))
        throw EXError(QStringLiteral("Errore in cancellazione matricole da magazzino: ") + errore);
}

} // namespace

// Copies the details of a document row to the target row described by the parameters, and returns
// whether there were any. The source rows are all read before the first one is written, because
// the quantity callback needs their number and the target may be the same table.
bool ScriviDettagliMovimento(const TDettagliMovimento &p)
{
    QList<QSqlRecord> dettagli;
    // The kept reader needs a value for its head parameter, so it is used when the head key is not
    // negative. A negative key means no filter on the head, which the text query below handles by
    // leaving the condition out.
    if (p.Lettura && p.KTestaDoc >= 0) {
        TXSQLDataSet &l = *p.Lettura;
        l.Close();
        l.Params.ParamByName(QStringLiteral("TipoDoc")).SetAsInteger(p.TipoDoc);
        l.Params.ParamByName(QStringLiteral("KRigoDoc")).SetAsInteger(p.KRigoDoc);
        l.Params.ParamByName(QStringLiteral("KTestaDoc")).SetAsInteger(p.KTestaDoc);
        TFieldDefs defs;
        l.Leggi(defs, [&](const QVariant *riga) {
            // The raw values are rebuilt into a record with the field names, so the writing below
            // does not need to know which of the two ways the row came from.
            QSqlRecord r;
            for (int i = 0; i < defs.Count(); ++i) {
                QSqlField f(defs[i].Name);
                f.setValue(riga[i]);
                r.append(f);
            }
            dettagli << r;
        });
    } else {
        QString sql = QStringLiteral("SELECT * FROM DettQtaDoc\nWHERE FlTipoDocumento = %1 AND KRigoDoc = %2")
                          .arg(p.TipoDoc)
                          .arg(p.KRigoDoc);
        if (p.KTestaDoc >= 0)
            sql += QStringLiteral(" AND KTestaDoc = %1").arg(p.KTestaDoc);
        QSqlQuery q = p.Db->Esegui(sql);
        while (q.next())
            dettagli << q.record();
    }
    // Checked before any detail is written, so missing serial support stops the work with nothing
    // appended.
    if (p.ConMatricole && !p.Matricole)
        throw EXError(p.ErroreMatricole);
    QString errore;
    // Without details the serials are tied to the movement as a whole, with a null detail and zero
    // keys. With details they are generated one detail at a time in the loop below.
    if (p.ConMatricole && dettagli.isEmpty() &&
        !p.Matricole->GeneraMatricoleMag(false, p.TipoDettaglio, p.Mov, p.DsMatricole, nullptr, 0, 0, errore,
                                         p.MessaggiMatricole))
        throw EXError(p.ErroreMatricole + errore);
    TXClientTable *det = p.Det;
    for (const QSqlRecord &r : dettagli) {
        double dq = 0, dq2 = 0;
        // The callback receives the number of details along with the record, since a single detail
        // takes its second quantity from the movement instead of converting its own.
        p.Quantita(r, static_cast<int>(dettagli.size()), dq, dq2);
        det->Append();
        auto f = [det](const QString &nome) { return det->FieldByName(nome); };
        f(QStringLiteral("FlTipoDocumento"))->SetAsInteger(p.TipoDettaglio);
        f(QStringLiteral("KTestaDoc"))->SetAsInteger(0);
        f(QStringLiteral("KRigoDoc"))->SetAsInteger(p.KRigo);
        for (const QString &c : p.CampiTesto)
            f(c)->SetAsString(r.value(c).toString());
        for (const QString &c : p.CampiNumero)
            f(c)->SetAsFloat(r.value(c).toDouble());
        f(QStringLiteral("Quantita"))->SetAsFloat(dq);
        f(QStringLiteral("Quantita2"))->SetAsFloat(dq2);
        for (const char *c : {"QuantitaSpe", "Quantita2Spe", "QuantitaSal", "Quantita2Sal"})
            f(QString::fromLatin1(c))->SetAsFloat(0);
        // The detail is posted before the serials are generated and before the callback runs: both
        // work from the posted row, and the serials need its new KDettQta beside the key of the
        // source detail.
        det->Post();
        if (p.ConMatricole &&
            !p.Matricole->GeneraMatricoleMag(false, p.TipoDettaglio, p.Mov, p.DsMatricole, det,
                                             r.value(QStringLiteral("KDettQta")).toInt(),
                                             Intero(det, QStringLiteral("KDettQta")), errore, p.MessaggiMatricole))
            throw EXError(p.ErroreMatricoleDettaglio + errore);
        // Optional: without a callback the details are written and no further balance is moved
        // here.
        if (p.Registra)
            p.Registra(r, det, dq);
    }
    return !dettagli.isEmpty();
}

// Writes, rewrites or removes the movement of one document row. It first checks whether the row
// moves stock at all, then collects causal, year, keys and settings, takes the previous rows back,
// and finally writes the main row and, for a transfer, the mirror. True also covers the cases with
// nothing to move; false means an error was shown to the user.
bool TDMIBMag::GeneraMovimentoMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag, const QString &IdVoceMerce,
                                        bool FlDettCosti, TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                        TDataSet *DsEsistMag, TDataSet *DsPartite, TDataSet *DsMovMagD,
                                        TXQuery * /*QAppo*/, TDataSet *cdsMovMatricole)
{
    TScritturaRigo s{this};
    s.TipoOp = TipoOp;
    s.IdVoceMerce = IdVoceMerce;
    s.FlDettCosti = FlDettCosti;
    s.DocT = DsDocT;
    s.DocR = DsDocR;
    s.Mov = DsMovMag;
    s.Esist = DsEsistMag;
    s.Partite = DsPartite;
    s.MovD = DsMovMagD;
    try {
        const QString prodotto = Testo(DsDocR, QStringLiteral("IdProdotto"));
        TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
        if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {}))
            throw EXError(QStringLiteral("Prodotto ") + prodotto + QStringLiteral(" non esistente "));
        s.TipoRigo = Intero(DsDocR, QStringLiteral("TipoRigo"));
        const int protocollo = Intero(DsDocT, QStringLiteral("ProtMagazzino"));
        // A document of type 0 flagged FlContoLavoro, whose row is of the configured kind, is
        // treated like an item without stock, provided the module is active. The default of -1
        // keeps an unset configuration from matching a row of kind 0.
        const bool contoLavoro =
            TipoDoc == 0 && Intero(DsDocT, QStringLiteral("FlContoLavoro")) == 1 &&
            s.TipoRigo == Config(QStringLiteral("SCLA"), QStringLiteral("01"), QStringLiteral("TipoRigoDdtIng"), -1) &&
            ModuloAttivo(QStringLiteral("SPRB"));
        if (TipoCaricoSenzaGiacenza(Intero(articoli, QStringLiteral("FlTipoCarico"))) || contoLavoro) {
            // With a new document, or a head without a protocol, there is no earlier movement to
            // clear and the row is done. Otherwise the operation becomes a removal, in the local
            // variable and in the object alike, since both are read later.
            if (TipoOp == 2 || protocollo < 1)
                return true;
            // Rows left from an earlier save go.
            s.TipoOp = TipoOp = 3;
        }
        // Without the warehouse module, or with this setting at 2, no movement is kept, so the row
        // succeeds before causal and protocol are checked.
        if (!ModuloAttivo(QStringLiteral("BMAG")) ||
            Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlTipoMagazzini"), 0) == 2)
            return true;
        if (IdCausMag.isEmpty())
            throw EXError(QStringLiteral("Causale di magazzino vuota"));
        if (protocollo < 1)
            throw EXError(QStringLiteral("Protocollo di magazzino non specificato sulla testa del documento"));
        s.Tipo = TipoDocMov(TipoDoc);
        if (!s.Tipo)
            throw EXError(QStringLiteral("Tipo documento <%1> non gestito nei movimenti di magazzino").arg(TipoDoc));

        s.Causale = IdCausMag;
        // An entry for this document type, causal and row kind replaces the causal passed in. An
        // entry whose causal is empty ends the work here with success and no change to the
        // movements.
        TXlkTable *scar = Lookup(QStringLiteral("lkCausaliMagScar"));
        if (scar->Locate(QStringLiteral("FlTipoDocumento;IdCausale;TipoRigo"),
                         QVariantList{TipoDoc, s.Doc("IdCausale"), s.TipoRigo}, {})) {
            s.Causale = Testo(scar, QStringLiteral("IdCausaleMaga"));
            if (s.Causale.isEmpty())
                return true;
        }
        s.Causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
        if (!s.Causali)
            throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
        if (!s.Causali->Active())
            s.Causali->Open();
        if (!s.Causali->Locate(QStringLiteral("IdCausale"), s.Causale, {}))
            throw EXError(QStringLiteral("Causale di magazzino <%1> non valida").arg(s.Causale));
        // The values of the causal are copied before the next Locate moves the same cursor to the
        // counterpart.
        s.Contro = Testo(s.Causali, QStringLiteral("IdContropartita"));
        s.Classe = Intero(s.Causali, QStringLiteral("FlClasse"));
        s.FlPartita = Intero(s.Causali, QStringLiteral("FlPartita"));
        s.FlEsistenza = Intero(s.Causali, QStringLiteral("FlEsistenza"));
        if (!s.Contro.isEmpty() && s.Causali->Locate(QStringLiteral("IdCausale"), s.Contro, {})) {
            s.FlPartitaContro = Intero(s.Causali, QStringLiteral("FlPartita"));
            s.FlEsistenzaContro = Intero(s.Causali, QStringLiteral("FlEsistenza"));
        }

        const TDateTime data = Data(DsDocT, QStringLiteral("DataDocumento"));
        // The year of the document's date, the same for each of its rows: within its scope, found once.
        static thread_local TLetturaAmbito<std::pair<const TDMIBMag *, TDateTime>, int> esercizioLetto;
        // The year is looked up again when the date or the module object differs. A failed search
        // throws before anything is kept, so an error is not remembered as a result.
        if (const int *esercizio = esercizioLetto.Trova({this, data})) {
            s.Esercizio = *esercizio;
        } else {
            if (!TrovaEsercizioDallaData(data, s.Esercizio, true, false, true))
                throw EXError(
                    QStringLiteral("Esercizio di magazzino non trovato o non valido con la data del documento <%1>")
                        .arg(Gma(data)));
            esercizioLetto.Tieni({this, data}, s.Esercizio);
        }
        s.KRigo = Intero(DsDocR, QString::fromLatin1(s.Tipo->ChiaveRigo));
        s.KTesta = Intero(DsDocT, QString::fromLatin1(s.Tipo->ChiaveTesta));
        s.TipoRigoDoc = LeggiTipoRigoDoc(TipoDoc, QString(), s.TipoRigo);
        s.Matricole = Config(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), 0) != 0;
        s.DsMatricole = cdsMovMatricole;
        // Serials supplied by the caller take precedence; the module's own query is used when none
        // are passed.
        if (s.Matricole && !s.DsMatricole) {
            // The document's serials, read for its first row; its other rows within its scope find
            // them open on the same document (what is written here are the movement's own).
            TXQuery *m = Query(QStringLiteral("cdsMatricole"));
            static thread_local TLetturaAmbito<std::pair<int, int>, TXQuery *> matricoleLette;
            TXQuery *const *letta = matricoleLette.Trova({TipoDoc, s.KTesta});
            // The remembered query can have been closed or moved to another document in the
            // meantime. It is reused just when it is the same object, open, and still on this type
            // and head key; otherwise it is read again.
            if (!letta || *letta != m || !m->Active() ||
                m->ParamByName(QStringLiteral("FlTipoDoc"))->AsInteger() != TipoDoc ||
                m->ParamByName(QStringLiteral("KTesta"))->AsInteger() != s.KTesta) {
                m->Close();
                m->ParamByName(QStringLiteral("FlTipoDoc"))->SetAsInteger(TipoDoc);
                m->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(s.KTesta);
                m->Open();
                matricoleLette.Tieni({TipoDoc, s.KTesta}, m);
            }
            s.DsMatricole = m;
        }
        s.SenzaSaldi = TipoDoc == 6 && Intero(DsDocT, QStringLiteral("FlAggSaldi")) != 1;
        s.GesPartite = Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesPartite"), 0);
        // Prices include VAT by the document causal; a causal table that cannot be read says no.
        try {
            if (TXlkTable *causaliDoc = DMIBase ? DMIBase->Lookup(QString::fromLatin1(s.Tipo->Causali)) : nullptr) {
                if (!causaliDoc->Active())
                    causaliDoc->Open();
                s.Scorporo = causaliDoc->Locate(QStringLiteral("IdCausale"), s.Doc("IdCausale"), {}) &&
                             Intero(causaliDoc, QStringLiteral("FlScorporo")) == 1;
            }
        } catch (const std::exception &) {
            s.Scorporo = false;
        }
        // Customer documents can have two return kinds, and just with the module active; retail
        // sales have one. Supplier documents leave both slots at 0.
        if (s.Tipo->Genere == TGenere::Cliente && ModuloAttivo(QStringLiteral("SFVB"))) {
            s.TipiReso[0] = Config(QStringLiteral("SFVB"), QStringLiteral("01"), QStringLiteral("TipoRigoResoMerce"), 0);
            s.TipiReso[1] = Config(QStringLiteral("SFVB"), QStringLiteral("01"), QStringLiteral("TipoRigoResoScarto"), 0);
        } else if (s.Tipo->Genere == TGenere::Dettaglio) {
            s.TipiReso[0] = Config(QStringLiteral("SVED"), QStringLiteral("01"), QStringLiteral("TipoRigoReso"), 0);
        }

        if (!DsMovMag->Active())
            DsMovMag->Open();
        // The previous rows come out of every balance before anything is written.
        int classePrec = 0;
        QString controPrec;
        bool trovato = false;
        // The row must leave the balances with its old causal, quantity and value, so this comes
        // before Edit. Its causal is then looked up to learn whether it had a mirror, because the
        // document may since have changed causal. A rewrite that finds no row goes on and appends
        // one.
        if (TipoOp == 1 || TipoOp == 3) {
            trovato = s.CercaRigo(0);
            if (trovato) {
                s.MuoviSaldi(true);
                const QString precedente = Testo(DsMovMag, QStringLiteral("IdCausale"));
                if (!s.Causali->Locate(QStringLiteral("IdCausale"), precedente, {}))
                    throw EXError(QStringLiteral("Causale di magazzino precedente <%1> non valida").arg(precedente));
                classePrec = Intero(s.Causali, QStringLiteral("FlClasse"));
                controPrec = Testo(s.Causali, QStringLiteral("IdContropartita"));
                s.StornaDettagli();
            }
        }
        const bool trasferimentoPrec = classePrec == 4 || !controPrec.isEmpty();
        if (TipoOp == 3) {
            if (trovato)
                DsMovMag->Delete();
            if (trasferimentoPrec) {
                // The mirror is found through the document row's key, so it can still be reached
                // after the main row is deleted. If it is missing the user is told, but the
                // removal still succeeds, while a rewrite treats the same gap as an error.
                if (s.CercaRigo(1)) {
                    s.Storna();
                    DsMovMag->Delete();
                } else {
                    MostraMessaggio(QStringLiteral("Movimento di magazzino non trovato"), mtInformation, mbOK);
                }
            }
            return true;
        }

        // The main row.
        if (trovato)
            DsMovMag->Edit();
        else
            DsMovMag->Append();
        // The row is posted before anything else because the balances read it from the dataset and
        // the cost and quantity details need its key.
        s.Riempi(0, !trovato, s.Causale, s.FlEsistenza);
        DsMovMag->Post();
        s.MuoviSaldi(false);
        s.Costi();
        s.Dettagli(s.FlEsistenza);

        if (s.Trasferimento()) {
            bool nuovo = true;
            // A mirror is reused when the stored movement was already a transfer. When an ordinary
            // movement has become one, or the document is new, a mirror is appended instead.
            if (TipoOp == 1 && trasferimentoPrec) {
                if (!s.CercaRigo(1))
                    throw EXError(QStringLiteral("Rigo di magazzino non trovato"));
                // The old mirror is taken back while it still holds its previous values; Edit and
                // Riempi come after.
                s.Storna();
                DsMovMag->Edit();
                nuovo = false;
            } else {
                DsMovMag->Append();
            }
            s.Riempi(1, nuovo, s.Contro, s.FlEsistenzaContro);
            // The mirror sees the transfer from the other side, so the warehouses are swapped:
            // main row 1 and 3, mirror 3 and 1. This must precede Post, since stock and lot
            // balances use these fields.
            const int magazzino = Intero(DsDocR, QStringLiteral("IdMagazzino"));
            const int arrivo = Intero(DsDocT, QStringLiteral("IdMagArrivo"));
            s.F("IdMagazzino1")->SetAsInteger(arrivo != 0 ? arrivo : magazzino);
            s.F("IdMagazzino2")->SetAsInteger(magazzino);
            if (s.FlPartitaContro == 0)
                s.F("Partita")->SetAsString(QString());
            DsMovMag->Post();
            s.MuoviSaldi(false);
            s.Costi();
            s.Dettagli(s.FlEsistenzaContro);
        } else if (s.CercaRigo(1)) {
            // The row is no longer a transfer, but a mirror from an earlier save is still there.
            // It is taken out of the balances first and deleted afterwards, because taking it back
            // needs its fields.
            s.Storna();
            DsMovMag->Delete();
        }
        return true;
    } catch (const std::exception &e) {
        // Errors thrown by the methods above end here as a message to the user. Rows and balances
        // changed before the error are not restored, so on false the caller has to abandon its
        // transaction.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
