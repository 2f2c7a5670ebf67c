#pragma once
// What the prospect forms' tests on the demo share: the company's answer to a statement, a key
// pressed on a field's edit, a text typed into a field on its page, a field's value, and the
// account shown deleted with F5 and the question answered Yes.

#include "crm/accounts/forms/form_prospetto.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "demo_crm_gui.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"

#include <QTest>

struct ProspettoDemo : DemoCRMGui {
    QString Db(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
    void Tasto(TFAnagraficaProspetto *f, const char *campo, Qt::Key k)
    {
        QWidget *w = f->Edit.value(QLatin1String(campo));
        w->setFocus();
        QTest::keyClick(w, k);
    }
    void Digita(TFAnagraficaProspetto *f, const char *campo, const QString &testo)
    {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->KPageControl->setCurrentIndex(f->KPageControl->PaginaDi(e));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QString Campo(TFAnagraficaProspetto *f, const char *c) { return f->TMain->FieldByName(QLatin1String(c))->AsString(); }
    // False when the account is not in the form.
    bool Elimina(TFAnagraficaProspetto *f, const QString &codice)
    {
        if (!f->TMain->Locate(QStringLiteral("IdConto"), codice, {}))
            return false;
        Ui.Rispondi(TRispostaUi::Si);
        Tasto(f, "RagioneSociale", Qt::Key_F5);
        return true;
    }
};
