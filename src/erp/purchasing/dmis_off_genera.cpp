// The generation of supplier orders from chosen quotation lines.
#include "erp/purchasing/dmis_off.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{
// Opening words shared by the refusals below: shown alone for an empty key list, and followed by
// the reason when a transaction is already open or the simulation tables are missing.
const QString cImpossibile = QStringLiteral("Impossibile generare ordini a fornitori");

// Yes/no setting; the answer is also false when there is no company configuration, so a caller
// needs no null check of its own.
bool ConfigGenOff(const char *modulo, const char *chiave)
{
    return ConfigDitta && ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"),
                                                    QLatin1String(chiave), false);
}

// The zero given without a configuration keeps the statement of GeneraOrdiniFornitori well formed,
// because two of these numbers are pasted straight into its NOT IN list.
int ConfigInteroGenOff(const char *modulo, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"),
                                                   QLatin1String(chiave), 0)
                       : 0;
}

QString ConfigTestoGenOff(const char *modulo, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"),
                                                   QLatin1String(chiave), QString())
                       : QString();
}

// One order of the run: what the summary and the print offer say of it once it is committed.
struct TOrdineGenerato {
    QString Testo;
    int Chiave = 0;
    int Anno = 0, Serie = 0, Numero = 0;
};
} // namespace

// Turns the caller's list into a clean one for an IN clause, or returns false with Lista
// untouched. For example "5, 07,+3," becomes "5, 7, 3". Duplicates are kept, and an empty entry,
// as in "5,,7", refuses the whole list.
bool NormalizzaListaKROff(const QString &ListaKR, QString &Lista)
{
    static const QRegularExpression intero(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    QString testo = ListaKR.trimmed();
    // One closing comma is tolerated; a second would leave an empty entry that the pattern below
    // refuses.
    if (testo.endsWith(QLatin1Char(',')))
        testo.chop(1);
    QStringList chiavi;
    for (const QString &voce : testo.split(QLatin1Char(','))) {
        const QString v = voce.trimmed();
        if (!intero.match(v).hasMatch())
            return false;
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // Ten digits can still exceed an int: 9999999999 passes the pattern, fits the 64-bit value
        // and is refused here.
        if (!ok || n < INT_MIN || n > INT_MAX)
            return false;
        // Writing the number back, instead of copying the entry, drops plus signs and leading
        // zeros, so nothing but digits and a minus sign reaches the statement.
        chiavi << QString::number(n);
    }
    Lista = chiavi.join(QStringLiteral(", "));
    return true;
}

QString RiepilogoOrdiniOff(const QStringList &Ordini)
{
    QString testo = QStringLiteral("Sono stati generati i seguenti ordini:");
    // Two orders go on a line: an even index starts a new line and an odd one follows a dash.
    // Orders A, B and C give "A - B" on one line and "C" on the next.
    for (int i = 0; i < Ordini.size(); ++i)
        testo += (i % 2 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" - ")) + Ordini.at(i);
    return testo;
}

// Builds the text that decides which rows share an order. GeneraOrdiniFornitori compares it with
// the previous row's key alone, so it needs to be equal for rows that belong together and
// different for the rest; nothing reads it back.
QString ChiaveRaggruppamentoOff(TDataSet *qRighe, bool FlProgettoTesta, int NumScontiT)
{
    // Without grouping the key is the quotation head's own, so rows of two quotations don't end up
    // in the same order.
    if (InteroCampo(qRighe, QStringLiteral("FlRaggOrdini")) == 0)
        return TestoCampo(qRighe, QStringLiteral("KOfferteForT"));
    QStringList valori;
    for (const char *nome :
         {"IdFornitore", "IdDestinazione", "IdPagamento", "IdEsclusione", "IdDivisa", "IdEsenzione"})
        valori << TestoCampo(qRighe, QLatin1String(nome));
    valori << VirgolaInPunto(FloatToStr(NumeroCampo(qRighe, QStringLiteral("ScontoPagamento"))));
    // Just the head discounts in use take part: a setting of 2 compares Sconto1T and Sconto2T, 8
    // is cut to the five fields that exist, and a negative number compares none.
    for (int i = 1; i <= std::clamp(NumScontiT, 0, 5); ++i)
        valori << FloatToStr(NumeroCampo(qRighe, QStringLiteral("Sconto%1T").arg(i)));
    if (FlProgettoTesta)
        valori << TestoCampo(qRighe, QStringLiteral("IdProgettoTesta"));
    // The control character keeps neighbouring values apart: simply run together, "1" and "23"
    // would give the same key as "12" and "3".
    return valori.join(QChar(1));
}

