/*
 * Lets the user pick one letter of intent from a read-only grid and leaves its key in _KLettera, 0
 * meaning none. The constructor builds the query, its calculated fields and the controls; InitPars
 * then decides whether to read at all, fits the visible columns to its arguments, loads the
 * operation texts and opens the query. As rows are read, CalcolaCampi fills the calculated fields
 * from the hidden combo's lists and the state of the residual button. The button handlers settle
 * _KLettera before they close the dialog, so the caller reads it afterwards.
 */
#include "accounting/iva/dlg_sel_lett_intento.h"

#include "base/ui_services.h"
#include "context/dataset_modulo.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/forms/registro_dialoghi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SelezioneLettereIntento;

namespace
{

// Campo is converted as Latin-1 and Titolo as UTF-8, so accented letters belong in the title
// alone.
struct TColonnaLettera {
    const char *Campo;
    const char *Titolo;
    int Larghezza;
};

// The grid's columns in their order.
const TColonnaLettera ColonneLettere[] = {
    {"NumProtIntento", "Protocollo", 72},
    {"DataProtIntento", "Data", 80},
    {"DINProtTelematico", "Protocollo telematico", 140},
    {"DINProtDocumento", "Prot. documento", 100},
    {"DINDataRicevuta", "Data ricevuta", 86},
    {"_dsTipoOperazione", "Tipo operazione", 132},
    {"Importo", "", 80},
    {"_Residuo", "Residuo", 80},
    {"NumLettIntento", "Num. lettera", 82},
    {"DataLettIntento", "Data lettera", 80},
    {"DataRevIntento", "Data revoca", 80},
    {"DataInizioIntento", "Inizio validità", 86},
    {"DataScadIntento", "Fine validità", 80},
};

// A missing field and a NULL both give 0, which for KLettera is the same as "no letter".
int InteroLettera(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The label goes in column 0 and the edit in column 1. An empty etichetta leaves column 0 blank,
// so the edit lines up under the one above it, as the second operation line does.
TKDBEdit *CampoDescrizione(QWidget *padre, QGridLayout *g, int riga, const char *nome, const QString &etichetta,
                TXDataSource *sorgente, const char *campo)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QLatin1String(nome));
    e->SetDataSource(sorgente);
    e->SetDataField(QLatin1String(campo));
    if (!etichetta.isEmpty()) {
        auto *l = new QLabel(etichetta, padre);
        l->setBuddy(e);
        g->addWidget(l, riga, 0);
    }
    g->addWidget(e, riga, 1);
    return e;
}

} // namespace

