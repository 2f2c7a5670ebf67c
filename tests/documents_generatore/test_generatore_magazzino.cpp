// The movement steps: the head and row checks, every failed rule with its own warning.
#include "ditta_generatore.h"

#include "context/routine_dataset.h"
#include "data/lookup_table.h"
#include "warehouse/stock/dmib_mag.h"

namespace
{
// Seeds a small company with warehouses, movement causals and articles, each shaped to pass or
// trip a particular rule of the module. The two helpers build in-memory datasets, empty the
// collected messages and run one check, so a test can compare both the returned flag and the exact
// warnings. The completion and balance tests skip the helpers and work on the module's own
// datasets or on rows they build themselves, then read back fields and tables.
struct GeneratoreMagazzino : DittaGeneratore {
    GeneratoreMagazzino()
    {
        Esegui(QStringLiteral("INSERT INTO Magazzini (IdMagazzino) VALUES (1), (2)"));
        // TRA has class 4, which makes the head check demand a second warehouse different from the
        // first. Its own row sets no FlPartita; the value 2 sits on TRC, the counterpart, and the
        // batch case at the end of the row test depends on that split.
        Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse, IdContropartita) VALUES ('TRA', 4, 'TRC')"));
        // SCA is the plain causal that passes with one warehouse and is retuned by later tests
        // through UPDATE. NOU exists but its class 9 is refused, which gives a different warning
        // from a causal that is missing.
        Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse) VALUES ('SCA', 0), ('NOU', 9)"));
        // FlTipoMovimento 1 turns the quantity rule around: with VAL a row must have quantity 0,
        // and 5 is refused.
        Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse, FlTipoMovimento) VALUES ('VAL', 0, 1)"));
        Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse, FlPartita) VALUES ('TRC', 4, 2)"));
        // Both articles have FlStato 1 and differ by the date of the change. Against the document
        // date of 1 March 2024 used by the row helper, OBS changed that same day and is refused,
        // while OBD changes on 2 March and still passes. The alternative code VITE on OBS ends up
        // in the warning text.
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlStato, DataCambioStato, IdProdottoAlt) VALUES "
                              "('OBS', 1, '2024-03-01', 'VITE'), ('OBD', 1, '2024-03-02', '')"));
        // The article exists, but load type 11 makes it unusable in a movement, so its warning
        // differs from the one for an unknown code.
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlTipoCarico) VALUES ('KIT', 11)"));
    }

    // Runs the row check on a one-row head and a one-row movement line built from the arguments.
    // An empty partita, the default, means the row names no batch.
    bool ControllaRigo(const QString &prodotto, const QString &causale, int magazzino, double quantita,
                       const QString &partita = QString())
    {
        TXCustomClientDataSet t, r;
        t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        t.CreateDataSet();
        // The head needs just the document date here. It is fixed because the change dates of OBS
        // and OBD are chosen around it.
        t.AppendRecord({EncodeDate(2024, 3, 1)});
        // AppendRecord fills fields by position, so the order of these definitions must match the
        // values below: the two integers, then the five strings, then the quantity.
        for (const char *n : {"IdMagazzino1", "IdReparto"})
            r.FieldDefs.Add(QLatin1String(n), ftInteger);
        for (const char *n : {"IdProdotto", "IdCausale", "IdUmDoc", "IdImballo", "Partita"})
            r.FieldDefs.Add(QLatin1String(n), ftWideString, 22);
        r.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        r.CreateDataSet();
        r.AppendRecord({magazzino, 0, prodotto, causale, QString(), QString(), partita, quantita});
        // Messages pile up between calls, and the tests compare the whole list, so it is emptied
        // before each check.
        Ui.MessaggiPersonalizzati.clear();
        // The qualified name switches off virtual dispatch: the TDMIGeneraDocumenti version runs
        // even if the class of Modulo overrides it.
        return Modulo->TDMIGeneraDocumenti::ControllaRigoMAG(&t, &r);
    }

    // One head to check and the warnings it must produce, in order. An empty list means the head
    // must be accepted. Mag2 is 0 when there is no second warehouse, and GiornoDoc is the day in
    // March 2024 of the document date.
    struct Caso {
        int Esercizio, Protocollo;
        const char *Causale;
        int Mag1, Mag2;
        int GiornoDoc;
        QStringList Messaggi;
    };

    // Builds a head from the case and checks it. Pass testa to look at the fields afterwards,
    // since the check may change them; it must be a fresh dataset, because the field definitions
    // are added and the dataset is created here.
    bool Controlla(const Caso &c, const QString &conto = QString(), const QString &agente = QString(),
                   TXCustomClientDataSet *testa = nullptr)
    {
        TXCustomClientDataSet propria;
        // Without a dataset from the caller the reference binds to the local one, which is gone
        // when the helper returns.
        TXCustomClientDataSet &t = testa ? *testa : propria;
        for (const char *n : {"Esercizio", "Protocollo", "IdMagazzino1", "IdMagazzino2", "IdDestinazione"})
            t.FieldDefs.Add(QLatin1String(n), ftInteger);
        for (const char *n : {"IdCausale", "IdContoTp", "IdConto", "IdAgente1", "IdAgente2"})
            t.FieldDefs.Add(QLatin1String(n), ftWideString, 8);
        t.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
        t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        t.CreateDataSet();
        // Values go in by position: five integers, five strings, two dates. The movement date is
        // always 1 March, so GiornoDoc 1 gives equal dates, which pass, and 2 puts the document
        // after the movement, which is refused.
        t.AppendRecord({c.Esercizio, c.Protocollo, c.Mag1, c.Mag2, 0, QLatin1String(c.Causale), QStringLiteral("CL"), conto,
                        agente, QString(), EncodeDate(2024, 3, 1), EncodeDate(2024, 3, c.GiornoDoc)});
        // The head being generated is never posted while it is checked.
        t.Edit();
        Ui.MessaggiPersonalizzati.clear();
        return Modulo->TDMIGeneraDocumenti::ControllaTestaMAG(&t);
    }
};
} // namespace

