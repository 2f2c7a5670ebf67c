// The actual block of a project's valuation, in its nine steps: material costs and revenues from
// warehouse movements, delivery notes and invoices, labour, processing and miscellaneous costs and
// revenues, production deposits, subcontracted work and production costs.
#include "projects/progetti/valorizzazione.h"

#include "base/errori.h"
#include "context/config/config_bmag01.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sclv01.h"
#include "context/config/config_scom01.h"
#include "context/config/config_sprb01.h"
#include "context/config/config_sprc01.h"
#include "context/moduli.h"
#include "context/record_magazzino.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "projects/distinta/espandi_distinta.h"
#include "projects/progetti/dmis_com.h"

namespace
{
// Closes the dataset when the scope ends, on early returns and exceptions as well as at the end of
// a loop. The steps below declare one as soon as their statement is open, so it is not left open
// for the next use.
struct TChiudiLettura {
    // Borrowed, not owned: the guard closes the dataset but does not delete it, so the dataset
    // must outlive the guard.
    TDataSet *ds;
    ~TChiudiLettura()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the program,
        // even while another one is being handled.
        try {
            ds->Close();
        } catch (const std::exception &) {
            // closing a read statement cannot lose anything
        }
    }
};

// The class an SPRC01 class key names (0 labour, 1 processing, 2 miscellaneous); -1 for others.
int ClasseDaChiave(int chiave) { return chiave >= 0 && chiave <= 2 ? chiave + 1 : -1; }
} // namespace

// The order matters. CostiMateriali assigns the material cost total and MaterialiProduzione adds
// to it. Manodopera and CostiLavorazioniVarie delete the old detail rows of their groups, and
// VersamentiProduzione, Terzisti and CostiProduzione then write into those same groups: run
// earlier, their rows would be deleted in stored mode.
void TValorizzazioneProgetto::Consuntivo()
{
    // Labour and processing numbers run on across several steps, so they restart here, once per
    // run. The material counter restarts in CostiMateriali instead.
    FNumeroManodopera = 0;
    FNumeroLavorazioni = 0;
    CostiMateriali();
    MaterialiProduzione();
    RicaviMateriali();
    Manodopera();
    CostiLavorazioniVarie();
    VersamentiProduzione();
    Terzisti();
    CostiProduzione();
    RicaviLavorazioniVarie();
}

// Builds the condition that LavorazioniVarie puts after WHERE: the project, the caller's extra
// clauses and, in a simulation, the date limit.
QString TValorizzazioneProgetto::CondizioneManodopera(const QString &resto) const
{
    // The extra clauses are appended with no separator, so the caller's text must begin with a
    // space and AND.
    QString c = QStringLiteral("R.IdProgetto = ") + QuotedStrN(FIdProgetto) + resto;
    // Only a simulation stops at a date. A row without a document date is judged by its movement
    // date.
    if (FSimulazione)
        c += QStringLiteral(" AND ISNULL( R.DataDocumento, R.DataMovimento ) <= ") + FDb->FormatDataSQL(FDataMax);
    return c;
}

