#pragma once
// The print component every report module carries: given a report, it previews it, prints it with
// or without the print dialog, e-mails it as a PDF, exports it through the export devices, or
// exports the report's data alone (text, workbook, XML). Unless a preview or a direct print is
// asked, the output choice "Stampa..." decides. Previews and archiving go through a temporary
// report archive. Dot-matrix reports go through the character-mode engine instead.

#include "reports/printing/documento_aghi.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;
class TDataSet;
class TGeneratoreReport;
class TPipelineReport;
class TReport;
class TXStampaAghi;

// The output kinds; the value is the output code the dialog and the execution use.
enum TXTipiStampa {
    tsAnteprima = 0, tsStampaDef, tsStampa, tsEMail, tsFax, tsWord, tsExcel, tsPDF, tsHTML, tsTXT, ts123, tsXML
};
inline constexpr int NumeroTipiStampa = 12;

// A set of output kinds.
class TXInsiemeTipiStampa {
public:
    constexpr TXInsiemeTipiStampa() = default;
    constexpr TXInsiemeTipiStampa(std::initializer_list<TXTipiStampa> tipi)
    {
        for (TXTipiStampa t : tipi)
            FBit |= 1u << t;
    }
    static constexpr TXInsiemeTipiStampa Tutti()
    {
        TXInsiemeTipiStampa s;
        s.FBit = (1u << NumeroTipiStampa) - 1;
        return s;
    }
    constexpr bool Contiene(TXTipiStampa t) const { return (FBit >> t) & 1u; }
    constexpr void Aggiungi(TXTipiStampa t) { FBit |= 1u << t; }
    constexpr void Togli(TXTipiStampa t) { FBit &= ~(1u << t); }
    constexpr bool operator==(const TXInsiemeTipiStampa &) const = default;

private:
    unsigned FBit = 0;
};

// The files of a report: its query override (sections "[SQL_n]"), its template and its
// character-mode descriptor. The report module fills them.
struct TXDEFFiles {
    QString SQL;
    QString Report;
    QString Aghi;
};

// The archiving hook: when set and active, the report printed to its temporary archive goes here
// instead of the screen or the printer. The batches of printed documents implement it.
class TXVirtualStampaArchDoc : public QObject {
public:
    explicit TXVirtualStampaArchDoc(QObject *owner = nullptr) : QObject(owner) {}
    // The base raises "Proprietà virtuale "Attivo" non valida o non implementata.".
    virtual void SetAttivo(bool valore);
    virtual bool GetAttivo() const;
    // The archive just printed, removed by the caller afterwards. The base raises
    // "Metodo virtuale "EseguiArchiviazione" non valido o non implementato.".
    virtual void EseguiArchiviazione(const QString &NomeFileRaf);
};

class TModelloSceltaStampa;

// What the output choice holds while it is open: its buttons' model, the printers and the one
// selected, the e-mail page and the file page. The dialog shows it; the execution reads it.
struct TStatoSceltaStampa {
    TStatoSceltaStampa();
    ~TStatoSceltaStampa();
    TModelloSceltaStampa &Modello() { return *FModello; }
    const TModelloSceltaStampa &Modello() const { return *FModello; }

    QStringList Stampanti;
    int Stampante = -1;  // index in Stampanti; -1 when none is selected
    QString StampanteScelta() const { return Stampante >= 0 && Stampante < Stampanti.size() ? Stampanti.at(Stampante) : QString(); }
    QString A, CC, Oggetto, Messaggio;
    bool ConfermaLettura = false;
    bool Visualizza = true;  // open the file when the export is done

private:
    std::unique_ptr<TModelloSceltaStampa> FModello;
};

class TXStampaSu : public QObject {
public:
    explicit TXStampaSu(QObject *owner = nullptr);
    ~TXStampaSu() override;

    // The report to output (not owned), the pipelines its generation reads (its detail walks the
    // one named by the report's Pipeline; a data export needs that one to be a TPipelineDB with a
    // data source and a dataset), and what the module sets on each generator it makes (its
    // expression and field-text hooks).
    TReport *Report = nullptr;
    QList<TPipelineReport *> Pipeline;
    std::function<void(TGeneratoreReport &)> PreparaGeneratore;
    // The report's owner: "Salva query" writes the XSQL of its TXQuery children, in their order.
    QPointer<QObject> ProprietarioReport;
    // The window the dialogs and previews belong to.
    QPointer<QWidget> Finestra;

    // The character-mode engine (not owned) and the printer's control sequences.
    QPointer<TXStampaAghi> StampaAghi;
    TXEmulazione Emulazione;

    // The output kinds offered.
    TXInsiemeTipiStampa TipiStampa = TXInsiemeTipiStampa::Tutti();
    // Whether data-only exports are possible.
    bool EsportaDati = true;
    // Initial recipients, copy recipients and text of the e-mail.
    QString EMailA;
    QString EMailCC;
    QString EMailMessage;
    TXDEFFiles XDEFFiles;
    // Declared for additional choices; the dialog does not show them.
    QStringList Buttons;
    QString ButtonsCaption;

    // The owner chooses recipients: the field's text in, the text to show out.
    std::function<void(TXStampaSu *, QString &EMail)> OnEMailA;
    std::function<void(TXStampaSu *, QString &EMail)> OnEMailCC;
    // May replace the dataset of a data export (nullptr: nothing is exported).
    std::function<void(TXStampaSu *, TDataSet *&DataSet)> OnExportDati;
    // Saves the printer chosen as the report's default; shows "&Predefinito..." when set.
    std::function<void(TXStampaSu *, const QString &Stampante, bool FlAghi)> OnSalvaDefault;
    // Replaces the Word export.
    std::function<void()> OnWinWordExport;
    // Adds attachments (a ";"-separated list) to the e-mail.
    std::function<void(TXStampaSu *, QString &Allegati)> OnSendEmail;

    // Print in character mode.
    bool FAghi = false;
    // Print at once on the current printer, without the dialog.
    bool FStampaDiretta = false;
    // The archiving hook (not owned).
    QPointer<TXVirtualStampaArchDoc> FStampaArchDoc;

    // The entry point of the report modules' print. `Anteprima` previews at once; `AnteprimaDEF`
    // preselects "Anteprima" in the dialog. Errors (EXError, ERBException) reach the caller;
    // FStampaDiretta is as before when the call ends.
    void Esegui(bool Anteprima, bool AnteprimaDEF);

    // The output choice prepared for this report: buttons, printers, e-mail page, file name.
    void PreparaScelta(TStatoSceltaStampa &s, bool anteprima) const;
    // "&Ok" of the choice: the chosen output, in report or character mode. False when the user
    // abandoned it (the dialog then stays open); errors raise.
    bool EseguiScelta(TStatoSceltaStampa &s);
    // "Modifica stampa": the designer on the report's template (administrators only).
    void ModificaStampa();
    // "Salva query": the XSQL of the report owner's queries written to the query-override file
    // (administrators only).
    void SalvaQuery();

private:
    bool EseguiReport(TStatoSceltaStampa &s);
    bool EseguiAghi(TStatoSceltaStampa &s);
    void MostraScelta(bool anteprima);
    void ArchivioERiproduzione();
    std::unique_ptr<TGeneratoreReport> CreaGeneratore();
    bool SelezionaStampanteCorrente(bool perSchermo);
    void InviaEmail(const QString &filePdf, const TStatoSceltaStampa &s);
};
