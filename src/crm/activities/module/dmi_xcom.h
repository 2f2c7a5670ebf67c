#pragma once
// The CRM's data module: lookups over the CRM tables and views, the work datasets, the protocol
// counters, the account and agents routines and the agenda availability. One instance lives from
// start-up to the end of the program.

#include "base/tdatetime.h"
#include "context/servizio_mappa.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TFStoreBaseManager;
class TXClientTable;
class TXDatabase;
class TXlkTable;
class TXMemTable;
class TXQuery;
class TXStoredProc;
struct TXCOM_Allegati;
struct TXCOM_MovAttivitaSucc;

// The notice of the agenda conflicts (message, text of the "do not show again" box); true when
// the box was left unticked. The forms install the dialog; without it the message is a warning.
using TMostraAvvisoCRM = std::function<bool(const QString &messaggio, const QString &testoConferma)>;
void ImpostaMostraAvvisoCRM(TMostraAvvisoCRM funzione);
bool MostraAvvisoCRM(const QString &messaggio, const QString &testoConferma = QString());

class TDMIXCOM : public TXDataModule {
    Q_OBJECT

public:
    // A company archiving in the file store (BARC 01) needs the archiving's file store manager:
    // without it the creation raises "Gestore allegati non valido o non impostato".
    Q_INVOKABLE explicit TDMIXCOM(QObject *owner = nullptr);
    ~TDMIXCOM() override;

    // The file store's attachments manager of a company archiving there; null otherwise.
    TFStoreBaseManager *FStoreManager() const { return FFStoreManager; }

    // The company connection: the one given, else the connections module's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);

    // --- virtual operations, in the order a replacing module overrides them
    // The next number of a counter kind and year; -1 on any error.
    virtual int GetProtocollo(TDataSet *Tabella, int TipoDoc, int Anno);
    // Records a number: mode 0 raises the counter to it, 1 steps it back when it is the last one,
    // others write the row as it is; false on any error.
    virtual bool SetProtocollo(TDataSet *Tabella, int TipoDoc, int Anno, int Numero, int TipoAgg);
    virtual bool TestIndirizzo(const QString &indirizzo);
    // Whether the account may be used on a document of that date; a refusal is told to the user.
    virtual bool TestContoTp(TDataSet *TConti, TDataSet *TStato, const QString &Codice, const QString &CodiceTp,
                             int FlagTest, TDateTime DataDoc);
    // Copies the CRM data row of (IdContoTp, IdConto) into tAnagrafica, a dataset over
    // xcom_DatiAggCFP, for the key (IdContoTpA, IdContoA): appended when neither edited nor inserted,
    // written only while inserting; nothing is posted. False with the error in ErrMsg.
    virtual bool CP_CopiaDatiCRM(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                                 const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);
    // Whether the user (or a resource with the same code) is free on the day between the two
    // times, bounds included, the movement being edited left out; a conflict is told to the user.
    virtual bool ControlloDisponibilitaUtente(int IdUtente, int KMovime, TDateTime DataCtrl, double OraIni,
                                              double OraFine);
    // The customisation hook of a replacing module.
    virtual bool SceltePersonalizzate(const QString &programma);
    // Moves an account's CRM data from the old key to the new one: its CRM data row copied (the old
    // row stays), the rows of the account's tables re-keyed, in file-store mode its stored documents
    // renamed. Without a transaction of the caller it runs in its own, undone on failure; inside
    // the caller's, the caller decides. False on any error, with no message.
    virtual bool SpostaTabelle(const QString &IdContoTpOld, const QString &IdContoOld, const QString &IdContoTp,
                               const QString &IdConto);
    // One key of a CRM user's parameters; empty when the user, the key or the database is missing.
    virtual QString CercaParametriUtente(int IdUtente, const QString &Chiave);

