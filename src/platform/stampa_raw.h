#pragma once
// Raw printing: bytes that go to a printer queue as they are, for printers driven by their own control
// sequences (dot-matrix printers in character mode). Through the CUPS client library; tests install
// a double.

#include <QByteArray>
#include <QList>
#include <QString>

class IStampanteRaw
{
  public:
    virtual ~IStampanteRaw() = default;
    // One job named `documento` on the queue `stampante` holding the lines one after another, as they
    // are (each line brings its own line end). Stops at the first failure: the job is cancelled and
    // EXError carries MessaggioErroreStampaRaw.
    virtual void Stampa(const QString &stampante, const QString &documento,
                        const QList<QByteArray> &righe) = 0;
};

// "Errore durante la stampa su '<stampante>': " followed by the reason.
QString MessaggioErroreStampaRaw(const QString &stampante, const QString &motivo);

// The CUPS client. With a server (a host name, "host:port" or the path of a local socket) it talks to
// that one, else to the system's.
class TStampanteRawCups : public IStampanteRaw
{
  public:
    explicit TStampanteRawCups(QString server = QString()) : FServer(std::move(server)) {}
    void Stampa(const QString &stampante, const QString &documento, const QList<QByteArray> &righe) override;

  private:
    QString FServer;
};

// The raw printer the program prints through: the one installed, else the system's CUPS.
IStampanteRaw &StampanteRaw();
// Installs another (nullptr: back to the system's); the caller keeps it alive while installed.
void ImpostaStampanteRaw(IStampanteRaw *stampante);

// The application's current printer, the one prints go to without a dialog: the system default
// until someone sets it (the print dialog and the report modules set and restore it).
QString StampanteCorrente();
void ImpostaStampanteCorrente(const QString &nome);
