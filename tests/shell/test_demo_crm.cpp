// The demo company made from scratch as the CRM finds it: its scripts in the one customisation
// folder, its tables current for the CRM's update, its users' parameters, counters past every number
// used, movements of the shape the agenda and the to-do lists expect, attachment files where the CRM
// looks for them, the exports' templates, code tables every row agrees with, and the searches of the
// activity editor's codes.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "base/testo_ansi.h"
#include "crm/activities/module/aggiornamento_db.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/export_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/dlg_messaggio_email.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "reports/archiving/file_store.h"
#include "reports/printing/indirizzi_email.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/lookup/descrittore_ricerca.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ui_scriptata.h"

namespace {

class DemoCRM : public ::testing::Test {
protected:
    // One demo for the whole suite: making it is the slow part, and no test here changes its data.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        // setPath affects only QSettings objects created afterwards, so it stands before the demo
        // is prepared. Where the platform keeps native settings in files, the user's own settings
        // then stay out of the test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        // What an older demo left in its custom dictionary, one file also in the new folder.
        for (const char *file : {"Demo/Dizionario/Custom/ANAG.ric", "Demo/Dizionario/Custom/User.002/ANAG_Mio.ric",
                                 "Demo/Dizionario/Custom/Doppio.ric", "Demo/Custom/Dizionario/Doppio.ric"}) {
            // The four paths are relative to the temporary folder. Their folders don't exist yet,
            // since the demo is prepared further down, so mkpath has to create them before the
            // file can be opened for writing.
            const QString percorso = Dir->filePath(QLatin1String(file));
            QDir().mkpath(QFileInfo(percorso).absolutePath());
            QFile f(percorso);
            f.open(QIODevice::WriteOnly);
            // Each file holds its own relative path as contents. After the move a test can tell
            // which of the two Doppio.ric files it is reading. The QFile closes at the end of each
            // round, so the text is on disk before the demo is prepared.
            f.write(file);
        }
        // Preparation must follow the loop above: the old dictionary files have to be in place for
        // it to find them. The result is kept on the heap so that TearDownTestSuite decides when
        // it goes, before the folder it describes.
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        // Destroying the QTemporaryDir removes the folder with everything below it, so the demo's
        // own object is deleted first and no test may still hold a file or connection open there.
        delete Dir;
    }

    void SetUp() override
    {
        // The order matters: the user setup needs the company connection, and the module is bound
        // to that same connection last. New connections for each test mean that attached databases
        // and open queries don't carry over to the next one.
        Connessioni = ApriConnessioniDemo(*Demo);
        ImpostaUtenteDemo(*Demo, *Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        // The module was given a raw pointer to the company connection, so it has to go before the
        // connections that own it.
        Modulo.reset();
        Connessioni.reset();
        // The current user and the CRM parameters are reached through global accessors and outlive
        // the fixture. Assigning default objects stops the user code and the folders of one test
        // from leaking into the next, whatever order the tests run in.
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // QVariant::toInt gives 0 for a null value or for text that isn't a number, so a MAX over no
    // rows reads as 0 here. Callers that need a real row check for more than 0.
    int Numero(const QString &sql) { return Valore(sql).toInt(); }

    // Inline statics need no definition outside the class. They are raw pointers because their
    // life is tied to the suite hooks and not to any single test object.
    static inline QTemporaryDir *Dir = nullptr;
    static inline TAmbienteDemo *Demo = nullptr;
    // Declared before the module on purpose of lifetime: members are destroyed in reverse order,
    // so the module goes first even without the explicit resets in TearDown.
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIXCOM> Modulo;
};

} // namespace

// Checks the customisation folder from several sides: the demo's own record, the configuration
// file written from it, the dictionary files carried over from the old place, the scripts on disk
// and the folder the update computes.
TEST_F(DemoCRM, UnaCartellaPersonalizzazioniConGliScriptDelCRM)
{
    EXPECT_EQ(Demo->Custom, Demo->Cartella + QStringLiteral("Custom/"));
    const QString configurazione = Dir->filePath(QStringLiteral("demo.config"));
    // The configuration is written first and only then opened with QSettings, which reads the
    // finished file back as INI. The path must match Demo->Custom to the letter, including the
    // closing slash.
    ScriviConfigurazioneDemo(*Demo, configurazione);
    const QSettings ini(configurazione, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Cartelle/PathCustom")).toString(), Demo->Custom);
    // An older demo's custom dictionary moved there; a file the new one had already stays apart.
    EXPECT_TRUE(QFileInfo(Demo->DizionarioCustom + QStringLiteral("ANAG.ric")).isFile());
    EXPECT_TRUE(QFileInfo(Demo->DizionarioCustom + QStringLiteral("User.002/ANAG_Mio.ric")).isFile());
    // The contents give the path under which the file was first written. Reading the new folder's
    // path here shows that the older file of the same name did not overwrite it.
    QFile doppio(Demo->DizionarioCustom + QStringLiteral("Doppio.ric"));
    ASSERT_TRUE(doppio.open(QIODevice::ReadOnly));
    EXPECT_EQ(doppio.readAll(), QByteArray("Demo/Custom/Dizionario/Doppio.ric"));
    // The listing takes files and not subfolders, so it shows that ANAG.ric has left the top of
    // the old folder and that the clashing Doppio.ric is what remains there.
    EXPECT_EQ(QDir(Demo->Dizionario + QStringLiteral("Custom")).entryList(QDir::Files | QDir::NoDotAndDotDot,
                                                                          QDir::Name),
              QStringList{QStringLiteral("Doppio.ric")});
    // Both the general scripts and their SQLite variants are needed. QFileInfo::size gives 0 for a
    // missing file, so one comparison covers a script that is absent and one that is empty.
    for (const char *script : {"Lirra/DittaScript/00_LIRRA_Tabelle.sql", "Lirra/DittaScript/00_LIRRA_Oggetti.sql",
                               "Lirra/DittaScript/SQLite/00_LIRRA_Tabelle.sql",
                               "Lirra/DittaScript/SQLite/00_LIRRA_Oggetti.sql"})
        EXPECT_GT(QFileInfo(Demo->Custom + QLatin1String(script)).size(), 0) << script;
    // The update of the logged-in user looks there.
    TFWlraDMDBUpdate aggiornamento;
    EXPECT_EQ(aggiornamento.CartellaScript(), Demo->Custom + QStringLiteral("Lirra/DittaScript/SQLite/"));
}

// Runs the update on a freshly made demo and expects it to change nothing: no message, no new
// version row, no new database object. A change to the update scripts that the demo's tables don't
// follow shows up here.
TEST_F(DemoCRM, LAggiornamentoTrovaLaDittaAttuale)
{
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = 'LE'")), 0);
    // Joins the row count and the highest version into one text, so a single comparison covers
    // both. With 12 rows and a highest version of 12 it reads 12/12, and one more row for version
    // 13 would make it 13/13.
    const QString versioni = QStringLiteral("SELECT COUNT(*) || '/' || MAX(IdVersione) FROM NuvoVersione");
    const QString prima = Valore(versioni).toString();
    // sqlite_master has a row for each table, index, view and trigger, so the count moves if the
    // update creates or drops one without a matching opposite change.
    const int oggetti = Numero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    // Created before UpdateDB so that messages raised during the update are collected in
    // ui.Messaggi, where the test can require that there are none.
    UiScriptata ui;
    TFWlraDMDBUpdate aggiornamento;
    aggiornamento.UpdateDB();
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
    EXPECT_EQ(Valore(versioni).toString(), prima);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), oggetti);
}

