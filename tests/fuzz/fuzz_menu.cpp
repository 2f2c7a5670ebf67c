// The menu tree from outside lines: the user's menu lines, favourites, substitutions and a menu
// package of the customisation folder, four parts split by "----". The tree is walked as the
// views walk it, the favourites are saved and the whole is loaded again from what was saved.
#include "comune_fuzz.h"
#include "data/utente_corrente.h"
#include "shell/menu/menu_viste_regole.h"
#include "shell/menu/modello_menu.h"

namespace {
void Visita(const TXMenuItems &voci, int profondita)
{
    FUZZ_VERIFICA(profondita < 10000, QString());
    for (TXMenuItem *v : voci) {
        v->Line();
        v->IsVisible();
        v->ImageIndex();
        PercorsoVoce(v);
        FUZZ_VERIFICA(v->Parent() == voci.Parent(), v->Line());
        Visita(v->Items(), profondita + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    const QStringList parti = PartiFuzz(TestoFuzz(dati, dimensione), 4);
    TUtenteCorrente u;
    u.Menu.SetText(parti[0]);
    u.MenuP.SetText(parti[1]);
    u.AliasMenu.SetText(parti[2]);
    u.ShrinkMenu = dimensione % 2 == 1;
    if (!parti[3].isEmpty()) {
        u.Cartelle.Custom = CartellaFuzz(QStringLiteral("custom"));
        ScriviFileFuzz(u.Cartelle.Custom + QStringLiteral("Packages/Fuzz.kmnu"), parti[3].toUtf8());
    }
    QStringList righe = u.Menu.Lista();
    OrdinaRigheMenu(righe);

    TXMenu menu(&u);
    menu.Initialize();
    Visita(menu.Items(), 0);
    VociNavigazione(menu.Items(), QStringLiteral("cli"));
    if (menu.Items().Count() > 0)
        menu.AddToFavorites(menu.Items()[menu.Items().Count() - 1]);
    menu.SaveFavorites();

    // What was saved loads again.
    TXMenu altro(&u);
    altro.Initialize();
    Visita(altro.Items(), 0);
    return 0;
}
