/*
 * Builds the SQL that reads a report's settings and turns a report name into paths on disk. The
 * SQL texts sort specific rows ahead of general ones, and PrimoLivello, on which both VociVariante
 * and NomeVariante rest, depends on that order. CercaFileReport makes the candidate paths and
 * tests them through PercorsoSenzaMaiuscole, which looks at the disk anew on each call.
 * SezioneQuery reads the block format that BloccoSezioneQuery writes. No query runs here: callers
 * execute the text and pass the rows in.
 */
#include "reports/printing/ricerca_report.h"

#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>

QString NomeReportDaClasse(const QString &classe) { return classe.size() < 3 ? QString() : classe.mid(2); }

// Replaces one character for one, so the length stays the same, but different names can meet:
// "a/b" and "a:b" both give "a-b".
QString PulisciNomeDocumento(const QString &nome)
{
    static const QString vietati = QStringLiteral("\"*/:<>?\\|");
    QString r = nome;
    for (QChar &c : r)
        if (c.unicode() < 32 || vietati.contains(c))
            c = QLatin1Char('-');
    return r;
}

namespace {
// An empty folder adds no slash, since that would turn a relative path into an absolute one; "/"
// is not doubled either.
QString Unisci(const QString &cartella, const QString &nome)
{
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')))
        return cartella + nome;
    return cartella + QLatin1Char('/') + nome;
}
}  // namespace

QString PercorsoSenzaMaiuscole(const QString &percorso)
{
    if (percorso.isEmpty())
        return QString();
    // An exact match returns the path as it was given, uncleaned, and spares the folder listings
    // below.
    if (QFileInfo::exists(percorso))
        return percorso;
    const QString pulito = QDir::cleanPath(percorso);
    QString corrente = pulito.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    // Rebuilds the path part by part in the disk's own spelling. With "/srv/reports/Fattura.rtm"
    // on disk, "/srv/Reports/fattura.rtm" keeps "/srv", then takes "reports" and "Fattura.rtm"
    // from the listings.
    for (const QString &parte : pulito.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString prossimo = Unisci(corrente, parte);
        if (!QFileInfo::exists(prossimo)) {
            const QDir cartella(corrente.isEmpty() ? QStringLiteral(".") : corrente);
            const QStringList voci = cartella.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            // When several entries differ only in case, the first one listed wins.
            const auto it = std::find_if(voci.begin(), voci.end(), [&](const QString &v) {
                return v.compare(parte, Qt::CaseInsensitive) == 0;
            });
            // One part without a match ends the search. There is no going back to try a sibling
            // folder whose name differs only in case.
            if (it == voci.end())
                return QString();
            prossimo = Unisci(corrente, *it);
        }
        corrente = prossimo;
    }
    return corrente;
}

TCartelleReport CartelleReportCorrenti()
{
    const TUtenteCorrente &u = UtenteCorrente();
    TCartelleReport c;
    // Custom is joined as it stands, so it must already end with the separator.
    c.Reports = u.Cartelle.Custom + QStringLiteral("Reports/");
    c.Modelli = u.Cartelle.Modelli;
    c.Ditta = u.DatiDitta.Id;
    return c;
}

QString CercaFileReport(const TCartelleReport &cartelle, const QString &nome, const QString &estensione,
                        const QString &sottocartella)
{
    const QString file = nome + estensione;
    const QString semplice = cartelle.Reports + file;
    // A company code holding a separator or ".." would lead out of the reports folder.
    const QString ditta = cartelle.Ditta.trimmed();
    // A rejected or empty code is not an error: the search goes on with the plain file.
    if (!ditta.isEmpty() && !ditta.contains(QLatin1Char('/')) && !ditta.contains(QLatin1Char('\\')) &&
        ditta != QLatin1String("..")) {
        const QString trovato = PercorsoSenzaMaiuscole(cartelle.Reports + ditta + QLatin1Char('/') + file);
        // The isFile test keeps a folder of the same name from being taken for the file.
        if (!trovato.isEmpty() && QFileInfo(trovato).isFile())
            return trovato;
    }
    const QString trovato = PercorsoSenzaMaiuscole(semplice);
    if (!trovato.isEmpty() && QFileInfo(trovato).isFile())
        return trovato;
    if (!sottocartella.isEmpty()) {
        const QString modelli = cartelle.Modelli + sottocartella + QLatin1Char('/') + file;
        const QString esistente = PercorsoSenzaMaiuscole(modelli);
        // The path may name nothing on disk, here as in the last return, so a non-empty result
        // does not prove that the file exists.
        return esistente.isEmpty() ? modelli : esistente;
    }
    return semplice;
}

// Built by joining, not by QString::arg: a value holding "%5" would be replaced by the next argument.
QString SqlVariantiReport(int applicazione, const QString &report, const QString &ditta, int utente)
{
    // The descending order ranks the company above the user. For company "01" and user 7 the
    // levels come as ("01", 7), ("01", 0), (blank, 7), (blank, 0); user 0 sorts last only because
    // real ids are expected to be positive.
    return QStringLiteral("SELECT IdDitta, IdUtente, NomeFile, Progressivo, DsReport FROM ReportsUtenti WHERE IdApplicazione = ") +
           QString::number(applicazione) + QStringLiteral(" AND IdReport = ") + QuotedStrN(report) +
           QStringLiteral(" AND (IdDitta = ") + QuotedStrN(ditta) + QStringLiteral(" OR IdDitta = N'')") +
           QStringLiteral(" AND (IdUtente = ") + QString::number(utente) + QStringLiteral(" OR IdUtente = 0)") +
           QStringLiteral(" ORDER BY IdDitta DESC, IdUtente DESC, Progressivo");
}

