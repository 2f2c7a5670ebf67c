#include "ui/controls/planner.h"

#include "ui/controls/controlli_comuni.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace {
const QColor GrigioTesto(115, 115, 115);
constexpr int AltezzaTitolo = 18;
}

TXNuvoTMSFNCPlanner::TXNuvoTMSFNCPlanner(QWidget *parent) : QAbstractScrollArea(parent)
{
    FontTimeline.setBold(true);
    FontTimeline.setPointSize(14);
    FontSottoUnita.setPointSize(8);
    FontPosizioni.setPointSize(12);
    FontGruppi.setPointSize(12);
    ColoreAreeSpostamento = QColor(169, 169, 169);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    FInizio = QDateTime(QDate::currentDate(), QTime(0, 0));
    AggiornaBarre();
}

void TXNuvoTMSFNCPlanner::EndUpdate()
{
    FNucleo.EndUpdate();
    if (FSelezionato >= FNucleo.Conta())
        FSelezionato = -1;
    if (!FNucleo.InAggiornamento())
        viewport()->update();
}

void TXNuvoTMSFNCPlanner::ClearItems()
{
    FNucleo.Clear();
    FSelezionato = -1;
    if (!FNucleo.InAggiornamento())
        viewport()->update();
}

void TXNuvoTMSFNCPlanner::ImpostaMinutiUnita(int minuti)
{
    if (minuti <= 0 || 1440 % minuti != 0)
        return;
    FNucleo.MinutiUnita = minuti;
    FNucleo.BeginUpdate();
    FNucleo.EndUpdate();
    AggiornaBarre();
    viewport()->update();
}

void TXNuvoTMSFNCPlanner::ImpostaInizio(const QDateTime &inizio)
{
    if (!inizio.isValid())
        return;
    FInizio = inizio;
    AggiornaBarre();
    const QTime t = inizio.time();
    const double unita = (t.hour() * 60 + t.minute()) / double(FNucleo.MinutiUnita);
    verticalScrollBar()->setValue(int(unita * DimensioneUnita));
    viewport()->update();
}

void TXNuvoTMSFNCPlanner::SelezionaItem(int i)
{
    if (i < -1 || i >= FNucleo.Conta())
        return;
    FSelezionato = i;
    viewport()->update();
    if (i >= 0 && OnItemSelected)
        OnItemSelected(i);
}

int TXNuvoTMSFNCPlanner::AltezzaIntestazione() const
{
    return QFontMetrics(FontPosizioni).height() + 10;
}

int TXNuvoTMSFNCPlanner::LarghezzaTimeline() const
{
    return QFontMetrics(FontTimeline).horizontalAdvance(QStringLiteral("00")) +
           QFontMetrics(FontSottoUnita).horizontalAdvance(QStringLiteral("00")) + 12 + MargineSinistro;
}

int TXNuvoTMSFNCPlanner::LarghezzaGiorno() const
{
    const int spazio = viewport()->width() - LarghezzaTimeline();
    return std::max(1, spazio / std::max(1, Posizioni));
}

double TXNuvoTMSFNCPlanner::UnitaInCima() const
{
    return verticalScrollBar()->value() / double(std::max(1, DimensioneUnita));
}

void TXNuvoTMSFNCPlanner::AggiornaBarre()
{
    const int contenuto = FNucleo.UnitaGiorno() * DimensioneUnita + MargineInferiore;
    const int visibile = std::max(0, viewport()->height() - AltezzaIntestazione());
    verticalScrollBar()->setRange(0, std::max(0, contenuto - visibile));
    verticalScrollBar()->setPageStep(visibile);
    verticalScrollBar()->setSingleStep(DimensioneUnita);
}

QString TXNuvoTMSFNCPlanner::TestoIntestazione(int posizione) const
{
    return FInizio.date().addDays(posizione).toString(FormatoIntestazione);
}

QString TXNuvoTMSFNCPlanner::TestoIntestazioneVisibile(int posizione) const
{
    const QFontMetrics m(FontPosizioni);
    const int spazio = LarghezzaGiorno() - 4;
    const QDate giorno = FInizio.date().addDays(posizione);
    for (const QString &formato : {FormatoIntestazione, QStringLiteral("dd/MM"), QStringLiteral("dd")}) {
        const QString t = giorno.toString(formato);
        if (m.horizontalAdvance(t) <= spazio)
            return t;
    }
    return giorno.toString(QStringLiteral("dd"));
}

