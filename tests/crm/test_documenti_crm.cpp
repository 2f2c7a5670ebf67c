#include "crm/activities/module/dmi_xcom.h"

#include "context/dmi_base.h"
#include "crm/activities/module/immagini_crm.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// The suite's documents of a company: one head per type, the formats of their references and the
// series' descriptions.
const char *const SQLDocumenti = R"(
INSERT INTO ProtIva (Anno, Serie, DsSerie) VALUES (2025, 1, 'Italia');
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) VALUES (0, 2025, 2, 'Nord');
INSERT INTO CfgRifDocs VALUES (1, 'FV', 2);
INSERT INTO CfgRifDocs VALUES (0, '', 3);
INSERT INTO CfgRifDocs VALUES (-1, '', 1);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento)
    VALUES (7, 'FV', 2025, 1, 1234, '2025-03-31 00:00:00');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento)
    VALUES (8, 'NC', 2025, 1, 5, '2025-04-01 00:00:00');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento)
    VALUES (7, 'DT', 2025, 2, 15, '2025-01-02 00:00:00');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente) VALUES (7, 'OC', 2025, 1, 22, '2025-01-03 00:00:00', 'CL', '');
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente)
    VALUES (7, 'PK', 2025, 1, 23, '2025-01-04 00:00:00', 'CL', '');
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente) VALUES (7, 'OF', 2025, 1, 24, '2025-01-05 00:00:00', 'CL', '');
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore) VALUES (7, 'BF', 2025, 1, 25, '2025-01-06 00:00:00', 'FO', '');
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore) VALUES (7, 'FA', 2025, 1, 26, '2025-01-07 00:00:00', 'FO', '');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore) VALUES (7, 'OF', 2025, 1, 27, '2025-01-08 00:00:00', 'FO', '');
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore) VALUES (7, 'QF', 2025, 1, 28, '2025-01-09 00:00:00', 'FO', '');
INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore) VALUES (7, 'RA', 2025, 1, 29, NULL, 'FO', '');
)";

struct DocumentiCRM : ::testing::Test {
    DittaCRM Ditta{true, QString::fromLatin1(SQLDocumenti)};
    QObject Proprietario;
    TDMIXCOM Modulo;
    DocumentiCRM()
    {
        Modulo.SetDatabase(&Ditta.Db);
        InizializzaDMIBbas(&Proprietario)->SetDatabase(&Ditta.Db);
    }
};

} // namespace

TEST_F(DocumentiCRM, RiferimentoDiUnDocumentoDellaSuite)
{
    struct Caso {
        int tipo, chiave;
        const char *atteso;
    };
    const Caso casi[] = {
        {1, 7, "1.234/Italia Del : 31/03/2025"}, // the causal's format, the VAT register's series
        {1, 8, "NC/5 Del : 01/04/2025"},         // every document's format
        {0, 7, "Nord/15 Del : 02/01/2025"},      // the type's format, the documents' series
        {2, 7, "OC/22 Del : 03/01/2025"},
        {3, 7, "PK/23 Del : 04/01/2025"},
        {4, 7, "OF/24 Del : 05/01/2025"},
        {10, 7, "BF/25 Del : 06/01/2025"},
        {11, 7, "FA/26 Del : 07/01/2025"},
        {12, 7, "OF/27 Del : 08/01/2025"},
        {15, 7, "RA/29 Del : "}, // a head without a date
        {14, 7, ""},             // a type without heads to read
        {1, 9, ""},              // not found
        {1, 0, ""},
        {1, -7, ""},
        {-1, 7, ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo.RifDocKP7(c.tipo, c.chiave), QString::fromUtf8(c.atteso))
            << c.tipo << "/" << c.chiave;

    // Without formats for the company the document's own "causal-number".
    Ditta.Esegui(QStringLiteral("DELETE FROM CfgRifDocs"));
    EXPECT_EQ(Modulo.RifDocKP7(1, 7), QStringLiteral("FV-1234 Del : 31/03/2025"));
    // A company without that document's table.
    Ditta.Esegui(QStringLiteral("DROP TABLE RDATeste"));
    EXPECT_EQ(Modulo.RifDocKP7(15, 8), QString());
}

TEST(StatoAnagraficaCRM, MessaggioDelloStatoEBlocco)
{
    DittaCRM ditta(true, QStringLiteral(R"(
CREATE TABLE StatoConti (IdStato SMALLINT NOT NULL PRIMARY KEY, DsStato VARCHAR(50) NOT NULL DEFAULT '',
                         Messaggio VARCHAR(100) NOT NULL DEFAULT '', FlContoAlter SMALLINT NOT NULL DEFAULT 0,
                         FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO StatoConti (IdStato, DsStato) VALUES (9, 'Bloccato');
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('00000001', 'Attivo', 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('00000002', 'Fermo', 9);
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('00000003', 'Ignoto', 4);
)"),
                   "GlobalDatabase");
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    struct Caso {
        const char *conto;
        bool blocco, risultato;
        const char *messaggio; // null: none
    };
    const Caso casi[] = {
        {"00000001", true, false, nullptr},
        {"00000002", true, true, "Stato anagrafica : Bloccato"},
        {"00000002", false, false, "Stato anagrafica : Bloccato"},
        {"00000003", true, true, "Stato anagrafica : "}, // a state the table lacks
    };
    for (const Caso &c : casi) {
        TXlkTable *lk = modulo.lkAnagrafica();
        ASSERT_TRUE(modulo.TestCodiceAnagrafica(QStringLiteral("CL"), QLatin1String(c.conto), 0));
        ASSERT_TRUE(lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                               QVariantList{QStringLiteral("CL"), QLatin1String(c.conto), 0}, {}));
        UiScriptata ui;
        EXPECT_EQ(modulo.VisualizzaStatoAnagrafica(lk, c.blocco), c.risultato) << c.conto;
        if (!c.messaggio) {
            EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty()) << c.conto;
            continue;
        }
        ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1) << c.conto;
        EXPECT_EQ(ui.MessaggiPersonalizzati[0].titolo, QStringLiteral("Stato Anagrafica"));
        EXPECT_EQ(ui.MessaggiPersonalizzati[0].testo, QLatin1String(c.messaggio));
        EXPECT_EQ(ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Informazione);
    }
}