TEST_F(DemoCRM, GliAllegatiDeiClientiSiLeggonoDallIndiceDelFileStore)
{
    UiScriptata ui;
    // The user code has to be set before the parameters are read, because they are loaded for the
    // current user. NomeDbFS, used just below, comes from that load; TearDown left it at its
    // default after the previous test.
    UtenteCorrente().Codice = 1;
    Modulo->Leggi_parametri();
    // The index is a database of its own, so it must be attached to the company connection before
    // its tables can be joined in one query. TabellaFileStore then gives the names to write into
    // that query.
    AttaccaIndiceFileStore(*Connessioni->Azienda, XCOM_Parametri().NomeDbFS);
    const QString elenco = TabellaFileStore(*Connessioni->Azienda, XCOM_Parametri().NomeDbFS,
                                            QString::fromLatin1(kTabellaFsElenco));
    const QString categorie = TabellaFileStore(*Connessioni->Azienda, XCOM_Parametri().NomeDbFS,
                                               QString::fromLatin1(kTabellaFsCategorie));
    // The inner query sorts the documents' categories by Progressivo and the outer one joins them
    // with a bar, so one text checks which files are there and in what order. The LIKE picks the
    // document keys that end in 00000001.
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(C.DsCategoria, '|') FROM (SELECT C.DsCategoria FROM ") +
                     elenco + QStringLiteral(" E JOIN ") + categorie +
                     QStringLiteral(" C ON C.IdCategoria = E.IdCategoria WHERE E.IdDitta = 'DEMO' AND "
                                    "E.Classe = 'xcom_daticfp' AND E.IdDocumento LIKE '%00000001' ORDER BY "
                                    "E.Progressivo) C"))
                  .toString(),
              QStringLiteral("Contratti|Offerte|Corrispondenza|Documentazione tecnica"));
}

// Loads the parameters as three users of different types and checks what they may see, then
// compares the stored parameter texts with the fields of the memory tables that receive them.
TEST_F(DemoCRM, ParametriDegliUtentiDellaDemo)
{
    // Each case holds a user code, the type expected for that user and the agents whose accounts
    // the user may see. User 1 has type 0 and no agent list, user 2 a single agent, user 6 three
    // of them.
    const struct {
        int Utente;
        int Tipo;
        QStringList Agenti;
    } casi[] = {{1, 0, {}}, {2, 1, {QStringLiteral("001")}},
                {6, 2, {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}}};
    for (const auto &c : casi) {
        // A new script object for each user keeps messages apart, so a failure names the user
        // whose parameters caused it. The parameters are global, and each load must replace those
        // of the user before.
        UiScriptata ui;
        UtenteCorrente().Codice = c.Utente;
        Modulo->Leggi_parametri();
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << c.Utente << ": " << ui.Messaggi.value(0).testo.toStdString();
        const TXCOM_Parametri &p = XCOM_Parametri();
        EXPECT_EQ(p.TipoUtente, c.Tipo) << c.Utente;
        // The expected text is built with the same quoting the SQL needs and joined by commas
        // without spaces. For user 6 that is the quoted forms of 001, 002 and 003; for user 1 it
        // is empty.
        QStringList agenti;
        for (const QString &a : c.Agenti)
            agenti << QuotedStrN(a);
        EXPECT_EQ(Modulo->Age_StringaAgenti(c.Utente), agenti.join(QLatin1Char(','))) << c.Utente;
        // Type 0 has no agents to filter on, so it is left out. Agent 001 belongs to both other
        // users, which lets one check serve them: the condition built for the two agent columns
        // must name it in quoted form.
        if (c.Tipo != 0) {
            EXPECT_TRUE(Modulo->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), {})
                            .contains(QuotedStrN(QStringLiteral("001"))))
                << c.Utente;
        }
        // The documents folder must end in a slash, since the attachment test joins the year
        // straight on to it, and it must already exist as a folder.
        EXPECT_EQ(p.PathDocumenti, Demo->Cartella + QStringLiteral("Documenti/"));
        EXPECT_TRUE(QFileInfo(p.PathDocumenti).isDir());
        EXPECT_EQ(p.FlEmailInterna, 0);
        EXPECT_EQ(p.FlEmailCliente, 0);
        EXPECT_EQ(p.IdTipoAttApt, QStringLiteral("APP"));
        EXPECT_EQ(p.VersioneKP7, 504);
        EXPECT_FALSE(p.NomeUtente.isEmpty());
    }

    // Every key the users and configuration 03 carry is a field of its memory table: none is lost.
    const auto campi = [](TXMemTable *t) {
        // The names are collected once for each table and then searched for every key. A key
        // without a field of the same name would have nowhere to go when the text is loaded.
        QStringList nomi;
        for (TField *f : t->Fields())
            nomi << f->FieldName();
        return nomi;
    };
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral("SELECT Parametri FROM xcom_Utenti"));
    // One field list serves for the whole loop: the table's structure is compared with the stored
    // text of every user, and not just with the user loaded last.
    const QStringList utente = campi(Modulo->lkUtenteAttivo());
    int utenti = 0;
    for (; q.next(); ++utenti) {
        TStringList righe;
        righe.SetText(q.value(0).toString());
        // Without a minimum, an empty text would pass the loop below without a single check. More
        // than 30 lines shows that a real set of parameters is being compared.
        ASSERT_GT(righe.Count(), 30);
        for (int i = 0; i < righe.Count(); ++i)
            EXPECT_TRUE(utente.contains(righe.Names(i))) << righe.Names(i).toStdString();
    }
    EXPECT_EQ(utenti, 6);
    TStringList config03;
    config03.SetText(Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'WLRA' AND "
                                           "NumConfig = '03'"))
                         .toString());
    const QStringList wlra03 = campi(Modulo->tCFG_WLRA03());
    for (int i = 0; i < config03.Count(); ++i)
        EXPECT_TRUE(wlra03.contains(config03.Names(i))) << config03.Names(i).toStdString();
    // Goes beyond the names: the value of this field shows that configuration 03 was read into the
    // memory table and not merely that the table has the right columns.
    EXPECT_EQ(Modulo->tCFG_WLRA03()->FieldByName(QStringLiteral("FlModifica"))->AsInteger(), 1);
}

