// The open items a retail posting opens for a sale, with the agents' commissions on each item and
// the shares of the area managers above each agent.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bpra01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_provvigioni.h"
#include "context/tipi_documento.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/xdataset.h"
#include "data/valori_campo.h"

namespace
{
// A column the dataset lacks is skipped without an error, so a misspelled name shows up only as an
// unset value. A null value clears the field, which lets nulls read by PartValore pass through a
// copy unchanged.
void PartImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome))) {
        if (valore.isNull())
            f->Clear();
        else
            f->SetValue(valore);
    }
}

// A null dataset or a missing column both give a null QVariant, which PartImposta then turns into
// a cleared field.
QVariant PartValore(TDataSet *ds, const char *nome)
{
    TField *f = ds ? ds->FindField(QLatin1String(nome)) : nullptr;
    return f ? f->Value() : QVariant();
}

// An open dataset is left as it is. Callers still have to Locate the record they need, since
// nothing here moves the cursor.
void PartApri(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
}

// Closes the query when the scope ends, on a return or an exception alike. The queries are shared
// by name through FDataSet, so one left open would stay open for the next method that asks for it.
struct TPartChiudi {
    TDataSet *Ds;
    ~TPartChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};

bool PartInModifica(TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// The sale-head column of each single-item mode, 1 to 5.
constexpr const char *PartColonneModo[] = {"", "Acconto", "Abbuono", "ValoreVoucher", "ScontoAPagare", "Arrotondamento"};
}  // namespace

// Without DMIBase or its list of document types the answer is false, so the document is then
// treated as an invoice: movement type FT and positive single items.
bool TDMISVed::FlNotaCredito() const
{
    return DMIBase && DMIBase->XElencoTipiDocContab &&
           DMIBase->XElencoTipiDocContab->GetTipoDocumento(TipoDocumento).FlNotaCredito;
}

// Marks a journal row as the opener of an open item and gives it the item's year and number. A row
// already being inserted or edited is kept in that state, and nothing is posted here: the caller
// must Post. GeneraScadenze reads these fields back from the row, so this call has to come first.
void TDMISVed::ImpostaPartitaRigo(TDataSet *DataSet, int EsercizioPart, int ProtocolloPart)
{
    if (!PartInModifica(DataSet))
        DataSet->Edit();
    PartImposta(DataSet, "FlTipoPartita", 1);
    PartImposta(DataSet, "EsercizioPart", EsercizioPart);
    PartImposta(DataSet, "ProtocolloPart", ProtocolloPart);
}

// Returns the agent of the sale's attendant, or an empty string when the query finds no row. The
// text is read into the return value before the guard closes the query.
QString TDMISVed::LeggiAgenteAddetto(int KVenditaDettT)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLGetAgenteAddetto"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(KVenditaDettT);
    TPartChiudi chiudi{q};
    q->Open();
    return q->Eof() ? QString() : TestoCampo(q, QStringLiteral("IdAgenteAddetto"));
}

// The agent is looked up first because it is a parameter of the second query. The result is true
// when the first column of the first row is above zero; no row or no column counts as false.
bool TDMISVed::TestProvvigioni(int KVenditaDettT)
{
    const QString addetto = LeggiAgenteAddetto(KVenditaDettT);
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestProvvigioni"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(KVenditaDettT);
    q->Params.ParamByName(QStringLiteral("IdAgenteAddetto")).SetAsString(addetto);
    TPartChiudi chiudi{q};
    q->Open();
    return !q->Eof() && !q->Fields().isEmpty() && q->Fields().first()->AsInteger() > 0;
}

