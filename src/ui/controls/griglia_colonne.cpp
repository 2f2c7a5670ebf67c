/*
 * Keeps a grid's column list and does the work on it that needs no widget: saving and restoring
 * the layout, copying rows as text, searching a column and converting colours. A flag says whether
 * the list is derived from the dataset's fields or belongs to the grid; a rebuild replaces a
 * derived list and leaves an owned one alone, and adding, deleting or moving a column turns the
 * first into the second. Copy and find walk the displayed rows by index, while the row colours
 * live in one object shared by the process.
 */
#include "ui/controls/griglia_colonne.h"

#include "base/ini_file.h"
#include "base/ui_services.h"
#include "data/dataset.h"
#include "data/dataset_dizionario.h"
#include "data/xdataset.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QMap>
#include <algorithm>

// ---------------------------------------------------------------- TColonneGriglia

TColonnaGriglia &TColonneGriglia::Colonna(int i) { return FColonne[i]; }

// Edits made through the reference from Colonna() do not pass here, so the functions that set
// widths or visibility that way call OnCambio themselves at the end.
void TColonneGriglia::Cambiato()
{
    if (OnCambio)
        OnCambio();
}

// The reference returned is good until the list next changes. OnCambio has already run by then,
// with the column still at its default width and without a title, so a caller that fills it in
// must notify again.
TColonnaGriglia &TColonneGriglia::Add(const QString &campo)
{
    // The first column added replaces the fields' own list.
    if (!FProprie)
        FColonne.clear();
    TColonnaGriglia c;
    c.FieldName = campo;
    FColonne.append(c);
    FProprie = true;
    Cambiato();
    return FColonne.last();
}

void TColonneGriglia::Delete(int i)
{
    if (i < 0 || i >= FColonne.size())
        return;
    FColonne.removeAt(i);
    // Without this the next Ricostruisci would bring the deleted column back.
    FProprie = true;
    Cambiato();
}

void TColonneGriglia::Move(int da, int a)
{
    if (da < 0 || da >= FColonne.size())
        return;
    // The check on da has ruled out an empty list, so the upper bound is at least 0, as std::clamp
    // requires. With 4 columns a target of 50 becomes 3.
    a = std::clamp(a, 0, int(FColonne.size()) - 1);
    // Set even when the column stays where it is: RipristinaColonne needs it, since a later Add
    // would otherwise clear the list being arranged.
    FProprie = true;
    if (da != a)
        FColonne.move(da, a);
    Cambiato();
}

void TColonneGriglia::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= FColonne.size() || b >= FColonne.size())
        return;
    FProprie = true;
    if (a != b)
        FColonne.swapItemsAt(a, b);
    Cambiato();
}

// Leaves the list empty; the fields' columns return at the next Ricostruisci with an open dataset.
void TColonneGriglia::Clear()
{
    FColonne.clear();
    FProprie = false;
    Cambiato();
}

// Takes the longer of the label and the display width, the latter held between 4 and 40. With a
// digit of 7 pixels, a width of 10 and the label "Codice" give 10 * 7 + 8 = 78. The label is not
// capped: 45 characters give 323.
int LarghezzaCampo(const TField *campo)
{
    // The platform sizes a default column on the display width in characters of its font, each
    // as wide as the font's digit: a code of digits as long as its field is shown whole.
    int carattere = 7;
    // Font metrics need a QGuiApplication; without one the 7 pixels stand.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        carattere = std::max(carattere, QFontMetrics(QGuiApplication::font()).horizontalAdvance(QLatin1Char('0')));
    const int caratteri = std::clamp(campo->DisplayWidth(), 4, 40);
    return std::max(caratteri, int(campo->DisplayLabel().size())) * carattere + 8;
}

