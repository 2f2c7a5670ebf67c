/*
 * Turns settings lines into descriptions and commands and back, and holds the order the user is
 * editing. Carica splits the lines into two lists that stay the same length, so that one index,
 * FSelezione, names a pair; an addition, removal or move touches both. Scrivi builds the lines
 * again from the descriptions, looking up each command by name.
 */
#include "shell/mainwindow/menu_utilita_lista.h"

#include <QSet>

namespace {
const QString Separatore = QStringLiteral("-");
const QString RigaSeparatore = QStringLiteral("-=SEP");
}  // namespace

// The first character alone decides, so "-0=SEP" and "-x=y" are both separators.
bool RigaSeparatoreUtilita(const QString &riga) { return riga.startsWith(QLatin1Char('-')); }

QString ComandoRigaUtilita(const QString &riga)
{
    // Only the first "=" splits: "Calc=run a=b" gives "run a=b".
    const qsizetype p = riga.indexOf(QLatin1Char('='));
    return p < 0 ? riga : riga.mid(p + 1);
}

QString DescrizioneRigaUtilita(const QString &riga)
{
    const qsizetype p = riga.indexOf(QLatin1Char('='));
    return p < 0 ? riga : riga.left(p);
}

bool DescrizioneUtilitaAccettata(const QString &descrizione)
{
    // With "=" let in, "A=B" and the command c would be stored as "A=B=c" and read back as A with
    // the command "B=c".
    if (descrizione.isEmpty() || descrizione.contains(QLatin1Char('=')))
        return false;
    return descrizione.size() == 1 || !descrizione.startsWith(QLatin1Char('-'));
}

QString ComandoDaFile(const QString &percorso)
{
    if (!percorso.contains(QLatin1Char(' ')) && !percorso.contains(QLatin1Char('\t'))
        && !percorso.contains(QLatin1Char('"')))
        return percorso;
    // Inside quotes the launcher reads three double quotes as one.
    QString p = percorso;
    // Inner quotes are tripled before the outer pair is added, or the outer ones would be tripled
    // too: a"b becomes "a"""b".
    p.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return QLatin1Char('"') + p + QLatin1Char('"');
}

void TListaMenuUtilita::Carica(const TStringList &menu)
{
    FDescrizioni.clear();
    FComandi.clear();
    for (int i = 0; i < menu.Count(); ++i) {
        const QString &riga = menu[i];
        if (RigaSeparatoreUtilita(riga)) {
            FDescrizioni.append(Separatore);
            // The stored number is dropped here; Scrivi numbers the separators afresh by their
            // order.
            FComandi.append(RigaSeparatore);
        } else {
            FDescrizioni.append(DescrizioneRigaUtilita(riga));
            FComandi.append(riga);
        }
    }
    FSelezione = FDescrizioni.isEmpty() ? -1 : 0;
}

void TListaMenuUtilita::Scrivi(TStringList &menu) const
{
    menu.Clear();
    QSet<QString> scritte;
    int separatori = 0;
    for (const QString &d : FDescrizioni) {
        if (d == Separatore) {
            // The number keeps the separators' keys apart. The list "-", Calc, "-" is written as
            // "-0=SEP", the Calc line, "-1=SEP".
            menu.Add(QStringLiteral("-%1=SEP").arg(separatori++));
            continue;
        }
        // The description is the key of the settings section: one entry per key.
        const QString chiave = d.toLower();
        if (scritte.contains(chiave))
            continue;
        scritte.insert(chiave);
        menu.Add(Riga(d, ComandoDi(d)));
    }
}

bool TListaMenuUtilita::ModificaAbilitato() const
{
    // The range is tested before the list is indexed, since FSelezione is -1 with nothing
    // selected.
    return FSelezione >= 0 && FSelezione < FDescrizioni.size() && FDescrizioni[FSelezione] != Separatore;
}

QString TListaMenuUtilita::ComandoDi(const QString &descrizione) const
{
    for (const QString &riga : FComandi)
        if (DescrizioneRigaUtilita(riga).compare(descrizione, Qt::CaseInsensitive) == 0)
            return ComandoRigaUtilita(riga);
    return {};
}

QString TListaMenuUtilita::Riga(const QString &descrizione, const QString &comando)
{
    if (descrizione == Separatore)
        return RigaSeparatore;
    return descrizione + QLatin1Char('=') + comando;
}

void TListaMenuUtilita::Aggiungi(const QString &descrizione, const QString &comando)
{
    FDescrizioni.append(descrizione);
    FComandi.append(Riga(descrizione, comando));
    FSelezione = FDescrizioni.size() - 1;
}

void TListaMenuUtilita::Sostituisci(const QString &descrizione, const QString &comando)
{
    if (FSelezione < 0 || FSelezione >= FDescrizioni.size())
        return;
    FDescrizioni[FSelezione] = descrizione;
    FComandi[FSelezione] = Riga(descrizione, comando);
}

void TListaMenuUtilita::Elimina()
{
    if (FSelezione < 0 || FSelezione >= FDescrizioni.size())
        return;
    FDescrizioni.removeAt(FSelezione);
    FComandi.removeAt(FSelezione);
    // Removing the last of three leaves index 2 with size 2, so the selection becomes 1; removing
    // the only entry gives -1.
    if (FSelezione >= FDescrizioni.size())
        FSelezione = FDescrizioni.size() - 1;
}

void TListaMenuUtilita::SpostaSu()
{
    if (!SuAbilitato())
        return;
    FDescrizioni.swapItemsAt(FSelezione, FSelezione - 1);
    FComandi.swapItemsAt(FSelezione, FSelezione - 1);
    // The selection follows the moved entry, so repeated calls carry the same one further up.
    --FSelezione;
}

void TListaMenuUtilita::SpostaGiu()
{
    if (!GiuAbilitato())
        return;
    FDescrizioni.swapItemsAt(FSelezione, FSelezione + 1);
    FComandi.swapItemsAt(FSelezione, FSelezione + 1);
    ++FSelezione;
}
