/*
 * Exercises the wizard that builds a search from tables, joins, columns, order and criteria.
 * `TWizardRicerca` brings in what the database knows, such as tables and indexes, and saves or
 * loads a search; its `Modello` holds the choices and turns them into a statement and into
 * descriptor lines. Some tests run the generated statement on a database, so that quoting and
 * conversion are judged by the rows found and not just by the text. Order matters when filling a
 * model: tables first, then columns, then `RicostruisciCriteri`, and only then changes to single
 * criteria.
 */
#include "ambiente_wizard.h"
#include "data/query.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/modello_wizard.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace {
// Without a variant name the code alone makes the file name, `ANAG.ric`.
const QString kCodice = QStringLiteral("ANAG");

// Customers joined with their destinations (inner join on the first key field only).
void ClientiEDestinazioni(TWizardRicerca &w)
{
    TModelloWizard &m = w.Modello;
    m.CodiceRicerca = kCodice;
    m.AggiungiTabella(QStringLiteral("Clienti"));
    // `m.Tabelle` is passed before Destinazioni is added, so the relation offers only tables
    // already in the model. The null says that no stored relation is being reopened.
    TModelloRelazione r(QStringLiteral("Destinazioni"), w.IndiciTabella(QStringLiteral("Destinazioni")), m.Tabelle,
                        nullptr);
    r.ScegliTabella(QStringLiteral("Clienti"), w.CampiTabella(QStringLiteral("Clienti")));
    // Position 0 is IdCliente in the index `IdCliente;Riga`. Riga stays unlinked, so one customer
    // can match several destinations.
    r.Collega(0, QStringLiteral("IdConto"));
    // True gives an INNER JOIN, false a LEFT JOIN.
    r.Stretta = true;
    m.AggiungiTabella(QStringLiteral("Destinazioni"), r.Conferma());
    m.AggiungiCampo(QStringLiteral("Clienti"), QStringLiteral("IdConto"));
    m.AggiungiCampo(QStringLiteral("Clienti"), QStringLiteral("RagioneSociale"));
    m.AggiungiCampo(QStringLiteral("Destinazioni"), QStringLiteral("Indirizzo"));
    // Comes after the last column, so that the criteria cover all three.
    m.RicostruisciCriteri();
}

QStringList Valori(TXDatabase &db, const QStringList &sql, const QString &campo)
{
    // Runs the lines as one statement and gives the values of a single column, in the order in
    // which the rows arrive.
    TXQuery q;
    q.SetDatabase(&db);
    q.UsaDizionario = false;
    q.SetSQL(sql);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName(campo)->AsString();
    return r;
}

// Points into `CriteriG`, so the result is good only until that list is rebuilt. It is null for a
// column without a criterion; callers write through it directly, so they must ask for a column
// that is in the model.
TCriterio *Riga(TModelloWizard &m, const QString &campo)
{
    for (TCriterio &c : m.CriteriG)
        if (c.Campo == campo)
            return &c;
    return nullptr;
}
}  // namespace

