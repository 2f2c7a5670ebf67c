// The send lists' rules on a temporary company: the account types each kind of list and user
// offers, the searches' filters, the checks of a row's account and contact, the codes already
// taken, a list deleted in one transaction, the SQL Server text of the statements, and the labels'
// data (counts, copies, lead lists, layouts).

#include "crm/lists/mail/liste_invio.h"
#include "crm/lists/mail/manutenzione_liste.h"

#include "ditta_crm.h"
#include "server_tds_finto.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

// The order here matters: TipiContoLista is given this list and its answers are compared as
// ordered lists, so each expected row further down is this sequence with some codes left out. The
// static list is built on the first call and handed out by reference.
const QList<TVoceTipoConto> &Tutti()
{
    static const QList<TVoceTipoConto> t{{"CL", "Cliente"}, {"FO", "Fornitore"}, {"CP", "Cl.Provv."},
                                         {"FP", "For.Provv."}, {"LE", "Lead"}, {"ZZ", "Indirizzo libero"}};
    return t;
}

// Keeps the codes and drops the descriptions, in their order, so a comparison fails on a missing,
// extra or moved code but not on a changed caption.
QStringList Valori(const QList<TVoceTipoConto> &v)
{
    QStringList r;
    for (const auto &x : v)
        r << x.Valore;
    return r;
}

// Googletest builds a new fixture for each TEST_F, so every test starts from its own company with
// the rows of SetUp and with Prossimo back at zero; nothing a test deletes is missed by the next
// one.
struct ListeInvio : ::testing::Test {
    DittaCRM Ditta;

    void SetUp() override
    {
        // Each row serves a contrast. Account 00000001 has both an ordinary and a CRM e-mail,
        // 00000002 only the ordinary one, another agent and another nation. Contact 2 has no
        // address at all. The list written 'O''B' is stored as O'B, and SUA is the one list with a
        // history row.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, TelFax, Indirizzo, IdCap, Localita, IdProvincia, IdNazione, IdAgente1)
  VALUES ('00000001', 'Uno Srl', 'uno@ditta.it', '011 1', 'Via Roma 1', '10100', 'Torino', 'TO', 'IT', 'A1'),
         ('00000002', 'Due Spa', 'due@ditta.it', '', 'Via Po 2', '20100', 'Milano', '', 'SM', 'A2');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomEMail) VALUES ('CL', '00000001', 0, 'crm@uno.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail, Indirizzo, IdCap, Localita, IdNazione)
  VALUES ('CL', '00000001', 1, 'Anna Bianchi', 'anna@uno.it', 'Via Casa 3', '10121', 'Torino', 'IT'),
         ('CL', '00000001', 2, 'Bruno Neri', '', '', '', '', '');
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, EMail, Localita) VALUES ('LE', 'L0001', 'Lead Uno', 'l@uno.it', 'Asti');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Io'), (2, 'Altro');
INSERT INTO xcom_ListaInvioT (IdLista, DsLista, IdOperatore) VALUES ('MIA', 'Mia', 1), ('SUA', 'Sua', 2), ('O''B', 'Apice', 1);
INSERT INTO xcom_StoricoInvio (KInvioT, IdLista) VALUES (1, 'SUA');
)"));
    }

    // Adds rows to a list, the first "libere" of them free addresses (ZZ) with an empty account,
    // the others customers alternating by index: odd ones 00000001, even ones 00000002.
    // Righe("MIA", 10, 2) gives rows 0 and 1 as ZZ and rows 2 to 9 as CL, four for each account.
    void Righe(const QString &lista, int quante, int libere)
    {
        // The first arg replaces both places marked %1, the key and the name, so row 103 is called
        // R103. The second call fills the three remaining places in one pass, which keeps a
        // percent sign inside a list code from being expanded again.
        for (int i = 0; i < quante; ++i)
            Ditta.Esegui(QStringLiteral("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale) "
                                        "VALUES (%1, '%2', '%3', '%4', 'R%1')")
                             .arg(100 + i + Prossimo)
                             .arg(lista, i < libere ? QStringLiteral("ZZ") : QStringLiteral("CL"),
                                  i < libere ? QString() : (i % 2 ? QStringLiteral("00000001") : QStringLiteral("00000002"))));
        Prossimo += quante;
    }
    // Number of rows added so far, which keeps KConta distinct across calls: three rows for SUA
    // take 100 to 102, then two for MIA take 103 and 104. Keys under 100 stay free for the rows
    // that a test writes by hand.
    int Prossimo = 0;
};

} // namespace

