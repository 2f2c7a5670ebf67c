/*
 * Checks where search descriptors are kept and found: as files in the private, shared and standard
 * folders, or as rows of a database table. CreateInstance chooses the store and ZoomConfig() then
 * serves listing, loading, saving and deleting through the same calls. Both stores identify a
 * descriptor by its path, which the database store splits into code, name and owner. The standard
 * files are read in either case and never replaced. Other tests cover the dictionary lookup and
 * the registry of searches written in code.
 */
#include "ambiente_ricerche.h"
#include "data/dizionario.h"
#include "ui/controls/kdb_edit.h"

#include <gtest/gtest.h>

namespace {
// Joins caption and image index so that one comparison covers text, kind and order: "Mio/1" is
// private, "/2" shared and "/0" standard.
QStringList Caption(const QList<TXZoomFile> &l)
{
    QStringList r;
    for (const TXZoomFile &f : l)
        r << f.FCaption + QLatin1Char('/') + QString::number(f.FImageIndex);
    return r;
}

const QString kAnag = QStringLiteral("ANAG");
}  // namespace

TEST(ZoomConfig, ArchivioFileElencaLeVariantiDelCodice)
{
    TAmbienteRicerche a;
    // Five of the nine files must not be listed: ANAGX in its three spellings and folders, where
    // the code goes on without an underscore, the .txt, and the one in another user's folder.
    for (const QString &f : QStringList{a.Privata + "ANAG_Mio.ric", a.Privata + "ANAG.ric", a.Privata + "ANAGX.ric",
                             a.Privata + "ANAG_Mio.txt", a.Custom + "ANAG.ric", a.Custom + "anagx.ric",
                             a.Standard + "ANAG.ric", a.Standard + "ANAGX.ric", a.Custom + "User.008/ANAG.ric"})
        TAmbienteRicerche::Scrivi(f, QStringLiteral("Campi=1\n"));
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    QList<TXZoomFile> l;
    ZoomConfig().GetList(kAnag, l);
    // The order is part of the contract: the user's default, the user's named variants, the shared
    // ones, then the standard.
    EXPECT_EQ(Caption(l), (QStringList{"[Default utente]/1", "Mio/1", "[Default]/2", "[Standard]/0"}));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[1].FFileName, a.Privata + "ANAG_Mio.ric");
    EXPECT_EQ(l[3].FFileName, a.Standard + "ANAG.ric");
    // The listing ignores case, as the suite's folders do.
    l.clear();
    ZoomConfig().GetList(QStringLiteral("anag"), l);
    EXPECT_EQ(l.size(), 4);
}

// The user number is padded to at least three digits and never cut: 7 gives User.007 and 1234
// gives User.1234.
TEST(ZoomConfig, CartellaPrivataConAlmenoTreCifre)
{
    for (int utente : {7, 1234}) {
        TAmbienteRicerche a(utente);
        EXPECT_TRUE(a.Privata.endsWith(utente == 7 ? "/User.007/" : "/User.1234/"));
        EXPECT_EQ(TXZoomConfig::Cartelle().Privata(), a.Privata);
        TXZoomConfig::CreateInstance(false, nullptr, 90);
        ZoomConfig().SaveToFile(a.Privata + "ANAG_Mio.ric", kAnag, {QStringLiteral("Campi=1")});
        EXPECT_TRUE(QFileInfo::exists(a.Privata + "ANAG_Mio.ric"));
    }
}

