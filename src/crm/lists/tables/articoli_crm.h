#pragma once
// Sectors, brands and collections of the articles, for companies without the apparel module, with
// their prints, and the assignment of both to the suite's articles.

#include "crm/lists/tables/tabelle_codici.h"
#include "reports/printing/modulo_report.h"

class TKDBEdit;
class TKComboBox;

// The prints' built-in layouts, also shipped as their templates.
void CostruisciLayoutSettori(TReport &r);
void CostruisciLayoutCollezioni(TReport &r);

// The sectors' print; the print kind is kept for the templates that use it.
class Tfwlra0102s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit Tfwlra0102s(QObject *owner = nullptr);
    virtual void InitPars(int TipoStampa) { FTipoStampa = TipoStampa; }
    int TipoStampa() const { return FTipoStampa; }

protected:
    void CollegaReport(TReport *report) override;

private:
    int FTipoStampa = -1;
};

// The brands and collections' print, landscape.
class Tfwlra0105s : public TfKP7ReportB {
    Q_OBJECT
public:
    explicit Tfwlra0105s(QObject *owner = nullptr);

protected:
    void CollegaReport(TReport *report) override;
};

// Sectors: codes at most LungSettore long; a sector an article uses is kept.
class TFwlra0102f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0102f(QWidget *owner = nullptr);
    int LungSettore = 2;
    bool SettoreInUso = false;
    void tMainIdSettoreValidate(TField *campo);
    void tMainBeforePost();
    void tMainBeforeDelete();
    void tMainAfterScroll();
    void XFormXStampa(bool Anteprima);
};

// Brands and collections: a new code must not exist already.
class Tfwlra0105f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0105f(QWidget *owner = nullptr);
    void tMainIdCollezioneValidate(TField *campo);
    void tMainBeforePost();
    void XFormXStampa(bool Anteprima);

protected:
    void FormCreate() override;
};

// The suite's articles: only their sector and brand or collection change here.
class TFwlra0055f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0055f(QWidget *owner = nullptr);
    TXTable *TArticoli;
    TKDBEdit *edIdProdotto, *edDsProdotto1, *edDsProdotto2, *edIdSettore, *edIdCollezione, *edDataCreazione;
    TKComboBox *cbFlStato = nullptr;
    QWidget *lDsSettore, *lDsCollezione;
    QString vFiltrobase;
    int MaxRecZoom = 0;

    void TArticoliBeforeInsert();
    void TArticoliBeforeDelete();
    void TArticoliIdSettoreValidate(TField *campo);
    void TArticoliIdCollezioneValidate(TField *campo);
    void edIdProdottoApplicaFiltroRicerca(const QString &condizione, const QString &ordine);

protected:
    void FormCreate() override;
    void XFormXCreate();

private:
    void AggiornaDescrizioni();
    bool FDescritti = false;
    QString FSettore, FCollezione;
};

// Registers the three forms with the choice dispatcher.
void RegistraArticoliCRM();
