// The barcode terminal through the tests' driver library: the configuration file of the
// workstation, the driver's name, the readings handed to the form and the texts gathered.
#include "accounting/barcode/dmib_pos.h"

#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "ui_scriptata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
// Googletest builds a new fixture for each test, so every test starts with empty temporary
// folders. What the tests share is process-wide: two environment variables and UtenteCorrente,
// which the constructor sets and the destructor puts back.
struct Terminale : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Custom;
    QTemporaryDir Altro;
    QString Traccia;

    Terminale()
    {
        // QTemporaryDir::path() has no trailing separator, so one is added. The two path helpers
        // below go through filePath instead, and both forms have to yield the same string because
        // the first test compares them with NomeFileConfigTerminale().
        UtenteCorrente().Cartelle.Custom = Custom.path() + QLatin1Char('/');
        // QFile does not create missing folders, so Barcode must exist before Scrivi can open a
        // configuration file in it.
        QDir(Custom.path()).mkpath(QStringLiteral("Barcode"));
        // The trace is kept outside the configuration folder and does not exist until something
        // writes it.
        Traccia = Altro.filePath(QStringLiteral("traccia.txt"));
        // The environment is the channel between the test and the driver loaded in the same
        // process: one variable names the trace file, the other holds the reply to the next
        // reading.
        qputenv("KP7_PROVA_TERMINALE_TRACCIA", QFile::encodeName(Traccia));
        qputenv("KP7_PROVA_TERMINALE", "");
    }
    ~Terminale() override
    {
        // Variables and current user outlive the fixture. Left as they are, the next user of them
        // would find paths into temporary folders that have already been removed.
        qunsetenv("KP7_PROVA_TERMINALE_TRACCIA");
        qunsetenv("KP7_PROVA_TERMINALE");
        UtenteCorrente() = TUtenteCorrente();
    }
    QString FilePerComputer() const
    {
        return Custom.filePath(QStringLiteral("Barcode/") + CartelleSpeciali().NomeComputer() + QStringLiteral("_BCODE.cfg"));
    }
    QString FilePerUtente() const
    {
        return Custom.filePath(QStringLiteral("Barcode/") + CartelleSpeciali().NomeComputer() + QLatin1Char('_') +
                               CartelleSpeciali().NomeUtente() + QStringLiteral("_BCODE.cfg"));
    }
    // It returns void because ASSERT_TRUE can only be used in a void function. A failed assertion
    // leaves this helper, not the calling test. The file is flushed and closed when f goes out of
    // scope, so callers can read it straight away.
    static void Scrivi(const QString &file, const QByteArray &testo)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    // Each call replaces the whole per-computer file, so no key survives from an earlier
    // configuration. An empty argument leaves the key there with no value:
    // Configura("TerminaleProva", "") writes "Port=" and not a file without Port.
    void Configura(const QByteArray &modulo, const QByteArray &port = "COM1", const QByteArray &parametri = "9600,N,8,1")
    {
        Scrivi(FilePerComputer(), "[Config]\nPort=" + port + "\nParametri=" + parametri + "\nModulo=" + modulo + "\n");
    }
    QStringList Tracciato() const
    {
        QFile f(Traccia);
        // No trace file counts as an empty trace, not as a failure.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece that a final line feed would add.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Gives the absolute path of a library placed beside the test executable, for the cases that
    // need a full path instead of a bare driver name.
    static QString Driver(const char *nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome) + QStringLiteral(".so"));
    }

    // The counters start at -1 so that a zero in a test proves that LeggiBarcodes wrote it.
    struct TLettura {
        bool Esito = false;
        int Letti = -1, Errori = -1;
        QString TestoErrori, TestoSegnalazioni;
    };
    // One reading with a form routine that appends every code but those of `rifiuti`.
    TLettura Leggi(TDMIBPos &m, const QByteArray &risposta, QStringList *chiamate = nullptr)
    {
        // Must be set before the call, and replaces the reply of the previous reading. Replies
        // spell TAB and line feed as a backslash and a letter, so the environment value itself
        // stays on one line.
        qputenv("KP7_PROVA_TERMINALE", risposta);
        TLettura l;
        l.Esito = m.LeggiBarcodes(
            [&](const QString &a, double q, QString &nuovo, QString &msg) {
                // Logged before any decision, so the entry shows nuovo as it was received, and
                // rejected codes are logged too.
                if (chiamate)
                    *chiamate << a + QLatin1Char('|') + QString::number(q) + QLatin1Char('|') + nuovo;
                // The rejection leaves nuovo alone, so the error text still shows the code stored
                // by an earlier line.
                if (a == QLatin1String("B2")) {
                    msg = QStringLiteral("Prodotto inesistente");
                    return false;
                }
                // A message together with true is a remark and not an error: the line counts as
                // accepted and its text ends up in TestoSegnalazioni.
                if (a == QLatin1String("C3")) {
                    nuovo = QStringLiteral("C3X");
                    msg = QStringLiteral("Prodotto sostituito");
                    return true;
                }
                // An empty code is accepted without touching nuovo, which therefore passes on to
                // the following call.
                if (!a.isEmpty())
                    nuovo = a;
                return true;
            },
            l.Letti, l.Errori, l.TestoErrori, l.TestoSegnalazioni);
        return l;
    }
};
} // namespace

