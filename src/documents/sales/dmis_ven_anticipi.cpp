// Advance invoices, product durations and the contribution.
#include "documents/sales/dmis_ven.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/record_condivisi.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"
#include "ui/forms/messaggi.h"

#include <algorithm>

namespace
{
// A company setting read as a whole number. With no company configuration the answer is 0, so the
// settings that this file compares with 1 then count as off.
int ConfigAnticipi(const QString &modulo, const QString &numero, const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, numero, chiave, 0) : 0;
}

// Decimals of base-currency amounts, taken from the shared formats and not from the ones a form
// may pass in its parameters.
int DecValoreBase() { return Formati().GetDecimali(fnValoreIT); }
int DecQuantitaAnticipi() { return Formati().GetDecimali(fnQuantita); }

// An insert counts as much as an edit: a header still being entered can be written to as it
// stands.
bool InModificaAnticipi(TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Calls Edit only when the record is not open yet, so a pending insert goes on undisturbed. The
// methods that open a header this way do not post it: that stays with their caller.
void MettiInModifica(TDataSet *ds)
{
    if (!InModificaAnticipi(ds))
        ds->Edit();
}

// A lookup table of the context by name, opened at first use. The answer can be null, so callers
// test it before Locate.
TXlkTable *LookupContesto(const char *nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// One discount applied on a value as the company signs discounts.
double ApplicaSconto(double valore, double sconto)
{
    // The sign setting decides how a discount is stored. With SegnoSconto -1 a discount of 10 on
    // 200 gives 200 - 20 = 180; with 1 the same discount has to be stored as -10. Discounts
    // applied one after the other compound: 10 and then 5 on 100 give 90 and then 85.5, not 85.
    return valore + sconto * valore * ApplConfig.SegnoSconto / 100.0;
}

// The list's numbers are written and read with one fixed setting, so that what is written is what
// is read back whatever the user's locale.
const TFormatSettings &FormatoListaAnticipi() { return FormatSettingsIT(); }

// Writes one line of the advances list, the form in which StornoFattAnticipo hands its result to
// GeneraStornoAnticipi. Invoice 12, association 345 and advance invoice 67 give
// "0000012#00000345#00000067#" followed by the amount with six decimals. The zero padding matters:
// the list is later sorted as text, and padded keys sort as numbers do.
QString RigaListaAnticipi(int KFattura, int KAssOrdFat, int KFatturaAnticipo, double importo)
{
    return FormatFloat(QStringLiteral("0000000"), KFattura, FormatoListaAnticipi()) + QLatin1Char('#') +
           FormatFloat(QStringLiteral("00000000"), KAssOrdFat, FormatoListaAnticipi()) + QLatin1Char('#') +
           FormatFloat(QStringLiteral("00000000"), KFatturaAnticipo, FormatoListaAnticipi()) + QLatin1Char('#') +
           FormatFloat(QStringLiteral("##0.000000"), importo, FormatoListaAnticipi());
}

// One list line read back. A field that is missing or malformed stays 0, and the generation treats
// a zero key as naming nothing.
struct TRigaAnticipo {
    int KFattura = 0;
    int KAssOrdFat = 0;
    int KFatturaAnticipo = 0;
    double Importo = 0;
};

// A malformed field counts as 0: a key must be all digits, an amount a number in the list's setting.
int InteroLista(const QString &t)
{
    // The conversion also refuses an empty text and a number too large for an int, and both end as
    // 0.
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The reverse of RigaListaAnticipi, field by field in the same order: a change to one of the two
// needs the same change in the other. A short line is accepted, with its absent fields left at 0,
// and whatever follows the fourth field is ignored.
TRigaAnticipo LeggiRigaAnticipo(const QString &riga)
{
    const QStringList c = riga.split(QLatin1Char('#'));
    TRigaAnticipo r;
    r.KFattura = c.size() > 0 ? InteroLista(c.at(0)) : 0;
    r.KAssOrdFat = c.size() > 1 ? InteroLista(c.at(1)) : 0;
    r.KFatturaAnticipo = c.size() > 2 ? InteroLista(c.at(2)) : 0;
    if (c.size() > 3) {
        double v = 0;
        // A point is not the list's decimal separator: such an amount is malformed.
        if (!c.at(3).contains(QLatin1Char('.')) && TryStrToFloat(c.at(3).trimmed(), v, FormatoListaAnticipi()))
            r.Importo = v;
    }
    return r;
}

// A fixed text by number and language, empty when the registry services are not there, so a
// description is then built without its words and does not fail.
QString LeggiVoceFissa(int voce, int lingua)
{
    IServiziRegistri *r = ServiziRegistri();
    return r ? r->LeggiVoce(voce, lingua) : QString();
}

// Formats a date column for the row descriptions, whichever form the value arrives in: a date, the
// text of one, or a number of days. Null and unreadable values give an empty text.
QString DataGGMMAAAA(const QVariant &v)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QString) {
        // The blank between date and time becomes a "T" to make the text ISO: "2024-03-05
        // 00:00:00" is read as "2024-03-05T00:00:00" and printed as 05/03/2024. If that fails, the
        // first ten characters are tried as a date alone.
        const QString t = v.toString().trimmed();
        dt = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    } else if (!v.isNull())
        dt = QDateTimeDaData(v.toDouble());
    return dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
} // namespace

// --- durations

int TDMISVen::ProdottiAA_LeggiDurata(const QString &IdProdotto)
{
    // Without a product code there is nothing to look up in the products table, so the value comes
    // from a company setting, 0 by default.
    if (IdProdotto.isEmpty())
        return ConfigAnticipi(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlRaggruppaRigheNoAA"));
    TXSQLDataSet q;
    q.SetSQLConnection(Database());
    q.SetCommandText(QStringLiteral("SELECT FlDurata FROM Articoli WHERE IdProdotto = ") + QuotedStrN(IdProdotto));
    q.Open();
    // A code not found in the table counts as duration 0, the same answer as a product stored with
    // 0.
    const int durata = q.Eof() ? 0 : InteroCampo(&q, QStringLiteral("FlDurata"));
    q.Close();
    return durata;
}

void TDMISVen::ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool FlRichiedi)
{
    // Replaces the header's payment with the one paired to it for the document's duration. It
    // works only with the setting at 1 and a duration above 0. The header's own payment is tried
    // first; if it has no pair and the user agrees, the payment of the destination or of the
    // customer is tried in its place.
    if (!Testa || ConfigAnticipi(QStringLiteral("BBAS"), QStringLiteral("00"), QStringLiteral("FlNormativaArt62")) != 1)
        return;
    const int durata = InteroCampo(Testa, QStringLiteral("FlDurata"));
    if (durata <= 0)
        return;
    TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkPagamentiDurate"));
    if (!lk->Active())
        lk->Open();
    // Looks for the pair of payment and duration. On a match it opens the header, writes the
    // paired payment and empties IdEsclusione if that was filled; without a match it answers false
    // and leaves the header untouched.
    auto applica = [&](const QString &pagamento) {
        if (!lk->Locate(QStringLiteral("IdPagamento;FlDurata"), QVariantList{pagamento, durata}, {}))
            return false;
        MettiInModifica(Testa);
        Testa->FieldByName(QStringLiteral("IdPagamento"))->SetAsString(TestoCampo(lk, QStringLiteral("IdPagamentoDurata")));
        if (Testa->FindField(QStringLiteral("IdEsclusione")) && !TestoCampo(Testa, QStringLiteral("IdEsclusione")).isEmpty())
            Testa->FieldByName(QStringLiteral("IdEsclusione"))->SetAsString(QString());
        return true;
    };
    const QString pagamento = TestoCampo(Testa, QStringLiteral("IdPagamento"));
    // The first test already does the work when it succeeds, so the order of the two matters: a
    // match ends here without a question. With FlRichiedi false a miss ends here too, and the
    // payment stays as it was.
    if (applica(pagamento) || !FlRichiedi)
        return;
    // The question names the payment that has no pair. Any answer but yes leaves the header alone.
    if (MostraMessaggio(QStringLiteral("Attenzione: non è stato trovato nessun pagamento alternativo in base alla durata per "
                                       "il codice <") +
                            pagamento + QStringLiteral(">. Utilizzo pagamento del cliente ?"),
                        mtConfirmation, mbYes | mbNo, 1) != mrYes)
        return;
    QString cliente;
    const QString idCliente = TestoCampo(Testa, QStringLiteral("IdCliente"));
    const int idDest = Testa->FindField(QStringLiteral("IdDestinazione")) ? InteroCampo(Testa, QStringLiteral("IdDestinazione")) : 0;
    // A header addressed to a coded destination of type 1 takes the destination's payment. The
    // customer's is not a second choice in that case: if the destination is not found or has no
    // payment, nothing is changed.
    if (Testa->FindField(QStringLiteral("FlTipoDest")) && InteroCampo(Testa, QStringLiteral("FlTipoDest")) == 1 && idDest != 0) {
        if (TXlkTable *dest = LookupContesto("lkDestinazioni");
            dest && dest->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                 QVariantList{QStringLiteral("CL"), idCliente, idDest}, {}))
            cliente = TestoCampo(dest, QStringLiteral("IdPagamento"));
    } else if (TXlkTable *cli = LookupContesto("lkClienti");
               cli && cli->Locate(QStringLiteral("IdConto"), idCliente, {}))
        cliente = TestoCampo(cli, QStringLiteral("IdPagamento"));
    // This payment too goes through the pairs table. It is not written as it is: if it has no pair
    // for the duration, the header keeps the payment it had.
    if (!cliente.isEmpty())
        applica(cliente);
}

