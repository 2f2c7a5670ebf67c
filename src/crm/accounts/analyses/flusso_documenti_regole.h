#pragma once
// The document flow of an account without widgets: the document types it follows, the root
// query, the chains of steps of each form and direction (tables read by one loop), the work table
// t_TracciabDoc they fill, the completion of its rows from the document heads, the labels of the
// tree's nodes and the reading of one node's children.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>

class TXDatabase;
class TXTable;

namespace FlussoDoc
{

// The picture of a node, by ordinal.
enum TTipoNodo { tnBolla, tnFattura, tnOrdine, tnOfferta, tnOrdineF, tnBollaF, tnFatturaF, tnPacking, tnRDO, tnRDA };

struct TTipoDocFlusso {
    int Tipo;
    const char *Testa, *Chiave, *Righe, *ChiaveRigo;
    const char *Prefisso, *Descrizione;
    bool Fornitore;  // the head names a supplier (none for purchase requests)
    TTipoNodo Nodo;
};
// Null for a type the flow does not know.
const TTipoDocFlusso *TipoDocFlusso(int tipo);
// The type's report description ("Ddt clienti", ...); empty for an unknown type.
QString DescrizioneTipo(int tipo);
// The header table of a root type of the form; empty for any other type.
QString TabellaTestate(int tipo, bool fornitori);
// The account of a document is a supplier's: types 10, 11, 12 and 14.
bool TipoDiFornitore(int tipo);

constexpr int kLivelli = 10;
using TLivelli = std::array<int, kLivelli>;
// The path as text: each level as ten digits.
QString GenKeyS(const TLivelli &livelli);
// The depth of a path: its deepest level above 0.
int Profondita(const TLivelli &livelli);

// The article condition every query on a rows table carries; empty without an article.
QString WHEREProd(const QString &articolo);

struct TParametriFlusso {
    bool Fornitori = false;
    int TipoDocumento = 1;
    int Anno = 0;
    int Serie = 0;  // empty counts as 0
    int Numero = 0;
    TDateTime DaData = 0, AData = 0;  // 0: not given
    QString IdConto;
    QString IdProdotto;
};
// A clear message for what no run can use (negative numbers, reversed dates); empty when fine.
QString ControllaParametri(const TParametriFlusso &p);
// The root query; raises "Tipo documento non supportato" for a type outside the form's set.
QString SQLRadici(const TParametriFlusso &p, TTipoDataBase tipo);

// One follow-on of a step: the target type and the text of the SELECT of the row keys leading to
// it, where {S} is the source rows' text, {K} the header key just added, {R} an offer row and {P}
// the article condition; seAlcuno: taken only when that SELECT returns a row.
struct TSeguito {
    int Destinazione;
    const char *Sorgente;
    bool SeAlcuno = false;
};
// How a target's rows are found among the source rows: per source type (-1: any other), the
// condition on the target's rows table, {S} standing for the source rows.
struct TLegame {
    int Sorgente;
    const char *Condizione;
};
struct TDestinazione {
    int Tipo;
    QList<TLegame> Legami;
    QList<TSeguito> Seguiti;
    // Offers reached row by row: a node per offer, the follow-ons per row ({R}), one counter per offer.
    bool PerRigo = false;
};
struct TRadice {
    int Tipo;
    QList<TSeguito> Passi;
};
struct TTabellaFlusso {
    QList<TRadice> Radici;
    QList<TDestinazione> Destinazioni;
    const TRadice *Radice(int tipo) const;
    const TDestinazione *Destinazione(int tipo) const;
};
const TTabellaFlusso &TabellaFlusso(bool fornitori, bool successivi);
// A template's fields replaced in one pass, so that no value is read again as a field.
QString Componi(const QString &modello, const QString &S, qint64 K, const QString &P, qint64 R = 0);
// The header query of a step.
QString SQLPasso(const TDestinazione &d, int sorgente, const QString &S, const QString &P);

// A row of the work table.
struct TRigaFlusso {
    qint64 Contatore = 0;
    TLivelli Livelli{};
    int TipoDocumento = 0;
    qint64 KDoc = 0;
    QString IdCausale;
    int NumeroDoc = 0;
    TDateTime DataDoc = 0;
    QString IdConto;
    QString GenKeyS;
};

// The label of a node. ragioneSociale: the account's name when it is asked for (empty: not found).
QString EtichettaNodo(const TRigaFlusso &r, bool fornitori, bool formConConto, const QString &ragioneSociale);
// Whether a label names its account.
bool EtichettaConConto(const TRigaFlusso &r, bool formConConto);

// What a tree node carries.
struct TObjNode {
    int IdDoc = 0;
    QString KGen;
    QString Descrizione;
    QString LivSucc1, LivSucc2;
    int Livello = 0;
    qint64 KDoc = 0;
    TTipoNodo TipoNodo = tnBolla;
};
// The node of a root and of a child of parent.
TObjNode NodoRadice(const TRigaFlusso &r, const QString &etichetta);
TObjNode NodoFiglio(const TObjNode &padre, const TRigaFlusso &r, const QString &etichetta);
// The local query of a node's children; empty when the node has none to read (LivSucc1 "Liv10").
QString SQLFigli(const TObjNode &nodo);
QString SQLRadiciAlbero();
// The work table's rows in the order written.
QString SQLTuttiRighe();

// The run over a company and a local work database.
class TMotoreFlusso
{
  public:
    TMotoreFlusso(TXDatabase *ditta, TXDatabase *locale);
    ~TMotoreFlusso();

    TParametriFlusso Parametri;
    bool VaiSu = false;
    // Progress: a caption and maximum to start, each step, the end (any may be unset).
    std::function<void(const QString &, int)> ProgressoInizio;
    std::function<void()> ProgressoPasso;
    std::function<void()> ProgressoFine;

    // The roots' keys, their causals, dates and accounts, in the order of the root query.
    struct TRadiceTrovata {
        qint64 K;
        QString IdCausale;
        TDateTime Data;
        QString IdConto;
    };
    QList<TRadiceTrovata> CercaRadici();
    // Empties the work table (false when it cannot, told by the emptying service), writes every
    // root with its chain and completes the rows. Returns the number of roots written; 0 when
    // none is found, and then the work table is left as it was.
    int Esegui();
    // Raises "Documento non trovato" for a header gone; the rows completed so far stay.
    void CompletaDatiDocumenti();

    // The rows of the work table read by an SQL of the local database.
    QList<TRigaFlusso> LeggiRighe(const QString &sql);
    // The name of an account ("CL" or "FO"); empty when not found.
    QString RagioneSociale(bool fornitore, const QString &conto);

    TXTable *Tabella() const { return FTabella; }

  private:
    void Scrivi(TRigaFlusso &r);
    void Passo(int destinazione, int sorgente, const QString &S, int &contatore, int livello,
               const TLivelli &padre);
    void Seguiti(const TDestinazione &d, const QString &S, qint64 k, qint64 rigo, int &contatore, int livello,
                 const TLivelli &lv);
    bool Esiste(const QString &sql);
    QList<QList<QVariant>> Leggi(const QString &sql, int colonne);

    TXDatabase *FDitta, *FLocale;
    TXTable *FTabella;
    const TTabellaFlusso *FTab = nullptr;
    QString FP;
    QHash<QString, QString> FNomi;
};

} // namespace FlussoDoc
