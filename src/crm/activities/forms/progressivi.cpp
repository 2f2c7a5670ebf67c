/*
 * Builds the form on which the rows of xcom_Progressivi are seen and corrected, one number for
 * each kind and year. The constructor does all the work: it prepares the table on the company
 * database, hands it to the form's main data source DSMain, and binds the three controls to that
 * source. The table is not opened here.
 */
#include "crm/activities/forms/progressivi.h"

#include "context/dmi_base.h"
#include "data/dataset_dizionario.h"
#include "data/tabella.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QPushButton>

namespace {
// Places a label beside its control and ties the two for the focus. The name is "l" plus the
// field, and the 4 pixels added to y bring the text level with the 24-pixel controls.
void Etichetta(QWidget *form, QWidget *controllo, const QString &campo, const QString &testo, int y)
{
    auto *l = new TKLabel(testo, form);
    l->setObjectName(QStringLiteral("l") + campo);
    l->move(12, y + 4);
    l->SetFocusControl(controllo);
}
} // namespace

TFwlra0010f::TFwlra0010f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Progressivi"));
    tProgressivi = new TXTable(this);
    tProgressivi->setObjectName(QStringLiteral("tProgressivi"));
    // Without the base module the table gets a null database, so the form can still be
    // constructed.
    tProgressivi->SetDatabase(DMIBase ? DMIBase->DatabaseAzienda() : nullptr);
    tProgressivi->SetTableName(QStringLiteral("xcom_Progressivi"));
    // Rows are ordered by kind and then by year within the kind.
    tProgressivi->SetIndexFieldNames(QStringLiteral("TipoNumero;Anno"));
    DSMain->SetDataSet(tProgressivi);

    cbTipoNumero = new TKComboBox(this);
    cbTipoNumero->setObjectName(QStringLiteral("cbTipoNumero"));
    // A closed list: the user picks one of the listed kinds and cannot type another.
    cbTipoNumero->SetStyle(TKComboBox::csDropDownList);
    // The kinds' texts are the dictionary's: a site that renames or adds a kind sees it here.
    TListaValoriCombo tipi;
    try {
        tipi = ParsaListaValori(XGetListaValori(tProgressivi, QStringLiteral("TipoNumero")));
    } catch (const std::exception &) {
        // Without the company's dictionary the list stays empty; the table's opening says why.
    }
    // Items and Values come from the same parsed list and must stay in step: the entry chosen in
    // the first is stored through the value at the same position in the second.
    cbTipoNumero->SetItems(tipi.Items);
    cbTipoNumero->SetValues(tipi.Values);
    cbTipoNumero->SetDataSource(DSMain);
    cbTipoNumero->SetDataField(QStringLiteral("TipoNumero"));
    cbTipoNumero->setGeometry(130, 12, 180, 24);
    Etichetta(this, cbTipoNumero, QStringLiteral("TipoNumero"), QStringLiteral("Tipo Numerazione:"), 12);

    eAnno = new TKDBEdit(this);
    eAnno->setObjectName(QStringLiteral("eAnno"));
    eAnno->SetDataSource(DSMain);
    eAnno->SetDataField(QStringLiteral("Anno"));
    eAnno->setGeometry(130, 44, 60, 24);
    Etichetta(this, eAnno, QStringLiteral("Anno"), QStringLiteral("anno:"), 44);

    eNumero = new TKDBEdit(this);
    eNumero->setObjectName(QStringLiteral("eNumero"));
    eNumero->SetDataSource(DSMain);
    eNumero->SetDataField(QStringLiteral("Numero"));
    eNumero->setGeometry(130, 76, 90, 24);
    Etichetta(this, eNumero, QStringLiteral("Numero"), QStringLiteral("Numero Attività:"), 76);

    spDimW->move(330, 108);
    ActiveControl = cbTipoNumero;
}
