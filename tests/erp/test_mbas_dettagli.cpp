// The size-grid rows of the documents: the procedures the hook runs by document type, their
// failures, the embedded company's stand-ins, the deletes; and the check of the unpriced details.
#include "erp/support/ditta_mbas.h"

#include "context/config/config_ditta.h"
#include "context/righe_documento.h"
#include "data/dataset.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/xdataset.h"

namespace
{
// The tests pass Testa to the module and compare the procedure calls collected in Chiamate, or the
// rows written when the built-in procedures run.
struct DettagliMBas : DittaMBas {
    QStringList Chiamate;
    // One head with every document's key: the key of type n is 100 + n.
    std::unique_ptr<TXQuery> Testa;

    DettagliMBas()
    {
        Crea();
        Testa = std::make_unique<TXQuery>();
        Testa->UsaDizionario = false;
        Testa->SetDatabase(&Db);
        // The values are literals, so no document has to exist in the tables. There is no key for
        // type 5, and type 99 is found by Esercizio and Protocollo instead of a head key.
        Testa->SetSQL(QStringLiteral("SELECT 100 AS KBolleCliT, 101 AS KFattCliT, 102 AS KOrdiniCliT, 103 AS KPackingT, "
                                     "104 AS KOfferteCliT, 106 AS KVenditaDettT, 110 AS KBolleForT, 111 AS KFattForT, "
                                     "112 AS KOrdiniForT, 2025 AS Esercizio, 77 AS Protocollo"));
        Testa->Open();
    }
    ~DettagliMBas() override { Testa.reset(); }

    // Every procedure records its call; those named in falliscono raise the error.
    void Registra(const QStringList &falliscono = {})
    {
        // The names come from the module's own table of documents, so a type added there is
        // recorded too. The parcels' procedure is not in that table and is added by hand.
        QStringList nomi;
        for (const TDocDettaglioMulti &d : DocumentiDettaglioMulti())
            nomi << QLatin1String(d.Procedura);
        nomi << QStringLiteral("spVMPackingColliDTG_Crea");
        // The name and the list of failures are captured by value because the handler runs after
        // this method has returned. Registering a name again replaces its handler, which lets a
        // test call Registra several times with different failures.
        for (const QString &n : nomi)
            RegistraProceduraSQLite(n, [this, n, falliscono](TChiamataProcedura &c) {
                QString a = n;
                // Only the parameters really passed are written, so the text also proves which key
                // was used: "KTesta=100" for a document, "Esercizio=2025 Protocollo=77" for a
                // movement.
                for (const char *p : {"KTesta", "Esercizio", "Protocollo"})
                    if (c.Parametro(QLatin1String(p)))
                        a += QLatin1Char(' ') + QLatin1String(p) + QLatin1Char('=') + c.Valore(QLatin1String(p)).toString();
                // The call is noted before the error is raised, so a failed procedure still
                // appears in Chiamate.
                Chiamate << a;
                if (falliscono.contains(n))
                    throw EDatabaseError(QStringLiteral("tabella bloccata"));
                c.ImpostaUscita(QStringLiteral("RETURN_VALUE"), 0);
            });
    }
};
}  // namespace

