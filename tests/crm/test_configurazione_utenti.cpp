// The CRM users' configuration without widgets: the controls a definition gives, the checks before
// a save, the parameter lines of a user, the company's users from the login database, and the web
// users written to an embedded membership database.

#include "crm/activities/module/configurazione_utenti.h"
#include "crm/activities/module/dmi_xcom_web.h"
#include "crm/ditta_crm.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "base/string_list.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/script_sql.h"
#include "data/sql_testo.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Used just by the first layout test, which sets it as the dictionary path before opening the
// table; the ConfigurazioneUtenti fixture opens the same table without setting it.
const QString kFixture = PercorsoProva(ppProveCrm, "/dizionario_config/");
// Valid Base64 texts of the right sizes (a 20-byte digest, a 16-byte salt).
const QString kHash = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhM=");
const QString kSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");

// The table is handed the address of the database, so db must outlive it. Tests keep to this by
// declaring the table after their DittaCRM, which makes it the first of the two to be destroyed.
std::unique_ptr<TXMemTable> Parametri(TXDatabase &db)
{
    auto t = std::make_unique<TXMemTable>();
    t->SetDatabase(&db);
    t->SetTableName(QStringLiteral("xcom_UtentiConf"));
    t->Open();
    return t;
}

// Matches the exact field name, case included, and returns a pointer into l.Controlli, which is
// good for as long as the layout exists and its list is unchanged. An unknown name gives nullptr.
const TControlloConfig *ControlloUtenti(const TLayoutConfig &l, const QString &campo)
{
    for (const TControlloConfig &k : l.Controlli)
        if (k.Campo == campo)
            return &k;
    return nullptr;
}

