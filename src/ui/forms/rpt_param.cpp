#include "ui/forms/rpt_param.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/pannelli.h"
#include "ui/controls/scala.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <cmath>

void InizializzaRPTParams(TRPTParams &p)
{
    p = TRPTParams();
    p.Titolo = QStringLiteral("Richiesta parametri");
    p.OrderByDSC = QStringLiteral("Codice;Descrizione");
    p.TipoStampaDSC = QStringLiteral("Sintetica;Analitica");
}

QString ClausolaOrderBy(int orderBy, const QString &campiIndice, const QStringList &campiTabella,
                        const QString &prefisso)
{
    if (orderBy < 0)
        return {};
    const auto primoCheIniziaCon = [&campiTabella](const QString &inizio) {
        for (const QString &c : campiTabella)
            if (c.startsWith(inizio, Qt::CaseInsensitive))
                return c;
        return QString();
    };
    QStringList campi = campiIndice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (campi.isEmpty()) {
        const QString id = primoCheIniziaCon(QStringLiteral("ID"));
        if (!id.isEmpty())
            campi << id;
    }
    if (orderBy > 0) {
        const QString ds = primoCheIniziaCon(QStringLiteral("DS"));
        if (!ds.isEmpty())
            campi.prepend(ds);
    }
    // No field to order by: no clause, rather than a bare "ORDER BY".
    if (campi.isEmpty())
        return {};
    for (QString &c : campi) {
        c = c.trimmed();
        if (!prefisso.isEmpty())
            c = prefisso + QLatin1Char('.') + c;
    }
    return QStringLiteral("ORDER BY ") + campi.join(QLatin1Char(','));
}

namespace {
bool LeggiNumero(const QString &codice, double &v)
{
    return TryStrToFloat(codice.trimmed(), v) && std::isfinite(v);
}
}  // namespace

bool CodiceNumericoValido(const QString &codice)
{
    double v;
    return LeggiNumero(codice, v);
}

QString SQLDescrizioneCodice(const QString &sqlRic, bool numerica, const QString &codice, const QString &condizione)
{
    // Only the placeholder the query was built with is replaced: a descriptor may hold brackets of
    // its own (T-SQL names), and the typed code reaches the statement only as a literal.
    if (!sqlRic.endsWith(SegnapostoRicerca))
        return {};
    QString valore;
    if (numerica) {
        double v;
        if (!LeggiNumero(codice, v))
            return {};
        valore = QString::number(v, 'g', 17);
    } else {
        valore = QuotedStrN(codice);
    }
    QString sql = sqlRic.left(sqlRic.size() - SegnapostoRicerca.size()) + valore;
    if (!condizione.trimmed().isEmpty()) {
        // The code's comparison is the last condition the query was built with.
        const QString where = QStringLiteral(" WHERE ");
        const qsizetype p = sql.lastIndexOf(where, -1, Qt::CaseInsensitive);
        if (p < 0)
            return {};
        sql.insert(p + where.size(), QLatin1Char('(') + condizione + QStringLiteral(") AND "));
    }
    return sql;
}

QString TroncaTestoCon(int larghezza, const QString &testo, const std::function<int(const QString &)> &misura)
{
    const QString punti = QStringLiteral("...");
    if (misura(punti) >= larghezza)
        return {};
    if (misura(testo) < larghezza)
        return testo;
    QString t = testo;
    while (!t.isEmpty() && misura(t + punti) >= larghezza)
        t.chop(1);
    return t + punti;
}

// ---------------------------------------------------------------- the dialog

namespace {
TXZEVPanel *Pannello(QWidget *padre, const char *nome, int y, int altezza)
{
    auto *p = new TXZEVPanel(padre);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFrameShape(QFrame::NoFrame);
    p->setGeometry(0, y, 442, altezza);
    return p;
}

QLabel *Etichetta(QWidget *padre, const QString &testo, int x, int y)
{
    auto *l = new QLabel(testo, padre);
    l->move(x, y);
    l->adjustSize();
    return l;
}
}  // namespace

