// The activity editor without widgets, on a company with the CRM's tables and a fixed clock
// (10:20 of Thursday 5 March 2026, the working date).

#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/lists/mail/invio_docs.h"
#include "percorsi_prova.h"

#include "context/servizi_progetti.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/scelte_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

// Common ground of the editor's tests. The user, the CRM parameters and the clock are global to
// the process, so SetUp assigns them and TearDown puts them back. E is held by pointer because it
// can be built only after the company's rows and the module's database are in place, and because
// some tests build it again.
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
        // Times and durations in these tests are written as hours.minutes, not as decimal hours:
        // 0.30 is half an hour and 10.20 is twenty past ten.
        XCOM_Parametri().DurataMinima = 0.30;
        // The clock stands half a minute past 10:20. At exactly 620 / 1440 of a day a rounding
        // error in the floating value could be read as 10:19.
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        // Movement 100 was inserted by user 4 and is assigned to user 7 and resource 3. Movement
        // 101 belongs to user 9, the one running the tests, and has number 10, the last of 2026
        // according to the counter. Movement 102 has the same account code as 100 but is a
        // supplier's. Type TEL lasts 1.15 and proposes VIS, VIS goes on the agenda, PRA wants a
        // practice, and outcome OK closes the movement with a follow-up.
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
INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Agente uno'), ('X', 'Agente X');
)"));
        // The active user's row must be open before Utente() can change its fields. The editor
        // comes last, once everything it may read while being built is ready.
        Modulo.lkUtenteAttivo()->SetDatabase(&Ditta.Db);
        Modulo.lkUtenteAttivo()->Open();
        E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    }
    void TearDown() override
    {
        // The editor is destroyed while the settings it worked with are still in force. The
        // globals are then reset, so a user type or a module list set by one test does not reach
        // the next.
        E.reset();
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Looks the field up at each call in the editor's current dataset, so it stays right after a
    // test has built a new editor.
    TField *F(const char *nome) { return E->tMain->FieldByName(QLatin1String(nome)); }
    // Reads the stored value straight from the table, past the editor's own dataset, so it tells
    // what was really written. When the row does not exist the variant is not valid, and the
    // deletion tests rely on that.
    QVariant Di(qint64 k, const char *campo)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2")
                                .arg(QLatin1String(campo))
                                .arg(k));
    }
    // The CRM configuration 03 of the company: protections of the movements of others.
    void Config03(std::initializer_list<std::pair<const char *, int>> valori)
    {
        TXMemTable *c = Modulo.tCFG_WLRA03();
        // The table is opened on the first call alone; later calls change the fields they name and
        // leave the others as they were.
        if (!c->Active()) {
            c->SetDatabase(&Ditta.Db);
            c->Open();
        }
        for (const auto &[campo, valore] : valori)
            c->FieldByName(QLatin1String(campo))->SetAsInteger(valore);
    }
    void Utente(const char *campo, const QString &valore)
    {
        Modulo.lkUtenteAttivo()->FieldByName(QLatin1String(campo))->SetAsString(valore);
    }
    bool Prenotato(qint64 k)
    {
        // Counts reservations on the key whoever holds them, so with a second client at work a
        // true answer does not by itself mean that the editor has the reservation.
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni WHERE Chiave = '%1'").arg(k)).toInt() > 0;
    }
    QStringList Chiavi()
    {
        // Walks the whole dataset and leaves the cursor at its end; a test that needs a certain
        // row afterwards has to move there again.
        QStringList r;
        for (E->tMain->First(); !E->tMain->Eof(); E->tMain->Next())
            r << F("KMovimenti")->AsString();
        return r;
    }
};

} // namespace

// --- opening

TEST_F(Editor, ApreUnMovimentoPerChiaveOGliUltimi)
{
    // Opening by key loads that movement alone. The duration and descriptions checked next are not
    // columns of the movement: they come from type TEL and from customer 00000001.
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_EQ(F("KMovimenti")->AsInteger(), 100);
    EXPECT_EQ(E->tMain->RecordCount(), 1);
    // Lookup and calculated fields of the row.
    EXPECT_EQ(F("_DsAttivita")->AsString(), QStringLiteral("Telefonata"));
    EXPECT_EQ(F("_DurataMinima")->AsFloat(), 1.15);
    EXPECT_EQ(F("_RagioneSociale")->AsString(), QStringLiteral("Uno"));
    // The assigned users and resources are the selected rows of the selection.
    QStringList scelti;
    // The selection holds the unassigned users and resources too, with Selez telling them apart,
    // so the rows have to be filtered here. Movement 100 has 7 as a user and 3 as a resource,
    // hence Verdi and Sala.
    for (E->cdsUteRis->First(); !E->cdsUteRis->Eof(); E->cdsUteRis->Next())
        if (E->cdsUteRis->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
            scelti << E->cdsUteRis->FieldByName(QStringLiteral("DsOperatore"))->AsString();
    EXPECT_EQ(scelti, (QStringList{QStringLiteral("Verdi"), QStringLiteral("Sala")}));

    // Without a key: the latest movements, on the newest one.
    ASSERT_TRUE(E->InitForm(0));
    EXPECT_EQ(E->tMain->RecordCount(), 3);
    EXPECT_EQ(F("KMovimenti")->AsInteger(), 101);
    // A key not in the register opens no row and is no error.
    ASSERT_TRUE(E->InitForm(999));
    EXPECT_TRUE(E->tMain->IsEmpty());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(Editor, LaRestrizioneDellUtenteValeAncheConLaChiave)
{
    // An agent of A1 kept away from suppliers: customers' movements of A1 only.
    XCOM_Parametri().TipoUtente = 1;
    Utente("IdAgente", QStringLiteral("A1"));
    Utente("FlFornitore", QStringLiteral("1"));
    ASSERT_TRUE(E->InitForm(0));
    // Of the three movements, 101 belongs to agent X and 102 to a supplier, so only 100 passes
    // both restrictions. The openings by key that follow must respect the same limits.
    EXPECT_EQ(Chiavi(), QStringList{QStringLiteral("100")});
    ASSERT_TRUE(E->InitForm(101)); // another agent's
    EXPECT_TRUE(E->tMain->IsEmpty());
    ASSERT_TRUE(E->InitForm(102)); // a supplier's
    EXPECT_TRUE(E->tMain->IsEmpty());
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_EQ(Chiavi(), QStringList{QStringLiteral("100")});
    // An agent user without an agent sees nothing rather than an error.
    Utente("IdAgente", QString());
    // An empty agent code must not remove the restriction: the result is an empty dataset, without
    // a message.
    ASSERT_TRUE(E->InitForm(0));
    EXPECT_TRUE(E->tMain->IsEmpty());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(Editor, DalTelemarketingApreInModificaConLInizioAdesso)
{
    // A movement with an end: it follows the new start without a question.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET OraFin = 9.30 WHERE KMovimenti = 101"));
    E->_DaTelemarketing = true;
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_EQ(E->tMain->State(), dsEdit);
    // The end is worked out from the type's duration, not from the old length of the movement:
    // 10.20 plus 1.15 is 11.35. Keeping the earlier half hour, from 9.00 to 9.30, would have given
    // 10.50.
    EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 10.20);
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 11.35);
    EXPECT_TRUE(Ui.Domande.isEmpty());
    E->Chiudi();

    ASSERT_TRUE(E->InitForm(100));
    ASSERT_EQ(E->tMain->State(), dsEdit);
    EXPECT_EQ(E->TipoOperazione, opModifica);
    EXPECT_EQ(F("DataInizio")->AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 10.20);
    // Opening from telemarketing goes straight to edit and therefore takes the reservation at
    // once. It is given up when the edit is cancelled, as the last lines of the test check.
    EXPECT_TRUE(Prenotato(100));
    // No end yet: nothing recomputed, nothing asked.
    EXPECT_EQ(F("OraFin")->AsFloat(), 0);
    EXPECT_TRUE(Ui.Domande.isEmpty());
    EXPECT_FALSE(E->Annulla()); // asks to leave the document: default No
    EXPECT_EQ(E->tMain->State(), dsEdit);
    // Prepares the answer to the next question. Without it the default applies, and for leaving
    // the document the default is No.
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Annulla());
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_FALSE(Prenotato(100));
}