// Values the current row of an open movement query and returns the amount for the caller to add to
// its sum. With details on it also writes the row, advancing the caller's counter; without details
// the counter stays still. It does not move the query or touch the totals.
double TValorizzazioneProgetto::ValoreMovimento(TXSQLDataSet *q, bool ricavo, int &numero)
{
    const int tipoDoc = InteroCampo(q, QStringLiteral("FlTipoDoc"));
    const double qtaDet = NumeroCampo(q, QStringLiteral("QtaDet"));
    const double quantita = NumeroCampo(q, QStringLiteral("Quantita"));
    // The detail's quantity wins. When it rounds to zero the quantity of the whole movement is
    // used.
    const double qta = Zero(qtaDet, FDecQuantita) ? quantita : qtaDet;
    // Each side has its own multiplier column. It is applied to quantity and value, while the
    // price stays unsigned.
    const int segno = InteroCampo(q, ricavo ? QStringLiteral("FlRicaviConsMat") : QStringLiteral("FlCostiConsMat"));
    // How to value the row and which price list to use. Revenues, and costs of other document
    // types, read both from the row; costs of document type 0 get them from the module's function.
    int tipoValore = 0;
    QString listino;
    if (ricavo) {
        tipoValore = InteroCampo(q, QStringLiteral("FlTipoValMatRC"));
        listino = TestoCampo(q, QStringLiteral("IdListinoValMatRC"));
    } else if (tipoDoc == 0) {
        FModulo.qConsCostiMatBCalcFields(tipoValore, listino);
    } else {
        tipoValore = InteroCampo(q, QStringLiteral("FlTipoValMatCC"));
        listino = TestoCampo(q, QStringLiteral("IdListinoValMatCC"));
    }
    const double valoreMov = NumeroCampo(q, QStringLiteral("Valore"));
    double valore = 0, prezzo = 0, valoreDettaglio = 0;
    // The movement's own value is used only when all three conditions hold. A movement of type 99
    // whose value rounds to zero therefore goes on to the price calculation below.
    if (tipoValore == 99 && InteroCampo(q, QStringLiteral("ModalitaValutaz")) == 1 && !Zero(valoreMov, FDecValore)) {
        // The movement's own value, in proportion to the detail's quantity.
        prezzo = NumeroCampo(q, QStringLiteral("PrezzoMov"));
        // With either quantity at zero no share can be worked out, and dividing by Quantita could
        // fail, so the whole value is taken.
        if (Zero(qtaDet, FDecQuantita) || Zero(quantita, FDecQuantita)) {
            valore = ArrValore(segno * valoreMov);
            valoreDettaglio = valore;
        } else {
            // The returned amount is a share of the movement's value, while the detail row shows
            // quantity times movement price. With value 100, quantity 10, detail quantity 4, price
            // 9 and sign 1, the sum gets 40 and the row shows 36.
            valore = ArrValore(segno * valoreMov / quantita * qtaDet);
            valoreDettaglio = ArrValore(qtaDet * prezzo * segno);
        }
    } else {
        // The warehouse service, when present, fills in its defaults first; the fields set below
        // then override them, so this call must stay ahead of the assignments.
        TCalcolaPrezzoDB richiesta;
        if (IServiziMagazzino *m = ServiziMagazzino())
            m->InitCalcolaPrezzo(richiesta);
        if (ricavo) {
            // Revenue types 1 to 98 are one higher than the price calculation expects: 5 is passed
            // as 4. Any other type, such as 0 or 99, falls back to the company's type and price
            // list, or to 0 and no list without a configuration.
            if (tipoValore >= 1 && tipoValore <= 98) {
                richiesta.TipoValore = tipoValore - 1;
            } else {
                richiesta.TipoValore = ConfigDitta ? ConfigDitta->SCOM01().FlTipoValMatRC() : 0;
                listino = ConfigDitta ? ConfigDitta->SCOM01().IdListinoCons() : QString();
            }
        } else {
            // For costs only rows of document type 99 carry the number raised by one; the others
            // pass it unchanged. A 5 becomes 4 on a type 99 row and stays 5 on a type 0 row.
            richiesta.TipoValore = tipoDoc == 99 ? tipoValore - 1 : tipoValore;
        }
        richiesta.IdMagazzino = InteroCampo(q, QStringLiteral("IdMagazzino1"));
        richiesta.IdComponente = TestoCampo(q, QStringLiteral("IdProdotto"));
        richiesta.IdVarianteComp = TestoCampo(q, QStringLiteral("IdVariante"));
        richiesta.IdListino = listino;
        // The price is asked for the day of the movement, not for the day of the run.
        richiesta.DataElaborazione = DataRigaValori(q, QStringLiteral("DataMovimento"));
        // This statement belongs to the module and is run again for each row priced, so it is
        // closed before the new product is bound. The block below closes it again once the cost is
        // read.
        TXSQLDataSet *a = FModulo.SQL(QStringLiteral("XSQLCostoStandard"));
        a->Close();
        a->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(richiesta.IdComponente);
        a->Open();
        {
            TChiudiLettura chiudi{a};
            // A product with no row here is priced with a standard cost of 0.
            richiesta.CostoStandard = a->Eof() ? 0 : NumeroCampo(a, QStringLiteral("CostoStandard"));
        }
        richiesta.IdProgetto = FIdProgetto;
        CalcolaPrezzoDB(richiesta, prezzo, 0);
        // On this path sum and detail row agree: quantity 3 at price 2.5 with sign -1 gives -7.5
        // for both.
        valore = ArrValore(qta * prezzo * segno);
        valoreDettaglio = valore;
    }
    if (FDettagli) {
        TRecordValoriProgettiD r;
        r.FlCostoRic = ricavo ? lRicavo : lCosto;
        r.FlVoce = 1;
        // Incremented before use, so a counter reset to 0 numbers its first row 1.
        r.NumOrdine = ++numero;
        r.FlTipoDoc = tipoDoc;
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataMovimento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm"));
        r.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
        const int protocollo = InteroCampo(q, QStringLiteral("Protocollo"));
        // Type 0 gives a three-part reference such as CAU/2/15, the other types a two-part one
        // such as CAU/15.
        if (tipoDoc == 0) {
            // A delivery note's series travels in Protocollo.
            r.Serie = protocollo;
            r.Numero = InteroCampo(q, QStringLiteral("Numero"));
            r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(r.Serie) + QLatin1Char('/') + QString::number(r.Numero);
        } else {
            // Outside type 0 Protocollo holds the document number itself, and there is no series.
            r.Serie = 0;
            r.Numero = protocollo;
            r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(protocollo);
        }
        r.Qta = segno * qta;
        r.Prezzo = prezzo;
        r.Valore = valoreDettaglio;
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KMovMag"));
        AggiungiDettaglioValore(r);
    }
    return valore;
}

