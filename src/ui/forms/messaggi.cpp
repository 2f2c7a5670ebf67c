#include "ui/forms/messaggi.h"

#include "base/ui_services.h"
#include "ui/applicazione.h"

#include <QStringList>

namespace {
bool FRaccolta = false;
QString FTestoRaccolto;

QString TestoPulsante(TModalResult r)
{
    switch (r) {
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Annulla");
    case mrAbort: return QStringLiteral("&Interrompi");
    case mrRetry: return QStringLiteral("&Riprova");
    case mrIgnore: return QStringLiteral("&Ignora");
    case mrYes: return QStringLiteral("&Sì");
    case mrNo: return QStringLiteral("&No");
    case mrNoToAll: return QStringLiteral("N&o a tutti");
    case mrYesToAll: return QStringLiteral("Sì a &tutti");
    case mrNone: break;
    }
    return {};
}

TTipoMessaggio TipoUi(int tipo)
{
    switch (tipo) {
    case mtError:
    case mtWarning: return TTipoMessaggio::Avviso;
    case mtInformation: return TTipoMessaggio::Informazione;
    case mtConfirmation: return TTipoMessaggio::Conferma;
    default: return TTipoMessaggio::Personalizzato;
    }
}
}  // namespace

TAspettoMessaggio AspettoMessaggio(int tipo, TMsgDlgButtons b, int pulsanteDefault)
{
    TAspettoMessaggio a;
    // An error reads as a warning.
    switch (tipo) {
    case mtWarning:
    case mtError: a.Didascalia = QStringLiteral("Attenzione"); break;
    case mtInformation: a.Didascalia = QStringLiteral("Informazione"); break;
    case mtConfirmation: a.Didascalia = QStringLiteral("Conferma"); break;
    default: a.Didascalia = TitoloApplicazioneImpostato(); break;
    }
    const auto tutti = [b](TMsgDlgButtons s) { return (b & s) == s; };
    const auto metti = [&a](std::initializer_list<TModalResult> l) {
        for (TModalResult r : l)
            a.Pulsanti[a.NumPulsanti++] = r;
    };
    // The first rule that matches wins; other members of the set add nothing.
    // The question asked of a run over many items: this one, or every one from here on.
    if (tutti(mbYes | mbNo | mbNoToAll | mbYesToAll))
        metti({mrYes, mrNo, mrNoToAll, mrYesToAll});
    else if (tutti(mbYes | mbNo | mbCancel))
        metti({mrYes, mrNo, mrCancel});
    else if (tutti(mbYes | mbNo))
        metti({mrYes, mrNo});
    else if (tutti(mbAbort | mbRetry | mbIgnore))
        metti({mrAbort, mrRetry, mrIgnore});
    else if (tutti(mbRetry | mbCancel))
        metti({mrRetry, mrCancel});
    else if (tutti(mbOK | mbCancel))
        metti({mrOk, mrCancel});
    else
        metti({mrOk});
    // A position beyond the buttons shown leaves the first as default, as the platform box does.
    a.Predefinito = pulsanteDefault >= 1 && pulsanteDefault < a.NumPulsanti
                        ? pulsanteDefault
                        : 0;
    return a;
}

int MostraMessaggio(const QString &testo, int tipo, TMsgDlgButtons pulsanti, int pulsanteDefault)
{
    if (FRaccolta && pulsanti == TMsgDlgButtons(mbOK)) {
        FTestoRaccolto += testo + QLatin1Char('\n');
        return mrOk;
    }
    const TAspettoMessaggio a = AspettoMessaggio(tipo, pulsanti, pulsanteDefault);
    QStringList testi;
    for (int i = 0; i < a.NumPulsanti; ++i)
        testi << TestoPulsante(a.Pulsanti[i]);
    const int scelto = Ui().MessaggioPersonalizzato(a.Didascalia, testo, TipoUi(tipo), testi, a.Predefinito);
    if (scelto >= 0 && scelto < a.NumPulsanti)
        return a.Pulsanti[scelto];
    // Closed without a choice: Esc stands for Cancel, or for OK when OK is the only button.
    for (int i = 0; i < a.NumPulsanti; ++i)
        if (a.Pulsanti[i] == mrCancel)
            return mrCancel;
    return a.NumPulsanti == 1 ? mrOk : mrNone;
}

void AvviaRaccoltaMessaggi()
{
    FTestoRaccolto.clear();
    FRaccolta = true;
}

void FineRaccoltaMessaggi() { FRaccolta = false; }

QString MessaggiRaccolti() { return FTestoRaccolto.left(FTestoRaccolto.size() - 1); }

bool RaccoltaMessaggiAttiva() { return FRaccolta; }