TEST_F(DettagliMBas, OgniTipoDocumentoLaSuaProceduraConLaChiave)
{
    Registra();
    // Each case pairs a document type with the exact text that the recording handler must produce.
    // A wrong procedure, a wrong key or an extra parameter all show up as a different string.
    const struct {
        int tipo;
        const char *chiamata;
    } casi[] = {
        {0, "spVMBolleCliRigheDTG_Crea KTesta=100"},   {1, "spVMFattureCliRigheDTG_Crea KTesta=101"},
        {2, "spVMOrdiniCliRigheDTG_Crea KTesta=102"},  {3, "spVMPackingRigheDTG_Crea KTesta=103"},
        {4, "spVMOfferteCliRigheDTG_Crea KTesta=104"}, {6, "spVMVenditeDettRDTG_Crea KTesta=106"},
        {10, "spVMBolleForRigheDTG_Crea KTesta=110"},  {11, "spVMFattureForRigheDTG_Crea KTesta=111"},
        {12, "spVMOrdiniForRigheDTG_Crea KTesta=112"},
        {99, "spVMMovMagazzinoDTG_Crea Esercizio=2025 Protocollo=77"},
    };
    for (const auto &c : casi) {
        Chiamate.clear();
        // This goes through the base module's hook, whereas the later calls use the apparel module
        // directly, so the loop also proves that the hook reaches it.
        EXPECT_TRUE(DMIBase->VMProtoRegDettMulti(c.tipo, 1, Testa.get())) << c.tipo;
        EXPECT_EQ(Chiamate, QStringList{QLatin1String(c.chiamata)}) << c.tipo;
    }
    // Operation 2 and a type without size-grid rows touch nothing.
    Chiamate.clear();
    // The two cases differ in their result: an operation that needs no work is a success, a type
    // without size-grid rows is not. Neither shows a message.
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(0, 2, Testa.get()));
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(5, 1, Testa.get()));
    EXPECT_TRUE(Chiamate.isEmpty());
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(DettagliMBas, PackingListPerColloSoloDopoLeRighe)
{
    Registra();
    // With the option unset, a packing list runs only the procedure of its rows.
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(3, 1, Testa.get()));
    EXPECT_EQ(Chiamate, QStringList{QStringLiteral("spVMPackingRigheDTG_Crea KTesta=103")});

    // The option is changed after the module was created and takes effect at the next call.
    Config(QStringLiteral("SPKG"), QStringLiteral("FlPackingPerCollo=1"));
    Chiamate.clear();
    EXPECT_TRUE(Modulo->VMRegistraDettaglioMulti(3, 1, Testa.get()));
    // The list is compared in order: the rows must be built before the parcels.
    EXPECT_EQ(Chiamate, (QStringList{QStringLiteral("spVMPackingRigheDTG_Crea KTesta=103"),
                                     QStringLiteral("spVMPackingColliDTG_Crea KTesta=103")}));

    // The rows failing: the parcels are not run; the parcels failing: false.
    Registra({QStringLiteral("spVMPackingRigheDTG_Crea")});
    Chiamate.clear();
    // One recorded call is enough to show the stop: the rows' procedure was entered and failed,
    // and the parcels' one was never reached.
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(3, 1, Testa.get()));
    EXPECT_EQ(Chiamate, QStringList{QStringLiteral("spVMPackingRigheDTG_Crea KTesta=103")});
    // Registering again also makes the rows' procedure succeed, so the failure now comes from the
    // second step alone.
    Registra({QStringLiteral("spVMPackingColliDTG_Crea")});
    Chiamate.clear();
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(3, 1, Testa.get()));
    EXPECT_EQ(Chiamate.size(), 2);
    // Mostrati keeps the messages of both failing calls. Each names the procedure that failed,
    // followed by the text of the database error.
    EXPECT_EQ(Mostrati(), (QStringList{
                              QStringLiteral("Errore in esecuzione stored procedure spVMPackingRigheDTG_Crea. Errore: "
                                             "tabella bloccata"),
                              QStringLiteral("Errore in esecuzione stored procedure spVMPackingColliDTG_Crea. Errore: "
                                             "tabella bloccata"),
                          }));
}

TEST_F(DettagliMBas, ProceduraMancanteOTestataSenzaChiave)
{
    // With the procedure gone, the failure arises in the call itself and not inside a handler.
    RimuoviProceduraSQLite(QStringLiteral("spVMBolleCliRigheDTG_Crea"));
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(0, 1, Testa.get()));
    // ASSERT stops the test here if there is no message, since the next line reads the first
    // element.
    ASSERT_EQ(Mostrati().size(), 1);
    // Only the beginning is compared, because the rest is the wording of the database layer.
    EXPECT_TRUE(Mostrati()[0].startsWith(QStringLiteral("Errore in esecuzione stored procedure spVMBolleCliRigheDTG_Crea. "
                                                        "Errore: ")));
    // All procedures are registered again, so an empty Chiamate below proves that the module
    // stopped before running one, not that none was available.
    Registra();
    TXQuery altra;
    altra.UsaDizionario = false;
    altra.SetDatabase(&Db);
    altra.SetSQL(QStringLiteral("SELECT 1 AS KAltro"));
    altra.Open();
    // The head has rows but no KFattCliT column. This case and the null head both return false
    // with a message of their own, which takes the count from 1 to 3.
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(1, 1, &altra));
    EXPECT_FALSE(Modulo->VMRegistraDettaglioMulti(1, 1, nullptr));
    EXPECT_TRUE(Chiamate.isEmpty());
    EXPECT_EQ(Mostrati().size(), 3);
}

