/*
 * Client side of a document store reached over TCP: it archives, checks, fetches and deletes
 * documents and loads the server's lists into datasets. A request is a command name followed by
 * fields joined with character 1; the answer is a text, after which a binary stream may travel one
 * way or the other. The engine holds a single connection, opened and version-checked in its
 * constructor, so each exchange must be read to its end before the next begins. Documents may be
 * compressed with zlib before sending and are inflated on receipt, while lists are inflated and
 * then decoded record by record into the caller's dataset.
 */
#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "data/client_table.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/scansione_documenti.h"

#include <QBuffer>
#include <QDate>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Separates the fields of a request. ControllaCampo refuses it inside a value, since one extra
// separator would move the fields after it by one place.
const QChar kSep(1);

// A document larger than this once inflated is refused rather than swallowing the memory; a list
// is far smaller than its own limit.
constexpr qint64 kMaxDocumentoDecompresso = qint64(4) << 30;
constexpr qint64 kMaxElencoDecompresso = qint64(1) << 30;

// Replaces dati with its inflated content. The result is built apart and moved in only at the end,
// so a throw leaves the input bytes as they were. Empty input counts as truncated and throws too.
void Inflate(QByteArray &dati, qint64 massimo)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EXError(QStringLiteral("Decompressione non disponibile"));
    QByteArray uscita;
    z.next_in = reinterpret_cast<Bytef *>(dati.data());
    // zlib counts input in a uInt, so larger buffers are fed in turns: of 5 GiB the first turn
    // takes 4294967295 bytes and restanti keeps the other 1073741825. next_in is set once, because
    // zlib moves it forward through the same contiguous buffer.
    z.avail_in = uInt(std::min<qint64>(dati.size(), std::numeric_limits<uInt>::max()));
    qint64 restanti = dati.size() - z.avail_in;
    int esito = Z_OK;
    // Grows with what the data gives, in blocks, never with a size anyone claims.
    qsizetype blocco = 8192;
    while (esito != Z_STREAM_END) {
        if (uscita.size() >= massimo) {
            inflateEnd(&z);
            throw EXError(QStringLiteral("Dati decompressi oltre il limite di %1 byte").arg(massimo));
        }
        const qsizetype prima = uscita.size();
        // The array is enlarged before the call and cut back after it to what was really written.
        // For 20000 bytes of output the first block of 8192 fills up, the second of 16384 ends
        // with 4576 unused, and the size settles at 20000.
        uscita.resize(prima + blocco);
        z.next_out = reinterpret_cast<Bytef *>(uscita.data() + prima);
        z.avail_out = uInt(blocco);
        esito = inflate(&z, Z_NO_FLUSH);
        uscita.resize(prima + (blocco - qsizetype(z.avail_out)));
        if (z.avail_in == 0 && restanti > 0) {
            const qint64 k = std::min<qint64>(restanti, std::numeric_limits<uInt>::max());
            z.avail_in = uInt(k);
            restanti -= k;
        }
        if (esito == Z_BUF_ERROR && z.avail_in == 0 && restanti == 0)
            esito = Z_DATA_ERROR;  // the data ended before the stream did
        // Z_BUF_ERROR alone is not fatal: it means no progress was possible this time, and the
        // loop goes on with more input or a fresh output block. On every other failure the zlib
        // state must be released before throwing.
        if (esito != Z_OK && esito != Z_STREAM_END && esito != Z_BUF_ERROR) {
            const QString motivo = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("dati troncati");
            inflateEnd(&z);
            throw EXError(QStringLiteral("Dati compressi non validi: ") + motivo);
        }
        // Doubling keeps the number of resizes low for large documents; the ceiling of 16 MiB
        // bounds how much is allocated ahead of the data.
        blocco = std::min<qsizetype>(blocco * 2, qsizetype(1) << 24);
    }
    inflateEnd(&z);
    dati = std::move(uscita);
}

// Formats a date for a request: 5 March 2024 becomes "20240305" and the time of day is dropped.
// Zero stands for no date and gives an empty field.
QString DataRichiesta(TDateTime d)
{
    if (d == 0)
        return QString();
    return QDateTimeDaData(d).date().toString(QStringLiteral("yyyyMMdd"));
}

