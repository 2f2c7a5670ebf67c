/*
 * Loads the dashboard's tiles, keeps a script and at most one control for each, and passes the
 * results of the runs to the controls. InizializzaTiles creates the single instance and loads it;
 * only then can AvviaAggiornamentoTile start the first run and the timer. A load reads the user's
 * layout, drops hidden and forbidden rows and adds the rest to FTileManager, whose scripts carry a
 * pointer to their control. That pointer leads a finished run to UpdateTile and a click back to
 * its script. A new layout discards manager and controls together and builds both again.
 */
#include "shell/tiles/dmi_tiles.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lettura_protetta.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/password_policy.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dialoghi_tile.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"
#include "ui/controls/controlli_comuni.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {
// Set by InizializzaTiles and cleared by the destructor, so a new instance can be made after
// LiberaTiles.
TDMITiles *gIstanza = nullptr;
const QChar CR(u'\r');

QString Campo(TXQuery *q, const char *nome) { return q->FieldByName(QString::fromLatin1(nome))->AsString(); }
}  // namespace

std::function<void(QWidget *, TNotificationScript *, TXQuery *)> TDMITiles::ProcMostraDettaglio =
    [](QWidget *owner, TNotificationScript *script, TXQuery *query) { MostraDettaglioTile(owner, script, query); };
std::function<bool(QWidget *)> TDMITiles::ProcConfigTile = [](QWidget *owner) { return EseguiConfigTile(owner); };

TDMITiles::TDMITiles(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMITiles"));
    qElencoTiles = new TXQuery(this);
    qElencoTiles->setObjectName(QStringLiteral("qElencoTiles"));
    qElencoTiles->SetDatabaseName(QStringLiteral("DBLogon"));
    qElencoTiles->SetReadOnly(true);
    qElencoTiles->UsaDizionario = false;
    qElencoTiles->SetSQL(SQLElencoTiles());

    QDetailQuery = new TXQuery(this);
    QDetailQuery->setObjectName(QStringLiteral("QDetailQuery"));
    // No database is set here: TileClick points the query at the one it is lent for each reading.
    QDetailQuery->SetReadOnly(true);
    QDetailQuery->UsaDizionario = false;

    qAccessi = new TXQuery(this);
    qAccessi->setObjectName(QStringLiteral("qAccessi"));
    qAccessi->SetReadOnly(true);
    qAccessi->UsaDizionario = false;

    // The user's row of application 1, by bound values.
    TUtenti = new TXQuery(this);
    // ReadTileConfig and WriteTileConfig each set their own text. The second one is an UPDATE, so
    // this query is not made read-only like the others.
    TUtenti->setObjectName(QStringLiteral("TUtenti"));
    TUtenti->SetDatabaseName(QStringLiteral("DBLogon"));
    TUtenti->UsaDizionario = false;

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(IntervalloTimer);
    // The timer is only prepared here. It starts in AvviaAggiornamentoTile, once the tiles are
    // loaded, and again after each reload.
    connect(Timer, &QTimer::timeout, this, [this] { ProteggiEvento([this] { TimerTimer(); }); });
}

TDMITiles::~TDMITiles()
{
    // Stopped first, so that no tick asks for a run while the manager is going away.
    Timer->stop();
    FTileManager.reset();  // waits for a background run first
    // The query may still point at the database lent by FLetturaDettaglio, so it closes before
    // that object is freed.
    if (QDetailQuery->Active())
        QDetailQuery->Close();
    FLetturaDettaglio.reset();
    // The constructor is public: destroying some other object must not clear the registered
    // instance.
    if (gIstanza == this)
        gIstanza = nullptr;
}

// ---------------------------------------------------------------- the instance