// Fills the current TRSScadenze record from the customer, the sale and the journal row. The caller
// must have appended that record and must post it afterwards. DecValoreDivisa is an output: the
// decimals of the sale's currency, or 6 when the currency isn't found, which ProvvigioniScadenza
// later uses for rounding.
void TDMISVed::InizializzaScadenza(TDataSet *dsVendita, TDataSet *dsRigo, int &DecValoreDivisa)
{
    DecValoreDivisa = 6;
    QString presentazione, agente1, agente2, pagamento;
    int banca = 0, agenzia = 0;
    if (TDataSet *conti = DMIBase ? DMIBase->DataSet(QStringLiteral("lkPianoConti")) : nullptr) {
        PartApri(conti);
        if (conti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdClienteTp, IdCliente}, {})) {
            presentazione = TestoCampo(conti, QStringLiteral("IdContoPresent"));
            banca = InteroCampo(conti, QStringLiteral("IdBanca"));
            agenzia = InteroCampo(conti, QStringLiteral("IdAgenzia"));
            agente1 = TestoCampo(conti, QStringLiteral("IdAgente1"));
            agente2 = TestoCampo(conti, QStringLiteral("IdAgente2"));
            pagamento = TestoCampo(conti, QStringLiteral("IdPagamento"));
        }
    }
    // With this flag the sale's own agents and payment terms replace the customer's, even where
    // the sale leaves them empty. Bank and agency still come from the customer.
    if (InteroCampo(dsVendita, QStringLiteral("FlGenPartite")) == 1) {
        agente1 = TestoCampo(dsVendita, QStringLiteral("IdAgente1"));
        agente2 = TestoCampo(dsVendita, QStringLiteral("IdAgente2"));
        pagamento = TestoCampo(dsVendita, QStringLiteral("IdPagamento"));
    }
    if (TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr) {
        PartApri(divise);
        if (divise->Locate(QStringLiteral("IdDivisa"), TestoCampo(dsVendita, QStringLiteral("IdDivisa")), {}))
            DecValoreDivisa = InteroCampo(divise, QStringLiteral("DecValore"));
    }
    TDataSet *s = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
    PartImposta(s, "TipoScadenza", 1);
    // Year, number and KMovcon tie the item to its journal row, so the row must already hold them
    // although it may not be posted yet.
    PartImposta(s, "Esercizio", PartValore(dsRigo, "EsercizioPart"));
    PartImposta(s, "Protocollo", PartValore(dsRigo, "ProtocolloPart"));
    for (const char *c : {"IdContoTp", "IdConto", "IdDivisa", "Cambio", "DataCambio", "NumRegistro", "NumDocumento",
                          "DataDocumento", "Descrizione1", "Descrizione2", "Note", "KMovcon", "IdStagione"})
        PartImposta(s, c, PartValore(dsRigo, c));
    PartImposta(s, "IdContoPres", presentazione);
    PartImposta(s, "IdBanca", banca);
    PartImposta(s, "IdAgenzia", agenzia);
    PartImposta(s, "IdAgente1", agente1);
    PartImposta(s, "IdAgente2", agente2);
    PartImposta(s, "IdPagamento", pagamento);
    PartImposta(s, "DataMovimento", PartValore(dsRigo, "DataDocumento"));
    PartImposta(s, "FlMovVendita", 1);
}

