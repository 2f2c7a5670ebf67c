// The company database's stock and commitment procedures on the embedded company, where SQLite
// has none: each is a C++ function registered under the procedure's name, its behaviour written
// beside it.
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace
{

// A statement of the procedure on the caller's connection, its values bound in order.
QSqlQuery EseguiProcedura(TXDatabase &db, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q(db.Connessione());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(db.MessaggioErrore(QStringLiteral("la preparazione del comando"), q.lastError()));
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EDatabaseError(db.MessaggioErrore(QStringLiteral("l'esecuzione del comando"), q.lastError()));
    return q;
}

QString TestoParametro(TChiamataProcedura &c, const char *nome)
{
    const QVariant v = c.Valore(QLatin1String(nome));
    return v.isNull() ? QStringLiteral("") : v.toString();
}

int InteroParametro(TChiamataProcedura &c, const char *nome) { return c.Valore(QLatin1String(nome)).toInt(); }

// The keys of a progressives call.
struct TChiaviProgressivi {
    int TipoCalcolo = 0;
    QString IdProdotto, IdVariante, IdUbicazione, IdLotto, IdFase, IdDimensioneD;
    int IdMagazzino = 0;
    int Esercizio = 0;
    int FlImpOrd = 0;
};

// The detail conditions of TipoCalcolo 1 (an empty key: any), with their values appended.
QString CondizioniDettaglio(const TChiaviProgressivi &k, const QString &alias, const char *variante,
                            QVariantList &valori, bool dimensione)
{
    QString s = QStringLiteral(" AND ( ? = '' OR %1%2 = ? ) AND ( ? = '' OR %1Gruppo = ? ) AND ( ? = '' OR %1IdLotto = ? )")
                    .arg(alias, QLatin1String(variante));
    valori << k.IdVariante << k.IdVariante << k.IdUbicazione << k.IdUbicazione << k.IdLotto << k.IdLotto;
    if (dimensione) {
        s += QStringLiteral(" AND ( ? = '' OR %1IdDimensioneD = ? )").arg(alias);
        valori << k.IdDimensioneD << k.IdDimensioneD;
    }
    return s;
}

// spGetProgressiviProdotti (and, over every warehouse, spGetProgressiviProdottiUP):
// - Esistenza sums the Esistenza of EsistenzeArt (TipoCalcolo 0), LottiSaldi (1, the variant,
//   location, lot and dimension given, an empty one meaning any) or CLVEsistenzeArtFase (2, in the
//   phase, by variant, location and lot), for the product and the warehouse (0: all), over the
//   year and every earlier open year; the product and detail balances count stock warehouses
//   only (FlTipoMagazzino 0), the phase balances every warehouse, a phase being worked wherever
//   it is.
// - With FlImpOrd 1, ImpCli, OrdFor, ImpPrd and OrdPrd sum the MovImpegno rows of the product and
//   the warehouse that are not provisional, in the phase asked (none for TipoCalcolo 0 and 1),
//   with the details of TipoCalcolo 1; otherwise they are 0.
// - Prenotato sums LPRProgressivi.QtaPrenotata of the product, the warehouse and the details of
//   TipoCalcolo 1; PrenotatoOrd is 0.
void Progressivi(TChiamataProcedura &c, bool unitaProduttiva)
{
    TChiaviProgressivi k;
    k.TipoCalcolo = InteroParametro(c, "TipoCalcolo");
    k.IdProdotto = TestoParametro(c, "IdProdotto");
    k.IdVariante = TestoParametro(c, "IdVariante");
    k.IdUbicazione = TestoParametro(c, "IdUbicazione");
    k.IdLotto = TestoParametro(c, "IdLotto");
    k.IdFase = TestoParametro(c, "IdFase");
    k.IdDimensioneD = TestoParametro(c, "IdDimensioneD");
    k.IdMagazzino = unitaProduttiva ? 0 : InteroParametro(c, "IdMagazzino");
    k.Esercizio = InteroParametro(c, "Esercizio");
    k.FlImpOrd = InteroParametro(c, "FlImpOrd");
    TXDatabase &db = c.Database;

    QVariantList v{k.Esercizio, k.Esercizio, k.IdProdotto, k.IdMagazzino, k.IdMagazzino};
    const QString anni = QStringLiteral(
        " INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio ) WHERE E.Esercizio <= ? AND ( E.Esercizio = ? OR "
        "P.FlChiusura = 0 ) AND E.IdProdotto = ? AND ( ? = 0 OR E.IdMagazzino = ? )");
    const QString deposito =
        QStringLiteral(" INNER JOIN Magazzini M ON ( M.IdMagazzino = E.IdMagazzino AND M.FlTipoMagazzino = 0 )");
    QString sql;
    if (k.TipoCalcolo == 2) {
        sql = QStringLiteral("SELECT SUM( E.Esistenza ) FROM CLVEsistenzeArtFase E") + anni +
              QStringLiteral(" AND E.IdFase = ?");
        v << k.IdFase;
        sql += CondizioniDettaglio(k, QStringLiteral("E."), "IdVariante", v, false);
    } else if (k.TipoCalcolo == 1) {
        sql = QStringLiteral("SELECT SUM( E.Esistenza ) FROM LottiSaldi E") + deposito + anni;
        sql += CondizioniDettaglio(k, QStringLiteral("E."), "Variante", v, true);
    } else {
        sql = QStringLiteral("SELECT SUM( E.Esistenza ) FROM EsistenzeArt E") + deposito + anni;
    }
    QSqlQuery q = EseguiProcedura(db, sql, v);
    const double esistenza = q.next() ? q.value(0).toDouble() : 0.0;
    q.finish();

    double impegni[4] = {0, 0, 0, 0};
    if (k.FlImpOrd == 1) {
        QVariantList w{k.IdProdotto, k.IdMagazzino, k.IdMagazzino, k.TipoCalcolo == 2 ? k.IdFase : QStringLiteral("")};
        QString s = QStringLiteral(
            "SELECT SUM( ImpegnatoCli ), SUM( OrdinatoFor ), SUM( ImpegnatoPrd ), SUM( OrdinatoPrd ) FROM MovImpegno "
            "WHERE IdProdotto = ? AND ( ? = 0 OR IdMagazzino = ? ) AND FlStatoProvvisorio = 0 AND IdFase = ?");
        if (k.TipoCalcolo != 0)
            s += CondizioniDettaglio(k, QString(), "IdVariante", w, k.TipoCalcolo == 1);
        QSqlQuery m = EseguiProcedura(db, s, w);
        if (m.next())
            for (int i = 0; i < 4; ++i)
                impegni[i] = m.value(i).toDouble();
    }

    QVariantList p{k.IdProdotto, k.IdMagazzino, k.IdMagazzino};
    QString s = QStringLiteral(
        "SELECT SUM( QtaPrenotata ) FROM LPRProgressivi WHERE IdProdotto = ? AND ( ? = 0 OR IdMagazzino = ? )");
    if (k.TipoCalcolo == 1)
        s += CondizioniDettaglio(k, QString(), "IdVariante", p, true);
    QSqlQuery r = EseguiProcedura(db, s, p);
    const double prenotato = r.next() ? r.value(0).toDouble() : 0.0;

    c.ImpostaUscita(QStringLiteral("Esistenza"), esistenza);
    c.ImpostaUscita(QStringLiteral("ImpCli"), impegni[0]);
    c.ImpostaUscita(QStringLiteral("OrdFor"), impegni[1]);
    c.ImpostaUscita(QStringLiteral("ImpPrd"), impegni[2]);
    c.ImpostaUscita(QStringLiteral("OrdPrd"), impegni[3]);
    c.ImpostaUscita(QStringLiteral("Prenotato"), prenotato);
    c.ImpostaUscita(QStringLiteral("PrenotatoOrd"), 0.0);
}

// The rows one family writes from a document of its type: the statement after "INSERT INTO
// MovImpegno (...)", taking the header key; empty when the family has no rows of that type here.
QString RigheFamiglia(int famiglia, int tipoDoc)
{
    // An open row is one of an open document whose state is below 2, with a quantity still due:
    // ordered less delivered less cancelled, as the balance analysis counts its open orders. A row
    // without a delivery date is due on the document's date.
    const auto ordini = [](const char *righe, const char *teste, const char *chiave, const char *chiaveRigo,
                           int tipo) {
        return QStringLiteral("SELECT %5, R.%3, COALESCE( R.%4, R.NumOrdine ), FAMIGLIA, R.IdProdotto, R.IdMagazzino, "
                              "R.IdVariante, COALESCE( R.DataConsegna, T.DataDocumento ), ROUND( R.QuantitaOrd - "
                              "R.QuantitaSpe - R.QuantitaAnn, 6 ) FROM %1 R INNER JOIN %2 T ON ( T.%3 = R.%3 ) WHERE "
                              "R.%3 = ? AND T.FlStato < 2 AND R.FlStato < 2 AND R.IdProdotto <> '' AND ROUND( "
                              "R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn, 6 ) > 0")
            .arg(QLatin1String(righe), QLatin1String(teste), QLatin1String(chiave), QLatin1String(chiaveRigo))
            .arg(tipo);
    };
    QString s;
    if (famiglia == 0 && tipoDoc == 2)
        // A customer order's row commits stock only when its causal says so (FlImpegnato).
        s = QStringLiteral("(FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, "
                           "DataConsegna, ImpegnatoCli) ") +
            ordini("OrdiniCliRighe", "OrdiniCliTeste", "KOrdiniCliT", "KOrdiniCliR", 2) +
            QStringLiteral(" AND R.FlImpegnato <> 0");
    else if (famiglia == 0 && tipoDoc == 3)
        // A packing list's rows commit what they hold until it is shipped.
        s = QStringLiteral("(FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, "
                           "DataConsegna, ImpegnatoCli) SELECT 3, R.KPackingT, COALESCE( R.KPackingR, R.NumOrdine ), "
                           "FAMIGLIA, R.IdProdotto, R.IdMagazzino, R.IdVariante, COALESCE( R.DataConsegna, "
                           "T.DataDocumento ), R.Quantita FROM PackingRighe R INNER JOIN PackingTeste T ON ( "
                           "T.KPackingT = R.KPackingT ) WHERE R.KPackingT = ? AND R.IdProdotto <> '' AND ROUND( "
                           "R.Quantita, 6 ) > 0");
    else if (famiglia == 1 && tipoDoc == 12)
        s = QStringLiteral("(FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdVariante, "
                           "DataConsegna, OrdinatoFor) ") +
            ordini("OrdiniForRighe", "OrdiniForTeste", "KOrdiniForT", "KOrdiniForR", 12);
    s.replace(QStringLiteral("FAMIGLIA"), QString::number(famiglia));
    return s;
}

// spAggiornaMovImpegniIC (family 0), OF (1), IP and IPP (2), OP and OPP (3), with TipoDoc and
// KTesta: the document's MovImpegno rows of the family are deleted and one is written per open
// row of the document: customer commitments from customer orders (2) and packing lists (3),
// supplier orders from supplier orders (12). The production families have no documents on the
// embedded company (production estimates and subcontracting orders are not kept there): they
// only delete. Outside the caller's transaction the two steps are one transaction of their own.
void AggiornaImpegni(TChiamataProcedura &c, int famiglia)
{
    TXDatabase &db = c.Database;
    const int tipoDoc = InteroParametro(c, "TipoDoc");
    const qint64 kTesta = c.Valore(QStringLiteral("KTesta")).toLongLong();
    const bool propria = !db.InTransaction();
    if (propria)
        db.StartTransaction();
    try {
        EseguiProcedura(db, QStringLiteral("DELETE FROM MovImpegno WHERE FlTipoDoc = ? AND KTestaDoc = ? AND FlFamiglia = ?"),
                        {tipoDoc, kTesta, famiglia});
        const QString righe = RigheFamiglia(famiglia, tipoDoc);
        if (!righe.isEmpty())
            EseguiProcedura(db, QStringLiteral("INSERT INTO MovImpegno ") + righe, {kTesta});
        if (propria)
            db.Commit();
    } catch (...) {
        if (propria && db.InTransaction())
            db.Rollback();
        throw;
    }
}

} // namespace

namespace MagComune
{

QString SQLRigheImpegno(int famiglia, int tipoDoc) { return RigheFamiglia(famiglia, tipoDoc); }

void RegistraProcedureMagSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spGetProgressiviProdotti"),
                            [](TChiamataProcedura &c) { Progressivi(c, false); });
    RegistraProceduraSQLite(QStringLiteral("spGetProgressiviProdottiUP"),
                            [](TChiamataProcedura &c) { Progressivi(c, true); });
    const struct {
        const char *Nome;
        int Famiglia;
    } famiglie[] = {{"spAggiornaMovImpegniIC", 0}, {"spAggiornaMovImpegniOF", 1}, {"spAggiornaMovImpegniIP", 2},
                    {"spAggiornaMovImpegniIPP", 2}, {"spAggiornaMovImpegniOP", 3}, {"spAggiornaMovImpegniOPP", 3}};
    for (const auto &f : famiglie) {
        const int famiglia = f.Famiglia;
        RegistraProceduraSQLite(QLatin1String(f.Nome), [famiglia](TChiamataProcedura &c) { AggiornaImpegni(c, famiglia); });
    }
}

} // namespace MagComune
