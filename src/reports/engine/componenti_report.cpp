#include "reports/engine/componenti_report.h"

void TRBRegistroComponenti::Registra(const TVoceComponente &voce)
{
    Rimuovi(voce.Nome);
    FVoci.append(voce);
}

void TRBRegistroComponenti::Rimuovi(const QString &nome)
{
    FVoci.removeIf([&](const TVoceComponente &v) { return v.Nome.compare(nome, Qt::CaseInsensitive) == 0; });
}

const TVoceComponente *TRBRegistroComponenti::Trova(const QString &nome) const
{
    for (const TVoceComponente &v : FVoci)
        if (v.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

QStringList TRBRegistroComponenti::Pagine() const
{
    QStringList pagine;
    for (const TVoceComponente &v : FVoci)
        if (!pagine.contains(v.Pagina))
            pagine.append(v.Pagina);
    return pagine;
}

QList<TVoceComponente> TRBRegistroComponenti::Componenti(const QString &pagina) const
{
    QList<TVoceComponente> r;
    for (const TVoceComponente &v : FVoci)
        if (v.Pagina == pagina)
            r.append(v);
    return r;
}

TRBRegistroComponenti &RegistroComponentiReport()
{
    static TRBRegistroComponenti registro;
    return registro;
}

namespace {
struct TRigaPalette {
    const char *Nome;
    const char *Pagina;
    const char *Classe;
    TTipoComponente Tipo;
};
const TRigaPalette Palette[] = {
    {"Etichetta", "Standard Components", "TComponenteReport", TTipoComponente::Etichetta},
    {"Calcolo", "Standard Components", "TComponenteReport", TTipoComponente::Calcolo},
    {"Variabile", "Standard Components", "TComponenteReport", TTipoComponente::Variabile},
    {"Linea", "Standard Components", "TComponenteReport", TTipoComponente::Linea},
    {"Rettangolo", "Standard Components", "TComponenteReport", TTipoComponente::Rettangolo},
    {"Immagine", "Standard Components", "TComponenteReport", TTipoComponente::Immagine},
    {"Barcode", "Standard Components", "TComponenteReport", TTipoComponente::Barcode},
    {"Regione", "Advanced Components", "TComponenteReport", TTipoComponente::Regione},
    {"SottoReport", "Advanced Components", "TComponenteReport", TTipoComponente::SottoReport},
    {"TestoDB", "Data Components", "TComponenteReport", TTipoComponente::TestoDB},
    {"MemoDB", "Data Components", "TComponenteReport", TTipoComponente::MemoDB},
    // The suite's DB text.
    {"XDBText", "Data Components", "TXDBText", TTipoComponente::XDBText},
};
}  // namespace

void RegistraComponentiReport()
{
    for (const TRigaPalette &r : Palette)
        RegistroComponentiReport().Registra({QLatin1StringView(r.Nome), QLatin1StringView(r.Pagina),
                                             QLatin1StringView(r.Classe), r.Tipo});
}

void RimuoviComponentiReport()
{
    for (const TRigaPalette &r : Palette)
        RegistroComponentiReport().Rimuovi(QLatin1StringView(r.Nome));
}