// Controls are stacked in one column at x = 200. The next top is usually the control's top plus
// its height plus 3: the edit at 8 is 21 high, so the check box starts at 32, and the check box is
// 17 high, so the next row starts at 52. The colour box is 22 high but takes the same 24 pixels as
// an edit, from 52 to 76. The memo takes 56, from 76 to 132.
TEST(LayoutConfigurazioneUtenti, OgniTipoDiCampoDaUnaDefinizione)
{
    DittaCRM ditta;
    ditta.Db.SetPathDizionario(kFixture);
    auto t = Parametri(ditta.Db);
    TMisureConfig m;  // 7 pixels a character, a scroll box 700 wide
    // The third argument holds names already taken on the form. lblUtenti pushes the label of the
    // field Utenti to lblUtenti_01, while the colour field is expected to answer to cpColoreUtente
    // itself, not to a name built from FlColoreAgenda. The callback supplies the search SQL behind
    // the description boxes.
    const TLayoutConfig l = LayoutConfigurazioneUtenti(
        CampiConfigurazioneUtenti(*t), m, {QStringLiteral("lblUtenti"), QStringLiteral("cpColoreUtente")},
        [&](const QString &d) { return SQLDescrizioneRicerca(&ditta.Db, d); });
    ASSERT_TRUE(l.Costruito);

    // One expected control. The rows must stay in the order of the layout, because the loop below
    // compares them by position and not by field name.
    struct Atteso {
        const char *Campo;
        TTipoControlloConf Tipo;
        const char *Nome;
        QRect Geometria;
        const char *Etichetta;  // empty: none
    };
    // Edit widths are characters times 7 pixels: 28 is 4 characters, 77 is 11 and 147 is 21. For
    // HostSMTP 101 * 7 = 707 exceeds the room left, so the width stops at 470. The check box has
    // 17 characters of room for the 13 of "Utente attivo".
    const Atteso attesi[] = {
        {"IdAgente", TTipoControlloConf::Edit, "edIdAgente", QRect(200, 8, 28, 21), "lblIdAgente"},
        {"FlAttivo", TTipoControlloConf::Spunta, "chFlAttivo", QRect(200, 32, 17 * 7, 17), ""},
        {"FlColoreAgenda", TTipoControlloConf::Colore, "cpColoreUtente", QRect(200, 52, 224, 22), "lblFlColoreAgenda"},
        {"Note", TTipoControlloConf::Memo, "mmNote", QRect(200, 76, 210, 53), "lblNote"},
        {"FlSmtpBase", TTipoControlloConf::Elenco, "cbFlSmtpBase", QRect(200, 132, 224, 21), "lblFlSmtpBase"},
        // 101 characters would pass the scroll box: 700 - 200 - 30.
        {"HostSMTP", TTipoControlloConf::Edit, "edHostSMTP", QRect(200, 156, 470, 21), "lblHostSMTP"},
        {"PortaSMTP", TTipoControlloConf::Edit, "edPortaSMTP", QRect(200, 180, 77, 21), "lblPortaSMTP"},
        // The form's own label has the name: the next free one.
        {"Utenti", TTipoControlloConf::Edit, "edUtenti", QRect(200, 204, 42, 21), "lblUtenti_01"},
        {"passwordSMTP", TTipoControlloConf::Edit, "edpasswordSMTP", QRect(200, 228, 147, 21), "lblpasswordSMTP"},
        {"Data Inizio", TTipoControlloConf::Edit, "edData_Inizio", QRect(200, 252, 70, 21), "lblData_Inizio"},
        {"IdGruppo", TTipoControlloConf::Edit, "edIdGruppo", QRect(200, 276, 63, 21), "lblIdGruppo"},
    };
    // An ASSERT and not an EXPECT: with more controls than expected rows the loop would read past
    // the end of attesi.
    ASSERT_EQ(l.Controlli.size(), std::size(attesi));
    for (qsizetype i = 0; i < l.Controlli.size(); ++i) {
        const TControlloConfig &k = l.Controlli.at(i);
        const Atteso &a = attesi[i];
        SCOPED_TRACE(a.Campo);
        EXPECT_EQ(k.Campo, QString::fromUtf8(a.Campo));
        EXPECT_EQ(k.Tipo, a.Tipo);
        EXPECT_EQ(k.Nome, QString::fromUtf8(a.Nome));
        EXPECT_EQ(k.Geometria, a.Geometria);
        EXPECT_EQ(k.NomeEtichetta, QString::fromUtf8(a.Etichetta));
        if (!k.NomeEtichetta.isEmpty()) {
            // Labels end 4 pixels before the controls' column, 200 - 4 = 196, and sit 4 pixels
            // below the top of their control, so the first one is at 8 + 4 = 12. The check box has
            // no label and skips both tests.
            EXPECT_EQ(k.EtichettaDestra, 196);
            EXPECT_EQ(k.EtichettaTop, a.Geometria.top() + 4);
        }
    }
    // A check box shows the caption as its own text, without a colon; the other kinds carry it in
    // a separate label, where a colon is added.
    EXPECT_EQ(ControlloUtenti(l, QStringLiteral("FlAttivo"))->Testo, QStringLiteral("Utente attivo"));
    EXPECT_EQ(ControlloUtenti(l, QStringLiteral("HostSMTP"))->Etichetta, QStringLiteral("Server SMTP:"));
    EXPECT_EQ(ControlloUtenti(l, QStringLiteral("HostSMTP"))->MaxLunghezza, 100);
    EXPECT_EQ(ControlloUtenti(l, QStringLiteral("PortaSMTP"))->Formato, fnIntero);
    EXPECT_TRUE(ControlloUtenti(l, QStringLiteral("passwordSMTP"))->Password);
    EXPECT_FALSE(ControlloUtenti(l, QStringLiteral("HostSMTP"))->Password);

    // The two description boxes line up on the rightmost (the group's edit is the wider).
    const TControlloConfig *agente = ControlloUtenti(l, QStringLiteral("IdAgente"));
    const TControlloConfig *gruppo = ControlloUtenti(l, QStringLiteral("IdGruppo"));
    EXPECT_EQ(agente->NomeDescrizione, QStringLiteral("dsIdAgente"));
    // The group's edit ends at 200 + 63 = 263 and its description starts 25 pixels later, at 288.
    // The agent's edit would give 200 + 28 + 25 = 253, but its box is moved to 288 as well.
    EXPECT_EQ(agente->GeometriaDescrizione, QRect(288, 8, 1, 21));
    EXPECT_EQ(gruppo->GeometriaDescrizione, QRect(288, 276, 1, 21));
    // The statement stops at the key column, with no comparison. SQLDescrizioneValore appends " =
    // " and the value once there is one to look up.
    EXPECT_EQ(agente->SQLDescrizione, QStringLiteral("SELECT A.IdAgente, A.DsAgente FROM Agenti A WHERE A.IdAgente"));
    EXPECT_EQ(gruppo->SQLDescrizione,
              QStringLiteral("SELECT G.IdGruppo, G.DsGruppo FROM xcom_GruppiAgenti G WHERE G.IdGruppo"));
}

