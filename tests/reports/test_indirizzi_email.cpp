/*
 * Checks how a list of e-mail addresses is chosen, loaded, ticked, sorted and turned back into one
 * string. TIndirizziEMail builds the SQL text for a category number, which the first test compares
 * without opening a database. The other tests use a SQLite company database made anew for each of
 * them, so they may delete rows or drop a table. There the given addresses are set before Carica,
 * which reads a category into Voci and ticks the matching lines; Ordina and ClicColonna then sort
 * them, and Risultato joins the ticked ones.
 */
#include "reports/printing/indirizzi_email.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "ditta_indirizzi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class IndirizziEMail : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The file is created with its tables and rows first; db is then pointed at the same path
        // and opened.
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QString::fromUtf8(SchemaIndirizzi));
        db.SetDatabaseName(QStringLiteral("IndirizziEMail"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
        db.Open();
    }

    // Keeps the order of the list, so comparing the result with a fixed list checks the sorting as
    // well.
    QStringList Indirizzi(const TIndirizziEMail &m) const
    {
        QStringList r;
        for (const TVoceIndirizzoEMail &v : m.Voci())
            r << v.EMail;
        return r;
    }

    // Compares with case and returns the first match, or null. The pointer refers to an element
    // inside the list of m, so it must not be used after that list is reloaded or extended.
    const TVoceIndirizzoEMail *Voce(const TIndirizziEMail &m, const QString &email) const
    {
        for (const TVoceIndirizzoEMail &v : m.Voci())
            if (v.EMail == email)
                return &v;
        return nullptr;
    }

    // Declared before db, so it is destroyed after it: the connection is gone by the time the
    // folder with its file is removed.
    QTemporaryDir dir;
    TXDatabase db;
};

} // namespace

