// The link to retail sales, the invoice attachments folder and the latest delivery-note date of an
// invoice.
#include "ditta_vendite.h"

#include "context/parametri_config_auto.h"

#include <QDir>

namespace
{
TEST_F(DittaVendite, CollegamentoAlleVenditeAlDettaglioPerTipo)
{
    // Sales 1 to 4 each set one generation flag and its key, one for every kind of document. Sale
    // 5 carries the key 51 with the flag at 0, so a key alone must not count as a link.
    Esegui(QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, FlGenDDT, KDDTRif, FlGenFTV, KFTVRif, FlGenRicevuta, "
                          "KRicevutaRif, FlGenFattura, KFatturaRif) VALUES (1, 1, 50, 0, 0, 0, 0, 0, 0), "
                          "(2, 0, 0, 1, 60, 0, 0, 0, 0), (3, 0, 0, 0, 0, 1, 70, 0, 0), (4, 0, 0, 0, 0, 0, 0, 1, 80), "
                          "(5, 0, 51, 0, 0, 0, 0, 0, 0)"));
    struct Caso {
        int tipo, chiave;
        bool collegato;
    };
    // Kinds outside 0 to 3 answer false without a statement for the database to refuse.
    const Caso casi[] = {{0, 50, true}, {0, 51, false}, {1, 60, true}, {1, 50, false}, {2, 70, true},
                         {3, 80, true},  {3, 50, false}, {4, 50, false}, {-1, 50, false}, {6, 1, false}};
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->CheckCollegamentoSVED(c.tipo, c.chiave), c.collegato) << c.tipo << ' ' << c.chiave;
    EXPECT_EQ(TDMISVen::TestoCollegamentoSVED(2, 70),
              QStringLiteral("SELECT COUNT( KVenditaDettT ) FROM VenditeDettT WHERE FlGenRicevuta = 1 AND KRicevutaRif = 70"));
    // A kind with no columns of its own gives an empty text, which is how the method above can
    // answer false without running a statement.
    EXPECT_TRUE(TDMISVen::TestoCollegamentoSVED(4, 70).isEmpty());
}

TEST_F(DittaVendite, UltimaDataDelleBolleFatturate)
{
    // Note 52 has the latest date but its row has KFatturaR at 0. If notes not yet invoiced were
    // counted, the date would come out as 30 April.
    Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(50, 2025, 1, 1, '2025-03-01 00:00:00'), (51, 2025, 1, 2, '2025-03-09 00:00:00'), "
                          "(52, 2025, 1, 3, '2025-04-30 00:00:00')"));
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliR, KFattCliT, NumOrdine) VALUES (901, 90, 1), (902, 90, 2), "
                          "(911, 91, 1)"));
    // The link goes from row to row: note rows 1 and 2 point at invoice rows 901 and 902, both of
    // invoice 90, so the candidates are 1 March and 9 March and the later one is returned.
    Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliR, KBolleCliT, NumOrdine, KFatturaR) VALUES "
                          "(1, 50, 1, 901), (2, 51, 1, 902), (3, 52, 1, 0)"));
    EXPECT_EQ(Modulo->GetMaxDataDDtFatturati(90), EncodeDate(2025, 3, 9));
    // Invoice 91 has a row, but no delivery note points at it; invoice -1 does not exist. Both
    // give the zero date.
    EXPECT_EQ(Modulo->GetMaxDataDDtFatturati(91), 0);
    EXPECT_EQ(Modulo->GetMaxDataDDtFatturati(-1), 0);
}

// Adds the e-invoicing configuration to the sales company. The attachments go under a second
// temporary folder, apart from the database, so that Esiste can check what was really created on
// disk.
struct AllegatiFatture : DittaVendite {
    QTemporaryDir Cartelle;

    AllegatiFatture()
    {
        Contesto->ParametriConfigAuto = CreaParametriConfigAuto();
        // The e-invoicing module's own table: its presence is what makes a company use the module.
        Esegui(QStringLiteral("CREATE TABLE FEConfigurazione (KConfigurazione INTEGER NOT NULL PRIMARY KEY, "
                              "PathFileAllegati VARCHAR(255) NOT NULL DEFAULT '', PrefAllegato VARCHAR(20) NOT NULL "
                              "DEFAULT '')"));
        // The stored path has a space and a tab in front, and a control character and a space
        // behind; the prefix has a tab in front and a space behind. The configuration test expects
        // both without them.
        Esegui(QStringLiteral("INSERT INTO FEConfigurazione (KConfigurazione, PathFileAllegati, PrefAllegato) VALUES "
                              "(1, ' \t%1/allegati' || char(1) || ' ', char(9) || 'FT_ ')")
                   .arg(Cartelle.path()));
    }
    // Switches the user's module and the company's setting together, so the tests see e-invoicing
    // either fully on or fully off. The list is cleared first, so repeated calls do not add the
    // module twice.
    void FatturaElettronica(bool attiva, bool perAnno)
    {
        UtenteCorrente().Moduli.Clear();
        if (attiva)
            UtenteCorrente().Moduli.Add(QStringLiteral("BFEL"));
        Contesto->ParametriConfigAuto->FlTorvaFattureAttivo = attiva;
        Contesto->ParametriConfigAuto->TorvaFattVAllegatiXAnno = perAnno;
    }
    bool Esiste(const QString &relativo) const { return QDir(Cartelle.filePath(relativo)).exists(); }
};