// Writes the commissions of one instalment. A first pass builds one head per agent in TRSProvvT,
// with detail rows in TRSProvvR when commissions are kept by row; a second pass adds a head for
// each area manager above those agents. It must run while the item is the current TRSScadenze
// record and after InizializzaScadenza, because the heads copy their customer, currency and
// document fields from it.
void TDMISVed::ProvvigioniScadenza(TDataSet *dsVendita, TDataSet *rata, int DecValoreDivisa, QStringList &teste)
{
    const bool perRigo = ConfigDitta && ConfigDitta->BPRA01().FlProvvRigo();
    const bool capoArea = ConfigDitta && ConfigDitta->BPRA01().FlCapoArea();
    const int decIT = Formati().GetDecimali(fnValoreIT);
    TDataSet *scad = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
    TDataSet *testa = FDataSet->DataSet(QStringLiteral("TRSProvvT"));
    TDataSet *righe = FDataSet->DataSet(QStringLiteral("TRSProvvR"));
    PartApri(testa);
    PartApri(righe);
    const int chiave = InteroCampo(dsVendita, QStringLiteral("KVenditaDettT"));
    // The item isn't posted yet at this point, so its key has to be present from the Append on;
    // every commission head and row is linked through it.
    const int kScadenze = InteroCampo(scad, QStringLiteral("KScadenze"));
    const QString tipoMovimento = FlNotaCredito() ? QStringLiteral("NC") : QStringLiteral("FT");

    // Each item starts its own list: the area managers of an earlier item are never written twice.
    teste.clear();
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLProvv"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(chiave);
    // The commission rows name the instalment by its progressive.
    q->Params.ParamByName(QStringLiteral("NumRata")).SetAsInteger(InteroCampo(rata, QStringLiteral("Progressivo")));
    q->Params.ParamByName(QStringLiteral("IdAgenteAddetto")).SetAsString(LeggiAgenteAddetto(chiave));
    {
        TPartChiudi chiudi{q};
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const QString agente = TestoCampo(q, QStringLiteral("Codice"));
            // Several query rows for one agent on the same item are gathered in one head. Two rows
            // with Controvalore1 of 100 and 50 and Controvalore2 of 5 and 2 leave one head with
            // Imponibile 150 and Provvigioni 7.
            if (testa->Locate(QStringLiteral("KScadenze;IdAgente"), QVariantList{kScadenze, agente}, {})) {
                testa->Edit();
            } else {
                testa->Append();
                PartImposta(testa, "KScadenze", kScadenze);
                PartImposta(testa, "IdAgente", agente);
                // With commissions by row the head holds 0, as each detail row carries its own
                // percentage. Otherwise the head keeps the percentage of the agent's first row,
                // and later rows add amounts only.
                PartImposta(testa, "Percentuale", perRigo ? 0.0 : NumeroCampo(q, QStringLiteral("Importo3")));
                for (const char *c : {"IdContoTp", "IdConto", "IdDivisa", "DataCambio", "Cambio", "NumRegistro",
                                      "NumDocumento", "DataDocumento", "DataMovimento"})
                    PartImposta(testa, c, PartValore(scad, c));
                PartImposta(testa, "DataScadenza", PartValore(q, "Data"));
                PartImposta(testa, "TipoMovimento", tipoMovimento);
                // The totals start at zero because somma reads the stored value and adds to it.
                for (const char *c : {"Imponibile", "Provvigioni", "ImponibileDiv", "ProvvigioniDiv"})
                    PartImposta(testa, c, 0.0);
            }
            const QString kTesta = QString::number(InteroCampo(testa, QStringLiteral("KProvviT")));
            // An agent met on several rows is listed once; a second entry would write the
            // managers' shares twice.
            if (capoArea && !teste.contains(kTesta))
                teste.append(kTesta);
            auto somma = [&](const char *campo, const char *origine) {
                PartImposta(testa, campo, NumeroCampo(testa, QLatin1String(campo)) + NumeroCampo(q, QLatin1String(origine)));
            };
            somma("Imponibile", "Controvalore1");
            somma("Provvigioni", "Controvalore2");
            somma("ImponibileDiv", "Importo1");
            somma("ProvvigioniDiv", "Importo2");
            testa->Post();
            if (perRigo) {
                righe->Append();
                PartImposta(righe, "KProvviT", PartValore(testa, "KProvviT"));
                PartImposta(righe, "KScadenze", kScadenze);
                PartImposta(righe, "Percentuale", NumeroCampo(q, QStringLiteral("Importo3")));
                PartImposta(righe, "Imponibile", NumeroCampo(q, QStringLiteral("Controvalore1")));
                PartImposta(righe, "Provvigioni", NumeroCampo(q, QStringLiteral("Controvalore2")));
                PartImposta(righe, "ImponibileDiv", NumeroCampo(q, QStringLiteral("Importo1")));
                PartImposta(righe, "ProvvigioniDiv", NumeroCampo(q, QStringLiteral("Importo2")));
                righe->Post();
            }
        }
    }
    // The manager pass starts only after the agents' query is finished, since it works from the
    // complete totals of each head and not from partial sums.
    if (!capoArea || teste.isEmpty())
        return;

    IServiziContabilita *servizi = ServiziContabilita();
    IDMIBPra *pra = servizi ? servizi->Pra() : nullptr;
    TDataSet *lkTeste = pra ? pra->lkTesteProvv() : nullptr;
    if (!lkTeste)
        throw EXError(QStringLiteral("Modulo provvigioni non disponibile"));
    TXSQLDataSet *qRighe = FDataSet->SQL(QStringLiteral("XSQLLeggiPR"));
    for (const QString &kTesta : teste) {
        PartApri(lkTeste);
        // A head that can't be found in lkTesteProvv gets no manager shares and raises no error.
        if (!lkTeste->Locate(QStringLiteral("KProvviT"), kTesta.toInt(), {}))
            continue;
        QStringList catena;
        // The chain comes back as text lines separated by semicolons. Of each line the code uses
        // part 1 as the manager's agent code, part 2 as the percentage of the base that falls to
        // them and part 3 as the commission percentage on that share.
        pra->CalcoloCapoArea(TestoCampo(lkTeste, QStringLiteral("IdAgente")), 100,
                             DataCampo(lkTeste, QStringLiteral("DataMovimento")), catena);
        // The first line is the agent itself.
        for (qsizetype i = 1; i < catena.size(); ++i) {
            QStringList parti;
            DividiStringa(catena.at(i), QLatin1Char(';'), parti);
            if (parti.size() > 11)
                parti = parti.mid(0, 11);
            // A line without exactly four parts is passed over. In an accepted line, a percentage
            // that can't be read counts as 0.
            if (parti.size() != 4)
                continue;
            const double P = StrToFloatDef(parti.at(2), 0);
            const double C = StrToFloatDef(parti.at(3), 0);
            testa->Append();
            // The manager's head starts as a copy of the agent's, so document, customer and dates
            // match; then the agent code is replaced and the amounts are scaled.
            CopiaCampiDataSet(*testa, *lkTeste, 0, 0, false);
            PartImposta(testa, "IdAgente", parti.at(1));
            // Rescales a record in place: it reads the copied agent amounts and overwrites them,
            // so it may run once per record. The commission is taken on the rounded base. With
            // Imponibile 250, P 50 and C 3 the record ends with Imponibile 125, Provvigioni 3.75
            // and Percentuale 3. The currency amounts follow the same steps with the currency's
            // decimals.
            auto quota = [&](TDataSet *ds) {
                const double imponibile = Arrotonda(decIT, NumeroCampo(ds, QStringLiteral("Imponibile")) * P / 100);
                const double imponibileDiv =
                    Arrotonda(DecValoreDivisa, NumeroCampo(ds, QStringLiteral("ImponibileDiv")) * P / 100);
                PartImposta(ds, "Imponibile", imponibile);
                PartImposta(ds, "Provvigioni", Arrotonda(decIT, imponibile * C / 100));
                PartImposta(ds, "ImponibileDiv", imponibileDiv);
                PartImposta(ds, "ProvvigioniDiv", Arrotonda(DecValoreDivisa, imponibileDiv * C / 100));
                PartImposta(ds, "Percentuale", C);
            };
            // By row, each of the agent's detail rows is copied and scaled, and the manager's head
            // receives the sum of the rounded rows. Scaling the head by itself could differ from
            // its rows by a rounding unit.
            if (perRigo) {
                double totali[4] = {0, 0, 0, 0};
                qRighe->Close();
                qRighe->Params.ParamByName(QStringLiteral("KProvviT")).SetAsInteger(kTesta.toInt());
                TPartChiudi chiudi{qRighe};
                qRighe->Open();
                for (; !qRighe->Eof(); qRighe->Next()) {
                    righe->Append();
                    CopiaCampiDataSet(*righe, *qRighe, 0, 0, false);
                    // The copy brought the agent's keys along, so both are pointed at the
                    // manager's head, which is still being inserted here and is posted after its
                    // rows.
                    PartImposta(righe, "KProvviT", PartValore(testa, "KProvviT"));
                    PartImposta(righe, "KScadenze", PartValore(testa, "KScadenze"));
                    quota(righe);
                    int n = 0;
                    for (const char *c : {"Imponibile", "Provvigioni", "ImponibileDiv", "ProvvigioniDiv"})
                        totali[n++] += NumeroCampo(righe, QLatin1String(c));
                    righe->Post();
                }
                int n = 0;
                for (const char *c : {"Imponibile", "Provvigioni", "ImponibileDiv", "ProvvigioniDiv"})
                    PartImposta(testa, c, totali[n++]);
            } else {
                quota(testa);
            }
            testa->Post();
        }
    }
}

