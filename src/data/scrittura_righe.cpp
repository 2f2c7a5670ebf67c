#include "data/scrittura_righe.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/regole_valori.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace
{

bool IsRowVersion(const QString &nome) { return nome.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0; }

enum class TGenere { Intero, Logico, Reale, Data, Memo, Testo };

TGenere Genere(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TGenere::Intero;
    case ftBoolean: return TGenere::Logico;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle: return TGenere::Reale;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TGenere::Data;
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo: return TGenere::Memo;
    default: return TGenere::Testo;
    }
}

sqlite3 *HandleSQLite(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.data());
    return nullptr;
}

// An empty text that the driver binds as '' and not as NULL, as the statement's literal writes it.
const QString &TestoVuoto()
{
    static const QString vuoto = [] {
        QString t(1, QLatin1Char(' '));
        t.truncate(0);
        return t;
    }();
    return vuoto;
}

TDateTime Giorni(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDate(v.toDate());
    return v.toDouble();
}

} // namespace

namespace
{
std::unique_ptr<TXClientTable> TabellaVuota(TXDatabase *db, const QString &nome)
{
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile per la tabella ") + nome + QLatin1Char('!'));
    auto t = std::make_unique<TXClientTable>();
    t->SetDBConnection(db);
    t->SetXTableName(nome);
    t->SetXWhereVuoto(QStringLiteral("1 = 0"));
    t->Open();
    return t;
}
} // namespace

TXScritturaRighe::TXScritturaRighe(TXDatabase *db, const QString &nome)
    : FProprietaria(TabellaVuota(db, nome)), FTabella(*FProprietaria), FDb(db), FTipo(db->TipoDataBase())
{
    TXClientTable &tabella = FTabella;
    FPreparata = FTipo == tdbSQLite;
    // As the table takes it when it reads its dictionary.
    FUso = tabella.UsaDizionario ? FDb->UsoMaiuscole() : umNessuno;
    QStringList nomi;
    for (TField *f : tabella.Fields()) {
        if (f->FieldKind() != fkData || IsRowVersion(f->FieldName()))
            continue;
        TColonna c;
        c.Nome = f->FieldName();
        c.Campo = f;
        c.Tipo = f->DataType();
        QString nomeDef;
        const TXTabellaDef *def = tabella.DefinizioneCampo(c.Nome, nomeDef);
        c.Rigo = def ? def->GetCampo(nomeDef) : nullptr;
        c.Richiesto = c.Rigo && c.Rigo->Richiesto();
        c.Contatore = IsCampoContatore(&tabella, f);
        if (c.Rigo && !c.Contatore) {
            const int i = tabella.FieldDefs.IndexOf(c.Nome);
            TFieldDef colonna = i >= 0 ? tabella.FieldDefs[i] : TFieldDef();
            colonna.Name = nomeDef;
            if (i < 0)
                colonna.DataType = f->DataType();
            c.Iniziale = ValoreInizialeDizionario(colonna, f, def, FDb, tabella.NomeTabella());
        }
        c.InizialeForma = Forma(c, c.Iniziale);
        nomi << c.Nome;
        FColonne << c;
        FValori << c.Iniziale;
        FForme << c.InizialeForma;
    }
    if (FPreparata) {
        QStringList segni;
        for (int i = 0; i < nomi.size(); ++i)
            segni << QStringLiteral("?");
        const QString sql = FDb->AdattaSQL(QStringLiteral("INSERT INTO ") + tabella.XTableName() + QStringLiteral(" ( ") +
                                           nomi.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") +
                                           segni.join(QStringLiteral(", ")) + QStringLiteral(" )"));
        // Straight to the engine: the driver's binding by position costs more than the row itself.
        FHandle = HandleSQLite(FDb->Connessione());
        if (!FHandle || sqlite3_prepare_v2(FHandle, sql.toUtf8().constData(), -1, &FIstruzione, nullptr) != SQLITE_OK)
            throw EDatabaseError(MessaggioErroreDatabase(
                QStringLiteral("la preparazione del comando"), DescrizioneDatabase(FDb->Connessione().databaseName()),
                FHandle ? QString::fromUtf8(sqlite3_errmsg(FHandle)) : QStringLiteral("connessione non aperta")));
    }
}

TXScritturaRighe::~TXScritturaRighe()
{
    if (FIstruzione)
        sqlite3_finalize(FIstruzione);
}

