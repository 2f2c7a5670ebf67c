#pragma once
// What the two to-do lists ("To Do List", "To Do - TeleMarketing") share: a selection record over
// the activities, the three pages past, today and future with a grid of activities each, the
// buttons, and the descriptions beside the account, the users and the activity type. A page's grid
// reads its rows when the page is first shown after a search.

#include "ui/forms/form_dati.h"

class QLineEdit;
class QPushButton;
class TFFGrigliaMov;
class TKComboBox;
class TKDBEdit;
class TKPageControl;
class TXMemTable;

class TFToDoBase : public TFDBChild
{
    Q_OBJECT
  public:
    ~TFToDoBase() override;

    // "Ricerca".
    virtual void btRicercaClick() = 0;

    TKPageControl *pcPagine = nullptr;
    QWidget *tsPassate = nullptr, *tsOdierne = nullptr, *tsFuture = nullptr;
    TFFGrigliaMov *FFrameGMPass = nullptr, *FFrameGMOggi = nullptr, *FFrameGMFutu = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStato = nullptr;
    TKDBEdit *eIdConto = nullptr, *eIdOperatore = nullptr, *eIdOperatore2 = nullptr, *eIdTipoAttivita = nullptr,
             *eAData = nullptr;
    QLineEdit *_DsNome = nullptr, *_dsUtente = nullptr, *_dsutente2 = nullptr, *_dsTipoAttivita = nullptr;
    QPushButton *btRicerca = nullptr, *btChiudi = nullptr;

  protected:
    // The selection record, named and laid out by its table, on the CRM module's connection.
    TFToDoBase(QWidget *owner, const QString &nomeRecord, const QString &tabella);

    void FormClose() override;

    // The buttons and the three pages, below the selection the list has laid out.
    void CreaPulsantiEPagine();
    // The grids of the pages: after the CRM module is known to be there.
    void CreaGriglie();
    // The frames go before the record they follow.
    void ChiudiGriglie();
    // A page's grid takes its condition and order: it reads its rows now when its page is in
    // front, else when its page is first shown, so that opening the list reads one page only.
    void ImpostaGriglia(TFFGrigliaMov *frame, const QString &where, const QString &ordine);
    // The account kinds offered (values and their texts), and the states of the record's dictionary.
    void ImpostaScelte(const QStringList &testiTipi, const QStringList &tipi);
    // The account's name, the two users' and the activity type's beside their codes.
    virtual void AggiornaDescrizioni();
    // The text of a lookup of the CRM module for the key given; empty when not found.
    static QString Descrizione(const char *lookup, const QString &campi, const QVariant &valori, const char *campoDs);

    TXMemTable *FRecord = nullptr;

  private:
    // Opens the grid of the page in front when its condition has changed since it last read.
    void ApriGrigliaMostrata();
    struct TGrigliaInAttesa {
        TFFGrigliaMov *Frame = nullptr;
        QString Where, Ordine;
    };
    QList<TGrigliaInAttesa> FInAttesa;
};