TEST(TipiContoLista, PerTipoListaUtenteFornitoreEVersione)
{
    // The rules these rows pin down: a list of type 1 offers leads alone, a list of type 0 offers
    // no leads. User type 1 or 2, or the supplier flag, takes away both FO and FP. Versions 302
    // and 250 lose FP but keep FO.
    struct Caso {
        int tipoLista, tipoUtente, fornitore, versione;
        QStringList attesi;
    } casi[] = {
        {1, 0, 0, 303, {"LE"}},
        {1, 0, 0, 302, {"LE"}},
        {0, 0, 0, 303, {"CL", "FO", "CP", "FP", "ZZ"}},
        {0, 1, 0, 303, {"CL", "CP", "ZZ"}},
        {0, 2, 0, 303, {"CL", "CP", "ZZ"}},
        {0, 0, 1, 303, {"CL", "CP", "ZZ"}},
        {0, 0, 0, 302, {"CL", "FO", "CP", "ZZ"}},
        {0, 0, 0, 250, {"CL", "FO", "CP", "ZZ"}},
    };
    // The four inputs are printed with a failure because all the rows share one expectation;
    // without them the message would not tell which row broke.
    for (const Caso &c : casi)
        EXPECT_EQ(Valori(TipiContoLista(Tutti(), c.tipoLista, c.tipoUtente, c.fornitore, c.versione)), c.attesi)
            << c.tipoLista << ' ' << c.tipoUtente << ' ' << c.fornitore << ' ' << c.versione;
}

TEST(FiltriRicerca, ContoContattoDestinazione)
{
    // The texts are compared to the letter, double blanks included. One of the two flags alone, as
    // in the second call, still limits the search to destination 0; with both set that condition
    // disappears and the destinations are found too.
    EXPECT_EQ(FiltroRicercaContoLista("CL", false, false, QString()), "IdConto <> ''  AND IdDestinazione = 0  AND IdContoTp = N'CL'");
    EXPECT_EQ(FiltroRicercaContoLista("CL", true, false, QString()), "IdConto <> ''  AND IdDestinazione = 0  AND IdContoTp = N'CL'");
    EXPECT_EQ(FiltroRicercaContoLista("FO", true, true, QString()), "IdConto <> ''  AND IdContoTp = N'FO'");
    // A free address has no account type to search by, so the type condition is left out and what
    // remains is that the code is not empty.
    EXPECT_EQ(FiltroRicercaContoLista("ZZ", true, true, QString()), "IdConto <> '' ");
    EXPECT_EQ(FiltroRicercaContoLista("CL", true, true, "(IdAgente1 in ('A1') OR IdAgente2 in ('A1') ) "),
              "IdConto <> ''  AND IdContoTp = N'CL' AND (IdAgente1 in ('A1') OR IdAgente2 in ('A1') ) ");
    // A quote in the code stays inside its literal.
    EXPECT_EQ(FiltroRicercaContattoLista("CL", "A'B"), " IdContoTp = N'CL' AND IdConto = N'A''B' ");
    EXPECT_EQ(FiltroRicercaDestinazioneLista("CL", "0001"), "IdContoTp = N'CL'  AND IdConto = N'0001' ");
    // A code made of blanks counts as no code, and the answer is an empty filter rather than a
    // search for an account named with spaces.
    EXPECT_TRUE(FiltroRicercaDestinazioneLista("CL", "  ").isEmpty());
}