// Folds a multi-line text into one request field by turning CR into character 2 and LF into
// character 3, so "a", CR, LF, "b" travels as a, 2, 3, b. ControllaCampo refuses 2 and 3 in the
// values it checks, so in those the substitutes cannot be mistaken for original text.
QString ARiga(const QString &s)
{
    QString r = s;
    r.replace(QChar(13), QChar(2));
    r.replace(QChar(10), QChar(3));
    return r;
}

// A value from outside that would shift the request's fields (or, but for the notes, carry a line
// break) is refused rather than sent: the server would store it under another field.
void ControllaCampo(const char *nome, const QString &valore, bool righe = false)
{
    for (QChar c : valore) {
        const char16_t u = c.unicode();
        if (u == 1 || u == 2 || u == 3 || (!righe && u < 0x20))
            throw EXError(QStringLiteral("Il campo %1 contiene caratteri non ammessi.").arg(QLatin1String(nome)));
    }
}

// Reduces a name received from the server to a bare file name, because callers append it to a
// local folder. "C:\docs\a.pdf" and "../a.pdf" both give "a.pdf", while "docs/" leaves nothing and
// becomes "documento".
QString NomeLocale(const QString &nome)
{
    QString r = nome;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    r = r.section(QLatin1Char('/'), -1);
    // Control characters go before the trim and the comparison with the dot names: two dots with a
    // control character between them become ".." only after this step, and would otherwise pass
    // the test.
    r.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    r = r.trimmed();
    if (r.isEmpty() || r == QLatin1String(".") || r == QLatin1String(".."))
        return QStringLiteral("documento");
    return r;
}

// Maps a type code of the stream to a dataset field type. Without usaDate, dates and times stay
// plain numbers in ftFloat, which is also where every code not listed ends up.
TFieldType TipoCampo(int codice, bool usaDate)
{
    switch (codice) {
    case TipoFlusso::String:
    case TipoFlusso::Guid:
        return ftString;
    case TipoFlusso::WideString:
        return ftWideString;
    case TipoFlusso::Memo:
        return ftMemo;
    case TipoFlusso::FmtMemo:
        return ftFmtMemo;
    case TipoFlusso::WideMemo:
        return ftWideMemo;
    case TipoFlusso::Smallint:
        return ftSmallint;
    case TipoFlusso::Integer:
        return ftInteger;
    case TipoFlusso::Word:
        return ftWord;
    case TipoFlusso::Boolean:
        return ftBoolean;
    case TipoFlusso::Currency:
        return ftCurrency;
    case TipoFlusso::BCD:
        return ftBCD;
    case TipoFlusso::FMTBcd:
        return ftFMTBcd;
    case TipoFlusso::Date:
        return usaDate ? ftDate : ftFloat;
    case TipoFlusso::Time:
        return usaDate ? ftTime : ftFloat;
    case TipoFlusso::DateTime:
        return usaDate ? ftDateTime : ftFloat;
    default:
        return ftFloat;
    }
}

}  // namespace

// ---------------------------------------------------------------- zlib

bool IsStreamCompresso(const QByteArray &dati)
{
    // Looks for the two-byte zlib header that the default compression level produces, the level
    // ComprimiStream uses. It is only a hint, since other data can begin with the same two bytes;
    // GetDocumento therefore copes with a failed inflation.
    return dati.size() > 2 && uchar(dati[0]) == 0x78 && uchar(dati[1]) == 0x9C;
}

