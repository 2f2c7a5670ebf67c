#include "reports/output/dataset_xml.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <QSaveFile>

namespace {
// What the packet says of a field; an empty type leaves the field out.
struct TDescrizioneCampo {
    const char *Tipo = nullptr;
    int Larghezza = -1;
    bool Memo = false;
};

TDescrizioneCampo Descrizione(const TField *f)
{
    switch (f->DataType()) {
    // The data size of a text: the dataset holds every text as a wide string.
    case ftString:
    case ftWideString: return {"string", 2 * f->Size() + 2};
    case ftSmallint: return {"i2"};
    case ftInteger: return {"i4"};
    case ftFloat: return {"r8"};
    case ftTimeStamp: return {"date"};
    // Decimals and texts without length come from the database as these two: left out, amounts and
    // notes would be lost.
    case ftMemo:
    case ftWideMemo: return {"bin.hex", 50, true};
    case ftBCD:
    case ftFMTBcd:
    case ftDate:
    case ftTime: return {"string", 255};
    default: return {};
    }
}

// ISO-8859-1 by hand: characters beyond it as numeric references, line breaks and tabs kept as
// references (an attribute would fold them into spaces), other control characters dropped (XML
// 1.0 does not allow them).
void Attributo(QByteArray &xml, QStringView valore)
{
    const qsizetype n = valore.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = valore[i].unicode();
        switch (c) {
        case '&': xml += "&amp;"; continue;
        case '<': xml += "&lt;"; continue;
        case '>': xml += "&gt;"; continue;
        case '"': xml += "&quot;"; continue;
        case '\t': xml += "&#9;"; continue;
        case '\n': xml += "&#10;"; continue;
        case '\r': xml += "&#13;"; continue;
        default: break;
        }
        if (c < 0x20)
            continue;
        if (c < 0x100) {
            xml += char(c);
            continue;
        }
        char32_t codice = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && valore[i + 1].isLowSurrogate())
            codice = QChar::surrogateToUcs4(c, valore[++i].unicode());
        else if (QChar::isSurrogate(c))
            continue;
        xml += "&#";
        xml += QByteArray::number(quint32(codice));
        xml += ';';
    }
}

// Restores the record and the controls however the walk ends.
class TPosizioneSalvata {
public:
    explicit TPosizioneSalvata(TDataSet *ds) : FDs(ds), FRecNo(ds->RecNo()), FBookmark(ds->GetBookmark())
    {
        FDs->DisableControls();
    }
    ~TPosizioneSalvata()
    {
        try {
            if (FDs->BookmarkValid(FBookmark))
                FDs->GotoBookmark(FBookmark);
            else if (FRecNo > 0 && FRecNo <= FDs->RecordCount())
                FDs->SetRecNo(FRecNo);
        } catch (...) {
            // The packet is made; a position that cannot be taken back is no reason to lose it.
        }
        FDs->EnableControls();
    }

private:
    TDataSet *FDs;
    int FRecNo;
    TBookmark FBookmark;
};
}  // namespace

QString TXMLDataset::NomeAttributo(const QString &campo)
{
    QString nome = campo;
    for (QChar &c : nome)
        if (QStringView(u" !\"(),.?[]{}").contains(c))
            c = QLatin1Char('_');
    return nome;
}

TXMLDataset::TXMLDataset(TDataSet *dataset)
{
    if (!dataset->Active())
        dataset->Open();
    struct TCampo {
        TField *Campo;
        QByteArray Nome;
        bool Data;
        bool Memo;
    };
    QList<TCampo> campi;
    QByteArray &xml = FDocumento;
    xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
          "<datapacket version=\"2.0\"><metadata><fields>";
    for (TField *f : dataset->Fields()) {
        const TDescrizioneCampo d = Descrizione(f);
        if (!f->Visible() || !d.Tipo)
            continue;
        QByteArray nome;
        Attributo(nome, NomeAttributo(f->FieldName()));
        campi << TCampo{f, nome, f->DataType() == ftTimeStamp, d.Memo};
        xml += "<field attrname=\"" + nome + "\" fieldtype=\"" + d.Tipo + '"';
        if (d.Memo)
            xml += " subtype=\"Text\"";
        if (d.Larghezza >= 0)
            xml += " width=\"" + QByteArray::number(d.Larghezza) + '"';
        xml += "/>";
    }
    xml += "</fields></metadata><rowdata>";
    {
        const TPosizioneSalvata posizione(dataset);
        for (dataset->First(); !dataset->Eof(); dataset->Next()) {
            xml += "\r\n<row";
            for (const TCampo &c : campi) {
                xml += ' ' + c.Nome + "=\"";
                if (c.Data) {
                    if (!c.Campo->IsNull())
                        xml += QDateDaData(c.Campo->AsDateTime()).toString(QStringLiteral("yyyyMMdd")).toLatin1();
                } else {
                    // A note keeps its lines: its text for the screen folds them.
                    Attributo(xml, c.Memo ? c.Campo->AsString() : c.Campo->Text());
                }
                xml += '"';
            }
            xml += "/>";
        }
    }
    xml += "</rowdata></datapacket>\r\n";
}

void TXMLDataset::SaveToFile(const QString &file) const
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(FDocumento) != FDocumento.size() || !f.commit())
        throw EXError(QStringLiteral("Il file '%1' non può essere scritto: %2").arg(file, f.errorString()));
}