TEST_F(GeneratoreMagazzino, ControlloTestaMovimento)
{
    // The lists are compared whole, so the order of the warnings matters too. The XXX case
    // collects four of them, which shows that the check goes on after a failure. A second
    // warehouse of 0 passes with SCA, while 6 is looked up and refused; with TRA and 0 for both,
    // the missing second warehouse, the equality and the invalid first one are each reported.
    const QList<Caso> casi = {
        {2024, 7, "TRA", 1, 2, 1, {}},
        {2024, 7, "SCA", 1, 0, 1, {}},
        {0, 0, "XXX", 1, 0, 2,
         {QStringLiteral("Esercizio non presente"), QStringLiteral("Protocollo movimento non calcolato"),
          QStringLiteral("Causale di magazzino non valida <XXX>"),
          QStringLiteral("Data movimento <01/03/2024> inferiore a data documento <02/03/2024>")}},
        {2024, 7, "", 1, 0, 1, {QStringLiteral("Causale di magazzino non valida <>")}},
        {2024, 7, "NOU", 1, 0, 1, {QStringLiteral("Causale di magazzino non utilizzabile <NOU>")}},
        {2024, 7, "TRA", 1, 1, 1, {QStringLiteral("Il magazzino di origine è uguale al magazzino di destinazione")}},
        {2024, 7, "TRA", 0, 0, 1,
         {QStringLiteral("Il movimento prevede il passaggio fra depositi e non è presente il magazzino 2"),
          QStringLiteral("Il magazzino di origine è uguale al magazzino di destinazione"),
          QStringLiteral("Magazzino 1 non valido <0>")}},
        {2024, 7, "SCA", 5, 6, 1, {QStringLiteral("Magazzino 1 non valido <5>"), QStringLiteral("Magazzino 2 non valido <6>")}},
    };
    for (const Caso &c : casi) {
        // The expected flag is derived from the list: a head is valid exactly when its case
        // expects no warning.
        EXPECT_EQ(Controlla(c), c.Messaggi.isEmpty()) << c.Causale << ' ' << c.Mag1 << ' ' << c.Mag2;
        EXPECT_EQ(Mostrati(), c.Messaggi) << c.Causale << ' ' << c.Mag1 << ' ' << c.Mag2;
    }
}