TEST_F(DocumentiCRM, ImpegniConEtichetteInizioEPriorita)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Rossi Mario');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('APP', 'Appuntamento', 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, DataInizio, OraIni, OraFin, IdTipoAttivita, FlPriorita)
    VALUES (1, 2025, 1, '2025-03-31 00:00:00', 9.3, 10, 'APP', 3);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, DataInizio, OraIni, OraFin, IdTipoAttivita, FlPriorita)
    VALUES (2, 2025, 2, '2025-03-31 00:00:00', 10.05, 11, 'APP', 9);
INSERT INTO xcom_MovimentiD VALUES (1, 5, 0);
INSERT INTO xcom_MovimentiD VALUES (2, 5, 0);
)"));
    UiScriptata ui;
    // Every check reopens the query: the calculated fields outlive each closing.
    EXPECT_TRUE(Modulo.ControlloDisponibilitaUtente(5, 0, EncodeDate(2025, 4, 1), 9.0, 9.45));
    EXPECT_FALSE(Modulo.ControlloDisponibilitaUtente(5, 0, EncodeDate(2025, 3, 31), 9.0, 9.45));
    TXQuery &q = *Modulo.qVerificaDisponibilita();
    ASSERT_TRUE(q.Active());
    const std::pair<const char *, const char *> etichette[] = {
        {"Data", "Data Attività"},         {"OraIni", "Ora Inizio"},
        {"KMovimenti", "contatore"},       {"FlPriorita", "Livello Priorità"},
        {"DsTipoAttivita", "descrizione"}, {"IdOperatore", "Operatore/Risorsa"},
    };
    for (const auto &[campo, etichetta] : etichette)
        EXPECT_EQ(q.FieldByName(QLatin1String(campo))->DisplayLabel(), QString::fromUtf8(etichetta)) << campo;
    q.First();
    EXPECT_NEAR(q.FieldByName(QStringLiteral("_DataOraInizio"))->AsDateTime(),
                EncodeDate(2025, 3, 31) + EncodeTime(9, 30, 0, 0), 1e-9);
    EXPECT_EQ(q.FieldByName(QStringLiteral("_DsPriorita"))->AsString(), QStringLiteral("Alta"));
    q.Next();
    EXPECT_NEAR(q.FieldByName(QStringLiteral("_DataOraInizio"))->AsDateTime(),
                EncodeDate(2025, 3, 31) + EncodeTime(10, 5, 0, 0), 1e-9);
    EXPECT_EQ(q.FieldByName(QStringLiteral("_DsPriorita"))->AsString(), QString()); // not in the list
}

TEST(ImmaginiCRM, DieciImmaginiDistinte24x24)
{
    const QList<QImage> &img = TDMIXCOM::img24x24();
    ASSERT_EQ(img.size(), int(NumImmaginiCRM));
    for (int i = 0; i < img.size(); ++i) {
        EXPECT_EQ(img[i].size(), QSize(24, 24)) << i;
        EXPECT_TRUE(img[i].hasAlphaChannel()) << i;
        EXPECT_EQ(img[i].pixelColor(0, 0).alpha(), 0) << i; // a transparent ground
        for (int j = 0; j < i; ++j)
            EXPECT_NE(img[i], img[j]) << i << " " << j;
    }
}
