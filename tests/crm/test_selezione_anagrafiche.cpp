// The selection wizards' work on a temporary company: filters saved and read back per user and
// program, the free codes' position rule, and the send list written from a selection in one
// transaction (contact persons, CRM address, a failure that leaves nothing and a retry that works).

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/lists/selection/esecuzione_selezione.h"
#include "crm/lists/selection/giro_visite.h"
#include "crm/lists/selection/regole_codifiche.h"
#include "crm/lists/selection/selezioni_salvate.h"

#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/mem_table.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct SelezioniSalvate : ::testing::Test {
    DittaCRM Ditta;
    TXMemTable Pars;

    void SetUp() override
    {
        Pars.SetDatabase(&Ditta.Db);
        Pars.SetTableName(QStringLiteral("xcom0022d"));
        Pars.Open();
    }
    TField *F(const char *nome) { return Pars.FieldByName(QLatin1String(nome)); }
};

TEST_F(SelezioniSalvate, TestoSoloDeiCampiPieniInOrdine)
{
    F("IdContoDa")->SetAsString(QStringLiteral("C01"));
    F("Localita")->SetAsString(QStringLiteral("Sant'Ambrogio"));
    const QStringList righe = TestoSelezioni(&Pars).split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe.first(), QStringLiteral("FlClienti=1"));
    EXPECT_TRUE(righe.contains(QStringLiteral("IdContoDa=C01")));
    EXPECT_LT(righe.indexOf(QStringLiteral("IdContoDa=C01")), righe.indexOf(QStringLiteral("Localita=Sant'Ambrogio")));
    for (const QString &r : righe)
        EXPECT_FALSE(r.endsWith(QLatin1Char('='))) << r.toStdString();
    EXPECT_FALSE(TestoSelezioni(&Pars).contains(QStringLiteral("RagioneDa")));
}

TEST_F(SelezioniSalvate, SalvataELettaPerUtenteEProgramma)
{
    const QString conti = ProgrammaSelezione(QStringLiteral("wlra0022d-"), 0);
    const QString lead = ProgrammaSelezione(QStringLiteral("wlra0030d-"), 0);
    EXPECT_EQ(conti, QStringLiteral("wlra0022d-0"));
    F("Localita")->SetAsString(QStringLiteral("Asti"));
    F("NumBande")->SetAsInteger(3);
    ScriviSelezioneSalvata(Ditta.Db, conti, QStringLiteral("SEL'1"), 1, QStringLiteral("Mia"), TestoSelezioni(&Pars));
    F("Localita")->SetAsString(QStringLiteral("Bra"));
    ScriviSelezioneSalvata(Ditta.Db, conti, QStringLiteral("SEL'1"), 2, QStringLiteral("Sua"), TestoSelezioni(&Pars));
    // Saving again over one's own code updates it, and leaves the other user's alone.
    F("Localita")->Clear();
    ScriviSelezioneSalvata(Ditta.Db, conti, QStringLiteral("SEL'1"), 1, QStringLiteral("Mia 2"), TestoSelezioni(&Pars));
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_SalvaSelezioni").toInt(), 2);
    EXPECT_EQ(Ditta.Valore("SELECT DsSelezione FROM xcom_SalvaSelezioni WHERE IdOperatore = 1").toString(),
              QStringLiteral("Mia 2"));

    QString testo;
    EXPECT_FALSE(LeggiSelezioneSalvata(Ditta.Db, lead, QStringLiteral("SEL'1"), 1, &testo));
    ASSERT_TRUE(LeggiSelezioneSalvata(Ditta.Db, conti, QStringLiteral("SEL'1"), 2, &testo));
    F("NumBande")->SetAsInteger(1);
    F("Localita")->SetAsString(QStringLiteral("altro"));
    ApplicaSelezioni(&Pars, testo);
    EXPECT_EQ(F("Localita")->AsString(), QStringLiteral("Bra"));
    EXPECT_EQ(F("NumBande")->AsInteger(), 3);
    // The field emptied before saving gets the value a new record starts with.
    ASSERT_TRUE(LeggiSelezioneSalvata(Ditta.Db, conti, QStringLiteral("SEL'1"), 1, &testo));
    F("Localita")->SetAsString(QStringLiteral("altro"));
    ApplicaSelezioni(&Pars, testo);
    EXPECT_EQ(F("Localita")->AsString(), QString());
    EXPECT_EQ(FiltroRicercaSelezioni(conti, 2), QStringLiteral("Programma = N'wlra0022d-0' AND IdOperatore = '2' "));
}