// The maintenance form's pages: where each action leads, confirmed or not, and that only the
// lists' page lets the form close.
TEST(PagineListe, PassaggiEChiusura)
{
    // Each row reads: from page Da, action Azione, with the user's confirmation or without it,
    // leads to page A. An action that has no meaning on a page, such as alNuova while a heading is
    // open, leaves the page as it is even when confirmed.
    const struct {
        TPaginaListe Da;
        TAzioneListe Azione;
        bool Confermato;
        TPaginaListe A;
    } casi[] = {
        {plSelezione, alNuova, true, plIntestazione},
        {plSelezione, alModifica, true, plManutenzione},
        {plSelezione, alModifica, false, plSelezione},
        {plSelezione, alEsegui, true, plSelezione},
        {plSelezione, alChiudi, true, plSelezione},
        {plIntestazione, alEsegui, true, plManutenzione},
        {plIntestazione, alEsegui, false, plIntestazione},
        {plIntestazione, alChiudi, true, plSelezione},
        {plIntestazione, alChiudi, false, plIntestazione},
        {plIntestazione, alNuova, true, plIntestazione},
        {plIntestazione, alModifica, true, plIntestazione},
        {plManutenzione, alEsegui, true, plSelezione},
        {plManutenzione, alEsegui, false, plManutenzione},
        {plManutenzione, alChiudi, true, plSelezione},
        {plManutenzione, alChiudi, false, plManutenzione},
        {plManutenzione, alNuova, true, plManutenzione},
        {plManutenzione, alModifica, true, plManutenzione},
    };
    for (const auto &c : casi)
        EXPECT_EQ(PaginaDopo(c.Da, c.Azione, c.Confermato), c.A) << c.Da << ' ' << c.Azione << ' ' << c.Confermato;
    EXPECT_TRUE(ChiusuraConsentita(plSelezione));
    EXPECT_FALSE(ChiusuraConsentita(plIntestazione));
    EXPECT_FALSE(ChiusuraConsentita(plManutenzione));
}

TEST_F(ListeInvio, DizionarioOffreTuttiITipiConZZ)
{
    // The company's dictionary gives the same codes in the same order as Tutti(), so the rules
    // checked there on a fixed list hold for the list that is really offered.
    EXPECT_EQ(Valori(TipiContoDizionario(Ditta.Db)), (QStringList{"CL", "FO", "CP", "FP", "LE", "ZZ"}));
}

