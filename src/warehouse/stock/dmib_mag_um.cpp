// Units of measure of products: validation, the search's filter, where a unit is in use, the
// preferred unit of a document kind and its factor, the secondary quantity's caption, products
// listing a unit twice, the lot-data record, and the quantity details of a row whose product
// changes. Codes reach the statements only as quoted literals or bound values.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/forms/segnalazioni.h"

#include <QLabel>
#include <QSet>
#include <cmath>

using namespace MagComune;

namespace
{
TXlkTable &LookupDitta(const QString &nome)
{
    // A missing company and a missing table end in the same exception, so callers get a reference
    // they can use without testing it.
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(nome) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca ") + nome + QStringLiteral(" non disponibile: nessuna ditta aperta."));
    return *lk;
}

int Conta(TXSQLDataSet *q, const QString &prodotto, const QString &um)
{
    // The statement passed in must have the parameters IdProdotto and IdUm and return its count in
    // the first field. It is closed before binding, as an earlier call may have used it, and again
    // after reading.
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto.isNull() ? QStringLiteral("") : prodotto);
    q->Params.ParamByName(QStringLiteral("IdUm")).SetAsString(um.isNull() ? QStringLiteral("") : um);
    q->Open();
    const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
    q->Close();
    return n;
}

// The tables a product and unit may be used in, in the order they are asked; the first four only
// for the primary unit or the product alone.
struct TTabellaUm {
    const char *Tabella;
    // The column given to Count, which skips rows where it is NULL.
    const char *Chiave;
    bool Componente; // rows name the product as IdComponente
    // Such a table is asked by product alone: IstruzioniUm leaves the unit out of its condition,
    // so a row in any unit counts as use.
    bool SoloPrimaria;
};
// The order affects only the time taken, since the test stops at the first table with a row. A
// table that names the product as IdComponente must have Componente true, or its statement would
// ask for the wrong column.
constexpr TTabellaUm TabelleUm[] = {
    {"MovMagazzino", "Esercizio", false, true},
    {"ContrattiD", "KContrattoD", false, true},
    {"ListiniCF", "IdConto", false, true},
    {"ListiniD", "KListino", false, true},
    {"OrdiniCliRighe", "KOrdiniCliR", false, false},
    {"OrdiniForRighe", "KOrdiniForR", false, false},
    {"OfferteCliRighe", "KOfferteCliR", false, false},
    {"OfferteForRighe", "KOfferteForR", false, false},
    {"FattureCliRighe", "KFattCliR", false, false},
    {"BolleCliRighe", "KBolleCliR", false, false},
    {"FattureForRighe", "KFattForR", false, false},
    {"BolleForRighe", "KBolleForR", false, false},
    {"PackingRighe", "KPackingR", false, false},
    {"FattureAutRighe", "KFattAutR", false, false},
    {"VenditeDettR", "KVenditaDettR", false, false},
    {"RDARighe", "KRDAR", false, false},
    {"CLVOrdiniRighe", "KOrdTR", false, false},
    {"CLVOrdiniDet", "KOrdTD", true, false},
    {"CLVBolleRighe", "KBolleTR", false, false},
    {"CLVFattureRighe", "KFattureTR", false, false},
    {"CLVMovRientro", "KMovRie", false, false},
    {"CLVMovRientroD", "KMovRieD", false, false},
    {"CLVMovRientroDC", "KMovRieDC", true, false},
    {"PrevProduzRighe", "KPrevR", false, false},
    {"PrevProduzDett", "KPrevD", true, false},
    {"PRDRichieste", "KPRDRichiesta", false, false},
    {"PRDODP", "KODP", false, false},
    {"PRDODLFasi", "KODL", false, false},
    {"PRDODLComponenti", "KODLC", true, false},
};

