#include "shell/gestore_errori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"

QString MessaggioEccezione(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return QString();
    const auto *x = dynamic_cast<const EXError *>(&e);
    const QString testo = x ? x->Message() : QString::fromUtf8(e.what());
    // The server that raised it is the company's, else any open connection that recognises it.
    TXDatabase *azienda = ZEVSession().GetDatabase(QStringLiteral("GlobalDatabase"));
    if (azienda && azienda->IsDuplicateKeyError(e))
        return QStringLiteral("Chiave duplicata: impossibile salvare il record");
    if (!azienda)
        for (int i = 0; i < ZEVSession().Count(); ++i)
            if (ZEVSession().GetDatabaseByIndex(i)->IsDuplicateKeyError(e))
                return QStringLiteral("Chiave duplicata: impossibile salvare il record");
    return testo;
}

void MostraEccezione(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        const QString m = MessaggioEccezione(x);
        if (!m.isEmpty())
            MostraErrore(m);
    } catch (...) {
        MostraErrore(QStringLiteral("Errore inatteso: non è stato possibile determinare la causa."));
    }
}

bool TApplicazione::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        MostraEccezione(std::current_exception());
    }
    return false;
}