void ComprimiStream(QByteArray &dati)
{
    // compressBound gives the worst-case size, so the output buffer cannot be too small. n goes in
    // as the capacity and comes back as the real length, to which the array is then cut.
    uLongf n = compressBound(uLong(dati.size()));
    QByteArray r(qsizetype(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(r.data()), &n, reinterpret_cast<const Bytef *>(dati.constData()),
                  uLong(dati.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EXError(QStringLiteral("Compressione del documento non riuscita"));
    r.resize(qsizetype(n));
    dati = std::move(r);
}

void DecomprimiStream(QByteArray &dati) { Inflate(dati, kMaxDocumentoDecompresso); }

// ---------------------------------------------------------------- dataset stream

void TXStream2Dataset::LoadFromStream(QIODevice *AStream)
{
    // The layout is about to be rebuilt from the stream's header, so the dataset must be closed;
    // LeggiDataSet closes it before calling here.
    if (FDataset->Active())
        throw EXError(QStringLiteral("Il dataset è già aperto."));
    auto *client = dynamic_cast<TXClientDataSet *>(FDataset);
    if (client && client->CommandText().trimmed().isEmpty())
        client->SetCommandText(QStringLiteral("SELECT 1 AS Vuoto"));
    QByteArray dati = AStream->readAll();
    Inflate(dati, kMaxElencoDecompresso);
    TXLettoreFlussoDataset lettore(dati);
    lettore.LeggiIntestazione();

    // A dataset over SQL would run its command when opened: its rows are made in a plain client
    // dataset and handed over as data.
    TXCustomClientDataSet appoggio;
    auto *sql = dynamic_cast<TXDataSet *>(FDataset);
    TXCustomClientDataSet *ds = sql ? &appoggio : FDataset;
    FDataset->FieldDefs.Clear();
    ds->FieldDefs.Clear();
    // The former order may name fields that the new layout lacks, so it is dropped before the
    // fields are defined.
    FDataset->SetIndexFieldNames(QString());
    for (const TXCampoFlusso &c : lettore.Campi()) {
        const TFieldType tipo = TipoCampo(c.Tipo, UsaDate);
        // Only the two string types take the size from the stream; for the other types it is
        // passed as 0.
        const bool conDimensione = tipo == ftString || tipo == ftWideString;
        ds->FieldDefs.Add(c.Nome, tipo, conDimensione ? c.Size : 0, c.Required);
    }
    // Only the first index in the stream is used. It is applied at the end, when the rows are in
    // place: a dataset over SQL has no fields of the new layout until it has loaded them from the
    // support one.
    const QString ordine = lettore.Indici().isEmpty() ? QString() : lettore.Indici().first().Campi;
    ds->CreateDataSet();

    const bool log = ds->LogChanges();
    // Change logging is off while rows are appended, so that loaded data does not count as edits
    // made by the user. The previous setting comes back on both the normal and the failing path.
    ds->SetLogChanges(false);
    FDataset->DisableControls();
    try {
        // One row's values, read in place record after record.
        QVariantList riga(lettore.Campi().size());
        while (lettore.LeggiRecord(riga.data()))
            ds->AppendRecord(riga);
        ds->SetLogChanges(log);
        if (sql) {
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            appoggio.SaveToStream(b);
            // Saving leaves the buffer positioned at its end; without the rewind the load would
            // find nothing to read.
            b.seek(0);
            FDataset->LoadFromStream(b);
        }
        FDataset->SetIndexFieldNames(ordine);
        FDataset->First();
    } catch (...) {
        ds->SetLogChanges(log);
        FDataset->EnableControls();
        // A half-filled dataset is closed rather than left for the caller to take as a complete
        // list.
        if (FDataset->Active())
            FDataset->Close();
        throw;
    }
    FDataset->EnableControls();
}

// ---------------------------------------------------------------- engine

TXFileStoreEngine::TXFileStoreEngine() = default;

TXFileStoreEngine::TXFileStoreEngine(const QString &Address, int Port, std::unique_ptr<IXTcpZEV> interfaccia)
{
    IdTcpClient = std::make_unique<TXZEVTcpCaller>(Address, Port, std::move(interfaccia));
    // A failure below leaves through the constructor: the caller goes with it, disconnecting.
    IdTcpClient->Connect();
    const QString versione = IdTcpClient->VersioneServer();
    // Only the part before the first dot counts: "1.4.2" gives 1, and "1" without a dot is taken
    // whole. A text that is not a number becomes 0 and is refused like any other major version but
    // 1.
    const qsizetype punto = versione.indexOf(QLatin1Char('.'));
    const QString maggiore = punto < 0 ? versione : versione.left(punto);
    bool ok = false;
    FVersioneServer = maggiore.toInt(&ok);
    if (!ok)
        FVersioneServer = 0;
    if (FVersioneServer != 1)
        throw EXError(QStringLiteral("Versione server non valida: ") + maggiore);
    FActiveAddress = IdTcpClient->Host();
    FActivePort = IdTcpClient->Port();
    IdTcpClient->SetEncoding(tcpeAnsi);
    IdTcpClient->RegistraClient();
}

TXFileStoreEngine::~TXFileStoreEngine() = default;

// False when there is no connection object at all: an engine built without an address was never
// connected, so nothing was interrupted.
bool TXFileStoreEngine::Interrotto() const { return IdTcpClient && IdTcpClient->Interrotta(); }

TXZEVTcpCaller &TXFileStoreEngine::Caller() const
{
    if (!IdTcpClient)
        throw EXError(QStringLiteral("Interfaccia non creata"));
    return *IdTcpClient;
}

void TXFileStoreEngine::Invia(const char *comando, const QStringList &campi)
{
    Caller().InviaTesto(QLatin1String(comando) + campi.join(kSep));
}

// Reads one answer and requires it to match exactly. Anything else is taken as the server's own
// explanation and becomes the text of the exception.
void TXFileStoreEngine::Attendi(const QString &atteso)
{
    const QString risposta = Caller().LeggiTesto();
    if (risposta != atteso)
        throw EXError(QStringLiteral("Errore: ") + risposta);
}

void TXFileStoreEngine::ArchiviaDocumento(const TXFileStoreElement &DocInfo, QIODevice *StreamToStore)
{
    // Without a stream only the data of an attachment already numbered from 1 up can be sent.
    // Progressivo 0 with no stream would leave nothing to store.
    if (!StreamToStore && DocInfo.Progressivo < 1)
        throw EXError(QStringLiteral("Nessun allegato da inviare!"));
    ControllaCampo("IdDitta", DocInfo.IdDitta);
    ControllaCampo("Classe", DocInfo.Classe);
    ControllaCampo("IdDocumento", DocInfo.IdDocumento);
    ControllaCampo("Titolo", DocInfo.Titolo);
    ControllaCampo("IdBarcode", DocInfo.IdBarcode);
    ControllaCampo("ArchiviatoDa", DocInfo.ArchiviatoDa);
    ControllaCampo("NomeFile", DocInfo.NomeFile);
    ControllaCampo("Note", DocInfo.Note, true);
    // Once the server has said "OK" it waits for the stream: one that cannot go is refused first.
    if (StreamToStore) {
        // A sequential device is refused because its size cannot be known in advance, and the
        // check below needs it.
        if (!StreamToStore->isReadable() || StreamToStore->isSequential())
            throw EXError(QStringLiteral("Documento da archiviare non leggibile"));
        if (StreamToStore->size() > kMaxStreamTrama)
            throw EXError(QStringLiteral("Documento di %1 byte oltre il limite di 1 GiB dell'archivio")
                              .arg(StreamToStore->size()));
    }
    QString nomeFile = StreamToStore ? DocInfo.NomeFile : QString();
    // An empty name tells the server no stream follows: a stream always travels with one.
    if (StreamToStore && nomeFile.isEmpty())
        nomeFile = QStringLiteral("documento");
    Invia("ARCHIVIADOCUMENTO:",
          {DocInfo.IdDitta, DocInfo.Classe, DocInfo.IdDocumento, QString::number(DocInfo.Progressivo), DocInfo.Titolo,
           DocInfo.IdBarcode, QString::number(DocInfo.IdCategoria), DocInfo.ArchiviatoDa,
           QString::number(DocInfo.IdUtente), DocInfo.FlPrivato ? QStringLiteral("1") : QStringLiteral("0"), nomeFile,
           ARiga(DocInfo.Note), DataRichiesta(DocInfo.DataRif)});
    // Two answers are awaited: the first accepts the fields, the second, when a stream follows,
    // confirms that the content arrived. Skipping either would leave it in the connection to be
    // read as the reply to the next command.
    Attendi(QStringLiteral("OK"));
    if (StreamToStore) {
        Caller().InviaStream(StreamToStore);
        Attendi(QStringLiteral("OK"));
    }
}

void TXFileStoreEngine::ArchiviaDocumento(const TXFileStoreElement &DocInfo, const QString &FileToStore)
{
    QFile f(FileToStore);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Impossibile leggere il file \"%1\"").arg(FileToStore));
    // Not read into memory only to be refused.
    if (f.size() > kMaxStreamTrama && !ComprimiDocumenti)
        throw EXError(QStringLiteral("Documento di %1 byte oltre il limite di 1 GiB dell'archivio").arg(f.size()));
    QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EXError(QStringLiteral("Impossibile leggere il file \"%1\"").arg(FileToStore));
    f.close();
    if (ComprimiDocumenti)
        ComprimiStream(dati);
    QBuffer b(&dati);
    b.open(QIODevice::ReadOnly);
    ArchiviaDocumento(DocInfo, &b);
}

bool TXFileStoreEngine::ScannerDisponibile()
{
    if (!FFileScanEngine)
        FFileScanEngine = std::make_unique<TXFileScanEngine>();
    return FFileScanEngine->ScannerDisponibile();
}

// Scans one document and archives it, returning false if the scan gives none. DocInfo is changed
// on the way: its NomeFile takes the name given by the scan, before the request that carries it is
// built.
bool TXFileStoreEngine::ArchiviaDocumentoDaScanner(TXFileStoreElement &DocInfo)
{
    if (!FFileScanEngine)
        FFileScanEngine = std::make_unique<TXFileScanEngine>();
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    QString nome;
    if (!FFileScanEngine->ScanDocumento(&b, nome, ScanComePdf))
        return false;
    DocInfo.NomeFile = nome;
    QByteArray dati = b.data();
    b.close();
    if (ComprimiDocumenti)
        ComprimiStream(dati);
    QBuffer invio(&dati);
    invio.open(QIODevice::ReadOnly);
    ArchiviaDocumento(DocInfo, &invio);
    return true;
}

bool TXFileStoreEngine::CheckDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                       int Progressivo)
{
    qint64 dimensione = 0;
    return CheckDocumento(IdDitta, Classe, Chiave, Progressivo, dimensione);
}

