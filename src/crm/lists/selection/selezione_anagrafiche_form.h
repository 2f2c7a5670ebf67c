#pragma once
// The account and lead selection wizards: about fifty filters on five pages over a one-record
// memory table, the multiple selections beside them, and the three jobs of the mode the menu
// choice gives (a send list, the registry prints, the periodic visit tour).

#include "crm/lists/selection/condizione_selezione.h"
#include "ui/forms/form_dati.h"

#include <QHash>

class QCheckBox;
class QPushButton;
class TKComboBox;
class TKDBCheckBox;
class TKDBEdit;
class TKLabel;
class TKPageControl;
class TXMemTable;

// What the wizard runs beyond its own rows: the prints and the visit tour live elsewhere and are
// installed at start-up. Each answers success; a failure has told the user why.
struct TLavoriSelezione {
    std::function<bool(QWidget *owner, TTipoSelezione tipo, TXMemTable *pars, const QString &where,
                       const QString &ordine, bool conContatti, bool laser)>
        Stampa;
    std::function<bool(QWidget *owner, TTipoSelezione tipo, const QString &where)> GiroVisite;
};
TLavoriSelezione &LavoriSelezione();

class TFSelezioneAnagrafiche : public TFDBChildPars {
    Q_OBJECT
public:
    TFSelezioneAnagrafiche(TTipoSelezione tipo, QWidget *owner);
    ~TFSelezioneAnagrafiche() override;

    // The dispatcher's call on every opening: the mode's caption, panels and buttons.
    Q_INVOKABLE virtual void InitForm(bool Anteprima, int TpLavoro);
    void AzzeraMultiSelezioni();
    bool PreparaListaInvio();
    bool AvviaGiroVisite();
    // "&Esegui": a refused or failed job leaves the form open.
    void btEseguiClick();
    // The handler of every "Selezioni Multiple" button.
    void MultiSelezione(TSoggettoMultiSel soggetto);
    void LeggiSelezione();
    void SalvaSelezione();
    // The condition as the next run builds it.
    QString CostruisciWhere();

    const TTipoSelezione Tipo;
    int TipoLavoro = 0;
    bool FlLaser = true;
    bool FAnteprima = false;
    QString WHERE;
    QString ORDINA;
    QString WhereContatti;
    TMultiSelezioni MultiSel;

    TXMemTable *tPars = nullptr;
    TKPageControl *pcPagine = nullptr;
    QWidget *pnListaInvio = nullptr;
    QWidget *pnStampa = nullptr;
    TKDBCheckBox *cbConcorrenza = nullptr;
    QPushButton *btLeggiSel = nullptr, *btSalvaSel = nullptr, *btAzzeraMulti = nullptr;
    // A data control by field name; null when the form has none.
    QWidget *Controllo(const QString &campo) const { return FControlli.value(campo.toLower()); }
    QPushButton *PulsanteMulti(TSoggettoMultiSel s) const { return FMulti.value(s); }

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void CreaPagine();
    QWidget *Campo(QWidget *pagina, const char *campo, const QString &etichetta, int x, int y, int larghezza);
    void Multi(QWidget *pagina, TSoggettoMultiSel s, int x, int y);
    void RegoleCampi();
    QString ProgrammaSelezioni() const;
    QHash<QString, QWidget *> FControlli;
    QHash<int, QPushButton *> FMulti;
    bool FConContatti = false;
};

class Tfwlra0022d : public TFSelezioneAnagrafiche {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0022d(QWidget *owner = nullptr)
        : TFSelezioneAnagrafiche(TTipoSelezione::Conti, owner)
    {
    }
};

class Tfwlra0030d : public TFSelezioneAnagrafiche {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0030d(QWidget *owner = nullptr) : TFSelezioneAnagrafiche(TTipoSelezione::Lead, owner) {}
};
