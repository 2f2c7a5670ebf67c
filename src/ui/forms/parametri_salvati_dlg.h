#pragma once
// The widgets of the saved selection parameters: the save and management dialogs, and the three
// user commands the company context carries ("Salva parametri correnti", "Importa parametri
// salvati" with its menu of sets, "Gestione parametri salvati").

#include "ui/forms/dialogo_base.h"
#include "ui/forms/parametri_salvati.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QRadioButton;
class TDBNavigatore;
class TKDBGriglia;
class TKEdit;
class TXDataSource;

class TFDlgFormParamsSave : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDlgFormParamsSave(QWidget *owner = nullptr);
    ~TFDlgFormParamsSave() override;

    virtual void InitDlg(const QString &formName, TDataSet *dataSet);
    TXSalvataggioParametri &Salvataggio() { return *FSalvataggio; }

    QRadioButton *rbNuovo;
    QRadioButton *rbSostituisci;
    TKEdit *edNome;
    TKDBGriglia *DBGNomi;

public Q_SLOTS:
    // "&Esegui": the set is written and the dialog closes; it stays open while the choice is
    // incomplete.
    void accept() override;

private:
    void AggiornaScelta();
    std::unique_ptr<TXSalvataggioParametri> FSalvataggio;
    TXDataSource *FSorgente;
    QPointer<QWidget> FForm;
};

class TFDlgFormParamsgGestione : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDlgFormParamsgGestione(QWidget *owner = nullptr);
    ~TFDlgFormParamsgGestione() override;

    virtual void InitDlg(const QString &formName);
    TXTable &Tabella() { return *FTabella; }

    TKDBGriglia *DBGNomi;
    TDBNavigatore *Navigatore;

protected:
    void done(int esito) override;

private:
    std::unique_ptr<TXTable> FTabella;
    TXDataSource *FSorgente;
};

// Run the dialogs modally; true when the user saved.
bool MostraSalvataggioParametri(QWidget *form, const QString &formName, TDataSet *dataSet);
void MostraGestioneParametri(QWidget *form, const QString &formName);

// The company context's part of the saved parameters: the manager, the list of the sets shown in
// the menu, the menu itself and the three commands. The commands work on the main window's active
// MDI child (`FormAttiva`; unset or without a child: the form passed).
class TXComandiParametriSalvati : public QObject {
    Q_OBJECT

public:
    explicit TXComandiParametriSalvati(QObject *owner = nullptr);
    ~TXComandiParametriSalvati() override;

    std::unique_ptr<TXLoadSaveParamsManager> LoadSaveParamsManager;
    TXLoadSaveParamList &LoadSaveParamList() { return FLoadSaveParamList; }
    QMenu *pmParametri() const { return FMenu.get(); }
    QAction *mnuSepMenuParametri;
    QAction *mnuGestioneParametriSalvati;

    std::function<QWidget *()> FormAttiva;
    // The main window's "Importa parametri salvati" follows this.
    std::function<void(bool abilitato)> AbilitaImportaParametri;

    void SalvaParametri(QWidget *form);
    void MostraMenuElencoParametri(QWidget *form, QWidget *pulsante);
    // `sender`: the menu item of a set (its data is the set's number); applied to the active child.
    void ApplicaParametriSalvati(QObject *sender);
    void mnuGestioneParametriSalvatiClick();

private:
    QWidget *Attiva(QWidget *form) const;
    void AggiornaImporta(QWidget *form);
    TXLoadSaveParamList FLoadSaveParamList;
    std::unique_ptr<QMenu> FMenu;
    QPointer<QWidget> FFormMenu;  // the form the menu was shown for, when there is no active child
};