bool TDMISVen::ProdottiAA_TestDurata(int FlDurataDoc, int FlDurataArt, const QString &IdProdotto, QString &Messaggio)
{
    // The message is emptied first, so that on a true answer the caller never finds the text of an
    // earlier check.
    Messaggio.clear();
    // A negative document duration means there is nothing to compare with, and every product
    // passes.
    if (FlDurataDoc < 0)
        return true;
    // A negative product duration means the caller does not know it: it is read here, which costs
    // a query. Callers that already have it should pass it.
    if (FlDurataArt < 0)
        FlDurataArt = ProdottiAA_LeggiDurata(IdProdotto);
    if (FlDurataArt == FlDurataDoc)
        return true;
    // The two refusals differ by the document. With 0 on the document and 30 on the product, the
    // text says that the document was not set up for that duration; with 30 on the document and 60
    // on the product, it says that the product does not fit the document's 30 days.
    if (FlDurataDoc == 0)
        Messaggio = QStringLiteral("L'articolo <") + IdProdotto + QStringLiteral("> prevede una durata di ") +
                    QString::number(FlDurataArt) +
                    QStringLiteral(" giorni e il documento non è stato impostato per gestire tale durata");
    else
        Messaggio = QStringLiteral("Il documento prevede il trattamento di articoli con durata pari a ") +
                    QString::number(FlDurataDoc) + QStringLiteral(" giorni e l'articolo <") + IdProdotto +
                    QStringLiteral("> non prevede tale durata");
    return false;
}

