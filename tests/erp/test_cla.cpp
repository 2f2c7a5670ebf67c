// The customer-material subcontracting module: the customer's price of a worked product (currency,
// unit, flat price, refusals and failures), the check of a customer's material, and the
// allocation of a quantity to the customer's incoming delivery notes in the SCLA 01 order.
#include "ditta_erp.h"

#include "base/string_list.h"
#include "context/record_ditta.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "erp/upkeep/dmis_cla.h"

namespace
{
// Builds price list, customer materials and selected delivery notes in a fresh database, sets the
// context's currency and fiscal year, and only then creates the module. Its helpers turn results
// into short strings, so a test compares a whole answer at once.
struct ClaModulo : DittaErp {
    std::unique_ptr<TDMISCla> Modulo;
    // The query CheckDDTIngresso is given to work with. It stays with the fixture, so a test can
    // read the SQL text left in it.
    TXQuery Ddt;

    ClaModulo()
    {
        Esegui(QStringLiteral("CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                              "DsDivisa VARCHAR(30), DecValore SMALLINT NOT NULL DEFAULT 2, "
                              "DecPrezzo SMALLINT NOT NULL DEFAULT 2)"));
        // The last two numbers are value and price decimals. EUR has three for prices, which is
        // why 12.34567 comes out as 12.346.
        Esegui(QStringLiteral("INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 3), ('USD', 'Dollaro USA', 2, 2)"));
        Esegui(QStringLiteral(
            "CREATE TABLE ListiniCF (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdProdotto "
            "VARCHAR(22) NOT NULL, IdUm VARCHAR(3) NOT NULL DEFAULT '', DataValidita DATETIME NOT NULL, DataFine "
            "DATETIME, IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, "
            "Sconto1 FLOAT NOT NULL DEFAULT 0, Sconto2 FLOAT NOT NULL DEFAULT 0, Sconto3 FLOAT NOT NULL DEFAULT 0, "
            "Sconto4 FLOAT NOT NULL DEFAULT 0, Sconto5 FLOAT NOT NULL DEFAULT 0)"));
        // C1's price of the worked frame: an old one, the one in force, one of another customer.
        Esegui(QStringLiteral(
            "INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita, DataFine, IdDivisa, Prezzo, "
            "Sconto1, Sconto2) VALUES ('CL', 'C1', 'TELAIO', 'PZ', '2025-01-01 00:00:00', '2025-12-31 00:00:00', "
            "'EUR', 10, 0, 0), ('CL', 'C1', 'TELAIO', 'PZ', '2026-01-01 00:00:00', NULL, 'EUR', 12.34567, 5, 2), "
            "('CL', 'C2', 'TELAIO', 'PZ', '2026-01-01 00:00:00', NULL, 'EUR', 99, 0, 0), "
            "('FO', 'C1', 'TELAIO', 'PZ', '2026-01-01 00:00:00', NULL, 'EUR', 77, 0, 0)"));
        Esegui(QStringLiteral("CREATE TABLE CLAMaterialiCliente (IdCliente VARCHAR(8) NOT NULL, IdProdotto VARCHAR(22) "
                              "NOT NULL, IdVariante VARCHAR(10) NOT NULL DEFAULT '', FlUtilizzo SMALLINT NOT NULL "
                              "DEFAULT 0, PRIMARY KEY (IdCliente, IdProdotto, IdVariante))"));
        // CAVO exists only in variant ROSSO, TUBO has FlUtilizzo 1, and the doubled apostrophe
        // stores the code VITE'M6 with a single one.
        Esegui(QStringLiteral("INSERT INTO CLAMaterialiCliente VALUES ('C1', 'CAVO', 'ROSSO', 0), "
                              "('C1', 'TUBO', '', 1), ('C1', 'VITE''M6', '', 0)"));
        // The incoming delivery notes the caller selected: 7001 of 10 March, 7002 of 2 March.
        Esegui(QStringLiteral("CREATE TABLE T_SELDDTCLIT (KBolleCliT INTEGER PRIMARY KEY, FlSelez SMALLINT, "
                              "IdCausale VARCHAR(3), Numero INTEGER, DataDocumento DATETIME, Anno INTEGER, "
                              "Serie SMALLINT)"));
        Esegui(QStringLiteral("CREATE TABLE T_SELDDTCLIR (KBolleCliT INTEGER, KBolleCliR INTEGER PRIMARY KEY, "
                              "IdProdotto VARCHAR(22), FlStato SMALLINT, QtaDaSpedire FLOAT)"));
        Esegui(QStringLiteral("INSERT INTO T_SELDDTCLIT VALUES (7001, 1, 'DI', 15, '2026-03-10 00:00:00', 2026, 1), "
                              "(7002, 1, 'DI', 9, '2026-03-02 00:00:00', 2026, 1), "
                              "(7003, 0, 'DI', 20, '2026-03-01 00:00:00', 2026, 1)"));
        // For CAVO only 70011 with 4 and 70021 with 8 can be drawn on, 12 in all: 70022 has state
        // 2, and 70031 belongs to note 7003, whose FlSelez is 0.
        Esegui(QStringLiteral("INSERT INTO T_SELDDTCLIR VALUES (7001, 70011, 'CAVO', 0, 4), (7002, 70021, 'CAVO', 1, 8), "
                              "(7002, 70022, 'CAVO', 2, 5), (7003, 70031, 'CAVO', 0, 50), (7001, 70012, 'TUBO', 0, 3)"));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // One fiscal year, labelled 2026 but running from 2020 to 2030, so the dates used by the
        // tests fall inside it.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2020, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2030, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        Modulo.reset(CreaDataModule<TDMISCla>(nullptr));
        Modulo->SetDatabase(&Db);
        Ddt.SetDatabase(&Db);
    }
    // The module goes before the globals it was created under. These return to default values, not
    // to saved ones.
    ~ClaModulo() override
    {
        Modulo.reset();
        // Risponde and the failure test replace the registered price procedure, so the usual one
        // is registered again or the next test would get their answers.
        RegistraProceduraClaSQLite();
        ApplConfig = TApplConfig();
        NumDatiProtCont = 0;
    }