// Fields built by hand, with no table or dictionary behind them, reach the cases that the fixture
// definition does not: a lookup, two names that collide, and a definition that leaves nothing to
// show.
TEST(LayoutConfigurazioneUtenti, LookupBooleaniNomiRipetutiENessunCampo)
{
    TCampoConfigUtente lookup;
    lookup.Nome = QStringLiteral("Agente Zona");
    lookup.Lookup = true;
    lookup.Caption = QStringLiteral("Zona");
    TCampoConfigUtente booleano;
    booleano.Nome = QStringLiteral("FlVisto");
    booleano.Booleano = true;
    booleano.Caption = QStringLiteral("Visto");
    // Two fields whose names become one once the blank is replaced.
    TCampoConfigUtente a;
    a.Nome = QStringLiteral("Nota A");
    a.LarghezzaDisplay = 3;
    TCampoConfigUtente b = a;
    b.Nome = QStringLiteral("Nota_A");
    TCampoConfigUtente id;
    id.Nome = QStringLiteral("idoperatore");
    const TLayoutConfig l = LayoutConfigurazioneUtenti({id, lookup, booleano, a, b}, TMisureConfig(), {}, {});
    // Five fields go in and four controls come out: idoperatore is an identity field and gets no
    // control, even written in lower case.
    ASSERT_EQ(l.Controlli.size(), 4);
    EXPECT_EQ(l.Controlli[0].Tipo, TTipoControlloConf::Lookup);
    EXPECT_EQ(l.Controlli[0].Nome, QStringLiteral("cbAgente_Zona"));
    EXPECT_EQ(l.Controlli[1].Tipo, TTipoControlloConf::Spunta);
    EXPECT_EQ(l.Controlli[2].Nome, QStringLiteral("edNota_A"));
    // The control and its label are both numbered: edNota_A and lblNota_A already belong to the
    // previous field, whose blank became an underscore.
    EXPECT_EQ(l.Controlli[3].Nome, QStringLiteral("edNota_A_01"));
    EXPECT_EQ(l.Controlli[3].NomeEtichetta, QStringLiteral("lblNota_A_01"));

    // With the identity field alone there is nothing to edit, and Costruito stays false to tell
    // the form so.
    EXPECT_FALSE(LayoutConfigurazioneUtenti({id}, TMisureConfig(), {}, {}).Costruito);
}

TEST(DescrizioniConfigurazioneUtenti, IlValoreEntraComeLetteraleONumero)
{
    const QString sql = QStringLiteral("SELECT A.IdAgente, A.DsAgente FROM Agenti A WHERE A.IdAgente");
    // The last argument says whether the key is a text field. Text becomes an N'...' literal with
    // its quotes doubled, so O'B stays inside the literal; a number is appended bare.
    EXPECT_EQ(SQLDescrizioneValore(sql, QStringLiteral("O'B"), true), sql + QStringLiteral(" = N'O''B'"));
    EXPECT_EQ(SQLDescrizioneValore(sql, QStringLiteral("12"), false), sql + QStringLiteral(" = 12"));
    // A number field's text that is not a number never reaches the SQL.
    EXPECT_EQ(SQLDescrizioneValore(sql, QStringLiteral("1; DROP TABLE Agenti"), false), QString());
    // An empty value gives an empty statement even for a text key, where '' would have been valid
    // SQL: there is no description to look for.
    EXPECT_EQ(SQLDescrizioneValore(sql, QString(), true), QString());
    EXPECT_EQ(SQLDescrizioneDaSelect(QStringLiteral("Codice FROM T")), QStringLiteral("SELECT Codice FROM T"));
}

