// The serial-number module: its frame (datasets, creation and destruction, the connections, the
// services it installs), the counter of progressives on the embedded company, and the serial codes
// with the plain creation and deletion of serials. States, reservations, totals and print groups
// are in dmib_mat_stati.cpp.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dataset_modulo.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_date.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
// A QPointer turns null by itself when the module is destroyed, so DMIBMat() cannot hand out a
// dangling address.
QPointer<TDMIBMat> FDMIBMat;
}

// --------------------------------------------------------------------------- shared by the units

namespace MatComune
{

QString GmaMat(TDateTime data)
{
    QString t;
    DataInTesto(8, t, data);
    return t;
}

// These three settings fall back to off or 0 when no company configuration is loaded, so callers
// need no null test of their own.
bool GestioneMatricole() { return ConfigDitta && ConfigDitta->SMAT01().FlGesMatricole(); }
// The scope in which a code must be unique: 0 within the product, 1 within the class when the
// class is flagged FlUnivoca (else within the product), 2 over the whole serial table.
int GestioneUnivoca() { return ConfigDitta ? ConfigDitta->SMAT01().FlGesUnivoca() : 0; }
bool UsaMatNoCar() { return ConfigDitta && ConfigDitta->SMAT01().FlUsaMatNoCar(); }

TDateTime DataLavoroMat() { return UtenteCorrente().Data; }

} // namespace MatComune

using namespace MatComune;

// --------------------------------------------------------------------------- the frame

TDMIBMat::TDMIBMat(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBMat"));
    // The datasets get a callback rather than a fixed pointer, so the connection is the one
    // Database() answers when they ask. They must exist before XDataModuleCreate publishes the
    // module, because its services work through them.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetMat(), [this] { return Database(); });
    XDataModuleCreate();
}

