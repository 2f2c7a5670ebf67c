// The appointment without its dialog: the record's rules and the save on a company with the CRM's
// tables, at 10:20 of Thursday 5 March 2026 (the working date), by user 9.

#include "crm/activities/views/appuntamento.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

struct Appuntamento : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    std::unique_ptr<TLogicaAppuntamento> A;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        // Starts from default parameters, so that only the values set below differ. They must be
        // in place before InitForm, which looks up the appointment type named here.
        XCOM_Parametri() = TXCOM_Parametri();
        // Deliberately different from the 1.30 of type APP: an end worked out from this value
        // would be 10.50 instead of 11.50.
        XCOM_Parametri().DurataMinima = 0.30;
        XCOM_Parametri().IdTipoAttApt = QStringLiteral("APP");
        XCOM_Parametri().IdTesto = QStringLiteral("PAR");
        // With 1 a save asks only for its own confirmation; 0 adds the question about the internal
        // email.
        XCOM_Parametri().FlEmailInterna = 1;
        // Half a minute past 10:20, so that rounding in the day fraction cannot slip back to
        // 10:19.
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        // User 9 belongs to no group, VUOTO has no members and APP has an empty text code. The
        // tests on recipients, empty groups and the fallback text rest on these rows.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Uno'), (2, 'Due'), (3, 'Tre'), (9, 'Io');
INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('TRE', 'Tre utenti'), ('VUOTO', 'Nessuno');
INSERT INTO xcom_AssGruUte (IdGruppo, IdOperatore) VALUES ('TRE', 1), ('TRE', 2), ('TRE', 3);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlDoList, FlStato, IdTesto, DurataMinima)
  VALUES ('APP', 'Appuntamento', 1, 0, '', 1.30), ('FATTO', 'Appuntamento svolto', 1, 1, 'TC', 0.15);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 10);
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1, IdAgente2) VALUES ('00000001', 'Uno Srl', 'A1', 'A2');
)"));
        A = std::make_unique<TLogicaAppuntamento>(&Modulo);
        A->InitForm(QStringLiteral("CL"), QStringLiteral("00000001"));
    }
    void TearDown() override
    {
        // The logic goes first, while the module, the database and the parameters it was opened
        // with still exist.
        A.reset();
        ImpostaOrologioCRM(nullptr);
        // A test may have installed a lambda that refers to its own local list, which is gone by
        // now; it must not stay installed.
        ImpostaInvioEmailAppuntamento(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Gives the live field of the open record, so setting a value through it runs the same checks
    // and recalculations as typing.
    TField *F(const char *nome) { return A->tXcom0020d->FieldByName(QLatin1String(nome)); }
    // Reads one column of the row A stored last. It needs a successful Registra first, since the
    // key is 0 after a failed one.
    QVariant Mov(const char *campo)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2")
                                .arg(QLatin1String(campo))
                                .arg(A->KMovimenti()));
    }
    // The operators assigned to the stored appointment, in ascending order so that lists compare
    // directly.
    QList<int> Assegnati()
    {
        QList<int> r;
        QSqlQuery q = Ditta.Db.Esegui(
            QStringLiteral(
                "SELECT IdOperatore FROM xcom_MovimentiD WHERE FlTipo = 0 AND KMovimenti = %1 ORDER BY 1")
                .arg(A->KMovimenti()));
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    // The last number handed out for 2026: 10 at the start, 11 after one save, and still 10 when a
    // save is undone.
    int Contatore()
    {
        return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE Anno = 2026")).toInt();
    }
    int Movimenti() { return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt(); }
    // Returns the message of the EXError that f throws, or an empty string if it throws nothing.
    // An exception of another kind passes through and fails the test.
    QString Errore(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    }
};

} // namespace

