/*
 * Keeps the instalment list in step between the computed totals, the document header and the
 * stored total records. CreaScadenzario puts the instalments of CDati into the header text, and
 * AllineaScadenzario compares that text with P.ElencoScadenze to tell which columns were altered
 * by hand. LeggiScadenzeTotali goes from the stored records back to the list and the header.
 * ScriviScadenzeVariate writes the records from the list and may itself call AllineaScadenzario to
 * decide how commissions are shared. These methods put the header into edit state but do not post
 * it themselves.
 */
#include "documents/totals/totali_docs.h"
#include "documents/totals/totali_tabella.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/testo_scadenzario.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QVariant>
#include <vector>

// The instalments a user may change by hand: the header's instalment text, which remembers the
// last computed values so that a hand change is recognised at every later calculation; the first
// twelve instalments in the header's own columns; and the stored instalment, withholding and
// commission records rewritten from the hand-entered list.
//
// The text is written and read with the Italian settings whatever the process's locale, since the
// suite's Windows programs read the same memo.

namespace
{

const struct {
    const char *DocumentoNonValido = "Documento non valido";
    const char *TotaleDocumento = "Errore in lettura totale documento";
    const char *RataDocumento = "Errore in lettura rata documento";
    const char *RataNetto = "Errore in lettura rata documento (netto)";
    const char *SenzaQuery = "Query di appoggio dei totali non disponibile";
} TestiScadenzario;

// Names in the text end in two digits, so this count has to stay below 100.
constexpr int RateScadenzario = RigheTestoScadenzario;
// Later instalments have no header column and live in the text and the list alone.
constexpr int RateTesta = 12;

// Pads to two digits, because AllineaScadenzario takes the last two characters of a name as the
// number: 5 gives 05, as in Rata05.
QString NumeroRataTesto(int nn)
{
    return QString::number(nn).rightJustified(2, QLatin1Char('0'));
}

// Has to use the same settings as NumeroDaTesto; if the two differed, an untouched amount would
// look changed by hand.
QString NumeroTesto(double valore)
{
    return FloatToStr(valore, FormatSettingsIT());
}

QString DataTesto(TDateTime valore)
{
    return DateToStr(valore, FormatSettingsIT());
}

// Text that is not a number counts as 0, so an empty amount matches an entry of 0 and does not
// pass for a change.
double NumeroDaTesto(const QString &testo)
{
    double v = 0;
    return TryStrToFloat(testo, v, FormatSettingsIT()) ? v : 0;
}

// Text that is not a date gives 0, the value that means no due date in the list.
TDateTime DataDaTesto(const QString &testo)
{
    TDateTime v = 0;
    return TryStrToDate(testo, v, FormatSettingsIT()) ? v : 0;
}

// A dataset already being edited or inserted is left alone, so the caller's pending changes go on
// undisturbed.
void InModificaScad(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

// Zero means no date here and is stored as null rather than as a day.
void ScriviDataTesta(TDataSet *ds, const QString &nome, TDateTime valore)
{
    TField *f = ds->FieldByName(nome);
    if (valore == 0)
        f->Clear();
    else
        f->SetAsDateTime(valore);
}

void AvvisoScadenzario(const QString &testo)
{
    MostraMessaggio(testo, mtWarning, mbOK);
}

// An instalment that ScriviScadenzeVariate has written. Skipped entries are not collected, so a
// position in the vector can differ from the instalment's Numero.
struct TRataScritta {
    int Numero = 0;
    TDateTime Scadenza = 0;
    double Rata = 0;
};

// The table a totals dataset writes to, for the queries that read it back.
QString TabellaDelDatasetTotali(TDataSet *ds, const TTabellaTotaliDoc &t)
{
    // The dataset's own table name comes before that of the document type, since the two can
    // differ; the type's table serves for other dataset classes.
    if (auto *ct = dynamic_cast<TXClientTable *>(ds))
        return ct->XTableName();
    if (auto *tb = dynamic_cast<TXTable *>(ds))
        return tb->TableName();
    return QLatin1String(t.Tabella);
}

} // namespace

// Goes through all the places of the text: past MaxRate it passes a zero date, zero amounts and an
// empty type. Unlike AllineaScadenzario, it expects a header that has the Scadenzario column.
void TDMICalcoloTotaliDocs::CreaScadenzario(TDataSet *Testa)
{
    const TKDati_TotaliDocs &d = CDati;
    TStringList testo;
    for (int nn = 1; nn <= RateScadenzario; ++nn) {
        const int k = nn - 1;
        const bool usata = k < d.MaxRate;
        AggiungiRataScadenzario(testo, nn, usata, usata ? d.VRate[k].Scadenza : 0, usata ? d.VRate[k].Importo : 0,
                                usata ? VTTipi[k] : QString(), usata ? d.VRate[k].Acconto : 0);
    }
    InModificaScad(Testa);
    Testa->FieldByName(QStringLiteral("Scadenzario"))->SetAsString(testo.Text());
}

// Works in two passes. The first compares the old text, which holds the last computed values, with
// P.ElencoScadenze and flags a whole column as soon as one line differs. The second rebuilds the
// text: an unflagged column takes the new computed values in list, header and text, while a
// flagged one keeps its entries and its old lines. The result adds 10 for types, 100 for dates,
// 1000 for amounts and 10000 for paid parts, so dates and amounts together give 1100.
int TDMICalcoloTotaliDocs::AllineaScadenzario(TDataSet *Testa, TXParam_TotaliDocs &P)
{
    const TKDati_TotaliDocs &d = CDati;
    if (Testa)
        InModificaScad(Testa);
    bool date = false;
    bool importi = false;
    bool pagati = false;
    bool tipi = false;

    // A header without the instalment columns (a document kept without its schedule) has its
    // list aligned all the same: what it lacks is neither read nor written.
    TField *campoTesto = Testa ? Testa->FindField(QStringLiteral("Scadenzario")) : nullptr;
    auto campoTesta = [Testa](const QString &nome) { return Testa ? Testa->FindField(nome) : nullptr; };
    TStringList vecchio;
    if (campoTesto)
        vecchio.SetText(campoTesto->AsString());
    // With variable instalments off nothing is compared, the four flags stay false and the
    // computed values overwrite the whole list.
    if (P.FlScadenzeVariabili) {
        for (int i = 0; i < vecchio.Count(); ++i) {
            const QString riga = vecchio[i];
            const int uguale = riga.indexOf(QLatin1Char('='));
            if (uguale < 0)
                continue;
            const QString nome = riga.left(uguale);
            // Only the 81 instalments of the list have a place: a line outside them, or with
            // a name not ending in its number, says nothing about them.
            if (nome.size() < 3 || !nome.at(nome.size() - 1).isDigit() || !nome.at(nome.size() - 2).isDigit())
                continue;
            // Rata05 splits into the column Rata and the number 5, which is compared with
            // ElencoScadenze[4].
            const int numero = nome.right(2).toInt();
            if (numero < 1 || numero > RateScadenzario)
                continue;
            const QString colonna = nome.left(nome.size() - 2);
            const QString valore = vecchio.Values(nome);
            const TElencoScadenze &e = P.ElencoScadenze[numero - 1];
            if (colonna == QLatin1String("Pagato")) {
                // Six decimals are compared, so a smaller difference, such as one left by the
                // passage through text, is not taken for a hand change.
                if (ConfrontaValori(6, NumeroDaTesto(valore), e.Acconto) != 0)
                    pagati = true;
            } else if (colonna == QLatin1String("Rata")) {
                if (ConfrontaValori(6, NumeroDaTesto(valore), e.Rata) != 0)
                    importi = true;
            } else if (colonna == QLatin1String("Scadenza")) {
                // Dates are compared exactly while the text holds only the day, so entries have to
                // be whole days; a time part would count as a change.
                if (DataDaTesto(valore) != e.Scadenza)
                    date = true;
            } else if (colonna == QLatin1String("IdTipoMov")) {
                if (valore != e.IdTipoMov)
                    tipi = true;
            }
        }
    }

    TStringList nuovo;
    // A changed column keeps the old text's line; when the old text lacks it, the line is written
    // from the entry, which holds the hand-entered value.
    auto rigaVecchia = [&](const QString &nome, const QString &daVoce) {
        // The old line holds the last computed value, not the entered one. Writing the entry here
        // instead would make text and list agree, and the next call would take the hand change for
        // a computed value and overwrite it.
        const int i = vecchio.IndexOfName(nome);
        nuovo.Add(i >= 0 ? vecchio[i] : nome + QLatin1Char('=') + daVoce);
    };
    for (int nn = 1; nn <= RateScadenzario; ++nn) {
        const int k = nn - 1;
        const QString n = NumeroRataTesto(nn);
        // With a MaxRate of 3, instalments 1 to 3 take computed values and the later ones are
        // emptied, in the columns that are not flagged.
        const bool usata = k < d.MaxRate;
        const bool testa = Testa && nn <= RateTesta;
        TElencoScadenze &e = P.ElencoScadenze[k];

        const QString nomeScadenza = QStringLiteral("Scadenza") + n;
        if (!date) {
            e.Scadenza = usata ? d.VRate[k].Scadenza : 0;
            // The header is written only while the column is computed; a flagged column keeps the
            // hand-entered dates there.
            if (TField *f = testa ? campoTesta(nomeScadenza) : nullptr) {
                if (e.Scadenza == 0)
                    f->Clear();
                else
                    f->SetAsDateTime(e.Scadenza);
            }
            nuovo.Add(nomeScadenza + QLatin1Char('=') + DataTesto(e.Scadenza));
        } else {
            rigaVecchia(nomeScadenza, DataTesto(e.Scadenza));
        }

        const QString nomeRata = QStringLiteral("Rata") + n;
        if (!importi) {
            e.Rata = usata ? d.VRate[k].Importo : 0;
            if (TField *f = testa ? campoTesta(nomeRata) : nullptr)
                f->SetAsFloat(e.Rata);
            nuovo.Add(nomeRata + QLatin1Char('=') + NumeroTesto(e.Rata));
        } else {
            rigaVecchia(nomeRata, NumeroTesto(e.Rata));
        }

        const QString nomePagato = QStringLiteral("Pagato") + n;
        if (!pagati) {
            // The paid part has no header column, so it goes to the list and the text only.
            e.Acconto = usata ? d.VRate[k].Acconto : 0;
            nuovo.Add(nomePagato + QLatin1Char('=') + NumeroTesto(e.Acconto));
        } else {
            rigaVecchia(nomePagato, NumeroTesto(e.Acconto));
        }

        const QString nomeTipo = QStringLiteral("IdTipoMov") + n;
        if (!tipi) {
            e.IdTipoMov = usata ? VTTipi[k] : QString();
            if (TField *f = testa ? campoTesta(nomeTipo) : nullptr)
                f->SetAsString(e.IdTipoMov);
            nuovo.Add(nomeTipo + QLatin1Char('=') + e.IdTipoMov);
        } else {
            rigaVecchia(nomeTipo, e.IdTipoMov);
        }

        // Recomputed for flagged columns too, so that the net follows a hand-entered amount or
        // paid part.
        e.Netto = Arrotonda(P.DecDivisa, e.Rata - e.Acconto);
    }
    if (campoTesto)
        campoTesto->SetAsString(nuovo.Text());
    // Types and dates together reach 110 at most, so a result below 1000 means that neither
    // amounts nor paid parts were changed. ScriviScadenzeVariate relies on this.
    return (tipi ? 10 : 0) + (date ? 100 : 0) + (importi ? 1000 : 0) + (pagati ? 10000 : 0);
}

// Loads the stored SCD records into P.ElencoScadenze and the header's first twelve instalments. A
// document without such records is not an error: the result is true, and list and header stay as
// they were. False comes back, after a warning, for a document type that has no totals table.
// Query only lends itself to the reading, and its previous SQL is lost.
bool TDMICalcoloTotaliDocs::LeggiScadenzeTotali(int FlTipoDocumento, int KDoc, TXQuery *Query,
                                                TDataSet *Testa, TXParam_TotaliDocs &P)
{
    const TTabellaTotaliDoc *t = TabellaTotaliDoc(FlTipoDocumento);
    if (!t) {
        AvvisoScadenzario(RifDocumento + QString::fromUtf8(TestiScadenzario.DocumentoNonValido));
        return false;
    }
    Query->Close();
    Query->SetSQL(QStringList{
        QStringLiteral("SELECT "),
        QStringLiteral("NumRata, Codice, Importo1, Data, Importo2, Importo3"),
        QStringLiteral("FROM ") + QLatin1String(t->Tabella),
        QStringLiteral("WHERE ") + QLatin1String(t->Chiave) + QStringLiteral(" = :KDoc"),
        QStringLiteral("AND TipoRecord = 'SCD'"),
    });
    Query->ParamByName(QStringLiteral("KDoc"))->SetAsInteger(KDoc);
    Query->Open();
    if (Query->IsEmpty()) {
        Query->Close();
        return true;
    }
    InModificaScad(Testa);
    // Emptied first because there may be fewer records than columns: with two records, columns 03
    // to 12 would otherwise keep old values. List entries without a record are not touched here.
    for (int nn = 1; nn <= RateTesta; ++nn) {
        const QString n = NumeroRataTesto(nn);
        Testa->FieldByName(QStringLiteral("IdTipoMov") + n)->SetAsString(QString());
        ScriviDataTesta(Testa, QStringLiteral("Scadenza") + n, 0);
        Testa->FieldByName(QStringLiteral("Rata") + n)->SetAsFloat(0);
    }
    for (Query->First(); !Query->Eof(); Query->Next()) {
        // Each record is placed by its own number, so the query needs no ordering and gaps in the
        // numbering are kept.
        const int numero = InteroCampo(Query, QStringLiteral("NumRata"));
        // A number outside the list's 81 instalments has no place to go.
        if (numero <= 0 || numero > RateScadenzario)
            continue;
        TElencoScadenze &e = P.ElencoScadenze[numero - 1];
        e.IdTipoMov = TestoCampo(Query, QStringLiteral("Codice"));
        e.Scadenza = DataCampo(Query, QStringLiteral("Data"));
        e.Rata = NumeroCampo(Query, QStringLiteral("Importo1"));
        e.Acconto = NumeroCampo(Query, QStringLiteral("Importo2"));
        e.Netto = NumeroCampo(Query, QStringLiteral("Importo3"));
        if (numero <= RateTesta) {
            const QString n = NumeroRataTesto(numero);
            Testa->FieldByName(QStringLiteral("IdTipoMov") + n)->SetAsString(e.IdTipoMov);
            ScriviDataTesta(Testa, QStringLiteral("Scadenza") + n, e.Scadenza);
            Testa->FieldByName(QStringLiteral("Rata") + n)->SetAsFloat(e.Rata);
        }
    }
    Query->Close();
    return true;
}

// Reads the stored commissions and totals, writes the instalments and their withholding shares,
// moves the rounding differences onto the first instalment, and finally shares out the
// commissions. The reading has to come first, since the new records are worked out from the stored
// figures. A failed step returns false at once and nothing already written is undone here, so that
// is up to the caller.
bool TDMICalcoloTotaliDocs::ScriviScadenzeVariate(const TXParam_TotaliDocs &Param)
{
    // A copy, because AllineaScadenzario can change the list and takes a reference that is not
    // const.
    TXParam_TotaliDocs P = Param;
    TKDati_TotaliDocs &d = CDati;
    const int tipo = P.FlTipoDocumento;
    const TTabellaTotaliDoc *t = TabellaTotaliDoc(tipo);
    if (!t) {
        AvvisoScadenzario(RifDocumento + QString::fromUtf8(TestiScadenzario.DocumentoNonValido));
        return false;
    }
    TDataSet *ds = P.DSTotali;
    const int chiave = P.DST->FieldByName(QLatin1String(t->Chiave))->AsInteger();
    const QString tabella = TabellaDelDatasetTotali(ds, *t);

    auto rigo = [&](const char *codice, int progressivo) {
        TKRigoTotali r;
        InizializzaRigoTotali(P, r, QLatin1String(codice), progressivo);
        return r;
    };
    // Leaves the dataset on the record found. The helpers numero and letto read the current
    // record, so they belong right after a successful call.
    auto trova = [&](const char *codice) {
        return ds->Locate(ChiaveLocateTotali(*t), QVariantList{chiave, QLatin1String(codice), 1}, {});
    };
    auto numero = [&](const char *nome) {
        const TField *f = ds->FieldByName(QLatin1String(nome));
        return f->IsNull() ? 0.0 : f->AsFloat();
    };
    // The record as stored, to be changed and written back.
    auto letto = [&](const char *codice) {
        TKRigoTotali r = rigo(codice, 1);
        r.Codice = ds->FieldByName(QStringLiteral("Codice"))->AsString();
        r.Importo1 = numero("Importo1");
        r.Importo2 = numero("Importo2");
        r.Importo3 = numero("Importo3");
        r.Controvalore1 = numero("Controvalore1");
        r.Controvalore2 = numero("Controvalore2");
        r.Controvalore3 = numero("Controvalore3");
        const TField *data = ds->FieldByName(QStringLiteral("Data"));
        r.Data = data->IsNull() ? 0 : data->AsDateTime();
        r.NumRata = int(numero("NumRata"));
        // The period columns are read only for tables marked as having them.
        if (t->Competenza) {
            const TField *inizio = ds->FieldByName(QStringLiteral("DataInizio"));
            const TField *fine = ds->FieldByName(QStringLiteral("DataFine"));
            r.DataInizio = inizio->IsNull() ? 0 : inizio->AsDateTime();
            r.DataFine = fine->IsNull() ? 0 : fine->AsDateTime();
        }
        return r;
    };

    // The commissions as stored, grouped by agent and rate.
    if (ModuloAttivo(QStringLiteral("BPRA"))) {
        TXQuery *q = P.QAppo;
        if (!q)
            throw EXError(QString::fromUtf8(TestiScadenzario.SenzaQuery));
        q->Close();
        // The grouping undoes the earlier split over the instalments: two records of 500 and 50
        // for the same agent and rate come back as one of 1000 and 100, to be shared out anew.
        q->SetSQL(QStringList{
            QStringLiteral("SELECT "),
            QStringLiteral("Codice, Importo3,"),
            QStringLiteral("SUM( Importo1 ) AS Importo1,"),
            QStringLiteral("SUM( Importo2 ) AS Importo2 "),
            QStringLiteral("FROM ") + tabella,
            QStringLiteral("WHERE ") + QLatin1String(t->Chiave) + QStringLiteral(" = :KDoc"),
            QStringLiteral("AND TipoRecord = 'PRV'"),
            QStringLiteral("GROUP BY Codice, Importo3"),
        });
        q->ParamByName(QStringLiteral("KDoc"))->SetAsInteger(chiave);
        q->Open();
        TXlkTable *agenti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAgenti")) : nullptr;
        if (agenti && !agenti->Active())
            agenti->Open();
        // The stored commissions replace whatever list the calculation left in CDati.
        d.MaxProvv = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            if (d.MaxProvv > CapacitaProvvTotali) {
                q->Close();
                AvvisoCapacita(TTabellaTotali::Provvigioni);
                return false;
            }
            TKProvv_TotaliDocs &v = d.VProvv[d.MaxProvv];
            v.IdAgente = TestoCampo(q, QStringLiteral("Codice"));
            if (agenti && agenti->Locate(QStringLiteral("IdAgente"), v.IdAgente, {}) &&
                agenti->FindField(QStringLiteral("FlTipoProvvig")))
                v.TipoProvv = InteroCampo(agenti, QStringLiteral("FlTipoProvvig"));
            v.Perc = NumeroCampo(q, QStringLiteral("Importo3"));
            v.Imponibile = NumeroCampo(q, QStringLiteral("Importo1"));
            v.Provvigioni = NumeroCampo(q, QStringLiteral("Importo2"));
            v.FlRegistrato = false;
            ++d.MaxProvv;
        }
        q->Close();
    }

