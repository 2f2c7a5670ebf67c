/*
 * Runs the whole totals calculation of a document and keeps the one module instance the free
 * functions at the end share. CalcolaTotali goes through numbered steps that pass their results on
 * through CDati, and each step relies on what the earlier ones left there, so their order is part
 * of the calculation. The parameters travel along as input and output, since some steps change
 * them. A running mark refuses a second calculation on the same instance. Readings that stay the
 * same over a series of documents can be kept between calculations through SetLettureCostanti.
 */
#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas03.h"
#include "context/dataset_modulo.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_condivisi.h"
#include "context/registro_eventi.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "documents/totals/letture_totali.h"
#include "platform/cartelle_speciali.h"
#include "ui/forms/messaggi.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace
{
// The application object owns the module. This pointer turns null by itself if the application
// deletes it first, so a later LiberaTotali finds nothing to delete.
QPointer<TDMICalcoloTotaliDocs> FTotali;

constexpr TGenereDatasetModulo TotQ = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo TotS = TGenereDatasetModulo::SQL;

// The list is built at the first call and stays for the life of the program. The accessors below
// find a dataset by its Nome, and the code that runs a query sets its parameters by name, so a
// change to either must be made in both places.
const std::vector<TDefDatasetModulo> &DefinizioniTotali()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "qAppoProv", .Genere = TotQ, .Alias = "LocalDatabase"},
        {.Nome = "qAppoDef", .Genere = TotQ},
        {.Nome = "qFunzioni", .Genere = TotQ},
        {.Nome = "qFunzioniTMP", .Genere = TotQ, .Alias = "LocalDatabase"},
        {.Nome = "qDatiFornitore",
         .Genere = TotS,
         .Sql = "SELECT F.IdNazione, N.FlMembroCEE, F.IdCausFattura, F.IdCausaleFT, \n"
                "CFA.IdCausaleCont AS IdCausaleContFA, CFT.IdCausaleCont AS IdCausaleContFT,\n"
                "CCA.FlFatturaCEE AS FlFatturaCeeFA, CCT.FlFatturaCEE AS FlFatturaCeeFT\n"
                "FROM Fornitori F\n"
                "LEFT JOIN Nazioni N ON N.IdNazione = F.IdNazione\n"
                "LEFT JOIN CausaliFattFor CFA ON CFA.IdCausale = F.IdCausFattura\n"
                "LEFT JOIN CLVCausaliFatture CFT ON CFT.IdCausale = F.IdCausaleFT\n"
                "LEFT JOIN CausaliContab CCA ON CCA.IdCausale = CFA.IdCausaleCont\n"
                "LEFT JOIN CausaliContab CCT ON CCT.IdCausale = CFT.IdCausaleCont\n"
                "WHERE F.IdConto = :Fornitore"},
        {.Nome = "qTotBuoniPasto",
         .Genere = TotS,
         .Sql = "SELECT SUM( V.IncassoTIKN ) AS IncassoTIKN\n"
                "FROM VenditeDettInc V\n"
                "INNER JOIN VDTipiIncasso D ON D.IdTipoIncasso = V.IdTipoIncasso AND D.FlBuonoPasto = 1\n"
                "WHERE V.KVenditaDettT = :KVenditaDettT"},
        {.Nome = "XSQLTotaliFatturaFE",
         .Genere = TotS,
         .Sql = "SELECT \n"
                "SUM( I.Arrotondamento ) AS Arrotondamento, \n"
                "SUM( I.Imponibile ) AS Imponibile, \n"
                "SUM( I.Imposta ) AS Imposta\n"
                "FROM FELFattureTeste T\n"
                "INNER JOIN FELFattRiepilogoIva I ON I.KFatturaT = T.KFatturaT\n"
                "WHERE T.KFattCliT = :KFattCliT AND I.AliquotaIva = :Aliquota\n"
                "HAVING COUNT(*) > 0"},
        {.Nome = "XSQLTotaliFatturaFEA",
         .Genere = TotS,
         .Sql = "SELECT \n"
                "SUM( I.Arrotondamento ) AS Arrotondamento, \n"
                "SUM( I.Imponibile ) AS Imponibile, \n"
                "SUM( I.Imposta ) AS Imposta\n"
                "FROM FEAFattureTeste T\n"
                "INNER JOIN FEAFattRiepilogoIva I ON I.KFatturaT = T.KFatturaT\n"
                "WHERE T.KFatturaT = :KFattura AND I.AliquotaIva = :Aliquota\n"
                "HAVING COUNT(*) > 0"},
        {.Nome = "XSQLValoriFatturaRif",
         .Genere = TotS,
         .Sql = "SELECT TI.Importo1 AS ImponibileFattura, \n"
                "ISNULL( T1.Importo1, 0 ) AS ImponibileRABase,\n"
                "ISNULL( T2.Importo1, 0 ) AS ImponibileRAAgg\n"
                "FROM FattureCliTeste TF\n"
                "INNER JOIN FattureCliTot TI ON TI.KFattCliT = TF.KFattCliT AND TI.TipoRecord = 'TII' AND "
                "TI.Progressivo = 1\n"
                "LEFT JOIN FattureCliTot T1 ON T1.KFattCliT = TF.KFattCliT AND T1.TipoRecord = 'TDN' AND "
                "T1.Progressivo = 2\n"
                "LEFT JOIN FattureCliTot T2 ON T2.KFattCliT = TF.KFattCliT AND T2.TipoRecord = 'TDN' AND "
                "T2.Progressivo = 3\n"
                "WHERE TF.KFattCliT = :KFattCliT"},
    };
    return elenco;
}
} // namespace

