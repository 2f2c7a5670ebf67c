#pragma once
// "Agenda Attivita": the agenda activities of chosen users and resources over a range of days, on a
// week planner and in a list. Read-only: a double click opens the activity in its editor.

#include "crm/activities/analyses/regole_agenda.h"
#include "ui/forms/form_dati.h"

#include <memory>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class TDBMemo;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;
class TXNuvoTMSFNCPlanner;

class TFwlra0018d : public TFDBChildParsPage {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0018d(QWidget *owner = nullptr);
    ~TFwlra0018d() override;

    // Every entry of the users and resources list unticked again.
    Q_INVOKABLE void InitForm();

    TXMemTable *tPars = nullptr;
    TXClientDataSet *cdsUteRis = nullptr;
    TXClientDataSet *cdsMovimenti = nullptr;
    TXDataSource *dsMovimenti = nullptr;
    bool FlMassimizzata = false;

    // Page 1.
    TKDBEdit *eIdOperatore = nullptr;
    TKDBEdit *eData = nullptr;
    TKDBEdit *eDataDa = nullptr;
    TKDBEdit *eDataA = nullptr;
    TKDBEdit *eIdTipoAttivita = nullptr;
    QLineEdit *_DsAttivita = nullptr;
    TKDBEdit *eIdGruppo = nullptr;
    QLineEdit *_DsGruppo = nullptr;
    TKComboBox *cbIdContoTp = nullptr;
    TKDBEdit *eIdConto = nullptr;
    QLineEdit *_RagioneSociale = nullptr;
    QLabel *lbIdDestinazione = nullptr;
    TKDBEdit *eIdDestinazione = nullptr;
    QPushButton *btUtentiRisorse = nullptr;
    QPushButton *btAzzeraSelezioni = nullptr;
    QPushButton *btIngrandisci1 = nullptr;
    // Page 2 ("Agenda").
    QWidget *tsPagina3 = nullptr;
    TKDBEdit *eDataInizio = nullptr;
    TKDBEdit *eOraIni = nullptr;
    TKDBEdit *eOraFin = nullptr;
    TKDBEdit *eDsOperatore2 = nullptr;
    TDBMemo *mmDatiAnagrafica = nullptr;
    QCalendarWidget *MonthCalendar = nullptr;
    TXNuvoTMSFNCPlanner *Planner = nullptr;
    QPushButton *btIngrandisci2 = nullptr;
    // Page 3 ("Elenco").
    TKDBGriglia *grElenco = nullptr;

    // The handlers, as the controls call them (errors reach the caller).
    void btEseguiClick();
    void btUtentiRisorseClick();
    void btAzzeraSelezioniClick();
    void btIngrandisciClick();
    void PlannerItemSelected(int item);
    void PlannerItemDblClick(int item);
    void MonthCalendarClick(const QDate &giorno);

    // The assignees ticked, in the list's order.
    QVector<TAssegnatario> Spuntati() const;
    // The colours read by the last run, one reading per user.
    const TColoriAgenda &Colori() const { return *FColori; }

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ApriUtentiRisorse();
    void NuoviParametri();
    void AggiornaDescrizioni();
    void CalcolaCampi();
    void ImpostaPlanner();
    void RiempiPlanner();
    TParametriAgenda Parametri() const;
    std::unique_ptr<TColoriAgenda> FColori;
    QString FErroreOra;
};
