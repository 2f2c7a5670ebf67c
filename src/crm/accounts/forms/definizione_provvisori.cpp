/*
 * Turns provisional accounts into definitive ones in two stages: in-memory lists that pair each
 * provisional code with a new one, then a database run over those pairs. The run opens its tables,
 * starts one transaction, hands each pair to a callback, lets the environment object carry the
 * linked CRM data along, and commits or undoes the whole. Attachment folders are renamed after the
 * commit. The customers' callback copies the provisional record, fills in defaults, posts the
 * copy, marks the source and then moves the offers; the order matters because the steps share the
 * current records of two tables. A number proposed by the lists reaches the accounts' counter only
 * when its row is registered.
 */
#include "crm/accounts/forms/definizione_provvisori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/contatori_conti.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

// ---------------------------------------------------------------------------- the lists

TXListeDefinizione::TXListeDefinizione(bool CalcolaCodice, qint64 KCodice,
                                       std::function<bool(const QString &)> EsisteDefinitivo,
                                       TTestiDefinizione Testi)
    : FEsiste(std::move(EsisteDefinitivo)), FTesti(std::move(Testi)), FCalcolaCodice(CalcolaCodice),
      FKCodice(CalcolaCodice ? KCodice : 0)
{
}

// Numbers already handed out to the discarded lower rows are not given back, so the next proposal
// continues from where the counter stood.
void TXListeDefinizione::Carica(const QList<TRigaProvvisoria> &Righe)
{
    FDefinitivi.clear();
    FProvvisori = Righe;
}

// Without numbering the provisional code itself becomes the definitive one. With numbering each
// call consumes a number: at 41 it returns 41 formatted as an account code and leaves 42 for the
// next call, so call it once per row that really moves.
QString TXListeDefinizione::NuovoCodice(const QString &Provvisorio)
{
    if (!FCalcolaCodice)
        return Provvisorio;
    return FormattaCodiceConto(FKCodice++);
}

// Makes a selection usable for removal by index: ascending, without repeats, inside the list. With
// 5 rows, {3, 1, 3, 9} becomes {1, 3}. The callers rely on this order when they walk the result
// backwards.
static QList<int> IndiciValidi(QList<int> Selezionati, qsizetype Righe)
{
    std::sort(Selezionati.begin(), Selezionati.end());
    // std::unique drops only adjacent repeats, so the sort has to come first.
    Selezionati.erase(std::unique(Selezionati.begin(), Selezionati.end()), Selezionati.end());
    Selezionati.removeIf([&](int i) { return i < 0 || i >= Righe; });
    // Row 0 stands in both for an empty selection and for one whose indexes all fell outside the
    // list. An empty list yields no index, so the callers' loops do nothing.
    if (Selezionati.isEmpty() && Righe > 0)
        Selezionati << 0;
    return Selezionati;
}

// With the counter at 41 and rows 0 and 2 selected, row 2 moves first and takes 41, then row 0
// takes 42.
QStringList TXListeDefinizione::Includi(QList<int> Selezionati)
{
    QStringList avvisi;
    const QList<int> indici = IndiciValidi(std::move(Selezionati), FProvvisori.size());
    // Going from the highest index down keeps the remaining indexes valid, since takeAt shifts
    // only the rows after the one removed.
    for (auto it = indici.crbegin(); it != indici.crend(); ++it) {
        const TRigaProvvisoria r = FProvvisori.takeAt(*it);
        const QString codice = NuovoCodice(r.Codice);
        // The check looks for the new code, while the warning names the provisional one, which is
        // the code the user saw in the upper list. An empty FEsiste skips the check.
        if (FEsiste && FEsiste(codice))
            avvisi << QStringLiteral("Codice ") + r.Codice + QStringLiteral(" - ") +
                          FTesti.DefinitivoPresente;
        FDefinitivi.append({codice, r.Codice, r.RagioneSociale});
    }
    return avvisi;
}

// Numbers follow the list order here, the first row taking the lowest, which is the reverse of
// Includi over the same rows. The upper list is cleared only after the loop because the loop reads
// it.
void TXListeDefinizione::IncludiTutti()
{
    for (const TRigaProvvisoria &r : std::as_const(FProvvisori))
        FDefinitivi.append({NuovoCodice(r.Codice), r.Codice, r.RagioneSociale});
    FProvvisori.clear();
}