TEST(ModelloWizard, RelazioniJoinTestoEdEliminazione)
{
    TAmbienteWizard a;
    TWizardRicerca w(&a.Ditta);
    EXPECT_EQ(w.IndiciTabella(QStringLiteral("Destinazioni")), QStringList{"IdCliente;Riga"});
    ClientiEDestinazioni(w);
    TModelloWizard &m = w.Modello;
    ASSERT_EQ(m.MaxRelazioni(), 1);
    EXPECT_EQ(m.vRelazioni[0].TipoRel, 1);  // Riga is left unlinked
    // Relations count from 1 here but from 0 in `vRelazioni`, so this is the same one as above.
    EXPECT_EQ(m.TestoRelazione(1),
              QStringLiteral("Tabella: Clienti\nTipo: Molti a Uno (Stretta)\nIdCliente = IdConto"));
    TSQLWizard s = w.CostruisciSQL();
    // `Righe` is the statement ready to run, one clause to a line. `Select` below is the same text
    // on a single line without the leading SELECT, the form that the descriptor stores.
    EXPECT_EQ(s.Righe, (QStringList{"SELECT ", "Clienti.IdConto, Clienti.RagioneSociale, Destinazioni.Indirizzo",
                                    "FROM Clienti",
                                    "INNER JOIN Destinazioni ON ( Destinazioni.IdCliente = Clienti.IdConto )"}));
    EXPECT_EQ(s.Select, QStringLiteral("Clienti.IdConto, Clienti.RagioneSociale, Destinazioni.Indirizzo FROM "
                                       "Clienti INNER JOIN Destinazioni ON ( Destinazioni.IdCliente = "
                                       "Clienti.IdConto )"));
    EXPECT_EQ(Valori(w.Database(), s.Righe, QStringLiteral("Indirizzo")), (QStringList{"Dublin", "Milano", "Roma"}));

    // The last table goes with its columns, criteria, order and join; the next one gets the next relation.
    m.AggiungiOrdine(QStringLiteral("Destinazioni.Indirizzo"));
    // The order just added is on Destinazioni, so removing that table has something to clear in
    // `OrderBY` as well.
    m.EliminaUltimaTabella();
    EXPECT_EQ(m.CampiSEL, (QStringList{"Clienti.IdConto", "Clienti.RagioneSociale"}));
    EXPECT_TRUE(m.OrderBY.isEmpty());
    EXPECT_EQ(m.MaxRelazioni(), 0);
    EXPECT_FALSE(w.CostruisciSQL().Select.contains(QLatin1String("JOIN")));
    TModelloRelazione n(QStringLiteral("Nazioni"), w.IndiciTabella(QStringLiteral("Nazioni")), m.Tabelle, nullptr);
    n.ScegliTabella(QStringLiteral("Clienti"), w.CampiTabella(QStringLiteral("Clienti")));
    // Linking IdNazione leaves no key field open, so the type becomes Uno a Uno, where
    // Destinazioni with its free Riga gave Molti a Uno.
    n.Collega(0, QStringLiteral("IdNazione"));
    n.Stretta = false;
    m.AggiungiTabella(QStringLiteral("Nazioni"), n.Conferma());
    EXPECT_EQ(m.TestoRelazione(1), QStringLiteral("Tabella: Clienti\nTipo: Uno a Uno\nIdNazione = IdNazione"));
    EXPECT_EQ(w.CostruisciSQL().Righe.last(),
              QStringLiteral("LEFT JOIN Nazioni ON ( Nazioni.IdNazione = Clienti.IdNazione )"));
}

TEST(ModelloWizard, DialogoRelazioneRifiutaSenzaTabellaOPrimoCampoEConservaLeCoppie)
{
    // The `+` in front of the index is dropped and the rest split at the semicolon into key
    // fields. The first index is chosen from the start.
    TModelloRelazione r(QStringLiteral("Destinazioni"), {"+IdCliente;Riga", "Riga"}, {"Clienti"}, nullptr);
    EXPECT_EQ(r.CampiChiave(), (QStringList{"IdCliente", "Riga"}));
    EXPECT_THROW(r.Conferma(), EXError);  // no linked table
    // The linked table comes before `Collega`, since it brings the fields that can be paired.
    r.ScegliTabella(QStringLiteral("Clienti"), {"IdConto", "IdNazione"});
    r.Collega(1, QStringLiteral("IdConto"));
    EXPECT_THROW(r.Conferma(), EXError);  // the first key field is not linked: a join without pairs
    r.Collega(0, QStringLiteral("IdConto"));
    // `Nessuno()` undoes the link on Riga, so only the pair on IdCliente is stored.
    r.Collega(1, TModelloRelazione::Nessuno());
    TRelazione s = r.Conferma();
    EXPECT_EQ(s.RelCampi, (QList<TRelCampi>{{"IdCliente", "IdConto"}}));
    EXPECT_EQ(s.TipoRel, 1);
    // The stored pairs show only while the stored index and linked table are chosen.
    TModelloRelazione e(QStringLiteral("Destinazioni"), {"IdCliente;Riga", "Riga"}, {"Clienti", "Nazioni"}, &s);
    EXPECT_EQ(e.Collegati, (QStringList{"IdConto", ""}));
    // The second index has a single key field, so the list shrinks to one entry, and the stored
    // pairs don't belong to it.
    e.ScegliIndice(1);
    EXPECT_EQ(e.Collegati, QStringList{""});
    // Index 0 is the stored one again, but the linked table then changes to Nazioni, so both
    // entries stay empty.
    e.ScegliIndice(0);
    e.ScegliTabella(QStringLiteral("Nazioni"), {"IdNazione"});
    EXPECT_EQ(e.Collegati, (QStringList{"", ""}));
}

