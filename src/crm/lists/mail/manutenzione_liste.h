#pragma once
// "Manutenzione Liste": the send lists in a grid, a new list's header, a list's rows edited in the
// embedded "Manutenzione Lista" frame, deletion, export, list print and labels. The form moves
// between three pages and closes only from the first, unless the program is ending: then a list
// being edited is saved or dropped as the user answers.

#include "ui/forms/form_dati.h"

class QPushButton;
class TFFrameManListe;
class TKDBEdit;
class TKDBGriglia;
class TKPageControl;
class TXClientDataSet;
class TXClientTable;
class TXDataSource;

enum TPaginaListe { plSelezione, plIntestazione, plManutenzione };
enum TAzioneListe { alNuova, alModifica, alEsegui, alChiudi };
// The page an action leads to (confirmed: the checks passed and the user said yes); an action that
// does not apply to the page keeps it.
TPaginaListe PaginaDopo(TPaginaListe pagina, TAzioneListe azione, bool confermato);
// Only the lists' page lets the form close.
inline bool ChiusuraConsentita(TPaginaListe pagina) { return pagina == plSelezione; }

class Tfwlra0042f : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0042f(QWidget *owner = nullptr);
    ~Tfwlra0042f() override;

    TKPageControl *pcPagine;
    QWidget *tsSelezione, *tsIntestazione, *tsManutenzione;
    TXClientDataSet *qListe;
    TXDataSource *dsListe;
    TKDBGriglia *dbgListe;
    TXClientTable *TRSListaT;
    TXDataSource *dsListaT;
    TKDBEdit *eIdLista, *eDsLista;
    QPushButton *btNuova, *btModifica, *btElimina, *btEsportaCsv, *btEsportaExcel, *btStampa, *btEtichette;
    TFFrameManListe *FFrameManListe;

    TPaginaListe Pagina() const { return FPagina; }

    void CaricaListe();
    void NuovaLista();
    void ModificaLista();
    void EliminaLista();
    void EsportaLista(bool excel);
    void StampaLista();
    void StampaEtichette();
    void Esegui();
    void Chiudi();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void MostraPagina(TPaginaListe p);
    void EseguiIntestazione();
    void EseguiManutenzione();
    // The new list's code when it may be created; else empty, and the user told why.
    QString CodiceIntestazione();
    // Header and rows written in one transaction; on failure the user is told, what was typed stays
    // and the answer is false.
    bool SalvaLista();
    // What was typed is dropped and the lists' page shown.
    void Abbandona();
    // Whether leaving now would lose something typed.
    bool ListaModificata() const;
    // The program is ending: the list being edited saved or dropped as the user says; false when
    // the user keeps it open (cancelled, or a save that failed).
    bool ChiudiAllUscita();
    QString ListaCorrente() const;
    TPaginaListe FPagina = plSelezione;
};
