#pragma once
// The company context: one data module that owns the shared lookups over the company's tables,
// reads what every business routine needs of the logged-in company after each login (name,
// formats, currencies, fiscal years, settings, fixed accounts, defaults, detected parameters) and
// answers whether a module is active. Other code reaches it through `DMIBase`.
//
// It creates no widget of its own: what it needs of the shell (the main window's fields, the end of
// the program) comes through `IServiziDitta`, which the shell installs. Under a widget application
// it carries the saved-parameter commands with their menu (`ParametriSalvati`).

#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXElencoTipiDocContab;
class TXElencoTipiDocFatture;
class TXParametriConfigAuto;
class TXComandiParametriSalvati;
class TXQuery;
class TXSQLDataSet;
class TXTable;
class TXlkTable;

// What the company context asks of the shell. Every call may be left empty: the tests and a
// start-up without a main window install none, or only what they record.
class IServiziDitta {
public:
    virtual ~IServiziDitta() = default;
    // The program must end (after a failed initialisation).
    virtual void TerminaApplicazione() = 0;
    // The main window's fields; nothing when there is no main window.
    virtual void ImpostaTabellaDitta(TDataSet *) {}
    virtual void ImpostaRagioneSocialeDitta(const QString &) {}
    virtual void ImpostaEsercizio(const QString &) {}
    virtual void ImpostaPaginaWeb(bool, const QString &) {}
};
// Not owned; null removes them.
void InstallaServiziDitta(IServiziDitta *servizi);
IServiziDitta *ServiziDitta();

struct TContiFissi {
    int MaxConti = 0;
    std::array<QString, 201> IdConto;
    std::array<QString, 201> VFConto;
};

struct TParsIvaEditoria {
    int NumCfg = 0;
    std::array<QString, 11> IdIvaEditoriF;
    std::array<QString, 11> IdIvaEditoriFOIM;
    std::array<QString, 11> IdIvaEditoriFOII;
    std::array<QString, 11> IdScontiEditori;
    std::array<double, 11> PercAbbEditoria{};
    std::array<QString, 11> IdIvaEditoriL;
};

struct TBARCConfig {
    bool FlAbilita = false;
    bool FlScanner = false;
    int FlTipoAcquisizione = 0;
    int FlScanDifferita = 0;
    bool FlUsaSorvel = true;
    QString PathExe;
    int FlTipoBarcode = 0;
};

extern TContiFissi ContiFissi;
extern TParsIvaEditoria ParsIvaEditoria;
extern TBARCConfig BARCConfig;
extern bool FlCausaleRimInizCarico;
// IdTipoMovimento=FlTipoPagamento of the schedule movement types that make due dates.
class TStringList;
TStringList &TipiMovScadenza();

// The kinds of dataset the context declares.
enum class TClasseDataset { Lookup, Query, Procedura, Tabella, TabellaClient, SQL };

// One of the shared datasets, as declared.
struct TDefDataset {
    const char *Nome;
    TClasseDataset Classe;
    const char *Tabella;   // lookups and tables; empty when the SQL says it
    bool Ottimizza;        // lookups
    bool NoLock;           // lookups
    const char *Testo;     // SQL (lines separated by '\n'), or the declared fields "Name:Type[Size];..."
    const char *Parametri; // stored procedures: inputs "Name:Type;..."
    bool Dizionario;       // queries and tables: described by the data dictionary
};
// The 130 shared datasets.
const std::vector<TDefDataset> &DefinizioniDatasetDitta();

using TXVMProtoRegDettMulti = std::function<bool(int TipoDoc, int TipoOp, TDataSet *tTesta)>;

