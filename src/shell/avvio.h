#pragma once
// The program's start-up: the process-wide switches, the session guard, the main window (whose
// creation prepares the login), the login, the user's settings, the business data modules in
// their four groups and the company's initialisation, in this order.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTranslator;
class QWidget;
struct TPreparazioneAccesso;

enum class TGruppoModuli { Base, Documenti, Moda, CRM };

struct TDefModuloDati {
    const char *Classe;   // the class asked for, also the key a replacing class registers under
    const char *Globale;  // the global that receives the instance
    TGruppoModuli Gruppo;
};
// The business data modules, every group in its creation order.
const std::vector<TDefModuloDati> &TabellaModuliDati();

// Registers the classes this build has under their own names, without replacing a class
// registered earlier in their place, and the CRM's company context in place of TDMIBase. Explicit
// calls: a static library's self-registering objects would be dropped by the linker.
void RegistraClassiModuliDati();

// Create their group through the data-module registry, owned by `owner`; a class that neither
// this build nor a replacement provides is skipped.
void CreaDataModuliB(QObject *owner);
void CreaDataModuliS(QObject *owner);
void CreaDataModuliM(QObject *owner);
void CreaDataModuliXCOM(QObject *owner);
// The instance created into a global (its name, any case); null when none was.
QObject *ModuloDati(const QString &globale);
// The globals filled so far, in creation order, and the classes skipped.
QStringList ModuliDatiCreati();
QStringList ModuliDatiSaltati();
// Forgets the modules (their owner frees them) and the connections' registrations (tests).
void DimenticaModuliDati();

// What the start-up needs of the main window. Its creation prepares the login (Preparazione) and
// may ask the program to end (TerminaApplicazione).
class IFinestraAvvio {
public:
    virtual ~IFinestraAvvio() = default;
    virtual QWidget *Finestra() = 0;
    virtual TPreparazioneAccesso &Preparazione() = 0;
    virtual void AggiornaImmaginiPulsanti() {}
    // The refresh after the data modules: the company's initialisation and the caption; false
    // when the program must end.
    virtual bool AggiornaFinestra() = 0;
    virtual void VisualizzaNote() {}
};

enum class TEsitoAvvio { Pronto, Terminato, LoginRifiutato };

struct TAvvio {
    QStringList Argomenti;  // the command line without the program
    QObject *ProprietarioModuli = nullptr;  // the application when null
    std::function<std::unique_ptr<IFinestraAvvio>()> CreaFinestra;
    std::unique_ptr<IFinestraAvvio> Finestra;
    // Steps 1 to 14; the caller runs the message loop when the result is Pronto.
    TEsitoAvvio Esegui();
};

// The application's name (where its settings and folders go), its title and Qt's own texts in
// Italian, before any window. Qt's display name stays unset: Qt would append it to every window's
// title. Returns the translator of Qt's texts (the application owns it), null when Qt's Italian
// translation is not installed.
QTranslator *ImpostaApplicazioneAvvio();
// The program's icon for every window, from the look's logos package.
void ImpostaIconaProgramma();

// The switches of the controls and data layers the start-up sets before anything else.
void ImpostaInterruttoriAvvio();