    // The stored totals the instalments share out.
    if (!trova("TDC")) {
        AvvisoScadenzario(RifDocumento + QString::fromUtf8(TestiScadenzario.TotaleDocumento));
        return false;
    }
    // The total is the divisor of the withholding and commission shares. It is not const because
    // the VAT may be taken out of it before the commissions are shared.
    double totale = numero("Importo1");
    double totaleCV = numero("Controvalore1");
    // The deductions are summed and converted once, while the instalments convert their paid parts
    // one by one. The correction further down makes up the gap between the two.
    const double deduzioniCV =
        Arrotonda(P.DecLire, (P.Acconto + P.Abbuono + P.ValoreVoucher + P.Arrotondamenti + P.ScontoAPagare +
                              P.ValoreContributo) *
                                 P.Cambio);
    double ritenuta = 0;
    double ritenutaCV = 0;
    // Without a TDN record both withholding amounts stay at 0 and no correction of the shares
    // follows.
    if (trova("TDN")) {
        ritenuta = numero("Importo2");
        ritenutaCV = numero("Controvalore2");
    }

    // Runs for all three kinds of record before a new one is written; what is needed of the old
    // commissions and totals is already in variables.
    for (const char *codice : {"SCD", "SCN", "PRV"})
        if (!ScriviRigoTotali(P, rigo(codice, 1), false, true))
            return false;