TEST(ModelloWizard, CriteriInSQLPerOperatoreETipo)
{
    struct Caso {
        int op;
        QString valori;
        TTipoValoreWizard tipo;
        TTipoDataBase db;
        QString atteso;
    };
    const auto T = TTipoValoreWizard::Testo, N = TTipoValoreWizard::Numero, D = TTipoValoreWizard::Data;
    // The type decides the form, not the look of the value: `10;20` gives bare numbers for N and
    // quoted text for T, while a LIKE quotes even a number. A decimal comma becomes a point,
    // blanks around a number go, and an apostrophe is doubled. Dates are read day first, so
    // `01/02/2024` is 1 February: '2024-02-01 00:00:00' for SQLite, '02/01/2024' for SQL Server.
    const QList<Caso> casi{
        {ocUguale, "O'Brien", T, tdbSQLite, "T.F = N'O''Brien'"},
        {ocDiverso, "12,5", N, tdbSQLite, "T.F <> 12.5"},
        {ocMaggiore, " 7 ", N, tdbSQLServer, "T.F > 7"},
        {ocMaggioreUguale, "01/02/2024", D, tdbSQLite, "T.F >= '2024-02-01 00:00:00'"},
        {ocMinore, "01/02/2024", D, tdbSQLServer, "T.F < '02/01/2024'"},
        {ocMinoreUguale, "x", T, tdbSQLite, "T.F <= N'x'"},
        {ocCompreso, "10;20", N, tdbSQLite, "(T.F >= 10 AND T.F <= 20)"},
        {ocCompreso, "10;20", T, tdbSQLite, "(T.F >= N'10' AND T.F <= N'20')"},
        {ocSimile, "5", N, tdbSQLite, "T.F LIKE N'%5%'"},
        {ocNonSimile, "ros", T, tdbSQLite, "( NOT ( T.F LIKE N'%ros%' ) )"},
        {ocLista, "A;B;C", T, tdbSQLite, "( T.F = N'A' OR T.F = N'B' OR T.F = N'C' )"},
        {ocNonLista, "1;2", N, tdbSQLite, "( NOT ( T.F = 1 OR T.F = 2 ) )"},
    };
    for (const Caso &c : casi) {
        TModelloWizard m;
        m.Tabelle << "T";
        m.CampiSEL << "T.F";
        m.CriteriG << TCriterio{"T.F", c.op, true, c.valori};
        // The function tells the model a field's type. Here it answers with the case's own, so no
        // database is needed.
        const TSQLWizard s = m.CostruisciSQL([&](const QString &, const QString &) { return c.tipo; }, c.db);
        EXPECT_EQ(s.Where, c.atteso) << c.valori.toStdString();
        // The model has no order, so the condition closes the statement.
        EXPECT_EQ(s.Righe.last(), "WHERE " + c.atteso);
    }
}

