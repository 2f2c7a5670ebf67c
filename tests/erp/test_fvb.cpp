// The sales-force import module: its creation and datasets, the settings it reads, and the helpers
// the imports share.
#include "ditta_erp.h"

#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "erp/salesforce/dmis_fvb.h"

#include <QDateTime>

namespace
{
// Exercises the sales-force import module at three levels: on a company database, through its
// shared helpers alone, and through its driver. This fixture creates the module and then hands it
// the company's Db, so the datasets and the three real imports work on the rows the tests insert.
// The helper tests need no company: they fill FvbRiga, a one-row dataset held in memory. The
// driver tests swap the three imports for recording ones, so call order and combined result show
// without any staged data.
struct FvbModulo : DittaErp {
    std::unique_ptr<TDMISFvb> Modulo;
    FvbModulo()
    {
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // The module goes first, while the Db it was given still exists: the base's members are
    // destroyed only after this body has run.
    ~FvbModulo() override { Modulo.reset(); }
};

// A client dataset of one row with a field of each kind the helpers tell apart.
struct FvbRiga {
    TXCustomClientDataSet Ds;
    // The definitions must be complete before CreateDataSet, which builds the fields from them.
    // Append opens the single row for writing and nothing posts it, so the tests assign fields
    // directly.
    FvbRiga()
    {
        Ds.FieldDefs.Add(QStringLiteral("Testo"), ftString, 20);
        Ds.FieldDefs.Add(QStringLiteral("Piccolo"), ftSmallint);
        Ds.FieldDefs.Add(QStringLiteral("Intero"), ftInteger);
        Ds.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        Ds.FieldDefs.Add(QStringLiteral("Giorno"), ftDate);
        Ds.FieldDefs.Add(QStringLiteral("Valore"), ftFloat);
        Ds.FieldDefs.Add(QStringLiteral("ZEVRowVersion"), ftDateTime);
        Ds.CreateDataSet();
        Ds.Append();
    }
    TField *F(const char *nome) { return Ds.FieldByName(QLatin1String(nome)); }
};
}  // namespace

TEST_F(FvbModulo, CreazioneEGlobale)
{
    EXPECT_EQ(DMISFvb(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISFvb"));
    {
        // Constructing a second module takes the global over at once, although the first is still
        // alive.
        TDMISFvb secondo;
        EXPECT_EQ(DMISFvb(), &secondo);
    }
    // The global does not go back to the first module when the second is destroyed: it stays null
    // even though Modulo still exists, so code that goes through DMISFvb() must not outlive a
    // later instance.
    EXPECT_EQ(DMISFvb(), nullptr);
}

// Every dataset of the table is made under its name; the device lookup alone keeps its row; the
// data source's dataset that nothing declares is not there.
TEST_F(FvbModulo, DatasetDelModulo)
{
    int lookup = 0;
    for (const TDefDatasetModulo &d : DefinizioniDatasetFvb()) {
        TDataSet *ds = Modulo->DataSetModulo(QLatin1String(d.Nome));
        ASSERT_NE(ds, nullptr) << d.Nome;
        if (d.Genere == TGenereDatasetModulo::Lookup) {
            ++lookup;
            TXlkTable *lk = Modulo->Datasets().Lookup(QLatin1String(d.Nome));
            ASSERT_NE(lk, nullptr) << d.Nome;
            // One comparison checks both directions: true for lkDispositivi and false for the
            // other lookups.
            EXPECT_EQ(lk->Ottimizza(), QLatin1String(d.Nome) == QLatin1String("lkDispositivi")) << d.Nome;
        }
    }
    // The fixed total catches a lookup dropped from the definitions, which the loop alone would
    // pass over; adding one means raising this number.
    EXPECT_EQ(lookup, 14);
    EXPECT_EQ(Modulo->DataSetModulo(QStringLiteral("tPars")), nullptr);
    // The loop above asks for every name as a plain TDataSet; these two lists also ask through the
    // accessor of each dataset's own kind.
    for (const char *n : {"TRSClienti", "TRSDestinazioni", "TRSFVClienti", "TRSScadenze", "TRSContiSaldi"})
        EXPECT_NE(Modulo->Datasets().TabellaClient(QLatin1String(n)), nullptr) << n;
    for (const char *n : {"cdsClienti", "cdsDocumentiT", "cdsDocumentiR", "cdsDocumentiRDett", "cdsIncassi"})
        EXPECT_NE(Modulo->Datasets().DatasetClient(QLatin1String(n)), nullptr) << n;
    // The collections' error report lives in memory with its declared columns.
    TDataSet *stampa = Modulo->DataSetModulo(QStringLiteral("cdsIncassiStampa"));
    ASSERT_NE(stampa, nullptr);
    EXPECT_EQ(stampa, Modulo->cdsIncassiStampa());
    // The test never opens it: the report must be ready for rows as soon as the module exists.
    EXPECT_TRUE(stampa->Active());
    QStringList colonne;
    for (TField *f : stampa->Fields())
        colonne << f->FieldName();
    // Joining the names checks their order as well as their presence.
    EXPECT_EQ(colonne.join(QLatin1Char(' ')),
              QStringLiteral("NumDocKP7 DataDocKP7 NumeroDocumento DataDocumento DataIncasso IdCliente "
                             "ImportoIncassato DataValuta EstremiPag Errore"));
    // This test does not open cdsIncassi, so the field has to be there before any row is read.
    EXPECT_NE(Modulo->Datasets().DatasetClient(QStringLiteral("cdsIncassi"))->FindField(QStringLiteral("_dsTipoDocumento")),
              nullptr);
}

// The staged customers of one device, with every declared field among the staged table's columns.
TEST_F(FvbModulo, ClientiDelDispositivo)
{
    // The D02 row must be filtered out, while u-3 shows that a staged row with neither code nor
    // name is still returned.
    Esegui(QStringLiteral("INSERT INTO FVTMPClienti (IdDispositivo, IdConto, RagioneSociale, IdUG) VALUES "
                          "('D01', 'D0100001', 'Bar Centrale', 'u-1'), ('D02', 'D0200001', 'Altro', 'u-2'), "
                          "('D01', NULL, NULL, 'u-3')"));
    TXClientDataSet *cds = Modulo->Datasets().DatasetClient(QStringLiteral("cdsClienti"));
    // The parameter is set before Open because the query is run with the value it holds at that
    // moment.
    cds->Params().ParamByName(QStringLiteral("IdDispositivo")).SetAsString(QStringLiteral("D01"));
    cds->Open();
    for (const TCampoClienteFvb &c : CampiClientiFvb())
        EXPECT_NE(cds->FindField(QLatin1String(c.Nome)), nullptr) << c.Nome;
    QStringList ug;
    for (cds->First(); !cds->Eof(); cds->Next())
        ug << cds->FieldByName(QStringLiteral("IdUG"))->AsString();
    // Sorted here so that the check does not depend on the order the rows arrive in.
    ug.sort();
    EXPECT_EQ(ug, (QStringList{QStringLiteral("u-1"), QStringLiteral("u-3")}));
    cds->Close();
}

// The staged customers' fields route by their use: the device's keys, the registry, FVClienti.
TEST(FvbCampiClienti, UsoDeiCampi)
{
    QStringList chiavi, forzaVendita;
    int anagrafica = 0;
    for (const TCampoClienteFvb &c : CampiClientiFvb()) {
        // The final branch counts whatever is neither of the two named uses, so a new kind of use
        // would end up among the 37. The table holds 3 + 37 + 13 = 53 fields.
        if (c.Uso == TUsoCampoClienteFvb::ChiaveDispositivo)
            chiavi << QLatin1String(c.Nome);
        else if (c.Uso == TUsoCampoClienteFvb::ForzaVendita)
            forzaVendita << QLatin1String(c.Nome);
        else
            ++anagrafica;
    }
    // List equality also fixes the order in which the keys stand in the table.
    EXPECT_EQ(chiavi, (QStringList{QStringLiteral("IdContoTp"), QStringLiteral("IdConto"), QStringLiteral("IdDestinazione")}));
    EXPECT_EQ(anagrafica, 37);
    EXPECT_EQ(forzaVendita.size(), 13);
    EXPECT_EQ(forzaVendita.last(), QStringLiteral("IdUG"));
    EXPECT_EQ(CampiClientiFvb().back().Lunghezza, 36);
}

// Without settings the defaults hold (the document numbers kept, the van-sales invoice notes
// copied); the company's rows replace them.
TEST_F(FvbModulo, Impostazioni)
{
    TImpostazioniFvb s = LeggiImpostazioniFvb();
    EXPECT_TRUE(s.IdMastro.isEmpty());
    EXPECT_FALSE(s.FlCreaDestinazione);
    EXPECT_TRUE(s.FlUsaNumDocVendita);
    EXPECT_TRUE(s.FlImportaNoteFATVendita);
    EXPECT_TRUE(s.FlUsaNumDocOrdini);
    EXPECT_FALSE(s.FlImportaNoteFATOrdini);
    EXPECT_EQ(s.IdMagazzinoVendita, 0);

    // The general settings come from SFVB and the van-sales ones from SFVT, whose keys are shorter
    // than the members they fill: IdMagazzino=3 becomes IdMagazzinoVendita and FlUsaNumDoc=0
    // clears FlUsaNumDocVendita.
    Config(QStringLiteral("SFVB"), QStringLiteral("IdMastro=CLI\nFlCreaDestinazione=1\nFlDocAbituale=1\n"
                                                  "IdCausaleFAT=FVE\nMaxAbbuono=0.5"));
    Config(QStringLiteral("SFVT"), QStringLiteral("IdMagazzino=3\nIdMagazzinoScarti=9\nFlUsaNumDoc=0"));
    // The settings are returned by value, so the earlier s does not follow the new rows and has to
    // be read again.
    s = LeggiImpostazioniFvb();
    EXPECT_EQ(s.IdMastro, QStringLiteral("CLI"));
    EXPECT_TRUE(s.FlCreaDestinazione);
    EXPECT_EQ(s.FlDocAbituale, 1);
    EXPECT_EQ(s.IdCausaleFAT, QStringLiteral("FVE"));
    EXPECT_DOUBLE_EQ(s.MaxAbbuono, 0.5);
    EXPECT_EQ(s.IdMagazzinoVendita, 3);
    EXPECT_EQ(s.IdMagazzinoScarti, 9);
    EXPECT_FALSE(s.FlUsaNumDocVendita);
}

// Only an empty target takes the source's value, "empty" by the target's type; the row version is
// never copied; a field missing on either side changes nothing.
TEST(FvbHelper, CopiaCampoSeVuoto)
{
    struct Caso {
        const char *campo;
        QVariant prima;
        bool copiato;
    };
    const TDateTime data = DataDaQDate(QDate(2024, 3, 15));
    // Zero counts as empty for the integer kinds but not for a float: Valore at 0.0 keeps its 0,
    // and only a null one takes 1.5. A date is empty when null or negative, as with -3.0, while an
    // integer of -1 is a real value.
    const Caso casi[] = {
        {"Testo", QString(), true},          {"Testo", QStringLiteral("X"), false},
        {"Piccolo", 0, true},                {"Piccolo", 2, false},
        {"Intero", 0, true},                 {"Intero", -1, false},
        {"Data", QVariant(), true},          {"Data", -3.0, true},
        {"Data", data, false},               {"Giorno", QVariant(), true},
        {"Valore", 0.0, false},              {"Valore", QVariant(), true},
        {"ZEVRowVersion", QVariant(), false},
    };
    for (const Caso &c : casi) {
        FvbRiga origine, dest;
        origine.F("Testo")->SetAsString(QStringLiteral("Rossi"));
        origine.F("Piccolo")->SetAsInteger(7);
        origine.F("Intero")->SetAsInteger(8);
        // The source dates fall one to three days after the target's 15 March, so a wrong copy
        // cannot pass for an untouched field.
        origine.F("Data")->SetAsDateTime(data + 1);
        origine.F("Giorno")->SetAsDateTime(data + 2);
        origine.F("Valore")->SetAsFloat(1.5);
        origine.F("ZEVRowVersion")->SetAsDateTime(data + 3);
        TField *f = dest.F(c.campo);
        // A null starting value means the field is left as Append made it.
        if (!c.prima.isNull())
            f->SetValue(c.prima);
        // The starting text is read back from the field rather than from the case, so both sides
        // of the comparison have the field's own formatting.
        const QString prima = f->AsString();
        // With no second name, the value goes to the target field named like the source one.
        CopiaCampoSeVuoto(QLatin1String(c.campo), QString(), origine.Ds, dest.Ds);
        const QString atteso = c.copiato ? origine.F(c.campo)->AsString() : prima;
        EXPECT_EQ(f->AsString(), atteso) << c.campo << ' ' << c.prima.toString().toStdString();
    }
    FvbRiga origine, dest;
    origine.F("Intero")->SetAsInteger(8);
    CopiaCampoSeVuoto(QStringLiteral("Intero"), QStringLiteral("Piccolo"), origine.Ds, dest.Ds);
    EXPECT_EQ(dest.F("Piccolo")->AsInteger(), 8);
    // The source holds 8, so falling back to the same-named target when "Assente" is not found
    // would leave 8 in Intero and fail the last check.
    CopiaCampoSeVuoto(QStringLiteral("Intero"), QStringLiteral("Assente"), origine.Ds, dest.Ds);
    CopiaCampoSeVuoto(QStringLiteral("Assente"), QStringLiteral("Intero"), origine.Ds, dest.Ds);
    EXPECT_TRUE(dest.F("Intero")->IsNull() || dest.F("Intero")->AsInteger() == 0);
}

// The time of day goes from date-time fields only; the row version keeps its own.
TEST(FvbHelper, TroncaDate)
{
    FvbRiga r;
    const TDateTime alle1430 = DataDaQDateTime(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    r.F("Data")->SetAsDateTime(alle1430);
    r.F("ZEVRowVersion")->SetAsDateTime(alle1430);
    r.F("Valore")->SetAsFloat(2.75);
    TroncaDate(r.Ds);
    EXPECT_EQ(QDateDaData(r.F("Data")->AsDateTime()), QDate(2024, 3, 15));
    // The QDate check above would pass with 14:30 still attached; comparing the whole number
    // proves that the fraction of the day, 14.5 / 24, is gone.
    EXPECT_DOUBLE_EQ(r.F("Data")->AsDateTime(), DataDaQDate(QDate(2024, 3, 15)));
    EXPECT_DOUBLE_EQ(r.F("ZEVRowVersion")->AsDateTime(), alle1430);
    // Truncating by value instead of by field type would leave 2 here.
    EXPECT_DOUBLE_EQ(r.F("Valore")->AsFloat(), 2.75);
    // A null date stays null and does not turn into day zero.
    EXPECT_TRUE(r.F("Giorno")->IsNull());
}

// Pads with blanks up to the width, in front when aDestra is true and behind otherwise. Text
// already at or over the width comes back whole, never cut: "123456" at width 3 keeps its six
// characters. A width of zero or less changes nothing.
TEST(FvbHelper, AllineaTesto)
{
    struct Caso {
        const char *testo;
        int larghezza;
        bool aDestra;
        const char *atteso;
    };
    const Caso casi[] = {
        {"12", 5, true, "   12"}, {"12", 5, false, "12   "}, {"12345", 5, true, "12345"},
        {"123456", 3, false, "123456"}, {"", 2, true, "  "}, {"ab", 0, false, "ab"}, {"ab", -1, true, "ab"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(AllineaTesto(QLatin1String(c.testo), c.larghezza, c.aDestra), QLatin1String(c.atteso))
            << c.testo << ' ' << c.larghezza;
}

namespace
{
// A module whose three imports record their calls and answer as told; the customers' import may
// fail while opening its staged rows.
class TDMISFvbProva : public TDMISFvb {
public:
    QStringList Chiamate;
    bool EsitoClienti = true, EsitoDocumenti = true, EsitoIncassi = true;
    bool ErroreApertura = false;

    bool EseguiImportazioneClienti(const QString &d, const QString &a) override
    {
        // Recorded before the throw, so a failing call still shows in Chiamate.
        Chiamate << QStringLiteral("clienti ") + d + QLatin1Char(' ') + a;
        if (ErroreApertura)
            throw EXError(QStringLiteral("Tabella FVTMPClienti non trovata"));
        return EsitoClienti;
    }
    bool EseguiImportazioneDocumenti(const QString &d, const QString &a) override
    {
        Chiamate << QStringLiteral("documenti ") + d + QLatin1Char(' ') + a;
        return EsitoDocumenti;
    }
    bool EseguiImportazioneIncassi(const QString &d, const QString &a) override
    {
        Chiamate << QStringLiteral("incassi ") + d + QLatin1Char(' ') + a;
        return EsitoIncassi;
    }
};
}  // namespace

// The three imports run in order whatever the earlier ones answered; the run is true only when
// all three were; an error opening the staged rows ends it at the caller.
TEST(FvbDriver, OrdineEdEsito)
{
    struct Caso {
        bool clienti, documenti, incassi, atteso;
    };
    const Caso casi[] = {{true, true, true, true},
                         {false, true, true, false},
                         {true, false, true, false},
                         {true, true, false, false},
                         {false, false, false, false}};
    // The same three calls are expected in every case: a false answer must not cut the run short.
    const QStringList ordine{QStringLiteral("clienti D01 A01"), QStringLiteral("documenti D01 A01"),
                             QStringLiteral("incassi D01 A01")};
    for (const Caso &c : casi) {
        // A fresh module for each case starts with an empty call list.
        TDMISFvbProva m;
        m.EsitoClienti = c.clienti;
        m.EsitoDocumenti = c.documenti;
        m.EsitoIncassi = c.incassi;
        // Called through the base type, the driver must still reach the replaced imports, which
        // works only while they are virtual.
        TDMISFvb &base = m;
        EXPECT_EQ(base.EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")), c.atteso)
            << c.clienti << c.documenti << c.incassi;
        EXPECT_EQ(m.Chiamate, ordine);
    }
    TDMISFvbProva m;
    m.ErroreApertura = true;
    EXPECT_THROW(m.EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")), EXError);
    // Unlike a false answer, an exception stops the sequence: documents and collections are never
    // called.
    EXPECT_EQ(m.Chiamate, QStringList{QStringLiteral("clienti D01 A01")});
}

// The three imports with nothing staged answer true in silence.
TEST_F(FvbModulo, NienteDaImportare)
{
    EXPECT_TRUE(Modulo->EseguiImportazioneClienti(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_TRUE(Modulo->EseguiImportazioneDocumenti(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_TRUE(Modulo->EseguiImportazioneIncassi(QStringLiteral("D01"), QStringLiteral("A01")));
    // The same empty run through the driver, this time with the real imports behind it.
    EXPECT_TRUE(Modulo->EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")));
    // Checked once at the end, this covers all four calls.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}
