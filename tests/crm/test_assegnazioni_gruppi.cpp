// Users and agents assigned to groups without the forms: the loading, the drop rules, the removal
// and the rewrite of the assignments in one transaction, on a company with the CRM's tables.

#include "crm/lists/tables/assegnazioni_gruppi.h"

#include "base/errori.h"
#include "ditta_crm.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

struct Assegnazioni : ::testing::Test {
    DittaCRM Ditta;
    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (3, 'Tre'), (1, 'Uno'), (2, 'Due');
INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('COMM', 'Commerciale'), ('AMM', 'Amministrazione'),
  ('VUOTO', 'Senza membri');
INSERT INTO xcom_AssGruUte (IdGruppo, IdOperatore) VALUES ('COMM', 2), ('COMM', 1), ('AMM', 3);
INSERT INTO Agenti (IdAgente, DsAgente, FlUtilizzo) VALUES ('001', 'Rossi', 0), ('O''1', 'D''Amico', 0),
  ('009', 'Vecchio', 1);
INSERT INTO xcom_GruppiAgenti (IdGruppo, DsGruppo) VALUES ('NORD', 'Nord'), ('SUD', 'Sud');
INSERT INTO xcom_AssGruAge (IdGruppo, IdAgente) VALUES ('NORD', '009');
)"));
    }

    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(sql);
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return r;
    }
    QStringList RigheUtenti()
    {
        return Righe(QStringLiteral("SELECT IdGruppo, IdOperatore FROM xcom_AssGruUte ORDER BY IdGruppo, IdOperatore"));
    }
    static QStringList Albero(const TAssegnazioniGruppi &a)
    {
        QStringList r;
        for (const TGruppoAssegnazioni &g : a.Gruppi()) {
            QStringList membri;
            for (const TObjNodeGU &m : g.Membri)
                membri << m.IdMembro + QLatin1Char('=') + m.DsMembro;
            r << g.Gruppo.IdGruppo + QLatin1Char(':') + membri.join(QLatin1Char(','));
        }
        return r;
    }
};

TEST_F(Assegnazioni, CaricaGruppiConIMembriInOrdineEIGruppiVuoti)
{
    TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
    EXPECT_EQ(a.Carica(Ditta.Db), QString());
    QStringList membri;
    for (const TObjNode &m : a.Membri())
        membri << m.IdMembro + QLatin1Char('=') + m.DsMembro;
    EXPECT_EQ(membri, QStringList({"1=Uno", "2=Due", "3=Tre"}));
    EXPECT_EQ(Albero(a), QStringList({"AMM:3=Tre", "COMM:1=Uno,2=Due", "VUOTO:"}));
    const TObjNodeGU &m = a.Gruppi()[1].Membri[0];
    EXPECT_EQ(m.DsGruppo, QStringLiteral("Commerciale"));
    EXPECT_EQ(m.TipoNodo, tnUtente);
    EXPECT_EQ(a.Gruppi()[1].Gruppo.TipoNodo, tnGruppo);
    EXPECT_TRUE(Ditta.Db.ComandiAperti().isEmpty());
}

TEST_F(Assegnazioni, SenzaMembriOSenzaGruppiNonSiApre)
{
    {
        Ditta.Esegui(QStringLiteral("DELETE FROM xcom_GruppiUtenti"));
        TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
        EXPECT_EQ(a.Carica(Ditta.Db), QStringLiteral("Nessun gruppo utente definito !"));
    }
    {
        Ditta.Esegui(QStringLiteral("DELETE FROM xcom_Utenti"));
        TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
        EXPECT_EQ(a.Carica(Ditta.Db), QStringLiteral("Nessun utente definito !"));
    }
    {
        Ditta.Esegui(QStringLiteral("DELETE FROM xcom_GruppiAgenti"));
        TAssegnazioniGruppi a(DefinizioneAgentiGruppi());
        EXPECT_EQ(a.Carica(Ditta.Db), QStringLiteral("Nessun gruppo agenti definito !"));
    }
    {
        // Only agents no longer used: the check counts before the filter, so the form opens with
        // an empty list of active agents.
        Ditta.Esegui(QStringLiteral("DELETE FROM Agenti WHERE FlUtilizzo = 0;"
                                    "INSERT INTO xcom_GruppiAgenti (IdGruppo, DsGruppo) VALUES ('X', 'X')"));
        TAssegnazioniGruppi a(DefinizioneAgentiGruppi());
        EXPECT_EQ(a.Carica(Ditta.Db), QString());
        EXPECT_TRUE(a.MembriFiltrati(TStatoAgenti::Attivi).isEmpty());
        Ditta.Esegui(QStringLiteral("DELETE FROM Agenti"));
        EXPECT_EQ(a.Carica(Ditta.Db), QStringLiteral("Nessun agente definito !"));
    }
}

