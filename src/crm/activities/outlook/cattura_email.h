#pragma once
// A message of the local mail store taken into the activity register, without widgets: a new
// activity with the message attached, or the message attached to an existing activity. Each
// capture is one transaction: the movement, its user and its attachment are stored together or
// not at all.

#include "base/tdatetime.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class TDMIXCOM;
class TXClientTable;
class TXDatabase;
struct TXCOM_Allegati;

// The message as the actions chooser is told of it (its `_CampiMsg`): sender, the whole
// recipient list, subject and the message's id in the store.
struct TMessaggioPerAzioni {
    QString DA;
    QString A;
    QString Oggetto;
    QString IDEntry;
};

// What the actions chooser answered (its fields of the same names): _Selezione 1 a new activity,
// 3 attach to an activity, any other value nothing.
struct TEsitoAzioniEmail {
    int _Selezione = -1;
    QString _IdTipoAttivita;
    QString _IdContoTp;
    QString _IdConto;
    int _IdContatto = 0;
    int _IdDestinazione = 0;
    TDateTime _DataAttivita = 0;
};

// The actions chooser, modal over the owner; false when cancelled. The chooser's dialog installs
// itself here; while none is installed the capture tells the user it is unavailable.
using TSceltaAzioniEmail =
    std::function<bool(QWidget *owner, const TMessaggioPerAzioni &messaggio, TEsitoAzioniEmail &esito)>;
void ImpostaSceltaAzioniEmail(TSceltaAzioniEmail scelta);
const TSceltaAzioniEmail &SceltaAzioniEmail();

// The message being captured: its subject, addresses and the copy of its file.
struct TMessaggioCatturato {
    QString Oggetto;
    QString Mittente; // the sender's address
    QString A;        // the recipients' addresses, "; " joined
    QString File;     // the copy in the temporary folder
};

class TCatturaEmail : public QObject {
    Q_OBJECT
public:
    // Raises when the CRM's module or its connection is missing.
    explicit TCatturaEmail(TDMIXCOM *modulo, QObject *owner = nullptr);

    TXClientTable *TRSMovimento = nullptr;
    TXClientTable *TRSMovimentiD = nullptr;
    TXClientTable *TRSAllegati = nullptr;
    // Stores a file in the file store (the CRM module's by default); tests replace it.
    std::function<void(const TXCOM_Allegati &)> ArchiviaFileStore;

    // A new activity of the chosen type for the message; its key, or 0 when the type is not found
    // or is of a kind that takes no e-mail (nothing recorded, nothing told). Any failure undoes
    // the whole capture, removes a copied attachment and raises.
    qint64 RegistraNuovaAttivita(const TMessaggioCatturato &msg, const TEsitoAzioniEmail &esito);
    // The message attached to the movement; false when the movement is not found. Failures
    // undo and raise as above.
    bool AllegaAMovimento(const TMessaggioCatturato &msg, qint64 KMovimenti);

private:
    TXDatabase *Database() const;
    // The attachment of the current movement, inside the caller's transaction. The file copied
    // into the attachment folders, if any, is answered so that a failure can remove it.
    void RegistraAllegato(const TMessaggioCatturato &msg, QString &fileCopiato);
    void Annulla();

    TDMIXCOM *FModulo;
};