TfDlgSelLettIntento::TfDlgSelLettIntento(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fDlgSelLettIntento"));
    setWindowTitle(QStringLiteral("Selezione lettera di intento"));
    resize(1060, 400);

    qSelLettIntento = new TXQuery(this);
    qSelLettIntento->setObjectName(QStringLiteral("qSelLettIntento"));
    {
        // The two calculated fields are attached before the query is ever opened. Their values
        // come from CalcolaCampi, not from the statement, and the size of 30 must agree with the
        // cut made there.
        auto *ds = new TXStringField(qSelLettIntento);
        ds->SetFieldName(QStringLiteral("_dsTipoOperazione"));
        ds->SetSize(30);
        ds->SetFieldKind(fkCalculated);
        ds->SetDataSet(qSelLettIntento);
        auto *residuo = new TXNumericField(qSelLettIntento);
        residuo->SetFieldName(QStringLiteral("_Residuo"));
        residuo->SetFieldKind(fkCalculated);
        residuo->SetDataSet(qSelLettIntento);
    }
    qSelLettIntento->OnCalcFields = [this](TDataSet *ds) { CalcolaCampi(ds); };
    // The formats are applied after opening because Importo is not created here. A field that is
    // absent or not numeric fails the cast and is skipped.
    qSelLettIntento->AfterOpen = [](TDataSet *ds) {
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("Importo"))))
            f->SetDisplayFormat(QStringLiteral("#,##0"));
        // The company's amount format in force when the letters are read.
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("_Residuo"))))
            f->SetDisplayFormat(Formati().GetDisplay(fnValoreIT));
    };
    dsSelLettIntento = new TXDataSource(this);
    dsSelLettIntento->setObjectName(QStringLiteral("dsSelLettIntento"));
    // Without automatic editing, typing in a bound control cannot put the letters into edit state.
    dsSelLettIntento->AutoEdit = false;
    dsSelLettIntento->SetDataSet(qSelLettIntento);

    grSelLettIntento = new TKDBGriglia(this);
    grSelLettIntento->setObjectName(QStringLiteral("grSelLettIntento"));
    grSelLettIntento->SetDataSource(dsSelLettIntento);
    // Whole-row selection that stays visible without focus shows which letter Seleziona will take,
    // even while a button has the focus.
    grSelLettIntento->SetOptions((grSelLettIntento->Options() & ~TDBGridOptions(dgEditing) &
                                  ~TDBGridOptions(dgConfirmDelete)) |
                                 dgRowSelect | dgAlwaysShowSelection);
    for (const TColonnaLettera &c : ColonneLettere) {
        TColonnaGriglia &col = grSelLettIntento->Columns().Add(QLatin1String(c.Campo));
        col.Title = QString::fromUtf8(c.Titolo);
        col.Width = c.Larghezza;
        col.ReadOnly = true;
        // The names are compared as text, since equal literals need not share an address.
        if (qstrcmp(c.Campo, "Importo") == 0 || qstrcmp(c.Campo, "_Residuo") == 0)
            col.Alignment = Qt::AlignRight | Qt::AlignVCenter;
        // The residual column starts hidden to match the unchecked sbResiduo; sbResiduoClick
        // changes the two together.
        if (qstrcmp(c.Campo, "_Residuo") == 0)
            col.Visible = false;
    }
    // A double click goes through the button, so it takes the same guarded path and records the
    // key just as Seleziona does.
    grSelLettIntento->OnDblClick = [this](TKDBGriglia *) { btOk->click(); };
    grSelLettIntento->Loaded();

    pDescri = new QWidget(this);
    pDescri->setObjectName(QStringLiteral("pDescri"));
    // Disabling the panel disables the edits inside it: they only display the current letter.
    pDescri->setEnabled(false);
    auto *griglia = new QGridLayout(pDescri);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setColumnStretch(1, 1);
    edDescrizione = CampoDescrizione(pDescri, griglia, 0, "edDescrizione", QStringLiteral("Descrizione:"), dsSelLettIntento,
                          "Descrizione");
    edDsOperazione1 = CampoDescrizione(pDescri, griglia, 1, "edDsOperazione1", QStringLiteral("Operazione specifica:"),
                            dsSelLettIntento, "DsOperazione1");
    edDsOperazione2 =
        CampoDescrizione(pDescri, griglia, 2, "edDsOperazione2", QString(), dsSelLettIntento, "DsOperazione2");

    // This combo stays hidden. It holds the parallel lists of codes and texts in which
    // TestoTipoOperazione looks up a letter's kind.
    cbFlTipoOperazione = new TKComboBox(TKComboBox::csDropDownList, this);
    cbFlTipoOperazione->setObjectName(QStringLiteral("cbFlTipoOperazione"));
    cbFlTipoOperazione->SetDataSource(dsSelLettIntento);
    cbFlTipoOperazione->SetDataField(QStringLiteral("FlTipoOperazione"));
    cbFlTipoOperazione->hide();

    sbResiduo = new QPushButton(QStringLiteral("&Mostra residuo"), this);
    sbResiduo->setObjectName(QStringLiteral("sbResiduo"));
    sbResiduo->setCheckable(true);
    // Not being an auto-default button, it does not become the one that Enter presses when it gets
    // the focus.
    sbResiduo->setAutoDefault(false);
    connect(sbResiduo, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { sbResiduoClick(); }); });

    btOk->setText(QStringLiteral("&Seleziona"));
    btAnnulla->setText(QStringLiteral("&Annulla"));
    // The base's buttons only close: the choice is recorded first.
    btOk->disconnect(this);
    // This form of disconnect drops all the button's connections to this dialog, so it must come
    // before the connects below or it would remove those too.
    btAnnulla->disconnect(this);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
    connect(btAnnulla, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btAnnullaClick(); }); });

    auto *barra = new QHBoxLayout;
    barra->addWidget(sbResiduo);
    barra->addStretch(1);
    barra->addWidget(btOk);
    barra->addWidget(btAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(grSelLettIntento, 1);
    layout->addWidget(pDescri);
    layout->addLayout(barra);
    setProperty("BordoDialogo", false);
    // CustomizeWindowHint turns off the default title bar hints, leaving those listed: the title
    // and the maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);

    _KLettera = 0;
    qSelLettIntento->Close();
}

