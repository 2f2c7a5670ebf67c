#pragma once
// "Gestione Contatti e Attività Commerciali": the CRM user's home. For the account chosen in the
// header, or for the user alone, it shows the open to-dos and the activity history with their
// attachments, the account's CRM data and the user's notes, and launches the other CRM functions.

#include "crm/activities/views/cockpit_regole.h"
#include "ui/forms/form_dati.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFFGrigliaAll;
class TFFGrigliaAppunti;
class TFFGrigliaMov;
class TFFrameDatiCFP;
class TFWlraDMMovimenti;
class TKComboBox;
class TKDBEdit;
class TKPageControl;
class TXMemTable;

class Tfwlra0011f : public TFDBChild
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit Tfwlra0011f(QWidget *owner = nullptr);
    ~Tfwlra0011f() override;

    // The one handler of the launcher's buttons (the sender tells which).
    void ScelteMenu(QObject *sender);
    // The account's and its contacts' phone numbers, with an account chosen.
    void btTelefoniClick();
    // Reads the open to-dos (respectively the history) again, on its first row.
    void CaricaToDoList();
    void CaricaStorico();
    // The attachments of the current to-do (history) row, unless a grid is being reloaded.
    void MostraAllegatiToDo();
    void MostraAllegatiStorico();
    // The timer's reload, skipped while a modal dialog or a grid copy is running.
    void TmToDoListTimer();
    // The extra conditions of the code's and the destination's search windows.
    QString edIdContoRicerca();
    QString edIdDestinazioneRicerca();
    // The selection of a grid as the record holds it (the scope of `campoAmbito`).
    TParametriCockpit Parametri(const char *campoAmbito, int anni);

    // True while a movements grid is being reloaded.
    bool InCarica = false;
    TXMemTable *tXcom0011f = nullptr;
    TFWlraDMMovimenti *DMMovimenti = nullptr;
    QTimer *TmToDoList = nullptr;

    TKComboBox *cbIdContoTp = nullptr, *cbFlAttivita = nullptr, *cbFlAttivitaSto = nullptr;
    TKDBEdit *edIdConto = nullptr, *edIdDestinazione = nullptr;
    QLineEdit *_RagioneSociale = nullptr, *_DatiAggiuntivi = nullptr;
    QLabel *lbOperatore = nullptr;
    QPushButton *btTelefoni = nullptr, *btRicercaToDo = nullptr, *btNoteToDo = nullptr,
                *btRicercaSto = nullptr, *btNoteSto = nullptr;
    TKPageControl *ScelteMenuPageControl = nullptr, *kpOperazioni = nullptr;
    QWidget *tsAnagrafiche = nullptr, *tsAttivita = nullptr, *tsStatistiche = nullptr;
    QWidget *tsToDoList = nullptr, *tsStorico = nullptr, *tsDatiAnagrafici = nullptr, *tsContratti = nullptr,
            *tsInterventi = nullptr, *tsAppunti = nullptr;
    QWidget *pToDoPanel = nullptr, *pAllegatiPanel = nullptr, *pStoAttPanel = nullptr,
            *pStoAllPanel = nullptr;
    TFFGrigliaMov *FFrameToDo = nullptr, *FFrameStorico = nullptr;
    TFFGrigliaAll *FFrameAllToDo = nullptr, *FFrameAllStorico = nullptr;
    TFFrameDatiCFP *FFrameDatiCFP = nullptr;
    TFFGrigliaAppunti *FFrameAppunti = nullptr;
    // The launcher's buttons by their names.
    QHash<QString, QPushButton *> Pulsanti;

  protected:
    void FormCreate() override;
    void FormClose() override;

  private:
    void CreaLanciatore();
    void LimitaTipiConto();
    void CollegaRegole();
    void AggiornaDescrizioni();
    void CambioConto(bool soloStorico);
    void CaricaDatiCFP();
    void Carica(TFFGrigliaMov *frame, const QString &where);
    void MostraAllegati(TFFGrigliaMov *griglia, TFFGrigliaAll *allegati);
    void Note(TFFGrigliaMov *griglia);
    void EseguiAzione(const TAzioneCockpit &a);
    QWidget *ApriForm(const char *classe, const char *scelta);
    QWidget *CreaDialogoScelta(const char *classe);
    void LiberaFrame();
    // True while a refused account's predecessor is put back, unchecked.
    bool FRipristino = false;
    // The account's data wait for their tab after a change of seat.
    bool FDatiCFPDaCaricare = false;
};
