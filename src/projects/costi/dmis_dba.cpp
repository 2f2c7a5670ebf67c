// The costing module's frame (datasets, connections, the process's instance), the product list
// and the other statements the costing runs depend on, and the write-backs of prices and valuation
// criteria. The costing runs themselves are in valorizza_distinta.cpp.
#include "projects/costi/dmis_dba.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// A QPointer goes null by itself when the object is destroyed, so DMISDba() cannot return a
// dangling pointer even if an owner deletes the module.
QPointer<TDMISDba> FDMISDba;

// Closes the dataset on every path, an exception's included.
struct TChiudiDba {
    // Not owned: the dataset must outlive this guard, which only closes it.
    TDataSet *ds;
    ~TChiudiDba() { ds->Close(); }
};

// Turns a null QString into an empty one, so that a key or parameter passed through here carries
// an empty text and not a null, which in SQL equals nothing. Other texts pass unchanged.
QString VuotoDba(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// The message is read back as UTF-8, so exceptions that reach this point should carry their text
// in that encoding.
QString ErroreDba(const std::exception &e) { return QString::fromUtf8(e.what()); }
} // namespace

// Assigns a freshly built record, so the defaults live in one place, the header. A reused record
// loses everything, tDati included, and the alternative bounds go back to -1, no bound.
void TValorizzaDB_Parametri::Inizializza() { *this = TValorizzaDB_Parametri(); }

TDMISDba *DMISDba() { return FDMISDba; }

// --------------------------------------------------------------------------- the frame

TDMISDba::TDMISDba(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISDba"));
    // The connection is passed as a function and not as a pointer: it is looked up when asked for,
    // so a SetDatabase made after construction still counts.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetDba(), [this] { return Database(); });
    // The latest module made becomes the one DMISDba() returns.
    FDMISDba = this;
}

TDMISDba::~TDMISDba()
{
    // Clears the global only if it still names this object: when a second module has taken its
    // place, destroying the first must leave the second reachable.
    if (FDMISDba == this)
        FDMISDba = nullptr;
    // The tables go while the module is still whole, before the base class destructor runs.
    FTabellaScalare.reset();
    FDataSet.reset();
}

TXDatabase *TDMISDba::Database() const { return DatabaseModulo(FDatabase); }

TXDatabase *TDMISDba::DatabaseLocale() const
{
    // The explicit choice wins, then the connections module's temporary database if both exist,
    // and last the session's database of that name.
    if (FDatabaseLocale)
        return FDatabaseLocale;
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    return ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
}

TXTable *TDMISDba::TabellaScalare()
{
    if (!FTabellaScalare) {
        // Made on first use and kept until the module is destroyed. The index makes the rows read
        // in Contatore order. The table is returned as it stands, without being opened here.
        FTabellaScalare = std::make_unique<TXTable>();
        FTabellaScalare->SetTableName(QStringLiteral("t_AppValDBScalare"));
        FTabellaScalare->SetIndexFieldNames(QStringLiteral("Contatore"));
    }
    TXDatabase *locale = DatabaseLocale();
    // The database is changed only while the table is closed. An open table stays on the one it
    // was opened with, even after SetDatabaseLocale, and with no local database the old binding
    // stays.
    if (!FTabellaScalare->Active() && locale && FTabellaScalare->Database() != locale)
        FTabellaScalare->SetDatabase(locale);
    return FTabellaScalare.get();
}

// --------------------------------------------------------------------------- the statements

