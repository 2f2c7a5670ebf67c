// The commissions module's operations on agents rather than percentages: the agent of a customer's
// document, the agent of the allocation table, the area managers' chain and the discount flags.
#include "accounting/provvigioni/dmib_pra.h"

#include "accounting/partite/campi_riga.h"
#include "accounting/provvigioni/regole_provvigioni.h"
#include "accounting/sql_contabilita.h"
#include "base/formato.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"

#include <QSet>

namespace
{
// Closes the dataset at the end of the enclosing block. Several methods here use the same
// statements, so none may be left open for the next one.
struct TChiusuraAgenti {
    TDataSet *Ds;
    ~TChiusuraAgenti() { Ds->Close(); }
};

// Gives the form in which codes are compared, so that "ag1 " and "AG1" count as one agent in the
// loop check. The lines of the list keep the code as it was read.
QString CodiceAgenteCapoArea(const QString &codice)
{
    return codice.trimmed().toUpper();
}
} // namespace

QString TDMIBPra::AssegnaAgenteData(TParamCtrlAgenteDoc &R)
{
    // A code given by the caller skips the customer and destination lookups and goes straight to
    // the check on the agent's end date.
    QString agente = R.IdAgente;
    if (agente.isEmpty() && !R.IdCliente.isEmpty()) {
        // The field name is valid in both the customer and the destination statement. Any other
        // TipoAgente reads nothing, and the result is then empty.
        const char *campo = R.TipoAgente == 1 ? "IdAgente1" : R.TipoAgente == 2 ? "IdAgente2" : nullptr;
        if (campo) {
            {
                TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiCliente")),
                                                       "XSQLLeggiCliente");
                Contabilita::Parametro(q, "IdConto", R.IdCliente);
                q->Open();
                TChiusuraAgenti chiudi{q};
                if (!q->Eof())
                    agente = CampiRiga::Testo(q, campo);
            }
            if (R.IdDestinazione != 0) {
                TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiDestinazione")),
                                                       "XSQLLeggiDestinazione");
                // Only customers have destinations with agents.
                Contabilita::Parametro(q, "IdContoTp", QStringLiteral("CL"));
                Contabilita::Parametro(q, "IdConto", R.IdCliente);
                Contabilita::Parametro(q, "IdDestinazione", R.IdDestinazione);
                q->Open();
                TChiusuraAgenti chiudi{q};
                if (!q->Eof()) {
                    // The destination's agent replaces the customer's only when it is filled in.
                    const QString d = CampiRiga::Testo(q, campo);
                    if (!d.isEmpty())
                        agente = d;
                }
            }
        }
    }
    if (agente.isEmpty())
        return agente;
    TXSQLDataSet *q =
        Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiAgente")), "XSQLLeggiAgente");
    Contabilita::Parametro(q, "IdAgente", agente);
    q->Open();
    TChiusuraAgenti chiudi{q};
    // An agent missing from the table gives an empty result, even when the caller passed the code
    // itself.
    if (q->Eof())
        return QString();
    const TDateTime termine = CampiRiga::Data(q, "DataTermine");
    // The end date itself is already excluded: with an end on 30 June, a document of 30 June gets
    // no agent and one of 29 June keeps it. A zero date on either side turns the check off.
    if (termine != 0 && R.DataCTRL != 0 && termine <= R.DataCTRL)
        return QString();
    return agente;
}

QString TDMIBPra::CalcoloIdAgente(const QString &AIdCliente, const QString &AIdProdotto, int AIdDestinazione,
                                  int AFascia, TDateTime ADataDoc, bool AFlProvvisorio)
{
    // A product that is not found leaves the category empty, and the allocation query then matches
    // only rows that leave the category open. Nation, zone and activity behave the same way when
    // the customer is missing.
    QString categoria;
    {
        const char *nome = AFlProvvisorio ? "XSQLeggiArticoloProvv" : "XSQLeggiArticolo";
        TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QLatin1String(nome)), nome);
        Contabilita::Parametro(q, "IdProdotto", AIdProdotto);
        q->Open();
        TChiusuraAgenti chiudi{q};
        if (!q->Eof())
            categoria = CampiRiga::Testo(q, "IdCategoriaP");
    }
    QString nazione, zona, attivita;
    {
        TXSQLDataSet *q =
            Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiCliente")), "XSQLLeggiCliente");
        Contabilita::Parametro(q, "IdConto", AIdCliente);
        q->Open();
        TChiusuraAgenti chiudi{q};
        if (!q->Eof()) {
            nazione = CampiRiga::Testo(q, "IdNazione");
            zona = CampiRiga::Testo(q, "IdZona");
            attivita = CampiRiga::Testo(q, "IdAttivita");
        }
    }
    if (AIdDestinazione > 0) {
        TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiDestinazione")),
                                               "XSQLLeggiDestinazione");
        Contabilita::Parametro(q, "IdContoTp", QStringLiteral("CL"));
        Contabilita::Parametro(q, "IdConto", AIdCliente);
        Contabilita::Parametro(q, "IdDestinazione", AIdDestinazione);
        q->Open();
        TChiusuraAgenti chiudi{q};
        if (!q->Eof()) {
            // Filled destination values take the place of the customer's before the allocation
            // query runs, so they decide which rows match.
            const auto sostituisci = [q](const char *campo, QString &valore) {
                const QString v = CampiRiga::Testo(q, campo);
                if (!v.isEmpty())
                    valore = v;
            };
            sostituisci("IdNazione", nazione);
            sostituisci("IdZona", zona);
            sostituisci("IdAttivita", attivita);
        }
    }
    QString trovato;
    {
        TXSQLDataSet *q =
            Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLCalcoloAgente")), "XSQLCalcoloAgente");
        Contabilita::Parametro(q, "IdAttivita", attivita);
        Contabilita::Parametro(q, "IdNazione", nazione);
        Contabilita::Parametro(q, "IdZona", zona);
        Contabilita::Parametro(q, "IdCategoria", categoria);
        Contabilita::Parametro(q, "IdProdotto", AIdProdotto);
        Contabilita::Parametro(q, "Fascia", AFascia);
        q->Params.ParamByName(QStringLiteral("DataDoc")).SetAsDateTime(ADataDoc);
        q->Open();
        TChiusuraAgenti chiudi{q};
        // Only the first row counts. The order weighs activity before nation, zone, category and
        // product, so a row that names the activity alone beats one that names nation, zone and
        // product. With no matching row the result is empty and the customer's own agent is not
        // used instead.
        if (q->Eof())
            return QString();
        trovato = CampiRiga::Testo(q, "IdAgente");
    }
    // With the code already filled in, AssegnaAgenteData only checks that the agent exists and has
    // not ended by the document date. If it fails, the result is empty and the next allocation row
    // is not tried.
    TParamCtrlAgenteDoc richiesta;
    richiesta.Inizializza();
    richiesta.IdAgente = trovato;
    richiesta.DataCTRL = ADataDoc;
    return AssegnaAgenteData(richiesta);
}

