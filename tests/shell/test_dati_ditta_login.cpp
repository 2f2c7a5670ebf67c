/*
 * Checks how the text columns of a login database row become the data of the user's session: menu,
 * modules, administrator options and connection parameters. Each function is first tried alone on
 * rows built in memory, with no database opened, and then LetturaDatiDitta is run to show the
 * results together in one TUtenteCorrente. The application number, company code, group and user
 * decide which lines count, and the login connection supplies what the company's own parameters
 * leave out.
 */
#include "data/utente_corrente.h"
#include "shell/dati_ditta_login.h"

#include <gtest/gtest.h>

namespace {

TStringList Righe(const QString &testo)
{
    TStringList l;
    l.SetText(testo);
    return l;
}

// A login on SQLite in /dati/login, the directory from which relative company databases are
// resolved. Its user and password are the fallback for a company that gives none.
TContestoDatiDitta Contesto()
{
    TContestoDatiDitta c;
    c.Applicazione = 90;
    c.TipoLogin = tdbSQLite;
    c.ParametriLogin = Righe(QStringLiteral("DriverName=SQLite\nDatabase=/dati/login/DBLogon.db\nUser_Name=sa\nPassword=pw"));
    c.CartellaProgramma = QStringLiteral("/opt/kp7");
    return c;
}

}  // namespace

TEST(DatiDittaLogin, MenuEsclusioniEShrink)
{
    TUtenteCorrente uc;
    // Both exclusion lists apply together. An excluded ID also hides the IDs that begin with it,
    // so 1010 takes 101010 along. The "x" matches no entry and changes nothing, and a line without
    // a semicolon is dropped.
    LetturaMenu(QStringLiteral("#SHRINK->1\n"
                               "10;Anagrafiche;;\n"
                               "1010;Clienti;clienti;\n"
                               "101010;Sotto clienti;SOTTO;\n"
                               "1020;Fornitori;Fornitori;x\n"
                               "Titolo senza separatore\n"
                               "20;Vendite;;\n"
                               "2010;Offerte;OFFERTE;\n"
                               "30;CRM;;\n"
                               "2020;Fuori posto;FUORI;\n"
                               "3010;Attivita;attivita;"),
                QStringLiteral("1010"), QStringLiteral("x\n20"), uc);
    // 1010 hides its own branch, not its sibling 1020; 20 hides everything starting with 20 until
    // another excluded ID, even past the non-excluded 30.
    EXPECT_EQ(uc.Menu.Lista(),
              QStringList({"10;Anagrafiche;;", "1020;Fornitori;Fornitori;x", "30;CRM;;", "3010;Attivita;attivita;"}));
    // Runs parallel to the menu: one entry for each line kept, holding its third field in upper
    // case, or empty for a heading. The two lists must stay the same length to be read by the same
    // index.
    EXPECT_EQ(uc.ScelteABL.Lista(), QStringList({"", "FORNITORI", "", "ATTIVITA"}));
    EXPECT_TRUE(uc.ShrinkMenu);

    // The marker is matched without regard to case. A number other than 0 turns the option on, and
    // text that is no number counts as 0.
    struct Caso {
        const char *riga;
        bool shrink;
    } casi[] = {{"#shrink->0", false}, {"#SHRINK->1", true}, {"#Shrink->x", false}, {"#SHRINK->2", true}};
    for (const Caso &c : casi) {
        TUtenteCorrente u;
        // Starts from the opposite value, so the check passes only if the function really sets the
        // flag.
        u.ShrinkMenu = !c.shrink;
        LetturaMenu(QString::fromLatin1(c.riga) + QStringLiteral("\n10;A;A;"), {}, {}, u);
        EXPECT_EQ(u.ShrinkMenu, c.shrink) << c.riga;
        EXPECT_EQ(u.Menu.Count(), 1) << c.riga;  // never a menu line
    }
}