// T and the callbacks in Controlli depend on Ditta, which is declared before them and therefore
// destroyed after them. The callbacks also capture this, so they must not be used beyond the
// fixture's life.
struct ConfigurazioneUtenti : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    std::unique_ptr<TXMemTable> T;
    TControlliConfigUtente Controlli;

    void SetUp() override
    {
        // A1 and NORD are the codes that Valido uses. The cases with ZZ and XX rely on those codes
        // being absent here.
        Ditta.Esegui(QStringLiteral("INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Rossi');\n"
                                    "INSERT INTO xcom_GruppiAgenti (IdGruppo, DsGruppo) VALUES ('NORD', 'Nord');"));
        T = Parametri(Ditta.Db);
        // The check asks for the existence of a code through these callbacks, so it receives no
        // database itself. QuotedStrN turns the typed code into a literal, and a count above zero
        // means the code exists.
        Controlli.EsisteAgente = [this](const QString &c) {
            return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Agenti WHERE IdAgente = ") + QuotedStrN(c)).toInt() > 0;
        };
        Controlli.EsisteGruppo = [this](const QString &c) {
            return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_GruppiAgenti WHERE IdGruppo = ") + QuotedStrN(c))
                       .toInt() > 0;
        };
    }
    void Imposta(const char *campo, const QString &valore) { T->FieldByName(QString::fromLatin1(campo))->SetAsString(valore); }
    QString Testo(const char *campo) const { return T->FieldByName(QString::fromLatin1(campo))->AsString(); }
    // Fills the nine fields on which the cases depend with values that pass. It must reset
    // FlSmtpBase and the SMTP texts too, since a previous case may have changed them.
    void Valido()
    {
        Imposta("FlSmtpBase", QStringLiteral("0"));
        Imposta("HostSMTP", QStringLiteral("smtp.ditta.it"));
        Imposta("UserIdSMTP", QStringLiteral("crm"));
        Imposta("PasswordSMTP", QStringLiteral("segreta"));
        Imposta("UserDescrSMTP", QStringLiteral("CRM Ditta"));
        Imposta("PortaSMTP", QStringLiteral("25"));
        Imposta("IdAgente", QStringLiteral("A1"));
        Imposta("IdGruppo", QStringLiteral("NORD"));
        Imposta("IndirizzoEmail", QStringLiteral("crm@ditta.it"));
    }
};

// Most cases break two or more values at once, so the message also proves which check runs first:
// with port 0 and the unknown agent ZZ the answer is about the port.
TEST_F(ConfigurazioneUtenti, IControlliSiFermanoAlPrimoErroreNellOrdine)
{
    // Valori holds the changes made to a valid configuration, and an empty Messaggio means the
    // configuration is accepted. Blanks count as missing. An empty agent is refused when a group
    // is given but accepted when the group is empty too.
    struct Caso {
        std::vector<std::pair<const char *, const char *>> Valori;
        const char *Messaggio;
    };
    const Caso casi[] = {
        {{}, ""},
        // Every fault at once: the SMTP host comes first.
        {{{"HostSMTP", " "}, {"IdAgente", ""}, {"IndirizzoEmail", ""}}, "Inserire Host SMTP."},
        {{{"UserIdSMTP", ""}, {"PasswordSMTP", ""}}, "Inserire Utente SMTP."},
        {{{"PasswordSMTP", "  "}, {"PortaSMTP", "0"}}, "Inserire Password Utente SMTP."},
        {{{"UserDescrSMTP", ""}}, "Inserire Descrizione Utente"},
        {{{"PortaSMTP", "0"}, {"IdAgente", "ZZ"}}, "Inserire Porta SMTP"},
        {{{"IdAgente", ""}, {"IdGruppo", "XX"}}, "Impostare il codice agente di appartenenza !"},
        {{{"IdAgente", "ZZ"}, {"IdGruppo", "XX"}}, "Codice Agente Errato !"},
        {{{"IdGruppo", "XX"}, {"IndirizzoEmail", ""}}, "Codice Gruppo Agenti Errato !"},
        {{{"IndirizzoEmail", " "}}, "Inserire indirizzo email di partenza."},
        {{{"IndirizzoEmail", "crm.ditta.it"}}, "Formato indirizzo non corretto."},
        // The common SMTP settings: the user's own are not asked for.
        {{{"FlSmtpBase", "1"}, {"HostSMTP", ""}, {"PortaSMTP", "0"}}, ""},
        {{{"IdAgente", ""}, {"IdGruppo", ""}}, ""},
    };
    for (const Caso &c : casi) {
        // The table is shared by the whole loop, so each case starts again from valid values.
        // Without this the faults of one case would still be there in the next and would hide its
        // message.
        Valido();
        QString descrizione;
        for (const auto &[campo, valore] : c.Valori) {
            Imposta(campo, QString::fromUtf8(valore));
            descrizione += QString::fromLatin1(campo) + QLatin1Char('=') + QString::fromUtf8(valore) + QLatin1Char(' ');
        }
        SCOPED_TRACE(descrizione.toStdString());
        EXPECT_EQ(ControllaConfigurazioneUtente(*T, Controlli), QString::fromUtf8(c.Messaggio));
    }
}