// Sums the movement costs and assigns the material cost total, replacing what it held. The
// production share has to be added afterwards, by MaterialiProduzione.
void TValorizzazioneProgetto::CostiMateriali()
{
    // With the production module active, its own query is used whatever the company setting says.
    // Otherwise setting 0, or no configuration at all, selects the M query and any other value the
    // B query.
    const char *fonte = ModuloProduzioneAttivo() ? "qConsCostiMatNoPRD"
                        : (ConfigDitta ? ConfigDitta->SCOM01().FlTipoCalcCCM() : 0) == 0 ? "qConsCostiMatM"
                                                                                          : "qConsCostiMatB";
    // Done before the query is read, so a project with no movements left does not keep old rows.
    // The condition also covers the rows that MaterialiProduzione writes.
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 0 AND FlVoce = 1"));
    FNumeroMateriali = 0;
    TXSQLDataSet *q = Query(fonte);
    Apri(q);
    TChiudiLettura chiudi{q};
    if (q->Eof())
        return;
    double somma = 0;
    for (; !q->Eof(); q->Next())
        somma += ValoreMovimento(q, false, FNumeroMateriali);
    FTotali[gConsuntivo][lCosto][0] = ArrValore(somma);
}

// Adds the production materials to the cost total and continues the numbering CostiMateriali left,
// so both sources form one sequence of rows. Values are taken from the row as they stand, with no
// sign and no price calculation.
void TValorizzazioneProgetto::MaterialiProduzione()
{
    if (!ModuloProduzioneAttivo())
        return;
    double somma = 0;
    TXSQLDataSet *q = Query("XSQLConsCostiMatPRD");
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        const double valore = NumeroCampo(q, QStringLiteral("Valore"));
        // Summed before the details check, so the total is the same with or without detail rows.
        somma += valore;
        if (!FDettagli)
            continue;
        TRecordValoriProgettiD r;
        r.FlCostoRic = lCosto;
        r.FlVoce = 1;
        r.NumOrdine = ++FNumeroMateriali;
        r.FlTipoDoc = 199;
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataMovimento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm"));
        r.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
        r.Numero = InteroCampo(q, QStringLiteral("Protocollo"));
        r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(r.Numero);
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Prezzo = NumeroCampo(q, QStringLiteral("PrezzoMov"));
        r.Valore = valore;
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KMagTR"));
        AggiungiDettaglioValore(r);
    }
    FTotali[gConsuntivo][lCosto][0] = ArrValore(FTotali[gConsuntivo][lCosto][0] + somma);
}

