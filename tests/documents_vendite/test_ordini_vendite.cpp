// The ordered goods a delivery note or invoice fulfils: their value, also under a letter of intent,
// the barcode split over the selected orders with their reservations, and the down payments of
// orders and delivery notes.
#include "ditta_vendite.h"

#include "context/servizi_registri.h"
#include "data/query.h"

#include <QProcess>

namespace
{
// The registries' order expenses, counted per order.
class TRegistriSpeseOrdini : public IServiziRegistri {
public:
    // One entry per call, in call order, so a second request for the same order would show as a
    // repeated key.
    QList<int> Letti;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Only order 300 has expenses, 30, an amount that stays recognisable inside the expected
    // total.
    double LeggiSpeseOrdiniIntento(int AKOrdineT) override
    {
        Letti << AKOrdineT;
        return AKOrdineT == 300 ? 30 : 0;
    }
};

// The orders seeded here are matched against the rows of document 1, which each test adds with
// Rigo. RigheDoc reads just that document and RigheOrd reads the order rows of every order, so a
// test chooses its case through the order row key it passes to Rigo.
struct OrdiniVendita : DittaVendite {
    TXQuery RigheDoc, RigheOrd;

    OrdiniVendita()
    {
        // The flag decides whether VAT is added: the value of an 'ON' row is raised by its rate,
        // that of an 'OS' row is taken as it stands.
        Esegui(QStringLiteral("INSERT INTO CausaliOrdCli (IdCausale, FlScorporo) VALUES ('ON', 0), ('OS', 1)"));
        // N8 and N9 both have rate 0 and differ in FlTipoEsportazione alone, so leaving N9 out of
        // a letter's total cannot come from the rate.
        Esegui(QStringLiteral("INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlTipoEsportazione) VALUES "
                              "('22', 'Iva 22', 22, 0), ('N8', 'Non imp. art. 8', 0, 1), ('N9', 'Esente', 0, 0)"));
        // Order 300 is under letter 7 and order 400 under letter 8; 0 means no letter.
        Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, KLettera) VALUES "
                              "(100, 'ON', 2025, 1, 1, 0), (200, 'OS', 2025, 1, 2, 0), (300, 'OS', 2025, 1, 3, 7), "
                              "(400, 'OS', 2025, 1, 4, 8)"));
        Esegui(QStringLiteral(
            "INSERT INTO OrdiniCliRighe (KOrdiniCliR, KOrdiniCliT, NumOrdine, TipoRigo, QuantitaOrd, QuantitaAnn, "
            "ControvaloreNN, ImportoNN, IdIva) VALUES (1001, 100, 1, 0, 10, 0, 1000, 100, '22'), "
            "(2001, 200, 1, 0, 10, 2, 500, 50, '22'), (3001, 300, 1, 0, 10, 0, 1000, 100, 'N8'), "
            "(3002, 300, 2, 0, 10, 0, 1000, 100, 'N8'), (3003, 300, 3, 0, 10, 0, 1000, 100, 'N9'), "
            "(3901, 300, 4, 5, 1, 0, 20, 20, 'N8'), (3902, 300, 5, 9, 1, 0, 7, 7, 'N8'), "
            "(3903, 300, 6, 6, 1, 0, 15, 15, 'N8'), (4001, 400, 1, 0, 10, 0, 1000, 100, 'N8')"));
        // Both charges hang on goods row 3001: 3901 for 20 and 3902 for 7. Only the first may
        // enter the letter's total.
        Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc (FlTipoDocumento, KRigoDoc, KRigoCONAI) VALUES (2, 3001, 3901), "
                              "(2, 3001, 3902)"));
        Esegui(QStringLiteral("INSERT INTO RAEDatiDoc (FlTipoDocumento, KRigoDoc, KRigoRAE) VALUES (2, 3002, 3903)"));
        // Makes row 3902, whose TipoRigo is 9, the CONAI-SA row. Without this setting nothing
        // would mark its 7 as an amount to leave out.
        Config(QStringLiteral("SCON"), QStringLiteral("TipoRigoConaiSA=9"));
        RigheDoc.SetDatabase(&Db);
        RigheDoc.SetSQL(QStringLiteral("SELECT * FROM BolleCliRighe WHERE KBolleCliT = 1 ORDER BY NumOrdine"));
        RigheOrd.SetDatabase(&Db);
        RigheOrd.SetSQL(QStringLiteral("SELECT * FROM OrdiniCliRighe"));
    }

    // A document row: the order row it fulfils, its quantities, price and value.
    void Rigo(int n, int kOrdineR, double q, double saldo, double prezzo, double cv = 0)
    {
        // The first argument fills both %1 places, so n is the row's key and its position. The
        // document key is fixed at 1, the one RigheDoc selects.
        Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliR, KBolleCliT, NumOrdine, KOrdineR, Quantita, "
                              "QuantitaSaldo, Prezzo, ControvaloreNN) VALUES (%1, 1, %1, %2, %3, %4, %5, %6)")
                   .arg(n)
                   .arg(kOrdineR)
                   .arg(q)
                   .arg(saldo)
                   .arg(prezzo)
                   .arg(cv));
    }
};

