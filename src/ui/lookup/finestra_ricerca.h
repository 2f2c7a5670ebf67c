#pragma once
// The search ("zoom") window: a thin dialog over TStatoRicerca, and the three ways code opens it
// (the data-aware controls, a key value, all values of the chosen row).

#include "ui/controls/regole_tk.h"
#include "ui/lookup/ricerca.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSource;
class TKDBGriglia;

// The list of variants of a code and the lookup wizard, as the window's buttons call them (the
// wizard's entry points unless replaced): the file chosen, empty when none; true when the wizard
// saved a variant, its file in `fileSalvato`.
extern std::function<QString(QWidget *proprietario, TXDatabase *connessione, const QString &codice,
                             const QString &fileInUso)>
    ProcScegliRicerca;
extern std::function<bool(QWidget *proprietario, TXDatabase *connessione, const QString &codice,
                          const QString &file, QString &fileSalvato)>
    ProcApriWizardRicerca;

class TFRicerca : public QDialog
{
    Q_OBJECT

  public:
    explicit TFRicerca(QWidget *proprietario = nullptr);
    ~TFRicerca() override;

    // Loads a descriptor; errors reach the caller.
    void InitRicerca(TField *campo, const QString &codice, const QString &parametri, const QString &file,
                     int ordine, int colonna);
    // Builds and runs the query; the handler of the Left and Right keys too (null: a run).
    void CambiaOrdine(QObject *sender = nullptr);
    // The caller's condition, kept for a change of variant.
    void AggiungiCondizione(const QString &condizione);
    // Width and height from the columns, after the first run and after a change of variant.
    void Dimensiona();
    // Opens another variant (the list of variants or the wizard chose it).
    void CambiaVariante(const QString &file);

    TStatoRicerca &Stato() { return *FStato; }
    TRicerca *RicercaRichiesta = nullptr;
    // Positions the list as at opening (after a change of variant too).
    std::function<void()> Posiziona;

    // --- the form's components
    QLabel *Etichetta;
    QLineEdit *Ricerca;
    QToolButton *btNew, *btApplicaFiltro, *btRimuoviFiltri, *btApri, *btModifica;
    TKDBGriglia *Griglia;
    TXQuery *qFind;
    QLabel *pSelectTOP;
    QLabel *lbOpzioni;
    QComboBox *cbOpzioni;
    QPushButton *btOk, *btAnnulla;
    // The search box's menu: Left, Right, Down, Up, Page Down, Page Up, Home, End, Ctrl+Del,
    // Ctrl+Shift+C, Ctrl+Shift+X.
    QAction *azSinistra, *azDestra, *azGiu, *azSu, *azPaginaGiu, *azPaginaSu, *azInizio, *azFine,
        *azRimuoviFiltri, *azCopia, *azExcel;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override;

  private:
    void Aggiorna(TStatoRicerca::TEsito esito);
    void Esegui(const std::function<TStatoRicerca::TEsito()> &passo);
    void Conferma();
    void Nuovo();
    void ApriVarianti();
    void Modifica();

    std::unique_ptr<TDataSource> FSorgente;
    std::unique_ptr<TStatoRicerca> FStato;
    bool FInEsecuzione = false;
};

// The search of a data-aware control; true when the user chose a row, already written.
bool RicercaControllo(QWidget *controllo, TRicerca &ricerca, TField *campo, const QString &parametri,
                      const QString &testo, int ordine, const TRicercaEvent &onRicerca);
// The key column of the chosen row in `valore` (in: the value to position on).
bool ApriRicerca(QWidget *proprietario, TRicerca &ricerca, const QString &colonnaChiave, int ordine,
                 const QString &condizione, QString &valore);
// The same, and one "column=value" line per column of the chosen row in `valori`.
bool ApriRicercaValori(QWidget *proprietario, TRicerca &ricerca, const QString &colonnaChiave, int ordine,
                       QStringList *valori, const QString &condizione, QString &valore);