// Rows are appended at the end of the upper list, so they do not regain their old position, and
// their new code is dropped. Including such a row again under numbering takes a fresh number.
void TXListeDefinizione::Escludi(QList<int> Selezionati)
{
    const QList<int> indici = IndiciValidi(std::move(Selezionati), FDefinitivi.size());
    for (auto it = indici.crbegin(); it != indici.crend(); ++it) {
        const TRigaDefinizione r = FDefinitivi.takeAt(*it);
        FProvvisori.append({r.VecchioCodice, r.RagioneSociale});
    }
}

void TXListeDefinizione::EscludiTutti()
{
    for (const TRigaDefinizione &r : std::as_const(FDefinitivi)) {
        FProvvisori.append({r.VecchioCodice, r.RagioneSociale});
        // The counter steps back by the number of rows, whatever codes they now carry. Three rows
        // numbered 41 to 43 bring it from 44 back to 41; if one of them had already gone up
        // through Escludi, it stops at 42.
        if (FCalcolaCodice)
            --FKCodice;
    }
    FDefinitivi.clear();
}

// Checks the size first, then normalises, then looks for an existing account, so that the lookup
// sees the code in the form that will be stored. A typed code never moves FKCodice.
QString TXListeDefinizione::ModificaCodice(int Riga, const QString &Testo)
{
    // A row outside the list changes nothing and returns the same empty text as an accepted code.
    if (Riga < 0 || Riga >= FDefinitivi.size())
        return QString();
    QString codice = Testo;
    if (codice.isEmpty() || codice.size() > 8)
        return FTesti.DimensioneCodice;
    // Under numbering "12" becomes "00000012", matching the proposed codes. "A12", "0", "-5" and
    // "+12" stay as typed; the plus sign needs its own test because toLongLong accepts it.
    if (FCalcolaCodice) {
        bool ok = false;
        const qint64 n = codice.toLongLong(&ok);
        if (ok && n > 0 && !codice.startsWith(QLatin1Char('+')))
            codice = FormattaCodiceConto(n);
    }
    if (FEsiste && FEsiste(codice))
        return FTesti.DefinitivoPresente;
    FDefinitivi[Riga].NuovoCodice = codice;
    return QString();
}

// With 3 rows left, position 4 gives 2 and position 1 gives 1. With one row left, position 2 is
// first cut to 0 and so gives -1.
int TXListeDefinizione::RigaDopoSpostamento(int Primo, int Righe)
{
    if (Righe <= 0)
        return -1;
    const int riga = std::min(Primo, Righe - 1);
    return riga <= 0 ? -1 : riga;
}

// ---------------------------------------------------------------------------- attachment folders

namespace
{

// A code that names one folder and nothing else: no separators, no "." or "..".
bool NomeCartellaSemplice(const QString &Nome)
{
    // The test is applied to kind and code joined, the actual folder name. A separator or a colon
    // could make the rename reach outside the folder being searched.
    return !Nome.isEmpty() && Nome != QLatin1String(".") && Nome != QLatin1String("..") &&
           !Nome.contains(QLatin1Char('/')) && !Nome.contains(QLatin1Char('\\')) &&
           !Nome.contains(QLatin1Char(':'));
}

} // namespace

// Looks one level below the root: each direct subfolder may hold its own folder for the account,
// for example CP00000012 to be renamed CL00000345.
QStringList SpostaCartelleAllegati(const QString &Radice, const QString &TipoVecchio,
                                   const QString &CodiceVecchio, const QString &TipoNuovo,
                                   const QString &CodiceNuovo)
{
    QStringList avvisi;
    const QString vecchia = TipoVecchio + CodiceVecchio, nuova = TipoNuovo + CodiceNuovo;
    if (Radice.isEmpty() || !NomeCartellaSemplice(vecchia) || !NomeCartellaSemplice(nuova))
        return avvisi;
    const QDir radice(Radice);
    // entryList returns a complete list of names before the first rename, so the loop does not
    // depend on what the renames change.
    for (const QString &nome : radice.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDir area(radice.filePath(nome));
        if (!QFileInfo(area.filePath(vecchia)).isDir())
            continue;
        // A failed rename adds a warning and the loop goes on with the other subfolders. The
        // two-argument arg fills both places in one pass, so a path containing "%2" is not
        // altered.
        if (!area.rename(vecchia, nuova))
            avvisi << QStringLiteral("Impossibile spostare la cartella allegati \"%1\" in \"%2\"")
                          .arg(QDir::toNativeSeparators(area.filePath(vecchia)), nuova);
    }
    return avvisi;
}

