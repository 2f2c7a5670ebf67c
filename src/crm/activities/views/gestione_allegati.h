#pragma once
// What the attachments frames of the activities and the cases do, without widgets: the folders'
// rows of xcom_MovimentiAll kept pending until the host saves, and the file store's documents
// listed under the class and key of the host record.

#include <QString>

class TDataSet;
class QWidget;
class TDataSource;
class TField;
class TXClientDataSet;
class TXDatabase;

// What the host record is.
inline constexpr int OrigineAllegatoMovimento = 0;
inline constexpr int OrigineAllegatoPratica = 2;

// The classes and keys of the file store under which a host record keeps its documents: its own
// (Classe, Chiave) and, for a movement sent by a mass dispatch, the dispatch's (Classe1, Chiave1).
struct TClassiAllegatiFS {
    QString Classe;
    QString Chiave;
    QString Classe1;
    QString Chiave1;
};

inline constexpr const char *kClasseFSMovimenti = "xcom_movimenti";
inline constexpr const char *kClasseFSMassivo = "xcom_massivo";
inline constexpr const char *kClasseFSPratiche = "xcom_pratiche";

// From the host's current record; empty for another origin or without a host. A movement without
// a dispatch (KInvioT 0 or empty) has no second class: key "0" would list other movements' files.
TClassiAllegatiFS ClassiAllegatiFS(TDataSet *host, int origine);

// The list of the host record's documents in the store's catalogue, read on the company connection.
QString SQLAllegatiFS(const TXDatabase &db, const QString &NomeDbFS, const QString &IdDitta,
                      const TClassiAllegatiFS &c);

// A progressive read from a catalogue row; -1 when it is not an integer.
int ProgressivoAllegatoFS(const QString &testo);

// The folders' attachments of one host record.
class TGestioneAllegati {
public:
    TGestioneAllegati();
    ~TGestioneAllegati();
    TGestioneAllegati(const TGestioneAllegati &) = delete;
    TGestioneAllegati &operator=(const TGestioneAllegati &) = delete;

    TXClientDataSet *cdsAllegati() const { return FAllegati; }
    TDataSource *dsAllegati() const { return FDsAllegati; }

    // Binds the host dataset and the origin kind; the rows are read on the host's connection (the
    // CRM module's when the host has none).
    bool InitForm(TDataSet *host, int origine);
    TDataSet *Host() const { return FHost; }
    int Origine() const { return FOrigine; }

    // Rereads the host record's rows; false after an information message.
    bool RicercaRecordAllegati();
    // Posts a pending row and applies the changes; false after an information message.
    bool SalvataggioRecordAllegati();
    // Deletes every row of the host record and applies it; false without a message. The files stay.
    bool EliminaRecordAllegati();

    // Whether the host record is being edited or inserted: adding and deleting are allowed then.
    bool HostInModifica() const;
    // The dataset follows the host's state (writable and auto-edit only while the host edits).
    void SettaStato();
    // Whether the current row names a stored file.
    bool HaFile() const;

    // Copies the file chosen in "Selezione File da collegare" into the attachment folders and names
    // it in a pending row; nothing while the host is in browse or when the user cancels.
    void AggiungiAllegato();
    // Opens the current row's stored file.
    void ApriAllegato();
    // After "Elimino allegato (S/N) ? " answered Yes, deletes the current row (written with the
    // host's save); false when nothing was deleted.
    bool EliminaAllegato();

private:
    void ControllaRiga();
    int ChiaveHost() const;
    int AnnoHost() const;

    TXClientDataSet *FAllegati;
    TDataSource *FDsAllegati;
    TDataSet *FHost = nullptr;
    int FOrigine = OrigineAllegatoMovimento;
    QString FCondizione;
};

// The file store's documents of one host record.
class TGestioneAllegatiFS {
public:
    TGestioneAllegatiFS();
    ~TGestioneAllegatiFS();
    TGestioneAllegatiFS(const TGestioneAllegatiFS &) = delete;
    TGestioneAllegatiFS &operator=(const TGestioneAllegatiFS &) = delete;

    TXClientDataSet *cdsAllegati() const { return FAllegati; }
    TDataSource *dsAllegati() const { return FDsAllegati; }
    const TClassiAllegatiFS &Classi() const { return FClassi; }

    // Binds the host; makes sure the file store's engine is initialised (raises without the
    // archiving's file store manager).
    bool InitForm(TDataSet *host, int origine, TXDatabase *db = nullptr);
    // Rereads the list; always true (a reading error raises).
    bool RicercaRecordAllegati();
    // The store's attachments dialog for the host record, owned by `finestra`; then the list again.
    void AggiungiAllegato(QWidget *finestra);
    // Shows the current row's document.
    void ApriAllegato();
    // Deletes from the store every listed document of the record's own class; stops at the first
    // failure and answers false after telling it.
    bool EliminaTuttiAllegati();
    // Sorts by a column, then by progressive.
    void Ordina(const QString &campo);

private:
    void DerivaClassi();

    TXClientDataSet *FAllegati;
    TDataSource *FDsAllegati;
    TDataSet *FHost = nullptr;
    int FOrigine = OrigineAllegatoMovimento;
    TXDatabase *FDatabase = nullptr;
    TClassiAllegatiFS FClassi;
};