// --- advances

bool TDMISVen::StornoFattAnticipo(TDataSet *tTestaFat, TDataSet *TAssOrdFat, int KRigoOrd, int NumDec,
                                  double Quantita, QStringList &ListaAnticipi)
{
    // Values the invoiced quantity of one order row and covers that value with the advances linked
    // to it, adding one list line for each advance drawn on and raising its ImportoFatt in
    // TAssOrdFat. The rows of the invoice are not touched here: GeneraStornoAnticipi writes them
    // from the list.
    try {
        auto *q = FDataSet->SQL(QStringLiteral("XSQLSelFattAnticipo"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KRigoOrd);
        q->Open();
        // An order row with no advance is a normal case and not a failure, so the answer is true
        // and the list stays as it was.
        if (q->Eof()) {
            q->Close();
            return true;
        }
        // Only goods and values that count in the order's value consume advances.
        PTipoRigoDoc tipo = LeggiTipoRigoDoc(2, QString(), InteroCampo(q, QStringLiteral("TipoRigo")));
        // A row type that cannot be read is treated like an excluded one: nothing is drawn and the
        // answer is still true.
        if (!tipo || tipo->FlEsclusioneValore || tipo->FlClasseRigo != 0) {
            q->Close();
            return true;
        }
        // Prices and discounts are read from the query's first record. The loop further down
        // starts from that same record without rewinding, so the cursor must not be moved in
        // between.
        double valore = Quantita * NumeroCampo(q, QStringLiteral("Prezzo"));
        // The discount fields are named by number, from Sconto1 to Sconto5: the limits keep a
        // setting out of that range from asking for a field such as Sconto6R.
        const int scontiR = std::clamp(ApplConfig.NumScontiR, 0, 5);
        const int scontiT = std::clamp(ApplConfig.NumScontiT, 0, 5);
        for (int i = 1; i <= scontiR; ++i)
            valore = ApplicaSconto(valore, NumeroCampo(q, QStringLiteral("Sconto%1R").arg(i)));
        for (int i = 1; i <= scontiT; ++i)
            valore = ApplicaSconto(valore, NumeroCampo(q, QStringLiteral("Sconto%1T").arg(i)));
        // Rounding comes once, after the last discount. With SegnoSconto -1, 10 pieces at 12.50
        // with discounts 10 and 5 and a payment discount of 2 go 125, 112.5, 106.875, 104.7375 and
        // end at 104.74 with two decimals.
        valore = Arrotonda(NumDec, ApplicaSconto(valore, NumeroCampo(q, QStringLiteral("ScontoPagamento"))));

        const double ordinata = NumeroCampo(q, QStringLiteral("QuantitaOrd"));
        // The part of the order row being invoiced: 4 pieces out of 10 ordered give 0.4. It stops
        // at 1 when more than the ordered quantity is invoiced, and is also 1 when the ordered
        // quantity is zero, which avoids the division.
        const double quota = Quantita >= ordinata || ConfrontaValori(DecQuantitaAnticipi(), ordinata, 0) == 0
                                 ? 1.0
                                 : Quantita / ordinata;
        // Amount of the charges linked to the order row, reduced to the invoiced part: 7.55 with a
        // part of 0.4 adds 3.02. The result is rounded before it is added. The extra parameter is
        // set only for the query asked for with conai true.
        auto collegate = [&](const char *nome, bool conai) {
            auto *c = FDataSet->SQL(QLatin1String(nome));
            c->Close();
            c->Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(KRigoOrd);
            if (conai)
                c->Params.ParamByName(QStringLiteral("TRConaiSA"))
                    .SetAsInteger(ConfigAnticipi(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("TipoRigoConaiSA")));
            c->Open();
            const double importo = c->Eof() ? 0 : NumeroCampo(c, QStringLiteral("Importo"));
            c->Close();
            return Arrotonda(NumDec, importo * quota);
        };
        // RAEE and CONAI are added after the discounts, so they are not discounted, and each
        // depends on its own setting.
        if (ConfigAnticipi(QStringLiteral("BBAS"), QStringLiteral("08"), QStringLiteral("FlGesRaeSORC")) == 1)
            valore += collegate("XSQLLeggiRigheOrdiniRAEE", false);
        if (ConfigAnticipi(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConaiSORC")) == 1)
            valore += collegate("XSQLLeggiRigheOrdiniCONAI", true);

        const int KFattura = InteroCampo(tTestaFat, QStringLiteral("KFattCliT"));
        auto *spese = FDataSet->SQL(QStringLiteral("XSQLSpeseOrdineAnticipo"));
        // Draws on the advances in the order of the query until the value is covered. With 500 to
        // cover and two advances that have 300 and 400 left, the first gives 300, the second 200,
        // and the loop stops.
        for (; !q->Eof(); q->Next()) {
            const int kAss = InteroCampo(q, QStringLiteral("KAssOrdFat"));
            // An advance the caller did not load into TAssOrdFat is passed over: without its
            // record there is no remainder to read and nowhere to store what is taken.
            if (!TAssOrdFat->Locate(QStringLiteral("KAssOrdFat"), kAss, {}))
                continue;
            const double importoFatt = NumeroCampo(TAssOrdFat, QStringLiteral("ImportoFatt"));
            // What is left of the advance: the amount collected less the amount already reversed.
            // Used-up advances are skipped, so that they leave no zero lines in the list.
            const double disponibile = NumeroCampo(TAssOrdFat, QStringLiteral("ImportoInc")) - importoFatt;
            if (ConfrontaValori(NumDec, disponibile, 0) <= 0)
                continue;
            // Zero means that this advance has not been drawn on yet. The amount posted below
            // makes it greater than zero, so a later order row that meets the same advance does
            // not add the expenses again.
            if (ConfrontaValori(NumDec, importoFatt, 0) == 0) {
                // The order's expenses are reversed with the first reversal of an advance that
                // covered more than the goods.
                spese->Close();
                spese->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KRigoOrd);
                spese->Open();
                if (!spese->Eof() && NumeroCampo(spese, QStringLiteral("ImportoInc")) > NumeroCampo(spese, QStringLiteral("TotMerce")) &&
                    NumeroCampo(spese, QStringLiteral("TotSpese")) > 0)
                    valore += InteroCampo(spese, QStringLiteral("FlScorporo")) == 1
                                  ? NumeroCampo(spese, QStringLiteral("TotSpeseOrdine"))
                                  : NumeroCampo(spese, QStringLiteral("TotSpese"));
                spese->Close();
            }
            // The smaller of what the advance has left and what is still to be covered.
            const double preso = disponibile > valore ? valore : Arrotonda(NumDec, disponibile);
            ListaAnticipi << RigaListaAnticipi(KFattura, kAss, InteroCampo(q, QStringLiteral("KFattCliT")),
                                               Arrotonda(NumDec, preso));
            // Posted at once and not at the end: the next call, for another row of the order,
            // reads the lowered remainder from this record and cannot take the same money twice.
            TAssOrdFat->Edit();
            TAssOrdFat->FieldByName(QStringLiteral("ImportoFatt"))->SetAsFloat(Arrotonda(NumDec, importoFatt + preso));
            TAssOrdFat->Post();
            valore -= preso;
            // Compared at the document's decimals, so that a residue of floating-point arithmetic
            // does not draw on one more advance. If the advances run out first, the part left
            // uncovered is simply not reversed and the answer is still true.
            if (ConfrontaValori(NumDec, valore, 0) == 0)
                break;
        }
        q->Close();
        return true;
    } catch (...) {
        // A failure is reported without its text. Lines already added to the list and amounts
        // already posted are not undone here, so the caller has to discard them.
        return false;
    }
}

bool TDMISVen::GeneraStornoAnticipi(int FlDefinitivo, TDataSet *tTestaFat, TDataSet *tRigheFat,
                                    TDataSet *TAssOrdFatD, const QStringList &ListaAnticipi, int NumDec,
                                    TProvvInfo &ProvvInfo, TXGetMaxNumOrdine GetMaxNumOrdine, QString &ErrMsg)
{
    // Checked before anything is written: calling an empty std::function throws, and here the
    // caller gets a clear message instead.
    if (!GetMaxNumOrdine) {
        ErrMsg = QStringLiteral("Errore nel passaggio dei parametri: funzione GetMaxNumOrdine non assegnata");
        return false;
    }
    ErrMsg.clear();
    try {
        // From the list it writes one negative row per invoice, holding the sum of the advances
        // reversed on it. FlDefinitivo chooses the way: negative writes on the header where
        // tTestaFat stands; 0 finds each header by key and also records the amounts in
        // TAssOrdFatD; above 0 finds the headers but records nothing.
        if (ListaAnticipi.isEmpty())
            return true;
        QStringList lista = ListaAnticipi;
        // Sorting brings the lines of one invoice together, and the loop below relies on it: lines
        // of the same invoice met apart would give several rows. It works on a copy, so the
        // caller's list keeps its order.
        lista.sort();
        const int decBase = DecValoreBase();
        // Total and descriptions belong to the invoice being read. The two functions below share
        // them by reference: generaRigo uses them and chiudi resets them.
        double totale = 0;
        QStringList descrizioni;

        // Writes the reversal row of the current invoice. Header data come from the record where
        // tTestaFat stands, so that record must be the right one before the call.
        auto generaRigo = [&]() {
            QString elenco;
            const QString causale = TestoCampo(tTestaFat, QStringLiteral("IdCausale"));
            const int tipoRigo = TipoRigoVoceSpesa(1, causale, elenco);
            // Asked for before the append and placed after the largest number in use: 3072 gives
            // 4096.
            const int numOrdine = GetMaxNumOrdine() + 1024;
            tRigheFat->Append();
            // Fields the dataset does not have are skipped, so the same code serves row datasets
            // with different columns. A mistyped field name is therefore skipped in silence too.
            auto metti = [&](const char *campo, const QVariant &v) {
                if (TField *f = tRigheFat->FindField(QLatin1String(campo)))
                    f->SetAsVariant(v);
            };
            metti("NumOrdine", numOrdine);
            metti("KFattCliT", InteroCampo(tTestaFat, QStringLiteral("KFattCliT")));
            metti("DataDocumento", tTestaFat->FieldByName(QStringLiteral("DataDocumento"))->AsVariant());
            // Rows of modes 0 and above are marked as invoiced; those of a negative mode get Stato
            // 2 further down instead.
            if (FlDefinitivo >= 0)
                metti("FlGenFattura", 1);
            metti("KOrdineR", 0);
            metti("KOrdineRifR", 0);
            metti("KPackingR", 0);
            for (const char *c : {"IdClienteTp", "IdCliente", "IdDestinazione"})
                if (tTestaFat->FindField(QLatin1String(c)))
                    metti(c, tTestaFat->FieldByName(QLatin1String(c))->AsVariant());
            const TDateTime dataDoc = tTestaFat->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime();
            IServiziContabilita *contabilita = ServiziContabilita();
            IDMIBPra *pra = contabilita ? contabilita->Pra() : nullptr;
            // The header's agents are the starting point. When agents are handled by row, the
            // calculation for customer, destination and date replaces them one by one, but an
            // empty result keeps the header's agent.
            QString agente[2] = {TestoCampo(tTestaFat, QStringLiteral("IdAgente1")),
                                 TestoCampo(tTestaFat, QStringLiteral("IdAgente2"))};
            if (pra && ConfigAnticipi(QStringLiteral("BPRA"), QStringLiteral("01"), QStringLiteral("FlAgentiRigo")) == 1) {
                const QString cliente = TestoCampo(tTestaFat, QStringLiteral("IdCliente"));
                const int dest = tTestaFat->FindField(QStringLiteral("IdDestinazione"))
                                     ? InteroCampo(tTestaFat, QStringLiteral("IdDestinazione"))
                                     : 0;
                for (int i = 0; i < 2; ++i) {
                    const QString a = pra->CalcoloIdAgente(cliente, QString(), dest, i + 1, dataDoc, false);
                    if (!a.isEmpty())
                        agente[i] = a;
                }
            }
            metti("IdAgente1", agente[0]);
            metti("IdAgente2", agente[1]);
            metti("TipoRigo", tipoRigo);
            metti("Quantita", 1);
            // One line of text for each advance invoice reversed by this row.
            metti("Note02", descrizioni.join(QLatin1Char('\n')));
            if (FlDefinitivo < 0)
                metti("Stato", 2);
            const QString voce = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SVEN"), QStringLiteral("01"),
                                                                         QStringLiteral("IdVoceRecAnticipi"), QString())
                                             : QString();
            // The recovery items belong to another module. If that module or its table is not
            // there, voci stays null and the test below stops the generation.
            TDMISBas *bas = DMISBas();
            TXlkTable *voci = bas ? dynamic_cast<TXlkTable *>(bas->DataSetModulo(QStringLiteral("lkVociRecupero"))) : nullptr;
            if (voci && !voci->Active())
                voci->Open();
            // Without the configured item the row would have no description, VAT code or accounts,
            // so the generation stops. Past this point bas is certainly not null, because voci was
            // obtained through it.
            if (voce.isEmpty() || !voci || !voci->Locate(QStringLiteral("IdVoceRecupero"), voce, {}))
                throw EXError(QStringLiteral("Impossibile generare le righe fattura"));
            const int lingua = tTestaFat->FindField(QStringLiteral("IdLingua")) ? InteroCampo(tTestaFat, QStringLiteral("IdLingua")) : 0;
            metti("Descrizione", bas->LeggiDsVoceRecupero(voce, lingua, TestoCampo(voci, QStringLiteral("DsVoceRecupero"))));
            metti("IdIva", bas->AssegnaCodiceIvaRigoNoProdDocVendita(TestoCampo(voci, QStringLiteral("IdIva")), 1, tipoRigo, tTestaFat));
            for (const char *c : {"IdTipoRicavo", "IdConto", "IdContoCCR", "IdVoceCR", "IdCommessa"})
                if (voci->FindField(QLatin1String(c)))
                    metti(c, voci->FieldByName(QLatin1String(c))->AsVariant());
            // The row subtracts the advance from the invoice: a total of 500 gives quantity 1,
            // price -500 and amounts -500. The amounts are rounded to the document's decimals,
            // while the price takes the total as it is.
            const double importo = -Arrotonda(NumDec, totale);
            metti("ImportoNN", importo);
            metti("ImportoLordo", importo);
            metti("ImportoNetto", importo);
            metti("Prezzo", -totale);
            // A header without exchange columns is converted with rate 1 and no date.
            double cambio = tTestaFat->FindField(QStringLiteral("Cambio")) ? NumeroCampo(tTestaFat, QStringLiteral("Cambio")) : 1;
            const TDateTime dataCambio = tTestaFat->FindField(QStringLiteral("DataCambio"))
                                             ? tTestaFat->FieldByName(QStringLiteral("DataCambio"))->AsDateTime()
                                             : 0;
            const double controvalore =
                ConvertiInMonetaConto(TestoCampo(tTestaFat, QStringLiteral("IdDivisa")), decBase, importo, cambio, dataCambio);
            metti("ControValoreNN", controvalore);
            metti("ControValoreL", controvalore);
            metti("ControValoreN", controvalore);
            if (pra) {
                // ProvvInfo belongs to the caller and is filled for both agents before the
                // calculation that uses it: the order of these calls has to stay.
                pra->InizializzaProvvAgente(1, agente[0], ProvvInfo);
                pra->InizializzaProvvAgente(2, agente[1], ProvvInfo);
                TParamCalcoloProvv par;
                par.Inizializza();
                par.Tipo = TestoCampo(tTestaFat, QStringLiteral("IdClienteTp"));
                par.Cliente = TestoCampo(tTestaFat, QStringLiteral("IdCliente"));
                par.Divisa = TestoCampo(tTestaFat, QStringLiteral("IdDivisa"));
                // Price and base are negative as on the row, with quantity 1, so the commissions
                // are worked out on the reversed amount.
                par.Prezzo = -totale;
                par.ImpNN = controvalore;
                par.Quantita = 1;
                par.DataDoc = dataDoc;
                // Unit and conversion factor are read from the new row itself, which is still
                // open: this has to come before the Post.
                par.IdUmDoc = tRigheFat->FindField(QStringLiteral("IdUm")) ? TestoCampo(tRigheFat, QStringLiteral("IdUm")) : QString();
                par.FattConvProd = tRigheFat->FindField(QStringLiteral("FattConvProd"))
                                       ? NumeroCampo(tRigheFat, QStringLiteral("FattConvProd"))
                                       : 0;
                double p1 = 0, p2 = 0, p3 = 0;
                // The calculation returns three values, and the row stores the first two.
                pra->CalcolaProvvigioni(ProvvInfo, par, p1, p2, p3);
                metti("Provvigione1", p1);
                metti("Provvigione2", p2);
            }
            metti("FlSospFattura", -1);
            tRigheFat->Post();
        };
        // Zero means that no invoice has been met yet. Lines whose invoice key could not be read
        // also come under 0, so no row is written for them and their amounts are dropped at the
        // next reset.
        int precedente = 0;
        int assPrecedente = 0;
        // Closes the invoice just read: writes its row if the total is not zero, then clears total
        // and descriptions for the next one. In modes 0 and above a header that is not found gives
        // no row and no error.
        auto chiudi = [&]() {
            if (precedente > 0 && ConfrontaValori(decBase, totale, 0) != 0) {
                if (FlDefinitivo < 0)
                    generaRigo();
                else if (tTestaFat->Locate(QStringLiteral("KFattCliT"), precedente, {}))
                    generaRigo();
            }
            totale = 0;
            descrizioni.clear();
        };
        // With two lines of 300 and 200 for invoice 12 and one of 80 for invoice 15, the first
        // line closes nothing, the third writes the row of -500 on invoice 12, and the call after
        // the loop writes -80 on invoice 15.
        for (const QString &testo : lista) {
            const TRigaAnticipo r = LeggiRigaAnticipo(testo);
            if (r.KFattura != precedente) {
                // The close comes before the new amount is added, or the amount would end up on
                // the previous invoice.
                chiudi();
                // Forgetting the association makes the new invoice describe its advance even when
                // the previous invoice ended with the same one.
                assPrecedente = 0;
            }
            precedente = r.KFattura;
            if (r.KAssOrdFat != assPrecedente) {
                TXlkTable *fatture = FDataSet->Lookup(QStringLiteral("lkFattureCliTeste"));
                if (!fatture->Active())
                    fatture->Open();
                // The description names the advance invoice by number and date, in that invoice's
                // own language. An advance invoice that is not found loses its description, but
                // its amount still counts.
                if (fatture->Locate(QStringLiteral("KFattCliT"), r.KFatturaAnticipo, {})) {
                    const int lingua = fatture->FindField(QStringLiteral("IdLingua")) ? InteroCampo(fatture, QStringLiteral("IdLingua")) : 0;
                    const QString d = LeggiVoceFissa(157, lingua) + QLatin1Char(' ') + TestoCampo(fatture, QStringLiteral("Numero")) +
                                      QLatin1Char(' ') + LeggiVoceFissa(158, lingua) + QLatin1Char(' ') +
                                      DataGGMMAAAA(fatture->FieldByName(QStringLiteral("DataDocumento"))->AsVariant());
                    // Two associations may lead to the same advance invoice, which is then named
                    // once.
                    if (!descrizioni.contains(d))
                        descrizioni << d;
                }
            }
            assPrecedente = r.KAssOrdFat;
            totale += r.Importo;
            // A line without its keys names no advance to record against.
            if (FlDefinitivo == 0 && TAssOrdFatD && r.KFattura > 0 && r.KAssOrdFat > 0) {
                // One record for each pair of association and invoice: the amount is added to the
                // existing record or opens a new one. Running the same list again in mode 0 would
                // therefore add the amounts a second time.
                if (TAssOrdFatD->Locate(QStringLiteral("KAssOrdFat;KFattCliT"), QVariantList{r.KAssOrdFat, r.KFattura}, {})) {
                    TAssOrdFatD->Edit();
                    TAssOrdFatD->FieldByName(QStringLiteral("ImportoFatt"))
                        ->SetAsFloat(NumeroCampo(TAssOrdFatD, QStringLiteral("ImportoFatt")) + Arrotonda(decBase, r.Importo));
                } else {
                    TAssOrdFatD->Append();
                    TAssOrdFatD->FieldByName(QStringLiteral("KAssOrdFat"))->SetAsInteger(r.KAssOrdFat);
                    TAssOrdFatD->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(r.KFattura);
                    TAssOrdFatD->FieldByName(QStringLiteral("ImportoFatt"))->SetAsFloat(Arrotonda(decBase, r.Importo));
                }
                TAssOrdFatD->Post();
            }
        }
        // The last invoice has no following line to close it.
        chiudi();
        return true;
    } catch (const std::exception &e) {
        // The exception's text becomes the message. Rows and amounts posted before it are not
        // undone here.
        ErrMsg = TestoEccezione(e);
        return false;
    }
}

double TDMISVen::ValoreScorporatoIva(double AValore, TDataSet *DsRighe, int ADecimali)
{
    // Takes the VAT out of a value that includes it, at the rate of the row's VAT code: 122 at 22
    // per cent gives 100. With no table, no rows or an unknown code the value comes back as it
    // was.
    TXlkTable *iva = LookupContesto("lkAliquoteIva");
    if (!iva || !DsRighe || !iva->Locate(QStringLiteral("IdIva"), TestoCampo(DsRighe, QStringLiteral("IdIva")), {}))
        return AValore;
    const double aliquota = NumeroCampo(iva, QStringLiteral("Aliquota"));
    // At a zero rate there is no tax to take out, and the value returns without being rounded to
    // ADecimali.
    if (ConfrontaValori(6, aliquota, 0) == 0)
        return AValore;
    double netto = 0, imposta = 0;
    ScorporaIvaImporto(ADecimali, netto, imposta, AValore, aliquota);
    return netto;
}

// --- contribution

double TDMISVen::CalcolaValoreContributo(TDataSet *ADsRighe, double ACambio, int ANumDec, double APercContributo,
                                         double ATotDocumento)
{
    // A percentage on the document total wins over the products: 2 per cent of 1000 gives 20,
    // without reading the rows or applying the exchange rate. If either of the two is zero, the
    // sum by product is used.
    if (ConfrontaValori(6, APercContributo, 0) != 0 && ConfrontaValori(ANumDec, ATotDocumento, 0) != 0)
        return Arrotonda(ANumDec, ATotDocumento * APercContributo / 100.0);
    double somma = 0;
    if (ADsRighe && ADsRighe->Active()) {
        auto *q = FDataSet->SQL(QStringLiteral("XSQLLeggiValContributo"));
        // The walk moves the caller's dataset, so its place is kept in two ways: the bookmark and,
        // should that no longer be valid, the record number.
        const TBookmark segno = ADsRighe->GetBookmark();
        const int riga = ADsRighe->RecNo();
        try {
            for (ADsRighe->First(); !ADsRighe->Eof(); ADsRighe->Next()) {
                const QString prodotto = TestoCampo(ADsRighe, QStringLiteral("IdProdotto"));
                // Rows without a product, such as descriptions, carry no contribution.
                if (prodotto.isEmpty())
                    continue;
                q->Close();
                q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
                q->Open();
                if (!q->Eof()) {
                    const double importo = NumeroCampo(q, QStringLiteral("ImportoContributo"));
                    // A flat contribution counts once per row, whatever the quantity. Otherwise it
                    // follows the quantity times the conversion factor: factor 2, quantity 5 and
                    // 0.30 each give 3.00.
                    if (InteroCampo(q, QStringLiteral("FlContributoForf")) == 1)
                        somma += importo;
                    else {
                        // Without a conversion column the quantity is taken as it is.
                        const double fattore = ADsRighe->FindField(QStringLiteral("FattConvProd"))
                                                   ? NumeroCampo(ADsRighe, QStringLiteral("FattConvProd"))
                                                   : 1.0;
                        somma += fattore * NumeroCampo(ADsRighe, QStringLiteral("Quantita")) * importo;
                    }
                }
                q->Close();
            }
        } catch (...) {
            // The caller's row is restored on failure too, before the exception goes on.
            q->Close();
            if (ADsRighe->BookmarkValid(segno))
                ADsRighe->GotoBookmark(segno);
            else if (riga > 0)
                ADsRighe->SetRecNo(riga);
            throw;
        }
        if (ADsRighe->BookmarkValid(segno))
            ADsRighe->GotoBookmark(segno);
        else if (riga > 0)
            ADsRighe->SetRecNo(riga);
    }
    // The product amounts are in base currency and are rounded as such before the conversion:
    // 11.00 at a rate of 1.10 gives 10.00. With a zero rate there is no division, and the base
    // value is returned with the base decimals instead of ANumDec.
    somma = Arrotonda(DecValoreBase(), somma);
    if (ConfrontaValori(6, ACambio, 0) != 0)
        return Arrotonda(ANumDec, somma / ACambio);
    return somma;
}

QString TDMISVen::CalcolaTestoContributo(int AKFatturaT, int ALingua)
{
    TXlkTable *testi = LookupContesto("lkTestiStampe");
    // A print text by code and language; empty when the table or that language's text is not
    // there.
    auto testo = [&](int codice) {
        if (testi && testi->Locate(QStringLiteral("CodStampa;IdLingua"), QVariantList{codice, ALingua}, {}))
            return TestoCampo(testi, QStringLiteral("NoteTesta"));
        return QString();
    };
    QString risultato;
    // Collects the texts linked to the invoice, in the order of the query and one per line. Zero
    // codes and empty texts are skipped before the line break is added, so they leave no blank
    // lines.
    auto *q = FDataSet->SQL(QStringLiteral("XSQLLeggiTestoContributo"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KFatturaT")).SetAsInteger(AKFatturaT);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int codice = InteroCampo(q, QStringLiteral("IdTestoContributo"));
        if (codice == 0)
            continue;
        const QString t = testo(codice);
        if (t.isEmpty())
            continue;
        if (!risultato.isEmpty())
            risultato += QStringLiteral("\r\n");
        risultato += t;
    }
    q->Close();
    // Text 50 is the fallback when the invoice has given none; it too may be empty in the language
    // asked for.
    if (risultato.isEmpty())
        risultato = testo(50);
    return risultato;
}

void TDMISVen::AggiornaValoreContributo(TDataSet *ADsTesta, TDataSet *ADsRighe)
{
    // The value is set to zero first, so that the early exit below leaves 0 and not an old
    // contribution on a customer to whom it does not apply.
    MettiInModifica(ADsTesta);
    ADsTesta->FieldByName(QStringLiteral("ValoreContributo"))->SetAsFloat(0);
    TXlkTable *clienti = LookupContesto("lkClienti");
    if (!clienti || !clienti->Locate(QStringLiteral("IdConto"), TestoCampo(ADsTesta, QStringLiteral("IdCliente")), {}) ||
        InteroCampo(clienti, QStringLiteral("FlApplicaContributo")) != 1)
        return;
    // Base decimals hold for an empty currency, for the base currency and for one not found in the
    // table; otherwise the currency's own are used.
    int dec = DecValoreBase();
    const QString divisa = TestoCampo(ADsTesta, QStringLiteral("IdDivisa"));
    if (!divisa.isEmpty() && divisa != IdMonetaConto(0)) {
        if (TXlkTable *divise = LookupContesto("lkDivise"); divise && divise->Locate(QStringLiteral("IdDivisa"), divisa, {}))
            dec = InteroCampo(divise, QStringLiteral("DecValore"));
    }
    // The two zeros passed for percentage and total force the sum by product.
    ADsTesta->FieldByName(QStringLiteral("ValoreContributo"))
        ->SetAsFloat(CalcolaValoreContributo(ADsRighe, NumeroCampo(ADsTesta, QStringLiteral("Cambio")), dec, 0, 0));
}

void TDMISVen::AssegnaValoreContributoDocumenti(const TParAssContributoDoc &P)
{
    TDataSet *testa = P.DsTesta;
    if (!testa)
        return;
    // A document without the contribution must not keep one. The header is opened only if there is
    // a value to clear, so merely passing through here does not mark it as changed.
    if (InteroCampo(testa, QStringLiteral("_FlApplicaContributo")) == 0) {
        if (ConfrontaValori(6, NumeroCampo(testa, QStringLiteral("ValoreContributo")), 0) != 0) {
            MettiInModifica(testa);
            testa->FieldByName(QStringLiteral("ValoreContributo"))->SetAsFloat(0);
        }
        return;
    }
    // The caller's formats come first, since their decimals decide both the rounding and whether
    // two values count as equal.
    const TKFormati &formati = P.FormatiCampo ? *P.FormatiCampo : Formati();
    const int dec = formati.GetDecimali(fnValoreES);
    // Missing totals or a missing percentage count as 0, which sends the calculation to the sum by
    // product.
    const double totale = P.DsTotali ? NumeroCampo(P.DsTotali, QStringLiteral("TotDocumento")) : 0;
    const double perc = testa->FindField(QStringLiteral("PercContributo")) ? NumeroCampo(testa, QStringLiteral("PercContributo")) : 0;
    const double nuovo = CalcolaValoreContributo(P.DsRighe, NumeroCampo(testa, QStringLiteral("Cambio")), dec, perc, totale);
    const double attuale = NumeroCampo(testa, QStringLiteral("ValoreContributo"));
    // Equal at the document's decimals: there is nothing to write and the user is not disturbed.
    if (ConfrontaValori(dec, nuovo, attuale) == 0)
        return;
    // A new header with no contribution yet is filled without asking. A value already there may
    // have been typed by hand, so it is replaced only if the data behind it changed and the user
    // says yes; in the remaining cases it stays, even when it differs from the calculated one.
    bool scrivi = false;
    if (testa->State() == dsInsert && ConfrontaValori(dec, attuale, 0) == 0)
        scrivi = true;
    else if (P.FlDatiModificati) {
        const QString formato = formati.GetDisplay(fnValoreES);
        scrivi = MostraMessaggio(QStringLiteral("Il contributo calcolato risulta di <%1>, \nil valore attualmente presente è di "
                                                "<%2>.\nAggiorno il contributo con il valore ricalcolato ?")
                                     .arg(FormatFloat(formato, nuovo), FormatFloat(formato, attuale)),
                                 mtConfirmation, mbYes | mbNo, 1) == mrYes;
    }
    if (scrivi) {
        MettiInModifica(testa);
        testa->FieldByName(QStringLiteral("ValoreContributo"))->SetAsFloat(nuovo);
    }
}
