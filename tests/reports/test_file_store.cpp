#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "platform/cartelle_speciali.h"
#include "reports/archiving/file_store.h"
#include "server_fs_scriptato.h"
#include "percorsi_prova.h"
#include "porta_riservata.h"

#include <QBuffer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using P = ServerScriptato;
const QChar S(1);

QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

QString TestoTrama(const TXTrama &t) { return DecodificaTestoTrama(t.Dati, tcpeAnsi); }

QByteArray Zlib(const QByteArray &d, int livello = Z_DEFAULT_COMPRESSION)
{
    uLongf n = compressBound(uLong(d.size()));
    QByteArray r(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(r.data()), &n, reinterpret_cast<const Bytef *>(d.constData()), uLong(d.size()),
              livello);
    r.resize(qsizetype(n));
    return r;
}

std::unique_ptr<TXFileStoreEngine> Motore(quint16 porta, int msSenzaProgressi = 5000)
{
    return std::make_unique<TXFileStoreEngine>(QStringLiteral("127.0.0.1"), porta, CreateTcpZEV(5000, msSenzaProgressi));
}

QList<P::Passo> Copione(QList<P::Passo> dopo)
{
    QList<P::Passo> c = P::Saluto();
    c << dopo;
    return c;
}

TEST(FileStoreProtocollo, VersioniERegistrazione)
{
    struct Caso {
        const char *Versione;
        const char *Errore;
    };
    const Caso casi[] = {{"1.3.12", ""}, {"1", ""}, {"2.0", "Versione server non valida: 2"},
                         {"abc", "Versione server non valida: abc"}, {"", "Versione server non valida: "}};
    for (const Caso &c : casi) {
        const bool buona = !*c.Errore;
        ServerScriptato server(buona ? P::Saluto(QString::fromLatin1(c.Versione))
                                     : QList<P::Passo>{P::Testo(QString::fromLatin1(c.Versione))});
        std::unique_ptr<TXFileStoreEngine> m;
        EXPECT_EQ(Errore([&] { m = Motore(server.Porta()); }), QString::fromUtf8(c.Errore)) << c.Versione;
        m.reset();
        const QList<TXTrama> r = server.Ricevute();
        if (buona) {
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(TestoTrama(r[0]), QString(QStringLiteral("REGISTRACLIENT:") + CartelleSpeciali().NomeComputer() + S +
                                                    QStringLiteral("KP7Lirra")));
            EXPECT_EQ(r[0].Tipo, TXTipoTrama::Testo);
        } else {
            // A refused server hears nothing more.
            EXPECT_TRUE(r.isEmpty()) << c.Versione;
        }
    }
    // A registration answered otherwise fails with the answer.
    ServerScriptato rifiuto({P::Testo(QStringLiteral("1.0")), P::Ricevi(), P::Testo(QStringLiteral("Licenze esaurite"))});
    EXPECT_EQ(Errore([&] { Motore(rifiuto.Porta()); }), QStringLiteral("Licenze esaurite"));
}

TEST(FileStoreProtocollo, RichiesteDiArchiviazioneByteperByte)
{
    const QByteArray contenuto("%PDF-1.4 contenuto");
    ServerScriptato server(Copione({P::Ricevi(), P::Testo(QStringLiteral("OK")), P::Ricevi(), P::Testo(QStringLiteral("OK")),
                                    P::Ricevi(), P::Testo(QStringLiteral("OK"))}));
    auto m = Motore(server.Porta());
    TXFileStoreElement d;
    d.IdDitta = QStringLiteral("001");
    d.Classe = QStringLiteral("DDTV");
    d.IdDocumento = QStringLiteral("123");
    d.Progressivo = -1;
    d.Titolo = QStringLiteral("Bolla è già");
    d.IdCategoria = 4;
    d.DataRif = EncodeDate(2024, 3, 7) + 0.5;
    d.ArchiviatoDa = QStringLiteral("Mario");
    d.IdUtente = 12;
    d.FlPrivato = true;
    d.NomeFile = QStringLiteral("bolla.pdf");
    d.Note = QStringLiteral("prima riga\r\nseconda riga");
    QBuffer b;
    b.setData(contenuto);
    b.open(QIODevice::ReadOnly);
    b.seek(5);  // sent from its start whatever its position
    m->ArchiviaDocumento(d, &b);
    // A descriptor-only store: no stream, no file name, no reference date.
    d.Progressivo = 2;
    d.DataRif = 0;
    d.FlPrivato = false;
    d.Note = QStringLiteral("una");
    m->ArchiviaDocumento(d, nullptr);
    m.reset();
    const QList<TXTrama> r = server.Ricevute();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[1].Dati, QByteArray("ARCHIVIADOCUMENTO:001\x01" "DDTV\x01" "123\x01-1\x01" "Bolla \xE8 gi\xE0\x01\x01" "4\x01"
                                    "Mario\x01" "12\x01" "1\x01" "bolla.pdf\x01prima riga\x02\x03seconda riga\x01" "20240307"));
    EXPECT_EQ(r[2].Tipo, TXTipoTrama::Stream);
    EXPECT_EQ(r[2].Dati, contenuto);
    EXPECT_EQ(TestoTrama(r[3]), QString(QStringLiteral("ARCHIVIADOCUMENTO:001") + S + "DDTV" + S + "123" + S + "2" + S +
                                            QStringLiteral("Bolla è già") + S + S + "4" + S + "Mario" + S + "12" + S + "0" +
                                            S + S + "una" + S));
}