TfDlgSelLettIntento::~TfDlgSelLettIntento()
{
    // Qt deletes the children after this body has run, in the order they were added, so the query
    // would go before the source that points to it. Detaching first avoids that.
    dsSelLettIntento->SetDataSet(nullptr);
}

void TfDlgSelLettIntento::FormCreate()
{
    TfdlgBase::FormCreate();
    // The images are an ornament: a look package that cannot be read leaves the captions alone.
    try {
        NewLook().SetButtonImage(QStringLiteral("Altri/DettaglioPrezzi"), sbResiduo, palette().color(QPalette::Button));
        NewLook().SetButtonImage(QStringLiteral("Vari/Annulla"), btAnnulla, palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
}

// Splits the dictionary's list for FlTipoOperazione, whose entries are separated by character 1
// and written as code=text, into two lists matched by position. Without a connection or a
// definition both end up empty and the kinds show no text.
void TfDlgSelLettIntento::RiempiTipiOperazione()
{
    QStringList voci, valori;
    TXDatabase *db = DatabaseModulo(FDatabase);
    if (db) {
        try {
            if (const std::shared_ptr<TXTabellaDef> def =
                    db->GetTabellaDef(QStringLiteral("LettereIntento"), QStringLiteral(".deft")))
                for (const QString &voce : GetListaValori(def.get(), QStringLiteral("FlTipoOperazione")).split(QChar(1))) {
                    // An entry without "=" is skipped in both lists, which keeps their positions
                    // aligned.
                    if (!voce.contains(QLatin1Char('=')))
                        continue;
                    valori << voce.section(QLatin1Char('='), 0, 0).trimmed();
                    // Everything after the first "=" is text: "3=A=B" gives code 3 and text "A=B".
                    voci << voce.section(QLatin1Char('='), 1);
                }
        } catch (const std::exception &) {
            // Without the dictionary the kinds have no text.
        }
    }
    // The lists are replaced even when empty, so a repeated InitPars keeps nothing from an earlier
    // load.
    cbFlTipoOperazione->SetItems(voci);
    cbFlTipoOperazione->SetValues(valori);
}

// The code is trimmed before the search because the stored codes were trimmed too. A NULL or
// unknown code gives an empty text.
QString TfDlgSelLettIntento::TestoTipoOperazione(TDataSet *ds) const
{
    TField *f = ds->FindField(QStringLiteral("FlTipoOperazione"));
    if (!f || f->IsNull())
        return {};
    const int i = cbFlTipoOperazione->Values().indexOf(f->AsString().trimmed());
    const QStringList voci = cbFlTipoOperazione->Items();
    return i >= 0 && i < voci.size() ? voci.at(i) : QString();
}

void TfDlgSelLettIntento::CalcolaCampi(TDataSet *ds)
{
    ds->FieldByName(QStringLiteral("_dsTipoOperazione"))->SetAsString(TestoTipoOperazione(ds).left(30));
    TField *importo = ds->FindField(QStringLiteral("Importo"));
    TField *tp = ds->FindField(QStringLiteral("IdContoTp"));
    TField *conto = ds->FindField(QStringLiteral("IdConto"));
    // The button's state is handed to Residuo with the letter's data, a NULL amount counting as 0.
    // The registries supply the used amounts unless SetUsatoLettera has set another source.
    const double residuo =
        Residuo(sbResiduo->isChecked(), InteroLettera(ds, "FlTipoOperazione"), tp ? tp->AsString() : QString(),
                conto ? conto->AsString() : QString(), InteroLettera(ds, "KLettera"),
                importo && !importo->IsNull() ? importo->AsFloat() : 0.0, FUsato ? FUsato : TUsatoLettera(UsatoDaiRegistri));
    ds->FieldByName(QStringLiteral("_Residuo"))->SetAsFloat(residuo);
}

int TfDlgSelLettIntento::InitPars(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno,
                                  int FlDogana)
{
    // Clearing the key first keeps a reused dialog from answering with the letter of an earlier
    // call.
    _KLettera = 0;
    FIdContoTp = IdContoTp;
    TParametriLettereIntento p;
    p.IdContoTp = IdContoTp;
    p.IdConto = IdConto;
    p.DataDoc = vDataDoc;
    p.Anno = Anno;
    p.FlDogana = FlDogana;
    // When there is nothing to ask, closing the query also discards the rows of a previous call.
    if (!DaInterrogare(p)) {
        qSelLettIntento->Close();
        return 0;
    }
    const bool protocollo = ColonneProtocollo(IdContoTp);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("NumProtIntento"), protocollo);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("DataProtIntento"), protocollo);
    const bool validita = ColonneValidita(vDataDoc);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("DataInizioIntento"), validita);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("DataScadIntento"), validita);
    // The texts must be loaded before the query opens, because CalcolaCampi looks them up while
    // rows are read.
    RiempiTipiOperazione();
    const int n = Apri(*qSelLettIntento, DatabaseModulo(FDatabase), p);
    // A single letter is chosen at once, so the caller need not show the dialog. With several, the
    // key stays 0 until Seleziona is pressed.
    if (n == 1)
        _KLettera = InteroLettera(qSelLettIntento, "KLettera");
    return n;
}

