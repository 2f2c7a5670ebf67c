#pragma once
// The report templates' expression language: Pascal-like, parsed once when the template is
// loaded into a tree that is then evaluated for every record.
//
//   'text' ('' inside), numbers (12, 1.5, 2e3), True/False, fields (Campo, Pipeline['Campo']),
//   calls (Nome(a, b), Nome), members (gUtente.Nome), + - * /, = <> < > <= >=, and or not, ( ).
//
// Names (keywords, functions, members, fields) are read without regard to case. Binding, from
// the weakest: or; and; not; comparisons; + -; * /; unary minus. Comparisons bind tighter than
// and/or, so "A = 1 and B = 2" reads as a template author means it.

#include "reports/engine/errore_report.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

// What an expression reads from the report while it is being generated.
class IContestoEspressione
{
  public:
    virtual ~IContestoEspressione() = default;
    // The value of a field of the named pipeline (empty: the component's own pipeline). False when
    // there is no such pipeline or field; a null value prints empty.
    virtual bool ValoreCampo(const QString &pipeline, const QString &campo, QVariant &valore) const = 0;
};

struct TNodoEspressione;

class TRBEspressione
{
  public:
    TRBEspressione();
    ~TRBEspressione();
    TRBEspressione(const TRBEspressione &);
    TRBEspressione &operator=(const TRBEspressione &);

    // Parses the text against the function registry as it stands (register the functions first).
    // A text that does not parse raises ERBException with the column of the fault.
    static TRBEspressione Analizza(const QString &testo);

    bool Vuota() const { return !FRadice; }
    // The fields the expression reads, as (pipeline, field): an empty pipeline is the component's.
    QList<QPair<QString, QString>> Campi() const;
    QString Testo() const { return FTesto; }

    // Evaluates against the context; a fault (division by zero, unknown field, wrong argument)
    // raises ERBException naming the component. An empty expression gives a null value.
    QVariant Valuta(const IContestoEspressione &contesto, const QString &componente) const;
    // The value as the report prints it: null empty, numbers with the Italian settings, dates
    // as dates, Booleans as "True"/"False".
    QString ValutaTesto(const IContestoEspressione &contesto, const QString &componente) const;

  private:
    std::shared_ptr<const TNodoEspressione> FRadice;
    QString FTesto;
};

// Why a template's expression does not parse ("colonna 7: manca ')'"), empty when it does.
QString ControllaEspressioneReport(const QString &testo);

// The printed form of an expression's value (see ValutaTesto).
QString TestoValoreReport(const QVariant &valore);
// A value as a number: numbers and Booleans as they are, texts read with the Italian settings or
// with a decimal point, dates as days since 30 December 1899. False for anything else.
bool NumeroValoreReport(const QVariant &valore, double &numero);
// Whether the value is a date (QDate or QDateTime).
bool DataValoreReport(const QVariant &valore, double &data);