// The company setting picks a single source: 2 warehouse movements, 0 invoices (also when there is
// no configuration), 1 delivery notes. With any other value old rows are still deleted, but
// nothing is added.
void TValorizzazioneProgetto::RicaviMateriali()
{
    const int fonte = ConfigDitta ? ConfigDitta->SCOM01().FlTipoCalcRCM() : 0;
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 1 AND FlVoce = 1"));
    // Revenue rows have a sequence of their own from 1, separate from the material cost counter.
    int numero = 0;
    if (fonte == 2) {
        TXSQLDataSet *q = Query("qConsRicMatM");
        Apri(q);
        TChiudiLettura chiudi{q};
        if (q->Eof())
            return;
        double somma = 0;
        for (; !q->Eof(); q->Next())
            somma += ValoreMovimento(q, true, numero);
        FTotali[gConsuntivo][lRicavo][0] = ArrValore(somma);
        return;
    }
    if (fonte == 0) {
        {
            TXSQLDataSet *q = Query("qConsRicMatF");
            Apri(q);
            TChiudiLettura chiudi{q};
            // Totals come by document type and Segno decides whether each adds or subtracts: 100
            // with sign 1 and 30 with sign -1 leave 70. Each one is rounded before it is added.
            for (; !q->Eof(); q->Next())
                FTotali[gConsuntivo][lRicavo][0] += ArrValore(Segno(InteroCampo(q, QStringLiteral("FlTipoDocumento"))) *
                                                              NumeroCampo(q, QStringLiteral("Totale")));
        }
        if (!FDettagli)
            return;
        TXSQLDataSet *q = Query("qConsRicMatFValD");
        Apri(q);
        TChiudiLettura chiudi{q};
        for (; !q->Eof(); q->Next()) {
            // The same sign as in the totals, applied to quantity and value, keeps the rows in
            // line with the sum above.
            const int segno = Segno(InteroCampo(q, QStringLiteral("TipoDocumento")));
            TRecordValoriProgettiD r = RecordDocumento(q, lRicavo, 1, numero, "IdUm1", "KFattCliR");
            r.Qta = segno * NumeroCampo(q, QStringLiteral("Quantita"));
            r.Valore = segno * NumeroCampo(q, QStringLiteral("ControvaloreNN"));
            AggiungiDettaglioValore(r);
        }
        return;
    }
    if (fonte != 1)
        return;
    {
        TXSQLDataSet *q = Query("qConsRicMatB");
        Apri(q);
        TChiudiLettura chiudi{q};
        // The delivery note query is read for one row holding the whole total, so it is assigned,
        // not accumulated. With no row the total stays as it was.
        if (!q->Eof())
            FTotali[gConsuntivo][lRicavo][0] = ArrValore(NumeroCampo(q, QStringLiteral("Totale")));
    }
    if (!FDettagli)
        return;
    TXSQLDataSet *q = Query("qConsRicMatBValD");
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        TRecordValoriProgettiD r = RecordDocumento(q, lRicavo, 1, numero, "IdUm1", "KBolleCliR");
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Valore = NumeroCampo(q, QStringLiteral("ControvaloreNN"));
        AggiungiDettaglioValore(r);
    }
}

