// The attachments of an activity or a case: folder rows pending until the host saves, the files
// copied once and never removed with their rows; the file store's documents listed and deleted by
// class and key through the recording archiving.

#include "crm/activities/views/gestione_allegati.h"
#include "stampa_qt.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/client_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "reports/archiving/file_store.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace
{

// Runs f and gives back the text of the EXError it throws, or an empty string when it returns
// normally, so one comparison covers both outcomes. Exceptions of other types pass through and
// fail the test.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// The host record as the activity editor and the cases form hold it.
struct HostProva : TXCustomClientDataSet {
    HostProva()
    {
        // AppendRecord fills the fields by position, so the order of these definitions is the
        // order of the values in each record below: movement, dispatch, account type, account,
        // date, case key, case year, case number.
        FieldDefs.Add(QStringLiteral("KMovimenti"), ftInteger);
        FieldDefs.Add(QStringLiteral("KInvioT"), ftInteger);
        FieldDefs.Add(QStringLiteral("IdContoTp"), ftWideString, 2);
        FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
        FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        FieldDefs.Add(QStringLiteral("KPratica"), ftInteger);
        FieldDefs.Add(QStringLiteral("AnnoPra"), ftSmallint);
        FieldDefs.Add(QStringLiteral("NumeroPra"), ftInteger);
        CreateDataSet();
    }
};

// The order of the members matters. Modulo is given the address of Ditta.Db and G that of Host, so
// both must be declared after what they point to: members are destroyed in reverse, and the users
// go before the used.
struct AllegatiCartelle : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    QTemporaryDir Documenti;
    QString D;
    QString VecchiaCartella;
    HostProva Host;
    TGestioneAllegati G;

    AllegatiCartelle()
    {
        Modulo.SetDatabase(&Ditta.Db);
        // The path ends in a slash because the expected file names below are appended straight to
        // it.
        D = Documenti.path() + QStringLiteral("/doc/");
        // The parameters are global to the process, so the old folder is kept here and put back by
        // the destructor. Without this, later tests would look for documents in a temporary folder
        // already removed.
        VecchiaCartella = std::exchange(XCOM_Parametri().PathDocumenti, D);
        // The two seeded attachments are near misses for movement 10: row 901 has its origin but
        // key 11, row 902 has its key but origin 2. A read that filtered on one of the two columns
        // alone would list one of them. Row 901 also carries the name the first new file is
        // expected to get, so another movement's row does not use up a number.
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO xcom_CategAllegati (IdCategoria, DsCategoria) VALUES ('OFF', 'Offerte');\n"
            "INSERT INTO xcom_SottoCatAllegati (IdSottoCategoria, DsSottoCategoria, IdCategoria) VALUES "
            "('FIRM', 'Firmate', 'OFF');\n"
            "INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, FlOrigine) VALUES "
            "(901, 11, 'ATT202400000001.pdf', 'di un altro movimento', 0), "
            "(902, 10, 'PRA202400000001.pdf', 'della pratica 10', 2);"));
        // Movement 10 of account CL 00000001, dated 2024; case 5, number 12 of 2025.
        Host.AppendRecord({10, 0, QStringLiteral("CL"), QStringLiteral("00000001"), EncodeDate(2024, 3, 1), 5, 2025, 12});
        Host.First();
    }
    // Runs even when an ASSERT ends the test body early, so the global folder is restored in that
    // case too.
    ~AllegatiCartelle() override { XCOM_Parametri().PathDocumenti = VecchiaCartella; }

    // Writes a file for the user to "choose" under sorgenti, apart from the doc folder that
    // receives the copies, and returns its path. QFile does not create folders, hence the mkpath.
    // The file is flushed and closed when f goes out of scope, before the caller uses the path.
    QString Sorgente(const QString &nome, const QByteArray &dati = "contenuto")
    {
        const QString p = Documenti.filePath(QStringLiteral("sorgenti/") + nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
    // Reads the table, not the dataset of G, so it shows what has really been saved. Two rows come
    // back as "A.pdf/uno B.pdf/due" in key order, fixed by the inner SELECT. With no rows
    // group_concat yields NULL, which reads as an empty string. A row with a NULL name or
    // description would drop out of the text, since joining with NULL gives NULL.
    QString Righe(int origine = 0, int chiave = 10)
    {
        return Ditta
            .Valore(QStringLiteral("SELECT group_concat(DsAllegato || '/' || Descrizione, ' ') FROM (SELECT * FROM "
                                   "xcom_MovimentiAll WHERE FlOrigine = %1 AND KMovimenti = %2 ORDER BY KAllegato)")
                        .arg(origine)
                        .arg(chiave))
            .toString();
    }
    // Reads the current row of the dataset in memory, pending changes included. Set beside Righe
    // it tells an unsaved row from a saved one.
    QString Campo(const char *nome) { return G.cdsAllegati()->FieldByName(QString::fromLatin1(nome))->AsString(); }
    void Apri(int origine)
    {
        // The host and the origin must be given before the search, which takes its key from them.
        // A failed ASSERT leaves this helper but not the test that called it.
        G.InitForm(&Host, origine);
        ASSERT_TRUE(G.RicercaRecordAllegati());
    }
    void Modifica()
    {
        // The host enters edit before SettaStato is called, since the attachments follow the
        // host's state. Until both steps are done AggiungiAllegato and EliminaAllegato do nothing
        // and ask nothing.
        Host.Edit();
        G.SettaStato();
    }
};

// Follows an added file to the table: the copy is made at once, the row waits in the dataset, and
// SalvataggioRecordAllegati writes it after the host has posted.
TEST_F(AllegatiCartelle, AggiuntaPendenteFinoAlSalvataggioDellHost)
{
    Apri(OrigineAllegatoMovimento);
    EXPECT_EQ(G.cdsAllegati()->RecordCount(), 0);
    // In browse nothing is added and the user is not asked.
    G.AggiungiAllegato();
    EXPECT_TRUE(Ui.DomandeFileApertura.isEmpty());

    Modifica();
    // Blanks and quotes in the chosen name reach neither a path nor a statement.
    Ui.RispondiFileApertura(Sorgente(QStringLiteral("l'offerta del 3 marzo.pdf"), "offerta"));
    G.AggiungiAllegato();
    EXPECT_EQ(Ui.DomandeFileApertura, QStringList{QStringLiteral("Selezione File da collegare|Tutti i file (*)")});
    EXPECT_EQ(G.cdsAllegati()->State(), dsInsert);
    // The name is the prefix ATT, the year 2024 of the host's Data, a counter of eight digits and
    // the extension of the chosen file. The case year 2025 in the same host record plays no part
    // here.
    EXPECT_EQ(Campo("DsAllegato"), QStringLiteral("ATT202400000001.pdf"));
    EXPECT_EQ(Campo("Descrizione"), QStringLiteral("l'offerta del 3 marzo.pdf"));
    EXPECT_EQ(Campo("FlOrigine"), QStringLiteral("0"));
    EXPECT_EQ(Campo("KMovimenti"), QStringLiteral("10"));
    // The folder is the year followed by account type and account joined together: "CL" and
    // "00000001" give 2024/CL00000001.
    QFile copia(D + QStringLiteral("2024/CL00000001/ATT202400000001.pdf"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("offerta"));
    // The file is already in place while the table still has no row for movement 10.
    EXPECT_EQ(Righe(), QString());

    // Adding again posts the row with a file; the user cancels: no empty row is left.
    G.AggiungiAllegato();
    // No further answer was queued, so the choice of file comes back empty. The state and the
    // count together show that the first row was posted and the one begun for the second file was
    // withdrawn.
    EXPECT_EQ(G.cdsAllegati()->State(), dsBrowse);
    EXPECT_EQ(G.cdsAllegati()->RecordCount(), 1);
    // A description typed before choosing stays.
    G.cdsAllegati()->Insert();
    G.cdsAllegati()->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Listino"));
    Ui.RispondiFileApertura(Sorgente(QStringLiteral("listino.xlsx")));
    G.AggiungiAllegato();
    // The counter moves on to 2 although the extension is different, so pdf and xlsx files share
    // one numbering.
    EXPECT_EQ(Campo("DsAllegato"), QStringLiteral("ATT202400000002.xlsx"));
    EXPECT_EQ(Campo("Descrizione"), QStringLiteral("Listino"));
    EXPECT_EQ(Righe(), QString());

    Host.Post();
    ASSERT_TRUE(G.SalvataggioRecordAllegati());
    EXPECT_EQ(Righe(), QStringLiteral("ATT202400000001.pdf/l'offerta del 3 marzo.pdf ATT202400000002.xlsx/Listino"));
    // The host left edit at the Post above, and the dataset is locked again once the save is done.
    EXPECT_TRUE(G.cdsAllegati()->ReadOnly());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// A cancelled host leaves no trace in the table, but the copied file stays in its folder.
TEST_F(AllegatiCartelle, AnnullamentoDellHostRileggeLeRigheEILasciaIFile)
{
    Apri(OrigineAllegatoMovimento);
    Modifica();
    Ui.RispondiFileApertura(Sorgente(QStringLiteral("bozza.txt")));
    G.AggiungiAllegato();
    Host.Cancel();
    // The pending row exists in the dataset alone, so reading the table again is what drops it.
    // Movement 10 has no saved rows and the count goes back to 0.
    ASSERT_TRUE(G.RicercaRecordAllegati());
    G.SettaStato();
    EXPECT_EQ(G.cdsAllegati()->RecordCount(), 0);
    EXPECT_EQ(Righe(), QString());
    // The copy was made when the file was chosen and is not undone with the row.
    EXPECT_TRUE(QFileInfo::exists(D + QStringLiteral("2024/CL00000001/ATT202400000001.txt")));
}

// With the case origin the same host record is read through other fields: KPratica for the key,
// AnnoPra for the year, NumeroPra for the folder.
TEST_F(AllegatiCartelle, LaPraticaUsaLaSuaChiaveIlSuoAnnoELaSuaCartella)
{
    // Row 902 has the case origin but key 10. It would be listed here if the search used the
    // movement's key instead of the case's key 5.
    Apri(OrigineAllegatoPratica);
    ASSERT_EQ(G.cdsAllegati()->RecordCount(), 0);  // the rows of key 10 are the movement's
    Modifica();
    Ui.RispondiFileApertura(Sorgente(QStringLiteral("perizia.pdf")));
    G.AggiungiAllegato();
    EXPECT_EQ(Campo("DsAllegato"), QStringLiteral("PRA202500000001.pdf"));
    EXPECT_EQ(Campo("FlOrigine"), QStringLiteral("2"));
    EXPECT_EQ(Campo("KMovimenti"), QStringLiteral("5"));
    // Worked from the host record: AnnoPra 2025 gives the first folder, year and NumeroPra 12
    // padded to eight digits give 2025-00000012, and the file takes the prefix PRA with the year
    // 2025, not the 2024 of Data.
    EXPECT_TRUE(QFileInfo::exists(D + QStringLiteral("2025/_Pratiche/2025-00000012/PRA202500000001.pdf")));
    ASSERT_TRUE(G.SalvataggioRecordAllegati());
    EXPECT_EQ(Righe(2, 5), QStringLiteral("PRA202500000001.pdf/perizia.pdf"));

    // Opened from the case's folder.
    Host.Post();
    // Brings the attachments back in line with the host, which has just left edit.
    G.SettaStato();
    // The row holds the bare file name, so the full path is built again from the host's year and
    // case number and must match the one used for the copy.
    G.ApriAllegato();
    EXPECT_EQ(Ui.FileAperti,
              QStringList{D + QStringLiteral("2025/_Pratiche/2025-00000012/PRA202500000001.pdf")});
}

// Three ways for an addition to come to nothing: no file chosen, a file that does not exist, no
// documents folder. In each the row begun for the file has to be withdrawn.
TEST_F(AllegatiCartelle, SceltaNonValidaNonLasciaRighe)
{
    Apri(OrigineAllegatoMovimento);
    Modifica();
    // Each case gives the file answered, whether the documents folder is set, and how the expected
    // message begins.
    const struct {
        QString file;
        bool cartella;
        const char *errore;
    } casi[] = {
        {QString(), true, ""},  // the user cancels
        {Documenti.filePath(QStringLiteral("manca.pdf")), true, "Impossibile copiare il file "},
        {Sorgente(QStringLiteral("a.pdf")), false, "Attenzione cartella documenti non settata!"},
    };
    for (const auto &c : casi) {
        // Set on every pass, because the last case clears the global folder; the destructor puts
        // back the original value.
        XCOM_Parametri().PathDocumenti = c.cartella ? D : QString();
        Ui.RispondiFileApertura(c.file);
        const QString errore = Messaggio([&] { G.AggiungiAllegato(); });
        // The message is cut to the length of the expected text before comparing. The copy error
        // continues after its first 28 characters, and the expected text stops there.
        EXPECT_EQ(errore.left(QString::fromUtf8(c.errore).size()).toStdString(), c.errore);
        EXPECT_EQ(G.cdsAllegati()->State(), dsBrowse) << c.errore;
        EXPECT_EQ(G.cdsAllegati()->RecordCount(), 0) << c.errore;
    }
    // The save succeeds with nothing to write, which shows that the failed attempts left no
    // pending row behind.
    ASSERT_TRUE(G.SalvataggioRecordAllegati());
    EXPECT_EQ(Righe(), QString());
}

// Two levels of checking: a code is verified when it is written to its field, while the
// completeness of the row is verified at the save.
TEST_F(AllegatiCartelle, ControlliDeiCodiciEDellaRiga)
{
    Apri(OrigineAllegatoMovimento);
    Modifica();
    // A row must be open for its fields to be written; it is cancelled once the codes have been
    // tried.
    G.cdsAllegati()->Insert();
    // Codes are refused as they are written, and the field keeps its value.
    const struct {
        // The quote in NO'X would end an SQL literal early if the lookup pasted it unescaped; the
        // expected answer is the ordinary "not found" message.
        const char *campo, *codice, *errore;
    } codici[] = {
        {"IdCategoria", "NO'X", "Codice categoria allegati non trovata !"},
        {"IdSottoCategoria", "ZZ", "Codice sottocategoria categoria allegati non trovata !"},
        {"IdCategoria", "OFF", ""},
        {"IdSottoCategoria", "FIRM", ""},
    };
    for (const auto &c : codici) {
        TField *f = G.cdsAllegati()->FieldByName(QString::fromLatin1(c.campo));
        // The value before the write, to compare with after a refusal. IdCategoria is still empty
        // when NO'X is refused, and takes OFF two cases later.
        const QString prima = f->AsString();
        EXPECT_EQ(Messaggio([&] { f->SetAsString(QString::fromLatin1(c.codice)); }).toStdString(), c.errore);
        // A non-empty expected message marks a refused code, and the field must then still hold
        // the earlier value; otherwise it must hold the new code.
        EXPECT_EQ(f->AsString(), *c.errore ? prima : QString::fromLatin1(c.codice)) << c.codice;
    }
    // The description fields follow the accepted codes: OFF shows Offerte and FIRM shows Firmate,
    // as seeded by the fixture.
    EXPECT_EQ(Campo("_DsCateg"), QStringLiteral("Offerte"));
    EXPECT_EQ(Campo("_DsSottoCat"), QStringLiteral("Firmate"));
    G.cdsAllegati()->Cancel();

    // The row's checks, at the host's save: an information message and false.
    const struct {
        // The missing file is the message given when the category is missing too. A category is
        // required when a subcategory is given: rows with neither are saved by the earlier tests.
        const char *allegato, *categoria, *sotto, *errore;
    } casi[] = {
        {"", "", "", "Non è stato specificato nessun allegato !"},
        {"ATT1.pdf", "", "FIRM", "Non è stato specificata la categoria allegato !"},
    };
    for (const auto &c : casi) {
        // Cleared on every pass so that the size checked below counts the messages of this case
        // alone.
        Ui.Messaggi.clear();
        G.cdsAllegati()->Insert();
        G.cdsAllegati()->FieldByName(QStringLiteral("DsAllegato"))->SetAsString(QString::fromUtf8(c.allegato));
        G.cdsAllegati()->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("x"));
        G.cdsAllegati()->FieldByName(QStringLiteral("IdCategoria"))->SetAsString(QString::fromUtf8(c.categoria));
        // FIRM is accepted here although the category is empty: the write checks the code, and the
        // missing category comes out at the save.
        G.cdsAllegati()->FieldByName(QStringLiteral("IdSottoCategoria"))->SetAsString(QString::fromUtf8(c.sotto));
        EXPECT_FALSE(G.SalvataggioRecordAllegati()) << c.errore;
        ASSERT_EQ(Ui.Messaggi.size(), 1) << c.errore;
        EXPECT_EQ(Ui.Messaggi[0].testo.toStdString(), c.errore);
        EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
        // A refused save does not discard the row, so it is dropped here before the next case
        // inserts its own.
        G.cdsAllegati()->Cancel();
    }
    // The counterpart of the refused rows: a file and a category with no subcategory are enough to
    // be saved.
    G.cdsAllegati()->Insert();
    G.cdsAllegati()->FieldByName(QStringLiteral("DsAllegato"))->SetAsString(QStringLiteral("ATT1.pdf"));
    G.cdsAllegati()->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("x"));
    G.cdsAllegati()->FieldByName(QStringLiteral("IdCategoria"))->SetAsString(QStringLiteral("OFF"));
    EXPECT_TRUE(G.SalvataggioRecordAllegati());
    EXPECT_EQ(Righe(), QStringLiteral("ATT1.pdf/x"));
}

TEST_F(AllegatiCartelle, AperturaCercaNelleCartelleEDiceIlFileMancante)
{
    // One row for each outcome of opening: a file kept under an earlier year, a name whose file is
    // not on disk, and a row with no name.
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data, FlOrigine) VALUES "
        "(1, 10, 'ATT202300000004.pdf', 'anno del collegamento', '2023-12-30 00:00:00', 0), "
        "(2, 10, 'ATT202400000009.pdf', 'sparito', '2024-03-01 00:00:00', 0), "
        "(3, 10, '', 'senza file', '2024-03-02 00:00:00', 0);"));
    // QFile::copy does not create the target folder, so it has to exist first.
    QDir().mkpath(D + QStringLiteral("2023/CL00000001"));
    QFile(Sorgente(QStringLiteral("x.pdf"))).copy(D + QStringLiteral("2023/CL00000001/ATT202300000004.pdf"));
    Apri(OrigineAllegatoMovimento);
    ASSERT_EQ(G.cdsAllegati()->RecordCount(), 3);
    // Found under the year of the attachment's date, not the movement's.
    G.ApriAllegato();
    EXPECT_EQ(Ui.FileAperti, QStringList{D + QStringLiteral("2023/CL00000001/ATT202300000004.pdf")});
    G.cdsAllegati()->Next();
    // The message contains the full path, which changes with the temporary folder, so the end of
    // the text is what is compared.
    EXPECT_TRUE(Messaggio([&] { G.ApriAllegato(); }).endsWith(QStringLiteral("ATT202400000009.pdf' non esiste!")));
    G.cdsAllegati()->Next();
    // A row without a name is not an error: HaFile is false and ApriAllegato returns without
    // opening or throwing, unlike the row before it, whose name points to a missing file.
    EXPECT_FALSE(G.HaFile());
    G.ApriAllegato();
    EXPECT_EQ(Ui.FileAperti.size(), 1);
}

