// The eco-tax rows of a document generated while it is edited in its work tables and straight
// into the company tables: placing after the product row, regeneration by row state, VAT
// alignment, constitution kind before the switch date, orders' shipped shares, the frame's undo
// steps after a failure.
#include "ditta_righe_rae.h"

#include <QSqlRecord>

#include "context/servizi_registri.h"
#include "context/tipi_documento.h"

namespace
{
// Drives RAEGestioneTasse over work tables and compares the tax rows, their links to the product
// rows and the messages shown. A test fills the work table with SQL, opens it twice, as the rows
// dataset and as the one the new rows are written through, and calls the generation, often several
// times with the head or settings changed between. The fixture keeps the head, the links and the
// key counter across those calls, so a later result depends on the earlier ones. Lists are joined
// into one string so that a failed comparison prints readable text.
std::string UniscRAE(const QStringList &l)
{
    return l.join(QStringLiteral(" | ")).toStdString();
}

// The tests lean on these rates and flags: 22 % is the VAT taken out of tax prices, ES has rate 0,
// and FI differs from FV by FlScorporo, which marks its prices as VAT-inclusive.
const char *SchemaGestioneRAE = R"(
INSERT INTO AliquoteIVA (IdIva, Aliquota) VALUES ('22', 22), ('ES', 0);
INSERT INTO CausaliFattCli (IdCausale, FlScorporo) VALUES ('FV', 0), ('FI', 1);
INSERT INTO CausaliOrdCli (IdCausale) VALUES ('OC');
)";

// The fixture holds one document's head in memory, with key 1 for both invoices and orders, so
// work rows must carry head key 1 too.
struct GestioneRAE : DittaRigheRAE {
    std::unique_ptr<TXCustomClientDataSet> Testa;
    std::unique_ptr<TXCustomClientDataSet> Link = LinkRAE();
    // Incremented before use, so the first generated row has key 101. It is not reset between
    // generations: a second run after two taxes starts at 103, which tells fresh rows from old
    // ones.
    int Contatore = 100;
    // Counts the calls of the goods-total callback: one for each run made through Genera that
    // reaches that step, failed saves included.
    int TotaliMerce = 0;