// Labour feeds both sides at once: one query gives cost and revenue totals, and most document
// types give two detail rows. That is why the deletion names the group without a side.
void TValorizzazioneProgetto::Manodopera()
{
    CancellaDettagli(QStringLiteral("FlVoce = 4"));
    {
        TXSQLDataSet *q = Query("qConsManodopera");
        Apri(q);
        TChiudiLettura chiudi{q};
        for (; !q->Eof(); q->Next()) {
            FTotali[gConsuntivo][lCosto][1] += NumeroCampo(q, QStringLiteral("TotCosto"));
            FTotali[gConsuntivo][lRicavo][1] += NumeroCampo(q, QStringLiteral("TotRicavo"));
        }
    }
    // Rounded once, after the sum. With two decimals, 1.004 and 1.004 give 2.01; rounding row by
    // row would give 2.00.
    FTotali[gConsuntivo][lCosto][1] = ArrValore(FTotali[gConsuntivo][lCosto][1]);
    FTotali[gConsuntivo][lRicavo][1] = ArrValore(FTotali[gConsuntivo][lRicavo][1]);
    if (!FDettagli)
        return;
    // Decides where the revenue price comes from: the row's Prezzo column, or the value divided by
    // the quantity when the setting is on.
    const bool tariffa = ConfigDitta && ConfigDitta->SCOM01().FlTrattaScontiTariffa();
    TXSQLDataSet *q = Query("XSQLConsManodoperaFattValD");
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        const int tipo = InteroCampo(q, QStringLiteral("FlTipoDoc"));
        TRecordValoriProgettiD r;
        r.FlCostoRic = lCosto;
        r.FlVoce = 4;
        r.NumOrdine = ++FNumeroManodopera;
        r.FlTipoDoc = tipo;
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataDocumento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm1"));
        const int protocollo = InteroCampo(q, QStringLiteral("Protocollo"));
        r.Numero = protocollo;
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Prezzo = NumeroCampo(q, QStringLiteral("Costo"));
        r.Valore = NumeroCampo(q, QStringLiteral("ImportoCosto"));
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KRigo"));
        // Rows of type 11 are cost only: they take their reference from causal and number, and the
        // loop moves on before a revenue row is made.
        if (tipo == 11) {
            r.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
            r.Serie = InteroCampo(q, QStringLiteral("Serie"));
            r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(protocollo);
            AggiungiDettaglioValore(r);
            continue;
        }
        r.RifDoc = QString::number(InteroCampo(q, QStringLiteral("Esercizio"))) + QLatin1Char('/') + QString::number(protocollo);
        AggiungiDettaglioValore(r);
        // The copy keeps date, product, quantity, reference and row key; only side, number, price
        // and value change. The pair gets consecutive numbers, for example 5 for the cost and 6
        // for the revenue.
        TRecordValoriProgettiD ricavo = r;
        ricavo.FlCostoRic = lRicavo;
        ricavo.NumOrdine = ++FNumeroManodopera;
        // With the setting on, a value of 90 over a quantity of 2 shows a price of 45.
        const double controvalore = NumeroCampo(q, QStringLiteral("Controvalore"));
        // Without hours the rate has no quotient: the row shows no price.
        ricavo.Prezzo = !tariffa ? NumeroCampo(q, QStringLiteral("Prezzo"))
                        : Zero(r.Qta, FDecQuantita) ? 0.0
                                                    : ArrValore(controvalore / r.Qta);
        ricavo.Valore = controvalore;
        AggiungiDettaglioValore(ricavo);
    }
}

// Only the cost side of groups 7 and 10 is cleared; RicaviLavorazioniVarie clears the other. The
// member counter is passed by reference, so the later cost steps go on from the last number used
// here.
void TValorizzazioneProgetto::CostiLavorazioniVarie()
{
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 0 AND FlVoce in ( 7, 10 )"));
    // The values follow the field order of TLavorazioniVarie: several neighbours are plain
    // strings, so swapping two would still compile and read the wrong column or query.
    LavorazioniVarie({"qConsCostiLV", "qConsCostiLVValD", lCosto, "KFattForR",
                      " AND A.FlTipoCarico IN ( 10, 12, 13 ) AND R.FlGenFatFor = 0 ", "Costo", "ImportoCosto"},
                     FNumeroLavorazioni);
}