// The stand-in: one row per document row of an apparel product and variant, the details summed by
// size position; the second call rebuilds, the delete empties, another head is untouched.
TEST_F(DettagliMBas, RigheTaglieRicostruiteEdEliminate)
{
    // Head 100 has two apparel rows and the row of BOTTONE, which must get no size row. Head 200
    // is there to show that other documents are left out.
    Esegui(QStringLiteral(
        "INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, IdProdotto, Quantita) VALUES "
        "(100, 1, 5001, 'GIACCA01', 10), (100, 2, 5002, 'BOTTONE', 4), (100, 3, 5003, 'MAGLIA01', 3), "
        "(200, 1, 5004, 'GIACCA01', 1)"));
    // For row 5001, variant A BLULANA has S 2 and M 3 + 1.5 = 4.5, total 6.5. In A ROSCOT the size
    // 42 is not in the letter grid, so its 9 pieces enter neither a column nor the total, which
    // stays 4. Detail 8 has the same keys but document type 1, and is ignored.
    Esegui(QStringLiteral(
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, IdDimensioneD, Quantita) VALUES "
        "(1, 0, 100, 5001, 'A BLULANA', 'S', 2), (2, 0, 100, 5001, 'A BLULANA', 'M', 3), "
        "(3, 0, 100, 5001, 'A BLULANA', 'M', 1.5), (4, 0, 100, 5001, 'A ROSCOT', 'XL', 4), "
        "(5, 0, 100, 5001, 'A ROSCOT', '42', 9), (6, 0, 100, 5002, '', '', 4), "
        "(7, 0, 100, 5003, 'A BLULANA', '48', 3), (8, 1, 100, 5001, 'A BLULANA', 'L', 7), "
        "(9, 0, 200, 5004, 'A BLULANA', 'L', 1)"));
    // A row left from an earlier registration, for a variant the document no longer has. The first
    // rebuild must remove it.
    Esegui(QStringLiteral("INSERT INTO VMBolleCliRigheDTG (KBolleCliT, KBolleCliR, IdVariante, QtaTotale) VALUES "
                          "(100, 5001, 'VECCHIA', 1)"));
    const QString sql = QStringLiteral("SELECT KBolleCliT, KBolleCliR, IdVariante, IdTaglia, Qta01, Qta02, Qta03, Qta04, "
                                       "Qta06, Qta07, QtaTotale FROM VMBolleCliRigheDTG ORDER BY KBolleCliT, KBolleCliR, IdVariante");
    // The second pass must give the same rows: quantities added to the existing ones would double,
    // and rows inserted without a delete would appear twice.
    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(Modulo->VMRegistraDettaglioMulti(0, 1, Testa.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Righe(sql), (QStringList{QStringLiteral("100|5001|A BLULANA|LET|2|4.5|0|0|0|0|6.5"),
                                           QStringLiteral("100|5001|A ROSCOT|LET|0|0|0|4|0|0|4"),
                                           QStringLiteral("100|5003|A BLULANA|NUM|0|0|0|0|3|0|3")}));
    }
    // The products were asked once each, with the apparel test 0.
    EXPECT_TRUE(Registri.Chiamate.contains(QStringLiteral("0:BOTTONE")));
    EXPECT_FALSE(Registri.Chiamate.contains(QStringLiteral("1:GIACCA01")));

    // The registrations for head 100 wrote nothing for head 200, so its row is put in by hand to
    // give the delete something to spare.
    Esegui(QStringLiteral("INSERT INTO VMBolleCliRigheDTG (KBolleCliT, KBolleCliR, IdVariante) VALUES (200, 5004, 'X')"));
    Modulo->VMEliminaDettaglioMulti(0, Testa.get());
    EXPECT_EQ(Righe(QStringLiteral("SELECT KBolleCliT FROM VMBolleCliRigheDTG")), QStringList{QStringLiteral("200")});
    // A type without size-grid rows has nothing to delete; the call only has to return without an
    // error.
    Modulo->VMEliminaDettaglioMulti(5, Testa.get());
}

