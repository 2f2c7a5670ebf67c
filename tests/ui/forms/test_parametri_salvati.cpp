/*
 * Tests the saving and recall of named parameter sets, kept as rows of ParametriEsecuzione under
 * form class name, user and number. The fixture builds a temporary company database and a field
 * descriptor, opens a memory table on them and installs ProcFormParametri, the global callback
 * that tells which dataset belongs to a form. The manager counts and lists the rows,
 * TXSalvataggioParametri turns the fields of the memory table into name=value text, and
 * ApplicaParametri puts such text back into fields. User, working date and callback are global, so
 * they are set before each test and put back after it.
 */
#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/azienda_prova.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/forms/parametri_salvati.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class TFProvaPars : public QObject {
    Q_OBJECT
};

class TXManagerSostituto : public TXLoadSaveParamsManager {
    Q_OBJECT
public:
    // The registry receives only metaobjects, and a metaobject can build an instance only through
    // a constructor marked Q_INVOKABLE.
    Q_INVOKABLE explicit TXManagerSostituto(QObject *owner = nullptr) : TXLoadSaveParamsManager(owner) {}
};

// Fields: TipoDati|Lunghezza|Decimali|Visibile|Modificabile|Richiesto|ValoreMin|ValoreMax|Formato|
// TipoInput|LivelloProt|TipoRicerca|ColonnaRicerca|Manutenzione|DefaultVal|FileRicerca|Ricerca|Etichetta
const char *const Descrittore = "_VERSIONE_=1\n"
                                "Nota=7|0|0|1|1|0|||0|0|0|0|0|||||Nota\n"
                                "Anno=2|0|0|1|1|0|||0|0|0|0|0|||||Anno\n"
                                "DataDa=6|0|0|1|1|0|||0|0|0|0|0||INIZIOM|||Dal\n"
                                "DataA=6|0|0|1|1|0|||0|0|0|0|0|||||Al\n"
                                "Cliente=0|10|0|1|1|0|||0|0|0|0|0|||||Cliente\n";

