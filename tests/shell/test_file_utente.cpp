// The user's two databases, the company and the login, under what a failing disk, a careless
// administrator or another program do to them: at the start and while the client runs. Every case
// ends with the user's rows as they were and an Italian message, or with the file moved aside and
// the message saying where; no file is ever deleted and the program always closes.
//
// The tests run as root in CI, and root passes over file modes: RispettaPermessiFile takes that
// power away from the test's thread for the case, so that a mode means what it means for a user.

#include "base/errori.h"
#include "shell/gestore_errori.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/memos/finestra_postin.h"
#include "shell/memos/installa_memo.h"
#include "ui/forms/form_dati.h"
#include "percorsi_prova.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "avvio_prova.h"
#include "permessi_file.h"

namespace {
enum class Db { Azienda, Login };
enum class Guasto { Modo000, Bloccato, Troncato, Vuoto, ByteCasuali, FileSolaLettura, LinkSolaLettura, CartellaSolaLettura };
enum class Momento { Avvio, InEsecuzione };
// Fermato: the start stops before the login with its message, the file as it was. Spostato: the
// file goes aside, the message says where, a new demo starts. Consultazione: the client starts on
// the file it may only read. Chiuso: the client, started before the fault, closes.
enum class Esito { Fermato, Spostato, Consultazione, Chiuso };

struct Caso {
    Db db;
    Guasto guasto;
    Momento momento;
    Esito esito;
    const char *testo;  // what one of the messages says; empty: no message is owed
};

const char *Nome(Db d) { return d == Db::Azienda ? "ditta" : "login"; }
const char *Nome(Guasto g)
{
    static const char *nomi[] = {"modo 000", "bloccato da un altro processo", "troncato a metà", "vuoto",
                                 "byte casuali", "file in sola lettura", "collegamento a un file in sola lettura",
                                 "cartella in sola lettura"};
    return nomi[int(g)];
}

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << Nome(c.db) << ", " << Nome(c.guasto) << (c.momento == Momento::Avvio ? ", all'avvio" : ", durante l'uso");
}

// Where the faults leave the file's content, so it can be read only through a broken file.
bool Danneggia(Guasto g) { return g == Guasto::Troncato || g == Guasto::Vuoto || g == Guasto::ByteCasuali; }

QByteArray Contenuto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's rows, read apart from the client (without writing anything beside the file).
QString RigheUtente(const QString &file, Db db)
{
    static int n = 0;
    const QString nome = QStringLiteral("righe_utente_%1").arg(++n);
    QString righe;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            const QStringList sql =
                db == Db::Azienda
                    ? QStringList{QStringLiteral("SELECT COUNT(*), SUM(LENGTH(RagioneSociale)) FROM Clienti"),
                                  QStringLiteral("SELECT group_concat(KPostIN || ':' || IdUtente || ':' || Messaggio, '|') "
                                                 "FROM (SELECT * FROM PostIN ORDER BY KPostIN)")}
                    : QStringList{QStringLiteral("SELECT group_concat(IdUtente || ':' || DsUtente || ':' || PWDUtente, '|') "
                                                 "FROM (SELECT * FROM Utenti ORDER BY IdUtente)"),
                                  QStringLiteral("SELECT COUNT(*) FROM UtentiDitte")};
            for (const QString &s : sql) {
                QSqlQuery q(c);
                if (!q.exec(s) || !q.next())
                    righe += QStringLiteral("[errore: ") + q.lastError().text() + QLatin1Char(']');
                else
                    for (int i = 0; i < q.record().count(); ++i)
                        righe += q.value(i).toString() + QLatin1Char(';');
            }
        } else {
            righe = QStringLiteral("[non aperto: ") + c.lastError().text() + QLatin1Char(']');
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return righe;
}

