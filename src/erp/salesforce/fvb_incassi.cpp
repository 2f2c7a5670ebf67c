// The collections import of the sales-force module: the payments an agent collected on the device
// raise the deposit of a delivery note or an invoice, or settle an open instalment with a collection
// row (and a write-off row for a small residue) that the collected-payments posting then books. One
// transaction covers the whole run; what cannot be applied is listed in the error report shown at
// the end.
#include "erp/salesforce/dmis_fvb.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_documenti.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "erp/servizi_erp.h"
#include "ui/forms/messaggi.h"

#include <QList>
#include <cmath>

namespace
{
// The tables the run writes through, opened empty at its start and dropped on a failure.
constexpr const char *TabelleIncassi[] = {"TRSBolleTC",        "TRSBolleTotC",     "TRSFattureTC",
                                          "TRSFattureTotC",    "TRSScadenze",      "TRSMovContabiliT",
                                          "TRSMovContabili",   "TRSProtContabili", "TRSContiSaldi"};

// The fields of an instalment that belong to its own life (bills, reminders, postings, state) and
// that a collection row must not inherit.
constexpr const char *CampiScadenzaPropri[] = {
    "IdContoPres", "IdBanca",      "IdAgenzia",   "EsercizioEP",    "ProtocolloEP", "EsitoEffetto", "FlStDistintaEP",
    "Cessionario1", "Cessionario2", "FlEsito",     "LivSollecito",   "FlEffetto",    "KMovCon",      "KMovConEsito",
    "KMovIva",     "KDistinta",    "KEffetto",    "FlStato",        "FlEsposizione", "FlGenProvv",  "FlLibero01",
    "DataEsito",   "FlPagSospeso", "FlStatoTrf",  "kPostIN",        "kTrasferimento", "DataSollecito"};

TField *CampoInc(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }
QString TestoInc(TDataSet *ds, const char *nome) { return TestoCampo(ds, QLatin1String(nome)); }
int InteroInc(TDataSet *ds, const char *nome) { return InteroCampo(ds, QLatin1String(nome)); }
double NumeroInc(TDataSet *ds, const char *nome) { return NumeroCampo(ds, QLatin1String(nome)); }
TDateTime DataInc(TDataSet *ds, const char *nome)
{
    // A null date is returned as 0, which is why callers test for a date with "> 0" rather than
    // asking the field again.
    TField *f = CampoInc(ds, nome);
    return f->IsNull() ? 0 : f->AsDateTime();
}

// dd/mm/yyyy; nothing for a date that is not there.
QString TestoDataInc(TDateTime data)
{
    QString testo;
    if (data > 0)
        DataInTesto(8, testo, data);
    return testo;
}

void Informa(const QString &testo) { MostraMessaggio(testo, mtInformation, mbOK); }

// The decimals of an amount in the currency: the accounting currency's value format, else the
// currency's own. A currency the company does not know is refused.
int DecimaliDivisaInc(const QString &idDivisa)
{
    if (IsMonetaConto(idDivisa, 0))
        return Formati().GetDecimali(fnValoreIT);
    // The lookup fills both the value and the price decimals; only the first count matters for
    // amounts. The refusal below is an exception, which the two applying routines turn into a
    // message and a false result.
    int valore = 0, prezzo = 0;
    if (!LeggiDecimaliDivisa(*ArchivioContestoErp("lkDivise"), idDivisa, valore, prezzo))
        throw EXError(QStringLiteral("Divisa <") + idDivisa + QStringLiteral("> non trovata"));
    return valore;
}

// The collection date of a payment; today when the device left it empty.
TDateTime DataIncassoInc(TDataSet *incasso)
{
    const TDateTime data = DataInc(incasso, "DataIncasso");
    return data > 0 ? data : Date();
}

bool NotaDiCredito(TDataSet *incasso)
{
    // Trimmed and compared without case, so "nc " counts as a credit note too.
    return TestoInc(incasso, "IdTipoMovimento").trimmed().compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0;
}

// A text list of integers for an IN list: only numbers reach the statement.
QString ElencoInteri(const QList<int> &chiavi)
{
    // Keys 3 and 7 give "3, 7". An empty list gives an empty text, which would leave an IN clause
    // with nothing in it, so callers building a statement must check the list first.
    QStringList testi;
    for (int k : chiavi)
        testi << QString::number(k);
    return testi.join(QStringLiteral(", "));
}

// The first column of every row of a statement run on the connection.
QList<int> InteriDaSQL(TXDatabase *db, const QString &sql)
{
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(db);
    q.SetSQL(sql);
    q.Open();
    QList<int> r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.Fields().at(0)->AsInteger();
    q.Close();
    return r;
}
} // namespace

