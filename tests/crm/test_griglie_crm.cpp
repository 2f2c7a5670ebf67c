// What the CRM's grid frames decide without a widget: state colours, double-click choices,
// contacts' second lines, document numbers, and the statements they read with, as text and run on
// an embedded company (the file store's catalogue attached beside it).

#include "crm/activities/views/griglie_crm_regole.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/script_sql.h"
#include "ditta_crm.h"
#include "ui/controls/griglia_colonne.h"

#include <QHash>
#include <gtest/gtest.h>

namespace
{

// A fixed day at midnight, passed to the rules as the current time, so the results do not depend
// on when the tests run. Fractions added to it are hours: 0.5 is noon.
const TDateTime kOggi = EncodeDate(2026, 12, 15);

// Collects one column as text in dataset order. It starts from the first row wherever the cursor
// was and leaves it at the end.
QStringList Colonna(TXClientDataSet &q, const QString &campo)
{
    QStringList l;
    for (q.First(); !q.Eof(); q.Next())
        l << q.FieldByName(campo)->AsString();
    return l;
}

} // namespace

TEST(GriglieCRM, ColoriDelloStato)
{
    // A default QColor is invalid, and stands for a colour the grid must leave as it is.
    const QColor invariato;
    // In state 0 the colour depends on the start day: yellow before today, none today, grey after.
    // States 1, 2 and 3 have their own colour, and unknown states such as 7 and -1 change nothing
    // even when the start is past.
    const struct {
        int stato;
        TDateTime inizio;
        QColor sfondo;
        QColor testo;
    } casi[] = {
        {0, kOggi - 1 + 0.9, ColoreDaWindows(0x00FFFF), invariato},  // yesterday, late in the day
        {0, kOggi, invariato, invariato},
        {0, kOggi + 0.99, invariato, invariato},  // today, any time
        {0, kOggi + 1, ColoreDaWindows(0xC0C0C0), invariato},
        {1, kOggi + 5, ColoreDaWindows(0x008000), ColoreDaWindows(0xFFFFFF)},
        {2, kOggi - 5, QColor(255, 128, 0), invariato},
        {3, kOggi, ColoreDaWindows(0x0000FF), invariato},
        {7, kOggi - 5, invariato, invariato},
        {-1, kOggi - 5, invariato, invariato},
    };
    for (const auto &c : casi) {
        // The current time is noon, to show that whole days are compared. A start at midnight
        // today is half a day past and not late, while one at 0.9 of yesterday, 0.6 of a day
        // before, is.
        const TColoriStato r = ColoriStatoMovimento(c.stato, c.inizio, kOggi + 0.5);
        EXPECT_EQ(r.Sfondo, c.sfondo) << c.stato << " " << c.inizio;
        EXPECT_EQ(r.Testo, c.testo) << c.stato << " " << c.inizio;
        // Cambia must agree with the background: true when it is a valid colour, false when it is
        // to be left alone.
        EXPECT_EQ(r.Cambia(), c.sfondo.isValid()) << c.stato << " " << c.inizio;
    }
    // The platform's named colours themselves.
    EXPECT_EQ(ColoriStatoMovimento(1, kOggi, kOggi).Sfondo, QColor(0, 128, 0));
    // Windows keeps red in the lowest byte, so 0x0000FF is red, not blue. These checks use plain
    // RGB values to catch an exchange of red and blue, which the table would miss because it goes
    // through the same conversion.
    EXPECT_EQ(ColoriStatoMovimento(3, kOggi, kOggi).Sfondo, QColor(255, 0, 0));
    EXPECT_EQ(ColoriStatoMovimento(0, kOggi - 1, kOggi).Sfondo, QColor(255, 255, 0));
    EXPECT_EQ(ColoriStatoMovimento(0, kOggi + 1, kOggi).Sfondo, QColor(192, 192, 192));
}

