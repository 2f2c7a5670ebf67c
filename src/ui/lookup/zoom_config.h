#pragma once
// Where lookup descriptors live: text files in the dictionary folders, or rows of the login
// database's `CustomZoom`, behind one process-wide facade; and the registry of searches written in
// code.

#include "ui/controls/regole_tk.h"

#include <QAction>  // complete types for the pointers regole_tk.h keeps
#include <QWidget>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TField;
class TXDatabase;
class TXQuery;

// One listed variant.
struct TXZoomFile {
    TXZoomFile() = default;
    TXZoomFile(const QString &ACaption, const QString &AFileName, int AImageIndex)
        : FCaption(ACaption), FFileName(AFileName), FImageIndex(AImageIndex)
    {
    }
    QString FCaption;
    QString FFileName;    // identifies the variant in its store
    int FImageIndex = 0;  // 0 standard, 1 private, 2 shared customisation
    bool operator==(const TXZoomFile &) const = default;
};

// A variant's identity read back from its file name (folders compare without regard to case).
struct TXZoomFileName {
    TXZoomFileName(const QString &ADizionario, const QString &ACustomDizionario, const QString &AFileName,
                   const QString &AZoomName);
    QString FId;    // the search code
    QString FName;  // the variant's name; empty for the default variant
    bool FIsPrivate = false;
    bool FIsStandard = false;
};

// The folders of the store: those the company connection's dictionary searches.
struct TCartelleZoom {
    QString Dizionario;        // standard, "/" at the end
    QString CustomDizionario;  // shared customisations, "/" at the end
    QString Privata() const;   // the current user's, under the customisation folder
};

class TXCustomZoomPersistance {
public:
    TXCustomZoomPersistance(TXDatabase *ADatabase, int AIdApplicazione, TCartelleZoom cartelle);
    virtual ~TXCustomZoomPersistance() = default;
    virtual void GetList(const QString &AName, QList<TXZoomFile> &AList) = 0;
    virtual void Load(const QString &AFileName, const QString &AZoomName, QStringList &AList) = 0;
    virtual void Save(const QString &AFileName, const QString &AZoomName, const QStringList &AList) = 0;
    virtual void Delete(const QString &AFileName, const QString &AZoomName) = 0;
    virtual bool Exist(const QString &AFileName, const QString &AZoomName) = 0;
    void SetCartelle(const TCartelleZoom &cartelle) { FCartelle = cartelle; }

protected:
    QPointer<TXDatabase> FDatabase;
    int FIdApplicazione;
    TCartelleZoom FCartelle;
};

class TXZoomFileSystemPersistance : public TXCustomZoomPersistance {
public:
    using TXCustomZoomPersistance::TXCustomZoomPersistance;
    void GetList(const QString &AName, QList<TXZoomFile> &AList) override;
    void Load(const QString &AFileName, const QString &AZoomName, QStringList &AList) override;
    void Save(const QString &AFileName, const QString &AZoomName, const QStringList &AList) override;
    void Delete(const QString &AFileName, const QString &AZoomName) override;
    bool Exist(const QString &AFileName, const QString &AZoomName) override;
};

class TXZoomDatabasePersistance : public TXCustomZoomPersistance {
public:
    using TXCustomZoomPersistance::TXCustomZoomPersistance;
    void GetList(const QString &AName, QList<TXZoomFile> &AList) override;
    void Load(const QString &AFileName, const QString &AZoomName, QStringList &AList) override;
    void Save(const QString &AFileName, const QString &AZoomName, const QStringList &AList) override;
    void Delete(const QString &AFileName, const QString &AZoomName) override;
    bool Exist(const QString &AFileName, const QString &AZoomName) override;

    // The texts sent to the login database.
    static QStringList SQLLista(int idApplicazione, int utente, const QString &codice);
    static QString CondizioneRiga(int idApplicazione, int utente, const TXZoomFileName &nome);

private:
    TXZoomFileName Identita(const QString &AFileName, const QString &AZoomName) const;
    void ControllaStandard(const QString &AFileName, const TXZoomFileName &nome, const QString &messaggio) const;
};

// The facade, one per process (ZoomConfig()).
class TXZoomConfig {
public:
    TXZoomConfig(bool ASaveOnDatabase, int AIdApplicazione, TXDatabase *ADatabase);
    // Frees the current facade and creates a new one.
    static void CreateInstance(bool ASaveOnDatabase, TXDatabase *ADatabase, int AIdApplicazione);
    // The application's choice: "SELECT FlRicercheSuDatabase" of its row of `Applicazioni`; no row
    // or any error gives false.
    static bool RicercheSuDatabase(TXDatabase *ALogin, int AIdApplicazione);
    // The connection whose dictionary folders the store uses (the company connection); the folders
    // are read from it at every operation.
    static void SetConnessioneDizionario(TXDatabase *db);
    static TCartelleZoom Cartelle();

    bool SaveOnDatabase() const { return FSaveOnDatabase; }
    int IdApplicazione() const { return FIdApplicazione; }

    void GetList(const QString &AName, QList<TXZoomFile> &AList);
    void LoadFromFile(const QString &AFileName, const QString &AZoomName, QStringList &AList);
    void SaveToFile(const QString &AFileName, const QString &AZoomName, const QStringList &AList);
    void DeleteFile(const QString &AFileName, const QString &AZoomName);
    bool FileExist(const QString &AFileName, const QString &AZoomName);

private:
    TXCustomZoomPersistance &Persistance();

    bool FSaveOnDatabase;
    QPointer<TXDatabase> FDatabase;
    int FIdApplicazione;
    std::unique_ptr<TXCustomZoomPersistance> FPersistance;
};

TXZoomConfig &ZoomConfig();

// A search written in code instead of a descriptor.
class TXCustomZoom {
public:
    TXCustomZoom(TField *AField, const QString &AWhere, TXQuery *AQuery, TTipoRicerca ATipoRicerca)
        : FField(AField), FTipoRicerca(ATipoRicerca), FQuery(AQuery), FWhere(AWhere)
    {
    }
    virtual ~TXCustomZoom() = default;
    // True when the user chose a row.
    virtual bool Execute() = 0;
    virtual void GetFiltroRicerca(QString &AWhere, QString &AOrderBy) = 0;

protected:
    TField *FField;
    TTipoRicerca FTipoRicerca;
    TXQuery *FQuery;
    QString FWhere;
};

using TXCustomZoomClass =
    std::function<std::unique_ptr<TXCustomZoom>(TField *, const QString &, TXQuery *, TTipoRicerca)>;

class TXCustomZoomFactory {
public:
    // The name in lower case, cut to the text after the first "|"; an entry of that name is replaced.
    static void RegisterZoom(const QString &AZoomName, TXCustomZoomClass AClass);
    // Empty when nothing is registered under the normalised name.
    static TXCustomZoomClass GetCustomZoom(const QString &AZoomName);
    static void Clear();
};

// The services of the lookups the lower layers call: descriptor existence for the dictionary, the
// extended code search of the edits, the search window of the controls. Called once at start-up.
void InstallaServiziRicerca();
