// Counters and record reservations of TXDatabase. On the servers they are the suite's stored
// procedures; on the embedded company the functions of contatori_sqlite do their job.

#include "data/contatori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/contatori_sqlite.h"
#include "data/dataset.h"
#include "data/dataset_dizionario.h"
#include "data/dialetto_sqlite.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
#include <map>
#include <utility>

namespace {
// The statement builders below separate SQL clauses with this single carriage return, not with a
// line feed, so a comparison with the text they produce must expect '\r'.
const QChar CRContatori(u'\r');

// A plain literal for the servers that take no N'...'.
QString Apici(const QString &testo)
{
    // Works on a copy: each apostrophe is doubled and the whole is then wrapped in quotes, so
    // DELL'ANNO becomes 'DELL''ANNO'. Without the doubling the literal would end at the inner
    // apostrophe.
    QString t = testo;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

using TParametriOracle = QList<std::pair<QString, QString>>;

// Runs an Oracle stored procedure; the value of the output parameter when one is named.
QVariant EseguiProceduraOracle(QSqlDatabase &db, const QString &procedura, const TParametriOracle &ingressi,
                               const QString &uscita)
{
    // The names are gathered in call order, inputs first and the output last, because
    // SQLProceduraOracle turns this list into the procedure's positional argument list. The values
    // are bound by name afterwards.
    QStringList nomi;
    for (const auto &p : ingressi)
        nomi << p.first;
    if (!uscita.isEmpty())
        nomi << uscita;
    QSqlQuery q(db);
    if (!q.prepare(TXDatabase::SQLProceduraOracle(procedura, nomi)))
        throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione della procedura ") + procedura,
                                                     DescrizioneDatabase(db.databaseName()), q.lastError()));
    for (const auto &p : ingressi)
        q.bindValue(QLatin1Char(':') + p.first, p.second);
    // The output parameter is bound with an integer placeholder value. The procedure's result
    // replaces it during exec() and is read back through boundValue(), since the block returns no
    // rows.
    if (!uscita.isEmpty())
        q.bindValue(QLatin1Char(':') + uscita, 0, QSql::Out);
    if (!q.exec())
        throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione della procedura ") + procedura,
                                                     DescrizioneDatabase(db.databaseName()), q.lastError()));
    return uscita.isEmpty() ? QVariant() : q.boundValue(QLatin1Char(':') + uscita);
}

// No external views (the usual company): nothing to put in capitals for every number asked.
bool TabellaEsterna(const TStringList &viste, const QString &nome)
{
    return viste.Count() > 0 && viste.IndexOfName(nome.toUpper()) >= 0;
}

// The counters reserved on each connection, by table.
struct TChiaveRiserva {
    // Serves only as the identity of the connection and is never dereferenced through the map.
    // ChiudiContatori removes a connection's entries, so that a later object at the same address
    // does not inherit them.
    const TXDatabase *Db;
    QString Tabella;
    // Orders by connection first and by table name within it. std::less is used because a plain <
    // between pointers to unrelated objects has no guaranteed order, while the map needs a strict
    // one.
    bool operator<(const TChiaveRiserva &a) const { return Db != a.Db ? std::less<>()(Db, a.Db) : Tabella < a.Tabella; }
};
// An entry passes through three states: asked for (Chiesti above 0, no numbers yet), running
// (Chiesti 0 and Prossimo not beyond Ultimo), and spent (Prossimo beyond Ultimo). The defaults 0
// and -1 describe an empty block, so an entry whose numbers were never taken already reads as
// spent.
struct TRiservaContatori {
    int Chiesti = 0;  // still to take, with the next number
    qint64 Prossimo = 0;
    qint64 Ultimo = -1;
    QString Connessione;  // the counters connection the block came from
};
// One map for the whole process, built at the first call. Entries of different connections live
// side by side in it, told apart by the key.
std::map<TChiaveRiserva, TRiservaContatori> &Riserve()
{
    static std::map<TChiaveRiserva, TRiservaContatori> riserve;
    return riserve;
}
}  // namespace

// Only records the wish: no number leaves the counter until the next GetContatore for the table.
// An earlier reservation of the same table is released first, so two blocks never overlap in one
// entry. With a count of 1 or less, or on a server, the call amounts to that release and numbers
// are then taken one at a time.
void RiservaContatori(TXDatabase &db, const QString &tabella, int quanti)
{
    RilasciaContatori(db, tabella);
    if (quanti > 1 && db.TipoDataBase() == tdbSQLite)
        Riserve()[TChiaveRiserva{&db, db.NormalizzaNomeTabella(tabella)}].Chiesti = quanti;
}

