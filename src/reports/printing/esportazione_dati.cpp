/*
 * Exports a dataset's records as XML, text or workbook, according to the code given to
 * EsportaDatiReport. Text and workbook both start from one string of tab-joined lines, built while
 * TVisitaDataset keeps the dataset open and its controls off. Writing starts only after that visit
 * has ended. A workbook with too many lines becomes a text file beside the requested one, so
 * callers must use the returned name and not the one they passed.
 */
#include "reports/printing/esportazione_dati.h"

#include "base/cella_testo.h"
#include "base/errori.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "platform/foglio_xlsx.h"
#include "reports/output/dataset_xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A field of a type not listed here is left out of the export without an error.
bool TipoEsportabile(TFieldType t)
{
    switch (t) {
    case ftString:
    case ftWideString:
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftMemo:
    case ftWideMemo:
    case ftTimeStamp:
        return true;
    default:
        return false;
    }
}

bool IsMemo(TFieldType t) { return t == ftMemo || t == ftWideMemo; }

// Being noreturn, it can close a function that returns a value, as in FileLavoro.
[[noreturn]] void Errore(const QString &file, const QString &motivo)
{
    throw EXError(QStringLiteral("Errore in esportazione stampa: impossibile scrivere il file '%1': %2")
                      .arg(QDir::toNativeSeparators(file), motivo));
}

// The dataset opened when closed, walked with its controls off, and put back as it was.
class TVisitaDataset {
public:
    // FApriva is set before Open is called; read afterwards, it could no longer tell who opened
    // the dataset.
    explicit TVisitaDataset(TDataSet &ds) : FDs(ds), FApriva(!ds.Active())
    {
        if (FApriva)
            FDs.Open();
        FRecNo = FDs.RecNo();
        FBookmark = FDs.GetBookmark();
        FDs.DisableControls();
    }
    ~TVisitaDataset()
    {
        // An exception leaving a destructor would end the program, so whatever the repositioning
        // raises stops here.
        try {
            if (FApriva)
                FDs.Close();
            else if (FDs.BookmarkValid(FBookmark))
                FDs.GotoBookmark(FBookmark);
            else if (FRecNo > 0 && FRecNo <= FDs.RecordCount())
                FDs.SetRecNo(FRecNo);
        } catch (...) {
            // The file is written; a position that cannot be taken back is no reason to lose it.
        }
        // Outside the try, so that the controls come back even when the position does not.
        FDs.EnableControls();
    }

private:
    TDataSet &FDs;
    bool FApriva;
    int FRecNo = -1;
    TBookmark FBookmark = -1;
};

// The lines of the export: a header, then one line per record, values joined by tabs. A text file
// is opened by spreadsheets as well: there its texts that would run as formulas go behind an
// apostrophe (a workbook keeps them as text cells by itself).
QString TestoEsportazione(TDataSet &ds, const QList<TField *> &campi, bool perExcel, bool perFoglio, int &righe)
{
    QString testo;
    // Room for about 12 characters per value, header line included; only a guess that spares
    // reallocations, not a limit.
    testo.reserve(qsizetype(ds.RecordCount() + 1) * qsizetype(campi.size()) * 12);
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i)
            testo += QLatin1Char('\t');
        testo += IntestazioneEsportazioneDati(campi[i]->FieldName());
    }
    testo += QLatin1String("\r\n");
    // The header counts as a line: three records give 4.
    righe = 1;
    QList<bool> memo;
    QList<bool> protetto;
    for (TField *f : campi) {
        memo << (perExcel && IsMemo(f->DataType()));
        // Numbers and dates are left out, so a negative amount never gets an apostrophe.
        protetto << (!perFoglio && !IsTipoNumerico(f->DataType()) && !IsTipoData(f->DataType()));
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (qsizetype i = 0; i < campi.size(); ++i) {
            if (i)
                testo += QLatin1Char('\t');
            QString v = campi[i]->AsString();
            // Double quotes become single ones in every field, so none inside a memo can close the
            // quotes put around it below.
            v.replace(QLatin1Char('"'), QLatin1Char('\''));
            // Tested before the memo's quotes are added, so the apostrophe ends up inside them.
            if (protetto[i] && CellaTestoPericolosa(v))
                v.prepend(QLatin1Char('\''));
            if (memo[i]) {
                // Only the CR goes: the LF keeps the memo's line breaks, and CR LF remains the
                // mark of a record's end.
                v.remove(QLatin1Char('\r'));
                testo += QLatin1Char('"');
                testo += v;
                testo += QLatin1Char('"');
            } else {
                testo += v;
            }
        }
        testo += QLatin1String("\r\n");
        ++righe;
    }
    return testo;
}

