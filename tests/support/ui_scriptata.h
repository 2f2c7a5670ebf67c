#pragma once
// A UiServices for tests: records every message and answers questions from a script.

#include "base/ui_services.h"

#include <QList>
#include <QString>
#include <deque>

struct MessaggioRegistrato {
    QString testo;
    TTipoMessaggio tipo;
};

class UiScriptata final : public UiServices {
public:
    UiScriptata() { InstallaUiServices(this); }
    ~UiScriptata() override { InstallaUiServices(nullptr); }

    // Answers given to the next questions, in order; when the script runs out the default is used.
    void Rispondi(TRispostaUi r) { FRisposte.push_back(r); }
    // After this many progress steps the user "cancels".
    void AnnullaProgressoDopo(int passi) { FAnnullaDopo = passi; }

    void Messaggio(const QString &testo, TTipoMessaggio tipo) override { Messaggi.append({testo, tipo}); }
    TRispostaUi Domanda(const QString &testo, TTipoMessaggio tipo, unsigned, TRispostaUi predefinito) override
    {
        Domande.append({testo, tipo});
        if (FRisposte.empty())
            return predefinito;
        TRispostaUi r = FRisposte.front();
        FRisposte.pop_front();
        return r;
    }
    void ScriviAppunti(const QString &t) override { Appunti = t; }
    QString LeggiAppunti() override { return Appunti; }
    bool ApriFile(const QString &p) override
    {
        FileAperti.append(p);
        return true;
    }
    void ProgressoInizio(const QString &titolo, int massimo) override
    {
        ProgressoTitolo = titolo;
        ProgressoMassimo = massimo;
        ProgressoPassi = 0;
    }
    bool ProgressoAvanza(int, const QString &) override
    {
        ++ProgressoPassi;
        return FAnnullaDopo < 0 || ProgressoPassi < FAnnullaDopo;
    }
    void ProgressoFine() override { ProgressoChiuso = true; }

    QStringList TestiMessaggi() const
    {
        QStringList l;
        for (const auto &m : Messaggi)
            l << m.testo;
        return l;
    }

    QList<MessaggioRegistrato> Messaggi;
    QList<MessaggioRegistrato> Domande;
    QString Appunti;
    QStringList FileAperti;
    QString ProgressoTitolo;
    int ProgressoMassimo = 0;
    int ProgressoPassi = 0;
    bool ProgressoChiuso = false;

private:
    std::deque<TRispostaUi> FRisposte;
    int FAnnullaDopo = -1;
};
