/*
 * Checks how the CRM module stores, numbers, finds and opens attachments, both in the documents
 * folder and in the file store. The fixture points the shared settings at a temporary folder and
 * fixes the working date, then puts both back. Folder tests go from composing a path, to copying a
 * file under the next number of its year, to searching for it again. File store tests add a
 * recording engine behind the archiving layer and look at the descriptor and bytes that reach it,
 * or at the file written on retrieval.
 */
#include "crm/activities/module/allegati_crm.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "reports/archiving/file_store.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QIODevice>

#include <gtest/gtest.h>
#include <utility>

namespace
{

// Members are destroyed in reverse order, so the module goes before the database it uses.
struct AllegatiCRM : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    QTemporaryDir Documenti;
    // The documents folder with its final separator, as the module should return it; expected
    // paths are built by appending to it.
    QString D;
    QString VecchiaCartella;
    TDateTime VecchiaData;

    AllegatiCRM()
    {
        Modulo.SetDatabase(&Ditta.Db);
        D = Documenti.path() + QStringLiteral("/doc/");
        // The setting as users type it: no final separator.
        VecchiaCartella = std::exchange(XCOM_Parametri().PathDocumenti, Documenti.path() + QStringLiteral("/doc"));
        // The date matters to the tests: 14 June 2025 is what makes an attachment without a year
        // count in 2025.
        VecchiaData = std::exchange(UtenteCorrente().Data, EncodeDate(2025, 6, 14));
    }
    // Runs after a failed assertion too, so a test may clear the setting without spoiling the ones
    // that follow.
    ~AllegatiCRM() override
    {
        XCOM_Parametri().PathDocumenti = VecchiaCartella;
        UtenteCorrente().Data = VecchiaData;
    }

