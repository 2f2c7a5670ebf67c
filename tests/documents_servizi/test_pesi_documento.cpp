// Packages, weights and volume of document rows and heads, and the labour total of a document,
// over a company with weighted products and packages and a local work copy of the rows.
#include "ditta_documenti_servizi.h"

#include "base/formato.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/tabella.h"
#include "data/valori_campo.h"

namespace
{
const char *SchemaPesiDocumento = R"(
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione');
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlProdotto) VALUES
  (0, '', 1, 0, 1), (0, '', 2, 2, 0), (2, '', 1, 0, 1), (16, '', 1, 0, 1);
INSERT INTO Imballi VALUES ('SC', 'Scatola', 2), ('D''A', 'Cassa', 1500);
INSERT INTO Articoli (IdProdotto, PesoLordo, PesoNetto, UmVolume, Volume) VALUES
  ('VITI', 1.2, 1, 'DMC', 20000), ('FARINA', 1.05, 1, 'MC', 0.002), ('GRAMMI', 520, 500, 'mc', 0.5),
  ('O''K', NULL, NULL, NULL, NULL);
INSERT INTO PackingTeste (KPackingT, Anno, Serie, Numero, NumeroColli, PesoLordo, PesoNetto, TotaleVolume) VALUES
  (5, 2026, 1, 5, 4, 80.5, 75, 1.25);
INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR) VALUES (5, 1, 51), (5, 2, 52);
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, TipoRigo, KPackingR, NumeroImballi, PesoLordo, PesoNetto, UmVolume,
  Volume) VALUES (7, 1, 71, 1, 0, 2, 20, 18, 'MC', 1.5), (7, 2, 72, 1, 51, 5, 50, 50, 'MC', 5), (7, 3, 73, 1, 0, 1, 1.25, 1, 'CMC', 250000),
  (8, 1, 81, 1, 0, 9, 9, 9, 'MC', 9);
)";

std::unique_ptr<TXCustomClientDataSet> DatasetPesi(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        const QString tipo = c.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 22);
    }
    ds->CreateDataSet();
    return ds;
}

struct PesiDocumento : DittaDocumentiServizi {
    TXDatabase Locale;
    std::unique_ptr<TXCustomClientDataSet> Rigo;
    std::unique_ptr<TXCustomClientDataSet> Testa;

    PesiDocumento() : DittaDocumentiServizi(QLatin1String(SchemaPesiDocumento))
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // The work copies of the rows as the document modules make them, from the dictionary.
        for (const char *nome : {"t_RigheBolleCli", "t_LPRPrelieviR", "t_RigheFattCli"}) {
            TXTable lavoro;
            lavoro.SetDatabase(&Locale);
            lavoro.SetTableName(QLatin1String(nome));
            lavoro.CreaTabella();
        }
        InizializzaCacheTipiRigoDoc();
        Rigo = DatasetPesi({QStringLiteral("IdProdotto"), QStringLiteral("IdImballo"), QStringLiteral("QtaImballo:f"),
                            QStringLiteral("NumeroImballi:f"), QStringLiteral("Quantita:f"), QStringLiteral("QuantitaOrd:f"),
                            QStringLiteral("IDUM"), QStringLiteral("FattConvProd:f"), QStringLiteral("UmVolume"),
                            QStringLiteral("Volume:f"), QStringLiteral("PesoLordo:f"), QStringLiteral("PesoNetto:f"),
                            QStringLiteral("TipoRigo:i")});
        Rigo->Append();
        Rigo->Post();
        Testa = DatasetPesi({QStringLiteral("KFattCliT:i"), QStringLiteral("NumeroColli:f"), QStringLiteral("PesoLordo:f"),
                             QStringLiteral("PesoNetto:f"), QStringLiteral("TotaleVolume:f"), QStringLiteral("TotaleManodopera:f"),
                             QStringLiteral("Sconto1:f"), QStringLiteral("Sconto2:f"), QStringLiteral("Sconto3:f"),
                             QStringLiteral("Sconto4:f"), QStringLiteral("Sconto5:f"), QStringLiteral("IdDivisa"),
                             QStringLiteral("Cambio:f"), QStringLiteral("DataDocumento:d"), QStringLiteral("ScontoPagamento:f")});
        Testa->Append();
        Testa->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(1);
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 12, 1));
        Testa->Post();
    }
    ~PesiDocumento() override
    {
        SvuotaCacheTipiRigoDoc();
        UtenteCorrente() = TUtenteCorrente();
    }

    // Sets the row's values ("Campo=valore", numbers with a dot), leaving the others as they are.
    TDataSet *RigoPesi(const QStringList &valori)
    {
        if (Rigo->State() == dsBrowse)
            Rigo->Edit();
        for (const QString &v : valori) {
            const QString campo = v.section(QLatin1Char('='), 0, 0);
            const QString testo = v.section(QLatin1Char('='), 1);
            TField *f = Rigo->FieldByName(campo);
            if (f->DataType() == ftWideString)
                f->SetAsString(testo);
            else if (testo.isEmpty())
                f->Clear();
            else
                f->SetAsFloat(testo.toDouble());
        }
        Rigo->Post();
        return Rigo.get();
    }
    double N(TDataSet *ds, const char *campo) { return NumeroCampo(ds, QLatin1String(campo)); }

    void TestaPesi(double colli, double lordo, double netto, double volume)
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("NumeroColli"))->SetAsFloat(colli);
        Testa->FieldByName(QStringLiteral("PesoLordo"))->SetAsFloat(lordo);
        Testa->FieldByName(QStringLiteral("PesoNetto"))->SetAsFloat(netto);
        Testa->FieldByName(QStringLiteral("TotaleVolume"))->SetAsFloat(volume);
        Testa->Post();
    }
    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }
};

