// The supplier-order lines a purchase document fulfils: their value (also restricted to the orders
// placed under one intent letter) and the allocation of a received quantity to the open lines of the
// orders the user selected.
#include "erp/purchasing/dmis_acq.h"
#include "erp/common/ripartizione_righe.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSet>

namespace
{
// NumeroOrd, InteroOrd and TestoOrd look the column up with FindField, so a column the dataset
// lacks reads like a NULL one: 0 or empty text. A wrong column name therefore raises nothing here
// and simply enters the sums as zero.
double NumeroOrd(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
int InteroOrd(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
QString TestoOrd(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}

int ConfigOrd(const char *modulo, const char *nome)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(nome), 0)
                       : 0;
}

// Positions the order lines on the line a document row fulfils; raises when it is missing.
void TrovaRigoOrdine(TDataSet *DsOrdR, int KOrdineR)
{
    // The found row stays current in DsOrdR, and that cursor position is how ValoreRigoOrdine and
    // the two totals know which order line to read. The exception leaves their loops altogether,
    // so one missing line discards the whole total.
    if (!DsOrdR->Locate(QStringLiteral("KOrdiniForR"), QVariant(KOrdineR), {}))
        throw EXError(QStringLiteral("Rigo ordine con rif. interno ") + QString::number(KOrdineR) +
                      QStringLiteral(" non trovato."));
}

// The value of the order line a document row fulfils: by value the price's share of the line
// amount, by quantity the quantity's share (the whole line once it is complete). A share that
// cannot be worked out (an amount or an ordered quantity of 0) is worth 0.
double ValoreRigoOrdine(TDataSet *DocR, TDataSet *OrdR, int TipoEvasione, int dec)
{
    const double valoreOrd = NumeroOrd(OrdR, "ControValoreNN");
    if (TipoEvasione != 0) {
        // With an amount of 200, a price of 50 and a line value of 180 the share is 50 / 200 * 180
        // = 45. A price equal to or above the amount takes the full 180 as stored, with no
        // rounding.
        const double importo = NumeroOrd(OrdR, "ImportoNN");
        const double prezzo = NumeroOrd(DocR, "Prezzo");
        if (importo > prezzo)
            return importo == 0 ? 0.0 : Arrotonda(dec, prezzo / importo * valoreOrd);
        return valoreOrd;
    }
    const double evasa = NumeroOrd(DocR, "Quantita") + NumeroOrd(DocR, "QuantitaSaldo");
    const double ordinata = NumeroOrd(OrdR, "QuantitaOrd");
    // Cancelled quantity lowers the point at which the line counts as complete, but the share is
    // still taken on the full ordered quantity. With 10 ordered and 2 cancelled, receiving 8 gives
    // the whole value, while receiving 5 gives 5 / 10 of it, not 5 / 8.
    if (evasa >= ordinata - NumeroOrd(OrdR, "QuantitaAnn"))
        return valoreOrd;
    return ordinata == 0 ? 0.0 : Arrotonda(dec, evasa / ordinata * valoreOrd);
}

void ApriSeChiuso(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
}
}  // namespace