TEST(ZoomConfig, ArchivioDatabaseElencoRigheEStandard)
{
    TAmbienteRicerche a;
    // Every row holds a different Campi number, so the text loaded later tells which row it came
    // from.
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', 'Mio', 1, 7, 'Campi=1')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', '', 1, 7, 'Campi=2')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', 'Altrui', 1, 8, 'Campi=3')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', 'Altro', 0, 0, 'Campi=4')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', '', 0, 0, 'Campi=5')");
    a.Esegui("INSERT INTO CustomZoom VALUES (91, 'ANAG', 'Z', 0, 0, 'Campi=6')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAGX', '', 0, 0, 'Campi=7')");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', '../../x', 0, 0, 'Campi=8')");
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric", QStringLiteral("Campi=9\n"));
    TXZoomConfig::CreateInstance(true, &a.Login, 90);
    QList<TXZoomFile> l;
    ZoomConfig().GetList(kAnag, l);
    // Four rows are left out: another user's private one, another application's, another code's,
    // and one whose name would climb out of the folder. The other four are listed with the
    // standard file.
    EXPECT_EQ(Caption(l), (QStringList{"[Default utente]/1", "Mio/1", "[Default]/2", "Altro/2", "[Standard]/0"}));
    ASSERT_EQ(l.size(), 5);
    // Rows have no file behind them, yet each gets the path it would have in the folders; that
    // path is the key for loading it.
    EXPECT_EQ(l[1].FFileName, a.Privata + "ANAG_Mio.ric");
    EXPECT_EQ(l[2].FFileName, a.Custom + "ANAG.ric");
    EXPECT_EQ(l[4].FFileName, a.Standard + "ANAG.ric");

    QStringList testo;
    // The path is turned back into a row: the private folder and "Mio" select the user's own text.
    // The standard path further down is read from disk instead.
    ZoomConfig().LoadFromFile(l[1].FFileName, kAnag, testo);
    EXPECT_EQ(testo, QStringList{"Campi=1"});
    ZoomConfig().LoadFromFile(l[3].FFileName, kAnag, testo);
    EXPECT_EQ(testo, QStringList{"Campi=4"});
    ZoomConfig().LoadFromFile(l[4].FFileName, kAnag, testo);
    EXPECT_EQ(testo, QStringList{"Campi=9"});
    ZoomConfig().LoadFromFile(a.Privata + "ANAG_Nessuno.ric", kAnag, testo);
    // A variant that does not exist empties the list, which still held the standard text from the
    // load before.
    EXPECT_TRUE(testo.isEmpty());

    // A shared customisation file counts as standard: listed as such, never replaced.
    TAmbienteRicerche::Scrivi(a.Custom + "ANAG.ric", QStringLiteral("Campi=10\n"));
    l.clear();
    ZoomConfig().GetList(kAnag, l);
    EXPECT_EQ(l.last().FFileName, a.Custom + "ANAG.ric");
}

TEST(ZoomConfig, ArchivioDatabaseTestiSQLEIdentita)
{
    const QString std = QStringLiteral("/d/Dizionario/"), cus = QStringLiteral("/d/Custom/Dizionario/");
    // The private folder gives the flag, the part before the underscore the code and the part
    // after it the name.
    const TXZoomFileName privato(std, cus, cus + "User.007/ANAG_Mio.ric", kAnag);
    EXPECT_EQ(privato.FId, kAnag);
    EXPECT_EQ(privato.FName, QStringLiteral("Mio"));
    EXPECT_TRUE(privato.FIsPrivate);
    EXPECT_FALSE(privato.FIsStandard);
    // Only a private row is tied to the user; the shared condition below leaves user 7 out, so
    // every user reaches the same row.
    EXPECT_EQ(TXZoomDatabasePersistance::CondizioneRiga(90, 7, privato),
              QStringLiteral("IdApplicazione = 90 AND FlPrivato <> 0 AND IdUtente = 7 AND IdRicerca = N'ANAG' AND "
                             "NomeZoom = N'Mio'"));
    // Folders are compared without regard to case, while the code keeps the spelling of the file
    // name.
    const TXZoomFileName condiviso(std, cus, "/D/CUSTOM/dizionario/anag.ric", kAnag);
    EXPECT_EQ(condiviso.FId, QStringLiteral("anag"));
    EXPECT_FALSE(condiviso.FIsPrivate);
    EXPECT_EQ(TXZoomDatabasePersistance::CondizioneRiga(90, 7, condiviso),
              QStringLiteral("IdApplicazione = 90 AND FlPrivato = 0 AND IdRicerca = N'anag' AND NomeZoom = N''"));
    // In the standard folder the name is not split: ANAG_X is a whole code with no variant name.
    const TXZoomFileName standard(std, cus, "/d/dizionario/ANAG_X.ric", kAnag);
    EXPECT_TRUE(standard.FIsStandard);
    EXPECT_EQ(standard.FId, QStringLiteral("ANAG_X"));
    EXPECT_TRUE(standard.FName.isEmpty());
    // The apostrophe is doubled inside the SQL text. Sorting by FlPrivato DESC puts the user's
    // rows first, and the empty default name comes before the named ones.
    EXPECT_EQ(TXZoomDatabasePersistance::SQLLista(90, 7, QStringLiteral("O'Brien")),
              (QStringList{"SELECT IdRicerca, NomeZoom, FlPrivato", "FROM CustomZoom", "WHERE IdApplicazione = 90",
                           "AND (FlPrivato = 0 OR IdUtente = 7)", "AND IdRicerca = N'O''Brien'",
                           "ORDER BY FlPrivato DESC, NomeZoom"}));
}

