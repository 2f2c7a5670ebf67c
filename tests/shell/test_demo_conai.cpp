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
// The contribution rows of one demo invoice, generated straight into FattureCliRighe; the source
// rows get their keys first (the demo writes none).
QStringList GeneraConaiFatturaDemo(TXDatabase &db, TDMISCon &con, int fattura, int &chiave)
{
    db.ExecuteDirect(QStringLiteral("UPDATE FattureCliRighe SET KFattCliR = %1 * 100 + NumOrdine WHERE KFattCliT = %2 AND "
                                    "KFattCliR IS NULL")
                         .arg(900000 + fattura)
                         .arg(fattura));
    TXQuery testa;
    testa.SetDatabase(&db);
    testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste WHERE KFattCliT = %1").arg(fattura));
    testa.Open();
    TXQuery righe;
    righe.SetDatabase(&db);
    righe.SetSQL(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = %1 ORDER BY NumOrdine").arg(fattura));
    righe.Open();
    TXTable app;
    app.SetDatabase(&db);
    app.SetTableName(QStringLiteral("FattureCliRighe"));
    app.Open();
    TXCustomClientDataSet link;
    for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoCONAI", "KTestaDoc"})
        link.FieldDefs.Add(QLatin1String(c), ftInteger);
    link.CreateDataSet();
    EXPECT_TRUE(con.CONAIGestione(true, 1, &testa, &righe, &link, &app, nullptr, {}, {}, {}, [&](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(fattura);
        ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(++chiave);
    }));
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
    r << QString::number(link.RecordCount());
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

        std::unique_ptr<TDMISCon> con(CreaDataModule<TDMISCon>(nullptr));
        con->SetDatabase(&db);
        int chiave = db.ValoreSQL(QStringLiteral("SELECT MAX(KFattCliR) FROM FattureCliRighe")).toInt() + 1000;
        // 50 power supplies of 1.2 kg: 42 kg of cardboard at 0.055 and 18 kg of film at 0.15, both
        // summed into the grouped rows after the invoice's last row.
        EXPECT_EQ(GeneraConaiFatturaDemo(db, *con, 16, chiave),
                  (QStringList{QStringLiteral("2|37|CA-ONDA|42|0.055|2.31|0799004"),
                               QStringLiteral("3|37|PL-FILM|18|0.15|2.7|0799004"),
                               QStringLiteral("1027|36||42|0.055|2.31|0799004"),
                               QStringLiteral("2051|36||18|0.15|2.7|0799004"), QStringLiteral("4")}));
        // A customer not charged: rows without charge and no grouped row.
        const int nonAddebitata =
            db.ValoreSQL(QStringLiteral("SELECT MIN(T.KFattCliT) FROM FattureCliTeste T JOIN FattureCliRighe R ON "
                                        "R.KFattCliT = T.KFattCliT WHERE T.IdCliente = '00002269' AND T.IdCausale = 'FV' "
                                        "AND R.IdProdotto IN ('UPS-1000', 'LED-P60')"))
                .toInt();
        if (nonAddebitata > 0) {
            const QStringList r = GeneraConaiFatturaDemo(db, *con, nonAddebitata, chiave);
            EXPECT_GT(r.size(), 1);
            for (const QString &s : r.mid(0, r.size() - 1))
                EXPECT_EQ(s.section(QLatin1Char('|'), 1, 1), QStringLiteral("37")) << s.toStdString();
        }
        // The credit notes are switched off: nothing is written.
        const int notaCredito = db.ValoreSQL(QStringLiteral("SELECT MIN(T.KFattCliT) FROM FattureCliTeste T JOIN "
                                                            "FattureCliRighe R ON R.KFattCliT = T.KFattCliT WHERE "
                                                            "T.IdCausale = 'NC' AND R.PesoConai > 0"))
                                    .toInt();
        ASSERT_GT(notaCredito, 0);
        EXPECT_EQ(GeneraConaiFatturaDemo(db, *con, notaCredito, chiave), QStringList{QStringLiteral("0")});
        con.reset();
        m.reset();
    }
    UtenteCorrente() = TUtenteCorrente();
}