// Mode 0 opens one item for each instalment of the sale, with commissions if asked for; modes 1 to
// 5 open at most one item for a single amount of the sale head. Both then refresh the state of the
// instalments. The row in dsRigo must already carry EsercizioPart and ProtocolloPart, set by
// ImpostaPartitaRigo.
void TDMISVed::GeneraScadenze(int Modo, TDataSet *dsVendita, TDataSet *dsRigo)
{
    QStringList teste;
    try {
        IServiziContabilita *servizi = ServiziContabilita();
        IDMIBPCF *pcf = servizi ? servizi->PCF() : nullptr;
        if (!pcf)
            throw EXError(QStringLiteral("Modulo partite non disponibile"));
        TDataSet *cfg = DMIBase ? DMIBase->DataSet(QStringLiteral("lkCfgScad")) : nullptr;
        TDataSet *scad = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
        PartApri(scad);
        const int chiave = InteroCampo(dsVendita, QStringLiteral("KVenditaDettT"));
        const bool notaCredito = FlNotaCredito();
        TXSQLDataSet *rate = FDataSet->SQL(QStringLiteral("XSQLRate"));
        int decDivisa = 6;
        if (Modo == 0) {
            rate->Close();
            rate->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(chiave);
            TPartChiudi chiudi{rate};
            rate->Open();
            for (; !rate->Eof(); rate->Next()) {
                scad->Append();
                InizializzaScadenza(dsVendita, dsRigo, decDivisa);
                PartImposta(scad, "NumRata", InteroCampo(rate, QStringLiteral("NumRata")));
                PartImposta(scad, "IdTipoMovimento",
                            notaCredito ? QStringLiteral("NC") : TestoCampo(rate, QStringLiteral("Codice")));
                PartImposta(scad, "DataScadenza", PartValore(rate, "Data"));
                // A credit note's instalments are stored with their sign already.
                pcf->SetImportiScadenze(scad, cfg, NumeroCampo(rate, QStringLiteral("Controvalore1")),
                                        NumeroCampo(rate, QStringLiteral("Importo1")));
                if (FGeneraProvvigioni) {
                    // Commissions come between filling the item and posting it: they read its key
                    // and fields, and FlGenProvv is set only once they have been written.
                    ProvvigioniScadenza(dsVendita, rate, decDivisa, teste);
                    PartImposta(scad, "FlGenProvv", 1);
                }
                scad->Post();
            }
            rate->Close();
            // The caller goes on to post the journal row, so it is handed back in an editable
            // state.
            if (!PartInModifica(dsRigo))
                dsRigo->Edit();
        } else if (Modo >= 1 && Modo <= 5) {
            double importo = 0;
            TDataSet *vendite = FDataSet->DataSet(QStringLiteral("lkVenditeDettT"));
            PartApri(vendite);
            // A sale that isn't found leaves the amount at 0, so no item is opened. The mode has
            // been checked to lie within 1 to 5, which keeps the index inside the column table.
            if (vendite->Locate(QStringLiteral("KVenditaDettT"), chiave, {}))
                importo = NumeroCampo(vendite, QLatin1String(PartColonneModo[Modo]));
            const int decIT = Formati().GetDecimali(fnValoreIT);
            // The sale head holds the amount in the sale's currency; the accounting value is
            // worked out with the exchange rate and document date of the journal row.
            const double importoCvl =
                Arrotonda(decIT, ConvertiInMonetaConto(TestoCampo(dsRigo, QStringLiteral("IdDivisa")), decIT, importo,
                                                       NumeroCampo(dsRigo, QStringLiteral("Cambio")),
                                                       DataCampo(dsRigo, QStringLiteral("DataDocumento"))));
            // An amount that is zero at DecValore decimals opens no item, yet the instalments
            // below are still refreshed.
            if (ConfrontaValori(DecValore, importo, 0) != 0) {
                // Unlike the instalments of mode 0, these amounts get their sign here: 30 on a
                // credit note is passed on as -30.
                const double segno = notaCredito ? -1 : 1;
                scad->Append();
                InizializzaScadenza(dsVendita, dsRigo, decDivisa);
                PartImposta(scad, "NumRata", 1);
                PartImposta(scad, "IdTipoMovimento", Modo == 1 ? QStringLiteral("AC") : QStringLiteral("SC"));
                PartImposta(scad, "DataScadenza", PartValore(dsRigo, "DataDocumento"));
                pcf->SetImportiScadenze(scad, cfg, importoCvl * segno, importo * segno);
                scad->Post();
            }
        } else {
            throw EXError(QStringLiteral("Modo di generazione %1 non previsto").arg(Modo));
        }

        // Every mode leaves the sale's instalments in their state of now.
        const int esercizio = InteroCampo(dsRigo, QStringLiteral("EsercizioPart"));
        const int protocollo = InteroCampo(dsRigo, QStringLiteral("ProtocolloPart"));
        // Mode 0 has used this same query already, so it is closed and run again to visit the
        // instalments from the first.
        rate->Close();
        rate->Params.ParamByName(QStringLiteral("KVenditaDettT")).SetAsInteger(chiave);
        TPartChiudi chiudi{rate};
        rate->Open();
        for (; !rate->Eof(); rate->Next()) {
            const int numRata = InteroCampo(rate, QStringLiteral("NumRata"));
            if (!pcf->AggiornaStatoRata(1, esercizio, protocollo, numRata, -1, -1, -1))
                throw EXError(QStringLiteral("Errore in aggiornamento stato rata <%1/%2/%3>")
                                  .arg(esercizio)
                                  .arg(protocollo)
                                  .arg(numRata));
        }
    } catch (const std::exception &e) {
        // Failures from the commissions arrive here too and get the same prefix. Records posted
        // before the failure aren't undone in this method, so undoing them is left to the caller.
        throw EXError(QStringLiteral("Errore in generazione partite: ") + QString::fromUtf8(e.what()));
    }
}
