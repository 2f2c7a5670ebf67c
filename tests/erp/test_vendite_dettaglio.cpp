// The retail module: its creation, the outside Access connection and the till's rules.
#include "ditta_erp.h"

#include "base/tdatetime.h"
#include "data/dataset.h"
#include "base/string_list.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "erp/retail/dmis_ved.h"
#include "platform/connessione_ado.h"

namespace
{
// Gives each test a TDMISVed working on the test company's database, with Vendita to put sale
// heads straight into the table that the module reads.
struct VenditeDettaglio : DittaErp {
    std::unique_ptr<TDMISVed> Modulo;
    VenditeDettaglio()
    {
        // Two decimals for fnValoreIT are set before the module exists; the rounding cases further
        // down expect amounts to two places.
        Formati().SetDecimali(fnValoreIT, 2);
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~VenditeDettaglio() override { Modulo.reset(); }

    // The date must be written year first, because Anno is its first four characters: "2024-03-10"
    // gives 2024. A negative receipt or closing number is stored as NULL, which is how a sale
    // without one is set up.
    void Vendita(int chiave, const char *data, int cassa, int scontrino, int chiusura)
    {
        Esegui(QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, Anno, DataDocumento, IdCassa, NumeroScontrino, "
                              "NumeroChiusura) VALUES (%1, %2, '%3 00:00:00', %4, %5, %6)")
                   .arg(chiave)
                   .arg(QString::fromLatin1(data).left(4))
                   .arg(QLatin1String(data))
                   .arg(cassa)
                   .arg(scontrino < 0 ? QStringLiteral("NULL") : QString::number(scontrino))
                   .arg(chiusura < 0 ? QStringLiteral("NULL") : QString::number(chiusura)));
    }
};

TDateTime Giorno(int a, int m, int g) { return DataDaQDate(QDate(a, m, g)); }
}  // namespace

// The flags depend on the active modules of the current user, so the list is filled before each
// TDMISVed is built.
TEST(VenditeDettaglioCreazione, FlagDaiModuliAttivi)
{
    struct Caso {
        QStringList moduli;
        bool partite, provvigioni;
    };
    // BPCF alone turns on GeneraPartite, while GeneraProvvigioni needs BPCF and BPRA together:
    // BPRA by itself gives neither. The lower-case bpcf shows that case does not matter in the
    // comparison.
    const Caso casi[] = {
        {{}, false, false},
        {{QStringLiteral("BPRA")}, false, false},
        {{QStringLiteral("BPCF")}, true, false},
        {{QStringLiteral("bpcf"), QStringLiteral("BPRA")}, true, true},
    };
    UiScriptata ui;
    for (const Caso &c : casi) {
        UtenteCorrente().Moduli = TStringList(c.moduli);
        TDMISVed m;
        EXPECT_EQ(m.GeneraPartite(), c.partite) << c.moduli.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m.GeneraProvvigioni(), c.provvigioni) << c.moduli.join(QLatin1Char(',')).toStdString();
        // DMISVed() returns the living instance. Each m dies at the end of its round, which is why
        // the same call gives null after the loop.
        EXPECT_EQ(DMISVed(), &m);
        // Creating the module must not open the outside Access connection.
        EXPECT_FALSE(m.DBVellum().Connected());
    }
    EXPECT_EQ(DMISVed(), nullptr);
    UtenteCorrente() = TUtenteCorrente();
}