TEST_F(Editor, NuovoMovimentoConIValoriIniziali)
{
    XCOM_Parametri().IdTesto = QStringLiteral("T01");
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    // Movement 102 has the same account code but type FO, so it is not among these: an account is
    // identified by type and code together.
    EXPECT_EQ(Chiavi(), QStringList{QStringLiteral("100")});
    ASSERT_TRUE(E->Inserisci()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(E->tMain->State(), dsInsert);
    EXPECT_EQ(F("Anno")->AsInteger(), 2026);
    // The counter stands at 10, so 11 is offered. It is only an offer, since nothing is taken from
    // the counter until the save, and another client can be offered the same number.
    EXPECT_EQ(F("Numero")->AsInteger(), 11);
    for (const char *c : {"Data", "DataInizio", "DataUltMod"})
        EXPECT_EQ(F(c)->AsDateTime(), EncodeDate(2026, 3, 5)) << c;
    EXPECT_DOUBLE_EQ(F("OraIns")->AsFloat(), 10.20);
    EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 10.20);
    EXPECT_EQ(F("IdOperatore")->AsInteger(), 9);
    EXPECT_EQ(F("FlStato")->AsInteger(), 0);
    EXPECT_EQ(F("IdTesto")->AsString(), QStringLiteral("T01"));
    EXPECT_EQ(F("IdContoTp")->AsString(), QStringLiteral("CL"));
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000001"));
    // The account's agents come with it.
    EXPECT_EQ(F("IdAgente1")->AsString(), QStringLiteral("A1"));
    // The key, unlike the number, is already assigned during the insert; the save tests use it to
    // find the stored row.
    EXPECT_GT(F("KMovimenti")->AsInteger(), 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
}

TEST_F(Editor, DaUnAnagraficaInserisceUnMovimentoPerQuelConto)
{
    TRParamGestAttivita p;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("00000002");
    // Opens directly in insert on the given account. The record count of zero shows that the
    // account's earlier movement, 101, is not loaded alongside.
    E->InitFormParam(p);
    EXPECT_TRUE(E->_DaAnagrafica);
    ASSERT_EQ(E->tMain->State(), dsInsert);
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000002"));
    EXPECT_EQ(E->tMain->RecordCount(), 0);
    // Saved, the editor asks to be closed.
    int chiusure = 0;
    // The callback is how the editor asks its owner to close; one successful save must call it
    // once and no more.
    E->OnChiudi = [&] { ++chiusure; };
    F("IdTipoAttivita")->SetAsString(QStringLiteral("VIS"));
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chiusure, 1);
    // Two rows: movement 101 from SetUp and the one just saved.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdConto = '00000002'")).toInt(), 2);
}

// --- field rules

TEST_F(Editor, RegoleDeiCampi)
{
    // Three practices for the account checks: the first belongs to the movement's customer, the
    // second to another customer, the third to another customer too but marked as shareable
    // through FlAssocia.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('G1', 'Vendite');
INSERT INTO xcom_AssGruUte VALUES ('G1', 7), ('G1', 4);
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, IdContoTp, IdConto, FlAssocia)
  VALUES (2026, 1, 1, 'Sua', 'CL', '00000001', 0), (2026, 2, 2, 'Altrui', 'CL', '00000002', 0),
  (2026, 3, 3, 'Condivisa', 'CL', '00000002', 1);
)"));
    struct Caso {
        const char *campo;
        QVariant valore;
        const char *messaggio; // empty: accepted
    };
    // The cases run one after the other on the same insert, so their order counts: the practice's
    // year has to be accepted before its number can be looked up. Practice 2 is refused because
    // its account differs, practice 3 passes in spite of that because it is shared. An empty type
    // is refused, an empty follow-up type is allowed.
    const Caso casi[] = {
        {"IdTipoAttivita", QStringLiteral("ZZZ"), "Codice attività non valido !"},
        {"IdTipoAttivita", QString(), "Codice attività non valido !"},
        {"IdTipoAttivitaSucc", QStringLiteral("ZZ"), "Codice attività non valido !"},
        {"IdTipoAttivitaSucc", QString(), ""},
        {"IdTipologiaAtt", 5, "Tipologia attività non valido"},
        {"IdTipoEsito", QStringLiteral("NO"), "Esisto attività non valido"},
        {"IdOperatore", 55, "Codice operatore non valido o non configurato in lirra!"},
        {"IdOperatore", 7, ""},
        {"IdGruppo", QStringLiteral("GX"), "Codice gruppo utenti non valido !"},
        {"IdObiettivo", 3, "codice obiettivo non valido"},
        {"IdReparto", QStringLiteral("R9"), "codice reparto non valido"},
        {"IdAgente1", QStringLiteral("ZZ"), "Codice agente non trovato"},
        {"IdAgente1", QStringLiteral("A1"), ""},
        {"AnnoPra", 2026, ""},
        {"NumeroPra", 9, "Codice pratica non valido"},
        {"NumeroPra", 2, "Attenzione Anagrafica attività diversa da anagrafica pratica!"},
        {"NumeroPra", 3, ""},
        {"NumeroPra", 1, ""},
    };
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    for (const Caso &c : casi) {
        TField *f = F(c.campo);
        // Taken just before each assignment because an accepted case changes the value: the old
        // value that a refusal must leave is the one of the previous case, not the one the insert
        // started with.
        const QVariant prima = f->AsVariant();
        std::string errore;
        try {
            f->SetAsVariant(c.valore);
        } catch (const EXError &e) {
            errore = e.Message().toStdString();
        }
        EXPECT_EQ(errore, QString::fromUtf8(c.messaggio).toStdString()) << c.campo;
        if (*c.messaggio) { // a refused value leaves the old one
            EXPECT_EQ(f->AsVariant(), prima) << c.campo;
        }
    }
    // None of the refusals has ended the insert; the user can go on correcting the same movement.
    EXPECT_EQ(E->tMain->State(), dsInsert);
}

TEST_F(Editor, IlTipoAttivitaEDLEsitoPropongonoIlSeguito)
{
    ASSERT_TRUE(E->InitForm(0));
    ASSERT_TRUE(E->Inserisci());
    F("IdTipoAttivita")->SetAsString(QStringLiteral("TEL"));
    // The type's initial state, follow-up and duration (1.15 after 10.20).
    EXPECT_EQ(F("FlStato")->AsInteger(), 2);
    EXPECT_EQ(F("IdTipoAttivitaSucc")->AsString(), QStringLiteral("VIS"));
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 11.35);
    EXPECT_EQ(F("DataFine")->AsDateTime(), EncodeDate(2026, 3, 5));
    // Emptied on purpose: TEL had already proposed VIS, and the outcome proposes the same code, so
    // without this step the next check would pass even if the outcome did nothing.
    F("IdTipoAttivitaSucc")->SetAsString(QString());
    F("IdTipoEsito")->SetAsString(QStringLiteral("OK"));
    EXPECT_EQ(F("IdTipoAttivitaSucc")->AsString(), QStringLiteral("VIS"));
    EXPECT_EQ(F("FlStato")->AsInteger(), 1);
    EXPECT_EQ(F("IdTestoChiusura")->AsString(), QStringLiteral("TC"));
    EXPECT_EQ(F("FlTipoDestChiusura")->AsInteger(), 1);

    // A new start asks before moving the end; No (the default) keeps it.
    F("OraIni")->SetAsFloat(15.00);
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 11.35);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Ricalcolo nuova data/ora finale ?"));
    Ui.Rispondi(TRispostaUi::Si);
    // 23.30 plus 1.15 passes midnight: the end becomes 0.45 and its date moves to 6 March, while
    // the start stays on the 5th.
    F("OraIni")->SetAsFloat(23.30);
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 0.45);
    EXPECT_EQ(F("DataFine")->AsDateTime(), EncodeDate(2026, 3, 6));
    // A time out of range is told by its check and refused silently.
    EXPECT_THROW(F("OraIni")->SetAsFloat(10.75), EAbort);
    EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 23.30);
    EXPECT_FALSE(Ui.Messaggi.isEmpty());
}

TEST_F(Editor, CambiandoTipoContoSiSvuotaIlConto)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) "
                                "VALUES ('CL', '00000001', 2, 'Rag. Bruni')"));
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    // Choosing a contact of the account also fills Referente with his name. An unknown contact is
    // refused with an EXError that holds the text, unlike the unknown account further down, which
    // shows its message and then aborts.
    F("IdContatto")->SetAsInteger(2);
    EXPECT_EQ(F("Referente")->AsString(), QStringLiteral("Rag. Bruni"));
    try {
        F("IdContatto")->SetAsInteger(5);
        ADD_FAILURE() << "a missing contact accepted";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Contatto non trovato !"));
    }
    // Contact and destination are numbered within an account, and the account code depends on its
    // type. Once the type changes none of the three can still be trusted to mean the same thing,
    // so all are emptied.
    F("IdContoTp")->SetAsString(QStringLiteral("CP"));
    EXPECT_EQ(F("IdConto")->AsString(), QString());
    EXPECT_EQ(F("IdContatto")->AsInteger(), 0);
    EXPECT_EQ(F("IdDestinazione")->AsInteger(), 0);
    // An account that does not exist is told and refused.
    F("IdContoTp")->SetAsString(QStringLiteral("CL"));
    EXPECT_THROW(F("IdConto")->SetAsString(QStringLiteral("99999999")), EAbort);
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Anagrafica non trovata !")));
}

