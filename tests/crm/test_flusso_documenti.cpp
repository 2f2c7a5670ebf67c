// The document flow without widgets: the root query's text, the chains of both forms and
// directions written into the work table with their paths, the completion from the heads, the
// labels and the reading of one node's children, on a company whose documents derive from one
// another.

#include "crm/accounts/analyses/flusso_documenti_regole.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "flusso_prova.h"
#include "ui_scriptata.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace FlussoDoc;

namespace
{

TDateTime Giorno(int a, int m, int g) { return DataDaQDate(QDate(a, m, g)); }

struct Flusso : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{false, QString::fromLatin1(SQLFlussoProva)};
    LocaleFlusso Locale{Ditta.Dir.path()};
    TMotoreFlusso Motore{&Ditta.Db, &Locale.Db};

    // Each row of the work table in the order written: its path, then type/key.
    QStringList Righe()
    {
        QStringList out;
        for (const TRigaFlusso &r : Motore.LeggiRighe(SQLTuttiRighe())) {
            QStringList p;
            for (int v : r.Livelli)
                if (v > 0)
                    p << QString::number(v);
            out << p.join(QLatin1Char('.')) + QLatin1Char(' ') + QString::number(r.TipoDocumento) +
                       QLatin1Char('/') + QString::number(r.KDoc);
        }
        return out;
    }
    QStringList Esegui(bool fornitori, int tipo, bool su, const QString &conto = QString(),
                       const QString &articolo = QString())
    {
        Motore.Parametri = TParametriFlusso();
        Motore.Parametri.Fornitori = fornitori;
        Motore.Parametri.TipoDocumento = tipo;
        Motore.Parametri.IdConto = conto;
        Motore.Parametri.IdProdotto = articolo;
        Motore.VaiSu = su;
        Motore.Esegui();
        return Righe();
    }
};

} // namespace

TEST(FlussoDocumentiRegole, QueryDelleRadiciSuSQLServer)
{
    const auto sql = [](auto imposta) {
        TParametriFlusso p;
        imposta(p);
        return SQLRadici(p, tdbSQLServer);
    };
    const QString base = QStringLiteral("SELECT T.KFattCliT, T.IdCausale, T.DataDocumento, T.IdCliente AS IdCliente "
                                        "FROM FattureCliTeste T LEFT JOIN FattureCliRighe R ON R.KFattCliT = "
                                        "T.KFattCliT");
    const QString coda = QStringLiteral(" GROUP BY T.KFattCliT, T.IdCausale, T.DataDocumento, T.IdCliente ORDER BY "
                                        "T.DataDocumento, T.KFattCliT");
    EXPECT_EQ(sql([](TParametriFlusso &) {}), base + coda);
    // A year filters its series too: an empty one is series 0.
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.Anno = 2024; }), base + " WHERE T.Anno = 2024 AND T.Serie = 0" + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.Serie = 2; }), base + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.Numero = 7; }), base + " WHERE T.Numero = 7" + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.IdConto = QStringLiteral("C'1"); }),
              base + " WHERE T.IdCliente = N'C''1'" + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.DaData = Giorno(2024, 1, 2); }),
              base + " WHERE T.DataDocumento >= '01/02/2024'" + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.AData = Giorno(2024, 3, 4); }),
              base + " WHERE T.DataDocumento <= '03/04/2024'" + coda);
    // The typed article stays a literal whatever it holds.
    EXPECT_EQ(sql([](TParametriFlusso &p) { p.IdProdotto = QStringLiteral("A' OR 1=1 --"); }),
              base + " WHERE R.IdProdotto = N'A'' OR 1=1 --'" + coda);
    EXPECT_EQ(sql([](TParametriFlusso &p) {
                  p.Anno = 2024;
                  p.Serie = 2;
                  p.Numero = 7;
                  p.IdConto = QStringLiteral("C1");
                  p.DaData = Giorno(2024, 1, 2);
                  p.AData = Giorno(2024, 3, 4);
                  p.IdProdotto = QStringLiteral("A1");
              }),
              base +
                  " WHERE T.Anno = 2024 AND T.Serie = 2 AND T.Numero = 7 AND T.IdCliente = N'C1' AND "
                  "T.DataDocumento >= '01/02/2024' AND T.DataDocumento <= '03/04/2024' AND R.IdProdotto = N'A1'" +
                  coda);
    // Customer delivery notes: only those addressed to customers.
    EXPECT_TRUE(sql([](TParametriFlusso &p) { p.TipoDocumento = 0; })
                    .contains(QStringLiteral(" WHERE T.IdClienteTp = 'CL' GROUP BY")));
    EXPECT_FALSE(sql([](TParametriFlusso &p) { p.TipoDocumento = 2; }).contains(QStringLiteral("IdClienteTp")));
    // Purchase requests have no supplier: an empty text in its place, whatever the form holds.
    const QString rda = sql([](TParametriFlusso &p) {
        p.Fornitori = true;
        p.TipoDocumento = 15;
        p.IdConto = QStringLiteral("F1");
    });
    EXPECT_EQ(rda, QStringLiteral("SELECT T.KRDAT, T.IdCausale, T.DataDocumento, CAST('' AS NVARCHAR(8)) AS "
                                  "IdFornitore FROM RDATeste T LEFT JOIN RDARighe R ON R.KRDAT = T.KRDAT GROUP BY "
                                  "T.KRDAT, T.IdCausale, T.DataDocumento ORDER BY T.DataDocumento, T.KRDAT"));
    EXPECT_TRUE(sql([](TParametriFlusso &p) {
                    p.Fornitori = true;
                    p.TipoDocumento = 12;
                    p.IdConto = QStringLiteral("F1");
                }).contains(QStringLiteral("WHERE T.IdFornitore = N'F1'")));
    // Each form has its own types.
    for (auto [fornitori, tipo] : {std::pair{false, 10}, std::pair{false, 5}, std::pair{true, 2},
                                   std::pair{true, 13}, std::pair{false, -1}}) {
        try {
            sql([&](TParametriFlusso &p) {
                p.Fornitori = fornitori;
                p.TipoDocumento = tipo;
            });
            ADD_FAILURE() << tipo;
        } catch (const EXError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Tipo documento non supportato"));
        }
    }
}