TEST(ZoomConfig, ArchivioDatabaseSalvaRifiutaEdElimina)
{
    TAmbienteRicerche a;
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric", QStringLiteral("Campi=9\n"));
    // With the database store a descriptor lying in the shared folder counts as standard, so it
    // must be refused below like the real standard file.
    TAmbienteRicerche::Scrivi(a.Custom + "ANAG_File.ric", QStringLiteral("Campi=9\n"));
    TXZoomConfig::CreateInstance(true, &a.Login, 90);
    const QString mio = a.Privata + "ANAG_O'Brien.ric";
    EXPECT_FALSE(ZoomConfig().FileExist(mio, kAnag));
    ZoomConfig().SaveToFile(mio, kAnag, {QStringLiteral("Descrizione=Città"), QStringLiteral("Campi=1")});
    // The second save to the same path must replace the row, not add one; the query finds a single
    // row with the new text. The Ω has no place in Windows-1252, so it also shows that the column
    // keeps full Unicode.
    ZoomConfig().SaveToFile(mio, kAnag, {QStringLiteral("Descrizione=Città Ω"), QStringLiteral("Campi=2")});
    EXPECT_FALSE(QFileInfo::exists(mio));
    EXPECT_TRUE(ZoomConfig().FileExist(mio, kAnag));
    QSqlQuery q = a.Login.Esegui("SELECT IdApplicazione, IdRicerca, NomeZoom, FlPrivato, IdUtente, Ricerca FROM CustomZoom");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 90);
    EXPECT_EQ(q.value(1).toString(), kAnag);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 7);
    // The lines are stored as one text, each ended by CR LF, the last one included.
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Descrizione=Città Ω\r\nCampi=2\r\n"));
    EXPECT_FALSE(q.next());
    QStringList testo;
    ZoomConfig().LoadFromFile(mio, kAnag, testo);
    EXPECT_EQ(testo, (QStringList{"Descrizione=Città Ω", "Campi=2"}));

    ZoomConfig().SaveToFile(a.Custom + "ANAG_Comune.ric", kAnag, {QStringLiteral("Campi=3")});
    q = a.Login.Esegui("SELECT FlPrivato, IdUtente FROM CustomZoom WHERE NomeZoom = 'Comune'");
    ASSERT_TRUE(q.next());
    // A path in the shared folder gives a row without an owner: user 0, although user 7 is saving.
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0);

    // A standard file, a shared file treated as standard, and a standard path with no file yet:
    // the folder alone is enough for a refusal.
    for (const QString &f : QStringList{a.Standard + "ANAG.ric", a.Custom + "ANAG_File.ric", a.Standard + "ANAG_Nuovo.ric"}) {
        try {
            ZoomConfig().SaveToFile(f, kAnag, {QStringLiteral("Campi=1")});
            // Reached only if the save did not throw. The deletion has its own try block, so it is
            // checked whatever the save did.
            ADD_FAILURE() << f.toStdString();
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Non è possibile sostituire una ricerca standard."));
        }
        try {
            ZoomConfig().DeleteFile(f, kAnag);
            ADD_FAILURE() << f.toStdString();
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Non è possibile eliminare una ricerca standard."));
        }
    }
    // The refused save must not have created anything.
    EXPECT_FALSE(ZoomConfig().FileExist(a.Standard + "ANAG_Nuovo.ric", kAnag));
    EXPECT_TRUE(ZoomConfig().FileExist(a.Standard + "ANAG.ric", kAnag));

    ZoomConfig().DeleteFile(mio, kAnag);
    EXPECT_FALSE(ZoomConfig().FileExist(mio, kAnag));
    ZoomConfig().DeleteFile(mio, kAnag);  // no row: nothing to do
}

