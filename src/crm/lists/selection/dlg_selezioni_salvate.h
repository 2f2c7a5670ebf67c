#pragma once
// "Gestione Selezioni Maschere": saves a wizard's filters under a code of the user's, or reads
// them back into the wizard's record.

#include "ui/forms/dialogo_base.h"

class TKDBEdit;
class TXDataSource;
class TXMemTable;

class Tfwlra0048d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0048d(QWidget *owner = nullptr);

    void InitFormLeggi(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                       const QString &DsSel);
    void InitFormSalva(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                       const QString &DsSel);
    // "&Esegui": the dialog closes when the operation is done; a refusal or an error keeps it open.
    void btOkClick();
    bool Salvataggio() const { return FSalva; }

    TXMemTable *xcom0048d = nullptr;
    TXDataSource *dsXcom0048d = nullptr;
    TKDBEdit *eProgramma = nullptr, *eCodiceSel = nullptr, *eIdOperatore = nullptr, *eDsSelezione = nullptr;

private:
    void Inizializza(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                     const QString &DsSel, bool salva);
    bool Salva();
    bool Leggi();
    TXMemTable *FPars = nullptr;
    bool FSalva = false;
};

// Opens the dialog modally on a wizard's record; true when the operation was done.
bool EseguiSelezioniSalvate(QWidget *owner, bool salva, const QString &programma, const QString &codice,
                            TXMemTable *TPars, int utente, const QString &descrizione);
