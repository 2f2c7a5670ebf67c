// ArchiviOK: the command files of an import and the program run on them, the state through the test
// plug-in and through a stand-in automation object, the view, and the program opened on a database.

#include "base/errori.h"
#include "base/string_list.h"
#include "data/campi.h"
#include "data/query.h"
#include "reports/archiving/archiviok_manager.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "archivi_esterni_prova.h"
#include "percorsi_prova.h"

#include <gtest/gtest.h>

namespace
{

QString MessaggioDi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// The automation object as a test sets it up: its answer and the arguments it was given.
struct OggettoCOMFinto : IOggettoCOMArchiviOK {
    static inline QString Risposta;
    static inline bool Esito = true;
    static inline QStringList Argomenti;
    bool GetStatus(const QString &Connessione, const QString &Gruppo, const QString &Condizione, QString &Risultato,
                   int &Lunghezza, const QString &, const QString &) override
    {
        Argomenti = {Connessione, Gruppo, Condizione, QString::number(Risultato.size()), QString::number(Lunghezza)};
        Risultato = Risposta + QString(1024 - Risposta.size(), QLatin1Char(' '));
        Lunghezza = int(Risposta.size());
        return Esito;
    }
};

class ArchiviOK : public ArchivioEsterno {
protected:
    TCreaOggettoCOMArchiviOK SalvaCOM = CreaOggettoCOMArchiviOK();
    QString Server = QStringLiteral("SRV\\SQL");

    void SetUp() override
    {
        ArchivioEsterno::SetUp();
        db.ExecuteDirect(QStringLiteral("INSERT INTO ADCfgDocs VALUES ('DDTV', '05', 'ArchDDT'), ('FATTURAV', '06', "
                                        "'ArchFatture')"));
        BARCConfig.PathExe = ProgrammaFinto();
        qputenv("KP7_SORVEL_REGISTRO", modelli.filePath(QStringLiteral("sorvel.txt")).toUtf8());
    }
    void TearDown() override
    {
        CreaOggettoCOMArchiviOK() = SalvaCOM;
        qunsetenv("KP7_SORVEL_REGISTRO");
        qunsetenv("KP7_SORVEL_STATO");
        qunsetenv("KP7_SORVEL_VISUALIZZA");
        qunsetenv("KP7_PROVA_CODICE");
        ArchivioEsterno::TearDown();
    }
    // A manager with the data module's events; `plugin`: the folder of the test plug-in, none when empty.
    std::unique_ptr<TAokManager> Gestore(const QString &plugin = QStringLiteral("/nonexistent"))
    {
        auto m = std::make_unique<TAokManager>(&db, plugin);
        m->XArcGetAOKParameters = [this](TAOKParameters &p) { p.SqlServer = Server; };
        m->XArcGetParametriArchDoc = [this](const QString &cfg, QString &tipo, QString &nomeDB) {
            TXQuery q;
            q.SetDatabase(&db);
            q.SetSQL(QStringLiteral("SELECT TipoDocumento, NomeDB FROM ADCfgDocs WHERE NomeFileCFG = :n"));
            q.ParamByName(QStringLiteral("n"))->SetAsString(cfg);
            q.Open();
            const bool ok = !q.Eof();
            if (ok) {
                tipo = q.Fields().at(0)->AsString();
                nomeDB = q.Fields().at(1)->AsString();
            }
            return ok;
        };
        m->XArcGetBarcode = [](const QString &t, const QString &id) -> QString {
            return QStringLiteral("2%1%2").arg(t).arg(id.toLongLong(), 9, 10, QLatin1Char('0')) + QLatin1Char('3');
        };
        return m;
    }
    // Two documents as the preparation leaves them; the second without a file.
    void Lotto(TXStampaArchDoc &b, const QString &gruppo)
    {
        b.SetTipoDocumento(QStringLiteral("DDTV"));
        b.SetPathPDF(modelli.path() + QLatin1Char('/'));
        for (int i : {0, 1}) {
            TXStampaArchDocItem &d = *b.GetDocByIndex(b.AddDocumento(QString::number(123 + i), QString(), 0));
            d.Titolo = QStringLiteral("DDT %1 perché").arg(101 + i);
            d.NomeFile = i == 0 ? QStringLiteral("DDT_101.pdf") : QString();
            d.Valori = TStringList(QStringList{QStringLiteral("NUMERO=%1").arg(101 + i), QStringLiteral("IdDoc=%1").arg(123 + i)});
            d.InfoGestore = TStringList(QStringList{QStringLiteral("MODELLO=DDT"), QStringLiteral("GRUPPO=") + gruppo});
        }
    }
    void Cfg(const QString &tipo, const QByteArray &testo)
    {
        ScriviFileProva(modelli.filePath(QStringLiteral("Archiviazione/ArchiviOK/") + tipo + QStringLiteral(".cfg")), testo);
    }
};

} // namespace