// The labour (12) and processing (10, 13) of a side: its totals, then, with details, the
// documents' rows and the labour rows not yet on a document of that side.
void TValorizzazioneProgetto::LavorazioniVarie(const TLavorazioniVarie &l, int &numero)
{
    {
        TXSQLDataSet *q = Query(l.Totali);
        Apri(q);
        TChiudiLettura chiudi{q};
        for (; !q->Eof(); q->Next()) {
            const int carico = InteroCampo(q, QStringLiteral("FlTipoCarico"));
            // Signed by document type and rounded for each row before it is added to its class.
            const double v = ArrValore(Segno(InteroCampo(q, QStringLiteral("FlTipoDocumento"))) *
                                       NumeroCampo(q, QStringLiteral("Totale")));
            // Load type 12 goes to class 2, types 10 and 13 to class 3. Other types are left out
            // of the totals.
            if (carico == 12)
                FTotali[gConsuntivo][l.Lato][2] += v;
            else if (carico == 10 || carico == 13)
                FTotali[gConsuntivo][l.Lato][3] += v;
        }
    }
    if (!FDettagli)
        return;
    {
        TXSQLDataSet *q = Query(l.Dettagli);
        Apri(q);
        TChiudiLettura chiudi{q};
        for (; !q->Eof(); q->Next()) {
            const int segno = Segno(InteroCampo(q, QStringLiteral("TipoDocumento")));
            // Group numbers follow 3 * class + 1, as in the production steps: class 2 is group 7
            // and class 3 is group 10.
            const int voce = InteroCampo(q, QStringLiteral("FlTipoCarico")) == 12 ? 7 : 10;
            TRecordValoriProgettiD r = RecordDocumento(q, l.Lato, voce, numero, "IdUm1", l.ChiaveRigo);
            r.Qta = segno * NumeroCampo(q, QStringLiteral("Quantita"));
            r.Valore = segno * NumeroCampo(q, QStringLiteral("ControvaloreNN"));
            AggiungiDettaglioValore(r);
        }
    }
    // A statement of the module shared by both sides, whose text is changed on each call; it has
    // to be closed before that.
    TXSQLDataSet *q = FModulo.SQL(QStringLiteral("qConsManodoperaValD"));
    q->Close();
    // Keeps the text before the last "WHERE " and drops the rest. The condition left by the
    // previous call is thus replaced, not added to, and the costs' filter does not reach the
    // revenues. The text must contain "WHERE " in capitals, or nothing would be kept; anything
    // after the condition, such as an ordering, would be lost.
    const QString base = q->CommandText().section(QStringLiteral("WHERE "), 0, -2);
    q->SetCommandText(base + QStringLiteral("WHERE ") + CondizioneManodopera(QString::fromLatin1(l.CondizioneManodopera)));
    q->Open();
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        TRecordValoriProgettiD r;
        r.FlCostoRic = l.Lato;
        r.FlVoce = InteroCampo(q, QStringLiteral("FlTipoCarico")) == 12 ? 7 : 10;
        r.NumOrdine = ++numero;
        r.FlTipoDoc = 90;
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataDocumento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm1"));
        r.Numero = InteroCampo(q, QStringLiteral("Protocollo"));
        r.RifDoc = QString::number(InteroCampo(q, QStringLiteral("Esercizio"))) + QLatin1Char('/') + QString::number(r.Numero);
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        // The side chooses the columns: Costo and ImportoCosto for costs, Prezzo and Controvalore
        // for revenues.
        r.Prezzo = NumeroCampo(q, QString::fromLatin1(l.Prezzo));
        r.Valore = NumeroCampo(q, QString::fromLatin1(l.Valore));
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KRigo"));
        AggiungiDettaglioValore(r);
    }
}

