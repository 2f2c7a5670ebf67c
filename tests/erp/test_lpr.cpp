// The picking-list progressives: what a picking-list row reserves per warehouse, product and
// detail, written and reversed, with the causal, the rows that reserve nothing and the units.
#include "ditta_erp.h"

#include "context/moduli.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "erp/upkeep/dmis_lpr.h"
#include "warehouse/stock/dmib_mag.h"

#include <QHash>

namespace
{
// The stock rules with the factors the test gives ("PRODOTTO|UM"); another unit cannot be converted.
class TMagLprProva : public TDMIBMag {
public:
    using TDMIBMag::TDMIBMag;
    // Each key joins product and unit with a bar, as in "VITE|CF"; leaving a key out is how a test
    // makes a conversion fail.
    QHash<QString, double> Fattori;
    // Multiplies Quantita in place, so 0.5 CF of VITE becomes 6; without a factor it answers false
    // and leaves Quantita as it was. The two unnamed parameters have no effect.
    bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double, double &Quantita,
                              bool) override
    {
        const auto f = Fattori.constFind(IdProdotto + QLatin1Char('|') + IdUM);
        if (f == Fattori.constEnd())
            return false;
        Quantita *= *f;
        return true;
    }
};

// Seeds the tables and drives the module through one list head, one row and the open progressives;
// the tests change the row with Rigo, call Aggiorna and compare Stato.
struct LprModulo : DittaErp {
    QObject Proprietario;
    TMagLprProva *Mag = nullptr;
    std::unique_ptr<TDMISLpr> Modulo;
    TXClientTable Progressivi;
    TXCustomClientDataSet Testa, Righe;
    TTestModuloProduzione TestPrecedente;
    // Read through the lambda whenever the production test is made, so a test can switch it
    // halfway without building the module again.
    bool Produzione = false;

    LprModulo()
    {
        for (const char *schema : {"/schema/cicli.sql", "/schema/matricole.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        // LP manages reserved quantities (FlGesQtaPre 1) and LN does not (0); the head starts with
        // LP.
        Esegui(QStringLiteral("CREATE TABLE LPRCausali (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                              "DsCausale VARCHAR(40), FlGesQtaPre SMALLINT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral("INSERT INTO LPRCausali VALUES ('LP', 'Prelievo con prenotazione', 1), "
                              "('LN', 'Prelievo senza prenotazione', 0)"));
        // The order row 500 went to production; 501 did not.
        Esegui(QStringLiteral("INSERT INTO PRDODP (KODP) VALUES (77)"));
        Esegui(QStringLiteral("INSERT INTO PRDRichieste (KPRDRichiesta, KODP, KOrdiniCliR) VALUES (1, 77, 500)"));
        Mag = new TMagLprProva(&Proprietario);
        Mag->SetDatabase(&Db);
        Mag->Fattori = {{QStringLiteral("VITE|PZ"), 1}, {QStringLiteral("VITE|CF"), 12}};
        // The test set before is kept and put back in the destructor, since this lambda holds a
        // pointer to the fixture and must not outlive it.
        TestPrecedente = ImpostaTestModuloProduzione([this] { return Produzione; });
        Modulo.reset(CreaDataModule<TDMISLpr>(nullptr));
        Modulo->SetDatabase(&Db);
        Progressivi.SetDBConnection(&Db);
        Progressivi.SetXTableName(QStringLiteral("LPRProgressivi"));
        Progressivi.Open();

        Testa.FieldDefs.Add(QStringLiteral("IdCausale"), ftString, 3);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("LP"));
        Testa.Post();
        for (const char *c : {"KPrelieviT", "KPrelieviR", "IdMagazzino", "KBolleCliR", "KFattureCliR", "KPackingR",
                              "KOrdineR"})
            Righe.FieldDefs.Add(QLatin1String(c), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("IdProdotto"), ftString, 22);
        Righe.FieldDefs.Add(QStringLiteral("IdUM"), ftString, 3);
        for (const char *c : {"Quantita", "Quantita2", "FattConvProd"})
            Righe.FieldDefs.Add(QLatin1String(c), ftFloat);
        Righe.CreateDataSet();
        Rigo(10, 3, 0);
    }
    ~LprModulo() override
    {
        // The module goes first, while the datasets it was given are still alive: they are
        // declared after it, so the implicit destruction would take them before it.
        Modulo.reset();
        ImpostaTestModuloProduzione(TestPrecedente);
    }

    // The picking row 10 of list 1: product VITE in warehouse 2, unit, quantities and order row.
    void Rigo(double qta, double qta2, int kOrdineR, const QString &um = QStringLiteral("PZ"))
    {
        // The dataset holds one record: the first call appends it and later calls edit it, so a
        // test changes the row instead of adding another.
        if (Righe.IsEmpty())
            Righe.Append();
        else
            Righe.Edit();
        // The keys 1 and 10 are those the DettQtaDoc details refer to. The delivery, invoice and
        // packing columns go back to 0, which clears a mark left by a test.
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"KPrelieviT", 1}, {"KPrelieviR", 10}, {"IdMagazzino", 2}, {"KBolleCliR", 0}, {"KFattureCliR", 0},
                 {"KPackingR", 0}, {"KOrdineR", kOrdineR}, {"IdProdotto", QStringLiteral("VITE")}, {"IdUM", um},
                 {"Quantita", qta}, {"Quantita2", qta2}, {"FattConvProd", 1}})
            Righe.FieldByName(QLatin1String(c))->SetAsVariant(v);
        Righe.Post();
    }

    // With storno true the row is subtracted instead of added, so it must not change between
    // writing and reversing if the quantities are to come back.
    bool Aggiorna(bool storno = false)
    {
        return Modulo->AggiornaLPRProgressiviDaDoc(storno, &Testa, &Righe, &Progressivi);
    }

    // The stored rows: "warehouse product lot: total total2 fromOrders noOrder".
    QStringList Stato()
    {
        // Reads the table with its own query and not through Progressivi, so it sees what was
        // really stored. The last four figures split the two totals: in "2 VITE : 15 3 0 15 0 3"
        // the 15 is wholly without order, and so is the 3.
        QStringList r;
        QSqlQuery q(Db.Connessione());
        q.exec(QStringLiteral("SELECT IdMagazzino, IdProdotto, IdLotto, QtaPrenotata, QtaPrenotata2, QtaPrenotataDaOrd, "
                              "QtaPrenotataNoOrd, QtaPrenotata2DaOrd, QtaPrenotata2NoOrd FROM LPRProgressivi "
                              "ORDER BY IdMagazzino, IdProdotto, IdLotto"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3: %4 %5 %6 %7 %8 %9")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                          q.value(8).toString());
        return r;
    }
};
} // namespace

