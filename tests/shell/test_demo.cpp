/*
 * Checks the demo environment from first creation to use: database files, dictionary, settings,
 * numbering, connections, mail store and export kinds. A demo test takes a temporary folder, sends
 * the user settings there, then calls PreparaAmbienteDemo, whose result carries the paths the
 * later steps open. Several tests alter what was made, by a marker row, another user_version or a
 * changed setting, and prepare the same folder again to see what is kept and what is rebuilt.
 * Connections, settings path and current user are process-wide state, so they are scoped or reset
 * for the next test. One test stands apart and checks the wording of error messages.
 */
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "platform/mail_store.h"
#include "platform/registro.h"
#include "reports/output/esportazione_report.h"
#include "shell/configurazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/forms/log_accessi.h"
#include "ui/forms/navigazione_form.h"
#include "ui/lookup/zoom_config.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace {
// The demo writes the client's settings: the tests keep them in their own folder.
void ImpostazioniIn(const QTemporaryDir &dir)
{
    // The path is process-wide and applies to QSettings objects created after the call, so this
    // must run before PreparaAmbienteDemo writes its first setting. Nothing puts the old path
    // back: a test that prepares a demo has to call it with its own folder, or it would go on
    // using the previous test's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
}
}  // namespace

// Prepares the same folder twice. Creato tells the two runs apart: true when the demo was built,
// false when a current one was found and left alone.
TEST(AmbienteDemo, CreatoAlPrimoAvvioELasciatoPoi)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    EXPECT_TRUE(a.Creato);
    EXPECT_TRUE(QFileInfo(a.DBLogon).isFile());
    EXPECT_TRUE(QFileInfo(a.DBAzienda).isFile());
    EXPECT_TRUE(QFileInfo(a.Dizionario).isDir());
    EXPECT_TRUE(QFileInfo(a.Modelli).isDir());

    // The test opens the company file through a connection of its own, so the counts come from
    // what is stored on disk and not from an object that the preparation handed over.
    TXDatabase azienda;
    azienda.SetTipoDataBase(tdbSQLite);
    azienda.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
    azienda.Open();
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ElencoView")).toInt(), 0);
    // A marker row: ElencoView was empty just above, so a count of 1 after the second preparation
    // proves that the file was kept. A rebuilt database would give 0 again.
    azienda.ExecuteDirect(QStringLiteral("INSERT INTO ElencoView (Tabella, NomeDB) VALUES ('X', 'Y')"));
    azienda.Close();

    // The connection is closed by now, so the preparation finds the file free, and the reopening
    // below reads whatever it left there.
    const TAmbienteDemo b = PreparaAmbienteDemo(dir.path());
    EXPECT_FALSE(b.Creato);
    azienda.Open();
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ElencoView")).toInt(), 1);
}

// Follows the version stamp through a rebuild. A new demo carries VersioneDemo in both databases;
// once the stamp differs, the next preparation has to replace the data and the dictionary files
// alike.
TEST(AmbienteDemo, ClientiDemoEVersione)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    EXPECT_EQ(VersioneDatabaseDemo(a.DBAzienda), VersioneDemo);
    EXPECT_EQ(VersioneDatabaseDemo(a.DBLogon), VersioneDemo);
    TXDatabase azienda;
    azienda.SetTipoDataBase(tdbSQLite);
    azienda.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
    azienda.Open();
    EXPECT_GE(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti")).toInt(), 2000);
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
    // Every user may use every program; the access log starts empty.
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT TipoAccesso FROM Accessi WHERE IdUtente = 0 AND Programma = '*'"))
                  .toInt(),
              0);
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM LogAccessi")).toInt(), 0);
    // A demo of another build: its data goes, the demo is made again from the program.
    azienda.ExecuteDirect(QStringLiteral("DELETE FROM Clienti"));
    azienda.Close();
    {
        // WriteOnly truncates, so the definition shrinks to this one line. The block closes the
        // file, which flushes it before the next preparation looks at the dictionary. Dizionario
        // is joined to the name directly and therefore has to end with a separator.
        QFile vecchio(a.Dizionario + QStringLiteral("Clienti.deft"));
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("_VERSIONE_=0\n");
    }
    {
        TXDatabase d;
        d.SetTipoDataBase(tdbSQLite);
        d.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
        d.Open();
        // This is what triggers the rebuild. The emptied customer table and the shortened
        // definition are there to show, after it, that both were really written again.
        d.Esegui(QStringLiteral("PRAGMA user_version = 0"));
        d.Close();
    }
    EXPECT_EQ(VersioneDatabaseDemo(a.DBAzienda), 0);
    const TAmbienteDemo b = PreparaAmbienteDemo(dir.path());
    EXPECT_TRUE(b.Creato);
    EXPECT_EQ(VersioneDatabaseDemo(b.DBAzienda), VersioneDemo);
    azienda.Open();
    // The customers had all been deleted, so reaching 2000 again can come only from a rebuild, not
    // from a new stamp on the old file.
    EXPECT_GE(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti")).toInt(), 2000);
    azienda.Close();
    QFile deft(b.Dizionario + QStringLiteral("Clienti.deft"));
    ASSERT_TRUE(deft.open(QIODevice::ReadOnly));
    // The one-line file written above did not hold this field name, so finding it proves that the
    // definition was replaced.
    EXPECT_TRUE(deft.readAll().contains("RagioneSociale"));
    // A path with no database reads as version 0, the same answer as for a database stamped 0, so
    // a caller cannot tell the two apart by this value.
    EXPECT_EQ(VersioneDatabaseDemo(dir.filePath(QStringLiteral("nessuno.db"))), 0);
}

