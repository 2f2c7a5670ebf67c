// Character-mode prints: 100,000 body rows of ten fields through the engine's StampaRiga (templates,
// field definitions, pagination) against a loop that formats and pads the same values into the same
// lines by hand; a saved print of 10,000 pages opened against reading and decoding its lines.

#include "coppia_tempi.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "base/testo_ansi.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "reports/printing/stampa_aghi.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Righe = 100000;

// One printed column. The width is written twice, in larghezza and as the second part of
// definizione, and the two must agree: the template and the hand-made lines are laid out from the
// first, while the engine is given the second.
struct TColonna {
    const char *nome;
    TFieldType tipo;
    int larghezza;
    const char *definizione;
};
// Ten fields of the usual kinds, each in a column of its width plus one blank.
constexpr std::array<TColonna, 10> Colonne{{
    {"Codice", ftWideString, 8, "Codice;8"},
    {"Descrizione", ftWideString, 30, "Descrizione;30"},
    {"Citta", ftWideString, 20, "Citta;20"},
    {"Provincia", ftWideString, 2, "Provincia;2"},
    {"Quantita", ftInteger, 6, "Quantita;6;0;D"},
    {"Prezzo", ftFloat, 10, "Prezzo;10;2;D"},
    {"Sconto", ftFloat, 6, "Sconto;6;1;D"},
    {"Importo", ftFloat, 12, "Importo;12;2;D"},
    {"Colli", ftInteger, 4, "Colli;4;0;D"},
    {"Data", ftDate, 8, "Data;8"},
}};

// Builds the rows both sides print. Text fields hold 40 characters, more than any column shows,
// yet the values fit their columns: the longest description, with number 99999, is exactly 30
// characters, and the largest amount, 623,126.25, takes 10 of 12. So neither the cut nor the
// asterisks come into play with this data.
std::unique_ptr<TXCustomClientDataSet> Dati()
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const TColonna &c : Colonne)
        ds->FieldDefs.Add(QString::fromLatin1(c.nome), c.tipo, c.tipo == ftWideString ? 40 : 0);
    ds->CreateDataSet();
    // The rows are only read afterwards, so no change log is kept for the 100,000 posts.
    ds->SetLogChanges(false);
    QList<TField *> f;
    // Fetched in the order of Colonne, which the fixed indexes below rely on: moving a column
    // there means moving its assignment here.
    for (const TColonna &c : Colonne)
        f << ds->FieldByName(QString::fromLatin1(c.nome));
    const QDate base(2024, 1, 1);
    for (int i = 0; i < Righe; ++i) {
        ds->Append();
        f[0]->SetAsString(QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')));
        f[1]->SetAsString(QStringLiteral("Articolo di prova numero %1").arg(i));
        f[2]->SetAsString(i % 2 ? QStringLiteral("Milano") : QStringLiteral("Reggio nell'Emilia"));
        f[3]->SetAsString(i % 2 ? QStringLiteral("MI") : QStringLiteral("RE"));
        f[4]->SetAsInteger(i % 500);
        // Multiples of 1.25 are exact in binary and have at most two decimals, so rounding cannot
        // make the two sides differ. Row 1234 has price 292.50 and quantity 234, hence an amount
        // of 68,445.00.
        f[5]->SetAsFloat(1.25 * (i % 1000));
        f[6]->SetAsFloat(i % 30);
        f[7]->SetAsFloat(1.25 * (i % 1000) * (i % 500));
        f[8]->SetAsInteger(i % 12);
        f[9]->SetAsDateTime(DataDaQDate(base.addDays(i % 365)));
        ds->Post();
    }
    return ds;
}

// Writes the definition file the engine loads and returns its path. The file is closed by the
// destructor of f on return, so the text is on disk before the caller uses the path.
QString Descrittore(const QTemporaryDir &dir)
{
    QString modello;
    QStringList campi;
    for (int i = 0; i < int(Colonne.size()); ++i) {
        // Each mark is padded to its column's width plus one, which puts it at the position where
        // the value must start: %1 at 0, %2 at 9, %3 at 40, %4 at 61. The narrowest column leaves
        // three characters, enough for its two-character mark.
        modello += QStringLiteral("%%1").arg(i + 1).leftJustified(Colonne[i].larghezza + 1, QLatin1Char(' '));
        campi << QStringLiteral("RC%1=%2").arg(i + 1).arg(QString::fromLatin1(Colonne[i].definizione));
    }
    const QStringList righe =
        QStringList{QStringLiteral("[Generale]"),       QStringLiteral("RighePagina=72"),
                    QStringLiteral("[Corpo]"),          QStringLiteral("MaxTipiRiga=1"),
                    QStringLiteral("[Corpo.0]"),        QStringLiteral("Righe=1"),
                    QStringLiteral("RR00=|") + modello, QStringLiteral("[Corpo.Campi]")} +
        campi;
    const QString nome = dir.filePath(QStringLiteral("righe.rep"));
    QFile f(nome);
    f.open(QIODevice::WriteOnly);
    f.write(righe.join(QStringLiteral("\r\n")).toLatin1());
    return nome;
}

