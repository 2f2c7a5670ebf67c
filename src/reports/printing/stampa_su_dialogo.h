#pragma once
// "Stampa...", the output choice: the print and export groups of buttons on the left, the page of
// the choice on the right (printers, e-mail, fax, file, empty), "&Ok", "&Annulla" and
// "&Predefinito...". A thin window over TModelloSceltaStampa; "&Ok" runs the component's choice.

#include "reports/printing/scelta_stampa.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class TfXStampaSu : public QDialog {
    Q_OBJECT
public:
    TfXStampaSu(TXStampaSu &componente, TStatoSceltaStampa &stato, QWidget *owner = nullptr);

    // The controls, for the tests and the pictures.
    QToolButton *Pulsante(TXTipiStampa tipo) const { return FPulsanti[tipo]; }
    QPushButton *Intestazione(TGruppoStampaSu g) const { return g == TGruppoStampaSu::Stampa ? FTestaStampa : FTestaEsporta; }
    QStackedWidget *Pagine() const { return FPagine; }
    TPaginaStampaSu PaginaMostrata() const;
    QListWidget *ListaStampanti() const { return FStampanti; }
    QLineEdit *EditA() const { return FA; }
    QLineEdit *EditCC() const { return FCC; }
    QLineEdit *EditOggetto() const { return FOggetto; }
    QPlainTextEdit *EditMessaggio() const { return FMessaggio; }
    QCheckBox *CheckConferma() const { return FConferma; }
    QPushButton *PulsanteA() const { return FPulsanteA; }
    QPushButton *PulsanteCC() const { return FPulsanteCC; }
    QLineEdit *EditNomeFile() const { return FNomeFile; }
    QToolButton *PulsanteSfoglia() const { return FSfoglia; }
    QCheckBox *CheckVisualizza() const { return FVisualizza; }
    QCheckBox *CheckSoloDati() const { return FSoloDati; }
    QPushButton *PulsanteOk() const { return FOk; }
    QPushButton *PulsanteAnnulla() const { return FAnnulla; }
    QPushButton *PulsantePredefinito() const { return FPredefinito; }
    QMenu *MenuContestuale() const { return FMenu; }
    QAction *AzioneModifica() const { return FModifica; }
    QAction *AzioneSalvaQuery() const { return FSalvaQuery; }

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void CreaPagine();
    void ImpostaImmagini();
    void Mostra();
    void ApriGruppo(TGruppoStampaSu g);
    void Scegli(TXTipiStampa t);
    void Sfoglia();
    void Ok();
    void Predefinito();
    void Destinatario(bool copia);
    void LeggiCampi();
    // Runs an action of the window, showing its error instead of letting it leave the event handler.
    template <class F> void Protetto(F &&azione);

    TXStampaSu &FComponente;
    TStatoSceltaStampa &FStato;
    TModelloSceltaStampa &FModello;

    QToolButton *FPulsanti[NumeroTipiStampa] = {};
    QPushButton *FTestaStampa, *FTestaEsporta;
    QStackedWidget *FPagine;
    QListWidget *FStampanti;
    QLineEdit *FA, *FCC, *FOggetto;
    QPlainTextEdit *FMessaggio;
    QCheckBox *FConferma;
    QPushButton *FPulsanteA, *FPulsanteCC;
    QLineEdit *FNomeFile;
    QToolButton *FSfoglia;
    QCheckBox *FVisualizza, *FSoloDati;
    QPushButton *FOk, *FAnnulla, *FPredefinito;
    QMenu *FMenu;
    QAction *FModifica, *FSalvaQuery;
};