// The document area of a document type, for the preferred units.
int AreaDocumento(int TipoDoc)
{
    // For example type 12 gives 1 and type 99 gives 2. A type outside the ranges, such as 23,
    // gives -1, the same value that stands for "no particular area" in the preferred units.
    if ((TipoDoc >= 0 && TipoDoc <= 4) || TipoDoc == 6)
        return 0;
    if (TipoDoc >= 10 && TipoDoc <= 15)
        return 1;
    if (TipoDoc == 16 || TipoDoc == 99)
        return 2;
    if (TipoDoc == 5 || TipoDoc == 30)
        return 3;
    if ((TipoDoc >= 20 && TipoDoc <= 22) || TipoDoc == 199)
        return 4;
    return -1;
}

// The work table of a document kind's quantity details, the row's key field and the word the
// message uses.
struct TTabellaDettagli {
    int TipoDoc;
    const char *Tabella;
    // This must be the name of a field in the row's dataset: its value there is what the details
    // carry in KRigoDoc.
    const char *Chiave;
    const char *Parola;
};
// Each TipoDoc appears once, and ControllaCambioProdotto throws for one that is not listed, so a
// new document kind needs its line here before its rows can change product.
constexpr TTabellaDettagli TabelleDettagli[] = {
    {0, "t_BolleCliDet", "KBolleCliR", "rigo"},
    {1, "t_FattCliDet", "KFattCliR", "rigo"},
    {2, "t_OrdCliDet", "KOrdiniCliR", "rigo"},
    {3, "t_PackingDetLot", "KPackingR", "rigo"},
    {4, "t_OffCliDet", "KOfferteCliR", "rigo"},
    {5, "t_ProduzRighe_Dett", "KPrevR", "rigo"},
    {6, "t_VenditeDDet", "KVenditaDettR", "rigo"},
    {10, "t_BolleForDet", "KBolleForR", "rigo"},
    {11, "t_FattForDet", "KFattForR", "rigo"},
    {12, "t_OrdForDet", "KOrdiniForR", "rigo"},
    {13, "t_FattAutDet", "KFattAutR", "rigo"},
    {14, "t_OffForDet", "KOfferteForR", "rigo"},
    {15, "t_RDADet", "KRDAR", "rigo"},
    {16, "t_LPRPrelieviRDett", "KPrelieviR", "rigo"},
    {20, "t_CLVBolleDet", "KBolleTR", "rigo"},
    {21, "t_CLVFattDet", "KFattureTR", "rigo"},
    {22, "t_CLVOrdDet", "KOrdTR", "rigo"},
    {23, "t_CLVMovRieDet", "KMovRieD", "rigo"},
    {97, "t_CLVOrdiniDDet", "KOrdTD", "componente"},
    {98, "t_ProduzRigheDett_Dett", "KPrevD", "componente"},
    {99, "t_MovMagDet", "KMovmag", "rigo"},
    {112, "t_OrdForDaCliDet", "Contatore", "rigo"},
    {199, "t_CLVMovMagDet", "KMagTR", "rigo"},
};
} // namespace

bool TDMIBMag::ValidaIdUmProdotto(const QString &IdProdotto, const QString &IdUm, QString &ErrMsg, int Verifica,
                                  bool AccettaVuoto, bool IsIdUmQta2)
{
    // The message is emptied first, so after a true result the caller finds no text from an
    // earlier check. Verifica then sets the depth: 0 or less asks only that the unit exists, 1
    // that the product does not have it yet, 2 that it does.
    ErrMsg.clear();
    if (AccettaVuoto && IdUm.trimmed().isEmpty())
        return true;
    if (!LookupDitta(QStringLiteral("lkUm")).Locate(QStringLiteral("IdUm"), IdUm, {})) {
        ErrMsg = QStringLiteral("Codice unità di misura <%1> non esistente").arg(IdUm);
        return false;
    }
    if (Verifica <= 0)
        return true;
    // One count serves two opposite tests: with Verifica 1 a use is the error, with Verifica 2 the
    // lack of one is.
    const int usi = Conta(SQL(QStringLiteral("XSQLCtrlUm")), IdProdotto, IdUm);
    if (Verifica == 1) {
        if (usi != 0) {
            ErrMsg = QStringLiteral("Unità di misura <%1> già in uso per il prodotto <%2>").arg(IdUm, IdProdotto);
            return false;
        }
        // IsIdUmQta2 switches off only this second count, the one on the product's secondary
        // quantity. The count above applies in either case.
        if (!IsIdUmQta2 && Conta(SQL(QStringLiteral("XSQLCtrlUmQta2")), IdProdotto, IdUm) != 0) {
            ErrMsg = QStringLiteral("Unità di misura <%1> già in uso, sulla quantita secondaria del prodotto <%2>")
                         .arg(IdUm, IdProdotto);
            return false;
        }
        return true;
    }
    // Values above 2 still run the count but have no condition to fail, so they end as valid.
    if (Verifica == 2 && usi == 0) {
        ErrMsg = QStringLiteral("Unità di misura <%1> non valida per il prodotto <%2>").arg(IdUm, IdProdotto);
        return false;
    }
    return true;
}