// The numbering of the demo's documents follows their heads: each series' last number and date are
// its heads' latest, so the next document takes the number after them, and each series has a row in
// each of the last three years. The sales invoices' VAT series hold their last numbers and dates.
TEST(AmbienteDemo, NumerazioneDocumentiAllUltimoNumero)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    TXDatabase azienda;
    azienda.SetTipoDataBase(tdbSQLite);
    azienda.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
    azienda.Open();
    const int anno = QDate::currentDate().year();
    // The first pair fixes the element type and the bare braces after it convert to it. The number
    // is the FlTipoDocumento value, the text its table of heads. Type 1 is left out on purpose of
    // the loop and is checked after it.
    for (const auto &[tipo, testa] :
         {std::pair{0, "BolleCliTeste"}, {2, "OrdiniCliTeste"}, {3, "PackingTeste"}, {4, "OfferteCliTeste"}, {10, "BolleForTeste"},
          {11, "FattureForTeste"}, {12, "OrdiniForTeste"}, {13, "FattureAutTeste"}, {14, "OfferteForTeste"}, {15, "RDATeste"}}) {
        // Counts the counters that disagree with their heads, so 0 is the good answer. With heads
        // numbered up to 57 in a year and series, Progressivo must be 57; with no heads, COALESCE
        // makes it 0. A head dated after DataUltDocum, or a blank DsSerie, counts as a
        // disagreement too.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ProtDocumenti P WHERE P.FlTipoDocumento = %1 AND "
                                           "(P.Progressivo <> COALESCE((SELECT MAX(H.Numero) FROM %2 H WHERE H.Anno = "
                                           "P.Anno AND H.Serie = P.Serie), 0) OR EXISTS (SELECT 1 FROM %2 H WHERE H.Anno = "
                                           "P.Anno AND H.Serie = P.Serie AND H.DataDocumento > P.DataUltDocum) OR P.DsSerie = '')")
                                .arg(tipo)
                                .arg(QLatin1String(testa));
        EXPECT_EQ(azienda.ValoreSQL(sql).toInt(), 0) << testa;
        // Guards the check above, which would also give 0 if the type had no counter rows at all:
        // at least one counter must have moved past 0.
        EXPECT_GT(azienda.ValoreSQL(QStringLiteral("SELECT MAX(Progressivo) FROM ProtDocumenti WHERE FlTipoDocumento = %1")
                                        .arg(tipo))
                      .toInt(),
                  0)
            << testa;
        // The same relation from the other side: a year and series found among the heads must have
        // a counter. The first query starts from the counters and could not notice one that was
        // never made. Heads with series 0 are outside this rule.
        EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Anno, Serie FROM %1 WHERE Serie > 0) H "
                                                   "WHERE NOT EXISTS (SELECT 1 FROM ProtDocumenti P WHERE P.FlTipoDocumento = %2 "
                                                   "AND P.Anno = H.Anno AND P.Serie = H.Serie)")
                                        .arg(QLatin1String(testa))
                                        .arg(tipo))
                      .toInt(),
                  0)
            << testa;
        // The range includes both ends, so with 2025 as the current year it covers 2023, 2024 and
        // 2025 and exactly three rows must be found. Fewer means a year without a counter, more
        // means a duplicate.
        EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Serie FROM %1 WHERE Serie > 0) S WHERE "
                                                   "(SELECT COUNT(*) FROM ProtDocumenti P WHERE P.FlTipoDocumento = %2 AND P.Serie "
                                                   "= S.Serie AND P.Anno BETWEEN %3 AND %4) <> 3")
                                        .arg(QLatin1String(testa))
                                        .arg(tipo)
                                        .arg(anno - 2)
                                        .arg(anno))
                      .toInt(),
                  0)
            << testa;
    }
    // Sales invoices are not numbered by type; their VAT series are, by register kind.
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ProtDocumenti WHERE FlTipoDocumento = 1")).toInt(), 0);
    // Again a count of disagreeing rows. NumUltFatturaV must equal the highest invoice number of
    // its year and series, NUltFTRegistroV must repeat it, and NumUltCorr must repeat
    // NumUltFatturaCR. No invoice may be dated after DataUltFatturaV, nor one with FlTipoDoc 1
    // after DataUltFatturaCR.
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral(
                                    "SELECT COUNT(*) FROM ProtIva P WHERE P.NumUltFatturaV <> COALESCE((SELECT MAX(F.Numero) FROM "
                                    "FattureCliTeste F WHERE F.Anno = P.Anno AND F.Serie = P.Serie), 0) OR P.NUltFTRegistroV <> "
                                    "P.NumUltFatturaV OR P.NumUltCorr <> P.NumUltFatturaCR OR EXISTS (SELECT 1 FROM FattureCliTeste F "
                                    "WHERE F.Anno = P.Anno AND F.Serie = P.Serie AND (F.DataDocumento > P.DataUltFatturaV OR "
                                    "(F.FlTipoDoc = 1 AND F.DataDocumento > P.DataUltFatturaCR)))"))
                  .toInt(),
              0);
    // In SQL a comparison with NULL is never true, so the query above passes over a row whose last
    // date is empty. This asks for at least one row with both the number and the date filled in.
    EXPECT_GT(azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ProtIva WHERE NumUltFatturaCR > 0 AND "
                                               "DataUltFatturaCR IS NOT NULL")).toInt(),
              0);
}