// The check is not read-only: with the common SMTP settings it empties the user's own host, user
// and password in the table it is given, so a later save cannot store them. The sender's
// description is kept.
TEST_F(ConfigurazioneUtenti, ConSMTPComuneITreValoriSonoSvuotati)
{
    Valido();
    Imposta("FlSmtpBase", QStringLiteral("1"));
    EXPECT_EQ(ControllaConfigurazioneUtente(*T, Controlli), QString());
    EXPECT_EQ(Testo("HostSMTP"), QString());
    EXPECT_EQ(Testo("UserIdSMTP"), QString());
    EXPECT_EQ(Testo("PasswordSMTP"), QString());
    EXPECT_EQ(Testo("UserDescrSMTP"), QStringLiteral("CRM Ditta"));
}

// Loads a row with outdated lines, changes two fields and saves. Parametri must then be rebuilt
// from the table's fields, not patched line by line, which is how lines without a field disappear.
TEST_F(ConfigurazioneUtenti, ParametriRiscrittiDaOgniCampoERigheEstraneeTolte)
{
    // CampoTolto matches no field, abc cannot go into the numeric PortaSMTP, and IdOperatore=99
    // contradicts the row's own key, 7.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (7, 'Bianchi', "
                                "'IdAgente=A1\r\nCampoTolto=1\r\nPortaSMTP=abc\r\nHostSMTP=smtp.vecchio.it\r\n"
                                "IdOperatore=99');"));
    EXPECT_TRUE(CaricaConfigurazioneUtente(Ditta.Db, 7, *T));
    // The identity fields come from the row and not from the parameter lines, so the 99 in the
    // text does not replace 7.
    EXPECT_EQ(Testo("IdOperatore"), QStringLiteral("7"));
    EXPECT_EQ(Testo("DsOperatore"), QStringLiteral("Bianchi"));
    EXPECT_EQ(Testo("IdAgente"), QStringLiteral("A1"));
    EXPECT_EQ(Testo("HostSMTP"), QStringLiteral("smtp.vecchio.it"));
    // A value the field refuses, and a missing one, give the empty value (the default is not kept).
    EXPECT_EQ(T->FieldByName(QStringLiteral("PortaSMTP"))->AsInteger(), 0);
    EXPECT_EQ(Testo("IndirizzoEmail"), QString());

    Imposta("HostSMTP", QStringLiteral("  smtp.nuovo.it "));
    Imposta("DsOperatore", QStringLiteral("Bianchi Anna"));
    SalvaConfigurazioneUtente(Ditta.Db, 7, *T);
    TStringList righe;
    righe.SetText(Ditta.Valore(QStringLiteral("SELECT Parametri FROM xcom_Utenti WHERE IdOperatore = 7")).toString());
    // Builds the expected text from the table itself: one Name=value line for each non-identity
    // field, in field order and trimmed, with empty values included. A field added to the
    // definition needs no change here.
    QStringList attese;
    for (TField *f : T->Fields())
        if (!CampoIdentitaUtente(f->FieldName()))
            attese << f->FieldName() + QLatin1Char('=') + f->AsString().trimmed();
    // Must stop the test on a mismatch, because attese.at(i) in the loop is valid only while i is
    // below its size.
    ASSERT_EQ(righe.Count(), attese.size());
    for (int i = 0; i < righe.Count(); ++i)
        EXPECT_EQ(righe[i], attese.at(i));
    EXPECT_EQ(righe.Values(QStringLiteral("HostSMTP")), QStringLiteral("smtp.nuovo.it"));
    EXPECT_EQ(righe.IndexOfName(QStringLiteral("CampoTolto")), -1);
    EXPECT_EQ(righe.IndexOfName(QStringLiteral("IdOperatore")), -1);
    // Looks for the whole line "IndirizzoEmail=", which tells a stored empty value from a line
    // that is not there.
    EXPECT_GE(righe.IndexOf(QStringLiteral("IndirizzoEmail=")), 0);
    // The description is an identity field: it is saved in its own column and stays out of
    // Parametri.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsOperatore FROM xcom_Utenti WHERE IdOperatore = 7")).toString(),
              QStringLiteral("Bianchi Anna"));
}