QString IstruzioneEliminaIncassoFvb(const QString &IdDispositivo, int KIncasso)
{
    // The device is part of the condition because the payment number is matched per device: the
    // same KIncasso staged by another device stays where it is.
    return QStringLiteral("DELETE FVTMPIncassi WHERE KIncasso = ") + QString::number(KIncasso) +
           QStringLiteral(" AND IdDispositivo = ") + QuotedStrN(IdDispositivo);
}

QString IstruzioneEliminaDocumentiIncassoFvb(const QString &IdDispositivo, const QList<int> &KIncassoDoc)
{
    // KIncassoDoc must hold at least one key, otherwise the statement ends in "IN (  )" and the
    // database rejects it.
    return QStringLiteral("DELETE FVTMPIncassiDoc WHERE IdDispositivo = ") + QuotedStrN(IdDispositivo) +
           QStringLiteral(" AND KIncassoDoc IN ( ") + ElencoInteri(KIncassoDoc) + QStringLiteral(" )");
}

QStringList RigheStampaIncassiFvb(TDataSet &stampa)
{
    QStringList righe;
    // An unopened or empty report gives no lines at all, not even the headings; the import relies
    // on this to tell a run without refusals from one with some.
    if (!stampa.Active() || stampa.IsEmpty())
        return righe;
    righe << QStringLiteral("******************************* INIZIO SEGNALAZIONI DI ERRORE IMPORTAZIONE INCASSI "
                            "***********************")
          << QStringLiteral("CLIENTE  DOCUMENTO  DEL        IMP. INCASSATO ERRORE                                 "
                            "                     ")
          << QStringLiteral("======== ========== ========== ============== ============================================"
                            "================");
    const QString formato = Formati().GetDisplay(fnValoreIT);
    for (stampa.First(); !stampa.Eof(); stampa.Next()) {
        // Number and date are chosen together: when the located document's number is there, its
        // date is used as well, so a row never pairs one document's number with the other's date.
        const QString numKP7 = TestoInc(&stampa, "NumDocKP7");
        const bool kp7 = !numKP7.isEmpty();
        const QString documento = kp7 ? numKP7 : TestoInc(&stampa, "NumeroDocumento");
        const TDateTime data = DataInc(&stampa, kp7 ? "DataDocKP7" : "DataDocumento");
        // The widths must follow the heading rows above: 8, 10 and 10 characters plus a separating
        // blank give 9, 11 and 11, then 14 for the amount, a blank and 60 for the error.
        righe << AllineaTesto(TestoInc(&stampa, "IdCliente"), 9, false) + AllineaTesto(documento, 11, false) +
                     AllineaTesto(TestoDataInc(data), 11, false) +
                     AllineaTesto(FormatFloat(formato, NumeroInc(&stampa, "ImportoIncassato")), 14, true) +
                     QLatin1Char(' ') + AllineaTesto(TestoInc(&stampa, "Errore"), 60, false);
    }
    righe << QStringLiteral("******************************* FINE SEGNALAZIONI DI ERRORE IMPORTAZIONE INCASSI "
                            "*************************");
    return righe;
}

void TDMISFvb::PreparaIncassi()
{
    // Has to run before the first import: it adds the calculated column that the error report
    // reads and creates the report dataset, which the import uses without testing that it exists.
    TXClientDataSet *cds = FDataSet->DatasetClient(QStringLiteral("cdsIncassi"));
    CampoCalcolatoTesto(cds, "_dsTipoDocumento", 20);
    cds->OnCalcFields = [this](TDataSet *ds) { cdsIncassiCalcFields(ds); };

    // The report's columns as the suite declares them; its rows never reach the database.
    auto stampa = std::make_unique<TXCustomClientDataSet>();
    stampa->setObjectName(QStringLiteral("cdsIncassiStampa"));
    TFieldDefs &d = stampa->FieldDefs;
    d.Add(QStringLiteral("NumDocKP7"), ftWideString, 20);
    d.Add(QStringLiteral("DataDocKP7"), ftDateTime);
    d.Add(QStringLiteral("NumeroDocumento"), ftWideString, 20);
    d.Add(QStringLiteral("DataDocumento"), ftDateTime);
    d.Add(QStringLiteral("DataIncasso"), ftDateTime);
    d.Add(QStringLiteral("IdCliente"), ftWideString, 8);
    d.Add(QStringLiteral("ImportoIncassato"), ftFloat);
    d.Add(QStringLiteral("DataValuta"), ftDateTime);
    d.Add(QStringLiteral("EstremiPag"), ftWideString, 20);
    d.Add(QStringLiteral("Errore"), ftWideString, 255);
    stampa->CreateDataSet();
    // No change log is kept, since these rows are only read back for display and never applied
    // anywhere.
    stampa->SetLogChanges(false);
    FIncassiStampa = std::move(stampa);
}

