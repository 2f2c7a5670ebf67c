#pragma once
// The data dictionary: text descriptors of tables and memory tables, field by field, and the
// rules that datasets and controls derive from a field's attributes.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One field of a descriptor.
class TXRigoTabDef
{
  public:
    QString NomeCampo() const { return FNomeCampo; }
    int TipoDati() const { return FTipoDati; }
    int Lunghezza() const { return FLunghezza; }
    int Decimali() const { return FDecimali; }
    bool Visibile() const { return FVisibile; }
    bool Modificabile() const { return FModificabile; }
    bool Richiesto() const { return FRichiesto; }
    QString ValoreMin() const { return FValoreMin; }
    QString ValoreMax() const { return FValoreMax; }
    int Formato() const { return FFormato; }
    int TipoInput() const { return FTipoInput; }
    int LivelloProt() const { return FLivelloProt; }
    int TipoRicerca() const { return FTipoRicerca; }
    int ColonnaRicerca() const { return FColonnaRicerca; }
    QString Manutenzione() const { return FManutenzione; }
    QString DefaultVal() const { return FDefaultVal; }
    QString FileRicerca() const { return FFileRicerca; }
    QString Ricerca() const { return FRicerca; }
    QString Etichetta() const { return FEtichetta; }
    QString ElencoValori() const { return FElencoValori; }
    QString AssocCampi() const { return FAssocCampi; }
    QString Help() const { return FHelp; }
    bool Password() const { return FPassword; }

    void SetNomeCampo(const QString &v) { FNomeCampo = v; }
    void SetTipoDati(int v) { FTipoDati = v; }
    void SetLunghezza(int v) { FLunghezza = v; }
    void SetDecimali(int v) { FDecimali = v; }
    void SetVisibile(bool v) { FVisibile = v; }
    void SetModificabile(bool v) { FModificabile = v; }
    void SetRichiesto(bool v) { FRichiesto = v; }
    void SetValoreMin(const QString &v) { FValoreMin = v; }
    void SetValoreMax(const QString &v) { FValoreMax = v; }
    void SetFormato(int v) { FFormato = v; }
    void SetTipoInput(int v) { FTipoInput = v; }
    void SetLivelloProt(int v) { FLivelloProt = v; }
    void SetTipoRicerca(int v) { FTipoRicerca = v; }
    void SetColonnaRicerca(int v) { FColonnaRicerca = v; }
    void SetManutenzione(const QString &v) { FManutenzione = v; }
    void SetDefaultVal(const QString &v) { FDefaultVal = v; }
    void SetFileRicerca(const QString &v) { FFileRicerca = v; }
    void SetRicerca(const QString &v) { FRicerca = v; }
    void SetEtichetta(const QString &v) { FEtichetta = v; }
    void SetElencoValori(const QString &v) { FElencoValori = v; }
    void SetAssocCampi(const QString &v) { FAssocCampi = v; }
    void SetHelp(const QString &v) { FHelp = v; }
    void SetPassword(bool v) { FPassword = v; }

  private:
    QString FNomeCampo;
    int FTipoDati = 0;
    int FLunghezza = 0;
    int FDecimali = 0;
    bool FVisibile = true;
    bool FModificabile = true;
    bool FRichiesto = false;
    QString FValoreMin;
    QString FValoreMax;
    int FFormato = 0;
    int FTipoInput = 0;
    int FLivelloProt = 0;
    int FTipoRicerca = 0;
    int FColonnaRicerca = 0;
    QString FManutenzione;
    QString FDefaultVal;
    QString FFileRicerca;
    QString FRicerca;
    QString FEtichetta;
    QString FElencoValori;
    QString FAssocCampi;
    QString FHelp;
    bool FPassword = false;
};

// One table or memory table: a main descriptor and, optionally, its extension.
class TXTabellaDef
{
  public:
    // False for a missing, unreadable or empty file; a malformed one is also reported to the
    // user with a warning (then Malformato() tells the two apart).
    bool Apri(const QString &fileDescrittore, const QString &fileEstensione);
    // First field of that name, without regard to case.
    TXRigoTabDef *GetCampo(const QString &nomeCampo) const;

