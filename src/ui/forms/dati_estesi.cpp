#include "ui/forms/dati_estesi.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/pannelli.h"
#include "ui/controls/scala.h"
#include "ui/forms/form_base.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TFormatoNumero FormatoDaCodice(int codice)
{
    // The dictionary's codes are not the enumeration's positions (5 and 7 swap places).
    switch (codice) {
    case 1: return fnIntero;
    case 2: return fnValoreIT;
    case 3: return fnPrezzoIT;
    case 4: return fnValoreES;
    case 5: return fnCambio;
    case 6: return fnQuantita;
    case 7: return fnPrezzoES;
    case 8: return fnQuantitaSec;
    default: return fnNessuno;
    }
}

bool CampoMemo(const TField *f)
{
    const TFieldType t = f->DataType();
    return t == ftMemo || t == ftWideMemo || t == ftFmtMemo;
}

} // namespace

TXAreaUtente::TXAreaUtente(TXForm *form, TXTable *tabella, QWidget *parente)
    : QObject(form), Form(form), Parente(parente), qDescrizioni(new TXQuery(form)), Tabella(tabella)
{
    qDescrizioni->setObjectName(QStringLiteral("qDescrizioni"));
    qDescrizioni->SetDatabase(tabella->Database());
}

TXAreaUtente::~TXAreaUtente()
{
    // The fields outlive the area when the table is not the form's: they must not call back.
    if (Tabella)
        for (int i = 0; i < MaxDescrizioni; ++i)
            if (TField *f = Tabella->FindField(Descrizioni[i].Campo))
                f->OnChange = nullptr;
}