bool TXFileStoreEngine::CheckDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                       int Progressivo, qint64 &DocSize)
{
    DocSize = 0;
    Invia("CHECKDOCUMENTO:", {IdDitta, Classe, Chiave, QString::number(Progressivo)});
    const QString risposta = Caller().LeggiTesto();
    bool ok = false;
    qint64 n = risposta.toLongLong(&ok);
    if (!ok)
        n = -1;
    if (n < 0)
        throw EXError(QStringLiteral("Errore: ") + risposta);
    if (n == 0)
        return false;
    // The server answers 0 for a missing document and size plus one for a present one, so that an
    // empty document can be told from none: 1 means present with 0 bytes, 1025 means 1024 bytes.
    // Negative or non-numeric answers have already thrown.
    DocSize = n - 1;
    return true;
}

QString TXFileStoreEngine::GetDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                        int Progressivo, QIODevice *DocStream)
{
    Invia("GETDOCUMENTO:", {IdDitta, Classe, Chiave, QString::number(Progressivo)});
    const QString risposta = Caller().LeggiTesto();
    if (!risposta.startsWith(QLatin1String("STREAMREADY")))
        throw EXError(QStringLiteral("Errore: ") + risposta);
    // "STREAMREADY" has 11 characters and one separator follows, so the name starts at index 12.
    // An answer without a name gives an empty text here, which NomeLocale turns into "documento".
    const QString nome = NomeLocale(risposta.mid(12));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    Caller().LeggiStream(&b);
    QByteArray dati = b.buffer();
    b.close();
    if (IsStreamCompresso(dati)) {
        // Bytes that only look compressed are the document itself: handed over as they came.
        QByteArray copia = dati;
        try {
            DecomprimiStream(copia);
            dati = std::move(copia);
        } catch (const EXError &) {
        }
    }
    // DocStream may be null: the document is still read from the connection, which must not keep
    // unread bytes, and only the name is returned.
    if (DocStream && DocStream->write(dati) != dati.size())
        throw EXError(QStringLiteral("Impossibile scrivere il documento ricevuto"));
    return nome;
}

