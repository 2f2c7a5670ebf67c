#pragma once
// The rules of the output choice "Stampa...", without widgets: which buttons show, which one is
// pressed when a group opens, which page follows a choice, the file name and the save dialog's
// filter. The dialog (stampa_su_dialogo.h) shows this model.

#include "reports/printing/stampa_su.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

enum class TGruppoStampaSu { Stampa, Esporta };
enum class TPaginaStampaSu { Stampanti, EMail, Fax, File, Vuota };

// One output kind as the dialog shows it.
struct TDatiTipoStampa {
    TXTipiStampa Tipo;
    const char *Didascalia;
    TGruppoStampaSu Gruppo;
    TPaginaStampaSu Pagina;
    const char *Estensione;  // empty for the printers' kinds
    const char *Immagine;    // in the new look's "Buttons" package; empty when it has none
};
const TDatiTipoStampa &DatiTipoStampa(TXTipiStampa tipo);
// The buttons of a group, top to bottom.
const QList<TXTipiStampa> &PulsantiGruppo(TGruppoStampaSu gruppo);

// What the dialog is prepared from.
struct TCondizioniSceltaStampa {
    TXInsiemeTipiStampa Tipi = TXInsiemeTipiStampa::Tutti();
    bool Aghi = false;
    // The export devices registered, by kind.
    bool DevicePDF = false, DeviceWord = false, DeviceExcel = false, DeviceHTML = false, DeviceTXT = false;
    bool EventoWord = false;         // OnWinWordExport
    bool EventoSalvaDefault = false; // OnSalvaDefault
    bool DatiEsportabili = false;    // EsportaDati and a database pipeline with its dataset
    bool FileSystem = true;          // the file-system functions are on
    bool EventoA = false, EventoCC = false;
    bool AnteprimaDEF = false;
    QString NomeDocumento;
    // The user's documents folder; empty when there is none.
    QString CartellaDocumenti;
};

// The document name as part of a file name: " * / : < > ? \ | and the dot become "_".
QString NomeDocumentoPerFile(const QString &nomeDocumento);

class TModelloSceltaStampa {
public:
    // Called when a group without visible buttons is opened.
    std::function<void()> OnBeep;

    void Prepara(const TCondizioniSceltaStampa &c);

    bool Visibile(TXTipiStampa t) const { return FVisibile[t]; }
    bool Abilitato(TXTipiStampa t) const { return FAbilitato[t]; }
    // The visible buttons of a group, top to bottom.
    QList<TXTipiStampa> Visibili(TGruppoStampaSu g) const;

    // A click on a group's header. False (and a beep) when the group has no visible button.
    bool ApriGruppo(TGruppoStampaSu g);
    // A click on an output button (visible); the group it belongs to becomes the open one.
    void Scegli(TXTipiStampa t);

    TGruppoStampaSu GruppoAperto() const { return FGruppoAperto; }
    // The pressed button of the open group; -1 when none.
    int Premuto() const { return FPremuto; }
    // The last choice of a group.
    TXTipiStampa UltimaScelta(TGruppoStampaSu g) const { return g == TGruppoStampaSu::Stampa ? FUltimaStampa : FUltimaEsporta; }
    // The code the execution takes: the pressed and enabled button of the open group, -1 when none.
    int Codice() const;
    TPaginaStampaSu Pagina() const { return FPagina; }

    QString NomeFile() const { return FNomeFile; }
    void SetNomeFile(const QString &f) { FNomeFile = f; }
    // The save dialog's default extension, filter ("Word (*.rtf);;Tutti i file (*)") and title.
    QString EstensioneSalva() const { return FEstensione; }
    QString FiltroSalva() const;
    QString TitoloSalva() const;

    bool SoloDatiVisibile() const { return FSoloDatiVisibile; }
    bool SoloDatiAbilitato() const { return FCondizioni.DatiEsportabili; }
    bool SoloDati() const { return FSoloDati; }
    void SetSoloDati(bool v) { FSoloDati = v && FSoloDatiVisibile && SoloDatiAbilitato(); }
    bool PredefinitoVisibile() const { return FCondizioni.EventoSalvaDefault; }
    bool PredefinitoAbilitato() const { return FPredefinitoAbilitato; }
    bool ModificaAbilitata() const { return FCondizioni.FileSystem; }
    bool DestinatarioAAbilitato() const { return FCondizioni.EventoA; }
    bool DestinatarioCCAbilitato() const { return FCondizioni.EventoCC; }
    const TCondizioniSceltaStampa &Condizioni() const { return FCondizioni; }

private:
    void CalcolaVisibili();

    TCondizioniSceltaStampa FCondizioni;
    bool FVisibile[NumeroTipiStampa] = {};
    bool FAbilitato[NumeroTipiStampa] = {};
    TGruppoStampaSu FGruppoAperto = TGruppoStampaSu::Stampa;
    TXTipiStampa FUltimaStampa = tsStampaDef;
    TXTipiStampa FUltimaEsporta = tsWord;
    int FPremuto = -1;
    TPaginaStampaSu FPagina = TPaginaStampaSu::Vuota;
    QString FNomeFile;
    QString FEstensione;
    bool FSoloDatiVisibile = false;
    bool FSoloDati = false;
    bool FPredefinitoAbilitato = false;
};

// The printers of the list and the one selected: the report's, else the current one, else the first.
int StampanteIniziale(const QStringList &stampanti, const QString &stampanteReport, const QString &stampanteCorrente);
