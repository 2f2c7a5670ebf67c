#pragma once
// "Manutenzione Liste": the send lists in a grid, a new list's header, a list's rows edited in the
// embedded "Manutenzione Lista" frame, deletion, export, list print and labels. The form moves
// between three pages and closes only from the first.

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
    QString ListaCorrente() const;
    TPaginaListe FPagina = plSelezione;
};