TEST_F(SelezioniSalvate, ValoreRifiutatoDettoEPoiSiProsegue)
{
    UiScriptata ui;
    ApplicaSelezioni(&Pars, QStringLiteral("NumBande=tre\r\nLocalita=Alba\r\nCampoSparito=1"));
    EXPECT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(F("Localita")->AsString(), QStringLiteral("Alba"));
    EXPECT_EQ(F("NumBande")->AsInteger(), 1);
}

TEST(RegoleCodifiche, PosizioneDelCodiceNelCampo)
{
    DittaCRM ditta;
    ditta.Esegui(QStringLiteral("INSERT INTO xcom_TabCodifiche (IdCodifica, DsCodifica, FlPosizione) VALUES "
                                "('ZERO', 'tutte', 0), ('TRE', 'terza', 3), ('O''K', 'apice', 0)"));
    for (int n = 1; n <= 5; ++n) {
        const QString campo = QStringLiteral("xcomIdCodifica%1").arg(n);
        EXPECT_EQ(ControllaCodifica(ditta.Db, campo, QStringLiteral("ZERO")), QString()) << n;
        EXPECT_EQ(ControllaCodifica(ditta.Db, campo, QStringLiteral("TRE")).isEmpty(), n == 3) << n;
        EXPECT_EQ(FiltroMultiSelCodifica(n), QStringLiteral("FlPosizione = 0 OR FlPosizione = '%1' ").arg(n));
    }
    EXPECT_EQ(ControllaCodifica(ditta.Db, QStringLiteral("xcomIdCodifica1"), QStringLiteral("TRE")),
              QStringLiteral("Posizione Codice codifica non valido"));
    EXPECT_EQ(ControllaCodifica(ditta.Db, QStringLiteral("xcomIdCodifica1"), QStringLiteral("NO")),
              QStringLiteral("Codice codifica non valido"));
    EXPECT_EQ(ControllaCodifica(ditta.Db, QStringLiteral("xcomIdCodifica2"), QStringLiteral("O'K")), QString());
    EXPECT_EQ(TestiPosizioniCodifica({"Tutte", "1", "2", "3", "4", "5"}, {"Zona:", "Canale:", "C3", "C4", "C5"}),
              (QStringList{"Tutte", "Zona:", "Canale:", "C3", "C4", "C5"}));
}

struct ListaDaSelezione : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, TelFax) VALUES
  ('C1', 'Uno', 'uno@a.it', '011'), ('C2', 'Due', 'due@a.it', ''), ('C3', 'Tre', '', '');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomEMail) VALUES ('CL', 'C2', 0, 'crm@due.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail) VALUES
  ('CL', 'C1', 1, 'Anna', 'anna@a.it'), ('CL', 'C1', 2, 'Bruno', 'bruno@a.it');
INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo, xcomIdTipologia) VALUES ('CL', 'C1', 2, 'TEC');
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, EMail) VALUES ('LE', 'L1', 'Lead', 'l@a.it');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomEMail) VALUES ('LE', 'L1', 0, 'crm@l.it');
)"));
    }

    TDatiListaInvio Dati(const char *codice, int contatti, const char *tipologia = "")
    {
        TDatiListaInvio d;
        d.IdLista = QLatin1String(codice);
        d.DsLista = QStringLiteral("Prova");
        d.FlContatti = contatti;
        d.TipologiaContatti = QLatin1String(tipologia);
        d.DataCreazione = EncodeDate(2024, 5, 2);
        d.IdOperatore = 1;
        return d;
    }
    QStringList Righe(const char *codice)
    {
        QStringList r;
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabase(&Ditta.Db);
        q.SetSQL(QStringLiteral("SELECT IdConto, Contatto, RagioneSociale, EMail FROM xcom_ListaInvioR WHERE IdLista = '%1' "
                                "ORDER BY KConta").arg(QLatin1String(codice)));
        for (q.Open(); !q.Eof(); q.Next())
            r << QStringLiteral("%1/%2/%3/%4").arg(q.FieldByName("IdConto")->AsString(), q.FieldByName("Contatto")->AsString(),
                                                   q.FieldByName("RagioneSociale")->AsString(), q.FieldByName("EMail")->AsString());
        return r;
    }
};

