// The customers import of the sales-force module: each customer an agent recorded on the device
// becomes a new customer, a new destination of the existing customer it matches, or hands its
// staged documents to that customer; FVClienti keeps the device's identifier of it either way.
#include "erp/salesforce/dmis_fvb.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/contatori_conti.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

namespace
{
// LeggiContatoreClienti and ScriviContatoreClienti share this key, so the number read for a new
// code and the number written after the post belong to one counter.
const QString ChiaveContatoreClienti = QStringLiteral("Clienti_CP");
// Account codes are eight characters long.
constexpr int LunghezzaCodiceCliente = 8;
// A duplicate new code under automatic coding (another session numbering at the same moment) is
// posted again on the following numbers this many times before the run gives up.
constexpr int TentativiCodiceDuplicato = 10;

// A column the dataset lacks reads as an empty text, so callers make one test for both absent and
// empty.
QString TestoFvbCli(TDataSet *ds, const char *nome)
{
    const TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

// A column the table lacks is passed over without an error, so a default with no column to take it
// is dropped silently. The key fields of the records are written through FieldByName instead.
void ImpostaFvbCli(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetValue(valore);
}

// Copies the staged row's fields of one use into the record being written, each only where the
// record is still empty. A text the device let grow past its declared length is cut to it, as the
// registry's column would not take it.
void CopiaCampiFvbCli(TDataSet &staged, TDataSet &destinazione, TUsoCampoClienteFvb uso)
{
    // Callers run this after Append, when the new-record handlers have already set their defaults.
    // As CopiaCampoSeVuoto fills empty targets alone, a default that is not empty wins over the
    // device's value. The device's own keys belong to neither use the import asks for, so the
    // callers write the record's keys themselves after the copy.
    for (const TCampoClienteFvb &c : CampiClientiFvb()) {
        if (c.Uso != uso)
            continue;
        const QString nome = QLatin1String(c.Nome);
        CopiaCampoSeVuoto(nome, QString(), staged, destinazione);
        // Numbers (length 0) and memos (-1) are left whole. The cut looks at the target's text,
        // wherever it came from: with a declared length of 40, a text of 45 characters keeps its
        // first 40.
        TField *f = c.Lunghezza > 0 ? destinazione.FindField(nome) : nullptr;
        if (f && !f->IsNull() && f->AsString().size() > c.Lunghezza)
            f->SetAsString(f->AsString().left(c.Lunghezza));
    }
}

// The prefix as a LIKE pattern matched character by character: the pattern's own wildcards (and
// SQL Server's "[") stand for themselves.
QString PrefissoLikeFvbCli(const QString &prefisso)
{
    // The prefix A_1 becomes A\_1, which matches that underscore and no other character. The
    // result works only in a LIKE with a backslash as its ESCAPE character, as in
    // CodiceNuovoCliente; a backslash in the prefix is itself doubled.
    QString r;
    for (const QChar c : prefisso) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}
} // namespace

void TDMISFvb::CollegaEventiClienti()
{
    // The handlers must be bound before the first Append on these tables, or the new records would
    // lack their defaults and the empty payment would not be filled. They capture this module,
    // whose FDataSet supplies the tables.
    FDataSet->TabellaClient(QStringLiteral("TRSClienti"))->OnNewRecord = [this](TDataSet *ds) {
        TRSClientiNewRecord(ds);
    };
    FDataSet->TabellaClient(QStringLiteral("TRSClienti"))->BeforePost = [this](TDataSet *ds) {
        TRSClientiBeforePost(ds);
    };
    FDataSet->TabellaClient(QStringLiteral("TRSDestinazioni"))->OnNewRecord = [this](TDataSet *ds) {
        TRSDestinazioniNewRecord(ds);
    };
    FDataSet->TabellaClient(QStringLiteral("TRSFVClienti"))->OnNewRecord = [this](TDataSet *ds) {
        TRSFVClientiNewRecord(ds);
    };
}

// ---------------------------------------------------------------------------- handlers

void TDMISFvb::TRSClientiNewRecord(TDataSet *DataSet)
{
    // The order of the steps matters: the ledger is chosen first, its row may then set the nation,
    // and the nation in turn sets ISO code, currency and language. Each step reads back from the
    // record what the one before it wrote.
    const TImpostazioniFvb imp = LeggiImpostazioniFvb();
    // An integer 0 counts as empty for CopiaCampoSeVuoto, so a number of copies left at 0 can
    // still take a staged value, while any other number stands.
    ImpostaFvbCli(DataSet, "NumCopieBolla", imp.NumCopieBolla);
    ImpostaFvbCli(DataSet, "NumCopieOrdine", imp.NumCopieOrdCli);
    ImpostaFvbCli(DataSet, "NumCopieFattura", imp.NumCopieFattura);
    ImpostaFvbCli(DataSet, "NumCopiePacking", imp.NumCopiePacking);
    ImpostaFvbCli(DataSet, "NumCopieOfferta", imp.NumCopieOffCli);

    if (!imp.IdMastro.isEmpty()) {
        ImpostaFvbCli(DataSet, "IdMastro", imp.IdMastro);
    } else {
        // Without a ledger in the settings, the company's only customers' ledger when it has one.
        TXQuery *q = FDataSet->Query(QStringLiteral("QMastro"));
        q->Close();
        q->Open();
        // The query gives a ledger code and a count. With a count of 1 that code is taken; with 2
        // the choice would be arbitrary, so IdMastro stays as it was and, if empty, the ledger
        // step below is skipped.
        if (!q->Eof() && q->Fields().at(1)->AsInteger() == 1)
            ImpostaFvbCli(DataSet, "IdMastro", q->Fields().at(0)->AsString());
        q->Close();
    }

    bool ok = false;
    // A user default that is empty or not a whole number gives 0, as ok is then false.
    const int raggruppa = LeggiDefaultUtente(QStringLiteral("FlRaggFattura")).trimmed().toInt(&ok);
    ImpostaFvbCli(DataSet, "FlRaggFattura", ok ? raggruppa : 0);

    if (ModuloAttivo(QStringLiteral("MBAS"))) {
        ImpostaFvbCli(DataSet, "FlStLottiOrd", 1);
        ImpostaFvbCli(DataSet, "FlStLottiDdt", 1);
        ImpostaFvbCli(DataSet, "FlStLottiFat", 1);
    }
    if (ModuloAttivo(QStringLiteral("SPAR"))) {
        // An empty setting is not written, so whatever the field holds is kept; the number of
        // copies below is written even when it is 0.
        if (!imp.IdCausaleProFormaPref.isEmpty())
            ImpostaFvbCli(DataSet, "IdCausParcellaProforma", imp.IdCausaleProFormaPref);
        ImpostaFvbCli(DataSet, "NumCopieParcellaProform", imp.NumCopieProFormaPref);
    }

    const QString mastro = TestoFvbCli(DataSet, "IdMastro");
    // Without the shared base module there is no ledger lookup: IdMastro keeps its value unchecked
    // and the fields derived from the ledger are not set.
    TXlkTable *lkMastri = DMIBase ? DMIBase->Lookup(QStringLiteral("lkMastri")) : nullptr;
    if (!mastro.isEmpty() && lkMastri) {
        // A ledger the settings name but the company lacks would leave the customer outside the
        // accounts: the run stops on it.
        if (!lkMastri->Locate(QStringLiteral("IdMastro"), mastro, {}))
            throw EXError(QStringLiteral("Mastro dei nuovi clienti <") + mastro +
                          QStringLiteral("> non trovato"));
        ImpostaFvbCli(DataSet, "FlTipoConto",
                      lkMastri->FieldByName(QStringLiteral("FlClasseMastro"))->AsInteger());
        ImpostaFvbCli(DataSet, "IdContoCEEDare",
                      lkMastri->FieldByName(QStringLiteral("IdContoCEEDare"))->AsString());
        ImpostaFvbCli(DataSet, "IdContoCEEAvere",
                      lkMastri->FieldByName(QStringLiteral("IdContoCEEAvere"))->AsString());
        const int tipo = lkMastri->FieldByName(QStringLiteral("FlTipoMastro"))->AsInteger();
        // The company's default nation and currency are given for ledger types 1 and 3 alone. The
        // currency is provisional: when the nation is found below, the nation's own currency
        // replaces it.
        if (tipo == 1 || tipo == 3) {
            ImpostaFvbCli(DataSet, "IdNazione", ApplConfig.NazioneDef);
            ImpostaFvbCli(DataSet, "IdDivisa", IdMonetaConto(0));
        }
    }

    const QString nazione = TestoFvbCli(DataSet, "IdNazione");
    TXlkTable *lkNazioni = DMIBase ? DMIBase->Lookup(QStringLiteral("lkNazioni")) : nullptr;
    // Unlike a missing ledger, an unknown nation does not stop the run: ISO code, currency and
    // language simply stay as they are.
    if (!nazione.isEmpty() && lkNazioni && lkNazioni->Locate(QStringLiteral("IdNazione"), nazione, {})) {
        ImpostaFvbCli(DataSet, "IdIso", lkNazioni->FieldByName(QStringLiteral("IdIso"))->AsString());
        const QString divisa = lkNazioni->FieldByName(QStringLiteral("IdDivisa"))->AsString();
        // A nation without a currency of its own takes the one IdMonetaConto(0) returns.
        ImpostaFvbCli(DataSet, "IdDivisa", divisa.isEmpty() ? IdMonetaConto(0) : divisa);
        ImpostaFvbCli(DataSet, "IdLingua", lkNazioni->FieldByName(QStringLiteral("IdLingua"))->AsInteger());
    }

    ImpostaFvbCli(DataSet, "IdTipoTrasporto", imp.IdTipoTrasporto);
}

void TDMISFvb::TRSClientiBeforePost(TDataSet *DataSet)
{
    // The payment is filled at the post and not with the other defaults, because a default set at
    // Append would keep the device's payment from being copied. On a repeated post after a
    // duplicate code the field is already filled and nothing changes.
    if (!TestoFvbCli(DataSet, "IdPagamento").isEmpty())
        return;
    const QString pagamento = LeggiDefaultUtente(QStringLiteral("IdPagamento"));
    if (!pagamento.isEmpty())
        ImpostaFvbCli(DataSet, "IdPagamento", pagamento);
}

void TDMISFvb::TRSDestinazioniNewRecord(TDataSet *DataSet)
{
    // This is the session's working day and not the clock's. It is set before the staged fields
    // are copied, so a staged date does not replace it.
    if (TField *f = DataSet->FindField(QStringLiteral("DataCreazione")))
        f->SetAsDateTime(UtenteCorrente().Data);
}

void TDMISFvb::TRSFVClientiNewRecord(TDataSet *DataSet)
{
    const TImpostazioniFvb imp = LeggiImpostazioniFvb();
    ImpostaFvbCli(DataSet, "FlVariaPrezzi", imp.FlVariaPrezzi ? 1 : 0);
    ImpostaFvbCli(DataSet, "FlVariaSconti", imp.FlVariaSconti ? 1 : 0);
    ImpostaFvbCli(DataSet, "FlDocAbituale", imp.FlDocAbituale);
    // The usual document picks its causal: 0 the delivery note's, 1 the invoice's. Any other
    // value, such as 2, writes an empty text, which a staged value may still fill.
    ImpostaFvbCli(DataSet, "IdCausale",
                  imp.FlDocAbituale == 0   ? imp.IdCausaleDDT
                  : imp.FlDocAbituale == 1 ? imp.IdCausaleFAT
                                           : QString());
}

// ---------------------------------------------------------------------------- matching

namespace
{
// Reads the first row alone, so the order of the query decides which of several matches is
// returned. Callers set the parameters before; an empty result is what makes the import create a
// new customer.
QString PrimoContoFvbCli(TXSQLDataSet *ds)
{
    ds->Open();
    const QString codice = ds->Eof() ? QString() : ds->FieldByName(QStringLiteral("IdConto"))->AsString();
    ds->Close();
    return codice;
}
} // namespace

QString TDMISFvb::CercaClientePartitaIva(const QString &IdIso, const QString &PartitaIva)
{
    // The dataset is closed before its parameters change, so that the Open in PrimoContoFvbCli
    // runs the query again on the new values instead of keeping earlier rows.
    TXSQLDataSet *ds = FDataSet->SQL(QStringLiteral("XSQLCheckClientePI"));
    ds->Close();
    ds->Params.ParamByName(QStringLiteral("Iso")).SetAsString(IdIso);
    ds->Params.ParamByName(QStringLiteral("PIva")).SetAsString(PartitaIva);
    return PrimoContoFvbCli(ds);
}

QString TDMISFvb::CercaClienteCodiceFiscale(const QString &CodiceFiscale)
{
    TXSQLDataSet *ds = FDataSet->SQL(QStringLiteral("XSQLCheckClienteCF"));
    ds->Close();
    ds->Params.ParamByName(QStringLiteral("CodiceFiscale")).SetAsString(CodiceFiscale);
    return PrimoContoFvbCli(ds);
}

QString TDMISFvb::CercaClienteRagioneSociale(const QString &RagioneSociale, const QString &DatiAggiuntivi,
                                             const QString &Indirizzo, const QString &Localita)
{
    // The import passes the four texts as the device staged them, with no trimming or change of
    // case, so any tolerance in the comparison has to come from the query or the database.
    TXSQLDataSet *ds = FDataSet->SQL(QStringLiteral("XSQLCheckClienteRS"));
    ds->Close();
    ds->Params.ParamByName(QStringLiteral("RagSoc")).SetAsString(RagioneSociale);
    ds->Params.ParamByName(QStringLiteral("DatiAgg")).SetAsString(DatiAggiuntivi);
    ds->Params.ParamByName(QStringLiteral("Indirizzo")).SetAsString(Indirizzo);
    ds->Params.ParamByName(QStringLiteral("Localita")).SetAsString(Localita);
    return PrimoContoFvbCli(ds);
}

// ---------------------------------------------------------------------------- codes

TXQuery *TDMISFvb::QueryContatori()
{
    // The shared query serves only on the same connection as this module; on another one the
    // counter would be handled outside the import's transaction. Its previous content is lost to
    // the counter's statements.
    if (DMIBase)
        if (TXQuery *q = DMIBase->Query(QStringLiteral("QTmp")); q && q->Database() == Database())
            return q;
    if (!FQContatori)
        FQContatori = std::make_unique<TXQuery>();
    // Our own query is made once and kept. SetDatabase may have changed the connection since, so
    // it is closed and moved when the two differ.
    if (FQContatori->Database() != Database()) {
        FQContatori->Close();
        FQContatori->SetDatabase(Database());
    }
    return FQContatori.get();
}

qint64 TDMISFvb::LeggiContatoreClienti()
{
    // The number is read without being reserved, so two sessions can get the same one; the import
    // settles that when the post reports a duplicate key.
    return TXContatoreConti(QueryContatori(), ChiaveContatoreClienti, true).GetContatoreCodice();
}

void TDMISFvb::ScriviContatoreClienti(qint64 Valore)
{
    TXContatoreConti(QueryContatori(), ChiaveContatoreClienti, true).SetContatoreCodice(Valore);
}

QString TDMISFvb::CodiceNuovoCliente(TDataSet &staged, bool automatico, qint64 &numero)
{
    // Three ways to a code: the counter under automatic coding, the staged code when it is free,
    // otherwise the next of a prefixed series. The number stays 0 in the last two, where the
    // counter plays no part.
    numero = 0;
    if (automatico) {
        numero = LeggiContatoreClienti();
        // 99999999 is the largest number that fits the eight characters of a code.
        if (numero < 1 || numero > 99999999)
            throw EXError(QStringLiteral("Errore in calcolo codice nuovo cliente"));
        return FormattaCodiceConto(numero);
    }
    const QString codice = TestoFvbCli(&staged, "IdConto");
    if (codice.size() > LunghezzaCodiceCliente)
        throw EXError(QStringLiteral("Il codice cliente <") + codice +
                      QStringLiteral("> del dispositivo supera gli 8 caratteri"));
    TXClientTable *clienti = FDataSet->TabellaClient(QStringLiteral("TRSClienti"));
    // Locate moves the current row of TRSClienti, so the import asks for the code before it
    // appends the new customer. An empty staged code is not accepted and goes on to the series.
    if (!codice.isEmpty() && !clienti->Locate(QStringLiteral("IdConto"), codice, {}))
        return codice;

    // The staged code is taken: the next of the device's (or the staged code's) series.
    QString prefisso;
    const QString dispositivo = TestoFvbCli(&staged, "IdDispositivo");
    TXlkTable *lkDispositivi = FDataSet->Lookup(QStringLiteral("lkDispositivi"));
    if (lkDispositivi->Locate(QStringLiteral("IdDispositivo"), dispositivo, {}))
        prefisso = lkDispositivi->FieldByName(QStringLiteral("PrefissoNuoviClienti"))->AsString();
    // A device without a prefix falls back on the first three characters of the staged code:
    // AB100007 gives AB1.
    if (prefisso.isEmpty())
        prefisso = codice.left(3);
    // The prefix AB1 leaves five digits. A prefix of eight or more characters leaves none, and one
    // still empty (no device prefix and no staged code) would mix all series, so both end the run.
    const int cifre = LunghezzaCodiceCliente - int(prefisso.size());
    if (prefisso.isEmpty() || cifre < 1)
        throw EXError(QStringLiteral("Errore in calcolo codice nuovo cliente"));

    // The tail is read after the prefix whatever its length (characters 4 to 8 for the usual three).
    TXQuery *q = FDataSet->Query(QStringLiteral("qMaxCodice"));
    q->Close();
    // For AB1 this takes characters 4 to 8 of the codes that begin with AB1 and do not sort after
    // AB199999. The maximum is one of texts, which agrees with the numeric one because the tails
    // are padded with zeros to one width. With no such code the result is 0, and the series starts
    // at AB100001.
    q->SetSQL(QStringList{
        QStringLiteral("SELECT ISNULL( MAX( SUBSTRING( IdConto, %1, %2 )), 0 ) FROM Clienti")
            .arg(prefisso.size() + 1)
            .arg(cifre),
        QStringLiteral("WHERE IdConto LIKE ") + QuotedStrN(PrefissoLikeFvbCli(prefisso) + QLatin1Char('%')) +
            QStringLiteral(" ESCAPE N'\\'"),
        QStringLiteral("AND IdConto <= ") + QuotedStrN(prefisso + QString(cifre, QLatin1Char('9')))});
    q->Open();
    const QString massimo = q->Eof() ? QString() : q->Fields().at(0)->AsString().trimmed();
    q->Close();
    bool ok = false;
    const qint64 coda = massimo.toLongLong(&ok);
    // The conversion alone would accept a sign, so each character must be a digit as well. A
    // highest tail such as 12A45 is refused, as it has no next number.
    bool soloCifre = !massimo.isEmpty();
    for (const QChar c : massimo)
        soloCifre = soloCifre && c.isDigit();
    if (!ok || !soloCifre || coda < 0)
        throw EXError(QStringLiteral("Errore in calcolo codice nuovo cliente"));
    // The tail 00041 becomes 42 and then 00042, giving AB100042. After 99999 comes 100000, six
    // digits for five places: the series is full and the run stops rather than produce a code of
    // nine characters.
    const QString tail = QString::number(coda + 1).rightJustified(cifre, QLatin1Char('0'));
    if (tail.size() > cifre)
        throw EXError(QStringLiteral("Errore in calcolo codice nuovo cliente"));
    return prefisso + tail;
}

// ---------------------------------------------------------------------------- existing customer

void TDMISFvb::AssegnaDocumentiClienteEsistente(const QString &Codice)
{
    // Works on the row where the import's loop stands in cdsClienti, and must not move it.
    TXClientDataSet *staged = FDataSet->DatasetClient(QStringLiteral("cdsClienti"));
    TXClientTable *fv = FDataSet->TabellaClient(QStringLiteral("TRSFVClienti"));
    if (!fv->Active())
        fv->Open();
    // Destination 0 stands for the customer itself; real destinations are numbered from 1. When
    // the row is missing, a new one is begun here and stays in insert until the Post at the end.
    // An existing row keeps its sales-force fields and changes its IdUG alone.
    if (!fv->Locate(QStringLiteral("IdConto;IdDestinazione"), QVariantList{Codice, 0}, {})) {
        fv->Append();
        CopiaCampiFvbCli(*staged, *fv, TUsoCampoClienteFvb::ForzaVendita);
        fv->FieldByName(QStringLiteral("IdConto"))->SetAsString(Codice);
        fv->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(0);
    }

    const QString provvisorio = TestoFvbCli(staged, "IdConto");
    const QString idUG = TestoFvbCli(staged, "IdUG");
    // Only this device's documents: another device may use the same provisional code for another
    // customer of its own.
    TXQuery q;
    // The module's connection puts the update inside the import's transaction, so the documents
    // return to the provisional code if a later row fails.
    q.SetDatabase(Database());
    q.SetSQL(QStringList{
        QStringLiteral("UPDATE FVTMPDocumentiT "),
        QStringLiteral("SET IdClienteTp = 'CL', IdCliente = ") + QuotedStrN(Codice) +
            QStringLiteral(", IdDestinazione = 0, FlTipoDest = 0, IdUGCN = ") + QuotedStrN(idUG),
        QStringLiteral("WHERE IdClienteTp = ") + QuotedStrN(TestoFvbCli(staged, "IdContoTp")) +
            QStringLiteral(" AND IdCliente = ") + QuotedStrN(provvisorio) +
            QStringLiteral(" AND IdDispositivo = ") +
            QuotedStrN(staged->Params().ParamByName(QStringLiteral("IdDispositivo")).AsString())});
    // The user is told only when at least one document changed hands.
    if (q.ExecSQL() > 0)
        MostraMessaggio(QStringLiteral("I documenti del cliente nuovo (codice <") + provvisorio +
                            QStringLiteral("> sono stati assegnati al cliente già esistente (codice <") +
                            Codice + QStringLiteral("> )"),
                        mtInformation, mbOK);

    // A row just appended is still in insert and is posted as it is; one found by Locate is in
    // browse and needs Edit before it can be written.
    if (fv->State() != dsInsert && fv->State() != dsEdit)
        fv->Edit();
    fv->FieldByName(QStringLiteral("IdUG"))->SetAsString(idUG);
    fv->Post();
}

// ---------------------------------------------------------------------------- the import

bool TDMISFvb::EseguiImportazioneClienti(const QString &IdDispositivo, const QString &IdAgente)
{
    bool risultato = false;
    TXClientDataSet *staged = FDataSet->DatasetClient(QStringLiteral("cdsClienti"));
    staged->Close();
    staged->Params().ParamByName(QStringLiteral("IdDispositivo")).SetAsString(IdDispositivo);
    staged->Open();
    // Nothing staged counts as success, and no client table or transaction is opened for it.
    if (staged->IsEmpty())
        return true;

    TXClientTable *clienti = FDataSet->TabellaClient(QStringLiteral("TRSClienti"));
    TXClientTable *destinazioni = FDataSet->TabellaClient(QStringLiteral("TRSDestinazioni"));
    TXClientTable *fv = FDataSet->TabellaClient(QStringLiteral("TRSFVClienti"));
    ApriAggiornaDataSet(*clienti);
    ApriAggiornaDataSet(*destinazioni);
    ApriAggiornaDataSet(*fv);
    TXDatabase *db = Database();
    // One transaction covers all the device's customers: a failure on the fifth row also undoes
    // the first four and the deletion of their staging rows, so the same import can be run again.
    db->StartTransaction();
    try {
        const bool creaDestinazione = LeggiImpostazioniFvb().FlCreaDestinazione;
        const bool automatico = ApplConfig.FlTipoCodifica;
        TXQuery *maxDestinazione = FDataSet->Query(QStringLiteral("QMaxDestinazione"));
        TXQuery *elimina = FDataSet->Query(QStringLiteral("QAggiornaKP7"));
        // The deletions must share the import's connection, or a rollback would not bring the
        // staging rows back.
        if (elimina->Database() != db)
            elimina->SetDatabase(db);
        for (staged->First(); !staged->Eof(); staged->Next()) {
            // Italy's VAT numbers alone identify a customer; a foreign one is matched by name.
            QString iso = TestoFvbCli(staged, "IdIso").trimmed().toUpper();
            const QString partitaIva = TestoFvbCli(staged, "PartitaIva");
            const QString codiceFiscale = TestoFvbCli(staged, "CodiceFiscale");
            QString trovato;
            // One search is made per row, with no second try: an Italian VAT number without a
            // match means a new customer, even if the tax code would have found one. A foreign
            // customer is searched by tax code when it has one, and by name and address otherwise.
            if ((iso.isEmpty() || iso == QLatin1String("IT")) && !partitaIva.isEmpty())
                trovato = CercaClientePartitaIva(QStringLiteral("IT"), partitaIva);
            else if (!codiceFiscale.isEmpty())
                trovato = CercaClienteCodiceFiscale(codiceFiscale);
            else
                trovato = CercaClienteRagioneSociale(
                    TestoFvbCli(staged, "RagioneSociale"), TestoFvbCli(staged, "DatiAggiuntivi"),
                    TestoFvbCli(staged, "Indirizzo"), TestoFvbCli(staged, "Localita"));

            QString contoFV;
            // Stays at -1 when AssegnaDocumentiClienteEsistente has already written the FVClienti
            // row, so that the step after the three cases does not write a second one.
            int destinazioneFV = -1;
            if (!trovato.isEmpty() && creaDestinazione) {
                maxDestinazione->Close();
                maxDestinazione->ParamByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("CL"));
                maxDestinazione->ParamByName(QStringLiteral("Codice"))->SetAsString(trovato);
                maxDestinazione->Open();
                // A highest destination of 3 gives 4; a customer with none gets 1, since 0 is the
                // customer itself.
                const int nuova =
                    (maxDestinazione->Eof() ? 0 : maxDestinazione->Fields().at(0)->AsInteger()) + 1;
                maxDestinazione->Close();
                destinazioni->Append();
                CopiaCampiFvbCli(*staged, *destinazioni, TUsoCampoClienteFvb::Anagrafica);
                // The keys are written after the copy so that they replace anything the staged row
                // may have brought in.
                destinazioni->FieldByName(QStringLiteral("IdContoTP"))->SetAsString(QStringLiteral("CL"));
                destinazioni->FieldByName(QStringLiteral("IdConto"))->SetAsString(trovato);
                destinazioni->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(nuova);
                destinazioni->FieldByName(QStringLiteral("IdAgente1"))->SetAsString(IdAgente);
                destinazioni->Post();
                contoFV = trovato;
                destinazioneFV = nuova;
            } else if (!trovato.isEmpty()) {
                AssegnaDocumentiClienteEsistente(trovato);
            } else {
                qint64 numero = 0;
                QString codice = CodiceNuovoCliente(*staged, automatico, numero);
                clienti->Append();
                CopiaCampiFvbCli(*staged, *clienti, TUsoCampoClienteFvb::Anagrafica);
                clienti->FieldByName(QStringLiteral("IdContoTP"))->SetAsString(QStringLiteral("CL"));
                clienti->FieldByName(QStringLiteral("IdConto"))->SetAsString(codice);
                clienti->FieldByName(QStringLiteral("IdAgente1"))->SetAsString(IdAgente);
                // Another session numbering at the same moment may have taken the number: the
                // following ones are tried, as the customer form does.
                TXCodiceDuplicato duplicato;
                // At most ten posts are made, the first included. In the normal case the first
                // succeeds and leaves the loop.
                for (int tentativo = 1;; ++tentativo) {
                    try {
                        clienti->Post();
                        break;
                    } catch (const std::exception &e) {
                        // A retry needs all of this: a code the program chose, attempts left, a
                        // duplicate key as the cause, and the record still in insert so that its
                        // code can be changed. Any other error goes to the outer handler and
                        // undoes the run. A code staged by the device is not replaced here.
                        if (!automatico || tentativo >= TentativiCodiceDuplicato ||
                            !db->IsDuplicateKeyError(e) || clienti->State() != dsInsert)
                            throw;
                        // The helper lives across all the attempts on this customer. When it
                        // offers no further code, the original error is passed on.
                        const QString altro = duplicato.CodiceDaRitentare(codice);
                        if (altro.isEmpty())
                            throw;
                        codice = altro;
                        clienti->FieldByName(QStringLiteral("IdConto"))->SetAsString(codice);
                    }
                }
                // The counter follows the code really saved, not the number first read: if 120 and
                // 121 were taken and 122 went in, it is raised to 122 and the next row starts from
                // 123.
                if (automatico)
                    ScriviContatoreClienti(NumeroCodiceConto(codice));
                contoFV = codice;
                destinazioneFV = 0;
            }

            // A new customer gets its sales-force row with destination 0, a new destination with
            // its own number. It comes after the post of the record it refers to.
            if (destinazioneFV >= 0) {
                fv->Append();
                CopiaCampiFvbCli(*staged, *fv, TUsoCampoClienteFvb::ForzaVendita);
                fv->FieldByName(QStringLiteral("IdConto"))->SetAsString(contoFV);
                fv->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(destinazioneFV);
                fv->Post();
            }

            // A row the device staged without a code is found by its null: an empty literal would
            // leave it staged, to be imported again.
            const TField *conto = staged->FieldByName(QStringLiteral("IdConto"));
            // The staged row is removed in the same transaction that saved its customer, so it
            // cannot be lost without being imported, nor stay behind after a commit.
            elimina->Close();
            elimina->SetSQL(QStringLiteral("DELETE FROM FVTMPClienti WHERE IdConto ") +
                            (conto->IsNull() ? QStringLiteral("IS NULL")
                                             : QStringLiteral("= ") + QuotedStrN(conto->AsString())) +
                            QStringLiteral(" AND IdDispositivo = ") + QuotedStrN(IdDispositivo));
            elimina->ExecSQL();
        }
        db->Commit();
        // Set after the commit, so a commit that fails still returns false.
        risultato = true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        // A commit that failed may already have ended the transaction, and then there is nothing
        // to roll back. Otherwise the tables drop their pending record and are closed before the
        // rollback, as their loaded rows would go on showing customers the database no longer has.
        if (db->InTransaction()) {
            AnnullaChiudiDataSet(*clienti);
            AnnullaChiudiDataSet(*destinazioni);
            AnnullaChiudiDataSet(*fv);
            db->Rollback();
        }
    }
    return risultato;
}