// A size is found in its grid whatever its case, each spelling on its own; a product whose grid
// has no sizes still gets its rows, with nothing counted.
TEST_F(DettagliMBas, TaglieInOgniMaiuscolaEGrigliaVuota)
{
    // The empty IdDimensione leaves this apparel product without a size grid.
    Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, DsProdotto, IdSettore, IdDimensione) VALUES "
                          "('PANTA01', 'Pantalone', 'A', '')"));
    Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, IdProdotto, Quantita) VALUES "
                          "(100, 1, 5001, 'GIACCA01', 10), (100, 2, 5002, 'PANTA01', 2), (100, 3, 5003, 'GIACCA01', 1)"));
    // In row 5001, 'm' 3 and 'M' 1.5 meet in the second column as 4.5, and 'xl' gives 0.25 in the
    // fourth, total 4.75. Row 5003 has 1 and -1, so its total is 0.
    Esegui(QStringLiteral(
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, IdDimensioneD, Quantita) VALUES "
        "(1, 0, 100, 5001, 'A ROSCOT', 'm', 3), (2, 0, 100, 5001, 'A ROSCOT', 'M', 1.5), (3, 0, 100, 5001, 'A ROSCOT', 'xl', 0.25), "
        "(4, 0, 100, 5002, 'A ROSCOT', 'S', 2), (5, 0, 100, 5003, 'A BLULANA', 'xL', 1), (6, 0, 100, 5003, 'A BLULANA', 'm', -1)"));
    ASSERT_TRUE(Modulo->VMRegistraDettaglioMulti(0, 1, Testa.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // A total of 0 does not drop a row: 5003 stays with its two opposite quantities, and 5002
    // stays with an empty grid code and zeros although its detail holds 2 pieces.
    EXPECT_EQ(Righe(QStringLiteral("SELECT KBolleCliR, IdVariante, IdTaglia, Qta01, Qta02, Qta04, QtaTotale "
                                   "FROM VMBolleCliRigheDTG ORDER BY KBolleCliR")),
              (QStringList{QStringLiteral("5001|A ROSCOT|LET|0|4.5|0.25|4.75"), QStringLiteral("5002|A ROSCOT||0|0|0|0"),
                           QStringLiteral("5003|A BLULANA|LET|0|-1|1|0")}));
}

TEST_F(DettagliMBas, MovimentiEPackingPerColloNelleLoroTabelle)
{
    Config(QStringLiteral("SPKG"), QStringLiteral("FlPackingPerCollo=1"));
    // Movement 9002 has the same year but protocol 78, so it checks that both parts of the key are
    // used.
    Esegui(QStringLiteral("INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, IdProdotto, Quantita) VALUES "
                          "(9001, 2025, 77, 'GIACCA01', 5), (9002, 2025, 78, 'GIACCA01', 1)"));
    Esegui(QStringLiteral("INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR, NumCollo, IdProdotto, Quantita) VALUES "
                          "(103, 1, 7001, 1, 'GIACCA01', 2), (103, 2, 7002, 2, 'GIACCA01', 1)"));
    // The details of movements have 0 as their head, so they can be tied to the document only
    // through the row key, which is KMovMag.
    Esegui(QStringLiteral(
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, IdDimensioneD, Quantita) VALUES "
        "(1, 99, 0, 9001, 'A ROSCOT', 'L', 5), (2, 99, 0, 9002, 'A ROSCOT', 'S', 1), "
        "(3, 3, 103, 7001, 'A BLULANA', 'S', 2), (4, 3, 103, 7002, 'A BLULANA', 'XL', 1)"));
    // Both types use the same head query, each taking from it the columns of its own key.
    ASSERT_TRUE(Modulo->VMRegistraDettaglioMulti(99, 1, Testa.get()));
    ASSERT_TRUE(Modulo->VMRegistraDettaglioMulti(3, 1, Testa.get()));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Esercizio, Protocollo, KMovMag, IdVariante, Qta03, QtaTotale FROM VMMovMagazzinoDTG")),
              QStringList{QStringLiteral("2025|77|9001|A ROSCOT|5|5")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT KPackingR, Qta01, Qta04 FROM VMPackingRigheDTG ORDER BY KPackingR")),
              (QStringList{QStringLiteral("7001|2|0"), QStringLiteral("7002|0|1")}));
    // The rows lie in different parcels, so each parcel gets a row of its own with its number.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumCollo, KPackingR, QtaTotale FROM VMPackingColliDTG ORDER BY NumCollo")),
              (QStringList{QStringLiteral("1|7001|2"), QStringLiteral("2|7002|1")}));

    Modulo->VMEliminaDettaglioMulti(99, Testa.get());
    // One delete for type 3 must empty both packing tables, the one by row and the one by parcel.
    Modulo->VMEliminaDettaglioMulti(3, Testa.get());
    EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM VMMovMagazzinoDTG")).isEmpty());
    EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM VMPackingRigheDTG")).isEmpty());
    EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM VMPackingColliDTG")).isEmpty());
}

