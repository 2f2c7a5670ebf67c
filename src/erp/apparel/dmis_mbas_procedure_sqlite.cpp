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
#include "data/handle_sqlite.h"
#include "data/procedure_sqlite.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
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

// A statement stepped on the engine itself: the stand-in reads tens of thousands of details and
// writes thousands of rows of 25 columns per document, where the driver's variant per value and
// its binding by position cost more than the engine's own work.
class TIstruzioneMBas {
public:
    TIstruzioneMBas(sqlite3 *h, const QString &sql) : FHandle(h)
    {
        const QByteArray testo = sql.toUtf8();
        if (sqlite3_prepare_v2(h, testo.constData(), int(testo.size()), &FQ, nullptr) != SQLITE_OK) {
            const QString errore = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(FQ);
            FQ = nullptr;
            throw EDatabaseError(errore);
        }
    }
    ~TIstruzioneMBas() { sqlite3_finalize(FQ); }
    TIstruzioneMBas(const TIstruzioneMBas &) = delete;
    TIstruzioneMBas &operator=(const TIstruzioneMBas &) = delete;

    // Values by position from 1, bound as the driver binds them: a null text as NULL.
    void Lega(int posto, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: Controlla(sqlite3_bind_int64(FQ, posto, v.toLongLong())); break;
        case QMetaType::Double: Controlla(sqlite3_bind_double(FQ, posto, v.toDouble())); break;
        default: Lega(posto, v.toString());
        }
    }
    void Lega(int posto, const QString &t)
    {
        Controlla(t.isNull() ? sqlite3_bind_null(FQ, posto)
                             : sqlite3_bind_text16(FQ, posto, t.utf16(), int(t.size() * sizeof(char16_t)),
                                                   SQLITE_TRANSIENT));
    }
    void Lega(int posto, const QByteArray &t)
    {
        Controlla(t.isNull() ? sqlite3_bind_null(FQ, posto)
                             : sqlite3_bind_text(FQ, posto, t.constData(), int(t.size()), SQLITE_STATIC));
    }
    void Lega(int posto, qint64 n) { Controlla(sqlite3_bind_int64(FQ, posto, n)); }
    void Lega(int posto, double x) { Controlla(sqlite3_bind_double(FQ, posto, x)); }
    // The next row; false past the last, when the statement is reset for another run.
    bool Passo()
    {
        const int esito = sqlite3_step(FQ);
        if (esito == SQLITE_ROW)
            return true;
        sqlite3_reset(FQ);
        if (esito != SQLITE_DONE)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(FHandle)));
        return false;
    }
    // Ends a run before its last row.
    void Chiudi() { sqlite3_reset(FQ); }
    sqlite3_stmt *Q() const { return FQ; }
    // A text column as stored (UTF-8), a null array for NULL; valid until the next step.
    QByteArrayView Grezzo(int colonna) const
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(FQ, colonna));
        return t ? QByteArrayView(t, sqlite3_column_bytes(FQ, colonna)) : QByteArrayView();
    }

private:
    void Controlla(int esito)
    {
        if (esito != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(FHandle)));
    }
    sqlite3 *FHandle;
    sqlite3_stmt *FQ = nullptr;
};

QByteArray CopiaGrezzo(QByteArrayView v) { return v.isNull() ? QByteArray() : QByteArray(v.data(), v.size()); }