    GestioneRAE() : DittaRigheRAE(QLatin1String(SchemaGestioneRAE))
    {
        Testa = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"KFattCliT", "KOrdiniCliT", "Anno", "Mese", "IdDestinazione"})
            Testa->FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"IdClienteTp", "IdCliente", "IdCausale", "IdDivisa", "IdEsenzione"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        for (const char *c :
             {"Cambio", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();
        // The values follow the order in which the fields were defined above: five integers, five
        // strings, seven floats from Cambio = 1 to ScontoPagamento, then the date. A field added
        // in the middle shifts the values after it.
        Testa->AppendRecord({1, 1, 2026, 12, 0, QStringLiteral("CL"), QStringLiteral("C1"),
                             QStringLiteral("FV"), QStringLiteral("EUR"), QString(), 1, 0, 0, 0, 0, 0, 0,
                             EncodeDate(2026, 12, 1)});
    }

    // Changes the only head row in place; the new value counts from the next generation, and rows
    // already written keep theirs.
    void Imposta(const char *campo, const QVariant &valore)
    {
        Testa->Edit();
        Testa->FieldByName(QLatin1String(campo))->SetValue(valore);
        Testa->Post();
    }
    // The new rows' head and key, as the document module's own new-record event gives them.
    TDataSetNotifyEvent NuovoRigo(const char *testa, const char *rigo)
    {
        // The handler outlives this call, so it copies the two name pointers, which must point to
        // lasting text such as literals, and uses the fixture's counter through this. State 2
        // marks a row as new and not yet stored, which lets a later run remove it outright.
        return [this, testa, rigo](TDataSet *ds) {
            ds->FieldByName(QLatin1String(testa))->SetAsInteger(1);
            ds->FieldByName(QLatin1String(rigo))->SetAsInteger(++Contatore);
            ds->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
        };
    }
    // The defaults describe an invoice; an order needs type 2 together with its own head and row
    // key names, since the new-record handler writes through those names.
    bool Genera(TDataSet *righe, TDataSet *app, int tipo = 1, const char *testa = "KFattCliT",
                const char *rigo = "KFattCliR")
    {
        return Modulo->RAEGestioneTasse(
            false, tipo, Testa.get(), righe, Link.get(), app, {}, {}, [this] { ++TotaliMerce; },
            NuovoRigo(testa, rigo));
    }
    // "NumOrdine:TipoRigo:Codice:Quantita:Prezzo:ImportoLordo:Stato" of each work row, in order.
    QStringList RigheFatture(const QString &altri = QString())
    {
        // The extra columns are pasted into the SELECT straight after Stato, so the argument must
        // begin with a comma. The query reads the work database itself, not the open dataset, and
        // a NULL shows as an empty part between colons.
        QStringList r;
        QSqlQuery q = Locale.Esegui(
            QStringLiteral("SELECT NumOrdine, TipoRigo, DsCodProdotto, Quantita, Prezzo, ImportoLordo, "
                           "Stato") +
            altri + QStringLiteral(" FROM t_RigheFattCli ORDER BY NumOrdine"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char(':'));
        }
        return r;
    }
    QStringList Collegamenti()
    {
        QStringList r;
        // Each link reads as document type, product row, tax row and head: "1:1>101:1" ties
        // product row 1 of invoice 1 to tax row 101. The loop leaves the link dataset at its end.
        for (Link->First(); !Link->Eof(); Link->Next())
            r << QStringLiteral("%1:%2>%3:%4")
                     .arg(InteroCampo(Link.get(), QStringLiteral("FlTipoDocumento")))
                     .arg(InteroCampo(Link.get(), QStringLiteral("KRigoDoc")))
                     .arg(InteroCampo(Link.get(), QStringLiteral("KRigoRAE")))
                     .arg(InteroCampo(Link.get(), QStringLiteral("KTestaDoc")));
        return r;
    }
};

// Also fixes the amounts: 3 FRIGO give 3 of R1 at 12.2, which is 36.6, and 6 of R2 at 0.5, which
// is 3, as R2 counts two for each product. VITE and the empty product get no tax row.
TEST_F(GestioneRAE, DueTasseDopoIlRigoDelProdotto)
{
    // The product on 10 with 11 taken: its two taxes go to 12 and 13.
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, "
                                "TipoRigo, IdProdotto, Quantita, "
                                "Prezzo, Stato) VALUES (5001, 1, 10, 1, 1, 'FRIGO', 3, 500, 2), (5002, 1, "
                                "11, 2, 1, 'VITE', 100, 0.1, 0), "
                                "(5003, 1, 2048, 3, 1, '', 0, 0, 0)"));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(UniscRAE(RigheFatture(QStringLiteral(", IdIva, IdContoTp, IdConto, Descrizione"))),
              UniscRAE(QStringList{"10:1::3:500::2::::", "11:1::100:0.1::0::::",
                                   "12:40:R1:3:12.2:36.6:2:22:RI:70010:Contributo RAEE R1",
                                   "13:40:R2:6:0.5:3:2:22:::Contributo RAEE R2", "2048:1::0:0::0::::"}));
    EXPECT_EQ(UniscRAE(Collegamenti()), UniscRAE(QStringList{"1:1>101:1", "1:1>102:1"}));
    EXPECT_EQ(TotaliMerce, 1);
    // The frame's steps are undone: the rows dataset shows the new rows and its controls are back.
    EXPECT_FALSE(righe->ControlsDisabled());
    EXPECT_EQ(righe->RecordCount(), 5);
    // No handler was set before the call, so none may remain: one left behind would give tax-row
    // keys to rows added later.
    EXPECT_FALSE(bool(app->OnNewRecord));
}

