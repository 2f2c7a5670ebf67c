#include "crm/lists/mail/testi_invio.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace
{

TXDatabase *DittaInvio() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

TKDBEdit *Edit(QWidget *genitore, TDataSource *ds, const QString &campo, int x, int y, int larghezza)
{
    auto *e = new TKDBEdit(genitore);
    e->setObjectName(QStringLiteral("e") + campo);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->setGeometry(x, y, larghezza, 24);
    return e;
}

TKLabel *Etichetta(QWidget *genitore, QWidget *controllo, const QString &nome, const QString &testo, int x, int y)
{
    auto *l = new TKLabel(testo, genitore);
    l->setObjectName(nome);
    l->move(x, y + 4);
    l->SetFocusControl(controllo);
    return l;
}

bool StatoModifica(const TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

} // namespace

// ---------------------------------------------------------------- the placeholders' list

TListaCampiVariabili::TListaCampiVariabili(QWidget *parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QMimeData *TListaCampiVariabili::mimeData(const QList<QListWidgetItem *> &voci) const
{
    QMimeData *dati = QListWidget::mimeData(voci);
    if (!dati)
        dati = new QMimeData;
    QStringList testi;
    for (const QListWidgetItem *v : voci)
        testi << v->text();
    dati->setText(testi.join(QString()));
    return dati;
}

// ---------------------------------------------------------------- the form

TFwlra0099f::TFwlra0099f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Testi invio"));
    tTestiInvio = new TXTable(this);
    tTestiInvio->setObjectName(QStringLiteral("tTestiInvio"));
    tTestiInvio->SetDatabase(DittaInvio());
    tTestiInvio->SetTableName(QStringLiteral("xcom_TestiInvio"));
    tTestiInvio->SetIndexFieldNames(QStringLiteral("IdTesto"));
    DSMain->SetDataSet(tTestiInvio);

    constexpr int x = 140;
    eIdTesto = Edit(this, DSMain, QStringLiteral("IdTesto"), x, 12, 90);
    Etichetta(this, eIdTesto, QStringLiteral("lIdTesto"), QStringLiteral("Codice:"), 12, 12);
    eDsTesto = Edit(this, DSMain, QStringLiteral("DsTesto"), x + 100, 12, 370);
    eOggetto = Edit(this, DSMain, QStringLiteral("Oggetto"), x, 44, 470);
    Etichetta(this, eOggetto, QStringLiteral("lOggetto"), QStringLiteral("Oggetto:"), 12, 44);
    mCorpo = new TKDBMemo(this);
    mCorpo->setObjectName(QStringLiteral("mCorpo"));
    mCorpo->SetDataSource(DSMain);
    mCorpo->SetDataField(QStringLiteral("Corpo"));
    mCorpo->setGeometry(x, 76, 470, 300);
    Etichetta(this, mCorpo, QStringLiteral("lCorpo"), QStringLiteral("Corpo:"), 12, 76);
    // Our own drop: a placeholder lands at the end of the body, and only while editing.
    mCorpo->setAcceptDrops(true);
    mCorpo->viewport()->installEventFilter(this);
    eDocEsterno = Edit(this, DSMain, QStringLiteral("DocEsterno"), x, 388, 436);
    Etichetta(this, eDocEsterno, QStringLiteral("lDocEsterno"), QStringLiteral("Nome file esterno:"), 12, 388);
    btDocEsterno = new QPushButton(QStringLiteral("..."), this);
    btDocEsterno->setObjectName(QStringLiteral("btDocEsterno"));
    btDocEsterno->setGeometry(x + 440, 388, 30, 24);
    btDocEsterno->setFocusPolicy(Qt::NoFocus);
    btDocEsterno->hide();
    connect(btDocEsterno, &QPushButton::clicked, this, [this] { ProteggiEvento([&] { ScegliDocEsterno(); }); });
    cbFlUtilizzo = new TKDBCheckBox(this);
    cbFlUtilizzo->setObjectName(QStringLiteral("cbFlUtilizzo"));
    cbFlUtilizzo->setText(QStringLiteral("Obsoleto"));
    cbFlUtilizzo->SetDataSource(DSMain);
    cbFlUtilizzo->SetDataField(QStringLiteral("FlUtilizzo"));
    cbFlUtilizzo->SetValueChecked(QStringLiteral("1"));
    cbFlUtilizzo->SetValueUnchecked(QStringLiteral("0"));
    cbFlUtilizzo->setGeometry(x, 420, 200, 22);

    lCampiVariabili = new QLabel(QStringLiteral("Campi Variabili"), this);
    lCampiVariabili->setObjectName(QStringLiteral("lCampiVariabili"));
    lCampiVariabili->move(x + 490, 12);
    lbCampiVariabili = new TListaCampiVariabili(this);
    lbCampiVariabili->setObjectName(QStringLiteral("lbCampiVariabili"));
    lbCampiVariabili->setGeometry(x + 490, 36, 210, 406);

    spDimW->move(x + 710, 450);
    ActiveControl = eIdTesto;

    // The placeholders of the site's query; without its file the module says so and the list
    // stays empty, and a failing query is told without keeping the form from opening.
    if (TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs()) {
        try {
            QStringList campi;
            if (invio->CaricaElencoCampiVariabili(campi, -1))
                lbCampiVariabili->addItems(campi);
        } catch (const std::exception &e) {
            const auto *x = dynamic_cast<const EXError *>(&e);
            MostraErrore(x ? x->Message() : QString::fromUtf8(e.what()));
        }
    }

    auto stato = DSMain->OnStateChange;
    DSMain->OnStateChange = [this, stato](TDataSource *s) {
        if (stato)
            stato(s);
        btDocEsterno->setVisible(InModificaTesto());
    };
    tTestiInvio->AfterOpen = [](TDataSet *ds) {
        if (TField *codice = ds->FindField(QStringLiteral("IdTesto")))
            codice->OnValidate = [ds](TField *f) {
                if (ds->State() == dsInsert)
                    ControllaCodice(static_cast<TXTable &>(*ds), f->AsString());
            };
    };
    tTestiInvio->BeforePost = [](TDataSet *ds) {
        TField *documento = ds->FieldByName(QStringLiteral("DocEsterno"));
        const QString file = documento->AsString();
        if (!file.isEmpty()) {
            if (!QFileInfo(file).isFile())
                throw EXError(QStringLiteral("File esterno non esistente"));
            // The file is the body.
            ds->FieldByName(QStringLiteral("Corpo"))->Clear();
        }
        if (ds->State() == dsInsert)
            ControllaCodice(static_cast<TXTable &>(*ds), ds->FieldByName(QStringLiteral("IdTesto"))->AsString());
    };
}

void TFwlra0099f::ControllaCodice(TXTable &tabella, const QString &codice)
{
    if (codice.trimmed().isEmpty())
        throw EXError(QStringLiteral("E' necessario inserire un codice."));
    TXDatabase *db = tabella.Database();
    if (db && db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_TestiInvio WHERE IdTesto = ") +
                            QuotedStrN(codice))
                      .toInt() > 0)
        throw EXError(QStringLiteral("Codice testo già esistente."));
}