TEST_F(ListeInvio, ControlliDiContoLeadEContatto)
{
    // The CRM address wins over the ordinary one.
    const TDatiContoLista uno = ControllaContoLista(Ditta.Db, "CL", "00000001", 0, QString());
    EXPECT_EQ(uno.RagioneSociale, "Uno Srl");
    EXPECT_EQ(uno.EMail, "crm@uno.it");
    EXPECT_EQ(uno.TelFax, "011 1");
    // Account 00000002 has no row in xcom_DatiAggCFP, so there is no CRM address to prefer and the
    // one of Clienti is used.
    EXPECT_EQ(ControllaContoLista(Ditta.Db, "CL", "00000002", 0, QString()).EMail, "due@ditta.it");
    EXPECT_EQ(ControllaContoLista(Ditta.Db, "LE", "L0001", 0, QString()).RagioneSociale, "Lead Uno");

    // Turns a refusal into its text and an acceptance into an empty string, so both can be
    // compared in one line. An exception of an unrelated type is not caught here and fails the
    // test.
    const auto errore = [&](const QString &tp, const QString &conto, int dest, const QString &agenti) {
        try {
            ControllaContoLista(Ditta.Db, tp, conto, dest, agenti);
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    };
    // An unknown code, a destination that the account lacks and a code that exists under another
    // type all give the same message. The code with quotes is looked up as plain text: it matches
    // nothing instead of closing its literal and widening the condition.
    EXPECT_EQ(errore("CL", "99999999", 0, {}), "Anagrafica non trovata");
    EXPECT_EQ(errore("CL", "00000001", 3, {}), "Anagrafica non trovata");
    EXPECT_EQ(errore("FO", "00000001", 0, {}), "Anagrafica non trovata");
    EXPECT_EQ(errore("LE", "L9999", 0, {}), "Codice lead non trovato");
    EXPECT_EQ(errore("CL", "x' OR '1'='1", 0, {}), "Anagrafica non trovata");
    // An agent user: his own account passes, another agent's is not found.
    const QString agenti = QStringLiteral("(IdAgente1 in ('A1') OR IdAgente2 in ('A1') ) ");
    EXPECT_EQ(errore("CL", "00000001", 0, agenti), QString());
    EXPECT_EQ(errore("CL", "00000002", 0, agenti), "Anagrafica non trovata");

    // The starting text shows that the call overwrites the address. The name and address are
    // output arguments carried from one call to the next, so contact 2, which has no e-mail, must
    // empty the value left by contact 1.
    QString nome, email = "prima";
    ASSERT_TRUE(ContattoLista(Ditta.Db, "CL", "00000001", 1, nome, email));
    EXPECT_EQ(nome, "Anna Bianchi");
    EXPECT_EQ(email, "anna@uno.it");
    // A contact without e-mail empties the row's.
    ASSERT_TRUE(ContattoLista(Ditta.Db, "CL", "00000001", 2, nome, email));
    EXPECT_EQ(email, QString());
    // The contact number counts within its account: 7 does not exist for 00000001, and number 1
    // exists for 00000001 but not for 00000002.
    EXPECT_FALSE(ContattoLista(Ditta.Db, "CL", "00000001", 7, nome, email));
    EXPECT_FALSE(ContattoLista(Ditta.Db, "CL", "00000002", 1, nome, email));
}

TEST_F(ListeInvio, CodiciGiaPresentiElencoEUtilizzo)
{
    // The text depends on who owns the list. For user 1 his own MIA is simply present, while SUA
    // also names its owner, user 2. A free code gives an empty message, and that is how a caller
    // knows it can be used.
    EXPECT_EQ(MessaggioCodicePresente(Ditta.Db, "MIA", 1), "Codice lista già presente ");
    EXPECT_EQ(MessaggioCodicePresente(Ditta.Db, "SUA", 1), "Codice lista già presente per l'utente : 2");
    EXPECT_EQ(MessaggioCodicePresente(Ditta.Db, "O'B", 1), "Codice lista già presente ");
    EXPECT_EQ(MessaggioCodicePresente(Ditta.Db, "NUOVA LISTA CON 23 CAR", 1), QString());
    EXPECT_TRUE(ListaUtilizzata(Ditta.Db, "SUA"));
    EXPECT_FALSE(ListaUtilizzata(Ditta.Db, "MIA"));

    // Returns the codes in the order the query gives them, so the comparisons check the ORDER BY
    // together with the rows chosen.
    const auto codici = [&](const QString &sql) {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(sql);
        while (q.next())
            r << q.value(QStringLiteral("IdLista")).toString();
        return r;
    };
    // With the first argument false the user number has no effect and the lists of both users come
    // back; with true only the lists of the given user do.
    EXPECT_EQ(codici(SQLElencoListe(false, 1)), (QStringList{"MIA", "O'B", "SUA"}));
    EXPECT_EQ(codici(SQLElencoListe(true, 2)), (QStringList{"SUA"}));
}

TEST_F(ListeInvio, EliminazioneInUnaTransazione)
{
    // The second list is there to be left alone: its two rows show that both deletions are limited
    // by the code.
    Righe("SUA", 3, 1);
    Righe("MIA", 2, 0);
    EliminaLista(Ditta.Db, "SUA");
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'SUA'").toInt(), 0);
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'SUA'").toInt(), 0);
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'MIA'").toInt(), 2);
    // The history keeps the deleted code.
    EXPECT_EQ(Ditta.Valore("SELECT IdLista FROM xcom_StoricoInvio").toString(), "SUA");

    // A failure of the second statement leaves the rows where they were.
    Ditta.Esegui("CREATE TRIGGER Blocca BEFORE DELETE ON xcom_ListaInvioT BEGIN SELECT RAISE(ABORT, 'guasto'); END;");
    // The rows are deleted first and the trigger stops the heading's deletion, so the two rows
    // counted below are there because of a rollback. The transaction must already be closed when
    // the exception reaches the caller, otherwise the next statement would run inside it.
    EXPECT_ANY_THROW(EliminaLista(Ditta.Db, "MIA"));
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'MIA'").toInt(), 2);
    // A quoted code deletes its own list only.
    Ditta.Esegui("DROP TRIGGER Blocca;");
    EliminaLista(Ditta.Db, "O'B");
    // Of the three headings of SetUp, SUA and O'B have been deleted and MIA remains.
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM xcom_ListaInvioT").toInt(), 1);
}

TEST(IstruzioniListe, TestoSQLServer)
{
    // The order in this list is the order of execution: rows, then heading. A quote in the code is
    // doubled inside its literal, so A'B is written N'A''B'.
    const QStringList e = IstruzioniEliminaLista("A'B");
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0], "DELETE xcom_ListaInvioR WHERE IdLista = N'A''B' ");
    EXPECT_EQ(e[1], "DELETE xcom_ListaInvioT WHERE IdLista = N'A''B' ");
    EXPECT_EQ(CondizioneLista("L1"), "IdLista = N'L1' ");
    EXPECT_EQ(SQLElencoListe(true, 7), "SELECT * FROM xcom_ListaInvioT WHERE IdOperatore = '7' ORDER BY IdLista");
    EXPECT_EQ(SQLElencoListe(false, 7), "SELECT * FROM xcom_ListaInvioT WHERE IdLista <> '' ORDER BY IdLista");
    EXPECT_EQ(SQLStoricoLista("A'B"), "SELECT * FROM xcom_StoricoInvio WHERE IdLista = N'A''B' ");
}

