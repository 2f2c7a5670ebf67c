// The application event log of the base-registries rules module: the entries that operations leave
// for the administrator (totals that may be wrong, automatic corrections, configuration changes).
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"

// Writes one event to the application log, first making sure its code has a row in TRSEventiAppl,
// then running XSQLAggEventiLog with the code, the state and the joined text. A standard exception
// on the way ends in a warning to the user and is not passed on, so the caller gets no sign that
// the entry is missing. RegistraLogEventiInfo puts user, time and computer before a message and
// hands the lines to the same routine.
void TDMIBbas::RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog)
{
    if (IdEvento.isEmpty())
        return;
    // Declared outside the try so that the handler can cancel a half-made row; still null when the
    // failure came earlier.
    TXClientTable *eventi = nullptr;
    try {
        if (!Database())
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        // An event code not yet known is registered on the fly.
        eventi = TabellaClient(QStringLiteral("TRSEventiAppl"));
        ApriAggiornaDataSet(*eventi);
        if (!eventi->Locate(QStringLiteral("IdEvento"), IdEvento, {})) {
            eventi->Append();
            eventi->FieldByName(QStringLiteral("IdEvento"))->SetAsString(IdEvento);
            eventi->FieldByName(QStringLiteral("DsEvento"))
                ->SetAsString(QStringLiteral("Evento ") + IdEvento);
            eventi->Post();
        }
        QString testo;
        // Every line gets its own ending, the last included: A and B give "A\r\nB\r\n", an empty
        // list an empty text.
        for (const QString &riga : TestoLog)
            testo += riga + QStringLiteral("\r\n");
        TXSQLDataSet *log = SQL(QStringLiteral("XSQLAggEventiLog"));
        log->Params.ParamByName(QStringLiteral("IdEvento")).SetAsString(IdEvento);
        log->Params.ParamByName(QStringLiteral("FlStato")).SetAsInteger(FlStato);
        log->Params.ParamByName(QStringLiteral("TestoLog")).SetAsString(testo);
        log->ExecSQL();
    } catch (const std::exception &e) {
        if (eventi) {
            // A second failure during the cleanup is swallowed, or it would replace the first
            // error and skip the warning below.
            try {
                AnnullaChiudiDataSet(*eventi);
            } catch (const std::exception &) {
            }
        }
        MostraAvviso(QStringLiteral("Errore in registrazione log evento ") + IdEvento +
                     QStringLiteral("\r\n") + TestoEccezione(e));
    }
}

void TDMIBbas::RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio)
{
    // Orologio, when set, takes the place of the system clock.
    const TDateTime ora = Orologio ? Orologio() : Now();
    // In the time format nn stands for minutes, since mm is the month.
    RegistraLogEventi(
        IdEvento, FlStato,
        {QStringLiteral("Utente=") + QString::number(UtenteCorrente().Codice) + QLatin1Char(' ') +
             UtenteCorrente().Nome,
         QStringLiteral("Data/Ora: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), ora),
         QStringLiteral("Nome PC: ") + CartelleSpeciali().NomeComputer(),
         QStringLiteral("Messaggio: ") + QStringLiteral("\r\n") + Messaggio});
}