// The program's messages open in Italian; the driver's own text may only follow on its lines.
bool PrimaRigaItaliana(const QString &testo)
{
    static const QStringList inizi{QStringLiteral("Impossibile"),    QStringLiteral("Il "),
                                   QStringLiteral("I memorandum"),   QStringLiteral("Le impostazioni"),
                                   QStringLiteral("L'ultimo accesso"), QStringLiteral("Errore del database"),
                                   QStringLiteral("La ")};
    const QString prima = testo.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0);
    for (const QString &i : inizi)
        if (prima.startsWith(i))
            return true;
    return false;
}

// A second program that holds the database for itself until the end of the case.
class Blocco {
public:
    explicit Blocco(const QString &file)
    {
        FProcesso.start(PercorsoProva(ppContatoriWorker), {QStringLiteral("blocca"), file});
        EXPECT_TRUE(FProcesso.waitForStarted());
        while (!FProcesso.canReadLine() && FProcesso.waitForReadyRead(10000)) {
        }
        const QByteArray riga = FProcesso.readLine().trimmed();
        EXPECT_EQ(riga, QByteArray("BLOCCATO")) << FProcesso.readAllStandardError().constData();
    }
    ~Blocco()
    {
        FProcesso.closeWriteChannel();
        if (!FProcesso.waitForFinished(10000))
            FProcesso.kill();
        FProcesso.waitForFinished();
    }

private:
    QProcess FProcesso;
};

// The messages the cases owe.
const char *const Permesso = "non ha il permesso di leggerlo";
const char *const AltroProgramma = "bloccato da un altro programma";
const char *const Danneggiato = "danneggiato";
const char *const SpostatoIn = "spostato in '";

class FileUtente : public ::testing::TestWithParam<Caso> {
protected:
    QString File() const { return GetParam().db == Db::Azienda ? a.d.demo.DBAzienda : a.d.demo.DBLogon; }

