#pragma once
// The storage of the post-it memos: rows of `PostIN` and their attachments in `PostINAll` on the
// company database, and the few computations the memo windows and their list share. No widgets:
// the windows call these and the tests reach them on a temporary database.

#include "platform/allegati_eseguibili.h"
#include "data/tipi_database.h"
#include "data/tipi_dataset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QFileInfo;
class TXDatabase;
class TXTable;

struct TRigaPostIN {
    int KPostIN = 0;
    int IdUtente = 0;
    QDate Data;
    double Ora = 0;  // hh.mm
    int IdUtenteDa = 0;
    QString Oggetto;
    QString Messaggio;
    int vTop = 10;
    int vLeft = 0;
    int vHeight = 180;
    int vWidth = 180;
    qint64 Colore = 0x00B4FFFF;  // $00BBGGRR
    bool FlAperta = true;
    bool FlCollegata = false;
};

struct TAllegatoPostIN {
    int KAllegato = 0;
    QString Allegato;  // full path; the file itself stays where it is
};

// One line of a user's memo list.
struct TVoceElencoPostIN {
    int KPostIN = 0;
    QString Da;       // the sender's name, "Nessuno" when that user does not exist
    QString Titolo;
    QDate Data;
    bool ConAllegati = false;
};

// "Now" for the memos: the system clock unless a test sets another (an empty function restores it).
void ImpostaOrologioPostIN(std::function<QDateTime()> orologio);
QDateTime AdessoPostIN();

// The time of day as the memos store it (14:05 is 14.05) and as they show it ("14:05").
double OraPostIN(const QTime &ora);
QString TestoOraPostIN(double ora);
// The bottom bar of a memo: " " + short date + " " + hh:mm.
QString TestoBarraDataPostIN(const QDate &data, double ora);

// A stored position brought back on the desktop: when the far edge would pass the desktop's, the
// window is put 30 pixels inside it.
int PosizioneEntroDesktop(int posizione, int dimensione, int dimensioneDesktop);

// A new memo of the user, not yet stored: today, now, "Nuovo memorandum", near the desktop's right.
TRigaPostIN NuovaRigaPostIN(int idUtente, int larghezzaDesktop);

class TArchivioPostIN {
public:
    explicit TArchivioPostIN(TXDatabase &azienda) : FDb(azienda) {}

    // Stores a new row under the greatest key + 1 (1 for the first), taken at the insert itself and
    // taken again when another session stored the same key meanwhile; the key goes into the row.
    int Inserisci(TRigaPostIN &riga);
    std::optional<TRigaPostIN> Carica(int kPostIN);
    // Writes the row of riga.KPostIN; false when that row no longer exists.
    bool Salva(const TRigaPostIN &riga);
    // The memo and its attachments together, or nothing; false when the memo did not exist.
    bool Elimina(int kPostIN);
    bool ImpostaCollegata(int kPostIN, bool collegata);
    // The user's memos left open and not linked to a record, by key.
    QList<int> ChiaviAperte(int idUtente);

    QList<TAllegatoPostIN> Allegati(int kPostIN);
    // Appends an attachment under the memo's greatest attachment key + 1; returns that key.
    int AggiungiAllegato(int kPostIN, const QString &percorso);
    bool EliminaAllegato(int kPostIN, int kAllegato);

    // The user's memos not linked to a record, open or closed; senders named from utenti.
    QList<TVoceElencoPostIN> Elenco(int idUtente, const QList<QPair<int, QString>> &utenti);

private:
    TXDatabase &FDb;
};

// The users of the company who can receive a memo, ordered by name (login database).
QList<QPair<int, QString>> UtentiDittaPostIN(TXDatabase &login, int idApplicazione, const QString &idDitta);
// Every user of the login database.
QList<QPair<int, QString>> UtentiLoginPostIN(TXDatabase &login);

// The list's order: column 0 the sender, 1 the title, 2 the date (by calendar). Texts compare by
// character codes, case-sensitive; equal items keep their order.
void OrdinaElencoPostIN(QList<TVoceElencoPostIN> &elenco, int colonna, bool discendente);

// A field of the key that finds a record when a memo is linked to it.
struct TCampoChiavePostIN {
    QString Nome;
    TFieldType Tipo = ftUnknown;
    QVariant Valore;
};

// The statement that writes a memo key into one record: "UPDATE <tabella>" / "SET <campo> = <k>" /
// "WHERE <key>", numbers in SQL form, texts as Unicode literals, dates as the database's literal,
// a NULL value (of any type) as "<nome> IS NULL".
// A key field of any other type raises EXError "Il campo '<nome>' è di un tipo non atteso:
// impossibile proseguire!".
QString SQLCollegaPostIN(TTipoDataBase tipo, const QString &tabella, const QString &campo, int kPostIN,
                         const QList<TCampoChiavePostIN> &chiave);

// Writes a memo key into the current record of a table, found by the fields of its primary key
// (else of its first unique index) with their current values, a NULL part by "IS NULL", then reads
// the table again. 0 unlinks. A key that finds no record or more than one changes nothing and
// raises EXError saying how many it found; so does a table without a unique key.
void CollegaPostINARecord(TXTable &tabella, const QString &campo, int kPostIN);
// The fields, separated by ";", of the table's primary key, else of its first unique index.
QString ChiaveUnivocaPostIN(TXTable &tabella);

// The attachments' entries as the memo window keeps them: the path, "|", the attachment key.
QString VoceAllegatoPostIN(const TAllegatoPostIN &allegato);
TAllegatoPostIN AllegatoDaVocePostIN(const QString &voce);