QString TDMIBMag::CreaFiltroRicercaUmProdotto(const QString &IdProdotto, bool Escluse)
{
    // An empty filter means no restriction: without a product the search shows every unit.
    if (IdProdotto.isEmpty())
        return QString();
    const QString p = QuotedStrN(IdProdotto);
    // Units to add must be missing from the product's list and also differ from its secondary
    // unit. The opposite filter below looks at the list alone.
    if (Escluse)
        return QStringLiteral("( ( UnitaMisura.IdUm NOT IN ( SELECT IdUm FROM vArticoliUM WHERE IdProdotto = ") + p +
               QStringLiteral(" ) )") +
               QStringLiteral(" AND ( UnitaMisura.IdUm NOT IN ( SELECT IdUmSec FROM Articoli WHERE IdProdotto = ") + p +
               QStringLiteral(" ) ) )");
    return QStringLiteral("( UnitaMisura.IdUm IN ( SELECT IdUm FROM vArticoliUM WHERE IdProdotto = ") + p +
           QStringLiteral(" ) )");
}

namespace
{
// One count of TestProdottoUMMovimentato. `colonne`, when given, holds the table's columns (lower
// case) on an embedded company: a table it lacks, or one without the product or unit column, can
// hold no such row and gives no statement; one without its key column counts its rows.
QString IstruzioneUm(const TTabellaUm &t, const QString &p, const QString &u, bool conUm,
                     const QSet<QString> *colonne)
{
    // The keys in colonne are lower-case "table.column" pairs, so the names are lowered for the
    // lookup only; the statement keeps them as written in TabelleUm.
    const QString tabella = QString::fromLatin1(t.Tabella).toLower();
    const QString prodotto = t.Componente ? QStringLiteral("IdComponente") : QStringLiteral("IdProdotto");
    QString chiave = QLatin1String(t.Chiave);
    if (colonne) {
        // An empty string tells IstruzioniUm to leave the table out. The unit column is required
        // only when the condition uses it, so a table without IdUm can still be counted by
        // product.
        if (!colonne->contains(tabella + QLatin1Char('.') + prodotto.toLower()) ||
            (conUm && !colonne->contains(tabella + QStringLiteral(".idum"))))
            return QString();
        if (!colonne->contains(tabella + QLatin1Char('.') + chiave.toLower()))
            chiave = QStringLiteral("*");
    }
    // For PRDODLComponenti with a unit this gives SELECT Count( KODLC ) FROM PRDODLComponenti,
    // with conditions on IdComponente and IdUm. Both values arrive already quoted.
    QString sql = QStringLiteral("SELECT Count( %1 ) FROM %2\n").arg(chiave, QLatin1String(t.Tabella)) +
                  QStringLiteral("WHERE ") + prodotto + QStringLiteral(" = ") + p;
    if (conUm)
        sql += QStringLiteral(" AND IdUm = ") + u;
    return sql;
}

QStringList IstruzioniUm(const QString &IdProdotto, const QString &IdUm, bool Primaria, bool SoloProdotto,
                         const QSet<QString> *colonne)
{
    const QString p = QuotedStrN(IdProdotto);
    const QString u = QuotedStrN(IdUm);
    QStringList istruzioni;
    for (const TTabellaUm &t : TabelleUm) {
        // For a secondary unit the first four tables are skipped. They do not filter by unit, so
        // their rows would make the unit look used when only the product is.
        if (t.SoloPrimaria && !Primaria && !SoloProdotto)
            continue;
        // The unit enters the condition only when the question is about a unit and the table is
        // not one of those asked by product alone.
        const QString sql = IstruzioneUm(t, p, u, !SoloProdotto && !t.SoloPrimaria, colonne);
        if (!sql.isEmpty())
            istruzioni << sql;
    }
    return istruzioni;
}
} // namespace