TDMIBMat::~TDMIBMat()
{
    // The module is withdrawn from its global access points first; releasing the datasets earlier
    // would leave callers a service whose datasets are already gone.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBMat::XDataModuleCreate()
{
    FDMIBMat = this;
    RegistraProtocolloMatricoleSQLite();
    InstallaServiziMatricole(this);
}

void TDMIBMat::XDataModuleDestroy()
{
    // Both pointers are cleared only if they still name this instance; otherwise destroying an old
    // module would disconnect the one that took its place.
    if (ServiziMatricole() == this)
        InstallaServiziMatricole(nullptr);
    if (FDMIBMat == this)
        FDMIBMat = nullptr;
}

TXDatabase *TDMIBMat::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBMat::SetDatabase(TXDatabase *db) { FDatabase = db; }

TXDatabase *TDMIBMat::DatabaseLocale() const
{
    // A database set explicitly wins; without one the connections module's KDBTemp serves, and the
    // answer is null when that module does not exist either.
    if (FDatabaseLocale)
        return FDatabaseLocale;
    return DMIDataBases ? DMIDataBases->KDBTemp : nullptr;
}

void TDMIBMat::SetDatabaseLocale(TXDatabase *db) { FDatabaseLocale = db; }

TDMIBMat *DMIBMat() { return FDMIBMat; }

namespace MatComune
{

// Qt binds a null QString as SQL NULL, and NULL matches nothing in an equality test. Turning it
// into an empty text keeps key comparisons working for blank keys.
QString TestoNonNullo(const QString &t) { return t.isNull() ? QStringLiteral("") : t; }

// Fetches a named dataset ready for new parameters. It answers a usable dataset or throws, so
// callers go on without a null test.
TXSQLDataSet *Prepara(TDMIBMat &m, const char *nome)
{
    TXSQLDataSet *q = m.SQL(QLatin1String(nome));
    if (!q)
        throw EXError(QStringLiteral("Dataset non trovato: ") + QLatin1String(nome));
    // The shared dataset may still be open from an earlier use; closing it makes the next Open run
    // the statement with the new parameter values.
    q->Close();
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return q;
}

void Parametro(TXSQLDataSet *q, const char *nome, const QVariant &valore)
{
    TParam &p = q->Params.ParamByName(QLatin1String(nome));
    // Only an int variant goes in as a number. Other types, qint64 and double included, are passed
    // as text, and a null variant becomes an empty text rather than NULL.
    if (valore.metaType().id() == QMetaType::Int)
        p.SetAsInteger(valore.toInt());
    else
        p.SetAsString(TestoNonNullo(valore.toString()));
}

// Opens the dataset, takes the first column of the first row and closes it again. No row gives a
// null variant, which toInt() reads as 0, as the counting callers expect.
QVariant PrimoValore(TXSQLDataSet *q)
{
    q->Open();
    const QVariant v = q->Eof() ? QVariant() : q->Fields().at(0)->AsVariant();
    q->Close();
    return v;
}

QVariant LeggiTesto(TXDatabase *db, const QString &sql)
{
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet q;
    // The codes come as quoted literals: a colon inside them is text, never a parameter.
    q.ParamCheck = false;
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    return PrimoValore(&q);
}

} // namespace MatComune

// --------------------------------------------------------------------------- the counter

// spMATGetProtocollo on the embedded company: the counter of the pair (IdClasseMat, IdProdotto) in
// MATProtocolli advances by Incremento and is answered in Protocollo; a pair without a row starts
// from ValoreIniziale. The row is written first, so that another client waits for the write lock
// rather than reading the same number; inside the caller's transaction the number goes (and comes
// back) with the caller's work, alone it is committed at once.
void RegistraProtocolloMatricoleSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spMATGetProtocollo"), [](TChiamataProcedura &c) {
        const QString classe = TestoNonNullo(c.Valore(QStringLiteral("IdClasseMat")).toString());
        const QString prodotto = TestoNonNullo(c.Valore(QStringLiteral("IdProdotto")).toString());
        const qint64 iniziale = c.Valore(QStringLiteral("ValoreIniziale")).toLongLong();
        const qint64 incremento = c.Valore(QStringLiteral("Incremento")).toLongLong();
        TXDatabase &db = c.Database;
        // A transaction is opened only when none is running, and only an opened one is committed
        // or rolled back here, so the caller's own is left to the caller.
        const bool propria = !db.InTransaction();
        if (propria)
            db.StartTransaction();
        try {
            const auto esegui = [&db](const QString &sql, const QVariantList &valori) {
                QSqlQuery q(db.Connessione());
                q.prepare(sql);
                for (const QVariant &v : valori)
                    q.addBindValue(v);
                if (!q.exec())
                    throw EDatabaseError(q.lastError().text());
                return q;
            };
            // With ValoreIniziale 100 and Incremento 5, the first call finds no row to update and
            // inserts 105; the second updates it and answers 110. A later call with Incremento -5
            // brings the row back to 105.
            QSqlQuery agg = esegui(QStringLiteral("UPDATE MATProtocolli SET Protocollo = Protocollo + ? "
                                                  "WHERE IdClasseMat = ? AND IdProdotto = ?"),
                                   {incremento, classe, prodotto});
            if (agg.numRowsAffected() <= 0)
                esegui(QStringLiteral("INSERT INTO MATProtocolli (IdClasseMat, IdProdotto, Protocollo) VALUES (?, ?, ?)"),
                       {classe, prodotto, iniziale + incremento});
            QSqlQuery letto = esegui(
                QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdClasseMat = ? AND IdProdotto = ?"),
                {classe, prodotto});
            const qint64 numero = letto.next() ? letto.value(0).toLongLong() : 0;
            // The read statement is released before the commit, so that it does not hold its lock
            // on the database beyond the transaction.
            letto.finish();
            if (propria)
                db.Commit();
            c.ImpostaUscita(QStringLiteral("Protocollo"), numero);
        } catch (...) {
            // InTransaction is asked again because the failure may have come after the transaction
            // had already ended; the error then goes on to the caller in either case.
            if (propria && db.InTransaction())
                db.Rollback();
            throw;
        }
    });
}

