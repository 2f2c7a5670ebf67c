/*
 * Exercises the helpers shared by the controls: the guard around event code, the exit check of the
 * active control, and the beep and button calls. Most of them report through global hooks, which
 * the tests replace with lambdas that record what arrives. Those lambdas refer to local variables,
 * so each hook is set back to null before its test ends.
 */
#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class EditConUscita : public QLineEdit, public IUscitaControllo {
public:
    using QLineEdit::QLineEdit;
    // The answer EseguiUscita gives; Uscite counts how often it was asked.
    bool Esito = true;
    int Uscite = 0;
    bool EseguiUscita() override
    {
        ++Uscite;
        return Esito;
    }
};
}  // namespace

TEST(ControlliComuni, EccezioniDegliEventiVannoAlGestore)
{
    QStringList ricevuti;
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EXError &x) {
            ricevuti << x.Message();
        } catch (...) {
            ricevuti << QStringLiteral("?");
        }
    };
    ProteggiEvento([] { throw EXError(QStringLiteral("Campo obbligatorio")); });
    // Not an EXError, so it lands in the catch-all branch and is recorded as "?".
    ProteggiEvento([] { throw 42; });
    ProteggiEvento([] {});
    EXPECT_EQ(ricevuti, (QStringList{QStringLiteral("Campo obbligatorio"), QStringLiteral("?")}));
    // A handler that fails itself does not take the program with it.
    ProcGestioneEccezioni = [](std::exception_ptr) { throw 1; };
    ProteggiEvento([] { throw EXError(QStringLiteral("x")); });
    ProcGestioneEccezioni = nullptr;
    ProteggiEvento([] { throw EAbort(); });  // logged at most
}

TEST(ControlliComuni, UscitaDelControlloCheHaIlFuocoAncheDaUnFiglio)
{
    QWidget finestra;
    auto *edit = new EditConUscita(&finestra);
    auto *interno = new QWidget(edit);  // a child of the control (a combo's editor, say)
    auto *altro = new QLineEdit(&finestra);
    EXPECT_TRUE(UscitaControlloAttivo(nullptr));
    EXPECT_TRUE(UscitaControlloAttivo(altro));
    // The exit check climbs from the inner widget to the edit that implements it. Null and a plain
    // line edit have nothing to ask and count as a permitted exit.
    EXPECT_TRUE(UscitaControlloAttivo(interno));
    edit->Esito = false;
    EXPECT_FALSE(UscitaControlloAttivo(edit));
    // Two calls: one through the child, one on the edit itself.
    EXPECT_EQ(edit->Uscite, 2);
}

TEST(ControlliComuni, BeepEPulsantiPassanoDaiGanci)
{
    int beep = 0;
    ProcBeep = [&] { ++beep; };
    Beep();
    Beep();
    EXPECT_EQ(beep, 2);
    ProcBeep = nullptr;

    QList<TPulsantiControllo> chiamate;
    AbilitaPulsanti({true, false, true, false});  // no hook: nothing happens
    ProcAbilitaPulsanti = [&](const TPulsantiControllo &p) { chiamate << p; };
    AbilitaPulsanti({true, false, true, false});
    DisabilitaPulsanti();
    ProcAbilitaPulsanti = nullptr;
    // Two entries, since the call made before the hook was set is not replayed later. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(chiamate.size(), 2);
    EXPECT_TRUE(chiamate[0].Ricerca && chiamate[0].Aiuto && !chiamate[0].Manutenzione);
    EXPECT_FALSE(chiamate[1].Ricerca || chiamate[1].Aiuto || chiamate[1].Manutenzione || chiamate[1].Navigazione);
}