TEST_F(ArchiviOK, FileDiComandiEProgrammaDiImportazione)
{
    const QString dir = modelli.path() + QLatin1Char('/');
    struct Caso {
        bool Scansione;
        const char *Gruppo;
        QByteArray Txt;
        QByteArray Idx;
    };
    const QByteArray testa = "@FileDoc=SRV\\SQL|ArchDDT\r\n@Radice Radice\r\n";
    const QByteArray d1 = "    @Documento DDT=DDT 101 perch\xe9\r\n";
    const QByteArray d2 = "    @Documento DDT=DDT 102 perch\xe9\r\n";
    const QByteArray v1 = "      $NUMERO=101\r\n      $IdDoc=123\r\n      $TipoDoc=05\r\n    @End\r\n";
    const QByteArray v2 = "      $NUMERO=102\r\n      $IdDoc=124\r\n      $TipoDoc=05\r\n    @End\r\n";
    const QByteArray f1 = "      @FileCollegato=" + dir.toUtf8() + "DDT_101.pdf\r\n";
    const QByteArray f2 = "      @FileCollegato=" + dir.toUtf8() + "\r\n";
    const Caso casi[] = {
        {false, "G:Radice%Cartella%", "AZIONE = 1\r\nTIPOIMPORTAZIONE = 53\r\nMODELLO=DDT\r\nGRUPPO=G:Radice%Cartella%\r\n",
         testa + " @Cartella Cartella\r\n" + d1 + f1 + v1 + d2 + v2 + " @End\r\n@End\r\n"},
        {false, "G:Radice", "AZIONE = 1\r\nTIPOIMPORTAZIONE = 53\r\nMODELLO=DDT\r\nGRUPPO=G:Radice\r\n",
         testa + d1 + f1 + v1 + d2 + v2 + "@End\r\n"},
        // Two folders deep; the text after the last "%" is not a folder.
        {true, "G:Radice%A%B%resto", "AZIONE = 128\r\nTIPOIMPORTAZIONE = 61\r\nMODELLO=DDT\r\nGRUPPO=G:Radice%A%B%resto\r\n",
         testa + " @Cartella A\r\n  @Cartella B\r\n" + d1 + f1 + v1 + d2 + f2 + v2 + "  @End\r\n @End\r\n@End\r\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Gruppo);
        QFile::remove(Registro());
        auto m = Gestore();
        TXStampaArchDoc b;
        Lotto(b, QString::fromUtf8(c.Gruppo));
        if (c.Scansione)
            m->ImportaScansione(&b);
        else
            m->ImportaFile(&b);
        EXPECT_EQ(LeggiFileProva(dir + QStringLiteral("_Cmd.txt")), c.Txt);
        EXPECT_EQ(LeggiFileProva(dir + QStringLiteral("_Cmd.idx")), c.Idx);
        const auto chiamate = Chiamate();
        ASSERT_EQ(chiamate.size(), 1);
        EXPECT_EQ(chiamate[0], (QStringList{QStringLiteral("/c") + dir + QStringLiteral("_Cmd.txt"), dir + QStringLiteral("_Cmd.idx")}));
    }
}

TEST_F(ArchiviOK, EsitoDellImportazioneEPrecontrolli)
{
    // A program ending badly is told, and the batch is not called archived.
    qputenv("KP7_PROVA_CODICE", "3");
    auto m = Gestore();
    TXStampaArchDoc b;
    Lotto(b, QStringLiteral("G:Radice"));
    EXPECT_EQ(MessaggioDi([&] { m->ImportaFile(&b); }),
              QStringLiteral("L'importazione in ArchiviOK non è terminata correttamente (codice di uscita 3)."));
    // A file that cannot be run at all.
    QFile::setPermissions(BARCConfig.PathExe, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(MessaggioDi([&] { m->ImportaFile(&b); }),
              QStringLiteral("L'importazione in ArchiviOK non è terminata correttamente (codice di uscita -1)."));
    EXPECT_TRUE(Testi(TTipoMessaggio::Informazione).isEmpty());

    // The checks in their order, each failing alone after the ones before pass.
    const QString programma = BARCConfig.PathExe;
    struct Caso {
        QString PathExe;
        QString ServerSQL;
        bool Evento;
        const char *Tipo;
        QString Atteso;
    };
    const Caso casi[] = {
        {QString(), QString(), false, "X", QStringLiteral("Path eseguibile ArchiviOK non definita o non valida <>")},
        {modelli.path(), QString(), false, "X", QStringLiteral("Path eseguibile ArchiviOK non definita o non valida <") + modelli.path() + QLatin1Char('>')},
        {programma, QString(), false, "X", QStringLiteral("Server SQL per archiviazione documentale non definito.")},
        {programma, Server, false, "X", QStringLiteral("Proprietà XArcGetParametriArchDoc non impostata in Manager archiviazione")},
        {programma, Server, true, "RDA", QStringLiteral("Configurazione non valida per il tipo documento <RDA>")},
    };
    for (const Caso &c : casi) {
        BARCConfig.PathExe = c.PathExe;
        Server = c.ServerSQL;
        auto g = Gestore();
        if (!c.Evento)
            g->XArcGetParametriArchDoc = nullptr;
        TXStampaArchDoc l;
        Lotto(l, QStringLiteral("G:Radice"));
        l.SetTipoDocumento(QString::fromUtf8(c.Tipo));
        EXPECT_EQ(MessaggioDi([&] { g->ImportaFile(&l); }), c.Atteso);
    }
    auto g = Gestore();
    g->XArcGetAOKParameters = nullptr;
    EXPECT_EQ(MessaggioDi([&] { g->ImportaFile(&b); }),
              QStringLiteral("Proprietà XArcGetAOKParameters non impostata in Manager archiviazione"));
}

TEST_F(ArchiviOK, ConfigurazioniNonValide)
{
    Server = QStringLiteral("S");
    const char *gruppo = "Gruppo ArchiviOK (GRUPPO) non valido nella configurazione del tipo documento <DDTV>: \"";
    struct Caso {
        QStringList Info;
        QString Atteso;
    };
    const Caso casi[] = {
        {{QStringLiteral("GRUPPO=G:Radice")},
         QStringLiteral("Modello ArchiviOK (MODELLO) non definito nella configurazione del tipo documento <DDTV>")},
        {{QStringLiteral("MODELLO=DDT"), QStringLiteral("GRUPPO=G:A%%B%")}, QString::fromUtf8(gruppo) + QStringLiteral("G:A%%B%\"")},
        {{QStringLiteral("MODELLO=DDT"), QStringLiteral("GRUPPO=G:%A%")}, QString::fromUtf8(gruppo) + QStringLiteral("G:%A%\"")},
        {{QStringLiteral("MODELLO=DDT"), QStringLiteral("GRUPPO=G")}, QString::fromUtf8(gruppo) + QStringLiteral("G\"")},
        {{QStringLiteral("MODELLO=DDT")}, QString::fromUtf8(gruppo) + QStringLiteral("\"")},
    };
    for (const Caso &c : casi) {
        TXStampaArchDoc b;
        Lotto(b, QString());
        b.GetDocByIndex(0)->InfoGestore = TStringList(c.Info);
        QString txt, idx;
        EXPECT_EQ(MessaggioDi([&] { TestiComandiArchiviOK(b, false, Server, QStringLiteral("05"), QStringLiteral("D"), txt, idx); }),
                  c.Atteso);
    }
    TXStampaArchDoc vuoto;
    QString txt, idx;
    EXPECT_EQ(MessaggioDi([&] { TestiComandiArchiviOK(vuoto, false, Server, QString(), QString(), txt, idx); }),
              QStringLiteral("Nessun documento da archiviare."));
}

TEST(ArchiviOKStato, StatoDaRisultato)
{
    const QString yen(QChar(0x00A5));
    struct Caso {
        QString Risultato;
        TXArcStatus Stato;
        int Trovati;
    };
    const Caso casi[] = {
        {QString(), xsNonArchiviato, 0},
        {QStringLiteral("a") + yen + QStringLiteral("1000|b") + yen + QStringLiteral("1001"), xsFirmato, 2},
        {QStringLiteral("a") + yen + QStringLiteral("1010"), xsConservato, 1},  // a "1" in third place: preserved
        {QStringLiteral("a") + yen + QStringLiteral("0100|b") + yen + QStringLiteral("1000"), xsPreparato, 2},
        {QStringLiteral("a") + yen + QStringLiteral("1000"), xsArchiviato, 1},
        {QStringLiteral("a") + yen + QStringLiteral("0000"), xsNonArchiviato, 1},
        {QStringLiteral("a") + yen + QStringLiteral("111"), xsNonArchiviato, 1},  // flags of 3 characters are not read
        {QStringLiteral("senza segno|altro"), xsNonArchiviato, 2},
        {QStringLiteral("a") + yen + QStringLiteral("1000|"), xsArchiviato, 2},  // a final "|" is one more entry
        {QStringLiteral("|||"), xsNonArchiviato, 4},
        {yen + yen + QStringLiteral("01000"), xsConservato, 1},  // the flags run from the first mark
    };
    for (const Caso &c : casi) {
        int trovati = 0;
        EXPECT_EQ(TAokManager::StatoDaRisultato(c.Risultato, trovati), c.Stato) << c.Risultato.toStdString();
        EXPECT_EQ(trovati, c.Trovati) << c.Risultato.toStdString();
    }
}

TEST_F(ArchiviOK, StatoEVistaDalPlugin)
{
    Cfg(QStringLiteral("DDTV"), "[ArchiviOK]\nGRUPPO=G:Radice\n");
    const QString registro = modelli.filePath(QStringLiteral("sorvel.txt"));
    struct Caso {
        const char *Flag;  // archived, preserved, prepared, signed; "no": cannot answer
        TXArcStatus Stato;
        int Trovati;
    };
    const Caso casi[] = {
        {"1,1,1,1", xsConservato, 1}, {"1,0,1,1", xsPreparato, 1}, {"1,0,0,1", xsFirmato, 1},
        {"1,0,0,0", xsArchiviato, 1}, {"0,0,0,0", xsNonArchiviato, 0}, {"no", xsErrore, 0},
    };
    auto m = Gestore(PercorsoProva(ppArchiviProva));
    for (const Caso &c : casi) {
        qputenv("KP7_SORVEL_STATO", c.Flag);
        int trovati = 7;
        EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QStringLiteral(" "), trovati), c.Stato) << c.Flag;
        EXPECT_EQ(trovati, c.Trovati) << c.Flag;
    }
    const QString riga = QString::fromUtf8(LeggiFileProva(registro)).split(QLatin1Char('\n')).first();
    EXPECT_EQ(riga, QStringLiteral("GetStatoDocumentoAOK|SRV\\SQL|ArchDDT|05|123|0|21"));

    // Over-long texts reach the plug-in cut to its 255 bytes.
    QFile::remove(registro);
    qputenv("KP7_SORVEL_STATO", "1,0,0,0");
    int trovati = 0;
    m->CheckDocumento(QStringLiteral("DDTV"), QString(400, QLatin1Char('9')), QStringLiteral("1"), trovati);
    EXPECT_TRUE(LeggiFileProva(registro).endsWith(QByteArray(QByteArray("|") + QByteArray(255, '9') + "|1|273\n")));

    // The view goes through the plug-in once the document is archived.
    QFile::remove(registro);
    EXPECT_TRUE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString()));
    EXPECT_TRUE(LeggiFileProva(registro).contains("VisualizzaDocumentoAOK|SRV\\SQL|ArchDDT|05|123|0|"));
    qputenv("KP7_SORVEL_VISUALIZZA", "no");
    EXPECT_FALSE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString()));
    qputenv("KP7_SORVEL_STATO", "0,0,0,0");
    EXPECT_FALSE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString()));
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione), QStringList{QStringLiteral("Documento non archiviato!")});

    // Switched off, or without its view entry for the view, the automation object is asked instead:
    // this platform has none.
    ui.Messaggi.clear();
    BARCConfig.FlUsaSorvel = false;
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), trovati), xsErrore);
    BARCConfig.FlUsaSorvel = true;
    auto parziale = Gestore(PercorsoProva(ppArchiviParziali));
    EXPECT_TRUE(parziale->SorvelWrapper().GetIsValidCheckDocumentoArchiviOK());
    EXPECT_FALSE(parziale->SorvelWrapper().GetIsValidVisualizzaDocumentoArchiviOK());
    EXPECT_FALSE(parziale->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString()));
    const QString com = QStringLiteral(
        "Errore in controllo documento archiviato: Impossibile trovare/attivare oggetto COM: \"SmtDatabase.SmartDatabase\"");
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione), (QStringList{com, com, QStringLiteral("Documento non archiviato!")}));
}

