/*
 * Runs the requested copies through the registry service, destinations before contacts, and hands
 * back a failure as text instead of letting the exception out. The transaction is opened,
 * committed and rolled back here only when none was open on entry. Inside a caller's transaction a
 * failure comes back as text alone, and the rollback is the caller's to do.
 */
#include "crm/accounts/forms/copia_duplicazione.h"

#include "base/errori.h"
#include "context/servizi_registri.h"
#include "data/connection.h"

QString CopiaDopoDuplicazione(TXDatabase &Db, const TCopiaDuplicazione &Copia, const QString &IdContoTpA,
                              const QString &IdContoA)
{
    if (!Copia.CopiaDestinazioni && !Copia.CopiaContatti)
        return QString();
    IServiziRegistri *registri = ServiziRegistri();
    if (!registri)
        return (Copia.CopiaDestinazioni ? QStringLiteral("Errore in generazione destinazioni: ")
                                        : QStringLiteral("Errore in generazione contatti: ")) +
               QStringLiteral("Gestione anagrafiche di base non disponibile");
    // Read before StartTransaction: afterwards InTransaction() would no longer tell whose
    // transaction it is.
    const bool propria = !Db.InTransaction();
    try {
        if (propria)
            Db.StartTransaction();
        QString err;
        if (Copia.CopiaDestinazioni &&
            !registri->CopiaAnagraficaDestinazioni(Copia.IdContoTp, Copia.IdConto, IdContoTpA, IdContoA, err))
            throw EXError(QStringLiteral("Errore in generazione destinazioni: ") + err);
        if (Copia.CopiaContatti &&
            !registri->CopiaAnagraficaContatti(Copia.IdContoTp, Copia.IdConto, IdContoTpA, IdContoA, err))
            throw EXError(QStringLiteral("Errore in generazione contatti: ") + err);
        if (propria)
            Db.Commit();
        return QString();
    } catch (const std::exception &e) {
        if (propria && Db.InTransaction())
            Db.Rollback();
        return QString::fromUtf8(e.what());
    }
}