TEST_F(GeneratoreMagazzino, ControlloTestaMovimentoConCliente)
{
    // The default 'CL' matters: the insert below gives only the account code, and the helper
    // writes CL as the account type in the head.
    Esegui(QStringLiteral("CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY)"));
    Esegui(QStringLiteral("CREATE TABLE Agenti (IdAgente VARCHAR(3) NOT NULL PRIMARY KEY)"));
    Esegui(QStringLiteral("INSERT INTO Clienti (IdConto) VALUES ('C1')"));
    Esegui(QStringLiteral("INSERT INTO Agenti (IdAgente) VALUES ('A1')"));
    // The cases with an account use a causal of class 1, whereas the heads of the previous test
    // leave the account empty and get no customer warning.
    Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse) VALUES ('VEN', 1)"));
    const Caso c{2024, 7, "VEN", 1, 0, 1, {}};
    EXPECT_FALSE(Controlla(c, QStringLiteral("C9")));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Codice cliente non valido <C9>")}));
    EXPECT_TRUE(Controlla(c, QStringLiteral("C1"), QStringLiteral("A1")));
    // An agent that does not exist is dropped with a warning; the head stays valid.
    TXCustomClientDataSet testa;
    // The caller's dataset is passed this time because the effect to verify is on the head itself:
    // the check returns true, yet IdAgente1 must have gone from ZZ to empty.
    EXPECT_TRUE(Controlla(c, QStringLiteral("C1"), QStringLiteral("ZZ"), &testa));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Agente 1 <ZZ> inesistente")}));
    EXPECT_EQ(testa.FieldByName(QStringLiteral("IdAgente1"))->AsString(), QString());
}

TEST_F(GeneratoreMagazzino, ControlloRigoMovimento)
{
    // A single message is enough here, as each refused row breaks one rule and is expected to give
    // one warning.
    struct CasoRigo {
        const char *Prodotto, *Causale;
        int Magazzino;
        double Quantita;
        QString Messaggio;
    };
    // The rows work in pairs around a rule: quantity 0 passes with VAL and fails with SCA, 5 does
    // the opposite; warehouse 0 counts as absent, while 7 is present but unknown, and each has its
    // own text.
    const QList<CasoRigo> casi = {
        {"VITE", "SCA", 1, 5, {}},
        {"OBD", "SCA", 1, 5, {}},
        {"VITE", "VAL", 1, 0, {}},
        {"OBS", "SCA", 1, 5, QStringLiteral("Il prodotto risulta obsoleto <OBS>\r\nUtilizzare codice alternativo: VITE")},
        {"KIT", "SCA", 1, 5, QStringLiteral("Codice prodotto non utilizzabile <KIT>")},
        {"NULLA", "SCA", 1, 5, QStringLiteral("Codice prodotto errato <NULLA>")},
        {"VITE", "XXX", 1, 5, QStringLiteral("Causale di magazzino non valida <XXX>")},
        {"VITE", "SCA", 0, 5, QStringLiteral("Magazzino assente")},
        {"VITE", "SCA", 7, 5, QStringLiteral("Magazzino non valido <7>")},
        {"VITE", "SCA", 1, 0, QStringLiteral("Quantità uguale a zero")},
        {"VITE", "VAL", 1, 5, QStringLiteral("Quantità diversa da zero")},
    };
    for (const CasoRigo &c : casi) {
        EXPECT_EQ(ControllaRigo(QLatin1String(c.Prodotto), QLatin1String(c.Causale), c.Magazzino, c.Quantita),
                  c.Messaggio.isEmpty())
            << c.Prodotto << ' ' << c.Causale;
        // An accepted row must leave an empty list, which is not the same as a list holding one
        // empty string, hence the two branches.
        EXPECT_EQ(Mostrati(), c.Messaggio.isEmpty() ? QStringList() : QStringList({c.Messaggio})) << c.Prodotto << ' ' << c.Causale;
    }

    // A transfer's batch kind comes from its counterpart: an existing batch is required.
    Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesPartite=2"));
    // The same row is checked twice and just the PartiteMaga record changes in between: P1 is
    // refused while it is missing and accepted once it exists for VITE.
    EXPECT_FALSE(ControllaRigo(QStringLiteral("VITE"), QStringLiteral("TRA"), 1, 5, QStringLiteral("P1")));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("La partita di magazzino selezionata non esiste")}));
    Esegui(QStringLiteral("INSERT INTO PartiteMaga (Partita, IdProdotto) VALUES ('P1', 'VITE')"));
    EXPECT_TRUE(ControllaRigo(QStringLiteral("VITE"), QStringLiteral("TRA"), 1, 5, QStringLiteral("P1")));
}