TEST_F(Editor, IlGruppoSceglieISuoiMembri)
{
    // Resource 3 is assigned to movement 101 beforehand, so the test can see whether choosing a
    // group adds to the selection or replaces it.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('G1', 'Vendite');"
                                "INSERT INTO xcom_AssGruUte VALUES ('G1', 7), ('G1', 4);"
                                "INSERT INTO xcom_MovimentiD VALUES (101, 3, 1);"));
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    // The group's members, users 7 and 4, become the selection. They are listed in the order of
    // the selection dataset, Altro before Verdi, not in the order in which the group was filled.
    F("IdGruppo")->SetAsString(QStringLiteral("G1"));
    QStringList scelti;
    for (E->cdsUteRis->First(); !E->cdsUteRis->Eof(); E->cdsUteRis->Next())
        if (E->cdsUteRis->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
            scelti << E->cdsUteRis->FieldByName(QStringLiteral("DsOperatore"))->AsString();
    // The resource chosen before is dropped: the group's users only.
    EXPECT_EQ(scelti, (QStringList{QStringLiteral("Altro"), QStringLiteral("Verdi")}));
}

// --- protections

TEST_F(Editor, ModificaRiservataAgliAssegnatiEAiResponsabili)
{
    // With this setting a movement of others is closed to users who have no part in it. The same
    // setting stops the deletion, which has its own message, and neither refusal leaves a
    // reservation behind.
    Config03({{"FlModifica", 1}});
    ASSERT_TRUE(E->InitForm(100)); // inserted by user 4, assigned to 7 and a resource
    EXPECT_FALSE(E->Modifica());
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_FALSE(Prenotato(100));
    EXPECT_FALSE(E->Elimina());
    EXPECT_EQ(Ui.TestiMessaggi(),
              (QStringList{QStringLiteral("Attenzione utente non abilitato alla modifica del movimento."),
                           QStringLiteral("Attenzione utente non abilitato alla cancellazione del movimento.")}));
    EXPECT_EQ(Di(100, "KMovimenti").toInt(), 100);

    // Who may: an assigned user, a CRM supervisor, an administrator, and anyone on their own.
    const auto puo = [&](auto prepara, auto ripristina) {
        prepara();
        const bool r = E->InitForm(100) && E->Modifica();
        if (r)
            E->Chiudi();
        ripristina();
        return r;
    };
    EXPECT_TRUE(puo([&] { Ditta.Esegui(QStringLiteral("INSERT INTO xcom_MovimentiD VALUES (100, 9, 0)")); },
                    [&] { Ditta.Esegui(QStringLiteral("DELETE FROM xcom_MovimentiD WHERE IdOperatore = 9")); }));
    EXPECT_TRUE(puo([&] { Utente("FlResponsabile", QStringLiteral("1")); },
                    [&] { Utente("FlResponsabile", QStringLiteral("0")); }));
    EXPECT_TRUE(puo([&] { UtenteCorrente().Admin = true; }, [&] { UtenteCorrente().Admin = false; }));
    EXPECT_TRUE(puo([&] { UtenteCorrente().Codice = 4; }, [&] { UtenteCorrente().Codice = 9; }));
    // A resource with the user's code is not the user.
    EXPECT_FALSE(puo([&] { Ditta.Esegui(QStringLiteral("INSERT INTO xcom_MovimentiD VALUES (100, 9, 1)")); },
                     [] {}));
}

TEST_F(Editor, ICampiConfiguratiSonoInSolaLetturaSuiMovimentiAltrui)
{
    // Here everyone may edit, and the protection is field by field: a flag of 1 under a field's
    // name locks that field on movements of others, a 0 leaves it free.
    Config03({{"FlModifica", 0}, {"IdConto", 1}, {"Descrizione", 1}, {"Note", 0}});
    ASSERT_TRUE(E->InitForm(100));
    ASSERT_TRUE(E->Modifica());
    EXPECT_TRUE(F("IdConto")->ReadOnly());
    EXPECT_TRUE(F("Descrizione")->ReadOnly());
    EXPECT_FALSE(F("Note")->ReadOnly());
    // The group is locked together with the selection of users and resources, though no flag for
    // it is set above: choosing a group replaces the assigned users, so leaving it open would get
    // round the lock on the selection.
    EXPECT_TRUE(F("IdGruppo")->ReadOnly());
    EXPECT_FALSE(E->AbilitaUtentiRisorse());
    EXPECT_THROW(F("Descrizione")->SetAsString(QStringLiteral("x")), std::exception);
    E->Chiudi();
    // On one's own movement, or as a supervisor, nothing is protected.
    for (int caso = 0; caso < 2; ++caso) {
        ASSERT_TRUE(E->InitForm(caso == 0 ? 101 : 100));
        if (caso == 1)
            Utente("FlResponsabile", QStringLiteral("1"));
        ASSERT_TRUE(E->Modifica());
        EXPECT_FALSE(F("IdConto")->ReadOnly()) << caso;
        EXPECT_FALSE(F("IdGruppo")->ReadOnly()) << caso;
        EXPECT_TRUE(E->AbilitaUtentiRisorse()) << caso;
        E->Chiudi();
    }
}

TEST_F(Editor, UnMovimentoChiusoHaIDatiDiChiusuraBloccati)
{
    // States 1 and 3 count as closed, 0 as open. The state is written straight into the table so
    // that the movement is already closed when it is opened.
    for (int stato : {1, 3, 0}) {
        Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET FlStato = %1 WHERE KMovimenti = 101").arg(stato));
        for (bool responsabile : {false, true}) {
            Utente("FlResponsabile", responsabile ? QStringLiteral("1") : QStringLiteral("0"));
            ASSERT_TRUE(E->InitForm(101));
            ASSERT_TRUE(E->Modifica());
            const bool chiuso = stato != 0;
            for (const char *c : {"IdTipoEsito", "IdTipoAttivitaSucc", "FlTipoDestAttSucc", "FlTipoDestChiusura",
                                  "IdTestoChiusura", "NoteChiusura"})
                EXPECT_EQ(F(c)->ReadOnly(), chiuso) << c << stato;
            // The closing data is locked for everyone, but the state itself stays open to a
            // supervisor, who can therefore reopen the movement. Fields that have nothing to do
            // with the closing, such as the description, stay editable.
            EXPECT_EQ(F("FlStato")->ReadOnly(), chiuso && !responsabile) << stato << responsabile;
            EXPECT_FALSE(F("Descrizione")->ReadOnly());
            E->Chiudi();
            // Browsing again, nothing stays locked for the next insert.
            ASSERT_TRUE(E->Inserisci());
            EXPECT_FALSE(F("FlStato")->ReadOnly());
            E->Chiudi();
        }
    }
}

TEST_F(Editor, LaModificaSiPrenotaEdERifiutataSeAltriLoTiene)
{
    // Another client of the same company holds movement 101.
    TXDatabase altro;
    // A second connection to the same SQLite database, with its own name so that the two do not
    // share one connection. Reservations taken through it belong to another client.
    altro.SetDatabaseName(QStringLiteral("AltroClient"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Ditta.Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    ASSERT_TRUE(altro.Prenota(QStringLiteral("xcom_Movimenti"), QLatin1String(GruppoPrenotazioneMovimenti),
                              QStringLiteral("101")));
    // Without a key the editor stands on the newest movement, which is 101, the one the other
    // client holds.
    ASSERT_TRUE(E->InitForm(0));
    EXPECT_FALSE(E->Modifica());
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Movimento in uso da altro utente")});
    // With empty arguments the call names no single reservation. Afterwards the movement can be
    // edited, and the reservation found below is the editor's own.
    altro.Rilascia(QString(), QString(), QString());
    ASSERT_TRUE(E->Modifica());
    EXPECT_TRUE(Prenotato(101));
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(E->Annulla());
    EXPECT_FALSE(Prenotato(101));
}

// --- code searches

TEST_F(Editor, FiltriDelleRicercheDeiCodici)
{
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    // No typology is set, so the search for activity types is not narrowed; the empty filter
    // expected below depends on it.
    F("IdTipologiaAtt")->SetAsInteger(0);
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdConto")), QStringLiteral("IdDestinazione = 0 AND  IdContoTp = N'CL' "));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdDestinazione")),
              QStringLiteral("IdContoTp = N'CL'  AND IdConto = N'00000001' "));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdContatto")),
              QStringLiteral(" IdContoTp = N'CL' AND IdConto = N'00000001' "));
    // Offers the customer's own practices and the shared ones, limited to those in state 0. The
    // inner brackets keep the OR together before the state is added with AND.
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("AnnoPra")),
              QStringLiteral("(((P.IdContoTp = N'CL' AND P.IdConto = N'00000001' ) OR (P.FlAssocia = '1') )) AND "
                             "P.FlStatoPra = '0' "));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdProgetto")), QStringLiteral("Progetti.IdCliente = N'00000001'"));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdTipoAttivita")), QString());
    // The agent's restriction joins the accounts' search of customer-like kinds only.
    XCOM_Parametri().TipoUtente = 1;
    // The quote in the agent's code checks the text as well as the rule: A'1 must appear as
    // N'A''1' in both conditions.
    Utente("IdAgente", QStringLiteral("A'1"));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdConto")),
              QStringLiteral("IdDestinazione = 0 AND  IdContoTp = N'CL'  AND (IdAgente1 in (N'A''1') OR IdAgente2 in "
                             "(N'A''1') ) "));
    // With both parameters on, the condition on destination 0 goes away. The user is still an
    // agent, yet the suppliers' filter carries no agent condition, because the restriction
    // concerns customer-like accounts.
    XCOM_Parametri().FlAbilitaDD = XCOM_Parametri().FlZoomCFD = true;
    F("IdContoTp")->SetAsString(QStringLiteral("FO"));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdConto")), QStringLiteral(" IdContoTp = N'FO' "));
    EXPECT_EQ(E->FiltroRicerca(QStringLiteral("IdProgetto")), QString());
    // Destinations need an account code first.
    EXPECT_THROW(E->FiltroRicerca(QStringLiteral("IdDestinazione")), EAbort);
}