TEST(ModelloWizard, ValoriNonValidiRifiutatiConIlNomeDelCampo)
{
    struct Caso {
        int op;
        QString valori;
        TTipoValoreWizard tipo;
        QString parola;  // part of the message
    };
    const auto N = TTipoValoreWizard::Numero, D = TTipoValoreWizard::Data;
    // Numbers enter the statement without quotes, so the whole text must be a number: in `1 OR
    // 1=1` the rest would become part of the condition. A date must exist in the calendar, which
    // 31 February doesn't. A bracketed name is a parameter, refused for numbers and dates though a
    // text column takes it. In `10;` the second bound is empty.
    const QList<Caso> casi{
        {ocUguale, "1 OR 1=1", N, "numero valido"},
        {ocUguale, "[Importo]", N, "parametro"},
        {ocCompreso, "1;abc", N, "numero valido"},
        {ocLista, "1;2 OR 1=1", N, "numero valido"},
        {ocUguale, "31/02/2024", D, "data valida"},
        {ocUguale, "[Dal]", D, "parametro"},
        {ocUguale, "", N, "manca un valore"},
        {ocCompreso, "10;", N, "manca un valore"},
    };
    for (const Caso &c : casi) {
        TModelloWizard m;
        m.Tabelle << "Clienti";
        m.CampiSEL << "Clienti.Fido";
        m.CriteriG << TCriterio{"Clienti.Fido", c.op, true, c.valori};
        try {
            m.CostruisciSQL([&](const QString &, const QString &) { return c.tipo; }, tdbSQLite);
            ADD_FAILURE() << c.valori.toStdString();
        } catch (const EXError &e) {
            EXPECT_TRUE(e.Message().contains(c.parola)) << e.Message().toStdString();
            // The field's name is required only for a value that was given and refused, not for
            // one that is missing.
            if (c.parola != "manca un valore") {
                EXPECT_TRUE(e.Message().contains("Clienti.Fido")) << e.Message().toStdString();
            }
        }
    }
    // A list of more than 50 items.
    QStringList voci;
    for (int i = 0; i < 51; ++i)
        voci << QString::number(i);
    EXPECT_THROW(ValoriCriterio(ocLista, voci.join(';')), EXError);
    // `mid(1)` drops the first of the 51 items, which leaves 50, the longest list accepted.
    EXPECT_EQ(ValoriCriterio(ocLista, voci.mid(1).join(';')).size(), 50);
}

TEST(ModelloWizard, ValoriOstiliEseguitiSuSQLite)
{
    TAmbienteWizard a;
    TWizardRicerca w(&a.Ditta);
    TModelloWizard &m = w.Modello;
    m.AggiungiTabella(QStringLiteral("Clienti"));
    for (const char *c : {"IdConto", "RagioneSociale", "Fido", "DataInserimento"})
        m.AggiungiCampo(QStringLiteral("Clienti"), QString::fromLatin1(c));
    m.RicostruisciCriteri();
    // Tries one criterion at a time. All operators are reset to `ocNessuna` first, so no condition
    // is left from the call before; then the wanted criterion is set, and the codes of the
    // customers found are returned.
    const auto esegui = [&](const QString &campo, int op, const QString &valore) {
        m.RicostruisciCriteri();
        for (TCriterio &c : m.CriteriG)
            c.Operazione = ocNessuna;
        *Riga(m, campo) = TCriterio{campo, op, true, valore};
        return Valori(w.Database(), w.CostruisciSQL().Righe, QStringLiteral("IdConto"));
    };
    // Finding C1 proves that the doubled apostrophe reaches the database as a single one.
    EXPECT_EQ(esegui("Clienti.RagioneSociale", ocUguale, "O'Brien Ltd"), QStringList{"C1"});
    // Taken as plain text this is nobody's name, so no row comes back; if its quote ended the
    // literal, the OR would match every customer.
    EXPECT_TRUE(esegui("Clienti.RagioneSociale", ocUguale, "x' OR '1'='1").isEmpty());
    EXPECT_EQ(esegui("Clienti.RagioneSociale", ocSimile, " WHERE "), QStringList{"C3"});
    EXPECT_EQ(esegui("Clienti.RagioneSociale", ocSimile, "'"), QStringList{"C1"});
    EXPECT_EQ(esegui("Clienti.Fido", ocMaggiore, "1000"), QStringList{"C2"});
    // The comma becomes a point, so the value compared is 2500.5, the credit that also put C2
    // above 1000.
    EXPECT_EQ(esegui("Clienti.Fido", ocUguale, "2500,5"), QStringList{"C2"});
    EXPECT_EQ(esegui("Clienti.DataInserimento", ocUguale, "01/02/2024"), QStringList{"C1"});
    EXPECT_EQ(esegui("Clienti.DataInserimento", ocCompreso, "01/01/2023;31/12/2023"), QStringList{"C2"});
    try {
        esegui("Clienti.Fido", ocUguale, "1 OR 1=1");
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Il valore \"1 OR 1=1\" indicato per il campo Clienti.Fido non è un numero valido!"));
    }
    // A parameter on a text column is empty and collected; under a list it is not collected.
    EXPECT_TRUE(esegui("Clienti.RagioneSociale", ocUguale, "[Nome]").isEmpty());
    EXPECT_EQ(m.ParametriWHERE, QStringList{"Nome"});
    // The rows don't matter here, only `ParametriWHERE`: it must also have lost the `Nome` of the
    // call before, so it is filled afresh for each statement.
    esegui("Clienti.RagioneSociale", ocLista, "[Altro];x");
    EXPECT_TRUE(m.ParametriWHERE.isEmpty());
}

