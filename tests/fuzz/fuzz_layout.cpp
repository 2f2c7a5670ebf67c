// Window and grid layouts as the company keeps them (INI text per user and class): read into a
// window and its grids at every scale, kept within the screen, written back, and read again to
// the same window and grids.
#include "base/ini_file.h"
#include "comune_fuzz.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/forms/posizioni_finestre.h"
#include "ui_scriptata.h"

#include <QRegularExpression>

#include <memory>

namespace {
class Griglia : public TGrigliaLayout {
public:
    struct Colonna {
        QString Campo;
        int Larghezza = 64;
        bool Visibile = true;
    };
    QList<Colonna> Colonne{{QStringLiteral("Codice")}, {QStringLiteral("Descrizione")}, {QStringLiteral("Prezzo")}};
    QString NomeGriglia() const override { return QStringLiteral("DBGrid1"); }
    bool SalvaColonne() const override { return true; }
    int NumeroColonne() const override { return Colonne.size(); }
    QString CampoColonna(int i) const override { return Colonne[i].Campo; }
    int LarghezzaColonna(int i) const override { return Colonne[i].Larghezza; }
    bool ColonnaVisibile(int i) const override { return Colonne[i].Visibile; }
    int IndiceColonna(const QString &campo) const override
    {
        for (int i = 0; i < Colonne.size(); ++i)
            if (Colonne[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int AggiungiColonna(const QString &campo) override
    {
        // A dataset's fields have plain names.
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,30}$"));
        if (Colonne.size() >= 20 || !nome.match(campo).hasMatch())
            return -1;
        Colonne.append({campo});
        return Colonne.size() - 1;
    }
    void ImpostaColonna(int i, int larghezza, bool visibile) override
    {
        FUZZ_VERIFICA(i >= 0 && i < Colonne.size() && larghezza >= 0, QString::number(larghezza));
        Colonne[i].Larghezza = larghezza;
        Colonne[i].Visibile = visibile;
    }
    void SpostaColonna(int da, int a) override
    {
        FUZZ_VERIFICA(da >= 0 && da < Colonne.size() && a >= 0 && a < Colonne.size(), QString());
        Colonne.move(da, a);
    }
    QString Testo() const
    {
        QString t;
        for (const Colonna &c : Colonne)
            t += QStringLiteral("%1:%2:%3 ").arg(c.Campo).arg(c.Larghezza).arg(c.Visibile);
        return t;
    }
};

TFinestraLayout Finestra(Griglia &g)
{
    TFinestraLayout f;
    f.NomeClasse = QStringLiteral("TFFuzz");
    f.Left = 5;
    f.Top = 6;
    f.Width = 300;
    f.Height = 200;
    f.MinWidth = 120;
    f.MinHeight = 80;
    f.ClientWidth = 1600;
    f.ClientHeight = 1000;
    f.Griglie = {&g};
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    if (dimensione == 0)
        return 0;
    UiScriptata ui;
    TIDatiINI &d = DatiINI();
    d.SalvaPosizioni = true;
    d.SalvaGriglie = true;
    d.ConfermaPosizioni = false;
    d.SoloDimensioniPos = dati[0] & 1;
    SetFattoreScala(100 + 25 * ((dati[0] >> 1) % 5));
    TIniFile ini;
    ini.SetText(TestoFuzz(dati + 1, dimensione - 1));

    TXFormGridsAndPosManager m;
    Griglia g;
    TFinestraLayout f = Finestra(g);
    m.CaricaPosizioneFinestra(f, ini);
    m.CaricaGriglieComponente(f, ini);
    const int limite = ScalaValore(MassimoSchermo);
    FUZZ_VERIFICA(f.Left >= 0 && f.Top >= 0 && f.Width > 0 && f.Height > 0 && f.Width <= limite &&
                      f.Height <= limite && f.Left <= limite && f.Top <= limite,
                  QStringLiteral("%1,%2 %3x%4").arg(f.Left).arg(f.Top).arg(f.Width).arg(f.Height));

    // A layout the program wrote reads back to the same place and columns (at 100 %: scaling
    // truncates, so a size may lose a pixel at each round at other scales). The first writing may
    // still move the window: a stored position without a size is taken as it stands, and brought
    // into the client area only once a size comes with it.
    if (GetFattoreScala() > 100)
        return 0;
    auto giro = [&m](const TIniFile &da) {
        Griglia g;
        TFinestraLayout f = Finestra(g);
        TIniFile ini;
        ini.SetText(da.GetText());
        m.CaricaPosizioneFinestra(f, ini);
        m.CaricaGriglieComponente(f, ini);
        auto scritto = std::make_unique<TIniFile>();
        m.SalvaPosizioneFinestra(f, *scritto);
        m.SalvaGriglieComponente(f, *scritto);
        return scritto;
    };
    TIniFile salvato;
    m.SalvaPosizioneFinestra(f, salvato);
    m.SalvaGriglieComponente(f, salvato);
    const auto secondo = giro(salvato);
    const auto terzo = giro(*secondo);
    FUZZ_VERIFICA(terzo->GetText() == secondo->GetText(), secondo->GetText() + QLatin1String("\n--\n") + terzo->GetText());
    return 0;
}
