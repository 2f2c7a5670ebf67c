#pragma once
// The activity editor without its widgets: the movements browsed and edited (tMain), the tables a
// save writes through, the users-and-resources selections, the linked documents and negotiation
// rows, the editor's state, the field rules, the protections, the validation and the save in one
// transaction. The form owns one and shows it; the tests drive it alone.

#include "base/tdatetime.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class IFrameAllegati;
class QWidget;
class TDataSet;
class TDataSource;
class TDMIXCOM;
class TField;
class TFWlraDMMovimenti;
class TXClientDataSet;
class TXClientTable;
class TXDatabase;
class TXlkTable;
class TXMemTable;
class TXTable;
struct TRParamGestAttivita;

// TipoOperazione: what the navigator button started.
enum : int { opNessuna = -1, opInserimento = 0, opModifica = 1, opCancellazione = 2 };

// The program group under which the editor reserves the movements it edits or deletes.
inline constexpr const char *GruppoPrenotazioneMovimenti = "WLRA0013F";

class TLogicaMovimentiAttivita : public QObject {
public:
    // The module's company connection is the editor's; the module must outlive the editor.
    explicit TLogicaMovimentiAttivita(TDMIXCOM *modulo, QObject *owner = nullptr);
    ~TLogicaMovimentiAttivita() override;

    // --- datasets
    TXTable *tMain = nullptr;
    TXClientTable *TRSMovimenti = nullptr;
    TXClientTable *TRSMovPre = nullptr;
    TXClientTable *TRSMovimentiD = nullptr;
    TXClientDataSet *cdsUteRis = nullptr;
    TXClientDataSet *cdsUteRisSucc = nullptr;
    TXClientDataSet *cdsDocumenti = nullptr;
    TXClientDataSet *cdsTrattative = nullptr;
    TFWlraDMMovimenti *DMMovimenti = nullptr;
    // The document type chosen on the documents page, made anew at every state change.
    TXMemTable *tParametri = nullptr;

    // --- state
    int TipoOperazione = opNessuna;
    QString IdContoTpDef = QStringLiteral("CL");
    QString IdContoDef;
    int IdDestinazioneDef = 0;
    bool _DaTelemarketing = false;
    bool _DaTelemarketingElab = false;
    bool _DaAnagrafica = false;

    // --- what the form hands over (none in the tests that need none)
    QWidget *Form = nullptr;                // disabled while it saves
    IFrameAllegati *Allegati = nullptr;     // the attachments frame of the movement
    std::function<void()> OnAnagraficaCambiata;  // the account changed: labels, CRM data frame
    std::function<void()> OnChiudi;         // the editor asks to be closed
    std::function<void()> OnProtezioni;     // the controls follow the protections
    std::function<void()> OnCambioStato;    // tMain's state changed (after the editor's own work)
    std::function<void()> OnFuocoConto;     // the focus goes to the account code

