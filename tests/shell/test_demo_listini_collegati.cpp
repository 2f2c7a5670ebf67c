// On a copy of the demo: the demo's derived price lists, left behind their sources, come back to
// what the rules make of the sources' prices when they are realigned; the demo's picking-list
// causals and customer materials answer the upkeep modules as their rows say.

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "erp/upkeep/dmis_cla.h"
#include "erp/upkeep/dmis_lis.h"
#include "erp/upkeep/dmis_lpr.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
// The rules' summary, taken instead of shown.
class TfdlgSegnalazioniListini : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfdlgSegnalazioniListini(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    int exec() override { return 1; }
};

class ListiniCollegatiDemo : public ProvaSuDemo<ListiniCollegatiDemo> {
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Registri = InizializzaDMIBbas(&Proprietario);
        Registri->SetDatabase(Connessioni->Azienda.get());
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniListini::staticMetaObject);
        Lis.reset(CreaDataModule<TDMISLis>(nullptr));
        Lis->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        Lis.reset();
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = TApplConfig();
    }
    // A list's rows: "product unit from-to price discount1".
    QStringList Righe(int k)
    {
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT IdProdotto, IdUm, substr(DataInizio, 1, 10), substr(DataFine, 1, 10), Prezzo, "
                           "Sconto1 FROM ListiniD WHERE KListino = %1 ORDER BY IdProdotto")
                .arg(k));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3-%4 %5 %6")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString())
                     .arg(q.value(4).toDouble())
                     .arg(q.value(5).toDouble());
        return r;
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    TDMIBbas *Registri = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISLis> Lis;
};
} // namespace

TEST_F(ListiniCollegatiDemo, DerivatiRiallineatiComeLeRegole)
{
    // Before: the resellers' list has an old price and a product the base list has not.
    EXPECT_EQ(Righe(988302), (QStringList{QStringLiteral("ART001 PZ 2025-01-01-2100-12-31 15 0"),
                                          QStringLiteral("PRD004 PZ 2025-01-01-2100-12-31 3.1 0")}));
    TParamAggiornaListini p;
    p.InitParametri();
    p.FlOrigine = 0;
    p.IdListinoBase = QStringLiteral("LB");
    p.IdDivisaBase = QStringLiteral("EUR");
    p.DataCambio = EncodeDate(2026, 3, 2);
    QString msg;
    ASSERT_EQ(Lis->AggiornaListiniCollegati(p, msg), 1) << msg.toStdString();
    // 12 % off at the euro's four price decimals, the base list's discounts copied.
    EXPECT_EQ(Righe(988302), (QStringList{QStringLiteral("ART001 PZ 2025-01-01-2100-12-31 17.6 2"),
                                          QStringLiteral("ART002 PZ 2025-01-01-2100-12-31 57.112 0"),
                                          QStringLiteral("ZC-CAL24 PZ 2025-01-01-2100-12-31 1751.2 0"),
                                          QStringLiteral("ZC-TERM01 PZ 2025-01-01-2100-12-31 36.4056 0")}));
    // 10 % more to the half euro, discounts not copied.
    EXPECT_EQ(Righe(988303), (QStringList{QStringLiteral("ART001 PZ 2025-01-01-2100-12-31 22 0"),
                                          QStringLiteral("ART002 PZ 2025-01-01-2100-12-31 71.5 0"),
                                          QStringLiteral("ZC-CAL24 PZ 2025-01-01-2100-12-31 2189 0"),
                                          QStringLiteral("ZC-TERM01 PZ 2025-01-01-2100-12-31 45.5 0")}));
    // The source, the demo's other lists and the supplier's list are untouched.
    EXPECT_EQ(Righe(988301).size(), 4);
    EXPECT_EQ(Righe(988304), QStringList{QStringLiteral("PRD001 PZ 2025-01-01-2100-12-31 0.5 0")});
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());

    // The list derived from the supplier's prices: 30 % mark-up.
    p.InitParametri();
    p.FlOrigine = 5;
    p.IdFornitore = QStringLiteral("00000003");
    p.IdDivisaBase = QStringLiteral("EUR");
    ASSERT_EQ(Lis->AggiornaListiniCollegati(p, msg), 1) << msg.toStdString();
    EXPECT_EQ(Righe(988304), (QStringList{QStringLiteral("PRD001 PZ 2025-01-01-2100-12-31 0.546 0"),
                                          QStringLiteral("PRD006 PZ 2025-01-01-2100-12-31 24.05 0")}));

    // The demo's own sales list: realigning twice gives the same rows (the rules are the rules).
    Lis->AggiornaListiniValorizzazione(QStringLiteral("L1"), QStringLiteral("EUR"), EncodeDate(2026, 3, 2));
    const QStringList rivenditori = Righe(104), ivato = Righe(105);
    EXPECT_EQ(rivenditori.size(), 4);
    EXPECT_EQ(ivato.size(), 4);
    Lis->AggiornaListiniValorizzazione(QStringLiteral("L1"), QStringLiteral("EUR"), EncodeDate(2026, 3, 2));
    EXPECT_EQ(Righe(104), rivenditori);
    EXPECT_EQ(Righe(105), ivato);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// The picking-list causals with and without reserved quantities; the customer's materials.
TEST_F(ListiniCollegatiDemo, CausaliPrelievoEMaterialiCliente)
{
    TDMISLpr lpr;
    lpr.SetDatabase(Connessioni->Azienda.get());
    TXClientTable progressivi;
    progressivi.SetDBConnection(Connessioni->Azienda.get());
    progressivi.SetXTableName(QStringLiteral("LPRProgressivi"));
    progressivi.SetXWhereVuoto(QStringLiteral("IdProdotto = 'PRD006'"));
    progressivi.Open();
    TAggLPRPrg d;
    d.IdMagazzino = 1;
    d.IdProdotto = QStringLiteral("PRD006");
    d.dsLPRProgressivi = &progressivi;
    d.QtaPrenotata = 3;
    d.IdCausale = QStringLiteral("LPN");
    EXPECT_TRUE(lpr.AggiornaLPRProgressivi(d));
    const QString sql = QStringLiteral("SELECT COALESCE(SUM(QtaPrenotata), 0) FROM LPRProgressivi WHERE IdProdotto = "
                                       "'PRD006' AND IdMagazzino = 1");
    const double prima = Connessioni->Azienda->ValoreSQL(sql).toDouble();
    d.IdCausale = QStringLiteral("LPP");
    EXPECT_TRUE(lpr.AggiornaLPRProgressivi(d));
    EXPECT_EQ(Connessioni->Azienda->ValoreSQL(sql).toDouble(), prima + 3);

    TDMISCla cla;
    cla.SetDatabase(Connessioni->Azienda.get());
    EXPECT_TRUE(cla.CheckComponenteCliente(QStringLiteral("00000005"), QStringLiteral("PRD001"), QString()));
    EXPECT_FALSE(cla.CheckComponenteCliente(QStringLiteral("00000005"), QStringLiteral("PRD004"), QString()));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

#include "test_demo_listini_collegati.moc"