TEST_F(Editor, DescrizioniDiDivisaAgenteEGenereDellAttivita)
{
    Ditta.Esegui(QStringLiteral("UPDATE xcom_TipoAttivita SET FlAttivita = 1 WHERE IdTipoAttivita = 'TEL';"
                                "UPDATE xcom_TipoAttivita SET FlAttivita = 2 WHERE IdTipoAttivita = 'VIS';"));
    // The types' lookup keeps the row it read first: read again as the editor starts.
    Modulo.Lookup(QStringLiteral("lkTipoAttivita"))->Close();
    // The new editor is built before the old one is destroyed, so for a moment two of them use the
    // same module. That is the order of an assignment from make_unique.
    E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    // A company without the currencies' table: the currency stays undescribed, nothing fails.
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_EQ(F("_DsDivisa")->AsString(), QString());
    EXPECT_EQ(F("_DsAgente")->AsString(), QStringLiteral("Agente uno"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    Ditta.Esegui(QStringLiteral(R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30));
INSERT INTO Divise VALUES ('EUR', 'Euro');
UPDATE xcom_Movimenti SET IdDivisa = 'EUR';
)"));
    // Built again after the currencies' table has been created: the editor made before it found no
    // such table and went on without descriptions.
    E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_EQ(F("_DsDivisa")->AsString(), QStringLiteral("Euro"));
    // The kind comes from the type's FlAttivita: 1, set above for TEL, reads "In uscita", and 2,
    // set for VIS, reads "Interna".
    EXPECT_EQ(F("_DsGenAttivita")->AsString(), QStringLiteral("In uscita"));
    // The kind follows the type as it changes.
    ASSERT_TRUE(E->Modifica());
    F("IdTipoAttivita")->SetAsString(QStringLiteral("VIS"));
    EXPECT_EQ(F("_DsGenAttivita")->AsString(), QStringLiteral("Interna"));
    F("IdAgente1")->SetAsString(QStringLiteral("X"));
    EXPECT_EQ(F("_DsAgente")->AsString(), QStringLiteral("Agente X"));
}

namespace
{
// The projects module as the editor sees it: its lookup and the answers of its customer check.
struct ProgettiProva : IServiziProgetti {
    TXlkTable *Lk = nullptr;
    QString Messaggio;
    int Stato = 0;
    QStringList Chiesti;
    // The object installs itself as the projects service when built and removes itself when
    // destroyed, so the global pointer does not outlive the test even if an assertion ends it
    // early.
    ProgettiProva() { InstallaServiziProgetti(this); }
    ~ProgettiProva() override { InstallaServiziProgetti(nullptr); }
    TDataSet *LkProgetti() override { return Lk; }
    // Answers with whatever the test has put in Messaggio and Stato, and records each question as
    // project/customer. An empty record therefore proves that the editor did not ask.
    void GetClienteProgetto(const QString &progetto, const QString &cliente, QString &messaggio, int &stato) override
    {
        Chiesti << progetto + QLatin1Char('/') + cliente;
        messaggio = Messaggio;
        stato = Stato;
    }
    QString GetClienteProgetto(const QString &) override { return QString(); }
    int GetInfoStatoProgetto(const QString &) override { return 255; }
    bool GetInfoStatoProgetto(const QString &, TDateTime, QString &) override { return false; }
};
} // namespace

TEST_F(Editor, IlProgettoSiControllaSulClienteColModuloDeiProgetti)
{
    Ditta.Esegui(QStringLiteral(R"(
CREATE TABLE Progetti (IdProgetto VARCHAR(15) NOT NULL PRIMARY KEY, DsProgetto VARCHAR(50));
INSERT INTO Progetti VALUES ('P1', 'Impianto');
UPDATE xcom_Movimenti SET IdProgetto = 'P1' WHERE KMovimenti = 101;
)"));
    TXlkTable lk;
    lk.SetSQLConnection(&Ditta.Db);
    lk.SetTableName(QStringLiteral("Progetti"));
    lk.Open();
    ProgettiProva progetti;
    progetti.Lk = &lk;
    // The editor goes before the module's lookup it reads.
    struct Chiudi {
        // Local objects are destroyed in reverse order, so this guard, declared after the lookup
        // and the service, runs before both. It also covers a test that leaves early through an
        // ASSERT.
        std::unique_ptr<TLogicaMovimentiAttivita> &e;
        ~Chiudi() { e.reset(); }
    } chiudi{E};

    // Installed but not among the user's modules: no project shown, none checked.
    E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    EXPECT_FALSE(TLogicaMovimentiAttivita::ProgettiVisibili());
    ASSERT_TRUE(E->InitForm(101));
    EXPECT_EQ(F("_dsProgetto")->AsString(), QString());
    ASSERT_TRUE(E->Modifica());
    // P9 is not in the table of projects and is accepted all the same, since without the module
    // the service is not consulted.
    F("IdProgetto")->SetAsString(QStringLiteral("P9"));
    EXPECT_TRUE(progetti.Chiesti.isEmpty());
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Annulla());

    // Adding the module to the user makes projects visible. The editor is built again because the
    // earlier one was created without them.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCOM")});
    E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    EXPECT_TRUE(TLogicaMovimentiAttivita::ProgettiVisibili());
    ASSERT_TRUE(E->InitForm(101));
    EXPECT_EQ(F("_dsProgetto")->AsString(), QStringLiteral("Impianto"));
    ASSERT_TRUE(E->Modifica());
    const QString altroCliente = QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?");
    const QString inutilizzabile = QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile.");
    struct Caso {
        const char *progetto;
        QString messaggio;
        int stato;
        TRispostaUi risposta;
        const char *esito; // the value kept afterwards, "abort" or the error raised
    };
    // State 0 accepts the project. State 10 asks the user: Yes keeps it, No ends in a silent
    // abort. State 2 refuses it with the service's own text and without a question.
    const Caso casi[] = {
        {"P2", QString(), 0, TRispostaUi::No, "P2"},
        {"P3", altroCliente, 10, TRispostaUi::Si, "P3"},
        {"P4", altroCliente, 10, TRispostaUi::No, "abort"},
        {"P5", inutilizzabile, 2, TRispostaUi::No, "Il progetto risulta assegnato ad altro cliente e non è utilizzabile."},
    };
    for (const Caso &c : casi) {
        progetti.Messaggio = c.messaggio;
        progetti.Stato = c.stato;
        // The questions pile up over the whole loop, so each case compares how many were added,
        // not the total.
        const int domande = Ui.Domande.size();
        if (c.stato == 10)
            Ui.Rispondi(c.risposta);
        QString esito;
        try {
            F("IdProgetto")->SetAsString(QLatin1String(c.progetto));
            esito = F("IdProgetto")->AsString();
        } catch (const EAbort &) {
            esito = QStringLiteral("abort");
        } catch (const EXError &e) {
            esito = e.Message();
        }
        EXPECT_EQ(esito, QString::fromUtf8(c.esito)) << c.progetto;
        EXPECT_EQ(progetti.Chiesti.last(), QLatin1String(c.progetto) + QStringLiteral("/00000002"));
        // Only the other customer in state 10 is a question.
        EXPECT_EQ(Ui.Domande.size() - domande, c.stato == 10 ? 1 : 0) << c.progetto;
    }
    // P4 and P5 were refused after P3 had been accepted, so the field still holds P3: a refusal
    // restores the last good value, not the stored P1.
    EXPECT_EQ(F("IdProgetto")->AsString(), QStringLiteral("P3"));
    // A supplier's movement has no customer to check the project against.
    const int chiesti = progetti.Chiesti.size();
    F("IdContoTp")->SetAsString(QStringLiteral("FO"));
    F("IdProgetto")->SetAsString(QStringLiteral("P7"));
    // The number of questions has not changed although a project was assigned; the customer check
    // is skipped for type FO.
    EXPECT_EQ(progetti.Chiesti.size(), chiesti);
}

TEST(EditorTipiConto, TipiContoOffertiPerUtenteEVersione)
{
    const QStringList tutti{QStringLiteral("CL"), QStringLiteral("FO"), QStringLiteral("CP"), QStringLiteral("FP"),
                            QStringLiteral("LE")};
    const QStringList senzaFornitori{QStringLiteral("CL"), QStringLiteral("CP"), QStringLiteral("LE")};
    // Either of the two flags takes away both supplier codes, whatever the version, as the case
    // with 400 shows. Version 302 loses FP alone. Leads remain in every row, unlike in the
    // ordinary send lists.
    EXPECT_EQ(TLogicaMovimentiAttivita::TipiContoOfferti(tutti, false, false, 303), tutti);
    EXPECT_EQ(TLogicaMovimentiAttivita::TipiContoOfferti(tutti, true, false, 303), senzaFornitori);
    EXPECT_EQ(TLogicaMovimentiAttivita::TipiContoOfferti(tutti, false, true, 400), senzaFornitori);
    EXPECT_EQ(TLogicaMovimentiAttivita::TipiContoOfferti(tutti, false, false, 302),
              (QStringList{QStringLiteral("CL"), QStringLiteral("FO"), QStringLiteral("CP"), QStringLiteral("LE")}));
}

// --- validation

namespace
{
// Writes a value past the field's rules, as a movement read from the database may hold it.
void Forza(TField *f, const QVariant &v)
{
    // The handlers are taken off before the assignment and put back after it. Left in place they
    // would refuse the bad value, or react to it by changing other fields, and the test could not
    // build the faulty movement it needs.
    const TFieldNotifyEvent cambio = std::exchange(f->OnChange, nullptr);
    const TFieldNotifyEvent valida = std::exchange(f->OnValidate, nullptr);
    f->SetAsVariant(v);
    f->OnChange = cambio;
    f->OnValidate = valida;
}

// Writes each selected row as code/kind, so 9/0 is user 9 and 9/1 would be a resource with the
// same code. The walk leaves the cursor at the end.
QStringList Selezionati(TDataSet *ds)
{
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName(QStringLiteral("Selez"))->AsInteger() == 1)
            r << ds->FieldByName(QStringLiteral("idOperatore"))->AsString() + QLatin1Char('/') +
                     ds->FieldByName(QStringLiteral("FlTipo"))->AsString();
    return r;
}

void Seleziona(TDataSet *ds, int operatore, int tipo, int selez = 1)
{
    // The row is found by code and kind together because a user and a resource may share a code.
    // An ASSERT in a helper returns from the helper alone, so after a failed search the calling
    // test goes on.
    ASSERT_TRUE(ds->Locate(QStringLiteral("idOperatore;FlTipo"), QVariantList{operatore, tipo}, {}));
    ds->Edit();
    ds->FieldByName(QStringLiteral("Selez"))->SetAsInteger(selez);
    ds->Post();
}
} // namespace