TEST_F(PesiDocumento, ColliPesiEVolumeDelRigo)
{
    struct Caso {
        const char *nome;
        const char *config; // SBAS 01
        int tipoDoc;
        QStringList rigo;
        double imballi, lordo, netto, volume;
        const char *umVolume;
    };
    const QString base = QStringLiteral("NumeroImballi=0");
    const Caso casi[] = {
        // 25 pieces of 12 per package: 3 packages, rounded up; volume 25 x 20000 in its own unit.
        {"pezzi", "", 0, {base, "IdProdotto=VITI", "IdImballo=SC", "QtaImballo=12", "Quantita=25", "IDUM=PZ", "FattConvProd=1"},
         3, 30, 25, 500000, "DMC"},
        // No quantity per package: no packages.
        {"senza qta imballo", "", 0, {base, "IdProdotto=VITI", "QtaImballo=0", "Quantita=25", "IDUM=PZ", "FattConvProd=1"},
         0, 30, 25, 500000, "DMC"},
        // Packages already set are kept unless the packages are managed.
        {"colli gia presenti", "", 0, {"NumeroImballi=7", "IdProdotto=VITI", "QtaImballo=12", "Quantita=25", "IDUM=PZ",
                                       "FattConvProd=1"},
         7, 30, 25, 500000, "DMC"},
        // 40 kg with three packages of 2 kg, packages managed: net 40, gross 46.
        {"chili con imballi", "FlGestPesiVolMod=1", 0,
         {"NumeroImballi=3", "IdProdotto=FARINA", "IdImballo=SC", "QtaImballo=14", "Quantita=40", "IDUM=kg", "FattConvProd=1"},
         3, 46, 40, 0.08, "MC"},
        // The same without package weights: the product's gross over net ratio.
        {"chili senza imballi", "", 0,
         {"NumeroImballi=3", "IdProdotto=FARINA", "IdImballo=SC", "QtaImballo=0", "Quantita=40", "IDUM=KG", "FattConvProd=1"},
         3, 42, 40, 0.08, "MC"},
        // Weights in grams: 3 pieces of 500 g net, 520 g gross.
        {"grammi", "FlTipoPesi=1", 0, {base, "IdProdotto=GRAMMI", "IdImballo=", "QtaImballo=0", "Quantita=3", "IDUM=PZ", "FattConvProd=1"},
         0, 1.56, 1.5, 1.5, "mc"},
        // Grams and kilograms rows: the gross weight from the ratio of both in kilograms.
        {"grammi a chili", "FlTipoPesi=1", 0, {base, "IdProdotto=GRAMMI", "IdImballo=", "Quantita=40", "IDUM=KG", "FattConvProd=1"},
         0, 41.6, 40, 20, "mc"},
        // Packages of a picking count with their weight in grams (1500 g a case).
        {"prelievo imballi grammi", "FlTipoPesi=1", 16, {base, "IdProdotto=GRAMMI", "IdImballo=D'A", "QtaImballo=2", "Quantita=3",
                                                         "IDUM=PZ", "FattConvProd=2"},
         2, 6, 3, 1.5, "mc"},
        // An order takes the ordered quantity.
        {"ordine", "", 2, {base, "IdProdotto=VITI", "IdImballo=SC", "QtaImballo=10", "Quantita=0", "QuantitaOrd=15", "IDUM=PZ",
                           "FattConvProd=1"},
         2, 18, 15, 300000, "DMC"},
        // A product without weights and a quote in its code: zeros.
        {"prodotto senza dati", "", 0, {base, "IdProdotto=O'K", "IdImballo=D'A", "QtaImballo=5", "Quantita=10", "IDUM=PZ",
                                        "FattConvProd=1"},
         2, 0, 0, 0, ""},
        // A missing product: zeros.
        {"prodotto assente", "", 0, {base, "IdProdotto=NESSUNO", "IdImballo=", "QtaImballo=5", "Quantita=10", "IDUM=PZ",
                                     "FattConvProd=1"},
         2, 0, 0, 0, ""},
        // Quantity 0.
        {"quantita zero", "", 0, {base, "IdProdotto=VITI", "IdImballo=SC", "QtaImballo=12", "Quantita=0", "IDUM=PZ",
                                  "FattConvProd=1"},
         0, 0, 0, 0, "DMC"},
    };
    for (const Caso &c : casi) {
        Config(QStringLiteral("SBAS"), QStringLiteral("01"), QLatin1String(c.config));
        QStringList valori = c.rigo;
        valori << QStringLiteral("TipoRigo=1") << QStringLiteral("PesoLordo=") << QStringLiteral("PesoNetto=")
               << QStringLiteral("Volume=") << QStringLiteral("UmVolume=");
        TDataSet *r = RigoPesi(valori);
        Modulo->CalcolaPesiVolumeRigoDoc(r, nullptr, -1, c.tipoDoc, false);
        EXPECT_EQ(r->State(), dsEdit) << c.nome;
        EXPECT_DOUBLE_EQ(N(r, "NumeroImballi"), c.imballi) << c.nome;
        EXPECT_DOUBLE_EQ(N(r, "PesoLordo"), c.lordo) << c.nome;
        EXPECT_DOUBLE_EQ(N(r, "PesoNetto"), c.netto) << c.nome;
        EXPECT_DOUBLE_EQ(N(r, "Volume"), c.volume) << c.nome;
        EXPECT_EQ(TestoCampo(r, QStringLiteral("UmVolume")), QLatin1String(c.umVolume)) << c.nome;
        Rigo->Post();
    }
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PesiDocumento, TipoCalcoloRigoDescrittivoEDatiDalDataset)
{
    // Only what the kind asks for changes; the volume unit is always copied.
    const QStringList rigo = {"NumeroImballi=0", "IdProdotto=VITI", "IdImballo=SC", "QtaImballo=12", "Quantita=25", "IDUM=PZ",
                              "FattConvProd=1", "TipoRigo=1", "PesoLordo=9", "PesoNetto=9", "Volume=9", "UmVolume="};
    struct Caso {
        int tipo;
        double imballi, lordo, netto, volume;
    } casi[] = {{0, 0, 30, 9, 9}, {1, 0, 9, 25, 9}, {2, 0, 9, 9, 500000}, {3, 3, 9, 9, 9}};
    for (const Caso &c : casi) {
        TDataSet *r = RigoPesi(rigo);
        Modulo->CalcolaPesiVolumeRigoDoc(r, nullptr, c.tipo, 0, false);
        EXPECT_DOUBLE_EQ(N(r, "NumeroImballi"), c.imballi) << c.tipo;
        EXPECT_DOUBLE_EQ(N(r, "PesoLordo"), c.lordo) << c.tipo;
        EXPECT_DOUBLE_EQ(N(r, "PesoNetto"), c.netto) << c.tipo;
        EXPECT_DOUBLE_EQ(N(r, "Volume"), c.volume) << c.tipo;
        EXPECT_EQ(TestoCampo(r, QStringLiteral("UmVolume")), QStringLiteral("DMC"));
        Rigo->Post();
    }

    // A description row: weights and volume 0.
    TDataSet *r = RigoPesi({"TipoRigo=2", "PesoLordo=9", "PesoNetto=9", "Volume=9"});
    Modulo->CalcolaPesiVolumeRigoDoc(r, nullptr, -1, 0, false);
    EXPECT_EQ(N(r, "PesoLordo") + N(r, "PesoNetto") + N(r, "Volume"), 0);
    Rigo->Post();

    // A row type the document type does not have: nothing done, the row not even edited.
    r = RigoPesi({"TipoRigo=77", "PesoLordo=9"});
    Modulo->CalcolaPesiVolumeRigoDoc(r, nullptr, -1, 0, false);
    EXPECT_EQ(r->State(), dsBrowse);
    EXPECT_EQ(N(r, "PesoLordo"), 9);

    // A document type without a quantity rule goes to the caller.
    r = RigoPesi({"TipoRigo=1"});
    Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlProdotto) VALUES (7, '', 1, 0, 1)"));
    SvuotaCacheTipiRigoDoc();
    InizializzaCacheTipiRigoDoc();
    EXPECT_THROW(Modulo->CalcolaPesiVolumeRigoDoc(r, nullptr, -1, 7, false), std::exception);

    // The product's data from the caller's dataset (weights in grams, no package lookup open).
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlTipoPesi=1"));
    auto articolo = DatasetPesi({QStringLiteral("PesoLordo:f"), QStringLiteral("PesoNetto:f"), QStringLiteral("UmVolume"),
                                 QStringLiteral("Volume:f")});
    articolo->Append();
    articolo->FieldByName(QStringLiteral("PesoLordo"))->SetAsFloat(250);
    articolo->FieldByName(QStringLiteral("PesoNetto"))->SetAsFloat(200);
    articolo->FieldByName(QStringLiteral("UmVolume"))->SetAsString(QStringLiteral("MC"));
    articolo->FieldByName(QStringLiteral("Volume"))->SetAsFloat(0.0015);
    articolo->Post();
    if (Rigo->State() != dsBrowse)
        Rigo->Cancel();
    r = RigoPesi({"TipoRigo=1", "IdProdotto=X", "IdImballo=", "Quantita=4", "IDUM=CF", "FattConvProd=2.5", "NumeroImballi=0",
                  "QtaImballo=0"});
    Modulo->CalcolaPesiVolumeRigoDoc(r, articolo.get(), -1, 0, false);
    EXPECT_DOUBLE_EQ(N(r, "PesoLordo"), 2.5);
    EXPECT_DOUBLE_EQ(N(r, "PesoNetto"), 2);
    EXPECT_DOUBLE_EQ(N(r, "Volume"), 0.006);
    EXPECT_EQ(TestoCampo(r, QStringLiteral("UmVolume")), QStringLiteral("MC"));
    Rigo->Post();

    // With package weights managed, the package's weight from the company context's packages.
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlGestPesiVolMod=1"));
    r = RigoPesi({"IdImballo=SC", "QtaImballo=3", "NumeroImballi=9"});
    Modulo->CalcolaPesiVolumeRigoDoc(r, articolo.get(), -1, 0, false);
    // 4 pieces by 3: 2 packages of 2 kg over the net weight (kilograms now).
    EXPECT_DOUBLE_EQ(N(r, "NumeroImballi"), 2);
    EXPECT_DOUBLE_EQ(N(r, "PesoLordo"), 200 * 4 * 2.5 + 2 * 2);
    EXPECT_DOUBLE_EQ(N(r, "PesoNetto"), 2000);
}