void ScriviTesto(const QString &file, const QString &testo)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        Errore(file, f.errorString());
    const QByteArray utf8 = testo.toUtf8();
    // The three bytes are the UTF-8 byte-order mark, which tells readers the encoding. Nothing
    // replaces the old file until commit succeeds.
    if (f.write("\xEF\xBB\xBF", 3) != 3 || f.write(utf8) != utf8.size() || !f.commit())
        Errore(file, f.errorString());
}

// The name stays in the target's own folder, because rename cannot move a file across file
// systems. For "dati.xlsx" it looks like ".dati.xlsx.0a1b2c3d.tmp".
QString FileLavoro(const QString &file)
{
    const QFileInfo info(file);
    for (int i = 0; i < 100; ++i) {
        const QString nome = info.dir().filePath(
            QStringLiteral(".%1.%2.tmp").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(nome))
            return nome;
    }
    Errore(file, QStringLiteral("nessun nome libero per il file di lavoro"));
}

void ScriviFoglio(const QString &file, const QString &testo, const QSet<int> &colonneTesto)
{
    const QString lavoro = FileLavoro(file);
    QString errore;
    if (!ScriviFoglioXlsx(lavoro, testo, colonneTesto, errore)) {
        QFile::remove(lavoro);
        Errore(file, errore);
    }
    // rename(2) puts the new workbook in place of the old one at once: until here the old one stays.
    if (std::rename(QFile::encodeName(lavoro).constData(), QFile::encodeName(file).constData()) != 0) {
        // Taken before the removal, which may change errno.
        const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(lavoro);
        Errore(file, motivo);
    }
}

}  // namespace

// The order of this list is the order of the columns, and the positions in colonneTesto refer to
// it.
QList<TField *> CampiEsportazioneDati(const TDataSet &dataset)
{
    QList<TField *> campi;
    for (TField *f : dataset.Fields())
        if (f->Visible() && TipoEsportabile(f->DataType()))
            campi << f;
    return campi;
}

QString IntestazioneEsportazioneDati(const QString &nomeCampo)
{
    return TXMLDataset::NomeAttributo(nomeCampo);
}

QString EsportaDatiReport(TDataSet &dataset, const QString &file, int codice, const std::function<void(const QString &)> &informa)
{
    // 11 writes XML and returns before any visit, 6 asks for a workbook, and any other code gives
    // a text file.
    if (codice == 11) {
        TXMLDataset(&dataset).SaveToFile(file);
        return file;
    }
    const bool excel = codice == 6;
    if (excel && dataset.FieldCount() > MaxCampiEsportazioneExcel)
        throw EXError(QStringLiteral("La selezione contiene troppe colonne, impossibile esportarla su Excel."));
    QString testo;
    int righe = 0;
    QList<TField *> campi;
    {
        // The block ends the visit, and so restores the dataset, before any file is written.
        TVisitaDataset visita(dataset);
        campi = CampiEsportazioneDati(dataset);
        testo = TestoEsportazione(dataset, campi, excel, excel, righe);
    }
    if (!excel) {
        ScriviTesto(file, testo);
        return file;
    }
    // The count includes the header, so the limit applies to the sheet's lines and not to the
    // records.
    if (righe > MaxRigheEsportazioneExcel) {
        const QFileInfo info(file);
        // Only the last extension is replaced: "dati.2.xlsx" gives "dati.2.txt". The requested
        // file is not touched.
        const QString txt = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
        {
            // Written for a workbook; the text file a spreadsheet may open gets its own.
            TVisitaDataset visita(dataset);
            // Walks the records again, with memos still quoted but the apostrophes now added; the
            // line count restarts inside.
            testo = TestoEsportazione(dataset, campi, true, false, righe);
        }
        ScriviTesto(txt, testo);
        // The callback may be empty, and calling an empty std::function would throw.
        if (informa)
            informa(QStringLiteral("Attenzione: superato il numero di righe supportate da Excel. I dati sono stati "
                                   "salvati su file di testo"));
        return txt;
    }
    // 0-based positions of the string columns; memo columns are not among them.
    QSet<int> colonneTesto;
    for (qsizetype i = 0; i < campi.size(); ++i)
        if (campi[i]->DataType() == ftString || campi[i]->DataType() == ftWideString)
            colonneTesto.insert(int(i));
    ScriviFoglio(file, testo, colonneTesto);
    return file;
}