    // Kind 0 files under the account, 1 in the mass folder, 2 under the case number. Year 0 means
    // that no year is given.
    static TXCOM_Allegati Conf(int tipo, int anno, const QString &tp = {}, const QString &conto = {}, int pratica = 0)
    {
        TXCOM_Allegati c;
        c.TipoAllegato = tipo;
        c.Anno = anno;
        c.IdContoTp = tp;
        c.IdConto = conto;
        c.NumeroPra = pratica;
        return c;
    }
    // Sources lie in the same temporary folder but outside doc/, so a search through the documents
    // cannot meet them by chance.
    QString Sorgente(const QString &nome, const QByteArray &dati = "contenuto")
    {
        const QString p = Documenti.filePath(QStringLiteral("sorgenti/") + nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
    // Puts a file straight into the documents tree, going around the module: no number is taken
    // and the counter does not move.
    void Deposita(const QString &relativo, const QByteArray &dati = "x")
    {
        QDir().mkpath(QFileInfo(D + relativo).path());
        QFile f(D + relativo);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
    }
    // A null value turns into 0, so a year that has given no number reads as 0.
    int Contatore(int anno)
    {
        return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 1 AND Anno = %1").arg(anno))
            .toInt();
    }
};

// Gives the message of the error raised, or an empty string when the call ends normally; comparing
// with the empty string therefore tells whether it was refused. Exceptions of other types pass
// through and fail the test.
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

TEST_F(AllegatiCRM, CartelleDellaDisposizione)
{
    // The path is the year, then the part for the kind; a year of 0 drops the first piece. Case 12
    // of 2024 gives 2024/, _Pratiche/, then 2024- and the number padded to eight digits. The mass
    // folder ignores the account, even when one is given.
    const struct {
        TXCOM_Allegati conf;
        const char *cartella;
    } casi[] = {
        {Conf(0, 2024, QStringLiteral("CL"), QStringLiteral("00001234")), "2024/CL00001234/"},
        {Conf(0, 2024), "2024/"},
        {Conf(0, 0), ""},
        {Conf(1, 0), "_Massivo/"},
        {Conf(1, 2024, QStringLiteral("CL"), QStringLiteral("00001234")), "2024/_Massivo/"},
        {Conf(2, 2024, {}, {}, 12), "2024/_Pratiche/2024-00000012/"},
        // Without a year the case folder still begins with it.
        {Conf(2, 0, {}, {}, 12), "_Pratiche/0-00000012/"},
        // A longer number keeps its last eight digits.
        {Conf(2, 2024, {}, {}, 123456789), "2024/_Pratiche/2024-23456789/"},
    };
    for (const auto &c : casi) {
        const QString attesa = D + QString::fromLatin1(c.cartella);
        EXPECT_EQ(Modulo.All_SettaCartella(c.conf), attesa) << c.cartella;
        // Composing the path also creates the folder, so callers can write into it at once.
        EXPECT_TRUE(QFileInfo(attesa).isDir()) << c.cartella;
    }
    // A code that would climb out of the documents folder is refused.
    EXPECT_NE(Messaggio([&] { Modulo.All_SettaCartella(Conf(0, 2024, QStringLiteral(".."), QStringLiteral("/etc"))); }),
              QString());
    // With the setting empty the call must refuse, since a relative path would otherwise end up in
    // the current folder.
    XCOM_Parametri().PathDocumenti.clear();
    EXPECT_EQ(Messaggio([&] { Modulo.All_SettaCartella(Conf(0, 2024)); }),
              QStringLiteral("Attenzione cartella documenti non settata!"));
}

TEST_F(AllegatiCRM, PreparaFileNumeraECopia)
{
    // The counter holds the last number given: from 7 the next attachment is 8.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (1, 2023, 7);"));
    TXCOM_Allegati c = Conf(2, 2023, {}, {}, 5);
    c.NomeFile = Sorgente(QStringLiteral("offerta.docx"), "offerta");
    // Three letters for the kind, four digits of year, eight of number, then the source's
    // extension: PRA, 2023, 00000008, .docx.
    EXPECT_EQ(Modulo.All_PreparaFile(c), QStringLiteral("PRA202300000008.docx"));
    QFile copia(D + QStringLiteral("2023/_Pratiche/2023-00000005/PRA202300000008.docx"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("offerta"));
    EXPECT_EQ(Contatore(2023), 8);

    // No extension, no year: the fiscal year of the working date (2025) and its own counter.
    TXCOM_Allegati senza = Conf(0, 0, QStringLiteral("CL"), QStringLiteral("00000042"));
    senza.NomeFile = Sorgente(QStringLiteral("LEGGIMI"));
    EXPECT_EQ(Modulo.All_PreparaFile(senza), QStringLiteral("ATT202500000001"));
    // The year taken from the working date goes into the name and the counter but not into the
    // folder, which still has no year level.
    EXPECT_TRUE(QFileInfo::exists(D + QStringLiteral("CL00000042/ATT202500000001")));
    EXPECT_EQ(Contatore(2025), 1);

    // A file already holding the next number is another attachment: kept, the next number taken.
    Deposita(QStringLiteral("2023/_Massivo/MAS202300000009.pdf"), "di un altro");
    TXCOM_Allegati massivo = Conf(1, 2023);
    massivo.NomeFile = Sorgente(QStringLiteral("circolare.pdf"), "circolare");
    // Kinds share one counter per year: after case file 8 the mass one would be 9. That name is
    // taken, so it becomes 10.
    EXPECT_EQ(Modulo.All_PreparaFile(massivo), QStringLiteral("MAS202300000010.pdf"));
    QFile altro(D + QStringLiteral("2023/_Massivo/MAS202300000009.pdf"));
    ASSERT_TRUE(altro.open(QIODevice::ReadOnly));
    EXPECT_EQ(altro.readAll(), QByteArray("di un altro"));
    // The counter follows the number really used, so the skipped 9 is not tried again.
    EXPECT_EQ(Contatore(2023), 10);
}

TEST_F(AllegatiCRM, PreparaFileErrori)
{
    TXCOM_Allegati c = Conf(0, 2024);
    // With no file name there is nothing to copy: an empty answer, not an error.
    EXPECT_EQ(Modulo.All_PreparaFile(c), QString());

    // A source that cannot be copied is told and takes no number.
    c.NomeFile = Documenti.filePath(QStringLiteral("manca.pdf"));
    EXPECT_EQ(Messaggio([&] { Modulo.All_PreparaFile(c); }),
              QStringLiteral("Impossibile copiare il file ") + c.NomeFile + QStringLiteral(" in ") + D +
                  QStringLiteral("2024/"));
    // The counter must stay still when the copy fails, or the numbering would have a gap with no
    // file behind it.
    EXPECT_EQ(Contatore(2024), 0);

    XCOM_Parametri().PathDocumenti.clear();
    // The source exists this time, so the missing setting is the sole reason for the refusal.
    c.NomeFile = Sorgente(QStringLiteral("a.txt"));
    EXPECT_EQ(Messaggio([&] { Modulo.All_PreparaFile(c); }),
              QStringLiteral("Attenzione cartella documenti non settata!"));
}

TEST_F(AllegatiCRM, EseguiFileCercaNelleCartelle)
{
    UiScriptata ui;
    Deposita(QStringLiteral("2024/CL00000002/ATT202400000001.pdf"));
    Deposita(QStringLiteral("2024/_Massivo/MAS202400000003.pdf"));
    Deposita(QStringLiteral("2023/_Pratiche/2023-00000004/PRA202300000002.pdf"));
    Deposita(QStringLiteral("VECCHIO.pdf"));

    // Takes the record by value, so each call starts from the caller's unchanged fields. SoloPath
    // makes the module answer with the path and open nothing.
    auto percorso = [&](TXCOM_Allegati c, const char *nome) {
        c.NomeFile = QString::fromLatin1(nome);
        c.SoloPath = 1;
        return Modulo.All_EseguiFile(c);
    };
    const TXCOM_Allegati cliente1 = Conf(0, 2024, QStringLiteral("CL"), QStringLiteral("00000001"));
    // Another account's folder is not looked into: the last folder tried, the documents folder, is answered.
    EXPECT_EQ(percorso(cliente1, "ATT202400000001.pdf"), D + QStringLiteral("ATT202400000001.pdf"));
    EXPECT_EQ(percorso(Conf(0, 2024, QStringLiteral("CL"), QStringLiteral("00000002")), "ATT202400000001.pdf"),
              D + QStringLiteral("2024/CL00000002/ATT202400000001.pdf"));
    // The year's mass folder whatever the kind; the documents folder itself last.
    EXPECT_EQ(percorso(cliente1, "MAS202400000003.pdf"), D + QStringLiteral("2024/_Massivo/MAS202400000003.pdf"));
    EXPECT_EQ(percorso(cliente1, "VECCHIO.pdf"), D + QStringLiteral("VECCHIO.pdf"));
    // A second year searched again whole.
    TXCOM_Allegati pratica = Conf(2, 2024, {}, {}, 4);
    // The file lies under 2023 and the record says 2024, so the first search falls through to the
    // documents folder; setting AnnoAll adds the folders of 2023.
    EXPECT_EQ(percorso(pratica, "PRA202300000002.pdf"), D + QStringLiteral("PRA202300000002.pdf"));
    pratica.AnnoAll = 2023;
    EXPECT_EQ(percorso(pratica, "PRA202300000002.pdf"),
              D + QStringLiteral("2023/_Pratiche/2023-00000004/PRA202300000002.pdf"));
    // Every folder composed on the way now exists.
    EXPECT_TRUE(QFileInfo(D + QStringLiteral("2024/CL00000001")).isDir());
    EXPECT_TRUE(QFileInfo(D + QStringLiteral("2024/_Pratiche/2024-00000004")).isDir());

    // Opening hands the document to the desktop and answers nothing.
    TXCOM_Allegati apri = Conf(0, 2024, QStringLiteral("CL"), QStringLiteral("00000002"));
    apri.NomeFile = QStringLiteral("ATT202400000001.pdf");
    // SoloPath keeps its initial value here, so the same search ends by opening the file, which
    // the scripted interface records.
    EXPECT_EQ(Modulo.All_EseguiFile(apri), QString());
    EXPECT_EQ(ui.FileAperti, QStringList{D + QStringLiteral("2024/CL00000002/ATT202400000001.pdf")});
}

TEST_F(AllegatiCRM, EseguiFileRifiuta)
{
    UiScriptata ui;
    // The file is really there, so the refusal depends on what it is and not on its absence.
    Deposita(QStringLiteral("2024/installa.sh"), "#!/bin/sh\n");
    TXCOM_Allegati c = Conf(0, 2024);
    c.NomeFile = QStringLiteral("installa.sh");
    EXPECT_NE(Messaggio([&] { Modulo.All_EseguiFile(c); }), QString());
    c.NomeFile = QStringLiteral("manca.pdf");
    // The path in the message is the last one tried, directly in the documents folder.
    EXPECT_EQ(Messaggio([&] { Modulo.All_EseguiFile(c); }),
              QStringLiteral("Il file '") + D + QStringLiteral("manca.pdf' non esiste!"));
    // Parent references and both kinds of separator are refused even when just the path is asked
    // for: a name must stay a plain file name, or it could lead outside the folders searched.
    for (const char *nome : {"../fuori.pdf", "..", "a/b.pdf", "a\\b.pdf"}) {
        c.NomeFile = QString::fromLatin1(nome);
        c.SoloPath = 1;
        EXPECT_NE(Messaggio([&] { Modulo.All_EseguiFile(c); }), QString()) << nome;
    }
    EXPECT_TRUE(ui.FileAperti.isEmpty());
}

namespace
{

// A store that keeps what it is given and answers what a test sets.
struct MotoreRegistrato : TXFileStoreEngine {
    QList<TXFileStoreElement> Archiviati;
    // Used in both directions: it receives the bytes archived, and it is what GetDocumento writes
    // out, so retrieval tests fill it first.
    QByteArray Contenuto;
    QString NomeRisposta;
    QString Errore;
    QStringList Richieste;
    void ArchiviaDocumento(const TXFileStoreElement &d, QIODevice *s) override
    {
        // The stream is read during the call, because it belongs to the caller and may be gone
        // afterwards.
        Archiviati << d;
        Contenuto = s ? s->readAll() : QByteArray();
    }
    QString GetDocumento(const QString &ditta, const QString &classe, const QString &chiave, int progressivo,
                         QIODevice *s) override
    {
        // Recorded before the error can be raised, so a refused request is still visible to the
        // test.
        Richieste << QStringLiteral("%1|%2|%3|%4").arg(ditta, classe, chiave).arg(progressivo);
        if (!Errore.isEmpty())
            throw EXError(Errore);
        // The bytes are written even when the name to return is empty, so the module has to judge
        // from the name that there is no document.
        s->write(Contenuto);
        return NomeRisposta;
    }
    void EliminaDocumento(const QString &, const QString &, const QString &, int) override {}
};

// The engine and the manager are declared before the archiving object that points to them, so they
// outlive it. The old user data are copied by the member initializers, which run before the
// constructor's body changes them.
struct AllegatiFileStore : AllegatiCRM {
    UiScriptata Ui;
    MotoreRegistrato Motore;
    GestoreFileStoreFinto Gestore;
    ArchiviazioneFinta Archiviazione{&Gestore};
    TDatiDitta VecchiaDitta = UtenteCorrente().DatiDitta;
    QString VecchioNome = UtenteCorrente().Nome;
    int VecchioCodice = UtenteCorrente().Codice;
    AllegatiFileStore()
    {
        Archiviazione.Motore = &Motore;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        UtenteCorrente().Nome = QStringLiteral("Rossi Mario");
        UtenteCorrente().Codice = 7;
    }
    // Puts back just what this level changed; the base destructor then restores the date and the
    // documents folder.
    ~AllegatiFileStore() override
    {
        UtenteCorrente().DatiDitta = VecchiaDitta;
        UtenteCorrente().Nome = VecchioNome;
        UtenteCorrente().Codice = VecchioCodice;
    }
};

} // namespace

TEST_F(AllegatiFileStore, AggiungeIlFileConIlSuoDescrittore)
{
    TXCOM_Allegati c;
    c.NomeFile = Sorgente(QStringLiteral("preventivo.pdf"), "PDF");
    c.Classe = QStringLiteral("xcom_movimenti");
    c.Chiave = QStringLiteral("4711");
    c.Descrizione = QStringLiteral("Preventivo firmato");
    c.IdCategoria = 3;
    Modulo.All_AggiungiFile_FS(c);
    // The line below takes the first element, so an empty list has to stop the test.
    ASSERT_EQ(Motore.Archiviati.size(), 1);
    const TXFileStoreElement &d = Motore.Archiviati[0];
    EXPECT_EQ(d.IdDitta, QStringLiteral("001"));
    EXPECT_EQ(d.Classe, QStringLiteral("xcom_movimenti"));
    EXPECT_EQ(d.IdDocumento, QStringLiteral("4711"));
    EXPECT_EQ(d.Progressivo, -1);
    EXPECT_EQ(d.Titolo, QStringLiteral("Preventivo firmato"));
    EXPECT_EQ(d.IdCategoria, 3);
    // The reference date is the user's working date set by the fixture, not the system's.
    EXPECT_EQ(d.DataRif, EncodeDate(2025, 6, 14));
    EXPECT_EQ(d.ArchiviatoDa, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(d.IdUtente, 7);
    EXPECT_FALSE(d.FlPrivato);
    // The descriptor carries the bare file name; the folder of the source is not stored.
    EXPECT_EQ(d.NomeFile, QStringLiteral("preventivo.pdf"));
    EXPECT_TRUE(d.Note.isEmpty());
    EXPECT_EQ(Motore.Contenuto, QByteArray("PDF"));

    // A missing file is told and nothing is stored.
    c.NomeFile = Documenti.filePath(QStringLiteral("manca.pdf"));
    // Here a missing file gives a message and a normal return, unlike All_PreparaFile, which
    // raises an error.
    Modulo.All_AggiungiFile_FS(c);
    EXPECT_EQ(Motore.Archiviati.size(), 1);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Allegato non valido")});
}

TEST_F(AllegatiFileStore, RecuperaSoloNellaCartellaDellaSessione)
{
    Motore.Contenuto = "contenuto";
    Motore.NomeRisposta = QStringLiteral("offerta.docx");
    // The call names no company: the 001 in the request comes from the current user's data.
    const QString percorso = Modulo.All_RecuperaFile_FS(QStringLiteral("xcom_pratiche"), QStringLiteral("2024-12"), 2);
    EXPECT_EQ(Motore.Richieste, QStringList{QStringLiteral("001|xcom_pratiche|2024-12|2")});
    EXPECT_EQ(percorso, CartellaFileStoreTmp() + QStringLiteral("offerta.docx"));
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("contenuto"));

    // A name with folders is written under its last part only.
    Motore.NomeRisposta = QStringLiteral("../../.bashrc");
    EXPECT_EQ(Modulo.All_RecuperaFile_FS(QStringLiteral("c"), QStringLiteral("k"), 1),
              CartellaFileStoreTmp() + QStringLiteral(".bashrc"));
    Motore.NomeRisposta = QStringLiteral("C:\\Documenti\\nota.txt");
    // The backslash counts as a separator too, whatever the platform, so a name from Windows is
    // reduced to nota.txt.
    EXPECT_EQ(Modulo.All_RecuperaFile_FS(QStringLiteral("c"), QStringLiteral("k"), 1),
              CartellaFileStoreTmp() + QStringLiteral("nota.txt"));

    // No document: nothing; a refusal of the store: told, nothing.
    Motore.NomeRisposta.clear();
    // An empty name from the store means that the document was not found, which is an ordinary
    // outcome and shows no message.
    EXPECT_EQ(Modulo.All_RecuperaFile_FS(QStringLiteral("c"), QStringLiteral("k"), 9), QString());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    Motore.Errore = QStringLiteral("documento bloccato");
    // The engine's error is caught inside the module: the caller gets an empty path, and the user
    // a message with the cause at its end.
    EXPECT_EQ(Modulo.All_RecuperaFile_FS(QStringLiteral("c"), QStringLiteral("k"), 1), QString());
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Errore in salvataggio documento: documento bloccato")});
}

TEST_F(AllegatiFileStore, VisualizzaAttraversoIlGestoreDelModulo)
{
    // Without the company archiving in the file store the module holds no manager.
    EXPECT_EQ(Messaggio([&] { Modulo.ALL_VisualizzaAllegato_FS(QStringLiteral("xcom_massivo"), QStringLiteral("55"), 1); }),
              QStringLiteral("Gestore allegati non valido o non impostato"));
    // The fixture does provide a manager, but the module looks at the one it holds itself, so the
    // fake one must receive no call.
    EXPECT_TRUE(Gestore.Chiamate.isEmpty());
}
