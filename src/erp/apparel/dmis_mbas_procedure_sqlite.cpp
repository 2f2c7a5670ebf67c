// The embedded company's stand-ins of the apparel procedures of the company database.
//
// The size-grid rows ("spVM...DTG_Crea", parameter KTesta, or Esercizio and Protocollo for the
// warehouse movements): the head's rows of the detail table are deleted, then for every document
// row of the head whose product is an apparel product (MBASTestProdotto control 0) one row per
// variant is written, with Qta01 to Qta20 the row's quantity details (DettQtaDoc of the document
// type, head and row; a warehouse movement's details have head 0) summed by the position of their size in the product's grid (its NumSequenza in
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

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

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

void ScriviDettaglioMBas(TChiamataProcedura &c, const TDocDettaglioMulti &d, bool perCollo);

// Alone, the rebuild is one transaction of its own (the rows go all or none, and are written at
// once rather than one commit each); inside the caller's it goes with the caller's work.
void CreaDettaglioMBas(TChiamataProcedura &c, const TDocDettaglioMulti &d, bool perCollo)
{
    TXDatabase &db = c.Database;
    const bool propria = !db.InTransaction();
    if (propria)
        db.StartTransaction();
    try {
        ScriviDettaglioMBas(c, d, perCollo);
        if (propria)
            db.Commit();
    } catch (...) {
        if (propria && db.InTransaction())
            db.Rollback();
        throw;
    }
}

