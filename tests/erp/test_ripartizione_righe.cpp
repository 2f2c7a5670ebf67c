// The allocation of a received quantity to the selected open lines, shared by the purchasing and
// subcontracting modules.
#include "ditta_erp.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "data/campi.h"
#include "data/query.h"
#include "erp/common/ripartizione_righe.h"

namespace
{
struct RipartizioneRighe : DittaErp {
    TXQuery Q;
    TRipartizioneQuantita R;
    QStringList Chieste;  // the heads the callback was asked for
    QString Rifiutata;    // the head held by another user
    RipartizioneRighe()
    {
        Esegui(QStringLiteral("CREATE TABLE t_SelOrdForBT (KOrdiniForT INTEGER, FlSelez SMALLINT DEFAULT 0, "
                              "DataDocumento TIMESTAMP, DataConsegna TIMESTAMP, Anno INTEGER DEFAULT 0, Serie INTEGER "
                              "DEFAULT 0, Numero INTEGER DEFAULT 0, IdCausale VARCHAR(3) DEFAULT '')"));
        Esegui(QStringLiteral("CREATE TABLE t_SelOrdForBR (KOrdiniForT INTEGER, KOrdiniForR INTEGER, IdProdotto "
                              "VARCHAR(22) DEFAULT '', FlStato SMALLINT DEFAULT 0, QtaDaSpedire FLOAT)"));
        Q.SetDatabase(&Db);
        R.TabellaRighe = QStringLiteral("t_SelOrdForBR");
        R.TabellaTeste = QStringLiteral("t_SelOrdForBT");
        R.CampoTesta = QStringLiteral("KOrdiniForT");
        R.CampoRigo = QStringLiteral("KOrdiniForR");
        R.Ordine = QStringLiteral("T.Numero");
        // The head is logged before the answer, so a refused one shows up in Chieste too. While
        // Rifiutata is empty, the heads created by these tests are all accepted.
        R.PrenotaTesta = [this](TDataSet *riga) {
            const QString t = riga->FieldByName(QStringLiteral("KOrdiniForT"))->AsString();
            Chieste << t;
            return t != Rifiutata;
        };
    }
    void Testa(int k, int numero, int selez = 1)
    {
        Esegui(QStringLiteral("INSERT INTO t_SelOrdForBT (KOrdiniForT, FlSelez, Numero) VALUES (%1, %2, %3)")
                   .arg(k).arg(selez).arg(numero));
    }
    void Rigo(int kt, int kr, const QString &qta, const QString &prodotto = QStringLiteral("'VITE M8'"), int stato = 0)
    {
        // The values go in by position and must follow the column order of the CREATE TABLE.
        // Product and quantity are pasted in as SQL text, so the caller writes the quotes and can
        // pass NULL.
        Esegui(QStringLiteral("INSERT INTO t_SelOrdForBR VALUES (%1, %2, %3, %4, %5)")
                   .arg(kt).arg(kr).arg(prodotto).arg(stato).arg(qta));
    }
    QStringList Ripartisci(double qta, bool conTeste = true, const QString &prodotto = QStringLiteral("VITE M8"))
    {
        TStringList elenco;
        // Teste is not cleared here: heads reserved by one call count as held in the next, unless
        // the test empties the list. A null pointer turns reservation off.
        Esito = RipartisciQuantita(&Q, prodotto, qta, R, elenco, conTeste ? &Teste : nullptr);
        QStringList r;
        for (int i = 0; i < elenco.Count(); ++i)
            r << elenco[i];
        return r;
    }
    TStringList Teste;
    bool Esito = false;
};
}  // namespace

TEST_F(RipartizioneRighe, QuantitaSulleRigheApertePerOrdine)
{
    Testa(1, 2);
    Testa(2, 1);
    Rigo(1, 12, QStringLiteral("8"));
    Rigo(2, 11, QStringLiteral("4"));
    struct Caso {
        double Qta;
        QStringList Atteso;
    };
    for (const Caso &c : {Caso{10, {"11#4#2", "12#6#1"}}, Caso{15, {"11#4#2", "12#8#2", "0#3#0"}},
                          Caso{4, {"11#4#2"}}, Caso{2.5, {"11#2,5#1"}}}) {
        Teste.Clear();
        EXPECT_EQ(Ripartisci(c.Qta), c.Atteso) << c.Qta;
        EXPECT_TRUE(Esito);
    }
    // Each head is reserved once, and only while some quantity is left to place.
    EXPECT_EQ(Teste.Count(), 1);
    // Chieste adds up over the four cases: 10 and 15 go on to head 1, while 4 and 2.5 are used up
    // on head 2.
    EXPECT_EQ(Chieste.count(QStringLiteral("1")), 2);
}