TEST_F(AllegatiFatture, ConfigurazioneSoloConLaFatturaElettronica)
{
    // The two variables start with a value, so finding them empty proves that the method clears
    // its results when e-invoicing is off.
    QString cartella = QStringLiteral("x"), prefisso = QStringLiteral("y");
    FatturaElettronica(false, true);
    Modulo->GetCFGAllegatiTorvaFatture(cartella, prefisso);
    EXPECT_TRUE(cartella.isEmpty() && prefisso.isEmpty());
    // Blanks and control characters off both ends, the folder closed by "\" once.
    FatturaElettronica(true, true);
    Modulo->GetCFGAllegatiTorvaFatture(cartella, prefisso);
    EXPECT_EQ(cartella, Cartelle.path() + QStringLiteral("/allegati\\"));
    EXPECT_EQ(prefisso, QStringLiteral("FT_"));
    // This path already ends with a backslash, so a second one must not be added. The new value is
    // expected at the very next call, with no cache cleared in between.
    Esegui(QStringLiteral("UPDATE FEConfigurazione SET PathFileAllegati = 'D:\\Allegati\\'"));
    Modulo->GetCFGAllegatiTorvaFatture(cartella, prefisso);
    EXPECT_EQ(cartella, QStringLiteral("D:\\Allegati\\"));
}

TEST_F(AllegatiFatture, CartellaPerAnnoEMeseCreataSoloSeLocale)
{
    const TDateTime giorno = EncodeDate(2025, 3, 14);
    // The base mixes both separators, as the configuration method returns it. The returned folder
    // keeps the backslashes, while on disk the same path must become nested folders.
    const QString base = Cartelle.path() + QStringLiteral("/allegati\\");
    FatturaElettronica(true, true);
    EXPECT_TRUE(Modulo->GetCartellaAllegati(QString(), giorno).isEmpty());
    // A zero date has no year to file by, so the base comes back unchanged and, as the next line
    // checks, is not created either.
    EXPECT_EQ(Modulo->GetCartellaAllegati(base, 0), base);
    EXPECT_FALSE(Esiste(QStringLiteral("allegati")));
    EXPECT_EQ(Modulo->GetCartellaAllegati(base, giorno), base + QStringLiteral("2025\\03\\"));
    EXPECT_TRUE(Esiste(QStringLiteral("allegati/2025/03")));
    // Not filed by year, or without e-invoicing: the folder as given.
    FatturaElettronica(true, false);
    // The year changes to 2026 because the 2025 folder already exists by now; only a new year can
    // show that nothing was created.
    EXPECT_EQ(Modulo->GetCartellaAllegati(base, EncodeDate(2026, 1, 2)), base);
    FatturaElettronica(false, true);
    EXPECT_EQ(Modulo->GetCartellaAllegati(base, EncodeDate(2026, 1, 2)), base);
    EXPECT_FALSE(Esiste(QStringLiteral("allegati/2026")));
    // Another machine's folders are named, never made here; a path climbing out is refused.
    FatturaElettronica(true, true);
    EXPECT_EQ(Modulo->GetCartellaAllegati(QStringLiteral("C:\\Allegati\\"), giorno), QStringLiteral("C:\\Allegati\\2025\\03\\"));
    EXPECT_EQ(Modulo->GetCartellaAllegati(QStringLiteral("\\\\server\\fatture\\"), giorno),
              QStringLiteral("\\\\server\\fatture\\2025\\03\\"));
    // Where a drive letter means nothing, creating that path would leave a folder named C: in the
    // working directory.
    EXPECT_FALSE(QDir(QStringLiteral("C:")).exists());
    // From allegati, two steps up leave the temporary folder altogether. The next case climbs one
    // step with the other separator, so both spellings must be recognised.
    EXPECT_TRUE(Modulo->GetCartellaAllegati(base + QStringLiteral("..\\..\\fuori\\"), giorno).isEmpty());
    EXPECT_TRUE(Modulo->GetCartellaAllegati(Cartelle.path() + QStringLiteral("/allegati/../fuori\\"), giorno).isEmpty());
    // This is where the second of the two paths would have ended up, had it been created.
    EXPECT_FALSE(Esiste(QStringLiteral("fuori")));
}
} // namespace