    const bool quoteRitenuta = tipo == 0 || tipo == 1 || tipo == 2 || tipo == 4;
    std::vector<TRataScritta> scritte;
    double sommaCV1 = 0;
    double sommaCV2 = 0;
    double sommaQuote = 0;
    double sommaQuoteCV = 0;
    const bool totaleZero = ConfrontaValori(6, totale, 0) == 0;
    for (int k = 0; k < RateScadenzario; ++k) {
        if (totaleZero && k > d.MaxRate)
            break;
        const TElencoScadenze &e = P.ElencoScadenze[k];
        // An entry counts only with a type, a date and an amount. When the document total is 0 the
        // amount may be 0 too, so that such a document can still have instalments.
        if (e.IdTipoMov.isEmpty() || e.Scadenza <= 0 || (ConfrontaValori(6, e.Rata, 0) == 0 && !totaleZero))
            continue;
        // The progressive is the instalment's own number, so a skipped entry leaves a gap instead
        // of shifting the later ones.
        TKRigoTotali r = rigo("SCD", k + 1);
        r.Codice = e.IdTipoMov;
        r.Importo1 = e.Rata;
        r.Importo2 = e.Acconto;
        r.Importo3 = e.Rata - e.Acconto;
        r.Data = e.Scadenza;
        r.NumRata = k + 1;
        r.Controvalore1 = Arrotonda(P.DecLire, e.Rata * P.Cambio);
        r.Controvalore2 = Arrotonda(P.DecLire, e.Acconto * P.Cambio);
        r.Controvalore3 = r.Controvalore1 - r.Controvalore2;
        if (!ScriviRigoTotali(P, r, false, false))
            return false;
        scritte.push_back({k + 1, e.Scadenza, e.Rata});
        sommaCV1 += r.Controvalore1;
        sommaCV2 += r.Controvalore2;
        // A total of 0 has no shares to give.
        if (quoteRitenuta && !totaleZero) {
            // A withholding of 200 on a total of 1220 gives an instalment of 610 a share of 100.
            const double quota = Arrotonda(P.DecDivisa, ritenuta * e.Rata / totale);
            const double quotaCV = Arrotonda(P.DecLire, ritenutaCV * e.Rata / totale);
            sommaQuote += quota;
            sommaQuoteCV += quotaCV;
            TKRigoTotali n = rigo("SCN", k + 1);
            n.Importo1 = quota;
            n.Controvalore1 = quotaCV;
            n.Data = e.Scadenza;
            n.NumRata = k + 1;
            if (!ScriviRigoTotali(P, n, false, false))
                return false;
        }
    }