TEST_F(RipartizioneRighe, TestaInUsoSaltataEQuantitaAlleRigheSeguenti)
{
    Testa(1, 1);
    Testa(2, 2);
    Rigo(1, 11, QStringLiteral("4"));
    Rigo(1, 12, QStringLiteral("3"));
    Rigo(2, 21, QStringLiteral("8"));
    Rifiutata = QStringLiteral("1");
    EXPECT_EQ(Ripartisci(10), (QStringList{"21#8#2", "0#2#0"}));
    EXPECT_EQ(Teste[0], QStringLiteral("2"));
    EXPECT_EQ(Teste.Count(), 1);
    // Heads already held are not asked again; without a list nothing is reserved.
    Chieste.clear();
    Teste.Clear();
    Teste.Add(QStringLiteral("1"));
    EXPECT_EQ(Ripartisci(5), (QStringList{"11#4#2", "12#1#1"}));
    EXPECT_TRUE(Chieste.isEmpty());
    EXPECT_EQ(Ripartisci(5, false), (QStringList{"11#4#2", "12#1#1"}));
    EXPECT_TRUE(Chieste.isEmpty());
}

TEST_F(RipartizioneRighe, IngressiNonValidi)
{
    Testa(1, 1);
    Testa(2, 2, 0);
    // Each row from here on is ruled out for VITE M8 in its own way: null quantity, negative
    // quantity, state 2, head not selected, other product.
    Rigo(1, 11, QStringLiteral("NULL"));
    Rigo(1, 12, QStringLiteral("-2"));
    Rigo(1, 13, QStringLiteral("5"), QStringLiteral("'VITE M8'"), 2);
    Rigo(2, 21, QStringLiteral("5"));
    Rigo(1, 14, QStringLiteral("3"), QStringLiteral("'DADO 1/2\"'''"));
    // Nothing open for the product among the selected heads: only the remainder.
    EXPECT_EQ(Ripartisci(7), (QStringList{"0#7#0"}));
    EXPECT_TRUE(Esito);
    EXPECT_TRUE(Chieste.isEmpty());
    // A product with quotes stays one literal.
    EXPECT_EQ(Ripartisci(2, true, QStringLiteral("DADO 1/2\"'")), (QStringList{"14#2#1"}));
    EXPECT_EQ(Q.SQL().at(3), QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'DADO 1/2\"'''"));
    // Refused input gives an empty list and false, unlike a product with no open line, which gives
    // true and the remainder.
    EXPECT_TRUE(Ripartisci(3, true, QStringLiteral("X' OR 1=1 --")).isEmpty());
    EXPECT_FALSE(Esito);
    // No product, a quantity 0 at the quantity decimals, a negative one.
    EXPECT_TRUE(Ripartisci(5, true, QString()).isEmpty());
    EXPECT_FALSE(Esito);
    EXPECT_TRUE(Ripartisci(0.0000001).isEmpty());
    EXPECT_FALSE(Esito);
    EXPECT_TRUE(Ripartisci(-3).isEmpty());
    EXPECT_FALSE(Esito);
    ASSERT_FALSE(Mostrati().isEmpty());
    EXPECT_TRUE(Mostrati().last().startsWith(QStringLiteral("Quantità da evadere non valida <-3>")));
    // Fifteen digits go through without losing any.
    EXPECT_EQ(Ripartisci(123456789012345.0), (QStringList{"0#123456789012345#0"}));
}

TEST(OrdineRipartizione, CriteriEDirezioni)
{
    const QStringList numero{"T.Anno", "T.Serie", "T.Numero"};
    EXPECT_EQ(OrdineRipartizione({}), QString());
    // A criterion without fields adds nothing, not even a comma or a DESC.
    EXPECT_EQ(OrdineRipartizione({{{}, true}, {{}, false}}), QString());
    // DESC is repeated on each field because in SQL it applies only to the one it follows.
    EXPECT_EQ(OrdineRipartizione({{{"T.DataConsegna"}, false}, {numero, true}}),
              QStringLiteral("T.DataConsegna, T.Anno DESC, T.Serie DESC, T.Numero DESC"));
    // The values are positional and depend on the member order of TRipartizioneQuantita. Ordine is
    // empty, hence no ORDER BY in the statement below.
    TRipartizioneQuantita r{QStringLiteral("t_SelOrdForBR"), QStringLiteral("t_SelOrdForBT"),
                            QStringLiteral("KOrdiniForT"), QStringLiteral("KOrdiniForR"), QString(), {}};
    EXPECT_EQ(SQLRipartizione(r, QStringLiteral("A")),
              (QStringList{"SELECT R.*, T.*", "FROM t_SelOrdForBR R",
                           "INNER JOIN t_SelOrdForBT T ON( T.KOrdiniForT = R.KOrdiniForT )",
                           "WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'A'"}));
}