TEST_F(ArchiviOK, StatoDallOggettoDiAutomazioneEVistaPerComando)
{
    CreaOggettoCOMArchiviOK() = [] { return std::make_unique<OggettoCOMFinto>(); };
    const QString yen(QChar(0x00A5));
    OggettoCOMFinto::Risposta = QStringLiteral("x") + yen + QStringLiteral("1000|y") + yen + QStringLiteral("1001");
    OggettoCOMFinto::Esito = true;
    auto m = Gestore();
    int trovati = 0;
    // No configuration file for the type yet.
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), trovati), xsErrore);
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione),
              QStringList{QStringLiteral("Errore in controllo documento archiviato: File di configurazione non esistente per "
                                         "il tipo di documento: \n\n") +
                          modelli.path() + QStringLiteral("/Archiviazione/ArchiviOK/DDTV.cfg")});
    ui.Messaggi.clear();
    Cfg(QStringLiteral("DDTV"), "[ArchiviOK]\nGRUPPO=G:Radice%Cartella%\n");
    // The customisation's file comes first.
    ScriviFileProva(modelli.filePath(QStringLiteral("custom/Archiviazione/ddtv.cfg")), "[ArchiviOK]\nGRUPPO=G:Mia\n");
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), trovati), xsFirmato);
    EXPECT_EQ(trovati, 2);
    EXPECT_EQ(OggettoCOMFinto::Argomenti,
              (QStringList{QStringLiteral("SRV\\SQL|ArchDDT"), QStringLiteral("G:Mia"),
                           QStringLiteral("CONDIZIONE = TipoDoc=05 & IdDoc=123 & IdSubDoc=0"), QStringLiteral("1024"),
                           QStringLiteral("1024")}));
    OggettoCOMFinto::Esito = false;
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), trovati), xsErrore);

    // Two documents found: said, then ArchiviOK is started on a view command file, not waited for.
    OggettoCOMFinto::Esito = true;
    QFile::remove(modelli.filePath(QStringLiteral("custom/Archiviazione/ddtv.cfg")));
    EXPECT_TRUE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("123"), QStringLiteral("2")));
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione),
              QStringList{QStringLiteral("Attenzione. Sono presenti 2 documenti associati alla registrazione KP7. "
                                         "Verificare i documenti archiviati.")});
    const QString txt = CartellaDocsTemp() + QStringLiteral("_Cmd.txt");
    const auto chiamate = Chiamate();
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0], (QStringList{QStringLiteral("/c") + txt, QStringLiteral("SRV\\SQL|ArchDDT")}));
    EXPECT_EQ(LeggiFileProva(txt),
              "AZIONE = 10\r\nGRUPPO = G:Radice%Cartella%\r\nCONDIZIONE = TipoDoc=05 & IdDoc=123 & IdSubDoc=2\r\n");
}