TEST_F(AllegatiCartelle, EliminazioneChiedeConNoPredefinitoEScriveAlSalvataggio)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, FlOrigine) VALUES "
        "(1, 10, 'ATT202400000004.pdf', 'uno', 0), (2, 10, 'ATT202400000005.pdf', 'due', 0);"));
    QDir().mkpath(D + QStringLiteral("2024/CL00000001"));
    QFile(Sorgente(QStringLiteral("x.pdf"))).copy(D + QStringLiteral("2024/CL00000001/ATT202400000004.pdf"));
    Apri(OrigineAllegatoMovimento);
    // In browse: no question.
    EXPECT_FALSE(G.EliminaAllegato());
    EXPECT_TRUE(Ui.Domande.isEmpty());

    Modifica();
    // With no answer queued the scripted interface returns the default of the question, so a False
    // here shows that the default is No.
    EXPECT_FALSE(G.EliminaAllegato());  // unanswered: the default No
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Elimino allegato (S/N) ? "));
    EXPECT_EQ(Ui.Domande[0].tipo, TTipoMessaggio::Conferma);
    EXPECT_EQ(G.cdsAllegati()->RecordCount(), 2);
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(G.EliminaAllegato());
    EXPECT_EQ(G.cdsAllegati()->RecordCount(), 1);
    // The row has left the dataset but both rows are still in the table until the save.
    EXPECT_EQ(Righe(), QStringLiteral("ATT202400000004.pdf/uno ATT202400000005.pdf/due"));
    // A row being edited: no question.
    G.cdsAllegati()->Edit();
    EXPECT_FALSE(G.EliminaAllegato());
    G.cdsAllegati()->Cancel();
    // One question for the default No and one for the Yes; the attempt on the row being edited
    // added none.
    EXPECT_EQ(Ui.Domande.size(), 2);

    ASSERT_TRUE(G.SalvataggioRecordAllegati());
    // The save carries the deletion to the table, and the file of the deleted row remains on disk.
    EXPECT_EQ(Righe(), QStringLiteral("ATT202400000005.pdf/due"));
    EXPECT_TRUE(QFileInfo::exists(D + QStringLiteral("2024/CL00000001/ATT202400000004.pdf")));
}

