#pragma once
// Everything below the widgets talks to the user through this interface: the GUI installs the
// real one at start-up, the tests a scripted one.

#include <QString>
#include <QStringList>

// Personalizzato: no icon, the caller's caption (the application's title when it gives none).
enum class TTipoMessaggio { Avviso, Errore, Informazione, Conferma, Personalizzato };

// Answers as the platform's message boxes give them.
enum class TRispostaUi { Ok, Annulla, Si, No, Abbandona, Riprova, Ignora };

enum TPulsantiUi : unsigned {
    puOk = 1u << 0,
    puAnnulla = 1u << 1,
    puSi = 1u << 2,
    puNo = 1u << 3,
    puAbbandona = 1u << 4,
    puRiprova = 1u << 5,
    puIgnora = 1u << 6,
};

class UiServices {
public:
    virtual ~UiServices() = default;

    virtual void Messaggio(const QString &testo, TTipoMessaggio tipo) = 0;
    virtual TRispostaUi Domanda(const QString &testo, TTipoMessaggio tipo, unsigned pulsanti,
                                TRispostaUi predefinito) = 0;
    virtual void ScriviAppunti(const QString &testo) = 0;
    virtual QString LeggiAppunti() = 0;
    virtual bool ApriFile(const QString &percorso) = 0;
    // An address (a web page, a file:// page) in the user's browser.
    virtual bool ApriUrl(const QString &url) = 0;
    // The file to write; empty when the user cancelled.
    virtual QString ChiediFileSalvataggio(const QString &titolo, const QString &filtro,
                                          const QString &predefinito) = 0;
    // The existing file to read; empty when the user cancelled. Services that cannot ask answer
    // as a cancelled question.
    virtual QString ChiediFileApertura(const QString &titolo, const QString &filtro, const QString &predefinito)
    {
        (void)titolo;
        (void)filtro;
        (void)predefinito;
        return {};
    }
    // One or several existing files to read, in the order chosen; empty when the user cancelled.
    virtual QStringList ChiediFileAperturaMultipla(const QString &titolo, const QString &filtro,
                                                   const QString &predefinito)
    {
        const QString file = ChiediFileApertura(titolo, filtro, predefinito);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    // A line the user types in answer to the question, under the caption; false when the user
    // cancelled. `valore` comes in as the proposed text. Services that cannot ask answer as cancelled.
    virtual bool ChiediTesto(const QString &titolo, const QString &domanda, QString &valore)
    {
        (void)titolo;
        (void)domanda;
        (void)valore;
        return false;
    }
    // A message with the caller's buttons; the 0-based index of the one chosen (`predefinito` is the
    // default), -1 when the box was closed without a choice.
    virtual int MessaggioPersonalizzato(const QString &titolo, const QString &testo, TTipoMessaggio tipo,
                                        const QStringList &pulsanti, int predefinito) = 0;

    // Long work: Inizio, then Avanza as it goes (false = the user asked to stop), then Fine.
    virtual void ProgressoInizio(const QString &titolo, int massimo) = 0;
    virtual bool ProgressoAvanza(int posizione, const QString &testo = QString()) = 0;
    virtual void ProgressoFine() = 0;
};

// The services in force; never null: a silent default answers every question with its default.
UiServices &Ui();
// Installs the services (not owned); null puts back the silent default.
void InstallaUiServices(UiServices *servizi);

// The common shapes of a call.
void MostraAvviso(const QString &testo);
void MostraErrore(const QString &testo);
void MostraInformazione(const QString &testo);
bool ChiediConferma(const QString &testo, bool predefinitoSi = true);