TEST_F(Editor, VerificaDatiControllaInQuestOrdine)
{
    Ditta.Esegui(QStringLiteral("UPDATE xcom_TipoAttivita SET IdTipologiaAtt = 2 WHERE IdTipoAttivita = 'PRA'"));
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    // Every fault at once; each step mended in turn shows the next one.
    struct Passo {
        const char *messaggio;
        std::function<void()> rimedio;
    };
    // The sequence is the contract: each entry is the message of the first fault left and the
    // remedy that lets the next one show. The remedies change the type on purpose: VIS brings in
    // the agenda's check of the start time, PRA leaves the agenda but demands a practice, TEL
    // demands neither and lets the later checks come up.
    const std::vector<Passo> passi = {
        {"Numero movimento non valido", [&] { Forza(F("Numero"), 11); }},
        {"Data movimento non valida", [&] { Forza(F("Data"), EncodeDate(2026, 3, 5)); }},
        {"Ora inserimento movimento non valida", [&] { Forza(F("OraIns"), 10.2); }},
        {"Codice operatore iniziale non valido", [&] { Forza(F("IdOperatore"), 9); }},
        {"Data inizio attività non valida", [&] { Forza(F("DataInizio"), EncodeDate(2026, 3, 5)); }},
        {"Codice attività non assegnato !", [&] { Forza(F("IdTipoAttivita"), QStringLiteral("VIS")); }},
        {"Attenzione attività abilitata su agenda, manca ora inizio attività",
         [&] { Forza(F("IdTipoAttivita"), QStringLiteral("PRA")); }},
        {"Codice pratica non valido", [&] { Forza(F("NumeroPra"), 0); }},
        {"E' richiesto un numero di pratica. ", [&] { Forza(F("IdTipoAttivita"), QStringLiteral("TEL")); }},
        {"Non è stato selezionato nessun utente/risorsa per l'attività successiva !",
         [&] { Seleziona(E->cdsUteRisSucc, 7, 0); }},
        {"Anagrafica non trovata !", [&] { Forza(F("IdConto"), QStringLiteral("00000001")); }},
        {"Contatto non trovato !", [&] { Forza(F("IdContatto"), 0); }},
        {"Tipologia su attività incongruente con tipologia attività impostata",
         [&] { Forza(F("IdTipologiaAtt"), 0); }},
    };
    // All the faults are written before the first check, through Forza, since the fields' own
    // rules would not let them in. The order here does not matter; the order of the checks is what
    // the loop reads off the messages.
    for (const auto &[campo, valore] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"Numero", 0},
             {"Data", QVariant()},
             {"OraIns", 0.0},
             {"IdOperatore", 0},
             {"DataInizio", QVariant()},
             {"IdTipoAttivita", QString()},
             {"OraIni", 0.0},
             {"AnnoPra", 2026},
             {"NumeroPra", 9},
             {"FlTipoDestAttSucc", 2},
             {"IdTipoAttivitaSucc", QStringLiteral("VIS")},
             {"IdConto", QStringLiteral("99999999")},
             {"IdContatto", 5},
             {"IdTipologiaAtt", 3}})
        Forza(F(campo), valore);
    for (const Passo &p : passi) {
        Ui.Messaggi.clear();
        // Exactly one message for each pass: the check stops at the first fault it meets instead
        // of listing them all.
        EXPECT_FALSE(E->VerificaDati()) << p.messaggio;
        EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QString::fromUtf8(p.messaggio)});
        p.rimedio();
    }
    Ui.Messaggi.clear();
    EXPECT_TRUE(E->VerificaDati());
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(E->tMain->State(), dsInsert);
    // A lead's account is not looked for.
    Forza(F("IdContoTp"), QStringLiteral("LE"));
    // The code does not exist anywhere, and with a customer type the same value would give
    // "Anagrafica non trovata !".
    Forza(F("IdConto"), QStringLiteral("NESSUNO"));
    EXPECT_TRUE(E->VerificaDati());
}

TEST_F(Editor, VerificaDatiCompletaIlMovimento)
{
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    Forza(F("IdTipoAttivita"), QStringLiteral("TEL"));
    // Nobody assigned: the inserting user is.
    ASSERT_TRUE(E->VerificaDati());
    // An empty selection is filled with user 9, the one inserting. The type was forced into the
    // field without its rules, so the state is still 0 and there is no closing date yet.
    EXPECT_EQ(Selezionati(E->cdsUteRis), QStringList{QStringLiteral("9/0")});
    EXPECT_EQ(F("DataChiusura")->AsDateTime(), 0);
    // Closing: the closing user and stamp; a second check keeps the first stamp.
    Forza(F("FlStato"), 1);
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_EQ(F("IdOperatoreChi")->AsInteger(), 9);
    EXPECT_EQ(F("DataChiusura")->AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(F("OraChiusura")->AsFloat(), 10.20);
    // Three quarters of a day is 18:00. The later time makes a second stamp recognisable: going
    // from state 1 to state 3 must leave 10.20, because the movement was closed already.
    ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + 0.75; });
    Forza(F("FlStato"), 3);
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_DOUBLE_EQ(F("OraChiusura")->AsFloat(), 10.20);
    // Open again: no stamp.
    Forza(F("FlStato"), 0);
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_TRUE(F("DataChiusura")->IsNull());
    EXPECT_EQ(F("OraChiusura")->AsFloat(), 0);
    // From the telemarketing list the closing is also the end.
    E->_DaTelemarketing = true;
    Forza(F("FlStato"), 1);
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_EQ(F("DataFine")->AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 18.00);
    E->Chiudi();

    // A user who is not a CRM user is assigned to nothing.
    UtenteCorrente().Codice = 55;
    E->_DaTelemarketing = false;
    ASSERT_TRUE(E->Inserisci()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    Forza(F("IdTipoAttivita"), QStringLiteral("TEL"));
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_TRUE(Selezionati(E->cdsUteRis).isEmpty());
    E->Chiudi();
    // An edit stamps the last change.
    UtenteCorrente().Codice = 9;
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    ASSERT_TRUE(E->VerificaDati());
    EXPECT_EQ(F("DataUltMod")->AsDateTime(), EncodeDate(2026, 3, 5));
}