class TDMIBase : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBase(QObject *owner = nullptr);
    ~TDMIBase() override;

    TXVMProtoRegDettMulti fnVMProtoRegDettMulti;
    std::unique_ptr<TXElencoTipiDocContab> XElencoTipiDocContab;
    std::unique_ptr<TXElencoTipiDocFatture> XElencoTipiDocFatture;
    std::unique_ptr<TXParametriConfigAuto> ParametriConfigAuto;
    // The saved-selection manager, its list of sets, the menu `pmParametri` and the three commands
    // on the main window's active child; null without a widget application (no menu can exist).
    std::unique_ptr<TXComandiParametriSalvati> ParametriSalvati;

    // --- the operations a replacing class may change, in this order
    virtual void AllineaConfigurazioni();
    virtual void RegistraValoriConfigForzati();
    virtual bool LeggiDatiDitta(TDataSet *Dataset, const QString &Codice);
    virtual void LeggiFormatiCampo(TDataSet *Dataset);
    virtual bool LeggiConfigBase(TDataSet *Dataset);
    virtual bool LeggiValoriDefault(TDataSet *Configurazioni, TDataSet *Preferenze);
    virtual bool LeggiContiFissi(TDataSet *Dataset);
    virtual void LeggiConfigArchiviazione();
    virtual bool InizializzaGestioneEuro(TDataSet *Dataset);
    // The fiscal year of the date; -1 after a message when there is none (or it is closed and
    // ControllaChiusura is set).
    virtual int EsercizioData(bool ControllaChiusura, TDateTime Data);
    virtual void LeggiEsercizi();
    virtual void LeggiTipiMovScadenze();
    virtual bool LeggiParsIvaEditoria();
    virtual void InizializzaParametriConfigAuto();
    // Tipo: 0 accounting, 1 warehouse, 2 fixed assets.
    virtual void ControllaProtocolli(int Tipo);
    virtual void ControllaUnitaProduttive();
    virtual void ApplicaParametriSalvati(QObject *Sender);
    virtual void InitDatiDitta(bool InizializzaDB);
    virtual bool VMProtoRegDettMulti(int TipoDoc, int TipoOp, TDataSet *tTesta);
    virtual bool CheckModulo(const QString &IdModulo);
    virtual void MostraMenuElencoParametri(QObject *Form, QObject *Pulsante);
    virtual void SalvaParametri(QObject *Form);

    // A shared dataset by name ("lkClienti"); null when there is none.
    TDataSet *DataSet(const QString &nome) const;
    TXlkTable *Lookup(const QString &nome) const;
    TXQuery *Query(const QString &nome) const;
    TXTable *Tabella(const QString &nome) const;

    // The company connection the datasets use.
    TXDatabase *DatabaseAzienda() const;
    // The statement of one of the context's own readers (the fixed VAT codes, the stamp duty), by its
    // text, on the company connection: every document's calculation runs them, so on the embedded
    // engine each stays prepared between readings. Values go in as parameters, never in the text.
    TXSQLDataSet *IstruzioneLettura(const QString &testo);

    // Sets Visibilita and TipoAccesso from the access row that applies to the user and program;
    // none: TipoAccesso 3 (no access) and Visibilita 0.
    void LeggiAccessiProgramma(TXQuery *Query, int IdUtente, const QString &Programma, int &Visibilita,
                               int &TipoAccesso);

protected:
    // The company's row found, or made as a placeholder with its warning; then its name and
    // further data, the window's caption and the current fiscal year. False when the placeholder
    // cannot be written. The stamped registers' names are left to the reading operation.
    bool LeggiNomeDitta(TDataSet *Dataset, const QString &Codice);
    // True when the last initialisation failed and asked the program to end.
    bool InizializzazioneInterrotta() const { return FInterrotta; }

private:
    void CreaDataSet();
    bool ControllaVersione();
    void Termina();
    void AggiungiValoreForzatoConfig(const QString &Modulo, const QString &Config, const QString &Chiave,
                                     const QString &Valore);
    std::vector<TDataSet *> FDataSet;
    QHash<QString, TXSQLDataSet *> FLetture;
    // The same datasets by lower-case name: other modules and forms ask for them by name all the time.
    QHash<QString, TDataSet *> FDataSetPerNome;
    bool FCalendari = false;
    bool FInterrotta = false;
};

// The one module, set by its creation; null before and after.
extern TDMIBase *DMIBase;

// The program's version, written in the database's Versione row by the suite's installer.
constexpr int VersioneProgramma = 50405;

// 50405 -> "5.04.05", 1234 -> "12.34", 540 -> "5.40".
QString FormattaVersione(int N);

// The company-data accessors every business routine reads.
QString LeggiContoFisso(const QString &NomeCampo, const QString &IdCausale = QString());
QString LeggiContoFissoDoc(const QString &NomeCampo, const QString &IdCausale, int Area, int FlTipoDocumento);
QString LeggiCodiceIvaFisso(const QString &NomeCampo, TDateTime Data);
// Several fixed VAT codes of one date in one reading, in the order of the names; each empty one
// falls back to the fixed account of its name, as LeggiCodiceIvaFisso does.
QStringList LeggiCodiciIvaFissi(const QStringList &NomiCampi, TDateTime Data);
void LeggiSpeseBollo(double &Importo, double &Minimo, TDateTime Data);
QString TipoPagamentoMovimento(const QString &IdTipoMovimento);
