// The document services module itself: its table of datasets, their state at creation and after
// use, the records it fills, and a class registered under its name replacing an operation.
#include "ditta_documenti_servizi.h"

#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/tabella.h"
#include "data/client_dataset.h"

namespace
{
// A site's document services: the competence month ends on the 25th.
class TDMISBasSito : public TDMISBas {
    Q_OBJECT
public:
    // The constructor is invokable so that it can be reached through the meta-object, which is
    // what the registration receives in place of the type.
    Q_INVOKABLE explicit TDMISBasSito(QObject *owner = nullptr) : TDMISBas(owner) {}
    // Changes the answer for types other than 0 and leaves type 0 to the base class. A document of
    // 3 April 2026 gets 25 April 2026.
    TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet *Tabella) override
    {
        if (TipoData == 0)
            return TDMISBas::DataCompetenzaDoc(TipoData, DataDoc, Tabella);
        int a = 0, m = 0, g = 0;
        DecodeDate(DataDoc, a, m, g);
        return EncodeDate(a, m, 25);
    }
};

struct ModuloDocumenti : DittaDocumentiServizi {
    // Adds a variant for the lookup test and a row with a period from 2 to 20 March, dates that
    // the realignment must visibly change.
    ModuloDocumenti()
        : DittaDocumentiServizi(QStringLiteral(
              "CREATE TABLE Varianti (IdVariante VARCHAR(10) NOT NULL PRIMARY KEY, DsVariante VARCHAR(40));\n"
              "INSERT INTO Varianti VALUES ('ROS', 'Rosso');\n"
              "CREATE TABLE RigheSito (KRigo INTEGER PRIMARY KEY, Stato INTEGER, DataInizioComp DATETIME, "
              "DataFineComp DATETIME);\n"
              "INSERT INTO RigheSito VALUES (1, 0, '2026-03-02 00:00:00', '2026-03-20 00:00:00');\n"))
    {
    }
};

TEST_F(ModuloDocumenti, OgniDatasetDellaTabellaChiusoAllaCreazione)
{
    EXPECT_EQ(Modulo->NameRuntime(), QStringLiteral("DMISBas"));
    EXPECT_EQ(DMISBas(), Modulo.get());
    QStringList nomi;
    for (const TDefDatasetModulo &d : DefinizioniDatasetDocumenti()) {
        // Every name in the definitions has to lead to a dataset that exists and is still closed,
        // since creating the module must not open any of them.
        TDataSet *ds = Modulo->DataSetModulo(QLatin1String(d.Nome));
        ASSERT_NE(ds, nullptr) << d.Nome;
        EXPECT_FALSE(ds->Active()) << d.Nome;
        // The comparison ignores case, so two names differing only in capitals count as a
        // duplicate.
        EXPECT_FALSE(nomi.contains(QLatin1String(d.Nome), Qt::CaseInsensitive)) << d.Nome;
        nomi << QLatin1String(d.Nome);
    }
    // Those the module's description names and no operation opens are there too.
    for (const char *n : {"lkTestiFissi", "lkLotti", "lkMarche", "lkVarianti", "qOrdCli", "qOrdFor", "QOrdProd", "QImpProd",
                          "TRSLottiSaldi", "lkGiacenze", "qSelGiacenze", "qLeggiUltFattura", "LkArticoliProvv", "LkArticoliOff"})
        EXPECT_TRUE(nomi.contains(QLatin1String(n))) << n;
    EXPECT_EQ(Modulo->DataSetModulo(QStringLiteral("nessuno")), nullptr);
}

