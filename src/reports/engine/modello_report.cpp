#include "reports/engine/modello_report.h"

bool TComponenteReport::IsTesto() const
{
    switch (FTipo) {
    case TTipoComponente::Etichetta:
    case TTipoComponente::TestoDB:
    case TTipoComponente::XDBText:
    case TTipoComponente::MemoDB:
    case TTipoComponente::Calcolo:
    case TTipoComponente::Variabile:
        return true;
    default:
        return false;
    }
}

bool TComponenteReport::IsDB() const
{
    return FTipo == TTipoComponente::TestoDB || FTipo == TTipoComponente::XDBText || FTipo == TTipoComponente::MemoDB
           || (FTipo == TTipoComponente::Immagine && !Campo.isEmpty())
           || (FTipo == TTipoComponente::Barcode && !Campo.isEmpty());
}

TComponenteReport *TBandaReport::Aggiungi(TTipoComponente tipo, const QString &nome, QRectF posizione)
{
    auto c = std::make_unique<TComponenteReport>(tipo);
    c->Nome = nome;
    c->Posizione = posizione;
    if (tipo == TTipoComponente::SottoReport)
        c->Sottoreport = std::make_unique<TReport>();
    Componenti.push_back(std::move(c));
    return Componenti.back().get();
}

TReport::TReport() = default;

TBandaReport *TReport::Banda(TTipoBanda tipo)
{
    std::unique_ptr<TBandaReport> *b = nullptr;
    switch (tipo) {
    case TTipoBanda::Titolo: b = &Titolo; break;
    case TTipoBanda::Intestazione: b = &Intestazione; break;
    case TTipoBanda::Dettaglio: b = &Dettaglio; break;
    case TTipoBanda::Riepilogo: b = &Riepilogo; break;
    case TTipoBanda::PiePagina: b = &PiePagina; break;
    default: return nullptr;
    }
    if (!*b)
        *b = std::make_unique<TBandaReport>(tipo);
    return b->get();
}

TGruppoReport *TReport::AggiungiGruppo(const QString &nome, const QString &campo)
{
    auto g = std::make_unique<TGruppoReport>();
    g->Nome = nome;
    g->Campo = campo;
    Gruppi.push_back(std::move(g));
    return Gruppi.back().get();
}

QSizeF TReport::PaginaEffettiva() const
{
    return Orizzontale ? DimensionePagina.transposed() : DimensionePagina;
}

QList<TBandaReport *> TReport::Bande() const
{
    QList<TBandaReport *> r;
    for (auto *b : {Titolo.get(), Intestazione.get()})
        if (b)
            r << b;
    for (const auto &g : Gruppi)
        r << g->Testa.get();
    if (Dettaglio)
        r << Dettaglio.get();
    for (auto it = Gruppi.rbegin(); it != Gruppi.rend(); ++it)
        r << (*it)->Piede.get();
    for (auto *b : {Riepilogo.get(), PiePagina.get()})
        if (b)
            r << b;
    return r;
}

namespace {
TOggettoReport *TrovaIn(const std::vector<std::unique_ptr<TComponenteReport>> &componenti, const QString &nome)
{
    for (const auto &c : componenti) {
        if (c->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c.get();
        if (auto *t = TrovaIn(c->Figli, nome))
            return t;
        if (c->Sottoreport)
            if (auto *t = c->Sottoreport->Trova(nome))
                return t;
    }
    return nullptr;
}
}  // namespace

TOggettoReport *TReport::Trova(const QString &nome)
{
    if (nome.isEmpty())
        return nullptr;
    if (Nome.compare(nome, Qt::CaseInsensitive) == 0)
        return this;
    for (const auto &g : Gruppi)
        if (g->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return g.get();
    for (auto *b : Bande()) {
        if (b->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return b;
        if (auto *t = TrovaIn(b->Componenti, nome))
            return t;
    }
    return nullptr;
}