TDMICalcoloTotaliDocs::TDMICalcoloTotaliDocs(QObject *owner) : TXKP7DataModule(owner)
{
    setObjectName(QStringLiteral("DMICalcoloTotaliDocs"));
    // The database is handed over as a function, so each call reads the FDatabase of that moment.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniTotali(), [this] { return Database(); });
}

// The datasets go first, while the module is still whole, because the function they were given
// refers back to it.
TDMICalcoloTotaliDocs::~TDMICalcoloTotaliDocs() { FDataSet.reset(); }

TXDatabase *TDMICalcoloTotaliDocs::Database() const { return DatabaseModulo(FDatabase); }

void TDMICalcoloTotaliDocs::SetLettureCostanti(bool costanti)
{
    // Asking again for the state already in force changes nothing, so a second call with true
    // keeps the readings gathered so far.
    if (costanti == (FCostanti != nullptr))
        return;
    if (!costanti)
        FCostanti.reset();
    else
        FCostanti = std::make_shared<TLettureCostantiTotali>();
    // The VAT codes too are read once for the pass.
    Aliquote.SetPassaggio(costanti);
}

// Lets several modules work on one set of readings. The set given replaces the current one, and a
// null pointer switches the readings off like the call with false.
void TDMICalcoloTotaliDocs::SetLettureCostanti(const std::shared_ptr<TLettureCostantiTotali> &letture)
{
    if (!letture) {
        SetLettureCostanti(false);
        return;
    }
    FCostanti = letture;
    Aliquote.SetPassaggio(true);
}

