#pragma once
// The report modules: every print of a form is a module holding a report, its main query, the
// data pipeline over it and the print component. A form resolves the module's class
// (GetClasseReport), creates it, binds the report (InitReport), sets the queries (ImpostaQuery),
// loads the template (ImpostaReport), prints (EseguiStampa) and frees the module.
// TfKP7ReportB adds the template variants per company and user, the customised template and
// query files per company and the printer defaults per report, company, user and computer.

#include "reports/printing/associazione_report.h"
#include "reports/printing/ricerca_report.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class TDataSource;
class TOggettoReport;
class TReport;
class TXDBPipeline;
class TXQuery;
class TXStampaSu;

class TfReportB : public QObject {
    Q_OBJECT

public:
    explicit TfReportB(QObject *owner = nullptr);
    ~TfReportB() override;

    // The module's own report, with its built-in layout until a template replaces it.
    TReport *ppReport() const { return FReport.get(); }
    TXQuery *qMain = nullptr;
    TDataSource *dsMain = nullptr;
    TXDBPipeline *ppDBPipeline = nullptr;
    TXStampaSu *StampaSu = nullptr;

    // The report to print: ppReport at creation.
    TReport *XReport = nullptr;
    bool Inizializzato = false;
    // When set, the print document's name.
    QString NomeDocumento;
    // The window the module's dialogs belong to.
    QWidget *Finestra = nullptr;

    // The class name the report id and the default document name come from: the most derived
    // class's (each module class declares Q_OBJECT).
    virtual QString NomeClasse() const;

    // Run at the end of InitReport; nothing here.
    virtual void PersonalizzaReport() {}
    // The printer defaults; `anteprimaDEF` may be replaced. Nothing here.
    virtual void ImpostaStampante(bool &anteprimaDEF);
    virtual QString PulisciNomeDocumento(const QString &nome) const;
    // Binds `report` (null: the one bound already) to the print component, names the company and
    // the document after the report's labels "RagSocDitta" and "Titolo".
    virtual void InitReport(TReport *report);
    // Errors of the print reach the caller; the application's current printer is put back.
    virtual void EseguiStampa(bool Anteprima, bool AnteprimaDEF);
    virtual bool IsRegion(const TOggettoReport *o) const;
    virtual bool IsBand(const TOggettoReport *o) const;
    virtual bool IsDBText(const TOggettoReport *o) const;
    virtual bool IsXDBText(const TOggettoReport *o) const;
    virtual bool IsLabel(const TOggettoReport *o) const;
    // Whether the object belongs to `report` (null: ppReport).
    virtual bool CheckOggetto(TOggettoReport *o, TReport *report) const;

    // The company name the report's "RagSocDitta" label shows.
    static QString RagioneSocialeDitta();

protected:
    // Replaces the module's report with a loaded one (XReport follows when it was the module's).
    void SostituisciReport(std::unique_ptr<TReport> report);
    // The hooks of a bound report's objects (the date's text); nothing here.
    virtual void CollegaReport(TReport *) {}

private:
    std::unique_ptr<TReport> FReport;
    std::unique_ptr<TXDBPipeline> FPipeline;
};

// The built-in layout every module starts from: A4 portrait, 6.35 mm margins, the title between two
// lines in the header, a detail of growing height, the footer with the print date, the page number
// and the company name.
void CostruisciReportBase(TReport &r);

class TfKP7ReportB : public TfReportB {
    Q_OBJECT

public:
    explicit TfKP7ReportB(QObject *owner = nullptr);
    ~TfKP7ReportB() override;

    // The work query on the login database ("DBLogon").
    TXQuery *qTemp = nullptr;
    QString NomePC;
    int TipoEmulazione = 0;
    int NumeroCopie = 1;
    QString NomeOriginale;
    QString FNomeReport;

    // The variant dialog: the progressive of the entry kept (the dialog cannot be cancelled).
    // By default "Selezione tipo report".
    std::function<int(const QList<TVoceVariante> &)> OnSceltaVariante;
    // The assignment dialog, on the report, printer, emulation, copies, preview and character-mode
    // flags. By default "Associazione report / stampante".
    std::function<TEsitoAssociazione(const QString &report, const QString &stampante, int emulazione, int copie,
                                     bool anteprima, bool aghi)>
        OnAssociazione;
    // The printers of this computer; by default the print component's list.
    std::function<QStringList()> StampantiSistema;

    void ImpostaStampante(bool &anteprimaDEF) override;

    virtual QString GetCartellaReport() const;
    virtual QString GetNomeReport() const;
    // The template name for `nome` (empty: the report id), asking when the user has variants.
    virtual void GetVarianteReport(QString &nome);
    virtual QString CercaFileReport(const QString &nome, const QString &estensione,
                                    const QString &sottocartella = QString()) const;
    // Loads the customised template when there is one. False (with the warning shown) on an error.
    virtual bool ImpostaReport(const QString &nome = QString());
    // The query's SQL from the section of the customised query file, else from its own template, and
    // opens it. False (with the warning shown) on an error.
    virtual bool ImpostaQuery(TXQuery *Query, int Sezione, const QString &Where, const QString &OrderBy,
                              const QString &Nome = QString());
    // The character-mode descriptor's path; empty (with the warning shown) on an error.
    virtual QString GetDescrittoreAGHI(const QString &nome = QString());

    // The print component's "&Predefinito...": the printer becomes the report's default.
    void StampaSuSalvaDefault(const QString &stampante, bool aghi);
    // The print component's recipient buttons: the address dialog on the list.
    void SelezionaEMail(QString &email);

    // The address dialog the recipient buttons open ("Indirizzi E-Mail" by default): true with the
    // list replaced on OK. Unset, the list stays.
    static std::function<bool(QWidget *, QString &)> &FunzioneSelezioneEMail();

protected:
    void CollegaReport(TReport *report) override;

private:
    // The variant choice's work; errors pass on.
    QString RisolviVariante(const QString &nome);
    // The emulation's sequences into the print component.
    void ApplicaEmulazione(const TXEmulazione &e);
};

// GetClasseReport: the class a form instantiates for a module class, by the process's replacement
// list (upper-case class name -> replacing class). The list starts empty.
using TCreaModuloReport = std::function<TfKP7ReportB *(QObject *owner)>;
struct TClasseReport {
    QString Nome;
    TCreaModuloReport Crea;
};
TClasseReport GetClasseReport(const TClasseReport &classe);
void RegistraSostituzioneReport(const QString &nomeClasse, const TClasseReport &sostituta);
void SvuotaSostituzioniReport();