// Both stores keep the same text through a save and a load; names cannot leave the folders.
class EntrambiGliArchivi : public ::testing::TestWithParam<bool> {};

// Runs once for each store. The first half is a full round from save to deletion, the second tries
// paths that must be refused before anything is written or removed.
TEST_P(EntrambiGliArchivi, SalvaLeggiEsisteEliminaEPercorsiRifiutati)
{
    TAmbienteRicerche a;
    TXZoomConfig::CreateInstance(GetParam(), &a.Login, 90);
    // Accents and the euro sign exist in Windows-1252, so the file store can hold this text
    // without loss.
    const QStringList testo{QStringLiteral("Descrizione=Perché € no"), QStringLiteral("Select=Codice FROM T"),
                            QStringLiteral("Campi=1")};
    const QString file = a.Custom + "ANAG_Mia.ric";
    ZoomConfig().SaveToFile(file, kAnag, testo);
    EXPECT_TRUE(ZoomConfig().FileExist(file, kAnag));
    QStringList letto;
    ZoomConfig().LoadFromFile(file, kAnag, letto);
    EXPECT_EQ(letto, testo);
    // Only the file store leaves a file to compare byte by byte: Windows-1252, with CR LF after
    // every line.
    if (!GetParam()) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), CodificaWindows1252(testo.join("\r\n") + "\r\n"));
    }
    QList<TXZoomFile> l;
    ZoomConfig().GetList(kAnag, l);
    EXPECT_EQ(Caption(l), QStringList{"Mia/2"});
    ZoomConfig().DeleteFile(file, kAnag);
    EXPECT_FALSE(ZoomConfig().FileExist(file, kAnag));

    // In order: a climb out of the folder, a backslash, a slash, a folder outside the three,
    // another extension, and a name made of a single dot.
    for (const QString &f : QStringList{a.Custom + "ANAG_../../fuori.ric", a.Custom + "ANAG_a\\b.ric", a.Custom + "ANAG_a/b.ric",
                             a.Dir.filePath("ANAG.ric"), a.Custom + "ANAG_Mia.txt", a.Custom + "ANAG_..ric"}) {
        EXPECT_THROW(ZoomConfig().SaveToFile(f, kAnag, testo), EXError) << f.toStdString();
        EXPECT_THROW(ZoomConfig().DeleteFile(f, kAnag), EXError) << f.toStdString();
    }
    // Loading applies the same path check, so reading outside the folders is an error and not an
    // empty result.
    EXPECT_THROW(ZoomConfig().LoadFromFile(a.Custom + "../../x.ric", kAnag, letto), EXError);
    EXPECT_FALSE(QFileInfo::exists(a.Dir.filePath("fuori.ric")));
    EXPECT_FALSE(QFileInfo::exists(a.Dir.filePath("ANAG.ric")));
}

// False is the file store, true the database.
INSTANTIATE_TEST_SUITE_P(ZoomConfig, EntrambiGliArchivi, ::testing::Values(false, true));

