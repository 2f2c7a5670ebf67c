// Moving an account's CRM data to a new key and copying its CRM data row.

#include "crm/activities/module/dmi_xcom.h"

#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Same order as the statements that move the account, so index 4 is IDMCliFor and index 9
// xcom_ListaInvioR. xcom_DatiAggCFP is left out because its row is copied to the new key while the
// old one stays.
const char *const kTabelle[] = {"xcom_Movimenti",   "xcom_Pratiche",    "Contatti",        "xcom_DatiAggCont",
                                "IDMCliFor",        "xcom_DatiAssCFP",  "xcom_DatiInfoCFP", "xcom_DatiConcCFP",
                                "Destinazioni",     "xcom_ListaInvioR"};

// One row of the account in every table it hangs on, and the same for another prospect that must
// not move.
QString RigheConto(const QString &tipo, const QString &conto, int n)
{
    // One placeholder fills both key columns: type CP and account 00000012 become 'CP', '00000012'
    // wherever the script has %1. The number n goes into %2 for the numeric columns, so two
    // accounts in the same database need different values of n.
    const QString k = QStringLiteral("'%1', '%2'").arg(tipo, conto);
    return QStringLiteral(
               "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES (%2, 2026, %2, %1);\n"
               "INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, IdContoTp, IdConto) VALUES (2026, %2, %2, %1);\n"
               "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo) VALUES (%1, 1);\n"
               "INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo) VALUES (%1, 1);\n"
               "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDocumento) VALUES (%1, %2);\n"
               "INSERT INTO xcom_DatiAssCFP (KDettaglio, IdContoTp, IdConto) VALUES (%2, %1);\n"
               "INSERT INTO xcom_DatiInfoCFP (KDettaglio, IdContoTp, IdConto) VALUES (%2, %1);\n"
               "INSERT INTO xcom_DatiConcCFP (KDettaglio, IdContoTp, IdConto) VALUES (%2, %1);\n"
               "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione) VALUES (%1, 1);\n"
               "INSERT INTO xcom_ListaInvioR (KConta, IdContoTp, IdConto) VALUES (%2, %1);\n")
        .arg(k)
        .arg(n);
}

// Gives each test a company with two prospects, CP 00000012 and CP 00000013, each holding one row
// in every table of kTabelle. No xcom_DatiAggCFP row is inserted here, so a test that needs one
// adds it before the move or copy.
struct SpostaDatiCRM : ::testing::Test {
    // The extra script supplies IDMCliFor, which DittaCRM does not create by itself; the failure
    // test further down leaves the script out to get a database without that table.
    DittaCRM Ditta{true, QStringLiteral("CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE, "
                                        "IdConto VARCHAR(8) COLLATE NOCASE, IdDocumento INTEGER);")};
    // Declared after Ditta so that it is destroyed first, since it holds a pointer to the database
    // inside Ditta.
    TDMIXCOM Modulo;

    SpostaDatiCRM()
    {
        Modulo.SetDatabase(&Ditta.Db);
        // Operator 7 and the date 2026-12-15 are the stamp expected in xcomIdOperatoreMod and
        // xcomDataMod of the target row. Company 001 selects which entries of the file store may
        // be renamed.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        XCOM_Parametri() = TXCOM_Parametri();
        Ditta.Esegui(RigheConto(QStringLiteral("CP"), QStringLiteral("00000012"), 1) +
                     RigheConto(QStringLiteral("CP"), QStringLiteral("00000013"), 2));
    }
    ~SpostaDatiCRM() override
    {
        // Both are globals that outlive the fixture, so they go back to default values before the
        // next test.
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    int Righe(const char *tabella, const QString &tipo, const QString &conto)
    {
        return Ditta
            .Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdContoTp = '%2' AND IdConto = '%3'")
                        .arg(QLatin1String(tabella), tipo, conto))
            .toInt();
    }
    // The tables (in order) whose rows of the account are under the key.
    QStringList TabelleDi(const QString &tipo, const QString &conto)
    {
        // Walks kTabelle in order, so a complete move compares equal to Tutte() and a partial one
        // shows by name which tables were left behind.
        QStringList l;
        for (const char *t : kTabelle)
            if (Righe(t, tipo, conto) > 0)
                l << QString::fromLatin1(t);
        return l;
    }
    QStringList Tutte() const
    {
        QStringList l;
        for (const char *t : kTabelle)
            l << QString::fromLatin1(t);
        return l;
    }
    // Selects by type and account without IdDestinazione, so the answer is unambiguous only while
    // the account has a single CRM data row.
    QVariant CampoCRM(const QString &campo, const QString &tipo, const QString &conto)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_DatiAggCFP WHERE IdContoTp = '%2' AND IdConto = '%3'")
                                .arg(campo, tipo, conto));
    }
};

} // namespace