TEST_F(GeneratoreMagazzino, CompletamentoTestaMovimento)
{
    // The last number used is 6, so the next movement of 2024 must get 7.
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6)"));
    QObject proprietario;
    TDMIBMag *mag = CreaDataModule<TDMIBMag>(&proprietario);
    mag->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // These user settings come back in the completed head: 5 March 2024 as movement, document and
    // exchange date, 4 as operator, and 2, from the default added below, as warehouse.
    UtenteCorrente().Data = EncodeDate(2024, 3, 5);
    UtenteCorrente().Codice = 4;
    DefaultUtente().Add(QStringLiteral("IDMAGAZZINO=2"));
    TDataSet *testa = Modulo->DataSetModulo(QStringLiteral("TRSMovMagT"));
    ApriAggiornaDataSet(*testa);
    testa->Append();
    testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("SCA"));
    // An exchange rate of 0 counts as not given: completion must turn it into 1 and date it.
    testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(0);
    QString rif;
    // Besides filling the head, the call returns through rif the reference made of year and
    // number, here 2024/7.
    ASSERT_TRUE(Modulo->TDMIGeneraDocumenti::CompletaTestaMAG(testa, nullptr, rif, false))
        << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rif, QStringLiteral("2024/7"));
    QStringList valori;
    // The names are in the same order as the expected values below, so a field added to one list
    // needs its value at the same place in the other.
    for (const char *c : {"DataMovimento", "DataDocumento", "Esercizio", "Protocollo", "AnnoCompetenza", "MeseCompetenza",
                          "IdMagazzino1", "IdOperatore", "Cambio", "DataCambio"})
        valori << testa->FieldByName(QLatin1String(c))->AsString();
    EXPECT_EQ(valori, QStringList({QStringLiteral("05/03/2024"), QStringLiteral("05/03/2024"), QStringLiteral("2024"),
                                   QStringLiteral("7"), QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("2"),
                                   QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("05/03/2024")}));
    // The number is taken during completion, before any post: the counter already stands at 7
    // although the head is then cancelled.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2024")).toInt(), 7);
    testa->Cancel();

    // A year without numbering gives no number at all, and the head check refuses the movement.
    testa->Append();
    // ProtMagazzino has a row for 2024 and none for 2030. The number 55 and the text x are planted
    // beforehand so that the test can see both being cleared, to 0 and to an empty string, rather
    // than merely left alone.
    testa->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2030);
    testa->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(55);
    testa->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(EncodeDate(2030, 1, 2));
    rif = QStringLiteral("x");
    EXPECT_FALSE(Modulo->TDMIGeneraDocumenti::CompletaTestaMAG(testa, nullptr, rif, false));
    EXPECT_EQ(rif, QString());
    EXPECT_EQ(testa->FieldByName(QStringLiteral("Protocollo"))->AsInteger(), 0);
    testa->Cancel();
    DefaultUtente().Clear();
}

