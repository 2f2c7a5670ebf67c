/*
 * Adjusts company configurations that depend on active modules or on other settings. Each class
 * lets its base constructor read the row's lines, then overwrites the fields that the situation
 * does not allow or requires; the lines themselves are not changed. RegistraClassiConfigDitta
 * hands these classes to the store under their module and number. Three of the rules read a
 * further configuration through ConfigDitta, which must exist by the time such an object is built.
 */
#include "context/config/config_correzioni.h"

#include "base/errori.h"
#include "context/config/config_bbas00.h"
#include "context/config/config_sprb02.h"
#include "context/config/config_sved01.h"
#include "context/moduli.h"

namespace {
// Rules that read another configuration read it through the process-wide store.
TXKP7Config &Archivio()
{
    // Needed by the BNAM01, BPRA01 and SDBA01 rules, which read BBAS00, SVED01 and SPRB02. None of
    // those three is corrected in turn by a class here, so building one configuration does not
    // lead back to itself through these rules; a new rule should keep it so.
    if (!ConfigDitta)
        throw EXError(QStringLiteral("Archivio delle configurazioni della ditta non creato!"));
    return *ConfigDitta;
}
}  // namespace

TXKP7ConfigBPCF01Custom::TXKP7ConfigBPCF01Custom(const TStringList &AList) : TXKP7ConfigBPCF01(AList)
{
    // Any value other than 0 needs the BCGE module; without it the field reads 0 whatever the row
    // says.
    if (FFlTipoQuad != 0 && !ModuloAttivo(QStringLiteral("BCGE")))
        FFlTipoQuad = 0;
}

TXKP7ConfigBPCO01Custom::TXKP7ConfigBPCO01Custom(const TStringList &AList) : TXKP7ConfigBPCO01(AList)
{
    if (FFlTipoQuad != 0 && !ModuloAttivo(QStringLiteral("BCGE")))
        FFlTipoQuad = 0;
}

TXKP7ConfigBCSP01Custom::TXKP7ConfigBCSP01Custom(const TStringList &AList) : TXKP7ConfigBCSP01(AList)
{
    // The order matters: a stored 1 without BPCF becomes 0 here, and the next test then clears
    // FFlRegimeContProf as well. A stored 2 is left alone by both tests.
    if (FFlTipoCont == 1 && !ModuloAttivo(QStringLiteral("BPCF")))
        FFlTipoCont = 0;
    if (FFlTipoCont <= 0)
        FFlRegimeContProf = 0;
}

TXKP7ConfigSPAR01Custom::TXKP7ConfigSPAR01Custom(const TStringList &AList) : TXKP7ConfigSPAR01(AList)
{
    if (FFlParcellazione && !ModuloAttivo(QStringLiteral("SPAR")))
        FFlParcellazione = false;
}

TXKP7ConfigBBAS08Custom::TXKP7ConfigBBAS08Custom(const TStringList &AList) : TXKP7ConfigBBAS08(AList)
{
    // FFlGesRae is the master switch: when it is off, the dependent flags read false even if the
    // row has them on, so callers can test one of them alone.
    if (!FFlGesRae)
        FFlGesRaeSVEN = FFlGesRaeSVED = FFlGesRaeSOFC = FFlGesRaeSORC = FFlGesRaeSORF = FFlGesRaeSACQ = FFlStRieDoc =
            FFlStTotMerce = FFlIvaSuTasse = false;
}

TXKP7ConfigSCON01Custom::TXKP7ConfigSCON01Custom(const TStringList &AList) : TXKP7ConfigSCON01(AList)
{
    // The module test must come first, since it may turn off FFlGesConai, on which the clearing of
    // all the dependent flags rests.
    if (!ModuloAttivo(QStringLiteral("SCON")))
        FFlGesConai = false;
    if (!FFlGesConai)
        FFlGesConaiSVEN = FFlGesConaiSVED = FFlGesConaiSOFC = FFlGesConaiSORC = FFlGesConaiSORF = FFlGesConaiSACQ =
            FFlGesConaiSAFT = FFlGesConaiSCLV = FFlDestinazione = FFlDescMateriale = FFlDicPesoUni = FFlStRieDoc =
                FFlGesScT = FFlStTotMerce = false;
}

