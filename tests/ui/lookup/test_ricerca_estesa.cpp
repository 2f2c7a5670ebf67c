/*
 * Runs TXRicercaEstesa against a small SQLite table to check what happens to a text typed in a
 * code field. One matching row completes the text, several open a search window with the text left
 * as typed, and none leaves it alone without a window. Each test puts a text in the fake edit,
 * calls Esegui and reads back the text, the associated description and the recorded window
 * openings. The edit and the database last for the whole test, so inserted rows, Condizione,
 * Formato and Aperte carry over from one call to the next until reset.
 */
#include "base/errori.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "ui/lookup/ricerca_estesa.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The edit as the search sees it: its text, a dataset for the associated fields, the form's
// condition and the search windows it would open.
class EditFinto final : public IEditRicercaEstesa {
public:
    EditFinto()
    {
        Campi.FieldDefs.Add(QStringLiteral("IdArticolo"), ftWideString, 6);
        Campi.FieldDefs.Add(QStringLiteral("DsArticolo"), ftWideString, 40);
        Campi.CreateDataSet();
        // The record stays open for insertion, so both the search and the tests can set its fields
        // without calling Edit first.
        Campi.Append();
    }
    QString Testo() const override { return FTesto; }
    void SetTesto(const QString &t) override { FTesto = t; }
    // The method is const but the search writes through the returned pointer, hence the cast.
    TDataSet *DataSetCampi() const override { return const_cast<TXCustomClientDataSet *>(&Campi); }
    int CodiceFormato() const override { return Formato; }
    // Matches the width of Codice and sets the length for zero padding: "42" becomes "000042".
    int DimensioneCampo() const override { return 6; }
    QString CondizioneRicerca() override { return Condizione; }
    // Records the request instead of opening a window, e.g. "0 Articoli.Codice=12": order 0 is a
    // search by code, 1 by description. FTesto is not touched, as if the user had chosen nothing.
    void ApriRicerca(int ordine, const QString &parametri) override
    {
        Aperte << QString::number(ordine) + QLatin1Char(' ') + parametri;
    }
    QString Ds() const { return Campi.FieldByName(QStringLiteral("DsArticolo"))->AsString(); }

    QString FTesto;
    int Formato = 0;
    QString Condizione;
    QStringList Aperte;
    TXCustomClientDataSet Campi;
};

class RicercaEstesaProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("azienda.db"));
        // The rows are picked for their overlaps: one code starts with "12", three with "500", two
        // descriptions contain "ross", and of the two "Bullone" one is inactive.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE Articoli (Codice VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(40) COLLATE NOCASE, Attivo SMALLINT NOT NULL DEFAULT 1);
INSERT INTO Articoli VALUES ('1234', 'Vite rossa', 1);
INSERT INTO Articoli VALUES ('000042', 'Dado', 1);
INSERT INTO Articoli VALUES ('5001', 'Rondella rossastra', 1);
INSERT INTO Articoli VALUES ('5002', 'Bullone verde', 1);
INSERT INTO Articoli VALUES ('5003', 'Bullone lungo', 0);
)"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }
    // Rewrites the same file on each call; WriteOnly truncates it, so a filter from an earlier
    // call does not linger. The returned object works on the fixture's edit and database and must
    // not outlive them.
    std::unique_ptr<TXRicercaEstesa> Ricerca(const QString &filtro = QString(),
                                             const QStringList &assoc = {QStringLiteral("IdArticolo=Codice"),
                                                                         QStringLiteral("DsArticolo=Descrizione")})
    {
        const QString file = dir.filePath(QStringLiteral("ARTICOLI.ricx"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw EXError(QStringLiteral("ricx non scritto"));
        f.write("CampoKey=Codice\r\nCampoDsc=Descrizione\r\nTabella=Articoli\r\n");
        if (!filtro.isEmpty())
            f.write("Filtro=" + filtro.toUtf8() + "\r\n");
        // Closing flushes the text to disk before the constructor below reads it.
        f.close();
        return std::make_unique<TXRicercaEstesa>(&edit, file, &db, assoc);
    }
    QString Esegui(const QString &testo, const QString &filtro = QString())
    {
        edit.FTesto = testo;
        Ricerca(filtro)->Esegui();
        return edit.FTesto;
    }

    // Declared before db so that it is destroyed after it: the directory is removed once the
    // database object is gone.
    QTemporaryDir dir;
    TXDatabase db;
    EditFinto edit;
};
}  // namespace