TEST_F(SpostaDatiCRM, IlProvvisorioPassaAlClienteCheHaGiaDatiCRM)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote, xcomIdValutazione, xcomFlBloccata) "
        "VALUES ('CP', '00000012', 0, 'Prospect da fiera', 'A', 1);\n"
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote, xcomIdValutazione) "
        "VALUES ('CL', '00000123', 0, 'Vecchie note', 'C');"));

    ASSERT_TRUE(Modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CL"),
                                     QStringLiteral("00000123")));

    // The customer's row takes the prospect's data and keeps its key; the prospect's row stays.
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomNote"), QStringLiteral("CL"), QStringLiteral("00000123")).toString(),
              QStringLiteral("Prospect da fiera"));
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomIdValutazione"), QStringLiteral("CL"), QStringLiteral("00000123")).toString(),
              QStringLiteral("A"));
    // The customer's row was inserted without this flag, so the 1 can only have come from the
    // prospect.
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomFlBloccata"), QStringLiteral("CL"), QStringLiteral("00000123")).toInt(), 1);
    // The stamp is that of the current user and date, not a value taken over from the prospect's
    // row.
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomIdOperatoreMod"), QStringLiteral("CL"), QStringLiteral("00000123")).toInt(), 7);
    EXPECT_TRUE(CampoCRM(QStringLiteral("xcomDataMod"), QStringLiteral("CL"), QStringLiteral("00000123"))
                    .toString()
                    .startsWith(QStringLiteral("2026-12-15")));
    // Still one row: the customer's existing data is overwritten, not joined by a second row with
    // the same key.
    EXPECT_EQ(Righe("xcom_DatiAggCFP", QStringLiteral("CL"), QStringLiteral("00000123")), 1);
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomNote"), QStringLiteral("CP"), QStringLiteral("00000012")).toString(),
              QStringLiteral("Prospect da fiera"));

    // Every table follows the new key; the other prospect stays where it was.
    EXPECT_EQ(TabelleDi(QStringLiteral("CL"), QStringLiteral("00000123")), Tutte());
    EXPECT_TRUE(TabelleDi(QStringLiteral("CP"), QStringLiteral("00000012")).isEmpty());
    // Account 00000013 differs from the moved one only in its last digit and has the same type, so
    // an update that filtered on the type alone would show here.
    EXPECT_EQ(TabelleDi(QStringLiteral("CP"), QStringLiteral("00000013")), Tutte());
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(SpostaDatiCRM, SenzaDatiCRMNasceUnaRigaVuotaTimbrata)
{
    // FP 00000040 has no rows anywhere, so the updates match nothing; that still counts as
    // success, and the target gets its CRM data row.
    ASSERT_TRUE(Modulo.SpostaTabelle(QStringLiteral("FP"), QStringLiteral("00000040"), QStringLiteral("FO"),
                                     QStringLiteral("00000400")));
    EXPECT_EQ(Righe("xcom_DatiAggCFP", QStringLiteral("FO"), QStringLiteral("00000400")), 1);
    EXPECT_EQ(Righe("xcom_DatiAggCFP", QStringLiteral("FP"), QStringLiteral("00000040")), 0);
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomIdOperatoreMod"), QStringLiteral("FO"), QStringLiteral("00000400")).toInt(), 7);
    EXPECT_TRUE(CampoCRM(QStringLiteral("xcomDataMod"), QStringLiteral("FO"), QStringLiteral("00000400"))
                    .toString()
                    .startsWith(QStringLiteral("2026-12-15")));
    // The new row carries only its key and the stamp; a NULL note reads back as an empty string.
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomNote"), QStringLiteral("FO"), QStringLiteral("00000400")).toString(), QString());
}

