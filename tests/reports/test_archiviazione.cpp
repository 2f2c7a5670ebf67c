#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"

#include "archiviazione_finta.h"
#include "base/errori.h"
#include "data/connection.h"
#include "data/script_sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(ArchiviazioneDocumentale, SenzaArchiviazioneIlGestoreAllegatiERifiutato)
{
    ASSERT_EQ(ArchiviazioneDocumentale(), nullptr);
    const QString atteso = QStringLiteral("Gestore allegati non valido o non impostato");
    EXPECT_EQ(Messaggio([] { GestoreAllegatiFileStore(); }), atteso);
    EXPECT_EQ(Messaggio([] { ApriGestioneAllegati(nullptr, QStringLiteral("xcom_movimenti"), QStringLiteral("7"),
                                                  nullptr, QString()); }),
              atteso);
    EXPECT_EQ(FSEngine(), nullptr);

    // A holder without an attachments manager, or with another archive's.
    GestoreAllegatiAltro altro;
    for (TXAllegatiManager *gestore : {static_cast<TXAllegatiManager *>(nullptr), static_cast<TXAllegatiManager *>(&altro)}) {
        ArchiviazioneFinta archiviazione(gestore);
        EXPECT_EQ(Messaggio([] { GestoreAllegatiFileStore(); }), atteso);
    }
    EXPECT_EQ(ArchiviazioneDocumentale(), nullptr);
}

TEST(ArchiviazioneDocumentale, LeChiamateRaggiungonoLArchiviazioneInstallata)
{
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione(&gestore);
    EXPECT_EQ(GestoreAllegatiFileStore(), &gestore);

    TXDatabase db;
    ApriGestioneAllegati(nullptr, QStringLiteral("xcom_daticfp"), QStringLiteral("CL00000001"), &db,
                         QStringLiteral("2"));
    EXPECT_EQ(archiviazione.Chiamate, QStringList{QStringLiteral("ApriGestioneAllegati xcom_daticfp|CL00000001|2")});
    EXPECT_EQ(archiviazione.Database, &db);
    EXPECT_TRUE(gestore.Chiamate.isEmpty());
}

TEST(FileStore, DescrittorePulitoChiedeIlProgressivoSuccessivo)
{
    TXFileStoreElement d;
    d.IdDitta = QStringLiteral("01");
    d.Progressivo = 4;
    d.IdCategoria = 2;
    d.DataRif = 45000;
    d.IdUtente = 5;
    d.FlPrivato = true;
    d.Note = QStringLiteral("a\nb");
    d.Clear();
    EXPECT_TRUE(d.IdDitta.isEmpty() && d.Note.isEmpty());
    EXPECT_EQ(d.Progressivo, -1);
    EXPECT_EQ(d.IdCategoria, 0);
    EXPECT_EQ(d.DataRif, 0);
    EXPECT_EQ(d.IdUtente, 0);
    EXPECT_FALSE(d.FlPrivato);
}

TEST(FileStore, NomiDelCatalogoPerServer)
{
    struct Caso {
        TTipoDataBase Tipo;
        const char *Nome, *Atteso;
    };
    const Caso casi[] = {
        {tdbSQLServer, "KP7FileStore", "KP7FileStore.dbo.FsElenco"},
        {tdbSQLite, "KP7FileStore", "KP7FileStore.FsElenco"},
        {tdbSQLServer, "KP7 FS", "[KP7 FS].dbo.FsElenco"},
        {tdbSQLite, "KP7 FS", "\"KP7 FS\".FsElenco"},
        {tdbSQLServer, "x].dbo.Utenti;--", "[x]].dbo.Utenti;--].dbo.FsElenco"},
        {tdbSQLite, "x\".Utenti;--", "\"x\"\".Utenti;--\".FsElenco"},
        {tdbSQLServer, "1FS", "[1FS].dbo.FsElenco"},
    };
    for (const Caso &c : casi) {
        TXDatabase db;
        db.SetTipoDataBase(c.Tipo);
        EXPECT_EQ(TabellaFileStore(db, QString::fromUtf8(c.Nome), QString::fromLatin1(kTabellaFsElenco)),
                  QString::fromUtf8(c.Atteso))
            << c.Nome;
    }
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLServer);
    EXPECT_THROW(TabellaFileStore(db, QStringLiteral(" "), QString::fromLatin1(kTabellaFsElenco)), EXError);
}

// The store's index attached to an SQLite company under a name that needs quoting: the CRM's
// reads and its renaming of an account's documents run on the company connection.
TEST(FileStore, CatalogoAllegatoAllaDittaSQLite)
{
    QTemporaryDir dir;
    const QString ditta = dir.filePath(QStringLiteral("ditta.db"));
    const QString indice = dir.filePath(QStringLiteral("indice.db"));
    CreaDatabaseSQLite(ditta, QStringLiteral("CREATE TABLE Prova (Id INTEGER);"));
    CreaDatabaseSQLite(indice, QStringLiteral(R"(
CREATE TABLE FsCategorie (IdCategoria INTEGER PRIMARY KEY, DsCategoria VARCHAR(60));
CREATE TABLE FsElenco (IdDitta VARCHAR(10), Classe VARCHAR(60), IdDocumento VARCHAR(60), Progressivo INTEGER,
  IdCategoria INTEGER, Titolo VARCHAR(255), DataRiferimento DATETIME, ArchiviatoDa VARCHAR(60),
  NomeFile VARCHAR(255), Data DATETIME, Note TEXT);
INSERT INTO FsCategorie VALUES (1, 'Contratti');
INSERT INTO FsElenco VALUES ('01', 'xcom_daticfp', 'CL00000001', 1, 1, 'Contratto', NULL, 'Rossi', 'c.pdf', NULL, '');
INSERT INTO FsElenco VALUES ('01', 'xcom_daticfp', 'CL00000001', 2, 0, 'Foto', NULL, 'Rossi', 'f.jpg', NULL, '');
INSERT INTO FsElenco VALUES ('02', 'xcom_daticfp', 'CL00000001', 1, 0, 'Altra ditta', NULL, 'Bianchi', 'a.pdf', NULL, '');
)"));
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaFS"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), ditta);
    db.Open();
    const QString nome = QStringLiteral("Archivio FS");
    QSqlQuery attacca(db.Connessione());
    attacca.prepare(QStringLiteral("ATTACH DATABASE ? AS ?"));
    attacca.addBindValue(indice);
    attacca.addBindValue(nome);
    ASSERT_TRUE(attacca.exec());

    const QString elenco = TabellaFileStore(db, nome, QString::fromLatin1(kTabellaFsElenco));
    const QString categorie = TabellaFileStore(db, nome, QString::fromLatin1(kTabellaFsCategorie));
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT E.Titolo, C.DsCategoria FROM ") + elenco +
                            QStringLiteral(" E LEFT JOIN ") + categorie +
                            QStringLiteral(" C ON C.IdCategoria = E.IdCategoria WHERE E.IdDitta = '01'"
                                           " AND E.IdDocumento = 'CL00000001' ORDER BY E.Progressivo"));
    QStringList righe;
    while (q.next())
        righe << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    q.finish();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("Contratto|Contratti"), QStringLiteral("Foto|")}));

    db.ExecuteDirect(QStringLiteral("UPDATE ") + elenco +
                     QStringLiteral(" SET IdDocumento = 'CL00000002' WHERE IdDocumento = 'CL00000001'"
                                    " AND Classe = 'xcom_daticfp' AND IdDitta = '01'"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + elenco +
                           QStringLiteral(" WHERE IdDocumento = 'CL00000002'"))
                  .toInt(),
              2);
}
