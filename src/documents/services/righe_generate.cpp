// The shared frame of the generated document rows: kinds, removal by row state, links, numbers,
// valuation and the frame's undo steps.
#include "documents/services/righe_generate.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scon01.h"
#include "context/righe_documento.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"

#include <QSqlQuery>
#include <array>

namespace
{
// One row for each document type that can receive generated rows: the type, the key fields of
// header and row, the quantity field and the rows table. TipoDocRigheGenerate searches it by type,
// so the order does not matter but a type must appear once. Orders and offers take their quantity
// from QuantitaOrd, the others from Quantita.
constexpr std::array<TTipoDocRigheGenerate, 10> TipiDocGenerate = {{
    {0, "KBolleCliT", "KBolleCliR", "Quantita", "BolleCliRighe"},
    {1, "KFattCliT", "KFattCliR", "Quantita", "FattureCliRighe"},
    {2, "KOrdiniCliT", "KOrdiniCliR", "QuantitaOrd", "OrdiniCliRighe"},
    {4, "KOfferteCliT", "KOfferteCliR", "QuantitaOrd", "OfferteCliRighe"},
    {6, "KVenditaDettT", "KVenditaDettR", "Quantita", "VenditeDettR"},
    {10, "KBolleForT", "KBolleForR", "Quantita", "BolleForRighe"},
    {11, "KFattForT", "KFattForR", "Quantita", "FattureForRighe"},
    {12, "KOrdiniForT", "KOrdiniForR", "QuantitaOrd", "OrdiniForRighe"},
    {13, "KFattAutT", "KFattAutR", "Quantita", "FattureAutRighe"},
    {21, "KFattureTT", "KFattureTR", "Quantita", "CLVFattureRighe"},
}};

// A field that the dataset lacks is skipped without an error, so the same code can fill row tables
// with different columns.
void ScriviNumeroGenerato(TDataSet *ds, const char *campo, double valore)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetAsFloat(valore);
}

// Same tolerance as ScriviNumeroGenerato: a missing text field is not an error.
void ScriviTestoGenerato(TDataSet *ds, const char *campo, const QString &valore)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetAsString(valore);
}

// Accepts null, so the closing steps of the frame can call it without a rows dataset.
bool RigoGeneratoInModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// The rows as they are now: the tables read their rows again (the walk that follows starts from
// the first), other datasets refresh in place.
void RinfrescaRigheGenerate(TDataSet *ds)
{
    if (!ds)
        return;
    // A dataset that is not active takes this path too and comes out open, since there is nothing
    // to refresh in place.
    if (dynamic_cast<TXClientTable *>(ds) || dynamic_cast<TXTable *>(ds) || !ds->Active()) {
        ds->Close();
        ds->Open();
        return;
    }
    ds->Refresh();
}
} // namespace

// The pointer refers to the constant table, so it stays valid and must not be deleted. It is null
// for a type without an entry, such as 3, and callers have to test it.
const TTipoDocRigheGenerate *TipoDocRigheGenerate(int FlTipoDocumento)
{
    for (const TTipoDocRigheGenerate &t : TipiDocGenerate)
        if (t.FlTipoDocumento == FlTipoDocumento)
            return &t;
    return nullptr;
}

// The range takes in types that have no entry in the table, such as 3 and 5. Whatever lies outside
// it, negative numbers included, is treated as the supplier side by the two functions that follow.
bool TipoDocVenditaRigheGenerate(int FlTipoDocumento) { return FlTipoDocumento >= 0 && FlTipoDocumento <= 6; }

// Goes with CampoContoRigheGenerate: the two names identify one account only when both are asked
// for with the same document type.
QString CampoTipoContoRigheGenerate(int FlTipoDocumento)
{
    return TipoDocVenditaRigheGenerate(FlTipoDocumento) ? QStringLiteral("IdClienteTp") : QStringLiteral("IdFornitoreTp");
}