TEST_F(Terminale, FileDellUtentePrimaDiQuelloDelComputer)
{
    TDMIBPos m;
    // With neither file present the per-computer name is returned, though nothing exists there;
    // the reader test is false for that reason.
    EXPECT_EQ(NomeFileConfigTerminale(), FilePerComputer());
    EXPECT_FALSE(m.TestLettoreBarcode());
    // Character 29 is the default separator, used both without a file and, below, with a file that
    // lacks the key.
    EXPECT_EQ(m.LeggiSeparatoreEANGS1(), QString(QChar(29)));
    Scrivi(FilePerComputer(), "[Config]\nPort=COM1\n");
    EXPECT_TRUE(m.TestLettoreBarcode());
    EXPECT_EQ(m.LeggiSeparatoreEANGS1(), QString(QChar(29)));
    // The same object sees the new separator, so the setting is not kept from the earlier calls.
    Scrivi(FilePerUtente(), "[Config]\nSeparatoreEANGS1=|\n");
    EXPECT_EQ(NomeFileConfigTerminale(), FilePerUtente());
    EXPECT_EQ(m.LeggiSeparatoreEANGS1(), QStringLiteral("|"));
    // The user's file is enough by itself for the reader to count as configured.
    QFile::remove(FilePerComputer());
    EXPECT_TRUE(m.TestLettoreBarcode());
}