// --------------------------------------------------------------------------- the price check

namespace
{
// Document rows and their details are put in the local work tables, where the price check reads
// them. The message it returns is the whole result, and an empty one means nothing to report.
struct PrezziDettagliMBas : DittaMBas {
    PrezziDettagliMBas()
    {
        // The row types must be stored before the cache is filled from them further down,
        // otherwise the check would not know which rows carry a product.
        Esegui(QStringLiteral("INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrittivo'), "
                              "(7, 'Premio')"));
        // The same three settings are written for the two document types under test. Type 2 is a
        // descriptive row without a product, while 7 counts as a product row; arg fills every %1
        // in the text.
        for (int tipo : {0, 6})
            Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto) VALUES "
                                  "(%1, 1, 1), (%1, 2, 0), (%1, 7, 1)")
                       .arg(tipo));
        InizializzaCacheTipiRigoDoc();
        // The customers' row work tables are made by the document forms that fill them.
        Locale.ExecuteDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS t_RigheBolleCli (KBolleCliT INTEGER, NumOrdine INTEGER, "
                                            "KBolleCliR INTEGER, TipoRigo SMALLINT, IdProdotto VARCHAR(22), Stato SMALLINT)"));
        Crea();
    }
    // The cache is not a member of the fixture and would survive it, so it is emptied for the
    // tests that follow.
    ~PrezziDettagliMBas() override { SvuotaCacheTipiRigoDoc(); }
    void Locale_(const QString &sql) { Locale.ExecuteDirect(sql); }
};
}  // namespace