QStringList TDMISDba::TestoElencoDistinte(bool Produzione, bool FlScheda, TTipoDataBase Tipo)
{
    // An empty upper bound is no bound: a "z" in its place would leave out "Z100" and "zz1".
    const QStringList intervalli = {
        QStringLiteral("WHERE D.IdProdotto >= :IdProdottoDa"),
        QStringLiteral("  AND ( :IdProdottoA = '' OR D.IdProdotto <= :IdProdottoA )"),
        QStringLiteral("  AND D.IdVariante >= :IdVarianteDa"),
        QStringLiteral("  AND ( :IdVarianteA = '' OR D.IdVariante <= :IdVarianteA )"),
    };
    // The three statements return the same sixteen column names in the same order, so one reader
    // serves them all. Where a form has no such value, a constant cast to the right type fills the
    // column; a column added to one must be added to the others.
    QStringList s;
    // Without production FlScheda is not looked at. A bill has no lot or alternative of its own,
    // so these come out as 1 and 0, and the alternative parameters do not exist in this form.
    if (!Produzione) {
        s << QStringLiteral("SELECT D.IdProdotto, D.IdVariante, D.KDistintaB, D.FlDistintaVar, D.IdScheda, D.IdCostoProd,")
          << QStringLiteral(" A.DsProdotto, A.IdUM1, A.FlDistintaBase, A.Prezzo, A.CostoStandard, A.RicaricoMin, A.RicaricoMax,")
          << QStringLiteral(" V.DsVariante, CAST( 1 AS FLOAT ) AS LottoProduzione, CAST( 0 AS INTEGER ) AS IdAlternativa")
          << QStringLiteral("FROM DistintaBase D") << QStringLiteral("INNER JOIN Articoli A ON A.IdProdotto = D.IdProdotto")
          << QStringLiteral("LEFT JOIN Varianti V ON V.IdVariante = D.IdVariante") << intervalli
          << QStringLiteral("  AND DataInizio <= :Data AND DataFine >= :Data");
        return s;
    }
    // Here KDistintaB carries the key of the technical sheet, not of a bill, and IdScheda carries
    // its cycle. A negative alternative bound switches its condition off: -1 and -1 take every
    // alternative.
    if (!FlScheda) {
        s << QStringLiteral("SELECT D.IdProdotto, D.IdVariante,") << QStringLiteral(" D.KSchedaTecT AS KDistintaB,")
          << QStringLiteral(" CAST( 0 AS integer ) AS FlDistintaVar,") << QStringLiteral(" T.IdCiclo AS IdScheda,  D.IdCostoProd,")
          << QStringLiteral(" A.DsProdotto, A.IdUM1, A.FlDistintaBase, A.Prezzo, A.CostoStandard, A.RicaricoMin, A.RicaricoMax,")
          << QStringLiteral(" V.DsVariante, A.LottoProduzione, D.IdAlternativa") << QStringLiteral("FROM PRDArticoliSchedeT D")
          << QStringLiteral("INNER JOIN PRDSchedaTecnicaT T ON T.KSchedaTecT = D.KSchedaTecT")
          << QStringLiteral("INNER JOIN Articoli A ON A.IdProdotto = D.IdProdotto")
          << QStringLiteral("LEFT JOIN Varianti V ON V.IdVariante = D.IdVariante") << intervalli
          << QStringLiteral("  AND D.DataInizio <= :Data AND D.DataFine >= :Data")
          << QStringLiteral("  AND ( :IdAlternativaDa < 0 OR D.IdAlternativa >= :IdAlternativaDa )")
          << QStringLiteral("  AND ( :IdAlternativaA < 0 OR D.IdAlternativa <= :IdAlternativaA )");
        return s;
    }
    // SQLite joins texts with "||" and needs no conversion of the revision.
    s << (IsSQLite(Tipo)
              ? QStringLiteral("SELECT SUBSTR( IdScheda || '/' || IndiceRevisione, 1, 22 ) AS IdProdotto, CAST( N'' AS "
                               "NVarchar( 22 ) ) AS IdVariante,")
              : QStringLiteral("SELECT CONVERT( NVarChar( 22 ),  IdScheda + '/' + CONVERT( NVarchar( 9 ), IndiceRevisione ) ) "
                               "AS IdProdotto, CAST( N'' AS NVarchar( 22 ) ) AS IdVariante,"))
      << QStringLiteral(" KSchedaTecT AS KDistintaB, CAST( 0 AS integer ) AS FlDistintaVar,")
      << QStringLiteral(" IdCiclo AS IdScheda, CAST( N'' AS NVarchar( 3 ) ) AS IdCostoProd,")
      << QStringLiteral(" Descrizione AS DsProdotto, CAST( N'' AS NVarchar( 3 ) ) AS IdUM1, CAST( 0 AS Integer ) AS FlDistintaBase,")
      << QStringLiteral(" CAST( 0 AS float ) AS Prezzo, CAST( 0 AS float ) AS CostoStandard, CAST( 0 AS float ) AS RicaricoMin, "
                        "CAST( 0 AS float ) AS RicaricoMax,")
      << QStringLiteral(" CAST( N'' AS NVarchar( 50 ) ) AS DsVariante, CAST( 0 AS float ) AS LottoProduzione, CAST( 0 AS "
                        "Integer ) AS IdAlternativa")
      << QStringLiteral("FROM PRDSchedaTecnicaT") << QStringLiteral("WHERE ( :IdSchedaDa = '' OR IdScheda >= :IdSchedaDa )")
      << QStringLiteral("  AND ( :IdSchedaA = '' OR IdScheda <= :IdSchedaA )")
      << QStringLiteral("  AND ( :IndiceRevisioneDa < 0 OR IndiceRevisione >= :IndiceRevisioneDa )")
      << QStringLiteral("  AND ( :IndiceRevisioneA < 0 OR IndiceRevisione <= :IndiceRevisioneA )");
    // The sheet stands in for the product: code AB1 at revision 2 is listed as IdProdotto "AB1/2",
    // cut to 22 characters, so KDistintaB is the key to rely on. This form has neither :Data nor
    // product bounds; its parameters are the sheet and revision bounds.
    return s;
}