// Loading returns false for a user without a row but leaves the table ready to be filled. The save
// then has to insert row 12, since an UPDATE would match nothing.
TEST_F(ConfigurazioneUtenti, UnUtenteSenzaRigaLaOttieneAlSalvataggio)
{
    EXPECT_FALSE(CaricaConfigurazioneUtente(Ditta.Db, 12, *T));
    Imposta("DsOperatore", QStringLiteral("Verdi"));
    Imposta("IdAgente", QStringLiteral("A1"));
    SalvaConfigurazioneUtente(Ditta.Db, 12, *T);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsOperatore FROM xcom_Utenti WHERE IdOperatore = 12")).toString(),
              QStringLiteral("Verdi"));
    TStringList righe;
    righe.SetText(Ditta.Valore(QStringLiteral("SELECT Parametri FROM xcom_Utenti WHERE IdOperatore = 12")).toString());
    EXPECT_EQ(righe.Values(QStringLiteral("IdAgente")), QStringLiteral("A1"));
}

TEST(UtentiLogonCRM, GliUtentiDelCRMSenzaRigaLaRicevonoConLaDescrizioneDellaSuite)
{
    // The text is compared exactly, including the two blanks before '90' and the one at the end.
    EXPECT_EQ(CondizioneUtentiLogon(QStringLiteral("D1")),
              QStringLiteral("UD.IdDitta = 'D1' AND UD.IdApplicazione =  '90' "));
    // Declared before the login database, so the connection is destroyed before the folder is
    // removed together with the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("login.db"));
    // User 5 is in two groups of D1 and must be listed once. User 8 has application 90 only for
    // D2, and D1 only for application 1, so neither of its rows qualifies.
    CreaDatabaseSQLite(file, LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/login.sql")) +
                                 QStringLiteral("\nINSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES "
                                                "(3, 'Neri', 1), (5, 'Gialli', 0), (8, 'Altra', 0);\n"
                                                "INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) "
                                                "VALUES (90, 'D1', 0, 5), (90, 'D1', 1, 5), (90, 'D1', 0, 3), "
                                                "(1, 'D1', 0, 8), (90, 'D2', 0, 8);"));
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("LoginProva"));
    login.SetTipoDataBase(tdbSQLite);
    login.Params().SetValues(QStringLiteral("Database"), file);
    login.Open();
    const QList<TUtenteLogon> utenti = LeggiUtentiLogon(login, QStringLiteral("D1"));
    ASSERT_EQ(utenti.size(), 2);
    // User 5 was inserted first, yet 3 leads: the list follows the user id, not the order of
    // insertion.
    EXPECT_EQ(utenti[0].IdUtente, 3);
    EXPECT_TRUE(utenti[0].Admin);
    EXPECT_EQ(utenti[1].IdUtente, 5);
    EXPECT_FALSE(utenti[1].Admin);

    DittaCRM ditta;
    ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (3, 'Neri CRM');"));
    // Returns the ids that received a row. User 3 already has one and keeps its CRM description,
    // 'Neri CRM', instead of the login's 'Neri'; a second run finds nobody missing and returns an
    // empty list.
    EXPECT_EQ(AggiungiUtentiMancanti(ditta.Db, utenti), QList<int>{5});
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT DsOperatore FROM xcom_Utenti WHERE IdOperatore = 5")).toString(),
              QStringLiteral("Gialli"));
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT DsOperatore FROM xcom_Utenti WHERE IdOperatore = 3")).toString(),
              QStringLiteral("Neri CRM"));
    EXPECT_TRUE(AggiungiUtentiMancanti(ditta.Db, utenti).isEmpty());
}