// Claims more than the wire carries and holds nothing.
struct EnormeVuoto : QIODevice {
    qint64 size() const override { return kMaxStreamTrama + 1; }
    qint64 readData(char *, qint64) override { return 0; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(FileStoreProtocollo, RifiutiPrimaDiInviare)
{
    ServerScriptato server(P::Saluto());
    auto m = Motore(server.Porta());
    TXFileStoreElement d;
    d.Progressivo = 0;
    EXPECT_EQ(Errore([&] { m->ArchiviaDocumento(d, nullptr); }), QStringLiteral("Nessun allegato da inviare!"));
    d.Progressivo = -1;
    EXPECT_EQ(Errore([&] { m->ArchiviaDocumento(d, nullptr); }), QStringLiteral("Nessun allegato da inviare!"));
    // A separator inside a value would shift the fields the server reads.
    d.Progressivo = 1;
    d.Titolo = QStringLiteral("a") + S + QStringLiteral("b");
    EXPECT_EQ(Errore([&] { m->ArchiviaDocumento(d, nullptr); }), QStringLiteral("Il campo Titolo contiene caratteri non ammessi."));

    // A stream the wire cannot carry: refused before the server waits for it.
    d.Titolo = QStringLiteral("Enorme");
    EnormeVuoto enorme;
    enorme.open(QIODevice::ReadOnly);
    EXPECT_EQ(Errore([&] { m->ArchiviaDocumento(d, &enorme); }),
              QStringLiteral("Documento di 1073741825 byte oltre il limite di 1 GiB dell'archivio"));
    EXPECT_FALSE(m->Interrotto());

    TXCustomClientDataSet cat;
    cat.FieldDefs.Add(QStringLiteral("IdCategoria"), ftInteger);
    cat.FieldDefs.Add(QStringLiteral("DsCategoria"), ftString, 50);
    cat.CreateDataSet();
    cat.AppendRecord({2, QStringLiteral("Contratti")});
    cat.AppendRecord({1, QStringLiteral("Fatture")});
    cat.AppendRecord({2, QStringLiteral("Ordini")});
    EXPECT_EQ(Errore([&] { m->SetCategorieDataSet(QStringLiteral("001"), &cat); }),
              QStringLiteral("Attenzione! E' stato utilizzato più volte il codice <2>"));
    m.reset();
    EXPECT_EQ(server.Ricevute().size(), 1);  // the registration only
}

TEST(FileStoreProtocollo, CategorieInviateInOrdine)
{
    ServerScriptato server(Copione({P::Ricevi(), P::Testo(QStringLiteral("OK"))}));
    auto m = Motore(server.Porta());
    TXCustomClientDataSet cat;
    cat.FieldDefs.Add(QStringLiteral("IdCategoria"), ftInteger);
    cat.FieldDefs.Add(QStringLiteral("DsCategoria"), ftString, 50);
    cat.CreateDataSet();
    cat.AppendRecord({2, QStringLiteral("Contratti")});
    cat.AppendRecord({1, QStringLiteral("Fatture")});
    m->SetCategorieDataSet(QStringLiteral("001"), &cat);
    m.reset();
    const QList<TXTrama> r = server.Ricevute();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].Dati, QByteArray("AGGIORNATIPIDOCUMENTO:001\x01" "1=Fatture\x02\x03" "2=Contratti\x02\x03"));
}