// Ends the reservation of one table, whether it was never used, partly used or spent; with no
// entry it does nothing. Failures while giving numbers back are swallowed, so it can be called
// during cleanup.
void RilasciaContatori(TXDatabase &db, const QString &tabella)
{
    const auto r = Riserve().find(TChiaveRiserva{&db, db.NormalizzaNomeTabella(tabella)});
    if (r == Riserve().end())
        return;
    // The block and the table name are copied before the erase, which destroys the node that r
    // points to. With the entry already gone, a failure further down cannot leave a block that
    // would be handed out again.
    const TRiservaContatori riserva = r->second;
    const QString nome = r->first.Tabella;
    Riserve().erase(r);
    // A number handed out stays taken; only an untouched tail can go back.
    if (riserva.Connessione.isEmpty() || riserva.Prossimo > riserva.Ultimo ||
        !QSqlDatabase::contains(riserva.Connessione))
        return;
    try {
        // The second argument keeps Qt from opening a closed connection just for this. For a block
        // 100 to 104 with 100 and 101 handed out, Prossimo is 102, so the call passes 101 as the
        // last number used and 104 as the end of the block.
        QSqlDatabase contatori = QSqlDatabase::database(riserva.Connessione, false);
        if (contatori.isOpen())
            RestituisciContatoriSQLite(contatori, nome, riserva.Prossimo - 1, riserva.Ultimo);
    } catch (const std::exception &) {
        // Numbers not given back are only a gap in the table's keys.
    }
}

// ---------------------------------------------------------------- texts

QString TXDatabase::SQLGetContatore(TTipoDataBase tipo, const QString &tabella)
{
    switch (tipo) {
    case tdbSconosciuto:
        return QStringLiteral("EXEC spGetContatore ") + Apici(tabella);
    case tdbSQLServer:
        return QStringLiteral("EXEC spGetContatore ") + QuotedStrN(tabella);
    case tdbDB2:
        return QStringLiteral("CALL spGetContatore( ") + Apici(tabella) + QStringLiteral(" )");
    default:
        // The types that reach this case have no statement text: GetContatore serves Oracle
        // through EseguiProceduraOracle, SQLite through GetContatoreSQLite, and the local database
        // from memory.
        return QString();
    }
}

QString TXDatabase::SQLMassimoContatore(const QString &campo, const QString &tabella)
{
    // Field and table names go into the text as they are, without quoting. On an empty table MAX
    // yields NULL, which CheckContatoreTabella reads as 0.
    return QStringLiteral("SELECT MAX( ") + campo + QStringLiteral(" )") + CRContatori + QStringLiteral("FROM ") + tabella;
}

QString TXDatabase::SQLLeggiContatore(const QString &tabella)
{
    return QStringLiteral("SELECT Contatore") + CRContatori + QStringLiteral("FROM Contatori") + CRContatori +
           QStringLiteral("WHERE Tabella = ") + QuotedStrN(tabella);
}

QString TXDatabase::SQLInserisciContatore(const QString &tabella, qint64 valore)
{
    return QStringLiteral("INSERT INTO Contatori ( Tabella, Contatore )") + CRContatori + QStringLiteral("VALUES( ") +
           QuotedStrN(tabella) + QStringLiteral(", ") + QString::number(valore) + QStringLiteral(" )");
}

QString TXDatabase::SQLAggiornaContatore(const QString &tabella, qint64 valore)
{
    return QStringLiteral("UPDATE Contatori") + CRContatori + QStringLiteral("SET Contatore = ") + QString::number(valore) + CRContatori +
           QStringLiteral("WHERE Tabella = ") + QuotedStrN(tabella);
}

QString TXDatabase::SQLPrenota(const QString &tabella, const QString &gruppo, const QString &chiave)
{
    return QStringLiteral("EXEC spPrenota ") + QuotedStrN(tabella) + QStringLiteral(", ") + QuotedStrN(gruppo) +
           QStringLiteral(", ") + QuotedStrN(chiave);
}

QString TXDatabase::SQLRilascia(const QString &tabella, const QString &gruppo, const QString &chiave)
{
    return QStringLiteral("EXEC spRilascia ") + QuotedStrN(tabella) + QStringLiteral(", ") + QuotedStrN(gruppo) +
           QStringLiteral(", ") + QuotedStrN(chiave);
}