TEST(DatiDittaLogin, Moduli)
{
    TStringList m;
    // The application number is compared whole, so 900 is not taken for 90. The module of 300
    // characters is cut to 256.
    ModuliDitta(90, QStringLiteral("91;MAG\n90;CRM\n900;NO\n90;") + QString(300, QLatin1Char('X')),
                QStringLiteral("APP;Applicazione"), m);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m[0], QStringLiteral("CRM"));
    EXPECT_EQ(m[1].size(), 256);
    // None for the application: the application's own list, codes before the ";".
    ModuliDitta(90, QStringLiteral("91;MAG"), QStringLiteral("CRM;Gestione CRM\nsenza separatore\nMAG;Magazzino;x"), m);
    // The earlier modules are gone, so the output list is emptied before it is filled. The line
    // without a separator is skipped.
    EXPECT_EQ(m.Lista(), QStringList({"CRM", "MAG"}));
}

TEST(DatiDittaLogin, OpzioniUnitePerNome)
{
    // In the fourth field 0 stands for everybody, a negative number for a group (-5 is group 5)
    // and a positive one for a user. A narrower row replaces a wider one name by name: A goes from
    // "tutte" to "ditta e gruppo", while the rows of another company or application are ignored.
    const QList<TRigaOpzioniADM> righe{
        {90, "", 0, 0, "A=tutte\nB=tutte\nC=tutte"},
        {90, "ALTRA", 0, 0, "A=altra"},
        {90, "demo", 0, 0, "B=ditta\nD=   \nsenza uguale"},  // codes compare without regard to case
        {90, "", 0, -5, "C=gruppo"},
        {90, "", 0, 7, "E=utente"},
        {90, "DEMO", 0, -5, "A=ditta e gruppo"},
        {91, "DEMO", 5, 7, "G=altra applicazione"},
        {90, "DEMO", 5, 7, "B=\nF=utente=ditta"},  // an empty value keeps the wider one
    };
    TStringList o;
    OpzioniAmministratore(righe, 90, QStringLiteral("DEMO"), QString(), 5, 7, o);
    EXPECT_EQ(o.Values("A"), QStringLiteral("ditta e gruppo"));
    EXPECT_EQ(o.Values("B"), QStringLiteral("ditta"));
    EXPECT_EQ(o.Values("C"), QStringLiteral("gruppo"));
    // A value made only of blanks creates no option.
    EXPECT_EQ(o.IndexOfName("D"), -1);
    EXPECT_EQ(o.Values("E"), QStringLiteral("utente"));
    // Only the first equals sign separates name from value.
    EXPECT_EQ(o.Values("F"), QStringLiteral("utente=ditta"));
    EXPECT_EQ(o.IndexOfName("G"), -1);

    // On Oracle every company is "*": the empty code is then just another company.
    OpzioniAmministratore({{90, "*", 0, 0, "A=oracle"}, {90, "", 0, 0, "A=vuota"}}, 90, QStringLiteral("DEMO"),
                          CodiceDittaTutte(tdbOracle), 5, 7, o);
    // The code passed as "every company" decides which rows are general. With "*" the row with the
    // empty code no longer applies.
    EXPECT_EQ(o.Lista(), QStringList({"A=oracle"}));
    EXPECT_EQ(CodiceDittaTutte(tdbSQLServer), QString());
}

TEST(DatiDittaLogin, ParametriConnessione)
{
    // Type 2 rows may use the older spellings with spaces, which are renamed for the driver, and
    // "SERVER NAME" wins over a "HostName" also present. With a host but no user, as in the second
    // case, the login's sa and pw are used. For SQLite, ../altrove/X.db seen from /dati/login
    // gives /dati/altrove/X.db, and an absolute path is kept.
    struct Caso {
        int tipo;
        const char *params;
        QStringList attesi;  // lines that must be there
        QStringList assenti;
    } casi[] = {
        {2, "SERVER NAME=srv\nDATABASE NAME=db\nUSER NAME=u\nPASSWORD=p\nHostName=ignorato",
         {"HostName=srv", "DataBase=db", "User_Name=u", "Password=p", "DriverName=DevartSQLServer"}, {}},
        {2, "hostname=h\ndatabase=d", {"HostName=h", "DataBase=d", "User_Name=sa", "Password=pw"}, {}},
        // Neither host nor user: the company lives in the login database.
        {2, "", {"Database=/dati/login/DBLogon.db", "User_Name=sa"}, {"HostName="}},
        {5, "DataBase=Aziende/DEMO.db", {"DriverName=SQLite", "Database=/dati/login/Aziende/DEMO.db"}, {}},
        {5, "DataBase=../altrove/X.db", {"Database=/dati/altrove/X.db"}, {}},
        {5, "DataBase=/assoluto/X.db", {"Database=/assoluto/X.db"}, {}},
        {5, "", {"Database=/dati/login/DBLogon.db", "User_Name=sa"}, {}},
    };
    for (const Caso &c : casi) {
        TRigaDittaLogin d;
        d.TipoDataBase = c.tipo;
        d.Params = QString::fromUtf8(c.params);
        TStringList p;
        ParametriConnessioneDitta(d, Contesto(), p);
        for (const QString &r : c.attesi)
            EXPECT_TRUE(p.Lista().contains(r, Qt::CaseSensitive)) << c.params << " -> " << p.Text().toStdString();
        // Whole entries are compared, so "HostName=" means a host line with an empty value.
        for (const QString &r : c.assenti)
            EXPECT_FALSE(p.Lista().contains(r)) << c.params;
    }
}