int TDMIBPra::CalcoloCapoArea(const QString &AAgente, double APerc, TDateTime AData, QStringList &Lista)
{
    using Provvigioni::RigaCapoArea;
    Lista.clear();
    const QString perc = FormatFloat(QStringLiteral("#.00"), APerc);
    Lista << RigaCapoArea(0, AAgente, perc, perc);
    // The agents above each line, itself included: a manager already among them would make the
    // chain loop, and is not added again.
    std::vector<QSet<QString>> sopra{QSet<QString>{CodiceAgenteCapoArea(AAgente)}};
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLRicerca")), "XSQLRicerca");
    // A line's level is recognised by its first two characters, which sets the limit at 99.
    for (int livello = 0; livello <= 99; ++livello) {
        const QString prefisso = QStringLiteral("%1").arg(livello, 2, 10, QLatin1Char('0'));
        bool aggiunte = false;
        // The count is taken before the loop because lines are appended while it runs; they belong
        // to the next level and wait for the next pass.
        const qsizetype righe = Lista.size();
        for (qsizetype i = 0; i < righe; ++i) {
            const QString riga = Lista.at(i);
            if (riga.left(2) != prefisso)
                continue;
            QStringList parti;
            // The text after the two level digits and their separator holds the agent's code first
            // and its base second.
            DividiStringa(riga.mid(3), QLatin1Char(';'), parti);
            const QString agente = parti.value(0);
            const double base = StrToFloatDef(parti.value(1), 0);
            // Closed before the parameters change, since the same statement is run again for each
            // line.
            q->Close();
            Contabilita::Parametro(q, "IdAgente", agente);
            q->Params.ParamByName(QStringLiteral("DataElab")).SetAsDateTime(AData);
            q->Open();
            TChiusuraAgenti chiudi{q};
            for (; !q->Eof(); q->Next()) {
                const QString capo = CampiRiga::Testo(q, "IdAgente");
                if (sopra[size_t(i)].contains(CodiceAgenteCapoArea(capo)))
                    continue;
                // The manager's base is a share of the base of the line below: 50 percent of 10
                // gives 5, and a further 20 percent of that gives 1. Each level starts from the
                // rounded figure, because the base is read back from the line's text.
                const double nuovaBase = Arrotonda(2, CampiRiga::Numero(q, "PercImponibile") * base / 100.0);
                Lista << RigaCapoArea(livello + 1, capo, FormatFloat(QStringLiteral("#.00"), nuovaBase),
                                      FloatToStr(CampiRiga::Numero(q, "PercProvvigione")));
                // Each line carries its own set, so a manager may appear in two separate branches
                // but not twice in the same chain. The set is pushed together with the line:
                // position i must refer to the same line in both lists.
                QSet<QString> suoi = sopra[size_t(i)];
                suoi.insert(CodiceAgenteCapoArea(capo));
                sopra.push_back(std::move(suoi));
                aggiunte = true;
            }
        }
        // Every line of the next level comes from this one: none added, none to follow.
        if (!aggiunte)
            break;
    }
    return 0;
}

void TDMIBPra::AgenteTipoSconti(const QString &AIdAgente, int &FlScontoPag, int &FlScontiTesta,
                                int &FlScontiRigo)
{
    // Cleared first, so an agent that is not found gives three zeros.
    FlScontoPag = FlScontiTesta = FlScontiRigo = 0;
    TXSQLDataSet *q =
        Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiAgente")), "XSQLLeggiAgente");
    Contabilita::Parametro(q, "IdAgente", AIdAgente);
    q->Open();
    TChiusuraAgenti chiudi{q};
    if (q->Eof())
        return;
    FlScontoPag = CampiRiga::Intero(q, "FlScontoPag");
    FlScontiTesta = CampiRiga::Intero(q, "FlScontiTesta");
    FlScontiRigo = CampiRiga::Intero(q, "FlScontiRigo");
}