// Used when the host record itself is deleted: its attachment rows go from the table at once, with
// no question and no separate save.
TEST_F(AllegatiCartelle, EliminazioneDelRecordTogliTutteLeRigheENessunFile)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, FlOrigine) VALUES "
        "(1, 10, 'ATT202400000004.pdf', 'uno', 0), (2, 10, 'ATT202400000005.pdf', 'due', 0);"));
    QDir().mkpath(D + QStringLiteral("2024/CL00000001"));
    QFile(Sorgente(QStringLiteral("x.pdf"))).copy(D + QStringLiteral("2024/CL00000001/ATT202400000004.pdf"));
    Apri(OrigineAllegatoMovimento);
    // The host deletes from browse: the dataset is made writable only for the deletion.
    ASSERT_TRUE(G.EliminaRecordAllegati());
    EXPECT_TRUE(G.cdsAllegati()->ReadOnly());
    EXPECT_EQ(Righe(), QString());
    // Four rows become two. Row 902 has the same key 10 and survives because its origin is
    // different, so the deletion is bound to key and origin together.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll")).toInt(), 2);  // 901, 902
    EXPECT_TRUE(QFileInfo::exists(D + QStringLiteral("2024/CL00000001/ATT202400000004.pdf")));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // Nothing left: still a success.
    EXPECT_TRUE(G.EliminaRecordAllegati());
}

