/*
 * Turns a lead into a customer or a provisional customer. TrasformaLead checks the new code, finds
 * the columns worth copying, then in one transaction raises the counter for a calculated code,
 * inserts the new row from the lead's, lets the caller's function move the CRM data and deletes
 * the lead; a std::exception on the way rolls back and is thrown again as an EXError. The
 * attachment folders are renamed after the commit, and their problems come back as warnings. Small
 * functions derive table, type and counter key from FlTipo, so the steps agree on the target.
 */
#include "crm/accounts/forms/trasforma_lead.h"

#include "base/errori.h"
#include "context/contatori_conti.h"
#include "data/connection.h"
#include "data/sql_testo.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace {

// A code names one folder level: no separator, no parent or current directory.
bool NomeCartellaValido(const QString &nome)
{
    return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) &&
           nome != QLatin1String(".") && nome != QLatin1String("..") && !nome.contains(QChar(0));
}

} // namespace

// FlTipo 1 is the customer; any other value falls to the provisional one, here and in
// TipoTrasformaLead.
QString TabellaTrasformaLead(int FlTipo)
{
    return FlTipo == 1 ? QStringLiteral("Clienti") : QStringLiteral("ClientiProvv");
}

QString TipoTrasformaLead(int FlTipo) { return FlTipo == 1 ? QStringLiteral("CL") : QStringLiteral("CP"); }

// The proposal and the counter update in TrasformaLead both take the key from here, so they work
// on the same counter.
QString ChiaveContatoreTrasformaLead(int FlTipo)
{
    return ChiaveContatoreTabella(TabellaTrasformaLead(FlTipo), QStringLiteral("_CP"));
}

QString ProponiCodiceTrasformaLead(TXQuery *QTmp, int FlTipo, bool CalcolaCodice)
{
    if (!QTmp)
        return QString();
    TXContatoreConti contatore(QTmp, ChiaveContatoreTrasformaLead(FlTipo), CalcolaCodice);
    return contatore.ProssimoCodice();
}

QString ControllaCodiceTrasformaLead(TXDatabase &Db, int FlTipo, const QString &Codice, bool CalcolaCodice)
{
    // An empty result means no objection. A blank code gets one too, so the caller has to refuse
    // it itself, as TrasformaLead does; a calculated code is not looked up.
    if (CalcolaCodice || Codice.trimmed().isEmpty())
        return QString();
    if (Db.PrimaRiga(QStringLiteral("SELECT IdConto FROM ") + TabellaTrasformaLead(FlTipo) +
                         QStringLiteral(" WHERE IdConto = ?"),
                     {Codice.trimmed()})
            .isEmpty())
        return QString();
    return FlTipo == 1 ? QStringLiteral("Codice conto gia' presente in anagrafica clienti")
                       : QStringLiteral("Codice conto gia' presente in clienti provvisori");
}