// ---------------------------------------------------------------------------- the runs

QString ConfigDefinizione(const char *Modulo, const char *Numero, const char *Chiave)
{
    // Without a company configuration every key reads as empty, which the numeric reader below
    // turns into 0.
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(Modulo), QLatin1String(Numero),
                                                   QLatin1String(Chiave), QString())
                       : QString();
}

int ConfigNumeroDefinizione(const char *Modulo, const char *Numero, const char *Chiave)
{
    bool ok = false;
    // " 12 " reads as 12, while an empty or non-numeric text gives 0. Callers therefore cannot
    // tell an unset value from a stored 0.
    const int n = ConfigDefinizione(Modulo, Numero, Chiave).trimmed().toInt(&ok);
    return ok ? n : 0;
}

std::unique_ptr<TXClientTable> TabellaDefinizione(TXDatabase *Db, const QString &Nome, const QString &Tabella,
                                                  const QString &Vuoto)
{
    // The table is returned closed; EseguiRighe opens it. The caller owns it and must keep it
    // alive for the whole run, which handles it through plain pointers.
    auto t = std::make_unique<TXClientTable>();
    t->setObjectName(Nome);
    t->SetDBConnection(Db);
    t->SetXTableName(Tabella);
    t->SetXWhereVuoto(Vuoto);
    return t;
}

// Fills only the fields common to the runs. CalcolaCodice is not among them and keeps its default
// of false until the caller sets it.
void LeggiParametriDefinizione(TParametriDefinizione &Par)
{
    Par.DataLavoro = UtenteCorrente().Data;
    Par.CartelleAllegati = XCOM_Parametri().FlTipoArchiviazione == 0;
    Par.PathDocumenti = XCOM_Parametri().PathDocumenti;
}

// The database and the environment are referenced, not owned, so both must outlive this object.
TXEsecuzioneDefinizione::TXEsecuzioneDefinizione(TXDatabase *Db, IAmbienteDefinizione &Ambiente,
                                                 TContoDefinizione Conto)
    : FDb(Db), FAmbiente(Ambiente), FConto(std::move(Conto))
{
}

namespace
{

// Each table has its own try: a failure on one must not keep the others open, nor replace the
// error being reported when this is called from the error path.
void ChiudiTabelle(const QList<TXClientTable *> &Tabelle)
{
    for (TXClientTable *t : Tabelle)
        try {
            // A record still being edited or inserted is abandoned before the close, so a row that
            // failed halfway is not left pending.
            if (t && t->Active() && (t->State() == dsEdit || t->State() == dsInsert))
                t->Cancel();
            if (t)
                t->Close();
        } catch (...) {
        }
}

} // namespace