TEST_F(ListaDaSelezione, ContattiInTreModiEIndirizzoCRM)
{
    const QString tutti = QStringLiteral("C.IdContoTp = 'CL'");
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, tutti, Dati("A", 0)));
    EXPECT_EQ(Righe("A"), (QStringList{"C1/0/Uno/uno@a.it", "C2/0/Due/crm@due.it", "C3/0/Tre/"}));
    EXPECT_EQ(Ui.TestiMessaggi().last(), QStringLiteral("Preparazione terminata !"));
    EXPECT_EQ(Ui.ProgressoTitolo, QStringLiteral("Preparazione in corso..."));
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, tutti, Dati("B", 1)));
    EXPECT_EQ(Righe("B"), (QStringList{"C1/1/Uno/anna@a.it", "C1/2/Uno/bruno@a.it"}));
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, tutti, Dati("C", 2, "TEC")));
    EXPECT_EQ(Righe("C"), (QStringList{"C1/0/Uno/uno@a.it", "C1/2/Uno/bruno@a.it", "C2/0/Due/crm@due.it", "C3/0/Tre/"}));
    EXPECT_EQ(Ditta.Valore("SELECT DsLista || IdOperatore || FlTipoLista FROM xcom_ListaInvioT WHERE IdLista = 'C'")
                  .toString(),
              QStringLiteral("Prova10"));

    TDatiListaInvio lead = Dati("L", 0);
    lead.Tipo = TTipoSelezione::Lead;
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, QStringLiteral("C.IdContoTp = 'LE'"), lead));
    EXPECT_EQ(Righe("L"), (QStringList{"L1/0/Lead/crm@l.it"}));
    EXPECT_EQ(Ditta.Valore("SELECT FlTipoLista FROM xcom_ListaInvioT WHERE IdLista = 'L'").toInt(), 1);
}

TEST_F(ListaDaSelezione, NumeriDelleRigheOltreIlBloccoRiservato)
{
    // One account with far more contact persons than the numbers reserved for the accounts.
    Ditta.Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                                "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail) "
                                "SELECT 'CL', 'C3', i, 'P' || i, '' FROM n"));
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, QStringLiteral("C.IdConto = 'C3'"), Dati("M", 2)));
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, QStringLiteral("C.IdContoTp = 'CL'"), Dati("A", 0)));
    // Each row its own number in the order written, and the numbers left over given back.
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(DISTINCT KConta) || '/' || MIN(KConta) || '/' || MAX(KConta) || '/' || "
                           "SUM(Contatto = 250 AND KConta = 251) FROM xcom_ListaInvioR")
                  .toString(),
              QStringLiteral("254/1/254/1"));
    EXPECT_EQ(Ditta.Db.GetContatore(QStringLiteral("xcom_ListaInvioR")), 255);
}

TEST_F(ListaDaSelezione, RifiutiEGuastoSenzaResidui)
{
    const QString tutti = QStringLiteral("C.IdContoTp = 'CL'");
    EXPECT_FALSE(PreparaListaInvio(Ditta.Db, QStringLiteral("C.IdConto = 'NESSUNO'"), Dati("N", 0)));
    EXPECT_EQ(Ui.TestiMessaggi().last(), QStringLiteral("Nessun nominativo trovato !"));
    // The third row fails: neither the header nor the first two rows stay.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON xcom_ListaInvioR "
                                "WHEN (SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = NEW.IdLista) >= 2 "
                                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    EXPECT_FALSE(PreparaListaInvio(Ditta.Db, tutti, Dati("G", 0)));
    EXPECT_TRUE(Ui.TestiMessaggi().last().contains(QStringLiteral("disco pieno")));
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'G'").toInt(), 0);
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'G'").toInt(), 0);
    Ditta.Esegui(QStringLiteral("DROP TRIGGER guasto"));
    ASSERT_TRUE(PreparaListaInvio(Ditta.Db, tutti, Dati("G", 0)));
    EXPECT_EQ(Righe("G").size(), 3);
    EXPECT_FALSE(PreparaListaInvio(Ditta.Db, tutti, Dati("g", 0)));
    EXPECT_EQ(Ui.TestiMessaggi().last(), QStringLiteral("Codice Lista Già presente !"));
}