TEST(FileStoreProtocollo, RisposteDelControllo)
{
    struct Caso {
        const char *Risposta;
        bool Trovato;
        qint64 Dimensione;
        const char *Errore;
    };
    const Caso casi[] = {{"1", true, 0, ""}, {"1025", true, 1024, ""}, {"0", false, 0, ""},
                         {"-1", false, 0, "Errore: -1"}, {"abc", false, 0, "Errore: abc"}};
    QList<P::Passo> passi;
    for (const Caso &c : casi)
        passi << P::Ricevi() << P::Testo(QString::fromLatin1(c.Risposta));
    ServerScriptato server(Copione(passi));
    auto m = Motore(server.Porta());
    for (const Caso &c : casi) {
        bool trovato = !c.Trovato;
        qint64 dimensione = -5;
        EXPECT_EQ(Errore([&] {
                      trovato = m->CheckDocumento(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("9"), 0,
                                                  dimensione);
                  }),
                  QString::fromLatin1(c.Errore))
            << c.Risposta;
        if (!*c.Errore) {
            EXPECT_EQ(trovato, c.Trovato) << c.Risposta;
            EXPECT_EQ(dimensione, c.Dimensione) << c.Risposta;
        }
        // A refusal keeps the conversation in step.
        EXPECT_FALSE(m->Interrotto());
    }
    m.reset();
    EXPECT_EQ(server.Ricevute()[1].Dati, QByteArray("CHECKDOCUMENTO:001\x01" "DDTV\x01" "9\x01" "0"));
}

TEST(FileStoreProtocollo, DocumentoPrelevato)
{
    const QByteArray testo = QByteArray("Documento di prova ").repeated(50);
    struct Caso {
        QString Risposta;
        QByteArray Stream;
        QString Nome;
        QByteArray Atteso;
    };
    const QByteArray finto = QByteArray("\x78\x9C") + "non compresso davvero";
    const Caso casi[] = {
        {QStringLiteral("STREAMREADY:fattura.pdf"), Zlib(testo), QStringLiteral("fattura.pdf"), testo},
        // Another level's header is not recognised: the bytes come as they are.
        {QStringLiteral("STREAMREADY:a.txt"), Zlib(testo, 9), QStringLiteral("a.txt"), Zlib(testo, 9)},
        // They look compressed and are not: handed over untouched, not corrupted.
        {QStringLiteral("STREAMREADY:b.txt"), finto, QStringLiteral("b.txt"), finto},
        {QStringLiteral("STREAMREADY:c.txt"), QByteArray("\x78\x9C"), QStringLiteral("c.txt"), QByteArray("\x78\x9C")},
        // The name becomes a local file: its last part only, no control characters.
        {QStringLiteral("STREAMREADY:..\\..\\Windows\\evil.exe"), "x", QStringLiteral("evil.exe"), "x"},
        {QStringLiteral("STREAMREADY:/etc/passwd"), "x", QStringLiteral("passwd"), "x"},
        {QStringLiteral("STREAMREADY:cartella/.."), "x", QStringLiteral("documento"), "x"},
        {QStringLiteral("STREAMREADY:a\x07" "b.txt"), "x", QStringLiteral("ab.txt"), "x"},
        {QStringLiteral("STREAMREADY"), "x", QStringLiteral("documento"), "x"},
    };
    QList<P::Passo> passi;
    for (const Caso &c : casi)
        passi << P::Ricevi() << P::Testo(c.Risposta) << P::Stream(c.Stream);
    passi << P::Ricevi() << P::Testo(QStringLiteral("Documento inesistente"));
    ServerScriptato server(Copione(passi));
    auto m = Motore(server.Porta());
    for (const Caso &c : casi) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        EXPECT_EQ(m->GetDocumento(QStringLiteral("001"), QStringLiteral("X"), QStringLiteral("1"), 3, &b), c.Nome)
            << c.Risposta.toStdString();
        EXPECT_EQ(b.data(), c.Atteso) << c.Risposta.toStdString();
    }
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_EQ(Errore([&] { m->GetDocumento(QStringLiteral("001"), QStringLiteral("X"), QStringLiteral("1"), 3, &b); }),
              QStringLiteral("Errore: Documento inesistente"));
    EXPECT_TRUE(b.data().isEmpty());
    m.reset();
    EXPECT_EQ(server.Ricevute()[1].Dati, QByteArray("GETDOCUMENTO:001\x01X\x01" "1\x01" "3"));
}