TEST(FlussoDocumentiRegole, ParametriRifiutatiPercorsiEComposizione)
{
    const auto errore = [](auto imposta) {
        TParametriFlusso p;
        imposta(p);
        return ControllaParametri(p);
    };
    EXPECT_EQ(errore([](TParametriFlusso &) {}), QString());
    EXPECT_EQ(errore([](TParametriFlusso &p) { p.Anno = -1; }), QStringLiteral("L'anno non può essere negativo"));
    EXPECT_EQ(errore([](TParametriFlusso &p) { p.Serie = -1; }), QStringLiteral("La serie non può essere negativa"));
    EXPECT_EQ(errore([](TParametriFlusso &p) { p.Numero = -3; }), QStringLiteral("Il numero non può essere negativo"));
    EXPECT_EQ(errore([](TParametriFlusso &p) {
                  p.DaData = Giorno(2024, 2, 1);
                  p.AData = Giorno(2024, 1, 1);
              }),
              QStringLiteral("La data iniziale è successiva alla data finale"));

    TLivelli lv{};
    lv[0] = 3;
    lv[1] = 12;
    EXPECT_EQ(GenKeyS(lv), QStringLiteral("0000000003") + QStringLiteral("0000000012") + QString(80, QLatin1Char('0')));
    EXPECT_EQ(Profondita(lv), 2);
    // Fields are replaced once: a value holding a field's name stays as it is.
    EXPECT_EQ(Componi(QStringLiteral("X IN ({S}) AND K = {K}{P}"), QStringLiteral("SELECT {K}"), 7,
                      WHEREProd(QStringLiteral("{S}"))),
              QStringLiteral("X IN (SELECT {K}) AND K = 7 AND IdProdotto = N'{S}'"));
    EXPECT_EQ(WHEREProd(QStringLiteral("  ")), QString());
}

TEST_F(Flusso, ClientiPrecedentiDaUnaFattura)
{
    // Invoice 1 <- delivery notes 1 and 2; each reaches its order, delivery note 1 also its packing
    // list (and through it the order again); order 1 under delivery note 2 reaches the supplier order
    // bought for its row 203 (with that order's delivery note and invoice). Invoice 2 comes from the
    // packing list; invoice 3 has no rows and is a root all the same.
    const QStringList righe = Esegui(false, 1, false, QStringLiteral("C1"));
    const QStringList atteso{"1 1/1",           "1.1 0/1",         "1.1.1 2/1",       "1.1.1.1 4/1",
                             "1.1.2 3/1",       "1.1.2.1 2/1",     "1.1.2.1.1 4/1",   "1.2 0/2",
                             "1.2.1 2/1",       "1.2.1.1 4/1",     "1.2.1.2 12/1",    "1.2.1.2.1 10/1",
                             "1.2.1.2.1.1 11/1", "1.2.1.2.2 11/1", "2 1/2",           "2.1 3/1",
                             "2.1.1 2/1",       "2.1.1.1 4/1",     "3 1/3"};
    EXPECT_EQ(righe, atteso);
    // Everything completed from its head.
    const QList<TRigaFlusso> r = Motore.LeggiRighe(SQLTuttiRighe());
    ASSERT_EQ(r.size(), atteso.size());
    EXPECT_EQ(r[1].IdCausale, QStringLiteral("DT"));
    EXPECT_EQ(r[1].NumeroDoc, 1);
    EXPECT_EQ(r[1].DataDoc, Giorno(2024, 1, 20));
    EXPECT_EQ(r[1].IdConto, QStringLiteral("C1"));
    EXPECT_EQ(r[10].IdConto, QStringLiteral("F1"));
    EXPECT_EQ(r[10].NumeroDoc, 1);
    EXPECT_EQ(r[4].GenKeyS, QStringLiteral("0000000001") + QStringLiteral("0000000001") +
                                QStringLiteral("0000000002") + QString(70, QLatin1Char('0')));
}