int TXScritturaRighe::Colonna(const QString &nome) const
{
    for (int i = 0; i < FColonne.size(); ++i)
        if (FColonne[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    throw EXError(QStringLiteral("Campo ") + nome + QStringLiteral(" non trovato nella tabella ") +
                  FTabella.XTableName() + QLatin1Char('!'));
}

void TXScritturaRighe::Nuova()
{
    FValori.clear();
    FForme.clear();
    FValori.reserve(FColonne.size());
    FForme.reserve(FColonne.size());
    for (const TColonna &c : std::as_const(FColonne)) {
        FValori << c.Iniziale;
        FForme << c.InizialeForma;
    }
    FRiga = true;
    Contatori();
}

void TXScritturaRighe::Successiva()
{
    FRiga = true;
    Contatori();
}

void TXScritturaRighe::Contatori()
{
    for (int i = 0; i < FColonne.size(); ++i)
        if (FColonne[i].Contatore) {
            FValori[i] = FDb->GetContatore(FTabella.NomeTabella());
            FForme[i] = Forma(FColonne[i], FValori[i]);
        }
}

void TXScritturaRighe::Imposta(int colonna, const QVariant &valore)
{
    const TColonna &c = FColonne[colonna];
    QVariant v = valore;
    NormalizzaValoreDizionario(c.Campo, v, c.Rigo, FUso, FTabella.DisableStringTrim);
    FValori[colonna] = v;
    FForme[colonna] = Forma(c, v);
}

QVariant TXScritturaRighe::Valore(int colonna) const { return FValori.value(colonna); }

QVariant TXScritturaRighe::Forma(const TColonna &c, const QVariant &v) const
{
    return FPreparata ? Legato(c, v) : QVariant(Letterale(c, v));
}

QVariant TXScritturaRighe::Legato(const TColonna &c, const QVariant &v) const
{
    const bool nullo = v.isNull() || !v.isValid();
    switch (Genere(c.Tipo)) {
    case TGenere::Intero: return nullo ? qint64(0) : v.toLongLong();
    case TGenere::Logico: return nullo ? qint64(0) : qint64(v.toBool() ? 1 : 0);
    // Through the statement's own text, so that the stored number is the one the INSERT writes.
    case TGenere::Reale:
        return nullo ? 0.0 : TXClientTable::NumeroSQL(v.toDouble(), c.Nome).toDouble();
    case TGenere::Data:
        return nullo ? QVariant() : QVariant(TXClientTable::LiteraleData(Giorni(v), FTipo).mid(1).chopped(1));
    case TGenere::Memo:
        if (nullo)
            return QVariant();
        [[fallthrough]];
    default: {
        const QString t = nullo ? QString() : v.toString();
        ControllaCarattereNullo(t);
        return t.isNull() ? TestoVuoto() : t;
    }
    }
}

QString TXScritturaRighe::Letterale(const TColonna &c, const QVariant &v) const
{
    const bool nullo = v.isNull() || !v.isValid();
    switch (Genere(c.Tipo)) {
    case TGenere::Intero: return nullo ? QStringLiteral("0") : QString::number(v.toLongLong());
    case TGenere::Logico: return nullo ? QStringLiteral("0") : (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case TGenere::Reale: return nullo ? QStringLiteral("0") : TXClientTable::NumeroSQL(v.toDouble(), c.Nome);
    case TGenere::Data: return nullo ? QStringLiteral("NULL") : TXClientTable::LiteraleData(Giorni(v), FTipo);
    case TGenere::Memo: return nullo ? QStringLiteral("NULL") : TXClientTable::LiteraleTesto(v.toString(), FTipo);
    default: return TXClientTable::LiteraleTesto(nullo ? QString() : v.toString(), FTipo);
    }
}

void TXScritturaRighe::Scrivi()
{
    if (!FRiga)
        Successiva();
    for (int i = 0; i < FColonne.size(); ++i) {
        const TColonna &c = FColonne[i];
        if (!c.Richiesto)
            continue;
        const QVariant &v = FValori[i];
        bool vuoto = false;
        if (c.Tipo == ftString || c.Tipo == ftWideString)
            vuoto = v.toString().trimmed().isEmpty();
        else if (IsTipoData(c.Tipo))
            vuoto = v.isNull() || !v.isValid();
        if (vuoto)
            throw EXError(QStringLiteral("Il campo \"") + c.Campo->DisplayLabel() +
                          QStringLiteral("\" non può contenere un valore nullo!"));
    }
    const bool propria = !FDb->InTransaction();
    if (propria)
        FDb->StartTransaction();
    try {
        int n = 0;
        if (FPreparata) {
            sqlite3_reset(FIstruzione);
            for (int i = 0; i < FForme.size(); ++i) {
                const QVariant &v = FForme[i];
                switch (v.typeId()) {
                case QMetaType::LongLong: sqlite3_bind_int64(FIstruzione, i + 1, v.toLongLong()); break;
                case QMetaType::Double: sqlite3_bind_double(FIstruzione, i + 1, v.toDouble()); break;
                case QMetaType::QString: {
                    const QString &t = *static_cast<const QString *>(v.constData());
                    sqlite3_bind_text16(FIstruzione, i + 1, t.utf16(), int(t.size() * sizeof(char16_t)),
                                        SQLITE_TRANSIENT);
                    break;
                }
                default: sqlite3_bind_null(FIstruzione, i + 1); break;
                }
            }
            const int esito = sqlite3_step(FIstruzione);
            if (esito != SQLITE_DONE) {
                const QString testo = QString::fromUtf8(sqlite3_errmsg(FHandle));
                sqlite3_reset(FIstruzione);
                throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("l'esecuzione del comando"),
                                                             DescrizioneDatabase(FDb->Connessione().databaseName()),
                                                             testo));
            }
            n = sqlite3_changes(FHandle);
            sqlite3_reset(FIstruzione);
        } else {
            QStringList nomi, valori;
            for (int i = 0; i < FColonne.size(); ++i) {
                nomi << FColonne[i].Nome;
                valori << FForme[i].toString();
            }
            n = FDb->ExecuteDirect(QStringLiteral("INSERT INTO ") + FTabella.XTableName() + QLatin1Char('\n') +
                                   QStringLiteral("( ") + nomi.join(QStringLiteral(", ")) + QStringLiteral(" )\n") +
                                   QStringLiteral("VALUES( ") + valori.join(QStringLiteral(", ")) + QStringLiteral(" )"));
        }
        if (n != 1)
            throw EXError(QStringLiteral("Errore in inserimento dati: ") + QString::number(n) +
                          QStringLiteral(" Record(s) inseriti!"));
    } catch (...) {
        FRiga = false;
        if (propria && FDb->InTransaction()) {
            try {
                FDb->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    if (propria)
        FDb->Commit();
    FRiga = false;
}