TEST_F(PesiDocumento, TotaliDiTestataDaRigheEPackingList)
{
    UtenteCorrente().Moduli.Add(QStringLiteral("SPKG"));
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheBolleCli (KBolleCliR, Stato, TipoRigo, KPackingR, NumeroImballi, PesoLordo, PesoNetto, UmVolume, Volume) VALUES "
        "(1, 1, 1, 0, 3, 30, 25, 'MC', 2), (2, 2, 1, 0, 1, 10.5, 10, 'DMC', 500000), (3, 1, 1, 51, 2, 40, 38, 'MC', 1),"
        "(4, 1, 1, 52, 2, 40, 37, 'MC', 1), (5, 3, 1, 0, 9, 99, 99, 'MC', 9), (6, 1, 36, 0, 1, 7, 7, 'MC', 1),"
        "(7, 1, 37, 0, 1, 7, 7, 'mc', 1), (8, 1, 2, 0, NULL, NULL, NULL, NULL, NULL)"));
    // A new document's empty head is filled silently: 2 "MC" + 500000 in another unit is 2.5, and
    // the packing list behind two rows counts once.
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 0, 0, true, true);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 8);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "PesoLordo"), 121);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "PesoNetto"), 110);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleVolume"), 3.75);
    Testa->Post();

    // The same values again: nothing asked.
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 0, true, true);
    EXPECT_TRUE(Mostrati().isEmpty());

    // Different values on an existing document: asked (Yes the default), left alone on No.
    TestaPesi(1, 2.5, 3, 0.5);
    Ui.RispondiIndice(1);
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 0, true, true);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo,
              QStringLiteral("Il totale colli, pesi, volume presente risulta diverso da quello ricalcolato.\n"
                             "totale colli 1,000 ricalcolato 8,000\n"
                             "peso lordo 2,500 ricalcolato 121,000\n"
                             "peso netto 3,000 ricalcolato 110,000\n"
                             "totale volume 0,500000 ricalcolato 3,750000\r\n"
                             "Si vuole aggiornare il documento con i valori ricalcolati ? "));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 0);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "PesoLordo"), 2.5);
    EXPECT_EQ(Testa->State(), dsBrowse);
    Ui.RispondiIndice(0);
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 0, true, true);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "PesoLordo"), 121);
    Testa->Post();

    // Without the question nothing changes; a new document with typed values is asked too.
    TestaPesi(1, 2, 3, 4);
    Dimentica();
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 0, true, false);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 1);
    Ui.RispondiIndice(1);
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 0, 0, true, true);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 1);

    // Without the packing module the packing list is not added.
    UtenteCorrente().Moduli.Clear();
    TestaPesi(0, 0, 0, 0);
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 0, 0, true, true);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 4);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleVolume"), 2.5);
    Testa->Post();
}