// Compares the numbers already used with what the counters hand out next. If a counter lagged
// behind the data, the first movement added by a user would collide with an existing one.
TEST_F(DemoCRM, ProtocolliEContatoriOltreINumeriUsati)
{
    QSqlQuery q = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT Anno, MAX(Numero), COUNT(*) FROM xcom_Movimenti GROUP BY Anno ORDER BY Anno"));
    int anni = 0;
    for (; q.next(); ++anni) {
        // The highest number equals the row count when numbering runs from 1 without gaps: rows 1,
        // 2, 3 give 3 and 3, while 1, 2, 4 give 4 and 3. Repeated numbers could hide a gap, and
        // the next test rules them out by counting distinct pairs of year and number.
        const int anno = q.value(0).toInt();
        // Each year numbered from 1 without gaps, and the next number free.
        EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << anno;
        // Kind 0 is the movements' series, counted separately for each year. If the highest number
        // of a year is 7000, the call must give 7001.
        const int libero = Modulo->GetProtocollo(Modulo->trsProgressivo(), 0, anno);
        EXPECT_EQ(libero, q.value(1).toInt() + 1) << anno;
    }
    EXPECT_GE(anni, 3);
    // Anno follows Data, the creation date, and not DataInizio. A movement entered in December for
    // a start in January therefore belongs to the old year and its numbering.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE Anno <> CAST(strftime('%Y', Data) AS "
                                    "INTEGER)")),
              0);
    // The key counter runs across the years, unlike the protocol numbers. It must be strictly past
    // the highest key, since an equal value would repeat the key of the last row.
    EXPECT_GT(Connessioni->Azienda->GetContatore(QStringLiteral("xcom_Movimenti")),
              Numero(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")));
}

// Checks the size, time span and inner logic of the movements. The bounds are computed from today,
// because the demo is generated around the day it is made.
TEST_F(DemoCRM, MovimentiDiTreAnniFinoAlMeseProssimo)
{
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti"));
    // The two limits accept 20000 to 20099 rows, so the exact total may vary a little from one
    // making to another without breaking the test.
    EXPECT_GE(movimenti, 20000);
    EXPECT_LT(movimenti, 20100);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Anno, Numero FROM xcom_Movimenti)")),
              movimenti);
    const QDate oggi = QDate::currentDate();
    // Cuts the time of day off, so the comparisons below work on whole days and don't depend on
    // the hour at which a movement starts or the test runs.
    const auto data = [&](const char *sql) { return Valore(QLatin1String(sql)).toDateTime().date(); };
    // Seven days of slack on the oldest start and a minimum of 25 days ahead on the latest leave
    // room for weekends. Creation and closing dates get no slack, as neither may lie in the
    // future.
    EXPECT_LE(data("SELECT MIN(DataInizio) FROM xcom_Movimenti"), oggi.addYears(-3).addDays(7));
    EXPECT_GE(data("SELECT MAX(DataInizio) FROM xcom_Movimenti"), oggi.addDays(25));
    EXPECT_LE(data("SELECT MAX(Data) FROM xcom_Movimenti"), oggi);
    EXPECT_LE(data("SELECT MAX(DataChiusura) FROM xcom_Movimenti"), oggi);

    // Each condition describes a broken row, with M as the movement's alias. States 1 and 3 are
    // the ones that carry a closing date. In a chain 10, 11, 12 each row points back through
    // KMovimentiA and keeps the first key in KMovimentiOri: row 11 has 10 and 10, row 12 has 11
    // and 10. The CASE supplies the row's own key when it is the first and has no origin yet.
    const struct {
        const char *Caso, *Condizione;
    } incoerenti[] = {
        // Today's to-dos stay on today, whatever the day the demo is made.
        {"giorno festivo", "strftime('%w', DataInizio) IN ('0', '6') AND date(DataInizio) <> date('now', 'localtime')"},
        {"chiuso senza data", "FlStato IN (1, 3) AND DataChiusura IS NULL"},
        {"aperto con data", "FlStato NOT IN (1, 3) AND DataChiusura IS NOT NULL"},
        {"chiuso prima dell'inizio", "DataChiusura < DataInizio"},
        {"creato dopo l'inizio", "Data > DataInizio"},
        {"seguito mancante", "FlStato = 1 AND IdTipoAttivitaSucc <> '' AND KMovimentiSucc = 0"},
        {"senza utenti", "NOT EXISTS (SELECT 1 FROM xcom_MovimentiD D WHERE D.KMovimenti = M.KMovimenti)"},
        {"catena rotta", "KMovimentiSucc > 0 AND NOT EXISTS (SELECT 1 FROM xcom_Movimenti S WHERE S.KMovimenti = "
                         "M.KMovimentiSucc AND S.KMovimentiA = M.KMovimenti AND S.KMovimentiOri = "
                         "CASE WHEN M.KMovimentiOri > 0 THEN M.KMovimentiOri ELSE M.KMovimenti END AND "
                         "S.DataInizio >= M.DataChiusura)"},
    };
    // A comparison with NULL is not true in SQL, so the conditions on closing dates pass over
    // movements still open. Those are covered by the two cases that test for NULL directly.
    for (const auto &c : incoerenti)
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M WHERE ") + QLatin1String(c.Condizione)),
                  0)
            << c.Caso;
    // The origin differs from the previous movement only from the third link on, as with 12 in a
    // chain 10, 11, 12. The count thus proves that longer chains exist, which the checks above
    // would not notice if they were absent.
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KMovimentiOri > 0 AND KMovimentiA > 0 "
                                    "AND KMovimentiOri <> KMovimentiA")),
              100);

    // Every day of this week the login users have appointments on the agenda, apart from each other's.
    const QDate lunedi = oggi.addDays(1 - oggi.dayOfWeek());
    // Monday comes from dayOfWeek, which runs from 1 for Monday to 7 for Sunday: on a Wednesday 1
    // - 3 goes back two days, on a Sunday 1 - 7 goes back six. The inner loop then stops at
    // Friday, in line with the rule that keeps movements off weekends.
    for (int utente : {1, 2}) {
        for (int giorno = 0; giorno < 5; ++giorno)
            EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M "
                                            "JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti AND D.FlTipo = 0 "
                                            "JOIN xcom_TipoAttivita T ON T.IdTipoAttivita = M.IdTipoAttivita "
                                            "WHERE T.FlAgenda = 1 AND D.IdOperatore = %1 AND "
                                            "date(M.DataInizio) = '%2'")
                                 .arg(utente)
                                 .arg(lunedi.addDays(giorno).toString(Qt::ISODate))),
                      0)
                << utente << " " << giorno;
    }
    // An agent sees only movements of the accounts of his agent.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M JOIN xcom_MovimentiD D ON "
                                    "D.KMovimenti = M.KMovimenti AND D.FlTipo = 0 AND D.IdOperatore = 2 "
                                    "WHERE M.IdOperatore = 2 AND M.IdAgente1 <> '001' AND M.IdAgente2 <> '001'")),
              0);
}