bool TXEsecuzioneDefinizione::EseguiRighe(
    const QList<TRigaDefinizione> &Righe, const TParametriDefinizione &Par,
    const QList<TXClientTable *> &Tabelle,
    const std::function<void(const TRigaDefinizione &, TXContatoreConti &)> &Riga)
{
    Errore.clear();
    Avvisi.clear();
    // Commit and Rollback below would end a transaction opened by somebody else, so the run
    // refuses to join one. This also stops a second start while Avanza lets window messages
    // through during a run.
    if (FDb->InTransaction()) {
        Errore = QStringLiteral("Elaborazione in corso. Attendere...");
        return false;
    }
    // Declared outside the try so that it outlives the counter, which works through a pointer to
    // it.
    TXQuery qTmp;
    qTmp.SetDatabase(FDb);
    QList<TRigaDefinizione> cartelle;
    int fatte = 0;
    try {
        for (TXClientTable *t : Tabelle)
            t->Open();
        FDb->StartTransaction();
        FInCorso = true;
        TXContatoreConti contatore(&qTmp, Par.ChiaveContatore, Par.CalcolaCodice);
        for (const TRigaDefinizione &r : Righe) {
            // The row's own steps come first, so the definitive account has been posted by the
            // time the linked CRM data are moved to its key.
            Riga(r, contatore);
            // A false result is turned into an exception so that it takes the same path as any
            // other error and undoes all the rows, including those already completed.
            if (!FAmbiente.SpostaTabelle(FConto.TipoProvvisorio, r.VecchioCodice, FConto.TipoDefinitivo,
                                         r.NuovoCodice))
                throw EXError(QStringLiteral("Errore in spostamento dati CRM del ") + FConto.Conto +
                              QStringLiteral(" provvisorio (") + r.VecchioCodice + QLatin1Char(')'));
            if (Par.CartelleAllegati)
                cartelle.append(r);
            FAmbiente.Avanza(++fatte);
        }
        FDb->Commit();
        FInCorso = false;
    } catch (const std::exception &e) {
        Errore = CampiEditor::Messaggio(e);
        // Pending edits are cancelled and the tables closed before the rollback. The transaction
        // is tested again because the error may come from opening a table, before any transaction
        // existed.
        ChiudiTabelle(Tabelle);
        try {
            if (FDb->InTransaction())
                FDb->Rollback();
        } catch (...) {
        }
        FInCorso = false;
        return false;
    }
    ChiudiTabelle(Tabelle);
    // Folders move only once the rows are committed: a rollback never leaves them half moved.
    for (const TRigaDefinizione &r : std::as_const(cartelle))
        Avvisi << SpostaCartelleAllegati(Par.PathDocumenti, FConto.TipoProvvisorio, r.VecchioCodice,
                                         FConto.TipoDefinitivo, r.NuovoCodice);
    // True means that the rows are committed; folders that could not be moved do not change the
    // result and are reported in Avvisi alone.
    return true;
}

// Leaves Provvisori on the located record and Definitivi in insert state, not posted. The caller
// completes the fields and then calls RegistraDefinitivo, which posts.
void TXEsecuzioneDefinizione::CopiaProvvisorio(const TRigaDefinizione &R, TXClientTable &Provvisori,
                                               TXClientTable &Definitivi) const
{
    const QString P = R.VecchioCodice, N = R.NuovoCodice;
    // Checked here as well because a code can arrive without passing through ModificaCodice:
    // without numbering the lists take the provisional code as it is.
    if (N.isEmpty() || N.size() > 8)
        throw EXError(FConto.Testi.DimensioneCodice + QStringLiteral(" (") + N + QLatin1Char(')'));
    if (!Provvisori.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{FConto.TipoProvvisorio, P}, {}))
        throw EXError(QStringLiteral("Errore in lettura ") + FConto.Conto + QStringLiteral(" provvisorio (") +
                      P + QLatin1Char(')'));
    // The lists only warn about a code already in use and still move the row; here the same
    // condition ends the run.
    if (FDb->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + FConto.Tabella +
                       QStringLiteral(" WHERE IdConto = ") + QuotedStrN(N))
            .toInt() > 0)
        throw EXError(FConto.Testi.DefinitivoPresente + QStringLiteral(" (") + N + QLatin1Char(')'));
    Definitivi.Append();
    // The copy comes before the single writes below, so that the notes, the kind and the new code
    // replace whatever it brought over.
    CopiaCampiDataSet(Definitivi, Provvisori, 0, 0, false);
    const auto scrivi = [&](const char *campo, const QVariant &v) {
        if (TField *f = Definitivi.FindField(QLatin1String(campo)))
            f->SetValue(v);
    };
    // The provisional form keeps its two notes the other way round.
    scrivi("Note01", Provvisori.FieldByName(QStringLiteral("Note02"))->Value());
    // Both notes are read from Provvisori, not from the copy, so the first write cannot spoil the
    // second.
    scrivi("Note02", Provvisori.FieldByName(QStringLiteral("Note01"))->Value());
    scrivi("IdContoTp", FConto.TipoDefinitivo);
    scrivi("IdConto", N);
}