TEST_F(LprModulo, CreazioneEGlobale)
{
    EXPECT_EQ(DMISLpr(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISLpr"));
    for (const char *d : {"lkCausaliPrelievi", "lkPrelieviT", "lkLPRProgressivi", "qDettRigo", "XSQLTestProd"})
        EXPECT_NE(Modulo->DataSetModulo(QLatin1String(d)), nullptr) << d;
}

// A new key is appended with its six columns; writing and reversing brings every quantity back.
TEST_F(LprModulo, ScritturaEStornoDelRigo)
{
    Esegui(QStringLiteral("INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, QtaPrenotata, QtaPrenotataNoOrd) "
                          "VALUES ('VITE', 2, 5, 5)"));
    // Progressivi was opened on the empty table; opening it again loads the row just inserted by
    // SQL.
    Progressivi.Close();
    Progressivi.Open();
    ASSERT_TRUE(Aggiorna());
    // 5 + 10 = 15 and 0 + 3 = 3, both in the parts without order because KOrdineR is 0.
    EXPECT_EQ(Stato(), QStringList{QStringLiteral("2 VITE : 15 3 0 15 0 3")});
    ASSERT_TRUE(Aggiorna(true));
    EXPECT_EQ(Stato(), QStringList{QStringLiteral("2 VITE : 5 0 0 5 0 0")});

    // From a customer order row without production: the order part.
    Rigo(4.5, 0, 501);
    ASSERT_TRUE(Aggiorna());
    // The 4.5 joins the order part while the earlier 5 stays in the other, for a total of 9.5.
    EXPECT_EQ(Stato(), QStringList{QStringLiteral("2 VITE : 9.5 0 4.5 5 0 0")});
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();

    // The record is filled by hand and passed without head or row. It names no order, so its
    // second quantity is expected in QtaPrenotata2NoOrd.
    TAggLPRPrg nuovo;
    nuovo.IdMagazzino = 3;
    nuovo.IdProdotto = QStringLiteral("DADO");
    nuovo.IdVariante = QStringLiteral("V1");
    nuovo.Gruppo = QStringLiteral("G");
    nuovo.IdLotto = QStringLiteral("L9");
    nuovo.IdDimensioneD = QStringLiteral("XL");
    nuovo.dsLPRProgressivi = &Progressivi;
    nuovo.QtaPrenotata = 2;
    nuovo.QtaPrenotata2 = 1;
    ASSERT_TRUE(Modulo->AggiornaLPRProgressivi(nuovo));
    // SQLite writes real values with a decimal when it joins them to text, hence 2.0 and 1.0 where
    // Stato shows whole numbers.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT IdVariante || Gruppo || IdLotto || IdDimensioneD || ' ' || "
                                          "QtaPrenotata || ' ' || QtaPrenotata2NoOrd FROM LPRProgressivi "
                                          "WHERE IdProdotto = 'DADO' AND IdMagazzino = 3"))
                  .toString(),
              QStringLiteral("V1GL9XL 2.0 1.0"));
}

