#pragma once
// "Analisi/Stampa Movimenti Attività": activities selected by some thirty criteria, ten of them also
// as a multiple selection, shown in the activities grid, exported to Excel or printed.

#include "crm/activities/analyses/analisi_regole.h"
#include "crm/activities/analyses/descrizioni_codici.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/multi_sel.h"

#include <functional>

class QPushButton;
class TDataSet;
class TFDlgMultiSel;
class TFFGrigliaMov;
class TKComboBox;
class TKDBEdit;
class TXMemTable;
class TFwlra0017d;

// The print of the analysis: the form, its condition and order and the parameter record. Installed
// by the reports; unset, "&Stampa" is disabled.
extern std::function<void(TFwlra0017d &form, const QString &W, const QString &O, TDataSet &parametri)>
    ProcStampaAnalisiMovimenti;

class TFwlra0017d : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0017d(QWidget *owner = nullptr);
    ~TFwlra0017d() override;

    // An account's activities: kind, both ends of the code and of the destination range; nothing
    // is run.
    void InitForm(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
    // The same from the choice's key, the destination as text (empty: 0).
    Q_INVOKABLE void InitForm(const QString &IdContoTp, const QString &IdConto, const QString &IdDestinazione);

    // The criteria as the record holds them, with the lists and the user's kind.
    TParametriAnalisiMov Parametri() const;
    // Builds W and O, writing back to the record what the building changes.
    void CostruisciCondizione();
    void btEseguiClick();
    void btExcelClick();
    void btStampaClick();
    // Opens the multiple selection of a criterion; a confirmed one with codes clears its single
    // fields.
    void SelezioneMultipla(TMultiSelAnalisi quale);
    void AzzeraMultiSelezioni();
    // The multiple-selection dialog, shown modally: true when confirmed. Replaceable.
    std::function<bool(TFDlgMultiSel &)> EseguiMultiSel;

    QString W;
    QString O;
    TFFGrigliaMov *FFrameMovAtt = nullptr;
    TParametriMultiSel Attivita_Param, Fonte_Param, Stato_Param, Tipologia_Param, Valutazione_Param, Agente_Param,
        Periodicita_Param, Obiettivi_Param, Destinatari_Param, Reparti_Param;
    TParametriMultiSel &ParamMultiSel(TMultiSelAnalisi quale);

    TXMemTable *tXcom0017d = nullptr;
    TKPageControl *pcPagine = nullptr;
    QWidget *tsSelezioni = nullptr, *tsOpzioni = nullptr, *tsMovimenti = nullptr;
    TKComboBox *cbIdContoTp = nullptr;
    TKDBEdit *eDaData = nullptr, *eAData = nullptr, *eDaIdConto = nullptr, *eAIdConto = nullptr,
             *eIdDestinazioneDa = nullptr, *eIdDestinazioneA = nullptr, *eDaIdAgente = nullptr,
             *eA_IdAgente = nullptr, *eDaIdTipoAttivita = nullptr, *eAIdTipoAttivita = nullptr;
    QPushButton *btStampa = nullptr, *btExcel = nullptr, *btAzzera = nullptr;
    QPushButton *btMultiSel[msNumero] = {};
    // The boxes beside the codes ("_Ds" and the field's name), read again as the record changes.
    TDescrizioniCodici Descrizioni;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void ImpostaTipiConto();
    void ImpostaDescrizioni();
};