// Web writes through its own connection, while Logon is a second one on the same SQLite file, used
// to read the results back. It therefore sees what was committed, not what is still pending.
struct UtentiWeb : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOMWEB Web;

    void SetUp() override
    {
        Web.SetDatabaseDitta(&Ditta.Db);
        Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES "
                                    "(4, 'Rossi', 'IndirizzoEmail=rossi@ditta.it');"));
    }
    // Kept out of SetUp because one test needs the membership file to be missing at first. The
    // path comes from FileLogonSQLite, so the tests and Web open the same file.
    void CreaLogon()
    {
        CreaDatabaseSQLite(TDMIXCOMWEB::FileLogonSQLite(Ditta.Db),
                           LeggiRisorsa(PercorsoProva(ppRisorse, "/crm/XCOM_Logon.sql")));
        Logon.SetDatabaseName(QStringLiteral("LogonProva"));
        Logon.SetTipoDataBase(tdbSQLite);
        Logon.Params().SetValues(QStringLiteral("Database"), TDMIXCOMWEB::FileLogonSQLite(Ditta.Db));
        Logon.Open();
    }
    QVariant Valore(const QString &sql) { return Logon.ValoreSQL(sql); }
    TXDatabase Logon;
};

TEST_F(UtentiWeb, SalvatoDueVolteUnSoloUtenteEIlRuoloAggiornato)
{
    CreaLogon();
    Web.PasswordHashIniziale = kHash;
    Web.PasswordSaltIniziale = kSalt;
    // The first argument picks the role, 0 for agente and 1 for amministratore; the second is the
    // CRM operator.
    Web.AggiornaUtentiWeb(0, 4);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 1);
    const QString id = Valore(QStringLiteral("SELECT UserId FROM aspnet_Users WHERE UserName = 'Rossi'")).toString();
    ASSERT_FALSE(id.isEmpty());
    // The columns are joined into one text so that a single comparison covers them. A NULL in any
    // of them would make the whole result NULL and fail the test.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Password || '|' || PasswordSalt || '|' || Email || '|' || PasswordFormat "
                                    "|| '|' || IsApproved FROM aspnet_Membership")).toString(),
              kHash + QLatin1Char('|') + kSalt + QStringLiteral("|rossi@ditta.it|1|1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Id_AspNetUser FROM lirraweb_User_Operatore WHERE IdOperatore = 4")).toString(), id);
    // Holds the query for the user's role, not a role: it is run again after the second save, when
    // the answer must be amministratore.
    const QString agente = QStringLiteral("SELECT R.LoweredRoleName FROM aspnet_UsersInRoles UR "
                                          "JOIN aspnet_Roles R ON R.RoleId = UR.RoleId WHERE UR.UserId = '%1'").arg(id);
    EXPECT_EQ(Valore(agente).toString(), QStringLiteral("agente"));

    // The second save must recognise the user by the operator link and change the role in place. A
    // second row in any of the three tables would mean it was treated as new.
    Web.AggiornaUtentiWeb(1, 4);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_UsersInRoles")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM lirraweb_User_Operatore")).toInt(), 1);
    EXPECT_EQ(Valore(agente).toString(), QStringLiteral("amministratore"));
    EXPECT_FALSE(Web.Logon_CRMWEB->Connected());

    // A user with no CRM row is left alone.
    Web.AggiornaUtentiWeb(0, 99);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 1);
}