void TDMITiles::InizializzaTiles(TXTileFrame *frame, TXDatabase *connessione)
{
    if (gIstanza)
        throw EXError(QStringLiteral("Gestione tile già inizializzata!"));
    if (!connessione)
        throw EXError(QStringLiteral("Inizializzazione tile; SQLConnection non impostata!"));
    // Made without a parent, so nothing but LiberaTiles frees it.
    gIstanza = new TDMITiles();
    TDMITiles *m = gIstanza;
    m->FTileFrame = frame;
    // A null frame is accepted: the scripts are then loaded and run without any control to show
    // them.
    if (frame) {
        frame->FOnConfigTileClick = [m](QObject *sender) { m->ConfigTileClick(sender); };
        frame->FOnTileClick = [m](TXTile *t) { m->TileClick(t); };
        frame->FOnTileRefresh = [m](TXTile *t) { m->TileRefresh(t); };
    }
    m->CreateTileManager(connessione);
}

void TDMITiles::AvviaAggiornamentoTile()
{
    if (!gIstanza)
        throw EXError(QStringLiteral("Gestione tile non inizializzata!"));
    // The first run starts at once; the timer alone would leave the tiles without values for the
    // first 305 seconds.
    gIstanza->ExecuteTiles();
    gIstanza->Timer->start();
}

TDMITiles *TDMITiles::GetInstance()
{
    if (!gIstanza)
        throw EXError(QStringLiteral("Istanza non inizializzata!"));
    return gIstanza;
}

bool TDMITiles::EsisteIstanza() { return gIstanza != nullptr; }

void TDMITiles::LiberaTiles() { delete gIstanza; }

// ---------------------------------------------------------------- texts

QString TDMITiles::SQLElencoTiles()
{
    // The LEFT JOIN keeps a tile whose area has no row in TilesAree; only its DsTileArea is then
    // missing.
    return QStringLiteral("SELECT T.*, A.DsTileArea") + CR + QStringLiteral("FROM Tiles T") + CR +
           QStringLiteral("LEFT JOIN TilesAree A ON A.IdTileArea = T.IdTileArea");
}

// Fetches the one row that decides the access. Descending order puts the user's own rows before
// the general ones of user 0, then the more specific Programma first: the full choice, the module,
// "*", the empty text. With user 7, a row (7, "*") therefore wins over a row (0, "ORDC01"),
// because the user is compared before the program.
QString TDMITiles::SQLAccessi(TTipoDataBase tipo)
{
    if (IsSQLite(tipo))
        return QStringLiteral("SELECT *") + CR + QStringLiteral("FROM Accessi") + CR +
               QStringLiteral("WHERE (IdUtente = :IdUtente OR IdUtente = 0)") + CR +
               QStringLiteral("AND (Programma = '' OR Programma = '*' OR Programma = :Modulo OR Programma = :Scelta)") +
               CR + QStringLiteral("ORDER BY IdUtente DESC, Programma DESC") + CR + QStringLiteral("LIMIT 1");
    // Assigning to varchar(4) and varchar(15) cuts longer texts without an error, so the
    // comparison sees at most 4 and 15 characters.
    return QStringList{QStringLiteral("DECLARE @IdUtente int"),
                       QStringLiteral("DECLARE @Modulo varchar(4)"),
                       QStringLiteral("DECLARE @Scelta varchar(15)"),
                       QString(),
                       QStringLiteral("SET @IdUtente = :IdUtente"),
                       QStringLiteral("SET @Modulo = :Modulo"),
                       QStringLiteral("SET @Scelta = :Scelta"),
                       QString(),
                       QStringLiteral("SELECT TOP 1 *"),
                       QStringLiteral("FROM Accessi"),
                       QStringLiteral("WHERE (IdUtente = @IdUtente OR IdUtente = 0)"),
                       QStringLiteral("AND (Programma = '' OR Programma = '*' OR Programma = @Modulo OR Programma = "
                                      "@Scelta)"),
                       QStringLiteral("ORDER BY IdUtente DESC, Programma DESC")}
        .join(CR);
}