TEST_F(ModuloDocumenti, LookupApertiDopoLUsoQueryChiuseDopoLaChiamata)
{
    // The first use opens the lookup. The second returns the same table, still open, so callers
    // must not close it or expect a copy.
    TXlkTable *varianti = ServiziDocumenti()->LkVarianti();
    ASSERT_NE(varianti, nullptr);
    EXPECT_TRUE(varianti->Active());
    EXPECT_TRUE(varianti->Locate(QStringLiteral("IdVariante"), QStringLiteral("ROS"), {}));
    EXPECT_EQ(Modulo->LkVarianti(), varianti);
    EXPECT_TRUE(varianti->Active());
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataFAT=2"));
    // The cause, and the year and series below, match the heading built further down, so the date
    // check finds the records it looks for.
    Esegui(QStringLiteral("INSERT INTO CausaliFattCli (IdCausale) VALUES ('FV')"));
    Esegui(QStringLiteral("INSERT INTO ProtIva (Anno, Serie) VALUES (2026, 1)"));
    auto testa = std::make_unique<TXCustomClientDataSet>();
    testa->FieldDefs.Add(QStringLiteral("Anno"), ftInteger);
    testa->FieldDefs.Add(QStringLiteral("Serie"), ftInteger);
    testa->FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
    testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    testa->CreateDataSet();
    testa->Append();
    testa->FieldByName(QStringLiteral("Anno"))->SetAsInteger(2026);
    testa->FieldByName(QStringLiteral("Serie"))->SetAsInteger(1);
    testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
    testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 1));
    testa->Post();
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(1, testa.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // A query serves one call and is closed again at the end, unlike the lookup above, which stays
    // open.
    EXPECT_FALSE(Modulo->DataSetModulo(QStringLiteral("XSQLProtIva"))->Active());
}

TEST_F(ModuloDocumenti, RecordDelModuloInizializzati)
{
    tLetteraIntento l;
    l.KLettera = 5;
    l.NumLettIntento = QStringLiteral("12/A");
    l.DataRicevuta = EncodeDate(2026, 1, 1);
    // Checks one field of each kind: a number and a date go back to 0, a text to empty. Callers
    // reuse these records and count on no old value remaining.
    l.Inizializza();
    EXPECT_EQ(l.KLettera, 0);
    EXPECT_TRUE(l.NumLettIntento.isEmpty());
    EXPECT_EQ(l.DataRicevuta, 0);
    tConsegnaMerce c;
    c.RagioneSociale = QStringLiteral("Rossi");
    c.Indirizzo2 = QStringLiteral("Scala B");
    c.Inizializza();
    EXPECT_TRUE(c.RagioneSociale.isEmpty());
    EXPECT_TRUE(c.Indirizzo2.isEmpty());
}

TEST_F(ModuloDocumenti, UnaClasseRegistrataColNomeSostituisceLeOperazioni)
{
    // The standard module has to go first, so that the one created next is the one
    // ServiziDocumenti returns.
    Modulo.reset();
    RegistraClasseDataModule(QStringLiteral("TDMISBas"), TDMISBasSito::staticMetaObject, true, false);
    std::unique_ptr<TDMISBas> sito(CreaDataModule<TDMISBas>(nullptr));
    // The standard class is registered again straight after the creation and before the first
    // assertion, so a failure here can't leave the site's class behind for other tests.
    RegistraClasseDataModule(QStringLiteral("TDMISBas"), TDMISBas::staticMetaObject, true, false);
    ASSERT_NE(dynamic_cast<TDMISBasSito *>(sito.get()), nullptr);
    sito->SetDatabase(&Db);
    // The call goes through the shared access point and not through the local pointer, which shows
    // that other code gets the replaced operation too.
    EXPECT_EQ(ServiziDocumenti()->DataCompetenzaDoc(1, EncodeDate(2026, 4, 3), nullptr), EncodeDate(2026, 4, 25));
    // The realignment of the rows asks the replaced operation.
    TXTable righe, righeNC;
    for (TXTable *t : {&righe, &righeNC}) {
        t->SetDatabase(&Db);
        t->SetTableName(QStringLiteral("RigheSito"));
    }
    // Only the first table is opened, and the second is passed closed, so the realignment has to
    // cope with both states.
    righe.Open();
    sito->ImpostaCompetenzaRigheDocumento(nullptr, &righe, &righeNC, EncodeDate(2026, 4, 3));
    // The end moves from 20 March to 25 April, the date given by the site's rule. The first ten
    // characters leave the time out of the comparison.
    EXPECT_EQ(Valore(QStringLiteral("SELECT DataFineComp FROM RigheSito")).toString().left(10), QStringLiteral("2026-04-25"));
    righe.Close();
    righeNC.Close();
    // Destroying the module also clears the shared access point, which must not keep pointing at a
    // deleted object.
    sito.reset();
    EXPECT_EQ(ServiziDocumenti(), nullptr);
}
} // namespace

#include "test_modulo_documenti.moc"
