#include "crm/activities/views/caselle_crm.h"

#include "data/xdataset.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"

#include <QLineEdit>

TKDBEdit *CasellaCRM(QWidget *padre, TXDataSource *ds, const char *campo, const QString &etichetta, int x,
                     int y, int larghezza, int colonna)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x + colonna, y, larghezza, 22);
    if (!etichetta.isEmpty()) {
        auto *l = new TKLabel(etichetta, padre);
        l->setObjectName(QStringLiteral("l") + QLatin1String(campo));
        l->move(x, y + 3);
        l->SetFocusControl(e);
    }
    return e;
}

QLineEdit *DescrizioneCRM(QWidget *padre, const char *nome, int x, int y, int larghezza)
{
    auto *d = new QLineEdit(padre);
    d->setObjectName(QLatin1String(nome));
    d->setReadOnly(true);
    d->setFocusPolicy(Qt::NoFocus);
    d->setGeometry(x, y, larghezza, 22);
    return d;
}

TKComboBox *SceltaCRM(QWidget *padre, const char *nome, const QString &etichetta, int x, int y, int larghezza,
                      int colonna)
{
    auto *c = new TKComboBox(padre);
    c->setObjectName(QLatin1String(nome));
    c->SetStyle(TKComboBox::csDropDownList);
    c->setGeometry(x + colonna, y, larghezza, 22);
    auto *l = new TKLabel(etichetta, padre);
    l->move(x, y + 3);
    l->SetFocusControl(c);
    return c;
}
