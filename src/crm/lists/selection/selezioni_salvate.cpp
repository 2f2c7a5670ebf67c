/*
 * Keeps a wizard's filters as text in xcom_SalvaSelezioni, under the key of program, code and
 * user. TestoSelezioni turns the parameter record into text and ApplicaSelezioni turns it back,
 * while LeggiSelezioneSalvata and ScriviSelezioneSalvata move that text to and from the table.
 * CondizioneRiga gives the read and the update the same key, so both address the same row.
 */
#include "crm/lists/selection/selezioni_salvate.h"

#include "crm/activities/module/dmi_xcom.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"

#include <QStringList>

namespace
{
QString CondizioneRiga(const QString &programma, const QString &codice, int utente)
{
    // The leading space matters: callers append this text straight after a table name or a
    // literal.
    return QStringLiteral(" WHERE Programma = ") + QuotedStrN(programma) + QStringLiteral(" AND CodiceSel = ") +
           QuotedStrN(codice) + QStringLiteral(" AND IdOperatore = ") + QString::number(utente);
}
} // namespace

QString ProgrammaSelezione(const QString &radice, int modo) { return radice + QString::number(modo); }

QString FiltroRicercaSelezioni(const QString &programma, int utente)
{
    return QStringLiteral("Programma = ") + QuotedStrN(programma) + QStringLiteral(" AND IdOperatore = '") +
           QString::number(utente) + QStringLiteral("' ");
}

QString TestoSelezioni(TXMemTable *TPars)
{
    QStringList righe;
    TDMIXCOM::SalvaDaMemAStrList(TPars, righe);
    return righe.join(QStringLiteral("\r\n"));
}

void ApplicaSelezioni(TXMemTable *TPars, const QString &testo)
{
    // Empty fields have no line in the saved text, so without this reset they would keep the value
    // of the previous selection.
    TPars->Close();
    TPars->Open();
    TDMIXCOM::LeggiDaStrListAMem(TPars, testo.split(QStringLiteral("\r\n")));
}

bool LeggiSelezioneSalvata(TXDatabase &db, const QString &programma, const QString &codice, int utente,
                           QString *testo)
{
    // ISNULL turns a null text into an empty one, so a row saved without filters still counts as
    // found.
    const QVariant v = db.ValoreSQL(QStringLiteral("SELECT ISNULL(Selezioni, '') FROM xcom_SalvaSelezioni") +
                                    CondizioneRiga(programma, codice, utente));
    if (!v.isValid())
        return false;
    if (testo)
        *testo = v.isNull() ? QString() : v.toString();
    return true;
}

void ScriviSelezioneSalvata(TXDatabase &db, const QString &programma, const QString &codice, int utente,
                            const QString &descrizione, const QString &testo)
{
    // Called without a text pointer, the read serves as the existence test that chooses between
    // UPDATE and INSERT.
    if (LeggiSelezioneSalvata(db, programma, codice, utente))
        db.ExecuteDirect(QStringLiteral("UPDATE xcom_SalvaSelezioni SET DsSelezione = ") + QuotedStrN(descrizione) +
                         QStringLiteral(", Selezioni = ") + QuotedStrN(testo) +
                         CondizioneRiga(programma, codice, utente));
    else
        db.ExecuteDirect(QStringLiteral("INSERT INTO xcom_SalvaSelezioni (Programma, CodiceSel, IdOperatore, "
                                        "DsSelezione, Selezioni) VALUES (") +
                         QuotedStrN(programma) + QStringLiteral(", ") + QuotedStrN(codice) + QStringLiteral(", ") +
                         QString::number(utente) + QStringLiteral(", ") + QuotedStrN(descrizione) +
                         QStringLiteral(", ") + QuotedStrN(testo) + QStringLiteral(")"));
}