TEST(IndirizziEMailSQL, CustomersPartAndDeliveryPartAreTheServerTextAsWritten)
{
    EXPECT_EQ(TIndirizziEMail::IstruzioneSQL(tdbSQLServer, 1, {}),
              QStringLiteral("SELECT CAST( 0 AS INTEGER ) AS ImageIndex, RagioneSociale, Localita, CAST( Referente AS "
                             "NVARCHAR ( 55 ) ) AS Referente, CONVERT( NVarchar(80), EMail ) EMail, CAST( NULL AS "
                             "ntext ) AS ElencoCC\n"
                             "FROM Clienti\n"
                             "WHERE ( EMail <> '' ) AND ( NOT EMail IS NULL )\n"
                             "ORDER BY 2, 4"));
    // The certified addresses of the provisional suppliers: image 6, the referent marked.
    EXPECT_EQ(TIndirizziEMail::IstruzioneSQL(tdbSQLServer, 13, {}),
              QStringLiteral("SELECT CAST( 6 AS INTEGER ) AS ImageIndex, RagioneSociale, Localita, CAST( 'PEC ' + "
                             "Referente AS NVARCHAR ( 55 ) ) AS Referente, CONVERT( NVarchar(80), EMailPEC ) EMail, "
                             "CAST( NULL AS ntext ) AS ElencoCC\n"
                             "FROM FornitoriProvv\n"
                             "WHERE ( EMailPEC <> '' ) AND ( NOT EMailPEC IS NULL ) AND ( IdFornitore = '' ) AND "
                             "( DataDefStato IS NULL )\n"
                             "ORDER BY 2, 4"));
    // A delivery category has a name, a document type and a position. Type 4 ends up in the joins,
    // and position 15 is the number that selects the category in the call below. The query has two
    // halves: recipients of the account itself, with image 7, and those of its destinations, with
    // image 8.
    const QList<TCategoriaRecapiti> recapiti{{QStringLiteral("Recapiti offerte"), 4, 15}};
    EXPECT_EQ(TIndirizziEMail::IstruzioneSQL(tdbSQLServer, 15, recapiti),
              QStringLiteral("SELECT CAST( 7 AS INTEGER ) AS ImageIndex, P.RagioneSociale, P.Localita, CONVERT( "
                             "NVarchar(55), N'Recapiti offerte' ) AS Referente, R.Recapito AS EMail, R.ElencoCC\n"
                             "FROM IDMCliFor R\n"
                             "INNER JOIN PianoConti P ON P.IdContoTP = R.IdContoTP AND P.IdConto = R.IdConto AND "
                             "R.FlTipoDocumento = 4\n"
                             "WHERE R.IdDestinazione = 0 AND R.FlTipoInvio = 0 AND R.FLUtilizzo = 0\n"
                             "UNION ALL\n"
                             "SELECT CAST( 8 AS INTEGER ) AS ImageIndex, P.RagioneSociale, P.Localita, CONVERT( "
                             "NVarchar(55), N'Recapiti offerte' ) AS Referente, R.Recapito AS EMail, R.ElencoCC\n"
                             "FROM IDMCliFor R\n"
                             "INNER JOIN Destinazioni P ON P.IdContoTP = R.IdContoTP AND P.IdConto = R.IdConto AND "
                             "P.IdDestinazione = R.IdDestinazione AND R.FlTipoDocumento = 4\n"
                             "WHERE R.IdDestinazione <> 0 AND R.FlTipoInvio = 0 AND R.FLUtilizzo = 0\n"
                             "ORDER BY 2, 4"));
    // SQLite: the same union, the lengths cut by substr.
    EXPECT_EQ(TIndirizziEMail::IstruzioneSQL(tdbSQLite, 9, {}),
              QStringLiteral("SELECT CAST( 0 AS INTEGER ) AS ImageIndex, C.RagioneSociale, CO.Localita, substr( 'PEC ' "
                             "|| CO.RagioneSociale, 1, 55 ) AS Referente, substr( CO.EMailPEC, 1, 80 ) AS EMail, CAST( "
                             "NULL AS ntext ) AS ElencoCC\n"
                             "FROM Contatti CO INNER JOIN Clienti C ON C.IdConto = CO.IdConto\n"
                             "WHERE ( CO.EMailPEC <> '' ) AND ( NOT CO.EMailPEC IS NULL ) AND ( CO.IdContoTp = 'CL' )\n"
                             "ORDER BY 2, 4"));
    // All accounts: the fourteen account parts and two per delivery category, offered or not.
    const QString tutte =
        TIndirizziEMail::IstruzioneSQL(tdbSQLServer, 0, TIndirizziEMail::CategorieRecapiti());
    // Fourteen account parts and two for each of eleven delivery categories make 36 queries,
    // joined by 35 UNION ALL.
    EXPECT_EQ(tutte.count(QStringLiteral("UNION ALL")), 14 + 2 * 11 - 1);
    // The one category passed has position 15, so 16 matches nothing and the statement is empty.
    EXPECT_EQ(TIndirizziEMail::IstruzioneSQL(tdbSQLServer, 16, recapiti), QString());
}

// With no delivery row, only the fixed categories; otherwise the categories with recipients follow in
// their own order, fax and obsolete rows not counting.
TEST_F(IndirizziEMail, DeliveryCategoriesOfferedOnlyForTheTypesWithRecipients)
{
    {
        TIndirizziEMail m(&db);
        const QStringList attese = TIndirizziEMail::CategorieFisse() +
                                   QStringList{QStringLiteral("Recapiti fatture di vendita"), QStringLiteral("Recapiti DDT")};
        EXPECT_EQ(m.Categorie(), attese);
        // There are fifteen fixed categories, numbered from 0 to 14, so the first delivery
        // category with recipients gets 15 and the next 16. Those not offered keep -1.
        EXPECT_EQ(m.Recapiti()[1].Posizione, 15);
        EXPECT_EQ(m.Recapiti()[4].Posizione, 16);
        EXPECT_EQ(m.Recapiti()[3].Posizione, -1); // only a fax
        EXPECT_EQ(m.Recapiti()[6].Posizione, -1); // only an obsolete row
    }
    db.ExecuteDirect(QStringLiteral("DELETE FROM IDMCliFor"));
    // A new object is needed: the categories offered depend on the delivery rows found, and these
    // have just been deleted.
    TIndirizziEMail m(&db);
    EXPECT_EQ(m.Categorie().size(), 15);
    EXPECT_EQ(m.Categorie(), TIndirizziEMail::CategorieFisse());
}

