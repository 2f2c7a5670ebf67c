/*
 * Turns a list of field descriptions into a plan of controls, without creating any widget.
 * LayoutCampiConfigurazione walks the fields once from top to bottom: it picks the kind of
 * control, names it, sizes it, places its label and moves down by one row. A second pass then
 * lines up the description boxes, since their common left edge is known only when every row is
 * placed. The set of used names runs through the whole walk and keeps generated names apart from
 * each other and from the reserved ones.
 */
#include "crm/lists/tables/layout_configurazione.h"

#include <algorithm>

namespace
{

constexpr int kLeft = 200;
constexpr int kTopIniziale = 8;
// No control reaches the last pixels of the panel.
constexpr int kMargineDestro = 30;

// The name is compared in lower case but returned as written, with spaces turned into underscores.
// "Cod Art" with prefix "ed" gives "edCod_Art"; if that is taken, the next tries are
// "edCod_Art_01" and "edCod_Art_02". The name found is added to `usati`, so two calls with the
// same field give two names.
QString NomeControllo(const QString &prefisso, const QString &campo, QSet<QString> &usati)
{
    const QString base = prefisso + QString(campo).replace(QLatin1Char(' '), QLatin1Char('_'));
    QString nome = base;
    for (int n = 1; usati.contains(nome.toLower()); ++n)
        nome = base + QLatin1Char('_') + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    usati.insert(nome.toLower());
    return nome;
}

int Scalato(int valore, int scala) { return valore * scala / 100; }

} // namespace

TFormatoNumero FormatoTipoNumeroConfig(int tipoNumero)
{
    switch (tipoNumero) {
    case 1: return fnIntero;
    case 2: return fnValoreIT;
    case 3: return fnPrezzoIT;
    case 4: return fnValoreES;
    case 5: return fnCambio;
    case 6: return fnQuantita;
    case 7: return fnPrezzoES;
    case 8: return fnQuantitaSec;
    default: return fnNessuno;
    }
}

// The value is cut at its first comma: "Codice, Descrizione FROM Voci" becomes "SELECT Codice,
// Descrizione FROM Voci WHERE Codice". The query ends on the column, with no comparison after it.
QString SQLDescrizioneDaSelect(const QString &select)
{
    QString sql = QStringLiteral("SELECT ") + select;
    const qsizetype virgola = select.indexOf(QLatin1Char(','));
    if (virgola >= 0)
        sql += QStringLiteral(" WHERE ") + select.left(virgola);
    return sql;
}

QString SuggerimentoLivello(int livello)
{
    return livello >= 1 && livello <= 4 ? QStringLiteral("Livello %1").arg(livello) : QString();
}