QStringList TDMIBMag::IstruzioniProdottoUMMovimentato(const QString &IdProdotto, const QString &IdUm, bool Primaria,
                                                      bool SoloProdotto)
{
    // A null column set gives the full list, with no table left out and each key column as listed.
    // The test below does the same on a server company.
    return IstruzioniUm(IdProdotto, IdUm, Primaria, SoloProdotto, nullptr);
}

bool TDMIBMag::TestProdottoUMMovimentato(const QString &IdProdotto, const QString &IdUm, bool Primaria,
                                         bool SoloProdotto)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // An embedded company holds only the tables (and columns) of the modules it has.
    QSet<QString> colonne;
    // The columns are read once into a set, joining each table or view to its column list, so the
    // loop below needs no further query to know what exists. A statement on an absent table would
    // fail and not count zero.
    const bool embedded = IsSQLite(db->TipoDataBase());
    if (embedded) {
        TXSQLDataSet q;
        q.ParamCheck = false;
        q.SetSQLConnection(db);
        q.SetCommandText(QStringLiteral("SELECT m.name || '.' || c.name FROM sqlite_master m, pragma_table_info( m.name ) c "
                                        "WHERE m.type IN ( 'table', 'view' )"));
        q.Open();
        for (; !q.Eof(); q.Next())
            colonne.insert(q.Fields().at(0)->AsString().toLower());
        q.Close();
    }
    // Each statement runs on its own and the first count above zero ends the test, so a product in
    // use often needs few of them. False is returned only after all the counts came back zero.
    for (const QString &sql : IstruzioniUm(IdProdotto, IdUm, Primaria, SoloProdotto, embedded ? &colonne : nullptr))
        if (Leggi(sql).toInt() > 0)
            return true;
    return false;
}

bool TDMIBMag::AbilitaCampoIdUm(const QString &IdProdotto)
{
    // Order 1 is the primary unit, as IsIdUmPrimaria reads it, so the field is enabled only when
    // the product has a further unit to choose from.
    return Leggi(QStringLiteral("SELECT COUNT( * ) FROM vArticoliUm WHERE IdProdotto = ") + QuotedStrN(IdProdotto) +
                 QStringLiteral(" AND NumOrdine > 1"))
               .toInt() > 0;
}

QString TDMIBMag::ProponiIdUmPref(int TipoDoc, const QString &IdProdotto, TDataSet *dsArticoli)
{
    if (ApplConfig.FlGesUmPref) {
        TXQuery *q = Query(QStringLiteral("qArticoliUMDoc"));
        q->Close();
        q->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(IdProdotto.isNull() ? QStringLiteral("") : IdProdotto);
        q->Open();
        const int area = AreaDocumento(TipoDoc);
        // From the most specific preference to the most general, with -1 as "any". For type 12 the
        // pairs are (1, 12), (1, -1) and (-1, -1).
        const std::pair<int, int> prove[] = {{area, TipoDoc}, {area, -1}, {-1, -1}};
        QString um;
        for (const auto &[a, t] : prove) {
            // The rows are the product's already (found as the server finds codes).
            for (q->First(); !q->Eof(); q->Next())
                if (Intero(q, QStringLiteral("FlAreaDocumento")) == a && Intero(q, QStringLiteral("FlTipoDocumento")) == t)
                    break;
            // The inner loop leaves the dataset on the matching row or at its end, so Eof tells
            // whether this pair was found.
            if (!q->Eof()) {
                um = Testo(q, QStringLiteral("IdUm"));
                // A matching row with a blank unit does not settle the choice: the next, more
                // general pair is tried.
                if (!um.trimmed().isEmpty())
                    break;
            }
        }
        q->Close();
        if (!um.trimmed().isEmpty())
            return um;
    }
    // Without a preference the product's first unit is proposed. dsArticoli is read at its current
    // row and not compared with IdProdotto, so the caller must have it on the right product.
    if (dsArticoli)
        return Testo(dsArticoli, QStringLiteral("IdUm1"));
    return Leggi(QStringLiteral("SELECT IdUm1 FROM Articoli WHERE IdProdotto = ") + QuotedStrN(IdProdotto)).toString();
}