TEST_F(Flusso, UnArticoloLimitaRadiciEOgniPasso)
{
    // A3 is only on delivery note 2's side of invoice 1; invoices without A3 are no roots.
    EXPECT_EQ(Esegui(false, 1, false, QStringLiteral("C1"), QStringLiteral("A3")),
              (QStringList{"1 1/1", "1.1 0/2", "1.1.1 2/1", "1.1.1.1 12/1", "1.1.1.1.1 10/1", "1.1.1.1.1.1 11/1",
                           "1.1.1.1.2 11/1"}));
    // A2 on an order: its offer row only; the purchasing side is of A3 and A4.
    EXPECT_EQ(Esegui(false, 2, false, QString(), QStringLiteral("A2")), (QStringList{"1 2/1", "1.1 4/1"}));
    // With quotes the article stays a value: nothing found, and the work table as it was.
    EXPECT_EQ(Esegui(false, 2, false, QString(), QStringLiteral("A2' OR ''='")), (QStringList{"1 2/1", "1.1 4/1"}));
}

TEST_F(Flusso, ClientiSuccessiviNumeraInUnaSolaSequenza)
{
    // The packing list's delivery notes and its invoice are its children 1, 2 and 3; the invoice
    // has no children of its own.
    EXPECT_EQ(Esegui(false, 3, true),
              (QStringList{"1 3/1", "1.1 0/1", "1.1.1 1/1", "1.2 0/3", "1.3 1/2"}));
    // From the offer: its order with everything after it, then the delivery notes and invoices
    // reached from its rows (none directly).
    EXPECT_EQ(Esegui(false, 4, true),
              (QStringList{"1 4/1", "1.1 2/1", "1.1.1 0/1", "1.1.1.1 1/1", "1.1.2 0/2", "1.1.2.1 1/1", "1.1.3 3/1",
                           "1.1.3.1 0/1", "1.1.3.1.1 1/1", "1.1.3.2 0/3", "1.1.3.3 1/2"}));
    // Invoices have no successors; delivery note roots are only the customers' (not number 3's CP).
    EXPECT_EQ(Esegui(false, 1, true), (QStringList{"1 1/1", "2 1/2", "3 1/3"}));
    EXPECT_EQ(Esegui(false, 0, true), (QStringList{"1 0/1", "1.1 1/1", "2 0/2", "2.1 1/1", "3 0/3"}));
}

TEST_F(Flusso, FornitoriSuccessiviDaUnaRichiesta)
{
    // The request's row 502 led to order 3 without an offer; its offer's two rows led to two
    // orders, numbered 1 and 2 under the offer; invoice 1 is reached twice, under order 1 and
    // under its delivery note.
    EXPECT_EQ(Esegui(true, 15, true, QStringLiteral("F1")),
              (QStringList{"1 15/1", "1.1 12/3", "1.2 14/1", "1.2.1 12/1", "1.2.1.1 10/1", "1.2.1.1.1 11/1",
                           "1.2.1.2 11/1", "1.2.2 12/2"}));
    const QList<TRigaFlusso> r = Motore.LeggiRighe(SQLTuttiRighe());
    // Requests name no account.
    EXPECT_EQ(r[0].IdConto, QString());
    EXPECT_EQ(r[1].IdConto, QStringLiteral("F2"));
}

TEST_F(Flusso, FornitoriPrecedenti)
{
    // Invoice 1 <- its delivery note <- order 1 <- customer order 1 (and its delivery note 2), and
    // order 1 again straight from the invoice's row.
    EXPECT_EQ(Esegui(true, 11, false),
              (QStringList{"1 11/1", "1.1 10/1", "1.1.1 12/1", "1.1.1.1 2/1", "1.1.1.1.1 0/2", "1.1.1.1.1.1 1/1",
                           "1.2 12/1", "1.2.1 2/1", "1.2.1.1 0/2", "1.2.1.1.1 1/1"}));
    // Order 2 <- the offer of its row <- the orders of that offer's rows found (itself).
    // Order 3 <- the request of its row, raised for customer order 1.
    EXPECT_EQ(Esegui(true, 12, false, QStringLiteral("F2")),
              (QStringList{"1 12/3", "1.1 15/1", "1.1.1 2/1", "1.1.1.1 0/2", "1.1.1.1.1 1/1"}));
    EXPECT_EQ(Esegui(true, 14, false),
              (QStringList{"1 14/1", "1.1 2/1", "1.1.1 0/2", "1.1.1.1 1/1", "1.2 15/1", "1.2.1 2/1", "1.2.1.1 0/2",
                           "1.2.1.1.1 1/1"}));
}