TEST_F(Appuntamento, ApreSuOggiOraETipoAppuntamento)
{
    EXPECT_EQ(F("DataInizio")->AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_EQ(F("IdOperatore")->AsInteger(), 9);
    EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 10.20);
    EXPECT_EQ(F("FlStato")->AsInteger(), 0);
    // The type has no text of its own: the CRM's.
    EXPECT_EQ(F("IdTesto")->AsString(), QStringLiteral("PAR"));
    // The type's duration of one hour and a half.
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 11.50);
    EXPECT_EQ(F("DataFine")->AsDateTime(), EncodeDate(2026, 3, 5));
    EXPECT_EQ(A->DsNome(), QStringLiteral("Uno Srl"));
    EXPECT_EQ(A->DsAttivita(), QStringLiteral("Appuntamento"));
    // Filling in the start while opening must not raise the recalculation question that a later
    // change of it does.
    EXPECT_TRUE(Ui.Domande.isEmpty());

    // A missing or unknown appointment type stops the opening.
    for (const char *tipo : {"", "NESSUNO"}) {
        XCOM_Parametri().IdTipoAttApt = QLatin1String(tipo);
        // A has already opened with a valid type, so the changed parameter needs a new object to
        // be read.
        TLogicaAppuntamento altro(&Modulo);
        EXPECT_EQ(Errore([&] { altro.InitForm(QStringLiteral("CL"), QStringLiteral("00000001")); }),
                  QStringLiteral("Codice attività non valido !"))
            << tipo;
    }
}