// A company ("GlobalDatabase") where user 5 has sets 1 and 3 of the test form, besides its layout
// (-1) and another user's set; the parameter form's memory table; user 5 and a working date.
class ParametriSalvati : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both global values are saved before anything can fail: GoogleTest runs TearDown even
        // when an ASSERT in SetUp fails, and TearDown writes these copies back.
        utentePrima = UtenteCorrente().Codice;
        dataPrima = UtenteCorrente().Data;
        UtenteCorrente().Codice = 5;
        UtenteCorrente().Data = EncodeDate(2024, 5, 17);
        const QString file = CreaAziendaDiProva(dir, QStringLiteral(R"(
INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARS', 5, -1, NULL, 'layout');
INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARS', 5, 1, 'Mensile', 'Anno=2020');
INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARS', 5, 3, 'Annuale', 'Anno=2021');
INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARS', 6, 7, 'Altro utente', 'Anno=1999');
INSERT INTO ParametriEsecuzione VALUES ('TFALTRA', 5, 1, 'Altra form', 'Anno=1998');
)"));
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        // The base name must equal the table name given to mem below, because the fields are
        // looked up by that name in the dictionary path of db.
        QFile f(dir.filePath(QStringLiteral("diz/ParProva.defm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Descrittore);
        // Closing flushes the buffered text; f stays in scope until SetUp ends, so without this
        // mem.Open() could read an incomplete file.
        f.close();
        db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        mem.SetDatabase(&db);
        mem.SetTableName(QStringLiteral("ParProva"));
        mem.Open();
        form.Form = &oggetto;
        form.DataSet = &mem;
        // Copies form at each call, so a test can change its dataset after SetUp and the next call
        // sees the change. For an object other than oggetto it returns false, which marks that
        // object as no parameter form.
        ProcFormParametri = [this](QObject *o, TXFormParametri &p) {
            if (o != &oggetto)
                return false;
            p = form;
            return true;
        };
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so it is removed before the fixture is destroyed.
        ProcFormParametri = nullptr;
        UtenteCorrente().Codice = utentePrima;
        UtenteCorrente().Data = dataPrima;
    }
    TField *Campo(const char *nome) { return mem.FieldByName(QString::fromLatin1(nome)); }
    QString Parametri(int progressivo)
    {
        return db.ValoreSQL(QStringLiteral("SELECT Parametri FROM ParametriEsecuzione WHERE Programma = "
                                           "'TFPROVAPARS' AND IdUtente = 5 AND Progressivo = %1")
                                .arg(progressivo))
            .toString();
    }

    int utentePrima = 0;
    TDateTime dataPrima = 0;
    // Members are destroyed in reverse order: mem goes before the db it points to, and the
    // directory with the database file is removed last.
    QTemporaryDir dir;
    TXDatabase db;
    TXMemTable mem;
    TFProvaPars oggetto;
    TXFormParametri form;
};

}  // namespace

TEST_F(ParametriSalvati, ManagerCountsAndListsTheUsersSetsOfTheForm)
{
    auto m = CreaLoadSaveParamsManager();
    m->Initialize(&db);
    EXPECT_EQ(m->GetFormName(&oggetto), QStringLiteral("TFPROVAPARS"));
    EXPECT_TRUE(m->IsValidFormType(&oggetto));
    EXPECT_TRUE(m->ConsentiSalvataggio(&oggetto));
    // Sets 1 and 3 count; -1 is the layout, 7 belongs to user 6 and the last row to another form.
    EXPECT_EQ(m->ContaParametriSalvati(QStringLiteral("TFPROVAPARS")), 2);
    EXPECT_TRUE(m->EsistonoParametriSalvati(&oggetto));

    // Two sets of the same name: both listed, by number.
    db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFPROVAPARS', 5, 2, 'Annuale', 'x')"));
    TXLoadSaveParamList lista;
    // The list starts with a blank element to show that the call replaces the contents: three rows
    // give size 3, not 4.
    lista.push_back(std::make_unique<TXLoadSaveParam>());
    m->GetElencoParametriSalvati(&oggetto, lista);
    ASSERT_EQ(lista.size(), 3u);
    // Names sort first, then numbers: Annuale 2, Annuale 3, Mensile 1.
    EXPECT_EQ(lista[0]->FName, QStringLiteral("Annuale"));
    EXPECT_EQ(lista[0]->FProgressivo, 2);
    EXPECT_EQ(lista[1]->FProgressivo, 3);
    EXPECT_EQ(lista[1]->FValues, QStringLiteral("Anno=2021"));
    EXPECT_EQ(lista[2]->FName, QStringLiteral("Mensile"));

    // The count is cached until forgotten.
    db.ExecuteDirect(QStringLiteral("DELETE FROM ParametriEsecuzione WHERE Progressivo > 0"));
    // The rows are gone, yet the answer is still true because direct SQL does not pass through the
    // manager. RemoveInfo drops the kept count, and the next call finds zero sets.
    EXPECT_TRUE(m->EsistonoParametriSalvati(&oggetto));
    m->RemoveInfo(QStringLiteral("TFPROVAPARS"));
    EXPECT_FALSE(m->EsistonoParametriSalvati(&oggetto));

    // A form whose main dataset is not a memory table can neither save nor recall.
    TXTable tabella;
    form.DataSet = &tabella;
    EXPECT_FALSE(m->ConsentiSalvataggio(&oggetto));
    EXPECT_FALSE(m->EsistonoParametriSalvati(&oggetto));
    QObject estraneo;
    EXPECT_FALSE(m->IsValidFormType(&estraneo));
}

TEST_F(ParametriSalvati, FactoryGivesTheRegisteredManager)
{
    RegistroFactory().Registra(TXLoadSaveParamsManager::staticMetaObject, TXManagerSostituto::staticMetaObject);
    auto m = CreaLoadSaveParamsManager();
    EXPECT_STREQ(m->metaObject()->className(), "TXManagerSostituto");
    // The registry outlives this test, so the standard class is registered again under the same
    // key for the tests that follow.
    RegistroFactory().Registra(TXLoadSaveParamsManager::staticMetaObject, TXLoadSaveParamsManager::staticMetaObject);
    EXPECT_STREQ(CreaLoadSaveParamsManager()->metaObject()->className(), "TXLoadSaveParamsManager");
}

TEST_F(ParametriSalvati, NewSetTakesTheNextNumberAndTwoLinesRoundTrip)
{
    const TDateTime inizioMese = EncodeDate(2024, 5, 1);
    // INIZIOM in the descriptor gives the first day of the working date's month: 17/05/2024
    // becomes 01/05/2024.
    ASSERT_DOUBLE_EQ(Campo("DataDa")->AsFloat(), inizioMese);
    Campo("Nota")->SetAsString(QStringLiteral("prima riga\r\nseconda riga"));
    Campo("Anno")->SetAsInteger(2024);
    // Differs from the default of 01/05, so the checks on recall can tell a date left out of the
    // text from one that was saved.
    Campo("DataDa")->SetAsString(QStringLiteral("03/05/2024"));
    Campo("DataA")->SetAsString(QStringLiteral("31/05/2024"));

    TXSalvataggioParametri s;
    s.InitDlg(QStringLiteral("TFPROVAPARS"), &mem);
    EXPECT_EQ(s.MaxProgressivo(), 3);
    // A name made only of blanks is refused with false and writes no row, so the next save still
    // gets number 4.
    EXPECT_FALSE(s.Salva(true, QStringLiteral("   "), form));
    ASSERT_TRUE(s.Salva(true, QStringLiteral("Maggio"), form));
    // Sets 1 and 3 exist: the new one is 4.
    const QString testo = Parametri(4);
    // The text has one name=value line per field, so the CR LF inside the note is stored as
    // characters 1 and 2, and a real CR LF only ends a line. Recall turns the pair back into a
    // line break.
    EXPECT_TRUE(testo.contains(QStringLiteral("Nota=prima riga\x01\x02seconda riga\r\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Anno=2024")));
    EXPECT_TRUE(testo.contains(QStringLiteral("DataA=31/05/2024")));
    // The dated field with a default is left to its default; empty fields give no line.
    EXPECT_FALSE(testo.contains(QStringLiteral("DataDa")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Cliente")));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT NomeSelezione FROM ParametriEsecuzione WHERE Progressivo = 4"))
                  .toString(),
              QStringLiteral("Maggio"));

    // Recalled on a fresh form: the line break comes back, the default date stays.
    TXMemTable altra;
    altra.SetDatabase(&db);
    altra.SetTableName(QStringLiteral("ParProva"));
    altra.Open();
    // Set beforehand because the text has no Cliente line: recall must leave such a field as it
    // is, not empty it.
    altra.FieldByName(QStringLiteral("Cliente"))->SetAsString(QStringLiteral("C1"));
    TStringList lista;
    lista.SetText(testo);
    ApplicaParametri(&altra, lista);
    EXPECT_EQ(altra.FieldByName(QStringLiteral("Nota"))->AsString(), QStringLiteral("prima riga\r\nseconda riga"));
    EXPECT_EQ(altra.FieldByName(QStringLiteral("Anno"))->AsInteger(), 2024);
    EXPECT_DOUBLE_EQ(altra.FieldByName(QStringLiteral("DataDa"))->AsFloat(), inizioMese);
    EXPECT_DOUBLE_EQ(altra.FieldByName(QStringLiteral("DataA"))->AsFloat(), EncodeDate(2024, 5, 31));
    EXPECT_EQ(altra.FieldByName(QStringLiteral("Cliente"))->AsString(), QStringLiteral("C1"));
}