// The fifth table (IDMCliFor) missing makes the fifth statement fail.
TEST(SpostaDatiCRMGuasto, SenzaTransazioneDelChiamanteNullaResta_ConLaSuaDecideIlChiamante)
{
    DittaCRM ditta;
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    XCOM_Parametri() = TXCOM_Parametri();
    // The script line for IDMCliFor is cut out because the table does not exist here and the setup
    // itself would fail. The pattern stops at the line end, so the other nine inserts stay.
    ditta.Esegui(QStringLiteral("INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote) "
                                "VALUES ('CP', '00000012', 0, 'Prospect');") +
                 RigheConto(QStringLiteral("CP"), QStringLiteral("00000012"), 1).remove(QRegularExpression(
                     QStringLiteral("INSERT INTO IDMCliFor[^\n]*\n"))));
    // Counting by type alone is enough here: the only prospect is 00000012 and the only possible
    // customer is 00000123.
    auto conta = [&](const char *tabella, const char *tipo) {
        return ditta
            .Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdContoTp = '%2'").arg(QLatin1String(tabella), QLatin1String(tipo)))
            .toInt();
    };

    // Alone: its own transaction is undone, the account is not split between two keys.
    EXPECT_FALSE(modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CL"),
                                      QStringLiteral("00000123")));
    EXPECT_FALSE(ditta.Db.InTransaction());
    for (const char *t : {"xcom_Movimenti", "xcom_Pratiche", "Contatti", "xcom_DatiAggCont"})
        EXPECT_EQ(conta(t, "CL"), 0) << t;
    // The copy of the CRM data row belongs to the same unit of work, so no customer row remains
    // after the failure either.
    EXPECT_EQ(conta("xcom_DatiAggCFP", "CL"), 0);

    // Inside the caller's transaction: the first four stay applied until the caller decides.
    ditta.Db.StartTransaction();
    EXPECT_FALSE(modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CL"),
                                      QStringLiteral("00000123")));
    // A failed call must neither roll back nor commit a transaction it did not open. This is an
    // ASSERT because the Rollback below needs that transaction to be active.
    ASSERT_TRUE(ditta.Db.InTransaction());
    for (const char *t : {"xcom_Movimenti", "xcom_Pratiche", "Contatti", "xcom_DatiAggCont"})
        EXPECT_EQ(conta(t, "CL"), 1) << t;
    // xcom_DatiAssCFP comes right after IDMCliFor: the first failure ends the sequence and later
    // tables are not attempted.
    EXPECT_EQ(conta("xcom_DatiAssCFP", "CL"), 0);
    // The return value false is the caller's only signal that the move is incomplete; committing
    // here instead would leave the account split between CP and CL.
    ditta.Db.Rollback();
    for (const char *t : {"xcom_Movimenti", "xcom_Pratiche", "Contatti", "xcom_DatiAggCont", "xcom_DatiAggCFP"})
        EXPECT_EQ(conta(t, "CL"), 0) << t;
}

TEST_F(SpostaDatiCRM, NellaTransazioneDelChiamanteIlCommitResta)
{
    Ditta.Db.StartTransaction();
    ASSERT_TRUE(Modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CL"),
                                     QStringLiteral("00000123")));
    // Success does not commit on the caller's behalf: the transaction is still open, and the rows
    // become permanent only with the Commit that follows.
    ASSERT_TRUE(Ditta.Db.InTransaction());
    Ditta.Db.Commit();
    EXPECT_EQ(TabelleDi(QStringLiteral("CL"), QStringLiteral("00000123")), Tutte());
}