TEST(ModelloWizard, ElencoTabelleSenzaTabelleDiSistema)
{
    // The `dbo.` prefix is removed in any case. Names that start with `sys` are dropped, also in
    // any case, so `Systemi` goes along with `sysobjects`.
    EXPECT_EQ(TModelloWizard::FiltraTabelle({"dbo.Clienti", "DBO.Nazioni", "sysobjects", "SysColumns", "dtproperties",
                                             "Systemi", "Articoli"}),
              (QStringList{"Clienti", "Nazioni", "Articoli"}));
    EXPECT_EQ(TWizardRicerca::FiltraTabelleServer(tdbSQLite, {"sqlite_sequence", "Clienti"}), QStringList{"Clienti"});
    TAmbienteWizard a;
    TWizardRicerca w(&a.Ditta);
    EXPECT_EQ(w.ElencoTabelle(), (QStringList{"Clienti", "Destinazioni", "Nazioni"}));
    EXPECT_EQ(w.Database().objectName(), QStringLiteral("ZoomWiz"));
}

TEST(ModelloWizard, NomiDeiFileENomiPuliti)
{
    bool cambiato = false;
    // Each forbidden character becomes one underscore, nine here, so the length doesn't change.
    EXPECT_EQ(TModelloWizard::PulisciNomeRicerca(QStringLiteral("a\"*/:<>?\\|b"), &cambiato),
              QStringLiteral("a_________b"));
    EXPECT_TRUE(cambiato);
    // `cambiato` is still true from the call before, so this also shows that it is set back to
    // false.
    EXPECT_EQ(TModelloWizard::PulisciNomeRicerca(QStringLiteral("Mio"), &cambiato), QStringLiteral("Mio"));
    EXPECT_FALSE(cambiato);
    EXPECT_EQ(TModelloWizard::AvvisoNomeRicerca(),
              QStringLiteral("Il nome della ricerca contiene caratteri non validi che sono stati sostituiti con il "
                             "carattere \"_\"."));
    // The variant's name is cleaned and joined to the code with an underscore; when it is empty
    // the underscore goes too. The folder must end with a slash, as the name is simply put after
    // it.
    EXPECT_EQ(TModelloWizard::NomeFileVariante(kCodice, "a/b", "/c/User.007/"), QStringLiteral("/c/User.007/ANAG_a_b.ric"));
    EXPECT_EQ(TModelloWizard::NomeFileVariante(kCodice, "", "/c/"), QStringLiteral("/c/ANAG.ric"));

    TAmbienteWizard a;
    TWizardRicerca w(&a.Ditta);
    w.Modello.CodiceRicerca = kCodice;
    w.Modello.NomeRicerca = QStringLiteral("a/b");
    // The flag picks the folder: the user's own when set, the shared custom one when not.
    w.Modello.RicercaPrivata = true;
    EXPECT_EQ(w.NomeFileSalvataggio(), a.Privata + "ANAG_a_b.ric");
    w.Modello.RicercaPrivata = false;
    w.Modello.NomeRicerca.clear();
    EXPECT_EQ(w.NomeFileSalvataggio(), a.Custom + "ANAG.ric");
}