// Both headings are written even for empty lists. Order A, B with C hidden gives the lines
// [Ordered], A, B, [Hidden], C, each ended by CR LF, which LeggiLayout reads back into the same
// two lists.
QString TDMITiles::TestoLayout(const QStringList &ordine, const QStringList &nascoste)
{
    QString t = QStringLiteral("[Ordered]\r\n");
    for (const QString &id : ordine)
        t += id + QStringLiteral("\r\n");
    t += QStringLiteral("[Hidden]\r\n");
    for (const QString &id : nascoste)
        t += id + QStringLiteral("\r\n");
    return t;
}

void TDMITiles::LeggiLayout(const QString &testo, QStringList &ordine, QStringList &nascoste)
{
    // The caller's lists are replaced, not extended.
    ordine.clear();
    nascoste.clear();
    // Null means that no known section is open: lines before the first heading, or under an
    // unknown one, are dropped.
    QStringList *sezione = nullptr;
    // CR LF comes first in the pattern so that the pair counts as one break; a lone LF or CR is
    // accepted too.
    const QStringList righe = testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString riga : righe) {
        riga = riga.trimmed();
        // Blank lines are skipped, and a leading semicolon marks a comment, as in an INI file.
        if (riga.isEmpty() || riga.startsWith(QLatin1Char(';')))
            continue;
        if (riga.startsWith(QLatin1Char('[')) && riga.endsWith(QLatin1Char(']'))) {
            const QString nome = riga.mid(1, riga.size() - 2).trimmed();
            sezione = nome.compare(QLatin1String("Ordered"), Qt::CaseInsensitive) == 0  ? &ordine
                      : nome.compare(QLatin1String("Hidden"), Qt::CaseInsensitive) == 0 ? &nascoste
                                                                                         : nullptr;
            continue;
        }
        if (!sezione)
            continue;
        // Blanks around the first equals sign are removed, so "T1 = x" is kept as "T1=x". A plain
        // id has no such sign and stays as it is.
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale >= 0)
            riga = riga.left(uguale).trimmed() + QLatin1Char('=') + riga.mid(uguale + 1).trimmed();
        *sezione << riga;
    }
}

// ---------------------------------------------------------------- loading

void TDMITiles::CreateTileManager(TXDatabase *connessione)
{
    // Only for the first load. ReloadTiles drops the old manager itself and calls
    // NuovoTileManager, which uses the connection kept here.
    if (FTileManager)
        throw EXError(QStringLiteral("Tile Manager già esistente!"));
    FSQLConnection = connessione;
    NuovoTileManager();
}

// A manager that cannot load its tiles is not kept: the frame is left empty, as before loading.
void TDMITiles::NuovoTileManager()
{
    // The manager must be in place before LoadTiles, since AggiungiTile adds the scripts to it.
    FTileManager = std::make_unique<TNotificationBuilder>(FSQLConnection);
    try {
        LoadTiles();
    } catch (...) {
        // With no manager, a click or a manual refresh does nothing and ExecuteTiles raises,
        // instead of working on a half-filled list.
        FTileManager.reset();
        if (FTileFrame)
            FTileFrame->Clear();
        throw;
    }
    FTileManager->FOnComplete = [this](TNotificationBuilder *b) { TileManagerComplete(b); };
}

std::vector<TRigaTile> TDMITiles::RigheTiles()
{
    std::vector<TRigaTile> righe;
    // The loop below leaves the query open, so a later call has to close it in order to read the
    // rows anew.
    if (qElencoTiles->Active())
        qElencoTiles->Close();
    qElencoTiles->Open();
    for (qElencoTiles->First(); !qElencoTiles->Eof(); qElencoTiles->Next()) {
        TRigaTile r;
        r.IdTile = Campo(qElencoTiles, "IdTile");
        r.DsTile = Campo(qElencoTiles, "DsTile");
        r.IdTileArea = qElencoTiles->FieldByName(QStringLiteral("IdTileArea"))->AsInteger();
        r.SceltaMenu = Campo(qElencoTiles, "SceltaMenu");
        r.TileData = Campo(qElencoTiles, "TileData");
        r.DsTileArea = Campo(qElencoTiles, "DsTileArea");
        righe.push_back(r);
    }
    return righe;
}