TEST(GriglieCRM, SceltaDelDoppioClic)
{
    // The choice is a text of parts divided by semicolons: a code, the key and, for procedure 2, a
    // final T. Procedures 0 and 3 give an empty text, and so does key 0 with a valid procedure.
    const struct {
        int proc;
        qint64 chiave;
        const char *scelta;
    } casi[] = {
        {1, 42, "WLRA0013F;42"}, {2, 42, "WLRA0013F;42;T"}, {3, 42, ""},
        {0, 42, ""},             {1, 0, ""},                {2, 0, ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(SceltaDoppioClicMovimento(c.proc, c.chiave), QString::fromLatin1(c.scelta)) << c.proc << " " << c.chiave;
    EXPECT_EQ(SceltaDoppioClicAppunto(9), QStringLiteral("WLRA0038F;9"));
    EXPECT_EQ(SceltaDoppioClicAppunto(0), QString());
}

TEST(GriglieCRM, SecondeRigheDeiContatti)
{
    // Stands for the contact's record. Telefono1 is filled as well, so a rule that returned the
    // column's own value, 02 111, instead of the second number would be noticed.
    const QHash<QString, QString> riga{
        {"DatiAggiuntivi", "Ufficio acquisti"}, {"IdCap", "20100"}, {"Localita", "Milano"}, {"IdProvincia", "MI"},
        {"Telefono2", "02 222"}, {"TelFax", "02 333"}, {"xcomSkypId", "mario.rossi"}, {"Telefono1", "02 111"}};
    const auto valore = [&](const QString &c) { return riga.value(c); };
    // Pairs each column with the text expected under it. The address line joins postcode, town and
    // province with blanks, and the mail column is recognised in both spellings.
    const struct {
        const char *campo;
        const char *testo;
    } casi[] = {{"RagioneSociale", "Ufficio acquisti"}, {"Indirizzo", "20100 Milano MI"}, {"Telefono1", "02 222"},
                {"TelCellulare", "02 333"},             {"EMail", "mario.rossi"},          {"email", "mario.rossi"}};
    for (const auto &c : casi) {
        // Starts from a text that is not empty, to show that the function overwrites it.
        QString t = QStringLiteral("x");
        EXPECT_TRUE(SecondaRigaContatto(QString::fromLatin1(c.campo), valore, t)) << c.campo;
        EXPECT_EQ(t, QString::fromUtf8(c.testo)) << c.campo;
    }
    QString t = QStringLiteral("x");
    // A column without a second line returns false and also empties the text, so nothing is left
    // over from the cell before.
    EXPECT_FALSE(SecondaRigaContatto(QStringLiteral("Qualifica"), valore, t));
    EXPECT_TRUE(t.isEmpty());
    // An address with nothing under it keeps its separators, and so draws nothing visible.
    EXPECT_TRUE(SecondaRigaContatto(QStringLiteral("Indirizzo"), [](const QString &) { return QString(); }, t));
    // Three empty parts joined by two blanks.
    EXPECT_EQ(t, QStringLiteral("  "));
}

TEST(GriglieCRM, ProgressivoDelDocumento)
{
    // Values arrive as numbers or as text. What is not a whole number gives -1, as do NULL and an
    // empty text, because 0 is a valid progressive. 99999999999 is a whole number but does not fit
    // an int, whose maximum is 2147483647, and gives -1 as well.
    const struct {
        QVariant valore;
        int atteso;
    } casi[] = {{QVariant(3), 3},          {QVariant(QStringLiteral("12")), 12}, {QVariant(QStringLiteral(" 4 ")), 4},
                {QVariant(0), 0},          {QVariant(QStringLiteral("x")), -1},  {QVariant(QStringLiteral("")), -1},
                {QVariant(), -1},          {QVariant(QStringLiteral("2.5")), -1}, {QVariant(QStringLiteral("-3")), -3},
                {QVariant(QStringLiteral("99999999999")), -1}};
    for (const auto &c : casi)
        EXPECT_EQ(ProgressivoFileStore(c.valore), c.atteso) << c.valore.toString().toStdString();
}

TEST(GriglieCRM, CondizioniDeiDatiNelleCartelle)
{
    // The blanks at the end belong to the expected text, as these conditions are compared
    // character by character.
    EXPECT_EQ(CondizioneAllegatiMovimento(123), QStringLiteral("A.Kmovimenti = 123 "));
    // The destination 3 is passed but left out, because the last argument is false; the quote in
    // the account is doubled. The same call with true adds the destination.
    EXPECT_EQ(CondizioneAllegatiConto(QStringLiteral("CL"), QStringLiteral("O'12"), 3, false),
              QStringLiteral("M.IdContoTp = 'CL' AND  M.IdConto = 'O''12'"));
    EXPECT_EQ(CondizioneAllegatiConto(QStringLiteral("CL"), QStringLiteral("12"), 3, true),
              QStringLiteral("M.IdContoTp = 'CL' AND  M.IdConto = '12' AND M.IdDestinazione = 3"));
    EXPECT_EQ(CondizioneAppunti(5), QStringLiteral("A.IdOperatore = 5 "));
    // A condition that matches no row, used until the host sets a real one, so that the grid opens
    // empty instead of reading every movement.
    EXPECT_EQ(CondizioneMovimentiVuota(), QStringLiteral("T.KMovimenti = -1"));
}

// The statements are compared as text, since no server is connected. The same function runs
// against SQLite in the tests further down.
TEST(GriglieCRM, TestiDelFileStoreSuSQLServer)
{
    TXDatabase server;
    server.SetTipoDataBase(tdbSQLServer);
    TRichiestaAllegatiFS r;
    r.NomeDbFS = QStringLiteral("KP7_FS");
    r.IdDitta = QStringLiteral("001");
    r.IdContoTp = QStringLiteral("CL");
    r.IdConto = QStringLiteral("00000012");
    r.KMovimento = 55;
    r.KInvioT = 7;
    // The part shared by all the selects, with its final blank, so the expected texts below show
    // just what differs.
    const QString da = QStringLiteral("KP7_FS.dbo.FsElenco E  LEFT JOIN KP7_FS.dbo.FsCategorie C ON C.IdCategoria = E.IdCategoria ");
    // One select for the movement and one for its mass sending, joined by UNION ALL. The ORDER BY
    // stands once at the end and sorts the whole result.
    EXPECT_EQ(SQLAllegatiFileStore(server, r),
              QStringLiteral(" SELECT E.*, C.DsCategoria FROM ") + da +
                  QStringLiteral(" WHERE E.IdDitta = '001'  AND E.IdDocumento = '55'  AND E.Classe = 'xcom_movimenti' "
                                 " UNION ALL  SELECT E.*, C.DsCategoria FROM ") +
                  da +
                  QStringLiteral(" WHERE E.IdDitta = '001'  AND E.IdDocumento = '7'  AND E.Classe = 'xcom_massivo'  "
                                 " ORDER BY E.Classe, E.IdDocumento, E.Progressivo "));

    // Without a mass sending no second class: key 0 is every other movement's.
    r.KInvioT = 0;
    EXPECT_EQ(SQLAllegatiFileStore(server, r),
              QStringLiteral(" SELECT E.*, C.DsCategoria FROM ") + da +
                  QStringLiteral(" WHERE E.IdDitta = '001'  AND E.IdDocumento = '55'  AND E.Classe = 'xcom_movimenti' "
                                 " ORDER BY E.Classe, E.IdDocumento, E.Progressivo "));

    // The account: its movements', its mass sendings' and its own, the destination on both of the first.
    r.KMovimento = 0;
    r.IdConto = QStringLiteral("O'12");
    r.IdDestinazione = 2;
    r.ConDestinazione = true;
    const QString ditta = QStringLiteral(" WHERE E.IdDitta = '001' ");
    // The third select adds the account as constants because the parts of a UNION must have the
    // same number of columns. Its document key is type and account joined, CL and O'12, with the
    // quote doubled as in any literal. Sendings with key 0 are excluded, and the destination does
    // not apply to the account's own documents.
    EXPECT_EQ(SQLAllegatiFileStore(server, r),
              QStringLiteral(" SELECT M.IdContoTp, M.IdConto, E.*, C.DsCategoria FROM ") + da +
                  QStringLiteral(" LEFT JOIN xcom_Movimenti M ON (M.KMovimenti = E.IdDocumento) ") + ditta +
                  QStringLiteral(" AND M.IdContoTp = 'CL' AND M.IdConto = 'O''12' AND M.IdDestinazione = 2 AND "
                                 "E.Classe = 'xcom_movimenti'  UNION ALL ") +
                  QStringLiteral(" SELECT M.IdContoTp, M.IdConto, E.*, C.DsCategoria FROM ") + da +
                  QStringLiteral(" LEFT JOIN xcom_Movimenti M ON (M.KInvioT = E.IdDocumento) ") + ditta +
                  QStringLiteral(" AND M.IdContoTp = 'CL' AND M.IdConto = 'O''12' AND M.KInvioT <> '0'  AND "
                                 "M.IdDestinazione = 2 AND E.Classe = 'xcom_massivo'  UNION ALL ") +
                  QStringLiteral(" SELECT 'CL' as IdContoTp, 'O''12' as IdConto, E.*, C.DsCategoria FROM ") + da +
                  ditta +
                  QStringLiteral(" AND E.IdDocumento = 'CLO''12' AND E.Classe = 'xcom_daticfp'  ORDER BY E.Classe, "
                                 "E.IdDocumento, E.Progressivo "));

    // A store name that is not plain is an identifier; none at all is refused.
    r.NomeDbFS = QStringLiteral("Archivio]FS");
    // Inside brackets SQL Server needs a closing bracket doubled, otherwise the name would end at
    // Archivio.
    EXPECT_TRUE(SQLAllegatiFileStore(server, r).contains(QStringLiteral("FROM [Archivio]]FS].dbo.FsElenco E ")));
    r.NomeDbFS.clear();
    // With no store name there is no table to read from, so the function throws instead of
    // building a statement.
    EXPECT_THROW(SQLAllegatiFileStore(server, r), std::exception);
}

namespace
{

// An embedded company with movements of two accounts, one assigned to three users, and the file
// store's catalogue attached under a name that is not plain.
struct GriglieSuDitta : ::testing::Test {
    DittaCRM Ditta;

    void SetUp() override
    {
        // Account O'12 has movement 10 without destination or sending, and movement 11 with
        // destination 2 and sending 900. Movement 20 belongs to another account. A3.pdf hangs on
        // key 11 with origin 2, so it must not appear among the movement's attachments.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (2, 'Bruno');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (3, 'Carla');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, IdOperatore, KInvioT)
    VALUES (10, 2026, 10, 'CL', 'O''12', 0, 1, 0);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, IdOperatore, KInvioT)
    VALUES (11, 2026, 11, 'CL', 'O''12', 2, 1, 900);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, IdOperatore, KInvioT)
    VALUES (20, 2026, 20, 'CL', '00000020', 0, 1, 0);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore) VALUES (10, 1);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore) VALUES (10, 2);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore) VALUES (10, 3);
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (1, 10, 'A1.pdf', 0);
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (2, 11, 'A2.pdf', 0);
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (3, 11, 'A3.pdf', 2);
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (4, 20, 'A4.pdf', 0);
)"));
        const QString indice = Ditta.Dir.filePath(QStringLiteral("archivio.db"));
        // The catalogue is a second SQLite file. It holds documents for each of the three classes,
        // and three to be left out: key 0 of the sendings, movement 20 of the other account, and
        // company 002 with the same key 10.
        CreaDatabaseSQLite(indice, QStringLiteral(R"(
CREATE TABLE FsElenco (IdDitta VARCHAR(10), Classe VARCHAR(50), IdDocumento VARCHAR(50), Progressivo INTEGER,
    Titolo VARCHAR(100), IdCategoria INTEGER, NomeFile VARCHAR(100));
CREATE TABLE FsCategorie (IdCategoria INTEGER, DsCategoria VARCHAR(50));
INSERT INTO FsCategorie VALUES (1, 'Offerte');
INSERT INTO FsElenco VALUES ('001', 'xcom_movimenti', '10', 0, 'Offerta', 1, 'o.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_movimenti', '10', 1, 'Offerta 2', 1, 'o2.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_movimenti', '11', 0, 'Verbale', 0, 'v.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_massivo', '900', 0, 'Circolare', 0, 'c.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_massivo', '0', 0, 'Di nessuno', 0, 'n.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_daticfp', 'CLO''12', 0, 'Visura', 0, 'vi.pdf');
INSERT INTO FsElenco VALUES ('001', 'xcom_movimenti', '20', 0, 'Altro conto', 0, 'a.pdf');
INSERT INTO FsElenco VALUES ('002', 'xcom_movimenti', '10', 5, 'Altra ditta', 0, 'x.pdf');
)"));
        // The name contains a blank, so it has to be quoted here, and the statements under test
        // must quote it too.
        Ditta.Db.ExecuteDirect(QStringLiteral("ATTACH DATABASE '") + indice + QStringLiteral("' AS \"Archivio FS\""));
    }

    // A request for account O'12 of company 001. Both keys at 0 ask for the whole account; the
    // destination is not set here, and the test that needs it adds it.
    TRichiestaAllegatiFS Richiesta(qint64 movimento, qint64 invio)
    {
        TRichiestaAllegatiFS r;
        r.NomeDbFS = QStringLiteral("Archivio FS");
        r.IdDitta = QStringLiteral("001");
        r.IdContoTp = QStringLiteral("CL");
        r.IdConto = QStringLiteral("O'12");
        r.KMovimento = movimento;
        r.KInvioT = invio;
        return r;
    }
    // Runs the statement exactly as built, so a syntax error or a badly quoted name shows up here
    // even if the text looks right.
    QStringList Titoli(const QString &sql)
    {
        TXClientDataSet q;
        q.SetDBConnection(&Ditta.Db);
        q.SetCommandText(sql);
        q.Open();
        return Colonna(q, QStringLiteral("Titolo"));
    }
    // Reads through a template as the grids do: the template is set first, then its condition and
    // order, and the dataset is opened last, when the statement is complete.
    QStringList Leggi(const QStringList &modello, const QString &where, const QString &order, const QString &campo)
    {
        TXClientDataSet q;
        q.SetDBConnection(&Ditta.Db);
        q.SetXSQL(modello);
        q.ImpostaSQL(where, order);
        q.Open();
        return Colonna(q, campo);
    }
};

} // namespace

