#pragma once
// The attachments frames embedded by the activity editor and the cases form: the folders' rows
// (TFFrameGestAllegati) and the file store's documents (TFFrameGestAllegati_FS), both spoken to
// by their host through IFrameAllegati.

#include "crm/activities/views/frame_allegati.h"
#include "crm/activities/views/gestione_allegati.h"
#include "ui/forms/posizioni_widget.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class TDBNavigatore;
class TKDBEdit;
class TKDBGriglia;

class TFFrameGestAllegati : public TXFrame, public IFrameAllegati {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFrameGestAllegati(QWidget *parent = nullptr);
    ~TFFrameGestAllegati() override;

    bool InitForm(TDataSet *host, int origine);
    bool RicercaRecordAllegati() override;
    bool SalvataggioRecordAllegati() override;
    bool EliminaRecordAllegati() override;
    void SettaBottoni() override;

    TGestioneAllegati &Gestione() { return *FGestione; }
    TXClientDataSet *cdsAllegati() const { return FGestione->cdsAllegati(); }

    TKDBGriglia *Griglia = nullptr;
    TDBNavigatore *Navigatore = nullptr;
    QWidget *pnEdit = nullptr;
    TKDBEdit *edDescrizione = nullptr;
    TKDBEdit *edDsAllegato = nullptr;
    TKDBEdit *edIdCategoria = nullptr;
    TKDBEdit *edIdSottoCategoria = nullptr;
    TKDBEdit *edDsCateg = nullptr;
    TKDBEdit *edDsSottoCat = nullptr;
    QToolButton *sbRicDocumento = nullptr;
    QToolButton *sbApri2 = nullptr;
    QToolButton *sbAzzera = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AggiornaApri();
    std::unique_ptr<TGestioneAllegati> FGestione;
};

class TFFrameGestAllegati_FS : public TXFrame, public IFrameAllegati {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFrameGestAllegati_FS(QWidget *parent = nullptr);
    ~TFFrameGestAllegati_FS() override;

    // `host` is the form the file store's dialog belongs to.
    bool InitForm(QWidget *host, TDataSet *dataset, int origine);
    bool RicercaRecordAllegati() override;
    // Additions are stored by the file store's dialog at once: nothing is left to apply.
    bool SalvataggioRecordAllegati() override { return true; }
    // The record's own documents leave the store; its dispatch's stay.
    bool EliminaRecordAllegati() override { return EliminaTuttiAllegati(); }
    bool EliminaTuttiAllegati();
    // Both buttons work in any state of the host.
    void SettaBottoni() override {}

    TGestioneAllegatiFS &Gestione() { return *FGestione; }
    TXClientDataSet *cdsAllegati() const { return FGestione->cdsAllegati(); }

    TKDBGriglia *Griglia = nullptr;
    TDBNavigatore *Navigatore = nullptr;
    QPlainTextEdit *mmNote = nullptr;
    QToolButton *sbRicDocumento = nullptr;
    QToolButton *btVisualizza = nullptr;

private:
    void ImpostaColonne();
    QWidget *FHost = nullptr;
    std::unique_ptr<TGestioneAllegatiFS> FGestione;
};