TEsitoTrasformaLead TrasformaLead(TXDatabase &Db, const TTrasformaLead &R, const TSpostaTabelle &Sposta)
{
    const QString lead = R.IdConto.trimmed();
    const QString codice = R.CodiceNew.trimmed();
    const QString tabella = TabellaTrasformaLead(R.FlTipo);
    const QString tipo = TipoTrasformaLead(R.FlTipo);
    if (codice.isEmpty())
        throw EXError(QStringLiteral("Indicare il nuovo codice cliente"));
    if (codice.size() > 8)
        throw EXError(QStringLiteral("Il nuovo codice cliente non può superare gli 8 caratteri"));
    const QString errore = ControllaCodiceTrasformaLead(Db, R.FlTipo, codice, R.CalcolaCodice);
    if (!errore.isEmpty())
        throw EXError(errore);

    // The codes travel as parameters: the texts stay the same from one conversion to the next, and
    // the connection keeps their preparations.
    const QString chiaveLead = QStringLiteral(" WHERE IdContoTp = 'LE' AND IdConto = ?");
    // The columns the lead has a value for that the target also has: a lead column left NULL
    // takes the target's own default. Only the shared columns are read: the lead's row is far
    // wider than the target's, and describing its every column cost more than the reading.
    QStringList colonne;
    {
        QStringList destinazione, origine;
        Db.GetFieldNames(tabella, destinazione);
        Db.GetFieldNames(QStringLiteral("xcom_Lead"), origine);
        QSet<QString> nomi;
        for (const QString &n : destinazione)
            nomi.insert(n.toLower());
        QStringList comuni;
        // The keys are left out since the INSERT writes them itself, and ZEVRowVersion is left to
        // the target. Names are compared without regard to case because the two tables may spell
        // them differently.
        for (const QString &n : origine)
            if (n.compare(QLatin1String("IdContoTp"), Qt::CaseInsensitive) != 0 &&
                n.compare(QLatin1String("IdConto"), Qt::CaseInsensitive) != 0 &&
                n.compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) != 0 && nomi.contains(n.toLower()))
                comuni << n;
        // With no column in common the reading still says whether the lead is there.
        const QVariantList riga =
            Db.PrimaRiga(QStringLiteral("SELECT ") +
                             (comuni.isEmpty() ? QStringLiteral("IdConto") : comuni.join(QStringLiteral(", "))) +
                             QStringLiteral(" FROM xcom_Lead") + chiaveLead,
                         {lead});
        if (riga.isEmpty())
            throw EXError(QStringLiteral("Lead ") + lead + QStringLiteral(" non trovato: forse eliminato da un altro utente"));
        // Values match comuni by position, as the SELECT was built from the same list.
        for (qsizetype i = 0; i < comuni.size(); ++i)
            if (!riga.at(i).isNull())
                colonne << comuni.at(i);
    }

    Db.StartTransaction();
    try {
        if (R.CalcolaCodice) {
            // The counter only moves up: code number 125 raises 120 to 125 but leaves 130 alone.
            // Being inside the transaction, the change is undone by a rollback.
            const QString n = QString::number(NumeroCodiceConto(codice));
            Db.ExecuteDirect(QStringLiteral("UPDATE Contatori\nSET Contatore = ") + n +
                             QStringLiteral("\nWHERE Tabella = ") + QuotedStrN(ChiaveContatoreTrasformaLead(R.FlTipo)) +
                             QStringLiteral("\nAND Contatore < ") + n);
        }
        // With RagioneSociale filled and IdZona NULL, RagioneSociale is added to both the INSERT
        // and the SELECT, and the target's IdZona keeps its default.
        const QString elenco = colonne.isEmpty() ? QString() : QStringLiteral(", ") + colonne.join(QStringLiteral(", "));
        Db.ExecuteDirect(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (IdContoTp, IdConto") + elenco +
                             QStringLiteral(")\nSELECT ?, ?") + elenco + QStringLiteral("\nFROM xcom_Lead") + chiaveLead,
                         {tipo, codice, lead});
        // Runs while both the old and the new row exist. A missing function counts as a failure,
        // so no conversion goes through without the move of the CRM data.
        if (!Sposta || !Sposta(QStringLiteral("LE"), lead, codice, tipo))
            throw EXError(QStringLiteral("Operazione interrotta: spostamento dei dati CRM del lead non riuscito"));
        // No row deleted means the lead went away after the reading above; the exception undoes
        // the new customer as well.
        if (Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_Lead") + chiaveLead, {lead}) == 0)
            throw EXError(QStringLiteral("Lead ") + lead + QStringLiteral(" non trovato: forse eliminato da un altro utente"));
        Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_DatiAggCFP") + chiaveLead, {lead});
        Db.Commit();
    } catch (const std::exception &e) {
        // The text is saved before the rollback, and the transaction is tested because the failure
        // may already have closed it.
        const QString testo = TestoEccezione(e);
        if (Db.InTransaction())
            Db.Rollback();
        throw EXError(testo);
    }

    // Renamed folders can't be rolled back with the database, so they wait for the commit.
    TEsitoTrasformaLead esito;
    if (R.AllegatiInCartelle && !R.PathDocumenti.trimmed().isEmpty())
        esito.Avvisi = SpostaCartelleLead(R.PathDocumenti, lead, tipo, codice);
    return esito;
}

QStringList SpostaCartelleLead(const QString &PathDocumenti, const QString &IdConto, const QString &TipoNew,
                               const QString &CodiceNew)
{
    QStringList avvisi;
    // Lead 00012 becoming customer 00000045 gives LE00012 and CL00000045, looked for under each
    // folder of the root.
    const QString vecchio = QStringLiteral("LE") + IdConto.trimmed();
    const QString nuovo = TipoNew + CodiceNew.trimmed();
    for (const QString &nome : {vecchio, nuovo})
        if (!NomeCartellaValido(nome)) {
            avvisi << QStringLiteral("Cartelle allegati non spostate: \"") + nome +
                          QStringLiteral("\" non è un nome di cartella valido");
            return avvisi;
        }
    QString radice = PathDocumenti.trimmed();
    radice.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(radice);
    // A root that isn't there is passed over without a warning.
    if (!dir.exists())
        return avvisi;
    for (const QString &anno : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString origine = dir.filePath(anno + QLatin1Char('/') + vecchio);
        const QString destinazione = dir.filePath(anno + QLatin1Char('/') + nuovo);
        // A year without the lead's folder has nothing to copy by hand.
        if (!QFileInfo(origine).isDir())
            continue;
        // An existing target is not merged: this year is skipped with a warning and the loop goes
        // on with the next.
        if (QFileInfo::exists(destinazione)) {
            avvisi << QStringLiteral("Cartella di destinazione allegati già presenti, effettuare una copia manuale !");
            continue;
        }
        if (!QDir().rename(origine, destinazione))
            avvisi << QStringLiteral("Impossibile spostare la cartella allegati ") + QDir::toNativeSeparators(origine) +
                          QStringLiteral(" in ") + QDir::toNativeSeparators(destinazione);
    }
    return avvisi;
}
