/*
 * Declares descendants that change how a row becomes a typed configuration while callers keep
 * asking for the base class. Each adds only a constructor, so its corrections happen while the
 * store builds the object, after the base has converted the lines. Registration has to come before
 * the first typed read, because an object already created stays in use until Clear. The
 * corrections live in the typed object alone: the lines arrive as const, so GetConfigVar and
 * LeggiConfig still return them uncorrected.
 */
#pragma once
// The typed configurations that correct, after reading their row, settings that make no sense
// together or with the modules the company has. The company context registers them with the
// store right after creating it.

#include "context/config/config_ditta.h"
#include "context/config/config_bpcf01.h"
#include "context/config/config_bpco01.h"
#include "context/config/config_bcsp01.h"
#include "context/config/config_spar01.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_scon01.h"
#include "context/config/config_bnam01.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_sorc01.h"
#include "context/config/config_bpra01.h"
#include "context/config/config_sdba01.h"
#include "context/config/config_bbas05.h"

// ChiaveConfig is inherited from the base, and RegistraClasse compares it, so the class is
// accepted only for the base's own module and number.
class TXKP7ConfigBPCF01Custom : public TXKP7ConfigBPCF01 {
public:
    explicit TXKP7ConfigBPCF01Custom(const TStringList &AList);
};

class TXKP7ConfigBPCO01Custom : public TXKP7ConfigBPCO01 {
public:
    explicit TXKP7ConfigBPCO01Custom(const TStringList &AList);
};

// Once registered, a correction made here to FlTipoCont or FlSemplificataCassa also changes the
// answers of IsContabilitaSemplificataCassa and IsCausaleMovTransitorio.
class TXKP7ConfigBCSP01Custom : public TXKP7ConfigBCSP01 {
public:
    explicit TXKP7ConfigBCSP01Custom(const TStringList &AList);
};

class TXKP7ConfigSPAR01Custom : public TXKP7ConfigSPAR01 {
public:
    explicit TXKP7ConfigSPAR01Custom(const TStringList &AList);
};

class TXKP7ConfigBBAS08Custom : public TXKP7ConfigBBAS08 {
public:
    explicit TXKP7ConfigBBAS08Custom(const TStringList &AList);
};

class TXKP7ConfigSCON01Custom : public TXKP7ConfigSCON01 {
public:
    explicit TXKP7ConfigSCON01Custom(const TStringList &AList);
};

class TXKP7ConfigBNAM01Custom : public TXKP7ConfigBNAM01 {
public:
    explicit TXKP7ConfigBNAM01Custom(const TStringList &AList);
};

class TXKP7ConfigSBAS01Custom : public TXKP7ConfigSBAS01 {
public:
    explicit TXKP7ConfigSBAS01Custom(const TStringList &AList);
};

class TXKP7ConfigSORC01Custom : public TXKP7ConfigSORC01 {
public:
    explicit TXKP7ConfigSORC01Custom(const TStringList &AList);
};

class TXKP7ConfigBPRA01Custom : public TXKP7ConfigBPRA01 {
public:
    explicit TXKP7ConfigBPRA01Custom(const TStringList &AList);
};

class TXKP7ConfigSDBA01Custom : public TXKP7ConfigSDBA01 {
public:
    explicit TXKP7ConfigSDBA01Custom(const TStringList &AList);
};

class TXKP7ConfigBBAS05Custom : public TXKP7ConfigBBAS05 {
public:
    explicit TXKP7ConfigBBAS05Custom(const TStringList &AList);
};

// The twelve correcting classes, in their fixed order.
void RegistraClassiConfigDitta(TXKP7Config &store);