int TDMIBMat::GetProgressivo(const QString &IdProdotto, const QString &IdClasseMat, int ValoreIniziale, int Incremento)
{
    TXStoredProc *sp = Procedura(QStringLiteral("spMATGetProtocollo"));
    if (!sp || !Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    sp->Close();
    TParams &p = sp->Params();
    // The parameters are declared only while the list is empty, so repeated calls do not add them
    // twice. Protocollo is input and output, since the new number returns through it.
    if (p.Count() == 0) {
        p.CreateParam(ftString, QStringLiteral("@IdClasseMat"));
        p.CreateParam(ftString, QStringLiteral("@IdProdotto"));
        p.CreateParam(ftInteger, QStringLiteral("@ValoreIniziale"));
        p.CreateParam(ftInteger, QStringLiteral("@Incremento"));
        p.CreateParam(ftInteger, QStringLiteral("@Protocollo"), ptInputOutput);
    }
    // An empty key is a blank, never NULL: the counter's row is keyed by it.
    sp->ParamByName(QStringLiteral("IdClasseMat"))->SetAsString(TestoNonNullo(IdClasseMat));
    sp->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(TestoNonNullo(IdProdotto));
    sp->ParamByName(QStringLiteral("ValoreIniziale"))->SetAsInteger(ValoreIniziale);
    sp->ParamByName(QStringLiteral("Incremento"))->SetAsInteger(Incremento);
    sp->ParamByName(QStringLiteral("Protocollo"))->SetAsInteger(0);
    sp->ExecProc();
    return sp->ParamByName(QStringLiteral("Protocollo"))->AsInteger();
}

// --------------------------------------------------------------------------- serial codes

namespace
{

// One segment of a code. Valore has two uses: the literal text for Criterio 0 and the starting
// number for the progressives 10 and 11. Lunghezza counts only for the years and the progressives.
struct TPezzoMat {
    int Criterio = 0;
    int Lunghezza = 0;
    QString Valore;
};

// The recipe for a code: Pezzi are joined in the order they were read, and Incremento is the step
// of both kinds of progressive.
struct TClasseMat {
    QString Id;
    bool Univoca = false;
    int Incremento = 0;
    std::vector<TPezzoMat> Pezzi;
};

// The parts of the reference date, worked out once by GeneraCodiceDa so that every attempt at a
// code uses the same day.
struct TDataRifMat {
    int Anno = 0, Mese = 0, Giorno = 0, GiornoAnno = 0, Settimana = 0;
};

const QString MsgLunghezzaMat =
    QStringLiteral("Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto");
const QString MsgEccedeMat = QStringLiteral("Impossibile generare la matricola, il progressivo eccede la lunghezza definita");
const QString MsgTentativiMat =
    QStringLiteral("Errore in creazione codice matricola; controllare i protocolli o i codici matricola presenti in "
                   "base alla classe di appartenenza ");

// A text read as a whole integer; 0 when it is not one.
qint64 NumeroDaTestoMat(const QString &t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Gives the year in two or four digits: 2005 becomes "05" with length 2 and "2005" with length 4.
// With another length the segment adds nothing to the code, and no error is raised.
QString AnnoCodice(int anno, int lunghezza)
{
    if (lunghezza == 2)
        return QStringLiteral("%1").arg(anno % 100, 2, 10, QLatin1Char('0'));
    if (lunghezza == 4)
        return QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0'));
    return {};
}

} // namespace

namespace MatComune
{

// The product's serial settings; false when the product is missing.
bool LeggiArticolo(TDMIBMat &m, const QString &IdProdotto, TArticoloMat &a)
{
    TXSQLDataSet *q = Prepara(m, "XSQLLeggiArticolo");
    Parametro(q, "IdProdotto", IdProdotto);
    q->Open();
    const bool trovato = !q->Eof();
    // When the product is missing the structure keeps its previous contents, so callers test the
    // result before they read the fields.
    if (trovato) {
        a.FlGesMatricole = InteroMat(q, QStringLiteral("FlGesMatricole"));
        a.IdClasseMat = TestoMat(q, QStringLiteral("IdClasseMat")).trimmed();
        a.GGScadenzaMat = InteroMat(q, QStringLiteral("GGScadenzaMat"));
        a.DataAttMatricole = DataMat(q, QStringLiteral("DataAttMatricole"));
    }
    q->Close();
    return trovato;
}

bool DopoIl(TDateTime data, TDateTime riferimento)
{
    // Only the days are compared: an activation on 10 March at 15:00 is not after 10 March at
    // 09:00. A zero date means no date and is never after anything.
    return data != 0 && DateOf(data) > DateOf(riferimento);
}

} // namespace MatComune

namespace
{

// The class as the code builder needs it; false when it is missing, not in use or gives no
// automatic code.
bool LeggiClasseMat(TDMIBMat &m, const QString &IdClasseMat, TClasseMat &c)
{
    TXSQLDataSet *q = Prepara(m, "XSQLLeggiClasse");
    Parametro(q, "IdClasseMat", IdClasseMat);
    q->Open();
    if (q->Eof() || InteroMat(q, QStringLiteral("FlTipoClasse")) == 1) {
        q->Close();
        return false;
    }
    // The class fields are copied out before the dataset is closed; the segments then come from a
    // second dataset, and a class without segments still answers true with an empty list.
    c.Id = IdClasseMat;
    c.Univoca = InteroMat(q, QStringLiteral("FlUnivoca")) == 1;
    c.Incremento = InteroMat(q, QStringLiteral("Incremento"));
    q->Close();
    TXSQLDataSet *s = Prepara(m, "XSQLLeggiStruttura");
    Parametro(s, "IdClasseMat", IdClasseMat);
    for (s->Open(); !s->Eof(); s->Next())
        c.Pezzi.push_back({InteroMat(s, QStringLiteral("Criterio")), InteroMat(s, QStringLiteral("Lunghezza")),
                           TestoMat(s, QStringLiteral("Valore"))});
    s->Close();
    return true;
}

// One attempt N at a code. False when building stops: ErrMsg says why, or is empty when there is
// simply nothing to build.
bool CostruisciCodiceMat(TDMIBMat &m, const QString &IdProdotto, const TClasseMat &c, int N, const TDataRifMat &d,
                      QString &codice, QString &ErrMsg)
{
    codice.clear();
    const int univoca = GestioneUnivoca();
    // Tells which filter the search for the greatest code uses under Criterio 11: the class when
    // true, the product when false. Criterio 10 chooses its counter key separately, below.
    const bool perClasse = univoca == 2 || (univoca == 1 && c.Univoca);
    for (const TPezzoMat &p : c.Pezzi) {
        switch (p.Criterio) {
        case 0: codice += p.Valore.trimmed(); break;
        case 1: codice += AnnoCodice(ApplConfig.EsercizioAttuale, p.Lunghezza); break;
        case 2: codice += AnnoCodice(d.Anno, p.Lunghezza); break;
        case 3: codice += QStringLiteral("%1").arg(d.Mese, 2, 10, QLatin1Char('0')); break;
        case 4: codice += QStringLiteral("%1").arg(d.Settimana, 2, 10, QLatin1Char('0')); break;
        case 5: codice += QStringLiteral("%1").arg(d.GiornoAnno, 3, 10, QLatin1Char('0')); break;
        case 6: codice += QStringLiteral("%1").arg(d.Giorno, 2, 10, QLatin1Char('0')); break;
        // Cases 7, 8 and 9 give the half-year, the four-month period and the quarter. For May they
        // are 1, (5 - 1) / 4 + 1 = 2 and (5 - 1) / 3 + 1 = 2.
        case 7: codice += QString::number(d.Mese <= 6 ? 1 : 2); break;
        case 8: codice += QString::number((d.Mese - 1) / 4 + 1); break;
        case 9: codice += QString::number((d.Mese - 1) / 3 + 1); break;
        case 10:
        case 11: {
            // Nine digits is the ceiling because 999999999 still fits the 32-bit integer that
            // GetProgressivo answers, while ten digits might not.
            if (p.Lunghezza <= 0 || p.Lunghezza > 9) {
                ErrMsg = MsgLunghezzaMat;
                codice.clear();
                return false;
            }
            qint64 massimo = 0;
            // Builds the greatest number that fits the segment, for instance 999 for a length of
            // 3.
            for (int i = 0; i < p.Lunghezza; ++i)
                massimo = massimo * 10 + 9;
            const qint64 iniziale = NumeroDaTestoMat(p.Valore);
            qint64 valore = 0;
            if (p.Criterio == 10) {
                QString prodotto, classe;
                bool numero = true;
                // The counter's key follows the scope of uniqueness: product alone, class alone,
                // or both blank for one counter shared by the whole company. An unknown scope
                // draws no number, so valore stays 0 and building stops below without a message.
                switch (univoca) {
                case 0: prodotto = IdProdotto; break;
                case 1:
                    if (c.Univoca)
                        classe = c.Id;
                    else
                        prodotto = IdProdotto;
                    break;
                case 2: break;
                default: numero = false; break;
                }
                // The counter moves at each attempt, so a retry gets a new number by itself and N
                // plays no part in this criterion.
                if (numero)
                    valore = m.GetProgressivo(prodotto, classe, int(iniziale), c.Incremento);
                if (valore > massimo) {
                    // The number drawn is given back with the opposite step; otherwise each
                    // refused request would push the counter further past the limit.
                    m.GetProgressivo(prodotto, classe, int(iniziale), -c.Incremento);
                    ErrMsg = MsgEccedeMat;
                    codice.clear();
                    return false;
                }
            } else {
                // The filter an empty value would switch off is left out of the statement, so that the
                // server seeks the greatest code through the key rather than reading every code.
                const QString prodotto = perClasse ? QString() : IdProdotto;
                const QString classe = perClasse ? c.Id : QString();
                TXSQLDataSet *q = Prepara(m, "XSQLMaxMatricola");
                q->SetCommandText(
                    QStringLiteral("SELECT MAX( IdMatricola ) FROM MATMatricole WHERE ") +
                    (prodotto.isEmpty() ? QString() : QStringLiteral("IdProdotto = :IdProdotto AND ")) +
                    (classe.isEmpty() ? QString() : QStringLiteral("IdClasseMat = :IdClasseMat AND ")) +
                    QStringLiteral("IdMatricola LIKE :TmpMatricola"));
                if (!prodotto.isEmpty())
                    Parametro(q, "IdProdotto", prodotto);
                if (!classe.isEmpty())
                    Parametro(q, "IdClasseMat", classe);
                // The prefix is what the earlier segments have produced so far, so the numbering
                // starts afresh whenever one of them changes, such as a new year or month.
                Parametro(q, "TmpMatricola", QString(codice + QLatin1Char('%')));
                const QVariant v = PrimoValore(q);
                const QString esistente = v.isNull() ? QString() : v.toString();
                // With prefix "24" and greatest code "240017", the remainder "0017" reads as 17;
                // step 1 gives 18 on attempt 0 and 19 on attempt 1. Without an existing code the
                // start is Valore. N is needed because the maximum does not change between
                // attempts.
                if (!esistente.isEmpty())
                    valore = N + NumeroDaTestoMat(esistente.mid(codice.size())) + c.Incremento;
                else
                    valore = N + iniziale + c.Incremento;
                if (valore > massimo) {
                    ErrMsg = MsgEccedeMat;
                    codice.clear();
                    return false;
                }
            }
            // A progressive starts at 1; zero or less ends the building with an empty code and no
            // message, which the caller takes as nothing to generate.
            if (valore < 1) {
                codice.clear();
                return false;
            }
            // Pads with zeros to the full length, so 18 in five places is "00018". The fixed width
            // makes the textual MAX above agree with the numeric order.
            codice += QStringLiteral("%1").arg(valore, p.Lunghezza, 10, QLatin1Char('0'));
            break;
        }
        // An unknown criterion is skipped and the remaining segments are still added.
        default: break;
        }
    }
    return true;
}

} // namespace

QString TDMIBMat::GeneraCodiceMatricola(const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                                        QString &ErrMsg)
{
    int usato = 0;
    return GeneraCodiceDa(0, IdProdotto, IdClasseMat, DataCrea, ErrMsg, usato);
}

QString TDMIBMat::GeneraCodiceDa(int Primo, const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                                 QString &ErrMsg, int &Usato)
{
    ErrMsg.clear();
    // Usato is set before the early exits, so the caller's attempt count is defined even when no
    // code is tried.
    Usato = Primo;
    if (IdProdotto.isEmpty() && IdClasseMat.isEmpty())
        return {};
    // Without a creation date the user's working date is used, both for the date segments and for
    // the activation test.
    const TDateTime rif = DataCrea == 0 ? DataLavoroMat() : DataCrea;
    const QDate giorno = QDateDaData(rif);
    TDataRifMat d;
    d.Anno = giorno.year();
    d.Mese = giorno.month();
    d.Giorno = giorno.day();
    d.GiornoAnno = giorno.dayOfYear();
    d.Settimana = giorno.weekNumber();

    QString classe = IdClasseMat;
    // Only a missing class is looked up on the product. A product that is absent, not managed by
    // serials, without a class or activated after the reference date gives an empty code and
    // leaves ErrMsg empty, so it is not reported as an error.
    if (classe.isEmpty()) {
        TArticoloMat a;
        if (!LeggiArticolo(*this, IdProdotto, a) || a.FlGesMatricole == 0 || a.IdClasseMat.isEmpty() ||
            DopoIl(a.DataAttMatricole, rif))
            return {};
        classe = a.IdClasseMat;
    }
    TClasseMat c;
    if (!LeggiClasseMat(*this, classe, c))
        return {};

    // Runs until a code is free, building stops or the attempts run out. From Primo 0 the last
    // attempt is 51, as the limit is tested after the check: 52 attempts in all. A higher Primo
    // continues the same count instead of starting a new one.
    for (int n = Primo;; ++n) {
        Usato = n;
        QString codice;
        if (!CostruisciCodiceMat(*this, IdProdotto, c, n, d, codice, ErrMsg) || codice.isEmpty())
            return {};
        // This only reads the table and reserves nothing: another client can still register the
        // code before the caller posts it, which GeneraMatricole handles.
        if (CheckUnivoca(codice, IdProdotto, classe))
            return codice;
        if (n > 50) {
            ErrMsg = MsgTentativiMat;
            return {};
        }
    }
}

// True when no serial has this code within the configured scope. Scope 1 is first narrowed by the
// class: if it is missing or not flagged FlUnivoca, the check falls back to the product. Any value
// other than 1 or 2 also means the product.
bool TDMIBMat::CheckUnivoca(const QString &IdMatricola, const QString &IdProdotto, const QString &IdClasseMat)
{
    int ambito = GestioneUnivoca();
    if (ambito == 1) {
        const QVariant v = LeggiTesto(Database(), QStringLiteral("SELECT FlUnivoca FROM MATClassi WHERE IdClasseMat = ") +
                                                      QuotedStrN(IdClasseMat));
        ambito = v.isNull() || v.toInt() != 1 ? 0 : 1;
    } else if (ambito != 2) {
        ambito = 0;
    }
    QString sql;
    if (ambito == 0)
        sql = QStringLiteral("SELECT COUNT( * ) FROM MATMatricole WHERE IdProdotto = ") + QuotedStrN(IdProdotto) +
              QStringLiteral(" AND IdMatricola = ") + QuotedStrN(IdMatricola);
    else if (ambito == 1)
        sql = QStringLiteral("SELECT COUNT( * ) FROM MATMatricole WHERE IdClasseMat = ") + QuotedStrN(IdClasseMat) +
              QStringLiteral(" AND IdMatricola = ") + QuotedStrN(IdMatricola);
    else
        sql = QStringLiteral("SELECT COUNT( * ) FROM MATMatricole WHERE IdMatricola = ") + QuotedStrN(IdMatricola);
    return LeggiTesto(Database(), sql).toInt() == 0;
}

bool TDMIBMat::CheckMovimentata(const QString &IdMatricola, const QString &IdProdotto)
{
    TXSQLDataSet *q = Prepara(*this, "XSQLCheckMov");
    Parametro(q, "IdProdotto", IdProdotto);
    Parametro(q, "IdMatricola", IdMatricola);
    // An empty result reads as 0, so the serial counts as not moved.
    return PrimoValore(q).toInt() > 0;
}

// --------------------------------------------------------------------------- product tests

bool TDMIBMat::CheckProdottoMatricole(const QString &IdProdotto, TDateTime DataDoc)
{
    TArticoloMat a;
    // A document dated on the activation day itself already passes; one dated the day before does
    // not. A product without a class is refused even if serial management is on.
    return LeggiArticolo(*this, IdProdotto, a) && a.FlGesMatricole == 1 && !a.IdClasseMat.isEmpty() &&
           !DopoIl(a.DataAttMatricole, DataDoc);
}

bool TDMIBMat::BloccaCampoRigo(const QString &IdProdotto, TDateTime DataDoc, bool FlVisMsg)
{
    // True means that the row is blocked. Without the module or the company setting nothing is
    // blocked, and the product is not even read.
    if (!ModuloAttivo(QStringLiteral("SMAT")) || !GestioneMatricole())
        return false;
    TArticoloMat a;
    // Blocks only rows dated before the product's activation day, the opposite of the date test in
    // CheckProdottoMatricole; FlVisMsg decides whether the user is told, not the answer.
    if (!LeggiArticolo(*this, IdProdotto, a) || a.FlGesMatricole != 1 || !DopoIl(a.DataAttMatricole, DataDoc))
        return false;
    if (FlVisMsg)
        MostraAvviso(QStringLiteral("Operazione non consentita; il movimento è antecedente alla data di attivazione "
                                    "delle matricole sul prodotto <%1>")
                         .arg(GmaMat(a.DataAttMatricole)));
    return true;
}

// --------------------------------------------------------------------------- creation and deletion

bool TDMIBMat::GeneraMatricole(const QString &IdProdotto, TDateTime DataCrea, double Quantita, int FlOrigine,
                               QStringList &ListaMAT, const QString &IdClasseMat, int GGScadenzaMat)
{
    ListaMAT.clear();
    int validita = GGScadenzaMat;
    const TDateTime creazione = DataCrea == 0 ? DataLavoroMat() : DataCrea;
    QString classe = IdClasseMat;
    // With no class given, a product that does not qualify for serials answers true with an empty
    // list: there was nothing to create, which is not a failure. The product's validity days are
    // taken only here, and only if the caller passed 0.
    if (classe.isEmpty()) {
        TArticoloMat a;
        if (!LeggiArticolo(*this, IdProdotto, a) || a.FlGesMatricole == 0 || a.IdClasseMat.isEmpty() ||
            DopoIl(a.DataAttMatricole, creazione))
            return true;
        classe = a.IdClasseMat;
        if (validita == 0)
            validita = a.GGScadenzaMat;
    }
    TXClientTable *t = TabellaClient(QStringLiteral("TRSMATMatricole"));
    t->Close();
    t->Open();
    TXDatabase *db = Database();
    // A positive validity counts days from the working date, so 30 expires thirty days after it;
    // zero or less stands for no real expiry and writes 31 December 2100.
    const TDateTime scadenza = validita > 0 ? DateOf(DataLavoroMat()) + validita : EncodeDate(2100, 12, 31);
    // Serials are counted whole; a quantity that is not a number or beyond reason creates none.
    const double intera = std::trunc(Quantita);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // together with quantities too large for an int. A quantity of 3.7 has already become 3.
    if (!(intera < 2147483647.0)) {
        MostraAvviso(QStringLiteral("Quantità non valida per la creazione delle matricole: <%1>").arg(Quantita, 0, 'f', 0));
        return false;
    }
    const qint64 quante = intera >= 1 ? qint64(intera) : 0;
    const bool progresso = quante >= 1000;
    if (progresso)
        Ui().ProgressoInizio(QStringLiteral("Creazione matricole"), int(quante));
    try {
        for (qint64 i = 0; i < quante; ++i) {
            // The progress window appears from 1000 serials and is refreshed every 100. When the
            // user stops it, the serials already posted remain and are in the list.
            if (progresso && i % 100 == 0 && !Ui().ProgressoAvanza(int(i)))
                break;
            QString errore;
            int tentativo = 0;
            QString codice = GeneraCodiceMatricola(IdProdotto, classe, DataCrea, errore);
            bool fermo = false;
            // Repeats until the row is posted or no further code can be built; an empty codice is
            // the sign of giving up.
            while (!codice.isEmpty()) {
                t->Append();
                t->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(IdProdotto);
                t->FieldByName(QStringLiteral("IdMatricola"))->SetAsString(codice);
                t->FieldByName(QStringLiteral("IdClasseMat"))->SetAsString(classe);
                t->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(DateOf(creazione));
                t->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
                t->FieldByName(QStringLiteral("DataScadenza"))->SetAsDateTime(scadenza);
                t->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(FlOrigine);
                try {
                    t->Post();
                    break;
                } catch (const std::exception &e) {
                    // The refused row must be cancelled before another Append, or the table would
                    // still hold the pending insert.
                    t->Cancel();
                    // Another client registered the same code first: it counts as a taken code,
                    // and the code is built again within the same attempts.
                    if (!db || !db->IsDuplicateKeyError(e))
                        throw;
                    // The retry starts at the attempt after the last one used and writes the
                    // attempt reached back into tentativo, so repeated collisions share one limit
                    // and the loop must end.
                    if (tentativo >= 51 ||
                        (codice = GeneraCodiceDa(tentativo + 1, IdProdotto, classe, DataCrea, errore, tentativo))
                            .isEmpty()) {
                        if (errore.isEmpty())
                            errore = MsgTentativiMat;
                        codice.clear();
                    }
                }
            }
            // A failure with a message stops the whole run, since the remaining serials would
            // probably meet it too; the codes made before it stay in the list.
            if (codice.isEmpty()) {
                if (!errore.isEmpty()) {
                    MostraAvviso(errore);
                    fermo = true;
                }
            } else {
                ListaMAT << codice;
            }
            if (fermo)
                break;
        }
    } catch (...) {
        // The progress window is closed on failure as well, then the error goes on to the caller,
        // who owns any transaction.
        if (progresso)
            Ui().ProgressoFine();
        throw;
    }
    if (progresso)
        Ui().ProgressoFine();
    // True when at least one serial was created, even if fewer than requested; a caller that needs
    // the exact quantity must compare the length of the list.
    return !ListaMAT.isEmpty();
}

void TDMIBMat::EliminaMatricole(const QString &IdProdotto, const QStringList &ListaMAT)
{
    // An empty list would produce "IN ( )", which is not valid SQL.
    if (ListaMAT.isEmpty())
        return;
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    QStringList codici;
    for (const QString &c : ListaMAT)
        codici << QuotedStrN(c);
    QString sql;
    // Both forms delete only serials without rows in MATDettMatricole; the others are passed over
    // without an error. SQL Server gets a joined DELETE, a syntax SQLite does not accept, hence
    // the NOT EXISTS form for the other databases.
    if (db->TipoDataBase() == tdbSQLServer)
        sql = QStringLiteral("DELETE M FROM MATMatricole M LEFT JOIN MATDettMatricole D ON ( D.IdProdotto = "
                             "M.IdProdotto AND D.IdMatricola = M.IdMatricola ) WHERE D.IdMatricola IS NULL AND "
                             "M.IdProdotto = ") +
              QuotedStrN(IdProdotto) + QStringLiteral(" AND M.IdMatricola IN ( ") + codici.join(QStringLiteral(", ")) +
              QStringLiteral(" ) ");
    else
        sql = QStringLiteral("DELETE FROM MATMatricole WHERE NOT EXISTS ( SELECT 1 FROM MATDettMatricole D WHERE "
                             "D.IdProdotto = MATMatricole.IdProdotto AND D.IdMatricola = MATMatricole.IdMatricola ) "
                             "AND IdProdotto = ") +
              QuotedStrN(IdProdotto) + QStringLiteral(" AND IdMatricola IN ( ") + codici.join(QStringLiteral(", ")) +
              QStringLiteral(" ) ");
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLEliminaMatricole"));
    q->Close();
    // Turned off before the text is set, so that a colon inside a quoted serial code is not taken
    // for a parameter.
    q->ParamCheck = false;
    q->SetCommandText(sql);
    q->ExecSQL();
}