// Needs the state left by CopiaProvvisorio: the provisional record current and the definitive one
// still in insert.
void TXEsecuzioneDefinizione::RegistraDefinitivo(const TRigaDefinizione &R, TXClientTable &Provvisori,
                                                 TXClientTable &Definitivi, TXContatoreConti &Contatore,
                                                 const TParametriDefinizione &Par) const
{
    // A missing field counts as no exemption, and so does one holding only blanks. The
    // letter-of-intent fields copied from the provisional account are then emptied.
    TField *esenzione = Provvisori.FindField(QStringLiteral("IdEsenzione"));
    if (!esenzione || esenzione->AsString().trimmed().isEmpty())
        for (const char *c : {"DataLettIntento", "NumLettIntento", "DataProtIntento", "NumProtIntento",
                              "DataScadIntento", "DataRevIntento", "DataInizioIntento"})
            if (TField *f = Definitivi.FindField(QLatin1String(c)))
                f->Clear();
    if (Par.CalcolaCodice) {
        // Only a code that yields a positive number moves the counter; any other code is stored
        // without touching it.
        const qint64 n = NumeroCodiceConto(R.NuovoCodice);
        if (n > 0)
            Contatore.SetContatoreCodice(n);
    }
    Definitivi.Post();
}

// Writes to the record CopiaProvvisorio located, so Provvisori must not be moved in between.
void TXEsecuzioneDefinizione::SegnaDefinito(const TRigaDefinizione &R, TXClientTable &Provvisori,
                                            const TParametriDefinizione &Par) const
{
    Provvisori.Edit();
    Provvisori.FieldByName(QStringLiteral("DataDefStato"))->SetValue(double(Par.DataLavoro));
    Provvisori.FieldByName(FConto.CampoDefinito)->SetValue(R.NuovoCodice);
    Provvisori.Post();
}

// COUNT and MIN come from one query: when the count is 1, the minimum is that ledger itself. With
// two or more the choice is left open by returning an empty text.
QString TXEsecuzioneDefinizione::MastroUnico(int Da, int A) const
{
    QSqlQuery m = FDb->Esegui(QStringLiteral("SELECT MIN( IdMastro ), COUNT( IdMastro ) FROM Mastri WHERE "
                                             "FlTipoMastro >= %1 AND FlTipoMastro <= %2")
                                  .arg(Da)
                                  .arg(A));
    return m.next() && m.value(1).toInt() == 1 ? m.value(0).toString().trimmed() : QString();
}

// ---------------------------------------------------------------------------- customers

TParametriDefinizioneClienti LeggiParametriDefinizioneClienti()
{
    TParametriDefinizioneClienti p;
    // An unset row type reads as 0, the value Verifica refuses when the offers module is active.
    p.TPRigoProdProvv = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdPN");
    p.TPRigoOmaProvv = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdPO");
    p.TPRigoProdDef = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdDN");
    p.TPRigoOmaDef = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdDO");
    p.ModuloOfferte = ModuloAttivo(QStringLiteral("SOFC"));
    LeggiParametriDefinizione(p);
    // The keys are the customer table's field names, used as they are by Esegui when it writes the
    // values.
    p.NumeroCopie = {
        {QStringLiteral("NumCopieBolla"), ConfigNumeroDefinizione("BBAS", "04", "NumCopieBolla")},
        {QStringLiteral("NumCopieOrdine"), ConfigNumeroDefinizione("BBAS", "04", "NumCopieOrdCli")},
        {QStringLiteral("NumCopieFattura"), ConfigNumeroDefinizione("BBAS", "04", "NumCopieFattura")},
        {QStringLiteral("NumCopiePacking"), ConfigNumeroDefinizione("BBAS", "04", "NumCopiePacking")}};
    p.FlRaggFattura = ConfigNumeroDefinizione("BBAS", "02", "FlRaggFattura");
    p.PagamentoUtente = LeggiDefaultUtente(QStringLiteral("IdPagamento")).trimmed();
    p.ModuloParcelle = ModuloAttivo(QStringLiteral("SPAR"));
    // Both stay empty when the module is off. The number of copies is kept as text so that Esegui
    // can tell an unset value from an invalid one.
    if (p.ModuloParcelle) {
        p.IdCausaleProFormaPref = ConfigDefinizione("SPAR", "01", "IdCausaleProFormaPref").trimmed();
        p.NumCopieProFormaPref = ConfigDefinizione("SPAR", "01", "NumCopieProFormaPref").trimmed();
    }
    return p;
}