struct GiroVisite : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        ImpostaOrologioCRM([] { return EncodeDate(2024, 3, 1) + (9 * 60 + 15) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoPeriodicita (IdPeriodicita, DsPeriodicita, Giorni) VALUES ('M', 'Mensile', 30), ('S', 'Settimanale', 7);
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1) VALUES ('C1', 'Uno', 'A1'), ('C2', 'Due', ''), ('C3', 'Tre', ''),
  ('C4', 'Quattro', ''), ('C5', 'Cinque', ''), ('C6', 'Sei', '');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, IdTipoAttivita, DataInizio) VALUES
  (1001, 2024, 1, 'CL', 'C1', 0, 'VIS', '2024-03-10 10:30:00'), (1002, 2024, 2, 'CL', 'C1', 0, 'TEL', '2024-02-01 08:00:00'),
  (1003, 2024, 3, 'CL', 'C2', 0, 'TEL', '2024-03-01 00:00:00'), (1004, 2024, 4, 'CL', 'C4', 0, 'VIS', '2024-03-20 00:00:00'),
  (1005, 2024, 5, 'CL', 'C5', 0, 'VIS', '2024-04-01 00:00:00'), (1006, 2024, 6, 'CL', 'C6', 0, 'VIS', '2024-04-02 00:00:00');
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2024, 6);
)"));
    }
    QList<TContoGiroVisite> Conti()
    {
        QList<TContoGiroVisite> c;
        for (const char *conto : {"C1", "C2", "C3", "C4", "C5", "C6"})
            c << TContoGiroVisite{"CL", QLatin1String(conto), 0, QStringLiteral("R ") + QLatin1String(conto), "", "M"};
        c[1].IdPeriodicita = QStringLiteral("X");  // unknown periodicity
        c[3].IdPeriodicita = QStringLiteral("S");
        return c;
    }
    TParametriGiroVisite Parametri()
    {
        TParametriGiroVisite p;
        p.Data = EncodeDate(2024, 3, 1);
        p.IdTipoAttivita = QStringLiteral("VIS");
        p.Descrizione = QStringLiteral("Visita periodica");
        p.IdOperatore = 9;
        p.FlDescrizione = 1;
        p.DataLavoro = EncodeDate(2024, 3, 1);
        return p;
    }
    int Numero() { return Ditta.Valore("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2024").toInt(); }
};

TEST_F(GiroVisite, PropostePerUltimaAttivitaEPeriodicita)
{
    const QList<TPropostaVisita> p = CercaProposteVisite(Ditta.Db, Conti(), QString());
    QStringList conti;
    for (const TPropostaVisita &x : p)
        conti << x.IdConto;
    // C2 has an unknown periodicity, C3 no movement.
    EXPECT_EQ(conti, (QStringList{"C1", "C4", "C5", "C6"}));
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(QDateTimeDaData(p[0].DataMovim), QDateTime(QDate(2024, 4, 9), QTime(10, 30)));
    EXPECT_EQ(p[0].IdTipoAttivita, QStringLiteral("VIS"));
    EXPECT_EQ(p[1].Giorni, 7);
    for (const TPropostaVisita &x : p)
        EXPECT_EQ(x.FlSelez, 1);
    // With a base type the last movement of that type counts.
    const QList<TPropostaVisita> tel = CercaProposteVisite(Ditta.Db, Conti(), QStringLiteral("TEL"));
    ASSERT_EQ(tel.size(), 1);
    EXPECT_EQ(QDateDaData(tel[0].DataMovim), QDate(2024, 3, 2));
    EXPECT_EQ(CondizioneUltimaAttivita("CL", "O'1", 2, "T'"),
              QStringLiteral("IdContoTp = N'CL' AND IdConto = N'O''1' AND IdDestinazione = 2 AND IdTipoAttivita = N'T''' "));
}