TEST_F(GeneratoreMagazzino, SaldiDiRigoEDettaglioMovimento)
{
    QObject proprietario;
    TDMIBMag *mag = CreaDataModule<TDMIBMag>(&proprietario);
    mag->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // FlEsistenza 1 makes SCA add to the stock, so a quantity of 4 must give a balance of 4 for
    // the product in warehouse 1.
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlEsistenza = 1 WHERE IdCausale = 'SCA'"));
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6)"));
    TXCustomClientDataSet r, d;
    for (const char *n : {"KMovMag", "Esercizio", "Protocollo", "IdMagazzino1", "IdMagazzino2"})
        r.FieldDefs.Add(QLatin1String(n), ftInteger);
    for (const char *n : {"IdProdotto", "IdCausale", "IdVariante", "Partita"})
        r.FieldDefs.Add(QLatin1String(n), ftWideString, 22);
    for (const char *n : {"Quantita", "PrezzoMov", "Valore"})
        r.FieldDefs.Add(QLatin1String(n), ftFloat);
    r.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
    r.CreateDataSet();
    // The row is already complete, as the balance step receives it: price 2.5 times quantity 4
    // gives the value 10. The values follow the order of the definitions above.
    r.AppendRecord({1, 2024, 7, 1, 0, QStringLiteral("VINO"), QStringLiteral("SCA"), QString(), QString(), 4.0, 2.5, 10.0,
                    EncodeDate(2024, 3, 1)});
    // The detail carries the lot and its quantity but no product, so the VINO found in LottiSaldi
    // has to come from the row passed along with it.
    for (const char *n : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
        d.FieldDefs.Add(QLatin1String(n), ftWideString, 20);
    d.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    d.CreateDataSet();
    d.AppendRecord({QString(), QString(), QStringLiteral("L2024"), QString(), 4.0});
    // The test opens and commits the transaction itself because it calls the two balance steps
    // directly; the last test leaves that to ElaboraDocumenti.
    Db.StartTransaction();
    EXPECT_TRUE(Modulo->TDMIGeneraDocumenti::AggiornaDatiRigheMAG(nullptr, &r)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Modulo->TDMIGeneraDocumenti::AggiornaDatiDettagliMAG(nullptr, &r, &d)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    Db.Commit();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esistenza FROM EsistenzeArt WHERE IdProdotto = 'VINO' AND IdMagazzino = 1")).toDouble(), 4.0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE IdProdotto = 'VINO' AND IdLotto = 'L2024'")).toInt(), 1);
}

TEST_F(GeneratoreMagazzino, CompletamentoRigoMovimentoValorizzato)
{
    QObject proprietario;
    TDMIBMag *mag = CreaDataModule<TDMIBMag>(&proprietario);
    mag->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // With price type 4 the row is valued at the article's own price: the 2.5 set below times 4
    // gives 10.
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlTipoPrezzo = 4 WHERE IdCausale = 'SCA'"));
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6)"));
    Esegui(QStringLiteral("UPDATE Articoli SET Prezzo = 2.5 WHERE IdProdotto = 'VITE'"));
    TDataSet *testa = Modulo->DataSetModulo(QStringLiteral("TRSMovMagT"));
    TDataSet *rigo = Modulo->DataSetModulo(QStringLiteral("TRSMovMag"));
    ApriAggiornaDataSet(*testa);
    ApriAggiornaDataSet(*rigo);
    // The head is left in insert state for the whole test, since row completion reads its fields
    // directly and needs no posted record.
    testa->Append();
    testa->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2024);
    testa->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(7);
    testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("SCA"));
    testa->FieldByName(QStringLiteral("IdMagazzino1"))->SetAsInteger(1);
    testa->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(EncodeDate(2024, 3, 1));
    testa->FieldByName(QStringLiteral("RifDocumento"))->SetAsString(QStringLiteral("DDT 12"));
    rigo->Append();
    rigo->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    rigo->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(4);
    ASSERT_TRUE(Modulo->TDMIGeneraDocumenti::CompletaRigoMAG(testa, rigo)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    QStringList valori;
    // Product and quantity are the only fields the test sets on the row. The others are copied
    // from the head or derived: the movement date 1 March gives the accrual date and month 3.
    // AsString writes the price with a decimal comma, hence 2,5.
    for (const char *c : {"Esercizio", "Protocollo", "IdCausale", "IdMagazzino1", "DataCompetenza", "MeseCompetenza",
                          "RifDocumento", "PrezzoMov", "Valore"})
        valori << rigo->FieldByName(QLatin1String(c))->AsString();
    EXPECT_EQ(valori, QStringList({QStringLiteral("2024"), QStringLiteral("7"), QStringLiteral("SCA"), QStringLiteral("1"),
                                   QStringLiteral("01/03/2024"), QStringLiteral("3"), QStringLiteral("DDT 12"),
                                   QStringLiteral("2,5"), QStringLiteral("10")}));
    rigo->Cancel();

    // Valued through the causal's price list.
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlTipoPrezzo = 5, IdListino = 'L1' WHERE IdCausale = 'SCA'"));
    // The causal was read through this lookup with price type 4. Closing it makes the next use
    // load the updated record with type 5 and list L1.
    Contesto->Lookup(QStringLiteral("lkCausMagaz"))->Close();
    rigo->Append();
    rigo->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    rigo->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(4);
    ASSERT_TRUE(Modulo->TDMIGeneraDocumenti::CompletaRigoMAG(testa, rigo)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The article's price is still 2.5, so 3.75 can come only from the list; times 4 it gives 15.
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("PrezzoMov"))->AsFloat(), 3.75);
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("Valore"))->AsFloat(), 15.0);
    rigo->Cancel();

    // A head without a warehouse leaves the row's to the user's warehouse rules.
    testa->FieldByName(QStringLiteral("IdMagazzino1"))->SetAsInteger(0);
    rigo->Append();
    rigo->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    rigo->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(1);
    ASSERT_TRUE(Modulo->TDMIGeneraDocumenti::CompletaRigoMAG(testa, rigo));
    // The head has 0 and this fixture adds warehouses 1 and 2, so 9 shows that the row's warehouse
    // was worked out separately and not copied from the head.
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("IdMagazzino1"))->AsInteger(), 9);
    rigo->Cancel();
    testa->Cancel();
}