#include "base/errori.h"
#include "shell/gestore_errori.h"

// Shows how exceptions become the text put before the user: a duplicate key is reworded, an abort
// gives an empty string, and other messages pass through unchanged.
TEST(GestoreErrori, ChiaveDuplicataAbortSilenziosoEAltriMessaggi)
{
    // The connection is never opened. It supplies just a name and a server type, and must have
    // both before the messages below are asked for.
    TXDatabase azienda;
    azienda.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    azienda.SetTipoDataBase(tdbSQLServer);
    // The whole text is replaced, including the table name and the carriage returns in front of
    // the server's sentence.
    EXPECT_EQ(MessaggioEccezione(EDatabaseError(QStringLiteral("tArticoli\r\rCannot insert duplicate key row"))),
              QStringLiteral("Chiave duplicata: impossibile salvare il record"));
    EXPECT_EQ(MessaggioEccezione(EAbort()), QString());
    EXPECT_EQ(MessaggioEccezione(EXError(QStringLiteral("Il campo \"Data\" non può contenere un valore nullo!"))),
              QStringLiteral("Il campo \"Data\" non può contenere un valore nullo!"));
    EXPECT_EQ(MessaggioEccezione(EDatabaseError(QStringLiteral("UNIQUE constraint failed: A.B"))),
              QStringLiteral("UNIQUE constraint failed: A.B"));  // not SQL Server's wording
}

