/*
 * Registers one factory for each outside archive, keyed by configuration value, and holds the
 * library folder they share. A factory reads that folder and the company configuration when it is
 * called, not at registration, so both may be set after RegistraArchiviEsterni has run. The web
 * service and REST managers also receive the account, and are handed back even when it is refused,
 * after a warning.
 */
#include "reports/archiving/archivi_esterni.h"

#include "base/ui_services.h"
#include "context/config/config_barx01.h"
#include "context/config/config_barx02.h"
#include "context/config/config_ditta.h"
#include "reports/archiving/archiviok_manager.h"
#include "reports/archiving/arxivar_manager.h"
#include "reports/archiving/modulo_archiviazione.h"

namespace
{

// A connector that refuses the account still archives for nobody: say so, and let each call
// report its own error.
template <class M>
void AvvisaCredenziali(M &m, bool accettate)
{
    if (!accettate)
        MostraAvviso(QStringLiteral("Credenziali Arxivar non accettate: ") + m.UltimoErrore());
}

} // namespace

QString &CartellaLibrerieArchivi()
{
    // The caller gets a reference to this one string, so assigning to the result changes the
    // folder passed to managers made afterwards.
    static QString cartella;
    return cartella;
}

void RegistraArchiviEsterni()
{
    RegistraManagerArchiviazione(1, [](TXDatabase *db, const TCredenzialiArchivio &) {
        return std::unique_ptr<TXArchiviazioneManager>(std::make_unique<TAokManager>(db, CartellaLibrerieArchivi()));
    });
    RegistraManagerArchiviazione(2, [](TXDatabase *db, const TCredenzialiArchivio &) {
        return std::unique_ptr<TXArchiviazioneManager>(std::make_unique<TArxManagerSDK>(db, CartellaLibrerieArchivi()));
    });
    RegistraManagerArchiviazione(4, [](TXDatabase *db, const TCredenzialiArchivio &c) {
        auto m = std::make_unique<TArxManagerWS>(db, CartellaLibrerieArchivi());
        // With no company configuration the server stays empty and the connection is not kept, yet
        // the credentials are still submitted.
        const QString server = ConfigDitta ? ConfigDitta->BARX01().ServerWS() : QString();
        const bool mantieni = ConfigDitta && ConfigDitta->BARX01().FlMantieniConnessione();
        AvvisaCredenziali(*m, m->ImpostaCredenziali(c.AXIdUtente, c.AXPassword, server, mantieni));
        return std::unique_ptr<TXArchiviazioneManager>(std::move(m));
    });
    RegistraManagerArchiviazione(5, [](TXDatabase *db, const TCredenzialiArchivio &c) {
        auto m = std::make_unique<TArxNextManagerREST>(db, CartellaLibrerieArchivi());
        QString id, segreto, url;
        if (ConfigDitta) {
            id = ConfigDitta->BARX02().ClientID();
            segreto = ConfigDitta->BARX02().ClientSecret();
            url = ConfigDitta->BARX02().BaseURL();
        }
        AvvisaCredenziali(*m, m->ImpostaCredenziali(c.AXIdUtente, c.AXPassword, id, segreto, url));
        return std::unique_ptr<TXArchiviazioneManager>(std::move(m));
    });
}