TEST_F(GestioneRAE, RigenerazioneSegueLoStatoDeiRighi)
{
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, "
                                "TipoRigo, IdProdotto, Quantita, "
                                "Stato) VALUES (5001, 1, 1024, 1, 1, 'FRIGO', 1, 0)"));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The first tax row is stored with the document; the quantity of the product changes.
    EseguiLocale(QStringLiteral("UPDATE t_RigheFattCli SET Stato = 1 WHERE KFattCliR = 101"));
    EseguiLocale(QStringLiteral("UPDATE t_RigheFattCli SET Quantita = 2 WHERE KFattCliR = 1"));
    // The updates went straight to the work database, so the dataset must be reopened to see the
    // new quantity and state.
    righe->Close();
    righe->Open();
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The stored one is marked for deletion, the new one is gone, two fresh ones follow.
    EXPECT_EQ(UniscRAE(RigheFatture(QStringLiteral(", KFattCliR"))),
              UniscRAE(QStringList{"1024:1::2:::0:1", "1025:40:R1:1:12.2:12.2:3:101",
                                   "1026:40:R1:2:12.2:24.4:2:103", "1027:40:R2:4:0.5:2:2:104"}));
    // The links of both replaced rows are gone, including that of 101, whose row is still in the
    // table.
    EXPECT_EQ(UniscRAE(Collegamenti()), UniscRAE(QStringList{"1:1>103:1", "1:1>104:1"}));
    EXPECT_EQ(TotaliMerce, 2);
}

