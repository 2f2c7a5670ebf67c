/*
 * Sends user interaction to the installed services, or to a silent object when the pointer is
 * null. Ui() makes that choice at each call, so a change of services takes effect from the next
 * call on.
 */
#include "base/ui_services.h"

namespace {
class UiSilenziosa final : public UiServices {
public:
    void Messaggio(const QString &, TTipoMessaggio) override {}
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi predefinito) override
    {
        return predefinito;
    }
    void ScriviAppunti(const QString &t) override { FAppunti = t; }
    QString LeggiAppunti() override { return FAppunti; }
    bool ApriFile(const QString &) override { return false; }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return {}; }
    int MessaggioPersonalizzato(const QString &, const QString &, TTipoMessaggio, const QStringList &pulsanti,
                                int predefinito) override
    {
        // A default that is no valid button index counts as closing the box: with two buttons, 0
        // and 1 are returned, but 2 gives -1.
        return predefinito >= 0 && predefinito < pulsanti.size() ? predefinito : -1;
    }
    void ProgressoInizio(const QString &, int) override {}
    // True means carry on, so long work runs to its end without a user.
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}

private:
    QString FAppunti;
};

UiSilenziosa &Silenziosa()
{
    static UiSilenziosa s;
    return s;
}

// Not owned: whoever installs an object must install null or another one before destroying it.
UiServices *gServizi = nullptr;
}  // namespace

UiServices &Ui() { return gServizi ? *gServizi : Silenziosa(); }

void InstallaUiServices(UiServices *servizi) { gServizi = servizi; }

void MostraAvviso(const QString &testo) { Ui().Messaggio(testo, TTipoMessaggio::Avviso); }
void MostraErrore(const QString &testo) { Ui().Messaggio(testo, TTipoMessaggio::Errore); }
void MostraInformazione(const QString &testo) { Ui().Messaggio(testo, TTipoMessaggio::Informazione); }

bool ChiediConferma(const QString &testo, bool predefinitoSi)
{
    return Ui().Domanda(testo, TTipoMessaggio::Conferma, puSi | puNo,
                        predefinitoSi ? TRispostaUi::Si : TRispostaUi::No) == TRispostaUi::Si;
}