double TDMIBMag::ProponiFattConvProd(const QString &IdProdotto, const QString &IdUm)
{
    const QVariant f =
        Leggi(QStringLiteral("SELECT FattConv FROM vArticoliUm WHERE IdProdotto = :P0 AND IdUm = :P1"), {IdProdotto, IdUm});
    const double v = f.isValid() && !f.isNull() ? f.toDouble() : 0.0;
    // A missing, NULL or practically zero factor becomes 1, so that a conversion leaves the
    // quantity unchanged. The limit is six decimals: 0.0000004 rounds to 0 and gives 1, while
    // 0.000001 is kept.
    return std::round(v * 1e6) == 0 ? 1.0 : v;
}

bool TDMIBMag::IsIdUmPrimaria(bool Leggi_, const QString &IdProdotto, const QString &IdUm)
{
    // With the product or the unit missing there is nothing to convert, and the answer is yes.
    if (IdProdotto.isEmpty() || IdUm.isEmpty())
        return true;
    // Leggi_ chooses the source: the product lookup, compared without case or outer spaces, or a
    // query on the unit's order. In both an unknown product gives false; in the query that is
    // because a missing value converts to 0.
    if (Leggi_) {
        TXlkTable &a = LookupDitta(QStringLiteral("lkArticoli"));
        if (!a.Locate(QStringLiteral("IdProdotto"), IdProdotto, {}))
            return false;
        return Testo(&a, QStringLiteral("IdUM1")).trimmed().compare(IdUm.trimmed(), Qt::CaseInsensitive) == 0;
    }
    return Leggi(QStringLiteral("SELECT NumOrdine FROM vArticoliUm WHERE IdProdotto = ") + QuotedStrN(IdProdotto) +
                 QStringLiteral(" AND IdUm = ") + QuotedStrN(IdUm))
               .toInt() == 1;
}

QString TDMIBMag::TestoLabelQtaSec(const QString &IdUMSec, const QString &IdProdotto, const QString &lblDef)
{
    // A unit passed by the caller wins and saves the query. Otherwise the product's secondary unit
    // is used, and the default caption remains when that is blank or the product is unknown.
    if (!IdUMSec.isEmpty())
        return IdUMSec + QLatin1Char(':');
    QString testo = lblDef;
    if (!IdProdotto.isEmpty()) {
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLIdUMSec"));
        q->Close();
        try {
            q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
            q->Open();
            const QString um = q->Eof() ? QString() : Testo(q, QStringLiteral("IdUmSec"));
            if (!um.trimmed().isEmpty())
                testo = um + QLatin1Char(':');
        } catch (...) {
            // The query is shared by name, so it is closed even when reading fails, before the
            // error goes on to the caller.
            q->Close();
            throw;
        }
        q->Close();
    }
    return testo;
}

void TDMIBMag::AssegnaLabelQtaSec(QLabel *lblCampo, const QString &IdUMSec, const QString &IdProdotto,
                                  const QString &lblDef)
{
    if (!lblCampo)
        return;
    // The default is set first, so the label does not keep the caption of an earlier product if
    // reading the unit throws.
    lblCampo->setText(lblDef);
    lblCampo->setText(TestoLabelQtaSec(IdUMSec, IdProdotto, lblDef));
}