TEST_F(ParametriSalvati, ValueThatDoesNotConvertLeavesItsField)
{
    Campo("Anno")->SetAsInteger(2024);
    Campo("DataA")->SetAsString(QStringLiteral("31/05/2024"));
    TStringList lista;
    // A word for a number, a date with day 32 and month 13, and a name that is no field of the
    // table. Nota comes after two bad lines, so its new value proves that recall goes on past
    // them.
    lista.SetText(QStringLiteral("Anno=duemila\r\nDataA=32/13/2024\r\nNota=ok\r\nSparito=1\r\n"));
    ApplicaParametri(&mem, lista);
    EXPECT_EQ(Campo("Anno")->AsInteger(), 2024);
    EXPECT_DOUBLE_EQ(Campo("DataA")->AsFloat(), EncodeDate(2024, 5, 31));
    EXPECT_EQ(Campo("Nota")->AsString(), QStringLiteral("ok"));
}

TEST_F(ParametriSalvati, ReplaceRewritesTheSelectedSetAndTheFormsOwnEventFillsTheList)
{
    TXSalvataggioParametri s;
    s.InitDlg(QStringLiteral("TFPROVAPARS"), &mem);
    // The table is the user's sets of the form only; rows are added by the dialog alone.
    EXPECT_EQ(s.Tabella().RecordCount(), 2);
    EXPECT_THROW(s.Tabella().Append(), EAbort);
    s.Tabella().First();
    // Set 3 must be among the seeded rows, since the loop ends only when it is reached.
    while (s.Tabella().FieldByName(QStringLiteral("Progressivo"))->AsInteger() != 3)
        s.Tabella().Next();
    form.OnSaveCurrentParams = [](TStringList &v) { v.SetValues(QStringLiteral("Proprio"), QStringLiteral("1")); };
    // False means replace: the current row of s.Tabella() is rewritten and no name is needed. The
    // handler's list is the whole stored text, with no field of mem added, and the table keeps its
    // five seeded rows.
    ASSERT_TRUE(s.Salva(false, QString(), form));
    EXPECT_EQ(Parametri(3), QStringLiteral("Proprio=1\r\n"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 5);
}

#include "test_parametri_salvati.moc"

TEST_F(ParametriSalvati, ControlCharactersThatStandForLineBreaksAreRefused)
{
    const auto righe = [this] { return db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(); };
    const int prima = righe();
    TXSalvataggioParametri s;
    s.InitDlg(QStringLiteral("TFPROVAPARS"), &mem);
    // One such character is enough for a refusal, at the end or at the start: stored raw, it could
    // not be told from an encoded line break.
    for (const QString &valore : {QStringLiteral("a\x01"), QStringLiteral("\x02z")}) {
        Campo("Nota")->SetAsString(valore);
        try {
            s.Salva(true, QStringLiteral("Con controlli"), form);
            ADD_FAILURE() << "un valore con i caratteri 1 o 2 non si salva";
        } catch (const EXError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Il campo \"Nota\" contiene un carattere di controllo")))
                << e.Message().toStdString();
        }
        EXPECT_THROW(CodificaValoreParametro(valore), EXError);
    }
    // A refusal leaves no half-inserted row behind, neither in the database nor pending in the
    // dialog's table.
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(s.Tabella().State(), dsBrowse);
}
