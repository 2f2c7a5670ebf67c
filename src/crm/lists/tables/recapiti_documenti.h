#pragma once
// The addresses to which the suite sends an account's documents by e-mail or fax, per destination
// (origin, for a supplier) and document type, with their print.

#include "crm/lists/tables/recapiti_documenti_regole.h"
#include "reports/printing/modulo_report.h"
#include "ui/forms/form_dati.h"

class QLabel;
class TKComboBox;
class TKDBEdit;
class TDBNavigatore;
class TKDBGriglia;
class TKLabel;
class TSceltaContoIntestazione;
class TXDataSource;
class TXQuery;
class TXTable;

// The print's built-in layout, also shipped as its template.
void CostruisciLayoutRecapiti(TReport &r);

class Tfwlra0067s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit Tfwlra0067s(QObject *owner = nullptr);

protected:
    void CollegaReport(TReport *report) override;
};

class TFwlra0067f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0067f(QWidget *owner = nullptr);
    TXQuery *qPianoConti;
    TXTable *tIDMCliFor;
    TXDataSource *dsIDMCliFor;
    TKComboBox *cbIdContoTp, *cbFlTipoDocumento, *cbTipiCompleti, *cbFlTipoInvio;
    TKDBEdit *edIdConto, *edRagioneSociale, *edIdDestinazione, *edNominativo, *edRecapito, *edElencoCC, *edIdTesto;
    // The account's kind and code: chosen by the user when the form was opened from the menu.
    TSceltaContoIntestazione *SceltaConto;
    TKLabel *lIdDestinazione;
    QWidget *cbFlRecapitoDefault;
    TKDBGriglia *grRecapiti;
    TDBNavigatore *Navigatore;
    // The row as it was before the edit.
    TValoriRecapito Precedenti;

    Q_INVOKABLE virtual void InitForm(const QString &IdContoTp, const QString &IdConto);
    QString TipoConto() const;
    QString CodiceConto() const;

    void qPianoContiAfterScroll();
    void tIDMCliForNewRecord();
    void tIDMCliForBeforeEdit();
    void tIDMCliForBeforePost();
    void tIDMCliForAfterPost();
    void tIDMCliForCalcFields();
    void tIDMCliForIdDestinazioneValidate(TField *campo);
    void tIDMCliForRecapitoValidate(TField *campo);
    void tIDMCliForElencoCCValidate(TField *campo);
    void tIDMCliForIdTestoValidate(TField *campo);
    void tIDMCliForFlTipoInvioChange();
    // The account's contact persons: the one chosen gives the name and the address on the row's
    // channel. True when a contact was written.
    bool edNominativoRicerca(int ordine);
    void AggiornaDefault();
    void XFormXStampa(bool Anteprima);

protected:
    void FormCreate() override;

private:
    // The header and the rows on the account.
    void ApriConto(const QString &IdContoTp, const QString &IdConto);
    bool FNuovo = false;
    TValoriRecapito Correnti() const;
    void ControllaConfigurazioneCopie();
};

void RegistraRecapitiDocumenti();