TEST_F(UtentiWeb, SenzaPasswordInizialeNessunUtenteWebEUnMessaggioChiaro)
{
    CreaLogon();
    try {
        // A try block instead of EXPECT_THROW, because the text of the message is checked too;
        // FAIL covers the case where nothing is thrown.
        Web.AggiornaUtentiWeb(0, 4);
        FAIL() << "creato senza password iniziale";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Password iniziale degli utenti web non impostata")));
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 0);

    // Read from the CRM parameters; a text that is not such a digest is refused as well.
    Ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '01', "
                                "'WebPasswordHash=corta\r\nWebPasswordSalt=") + kSalt + QStringLiteral("');"));
    EXPECT_THROW(Web.AggiornaUtentiWeb(0, 4), EXError);
    // Web is the same object as in the refused calls and its own two properties are still unset,
    // so this success shows that the parameters are read again at each call.
    Ditta.Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'WebPasswordHash=") + kHash +
                 QStringLiteral("\r\nWebPasswordSalt=") + kSalt + QStringLiteral("' WHERE Modulo = 'WLRA';"));
    Web.AggiornaUtentiWeb(0, 4);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM aspnet_Users")).toInt(), 1);
}

TEST_F(UtentiWeb, UnNomeGiaPresenteOUnDatabaseMancanteNonSonoUnSuccesso)
{
    Web.PasswordHashIniziale = kHash;
    Web.PasswordSaltIniziale = kSalt;
    EXPECT_THROW(Web.AggiornaUtentiWeb(0, 4), EDatabaseError);
    // SQLite normally creates a missing file when it opens it. The failed call must not leave an
    // empty database behind, which would later look like a real one.
    EXPECT_FALSE(QFile::exists(TDMIXCOMWEB::FileLogonSQLite(Ditta.Db)));

    CreaLogon();
    // A different operator whose name differs from 'Rossi' only in case: web user names must be
    // unique regardless of case.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES "
                                "(6, 'rossi', 'IndirizzoEmail=altro@ditta.it');"));
    Web.AggiornaUtentiWeb(0, 4);
    try {
        Web.AggiornaUtentiWeb(0, 6);
        FAIL() << "due utenti web con lo stesso nome";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nome utente già presente"))) << e.Message().toStdString();
    }
    // The refused operator 6 must leave no link behind; the one that remains belongs to operator
    // 4.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM lirraweb_User_Operatore")).toInt(), 1);
}

TEST(UtentiWebSQLServer, ConnessioneETestiDelDatabaseDegliUtentiWeb)
{
    // Never opened: this test compares connection parameters and SQL texts, so no server is
    // needed.
    TXDatabase ditta;
    ditta.SetTipoDataBase(tdbSQLServer);
    ditta.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("srv\\kp7"));
    ditta.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    ditta.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("kp7"));
    ditta.Params().SetValues(QStringLiteral("Password"), QStringLiteral("pw"));
    TStringList p;
    TDMIXCOMWEB::ParametriConnessioneWeb(ditta, p);
    // Server, user and password are taken over from the company's connection, and only the
    // database name is replaced.
    EXPECT_EQ(p.Text(), QStringLiteral("HostName=srv\\kp7\r\nUser_Name=kp7\r\nPassword=pw\r\nDataBase=XCOM_Logon\r\n"));
    EXPECT_EQ(TDMIXCOMWEB::SQLRuolo(TDMIXCOMWEB::NomeRuolo(0)),
              QStringLiteral("SELECT RoleId FROM aspnet_Roles WHERE LoweredRoleName = N'agente'"));
    EXPECT_EQ(TDMIXCOMWEB::NomeRuolo(1), QStringLiteral("amministratore"));
    EXPECT_EQ(TDMIXCOMWEB::SQLUtenteOperatore(4),
              QStringLiteral("SELECT Id_AspNetUser FROM lirraweb_User_Operatore WHERE IdOperatore = 4"));
    // The flag tells whether a row already exists: true gives an UPDATE, false an INSERT, as in
    // the next check. Joining with a bar would reveal any extra statement in the list.
    EXPECT_EQ(TDMIXCOMWEB::SQLAggiornaRuolo(QStringLiteral("U1"), QStringLiteral("R1"), true).join(QLatin1Char('|')),
              QStringLiteral("UPDATE aspnet_UsersInRoles SET RoleId = N'R1' WHERE UserId = N'U1'"));
    EXPECT_EQ(TDMIXCOMWEB::SQLAggiornaOperatore(4, QStringLiteral("U1"), false).join(QLatin1Char('|')),
              QStringLiteral("INSERT INTO lirraweb_User_Operatore (IdOperatore, Id_AspNetUser) VALUES (4, N'U1')"));
}

} // namespace
