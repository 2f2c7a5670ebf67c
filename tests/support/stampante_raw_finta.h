#pragma once
// A raw printer for tests: records every job it is given and, when told to, fails at a line as a
// printer that stops taking data would (what was written before the failure stays recorded, and the
// job is marked cancelled).

#include "base/errori.h"
#include "platform/stampa_raw.h"

#include <QByteArray>
#include <QList>
#include <QString>

class StampanteRawFinta final : public IStampanteRaw
{
  public:
    struct Lavoro {
        QString stampante;
        QString documento;
        QByteArray dati;
        bool annullato = false;
    };

    StampanteRawFinta() { ImpostaStampanteRaw(this); }
    ~StampanteRawFinta() override { ImpostaStampanteRaw(nullptr); }

    // The next job fails while writing its line `riga` (0-based) with this reason.
    void FallisciAllaRiga(int riga, const QString &motivo)
    {
        FRigaGuasta = riga;
        FMotivo = motivo;
    }

    void Stampa(const QString &stampante, const QString &documento, const QList<QByteArray> &righe) override
    {
        Lavori.append({stampante, documento, {}, false});
        Lavoro &l = Lavori.last();
        for (int i = 0; i < righe.size(); ++i) {
            if (i == FRigaGuasta) {
                FRigaGuasta = -1;
                l.annullato = true;
                throw EXError(MessaggioErroreStampaRaw(stampante, FMotivo));
            }
            l.dati.append(righe.at(i));
        }
    }

    QList<Lavoro> Lavori;

  private:
    int FRigaGuasta = -1;
    QString FMotivo;
};
