/*
 * Holds the rules for an account's document addresses as functions that touch neither the form nor
 * the database: callers pass in values and get back text, numbers, sets or SQL to run. The account
 * kind code picks the excluded document types, the captions and the defaults. The two check
 * functions report bad input by throwing EXError and receive the address test as a callback. The
 * propagation step compares a row before and after an edit and prepares the statements that carry
 * the change to similar rows. The last functions serve the print and share one numbering of the
 * account kinds, 0 to 3.
 */
#include "crm/lists/tables/recapiti_documenti_regole.h"

#include "base/errori.h"
#include "data/sql_testo.h"

namespace
{
// Case is ignored, so account codes match in either case, and an edit that only alters capitals
// does not count as a change in CalcolaPropagazione.
bool Uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

bool ContoFornitore(const QString &IdContoTp) { return Uguale(IdContoTp, QStringLiteral("FO")); }

// CP and LE follow the same rules as CL here; only the print functions tell the three apart.
bool ContoCliente(const QString &IdContoTp)
{
    return Uguale(IdContoTp, QStringLiteral("CL")) || Uguale(IdContoTp, QStringLiteral("CP")) ||
           Uguale(IdContoTp, QStringLiteral("LE"));
}

// An account kind that is neither customer nor supplier loses only the internal type.
QSet<int> TipiDocumentoEsclusi(const QString &IdContoTp)
{
    QSet<int> esclusi{kTipoDocumentoInterno};
    if (ContoCliente(IdContoTp))
        esclusi.unite(QSet<int>{14, 12, 20, 22});
    else if (ContoFornitore(IdContoTp))
        esclusi.unite(QSet<int>{0, 1, 2, 3, 4, 101, 300});
    return esclusi;
}

QString EtichettaDestinazione(const QString &IdContoTp)
{
    return ContoFornitore(IdContoTp) ? QStringLiteral("Provenienza:") : QStringLiteral("Destinazione:");
}

// The two defaults avoid the kind-specific exclusions above: 1 is not barred to customers, nor 12
// to suppliers.
int TipoDocumentoNuovoRecapito(const QString &IdContoTp) { return ContoCliente(IdContoTp) ? 1 : 12; }

QString PrefissoDuplicato(const QString &IdContoTp)
{
    return ContoFornitore(IdContoTp) ? QStringLiteral("Tipo documento già presente per provenienza ")
                                     : QStringLiteral("Tipo documento già presente per destinazione ");
}

// Channel values other than 0 and 1 pass without any check.
void ControllaRecapito(int FlTipoInvio, const QString &Recapito, const std::function<bool(const QString &)> &testIndirizzo)
{
    if (FlTipoInvio == 0) {
        if (Recapito.isEmpty())
            throw EXError(QStringLiteral("E' necessario inserire un indirizzo email"));
        if (!testIndirizzo(Recapito))
            throw EXError(QStringLiteral("Formato indirizzo non corretto."));
    } else if (FlTipoInvio == 1) {
        if (Recapito.isEmpty())
            throw EXError(QStringLiteral("E' necessario inserire un numero di fax"));
        // The same test is used in reverse: text that passes as an e-mail address is refused as a
        // fax number.
        if (testIndirizzo(Recapito))
            throw EXError(QStringLiteral("Recapito non corretto per utilizzo fax."));
    }
}

void ControllaElencoCC(const QString &ElencoCC, const std::function<bool(const QString &)> &testIndirizzo)
{
    if (ElencoCC.isEmpty())
        return;
    const QStringList parti = ElencoCC.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < parti.size(); ++i) {
        // One closing semicolon is tolerated: "a;b;" splits into "a", "b" and "", and the last is
        // skipped. In "a;;b" the empty part is in the middle, so it goes to the test. Parts are
        // not trimmed first.
        const bool ultimaVuota = i == parti.size() - 1 && parti[i].isEmpty();
        if (!ultimaVuota && !testIndirizzo(parti[i]))
            throw EXError(QStringLiteral("Formato indirizzo non corretto."));
    }
}

bool RichiedeConfigCopie(int FlTipoDocumento)
{
    static const QSet<int> tipi{0, 1, 2, 3, 4, 12, 14, 20, 22, 101};
    return tipi.contains(FlTipoDocumento);
}

// Type 20 shares the copies configuration of type 0; the others use their own.
int TipoDocumentoConfigCopie(int FlTipoDocumento) { return FlTipoDocumento == 20 ? 0 : FlTipoDocumento; }

