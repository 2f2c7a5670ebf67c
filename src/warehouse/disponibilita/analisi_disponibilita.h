#pragma once
// Availability over time without widgets: the selection statement, the walk that accumulates the
// stock, bookings, orders and commitments of a product up to each delivery date into month, week and
// day records, the tree of periods over those records with their filters, the values of a record,
// the documents behind a quantity and, for the apparel module, the quantities by size. The frames
// (frame_disponibilita.h) bind this to their controls.

#include "base/tdatetime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

class QObject;
class TDataSet;
class TField;
class TXCalcFieldsCache;
class TXCustomClientDataSet;
class TXDatabase;
class TXQuery;

// What a host asks of the frame.
struct TDlgAnDispParametri {
    QString IdProdotto;
    QString IdVariante;
    QString Gruppo;
    QString IdLotto;
    int IdMagazzino = 0;
    bool FlPrenotazioni = false;
    bool AttivaSceltaDettaglio = false;
    bool FlDispNegative = false;
    bool FlDettMagazzino = false;
    int FlTrattaScorte = 0;  // 0 none, 1 minimum, 2 maximum
    bool FlStampa = false;
    bool FlStampaDet = false;
    bool FlAttsbVariante = false;
    bool FlAttsbUbicazione = false;
    bool FlAttsbLotto = false;
    bool FlAttsbMagazzino = false;
};
// Empty, 0 and false everywhere but the four split presses, which are true.
void InitDlgAnDispParametri(TDlgAnDispParametri &p);

// --- the selection

struct TRichiestaSelezione {
    QString DataLavoro;  // the working date as the server's literal
    int FlStatoProvv = 0;
    bool Master = false;
    QString IdProdotto;  // one product (no master)
    QStringList Lista;   // the master's codes, as literals
    // The apparel form: outer columns qualified by X., the variant structure joined, the host's
    // condition on it.
    bool Qualificata = false;
    QString WDim;
};
QString SQLSelezioneDisponibilita(const TRichiestaSelezione &r);
// The master's codes as SQL literals: IdComponente when it has that field, else IdProdotto; empty
// values left out; the master left on its first row. Empty without either field.
QStringList ListaProdottiMaster(TDataSet *master);
// The key of the five dimensions, joined by the character code 1.
QString ChiaveDimensioni(const QString &prodotto, const QString &variante, const QString &gruppo,
                         const QString &lotto, int magazzino);

// --- periods

struct TPeriodo {
    int Anno = 0, Mese = 0, Settimana = 0, SettAnno = 0;
};
// The period of a delivery date: the week of the month and of the year, with their corrections
// for the days a week of another month or year takes.
TPeriodo PeriodoAnalisi(TDateTime P);
// The Sunday of ISO week `settimana` of year `anno`.
TDateTime DomenicaSettimanaISO(int anno, int settimana);

// --- values of a record

enum TTipoScorta { tsNessuna = 0, tsMinima = 1, tsMassima = 2 };
struct TQuantitaDisp {
    double Giacenza = 0, PrenotatoNoOrd = 0, OrdinatoFor = 0, ImpegnatoCli = 0, ImpegnatoPrd = 0, OrdinatoPrd = 0;
};
struct TValoriAnalisi {
    double Scorta = 0, GiacNetta = 0, Disponibile = 0;
};
TValoriAnalisi ValoriAnalisi(const TQuantitaDisp &q, double ScortaMin, double ScortaMax, int tipoScorta,
                             bool sottraiPrenotato, int decimali);

// --- the walk

struct TOpzioniAnalisi {
    bool Variante = false, Ubicazione = false, Lotto = false, Magazzino = false;  // active splits
    QString IdVariante, Gruppo, IdLotto;  // given values (empty: all)
    int IdMagazzino = 0;
    bool Stampa = false;
    bool Analitica = false;  // the flat (day) view
    TDateTime DataLavoro = 0;
    int TipoScorta = tsNessuna;
    bool SottraiPrenotato = false;  // "SLPR" active and bookings counted
    int Decimali = 3;
    // Descriptions of a variant and a warehouse, asked once per code.
    std::function<QString(const QString &)> DsVariante;
    std::function<QString(int)> DsMagazzino;
};

// The fields of the analysis dataset; `_Disponibile` and the other internally calculated values are
// written with the record, so that filters can read them.
void DefinisciDatiDisponibilita(TXCustomClientDataSet *dati);
// Empties and fills `dati` from the selection (walked in the order of the active splits, left in
// that order), the analysis values included. Returns the records written.
int CaricaDatiDisponibilita(TDataSet *sel, TXCustomClientDataSet *dati, const TOpzioniAnalisi &o);
// The order of the selection for the active splits.
QString OrdineSelezione(const TOpzioniAnalisi &o);

// --- the tree of periods

enum TTipoNodo { tnMese, tnSettimana, tnGiorno };
struct TNodoPeriodo {
    TTipoNodo Tipo = tnMese;
    QString Testo;
    int Padre = -1;  // index of the parent node
    int TipoRecord = 0, Anno = 0, Mese = 0, Settimana = 0, SettAnno = 0;
    TDateTime DataGiorno = 0;
    QString SDataGiorno;
};
// The nodes of the records in `dati`, parents before children (its index is restored).
QVector<TNodoPeriodo> NodiPeriodi(TXCustomClientDataSet *dati, const QString &indiceDopo);
QString FiltroNodo(const TNodoPeriodo &n, const QString &filtroBase);
// The node whose text holds `testo` (any case), searched after `selezionato` and then from the
// start up to it; -1 when none.
int TrovaNodo(const QStringList &testi, int selezionato, const QString &testo);

// --- documents behind a quantity

// The commitment kind of a column of the analysis: 0 to 3, -1 for any other column.
int TipoRecDaColonna(const QString &campo);
QString TestoTipoRecord(int TipoRec);
// The reference shown for a document row.
QString RiferimentoDocumento(int TipoDoc, const QString &IdCausale, int Protocollo, int Anno, int Serie);
struct TAperturaDocumento {
    enum { Nessuna, OrdineCliente, Menu } Azione = Nessuna;
    QString Modulo, Scelta;
    qint64 Chiave = 0;
};
TAperturaDocumento AperturaDocumento(int TipoDoc, qint64 KTestaDoc);
// The detail statement: on SQL Server over the database's function, on SQLite over MovImpegno.
QString SQLDettaglioDisponibilita(bool sqlite);

// --- the apparel variant

QString PrefissoCampoQta(int TipoQta);
// The quantity the size grid shows after a click on a column of the analysis.
int TipoQtaDaColonna(const QString &campo);
// The size grid's font colour of a quantity, as blue-green-red (0: drawn normally).
unsigned ColoreTipoQta(int TipoQta);
// An apparel variant code without its sector prefix, trimmed.
QString VarianteSenzaSettore(const QString &variante, int LungSettore);
struct TValoriTaglia {
    double Impegnato = 0, Ordinato = 0, Disponibile = 0;
};
TValoriTaglia ValoriTaglia(const TQuantitaDisp &q, bool sottraiPrenotato, int decimali);
// The size query, a template whose {XWHERE} group takes the host's condition.
QString SQLTaglieDisponibilita(bool sqlite);
