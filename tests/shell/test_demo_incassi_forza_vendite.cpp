// The demo's collections of agent A01 posted on a copy of the demo company, as the collections
// import posts them: two days, a cash payment and a cheque on the first; and the demo's
// self-invoices as the self-invoice module selects them for a posting.

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/salesforce/dmis_fvb.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
struct ServiziIncassiDemo final : IServiziContabilita {
    TDMIBCge CgeModulo;
    TDMIBPCF PcfModulo;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return &PcfModulo; }
    IDMIBCge *Cge() override { return &CgeModulo; }
};

QStringList RigheDemoIncassi(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next()) {
        QStringList valori;
        for (int i = 0; i < q.record().count(); ++i)
            valori << q.value(i).toString();
        r << valori.join(QLatin1Char('|'));
    }
    return r;
}
} // namespace

TEST(DemoIncassiForzaVendite, DueGiorniDiIncassiEAutofattureDaContabilizzare)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    TXElencoTipiDocContab tipi(&db);
    ServiziIncassiDemo servizi;
    servizi.CgeModulo.SetDatabase(&db);
    servizi.CgeModulo.SetTipiDocumento(&tipi);
    servizi.PcfModulo.SetDatabase(&db);
    InstallaServiziContabilita(&servizi);

    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&db);
    for (const char *n : {"TRSMovContabiliT", "TRSMovContabili", "TRSProtContabili", "TRSContiSaldi"})
        fvb->DataSetModulo(QLatin1String(n))->Open();
    const int anno = QDate::currentDate().year();
    const QString primo = QStringLiteral("%1-12-01").arg(anno),
                  secondo = QStringLiteral("%1-12-02").arg(anno);
    const int protocolloPrima =
        db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = %1").arg(anno))
            .toInt();
    db.StartTransaction();
    // The import's rows: 500 in cash and 488 by cheque on the first day, the rest of 232 on the second.
    const auto incasso = [&](int k, int protocollo, const char *cliente, const QString &data, double importo,
                             int assegno, const char *estremi) {
        db.ExecuteDirect(
            QStringLiteral(
                "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, "
                "IdContoTp, IdConto, IdTipoMovimento, Dare, Avere, DareDiv, AvereDiv, IdDivisa, "
                "Cambio, NumDocumento, DataDocumento, DataMovimento, DataValuta, FlScadVista, "
                "EstremiPag, IdAgente1) VALUES (%1, 1, %2, %3, 1, 'CL', '%4', 'AC', 0, %5, 0, %5, "
                "'EUR', 1, '%3', '%2-02-01 00:00:00', '%6 00:00:00', '%6 00:00:00', %7, '%8', 'A01')")
                .arg(k)
                .arg(anno)
                .arg(protocollo)
                .arg(QLatin1String(cliente))
                .arg(importo)
                .arg(data)
                .arg(assegno)
                .arg(QLatin1String(estremi)));
        return QString::number(k);
    };
    const QStringList chiavi{incasso(986011, 9101, "00000001", primo, 500, 0, ""),
                             incasso(986012, 9102, "00000003", primo, 488, 1, "ASS 3310"),
                             incasso(986013, 9101, "00000001", secondo, 232, 0, "")};
    const bool esito = fvb->ContabilizzaIncassi(QStringLiteral("D01"), QStringLiteral("A01"), chiavi);
    if (esito)
        db.Commit();
    else
        db.Rollback();
    InstallaServiziContabilita(nullptr);
    QStringList mostrati;
    for (const auto &msg : ui.MessaggiPersonalizzati)
        mostrati << msg.testo;
    ASSERT_TRUE(esito) << mostrati.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(RigheDemoIncassi(
                  db, QStringLiteral("SELECT Protocollo, substr(DataMovimento, 1, 10) FROM MovContabiliT "
                                     "WHERE IdCausale = 'INC' AND Esercizio = %1 ORDER BY Protocollo")
                          .arg(anno)),
              (QStringList{QStringLiteral("%1|%2").arg(protocolloPrima + 1).arg(primo),
                           QStringLiteral("%1|%2").arg(protocolloPrima + 2).arg(secondo)}));
    EXPECT_EQ(RigheDemoIncassi(
                  db, QStringLiteral("SELECT M.IdContoTp || ' ' || M.IdConto, M.IdContropartita, M.Dare, "
                                     "M.Avere, M.Descrizione2 FROM MovContabili M JOIN MovContabiliT T ON "
                                     "T.KMovConT = M.KMovConT WHERE T.IdCausale = 'INC' AND T.Esercizio = %1 "
                                     "ORDER BY T.Protocollo, M.NumOrdine")
                          .arg(anno)),
              (QStringList{"CL 00000001|DIVERSI|0|500|INC. 9101", "CL 00000003|DIVERSI|0|488|INC. 9102",
                           "SC 01010001|DIVERSI|500|0|INC. 9102", "SC 01010002|DIVERSI|488|0|INC. 9102",
                           "CL 00000001|DIVERSI|0|232|INC. 9101", "SC 01010001|DIVERSI|232|0|INC. 9101"}));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral(
                               "SELECT COUNT(*) FROM Scadenze WHERE KScadenze IN (986011, 986012, 986013) "
                               "AND (KMovCon = 0 OR FlScadVista <> 0)"))
                  .toInt(),
              0);

    // The self-invoices still to post, as the posting selects them (its own WHERE line).
    TDMISAft aft;
    aft.SetDatabase(&db);
    TXQuery *sel = aft.Datasets().Query(QStringLiteral("qSel"));
    TXQuery *tot = aft.Datasets().Query(QStringLiteral("qTotali"));
    for (TXQuery *q : {sel, tot}) {
        QStringList righe = q->SQL();
        for (QString &r : righe)
            if (r.startsWith(QLatin1String("WHERE ")))
                r = QStringLiteral("WHERE T.FlContab = 0 AND T.KFattAutT IN ( 900001, 900002 )");
        q->SetSQL(righe);
        q->Open();
    }
    QStringList teste;
    for (sel->First(); !sel->Eof(); sel->Next())
        teste << sel->FieldByName(QStringLiteral("KFattAutT"))->AsString();
    EXPECT_EQ(teste.size(), 2);
    EXPECT_TRUE(teste.contains(QStringLiteral("900001")) && teste.contains(QStringLiteral("900002")));
    EXPECT_GT(tot->RecordCount(), 0);
}