TEST(Etichette, LayoutELocalita)
{
    // One and two bands have their own suffix. Every other number tried here, zero and a negative
    // one included, falls back to the layout for three.
    struct {
        int bande;
        const char *suffisso;
    } casi[] = {{1, ""}, {2, "_2"}, {3, "_3"}, {0, "_3"}, {4, "_3"}, {9, "_3"}, {-1, "_3"}};
    for (const auto &c : casi)
        EXPECT_EQ(SuffissoModelloEtichette(c.bande), QLatin1String(c.suffisso)) << c.bande;
    EXPECT_EQ(RigaLocalitaEtichetta("10100", "Torino", "TO"), "10100 Torino (TO)");
    EXPECT_EQ(RigaLocalitaEtichetta("20100", "Milano", ""), "20100 Milano");
}

TEST_F(ListeInvio, DatiEtichetteConCopieEListeLead)
{
    // Ten rows, two of them free addresses, three copies: 24 labels.
    Righe("MIA", 10, 2);
    EXPECT_EQ(ContaEtichette(Ditta.Db, "MIA", 3), 24);
    // ListaCopie must hold enough rows before the labels are queried, since the query takes its
    // copies from that table: eight rows with an account for three copies make the 24 expected
    // below.
    AssicuraListaCopie(Ditta.Db, 3);
    const auto conta = [&](const QString &sql) {
        int n = 0;
        QSqlQuery q = Ditta.Db.Esegui(sql);
        while (q.next())
            ++n;
        return n;
    };
    EXPECT_EQ(conta(SQLEtichette("MIA", 0, 3, 0)), 24);
    // A short ListaCopie is filled up to what is asked.
    AssicuraListaCopie(Ditta.Db, 5);
    // Three rows were there already and two are added. Adding five without looking would leave
    // eight. With five copies the same eight list rows give 40 labels.
    EXPECT_EQ(Ditta.Valore("SELECT COUNT(*) FROM ListaCopie").toInt(), 5);
    EXPECT_EQ(conta(SQLEtichette("MIA", 0, 5, 1)), 40);

    // A contact's row takes the contact's address, the account's row its own, both the nation's name.
    Ditta.Esegui("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, Contatto, Referente) VALUES "
                 "(1, 'CON', 'CL', '00000001', 1, 'Sig.ra Anna'), (2, 'CON', 'CL', '00000002', 0, 'Uff. acquisti');");
    // The result does not follow KConta: row 2, Due Spa, comes before row 1. Neither row carries a
    // name or an address of its own, so what is read here comes from the account and the contact,
    // while Referente comes from the list row.
    QSqlQuery q = Ditta.Db.Esegui(SQLEtichette("CON", 0, 1, 0));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("RagioneSociale").toString(), "Due Spa");
    EXPECT_EQ(q.value("Localita").toString(), "Milano");
    EXPECT_EQ(q.value("DsNazione").toString(), "San Marino");
    EXPECT_EQ(q.value("Referente").toString(), "Uff. acquisti");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("RagioneSociale").toString(), "Anna Bianchi");
    EXPECT_EQ(q.value("Indirizzo").toString(), "Via Casa 3");
    EXPECT_EQ(q.value("DsNazione").toString(), "Italia");
    EXPECT_FALSE(q.next());

    // A lead list counts only rows with a code but prints every row.
    Ditta.Esegui("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale) VALUES "
                 "(3, 'LEAD', 'LE', 'L0001', 'Lead Uno'), (4, 'LEAD', 'LE', '', 'Senza codice');");
    // One of the two rows has a code, so two copies are counted as 2 labels. The query with the
    // lead flag prints both rows, 2 x 2 = 4; without the flag it drops the row without a code and
    // gives 2 again.
    EXPECT_EQ(ContaEtichette(Ditta.Db, "LEAD", 2), 2);
    EXPECT_EQ(conta(SQLEtichette("LEAD", 1, 2, 0)), 4);
    EXPECT_EQ(conta(SQLEtichette("LEAD", 0, 2, 0)), 2);
}

