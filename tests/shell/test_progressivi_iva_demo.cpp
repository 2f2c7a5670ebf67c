// The plafond and the monthly VAT totals on the demo company through the general-ledger module and
// the company's settings: the activity's yearly plafond, a settlement's plafond left, the VAT
// credit set aside off by the setting, and the stored monthly totals agreeing with their rebuild
// from the VAT rows in every month.

#include "accounting/generale/dmib_cge.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class ProgressiviIvaDemo : public ProvaSuDemo<ProgressiviIvaDemo>
{
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIBCge>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        // The company's settings and document types, as opening the company loads them.
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
        Tipi = std::make_unique<TXElencoTipiDocContab>(Connessioni->Azienda.get());
        Modulo->SetTipiDocumento(Tipi.get());
    }
    void TearDown() override
    {
        Modulo.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBCge> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;
};

TEST_F(ProgressiviIvaDemo, PlafondDellaDitta)
{
    const int anno = QDate::currentDate().year();
    int tipo = -1;
    // January: nothing settled yet, the activity's plafond of the year.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPlafondDisponibile(anno, 1, tipo, QStringLiteral("464300"), true), 150000);
    EXPECT_EQ(tipo, 0);
    // Last May, monthly: April's settlement left 134,000.00.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPlafondDisponibile(anno - 1, 5, tipo, QString(), true), 150000 - 4 * 4000);
    TDateTime data = 0;
    EXPECT_TRUE(Modulo->CalcolaPlafondParametri(anno, 1, tipo, data));
    EXPECT_EQ(data, EncodeDate(2020, 1, 1));
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCreditoIvaEstromesso(anno - 1, 1, 12), 0);
    EXPECT_GE(Modulo->CalcolaVolumeAffari(anno - 1, 1, anno, 12), 0);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

QStringList Righe(TXDatabase *db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db->Esegui(sql);
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            c << q.value(i).toString();
        r << c.join(QLatin1Char(' '));
    }
    return r;
}

TEST_F(ProgressiviIvaDemo, RicalcoloUgualeAiMovimentiIva)
{
    TXDatabase *db = Connessioni->Azienda.get();
    // The rebuild's table with the stored table's own column types.
    db->Esegui(db->ValoreSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ProgressiviIva'"))
                   .toString()
                   .replace(QStringLiteral("ProgressiviIva"), QStringLiteral("ProgressiviIvaRic")));
    const auto tabella = [db](const QString &nome, const QString &chiave, const QString &vuoto) {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(db);
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(vuoto);
        t->Open();
        return t;
    };
    auto mov = tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    auto aliquote = tabella(QStringLiteral("AliquoteIVA"), QStringLiteral("IdIva"), QString());
    QList<int> anni;
    QSqlQuery q = db->Esegui(QStringLiteral("SELECT DISTINCT CAST(strftime('%Y', DataMovimento) AS INTEGER) FROM MovIva "
                                            "ORDER BY 1"));
    while (q.next())
        anni << q.value(0).toInt();
    ASSERT_FALSE(anni.isEmpty());
    // Sales and purchases both stored.
    EXPECT_GT(db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ProgressiviIva WHERE TipoRegistro = 1 AND Imposta <> 0")).toInt(), 0);
    EXPECT_GT(db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ProgressiviIva WHERE TipoRegistro = 4 AND Imposta <> 0")).toInt(), 0);
    for (const int anno : anni)
        for (int mese = 1; mese <= 12; ++mese) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(mese).arg(anno).toStdString());
            db->Esegui(QStringLiteral("DELETE FROM ProgressiviIvaRic"));
            auto ric = tabella(QStringLiteral("ProgressiviIvaRic"), QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro"),
                               QStringLiteral("Anno = -1"));
            EXPECT_EQ(Modulo->RicalcoloProgressiviIva(false, mov.get(), ric.get(), nullptr, aliquote.get(), anno, mese, mese), 1);
            // The month rebuilt row by row equals the stored month, with nothing the stored totals lack.
            const QString importi = QStringLiteral("SELECT IdIva, TipoRegistro, NumRegistro, printf('%.2f %.2f %.2f %.2f %.2f %.2f', "
                                                   "Imponibile, Imposta, ImponibileInd, ImpostaInd, ImponibileComp, ImpostaComp) "
                                                   "FROM %1 WHERE Anno = %2 AND Mese = %3 AND (Imponibile <> 0 OR Imposta <> 0 OR "
                                                   "ImponibileInd <> 0 OR ImpostaInd <> 0 OR ImponibileComp <> 0 OR ImpostaComp <> 0) "
                                                   "ORDER BY 1, 2, 3");
            EXPECT_EQ(Righe(db, importi.arg(QStringLiteral("ProgressiviIvaRic")).arg(anno).arg(mese)),
                      Righe(db, importi.arg(QStringLiteral("ProgressiviIva")).arg(anno).arg(mese)));
        }
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
}

} // namespace
