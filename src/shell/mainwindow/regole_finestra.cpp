/*
 * Turns the menu mode and the state of the active form's dataset into plain flags and into calls
 * on the menu views. The mode kept in FModo steers the TRegoleMenu rules, and LastMenu carries the
 * last click over to the moment the last child closes. For the record commands, StatoRecord first
 * reads the dataset and RegoleMenuRecord then works from that snapshot alone. The hint and text
 * helpers keep no state.
 */
#include "shell/mainwindow/regole_finestra.h"

#include "data/connection.h"
#include "data/dataset.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "shell/mainwindow/viste_principali.h"

#include <QFontMetrics>

int ModoMenuValido(int tipoOpenMenu) { return tipoOpenMenu >= 0 && tipoOpenMenu <= 4 ? tipoOpenMenu : 0; }

IVisteMenu &TRegoleMenu::Viste() const { return FViste ? *FViste : VisteMenu(); }

TStatoMenu TRegoleMenu::ImpostaMenu(QMenuBar *barra, int posizione)
{
    TStatoMenu s;
    // Mode 4 gives Menu and Separatore without Preferiti; mode 3 gives none of the three; modes
    // 0-2 give all.
    s.Menu = FModo != 3;
    s.Preferiti = FModo <= 2;
    s.Separatore = s.Menu || s.Preferiti;
    Viste().AggiornaMenu();
    if (FModo > 2)
        Viste().NascondiMenuAlbero();
    if (FModo == 3)
        Viste().InitStandardMenu(barra, posizione);
    else
        Viste().PulisciStandardMenu(barra, posizione);
    // Asked after AggiornaMenu, so the answer is about the reloaded menu.
    s.PreferitiAbilitati = PreferitiAbilitati();
    return s;
}

bool TRegoleMenu::PreferitiAbilitati() const { return FModo < 3 && Viste().HaPreferiti(); }

TRegoleMenu::TEsitoMenu TRegoleMenu::MenuClick(const QString &voce, const QRect &area)
{
    if (FModo == 3)
        return emNulla;
    if (FModo == 4)
        return emAlternaPannello;
    // Reached only in modes 0-2, so a click in mode 3 or 4 leaves LastMenu as it was.
    Viste().Visualizza(voce == VocePreferiti ? 1 : 0, area);
    LastMenu = voce;
    return emMenuAlbero;
}

bool TRegoleMenu::UltimoFiglioChiuso(const QRect &area, bool hideMenu, bool pannelloVisibile)
{
    switch (FModo) {
    case 0:
        Viste().Visualizza(LastMenu == VocePreferiti ? 1 : 0, area);
        return false;
    case 1:
        Viste().Visualizza(0, area);
        return false;
    case 2:
        Viste().Visualizza(1, area);
        return false;
    case 4:
        return hideMenu && !pannelloVisibile;
    default:
        return false;
    }
}

void TRegoleMenu::Ridimensiona(const QRect &area)
{
    if (FModo <= 2)
        Viste().ImpostaBounds(area);
}

TStatoRecord StatoRecord(TDataSource *lettura, TDataSource *scrittura, TDataSource *post)
{
    TStatoRecord s;
    s.SorgenteLettura = lettura && lettura->DataSet();
    s.SorgenteScrittura = scrittura && scrittura->DataSet();
    s.SorgentePost = post && post->DataSet();
    // The first source with a dataset, in this order, supplies all the facts below, even if the
    // others point elsewhere. With none, the defaults (closed, empty) stand.
    TDataSource *src = s.SorgenteLettura ? lettura : s.SorgenteScrittura ? scrittura : s.SorgentePost ? post : nullptr;
    if (!src)
        return s;
    TDataSet *ds = src->DataSet();
    s.Aperto = ds->Active();
    s.Inizio = ds->Bof();
    s.Fine = ds->Eof();
    s.InModifica = ds->State() == dsEdit || ds->State() == dsInsert;
    s.Modificabile = ds->CanModify();
    s.Vuoto = ds->IsEmpty();
    auto *t = dynamic_cast<TXTable *>(ds);
    s.Duplicabile = t && t->UsaDuplicaRecord;
    return s;
}

TAbilitazioniRecord RegoleMenuRecord(const TStatoRecord &s)
{
    TAbilitazioniRecord a;
    const bool leggibile = s.SorgenteLettura && s.Aperto;
    a.Primo = a.Precedente = leggibile && !s.Inizio;
    a.Successivo = a.Ultimo = leggibile && !s.Fine;
    a.Salva = a.Annulla = s.SorgentePost && s.Aperto && s.InModifica;
    a.Nuovo = s.SorgenteScrittura && s.Aperto && s.Modificabile;
    a.Elimina = a.Nuovo && !s.Vuoto;
    // While a record is being edited and Salva is on, Modifica goes off but Elimina stays on.
    a.Modifica = a.Elimina && !a.Salva;
    a.Duplica = s.SorgenteScrittura && s.Duplicabile;
    return a;
}

bool MenuRecordVisibile(TDataSource *sorgente)
{
    return sorgente && sorgente->DataSet() && !dynamic_cast<TXMemTable *>(sorgente->DataSet());
}

QString HintConTasto(const QString &hint, const QString &tasto)
{
    const qsizetype p = hint.indexOf(QLatin1Char('%'));
    if (p < 0)
        return hint;
    QString r = hint;
    // Replaced by position, so a later "%" stays: "Salva%" with "F2" gives "Salva (F2)".
    r.replace(p, 1, tasto.isEmpty() ? QString() : QStringLiteral(" (") + tasto + QLatin1Char(')'));
    return r;
}

QString AggiustaTesto(const QFontMetrics &fm, int larghezza, const QString &valore)
{
    if (fm.horizontalAdvance(valore) < larghezza)
        return valore;
    // Cutting by halves keeps a very long text cheap; the result is the longest fitting beginning.
    const QString punti = QStringLiteral("...");
    qsizetype basso = 0, alto = valore.size();
    while (basso < alto) {
        // Rounding up keeps m above basso: with basso 4 and alto 5, rounding down would test 4
        // forever. Beginnings longer than alto are already known not to fit.
        const qsizetype m = (basso + alto + 1) / 2;
        if (fm.horizontalAdvance(valore.left(m) + punti) < larghezza)
            basso = m;
        else
            alto = m - 1;
    }
    return valore.left(basso) + punti;
}
