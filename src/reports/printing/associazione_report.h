#pragma once
// A report's default printer for a company, user and computer (table ReportsStampanti of the login
// database, "DBLogon"), as the assignment dialog reads and writes it, and the printer emulations it
// offers. No widget: the dialog "Associazione report / stampante" shows it.

#include <QList>
#include <QPair>
#include <QString>

struct TChiaveAssociazione {
    int IdApplicazione = 0;
    QString IdReport;
    QString IdDitta;
    int IdUtente = 0;
    QString NomePC;
};
// The key for this application, company and user.
TChiaveAssociazione ChiaveAssociazioneCorrente(const QString &report, const QString &computer);

struct TRigaAssociazione {
    bool Esiste = false;
    QString NomeStampante;
    int FlAnteprima = 0;  // 0 "Stampa", 1 "Anteprima", 2 "Stampa diretta"
    int NumeroCopie = 1;
    int IdTipoEmulazione = 0;
};

// The stored row of the key, or a new one (FlAnteprima 1 when `anteprima`, else 0) when there is none.
TRigaAssociazione LeggiAssociazione(const TChiaveAssociazione &chiave, bool anteprima);
// Inserts or updates the key's row.
void ScriviAssociazione(const TChiaveAssociazione &chiave, const TRigaAssociazione &riga);
// The emulations (id, description) ordered by description.
QList<QPair<int, QString>> ElencoEmulazioni();

// The assignment dialog's answer.
struct TEsitoAssociazione {
    bool Ok = false;
    int NumeroCopie = 1;
    int IdTipoEmulazione = 0;
};