TEST_F(OrdiniVendita, ValorePerQuantitaEPerValoreConLIvaDelleCausaliSenzaScorporo)
{
    Rigo(1, 0, 5, 0, 10);      // no order reference: nothing
    Rigo(2, 1001, 4, 0, 50);   // 4 of 10 -> 400, VAT-exclusive causal: + 22 %
    Rigo(3, 2001, 7, 2, 60);   // 9 over the open 8 -> the whole 500, no VAT
    double valore = 0;
    EXPECT_TRUE(Modulo->CalcolaTotaleValoreOrdini(&RigheDoc, &RigheOrd, 0, valore));
    // Row 1001 gives 1000 x 4 / 10 = 400, and 488 with VAT. Row 2001 has 10 - 2 = 8 open, so the 7
    // + 2 = 9 fulfilled are capped at its full value.
    EXPECT_DOUBLE_EQ(valore, 488 + 500);
    // By value: 50 of 100 -> half of 1000 with VAT; 60 over 50 -> the whole value.
    EXPECT_TRUE(Modulo->CalcolaTotaleValoreOrdini(&RigheDoc, &RigheOrd, 1, valore));
    // The price alone is set against the order row's ImportoNN, not quantity times price: 50 / 100
    // x 1000 = 500, and 610 with VAT. The variable still held 988 from the first call, so the
    // exact sum also shows that the method starts again from zero.
    EXPECT_DOUBLE_EQ(valore, 610 + 500);
    // An order row without value or quantity adds nothing and divides by nothing.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaOrd = 0, QuantitaAnn = -5, ImportoNN = 0, ControvaloreNN = 0 "
                          "WHERE KOrdiniCliR = 1001"));
    // The update went straight to the database; closing the query keeps the next call from working
    // on rows read before it.
    RigheOrd.Close();
    // With 0 ordered and -5 cancelled, 0 - (-5) still leaves 5 open, so a test of the open
    // quantity alone would not notice the zero order. Both ways of calculating must come down to
    // the 500 of row 2001.
    for (int tipo : {0, 1}) {
        EXPECT_TRUE(Modulo->CalcolaTotaleValoreOrdini(&RigheDoc, &RigheOrd, tipo, valore));
        EXPECT_DOUBLE_EQ(valore, 500);
    }
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(OrdiniVendita, RigoOrdineMancanteMenoUnoConLInformazione)
{
    Rigo(1, 1001, 4, 0, 50);
    // The missing row comes after a good one, so the -1 below also proves that the 488 already
    // summed is not handed back as a partial total.
    Rigo(2, 9999, 1, 0, 1);
    double valore = 0;
    EXPECT_FALSE(Modulo->CalcolaTotaleValoreOrdini(&RigheDoc, &RigheOrd, 0, valore));
    EXPECT_EQ(valore, -1);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Rigo ordine con rif. interno 9999 non trovato.")});
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().tipo, TTipoMessaggio::Informazione);
    Dimentica();
    // This variant reports the missing row with 0 instead of -1. Order 100 has no letter and would
    // give 0 as well, so only the message tells the two cases apart.
    EXPECT_EQ(Modulo->CalcolaTotaleValoreOrdiniIntento(7, &RigheDoc, &RigheOrd, 0), 0);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Rigo ordine con rif. interno 9999 non trovato.")});
}