TEST_F(GiroVisite, ScritturaConLimiteSpunteEUtenti)
{
    QList<TPropostaVisita> p = CercaProposteVisite(Ditta.Db, Conti(), QString());
    ASSERT_EQ(p.size(), 4);
    p[1].FlSelez = 0;  // C4
    TParametriGiroVisite par = Parametri();
    par.DataFine = EncodeDate(2024, 5, 1);  // C5 (1 May) taken, C6 (2 May) left out
    par.Utenti = {4, 5};
    par.FlStato = 1;
    EXPECT_EQ(ScriviGiroVisite(Ditta.Db, Modulo, p, par), 2);
    EXPECT_EQ(Ditta.Valore("SELECT GROUP_CONCAT(IdConto || ':' || Numero || ':' || FlOrigine || ':' || Descrizione, ',') "
                           "FROM (SELECT * FROM xcom_Movimenti WHERE Numero > 6 ORDER BY Numero)").toString(),
              QStringLiteral("C1:7:3:Visita periodica,C5:8:3:Visita periodica"));
    EXPECT_EQ(Ditta.Valore("SELECT IdAgente1 FROM xcom_Movimenti WHERE Numero = 7").toString(), QStringLiteral("A1"));
    EXPECT_EQ(Ditta.Valore("SELECT DataInizio FROM xcom_Movimenti WHERE Numero = 7").toString(),
              QStringLiteral("2024-04-09 10:30:00"));
    EXPECT_FALSE(Ditta.Valore("SELECT DataChiusura FROM xcom_Movimenti WHERE Numero = 7").isNull());
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_MovimentiD D JOIN xcom_Movimenti M ON M.KMovimenti = D.KMovimenti "
                           "WHERE M.Numero >= 7 AND D.IdOperatore IN (4, 5)").toInt(), 4);
    EXPECT_EQ(Numero(), 8);
    // Nobody ticked: the current user; no description without its flag.
    par = Parametri();
    par.FlDescrizione = 0;
    for (TPropostaVisita &x : p)
        x.FlSelez = x.IdConto == QLatin1String("C4") ? 1 : 0;
    EXPECT_EQ(ScriviGiroVisite(Ditta.Db, Modulo, p, par), 1);
    EXPECT_EQ(Ditta.Valore("SELECT IFNULL(M.Descrizione, '') || ':' || D.IdOperatore FROM xcom_Movimenti M JOIN "
                           "xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti WHERE M.Numero = 9").toString(),
              QStringLiteral(":9"));
}

TEST_F(GiroVisite, GuastoAlQuintoMovimentoNonLasciaNulla)
{
    QList<TPropostaVisita> p;
    for (int i = 0; i < 6; ++i) {
        TPropostaVisita x;
        x.IdContoTp = QStringLiteral("CL");
        x.IdConto = QStringLiteral("C%1").arg(i + 1);
        x.DataMovim = EncodeDate(2024, 4, 1);
        p << x;
    }
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON xcom_Movimenti WHEN NEW.IdConto = 'C5' "
                                "BEGIN SELECT RAISE(ABORT, 'guasto'); END"));
    EXPECT_THROW(ScriviGiroVisite(Ditta.Db, Modulo, p, Parametri()), std::exception);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_Movimenti").toInt(), 6);
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_MovimentiD").toInt(), 0);
    EXPECT_EQ(Numero(), 6);
    EXPECT_EQ(ControlloGiroVisite(Parametri(), false), QStringLiteral("Ricerca movimenti non effettuata !"));
    TParametriGiroVisite senza = Parametri();
    senza.Data = 0;
    EXPECT_EQ(ControlloGiroVisite(senza, true), QStringLiteral("Impostare la data !"));
}

} // namespace