TEST_F(Editor, UnConflittoDiAgendaChiedeSeProseguire)
{
    // User 7 is already busy from 9 to 11 on the day.
    Ditta.Esegui(QStringLiteral(
        "UPDATE xcom_Movimenti SET IdTipoAttivita = 'VIS', DataInizio = '2026-03-05 00:00:00', OraIni = 9.0, "
        "OraFin = 11.0 WHERE KMovimenti = 100"));
    E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(E->Inserisci());
    Forza(F("IdTipoAttivita"), QStringLiteral("VIS"));
    Forza(F("OraIni"), 10.0);
    Forza(F("OraFin"), 10.30);
    Seleziona(E->cdsUteRis, 7, 0);
    Seleziona(E->cdsUteRis, 9, 0);
    EXPECT_FALSE(E->VerificaDati()); // default No
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Proseguo la registrazione ?"));
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(E->VerificaDati());
    EXPECT_EQ(Ui.Domande.size(), 2); // user 9 is free: one question only
}

// --- save

namespace
{
// The attachments frame as the save sees it: what was asked, and whether inside the transaction.
struct AllegatiRegistrati : IFrameAllegati {
    TXDatabase *Db = nullptr;
    QStringList Chiamate;
    bool Esito = true;
    // Adds "+T" to the name of the call when a transaction is open at that moment, so one string
    // tells both what was asked and whether a rollback could still undo the work around it. Db has
    // to be set before the first call.
    void Nota(const char *c) { Chiamate << QLatin1String(c) + (Db->InTransaction() ? QStringLiteral("+T") : QString()); }
    bool RicercaRecordAllegati() override { return true; }
    bool SalvataggioRecordAllegati() override
    {
        Nota("salva");
        return Esito;
    }
    bool EliminaRecordAllegati() override
    {
        Nota("elimina");
        return Esito;
    }
    void SettaBottoni() override { ++Bottoni; }
    // Counts how many times the frame was asked to refresh its buttons; tests compare it before
    // and after a change of state.
    int Bottoni = 0;
};
} // namespace

struct Salvataggio : Editor {
    AllegatiRegistrati Allegati;
    void SetUp() override
    {
        // The base SetUp goes first because it creates the editor that receives the frame. The
        // editor is destroyed in TearDown, before this member, so it does not keep a pointer to a
        // frame that is gone.
        Editor::SetUp();
        Allegati.Db = &Ditta.Db;
        E->Allegati = &Allegati;
    }
    // The last number used in 2026, read from the table. SetUp leaves it at 10, so any test can
    // tell from it whether a number was really consumed.
    int Contatore()
    {
        return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026"))
            .toInt();
    }
    int Movimenti() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt(); }
    QStringList Assegnati(qint64 k)
    {
        // The stored assignments in the form used by Selezionati, sorted by code and kind, so a
        // test can compare what was selected with what was saved.
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(
            QStringLiteral("SELECT IdOperatore, FlTipo FROM xcom_MovimentiD WHERE KMovimenti = %1 ORDER BY 1, 2").arg(k));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return r;
    }
    // A new movement of customer 1, a call, ready to save.
    qint64 Nuovo()
    {
        E->InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
        EXPECT_TRUE(E->Inserisci());
        F("IdTipoAttivita")->SetAsString(QStringLiteral("TEL"));
        // TEL has just proposed VIS as the follow-up. Emptying it keeps these movements free of a
        // follow-up, whose destination would otherwise be one more thing to check at the save.
        F("IdTipoAttivitaSucc")->SetAsString(QString());
        F("Descrizione")->SetAsString(QStringLiteral("nuovo"));
        return F("KMovimenti")->AsLargeInt();
    }
};

TEST_F(Salvataggio, InserimentoConNumeroUtentiEContatore)
{
    const qint64 k = Nuovo();
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // No answer was prepared, so this question defaults to Yes, unlike the one before a deletion.
    // It is also the only question: with no e-mail module in place nothing is asked after the
    // save.
    EXPECT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Conferma registrazione?"));
    EXPECT_EQ(Di(k, "Numero").toInt(), 11);
    EXPECT_EQ(Di(k, "Descrizione").toString(), QStringLiteral("nuovo"));
    EXPECT_EQ(Contatore(), 11);
    EXPECT_EQ(Assegnati(k), QStringList{QStringLiteral("9/0")});
    // A single request to save the attachments, made while the transaction is open, so they are
    // confirmed or undone with the movement.
    EXPECT_EQ(Allegati.Chiamate, QStringList{QStringLiteral("salva+T")});
    // Browsing the new movement.
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_EQ(F("KMovimenti")->AsLargeInt(), k);
    // Zero means that the number saved is the one that was offered, and there is nothing to tell
    // the user.
    EXPECT_EQ(E->NumeroAnnunciato(), 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // Refusing the confirmation saves nothing and keeps the insert.
    Nuovo();
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(E->Registra());
    EXPECT_EQ(E->tMain->State(), dsInsert);
    // Three movements from SetUp and the first one saved here; the refused insert has added none.
    EXPECT_EQ(Movimenti(), 4);
}

TEST_F(Salvataggio, UnNumeroGiaPresoPassaAlSeguenteEdEDettoDopoLaConferma)
{
    const qint64 k = Nuovo();
    // Another user took 11 and 12 meanwhile.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero) VALUES (900, 2026, 11), "
                                "(901, 2026, 12)"));
    // The save meets 11 and then 12 already taken and succeeds with 13. The counter follows to 13,
    // so the next movement is not offered a number in use, and the user is told because the number
    // differs from the one he saw.
    ASSERT_TRUE(E->Registra());
    EXPECT_EQ(Di(k, "Numero").toInt(), 13);
    EXPECT_EQ(Contatore(), 13);
    EXPECT_EQ(E->NumeroAnnunciato(), 13);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Il numero assegnato a questo documento e': 13")});
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(Salvataggio, CentoNumeriPresiNonScrivonoNulla)
{
    const qint64 k = Nuovo();
    // Fills 11 to 110, exactly one hundred numbers starting from the one offered. Number 111 is
    // free, but the save gives up before reaching it.
    Ditta.Esegui(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 11 UNION ALL SELECT x + 1 FROM n WHERE x < 110) "
                                "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero) SELECT 1000 + x, 2026, x FROM n"));
    const int prima = Movimenti();
    EXPECT_FALSE(E->Registra());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in salvataggio movimento: ")));
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Movimenti(), prima);
    // The counter is still 10, so the failed attempts have consumed no number. After the rows in
    // the way are deleted, the same insert is saved with 11.
    EXPECT_EQ(Contatore(), 10);
    EXPECT_TRUE(Assegnati(k).isEmpty());
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // The insert is still there to correct and save again.
    EXPECT_EQ(E->tMain->State(), dsInsert);
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_Movimenti WHERE KMovimenti > 1000"));
    Ui.Messaggi.clear();
    ASSERT_TRUE(E->Registra());
    EXPECT_EQ(Di(k, "Numero").toInt(), 11);
}

TEST_F(Salvataggio, UnAltroErroreNonRitentaConUnAltroNumero)
{
    // A refusal of number 11 that is not a taken key: trying 12 would succeed, it must not be tried.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON xcom_Movimenti WHEN NEW.Numero = 11 "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutato dal server'); END;"));
    const qint64 k = Nuovo();
    // Searching for another number is meant for numbers already taken. Any other refusal ends the
    // save at once, and the server's own words are passed on after the editor's introduction.
    EXPECT_FALSE(E->Registra());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in salvataggio movimento: ")));
    EXPECT_TRUE(Ui.Messaggi[0].testo.contains(QStringLiteral("rifiutato dal server")));
    EXPECT_FALSE(Di(k, "Numero").isValid());
    EXPECT_EQ(Contatore(), 10);
}

TEST_F(Salvataggio, LaBarraDiAvanzamentoSiChiudeComunqueVada)
{
    Nuovo();
    ASSERT_TRUE(E->Registra());
    EXPECT_EQ(Ui.ProgressoTitolo, QStringLiteral("Registrazione movimento attività"));
    EXPECT_EQ(Ui.ProgressoPassi, Ui.ProgressoMassimo);
    EXPECT_TRUE(Ui.ProgressoChiuso);
    // A save undone inside its transaction closes it as well.
    Ui.ProgressoChiuso = false;
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON xcom_MovimentiD "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutato dal server'); END;"));
    Nuovo();
    EXPECT_FALSE(E->Registra());
    EXPECT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.ProgressoChiuso);
}

