#pragma once
// The allocation of a document's value over the account's letters of intent, without widgets: the
// letters that may take part of it with what each has left, the toggles and typed amounts with
// their checks, and the writing, emptying and restoring of the document's allocation rows
// (LettereIntentoDoc as the caller's dataset). The allocation dialog is a thin view over it.

#include "base/tdatetime.h"
#include "context/record_condivisi.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXQuery;

// One letter as the allocation lists it. TotImportoLDI is the letter's amount, or for a credit note
// on an invoice what the invoice allocated to it; AssegnatoDoc what this document takes from it.
struct TLetteraAssegnabile {
    int KLettera = 0;
    QString IdContoTp;
    QString IdConto;
    QString NumLettIntento;
    double NumProtIntento = 0;
    TDateTime DataLettIntento = 0;
    TDateTime DataProtIntento = 0;
    int FlTipoOperazione = 0;
    QString Descrizione;
    double Importo = 0;
    double TotImportoLDI = 0;
    double Residuo = 0;
    double AssegnatoDoc = 0;
};

// How a letter is drawn: with an allocation (all of what it had left, or part of it), with nothing
// left to give (red), or plain.
enum class TStatoLetteraAssegnabile { Libera, Selezionata, ParzialmenteSelezionata, Esaurita };

class TAssegnazioneIntenti {
public:
    explicit TAssegnazioneIntenti(TXDatabase *db = nullptr);
    ~TAssegnazioneIntenti();
    TAssegnazioneIntenti(const TAssegnazioneIntenti &) = delete;
    TAssegnazioneIntenti &operator=(const TAssegnazioneIntenti &) = delete;

    // The company connection read (the connections module's when not set).
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    // Loads the letters and settles the automatic cases: 1 the user must choose (the dialog is
    // shown), 0 nothing to show (done, or nothing to do), -1 refused with the rows restored.
    int InitPars(const tParamSelLettereIntento &P);

    const tParamSelLettereIntento &Parametri() const { return FParametri; }
    const std::vector<TLetteraAssegnabile> &Lettere() const { return FLettere; }
    // A credit note referring to an invoice: the letters are the invoice's.
    bool NotaCreditoSuFattura() const { return FParametri.NotaCredito && FParametri.KFatturaRif != 0; }
    bool NotaCreditoSenzaFattura() const { return FParametri.NotaCredito && FParametri.KFatturaRif == 0; }
    double DaAssegnare() const { return FDaAssegnare; }
    double TotaleAssegnato() const;
    int Decimali() const { return FDecimali; }
    TStatoLetteraAssegnabile Stato(int indice) const;
    // What a toggle could give the letter now (before the value still to allocate limits it).
    double Disponibile(int indice) const;

    // Toggles the letter's allocation: cleared when it has one, else the smaller of what it can
    // give and what is still to allocate. False when nothing changed.
    virtual bool CambiaSelezione(int indice);
    // True: every letter without an allocation in turn while value remains; false: every letter
    // with one cleared.
    virtual bool ImpostaSelezioni(bool Seleziona);
    // A new allocated amount for the letter; Digitato is the user's own typing (also the letter's
    // amount test). A refusal is shown and the amount stays as it was: false.
    virtual bool ImpostaAssegnato(int indice, double Nuovo, bool Digitato);
    // Whether the letter may take Nuovo in place of what it has (the refusal is shown).
    virtual bool ControllaImportoAssegnato(int indice, double Nuovo);

    virtual void SvuotaAssegnazioni();
    virtual void ScriviAssegnazioni();
    virtual void RipristinaAssegnazioni();
    // "&Salva": false after its message when nothing or not all of the value is allocated.
    bool Salva();
    // "&Annulla": the rows as they were at the start.
    void Annulla() { RipristinaAssegnazioni(); }

private:
    double Arr(double v) const;
    TXDatabase *Database() const;
    void CaricaLettere(TXQuery &q, bool notaSuFattura, const std::vector<std::pair<int, double>> &fattura);
    void ApplicaAssegnato(int indice, double Nuovo);
    double AssegnazioneProforma(int KLettera) const;
    bool Valido(int indice) const { return indice >= 0 && indice < int(FLettere.size()); }

    TXDatabase *FDatabase = nullptr;
    tParamSelLettereIntento FParametri;
    std::vector<TLetteraAssegnabile> FLettere;
    // The document's allocation rows as they were at the start: each row's fields by name.
    std::vector<std::vector<std::pair<QString, QVariant>>> FRigheSalvate;
    std::vector<std::pair<int, double>> FProforma;
    double FDaAssegnare = 0;
    int FDecimali = 2;
    bool FCaricamento = false;
};