void TDMISDba::ImpostaSQLElencoDistinte(bool FlScheda, TXQuery *query)
{
    if (query->Active())
        query->Close();
    TXDatabase *db = Database();
    // With no connection the SQLite text is loaded. The query stays closed: the caller has to set
    // the parameters, which differ between the three forms, and then open it.
    query->SetSQL(TestoElencoDistinte(ModuloProduzioneAttivo(), FlScheda, db ? db->TipoDataBase() : tdbSQLite));
}

bool TDMISDba::CheckMaterialeTerzistaFase(const QString &IdCiclo, const QString &IdFase, const QString &IdProdotto,
                                          const QString &IdVariante)
{
    if (!ModuloProduzioneAttivo())
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCheckMaterialiTerzista"));
    // The dataset is shared by all calls, so it is closed on return and on an exception alike. The
    // returned value is worked out before the guard runs, while the row can still be read.
    TChiudiDba chiudi{q};
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdCiclo")).SetAsString(VuotoDba(IdCiclo));
    q->Params.ParamByName(QStringLiteral("IdFase")).SetAsString(VuotoDba(IdFase));
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(VuotoDba(IdProdotto));
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(VuotoDba(IdVariante));
    q->Open();
    // The first column is read as a number: no row, or a value of 0, means no.
    return !q->Eof() && q->Fields().first()->AsInteger() > 0;
}

int TDMISDba::LeggiCicloSchedaTecnica(TXQuery *query, TXTipoLetturaCiclo Tipo, int KScheda, TDateTime /*Data*/,
                                      const QString &Ordine)
{
    if (query->Active())
        query->Close();
    // Emptied before the production check, so that a query given back with 0 does not still hold
    // an earlier statement.
    query->SetSQL(QStringList());
    if (!ModuloProduzioneAttivo())
        return 0;
    // The left join keeps phases absent from CLVFasi, but their FlUtilizzo then reads as -1 and
    // the last condition, which wants 0, drops them. A null FlUtilizzo is dropped in the same way.
    QStringList s = {
        QStringLiteral("SELECT CAST( N'' AS NVarchar( 22 ) ) AS IdProdotto, CAST( N'' AS NVarchar( 22 ) ) AS IdVariante, "
                       "C.NumSequenza, C.IdFase,"),
        QStringLiteral(" C.IdUm, C.Quantita, C.Costo, C.CostoForfait,"),
        QStringLiteral(" C.IdFornitorePref, C.IdFasePrec, C.IdFaseSucc,"),
        QStringLiteral(" CASE WHEN C.IdFasePrec <> '' THEN 1 ELSE 0 END AS FlControllaFase,"),
        QStringLiteral(" CAST( 0 AS integer ) AS FlTipoValFP, ISNULL( F.FlUtilizzo, -1 ) AS FlUtilizzo,"),
        QStringLiteral(" ISNULL( F.DsFase, '' ) AS DsFase, C.FlFaseEsterna,"),
        QStringLiteral(" CAST( NULL AS Datetime ) AS DataInizio, CAST( NULL AS Datetime ) AS DataFine,"),
        QStringLiteral(" C.LavorazioneHH, C.LavorazioneMM, C.LavorazioneSS, C.LavorazioneMS,"),
        QStringLiteral(" C.SetupHH, C.SetupMM, C.SetupSS,"),
        QStringLiteral(" C.CostoAggiuntivo, CAST( 0 AS integer ) AS IdAlternativa,"),
        QStringLiteral(" C.IdRisorsaPref, C.IdCiclo,"),
        QStringLiteral(" ISNULL( F.FlFaseCapacita, 0 ) AS FlFaseCapacita, C.CapacitaQta"),
        QStringLiteral("FROM PRDSchedaTecnicaT T"),
        QStringLiteral("INNER JOIN PRDCicliFasi C ON C.IdCiclo = T.IdCiclo"),
        QStringLiteral("LEFT JOIN CLVFasi F ON F.IdFase = C.IdFase"),
        QStringLiteral("WHERE T.KSchedaTecT = ") + QString::number(KScheda),
        QStringLiteral("AND ISNULL( F.FlUtilizzo, -1 ) = 0"),
    };
    // The enum's number less one is the flag sought: value 1 asks for FlFaseEsterna 0, value 2 for
    // 1. The enum's order must therefore not change. A null flag counts as -1 and matches neither.
    if (Tipo != tlcfTutte)
        s << QStringLiteral("AND ISNULL( C.FlFaseEsterna, -1 ) = ") + QString::number(static_cast<int>(Tipo) - 1);
    // Goes into the statement exactly as given, so it must be a valid list of the columns selected
    // above.
    if (!Ordine.isEmpty())
        s << QStringLiteral("ORDER BY ") + Ordine;
    query->SetSQL(s);
    query->Open();
    // The rows are counted by walking to the end, then the query is put back on the first one. It
    // is left open for the caller to read and close.
    int n = 0;
    for (query->First(); !query->Eof(); query->Next())
        ++n;
    query->First();
    return n;
}