// The client's connections on the demo: the company under the alias the searches fall back on,
// the lookups' store on its dictionary.
TEST(AmbienteDemo, ConnessioniConRicerche)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        // The returned object owns the connections and what was registered with them. The inner
        // block exists so that its end destroys the object and the checks after it can look at the
        // globals afterwards.
        auto c = ApriConnessioniDemo(a);
        EXPECT_EQ(ZEVSession().GetDatabase(QStringLiteral("GlobalDataBase")), c->Azienda.get());
        EXPECT_FALSE(ZoomConfig().SaveOnDatabase());
        EXPECT_EQ(ZoomConfig().IdApplicazione(), IdApplicazioneDemo);
        // The descriptor's path is built from the table name and the extension, inside the demo's
        // dictionary folder. The lookup store must then find a definition at that same path.
        const QString file = c->Azienda->GetNomeDescrittore(QStringLiteral("Clienti"), QStringLiteral(".ric"));
        EXPECT_EQ(file, a.Dizionario + QStringLiteral("Clienti.ric"));
        EXPECT_TRUE(ZoomConfig().FileExist(file, QStringLiteral("Clienti")));
        // Navigation reads its rights and the access log writes on the company.
        EXPECT_EQ(Navigazione().Database(), c->Azienda.get());
        EXPECT_TRUE(TXAccessLogManager::Instance().Active());
        // The log of a new demo is empty, so the single value read back next is the row written by
        // this call.
        TXAccessLogManager::Instance().LogAccess(altFormOpen, QStringLiteral("TFProva"), QString(), QString());
        EXPECT_EQ(c->Azienda->ValoreSQL(QStringLiteral("SELECT Operazione FROM LogAccessi")).toString(),
                  QStringLiteral("Form access"));
    }
    // Leaving the block must undo the registrations: the alias no longer resolves, navigation
    // holds no pointer to the destroyed company connection, and the application id is 0 again.
    EXPECT_EQ(Navigazione().Database(), nullptr);
    EXPECT_EQ(ZEVSession().GetDatabase(QStringLiteral("GlobalDataBase")), nullptr);
    EXPECT_EQ(ZoomConfig().IdApplicazione(), 0);
}

// Runs the preparation twice around a hand-made change to the settings. A value the user altered
// must survive, while a stored password must be removed.
TEST(AmbienteDemo, ParametriDelDatabaseLocaleNelleImpostazioniEDefinizioniDelleChiavi)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const QString chiave = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\LocalDatabase");
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        TRegistro reg;
        ASSERT_TRUE(reg.ApriChiave(chiave, false));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("SQLDialect")), QStringLiteral("3"));
        EXPECT_EQ(reg.LeggiStringa(QStringLiteral("DevartInterBase TransIsolation")), QStringLiteral("ReadCommitted"));
        EXPECT_FALSE(reg.EsisteValore(QStringLiteral("DataBase")));
        // The SQLite work database has no password: none lies in clear in the user's settings.
        EXPECT_FALSE(reg.EsisteValore(QStringLiteral("Password")));
        // The change is saved before the second preparation, and afterwards a new TRegistro reads
        // the result, so nothing is judged from values still held by this object.
        reg.ScriviStringa(QStringLiteral("User_Name"), QStringLiteral("ALTRO"));
        reg.ScriviStringa(QStringLiteral("Password"), QStringLiteral("di-una-demo-vecchia"));
        ASSERT_TRUE(reg.Salva());
    }
    PreparaAmbienteDemo(dir.path());
    TRegistro reg;
    ASSERT_TRUE(reg.ApriChiave(chiave, false));
    EXPECT_EQ(reg.LeggiStringa(QStringLiteral("User_Name")), QStringLiteral("ALTRO"));
    EXPECT_FALSE(reg.EsisteValore(QStringLiteral("Password")));  // an older demo's goes
    // Reads the settings files as raw bytes, which would also reveal text left under a different
    // key, something the EsisteValore call above cannot show.
    QDirIterator file(dir.filePath(QStringLiteral("impostazioni")), QDir::Files, QDirIterator::Subdirectories);
    while (file.hasNext()) {
        QFile f(file.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray testo = f.readAll();
        EXPECT_FALSE(testo.contains("di-una-demo-vecchia") || testo.contains("brickvane")) << qPrintable(f.fileName());
    }

    for (const char *nome : {"CFG_BBAS01.defm", "CFG_BBAS07.defm", "CFG_BBAS12.defm", "Configurazioni.deft"})
        EXPECT_TRUE(QFileInfo::exists(a.Dizionario + QLatin1String(nome))) << nome;
}