TFdlgRptParam::TFdlgRptParam(QWidget *owner)
    : TfdlgBase(owner), qTemp(std::make_unique<TXQuery>()), tRicerca(std::make_unique<TXTable>())
{
    setObjectName(QStringLiteral("FdlgRptParam"));
    setWindowTitle(QStringLiteral("Richiesta parametri"));
    resize(442, 166);
    qTemp->setObjectName(QStringLiteral("qTemp"));
    tRicerca->setObjectName(QStringLiteral("TRicerca"));

    Limiti = Pannello(this, "Limiti", 0, 65);
    Image1 = new QLabel(Limiti);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 32, 32);
    const QIcon icona = QApplication::windowIcon();
    if (!icona.isNull())
        Image1->setPixmap(icona.pixmap(32, 32));
    Etichetta(Limiti, QStringLiteral("Da codice:"), 52, 12);
    Etichetta(Limiti, QStringLiteral("A codice:"), 52, 38);
    edDaCodice = new TKEdit(Limiti);
    edDaCodice->setObjectName(QStringLiteral("edDaCodice"));
    edDaCodice->setProperty("Tag", 1);
    edDaCodice->setGeometry(120, 8, 120, 21);
    edACodice = new TKEdit(Limiti);
    edACodice->setObjectName(QStringLiteral("edACodice"));
    edACodice->setProperty("Tag", 2);
    edACodice->setGeometry(120, 34, 120, 21);
    dsDaCodice = Etichetta(Limiti, QString(), 248, 12);
    dsDaCodice->setObjectName(QStringLiteral("dsDaCodice"));
    dsACodice = Etichetta(Limiti, QString(), 248, 38);
    dsACodice->setObjectName(QStringLiteral("dsACodice"));
    Linea = new QFrame(Limiti);
    Linea->setObjectName(QStringLiteral("Linea"));
    Linea->setFrameShape(QFrame::HLine);
    Linea->setFrameShadow(QFrame::Sunken);
    Linea->setGeometry(2, 61, 438, 2);

    CTipoStampa = Pannello(this, "CTipoStampa", 65, 28);
    Etichetta(CTipoStampa, QStringLiteral("Tipo stampa:"), 52, 7);
    cbTipoStampa = new QComboBox(CTipoStampa);
    cbTipoStampa->setObjectName(QStringLiteral("cbTipoStampa"));
    cbTipoStampa->setGeometry(120, 3, 145, 21);
    COrdinamento = Pannello(this, "COrdinamento", 93, 28);
    Etichetta(COrdinamento, QStringLiteral("Ordinamento:"), 52, 7);
    cbOrdinamento = new QComboBox(COrdinamento);
    cbOrdinamento->setObjectName(QStringLiteral("cbOrdinamento"));
    cbOrdinamento->setGeometry(120, 3, 145, 21);
    Fine = Pannello(this, "Fine", 121, 10);
    btOk->setGeometry(280, 134, 77, 25);
    btAnnulla->setGeometry(361, 134, 77, 25);

    for (TKEdit *e : {edDaCodice, edACodice}) {
        e->installEventFilter(this);
        e->OnEndRicerca = [this, e](QObject *) { DescriviDaRicerca(e); };
        e->OnRicerca = [this](QObject *, QString &where) { where = CondizioneCorrente(); };
    }
    // Codes described under another kind are described again under the new one.
    connect(cbTipoStampa, &QComboBox::currentIndexChanged, this, [this] {
        if (!CondizioneRicerca)
            return;
        ProteggiEvento([this] {
            Codice[0] = Codice[1] = QStringLiteral("___");
            dsDaCodice->clear();
            dsACodice->clear();
            DescriviCodice(edDaCodice);
            DescriviCodice(edACodice);
        });
    });
}

QString TFdlgRptParam::CondizioneCorrente() const
{
    return CondizioneRicerca ? CondizioneRicerca(CTipoStampa->isHidden() ? -1 : cbTipoStampa->currentIndex())
                             : QString();
}

TFdlgRptParam::~TFdlgRptParam() = default;

QString TFdlgRptParam::TroncaTesto(int larghezza, const QString &testo)
{
    const QFontMetrics fm(font());
    return TroncaTestoCon(larghezza, testo, [&fm](const QString &t) { return fm.horizontalAdvance(t); });
}

QLabel *TFdlgRptParam::EtichettaDi(const TKEdit *edit) const { return edit == edDaCodice ? dsDaCodice : dsACodice; }

int TFdlgRptParam::LarghezzaClient() const { return width(); }