    // --- opening
    // The user's restriction: agents filter for an agent user, the customer-like kinds for a user
    // kept away from suppliers; empty when none applies.
    QString FiltroUtente() const;
    // One movement by key (the restriction always joined), else the latest ones (at the last row
    // for 0). False after telling the error.
    virtual bool InitForm(qint64 KMovimenti);
    // The account's movements; the account becomes the default of new movements.
    virtual void InitForm2(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
    // No movement shown, one inserted for the account; the editor closes after its save.
    virtual void InitFormParam(const TRParamGestAttivita &parametri);

    // --- navigator
    bool Inserisci();
    bool Modifica();
    bool Elimina();
    // Post: the save through the safe save; the reservations released when it saved.
    bool Registra();
    // Cancel or Esc: false when refused (transaction open, the user keeps the document).
    bool Annulla();
    // The close question; false while a transaction is open or when the user keeps the document.
    bool PuoChiudere();
    void Chiudi();

    // --- reservations
    virtual bool PrenotaMovimento(qint64 Chiave);
    // Every reservation the editor holds.
    virtual void RilasciaMovimento();

    // --- virtual operations of the editor
    virtual bool IniziaModifica();
    virtual void ImpostaProtezioni();
    virtual void CaricaUtentiRisorse(qint64 KMovimenti);
    virtual void CaricaDocumenti(qint64 KMovimenti);
    virtual void CaricaTrattative(qint64 KMovimenti);
    virtual bool VerificaDati();
    virtual bool SalvaMovimento();
    virtual bool SalvaTabelleCollegate(int Tipo, TDataSet *Movimento);
    virtual bool SalvaAltriDati(int Tipo, TDataSet *Movimento);
    virtual qint64 GeneraAttivitaSucc(TDataSet *Movimento);

    // --- what the controls follow
    // Whether the users-and-resources button is enabled (ImpostaProtezioni).
    bool AbilitaUtentiRisorse() const { return FAbilitaUtentiRisorse; }
    // The account kinds the kind's combo offers, from the dictionary's kinds.
    static QStringList TipiContoOfferti(const QStringList &tipi, bool agente, bool fornitore, int versioneKP7);
    // The filter of a code search on a field of tMain; raises EAbort when the search must not open.
    QString FiltroRicerca(const QString &campo) const;
    // The project's code and description are shown (the projects module active and installed).
    static bool ProgettiVisibili();
    // The user is an agent: the movement's agent is not theirs to change.
    static bool AgenteBloccato();

    // The last save created this follow-up (0 none).
    qint64 UltimoSeguito() const { return FUltimoSeguito; }
    // The number announced after the last insert that needed another number (0 none).
    int NumeroAnnunciato() const { return FNumeroAnnunciato; }

    TDMIXCOM *Modulo() const { return FModulo; }
    TXDatabase *Database() const;

    // Called by the dataset events (the form need not).
    void DopoScroll();
    // tMain's state changed: the document type starts again, the attachments' buttons follow.
    void CambioStato();

private:
    struct TRegolaCampo;
    static const TRegolaCampo Regole[];

    void CreaCampiCalcolati();
    TXlkTable *LookupDitta(const char *nome, const char *tabella);
    void CollegaRegole();
    void NuovoRecord();
    void PrimaDiModifica();
    void DopoModifica();
    void CalcolaCampi();
    void NuovaTrattativa();
    void ControllaTrattativa();
    void ApriTabella(const QString &Where, const QString &WhereVuoto, const QString &OrderBy,
                     const QString &Fisso);
    void RileggiRecord();
    // Positions tMain on a movement just inserted, widening a search's rows to it when needed.
    void MostraMovimentoSalvato(qint64 KMovimenti);
    bool Sfogliando() const;
    int FlUtente(const char *chiave) const;
    bool Privilegiato() const;
    bool AssegnatoAlMovimento() const;
    void ProponiFine();
    void DeselezionaTutti(TXClientDataSet *ds);
    static QString ComandoUtentiRisorse();

    // Field rules: changes and validations.
    void CambioContoTp(TField *);
    void CambioConto(TField *);
    void CambioDestinazione(TField *);
    void CambioContatto(TField *);
    void CambioTipoAttivita(TField *);
    void ValidaTipoAttivita(TField *);
    void ValidaTipoAttivitaSucc(TField *);
    void ValidaTipologiaAtt(TField *);
    void CambioEsito(TField *);
    void ValidaEsito(TField *);
    void ValidaOperatore(TField *);
    void ValidaGruppo(TField *);
    void CambioGruppo(TField *);
    void ValidaObiettivo(TField *);
    void ValidaReparto(TField *);
    void ValidaAgente(TField *);
    void ValidaPratica(TField *);
    void ValidaProgetto(TField *);
    void ValidaOra(TField *);
    void CambioOraIni(TField *);

    TDMIXCOM *FModulo = nullptr;
    bool FAbilitaUtentiRisorse = true;
    bool FInSalvataggio = false;  // the datasets move under the save: no reloading meanwhile
    bool FSenzaRegole = false;  // the field rules wait while the new record takes its defaults
    QStringList FPrenotati;  // the keys this editor reserved
    TDataSource *FSorgenteStato = nullptr;  // tells the editor of tMain's state changes
    QString FListaGenAttivita;  // the value list of the activity types' kind (in, out, internal)
    qint64 FUltimoSeguito = 0;
    int FNumeroAnnunciato = 0;
};