TEST_F(ArchiviOK, ScansioneDifferitaConEtichetta)
{
    Cfg(QStringLiteral("DDTV"), "[Dati]\nSelect=SELECT Numero, Cliente FROM Documenti WHERE Id = :Chiave\n"
                                "Titolo=DDT [Numero]\nNomeFile=DDT_[Numero].pdf\nTipoDocumento=01\n"
                                "EtichettaBarcode=DDT [Numero] [Cliente]\n[Chiavi]\nNUMERO=Numero\n"
                                "[ArchiviOK]\nMODELLO=DDT\nGRUPPO=G:Radice\n");
    auto gestore = Gestore();
    TAokManager *m = gestore.get();
    ArchiviazioneDocumentaleProgramma().SetArcManager(std::move(gestore));
    BARCConfig.FlTipoAcquisizione = 1;
    BARCConfig.FlScanDifferita = 1;
    EXPECT_TRUE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("123"), QString(), QString()));
    EXPECT_EQ(Etichette, QStringList{QStringLiteral("2010000001233|DDT 101 Rossi")});
    const QString dir = CartellaDocsTemp();
    EXPECT_EQ(LeggiFileProva(dir + QStringLiteral("_Cmd.txt")),
              "AZIONE = 1\r\nTIPOIMPORTAZIONE = 53\r\nMODELLO=DDT\r\nGRUPPO=G:Radice\r\n");
    EXPECT_EQ(LeggiFileProva(dir + QStringLiteral("_Cmd.idx")),
              "@FileDoc=SRV\\SQL|ArchDDT\r\n@Radice Radice\r\n    @Documento DDT=2010000001233\r\n"
              "      $NUMERO=101\r\n      $IdDoc=123\r\n      $IdSubDoc=0\r\n      $TipoDoc=05\r\n    @End\r\n@End\r\n");
    EXPECT_EQ(Chiamate().size(), 1);

    // Immediate scanning: the scan command, the document linked to the file ArchiviOK scans into.
    BARCConfig.FlScanDifferita = 0;
    EXPECT_TRUE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("124"), QString(), QString()));
    EXPECT_TRUE(LeggiFileProva(dir + QStringLiteral("_Cmd.idx"))
                    .contains(QByteArray(QByteArray("    @Documento DDT=2010000001243\r\n      @FileCollegato=") + dir.toUtf8() + "DDT_102.pdf\r\n")));
    EXPECT_TRUE(LeggiFileProva(dir + QStringLiteral("_Cmd.txt")).startsWith("AZIONE = 128\r\nTIPOIMPORTAZIONE = 61\r\n"));
    BARCConfig.FlTipoAcquisizione = 0;
    EXPECT_FALSE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("124"), QString(), QString()));
    EXPECT_EQ(Chiamate(2).size(), 2);

    // A printed batch: "Archiviazione terminata." only once ArchiviOK ended well.
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    b.SetAttivo(true);
    b.SetPathPDF(dir);
    b.AddDocumento(QStringLiteral("123"), QString(), 0);
    qputenv("KP7_PROVA_CODICE", "2");
    EXPECT_EQ(MessaggioDi([&] { m->ArchiviaDocumenti(&b); }),
              QStringLiteral("L'importazione in ArchiviOK non è terminata correttamente (codice di uscita 2)."));
    EXPECT_TRUE(Testi(TTipoMessaggio::Informazione).isEmpty());
    qputenv("KP7_PROVA_CODICE", "0");
    m->ArchiviaDocumenti(&b);
    EXPECT_EQ(Testi(TTipoMessaggio::Informazione), QStringList{QStringLiteral("Archiviazione terminata.")});
    EXPECT_TRUE(LeggiFileProva(dir + QStringLiteral("_Cmd.idx")).contains("      @FileCollegato="));
}