// --------------------------------------------------------------------------- the write-backs

void TDMISDba::AggiornaPrezzoArticolo(const QString &IdProdotto, int TipoPrezzo, double Prezzo)
{
    TXClientTable *t = TabellaClient(QStringLiteral("TRSArticoli"));
    // The check comes before Edit, so a missing article raises with no row left in editing.
    if (!t->Locate(QStringLiteral("IdProdotto"), VuotoDba(IdProdotto), {}))
        throw EXError(QStringLiteral("Prodotto <%1> non esistente").arg(IdProdotto));
    t->Edit();
    t->FieldByName(TipoPrezzo == 4 ? QStringLiteral("CostoStandard") : QStringLiteral("Prezzo"))->SetAsFloat(Prezzo);
    t->Post();
}

void TDMISDba::AggiornaPrezzoListino(const QString &IdProdotto, int KListino, TDateTime DataInizioListino,
                                     TDateTime DataFineListino, double Prezzo)
{
    // Price-list rows are told apart by unit too, so the article's first unit is read beforehand.
    // If the article is not found, um stays null and is used as an empty text.
    QString um;
    {
        TXSQLDataSet q;
        q.SetSQLConnection(Database());
        q.SetCommandText(QStringLiteral("SELECT IdUm1 FROM Articoli WHERE IdProdotto = ") + QuotedStrN(IdProdotto));
        q.Open();
        if (!q.Eof())
            um = q.Fields().first()->AsString();
        q.Close();
    }
    TXClientTable *t = TabellaClient(QStringLiteral("TRSListiniD"));
    // The end date is part of the key: rows of the same list, product and unit that end on another
    // date are not found here and stay as they are.
    const QVariantList chiave = {KListino, VuotoDba(IdProdotto), VuotoDba(um), QVariant(DataFineListino)};
    // Leaves the new row unposted, because the price is still missing; the common end of the
    // method sets it and posts.
    const auto nuovaRiga = [&] {
        t->Append();
        t->FieldByName(QStringLiteral("KListino"))->SetAsInteger(KListino);
        t->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(VuotoDba(IdProdotto));
        t->FieldByName(QStringLiteral("IdUm"))->SetAsString(VuotoDba(um));
        t->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(DataInizioListino);
        t->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(DataFineListino);
    };
    if (t->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"), chiave, {})) {
        const TDateTime inizio = t->FieldByName(QStringLiteral("DataInizio"))->AsDateTime();
        // A TDateTime counts days, with the time as the fraction, so the casts compare days only:
        // 45000.25 and 45000.75 are the same start. In that case the row keeps its dates and only
        // its price changes.
        if (static_cast<int>(inizio) == static_cast<int>(DataInizioListino)) {
            t->Edit();
        } else {
            t->Edit();
            // With a row from 1 January to 31 December and a new price from 1 June, the old row
            // now ends on 31 May at its old price, and the new one runs from 1 June to 31
            // December. The old row has to be posted before the new one is appended.
            t->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(DataInizioListino - 1);
            t->Post();
            nuovaRiga();
        }
    } else {
        nuovaRiga();
    }
    // Every path gets here with the right row current and in edit or append state, so the price
    // and the Post are written once.
    t->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(Prezzo);
    t->Post();
}