TEST(ModelloWizard, LetturaRifiutaFormatiNonValidi)
{
    struct Caso {
        QString testo;
        QString errore;
    };
    // The cases cover successive parts of the format: the version, the relations, then the
    // criteria, where a line needs three parts split by `|` and a known operator in front. The
    // last three have no `WizInfo` and are read as written by hand; there the alias in `Clienti C`
    // already counts as more than one table.
    const QList<Caso> casi{
        {"", "Il file F non è una ricerca valda."},
        {"WizInfo=99", "Versione di wizard non riconosciuta."},
        {"WizInfo=100\nWizTabelle=A;B\nWizRelazioneB=A;0;0;0", "Formato relazioni non valido."},
        {"WizInfo=100\nWizTabelle=A;B\nWizRelazioneB=A;0;0;0;1;x", "Formato relazioni non valido."},
        {"WizInfo=100\nWizTabelle=A;B\nWizRelazioneB=A;0;0;0;x;a|b", "Formato relazioni non valido."},
        {"WizInfo=100\nWizTabelle=A;B\nWizRelazioneB=A;0;0;0;32;a|b", "Formato relazioni non valido."},
        {"WizInfo=100\nWizTabelle=A\nWizCampi=A.X\nWizCriteriA.X=Uguale a", "Formato criteri non valido."},
        {"WizInfo=100\nWizTabelle=A\nWizCampi=A.X\nWizCriteriA.X=Boh|Sì|1", "Formato criteri non valido."},
        {"Select=X FROM A\nWhere=X=1", "Non sono supportati i descrittori con condizioni WHERE già impostate (senza wizard)"},
        {"Select=X, Y", "Istruzione SELECT non valida"},
        {"Select=C.X FROM Clienti C", "Non sono supportati i descrittori con più di una tabella (senza wizard)"},
    };
    for (const Caso &c : casi) {
        TModelloWizard m;
        try {
            m.Leggi(c.testo.split('\n'), "F", QString());
            ADD_FAILURE() << c.testo.toStdString();
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), c.errore) << c.testo.toStdString();
        }
    }
    // 32 joined tables are beyond the wizard's 31 relations.
    QStringList tabelle;
    // The first table needs no relation, so 33 names make 32 joins.
    for (int i = 0; i < 33; ++i)
        tabelle << QStringLiteral("T%1").arg(i);
    TModelloWizard m;
    EXPECT_THROW(m.Leggi({"WizInfo=100", "WizTabelle=" + tabelle.join(';')}, "F", QString()), EXError);
}