// The module keeps ownership; the pointer is null until PreparaIncassi has run and must not be
// deleted by the caller.
TDataSet *TDMISFvb::cdsIncassiStampa() const { return FIncassiStampa.get(); }

void TDMISFvb::cdsIncassiCalcFields(TDataSet *DataSet)
{
    // A null origin gets an empty text instead of entering the switch, so it is not shown as an
    // instalment, whose code is 0. Codes outside 0 to 2 get an empty text as well.
    TField *origine = CampoInc(DataSet, "FlTipoOrigine");
    QString testo;
    if (!origine->IsNull())
        switch (origine->AsInteger()) {
        case 0: testo = QStringLiteral("Scadenza su doc. "); break;
        case 1: testo = QStringLiteral("Fattura "); break;
        case 2: testo = QStringLiteral("Ddt "); break;
        default: break;
        }
    CampoInc(DataSet, "_dsTipoDocumento")->SetAsString(testo);
}

void TDMISFvb::SegnalaErroreIncasso(TDataSet *Testa, TDataSet *Incasso, const QString &Errore)
{
    // Adds one row to the in-memory report and leaves the payment and the document untouched.
    // Testa is null when no document was found. A single row here is enough to make the whole
    // import return false, even though its transaction is committed.
    TDataSet *stampa = FIncassiStampa.get();
    stampa->Append();
    // Columns are matched by name, so a report column that the payment also has is filled without
    // further code. The assignments after the loop must stay after it, because they replace some
    // of the copied values.
    for (TField *f : stampa->Fields())
        if (TField *o = Incasso->FindField(f->FieldName()))
            f->SetAsVariant(o->AsVariant());
    // Replaces the bare number just copied with the kind of document followed by the number, so
    // that a delivery note and an invoice with equal numbers can be told apart in the report.
    CampoInc(stampa, "NumeroDocumento")
        ->SetAsString(TestoInc(Incasso, "_dsTipoDocumento") + QLatin1Char(' ') + TestoInc(Incasso, "NumeroDocumento"));
    CampoInc(stampa, "IdCliente")->SetAsString(TestoInc(Incasso, "IdCliente"));
    if (Testa) {
        CampoInc(stampa, "NumDocKP7")->SetAsString(TestoInc(Testa, "IdCausale") + QLatin1Char('/') +
                                                   TestoInc(Testa, "Numero"));
        CampoInc(stampa, "DataDocKP7")->SetAsVariant(CampoInc(Testa, "DataDocumento")->AsVariant());
    }
    CampoInc(stampa, "Errore")->SetAsString(Errore);
    stampa->Post();
}