// The document type chosen on the documents page never passes from one state to the next, and the
// folders' frame follows every change of state.
TEST_F(Salvataggio, IlTipoDocumentoRipartePerOgniStato)
{
    // Finds the field again at each use. The value -1 stands for no document type chosen.
    const auto tipo = [&] { return E->tParametri->FieldByName(QStringLiteral("FlTipoDocumento")); };
    ASSERT_TRUE(E->InitForm(101));
    EXPECT_EQ(tipo()->AsInteger(), -1);
    const int bottoni = Allegati.Bottoni;
    tipo()->SetAsInteger(3);
    ASSERT_TRUE(E->Modifica());
    EXPECT_EQ(tipo()->AsInteger(), -1);
    EXPECT_GT(Allegati.Bottoni, bottoni);
    // Sets a type again while editing, to check the way out as well: cancelling must clear it just
    // as entering the edit did.
    tipo()->SetAsInteger(11);
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Annulla());
    EXPECT_EQ(tipo()->AsInteger(), -1);
}

TEST_F(Salvataggio, UnaModificaSenzaCambiamentiRiscriveGliAssegnati)
{
    ASSERT_TRUE(E->InitForm(100));
    ASSERT_TRUE(E->Modifica());
    // The selection goes from 7/0 and 3/1 to 7/0 and 9/0 while no field of the movement is
    // touched. The save must not be skipped for that reason: the assignments and the date of last
    // change are still written.
    Seleziona(E->cdsUteRis, 3, 1, 0); // the resource leaves
    Seleziona(E->cdsUteRis, 9, 0);
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Assegnati(100), (QStringList{QStringLiteral("7/0"), QStringLiteral("9/0")}));
    EXPECT_EQ(Di(100, "DataUltMod").toString(), QStringLiteral("2026-03-05 00:00:00"));
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_FALSE(Prenotato(100));
    // The counter belongs to inserts; saving an edit leaves it alone.
    EXPECT_EQ(Contatore(), 10);
}

TEST_F(Salvataggio, LaChiusuraCreaUnSoloSeguito)
{
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    F("IdTipoEsito")->SetAsString(QStringLiteral("OK")); // closes, follow-up VIS
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // The key of the follow-up created by the last save. It is stored in KMovimentiSucc of the
    // closed movement, and this link is what tells a later save that the follow-up exists.
    const qint64 seguito = E->UltimoSeguito();
    ASSERT_GT(seguito, 0);
    EXPECT_EQ(Di(101, "KMovimentiSucc").toLongLong(), seguito);
    EXPECT_EQ(Di(101, "FlStato").toInt(), 1);
    EXPECT_EQ(Di(seguito, "IdTipoAttivita").toString(), QStringLiteral("VIS"));
    EXPECT_EQ(Di(seguito, "Numero").toInt(), 11);
    EXPECT_EQ(Contatore(), 11);
    EXPECT_EQ(Di(101, "DataChiusura").toString(), QStringLiteral("2026-03-05 00:00:00"));
    // Saved again: already closed and followed, nothing new.
    const int prima = Movimenti();
    ASSERT_TRUE(E->InitForm(101));
    Utente("FlResponsabile", QStringLiteral("1"));
    ASSERT_TRUE(E->Modifica());
    F("Descrizione")->SetAsString(QStringLiteral("ancora"));
    ASSERT_TRUE(E->Registra());
    // Zero because this save created none, even though the movement is still closed and still
    // names a follow-up type.
    EXPECT_EQ(E->UltimoSeguito(), 0);
    EXPECT_EQ(Movimenti(), prima);
    EXPECT_EQ(Contatore(), 11);
}

TEST_F(Salvataggio, UnSeguitoCheFallisceAnnullaTutto)
{
    // The follow-up's insert is refused by the server.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER nosucc BEFORE INSERT ON xcom_Movimenti WHEN NEW.KMovimentiA <> 0 "
                                "BEGIN SELECT RAISE(ABORT, 'seguito rifiutato'); END;"));
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    // One more change to be undone: the new assignment has to vanish with the rest, so the list of
    // assigned users is expected empty again.
    Seleziona(E->cdsUteRis, 7, 0);
    F("IdTipoEsito")->SetAsString(QStringLiteral("OK"));
    const int prima = Movimenti();
    EXPECT_FALSE(E->Registra());
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Errore in creazione attività successiva !")));
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Movimenti(), prima);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_EQ(Di(101, "FlStato").toInt(), 0);
    EXPECT_EQ(Di(101, "KMovimentiSucc").toLongLong(), 0);
    EXPECT_TRUE(Assegnati(101).isEmpty());
    // The movement shown is the stored one again.
    EXPECT_EQ(F("FlStato")->AsInteger(), 0);
}

TEST_F(Salvataggio, CancellazioneDiUnPrecedenteEDellUltimo)
{
    ASSERT_TRUE(E->InitForm(100)); // number 9: an older one
    EXPECT_FALSE(E->Elimina());    // "Conferma cancellazione?" defaults to No
    EXPECT_EQ(Ui.Domande.back().testo, QStringLiteral("Conferma cancellazione?"));
    EXPECT_EQ(Di(100, "Numero").toInt(), 9);
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_FALSE(Prenotato(100));
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Elimina()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Di(100, "Numero").isValid());
    // Number 9 was not the last of the year, so deleting it leaves a gap and the counter stays at
    // 10. Stepping back would offer number 10 again while movement 101 still has it.
    EXPECT_EQ(Contatore(), 10);
    EXPECT_TRUE(Assegnati(100).isEmpty());
    // One call in all: the first attempt, ended by the answer No, did not reach the attachments.
    EXPECT_EQ(Allegati.Chiamate, QStringList{QStringLiteral("elimina+T")});
    EXPECT_FALSE(Prenotato(100));
    // The year's last number steps the counter back.
    ASSERT_TRUE(E->InitForm(101));
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Elimina());
    EXPECT_FALSE(Di(101, "Numero").isValid());
    EXPECT_EQ(Contatore(), 9);
}

TEST_F(Salvataggio, NelFileStoreGliAllegatiSiEliminanoDopoLaConferma)
{
    // With this kind of storage the attachments are outside the database and no rollback could
    // bring them back, so they are deleted after the commit. The recorded call accordingly lacks
    // the "+T" mark.
    XCOM_Parametri().FlTipoArchiviazione = 1;
    Allegati.Esito = false;
    ASSERT_TRUE(E->InitForm(101));
    Ui.Rispondi(TRispostaUi::Si);
    // The store's failure is told; the movement stays deleted.
    ASSERT_TRUE(E->Elimina());
    EXPECT_EQ(Allegati.Chiamate, QStringList{QStringLiteral("elimina")});
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Errore in eliminazione allegati")});
    EXPECT_FALSE(Di(101, "Numero").isValid());
}

TEST_F(Salvataggio, NullaMentreUnaTransazioneEAperta)
{
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    // Stands for a transaction begun by someone else. Saving, closing and cancelling must all
    // refuse without asking anything, and once it is over the edit is found as it was.
    Ditta.Db.StartTransaction();
    EXPECT_FALSE(E->SalvaMovimento());
    EXPECT_FALSE(E->PuoChiudere());
    EXPECT_FALSE(E->Annulla());
    EXPECT_TRUE(Ui.Domande.isEmpty());
    Ditta.Db.Rollback();
    EXPECT_EQ(E->tMain->State(), dsEdit);
}

TEST_F(Salvataggio, RigheDiTrattativaConIlMovimento)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_TipoTrattativa (IdTipoTrattativa, DsTipoTrattativa, DsNote) VALUES ('T1', 'Fornitura', "
        "'note del tipo');"));
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    TXClientDataSet *t = E->cdsTrattative;
    t->Append();
    EXPECT_EQ(t->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 101);
    // The new row takes the date of its movement, 2 March, not the working date of the 5th.
    EXPECT_EQ(t->FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 3, 2));
    t->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(3);
    t->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(2.5);
    // The amount is worked out as the fields change: 3 x 2.5 = 7.5, without waiting for the row to
    // be posted.
    EXPECT_DOUBLE_EQ(t->FieldByName(QStringLiteral("Importo"))->AsFloat(), 7.5);
    t->FieldByName(QStringLiteral("IdTipoTrattativa"))->SetAsString(QStringLiteral("NO"));
    // Each Post is refused for a single reason, first an unknown negotiation type, then a missing
    // date. The row stays open for correction after both.
    EXPECT_THROW(t->Post(), EXError);
    t->FieldByName(QStringLiteral("IdTipoTrattativa"))->SetAsString(QStringLiteral("T1"));
    t->FieldByName(QStringLiteral("Data"))->Clear();
    EXPECT_THROW(t->Post(), EXError);
    t->FieldByName(QStringLiteral("Data"))->SetAsDateTime(EncodeDate(2026, 3, 4));
    // Left pending: the save posts it and applies it with the movement.
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // The note was never typed in the row: it was copied from negotiation type T1 when the type
    // was chosen or posted.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsNote || '|' || Importo FROM xcom_MovimentiTrattative "
                                          "WHERE KMovimenti = 101"))
                  .toString(),
              QStringLiteral("note del tipo|7.5"));
    // Deleting the movement takes its negotiation rows.
    ASSERT_TRUE(E->InitForm(101));
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Elimina());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiTrattative")).toInt(), 0);
}