TEST(FileStoreProtocollo, GuastiDelTrasporto)
{
    struct Caso {
        const char *Nome;
        QList<P::Passo> Risposta;
        const char *Errore;
    };
    const Caso casi[] = {
        {"testo troppo lungo", {P::Grezzo(QByteArray("\x01\x01\x00\x20\x00", 5))},
         "Errore in ricezione testo: testo di 2097153 byte oltre il limite di 1 MiB"},
        {"stream al posto del testo", {P::Stream("x")}, "Errore in ricezione testo: atteso un testo, arrivato uno stream"},
        {"chiusura a metà trama", {P::Grezzo(QByteArray("\x01\x10\x00\x00\x00" "abc", 8)), P::Chiudi()},
         "Errore in ricezione testo: il server ha chiuso la connessione"},
        {"nessuna risposta", {P::Grezzo(QByteArray("\x01\x10\x00\x00\x00" "abc", 8)), P::Ricevi()},
         "Errore in ricezione testo: nessun dato dal server entro 0.3 secondi"},
    };
    for (const Caso &c : casi) {
        QList<P::Passo> passi{P::Ricevi()};
        passi << c.Risposta;
        ServerScriptato server(Copione(passi));
        auto m = Motore(server.Porta(), 300);
        EXPECT_EQ(Errore([&] { m->EliminaDocumento(QStringLiteral("001"), QStringLiteral("X"), QStringLiteral("1"), 1); }),
                  QString::fromUtf8(c.Errore))
            << c.Nome;
        EXPECT_TRUE(m->Interrotto()) << c.Nome;
        // The next request never reads what is left of the previous reply.
        EXPECT_TRUE(Errore([&] { m->CheckDocumento(QStringLiteral("001"), QStringLiteral("X"), QStringLiteral("1"), 1); })
                        .startsWith(QStringLiteral("Errore in invio testo: connessione interrotta da un errore precedente")))
            << c.Nome;
        m.reset();
        server.Ricevute();
    }
    // Another kind of server on the port.
    ServerScriptato http({P::Grezzo("HTTP/1.1 400 Bad Request\r\n\r\n")});
    EXPECT_EQ(Errore([&] { Motore(http.Porta()); }),
              QStringLiteral("Errore in ricezione testo: la controparte non usa il protocollo dell'archivio documenti"));
    // Nobody listening.
    const TPortaRiservata riservata;
    const quint16 libera = riservata.Porta();
    ASSERT_NE(libera, 0);
    EXPECT_TRUE(Errore([&] { Motore(libera); }).startsWith(QStringLiteral("Errore in connessione: 127.0.0.1:")));
}

// ---------------------------------------------------------------- dataset stream

QByteArray Pacchetto(const QList<TXCampoFlusso> &campi, const QList<TXIndiceFlusso> &indici,
                     const QList<QVariantList> &righe)
{
    QByteArray b;
    TXScrittoreFlussoDataset s(b);
    s.Intestazione(campi, indici, qint32(righe.size()));
    for (const QVariantList &r : righe) {
        const QVector<QVariant> v(r.begin(), r.end());
        s.Record(v.constData());
    }
    return Zlib(b);
}

void Carica(TXCustomClientDataSet &ds, const QByteArray &dati, bool usaDate = true)
{
    QBuffer b;
    b.setData(dati);
    b.open(QIODevice::ReadOnly);
    TXStream2Dataset l(&ds);
    l.UsaDate = usaDate;
    l.LoadFromStream(&b);
}

TEST(FileStoreDataset, PrimoIndiceETipi)
{
    const QList<TXCampoFlusso> campi{{QStringLiteral("Progressivo"), TipoFlusso::Integer, 0, true},
                                     {QStringLiteral("Titolo"), TipoFlusso::String, 50, false},
                                     {QStringLiteral("Data"), TipoFlusso::DateTime, 0, false},
                                     {QStringLiteral("FlPrivato"), TipoFlusso::Boolean, 0, false}};
    const QByteArray dati = Pacchetto(campi,
                                      {{QStringLiteral("A"), QStringLiteral("Titolo;Progressivo")},
                                       {QStringLiteral("B"), QStringLiteral("Data")}},
                                      {{3, QStringLiteral("Beta"), 45000.25, false},
                                       {2, QStringLiteral("Alfa"), 0.0, true},
                                       {1, QStringLiteral("Beta"), 45001.0, false}});
    TXCustomClientDataSet ds;
    Carica(ds, dati);
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Titolo;Progressivo"));
    EXPECT_EQ(ds.LogChanges(), true);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.RecNo(), 1);
    QStringList ordine;
    for (ds.First(); !ds.Eof(); ds.Next())
        ordine << ds.FieldByName(QStringLiteral("Titolo"))->AsString() + ds.FieldByName(QStringLiteral("Progressivo"))->AsString();
    EXPECT_EQ(ordine, QStringList({QStringLiteral("Alfa2"), QStringLiteral("Beta1"), QStringLiteral("Beta3")}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Data"))->DataType(), ftDateTime);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Data"))->AsDateTime(), 45000.25);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Titolo"))->Size(), 50);

    // Without dates kept they are floats.
    TXCustomClientDataSet reali;
    Carica(reali, dati, false);
    EXPECT_EQ(reali.FieldByName(QStringLiteral("Data"))->DataType(), ftFloat);
}