QString TXDatabase::SQLProceduraOracle(const QString &procedura, const QStringList &parametri)
{
    // Each name becomes a ":NAME" placeholder in the order given. SPPRENOTA with V_TABELLA and
    // V_CHIAVE gives "BEGIN SPPRENOTA( :V_TABELLA, :V_CHIAVE ); END;".
    QStringList segnaposto;
    for (const QString &p : parametri)
        segnaposto << QLatin1Char(':') + p;
    return QStringLiteral("BEGIN ") + procedura + QStringLiteral("( ") + segnaposto.join(QStringLiteral(", ")) +
           QStringLiteral(" ); END;");
}

// ---------------------------------------------------------------- the counters connection

namespace
{
// The connection alone: the reservations made before its first use are still to be taken from it.
void ChiudiConnessioneContatori(QSqlDatabase &contatori, const QString &nome)
{
    // The order matters: statements still held on the connection are ended before it is closed.
    if (contatori.isValid()) {
        ChiudiIstruzioniContatoriSQLite(contatori);
        contatori.close();
    }
    // The handle is emptied before the name is removed, because Qt expects no QSqlDatabase copy to
    // be in use when removeDatabase is called. The name is checked separately, since it may be
    // registered even when the handle is not valid.
    contatori = QSqlDatabase();
    if (QSqlDatabase::contains(nome))
        QSqlDatabase::removeDatabase(nome);
}
} // namespace

QSqlDatabase &TXDatabase::ConnessioneContatori()
{
    // An open connection is reused. Otherwise whatever is left under the name is torn down and
    // rebuilt, leaving the reservations in Riserve() untouched, as GetContatore relies on when it
    // opens the connection to take a block. The reference returned is to the member itself, so its
    // handle is emptied by ChiudiContatori.
    if (FDBContatori.isOpen())
        return FDBContatori;
    const QString nome = FNomeQt + QStringLiteral("_contatori");
    ChiudiConnessioneContatori(FDBContatori, nome);
    try {
        if (FTipoDataBase == tdbSQLite) {
            const QString file = FParams.Values(QStringLiteral("Database"));
            if (file.isEmpty())
                throw EDatabaseError(QStringLiteral("Nome del database non indicato nei parametri di connessione!"));
            // SQLite by default creates a file that is missing, which would start the counters in
            // a new empty database. An in-memory database has no file to look for.
            if (file != QLatin1String(":memory:") && !QFileInfo::exists(file))
                throw EDatabaseError(QStringLiteral("Il file di database '") + file + QStringLiteral("' non esiste!"));
            FDBContatori = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            ApriContatoriSQLite(FDBContatori, file);
        } else if (FTipoDataBase == tdbSQLServer) {
            // Same server and login as the main connection; autocommit keeps it out of any transaction.
            TStringList parametri = FParams;
            const QString isolamento = QStringLiteral("SQLServer TransIsolation=ReadCommited");
            // The setting is replaced in place, or added when absent, so that it appears once.
            // This happens on a copy of the parameters: FParams and the main connection keep their
            // own isolation level.
            const int i = parametri.IndexOfName(QStringLiteral("SQLServer TransIsolation"));
            if (i >= 0)
                parametri.SetStrings(i, isolamento);
            else
                parametri.Add(isolamento);
            FDBContatori = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
            FDBContatori.setDatabaseName(StringaConnessioneODBC(parametri));
            if (!FDBContatori.open())
                throw EDatabaseError(MessaggioErrore(QStringLiteral("la connessione dei contatori"), FDBContatori.lastError()));
        } else {
            throw EDatabaseError(
                QStringLiteral("Tipo di database non supportato da questo client: impossibile connettersi!"));
        }
    } catch (...) {
        // A connection that failed halfway is removed together with its registered name, so the
        // next request starts from nothing. The original exception then goes on to the caller.
        ChiudiConnessioneContatori(FDBContatori, nome);
        throw;
    }
    return FDBContatori;
}

void TXDatabase::ChiudiContatori()
{
    // Numbers reserved on one company mean nothing on the next one opened.
    for (auto it = Riserve().begin(); it != Riserve().end();)
        it = it->first.Db == this ? Riserve().erase(it) : std::next(it);
    // Comes after the entries have been dropped. Numbers of a block not yet handed out are not
    // given back on this path and remain a gap in the keys.
    ChiudiConnessioneContatori(FDBContatori, FNomeQt + QStringLiteral("_contatori"));
}