    // The client's path made a link to the file, kept elsewhere.
    void Collega()
    {
        const QString file = File();
        const QString altrove = a.d.dir.filePath(QStringLiteral("altrove"));
        ASSERT_TRUE(QDir().mkpath(altrove));
        FBersaglio = altrove + QLatin1Char('/') + QFileInfo(file).fileName();
        ASSERT_TRUE(QFile::rename(file, FBersaglio));
        ASSERT_TRUE(QFile::link(FBersaglio, file));
    }
    // The fault on the file; undone (but for the content) by Ripara.
    void Applica(Guasto g)
    {
        const QString file = File();
        FFile = file;
        switch (g) {
        case Guasto::Modo000:
            QFile::setPermissions(file, {});
            break;
        case Guasto::Bloccato:
            FBlocco = std::make_unique<Blocco>(file);
            break;
        case Guasto::Troncato:
            QFile(file).resize(QFileInfo(file).size() / 2);
            break;
        case Guasto::Vuoto:
            QFile(file).resize(0);
            break;
        case Guasto::ByteCasuali: {
            QByteArray b(QFileInfo(file).size(), Qt::Uninitialized);
            for (qint64 i = 0; i < b.size(); ++i)
                b[i] = char((i * 7919 + 13) % 251);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b);
            break;
        }
        case Guasto::FileSolaLettura:
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        case Guasto::LinkSolaLettura:
            QFile::setPermissions(FBersaglio, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        case Guasto::CartellaSolaLettura:
            FCartella = QFileInfo(file).absolutePath();
            QFile::setPermissions(FCartella, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            break;
        }
    }
    void Ripara()
    {
        FBlocco.reset();
        const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (QFileInfo::exists(FFile))
            QFile::setPermissions(FFile, rw);
        if (!FBersaglio.isEmpty())
            QFile::setPermissions(FBersaglio, rw);
        if (!FCartella.isEmpty())
            QFile::setPermissions(FCartella, rw | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    // The files beside the database whose name starts with it.
    QStringList Accanto() const
    {
        const QFileInfo fi(FFile);
        return QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("*")}, QDir::Files | QDir::System);
    }

    void Chiudi()
    {
        QWidget *w = a.avvio.Finestra->Finestra();
        DatiINI().ConfermaUscita = false;
        w->close();
        EXPECT_FALSE(w->isVisible()) << "la finestra non si chiude";
    }

    // Errors that reach an event handler are shown as the program shows them, so that they count.
    struct GestoreDelProgramma {
        TProcEccezione prima = ProcGestioneEccezioni;
        GestoreDelProgramma() { ProcGestioneEccezioni = MostraEccezione; }
        ~GestoreDelProgramma() { ProcGestioneEccezioni = prima; }
    };

    // The memos as the program installs them: the demo's user has two open.
    struct MemoDelProgramma {
        MemoDelProgramma() { InstallaMemo(); }
        ~MemoDelProgramma()
        {
            ImpostaDatabasePostIN(nullptr, nullptr);
            AgganciMemo() = TAgganciMemo();
            ProcApriPostIN = nullptr;
            ProcChiudiPostIN = nullptr;
            ProcCollegaPostINARecord = nullptr;
            ProcCollegaPostINTrascinato = nullptr;
        }
    };

    InterruttoriDelProgramma interruttori;
    AvvioProva a;
    GestoreDelProgramma gestore;
    MemoDelProgramma memo;
    std::unique_ptr<Blocco> FBlocco;
    QString FFile, FBersaglio, FCartella;
};

TEST_P(FileUtente, DatiSalviMessaggioInItalianoEProgrammaCheSiChiude)
{
    const Caso c = GetParam();
    const QString file = File();
    const QString righePrima = RigheUtente(file, c.db);
    ASSERT_FALSE(righePrima.contains(QLatin1Char('['))) << righePrima.toStdString();
    if (c.guasto == Guasto::LinkSolaLettura)
        Collega();
    {
        RispettaPermessiFile permessi;
        if (c.momento == Momento::InEsecuzione) {
            UtenteAlLogin utente({PasswordProva});
            ASSERT_EQ(a.avvio.Esegui(), TEsitoAvvio::Pronto);
            a.ui.Messaggi.clear();
            Applica(c.guasto);
            Chiudi();
        } else {
            Applica(c.guasto);
            const QStringList primaDellAvvio = Accanto();
            const QByteArray contenuto = Contenuto(file);
            try {
                ASSERT_TRUE(PreparaDemoAvvio(a.d.dir.path(), a.d.config, [] { return PasswordProva; }));
                EXPECT_NE(c.esito, Esito::Fermato);
            } catch (const EXError &e) {
                EXPECT_EQ(c.esito, Esito::Fermato) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QLatin1Char('\'') + file + QLatin1Char('\''))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.testo))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QStringLiteral("lasciato com'è"))) << e.Message().toStdString();
                EXPECT_TRUE(PrimaRigaItaliana(e.Message())) << e.Message().toStdString();
                // Nothing of it was moved, made, changed or deleted.
                EXPECT_EQ(Accanto(), primaDellAvvio);
                EXPECT_TRUE(Contenuto(file) == contenuto);
            }
            if (c.esito != Esito::Fermato) {
                UtenteAlLogin utente({PasswordProva});
                ASSERT_EQ(a.avvio.Esegui(), TEsitoAvvio::Pronto)
                    << (a.ui.Messaggi.isEmpty() ? std::string() : a.ui.Messaggi.last().testo.toStdString());
                Chiudi();
            }
        }
    }
    Ripara();

    QStringList testi;
    for (const MessaggioRegistrato &m : a.ui.Messaggi) {
        testi.append(m.testo);
        EXPECT_TRUE(PrimaRigaItaliana(m.testo)) << m.testo.toStdString();
    }
    const QString tutti = testi.join(QLatin1Char('\n'));
    if (*c.testo && c.esito != Esito::Fermato) {
        EXPECT_TRUE(tutti.contains(QString::fromUtf8(c.testo))) << tutti.toStdString();
        // Said once, not at every attempt.
        EXPECT_EQ(tutti.count(QString::fromUtf8(c.testo)), 1) << tutti.toStdString();
    }

    // Never a file deleted: the user's rows are where they were, or in the file moved aside.
    ASSERT_TRUE(QFileInfo::exists(file));
    if (c.esito == Esito::Spostato) {
        const QString spostato = tutti.section(QString::fromUtf8(SpostatoIn), 1).section(QLatin1Char('\''), 0, 0);
        EXPECT_TRUE(spostato.startsWith(file + QStringLiteral(".danneggiato-"))) << spostato.toStdString();
        EXPECT_TRUE(QFileInfo(spostato).isFile());
        EXPECT_EQ(VersioneDatabaseDemo(file), VersioneDemo);
    } else if (!Danneggia(c.guasto)) {
        EXPECT_EQ(RigheUtente(file, c.db), righePrima);
    }
}