// ================================================================ file store

TEST(ClassiAllegatiFileStore, ClassiEChiaviDelRecord)
{
    HostProva h;
    EXPECT_EQ(ClassiAllegatiFS(&h, 0).Classe, QString());  // no record
    // The dispatch key is 7 in this record and 0 in the next, which is what decides whether the
    // second class is filled.
    h.AppendRecord({10, 7, QString(), QString(), QVariant(), 5, 2025, 12});
    h.AppendRecord({11, 0});
    h.First();
    TClassiAllegatiFS c = ClassiAllegatiFS(&h, OrigineAllegatoMovimento);
    EXPECT_EQ(QStringList({c.Classe, c.Chiave, c.Classe1, c.Chiave1}),
              QStringList({"xcom_movimenti", "10", "xcom_massivo", "7"}));
    c = ClassiAllegatiFS(&h, OrigineAllegatoPratica);
    // The dispatch 7 of the same record is not considered for a case.
    EXPECT_EQ(QStringList({c.Classe, c.Chiave, c.Classe1, c.Chiave1}), QStringList({"xcom_pratiche", "5", "", ""}));
    h.Next();
    // No dispatch: no second class.
    c = ClassiAllegatiFS(&h, OrigineAllegatoMovimento);
    EXPECT_EQ(QStringList({c.Classe, c.Chiave, c.Classe1, c.Chiave1}), QStringList({"xcom_movimenti", "11", "", ""}));
    // Origin 1 is neither movement nor case. The result is an empty class, not an exception, and
    // the callers must handle it.
    EXPECT_EQ(ClassiAllegatiFS(&h, 1).Classe, QString());
}

