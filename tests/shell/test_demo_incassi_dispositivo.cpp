// Device D01's staged payments imported on a copy of the demo company: the delivery note and the
// open invoice take their deposits with the documents' own totals engine, the instalment's
// collection and write-off rows are written and posted, the refused payments are listed in the
// report, and nothing of the device stays staged.

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_ven.h"
#include "documents/services/dmis_bas.h"
#include "erp/salesforce/dmis_fvb.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/forms/messaggi.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
// Offers the import two accounting modules, held by value, and answers nullptr for the other
// services. Callers receive plain pointers into this object, so it must stay alive for as long as
// it is installed.
struct ServiziIncassiDispositivo final : IServiziContabilita {
    TDMIBCge CgeModulo;
    TDMIBPCF PcfModulo;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return &PcfModulo; }
    IDMIBCge *Cge() override { return &CgeModulo; }
};

// Turns each record into one '|' separated string. A comparison in the SELECT, such as KMovCon <>
// 0, comes out as 1 or 0, which lets a check say "linked to an entry" without knowing the key.
QStringList RigheDemoDispositivo(TXDatabase &db, const QString &sql)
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

// Takes the starting figures, runs the import with the accounting services installed and the
// messages collected, then compares deposits, instalment rows, the accounting entry and the report
// with those figures. Accepted and refused payments are mixed in one run, to show that a refusal
// does not stop the others.
TEST(DemoIncassiDispositivo, ImportazioneIncassiDelDispositivo)
{
    // Outlives the connections, being declared before them, so the folder is removed after they
    // are closed.
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    QObject proprietario;
    TDMIBbas *registri = InizializzaDMIBbas(&proprietario);
    registri->SetDatabase(&db);
    CreaDataModule<TDMISBas>(&proprietario)->SetDatabase(&db);
    CreaDataModule<TDMISVen>(&proprietario)->SetDatabase(&db);
    InizializzaCacheTipiRigoDoc();
    // Declared before the services because the Cge module keeps working with a pointer to it;
    // locals are destroyed in reverse order, so the list goes last.
    TXElencoTipiDocContab tipi(&db);
    ServiziIncassiDispositivo servizi;
    servizi.CgeModulo.SetDatabase(&db);
    servizi.CgeModulo.SetTipiDocumento(&tipi);
    servizi.PcfModulo.SetDatabase(&db);
    // Registers a pointer to a local object, so it has to be withdrawn before the test ends. The
    // modules get their database and document types first, to be ready as soon as the import asks
    // for them.
    InstallaServiziContabilita(&servizi);

    const auto valore = [&db](const QString &sql) { return db.ValoreSQL(sql); };
    const auto righe = [&db](const QString &sql) { return RigheDemoDispositivo(db, sql); };
    // Dates are stored with a time part, so the queries cut them to ten characters to compare them
    // with this text.
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Six payments, each with its outcome below: the note, the invoice on account, the instalment,
    // and three refusals.
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM FVTMPIncassi WHERE IdDispositivo = 'D01'")).toInt(), 6);
    // The note's total is read before the import so that the same check afterwards means
    // "unchanged". It is also the sum to settle: 75.83 deposited and 0.30 written off make 76.13.
    EXPECT_EQ(valore(QStringLiteral("SELECT Importo1 FROM BolleCliTot WHERE KBolleCliT = 988501 AND TipoRecord = 'TDC' "
                                    "AND Progressivo = 1"))
                  .toDouble(),
              76.13);
    // The number of entry heads before the import, to tell afterwards how many were added.
    const int teste = valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt();

    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&db);
    // The collection must be open around the import and closed before the text is read: the
    // refusals are checked on what it gathered.
    AvviaRaccoltaMessaggi();
    const bool esito = fvb->EseguiImportazioneIncassi(QStringLiteral("D01"), QStringLiteral("A01"));
    FineRaccoltaMessaggi();
    // Withdrawn right after the import, since nothing later needs the services and the object
    // behind the pointer is local.
    InstallaServiziContabilita(nullptr);
    const QString log = MessaggiRaccolti();
    // False is the expected result although the accepted payments are written, as the checks below
    // show. A caller must not read it as "nothing was done".
    EXPECT_FALSE(esito) << log.toStdString();

    // The note paid on delivery: its deposit, the 0.30 written off, today's deposit date, its totals.
    EXPECT_EQ(righe(QStringLiteral("SELECT Acconto, Abbuono, FlTipoAcconto, substr(DataAcconto, 1, 10) FROM "
                                   "BolleCliTeste WHERE KBolleCliT = 988501")),
              QStringList{QStringLiteral("75.83|0.3|0|") + oggi})
        << log.toStdString();
    // The deposit and the write-off settle the total without lowering it, so the recomputed record
    // has the same amount as before.
    EXPECT_EQ(valore(QStringLiteral("SELECT Importo1 FROM BolleCliTot WHERE KBolleCliT = 988501 AND TipoRecord = 'TDC' "
                                    "AND Progressivo = 1"))
                  .toDouble(),
              76.13);
    // The invoice paid on account by cheque: a deposit without write-off (the rest is far above one
    // euro); the posted invoice and the assigned credit note untouched.
    EXPECT_EQ(righe(QStringLiteral("SELECT KFattCliT, Acconto, Abbuono, FlTipoAcconto FROM FattureCliTeste WHERE "
                                   "KFattCliT BETWEEN 988511 AND 988513 ORDER BY 1")),
              (QStringList{QStringLiteral("988511|100|0|1"), QStringLiteral("988512|0|0|0"),
                           QStringLiteral("988513|0|0|0")}));
    // The instalment: the cheque's collection and the 0.50 written off, both posted today under "INC".
    EXPECT_EQ(righe(QStringLiteral("SELECT IdTipoMovimento, Avere, EstremiPag, substr(DataMovimento, 1, 10), "
                                   "KMovCon <> 0 FROM Scadenze WHERE Protocollo = 9103 AND KScadenze <> 988601 "
                                   "ORDER BY KScadenze")),
              (QStringList{QStringLiteral("AC|245|ASS 77120|") + oggi + QStringLiteral("|1"),
                           QStringLiteral("SC|0.5||") + oggi + QStringLiteral("|1")}));
    // The original instalment is left out of the query above, which lists just the rows added to
    // it; here its own state is checked.
    EXPECT_EQ(valore(QStringLiteral("SELECT FlStato FROM Scadenze WHERE KScadenze = 988601")).toInt(), 1);
    // One head more, not two: the collection and its write-off share a single entry.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt(), teste + 1);
    // The highest key is the new entry because exactly one was added. It balances: 245 and 0.5
    // credited to the customer against 0.5 and 245 debited to the two SC accounts.
    EXPECT_EQ(righe(QStringLiteral("SELECT M.IdContoTp || ' ' || M.IdConto, M.Dare, M.Avere FROM MovContabili M JOIN "
                                   "MovContabiliT T ON T.KMovConT = M.KMovConT WHERE T.KMovConT = (SELECT "
                                   "MAX(KMovConT) FROM MovContabiliT) ORDER BY M.NumOrdine")),
              (QStringList{QStringLiteral("CL 00000003|0|245"), QStringLiteral("CL 00000003|0|0.5"),
                           QStringLiteral("SC 03030001|0.5|0"), QStringLiteral("SC 01010002|245|0")}))
        << log.toStdString();

    // The report: the posted invoice, the assigned credit note, the payment tied to nothing.
    const QStringList righeLog = log.split(QLatin1Char('\n'));
    // The report is split into lines so that a size of 1 counts reported payments, not mere
    // occurrences in one long text.
    EXPECT_EQ(righeLog.filter(QStringLiteral("Documento già contabilizzato")).size(), 1) << log.toStdString();
    EXPECT_EQ(righeLog.filter(QStringLiteral("Nota di credito già assegnata a fattura")).size(), 1);
    EXPECT_EQ(righeLog.filter(QStringLiteral("Incasso non associato a documento o scadenza")).size(), 1);
    // The whole line is compared. Its dates are built from the clock, 1 January of this year for
    // the document and three days ago for the cheque, since the demo's dates move with the day it
    // is run.
    EXPECT_TRUE(righeLog.contains(QStringLiteral("Generato abbuono su incasso per cliente 00000003 - documento 9103 "
                                                 "del ") +
                                  QDate(QDate::currentDate().year(), 1, 1).toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral(" da <0 / ASS 77120 del ") +
                                  QDate::currentDate().addDays(-3).toString(QStringLiteral("dd/MM/yyyy")) +
                                  QLatin1Char('>')))
        << log.toStdString();
    // Refused payments leave the staging tables too, so the report is where they can still be
    // seen: running the import again would not find them.
    EXPECT_EQ(valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM FVTMPIncassi WHERE IdDispositivo = 'D01') + "
                                    "(SELECT COUNT(*) FROM FVTMPIncassiDoc WHERE IdDispositivo = 'D01')"))
                  .toInt(),
              0);
}