// Walks the document rows and adds ValoreRigoOrdine of the order line each one points to. Valore
// receives the sum once the loop has ended, so a partial total never gets out: on an exception it
// is set to -1, the user sees a warning and the result is false.
bool TDMISAcq::CalcolaTotaleValoreOrdiniFor(TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione, double &Valore)
{
    try {
        if (!DsDocR || !DsOrdR)
            throw EXError(QStringLiteral("Righe del documento o dell'ordine non disponibili"));
        ApriSeChiuso(DsDocR);
        ApriSeChiuso(DsOrdR);
        const int dec = Formati().GetDecimali(fnValoreIT);
        double totale = 0;
        for (DsDocR->First(); !DsDocR->Eof(); DsDocR->Next()) {
            const int kOrdineR = InteroOrd(DsDocR, "KOrdineR");
            if (kOrdineR <= 0)
                continue;
            TrovaRigoOrdine(DsOrdR, kOrdineR);
            totale += ValoreRigoOrdine(DsDocR, DsOrdR, TipoEvasione, dec);
        }
        Valore = totale;
        return true;
    } catch (const std::exception &e) {
        Valore = -1;
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Counts a document row when the head of its order carries the requested intent letter and the
// line's VAT code has a nonzero FlTipoEsportazione. A counted row adds its share of the line value
// with VAT, its share of the contributions and, once per order, the order's expenses. An exception
// shows a message and returns 0.
double TDMISAcq::CalcolaTotaleValoreOrdiniIntentoFor(int AKLettera, TDataSet *ADsDocR, TDataSet *ADsOrdR,
                                                     int ATipoEvasione)
{
    try {
        if (!ADsDocR || !ADsOrdR)
            throw EXError(QStringLiteral("Righe del documento o dell'ordine non disponibili"));
        ADsDocR->Close();
        ADsDocR->Open();
        ApriSeChiuso(ADsOrdR);
        const int dec = Formati().GetDecimali(fnValoreIT);
        TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
        TXSQLDataSet *teste = FDataSet->SQL(QStringLiteral("XSQLTesteOrdini"));
        TXSQLDataSet *rae = FDataSet->SQL(QStringLiteral("XSQLLeggiRigheOrdiniRAEE"));
        TXSQLDataSet *conai = FDataSet->SQL(QStringLiteral("XSQLLeggiRigheOrdiniCONAI"));
        const int trConaiSa = ConfigOrd("SCON", "TipoRigoConaiSA");
        IServiziRegistri *registri = ServiziRegistri();
        QSet<int> testeConSpese;
        double totale = 0;
        for (ADsDocR->First(); !ADsDocR->Eof(); ADsDocR->Next()) {
            const int kOrdineR = InteroOrd(ADsDocR, "KOrdineR");
            if (kOrdineR < 1)
                continue;
            TrovaRigoOrdine(ADsOrdR, kOrdineR);
            const int kOrdineT = InteroOrd(ADsOrdR, "KOrdiniForT");
            teste->Close();
            teste->Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(kOrdineT);
            teste->Open();
            const int kLettera = teste->IsEmpty() ? 0 : InteroOrd(teste, "KLettera");
            teste->Close();
            // A head without a letter is skipped even when AKLettera is 0, so asking for letter 0
            // does not add up the orders that have none.
            if (kLettera == 0 || kLettera != AKLettera)
                continue;
            const QString idIva = TestoOrd(ADsOrdR, "IdIva");
            // A VAT code no longer in the table is no export exemption: its line does not count.
            if (!aliquote->Locate(QStringLiteral("IdIva"), QVariant(idIva), {}) ||
                InteroOrd(aliquote, "FlTipoEsportazione") == 0)
                continue;
            const double aliquota = NumeroOrd(aliquote, "Aliquota");

            double spese = 0;
            // Expenses belong to the order head, so the set lets just the first counted line of an
            // order add them: two lines of an order with expenses of 30 add 30 and then 0. The
            // insertion comes after the letter and VAT tests, so a skipped line does not use up
            // its order's turn.
            if (!testeConSpese.contains(kOrdineT)) {
                testeConSpese.insert(kOrdineT);
                spese = registri ? registri->LeggiSpeseOrdiniForIntento(kOrdineT) : 0.0;
            }

            double contributi = 0;
            const double valoreOrd = NumeroOrd(ADsOrdR, "ControValoreNN");
            // The value of the order line is the divisor below, hence the test for zero. The first
            // column of each query is a figure for the order line, scaled to the document row: 12
            // on a line worth 200 becomes 12 * 50 / 200 = 3 for a row worth 50.
            if (valoreOrd != 0) {
                const double valoreDoc = NumeroOrd(ADsDocR, "ControValoreNN");
                for (TXSQLDataSet *q : {rae, conai}) {
                    q->Close();
                    q->Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(kOrdineR);
                    if (q == conai)
                        q->Params.ParamByName(QStringLiteral("TRConaiSa")).SetAsInteger(trConaiSa);
                    q->Open();
                    if (!q->IsEmpty() && !q->Fields().at(0)->IsNull())
                        contributi += Arrotonda(dec, q->Fields().at(0)->AsFloat() * valoreDoc / valoreOrd);
                    q->Close();
                }
            }

            double valore = ValoreRigoOrdine(ADsDocR, ADsOrdR, ATipoEvasione, dec);
            // VAT is worked out on the share of the line value alone; expenses and contributions
            // are added afterwards as they are. A share of 100 at 22 percent counts as 122.
            if (aliquota != 0)
                valore += Arrotonda(dec, valore * aliquota / 100);
            totale += valore + spese + contributi;
        }
        return totale;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
        return 0;
    }
}

bool TDMISAcq::CheckOrdiniForBC(const QString &IdProdotto, double QtaEva, TStringList &ElencoRigheOrdini,
                                TDataSet * /*tOrdiniTmpT*/, TDataSet * /*tOrdiniTmpR*/, TXQuery *qOrdiniTmp,
                                int FlTipoDocumento, TStringList *ElencoTeste)
{
    if (!qOrdiniTmp)
        return false;
    // The order of the open lines: three criteria of the warehouse-document settings.
    std::vector<TCriterioRipartizione> criteri;
    // Each slot gives a criterion and its direction, and slot 1 comes first in the list. A
    // criterion outside 1 to 3 leaves its slot out. The byte array behind constData lives until
    // the end of the full expression, so the pointer must not be kept in a variable.
    for (int i = 1; i <= 3; ++i) {
        const int criterio = ConfigOrd("BPOS", QStringLiteral("FlRicOrdine%1").arg(i).toLatin1().constData());
        const bool discendente =
            ConfigOrd("BPOS", QStringLiteral("FlOrdRicOrdine%1").arg(i).toLatin1().constData()) == 1;
        switch (criterio) {
        case 1: criteri.push_back({{QStringLiteral("T.DataConsegna")}, discendente}); break;
        case 2: criteri.push_back({{QStringLiteral("T.DataDocumento")}, discendente}); break;
        case 3:
            criteri.push_back(
                {{QStringLiteral("T.Anno"), QStringLiteral("T.Serie"), QStringLiteral("T.Numero")}, discendente});
            break;
        default: break;
        }
    }
    QString programma;
    if (FlTipoDocumento == 10)
        programma = ModuloAttivo(QStringLiteral("SACQ")) ? QStringLiteral("SACQ0001F") : QStringLiteral("SORF0013F");
    else if (FlTipoDocumento == 11)
        programma = QStringLiteral("SACQ0008F");
    if (ElencoTeste && programma.isEmpty()) {
        // No program of the suite reserves orders for other documents: refused rather than
        // reserved under an empty group that nobody would release.
        MostraMessaggio(QStringLiteral("Tipo documento <%1> non valido per l'evasione degli ordini fornitori")
                            .arg(FlTipoDocumento),
                        mtWarning, mbOK);
        return false;
    }
    TXDatabase *db = Database();
    TRipartizioneQuantita r;
    r.TabellaRighe = QStringLiteral("t_SelOrdForBR");
    r.TabellaTeste = QStringLiteral("t_SelOrdForBT");
    r.CampoTesta = QStringLiteral("KOrdiniForT");
    r.CampoRigo = QStringLiteral("KOrdiniForR");
    r.Ordine = OrdineRipartizione(criteri);
    // The callback reserves the order head under programma and reports a refusal to the user with
    // the order's causal, number and date. It captures db and programma by reference, so r must
    // not be kept beyond this function.
    r.PrenotaTesta = [&](TDataSet *riga) {
        if (db && db->Prenota(QStringLiteral("OrdiniForTeste"), programma, TestoOrd(riga, "KOrdiniForT")))
            return true;
        MostraMessaggio(QStringLiteral("Ordine: ") + TestoOrd(riga, "IdCausale") + QLatin1Char('-') +
                            TestoOrd(riga, "Numero") + QStringLiteral(" del ") +
                            DateToStr(riga->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime()) +
                            QStringLiteral(" in uso da altro utente"),
                        mtInformation, mbOK);
        return false;
    };
    return RipartisciQuantita(qOrdiniTmp, IdProdotto, QtaEva, r, ElencoRigheOrdini, ElencoTeste);
}