TEST_F(GestioneRAE, IvaSulleTasseECostituzione)
{
    // The taxes include VAT, the invoice's prices do not: 12.20 at 22 % becomes 10.00. The
    // document is dated before the switch date: constitution kind 2 is written as 1.
    ConfigRAE(QStringLiteral(
        "FlGesRae=1\nFlGesRaeSVEN=1\nTipoRigoRAE=40\nFlIvaSuTasse=1\nDataIntTasse=01/01/2027"));
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, TipoRigo, IdProdotto, "
        "Quantita, "
        "Stato) VALUES (5001, 1, 1024, 1, 1, 'LAVATR', 1, 2), (5002, 1, 2048, 2, 1, 'FRIGO', 1, 2)"));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The unit price is rounded before it is multiplied: 0.5 / 1.22 gives 0.41, and two of them
    // 0.82.
    EXPECT_EQ(UniscRAE(RigheFatture(QStringLiteral(", FlTipoCostituzione"))),
              UniscRAE(QStringList{"1024:1::1:::2:", "1025:40:R1:1:10:10:2:1", "2048:1::1:::2:",
                                   "2049:40:R1:1:10:10:2:1", "2050:40:R2:2:0.41:0.82:2:1"}));
    // VAT-inclusive prices take the taxes as they are; after the switch date the kind stays 2.
    Imposta("IdCausale", QStringLiteral("FI"));
    Imposta("DataDocumento", EncodeDate(2027, 1, 15));
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Only the LAVATR tax moves to kind 2. The FRIGO taxes stay at 1 on both sides of the date, so
    // the switch touches kind 2 alone.
    EXPECT_EQ(UniscRAE(RigheFatture(QStringLiteral(", FlTipoCostituzione"))),
              UniscRAE(QStringList{"1024:1::1:::2:", "1025:40:R1:1:12.2:12.2:2:2", "2048:1::1:::2:",
                                   "2049:40:R1:1:12.2:12.2:2:1", "2050:40:R2:2:0.5:1:2:1"}));
    // An exempt head: its VAT code, of rate 0, aligns nothing.
    Imposta("IdCausale", QStringLiteral("FV"));
    Imposta("IdEsenzione", QStringLiteral("ES"));
    ASSERT_TRUE(Genera(righe.get(), app.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The exemption code replaces 22 on the tax rows, and at rate 0 the prices stay at 12.2 and
    // 0.5 although FV prices exclude VAT.
    EXPECT_EQ(
        ValoreLocale(
            QStringLiteral(
                "SELECT GROUP_CONCAT(IdIva || '=' || Prezzo, ' ') FROM t_RigheFattCli WHERE TipoRigo = 40"))
            .toString(),
        QStringLiteral("ES=12.2 ES=12.2 ES=0.5"));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(GestioneRAE, OrdineConSpeditoProporzionato)
{
    // The second product has quantity and amounts of 0, so no shipped share can be worked out by
    // division; its tax row must come out with zeros. FlStato is 1 on the first product and 0 on
    // the second, and each tax row shows the same value.
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheOrdCli (Contatore, KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, IdProdotto, "
        "QuantitaOrd, "
        "QuantitaSpe, ImportoNN, ImportoSpedito, ControvaloreNN, ControvSpedito, FlStato, Stato) VALUES "
        "(5001, 1, 1024, 1, 1, 'LAVATR', 10, 4, 100, 40, 0, 5, 1, 0), "
        "(5002, 1, 2048, 2, 1, 'LAVATR', 0, 0, 0, 0, 0, 0, 0, 0)"));
    Imposta("IdCausale", QStringLiteral("OC"));
    auto righe = Lavoro("t_RigheOrdCli");
    auto app = Lavoro("t_RigheOrdCli");
    ASSERT_TRUE(Genera(righe.get(), app.get(), 2, "KOrdiniCliT", "KOrdiniCliR"))
        << Mostrati().join(QLatin1Char('\n')).toStdString();
    // 10 units of 12.20: 4 shipped of 10 is 4 units and 48.80 of the 122.00; the counter-value of 0
    // of the product leaves the tax row's alone.
    QSqlQuery q = Locale.Esegui(
        QStringLiteral("SELECT GROUP_CONCAT(NumOrdine || ':' || QuantitaOrd || ':' || QuantitaSpe || ':' || "
                       "ImportoNN || ':' || ImportoSpedito || ':' || ControvSpedito || ':' || FlStato, ' ') "
                       "FROM (SELECT * FROM t_RigheOrdCli WHERE TipoRigo = 40 ORDER BY NumOrdine)"));
    // The inner query sorts the rows before they are concatenated, which puts the tax of the first
    // product, 1025, ahead of 2049.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(),
              std::string("1025:10.0:4.0:122.0:48.8:0.0:1 2049:0.0:0.0:0.0:0.0:0.0:0"));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(GestioneRAE, NumeriFinitiEOggettiSbagliati)
{
    // The 1024 numbers after the product are all taken.
    QStringList valori;
    // Writes 1025 rows: FRIGO on 1024 and rows without a product on 1025 to 2048, so no number is
    // left within reach of the product.
    for (int n = 1024; n <= 2048; ++n)
        valori << QStringLiteral("(%2, 1, %1, %2, 1, '%3', 1, 0)")
                      .arg(n)
                      .arg(n)
                      .arg(n == 1024 ? QStringLiteral("FRIGO") : QString());
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, "
                                "TipoRigo, IdProdotto, Quantita, "
                                "Stato) VALUES ") +
                 valori.join(QLatin1Char(',')));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    auto precedente = [](TDataSet *) {};
    // A handler that does nothing is set beforehand, so the check after the failure can tell a
    // restored handler from a cleared one.
    app->OnNewRecord = precedente;
    EXPECT_FALSE(Genera(righe.get(), app.get()));
    EXPECT_EQ(UniscRAE(Mostrati()), UniscRAE(QStringList{"Errore in salvataggio rigo RAEE: "}));
    // Nothing half written is left, and the frame is undone.
    EXPECT_EQ(ValoreLocale(QStringLiteral("SELECT COUNT(*) FROM t_RigheFattCli WHERE TipoRigo = 40")).toInt(),
              0);
    EXPECT_EQ(Link->RecordCount(), 0);
    EXPECT_FALSE(righe->ControlsDisabled());
    EXPECT_TRUE(bool(app->OnNewRecord));
    // The totals are recomputed even though the save failed.
    EXPECT_EQ(TotaliMerce, 1);
    // Clears the messages shown so far, so the last comparison holds just those of the three
    // refused calls, in call order.
    Dimentica();

    // Datasets that are not tables of the data layer.
    auto memoria = LinkRAE();
    // An in-memory dataset has no table name to find. It is passed first as the document rows and
    // then as the table written to, and each role has its own message.
    EXPECT_FALSE(Genera(memoria.get(), app.get()));
    EXPECT_FALSE(Modulo->RAEGestioneTasse(true, 1, Testa.get(), righe.get(), Link.get(), memoria.get(), {},
                                          {}, {}, {}));
    EXPECT_FALSE(Genera(righe.get(), app.get(), 3));
    EXPECT_EQ(UniscRAE(Mostrati()),
              UniscRAE(QStringList{"Oggetto tRigheDoc non corretto: impossibile determinare nome tabella",
                                   "Oggetto tabella non corretto: impossibile determinare nome tabella",
                                   "Tipo documento 3 non gestito"}));
}
} // namespace

