// The small VAT checks the document and posting modules ask for special cases: the margin scheme for
// used goods (the date a movement may still carry, the documents tied to margin sheets), the
// suppliers standing for the customs office, the customer invoices that were fiscal receipts for
// services and the VAT codes of the publishing regime.
#include "accounting/generale/dmib_cge.h"
#include "accounting/generale/dmib_cge_iva_interno.h"

#include "accounting/recapiti/dmib_idm.h"
#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

#include <algorithm>

using namespace CgeIva;

namespace
{
// Answers yes-or-no questions for the calling modules, mostly by reading the company database and
// sometimes composing an Italian message for the operator. The date check compares a movement's
// day with the print dates kept in the year's protocol row. The document check builds its
// statement in SqlMovMargine, opens it through ApriIva and turns the first row found into a
// warning. The remaining checks combine a fixed account, a joined query or the configured codes
// into a plain bool. In both message-giving checks true means "go on", and the message is filled
// just when the answer is false.
QString GiornoMargine(TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// A missing date gives year 0 instead of being decoded, so the search for the protocol row simply
// looks for year 0.
int AnnoMargine(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return a;
}

const QString ACapoMargine = QStringLiteral("\r\n");
} // namespace

bool TDMIBCge::ControlloDataRegimeMargine(TDataSet *TTabGen, TDateTime vvData, int Tipo, int RegimeScheda, QString &Msg)
{
    // Cleared first, so a message left by an earlier call cannot survive a true result.
    Msg.clear();
    const int anno = AnnoMargine(vvData);
    ApriAggiornaDataSet(*TTabGen);
    // The year's row is required whatever the margin regime is: without it the movement is refused
    // before any setting is read.
    if (!TTabGen->Locate(QStringLiteral("Anno"), anno, {})) {
        Msg = QStringLiteral("Protocolli Iva generali non presenti per l'anno <%1>").arg(anno);
        return false;
    }
    // Without a company configuration the regime counts as 0, which matches neither branch below,
    // so no print date is compared.
    const int regime = ConfigDitta ? ConfigDitta->BCGE01().FlRegimeMargine() : 0;
    // Returns true when the register is already printed up to that day, and the callers negate it.
    // The day of the print itself is closed too: with a print date of 31/03/2024 a movement of
    // 31/03/2024 is refused and one of 01/04/2024 passes.
    const auto stampato = [&](const char *colonna, const QString &testo) {
        const TDateTime stampa = DataCampo(TTabGen, QLatin1String(colonna));
        if (vvData > stampa)
            return false;
        Msg = testo.arg(GiornoMargine(vvData), GiornoMargine(stampa));
        return true;
    };
    // Sheets of regime 1 are held against a single date for loads and unloads together, so Tipo
    // plays no part here.
    if ((regime == 1 || regime == 3) && RegimeScheda == 1)
        return !stampato("DataUltRegMargineCaricoScarico",
                         QStringLiteral("Data del movimento <%1> non coerente con la data definitiva di stampa del "
                                        "registro del margine <%2>"));
    // Sheets of regime 2 have separate dates for the two registers, and Tipo picks which one
    // applies: 1 and 3 the unload date, 4 the load date. Any other Tipo drops through to the final
    // true.
    if (regime == 3 && RegimeScheda == 2) {
        if (Tipo == 1 || Tipo == 3)
            return !stampato("DataUltRegMargineScarico",
                             QStringLiteral("Data del movimento <%1> non coerente con la data definitiva di stampa del "
                                            "registro margine di scarico <%2>"));
        if (Tipo == 4)
            return !stampato("DataUltRegMargineCarico",
                             QStringLiteral("Data del movimento <%1> non coerente con la data definitiva di stampa del "
                                            "registro margine di carico <%2>"));
    }
    return true;
}

QString TDMIBCge::SqlMovMargine(int TipoDocumento, bool Elenco, const QString &Chiavi)
{
    // TipoDocumento does double duty: it picks the customer or supplier row table, and it filters
    // FlTipoOrigine, since a KOrigine value alone could belong to either table. Chiavi enters the
    // text as it is, so the caller must hand over whole numbers separated by commas.
    const bool vendite = TipoDocumento == 2;
    const QString righe = vendite ? QStringLiteral("FattureCliRighe") : QStringLiteral("FattureForRighe");
    const QString chiaveRiga = vendite ? QStringLiteral("KFattCliR") : QStringLiteral("KFattForR");
    const QString chiaveTesta = vendite ? QStringLiteral("KFattCliT") : QStringLiteral("KFattForT");
    QString sql = QStringLiteral(" SELECT F.") + chiaveRiga + QStringLiteral(", R.IdScheda, R.DsScheda");
    // These columns identify the document in the warning. They are needed for a list alone, where
    // the operator cannot otherwise tell which document is meant.
    if (Elenco)
        sql += QStringLiteral(", M.DataDocumento, M.NumDocumento, M.IdContoTp, M.IdConto");
    return sql + QStringLiteral(" FROM ") + righe + QStringLiteral(" F INNER JOIN RMAMovimenti M ON M.KOrigine = F.") +
           chiaveRiga + QStringLiteral(" AND M.FlTipoOrigine = ") + QString::number(TipoDocumento) +
           QStringLiteral(" INNER JOIN RMASchede R ON R.IdScheda = M.IdScheda WHERE F.") + chiaveTesta +
           QStringLiteral(" IN ( ") + Chiavi + QStringLiteral(" )");
}

bool TDMIBCge::CheckMovMargine(int TipoOperazione, int TipoDocumento, int KOrigine, QString &Messaggio,
                               const QString &ListaKDoc)
{
    Messaggio.clear();
    // Only types 2 and 3 have row tables here; any other type passes without a query.
    if (TipoDocumento != 2 && TipoDocumento != 3)
        return true;
    // A single key wins over the list: with KOrigine 15 and a list "20,21" only document 15 is
    // checked. With KOrigine 0 and a blank list, key 0 is looked up.
    const bool elenco = KOrigine == 0 && !ListaKDoc.trimmed().isEmpty();
    QString chiavi;
    if (!elenco)
        chiavi = QString::number(KOrigine);
    else {
        // The list goes into the statement: only whole numbers pass, written back from their values.
        try {
            chiavi = ElencoChiaviDocumenti(ListaKDoc);
        } catch (const EXError &e) {
            // A malformed list stops the operation with its reason, so false does not always mean
            // that a margin sheet was found.
            Messaggio = e.Message();
            return false;
        }
    }
    auto q = ApriIva(Database(), {SqlMovMargine(TipoDocumento, elenco, chiavi)}, {});
    if (q->Eof())
        return true;
    // Only the first row is reported, even when several documents or sheets match; one link is
    // enough to answer false.
    const QString scheda = TestoCampo(q.get(), QStringLiteral("IdScheda")) + QStringLiteral(" - ") +
                           TestoCampo(q.get(), QStringLiteral("DsScheda")) +
                           QStringLiteral(" della gestione del regime margine. ");
    if (!elenco)
        Messaggio = QStringLiteral("Attenzione: il documento è associato alla scheda ") + scheda;
    else
        Messaggio = QStringLiteral("Attenzione: il documento num. ") + TestoCampo(q.get(), QStringLiteral("NumDocumento")) +
                    QStringLiteral(" del ") + GiornoMargine(DataCampo(q.get(), QStringLiteral("DataDocumento"))) +
                    QStringLiteral(" conto ") + TestoCampo(q.get(), QStringLiteral("IdContoTp")) + QStringLiteral(" - ") +
                    TestoCampo(q.get(), QStringLiteral("IdConto")) + ACapoMargine + QStringLiteral("è associato alla scheda ") +
                    scheda;
    // Operation 2 only lengthens the message. The result is false for the other operations as
    // well, and the caller decides what to do with it.
    if (TipoOperazione == 2)
        Messaggio += ACapoMargine + QStringLiteral("Impossibile cancellare il documento.") + ACapoMargine +
                     QStringLiteral("E' necessario eliminare il movimento margine prima di poter proseguire.");
    return false;
}

bool TDMIBCge::IsFornitoreDogana(const QString &Conto, const QString &TipoConto, const QString &Causale, int TipoControllo)
{
    // The fixed account is read for the given causal and answers before the supplier table is
    // asked. For control 0 it must equal the account; for control 1 it is enough that it is set.
    const QString bolla = LeggiContoFisso(QStringLiteral("IdBollDogana"), Causale).trimmed();
    if (TipoControllo == 0 && !bolla.isEmpty() && bolla == Conto.trimmed())
        return true;
    if (TipoControllo == 1 && !bolla.isEmpty())
        return true;
    // The flag FlDogana is read from Fornitori, so only accounts of type FO, in either letter
    // case, go on to the query.
    if (TipoConto.trimmed().compare(QLatin1String("FO"), Qt::CaseInsensitive) != 0)
        return false;
    QString sql;
    if (TipoControllo == 0)
        sql = QStringLiteral("SELECT COUNT( * ) FROM Fornitori WHERE FlDogana = 1 AND IdConto = ") + QuotedStrN(Conto);
    else if (TipoControllo == 1)
        sql = QStringLiteral("SELECT COUNT( * ) FROM Fornitori WHERE FlDogana = 1");
    else
        return false;
    auto q = ApriIva(Database(), {sql}, {});
    // COUNT yields one row even when nothing matches, so the number itself is tested and not just
    // the presence of a row.
    return !q->Eof() && !q->Fields().isEmpty() && q->Fields().at(0)->AsVariant().toInt() != 0;
}

bool TDMIBCge::CheckRicevutaFiscaleServizi(int KRegivaT)
{
    // The path runs from the VAT head to its journal entry, then to the entry's row on the same
    // account, and from that row to the invoice and its causal. The joins are inner, so a missing
    // link anywhere gives false.
    auto q = ApriIva(Database(),
                  {QStringLiteral("SELECT TF.KFattCliT"), QStringLiteral("FROM MovIvaT TI"),
                   QStringLiteral("INNER JOIN MovContabiliT TC ON TC.KMovconT = TI.KMovconT"),
                   QStringLiteral("INNER JOIN MovContabili RC ON RC.KMovconT = TC.KMovConT AND RC.IdContoTP = TI.IdContoTp "
                                  "AND RC.IdConto = TI.IdConto"),
                   QStringLiteral("INNER JOIN FattureCliTeste TF ON TF.KMovconDoc = RC.KMovcon"),
                   QStringLiteral("INNER JOIN CausaliFattCli CF ON CF.IdCausale = TF.IdCausale"),
                   QStringLiteral("WHERE TI.KRegivaT = :KRegIvaT AND TI.TipoRegistro = 3 AND TI.FlTipoDocumento = 11 AND "
                                  "CF.FlRicFiscale <> 0")},
                  {PIntero("KRegIvaT", KRegivaT)});
    return !q->Eof();
}

bool TDMIBCge::IvaEditoria_ControllaIdIva(const QString &IdIva, int TipoControllo)
{
    // Control 0 accepts a code from either list, 1 only from IdIvaEditoriF and 2 only from
    // IdIvaEditoriL; anything else is refused here.
    if (TipoControllo < 0 || TipoControllo > 2)
        return false;
    const int n = std::min(ParsIvaEditoria.NumCfg, int(ParsIvaEditoria.IdIvaEditoriF.size()));
    for (int i = 0; i < n; ++i) {
        // An empty code of a configuration is no publishing code.
        const QString &f = ParsIvaEditoria.IdIvaEditoriF[i];
        const QString &l = ParsIvaEditoria.IdIvaEditoriL[i];
        if ((TipoControllo == 0 || TipoControllo == 1) && !f.isEmpty() && f == IdIva)
            return true;
        if ((TipoControllo == 0 || TipoControllo == 2) && !l.isEmpty() && l == IdIva)
            return true;
    }
    return false;
}