TEST_F(Terminale, RigheAccodateConQuantitaErroriESegnalazioni)
{
    TDMIBPos m;
    Configura("TerminaleProva");
    QStringList chiamate;
    // A TAB and a quantity in the Italian format, one unreadable, one empty; lines without TAB; an
    // empty line and a TAB alone; the last line's line feed.
    const TLettura l = Leggi(m, "A1\\t2,5\\nB2\\tabc\\nC3\\n\\n\\t\\nD4\\t3\\n", &chiamate);
    ASSERT_TRUE(l.Esito);
    // The six are A1, B2, C3, the empty line, the lone TAB and D4. The line feed after D4 does not
    // open a seventh line, and the rejected B2 is still counted as read.
    EXPECT_EQ(l.Letti, 6);
    EXPECT_EQ(l.Errori, 1);
    // NewProd is not cleared between lines: each call sees the last one's.
    EXPECT_EQ(chiamate, (QStringList{QStringLiteral("A1|2.5|"), QStringLiteral("B2|1|A1"), QStringLiteral("C3|1|A1"),
                                     QStringLiteral("|1|C3X"), QStringLiteral("|1|C3X"), QStringLiteral("D4|3|C3X")}));
    // The code in brackets is nuovo after the call. B2 did not set it, so it shows A1, and the
    // unreadable quantity "abc" appears as the 1 that replaced it.
    EXPECT_EQ(l.TestoErrori, QStringLiteral("Articolo: B2 (A1) - Quantità: 1 - Errori: \nProdotto inesistente\r\n"));
    EXPECT_EQ(l.TestoSegnalazioni, QStringLiteral("Articolo: C3 (C3X) - Quantità: 1 - Segnalazioni: \nProdotto sostituito\r\n"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // A null override cursor means that no wait cursor is left on the application after the
    // reading.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The driver is told the file and given the port and parameters as written.
    EXPECT_EQ(Tracciato(), (QStringList{QStringLiteral("FileCfg=") + FilePerComputer(), QStringLiteral("Port=COM1"),
                                        QStringLiteral("Parametri=9600,N,8,1")}));
    // An empty list: nothing appended, no entry.
    const TLettura vuota = Leggi(m, "");
    // An empty reply is a successful reading of nothing, unlike the "ESC" reply in the next test,
    // which returns false.
    EXPECT_TRUE(vuota.Esito);
    EXPECT_EQ(vuota.Letti, 0);
    EXPECT_EQ(vuota.TestoErrori, QString());
}

TEST_F(Terminale, LetturaAbbandonataOFallita)
{
    TDMIBPos m;
    Configura("TerminaleProva");
    // Giving up returns false with no message, while a reply starting with "ERRORE:" returns false
    // and shows the text after the colon.
    TLettura l = Leggi(m, "ESC");
    EXPECT_FALSE(l.Esito);
    EXPECT_EQ(l.Letti, 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    l = Leggi(m, "ERRORE:Porta occupata");
    EXPECT_FALSE(l.Esito);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Lettura non completata: Porta occupata"));
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    // Without the form's routine nothing is read.
    int letti = 5, errori = 5;
    QString e = QStringLiteral("x"), s = QStringLiteral("x");
    EXPECT_FALSE(m.LeggiBarcodes({}, letti, errori, e, s));
    EXPECT_EQ(letti, 0);
    EXPECT_EQ(e, QString());
    // Ui still holds the message of the failed reading above, so the last one is checked.
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Funzione di accodamento righe non definita"));
}

TEST_F(Terminale, UnaRoutineCheSollevaRimetteIlCursore)
{
    TDMIBPos m;
    Configura("TerminaleProva");
    qputenv("KP7_PROVA_TERMINALE", "A1\\nB2");
    int letti = 0, errori = 0;
    QString e, s;
    EXPECT_THROW(m.LeggiBarcodes([](const QString &, double, QString &, QString &) -> bool {
        throw std::runtime_error("rotto");
    }, letti, errori, e, s),
                 std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The routine throws on its first call, yet both lines are counted: the total is set before
    // the rows are handed over.
    EXPECT_EQ(letti, 2);
}

TEST_F(Terminale, NomeDelDriverEPorta)
{
    const QString attivazione = QStringLiteral("Errore in attivazione gestore terminale barcode");
    // In each row caricato is the expected result of the reading and also whether a module handle
    // is left in DatiTerminale().
    struct {
        QByteArray modulo, port, parametri;
        bool caricato;
    } casi[] = {
        {"TerminaleProva", "COM1", "9600", true},
        {QFile::encodeName(Driver("TerminaleProva")), "COM1", "9600", true},   // a full path as written
        {"TerminaleSenzaConfigurazione", "COM1", "9600", true},                 // the optional entry
        {"TerminaleSenzaLettura", "COM1", "9600", false},                       // no reading entry
        {"TerminaleProva", "", "9600", false},                                  // no port
        {"TerminaleProva", "COM1", "", false},                                  // no parameters
        {"C:\\Drivers\\TerminaleProva.bpl", "COM1", "9600", false},
        {"\\\\server\\TerminaleProva", "COM1", "9600", false},
        {"Te", "COM1", "9600", false},                                          // two characters: as written
        {"Inesistente", "COM1", "9600", false},
        {"", "COM1", "9600", false},
    };
    for (const auto &c : casi) {
        // A new object for each row, because a driver that has been loaded is kept and would hide
        // the outcome of the next name.
        TDMIBPos m;
        Ui.Messaggi.clear();
        Configura(c.modulo, c.port, c.parametri);
        const TLettura l = Leggi(m, "A1");
        EXPECT_EQ(l.Esito, c.caricato) << c.modulo.constData() << " " << c.port.constData();
        // After a failure the handle must be null, also for the rows whose driver name works
        // elsewhere in the table and only the port or the parameters are empty.
        EXPECT_EQ(m.DatiTerminale().HModulo != nullptr, c.caricato) << c.modulo.constData();
        if (!c.caricato) {
            // Whatever the cause, the user gets exactly one message with the same text.
            ASSERT_EQ(Ui.Messaggi.size(), 1) << c.modulo.constData();
            EXPECT_EQ(Ui.Messaggi[0].testo, attivazione);
        }
    }
    // A configuration file without its section: nothing to load.
    TDMIBPos m;
    // The keys are the valid ones, but under another section they do not count.
    Scrivi(FilePerComputer(), "[Altro]\nPort=COM1\nParametri=9600\nModulo=TerminaleProva\n");
    EXPECT_FALSE(Leggi(m, "A1").Esito);
}

TEST_F(Terminale, CaricatoUnaVoltaConPortaDiQuelMomentoERiprovatoDopoUnFallimento)
{
    TDMIBPos m;
    Configura("TerminaleProva", "");
    // The failure is not remembered: the same object tries again at the next reading.
    EXPECT_FALSE(Leggi(m, "A1").Esito);
    // Loaded at the next reading once the port is there, and kept with that port afterwards.
    Configura("TerminaleProva", "COM1");
    EXPECT_TRUE(Leggi(m, "A1").Esito);
    Configura("TerminaleProva", "COM9");
    EXPECT_TRUE(Leggi(m, "A1").Esito);
    EXPECT_EQ(m.DatiTerminale().Port, QStringLiteral("COM1"));
    // Two entries for three readings: the failed one never passed a port on, and the one made with
    // COM9 in the file still passed COM1.
    EXPECT_EQ(Tracciato().filter(QStringLiteral("Port=")), (QStringList{QStringLiteral("Port=COM1"), QStringLiteral("Port=COM1")}));
}

// A driver outside the program's folder is loaded only when nobody else can have written it or its
// folder.
TEST_F(Terminale, DriverFuoriDalProgrammaSoloDaCartelleSicure)
{
    const QString cartella = Altro.filePath(QStringLiteral("driver"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString copia = QDir(cartella).filePath(QStringLiteral("Term.so"));
    ASSERT_TRUE(QFile::copy(Driver("TerminaleProva"), copia));
    // Each run sets both permissions and uses a new TDMIBPos, so no driver loaded by an earlier
    // run can answer. Messages are cleared too, leaving only those of the latest run.
    const auto prova = [&](QFile::Permissions cartellaPermessi, QFile::Permissions filePermessi) {
        QFile::setPermissions(cartella, cartellaPermessi);
        QFile::setPermissions(copia, filePermessi);
        TDMIBPos m;
        Ui.Messaggi.clear();
        Configura(QFile::encodeName(copia));
        return Leggi(m, "A1").Esito;
    };
    const QFile::Permissions proprietario = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions lettura = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Others may read and execute. Each refusal below adds a single write bit, for group or
    // others, on the folder or on the file, so each bit is shown to be enough by itself.
    EXPECT_TRUE(prova(proprietario | lettura, proprietario | lettura));
    EXPECT_FALSE(prova(proprietario | lettura | QFile::WriteOther, proprietario | lettura));
    // value(0) gives an empty entry when there are no messages, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(Ui.Messaggi.value(0).testo, QStringLiteral("Errore in attivazione gestore terminale barcode"));
    EXPECT_FALSE(prova(proprietario | lettura | QFile::WriteGroup, proprietario | lettura));
    EXPECT_FALSE(prova(proprietario | lettura, proprietario | lettura | QFile::WriteGroup));
    EXPECT_FALSE(prova(proprietario | lettura, proprietario | lettura | QFile::WriteOther));
    QFile::setPermissions(cartella, proprietario | lettura);
}