    // The instalments' counter-values add up to the document's.
    if (ConfrontaValori(P.DecLire, sommaCV1, totaleCV) != 0 ||
        ConfrontaValori(P.DecLire, sommaCV2, deduzioniCV) != 0) {
        // The difference goes on instalment 1, which therefore has to be among those written. At a
        // rate of 0.9 and two decimals, 33.33, 33.33 and 33.34 convert to 30.00, 30.00 and 30.01,
        // in all 90.01; against a document value of 90.00 the first becomes 29.99.
        if (!trova("SCD")) {
            AvvisoScadenzario(RifDocumento + QString::fromUtf8(TestiScadenzario.RataDocumento));
            return false;
        }
        TKRigoTotali r = letto("SCD");
        r.Controvalore1 += totaleCV - sommaCV1;
        r.Controvalore2 += deduzioniCV - sommaCV2;
        r.Controvalore3 = r.Controvalore1 - r.Controvalore2;
        if (!ScriviRigoTotali(P, r, false, false))
            return false;
    }
    // The withholding shares are corrected in the same way, in both currencies at once.
    if (ConfrontaValori(P.DecDivisa, ritenuta, 0) != 0 &&
        (ConfrontaValori(P.DecLire, sommaQuoteCV, ritenutaCV) != 0 ||
         ConfrontaValori(P.DecDivisa, sommaQuote, ritenuta) != 0)) {
        if (!trova("SCN")) {
            AvvisoScadenzario(RifDocumento + QString::fromUtf8(TestiScadenzario.RataNetto));
            return false;
        }
        TKRigoTotali r = letto("SCN");
        r.Importo1 += ritenuta - sommaQuote;
        r.Controvalore1 += ritenutaCV - sommaQuoteCV;
        if (!ScriviRigoTotali(P, r, false, false))
            return false;
    }

