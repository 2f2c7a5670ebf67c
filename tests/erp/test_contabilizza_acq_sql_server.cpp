// The supplier-invoice posting's selection and its already-registered check as SQL Server receives
// them, through the tests' TDS stand-in.
#include "accounting/generale/dmib_cge.h"
#include "base/string_list.h"
#include "context/servizi_contabilita.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/purchasing/dmis_acq.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// These three helpers fix the type each scripted column is announced with, so the module reads
// keys and numbers as integers, codes as text and dates as date-times.
TServerTDSFinto::TColonna ColTAcqSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIAcqSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColOAcqSS(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

// Answers for general accounting alone: the other four getters return null, so posting code that
// dereferenced one of them would crash here.
class ServiziAcqSS final : public IServiziContabilita {
public:
    // Borrowed from the fixture's Cge, which owns the object; it stays null until the constructor
    // sets it.
    TDMIBCge *CgeModulo = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCge *Cge() override { return CgeModulo; }
};

struct ContabAcqSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISAcq> Modulo;
    std::unique_ptr<TDMIBCge> Cge;
    ServiziAcqSS Servizi;

    ContabAcqSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        // The pointer is filled before the services are installed, so whoever asks them for Cge()
        // gets a module already bound to Db.
        Servizi.CgeModulo = Cge.get();
        InstallaServiziContabilita(&Servizi);
    }
    ~ContabAcqSQLServer() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn first; only
        // then can the module it hands out be destroyed.
        InstallaServiziContabilita(nullptr);
        Cge.reset();
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Lists the requests found for the fragment, skipping transaction requests, and appends the
    // parameters in brackets: FO and A/77 would give the text followed by [FO,A/77]. A statement
    // without parameters stays bare, so a comparison also tells an inline value from a bound one.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty() ? q.Testo : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

TEST_F(ContabAcqSQLServer, SelezioneEControlloGiaRegistrato)
{
    const QDateTime data(QDate(2025, 3, 10), QTime(0, 0));
    Server.Risultato(QStringLiteral("spPrenota"), {{ColIAcqSS("Esito")}, {{1}}});
    Server.Risultato(QStringLiteral("SELECT T.KFattForT, T.DataDocumento"),
                     {{ColIAcqSS("KFattForT"), ColOAcqSS("DataDocumento"), ColIAcqSS("Anno"), ColIAcqSS("Serie"),
                       ColIAcqSS("Numero")},
                      {{961001, data, 2025, 1, 7}}});
    Server.Risultato(QStringLiteral("SELECT TOT.*"), {{ColIAcqSS("KFattForT"), ColTAcqSS("TipoRecord")}, {}});
    // This row is what makes the invoice count as registered: register 1 and entry 17 reappear in
    // the message as 1/17.
    Server.Risultato(QStringLiteral("FROM MovIva I"),
                     {{ColIAcqSS("KMovCon"), ColIAcqSS("NumRegistro"), ColIAcqSS("NRegistrazione"),
                       ColIAcqSS("Esercizio"), ColIAcqSS("Protocollo")},
                      {{53200, 1, 17, 2025, 41}}});
    // The supplier type, the supplier code and the external number of this row come back as
    // parameters of the MovIva check.
    Server.Risultato(QStringLiteral("FROM FattureForTeste"),
                     {{ColIAcqSS("KFattForT"), ColTAcqSS("IdCausale"), ColIAcqSS("Anno"), ColIAcqSS("Serie"),
                       ColIAcqSS("Numero"), ColOAcqSS("DataDocumento"), ColTAcqSS("IdFornitoreTp"),
                       ColTAcqSS("IdFornitore"), ColOAcqSS("DataDocEsterno"), ColTAcqSS("NumDocEsterno"),
                       ColIAcqSS("FlContab"), ColIAcqSS("NRegistrazione")},
                      {{961001, QStringLiteral("FA"), 2025, 1, 7, data, QStringLiteral("FO"), QStringLiteral("F0'01"), data,
                        QStringLiteral("A/77"), 0, 0}}});
    // Only lower bounds are filled in, so the expected WHERE has three >= conditions and no upper
    // limit.
    TParamContabilizzaAcq p;
    p.FlDefinitiva = true;
    p.Programma = QStringLiteral("CFACQ");
    p.TipoDoc = 11;
    p.AnnoDa = 2025;
    p.DataDa = DataDaQDate(QDate(2025, 3, 1));
    // The apostrophe tells the two ways of passing a value apart: written into the selection it
    // must be doubled, sent as a parameter it stays single.
    p.IdContoDa = QStringLiteral("F0'01");
    TStringList risultato;
    int esercizio = 0, da = 0, a = 0, num = 0;
    QString ultimo;
    // Queued before the call, because the question is asked while the posting runs.
    Ui.RispondiIndice(1);  // not posted again
    EXPECT_FALSE(Modulo->ContabilizzaFatturaAcq(p, risultato, esercizio, da, a, num, ultimo));
    EXPECT_EQ(risultato.Lista(), QStringList{QStringLiteral("Documento: 2025-FA-7 : già presente su registro Iva 1/17")});
    // The date is written month first, so 1 March 2025 reads 03/01/2025, and the code is an N'...'
    // literal with its quote doubled.
    const QString where = QStringLiteral("WHERE T.FlContab = 0 AND T.Anno >= 2025 AND T.DataDocumento >= '03/01/2025' AND "
                                         "T.IdFornitore >= N'F0''01'");
    // Heads and totals come from two statements that must share one condition, or the totals would
    // belong to other invoices than the heads.
    EXPECT_EQ(Istruzioni(QStringLiteral("T.FlContab = 0")),
              (QStringList{QStringLiteral("SELECT T.KFattForT, T.DataDocumento, T.Anno, T.Serie, T.Numero FROM "
                                          "FattureForTeste T LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento ) "
                                          "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento ) ") +
                               where + QStringLiteral(" ORDER BY T.DataDocumento, T.Serie, T.Numero"),
                           QStringLiteral("SELECT TOT.* FROM FattureForTeste T INNER JOIN FattureForTot TOT ON "
                                          "(TOT.KFattForT = T.KFattForT) LEFT JOIN Pagamenti P ON ( P.IdPagamento = "
                                          "T.IdPagamento ) LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = "
                                          "P.IdTipoMovimento ) ") +
                               where}));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MovIva I")),
              QStringList{QStringLiteral("SELECT I.KMovCon, I.NumRegistro, I.NRegistrazione, M.Esercizio, M.Protocollo "
                                         "FROM MovIva I INNER JOIN MovContabili M ON ( M.KMovCon = I.KMovCon ) WHERE "
                                         "I.IdContoTp = ? AND I.IdConto = ? AND I.DataDocumento = ? AND I.NumDocumento = ? "
                                         "GROUP BY I.KMovCon, I.NumRegistro, I.NRegistrazione, M.Esercizio, M.Protocollo "
                                         "[FO,F0'01,2025-03-10T00:00:00.000,A/77]")});
}
}  // namespace
