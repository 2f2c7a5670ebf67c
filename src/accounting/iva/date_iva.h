#pragma once
// The dates of a VAT line: the month and quarter a purchase registered early in a month may count
// in, the date the operation counts on, the accounting competence date of a purchase or sales entry
// and the VAT competence of a line. Pure rules of dates and of the settings handed in; the general
// ledger module fills TRegoleDateIva from the company's configuration and lookups.
//
// A date is TDateTime (days since 30 December 1899); 0 means "no date". Months are compared as
// year * 12 + month. Bad input (dates before 1900, months outside 1-12) never raises: a day that
// cannot exist gives 0 where a date is answered, and leaves a line unchanged where one is written.

#include "base/tdatetime.h"

#include <QString>
#include <functional>
#include <optional>

class TDataSet;

struct TRegoleDateIva {
    // BCGE01
    bool FlCompIvaAcqMesePrec = false;  // purchases may count in the previous month
    bool LiquidazioneTrimestrale = false; // FlTipoLiqIva = 1
    bool FlStRegistroComp = false;      // sales registers printed by competence date
    // BBAS11
    int FlCompetenzaContDaIVAAcq = 0; // 1: accounting competence of purchases by VAT period, 2: EU too
    bool FlCompetenzaContDaIVAVen = false;

    // ProtIVABase of a year: its DataUltLiquid (0 when the column is empty); nullopt when the year
    // has no row.
    std::function<std::optional<TDateTime>(int Anno)> UltimaLiquidazione;
    // AliquoteIva.PerCompetenza of a code; nullopt when the code is missing.
    std::function<std::optional<int>(const QString &IdIva)> PerCompetenza;
    // The accounting document type's flags; false for a type missing from the list.
    std::function<bool(int FlTipoDocumento)> TipoDifferito;
    std::function<bool(int FlTipoDocumento)> TipoTrasformaIva;
};

// The first registration day on which the previous-month rule applies.
TDateTime DataInizioCompetenzaMesePrecedente();

// (AnnoSucc, MeseSucc) is exactly one month after (AnnoPrec, MesePrec).
bool TestMesePrecedente(int AnnoSucc, int MeseSucc, int AnnoPrec, int MesePrec);
// The last day by which a purchase of quarter `Trimestre` (1-4) may be registered to count in it:
// the 15th of month Trimestre * 3 + 2; 0 for the fourth quarter and for months that do not exist.
TDateTime DataLimiteTrimestre(int Anno, int Trimestre);
// Registration quarter after the operation's quarter and DataMovimento by the operation quarter's limit.
bool TestTrimestrePrecedente(int AnnoReg, int MeseReg, int AnnoOp, int MeseOp, TDateTime DataMovimento);

// The date the operation counts on (0: none).
TDateTime GetDataEffettuazioneOperazione(const TRegoleDateIva &R, TDateTime ADataDocumento,
                                         TDateTime ADataMovimento, int AAnnoCompetenza, int AMeseCompetenza);
// The same, 0 when that date falls in a period already settled.
TDateTime AssegnaDataEffettuazioneOperazione(const TRegoleDateIva &R, TDateTime ADataDocumento,
                                             TDateTime ADataMovimento, int AAnnoCompetenza, int AMeseCompetenza);

// A date may still be settled in year AAnno: 0 passes, otherwise the year must have its
// settlement row and the date be after its last settlement.
bool ControllaDataLiquidazione(const TRegoleDateIva &R, int AAnno, TDateTime ADataTest);
// Year and month form: both 0 pass; otherwise the last day of that month (a month that does not
// exist fails).
bool ControllaDataLiquidazione(const TRegoleDateIva &R, int AAnno, int AAnnoCompetenza, int AMeseCompetenza);

bool TestAcquistoMesePrecedente(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE);
// As above, by the quarterly rule whatever the settlement's periodicity.
bool TestAcquistoTrimestrePrecedente(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                     int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE);
// A document of a year after 2016 registered in a later year.
bool TestAcquistoAnnoPrecedente(TDateTime DataDocumento, TDateTime DataMovimento);

// The competence period of a purchase head: true with Anno and Mese set when the operation date is
// known and not yet settled; false leaves the head's as they are.
bool CompetenzaAcquistiPerDocumento(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                    int AnnoCompetenza, int MeseCompetenza, int &Anno, int &Mese);
// The same on a VAT head being edited or inserted (DataDocumento, AnnoCompetenza, MeseCompetenza);
// a head in another state is left alone.
void ImpostaCompetenzaAcquistiPerDocumento(const TRegoleDateIva &R, TDataSet *TTestaIva, TDateTime ADataMovimento);

// The accounting competence date of a purchase entry / of a sales entry.
TDateTime AssegnaDataCompetenzaAcquisti(const TRegoleDateIva &R, TDateTime ADataDocumento, TDateTime ADataMovimento,
                                        int AAnnoCompetenza, int AMeseCompetenza, int AFlFatturaCEE);
TDateTime AssegnaDataCompetenzaVendite(const TRegoleDateIva &R, TDateTime ADataDocumento, TDateTime ADataMovimento,
                                       int AAnnoCompetenza, int AMeseCompetenza);

// The month `giorni` days after (Anno, Mese): d / 30 months rounded up.
void SpostaMesePerGiorni(int &Anno, int &Mese, int giorni);

// DataCompetenza of a VAT head or row being written (TipoRegistro, DataDocumento, DataMovimento,
// AnnoCompetenza, MeseCompetenza, FlLibero01, FlTipoDocumento, IdIva as the dataset has them).
// Any fault leaves the line unchanged.
void CalcolaDataCompetenzaIva(const TRegoleDateIva &R, TDataSet *DataSet);
// AnnoCompetenza and MeseCompetenza of the line: moved by the code's PerCompetenza from the
// registration month, else AnnoD and MeseD. Faults are ignored.
void CalcolaPeriodoCompetenzaIva(const TRegoleDateIva &R, TDataSet *DataSet, int AnnoD, int MeseD);

QString FlDetrazioneIvaTesto(int FlDetrazioneIva);