TEST_F(SpostaDatiCRM, ArchivioDocumentaleSoloDatiCFPDellaDitta)
{
    // The file store's index attached under the store's name, which needs brackets.
    const QString indice = Ditta.Dir.filePath(QStringLiteral("archivio.db"));
    // Only the first row should be renamed. The other three each differ from it in one respect:
    // the class, the company or the account.
    CreaDatabaseSQLite(indice, QStringLiteral(
                                   "CREATE TABLE FSElenco (IdDocumento VARCHAR(50), Classe VARCHAR(50), IdDitta VARCHAR(10));\n"
                                   "INSERT INTO FSElenco VALUES ('CP00000012', 'xcom_daticfp', '001');\n"
                                   "INSERT INTO FSElenco VALUES ('CP00000012', 'xcom_movimenti', '001');\n"
                                   "INSERT INTO FSElenco VALUES ('CP00000012', 'xcom_daticfp', '002');\n"
                                   "INSERT INTO FSElenco VALUES ('CP00000013', 'xcom_daticfp', '001');\n"));
    Ditta.Db.ExecuteDirect(QStringLiteral("ATTACH DATABASE '") + indice + QStringLiteral("' AS [Archivio FS]"));
    // Flattens the catalogue into one string, so a single comparison covers both the changed row
    // and the untouched ones. Ordering by rowid keeps the insertion order, which an UPDATE of
    // IdDocumento does not alter.
    const QString elenco = QStringLiteral(
        "SELECT group_concat(IdDocumento || '/' || Classe || '/' || IdDitta, ' ') FROM "
        "(SELECT * FROM [Archivio FS].FSElenco ORDER BY rowid)");
    // The store's name is set before the storage type, so the first move shows that the name alone
    // does not trigger the catalogue update.
    XCOM_Parametri().NomeDbFS = QStringLiteral("Archivio FS");

    // Folders mode: the catalogue is not touched.
    ASSERT_TRUE(Modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000013"), QStringLiteral("CL"),
                                     QStringLiteral("00000130")));
    EXPECT_EQ(Ditta.Valore(elenco).toString(),
              QStringLiteral("CP00000012/xcom_daticfp/001 CP00000012/xcom_movimenti/001 CP00000012/xcom_daticfp/002 "
                             "CP00000013/xcom_daticfp/001"));

    // With type 1 the move also renames the document, whose identifier is type and account joined:
    // CP00000012 becomes CL00000123.
    XCOM_Parametri().FlTipoArchiviazione = 1;
    ASSERT_TRUE(Modulo.SpostaTabelle(QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CL"),
                                     QStringLiteral("00000123")));
    EXPECT_EQ(Ditta.Valore(elenco).toString(),
              QStringLiteral("CL00000123/xcom_daticfp/001 CP00000012/xcom_movimenti/001 CP00000012/xcom_daticfp/002 "
                             "CP00000013/xcom_daticfp/001"));

    // A store not named fails the move as a whole.
    XCOM_Parametri().NomeDbFS.clear();
    // The source is the customer created by the previous move, so there are rows in all ten tables
    // that could have moved.
    EXPECT_FALSE(Modulo.SpostaTabelle(QStringLiteral("CL"), QStringLiteral("00000123"), QStringLiteral("CL"),
                                      QStringLiteral("00000124")));
    // None of them is under 00000124, so a missing store name leaves no partial move behind.
    EXPECT_EQ(TabelleDi(QStringLiteral("CL"), QStringLiteral("00000124")), QStringList());
}

TEST(SpostaDatiCRMTesti, CodiciComeLetteraliENomeArchivioComeIdentificatore)
{
    // Only the database type is set and no connection is opened: the statements are built as text
    // and compared without being run.
    TXDatabase server;
    server.SetTipoDataBase(tdbSQLServer);
    const QStringList istruzioni = TDMIXCOM::IstruzioniSpostaTabelle(
        server, QStringLiteral("CP"), QStringLiteral("O'12"), QStringLiteral("CL"), QStringLiteral("00000123"), true,
        QStringLiteral("KP7_FS"), QStringLiteral("001"));
    // Ten account tables plus the file store's catalogue.
    ASSERT_EQ(istruzioni.size(), 11);
    // The account O'12 must have its apostrophe doubled, giving N'O''12', or the literal would end
    // early. The trailing space is part of the expected text.
    EXPECT_EQ(istruzioni.first(), QStringLiteral("UPDATE xcom_Movimenti SET IdContoTp = N'CL', IdConto = N'00000123' "
                                                 "WHERE IdContoTp = N'CP' AND IdConto = N'O''12' "));
    // Fixes IDMCliFor as the fifth statement, the position on which the failure test relies when
    // it expects four tables already moved.
    EXPECT_TRUE(istruzioni[4].startsWith(QStringLiteral("UPDATE IDMCliFor ")));
    EXPECT_TRUE(istruzioni[9].startsWith(QStringLiteral("UPDATE xcom_ListaInvioR ")));
    // Type and account are joined before quoting, so CP and O'12 give the single literal
    // N'CPO''12'.
    EXPECT_EQ(istruzioni.last(), QStringLiteral("UPDATE KP7_FS.dbo.FSElenco SET IdDocumento = N'CL00000123' WHERE "
                                                "IdDocumento = N'CPO''12'  AND Classe = 'xcom_daticfp' AND IdDitta = N'001' "));

    // A database name cannot be passed as a quoted value, so it is bracketed when it is not a
    // plain identifier, and a closing bracket inside it is doubled to keep the rest within the
    // name. A leading digit or a hyphen calls for brackets; letters, digits and underscores, as in
    // Archivio_FS2, do not.
    const struct {
        const char *nome;
        const char *tabella;
    } nomi[] = {{"Archivio]; DROP TABLE x; --", "[Archivio]]; DROP TABLE x; --].dbo.FSElenco"},
                {"1Archivio", "[1Archivio].dbo.FSElenco"},
                {"Archivio-FS", "[Archivio-FS].dbo.FSElenco"},
                {"Archivio_FS2", "Archivio_FS2.dbo.FSElenco"}};
    for (const auto &n : nomi) {
        // The catalogue update is the last statement when the store is included, so last() picks
        // the only one that contains the store's name.
        const QString ultima = TDMIXCOM::IstruzioniSpostaTabelle(server, QStringLiteral("CP"), QStringLiteral("1"),
                                                                 QStringLiteral("CL"), QStringLiteral("2"), true,
                                                                 QString::fromUtf8(n.nome), QStringLiteral("001"))
                                   .last();
        EXPECT_TRUE(ultima.startsWith(QStringLiteral("UPDATE ") + QString::fromUtf8(n.tabella) + QStringLiteral(" SET ")))
            << ultima.toStdString();
    }
    // Without the file store the eleventh statement disappears, and the store and company
    // arguments may be left null.
    EXPECT_EQ(TDMIXCOM::IstruzioniSpostaTabelle(server, QStringLiteral("CP"), QStringLiteral("1"), QStringLiteral("CL"),
                                                QStringLiteral("2"), false, QString(), QString())
                  .size(),
              10);
}