// ---------------------------------------------------------------- counters

int TXDatabase::GetContatore(const QString &tabella)
{
    // The normalised name is the key used by RiservaContatori and RilasciaContatori too, so
    // different spellings that normalise alike share one reservation and one counter.
    const QString nome = NormalizzaNomeTabella(tabella);
    if (TabellaEsterna(FListaViews, nome))
        throw EXError(QStringLiteral("Contatori non supportati su tabelle esterne!"));
    // The table plays no part here: the first call after the counter starts from 0 returns 1, and
    // the next returns 2 even for another table. Reservations are not consulted.
    if (FTipoDataBase == tdbLocale)
        return ++FGlobal_Contatore;
    const TChiaveRiserva chiave{this, nome};
    if (auto r = Riserve().find(chiave); r != Riserve().end()) {
        // True only for the first number after RiservaContatori. On read-only media the block is
        // not attempted; the empty entry is dropped further down and the single-number path raises
        // the refusal.
        if (const int chiesti = r->second.Chiesti; chiesti > 0 && FTipoDataBase == tdbSQLite && !FSolaLetturaSupporto) {
            try {
                // The block asked for is taken with the first number. The entry is looked up again
                // afterwards: opening the counters connection may change the map it lives in.
                QSqlDatabase &db = ConnessioneContatori();
                const qint64 ultimo = GetContatoriSQLite(db, nome, chiesti);
                TRiservaContatori &riserva = Riserve()[chiave];
                riserva.Connessione = db.connectionName();
                // The call returns the last number of the block, and the first is derived from it:
                // 5 numbers ending at 104 start at 104 - 5 + 1 = 100. Prossimo and Ultimo are both
                // inclusive.
                riserva.Prossimo = ultimo - chiesti + 1;
                riserva.Ultimo = ultimo;
            } catch (const std::exception &e) {
                // The wish is dropped along with the failure, so a later call asks for a single
                // number instead of repeating the block.
                Riserve().erase(chiave);
                const QString messaggio = QStringLiteral("Errore in calcolo contatore: ") + TestoEccezione(e);
                MostraAvviso(messaggio);
                throw EXError(messaggio);
            }
            // The iterator is fetched again because the entry may have been replaced while the
            // block was being taken. It surely exists here, since the indexing above creates it
            // when absent.
            r = Riserve().find(chiave);
        }
        TRiservaContatori &riserva = r->second;
        riserva.Chiesti = 0;
        // Ultimo is tested against the int range, not just the next number, so a block that would
        // cross the limit is given up whole. Control then falls to the single-number path, which
        // has its own range check.
        if (riserva.Prossimo <= riserva.Ultimo && riserva.Ultimo <= std::numeric_limits<int>::max())
            return static_cast<int>(riserva.Prossimo++);
        // Spent, or never taken on a server that gives one number at a time.
        Riserve().erase(r);
    }

    try {
        // Refused before the counters connection is opened, since taking a number means writing
        // it. Being inside the try, the refusal reaches the user in the same form as the other
        // failures.
        if (FSolaLetturaSupporto)
            throw EDatabaseError(MessaggioSolaLettura(QStringLiteral("il calcolo del contatore")));
        QSqlDatabase &db = ConnessioneContatori();
        qint64 numero = 0;
        if (FTipoDataBase == tdbSQLite) {
            numero = GetContatoreSQLite(db, nome);
        } else if (FTipoDataBase == tdbOracle) {
            numero = EseguiProceduraOracle(db, QStringLiteral("SPGETCONTATORE"), {{QStringLiteral("V_TABELLA"), nome}},
                                           QStringLiteral("V_VALORE"))
                         .toLongLong();
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(SQLGetContatore(FTipoDataBase, nome)))
                throw EDatabaseError(MessaggioErrore(QStringLiteral("il calcolo del contatore"), q.lastError()));
            if (!q.next())
                throw EDatabaseError(QStringLiteral("La procedura dei contatori non ha restituito alcun valore!"));
            numero = q.value(0).toLongLong();
        }
        // Counters are read as 64 bits but handed out as int. Without this check 2147483648 would
        // be narrowed to a wrong, typically negative, key.
        if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
            throw EDatabaseError(QStringLiteral("Valore non valido per il contatore della tabella ") + nome +
                                 QStringLiteral(": ") + QString::number(numero) + QLatin1Char('!'));
        return static_cast<int>(numero);
    } catch (const std::exception &e) {
        // A number made up here could collide with a real one: the caller must not go on.
        const QString messaggio = QStringLiteral("Errore in calcolo contatore: ") + TestoEccezione(e);
        // The user has already seen the message when the exception leaves, so a caller that shows
        // it again would repeat it. What leaves is an EXError, whatever the type of the original
        // failure.
        MostraAvviso(messaggio);
        throw EXError(messaggio);
    }
}

