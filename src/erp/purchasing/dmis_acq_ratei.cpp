// The accruals and deferrals of a posted purchase row: the share of its amount whose competence
// period lies outside the row's fiscal year moves to an accrual or deferral account through two
// more rows of the same entry.
#include "erp/purchasing/dmis_acq.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"

namespace
{
double RateiNumero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

int RateiIntero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

TDateTime RateiData(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? TDateTime(0) : DateOf(f->AsDateTime());
}

IDMIBCge *RateiCge()
{
    IServiziContabilita *s = ServiziContabilita();
    IDMIBCge *cge = s ? s->Cge() : nullptr;
    if (!cge)
        throw EXError(QStringLiteral("Contabilità generale non disponibile per il calcolo di ratei e risconti"));
    return cge;
}
}  // namespace

void TDMISAcq::GeneraRateiRisconti(TDataSet *Rigo, const QString &IdCausale)
{
    // 1. Only a row with a whole competence period reaching outside its own fiscal year, on an
    // economic account.
    const TDateTime inizio = RateiData(Rigo, "DataInizioComp");
    const TDateTime fine = RateiData(Rigo, "DataFineComp");
    if (inizio <= 0 || fine <= 0)
        return;
    IDMIBCge *cge = RateiCge();
    const int esercizioRigo = RateiIntero(Rigo, "Esercizio");
    QString msg;
    if (cge->ControlloDataMC(inizio, msg, false) == esercizioRigo && cge->ControlloDataMC(fine, msg, false) == esercizioRigo)
        return;
    const QString contoTp = Rigo->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString conto = Rigo->FieldByName(QStringLiteral("IdConto"))->AsString();
    TXlkTable *piano = DMIBase ? DMIBase->Lookup(QStringLiteral("lkPianoConti")) : nullptr;
    if (!piano)
        throw EXError(QStringLiteral("Piano dei conti non disponibile"));
    if (!piano->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{contoTp, conto}, {}))
        return;
    const int tipoConto = RateiIntero(piano, "FlTipoConto");
    if (tipoConto != 3 && tipoConto != 4)
        return;

    // 2. The kind and its account, by the causal's previous-year flag.
    bool precedente = FlCompetenza;
    if (TXlkTable *causali = cge->lkCausaliCont();
        causali && causali->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        precedente = RateiIntero(causali, "FlEsercizioPrec") == 1;
    const bool rateo = precedente;
    const char *nomeConto = tipoConto == 3 ? (precedente ? "IdRateiP" : "IdRiscontiA")
                                           : (precedente ? "IdRateiA" : "IdRiscontiP");
    const QString contoRateo = LeggiContoFisso(QLatin1String(nomeConto), IdCausale);
    if (contoRateo.isEmpty())
        throw EXError(QStringLiteral("Conto <%1> non configurato per la causale <%2>")
                          .arg(QLatin1String(nomeConto), IdCausale));

    // 3. The reference date: the end of the previous fiscal year, else of the document's.
    TDateTime riferimento = DatiEsercizio.DataFine;
    if (precedente) {
        TDatiProtCont prec;
        if (EsercizioPrec == 0 || !cge->LeggiDatiNumEsercizio(EsercizioPrec, prec))
            throw EXError(QStringLiteral("Esercizio precedente non trovato per l'esercizio <%1>")
                              .arg(DatiEsercizio.Esercizio));
        riferimento = prec.DataFine;
    }
    riferimento = DateOf(riferimento);
    const double giorniTotali = fine - inizio + 1;
    if (giorniTotali <= 0)
        return;

    // 4. The base amount and the sides of the two rows.
    const int decBase = Formati().GetDecimali(fnValoreIT);
    const double dare = RateiNumero(Rigo, "Dare");
    const bool primoInDare = ConfrontaValori(decBase, dare, 0) != 0;
    const double base = primoInDare ? dare : RateiNumero(Rigo, "Avere");

    // 5-6. The days that move and their share. A period that ends before the reference date has
    // nothing to defer, one that starts after it nothing to accrue: no share then, never a negative
    // one.
    double giorni = 0;
    if (rateo)
        giorni = riferimento - inizio + 1;
    else if (inizio > riferimento)
        giorni = giorniTotali;
    else
        giorni = fine - riferimento;
    if (giorni <= 0)
        return;
    if (giorni > giorniTotali)
        giorni = giorniTotali;
    const double importo = Arrotonda(decBase, base * giorni / giorniTotali);
    if (ConfrontaValori(decBase, importo, 0) == 0)
        return;

    // 7. The base currency at the row's date: its own rate of 1 when the registry has none.
    const TDateTime dataMovimento = RateiData(Rigo, "DataMovimento");
    // The year's own accounting currency, else the company's for that year, else the current one.
    QString divisaBase = DatiEsercizio.IdDivisa;
    if (divisaBase.isEmpty())
        divisaBase = IdMonetaConto(esercizioRigo);
    if (divisaBase.isEmpty())
        divisaBase = IdMonetaConto(0);
    TDateTime dataCambio = 0;
    double cambio = 0;
    LeggiCambio(divisaBase, dataMovimento, 1, dataCambio, cambio);
    if (cambio == 0) {
        cambio = 1;
        dataCambio = dataMovimento;
    }

    // 8-9. The two rows: the accrual or deferral account on the source row's side, the source
    // account on the other.
    const int origine = RateiIntero(Rigo, "FlOrigine") + 100;
    const int testa = RateiIntero(Rigo, "KMovConT");
    const auto scrivi = [&](const QString &tp, const QString &codice, bool inDare) {
        TRigheCont->Append();
        InizializzaRigoContabile();
        TRigheCont->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(SezioneCont * 1024);
        ++SezioneCont;
        TRigheCont->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(tp);
        TRigheCont->FieldByName(QStringLiteral("IdConto"))->SetAsString(codice);
        TRigheCont->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(divisaBase);
        if (dataCambio > 0)
            TRigheCont->FieldByName(QStringLiteral("DataCambio"))->SetAsDateTime(dataCambio);
        TRigheCont->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio);
        TRigheCont->FieldByName(QStringLiteral("Dare"))->SetAsFloat(inDare ? importo : 0);
        TRigheCont->FieldByName(QStringLiteral("Avere"))->SetAsFloat(inDare ? 0 : importo);
        TRigheCont->FieldByName(QStringLiteral("DareDivisa"))->SetAsFloat(inDare ? importo : 0);
        TRigheCont->FieldByName(QStringLiteral("AvereDivisa"))->SetAsFloat(inDare ? 0 : importo);
        TRigheCont->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(origine);
        if (FlDef)
            TRigheCont->FieldByName(QStringLiteral("KMovConT"))->SetAsInteger(testa);
        TRigheCont->Post();
    };
    scrivi(QStringLiteral("SC"), contoRateo, primoInDare);
    scrivi(contoTp, conto, !primoInDare);
}