TEST_F(Appuntamento, SenzaDestinatariEAssegnatoAlCreatore)
{
    F("Descrizione")->SetAsString(QStringLiteral("Visita"));
    // The notes are a member of the logic, not a field of the record, yet they must reach the Note
    // column.
    A->Note = QStringLiteral("Portare il listino");
    // The messages shown are joined into the failure text, so a refused save tells its reason.
    ASSERT_TRUE(A->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande.value(0).testo, QStringLiteral("Confermi registrazione appuntamento ?"));
    EXPECT_EQ(Mov("Anno").toInt(), 2026);
    // The counter stood at 10; the appointment takes 11 and the counter moves with it.
    EXPECT_EQ(Mov("Numero").toInt(), 11);
    EXPECT_EQ(Contatore(), 11);
    EXPECT_EQ(Mov("IdOperatore").toInt(), 9);
    EXPECT_EQ(Mov("IdTipoAttivita").toString(), QStringLiteral("APP"));
    EXPECT_EQ(Mov("Note").toString(), QStringLiteral("Portare il listino"));
    // Both agents come from the client's row; nothing in the test sets them.
    EXPECT_EQ(Mov("IdAgente1").toString(), QStringLiteral("A1"));
    EXPECT_EQ(Mov("IdAgente2").toString(), QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(Mov("OraIns").toDouble(), 10.20);
    EXPECT_DOUBLE_EQ(Mov("OraFin").toDouble(), 11.50);
    EXPECT_EQ(Mov("FlStato").toInt(), 0);
    EXPECT_TRUE(Mov("DataChiusura").isNull());
    EXPECT_EQ(Assegnati(), QList<int>{9});
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(Appuntamento, IlGruppoVinceSulDestinatarioUnaRigaPerMembro)
{
    F("IdOperatore2")->SetAsInteger(2);
    F("IdGruppo")->SetAsString(QStringLiteral("TRE"));
    ASSERT_TRUE(A->Registra());
    EXPECT_EQ(Movimenti(), 1);
    EXPECT_EQ(Mov("IdGruppo").toString(), QStringLiteral("TRE"));
    // The three members replace operator 2 as recipient, and the creator, user 9, is not added to
    // them.
    EXPECT_EQ(Assegnati(), (QList<int>{1, 2, 3}));
}

TEST_F(Appuntamento, UnGruppoSenzaUtentiNonRegistraNulla)
{
    F("IdGruppo")->SetAsString(QStringLiteral("VUOTO"));
    // An empty group is reported by a message and a false result, not by an exception.
    EXPECT_FALSE(A->Registra());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Il gruppo utenti VUOTO non ha utenti associati !"));
    EXPECT_EQ(Movimenti(), 0);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(Appuntamento, UnTipoChiusoRegistraLaChiusura)
{
    F("IdTipoAttivita")->SetAsString(QStringLiteral("FATTO"));
    // Choosing the type copies its state and its text into the record at once, before any save.
    EXPECT_EQ(F("FlStato")->AsInteger(), 1);
    EXPECT_EQ(F("IdTesto")->AsString(), QStringLiteral("TC"));
    ASSERT_TRUE(A->Registra());
    EXPECT_EQ(Mov("FlStato").toInt(), 1);
    // 10.20 is both the clock's reading and the appointment's start here.
    EXPECT_DOUBLE_EQ(Mov("OraChiusura").toDouble(), 10.20);
    // Only the date is compared, as the stored text may carry a time after it.
    EXPECT_TRUE(Mov("DataChiusura").toString().startsWith(QLatin1String("2026-03-05")));
}

TEST_F(Appuntamento, OraFineGiaDataERicalcoloSoloSuRichiesta)
{
    // Moving the start asks; the default keeps the end entered.
    F("OraFin")->SetAsFloat(12.00);
    F("OraIni")->SetAsFloat(11.00);
    // One question for two changes: typing the end asked nothing, moving the start did.
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Ricalcolo nuova data/ora finale ?"));
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 12.00);
    Ui.Rispondi(TRispostaUi::Si);
    F("OraIni")->SetAsFloat(9.00);
    // After the Yes the end is worked out again from the type's duration: 9.00 plus 1.30 gives
    // 10.30.
    EXPECT_DOUBLE_EQ(F("OraFin")->AsFloat(), 10.30);
    // Shown as every hh.mm value is, whole hours included, browsing or editing.
    EXPECT_EQ(F("OraIni")->DisplayText(), QStringLiteral("9,00"));
    EXPECT_EQ(F("OraIni")->Text(), QStringLiteral("9,00"));
    EXPECT_EQ(F("OraFin")->DisplayText(), QStringLiteral("10,30"));
    // With an end set, OK applies no duration.
    F("OraFin")->SetAsFloat(9.45);
    ASSERT_TRUE(A->Registra());
    // The typed 9.45 is stored, although start plus duration would give 10.30.
    EXPECT_DOUBLE_EQ(Mov("OraFin").toDouble(), 9.45);
}

TEST_F(Appuntamento, LaDurataOltreLaMezzanotteFinisceIlGiornoDopo)
{
    // Opened at 23.45: the type's hour and a half ends at 1.15 of the next day, and is stored so.
    ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (23 * 60 + 45) / 1440.0; });
    // A was opened at 10:20 by SetUp, so the late clock needs a new object. F and Mov work on A
    // only, hence the direct queries below.
    TLogicaAppuntamento a(&Modulo);
    a.InitForm(QStringLiteral("CL"), QStringLiteral("00000001"));
    // 23:45 is minute 1425; 90 more make 1515, which is 75 minutes past midnight, or 1.15.
    EXPECT_DOUBLE_EQ(a.tXcom0020d->FieldByName(QStringLiteral("OraFin"))->AsFloat(), 1.15);
    ASSERT_TRUE(a.Registra());
    const QString k = QString::number(a.KMovimenti());
    EXPECT_DOUBLE_EQ(
        Ditta.Valore(QStringLiteral("SELECT OraFin FROM xcom_Movimenti WHERE KMovimenti = ") + k).toDouble(),
        1.15);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT date(DataFine) FROM xcom_Movimenti WHERE KMovimenti = ") + k)
                  .toString(),
              QStringLiteral("2026-03-06"));
    // An end typed before the start on the same day is still refused.
    TLogicaAppuntamento b(&Modulo);
    b.InitForm(QStringLiteral("CL"), QStringLiteral("00000001"));
    // The field accepts 8.00 by itself; the comparison with the start is made by Registra.
    b.tXcom0020d->FieldByName(QStringLiteral("OraFin"))->SetAsFloat(8.00);
    EXPECT_EQ(Errore([&] { b.Registra(); }), QStringLiteral("L'ora fine non può precedere l'ora inizio"));
}

TEST_F(Appuntamento, UnGuastoDopoIlMovimentoNonLasciaNulla)
{
    // ABORT undoes only the failing insert and leaves the transaction open, so the movement and
    // the counter go back only if Registra rolls back itself.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER NoAssegnati BEFORE INSERT ON xcom_MovimentiD BEGIN SELECT "
                                "RAISE(ABORT, 'guasto di prova'); END;"));
    EXPECT_FALSE(A->Registra());
    // The key returns to 0, so the logic does not point at a row that was undone.
    EXPECT_EQ(A->KMovimenti(), 0);
    EXPECT_EQ(Movimenti(), 0);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.contains(QLatin1String("guasto di prova")));
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    // The dialog stays open on the same data: once mended, the same OK stores it.
    Ditta.Esegui(QStringLiteral("DROP TRIGGER NoAssegnati;"));
    ASSERT_TRUE(A->Registra());
    EXPECT_EQ(Movimenti(), 1);
    // The failed attempt used up no number: the retry gets 11.
    EXPECT_EQ(Contatore(), 11);
}