    // Asks for customer C1 and product TELAIO on 17 March 2026, leaving currency, unit, conversion
    // factor and exchange rate to the test.
    TDatiCLAListino Prezzo(const QString &divisa, const QString &um, double fattConv, double cambio = 0)
    {
        TDatiCLAListino r;
        // A value no price list holds: if the module left the result untouched, 555 would show up
        // where a test expects 0.
        r.Prezzo = 555;
        Modulo->CLALeggiPrezzoCliente(QStringLiteral("C1"), QStringLiteral("TELAIO"), QString(), divisa, um,
                                      EncodeDate(2026, 3, 17), 1, fattConv, cambio, r);
        return r;
    }
    // Puts price, five discounts, price type, currency flag, currency and unit in one line, such
    // as "12.346 5/2/0/0/0 tipo 1 stessa EUR PZ". With currency and unit both empty the text ends
    // in two spaces, which the expected strings must keep.
    static QString Testo(const TDatiCLAListino &r)
    {
        return QStringLiteral("%1 %2/%3/%4/%5/%6 tipo %7 %8 %9 %10")
            .arg(r.Prezzo)
            .arg(r.Sconto1)
            .arg(r.Sconto2)
            .arg(r.Sconto3)
            .arg(r.Sconto4)
            .arg(r.Sconto5)
            .arg(r.TipoPrezzo)
            .arg(r.FlagDivisa ? QStringLiteral("stessa") : QStringLiteral("altra"), r.IdDivisa, r.IdUm);
    }
    // A stand-in procedure answering the outputs given.
    static void Risponde(QVariantMap uscite)
    {
        // The map is captured by value because the procedure is called after this function has
        // returned. Outputs not in the map are not set.
        RegistraProceduraSQLite(QStringLiteral("spCLALeggiPrezzoCliente"), [uscite](TChiamataProcedura &c) {
            for (auto it = uscite.constBegin(); it != uscite.constEnd(); ++it)
                c.ImpostaUscita(it.key(), it.value());
        });
    }

