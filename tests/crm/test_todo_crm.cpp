// The to-do lists (general and telemarketing) and the personal notes without widgets: their
// conditions as a SQL Server reads them, and the pages they give on a company with the CRM's tables
// (Thursday 5 March 2026 is today).

#include "crm/activities/views/griglie_crm_regole.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

namespace
{

const QString Base = QStringLiteral("T.KMovimenti <> '0' AND A.FlDoList = '1' AND D.FlTipo = '0' AND ");

TParametriToDo Predefiniti()
{
    TParametriToDo p;
    p.IdOperatore2 = 2;
    p.IdContoTp = QStringLiteral("ZZ");
    return p;
}

} // namespace

TEST(CondizioneToDo, PezziNellOrdineConLetteraliQuotati)
{
    struct Caso {
        const char *Nome;
        std::function<void(TParametriToDo &)> Imposta;
        QString Atteso;
    };
    const Caso casi[] = {
        {"dopo il login: i movimenti assegnati all'utente", [](TParametriToDo &) {},
         Base + QStringLiteral("D.IdOperatore=N'2' AND T.FlStato='0' ")},
        {"dal cruscotto su un conto con destinazione",
         [](TParametriToDo &p) {
             p.IdOperatore = 1;
             p.IdOperatore2 = 1;
             p.IdContoTp = QStringLiteral("CL");
             p.IdConto = QStringLiteral("00000001");
             p.FlAbilitaDD = true;
         },
         Base + QStringLiteral(
                    "T.IdOperatore=N'1' and D.IdOperatore=N'1' AND T.FlStato='0' and T.IdContoTp=N'CL' and "
                    "T.IdConto=N'00000001' and T.IdDestinazione = 0 ")},
        {"senza gestione destinazioni la destinazione non conta",
         [](TParametriToDo &p) {
             p.IdContoTp = QStringLiteral("CL");
             p.IdConto = QStringLiteral("00000001");
             p.IdDestinazione = 3;
         },
         Base + QStringLiteral(
                    "D.IdOperatore=N'2' AND T.FlStato='0' and T.IdContoTp=N'CL' and T.IdConto=N'00000001' ")},
        {"un gruppo prende il posto del destinatario",
         [](TParametriToDo &p) {
             p.IdGruppo = QStringLiteral("COMM");
             p.MembriGruppo = {1, 2, 6};
         },
         Base + QStringLiteral("(D.IdOperatore in ('1','2','6')) AND T.FlStato='0' ")},
        {"tutti gli stati, tipo attività, pratica",
         [](TParametriToDo &p) {
             p.IdOperatore2 = 0;
             p.FlStato = 99;
             p.IdTipoAttivita = QStringLiteral("TEL");
             p.AnnoPra = 2026;
             p.NumeroPra = 7;
         },
         Base + QStringLiteral("T.IdTipoAttivita=N'TEL' and T.AnnoPra='2026' and T.NumeroPra='7' ")},
        {"fornitore su ogni tipo e agente",
         [](TParametriToDo &p) {
             p.Fornitore = true;
             p.FiltroAgenti = QStringLiteral("(T.IdAgente1 in ('001') OR T.IdAgente2 in ('001') )  AND ");
         },
         Base +
             QStringLiteral("D.IdOperatore=N'2' AND T.FlStato='0' and  T.IdContoTp IN ('CL','CP','LE') AND "
                            "(T.IdAgente1 in ('001') OR T.IdAgente2 in ('001') )  ")},
        {"il fornitore su un tipo scelto non aggiunge nulla",
         [](TParametriToDo &p) {
             p.Fornitore = true;
             p.IdContoTp = QStringLiteral("LE");
         },
         Base + QStringLiteral("D.IdOperatore=N'2' AND T.FlStato='0' and T.IdContoTp=N'LE' ")},
        {"gli apici dei codici sono raddoppiati",
         [](TParametriToDo &p) {
             p.IdContoTp = QStringLiteral("CL");
             p.IdConto = QStringLiteral("O'1");
             p.IdTipoAttivita = QStringLiteral("X' OR 1=1 --");
         },
         Base + QStringLiteral(
                    "D.IdOperatore=N'2' AND T.FlStato='0' and T.IdContoTp=N'CL' and T.IdConto=N'O''1' and "
                    "T.IdTipoAttivita=N'X'' OR 1=1 --' ")},
    };
    for (const Caso &c : casi) {
        TParametriToDo p = Predefiniti();
        c.Imposta(p);
        EXPECT_EQ(CondizioneToDo(p), c.Atteso) << c.Nome;
    }
}

