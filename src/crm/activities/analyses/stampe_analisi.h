#pragma once
// The three reports of the activity analysis: "Analisi Movimenti Attività" (and its second layout
// "Analisi Attività"), "Elenco sintetico movimenti attività" and "Elenco Movimenti Attività". Each
// is a report module with its query, its calculated fields and its built-in layout; a template of
// the company or of the reports folder replaces the layout, and the module finds again by name the
// objects it sets (the summary, the blocks an ordering shows, the running number).

#include "crm/activities/analyses/stampe_analisi_regole.h"
#include "reports/printing/modulo_report.h"

#include <QHash>
#include <memory>

class TDataSet;
class TDataSource;
class TField;
class TFwlra0017d;
class TGeneratoreReport;
class TReport;
class TXDBPipeline;
class TXQuery;

// What the reports read of the analysis' parameter record.
struct TParametriStampaAnalisiMov {
    int FlOrdina = 0;
    bool FlNote = false;
    bool FlStSelezioni = false;
    TSelezioniStampaAnalisiMov Selezioni;
};

// What the three reports share: the record's values, the running number of the activities, the
// selection summary and the descriptions their rows print.
class TStampaAnalisiMovB : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit TStampaAnalisiMovB(QObject *owner = nullptr);
    ~TStampaAnalisiMovB() override;

    // Keeps the record's values for the print, with the names of its codes read from the company.
    virtual void InitForm(TDataSet &TPars);
    TParametriStampaAnalisiMov Parametri;
    // The activities numbered so far: back to 0 whenever the query opens or a print begins.
    int Progressivo = 0;

    // The summary's text, the blocks the ordering shows, the hooks of the running number: applied
    // to whatever layout the module holds.
    void PersonalizzaReport() override;

protected:
    // A calculated text field of the query, owned by the module (a query drops the fields it owns
    // when it closes).
    void CampoCalcolato(TXQuery *q, const QString &nome, int lunghezza);
    // The query of one row per activity and assignee, with its calculated fields.
    void PreparaQueryRighe();
    // The visibility of the report's objects by name; a layout without them is left as it is.
    static void Mostra(TReport *r, const QString &nome, bool visibile);
    virtual void ApplicaVisibilita(TReport *r);
    // The descriptions of the users, the states and the movement kinds, read once per print.
    QString DsUtente(int IdOperatore);
    QString DsStato(const TField *FlStato);
    QString DsGenAttivita(const TField *FlAttivita);
    void AzzeraDescrizioni();

private:
    bool FUtentiLetti = false;
    QHash<int, QString> FUtenti;
    bool FStatiLetti = false, FGeneriLetti = false;
    QHash<QString, QString> FStati, FGeneri;
    QHash<QString, QString> LeggiValori(const QString &tabella, const QString &campo);
};

class Tfwlra0017s : public TStampaAnalisiMovB {
    Q_OBJECT
public:
    explicit Tfwlra0017s(QObject *owner = nullptr);
    // The second layout, "Analisi Attività", in place of the standard one.
    void UsaSecondoLayout();
    bool SecondoLayout() const { return FSecondo; }

protected:
    void ApplicaVisibilita(TReport *r) override;

private:
    bool FSecondo = false;
};

class Tfwlra0017s_002 : public TStampaAnalisiMovB {
    Q_OBJECT
public:
    explicit Tfwlra0017s_002(QObject *owner = nullptr);
    ~Tfwlra0017s_002() override;
    // The details of the activity the grouped query stands on.
    TXQuery *qDettaglio = nullptr;
    TDataSource *dsDettaglio = nullptr;
    TXDBPipeline *ppDettaglio() const;
    // The activities' query, then the details of the same selection.
    bool ImpostaQuery(TXQuery *Query, int Sezione, const QString &Where, const QString &OrderBy,
                      const QString &Nome = QString()) override;

private:
    std::unique_ptr<TXDBPipeline> FDettaglio;
    std::function<void()> FIndicizza;
};

class Tfwlra0017s_003 : public TStampaAnalisiMovB {
    Q_OBJECT
public:
    explicit Tfwlra0017s_003(QObject *owner = nullptr);

protected:
    void ApplicaVisibilita(TReport *r) override;
};

// The built-in layouts, as the modules hold them and the shipped templates are written from.
void CostruisciLayoutAnalisiMov(TReport &r);
void CostruisciLayoutAnalisiAttivita(TReport &r);
void CostruisciLayoutElencoSinteticoMov(TReport &r);
void CostruisciLayoutElencoMov(TReport &r);

// The report module class of a print choice (resolved through GetClasseReport by the caller).
TClasseReport ClasseStampaAnalisiMov(TStampaAnalisiMov report);

// The print of the analysis: by the record's print type and ordering the report, layout and
// template, its query with W and O, then the output choice with the preview preselected.
void StampaAnalisiMovimenti(TFwlra0017d &form, const QString &W, const QString &O, TDataSet &parametri);
// The same without the form: the module made ready for its print (query open, template loaded);
// null when the choice prints nothing or the query could not be opened (the warning was shown).
std::unique_ptr<TfKP7ReportB> PreparaStampaAnalisiMov(QObject *owner, QWidget *finestra, TDataSet &parametri,
                                                      const QString &W, const QString &O);