void TColonneGriglia::Ricostruisci(TDataSet *ds)
{
    if (FProprie)
        return;
    FColonne.clear();
    if (ds && ds->Active())
        for (TField *f : ds->Fields()) {
            if (!f->Visible())
                continue;
            TColonnaGriglia c;
            c.FieldName = f->FieldName();
            c.Width = LarghezzaCampo(f);
            c.Alignment = IsTipoNumerico(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
            c.ReadOnly = f->ReadOnly();
            FColonne.append(c);
        }
    Cambiato();
}

int TColonneGriglia::IndiceColonna(const QString &campo) const
{
    for (int i = 0; i < FColonne.size(); ++i)
        if (FColonne[i].FieldName.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Falls back from the column's own title to the field's label, then to the bare field name when
// the dataset is null or lacks the field. The index must be valid.
QString TColonneGriglia::Titolo(int i, TDataSet *ds) const
{
    const TColonnaGriglia &c = FColonne.at(i);
    if (!c.Title.isEmpty())
        return c.Title;
    if (TField *f = ds ? ds->FindField(c.FieldName) : nullptr)
        return f->DisplayLabel();
    return c.FieldName;
}

// ---------------------------------------------------------------- column file

void SalvaColonneIni(const TColonneGriglia &colonne, TIniFile &ini, const QString &sezione)
{
    try {
        for (int i = 0; i < colonne.Count(); ++i) {
            const TColonnaGriglia &c = colonne[i];
            if (c.FieldName.isEmpty())
                continue;
            // The third column, 120 wide, is written as "2,120", or as "2,-1" when hidden, so the
            // file does not keep a hidden column's width.
            const int larghezza = c.Visible ? c.Width : -1;
            ini.WriteString(sezione, c.FieldName, QStringLiteral("%1,%2").arg(i).arg(larghezza));
        }
    } catch (...) {
        // A column file that cannot be written loses the layout, nothing else.
    }
}

namespace {
// A failed parse and a written -1 both return -1; ok tells them apart, which matters for widths
// because -1 there means hidden.
int NumeroOMenoUno(const QString &t, bool *ok = nullptr)
{
    bool valido = false;
    const int n = t.trimmed().toInt(&valido);
    if (ok)
        *ok = valido;
    return valido ? n : -1;
}
}  // namespace

// Works in two passes: widths and visibility first, gathering the wanted positions, then the
// moves. Moving during the first pass would change which column an index stands for.
void LeggiColonneIni(TColonneGriglia &colonne, const TIniFile &ini, const QString &sezione)
{
    constexpr int MassimaPosizione = 50;
    try {
        QMap<int, QString> posizioni;  // wanted position -> field
        for (int i = 0; i < colonne.Count(); ++i) {
            const QString campo = colonne[i].FieldName;
            if (campo.isEmpty())
                continue;
            const QString valore = ini.ReadString(sezione, campo, QString());
            if (valore.isEmpty())
                continue;
            QString testoLarghezza = valore;
            const int virgola = valore.indexOf(QLatin1Char(','));
            // A value without a comma is a width alone. In "3,abc" the position is taken and the
            // width ignored; in "60,90" the position is over the limit and just the width applies.
            if (virgola >= 0) {
                const int posizione = NumeroOMenoUno(valore.left(virgola));
                if (posizione >= 0 && posizione <= MassimaPosizione)
                    posizioni[posizione] = campo;
                testoLarghezza = valore.mid(virgola + 1);
            }
            bool ok = false;
            const int larghezza = NumeroOMenoUno(testoLarghezza, &ok);
            if (!ok)
                continue;
            TColonnaGriglia &c = colonne.Colonna(i);
            // Widths below -1 leave the column as it is.
            if (larghezza > 0) {
                c.Visible = true;
                c.Width = larghezza;
            } else if (larghezza == 0 || larghezza == -1) {
                // The width in memory stays, ready for when the column is shown again.
                c.Visible = false;
            }
        }
        // Each field is exchanged with the column standing at its position; positions past the
        // last column send the field to the end.
        for (auto it = posizioni.cbegin(); it != posizioni.cend(); ++it) {
            // Looked up afresh because earlier exchanges may have moved the field. QMap gives the
            // positions in ascending order: A, B, C wanted at 2, 0, 1 become B, A, C, then B, C,
            // A, and the last swap changes nothing.
            const int attuale = colonne.IndiceColonna(it.value());
            if (attuale < 0)
                continue;
            if (it.key() >= colonne.Count())
                colonne.Move(attuale, colonne.Count() - 1);
            else
                colonne.Swap(it.key(), attuale);
        }
        if (colonne.OnCambio)
            colonne.OnCambio();
    } catch (...) {
        // The columns keep what was applied before the error.
    }
}

// Builds the designed order from left to right: each column is found or added, moved to its place,
// then given its width and visibility. Columns beyond the number of defaults are deleted from the
// end.
void RipristinaColonne(TColonneGriglia &colonne, const QList<TKDBGridColumn> &predefinite,
                       const QStringList &nascosti)
{
    if (predefinite.isEmpty()) {
        colonne.Clear();
        return;
    }
    for (int i = 0; i < predefinite.size(); ++i) {
        const TKDBGridColumn &p = predefinite[i];
        if (nascosti.contains(p.FieldName, Qt::CaseInsensitive))
            continue;
        int indice = colonne.IndiceColonna(p.FieldName);
        if (indice < 0) {
            // On a list still derived from the fields this Add empties it and starts anew; once
            // Add or Move has made the list the grid's own, further Adds append.
            colonne.Add(p.FieldName);
            indice = colonne.Count() - 1;
        }
        colonne.Move(indice, i);
        // The same limit Move applies: with i = 3 and 2 columns, the column went to index 1.
        TColonnaGriglia &c = colonne.Colonna(std::min(i, colonne.Count() - 1));
        c.Width = p.Width;
        c.Visible = p.Visible;
    }
    while (colonne.Count() > predefinite.size())
        colonne.Delete(colonne.Count() - 1);
    if (colonne.OnCambio)
        colonne.OnCambio();
}

// ---------------------------------------------------------------- hide/show list

namespace {
QString SenzaTrattiniIniziali(QString t)
{
    while (t.startsWith(QLatin1Char('_')))
        t.remove(0, 1);
    return t;
}

// Strips the underscores just where the title is the field name itself, so "__Note" shows as
// "Note"; a title with its own wording keeps them.
QString TitoloSenzaTrattini(const QString &titolo, const QString &campo)
{
    return titolo == campo ? SenzaTrattiniIniziali(titolo) : titolo;
}
}  // namespace

// A field without a column is listed too, unticked, so that the user can bring it back.
QList<TVoceNascondiScopri> VociNascondiScopri(const TColonneGriglia &colonne, TDataSet *ds,
                                              const QStringList &nascosti)
{
    QList<TVoceNascondiScopri> voci;
    if (!ds)
        return voci;
    for (TField *f : ds->Fields()) {
        const QString campo = f->FieldName();
        if (IsCampoSistema(campo) || nascosti.contains(campo, Qt::CaseInsensitive))
            continue;
        TVoceNascondiScopri v;
        v.Campo = campo;
        const int indice = colonne.IndiceColonna(campo);
        QString testo = indice >= 0 ? colonne.Titolo(indice, ds) : f->DisplayName();
        if (testo.trimmed().isEmpty())
            testo = campo;
        v.Testo = TitoloSenzaTrattini(testo, campo);
        v.Spuntata = indice >= 0 && colonne[indice].Visible;
        voci.append(v);
    }
    return voci;
}

// An unticked field keeps its column, hidden, with its place and width. A ticked field without a
// column gets a new one at the end.
void ApplicaNascondiScopri(TColonneGriglia &colonne, TDataSet *ds, const QList<TVoceNascondiScopri> &voci)
{
    // Must come before the loop: on a derived list the first Add would clear the columns already
    // there.
    colonne.RendiProprie();
    for (const TVoceNascondiScopri &v : voci) {
        const int indice = colonne.IndiceColonna(v.Campo);
        if (indice >= 0) {
            colonne.Colonna(indice).Visible = v.Spuntata;
        } else if (v.Spuntata) {
            TColonnaGriglia &c = colonne.Add(v.Campo);
            if (TField *f = ds ? ds->FindField(v.Campo) : nullptr) {
                c.Title = TitoloSenzaTrattini(f->DisplayLabel(), v.Campo);
                c.Width = LarghezzaCampo(f);
                c.Alignment = IsTipoNumerico(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
            }
        }
    }
    if (colonne.OnCambio)
        colonne.OnCambio();
}

// ---------------------------------------------------------------- passwords

bool IsCampoPassword(TField *campo)
{
    // The attribute is looked up through the dataset, so a null field or one outside a dataset
    // counts as no password.
    if (!campo || !campo->DataSet())
        return false;
    int valore = -1;
    return XGetAttributoCampo(campo->DataSet(), campo->FieldName(), acPassword, valore) == 1;
}

QString TestoMascherato(const QString &testo)
{
    // A fixed length: the mask tells nothing of the secret.
    return testo.isEmpty() ? QString() : QStringLiteral("********");
}

// ---------------------------------------------------------------- copy

QList<int> ColonneEsportate(const TColonneGriglia &colonne)
{
    QList<int> r;
    for (int i = 0; i < colonne.Count(); ++i) {
        const TColonnaGriglia &c = colonne[i];
        if (c.Visible && c.Width > 0 && c.FieldName.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) != 0)
            r << i;
    }
    return r;
}

namespace {
bool IsMemo(const TField *f)
{
    return f->DataType() == ftMemo || f->DataType() == ftWideMemo || f->DataType() == ftFmtMemo;
}

// The password flag is passed in so that TestoCopia can look it up once per column instead of once
// per cell.
QString Valore(TField *campo, bool perExcel, bool password)
{
    if (!campo)
        return QString();
    QString t = campo->AsString();
    if (password)
        return TestoMascherato(t);
    // Runs before a memo is wrapped, so no quote inside the text can end the cell early: 5" x 3"
    // becomes 5' x 3'.
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    // The surrounding quotes keep the memo's line feeds within one cell.
    if (perExcel && IsMemo(campo)) {
        t.remove(QLatin1Char('\r'));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}
}  // namespace

QString ValoreEsportato(TField *campo, bool perExcel) { return Valore(campo, perExcel, IsCampoPassword(campo)); }

// Writes the heading, then one line per displayed row, from the exported columns or from
// OnEsportaRigo when it is set. Cancelling returns false with the text empty and righe untouched;
// an exception also clears the text and goes on to the caller. ds must not be null.
bool TestoCopia(TDataSet *ds, const TColonneGriglia &colonne, const TParametriCopia &parametri, QString &testo,
                int *righe)
{
    testo.clear();
    const QString tab = QStringLiteral("\t");
    const QString aCapo = QStringLiteral("\r\n");
    struct TColonnaCopia {
        TField *Campo;
        bool Password;
    };
    QList<TColonnaCopia> esportate;
    QStringList titoli;
    for (int i : ColonneEsportate(colonne)) {
        // A column whose field is missing keeps its place with a null field, which Valore turns
        // into an empty cell, so values stay under their titles.
        TField *f = ds->FindField(colonne[i].FieldName);
        esportate.append({f, IsCampoPassword(f)});
        titoli << colonne.Titolo(i, ds);
    }
    // One text grown in place: a list of lines joined at the end would copy everything twice.
    int linee = 0;
    const auto aggiungi = [&](const QString &rigo) {
        if (rigo.isEmpty())
            return;
        if (linee++ > 0)
            testo += aCapo;
        testo += rigo;
    };
    if (parametri.Intestazione) {
        QString rigo;
        if (parametri.OnEsportaRigo)
            parametri.OnEsportaRigo(ds, true, tab, rigo);
        else
            rigo = titoli.join(tab);
        aggiungi(rigo);
    }
    const int totale = ds->RigheVisualizzate();
    if (parametri.Progresso)
        Ui().ProgressoInizio(QStringLiteral("Copia dei dati in corso..."), totale > 0 ? totale : 1000);
    QElapsedTimer orologio;
    orologio.start();
    bool annullata = false;
    try {
        if (parametri.Progresso && !Ui().ProgressoAvanza(0))
            annullata = true;
        for (int r = 0; r < totale && !annullata; ++r) {
            // The window follows every few tens of milliseconds, not every row.
            if (parametri.Progresso && orologio.elapsed() >= 40) {
                orologio.restart();
                // After a cancel the row in hand is still copied; the loop stops at its next test
                // and the text is cleared below.
                if (!Ui().ProgressoAvanza(r))
                    annullata = true;
            }
            TRecordVisualizzato record(ds, r);
            if (parametri.OnEsportaRigo) {
                QString rigo;
                parametri.OnEsportaRigo(ds, false, tab, rigo);
                aggiungi(rigo);
                continue;
            }
            // The values go straight into the text; an empty line is taken back.
            const qsizetype prima = testo.size();
            if (linee > 0)
                testo += aCapo;
            const qsizetype inizio = testo.size();
            for (int c = 0; c < esportate.size(); ++c) {
                if (c > 0)
                    testo += tab;
                testo += Valore(esportate[c].Campo, parametri.PerExcel, esportate[c].Password);
            }
            // Tabs count as text, so a line is taken back when a single exported column is empty
            // or no column is exported. With 10 characters before, CR LF makes 12; nothing
            // follows, and the text is cut back to 10.
            if (testo.size() == inizio)
                testo.truncate(prima);
            else
                ++linee;
        }
    } catch (...) {
        // Closed here too, or the progress window would outlive the failed copy.
        if (parametri.Progresso)
            Ui().ProgressoFine();
        testo.clear();
        throw;
    }
    if (parametri.Progresso)
        Ui().ProgressoFine();
    if (annullata) {
        testo.clear();
        return false;
    }
    // Counts the heading line when one was written, and leaves out lines dropped as empty.
    if (righe)
        *righe = linee;
    return true;
}

// ---------------------------------------------------------------- find

bool CorrispondeRicerca(const QString &valore, QString cercato, const TOpzioniRicerca &opzioni)
{
    // With case ignored, "ros" accepts "Rossi" but not "Grossi", while "*ros" accepts both.
    const bool contiene = cercato.startsWith(QLatin1Char('*'));
    if (contiene)
        cercato.remove(0, 1);
    const Qt::CaseSensitivity cs = opzioni.Maiuscole ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Overrides the star: the whole value must equal the text, not just one word in it.
    if (opzioni.ParoleIntere)
        return valore.compare(cercato, cs) == 0;
    return contiene ? valore.contains(cercato, cs) : valore.startsWith(cercato, cs);
}

// Scans from the row after the current one to the end, then at most once more from the top, so a
// search asks at most one question. With 10 rows and the current one at index 6, it tries 7 to 9,
// asks, then tries 0 to 9, the starting row included.
TEsitoRicerca TrovaSuccessivo(TDataSet *ds, const std::function<QString()> &valore, const QString &cercato,
                              const TOpzioniRicerca &opzioni)
{
    const QString domanda = QStringLiteral("Raggiunta la fine del file, ricominciare dall'inizio?");
    const int righe = ds->RigheVisualizzate();
    const int partenza = ds->RigaVisualizzataCorrente();
    int riga = partenza + 1;
    bool ricominciato = false;
    if (riga >= righe) {
        if (Ui().Domanda(domanda, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
            return TEsitoRicerca::Chiudi;
        riga = 0;
        ricominciato = true;
    }
    // Rows are compared in place: the cursor moves only to the row found.
    for (;;) {
        for (; riga < righe; ++riga) {
            TRecordVisualizzato record(ds, riga);
            if (CorrispondeRicerca(valore(), cercato, opzioni)) {
                // Row indices start at 0, record numbers at 1.
                ds->SetRecNo(riga + 1);
                return TEsitoRicerca::Trovato;
            }
        }
        if (ricominciato) {
            MostraInformazione(QStringLiteral("Impossibile trovare il valore indicato!"));
            return TEsitoRicerca::NonTrovato;
        }
        if (Ui().Domanda(domanda, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
            return TEsitoRicerca::Chiudi;
        riga = 0;
        ricominciato = true;
    }
}

// ---------------------------------------------------------------- colours

namespace {
// The platform's system colours by their number (the low byte of a value with the high byte 0xFF),
// as the application palette's roles and colour groups give them here.
struct TColoreSistema {
    QPalette::ColorGroup Gruppo;
    QPalette::ColorRole Ruolo;
};
// The position in the array is the colour number, so entries must keep their order and none may be
// left out. Entry 15 is also the fallback for numbers past the end.
constexpr TColoreSistema kColoriSistema[] = {
    {QPalette::Active, QPalette::Button},            // 0 scroll bar
    {QPalette::Active, QPalette::Dark},              // 1 desktop
    {QPalette::Active, QPalette::Highlight},         // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive caption
    {QPalette::Active, QPalette::Window},            // 4 menu
    {QPalette::Active, QPalette::Base},              // 5 window
    {QPalette::Active, QPalette::Shadow},            // 6 window frame
    {QPalette::Active, QPalette::WindowText},        // 7 menu text
    {QPalette::Active, QPalette::Text},              // 8 window text
    {QPalette::Active, QPalette::HighlightedText},   // 9 caption text
    {QPalette::Active, QPalette::Window},            // 10 active border
    {QPalette::Inactive, QPalette::Window},          // 11 inactive border
    {QPalette::Active, QPalette::Dark},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},         // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},   // 14 highlighted text
    {QPalette::Active, QPalette::Button},            // 15 button face
    {QPalette::Active, QPalette::Mid},               // 16 button shadow
    {QPalette::Disabled, QPalette::Text},            // 17 grey text
    {QPalette::Active, QPalette::ButtonText},        // 18 button text
    {QPalette::Disabled, QPalette::WindowText},      // 19 inactive caption text
    {QPalette::Active, QPalette::Light},             // 20 button highlight
    {QPalette::Active, QPalette::Shadow},            // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},          // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},       // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},       // 24 info background
    {QPalette::Active, QPalette::Window},            // 25 (unused)
    {QPalette::Active, QPalette::Link},              // 26 hot light
    {QPalette::Active, QPalette::Highlight},         // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},       // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},         // 29 menu highlight
    {QPalette::Active, QPalette::Window},            // 30 menu bar
};
}  // namespace

QColor ColoreDaWindows(int valore)
{
    // Unsigned, so that the shift brings in zeros; a negative int would extend its sign and fail
    // the test against 0xFF. -16777201 is 0xFF00000F, system colour number 15.
    const auto v = static_cast<unsigned>(valore);
    if ((v >> 24) == 0xFFu) {
        const unsigned n = v & 0xFFu;
        const TColoreSistema &c = n < std::size(kColoriSistema) ? kColoriSistema[n] : kColoriSistema[15];
        return QGuiApplication::palette().color(c.Gruppo, c.Ruolo);
    }
    // 16711680 is 0xFF0000: red 0, green 0, blue 255.
    return QColor(valore & 0xFF, (valore >> 8) & 0xFF, (valore >> 16) & 0xFF);
}

// 215, 215, 215 gives 215 + 55040 + 14090240 = 14145495. The high byte stays 0, so the result
// cannot be taken for a system colour; transparency is dropped.
int ColoreAWindows(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

TXDBColoriGriglie::TXDBColoriGriglie()
{
    FSfondo.FSelezionato = QColor(255, 255, 0);
    FSfondo.FParzialmenteSelezionato = QColor(255, 255, 180);
    FSfondo.FNonSelezionabile = QColor(215, 215, 215);
    FTesto.FSelezionato = FTesto.FParzialmenteSelezionato = FTesto.FNonSelezionabile = QColor(0, 0, 0);
}

void TXDBColoriGriglie::LeggiIni(const TIniFile &ini)
{
    const QString sezione = QStringLiteral("Colori Griglie");
    auto leggi = [&](const char *chiave, QColor &colore) {
        // The present colour goes in as the default and, being opaque, comes back through both
        // conversions unchanged, which is how a missing key keeps it.
        colore = ColoreDaWindows(ini.ReadInteger(sezione, QLatin1String(chiave), ColoreAWindows(colore)));
    };
    // Keys ending in S hold backgrounds and those ending in T texts; ScriviIni must use the same
    // names.
    leggi("ColoreSelezionatoS", FSfondo.FSelezionato);
    leggi("ColoreSelezionatoT", FTesto.FSelezionato);
    leggi("ColorePSelezionatoS", FSfondo.FParzialmenteSelezionato);
    leggi("ColorePSelezionatoT", FTesto.FParzialmenteSelezionato);
    leggi("ColoreNonSelezionabileS", FSfondo.FNonSelezionabile);
    leggi("ColoreNonSelezionabileT", FTesto.FNonSelezionabile);
}

void TXDBColoriGriglie::ScriviIni(TIniFile &ini) const
{
    const QString sezione = QStringLiteral("Colori Griglie");
    auto scrivi = [&](const char *chiave, const QColor &colore) {
        ini.WriteInteger(sezione, QLatin1String(chiave), ColoreAWindows(colore));
    };
    scrivi("ColoreSelezionatoS", FSfondo.FSelezionato);
    scrivi("ColoreSelezionatoT", FTesto.FSelezionato);
    scrivi("ColorePSelezionatoS", FSfondo.FParzialmenteSelezionato);
    scrivi("ColorePSelezionatoT", FTesto.FParzialmenteSelezionato);
    scrivi("ColoreNonSelezionabileS", FSfondo.FNonSelezionabile);
    scrivi("ColoreNonSelezionabileT", FTesto.FNonSelezionabile);
}

// Built on first use and shared, so a change made through the reference is seen by all callers. It
// holds the constructor's colours until LeggiIni is called on it.
TXDBColoriGriglie &ColoriGriglie()
{
    static TXDBColoriGriglie colori;
    return colori;
}
