/*
 * Stores and retrieves printer settings per report through parameterised queries on the login
 * database. A caller builds a five-part key, reads the row with it, changes the row and hands both
 * back for writing. The Esiste flag set by the read travels with the row and decides between
 * UPDATE and INSERT, so a row to be written should come from a read of the same key. Each function
 * opens its own query and shares no state with the others.
 */
#include "reports/printing/associazione_report.h"

#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/dati_ini.h"

namespace {

// Values go in as parameters: a report id or a computer name never changes the statement.
void ImpostaChiave(TXQuery &q, const TChiaveAssociazione &chiave)
{
    // Fills the five key parameters, so it must run after SetSQL on a statement that names all of
    // them.
    q.ParamByName(QStringLiteral("IdApplicazione"))->SetAsInteger(chiave.IdApplicazione);
    q.ParamByName(QStringLiteral("IdReport"))->SetAsString(chiave.IdReport);
    q.ParamByName(QStringLiteral("IdDitta"))->SetAsString(chiave.IdDitta);
    q.ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(chiave.IdUtente);
    q.ParamByName(QStringLiteral("NomePC"))->SetAsString(chiave.NomePC);
}

// Appended straight after a table name or a SET list, hence the leading space. Reading and
// updating share it, so both address the same row.
const QString WhereChiave = QStringLiteral(
    " WHERE IdApplicazione = :IdApplicazione AND IdReport = :IdReport AND IdDitta = :IdDitta"
    " AND IdUtente = :IdUtente AND NomePC = :NomePC");

void Login(TXQuery &q)
{
    q.UsaDizionario = false;
    q.SetDatabaseName(QStringLiteral("DBLogon"));
}

}  // namespace

TChiaveAssociazione ChiaveAssociazioneCorrente(const QString &report, const QString &computer)
{
    TChiaveAssociazione c;
    c.IdApplicazione = DatiINI().IdApplicazione;
    c.IdReport = report;
    c.IdDitta = UtenteCorrente().DatiDitta.Id;
    c.IdUtente = UtenteCorrente().Codice;
    c.NomePC = computer;
    return c;
}

TRigaAssociazione LeggiAssociazione(const TChiaveAssociazione &chiave, bool anteprima)
{
    TXQuery q;
    Login(q);
    q.SetSQL(QStringLiteral("SELECT NomeStampante, FlAnteprima, NumeroCopie, IdTipoEmulazione FROM ReportsStampanti") +
             WhereChiave);
    ImpostaChiave(q, chiave);
    q.Open();
    TRigaAssociazione r;
    // With no row, the other fields keep the struct's defaults: Esiste false, no printer, 1 copy,
    // emulation 0.
    if (q.Eof()) {
        r.FlAnteprima = anteprima ? 1 : 0;
        return r;
    }
    r.Esiste = true;
    r.NomeStampante = q.FieldByName(QStringLiteral("NomeStampante"))->AsString();
    r.FlAnteprima = q.FieldByName(QStringLiteral("FlAnteprima"))->AsInteger();
    r.NumeroCopie = q.FieldByName(QStringLiteral("NumeroCopie"))->AsInteger();
    r.IdTipoEmulazione = q.FieldByName(QStringLiteral("IdTipoEmulazione"))->AsInteger();
    return r;
}

void ScriviAssociazione(const TChiaveAssociazione &chiave, const TRigaAssociazione &riga)
{
    TXQuery q;
    Login(q);
    q.SetReadOnly(false);
    // Esiste is trusted here without another look at the table. The UPDATE leaves the key columns
    // alone and changes just the four settings.
    if (riga.Esiste)
        q.SetSQL(QStringLiteral("UPDATE ReportsStampanti SET NomeStampante = :NomeStampante, FlAnteprima = :FlAnteprima,"
                                " NumeroCopie = :NumeroCopie, IdTipoEmulazione = :IdTipoEmulazione") +
                 WhereChiave);
    else
        q.SetSQL(QStringLiteral("INSERT INTO ReportsStampanti (IdApplicazione, IdReport, IdDitta, IdUtente, NomePC,"
                                " NomeStampante, FlAnteprima, NumeroCopie, IdTipoEmulazione) VALUES (:IdApplicazione,"
                                " :IdReport, :IdDitta, :IdUtente, :NomePC, :NomeStampante, :FlAnteprima, :NumeroCopie,"
                                " :IdTipoEmulazione)"));
    // Both statements use the same nine parameter names, so one block of assignments serves either
    // branch.
    ImpostaChiave(q, chiave);
    q.ParamByName(QStringLiteral("NomeStampante"))->SetAsString(riga.NomeStampante);
    q.ParamByName(QStringLiteral("FlAnteprima"))->SetAsInteger(riga.FlAnteprima);
    q.ParamByName(QStringLiteral("NumeroCopie"))->SetAsInteger(riga.NumeroCopie);
    q.ParamByName(QStringLiteral("IdTipoEmulazione"))->SetAsInteger(riga.IdTipoEmulazione);
    q.ExecSQL();
}

QList<QPair<int, QString>> ElencoEmulazioni()
{
    TXQuery q;
    Login(q);
    q.SetSQL(QStringLiteral("SELECT IdTipoEmulazione, DsTipoEmulazione FROM Emulazioni ORDER BY DsTipoEmulazione"));
    q.Open();
    QList<QPair<int, QString>> r;
    for (; !q.Eof(); q.Next())
        r << qMakePair(q.FieldByName(QStringLiteral("IdTipoEmulazione"))->AsInteger(),
                       q.FieldByName(QStringLiteral("DsTipoEmulazione"))->AsString());
    return r;
}
