#pragma once
// "Movimenti Attività": the window over the activity editor's logic. It shows the movement, hands
// the record commands, Esc and closing to the logic, and owns it.

#include "data/tipi_dataset.h"
#include "ui/forms/form_dati.h"

class TKComboBox;
class TKDBGriglia;
class TXDataSource;
class TKDBEdit;
class TKPageControl;
class TLogicaMovimentiAttivita;
class TPaginaDocumentiMovimento;
class TFFrameDatiCFP;
class TXFrame;
class TPulsantiAusiliari;
class QPushButton;

class TFWlraViewMovimentiAttivita : public TFDBChild {
    Q_OBJECT
    // Set by the menu choice before InitForm: the movement comes from the telemarketing list.
    Q_PROPERTY(bool _DaTelemarketing READ DaTelemarketing WRITE SetDaTelemarketing)
public:
    Q_INVOKABLE explicit TFWlraViewMovimentiAttivita(QWidget *owner = nullptr);
    ~TFWlraViewMovimentiAttivita() override;

    // The movement (0: the latest ones); false when the editor cannot open, already told.
    Q_INVOKABLE bool InitForm(int KMovimenti);

    // Null when the CRM's module is missing (the creation told why).
    TLogicaMovimentiAttivita *Logica = nullptr;

    TKComboBox *cbIdContoTp = nullptr, *cbFlStato = nullptr, *cbFlTipoDestAttSucc = nullptr,
               *cbFlTipoDestChiusura = nullptr, *cbFlPriorita = nullptr;
    TKDBEdit *eNumero = nullptr, *eData = nullptr, *eIdConto = nullptr, *eRagioneSociale = nullptr,
             *eIdTipoAttivita = nullptr, *eDsAttivita = nullptr, *eDescrizione = nullptr, *eDataInizio = nullptr,
             *eOraIni = nullptr, *eOraFin = nullptr, *eIdTipoEsito = nullptr, *eDsEsiti = nullptr,
             *eIdTipoAttivitaSucc = nullptr, *eDsAttSucc = nullptr, *eDataChiusura = nullptr, *eOraChiusura = nullptr,
             *eNoteChiusura = nullptr, *eNote = nullptr, *eImporto = nullptr, *eIdDestinazione = nullptr,
             *eDsGenAttivita = nullptr, *eIdAgente1 = nullptr, *eDsAgente = nullptr, *eIdDivisa = nullptr,
             *eDsDivisa = nullptr, *eIdProgetto = nullptr, *eDsProgetto = nullptr;
    // The account's destination (shown when the CRM works with destinations) and the project's
    // code and description (shown while the projects module is active and installed).
    QWidget *pnDestinazione = nullptr, *pnProgetto = nullptr;
    TKPageControl *pcPagine = nullptr;
    TXDataSource *dsTrattative = nullptr;
    TKDBGriglia *grTrattative = nullptr;
    QWidget *tsDatiCRM = nullptr, *tsAllegati = nullptr, *tsAltriDati = nullptr, *tsChiusura = nullptr,
            *tsOfferta = nullptr, *tsTrattative = nullptr, *tsDocumenti = nullptr;

    // The account's CRM data on its page; the movement's attachments (the folders' frame, or the
    // file store's when the CRM archives there), which the save reaches through IFrameAllegati.
    // Made through the frame registry, so a registered replacement takes their place.
    TFFrameDatiCFP *FrameDatiCFP = nullptr;
    TXFrame *FrameAllegati = nullptr;
    // The history, phone contacts, users-and-resources and commitments buttons.
    TPulsantiAusiliari *PulsantiAusiliari = nullptr;
    // The linked suite documents, on their page.
    TPaginaDocumentiMovimento *PaginaDocumenti = nullptr;

    // "Email Interna", "Email Interna Chius." and "EMail Esterna".
    QPushButton *btGeneraEmail = nullptr, *btGeneraIntChius = nullptr, *btGeneraEmailCliente = nullptr;
    QPushButton *btNoteAttivita = nullptr, *btNoteTrattativa = nullptr;

    // Attaches an e-mail saved to FileMess to the movement, described by Oggetto; FileMess is
    // deleted once the attachment is stored. Failures are raised.
    virtual void InseriscoAllegatoDaMail(const QString &FileMess, const QString &Oggetto);

    // A navigator button on the movements: the editor's own commands in place of the dataset's;
    // clears Continua for every button it handled (refresh keeps the default).
    void DSMainNavClick(TNavigateBtn Button, bool &Continua);

    bool DaTelemarketing() const;
    void SetDaTelemarketing(bool v);

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;
    void FormClose() override;

private:
    void CreaFrame();
    void MostraDatiCRM();
    void SeguiAnagrafica();
    void ProteggiAgente();
    void GestisciTastoFiglio(int Key, Qt::KeyboardModifiers Shift, bool &Continua);
};