QString TXAreaUtente::ValoreSQL(const TField *campo, const TXDatabase *db)
{
    if (dynamic_cast<const TXStringField *>(campo) || IsTipoTesto(campo->DataType()) || CampoMemo(campo))
        return QuotedStrN(campo->AsString());
    const QVariant v = campo->Value();
    if (campo->DataType() == ftBoolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (IsTipoData(campo->DataType())) {
        const TDateTime d = campo->AsDateTime();
        return db ? db->FormatDataSQL(d) : TXDatabase::FormatDataSQL(tdbSQLServer, d);
    }
    if (IsTipoNumerico(campo->DataType())) {
        const double d = campo->AsFloat();
        if (d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return QuotedStrN(campo->AsString());
}

QString TXAreaUtente::SQLDescrizione(TXDatabase *db, const QString &descrittore)
{
    if (!db || descrittore.isEmpty())
        return QString();
    const QString file = db->GetNomeDescrittore(descrittore, QStringLiteral(".ric"));
    if (file.isEmpty())
        return QString();
    QStringList righe;
    ZoomConfig().LoadFromFile(file, QString(), righe);
    QString select = ValoreRicerca(righe, QStringLiteral("Select"));
    if (select.isEmpty())
        return QString();
    const qsizetype virgola = select.indexOf(QLatin1Char(','));
    if (virgola >= 0)
        select += QStringLiteral(" WHERE ") + select.left(virgola).trimmed();
    return QStringLiteral("SELECT ") + select;
}

void TXAreaUtente::AggiornaDescrizione(TField *campo)
{
    if (!campo)
        return;
    TXDescrizioni *voce = nullptr;
    for (int i = 0; i < MaxDescrizioni; ++i)
        if (Descrizioni[i].Campo.compare(campo->FieldName(), Qt::CaseInsensitive) == 0) {
            voce = &Descrizioni[i];
            break;
        }
    if (!voce || !voce->Etichetta)
        return;
    QLineEdit *box = voce->Etichetta;
    const bool maiDimensionato = box->width() == 1;
    if (campo->IsNull() && !maiDimensionato) {
        box->clear();
        return;
    }
    try {
        if (voce->SQL.isEmpty())
            throw EXError(QStringLiteral("Descrittore non trovato"));
        // Without a value a box never sized learns its width from an empty answer.
        const QString valore = campo->IsNull() ? QStringLiteral("NULL") : ValoreSQL(campo, Tabella->Database());
        qDescrizioni->Close();
        qDescrizioni->SetSQL(voce->SQL + QStringLiteral(" = ") + valore);
        qDescrizioni->Open();
        if (qDescrizioni->FieldCount() < 2)
            throw EXError(QStringLiteral("La ricerca non ha una descrizione"));
        TField *descrizione = qDescrizioni->Fields().at(1);
        if (maiDimensionato)
            box->resize(box->fontMetrics().horizontalAdvance(QString(descrizione->DisplayWidth(), QLatin1Char('A'))),
                        box->height());
        box->setText(qDescrizioni->IsEmpty() ? QString() : descrizione->AsString());
        qDescrizioni->Close();
    } catch (...) {
        try {
            qDescrizioni->Close();
        } catch (...) {
        }
        box->clear();
        if (box->width() == 1) {
            box->resize(3, box->height());
            box->hide();
        }
    }
}

void TXAreaUtente::AggiornaDescrizioni()
{
    for (int i = 0; i < MaxDescrizioni; ++i) {
        TField *f = Tabella->FindField(Descrizioni[i].Campo);
        if (!f)
            break;
        AggiornaDescrizione(f);
    }
}

void TXAreaUtente::CreaControlli(TDataSource *sorgente)
{
    const int fineEtichette = ScalaValore(100);
    int y = ScalaValore(8);
    const int w = Form->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    QList<QLineEdit *> boxes;
    for (const QString &nome : DividiNomiCampi(Tabella->CampiAreaUT())) {
        TField *campo = Tabella->FindField(nome);
        if (!campo)
            continue;
        int dummy = 0;
        if (Tabella->GetAttributoCampo(nome, acVisibile, dummy) == 0)
            continue;
        const TXRigoTabDef *rigo = Tabella->RigoCampo(nome);
        const QString captionDiz = rigo ? rigo->Etichetta() : QString();
        QString caption = campo->DisplayLabel();
        if (!captionDiz.isEmpty() && campo->DisplayLabel() == campo->FieldName())
            caption = captionDiz;
        const int tipoInput = Tabella->GetAttributoCampo(nome, acTipoInput, dummy);

        QWidget *controllo = nullptr;
        TKDBEdit *edit = nullptr;
        bool conEtichetta = true;
        if (campo->Lookup()) {
            auto *c = new TKDBLUCombo(Parente);
            c->SetDataSource(sorgente);
            c->SetDataField(nome);
            c->resize((campo->DisplayWidth() + 1) * w, c->sizeHint().height());
            controllo = c;
        } else if (campo->DataType() == ftBoolean || tipoInput == 3) {
            auto *c = new TKDBCheckBox(Parente);
            c->setText(caption);
            c->SetValueChecked(QStringLiteral("1"));
            c->SetValueUnchecked(QStringLiteral("0"));
            c->SetDataSource(sorgente);
            c->SetDataField(nome);
            c->resize(caption.size() * w + 25, c->sizeHint().height());
            controllo = c;
            conEtichetta = false;
        } else if (CampoMemo(campo)) {
            auto *c = new TKDBMemo(Parente);
            c->SetDataSource(sorgente);
            c->SetDataField(nome);
            c->resize(30 * w, 53);
            controllo = c;
        } else if (tipoInput == 2) {
            auto *c = new TKComboBox(Parente);
            c->SetStyle(TKComboBox::csDropDownList);
            c->SetDataSource(sorgente);
            c->SetDataField(nome);
            c->resize(32 * w, c->sizeHint().height());
            controllo = c;
        } else {
            edit = new TKDBEdit(Parente);
            edit->SetDataSource(sorgente);
            edit->SetDataField(nome);
            if (IsTipoTesto(campo->DataType()) && campo->Size() > 0)
                edit->setMaxLength(campo->Size());
            edit->SetFormato(FormatoDaCodice(Tabella->GetAttributoCampo(nome, acTipoNumero, dummy)));
            const int larghezza = IsTipoData(campo->DataType()) ? 70 : (campo->DisplayWidth() + 1) * w;
            edit->resize(larghezza, edit->sizeHint().height());
            controllo = edit;
        }
        controllo->setObjectName(QStringLiteral("XUT_") + nome);
        controllo->move(fineEtichette, y);
        controllo->show();
        if (!PrimoControllo)
            PrimoControllo = controllo;

        int colonna = 0;
        const int ricerca = edit ? Tabella->GetAttributoCampo(nome, acTipoRicerca, colonna) : trNessuna;
        if (edit && (ricerca == trPosizione || ricerca == trLookUp)) {
            if (MaxDescrizioni < NumeroDescrizioni) {
                auto *box = new QLineEdit(Parente);
                box->setObjectName(QStringLiteral("XDS_") + nome);
                box->setReadOnly(true);
                box->setFocusPolicy(Qt::ClickFocus);
                QPalette p = box->palette();
                p.setColor(QPalette::Base, ColoreReadOnly);
                box->setPalette(p);
                box->setGeometry(edit->x() + edit->width() + 4, y, 1, edit->height());
                box->show();
                QString descrittore = Tabella->GetDescrittoreRicerca(nome);
                if (const qsizetype barra = descrittore.indexOf(QLatin1Char('|')); barra >= 0)
                    descrittore = descrittore.mid(barra + 1);
                TXDescrizioni &voce = Descrizioni[MaxDescrizioni++];
                voce.Etichetta = box;
                voce.Campo = nome;
                try {
                    voce.SQL = SQLDescrizione(Tabella->Database(), descrittore);
                } catch (...) {
                    voce.SQL.clear();
                }
                campo->OnChange = [this](TField *f) { AggiornaDescrizione(f); };
                boxes.append(box);
                AggiornaDescrizione(campo);
            }
        }
        const int altezzaRiga = (controllo->height() + 4) / 4 * 4;
        if (conEtichetta) {
            auto *l = new TKLabel(caption + QLatin1Char(':'), Parente);
            l->setObjectName(QStringLiteral("XLB_") + nome);
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
            const int larghezza = l->fontMetrics().horizontalAdvance(QLatin1Char(' ') + caption);
            l->setGeometry(fineEtichette - 4 - larghezza, y + 4, larghezza, l->sizeHint().height());
            l->SetFocusControl(controllo);
            l->show();
        }
        y += altezzaRiga;
    }
    int sinistra = 0;
    for (QLineEdit *b : boxes)
        sinistra = std::max(sinistra, b->x());
    for (QLineEdit *b : boxes)
        b->move(sinistra, b->y());
    // The scroll box scrolls over what does not fit.
    Parente->setMinimumSize(Parente->childrenRect().right() + 8, y + ScalaValore(8));
}

// ---------------------------------------------------------------- the page

void TXForm::InitDatiEstensione(TDataSource *DataSource, TXTable *Tabella)
{
    if (FXEstensione->Manuale || !Tabella || FXAreaUtente)
        return;
    TKPageControl *pagine = nullptr;
    QList<QWidget *> altri;
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        if (!pagine)
            if (auto *pc = qobject_cast<TKPageControl *>(w)) {
                pagine = pc;
                continue;
            }
        altri.append(w);
    }
    const bool creato = !pagine;
    if (creato) {
        pagine = new TKPageControl(this);
        pagine->setObjectName(QStringLiteral("XPageControl"));
        if (!layout()) {
            auto *l = new QVBoxLayout(this);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(pagine);
        } else {
            pagine->setGeometry(rect());
        }
        pagine->show();
        FXPageControl = pagine;
        FXPagina1 = new QWidget();
        FXPagina1->setObjectName(QStringLiteral("XPagina1"));
        pagine->addTab(FXPagina1, QStringLiteral("Dati generali"));
        if (auto *marcatore = findChild<QWidget *>(QStringLiteral("spDimW")))
            marcatore->move(marcatore->x(), marcatore->y() + 30);
    }
    FXPagina2 = new QWidget();
    FXPagina2->setObjectName(QStringLiteral("XPagina2"));
    const int posizione = FXEstensione->Posizione;
    if (posizione >= 0 && posizione <= pagine->count())
        pagine->insertTab(posizione, FXPagina2, QStringLiteral("Dati estesi"));
    else
        pagine->addTab(FXPagina2, QStringLiteral("Dati estesi"));
    FXScrollBox = new TXZEVScrollBox(FXPagina2);
    FXScrollBox->setObjectName(QStringLiteral("XScrollBox"));
    FXScrollBox->setFrameShape(QFrame::NoFrame);
    auto *lPagina = new QVBoxLayout(FXPagina2);
    lPagina->setContentsMargins(0, 0, 0, 0);
    lPagina->addWidget(FXScrollBox);
    if (creato) {
        pagine->setCurrentIndex(pagine->indexOf(FXPagina1));
        for (QWidget *w : altri) {
            const bool visibile = !w->isHidden();
            const QPoint pos = w->pos();
            w->setParent(FXPagina1);
            w->move(pos);
            w->setVisible(visibile);
        }
    }
    if (!Tabella->Active())
        Tabella->Open();
    FXAreaUtente = new TXAreaUtente(this, Tabella, FXScrollBox->Contenuto());
    FXDataSource = new TDataSource(this);
    FXDataSource->SetDataSet(Tabella);
    FXDataSource->OnDataChange = [this](TDataSource *, TField *campo) {
        if (!campo && FXAreaUtente)
            FXAreaUtente->AggiornaDescrizioni();
    };
    FXAreaUtente->CreaControlli(DataSource);
    if (creato) {
        const int tab = pagine->tabBar()->sizeHint().height();
        SetClientWidth(width() + 4);
        SetClientHeight(height() + tab + 2);
    }
}