    // --- accounts
    // The account owning an address (accounts before their contact persons; accounts in state 10
    // or above never); idContatto is written only when one is found.
    bool TrovaAnagraficaDaMail(const QString &Email, QString &IdContoTp, QString &IdConto, int &idContatto);
    // The address block of an account, line by line; empty when the code is.
    void CompilaAnagrafica(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione,
                           QStringList &righe);
    // Whether the account (any kind) or one of its contact persons exists; errors give false.
    bool TestCodiceAnagrafica(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione);
    bool TestCodiceContatto(const QString &IdContoTp, const QString &IdConto, int IdContatto);
    // Opens the associations (1), the information (2) or the query given (other) of an account.
    void Leggi_DatiCFP(int TipoTabella, TXQuery *DSR, const QString &IdContoTp, const QString &IdConto,
                       int AIdDestinazione);
    // Opens the address on the web map service (IndirizzoServizioMappa + the encoded query).
    static void VisualizzaMappa(const QString &RagSoc, const QString &Indirizzo, const QString &cap,
                                const QString &Localita, const QString &Provincia);
    // The address VisualizzaMappa opens.
    static QString IndirizzoMappa(const QString &RagSoc, const QString &Indirizzo, const QString &cap,
                                  const QString &Localita, const QString &Provincia);
    static QString AssegnaContoTp(const QString &IdContoTp);
    static QString Man_SettaManutezioneSCFP(const QString &IdContoTp);
    // Shows the account's state ("Stato Anagrafica") when the current row of the account dataset
    // (callers pass lkAnagrafica) is in a state other than 0, and then answers Blocco; false
    // without a message for state 0.
    bool VisualizzaStatoAnagrafica(TDataSet *Anagrafica, bool Blocco);
    // The reference of a suite document by its type and head key ("FV/1.234 Del : 31/03/2025",
    // laid out by the company's reference formats); empty for a key of 0 or less, a negative type,
    // a type without heads or a head not found.
    QString RifDocKP7(int FlTipo, int KDoc);

    // --- agents filter of the logged-in CRM user
    // The quoted agent codes of the active user, whatever the code given.
    QString Age_StringaAgenti(int IdUtente);
    // The condition limiting rows to the active user's agents; empty without a first column.
    QString Age_FiltroAgenti(const QString &CampoAge1, const QString &CampoAge2, const QString &ClausolaFin);
    // May the user of that kind work on an account with these agents; a database error is told and
    // refuses.
    bool Age_ControlloAgeGruCli(const QString &IdAgente1, const QString &IdAgente2, int TipoUte);
    // The last list built by Age_FiltroAgenti.
    QString UltimaListaAgenti() const { return FUltimaListaAgenti; }

    // --- attachment folders and files (documents folder of the CRM parameters)
    // The folder of an attachment, every missing level made, ending with "/".
    QString All_SettaCartella(const TXCOM_Allegati &ConfAll);
    // Copies the source file into its folder under a new protocol name and answers that name; an
    // existing file is never replaced. Raises when the documents folder is not set or the copy fails.
    QString All_PreparaFile(const TXCOM_Allegati &ConfAll);
    // Finds a stored file in the folders where it may lie and opens it (or answers its path with
    // SoloPath 1; otherwise empty).
    QString All_EseguiFile(const TXCOM_Allegati &ConfAll);
    // Stores the file NomeFile in the file store under Classe and Chiave; a missing file is told
    // and nothing is stored. Errors of the store reach the caller.
    void All_AggiungiFile_FS(const TXCOM_Allegati &ConfAll);
    // Fetches a stored document into this session's "FileStoreTmp" folder and answers its path;
    // empty when the store has none or on an error, which is told.
    QString All_RecuperaFile_FS(const QString &vClasse, const QString &vChiave, int Progressivo);
    // Shows a stored attachment through the file store's manager of a company archiving there.
    void ALL_VisualizzaAllegato_FS(const QString &AIdClasse, const QString &AIdDoc, int AProgressivo);

    // --- CRM parameters (XCOM_Parametri, lkUtenteAttivo, tCFG_WLRA03), read again at every call
    void Leggi_parametri();
    // Fills the memory table from the configuration row (module, number): each field named by a key
    // with a value; a value the field refuses is told and the next field follows. False on any other
    // error; a missing row leaves the fields empty and gives true.
    bool LeggiConfigParametri(const QString &Modulo, const QString &Chiave, TXMemTable *TPar);
    // The CRM user's row and the keys of its Parametri; false when the user has none.
    bool LeggiConfigUtente(int IdUtente, TXMemTable *TPar);
    static void LeggiDaStrListAMem(TXMemTable *TPar, const QStringList &ListaDati);
    static void SalvaDaMemAStrList(TXMemTable *TPar, QStringList &ListaDati);
    TXMemTable *tCFG_WLRA03() const { return FCfgWLRA03; }