    // Allocates a quantity of CAVO. Each line reads row key, quantity taken and a state: 2 when
    // the row is used up, 1 when some is left. What no row covers comes last with key 0 and state
    // 0. A refusal by the module becomes the single entry "false".
    QStringList Ripartisci(double qta, TStringList *teste)
    {
        TStringList righe;
        if (!Modulo->CheckDDTIngresso(QStringLiteral("CAVO"), qta, righe, nullptr, nullptr, &Ddt, teste))
            return {QStringLiteral("false")};
        return righe.Lista();
    }
};
} // namespace

TEST_F(ClaModulo, CreazioneEDataset)
{
    // Creating the module also makes it the one the global accessor returns.
    EXPECT_EQ(DMISCla(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISCla"));
    EXPECT_NE(Modulo->DataSetModulo(QStringLiteral("XSQLCheckComponente")), nullptr);
    EXPECT_NE(Modulo->Procedura(), nullptr);
}

// The stand-in: the customer's own price in force at the date, with its discounts, unit and
// currency, rounded to the currency's price decimals.
TEST_F(ClaModulo, PrezzoClienteDalListino)
{
    EXPECT_EQ(Testo(Prezzo(QStringLiteral("EUR"), QStringLiteral("PZ"), 0)),
              QStringLiteral("12.346 5/2/0/0/0 tipo 1 stessa EUR PZ"));
    // C9 has no price at all: the answer is zeroed with type -1 and empty currency and unit, and
    // this is not worth a warning.
    TDatiCLAListino r;
    Modulo->CLALeggiPrezzoCliente(QStringLiteral("C9"), QStringLiteral("TELAIO"), QString(), QStringLiteral("EUR"),
                                  QString(), EncodeDate(2026, 3, 17), 1, 0, 0, r);
    EXPECT_EQ(Testo(r), QStringLiteral("0 0/0/0/0/0 tipo -1 altra  "));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

// What the operation makes of the procedure's answer: the price by its kind, another currency
// divided by the requested one's factor, the unit converted only with a factor.
TEST_F(ClaModulo, PrezzoClienteDallaRisposta)
{
    struct Caso {
        const char *Nome;
        QVariantMap Uscite;
        const char *Divisa, *Um;
        double FattConv, Cambio;
        const char *Atteso;
    };
    // The answer carries both a unit price of 10 and a flat price of 50, so the result shows which
    // one RetLis selected.
    const QVariantMap unitario{{"RetLis", 1}, {"RetPrezzo", 10.0}, {"RetPrezzoForf", 50.0}, {"RetIdUm", "PZ"},
                               {"RetDivisa", "EUR"}, {"RetSconto3", 4.0}};
    QVariantMap forfait = unitario;
    forfait[QStringLiteral("RetLis")] = 2;
    QVariantMap nessuno = unitario;
    // With kind 0 neither price is taken and the result is 0, yet discounts, currency and unit are
    // still passed on.
    nessuno[QStringLiteral("RetLis")] = 0;
    // 10 EUR asked for in USD at 1.25 gives 12.5, while the currency reported stays EUR. Asking
    // for "cf" with factor 12 gives 10 x 12 = 120, and the unit reported stays PZ. Units are
    // compared without regard to case, so "pz" leaves the price at 10, as does a factor of 0.
    const std::vector<Caso> casi = {
        {"unitario", unitario, "EUR", "PZ", 12, 0, "10 0/0/4/0/0 tipo 1 stessa EUR PZ"},
        {"a corpo", forfait, "EUR", "", 0, 0, "50 0/0/4/0/0 tipo 2 stessa EUR PZ"},
        {"nessun tipo", nessuno, "EUR", "", 0, 0, "0 0/0/4/0/0 tipo 0 stessa EUR PZ"},
        {"in euro per dollari", unitario, "USD", "PZ", 0, 1.25, "12.5 0/0/4/0/0 tipo 1 altra EUR PZ"},
        {"altra unità con fattore", unitario, "EUR", "cf", 12, 0, "120 0/0/4/0/0 tipo 1 stessa EUR PZ"},
        {"stessa unità in minuscolo", unitario, "EUR", "pz", 12, 0, "10 0/0/4/0/0 tipo 1 stessa EUR PZ"},
        {"altra unità senza fattore", unitario, "EUR", "CF", 0, 0, "10 0/0/4/0/0 tipo 1 stessa EUR PZ"},
    };
    for (const Caso &c : casi) {
        Risponde(c.Uscite);
        EXPECT_EQ(Testo(Prezzo(QLatin1String(c.Divisa), QLatin1String(c.Um), c.FattConv, c.Cambio)),
                  QLatin1String(c.Atteso))
            << c.Nome;
    }
    EXPECT_TRUE(Mostrati().isEmpty());
}

// A currency not in the table, and a procedure that fails: the zeroed answer after a warning.
TEST_F(ClaModulo, PrezzoClienteRifiutiEGuasti)
{
    EXPECT_EQ(Testo(Prezzo(QStringLiteral("GBP"), QString(), 0)), QStringLiteral("0 0/0/0/0/0 tipo -1 altra  "));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Codice divisa <GBP> non valido")});
    // Messages accumulate, so the first warning is removed before the second failure is counted.
    Ui.MessaggiPersonalizzati.clear();

    // The outputs are set before the exception on purpose: the expected price is 0 and not 10, so
    // a partial answer must be thrown away.
    RegistraProceduraSQLite(QStringLiteral("spCLALeggiPrezzoCliente"), [](TChiamataProcedura &c) {
        c.ImpostaUscita(QStringLiteral("RetLis"), 1);
        c.ImpostaUscita(QStringLiteral("RetPrezzo"), 10.0);
        throw EXError(QStringLiteral("listino bloccato"));
    });
    EXPECT_EQ(Testo(Prezzo(QStringLiteral("EUR"), QString(), 0)), QStringLiteral("0 0/0/0/0/0 tipo -1 altra  "));
    // Stops the test here if there is no message, since first() needs a list with an entry.
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati().first().startsWith(QStringLiteral("Errore in lettura prezzo cliente: ")));
    EXPECT_TRUE(Mostrati().first().contains(QStringLiteral("listino bloccato")));
}

// Checks a material against the customer's own list, with and without a variant.
TEST_F(ClaModulo, ComponenteDelCliente)
{
    struct Caso {
        const char *Cliente, *Componente, *Variante;
        bool Atteso;
    };
    // An empty variant accepts the material in whichever variant is listed, so CAVO alone matches
    // the ROSSO row while BLU does not. TUBO fails because its row has FlUtilizzo 1, and C2 has no
    // rows. Quotes in a code count as ordinary characters, so VITE'M6 is found and the last text
    // matches nothing.
    for (const Caso &c : std::vector<Caso>{{"C1", "CAVO", "", true},
                                           {"C1", "CAVO", "ROSSO", true},
                                           {"C1", "CAVO", "BLU", false},
                                           {"C1", "TUBO", "", false},
                                           {"C2", "CAVO", "", false},
                                           {"C1", "VITE'M6", "", true},
                                           {"C1", "' OR 1=1 --", "", false}})
        EXPECT_EQ(Modulo->CheckComponenteCliente(QLatin1String(c.Cliente), QString::fromUtf8(c.Componente),
                                                 QLatin1String(c.Variante)),
                  c.Atteso)
            << c.Componente << " " << c.Variante;
}

// The allocation in the SCLA 01 order: by date ascending the note of 2 March comes first.
TEST_F(ClaModulo, RipartizioneSuiDdtIngresso)
{
    // Both settings 0: the tables' order, and no ORDER BY line.
    EXPECT_EQ(Ripartisci(10, nullptr), (QStringList{QStringLiteral("70011#4#2"), QStringLiteral("70021#6#1")}));
    // The call leaves its statement in Ddt, which is how the ordering can be checked apart from
    // the result.
    EXPECT_FALSE(Ddt.SQL().join(QLatin1Char('\n')).contains(QStringLiteral("ORDER BY")));
    // 15 is more than the 12 on hand: 4 and 8 use up both rows and the remaining 3 are reported
    // under key 0.
    EXPECT_EQ(Ripartisci(15, nullptr), (QStringList{QStringLiteral("70011#4#2"), QStringLiteral("70021#8#2"),
                                                    QStringLiteral("0#3#0")}));

    // With these settings 7002 of 2 March comes before 7001 of 10 March, so 10 is now made of all
    // 8 of row 70021 and 2 of the 4 in row 70011.
    Config(QStringLiteral("SCLA"), QStringLiteral("FlRicDdtIng1=1\nFlRicDdtIng2=2\nFlOrdRicDdtIng2=1"));
    TStringList teste;
    EXPECT_EQ(Ripartisci(10, &teste), (QStringList{QStringLiteral("70021#8#2"), QStringLiteral("70011#2#1")}));
    EXPECT_EQ(Ddt.SQL().last(), QStringLiteral("ORDER BY T.DataDocumento, T.Anno DESC, T.Serie DESC, T.Numero DESC"));
    // The keys of the notes drawn on are returned in the order of allocation, not in key order.
    EXPECT_EQ(teste.Lista(), (QStringList{QStringLiteral("7002"), QStringLiteral("7001")}));

    // A note held by another session is said and skipped: its quantity goes to the next note.
    Db.Rilascia(QString(), QString(), QString());
    // A second connection to the same database acts as the other user. The release just before
    // matters, because a hold left on note 7002 by the earlier calls would keep this session from
    // reserving it.
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("AltraSessioneCla"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    // The rest of the scenario means nothing unless the other session really holds note 7002, so a
    // failure ends the test.
    ASSERT_TRUE(altro.Prenota(QStringLiteral("BolleCliTeste"), QStringLiteral("SCLA0011F_U"), QStringLiteral("7002")));
    TStringList nuove;
    // Without the 8 of note 7002 only the 4 of row 70011 are left, and 10 - 4 = 6 stay uncovered.
    // The skipped note is also missing from the list of notes.
    EXPECT_EQ(Ripartisci(10, &nuove), (QStringList{QStringLiteral("70011#4#2"), QStringLiteral("0#6#0")}));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Ddt ingresso: DI-9 del 02/03/2026 in uso da altro utente")});
    EXPECT_EQ(nuove.Lista(), QStringList{QStringLiteral("7001")});

    // A quantity of zero is refused outright.
    EXPECT_EQ(Ripartisci(0, nullptr), QStringList{QStringLiteral("false")});
    // One list serves both refused calls, so the count at the end shows that neither left a line
    // in it.
    TStringList righe;
    EXPECT_FALSE(Modulo->CheckDDTIngresso(QString(), 5, righe, nullptr, nullptr, &Ddt, nullptr));
    // A product without any row is refused altogether, unlike a partly covered quantity, which
    // succeeds and reports the remainder under key 0.
    EXPECT_FALSE(Modulo->CheckDDTIngresso(QStringLiteral("X' OR '1'='1"), 5, righe, nullptr, nullptr, &Ddt, nullptr));
    EXPECT_EQ(righe.Count(), 0);
}