QString TDMIBMag::RigheArticoliUMDuplicate(const QString &AProdottoDa, const QString &AProdottoA)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCheckArticoliUM"));
    q->Close();
    // A null bound is passed as empty text. Each row found adds one line such as "P1 - Vite (KG)",
    // ended by CR LF, and no rows give the empty string that CheckCoerenzaArticoliUM takes as
    // success.
    q->Params.ParamByName(QStringLiteral("ProdottoDa")).SetAsString(AProdottoDa.isNull() ? QStringLiteral("") : AProdottoDa);
    q->Params.ParamByName(QStringLiteral("ProdottoA")).SetAsString(AProdottoA.isNull() ? QStringLiteral("") : AProdottoA);
    QString righe;
    q->Open();
    for (; !q->Eof(); q->Next())
        righe += QStringLiteral("%1 - %2 (%3)\r\n")
                     .arg(Testo(q, QStringLiteral("IdProdotto")), Testo(q, QStringLiteral("DsProdotto")),
                          Testo(q, QStringLiteral("IdUM")));
    q->Close();
    return righe;
}

bool TDMIBMag::CheckCoerenzaArticoliUM(QWidget *AForm, const QString &AProdottoDa, const QString &AProdottoA)
{
    const QString righe = RigheArticoliUMDuplicate(AProdottoDa, AProdottoA);
    if (righe.isEmpty())
        return true;
    // The list is shown only when there is something in it, and the result tells the caller
    // whether to go on: false means duplicates were found.
    MostraSegnalazioni(AForm, QStringLiteral("Presenza di articoli con unità di misura duplicate"),
                       {QStringLiteral("Errori"), righe});
    return false;
}

// Assigning a fresh record resets every field at once, so a field added to TDatiLotti with its own
// default needs no change here.
void TDMIBMag::InitDatiLotto(TDatiLotti &DatiLotti) { DatiLotti = TDatiLotti(); }

