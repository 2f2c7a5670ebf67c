// The demo's bills of materials and technical sheets, expanded and costed on a copy of the demo
// company: three levels under the outdoor panel with its referred bill, the extra consumption and the
// second unit, a bill per colour, the placeholder of the panel's sheet, and the switches valued at
// the purchase price list.
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "demo_condivisa.h"
#include "documents/services/dmis_bas.h"
#include "projects/costi/dmis_dba.h"
#include "projects/distinta/espandi_distinta.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// level.component:quantity:phase of each item, in order.
std::string Elenco(const TXDistintaBaseItemCollection &c)
{
    QStringList r;
    for (int i = 0; i < c.Count(); ++i) {
        const TXDistintaBaseItem *it = c.GetItem(i);
        QString s = QString::number(it->FLivello) + QLatin1Char('.') + it->FIdComponente;
        if (!it->FIdVariante.isEmpty())
            s += QLatin1Char('/') + it->FIdVariante;
        r << s + QLatin1Char(':') + QString::number(it->FQuantita) + QLatin1Char(':') + it->FIdUm;
    }
    return r.join(QLatin1Char(' ')).toStdString();
}

struct DistinteDemo : ProvaSuDemo<DistinteDemo> {
    UiScriptata Ui;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TApplConfig Config0 = ApplConfig;
    QList<int> Decimali;

    void SetUp() override
    {
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), Demo->DBAzienda);
        Db.SetPathDizionario(Demo->Dizionario);
        Db.Open();
        CreaDataModule<TDMIBMag>(&Proprietario)->SetDatabase(&Db);
        CreaDataModule<TDMIBClv>(&Proprietario)->SetDatabase(&Db);
        CreaDataModule<TDMISBas>(&Proprietario)->SetDatabase(&Db);
        // The price lists are read through the registries.
        InizializzaDMIBbas(&Proprietario)->SetDatabase(&Db);
        InstallaEspandiDistintaBase();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        ApplConfig.FlMonetaConto = true;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"),
                                                          QStringLiteral("SCLV"), QStringLiteral("SPRB")});
        // The demo's euro, as the start-up sets the number formats from the company's currency.
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita}) {
            Decimali.append(Formati().GetDecimali(f));
            Formati().SetDecimali(f, f == fnQuantita ? 3 : 2);
        }
    }
    void TearDown() override
    {
        int i = 0;
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita})
            Formati().SetDecimali(f, Decimali.at(i++));
        TXDistintaBaseConfig::Azzera();
        ApplConfig = Config0;
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    static TDateTime AnnoScorso() { return EncodeDate(QDate::currentDate().year() - 1, 6, 1); }
};
} // namespace

TEST_F(DistinteDemo, DistinteEsplose)
{
    TXEspandiDistintaBase e(&Db);
    // Before production's activation the bills: the outdoor panel takes the standard panel's rows and
    // its own; the terminal block's screws with 10% extra (whole pieces), its rail in bars of 2.5 m.
    e.Espandi(1, QStringLiteral("ZD-QUADRO-IP65"), QString(), AnnoScorso(), tedbTuttiComp, 10, 3);
    EXPECT_EQ(Elenco(*e.Items()), "2.ZD-CAVO:12:MT 2.ZD-MORSETTO:24:PZ 2.ZD-LAMIERA:6.5:KG 1.ZD-INTERR:4:PZ 1.ZD-SFRIDO:1.5:MT 3.ZD-RAME:0.3:KG "
              "2.ZD-MORSETTO:26:PZ 2.ZD-BARRA-DIN:5:MT 1.ZD-GUARNIZ:1.8:MT");
    EXPECT_EQ(e.NumLivelliDBUltimaEspansione(), 3);
    // One bill per colour, the door in the box's colour.
    e.Espandi(1, QStringLiteral("ZD-CENTRALINO"), QStringLiteral("BLU"), AnnoScorso(), tedbTuttiComp, 10, 3);
    EXPECT_EQ(Elenco(*e.Items()), "1.ZD-SCATOLA:1:PZ 1.ZD-SPORTELLO/BLU:1:PZ");
    // From the activation date the panel is its technical sheet, the switches its placeholder's filling.
    e.Espandi(1, QStringLiteral("ZD-QUADRO"), QString(), 1, EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()), tedbTuttiComp, 10, 3);
    EXPECT_EQ(Elenco(*e.Items()), "2.ZD-CAVO:12:MT 2.ZD-MORSETTO:24:PZ 1.ZD-TELAIO:1:PZ 1.ZD-INTERR:4:PZ 1.ZD-SFRIDO:1.5:MT");
}

TEST_F(DistinteDemo, InterruttoriAlListinoDiAcquisto)
{
    // Without production the bills are costed, not the technical sheets.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV")});
    QTemporaryDir lavoro;
    CreaDatabaseSQLite(lavoro.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), lavoro.filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(Demo->Dizionario);
    locale.Open();
    auto *costi = CreaDataModule<TDMISDba>(&Proprietario);
    costi->SetDatabase(&Db);
    costi->SetDatabaseLocale(&locale);
    TXTable dati;
    dati.SetDatabase(&locale);
    dati.SetTableName(QStringLiteral("t_ValDBProgettiPRD"));
    TValorizzaDB_Parametri p;
    p.Inizializza();
    p.IdProdottoDa = p.IdProdottoA = QStringLiteral("ZD-QUADRO");
    p.DataElaborazione = AnnoScorso();
    p.FlTipoValore = 4;
    p.IdListino = QStringLiteral("A1");
    p.tDati = &dati;
    p.QtaSvl = 1;
    ASSERT_TRUE(costi->ValorizzaDistinta(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    QSqlQuery q(locale.Connessione());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Quantita, Prezzo, Importo FROM T_VALDBPROGETTIPRD WHERE IdRigo = 'ZD-INTERR'")));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 4);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 10.9);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 43.6);
    dati.Close();
}
