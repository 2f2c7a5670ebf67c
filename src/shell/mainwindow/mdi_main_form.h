#pragma once
// The system's main window: the company initialisation after the login, the memos' menu, the
// system information, the suite's service programs and the choices handed to the router.

#include "shell/mainwindow/main_window.h"
#include "shell/mainwindow/servizi_programmi.h"

#include <QDate>

class TXDatabase;

class TMDIMainForm : public TFMDIMainBase {
    Q_OBJECT
public:
    explicit TMDIMainForm(QWidget *parent = nullptr);
    ~TMDIMainForm() override;

    // The login database (set by the start-up, not owned).
    TXDatabase *KDBLogon = nullptr;
    QMenu *mnuMemorandum;
    QAction *SepMemo, *mnuNuovoMemo, *mnuElencoMemo, *SepRicercaMemo, *mnuRicercaMemo, *mnuSysInfo;
    bool FIsMultiConfig = false;
    QString PathLocale;
    // The installation date of the last service pack (null when none).
    QDate DataInstallazione;

    virtual void InizializzaDitta(QObject *Sender, bool InitDataBase);
    virtual void AggiornaNote(QObject *Sender);
    virtual void ChiudiNote(QObject *Sender);
    virtual void VisualizzaNote();

    bool StatisticheAbilitate() override;
    TXDatabase *ConnessioneLogin() const override { return KDBLogon; }
    void MDIChildClose(QWidget *form) override;
    void MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi) override;
    void AggiornaFinestra(bool InitDataBase, TXDatabase *ASQLConnection) override;
    void SceltaMenu(const QString &Modulo, const QString &Scelta) override;

    // Runs one of the service programs of "&Utilità".
    void EseguiServizio(TServizio servizio);
    // The about box's version, with the installation date when known.
    QString TestoSysInfo() const;
    // "&System info...": the system information window.
    void MostraSysInfoClick();

protected:
    void FormCreate() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void CreaVoci();
    // The company file last said to be read-only: said once per file, not at every refresh.
    QString FSolaLetturaAvvisata;
};

// The window once created; null before and after.
extern TMDIMainForm *MDIMainForm;

// The version text of the about box and of the navigation panel's label.
inline const QString VersioneMainForm = QStringLiteral("Versione da 5.4 - 19-11-23");
