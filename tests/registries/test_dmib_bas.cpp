/*
 * Checks the module without a company database: text scaling when a messages dialog is built, and
 * the search for a financial year in a global table. Both tests change globals, the scale factor
 * and the year table's count, and put them back, since later tests in the same program would see
 * them.
 */
#include "registries/dmib_bas.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "context/servizi_registri.h"
#include "ui/controls/scala.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

TEST(DMIBbas, MessagesDialogScalesItsTextBoxesThroughTheModule)
{
    QObject proprietario;
    TDMIBbas *m = InizializzaDMIBbas(&proprietario);
    EXPECT_EQ(m->objectName(), QStringLiteral("DMIBBas"));
    EXPECT_EQ(m->NameRuntime(), QStringLiteral("DMIBBas"));
    EXPECT_EQ(DMIBbas(), m);
    SetFattoreScala(150);
    std::unique_ptr<TfdlgSegnalazioni> d(CreaDialogo<TfdlgSegnalazioni>(nullptr));
    // Back to 100 before ScalaRichEdit is called below, which is why its 10 pixels stay 10.
    SetFattoreScala(100);
    // 11 pixels at 150 percent, once: the dialog's own scaling leaves the boxes alone.
    for (QTextEdit *t : d->Testi)
        EXPECT_EQ(t->font().pixelSize(), 16);
    QTextEdit e;
    QFont f = e.font();
    f.setPixelSize(10);
    e.setFont(f);
    m->ScalaRichEdit(&e);
    EXPECT_EQ(e.font().pixelSize(), 10);
}

TEST(DMIBbas, PosizioneEsercizioNellaTabellaDegliEsercizi)
{
    QObject proprietario;
    TDMIBbas *m = InizializzaDMIBbas(&proprietario);
    const int prima = NumDatiProtCont;
    NumDatiProtCont = 3;
    for (int i = 0; i < 3; ++i)
        DatiProtCont[i].Esercizio = 2020 + i;
    // Positions count from 1: 2022 is at index 2 and gives 3, leaving 0 to mean not found.
    EXPECT_EQ(m->GetPosizioneEsercizio(2022), 3);
    EXPECT_EQ(GetPosizioneEsercizio(2020), 1); // as the company context asks it
    EXPECT_EQ(m->GetPosizioneEsercizio(2019), 0);
    EXPECT_FALSE(MBASTestProdotto(1, QStringLiteral("A"))); // no company context
    NumDatiProtCont = prima;
}

