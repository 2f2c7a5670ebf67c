#pragma once
// What the forms of an account's rows (its contact persons, its destinations) share around their
// pages: the account above them and the copy of the row shown.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TDataSource;
class TFDBChild;
class TKComboBox;
class TKDBEdit;
class TKLabel;
class TXCustomClientDataSet;
class TXDatabase;
class TXDataSource;

struct TIntestazioneRigheConto {
    TKDBEdit *IdConto = nullptr, *RagioneSociale = nullptr, *DatiAggiuntivi = nullptr;
};

// The account's code and names at the top of the form, read-only and never reached by the Tab key.
TIntestazioneRigheConto CreaIntestazioneRigheConto(TFDBChild *form, TDataSource *ds);

struct TIndirizzoRigaConto {
    TKDBEdit *DatiAggiuntivi = nullptr, *Indirizzo = nullptr, *Indirizzo2 = nullptr, *IdCap = nullptr,
             *Localita = nullptr, *IdProvincia = nullptr, *IdNazione = nullptr, *Telefono1 = nullptr,
             *Telefono2 = nullptr, *TelCellulare = nullptr, *TelFax = nullptr;
};

// The rows under the name, from its second line to the fax, with their edits at x.
TIndirizzoRigaConto CreaIndirizzoRigaConto(QWidget *pagina, TDataSource *ds, int x);

// "Duplica" (Ctrl+N while the form has the focus), also at the foot of the form's context menu.
QAction *CreaAzioneDuplica(TFDBChild *form, std::function<void()> duplica);

// The account a form of an account's rows works on, as its header shows it. Opened from an account
// form the header shows that account and cannot be changed; opened from the menu it has no account
// yet, and its kind and code let the user choose one: the code is typed, or chosen with F9 among
// the accounts of the kind (of every kind the form knows while none is chosen). The choice, once
// the account exists, is handed to `Apri`.
class TSceltaContoIntestazione : public QObject {
    Q_OBJECT
public:
    // The form's kind list and code edit, bound here; the kinds offered are the list's values.
    TSceltaContoIntestazione(QObject *owner, TXDatabase *db, TKComboBox *tipo, TKDBEdit *codice);
    ~TSceltaContoIntestazione() override;

    TXCustomClientDataSet *Dati = nullptr;  // one row: IdContoTp, IdConto
    TXDataSource *Sorgente = nullptr;
    TKComboBox *Tipo = nullptr;
    TKDBEdit *Codice = nullptr;
    // Called with the account chosen (kind, code as stored).
    std::function<void(const QString &tipo, const QString &codice)> Apri;

    // The account shown, and whether the user may choose another.
    void Mostra(const QString &tipo, const QString &codice, bool scelta);
    bool SceltaLibera() const { return FLibera; }
    // The account of that kind and code among the main seats of the CRM's accounts: the code as
    // stored (a number typed short gets its zeros), empty when there is none.
    QString CodiceEsistente(const QString &tipo, const QString &codice) const;

private:
    void ControllaCodice(const QString &testo);
    void CambioCodice();
    void CambioTipo();
    bool Ricerca(int ordine);
    QString CondizioneTipi() const;

    TXDatabase *FDb;
    QStringList FTipi;
    bool FLibera = false;
    bool FImpostando = false;
};