TXKP7ConfigBNAM01Custom::TXKP7ConfigBNAM01Custom(const TStringList &AList) : TXKP7ConfigBNAM01(AList)
{
    // The store is asked before the module, so this constructor needs ConfigDitta even when BNAM
    // is not active.
    const bool attivo = Archivio().BBAS00().FlGesNAM() && ModuloAttivo(QStringLiteral("BNAM"));
    if (!attivo)
        FFlGesNAMSVEN = FFlGesNAMSOFC = FFlGesNAMSORC = FFlGesNAMSORF = FFlGesNAMSACQ = FFlGesNAMSAFT = FFlGesNAMSPAR =
            FFlRaggrNAM = false;
}

TXKP7ConfigSBAS01Custom::TXKP7ConfigSBAS01Custom(const TStringList &AList) : TXKP7ConfigSBAS01(AList)
{
    // With production active the four flags are forced on; without it the row's own values stand,
    // as nothing is cleared.
    if (ModuloProduzioneAttivo())
        FFlGesImpegnatoC = FFlGesImpegnatoP = FFlGesOrdinatoF = FFlGesOrdinatoP = true;
}

TXKP7ConfigSORC01Custom::TXKP7ConfigSORC01Custom(const TStringList &AList) : TXKP7ConfigSORC01(AList)
{
    if (ModuloProduzioneAttivo())
        FDataPR = true;
}

TXKP7ConfigBPRA01Custom::TXKP7ConfigBPRA01Custom(const TStringList &AList) : TXKP7ConfigBPRA01(AList)
{
    // The value is borrowed from SVED01 only when BPRA is inactive, SVED is active and its
    // FlProvAddetti is on; in the other cases the row's own value stays. SVED01 is not read at all
    // unless both module tests pass.
    if (!ModuloAttivo(QStringLiteral("BPRA")) && ModuloAttivo(QStringLiteral("SVED")) && Archivio().SVED01().FlProvAddetti())
        FFlProvvRigo = Archivio().SVED01().FlProvvRigo();
}

TXKP7ConfigSDBA01Custom::TXKP7ConfigSDBA01Custom(const TStringList &AList) : TXKP7ConfigSDBA01(AList)
{
    // With production active the limit comes from SPRB02 and the row's own value is ignored,
    // whether larger or smaller.
    if (ModuloProduzioneAttivo())
        FMaxLivello = Archivio().SPRB02().MaxLivello();
}

TXKP7ConfigBBAS05Custom::TXKP7ConfigBBAS05Custom(const TStringList &AList) : TXKP7ConfigBBAS05(AList)
{
    // Set without a condition: the value in the row has no effect.
    FFlStoricoLettIntento = true;
}

void RegistraClassiConfigDitta(TXKP7Config &store)
{
    // The module and number must be those of the class's base, because they are what ties a
    // configuration to its class. BBAS appears twice, under 08 and 05, so the module alone does
    // not identify one.
    store.RegistraClasse(QStringLiteral("BPCF"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigBPCF01Custom>());
    store.RegistraClasse(QStringLiteral("BPCO"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigBPCO01Custom>());
    store.RegistraClasse(QStringLiteral("BCSP"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigBCSP01Custom>());
    store.RegistraClasse(QStringLiteral("SPAR"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigSPAR01Custom>());
    store.RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("08"), TXKP7CustomConfigClass::Di<TXKP7ConfigBBAS08Custom>());
    store.RegistraClasse(QStringLiteral("SCON"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigSCON01Custom>());
    store.RegistraClasse(QStringLiteral("BNAM"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigBNAM01Custom>());
    store.RegistraClasse(QStringLiteral("SBAS"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigSBAS01Custom>());
    store.RegistraClasse(QStringLiteral("SORC"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigSORC01Custom>());
    store.RegistraClasse(QStringLiteral("BPRA"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigBPRA01Custom>());
    store.RegistraClasse(QStringLiteral("SDBA"), QStringLiteral("01"), TXKP7CustomConfigClass::Di<TXKP7ConfigSDBA01Custom>());
    store.RegistraClasse(QStringLiteral("BBAS"), QStringLiteral("05"), TXKP7CustomConfigClass::Di<TXKP7ConfigBBAS05Custom>());
}