void ScriviDettaglioMBas(TChiamataProcedura &c, const TDocDettaglioMulti &d, bool perCollo)
{
    TXDatabase &db = c.Database;
    const bool movimenti = d.TipoDoc == 99;
    const QString tabella = perCollo ? QStringLiteral("VMPackingColliDTG") : QLatin1String(d.TabellaDettaglio);
    QStringList chiaviTesta;
    QVariantList testa;
    if (movimenti) {
        chiaviTesta = {QStringLiteral("Esercizio"), QStringLiteral("Protocollo")};
        testa = {c.Valore(QStringLiteral("Esercizio")).toInt(), c.Valore(QStringLiteral("Protocollo")).toInt()};
    } else {
        chiaviTesta = {QLatin1String(d.ChiaveTesta)};
        testa = {c.Valore(QStringLiteral("KTesta")).toInt()};
    }
    QStringList condizione;
    for (const QString &k : chiaviTesta)
        condizione << k + QStringLiteral(" = ?");
    EseguiMBas(db, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") +
                       condizione.join(QStringLiteral(" AND ")),
               testa);

    // The apparel products among the head's rows.
    const QString righe = QLatin1String(d.TabellaRighe);
    QVariantList moda;
    {
        QSqlQuery q = EseguiMBas(db,
                                 QStringLiteral("SELECT DISTINCT IdProdotto FROM ") + righe + QStringLiteral(" WHERE ") +
                                     condizione.join(QStringLiteral(" AND ")) + QStringLiteral(" AND IdProdotto <> ''"),
                                 testa);
        while (q.next()) {
            const QString prodotto = TestoMBas(q.value(0));
            if (MBASTestProdotto(0, prodotto))
                moda << prodotto;
        }
    }
    if (!moda.isEmpty()) {
        // The details of the apparel rows with their size's position, read at once; summed here by
        // document row (and parcel) and variant, in the order they first appear.
        const QString rigo = QStringLiteral("R.") + QLatin1String(d.ChiaveRigo);
        QStringList condRighe;
        for (const QString &k : chiaviTesta)
            condRighe << QStringLiteral("R.") + k + QStringLiteral(" = ?");
        QStringList segnaposti;
        for (qsizetype i = 0; i < moda.size(); ++i)
            segnaposti << QStringLiteral("?");
        QVariantList parametri{d.TipoDoc, movimenti ? QVariant(0) : testa.value(0)};
        parametri << testa << moda;
        QSqlQuery q = EseguiMBas(
            db,
            QStringLiteral("SELECT ") + rigo + (perCollo ? QStringLiteral(", R.NumCollo") : QStringLiteral(", 0")) +
                QStringLiteral(", R.IdProdotto, Q.IdVariante, Q.IdDimensioneD, Q.Quantita FROM ") + righe +
                // The rows first (SQLite keeps a CROSS JOIN's order): the details by their index
                // for each row, never the head's rows scanned for each detail.
                QStringLiteral(" R CROSS JOIN DettQtaDoc Q ON Q.FlTipoDocumento = ? AND Q.KTestaDoc = ? AND Q.KRigoDoc = ") +
                rigo + QStringLiteral(" WHERE ") + condRighe.join(QStringLiteral(" AND ")) +
                QStringLiteral(" AND R.IdProdotto IN (") + segnaposti.join(QStringLiteral(", ")) + QLatin1Char(')'),
            parametri);
        // Each product's grid and the position of each of its sizes, read once.
        struct TGrigliaMBas {
            QString Griglia;
            QHash<QString, int> Posizioni; // size detail in upper case -> NumSequenza
        };
        QHash<QString, TGrigliaMBas> griglie;
        auto griglia = [&](const QString &prodotto) -> const TGrigliaMBas & {
            auto g = griglie.find(prodotto);
            if (g == griglie.end()) {
                TGrigliaMBas nuova;
                QString tipo;
                GrigliaProdottoMBas(db, prodotto, tipo, nuova.Griglia);
                QSqlQuery t = EseguiMBas(db,
                                         QStringLiteral("SELECT IdDimensioneD, NumSequenza FROM VMDimensioniD "
                                                        "WHERE IdDimensioneT = ? AND IdDimensione = ?"),
                                         {tipo, nuova.Griglia});
                while (t.next())
                    if (!TestoMBas(t.value(0)).isEmpty())
                        nuova.Posizioni.insert(TestoMBas(t.value(0)).toUpper(), t.value(1).toInt());
                g = griglie.insert(prodotto, nuova);
            }
            return *g;
        };
        struct TRigaDTG {
            qint64 Rigo;
            int Collo;
            QString Variante, Taglia;
            double Qta[21] = {};
        };
        std::vector<TRigaDTG> scritte;
        QHash<QString, qsizetype> indice;
        while (q.next()) {
            const qint64 r = q.value(0).toLongLong();
            const int collo = q.value(1).toInt();
            const TGrigliaMBas &g = griglia(TestoMBas(q.value(2)));
            const QString variante = TestoMBas(q.value(3));
            const QString chiave = QString::number(r) + QLatin1Char('|') + QString::number(collo) + QLatin1Char('|') + variante;
            auto it = indice.constFind(chiave);
            if (it == indice.constEnd()) {
                it = indice.insert(chiave, qsizetype(scritte.size()));
                scritte.push_back({r, collo, variante, g.Griglia});
            }
            const int posizione = g.Posizioni.value(TestoMBas(q.value(4)).toUpper());
            if (posizione >= 1 && posizione <= 20) {
                const double quantita = q.value(5).toDouble();
                TRigaDTG &riga = scritte[size_t(*it)];
                riga.Qta[posizione] += quantita;
                riga.Qta[0] += quantita;
            }
        }
        q.finish();

        QString colonne = chiaviTesta.join(QStringLiteral(", ")) + QStringLiteral(", ") + QLatin1String(d.ChiaveRigo) +
                          (perCollo ? QStringLiteral(", NumCollo") : QString()) + QStringLiteral(", IdVariante, IdTaglia");
        QStringList valori;
        for (int i = 0; i < int(chiaviTesta.size()) + (perCollo ? 4 : 3); ++i)
            valori << QStringLiteral("?");
        for (int i = 1; i <= 20; ++i) {
            colonne += QStringLiteral(", Qta%1").arg(i, 2, 10, QLatin1Char('0'));
            valori << QStringLiteral("?");
        }
        colonne += QStringLiteral(", QtaTotale");
        valori << QStringLiteral("?");
        QSqlQuery scrivi(db.Connessione());
        if (!scrivi.prepare(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + colonne +
                            QStringLiteral(") VALUES (") + valori.join(QStringLiteral(", ")) + QLatin1Char(')')))
            throw EDatabaseError(scrivi.lastError().text());
        for (const TRigaDTG &r : scritte) {
            for (const QVariant &t : testa)
                scrivi.addBindValue(t);
            scrivi.addBindValue(r.Rigo);
            if (perCollo)
                scrivi.addBindValue(r.Collo);
            scrivi.addBindValue(r.Variante);
            scrivi.addBindValue(r.Taglia);
            for (int i = 1; i <= 20; ++i)
                scrivi.addBindValue(r.Qta[i]);
            scrivi.addBindValue(r.Qta[0]);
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