// Asks the module for the path of each attachment, compares it with the folder layout and opens
// the file there. It then collects the highest number of each year, first over the activities'
// files and next over the cases' ones, to compare it with the counter at the end.
TEST_F(DemoCRM, AllegatiDeiMovimentiDoveIlCRMLiCerca)
{
    UtenteCorrente().Codice = 1;
    UiScriptata ui;
    Modulo->Leggi_parametri();
    // Every attachment as its frame opens it: the movement's account and year, the link date's year
    // as the second one.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT A.DsAllegato, M.IdContoTp, M.IdConto, strftime('%Y', M.Data), strftime('%Y', A.Data) "
        "FROM xcom_MovimentiAll A JOIN xcom_Movimenti M ON M.KMovimenti = A.KMovimenti WHERE A.FlOrigine = 0"));
    QMap<int, int> ultimi; // year -> last number named
    int allegati = 0, pdf = 0;
    for (; q.next(); ++allegati) {
        // A new object for each row starts from the defaults, so no account or year is carried
        // over from the attachment before.
        TXCOM_Allegati a;
        a.TipoAllegato = 0;
        a.NomeFile = q.value(0).toString();
        a.IdContoTp = q.value(1).toString();
        a.IdConto = q.value(2).toString();
        a.Anno = q.value(3).toInt();
        a.AnnoAll = q.value(4).toInt();
        // With SoloPath set the test uses the returned path alone and opens the file itself.
        a.SoloPath = 1;
        const QString percorso = Modulo->All_EseguiFile(a);
        // The layout is year, then account type and code run together, then the name. Year 2023,
        // type CL and account 15 give 2023/CL15/ below the documents folder. The year is that of
        // the movement and not of the link date.
        const QString atteso = XCOM_Parametri().PathDocumenti + q.value(3).toString() + QLatin1Char('/') +
                               a.IdContoTp + a.IdConto + QLatin1Char('/') + a.NomeFile;
        ASSERT_EQ(percorso, atteso);
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << percorso.toStdString();
        const QByteArray dati = f.readAll();
        // Rejects empty files and bare stubs, and it ends the test at once because the checks that
        // follow look into the contents.
        ASSERT_GT(dati.size(), 50) << percorso.toStdString();
        // The name: "ATT", the folder's year, eight digits, the extension the contents have.
        ASSERT_EQ(a.NomeFile.left(7), QStringLiteral("ATT") + q.value(3).toString());
        if (a.NomeFile.endsWith(QLatin1String(".pdf"))) {
            ++pdf;
            EXPECT_TRUE(dati.startsWith("%PDF-1.4\n") && dati.endsWith("%%EOF\n")) << percorso.toStdString();
            // A reader finds the table and every object where the table says.
            const qsizetype inizio = dati.lastIndexOf("startxref\n") + 10;
            // startxref and its line break take ten characters, so the number begins ten past the
            // last place they occur and runs to the next line break. It is the byte offset of the
            // cross-reference table.
            const qsizetype xref = dati.mid(inizio, dati.indexOf('\n', inizio) - inizio).toLongLong();
            ASSERT_TRUE(dati.mid(xref).startsWith("xref\n0 6\n")) << percorso.toStdString();
            for (int oggetto = 1; oggetto <= 5; ++oggetto) {
                // The heading "xref", "0 6" takes nine bytes with its line breaks, and every entry
                // after it takes twenty. The entry of object 0 comes first, so object 3 is read at
                // xref + 9 + 60. Its first ten digits are the offset where "3 0 obj" must stand.
                const qsizetype posizione = dati.mid(xref + 9 + 20 * oggetto, 10).toLongLong();
                EXPECT_TRUE(
                    dati.mid(posizione).startsWith(QByteArray(QByteArray::number(oggetto) + " 0 obj\n")))
                    << percorso.toStdString() << " " << oggetto;
            }
        } else {
            ASSERT_TRUE(a.NomeFile.endsWith(QLatin1String(".txt")));
            // The text files must open with the three bytes of the UTF-8 byte order mark, which
            // tells a reader the encoding.
            EXPECT_TRUE(dati.startsWith("\xEF\xBB\xBF")) << percorso.toStdString();
        }
        int &ultimo = ultimi[a.Anno];
        // The eight digits start after the three letters and the four of the year:
        // ATT202300000012.txt gives 12. A year met for the first time starts at 0, because the
        // map's operator[] inserts that value.
        ultimo = std::max(ultimo, a.NomeFile.mid(7, 8).toInt());
    }
    EXPECT_GE(allegati, 300);
    EXPECT_LT(allegati, 700);
    EXPECT_GT(pdf, 0);
    EXPECT_LT(pdf, allegati);
    // The highest number must equal the number of names with that year, which shows numbering from
    // 1 without gaps. In the pattern arg replaces %1 with the year, and the percent sign after it
    // stays as the LIKE wildcard.
    for (auto it = ultimi.cbegin(); it != ultimi.cend(); ++it)
        EXPECT_EQ(
            it.value(),
            Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE DsAllegato LIKE 'ATT%1%'")
                       .arg(it.key())))
            << it.key();

    // The cases' own documents, in the case's folder, numbered after the year's activities' ones.
    q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT A.DsAllegato, P.AnnoPra, P.NumeroPra, P.FlStatoPra, EXISTS (SELECT 1 FROM xcom_Movimenti M "
        "WHERE M.AnnoPra = P.AnnoPra AND M.NumeroPra = P.NumeroPra) FROM xcom_MovimentiAll A JOIN xcom_Pratiche P "
        "ON P.KPratica = A.KMovimenti WHERE A.FlOrigine = 2 ORDER BY A.KAllegato"));
    // With FlOrigine 2 the column KMovimenti holds the key of a case and not of a movement, which
    // is why the query joins it to KPratica. Code that reads this column has to look at the origin
    // first.
    int diPratiche = 0;
    QSet<int> stati, conAttivita;
    for (; q.next(); ++diPratiche) {
        TXCOM_Allegati a;
        // Type 2 makes the module build the path from the year and number of the case, so no
        // account is set on this object.
        a.TipoAllegato = 2;
        a.NomeFile = q.value(0).toString();
        a.Anno = q.value(1).toInt();
        a.NumeroPra = q.value(2).toInt();
        a.SoloPath = 1;
        const QString percorso = Modulo->All_EseguiFile(a);
        // Case 12 of 2023 must lead to 2023/_Pratiche/2023-00000012/ below the documents folder.
        // The number is padded to eight digits with zeros, and the file name follows the folder.
        ASSERT_EQ(percorso, XCOM_Parametri().PathDocumenti + q.value(1).toString() + QStringLiteral("/_Pratiche/") +
                                q.value(1).toString() + QLatin1Char('-') +
                                QStringLiteral("%1/").arg(a.NumeroPra, 8, 10, QLatin1Char('0')) + a.NomeFile);
        EXPECT_GT(QFileInfo(percorso).size(), 50) << percorso.toStdString();
        ASSERT_EQ(a.NomeFile.left(7), QStringLiteral("PRA") + q.value(1).toString());
        int &ultimo = ultimi[a.Anno];
        // Activities and cases draw on one series for each year despite their different prefixes.
        // If a year has 150 ATT files, its first PRA file must be numbered 151 or higher.
        EXPECT_GT(a.NomeFile.mid(7, 8).toInt(), Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll "
                                                                      "WHERE DsAllegato LIKE 'ATT%1%'")
                                                           .arg(a.Anno)));
        ultimo = std::max(ultimo, a.NomeFile.mid(7, 8).toInt());
        // The sets gather the states and the presence of activities met in the loop. The exact
        // comparison afterwards requires open and closed cases, with and without activities, and
        // no other state among those that have documents.
        stati << q.value(3).toInt();
        conAttivita << q.value(4).toInt();
    }
    EXPECT_GE(diPratiche, 4);
    EXPECT_EQ(stati, (QSet<int>{0, 1}));
    EXPECT_EQ(conAttivita, (QSet<int>{0, 1}));
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();

    // Names unique, each year numbered from 1, and the next attachment of every year past them.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(DISTINCT DsAllegato) FROM xcom_MovimentiAll")),
              allegati + diPratiche);
    // Together with the distinct count this shows that the two loops saw every row once. A row of
    // another origin, or one dropped by a join, would make the total larger than the sum.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll")), allegati + diPratiche);
    EXPECT_GE(ultimi.size(), 3);
    for (auto it = ultimi.cbegin(); it != ultimi.cend(); ++it) {
        // substr counts from 1, so characters 4 to 7 are the year whatever the prefix. ATT and PRA
        // names are counted together here, as they share the series.
        EXPECT_EQ(it.value(), Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE "
                                                    "substr(DsAllegato, 4, 4) = '%1'")
                                         .arg(it.key())))
            << it.key();
        // Kind 1 is the attachments' series. Its next number must follow the last one used by
        // either prefix in that year.
        EXPECT_EQ(Modulo->GetProtocollo(Modulo->trsProgressivo(), 1, it.key()), it.value() + 1) << it.key();
    }
    EXPECT_GT(Connessioni->Azienda->GetContatore(QStringLiteral("xcom_MovimentiAll")),
              Numero(QStringLiteral("SELECT MAX(KAllegato) FROM xcom_MovimentiAll")));
}