bool TXDatabase::CheckContatoreTabella(const QString &tabella)
{
    if (FTipoDataBase != tdbSQLServer && FTipoDataBase != tdbDB2 && FTipoDataBase != tdbOracle &&
        FTipoDataBase != tdbSQLite)
        return false;
    const QString nome = NormalizzaNomeTabella(tabella);
    if (TabellaEsterna(FListaViews, nome))
        return false;
    // The dictionary descriptor tells which field the counter feeds. Without a descriptor, or
    // without a field whose default is "+++", there is nothing to compare and the counter is left
    // alone.
    const std::shared_ptr<TXTabellaDef> def = GetTabellaDef(nome, QStringLiteral(".deft"));
    if (!def)
        return false;
    QString campo;
    for (const auto &rigo : def->Lista())
        if (rigo->DefaultVal() == QLatin1String("+++")) {
            // The first matching field in the descriptor's order is the one used; later ones are
            // not looked at.
            campo = rigo->NomeCampo();
            break;
        }
    if (campo.isEmpty())
        return false;

    // Read through the main connection, before the lock on the counters is taken. An empty table
    // gives NULL, hence 0, and ends the check without creating a counter row.
    const qint64 massimo = ValoreSQL(SQLMassimoContatore(campo, nome)).toLongLong();
    if (massimo <= 0)
        return false;

    // On the embedded company the counter row lives in the counters file: it is read and written
    // there under one lock, so that no number is taken between the two.
    const bool sqlite = FTipoDataBase == tdbSQLite;
    // Stays null on the servers, where the read and the write run as separate statements on the
    // main connection. On SQLite its creation also opens the counters connection, which the two
    // lambdas below then use directly through FDBContatori.
    std::unique_ptr<TXTransazioneBreve> transazione;
    if (sqlite)
        transazione = std::make_unique<TXTransazioneBreve>(ConnessioneContatori(), false);
    auto leggi = [&](const QString &sql) -> QVariant {
        if (!sqlite)
            return ValoreSQL(sql);
        QSqlQuery q(FDBContatori);
        q.setForwardOnly(true);
        if (!q.exec(AdattaSQLPerSQLite(sql)))
            throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione del comando"),
                                                         DescrizioneDatabase(FDBContatori.databaseName()),
                                                         q.lastError()));
        // The value is copied out before finish(), which resets the statement; a statement left
        // active would still be reading when the transaction is confirmed.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    };
    auto esegui = [&](const QString &sql) {
        if (sqlite)
            EseguiSQLite(FDBContatori, AdattaSQLPerSQLite(sql));
        else
            ExecuteDirect(sql);
    };

    const QVariant letto = leggi(SQLLeggiContatore(nome));
    // -1 marks the absence of a value and leads to the INSERT below, while a stored 0 is a real
    // counter and leads to the UPDATE.
    const qint64 contatore = (!letto.isValid() || letto.isNull()) ? -1 : letto.toLongLong();
    // The counter is only ever raised. With a largest key of 120, a counter at 118 is set to 120
    // and the result is true; one at 130 stays as it is and the result is false. The short
    // transaction is confirmed even when nothing was written, to end it in order.
    if (contatore >= massimo) {
        if (transazione)
            transazione->Conferma();
        return false;
    }
    esegui(contatore == -1 ? SQLInserisciContatore(nome, massimo) : SQLAggiornaContatore(nome, massimo));
    if (transazione)
        transazione->Conferma();
    return true;
}

// ---------------------------------------------------------------- reservations

