// The embedded company's stand-ins of the apparel procedures of the company database.
//
// The size-grid rows ("spVM...DTG_Crea", parameter KTesta, or Esercizio and Protocollo for the
// warehouse movements): the head's rows of the detail table are deleted, then for every document
// row of the head whose product is an apparel product (MBASTestProdotto control 0) one row per
// variant is written, with Qta01 to Qta20 the row's quantity details (DettQtaDoc of the document
// type and row) summed by the position of their size in the product's grid (its NumSequenza in
// VMDimensioniD: 1 the first size) and QtaTotale their sum; a detail without a size, or whose size
// is not in the grid or beyond the twentieth, counts nowhere. The packing parcels procedure does the
// same per parcel of the rows (NumCollo). Each answers 0.
//
// "spVMGetPrezzi": for positions 1 to n of the product's grid IdTaglia (the sizes in sequence),
// the price of the size detail (VMDimensioniSCM: a row of a value of the variant's structure before
// one for every value, a row of the price list before one for every list), else the variant's
// price (VMVariantiSCM, the list's before every list's), else PrezzoBase; 0 past n. The prices are
// in the accounting currency: RetDivisa = IdDivisaGes.
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>

namespace
{
QSqlQuery EseguiMBas(TXDatabase &db, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q(db.Connessione());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw EDatabaseError(q.lastError().text());
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EDatabaseError(q.lastError().text());
    return q;
}

QString TestoMBas(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The size-grid type of the product's sector and its grid; empty when either is missing.
void GrigliaProdottoMBas(TXDatabase &db, const QString &prodotto, QString &tipo, QString &griglia)
{
    QSqlQuery q = EseguiMBas(db,
                             QStringLiteral("SELECT S.IdDimensioneT, A.IdDimensione FROM Articoli A "
                                            "INNER JOIN VMSettori S ON S.IdSettore = A.IdSettore WHERE A.IdProdotto = ?"),
                             {prodotto});
    tipo.clear();
    griglia.clear();
    if (q.next()) {
        tipo = TestoMBas(q.value(0));
        griglia = TestoMBas(q.value(1));
    }
}

void CreaDettaglioMBas(TChiamataProcedura &c, const TDocDettaglioMulti &d, bool perCollo)
{
    TXDatabase &db = c.Database;
    const bool movimenti = d.TipoDoc == 99;
    const QString tabella = perCollo ? QStringLiteral("VMPackingColliDTG") : QLatin1String(d.TabellaDettaglio);
    QString condizione;
    QVariantList testa;
    if (movimenti) {
        condizione = QStringLiteral("Esercizio = ? AND Protocollo = ?");
        testa = {c.Valore(QStringLiteral("Esercizio")).toInt(), c.Valore(QStringLiteral("Protocollo")).toInt()};
    } else {
        condizione = QLatin1String(d.ChiaveTesta) + QStringLiteral(" = ?");
        testa = {c.Valore(QStringLiteral("KTesta")).toInt()};
    }
    EseguiMBas(db, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + condizione, testa);

    struct TRigoMBas {
        qint64 Chiave;
        QString Prodotto;
        int Collo;
    };
    std::vector<TRigoMBas> righe;
    {
        QSqlQuery q = EseguiMBas(db,
                                 QStringLiteral("SELECT ") + QLatin1String(d.ChiaveRigo) + QStringLiteral(", IdProdotto, ") +
                                     (perCollo ? QStringLiteral("NumCollo") : QStringLiteral("0")) + QStringLiteral(" FROM ") +
                                     QLatin1String(d.TabellaRighe) + QStringLiteral(" WHERE ") + condizione +
                                     QStringLiteral(" AND IdProdotto <> ''"),
                                 testa);
        while (q.next())
            righe.push_back({q.value(0).toLongLong(), TestoMBas(q.value(1)), q.value(2).toInt()});
    }
    std::map<QString, bool> moda;
    std::map<QString, std::pair<QString, QString>> griglie;
    QSqlQuery dettagli(db.Connessione());
    dettagli.setForwardOnly(true);
    dettagli.prepare(QStringLiteral("SELECT Q.IdVariante, Q.Quantita, D.NumSequenza FROM DettQtaDoc Q "
                                    "LEFT JOIN VMDimensioniD D ON D.IdDimensioneT = ? AND D.IdDimensione = ? "
                                    "AND D.IdDimensioneD = Q.IdDimensioneD AND Q.IdDimensioneD <> '' "
                                    "WHERE Q.FlTipoDocumento = ? AND Q.KRigoDoc = ? ORDER BY Q.KDettQta"));
    QSqlQuery scrivi(db.Connessione());
    QString colonne = QLatin1String(movimenti ? "Esercizio, Protocollo" : d.ChiaveTesta) + QStringLiteral(", ") +
                      QLatin1String(d.ChiaveRigo) + (perCollo ? QStringLiteral(", NumCollo") : QString()) +
                      QStringLiteral(", IdVariante, IdTaglia");
    QString segnaposti = movimenti ? QStringLiteral("?, ?, ?") : QStringLiteral("?, ?");
    if (perCollo)
        segnaposti += QStringLiteral(", ?");
    segnaposti += QStringLiteral(", ?, ?");
    for (int i = 1; i <= 20; ++i) {
        colonne += QStringLiteral(", Qta%1").arg(i, 2, 10, QLatin1Char('0'));
        segnaposti += QStringLiteral(", ?");
    }
    colonne += QStringLiteral(", QtaTotale");
    segnaposti += QStringLiteral(", ?");
    scrivi.prepare(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + colonne + QStringLiteral(") VALUES (") +
                   segnaposti + QLatin1Char(')'));

    for (const TRigoMBas &r : righe) {
        auto m = moda.find(r.Prodotto);
        if (m == moda.end())
            m = moda.emplace(r.Prodotto, MBASTestProdotto(0, r.Prodotto)).first;
        if (!m->second)
            continue;
        auto g = griglie.find(r.Prodotto);
        if (g == griglie.end()) {
            QString tipo, griglia;
            GrigliaProdottoMBas(db, r.Prodotto, tipo, griglia);
            g = griglie.emplace(r.Prodotto, std::make_pair(tipo, griglia)).first;
        }
        dettagli.addBindValue(g->second.first);
        dettagli.addBindValue(g->second.second);
        dettagli.addBindValue(d.TipoDoc);
        dettagli.addBindValue(r.Chiave);
        if (!dettagli.exec())
            throw EDatabaseError(dettagli.lastError().text());
        // By variant in the order they first appear.
        std::vector<std::pair<QString, std::array<double, 21>>> varianti;
        while (dettagli.next()) {
            const QString variante = TestoMBas(dettagli.value(0));
            const int posizione = dettagli.value(2).isNull() ? 0 : dettagli.value(2).toInt();
            auto v = std::find_if(varianti.begin(), varianti.end(), [&](const auto &p) { return p.first == variante; });
            if (v == varianti.end()) {
                varianti.push_back({variante, {}});
                v = std::prev(varianti.end());
            }
            if (posizione >= 1 && posizione <= 20) {
                const double q = dettagli.value(1).toDouble();
                v->second[size_t(posizione)] += q;
                v->second[0] += q;
            }
        }
        dettagli.finish();
        for (const auto &[variante, qta] : varianti) {
            for (const QVariant &t : testa)
                scrivi.addBindValue(t);
            scrivi.addBindValue(r.Chiave);
            if (perCollo)
                scrivi.addBindValue(r.Collo);
            scrivi.addBindValue(variante);
            scrivi.addBindValue(g->second.second);
            for (int i = 1; i <= 20; ++i)
                scrivi.addBindValue(qta[size_t(i)]);
            scrivi.addBindValue(qta[0]);
            if (!scrivi.exec())
                throw EDatabaseError(scrivi.lastError().text());
        }
    }
    c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);
}

void GetPrezziMBas(TChiamataProcedura &c)
{
    TXDatabase &db = c.Database;
    const QString prodotto = TestoMBas(c.Valore(QStringLiteral("IdProdotto")));
    const QString variante = TestoMBas(c.Valore(QStringLiteral("IdVariante")));
    const QString griglia = TestoMBas(c.Valore(QStringLiteral("IdTaglia")));
    const QString listino = TestoMBas(c.Valore(QStringLiteral("IdListino")));
    const double base = c.Valore(QStringLiteral("PrezzoBase")).toDouble();
    QString tipo, grigliaProdotto;
    GrigliaProdottoMBas(db, prodotto, tipo, grigliaProdotto);

    double prezzoVariante = base;
    {
        QSqlQuery q = EseguiMBas(db,
                                 QStringLiteral("SELECT Prezzo FROM VMVariantiSCM WHERE IdProdotto = ? AND IdVariante = ? "
                                                "AND ( IdListino = ? OR IdListino = '' ) ORDER BY IdListino DESC"),
                                 {prodotto, variante, listino});
        if (q.next())
            prezzoVariante = q.value(0).toDouble();
    }
    std::vector<QString> taglie;
    {
        QSqlQuery q = EseguiMBas(db,
                                 QStringLiteral("SELECT NumSequenza, IdDimensioneD FROM VMDimensioniD "
                                                "WHERE IdDimensioneT = ? AND IdDimensione = ? ORDER BY NumSequenza"),
                                 {tipo, griglia});
        while (q.next()) {
            const int n = q.value(0).toInt();
            if (n >= 1 && n <= 20) {
                if (int(taglie.size()) < n)
                    taglie.resize(size_t(n));
                taglie[size_t(n - 1)] = TestoMBas(q.value(1));
            }
        }
    }
    QSqlQuery taglia(db.Connessione());
    taglia.setForwardOnly(true);
    taglia.prepare(QStringLiteral(
        "SELECT P.Prezzo FROM VMDimensioniSCM P WHERE P.IdProdotto = ? AND P.IdDimensioneD = ? "
        "AND ( P.IdListino = ? OR P.IdListino = '' ) "
        "AND ( P.IdDimensioneT = '' OR EXISTS ( SELECT 1 FROM VMVariantiStr S WHERE S.IdVariante = ? "
        "AND S.IdDimensioneT = P.IdDimensioneT AND S.IdDimensione = P.IdDimensione ) ) "
        "ORDER BY P.IdDimensioneT DESC, P.IdListino DESC"));
    for (int i = 1; i <= 20; ++i) {
        double prezzo = 0;
        if (i <= int(taglie.size())) {
            prezzo = prezzoVariante;
            if (!taglie[size_t(i - 1)].isEmpty()) {
                taglia.addBindValue(prodotto);
                taglia.addBindValue(taglie[size_t(i - 1)]);
                taglia.addBindValue(listino);
                taglia.addBindValue(variante);
                if (!taglia.exec())
                    throw EDatabaseError(taglia.lastError().text());
                if (taglia.next())
                    prezzo = taglia.value(0).toDouble();
                taglia.finish();
            }
        }
        c.ImpostaUscita(QStringLiteral("Prezzo%1").arg(i, 2, 10, QLatin1Char('0')), prezzo);
    }
    c.ImpostaUscita(QStringLiteral("RetDivisa"), TestoMBas(c.Valore(QStringLiteral("IdDivisaGes"))));
    c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);
}
}  // namespace