// Tiles named in the layout come first, in its order; the others follow in the order of the query.
// With rows A, B, C, D, order D, A and C hidden, the frame gets D, A, B. A tile added to the table
// later thus appears at the end without any change to the stored layout.
void TDMITiles::LoadTiles()
{
    QStringList ordine, nascoste;
    ReadTileConfig(ordine, nascoste);
    FRighe = RigheTiles();
    QStringList abilitate;
    // The hidden list is checked first, which saves the access query for tiles that will not be
    // shown.
    for (const TRigaTile &r : FRighe)
        if (!nascoste.contains(r.IdTile, Qt::CaseInsensitive) && TileAbilitata(r.SceltaMenu))
            abilitate << r.IdTile;
    for (const QString &id : ordine) {
        for (qsizetype i = 0; i < abilitate.size(); ++i)
            if (abilitate[i].compare(id, Qt::CaseInsensitive) == 0) {
                // Taking the id out of the list means that one repeated in the layout still gives
                // a single tile. An id in the layout that is unknown or no longer allowed matches
                // nothing and is passed over.
                AggiungiTile(abilitate.takeAt(i));
                break;
            }
    }
    for (const QString &id : abilitate)
        AggiungiTile(id);
}

void TDMITiles::AggiungiTile(const QString &id)
{
    // An exact comparison is enough, because the id was copied from FRighe and not from the
    // layout.
    const auto it = std::find_if(FRighe.begin(), FRighe.end(), [&](const TRigaTile &r) { return r.IdTile == id; });
    if (it == FRighe.end())
        return;
    TNotificationScript *script = FTileManager->AddScript(it->IdTile, it->TileData);
    script->FSceltaMenu = it->SceltaMenu;
    if (!FTileFrame)
        return;
    TXTile *tile = FTileFrame->AddTile();
    // The area number is held within 0 to 255 before it becomes the type: -1 gives 0 and 300 gives
    // 255.
    tile->SetTipoTile(TXTileType(qBound(0, it->IdTileArea, 255)));
    // The title as the script holds it serves until the first result brings the one with its
    // parameters expanded.
    tile->SetTitolo(script->FTitle);
    tile->FSceltaMenu = it->SceltaMenu;
    // This link is what TileClick, TileRefresh and TileManagerComplete use to go from control to
    // script and back.
    script->FTileObject = tile;
}

// ---------------------------------------------------------------- rights

