#pragma once
// "Gestione Documenti": an account's invoices, delivery notes, orders and offers, one page each,
// as the account's CRM data frame shows them in its "Documenti" tab. The pages shown follow the
// account's kind and the CRM user's permissions; only the active page is read, and not again
// while it shows the same account. A double click opens the rows of the document.

#include "crm/activities/editor/documenti_kp7.h"
#include "ui/forms/posizioni_widget.h"

#include <QString>

class TKDBGriglia;
class TKPageControl;
class TXClientDataSet;
class TXDataSource;

class TFFrameDocumenti : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFrameDocumenti(QWidget *parent = nullptr);
    ~TFFrameDocumenti() override;

    // Binds the frame to an account (the destination counts only with destinations in use), shows
    // the pages of its kind and loads the first visible one.
    Q_INVOKABLE void InitForm(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione);

    // Reads the active page for the account bound, unless it already shows it; nothing before
    // InitForm or on a hidden page.
    void CaricaPaginaAttiva();
    // The active page's grid: the rows of its current document.
    void GrigliaDblClick();
    // The permissions of the active CRM user (all false without the CRM module).
    static TFlagDocumenti FlagUtente();

    TKPageControl *pcDocumenti = nullptr;
    QWidget *tsFatture = nullptr, *tsBolle = nullptr, *tsOrdini = nullptr, *tsOfferte = nullptr;
    TKDBGriglia *grFatture = nullptr, *grBolle = nullptr, *grOrdini = nullptr, *grOfferte = nullptr;
    // The customers' and the suppliers' query; the page being read sets its template.
    TXClientDataSet *qDocCli = nullptr, *qDocFor = nullptr;
    TXDataSource *dsDocCli = nullptr, *dsDocFor = nullptr;

    QString vIdContoTp;
    QString vIdConto;
    int vIdDestinazione = 0;
    // Off while the frame is made: nothing is read until the host binds it.
    bool FlLeggi = false;

    QWidget *Pagina(TPaginaDocumenti p) const;
    TKDBGriglia *Griglia(TPaginaDocumenti p) const;
    // The page active now.
    TPaginaDocumenti PaginaAttiva() const;
    // Queries run since the frame was made (each opening of a page's query counts one).
    int Letture() const { return FLetture; }

private:
    void CalcolaCampi(TXClientDataSet *q);
    // What the query of a side shows now: page, kind, code and destination.
    QString FCaricatoCli, FCaricatoFor;
    TPaginaDocumenti FPaginaCli = pdFatture, FPaginaFor = pdFatture;
    int FLetture = 0;
};
