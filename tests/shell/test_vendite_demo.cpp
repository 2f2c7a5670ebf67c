// The sales module on the demo company: the VAT registers of the last three years agree with the
// invoices they number, so that giving back the last number of each leads to the one before it
// and the carry-over into a year finds it already numbering.

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_ven.h"
#include "shell/demo.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
// Connections, context module and sales module are rebuilt for each test. The members are declared
// in dependency order, so even implicit destruction would drop the modules before the connections
// they work on.
class VenditeDemo : public ProvaSuDemo<VenditeDemo>
{
  protected:
    void SetUp() override
    {
        // The connections come first because the sales module is then given a plain, non-owning
        // pointer to the company database.
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISVen>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    void TearDown() override
    {
        // Reverse of the set-up order: the module still points into the connections, so it has to
        // go before them.
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        // The current user is global to the process and would otherwise carry over into the next
        // test.
        UtenteCorrente() = TUtenteCorrente();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // Replaces the module's settings row numbered 01, deleting before inserting so that a single
    // row is left. The loaded settings are then cleared, so that the next read finds the new
    // options.
    void Config(const QString &modulo, const QString &opzioni)
    {
        TXDatabase &db = *Connessioni->Azienda;
        db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                             .arg(modulo, opzioni));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISVen> Modulo;
};

TEST_F(VenditeDemo, RegistriIvaDegliUltimiTreAnniAllineatiAlleFatture)
{
    TXDatabase &db = *Connessioni->Azienda;
    const int anno = QDate::currentDate().year();
    struct TRegistro {
        int Anno, Serie, Ultimo;
    };
    QList<TRegistro> registri;
    // There is only a lower bound: in 2026 this takes 2024, 2025, 2026 and any later year present.
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT Anno, Serie, NumUltFatturaV FROM ProtIva WHERE Anno >= %1 ORDER BY "
                                           "Anno, Serie").arg(anno - 2));
    while (q.next())
        registri.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    // Without this the loops below could pass by having nothing to check.
    ASSERT_GE(registri.size(), 3);
    int numerati = 0;
    for (const TRegistro &r : registri) {
        // Shared tail of the two comparisons, with a leading space because it is appended to a
        // SELECT. The join keeps only invoices whose reason has register type 1.
        const QString dove = QStringLiteral(" FROM FattureCliTeste T INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale "
                                            "WHERE C.FlTipoRegistro = 1 AND T.Anno = %1 AND T.Serie = %2")
                                 .arg(r.Anno)
                                 .arg(r.Serie);
        // A register without invoices gives 0 through COALESCE, so its counter must be 0 too.
        EXPECT_EQ(r.Ultimo, Valore(QStringLiteral("SELECT COALESCE(MAX(T.Numero), 0)") + dove).toInt())
            << r.Anno << '/' << r.Serie;
        EXPECT_EQ(Valore(QStringLiteral("SELECT substr(DataUltFatturaV, 1, 10) FROM ProtIva WHERE Anno = %1 AND Serie = %2")
                             .arg(r.Anno)
                             .arg(r.Serie))
                      .toString(),
                  Valore(QStringLiteral("SELECT substr(MAX(T.DataDocumento), 1, 10)") + dove).toString());
        if (r.Ultimo > 0)
            ++numerati;
    }
    // The checks further down skip registers still at zero, so at least three must really have
    // numbers.
    EXPECT_GE(numerati, 3);

    // Each register's last number given back leads to the one before it and its date, then put
    // back as it was.
    Config(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture=1"));
    for (const TRegistro &r : registri) {
        if (r.Ultimo == 0)
            continue;
        // A new table for each register, opened on a filter meant to match no row, since no
        // register has year -1.
        TXClientTable protocolli;
        protocolli.SetDBConnection(&db);
        protocolli.SetXTableName(QStringLiteral("ProtIva"));
        protocolli.SetIndexFieldNames(QStringLiteral("Anno;Serie"));
        protocolli.SetXWhereVuoto(QStringLiteral("Anno = -1"));
        // The release changes the register, and the last loop needs the counters intact, so each
        // round is undone.
        db.StartTransaction();
        EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&protocolli, r.Anno, r.Serie, 1, r.Ultimo, 0));
        const QString riga = QStringLiteral(" FROM ProtIva WHERE Anno = %1 AND Serie = %2").arg(r.Anno).arg(r.Serie);
        // With a last number of 57 both counters must read 56 after the release.
        EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaV") + riga).toInt(), r.Ultimo - 1);
        EXPECT_EQ(Valore(QStringLiteral("SELECT NUltFTRegistroV") + riga).toInt(), r.Ultimo - 1);
        // The date must fall back to the latest one among the lower-numbered invoices. When number
        // 1 is given back there are none, and both sides become an empty string.
        EXPECT_EQ(Valore(QStringLiteral("SELECT COALESCE(substr(DataUltFatturaV, 1, 10), '')") + riga).toString(),
                  Valore(QStringLiteral("SELECT COALESCE(substr(MAX(DataDocumento), 1, 10), '') FROM FattureCliTeste WHERE "
                                        "Anno = %1 AND Serie = %2 AND Numero < %3")
                             .arg(r.Anno)
                             .arg(r.Serie)
                             .arg(r.Ultimo))
                      .toString());
        // Closed before the rollback so that the table does not stay open on rows that are being
        // undone.
        protocolli.Close();
        db.Rollback();
        EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaV") + riga).toInt(), r.Ultimo);
    }
    // Numbering carried across years from two years ago: the years that already number are left alone.
    Config(QStringLiteral("SVEN"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=%1").arg(anno - 2));
    // -1 is the answer for a register left untouched. Those at zero are skipped, because the
    // carry-over could concern them.
    for (const TRegistro &r : registri)
        if (r.Ultimo > 0)
            EXPECT_EQ(Modulo->AllineaProtocolliFatture(nullptr, r.Anno, r.Serie, 1, 0, false), -1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}
} // namespace