void TXFileStoreEngine::EliminaDocumento(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                         int Progressivo)
{
    Invia("ELIMINADOCUMENTO:", {IdDitta, Classe, Chiave, QString::number(Progressivo)});
    Attendi(QStringLiteral("OK"));
}

// Shared path of the commands that answer with a list. The whole stream is received before the
// dataset is closed, so a refusal or a broken transfer leaves the previous rows in place.
void TXFileStoreEngine::LeggiDataSet(const char *comando, const QStringList &campi, TXCustomClientDataSet *DataSet)
{
    Invia(comando, campi);
    Attendi(QStringLiteral("STREAMREADY"));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    Caller().LeggiStream(&b);
    b.seek(0);
    if (DataSet->Active())
        DataSet->Close();
    TXStream2Dataset lettore(DataSet);
    lettore.UsaDate = true;
    lettore.LoadFromStream(&b);
}

void TXFileStoreEngine::GetElencoDataSet(const QString &IdDitta, const QString &Classe, const QString &Chiave,
                                         int IdUtente, TXCustomClientDataSet *DataSet)
{
    LeggiDataSet("ELENCODOCUMENTI:", {IdDitta, Classe, Chiave, QString::number(IdUtente)}, DataSet);
}

void TXFileStoreEngine::GetCategorieDataSet(const QString &IdDitta, TXCustomClientDataSet *DataSet)
{
    LeggiDataSet("TIPIDOCUMENTO:", {IdDitta}, DataSet);
    DataSet->SetIndexFieldNames(QStringLiteral("IdCategoria"));
}