void RegistraProcedureMBasSQLite()
{
    for (const TDocDettaglioMulti &d : DocumentiDettaglioMulti()) {
        const TDocDettaglioMulti *doc = &d;
        RegistraProceduraSQLite(QLatin1String(d.Procedura), [doc](TChiamataProcedura &c) { CreaDettaglioMBas(c, *doc, false); });
    }
    RegistraProceduraSQLite(QStringLiteral("spVMPackingColliDTG_Crea"),
                            [](TChiamataProcedura &c) { CreaDettaglioMBas(c, *DocumentoDettaglioMulti(3), true); });
    RegistraProceduraSQLite(QStringLiteral("spVMGetPrezzi"), GetPrezziMBas);
}

int PosizioneTagliaMBas(TXDatabase *db, const QString &IdProdotto, const QString &IdTaglia, const QString &IdDimensioneD)
{
    if (!db || IdProdotto.isEmpty())
        return -1;
    QString tipo, griglia;
    GrigliaProdottoMBas(*db, IdProdotto, tipo, griglia);
    if (tipo.isEmpty())
        return -1;
    QSqlQuery q = EseguiMBas(*db,
                             QStringLiteral("SELECT ( NumSequenza - 1 ) FROM VMDimensioniD "
                                            "WHERE IdDimensioneT = ? AND IdDimensione = ? AND IdDimensioneD = ?"),
                             {tipo, IdTaglia, IdDimensioneD});
    return q.next() ? q.value(0).toInt() : -1;
}