QString CampoContoRigheGenerate(int FlTipoDocumento)
{
    return TipoDocVenditaRigheGenerate(FlTipoDocumento) ? QStringLiteral("IdCliente") : QStringLiteral("IdFornitore");
}

// True means that the record was really deleted, false that it is still in the dataset, marked. A
// loop over the rows needs the difference to know whether it must move on by itself.
bool RimuoviRigoGenerato(TDataSet *ds, int FlTipoDocumento)
{
    TField *stato = ds->FindField(QStringLiteral("Stato"));
    if (FlTipoDocumento != TipoDocVenditaDettaglio && stato) {
        const int s = stato->AsInteger();
        if (s == StatoRigoDaEliminare)
            return false;
        // A state below StatoRigoNuovo is changed to StatoRigoDaEliminare and the row stays. The
        // other rows are deleted at once, as are those of TipoDocVenditaDettaglio and those
        // without a Stato field.
        if (s < StatoRigoNuovo) {
            ds->Edit();
            stato->SetAsInteger(StatoRigoDaEliminare);
            ds->Post();
            return false;
        }
    }
    ds->Delete();
    return true;
}

// Records which document row a generated row comes from. The name of the field for the generated
// key is a parameter, so link tables that differ in that field can share this code. A missing
// field is an error here, unlike in the ScriviNumeroGenerato family.
void AggiungiLinkRigoGenerato(TDataSet *dsLink, const QString &CampoGenerato, const TLinkRigoGenerato &link)
{
    dsLink->Append();
    dsLink->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(link.FlTipoDocumento);
    dsLink->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(link.KRigoDoc);
    dsLink->FieldByName(CampoGenerato)->SetAsInteger(link.KRigoGenerato);
    dsLink->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(link.KTestaDoc);
    dsLink->Post();
}

// Gives an empty name for a null dataset or one of another kind. NomeTabellaRigheDoc and
// NomeTabellaRigheApp turn that into an error, because the name goes straight into a statement.
QString NomeTabellaRigheGenerate(TDataSet *ds)
{
    if (auto *t = dynamic_cast<TXClientTable *>(ds))
        return t->XTableName();
    if (auto *t = dynamic_cast<TXTable *>(ds))
        return t->TableName();
    return QString();
}

QString NomeTabellaRigheDoc(TDataSet *tRigheDoc)
{
    const QString nome = NomeTabellaRigheGenerate(tRigheDoc);
    if (nome.isEmpty())
        throw EXError(QStringLiteral("Oggetto tRigheDoc non corretto: impossibile determinare nome tabella"));
    return nome;
}

QString NomeTabellaRigheApp(TDataSet *tRigheApp)
{
    const QString nome = NomeTabellaRigheGenerate(tRigheApp);
    if (nome.isEmpty())
        throw EXError(QStringLiteral("Oggetto tabella non corretto: impossibile determinare nome tabella"));
    return nome;
}

// Null when the dataset is not a TXDataSet; LeggiSql reports that as a missing connection.
TXDatabase *DatabaseRigheGenerate(TDataSet *ds)
{
    auto *x = dynamic_cast<TXDataSet *>(ds);
    return x ? x->Database() : nullptr;
}

QString ErroreNumOrdineRAE() { return QStringLiteral("Errore in salvataggio rigo RAEE: "); }
QString ErroreNumOrdineCONAI() { return QStringLiteral("Errore in salvataggio rigo CONAI: "); }

// Gives the first free number after Sorgente and reserves it. With 101, 102 and 104 taken, a
// source of 100 gives 103; asked again it gives 105, since 103 is now taken as well. The walk
// relies on FNumeri being sorted.
int TNumeriOrdineRighe::Prossimo(int Sorgente)
{
    // Only the run of taken numbers right after the source is walked.
    int numero = Sorgente + 1;
    for (auto it = FNumeri.upper_bound(Sorgente); it != FNumeri.end() && *it == numero; ++it)
        ++numero;
    // Sorgente + Passo is the last number allowed. Beyond it the result is -1 and nothing is
    // reserved, so callers must check for it before writing the number.
    if (numero > Sorgente + Passo)
        return -1;
    FNumeri.insert(numero);
    return numero;
}

