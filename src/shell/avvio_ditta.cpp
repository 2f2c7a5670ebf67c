/*
 * Fills the demo user's record, makes the company context and the archiving module, and runs the
 * context's initialisation, turning an exception into messages and a request to end.
 */
#include "shell/avvio_ditta.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/demo.h"

void ImpostaUtenteDemo(const TAmbienteDemo &demo, TXDatabase &azienda)
{
    TUtenteCorrente &u = UtenteCorrente();
    u.Codice = 1;
    u.Nome = QStringLiteral("Demo");
    u.Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BARC"), QStringLiteral("BAFS")});
    u.Data = Date();
    u.DatiDitta.Id = QStringLiteral("DEMO");
    u.DatiDitta.Descrizione = QStringLiteral("Ditta dimostrativa");
    // Type and parameters are taken from the connection passed in, so the record describes the
    // database actually in use.
    u.DatiDitta.dbTipoDataBase = azienda.TipoDataBase();
    u.DatiDitta.dbParams = azienda.Params();
    u.Cartelle.Dizionario = demo.Dizionario;
    u.Cartelle.Custom = demo.Custom;
    u.Cartelle.Modelli = demo.Modelli;
}

std::unique_ptr<TDMIBase> CreaContestoDitta() { return std::unique_ptr<TDMIBase>(CreaDataModule<TDMIBase>(nullptr)); }

std::unique_ptr<TDMIBArc> CreaArchiviazioneDitta(TXDatabase &azienda) { return std::make_unique<TDMIBArc>(&azienda, nullptr); }

bool InizializzaContestoDitta(TDMIBase &contesto, bool initDataBase)
{
    try {
        contesto.InitDatiDitta(initDataBase);
        return true;
    } catch (const std::exception &e) {
        // An EXError gives its own text through Message(); the what() of other exceptions is read
        // as UTF-8.
        const auto *x = dynamic_cast<const EXError *>(&e);
        Ui().Messaggio(x ? x->Message() : QString::fromUtf8(e.what()), TTipoMessaggio::Errore);
        Ui().Messaggio(QStringLiteral("L'applicazione verrà terminata!"), TTipoMessaggio::Errore);
        // The company services can be null; the false result is then the only sign to stop.
        if (IServiziDitta *s = ServiziDitta())
            s->TerminaApplicazione();
        return false;
    }
}