TLayoutConfig LayoutCampiConfigurazione(const QList<TCampoLayoutConfig> &campi, const TMisureConfig &m,
                                        const TRegoleLayoutConfig &regole, const QSet<QString> &nomiRiservati,
                                        const std::function<QString(const QString &)> &sqlDescrizione)
{
    TLayoutConfig layout;
    QSet<QString> usati;
    for (const QString &n : nomiRiservati)
        usati.insert(n.toLower());
    const int scala = m.Scala > 0 ? m.Scala : 100;
    const int left = Scalato(kLeft, scala);
    // With the default measures this is 700 - 200 - 30 = 470 pixels. The floor of 1 matters on a
    // narrow panel, because std::clamp below needs its upper bound to be no less than its lower
    // one.
    const int larghezzaMassima = std::max(1, m.LarghezzaScrollBox - left - kMargineDestro);
    const int car = std::max(1, m.LarghezzaCarattere);
    const auto larghezzaTesto = [&](const QString &t) {
        return m.LarghezzaTesto ? m.LarghezzaTesto(t) : static_cast<int>(t.size()) * car;
    };
    int top = Scalato(kTopIniziale, scala);
    bool coloreUsato = false;
    for (const TCampoLayoutConfig &c : campi) {
        if (regole.Mostra && !regole.Mostra(c))
            continue;
        TControlloConfig k;
        k.Campo = c.Nome;
        int larghezza = 0;
        int altezza = m.AltezzaEdit;
        // The first test that fits wins, so a lookup that is also boolean stays a lookup, and a
        // memo with input kind 3 becomes a check box.
        if (!regole.CampoColore.isEmpty() && c.Nome.compare(regole.CampoColore, Qt::CaseInsensitive) == 0 &&
            !coloreUsato) {
            // The form has one colour picker: a second field of that name gets an edit.
            coloreUsato = true;
            k.Tipo = TTipoControlloConf::Colore;
            k.Nome = QStringLiteral("cpColoreUtente");
            larghezza = 32 * car;
            altezza = m.AltezzaColore;
        } else if (c.Lookup) {
            k.Tipo = TTipoControlloConf::Lookup;
            k.Nome = NomeControllo(QStringLiteral("cb"), c.Nome, usati);
            larghezza = regole.LookupDaDisplay ? (c.LarghezzaDisplay + 1) * car : 32 * car;
            altezza = m.AltezzaElenco;
        } else if (c.Booleano || c.TipoInput == 3) {
            k.Tipo = TTipoControlloConf::Spunta;
            k.Nome = NomeControllo(QStringLiteral("ch"), c.Nome, usati);
            k.Testo = c.Caption;
            larghezza = (static_cast<int>(c.Caption.size()) + regole.SpuntaCaratteri) * car + regole.SpuntaPixel;
            altezza = m.AltezzaSpunta;
        } else if (c.Memo) {
            k.Tipo = TTipoControlloConf::Memo;
            k.Nome = NomeControllo(QStringLiteral("mm"), c.Nome, usati);
            larghezza = 30 * car;
            altezza = Scalato(m.AltezzaMemo, scala);
        } else if (c.TipoInput == 2) {
            k.Tipo = TTipoControlloConf::Elenco;
            k.Nome = NomeControllo(QStringLiteral("cb"), c.Nome, usati);
            larghezza = 32 * car;
            altezza = m.AltezzaElenco;
        } else {
            k.Tipo = TTipoControlloConf::Edit;
            k.Nome = NomeControllo(QStringLiteral("ed"), c.Nome, usati);
            k.Password = c.Nome.startsWith(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
            k.MaxLunghezza = c.Testo ? c.Dimensione : 0;
            k.Formato = FormatoTipoNumeroConfig(c.TipoNumero);
            larghezza = c.Data ? 70 : (c.LarghezzaDisplay + 1) * car;
        }
        larghezza = std::clamp(larghezza, 1, larghezzaMassima);
        k.Geometria = QRect(left, top, larghezza, altezza);
        // The box starts 25 pixels after the edit: an edit at 200 that is 77 wide ends at 276,
        // which puts the box at 302.
        if (k.Tipo == TTipoControlloConf::Edit && (c.TipoRicerca == 1 || c.TipoRicerca == 2)) {
            k.NomeDescrizione = NomeControllo(QStringLiteral("ds"), c.Nome, usati);
            k.GeometriaDescrizione = QRect(k.Geometria.right() + 1 + 25, top, 1, altezza);
            k.SQLDescrizione = sqlDescrizione ? sqlDescrizione(c.DescrittoreRicerca) : QString();
            k.CodiceTesto = c.Testo;
        }
        if (k.Tipo != TTipoControlloConf::Spunta) {
            k.NomeEtichetta = NomeControllo(QStringLiteral("lbl"), c.Nome, usati);
            k.Etichetta = c.Caption + QLatin1Char(':');
            k.EtichettaLarghezza = larghezzaTesto(QLatin1Char(' ') + k.Etichetta);
            k.EtichettaDestra = left - 4;
            // The label ends 4 pixels before the control column: " Codice:" at 7 pixels a letter
            // is 56 wide and starts at 200 - 56 - 4 = 140.
            k.EtichettaSinistra = left - k.EtichettaLarghezza - 4;
            k.EtichettaTop = top + 4;
        }
        if (regole.VisualizzaColori) {
            k.Grassetto = c.Livello >= 3;
            k.Blu = c.Livello == 2 || c.Livello == 4;
            k.Suggerimento = SuggerimentoLivello(c.Livello);
        }
        layout.Controlli.append(k);
        layout.Costruito = true;
        // The division rounds the step down to a multiple of 4. At scale 100 an edit of 21 moves
        // the next row by 25 / 4 * 4 = 24 and a check box of 17 by 20, so rows do not overlap.
        top += (altezza + Scalato(4, scala)) / 4 * 4;
    }
    // The description boxes line up on the rightmost of them, within the panel.
    int sinistra = 0;
    for (const TControlloConfig &k : std::as_const(layout.Controlli))
        if (!k.NomeDescrizione.isEmpty())
            sinistra = std::max(sinistra, k.GeometriaDescrizione.left());
    for (TControlloConfig &k : layout.Controlli)
        if (!k.NomeDescrizione.isEmpty()) {
            k.GeometriaDescrizione.moveLeft(sinistra);
            const int spazio = std::max(1, m.LarghezzaScrollBox - sinistra - kMargineDestro);
            k.GeometriaDescrizione.setWidth(std::min(k.GeometriaDescrizione.width(), spazio));
        }
    return layout;
}