TEST(ClassiAllegatiFileStore, ProgressivoDellaRiga)
{
    // Zero is a valid progressive, so text that is not a whole number gives -1. Blanks around the
    // digits are accepted, and a written negative is kept as it stands.
    const std::pair<const char *, int> casi[] = {{"0", 0}, {"3", 3}, {" 4 ", 4}, {"", -1}, {"x", -1}, {"2.5", -1},
                                                 {"-2", -2}};
    for (const auto &[testo, atteso] : casi)
        EXPECT_EQ(ProgressivoAllegatoFS(QString::fromLatin1(testo)), atteso) << testo;
}

TEST(ClassiAllegatiFileStore, IstruzioneSuSQLServer)
{
    TXDatabase db;
    // Setting the type is enough to choose the dialect. No connection is opened, since the
    // statement is compared as text.
    db.SetTipoDataBase(tdbSQLServer);
    TClassiAllegatiFS c{QStringLiteral("xcom_movimenti"), QStringLiteral("10"), QStringLiteral("xcom_massivo"),
                        QStringLiteral("7")};
    EXPECT_EQ(SQLAllegatiFS(db, QStringLiteral("KP7FS"), QStringLiteral("001"), c),
              QStringLiteral("SELECT E.*, C.DsCategoria FROM KP7FS.dbo.FsElenco E  LEFT JOIN KP7FS.dbo.FsCategorie C "
                             "ON C.IdCategoria = E.IdCategoria  WHERE E.IdDitta = '001'  AND ((E.Classe = "
                             "'xcom_movimenti' AND E.IdDocumento = '10')  OR (E.Classe = 'xcom_massivo' AND "
                             "E.IdDocumento = '7')  )  ORDER BY E.Classe, E.IdDocumento, E.Progressivo "));
    // No second class; a company code and a store name that are not plain change nothing around them.
    c.Classe1.clear();
    // Clearing the class alone removes the second condition, even though Chiave1 still holds 7.
    // The name with a blank goes in brackets and the quote in the company code is doubled.
    EXPECT_EQ(SQLAllegatiFS(db, QStringLiteral("Archivio FS"), QStringLiteral("0'1"), c),
              QStringLiteral("SELECT E.*, C.DsCategoria FROM [Archivio FS].dbo.FsElenco E  LEFT JOIN [Archivio "
                             "FS].dbo.FsCategorie C ON C.IdCategoria = E.IdCategoria  WHERE E.IdDitta = '0''1'  AND "
                             "((E.Classe = 'xcom_movimenti' AND E.IdDocumento = '10')  )  ORDER BY E.Classe, "
                             "E.IdDocumento, E.Progressivo "));
}

