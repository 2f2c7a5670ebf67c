// The demo's packaging contribution after a login: the settings and module on, and the contribution
// rows of demo invoices generated straight into the company tables: a charged customer's grouped
// rows with its single rows no longer charged, a customer not charged, a credit note left alone.

#include "context/config/config_ditta.h"
#include "context/config/config_scon01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_con.h"
#include "shell/avvio_ditta.h"
#include "shell/demo_conai.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stampa_qt.h"
#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
QStringList RigheConaiDemo(TXDatabase &db, int fattura)
{
    QStringList r;
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT NumOrdine, TipoRigo, DsCodProdotto, Quantita, Prezzo, ImportoNetto, IdConto "
                                           "FROM FattureCliRighe WHERE KFattCliT = %1 AND TipoRigo IN (36, 37) ORDER BY NumOrdine")
                                .arg(fattura));
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < 7; ++i)
            v << q.value(i).toString();
        r << v.join(QLatin1Char('|'));
    }
    return r;
}
} // namespace

TEST(DemoConai, ImpostazioniERigheDelleFattureDemo)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        StatoDittaSalvato statoDitta;
        UiScriptata ui;
        auto c = ApriConnessioniDemo(a);
        ImpostaUtenteDemo(a, *c->Azienda);
        // The demo's login gives the company the module; the tests' login lists its modules by hand.
        UtenteCorrente().Moduli.Add(QStringLiteral("SCON"));
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*m, false));
        TXDatabase &db = *c->Azienda;
        ASSERT_NE(ConfigDitta, nullptr);
        EXPECT_TRUE(ConfigDitta->SCON01().FlGesConai());
        EXPECT_TRUE(ConfigDitta->SCON01().FlGenRigoRag());
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FattureCliRighe WHERE PesoConai > 0")).toInt() > 0, true);

        // The demo's creation ran the pass; what follows checks what it left.
        // 50 power supplies of 1.2 kg: 42 kg of cardboard at 0.055 and 18 kg of film at 0.15, both
        // summed into the grouped rows after the invoice's last row.
        EXPECT_EQ(RigheConaiDemo(db, 16), (QStringList{QStringLiteral("2|37|CA-ONDA|42|0.055|2.31|0799004"),
                                                      QStringLiteral("3|37|PL-FILM|18|0.15|2.7|0799004"),
                                                      QStringLiteral("1027|36||42|0.055|2.31|0799004"),
                                                      QStringLiteral("2051|36||18|0.15|2.7|0799004")}));
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM CPConaiDatiDoc WHERE FlTipoDocumento = 1 AND KTestaDoc = 16 "
                                              "AND KRigoDoc = (SELECT KFattCliR FROM FattureCliRighe WHERE KFattCliT = 16 AND "
                                              "NumOrdine = 1)"))
                      .toInt(),
                  2);
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM CPConaiDatiDoc WHERE KTestaDoc = 16 AND KRigoDoc = -1")).toInt(),
                  2);
        // A customer not charged: rows without charge and no grouped row; the credit notes are left out.
        EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FattureCliRighe R JOIN FattureCliTeste T ON T.KFattCliT = "
                                              "R.KFattCliT WHERE T.IdCliente = '00002269' AND R.TipoRigo = 37"))
                      .toInt(),
                  0);
        EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FattureCliRighe R JOIN FattureCliTeste T ON T.KFattCliT = "
                                              "R.KFattCliT WHERE (T.IdCliente = '00002269' AND R.TipoRigo = 36) OR "
                                              "(T.IdCausale = 'NC' AND R.TipoRigo IN (36, 37))"))
                      .toInt(),
                  0);
        // Orders carry their contribution rows too; no two rows share a key (the scripts leave 0 where
        // they write none).
        EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM OrdiniCliRighe WHERE TipoRigo = 36")).toInt(), 0);
        for (const char *t : {"BolleCliRighe|KBolleCliR", "FattureCliRighe|KFattCliR", "OrdiniCliRighe|KOrdiniCliR",
                              "OfferteCliRighe|KOfferteCliR"}) {
            const QStringList p = QString::fromLatin1(t).split(QLatin1Char('|'));
            EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT %2) FROM %1 WHERE %2 <> 0").arg(p[0], p[1]))
                          .toInt(),
                      0)
                << t;
            EXPECT_GE(db.ValoreSQL(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = '%1'").arg(p[0])).toInt(),
                      db.ValoreSQL(QStringLiteral("SELECT MAX(%2) FROM %1").arg(p[0], p[1])).toInt())
                << t;
        }
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