TEST(DatiDittaLogin, LetturaCompleta)
{
    TUtenteCorrente uc;
    // User 7, with group 5 set below, selects the narrower option row, so X ends as 2 and not 1.
    // Both must be set before the reading.
    uc.Codice = 7;
    TRigaDittaLogin d;
    d.IdDitta = QStringLiteral("DEMO");
    d.DsDitta = QStringLiteral("Ditta dimostrativa");
    d.DriverName = QStringLiteral("SQLite");
    d.Params = QStringLiteral("DataBase=Aziende/DEMO.db");
    d.TipoDataBase = 5;
    d.Menu = QStringLiteral("10;CRM;;\n1010;Attività;ATTIVITA;");
    d.AliasMenu = QStringLiteral("A=B");
    d.Moduli = QStringLiteral("90;CRM");
    // Each line carries its application number before the "#", and only the one for 90 is used.
    d.Varie = QStringLiteral("91#Spool=/no\n90#Spool=/srv/spool");
    d.IdGruppoUtenti = 5;
    TContestoDatiDitta c = Contesto();
    c.PathModelli = QStringLiteral("/srv/modelli");
    // A blank folder counts as not given and falls back to the one below the program folder, as
    // does the dictionary, which is not set at all. A folder that is given only gains its final
    // slash.
    c.PathCustom = QStringLiteral("   ");
    LetturaDatiDitta(uc, d, {QString(), QStringLiteral("1010"), QStringLiteral("fav1\nfav2")},
                     {{90, "", 0, 0, "X=1"}, {90, "DEMO", 5, 7, "X=2"}}, c);
    EXPECT_EQ(uc.DatiDitta.Id, QStringLiteral("DEMO"));
    EXPECT_EQ(uc.DatiDitta.Descrizione, QStringLiteral("Ditta dimostrativa"));
    EXPECT_EQ(uc.DatiDitta.dbTipoDataBase, tdbSQLite);
    EXPECT_EQ(uc.DatiDitta.dbParams.Values("Database"), QStringLiteral("/dati/login/Aziende/DEMO.db"));
    EXPECT_EQ(uc.DatiDitta.PublicSpool, QStringLiteral("/srv/spool"));
    EXPECT_EQ(uc.Cartelle.Dizionario, QStringLiteral("/opt/kp7/Dizionario/"));
    EXPECT_EQ(uc.Cartelle.Modelli, QStringLiteral("/srv/modelli/"));
    EXPECT_EQ(uc.Cartelle.Custom, QStringLiteral("/opt/kp7/Custom/"));
    EXPECT_EQ(uc.Moduli.Lista(), QStringList({"CRM"}));
    EXPECT_EQ(uc.MenuP.Lista(), QStringList({"fav1", "fav2"}));
    // The excluded 1010 is hidden here too, so only its heading is left.
    EXPECT_EQ(uc.Menu.Lista(), QStringList({"10;CRM;;"}));
    EXPECT_EQ(uc.AliasMenu.Lista(), QStringList({"A=B"}));
    EXPECT_EQ(uc.Opzioni.Values("X"), QStringLiteral("2"));

    d.TipoDataBase = 42;  // not a known server type
    // The same user data is filled a second time, and the unknown type must replace the SQLite
    // left by the first reading.
    LetturaDatiDitta(uc, d, {}, {}, c);
    EXPECT_EQ(uc.DatiDitta.dbTipoDataBase, tdbSconosciuto);
}