TEST(FileStoreDataset, Rifiuti)
{
    const QByteArray valido = Pacchetto({{QStringLiteral("Titolo"), TipoFlusso::String, 10, false}}, {}, {});
    // A blob field, named in the refusal.
    QByteArray grezzo;
    TXScrittoreValori v(grezzo);
    v.Intero(1);
    v.Testo(QStringLiteral("Immagine"));
    v.Intero(15);
    v.Intero(0);
    v.Booleano(false);
    v.Intero(0);
    v.Intero(0);
    TXCustomClientDataSet ds;
    EXPECT_EQ(Errore([&] { Carica(ds, Zlib(grezzo)); }), QStringLiteral("Il campo Immagine è di tipo non valido."));
    EXPECT_FALSE(ds.Active());
    // Not compressed, or cut short.
    EXPECT_TRUE(Errore([&] { Carica(ds, "abc"); }).startsWith(QStringLiteral("Dati compressi non validi")));
    EXPECT_TRUE(Errore([&] { Carica(ds, valido.left(valido.size() - 3)); }).startsWith(QStringLiteral("Dati compressi non validi")));

    // An open dataset is refused and left as it was.
    TXCustomClientDataSet aperto;
    aperto.FieldDefs.Add(QStringLiteral("X"), ftInteger);
    aperto.CreateDataSet();
    aperto.AppendRecord({7});
    EXPECT_EQ(Errore([&] { Carica(aperto, valido); }), QStringLiteral("Il dataset è già aperto."));
    ASSERT_TRUE(aperto.Active());
    EXPECT_EQ(aperto.RecordCount(), 1);
    EXPECT_EQ(aperto.FieldByName(QStringLiteral("X"))->AsInteger(), 7);
}

// ---------------------------------------------------------------- against our server

struct ServerVero {
    QTemporaryDir Cartella;
    QProcess Processo;
    quint16 Porta = 0;

    void Avvia(const QString &cartella)
    {
        Processo.setProgram(PercorsoProva(ppFileStore));
        Processo.setArguments({QStringLiteral("--cartella"), cartella, QStringLiteral("--porta"), QStringLiteral("0")});
        Processo.start();
        ASSERT_TRUE(Processo.waitForStarted(10000));
        QByteArray riga;
        while (!riga.contains('\n') && Processo.waitForReadyRead(10000))
            riga += Processo.readAllStandardOutput();
        const qsizetype dp = riga.lastIndexOf(':');
        ASSERT_GT(dp, 0) << riga.toStdString() << Processo.readAllStandardError().toStdString();
        Porta = quint16(riga.mid(dp + 1).trimmed().toUInt());
        ASSERT_NE(Porta, 0);
    }
    ServerVero() { Avvia(Cartella.path()); }
    ~ServerVero()
    {
        Processo.kill();
        Processo.waitForFinished(5000);
    }
};

TXFileStoreElement Elemento(int progressivo, const QString &titolo, const QString &nome)
{
    TXFileStoreElement d;
    d.IdDitta = QStringLiteral("001");
    d.Classe = QStringLiteral("xcom_daticfp");
    d.IdDocumento = QStringLiteral("CL0001");
    d.Progressivo = progressivo;
    d.Titolo = titolo;
    d.ArchiviatoDa = QStringLiteral("Mario");
    d.IdUtente = 1;
    d.NomeFile = nome;
    return d;
}

QByteArray Preleva(TXFileStoreEngine &m, int progressivo, QString *nome = nullptr)
{
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    const QString n = m.GetDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), progressivo, &b);
    if (nome)
        *nome = n;
    return b.data();
}

QStringList Elenco(TXFileStoreEngine &m, int utente)
{
    TXCustomClientDataSet ds;
    m.GetElencoDataSet(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), utente, &ds);
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r << ds.FieldByName(QStringLiteral("Progressivo"))->AsString() + QLatin1Char(' ') +
                 ds.FieldByName(QStringLiteral("Titolo"))->AsString() + QLatin1Char(' ') +
                 ds.FieldByName(QStringLiteral("DsCategoria"))->AsString();
    return r;
}