TEST(CondizioneToDo, PagineELimiteDelleFuture)
{
    const TDateTime oggi = EncodeDate(2026, 3, 5);
    const TCondizioniToDo c =
        CondizioniPagineToDo(QStringLiteral("X"), oggi, EncodeDate(2026, 4, 5), tdbSQLServer);
    EXPECT_EQ(c.Passate, QStringLiteral("X AND T.DataInizio < '03/05/2026'"));
    EXPECT_EQ(c.Odierne, QStringLiteral("X AND T.DataInizio = '03/05/2026'"));
    EXPECT_EQ(c.Future, QStringLiteral("X AND T.DataInizio > '03/05/2026' AND T.DataInizio <='04/05/2026'"));
    EXPECT_EQ(CondizioniPagineToDo(QStringLiteral("X"), oggi, 0, tdbSQLServer).Future,
              QStringLiteral("X AND T.DataInizio > '03/05/2026'"));
    EXPECT_EQ(OrdineToDo(), QStringLiteral("T.DATAINIZIO DESC , T.ORAINI DESC"));

    // A group without members: no "IN ()" for the server to refuse, just no rows.
    TParametriToDo p = Predefiniti();
    p.IdGruppo = QStringLiteral("VUOTO");
    EXPECT_EQ(CondizioneToDo(p), QString());
    const TCondizioniToDo vuote = CondizioniPagineToDo(CondizioneToDo(p), oggi, 0, tdbSQLServer);
    for (const QString &w : {vuote.Passate, vuote.Odierne, vuote.Future})
        EXPECT_EQ(w, CondizioneMovimentiVuota());
    EXPECT_EQ(CondizioneMembriGruppo(QStringLiteral("A'B")), QStringLiteral("IdGruppo = 'A''B' "));
}

TEST(CondizioneToDoTM, LetteraliUnicodeEOrdineDelleFuture)
{
    TParametriToDoTM p;
    p.IdOperatore2 = 2;
    EXPECT_EQ(CondizioneToDoTM(p), Base + QStringLiteral("D.IdOperatore=N'2' AND T.FlStato='0' "));
    p.IdOperatore = 1;
    p.FlStato = 99;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("00000001");
    p.IdTipoAttivita = QStringLiteral("TM'");
    EXPECT_EQ(CondizioneToDoTM(p), Base + QStringLiteral("T.IdOperatore=N'1' AND D.IdOperatore=N'2' AND "
                                                         "T.IdContoTp=N'CL' AND T.IdConto=N'00000001' AND "
                                                         "T.IdTipoAttivita=N'TM''' "));
    // The kind alone, without a code, selects nothing.
    p.IdConto.clear();
    EXPECT_FALSE(CondizioneToDoTM(p).contains(QLatin1String("IdContoTp")));

    const QString W2 = LimiteFutureTM(EncodeDate(2026, 4, 5), tdbSQLServer);
    EXPECT_EQ(W2, QStringLiteral(" AND T.DataInizio <= '04/05/2026'"));
    EXPECT_EQ(LimiteFutureTM(0, tdbSQLServer), QString());
    const TCondizioniToDo c =
        CondizioniPagineToDoTM(QStringLiteral("W"), EncodeDate(2026, 3, 5), W2, tdbSQLServer);
    EXPECT_EQ(c.Future, QStringLiteral("W AND T.DataInizio > '03/05/2026' AND T.DataInizio <= '04/05/2026'"));
    EXPECT_EQ(OrdineToDoTMFuture(), QStringLiteral(" T.DATAINIZIO DESC , T.ORAINI DESC"));
}