// Records every deletion asked, failing at the progressive named.
struct MotoreFinto : TXFileStoreEngine {
    QStringList Eliminati;
    int FallisceAl = -1;
    void ArchiviaDocumento(const TXFileStoreElement &, QIODevice *) override {}
    QString GetDocumento(const QString &, const QString &, const QString &, int, QIODevice *) override { return {}; }
    void EliminaDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave, int Progressivo) override
    {
        // The call is recorded before the failure, so the list also holds the deletion that threw.
        Eliminati << QStringLiteral("%1|%2|%3|%4").arg(IdDitta, Classe, Chiave).arg(Progressivo);
        if (Progressivo == FallisceAl)
            throw EXError(QStringLiteral("Documento bloccato"));
    }
};

// Gestore is declared before Archiviazione, which takes its address on construction. The engine is
// assigned in the constructor body, so a test can remove it later.
struct AllegatiFS : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    GestoreFileStoreFinto Gestore;
    ArchiviazioneFinta Archiviazione{&Gestore};
    MotoreFinto Motore;
    HostProva Host;
    TGestioneAllegatiFS G;
    QString VecchioNome;
    QString VecchiaDitta;

    AllegatiFS()
    {
        Archiviazione.Motore = &Motore;
        // The store's index attached under a name that needs quoting.
        const QString indice = Ditta.Dir.filePath(QStringLiteral("archivio.db"));
        // Besides the documents wanted, the index holds ones that must stay out of movement 10:
        // dispatch key 0, movement 11, and company 002 with the same class and key. One row has a
        // NULL progressive, so it can be listed but not addressed.
        CreaDatabaseSQLite(
            indice,
            QStringLiteral(
                "CREATE TABLE FsElenco (IdDitta VARCHAR(10), Classe VARCHAR(50), IdDocumento VARCHAR(50), "
                "Progressivo INTEGER, Titolo VARCHAR(100), IdCategoria INTEGER, DataRiferimento DATETIME, "
                "ArchiviatoDa VARCHAR(50), NomeFile VARCHAR(100), Data DATETIME, Note TEXT);\n"
                "CREATE TABLE FsCategorie (IdCategoria INTEGER, DsCategoria VARCHAR(50));\n"
                "INSERT INTO FsCategorie VALUES (1, 'Offerte');\n"
                "INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo, IdCategoria) VALUES "
                "('001', 'xcom_movimenti', '10', 1, 'offerta', 1), "
                "('001', 'xcom_movimenti', '10', 0, 'principale', NULL), "
                "('001', 'xcom_movimenti', '10', NULL, 'senza progressivo', NULL), "
                "('001', 'xcom_massivo', '7', 1, 'circolare', NULL), "
                "('001', 'xcom_massivo', '0', 1, 'di altri movimenti', NULL), "
                "('001', 'xcom_movimenti', '11', 1, 'del movimento 11', NULL), "
                "('002', 'xcom_movimenti', '10', 1, 'di un''altra ditta', NULL), "
                "('001', 'xcom_pratiche', '5', 2, 'perizia', NULL);\n"));
        // The path must be in the connection parameters before the attach, which reads it from
        // there.
        Ditta.Db.Params().SetValues(QString::fromLatin1(kParametroIndiceFileStore), indice);
        AttaccaIndiceFileStore(Ditta.Db, QStringLiteral("Archivio FS"));
        // SQLite compares schema names without regard to case and refuses a name already attached,
        // so the second call must recognise the first and do nothing.
        AttaccaIndiceFileStore(Ditta.Db, QStringLiteral("archivio fs"));  // once per connection
        VecchioNome = std::exchange(XCOM_Parametri().NomeDbFS, QStringLiteral("Archivio FS"));
        VecchiaDitta = std::exchange(UtenteCorrente().DatiDitta.Id, QStringLiteral("001"));
        Host.AppendRecord({10, 7, QString(), QString(), QVariant(), 5, 2025, 12});
        Host.AppendRecord({11, 0});
        Host.First();
    }
    ~AllegatiFS() override
    {
        XCOM_Parametri().NomeDbFS = VecchioNome;
        UtenteCorrente().DatiDitta.Id = VecchiaDitta;
    }

    // Returns the titles in the order of the dataset and goes back to the first row, on which the
    // tests then rely.
    QString Titoli()
    {
        QStringList t;
        TXClientDataSet *c = G.cdsAllegati();
        for (c->First(); !c->Eof(); c->Next())
            t << c->FieldByName(QStringLiteral("Titolo"))->AsString();
        c->First();
        return t.join(QLatin1Char('|'));
    }
};