bool TXDatabase::Prenota(const QString &tabella, const QString &gruppo, const QString &chiave)
{
    // "Not reserved" tells the user that another session holds the record: a reservation that
    // could not even be asked for is an error of its own, never that answer.
    try {
        switch (FTipoDataBase) {
        case tdbSQLServer: {
            // Runs on the main connection, unlike the counters, because the reservation belongs to
            // its session. The procedure answers with one row whose first column is nonzero when
            // the record was reserved.
            QSqlQuery q = Esegui(SQLPrenota(tabella, gruppo, chiave));
            if (!q.next())
                throw EDatabaseError(QStringLiteral("La procedura delle prenotazioni non ha restituito alcun valore!"));
            return q.value(0).toInt() != 0;
        }
        case tdbOracle:
            // The connection is opened here because the procedure is run directly on FDb, which
            // has to be open already.
            if (!FConnected)
                Open();
            return EseguiProceduraOracle(FDb, QStringLiteral("SPPRENOTA"),
                                         {{QStringLiteral("V_TABELLA"), tabella},
                                          {QStringLiteral("V_GRUPPO"), gruppo},
                                          {QStringLiteral("V_CHIAVE"), chiave}},
                                         QStringLiteral("V_RITORNO"))
                       .toInt() != 0;
        case tdbSQLite:
            if (!FConnected)
                Open();
            if (FSolaLetturaSupporto)
                throw EDatabaseError(MessaggioSolaLettura(QStringLiteral("la prenotazione")));
            // Made at the first reservation and then kept, so that later calls to Prenota and
            // Rilascia work with the same session object.
            if (!FSessionePrenotazioni)
                FSessionePrenotazioni =
                    std::make_unique<TXSessionePrenotazioni>(FParams.Values(QStringLiteral("Database")));
            {
                // The reservation's own short transaction is the data layer's, not a stray one.
                TConsensoTransazioni consenso(*this);
                // Whether a transaction of this connection is already open is passed along,
                // because SQLite does not allow a BEGIN inside another. The consent lasts until
                // the return and is withdrawn on an exception as well.
                return FSessionePrenotazioni->Prenota(FDb, FInTransazione, tabella, gruppo, chiave);
            }
        default:
            return false;
        }
    } catch (const std::exception &e) {
        // Every failure above, of whatever type, leaves as an EDatabaseError naming table and key,
        // so callers need to handle a single type besides the true or false answer.
        throw EDatabaseError(QStringLiteral("Prenotazione del record non riuscita (tabella ") + tabella +
                             QStringLiteral(", chiave ") + chiave + QStringLiteral("): ") + TestoEccezione(e));
    }
}

void TXDatabase::Rilascia(const QString &tabella, const QString &gruppo, const QString &chiave)
{
    // Reservations belong to a live session of this connection: a closed one holds none.
    if (!FConnected)
        return;
    try {
        switch (FTipoDataBase) {
        case tdbSQLServer:
            ExecuteDirect(SQLRilascia(tabella, gruppo, chiave));
            break;
        case tdbOracle:
            EseguiProceduraOracle(FDb, QStringLiteral("SPRILASCIA"),
                                  {{QStringLiteral("V_TABELLA"), tabella},
                                   {QStringLiteral("V_GRUPPO"), gruppo},
                                   {QStringLiteral("V_CHIAVE"), chiave}},
                                  QString());
            break;
        case tdbSQLite:
            // Without the session object Prenota has reserved nothing through this connection, so
            // there is nothing to release and none is created for it.
            if (FSessionePrenotazioni) {
                TConsensoTransazioni consenso(*this);
                FSessionePrenotazioni->Rilascia(FDb, tabella, gruppo, chiave);
            }
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // a reservation left behind is cleared with its session
    }
}

// ---------------------------------------------------------------- counter fields

bool IsCampoContatore(TDataSet *ds, TField *campo)
{
    // A field counts as a counter in one of three ways, tried in order: its type is
    // auto-increment, its dictionary default is "+++", or it is an integer field named Contatore
    // in a dataset that satisfies UsaDataNullaLocale. A null dataset or field is simply not a
    // counter.
    if (!ds || !campo)
        return false;
    const TFieldType tipo = campo->DataType();
    if (tipo == ftAutoInc)
        return true;
    if (XGetDefaultCampo(ds, campo->FieldName()).compare(QLatin1String("+++"), Qt::CaseInsensitive) == 0)
        return true;
    // The name alone is not enough: a text field called Contatore is rejected by its type, and an
    // integer one still depends on the dataset's own answer.
    const bool intero = tipo == ftInteger || tipo == ftSmallint || tipo == ftWord;
    return intero && campo->FieldName().compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0 &&
           ds->UsaDataNullaLocale();
}