bool TDMIBMag::ControllaCambioProdotto(int TipoDoc, const QString &OldIdProdotto, TDataSet *tRigo, TDataSet *tDetQta,
                                       TStringList *SLProgressivi)
{
    // The method first counts the row's details that depend on its product, then either refuses
    // the change or clears and marks them. The dataset of details is touched only after both
    // checks have passed.
    const TTabellaDettagli *d = nullptr;
    for (const TTabellaDettagli &t : TabelleDettagli)
        if (t.TipoDoc == TipoDoc)
            d = &t;
    if (!d)
        throw EXError(QStringLiteral("Tipo documento <%1> non previsto nel controllo dei dettagli").arg(TipoDoc));
    TXDatabase *locale = FDataSet->Connessione(QStringLiteral("LocalDatabase"));
    if (!locale)
        throw EXError(QStringLiteral("Database locale non disponibile!"));

    const QString chiaveRigo = QLatin1String(d->Chiave);
    const QVariant rigo = tRigo->FieldByName(chiaveRigo)->AsVariant();
    // Base codes stand for "no variant", "no location" and "no lot". Details carrying only these,
    // or empty codes, do not tie the row to its old product.
    const QString varianteBase = ConfigTesto(QStringLiteral("SVVA"), QStringLiteral("01"), QStringLiteral("IdVarianteBASE"));
    const QString gruppoBase = ConfigTesto(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("GruppoBASE"));
    const QString lottoBase = ConfigTesto(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase"));

    int dettagli = 0;
    double evade = 0;
    {
        // The base values are bound, never written into the statement.
        TXSQLDataSet q;
        q.SetSQLConnection(locale);
        // The three branches do not overlap: a lot other than the base one, else a location, else
        // a variant. Together they count a detail once if at least one of its codes is neither
        // empty nor base. With base lot "0", a detail with lot "L7" falls in the last branch
        // whatever its variant.
        q.SetCommandText(
            QStringLiteral("SELECT COUNT( * ), MAX( KDettDocEva ) FROM ") + QLatin1String(d->Tabella) +
            QStringLiteral(" WHERE KRigoDoc = :KRigoDoc AND ( ( IdVariante <> '' AND IdVariante <> :VarianteBase "
                           "AND ( Gruppo = '' OR Gruppo = :GruppoBase ) AND ( IdLotto = '' OR IdLotto = :LottoBase ) )"
                           "  OR ( Gruppo <> '' AND Gruppo <> :GruppoBase AND ( IdLotto = '' OR IdLotto = :LottoBase ) )"
                           "  OR ( IdLotto <> '' AND IdLotto <> :LottoBase ) )"));
        q.Params.ParamByName(QStringLiteral("KRigoDoc")).SetValue(rigo);
        q.Params.ParamByName(QStringLiteral("VarianteBase")).SetAsString(varianteBase.isNull() ? QStringLiteral("") : varianteBase);
        q.Params.ParamByName(QStringLiteral("GruppoBase")).SetAsString(gruppoBase.isNull() ? QStringLiteral("") : gruppoBase);
        q.Params.ParamByName(QStringLiteral("LottoBase")).SetAsString(lottoBase.isNull() ? QStringLiteral("") : lottoBase);
        q.Open();
        if (!q.Eof()) {
            dettagli = q.Fields().at(0)->AsInteger();
            // MAX skips NULLs and gives NULL when no detail was counted, which is read as 0. A
            // value above 0 means at least one of the counted details has a KDettDocEva, and that
            // blocks the change.
            evade = q.Fields().at(1)->IsNull() ? 0 : q.Fields().at(1)->AsFloat();
        }
        q.Close();
    }

    // The change of details is allowed only when the setting asks for it and none of them has a
    // KDettDocEva above 0.
    const bool esito = Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlCtrlDetProd"), 0) != 0 &&
                       !(evade > 0);
    // With no such details evade is 0 too, so the result is simply the FlCtrlDetProd setting, and
    // no warning is shown.
    if (dettagli == 0)
        return esito;
    if (!esito) {
        MostraAvviso(QStringLiteral("Attenzione! Controllare i dettagli associati al ") + QLatin1String(d->Parola));
        return false;
    }

    ApriAggiornaDataSet(*tDetQta);
    tDetQta->First();
    // Keys are compared as text. From here on every detail of the row is handled, also those with
    // base codes that the count left out.
    const QString chiave = rigo.toString();
    while (!tDetQta->Eof()) {
        if (Testo(tDetQta, QStringLiteral("KRigoDoc")) != chiave) {
            tDetQta->Next();
            continue;
        }
        // Details in state 2 are deleted outright; the others stay in the dataset and are only
        // marked with state 3.
        if (Intero(tDetQta, QStringLiteral("Stato")) == 2) {
            if (SLProgressivi && ServiziRegistri()) {
                // The entry is keyed with the old product and the fields of the current detail, so
                // this must come before Delete. The detail's quantity is given back: an entry of
                // 10 and a detail of 4 leave 6, and a missing entry counts as 0.
                const QString voce = ServiziRegistri()->CreaChiaveXTmpProgressivi(OldIdProdotto, tDetQta, -1, QString());
                const double preso = StrToFloatDef(SLProgressivi->Values(voce), 0.0);
                SLProgressivi->SetValues(voce, FloatToStr(preso - Numero(tDetQta, QStringLiteral("Quantita"))));
            }
            tDetQta->Delete();
            // After a deletion the walk restarts from the top and does not rely on where the
            // cursor lands. It still ends, as each restart has one row fewer, and details already
            // marked are simply set to 3 again.
            tDetQta->First();
            continue;
        }
        tDetQta->Edit();
        tDetQta->FieldByName(QStringLiteral("Stato"))->SetAsInteger(3);
        tDetQta->Post();
        tDetQta->Next();
    }
    return true;
}

QString TDMIBMag::LeggiDescrizioneProdotto(const QString &IdProdotto)
{
    // A product that is not found gives an empty description, not an error.
    return Leggi(QStringLiteral("SELECT DsProdotto FROM Articoli WHERE IdProdotto = ") + QuotedStrN(IdProdotto)).toString();
}