TEST_F(AllegatiFS, ElencoDelMovimentoDellaSpedizioneEDellaPratica)
{
    ASSERT_TRUE(G.InitForm(&Host, OrigineAllegatoMovimento, &Ditta.Db));
    EXPECT_EQ(Gestore.Chiamate, QStringList{QStringLiteral("CheckInitFSEngine")});
    ASSERT_TRUE(G.RicercaRecordAllegati());
    // The order is class, key, progressive: xcom_massivo comes before xcom_movimenti, and within
    // key 10 SQLite puts the NULL progressive before 0 and 1.
    EXPECT_EQ(Titoli(), QStringLiteral("circolare|senza progressivo|principale|offerta"));
    // The current row is circolare, which has no category. It is listed all the same because the
    // categories are joined with a LEFT JOIN.
    EXPECT_EQ(G.cdsAllegati()->FieldByName(QStringLiteral("DsCategoria"))->AsString(), QString());
    G.cdsAllegati()->Last();
    EXPECT_EQ(G.cdsAllegati()->FieldByName(QStringLiteral("DsCategoria"))->AsString(), QStringLiteral("Offerte"));
    // Sorted by title, then progressive.
    G.Ordina(QStringLiteral("Titolo"));
    EXPECT_EQ(Titoli(), QStringLiteral("circolare|offerta|principale|senza progressivo"));

    // Without a dispatch the "xcom_massivo" documents of key 0 are other movements'.
    Host.Next();
    G.RicercaRecordAllegati();
    EXPECT_EQ(Titoli(), QStringLiteral("del movimento 11"));

    G.InitForm(&Host, OrigineAllegatoPratica, &Ditta.Db);
    // The host moves after InitForm and before the search. The list still shows the documents of
    // case 5, so the key is read from the host at each search.
    Host.First();
    G.RicercaRecordAllegati();
    EXPECT_EQ(Titoli(), QStringLiteral("perizia"));
}