TEST_F(Salvataggio, DueClientNumeranoLoStessoAnno)
{
    // A second client of the company, with its own connection, module and editor.
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("AltroClientCRM"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Ditta.Db.Params().Values(QStringLiteral("Database")));
    // The dictionary's path is given before the connection is opened, as this client is set up by
    // hand and not by the fixture.
    altro.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    altro.Open();
    TDMIXCOM moduloB;
    moduloB.SetDatabase(&altro);
    // Declared after its module and its database, so it is destroyed before them.
    TLogicaMovimentiAttivita B(&moduloB);
    // Both start a movement of the year before either saves: both are offered number 11.
    const qint64 kA = Nuovo();
    B.InitForm2(QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    ASSERT_TRUE(B.Inserisci()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    B.tMain->FieldByName(QStringLiteral("IdTipoAttivita"))->SetAsString(QStringLiteral("TEL"));
    const qint64 kB = B.tMain->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    ASSERT_NE(kA, kB);
    EXPECT_EQ(B.tMain->FieldByName(QStringLiteral("Numero"))->AsInteger(), 11);
    ASSERT_TRUE(E->Registra());
    // The first client has saved number 11, so this save finds it taken and moves on to 12. Only
    // the second user sees a message, because only his number differs from the one offered. The
    // keys were different from the start.
    ASSERT_TRUE(B.Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Di(kA, "Numero").toInt(), 11);
    EXPECT_EQ(Di(kB, "Numero").toInt(), 12);
    EXPECT_EQ(Contatore(), 12);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Il numero assegnato a questo documento e': 12")});
}

TEST_F(Salvataggio, MovimentoConNullECodiciScomparsi)
{
    // Written by another program: NULLs everywhere, a type, user and account no longer there.
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdTipoAttivita, IdOperatore, "
        "Data, DataInizio, OraIns, KMovimentiSucc, KMovimentiOri) VALUES (300, 2026, 5, 'CL', '00000077', 'OLD', 66, "
        "'2026-01-10 00:00:00', NULL, NULL, NULL, 12345)"));
    ASSERT_TRUE(E->InitForm(300));
    EXPECT_EQ(F("_DsAttivita")->AsString(), QString());
    EXPECT_EQ(F("_RagioneSociale")->AsString(), QString());
    // The origin 12345 does not exist. Like the lost type and account, it gives an empty value in
    // the calculated field and no error on opening.
    EXPECT_EQ(F("_NumeroOri")->AsInteger(), 0);
    Utente("FlResponsabile", QStringLiteral("1"));
    ASSERT_TRUE(E->Modifica());
    // Refused with a message at each missing piece, nothing written.
    EXPECT_FALSE(E->Registra());
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Ora inserimento movimento non valida")});
    F("OraIns")->SetAsFloat(9.0);
    F("DataInizio")->SetAsDateTime(EncodeDate(2026, 1, 10));
    Ui.Messaggi.clear();
    EXPECT_FALSE(E->Registra());
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Anagrafica non trovata !")});
    F("IdConto")->SetAsString(QStringLiteral("00000001"));
    Ui.Messaggi.clear();
    EXPECT_FALSE(E->Registra());
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Codice attività non valido !")});
    // Account 00000001 is in the editor but not in the table: a refused save has written nothing,
    // and the edit goes on.
    EXPECT_EQ(Di(300, "IdConto").toString(), QStringLiteral("00000077"));
    EXPECT_EQ(E->tMain->State(), dsEdit);
    F("IdTipoAttivita")->SetAsString(QStringLiteral("TEL"));
    Ui.Messaggi.clear();
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Di(300, "IdTipoAttivita").toString(), QStringLiteral("TEL"));
}

TEST_F(Salvataggio, DopoLInserimentoOffreLEmailInternaDelNuovoMovimento)
{
    struct InvioRegistrato : TDMIXCOM_InviaDocs {
        QList<int> Movimenti;
        bool InviaEmail(TEmailFaxInfo &info) override
        {
            Movimenti << info.Kmovimento;
            return true;
        }
    } invio;
    // Building the object is enough to make it the sender in use, which is checked here before the
    // test relies on it. It sends nothing and only records the movement it was asked about.
    ASSERT_EQ(DMIXCOM_InviaDocs(), &invio);
    const qint64 k = Nuovo();
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Ui.Domande.size(), 2);
    // The second question comes after the save has been confirmed, and its default is Yes. Once
    // the sending has succeeded the movement is marked in FlMailInterna.
    EXPECT_EQ(Ui.Domande[1].testo, QStringLiteral("Confermi invio email a \"Destinatari\" ?"));
    EXPECT_EQ(invio.Movimenti, QList<int>{static_cast<int>(k)});
    EXPECT_EQ(Di(k, "FlMailInterna").toInt(), 1);
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_EQ(F("KMovimenti")->AsLargeInt(), k);
}

// After a search the new movement is the one shown and the one the internal e-mail is about, with
// the search's rows still there around it.
TEST_F(Salvataggio, DopoUnaRicercaSiVedeEDSiSpedisceIlMovimentoNuovo)
{
    struct InvioRegistrato : TDMIXCOM_InviaDocs {
        QList<int> Movimenti;
        bool InviaEmail(TEmailFaxInfo &info) override
        {
            Movimenti << info.Kmovimento;
            return true;
        }
    } invio;
    // Opens the result of a search on account 00000002, standing on 101. The new movement is for
    // account 00000001 and so falls outside the search condition: reading the same search again
    // would not find it.
    ApriMovimentiRicerca(*E, QStringLiteral("IdConto = '00000002'"), 101);
    ASSERT_EQ(F("KMovimenti")->AsLargeInt(), 101);
    const int trovati = E->tMain->RecordCount();
    ASSERT_TRUE(E->Inserisci());
    F("IdConto")->SetAsString(QStringLiteral("00000001"));
    F("IdTipoAttivita")->SetAsString(QStringLiteral("TEL"));
    F("IdTipoAttivitaSucc")->SetAsString(QString());
    F("Descrizione")->SetAsString(QStringLiteral("Prova filtro ricerca"));
    const qint64 k = F("KMovimenti")->AsLargeInt();
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_EQ(F("KMovimenti")->AsLargeInt(), k);
    EXPECT_EQ(F("Descrizione")->AsString(), QStringLiteral("Prova filtro ricerca"));
    EXPECT_EQ(invio.Movimenti, QList<int>{static_cast<int>(k)});
    // The new movement is added to the rows of the search, which are neither dropped nor read
    // twice.
    EXPECT_EQ(E->tMain->RecordCount(), trovati + 1);
    EXPECT_TRUE(E->tMain->Locate(QStringLiteral("KMovimenti"), 101, {}));
}

// Deleting a follow-up frees its predecessor in the same transaction.
TEST_F(Salvataggio, CancellareIlSeguitoLiberaIlPrecedente)
{
    ASSERT_TRUE(E->InitForm(101));
    ASSERT_TRUE(E->Modifica());
    F("IdTipoEsito")->SetAsString(QStringLiteral("OK"));
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    const qint64 seguito = E->UltimoSeguito();
    ASSERT_GT(seguito, 0);
    ASSERT_EQ(Di(101, "KMovimentiSucc").toLongLong(), seguito);
    ASSERT_TRUE(E->InitForm(seguito));
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(E->Elimina()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Di(seguito, "Numero").isValid());
    // The link is emptied along with the deletion. Left in place, it would point to a movement
    // that no longer exists and would keep 101 counted as already followed.
    EXPECT_EQ(Di(101, "KMovimentiSucc").toLongLong(), 0);
    // A deletion that fails keeps the link.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET KMovimentiSucc = 100 WHERE KMovimenti = 101"));
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER noelim BEFORE DELETE ON xcom_Movimenti "
                                "BEGIN SELECT RAISE(ABORT, 'cancellazione rifiutata'); END;"));
    ASSERT_TRUE(E->InitForm(100));
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_FALSE(E->Elimina());
    EXPECT_EQ(Di(101, "KMovimentiSucc").toLongLong(), 100);
}