namespace
{
TEST_F(GestioneRAE, ContiCompetenzeEDivisa)
{
    Esegui(QStringLiteral(
        "UPDATE CausaliFattCli SET IdConto = '0701005', IdContoCCR = 'VEN' WHERE IdCausale = 'FV'"));
    EseguiLocale(
        QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, TipoRigo, "
                       "IdProdotto, Quantita, "
                       "Stato, DataInizioComp, DataFineComp) VALUES (5001, 1, 1024, 1, 1, 'FRIGO', 1, 2, "
                       "'2026-01-01 00:00:00', '2026-06-30 00:00:00')"));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    // Reads just the tax rows, with the columns a check asks for, so the three runs below can each
    // look at different fields.
    const auto tasse = [&](const char *colonne) {
        QStringList r;
        QSqlQuery q = Locale.Esegui(
            QStringLiteral("SELECT %1 FROM t_RigheFattCli WHERE TipoRigo = 40 ORDER BY NumOrdine")
                .arg(QLatin1String(colonne)));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char(':'));
        }
        return UniscRAE(r);
    };
    // The tax's own account where it has one, else the causal's; the competence of the document's
    // date (its day and the end of its month).
    ASSERT_TRUE(Genera(righe.get(), app.get())) << UniscRAE(Mostrati());
    // R1 has its own account, RI 70010, while R2 has none and takes 0701005 from the causal with
    // an empty account type. VEN comes from the causal for both.
    EXPECT_EQ(tasse("DsCodProdotto, IdContoTp, IdConto, IdContoCCR, DataInizioComp, DataFineComp"),
              "R1:RI:70010:VEN:2026-12-01 00:00:00:2026-12-31 00:00:00 | R2::0701005:VEN:2026-12-01 "
              "00:00:00:2026-12-31 00:00:00");
    // The competence of the product row; a document in dollars at 2 per euro.
    ConfigRAE(QStringLiteral("FlGesRae=1\nFlGesRaeSVEN=1\nTipoRigoRAE=40\nFlCompDaProd=1"));
    Imposta("IdDivisa", QStringLiteral("USD"));
    Imposta("Cambio", 2.0);
    ASSERT_TRUE(Genera(righe.get(), app.get())) << UniscRAE(Mostrati());
    // At 2 dollars per euro 12.2 becomes 24.4 and 0.5 becomes 1. The period is now January to
    // June, as on the product row, instead of December.
    EXPECT_EQ(
        tasse("DsCodProdotto, Prezzo, DataInizioComp, DataFineComp"),
        "R1:24.4:2026-01-01 00:00:00:2026-06-30 00:00:00 | R2:1:2026-01-01 00:00:00:2026-06-30 00:00:00");
    // A rate that cannot convert leaves the taxes' prices as they are (the caller values the rows).
    Imposta("Cambio", 0.0);
    // Called directly because Genera passes no valuing callback. The one given here does nothing,
    // so the prices read back are those the generation itself wrote.
    ASSERT_TRUE(Modulo->RAEGestioneTasse(
        false, 1, Testa.get(), righe.get(), Link.get(), app.get(), {}, [](TDataSet *, TDataSet *, bool) {},
        {}, NuovoRigo("KFattCliT", "KFattCliR")))
        << UniscRAE(Mostrati());
    EXPECT_EQ(tasse("DsCodProdotto, Prezzo"), "R1:12.2 | R2:0.5");
}
} // namespace