TEST_F(GriglieSuDitta, FileStoreDelMovimentoEDelConto)
{
    // The mass sending's document comes first because the classes are in alphabetical order,
    // xcom_massivo before xcom_movimenti.
    EXPECT_EQ(Titoli(SQLAllegatiFileStore(Ditta.Db, Richiesta(11, 900))), QStringList({"Circolare", "Verbale"}));
    // A movement without mass sending does not list the documents stored under key 0.
    EXPECT_EQ(Titoli(SQLAllegatiFileStore(Ditta.Db, Richiesta(10, 0))), QStringList({"Offerta", "Offerta 2"}));
    // The account: all three groups, ordered by class (own, mass sendings, movements), the other company's and account's left out.
    EXPECT_EQ(Titoli(SQLAllegatiFileStore(Ditta.Db, Richiesta(0, 0))),
              QStringList({"Visura", "Circolare", "Offerta", "Offerta 2", "Verbale"}));
    TRichiestaAllegatiFS d = Richiesta(0, 0);
    // The flag makes the destination count; the number alone would be ignored.
    d.ConDestinazione = true;
    d.IdDestinazione = 2;
    // Destination 2 belongs to movement 11, so the two documents of movement 10 disappear.
    // Circolare stays through sending 900 of movement 11, and Visura because it belongs to the
    // account itself.
    EXPECT_EQ(Titoli(SQLAllegatiFileStore(Ditta.Db, d)), QStringList({"Visura", "Circolare", "Verbale"}));
}