TEST_F(IndirizziEMail, AllAccountsListEveryKindOnceAndPecWithItsMark)
{
    TIndirizziEMail m(&db);
    // An empty list of addresses, so no line starts out ticked.
    m.ImpostaIndirizzi(QString());
    m.Carica(0);
    const QStringList indirizzi = Indirizzi(m);
    // Sorted by name, then referent.
    EXPECT_EQ(indirizzi.size(), 13) << indirizzi.join(QLatin1Char(' ')).toStdString();
    for (const char *atteso : {"info@alfa.it", "alfa@pec.it", "info@beta.it", "ordini@gamma.it", "anna@alfa.it",
                               "luca@gamma.it", "nuovo@prospetto.it", "magazzino@alfa.it", "fatture@alfa.it",
                               "ddt@alfa.it"})
        EXPECT_TRUE(indirizzi.contains(QString::fromLatin1(atteso))) << atteso;
    // Converted provisional customers, the customer without address, fax and obsolete recipients: absent.
    for (const char *assente : {"conv1@prospetto.it", "conv2@prospetto.it", "0612345", "x@beta.it", ""})
        EXPECT_FALSE(indirizzi.contains(QString::fromLatin1(assente))) << assente;
    // Stops here if the address is missing, because the next line uses the pointer. Alfa appears
    // twice with the same referent: plain for the ordinary address, and with PEC in front for the
    // certified one.
    ASSERT_TRUE(Voce(m, QStringLiteral("alfa@pec.it")));
    EXPECT_EQ(Voce(m, QStringLiteral("alfa@pec.it"))->Referente, QStringLiteral("PEC Rossi"));
    EXPECT_EQ(Voce(m, QStringLiteral("info@alfa.it"))->Referente, QStringLiteral("Rossi"));
    EXPECT_EQ(Voce(m, QStringLiteral("anna@alfa.it"))->Referente, QStringLiteral("Bianchi Anna"));
    EXPECT_EQ(Voce(m, QStringLiteral("anna@alfa.it"))->RagioneSociale, QStringLiteral("Alfa S.r.l."));
    // Image 8 marks a recipient tied to a destination, and so the place, Lodi, is the
    // destination's.
    EXPECT_EQ(Voce(m, QStringLiteral("ddt@alfa.it"))->ImageIndex, 8);
    EXPECT_EQ(Voce(m, QStringLiteral("ddt@alfa.it"))->Localita, QStringLiteral("Lodi"));
    EXPECT_EQ(Voce(m, QStringLiteral("nuovo@prospetto.it"))->ImageIndex, 5);
}

// A recipient with three addresses in copy (and empty parts between them) gives four lines with its
// name, place and referent; each line ticks by its own address.
TEST_F(IndirizziEMail, CopiesOfADeliveryRecipientBecomeLinesOfTheirOwn)
{
    TIndirizziEMail m(&db);
    // Ticks one of the copies and not the main address, to show that the lines made from one row
    // do not share their tick.
    m.ImpostaIndirizzi(QStringLiteral("b@alfa.it"));
    m.Carica(15);
    // The recipient comes first and its copies follow; the empty parts between them give no line.
    ASSERT_EQ(Indirizzi(m), (QStringList{QStringLiteral("fatture@alfa.it"), QStringLiteral("a@alfa.it"),
                                         QStringLiteral("b@alfa.it"), QStringLiteral("c@alfa.it")}));
    for (const TVoceIndirizzoEMail &v : m.Voci()) {
        EXPECT_EQ(v.ImageIndex, 7);
        EXPECT_EQ(v.RagioneSociale, QStringLiteral("Alfa S.r.l."));
        EXPECT_EQ(v.Referente, QStringLiteral("Recapiti fatture di vendita"));
        EXPECT_EQ(v.Spuntata, v.EMail == QStringLiteral("b@alfa.it"));
    }
}