bool TDMITiles::ModuloAbilitato(const QString &modulo)
{
    const TStringList &moduli = UtenteCorrente().Moduli;
    for (int i = 0; i < moduli.Count(); ++i)
        if (moduli[i].compare(modulo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Three conditions must hold: the module is among the user's, the choice is enabled, and Accessi
// grants it. The module is the first four characters in upper case, so "ordc01" belongs to "ORDC".
bool TDMITiles::TileAbilitata(const QString &scelta)
{
    const QString modulo = scelta.left(4).toUpper();
    if (!ModuloAbilitato(modulo) || !SceltaAbilitata(scelta) || !FSQLConnection)
        return false;
    const bool sqlite = IsSQLite(FSQLConnection->TipoDataBase());
    if (qAccessi->Active())
        qAccessi->Close();
    // Accessi is read from the connection given to InizializzaTiles, while the tile list and the
    // layout come from DBLogon.
    qAccessi->SetDatabase(FSQLConnection);
    qAccessi->SetSQL(SQLAccessi(FSQLConnection->TipoDataBase()));
    qAccessi->ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(UtenteCorrente().Codice);
    // The server's variables cut them so; SQLite is told the same.
    qAccessi->ParamByName(QStringLiteral("Modulo"))->SetAsString(sqlite ? modulo.left(4) : modulo);
    qAccessi->ParamByName(QStringLiteral("Scelta"))->SetAsString(sqlite ? scelta.toUpper().left(15) : scelta.toUpper());
    qAccessi->Open();
    // No matching row means no access; otherwise a TipoAccesso below 3 admits the tile, so 2
    // passes and 3 does not.
    const bool abilitata = !qAccessi->Eof() && qAccessi->FieldByName(QStringLiteral("TipoAccesso"))->AsInteger() < 3;
    qAccessi->Close();
    return abilitata;
}

// ---------------------------------------------------------------- runs

void TDMITiles::ExecuteTiles()
{
    if (!FTileManager)
        throw EXError(QStringLiteral("Tile Manager non inizializzato!"));
    // Returns without waiting for this run; its results arrive through FOnComplete.
    FTileManager->ExecuteAsync();
}

void TDMITiles::TimerTimer()
{
    // Without this test ExecuteAsync would wait for the earlier run and block the interface
    // meanwhile.
    if (FTileManager && FTileManager->IsRunning())
        return;
    ExecuteTiles();
}

void TDMITiles::ReloadTiles()
{
    if (!FTileManager)
        throw EXError(QStringLiteral("Tile Manager non esistente in fase di reload!"));
    // No tick may come while there is no manager. If the new load fails, the timer stays stopped.
    Timer->stop();
    FTileManager->AttendiFine();  // the run in progress still shows its results
    // Only after the wait above: the manager's destructor suppresses the completion handler, and
    // the results would be lost. The controls go after the manager, because its scripts point to
    // them.
    FTileManager.reset();
    if (FTileFrame)
        FTileFrame->Clear();
    NuovoTileManager();
    ExecuteTiles();
    Timer->start();
}

void TDMITiles::TileManagerComplete(TNotificationBuilder *builder)
{
    // A script without a control gives a null cast and is skipped.
    for (const auto &r : builder->ScriptResults())
        if (auto *tile = qobject_cast<TXTile *>(r->FScript ? r->FScript->FTileObject : nullptr))
            UpdateTile(tile, *r);
}

void TDMITiles::UpdateTile(TXTile *tile, const TNotificationScriptResult &risultato)
{
    tile->SetTitolo(risultato.FTitle);
    // A result of today shows its time, an older one its date. A cached value stored at 23:59 and
    // shown just after midnight therefore appears with yesterday's date. In the format, "nn"
    // stands for minutes.
    if (QDateDaData(risultato.FLastUpdated) == OggiScript())
        tile->SetDataOra(FormatDateTime(QStringLiteral("hh:nn:ss"), risultato.FLastUpdated));
    else
        tile->SetDataOra(DateToStr(risultato.FLastUpdated));
    tile->SetValore(risultato.FValue);
    tile->SetHint(risultato.FMessage);
}

// ---------------------------------------------------------------- the tiles' events

void TDMITiles::EseguiScelta(const QString &scelta)
{
    // The main window's choice, which hands it to the router.
    if (ProcSceltaMenu)
        ProcSceltaMenu(scelta.left(4), scelta);
    else
        InstradaScelta(FTileFrame ? FTileFrame->window() : nullptr, scelta.left(4), scelta);
}

void TDMITiles::TileClick(TXTile *tile)
{
    if (!FTileManager)
        return;
    // Null when the control belongs to no script of the current manager; the click is then
    // ignored.
    TNotificationScript *script = FTileManager->GetScriptByTileObject(tile);
    if (!script)
        return;
    if (!script->FDetailSelectText.isEmpty()) {
        // Closed before the query is given another database and text.
        if (QDetailQuery->Active())
            QDetailQuery->Close();
        if (!FSQLConnection)
            return;
        // The detail is the administrator's text too: read where nothing can be written, and read
        // whole before the dialog shows it.
        if (!FLetturaDettaglio)
            FLetturaDettaglio = std::make_unique<TXLetturaProtetta>(*FSQLConnection);
        // The callback gets the database to read from. The query has to be set up and opened
        // inside it, and it stays open afterwards because the dialog browses its rows.
        FLetturaDettaglio->Esegui(script->SQLConParametri(script->FDetailSelectText), [&](TXDatabase &lettura) {
            QDetailQuery->SetDatabase(&lettura);
            script->InitDetailQuery(*QDetailQuery);
            QDetailQuery->Open();
        });
        if (ProcMostraDettaglio)
            ProcMostraDettaglio(FTileFrame ? FTileFrame->window() : nullptr, script, QDetailQuery);
    } else if (!tile->FSceltaMenu.isEmpty()) {
        // Reached only by a tile without a detail; where there is one, the choice is run from the
        // dialog. A tile with neither does nothing.
        EseguiScelta(tile->FSceltaMenu);
    }
}

void TDMITiles::TileRefresh(TXTile *tile)
{
    if (!FTileManager)
        return;
    TNotificationScript *script = FTileManager->GetScriptByTileObject(tile);
    if (!script)
        return;
    // The script is rebuilt from the row kept at loading, so the manager's own script, perhaps in
    // use by a background run, is not touched.
    const auto it = std::find_if(FRighe.begin(), FRighe.end(),
                                 [&](const TRigaTile &r) { return r.IdTile == script->FScriptID; });
    if (it == FRighe.end())
        return;
    // A builder of its own runs this one script on the calling thread, which waits for the result.
    TNotificationBuilder builder(FSQLConnection);
    // A cached row counts only if it is at most one second old, so in practice the SELECT runs
    // again and renews the cache.
    builder.FValidTimeInterval = 1;
    builder.AddScript(it->IdTile, it->TileData);
    TNotificationScriptResults &risultati = builder.Execute();
    // The new script has no control linked to it, so the tile is passed directly. The results
    // belong to the local builder and must be used before it goes.
    if (!risultati.empty())
        UpdateTile(tile, *risultati.front());
}

void TDMITiles::ConfigTileClick(QObject *)
{
    // A cancelled configuration leaves tiles, timer and running refresh as they are.
    if (ProcConfigTile && ProcConfigTile(FTileFrame ? FTileFrame->window() : nullptr))
        ReloadTiles();
}

// ---------------------------------------------------------------- the user's layout

void TDMITiles::ReadTileConfig(QStringList &ordine, QStringList &nascoste)
{
    if (TUtenti->Active())
        TUtenti->Close();
    TUtenti->SetSQL(QStringLiteral("SELECT Posizioni FROM UtentiDitte WHERE IdApplicazione = 1 AND IdUtente = :IdUtente "
                                   "AND IdDitta = :IdDitta"));
    TUtenti->ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(UtenteCorrente().Codice);
    TUtenti->ParamByName(QStringLiteral("IdDitta"))->SetAsString(UtenteCorrente().DatiDitta.Id);
    TUtenti->Open();
    // Without a row the lists are left untouched, so the caller must pass them empty. LoadTiles
    // then shows every permitted tile in the order of the query.
    if (!TUtenti->Eof())
        LeggiLayout(TUtenti->FieldByName(QStringLiteral("Posizioni"))->AsString(), ordine, nascoste);
    TUtenti->Close();
}

void TDMITiles::WriteTileConfig(const QStringList &ordine, const QStringList &nascoste)
{
    if (TUtenti->Active())
        TUtenti->Close();
    TUtenti->SetSQL(QStringLiteral("UPDATE UtentiDitte SET Posizioni = :Posizioni WHERE IdApplicazione = 1 AND "
                                   "IdUtente = :IdUtente AND IdDitta = :IdDitta"));
    TUtenti->ParamByName(QStringLiteral("Posizioni"))->SetAsString(TestoLayout(ordine, nascoste));
    TUtenti->ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(UtenteCorrente().Codice);
    TUtenti->ParamByName(QStringLiteral("IdDitta"))->SetAsString(UtenteCorrente().DatiDitta.Id);
    // An UPDATE that matches no row is not a database error, so only the count tells that nothing
    // was stored.
    if (TUtenti->ExecSQL() == 0)
        throw EXError(QStringLiteral("Impossibile salvare la disposizione della dashboard: l'utente non ha una "
                                     "configurazione per la ditta %1. La disposizione non è stata salvata.")
                          .arg(UtenteCorrente().DatiDitta.Id));
}
