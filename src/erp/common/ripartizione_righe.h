#pragma once
// The allocation of a received quantity of one product to the open lines the user selected (supplier
// orders for a delivery note or an invoice, customers' incoming delivery notes for a subcontracting
// return): the candidates in the configured order, one reservation per head through the caller's
// callback, and the "k#q#m" entries the caller's form turns into document rows.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
class TStringList;
class TXQuery;

// One ordering of the candidates: its columns, all ascending or all descending.
struct TCriterioRipartizione {
    QStringList Colonne;
    bool Discendente = false;
};

// The criteria joined with ", " ("T.Anno DESC, T.Serie DESC, T.Numero DESC"); criteria without
// columns are left out, so that no criterion at all gives an empty text.
QString OrdineRipartizione(const std::vector<TCriterioRipartizione> &criteri);

// What the allocation reads of the caller's selection tables and how it reserves their heads.
struct TRipartizioneQuantita {
    QString TabellaRighe;   // the selected lines ("t_SelOrdForBR")
    QString TabellaTeste;   // their selected heads ("t_SelOrdForBT")
    QString CampoTesta;     // the head key joining the two ("KOrdiniForT")
    QString CampoRigo;      // the line key written in each entry ("KOrdiniForR")
    QString Ordine;         // ORDER BY text, empty for the tables' own order
    // Asked once per head not yet in the caller's list of held heads, with the candidates
    // positioned on the line: true when the head is now held (it joins the list), false to skip
    // the line (the callback has told the user why). Not called without a list.
    std::function<bool(TDataSet *riga)> PrenotaTesta;
};

// The statement of the open lines of the product: selected heads, lines below state 2, the product
// as a Unicode literal, then "ORDER BY " + Ordine when there is one.
QStringList SQLRipartizione(const TRipartizioneQuantita &r, const QString &IdProdotto);

// The walk over candidates already open and ordered: each line takes what is left of the
// quantity up to its "QtaDaSpedire" ("k#q#1" when the line stays partly open, "k#q#2" when it is
// used up), and a quantity still left at the end gives "0#r#0". Quantities are rounded to the
// company's quantity decimals and written in the general number form of the program's settings.
// A line with nothing open (NULL or not above 0) is passed over without reserving its head.
void RipartisciQuantitaCandidati(TDataSet *candidati, double QtaEva, const TRipartizioneQuantita &r,
                                 TStringList &ElencoRighe, TStringList *ElencoTeste);

// The whole allocation on the caller's query: false with no product, a quantity 0 at the quantity
// decimals, or no open line; a negative quantity is refused with a message and false. Otherwise
// the statement goes into the query, the walk fills ElencoRighe, and true. Database errors reach
// the caller.
bool RipartisciQuantita(TXQuery *q, const QString &IdProdotto, double QtaEva, const TRipartizioneQuantita &r,
                        TStringList &ElencoRighe, TStringList *ElencoTeste);