bool TFwlra0099f::InModificaTesto() const { return StatoModifica(tTestiInvio); }

void TFwlra0099f::ScegliDocEsterno()
{
    TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs();
    if (!invio || !InModificaTesto())
        return;
    // A cancelled choice leaves no file: the body is the text again.
    const QString file = invio->RicercaModelliEmail();
    TField *documento = tTestiInvio->FieldByName(QStringLiteral("DocEsterno"));
    if (file.isEmpty())
        documento->Clear();
    else
        documento->SetAsString(file);
}

bool TFwlra0099f::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto != mCorpo->viewport())
        return TFDBChild::eventFilter(oggetto, evento);
    switch (evento->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(evento);
        if (InModificaTesto() && e->mimeData()->hasText())
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(evento);
        if (!InModificaTesto() || !e->mimeData()->hasText()) {
            e->ignore();
            return true;
        }
        const QString testo = e->mimeData()->text();
        ProteggiEvento([&] {
            // At the end, wherever it was dropped; the memo writes it with the record.
            QTextCursor c(mCorpo->document());
            c.movePosition(QTextCursor::End);
            c.insertText(testo);
            mCorpo->verticalScrollBar()->setValue(mCorpo->verticalScrollBar()->maximum());
        });
        e->acceptProposedAction();
        return true;
    }
    default:
        return TFDBChild::eventFilter(oggetto, evento);
    }
}