// Turns each production deposit into up to three costs: operators, resource and additional cost.
// The company settings choose the class each goes to, so the rows join the labour or processing
// groups filled by the earlier steps.
void TValorizzazioneProgetto::VersamentiProduzione()
{
    if (!ModuloProduzioneAttivo())
        return;
    const TXKP7ConfigSPRC01 *sprc = ConfigDitta ? &ConfigDitta->SPRC01() : nullptr;
    // Setting 0 gives class 1 and group 4, setting 2 gives class 3 and group 10. A value outside 0
    // to 2 gives -1, and that cost is then skipped altogether. Without a configuration operators
    // count as labour and resources as miscellaneous.
    const int classeOperatori = ClasseDaChiave(sprc ? sprc->FlCostoLavInternaOperatori() : 0);
    const int classeRisorse = ClasseDaChiave(sprc ? sprc->FlCostoLavInternaRisorse() : 2);
    const QString umOre = ConfigDitta ? ConfigDitta->SPRB01().UMOre() : QStringLiteral("H.");
    TXSQLDataSet *q = Query("XSQLLeggiVersamentiPRD");
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        // Adds one cost to its class and, with details, writes its row. It reads document, date
        // and product from the query's current row, so it must be called before the loop moves on.
        const auto costo = [&](int classe, const QString &um, double quantita, double prezzo, double valore) {
            if (classe < 0)
                return;
            FTotali[gConsuntivo][lCosto][classe] += valore;
            if (!FDettagli)
                return;
            TRecordValoriProgettiD r;
            r.FlCostoRic = lCosto;
            r.FlVoce = 3 * classe + 1;
            // Class 1 continues the labour numbers and classes 2 and 3 share the processing ones,
            // so numbers do not repeat within a group's cost rows.
            r.NumOrdine = classe == 1 ? ++FNumeroManodopera : ++FNumeroLavorazioni;
            r.FlTipoDoc = 32;
            r.Numero = InteroCampo(q, QStringLiteral("Numero"));
            r.RifDoc = QString::number(r.Numero);
            r.DataDoc = DataRigaValori(q, QStringLiteral("DataDocumento"));
            r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
            r.IdUm = um;
            r.Qta = quantita;
            r.Prezzo = prezzo;
            r.Valore = valore;
            r.KRigoDoc = InteroCampo(q, QStringLiteral("KVersamento"));
            AggiungiDettaglioValore(r);
        };
        // Times are divided by 3600 to give hours with two decimals: 5400 becomes 1.5 and 4000
        // becomes 1.11.
        const double ore = Arrotonda(2, NumeroCampo(q, QStringLiteral("TempoLavorazione")) / 3600.0);
        const double operatori = NumeroCampo(q, QStringLiteral("ValoreOperatori"));
        const double risorsa = NumeroCampo(q, QStringLiteral("ValoreRisorsa"));
        const double forfait = NumeroCampo(q, QStringLiteral("CostoForfait"));
        const double aggiuntivo = NumeroCampo(q, QStringLiteral("CostoAggiuntivo"));
        if (!Zero(operatori, FDecValore))
            costo(classeOperatori, umOre, ore, NumeroCampo(q, QStringLiteral("CostoOperatori")), operatori);
        // With a flat cost the row has no unit and quantity 0, so its value cannot be rebuilt as
        // quantity times price. Otherwise it shows hours at the resource's cost.
        if (!Zero(risorsa, FDecValore)) {
            if (!Zero(forfait, FDecValore))
                costo(classeRisorse, QString(), 0, forfait + aggiuntivo, risorsa);
            else
                costo(classeRisorse, umOre, ore, NumeroCampo(q, QStringLiteral("CostoRisorsa")), risorsa);
        }
        // Checked on its own, so it is written even when the resource value is zero. Its quantity
        // is the setup time, not the working time.
        if (!Zero(aggiuntivo, FDecValore))
            costo(classeRisorse, umOre, Arrotonda(2, NumeroCampo(q, QStringLiteral("TempoSetup")) / 3600.0), 0,
                  aggiuntivo);
    }
}