// On SQL Server the two DELETEs travel as written, inside one transaction, and the code is a literal.
TEST(ListeInvioSQLServer, EliminazioneInUnaTransazioneSulServer)
{
    // Declared before the database so that it is destroyed after it: the connection closes while
    // the server is still there to answer.
    TServerTDSFinto server;
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaTDSListe"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    db.Open();
    // Clears what was recorded while connecting, so that the steps compared below are those of the
    // deletion.
    server.AzzeraRegistro();
    EliminaLista(db, QStringLiteral("O'B"));
    // Keeps the transaction requests and the statements on the list tables, in order of arrival.
    // The texts are trimmed because the generated statements end with a blank.
    QStringList passi;
    for (const TServerTDSFinto::TRichiesta &r : server.Richieste())
        if (r.Tipo == TServerTDSFinto::trTransazione || r.Testo.contains(QLatin1String("xcom_ListaInvio")))
            passi << r.Testo.trimmed();
    // What the driver does after the commit is its own business.
    while (!passi.isEmpty() && passi.last() != QLatin1String("COMMIT"))
        passi.removeLast();
    EXPECT_EQ(passi, (QStringList{"BEGIN", "DELETE xcom_ListaInvioR WHERE IdLista = N'O''B'",
                                  "DELETE xcom_ListaInvioT WHERE IdLista = N'O''B'", "COMMIT"}));

    // A server error on the header rolls the rows' deletion back.
    server.AzzeraRegistro();
    // From here the server answers the heading's DELETE with an error, after it has accepted the
    // one for the rows.
    server.Errore(QStringLiteral("DELETE xcom_ListaInvioT"), 547, QStringLiteral("vincolo violato"));
    EXPECT_ANY_THROW(EliminaLista(db, QStringLiteral("L1")));
    EXPECT_FALSE(db.InTransaction());
    QStringList fine;
    for (const TServerTDSFinto::TRichiesta &r : server.Richieste())
        if (r.Tipo == TServerTDSFinto::trTransazione)
            fine << r.Testo;
    // Stops the test before the comparison if fewer than two transaction requests were recorded.
    // Only the first two are compared, as the driver may send others afterwards, but none of them
    // may be a COMMIT.
    ASSERT_GE(fine.size(), 2);
    EXPECT_EQ(fine.mid(0, 2), (QStringList{"BEGIN", "ROLLBACK"}));
    EXPECT_FALSE(fine.contains(QStringLiteral("COMMIT")));
}