TEST(AmbienteDemo, LaDittaDemoSiApreConIlSuoEsercizio)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    {
        // Declared ahead of the connections and the context, so it is destroyed after them at the
        // end of the block.
        StatoDittaSalvato statoDitta;
        // Has to exist before the company is initialised, because the messages raised on the way
        // are collected in it. An empty list is part of the expected result.
        UiScriptata ui;
        auto c = ApriConnessioniDemo(a);
        ImpostaUtenteDemo(a, *c->Azienda);
        std::unique_ptr<TDMIBase> m = CreaContestoDitta();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(InizializzaContestoDitta(*m, false));
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
        EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("Lirra Dimostrativa S.r.l."));
        EXPECT_EQ(ApplConfig.EsercizioAttuale, QDate::currentDate().year());
        EXPECT_EQ(NumDatiProtCont, 14);
        EXPECT_EQ(ApplConfig.DsMonetaConto, QStringLiteral("€"));
        // The context is released while the connections it was initialised on are still open; they
        // close when the block ends.
        m.reset();
    }
    // The current user is a global that ApriConnessioniDemo's object does not own, so it is put
    // back to its default by hand for the tests that follow.
    UtenteCorrente() = TUtenteCorrente();
}

#include "permessi_file.h"

// Where the folder cannot be written, a demo database that would have to be made again (of an
// older demo, or no database at all) cannot be replaced: the start stops before anything is
// written, and the file stays as it was.
TEST(AmbienteDemo, DaRifareInUnaCartellaDiSolaLetturaFermaLAvvio)
{
    // One way of having a database that must be replaced: the label shown on failure, whether the
    // file is overwritten with other bytes or just given another version, and the words expected
    // in the error.
    struct Caso {
        const char *nome;
        bool nonDatabase;
        const char *testo;
    };
    for (const Caso &c : {Caso{"demo precedente", false, "è di una versione precedente della demo e non può essere rifatto"},
                          Caso{"non è un database", true, "non è un database (il file non contiene un database SQLite) e "
                                                          "non può essere spostato"}}) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ImpostazioniIn(dir);
        const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
        if (c.nonDatabase) {
            QFile f(a.DBAzienda);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Opening for writing emptied the file, so these bytes are all it holds and there is
            // no SQLite header left to recognise.
            f.write(QByteArray(4096, 'x'));
        } else {
            TXDatabase d;
            d.SetTipoDataBase(tdbSQLite);
            d.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
            d.Open();
            d.Esegui(QStringLiteral("PRAGMA user_version = 1"));
        }
        QFile in(a.DBAzienda);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray prima = in.readAll();
        in.close();
        const QString cartella = QFileInfo(a.DBAzienda).absolutePath();
        // The list of names is kept along with the bytes, so that a half-made copy or a renamed
        // database left behind by the stopped start would show as well.
        const QStringList filePrima = QDir(cartella).entryList(QDir::Files);
        // On POSIX systems creating, renaming or deleting an entry needs write permission on the
        // folder, whatever the file's own mode. That makes replacing the database impossible
        // although it can still be read.
        QFile::setPermissions(cartella, QFile::ReadOwner | QFile::ExeOwner);
        {
            RispettaPermessiFile permessi;
            try {
                PreparaAmbienteDemo(dir.path());
                ADD_FAILURE() << "la demo è stata preparata";
            } catch (const EXError &e) {
                // The text must quote the full path, so the user knows which file is meant, and
                // give the reason belonging to this case.
                EXPECT_TRUE(e.Message().contains(QStringLiteral("'") + a.DBAzienda + QStringLiteral("'"))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.testo))) << e.Message().toStdString();
            }
        }
        // Write permission comes back before the comparison, and also lets QTemporaryDir delete
        // the folder at the end of the round.
        QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files), filePrima);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readAll() == prima);
    }
}

