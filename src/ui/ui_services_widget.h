#pragma once
// The UiServices of the running client: message boxes, clipboard, progress dialog.

#include "base/ui_services.h"

#include <QString>

class QProgressDialog;
#include <QStringList>

class QWidget;

class UiServicesWidget final : public UiServices {
public:
    explicit UiServicesWidget(QString titolo) : FTitolo(std::move(titolo)) {}
    ~UiServicesWidget() override;

    void Messaggio(const QString &testo, TTipoMessaggio tipo) override;
    TRispostaUi Domanda(const QString &testo, TTipoMessaggio tipo, unsigned pulsanti,
                        TRispostaUi predefinito) override;
    void ScriviAppunti(const QString &testo) override;
    QString LeggiAppunti() override;
    bool ApriFile(const QString &percorso) override;
    // Starts the desktop's opener (programma with argomenti) and answers whether it took the file:
    // false when it cannot start or ends with an error within attesaMs; still running after that
    // (an opener that waits for its program) counts as opened.
    static bool AvviaApertura(const QString &programma, const QStringList &argomenti, int attesaMs);
    bool ApriUrl(const QString &url) override;
    QString ChiediFileSalvataggio(const QString &titolo, const QString &filtro,
                                  const QString &predefinito) override;
    QString ChiediFileApertura(const QString &titolo, const QString &filtro, const QString &predefinito) override;
    QStringList ChiediFileAperturaMultipla(const QString &titolo, const QString &filtro,
                                           const QString &predefinito) override;
    bool ChiediTesto(const QString &titolo, const QString &domanda, QString &valore) override;
    int MessaggioPersonalizzato(const QString &titolo, const QString &testo, TTipoMessaggio tipo,
                                const QStringList &pulsanti, int predefinito) override;
    void ProgressoInizio(const QString &titolo, int massimo) override;
    bool ProgressoAvanza(int posizione, const QString &testo) override;
    void ProgressoFine() override;

private:
    QString FTitolo;
    QProgressDialog *FProgresso = nullptr;
    bool FSuFinestra = false;
};