QRect TXNuvoTMSFNCPlanner::RettangoloCella(const QDate &giorno, int unita) const
{
    const qint64 d = FInizio.date().daysTo(giorno);
    if (d < 0 || d >= Posizioni || unita < 0 || unita >= FNucleo.UnitaGiorno())
        return {};
    const int x = LarghezzaTimeline() + int(d) * LarghezzaGiorno();
    const int y = AltezzaIntestazione() + unita * DimensioneUnita - verticalScrollBar()->value();
    return QRect(x, y, LarghezzaGiorno(), DimensioneUnita);
}

QRect TXNuvoTMSFNCPlanner::RettangoloItem(int i) const
{
    if (i < 0 || i >= FNucleo.Conta() || FNucleo.InAggiornamento())
        return {};
    const QDate giorno = FNucleo.Item(i).Inizio.date();
    const qint64 d = FInizio.date().daysTo(giorno);
    if (d < 0 || d >= Posizioni)
        return {};
    const int larghezza = LarghezzaGiorno();
    const int colonne = std::max(1, FNucleo.Colonne(i));
    const double passo = (larghezza - 4) / double(colonne);
    const int x = LarghezzaTimeline() + int(d) * larghezza + 2 + int(std::floor(FNucleo.Colonna(i) * passo));
    const int y = AltezzaIntestazione() + int(std::lround(FNucleo.UnitaInizio(i) * DimensioneUnita)) -
                  verticalScrollBar()->value();
    const int h = std::max(1, int(std::lround((FNucleo.UnitaFine(i) - FNucleo.UnitaInizio(i)) * DimensioneUnita)));
    return QRect(x, y, std::max(1, int(std::floor(passo)) - 1), h);
}

int TXNuvoTMSFNCPlanner::ItemAlPunto(const QPoint &p) const
{
    if (p.y() < AltezzaIntestazione() || p.x() < LarghezzaTimeline())
        return -1;
    const double da = UnitaInCima();
    const double a = da + (viewport()->height() - AltezzaIntestazione()) / double(std::max(1, DimensioneUnita));
    // The last drawn is on top: look from the end.
    const QVector<int> visibili = FNucleo.Visibili(FInizio.date(), Posizioni, da, a);
    for (int k = visibili.size() - 1; k >= 0; --k)
        if (RettangoloItem(visibili[k]).contains(p))
            return visibili[k];
    return -1;
}

bool TXNuvoTMSFNCPlanner::CellaAlPunto(const QPoint &p, QDate &giorno, int &unita) const
{
    if (p.y() < AltezzaIntestazione() || p.x() < LarghezzaTimeline())
        return false;
    const int d = (p.x() - LarghezzaTimeline()) / LarghezzaGiorno();
    const int u = (p.y() - AltezzaIntestazione() + verticalScrollBar()->value()) / std::max(1, DimensioneUnita);
    if (d < 0 || d >= Posizioni || u < 0 || u >= FNucleo.UnitaGiorno())
        return false;
    giorno = FInizio.date().addDays(d);
    unita = u;
    return true;
}

void TXNuvoTMSFNCPlanner::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    AggiornaBarre();
}