// The mail form's sample store: made with the demo company, its senders the demo's accounts and
// contacts, named in the preferences unless the user named another store.
TEST(AmbienteDemo, ArchivioDiPostaDellaDemo)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    // cleanPath brings the joined path to the normal form in which the preference is expected to
    // hold it.
    const QString posta = QDir::cleanPath(a.Cartella + QStringLiteral("Posta"));
    TRegistro reg;
    ASSERT_TRUE(reg.ApriChiave(RadiceRegistroKP7() + QStringLiteral("Preferenze"), false));
    EXPECT_EQ(reg.LeggiStringa(QStringLiteral("Maildir")), posta);

    TArchivioPosta archivio(posta);
    ASSERT_TRUE(archivio.Aperto());
    QStringList nomi;
    // A folder whose posta flag is false gets a star, so one list comparison checks the order, the
    // names and which folders hold mail: here only Progetti does not.
    for (const CartellaPosta &c : archivio.Cartelle())
        nomi << c.nome + (c.posta ? QString() : QStringLiteral("*"));
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("Inbox"), QStringLiteral("Progetti*"), QStringLiteral("Archivio"),
                                 QStringLiteral("Inviata")}));
    const QList<ElementoPosta> inbox = archivio.Elementi(QStringLiteral("."));
    ASSERT_EQ(inbox.size(), 4);
    TXDatabase azienda;
    azienda.SetTipoDataBase(tdbSQLite);
    azienda.Params().SetValues(QStringLiteral("Database"), a.DBAzienda);
    azienda.Open();
    // Adds the matches in customers and contacts, so 1 means the sender is known exactly once
    // across the two tables, and 0 that the address belongs to nobody in the demo.
    const auto conti = [&](const QString &indirizzo) {
        return azienda.ValoreSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM Clienti WHERE EMail = '%1') + "
                                                "(SELECT COUNT(*) FROM Contatti WHERE EMail = '%1')")
                                     .arg(indirizzo))
            .toInt();
    };
    EXPECT_EQ(conti(inbox[0].indirizzoMittente), 1);
    EXPECT_EQ(conti(inbox[1].indirizzoMittente), 1);
    EXPECT_EQ(conti(inbox[2].indirizzoMittente), 0);
    EXPECT_EQ(inbox[2].oggetto, QStringLiteral("Offerta lampo: -30% su tutto €"));
    EXPECT_EQ(inbox[3].oggetto, QStringLiteral("Conferma appuntamento lunedì"));
    // Two separators mean three recipients joined into one string.
    EXPECT_EQ(inbox[3].a.count(QStringLiteral("; ")), 2);
    QString corpo, errore;
    QStringList allegati;
    ASSERT_TRUE(archivio.Contenuto(inbox[1].id, corpo, allegati, errore));
    EXPECT_EQ(allegati, (QStringList{QStringLiteral("ordine firmato.pdf"), QStringLiteral("scheda_tecnica.csv")}));
    ASSERT_TRUE(archivio.Contenuto(inbox[2].id, corpo, allegati, errore));
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("Offerta lampo"))) << corpo.toStdString();

    // A store the user named stays theirs when the demo is made again.
    reg.ScriviStringa(QStringLiteral("Maildir"), QStringLiteral("/altrove/Maildir"));
    reg.Salva();
    // A user_version other than the current one forces a rebuild, so the preference is tested
    // against a real remake and not against a run that finds nothing to do.
    azienda.ExecuteDirect(QStringLiteral("PRAGMA user_version = 1"));
    azienda.Close();
    const TAmbienteDemo b = PreparaAmbienteDemo(dir.path());
    EXPECT_TRUE(b.Creato);
    TRegistro reg2;
    ASSERT_TRUE(reg2.ApriChiave(RadiceRegistroKP7() + QStringLiteral("Preferenze"), false));
    EXPECT_EQ(reg2.LeggiStringa(QStringLiteral("Maildir")), QStringLiteral("/altrove/Maildir"));
    // Still four messages: making the demo again neither doubles the samples in its own store nor
    // drops them, even though the preference now names another place.
    EXPECT_EQ(TArchivioPosta(posta).Elementi(QStringLiteral(".")).size(), 4);
}

// The demo's login database offers every export kind through the program's own library.
TEST(AmbienteDemo, OgniTipoDiEsportazione)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    TXDatabase login;
    // Initialize receives no connection, so the login database is given its name and opened before
    // the devices are created.
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    login.SetTipoDataBase(tdbSQLite);
    login.Params().SetValues(QStringLiteral("Database"), a.DBLogon);
    login.Open();
    // The device list is a single shared instance. One left by an earlier test is dropped first,
    // so that Crea and Initialize start from this demo; the closing Distruggi does the same for
    // later tests and leaves the reference d invalid.
    TXPrintDevices::Distruggi();
    TXPrintDevices &d = TXPrintDevices::Crea();
    d.Initialize();
    EXPECT_EQ(d.DevicesCount(), NumeroTipiEsportazione);
    EXPECT_EQ(d.Librerie().Count(), 1);
    // The loop relies on the enumerators from etPDF to etTXT being consecutive; a failure prints
    // the number of the inactive kind.
    for (int t = etPDF; t <= etTXT; ++t)
        EXPECT_TRUE(d.GetActive(TXRbExportType(t))) << t;
    TXPrintDevices::Distruggi();
}
