#include "crm/activities/views/caselle_crm.h"

#include "data/dataset_dizionario.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"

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

TKDBEdit *CampoCRM(QWidget *padre, TDataSource *ds, const QString &campo, int x, int y, int larghezza)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("e") + campo);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->setGeometry(x, y, larghezza, 24);
    return e;
}

TKLabel *DidascaliaCRM(QWidget *padre, QWidget *controllo, const QString &campo, const QString &testo, int x, int y)
{
    auto *l = new TKLabel(testo, padre);
    l->setObjectName(QStringLiteral("l") + campo);
    l->move(x, y + 4);
    l->SetFocusControl(controllo);
    return l;
}

TKDBEdit *CampoDidascaliaCRM(QWidget *padre, TDataSource *ds, const QString &campo, const QString &testo, int x,
                             int y, int larghezza, int xDidascalia)
{
    TKDBEdit *e = CampoCRM(padre, ds, campo, x, y, larghezza);
    if (!testo.isEmpty())
        DidascaliaCRM(padre, e, campo, testo, xDidascalia, y);
    return e;
}

TKDBCheckBox *SpuntaCRM(QWidget *padre, TDataSource *ds, const QString &campo, const QString &testo, int x, int y,
                        int larghezza)
{
    auto *c = new TKDBCheckBox(padre);
    c->setObjectName(QStringLiteral("cb") + campo);
    c->setText(testo);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    c->setGeometry(x, y, larghezza, 22);
    return c;
}

TKComboBox *ElencoDizionarioCRM(QWidget *padre, TDataSource *ds, TDataSet *dati, const QString &campo, int x, int y,
                                int larghezza)
{
    auto *c = new TKComboBox(padre);
    c->setObjectName(QStringLiteral("cb") + campo);
    c->SetStyle(TKComboBox::csDropDownList);
    TListaValoriCombo valori;
    try {
        valori = ParsaListaValori(XGetListaValori(dati, campo));
    } catch (const std::exception &) {
        // The opening of the table says why the dictionary is missing.
    }
    c->SetItems(valori.Items);
    c->SetValues(valori.Values);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->setGeometry(x, y, larghezza, 24);
    return c;
}

TKDBMemo *MemoCRM(QWidget *padre, TDataSource *ds, const QString &campo, int x, int y, int larghezza, int altezza)
{
    auto *m = new TKDBMemo(padre);
    m->setObjectName(QStringLiteral("m") + campo);
    m->SetDataSource(ds);
    m->SetDataField(campo);
    m->setGeometry(x, y, larghezza, altezza);
    return m;
}