TEST_F(AllegatiFS, IndiceMancanteONonIndicatoDaUnMessaggioChiaro)
{
    G.InitForm(&Host, OrigineAllegatoMovimento, &Ditta.Db);
    // A missing file is neither attached nor made: the list says which index it looked for.
    const QString mancante = Ditta.Dir.filePath(QStringLiteral("mancante.db"));
    Ditta.Db.Params().SetValues(QString::fromLatin1(kParametroIndiceFileStore), mancante);
    XCOM_Parametri().NomeDbFS = QStringLiteral("Altro\"FS");
    AttaccaIndiceFileStore(Ditta.Db, XCOM_Parametri().NomeDbFS);
    // SQLite creates the file when a missing path is attached, so its absence shows that the path
    // was checked first.
    EXPECT_FALSE(QFileInfo::exists(mancante));
    EXPECT_EQ(Messaggio([&] { G.RicercaRecordAllegati(); }),
              QStringLiteral("Archivio documenti 'Altro\"FS' non disponibile: indice del file store '") + mancante +
                  QStringLiteral("' non trovato"));
    Ditta.Db.Params().SetValues(QString::fromLatin1(kParametroIndiceFileStore), QString());
    EXPECT_EQ(Messaggio([&] { G.RicercaRecordAllegati(); }),
              QStringLiteral("Archivio documenti 'Altro\"FS' non disponibile: indice del file store non indicato nei "
                             "parametri di connessione (IndiceFileStore)"));
    // The index attached under the first name still serves it.
    XCOM_Parametri().NomeDbFS = QStringLiteral("Archivio FS");
    // The path parameter is still empty here: it is needed to attach an index, not to read one
    // already attached to the connection.
    ASSERT_TRUE(G.RicercaRecordAllegati());
    EXPECT_EQ(Titoli(), QStringLiteral("circolare|senza progressivo|principale|offerta"));
}

TEST_F(AllegatiFS, AggiuntaEAperturaPassanoPerIlGestore)
{
    G.InitForm(&Host, OrigineAllegatoMovimento, &Ditta.Db);
    G.RicercaRecordAllegati();
    // Drops the call made by InitForm, so the list compared below holds the additions and openings
    // alone.
    Gestore.Chiamate.clear();
    G.AggiungiAllegato(nullptr);
    // Opens the row's own document: the dispatch's first.
    G.ApriAllegato();
    G.cdsAllegati()->Next();
    G.ApriAllegato();  // no progressive: nothing to show
    // Adding goes to the class and key of the record, even with a dispatch present. Opening takes
    // class, key and progressive from the current row, here the dispatch's document.
    EXPECT_EQ(Gestore.Chiamate, QStringList({QStringLiteral("GestioneAllegati xcom_movimenti|10|"),
                                             QStringLiteral("VisualizzaAllegato xcom_massivo|7|1")}));

    // A host without a record and an origin without a class both yield an empty class, and both
    // end in the same message.
    HostProva vuoto;
    G.InitForm(&vuoto, OrigineAllegatoMovimento, &Ditta.Db);
    EXPECT_EQ(Messaggio([&] { G.AggiungiAllegato(nullptr); }),
              QStringLiteral("Attenzione riferimenti alla registrazione mancanti "));
    G.InitForm(&Host, 1, &Ditta.Db);
    EXPECT_EQ(Messaggio([&] { G.AggiungiAllegato(nullptr); }),
              QStringLiteral("Attenzione riferimenti alla registrazione mancanti "));
}

TEST_F(AllegatiFS, EliminaTuttiTogliSoloLaClasseDelRecordEFermaAlPrimoErrore)
{
    G.InitForm(&Host, OrigineAllegatoMovimento, &Ditta.Db);
    // Makes the engine fail on the first document it is asked to delete.
    Motore.FallisceAl = 0;
    EXPECT_FALSE(G.EliminaTuttiAllegati());
    // In key order: progressive 0 fails, 1 is never tried.
    EXPECT_EQ(Motore.Eliminati, QStringList{QStringLiteral("001|xcom_movimenti|10|0")});
    Motore.Eliminati.clear();
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Documento bloccato"));

    Motore.FallisceAl = -1;
    EXPECT_TRUE(G.EliminaTuttiAllegati());
    // The fake engine removes nothing from the index, so the second run asks for progressive 0
    // again. The row without a progressive and the dispatch's document are never passed to it.
    EXPECT_EQ(Motore.Eliminati, QStringList({QStringLiteral("001|xcom_movimenti|10|0"),
                                             QStringLiteral("001|xcom_movimenti|10|1")}));

    // Without an engine nothing is deleted and the failure is told.
    Archiviazione.Motore = nullptr;
    Motore.Eliminati.clear();
    EXPECT_FALSE(G.EliminaTuttiAllegati());
    EXPECT_TRUE(Motore.Eliminati.isEmpty());
    // The message of the earlier failure is still in the list, hence the last one.
    EXPECT_EQ(Ui.Messaggi.last().testo, QString::fromUtf8(kMsgGestoreAllegatiNonValido));
}

TEST_F(AllegatiFS, SenzaGestoreDelFileStoreLaCreazioneFallisce)
{
    // Without a manager InitForm throws, so the caller learns of it before any search.
    Archiviazione.Gestore = nullptr;
    EXPECT_EQ(Messaggio([&] { G.InitForm(&Host, OrigineAllegatoMovimento, &Ditta.Db); }),
              QString::fromUtf8(kMsgGestoreAllegatiNonValido));
}

} // namespace
