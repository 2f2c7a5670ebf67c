#pragma once
// What the lists of leads, provisional customers and provisional suppliers share: the synthetic
// layout (one line per account), the analytic block of labelled codes and descriptions, the postal
// line as a calculated column, the range dialog's set-up and the module made ready for its kind.

#include "reports/printing/modulo_report.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class TBandaReport;
class TComponenteReport;
class TDataSet;
class TReport;
struct TRPTParams;

// One line of the analytic block: its label, the code's column and, beside it, the description's.
struct TRigaStampaConto {
    const char *Etichetta, *Codice, *Descrizione;
};

TComponenteReport *EtichettaStampaConto(TBandaReport *b, const QString &nome, double x, double y, double w,
                                        const QString &testo, bool grassetto = true);
TComponenteReport *CampoStampaConto(TBandaReport *b, const QString &campo, double x, double y, double w,
                                    const QString &formato = QString());

// "Codice", "Ragione sociale", "Indirizzo", "Tel/Fax" under the title.
void CostruisciLayoutContoSintetica(TReport &r, const QString &Titolo);
// The rows one under the other (dates as dd/mm/yyyy), then what the list adds at `y`, then the line
// closing each account.
void CostruisciLayoutContoAnalitica(TReport &r, const QString &Titolo, const std::vector<TRigaStampaConto> &Righe,
                                    const QString &Linea,
                                    const std::function<void(TBandaReport *d, double &y)> &Altro = {});
// The analytic rows of a provisional account (customer or supplier), from its code to its VAT
// exemption, followed by the list's own.
std::vector<TRigaStampaConto> RigheStampaProvvisorio(std::initializer_list<TRigaStampaConto> Altre);

// The trimmed text of a column, empty when it is missing or NULL.
QString TestoStampaConto(TDataSet *ds, const char *nome);
// "_Localita": postal code, locality and "(province)". The dataset's own calculated columns are
// worked out first.
void AggiungiLocalitaStampa(TDataSet *q);

// The range dialog over the accounts of `Lookup`, synthetic or analytic, codes searched through
// `Descrittore` when the table's dictionary gives none.
void ParametriStampaConto(TRPTParams &p, const QString &Titolo, const QString &Lookup,
                          const QString &Descrittore = QString());

// A list's module: built with its synthetic layout, turned to the analytic one on request.
class TfStampaConto : public TfKP7ReportB {
    Q_OBJECT
public:
    using TCostruisciLayout = void (*)(TReport &);
    // The analytic layout in place of the synthetic one.
    void UsaAnalitica();
    bool Analitica() const { return FAnalitica; }

protected:
    TfStampaConto(QObject *owner, TCostruisciLayout Sintetica, TCostruisciLayout Analitica);

private:
    TCostruisciLayout FLayoutAnalitico;
    bool FAnalitica = false;
};

// The module of Classe ready to print (query open, template loaded) for TipoStampa 0 synthetic or
// 1 analytic (its own query section and template, the report's name + "_A"); null when the query
// could not be opened (the warning was shown).
std::unique_ptr<TfKP7ReportB> PreparaStampaConto(const TClasseReport &Classe, QObject *owner, QWidget *finestra,
                                                 int TipoStampa, const QString &Where, const QString &OrderBy);

// A form's print: the range dialog p (as ParametriStampaConto set it up), then the list of Classe
// over the condition and the order drawn from the answers, printed or previewed.
void StampaConto(QWidget *owner, TRPTParams &p, const TClasseReport &Classe,
                 const std::function<QString(const TRPTParams &)> &Condizione,
                 const std::function<QString(const TRPTParams &)> &Ordine, bool Anteprima);