// Checks that both export templates are found in the customisation folder, then runs an export
// through each: the movements up to the question for a file name, the send list down to the lines
// written.
TEST_F(DemoCRM, ModelliDelleEsportazioniSulleAnagraficheDelCRM)
{
    EXPECT_EQ(ModelloExport(CartellaModelliMovimenti(), QStringLiteral("Movimenti.SQL")),
              Demo->Custom + QStringLiteral("Lirra/modelli_Movimenti/Movimenti.SQL"));
    EXPECT_EQ(ModelloExport(CartellaModelliListaInvio(), QStringLiteral("ListaInvio.SQL")),
              Demo->Custom + QStringLiteral("Lirra/modelli_ListaInvio/ListaInvio.SQL"));

    // The movements' template takes a selection over the four aliases the selections use.
    {
        UiScriptata ui;
        // An empty answer is given to the file prompt, so nothing needs to be written. The single
        // proposed file recorded below still shows that the export got as far as asking, without a
        // message on the way.
        ui.RispondiFile(QString());
        Modulo->MOV_ExportMovimenti(
            QStringLiteral("T.IdContoTp = N'CL' AND D.IdOperatore = 2 AND A.FlAttivita = 1 AND "
                           "C.xcomIdStato = 0 AND T.FlStato = '0' "),
            QStringLiteral("D.FlTipo, D.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, "
                           "T.IdDestinazione"));
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
        EXPECT_EQ(ui.FileProposti.size(), 1);
    }

    // The send list exported through its template: one line per recipient the channel reaches,
    // however many destinations the account has.
    TXCustomClientDataSet lista;
    // The export is handed a small in-memory table with one list on it instead of the screen's own
    // data set. The identifier must match the list counted in the queries below.
    lista.FieldDefs.Add(QStringLiteral("IdLista"), ftWideString, 22);
    lista.CreateDataSet();
    lista.AppendRecord({QStringLiteral("NEWSLETTER")});
    const int destinatari =
        Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'NEWSLETTER'"));
    EXPECT_GE(destinatari, 50);
    // A recipient drops out if the CRM data of its main record, destination 0, has the block or
    // the mail refusal set. One without such a row stays in, because NOT EXISTS finds nothing
    // against it.
    const int raggiunti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR R WHERE R.IdLista = "
                                                "'NEWSLETTER' AND NOT EXISTS (SELECT 1 FROM "
                                                "xcom_DatiAggCFP X WHERE X.IdContoTp = R.IdContoTp AND "
                                                "X.IdConto = R.IdConto AND X.IdDestinazione = 0 AND "
                                                "(X.xcomFlBloccata <> 0 OR X.xcomFlMail <> 0))"));
    // Some recipients must be refused and some must have further destinations. Without the first
    // the two channels would give equal lists; without the second a join that repeats accounts
    // would go unseen.
    EXPECT_LT(raggiunti, destinatari);
    EXPECT_GT(
        Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR R JOIN Destinazioni D ON D.IdContoTp = "
                              "R.IdContoTp AND D.IdConto = R.IdConto WHERE R.IdLista = 'NEWSLETTER'")),
        0);
    // Channel 0 is expected to list every recipient, channel 1 those who accept mail. Each round
    // writes a file of its own, so the second can't be confused with the first.
    for (const auto &[canale, righe] : {std::pair{0, destinatari}, std::pair{1, raggiunti}}) {
        UiScriptata ui;
        const QString file = Dir->filePath(QStringLiteral("lista%1.csv").arg(canale));
        Modulo->LIS_ExportLista(&lista, file, canale, 0);
        QString testo;
        ASSERT_TRUE(LeggiFileTesto(file, testo));
        // The last line also ends in a line break, which would leave an empty piece after the
        // split; SkipEmptyParts drops it. With 60 recipients 61 lines remain, the extra one being
        // the header. The count holds as long as no field contains a line break itself.
        const QStringList linee = testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(linee.size(), righe + 1) << canale;
        EXPECT_TRUE(linee.value(0).startsWith(QStringLiteral("\"IdLista\";\"IdContoTp\";"))) << canale;
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
    }
}