TEST(VenditeDettaglioConnessione, RiscritturaDelDataSource)
{
    struct Caso {
        const char *stringa, *percorso, *atteso;
    };
    // The string is cut at semicolons, the parts are trimmed and empty ones dropped. A part
    // containing "Data Source" is replaced whole, so "Jet OLEDB:Data Source=vecchio" loses its
    // prefix too. With no such part the path is not added, as the third case shows.
    const Caso casi[] = {
        {"Provider=X; Data Source=C:\\vecchio.mdb ;Mode=Read", "/dati/cassa.mdb",
         "Provider=X;Data Source=/dati/cassa.mdb;Mode=Read"},
        {";; Provider=X ;;  ;User ID=Admin;", "/a.mdb", "Provider=X;User ID=Admin"},
        {"Provider=X", "/a.mdb", "Provider=X"},
        // A part naming the source in another case is not the source.
        {"data source=/b.mdb;Jet OLEDB:Data Source=vecchio", "/a.mdb", "data source=/b.mdb;Data Source=/a.mdb"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(RiscriviDataSourceDBVellum(QLatin1String(c.stringa), QLatin1String(c.percorso)), QLatin1String(c.atteso))
            << c.stringa;
    // Beyond fifty parts nothing is written.
    QStringList molte;
    // One arg fills both %1, so part 50 reads P50=50. Finding it last shows that the first fifty
    // parts are kept in order and the remaining ten dropped.
    for (int i = 1; i <= 60; ++i)
        molte << QStringLiteral("P%1=%1").arg(i);
    const QStringList riscritte = RiscriviDataSourceDBVellum(molte.join(QLatin1Char(';')), QStringLiteral("/a.mdb"))
                                      .split(QLatin1Char(';'));
    EXPECT_EQ(riscritte.size(), 50);
    EXPECT_EQ(riscritte.last(), QStringLiteral("P50=50"));
}

TEST(VenditeDettaglioConnessione, StringaDichiarataEDriverAccess)
{
    TConnessioneADO c;
    EXPECT_EQ(c.Parti().size(), 19);
    EXPECT_EQ(c.Parti().first(), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"));
    // Reading a part ignores case: "data source" finds "Data Source". The rewriting tested above
    // is strict about it.
    EXPECT_EQ(c.ValoreParte(QStringLiteral("data source")), QStringLiteral("C:\\DBVellum.MDB"));
    // A null QString equals an empty one, so this holds both for a missing part and for a part
    // without a value.
    EXPECT_EQ(c.ValoreParte(QStringLiteral("Extended Properties")), QString());
    EXPECT_FALSE(c.LoginPrompt());
    QString odbc, errore;
    // An assertion that stops the test, because the ODBC string compared next has a meaning just
    // when the conversion succeeded.
    ASSERT_TRUE(StringaODBCDaJet(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/y z.mdb"), odbc, errore));
    EXPECT_EQ(odbc, QStringLiteral("DRIVER={MDBTools};DBQ=/x/y z.mdb"));
    // Three refusals: another provider, no data source at all, and a path with a closing brace,
    // the character that ends a braced value in an ODBC connection string.
    EXPECT_FALSE(StringaODBCDaJet(QStringLiteral("Provider=SQLOLEDB;Data Source=/a.mdb"), odbc, errore));
    EXPECT_FALSE(StringaODBCDaJet(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"), odbc, errore));
    EXPECT_FALSE(StringaODBCDaJet(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a}b.mdb"), odbc, errore));
}

TEST_F(VenditeDettaglio, ConnettiRifiutaPercorsiNonValidi)
{
    // Kept for comparison: a path refused at this stage must leave the connection string exactly
    // as it was.
    const QString prima = Modulo->DBVellum().ConnectionString();
    // An empty path, one with a semicolon and one with a line break. The semicolon separates the
    // parts of a connection string, so such a path would bring in parts of its own.
    for (const QString &p : {QString(), QStringLiteral("/a.mdb;Provider=Altro"), QStringLiteral("/a.mdb\nJet OLEDB:Database Password=x")}) {
        // Messages pile up from one round to the next; without clearing them the comparison with a
        // single message would fail from the second path on.
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(Modulo->ConnettiDBVellum(p));
        EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Nome file dati non corretto")});
        EXPECT_EQ(Modulo->DBVellum().ConnectionString(), prima);
    }
}

// Unlike the malformed paths, these are well formed and fail later, when the connection is tried.
// By then the new source is already in the connection string, and it stays there after the
// failure.
TEST_F(VenditeDettaglio, ConnettiFileMancanteOCartella)
{
    for (const QString &p : {Dir.filePath(QStringLiteral("manca.mdb")), Dir.path()}) {
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(Modulo->ConnettiDBVellum(p));
        ASSERT_EQ(Mostrati().size(), 1);
        // The text after the fixed opening depends on the cause, so the test asks just for the
        // opening and for the path.
        EXPECT_TRUE(Mostrati().first().startsWith(QStringLiteral("Errore di connessione: \n"))) << Mostrati().first().toStdString();
        EXPECT_TRUE(Mostrati().first().contains(p));
        EXPECT_FALSE(Modulo->DBVellum().Connected());
        EXPECT_EQ(Modulo->DBVellum().ValoreParte(QStringLiteral("Data Source")), p);
        // The count stays at 19 because the source part is replaced where it stands and not added
        // a second time.
        EXPECT_EQ(Modulo->DBVellum().Parti().size(), 19);
    }
    // A file that is no Access database reaches the driver, which refuses it.
    QFile finto(Dir.filePath(QStringLiteral("finto.mdb")));
    ASSERT_TRUE(finto.open(QIODevice::WriteOnly));
    finto.write("non un database");
    // Closing writes the buffered bytes out, so the driver finds the content on disk.
    finto.close();
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Modulo->ConnettiDBVellum(finto.fileName()));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati().first().startsWith(QStringLiteral("Errore di connessione: \n")));
    EXPECT_FALSE(Modulo->DBVellum().Connected());
}

// The last receipt number is looked up for one day and one till, while the last closing number is
// looked up over the year up to the given day.
TEST_F(VenditeDettaglio, UltimiNumeriDiScontrinoEChiusura)
{
    Vendita(1, "2024-03-10", 1, 15, 60);
    Vendita(2, "2024-03-10", 1, 16, 60);
    Vendita(3, "2024-03-10", 2, 40, 70);
    Vendita(4, "2024-03-11", 1, 1, 61);
    Vendita(5, "2024-03-12", 1, 2, 62);
    // A closing number higher than those of 2024, placed in the previous year: a search that
    // ignored the year would return 300.
    Vendita(6, "2023-12-30", 1, 9, 300);
    // A sale with neither number, to check that NULL reads as 0.
    Vendita(7, "2024-03-09", 3, -1, -1);
    EXPECT_EQ(Modulo->LeggiUltimoNumScontrino(Giorno(2024, 3, 10), 1), 16);
    EXPECT_EQ(Modulo->LeggiUltimoNumScontrino(Giorno(2024, 3, 10), 2), 40);
    // Till 1 has receipts on earlier days but none on 13 March, so the answer is 0 and not the 2
    // of 12 March.
    EXPECT_EQ(Modulo->LeggiUltimoNumScontrino(Giorno(2024, 3, 13), 1), 0);
    EXPECT_EQ(Modulo->LeggiUltimoNumScontrino(Giorno(2024, 3, 9), 3), 0);
    // The year's closings up to 10 March only: neither the later ones nor last year's.
    EXPECT_EQ(Modulo->LeggiUltimoNumChiusura(Giorno(2024, 3, 10), 1), 60);
    EXPECT_EQ(Modulo->LeggiUltimoNumChiusura(Giorno(2024, 3, 12), 1), 62);
    // Closing 300 is two days older but belongs to 2023, so the new year starts from 0.
    EXPECT_EQ(Modulo->LeggiUltimoNumChiusura(Giorno(2024, 1, 1), 1), 0);
    EXPECT_EQ(Modulo->LeggiUltimoNumChiusura(Giorno(2024, 3, 9), 3), 0);
}

TEST_F(VenditeDettaglio, ArrotondamentoDelTotale)
{
    // Each rule holds from its start date until the next one begins. In these cases type 1 rounds
    // up to a multiple of ValoreArrot, -1 rounds down, and 0 just rounds to two decimals.
    Esegui(QStringLiteral("INSERT INTO VDCfgArrTotVendita (DataInizio, FlTipoArrot, ValoreArrot) VALUES "
                          "('2024-01-01 00:00:00', 1, 0.05), ('2024-07-01 00:00:00', -1, 0.10), "
                          "('2025-01-01 00:00:00', 0, 0)"));
    struct Caso {
        TDateTime data;
        double importo;
        bool trovato;
        double atteso;
    };
    // With a step of 0.05, 12.31 is 246.2 steps, goes up to 247 and gives 12.35, while 12.35 is
    // already a multiple and must not climb to 12.40. A negative amount is rounded by its size, so
    // -12.31 becomes -12.35. Going down by 0.10, even 12.39 ends at 12.30. A rule counts from its
    // very first day; before the first one the result is false and the amount is untouched.
    const Caso casi[] = {
        {Giorno(2024, 5, 15), 12.31, true, 12.35},
        {Giorno(2024, 5, 15), 12.35, true, 12.35},
        {Giorno(2024, 1, 1), -12.31, true, -12.35},
        {Giorno(2024, 7, 1), 12.34, true, 12.30},
        {Giorno(2024, 12, 31), 12.39, true, 12.30},
        {Giorno(2025, 2, 1), 12.345, true, 12.35},
        {Giorno(2023, 12, 31), 12.31, false, 12.31},
    };
    for (const Caso &c : casi) {
        // The method rewrites the amount in place, so it gets a copy and the case keeps its
        // original value for the failure message.
        double v = c.importo;
        EXPECT_EQ(Modulo->GetValoreArrTotVendita(c.data, v), c.trovato) << c.importo;
        // Multiples of 0.05 have no exact binary form, hence a tolerance in place of plain
        // equality.
        EXPECT_NEAR(v, c.atteso, 1e-9) << c.importo;
    }
}

TEST_F(VenditeDettaglio, NumeriPerLaStampanteFiscale)
{
    struct Caso {
        double valore;
        int decimali;
        char separatore;
        const char *con, *senza;
    };
    // Halves go away from zero: 0.005 gives 0.01 and 7.5 gives 8. There is no thousands separator,
    // and with no decimals the separator disappears too. The second form is the first with the
    // separator taken out, leading zeros included, so 0.05 becomes 005.
    const Caso casi[] = {
        {12.5, 2, ',', "12,50", "1250"},
        {12.5, 2, '.', "12.50", "1250"},
        {0.05, 2, ',', "0,05", "005"},
        {0.005, 2, '.', "0.01", "001"},
        {-3.456, 2, '.', "-3.46", "-346"},
        {1234567.891, 3, ',', "1234567,891", "1234567891"},
        {7.5, 0, '.', "8", "8"},
        {0, 3, '.', "0.000", "0000"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Modulo->FormattaNumeroConSeparatore(c.valore, c.decimali, QLatin1Char(c.separatore)), QLatin1String(c.con))
            << c.valore;
        EXPECT_EQ(Modulo->FormattaNumeroSenzaSeparatore(c.valore, c.decimali), QLatin1String(c.senza)) << c.valore;
    }
}

TEST_F(VenditeDettaglio, CodiceLotteria)
{
    // The module's own heads table, open on its empty selection.
    TDataSet &t = *Modulo->DataSetModulo(QStringLiteral("tVenditeDettT"));
    t.Open();
    EXPECT_TRUE(t.Eof());
    // The payment type is read from the current row of the table, so a row in insert state is
    // enough; it is cancelled at the end and nothing is stored.
    t.Append();
    struct Caso {
        int finestra, stampa, incasso;
        bool atteso;
    };
    // Three conditions must hold together: the first argument is 0 or 3, the second is 1, and the
    // row's FlTipoIncasso is 3, 4 or 99. The refused cases fail on at least one of them, for
    // instance 1 as first argument or payment types 0 and 5.
    const Caso casi[] = {
        {0, 1, 0, false}, {3, 1, 0, false}, {0, 1, 3, true}, {3, 1, 3, true}, {1, 1, 3, false},
        {0, 1, 4, true},  {0, 1, 99, true}, {0, 0, 4, false}, {0, 2, 4, false}, {3, 1, 5, false},
    };
    for (const Caso &c : casi) {
        t.FieldByName(QStringLiteral("FlTipoIncasso"))->SetAsInteger(c.incasso);
        EXPECT_EQ(Modulo->AbilitaCodiceLotteria(c.finestra, c.stampa, &t), c.atteso)
            << c.finestra << " " << c.stampa << " " << c.incasso;
    }
    t.Cancel();
}

namespace
{
// Adds a set of vouchers with their uses and a sale head in insert state. The cases change the
// head and the barcode, and the stored vouchers stay the same throughout.
struct VoucherVendita : VenditeDettaglio {
    VoucherVendita()
    {
        // The prefix is written with a trailing space, yet codes beginning with VC and a digit are
        // accepted, so the setting has to be trimmed when read.
        Config(QStringLiteral("SVED"), QStringLiteral("PrefCodVoucher=VC \nFlCheckDataV=0"));
        // 1 bearer, 2 personal of 00000001, 3 in dollars, 4 minimum sale 100, 5 gift card, 6 used up,
        // 7 used all but a cent, 8 valid until the sale's day.
        Esegui(QStringLiteral(
            "INSERT INTO VDVoucher (KVoucher, BarcodeGiftCard, FlTipo, IdCliente, IdDivisa, DataValidita, VenditaMin, "
            "Valore) VALUES (1, '', 0, '', 'EUR', '2024-12-31 00:00:00', 0, 20), "
            "(2, '', 1, '00000001', 'EUR', '2024-12-31 00:00:00', 0, 30), "
            "(3, '', 0, '', 'USD', '2024-12-31 00:00:00', 0, 20), "
            "(4, '', 0, '', 'EUR', '2024-12-31 00:00:00', 100, 20), "
            "(5, 'GC998877', 0, '', 'EUR', '2024-12-31 00:00:00', 0, 100), "
            "(6, '', 0, '', 'EUR', '2024-12-31 00:00:00', 0, 50), "
            "(7, '', 0, '', 'EUR', '2024-12-31 00:00:00', 0, 50), "
            "(8, '', 0, '', 'EUR', '2024-06-15 00:00:00', 0, 50), "
            "(123, '', 0, '', 'EUR', '2024-12-31 00:00:00', 0, 10)"));
        // Uses add up per voucher: 30 + 20 covers the 50 of voucher 6, while 30 + 19.99 leaves
        // 0.01 on voucher 7, which must still count as open.
        Esegui(QStringLiteral("INSERT INTO VDVoucherUtil (KVoucherUtil, KVoucher, Valore) VALUES "
                              "(1, 6, 30), (2, 6, 20), (3, 7, 30), (4, 7, 19.99)"));
        Testa = Modulo->DataSetModulo(QStringLiteral("tVenditeDettT"));
        Testa->Open();
        Testa->Append();
    }
    // This runs before the base destructor destroys Modulo, the module that Testa was obtained
    // from; cancelling later would go through a dead pointer.
    ~VoucherVendita() override { Testa->Cancel(); }

    TDataSet *Testa = nullptr;

    // Fills customer, currency and date in the pending head and passes the total by parameter, as
    // the check takes the first three from the head. The result is the voucher's key, 0 when
    // refused, or VoucherChiuso when used up.
    int Prova(const QString &codice, const char *cliente, const char *divisa, const char *data, double totale,
              QString &errore)
    {
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QLatin1String(cliente));
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QLatin1String(divisa));
        const QDate g = QDate::fromString(QLatin1String(data), Qt::ISODate);
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(g));
        TTestVoucherParam p;
        p.Barcode = codice;
        p.dsTesta = Testa;
        p.NumDec = 2;
        p.TotVendita = totale;
        // Starts from a text that no case expects, so an accepted voucher passes only if the
        // method itself empties the message.
        errore = QStringLiteral("da svuotare");
        return Modulo->TestVoucherValido(p, errore);
    }
};
}  // namespace

TEST_F(VoucherVendita, CasiDelControllo)
{
    struct Caso {
        const char *codice, *cliente, *divisa, *data;
        // A voucher with a minimum of 100 is refused at 99.99 and accepted at exactly 100. A total
        // of 0 skips the minimum altogether.
        double totale;
        int atteso;
        const char *errore;
    };
    // A code is the prefix, the key in digits and one last check character: VC0001237 loses VC and
    // the final 7, and 000123 is key 123. A code that can't be read this way is reported with its
    // text, while a readable one that fails a rule gets "Voucher non valido". The expiry day
    // itself is already too late: with 15 June, the 14th passes and the 15th does not.
    const Caso casi[] = {
        {"VC0000011", "", "EUR", "2024-06-01", 10, 1, ""},
        {"VC0001237", "", "EUR", "2024-06-01", 10, 123, ""},
        // The gift card's own code, whatever its prefix.
        {"GC998877", "", "EUR", "2024-06-01", 10, 5, ""},
        {"VC0000022", "00000001", "EUR", "2024-06-01", 10, 2, ""},
        {"VC0000022", "00000002", "EUR", "2024-06-01", 10, 0, "Voucher non valido"},
        {"VC0000033", "", "EUR", "2024-06-01", 10, 0, "Voucher non valido"},
        {"VC0000044", "", "EUR", "2024-06-01", 99.99, 0, "Voucher non valido"},
        {"VC0000044", "", "EUR", "2024-06-01", 100, 4, ""},
        {"VC0000044", "", "EUR", "2024-06-01", 0, 4, ""},
        {"VC0000088", "", "EUR", "2024-06-15", 10, 0, "Voucher non valido"},
        {"VC0000088", "", "EUR", "2024-06-14", 10, 8, ""},
        {"VC0000066", "", "EUR", "2024-06-01", 10, VoucherChiuso, "Voucher Num. 6 chiuso"},
        {"VC0000077", "", "EUR", "2024-06-01", 10, 7, ""},
        {"VC0009999", "", "EUR", "2024-06-01", 10, 0, "Voucher non valido"},
        {"VC1", "", "EUR", "2024-06-01", 10, 0, "Barcode <VC1> non valido"},
        {"VC", "", "EUR", "2024-06-01", 10, 0, "Barcode <VC> non valido"},
        // Four characters: the key is the one between prefix and check character.
        {"VC12", "", "EUR", "2024-06-01", 10, 1, ""},
        {"vc0000011", "", "EUR", "2024-06-01", 10, 0, "Barcode <vc0000011> non valido"},
        {"VC00A0011", "", "EUR", "2024-06-01", 10, 0, "Barcode <VC00A0011> non valido"},
        {"VC1234567890123456789012345678901", "", "EUR", "2024-06-01", 10, 0,
         "Barcode <VC1234567890123456789012345678901> non valido"},
        {"", "", "EUR", "2024-06-01", 10, 0, "Barcode <> non valido"},
    };
    for (const Caso &c : casi) {
        QString errore;
        EXPECT_EQ(Prova(QLatin1String(c.codice), c.cliente, c.divisa, c.data, c.totale, errore), c.atteso) << c.codice;
        EXPECT_EQ(errore, QLatin1String(c.errore)) << c.codice;
    }
}

TEST_F(VoucherVendita, DataDiRiferimento)
{
    // The working date is set after the voucher's expiry and the sale's date before it, so the
    // result tells which of the two was used.
    UtenteCorrente().Data = DataDaQDate(QDate(2024, 7, 1));
    QString errore;
    // On the sale's date the voucher of 15 June is still valid; on the working date it is not.
    EXPECT_EQ(Prova(QStringLiteral("VC0000088"), "", "EUR", "2024-06-01", 10, errore), 8);
    // The setting changes while the module is alive and the next check already follows it, so its
    // value can't be one kept from the module's creation.
    Config(QStringLiteral("SVED"), QStringLiteral("PrefCodVoucher=VC\nFlCheckDataV=1"));
    EXPECT_EQ(Prova(QStringLiteral("VC0000088"), "", "EUR", "2024-06-01", 10, errore), 0);
    EXPECT_EQ(errore, QStringLiteral("Voucher non valido"));
    // A setting outside the two takes the sale's date.
    Config(QStringLiteral("SVED"), QStringLiteral("PrefCodVoucher=VC\nFlCheckDataV=2"));
    EXPECT_EQ(Prova(QStringLiteral("VC0000088"), "", "EUR", "2024-06-01", 10, errore), 8);
    EXPECT_EQ(errore, QString());
}

namespace
{
// A loyalty campaign of each card kind: PUNTI for points, VALORE and PERC for value.
struct TessereVendita : VenditeDettaglio {
    // These are in-memory sets outside the module, which gets them as arguments. The head carries
    // both the card's data, in the columns beginning with an underscore, and the bonus columns
    // that the calculation fills in.
    std::unique_ptr<TXCustomClientDataSet> Testa, Righe;

    TessereVendita()
    {
        Formati().SetDecimali(fnQuantita, 3);
        Formati().SetDecimali(fnValoreES, 2);
        Config(QStringLiteral("SVED"), QStringLiteral("FlGesTessere=1"));
        // The number in the column name is the weekday, 1 for Monday and 7 for Sunday. Type 1 adds
        // a fixed amount and type 2 a percentage: PUNTI gives 5 more on Monday and 10 % more on
        // Sunday.
        Esegui(QStringLiteral("INSERT INTO Tessere (IdTessera, DataInizio, DataFine, ValoreInc1, FlTipoInc1, ValoreInc7, "
                              "FlTipoInc7) VALUES ('PUNTI', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 5, 1, 10, 2), "
                              "('VALORE', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 2, 1, 10, 2), "
                              "('PERC', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0, 0, 0, 0), "
                              "('SCADUTA', '2023-01-01 00:00:00', '2023-12-31 00:00:00', 5, 1, 5, 1)"));
        int k = 0;
        // Adds one rule for a campaign and numbers it in sequence. The value called proporzionale
        // is stored in FlBonusFisso, where 1 makes the bonus count once per whole threshold
        // reached and 0 grants it a single time.
        auto regola = [&](const char *tessera, const char *prodotto, int tipoBonus, double scaglione, double bonus,
                          int proporzionale, int calcolo, double minimo) {
            Esegui(QStringLiteral("INSERT INTO TessereArticoli (KTesseraArt, IdTessera, IdProdotto, DataInizio, DataFine, "
                                  "FlTipoBonus, ScaglioneBonus, ValoreBonus, FlBonusFisso, FlTipoCalcolo, ImpMinVendita) "
                                  "VALUES (%1, '%2', '%3', '2024-01-01 00:00:00', '2024-12-31 00:00:00', %4, %5, %6, %7, %8, %9)")
                       .arg(++k)
                       .arg(QLatin1String(tessera), QLatin1String(prodotto))
                       .arg(tipoBonus)
                       .arg(scaglione)
                       .arg(bonus)
                       .arg(proporzionale)
                       .arg(calcolo)
                       .arg(minimo));
        };
        // Two thresholds on the same product don't add up: the highest one reached wins, so 6
        // pieces give 10 and 3 pieces give 3.
        regola("PUNTI", "ART-A", 0, 5, 10, 0, 0, 0);
        regola("PUNTI", "ART-A", 0, 2, 3, 0, 0, 0);
        // Proportional: 7 pieces hold two whole thresholds of 3, and 2 * 2 gives 4 points.
        regola("PUNTI", "ART-B", 0, 3, 2, 1, 0, 0);
        // C and D share the minimum sale of 50 and differ in the proportional flag, to show that
        // the minimum holds back just the proportional rule.
        regola("PUNTI", "ART-C", 0, 1, 1, 1, 0, 50);
        regola("PUNTI", "ART-D", 0, 1, 4, 0, 0, 50);
        // A threshold of 0 is reached by a quantity above 0, and must not end in a division by
        // zero or reward an empty row.
        regola("PUNTI", "ART-E", 0, 0, 6, 0, 0, 0);
        // Rules without a product measure the sale's total against the threshold, here 5 from 100
        // upwards.
        regola("VALORE", "", 1, 100, 5, 0, 0, 0);
        // The calculation type 1 makes the bonus a percentage: a total of 120 holds two thresholds
        // of 50, which gives 2 * 1.5 = 3 %.
        regola("PERC", "", 1, 50, 1.5, 1, 1, 0);
        // The rule itself is dated 2024 like the others; it is the campaign row that ended in
        // 2023.
        regola("SCADUTA", "ART-A", 0, 1, 100, 0, 0, 0);

        Testa = std::make_unique<TXCustomClientDataSet>();
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        for (const char *c : {"Abbuono", "ScontoPagamento", "IncBonusP", "IncBonusV", "_PuntiXUnEuro", "_TotTesseraP",
                              "_TotTesseraV"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        Testa->FieldDefs.Add(QStringLiteral("_IdTessera"), ftWideString, 22);
        Testa->FieldDefs.Add(QStringLiteral("_TipoTessera"), ftInteger);
        Testa->FieldDefs.Add(QStringLiteral("_FlUsaValore"), ftInteger);
        Testa->CreateDataSet();
        Righe = std::make_unique<TXCustomClientDataSet>();
        Righe->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
        Righe->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Righe->CreateDataSet();
    }

    // A head in insert state with the card's columns; its bonus columns start at 0.
    void NuovaTesta(const char *tessera, int tipo, const char *data, int usaValore = 0, double totValore = 0,
                    double puntiXEuro = 0, double totPunti = 0)
    {
        // The calculation leaves the head in insert state, so the one from the previous case is
        // still pending and has to be dropped before a new one is appended.
        if (Testa->State() != dsBrowse)
            Testa->Cancel();
        Testa->Append();
        Testa->FieldByName(QStringLiteral("_IdTessera"))->SetAsString(QLatin1String(tessera));
        Testa->FieldByName(QStringLiteral("_TipoTessera"))->SetAsInteger(tipo);
        Testa->FieldByName(QStringLiteral("_FlUsaValore"))->SetAsInteger(usaValore);
        Testa->FieldByName(QStringLiteral("_TotTesseraV"))->SetAsFloat(totValore);
        Testa->FieldByName(QStringLiteral("_PuntiXUnEuro"))->SetAsFloat(puntiXEuro);
        Testa->FieldByName(QStringLiteral("_TotTesseraP"))->SetAsFloat(totPunti);
        for (const char *c : {"Abbuono", "ScontoPagamento", "IncBonusP", "IncBonusV"})
            Testa->FieldByName(QLatin1String(c))->SetAsFloat(0);
        // The date does two jobs: it picks the campaigns in force, and its weekday decides the
        // extra bonus.
        Testa->FieldByName(QStringLiteral("DataDocumento"))
            ->SetAsDateTime(DataDaQDate(QDate::fromString(QLatin1String(data), Qt::ISODate)));
    }
    // Replaces the previous rows. A product may appear more than once and becomes that many rows,
    // which the calculation must add up itself.
    void Righe_(std::initializer_list<std::pair<const char *, double>> righe)
    {
        Righe->EmptyDataSet();
        for (const auto &[prodotto, qta] : righe) {
            Righe->Append();
            Righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(prodotto));
            Righe->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(qta);
            Righe->Post();
        }
    }
    double V(const char *c) { return Testa->FieldByName(QLatin1String(c))->AsFloat(); }
};
}  // namespace

TEST_F(TessereVendita, BonusDiPunti)
{
    struct Caso {
        const char *nome, *data;
        std::initializer_list<std::pair<const char *, double>> righe;
        double totale, punti;
    };
    // In the first case 10 + 4 + 0 + 4 makes 18. Summing rows, 0 + 3 + 2 reaches the threshold of
    // 5 and gives 10. On Monday 4 + 5 is 9; on Sunday 20 plus 10 % is 22, while 4 plus 10 % is 4.4
    // and counts as 4.
    const Caso casi[] = {
        // Tuesday: A 6 reaches only the higher threshold (10), B 7 two thresholds of 3 (4), C held back by the
        // minimum sale of its proportional rule, D's single rule is not (4).
        {"soglie", "2024-05-14", {{"ART-A", 6}, {"ART-B", 7}, {"ART-C", 1}, {"ART-D", 1}}, 40, 18},
        {"soglia bassa", "2024-05-14", {{"ART-A", 3}}, 40, 3},
        {"minimo raggiunto", "2024-05-14", {{"ART-C", 2}}, 50, 2},
        // One product on two rows, the first of quantity 0: the quantities add up.
        {"righe sommate", "2024-05-14", {{"ART-A", 0}, {"ART-A", 3}, {"ART-A", 2}}, 40, 10},
        {"scaglione zero", "2024-05-14", {{"ART-E", 1}}, 40, 6},
        {"quantità zero", "2024-05-14", {{"ART-E", 0}}, 40, 0},
        // Monday: a fixed 5 more; Sunday: 10 % more, whole points.
        {"lunedì", "2024-05-13", {{"ART-B", 7}}, 40, 9},
        {"domenica", "2024-05-19", {{"ART-B", 30}}, 40, 22},
        {"domenica poco", "2024-05-19", {{"ART-B", 7}}, 40, 4},
    };
    for (const Caso &c : casi) {
        NuovaTesta("PUNTI", 0, c.data);
        Righe_(c.righe);
        // Without a list, the quantities come from the rows. The last argument asks for the bonus
        // to be granted at once, which for points must change nothing: allowance and value stay at
        // 0.
        Modulo->CalcoliTessera(Testa.get(), Righe.get(), c.totale, nullptr, nullptr, true);
        EXPECT_DOUBLE_EQ(V("IncBonusP"), c.punti) << c.nome;
        EXPECT_DOUBLE_EQ(V("IncBonusV"), 0) << c.nome;
        EXPECT_DOUBLE_EQ(V("Abbuono"), 0) << c.nome;
        // The head is left in the state it was given.
        EXPECT_EQ(Testa->State(), dsInsert) << c.nome;
    }
}

TEST_F(TessereVendita, BonusDiValoreAssegnatiONo)
{
    struct Caso {
        const char *nome, *tessera, *data;
        int usaValore;
        double totValore, totale;
        bool assegna;
        double abbuono, sconto, incV;
    };
    // When the bonus is granted, a fixed one goes to Abbuono and a percentage to ScontoPagamento,
    // as the percentage itself, 3. When it is kept on the card it goes to IncBonusV as money, so 3
    // % of 120 is 3.6. The weekday extra follows the same way: 5 + 2 on Monday, 5 plus 10 % on
    // Sunday.
    const Caso casi[] = {
        // A card that cannot be spent: the bonus is granted now, as allowance or payment discount.
        {"abbuono", "VALORE", "2024-05-14", 0, 0, 120, true, 5, 0, 0},
        {"non assegnato", "VALORE", "2024-05-14", 0, 0, 120, false, 0, 0, 5},
        {"spendibile", "VALORE", "2024-05-14", 1, 10, 120, true, 0, 0, 5},
        {"sotto soglia", "VALORE", "2024-05-14", 0, 0, 99.99, true, 0, 0, 0},
        // Monday's fixed 2: to the allowance when granting, to the card when it can be spent.
        {"lunedì assegnato", "VALORE", "2024-05-13", 0, 0, 120, true, 7, 0, 0},
        {"lunedì spendibile", "VALORE", "2024-05-13", 1, 10, 120, true, 0, 0, 7},
        // Sunday's 10 % of the allowance.
        {"domenica", "VALORE", "2024-05-19", 0, 0, 120, true, 5.5, 0, 0},
        // Two whole thresholds of 50 at 1.5 % each.
        {"percentuale assegnata", "PERC", "2024-05-14", 0, 0, 120, true, 0, 3, 0},
        {"percentuale sulla tessera", "PERC", "2024-05-14", 1, 10, 120, true, 0, 0, 3.6},
        {"campagna scaduta", "SCADUTA", "2024-05-14", 0, 0, 120, true, 0, 0, 0},
    };
    // Set once for the whole loop, as NuovaTesta changes just the head. One ART-A would be enough
    // for the expired campaign's rule.
    Righe_({{"ART-A", 1}});
    for (const Caso &c : casi) {
        NuovaTesta(c.tessera, 1, c.data, c.usaValore, c.totValore);
        Modulo->CalcoliTessera(Testa.get(), Righe.get(), c.totale, nullptr, nullptr, c.assegna);
        EXPECT_DOUBLE_EQ(V("Abbuono"), c.abbuono) << c.nome;
        EXPECT_DOUBLE_EQ(V("ScontoPagamento"), c.sconto) << c.nome;
        EXPECT_DOUBLE_EQ(V("IncBonusV"), c.incV) << c.nome;
        EXPECT_DOUBLE_EQ(V("IncBonusP"), 0) << c.nome;
    }
}

TEST_F(TessereVendita, ListaDataGestioneSpentaEScalabilita)
{
    // A given list wins over the rows; a line without "=" or with a number the settings cannot read counts nothing.
    TStringList lista;
    // Just the first line counts: 7 of ART-B give 4 points. Reading 1.5 of ART-D would add 4 more,
    // and adding the second ART-B line would give 107 pieces and 70 points.
    for (const char *r : {"ART-B=7", "ART-A", "ART-D=1.5", "ART-B=100"})
        lista.Add(QLatin1String(r));
    NuovaTesta("PUNTI", 0, "2024-05-14");
    // These rows would give 10 points, so a result of 4 shows that they are ignored when a list is
    // passed.
    Righe_({{"ART-A", 6}});
    Modulo->CalcoliTessera(Testa.get(), Righe.get(), 60, &lista, nullptr, true);
    EXPECT_DOUBLE_EQ(V("IncBonusP"), 4);

    // With card management off the same rows on a Monday earn nothing, where they would otherwise
    // give 10 + 5.
    Config(QStringLiteral("SVED"), QStringLiteral("FlGesTessere=0"));
    NuovaTesta("PUNTI", 0, "2024-05-13");
    Modulo->CalcoliTessera(Testa.get(), Righe.get(), 60, nullptr, nullptr, true);
    EXPECT_DOUBLE_EQ(V("IncBonusP"), 0);

    struct Caso {
        int tipo, usaValore;
        double totV, puntiXEuro, totP;
        bool atteso;
    };
    // Type 0 needs points above 0 and a points rate. Type 1 needs a card whose value can be spent
    // and a value above 0. Type 2 accepts either of them with a negative balance too, but points
    // without a rate don't count. Type 3 is refused whatever its balances.
    const Caso casi[] = {
        {0, 0, 0, 10, 5, true},   {0, 0, 0, 0, 5, false},   {0, 0, 0, 10, -5, false}, {1, 1, 3, 0, 0, true},
        {1, 0, 3, 0, 0, false},   {1, 1, -3, 0, 0, false},  {2, 1, -3, 0, 0, true},   {2, 0, 0, 10, -5, true},
        {2, 1, 0, 0, 5, false},   {3, 1, 5, 10, 5, false},
    };
    for (const Caso &c : casi) {
        NuovaTesta("PUNTI", c.tipo, "2024-05-14", c.usaValore, c.totV, c.puntiXEuro, c.totP);
        EXPECT_EQ(Modulo->TesseraScalabile(Testa.get()), c.atteso) << c.tipo << " " << c.totV << " " << c.totP;
    }
    // Missing card columns read as an empty card.
    TXCustomClientDataSet vuota;
    vuota.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    vuota.CreateDataSet();
    vuota.Append();
    EXPECT_FALSE(Modulo->TesseraScalabile(&vuota));
    vuota.Cancel();
}