TEST_F(Assegnazioni, FiltroAgentiPerStatoLasciaIGruppiComeCaricati)
{
    TAssegnazioniGruppi a(DefinizioneAgentiGruppi());
    ASSERT_EQ(a.Carica(Ditta.Db), QString());
    const auto codici = [&](TStatoAgenti s) {
        QStringList r;
        for (const TObjNode &m : a.MembriFiltrati(s))
            r << m.IdMembro;
        return r;
    };
    EXPECT_EQ(codici(TStatoAgenti::Attivi), QStringList({"001", "O'1"}));
    EXPECT_EQ(codici(TStatoAgenti::NonAttivi), QStringList({"009"}));
    EXPECT_EQ(codici(TStatoAgenti::Tutti), QStringList({"001", "009", "O'1"}));
    // The obsolete agent stays under its group whatever the filter.
    EXPECT_EQ(Albero(a), QStringList({"NORD:009=Vecchio", "SUD:"}));
    EXPECT_EQ(a.Gruppi()[0].Membri[0].TipoNodo, tnAgente);
}

TEST_F(Assegnazioni, RilascioSoloDallaListaSulNodoDiUnGruppo)
{
    TObjNodeGU gruppo{QStringLiteral("COMM"), QStringLiteral("C"), QString(), QString(), tnGruppo};
    TObjNodeGU membro{QStringLiteral("COMM"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("Uno"), tnUtente};
    EXPECT_TRUE(TAssegnazioniGruppi::RilascioAccettato(true, &gruppo));
    EXPECT_FALSE(TAssegnazioniGruppi::RilascioAccettato(false, &gruppo));
    EXPECT_FALSE(TAssegnazioniGruppi::RilascioAccettato(true, &membro));
    EXPECT_FALSE(TAssegnazioniGruppi::RilascioAccettato(true, nullptr));
}

TEST_F(Assegnazioni, AggiuntaDuplicatoCodiceVuotoERimozione)
{
    TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
    ASSERT_EQ(a.Carica(Ditta.Db), QString());
    using E = TAssegnazioniGruppi::TEsitoAggiunta;
    EXPECT_EQ(a.Aggiungi(QStringLiteral("VUOTO"), {QStringLiteral("3"), QStringLiteral("Tre")}), E::Aggiunto);
    EXPECT_EQ(a.Aggiungi(QStringLiteral("VUOTO"), {QStringLiteral("3"), QStringLiteral("Tre")}), E::Duplicato);
    EXPECT_EQ(a.Aggiungi(QStringLiteral("COMM"), {QStringLiteral("1"), QStringLiteral("Uno")}), E::Duplicato);
    EXPECT_EQ(a.Aggiungi(QStringLiteral("COMM"), {QStringLiteral("0"), QStringLiteral("Nessuno")}), E::Ignorato);
    EXPECT_EQ(a.Aggiungi(QStringLiteral("ALTRO"), {QStringLiteral("2"), QStringLiteral("Due")}), E::Ignorato);
    EXPECT_EQ(a.Aggiungi(QStringLiteral("COMM"), {QStringLiteral("3"), QStringLiteral("Tre")}), E::Aggiunto);
    // Added at the end of the group, whatever its code.
    EXPECT_EQ(Albero(a), QStringList({"AMM:3=Tre", "COMM:1=Uno,2=Due,3=Tre", "VUOTO:3=Tre"}));

    EXPECT_FALSE(a.Rimuovi(a.Gruppi()[1].Gruppo));
    EXPECT_TRUE(a.Rimuovi(a.Gruppi()[1].Membri[1]));
    EXPECT_EQ(Albero(a), QStringList({"AMM:3=Tre", "COMM:1=Uno,3=Tre", "VUOTO:3=Tre"}));

    TAssegnazioniGruppi ag(DefinizioneAgentiGruppi());
    ASSERT_EQ(ag.Carica(Ditta.Db), QString());
    EXPECT_EQ(ag.Aggiungi(QStringLiteral("SUD"), {QString(), QStringLiteral("Senza codice")}), E::Ignorato);
    EXPECT_EQ(ag.Aggiungi(QStringLiteral("SUD"), {QStringLiteral("O'1"), QStringLiteral("D'Amico")}), E::Aggiunto);
    EXPECT_EQ(ag.Aggiungi(QStringLiteral("SUD"), {QStringLiteral("O'1"), QStringLiteral("D'Amico")}), E::Duplicato);
}

TEST_F(Assegnazioni, SalvataggioRiscriveLaTabellaInUnaTransazione)
{
    TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
    ASSERT_EQ(a.Carica(Ditta.Db), QString());
    a.Aggiungi(QStringLiteral("VUOTO"), {QStringLiteral("2"), QStringLiteral("Due")});
    a.Rimuovi(a.Gruppi()[0].Membri[0]);
    a.Salva(Ditta.Db);
    EXPECT_EQ(RigheUtenti(), QStringList({"COMM/1", "COMM/2", "VUOTO/2"}));
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_TRUE(Ditta.Db.ComandiAperti().isEmpty());

    // Every member removed: the table is left empty.
    for (const TGruppoAssegnazioni &g : QList<TGruppoAssegnazioni>(a.Gruppi()))
        for (const TObjNodeGU &m : g.Membri)
            a.Rimuovi(m);
    a.Salva(Ditta.Db);
    EXPECT_TRUE(RigheUtenti().isEmpty());

    // Agents' codes with a quote go through as values.
    TAssegnazioniGruppi ag(DefinizioneAgentiGruppi());
    ASSERT_EQ(ag.Carica(Ditta.Db), QString());
    ag.Aggiungi(QStringLiteral("SUD"), {QStringLiteral("O'1"), QStringLiteral("D'Amico")});
    ag.Salva(Ditta.Db);
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdGruppo, IdAgente FROM xcom_AssGruAge ORDER BY IdGruppo")),
              QStringList({"NORD/009", "SUD/O'1"}));
}