TEST_F(PrezziDettagliMBas, DettagliSenzaPrezzoPerProdotto)
{
    // Only row 11 will be reported. Row 15 has a row type without a product and row 16 has Stato
    // 3, though both name the same jacket; the other rows hold different products.
    Locale_(QStringLiteral(
        "INSERT INTO t_RigheBolleCli (KBolleCliT, NumOrdine, KBolleCliR, TipoRigo, IdProdotto, Stato) VALUES "
        "(1, 1, 11, 1, 'GIACCA01', 0), (1, 2, 12, 1, 'MAGLIA01', 0), (1, 3, 13, 1, 'CALZA01', 0), "
        "(1, 4, 14, 1, 'BOTTONE', 0), (1, 5, 15, 2, 'GIACCA01', 0), (1, 6, 16, 1, 'GIACCA01', 3)"));
    // Of the four details of row 11, the third has a price and the fourth has Stato 3, which
    // leaves S and M. Detail 5 is priced, and details 6 to 9 have price 0 but belong to rows that
    // the check passes over.
    for (const char *d : {"(11, 1, 'A BLULANA', '', '', 'S', 0, 0)", "(11, 2, 'A BLULANA', 'SCAF1', 'L24', 'M', 0, 0)",
                          "(11, 3, 'A ROSCOT', '', '', 'L', 120, 0)", "(11, 4, 'A ROSCOT', '', '', 'XL', 0, 3)",
                          "(12, 5, 'A BLULANA', '', '', '40', 45, 0)", "(13, 6, 'A BLULANA', '', '', 'S', 0, 0)",
                          "(14, 7, '', '', '', '', 0, 0)", "(15, 8, 'A BLULANA', '', '', 'S', 0, 0)",
                          "(16, 9, 'A BLULANA', '', '', 'S', 0, 0)"})
        Locale_(QStringLiteral("INSERT INTO t_BolleCliDet (KRigoDoc, KDettQta, IdVariante, Gruppo, IdLotto, IdDimensioneD, "
                               "Prezzo, Stato) VALUES ") +
                QLatin1String(d));
    // The old text must be gone afterwards, which shows that the check replaces the message
    // instead of adding to it.
    QString msg = QStringLiteral("vecchio");
    // With no dataset given, the check finds the document rows by itself in the local work table.
    Modulo->VMCheckPrezziDettagliDaDoc(0, msg, nullptr);
    // The product is written once above its details. Gruppo appears as Ubicazione and IdLotto as
    // Lotto, and both are left out when empty, as in the first detail.
    EXPECT_EQ(msg, QStringLiteral("Prodotto <GIACCA01>\n"
                                  "  Variante <A BLULANA>  Dettaglio <S>\n"
                                  "  Variante <A BLULANA>  Ubicazione <SCAF1>  Lotto <L24>  Dettaglio <M>\n"));
    // The caller's rows as a plain SQL dataset: the same answer, and they are closed after.
    TXSQLDataSet righe;
    // The dataset is handed over without being opened, so the check has to open it and, as tested
    // below, close it again.
    righe.SetSQLConnection(&Locale);
    righe.SetCommandText(QStringLiteral("SELECT * FROM t_RigheBolleCli WHERE KBolleCliR = 11"));
    QString perRighe;
    Modulo->VMCheckPrezziDettagliDaDoc(0, perRighe, &righe);
    // Row 11 was the only one to give a message, so limiting the rows to it must not change the
    // text.
    EXPECT_EQ(perRighe, msg);
    EXPECT_FALSE(righe.Active());
    // A type without a price check answers nothing.
    Modulo->VMCheckPrezziDettagliDaDoc(3, msg, nullptr);
    EXPECT_TRUE(msg.isEmpty());
}

TEST_F(PrezziDettagliMBas, VenditaAlDettaglioConIPremiSoloConLeTessere)
{
    // Both details lack a price, so only the treatment of their rows can make the difference
    // between the two messages below.
    Locale_(QStringLiteral("INSERT INTO t_VenditeDDet (KRigoDoc, KDettQta, IdVariante, IdDimensioneD, Prezzo) VALUES "
                           "(21, 1, 'A BLULANA', 'S', 0), (22, 2, 'A ROSCOT', 'M', 0)"));
    TXQuery righe;
    righe.UsaDizionario = false;
    righe.SetDatabase(&Db);
    // Row 21 is a normal sale and row 22 a premium row, with type 7 and FlTipoBonus 1. They are
    // literals, so only the details need a table.
    righe.SetSQL(QStringLiteral("SELECT 21 AS KVenditaDettR, 1 AS TipoRigo, 'GIACCA01' AS IdProdotto, 0 AS FlTipoBonus "
                                "UNION ALL SELECT 22, 7, 'GIACCA01', 1"));
    QString msg;
    // Without the option for the cards, the premium row is checked like the others. The product
    // heading is repeated because it belongs to the document row, not to the product.
    Modulo->VMCheckPrezziDettagliDaDoc(6, msg, &righe);
    EXPECT_EQ(msg, QStringLiteral("Prodotto <GIACCA01>\n  Variante <A BLULANA>  Dettaglio <S>\n"
                                  "Prodotto <GIACCA01>\n  Variante <A ROSCOT>  Dettaglio <M>\n"));
    // The caller's rows stay open: they are not a plain SQL dataset.
    EXPECT_TRUE(righe.Active());

    // Now the cards are on and 7 is named as the premium row type, so row 22 may have no price and
    // drops out of the message.
    Config(QStringLiteral("SVED"), QStringLiteral("FlGesTessere=1\nTipoRigoPremio=7"));
    Modulo->VMCheckPrezziDettagliDaDoc(6, msg, &righe);
    EXPECT_EQ(msg, QStringLiteral("Prodotto <GIACCA01>\n  Variante <A BLULANA>  Dettaglio <S>\n"));
    // Without rows there is nothing to check.
    Modulo->VMCheckPrezziDettagliDaDoc(6, msg, nullptr);
    EXPECT_TRUE(msg.isEmpty());
}