TEST_F(RicercaEstesaProva, CodiceInParteCompletatoOFinestraPerCodice)
{
    EXPECT_EQ(Esegui(QStringLiteral("12")), QStringLiteral("1234"));
    EXPECT_EQ(edit.Ds(), QStringLiteral("Vite rossa"));
    EXPECT_TRUE(edit.Aperte.isEmpty());

    // A second code starting with "12" makes the text ambiguous, so the window opens instead of a
    // completion.
    db.Esegui(QStringLiteral("INSERT INTO Articoli VALUES ('1299', 'Vite nera', 1)"));
    EXPECT_EQ(Esegui(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(edit.Aperte, QStringList{"0 Articoli.Codice=12"});

    // An exact code changes nothing, although it is also the start of another one.
    edit.Campi.FieldByName(QStringLiteral("DsArticolo"))->SetAsString(QStringLiteral("invariata"));
    edit.Aperte.clear();
    EXPECT_EQ(Esegui(QStringLiteral("1234")), QStringLiteral("1234"));
    db.Esegui(QStringLiteral("INSERT INTO Articoli VALUES ('12340', 'Vite lunga', 1)"));
    EXPECT_EQ(Esegui(QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(edit.Ds(), QStringLiteral("invariata"));
    EXPECT_TRUE(edit.Aperte.isEmpty());
}

TEST_F(RicercaEstesaProva, DescrizioneConAsteriscoFiltroECondizioneDelForm)
{
    // The asterisk searches inside the description: "verde" occurs in 5002 alone, while "ross"
    // occurs in 1234 and 5001 and opens the window with the asterisk kept.
    EXPECT_EQ(Esegui(QStringLiteral("*verde")), QStringLiteral("5002"));
    EXPECT_EQ(Esegui(QStringLiteral("*ross")), QStringLiteral("*ross"));
    EXPECT_EQ(edit.Aperte, QStringList{"1 Articoli.Descrizione=*ross"});
    edit.Aperte.clear();
    EXPECT_EQ(Esegui(QStringLiteral("*giallo")), QStringLiteral("*giallo"));
    EXPECT_TRUE(edit.Aperte.isEmpty());

    // Only active rows: one "Bullone" left.
    EXPECT_EQ(Esegui(QStringLiteral("Bull"), QStringLiteral("Attivo = 1")), QStringLiteral("5002"));
    // The form's condition drops 5001, so "*ross" is left with one row and completes.
    edit.Condizione = QStringLiteral("Codice <> '5001'");
    EXPECT_EQ(Esegui(QStringLiteral("*ross")), QStringLiteral("1234"));
    // Without the brackets AND would bind before OR, and 5001, being active, would pass despite
    // the form's condition. The trailing AND is where the typed text's own condition is attached.
    EXPECT_EQ(Ricerca(QStringLiteral("Attivo = 1 OR Attivo = 2"))->Prefisso(edit.Condizione),
              QStringLiteral("SELECT Codice, Descrizione FROM Articoli WHERE ( Attivo = 1 OR Attivo = 2 ) AND "
                             "( Codice <> '5001' ) AND "));
    EXPECT_EQ(Ricerca()->Prefisso(QString()), QStringLiteral("SELECT Codice, Descrizione FROM Articoli WHERE "));
}

TEST_F(RicercaEstesaProva, CodiceInteroRiempitoDiZeriSoloNellaRicercaEsatta)
{
    auto r = Ricerca();
    struct Caso {
        int formato;
        const char *testo, *esatto;
    };
    // Padding needs format 1 and an integer shorter than the field: "4a" is not a number and
    // "1234567" already exceeds six characters.
    for (const Caso &c : {Caso{1, "42", "000042"}, Caso{1, "4a", "4a"}, Caso{0, "42", "42"}, Caso{1, "1234567", "1234567"}}) {
        edit.Formato = c.formato;
        edit.FTesto = QString::fromUtf8(c.testo);
        EXPECT_EQ(r->TestoEsatto(), QString::fromUtf8(c.esatto)) << c.testo;
    }
    edit.Formato = 1;
    // The padded form serves the lookup only and is not written back to the edit.
    EXPECT_EQ(Esegui(QStringLiteral("42")), QStringLiteral("42"));  // exact once padded
    EXPECT_TRUE(edit.Aperte.isEmpty());
    edit.Formato = 0;
    // Here the text is matched as typed, and "00004" begins one code only.
    EXPECT_EQ(Esegui(QStringLiteral("00004")), QStringLiteral("000042"));  // the start of the code
}

TEST_F(RicercaEstesaProva, TestoDigitatoNonCambiaLaSQLESenzaAssociazioniSoloIlCodice)
{
    // A quote that escaped its literal could match rows, which would show as a changed text or an
    // opened window.
    for (const char *t : {"x' OR '1'='1", "O'Brien", "'; DROP TABLE Articoli; --"}) {
        EXPECT_EQ(Esegui(QString::fromUtf8(t)), QString::fromUtf8(t));
        EXPECT_TRUE(edit.Aperte.isEmpty()) << t;
    }
    // COUNT(*) returns a row even for an empty table, so this shows that the table still exists.
    EXPECT_EQ(db.Esegui(QStringLiteral("SELECT COUNT(*) FROM Articoli")).next(), true);
    auto r = Ricerca(QString(), {});
    // Without a line for the key column, the search adds one mapping it to itself, ahead of the
    // others.
    EXPECT_EQ(r->CampiRet(), QStringList{"Codice=Codice"});
    EXPECT_EQ(Ricerca(QString(), {QStringLiteral("DsArticolo=Descrizione")})->CampiRet(),
              (QStringList{"Codice=Codice", "DsArticolo=Descrizione"}));
    edit.FTesto = QStringLiteral("500");
    edit.Campi.FieldByName(QStringLiteral("DsArticolo"))->SetAsString(QStringLiteral("prima"));
    r->Esegui();
    EXPECT_EQ(edit.Aperte, QStringList{"0 Articoli.Codice=500"});
    // An exact code, and no line for DsArticolo: the description keeps its earlier value.
    edit.FTesto = QStringLiteral("5001");
    r->Esegui();
    EXPECT_EQ(edit.Ds(), QStringLiteral("prima"));
}

TEST_F(RicercaEstesaProva, ColonnaSbagliataArrivaAlChiamante)
{
    const QString file = dir.filePath(QStringLiteral("X.ricx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CampoKey=Manca\nCampoDsc=Descrizione\nTabella=Articoli\n");
    f.close();
    // The constructor accepts the unknown column, which fails only when the query runs; a missing
    // file already fails in the constructor.
    TXRicercaEstesa r(&edit, file, &db, {});
    edit.FTesto = QStringLiteral("1");
    EXPECT_THROW(r.Esegui(), std::exception);
    EXPECT_THROW(TXRicercaEstesa(&edit, dir.filePath(QStringLiteral("nessuno.ricx")), &db, {}), EXError);
}
