// A subcontractor's price of a phase: the company's procedure spLeggiPrezzoTerzista, on the embedded
// company a C++ function registered here, and the price taken from its answer by the list kind.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/errori_db.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/xdataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using namespace CicliComune;

namespace
{
// Accepts the date in whichever form the caller bound it. A null gives 0, a Qt date or date-time
// is converted, and other types are read as a number that already holds the date.
TDateTime DataProcListino(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    return v.toDouble();
}

// spLeggiPrezzoTerzista on the embedded company. The CLVListini rows of the supplier, product,
// variant and phase valid at DataLis, in the currency asked, else in the accounting currency
// IdDivisaGes; with FlQuantita 1 the row of the largest Quantita not above the one asked (ties by
// the latest start), else the latest start; TipoListino 2 when the row has a flat price, else 1.
// No row: an empty result.
void ProceduraLeggiPrezzoTerzista(TChiamataProcedura &c)
{
    // The date is bound as year-first text of fixed width, a form in which alphabetical order is
    // also time order, so the two range conditions on DataInizio and DataFine can compare it
    // directly.
    const QString data =
        QDateTimeDaData(DataProcListino(c.Valore(QStringLiteral("DataLis")))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const bool perQuantita = c.Valore(QStringLiteral("FlQuantita")).toInt() == 1;
    const double quantita = c.Valore(QStringLiteral("Quantita")).toDouble();
    // The columns are declared before the search, so an answer with no row still has its fields.
    // Their order must match the values passed to AggiungiRiga below, which go by position.
    c.AggiungiColonna(QStringLiteral("IdDivisa"), ftString, 3);
    c.AggiungiColonna(QStringLiteral("Prezzo"), ftFloat);
    c.AggiungiColonna(QStringLiteral("PrezzoForf"), ftFloat);
    c.AggiungiColonna(QStringLiteral("IdUm"), ftString, 3);
    c.AggiungiColonna(QStringLiteral("IdUm2"), ftString, 3);
    c.AggiungiColonna(QStringLiteral("PrezzoUM2"), ftFloat);
    c.AggiungiColonna(QStringLiteral("IdUm3"), ftString, 3);
    c.AggiungiColonna(QStringLiteral("PrezzoUM3"), ftFloat);
    for (const char *s : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        c.AggiungiColonna(QString::fromLatin1(s), ftFloat);
    c.AggiungiColonna(QStringLiteral("TipoListino"), ftSmallint);
    c.AggiungiColonna(QStringLiteral("Quantita"), ftInteger);
    // The first currency that yields a row ends the search. When both currencies are the same and
    // no row is found, the second pass just repeats the query without result.
    for (const QString &divisa : {c.Valore(QStringLiteral("IdDivisa")).toString(), c.Valore(QStringLiteral("IdDivisaGes")).toString()}) {
        QSqlQuery q(c.Database.Connessione());
        q.setForwardOnly(true);
        // The placeholders are positional: four keys, the currency, the date twice, then the
        // quantity when asked for. With rows for 1, 100 and 500 pieces and 250 asked, the row of
        // 100 is taken; below the smallest break this currency gives nothing and the next one is
        // tried.
        q.prepare(QStringLiteral("SELECT IdDivisa, Costo, CostoForfait, IdUm, IdUm2, CostoUM2, IdUm3, CostoUM3, Sconto1, "
                                 "Sconto2, Sconto3, Sconto4, Sconto5, Quantita FROM CLVListini "
                                 "WHERE IdFornitore = ? AND IdProdotto = ? AND IdVariante = ? AND IdFase = ? AND IdDivisa = ? "
                                 "AND DataInizio <= ? AND DataFine >= ? ") +
                  (perQuantita ? QStringLiteral("AND Quantita <= ? ORDER BY Quantita DESC, DataInizio DESC LIMIT 1")
                               : QStringLiteral("ORDER BY DataInizio DESC LIMIT 1")));
        for (const char *p : {"IdFornitore", "IdProdotto", "IdVariante", "IdFase"})
            q.addBindValue(c.Valore(QString::fromLatin1(p)).toString());
        q.addBindValue(divisa);
        q.addBindValue(data);
        q.addBindValue(data);
        if (perQuantita)
            q.addBindValue(quantita);
        if (!q.exec())
            throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("la lettura del listino terzisti"), q.lastError()));
        if (!q.next())
            continue;
        const double forfait = q.value(2).toDouble();
        // A null CostoForfait reads as 0 and so gives kind 1. The quantity column is an integer,
        // so a break stored as 12.5 is returned as 12, although the filter compared the full
        // value.
        c.AggiungiRiga({q.value(0), q.value(1), forfait, q.value(3), q.value(4), q.value(5), q.value(6), q.value(7),
                        q.value(8), q.value(9), q.value(10), q.value(11), q.value(12), forfait != 0 ? 2 : 1,
                        static_cast<int>(q.value(13).toDouble())});
        return;
    }
}

void DichiaraParametriListino(TXStoredProc *sp)
{
    // The parameters are created once, and later calls only overwrite their values; without this
    // test every call would append nine more.
    if (sp->Params().Count() > 0)
        return;
    struct {
        const char *Nome;
        TFieldType Tipo;
    } const parametri[] = {{"@IdFornitore", ftString}, {"@IdProdotto", ftString}, {"@IdVariante", ftString},
                           {"@IdFase", ftString},      {"@IdDivisa", ftString},   {"@IdDivisaGes", ftString},
                           {"@DataLis", ftDateTime},   {"@FlQuantita", ftInteger}, {"@Quantita", ftFloat}};
    for (const auto &p : parametri)
        sp->Params().CreateParam(p.Tipo, QLatin1String(p.Nome));
}

// A null string is replaced by an empty one, because in SQL an equality with NULL matches no row,
// while an empty variant or phase is a key that can be matched.
void TestoListino(TXStoredProc *sp, const char *nome, const QString &v)
{
    sp->ParamByName(QLatin1String(nome))->SetAsString(v.isNull() ? QStringLiteral("") : v);
}
} // namespace

void RegistraProcedureClvSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spLeggiPrezzoTerzista"), ProceduraLeggiPrezzoTerzista);
}

// Finding no price is not an error: the result then has TipoPrezzo 0, price 0 and an empty
// IdDivisa. An unknown currency or a missing procedure throws EXError instead.
void TDMIBClv::CLV_LeggiPrezzoTerzista(const TParamCLVListino &AParamCLVListino, TDatiCLVListino &Result)
{
    Result = TDatiCLVListino();
    TXQuery *divise = DMIBase ? DMIBase->Query(QStringLiteral("lkDivise")) : nullptr;
    if (divise && !divise->Active())
        divise->Open();
    if (!divise || !divise->Locate(QStringLiteral("IdDivisa"), AParamCLVListino.IdDivisa, {}))
        throw EXError(QStringLiteral("Codice divisa <%1> non valido").arg(AParamCLVListino.IdDivisa));
    // The decimals belong to the currency asked, since the price is brought into that currency
    // before it is rounded at the end.
    const int decPrezzo = Intero(divise, QStringLiteral("DecPrezzo"));

    auto *sp = dynamic_cast<TXStoredProc *>(DataSet(QStringLiteral("spLeggiPrezzoTerzista")));
    if (!sp)
        throw EXError(QStringLiteral("Procedura spLeggiPrezzoTerzista non disponibile"));
    // The destructor closes the procedure on every way out, also when Open or the reading of a
    // field throws.
    struct TChiudiProc {
        TXStoredProc *p;
        ~TChiudiProc() { p->Close(); }
    } chiudi{sp};
    sp->Close();
    DichiaraParametriListino(sp);
    TestoListino(sp, "IdFornitore", AParamCLVListino.IdFornitore);
    TestoListino(sp, "IdProdotto", AParamCLVListino.IdProdotto);
    TestoListino(sp, "IdVariante", AParamCLVListino.IdVariante);
    TestoListino(sp, "IdFase", AParamCLVListino.IdFase);
    TestoListino(sp, "IdDivisa", AParamCLVListino.IdDivisa);
    TestoListino(sp, "IdDivisaGes", IdMonetaConto(0));
    sp->ParamByName(QStringLiteral("DataLis"))->SetAsDateTime(AParamCLVListino.DataTest);
    sp->ParamByName(QStringLiteral("FlQuantita"))
        ->SetAsInteger(Config(QStringLiteral("SCLV"), QStringLiteral("01"), QStringLiteral("FlListiniQta"), 0));
    sp->ParamByName(QStringLiteral("Quantita"))->SetAsFloat(AParamCLVListino.Quantita);
    sp->Open();
    // When there is no row, the two readers below return 0 or an empty text without touching the
    // fields.
    const bool riga = !sp->Eof();
    auto n = [sp, riga](const char *c) { return riga ? Numero(sp, QString::fromLatin1(c)) : 0.0; };
    auto t = [sp, riga](const char *c) { return riga ? Testo(sp, QString::fromLatin1(c)) : QString(); };
    Result.Sconto1 = n("Sconto1");
    Result.Sconto2 = n("Sconto2");
    Result.Sconto3 = n("Sconto3");
    Result.Sconto4 = n("Sconto4");
    Result.Sconto5 = n("Sconto5");
    Result.TipoPrezzo = riga ? Intero(sp, QStringLiteral("TipoListino")) : 0;
    Result.Quantita = riga ? Intero(sp, QStringLiteral("Quantita")) : 0;
    const QString um = AParamCLVListino.IdUm;
    // Kinds 1, 7 and 9 are priced by unit of measure. If the row has PZ at 2.00 and KG at 5.00,
    // asking for KG gives 5.00 and asking for MT gives 0. The function registered above answers
    // only 1 or 2.
    switch (Result.TipoPrezzo) {
    case 1:
    case 7:
    case 9:
        Result.Prezzo = um == t("IdUm")    ? n("Prezzo")
                        : um == t("IdUm2") ? n("PrezzoUM2")
                        : um == t("IdUm3") ? n("PrezzoUM3")
                                           : 0;
        break;
    case 2:
    case 4:
    case 6:
    case 8:
    case 10: Result.Prezzo = n("PrezzoForf"); break;
    case 3:
    case 5: Result.Prezzo = n("Prezzo"); break;
    default: Result.Prezzo = 0; break;
    }
    const QString divisa = t("IdDivisa");
    Result.FlagDivisa = divisa == AParamCLVListino.IdDivisa;
    // A price in another currency is taken as accounting currency and divided by the factor of the
    // currency asked: 100 with a factor of 1.25 becomes 80. With no row this branch also runs, on
    // a price of 0.
    if (!Result.FlagDivisa) {
        const double fattore =
            FattoreCambioMonetaConto(AParamCLVListino.IdDivisa, AParamCLVListino.Cambio, AParamCLVListino.DataTest);
        // A currency with no factor gives no price rather than a division by nothing.
        const double r = fattore != 0 ? Result.Prezzo / fattore : 0;
        Result.Prezzo = std::isfinite(r) ? r : 0;
    }
    Result.Prezzo = ArrotondaMultiplo(0, decPrezzo, Result.Prezzo, 0);
    // This stays the currency of the list row even after a conversion, while Prezzo is by then in
    // the currency asked; FlagDivisa tells the two situations apart.
    Result.IdDivisa = divisa;
}