TEST(FileStoreServer, ArchiviaElencaPrelevaElimina)
{
    ServerVero server;
    auto m = Motore(server.Porta);
    auto altro = Motore(server.Porta);  // a second client, served through the same event loop
    const QByteArray pdf = QByteArray("%PDF-1.4 ").repeated(2000);

    // The main document, uncompressed, from a file.
    const QString file = server.Cartella.filePath(QStringLiteral("origine.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    TXFileStoreElement d = Elemento(0, QStringLiteral("Contratto"), QStringLiteral("contratto.pdf"));
    d.DataRif = EncodeDate(2024, 5, 2);
    m->ArchiviaDocumento(d, file);
    // Two attachments, the first compressed, the second private to user 1.
    m->ComprimiDocumenti = true;
    m->ArchiviaDocumento(Elemento(-1, QStringLiteral("Allegato"), QStringLiteral("allegato.pdf")), file);
    m->ComprimiDocumenti = false;
    TXFileStoreElement privato = Elemento(-1, QStringLiteral("Riservato"), QStringLiteral("riservato.txt"));
    privato.FlPrivato = true;
    privato.Note = QStringLiteral("riga 1\r\nriga 2");
    QBuffer b;
    b.setData("segreto");
    b.open(QIODevice::ReadOnly);
    m->ArchiviaDocumento(privato, &b);

    QString nome;
    EXPECT_EQ(Preleva(*m, 0, &nome), pdf);
    EXPECT_EQ(nome, QStringLiteral("contratto.pdf"));
    EXPECT_EQ(Preleva(*altro, 1, &nome), pdf);  // inflated on the way back
    EXPECT_EQ(nome, QStringLiteral("allegato.pdf"));
    qint64 dimensione = 0;
    EXPECT_TRUE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 0, dimensione));
    EXPECT_EQ(dimensione, pdf.size());
    EXPECT_TRUE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 1, dimensione));
    EXPECT_LT(dimensione, pdf.size() / 10);  // stored as it came: compressed
    EXPECT_FALSE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 9));

    // Categories round trip; the lists name them.
    TXCustomClientDataSet cat;
    cat.FieldDefs.Add(QStringLiteral("IdCategoria"), ftInteger);
    cat.FieldDefs.Add(QStringLiteral("DsCategoria"), ftString, 50);
    cat.CreateDataSet();
    cat.AppendRecord({5, QStringLiteral("Fatture")});
    cat.AppendRecord({2, QStringLiteral("Contratti = firmati")});
    m->SetCategorieDataSet(QStringLiteral("001"), &cat);
    TXCustomClientDataSet letta;
    altro->ImpostaElencoCategorie(QStringLiteral("001"), &letta);
    ASSERT_EQ(altro->ElencoCategorie().size(), 2);
    EXPECT_EQ(altro->ElencoCategorie()[0].IdCategoria, 2);
    EXPECT_EQ(altro->ElencoCategorie()[0].DsCategoria, QStringLiteral("Contratti = firmati"));
    EXPECT_EQ(altro->ElencoCategorie()[1].DsCategoria, QStringLiteral("Fatture"));

    // A descriptor-only update of attachment 1.
    TXFileStoreElement agg = Elemento(1, QStringLiteral("Allegato firmato"), QString());
    agg.IdCategoria = 2;
    m->ArchiviaDocumento(agg, nullptr);
    EXPECT_EQ(Preleva(*m, 1), pdf);  // the content stays

    // The private document shows only to its owner.
    EXPECT_EQ(Elenco(*m, 1), QStringList({QStringLiteral("0 Contratto "), QStringLiteral("1 Allegato firmato Contratti = firmati"),
                                          QStringLiteral("2 Riservato ")}));
    EXPECT_EQ(Elenco(*altro, 7), QStringList({QStringLiteral("0 Contratto "), QStringLiteral("1 Allegato firmato Contratti = firmati")}));
    TXCustomClientDataSet ds;
    m->GetElencoDataSet(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 1, &ds);
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Progressivo"));
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DataRiferimento"))->AsDateTime(), EncodeDate(2024, 5, 2));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Data"))->AsDateTime(), Date());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NomeFile"))->AsString(), QStringLiteral("contratto.pdf"));
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("riga 1\r\nriga 2"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FlPrivato"))->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DataRiferimento"))->AsFloat(), 0.0);

    // The main document stored again replaces the first; a deletion removes it.
    b.close();
    b.setData("nuova versione");
    b.open(QIODevice::ReadOnly);
    m->ArchiviaDocumento(Elemento(0, QStringLiteral("Contratto v2"), QStringLiteral("contratto.pdf")), &b);
    EXPECT_EQ(Preleva(*altro, 0), QByteArray("nuova versione"));
    m->EliminaDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 2);
    EXPECT_FALSE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 2));
    EXPECT_EQ(Errore([&] { m->EliminaDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 2); }),
              QStringLiteral("Errore: Documento inesistente"));
    EXPECT_EQ(Errore([&] { m->ArchiviaDocumento(Elemento(8, QStringLiteral("x"), QString()), nullptr); }),
              QStringLiteral("Errore: Documento inesistente"));
    EXPECT_FALSE(m->Interrotto());
    // Every content file of the folder is one the index names: replaced and deleted ones are gone.
    EXPECT_EQ(QDir(server.Cartella.filePath(QStringLiteral("documenti"))).entryList(QDir::Files).size(), 2);

    // The CRM reads the catalogue attached to its connection, with the columns it names.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogo_fs"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS KP7_FS").arg(server.Cartella.filePath(QStringLiteral("FileStore.db")))));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT E.IdDitta, E.Classe, E.IdDocumento, E.Progressivo, E.IdCategoria, E.Titolo, E.DataRiferimento, "
            "E.ArchiviatoDa, E.NomeFile, E.Data, E.Note, C.DsCategoria FROM KP7_FS.FsElenco E LEFT JOIN "
            "KP7_FS.FsCategorie C ON C.IdCategoria = E.IdCategoria ORDER BY E.Classe, E.IdDocumento, E.Progressivo")))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("Contratto v2"));
        EXPECT_EQ(q.value(9).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(11).toString(), QStringLiteral("Contratti = firmati"));
        EXPECT_FALSE(q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("catalogo_fs"));
}