// Delivered, invoiced or packed rows and order rows gone to production reserve nothing; without
// the production module the production test is not made.
TEST_F(LprModulo, RigheCheNonPrenotano)
{
    for (const char *evaso : {"KBolleCliR", "KFattureCliR", "KPackingR"}) {
        Righe.Edit();
        Righe.FieldByName(QLatin1String(evaso))->SetAsInteger(9);
        Righe.Post();
        EXPECT_TRUE(Aggiorna()) << evaso;
        // Clears the mark, so that the next pass tests its column alone.
        Rigo(10, 3, 0);
    }
    EXPECT_TRUE(Stato().isEmpty());

    Rigo(10, 0, 500);
    Produzione = true;
    EXPECT_TRUE(Aggiorna());
    EXPECT_TRUE(Stato().isEmpty());
    Produzione = false;
    // The same row of order 500 now reserves its 10, in the order part.
    EXPECT_TRUE(Aggiorna());
    EXPECT_EQ(Stato(), QStringList{QStringLiteral("2 VITE : 10 0 10 0 0 0")});
}

// Two quantity details (two lots) update two rows, each by its quantity converted with the row's
// unit; a failed conversion answers false without a message.
TEST_F(LprModulo, DettagliPerLottoConConversione)
{
    // Lots A and B add up to the row's 2.5. Lot C has the same list and row keys but document type
    // 15, so it must not appear in the result.
    Esegui(QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita, "
                          "Quantita2) VALUES (1, 16, 1, 10, 'A', 2, 1), (2, 16, 1, 10, 'B', 0.5, 0), "
                          "(3, 15, 1, 10, 'C', 7, 0)"));
    Rigo(2.5, 1, 0, QStringLiteral("CF"));
    ASSERT_TRUE(Aggiorna());
    // 2 x 12 = 24 and 0.5 x 12 = 6, while the second quantity 1 stays as it is: the factor applies
    // to the first quantity alone.
    EXPECT_EQ(Stato(), (QStringList{QStringLiteral("2 VITE A: 24 1 0 24 0 1"), QStringLiteral("2 VITE B: 6 0 0 6 0 0")}));
    ASSERT_TRUE(Aggiorna(true));
    // Reversed rows stay in the table with zero quantities; they are not deleted.
    EXPECT_EQ(Stato(), (QStringList{QStringLiteral("2 VITE A: 0 0 0 0 0 0"), QStringLiteral("2 VITE B: 0 0 0 0 0 0")}));

    Rigo(2.5, 1, 0, QStringLiteral("KG"));
    // Fattori has no key for VITE in KG, so the conversion fails and the whole update with it.
    EXPECT_FALSE(Aggiorna());
    EXPECT_TRUE(Mostrati().isEmpty());
}

// The causal: one that does not manage reserved quantities changes nothing; a missing one is said.
TEST_F(LprModulo, CausaleDellaLista)
{
    Testa.Edit();
    Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("LN"));
    Testa.Post();
    // Having nothing to reserve counts as success, so the caller can go on.
    EXPECT_TRUE(Aggiorna());
    EXPECT_TRUE(Stato().isEmpty());

    Testa.Edit();
    // The apostrophe must reach the lookup as part of the code; if it closed the SQL literal, a
    // database error would take the place of the expected message.
    Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("X'Y"));
    Testa.Post();
    EXPECT_FALSE(Aggiorna());
    EXPECT_TRUE(Stato().isEmpty());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Errore in lettura causale lista di prelievo: causale <X'Y> inesistente")});
}