void TXNuvoTMSFNCPlanner::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool TXNuvoTMSFNCPlanner::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto *h = static_cast<QHelpEvent *>(e);
        const int i = ItemAlPunto(h->pos());
        if (i >= 0 && !FNucleo.Item(i).Hint.isEmpty())
            QToolTip::showText(h->globalPos(), FNucleo.Item(i).Hint, viewport(), RettangoloItem(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void TXNuvoTMSFNCPlanner::mousePressEvent(QMouseEvent *e)
{
    ProteggiEvento([&] {
        if (e->button() != Qt::LeftButton)
            return;
        const int i = ItemAlPunto(e->position().toPoint());
        if (i >= 0)
            SelezionaItem(i);
    });
}

void TXNuvoTMSFNCPlanner::mouseDoubleClickEvent(QMouseEvent *e)
{
    ProteggiEvento([&] {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint p = e->position().toPoint();
        const int i = ItemAlPunto(p);
        if (i >= 0) {
            if (OnItemDblClick)
                OnItemDblClick(i);
            return;
        }
        QDate giorno;
        int unita = 0;
        if (!CellaAlPunto(p, giorno, unita) || !OnBeforeOpenInsertDialog)
            return;
        const int minuti = unita * FNucleo.MinutiUnita;
        const QDateTime inizio(giorno, QTime(minuti / 60, minuti % 60));
        OnBeforeOpenInsertDialog(inizio, inizio.addSecs(FNucleo.MinutiUnita * 60));
    });
}

void TXNuvoTMSFNCPlanner::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int sinistra = LarghezzaTimeline();
    const int alto = AltezzaIntestazione();
    const int larghezza = LarghezzaGiorno();
    const int scorrimento = verticalScrollBar()->value();
    const int unitaGiorno = FNucleo.UnitaGiorno();
    const double da = UnitaInCima();
    const double a = da + (h - alto) / double(std::max(1, DimensioneUnita));

    p.fillRect(viewport()->rect(), Riempimento);
    p.save();
    p.setClipRect(QRect(sinistra, alto, w - sinistra, h - alto));
    // Cells: the working hours white, the rest in the fill colour.
    const int primaUnita = std::max(0, int(da));
    const int ultimaUnita = std::min(unitaGiorno - 1, int(a) + 1);
    for (int d = 0; d < Posizioni; ++d) {
        const int x = sinistra + d * larghezza;
        for (int u = primaUnita; u <= ultimaUnita; ++u) {
            const QRect cella(x, alto + u * DimensioneUnita - scorrimento, larghezza, DimensioneUnita);
            const bool attiva = u >= UnitaAttivaInizio && u < UnitaAttivaFine;
            p.fillRect(cella, attiva ? QColor(Qt::white) : Riempimento);
            p.setPen(QColor(220, 226, 232));
            p.drawLine(cella.bottomLeft(), cella.bottomRight());
        }
        p.setPen(BordoPosizioni.darker(115));
        p.drawLine(x, alto, x, h);
    }

    // Items: only those the view shows.
    const QVector<int> visibili = FNucleo.Visibili(FInizio.date(), Posizioni, da, a);
    FDisegnati = visibili.size();
    QFont fontTesto = font();
    for (int i : visibili) {
        const TPlannerItem &it = FNucleo.Item(i);
        const QRect r = RettangoloItem(i);
        const bool attivo = i == FSelezionato;
        p.fillRect(r, it.Colore);
        const QRect titolo(r.left(), r.top(), r.width(), std::min(AltezzaTitolo, r.height()));
        p.fillRect(titolo, attivo ? it.ColoreAttivo : it.ColoreTitolo);
        p.setPen(attivo ? ColoreAreeSpostamento.darker(160) : ColoreAreeSpostamento);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        fontTesto.setBold(it.Grassetto);
        p.setFont(fontTesto);
        p.setPen(attivo ? it.ColoreFontTitoloAttivo : it.ColoreFontTitolo);
        p.drawText(titolo.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(it.Titolo, Qt::ElideRight, std::max(0, titolo.width() - 6)));
        if (r.height() > AltezzaTitolo) {
            p.setPen(attivo ? it.ColoreFontAttivo : it.ColoreFont);
            p.drawText(r.adjusted(3, AltezzaTitolo + 1, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       it.Testo);
        }
    }
    p.restore();

    // The time line on the left, fixed while the day scrolls.
    p.fillRect(QRect(0, alto, sinistra, h - alto), Riempimento);
    p.setPen(BordoTimeline.darker(115));
    p.drawLine(sinistra - 1, alto, sinistra - 1, h);
    const int unitaOra = std::max(1, 60 / std::max(1, FNucleo.MinutiUnita));
    for (int u = primaUnita; u <= ultimaUnita; ++u) {
        const int y = alto + u * DimensioneUnita - scorrimento;
        if (y + DimensioneUnita < alto)
            continue;
        const int minuti = u * FNucleo.MinutiUnita;
        p.setPen(GrigioTesto);
        if (u % unitaOra == 0) {
            p.setFont(FontTimeline);
            const QString ore = QStringLiteral("%1").arg(minuti / 60, 2, 10, QLatin1Char('0'));
            p.drawText(QRect(MargineSinistro, y, sinistra - MargineSinistro - 4, DimensioneUnita * unitaOra),
                       Qt::AlignLeft | Qt::AlignTop, ore);
            p.setPen(BordoTimeline.darker(130));
            p.drawLine(MargineSinistro, y, sinistra, y);
        }
        p.setPen(GrigioTesto);
        p.setFont(FontSottoUnita);
        p.drawText(QRect(0, y, sinistra - 4, DimensioneUnita), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("%1").arg(minuti % 60, 2, 10, QLatin1Char('0')));
    }

    // The positions' header: one date per column.
    p.fillRect(QRect(0, 0, w, alto), Riempimento);
    p.setFont(FontPosizioni);
    for (int d = 0; d < Posizioni; ++d) {
        const QRect testa(sinistra + d * larghezza, 0, larghezza, alto);
        p.setPen(BordoPosizioni.darker(115));
        p.drawLine(testa.topLeft(), testa.topRight());
        p.drawLine(testa.topLeft(), testa.bottomLeft());
        p.setPen(GrigioTesto);
        p.drawText(testa, Qt::AlignCenter, TestoIntestazioneVisibile(d));
    }
    p.setPen(BordoGruppi.darker(115));
    p.drawLine(0, alto - 1, w, alto - 1);
}
