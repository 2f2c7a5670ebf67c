#pragma once
// "Gestione Email MS Outlook": the user's local mail store as a folder tree, the chosen folder's
// messages, the chosen message's body and attachment names; "&Elabora" takes the message into the
// activity register (a new activity, or attached to an existing one) and opens the editor on it.

#include "platform/mail_store.h"
#include "ui/forms/form_dati.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCatturaEmail;

// The id of a folder or message, kept on its tree node or list line (Qt::UserRole).
struct TTreeNodeData {
    QString FEntryID;
};

class Tfwlra0064d : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0064d(QWidget *owner = nullptr);
    ~Tfwlra0064d() override;

    QTabWidget *AdvOPoutlook = nullptr;
    QWidget *tsMail = nullptr;
    QWidget *ContainerMail = nullptr;
    QWidget *PanelSfondo = nullptr;
    QTreeWidget *TVCartelle = nullptr;
    QLabel *lblListMessages = nullptr;
    QTreeWidget *lvItems = nullptr;
    QLabel *lblMessageBody = nullptr;
    QPlainTextEdit *memoItem = nullptr;
    QLabel *lblAttachments = nullptr;
    QListWidget *lvAttachments = nullptr;
    QMenu *pmAttachments = nullptr;
    QAction *SaveToDisk = nullptr;

    // The folder the captured messages are copied into (its "KP7LIRRAtemp" sub-folder): the
    // user's private temporary folder unless set otherwise.
    QString CartellaTemp;
    // The activity search of an attachment to an existing activity: the chosen key, 0 when none.
    std::function<qint64(QWidget *owner)> RicercaMovimento;

    // Opens the store at that root and loads its tree (the first folder selected); a missing store
    // is told, naming it, and leaves the tree empty.
    void CaricaCartelle(const QString &radice);
    // The store root the user configured ("Maildir" of the user's preferences), $MAILDIR, ~/Maildir.
    static QString RadiceConfigurata();

    void TVCartelleChange();
    void lvItemsChange();
    void btEseguiClick();

    // The store in use (null before loading).
    const TArchivioPosta *Archivio() const { return FArchivio.get(); }

protected:
    void FormCreate() override;

private:
    void AggiungiCartelle(QTreeWidgetItem *padre, const QList<CartellaPosta> &cartelle);
    void CaricaMessaggi();
    void AggiungiColonna(const QString &titolo, int larghezza);
    void RegistraMessaggio(const QString &idMessaggio);
    bool CartellaSelezionataDiPosta() const;

    std::unique_ptr<TArchivioPosta> FArchivio;
    QHash<QString, bool> FCartellePosta;
};
