#pragma once
// The CRM's data module: lookups over the CRM tables and views, the work datasets, the protocol
// counters, the account and agents routines and the agenda availability. One instance lives from
// start-up to the end of the program.

#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TXClientTable;
class TXDatabase;
class TXlkTable;
class TXMemTable;
class TXQuery;
class TXStoredProc;

// The notice of the agenda conflicts (message, text of the "do not show again" box); true when
// the box was left unticked. The forms install the dialog; without it the message is a warning.
using TMostraAvvisoCRM = std::function<bool(const QString &messaggio, const QString &testoConferma)>;
void ImpostaMostraAvvisoCRM(TMostraAvvisoCRM funzione);
bool MostraAvvisoCRM(const QString &messaggio, const QString &testoConferma = QString());

class TDMIXCOM : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIXCOM(QObject *owner = nullptr);
    ~TDMIXCOM() override;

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
    // Whether the user (or a resource with the same code) is free on the day between the two
    // times, bounds included, the movement being edited left out; a conflict is told to the user.
    virtual bool ControlloDisponibilitaUtente(int IdUtente, int KMovime, TDateTime DataCtrl, double OraIni,
                                              double OraFine);
    // The customisation hook of a replacing module.
    virtual bool SceltePersonalizzate(const QString &programma);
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

    // The texts of the work queries.
    static QStringList SQLVerificaDisponibilita();
    static QStringList SQLCercaEmail();
    static QStringList SQLAssGruAge();
    // The condition of the availability query.
    static QString CondizioneDisponibilita(TXDatabase &db, int IdUtente, int KMovime, TDateTime DataCtrl);

private:
    void CollegaDataset();
    QString ValoreUtenteAttivo(const QString &campo) const;

    TXDatabase *FDatabase = nullptr;
    QHash<QString, TXlkTable *> FLookup;  // by lower-case name
    TXMemTable *FUtenteAttivo = nullptr;
    TXMemTable *FConfUtenti = nullptr;
    TXMemTable *FCfgWLRA03 = nullptr;
    TXQuery *FConfigurazioni = nullptr;
    TXClientTable *FProgressivo = nullptr;
    TXQuery *FVerificaDisponibilita = nullptr;
    TXQuery *FCercaEmail = nullptr;
    TXQuery *FAssGruAge = nullptr;
    TXQuery *FLeggiAss = nullptr;
    TXQuery *FLeggiInfo = nullptr;
    TXClientTable *FAnagrafiche = nullptr;
    TXStoredProc *FLeggeParametro = nullptr;
    QString FUltimaListaAgenti;
};

// The customisation folder of the logged-in user as the last reading of the parameters took it,
// ending with "/": the root of the CRM's templates and scripts.
QString &CartellaCustomCRM();

// The web map service: the address to which the encoded query text is appended (an OpenStreetMap
// search unless the site sets another).
QString &IndirizzoServizioMappa();

// The company's stored procedures of the CRM as functions of the embedded SQLite companies.
void RegistraProcedureCRMSQLite();

// The process's module; null before one is made and after it is freed.
TDMIXCOM *DMIXCOM();