// The default texts already speak of customers, so the run passes TTestiDefinizione as it is.
TXDefinizioneClientiProvv::TXDefinizioneClientiProvv(TXDatabase *Db, TParametriDefinizioneClienti Parametri,
                                                     IAmbienteDefinizione &Ambiente)
    : TXEsecuzioneDefinizione(Db, Ambiente,
                              {QStringLiteral("Clienti"), QStringLiteral("CP"), QStringLiteral("CL"),
                               QStringLiteral("IdCliente"), QStringLiteral("cliente"), TTestiDefinizione{}}),
      FPar(std::move(Parametri))
{
}

QString TXDefinizioneClientiProvv::Verifica(const QList<TRigaDefinizione> &Righe) const
{
    // Esegui does not repeat these checks, so callers have to ask here first.
    if (Righe.isEmpty())
        return QStringLiteral("Nessun cliente da definire");
    // The run switches the customer-offer row types, so those are the ones that must be set.
    if (FPar.ModuloOfferte && (FPar.TPRigoProdProvv == 0 || FPar.TPRigoOmaProvv == 0 ||
                               FPar.TPRigoProdDef == 0 || FPar.TPRigoOmaDef == 0))
        return QStringLiteral(
            "Tipi rigo prodotto non correttamente definiti in configurazione modulo richieste di "
            "offerte fornitori");
    return QString();
}

