#pragma once
// The edit of every data-entry form: the platform's data-aware edit plus searches, maintenance,
// navigation, calendar, field help, number formats by kind, date completion, protection by the
// user's rights, the read-only look, the focus highlight, the status hint and the post-it mark of
// a code. Most of it comes from the data dictionary through the bound dataset.

#include "data/formati.h"
#include "ui/controls/db_edit.h"
#include "ui/controls/regole_tk.h"

class QAction;
class TDataSet;
class TKDBEdit;

// The extended code search run when a changed code is left (the edit decides when; the service
// whether a descriptor applies and what it fills). Unset: none.
extern std::function<void(TKDBEdit &edit)> ProcRicercaEstesa;

class TKDBEdit : public TDBEdit, public IControlloTK {
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)
    Q_PROPERTY(QString ManutenzioneS READ ManutenzioneS WRITE SetManutenzioneS)
    Q_PROPERTY(int Protezione READ Protezione WRITE SetProtezione)
    Q_PROPERTY(int Formato READ FormatoIntero WRITE SetFormatoIntero)

public:
    explicit TKDBEdit(QWidget *parent = nullptr);
    ~TKDBEdit() override;

    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }
    QString ManutenzioneS() const { return FRegole.ManutenzioneS; }
    void SetManutenzioneS(const QString &m) { FRegole.ManutenzioneS = m; }
    QAction *Manutenzione() const { return FRegole.Manutenzione; }
    void SetManutenzione(QAction *a) { FRegole.Manutenzione = a; }
    int Protezione() const { return FRegole.Protezione; }
    void SetProtezione(int p) { FRegole.Protezione = p; }
    TRicerca *Ricerca() const { return FRegole.Ricerca(); }
    TRegoleTK &Regole() { return FRegole; }

    TFormatoNumero Formato() const { return FFormato; }
    // Applies the company's masks at once.
    void SetFormato(TFormatoNumero f);
    int Decimali() const { return FDecimali; }
    void SetDecimali(int n);
    TProtCampo ProtCampo() const { return FProtCampo; }
    void SetProtCampo(TProtCampo p);
    bool XLoaded() const { return FXLoaded; }
    int KPostIN() const { return FKPostIN; }

    // The set-up after the form is read: formats, saved look, read-only state and, once, the
    // dictionary. Runs at the first polish and again when the dataset opens before it could read it.
    void Loaded();
    // For a control created at run time: once, or again (the dictionary too) when forced.
    void EseguiLoaded(bool forza = false);
    void ImpostaFormato(TKFormati *formati);
    void kSetReadOnly(bool on);

    // Commands; errors go on to the caller.
    void EseguiRicerca(int ordine, const QString &parametri = QString());
    void EseguiRicercaData();
    void EseguiManutenzione();
    void EseguiNavigazione();
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override { FRegole.AnnunciaPulsanti(); }
    void ApplicaLivelloProtezione(int livello) override;
    // Field help (F1): false when there is no text, so the key goes on.
    bool MostraAiutoCampo();
    void AggiornaPostIT();
    void ChiudiPostIT();

    bool EseguiUscita() override;

    TRicercaEvent OnRicerca;
    // A search of the form's own in place of the control's (after the same checks of state): true
    // when the user chose something, which the form has already written.
    std::function<bool(TKDBEdit &edit, int ordine)> RicercaPropria;
    std::function<void(QObject *)> OnEndRicerca;
    TApplicaFiltroRicercaEvent OnApplicaFiltroRicerca;
    std::function<void(QObject *)> OnCancelRicerca;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool TastoProprio(const QKeyEvent *e) const override;
    void ActiveChange() override;
    void DataChange() override;

private:
    int FormatoIntero() const { return FFormato; }
    void SetFormatoIntero(int f)
    {
        SetFormato(f >= fnNessuno && f <= fnQuantitaDB ? TFormatoNumero(f) : fnNessuno);
    }
    bool CampoData() const;
    bool CampoNumerico() const;
    bool InModifica() const;
    // The action of a key (after the exact modifier check); false when it is not the control's.
    bool EseguiTasto(const QKeyEvent *e, bool esegui);
    void ImpostaMaschere(const QString &display, const QString &edit);
    void AggiornaMascheramento();

    TRegoleTK FRegole;
    TFormatoNumero FFormato = fnNessuno;
    int FDecimali = -1;
    TProtCampo FProtCampo = pNessuna;
    bool FXLoaded = false;
    bool FLoadedEseguito = false;
    bool FPassword = false;
    QString FSaveValue;
    struct {
        QPointer<TField> Campo;
        QPointer<TDataSet> Tabella;
        QString NomeCampo;
        bool Calcolato = false;
    } FXPostIT;
    int FKPostIN = -1;
};

// Hands a toolbar command to the focused control when it belongs to the family.
void EseguiEventoInterno(QWidget *controllo, int comando);
// Gives the focus to the control when it is showing and can take it; errors are ignored.
void ImpostaFuoco(QWidget *controllo);
// Formats (the company's when none are given) to every TKDBEdit inside, and the protection level to
// the protected controls.
void ImpostaFormatiControlli(QWidget *contenitore, TKFormati *formati, int livello);