TEST_F(DemoCRM, OgniRigaTrovaISuoiCodici)
{
    // Rows whose code is missing from its table, or is not the kind the row needs.
    const struct {
        // Each query counts rows that break a rule, so the answer wanted is 0. Where a flag and a
        // date belong together, SQLite compares two results of 0 or 1: (flag = 1) <> (date IS NOT
        // NULL) is true when one is there without the other. The first query pairs each row with
        // the numbers 1 to 5 to test its five code columns in turn.
        const char *Caso, *Sql;
    } orfani[] = {
        {"codifiche fuori posizione",
         "SELECT COUNT(*) FROM xcom_DatiAggCFP X, (SELECT 1 AS N UNION SELECT 2 UNION SELECT 3 UNION SELECT "
         "4 UNION "
         "SELECT 5) P WHERE CASE P.N WHEN 1 THEN xcomIdCodifica1 WHEN 2 THEN xcomIdCodifica2 WHEN 3 THEN "
         "xcomIdCodifica3 WHEN 4 THEN xcomIdCodifica4 ELSE xcomIdCodifica5 END NOT IN (SELECT '' UNION "
         "SELECT "
         "IdCodifica FROM xcom_TabCodifiche WHERE FlPosizione IN (0, P.N))"},
        {"canale senza data",
         "SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE (xcomFlMail = 1) <> (xcomDataMail IS NOT NULL) OR "
         "(xcomFlFax = 1) <> (xcomDataFax IS NOT NULL) OR (xcomFlTeleM = 1) <> (xcomDataTeleM IS NOT NULL) "
         "OR "
         "(xcomFlSms = 1) <> (xcomDataSms IS NOT NULL) OR (xcomPrivacy = 1) <> (xcomDataPrivacy IS NOT NULL) "
         "OR "
         "(xcomNotePrivacy <> '' AND xcomPrivacy = 0)"},
        {"dati CRM senza anagrafica",
         "SELECT COUNT(*) FROM xcom_DatiAggCFP X WHERE NOT EXISTS (SELECT 1 FROM vXCOM_Anagrafiche A WHERE "
         "A.IdContoTp = X.IdContoTp AND A.IdConto = X.IdConto AND A.IdDestinazione = 0)"},
        {"associazioni",
         "SELECT COUNT(*) FROM xcom_DatiAssCFP X WHERE IdAssociazione NOT IN (SELECT IdAssociazione FROM "
         "xcom_Associazioni) OR NOT EXISTS (SELECT 1 FROM xcom_DatiAggCFP A WHERE A.IdContoTp = X.IdContoTp "
         "AND "
         "A.IdConto = X.IdConto AND A.IdDestinazione = X.IdDestinazione)"},
        {"informazioni",
         "SELECT COUNT(*) FROM xcom_DatiInfoCFP X WHERE IdInformazione NOT IN (SELECT IdInformazione FROM "
         "xcom_Informazioni) OR NOT EXISTS (SELECT 1 FROM xcom_DatiAggCFP A WHERE A.IdContoTp = X.IdContoTp "
         "AND "
         "A.IdConto = X.IdConto AND A.IdDestinazione = X.IdDestinazione)"},
        {"concorrenza",
         "SELECT COUNT(*) FROM xcom_DatiConcCFP X WHERE NOT EXISTS (SELECT 1 FROM xcom_Prodotti P JOIN "
         "xcom_Famiglie F ON F.IdFamiglia = P.IdFamiglia JOIN xcom_Concorrenti C ON C.IdConcorrente = "
         "P.IdConcorrente WHERE P.IdProdotto = X.IdProdotto AND P.IdFamiglia = X.IdFamiglia AND "
         "P.IdConcorrente = "
         "X.IdConcorrente) OR NOT EXISTS (SELECT 1 FROM xcom_DatiAggCFP A WHERE A.IdContoTp = X.IdContoTp "
         "AND "
         "A.IdConto = X.IdConto AND A.IdDestinazione = X.IdDestinazione)"},
        {"dati CRM dei contatti",
         "SELECT COUNT(*) FROM xcom_DatiAggCont X WHERE xcomIdTitolo NOT IN (SELECT IdTitolo FROM "
         "xcom_TitoliCont) OR "
         "xcomIdQualifica NOT IN (SELECT IdQualifica FROM xcom_QualificheCont) OR (xcomIdStatoCivile <> 0 "
         "AND "
         "xcomIdStatoCivile NOT IN (SELECT IdStatoCivile FROM xcom_StatoCivile)) OR (xcomIdTipologia <> '' "
         "AND "
         "xcomIdTipologia NOT IN (SELECT IdTipologia FROM xcom_TipoAnagrafica)) OR NOT EXISTS (SELECT 1 FROM "
         "Contatti C WHERE C.IdContoTp = X.IdContoTp AND C.IdConto = X.IdConto AND C.Progressivo = "
         "X.Progressivo)"},
        {"categorie degli allegati",
         "SELECT COUNT(*) FROM xcom_MovimentiAll X WHERE IdCategoria NOT IN (SELECT IdCategoria FROM "
         "xcom_CategAllegati) OR (IdSottoCategoria <> '' AND NOT EXISTS (SELECT 1 FROM xcom_SottoCatAllegati "
         "S WHERE "
         "S.IdSottoCategoria = X.IdSottoCategoria AND S.IdCategoria = X.IdCategoria)) OR FlOrigine NOT IN (0, 2) "
         "OR (FlOrigine = 0 AND NOT EXISTS (SELECT 1 FROM xcom_Movimenti M WHERE M.KMovimenti = X.KMovimenti)) "
         "OR (FlOrigine = 2 AND NOT EXISTS (SELECT 1 FROM xcom_Pratiche P WHERE P.KPratica = X.KMovimenti))"},
        {"appunti",
         "SELECT COUNT(*) FROM xcom_Appunti WHERE IdOperatore NOT IN (SELECT IdOperatore FROM xcom_Utenti) "
         "OR DsAppunto = '' OR Data IS NULL OR DataSca < Data OR (FlStato = 1) <> (DataChi IS NOT NULL) OR "
         "DataChi < Data"},
        {"lista di invio", "SELECT COUNT(*) FROM xcom_ListaInvioR R WHERE IdLista NOT IN (SELECT IdLista "
                           "FROM xcom_ListaInvioT) OR "
                           "(R.IdContoTp = 'ZZ') <> (R.IdConto = '') OR (R.IdContoTp <> 'ZZ' AND "
                           "NOT EXISTS (SELECT 1 FROM vXCOM_Anagrafiche A WHERE A.IdContoTp = R.IdContoTp "
                           "AND A.IdConto = R.IdConto))"},
        {"pratiche",
         "SELECT COUNT(*) FROM xcom_Pratiche P WHERE IdTipoPra NOT IN (SELECT IdTipoPra FROM "
         "xcom_TipoPratic) OR "
         "AnnoPra <> CAST(strftime('%Y', Data) AS INTEGER) OR (FlStatoPra IN (1, 3)) <> (DataChiusura IS NOT NULL) "
         "OR (DsPratica NOT LIKE 'Richiesta in attesa%' AND "
         "NOT EXISTS (SELECT 1 FROM xcom_Movimenti M WHERE M.AnnoPra = P.AnnoPra AND M.NumeroPra = "
         "P.NumeroPra AND "
         "M.IdContoTp = P.IdContoTp AND M.IdConto = P.IdConto)) OR (FlStatoPra = 1 AND EXISTS (SELECT 1 FROM "
         "xcom_Movimenti M WHERE M.AnnoPra = P.AnnoPra AND M.NumeroPra = P.NumeroPra AND M.FlStato NOT IN "
         "(1, 3)))"},
        {"movimenti di pratiche mancanti", "SELECT COUNT(*) FROM xcom_Movimenti M WHERE NumeroPra <> 0 AND "
                                           "NOT EXISTS (SELECT 1 FROM xcom_Pratiche P "
                                           "WHERE P.AnnoPra = M.AnnoPra AND P.NumeroPra = M.NumeroPra)"},
    };
    // Some exceptions are built into the queries. A code of position 0 fits any of the five
    // columns, a recipient of type ZZ has no account, and cases whose description starts with
    // "Richiesta in attesa" may lack activities. New demo data has to respect these or the
    // matching query must change.
    for (const auto &c : orfani)
        EXPECT_EQ(Numero(QLatin1String(c.Sql)), 0) << c.Caso;

    // Every code table and row kind is there to be seen, and codes of any position are used.
    const struct {
        const char *Caso, *Sql;
        // A lower limit and not an exact count, so the demo can grow without touching the test.
        // These checks are the counterpart of those above, which an empty table would pass.
        int Minimo;
    } presenti[] = {
        {"codifiche di ogni posizione", "SELECT COUNT(DISTINCT FlPosizione) FROM xcom_TabCodifiche", 6},
        {"codifiche di posizione 0 usate",
         "SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE xcomIdCodifica3 IN (SELECT "
         "IdCodifica FROM xcom_TabCodifiche WHERE FlPosizione = 0)",
         10},
        {"canali rifiutati",
         "SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE xcomFlMail + xcomFlFax + xcomFlTeleM + "
         "xcomFlSms > 0",
         50},
        {"note privacy", "SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE xcomNotePrivacy <> ''", 50},
        {"Skype delle anagrafiche", "SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE xcomSkypId <> ''", 20},
        {"Skype dei contatti", "SELECT COUNT(*) FROM xcom_DatiAggCont WHERE xcomSkypId <> ''", 20},
        {"associazioni", "SELECT COUNT(*) FROM xcom_DatiAssCFP", 50},
        {"informazioni", "SELECT COUNT(*) FROM xcom_DatiInfoCFP", 50},
        {"concorrenza", "SELECT COUNT(*) FROM xcom_DatiConcCFP", 50},
        {"testi fissi", "SELECT COUNT(*) FROM TestiFissi WHERE Testo <> ''", 5},
        {"appunti dell'amministratore", "SELECT COUNT(*) FROM xcom_Appunti WHERE IdOperatore = 1", 3},
        {"appunti dell'operatore", "SELECT COUNT(*) FROM xcom_Appunti WHERE IdOperatore = 2", 3},
        {"appunti aperti", "SELECT COUNT(*) FROM xcom_Appunti WHERE FlStato = 0", 2},
        {"pratiche aperte", "SELECT COUNT(*) FROM xcom_Pratiche WHERE FlStatoPra = 0", 5},
        {"pratiche chiuse", "SELECT COUNT(*) FROM xcom_Pratiche WHERE FlStatoPra = 1", 10},
        {"pratiche sospese", "SELECT COUNT(*) FROM xcom_Pratiche WHERE FlStatoPra = 2", 1},
        {"pratiche annullate", "SELECT COUNT(*) FROM xcom_Pratiche WHERE FlStatoPra = 3", 3},
        {"pratiche senza attività",
         "SELECT COUNT(*) FROM xcom_Pratiche P WHERE NOT EXISTS (SELECT 1 FROM xcom_Movimenti M "
         "WHERE M.AnnoPra = P.AnnoPra AND M.NumeroPra = P.NumeroPra)",
         4},
        {"pratiche con allegati",
         "SELECT COUNT(DISTINCT M.KPratica) FROM (SELECT P.KPratica, X.KMovimenti FROM xcom_Pratiche P JOIN "
         "xcom_Movimenti X ON X.AnnoPra = P.AnnoPra AND X.NumeroPra = P.NumeroPra) M JOIN xcom_MovimentiAll A "
         "ON A.KMovimenti = M.KMovimenti AND A.FlOrigine = 0",
         1},
        {"pratiche con allegati propri",
         "SELECT COUNT(DISTINCT KMovimenti) FROM xcom_MovimentiAll WHERE FlOrigine = 2", 4},
    };
    // The limits are inclusive: a minimum of 1 means that one row is enough, as with suspended
    // cases.
    for (const auto &c : presenti)
        EXPECT_GE(Numero(QLatin1String(c.Sql)), c.Minimo) << c.Caso;

    // The next key of every table keyed by a counter, and the next case of every year, are free.
    for (const char *tabella : {"xcom_DatiAssCFP", "xcom_DatiInfoCFP", "xcom_DatiConcCFP"})
        EXPECT_GT(Connessioni->Azienda->GetContatore(QLatin1String(tabella)),
                  Numero(QStringLiteral("SELECT MAX(KDettaglio) FROM %1").arg(QLatin1String(tabella))))
            << tabella;
    // These tables differ in the name of their key column, so it travels along with the table
    // name. The three detail tables above share KDettaglio and need no pair.
    for (const auto &[tabella, chiave] :
         {std::pair{"xcom_Appunti", "KConta"}, std::pair{"xcom_ListaInvioR", "KConta"},
          std::pair{"xcom_Pratiche", "KPratica"}})
        EXPECT_GT(
            Connessioni->Azienda->GetContatore(QLatin1String(tabella)),
            Numero(
                QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(chiave), QLatin1String(tabella))))
            << tabella;
    QSqlQuery q = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT AnnoPra, MAX(NumeroPra), COUNT(*) FROM xcom_Pratiche GROUP BY AnnoPra"));
    // Cases are numbered from 1 in each year, just like movements, under kind 3. A year with 20
    // cases must have 20 as its highest number and be given 21 next.
    while (q.next()) {
        EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << q.value(0).toInt();
        EXPECT_EQ(Modulo->GetProtocollo(Modulo->trsProgressivo(), 3, q.value(0).toInt()),
                  q.value(1).toInt() + 1);
    }
}