// The callback holds the two tables and this object by reference; that works because EseguiRighe
// calls it only before returning, while the tables are still alive.
bool TXDefinizioneClientiProvv::Esegui(const QList<TRigaDefinizione> &Righe)
{
    const std::unique_ptr<TXClientTable> cp =
        TabellaDefinizione(FDb, QStringLiteral("TRSClientiProvv"), QStringLiteral("ClientiProvv"),
                           QStringLiteral("IdConto IS NULL"));
    const std::unique_ptr<TXClientTable> cli = TabellaDefinizione(
        FDb, QStringLiteral("TRSClienti"), QStringLiteral("Clienti"), QStringLiteral("IdConto IS NULL"));
    return EseguiRighe(
        Righe, FPar, {cp.get(), cli.get()}, [&](const TRigaDefinizione &r, TXContatoreConti &contatore) {
            const QString P = r.VecchioCodice, N = r.NuovoCodice;
            CopiaProvvisorio(r, *cp, *cli);
            // A field the table does not have is skipped silently, so a misspelt name here raises
            // no error.
            const auto scrivi = [&](const char *campo, const QVariant &v) {
                if (TField *f = cli->FindField(QLatin1String(campo)))
                    f->SetValue(v);
            };
            const auto testo = [&](TDataSet &ds, const char *campo) {
                TField *f = ds.FindField(QLatin1String(campo));
                return f ? f->AsString() : QString();
            };
            // The temporary Latin-1 array lives until the end of the call, so the pointer passed
            // to scrivi stays valid while it is used.
            for (auto it = FPar.NumeroCopie.cbegin(); it != FPar.NumeroCopie.cend(); ++it)
                scrivi(it.key().toLatin1().constData(), it.value());
            scrivi("FlRaggFattura", FPar.FlRaggFattura);
            // An empty user default leaves the payment copied from the provisional account, and
            // likewise an undecided ledger below leaves the copied one.
            if (!FPar.PagamentoUtente.isEmpty())
                scrivi("IdPagamento", FPar.PagamentoUtente);
            const QString mastro = MastroUnico(1, 4);
            if (!mastro.isEmpty())
                scrivi("IdMastro", mastro);
            if (FPar.ModuloParcelle) {
                if (!FPar.IdCausaleProFormaPref.isEmpty())
                    scrivi("IdCausParcellaProforma", FPar.IdCausaleProFormaPref);
                if (!FPar.NumCopieProFormaPref.isEmpty()) {
                    bool ok = false;
                    const int n = FPar.NumCopieProFormaPref.toInt(&ok);
                    // A text such as "2a" raises an error and so undoes the whole run, not just
                    // this customer.
                    if (!ok)
                        throw EXError(
                            QStringLiteral("'") + FPar.NumCopieProFormaPref +
                            QStringLiteral("' non è un numero intero valido (NumCopieProFormaPref)"));
                    scrivi("NumCopieParcellaProform", n);
                }
            }
            // Tests the provisional account's exemption, the same field RegistraDefinitivo reads
            // to decide whether the letter's data are kept.
            if (FAmbiente.CheckTipoEsportazione(testo(*cp, "IdEsenzione").trimmed(), 1))
                Ui().Messaggio(QStringLiteral("Inserire riferimenti lettera intento al cliente: ") + N +
                                   QLatin1Char(' ') + testo(*cp, "RagioneSociale"),
                               TTipoMessaggio::Avviso);
            // The definitive account is posted before the provisional one is marked with its code,
            // so the link is written only once its target has been accepted.
            RegistraDefinitivo(r, *cp, *cli, contatore, FPar);
            SegnaDefinito(r, *cp, FPar);

            // Offers: headers to the new customer, then their provisional product rows, and those
            // products' provisional rows in every offer become definitive.
            QList<qint64> teste;
            {
                // The keys are collected before any update because the updates change the very
                // columns this query selects on. The inner block also ends the query before those
                // statements run.
                QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT KOfferteCliT FROM OfferteCliTeste WHERE "
                                                         "IdClienteTp = 'CP' and IdCliente = ") +
                                          QuotedStrN(P));
                while (q.next())
                    teste << q.value(0).toLongLong();
            }
            for (qint64 kt : std::as_const(teste)) {
                FDb->ExecuteDirect(
                    QStringLiteral("UPDATE OfferteCliTeste SET IdClienteTp = 'CL', IdCliente = ") +
                    QuotedStrN(N) + QStringLiteral(" WHERE KOfferteCliT = ") + QString::number(kt));
                QList<QPair<qint64, QString>> righe;
                {
                    // Only rows of the two provisional types are taken, and they are read in full
                    // before the updates below change their type.
                    QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT KOfferteCliR, TipoRigo, IdProdotto FROM "
                                                             "OfferteCliRighe WHERE KOfferteCliT = ") +
                                              QString::number(kt) +
                                              QStringLiteral(" and ( TipoRigo = %1 or TipoRigo = %2 )")
                                                  .arg(FPar.TPRigoProdProvv)
                                                  .arg(FPar.TPRigoOmaProvv));
                    while (q.next())
                        if (!q.value(0).isNull())
                            righe.append({q.value(0).toLongLong(), q.value(2).toString()});
                }
                for (const auto &[kr, prodotto] : std::as_const(righe)) {
                    FDb->ExecuteDirect(
                        QStringLiteral("UPDATE OfferteCliRighe SET IdClienteTp = 'CL', IdCliente = ") +
                        QuotedStrN(N) + QStringLiteral(" WHERE KOfferteCliR = ") + QString::number(kr));
                    // A row without a product names no product to make definitive elsewhere.
                    if (prodotto.trimmed().isEmpty())
                        continue;
                    // Product rows and gift rows are switched separately so that each keeps its
                    // nature: with types 11 and 12 set to become 1 and 2, a gift goes from 12 to
                    // 2. The filter is the product, not the offer. The numbers are filled in
                    // before the quoted product is joined, so a "%1" inside a product code is not
                    // taken for a placeholder.
                    for (const auto &[da, a] : {std::pair{FPar.TPRigoProdProvv, FPar.TPRigoProdDef},
                                                std::pair{FPar.TPRigoOmaProvv, FPar.TPRigoOmaDef}})
                        FDb->ExecuteDirect(
                            QStringLiteral("UPDATE OfferteCliRighe SET TipoRigo = %1 WHERE IdProdotto = ")
                                .arg(a) +
                            QuotedStrN(prodotto) + QStringLiteral(" and TipoRigo = %1").arg(da));
                }
            }
        });
}
