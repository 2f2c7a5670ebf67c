// The activity editor without widgets, on a company with the CRM's tables and a fixed clock
// (10:20 of Thursday 5 March 2026, the working date).

#include "crm/activities/editor/logica_movimenti.h"

#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct Editor : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    std::unique_ptr<TLogicaMovimentiAttivita> E;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        UtenteCorrente().Admin = false;
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().DurataMinima = 0.30;
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io'), (4, 'Altro'), (7, 'Verdi');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (3, 'Sala');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda, FlStato, IdTipoAttivitaSucc, DurataMinima, FlPratica)
  VALUES ('TEL', 'Telefonata', 0, 2, 'VIS', 1.15, 0), ('VIS', 'Visita', 1, 0, '', 0, 0), ('PRA', 'Pratica', 0, 0, '', 0, 1);
INSERT INTO xcom_Esiti (IdTipoEsito, DsEsito, Giorni, IdTipoAttivita, FlStato, IdTestoChiusura, FlTipoDestChiusura,
  FlTipoDestAttSucc) VALUES ('OK', 'Chiuso', 0, 'VIS', 1, 'TC', 1, 0);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 10);
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1, IdAgente2) VALUES ('00000001', 'Uno', 'A1', ''),
  ('00000002', 'Due', 'X', '');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, FlStato, IdAgente1, OraIns)
  VALUES (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 4, '2026-03-01 00:00:00', 9.0, 0, 'A1', 9.0),
  (101, 2026, 10, '2026-03-02 00:00:00', 'CL', '00000002', 'TEL', 9, '2026-03-02 00:00:00', 9.0, 0, 'X', 9.0),
  (102, 2026, 8, '2026-02-01 00:00:00', 'FO', '00000001', 'TEL', 9, '2026-02-01 00:00:00', 9.0, 0, 'A1', 9.0);
INSERT INTO xcom_MovimentiD VALUES (100, 7, 0), (100, 3, 1);
)"));
        Modulo.lkUtenteAttivo()->SetDatabase(&Ditta.Db);
        Modulo.lkUtenteAttivo()->Open();
        E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    }
    void TearDown() override
    {
        E.reset();
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TField *F(const char *nome) { return E->tMain->FieldByName(QLatin1String(nome)); }
    QVariant Di(qint64 k, const char *campo)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2")
                                .arg(QLatin1String(campo))
                                .arg(k));
    }
    QStringList Chiavi()
    {
        QStringList r;
        for (E->tMain->First(); !E->tMain->Eof(); E->tMain->Next())
            r << F("KMovimenti")->AsString();
        return r;
    }
};

} // namespace

TEST_F(Editor, ApreIlMovimentoPerChiave)
{
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_EQ(Chiavi(), QStringList{QStringLiteral("100")});
    EXPECT_EQ(F("_DsAttivita")->AsString(), QStringLiteral("Telefonata"));
    EXPECT_EQ(F("_RagioneSociale")->AsString(), QStringLiteral("Uno"));
}