void TFdlgRptParam::Prepara(TRPTParams &p)
{
    // The table of the codes; a table that does not open leaves the codes without descriptions.
    try {
        if (auto *t = dynamic_cast<TXTable *>(p.DSRicerca)) {
            tRicerca->SetDatabase(t->Database());
            tRicerca->SetTableName(t->TableName());
        } else if (auto *lk = dynamic_cast<TXlkTable *>(p.DSRicerca)) {
            // A lookup bound to its connection directly has no name to find it by.
            TXDatabase *db = lk->SQLConnection();
            tRicerca->SetDatabase(db ? db : ZEVSession().GetDatabase(lk->DatabaseName()));
            tRicerca->SetTableName(lk->TableName());
        }
        if (p.DSRicerca)
            tRicerca->Open();
    } catch (const std::exception &) {
    }

    setWindowTitle(p.Titolo);
    const auto riempi = [](QComboBox *cb, TXZEVPanel *pannello, const QString &voci, int indice) {
        pannello->setVisible(indice >= 0);
        if (indice < 0)
            return;
        cb->clear();
        cb->addItems(voci.split(QLatin1Char(';')));
        cb->setCurrentIndex(indice < cb->count() ? indice : -1);
    };
    riempi(cbTipoStampa, CTipoStampa, p.TipoStampaDSC, p.TipoStampa);
    riempi(cbOrdinamento, COrdinamento, p.OrderByDSC, p.OrderBy);
    // The panels stack from the top; the buttons follow the last one shown.
    int y = 0;
    for (TXZEVPanel *pannello : {Limiti, CTipoStampa, COrdinamento, Fine})
        if (!pannello->isHidden()) {
            pannello->move(0, y);
            y += pannello->height();
        }
    const int yPulsanti = y + ScalaValore(2);
    btOk->move(btOk->x(), yPulsanti);
    btAnnulla->move(btAnnulla->x(), yPulsanti);
    int altezza = yPulsanti + btOk->height() + ScalaValore(8);

    SQLRic.clear();
    DefRic_File.clear();
    Numerica = false;
    CondizioneRicerca = p.CondizioneRicerca;
    const TXRigoTabDef *campo = nullptr;
    if (tRicerca->Active() && tRicerca->TabellaDef())
        campo = tRicerca->TabellaDef()->GetCampo(p.NCRicerca);
    const bool dalDizionario = campo && campo->TipoRicerca() > 0;
    if (dalDizionario || (tRicerca->Active() && !p.NCRicerca.isEmpty() && !p.DescrittoreRicerca.isEmpty())) {
        TXDatabase *db = tRicerca->Database();
        qTemp->SetDatabase(db);
        DefRic_File = dalDizionario ? GetDescrittoreRicerca(tRicerca->TabellaDef().get(), p.NCRicerca)
                                    : p.DescrittoreRicerca;
        if (const qsizetype barra = DefRic_File.indexOf(QLatin1Char('|')); barra >= 0)
            DefRic_File = DefRic_File.mid(barra + 1);
        const QString file = db ? db->GetNomeDescrittore(DefRic_File, QStringLiteral(".ric")) : QString();
        QStringList righe;
        if (!file.isEmpty()) {
            try {
                const QString nome = QFileInfo(file).completeBaseName();
                if (ZoomConfig().FileExist(file, nome))
                    ZoomConfig().LoadFromFile(file, nome, righe);
            } catch (const std::exception &) {
                righe.clear();
            }
        }
        if (!righe.isEmpty()) {
            QString colonna = p.NCRicerca;
            const QString inizio = p.NCRicerca.toUpper() + QLatin1Char('=');
            for (const QString &voce : dalDizionario ? campo->AssocCampi().split(QLatin1Char('|')) : QStringList())
                if (voce.toUpper().startsWith(inizio)) {
                    colonna = voce.mid(inizio.size());
                    break;
                }
            SQLRic = QStringLiteral("SELECT ") + ValoreRicerca(righe, QStringLiteral("Select")) +
                     QStringLiteral(" WHERE ") + colonna + QStringLiteral(" = ") + SegnapostoRicerca;
            if (!p.DSRicerca->Active())
                p.DSRicerca->Open();
            TField *codice = p.DSRicerca->FindField(p.NCRicerca);
            Numerica = codice && IsTipoNumerico(codice->DataType());
            if (codice && !Numerica) {
                const int w = QFontMetrics(edDaCodice->font()).horizontalAdvance(QStringLiteral("M")) *
                                  codice->DisplayWidth() +
                              ScalaValore(18);
                for (TKEdit *e : {edDaCodice, edACodice}) {
                    e->resize(w, e->height());
                    EtichettaDi(e)->move(e->geometry().right() + 1 + ScalaValore(10), EtichettaDi(e)->y());
                }
            }
            for (TKEdit *e : {edDaCodice, edACodice}) {
                e->Ricerca()->Tipo = trLookUp;
                e->Ricerca()->Descrittore = DefRic_File;
                e->SetRicercaCampo(colonna);
            }
        }
    }

    int larghezza = width();
    const int destraCodice = edDaCodice->geometry().right() + 1;
    if (!SQLRic.isEmpty()) {
        larghezza = std::max(larghezza, ScalaValore(16) + destraCodice +
                                            QFontMetrics(font()).horizontalAdvance(QString(20, QLatin1Char('A'))));
    } else {
        const bool combo = !CTipoStampa->isHidden() || !COrdinamento->isHidden();
        larghezza = ScalaValore(8) + (combo ? cbOrdinamento->geometry().right() + 1 : destraCodice);
    }
    setFixedSize(larghezza, altezza);
    for (TXZEVPanel *pannello : {Limiti, CTipoStampa, COrdinamento, Fine})
        pannello->resize(larghezza, pannello->height());
    Linea->resize(larghezza - ScalaValore(4), Linea->height());
    btAnnulla->move(larghezza - ScalaValore(8) - btAnnulla->width(), btAnnulla->y());
    btOk->move(btAnnulla->x() - ScalaValore(4) - btOk->width(), btOk->y());

    Codice[0] = Codice[1] = QStringLiteral("___");
    edDaCodice->setText(p.Da);
    edACodice->setText(p.A);
    DescriviCodice(edDaCodice);
    DescriviCodice(edACodice);
}

