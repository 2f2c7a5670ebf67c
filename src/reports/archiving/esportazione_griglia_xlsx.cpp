/*
 * Turns a grid's visible columns and the rows of its dataset into two byte streams, and turns such
 * streams back into a workbook. ExportGridToXlsx drives the path: it checks the grid, fills both
 * streams, copies them into the caller's buffers, then hands them with the file name to an
 * IXlsExport. The local implementation keeps its own copies and does the work in SaveToFile, so
 * the three setters must come first. Columns and data are joined there by field name, not by
 * position, because the two streams may hold different numbers of columns.
 */
#include "reports/archiving/esportazione_griglia_xlsx.h"

#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "platform/foglio_xlsx.h"
#include "ui/controls/griglia.h"

#include <algorithm>

namespace {

// The packet's type of a field and how its value is taken; false for the kinds a cell cannot hold
// (binary data), whose columns are described but carry no data.
bool TipoPacchetto(TFieldType t, int &tipo)
{
    namespace T = TipoFlusso;
    // A type added here must also be one that ValorePacchetto can read from the field, since the
    // number chosen decides which accessor it uses.
    switch (t) {
    case ftString: tipo = T::String; return true;
    case ftWideString: tipo = T::WideString; return true;
    case ftMemo: tipo = T::Memo; return true;
    case ftFmtMemo: tipo = T::FmtMemo; return true;
    case ftWideMemo: tipo = T::WideMemo; return true;
    case ftSmallint: tipo = T::Smallint; return true;
    case ftWord: tipo = T::Word; return true;
    case ftInteger:
    case ftAutoInc: tipo = T::Integer; return true;
    case ftBoolean: tipo = T::Boolean; return true;
    // 64-bit integers travel as reals: the packet's integers carry 32 bits.
    case ftLargeint:
    case ftFloat:
    case ftSingle: tipo = T::Float; return true;
    case ftCurrency: tipo = T::Currency; return true;
    case ftBCD: tipo = T::BCD; return true;
    case ftFMTBcd: tipo = T::FMTBcd; return true;
    case ftDate: tipo = T::Date; return true;
    case ftTime: tipo = T::Time; return true;
    case ftDateTime:
    case ftTimeStamp: tipo = T::DateTime; return true;
    default: return false;
    }
}

QVariant ValorePacchetto(const TField *f, int tipo)
{
    // A null travels as an invalid QVariant, whatever the field's type.
    if (f->IsNull())
        return QVariant();
    TXGenereValore g = TXGenereValore::Testo;
    GenereTipoFlusso(tipo, g);
    // Dates are picked out by type before the switch on the kind of value, so they are read with
    // AsDateTime whatever kind GenereTipoFlusso reports for them. SaveToFile makes the same test
    // in the same order.
    if (tipo == TipoFlusso::Date || tipo == TipoFlusso::Time || tipo == TipoFlusso::DateTime)
        return f->AsDateTime();
    switch (g) {
    case TXGenereValore::Testo: return f->AsString();
    case TXGenereValore::Intero: return f->AsInteger();
    case TXGenereValore::Booleano: return f->AsBoolean();
    case TXGenereValore::Reale: return f->AsFloat();
    }
    return QVariant();
}

int AllineamentoFlusso(Qt::Alignment a)
{
    // The alignment is a set of flags, so each bit is tested instead of comparing the whole:
    // AlignRight with AlignVCenter still gives 1. Left, justified or no horizontal flag gives 0.
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

TDataSet *DataSetAttivo(TKDBGriglia *grid)
{
    // A null grid, a grid without dataset and a closed dataset all end in the same error, so
    // callers may use both grid and result without further tests.
    TDataSet *ds = grid ? grid->DataSet() : nullptr;
    if (!ds || !ds->Active())
        throw EXError(QString::fromUtf8(kMsgDatasetNonAttivo));
    return ds;
}

class TXlsExportLocale final : public IXlsExport {
public:
    // The bytes are copied, so the caller's buffer need not outlive the call.
    void SetColumnsStream(const char *dati, qint64 n) override { FColonne = QByteArray(dati, qsizetype(n)); }
    void SetDataStream(const char *dati, qint64 n) override { FDati = QByteArray(dati, qsizetype(n)); }
    void SetFileName(const QString &nome) override { FFile = nome; }
    void SaveToFile() override;

private:
    QByteArray FColonne;
    QByteArray FDati;
    QString FFile;
};

void TXlsExportLocale::SaveToFile()
{
    if (FFile.isEmpty())
        throw EXError(QStringLiteral("Nome del file da esportare non indicato."));
    struct TColonna {
        QString Campo;
        QString Titolo;
        int Indice = -1;  // the field in the data stream, -1: none
        double Larghezza = 0;
    };
    QList<TColonna> colonne;
    TXLettoreValori valori(FColonne);
    // Each column is announced by a true and the list ends at the first false. The reads must
    // follow the exact order in which ColonneGrigliaInFlusso writes, because the stream has no
    // names to resynchronise on.
    while (valori.Booleano()) {
        TColonna c;
        c.Campo = valori.Testo();
        c.Titolo = valori.Testo();
        valori.Intero();  // the alignment: the workbook aligns by the cell's type
        colonne.append(c);
    }

    TXLettoreFlussoDataset dati(FDati);
    // The heading is read before the fields are looked up and before the first record.
    dati.LeggiIntestazione();
    const QList<TXCampoFlusso> &campi = dati.Campi();
    for (TColonna &c : colonne)
        for (qsizetype i = 0; i < campi.size(); ++i)
            if (campi[i].Nome.compare(c.Campo, Qt::CaseInsensitive) == 0) {
                // The first field with the name wins. A column that finds none keeps -1, and its
                // cells are skipped below.
                c.Indice = int(i);
                break;
            }

    TFoglioXlsx foglio;
    QString errore;
    if (!foglio.Crea(FFile, errore))
        throw EXError(errore);
    for (qsizetype k = 0; k < colonne.size(); ++k) {
        foglio.Testo(0, int(k), colonne[k].Titolo, false);
        // Widths start from the title's length in characters and only grow while the rows are
        // written.
        colonne[k].Larghezza = colonne[k].Titolo.size();
    }
    // LeggiRecord fills this array through a bare pointer, so it needs one slot for each field of
    // the packet, including those no column uses.
    QList<QVariant> record(campi.size());
    // Row 0 holds the titles.
    int riga = 1;
    while (dati.LeggiRecord(record.data())) {
        for (qsizetype k = 0; k < colonne.size(); ++k) {
            TColonna &c = colonne[k];
            if (c.Indice < 0)
                continue;
            const QVariant &v = record[c.Indice];
            const int tipo = campi[c.Indice].Tipo;
            TXGenereValore g = TXGenereValore::Testo;
            GenereTipoFlusso(tipo, g);
            if (tipo == TipoFlusso::Date || tipo == TipoFlusso::Time || tipo == TipoFlusso::DateTime) {
                // The empty date is the packet's zero.
                if (v.toDouble() != 0)
                    foglio.Data(riga, int(k), v.toDouble(), tipo != TipoFlusso::Date);
                // Widened even when the date is empty; the last argument above is true for Time
                // and DateTime, false for a plain Date.
                c.Larghezza = std::max(c.Larghezza, 16.0);
            } else if (g == TXGenereValore::Testo) {
                const QString t = v.toString();
                if (!t.isEmpty())
                    foglio.Testo(riga, int(k), t, false);
                // Text counts for at most 60 characters, so one long note cannot stretch the
                // column; a longer title still does.
                c.Larghezza = std::max(c.Larghezza, double(std::min<qsizetype>(t.size(), 60)));
            } else if (g == TXGenereValore::Booleano) {
                foglio.Testo(riga, int(k), v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso"), false);
            } else {
                foglio.Numero(riga, int(k), v.toDouble());
                c.Larghezza = std::max(c.Larghezza, 12.0);
            }
        }
        ++riga;
    }
    // At least 8 characters, plus 2 of margin: a 4-letter title over a 75-character text gives 60
    // + 2 = 62, while a 6-letter title over booleans gives 8 + 2 = 10.
    for (qsizetype k = 0; k < colonne.size(); ++k)
        foglio.Larghezza(int(k), std::max(colonne[k].Larghezza, 8.0) + 2, false);
    // Closing can fail too, and its error is raised like that of the creation.
    if (!foglio.Chiudi(errore))
        throw EXError(errore);
}

}  // namespace

std::unique_ptr<IXlsExport> CreaXlsExportLocale() { return std::make_unique<TXlsExportLocale>(); }

// An empty function selects the local layer; a function that returns null is accepted here and
// raises only when the interface is first needed.
TXlsExportCaller::TXlsExportCaller(TCreaXlsExport crea)
    : FXlsExport(crea ? crea() : CreaXlsExportLocale())
{
    // A QBuffer refuses writes until it is opened, so both are made ready for ColumnsStream and
    // DataStream.
    FColumnsStream.open(QIODevice::ReadWrite);
    FDataStream.open(QIODevice::ReadWrite);
}

TXlsExportCaller::~TXlsExportCaller() = default;

IXlsExport &TXlsExportCaller::Interfaccia()
{
    if (!FXlsExport)
        throw EXError(QString::fromUtf8(kMsgInterfacciaNonCreata));
    return *FXlsExport;
}

void TXlsExportCaller::FileName(const QString &nome) { Interfaccia().SetFileName(nome); }

void TXlsExportCaller::SaveToFile()
{
    // Taken first, so that a missing interface raises before the streams are touched.
    IXlsExport &x = Interfaccia();
    // data() gives the whole content whatever the buffer's current position, so nobody has to
    // rewind after writing.
    const QByteArray &colonne = FColumnsStream.data();
    const QByteArray &dati = FDataStream.data();
    x.SetColumnsStream(colonne.constData(), colonne.size());
    x.SetDataStream(dati.constData(), dati.size());
    x.SaveToFile();
}

void ColonneGrigliaInFlusso(TKDBGriglia *grid, QByteArray &colonne)
{
    TDataSet *ds = DataSetAttivo(grid);
    TXScrittoreValori v(colonne);
    TColonneGriglia &cc = grid->Columns();
    for (int i = 0; i < cc.Count(); ++i) {
        // DatiGrigliaInFlusso skips hidden columns by the same test; keep the two alike.
        if (!cc[i].Visible)
            continue;
        v.Booleano(true);
        v.Testo(cc[i].FieldName);
        v.Testo(cc.Titolo(i, ds));
        v.Intero(AllineamentoFlusso(cc[i].Alignment));
    }
    // The closing mark is written even without visible columns, when the stream is just this
    // false.
    v.Booleano(false);
}

void DatiGrigliaInFlusso(TKDBGriglia *grid, QByteArray &dati)
{
    TDataSet *ds = DataSetAttivo(grid);
    QList<TXCampoFlusso> campi;
    QList<const TField *> origini;
    TColonneGriglia &cc = grid->Columns();
    for (int i = 0; i < cc.Count(); ++i) {
        if (!cc[i].Visible)
            continue;
        const TField *f = ds->FindField(cc[i].FieldName);
        int tipo = 0;
        // A column is left out of the data when its field is unknown, its type cannot travel or
        // its field is already there. Two columns on one field therefore share a single packet
        // field, which SaveToFile finds for both by name.
        if (!f || !TipoPacchetto(f->DataType(), tipo) || origini.contains(f))
            continue;
        TXCampoFlusso c;
        c.Nome = f->FieldName();
        c.Tipo = tipo;
        c.Size = f->Size();
        campi.append(c);
        origini.append(f);
    }

    // The copy walks the dataset with its controls still and puts the record back.
    struct TRipristino {
        TDataSet *ds;
        int recNo;
        ~TRipristino()
        {
            // An exception leaving a destructor would end the program, so a failed return to the
            // record is swallowed and the controls are enabled all the same. With a record number
            // not above zero there is no row to go back to.
            try {
                if (recNo > 0)
                    ds->SetRecNo(recNo);
            } catch (...) {
            }
            ds->EnableControls();
        }
    } ripristino{ds, ds->RecNo()};
    // The guard already exists and has noted the current record, so an error while reading rows
    // still restores both.
    ds->DisableControls();

    // Rows are gathered in memory first because the packet's heading, written before them, states
    // their number.
    QList<QList<QVariant>> righe;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QList<QVariant> r;
        r.reserve(campi.size());
        for (qsizetype k = 0; k < campi.size(); ++k)
            r.append(ValorePacchetto(origini[k], campi[k].Tipo));
        righe.append(std::move(r));
    }
    TXScrittoreFlussoDataset scrittore(dati);
    scrittore.Intestazione(campi, {}, qint32(righe.size()));
    for (const QList<QVariant> &r : righe)
        scrittore.Record(r.constData());
}

void TXlsExportCaller::ExportGridToXlsx(TKDBGriglia *grid, const QString &fileName, TCreaXlsExport crea)
{
    // Called only for its check, which also rules out a null grid before the next line uses it.
    DataSetAttivo(grid);
    if (grid->OnEsportaRigo)
        throw EXError(QString::fromUtf8(kMsgEsportaRigoAssegnato));
    QByteArray dati;
    DatiGrigliaInFlusso(grid, dati);
    QByteArray colonne;
    ColonneGrigliaInFlusso(grid, colonne);
    // Created once both streams are complete, so an error in reading the grid never reaches the
    // export layer.
    TXlsExportCaller caller(std::move(crea));
    caller.ColumnsStream().write(colonne);
    caller.DataStream().write(dati);
    caller.FileName(fileName);
    caller.SaveToFile();
}