TEST_F(GriglieSuDitta, MovimentiEAllegatiNelleCartelle)
{
    // Before the host sets a condition no movement is read.
    EXPECT_EQ(Leggi(SQLGrigliaMovimenti(), CondizioneMovimentiVuota(), QString(), QStringLiteral("KMovimenti")),
              QStringList());
    // A movement assigned to three users is listed three times, each with its user.
    EXPECT_EQ(Leggi(SQLGrigliaMovimenti(), QStringLiteral("T.KMovimenti = 10"), QStringLiteral("D.IdOperatore"),
                    QStringLiteral("DsOperatore2")),
              QStringList({"Anna", "Bruno", "Carla"}));
    // A3.pdf has the same key 11 but origin 2. The condition names the key alone, so the origin is
    // filtered by the template.
    EXPECT_EQ(Leggi(SQLAllegatiCartelle(), CondizioneAllegatiMovimento(11), QString(), QStringLiteral("DsAllegato")),
              QStringList({"A2.pdf"}));
    // Destination 0 is passed with the flag off, so movements of every destination are read, and
    // A2.pdf of destination 2 is included.
    EXPECT_EQ(Leggi(SQLAllegatiCartelle(),
                    CondizioneAllegatiConto(QStringLiteral("CL"), QStringLiteral("O'12"), 0, false), QString(),
                    QStringLiteral("DsAllegato")),
              QStringList({"A1.pdf", "A2.pdf"}));
    // With the flag on, movement 10 has destination 0 and its A1.pdf drops out.
    EXPECT_EQ(Leggi(SQLAllegatiCartelle(),
                    CondizioneAllegatiConto(QStringLiteral("CL"), QStringLiteral("O'12"), 2, true), QString(),
                    QStringLiteral("DsAllegato")),
              QStringList({"A2.pdf"}));
    // Without a condition only origin 0.
    EXPECT_EQ(Leggi(SQLAllegatiCartelle(), QString(), QString(), QStringLiteral("DsAllegato")).size(), 3);
}