// Adds the first column of the result to the numbers already held, without emptying them. The
// query belongs to the caller: its text is replaced and it is closed on both ways out.
void TNumeriOrdineRighe::LeggiQuery(TXQuery *q, const QString &sql)
{
    q->Close();
    q->SetSQL(sql);
    q->Open();
    try {
        TField *f = q->Fields().isEmpty() ? nullptr : q->Fields().first();
        for (q->First(); f && !q->Eof(); q->Next())
            FNumeri.insert(f->AsInteger());
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

void TNumeriOrdineRighe::LeggiSql(TXDatabase *db, const QString &sql)
{
    // Stops with an error instead of going on with an empty set, which would make numbers already
    // in use look free.
    if (!db)
        throw EXError(QStringLiteral("Connessione non disponibile per la lettura dei numeri d'ordine"));
    QSqlQuery q = db->Esegui(sql);
    while (q.next())
        FNumeri.insert(q.value(0).toInt());
}

// Reads the numbers from the dataset itself, so rows held there count whether or not a statement
// could see them. The controls stay disabled during the walk, and the cursor then goes back to its
// row if the bookmark is still valid.
void TNumeriOrdineRighe::LeggiDataset(TDataSet *ds)
{
    TField *f = ds->FieldByName(QStringLiteral("NumOrdine"));
    const TBookmark pos = ds->GetBookmark();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next())
            FNumeri.insert(f->AsInteger());
        if (ds->BookmarkValid(pos))
            ds->GotoBookmark(pos);
    } catch (...) {
        // The controls are enabled again on failure too, since an unmatched DisableControls would
        // leave them frozen.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

// Must run before Prossimo, which knows only the numbers loaded here and those it has given out
// itself. The old set is emptied first, then the source depends on the case: the open dataset for
// TipoDocVenditaDettaglio, the table of tRigheDoc without FlGenera, the table of tRigheApp with
// it.
void TNumeriOrdineRighe::Leggi(bool FlGenera, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigheDoc,
                               TDataSet *tRigheApp, TXQuery *qLeggiNumOrdini)
{
    Svuota();
    if (FlTipoDocumento == TipoDocVenditaDettaglio) {
        LeggiDataset(tRigheApp);
        return;
    }
    if (!FlGenera) {
        // There is no condition on the document here: every row in that table counts as taken.
        const QString sql = QStringLiteral("SELECT NumOrdine FROM ") + NomeTabellaRigheDoc(tRigheDoc) +
                            QStringLiteral(" ORDER BY 1");
        if (qLeggiNumOrdini)
            LeggiQuery(qLeggiNumOrdini, sql);
        else
            LeggiSql(DatabaseRigheGenerate(tRigheDoc), sql);
        return;
    }
    const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(FlTipoDocumento);
    // For a type without an entry the key field is unknown, so the set stays empty and numbering
    // starts right after the source.
    if (!t)
        return;
    const QString chiave = QLatin1String(t->CampoKTesta);
    // Limited to the rows of the current document. The key is read as an integer, so it can be
    // joined to the statement without quotes.
    LeggiSql(DatabaseRigheGenerate(tRigheApp), QStringLiteral("SELECT NumOrdine FROM ") + NomeTabellaRigheApp(tRigheApp) +
                                                   QStringLiteral(" WHERE ") + chiave + QStringLiteral(" = ") +
                                                   QString::number(InteroCampo(tTesta, chiave)));
}

// Gathers in one record what CalcolaValoreRigoDoc needs: quantity, price and discounts of the row,
// currency, rate and date of the header. Both ValutaRigoGenerato and CalcolaImportiRigo go through
// it. The datasets are just read.
void CaricaRigoGenerato(TDataSet *tTesta, TDataSet *tRigo, int FlTipoDocumento, const QString &CampoKTesta,
                        const QString &CampoKRigo, bool ScontiTesta, TKRigoDoc &rigo, const QString &CampoQuantita)
{
    // Starting from a fresh record keeps values of an earlier row out. When ScontiTesta is false
    // the header discounts stay at their initial values.
    rigo = TKRigoDoc();
    // A quantity field that is not named, or that the row does not have, gives way to Quantita.
    rigo.Quantita = CampoQuantita.isEmpty() || !tRigo->FindField(CampoQuantita)
                        ? NumeroCampo(tRigo, QStringLiteral("Quantita"))
                        : NumeroCampo(tRigo, CampoQuantita);
    rigo.Prezzo = NumeroCampo(tRigo, QStringLiteral("Prezzo"));
    rigo.Sconto1R = NumeroCampo(tRigo, QStringLiteral("Sconto1"));
    rigo.Sconto2R = NumeroCampo(tRigo, QStringLiteral("Sconto2"));
    rigo.Sconto3R = NumeroCampo(tRigo, QStringLiteral("Sconto3"));
    rigo.Sconto4R = NumeroCampo(tRigo, QStringLiteral("Sconto4"));
    rigo.Sconto5R = NumeroCampo(tRigo, QStringLiteral("Sconto5"));
    if (ScontiTesta) {
        rigo.Sconto1T = NumeroCampo(tTesta, QStringLiteral("Sconto1"));
        rigo.Sconto2T = NumeroCampo(tTesta, QStringLiteral("Sconto2"));
        rigo.Sconto3T = NumeroCampo(tTesta, QStringLiteral("Sconto3"));
        rigo.Sconto4T = NumeroCampo(tTesta, QStringLiteral("Sconto4"));
        rigo.Sconto5T = NumeroCampo(tTesta, QStringLiteral("Sconto5"));
        rigo.ScontoPag = NumeroCampo(tTesta, QStringLiteral("ScontoPagamento"));
    }
    rigo.IdDivisa = TestoCampo(tTesta, QStringLiteral("IdDivisa"));
    rigo.Cambio = NumeroCampo(tTesta, QStringLiteral("Cambio"));
    rigo.Data = DataCampo(tTesta, QStringLiteral("DataDocumento"));
    rigo.FlTipoDocumento = FlTipoDocumento;
    rigo.KTesta = InteroCampo(tRigo, CampoKTesta);
    rigo.KRigo = InteroCampo(tRigo, CampoKRigo);
    rigo.IdProdotto = TestoCampo(tRigo, QStringLiteral("IdProdotto"));
    rigo.lkDivise = ContestoRigheDoc() ? ContestoRigheDoc()->LkDivise() : nullptr;
    rigo.DecPrezzo = -1;
    rigo.DecValore = -1;
}

// Writes the six amounts of a generated row, with modes that depend on its family. A type without
// an entry is still valued, with empty key names and the quantity from Quantita.
void ValutaRigoGenerato(TFamigliaRigheGenerate famiglia, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigo)
{
    const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(FlTipoDocumento);
    TKRigoDoc rigo;
    CaricaRigoGenerato(tTesta, tRigo, FlTipoDocumento, t ? QLatin1String(t->CampoKTesta) : QString(),
                       t ? QLatin1String(t->CampoKRigo) : QString(), true, rigo,
                       t ? QLatin1String(t->CampoQuantita) : QString());
    // The flat price is considered for types 0 to 2; for the others the flag on the row is
    // ignored.
    const bool forfait = FlTipoDocumento >= 0 && FlTipoDocumento <= 2 &&
                         InteroCampo(tRigo, QStringLiteral("FlPrezzoForf")) == 1;
    std::array<int, 6> modi{1, 2, 3, 4, 5, 6};  // Lordo, Netto, NN, ControvaloreL, N, NN
    // Positions match the field names in campi. For RAE the gross mode fills all three amounts, so
    // ImportoNetto equals ImportoLordo. CONAI uses the net mode for all three unless FlGesScT is
    // on; a missing configuration counts as off, so ImportoLordo then holds the net value.
    if (famiglia == TFamigliaRigheGenerate::RAE)
        modi = {1, 1, 1, 4, 4, 4};
    else if (famiglia == TFamigliaRigheGenerate::CONAI && !(ConfigDitta && ConfigDitta->SCON01().FlGesScT()))
        modi = {2, 2, 2, 5, 5, 5};
    const auto valore = [&](int modo) {
        return CalcolaValoreRigoDoc(rigo, modo, forfait, QString(), false, false, false, false);
    };
    static const char *const campi[6] = {"ImportoLordo", "ImportoNetto", "ImportoNN",
                                         "ControvaloreL", "ControvaloreN", "ControvaloreNN"};
    // The presence of the field is tested first so that a value nobody can store is not
    // calculated.
    for (int i = 0; i < 6; ++i)
        if (tRigo->FindField(QLatin1String(campi[i])))
            ScriviNumeroGenerato(tRigo, campi[i], valore(modi[i]));
}

// Finishes a row the caller has already started: VAT code, amounts, accounts, the caller's check
// and then the post. The row must be in edit or insert state on entry, because the fields are
// written directly.
void CompletaRigoGenerato(TDMISBas *modulo, int FlTipoDocumento, TDataSet *tTesta, TDataSet *tRigo,
                          const TContiRigoGenerato &conti, const TXCalcolaImportiRigoDoc &fnCalcolaImporti,
                          const std::function<void()> &ValutaDefault, const TXControllaRigheDoc &fnControllaRighe)
{
    // An exemption on the header replaces the VAT code of the row; without one, or without the
    // module, IdIva stays as the caller set it.
    const QString esenzione = TestoCampo(tTesta, QStringLiteral("IdEsenzione"));
    if (!esenzione.isEmpty() && modulo)
        ScriviTestoGenerato(tRigo, "IdIva",
                            modulo->AssegnaCodiceEsenzione(esenzione, QString(),
                                                           InteroCampo(tRigo, QStringLiteral("TipoRigo")), FlTipoDocumento));
    // The caller's function takes the place of the default valuation, so the two do not both run.
    if (fnCalcolaImporti)
        fnCalcolaImporti(tTesta, tRigo, false);
    else if (ValutaDefault)
        ValutaDefault();

    if (conti.Contropartita) {
        const bool vendita = TipoDocVenditaRigheGenerate(FlTipoDocumento);
        // IdTipoCosto is read for a purchase whose row has that field; otherwise the type comes
        // from IdTipoRicavo.
        const QString tipo = TestoCampo(tRigo, vendita || !tRigo->FindField(QStringLiteral("IdTipoCosto"))
                                                   ? QStringLiteral("IdTipoRicavo")
                                                   : QStringLiteral("IdTipoCosto"));
        QString conto, contoCCR, voceCR, commessa;
        ScriviTestoGenerato(tRigo, "IdContoTp", QStringLiteral("SC"));
        IServiziRegistri *registri = ServiziRegistri();
        // When no counterpart is found the account fields are not touched, and an IdConto that is
        // still empty is dealt with further down.
        if (registri && registri->TrovaContropartita(tipo, TestoCampo(tTesta, CampoTipoContoRigheGenerate(FlTipoDocumento)),
                                                     TestoCampo(tTesta, CampoContoRigheGenerate(FlTipoDocumento)),
                                                     InteroCampo(tRigo, QStringLiteral("IdMagazzino")), conto, contoCCR,
                                                     voceCR, commessa, vendita ? 0 : 1, conti.Storno)) {
            ScriviTestoGenerato(tRigo, "IdConto", conto);
            ScriviTestoGenerato(tRigo, "IdContoCCR", contoCCR);
            ScriviTestoGenerato(tRigo, "IdVoceCR", voceCR);
            ScriviTestoGenerato(tRigo, "IdCommessa", commessa);
        }
    } else {
        // Empty values are skipped so that they do not wipe out what the row already holds.
        if (!conti.IdConto.isEmpty())
            ScriviTestoGenerato(tRigo, "IdConto", conti.IdConto);
        if (!conti.IdContoCCR.isEmpty())
            ScriviTestoGenerato(tRigo, "IdContoCCR", conti.IdContoCCR);
        if (!conti.IdVoceCR.isEmpty())
            ScriviTestoGenerato(tRigo, "IdVoceCR", conti.IdVoceCR);
        if (!conti.IdCommessa.isEmpty())
            ScriviTestoGenerato(tRigo, "IdCommessa", conti.IdCommessa);
    }
    // Last resort for the account: used when the row has an IdConto field and neither branch
    // above, nor the caller, filled it.
    if (modulo && tRigo->FindField(QStringLiteral("IdConto")) && TestoCampo(tRigo, QStringLiteral("IdConto")).isEmpty())
        modulo->ImpostaContiRigoDoc(FlTipoDocumento, tTesta, tRigo);
    // The check comes before the post, so it can still change the row, or stop it with an
    // exception. As it may also close the edit itself, the state is tested again before posting.
    if (fnControllaRighe)
        fnControllaRighe(tRigo, true, false);
    if (RigoGeneratoInModifica(tRigo))
        tRigo->Post();
}

// Puts a temporary handler on the dataset for the life of this object. With no dataset or an empty
// handler nothing is swapped, and the destructor then has nothing to restore.
TScambioNewRecord::TScambioNewRecord(TDataSet *ds, const TDataSetNotifyEvent &evento)
{
    if (!ds || !evento)
        return;
    FDataSet = ds;
    FPrecedente = ds->OnNewRecord;
    ds->OnNewRecord = evento;
    FScambiato = true;
}

TScambioNewRecord::~TScambioNewRecord()
{
    // The dataset must still exist here. Nested swaps on the same dataset have to end in reverse
    // order, or an older handler would be put back too late.
    if (FScambiato)
        FDataSet->OnNewRecord = FPrecedente;
}

// Prepares the datasets for generating rows: handler for new records, disabled controls, cursor on
// the first document row. Callers finish with Termina; if they leave earlier through an exception,
// the destructor undoes the steps.
TCorniceRigheGenerate::TCorniceRigheGenerate(bool FlGenera, int FlTipoDocumento, TDataSet *tRigheDoc,
                                             TDataSet *tRigheApp, TXCalcolaTotMerceDoc fnCalcolaTotMerce,
                                             const TDataSetNotifyEvent &EventoNewRecord, bool ReapriApp,
                                             bool RinfrescaRighe)
    : FGenera(FlGenera), FTipoDoc(FlTipoDocumento), FRigheDoc(tRigheDoc), FRigheApp(tRigheApp),
      FTotMerce(std::move(fnCalcolaTotMerce)), FRinfresca(RinfrescaRighe)
{
    try {
        if (EventoNewRecord && FRigheApp) {
            FPrecedente = FRigheApp->OnNewRecord;
            FRigheApp->OnNewRecord = EventoNewRecord;
            FScambiato = true;
        }
        DisabilitaControlli();
        if (FRigheDoc)
            FRigheDoc->First();
        if (ReapriApp && InModifica() && FRigheApp) {
            FRigheApp->Close();
            FRigheApp->Open();
        }
    } catch (...) {
        // C++ does not run the destructor of an object whose constructor throws, so the steps
        // already done are undone here before the error goes on.
        Chiudi(true);
        throw;
    }
}

TCorniceRigheGenerate::~TCorniceRigheGenerate()
{
    // Reached without Termina when the work was interrupted. The closing is silent because an
    // exception leaving a destructor would end the program.
    if (!FTerminata)
        Chiudi(true);
}

void TCorniceRigheGenerate::DisabilitaControlli()
{
    if (!FRigheDoc)
        return;
    FRigheDoc->DisableControls();
    // The count records how many calls need their EnableControls, so a failure before this point
    // does not enable controls that were not disabled.
    ++FDisabilitati;
}

// The normal end: errors in the closing steps reach the caller. A second call does nothing.
void TCorniceRigheGenerate::Termina()
{
    if (!FTerminata)
        Chiudi(false);
}

void TCorniceRigheGenerate::Chiudi(bool silenzioso)
{
    // Set before the steps run, so that when Termina lets an error through, the destructor does
    // not repeat them.
    FTerminata = true;
    // Each step runs whatever the ones before did; the first error is the one let through.
    std::exception_ptr errore;
    const auto passo = [&](const auto &f) {
        try {
            f();
        } catch (...) {
            if (!errore)
                errore = std::current_exception();
        }
    };
    // After a failure a generated row may be left half written: it is given up.
    if (silenzioso)
        passo([&] {
            if (RigoGeneratoInModifica(FRigheApp))
                FRigheApp->Cancel();
        });
    passo([&] {
        // A pending edit is cancelled before the rows are read again. This happens while the
        // controls are still disabled, so the screen does not follow the reload.
        if (FRinfresca && InModifica() && FRigheDoc) {
            if (RigoGeneratoInModifica(FRigheDoc))
                FRigheDoc->Cancel();
            RinfrescaRigheGenerate(FRigheDoc);
        }
    });
    passo([&] {
        for (; FDisabilitati > 0; --FDisabilitati)
            FRigheDoc->EnableControls();
    });
    passo([&] {
        if (FScambiato) {
            FScambiato = false;
            FRigheApp->OnNewRecord = FPrecedente;
        }
    });
    // The total comes last, when the rows have been read again and the original handler is back.
    // It is also run after a failure, so it reflects the rows that remain.
    passo([&] {
        if (FTotMerce)
            FTotMerce();
    });
    // In the silent case the error is dropped: another exception is usually on its way already and
    // is the one the caller should see.
    if (errore && !silenzioso)
        std::rethrow_exception(errore);
}

// Loads the row for whatever type it is given, but writes amounts for type 1 alone. The row must
// be in edit or insert state, and posting is left to the caller.
void TDMISBas::CalcolaImportiRigo(TDataSet *dsTesta, TDataSet *dsRighe, int TipoDoc, const QString &CampoKTesta,
                                  const QString &CampoKRigo, bool FlScontiTesta)
{
    TKRigoDoc rigo;
    CaricaRigoGenerato(dsTesta, dsRighe, TipoDoc, CampoKTesta, CampoKRigo, FlScontiTesta, rigo);
    if (TipoDoc != 1)
        return;
    const bool forfait = InteroCampo(dsRighe, QStringLiteral("FlPrezzoForf")) == 1;
    const auto valore = [&](int modo) {
        return CalcolaValoreRigoDoc(rigo, modo, forfait, QString(), false, false, false, false);
    };
    // The two net values are kept because they are used twice when FlScontiTesta is false:
    // ImportoNN then equals ImportoNetto and ControvaloreNN equals ControvaloreN, with no header
    // discount to take off.
    const double netto = valore(2);
    const double controvaloreN = valore(5);
    ScriviNumeroGenerato(dsRighe, "ImportoLordo", valore(1));
    ScriviNumeroGenerato(dsRighe, "ImportoNetto", netto);
    ScriviNumeroGenerato(dsRighe, "ControvaloreL", valore(4));
    ScriviNumeroGenerato(dsRighe, "ControvaloreN", controvaloreN);
    ScriviNumeroGenerato(dsRighe, "ImportoNN", FlScontiTesta ? valore(3) : netto);
    ScriviNumeroGenerato(dsRighe, "ControvaloreNN", FlScontiTesta ? valore(6) : controvaloreN);
}

TXQuery *TDMISBas::QLeggiNumOrdini()
{
    // Without a local work database the callers read the work table on its own connection.
    TXQuery *q = FDataSet->Query(QStringLiteral("qLeggiNumOrdini"));
    // A null result makes TNumeriOrdineRighe::Leggi use LeggiSql instead of LeggiQuery.
    return q && q->Database() ? q : nullptr;
}