namespace
{
// What differs between the deposit on a delivery note and on an invoice.
struct TDocIncassoFvb {
    // Tipo is the code the document and register services expect, 0 for a delivery note and 1 for
    // an invoice. It is not the payment's FlTipoOrigine, where 1 is an invoice and 2 a delivery
    // note; the two must not be interchanged.
    int Tipo = 0;
    const char *Chiave = "", *Righe = "", *ChiaveRighe = "", *Totali = "", *ErroreSaldi = "";
};
const TDocIncassoFvb DdtIncasso{0, "KBolleCliT", "BolleCliRighe", "KBolleCliR", "TRSBolleTotC",
                                "Errore in aggiornamento progressivi anagrafiche da ddt"};
const TDocIncassoFvb FatturaIncasso{1, "KFattCliT", "FattureCliRighe", "KFattCliR", "TRSFattureTotC",
                                    "Errore in aggiornamento progressivi anagrafiche da fattura"};

bool AggiornaIncassoDoc(TDatasetModulo &ds, const TDocIncassoFvb &k, const QString &Descrizione, TDataSet *Testa,
                        TDataSet *Incasso)
{
    // Testa must already stand on the document to change. No standard exception leaves this
    // function: it is shown as a warning and becomes false, on which the import throws and rolls
    // the run back. Testa may then still be in edit state, and the import's failure branch cancels
    // that.
    try {
        // The document's own currency sets the precision of the comparisons and roundings below,
        // because the deposit and the write-off are kept in that currency.
        const int dec = DecimaliDivisaInc(TestoInc(Testa, "IdDivisa"));
        const double maxAbbuono = LeggiImpostazioniFvb().MaxAbbuono;
        const double importo = NumeroInc(Incasso, "ImportoIncassato");
        const double acconto = NumeroInc(Testa, "Acconto");
        const int chiave = InteroInc(Testa, k.Chiave);

        // A remainder is written off once: a note that already has a write-off loses it.
        double abbuono = 0;
        if (ConfrontaValori(dec, NumeroInc(Testa, "Abbuono"), 0) == 0) {
            IServiziDocumenti *doc = ServiziDocumenti();
            TXlkTable *totali = doc ? doc->LkTotaliDocVendita(k.Tipo) : nullptr;
            if (!totali)
                throw EXError(QStringLiteral("Totali dei documenti di vendita non disponibili"));
            // When the totals row is not found, the write-off simply stays 0 and the deposit is
            // still recorded; only a missing lookup stops the update.
            if (totali->Locate(QLatin1String(k.Chiave) + QStringLiteral(";TipoRecord;Progressivo"),
                               QVariantList{chiave, QStringLiteral("TDC"), 1}, {})) {
                // What is left of the total after the old and the new deposit. With a total of
                // 100.00, a deposit of 40.00 and a payment of 59.50, 0.50 is left and is written
                // off if the limit is 1.00. A payment of 55.00 leaves 5.00, above the limit, so
                // nothing is written off. A payment of 61.00 gives -1.00, which equals the limit
                // and is kept.
                abbuono = Arrotonda(dec, NumeroInc(totali, "Importo1") - (importo + acconto));
                // An overpayment is written off under the same limit as a shortfall, never whatever its size.
                if (ConfrontaValori(dec, std::abs(abbuono), maxAbbuono) > 0)
                    abbuono = 0;
            }
        }

        // The new deposit and write-off go into the head before the totals are calculated, because
        // the calculation receives this same dataset and must see the new values.
        Testa->Edit();
        // The payment is added to the deposit already there, so several payments on one document
        // accumulate across the passes of the import loop.
        CampoInc(Testa, "Acconto")->SetAsFloat(Arrotonda(dec, importo + acconto));
        CampoInc(Testa, "Abbuono")->SetAsFloat(abbuono);
        CampoInc(Testa, "FlTipoAcconto")->SetAsInteger(TestoInc(Incasso, "NumeroDocumento").trimmed().isEmpty() ? 0 : 1);
        // Only the delivery note head gets a deposit date; for an invoice nothing is written here.
        if (k.Tipo == 0)
            CampoInc(Testa, "DataAcconto")->SetAsDateTime(DataIncassoInc(Incasso));

        // The same query object serves both kinds of document and each payment, so it is closed
        // and given new text every time. Table and column names come from the constants above and
        // the key is an integer.
        TXQuery *righe = ds.Query(QStringLiteral("qRigheDoc"));
        righe->Close();
        righe->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ") + QLatin1String(k.Righe),
                                  QStringLiteral("WHERE ") + QLatin1String(k.Chiave) + QStringLiteral(" = ") +
                                      QString::number(chiave),
                                  QStringLiteral("ORDER BY ") + QLatin1String(k.Chiave) + QStringLiteral(", NumOrdine, ") +
                                      QLatin1String(k.ChiaveRighe)});
        righe->Open();
        IServiziDocumenti *doc = ServiziDocumenti();
        if (!doc)
            throw EXError(QStringLiteral("Calcolo dei totali dei documenti non disponibile"));
        // The calculation works on the head still being edited and on the open rows, so the rows
        // query may be closed only after it has returned.
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = k.Tipo;
        p.DST = Testa;
        p.DSR = righe;
        p.DSTotDoc = nullptr;
        p.DSTotali = ds.DataSet(QLatin1String(k.Totali));
        p.QAppo = ds.Query(QStringLiteral("TRSQAppo"));
        p.TipoOperazione = 1;
        p.FlScadenzeVariabili = false;
        // Totals left as they were would contradict the new deposit.
        if (!doc->CalcolaTotaliDocs(p, false))
            throw EXError(QStringLiteral("Errore in calcolo totali documento"));
        righe->Close();

        // Without a register service the customer balances are skipped and the update goes on;
        // when the service is there, its failure stops the run. The document service above is
        // treated differently: its absence is an error.
        if (IServiziRegistri *reg = ServiziRegistri())
            if (!reg->AggiornaSaldiCF(TestoInc(Testa, "IdClienteTp"), TestoInc(Testa, "IdCliente"), k.Tipo))
                throw EXError(QString::fromUtf8(k.ErroreSaldi));

        // The head is posted only after the totals and the balances have succeeded, so a failure
        // in either leaves the edit pending, to be cancelled rather than saved.
        Testa->Post();
        Informa(QStringLiteral("Aggiornato documento cliente ") + TestoInc(Testa, "IdCliente") +
                QStringLiteral(" - documento ") + TestoInc(Testa, "IdCausale") + QLatin1Char('/') +
                TestoInc(Testa, "Numero") + QStringLiteral(" del ") + TestoDataInc(DataInc(Testa, "DataDocumento")) +
                QStringLiteral(" da <") + Descrizione + QLatin1Char('>'));
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e) + QStringLiteral(" <") + Descrizione + QLatin1Char('>'), mtWarning, mbOK);
        return false;
    }
}
} // namespace