TEST(RicercaConto, CondizioniDelCodiceEDellaDestinazione)
{
    const QString agenti = QStringLiteral("(IdAgente1 in ('001') OR IdAgente2 in ('001') )  AND ");
    struct Caso {
        QString Tipo;
        bool DD, Zoom, Agente, Fornitore;
        QString Atteso;
    };
    const Caso casi[] = {
        {QStringLiteral("CL"), false, false, false, false,
         QStringLiteral("IdDestinazione = 0 AND  IdContoTp = 'CL'")},
        {QStringLiteral("CL"), true, true, false, false, QStringLiteral(" IdContoTp = 'CL'")},
        {QStringLiteral("ZZ"), true, true, false, false, QString()},
        {QStringLiteral("ZZ"), true, false, true, false,
         QStringLiteral("IdDestinazione = 0 AND  IdContoTp IN ('CL','CP','LE')  AND (IdAgente1 in ('001') OR "
                        "IdAgente2 in "
                        "('001') ) ")},
        {QStringLiteral("LE"), true, true, false, true,
         QStringLiteral(" IdContoTp = 'LE' AND  IdContoTp IN ('CL','CP','LE') ")},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CondizioneRicercaConto(c.Tipo, c.DD, c.Zoom, c.Agente, c.Fornitore, agenti), c.Atteso)
            << c.Atteso.toStdString();
    EXPECT_EQ(CondizioneRicercaDestinazione(QStringLiteral("CL"), QStringLiteral("0'1")),
              QStringLiteral("IdContoTp = 'CL'  AND IdConto = '0''1' "));
    EXPECT_EQ(CondizioneRicercaDestinazione(QStringLiteral("CL"), QString()), QString());
    EXPECT_EQ(CondizioneRicercaContoTM(QStringLiteral("FO"), true, false),
              QStringLiteral(" IdDestinazione = 0 AND  IdContoTp = 'FO' "));
    EXPECT_EQ(CondizioneRicercaContoTM(QStringLiteral("FO"), true, true),
              QStringLiteral(" IdContoTp = 'FO' "));
}

TEST(RicercaConto, TipiOffertiPerAgentiFornitoriEVersione)
{
    const QStringList tutti{QStringLiteral("ZZ"), QStringLiteral("CL"), QStringLiteral("FO"),
                            QStringLiteral("CP"), QStringLiteral("FP"), QStringLiteral("LE")};
    const QStringList senzaFornitori{QStringLiteral("ZZ"), QStringLiteral("CL"), QStringLiteral("CP"),
                                     QStringLiteral("LE")};
    EXPECT_EQ(TipiContoToDo(tutti, false, false, 303), tutti);
    EXPECT_EQ(TipiContoToDo(tutti, true, false, 303), senzaFornitori);
    EXPECT_EQ(TipiContoToDo(tutti, false, true, 303), senzaFornitori);
    // An agent who is also a supplier: the second removal finds nothing left to remove.
    EXPECT_EQ(TipiContoToDo(tutti, true, true, 302), senzaFornitori);
    QStringList senzaFP = tutti;
    senzaFP.removeAll(QStringLiteral("FP"));
    EXPECT_EQ(TipiContoToDo(tutti, false, false, 302), senzaFP);
}

TEST(FiltroAppunti, RicercaNumeriEUnAppuntoSoloDelProprietario)
{
    const QString base = FiltroAppuntiUtente(2);
    EXPECT_EQ(base, QStringLiteral("IdOperatore = '2' "));
    EXPECT_EQ(FiltroAppuntoNumero(2, 15), QStringLiteral("IdOperatore = '2' AND KConta = '15' "));
    const QString S = QStringLiteral("FROM xcom_Appunti WHERE DsAppunto LIKE 'B%'");
    EXPECT_EQ(
        FiltroAppuntiRicerca(base, S, QStringLiteral("KConta"), 50),
        QStringLiteral("IdOperatore = '2'  AND KConta IN ( SELECT TOP 50 KConta FROM xcom_Appunti WHERE "
                       "DsAppunto LIKE 'B%' ORDER BY KConta)"));
    EXPECT_EQ(FiltroAppuntiRicerca(base, S, QStringLiteral("KConta"), 0),
              QStringLiteral("IdOperatore = '2'  AND KConta IN ( SELECT KConta FROM xcom_Appunti WHERE "
                             "DsAppunto LIKE 'B%')"));
    EXPECT_EQ(FiltroAppuntiRicerca(base, QString(), QStringLiteral("KConta"), 50), base);
}