TEST_F(PesiDocumento, TotaliDiTestataDalleRigheDellaDitta)
{
    // A stored delivery note: its rows by the head's key, those from a packing list left out and
    // the packing list itself not read outside the work copy.
    UtenteCorrente().Moduli.Add(QStringLiteral("SPKG"));
    auto testa = DatasetPesi({QStringLiteral("KBolleCliT:i"), QStringLiteral("NumeroColli:f"), QStringLiteral("PesoLordo:f"),
                              QStringLiteral("PesoNetto:f"), QStringLiteral("TotaleVolume:f")});
    testa->Append();
    testa->FieldByName(QStringLiteral("KBolleCliT"))->SetAsInteger(7);
    testa->Post();
    Modulo->CalcolaPesiVolumeTestaDoc(testa.get(), 0, 0, false, true);
    EXPECT_DOUBLE_EQ(N(testa.get(), "NumeroColli"), 3);
    EXPECT_DOUBLE_EQ(N(testa.get(), "PesoLordo"), 21.25);
    EXPECT_DOUBLE_EQ(N(testa.get(), "PesoNetto"), 19);
    EXPECT_DOUBLE_EQ(N(testa.get(), "TotaleVolume"), 1.75);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(PesiDocumento, TotaliDelPrelievoEVuoti)
{
    // No rows: an existing document keeps its values.
    TestaPesi(1, 2, 3, 4);
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 16, true, true);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 1);
    EXPECT_TRUE(Mostrati().isEmpty());

    // A picking without the question is always updated.
    EseguiLocale(QStringLiteral("INSERT INTO t_LPRPrelieviR (KPrelieviR, Stato, TipoRigo, NumeroImballi, PesoLordo, PesoNetto, UmVolume, "
                                "Volume) VALUES (1, 0, 1, 2, 12.3456, 11, 'MC', 0.1234567)"));
    Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 1, 16, true, false);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_DOUBLE_EQ(N(Testa.get(), "NumeroColli"), 2);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "PesoLordo"), 12.346);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleVolume"), 0.123457);
    Testa->Post();

    // Types the totals do not handle go to the caller: orders outside the work copy, 3, 99, -1.
    for (const auto &[tipo, temp] : {std::pair{2, false}, {4, false}, {3, true}, {99, true}, {-1, true}})
        EXPECT_THROW(Modulo->CalcolaPesiVolumeTestaDoc(Testa.get(), 0, tipo, temp, true), std::exception) << tipo;
}