TEST_F(OrdiniVendita, LetteraDIntentoConSpeseUnaVoltaPerOrdineEQuoteConaiRaee)
{
    TRegistriSpeseOrdini registri;
    // The module reaches the order expenses through this installed service, so it must be in place
    // before the calculation.
    InstallaServiziRegistri(&registri);
    Rigo(1, 3001, 4, 0, 100, 400); // 400, its CONAI share 20 x 400 / 1000 (the CONAI-SA row left out)
    Rigo(2, 3002, 10, 0, 100, 1000); // the whole 1000, its RAEE share 15
    Rigo(3, 3003, 10, 0, 100, 1000); // a VAT code outside the letters
    Rigo(4, 4001, 10, 0, 100, 1000); // another letter
    Rigo(5, 1001, 10, 0, 100, 1000); // no letter
    const double totale = Modulo->CalcolaTotaleValoreOrdiniIntento(7, &RigheDoc, &RigheOrd, 0);
    // The service is a local object; it is uninstalled before it goes out of scope so that no
    // later test calls through a dangling pointer.
    InstallaServiziRegistri(nullptr);
    // Goods 400 and 1000, expenses 30, CONAI 20 x 400 / 1000 = 8 and RAEE 15 x 1000 / 1000 = 15,
    // together 1453.
    EXPECT_DOUBLE_EQ(totale, 400 + 1000 + 30 + 8 + 15);
    // Three document rows point to order 300, yet its expenses are read once; orders 400 and 100
    // are outside the letter and are not asked for.
    EXPECT_EQ(registri.Letti, QList<int>{300});
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

// Of the seeded rows only 201 and 101 can receive ART1: 102 is in state 2, 301 belongs to an order
// that is not selected and 202 is another product. Order 20 is delivered before order 10, so by
// delivery date row 201 comes first.
struct OrdiniBarcode : DittaVendite {
    TXQuery Selezione;
    QStringList Righe, Teste;

    OrdiniBarcode()
    {
        Esegui(QStringLiteral("INSERT INTO t_SelOrdCliBT VALUES (10, 1, 'OC', 2025, 1, 5, '2025-03-01 00:00:00', "
                              "'2025-04-10 00:00:00'), (20, 1, 'OC', 2025, 1, 6, '2025-03-02 00:00:00', "
                              "'2025-04-01 00:00:00'), (30, 0, 'OC', 2025, 1, 7, '2025-03-03 00:00:00', "
                              "'2025-03-05 00:00:00')"));
        Esegui(QStringLiteral("INSERT INTO t_SelOrdCliBR VALUES (101, 10, 'ART1', 0, 4), (102, 10, 'ART1', 2, 5), "
                              "(201, 20, 'ART1', 1, 4), (301, 30, 'ART1', 0, 9), (202, 20, 'ART2', 0, 3)"));
        Selezione.SetDatabase(&Db);
        Config(QStringLiteral("BPOS"), QStringLiteral("FlRicOrdine1=1\nFlOrdRicOrdine1=0"));
    }
    // The rows start empty at each call, while teste is left as it is, because the reservation
    // test carries the orders already held from one split to the next.
    QStringList Dividi(double q, QStringList *teste, int tipo = 0)
    {
        Righe.clear();
        EXPECT_TRUE(Modulo->CheckOrdiniBC(QStringLiteral("ART1"), q, Righe, nullptr, nullptr, &Selezione, tipo, teste));
        return Righe;
    }
};

TEST_F(OrdiniBarcode, QuantitaDivisaSulleRigheSelezionateConIlResto)
{
    // Each entry is row key, quantity and new state, where 2 is a row used up and 1 a row partly
    // used. Here 10 = 4 + 4 + 2, and the 2 that find no row come last under key 0.
    EXPECT_EQ(Dividi(10, nullptr), (QStringList{"201#4#2", "101#4#2", "0#2#0"}));
    EXPECT_EQ(Selezione.SQL(), (QStringList{"SELECT R.*, T.*", "FROM t_SelOrdCliBR R",
                                            "INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = R.KOrdiniCliT )",
                                            "WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'ART1'",
                                            "ORDER BY T.DataConsegna"}));
    Esegui(QStringLiteral("UPDATE t_SelOrdCliBR SET QtaDaSpedire = CASE KOrdiniCliR WHEN 201 THEN 6 ELSE 8 END"));
    // Row 201 takes its 6 and row 101 only 4 of its 8, hence state 1; nothing is left, so there is
    // no entry with key 0.
    EXPECT_EQ(Dividi(10, nullptr), (QStringList{"201#6#2", "101#4#1"}));
    EXPECT_EQ(Dividi(20, nullptr), (QStringList{"201#6#2", "101#8#2", "0#6#0"}));
    // The quantity is written with a decimal comma, which whoever splits these strings has to
    // expect.
    EXPECT_EQ(Dividi(2.5, nullptr), (QStringList{"201#2,5#1"}));
    // Descending order by number; no criterion: no ORDER BY at all.
    Config(QStringLiteral("BPOS"), QStringLiteral("FlRicOrdine1=3\nFlOrdRicOrdine1=1\nFlRicOrdine2=2"));
    EXPECT_EQ(Dividi(10, nullptr), (QStringList{"201#6#2", "101#4#1"}));
    // The descending flag must be repeated on each column of the number, since DESC in SQL covers
    // only the column it follows. The second criterion has no direction set and stays ascending.
    EXPECT_EQ(Selezione.SQL().last(), QStringLiteral("ORDER BY T.Anno DESC, T.Serie DESC, T.Numero DESC, T.DataDocumento"));
    Config(QStringLiteral("BPOS"), QString());
    Dividi(1, nullptr);
    EXPECT_TRUE(Selezione.SQL().last().startsWith(QStringLiteral("WHERE ")));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(OrdiniBarcode, NienteDaDividereEProdottoTraApici)
{
    QStringList righe;
    EXPECT_FALSE(Modulo->CheckOrdiniBC(QString(), 5, righe, nullptr, nullptr, &Selezione, 0, nullptr));
    EXPECT_FALSE(Modulo->CheckOrdiniBC(QStringLiteral("ART1"), 0.0001, righe, nullptr, nullptr, &Selezione, 0, nullptr));
    // Still no SQL: an empty code and a quantity as small as 0.0001 are turned away before the
    // query is built.
    EXPECT_TRUE(Selezione.SQL().isEmpty());
    // A quote in the code stays inside the literal.
    EXPECT_FALSE(Modulo->CheckOrdiniBC(QStringLiteral("A' OR 1=1 --"), 5, righe, nullptr, nullptr, &Selezione, 0, nullptr));
    EXPECT_EQ(Selezione.SQL().at(3), QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'A'' OR 1=1 --'"));
    // The packing lists' selection tables.
    Esegui(QStringLiteral("INSERT INTO t_SelOrdCliPacT SELECT * FROM t_SelOrdCliBT"));
    Esegui(QStringLiteral("INSERT INTO t_SelOrdCliPacR SELECT * FROM t_SelOrdCliBR WHERE KOrdiniCliR = 101"));
    // Kind 3 reads the packing lists' tables, where only row 101 was copied; taking 1 of its 4
    // leaves it in state 1.
    EXPECT_TRUE(Modulo->CheckOrdiniBC(QStringLiteral("ART1"), 1, righe, nullptr, nullptr, &Selezione, 3, nullptr));
    EXPECT_EQ(righe, QStringList{"101#1#1"});
    EXPECT_EQ(Selezione.SQL().at(1), QStringLiteral("FROM t_SelOrdCliPacR R"));
    EXPECT_TRUE(righe.size() == 1 && Mostrati().isEmpty());
}

TEST_F(OrdiniBarcode, OrdiniPrenotatiEInUsoDaAltroUtente)
{
    for (int tipo : {0, 1, 3, 6})
        EXPECT_FALSE(TDMISVen::ProgrammaPrenotazioneBC(tipo).isEmpty());
    EXPECT_EQ(TDMISVen::ProgrammaPrenotazioneBC(1), QStringLiteral("SVEN0008F"));
    EXPECT_TRUE(TDMISVen::ProgrammaPrenotazioneBC(2).isEmpty());
    // Another client holds order 20 under the delivery notes' code.
    QProcess altro;
    // Waits for a whole line from the worker. After 10 seconds without output it returns a null
    // string, so the comparison fails instead of the test hanging.
    const auto riga = [&altro]() -> QString {
        while (!altro.canReadLine())
            if (!altro.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(altro.readLine()).trimmed();
    };
    altro.start(PercorsoProva(ppContatoriWorker), {QStringLiteral("prenota"), FileAzienda(),
                                                    QStringLiteral("OrdiniCliTeste"), QStringLiteral("SVEN0001F"),
                                                    QStringLiteral("20")});
    ASSERT_TRUE(altro.waitForStarted(10000));
    // The split may start only once the worker has confirmed its reservation; otherwise this
    // client could take order 20 first.
    ASSERT_EQ(riga(), QStringLiteral("SI"));
    // Row 201 is skipped with its order, so its 4 pieces go to the remainder: 10 - 4 = 6.
    EXPECT_EQ(Dividi(10, &Teste), (QStringList{"101#4#2", "0#6#0"}));
    EXPECT_EQ(Teste, QStringList{"10"});
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Ordine: OC-6 del 02/03/2025 in uso da altro utente")});
    // What this client already holds is not asked again; the held order is refused again.
    Dimentica();
    // Order 20 comes first by delivery date, so it is tried and refused again even though row 101
    // alone can cover the 3. Order 10 is already in the list and is not added twice.
    EXPECT_EQ(Dividi(3, &Teste), (QStringList{"101#3#1"}));
    EXPECT_EQ(Teste, QStringList{"10"});
    EXPECT_EQ(Mostrati().size(), 1);
    Dimentica();
    // Released by the other client, order 20 is taken.
    altro.write("rilascia\n");
    ASSERT_EQ(riga(), QStringLiteral("RILASCIATO"));
    EXPECT_EQ(Dividi(10, &Teste), (QStringList{"201#4#2", "101#4#2", "0#2#0"}));
    // Newly reserved orders are appended, so 20 follows 10 although its row comes first in the
    // split.
    EXPECT_EQ(Teste, (QStringList{"10", "20"}));
    // The end of its input lets the worker finish, which the next line waits for.
    altro.closeWriteChannel();
    EXPECT_TRUE(altro.waitForFinished(10000));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// Two databases are in play: orders, notes and invoices are in the company's, while the rows of
// the document being edited are in t_RigheDocVen of a separate local file. The work rows name
// order rows, and these lead to the orders whose down payments are added up.
struct IncassiVendita : DittaVendite {
    TXDatabase Locale;

    IncassiVendita()
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE t_RigheDocVen (KRigo INTEGER PRIMARY KEY, KOrdineRifR "
                                                "INTEGER, Stato SMALLINT);"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // Each order isolates one flag. Order 500 counts both amounts through FlContab, 510 only
        // its down payment, 530 only its allowance. Order 520 has no flag set, and its 1000 would
        // stand out at once in a wrong total.
        Esegui(QStringLiteral(
            "INSERT INTO OrdiniCliTeste (KOrdiniCliT, Anno, Serie, Numero, KBolleCliT, KFattCliT, FlContab, "
            "FlNoContabAcconto, FlNoContabAbbuono, Acconto, Abbuono) VALUES "
            "(500, 2025, 1, 1, 50, 0, 1, 0, 0, 100, 10), (510, 2025, 1, 2, 50, 0, 0, 1, 0, 40, 4), "
            "(520, 2025, 1, 3, 50, 0, 0, 0, 0, 1000, 1000), (530, 2025, 1, 4, 0, 60, 0, 0, 1, 7, 3), "
            "(540, 2025, 1, 5, 0, 0, 1, 0, 0, 25, 0), (550, 2025, 1, 6, 51, 0, 1, 0, 0, 60, 6)"));
        Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliR, KOrdiniCliT, NumOrdine) VALUES (5001, 500, 1), "
                              "(5101, 510, 1), (5301, 530, 1), (5401, 540, 1)"));
    }
    // An empty string just clears the table, which gives the case of a document without rows.
    void RigheLavoro(const QString &valori)
    {
        Locale.ExecuteDirect(QStringLiteral("DELETE FROM t_RigheDocVen"));
        if (!valori.isEmpty())
            Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_RigheDocVen VALUES ") + valori);
    }
};

TEST_F(IncassiVendita, AccontiEAbbuoniDegliOrdiniSecondoIFlag)
{
    // Starting from -1 shows that both results are really written, even when they are 0.
    double acconto = -1, abbuono = -1;
    Modulo->CalcolaTotaleIncassiORD(0, 50, QString(), -1, acconto, abbuono);
    // Note 50 gets 100 from order 500 and 40 from order 510; the allowance is the 10 of order 500
    // alone, as the 4 of order 510 has no flag.
    EXPECT_EQ(std::pair(acconto, abbuono), std::pair(140.0, 10.0));
    Modulo->CalcolaTotaleIncassiORD(1, 60, QString(), 0, acconto, abbuono);
    EXPECT_EQ(std::pair(acconto, abbuono), std::pair(0.0, 3.0));
    // Through the document's work rows (state 3 left out): orders not yet taken by a document, or
    // all of them.
    RigheLavoro(QStringLiteral("(1, 5001, 0), (2, 5401, 0), (3, 5101, 3), (4, 0, 0)"));
    // Order 500 is already on note 50 and drops out, leaving the 25 of order 540. With the last
    // argument at 1 it counts again: 100 + 25 = 125.
    Modulo->CalcolaTotaleIncassiORD(0, 0, QStringLiteral("t_RigheDocVen"), 0, acconto, abbuono);
    EXPECT_EQ(std::pair(acconto, abbuono), std::pair(25.0, 0.0));
    Modulo->CalcolaTotaleIncassiORD(0, 0, QStringLiteral("t_RigheDocVen"), 1, acconto, abbuono);
    EXPECT_EQ(std::pair(acconto, abbuono), std::pair(125.0, 10.0));
    RigheLavoro(QString());
    Modulo->CalcolaTotaleIncassiORD(0, 0, QStringLiteral("t_RigheDocVen"), 1, acconto, abbuono);
    EXPECT_EQ(std::pair(acconto, abbuono), std::pair(0.0, 0.0));
}

TEST_F(IncassiVendita, AccontiDelleBolleDellaFattura)
{
    // Note 50 posts its own 300 / 30 (its orders 140 / 10); note 51 does not post and carries its
    // order's 60 / 6; note 52 keeps its own allowance out of the accounts (15) and nothing of its
    // orders; note 53 has neither.
    Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, Anno, Serie, Numero, Acconto, Abbuono, FlContab, "
                          "FlNoContabAcconto, FlNoContabAbbuono) VALUES (50, 2025, 1, 1, 300, 30, 1, 0, 0), "
                          "(51, 2025, 1, 2, 5, 0, 0, 0, 0), (52, 2025, 1, 3, 0, 15, 0, 0, 1), (53, 2025, 1, 4, 0, 0, 0, 0, 0)"));
    double a = -1, b = -1, ao = -1, bo = -1;
    // The "x" is not a key and must be passed over without disturbing the notes around it.
    const QStringList elenco{"50", "51", "x", "52", "53"};
    Modulo->CalcolaTotaleIncassiDDT(0, &elenco, a, b, ao, bo);
    EXPECT_EQ((std::array{a, b, ao, bo}), (std::array{300.0 + 60, 30.0 + 6 + 15, 0.0, 0.0}));
    // By the invoice's rows: the notes' amounts less their orders', the orders' apart.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliR, KFattCliT, NumOrdine) VALUES (901, 90, 1), (902, 90, 2), "
                          "(903, 90, 3), (904, 90, 4)"));
    // Note 50 is linked to two invoice rows but must count once, 300 and not 600.
    Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliR, KBolleCliT, NumOrdine, KFatturaR) VALUES "
                          "(1, 50, 1, 901), (2, 50, 2, 902), (3, 51, 1, 903), (4, 53, 1, 904)"));
    Modulo->CalcolaTotaleIncassiDDT(90, nullptr, a, b, ao, bo);
    // Note 50 leaves 300 - 140 = 160 and 30 - 10 = 20, and its orders' 140 and 10 go to the second
    // pair. The 60 and 6 of note 51 stay in the first pair although they come from its order,
    // because that note posts nothing of its own.
    EXPECT_EQ((std::array{a, b, ao, bo}), (std::array{300.0 - 140 + 60, 30.0 - 10 + 6, 140.0, 10.0}));
}
} // namespace