    // Commission instalments.
    const bool monetaConto = IsMonetaConto(P.IdDivisa, 0);
    // Amounts already in the account currency are taken as they are, without conversion.
    auto cv = [&](double importo) {
        return monetaConto ? importo : Arrotonda(P.DecLire, importo * P.Cambio);
    };
    // Runs on from one agent to the next, so that no two commission records share a number.
    int progressivo = 0;
    int offset = 0;
    bool ivaValutata = false;
    for (int j = 0; j < d.MaxProvv; ++j) {
        const TKProvv_TotaliDocs &v = d.VProvv[j];
        int rate = 0;
        // Types 0 and 2 get a single record with the document's date; types 1 and 3 are shared
        // over the instalments and take their due dates. For other types rate stays 0 and nothing
        // is written.
        if (v.TipoProvv == 0 || v.TipoProvv == 2) {
            rate = 1;
            VProvvImponibile[0] = v.Imponibile;
            VProvvImporto[0] = v.Provvigioni;
        } else if (v.TipoProvv == 1 || v.TipoProvv == 3) {
            // Evaluated once for all agents, since a second time would take the VAT out of the
            // totals again.
            if (!ivaValutata) {
                ivaValutata = true;
                int trattamIva = 0;
                TXlkTable *pagamenti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkPagamenti")) : nullptr;
                if (pagamenti) {
                    if (!pagamenti->Active())
                        pagamenti->Open();
                    if (pagamenti->Locate(QStringLiteral("IdPagamento"), P.IdPagamento, {}))
                        trattamIva = InteroCampo(pagamenti, QStringLiteral("FlTrattamIva"));
                }
                // The VAT is an instalment of its own, bearing no commission, only while the
                // amounts were left as computed.
                if (P.FlScadVariate != 0 && trattamIva == 2 && AllineaScadenzario(P.DSTotDoc, P) < 1000) {
                    offset = 1;
                    // With instalments of 220, 500 and 500, the first being the VAT, the total
                    // falls from 1220 to 1000 and each 500 bears half of the commission.
                    if (trova("TII")) {
                        totale -= numero("Importo2");
                        totaleCV -= numero("Controvalore2");
                    }
                }
            }
            // Becomes 0 when the VAT instalment is the only one written, and then the agent gets
            // no record.
            rate = std::max(int(scritte.size()) - offset, 0);
            double sommaBasi = 0;
            double sommaProvv = 0;
            for (int m = 0; m < rate; ++m) {
                const double quota = scritte[m + offset].Rata;
                const bool divisibile = ConfrontaValori(6, totale, 0) != 0;
                // A total of 0 gives shares of 0, and the correction after the loop puts the whole
                // commission on the first share.
                VProvvImponibile[m] = divisibile ? Arrotonda(P.DecDivisa, v.Imponibile * quota / totale) : 0;
                VProvvImporto[m] = divisibile ? Arrotonda(P.DecDivisa, v.Provvigioni * quota / totale) : 0;
                sommaBasi += VProvvImponibile[m];
                sommaProvv += VProvvImporto[m];
            }
            if (rate > 0) {
                // The rounding remainder goes on the first share: 10.00 over three equal
                // instalments gives 3.33 each, 9.99 in all, so the first becomes 3.34.
                if (ConfrontaValori(P.DecDivisa, sommaBasi, v.Imponibile) != 0)
                    VProvvImponibile[0] += v.Imponibile - sommaBasi;
                if (ConfrontaValori(P.DecDivisa, sommaProvv, v.Provvigioni) != 0)
                    VProvvImporto[0] += v.Provvigioni - sommaProvv;
            }
        }
        for (int m = 0; m < rate; ++m) {
            TKRigoTotali r = rigo("PRV", ++progressivo);
            r.Codice = v.IdAgente;
            // The offset steps over the VAT instalment, so NumRata less 1 is the place in scritte
            // that gives the due date.
            r.NumRata = m + offset + 1;
            r.Importo3 = v.Perc;
            r.Importo1 = VProvvImponibile[m];
            r.Importo2 = VProvvImporto[m];
            r.Controvalore1 = cv(r.Importo1);
            r.Controvalore2 = cv(r.Importo2);
            r.Data = (v.TipoProvv == 0 || v.TipoProvv == 2) ? P.DataDoc : scritte[r.NumRata - 1].Scadenza;
            if (!ScriviRigoTotali(P, r, false, false))
                return false;
        }
    }
    return true;
}