// Adds subcontracted work to the processing costs. The first check also guarantees that
// ConfigDitta exists for the lines after it.
void TValorizzazioneProgetto::Terzisti()
{
    if (!(ConfigDitta && ConfigDitta->SCLV01().FlAttProgetto()) || !ModuloAttivo(QStringLiteral("SCLV")))
        return;
    const QString voce = ConfigDitta->BMAG01().IdVoceCostoLav().trimmed();
    {
        TXSQLDataSet *q = Query("qConsCostiCLV");
        // Query binds only the parameters the statements share, so this one has to be set before
        // Apri.
        q->Params.ParamByName(QStringLiteral("IdVoceCosto")).SetAsString(voce);
        Apri(q);
        TChiudiLettura chiudi{q};
        const double totale = q->Eof() ? 0 : NumeroCampo(q, QStringLiteral("TotValore"));
        // Added to what CostiLavorazioniVarie and VersamentiProduzione left in class 2, then the
        // whole is rounded again.
        FTotali[gConsuntivo][lCosto][2] = ArrValore(FTotali[gConsuntivo][lCosto][2] + totale);
    }
    if (!FDettagli)
        return;
    TXSQLDataSet *q = Query("qConsCostiCLVValD");
    q->Params.ParamByName(QStringLiteral("IdVoceCosto")).SetAsString(voce);
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        TRecordValoriProgettiD r;
        r.FlCostoRic = lCosto;
        r.FlVoce = 7;
        r.NumOrdine = ++FNumeroLavorazioni;
        r.FlTipoDoc = 23;
        r.RifDoc = TestoCampo(q, QStringLiteral("RifDocumento"));
        r.Numero = InteroCampo(q, QStringLiteral("Protocollo"));
        r.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataDocumento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm1"));
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Valore = NumeroCampo(q, QStringLiteral("Importo"));
        // Only the price is converted, with the row's own rate and rate date; the value comes from
        // Importo as it is.
        r.Prezzo = ConvertiInMonetaConto(TestoCampo(q, QStringLiteral("IdDivisa")), FDecPrezzo,
                                         NumeroCampo(q, QStringLiteral("PrezzoDivisa")),
                                         NumeroCampo(q, QStringLiteral("Cambio")), DataRigaValori(q, QStringLiteral("DataCambio")));
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KMagTR"));
        AggiungiDettaglioValore(r);
    }
}

// Charges the production costs recorded under one configured cost item to a single class, the same
// for all rows. Without the module, a configuration or a cost item the step does nothing.
void TValorizzazioneProgetto::CostiProduzione()
{
    if (!ModuloProduzioneAttivo() || !ConfigDitta)
        return;
    const QString voce = ConfigDitta->BMAG01().IdVoceCostoPrd().trimmed();
    if (voce.isEmpty())
        return;
    const int classe = ClasseDaChiave(ConfigDitta->SPRC01().FlCostoProduzione());
    TXSQLDataSet *q = Query("XSQLPRDCostiProd");
    q->Params.ParamByName(QStringLiteral("IdCostoProd")).SetAsString(voce);
    Apri(q);
    TChiudiLettura chiudi{q};
    for (; !q->Eof(); q->Next()) {
        const double importo = NumeroCampo(q, QStringLiteral("Importo"));
        // Amounts that round to zero give neither total nor row. With a setting outside 0 to 2 the
        // class is -1, which must not reach the array index below.
        if (Zero(importo, FDecValore) || classe < 0)
            continue;
        FTotali[gConsuntivo][lCosto][classe] += importo;
        if (!FDettagli)
            continue;
        TRecordValoriProgettiD r;
        r.FlCostoRic = lCosto;
        r.FlVoce = 3 * classe + 1;
        // Continues the numbers of the group the class belongs to, after the rows of the deposits
        // and the subcontractors.
        r.NumOrdine = classe == 1 ? ++FNumeroManodopera : ++FNumeroLavorazioni;
        r.FlTipoDoc = InteroCampo(q, QStringLiteral("FlTipoDoc"));
        r.Numero = InteroCampo(q, QStringLiteral("Protocollo"));
        r.RifDoc = QString::number(InteroCampo(q, QStringLiteral("Esercizio"))) + QLatin1Char('/') + QString::number(r.Numero);
        r.DataDoc = DataRigaValori(q, QStringLiteral("DataMovimento"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm"));
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Prezzo = NumeroCampo(q, QStringLiteral("Prezzo"));
        r.Valore = importo;
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KMagTR"));
        AggiungiDettaglioValore(r);
    }
}

// The revenue side of LavorazioniVarie. Its counter is local and starts from 1, as no other step
// adds rows to these revenue groups, and its labour rows are those with KFattCliR still at 0.
void TValorizzazioneProgetto::RicaviLavorazioniVarie()
{
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 1 AND FlVoce IN( 7, 10 )"));
    int numero = 0;
    LavorazioniVarie({"qConsRicLV", "qConsRicLVValD", lRicavo, "KFattCliR",
                      " AND R.KFattCliR = 0 AND A.FlTipoCarico IN ( 10, 12, 13 ) ", "Prezzo", "Controvalore"},
                     numero);
}