namespace
{
// The counterpart the registries give a row type: the reversal's for a credit note.
class RegistriContropartitaRAE : public IServiziRegistri
{
  public:
    QStringList Richieste;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool TrovaContropartita(const QString &TipoRicavo, const QString &ContoTp, const QString &Conto, int,
                            QString &Ricavo, QString &ContoCCR, QString &, QString &, int FlCR,
                            bool FlStorno) override
    {
        Richieste << QStringLiteral("%1:%2:%3:%4:%5").arg(TipoRicavo, ContoTp, Conto).arg(FlCR).arg(FlStorno);
        Ricavo = FlStorno ? QStringLiteral("0701901") : QStringLiteral("0701005");
        ContoCCR = QStringLiteral("VEN");
        return true;
    }
};

TEST_F(GestioneRAE, ContropartitaENotaDiCredito)
{
    RegistriContropartitaRAE registri;
    InstallaServiziRegistri(&registri);
    // The installed pointer refers to a local object. This guard is declared after it, so it is
    // destroyed first and removes the pointer even when an ASSERT leaves the test early.
    struct Togli {
        ~Togli() { InstallaServiziRegistri(nullptr); }
    } togli;
    Esegui(QStringLiteral(
        "CREATE VIEW vTipiDocumentoFatture AS SELECT 1 AS FlTipoDocumento, 'Fattura' AS DsTipoDocumento, "
        "1 AS FlFattura, 0 AS FlNotaCredito, 0 AS FlNotaDebito, 1 AS FlSegno, 0 AS FlDifferita UNION ALL "
        "SELECT 3, 'Nota di credito', 0, 1, 0, -1, 0"));
    // Built after the view, which supplies types 1 and 3. Causal NC leads to type 3, flagged as a
    // credit note, and that is what turns FlStorno on.
    Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&Db);
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlGesContropart=1"));
    Esegui(QStringLiteral("UPDATE RAETasse SET IdTipoRicavo = 'RAE'"));
    Esegui(QStringLiteral("INSERT INTO CausaliFattCli (IdCausale, FlTipoDocumento) VALUES ('NC', 3)"));
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, KFattCliR, "
                                "TipoRigo, IdProdotto, Quantita, "
                                "Stato) VALUES (5001, 1, 1024, 1, 1, 'LAVATR', 1, 2)"));
    auto righe = Lavoro("t_RigheFattCli");
    auto app = Lavoro("t_RigheFattCli");
    // Reads a single value, which is enough because LAVATR yields one tax row and the second run
    // replaces the first run's row.
    const auto conto = [&] {
        return ValoreLocale(
                   QStringLiteral(
                       "SELECT IdContoTp || ':' || IdConto || ':' || IdContoCCR FROM t_RigheFattCli WHERE "
                       "TipoRigo = 40"))
            .toString()
            .toStdString();
    };
    // The tax's own account gives way to the counterpart of its revenue type.
    const bool fattura = Genera(righe.get(), app.get());
    const std::string contoFattura = conto();
    Imposta("IdCausale", QStringLiteral("NC"));
    const bool nota = Genera(righe.get(), app.get());
    const std::string contoNota = conto();
    ASSERT_TRUE(fattura && nota) << UniscRAE(Mostrati());
    EXPECT_EQ(contoFattura, "SC:0701005:VEN");
    EXPECT_EQ(contoNota, "SC:0701901:VEN");
    // One question for each run, with the head's customer CL and C1; only the last part changes,
    // from 0 for the invoice to 1 for the credit note.
    EXPECT_EQ(UniscRAE(registri.Richieste), UniscRAE(QStringList{"RAE:CL:C1:0:0", "RAE:CL:C1:0:1"}));
}
} // namespace
