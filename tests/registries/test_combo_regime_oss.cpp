// The regime combo of the sales documents, shown and trimmed by the company's OSS and IOSS start
// dates; the user then walks its items with the keyboard.
#include "ditta_iva.h"

#include "data/client_dataset.h"
#include "ui/controls/kdb_controlli.h"

#include <QTest>
#include <QWidget>

namespace
{

struct ComboRegimeOSS : DittaIva {
    // The head's regime the combo edits.
    TXCustomClientDataSet Testa;
    TDataSource Sorgente;
    ComboRegimeOSS()
    {
        Testa.FieldDefs.Add(QStringLiteral("FlTipoRegimeOSS"), ftInteger);
        Testa.CreateDataSet();
        Sorgente.SetDataSet(&Testa);
    }
    // The values the user picks with the arrow keys, from the first item down (the combo edits the
    // head, so the keys are taken).
    QStringList ValoriDaTastiera(TKComboBox &combo)
    {
        QStringList r;
        combo.setFocus();
        for (int i = 0; i < combo.count() + 1; ++i)
            QTest::keyClick(&combo, Qt::Key_Up);
        for (int i = 0; i < combo.count(); ++i) {
            r << combo.ValoreCorrente();
            QTest::keyClick(&combo, Qt::Key_Down);
        }
        return r;
    }
};

} // namespace

TEST_F(ComboRegimeOSS, VisibilitaEVociPerLeDueDate)
{
    struct Caso {
        const char *opzioni;
        bool visibile;
        const char *valori;
    } casi[] = {
        {"", false, "0 1 2"},
        {"DataInizioOSS=01/07/2021\nDataInizioIOSS=01/07/2021", true, "0 1 2"},
        {"DataInizioOSS=01/07/2021", true, "0 1"},
        {"DataInizioIOSS=01/07/2021", true, "0 2"},
    };
    for (const Caso &c : casi) {
        Configura("SBAS", "03", QLatin1String(c.opzioni));
        if (Testa.State() != dsBrowse)
            Testa.Cancel();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("FlTipoRegimeOSS"))->SetAsInteger(0);
        QWidget finestra;
        auto *combo = new TKComboBox(TKComboBox::csDropDownList, &finestra);
        combo->SetItems({QStringLiteral("Nessuno"), QStringLiteral("OSS"), QStringLiteral("IOSS")});
        combo->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        combo->SetDataSource(&Sorgente);
        combo->SetDataField(QStringLiteral("FlTipoRegimeOSS"));
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        Modulo->MostraComboRegimeOSS(combo);
        EXPECT_EQ(combo->isVisible(), c.visibile) << c.opzioni;
        if (c.visibile) {
            combo->activateWindow();
            EXPECT_EQ(ValoriDaTastiera(*combo).join(QLatin1Char(' ')), QLatin1String(c.valori)) << c.opzioni;
        } else {
            EXPECT_EQ(combo->Values().join(QLatin1Char(' ')), QLatin1String(c.valori));
        }
    }
    Modulo->MostraComboRegimeOSS(nullptr);
}
