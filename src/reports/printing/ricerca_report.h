#pragma once
// What a report module decides before it prints, without widgets: the report id from the module's
// class, the template variant a company and user get, where the template, query-override and
// character-mode descriptor files are, the sections of a query-override file, and the printer
// defaults a report has for a company, user and computer. The module (modulo_report.h) reads the
// rows from the login database and hands them here.

#include "reports/printing/documento_aghi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The report id of a module class: its name without the two-letter class prefix (empty when the
// name is shorter than three characters).
QString NomeReportDaClasse(const QString &classe);

// Every character a file name may not hold (codes 0 to 31 and " * / : < > ? \ |) becomes "-".
QString PulisciNomeDocumento(const QString &nome);

// The existing file or folder that `percorso` names when the case of its last part is ignored (the
// customisations are copied from Windows and keep whatever case they had); empty when none exists.
// A folder part that exists in another case is found too.
QString PercorsoSenzaMaiuscole(const QString &percorso);

// The folders a module looks its files up in: Reports is the customisation folder followed by
// "Reports/", Modelli the models folder; both end with the path separator.
struct TCartelleReport {
    QString Reports;
    QString Modelli;
    QString Ditta;  // the company code: its subfolder of the reports folder
};
TCartelleReport CartelleReportCorrenti();

// The first existing file among the company's (Reports/<company>/<name><ext>) and the plain one
// (Reports/<name><ext>), found without regard to case; when neither exists and a models subfolder is
// given, the candidate there whether it exists or not; else the plain candidate.
QString CercaFileReport(const TCartelleReport &cartelle, const QString &nome, const QString &estensione,
                        const QString &sottocartella = QString());

// A row of ReportsUtenti as the variant choice reads it.
struct TRigaVariante {
    QString IdDitta;
    int IdUtente = 0;
    QString NomeFile;
    int Progressivo = 0;
    QString DsReport;
};
// A choice the user is offered: the row's description and progressive.
struct TVoceVariante {
    QString Descrizione;
    int Progressivo = 0;
};

// The variants of a report for the company and the user (most specific first).
QString SqlVariantiReport(int applicazione, const QString &report, const QString &ditta, int utente);
// The rows of the first (most specific) level present, in progressive order: the rows that follow
// the first with its company and user; the first row of another level ends them.
QList<TVoceVariante> VociVariante(const QList<TRigaVariante> &righe);
// The template name the rows give when `progressivo` is chosen among the first level's rows (the
// first row's when the progressive is not among them); `nome` when there is no row.
QString NomeVariante(const QList<TRigaVariante> &righe, int progressivo, const QString &nome);

// The lines of the section numbered `sezione` of a query-override file: after the line "[SQL_<n>]"
// (any case, blanks around ignored) up to the next line starting with "[SQL_" or the end. Nothing
// when the file has no such section.
QStringList SezioneQuery(const QStringList &righe, int sezione);
// One query's block as "Salva query" writes it: the header, the template's lines, an empty line.
QStringList BloccoSezioneQuery(int sezione, const QStringList &xsql);

// The printer defaults of a report: the first row of ReportsStampanti joined with Emulazioni, most
// specific first.
struct TDefaultStampa {
    QString Stampante;
    int Copie = 1;        // a stored 0 (or less) counts as one
    int FlAnteprima = 0;  // 0 "Stampa", 1 "Anteprima", 2 "Stampa diretta"
    // The joined emulation, when the row names one that exists.
    std::optional<int> IdTipoEmulazione;
    TXEmulazione Emulazione;
};
QString SqlStampantiReport(int applicazione, const QString &report, const QString &ditta, int utente,
                           const QString &computer);
// The emulation's sequences by id.
QString SqlEmulazione(int idTipoEmulazione);

// The texts of the assignment dialog's print kinds, by FlAnteprima value.
QStringList TipiStampaAssociazione();
