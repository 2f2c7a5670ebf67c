#pragma once
// What the TK controls share beyond the platform's data-aware behaviour: the search settings, the
// services of later layers they call (searches, navigation, memos), and one helper that carries the
// family's look, hint, toolbar buttons, dictionary set-up, maintenance and field help.

#include "ui/controls/controlli_comuni.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;
class TDataSet;
class TDataSource;
class TField;
class TXDatabase;

enum TTipoRicerca { trNessuna, trPosizione, trLookUp };
enum TProtCampo { pNessuna, pReadOnly, pInvisible };

// The form adds a condition (an SQL WHERE text without "WHERE") to a search.
using TRicercaEvent = std::function<void(QObject *sender, QString &where)>;
// After a position search: the selection text (from its FROM on) and its order.
using TApplicaFiltroRicercaEvent = std::function<void(QObject *sender, const QString &sql, const QString &orderBy)>;
using TSUNuovoEvent = std::function<void(QObject *sender, bool &aggiorna)>;

// The search settings of one control.
class TRicerca : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Colonna MEMBER Colonna)
    Q_PROPERTY(QString Descrittore MEMBER Descrittore)
    Q_PROPERTY(int Tipo READ TipoIntero WRITE SetTipoIntero)
    Q_PROPERTY(QStringList AssocCampi READ AssocCampi WRITE SetAssocCampi)

public:
    explicit TRicerca(QObject *owner = nullptr) : QObject(owner) {}
    QPointer<TXDatabase> DataBase;  // none: the database of the control's dataset
    int Colonna = 0;
    QString Descrittore;
    TTipoRicerca Tipo = trNessuna;
    QPointer<TField> CampoRicerca;
    TSUNuovoEvent SUNuovo;
    // "field=column" lines; setting copies the list.
    QStringList AssocCampi() const { return FAssocCampi; }
    void SetAssocCampi(const QStringList &l) { FAssocCampi = l; }

private:
    int TipoIntero() const { return Tipo; }
    void SetTipoIntero(int t) { Tipo = t >= trNessuna && t <= trLookUp ? TTipoRicerca(t) : trNessuna; }
    QStringList FAssocCampi;
};

// --- services of later layers, set when they are built; recorded by tests.
// The search of a data-aware control: true when the user chose a row (already written).
using TProcRicercaControllo =
    std::function<bool(QWidget *controllo, TRicerca &ricerca, TField *campo, const QString &parametri,
                       const QString &testo, int ordine, const TRicercaEvent &onRicerca)>;
extern TProcRicercaControllo ProcRicercaControllo;
// The search of an edit without field: true on a choice; `valore` in/out, `valori` gets
// "column=value" lines of the chosen row.
using TProcApriRicercaValori =
    std::function<bool(QWidget *proprietario, TRicerca &ricerca, const QString &colonnaChiave, int ordine,
                       QStringList *valori, const QString &condizione, QString &valore)>;
extern TProcApriRicercaValori ProcApriRicercaValori;
// Navigation to the form that owns a code: whether there is one for a descriptor, and the jump.
extern std::function<bool(const QString &descrittore)> ProcIsActiveNavigation;
extern std::function<void(const QString &descrittore, const QString &id)> ProcNavigate;
bool IsActiveNavigation(const TRicerca &ricerca);
// The mini help under a control (text, nearest help context).
extern std::function<void(QWidget *controllo, const QString &testo, int contesto)> ProcMostraMiniHelp;
// The order handed to a search: the one asked once the start-up switch is on, else -1.
int OrdineRicerca(int ordine);

// The platform's rule for a bound control: read-only unless the field is a plain data field that may
// be changed. A field the dictionary keeps unmodifiable stays editable: its table unprotects it while
// a new row is inserted.
bool CampoSolaLettura(TField *campo);
// The states in which a search only beeps.
bool RicercaVietata(TTipoRicerca tipo, TDataSource *sorgente, bool controlloBloccato);

// What every TK control answers to the main window and to the forms.
class IControlloTK {
public:
    virtual ~IControlloTK() = default;
    // The main window's toolbar commands: 1 field help, 2 search, 3 maintenance, 4 navigation;
    // a control ignores those it does not have.
    virtual void EventiInterni(int comando) = 0;
    // Announces its toolbar buttons again (the control that had them was freed).
    virtual void AnnunciaPulsanti() {}
    // A form opened at a protection level: controls with a dictionary protection follow it.
    virtual void ApplicaLivelloProtezione(int livello) { (void)livello; }
};

// The protection a form's level gives a control whose dictionary protection is not 0: 1 read-only,
// 2 invisible; false for any other case.
bool ProtezioneDaLivello(int protezione, int livello, TProtCampo &risultato);

// One per control.
class TRegoleTK {
public:
    // `ruolo`: the palette role that paints the control's background.
    explicit TRegoleTK(QWidget *controllo, QPalette::ColorRole ruolo = QPalette::Base);
    ~TRegoleTK();
    TRegoleTK(const TRegoleTK &) = delete;
    TRegoleTK &operator=(const TRegoleTK &) = delete;

    QString KHint;
    QString Aiuto;
    QPointer<QAction> Manutenzione;
    QString ManutenzioneS;
    int Protezione = 0;
    TRicerca *Ricerca() const { return FRicerca; }

    // --- look
    // The colour and tab stop, saved the first time only.
    void SalvaAspetto();
    // On: read-only colour (unless `colore` is off) and no tab stop; off: what was saved.
    void AspettoSolaLettura(bool on, bool colore = true);
    // Entering: the hint, then the highlight by TipoFocus (`sfondo` off: frame only).
    void Entra(bool solaLettura, bool sfondo = true);
    // Leaving: the hint cleared, the highlight removed, the buttons off.
    void Esci();
    // The frame of the focus highlight, when shown.
    QWidget *CorniceFuoco() const { return FCornice; }

    // --- toolbar buttons of the focused control
    TPulsantiControllo Pulsanti() const;
    void AnnunciaPulsanti() const { AbilitaPulsanti(Pulsanti()); }
    bool HaManutenzione() const { return Manutenzione || !ManutenzioneS.isEmpty(); }

    // --- dictionary: protection level, maintenance choice, help and the search settings of the
    // field (of its key field when it is a lookup field).
    void LeggiDizionario(TDataSet *ds, TField *campo);
    // The help text of the field, else the control's own.
    void AggiornaAiuto(TDataSet *ds, const QString &campo);

    // --- commands; they throw to the caller.
    // The maintenance form of the code's table, positioned on `chiave`.
    void EseguiManutenzione(const QString &chiave);
    // The mini help of the control; false when there is no text (the key goes on).
    bool MostraAiuto();

private:
    QWidget *FControllo;
    QPalette::ColorRole FRuolo;
    TRicerca *FRicerca;
    bool FSalvato = false;
    QColor FColore;
    bool FTabStop = true;
    QColor FSaveColor;
    bool FColoreFuoco = false;
    QPointer<QWidget> FCornice;
};
