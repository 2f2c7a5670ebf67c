#pragma once
// The prints of a send list: "Lista Invio" (one line per row with its contacts) and the address
// labels ("Stampa Etichette": one, two or three labels side by side on A4 without margins, each
// row repeated for its copies). Each layout is built into its module and may be replaced by a
// template of the company with the module's name ("_2" and "_3" for the labels side by side).

#include "reports/printing/modulo_report.h"
#include "ui/forms/dialogo_base.h"

#include <QString>

class QWidget;
class TKComboBox;
class TKDBEdit;
class TReport;
class TXDatabase;
class TXDataSource;
class TXMemTable;
struct TDocumentoReport;

// The list print.
class Tfwlra0042s : public TfKP7ReportB {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0042s(QObject *owner = nullptr);
    // The rows of the list, with its creation and change dates in the header.
    void ImpostaLista(TXDatabase *db, const QString &codice);

private:
    // The texts made of several columns, on the layout in use.
    void CollegaEventi();
};

// The list print's layout on the module's base (title, header and footer).
void CostruisciListaInvio(TReport &r);

// The label dialog's parameters (the memory table xcom0042d_001).
struct TParametriEtichette {
    int FlOrdinamento = 0;
    int NumBande = 1;
    int NumEtichette = 1;
};

// The labels of an account list.
class Tfwlra0042s_001 : public TfKP7ReportB {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0042s_001(QObject *owner = nullptr);
    // The layout for the bands, the copies, the data of the list; band height and margins from
    // the CRM parameters.
    virtual void IntPars(TXDatabase *db, const QString &codice, const TParametriEtichette &par);
    // The layout's template name: the module's, "_2" or "_3".
    QString NomeModello() const { return FNomeModello; }

protected:
    virtual int TipoLista() const { return 0; }

private:
    QString FNomeModello;
};

// The labels of a lead list.
class Tfwlra0042s_002 : public Tfwlra0042s_001 {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0042s_002(QObject *owner = nullptr);

protected:
    int TipoLista() const override { return 1; }
};

// The label layout: A4 without margins, `colonne` labels side by side (70, 105 or 210 mm wide).
void CostruisciEtichette(TReport &r, int colonne);
// The band height (AltezzaEtichetteCF, mm) and, with FlMarginiEtichetteCF 1, the label's top and
// left margins from the CRM parameters.
void ApplicaParametriEtichette(TReport &r);
// The module's document as the print would make it (the module's query open).
TDocumentoReport GeneraDocumento(TfReportB &modulo);

// "Stampa Etichette".
class Tfwlra0042d_001 : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0042d_001(QWidget *owner = nullptr);
    ~Tfwlra0042d_001() override;

    void InitForm(const QString &codice, int tipoLista);
    TXMemTable *xcom0042d_001;
    TXDataSource *dsPar;
    TKComboBox *cbFlOrdinamento;
    TKDBEdit *eNumBande, *eNumEtichette;
    TParametriEtichette Parametri() const;
    // Counts and tells the labels, then prints; the print replaced by the tests.
    void Esegui();
    std::function<void(TfKP7ReportB &modulo)> Stampa;

private:
    QString FCodice;
    int FTipoLista = 0;
};

// The list print of a send list, through the print component.
void StampaListaInvio(QWidget *owner, const QString &codice);
// The label dialog for a list of the kind given (0 accounts, 1 leads).
void ApriStampaEtichette(QWidget *owner, const QString &codice, int tipoLista);
