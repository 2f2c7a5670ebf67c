// Spreading a credit note, or another document row of an open item, over the instalments of that
// open item that are still open: one new row per instalment reached, the document's commissions
// split in the same proportion, the withholding links moved, and the document row deleted or kept
// with what found no open instalment.
#include "accounting/partite/dmib_pcf.h"
#include "accounting/partite/campi_riga.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_bcge02.h"
#include "context/config/config_bpra01.h"
#include "context/config/config_ditta.h"
#include "context/dataset_modulo.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ui/forms/messaggi.h"

#include <map>

namespace
{
void ImpostaImporto(TDataSet *ds, const char *campo, double v) { ds->FieldByName(QLatin1String(campo))->SetAsFloat(v); }

// A row still being inserted is left in that state, so the two amount writers below serve both a
// row just appended and one being browsed. Neither they nor this function post: the caller does.
void Modifica(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

// The four amounts of a commission record.
struct TImportiProvv {
    // Imponibile and Provvigioni are in the account currency and are rounded with decCvl, the two
    // Div amounts are in the document's currency and are rounded with decDiv.
    double Imponibile = 0, Provvigioni = 0, ImponibileDiv = 0, ProvvigioniDiv = 0;
};

// One commission record of the document. Letti stays as read, so that each share is worked out
// from the full amounts; DaAssegnare starts equal to it and loses what each share takes. At the
// end it holds either a rounding difference or the part that stays on the original record.
struct TVoceProvv {
    int Chiave = 0;    // KProvviR in row mode, KProvviT in head mode
    int KProvviT = 0;  // the head of the row (row mode)
    TImportiProvv Letti;
    TImportiProvv DaAssegnare;
    // Key of the first new record made from this entry, a KProvviR in row mode and a KProvviT in
    // head mode. Zero means none yet; the rounding difference is added to that record.
    int PrimoNuovo = 0;
};

// An instalment that can take a share. Importo is its open balance, except with TipoAss 3, where
// it is the amount the caller asked for in VImporti.
struct TRataAperta {
    int NumRata = 0;
    double Importo = 0;
    int KScadenze = 0; // the instalment's first row, whose agents its share takes
};

// Every column but the first (the key), the row version and the counters, copied by name as
// CopiaCampiDataSet copies them; the pairs of columns are found once per run, since one run copies
// the same two datasets once per share and looking names and counters up was most of the copy.
class TCopiaTranneChiave {
public:
    // The destination must already be in insert or edit state, because values are written straight
    // into its fields and nothing is posted here.
    void operator()(TDataSet &destinazione, TDataSet &origine)
    {
        // A dataset opened again may hold other columns: the pairs are found again.
        if (&destinazione != FDestinazione || &origine != FOrigine || destinazione.FieldCount() != FCampiDestinazione ||
            origine.FieldCount() != FCampiOrigine)
            Trova(destinazione, origine);
        for (const auto &[da, a] : FCoppie) {
            TField &f = *destinazione.Fields().at(a);
            // Read-only columns are copied too: the flag is lifted for the one assignment and put
            // back on both ways out, so a failed copy does not leave the field writable.
            const bool solaLettura = f.ReadOnly();
            f.SetReadOnly(false);
            try {
                f.SetValue(origine.Fields().at(da)->Value());
            } catch (...) {
                f.SetReadOnly(solaLettura);
                throw;
            }
            f.SetReadOnly(solaLettura);
        }
    }

private:
    // Matches columns by name and stores their positions. A column the destination does not have
    // is skipped, so the two datasets need not have the same layout.
    void Trova(TDataSet &destinazione, TDataSet &origine)
    {
        FCoppie.clear();
        FDestinazione = &destinazione;
        FOrigine = &origine;
        FCampiDestinazione = destinazione.FieldCount();
        FCampiOrigine = origine.FieldCount();
        for (int i = 1; i < origine.FieldCount(); ++i) {
            const QString nome = origine.Fields().at(i)->FieldName();
            if (nome.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0)
                continue;
            TField *f = destinazione.FindField(nome);
            if (!f || IsCampoContatore(&destinazione, f))
                continue;
            FCoppie.emplace_back(i, int(destinazione.Fields().indexOf(f)));
        }
    }

    // The two pointers serve only to recognise the datasets of the previous call and own nothing.
    // Starting as null, they force the first call to look the pairs up.
    TDataSet *FDestinazione = nullptr;
    TDataSet *FOrigine = nullptr;
    int FCampiDestinazione = -1;
    int FCampiOrigine = -1;
    std::vector<std::pair<int, int>> FCoppie;
};

// The row of the key: read again only when the dataset is not already on it. The rows the
// apportioning reads by key are rows it left alone or wrote itself through the same dataset, so
// the row it stands on is the row the database holds.
bool SuChiave(TDataSet *ds, const char *campo, int chiave)
{
    // The shortcut needs browse state: on a row being edited or inserted, the key in the field
    // need not be that of a posted row.
    if (ds->Active() && ds->State() == dsBrowse && !ds->IsEmpty() && CampiRiga::Intero(ds, campo) == chiave)
        return true;
    return ds->Locate(QLatin1String(campo), chiave, {});
}

// The numbers of the rows a run appends to a keyed table, asked for at once and what is left given
// back at the end (see data/contatori.h): one counter statement for the run instead of one a row.
class TRiservaContatori {
public:
    // With fewer than two rows, or a dataset that is no TXClientDataSet with a connection and a
    // table name, nothing is reserved. The table is noted only after the reservation went through,
    // so the destructor gives back only what was obtained.
    void Riserva(TDataSet *ds, int quanti)
    {
        auto *c = dynamic_cast<TXClientDataSet *>(ds);
        if (!c || !c->DBConnection() || c->NomeTabella().isEmpty() || quanti < 2)
            return;
        RiservaContatori(*c->DBConnection(), c->NomeTabella(), quanti);
        FRiservate.emplace_back(c->DBConnection(), c->NomeTabella());
    }
    // Runs on every way out of the block that owns the object, early returns and exceptions
    // included, so numbers reserved for shares that were never written are released as well.
    ~TRiservaContatori()
    {
        for (const auto &[db, tabella] : FRiservate)
            RilasciaContatori(*db, tabella);
    }

private:
    std::vector<std::pair<TXDatabase *, QString>> FRiservate;
};

// One warning, then false: the caller cancels its transaction.
bool Avviso(const QString &testo)
{
    MostraMessaggio(testo, mtWarning, mbOK);
    return false;
}

// Adds to what the row holds, and the amounts may be negative, as a rounding difference can be.
// The row stays in edit until the caller posts it.
void AggiungiImporti(TDataSet *ds, const TImportiProvv &v)
{
    Modifica(ds);
    ImpostaImporto(ds, "Imponibile", CampiRiga::Numero(ds, "Imponibile") + v.Imponibile);
    ImpostaImporto(ds, "Provvigioni", CampiRiga::Numero(ds, "Provvigioni") + v.Provvigioni);
    ImpostaImporto(ds, "ImponibileDiv", CampiRiga::Numero(ds, "ImponibileDiv") + v.ImponibileDiv);
    ImpostaImporto(ds, "ProvvigioniDiv", CampiRiga::Numero(ds, "ProvvigioniDiv") + v.ProvvigioniDiv);
}

// Replaces the four amounts. Called with {} it sets them to zero, which is how a head is prepared
// before its rows are added up on it.
void ScriviImporti(TDataSet *ds, const TImportiProvv &v)
{
    Modifica(ds);
    ImpostaImporto(ds, "Imponibile", v.Imponibile);
    ImpostaImporto(ds, "Provvigioni", v.Provvigioni);
    ImpostaImporto(ds, "ImponibileDiv", v.ImponibileDiv);
    ImpostaImporto(ds, "ProvvigioniDiv", v.ProvvigioniDiv);
}

// The VAT codes and the document type of the first row of a VAT-check query.
struct TIvaDocumento {
    bool Letto = false;
    int FlTipoDocumento = 0;
    QStringList Codici;
};

// The caller sets the parameters first. Codes are kept in the order of the query, repeats
// included, and the document type comes from the first row alone. An empty result leaves Letto
// false, which the checks on deferred VAT read as no document found.
TIvaDocumento LeggiIva(TXSQLDataSet *q)
{
    TIvaDocumento r;
    q->Open();
    if (!q->Eof()) {
        r.Letto = true;
        r.FlTipoDocumento = CampiRiga::Intero(q, "FlTipoDocumento");
        for (; !q->Eof(); q->Next())
            r.Codici << CampiRiga::Testo(q, "IdIva");
    }
    q->Close();
    return r;
}
} // namespace

// Leaves out the row being apportioned, whose own amount would otherwise alter the balance it is
// measured against. With TipoAss 3 a NumRataBase other than zero narrows the search to that
// instalment: 2 adds "AND S.NumRata = 2", 0 keeps them all.
QString TDMIBPCF::CondizioneSaldiRate(int TipoScadenza, int Esercizio, int Protocollo, int KScadenze, int TipoAss,
                                      int NumRataBase)
{
    QString w = QStringLiteral("S.TipoScadenza = %1 AND S.Esercizio = %2 AND S.Protocollo = %3 AND S.KScadenze <> %4")
                    .arg(TipoScadenza)
                    .arg(Esercizio)
                    .arg(Protocollo)
                    .arg(KScadenze);
    if (TipoAss == 3 && NumRataBase != 0)
        w += QStringLiteral(" AND S.NumRata = %1").arg(NumRataBase);
    return w;
}

// A currency that is not in the lookup gives 0 decimals, so amounts in it are rounded to whole
// units.
int TDMIBPCF::DecimaliDivisa(const QString &IdDivisa)
{
    TXlkTable *divise = FDataSet->Lookup(QStringLiteral("lkDivise"));
    return divise->Locate(QStringLiteral("IdDivisa"), IdDivisa, {}) ? CampiRiga::Intero(divise, "DecValore") : 0;
}

// Moves the row to a new instalment of its own open item, one past the highest number stored: with
// instalments 1 to 3 it becomes 4, with none it becomes 1. It also clears FlLibero01, the mark
// RipartizioneDoc puts on shares. The row is posted here, so a caller with more to change must
// call Edit again.
void TDMIBPCF::RinumeraRigo(TDataSet *Rigo)
{
    Modifica(Rigo);
    TXQuery *q = FDataSet->Query(QStringLiteral("QTmp"));
    q->Close();
    q->SetSQL(QStringList{QStringLiteral("SELECT MAX( NumRata ) "), QStringLiteral("FROM Scadenze"),
                          QStringLiteral("WHERE TipoScadenza = %1").arg(CampiRiga::Intero(Rigo, "TipoScadenza")),
                          QStringLiteral("AND Esercizio = %1").arg(CampiRiga::Intero(Rigo, "Esercizio")),
                          QStringLiteral("AND Protocollo = %1").arg(CampiRiga::Intero(Rigo, "Protocollo"))});
    q->Open();
    int massimo = 0;
    if (!q->Eof() && !q->Fields().at(0)->IsNull())
        massimo = q->Fields().at(0)->AsInteger();
    q->Close();
    Rigo->FieldByName(QStringLiteral("NumRata"))->SetAsInteger(massimo + 1);
    Rigo->FieldByName(QStringLiteral("FlLibero01"))->SetAsInteger(0);
    Rigo->Post();
}

// TipoAss picks the way of sharing: 1 gives equal shares, 2 fills the instalments in order of
// number, 3 uses the amounts in VImporti. The result is false after a failure, and the caller must
// then undo the writes already made. It is true also when nothing was shared out, as with a zero
// amount, no open balance or a VAT mismatch that was only reported.
bool TDMIBPCF::RipartizioneDoc(int KScadenze, int TipoPartita, int TipoAss, TDataSet *trsScadenze,
                               TDataSet *trsScadenzeNew, TDataSet *trsProvvT, TDataSet *trsProvvR,
                               TDataSet *trsProvvTNew, TDataSet *trsProvvRNew, const std::vector<double> &VImporti,
                               int EsercizioBase, int ProtocolloBase, int NumRataBase)
{
    try {
        if (!trsScadenze || !trsScadenze->Active() || !trsScadenze->Locate(QStringLiteral("KScadenze"), KScadenze, {}))
            return false;
        // doc and trsScadenze are the same dataset, so each later Locate on trsScadenze also moves
        // doc.
        TDataSet *doc = trsScadenze;
        // The document's amount sits on one side only: the debit is taken, or the credit when the
        // debit is zero. From here on it is handled without regard to side.
        double ImportoDiv = CampiRiga::Numero(doc, "DareDiv");
        if (ConfrontaValori(6, ImportoDiv, 0) == 0)
            ImportoDiv = CampiRiga::Numero(doc, "AvereDiv");

        const int tipo = CampiRiga::Intero(doc, "TipoScadenza");
        int esercizio = CampiRiga::Intero(doc, "Esercizio"), protocollo = CampiRiga::Intero(doc, "Protocollo");
        // With TipoAss 3 the instalments belong to the open item named by the caller; otherwise
        // they are those of the document's own year and protocol.
        if (TipoAss == 3) {
            esercizio = EsercizioBase;
            protocollo = ProtocolloBase;
        }
        const QString divisa = CampiRiga::Testo(doc, "IdDivisa");
        const int decDiv = DecimaliDivisa(divisa);
        const int decCvl = Formati().GetDecimali(fnValoreIT);
        const QString movimento = CampiRiga::Testo(doc, "IdTipoMovimento").toUpper();
        // Chooses between commissions held in rows under a head and commissions held on heads
        // alone. Without a company configuration the second form is used.
        const bool provvPerRigo = ConfigDitta && ConfigDitta->BPRA01().FlProvvRigo();

        // The document's commissions, as read.
        std::vector<TVoceProvv> provv;
        if (TipoPartita == 1 && CampiRiga::Intero(doc, "FlGenProvv") == 1) {
            TXQuery *q = FDataSet->Query(QStringLiteral("qSelProvv"));
            q->Close();
            if (provvPerRigo)
                q->SetSQL(QStringList{QStringLiteral("SELECT KProvviR, ImponibileDiv, ProvvigioniDiv, Imponibile, "
                                                     "Provvigioni, Percentuale, KProvviT"),
                                      QStringLiteral("FROM ProvvigioniR"),
                                      QStringLiteral("WHERE KScadenze = %1").arg(KScadenze)});
            else
                q->SetSQL(QStringList{QStringLiteral("SELECT KProvviT, Imponibile, ImponibileDiv, ProvvigioniDiv, "
                                                     "Imponibile, Provvigioni, Percentuale"),
                                      QStringLiteral("FROM ProvvigioniT"),
                                      QStringLiteral("WHERE KScadenze = %1").arg(KScadenze)});
            q->Open();
            for (; !q->Eof(); q->Next()) {
                TVoceProvv v;
                // Both SELECT lists begin with the key of their table, so it can be read by
                // position whichever mode is on. A change to the column order must keep it first.
                v.Chiave = q->Fields().at(0)->AsInteger();
                if (provvPerRigo)
                    v.KProvviT = CampiRiga::Intero(q, "KProvviT");
                v.Letti = {CampiRiga::Numero(q, "Imponibile"), CampiRiga::Numero(q, "Provvigioni"), CampiRiga::Numero(q, "ImponibileDiv"),
                           CampiRiga::Numero(q, "ProvvigioniDiv")};
                v.DaAssegnare = v.Letti;
                provv.push_back(v);
            }
            q->Close();
        }

        // Leaving here also protects the division by ImportoDiv that gives each share's proportion
        // further down.
        if (ConfrontaValori(6, ImportoDiv, 0) == 0)
            return true;

        // The open balance of every other instalment of the target open item.
        TXQuery *saldi = FDataSet->Query(QStringLiteral("qCalcolaSaldiRate"));
        saldi->Close();
        // The order by NumRata decides who is served first with TipoAss 2. MIN( KScadenze ) picks
        // the row that later supplies the agents.
        QStringList sql{QStringLiteral("SELECT S.TipoScadenza, S.Esercizio, S.Protocollo, S.NumRata, SUM( S.DareDiv ) AS "
                                       "TotDare, SUM( S.AvereDiv ) AS TotAvere, MIN( S.KScadenze ) AS KScadenze"),
                        QStringLiteral("FROM Scadenze S"), QStringLiteral("WHERE "),
                        QStringLiteral("GROUP BY S.TipoScadenza, S.Esercizio, S.Protocollo, S.NumRata"),
                        QStringLiteral("ORDER BY S.NumRata")};
        SostituisciClausolaSQL(sql, QStringLiteral("WHERE "),
                               CondizioneSaldiRate(tipo, esercizio, protocollo, KScadenze, TipoAss, NumRataBase));
        saldi->SetSQL(sql);
        saldi->Open();
        // The sign follows the kind of open item, so that a positive value means still open: debit
        // 100 and credit 30 give 70 for TipoPartita 1 and -70 for 2. Any other TipoPartita gives
        // 0, hence no open total and no shares.
        const auto saldo = [&]() {
            const double dare = CampiRiga::Numero(saldi, "TotDare"), avere = CampiRiga::Numero(saldi, "TotAvere");
            return TipoPartita == 1 ? dare - avere : TipoPartita == 2 ? avere - dare : 0.0;
        };
        double totaleAperto = 0;
        for (saldi->First(); !saldi->Eof(); saldi->Next())
            totaleAperto += saldo();
        // The total is net of overpaid instalments. Balances of 50 and -50 give 0, so nothing is
        // shared even though one instalment is open, and the document row only moves to a new
        // instalment number.
        if (ConfrontaValori(6, totaleAperto, 0) <= 0) {
            saldi->Close();
            RinumeraRigo(doc);
            return true;
        }

        std::vector<TRataAperta> aperte;
        double totaleElenco = 0;
        for (saldi->First(); !saldi->Eof(); saldi->Next()) {
            const int rata = CampiRiga::Intero(saldi, "NumRata");
            double aperto = saldo();
            // VImporti is indexed by the instalment number itself: with {0, 40, 0, 25} instalment
            // 1 takes 40 and instalment 3 takes 25. A number outside the vector counts as 0 and is
            // skipped just below.
            if (TipoAss == 3)
                aperto = rata >= 0 && size_t(rata) < VImporti.size() ? VImporti[size_t(rata)] : 0.0;
            if (ConfrontaValori(6, aperto, 0) <= 0)
                continue;
            // At most 99 instalments are accepted and the hundredth stops the run. No row has been
            // written yet at this point.
            if (aperte.size() + 1 >= 100) {
                saldi->Close();
                return Avviso(QStringLiteral("Superato limite di rate gestite <%1>").arg(100));
            }
            aperte.push_back({rata, aperto, CampiRiga::Intero(saldi, "KScadenze")});
            // Only instalments with a positive amount are added, so this total can exceed
            // totaleAperto: balances of 100 and -30 give 100 here and 70 there.
            totaleElenco += aperto;
        }
        saldi->Close();

        // A credit note and its invoice must agree on deferred VAT.
        if (movimento == QLatin1String("NC")) {
            // These checks stand before the first write, so a mismatch leaves no share behind.
            // They end with true after the message: the credit note stays unapportioned, but the
            // caller's other work is not cancelled.
            const QString riferimento = QStringLiteral("La nota di credito n. <") + CampiRiga::Testo(doc, "NumDocumento") +
                                        QStringLiteral("> del ") +
                                        FormatDateTime(QStringLiteral("dd/mm/yyyy"), CampiRiga::Data(doc, "DataDocumento"));
            TXSQLDataSet *nc = FDataSet->SQL(QStringLiteral("qCheckNCIvaDiff"));
            TXSQLDataSet *ft = FDataSet->SQL(QStringLiteral("qCheckFTIvaDiff"));
            const auto leggiNC = [&] {
                nc->Close();
                nc->Params.ParamByName(QStringLiteral("KMovCon")).SetAsInteger(CampiRiga::Intero(doc, "KMovCon"));
                return LeggiIva(nc);
            };
            const auto leggiFT = [&] {
                ft->Close();
                ft->Params.ParamByName(QStringLiteral("TipoScadenza")).SetAsInteger(tipo);
                ft->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
                ft->Params.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(protocollo);
                return LeggiIva(ft);
            };
            const bool differitaAcquisti = ConfigDitta && ConfigDitta->BCGE01().FlIvaDifferitaAcquisti() &&
                                           ConfigDitta->BCGE02().MaxVolumeAffari() > 0;
            if (differitaAcquisti) {
                const TIvaDocumento ivaNC = leggiNC();
                QStringList codiciNC, codiciFT;
                if (ivaNC.Letto && ivaNC.FlTipoDocumento == 12) {
                    codiciNC = ivaNC.Codici;
                    const TIvaDocumento ivaFT = leggiFT();
                    if (ivaFT.Letto && ivaFT.FlTipoDocumento == 11)
                        codiciFT = ivaFT.Codici;
                }
                // Codes are compared only when both documents were found with the expected type.
                // An empty list on either side skips this comparison and leaves the general check
                // below to decide.
                if (!codiciNC.isEmpty() && !codiciFT.isEmpty()) {
                    bool diversi = false;
                    // A credit note that covers the whole list must have as many codes as the
                    // invoice; a partial one may have fewer, never more. With codes A on the note
                    // and A, B on the invoice, 50 against 100 passes and 100 against 100 does not.
                    // When the counts are equal the first codes must match, so the order of the
                    // queries counts. In the remaining cases each code of the note must be found
                    // on the invoice.
                    if (ConfrontaValori(6, ImportoDiv, totaleElenco) >= 0 && codiciNC.size() != codiciFT.size())
                        diversi = true;
                    else if (codiciNC.size() > codiciFT.size())
                        diversi = true;
                    else if (codiciNC.size() == codiciFT.size() && codiciNC.first() != codiciFT.first())
                        diversi = true;
                    else
                        for (const QString &c : codiciNC)
                            if (!codiciFT.contains(c)) {
                                diversi = true;
                                break;
                            }
                    if (diversi) {
                        MostraMessaggio(riferimento +
                                            QStringLiteral(" è soggetta ad Iva differita e non può essere associata alla "
                                                           "fattura scelta in quanto ci sono differenze fra i codici Iva "
                                                           "utilizzati per i due documenti. Si raccomanda di compensare i "
                                                           "due documenti"),
                                        mtWarning, mbOK);
                        // Only a row marked as a share of an earlier run is moved to an instalment
                        // of its own; an unmarked one keeps its number.
                        if (CampiRiga::Intero(doc, "FlLibero01") == 1)
                            RinumeraRigo(doc);
                        return true;
                    }
                }
            }
            const TXElencoTipiDocContab *tipi = TipiDocumento();
            // A document that was not found, or a missing list of types, counts as not deferred.
            // Two such documents therefore agree.
            const auto differita = [tipi](const TIvaDocumento &d) {
                return d.Letto && tipi && tipi->GetTipoDocumento(d.FlTipoDocumento).FlDifferita;
            };
            if (differita(leggiNC()) != differita(leggiFT())) {
                MostraMessaggio(riferimento + QStringLiteral(" non è coerente con la fattura a cui è stata associata (un "
                                                             "documento è ad Iva differita, l'altro no)"),
                                mtWarning, mbOK);
                if (CampiRiga::Intero(doc, "FlLibero01") == 1)
                    RinumeraRigo(doc);
                return true;
            }
        }

        // No more than the listed instalments can take is shared out: of 150 against 100, 100 goes
        // to the instalments and 50 is left for the document row.
        double daRipartire = ImportoDiv;
        if (ConfrontaValori(6, ImportoDiv, totaleElenco) >= 0)
            daRipartire = totaleElenco;

        // Equal shares, the rounding on the first.
        std::vector<double> quoteUguali;
        if (TipoAss == 1 && !aperte.empty()) {
            // 100 over three instalments with two decimals gives 33.33 each, and the first becomes
            // 100 - 66.66 = 33.34, so the shares add up exactly. The balance of the single
            // instalment does not limit its equal share.
            const double quota = Arrotonda(decDiv, daRipartire / double(aperte.size()));
            quoteUguali.assign(aperte.size(), quota);
            quoteUguali[0] = Arrotonda(decDiv, daRipartire - quota * double(aperte.size() - 1));
        }

        TXSQLDataSet *datiScadenza = FDataSet->SQL(QStringLiteral("XSQLDatiScadenza"));
        // One copier for each pair of datasets, because each remembers a single pair. One shared
        // object would look the columns up again at every change of table.
        TCopiaTranneChiave copiaRata, copiaTesta, copiaRigo;
        TRiservaContatori contatori;
        // The numbers reserved are upper limits: one row per listed instalment, and one commission
        // record per entry and instalment. A run that stops early or meets zero shares uses fewer.
        contatori.Riserva(trsScadenzeNew, int(aperte.size()));
        if (!provv.empty()) {
            contatori.Riserva(trsProvvTNew, int(aperte.size() * provv.size()));
            if (provvPerRigo)
                contatori.Riserva(trsProvvRNew, int(aperte.size() * provv.size()));
        }
        const bool conRitenute = TipoPartita == 2 && movimento != QLatin1String("AN") && ModuloAttivo(QStringLiteral("BRDA"));
        std::map<std::pair<size_t, int>, int> testeNuove; // (entry, instalment) -> new head
        // Only TipoAss 2 and 3 use up residuo; with equal shares it keeps its starting value.
        // ripartito counts what was really written, in all modes.
        double residuo = daRipartire;
        double ripartito = 0;
        for (size_t i = 0; i < aperte.size(); ++i) {
            const TRataAperta &r = aperte[i];
            double quota = 0;
            switch (TipoAss) {
            case 1: quota = quoteUguali[i]; break;
            case 2:
                // Each instalment is filled before the next one: 120 over three instalments of 50
                // gives 50, 50 and 20.
                if (ConfrontaValori(decDiv, residuo, r.Importo) >= 0) {
                    quota = r.Importo;
                    residuo -= r.Importo;
                } else {
                    quota = residuo;
                    residuo = 0;
                }
                break;
            case 3:
                // What is left is all an instalment may take: the shares never pass the amount.
                quota = std::min(r.Importo, residuo);
                residuo -= quota;
                break;
            // An unknown mode writes no share, and the whole amount is then treated as remainder
            // after the loop.
            default: quota = 0;
            }
            if (ConfrontaValori(6, quota, 0) != 0) {
                ripartito += quota;
                trsScadenzeNew->Append();
                // The copy comes first and brings the document's own instalment number and
                // amounts. The lines that follow must come after it, or it would overwrite them.
                copiaRata(*trsScadenzeNew, *doc);
                trsScadenzeNew->FieldByName(QStringLiteral("NumRata"))->SetAsInteger(r.NumRata);
                if (TipoAss == 3 || ProtocolloBase != 0) {
                    trsScadenzeNew->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(EsercizioBase);
                    trsScadenzeNew->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(ProtocolloBase);
                }
                const double cvl = ConvertiInMonetaConto(divisa, decCvl, quota, CampiRiga::Numero(doc, "Cambio"),
                                                         CampiRiga::Data(doc, "DataScadenza"));
                SetImportiScadenze(trsScadenzeNew, nullptr, cvl, quota);
                // Marks the row as a share; RinumeraRigo takes the mark off again.
                trsScadenzeNew->FieldByName(QStringLiteral("FlLibero01"))->SetAsInteger(1);
                // Read before Post, so the key must already be on the row after Append. The
                // withholding links and the new commission records are tied to it.
                const int kNuova = CampiRiga::Intero(trsScadenzeNew, "KScadenze");
                if (TipoPartita == 1 && movimento != QLatin1String("AN")) {
                    // Each share takes the agents of the instalment it goes to.
                    datiScadenza->Close();
                    datiScadenza->Params.ParamByName(QStringLiteral("KScadenze")).SetAsInteger(r.KScadenze);
                    datiScadenza->Open();
                    // If the instalment's row is not found, the agents copied from the document
                    // remain.
                    if (!datiScadenza->Eof()) {
                        trsScadenzeNew->FieldByName(QStringLiteral("IdAgente1"))->SetAsString(CampiRiga::Testo(datiScadenza, "IdAgente1"));
                        trsScadenzeNew->FieldByName(QStringLiteral("IdAgente2"))->SetAsString(CampiRiga::Testo(datiScadenza, "IdAgente2"));
                    }
                    datiScadenza->Close();
                } else if (conRitenute) {
                    TXSQLDataSet *rit = FDataSet->SQL(QStringLiteral("XSQLAggiornaRitenute"));
                    rit->Close();
                    rit->Params.ParamByName(QStringLiteral("KScadenzeNew")).SetAsInteger(kNuova);
                    rit->Params.ParamByName(QStringLiteral("KScadenzeOld")).SetAsInteger(KScadenze);
                    rit->ExecSQL();
                }
                trsScadenzeNew->Post();
                // Comes after Post, so that the new share is already on the table when the state
                // of its instalment is updated.
                if (!AggiornaStatoRata(CampiRiga::Intero(trsScadenzeNew, "TipoScadenza"), CampiRiga::Intero(trsScadenzeNew, "Esercizio"),
                                       CampiRiga::Intero(trsScadenzeNew, "Protocollo"), CampiRiga::Intero(trsScadenzeNew, "NumRata"), -1, -1,
                                       -1))
                    throw EXError(QStringLiteral("Errore in aggiornamento scadenze"));

                // The commissions in the share's proportion, always from the values as read.
                const double rapporto = quota / ImportoDiv;
                for (size_t k = 0; k < provv.size(); ++k) {
                    TVoceProvv &v = provv[k];
                    const TImportiProvv parte{Arrotonda(decCvl, v.Letti.Imponibile * rapporto),
                                              Arrotonda(decCvl, v.Letti.Provvigioni * rapporto),
                                              Arrotonda(decDiv, v.Letti.ImponibileDiv * rapporto),
                                              Arrotonda(decDiv, v.Letti.ProvvigioniDiv * rapporto)};
                    // What rounding drops gathers here. A commission of 10.00 over three equal
                    // shares gives 3.33 each and leaves 0.01 to be placed after the loop.
                    v.DaAssegnare.Imponibile -= parte.Imponibile;
                    v.DaAssegnare.Provvigioni -= parte.Provvigioni;
                    v.DaAssegnare.ImponibileDiv -= parte.ImponibileDiv;
                    v.DaAssegnare.ProvvigioniDiv -= parte.ProvvigioniDiv;
                    if (provvPerRigo) {
                        if (!SuChiave(trsProvvR, "KProvviR", v.Chiave))
                            return Avviso(QStringLiteral("Errore in lettura rigo provvigioni da riprartire"));
                        // The key holds the entry's position, not its old head, so two rows of one
                        // old head get two separate new heads on the same instalment.
                        const auto chiaveTesta = std::make_pair(k, r.NumRata);
                        auto testa = testeNuove.find(chiaveTesta);
                        if (testa == testeNuove.end()) {
                            if (!SuChiave(trsProvvT, "KProvviT", v.KProvviT))
                                return Avviso(QStringLiteral("Errore in lettura testa provvigione da duplicare"));
                            trsProvvTNew->Append();
                            copiaTesta(*trsProvvTNew, *trsProvvT);
                            // The copied head brings the old totals. They are cleared because the
                            // amounts of the new row are added to the head once that row is
                            // posted.
                            ScriviImporti(trsProvvTNew, {});
                            ImpostaImporto(trsProvvTNew, "ImpRecupero", 0);
                            trsProvvTNew->FieldByName(QStringLiteral("KScadenze"))->SetAsInteger(kNuova);
                            trsProvvTNew->Post();
                            testa = testeNuove.emplace(chiaveTesta, CampiRiga::Intero(trsProvvTNew, "KProvviT")).first;
                        }
                        trsProvvRNew->Append();
                        copiaRigo(*trsProvvRNew, *trsProvvR);
                        trsProvvRNew->FieldByName(QStringLiteral("KProvviT"))->SetAsInteger(testa->second);
                        trsProvvRNew->FieldByName(QStringLiteral("KScadenze"))->SetAsInteger(kNuova);
                        ScriviImporti(trsProvvRNew, parte);
                        trsProvvRNew->Post();
                        if (v.PrimoNuovo == 0)
                            v.PrimoNuovo = CampiRiga::Intero(trsProvvRNew, "KProvviR");
                        // The new head must be the current row before anything is added to it.
                        // Usually it still is, and no search takes place.
                        if (!SuChiave(trsProvvTNew, "KProvviT", testa->second))
                            return Avviso(QStringLiteral("Errore in lettura testa provvigione da aggiornare"));
                        AggiungiImporti(trsProvvTNew, parte);
                        trsProvvTNew->Post();
                    } else if (SuChiave(trsProvvT, "KProvviT", v.Chiave)) {
                        trsProvvTNew->Append();
                        copiaTesta(*trsProvvTNew, *trsProvvT);
                        trsProvvTNew->FieldByName(QStringLiteral("KScadenze"))->SetAsInteger(kNuova);
                        ScriviImporti(trsProvvTNew, parte);
                        trsProvvTNew->Post();
                        if (v.PrimoNuovo == 0)
                            v.PrimoNuovo = CampiRiga::Intero(trsProvvTNew, "KProvviT");
                    }
                }
            }
            // Once the amount is used up the instalments that follow would get zero. Equal shares
            // are left out of the test because they do not lower residuo.
            if (ConfrontaValori(decDiv, residuo, 0) == 0 && (TipoAss == 2 || TipoAss == 3))
                break;
        }

        // What no share took stays on the document row: the amount beyond the open total, or all of
        // it when the mode shares nothing out.
        const double resto = ImportoDiv - ripartito;
        const bool restoZero = ConfrontaValori(decDiv, resto, 0) == 0;
        // The rounding of the commissions on each entry's first new record.
        if (restoZero)
            for (const TVoceProvv &v : provv) {
                const TImportiProvv &d = v.DaAssegnare;
                if (ConfrontaValori(decCvl, d.Imponibile, 0) == 0 && ConfrontaValori(decCvl, d.Provvigioni, 0) == 0 &&
                    ConfrontaValori(decDiv, d.ImponibileDiv, 0) == 0 && ConfrontaValori(decDiv, d.ProvvigioniDiv, 0) == 0)
                    continue;
                if (provvPerRigo) {
                    if (!trsProvvRNew->Locate(QStringLiteral("KProvviR"), v.PrimoNuovo, {}))
                        return Avviso(QStringLiteral("Errore in lettura provvigione per arrotondamenti"));
                    // In row mode the difference goes on the row and on its head alike, so that
                    // the head keeps matching what its row holds.
                    AggiungiImporti(trsProvvRNew, d);
                    trsProvvRNew->Post();
                    if (!trsProvvTNew->Locate(QStringLiteral("KProvviT"), CampiRiga::Intero(trsProvvRNew, "KProvviT"), {}))
                        return Avviso(QStringLiteral("Errore in lettura testa provvigione da aggiornare"));
                    AggiungiImporti(trsProvvTNew, d);
                    trsProvvTNew->Post();
                } else {
                    if (!trsProvvTNew->Locate(QStringLiteral("KProvviT"), v.PrimoNuovo, {}))
                        return Avviso(QStringLiteral("Errore in lettura provvigione per arrotondamenti"));
                    AggiungiImporti(trsProvvTNew, d);
                    trsProvvTNew->Post();
                }
            }

        if (!restoZero) {
            // What found no open instalment stays on an instalment of the document's own.
            if (!trsScadenze->Locate(QStringLiteral("KScadenze"), KScadenze, {}))
                return false;
            RinumeraRigo(doc);
            // RinumeraRigo has already posted the row, so it is opened again to reduce its
            // amounts. With 150 shared over 100 and instalments up to 3, the document row ends as
            // instalment 4 with 50.
            doc->Edit();
            const double cvl = ConvertiInMonetaConto(divisa, decCvl, resto, CampiRiga::Numero(doc, "Cambio"), CampiRiga::Data(doc, "DataScadenza"));
            SetImportiScadenze(doc, nullptr, cvl, resto);
            doc->FieldByName(QStringLiteral("FlLibero01"))->SetAsInteger(0);
            doc->Post();
            if (CampiRiga::Intero(doc, "FlGenProvv") == 1 && TipoPartita == 1) {
                if (provvPerRigo) {
                    // All heads are cleared in a first pass, because several rows may share one
                    // head. For rows keeping 5 and 3 the head goes 0, 5, 8; clearing it inside the
                    // second pass would lose the 5.
                    for (const TVoceProvv &v : provv) {
                        if (!trsProvvT->Locate(QStringLiteral("KProvviT"), v.KProvviT, {}))
                            return Avviso(QStringLiteral("Errore in lettura testa provvigioni da inizializzare"));
                        ScriviImporti(trsProvvT, {});
                        trsProvvT->Post();
                    }
                    for (const TVoceProvv &v : provv) {
                        if (!trsProvvR->Locate(QStringLiteral("KProvviR"), v.Chiave, {}))
                            return Avviso(QStringLiteral("Errore in lettura rigo provvigioni originale"));
                        ScriviImporti(trsProvvR, v.DaAssegnare);
                        trsProvvR->Post();
                        if (!trsProvvT->Locate(QStringLiteral("KProvviT"), v.KProvviT, {}))
                            return Avviso(QStringLiteral("Errore in lettura testa provvigione da aggiornare"));
                        AggiungiImporti(trsProvvT, v.DaAssegnare);
                        trsProvvT->Post();
                    }
                } else
                    for (const TVoceProvv &v : provv) {
                        if (!trsProvvT->Locate(QStringLiteral("KProvviT"), v.Chiave, {}))
                            return Avviso(QStringLiteral("Errore in lettura rigo provvigioni originale"));
                        // Here the head itself is the entry, so the amount it keeps replaces the
                        // old one and nothing has to be added up.
                        ScriviImporti(trsProvvT, v.DaAssegnare);
                        trsProvvT->Post();
                    }
            }
            return true;
        }

        // Fully apportioned: the document row goes, with its commissions.
        if (!trsScadenze->Locate(QStringLiteral("KScadenze"), KScadenze, {}))
            return false;
        // Read before the row is deleted, because the state of the instalment it leaves is updated
        // afterwards.
        const int esOld = CampiRiga::Intero(doc, "Esercizio"), prOld = CampiRiga::Intero(doc, "Protocollo"), rataOld = CampiRiga::Intero(doc, "NumRata");
        if (CampiRiga::Intero(doc, "FlGenProvv") == 1) {
            TXQuery *q = FDataSet->Query(QStringLiteral("qAggProvv"));
            // Both tables are cleared in either mode. The new records carry the keys of the shares
            // in KScadenze, so this condition does not reach them.
            for (const char *tabella : {"ProvvigioniT", "ProvvigioniR"}) {
                q->Close();
                q->SetSQL(QStringList{QStringLiteral("DELETE FROM ") + QLatin1String(tabella),
                                      QStringLiteral("WHERE KScadenze = %1").arg(KScadenze)});
                q->ExecSQL();
            }
        }
        doc->Delete();
        if (!AggiornaStatoRata(tipo, esOld, prOld, rataOld, -1, -1, -1))
            throw EXError(QStringLiteral("Errore in aggiornamento stato rata originale <%1/%2/%3>")
                              .arg(esOld)
                              .arg(prOld)
                              .arg(rataOld));
        return true;
    } catch (const std::exception &e) {
        // A failure raised as an exception ends like one reported through Avviso, with a message
        // and false, and the caller has a single result to check.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
