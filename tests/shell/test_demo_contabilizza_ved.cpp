// Posting every sale of the point of sale of a copy of the demo company: sound entries, each sale
// marked with the head row of its own entry (the dollar sales apart from the day's euro ones), VAT
// heads equal to their rows, and only the sales the run never selects left unposted.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/string_list.h"
#include "erp/retail/dmis_ved.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>

#include "stampa_qt.h"
#include "stato_ditta.h"

namespace
{
QStringList RigheDemoVed(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}
}  // namespace

TEST(DemoContabilizzaVed, OgniVenditaDellaDemo)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(demo);
    ImpostaUtenteDemo(demo, *c->Azienda);
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*contesto, false));
    TXDatabase &db = *c->Azienda;
    TServiziVenditeContabile servizi;
    auto pcf = std::make_unique<TDMIBPCF>();
    pcf->SetDatabase(&db);
    auto cge = std::make_unique<TDMIBCge>();
    cge->SetDatabase(&db);
    auto can = std::make_unique<TDMIBCan>();
    can->SetDatabase(&db);
    auto pra = std::make_unique<TDMIBPra>();
    pra->SetDatabase(&db);
    servizi.Pcf = pcf.get();
    servizi.CgeModulo = cge.get();
    servizi.CanModulo = can.get();
    servizi.PraModulo = pra.get();
    InstallaServiziContabilita(&servizi);
    std::unique_ptr<TDMISVed> modulo(CreaDataModule<TDMISVed>(nullptr));
    modulo->SetDatabase(&db);

    // The demo's journal is printed up to a date inside the thirteen weeks of sales: the days up to
    // it are refused as outside an open fiscal year, the later ones posted.
    const TDateTime stampato =
        db.ValoreSQL(QStringLiteral("SELECT MAX(julianday(DataStGiornale) - julianday('1899-12-30')) FROM ProtContabili"))
            .toDouble();
    const QString daPostare = QStringLiteral(
        "SELECT COUNT(*) FROM VenditeDettT T INNER JOIN CausaliVendita C ON C.IdCausale = T.IdCausale WHERE T.FlContab = 0 "
        "AND T.FlTipoIncasso <> 6 AND C.IdCausaleCont <> '' AND julianday(T.DataDocumento) - julianday('1899-12-30') > %1")
                                  .arg(stampato, 0, 'f', 0);
    ASSERT_GT(db.ValoreSQL(daPostare).toInt(), 300);
    const int primaTesta = db.ValoreSQL(QStringLiteral("SELECT COALESCE(MAX(KMovConT), 0) FROM MovContabiliT")).toInt();

    TParamContabilizzaVendDett p;
    p.FlDefinitiva = true;
    p.Programma = QStringLiteral("DEMOVED");
    p.IdContoCorrispettivi = QStringLiteral("01040002");
    TStringList risultato;
    int esercizio = 0, da = 0, a = 0, num = 0;
    QString ultimo;
    p.DataA = stampato;
    EXPECT_FALSE(modulo->ContabilizzaFatturaVenDett(p, risultato, esercizio, da, a, num, ultimo));
    ASSERT_GT(risultato.Count(), 0);
    for (const QString &r : risultato.Lista())
        EXPECT_EQ(r, QStringLiteral("Esercizio non trovato"));
    EXPECT_EQ(num, 0);
    p.DataA = 0;
    p.DataDa = stampato + 1;
    // The sales on a customer whose state no longer takes entries are refused by the head row.
    const QString rifiutate = QStringLiteral(
        "SELECT 'Codice conto <' || T.IdCliente || '> non valido' FROM VenditeDettT T INNER JOIN CausaliVendita C ON "
        "C.IdCausale = T.IdCausale INNER JOIN PianoConti P ON P.IdContoTp = 'CL' AND P.IdConto = T.IdCliente WHERE "
        "T.FlContab = 0 AND C.FlGenPartite = 1 AND P.IdStato >= 9 AND julianday(T.DataDocumento) - "
        "julianday('1899-12-30') > %1 ORDER BY T.DataDocumento, T.KVenditaDettT")
                                  .arg(stampato, 0, 'f', 0);
    const QStringList attese = RigheDemoVed(db, rifiutate);
    const bool esito = modulo->ContabilizzaFatturaVenDett(p, risultato, esercizio, da, a, num, ultimo);
    EXPECT_EQ(esito, attese.isEmpty());
    EXPECT_EQ(risultato.Lista(), attese);
    EXPECT_EQ(ui.MessaggiPersonalizzati.size(), 0);
    EXPECT_GT(num, 50);

    // After the printed journal only kind 6, causals without an accounting causal and the refused
    // customers' sales stay.
    EXPECT_EQ(db.ValoreSQL(daPostare).toInt(), attese.size());
    EXPECT_GT(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM VenditeDettT WHERE FlContab = 0")).toInt(), 0);
    // Every entry sound; every posted sale on the head row of an entry of its own day and currency.
    const QStringList teste = RigheDemoVed(db, QStringLiteral("SELECT KMovConT FROM MovContabiliT WHERE KMovConT > %1")
                                                   .arg(primaTesta));
    EXPECT_EQ(teste.size(), num);
    for (const QString &t : teste)
        EXPECT_EQ(ControllaRegistrazioneErp(db, t.toInt()), QStringList()) << t.toStdString();
    EXPECT_EQ(db.ValoreSQL(QStringLiteral(
                               "SELECT COUNT(*) FROM VenditeDettT T LEFT JOIN MovContabili M ON M.KMovCon = T.KMovconDoc "
                               "WHERE T.FlContab = 1 AND (M.KMovCon IS NULL OR M.IdContropartita <> 'DIVERSI' OR "
                               "M.DataDocumento <> T.DataDocumento OR M.IdDivisa <> T.IdDivisa)"))
                  .toInt(),
              0);
    // The dollar sales have an entry apart from the euro sales of their day.
    EXPECT_EQ(RigheDemoVed(db, QStringLiteral("SELECT DISTINCT M.IdDivisa FROM VenditeDettT T INNER JOIN MovContabili M ON "
                                              "M.KMovCon = T.KMovconDoc WHERE T.KVenditaDettT BETWEEN 987001 AND 987003")),
              QStringList{QStringLiteral("USD")});

    modulo.reset();
    InstallaServiziContabilita(nullptr);
}
