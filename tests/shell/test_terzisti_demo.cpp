// The demo's phase warehouse and subcontracting: its phase balances are exactly what its phase
// movements give, its orders' states follow their rows, its returns' invoicing states are the three
// kinds and the next phase protocol follows the ones used.

#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "shell/demo.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/terzisti/dmis_clv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

// The phase warehouse, the cycles and the subcontracting modules work on one company connection,
// which the tests also query to see what was written.
class TerzistiDemo : public ProvaSuDemo<TerzistiDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        // The user's modules are set before the data modules are created, so those never see the
        // list left by an earlier test.
        UtenteCorrente().Moduli = TStringList(
            QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV"), QStringLiteral("SPRB")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Magazzino.reset(CreaDataModule<TDMIBMag>(nullptr));
        Magazzino->SetDatabase(Connessioni->Azienda.get());
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(Connessioni->Azienda.get());
        Modulo.reset(CreaDataModule<TDMISClv>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, the connections last because the modules hold
        // plain pointers to the database.
        Modulo.reset();
        Cicli.reset();
        Magazzino.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QString Valore(const QString &sql)
    {
        // The query starts before its first row, so next() is needed. No row and a null value both
        // come back as an empty text.
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        return q.next() ? q.value(0).toString() : QString();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBMag> Magazzino;
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TDMISClv> Modulo;
};

TEST_F(TerzistiDemo, SaldiDiFaseComeIMovimenti)
{
    QTemporaryDir dir;
    const QString diz = dir.filePath(QStringLiteral("diz"));
    QDir().mkpath(diz);
    // The work table gets the structure of the stored balances: their dictionary file is copied
    // under the work table's name. QFile::copy doesn't create folders, so the folder is made
    // first.
    QFile::copy(PercorsoProva(ppRisorse, "/dictionary/CLVEsistenzeArtFase.deft"), diz + QStringLiteral("/TMPEsistenzeFasi.deft"));
    const QString locale = dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(locale, QString());
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LavoroLocaleTerzisti"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(diz);
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable lavoro;
    // The table finds its database by name, so the name has to be set on the database before this
    // line.
    lavoro.SetDatabaseName(loc.DatabaseName());
    lavoro.SetTableName(QStringLiteral("TMPEsistenzeFasi"));
    EXPECT_EQ(Modulo->CalcolaSaldiMagazzinoFase(QDate::currentDate().year(), QString(), 0, QString(), false, nullptr, &lavoro),
              0);
    // The inner ORDER BY fixes the order in which the rows are joined; it goes by column position,
    // so moving columns in the table would change it. The two spaces after ZC-VALV12 are an empty
    // lot, and a negative balance such as -12.0 is a valid result.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(IdProdotto || ' ' || IdLotto || ' ' || IdMagazzino || '=' || Esistenza, "
                                    "' ') FROM (SELECT * FROM CLVEsistenzeArtFase ORDER BY 1, 4, 6)")),
              QStringLiteral("ZC-KITRAC KR-A 1=18.0 ZC-KITRAC KR-B 1=12.0 ZC-VALV12  1=-12.0 ZC-VALV12  3=16.0"));
}

TEST_F(TerzistiDemo, OrdiniRientriEProtocolli)
{
    TXClientTable testa;
    testa.SetDBConnection(Connessioni->Azienda.get());
    testa.SetXTableName(QStringLiteral("CLVOrdiniTeste"));
    // No order has key -1, so the table opens with its columns and no rows. The order to update is
    // passed by key.
    testa.SetXWhereVuoto(QStringLiteral("KOrdTT = -1"));
    testa.Open();
    // The four orders cover four states, order 1 in state 0 up to order 4 in state 3. The state is
    // read back from the database, so it must really have been saved.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(Modulo->AggiornaStatoTestaOT(k, &testa, false)) << k;
        EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM CLVOrdiniTeste WHERE KOrdTT = %1").arg(k)), QString::number(k - 1));
    }
    // One return for each invoicing state: 2, 1 and 0.
    EXPECT_EQ(Modulo->CheckRientroFatturato(1), 2);
    EXPECT_EQ(Modulo->CheckRientroFatturato(2), 1);
    EXPECT_EQ(Modulo->CheckRientroFatturato(3), 0);
    // Started at 0 so that the 5 can only come from the call, which returns the number through
    // this argument.
    int protocollo = 0;
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(QDate::currentDate().year(), 0, protocollo));
    EXPECT_EQ(protocollo, 5);
}

} // namespace
