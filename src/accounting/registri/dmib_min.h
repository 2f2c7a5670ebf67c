#pragma once
// The Intrastat module: which fields of an Intrastat row are to be filled for a flow (goods or
// services, sales or purchases) and a transaction type, under the rules before 2022 (one-level
// transaction types, `TipiTransazioni`) or after (two levels, `IntraTipiTransazioniT` and their
// details `IntraTipiTransazioniD`) from the date BMIN 01 sets; the checks of the transaction codes,
// the net mass in the supplementary unit and the country code of Greece. One instance is made at
// start-up (`DMIBMin()`); the other folders reach it through `IDMIBMin` of the context's accounting
// services.
//
// The field management itself is plain functions over the configuration's values and a transaction
// type's columns, so that its rules are checked without a database; the module only reads them.

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TXDatabase;
class TXQuery;
class TXlkTable;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetMin();

// Values by name: the configuration's keys of BMIN 01, or a transaction type's columns. A name
// missing reads as 0 for the configuration and as -1 (keep the configuration's value) for a type.
using TValoriIntra = QHash<QString, int>;

// The BMIN 01 keys the field management reads.
const QStringList &ChiaviConfigIntra();

// The goods fields of a sale (Cessioni true) or a purchase: from the configuration, each replaced
// by the transaction type's column when the type was found and its column is not -1; under the
// rules of 2022 the transaction requirement moves to the first level.
TConfCampiIntra CampiIntraBeni(bool Cessioni, bool Regole2022, const TValoriIntra &Config,
                               const std::optional<TValoriIntra> &TipoTransazione);
// The service fields of a sale or a purchase; every goods field 0.
TConfCampiIntra CampiIntraServizi(bool Cessioni, const TValoriIntra &Config);
// The four service fields of a goods row cleared.
void AzzeraCampiServizi(TConfCampiIntra &Parametri);
// The quantity in the supplementary unit; grams are turned into kilograms with FlTipoUM 1.
double MassaNettaUMAlt(const QString &IdUm, int TipoConvMN, double QtaDoc, double MassaNetta, double TarFC,
                       double ArtFC, int FlTipoUM);
// The first day of the rules of 2022: the configured date, or 1 January 2022 when none is set.
TDateTime InizioIntra2022(TDateTime DataIntra2022);

class TDMIBMin : public TXDataModule, public IDMIBMin
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMIBMin(QObject *owner = nullptr);
    ~TDMIBMin() override;

    // --- the rules, in slot order
    virtual void ImpostaCampiIntraBeniCessioni(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                               TConfCampiIntra &Parametri);
    virtual void ImpostaCampiIntraBeniAcquisti(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                               TConfCampiIntra &Parametri);
    void ImpostaCampiIntra(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                           TConfCampiIntra &Parametri) override;
    double CalcolaMassaNettaUMAlt(const QString &IdUm, int TipoConvMN, double QtaDoc, double MassaNetta,
                                  double TarFC, double ArtFC) override;
    // "EL" becomes "GR"; any other code is returned unchanged.
    QString ControllaPaeseOrigine(const QString &IdIso) override;
    // Nothing to check with management 0, or 2 and no code; otherwise the first-level type must
    // exist and be in use.
    void ValidaTipoTransazioneT(const QString &AIdTransazioneT, int AFlGestioneCampo) override;
    // A detail code given under a managed field must exist for its type and be in use.
    void ValidaTipoTransazioneD(const QString &AIdTransazioneT, const QString &AIdTransazioneD,
                                int AFlGestioneCampo) override;
    // Not to be replaced by a derived module: every rule above depends on it.
    bool IsIntra2022(TDateTime ADataCompetenza) final;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The lookups offered to the Intrastat forms: "lkMovIntraT", "lkMovIntraR", "lkProtIntra",
    // "lkIntraPagamenti", "lkFrontespizi"; null for another name.
    TXlkTable *Lookup(const QString &nome);
    // The rows of credit notes' Intrastat movements: the caller appends its WHERE clause to the
    // statement, which is set back to its base text at each call.
    TXQuery *qControllaNC();

    void XDataModuleCreate();
    void XDataModuleDestroy();

  private:
    // The configuration's values of BMIN 01 (all 0 without a configuration store).
    TValoriIntra ConfigIntra() const;
    // The columns of the transaction type in the table of the rules in force; none when no code is
    // given or the type does not exist.
    std::optional<TValoriIntra> ColonneTipoTransazione(const QString &codice, bool regole2022, bool cessioni);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBMin *DMIBMin();
