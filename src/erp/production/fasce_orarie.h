#pragma once
// Operators' labour priced by hourly cost bands: each activity type has, for periods of validity,
// time bands of the day with a weekday, a Saturday and a Sunday hourly cost (or a surcharge on the
// weekday's). The bands of the days a movement's events span are built once per valuation and the
// events are walked through them. Both classes come from the factory of business objects, so that a
// site may replace the pricing of a band or of the whole walk.

#include "base/tdatetime.h"
#include "ui/forms/factory.h"

#include <QString>
#include <memory>
#include <vector>

class TXDatabase;
class TXLetturaRighe;
class TXSQLDataSet;

// Seconds in a day: a band's end at midnight.
constexpr int SecondiGiorno = 86400;

// The statements a list reads with, kept between lists by their owner (the production module) so
// that each is prepared once; a list without them makes its own.
struct TIstruzioniFasce {
    std::unique_ptr<TXSQLDataSet> Date, Fasce, Eventi;
    // On the embedded company the three read their rows straight from the engine: the band statement
    // runs once per type and day.
    std::unique_ptr<TXLetturaRighe> DateSQLite, FasceSQLite, EventiSQLite;
    // The engine's connection the three were prepared on: another one (the company opened again)
    // prepares them anew.
    const void *ConnessioneSQLite = nullptr;
    TIstruzioniFasce();
    ~TIstruzioniFasce();
};

// One band on one day.
class TFasciaOraria : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFasciaOraria(QObject *owner = nullptr);

    // The hourly cost on the band's day: Saturday's and Sunday's own cost when given, else the
    // weekday cost with the day's surcharge (rounded at the value decimals), else the weekday cost.
    virtual double GetCostoDay() const;

    QString FIdTipoAttivita;
    TDateTime FData = 0;
    int FOraInizio = 0; // seconds after midnight
    int FOraFine = 0;   // seconds after midnight; 86400 is the midnight ending the day
    int FDurata = 0;    // seconds
    double FCosto = 0;
    double FCostoS = 0;
    double FCostoDF = 0;
    double FPercS = 0;
    double FPercDF = 0;
    // The part, on the next day, of a band running across midnight.
    bool FIncDay = false;
};

// The bands of one operator's (every operator's when empty) events of one processing movement.
class TElencoFasceOrarie : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TElencoFasceOrarie(QObject *owner = nullptr);
    ~TElencoFasceOrarie() override;

    // Builds the bands of every activity type of the movement's operator events, day by day from
    // their first start to their last close, in the order the walk goes through them; movement 0
    // leaves the list empty. Reads on `Database` (the company's when null).
    virtual void Crea(const QString &IdOperatore, int KMovimentoBM);
    // The value of the operator events walked through the bands, not rounded; 0 for movement 0.
    virtual double CalcolaCosto();

    TXDatabase *Database = nullptr;
    // The statements to read with (not owned); null: the list's own.
    TIstruzioniFasce *Istruzioni = nullptr;
    QString FIdOperatore;
    int FKMovimentoBM = 0;
    std::vector<std::unique_ptr<TFasciaOraria>> Elenco;

protected:
    TXDatabase *Connessione() const;
    // The rates of a band row: weekday, Saturday, Sunday, the two surcharges.
    struct TTariffe {
        double Costo = 0, CostoS = 0, CostoDF = 0, PercS = 0, PercDF = 0;
    };
    // Appends a band of the activity type with the rates of its band row.
    TFasciaOraria &Aggiungi(const QString &IdTipoAttivita, TDateTime Data, int OraInizio, int OraFine, int Durata,
                            const TTariffe &tariffe);
    // The bands of one band row (one within the day, three across midnight).
    void AggiungiRiga(const QString &IdTipoAttivita, TDateTime D, int inizio, int fine, int durata, bool attraversa,
                      const TTariffe &tariffe);
    // The statements on the list's connection.
    TIstruzioniFasce &Letture();

    TIstruzioniFasce FProprie;
    const QMetaObject *FClasseFascia = nullptr;
    // Where each type's bands, and each of its days' bands, begin in Elenco as Crea built it; used
    // while Elenco keeps the size Crea left.
    struct TIndiceTipo {
        QString Tipo;
        TDateTime Primo = 0;
        std::vector<size_t> InizioGiorno;
        size_t Inizio = 0;
    };
    std::vector<TIndiceTipo> FIndice;
    size_t FBandeIndicizzate = 0;

    // An operator event as the walk reads it: days (without their time), seconds, type.
    struct TEvento {
        TDateTime Inizio = 0, Chiusura = 0;
        int Sec = 0, Chiu = 0, TempoEvento = 0, TempoOperatore = 0;
        QString Tipo;
    };
    // The events Crea read on the embedded company to find the types' spans, walked by the next
    // CalcolaCosto instead of being read again.
    std::vector<TEvento> FEventiLetti;
    bool FEventiPronti = false;
    QString FOperatoreEventi;
    int FMovimentoEventi = 0;
};

// A list of the class the factory holds, built for the operator and movement on the connection.
std::unique_ptr<TElencoFasceOrarie> CreaElencoFasceOrarie(const QString &IdOperatore, int KMovimentoBM,
                                                          TXDatabase *Database, TIstruzioniFasce *Istruzioni = nullptr);

// The statements of the bands (the activity types' date spans, one day's bands of a type, the
// events walked), as the suite writes them.
QString TestoDateTipiAttivita();
QString TestoFasceGiorno();
QString TestoEventiOperatori();