TEST_F(Assegnazioni, UnInserimentoFallitoLasciaLeAssegnazioniDiPrima)
{
    TAssegnazioniGruppi a(DefinizioneUtentiGruppi());
    ASSERT_EQ(a.Carica(Ditta.Db), QString());
    a.Aggiungi(QStringLiteral("VUOTO"), {QStringLiteral("1"), QStringLiteral("Uno")});
    a.Aggiungi(QStringLiteral("VUOTO"), {QStringLiteral("2"), QStringLiteral("Due")});
    // The last insert of the rewrite fails, after the delete and the other inserts have run.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON xcom_AssGruUte "
                                "WHEN NEW.IdGruppo = 'VUOTO' AND NEW.IdOperatore = 2 "
                                "BEGIN SELECT RAISE(ABORT, 'inserimento rifiutato'); END"));
    const QStringList prima = RigheUtenti();
    try {
        a.Salva(Ditta.Db);
        ADD_FAILURE() << "the save should fail";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("inserimento rifiutato"))) << e.what();
    }
    EXPECT_EQ(RigheUtenti(), prima);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_TRUE(Ditta.Db.ComandiAperti().isEmpty());
    // What the user arranged is still there, to be saved once the cause is removed.
    EXPECT_EQ(Albero(a), QStringList({"AMM:3=Tre", "COMM:1=Uno,2=Due", "VUOTO:1=Uno,2=Due"}));
    Ditta.Esegui(QStringLiteral("DROP TRIGGER Rifiuta"));
    a.Salva(Ditta.Db);
    EXPECT_EQ(RigheUtenti(), QStringList({"AMM/3", "COMM/1", "COMM/2", "VUOTO/1", "VUOTO/2"}));
}

} // namespace
