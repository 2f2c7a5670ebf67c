#pragma once
// What the demo tests of the two definition forms share: reading the company, the lists' columns,
// keys sent to a list, and Esc with rows waiting in the lower list.

#include "crm/accounts/forms/form_definizione_base.h"
#include "data/connection.h"
#include "demo_crm_gui.h"

#include <QTest>

struct DefinizioneDemo : DemoCRMGui {
    QString Db(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
    static QStringList Colonna(QTreeWidget *l, int c)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(c);
        return r;
    }
    static void Tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        w->setFocus();
        QTest::keyClick(w, k, m);
    }
    // Esc with rows below asks whether to give them up; Yes puts them back and the form stays.
    void EscRimetteLeRighe(TFDefinizioneProvvB *f)
    {
        Ui.Rispondi(TRispostaUi::Si);
        Tasto(f->lvDefinitivi, Qt::Key_Escape);
        ASSERT_FALSE(Ui.Domande.isEmpty());
        EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Annullo operazione ?"));
        EXPECT_EQ(f->lvDefinitivi->topLevelItemCount(), 0);
        EXPECT_TRUE(f->isVisible());
    }
};
