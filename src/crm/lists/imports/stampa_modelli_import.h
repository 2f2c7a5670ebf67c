#pragma once
// "Modelli import": the import models with their type, and in the analytic kind each model's
// structure text under it.

#include "reports/printing/modulo_report.h"

class QWidget;

// The built-in layout, also shipped as the template.
void CostruisciLayoutModelliImport(TReport &r);

class Tfwlra0200s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit Tfwlra0200s(QObject *owner = nullptr);
    // Whether the structure texts print (the analytic kind).
    virtual void InitPars(bool Analitica) { FAnalitica = Analitica; }
    bool Analitica() const { return FAnalitica; }

protected:
    void CollegaReport(TReport *report) override;

private:
    bool FAnalitica = false;
};

// The filter of a code range, each bound a literal; empty without bounds.
QString CondizioneStampaModelliImport(const QString &Da, const QString &A);

// The module ready to print (query open, template loaded); null when the query could not be
// opened (the warning was shown).
std::unique_ptr<TfKP7ReportB> PreparaStampaModelliImport(QObject *owner, QWidget *finestra, bool Analitica,
                                                         const QString &Where, const QString &OrderBy);

// The models form's print: the range dialog over the models, then the list.
void StampaModelliImport(QWidget *owner, const QString &Titolo, bool Anteprima);
