#pragma once
// The week planner without its widget: the items, their order, where each one stands in its day
// and which ones a view shows. The widget only paints what this answers.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

struct TPlannerItem {
    QDateTime Inizio;
    QDateTime Fine;
    QString Titolo;
    QString Testo;
    QString Hint;
    QString ChiaveDB;       // the host's key of the row the item shows
    int Risorsa = -1;       // -1: no resource column
    QColor Colore = QColor(255, 255, 0);
    QColor ColoreTitolo = QColor(255, 255, 0);
    QColor ColoreFont = Qt::black;
    QColor ColoreFontTitolo = Qt::black;
    QColor ColoreAttivo = QColor(255, 255, 0);
    QColor ColoreFontTitoloAttivo = Qt::black;
    QColor ColoreFontAttivo = Qt::black;
    bool Grassetto = false;
};

class TPlannerNucleo {
public:
    int MinutiUnita = 30;

    // While updating, nothing is laid out; the end sorts and places every item once.
    void BeginUpdate();
    void EndUpdate();
    bool InAggiornamento() const { return FAggiornamenti > 0; }

    void Clear();
    // The index is the item's for good (insertion order), whatever its place in the day.
    int Aggiungi(TPlannerItem item);
    int Conta() const { return FItems.size(); }
    const TPlannerItem &Item(int i) const { return FItems[i]; }
    TPlannerItem &Item(int i) { return FItems[i]; }

    // Units per day (48 of 30 minutes).
    int UnitaGiorno() const { return 24 * 60 / MinutiUnita; }
    // The item's place in its start day, in units from midnight. An item that ends before it starts
    // (an end of 00:00 on the start day) is one unit tall; one running past its day ends at midnight.
    double UnitaInizio(int i) const { return FPosto[i].Inizio; }
    double UnitaFine(int i) const { return FPosto[i].Fine; }
    // Overlapping items of a day stand side by side: column among columns of their group.
    int Colonna(int i) const { return FPosto[i].Colonna; }
    int Colonne(int i) const { return FPosto[i].Colonne; }

    // Items starting on the day, by start.
    QVector<int> ItemsDelGiorno(const QDate &giorno) const;
    // Items shown by a view of `giorni` days from `primo`, between two units of the day; found through
    // the day index, without walking the items of other days or of hours outside the view.
    QVector<int> Visibili(const QDate &primo, int giorni, double unitaDa, double unitaA) const;
    // How many items the last Visibili call looked at (to show that it stays within the view).
    int EsaminatiUltimaRicerca() const { return FEsaminati; }

private:
    struct Posto {
        double Inizio = 0, Fine = 1;
        int Colonna = 0, Colonne = 1;
    };
    void Disponi();
    // Range [begin, end) of FOrdine holding the items of a day.
    std::pair<int, int> Fetta(qint64 giornoJ) const;

    QVector<TPlannerItem> FItems;
    QVector<Posto> FPosto;
    QVector<int> FOrdine;            // indices sorted by start
    QVector<qint64> FGiornoOrdine;   // the start day (Julian) of each FOrdine entry
    QVector<double> FFineMaxPrefisso;   // within a day, the latest end up to each FOrdine entry
    int FAggiornamenti = 0;
    mutable int FEsaminati = 0;
};

// Register times to planner times: an hh.mm real on a day. The value is written with two decimals and
// two integer digits ("09.30"); characters 1-2 are the hours, 4-5 the minutes. A value that gives no
// time of day (9.75, 24) raises EConvertError, as a time typed wrong would.
QDateTime CalcoloDataTime(double oraIni, const QDate &dataIni);
