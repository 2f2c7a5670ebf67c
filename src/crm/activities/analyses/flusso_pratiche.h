#pragma once
// "Analisi Flusso Pratiche": the cases of one account as a tree, each case with its activities and
// each activity with its attachments; a double click opens the case, the activity or the file.

#include "crm/activities/module/allegati_crm.h"
#include "ui/forms/form_dati.h"

#include <QTreeWidgetItem>
#include <functional>

class QAction;
class QTreeWidget;
class TKComboBox;
class TKDBEdit;
class TXDatabase;
class TXMemTable;
class TXQuery;

enum TTipoNodo { tnPratica, tnMovimenti, tnAllegati };

struct TNodoPratica {
    int KPratica = 0;
    QString RifPratica;
    int KMovimenti = -1;
    QString DsMovimento;
    int KAllegato = -1;
    QString DsAllegato;
    TTipoNodo TipoNodo = tnPratica;
};

// A node of the tree, owning its node object.
class TVocePratica : public QTreeWidgetItem {
public:
    explicit TVocePratica(const TNodoPratica &nodo) : Nodo(nodo) {}
    TNodoPratica Nodo;
};

// The four queries and the building of the tree, apart from the form.
class TAlberoPratiche : public QObject {
public:
    explicit TAlberoPratiche(TXDatabase *db, QObject *owner = nullptr);
    TXQuery *qPratiche, *qMovimenti, *qAllegati, *qSelAll;

    // Reopens the cases on the condition; false when none is found.
    bool CercaPratiche(const QString &condizione);
    // Clears and fills the tree from the open cases; the tree is closed for update and focused
    // also when the building fails half way.
    void Costruisci(QTreeWidget *albero);
    // The choice a double click on a node runs; empty for none (attachments open their file).
    static QString SceltaNodo(const TNodoPratica &nodo);
    // The attachment's description record read through qSelAll; false when it is not found.
    bool LeggiAllegato(int KAllegato, TXCOM_Allegati &allegato);
};

class TFwlra0054d : public TFDBChildPars
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0054d(QWidget *owner = nullptr);
    ~TFwlra0054d() override;

    // "&Ricerca" and "Aggiorna" (F12).
    void btEseguiClick();
    // "Manutenzione" (F11) and the double click.
    void ApriNodo(QTreeWidgetItem *voce);
    void EspandiTutto();
    void ChiudiTutto();

    TXMemTable *tPars = nullptr;
    TAlberoPratiche *Albero = nullptr;
    QTreeWidget *tvPratiche = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStatoPra = nullptr;
    TKDBEdit *eIdConto = nullptr, *eIdDestinazione = nullptr, *eDaData = nullptr, *eAData = nullptr,
             *eAnnoPra = nullptr, *eNumeroPra = nullptr;
    QAction *mnuAggiorna = nullptr, *mnuManutenzione = nullptr, *mnuEspandi = nullptr, *mnuChiudi = nullptr;
    // Opens an attachment; by default the CRM module's All_EseguiFile.
    std::function<void(const TXCOM_Allegati &)> EseguiFile;

  protected:
    void FormCreate() override;
    void FormClose() override;
};