TDataSet *TDMICalcoloTotaliDocs::DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
TXQuery *TDMICalcoloTotaliDocs::QAppoProv() { return FDataSet->Query(QStringLiteral("qAppoProv")); }
TXQuery *TDMICalcoloTotaliDocs::QAppoDef() { return FDataSet->Query(QStringLiteral("qAppoDef")); }
TXQuery *TDMICalcoloTotaliDocs::QFunzioni() { return FDataSet->Query(QStringLiteral("qFunzioni")); }
TXQuery *TDMICalcoloTotaliDocs::QFunzioniTMP() { return FDataSet->Query(QStringLiteral("qFunzioniTMP")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::QDatiFornitore() { return FDataSet->SQL(QStringLiteral("qDatiFornitore")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::QTotBuoniPasto() { return FDataSet->SQL(QStringLiteral("qTotBuoniPasto")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLTotaliFatturaFE() { return FDataSet->SQL(QStringLiteral("XSQLTotaliFatturaFE")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLTotaliFatturaFEA() { return FDataSet->SQL(QStringLiteral("XSQLTotaliFatturaFEA")); }
TXSQLDataSet *TDMICalcoloTotaliDocs::XSQLValoriFatturaRif() { return FDataSet->SQL(QStringLiteral("XSQLValoriFatturaRif")); }

namespace
{
// The texts of the calculation, as the user and the event log read them.
const QString TestoErrorePagamento = QStringLiteral("Errore in lettura pagamento <");
const QString TestoCalcoloInCorso =
    QStringLiteral("TDMICalcoloTotaliDocs: un calcolo dei totali è già in corso, non se ne può avviare un altro");
const QString EventoTotali = QStringLiteral("CTOTD");

bool DocLatoAcquisti(int tipo) { return (tipo >= 10 && tipo <= 14) || (tipo >= 20 && tipo <= 22); }

// A null dataset counts as not being edited, so callers need no test of their own.
bool TestaInModifica(const TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// Clears the running mark, the VAT codes and the term's rows read however the calculation ends: the
// next one reads them afresh, so a code or a term changed in between is never taken stale.
struct TGuardiaCalcolo {
    // These are references to the module's members, so the guard must end before the module does.
    // It lives as a local of CalcolaTotali.
    bool &Flag;
    TAliquoteTotali &Aliquote;
    TDMICalcoloTotaliDocs::TDecorrenzeTotali &Decorrenze;
    TGuardiaCalcolo(bool &f, TAliquoteTotali &a, TDMICalcoloTotaliDocs::TDecorrenzeTotali &d)
        : Flag(f), Aliquote(a), Decorrenze(d)
    {
        Flag = true;
        Aliquote.Apri();
        Decorrenze = {};
    }
    ~TGuardiaCalcolo()
    {
        Decorrenze = {};
        Aliquote.Chiudi();
        Flag = false;
    }
    // A copy would clear the mark and close the VAT codes when it ended, with the calculation
    // still running.
    TGuardiaCalcolo(const TGuardiaCalcolo &) = delete;
    TGuardiaCalcolo &operator=(const TGuardiaCalcolo &) = delete;
};
} // namespace

// Returns false when the rows cannot be read or a table is full, and otherwise what
// MemorizzaTotali returns. After a false from an earlier step CDati holds partial results that
// must not be used as totals. Errors such as an invalid row type arrive as exceptions, and the
// guard releases the module in that case too.
bool TDMICalcoloTotaliDocs::CalcolaTotali(TXParam_TotaliDocs &P, bool Flag)
{
    // A second calculation would overwrite the results the first is still building.
    if (FInCalcolo)
        throw EXError(TestoCalcoloInCorso);
    // The guard must come after the test above. Made before it, its end would clear the mark of
    // the calculation already running.
    TGuardiaCalcolo guardia(FInCalcolo, Aliquote, Decorrenze);
    TKDati_TotaliDocs &d = CDati;

    // 1. Header.
    AzzeraDati();
    // Cleared before the header is read, so an error during that reading cannot name the previous
    // document.
    RifDocumento.clear();
    LeggiDatiTesta(P);
    const int tipo = P.FlTipoDocumento;
    const int dec = P.DecDivisa;

    // 2.
    MovimentoInDivisa = !IsMonetaConto(P.IdDivisa, 0);

    // 3. Fixed accounts and codes.
    ContoCRDef = ContoFissoTotali(LettureCostanti(),
                                  (tipo < 10 || tipo == 101) ? QStringLiteral("IdRicavoForfait")
                                                             : QStringLiteral("IdCostoForfait"),
                                  P.IdCausaleCont);
    ContoOmaggi = ContoFissoDocTotali(LettureCostanti(), QStringLiteral("IdContoOmaggi"), P.IdCausaleCont, -1, tipo);
    IvaOmaggi = ContoFissoDocTotali(LettureCostanti(), QStringLiteral("IdIvaOmaggi"), P.IdCausaleCont, -1, tipo);
    // The order of these names is the contract with the positions 0 to 4 read below. A list that
    // comes back shorter gives empty codes for the rest, since value() returns an empty string
    // past the end.
    const auto leggiCodiciFissi = [&] {
        return LeggiCodiciIvaFissi({QStringLiteral("IdIvaSpeseIncasso"), QStringLiteral("IdIvaSpeseTrasporto"),
                                    QStringLiteral("IdIvaSpeseImballo"), QStringLiteral("IdIvaSpeseVarie"),
                                    QStringLiteral("IdIvaRidottaRistr")},
                                   P.DataRicerca);
    };
    QStringList codiciFissi;
    if (TLettureCostantiTotali *costanti = LettureCostanti()) {
        int intervallo = 0;
        // Dates within one validity interval share a single reading. The key is then the interval
        // number less 1e9, so interval 3 gives -999999997 and cannot be taken for a date. When no
        // interval is found the date itself is the key.
        const double chiave = costanti->ValiditaCodiciFissi.Intervallo(Database(), "CodiciIvaFissi", "DataValidita",
                                                                       P.DataRicerca, intervallo)
                                  ? double(intervallo) - 1e9
                                  : P.DataRicerca;
        auto it = costanti->CodiciIvaFissi.find(chiave);
        // The codes are read only when the key is new. Calling emplace straight away would run the
        // reading each time, before finding the key already there.
        if (it == costanti->CodiciIvaFissi.end())
            it = costanti->CodiciIvaFissi.emplace(chiave, leggiCodiciFissi()).first;
        codiciFissi = it->second;
    } else {
        codiciFissi = leggiCodiciFissi();
    }
    // The codes are copied into members, so the replacements made in step 4 for one customer do
    // not alter the kept list that later documents use.
    IdIvaSpeseIncasso = codiciFissi.value(0);
    IdIvaSpeseTrasporto = codiciFissi.value(1);
    IdIvaSpeseImballo = codiciFissi.value(2);
    IdIvaSpeseVarie = codiciFissi.value(3);
    IdIvaRidottaRistr = codiciFissi.value(4);
    ContoBolliVirtuali = ContoFissoTotali(LettureCostanti(), QStringLiteral("IdSpBolliVirtuali"), P.IdCausaleCont);
    // The company configuration is asked only when the fixed codes give nothing, and only if it is
    // loaded.
    if (IdIvaRidottaRistr.isEmpty() && ConfigDitta)
        IdIvaRidottaRistr = ConfigDitta->SBAS03().IdIvaRidottaRistr().trimmed();

    // 4. A private customer in another EU country may take its country's VAT codes.
    IServiziRegistri *registri = ServiziRegistri();
    if (registri && registri->CheckIsDocumentoVendita(tipo) && P.IdClienteTp == QLatin1String("CL")) {
        TParamAssegnaIdIvaClienteUE ue;
        ue.IdCliente = P.IdCliente;
        ue.IdDestinazione = P.IdDestinazione;
        ue.FlTipoRegimeOSS = registri->GetTipoRegimeOSSDocumento(tipo, P.DST);
        ue.DataDocumento = P.DataDoc;
        // The codes of transport, packing and other expenses change only with this setting, while
        // those for collection expenses and IdIvaRidottaRistr are submitted in any case. All this
        // must come before step 9, which works with the resulting codes.
        if (P.FlTipoIvaSpese == 1) {
            registri->AssegnaIdIvaClientePrivatoUE(ue, IdIvaSpeseTrasporto);
            registri->AssegnaIdIvaClientePrivatoUE(ue, IdIvaSpeseImballo);
            registri->AssegnaIdIvaClientePrivatoUE(ue, IdIvaSpeseVarie);
        }
        registri->AssegnaIdIvaClientePrivatoUE(ue, IdIvaSpeseIncasso);
        registri->AssegnaIdIvaClientePrivatoUE(ue, IdIvaRidottaRistr);
    }

    // 5. Payment term: a missing one leaves the defaults of a single cash instalment.
    if (!LeggiPagamento(P))
        MostraMessaggio(RifDocumento + TestoErrorePagamento + P.IdPagamento + QLatin1Char('>'), mtWarning, mbOK);

    // 6. Rows. A row error and a document beyond the rows' capacity have had their message: totals
    // of part of the rows would be wrong, so none are computed.
    int righe = CalcolaRighe(P, Flag);
    // A negative count means a row error. A count equal to the capacity is refused as well, so the
    // largest document accepted has one row less than CapacitaRigheTotali.
    if (righe < 0 || righe >= CapacitaRigheTotali)
        return false;
    if (!TotalizzaRighe(P, righe))
        return false;

    // 7. Nothing left to deliver bears no expenses.
    if (Flag && d.FlDocEvaso) {
        // The amounts are cleared in the parameters, so the steps below find no expenses at all,
        // and the caller sees the zeros too after the call.
        P.SpeseTrasporto = 0;
        P.SpeseImballo = 0;
        P.SpeseVarie = 0;
        P.SpeseArt15 = 0;
        P.SpeseIncasso = 0;
    }

    // 8. Alternative payment term.
    CalcolaPagamentoAlternativo(P);

    // 9. Expenses under fixed VAT codes; a full VAT table has had its warning.
    if (!CalcolaSpeseIvaFissa(P, Flag))
        return false;

    // 10.
    d.TotaleImponibile = 0;
    d.TotaleImponibileNoSCT = 0;
    // Summed again because step 9 may have changed the VAT entries. This is the total before the
    // spread expenses are added; step 15 builds TotaleImponibile once more from the final entries.
    for (int i = 0; i < d.MaxIva; ++i) {
        d.TotaleImponibile += d.VIva[i].Imponibile;
        d.TotaleImponibileNoSCT += d.VIva[i].ImportoNoSCT;
    }

    // 11. Header and payment discounts.
    CalcolaScontiTesta(P);

    // 12. Expenses to spread.
    RipartisciSpese(P);
    // The counter-values start equal to the amounts, which is right for a document in the
    // accounting currency. CalcolaControvalori replaces them for a foreign one.
    d.SpeseTrasporto = P.SpeseTrasporto;
    d.CVSpeseTrasporto = P.SpeseTrasporto;
    d.SpeseImballo = P.SpeseImballo;
    d.CVSpeseImballo = P.SpeseImballo;
    d.SpeseVarie = P.SpeseVarie;
    d.CVSpeseVarie = P.SpeseVarie;

    // 13. VAT of each entry.
    if (P.Scorporo) {
        CalcolaIvaSpeseScorporo(P);
    } else {
        // Expenses join the taxable amount before the VAT is worked out: goods of 100 with 10 of
        // expenses and a rate of 22 give a VAT of 24.20, not 22.
        for (int i = 0; i < d.MaxIva; ++i)
            d.VIva[i].Imponibile = d.VIva[i].Imponibile + d.VSpeseImp[i] + d.VIva[i].ImportoSpese;
        for (int i = 0; i < d.MaxIva; ++i) {
            TKIva_TotaliDocs &iva = d.VIva[i];
            iva.ImportoIva = 0;
            if ((iva.Imponibile != 0 || iva.Omaggio != 0 || iva.ImportoSpese != 0) && iva.Aliquota != 0) {
                double base = 0;
                double omaggio = 0;
                // Rounding amounts stay in the taxable total but bear no VAT: with an Imponibile
                // of 100.01, of which 0.01 is rounding, rate 22 is applied to 100.00. The gifts'
                // VAT is calculated apart, so each of the two has its own rounding.
                CalcolaPercentuale(base, dec, iva.Imponibile - iva.ImpArrotondamento, iva.Aliquota);
                CalcolaPercentuale(omaggio, dec, iva.Omaggio, iva.Aliquota);
                iva.ImportoIva = base + omaggio;
                AllineaIvaFatturaElettronica(P, iva);
            }
        }
        // From here SpeseVarie includes the collection expenses. Step 18 adds up SpeseVarie
        // without naming SpeseIncasso, so leaving this out would create a difference on the first
        // account.
        d.SpeseVarie = d.SpeseVarie + d.SpeseIncasso;
        d.CVSpeseVarie = d.SpeseVarie;
    }

    // 14. The document's own VAT summary.
    ConfrontaRiepilogoIva(P);

    // 15. Document totals.
    d.TotaleImponibile = 0;
    d.TotaleIvaOmaggi = 0;
    d.TotaleIva = 0;
    d.TotaleIvaRC = 0;
    for (int i = 0; i < d.MaxIva; ++i) {
        const TKIva_TotaliDocs &iva = d.VIva[i];
        d.TotaleImponibile += iva.Imponibile;
        // VAT with FlOmaggio 2 stays out of TotaleIva, so it is not part of a document total that
        // uses TotaleIva. CalcolaIvaOmaggi turns it into an account entry later.
        if (iva.FlOmaggio == 2)
            d.TotaleIvaOmaggi += iva.ImportoIva;
        else
            d.TotaleIva += iva.ImportoIva;
        if (P.FlFattCEE == 2 && iva.FlLiquidazione != 2)
            d.TotaleIvaRC += iva.ImportoIva;
    }
    // Kept in a variable because step 18 must subtract exactly the VAT that was added here.
    const double ivaDocumento = IvaDocumento(P);
    d.TotaleDocumento = d.TotaleImponibile + ivaDocumento;
    d.SpeseArt15 = P.SpeseArt15;

    // 16. Retail takings by meal vouchers.
    if (tipo == 6 && ConfrontaValori(dec, d.IncassoTicket, 0) > 0 && ConfrontaValori(dec, d.TotaleDocumento, 0) > 0) {
        // The share of the total paid by vouchers, at most 1. A total of 122 with vouchers of 61
        // gives 0.5, and an entry of 100 plus 22 of VAT becomes 50 plus 11.
        const double r =
            ConfrontaValori(dec, d.TotaleDocumento, d.IncassoTicket) > 0 ? d.IncassoTicket / d.TotaleDocumento : 1.0;
        d.TotaleDocumentoTIK = d.IncassoTicket;
        double somma = 0;
        for (int i = 0; i < d.MaxIva; ++i) {
            d.VIva[i].ImponibileTIK = Arrotonda(dec, d.VIva[i].Imponibile * r);
            d.VIva[i].ImportoIvaTIK = Arrotonda(dec, d.VIva[i].ImportoIva * r);
            somma += d.VIva[i].ImponibileTIK + d.VIva[i].ImportoIvaTIK;
        }
        // Each figure was rounded by itself, so the sum can miss the vouchers' amount by some
        // cents. The first entry's taxable part takes the difference, and the VAT parts stay as
        // calculated.
        if (ConfrontaValori(dec, somma, d.TotaleDocumentoTIK) != 0)
            d.VIva[0].ImponibileTIK += d.TotaleDocumentoTIK - somma;
        d.TotaleImponibileTIK = 0;
        d.TotaleIvaTIK = 0;
        for (int i = 0; i < d.MaxIva; ++i) {
            d.TotaleImponibileTIK += d.VIva[i].ImponibileTIK;
            d.TotaleIvaTIK += d.VIva[i].ImportoIvaTIK;
        }
    }

    // 17. Stamp duties, instalments and their deductions.
    CalcolaScadenzeBolli(P);

    // 18. Accounts.
    d.TotaleRicavi = 0;
    for (int i = 0; i < d.MaxRicavi; ++i)
        d.TotaleRicavi += d.VRicavi[i].Importo;
    // This uses the account amounts before the balancing difference below is added to them, so
    // that difference is not part of the vouchers' share.
    if (tipo == 6 && d.TotaleImponibileTIK != 0) {
        // A taxable of 0 (a document of gifts only) gives no share to divide by: the whole counts.
        const double r = ConfrontaValori(dec, d.TotaleImponibileTIK, d.TotaleImponibile) < 0 &&
                                 ConfrontaValori(dec, d.TotaleImponibile, 0) != 0
                             ? d.TotaleImponibileTIK / d.TotaleImponibile
                             : 1.0;
        double somma = 0;
        for (int i = 0; i < d.MaxRicavi; ++i) {
            d.VRicavi[i].ImportoTIK = Arrotonda(dec, d.VRicavi[i].Importo * r);
            somma += d.VRicavi[i].ImportoTIK;
        }
        if (ConfrontaValori(dec, somma, d.TotaleImponibileTIK) != 0)
            d.VRicavi[0].ImportoTIK += d.TotaleImponibileTIK - somma;
    }
    d.TotaleRicavi = d.TotaleRicavi + d.SpeseTrasporto + d.SpeseImballo + d.SpeseVarie + d.SpeseArt15 +
                     d.BolloEsenzione + d.SpeseIncassoNR;
    // Accounts and expenses together must equal the document total without VAT. With a total of
    // 122, VAT of 22 and 99.99 on the accounts, 0.01 goes on the first account, and on the first
    // cost centre too if there is one. It has to happen before the conversion in the next steps,
    // which starts from these amounts.
    const double differenza = d.TotaleDocumento - ivaDocumento - d.TotaleRicavi;
    if (differenza != 0) {
        d.VRicavi[0].Importo += differenza;
        if (d.MaxCommesse > 0)
            d.VCommesse[0].Importo += differenza;
    }

    // 19.
    d.TotaleAbbuoni = P.Abbuono;
    d.TotValoreVoucher = P.ValoreVoucher;
    d.TotValoreArrotondamenti = P.Arrotondamenti;
    d.TotValoreScontoAPagare = P.ScontoAPagare;
    d.TotValoreContributo = P.ValoreContributo;

    // 20 to 23.
    CalcolaControvalori(P);
    // When commissions come from the rows, TotalizzaRighe has already filled the table, and the
    // header step would empty it.
    if (!P.FlProvvigioniRigo)
        CalcolaProvvigioniTesta(P);
    if (!CalcolaIvaOmaggi(P))
        return false;
    // Every type passes through: the step clears what a previous purchase invoice left.
    CalcolaIvaIndetraibile(P);

    // 24. The header's collection expenses; the Tag tells the header's own handlers that the
    // engine, not the user, is writing.
    if (tipo != 11 && tipo != 21 && TestaInModifica(P.DST)) {
        const int tag = P.DST->Tag;
        P.DST->Tag = -90;
        try {
            P.DST->FieldByName(QStringLiteral("SpeseIncasso"))->SetAsFloat(P.SpeseIncasso);
        } catch (...) {
            // Restored on failure as well. Otherwise the header's handlers would go on ignoring
            // what the user types after the error.
            P.DST->Tag = tag;
            throw;
        }
        P.DST->Tag = tag;
    }

    // 25. Withholding and split payment.
    CalcolaRitenutaAcconto(P, Pagamento.NumeroRate);
    if (tipo == 0 || tipo == 1 || tipo == 2 || tipo == 11) {
        // Without the accounting services the customer cannot be checked, and the split payment
        // step is left out without an error.
        IServiziContabilita *contabilita = ServiziContabilita();
        IDMIBCge *cge = contabilita ? contabilita->Cge() : nullptr;
        if (cge && cge->IsCodiceSplitPayment(P.IdClienteTp, P.IdCliente, P.DataDoc, P.IdCausale,
                                                             QString(), QString(), 0, P.FlTipoDoc, -1, -1, -1.0,
                                                             -1))
            CalcolaSplitPayment(P, Pagamento.NumeroRate);
    }

    // 26. Header totals, when the totals are not stored.
    if (P.DSTotDoc && !P.DSTotali)
        ScriviTotaliTesta(P);
    return MemorizzaTotali(P, Flag);
}

// Gives the VAT that goes into the document total. For a purchase of 100 with VAT of 22, FlFattCEE
// 0 gives 22. With 1 the result is 0, because step 15 adds to TotaleIvaRC only when the value is
// 2, and then only for entries whose FlLiquidazione is not 2.
double TDMICalcoloTotaliDocs::IvaDocumento(const TXParam_TotaliDocs &P) const
{
    return (DocLatoAcquisti(P.FlTipoDocumento) && P.FlFattCEE != 0) ? CDati.TotaleIvaRC : CDati.TotaleIva;
}

// Takes over the tax of the electronic invoice for one VAT entry when the two differ by a
// rounding. The query depends on the side: type 1 is found by the key in the header, types 11 and
// 21 by P.KFatturaXML. Other types, and configurations below the required version, leave the entry
// as calculated.
void TDMICalcoloTotaliDocs::AllineaIvaFatturaElettronica(const TXParam_TotaliDocs &P, TKIva_TotaliDocs &Iva)
{
    const int tipo = P.FlTipoDocumento;
    const TXParametriConfigAuto *parametri = DMIBase ? DMIBase->ParametriConfigAuto.get() : nullptr;
    if (!parametri)
        return;
    TXSQLDataSet *q = nullptr;
    if (tipo == 1 && P.DST && parametri->TorvaFattureVersione >= 141) {
        q = XSQLTotaliFatturaFE();
        q->Close();
        q->Params.ParamByName(QStringLiteral("KFattCliT"))
            .SetAsInteger(P.DST->FieldByName(QStringLiteral("KFattCliT"))->AsInteger());
    } else if ((tipo == 11 || tipo == 21) && parametri->TorvaFattureAcquistiVersione >= 117) {
        q = XSQLTotaliFatturaFEA();
        q->Close();
        q->Params.ParamByName(QStringLiteral("KFattura")).SetAsInteger(P.KFatturaXML);
    } else {
        return;
    }
    const int dec = P.DecDivisa;
    q->Params.ParamByName(QStringLiteral("Aliquota")).SetAsFloat(Iva.Aliquota);
    try {
        q->Open();
        // The query sums without grouping, which by itself would return one row of nulls when
        // nothing matches. Its HAVING clause removes that row, so an empty result really means
        // there is no summary for this rate.
        if (!q->IsEmpty()) {
            const double imposta = q->FieldByName(QStringLiteral("Imposta"))->AsFloat();
            if (ConfrontaValori(dec, imposta, Iva.ImportoIva) != 0) {
                // Only a rounding of the hub's summary is taken over, never a different tax.
                const double diff = Arrotonda(dec, imposta - Iva.ImportoIva);
                // A calculated 22.00 against 22.01 in the summary takes the 0.01. Against 25.00 it
                // stays 22.00, and a difference of exactly 1 is not taken either.
                if (ConfrontaValori(dec, std::fabs(diff), 1) < 0)
                    Iva.ImportoIva += diff;
            }
        }
    } catch (...) {
        // The query belongs to the module and serves the next VAT entries too, so it is closed
        // even on failure before the error goes on.
        q->Close();
        throw;
    }
    q->Close();
}

// Clears every table up to its capacity and not just the used part. Later steps add to new entries
// without setting them to 0, sum the instalments over the whole table, and touch entry 0 whatever
// the count. A new amount in CDati that is only ever added to must be cleared here as well.
void TDMICalcoloTotaliDocs::AzzeraDati()
{
    TKDati_TotaliDocs &d = CDati;
    for (int i = 0; i < CapacitaIvaTotali; ++i) {
        d.VIva[i] = TKIva_TotaliDocs{};
        d.VSpeseImp[i] = 0;
    }
    for (int i = 0; i < CapacitaRicaviTotali; ++i)
        d.VRicavi[i] = TKRicavi_TotaliDocs{};
    for (int i = 0; i < CapacitaProvvTotali; ++i)
        d.VProvv[i] = TKProvv_TotaliDocs{};
    for (int i = 0; i < CapacitaRateTotali; ++i) {
        d.VRate[i] = TKRata_TotaliDocs{};
        d.VRateRDA[i] = 0;
        d.VRateSplit[i] = 0;
        d.VRateSplitCV[i] = 0;
    }
    for (int i = 0; i < CapacitaCommesseTotali; ++i)
        d.VCommesse[i] = TKCommesse_TotaliDocs{};
    d.TotaleMerce = 0;
    d.TotaleRigheBollo = 0;
    d.TotaleProdotti = 0;
    d.TotaleNoProdotti = 0;
    d.TotaleOmaggi = 0;
    d.TotaleCessioni = 0;
    d.TotaleIvaOmaggi = 0;
    d.TotaleImpOmaggi = 0;
    d.CVTotaleIvaOmaggi = 0;
    d.CVTotaleImpOmaggi = 0;
    d.TotaleRigheRDA = 0;
    d.TotaleImponibileRDA = 0;
    d.TotaleRda = 0;
    d.TotaleImponibileRDABase = 0;
    d.TotaleRdaBase = 0;
    d.TotaleImponibileRDAAgg = 0;
    d.TotaleRdaAgg = 0;
    d.TotaleMerceNoSCT = 0;
    d.TotaleProdottiNoSCT = 0;
    d.TotaleNoProdottiNoSCT = 0;
    d.TotaleIvaRC = 0;
    d.CVTotaleIvaRC = 0;
    d.TotaleManodoperaAss = 0;
    d.TotaleMerceIvaEsclusa = 0;
    d.TotaleImponibileTIK = 0;
    d.IncassoTicket = 0;
    d.TotaleIvaTIK = 0;
    d.TotaleDocumentoTIK = 0;
    d.TotaleMerceLordo = 0;
    d.TotaleIvaSplit = 0;
    d.CVTotaleIvaSplit = 0;
    d.MaxIva = 0;
    d.MaxRate = 0;
    d.MaxRicavi = 0;
    d.MaxProvv = 0;
    d.MaxCommesse = 0;
    d.FlDocEvaso = false;
}

// Logs the text together with the user, the computer and the time, in the database of this module.
// AvvisoCapacita uses it, so an overflow can be traced after the message has been closed.
void TDMICalcoloTotaliDocs::RegistraEventoTotali(const QString &Testo)
{
    const TUtenteCorrente &utente = UtenteCorrente();
    const QStringList righe = {
        Testo,
        QStringLiteral("Utente: ") + QString::number(utente.Codice) + QStringLiteral(" - ") + utente.Nome,
        QStringLiteral("Nome PC: ") + CartelleSpeciali().NomeComputer(),
        QStringLiteral("Data/Ora: ") + QDateTimeDaData(Now()).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
    };
    RegistraLogEventi(EventoTotali, -1, righe, Database());
}


// Makes the module at first use, and again after LiberaTotali. Since all callers get the same
// instance, its results last only until the next calculation starts.
TDMICalcoloTotaliDocs *IstanzaTotali()
{
    if (!FTotali)
        FTotali = CreaKP7DataModule<TDMICalcoloTotaliDocs>(QCoreApplication::instance());
    return FTotali;
}

void LiberaTotali()
{
    // The shared pointer is emptied before the deletion, so code running during it cannot get hold
    // of a module that is half destroyed.
    TDMICalcoloTotaliDocs *t = FTotali;
    FTotali = nullptr;
    try {
        delete t;
    } catch (...) {
    }
}

// Because the instance is shared, calling this from inside a running calculation raises the error
// about a calculation in progress.
bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) { return IstanzaTotali()->CalcolaTotali(Param, Flag); }

int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param)
{
    return IstanzaTotali()->AllineaScadenzario(Dataset, Param);
}

void RegistraClassiTotali()
{
    // Ties the class name to its type, so the module can be made from the name alone. This must
    // run before the name is first asked for.
    RegistraClasseKP7DataModule(QStringLiteral("TDMICALCOLOTOTALIDOCS"), TDMICalcoloTotaliDocs::staticMetaObject);
}
