#pragma once
// A UiServices for tests: records every message and answers questions from a script.

#include "base/ui_services.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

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
    // Index answered by the next custom-button messages, in order; then their default.
    void RispondiIndice(int i) { FRisposteIndice.push_back(i); }
    // The next save-file questions get these names (empty = cancelled); then empty.
    void RispondiFile(const QString &f) { FRisposteFile.push_back(f); }
    // The next open-file questions get these paths (empty = cancelled); then empty.
    void RispondiFileApertura(const QString &f) { FRisposteFileApertura.push_back(f); }
    // The next questions for several files get these lists (empty = cancelled); then empty.
    void RispondiFileMultipli(const QStringList &f) { FRisposteFileMultipli.push_back(f); }
    // The next typed-text questions get these answers (nullopt = cancelled); then cancelled.
    void RispondiTesto(std::optional<QString> t) { FRisposteTesto.push_back(std::move(t)); }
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
        return EsitoApriFile;
    }
    // What the desktop answers to a file to open.
    bool EsitoApriFile = true;
    bool ApriUrl(const QString &u) override
    {
        UrlAperti.append(u);
        return true;
    }
    QString ChiediFileSalvataggio(const QString &titolo, const QString &filtro, const QString &predefinito) override
    {
        DomandeFile.append(titolo + QLatin1Char('|') + filtro);
        FileProposti.append(predefinito);
        if (FRisposteFile.empty())
            return {};
        const QString r = FRisposteFile.front();
        FRisposteFile.pop_front();
        return r;
    }
    QString ChiediFileApertura(const QString &titolo, const QString &filtro, const QString &) override
    {
        DomandeFileApertura.append(titolo + QLatin1Char('|') + filtro);
        if (FRisposteFileApertura.empty())
            return {};
        const QString r = FRisposteFileApertura.front();
        FRisposteFileApertura.pop_front();
        return r;
    }
    QStringList ChiediFileAperturaMultipla(const QString &titolo, const QString &filtro, const QString &) override
    {
        DomandeFileApertura.append(titolo + QLatin1Char('|') + filtro);
        if (FRisposteFileMultipli.empty())
            return {};
        const QStringList r = FRisposteFileMultipli.front();
        FRisposteFileMultipli.pop_front();
        return r;
    }
    bool ChiediTesto(const QString &titolo, const QString &domanda, QString &valore) override
    {
        DomandeTesto.append(titolo + QLatin1Char('|') + domanda);
        if (FRisposteTesto.empty())
            return false;
        const std::optional<QString> r = FRisposteTesto.front();
        FRisposteTesto.pop_front();
        if (r)
            valore = *r;
        return r.has_value();
    }
    int MessaggioPersonalizzato(const QString &titolo, const QString &testo, TTipoMessaggio tipo,
                                const QStringList &pulsanti, int predefinito) override
    {
        MessaggiPersonalizzati.append({titolo, testo, tipo, pulsanti, predefinito});
        if (FRisposteIndice.empty())
            return predefinito;
        const int r = FRisposteIndice.front();
        FRisposteIndice.pop_front();
        return r;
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

    struct MessaggioPersonalizzatoRegistrato {
        QString titolo;
        QString testo;
        TTipoMessaggio tipo;
        QStringList pulsanti;
        int predefinito;
    };

    QList<MessaggioRegistrato> Messaggi;
    QStringList FileProposti;  // the names the save-file questions proposed
    QList<MessaggioPersonalizzatoRegistrato> MessaggiPersonalizzati;
    QStringList UrlAperti;
    QStringList DomandeFile;
    QStringList DomandeFileApertura;  // title|filter of every open-file question
    QList<MessaggioRegistrato> Domande;
    QStringList DomandeTesto;  // caption|question of every typed-text question
    QString Appunti;
    QStringList FileAperti;
    QString ProgressoTitolo;
    int ProgressoMassimo = 0;
    int ProgressoPassi = 0;
    bool ProgressoChiuso = false;

private:
    std::deque<TRispostaUi> FRisposte;
    std::deque<int> FRisposteIndice;
    std::deque<QString> FRisposteFile;
    std::deque<QString> FRisposteFileApertura;
    std::deque<QStringList> FRisposteFileMultipli;
    std::deque<std::optional<QString>> FRisposteTesto;
    int FAnnullaDopo = -1;
};