// Reads like a buffer and stops the server when the client is half-way through sending it.
class StreamCheFerma : public QBuffer {
public:
    StreamCheFerma(QProcess &p) : FProcesso(p) {}

protected:
    qint64 readData(char *dati, qint64 n) override
    {
        if (pos() > 0 && FProcesso.state() != QProcess::NotRunning) {
            FProcesso.kill();
            FProcesso.waitForFinished(5000);
        }
        return QBuffer::readData(dati, n);
    }

private:
    QProcess &FProcesso;
};

TEST(FileStoreServer, ServerFermatoAMetaStream)
{
    ServerVero server;
    auto m = Motore(server.Porta);
    StreamCheFerma s(server.Processo);
    s.setData(QByteArray(64 << 20, 'x'));
    s.open(QIODevice::ReadOnly);
    const QString e = Errore([&] { m->ArchiviaDocumento(Elemento(0, QStringLiteral("Grande"), QStringLiteral("g.bin")), &s); });
    EXPECT_TRUE(e.startsWith(QStringLiteral("Errore in invio stream: ")) || e.startsWith(QStringLiteral("Errore in ricezione testo: ")))
        << e.toStdString();
    EXPECT_TRUE(m->Interrotto());
    // The owner builds a new engine once the server is back: nothing half-stored shows.
    server.Avvia(server.Cartella.path());
    auto nuovo = Motore(server.Porta);
    EXPECT_TRUE(Elenco(*nuovo, 1).isEmpty());
    EXPECT_FALSE(nuovo->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 0));
    // The half-written file the stopped server left is set aside by its restart, never deleted.
    EXPECT_TRUE(QDir(server.Cartella.filePath(QStringLiteral("documenti"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(server.Cartella.filePath(QStringLiteral("arrivo"))).entryList(QDir::Files).isEmpty());
    const QDir orfani(server.Cartella.filePath(QStringLiteral("orfani/") +
                                               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(orfani.entryList(QDir::Files).size(), 1);
}

QByteArray TramaTesto(const QByteArray &t) { return IntestazioneTrama(TXTipoTrama::Testo, quint32(t.size())) + t; }

QByteArray LeggiTrama(QTcpSocket &s)
{
    QByteArray b;
    TXLettoreTrame l;
    while (!l.HaTrame() && (s.bytesAvailable() > 0 || s.waitForReadyRead(5000))) {
        b = s.read(1);  // one byte at a time: nothing of a later frame is taken
        l.Aggiungi(b.constData(), b.size());
    }
    return l.HaTrame() ? l.Prendi().Dati : QByteArray();
}

TEST(FileStoreServer, ClienteUscitoAMetaStream)
{
    ServerVero server;
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server.Porta);
        ASSERT_TRUE(s.waitForConnected(5000));
        EXPECT_EQ(LeggiTrama(s), QByteArray("1.0"));
        s.write(TramaTesto("REGISTRACLIENT:prova\x01KP7Lirra"));
        EXPECT_EQ(LeggiTrama(s), QByteArray("OK"));
        s.write(TramaTesto("ARCHIVIADOCUMENTO:001\x01xcom_daticfp\x01" "CL0001\x01" "0\x01T\x01\x01" "0\x01M\x01" "1\x01" "0\x01"
                           "a.bin\x01\x01"));
        EXPECT_EQ(LeggiTrama(s), QByteArray("OK"));
        s.write(IntestazioneTrama(TXTipoTrama::Stream, 20 << 20) + QByteArray(9 << 20, 'x'));
        while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
        }
    }
    // The half-written content goes with the connection; nothing was stored.
    const QDir arrivo(server.Cartella.filePath(QStringLiteral("arrivo")));
    for (int i = 0; i < 100 && !arrivo.entryList(QDir::Files).isEmpty(); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(arrivo.entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(server.Cartella.filePath(QStringLiteral("documenti"))).entryList(QDir::Files).isEmpty());
    auto m = Motore(server.Porta);
    EXPECT_FALSE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL0001"), 0));
}

TEST(FileStoreServer, TrameFuoriMisuraRifiutate)
{
    ServerVero server;
    const QByteArray casi[] = {
        QByteArray("\x01\x01\x00\x10\x00", 5),     // a text of 1 MiB + 1
        QByteArray("\x02\x01\x00\x00\x40", 5),     // a stream of 1 GiB + 1
        QByteArray("GET / HTTP/1.1\r\n\r\n"),      // not our frames at all
    };
    for (const QByteArray &c : casi) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server.Porta);
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write(c);
        s.waitForBytesWritten(5000);
        // The server hangs up at once, not after reading what the header claims.
        bool chiuso = s.state() == QAbstractSocket::UnconnectedState;
        for (int i = 0; i < 50 && !chiuso; ++i) {
            s.waitForReadyRead(100);
            s.readAll();
            chiuso = s.state() == QAbstractSocket::UnconnectedState;
        }
        EXPECT_TRUE(chiuso) << c.toHex().toStdString();
    }
    // The server still serves.
    auto m = Motore(server.Porta);
    EXPECT_FALSE(m->CheckDocumento(QStringLiteral("001"), QStringLiteral("x"), QStringLiteral("y"), 0));
}

}  // namespace