TEST_F(Appuntamento, UnNumeroPresoNelFrattempoPassaAlSuccessivo)
{
    // Another user stored number 11 without the counter showing it yet.
    Ditta.Esegui(
        QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero) VALUES (500, 2026, 11);"));
    ASSERT_TRUE(A->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // The counter proposes 11, row 500 already holds it, so 12 is taken. The counter follows to 12
    // and the user sees no message.
    EXPECT_EQ(Mov("Numero").toInt(), 12);
    EXPECT_EQ(Contatore(), 12);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(Appuntamento, EmailInternaSoloConIlParametroAZero)
{
    QList<std::pair<qint64, int>> inviate;
    ImpostaInvioEmailAppuntamento([&](qint64 k, int utente) { inviate.append({k, utente}); });
    ASSERT_TRUE(A->Registra());
    EXPECT_EQ(Ui.Domande.size(), 1);
    EXPECT_TRUE(inviate.isEmpty());

    XCOM_Parametri().FlEmailInterna = 0;
    // Saving again with the same object stores a further appointment instead of updating the
    // first, which is why the count ends at 3.
    ASSERT_TRUE(A->Registra());
    // One question from the first save and two from this one, so the email question has index 2.
    ASSERT_EQ(Ui.Domande.size(), 3);
    EXPECT_EQ(Ui.Domande[2].testo, QStringLiteral("Confermi invio email interna a destinatari ?"));
    ASSERT_EQ(inviate.size(), 1);
    // No recipient was chosen, so the appointment and its email go to the creator.
    EXPECT_EQ(inviate[0], (std::pair<qint64, int>{A->KMovimenti(), 9}));
    // Answered No: nothing sent, the appointment stays.
    Ui.Rispondi(TRispostaUi::Si);
    // Replies are used in order: the Yes answers the save confirmation, this No the email
    // question.
    Ui.Rispondi(TRispostaUi::No);
    ASSERT_TRUE(A->Registra());
    EXPECT_EQ(inviate.size(), 1);
    EXPECT_EQ(Movimenti(), 3);
}

TEST_F(Appuntamento, DatiRifiutatiConIlLoroMessaggio)
{
    // Times out of the day are refused as they are entered, with the time check's message.
    for (double ora : {24.00, 9.75}) {
        // 24.00 lies beyond the last minute of the day and 9.75 has 75 minutes. The refused value
        // must leave the earlier 10.20 in the field.
        EXPECT_THROW(F("OraIni")->SetAsFloat(ora), EAbort) << ora;
        EXPECT_DOUBLE_EQ(F("OraIni")->AsFloat(), 10.20);
    }
    // One message for each of the two refused times.
    EXPECT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_EQ(
        Errore([&] { F("IdOperatore2")->SetAsInteger(77); }),
        QStringLiteral("Codice operatore non valido o non configurato in gestione contatti e attività !"));
    EXPECT_EQ(Errore([&] { F("IdGruppo")->SetAsString(QStringLiteral("NESSUNO")); }),
              QStringLiteral("Codice gruppo utenti non valido !"));
    // A quote never reaches a code: the dictionary refuses it first.
    EXPECT_TRUE(Errore([&] {
                    F("IdGruppo")->SetAsString(QStringLiteral("TRE' --"));
                }).contains(QLatin1String("Gruppo")));
    EXPECT_TRUE(F("IdGruppo")->AsString().isEmpty());
    EXPECT_EQ(Errore([&] { F("IdConto")->SetAsString(QStringLiteral("99999999")); }),
              QStringLiteral("Anagrafica non trovata"));
    // A refused code leaves the previous one in place.
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(Errore([&] { F("IdTipoAttivita")->SetAsString(QStringLiteral("XX")); }),
              QStringLiteral("Codice attività non valido !"));
    // A kind change clears the code.
    F("IdContoTp")->SetAsString(QStringLiteral("FO"));
    EXPECT_TRUE(F("IdConto")->AsString().isEmpty());
    EXPECT_EQ(Errore([&] { A->Registra(); }), QStringLiteral("Anagrafica non trovata"));
    F("IdContoTp")->SetAsString(QStringLiteral("CL"));
    // The kind has to be set before the code, because changing the kind empties the code.
    F("IdConto")->SetAsString(QStringLiteral("00000001"));

    // Values the fields accept but Registra refuses. An invalid QVariant stands for an emptied
    // field.
    struct Caso {
        const char *Campo;
        QVariant Valore;
        QString Messaggio;
    };
    const Caso casi[] = {
        {"OraIni", 0.30, QStringLiteral("Indicare ora inizio")},
        {"DataInizio", QVariant(), QStringLiteral("Data inizio attività non valida")},
        {"OraFin", 8.00, QStringLiteral("L'ora fine non può precedere l'ora inizio")},
    };
    for (const Caso &c : casi) {
        // A new object for each case, so that one bad value cannot cause the next case's message.
        TLogicaAppuntamento a(&Modulo);
        a.InitForm(QStringLiteral("CL"), QStringLiteral("00000001"));
        TField *f = a.tXcom0020d->FieldByName(QLatin1String(c.Campo));
        if (c.Valore.isValid())
            f->SetAsVariant(c.Valore);
        else
            f->Clear();
        EXPECT_EQ(Errore([&] { a.Registra(); }), c.Messaggio) << c.Campo;
    }
    EXPECT_EQ(Movimenti(), 0);
}

TEST_F(Appuntamento, TransazioneApertaONonConfermatoAbbandonaInSilenzio)
{
    Ditta.Db.StartTransaction();
    // With a transaction already open the save gives up before asking anything.
    EXPECT_FALSE(A->Registra());
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // The transaction must be closed, or the second attempt would stop at the same point and never
    // reach the No.
    Ditta.Db.Rollback();
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(A->Registra());
    EXPECT_EQ(Movimenti(), 0);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// These functions are static and work on their arguments alone, so no company or fixture is
// needed.
TEST(AppuntamentoRegole, RicercheETipiDiConto)
{
    // The text is compared exactly, double spaces included, so a change of spacing in the
    // condition breaks this test.
    EXPECT_EQ(TLogicaAppuntamento::CondizioneRicercaConto(QStringLiteral("CL"), QString()),
              QStringLiteral(" IdDestinazione = 0 AND  IdContoTp = 'CL' "));
    EXPECT_EQ(TLogicaAppuntamento::CondizioneRicercaConto(QStringLiteral("CL"),
                                                          QStringLiteral("(IdAgente1 in ('1'))")),
              QStringLiteral(" IdDestinazione = 0 AND  IdContoTp = 'CL'  AND (IdAgente1 in ('1'))"));
    // The quote inside the code is doubled, which keeps 0'1 a single SQL literal.
    EXPECT_EQ(TLogicaAppuntamento::CondizioneRicercaContatto(QStringLiteral("CL"), QStringLiteral("0'1")),
              QStringLiteral(" IdContoTp = 'CL' AND IdConto = '0''1' "));
    const QStringList tipi{QStringLiteral("CL"), QStringLiteral("FO"), QStringLiteral("FP"),
                           QStringLiteral("LE")};
    // With the flag true both FO and FP drop out, even at 303, the value that keeps FP when the
    // flag is false.
    EXPECT_EQ(TLogicaAppuntamento::TipiConto(tipi, true, 303),
              (QStringList{QStringLiteral("CL"), QStringLiteral("LE")}));
    // With the flag false only FP depends on the number: absent at 302, present at 303. The order
    // of the list is kept.
    EXPECT_EQ(TLogicaAppuntamento::TipiConto(tipi, false, 302),
              (QStringList{QStringLiteral("CL"), QStringLiteral("FO"), QStringLiteral("LE")}));
    EXPECT_EQ(TLogicaAppuntamento::TipiConto(tipi, false, 303), tipi);
}