TEST(ModelloWizard, DescrittoreScrittoAManoSenzaWizard)
{
    TModelloWizard m;
    m.CodiceRicerca = kCodice;
    // The variant's name comes from the file name, `Mio` after `ANAG_`. The search is private
    // because the file lies in the private folder, compared without regard to case.
    m.Leggi({"# mano", "Descrizione=Clienti", "Select=Codice, X.Descrizione AS D FROM Clienti", "OrderBY=Codice",
             "AutoOpen=0", "Campi=2", "Campo00=Cod.;60;1;0"},
            "/c/User.007/ANAG_Mio.ric", "/C/user.007/");
    EXPECT_EQ(m.Tabelle, QStringList{"Clienti"});
    // Columns are always held with their table: a bare name gets the prefix, the unknown `X.` is
    // replaced by it, and the alias is dropped.
    EXPECT_EQ(m.CampiSEL, (QStringList{"Clienti.Codice", "Clienti.Descrizione"}));
    EXPECT_EQ(m.OrderBY, QStringList{"Clienti.Codice"});
    EXPECT_EQ(m.InfoCol("clienti.codice"), QStringLiteral("Cod.;60;1;0"));
    // There is no `Campo01` line, so this column gets the defaults: no title, width 100, visible
    // as -1.
    EXPECT_EQ(m.InfoCol("Clienti.Descrizione"), QStringLiteral(";100;-1;0"));
    EXPECT_EQ(m.NomeRicerca, QStringLiteral("Mio"));
    EXPECT_TRUE(m.RicercaPrivata);
    EXPECT_EQ(m.Descrizione, QStringLiteral("Clienti"));
    EXPECT_EQ(m.FileOrig.size(), 6);  // the comment goes

    // Saving replaces the kept keys in place and appends the new ones.
    m.CriteriG[1].Visibile = false;
    // A semicolon splits the parts of a column line, so in a title it must be written as a comma:
    // `Nome,lungo`.
    m.ImpostaTitoloColonna("Clienti.Descrizione", "Nome;lungo");
    TSQLWizard s;
    // The statement is filled by hand and has no order, so the `OrderBY` line that was read is
    // gone from the result.
    s.Select = "Clienti.Codice, Clienti.Descrizione FROM Clienti";
    s.Where = "Clienti.Codice LIKE N'% WHERE %'";
    const QStringList t = m.TestoDescrittore(s, m.ColonneAnteprima());
    EXPECT_EQ(t.mid(0, 10),
              (QStringList{"", "#", "# ATTENZIONE: Questo file e' stato generato con wizard ricerche/zoom.",
                           "# Eventuali modifiche manuali del contenuto di questo file potrebbero",
                           "# renderlo inutilizzabile.", "#", "WizInfo=100", "WizTabelle=Clienti",
                           "WizCampi=Clienti.Codice;Clienti.Descrizione", "WizOrderBY=Clienti.Codice"}));
    // Only the hidden column has a criterion line: `Clienti.Codice`, visible and without an
    // operator, needs none. The hidden column also comes out with width 50 instead of 100.
    EXPECT_EQ(t.mid(10),
              (QStringList{"WizCriteriClienti.Descrizione=(Nessuna)|No|", "Descrizione=Clienti",
                           "Select=Clienti.Codice, Clienti.Descrizione FROM Clienti", "AutoOpen=0", "Campi=2",
                           "Campo00=Cod.;60;-1;0", "Where=Clienti.Codice LIKE N'% WHERE %'",
                           "Campo01=Nome,lungo;50;0;0"}));
}

// The parameter picks the store: with true the search isn't kept as a file on disk, with false it
// is.
class SalvaERileggi : public ::testing::TestWithParam<bool> {};

