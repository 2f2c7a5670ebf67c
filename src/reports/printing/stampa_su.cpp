#include "reports/printing/stampa_su.h"

#include "base/errori.h"

void TXVirtualStampaArchDoc::SetAttivo(bool)
{
    throw EXError(QStringLiteral("Proprietà virtuale \"Attivo\" non valida o non implementata."));
}

bool TXVirtualStampaArchDoc::GetAttivo() const
{
    throw EXError(QStringLiteral("Proprietà virtuale \"Attivo\" non valida o non implementata."));
}

void TXVirtualStampaArchDoc::EseguiArchiviazione(const QString &)
{
    throw EXError(QStringLiteral("Metodo virtuale \"EseguiArchiviazione\" non valido o non implementato."));
}

TXStampaSu::TXStampaSu(QObject *owner) : QObject(owner) {}

TXStampaSu::~TXStampaSu() = default;

void TXStampaSu::Esegui(bool, bool)
{
    throw EXError(QStringLiteral("Stampa non ancora disponibile."));
}
