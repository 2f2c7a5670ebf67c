/*
 * Looks up one phase of a product's cycle and leaves its values in the reader's public fields. The
 * production flag fixed at construction picks one of two SELECT lists, and SetCommandText
 * completes that list with a WHERE on product, variant and phase. It has to run before Locate,
 * which binds parameters by the names in that text. Locate runs the query, checks the first row
 * again in code, then either copies it into the fields or resets them, so they describe the last
 * request alone.
 */
#include "warehouse/cicli/dati_ciclo_fase.h"
#include "warehouse/cicli/cicli_interno.h"

#include "context/config/config_ditta.h"
#include "context/config/config_sprb01.h"
#include "data/xdataset.h"

namespace cc = CicliComune;

// Uses the same column names as the other list, so Locate reads both alike. FlControllaFase is
// worked out here: 1 when a previous phase is named, 0 when it is empty or NULL. A phase with no
// row in CLVFasi gets FlUtilizzo -1, which is neither usable (0) nor obsolete (1).
const char *const ElencoCampiCicloProduzione =
    "SELECT S.IdProdotto, S.IdVariante, C.NumSequenza, C.IdFase, C.IdUm, C.Quantita, C.Costo, C.CostoForfait, "
    "C.IdFornitorePref, C.IdFasePrec, C.IdFaseSucc, CASE WHEN C.IdFasePrec <> '' THEN 1 ELSE 0 END AS "
    "FlControllaFase, A.FlTipoValFP, ISNULL( F.FlUtilizzo, -1 ) AS FlUtilizzo, ISNULL( F.DsFase, '' ) AS DsFase, "
    "C.FlFaseEsterna, S.DataInizio, S.DataFine, C.LavorazioneHH, C.LavorazioneMM, C.LavorazioneSS, "
    "C.LavorazioneMS, C.SetupHH, C.SetupMM, C.SetupSS, C.CostoAggiuntivo, S.IdAlternativa, C.IdRisorsaPref, "
    "C.IdCiclo, ISNULL( F.FlFaseCapacita, 0 ) AS FlFaseCapacita, C.CapacitaQta FROM PRDArticoliSchedeT S INNER "
    "JOIN PRDSchedaTecnicaT T ON T.KSchedaTecT = S.KSchedaTecT INNER JOIN PRDCicliFasi C ON C.IdCiclo = "
    "T.IdCiclo LEFT JOIN Articoli A ON A.IdProdotto = S.IdProdotto LEFT JOIN CLVFasi F ON F.IdFase = C.IdFase ";

// This source has no validity dates, alternative or IdCiclo, so code that reads or filters on
// those must test the production flag first. The phase is S.IdFase here but C.IdFase in the other
// list.
const char *const ElencoCampiCicloFasi =
    "SELECT S.IdProdotto, S.IdVariante, S.NumSequenza, S.IdFase, S.IdUm, S.Quantita, S.Costo, S.CostoForfait, "
    "S.IdFornitorePref, S.IdFasePrec, S.IdFaseSucc, S.FlControllaFase, S.FlTipoValFP, S.FlUtilizzo, ISNULL( "
    "F.DsFase, '' ) AS DsFase, ISNULL( F.FlFaseEsterna, -1 ) AS FlFaseEsterna, CAST( 0 AS INTEGER ) AS "
    "FlFaseCapacita, CAST( 1 AS FLOAT ) AS CapacitaQta FROM CLVArticoliFasi S LEFT JOIN CLVFasi F ON F.IdFase = "
    "S.IdFase ";

TXDatiCicloFase::TXDatiCicloFase(TXDatabase *DB, bool AModuloProduzione) : FModuloProduzione(AModuloProduzione)
{
    if (FModuloProduzione && ConfigDitta)
        FDataAttivazione = ConfigDitta->SPRB01().DataAttivazione();
    // The statement is not set here because SetCommandText and GetElencoCampi are virtual: called
    // from a constructor, they would ignore a derived reader's versions.
    FQuery = std::make_unique<TXSQLDataSet>();
    FQuery->SetSQLConnection(DB);
}

// Defined here because the header only declares TXSQLDataSet, and unique_ptr needs the whole type
// to delete it.
TXDatiCicloFase::~TXDatiCicloFase() = default;

QString TXDatiCicloFase::GetElencoCampi()
{
    return QLatin1String(FModuloProduzione ? ElencoCampiCicloProduzione : ElencoCampiCicloFasi);
}

