#pragma once
// The provisional suppliers' list: synthetic (one line per supplier) or analytic (one block per
// supplier with its codes and their descriptions), in the range and order chosen.

#include "reports/printing/modulo_report.h"

#include <memory>

class QWidget;
class TReport;

class Tfwlra0103s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit Tfwlra0103s(QObject *owner = nullptr);
    // The analytic layout in place of the synthetic one.
    void UsaAnalitica();
    bool Analitica() const { return FAnalitica; }

private:
    bool FAnalitica = false;
};

// The built-in layouts, as the module holds them and the shipped templates are written from.
void CostruisciLayoutFornitoriProvvSintetica(TReport &r);
void CostruisciLayoutFornitoriProvvAnalitica(TReport &r);

// The module ready to print (query open, template loaded): TipoStampa 0 synthetic, 1 analytic;
// null when the query could not be opened (the warning was shown). Where and OrderBy name the
// supplier's columns with the alias "F".
std::unique_ptr<TfKP7ReportB> PreparaStampaFornitoriProvv(QObject *owner, QWidget *finestra, int TipoStampa,
                                                          const QString &Where, const QString &OrderBy);

// The form's print: the range dialog over the provisional suppliers, then the list.
void StampaFornitoriProvv(QWidget *owner, const QString &Titolo, bool Anteprima);