TEST_F(Flusso, NessunaRadiceLasciaLaTabellaEMancaUnaTesta)
{
    Esegui(false, 3, true);
    const QStringList prima = Righe();
    Motore.Parametri.Anno = 1990;
    EXPECT_EQ(Motore.Esegui(), 0);
    EXPECT_EQ(Righe(), prima);

    // A head gone before the completion: the rows written stay, the run stops with the message.
    Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM BolleCliTeste WHERE KBolleCliT = 3"));
    Motore.Parametri = TParametriFlusso();
    Motore.Parametri.TipoDocumento = 3;
    Motore.VaiSu = true;
    try {
        Motore.Esegui();
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Documento non trovato"));
    }
    EXPECT_EQ(Righe().size(), 5);

    // A work table another reader holds cannot be emptied: told, and nothing written.
    TXTable aperta;
    aperta.SetDatabase(&Locale.Db);
    aperta.SetTableName(QStringLiteral("t_TracciabDoc"));
    aperta.Open();
    Motore.Parametri.TipoDocumento = 2;
    EXPECT_EQ(Motore.Esegui(), -1);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in pulizia tabella"))) << Ui.Messaggi[0].testo.toStdString();
    aperta.Close();
    EXPECT_EQ(Righe().size(), 5);
}

TEST_F(Flusso, EtichetteEFigliDiUnNodo)
{
    Esegui(false, 2, false);
    const QList<TRigaFlusso> radici = Motore.LeggiRighe(SQLRadiciAlbero());
    ASSERT_EQ(radici.size(), 1);
    const TRigaFlusso &o = radici[0];
    EXPECT_EQ(EtichettaNodo(o, false, true, QString()), QStringLiteral("Ordine cliente: 2024/OC/7 del 10/01/2024"));
    EXPECT_EQ(EtichettaNodo(o, true, true, QString()), QStringLiteral("Conferma: 2024/OC/7 del 10/01/2024"));
    EXPECT_EQ(EtichettaNodo(o, false, false, Motore.RagioneSociale(false, o.IdConto)),
              QStringLiteral("Ordine cliente: 2024/OC/7 del 10/01/2024 - Cliente: C1 - Rossi S.r.l."));

    const TObjNode radice = NodoRadice(o, QStringLiteral("x"));
    EXPECT_EQ(radice.LivSucc1, QStringLiteral("Liv2"));
    EXPECT_EQ(radice.LivSucc2, QStringLiteral("Liv3"));
    EXPECT_EQ(radice.Livello, 1);
    EXPECT_EQ(radice.TipoNodo, tnOrdine);
    // Only the node's own children, not their descendants.
    const QList<TRigaFlusso> figli = Motore.LeggiRighe(SQLFigli(radice));
    QStringList tipi;
    for (const TRigaFlusso &r : figli)
        tipi << QString::number(r.TipoDocumento);
    EXPECT_EQ(tipi, (QStringList{"4", "12", "14", "15"}));
    // A supplier offer under a customer order names its supplier when the form has no account.
    const TRigaFlusso &offerta = figli[2];
    EXPECT_EQ(EtichettaNodo(offerta, false, false, Motore.RagioneSociale(true, offerta.IdConto)),
              QStringLiteral("Richiesta offerta: 2024/QF/1 del 12/01/2024 - Fornitore: F1 - Verdi Forniture"));
    // A purchase request never names one.
    EXPECT_EQ(EtichettaNodo(figli[3], false, false, QString()),
              QStringLiteral("Richiesta acquisto: 2024/RA/1 del 11/01/2024"));
    const TObjNode figlio = NodoFiglio(radice, offerta, QStringLiteral("y"));
    EXPECT_EQ(figlio.LivSucc1, QStringLiteral("Liv3"));
    EXPECT_EQ(figlio.Livello, 0);
    EXPECT_EQ(figlio.TipoNodo, tnRDO);
    ASSERT_EQ(Motore.LeggiRighe(SQLFigli(figlio)).size(), 1);
    EXPECT_EQ(Motore.LeggiRighe(SQLFigli(figlio))[0].TipoDocumento, 12);
    TObjNode profondo = figlio;
    profondo.LivSucc1 = QStringLiteral("Liv10");
    EXPECT_EQ(SQLFigli(profondo), QString());
}