void TFdlgRptParam::DescriviCodice(TKEdit *edit)
{
    if (SQLRic.isEmpty())
        return;
    const int i = edit == edDaCodice ? 0 : 1;
    const QString testo = edit->text();
    if (testo == Codice[i])
        return;
    QLabel *etichetta = EtichettaDi(edit);
    if (testo.isEmpty()) {
        etichetta->clear();
        Codice[i] = testo;
        return;
    }
    // A code that cannot be a value of the field is not looked up: the label stays as it was.
    const QString sql = SQLDescrizioneCodice(SQLRic, Numerica, testo, CondizioneCorrente());
    if (!sql.isEmpty()) {
        try {
            qTemp->Close();
            qTemp->SetSQL(sql);
            qTemp->Open();
            if (!qTemp->Eof() && qTemp->FieldCount() >= 2)
                etichetta->setText(TroncaTesto(width() - ScalaValore(2) - etichetta->x(),
                                               qTemp->Fields().at(1)->AsString()));
            qTemp->Close();
        } catch (const std::exception &) {
        }
    }
    Codice[i] = testo;
}

void TFdlgRptParam::DescriviDaRicerca(TKEdit *edit)
{
    if (edit->RetRicerca.size() < 2)
        return;
    const QString voce = edit->RetRicerca.at(1);
    QLabel *etichetta = EtichettaDi(edit);
    etichetta->setText(
        TroncaTesto(width() - ScalaValore(2) - etichetta->x(), voce.mid(voce.indexOf(QLatin1Char('=')) + 1)));
}

bool TFdlgRptParam::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && (o == edDaCodice || o == edACodice)) {
        auto *edit = static_cast<TKEdit *>(o);
        ProteggiEvento([this, edit] { DescriviCodice(edit); });
    }
    return TfdlgBase::eventFilter(o, e);
}

void TFdlgRptParam::accept()
{
    if (Numerica) {
        const struct {
            TKEdit *edit;
            const char *messaggio;
        } controlli[] = {
            {edDaCodice, "Il campo 'Da Codice' deve contenere un valore numerico!"},
            {edACodice, "Il campo 'A Codice' deve contenere un valore numerico!"},
        };
        for (const auto &c : controlli)
            if (!c.edit->text().isEmpty() && !CodiceNumericoValido(c.edit->text())) {
                MostraMessaggio(QString::fromUtf8(c.messaggio), mtWarning, mbOK, 0);
                c.edit->setFocus();
                return;
            }
    }
    TfdlgBase::accept();
}

void TFdlgRptParam::Restituisci(TRPTParams &p)
{
    p.Da = edDaCodice->text();
    p.A = edACodice->text();
    p.OrderBy = COrdinamento->isHidden() ? p.OrderBy : cbOrdinamento->currentIndex();
    p.TipoStampa = CTipoStampa->isHidden() ? p.TipoStampa : cbTipoStampa->currentIndex();
    p.OrderByString.clear();
    try {
        QString indice;
        QStringList campi;
        try {
            TXSQLDataSet lettore;
            lettore.SetSQLConnection(tRicerca->Database());
            lettore.FTableName = tRicerca->TableName();
            const QList<TIndexDef> &indici = lettore.IndiciTabella();
            if (!indici.isEmpty())
                indice = indici.first().Fields;
        } catch (const std::exception &) {
            indice.clear();
        }
        if (tRicerca->Active())
            for (TField *f : tRicerca->Fields())
                campi << f->FieldName();
        p.OrderByString = ClausolaOrderBy(p.OrderBy, indice, campi, p.OrderByPrefisso);
    } catch (const EXError &e) {
        MostraMessaggio(e.Message(), mtWarning, mbOK, 0);
        p.OrderByString.clear();
    }
}

bool EseguiRptParam(QWidget *owner, TRPTParams &p)
{
    std::unique_ptr<TFdlgRptParam> d(CreaDialogo<TFdlgRptParam>(owner));
    d->Prepara(p);
    if (d->exec() != QDialog::Accepted)
        return false;
    d->Restituisci(p);
    return true;
}