// What the engine does for these fields, written out once: the value's text, cut or asterisks when
// too wide, right-aligned numbers, each padded to its column.
QStringList RigheAMano(TXCustomClientDataSet &ds)
{
    QList<TField *> f;
    for (const TColonna &c : Colonne)
        f << ds.FieldByName(QString::fromLatin1(c.nome));
    // One mask for each column, by the same index as Colonne. The decimals repeat the third part
    // of the column's definition, such as 2 for Prezzo; text and dates do not use a mask.
    const QString maschere[10] = {{},
                                  {},
                                  {},
                                  {},
                                  QStringLiteral("#,##0."),
                                  QStringLiteral("#,##0.00"),
                                  QStringLiteral("#,##0.0"),
                                  QStringLiteral("#,##0.00"),
                                  QStringLiteral("#,##0."),
                                  {}};
    QStringList righe;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QString riga;
        for (int i = 0; i < int(Colonne.size()); ++i) {
            const int l = Colonne[i].larghezza;
            QString v;
            if (Colonne[i].tipo == ftWideString)
                v = f[i]->AsString().left(l);
            else if (Colonne[i].tipo == ftDate)
                v = FormatDateTime(QStringLiteral("dd/mm/yy"), f[i]->AsDateTime());
            else {
                v = FormatFloat(maschere[i], f[i]->AsFloat());
                // A number too wide for its column becomes a full column of asterisks, never a cut
                // number that could be read as another value. Otherwise it is pushed right: 292.50
                // takes six characters, so four blanks come before it.
                v = v.size() > l ? QString(l, QLatin1Char('*')) : v.rightJustified(l, QLatin1Char(' '));
            }
            riga += v.leftJustified(l + 1, QLatin1Char(' '));
        }
        // The last column is padded too, so its blank has to go: the engine's lines are compared
        // character by character. A line ends up 115 characters long.
        while (riga.endsWith(QLatin1Char(' ')))
            riga.chop(1);
        righe.append(riga);
    }
    return righe;
}

void BM_StampaAghi_Righe(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString rep = Descrittore(dir);
    auto ds = Dati();
    TCoppiaTempi tempi;
    QStringList motore, riferimento;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // A new engine in each pass, so Testo holds the lines of this pass alone. Loading
                // the definition is therefore part of the measured time.
                TXStampaAghi s;
                s.DSRighe = ds.get();
                s.SetDescrittore(rep);
                // The caller moves the dataset and StampaRiga prints the record it stands on; 0 is
                // the row type described in the section Corpo.0.
                for (ds->First(); !ds->Eof(); ds->Next())
                    s.StampaRiga(0);
                motore = s.Testo();
            },
            [&] { riferimento = RigheAMano(*ds); });
        // Compared outside the two timed parts. A missing or extra line counts as a difference
        // too.
        if (motore != riferimento)
            st.SkipWithError("righe diverse");
    }
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_StampaAghi_Righe)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

namespace
{

// A saved character-mode print of 10,000 pages opened with its definition file and its last page
// taken for the view, against reading the same file and decoding its lines.
void BM_StampaAghi_Apertura(benchmark::State &st)
{
    constexpr int Pagine = 10000;
    constexpr int RighePagina = 72;
    QTemporaryDir dir;
    const QString kpa = dir.filePath(QStringLiteral("lista.kpa"));
    {
        QStringList righe;
        righe.reserve(Pagine * RighePagina);
        // The counter fills both marks of the text. Six digits are enough, since the last line is
        // number 719999.
        for (int i = 0; i < Pagine * RighePagina; ++i)
            righe << QStringLiteral(
                         "<G>A%1</G> Articolo di prova numero %1 Milano        MI    12   1.250,00")
                         .arg(i, 6, 10, QLatin1Char('0'));
        ScriviRigheTesto(kpa, righe);
        TDefinizioneStampaAghi def;
        def.Righe = RighePagina;
        def.Emulazione.SetGrassetto = QStringLiteral("1B45");
        def.Emulazione.ResetGrassetto = QStringLiteral("1B46");
        // The definition's name is derived from the print's own, because the opening below is
        // given only the path of the print.
        def.Scrivi(TDefinizioneStampaAghi::NomeFile(kpa));
    }
    TCoppiaTempi tempi;
    QString ultima;
    qsizetype lette = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                const TDocumentoAghi doc = TDocumentoAghi::DaStampaSalvata(kpa);
                ultima = doc.TestoPagina(doc.TotalePagine());
            },
            [&] {
                QFile f(kpa);
                f.open(QIODevice::ReadOnly);
                const QStringList righe = DecodificaWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
                lette = righe.size();
            });
        if (!ultima.startsWith(QStringLiteral("A719928 ")) || lette != Pagine * RighePagina + 1)
            st.SkipWithError("pagina o righe sbagliate");
    }
    tempi.Pubblica(st, Pagine * RighePagina);
}
BENCHMARK(BM_StampaAghi_Apertura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