// Reads the chosen rows in sequence, opens an order whenever the grouping key changes and closes
// the one before it. A definitive run writes through the module's own datasets inside a
// transaction; a simulation fills the three datasets of the caller and opens no transaction.
// Outcomes and failures are told by message, since nothing is returned.
void TDMISOff::GeneraOrdiniFornitori(bool FlDefinitivo, const QString &IdCausaleORF, const QString &ListaKR,
                                     TDataSet *tTesta, TDataSet *tRighe, TDataSet *tDettaglio)
{
    if (ListaKR.trimmed().isEmpty()) {
        MostraMessaggio(cImpossibile, mtWarning, mbOK);
        return;
    }
    // The keys reach the statement as text: only integers go.
    QString lista;
    if (!NormalizzaListaKROff(ListaKR, lista)) {
        MostraMessaggio(QStringLiteral("Elenco chiavi non valido <") + ListaKR + QLatin1Char('>'), mtWarning,
                        mbOK);
        return;
    }
    TXDatabase *db = Database();
    // Each order's closing commits: a transaction of the caller's would be committed with the first.
    if (FlDefinitivo && db->InTransaction()) {
        MostraMessaggio(cImpossibile + QStringLiteral(": è già aperta una transazione sul database"),
                        mtWarning, mbOK);
        return;
    }
    // These datasets matter to a simulation alone; a definitive run replaces them with the
    // module's own further down.
    if (!FlDefinitivo && (!tTesta || !tRighe || !tDettaglio)) {
        MostraMessaggio(cImpossibile + QStringLiteral(": tabelle della simulazione non indicate"), mtWarning,
                        mbOK);
        return;
    }

    TXQuery *sel = Datasets().Query(QStringLiteral("qSelRighe"));
    sel->Close();
    QStringList sql;
    // The text is taken afresh from the definitions, not from the query, so the WHERE written by
    // an earlier run with other keys cannot carry over.
    for (const TDefDatasetModulo &d : DefinizioniDatasetOff())
        if (QLatin1String(d.Nome) == QLatin1String("qSelRighe"))
            sql = QString::fromLatin1(d.Sql).split(QLatin1Char('\n'));
    SostituisciClausolaSQL(
        sql, QStringLiteral("WHERE"),
        QStringLiteral("T.IdFornitoreTp = 'FO' AND R.FlStato < 2 AND R.TipoRigo NOT IN ( %1, %2 ) "
                       "AND R.FlDefinito = 2 AND R.KOfferteForR IN ( %3 )")
            .arg(ConfigInteroGenOff("SOFF", "TipoRigoProdPN"))
            .arg(ConfigInteroGenOff("SOFF", "TipoRigoProdPO"))
            .arg(lista));
    sel->SetSQL(sql);
    sel->Open();
    // Leaving here comes before the transaction and before the target tables are reopened, so
    // there is nothing to undo.
    if (sel->Eof()) {
        sel->Close();
        MostraMessaggio(QStringLiteral("Nessun ordine fornitore generato"), mtInformation, mbOK);
        return;
    }

    const bool scom = ModuloAttivo(QStringLiteral("SCOM"));
    // The project is kept either on the line or on the head. With SCOM active exactly one of the
    // two flags is true; without it both are false and the project stays out of the grouping key.
    const bool progettoRigo = scom && ConfigGenOff("SCOM", "FlProgettoRigo");
    const bool progettoTesta = scom && !progettoRigo;
    const int numScontiT = ApplConfig.NumScontiT;
    const int flStRifOfferta = ConfigInteroGenOff("SOFF", "FlStRifOfferta");
    const QString descDocumento = ConfigTestoGenOff("SOFF", "DescDocumento");
    const bool gesCronologia = ConfigGenOff("SRAF", "FlGesCronologia");

    TDataSet *testa = tTesta, *righe = tRighe, *dettaglio = tDettaglio;
    // Tables touched by a definitive run. The same list serves twice, to reopen them at the start
    // and to cancel and close them before a rollback, so a table added to the writing steps
    // belongs here too.
    static const char *const tabelle[] = {"TRSOrdiniTF",   "TRSOrdiniRF",       "TRSDettQtaDoc",
                                          "TRSOrdiniTotF", "TRSProtoDoc",       "TRSRDATeste",
                                          "TRSRDARighe",   "TRSOfferteForRighe"};
    if (FlDefinitivo) {
        testa = Datasets().DataSet(QStringLiteral("TRSOrdiniTF"));
        righe = Datasets().DataSet(QStringLiteral("TRSOrdiniRF"));
        dettaglio = Datasets().DataSet(QStringLiteral("TRSDettQtaDoc"));
        for (const char *nome : tabelle) {
            TDataSet *t = Datasets().DataSet(QLatin1String(nome));
            t->Close();
            t->Open();
        }
        db->StartTransaction();
    } else {
        for (TDataSet *t : {testa, righe, dettaglio}) {
            t->Close();
            t->Open();
        }
    }

    TStringList numeriSimulati;
    std::vector<TOrdineGenerato> chiusi;
    TOrdineGenerato inCorso;
    bool aperto = false;
    QString chiavePrec;
    int contaRighe = 1;
    QString errore;
    TXlkTable *lkTesta = Datasets().Lookup(QStringLiteral("lkOfferteForTeste"));
    // A run reads the quotation heads as they are now, not a row kept from an earlier search.
    lkTesta->Close();
    TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausOrdFor")) : nullptr;
    int flOrdinato = 0;
    // Ends the order in progress. A failed closing throws before the push, so that order stays out
    // of the summary; a simulation has no closing step and just records the order.
    auto chiudi = [&] {
        if (FlDefinitivo && !CreaChiusuraOrdineFor(testa))
            throw EXError(QStringLiteral("Errore in creazione chiusura ordine fornitore"));
        chiusi.push_back(inCorso);
        aperto = false;
    };
    try {
        // A flag marks the first row, not an empty chiavePrec, so that a first key which is itself
        // empty still opens an order.
        for (bool primo = true; !sel->Eof(); sel->Next(), primo = false) {
            const QString chiave = ChiaveRaggruppamentoOff(sel, progettoTesta, numScontiT);
            // Both creation steps below receive lkTesta, so it has to stand on this row's
            // quotation head before they are called.
            lkTesta->Locate(QStringLiteral("KOfferteForT"), InteroCampo(sel, QStringLiteral("KOfferteForT")),
                            {});
            // Rows are grouped by neighbourhood: keys A, A, B, A produce three orders, the last A
            // being a new one. The previous order is closed before the next head is created.
            if (primo || chiave != chiavePrec) {
                if (aperto)
                    chiudi();
                if (!CreaTestaOrdineFor(FlDefinitivo, testa, lkTesta, sel, IdCausaleORF, progettoTesta,
                                        numeriSimulati))
                    throw EXError(QStringLiteral("Errore in creazione testa ordine fornitore"));
                aperto = true;
                inCorso = TOrdineGenerato();
                // Read back from the head just created, which is where the year, number and key of
                // the new order are found.
                inCorso.Anno = InteroCampo(testa, QStringLiteral("Anno"));
                inCorso.Serie = InteroCampo(testa, QStringLiteral("Serie"));
                inCorso.Numero = InteroCampo(testa, QStringLiteral("Numero"));
                inCorso.Chiave = InteroCampo(testa, QStringLiteral("KOrdiniForT"));
                // The number is padded to six digits: year 2024, IdCausale "OF" and number 57 read
                // 2024/OF/000057.
                inCorso.Testo = QStringLiteral("%1/%2/%3")
                                    .arg(inCorso.Anno)
                                    .arg(TestoCampo(testa, QStringLiteral("IdCausale")))
                                    .arg(FormatFloat(QStringLiteral("000000"), inCorso.Numero));
                const QString causale = TestoCampo(testa, QStringLiteral("IdCausale"));
                // Looked up by the IdCausale found on the created head, not by the parameter. It
                // stays 0 if the table is unavailable or has no such row, and holds for the lines
                // of this order until the next head.
                flOrdinato = causali && causali->Locate(QStringLiteral("IdCausale"), causale, {})
                                 ? InteroCampo(causali, QStringLiteral("FlOrdinato"))
                                 : 0;
                contaRighe = 1;
            }
            if (!CreaRigheOrdineFor(FlDefinitivo, righe, dettaglio, lkTesta, testa, sel, flOrdinato,
                                    flStRifOfferta, progettoTesta, progettoRigo, gesCronologia, descDocumento,
                                    contaRighe))
                throw EXError(QStringLiteral("Errore in creazione righe ordine fornitore"));
            chiavePrec = chiave;
        }
        // The last order has no key change after it, so it is closed here. After an exception this
        // step is skipped and the unfinished order stays unclosed.
        if (aperto)
            chiudi();
    } catch (const std::exception &e) {
        errore = TestoEccezione(e);
    }
    sel->Close();

    if (!FlDefinitivo) {
        // The would-be orders stay in the caller's datasets; a failure was shown by its step and
        // only the row it left half written goes.
        for (TDataSet *t : {testa, righe, dettaglio})
            if (t->Active() && (t->State() == dsInsert || t->State() == dsEdit))
                t->Cancel();
        return;
    }
    // A transaction still open at this point holds work not yet committed. Pending edits are
    // cancelled and the tables closed before the rollback, so no dataset keeps rows that the
    // database no longer has.
    if (db->InTransaction()) {
        for (const char *nome : tabelle) {
            TDataSet *t = Datasets().DataSet(QLatin1String(nome));
            AnnullaModificheDataSet(t);
            t->Close();
        }
        db->Rollback();
    }
    // An error doesn't hide the successes: if the third order fails, its message comes first and
    // the summary of the two already closed follows.
    if (!errore.isEmpty())
        MostraMessaggio(errore, mtWarning, mbOK);
    if (chiusi.empty())
        return;
    // Only the orders whose closing committed them are told and offered for printing.
    QStringList testi, chiavi;
    for (const TOrdineGenerato &o : chiusi) {
        testi << o.Testo;
        chiavi << QString::number(o.Chiave);
    }
    MostraMessaggio(RiepilogoOrdiniOff(testi), mtInformation, mbOK);
    if (MostraMessaggio(QStringLiteral("Effettuo stampa ordini generati? "), mtConfirmation, mbYes | mbNo) !=
        mrYes)
        return;
    const TOrdineGenerato &primo = chiusi.front();
    // The range goes from the first order to the last, then come the keys. Year 2024, series 1,
    // numbers 57 to 59 and keys 801 to 803 give "SORF0002D_R;2024;1;57;2024;1;59;801|802|803;".
    // Year and series are those of the first order at both ends.
    const QString scelta = QStringLiteral("SORF0002D_R;%1;%2;%3;%1;%2;%4;%5;")
                               .arg(primo.Anno)
                               .arg(primo.Serie)
                               .arg(primo.Numero)
                               .arg(chiusi.back().Numero)
                               .arg(chiavi.join(QLatin1Char('|')));
    if (ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("SORF"), scelta);
}
