// The fulfilment state on the demo company: the heads of orders, offers and delivery notes stand
// where the fulfilment rules put them from their rows, every cancelled order row has its
// cancellation, and today's calls link orders in each state and an invoice with eco-tax and
// contribution rows.

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "documents/sales/dmis_ofc.h"
#include "documents/sales/dmis_orc.h"
#include "documents/sales/dmis_ven.h"
#include "documents/services/dmis_bas.h"
#include "shell/demo.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
class EvasioneDemo : public ProvaSuDemo<EvasioneDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        if (ConfigDitta)
            ConfigDitta->Clear();
        InizializzaCacheTipiRigoDoc();
    }
    void TearDown() override
    {
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    TXDatabase *Db() { return Connessioni->Azienda.get(); }
    QVariant Valore(const QString &sql) { return Db()->ValoreSQL(sql); }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db()->Esegui(sql);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    // Each head of the table updated by the rule; the heads whose state it changed, as "key:before>after".
    QStringList StatiCambiati(const char *tabella, const char *chiave, const std::function<bool(int, TDataSet *)> &aggiorna)
    {
        TXClientTable teste;
        teste.SetDBConnection(Db());
        teste.SetXTableName(QLatin1String(tabella));
        teste.SetIndexFieldNames(QLatin1String(chiave));
        teste.SetXWhereVuoto(QStringLiteral("1 = 0"));
        teste.Open();
        QStringList cambiati;
        const QStringList chiavi =
            Righe(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(QLatin1String(chiave), QLatin1String(tabella)));
        for (const QString &k : chiavi) {
            const int prima =
                Valore(QStringLiteral("SELECT FlStato FROM %1 WHERE %2 = %3").arg(QLatin1String(tabella), QLatin1String(chiave), k))
                    .toInt();
            EXPECT_TRUE(aggiorna(k.toInt(), &teste)) << tabella << ' ' << k.toStdString();
            const int dopo =
                Valore(QStringLiteral("SELECT FlStato FROM %1 WHERE %2 = %3").arg(QLatin1String(tabella), QLatin1String(chiave), k))
                    .toInt();
            if (prima != dopo)
                cambiati << QStringLiteral("%1:%2>%3").arg(k).arg(prima).arg(dopo);
        }
        return cambiati;
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
};

// Run over every head, the head-state rule of each member leaves the demo as it stands (inside a
// transaction given back, so that the shared demo is not touched).
TEST_F(EvasioneDemo, StatiDelleTesteComeLeRegoleLiDanno)
{
    std::unique_ptr<TDMISOrc> orc(CreaDataModule<TDMISOrc>(nullptr));
    std::unique_ptr<TDMISOfc> ofc(CreaDataModule<TDMISOfc>(nullptr));
    std::unique_ptr<TDMISVen> ven(CreaDataModule<TDMISVen>(nullptr));
    orc->SetDatabase(Db());
    ofc->SetDatabase(Db());
    ven->SetDatabase(Db());
    Db()->StartTransaction();
    EXPECT_EQ(StatiCambiati("OrdiniCliTeste", "KOrdiniCliT",
                            [&](int k, TDataSet *t) { return orc->AggiornaStatoTestaOrdine(k, t, false); }),
              QStringList());
    EXPECT_EQ(StatiCambiati("OfferteCliTeste", "KOfferteCliT",
                            [&](int k, TDataSet *t) { return ofc->AggiornaStatoTestaOfferta(k, t, false); }),
              QStringList());
    EXPECT_EQ(StatiCambiati("BolleCliTeste", "KBolleCliT",
                            [&](int k, TDataSet *t) { return ven->AggiornaStatoTestaDDT(k, t, false); }),
              QStringList());
    Db()->Rollback();
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    // Orders stand in every state, and the balanced row with nothing shipped is open.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT FlStato FROM OrdiniCliTeste ORDER BY 1")),
              QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '/' || QuantitaSal FROM OrdiniCliRighe WHERE KOrdiniCliR = 950203"))
                  .toString(),
              QStringLiteral("0/1.0"));
}

TEST_F(EvasioneDemo, AnnullamentiDelleRigheAnnullate)
{
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM OrdiniCliRighe R WHERE R.QuantitaAnn > 0 AND NOT EXISTS "
                                    "(SELECT 1 FROM AnnullamentiOrdini A WHERE A.FlTipoDocumento = 2 AND A.KOrdineR = "
                                    "R.KOrdiniCliR AND A.QuantitaAnn = R.QuantitaAnn)"))
                  .toInt(),
              0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT( * ) FROM AnnullamentiOrdini")).toInt(), 0);
    std::unique_ptr<TDMISBas> bas(CreaDataModule<TDMISBas>(nullptr));
    bas->SetDatabase(Db());
    // Order 2 of the first customer was cancelled in full; its order 950002 is open.
    EXPECT_TRUE(bas->CheckAnnullamentoOrdini(2, 2));
    EXPECT_FALSE(bas->CheckAnnullamentoOrdini(2, 950002));
}

// The newest movements are today's two calls of the first customer: one about its orders, one about
// an invoice whose rows carry eco-tax and contribution rows, grouped ones among them.
TEST_F(EvasioneDemo, ChiamateDiOggiSuOrdiniEFattura)
{
    const QStringList ultime = Righe(QStringLiteral(
        "SELECT KMovimenti FROM xcom_Movimenti ORDER BY Data DESC, Anno DESC, Numero DESC LIMIT 2"));
    ASSERT_EQ(ultime.size(), 2);
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT T.FlStato FROM xcom_MovimentiDoc D INNER JOIN OrdiniCliTeste T ON "
                                   "T.KOrdiniCliT = D.KTestaDoc WHERE D.FlTipoDocumento = 2 AND D.KMovimenti = %1 "
                                   "ORDER BY 1")
                        .arg(ultime[1])),
              QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT R.TipoRigo FROM xcom_MovimentiDoc D INNER JOIN FattureCliRighe R ON "
                                   "R.KFattCliT = D.KTestaDoc WHERE D.FlTipoDocumento = 1 AND D.KMovimenti = %1 ORDER BY 1")
                        .arg(ultime[0])),
              QStringList({"1", "36", "37", "40"}));
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT( * ) FROM xcom_MovimentiDoc D INNER JOIN CPConaiDatiDoc C ON "
                                    "C.FlTipoDocumento = 1 AND C.KTestaDoc = D.KTestaDoc AND C.KRigoDoc = -1 WHERE "
                                    "D.FlTipoDocumento = 1 AND D.KMovimenti = %1")
                          .arg(ultime[0]))
                  .toInt(),
              0);
    for (const QString &k : ultime)
        EXPECT_EQ(Valore(QStringLiteral("SELECT IdConto FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k)).toString(),
                  QStringLiteral("00000001"));
    // The counters go on after them.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_Movimenti'")).toString(),
              ultime[0]);
}
} // namespace