TEST_F(DemoCRM, RicercheDeiCodiciDellEditorDelleAttivita)
{
    // The customer must have both a destination and a contact, since the searches on those two
    // fields filter on it and must find rows. MIN makes the choice repeatable, and yields an empty
    // text if no customer qualifies.
    const QString cliente =
        Valore(QStringLiteral("SELECT MIN(D.IdConto) FROM Destinazioni D JOIN Contatti C ON "
                              "C.IdContoTp = D.IdContoTp AND C.IdConto = D.IdConto WHERE "
                              "D.IdContoTp = 'CL'"))
            .toString();
    ASSERT_FALSE(cliente.isEmpty());
    // Takes the account of the first open case, so the search for AnnoPra, which filters on that
    // account and on state 0, has at least one row to find.
    const QString pratica =
        Valore(QStringLiteral("SELECT IdConto FROM xcom_Pratiche WHERE IdContoTp = 'CL' AND "
                              "FlStatoPra = 0 ORDER BY KPratica LIMIT 1"))
            .toString();
    // Each searched code of the editor with a filter as the editor gives it, and the rows it must find.
    const struct {
        // Campo is a column of xcom_Movimenti, Filtro the condition to put after WHERE, with an
        // empty text for none, and Minimo the fewest rows the search may return.
        const char *Campo;
        QString Filtro;
        int Minimo;
    } casi[] = {
        {"IdConto",
         QStringLiteral(
             "IdDestinazione = 0 AND  IdContoTp = 'CL'  AND (IdAgente1 = '001' OR IdAgente2 = '001')"),
         10},
        {"IdDestinazione", QStringLiteral("IdContoTp = 'CL'  AND IdConto = '%1' ").arg(cliente), 2},
        {"IdContatto", QStringLiteral(" IdContoTp = 'CL' AND IdConto = '%1' ").arg(cliente), 1},
        {"IdTipoAttivita", QStringLiteral("IdTipologiaAtt = '2' "), 2},
        {"IdTipoAttivitaSucc", QString(), 10},
        {"IdTipologiaAtt", QString(), 4},
        {"IdGruppo", QString(), 2},
        {"IdTipoEsito", QString(), 10},
        {"IdOperatore", QString(), 6},
        {"AnnoPra",
         QStringLiteral("(((P.IdContoTp = 'CL' AND P.IdConto = '%1' ) OR (P.FlAssocia = '1') )) AND "
                        "P.FlStatoPra = '0' ")
             .arg(pratica),
         1},
        {"NumeroPra", QString(), 10},
        {"IdObiettivo", QString(), 4},
        {"IdReparto", QString(), 3},
        {"IdAgente1", QString(), 5},
        {"IdAgente2", QString(), 5},
    };
    const std::shared_ptr<TXTabellaDef> movimenti =
        Connessioni->Azienda->GetTabellaDef(QStringLiteral("xcom_Movimenti"), QStringLiteral(".deft"));
    ASSERT_TRUE(movimenti);
    for (const auto &c : casi) {
        // The route from field to search has three steps: the table definition gives the field,
        // the field names its search, and the connection finds the .ric file of that name. A break
        // at any step ends the test with the field's name.
        const TXRigoTabDef *campo = movimenti->GetCampo(QLatin1String(c.Campo));
        ASSERT_TRUE(campo) << c.Campo;
        EXPECT_EQ(campo->TipoRicerca(), 1) << c.Campo;
        const QString file =
            Connessioni->Azienda->GetNomeDescrittore(campo->Ricerca(), QStringLiteral(".ric"));
        ASSERT_FALSE(file.isEmpty()) << c.Campo;
        QString testo;
        ASSERT_TRUE(LeggiFileTesto(file, testo)) << c.Campo;
        const QStringList righe = testo.split(QRegularExpression(QStringLiteral("\r?\n")));
        // As many columns described as selected, the field's own first unless it maps by name.
        const QString select = ValoreRicerca(righe, QStringLiteral("Select"));
        const int colonne = NumeroColonneRicerca(righe, campo->Ricerca());
        // Columns are counted from 0, so these two lines pin the number exactly. With 3 described
        // columns the one at index 2 must exist in the Select and the one at index 3 must not.
        EXPECT_FALSE(NomeColonnaSelect(select, colonne - 1).isEmpty()) << c.Campo;
        EXPECT_TRUE(NomeColonnaSelect(select, colonne).isEmpty()) << c.Campo;
        // The Select entry goes in without its keyword and the filter is added after a plain
        // WHERE, so the entry can't carry a WHERE of its own. Sorting doesn't alter the count; it
        // is included so that the OrderBY entry is tried against the real columns as well.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + select +
                            (c.Filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.Filtro) +
                            QStringLiteral(" ORDER BY ") + ValoreRicerca(righe, QStringLiteral("OrderBY")) +
                            QStringLiteral(")");
        EXPECT_GE(Numero(sql), c.Minimo) << c.Campo;
    }

    // The document type to link starts unchosen, among the types the editor links.
    const std::shared_ptr<TXTabellaDef> parametri =
        Connessioni->Azienda->GetTabellaDef(QStringLiteral("xcom0013d_001"), QStringLiteral(".defm"));
    ASSERT_TRUE(parametri);
    const TXRigoTabDef *tipo = parametri->GetCampo(QStringLiteral("FlTipoDocumento"));
    ASSERT_TRUE(tipo);
    // The value -1 is absent from the list checked below, which is what makes the field start
    // without a choice.
    EXPECT_EQ(tipo->DefaultVal(), QStringLiteral("-1"));
    TStringList valori;
    // The values come as one text with bars between the entries. Turning the bars into line breaks
    // lets TStringList split them, and the name part of each line is the code.
    valori.SetText(tipo->ElencoValori().replace(QLatin1Char('|'), QLatin1Char('\n')));
    QStringList codici;
    for (int i = 0; i < valori.Count(); ++i)
        codici << valori.Names(i);
    EXPECT_EQ(codici.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,10,11,12,14,15"));
    // The same choices are described in two places, the parameter form and the documents table.
    // The texts must be identical, so a type added to one has to be added to the other.
    EXPECT_EQ(
        Connessioni->Azienda->GetTabellaDef(QStringLiteral("xcom_MovimentiDoc"), QStringLiteral(".deft"))
            ->GetCampo(QStringLiteral("FlTipoDocumento"))
            ->ElencoValori(),
        tipo->ElencoValori());
    // The memos' fixed texts: described column by column as the table stands, their code searched.
    const std::shared_ptr<TXTabellaDef> testi =
        Connessioni->Azienda->GetTabellaDef(QStringLiteral("TestiFissi"), QStringLiteral(".deft"));
    ASSERT_TRUE(testi);
    QStringList descritte, colonne;
    for (int i = 0; i < testi->Count(); ++i)
        descritte << testi->Campo(i)->NomeCampo();
    QSqlQuery info = Connessioni->Azienda->Esegui(QStringLiteral("PRAGMA table_info(TestiFissi)"));
    while (info.next())
        colonne << info.value(1).toString();
    EXPECT_EQ(descritte, colonne);
    EXPECT_FALSE(Connessioni->Azienda
                     ->GetNomeDescrittore(testi->GetCampo(QStringLiteral("IdTesto"))->Ricerca(),
                                          QStringLiteral(".ric"))
                     .isEmpty());

    // The menu's choice that opens the editor.
    EXPECT_TRUE(RisorsaTesto(QStringLiteral("demo/menu_crm.txt"))
                    .contains(QStringLiteral(";Movimenti Attività;WLRA0013F;")));
}

// The demo's e-mails: internal mail through Outlook's stand-in, mass mail through the company's SMTP
// (none set until the administrator names one, so no private server hides it), the placeholders' query over
// the demo's tables, send texts whose placeholders it fills, an HTML template with its pictures.
TEST_F(DemoCRM, EmailDellaDemo)
{
    UiScriptata ui;
    // The object gets a raw pointer to the fixture's module. Being local, it is gone before
    // TearDown releases that module.
    TDMIXCOM_InviaDocs invio;
    invio.SetModuloCRM(Modulo.get());
    UtenteCorrente().Codice = 1;
    Modulo->Leggi_parametri();
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
    // A reference to the global mail settings and not a copy, read once the parameters have been
    // loaded. TearDown doesn't reset these settings, so the test does it in its last line.
    const TEmailFaxConf &conf = EmailFaxConf();
    EXPECT_EQ(conf.FlTipoMailInterna, 2);
    EXPECT_EQ(conf.FlTipoMailMassiva, 1);
    EXPECT_TRUE(conf.HostSMTP.isEmpty());
    EXPECT_EQ(conf.PortaSMTP, 25);
    EXPECT_TRUE(conf.UserIdSMTP.isEmpty());

    QStringList campi;
    ASSERT_TRUE(invio.CaricaElencoCampiVariabili(campi, -1));
    for (const char *c : {"[KMOVIMENTI]", "[IDOPERATORE]", "[IDTESTO]", "[RAGIONESOCIALE]", "[DSOPERATORE]",
                          "[DSTIPOATTIVITA]"})
        EXPECT_TRUE(campi.contains(QLatin1String(c))) << c;
    // Every placeholder of the send texts is one of the query's.
    QSqlQuery testi = Connessioni->Azienda->Esegui(QStringLiteral("SELECT Oggetto || ' ' || Corpo FROM xcom_TestiInvio"));
    // Matches brackets around capitals and digits, such as [KMOVIMENTI]. Subject and body are
    // joined in the query, so one pass over each text covers both.
    const QRegularExpression segnaposto(QStringLiteral("\\[[A-Z0-9]+\\]"));
    while (testi.next())
        for (const auto &m : segnaposto.globalMatch(testi.value(0).toString()))
            EXPECT_TRUE(campi.contains(m.captured())) << m.captured().toStdString();
    const QString modello =
        Valore(QStringLiteral("SELECT DocEsterno FROM xcom_TestiInvio WHERE DocEsterno <> ''")).toString();
    EXPECT_EQ(modello, Demo->Custom + QStringLiteral("Lirra/modelli_email/offerta.html"));
    for (const char *f : {"offerta.html", "promemoria.txt", "logo.png", "sfondo.jpg"})
        EXPECT_GT(QFileInfo(Demo->Custom + QStringLiteral("Lirra/modelli_email/") + QLatin1String(f)).size(), 0) << f;

    // The internal e-mail of a movement with assigned users, shown before it leaves: filled.
    const int movimento = Numero(QStringLiteral(
        "SELECT MIN(M.KMovimenti) FROM xcom_Movimenti M JOIN xcom_TipoAttivita T ON T.IdTipoAttivita = M.IdTipoAttivita "
        "WHERE T.IdTesto = 'AVVISO' AND EXISTS (SELECT 1 FROM xcom_MovimentiD D WHERE D.KMovimenti = M.KMovimenti "
        "AND D.FlTipo = 0)"));
    // MIN over no rows gives NULL, which reads as 0, so this stops the test before the updates
    // below run against a key that doesn't exist.
    ASSERT_GT(movimento, 0);
    // The movements carry no text of their own: this one takes its type's for the test, and gives it
    // back, since the suite shares the demo.
    const QString testo = Valore(QStringLiteral("SELECT IFNULL(IdTesto, '') FROM xcom_Movimenti WHERE KMovimenti = ") +
                                 QString::number(movimento))
                              .toString();
    // One helper serves for setting the text and for giving it back. The value is quoted by
    // QuotedStrN and the key limits the update to the chosen movement.
    const auto imposta = [&](const QString &t) {
        Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE xcom_Movimenti SET IdTesto = ") + QuotedStrN(t) +
                                            QStringLiteral(" WHERE KMovimenti = ") + QString::number(movimento));
    };
    imposta(QStringLiteral("AVVISO"));
    MessaggioPosta mostrato;
    // The callback takes the place of the message window: it keeps a copy of what would be shown
    // and answers false, which stops the sending. It captures a local variable by reference and
    // must therefore be removed before the function ends.
    ImpostaRispostaMessaggioEmail([&](MessaggioPosta &m) {
        mostrato = m;
        return false;
    });
    TEmailFaxInfo info;
    invio.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 0;
    info.Kmovimento = movimento;
    info.FlSendDisplay = 1;
    // The refusal comes back as false. EXPECT is used and not ASSERT, because a failed ASSERT
    // would leave the function here, with the callback still set and the movement still carrying
    // the borrowed text.
    EXPECT_FALSE(invio.InviaEmail(info));
    ImpostaRispostaMessaggioEmail(nullptr);
    imposta(testo);
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
    EXPECT_FALSE(mostrato.a.isEmpty());
    EXPECT_TRUE(mostrato.oggetto.startsWith(QStringLiteral("Nuova attività "))) << mostrato.oggetto.toStdString();
    // A bracket left in the body would be a placeholder that was not replaced.
    EXPECT_FALSE(mostrato.testo.contains(QLatin1Char('['))) << mostrato.testo.toStdString();
    EmailFaxConf() = TEmailFaxConf();
}