// What the wizard saves reads back into the same model, in either store; values holding the
// statement's words stay inside the condition.
TEST_P(SalvaERileggi, StessoModello)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(GetParam(), &a.Login, 90);
    TWizardRicerca w(&a.Ditta);
    ClientiEDestinazioni(w);
    TModelloWizard &m = w.Modello;
    m.AggiungiOrdine(QStringLiteral("Clienti.RagioneSociale"));
    *Riga(m, "Clienti.RagioneSociale") = {"Clienti.RagioneSociale", ocSimile, true, "x ORDER BY y WHERE z"};
    *Riga(m, "Destinazioni.Indirizzo") = {"Destinazioni.Indirizzo", ocNessuna, false, ""};
    m.Descrizione = QStringLiteral("Clienti e destinazioni");
    // The colon can't stay in a file name, so the name reads back as `Mia_prova`, not as it was
    // typed.
    m.NomeRicerca = QStringLiteral("Mia:prova");
    m.RicercaPrivata = true;
    m.ImpostaTitoloColonna("Clienti.IdConto", "Codice");
    QString file;
    ASSERT_TRUE(w.Salva(m.ColonneAnteprima(), file)) << ui.TestiMessaggi().join('\n').toStdString();
    EXPECT_EQ(file, a.Privata + "ANAG_Mia_prova.ric");
    // The path is returned in both stores, but with true it only identifies the search and no such
    // file exists.
    EXPECT_EQ(QFileInfo::exists(file), !GetParam());

    QStringList righe;
    ZoomConfig().LoadFromFile(file, kCodice, righe);
    EXPECT_EQ(ValoreRicerca(righe, "Where"), QStringLiteral("Clienti.RagioneSociale LIKE N'%x ORDER BY y WHERE z%'"));
    EXPECT_EQ(ValoreRicerca(righe, "OrderBY"), QStringLiteral("Clienti.RagioneSociale"));
    EXPECT_EQ(ValoreRicerca(righe, "Campo00"), QStringLiteral("Codice;100;-1;0"));
    EXPECT_EQ(ValoreRicerca(righe, "Campo02"), QStringLiteral("Indirizzo;50;0;0"));
    EXPECT_EQ(ValoreRicerca(righe, "Campi"), QStringLiteral("3"));
    // The statement the search window will build from it runs.
    TXQuery q;
    q.SetDatabase(&w.Database());
    q.UsaDizionario = false;
    // The descriptor holds these texts without the words SELECT and WHERE, so they are put back
    // here.
    q.SetSQL("SELECT " + ValoreRicerca(righe, "Select") + " WHERE " + ValoreRicerca(righe, "Where"));
    EXPECT_NO_THROW(q.Open());

    // A new wizard starts from its own empty model, so what is compared below can only come from
    // the store.
    TWizardRicerca letto(&a.Ditta);
    ASSERT_TRUE(letto.LeggiRicerca(file, kCodice));
    const TModelloWizard &l = letto.Modello;
    EXPECT_EQ(l.Tabelle, m.Tabelle);
    EXPECT_EQ(l.CampiSEL, m.CampiSEL);
    EXPECT_EQ(l.OrderBY, m.OrderBY);
    EXPECT_EQ(l.vRelazioni, m.vRelazioni);
    EXPECT_EQ(l.CriteriG, m.CriteriG);
    EXPECT_EQ(l.Descrizione, m.Descrizione);
    EXPECT_EQ(l.NomeRicerca, QStringLiteral("Mia_prova"));
    EXPECT_TRUE(l.RicercaPrivata);
    EXPECT_EQ(l.TitoloColonna("Clienti.IdConto"), QStringLiteral("Codice"));
    EXPECT_EQ(letto.CostruisciSQL().Righe, w.CostruisciSQL().Righe);

    // Saving over it asks; No keeps it.
    ui.Rispondi(TRispostaUi::No);
    letto.Modello.Descrizione = QStringLiteral("Altro");
    EXPECT_FALSE(letto.Salva(letto.Modello.ColonneAnteprima(), file));
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Esiste già una ricerca con questo nome. Devo sostituirla ?"));
    // Reads the store again, as a false result alone wouldn't prove that the old text survived.
    // The path is spelled out because `file` was the output of the refused save.
    ZoomConfig().LoadFromFile(a.Privata + "ANAG_Mia_prova.ric", kCodice, righe);
    EXPECT_EQ(ValoreRicerca(righe, "Descrizione"), QStringLiteral("Clienti e destinazioni"));
    ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(letto.Salva(letto.Modello.ColonneAnteprima(), file));
    ZoomConfig().LoadFromFile(file, kCodice, righe);
    EXPECT_EQ(ValoreRicerca(righe, "Descrizione"), QStringLiteral("Altro"));
}

INSTANTIATE_TEST_SUITE_P(Archivi, SalvaERileggi, ::testing::Values(false, true));

TEST(ModelloWizard, LetturaConErroreAvvisaConIlNomeDelFile)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    const QString file = a.Standard + "ANAG.ric";
    // The alias `C` makes the reading fail. `LeggiRicerca` doesn't let the exception out: it
    // returns false and shows the message with the file's name in front.
    TAmbienteRicerche::Scrivi(file, QStringLiteral("Select=C.X FROM Clienti C\r\nCampi=1\r\n"));
    TWizardRicerca w(&a.Ditta);
    EXPECT_FALSE(w.LeggiRicerca(file, kCodice));
    EXPECT_EQ(ui.TestiMessaggi(),
              QStringList{"Errore in lettura ricerca '" + file +
                          "': Non sono supportati i descrittori con più di una tabella (senza wizard)"});
}
