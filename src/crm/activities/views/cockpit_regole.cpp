#include "crm/activities/views/cockpit_regole.h"

#include "data/connection.h"
#include "data/sql_testo.h"

#include <QDate>

namespace
{

const QString Tutti = QStringLiteral("ZZ");

bool DellUtente(int ambito)
{
    return ambito == 0 || ambito == 2;
}
bool DelConto(int ambito)
{
    return ambito == 1 || ambito == 2;
}

QString Utente(const TParametriCockpit &p)
{
    return QStringLiteral("D.IdOperatore=") + QuotedStrN(QString::number(p.IdUtente)) +
           QStringLiteral(" AND ");
}

// The code and, where destinations are managed, the destination of the chosen account.
QString Conto(const TParametriCockpit &p)
{
    if (p.IdConto.isEmpty())
        return QString();
    QString w = QStringLiteral("T.IdConto=") + QuotedStr(p.IdConto) + QStringLiteral(" AND ");
    if (p.FlAbilitaDD)
        w += QStringLiteral("T.IdDestinazione = ") + QString::number(p.IdDestinazione) +
             QStringLiteral(" AND ");
    return w;
}

QString DataMinima(const TParametriCockpit &p)
{
    const QDate d = QDateDaData(p.Oggi).addMonths(p.Anni * 12);
    return TXDatabase::FormatDataSQL(p.Tipo, DataDaQDate(d));
}

} // namespace

QString OrdineCockpit()
{
    return QStringLiteral("T.DataInizio DESC, T.OraIni DESC");
}

QString CondizioneToDoCockpit(const TParametriCockpit &p)
{
    QString w = QStringLiteral("T.KMovimenti <> '0' AND A.FlDoList = '1' AND ") +
                QStringLiteral("T.FlStato='") + QStringLiteral("0") + QStringLiteral("' AND ");
    if (DellUtente(p.Ambito))
        w += Utente(p);
    if (DelConto(p.Ambito) && p.IdContoTp != Tutti)
        w += QStringLiteral("T.IdContoTp=") + QuotedStr(p.IdContoTp) + QStringLiteral(" AND ") + Conto(p);
    if (p.Ambito == 0 && (p.Agente || p.Fornitore))
        w += QStringLiteral(" T.IdContoTp IN ('CL','CP','LE')  AND ");
    if (p.Anni != 0)
        w += QStringLiteral(" T.DataInizio >= ") + DataMinima(p) + QStringLiteral(" AND ");
    w.chop(4);
    return w;
}

QString CondizioneStoricoCockpit(const TParametriCockpit &p)
{
    QString w = QStringLiteral("T.KMovimenti <> '0' AND ");
    if (DellUtente(p.Ambito))
        w += Utente(p);
    // "ZZ" is no kind of any movement: the account's history of every kind is empty.
    if (DelConto(p.Ambito))
        w += QStringLiteral("T.IdContoTp=") + QuotedStr(p.IdContoTp) + QStringLiteral(" and ") + Conto(p);
    if (p.Anni != 0)
        w += QStringLiteral("T.DataInizio >= ") + DataMinima(p) + QStringLiteral(" AND ");
    w.chop(4);
    return w;
}

TAzioneCockpit AzionePulsanteCockpit(TPulsanteCockpit pulsante, const QString &IdContoTp,
                                     const QString &IdConto)
{
    using P = TPulsanteCockpit;
    using A = TAzioneCockpit;
    const bool codice = !IdConto.isEmpty();
    const auto scelta = [](const QString &s) { return A{A::Scelta, s}; };
    // The registry of the account's kind opens on the account; any other kind opens it empty.
    const auto anagrafica = [&](const char *tipo, const QString &s) {
        return scelta(IdContoTp == QLatin1String(tipo) ? s + QLatin1Char(';') + IdConto : s);
    };
    switch (pulsante) {
    case P::Lead: return scelta(QStringLiteral("WLRA0027F"));
    case P::StampaLead: return scelta(QStringLiteral("WLRA0030D_S"));
    case P::ImportLead: return scelta(QStringLiteral("WLRA0201D"));
    case P::ClientiProvvisori: return anagrafica("CP", QStringLiteral("WLRA0100F"));
    case P::TrasformaClienti: return scelta(QStringLiteral("WLRA0019D"));
    case P::Clienti: return anagrafica("CL", QStringLiteral("WLRA0051F"));
    case P::FornitoriProvvisori: return anagrafica("FP", QStringLiteral("WLRA0103F"));
    case P::TrasformaFornitori: return scelta(QStringLiteral("WLRA0104D"));
    case P::Fornitori: return anagrafica("FO", QStringLiteral("WLRA0052F"));
    case P::StampaAnagrafiche: return scelta(QStringLiteral("WLRA0022D_S"));
    case P::EmailAnagrafiche: return A{};
    case P::Movimenti: return codice ? A{A::MovimentiConto, QString()} : scelta(QStringLiteral("WLRA0013F"));
    case P::Pratiche: return scelta(QStringLiteral("WLRA0026F"));
    case P::Appunti: return scelta(QStringLiteral("WLRA0038F"));
    case P::Appuntamento: return A{A::Appuntamento, QString()};
    case P::ToDo: return codice ? A{A::ToDoConto, QString()} : scelta(QStringLiteral("WLRA0015D"));
    case P::AnalisiMovimenti:
        return scelta(codice ? QStringLiteral("WLRA0017D;") + IdContoTp + IdConto
                             : QStringLiteral("WLRA0017D"));
    case P::AnalisiPratiche: return scelta(QStringLiteral("WLRA0034D;") + IdContoTp + IdConto);
    case P::ListeClientiFornitori: return scelta(QStringLiteral("WLRA0022D_PC"));
    case P::ListeLead: return scelta(QStringLiteral("WLRA0030D_PL"));
    case P::GestioneMassiva: return scelta(QStringLiteral("WLRA0042F"));
    case P::FlussoDocumentale:
        if (!codice)
            return A{A::Errore, QStringLiteral("Indicare un codice conto !")};
        if (IdContoTp == QLatin1String("CL"))
            return A{A::FlussoClienti, QString()};
        if (IdContoTp == QLatin1String("FO"))
            return A{A::FlussoFornitori, QString()};
        return A{};
    case P::BusinessIntelligence: return A{A::BusinessIntelligence, QString()};
    }
    return A{};
}