namespace {

// The editable dataset over SQL would run its command when opened: the rows reach it as data, with
// no connection at all.
TEST(FileStoreDataset, DatasetSuSql)
{
    const QByteArray dati = Pacchetto({{QStringLiteral("IdCategoria"), TipoFlusso::Integer, 0, true},
                                       {QStringLiteral("DsCategoria"), TipoFlusso::String, 100, false}},
                                      {{QStringLiteral("Primo"), QStringLiteral("IdCategoria")}},
                                      {{5, QStringLiteral("Fatture")}, {2, QStringLiteral("Contratti")}});
    TXClientDataSet ds;
    Carica(ds, dati);
    EXPECT_EQ(ds.CommandText(), QStringLiteral("SELECT 1 AS Vuoto"));
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DsCategoria"))->AsString(), QStringLiteral("Contratti"));
    // Closed and loaded again, as the engine does with every list.
    ds.Close();
    Carica(ds, dati);
    EXPECT_EQ(ds.RecordCount(), 2);
}

}  // namespace

namespace {

TEST(FileStoreServer, ArgomentiRifiutati)
{
    QTemporaryDir cartella;
    struct Caso {
        QStringList Argomenti;
        const char *Errore;
    };
    const Caso casi[] = {
        {{}, "Indicare la cartella dell'archivio con --cartella."},
        {{QStringLiteral("--cartella"), cartella.path(), QStringLiteral("--porta"), QStringLiteral("70000")},
         "Porta non valida: 70000"},
        {{QStringLiteral("--cartella"), cartella.path(), QStringLiteral("--ascolta"), QStringLiteral("tutti")},
         "Indirizzo di ascolto non valido: tutti"},
    };
    for (const Caso &c : casi) {
        QProcess p;
        p.start(PercorsoProva(ppFileStore), c.Argomenti);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << c.Errore;
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).trimmed(), QString::fromUtf8(c.Errore));
    }
}

}  // namespace