// --- copy of the CRM data row for a duplicated provisional customer

TEST_F(SpostaDatiCRM, CopiaDatiCRMSoloInInserimentoSenzaSalvare)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote, xcomFlMail) "
                                "VALUES ('CP', '00000012', 0, 'Da copiare', 1);"));
    TXClientTable dati;
    dati.SetDBConnection(&Ditta.Db);
    dati.SetXTableName(QStringLiteral("xcom_DatiAggCFP"));
    dati.SetXWhereVuoto(QStringLiteral("IdConto = ''"));
    dati.Open();
    // Counted before the copy, to tell a row that exists only in the client table from one already
    // written to the database.
    const int prima = Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP")).toInt();

    // Browsing: a row is appended and filled for the new key; nothing reaches the database.
    QString errore;
    ASSERT_TRUE(Modulo.CP_CopiaDatiCRM(&dati, QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CP"),
                                       QStringLiteral("00000099"), errore));
    EXPECT_EQ(dati.State(), dsInsert);
    // The key is the new account's while the note and the mail flag come from 00000012: the
    // source's key must not be copied along with its data.
    EXPECT_EQ(dati.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("00000099"));
    EXPECT_EQ(dati.FieldByName(QStringLiteral("xcomNote"))->AsString(), QStringLiteral("Da copiare"));
    EXPECT_EQ(dati.FieldByName(QStringLiteral("xcomFlMail"))->AsInteger(), 1);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP")).toInt(), prima);
    // Saving is left to the caller; after Post the row can be read back by a direct query on the
    // database.
    dati.Post();
    EXPECT_EQ(CampoCRM(QStringLiteral("xcomNote"), QStringLiteral("CP"), QStringLiteral("00000099")).toString(),
              QStringLiteral("Da copiare"));

    // Already being edited: nothing is copied.
    ASSERT_TRUE(dati.Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                            QVariantList{QStringLiteral("CP"), QStringLiteral("00000099"), 0}, {}));
    dati.Edit();
    // A hand-written note and a different target account, 00000098, make any copy visible in
    // either the note or the key.
    dati.FieldByName(QStringLiteral("xcomNote"))->SetAsString(QStringLiteral("Scritte a mano"));
    EXPECT_TRUE(Modulo.CP_CopiaDatiCRM(&dati, QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CP"),
                                       QStringLiteral("00000098"), errore));
    // The call returns true although it copied nothing: a row under edit is a case to leave alone,
    // not an error.
    EXPECT_EQ(dati.State(), dsEdit);
    EXPECT_EQ(dati.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("00000099"));
    EXPECT_EQ(dati.FieldByName(QStringLiteral("xcomNote"))->AsString(), QStringLiteral("Scritte a mano"));
    // Back to browsing, because the next call appends a row only when the table is not being
    // edited.
    dati.Cancel();

    // A source without CRM data leaves the appended row as it is.
    EXPECT_TRUE(Modulo.CP_CopiaDatiCRM(&dati, QStringLiteral("CP"), QStringLiteral("00000077"), QStringLiteral("CP"),
                                       QStringLiteral("00000097"), errore));
    EXPECT_EQ(dati.State(), dsInsert);
    // Even the new key is filled in only together with copied data, so a caller that gets true may
    // still hold a row without an account.
    EXPECT_TRUE(dati.FieldByName(QStringLiteral("IdConto"))->AsString().isEmpty());
    dati.Cancel();

    // With no table to fill, the call reports failure through its return value and a text in
    // errore, without throwing.
    EXPECT_FALSE(Modulo.CP_CopiaDatiCRM(nullptr, QStringLiteral("CP"), QStringLiteral("00000012"), QStringLiteral("CP"),
                                        QStringLiteral("00000097"), errore));
    EXPECT_FALSE(errore.isEmpty());
}