void TfDlgSelLettIntento::sbResiduoClick()
{
    const bool giu = sbResiduo->isChecked();
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("_Residuo"), giu);
    sbResiduo->setText(giu ? QStringLiteral("&Nascondi residuo") : QStringLiteral("&Mostra residuo"));
    // Showing the residual also moves to the first letter, so a row selected earlier is no longer
    // the one Seleziona would take.
    if (giu && qSelLettIntento->Active())
        qSelLettIntento->First();
    grSelLettIntento->viewport()->update();
}

// Takes the key of the grid's current row. With a closed or empty query the dialog still accepts,
// and _KLettera keeps the value InitPars gave it.
void TfDlgSelLettIntento::btOkClick()
{
    if (qSelLettIntento->Active() && !qSelLettIntento->IsEmpty())
        _KLettera = InteroLettera(qSelLettIntento, "KLettera");
    accept();
}

void TfDlgSelLettIntento::btAnnullaClick()
{
    // This also drops the key that InitPars sets by itself when it finds just one letter.
    _KLettera = 0;
    MostraInformazione(QStringLiteral("Attenzione, non è stata selezionata nessuna lettera di esenzione"));
    reject();
}

void RegistraDlgSelLettIntento()
{
    // Creating an object from its meta-object needs a constructor marked Q_INVOKABLE, so that mark
    // in the class must stay.
    RegistraClasseDialogo(QStringLiteral("TFDLGSELLETTINTENTO"), TfDlgSelLettIntento::staticMetaObject);
}