bool TDMISFvb::AggiornaIncassoDdt(const QString &Descrizione, TDataSet *Testa, TDataSet *Incasso)
{
    return AggiornaIncassoDoc(*FDataSet, DdtIncasso, Descrizione, Testa, Incasso);
}

bool TDMISFvb::AggiornaIncassoFattura(const QString &Descrizione, TDataSet *Testa, TDataSet *Incasso)
{
    return AggiornaIncassoDoc(*FDataSet, FatturaIncasso, Descrizione, Testa, Incasso);
}

bool TDMISFvb::GeneraIncassoScadenza(const QString &Descrizione, TDataSet *Incasso, QStringList &Chiavi)
{
    // Writes an "AC" row for the amount collected, then looks at what the instalment still owes
    // and may add an "SC" row for it. The key of each row written is appended to Chiavi, which the
    // import hands to the accounting posting. Chiavi may already hold keys when false is returned,
    // so a caller must not post them after a failure.
    try {
        IServiziContabilita *servizi = ServiziContabilita();
        IDMIBPCF *pcf = servizi ? servizi->PCF() : nullptr;
        if (!pcf)
            throw EXError(QStringLiteral("Gestione partite non disponibile"));
        TXlkTable *rata = pcf->lkScadenze();
        // The import already reports payments with no row key, so this test guards the routine
        // itself when it is called directly.
        const int kRigo = InteroInc(Incasso, "KRigo");
        if (kRigo <= 0 || !rata->Locate(QStringLiteral("KScadenze"), kRigo, {}))
            throw EXError(QStringLiteral("Errore in lettura scadenza per incasso"));
        // Copied into locals because the lookup is positioned again later; the state updates, the
        // balance and the messages then do not depend on where it stands.
        const int tipo = InteroInc(rata, "TipoScadenza"), esercizio = InteroInc(rata, "Esercizio"),
                  protocollo = InteroInc(rata, "Protocollo"), numRata = InteroInc(rata, "NumRata");
        const QString idConto = TestoInc(rata, "IdConto"), numDoc = TestoInc(rata, "NumDocumento");
        const QString dataDoc = TestoDataInc(DataInc(rata, "DataDocumento"));
        // Two precisions are in play: dec belongs to the instalment's currency and judges the
        // residue, while decConto belongs to the accounting currency and serves the conversion of
        // the amount.
        const int dec = DecimaliDivisaInc(TestoInc(rata, "IdDivisa"));
        const int decConto = Formati().GetDecimali(fnValoreIT);
        const double maxAbbuono = LeggiImpostazioniFvb().MaxAbbuono;
        // The write-off row is dated as the collection, so that the posting books both on one day.
        const TDateTime dataIncasso = DataIncassoInc(Incasso);
        const QString riferimento = TestoInc(Incasso, "NumeroDocumento");
        TDataSet *scad = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
        TDataSet *cfg = nullptr;
        try {
            cfg = ArchivioContestoErp("lkCfgScad");
        } catch (const std::exception &) {
            // Without the company context the open-items module reads the configuration itself.
        }

        // Writes one row against the instalment. importo is in the instalment's currency;
        // collezione is true for the collection and false for the write-off, which carries neither
        // note nor payment reference. The instalment is located again on each call, since other
        // calls run between the two rows and the copy needs the right record.
        const auto scrivi = [&](const char *movimento, double importo, bool collezione) {
            if (!rata->Locate(QStringLiteral("KScadenze"), kRigo, {}))
                throw EXError(QStringLiteral("Errore in lettura scadenza per incasso"));
            scad->Append();
            // The new row starts as a copy of the instalment and so keeps the values that tie it
            // to it. Everything that must differ is overwritten afterwards, so no assignment may
            // be moved above this line.
            CopiaCampiDataSet(*scad, *rata, 0, 0, false);
            CampoInc(scad, "IdTipoMovimento")->SetAsString(QLatin1String(movimento));
            CampoInc(scad, "DataScadenza")->SetAsDateTime(dataIncasso);
            CampoInc(scad, "DataMovimento")->SetAsDateTime(dataIncasso);
            // The payment's note replaces the copied one only when it has text; otherwise the
            // collection row keeps the instalment's note.
            const QString nota = TestoInc(Incasso, "Note");
            if (!collezione)
                CampoInc(scad, "Note")->SetAsString(QString());
            else if (!nota.trimmed().isEmpty())
                CampoInc(scad, "Note")->SetAsString(nota);
            // These three columns are written only if the dataset has them. ImportoMov takes the
            // amount unconverted, together with the currency and rate it is expressed in.
            if (TField *f = scad->FindField(QStringLiteral("IdDivisaMov")))
                f->SetAsString(TestoInc(rata, "IdDivisa"));
            if (TField *f = scad->FindField(QStringLiteral("CambioMov")))
                f->SetAsFloat(NumeroInc(rata, "Cambio"));
            if (TField *f = scad->FindField(QStringLiteral("ImportoMov")))
                f->SetAsFloat(importo);
            CampoInc(scad, "DataValuta")->SetAsVariant(CampoInc(Incasso, "DataValuta")->AsVariant());
            CampoInc(scad, "EstremiPag")->SetAsString(collezione ? riferimento : QString());
            CampoInc(scad, "FlScadVista")->SetAsInteger(collezione && !riferimento.trimmed().isEmpty() ? 1 : 0);
            // Clears what the copy brought along from the instalment: text becomes empty, dates
            // become null and other types become 0, while names the dataset lacks are skipped. A
            // field set above must not be added to the list, or its value would be wiped here.
            for (const char *nome : CampiScadenzaPropri) {
                TField *f = scad->FindField(QLatin1String(nome));
                if (!f)
                    continue;
                if (IsTipoTesto(f->DataType()))
                    f->SetAsString(QString());
                else if (IsTipoData(f->DataType()))
                    f->Clear();
                else
                    f->SetAsFloat(0);
            }
            // Converted with the rate and rate date of the instalment, not those of the collection
            // day. Both amounts are then set while the row is still unposted, and after the
            // clearing loop so that it cannot undo them.
            const double base = ConvertiInMonetaConto(TestoInc(rata, "IdDivisa"), decConto, importo,
                                                      NumeroInc(rata, "Cambio"), DataInc(rata, "DataCambio"));
            pcf->SetImportiScadenze(scad, cfg, base, importo);
            scad->Post();
            Chiavi << TestoInc(scad, "KScadenze");
            // Called after the post, so that the state of the instalment is worked out with the
            // new row in place. It runs for the write-off row too, which may change the state
            // again.
            if (!pcf->AggiornaStatoRata(tipo, esercizio, protocollo, numRata, -1, -1, -1))
                throw EXError(QStringLiteral("Errore in aggiornamento stato rata <%1/%2/%3>")
                                  .arg(esercizio)
                                  .arg(protocollo)
                                  .arg(numRata));
        };

        // The collection must be written first: the residue below is the balance that remains once
        // this row counts.
        scrivi("AC", NumeroInc(Incasso, "ImportoIncassato"), true);
        const QString coda = QStringLiteral(" per cliente ") + idConto + QStringLiteral(" - documento ") + numDoc +
                             QStringLiteral(" del ") + dataDoc + QStringLiteral(" da <") + Descrizione + QLatin1Char('>');
        Informa(QStringLiteral("Generato incasso") + coda);

        // With a limit of 1.00, a balance of 0.40 gets a write-off row of 0.40 and a balance of
        // -0.40 one of -0.40. A balance of 5.00 stays open, and zero writes nothing. The
        // comparison uses the currency's decimals, so rounding dust does not produce a row.
        const double residuo = Arrotonda(dec, pcf->CalcoloSaldoRata(tipo, esercizio, protocollo, numRata, true, false));
        if (ConfrontaValori(dec, residuo, 0) != 0 && ConfrontaValori(dec, std::abs(residuo), maxAbbuono) <= 0) {
            scrivi("SC", residuo, false);
            Informa(QStringLiteral("Generato abbuono su incasso") + coda);
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e) + QStringLiteral(" <") + Descrizione + QLatin1Char('>'), mtWarning, mbOK);
        return false;
    }
}