TEST_F(IndirizziEMail, GivenListTicksItsAddressesAndOkReturnsEachOnce)
{
    TIndirizziEMail m(&db);
    // A blank after the ";" does not hide the second address.
    m.ImpostaIndirizzi(QStringLiteral("info@alfa.it; ordini@gamma.it"));
    m.Carica(0);
    m.Ordina();
    EXPECT_TRUE(Voce(m, QStringLiteral("info@alfa.it"))->Spuntata);
    EXPECT_TRUE(Voce(m, QStringLiteral("ordini@gamma.it"))->Spuntata);
    EXPECT_FALSE(Voce(m, QStringLiteral("info@beta.it"))->Spuntata);
    // The result is joined with ";" and no blank, whatever the spacing of the list that was given.
    EXPECT_EQ(m.Risultato(), QStringLiteral("info@alfa.it;ordini@gamma.it"));
    // The same address ticked twice (another case) comes once, at its first place.
    TVoceIndirizzoEMail doppia = *Voce(m, QStringLiteral("info@alfa.it"));
    doppia.EMail = QStringLiteral("INFO@alfa.it");
    m.Voci().append(doppia);
    EXPECT_EQ(m.Risultato(), QStringLiteral("info@alfa.it;ordini@gamma.it"));
    // Taken by reference, otherwise the ticks would be cleared on copies and the result would not
    // become empty.
    for (TVoceIndirizzoEMail &v : m.Voci())
        v.Spuntata = false;
    EXPECT_EQ(m.Risultato(), QString());
}

TEST_F(IndirizziEMail, ColumnClicksSortWithoutCaseAndReverse)
{
    TIndirizziEMail m(&db);
    m.Carica(1);
    m.Ordina();
    // "beta" between "Alfa" and nothing else: case does not count.
    EXPECT_EQ(Indirizzi(m), (QStringList{QStringLiteral("info@alfa.it"), QStringLiteral("info@beta.it")}));
    m.ClicColonna(1); // place: Milano, Roma
    EXPECT_EQ(m.ColumnOrder, 1);
    EXPECT_FALSE(m.ColumnOrderDesc);
    EXPECT_EQ(m.Voci()[0].Localita, QStringLiteral("Milano"));
    // A second click on the same column reverses the order.
    m.ClicColonna(1);
    EXPECT_TRUE(m.ColumnOrderDesc);
    EXPECT_EQ(m.Voci()[0].Localita, QStringLiteral("Roma"));
    m.ClicColonna(3);
    EXPECT_FALSE(m.ColumnOrderDesc);
    EXPECT_EQ(m.Voci()[0].EMail, QStringLiteral("info@alfa.it"));
}

TEST_F(IndirizziEMail, MissingTableIsADatabaseErrorAndLeavesNoRows)
{
    TIndirizziEMail m(&db);
    m.Carica(1);
    // The list must hold rows before the failure, or finding it empty afterwards would prove
    // nothing.
    ASSERT_FALSE(m.Voci().isEmpty());
    db.ExecuteDirect(QStringLiteral("DROP TABLE Fornitori"));
    // Category 4 reads the dropped table. The error reaches the caller, and the rows of category 1
    // must not stay behind as if they were the answer.
    EXPECT_THROW(m.Carica(4), EDatabaseError);
    EXPECT_TRUE(m.Voci().isEmpty());
}
