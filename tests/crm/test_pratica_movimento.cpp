// A case made from the movement being edited, with scripted answers and a recording stand-in for
// the case dialog: the refusals before any number is taken, No, and Yes with the case counter
// raised while the user is still completing the case.

#include "crm/activities/editor/pratica_movimento.h"

#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct PraticaMovimento : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    std::unique_ptr<TLogicaMovimentiAttivita> E;
    int Dialoghi = 0;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        XCOM_Parametri() = TXCOM_Parametri();
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (3, 2026, 4);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 9, '2026-03-01 00:00:00', 9.0, 9.0, 'Reclamo fornitura');
)"));
        E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
        ASSERT_TRUE(E->InitForm(100));
        ASSERT_TRUE(E->Modifica());
        ASSERT_EQ(E->tMain->State(), dsEdit);
    }
    void TearDown() override
    {
        E.reset();
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TField *F(const char *nome) { return E->tMain->FieldByName(QLatin1String(nome)); }
    int Contatore() { return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 3")).toInt(); }
    int Pratiche() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Pratiche")).toInt(); }
    // The dialog stand-in: counts, then runs `passi` and answers.
    TCompletaPratica Dialogo(bool conferma, std::function<void(TDataSet *)> passi = {})
    {
        return [this, conferma, passi](TDataSet *riga) {
            ++Dialoghi;
            if (passi)
                passi(riga);
            return conferma;
        };
    }
};

} // namespace

TEST_F(PraticaMovimento, RifiutiPrimaDiPrendereIlNumero)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, AnnoPra, NumeroPra) VALUES
  (101, 2026, 10, '2026-03-01 00:00:00', 'CL', '', 'TEL', 9, '2026-03-01 00:00:00', 9.0, 9.0, 0, 0),
  (102, 2026, 11, '2026-03-01 00:00:00', 'CL', '00000001', '', 9, '2026-03-01 00:00:00', 9.0, 9.0, 0, 0),
  (103, 2026, 12, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 9, '2026-03-01 00:00:00', 9.0, 9.0, 2026, 3);
)"));
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Annulla());
    for (const auto &[chiave, messaggio] :
         {std::pair{101, QStringLiteral("Specificare un codice conto")},
          std::pair{102, QStringLiteral("Specificare il codice attività")},
          std::pair{103, QStringLiteral("Numero pratica già assegnato")}}) {
        ASSERT_TRUE(E->InitForm(chiave));
        ASSERT_TRUE(E->Modifica()) << chiave;
        const qsizetype domande = Ui.Domande.size();
        try {
            CreaPraticaMovimento(*E, Dialogo(true));
            ADD_FAILURE() << "nessun rifiuto per " << chiave;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), messaggio);
        }
        EXPECT_EQ(Ui.Domande.size(), domande) << chiave;
        Ui.Rispondi(TRispostaUi::Si);
        ASSERT_TRUE(E->Annulla());
    }
    EXPECT_EQ(Dialoghi, 0);
    EXPECT_EQ(Contatore(), 4);
    EXPECT_EQ(Pratiche(), 0);
}

TEST_F(PraticaMovimento, NoNonPrendeNulla)
{
    EXPECT_FALSE(CreaPraticaMovimento(*E, Dialogo(true)));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi creazione nuova pratica ?"));
    EXPECT_EQ(Dialoghi, 0);
    EXPECT_EQ(Contatore(), 4);
    EXPECT_EQ(Pratiche(), 0);
}

TEST_F(PraticaMovimento, SiNumeraSubitoEScriveLaPratica)
{
    Ui.Rispondi(TRispostaUi::Si);
    int contatoreNelDialogo = 0;
    const bool creata = CreaPraticaMovimento(*E, Dialogo(true, [&](TDataSet *riga) {
        contatoreNelDialogo = Contatore();
        EXPECT_EQ(riga->FieldByName(QStringLiteral("AnnoPra"))->AsInteger(), 2026);
        EXPECT_EQ(riga->FieldByName(QStringLiteral("NumeroPra"))->AsInteger(), 5);
        EXPECT_EQ(riga->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 9);
        EXPECT_EQ(riga->FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 3, 1));
        EXPECT_DOUBLE_EQ(riga->FieldByName(QStringLiteral("OraIns"))->AsFloat(), 10.20);
        EXPECT_EQ(riga->FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("00000001"));
        EXPECT_EQ(riga->FieldByName(QStringLiteral("DsPratica"))->AsString(), QStringLiteral("Reclamo fornitura"));
        riga->FieldByName(QStringLiteral("DsPratica"))->SetAsString(QStringLiteral("Reclamo"));
    }));
    ASSERT_TRUE(creata) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(contatoreNelDialogo, 5);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsPratica || '|' || IdContoTp || '|' || FlStatoPra FROM xcom_Pratiche "
                                          "WHERE AnnoPra = 2026 AND NumeroPra = 5"))
                  .toString(),
              QStringLiteral("Reclamo|CL|0"));
    // The movement points at it, to be saved with it.
    EXPECT_EQ(F("AnnoPra")->AsInteger(), 2026);
    EXPECT_EQ(F("NumeroPra")->AsInteger(), 5);
    EXPECT_EQ(E->tMain->State(), dsEdit);
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT NumeroPra FROM xcom_Movimenti WHERE KMovimenti = 100")).toInt(), 5);
}

TEST_F(PraticaMovimento, RinunciaNelDialogoLasciaIlNumeroPreso)
{
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_FALSE(CreaPraticaMovimento(*E, Dialogo(false)));
    EXPECT_EQ(Dialoghi, 1);
    EXPECT_EQ(Pratiche(), 0);
    EXPECT_EQ(Contatore(), 5);
    EXPECT_EQ(F("NumeroPra")->AsInteger(), 0);
    // The next case takes the following number.
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(CreaPraticaMovimento(*E, Dialogo(true)));
    EXPECT_EQ(F("NumeroPra")->AsInteger(), 6);
}