namespace
{

// Users 1, 2, 3 in group TRE; group VUOTO without members; to-do type TEL, TM (telemarketing) and
// type NOTE outside the to-do list. Today is 5 March 2026.
struct PagineToDo : ::testing::Test {
    DittaCRM Ditta;
    TXClientDataSet Q;
    TXClientDataSet QGruUte;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Uno'), (2, 'Due'), (3, 'Tre'), (4, 'Quattro');
INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('TRE', 'Tre utenti'), ('VUOTO', 'Nessuno');
INSERT INTO xcom_AssGruUte (IdGruppo, IdOperatore) VALUES ('TRE', 1), ('TRE', 2), ('TRE', 3);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlDoList) VALUES ('TEL', 'Telefonata', 1),
  ('TM', 'Telemarketing', 1), ('NOTE', 'Annotazione', 0);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdTipoAttivita, IdOperatore, DataInizio,
  OraIni, FlStato) VALUES
  (1, 2026, 1, 'CL', '00000001', 'TEL', 1, '2026-03-01 00:00:00', 9.0, 0),
  (2, 2026, 2, 'CL', '00000001', 'TEL', 4, '2026-03-05 00:00:00', 10.0, 0),
  (3, 2026, 3, 'CL', '00000002', 'TM', 1, '2026-03-06 00:00:00', 11.0, 0),
  (4, 2026, 4, 'CL', '00000002', 'TM', 1, '2026-05-01 00:00:00', 11.0, 0),
  (5, 2026, 5, 'CL', '00000001', 'TEL', 1, '2026-03-05 00:00:00', 8.0, 1),
  (6, 2026, 6, 'CL', '00000001', 'NOTE', 1, '2026-03-05 00:00:00', 8.0, 0),
  (7, 2026, 7, 'CL', '00000001', 'TEL', 1, '2026-03-05 00:00:00', 12.0, 0);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (1, 2, 0), (2, 2, 0), (2, 3, 0), (3, 2, 0),
  (4, 2, 0), (5, 2, 0), (6, 2, 0), (7, 4, 0), (7, 2, 1);
)"));
        Q.SetXSQL(SQLGrigliaMovimenti());
        Q.SetDBConnection(&Ditta.Db);
        QGruUte.SetDBConnection(&Ditta.Db);
        QGruUte.UsaDizionario = false;
    }

    // The movement keys of a page, in the list's order.
    QStringList Righe(const QString &where, const QString &ordine = OrdineToDo())
    {
        Q.Close();
        Q.ImpostaSQL(where, ordine);
        Q.Open();
        QStringList r;
        for (Q.First(); !Q.Eof(); Q.Next())
            r << Q.FieldByName(QStringLiteral("KMovimenti"))->AsString();
        return r;
    }
};

} // namespace