// Builds the whole statement with its values as quoted literals, so there are no parameters to set
// afterwards. Both server forms must pick the same rows: those of the product with FlStato 0, and
// with a variant only those whose DettQtaDoc detail names it.
QStringList TDMISDba::TestoAggValDisp(int TipoVal, const QString &IdProdotto, const QString &IdVariante,
                                      const QString &IdListino, TTipoDataBase Tipo)
{
    // Used by the joined form only, as the column carries the alias D; the SQLite form names its
    // columns without an alias.
    const QString set = QStringLiteral("SET D.FlTipoVal = ") + QString::number(TipoVal) + QLatin1Char(',');
    if (IsSQLite(Tipo)) {
        // SQLite has no UPDATE ... FROM with a join: the forecast rows are chosen in a sub-select.
        QStringList s = {QStringLiteral("UPDATE PrevProduzDett"),
                         QStringLiteral("SET FlTipoVal = ") + QString::number(TipoVal) + QLatin1Char(','),
                         QStringLiteral("    IdListino = ") + QuotedStrN(IdListino) + QLatin1Char(','),
                         QStringLiteral("    PercRicarico = 0"),
                         QStringLiteral("WHERE KPrevR IN ( SELECT R.KPrevR FROM PrevProduzRighe R")};
        // Each branch also closes the parenthesis opened by IN, so a condition added here must go
        // before it. An empty IdVariante takes the product's rows whatever their variant.
        if (!IdVariante.isEmpty())
            s << QStringLiteral("INNER JOIN DettQtaDoc DQ ON ( DQ.FlTipoDocumento = 5 AND DQ.KTestaDoc = R.KPrevT AND "
                                "DQ.KRigoDoc = R.KPrevR )")
              << QStringLiteral("WHERE R.IdProdotto = ") + QuotedStrN(IdProdotto) +
                     QStringLiteral(" AND R.FlStato = 0 AND DQ.IdVariante = ") + QuotedStrN(IdVariante) + QStringLiteral(" )");
        else
            s << QStringLiteral("WHERE R.IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" AND R.FlStato = 0 )");
        return s;
    }
    QStringList s = {QStringLiteral("UPDATE D"), set,
                     QStringLiteral("    D.IdListino = ") + QuotedStrN(IdListino) + QLatin1Char(','),
                     QStringLiteral("    D.PercRicarico = 0"), QStringLiteral("FROM PrevProduzDett D"),
                     QStringLiteral("INNER JOIN PrevProduzRighe R ON ( R.KPrevR = D.KPrevR )")};
    // Although this is a left join, the condition on DQ.IdVariante drops rows with no matching
    // detail, so the result is that of the inner join in the SQLite form.
    if (!IdVariante.isEmpty())
        s << QStringLiteral("LEFT JOIN DettQtaDoc DQ ON ( DQ.FlTipoDocumento = 5 AND DQ.KTestaDoc = R.KPrevT AND DQ.KRigoDoc "
                            "= R.KPrevR )")
          << QStringLiteral("WHERE R.IdProdotto = ") + QuotedStrN(IdProdotto) +
                 QStringLiteral(" AND R.FlStato = 0 AND DQ.IdVariante = ") + QuotedStrN(IdVariante);
    else
        s << QStringLiteral("WHERE R.IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" AND R.FlStato = 0");
    return s;
}

bool TDMISDba::AggiornaCriteriValutazione(int TipoAgg, int TipoVal, const QString &IdProdotto,
                                          const QString &IdVariante, const QString &IdListino, TDateTime DataAgg)
{
    // Both updates share one try. With TipoAgg 3 the first may already have been executed when the
    // second fails, which is why false obliges the caller to roll back.
    try {
        // 3 passes this test and the next one. A value outside 1 to 3 passes neither, changes
        // nothing and still returns true.
        if (TipoAgg == 1 || TipoAgg == 3) {
            TXQuery *q = Query(QStringLiteral("qAggValComp"));
            q->ParamByName(QStringLiteral("TipoVal"))->SetAsInteger(TipoVal);
            q->ParamByName(QStringLiteral("IdListino"))->SetAsString(VuotoDba(IdListino));
            q->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(VuotoDba(IdProdotto));
            q->ParamByName(QStringLiteral("IdVariante"))->SetAsString(VuotoDba(IdVariante));
            // The date matters to this update only; the forecast rows are chosen without it.
            q->ParamByName(QStringLiteral("Data"))->SetAsDateTime(DataAgg);
            q->ExecSQL();
        }
        if (TipoAgg == 2 || TipoAgg == 3) {
            TXQuery *q = Query(QStringLiteral("qAggValDisp"));
            q->Close();
            // The text is rebuilt at each call because its values and its joins depend on the
            // arguments and the server kind. The query is closed first, since it may still hold
            // the previous statement.
            q->SetSQL(TestoAggValDisp(TipoVal, IdProdotto, IdVariante, IdListino, Database()->TipoDataBase()));
            q->ExecSQL();
        }
        return true;
    } catch (const std::exception &e) {
        // The error stops here: the user sees the message and the caller gets only false, with no
        // exception to handle.
        MostraAvviso(ErroreDba(e));
    }
    return false;
}