    // --- follow-ups and exports
    // Creates the follow-up of a closed movement inside the caller's transaction; false after an
    // information message on any error (the caller rolls back).
    bool MOV_AttivitaSuccessiva(TXCOM_MovAttivitaSucc &TDatiAttS);
    // The activity movements of an analysis to a workbook the user names.
    void MOV_ExportMovimenti(const QString &vWHERE, const QString &vORDER);
    // The rows of the send list DST stands on: a text file (FlTipoExport 0) or a workbook (1);
    // FlTipo 1-4 leaves out blocked accounts and those refusing mail, fax, SMS or telemarketing.
    void LIS_ExportLista(TDataSet *DST, const QString &NomeFile, int FlTipo, int FlTipoExport);

    // --- datasets, made with the module and opened on first use
    TXlkTable *Lookup(const QString &nome) const { return FLookup.value(nome.toLower()); }
    TXlkTable *lkAnagrafica() const { return Lookup(QStringLiteral("lkAnagrafica")); }
    TXMemTable *lkUtenteAttivo() const { return FUtenteAttivo; }
    TXMemTable *lkConfUtenti() const { return FConfUtenti; }
    TXClientTable *trsProgressivo() const { return FProgressivo; }
    TXQuery *qVerificaDisponibilita() const { return FVerificaDisponibilita; }
    TXQuery *qCercaEmail() const { return FCercaEmail; }
    TXQuery *qAssGruAge() const { return FAssGruAge; }
    TXQuery *qLeggiAss() const { return FLeggiAss; }
    TXQuery *qLeggiInfo() const { return FLeggiInfo; }
    TXClientTable *TRSAnagrafiche() const { return FAnagrafiche; }
    TXStoredProc *spLeggeParametroUtente() const { return FLeggeParametro; }
    TXClientTable *TRSXcomDatiAggCFP() const { return FDatiAggCFP; }
    TXQuery *qSpostaTab() const { return FSpostaTab; }

    // The 24 x 24 pictures of the users tree, indexes 0 to 9 (immagini_crm.h).
    static const QList<QImage> &img24x24();

    // The texts of the work queries.
    static QStringList SQLVerificaDisponibilita();
    static QStringList SQLCercaEmail();
    static QStringList SQLAssGruAge();
    // The condition of the availability query.
    static QString CondizioneDisponibilita(TXDatabase &db, int IdUtente, int KMovime, TDateTime DataCtrl);
    // The statements that re-key an account's rows, in the order they run: one per table, then the
    // file store's catalogue when fileStore (on the database nomeDbFS, of the company idDitta).
    static QStringList IstruzioniSpostaTabelle(TXDatabase &db, const QString &IdContoTpOld, const QString &IdContoOld,
                                               const QString &IdContoTp, const QString &IdConto, bool fileStore,
                                               const QString &nomeDbFS, const QString &idDitta);

    // Binds the lookups and work datasets to the company connection; raises without one.
    void CollegaDataset();

private:
    // The memory table emptied and filled from a configuration row's lines.
    void CaricaConfigInMem(TXMemTable *TPar, const QString &Opzioni);
    QString ValoreUtenteAttivo(const QString &campo) const;

    TXDatabase *FDatabase = nullptr;
    TFStoreBaseManager *FFStoreManager = nullptr;  // the archiving's, not owned
    QHash<QString, TXlkTable *> FLookup;  // by lower-case name
    TXMemTable *FUtenteAttivo = nullptr;
    TXMemTable *FConfUtenti = nullptr;
    TXMemTable *FCfgWLRA03 = nullptr;
    TXClientTable *FProgressivo = nullptr;
    TXQuery *FVerificaDisponibilita = nullptr;
    TXQuery *FCercaEmail = nullptr;
    TXQuery *FAssGruAge = nullptr;
    TXQuery *FLeggiAss = nullptr;
    TXQuery *FLeggiInfo = nullptr;
    TXClientTable *FAnagrafiche = nullptr;
    TXStoredProc *FLeggeParametro = nullptr;
    TXClientTable *FDatiAggCFP = nullptr;
    TXQuery *FSpostaTab = nullptr;
    QString FUltimaListaAgenti;
};

// The customisation folder of the logged-in user as the last reading of the parameters took it,
// ending with "/": the root of the CRM's templates and scripts.
QString &CartellaCustomCRM();


// The company's stored procedures of the CRM as functions of the embedded SQLite companies.
void RegistraProcedureCRMSQLite();

// The process's module; null before one is made and after it is freed.
TDMIXCOM *DMIXCOM();