    const std::vector<std::unique_ptr<TXRigoTabDef>> &Lista() const { return FLista; }
    int Count() const { return static_cast<int>(FLista.size()); }
    TXRigoTabDef *Campo(int i) const { return FLista.at(static_cast<size_t>(i)).get(); }
    const QStringList &Chiavi() const { return FChiavi; }
    int Versione() const { return FVersione; }
    QString CampiAreaUT() const { return FCampiAreaUT; }
    bool Malformato() const { return FMalformato; }

  private:
    bool Leggi(const QString &file, bool estensione);
    void ParsaRiga(const QString &file, const QString &riga, int numero, bool estensione);

    std::vector<std::unique_ptr<TXRigoTabDef>> FLista;
    QStringList FChiavi;
    int FVersione = -1;
    QString FCampiAreaUT;
    bool FMalformato = false;
};

enum TAttributoCampo { acTipoInput, acTipoNumero, acTipoRicerca, acProtezione, acVisibile, acPassword };

// A dictionary folder as the connections keep it: "/" at the end (a final "\\" of a Windows
// configuration becomes "/"); empty stays empty.
QString CartellaDizionario(const QString &cartella);
// The private folder of a user under the customisation folder: "User." and the code with at least
// three digits (7 gives User.007/). The lookup descriptors are searched there first.
QString CartellaPrivataDizionario(const QString &custom, int codiceUtente);

// Existence test for lookup descriptors (".ric"); the lookup-descriptor store replaces it when
// descriptors may live in the database. Plain file existence by default (also when emptied).
std::function<bool(const QString &)> &EsisteDescrittoreRicerca();

// --- attribute queries on a definition (null = no definition): what every dictionary-aware
// dataset answers for one of its fields.
// `valore` starts at -1; acTipoRicerca also sets it to the search column.
int GetAttributoCampo(const TXTabellaDef *def, const QString &campo, TAttributoCampo attributo, int &valore);
// `etichettaDataset`: the label of the dataset's own field, used when there is no definition.
QString GetCaptionCampo(const TXTabellaDef *def, const QString &campo, const QString &etichettaDataset);
// Both bounds or neither: false (and two empty texts) unless both are given.
bool GetMinMaxCampo(const TXTabellaDef *def, const QString &campo, QString &minimo, QString &massimo);
bool CheckCampoModificabile(const TXTabellaDef *def, const QString &campo);
QString GetHelpCampo(const TXTabellaDef *def, const QString &campo, const QString &predefinito);
QString GetDefaultCampo(const TXTabellaDef *def, const QString &campo);
QString GetManutenzioneCampo(const TXTabellaDef *def, const QString &campo, const QString &predefinito);
// Items separated by the character of code 1, as the controls split them.
QString GetListaValori(const TXTabellaDef *def, const QString &campo);
QString GetAssociazioneCampi(const TXTabellaDef *def, const QString &campo);
QString GetDescrittoreRicerca(const TXTabellaDef *def, const QString &campo);

// --- value rules for text written into dictionary fields (null field = not in the definition)
bool IsCampoCodice(const TXRigoTabDef *campo);
bool RichiedeMaiuscolo(TUsoMaiuscole uso, const TXRigoTabDef *campo);
// Throws EXError when a code-like field gets a quote or a double quote.
void ControllaApici(const TXRigoTabDef *campo, const QString &valore, const QString &caption);

// --- date defaults: DATE, INIZIOA, FINEA, INIZIOM, FINEM with an optional shift (A|M|G±n).
// 0 for any other text; an expression that lands on a day the month lacks throws EConvertError.
TDateTime CalcolaDataDefault(const QString &espressione, TDateTime base);
// Based on the user's working date, or today while it is not set.
TDateTime DataDefault(const QString &espressione);