bool TDMISFvb::EseguiImportazioneIncassi(const QString &IdDispositivo, const QString &IdAgente)
{
    // Returns true only if the run was committed and no payment ended in the error report, or if
    // nothing was staged. False therefore does not mean that nothing was saved: when payments were
    // merely reported, the others have been applied and committed.
    TXDatabase *db = Database();
    const TImpostazioniFvb imp = LeggiImpostazioniFvb();
    const QString disp = QuotedStrN(IdDispositivo);
    // Used for the checks made before anything is opened or changed, so refusing needs no
    // rollback. It returns false so that the check can return its result directly.
    const auto rifiuta = [](const QString &testo) {
        MostraMessaggio(testo + QStringLiteral(": incassi non importati"), mtWarning, mbOK);
        return false;
    };
    // A negative limit would write off overpayments of any size on the delivery notes.
    if (imp.MaxAbbuono < 0)
        return rifiuta(QStringLiteral("Abbuono massimo negativo nella configurazione della forza vendite"));
    // Payments the run could not read would stay staged with nobody told.
    const QList<int> orfani = InteriDaSQL(
        db, QStringLiteral("SELECT I.KIncasso FROM FVTMPIncassi I LEFT JOIN FVTMPIncassiDoc ID ON ID.IdDispositivo = "
                           "I.IdDispositivo AND ID.KIncassoDoc = I.KIncassoDoc WHERE I.IdDispositivo = ") +
                disp + QStringLiteral(" AND ID.KIncassoDoc IS NULL ORDER BY I.KIncasso"));
    if (!orfani.isEmpty())
        return rifiuta(QStringLiteral("Documento di pagamento mancante per gli incassi <") + ElencoInteri(orfani) +
                       QLatin1Char('>'));
    // The query starts from the staged payments, so an unknown device is refused only if it has
    // some; with none staged the run ends further down as a success.
    if (!InteriDaSQL(db, QStringLiteral("SELECT I.KIncasso FROM FVTMPIncassi I WHERE I.IdDispositivo = ") + disp +
                             QStringLiteral(" AND NOT EXISTS ( SELECT D.IdDispositivo FROM FVDispositivi D WHERE "
                                            "D.IdDispositivo = I.IdDispositivo )"))
             .isEmpty())
        return rifiuta(QStringLiteral("Dispositivo <") + IdDispositivo + QStringLiteral("> non censito"));

    bool risultato = false;
    // Both lists gather over the whole loop: chiavi holds the instalment rows to book in one
    // posting, documenti the distinct payment documents to delete in one statement.
    QStringList chiavi;
    QList<int> documenti;

    // Opening the staged payments is not the run's: its errors reach the caller.
    TXClientDataSet *incassi = FDataSet->DatasetClient(QStringLiteral("cdsIncassi"));
    incassi->Close();
    incassi->Params().ParamByName(QStringLiteral("IdDispositivo")).SetAsString(IdDispositivo);
    incassi->Open();
    // Emptied before the early return below, so that a run with nothing to import does not leave
    // the previous run's errors behind.
    FIncassiStampa->EmptyDataSet();
    if (incassi->IsEmpty())
        return true;

    try {
        // Opened before the transaction starts. If one of them fails to open, the handler below
        // finds no transaction and only shows the message.
        for (const char *nome : TabelleIncassi)
            ApriAggiornaDataSet(*FDataSet->DataSet(QLatin1String(nome)));
        db->StartTransaction();
        TDataSet *bolle = FDataSet->DataSet(QStringLiteral("TRSBolleTC"));
        TDataSet *fatture = FDataSet->DataSet(QStringLiteral("TRSFattureTC"));
        TXQuery *righeFatturate = FDataSet->Query(QStringLiteral("qCheckRigheFatturate"));
        TXQuery *aggiorna = FDataSet->Query(QStringLiteral("QAggiornaKP7"));

        for (incassi->First(); !incassi->Eof(); incassi->Next()) {
            const int origine = InteroInc(incassi, "FlTipoOrigine");
            const int kRigo = InteroInc(incassi, "KRigo");
            const QString descrizione = QString::number(origine) + QStringLiteral(" / ") +
                                        TestoInc(incassi, "NumeroDocumento") + QStringLiteral(" del ") +
                                        TestoDataInc(DataInc(incassi, "DataDocumento"));
            // Origin 0 needs a row key, so origin 0 with key 0 is only reported, as is an origin
            // such as 3 or -1. Origins 1 and 2 pass with any key; with key 0 the search for the
            // document decides, and a failed search stops the run instead of adding a report row.
            const bool applicato = (kRigo >= 1 || origine != 0) && origine >= 0 && origine <= 2;
            // Compared at the accounting currency's decimals: with two decimals, 0.004 counts as
            // zero. Such an amount stops the whole run, but only for a payment that has a target;
            // one without a target is just reported.
            if (applicato && ConfrontaValori(Formati().GetDecimali(fnValoreIT),
                                             NumeroInc(incassi, "ImportoIncassato"), 0) <= 0)
                throw EXError(QStringLiteral("Importo incassato nullo o negativo <") + descrizione + QLatin1Char('>'));
            if (!applicato) {
                // Applied to nothing: the agent must know the money found no document.
                SegnalaErroreIncasso(nullptr, incassi, QStringLiteral("Incasso non associato a documento o scadenza"));
            } else if (origine == 1) {
                // A missing head ends the run and undoes it, whereas a head that exists but can no
                // longer take a deposit only adds a report row and lets the loop go on.
                if (!fatture->Locate(QStringLiteral("KFattCliT"), kRigo, {}))
                    throw EXError(QStringLiteral("Errore in lettura testa fattura per incasso <") + descrizione +
                                  QLatin1Char('>'));
                if (InteroInc(fatture, "FlContab") == 1)
                    SegnalaErroreIncasso(fatture, incassi, QStringLiteral("Documento già contabilizzato"));
                else if (NotaDiCredito(incassi) && InteroInc(fatture, "KFatturaRif") != 0)
                    SegnalaErroreIncasso(fatture, incassi, QStringLiteral("Nota di credito già assegnata a fattura"));
                else if (!AggiornaIncassoFattura(descrizione, fatture, incassi))
                    throw EXError(QStringLiteral("Errore in aggiornamento fattura <") + descrizione + QLatin1Char('>'));
            } else if (origine == 2) {
                if (!bolle->Locate(QStringLiteral("KBolleCliT"), kRigo, {}))
                    throw EXError(QStringLiteral("Errore in lettura testa DDT per incasso <") + descrizione +
                                  QLatin1Char('>'));
                bool fatturate = false;
                // The rows are queried only when the flags of the head have not already settled
                // the matter. The flags are tested again below so that the report names the
                // specific reason, with invoicing before posting.
                if (InteroInc(bolle, "FlGenFattura") != 1 && InteroInc(bolle, "FlContab") != 1) {
                    righeFatturate->Close();
                    righeFatturate->ParamByName(QStringLiteral("KBolla"))->SetAsInteger(kRigo);
                    righeFatturate->Open();
                    fatturate = righeFatturate->Fields().at(0)->AsInteger() >= 1;
                    righeFatturate->Close();
                }
                if (InteroInc(bolle, "FlGenFattura") == 1)
                    SegnalaErroreIncasso(bolle, incassi, QStringLiteral("Documento già fatturato"));
                else if (InteroInc(bolle, "FlContab") == 1)
                    SegnalaErroreIncasso(bolle, incassi, QStringLiteral("Documento già contabilizzato"));
                else if (fatturate)
                    SegnalaErroreIncasso(bolle, incassi, QStringLiteral("Documento con righe già fatturate"));
                else if (!AggiornaIncassoDdt(descrizione, bolle, incassi))
                    throw EXError(QStringLiteral("Errore in aggiornamento DDT <") + descrizione + QLatin1Char('>'));
            } else if (!GeneraIncassoScadenza(descrizione, incassi, chiavi)) {
                // Only origin 0 with a row key of at least 1 gets this far, since the other cases
                // were taken by the branches above.
                throw EXError(QStringLiteral("Errore in aggiornamento scadenza <") + descrizione + QLatin1Char('>'));
            }

            // Reached by applied and reported payments alike. Both are removed from the staging
            // table, so a reported payment is not offered again by the next run. The deletes
            // belong to the transaction, and a rollback brings the rows back.
            const int documento = InteroInc(incassi, "KIncassoDoc");
            if (!documenti.contains(documento))
                documenti << documento;
            aggiorna->Close();
            aggiorna->SetSQL(IstruzioneEliminaIncassoFvb(IdDispositivo, InteroInc(incassi, "KIncasso")));
            aggiorna->ExecSQL();
            aggiorna->Close();
        }
        // Deleted after the loop because several payments may share one document. The test also
        // keeps an empty list out of the IN clause.
        if (!documenti.isEmpty()) {
            aggiorna->Close();
            aggiorna->SetSQL(IstruzioneEliminaDocumentiIncassoFvb(IdDispositivo, documenti));
            aggiorna->ExecSQL();
            aggiorna->Close();
        }
        // Booked last, when all the rows exist, and inside the same transaction, so a failed
        // posting also undoes the rows and the deletes. Deposits on delivery notes and invoices
        // add no keys, so a run with only those skips this step.
        if (!chiavi.isEmpty() && !ContabilizzaIncassi(IdDispositivo, IdAgente, chiavi))
            throw EXError(QStringLiteral("Errore in generazione movimento contabile incassi"));
        db->Commit();
        risultato = true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e) + QStringLiteral("\r\nIl record non è stato importato"), mtWarning, mbOK);
        if (db && db->InTransaction()) {
            // Edits and inserts still pending are cancelled and the datasets closed before the
            // rollback, so that none of them goes on holding rows the database has undone.
            for (const char *nome : TabelleIncassi) {
                TDataSet *ds = FDataSet->DataSet(QLatin1String(nome));
                AnnullaModificheDataSet(ds);
                AnnullaChiudiDataSet(*ds);
            }
            db->Rollback();
        }
    }

    // Shown after a failure as well: the payments refused before the error are still listed,
    // although the rollback has put them back among the staged ones.
    const QStringList stampa = RigheStampaIncassiFvb(*FIncassiStampa);
    if (!stampa.isEmpty()) {
        // Replaces the true set after the commit, so that the caller learns some payments were not
        // applied.
        risultato = false;
        for (const QString &riga : stampa)
            Informa(riga);
    }
    return risultato;
}