TEST_F(PagineToDo, GruppoDiTreMembriENessuno)
{
    const TDateTime oggi = EncodeDate(2026, 3, 5);
    TParametriToDo p;
    p.IdContoTp = QStringLiteral("ZZ");
    p.IdGruppo = QStringLiteral("TRE");
    p.MembriGruppo = LeggiMembriGruppo(QGruUte, p.IdGruppo);
    EXPECT_EQ(p.MembriGruppo, (QList<int>{1, 2, 3}));
    TCondizioniToDo c = CondizioniPagineToDo(CondizioneToDo(p), oggi, EncodeDate(2026, 4, 5), tdbSQLite);
    EXPECT_EQ(Righe(c.Passate), QStringList{QStringLiteral("1")});
    // Movement 2 is assigned to two members: listed twice. The closed one, the annotation and the
    // resource's assignment stay out.
    EXPECT_EQ(Righe(c.Odierne), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(Righe(c.Future), QStringList{QStringLiteral("3")});

    // A group without members: every page empty, and no database error.
    p.IdGruppo = QStringLiteral("VUOTO");
    p.MembriGruppo = LeggiMembriGruppo(QGruUte, p.IdGruppo);
    EXPECT_TRUE(p.MembriGruppo.isEmpty());
    c = CondizioniPagineToDo(CondizioneToDo(p), oggi, 0, tdbSQLite);
    for (const QString &w : {c.Passate, c.Odierne, c.Future})
        EXPECT_TRUE(Righe(w).isEmpty());

    // A group code carrying a quote reaches the query as a literal.
    EXPECT_TRUE(LeggiMembriGruppo(QGruUte, QStringLiteral("TRE' OR '1'='1")).isEmpty());
}

TEST_F(PagineToDo, StatiRisorseEUtenteDelTelemarketing)
{
    const TDateTime oggi = EncodeDate(2026, 3, 5);
    TParametriToDoTM p;
    p.IdOperatore2 = 2;
    TCondizioniToDo c = CondizioniPagineToDoTM(CondizioneToDoTM(p), oggi,
                                               LimiteFutureTM(EncodeDate(2026, 4, 5), tdbSQLite), tdbSQLite);
    EXPECT_EQ(Righe(c.Passate), QStringList{QStringLiteral("1")});
    // Movement 7 is the resource 2's, not the user 2's.
    EXPECT_EQ(Righe(c.Odierne), QStringList{QStringLiteral("2")});
    // The day after today shows only up to the last day of the future page.
    EXPECT_EQ(Righe(c.Future, OrdineToDoTMFuture()), QStringList{QStringLiteral("3")});
    c = CondizioniPagineToDoTM(CondizioneToDoTM(p), oggi, QString(), tdbSQLite);
    EXPECT_EQ(Righe(c.Future, OrdineToDoTMFuture()), (QStringList{QStringLiteral("4"), QStringLiteral("3")}));

    // Every state: the closed movement joins today's page, in the order of its start.
    p.FlStato = 99;
    p.IdTipoAttivita = QStringLiteral("TEL");
    c = CondizioniPagineToDoTM(CondizioneToDoTM(p), oggi, QString(), tdbSQLite);
    EXPECT_EQ(Righe(c.Odierne), (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
}

TEST_F(PagineToDo, FiltroDegliAppuntiDopoUnaRicerca)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Appunti (KConta, IdOperatore, DsAppunto) VALUES (1, 1, 'Budget'), (2, 1, 'Bilancio'), (3, 1, 'Fiera'),
  (4, 2, 'Budget di Due');
)"));
    TXTable t;
    t.SetDatabase(&Ditta.Db);
    t.SetTableName(QStringLiteral("xcom_Appunti"));
    TXFiltroDataSet &f = t.XFiltro();
    f.Where = FiltroAppuntiUtente(1);
    f.MaxRecord = 100;
    f.OrderBy = QStringLiteral("KConta");
    f.Active = true;
    t.Open();
    const QString base = f.Where;
    const auto chiavi = [&] {
        QStringList r;
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName(QStringLiteral("KConta"))->AsString();
        return r;
    };
    EXPECT_EQ(chiavi(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // The lookup's search of the notes starting with "B": the user's two.
    const QString filtro = FiltroAppuntiRicerca(
        base, QStringLiteral("FROM xcom_Appunti WHERE DsAppunto LIKE 'B%'"), QStringLiteral("KConta"), 100);
    EXPECT_EQ(ApplicaFiltroAppunti(t, filtro, 1), efaApplicato);
    EXPECT_EQ(chiavi(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The same filter written otherwise in case: nothing is read again.
    t.First();
    t.Next();
    EXPECT_EQ(ApplicaFiltroAppunti(t, filtro.toLower(), 1), efaInvariato);
    EXPECT_EQ(t.FieldByName(QStringLiteral("KConta"))->AsInteger(), 2);
    // A search the database refuses: back to the owner's notes.
    EXPECT_EQ(
        ApplicaFiltroAppunti(
            t, FiltroAppuntiRicerca(base, QStringLiteral("FROM TabellaCheNonEsiste"), QString(), 100), 1),
        efaProprietario);
    EXPECT_EQ(f.Where, base);
    EXPECT_EQ(chiavi(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // A note opened by number stays the owner's: another user's opens no row.
    EXPECT_EQ(ApplicaFiltroAppunti(t, FiltroAppuntoNumero(1, 4), 1), efaApplicato);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(ApplicaFiltroAppunti(t, FiltroAppuntoNumero(2, 4), 2), efaApplicato);
    EXPECT_EQ(chiavi(), QStringList{QStringLiteral("4")});
}