const Caso Casi[] = {
    // At the start: only the file's own answer decides.
    {Db::Azienda, Guasto::Modo000, Momento::Avvio, Esito::Fermato, Permesso},
    {Db::Login, Guasto::Modo000, Momento::Avvio, Esito::Fermato, Permesso},
    {Db::Azienda, Guasto::Bloccato, Momento::Avvio, Esito::Fermato, AltroProgramma},
    {Db::Login, Guasto::Bloccato, Momento::Avvio, Esito::Fermato, AltroProgramma},
    {Db::Azienda, Guasto::Troncato, Momento::Avvio, Esito::Fermato, Danneggiato},
    {Db::Login, Guasto::Troncato, Momento::Avvio, Esito::Fermato, Danneggiato},
    {Db::Azienda, Guasto::Vuoto, Momento::Avvio, Esito::Spostato, SpostatoIn},
    {Db::Login, Guasto::Vuoto, Momento::Avvio, Esito::Spostato, SpostatoIn},
    {Db::Azienda, Guasto::ByteCasuali, Momento::Avvio, Esito::Spostato, SpostatoIn},
    {Db::Login, Guasto::ByteCasuali, Momento::Avvio, Esito::Spostato, SpostatoIn},
    {Db::Azienda, Guasto::FileSolaLettura, Momento::Avvio, Esito::Consultazione, "I memorandum aperti non sono stati salvati"},
    {Db::Login, Guasto::FileSolaLettura, Momento::Avvio, Esito::Consultazione, "l'ultimo accesso non viene registrato"},
    {Db::Azienda, Guasto::LinkSolaLettura, Momento::Avvio, Esito::Consultazione, "I memorandum aperti non sono stati salvati"},
    {Db::Login, Guasto::LinkSolaLettura, Momento::Avvio, Esito::Consultazione, "l'ultimo accesso non viene registrato"},
    {Db::Azienda, Guasto::CartellaSolaLettura, Momento::Avvio, Esito::Consultazione, "I memorandum aperti non sono stati salvati"},
    {Db::Login, Guasto::CartellaSolaLettura, Momento::Avvio, Esito::Consultazione, "l'ultimo accesso non viene registrato"},
    // While the client runs: it keeps its open files; what it can no longer write it says, once.
    {Db::Azienda, Guasto::Modo000, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::Modo000, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::Bloccato, Momento::InEsecuzione, Esito::Chiuso, "I memorandum aperti non sono stati salvati"},
    {Db::Login, Guasto::Bloccato, Momento::InEsecuzione, Esito::Chiuso, "Le impostazioni dell'utente non sono state salvate"},
    {Db::Azienda, Guasto::Troncato, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::Troncato, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::Vuoto, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::Vuoto, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::ByteCasuali, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::ByteCasuali, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::FileSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::FileSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::LinkSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::LinkSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Azienda, Guasto::CartellaSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
    {Db::Login, Guasto::CartellaSolaLettura, Momento::InEsecuzione, Esito::Chiuso, ""},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Casi, FileUtente, ::testing::ValuesIn(Casi));