TEST(ZoomConfig, IlDizionarioTrovaLeRicercheNellArchivio)
{
    TAmbienteRicerche a;
    // A copy of the global hook, put back at the end so that the tests after this one find it as
    // it was.
    auto salvato = EsisteDescrittoreRicerca();
    InstallaServiziRicerca();
    EXPECT_TRUE(ProcRicercaControllo && ProcApriRicercaValori);
    // Only the lookup hook is needed here; the others are emptied so that they do not stay set for
    // other tests.
    ProcRicercaControllo = nullptr;
    ProcApriRicercaValori = nullptr;
    ProcRicercaEstesa = nullptr;
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric", QStringLiteral("Campi=1\n"));
    TXZoomConfig::CreateInstance(true, &a.Login, 90);
    // The same question is asked three times while rows are added: the standard file answers
    // first, then the shared row, then the user's own row, each hiding the one before. The rows
    // answer with the path they would have as files.
    EXPECT_EQ(a.Ditta.GetNomeDescrittore(kAnag, ".ric"), a.Standard + "ANAG.ric");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', '', 0, 0, 'Campi=2')");
    EXPECT_EQ(a.Ditta.GetNomeDescrittore(kAnag, ".ric"), a.Custom + "ANAG.ric");
    a.Esegui("INSERT INTO CustomZoom VALUES (90, 'ANAG', '', 1, 7, 'Campi=3')");
    EXPECT_EQ(a.Ditta.GetNomeDescrittore(kAnag, ".ric"), a.Privata + "ANAG.ric");
    EXPECT_EQ(a.Ditta.GetNomeDescrittore(QStringLiteral("NESSUNA"), ".ric"), QString());
    EsisteDescrittoreRicerca() = salvato;
}

TEST(ZoomConfig, SceltaDellArchivioDallApplicazione)
{
    TAmbienteRicerche a;
    // The flag belongs to one application: 90 gets the database, 91 does not, and without a login
    // the answer is the file store.
    a.Esegui("UPDATE Applicazioni SET FlRicercheSuDatabase = 1 WHERE IdApplicazione = 90");
    EXPECT_TRUE(TXZoomConfig::RicercheSuDatabase(&a.Login, 90));
    EXPECT_FALSE(TXZoomConfig::RicercheSuDatabase(&a.Login, 91));
    EXPECT_FALSE(TXZoomConfig::RicercheSuDatabase(nullptr, 90));
    // A database without the table: an error, so the file store.
    const QString file = a.Dir.filePath(QStringLiteral("vuoto.db"));
    CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE Altro (a INTEGER);"));
    TXDatabase vuoto;
    vuoto.SetTipoDataBase(tdbSQLite);
    vuoto.Params().SetValues(QStringLiteral("Database"), file);
    vuoto.Open();
    EXPECT_FALSE(TXZoomConfig::RicercheSuDatabase(&vuoto, 90));
    // The file store can be created without a login or an application number.
    TXZoomConfig::CreateInstance(false, nullptr, 0);
    EXPECT_FALSE(ZoomConfig().SaveOnDatabase());
}

// A search written in code is registered under the part after the bar and found without regard to
// case: "Anag|Clienti" answers to "CLIENTI" but not to "Anag".
TEST(ZoomConfig, RicercheInCodiceConNomeNormalizzato)
{
    // The smallest possible search: it gives back the condition passed to its constructor, which
    // shows that the arguments get through the factory.
    struct Prova : TXCustomZoom {
        using TXCustomZoom::TXCustomZoom;
        bool Execute() override { return true; }
        void GetFiltroRicerca(QString &w, QString &o) override { w = FWhere, o.clear(); }
    };
    int create = 0;
    TXCustomZoomFactory::RegisterZoom(QStringLiteral("Anag|Clienti"), [&](TField *f, const QString &w, TXQuery *q,
                                                                       TTipoRicerca t) {
        ++create;
        return std::make_unique<Prova>(f, w, q, t);
    });
    // Returns the registered function, not an object; the counter reaches 1 only when that
    // function is called.
    auto classe = TXCustomZoomFactory::GetCustomZoom(QStringLiteral("CLIENTI"));
    ASSERT_TRUE(classe);
    auto zoom = classe(nullptr, QStringLiteral("A = 1"), nullptr, trLookUp);
    QString w, o;
    zoom->GetFiltroRicerca(w, o);
    EXPECT_EQ(w, QStringLiteral("A = 1"));
    EXPECT_EQ(create, 1);
    EXPECT_FALSE(TXCustomZoomFactory::GetCustomZoom(QStringLiteral("Anag")));
    // The registered function refers to the local counter, so the registry is emptied before the
    // test returns.
    TXCustomZoomFactory::Clear();
    EXPECT_FALSE(TXCustomZoomFactory::GetCustomZoom(QStringLiteral("clienti")));
}