namespace {
// The rows of the first row's level, in the order read (progressive order).
QList<const TRigaVariante *> PrimoLivello(const QList<TRigaVariante> &righe)
{
    // The pointers refer to elements of `righe`, so the result must not outlive that list or be
    // used after it changes.
    QList<const TRigaVariante *> r;
    for (const TRigaVariante &riga : righe) {
        // Stops at the first row of another level instead of skipping it, which is right only for
        // rows sorted by company and user.
        if (!r.isEmpty() && (riga.IdDitta != r.first()->IdDitta || riga.IdUtente != r.first()->IdUtente))
            break;
        r << &riga;
    }
    return r;
}
}  // namespace

// Offers the same level that NomeVariante searches, so a progressive picked from this list is
// found there.
QList<TVoceVariante> VociVariante(const QList<TRigaVariante> &righe)
{
    QList<TVoceVariante> voci;
    for (const TRigaVariante *r : PrimoLivello(righe))
        voci << TVoceVariante{r->DsReport, r->Progressivo};
    return voci;
}

QString NomeVariante(const QList<TRigaVariante> &righe, int progressivo, const QString &nome)
{
    const QList<const TRigaVariante *> livello = PrimoLivello(righe);
    if (livello.isEmpty())
        return nome;
    // Starting from the first row covers an unknown progressive: with rows 1 "A" and 2 "B", asking
    // for 2 gives "B" and asking for 9 gives "A".
    const TRigaVariante *scelta = livello.first();
    for (const TRigaVariante *r : livello)
        if (r->Progressivo == progressivo) {
            scelta = r;
            break;
        }
    // A row without a template name would leave the report without any: the report id names it.
    const QString file = scelta->NomeFile.trimmed();
    return file.isEmpty() ? nome : file;
}

QStringList SezioneQuery(const QStringList &righe, int sezione)
{
    const QString testata = QStringLiteral("[SQL_%1]").arg(sezione);
    QStringList r;
    bool dentro = false;
    for (const QString &riga : righe) {
        // The marker must begin in the first column, because the five characters are compared
        // before any trimming; an indented header counts as an ordinary line.
        if (riga.left(5).compare(QLatin1String("[SQL_"), Qt::CaseInsensitive) == 0) {
            // Any later header ends the section, so a second block with the same number is not
            // read.
            if (dentro)
                break;
            // The whole header is compared, closing bracket included, so section 1 does not match
            // "[SQL_12]".
            dentro = riga.trimmed().compare(testata, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (dentro)
            r << riga;
    }
    return r;
}

// The closing empty line comes back as part of the section when SezioneQuery reads it. A query
// line that starts with "[SQL_" would cut the section short there.
QStringList BloccoSezioneQuery(int sezione, const QStringList &xsql)
{
    QStringList r{QStringLiteral("[SQL_%1]").arg(sezione)};
    r << xsql;
    r << QString();
    return r;
}

// The left join keeps a printer row whose emulation does not exist. IdEmulazione is read from E
// and not from R, so it is null in that case. Company outranks user and user outranks computer: a
// row for the company alone precedes one for the user and computer under a blank company.
QString SqlStampantiReport(int applicazione, const QString &report, const QString &ditta, int utente,
                           const QString &computer)
{
    return QStringLiteral("SELECT R.IdDitta, R.IdUtente, R.NomePC, R.NomeStampante, R.FlAnteprima, R.NumeroCopie,"
                          " E.IdTipoEmulazione AS IdEmulazione, E.SetBase, E.Set10, E.Set12, E.Set17, E.SetG, E.ResetG, E.SetS, E.ResetS"
                          " FROM ReportsStampanti R LEFT JOIN Emulazioni E ON E.IdTipoEmulazione = R.IdTipoEmulazione"
                          " WHERE R.IdApplicazione = ") +
           QString::number(applicazione) + QStringLiteral(" AND R.IdReport = ") + QuotedStrN(report) +
           QStringLiteral(" AND (R.IdDitta = ") + QuotedStrN(ditta) + QStringLiteral(" OR R.IdDitta = N'')") +
           QStringLiteral(" AND (R.IdUtente = ") + QString::number(utente) + QStringLiteral(" OR R.IdUtente = 0)") +
           QStringLiteral(" AND (R.NomePC = ") + QuotedStrN(computer) + QStringLiteral(" OR R.NomePC = N'')") +
           QStringLiteral(" ORDER BY R.IdDitta DESC, R.IdUtente DESC, R.NomePC DESC");
}

QString SqlEmulazione(int idTipoEmulazione)
{
    // The only argument is a number, which cannot bring in a "%1" of its own, so arg is enough
    // here. The columns after the id match those joined in SqlStampantiReport.
    return QStringLiteral("SELECT IdTipoEmulazione, SetBase, Set10, Set12, Set17, SetG, ResetG, SetS, ResetS"
                          " FROM Emulazioni WHERE IdTipoEmulazione = %1")
        .arg(idTipoEmulazione);
}

QStringList TipiStampaAssociazione()
{
    // The position in the list is the stored FlAnteprima value, so reordering the texts would
    // change the meaning of existing rows.
    return {QStringLiteral("Stampa"), QStringLiteral("Anteprima"), QStringLiteral("Stampa diretta")};
}