TEST_F(ArchiviOK, ProgrammaApertoSulDatabase)
{
    auto m = Gestore();
    QStringList offerti;
    QString scelta = QStringLiteral("ArchFatture");
    const auto salva = TAokManager::SceltaDatabase();
    TAokManager::SceltaDatabase() = [&](const QStringList &nomi) {
        offerti = nomi;
        return scelta;
    };
    m->RunGestore(QString());
    EXPECT_EQ(offerti, (QStringList{QStringLiteral("ArchDDT"), QStringLiteral("ArchFatture")}));
    // Each started program is let finish before the next, so that the register keeps their order.
    ASSERT_EQ(Chiamate(1).size(), 1);
    // Cancelled: nothing is started.
    scelta.clear();
    m->RunGestore(QString());
    m->RunGestore(QStringLiteral("Dato"));
    auto chiamate = Chiamate(2);
    EXPECT_EQ(chiamate, (QList<QStringList>{{QStringLiteral("SRV\\SQL|ArchFatture")}, {QStringLiteral("SRV\\SQL|Dato")}}));
    // One database only: no question.
    offerti.clear();
    db.ExecuteDirect(QStringLiteral("DELETE FROM ADCfgDocs WHERE NomeDB = 'ArchFatture'"));
    m->RunGestore(QString());
    EXPECT_TRUE(offerti.isEmpty());
    EXPECT_EQ(Chiamate(3).value(2), QStringList{QStringLiteral("SRV\\SQL|ArchDDT")});
    TAokManager::SceltaDatabase() = salva;
    BARCConfig.PathExe.clear();
    EXPECT_EQ(MessaggioDi([&] { m->RunGestore(QStringLiteral("X")); }),
              QStringLiteral("Path eseguibile ArchiviOK non definita o non valida <>"));
}
