/*
 * Stores memos and their attachments, and links a memo to a record of another table. The
 * TArchivioPostIN methods send their SQL through Esegui, which opens the connection when needed
 * and turns driver errors into EDatabaseError; LeggiRiga and LeggiData turn results back into
 * values. New keys are the highest stored key plus one, retried when another session gets there
 * first. Linking goes from ChiaveUnivocaPostIN, which picks the key fields, through
 * SQLCollegaPostIN, which writes the statement, to CollegaPostINARecord, which runs it in a
 * transaction. The free functions around them prepare a new memo, its texts and the sorted list.
 */
#include "shell/memos/archivio_postin.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/errori_db.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/campi.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Empty means the system clock. Being a static inside a function, it is built at first use,
// whatever the start-up order of other files.
std::function<QDateTime()> &Orologio()
{
    static std::function<QDateTime()> o;
    return o;
}

// How many times a key taken by another session at the same moment is taken again.
constexpr int kTentativiChiave = 20;

// An invalid date is bound as a null, not as an empty text. On SQLite 5 March 2024 becomes
// "2024-03-05 00:00:00"; other databases receive the QDate itself.
QVariant ValoreData(const TXDatabase &db, const QDate &d)
{
    if (!d.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    // The embedded databases keep dates as ISO text, as the data layer writes them.
    if (IsSQLite(db.TipoDataBase()))
        return QVariant(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    return d;
}

// Undoes ValoreData for the types a driver may return. From text the first ten characters are
// enough: "2024-03-05 00:00:00" gives 5 March 2024, and text in another form gives an invalid
// date.
QDate LeggiData(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// A null and a value that is no integer both give the default, so LeggiRiga can tell a missing
// position from a stored 0.
int Intero(const QVariant &v, int predefinito = 0)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return v.isNull() || !ok ? predefinito : n;
}

// Binds the values by position, so their order must follow the question marks in the SQL. The
// returned query has already run and stands before its first row; being forward only, it can be
// read just once, from first to last.
QSqlQuery Esegui(TXDatabase &db, const QString &sql, const QVariantList &valori)
{
    if (!db.Connected())
        db.Open();
    QSqlQuery q(db.Connessione());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(db.MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EDatabaseError(db.MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    return q;
}

// Reads by column number, so the indexes must follow the order of kColonne. Null positions, sizes
// and colour keep the defaults of TRigaPostIN, and a flag counts as set just when it is 1.
TRigaPostIN LeggiRiga(const QSqlQuery &q)
{
    TRigaPostIN r;
    r.KPostIN = Intero(q.value(0));
    r.IdUtente = Intero(q.value(1));
    r.Data = LeggiData(q.value(2));
    r.Ora = q.value(3).isNull() ? 0.0 : q.value(3).toDouble();
    r.IdUtenteDa = Intero(q.value(4));
    r.Oggetto = q.value(5).toString();
    r.Messaggio = q.value(6).toString();
    r.vTop = Intero(q.value(7), r.vTop);
    r.vLeft = Intero(q.value(8), r.vLeft);
    r.vHeight = Intero(q.value(9), r.vHeight);
    r.vWidth = Intero(q.value(10), r.vWidth);
    r.Colore = q.value(11).isNull() ? r.Colore : q.value(11).toLongLong();
    r.FlAperta = Intero(q.value(12)) == 1;
    r.FlCollegata = Intero(q.value(13)) == 1;
    return r;
}

// The order is shared by the SELECT in Carica, the indexes in LeggiRiga and the values in
// Inserisci: a column added or moved here must change in all three.
const QString kColonne = QStringLiteral(
    "KPostIN, IdUtente, Data, Ora, IdUtenteDa, Oggetto, Messaggio, vTop, vLeft, vHeight, vWidth, Colore, FlAperta, "
    "FlCollegata");

// `trovato` tells an unknown user from one whose name is empty, which the returned text alone
// cannot do.
QString NomeUtente(const QList<QPair<int, QString>> &utenti, int id, bool &trovato)
{
    for (const auto &u : utenti)
        if (u.first == id) {
            trovato = true;
            return u.second;
        }
    trovato = false;
    return {};
}

}  // namespace

void ImpostaOrologioPostIN(std::function<QDateTime()> orologio) { Orologio() = std::move(orologio); }

QDateTime AdessoPostIN() { return Orologio() ? Orologio()() : QDateTime::currentDateTime(); }

double OraPostIN(const QTime &ora)
{
    // Whole minutes only: the seconds would round 14:05:59 up to 14.06 in the stored hh.mm.
    return HHMMDaOra(EncodeTime(ora.hour(), ora.minute(), 0, 0));
}

// Both separators are replaced because the formatted number may carry a point or a comma: 9.3, the
// stored form of half past nine, becomes "09:30".
QString TestoOraPostIN(double ora)
{
    QString t = FormatFloat(QStringLiteral("00.00"), ora);
    t.replace(QLatin1Char('.'), QLatin1Char(':'));
    t.replace(QLatin1Char(','), QLatin1Char(':'));
    return t;
}

// With an invalid date the two blanks remain and the time follows them.
QString TestoBarraDataPostIN(const QDate &data, double ora)
{
    const QString giorno = data.isValid() ? DateToStr(DataDaQDate(data)) : QString();
    return QLatin1Char(' ') + giorno + QLatin1Char(' ') + TestoOraPostIN(ora);
}

// Works on one axis at a time. On a desktop 1920 wide, a memo of 180 at 1800 would end at 1980, so
// it moves to 1920 - 180 - 30 = 1710; at 1740 it ends exactly at 1920 and stays.
int PosizioneEntroDesktop(int posizione, int dimensione, int dimensioneDesktop)
{
    if (posizione + dimensione > dimensioneDesktop)
        return dimensioneDesktop - dimensione - 30;
    return posizione;
}

// Fills the row in memory without storing it; Inserisci gives it its key. Sender and recipient
// start as the same user.
TRigaPostIN NuovaRigaPostIN(int idUtente, int larghezzaDesktop)
{
    const QDateTime adesso = AdessoPostIN();
    TRigaPostIN r;
    r.IdUtente = idUtente;
    r.IdUtenteDa = idUtente;
    r.Data = adesso.date();
    r.Ora = OraPostIN(adesso.time());
    r.Oggetto = QStringLiteral("Nuovo memorandum");
    r.vTop = 10;
    // On a desktop 1920 wide the memo starts at 1670 and, being 180 wide, ends at 1850, 70 short
    // of the edge.
    r.vLeft = larghezzaDesktop - 250;
    r.vHeight = 180;
    r.vWidth = 180;
    r.Colore = 0x00B4FFFF;
    r.FlAperta = true;
    r.FlCollegata = false;
    return r;
}

// Returns the new key and writes it into `riga` after the insert has succeeded, so a failed call
// leaves the row unchanged. The subject is cut to 30 characters in the database, while
// `riga.Oggetto` keeps its full text.
int TArchivioPostIN::Inserisci(TRigaPostIN &riga)
{
    ControllaCarattereNullo(riga.Oggetto, QStringLiteral("Oggetto"));
    ControllaCarattereNullo(riga.Messaggio, QStringLiteral("Messaggio"));
    const QString sql = QStringLiteral("INSERT INTO PostIN (") + kColonne +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The key is taken right before the insert; another session storing the same key in between
    // makes the insert fail on the primary key, and the key is taken again.
    for (int tentativo = 1;; ++tentativo) {
        QSqlQuery m = Esegui(FDb, QStringLiteral("SELECT MAX( KPostIN ) FROM PostIN"), {});
        // MAX over an empty table returns one row holding null, hence the null test: the first
        // memo gets key 1.
        const int chiave = m.next() && !m.value(0).isNull() ? m.value(0).toInt() + 1 : 1;
        // Closes the result before the insert runs on the same connection.
        m.finish();
        try {
            Esegui(FDb, sql,
                   {chiave, riga.IdUtente, ValoreData(FDb, riga.Data), riga.Ora, riga.IdUtenteDa, riga.Oggetto.left(30),
                    riga.Messaggio, riga.vTop, riga.vLeft, riga.vHeight, riga.vWidth, riga.Colore,
                    riga.FlAperta ? 1 : 0, riga.FlCollegata ? 1 : 0});
            riga.KPostIN = chiave;
            return chiave;
        } catch (const EDatabaseError &e) {
            // Another attempt makes sense just for a duplicate key; any other error, or the
            // twentieth clash in a row, goes to the caller.
            if (tentativo >= kTentativiChiave || !FDb.IsDuplicateKeyError(e))
                throw;
        }
    }
}

std::optional<TRigaPostIN> TArchivioPostIN::Carica(int kPostIN)
{
    QSqlQuery q = Esegui(FDb, QStringLiteral("SELECT ") + kColonne + QStringLiteral(" FROM PostIN WHERE KPostIN = ?"),
                         {kPostIN});
    if (!q.next())
        return std::nullopt;
    return LeggiRiga(q);
}

// Date, time and FlCollegata are not written, so saving a row loaded earlier cannot undo a link
// set meanwhile by ImpostaCollegata. Returns false when no row is reported as changed, as for a
// memo deleted elsewhere.
bool TArchivioPostIN::Salva(const TRigaPostIN &r)
{
    ControllaCarattereNullo(r.Oggetto, QStringLiteral("Oggetto"));
    ControllaCarattereNullo(r.Messaggio, QStringLiteral("Messaggio"));
    QSqlQuery q = Esegui(FDb,
                         QStringLiteral("UPDATE PostIN SET IdUtente = ?, IdUtenteDa = ?, Oggetto = ?, Messaggio = ?, "
                                        "vLeft = ?, vTop = ?, vWidth = ?, vHeight = ?, Colore = ?, FlAperta = ? "
                                        "WHERE KPostIN = ?"),
                         {r.IdUtente, r.IdUtenteDa, r.Oggetto.left(30), r.Messaggio, r.vLeft, r.vTop, r.vWidth,
                          r.vHeight, r.Colore, r.FlAperta ? 1 : 0, r.KPostIN});
    return q.numRowsAffected() > 0;
}

// Joins a transaction already begun by the caller, who then commits or rolls back; otherwise it
// opens and ends its own. Either way the memo and its attachments go together.
bool TArchivioPostIN::Elimina(int kPostIN)
{
    const bool inTransazione = FDb.InTransaction();
    if (!inTransazione)
        FDb.StartTransaction();
    try {
        // The attachments go first, so no attachment row is left pointing at a memo that is gone.
        // The result depends on the memo row alone.
        Esegui(FDb, QStringLiteral("DELETE FROM PostINAll WHERE KPostIN = ?"), {kPostIN});
        QSqlQuery q = Esegui(FDb, QStringLiteral("DELETE FROM PostIN WHERE KPostIN = ?"), {kPostIN});
        const bool eliminato = q.numRowsAffected() > 0;
        if (!inTransazione)
            FDb.Commit();
        return eliminato;
    } catch (...) {
        // A failure may already have ended the transaction, so it is checked again before rolling
        // back; one begun by the caller is left for the caller to end.
        if (!inTransazione && FDb.InTransaction())
            FDb.Rollback();
        throw;
    }
}

bool TArchivioPostIN::ImpostaCollegata(int kPostIN, bool collegata)
{
    QSqlQuery q = Esegui(FDb, QStringLiteral("UPDATE PostIN SET FlCollegata = ? WHERE KPostIN = ?"),
                         {collegata ? 1 : 0, kPostIN});
    return q.numRowsAffected() > 0;
}

// Memos linked to a record are left out even when open, as they are from Elenco.
QList<int> TArchivioPostIN::ChiaviAperte(int idUtente)
{
    QSqlQuery q = Esegui(FDb,
                         QStringLiteral("SELECT KPostIN FROM PostIN WHERE IdUtente = ? AND FlAperta = 1 AND "
                                        "FlCollegata = 0 ORDER BY KPostIN"),
                         {idUtente});
    QList<int> chiavi;
    while (q.next())
        chiavi.append(q.value(0).toInt());
    return chiavi;
}

QList<TAllegatoPostIN> TArchivioPostIN::Allegati(int kPostIN)
{
    QSqlQuery q = Esegui(FDb,
                         QStringLiteral("SELECT KAllegato, Allegato FROM PostINAll WHERE KPostIN = ? ORDER BY KAllegato"),
                         {kPostIN});
    QList<TAllegatoPostIN> allegati;
    while (q.next())
        allegati.append({q.value(0).toInt(), q.value(1).toString()});
    return allegati;
}

// Numbers run within each memo: with attachments 1, 2 and 5 the next is 6, and once 5 has been
// deleted it is 3. A number can therefore come back for another file.
int TArchivioPostIN::AggiungiAllegato(int kPostIN, const QString &percorso)
{
    ControllaCarattereNullo(percorso, QStringLiteral("Allegato"));
    for (int tentativo = 1;; ++tentativo) {
        QSqlQuery m = Esegui(FDb, QStringLiteral("SELECT MAX( KAllegato ) FROM PostINAll WHERE KPostIN = ?"), {kPostIN});
        const int chiave = m.next() && !m.value(0).isNull() ? m.value(0).toInt() + 1 : 1;
        m.finish();
        try {
            Esegui(FDb, QStringLiteral("INSERT INTO PostINAll (KPostIN, KAllegato, Allegato) VALUES (?, ?, ?)"),
                   {kPostIN, chiave, percorso});
            return chiave;
        } catch (const EDatabaseError &e) {
            if (tentativo >= kTentativiChiave || !FDb.IsDuplicateKeyError(e))
                throw;
        }
    }
}

// Both keys are needed, since the same attachment number occurs under different memos.
bool TArchivioPostIN::EliminaAllegato(int kPostIN, int kAllegato)
{
    QSqlQuery q = Esegui(FDb, QStringLiteral("DELETE FROM PostINAll WHERE KPostIN = ? AND KAllegato = ?"),
                         {kPostIN, kAllegato});
    return q.numRowsAffected() > 0;
}

// Lists the user's unlinked memos, open or closed. COUNT on the joined column skips nulls, so the
// LEFT JOIN keeps a memo without attachments and counts 0 for it. The query sets no order;
// OrdinaElencoPostIN can sort the result.
QList<TVoceElencoPostIN> TArchivioPostIN::Elenco(int idUtente, const QList<QPair<int, QString>> &utenti)
{
    QSqlQuery q = Esegui(FDb,
                         QStringLiteral("SELECT P.KPostIN, P.IdUtente, P.Data,\n"
                                        "P.Ora, P.IdUtenteDa, P.Oggetto, COUNT( A.KPostIN ) AS Allegati\n"
                                        "FROM PostIN P\n"
                                        "LEFT JOIN PostINAll A ON A.KPostIN = P.KPostIN\n"
                                        "WHERE P.IdUtente = ? AND FlCollegata = 0\n"
                                        "GROUP BY P.KPostIN, P.IdUtente, P.Data, P.Ora, P.IdUtenteDa, P.Oggetto"),
                         {idUtente});
    QList<TVoceElencoPostIN> elenco;
    while (q.next()) {
        TVoceElencoPostIN v;
        v.KPostIN = q.value(0).toInt();
        v.Data = LeggiData(q.value(2));
        bool trovato = false;
        // Names come from the caller's list and not from a join, as the users are read through the
        // login connection.
        v.Da = NomeUtente(utenti, Intero(q.value(4)), trovato);
        if (!trovato)
            v.Da = QStringLiteral("Nessuno");
        v.Titolo = q.value(5).toString();
        v.ConAllegati = Intero(q.value(6)) > 0;
        elenco.append(v);
    }
    return elenco;
}

// The grouping returns a user once even when several rows tie them to the same company.
QList<QPair<int, QString>> UtentiDittaPostIN(TXDatabase &login, int idApplicazione, const QString &idDitta)
{
    QSqlQuery q = Esegui(login,
                         QStringLiteral("SELECT U.IdUtente, U.DsUtente\n"
                                        "FROM UtentiDitte UD\n"
                                        "INNER JOIN Utenti U ON ( U.IdUtente = UD.IdUtente )\n"
                                        "WHERE UD.IdApplicazione = ? AND UD.IdDitta = ?\n"
                                        "GROUP BY U.IdUtente, U.DsUtente\n"
                                        "ORDER BY U.DsUtente"),
                         {idApplicazione, idDitta});
    QList<QPair<int, QString>> utenti;
    while (q.next())
        utenti.append({q.value(0).toInt(), q.value(1).toString()});
    return utenti;
}

QList<QPair<int, QString>> UtentiLoginPostIN(TXDatabase &login)
{
    QSqlQuery q = Esegui(login, QStringLiteral("SELECT IdUtente, DsUtente\nFROM Utenti"), {});
    QList<QPair<int, QString>> utenti;
    while (q.next())
        utenti.append({q.value(0).toInt(), q.value(1).toString()});
    return utenti;
}

// Column 0 sorts by sender, 1 by title and any other number by date. Rows with equal keys keep
// their present order, so sorting by title and then by sender leaves titles in order within each
// sender.
void OrdinaElencoPostIN(QList<TVoceElencoPostIN> &elenco, int colonna, bool discendente)
{
    auto chiave = [colonna](const TVoceElencoPostIN &v) {
        switch (colonna) {
        case 0:
            return v.Da;
        case 1:
            return v.Titolo;
        default:
            // Year first makes text order the same as date order: "20231231" comes before
            // "20240105". An invalid date gives an empty text and comes first when ascending.
            return v.Data.toString(QStringLiteral("yyyyMMdd"));
        }
    };
    std::stable_sort(elenco.begin(), elenco.end(), [&](const TVoceElencoPostIN &a, const TVoceElencoPostIN &b) {
        const int c = QString::compare(chiave(a), chiave(b), Qt::CaseSensitive);
        // Turning the comparison round, instead of reversing the sorted list, keeps equal rows in
        // their order when descending too.
        return discendente ? c > 0 : c < 0;
    });
}

// Builds the text without running it. With memo 12, table Ordini, field Memo and integer keys Anno
// 2024 and Numero 7 it ends in "WHERE Anno = 2024 AND Numero = 7". `chiave` must hold at least one
// field, or the WHERE would have no condition; table and field names go in as given.
QString SQLCollegaPostIN(TTipoDataBase tipo, const QString &tabella, const QString &campo, int kPostIN,
                         const QList<TCampoChiavePostIN> &chiave)
{
    QStringList condizioni;
    for (const TCampoChiavePostIN &c : chiave) {
        // "= NULL" matches nothing, and an empty text is another record's key.
        if (c.Valore.isNull()) {
            condizioni.append(c.Nome + QStringLiteral(" IS NULL"));
            continue;
        }
        QString valore;
        switch (c.Tipo) {
        case ftString:
        case ftWideString:
            valore = QuotedStrN(c.Valore.toString());
            break;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
            valore = QString::number(c.Valore.toLongLong());
            break;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
        case ftSingle:
            // SQL wants the point, whatever the user's decimal separator.
            valore = QString::number(c.Valore.toDouble(), 'g', 15);
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: {
            const QVariant &v = c.Valore;
            // The date is brought to a TDateTime whatever type the variant holds, because
            // FormatDataSQL writes the literal for the database type from that form.
            TDateTime d = 0;
            if (v.metaType().id() == QMetaType::QDate)
                d = DataDaQDate(v.toDate());
            else if (v.metaType().id() == QMetaType::QDateTime)
                d = DataDaQDateTime(v.toDateTime());
            else
                d = v.toDouble();
            valore = TXDatabase::FormatDataSQL(tipo, d);
            break;
        }
        default:
            // Raising is better than leaving the field out: a shorter condition could match other
            // records.
            throw EXError(QStringLiteral("Il campo '") + c.Nome +
                          QStringLiteral("' è di un tipo non atteso: impossibile proseguire!"));
        }
        condizioni.append(c.Nome + QStringLiteral(" = ") + valore);
    }
    return QStringLiteral("UPDATE ") + tabella + QLatin1Char('\n') + QStringLiteral("SET ") + campo +
           QStringLiteral(" = ") + QString::number(kPostIN) + QLatin1Char('\n') + QStringLiteral("WHERE ") +
           condizioni.join(QStringLiteral(" AND "));
}

// Writes the memo's key into `campo` of the table's current record. The key fields are read and
// the SQL is built before the transaction starts, so a missing key or an unexpected field type
// raises with nothing to undo.
void CollegaPostINARecord(TXTable &tabella, const QString &campo, int kPostIN)
{
    TXDatabase *db = tabella.Database();
    if (!db)
        throw EXError(QStringLiteral("La tabella ") + tabella.TableName() + QStringLiteral(" non ha un database."));
    const QString campiChiave = ChiaveUnivocaPostIN(tabella);
    QList<TCampoChiavePostIN> chiave;
    for (const QString &nome : campiChiave.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TField *f = tabella.FieldByName(nome.trimmed());
        // A null field is passed as an empty QVariant, which SQLCollegaPostIN turns into IS NULL.
        chiave.append({f->FieldName(), f->DataType(), f->IsNull() ? QVariant() : f->Value()});
    }
    const QString sql = SQLCollegaPostIN(db->TipoDataBase(), tabella.TableName(), campo, kPostIN, chiave);
    // Raises instead of returning, so both calls below go straight to the rollback.
    auto rifiuta = [&](qint64 righe) {
        throw EXError(QStringLiteral("Impossibile collegare il memorandum: la chiave del record corrente "
                                     "individua %1 record della tabella %2 invece di uno solo. Nessun record "
                                     "è stato modificato.")
                          .arg(righe)
                          .arg(tabella.TableName()));
    };
    // The count and the change in one transaction: a key that does not name exactly one record
    // leaves every record as it was.
    db->StartTransaction();
    try {
        // Takes the condition from the UPDATE itself, so count and change test the same records.
        // The first "\nWHERE " is the statement's own, since key values come after it, and the 1
        // skips the line break.
        const QString where = sql.mid(sql.indexOf(QStringLiteral("\nWHERE ")) + 1);
        const qint64 trovati =
            db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabella.TableName() + QLatin1Char('\n') + where)
                .toLongLong();
        if (trovati != 1)
            rifiuta(trovati);
        const int toccati = db->ExecuteDirect(sql);
        // A negative result gives no usable number of rows, so it is let through on the strength
        // of the count above.
        if (toccati >= 0 && toccati != 1)
            rifiuta(toccati);
        db->Commit();
    } catch (...) {
        if (db->InTransaction()) {
            // An error in the rollback is swallowed so that the caller receives the first one,
            // which tells what went wrong.
            try {
                db->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    // The change went past the table object, so its data is read again once the commit is done.
    tabella.Refresh();
}

// Returns the field names of the primary key or, without one, of the first unique index, separated
// by semicolons as in "Anno;Numero". Indexes with no field names are passed over, since they would
// give no condition to search by.
QString ChiaveUnivocaPostIN(TXTable &tabella)
{
    QStringList indici;
    tabella.GetKeys(indici);
    // The list must outlive `scelto`, which points into it; the names are copied out on return.
    const QList<TIndexDef> definizioni = tabella.InternalDataSet()->IndiciTabella();
    const TIndexDef *scelto = nullptr;
    for (const TIndexDef &d : definizioni)
        if (d.Options.testFlag(ixPrimary) && !d.Fields.trimmed().isEmpty()) {
            scelto = &d;
            break;
        }
    if (!scelto)
        for (const TIndexDef &d : definizioni)
            if (d.Options.testFlag(ixUnique) && !d.Fields.trimmed().isEmpty()) {
                scelto = &d;
                break;
            }
    if (!scelto)
        throw EXError(QStringLiteral("La tabella ") + tabella.TableName() +
                      QStringLiteral(" non ha una chiave primaria né un indice univoco: impossibile collegare il "
                                     "memorandum a un solo record."));
    return scelto->Fields;
}

// Puts path and number in one text, so that a list entry alone can lead back to the stored
// attachment through AllegatoDaVocePostIN.
QString VoceAllegatoPostIN(const TAllegatoPostIN &allegato)
{
    return allegato.Allegato + QLatin1Char('|') + QString::number(allegato.KAllegato);
}

// Undoes VoceAllegatoPostIN: "a|b.txt|4" gives number 4 and path "a|b.txt". An entry without the
// bar is all path and gets number 0, which AggiungiAllegato does not hand out because it starts
// from 1.
TAllegatoPostIN AllegatoDaVocePostIN(const QString &voce)
{
    // The key follows the last "|": a path may hold the character itself.
    const qsizetype i = voce.lastIndexOf(QLatin1Char('|'));
    if (i < 0)
        return {0, voce};
    return {voce.mid(i + 1).toInt(), voce.left(i)};
}