void TXFileStoreEngine::SetCategorieDataSet(const QString &IdDitta, TXCustomClientDataSet *DataSet)
{
    DataSet->CheckBrowseMode();
    // Sorting by code puts equal codes next to each other, so comparing with the last one read is
    // enough to find duplicates: for 1, 2, 2 the third row throws. Nothing has been sent by then,
    // and the server's list stays as it was.
    DataSet->SetIndexFieldNames(QStringLiteral("IdCategoria"));
    QString elenco;
    QList<int> codici;
    DataSet->First();
    while (!DataSet->Eof()) {
        const int id = DataSet->FieldByName(QStringLiteral("IdCategoria"))->AsInteger();
        if (!codici.isEmpty() && codici.last() == id)
            throw EXError(QStringLiteral("Attenzione! E' stato utilizzato più volte il codice <%1>").arg(id));
        codici << id;
        const QString ds = DataSet->FieldByName(QStringLiteral("DsCategoria"))->AsString();
        ControllaCampo("DsCategoria", ds);
        elenco += QString::number(id) + QLatin1Char('=') + ds + QStringLiteral("\r\n");
        DataSet->Next();
    }
    // The list travels in a single field, one "code=description" entry per line, for example
    // "1=Fatture"; ARiga converts the line breaks. The descriptions were checked one by one, so
    // the breaks come only from the loop above.
    Invia("AGGIORNATIPIDOCUMENTO:", {IdDitta, ARiga(elenco)});
    Attendi(QStringLiteral("OK"));
}

void TXFileStoreEngine::ImpostaElencoCategorie(const QString &IdDitta, TXCustomClientDataSet *DataSet)
{
    GetCategorieDataSet(IdDitta, DataSet);
    // Cleared only after the request has succeeded, so a failed reload keeps the categories
    // already known.
    FElencoCategorie.clear();
    DataSet->First();
    while (!DataSet->Eof()) {
        FElencoCategorie << TXCategoriaFileStore{DataSet->FieldByName(QStringLiteral("DsCategoria"))->AsString(),
                                                 DataSet->FieldByName(QStringLiteral("IdCategoria"))->AsInteger()};
        DataSet->Next();
    }
}