void TXDatiCicloFase::SetCommandText()
{
    QString sql = GetElencoCampi();
    // A negative :IdAlternativa switches the alternative condition off; the name appears twice but
    // is bound once.
    if (FModuloProduzione)
        sql += QStringLiteral("WHERE S.IdProdotto = :IdProdotto AND S.IdVariante = :IdVariante AND C.IdFase = "
                              ":IdFase AND :Data BETWEEN S.DataInizio AND S.DataFine AND ( :IdAlternativa < 0 OR "
                              "S.IdAlternativa = :IdAlternativa )");
    else
        sql += QStringLiteral("WHERE S.FlUtilizzo = 0 AND S.IdProdotto = :IdProdotto AND S.IdVariante = "
                              ":IdVariante AND S.IdFase = :IdFase");
    FQuery->SetCommandText(sql);
}

bool TXDatiCicloFase::Locate(const QString &IdProdotto, const QString &IdVariante, const QString &IdFase,
                             TDateTime DataRicerca, int IdAlternativa)
{
    TXSQLDataSet *q = FQuery.get();
    q->Close();
    cc::ImpostaTesto(q, QStringLiteral("IdProdotto"), IdProdotto);
    cc::ImpostaTesto(q, QStringLiteral("IdVariante"), IdVariante);
    cc::ImpostaTesto(q, QStringLiteral("IdFase"), IdFase);
    // Only the production text contains these two parameters; without production the date and the
    // alternative play no part in the search.
    if (FModuloProduzione) {
        q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(DataRicerca);
        q->Params.ParamByName(QStringLiteral("IdAlternativa")).SetAsInteger(IdAlternativa);
    }
    q->Open();
    cc::TChiudi chiudi{q};
    // The server matches codes without regard to case: only the codes as written are this phase.
    bool trovato = !q->Eof() && cc::Testo(q, QStringLiteral("IdProdotto")) == IdProdotto &&
                   cc::Testo(q, QStringLiteral("IdVariante")) == IdVariante && cc::Testo(q, QStringLiteral("IdFase")) == IdFase;
    if (trovato && FModuloProduzione) {
        // Here -1 alone means any alternative. Another negative, say -2, passes the SQL condition
        // but must then equal the row's own alternative.
        if (IdAlternativa != -1 && cc::Intero(q, QStringLiteral("IdAlternativa")) != IdAlternativa)
            trovato = false;
        else if (DataRicerca < cc::Data(q, QStringLiteral("DataInizio")) || DataRicerca > cc::Data(q, QStringLiteral("DataFine")))
            trovato = false;
    }
    // The requested codes are kept even when nothing is found.
    FIdProdotto = IdProdotto;
    FIdVariante = IdVariante;
    FIdFase = IdFase;
    // Resetting everything keeps the values of an earlier phase from passing for this one's.
    if (!trovato) {
        FNumSequenza = 0;
        FQuantita = FCosto = FCostoForfait = 0;
        FFlControllaFase = FFlTipoValFP = 0;
        FIdUM.clear();
        FIdFornitorePref.clear();
        FIdFasePrec.clear();
        FIdFaseSucc.clear();
        FObsoleto = false;
        return false;
    }
    FNumSequenza = cc::Intero(q, QStringLiteral("NumSequenza"));
    FIdUM = cc::Testo(q, QStringLiteral("IdUm"));
    FQuantita = cc::Numero(q, QStringLiteral("Quantita"));
    FCosto = cc::Numero(q, QStringLiteral("Costo"));
    FCostoForfait = cc::Numero(q, QStringLiteral("CostoForfait"));
    FIdFornitorePref = cc::Testo(q, QStringLiteral("IdFornitorePref"));
    FIdFasePrec = cc::Testo(q, QStringLiteral("IdFasePrec"));
    FIdFaseSucc = cc::Testo(q, QStringLiteral("IdFaseSucc"));
    FFlControllaFase = cc::Intero(q, QStringLiteral("FlControllaFase"));
    FFlTipoValFP = cc::Intero(q, QStringLiteral("FlTipoValFP"));
    // With production an article that names no valuation takes the company's.
    if (FModuloProduzione && FFlTipoValFP == 0 && ConfigDitta)
        FFlTipoValFP = ConfigDitta->SPRB01().FlTipoValFP();
    // A phase missing from CLVFasi reads -1 and so does not count as obsolete.
    FObsoleto = cc::Intero(q, QStringLiteral("FlUtilizzo")) == 1;
    return true;
}
