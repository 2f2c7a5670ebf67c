#pragma once
// The texts of the cases' forms kept apart from the widgets: the lookup-search filter, the
// conditions of the case analysis and of the case flow, and the texts of the case-flow tree.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>

// The cases' filter after a search of the year's lookup (S its text from FROM on, O its order):
// vFiltroBase restored when S is empty, else the cases the search found (by the key of the table as
// the search names it), at most MaxRecDoc of them in its order when MaxRecDoc is above 0. The
// joining " AND " only follows a base that has text.
QString FiltroPraticheRicerca(const QString &vFiltroBase, const QString &S, const QString &O, int MaxRecDoc);

// One case by its year and number, within the user's agents when filtroAgenti has text.
QString CondizionePraticaChiave(int anno, int numero, const QString &filtroAgenti);

// The activities of a case in the case form's grid.
QString CondizioneMovimentiPratica(int anno, int numero);
// The activities of a case in the case analysis's grid, and their order.
QString CondizioneMovimentiAnalisi(int anno, int numero);
QString OrdineMovimentiAnalisi();

// The refusal of a case with activities linked to it.
QString SQLContaMovimentiPratica(int anno, int numero);

struct TParametriAnalisiPratiche {
    int AnnoPra = 0;
    int NumeroPra = 0;
    QString IdContoTp = QStringLiteral("ZZ");
    QString IdConto;
    int IdDestinazione = -1;
    // An empty state is given as 0 by the caller: the search then lists the open cases.
    int FlStatoPra = 0;
    TDateTime DataDa = 0, DataA = 0, DataPrev = 0;
    QString IdTipoPra;
    bool Fornitore = false;     // the active CRM user's FlFornitore is 1
    bool AbilitaDD = false;     // FlAbilitaDD
    QString FiltroAgenti;       // the agents filter of an agent user, empty otherwise
};
QString CondizioneAnalisiPratiche(const TParametriAnalisiPratiche &p, TTipoDataBase tipo);

struct TParametriFlussoPratiche {
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = -1;
    TDateTime DaData = 0, AData = 0;
    int AnnoPra = 0;
    int NumeroPra = 0;
    int FlStatoPra = -1;
    bool AbilitaDD = false;
};
// Raises "Specificare un codice conto" without an account code.
QString CondizioneFlussoPratiche(const TParametriFlussoPratiche &p, TTipoDataBase tipo);

// The condition lines of the case flow's queries.
QString CondizioneMovimentiFlusso(int anno, int numero);
QString CondizioneAllegatiFlusso(int KMovimenti);
QString CondizioneAllegatoFlusso(int KAllegato);

// The texts of the tree's nodes; dates as the user reads them (empty when missing).
QString TestoNodoPratica(int numero, TDateTime data, const QString &dsPratica, const QString &stato);
QString TestoNodoMovimento(int numero, TDateTime dataInizio, const QString &dsTipoAttivita,
                           const QString &descrizione, const QString &stato);
// utDescrizione only when the attachments table has that column.
QString TestoNodoAllegato(const QString &descrizione, const QString *utDescrizione);
// The year followed by the number, both as plain digits: the key of "WLRA0026F;".
QString RifPratica(int anno, int numero);