// A movement generated by the module's own steps, from the prepared data to the stock balance.
TEST_F(GeneratoreMagazzino, MovimentoGeneratoDaCapoAFondo)
{
    QObject proprietario;
    TDMIBMag *mag = CreaDataModule<TDMIBMag>(&proprietario);
    mag->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    Esegui(QStringLiteral("INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6)"));
    // Both settings are needed for the final figures: one moves the stock, the other values the
    // row at the article's price.
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlEsistenza = 1, FlTipoPrezzo = 4 WHERE IdCausale = 'SCA'"));
    Esegui(QStringLiteral("UPDATE Articoli SET Prezzo = 2.5 WHERE IdProdotto = 'VITE'"));
    // The order matters: the current instance is released and the class registered before
    // Instance() is called, so that the call creates a new object of the registered class. That
    // object then needs its own SetDatabase.
    TDMIGeneraDocumenti::RilasciaIstanza();
    RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TDMIGeneraDocumenti::staticMetaObject);
    TDMIGeneraDocumenti *gen = TDMIGeneraDocumenti::Instance();
    gen->SetDatabase(&Db);
    TXCustomClientDataSet t, r, d;
    for (const char *c : {"TipoDocumento", "Serie", "Numero", "Esercizio", "Protocollo", "IdMagazzino1", "KTesta"})
        t.FieldDefs.Add(QLatin1String(c), ftInteger);
    t.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
    t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    t.CreateDataSet();
    for (const char *c : {"Esercizio", "Protocollo", "KMovMag", "KRiga"})
        r.FieldDefs.Add(QLatin1String(c), ftInteger);
    r.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    r.FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
    r.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    r.CreateDataSet();
    for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
        d.FieldDefs.Add(QLatin1String(c), ftInteger);
    d.CreateDataSet();
    // The prepared head carries the provisional number 1, repeated in the row below. The saved
    // movement must have 7 instead, the next one from ProtMagazzino.
    t.AppendRecord({99, 0, 1, 2024, 1, 1, QVariant(), QStringLiteral("SCA"), EncodeDate(2024, 3, 1)});
    // The row has no causal, warehouse or price; the generator must fill them in from the head and
    // the article. The detail dataset stays empty, so no lots are involved.
    r.AppendRecord({2024, 1, 11, QVariant(), QStringLiteral("VITE"), QStringLiteral("PZ"), 4.0});
    ASSERT_TRUE(gen->ElaboraDocumenti(&t, &r, &d)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esercizio || '/' || Protocollo || ':' || IdCausale FROM MovMagazzinoT")).toString(),
              QStringLiteral("2024/7:SCA"));
    // The row must carry the final number 7 like its head, and the first row gets order number
    // 1024. The database builds this text itself, so the decimals have a point here, unlike the
    // comma of AsString.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo || ':' || NumOrdine || ':' || PrezzoMov || ':' || Valore FROM MovMagazzino")).toString(),
              QStringLiteral("7:1024:2.5:10.0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esistenza FROM EsistenzeArt WHERE IdProdotto = 'VITE' AND IdMagazzino = 1")).toDouble(), 4.0);
    // The test never opens a transaction, so this verifies that ElaboraDocumenti has closed
    // whatever it started.
    EXPECT_FALSE(Db.InTransaction());
}
