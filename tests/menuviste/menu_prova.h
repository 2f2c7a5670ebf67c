/*
 * Builds a real TXMenu from text rows for the menu tests, lets them find an item by its ID, and
 * loads the main menu's picture package once for the whole run.
 */
#pragma once
// A small menu of a user of our own, and the navigation panel's pictures the build lays beside the
// executable.

#include "data/utente_corrente.h"
#include "shell/menu/modello_menu.h"
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include <QStringList>

// The IDs carry the tree: 102010 sits under 1020, which sits under 10. The rows also cover the
// special cases: a "-" separator, a folder with nothing in it (30), types in lower case, and an ID
// that starts with punctuation.
inline QStringList RigheMenuProva()
{
    return {
        QStringLiteral("10;Anagrafiche;;;Clienti e contatti;1"),
        QStringLiteral("1010;Clienti;WLRA0013F;m;Gestione clienti;1"),
        QStringLiteral("1020;Contatti;;;;1"),
        QStringLiteral("102010;Contatti clienti;WLRA0022D;G;Contatti dei clienti;1"),
        QStringLiteral("102020;Agenda contatti;WLRA0030A;Z;;1"),
        QStringLiteral("1030;-;;;;1"),
        QStringLiteral("1040;Report clienti;WLRA0040R;R;;1"),
        QStringLiteral("20;Attività;;;;1"),
        QStringLiteral("2010;Agenda attività;WLRW0001M;A;;1"),
        QStringLiteral("30;Vuota;;;;1"),
        QStringLiteral("::;Nascoste;;;;1"),
        QStringLiteral("::10;Clienti riservati;WLRX0001M;M;;1"),
    };
}

struct MenuProva {
    // Must stay before menu, which is built with a pointer to it.
    TUtenteCorrente utente;
    TXMenu menu{&utente};

    explicit MenuProva(const QStringList &righe = RigheMenuProva(), const QStringList &preferiti = {})
    {
        utente.Menu = TStringList(righe);
        utente.MenuP = TStringList(preferiti);
        menu.Initialize();
    }
    // The first item with the ID, anywhere in the tree (favourites first).
    TXMenuItem *Voce(const QString &id) const { return Cerca(menu.Items(), id); }

private:
    // Depth first: an item is compared before its children, and null means that the whole branch
    // has no such ID.
    static TXMenuItem *Cerca(const TXMenuItems &lista, const QString &id)
    {
        for (TXMenuItem *v : lista) {
            if (v->ID() == id)
                return v;
            if (TXMenuItem *t = Cerca(v->Items(), id))
                return t;
        }
        return nullptr;
    }
};

inline const TXResource &PacchettoMenuProva()
{
    // A function static, so the package is read at the first call and later calls return the same
    // object.
    static TXResource r(100);
    static const bool caricato = (r.LoadFromFile(PercorsoProva(ppXResources, "/MainMenu_100.xres")), true);
    (void)caricato;
    return r;
}