void ScriviDettaglioMBas(TChiamataProcedura &c, const TDocDettaglioMulti &d, bool perCollo)
{
    TXDatabase &db = c.Database;
    sqlite3 *h = HandleSQLite(db.Connessione());
    if (!h)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile"));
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
    {
        TIstruzioneMBas elimina(h, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") +
                                       condizione.join(QStringLiteral(" AND ")));
        for (qsizetype i = 0; i < testa.size(); ++i)
            elimina.Lega(int(i) + 1, testa[i]);
        elimina.Passo();
    }

    // The apparel products among the head's rows.
    const QString righe = QLatin1String(d.TabellaRighe);
    QStringList moda;
    {
        TIstruzioneMBas q(h, QStringLiteral("SELECT DISTINCT IdProdotto FROM ") + righe + QStringLiteral(" WHERE ") +
                                 condizione.join(QStringLiteral(" AND ")) + QStringLiteral(" AND IdProdotto <> ''"));
        for (qsizetype i = 0; i < testa.size(); ++i)
            q.Lega(int(i) + 1, testa[i]);
        while (q.Passo()) {
            const QByteArrayView p = q.Grezzo(0);
            const QString prodotto = p.isNull() ? QString() : QString::fromUtf8(p);
            if (MBASTestProdotto(0, prodotto))
                moda << prodotto;
        }
    }
    if (moda.isEmpty()) {
        c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);
        return;
    }

    // The details of the apparel rows with their size's position, read at once; summed here by
    // document row (and parcel) and variant, in the order they first appear.
    const QString rigo = QStringLiteral("R.") + QLatin1String(d.ChiaveRigo);
    QStringList condRighe;
    for (const QString &k : chiaviTesta)
        condRighe << QStringLiteral("R.") + k + QStringLiteral(" = ?");
    QStringList segnaposti;
    for (qsizetype i = 0; i < moda.size(); ++i)
        segnaposti << QStringLiteral("?");
    TIstruzioneMBas q(
        h, QStringLiteral("SELECT ") + rigo + (perCollo ? QStringLiteral(", R.NumCollo") : QStringLiteral(", 0")) +
               QStringLiteral(", R.IdProdotto, Q.IdVariante, Q.IdDimensioneD, Q.Quantita FROM ") + righe +
               // The rows first (SQLite keeps a CROSS JOIN's order): the details by their index
               // for each row, never the head's rows scanned for each detail.
               QStringLiteral(" R CROSS JOIN DettQtaDoc Q ON Q.FlTipoDocumento = ? AND Q.KTestaDoc = ? AND Q.KRigoDoc = ") +
               rigo + QStringLiteral(" WHERE ") + condRighe.join(QStringLiteral(" AND ")) +
               QStringLiteral(" AND R.IdProdotto IN (") + segnaposti.join(QStringLiteral(", ")) + QLatin1Char(')'));
    int posto = 1;
    q.Lega(posto++, qint64(d.TipoDoc));
    q.Lega(posto++, movimenti ? QVariant(0) : testa.value(0));
    for (const QVariant &t : std::as_const(testa))
        q.Lega(posto++, t);
    for (const QString &p : std::as_const(moda))
        q.Lega(posto++, p);

    // Each product's grid and the position of each of its sizes, read once; a size as stored is
    // looked up once in upper case, then by its stored bytes.
    struct TGrigliaMBas {
        QString Griglia;
        QHash<QString, int> Posizioni; // size detail in upper case -> NumSequenza
        QHash<QByteArray, int> Lette;  // size detail as stored -> NumSequenza (0: none)
        int Posizione(QByteArrayView taglia)
        {
            const QByteArray chiave = QByteArray::fromRawData(taglia.data(), taglia.size());
            auto p = Lette.constFind(chiave);
            if (p == Lette.constEnd()) {
                const int n = Posizioni.value(QString::fromUtf8(taglia).toUpper());
                p = Lette.insert(QByteArray(taglia.data(), taglia.size()), n);
            }
            return *p;
        }
    };
    QHash<QString, TGrigliaMBas> griglie;
    TIstruzioneMBas grigliaProdotto(h, QStringLiteral("SELECT S.IdDimensioneT, A.IdDimensione FROM Articoli A "
                                                      "INNER JOIN VMSettori S ON S.IdSettore = A.IdSettore "
                                                      "WHERE A.IdProdotto = ?"));
    TIstruzioneMBas taglieGriglia(h, QStringLiteral("SELECT IdDimensioneD, NumSequenza FROM VMDimensioniD "
                                                    "WHERE IdDimensioneT = ? AND IdDimensione = ?"));
    const auto testo = [](QByteArrayView v) { return v.isNull() ? QString() : QString::fromUtf8(v); };
    auto griglia = [&](const QString &prodotto) -> TGrigliaMBas & {
        auto g = griglie.find(prodotto);
        if (g == griglie.end()) {
            TGrigliaMBas nuova;
            QString tipo;
            grigliaProdotto.Lega(1, prodotto);
            if (grigliaProdotto.Passo()) {
                tipo = testo(grigliaProdotto.Grezzo(0));
                nuova.Griglia = testo(grigliaProdotto.Grezzo(1));
                grigliaProdotto.Chiudi();
            }
            taglieGriglia.Lega(1, tipo);
            taglieGriglia.Lega(2, nuova.Griglia);
            while (taglieGriglia.Passo()) {
                const QString taglia = testo(taglieGriglia.Grezzo(0));
                if (!taglia.isEmpty())
                    nuova.Posizioni.insert(taglia.toUpper(), sqlite3_column_int(taglieGriglia.Q(), 1));
            }
            g = griglie.insert(prodotto, nuova);
        }
        return *g;
    };
    struct TRigaDTG {
        qint64 Rigo;
        int Collo;
        QByteArray Variante;
        QString Taglia;
        double Qta[21] = {};
    };
    std::vector<TRigaDTG> scritte;
    // The rows written for each document row (and parcel); a row's details come together, so the
    // last row's list is nearly always the one.
    QHash<QPair<qint64, int>, std::vector<size_t>> perRigo;
    std::vector<size_t> *varianti = nullptr;
    qint64 ultimoRigo = 0;
    int ultimoCollo = 0;
    QByteArray ultimoProdotto;
    TGrigliaMBas *g = nullptr;
    sqlite3_stmt *s = q.Q();
    while (q.Passo()) {
        const qint64 r = sqlite3_column_int64(s, 0);
        const int collo = sqlite3_column_int(s, 1);
        const QByteArrayView prodotto = q.Grezzo(2);
        if (!g || prodotto != QByteArrayView(ultimoProdotto)) {
            ultimoProdotto = CopiaGrezzo(prodotto);
            g = &griglia(testo(prodotto));
        }
        if (!varianti || r != ultimoRigo || collo != ultimoCollo) {
            varianti = &perRigo[qMakePair(r, collo)];
            ultimoRigo = r;
            ultimoCollo = collo;
        }
        const QByteArrayView variante = q.Grezzo(3);
        size_t indice = scritte.size();
        for (size_t i : *varianti)
            if (scritte[i].Variante == variante) {
                indice = i;
                break;
            }
        if (indice == scritte.size()) {
            varianti->push_back(indice);
            scritte.push_back({r, collo, CopiaGrezzo(variante), g->Griglia});
        }
        const int posizione = g->Posizione(q.Grezzo(4));
        if (posizione >= 1 && posizione <= 20) {
            const double quantita = sqlite3_column_double(s, 5);
            TRigaDTG &riga = scritte[indice];
            riga.Qta[posizione] += quantita;
            riga.Qta[0] += quantita;
        }
    }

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
    TIstruzioneMBas scrivi(h, QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + colonne +
                                  QStringLiteral(") VALUES (") + valori.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // The head's values stay bound for every row.
    posto = 1;
    for (const QVariant &t : std::as_const(testa))
        scrivi.Lega(posto++, t);
    const int primo = posto;
    for (const TRigaDTG &r : scritte) {
        posto = primo;
        scrivi.Lega(posto++, r.Rigo);
        if (perCollo)
            scrivi.Lega(posto++, qint64(r.Collo));
        scrivi.Lega(posto++, r.Variante);
        scrivi.Lega(posto++, r.Taglia);
        for (int i = 1; i <= 20; ++i)
            scrivi.Lega(posto++, r.Qta[i]);
        scrivi.Lega(posto++, r.Qta[0]);
        scrivi.Passo();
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