TEST_F(PesiDocumento, TotaleManodoperaDalValoreNettoDeiRighi)
{
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheFattCli (KFattCliT, NumOrdine, KFattCliR, Stato, TipoRigo, IdProdotto, Quantita, Prezzo, Sconto1, "
        "Sconto2, Sconto3, Sconto4, Sconto5, PercManodopera, FlPrezzoForf) VALUES "
        "(1, 1, 1, 1, 1, 'A', 2, 100, 0, 0, 0, 0, 0, 30, 0), (1, 2, 2, 2, 1, 'B', 3, 50, 0, 0, 0, 0, 0, 10, 1),"
        "(1, 3, 3, 3, 1, 'C', 1, 1000, 0, 0, 0, 0, 0, 50, 0), (1, 4, 4, 1, 1, 'D', 5, 1000, 0, 0, 0, 0, 0, 0, 0),"
        "(1, 5, 5, 1, 1, 'E', 3, 3.33, 0, 0, 0, 0, 0, 33.333, 0)"));
    // 200 x 30% = 60; lump sum 50 x 10% = 5; 9.99 x 33.333% = 3.33; deleted and zero-percent rows out.
    Modulo->CalcolaManodoperaTestaDoc(Testa.get(), 0, 1, 2, 2, true, true);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleManodopera"), 68.33);
    Testa->Post();

    // An existing document with another total: asked, kept on No, replaced on Yes.
    Testa->Edit();
    Testa->FieldByName(QStringLiteral("TotaleManodopera"))->SetAsFloat(1234.5);
    Testa->Post();
    Ui.RispondiIndice(1);
    Modulo->CalcolaManodoperaTestaDoc(Testa.get(), 1, 1, 2, 2, true, true);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo,
              QStringLiteral("Il totale manodopera presente risulta diverso da quello ricalcolato.\n"
                             "totale manodopera 1.234,50 ricalcolato 68,33\r\n"
                             "Si vuole aggiornare il documento con il valore ricalcolato ? "));
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleManodopera"), 1234.5);
    Modulo->CalcolaManodoperaTestaDoc(Testa.get(), 1, 1, 2, 2, true, false);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    Ui.RispondiIndice(0);
    Modulo->CalcolaManodoperaTestaDoc(Testa.get(), 1, 1, 2, 2, true, true);
    EXPECT_DOUBLE_EQ(N(Testa.get(), "TotaleManodopera"), 68.33);
    Testa->Post();

    for (int tipo : {3, 16, 99, -1})
        EXPECT_THROW(Modulo->CalcolaManodoperaTestaDoc(Testa.get(), 0, tipo, 2, 2, true, true), std::exception) << tipo;
}
} // namespace