// The report e-mail's address list on the demo: every category reads, the certified addresses and the
// delivery recipients (some with addresses in copy) among them, the delivery categories offered.
TEST_F(DemoCRM, IndirizziEMailDellaDemo)
{
    TIndirizziEMail m(Connessioni->Azienda.get());
    const QStringList categorie = m.Categorie();
    for (const char *c : {"Recapiti tutti i documenti", "Recapiti fatture di vendita", "Recapiti DDT",
                          "Recapiti ordini di acquisto"})
        EXPECT_TRUE(categorie.contains(QLatin1String(c))) << c;
    // The loop starts at 1 because category 0 is loaded on its own afterwards for the closer
    // checks. Every other category must give at least one entry.
    for (int i = 1; i < categorie.size(); ++i) {
        m.Carica(i);
        EXPECT_FALSE(m.Voci().isEmpty()) << categorie[i].toStdString();
    }
    m.Carica(0);
    QSet<int> immagini;
    int pec = 0;
    for (const TVoceIndirizzoEMail &v : m.Voci()) {
        // The set ignores repetitions and keeps the kinds of icon met. The exact comparison below
        // fails both when an expected kind is missing and when an unexpected one, such as 3 or 4,
        // appears.
        immagini.insert(v.ImageIndex);
        pec += v.Referente.startsWith(QStringLiteral("PEC ")) ? 1 : 0;
        // Trimming first means that an address made of blanks counts as empty. The company name is
        // printed so the faulty entry can be found among thousands.
        EXPECT_FALSE(v.EMail.trimmed().isEmpty()) << v.RagioneSociale.toStdString();
    }
    EXPECT_EQ(immagini, (QSet<int>{0, 1, 2, 5, 6, 7, 8}));
    EXPECT_GT(pec, 100);
    EXPECT_GT(m.Voci().size(), 5000);
}
