/*
 * Builds the test forms in code. Each form creates its dataset on the connection returned by
 * DbFormeProva() and attaches it to the inherited DSMain, through which its controls reach the
 * data. The connection is read once, in the constructor, so it must be set beforehand; the
 * datasets are not opened here. The main window registers itself globally for the forms to find
 * and withdraws when destroyed.
 */
#include "forme_prova/forme_prova.h"

#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "forme_prova/azienda_nazioni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"

#include <QMdiArea>
#include <QPushButton>

namespace {
// Object names derive from the field: IdNazione gives eIdNazione for the control and lIdNazione
// for its label, so a test can find either by name. The form owns both.
template <class T>
T *Campo(QWidget *form, TDataSource *ds, const QString &campo, const QString &etichetta, int y, int larghezza)
{
    auto *c = new T(form);
    c->setObjectName(QStringLiteral("e") + campo);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->setGeometry(110, y, larghezza, 24);
    auto *l = new TKLabel(etichetta, form);
    l->setObjectName(QStringLiteral("l") + campo);
    l->move(10, y + 4);
    l->SetFocusControl(c);
    return c;
}
} // namespace

TFNazioni::TFNazioni(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Nazioni"));
    tNazioni = new TXTable(this);
    tNazioni->setObjectName(QStringLiteral("tNazioni"));
    tNazioni->SetDatabase(DbFormeProva());
    tNazioni->SetTableName(QStringLiteral("Nazioni"));
    DSMain->SetDataSet(tNazioni);
    eIdNazione = Campo<TKDBEdit>(this, DSMain, QStringLiteral("IdNazione"), QStringLiteral("Codice"), 12, 60);
    eDescrizione = Campo<TKDBEdit>(this, DSMain, QStringLiteral("Descrizione"), QStringLiteral("Nazione"), 44, 250);
    eCodiceISO = Campo<TKDBEdit>(this, DSMain, QStringLiteral("CodiceISO"), QStringLiteral("Codice ISO"), 76, 40);
    // Made by hand because the box carries its own caption instead of a separate label, and needs
    // the values 1 and 0 for its states.
    cbFlCEE = new TKDBCheckBox(this);
    cbFlCEE->setObjectName(QStringLiteral("cbFlCEE"));
    cbFlCEE->setText(QStringLiteral("Paese CEE"));
    cbFlCEE->SetDataSource(DSMain);
    cbFlCEE->SetDataField(QStringLiteral("FlCEE"));
    cbFlCEE->SetValueChecked(QStringLiteral("1"));
    cbFlCEE->SetValueUnchecked(QStringLiteral("0"));
    cbFlCEE->setGeometry(110, 108, 120, 24);
    spDimW->move(400, 140);
    ActiveControl = eIdNazione;
}

// No columns or controls are set up here; the form only supplies the dataset to its base class.
TFNazioniGriglia::TFNazioniGriglia(QWidget *owner) : TFDBGridChild(owner)
{
    setWindowTitle(QStringLiteral("Elenco nazioni"));
    tNazioni = new TXTable(this);
    tNazioni->setObjectName(QStringLiteral("tNazioni"));
    tNazioni->SetDatabase(DbFormeProva());
    tNazioni->SetTableName(QStringLiteral("Nazioni"));
    DSMain->SetDataSet(tNazioni);
}

TFParametriProva::TFParametriProva(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Parametri di prova"));
    mParametri = new TXMemTable(this);
    mParametri->setObjectName(QStringLiteral("mParametri"));
    mParametri->SetDatabase(DbFormeProva());
    mParametri->SetTableName(QStringLiteral("ParametriProva"));
    DSMain->SetDataSet(mParametri);
    eDaCodice = Campo<TKDBEdit>(this, DSMain, QStringLiteral("DaCodice"), QStringLiteral("Da codice"), 12, 80);
    eACodice = Campo<TKDBEdit>(this, DSMain, QStringLiteral("ACodice"), QStringLiteral("A codice"), 44, 80);
    ActiveControl = eDaCodice;
    // Counts the clicks on the run button, so a test can tell whether and how often it was
    // pressed. Passing `this` as context ends the connection with the form.
    connect(btEsegui, &QPushButton::clicked, this, [this] { ++Esecuzioni; });
}

TFinestraProva::TFinestraProva() : FArea(new QMdiArea(this))
{
    setCentralWidget(FArea);
    resize(900, 650);
    // Registration comes last, when the MDI area that AreaMDI() returns is already in place.
    ImpostaFinestraPrincipale(this);
}

TFinestraProva::~TFinestraProva()
{
    // Withdraws only its own registration: if another window has registered since, that one stays.
    if (FinestraPrincipale() == this)
        ImpostaFinestraPrincipale(nullptr);
}