// Looks for rows of the same account and destination that still hold the old values of the edited
// fields. If only the channel goes from 0 to 1, the condition ends with FlTipoInvio = 0 and the
// update sets FlTipoInvio = 1. Document type and unchanged fields are not compared, so rows that
// differ there are included.
TPropagazioneRecapito CalcolaPropagazione(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                          const TValoriRecapito &prima, const TValoriRecapito &dopo)
{
    TPropagazioneRecapito p;
    QStringList condizioni{QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
                           QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = ") +
                           QString::number(IdDestinazione)};
    QStringList assegnazioni;
    // Keeps the three lists in step: the old value goes into the condition, the new one into the
    // assignment, and the label into the question.
    const auto aggiungi = [&](const char *etichetta, const QString &confronto, const QString &vecchio,
                              const QString &assegna, const QString &nuovo) {
        p.Cambiati << QString::fromUtf8(etichetta);
        condizioni << confronto + vecchio;
        assegnazioni << assegna + nuovo;
    };
    if (prima.FlTipoInvio != dopo.FlTipoInvio)
        aggiungi("Tipo invio", QStringLiteral(" FlTipoInvio = "), QString::number(prima.FlTipoInvio),
                 QStringLiteral(" FlTipoInvio = "), QString::number(dopo.FlTipoInvio));
    if (!Uguale(prima.Nominativo, dopo.Nominativo))
        aggiungi("Nominativo", QStringLiteral(" Nominativo = "), QuotedStrN(prima.Nominativo),
                 QStringLiteral(" Nominativo = "), QuotedStrN(dopo.Nominativo));
    if (!Uguale(prima.Recapito, dopo.Recapito))
        aggiungi("Recapito", QStringLiteral(" Recapito = "), QuotedStrN(prima.Recapito), QStringLiteral(" Recapito = "),
                 QuotedStrN(dopo.Recapito));
    // The cast belongs to the comparison only; SET needs the bare column name, hence two separate
    // texts.
    if (!Uguale(prima.ElencoCC, dopo.ElencoCC))
        aggiungi("Destinatari in copia", QStringLiteral(" CAST( ElencoCC AS NVARCHAR( 1024 ) ) = "),
                 QuotedStrN(prima.ElencoCC), QStringLiteral(" ElencoCC = "), QuotedStrN(dopo.ElencoCC));
    if (!Uguale(prima.IdTesto, dopo.IdTesto))
        aggiungi("Testo invio", QStringLiteral(" IdTesto = "), QuotedStrN(prima.IdTesto), QStringLiteral(" IdTesto = "),
                 QuotedStrN(dopo.IdTesto));
    // With no changes the SQL and the question stay empty; going on would build an UPDATE with an
    // empty SET list.
    if (p.Cambiati.isEmpty())
        return p;
    p.Condizione = condizioni.join(QStringLiteral(" AND "));
    // The count and the update use the same condition, so the count describes the rows the update
    // would touch.
    p.SqlConteggio = QStringLiteral("SELECT COUNT( * ) FROM IDMCliFor\nWHERE ") + p.Condizione;
    const QChar cr(13);
    p.Domanda = QStringLiteral("Sono stati trovati altri recapiti con i seguenti dati uguali: ") + cr;
    for (const QString &c : std::as_const(p.Cambiati))
        p.Domanda += c + cr;
    p.Domanda += cr + QStringLiteral("Applicare le modifiche fatte agli altri recapiti ?");
    p.SqlAggiorna = QStringLiteral("UPDATE IDMCliFor\nSET ") + assegnazioni.join(QStringLiteral(", ")) +
                    QStringLiteral("\nWHERE ") + p.Condizione;
    return p;
}

QString CondizioneContattiRecapito(const QString &IdContoTp, const QString &IdConto)
{
    return QStringLiteral("Contatti.IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND Contatti.IdConto = ") +
           QuotedStrN(IdConto);
}

// Any channel other than 0 takes the fax number, while ControllaRecapito treats only 1 as fax.
QString RecapitoDaContatto(int FlTipoInvio, const QString &TelFax, const QString &EMail)
{
    return FlTipoInvio != 0 ? TelFax : EMail;
}

// The position of each entry is the print type number, so the order must match
// TipoStampaRecapitiPredefinito and the tipi tables below.
QString TipiStampaRecapiti() { return QStringLiteral("Clienti;Clienti Provv.;Lead;Fornitori"); }

int TipoStampaRecapitiPredefinito(const QString &IdContoTp)
{
    if (Uguale(IdContoTp, QStringLiteral("CL")))
        return 0;
    if (Uguale(IdContoTp, QStringLiteral("CP")))
        return 1;
    if (Uguale(IdContoTp, QStringLiteral("LE")))
        return 2;
    if (ContoFornitore(IdContoTp))
        return 3;
    return 0;
}

// Both bounds are inclusive and an empty one is left out. Type 3 from "100" with no upper bound
// gives the FO test and IdConto >= the quoted 100. A type outside 0 to 3 with no bounds gives an
// empty condition.
QString CondizioneStampaRecapiti(int tipoStampa, const QString &Da, const QString &A)
{
    static const char *const tipi[] = {"CL", "CP", "LE", "FO"};
    QString w;
    if (tipoStampa >= 0 && tipoStampa < 4)
        w += QStringLiteral("M.IdContoTp = '") + QLatin1String(tipi[tipoStampa]) + QStringLiteral("' AND ");
    if (!Da.isEmpty())
        w += QStringLiteral("M.IdConto >= ") + QuotedStrN(Da) + QStringLiteral(" AND ");
    if (!A.isEmpty())
        w += QStringLiteral("M.IdConto <= ") + QuotedStrN(A) + QStringLiteral(" AND ");
    // Each piece ends with " AND ", five characters, so the last one is cut off here.
    if (w.endsWith(QLatin1String(" AND ")))
        w.chop(5);
    return w;
}

QString CondizioneRicercaStampaRecapiti(int tipoStampa)
{
    static const char *const tipi[] = {"CL", "CP", "LE", "FO"};
    QString w;
    if (tipoStampa >= 0 && tipoStampa < 4)
        w = QStringLiteral("IdContoTp = '") + QLatin1String(tipi[tipoStampa]) + QStringLiteral("' AND ");
    // This closing test is always present, so no trailing " AND " needs removing.
    return w + QStringLiteral("IdDestinazione = 0");
}

QString EtichettaGruppoRecapiti(const QString &IdContoTp)
{
    if (Uguale(IdContoTp, QStringLiteral("CL")))
        return QStringLiteral("Cliente:");
    if (Uguale(IdContoTp, QStringLiteral("CP")))
        return QStringLiteral("Cli.Provv.:");
    if (Uguale(IdContoTp, QStringLiteral("LE")))
        return QStringLiteral("Lead:");
    // Unknown kinds get the supplier caption, whereas TipoStampaRecapitiPredefinito falls back to
    // customers.
    return QStringLiteral("Fornitore:");
}
