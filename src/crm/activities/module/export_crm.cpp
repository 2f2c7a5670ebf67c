/*
 * Exports CRM movements and mailing lists to files. Both TDMIXCOM methods take an SQL template
 * from the custom folder, put the requested selection into it, run the query and hand the open
 * dataset to a writer. Movements need a template, while lists fall back to a built-in query. One
 * writer makes an xlsx sheet and can offer to open it; the other makes quoted text separated by
 * semicolons. A template that has no place for the selection is refused, so that it cannot export
 * more rows than were asked for.
 */
#include "crm/activities/module/export_crm.h"

#include "base/cella_testo.h"
#include "base/errori.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/foglio_xlsx.h"
#include "platform/programmi.h"

#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace
{

// Makes the folder ready for a name to be appended: C:\Dati becomes C:/Dati/. An empty folder
// stays empty, because a lone slash would point to the root of the disk.
QString ConSeparatoreExport(QString cartella)
{
    cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!cartella.isEmpty() && !cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella;
}

// Picks the fields that are written to the sheet as real dates. Other types go on to the numeric
// test and otherwise become text.
bool IsData(TFieldType t)
{
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

// The hourglass while the rows are written, taken away on every way out.
struct TAttesa {
    TAttesa()
    {
        // The hook may be unset, for instance where there is no user interface, and then the
        // cursor is left alone.
        if (ProcCursoreAttesa)
            ProcCursoreAttesa(true);
    }
    ~TAttesa()
    {
        if (ProcCursoreAttesa)
            ProcCursoreAttesa(false);
    }
};

// Appends one quoted cell and its semicolon. Inner quotes are doubled so that they do not end the
// cell: a"b becomes "a""b"; in the file. The semicolon also follows the last cell of a row.
void Virgolettato(QString &riga, const QString &valore)
{
    riga += QLatin1Char('"');
    if (valore.contains(QLatin1Char('"')))
        riga += QString(valore).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        riga += valore;
    riga += QLatin1String("\";");
}

} // namespace

// Writes all rows of an open dataset and leaves it positioned at the end. The result is true once
// the file is saved, whatever the user answers about opening it. ACampi changes only the titles,
// not which columns are written.
bool TXNuvoExcelExport::EsportaInExcel(TDataSet *ADati, const QString &APathFile, bool AFlIntestaExcel,
                                       bool AFlApriExcel, const QStringList *ACampi, TFormatoExcel AFormato)
{
    (void)AFormato; // xlsx is the one format written, whatever the file's extension
    if (!ADati)
        return false;
    // The inner block ends the life of the wait cursor before the question about opening the file
    // is asked.
    bool salvato = false;
    {
        TAttesa attesa;
        QString errore;
        TFoglioXlsx foglio;
        // Crea removes an existing file of that name first.
        bool ok = foglio.Crea(APathFile, errore);
        if (ok) {
            ADati->First();
            int riga = 0;
            const QList<TField *> campi = ADati->Fields();
            if (AFlIntestaExcel) {
                if (ACampi) {
                    // Each line is name=title and is matched to its column by position, not by
                    // name, so the list must follow the field order. "DtMov=Data" gives the title
                    // "Data", and a line without an equals sign gives a blank one.
                    for (int c = 0; c < ACampi->size() && ok; ++c) {
                        const QString &linea = ACampi->at(c);
                        const qsizetype uguale = linea.indexOf(QLatin1Char('='));
                        ok = foglio.Testo(riga, c, uguale < 0 ? QString() : linea.mid(uguale + 1), false);
                    }
                } else {
                    for (int c = 0; c < campi.size() && ok; ++c)
                        ok = foglio.Testo(riga, c, campi[c]->FieldName(), false);
                }
                // Moves on only if titles were written, so data starts on row 1 below them or on
                // row 0 without them.
                ++riga;
            }
            QVector<TFieldType> tipi;
            for (TField *f : campi)
                tipi << f->DataType();
            while (ok && !ADati->Eof()) {
                for (int c = 0; c < campi.size() && ok; ++c) {
                    TField *f = campi[c];
                    // A null leaves its cell unwritten, so a missing number cannot be taken for a
                    // zero.
                    if (f->IsNull())
                        continue;
                    if (IsData(tipi[c]))
                        ok = foglio.Data(riga, c, f->AsDateTime(), false);
                    else if (IsTipoNumerico(tipi[c]))
                        ok = foglio.Numero(riga, c, f->AsFloat());
                    else
                        ok = foglio.Testo(riga, c, f->AsString(), false);
                }
                ++riga;
                ADati->Next();
            }
            // The sheet is closed after a failed write too, but then the result of closing is
            // ignored so that it cannot hide the failure. After a good run, closing can still fail
            // and decides the outcome.
            if (!ok)
                foglio.Chiudi(errore);
            else
                ok = foglio.Chiudi(errore);
        }
        if (!ok) {
            Ui().Messaggio(errore.isEmpty() ? QStringLiteral("Errore nella scrittura del file ") + APathFile
                                            : errore,
                           TTipoMessaggio::Personalizzato);
            return false;
        }
        salvato = true;
    }
    if (salvato && AFlApriExcel &&
        Ui().Domanda(QStringLiteral("Apro il file generato ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) == TRispostaUi::Si)
        Ui().ApriFile(APathFile);
    return salvato;
}

QString CartellaModelliMovimenti()
{
    return ConSeparatoreExport(UtenteCorrente().Cartelle.Custom) + QStringLiteral("Lirra/modelli_Movimenti/");
}

QString CartellaModelliListaInvio()
{
    return ConSeparatoreExport(UtenteCorrente().Cartelle.Custom) + QStringLiteral("Lirra/modelli_ListaInvio/");
}

// Looks for the company's own template first, then the common one. For company 01 and
// Movimenti.SQL it tries KP7_01_Movimenti.SQL, then Movimenti.SQL. An empty result means that
// neither exists, and the caller decides what to do.
QString ModelloExport(const QString &cartella, const QString &nomeBase)
{
    const QString ditta = UtenteCorrente().DatiDitta.Id;
    // A company code is a plain name: one that would step out of the folder is never joined to it.
    if (!ditta.isEmpty() && !ditta.contains(QLatin1Char('/')) && !ditta.contains(QLatin1Char('\\')) &&
        !ditta.contains(QLatin1String(".."))) {
        const QString proprio = cartella + QStringLiteral("KP7_") + ditta + QLatin1Char('_') + nomeBase;
        if (QFileInfo(proprio).isFile())
            return proprio;
    }
    const QString standard = cartella + nomeBase;
    return QFileInfo(standard).isFile() ? standard : QString();
}

QStringList LeggiModelloSQL(const QString &file)
{
    QString testo;
    if (!LeggiFileTesto(file, testo))
        throw EXError(QStringLiteral("Impossibile leggere il file ") + file);
    QStringList righe;
    for (QString riga : testo.split(QLatin1Char('\n'))) {
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        if (riga.trimmed().isEmpty() || riga.contains(QLatin1String("/*")))
            continue;
        righe << riga;
    }
    return righe;
}

// The query used when a list has no template. It is kept one clause per line because
// LIS_ExportLista overwrites the line containing WHERE. The aliases R and A are the ones
// CondizioneExportLista refers to, so they must not be renamed alone.
QStringList SQLExportListaCF()
{
    return {QStringLiteral("SELECT R.*, A.Indirizzo, A.Localita, A.IdProvincia, A.IdCap"),
            QStringLiteral("FROM xcom_ListaInvioR R"),
            // The view lists an account's destinations as rows of their own: the row's destination
            // is joined too, or an account with destinations would be written once per destination.
            QStringLiteral("LEFT JOIN vXcom_Anagrafiche A ON (A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto "
                           "AND A.IdDestinazione = COALESCE(R.IdDestinazione, 0))"),
            QStringLiteral("WHERE R.IdLista = ''"),
            QStringLiteral("ORDER BY R.IdContoTp, R.IdConto, R.Contatto")};
}

// Builds the condition without the word WHERE. FlTipo 0 selects the whole list; any other value
// leaves out blocked accounts, and 1 to 4 also leave out those flagged for that channel: 2 adds
// the blocked and the fax tests. With such a filter, a row that has no matching account is dropped
// too, since its A columns are null.
QString CondizioneExportLista(const QString &IdLista, int FlTipo)
{
    QString condizione = QStringLiteral("R.IdLista = ") + QuotedStrN(IdLista);
    if (FlTipo != 0) {
        condizione += QStringLiteral(" AND A.xcomFlBloccata = 0 ");
        switch (FlTipo) {
        case 1: condizione += QStringLiteral(" AND A.xcomFlMail = 0 "); break;
        case 2: condizione += QStringLiteral(" AND A.xcomFlFax = 0 "); break;
        case 3: condizione += QStringLiteral(" AND A.xcomFlSms = 0 "); break;
        case 4: condizione += QStringLiteral(" AND A.xcomFlTelem = 0 "); break;
        default: break;
        }
    }
    return condizione;
}

// Builds the whole file in memory: a line of field names, then one line per record, each ending in
// CR LF.
QString TestoExportLista(TDataSet &ds)
{
    const QList<TField *> campi = ds.Fields();
    QString testo;
    QString riga;
    for (TField *f : campi)
        Virgolettato(riga, f->FieldName());
    testo += riga;
    testo += QLatin1String("\r\n");
    // Numbers and dates are the program's own; texts come from outside (imported lists, web forms)
    // and must not reach a spreadsheet as formulas.
    QList<bool> daProteggere;
    // Decided once per column from its type. Protecting numbers as well could alter values such as
    // -5, which begin like a formula.
    for (TField *f : campi)
        daProteggere << (!IsTipoNumerico(f->DataType()) && !IsTipoData(f->DataType()));
    ds.First();
    while (!ds.Eof()) {
        riga.clear();
        for (qsizetype i = 0; i < campi.size(); ++i)
            Virgolettato(riga, daProteggere[i] ? CellaTestoProtetta(campi[i]->AsString()) : campi[i]->AsString());
        testo += riga;
        testo += QLatin1String("\r\n");
        ds.Next();
    }
    return testo;
}

// Runs the movements template with the given selection and order, then asks where to save. Without
// a template it only informs the user and returns.
void TDMIXCOM::MOV_ExportMovimenti(const QString &vWHERE, const QString &vORDER)
{
    const QString cartella = CartellaModelliMovimenti();
    const QString modello = ModelloExport(cartella, QStringLiteral("Movimenti.SQL"));
    if (modello.isEmpty()) {
        MostraInformazione(QStringLiteral("Nessuna query configurata : ") + cartella +
                           QStringLiteral("Movimenti.SQL"));
        return;
    }
    QStringList sql = LeggiModelloSQL(modello);
    // Without its WHERE line a template would export every movement instead of the ones asked for.
    if (!vWHERE.trimmed().isEmpty() && std::none_of(sql.cbegin(), sql.cend(), [](const QString &r) {
            return r.contains(QLatin1String("WHERE"));
        }))
        throw EXError(QStringLiteral("Il modello ") + modello +
                      QStringLiteral(" non contiene la riga WHERE: impossibile applicare la selezione."));
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), vWHERE);
    SostituisciClausolaSQL(sql, QStringLiteral("ORDER BY"), vORDER);
    CollegaDataset();
    auto query = std::make_unique<TXQuery>();
    query->SetDatabase(Database());
    query->UsaDizionario = false;
    query->SetSQL(sql);
    query->Open();
    // Asked after the query has opened, so an error in the template shows up before the user
    // chooses a file. An empty answer means cancelled, and nothing is written.
    QString file =
        Ui().ChiediFileSalvataggio(QString(), QStringLiteral("xlsx (*.xlsx);;xls (*.xls)"),
                                   CartelleSpeciali().Docs() + QStringLiteral("MovimentiAttivita.xlsx"));
    if (!file.trimmed().isEmpty()) {
        // Only a name without any extension gets one: "Rapporto" becomes "Rapporto.xlsx", while
        // "Rapporto.xls" stays as typed.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".xlsx");
        TXNuvoExcelExport::EsportaInExcel(query.get(), file, true, true, nullptr, TFormatoExcel::xlsx);
    }
    query->Close();
}

// DST supplies only the id of the list; the rows come from a query of their own. FlTipo chooses
// which accounts are left out, and FlTipoExport the format: 0 for text, 1 for xlsx. With another
// value the query runs but no file is written.
void TDMIXCOM::LIS_ExportLista(TDataSet *DST, const QString &NomeFile, int FlTipo, int FlTipoExport)
{
    if (!DST)
        return;
    const QString modello = ModelloExport(CartellaModelliListaInvio(), QStringLiteral("ListaInvio.SQL"));
    const QString condizione =
        CondizioneExportLista(DST->FieldByName(QStringLiteral("IdLista"))->AsString(), FlTipo);
    QStringList sql;
    if (!modello.isEmpty()) {
        sql = LeggiModelloSQL(modello);
        bool conCondizione = false;
        for (QString &riga : sql)
            if (riga.contains(QLatin1String("{WHERE}"))) {
                // The whole line is replaced, not just the marker, so anything else written on it
                // is lost. Further conditions belong on the lines after it.
                riga = QStringLiteral("WHERE ") + condizione;
                conCondizione = true;
            }
        // Without its place for the condition a template would export the rows of every list.
        if (!conCondizione)
            throw EXError(QStringLiteral("Il modello ") + modello +
                          QStringLiteral(" non contiene la riga {WHERE}: impossibile selezionare la lista."));
    } else {
        sql = SQLExportListaCF();
        for (QString &riga : sql)
            if (riga.contains(QLatin1String("WHERE"))) {
                riga = QStringLiteral(" WHERE ") + condizione;
                break;
            }
    }
    CollegaDataset();
    auto query = std::make_unique<TXQuery>();
    query->SetDatabase(Database());
    query->UsaDizionario = false;
    query->SetSQL(sql);
    query->Open();
    if (FlTipoExport == 0) {
        const QByteArray dati = CodificaTestoFile(TestoExportLista(*query));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves an earlier export as it was.
        QSaveFile f(NomeFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
            throw EXError(QStringLiteral("Impossibile scrivere il file ") + NomeFile + QStringLiteral(": ") +
                          f.errorString());
    } else if (FlTipoExport == 1) {
        TXNuvoExcelExport::EsportaInExcel(query.get(), NomeFile, true, true, nullptr, TFormatoExcel::xlsx);
    }
    query->Close();
}
