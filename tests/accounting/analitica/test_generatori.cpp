// The two generators of analytic movements on a small company, case by case: what each request
// writes (head, rows, centres' balances) or the line it refuses with.
#include "ditta_analitica.h"

#include "accounting/analitica/analitica_comune.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// One request and everything it must leave behind. Prepara adjusts a fresh company and a request
// already filled with defaults, so a case states just what differs from them; the other fields are
// compared after the call. An empty Testa or Righe is a check too: it demands that nothing was
// written.
struct Caso {
    const char *Nome;
    bool Spese; // GeneraAnaliticaDaSpese, else GeneraAnaliticaDaRigheDocumenti
    std::function<void(DittaAnalitica &, RichiestaAnalitica &)> Prepara;
    bool Esito;
    QStringList Risultato;
    QString Testa;     // "Dare Avere" of the head, empty for none
    QStringList Righe; // "centre|item|project|Dare|Avere" in order
};

// Adds document rows from one or more parenthesised tuples in the column order below. The text
// goes into the statement as it is, so a quote inside a value must be doubled by the caller.
void Righe(DittaAnalitica &d, const QString &valori)
{
    d.Esegui(QStringLiteral("INSERT INTO RigheProva (KTesta, IdConto, FlClasse, IdContoCCR, IdVoceCR, IdCommessa, Importo, "
                            "ImportoScorporato, ImportoIva, DataInizioComp, DataFineComp) VALUES ") +
             valori + QLatin1Char(';'));
}

// How a refusal begins when the request has a document number; with Numero 0 the line starts
// directly with the reason.
const QString Prefisso = QStringLiteral("Fattura: 2025-ACQ-15");

// The cases do not depend on their order, as each gets its own company. The lambdas capture
// nothing: what they change comes in through their two arguments.
std::vector<Caso> Casi()
{
    std::vector<Caso> c;
    // --- from document rows
    c.push_back({"tre regole su 100.00", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // Gross 122, net 100, VAT 22. With Scorporo the net amount is split: three
                     // rules at 33.33 percent give 33.33 each, 99.99 in all, and the 0.01 left
                     // goes to the last one, which becomes 33.34.
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, 122, 100, 22, NULL, NULL)"));
                     r.P.Scorporo = true;
                     r.P.TotRicavo = 100;
                 },
                 true, {}, QStringLiteral("100 0"),
                 {QStringLiteral("AMM|||33.33|0"), QStringLiteral("PROD|MAT||33.33|0"), QStringLiteral("VEND|||33.34|0")}});
    c.push_back({"la voce del rigo vince su quella della regola", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The row names centre AMM and project C1, but in this mode the rules choose
                     // the centres and the project is not carried over. Only the item survives,
                     // replacing the MAT of PROD's rule. Each share is 9.999, rounded to 10, so
                     // there is no rest.
                     Righe(d, QStringLiteral("(1, '06010001', 0, 'AMM', 'SPESE', 'C1', 30, 30, 0, NULL, NULL)"));
                     r.P.TotRicavo = 30;
                 },
                 true, {}, QStringLiteral("30 0"),
                 {QStringLiteral("AMM|SPESE||10|0"), QStringLiteral("PROD|SPESE||10|0"), QStringLiteral("VEND|SPESE||10|0")}});
    c.push_back({"nessuna regola con gestione 0", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // An account without rules is no error in this mode: the call succeeds and
                     // writes nothing. The next case makes the same request with FlGesCommesse 2,
                     // where it is refused.
                     Righe(d, QStringLiteral("(1, '06030001', 0, NULL, NULL, NULL, 80, 80, 0, NULL, NULL)"));
                     r.P.IdConto = QStringLiteral("06030001");
                     r.P.TotRicavo = 80;
                 },
                 true, {}, {}, {}});
    c.push_back({"nessuna regola con gestione 2", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // Mode 2 demands rules. The refusal comes before any head is written, so the
                     // total need not be set.
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("2"));
                     Righe(d, QStringLiteral("(1, '06030001', 0, NULL, NULL, NULL, 80, 80, 0, NULL, NULL)"));
                     r.P.IdConto = QStringLiteral("06030001");
                 },
                 false, {Prefisso + QStringLiteral(" : Ripartizioni conto non trovate <06030001>")}, {}, {}});
    c.push_back({"omaggi: l'IVA con il segno rovesciato", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The posted account is the fixed one for VAT on gifts, while the rows are on
                     // 06010001. Only the row of class 5 counts, and with its VAT instead of its
                     // amount: 22 with the sign turned goes to credit. The VEND row, of class 0,
                     // stays out along with its 11.
                     d.FissiDitta({{"IdIvaOmaggi", "06090001"}});
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 5, 'PROD', NULL, NULL, 100, 100, 22, NULL, NULL), "
                                             "(1, '06010001', 0, 'VEND', NULL, NULL, 50, 50, 11, NULL, NULL)"));
                     r.P.IdConto = QStringLiteral("06090001");
                     r.P.TotRicavo = -22;
                 },
                 true, {}, QStringLiteral("0 22"), {QStringLiteral("PROD|||0|22")}});
    c.push_back({"solo calcolo: nulla scritto", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, 100, 100, 0, NULL, NULL)"));
                     // The shares are worked out without a head, rows or balances being written.
                     // The expense generator behaves differently with the same flag, as a later
                     // case shows.
                     r.P.FlDefinitiva = false;
                     r.P.TotRicavo = 100;
                 },
                 true, {}, {}, {}});
    c.push_back({"solo calcolo: il rifiuto riportato, 'ricavo' anche su un acquisto", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // A rule that points to a centre the module rejects. Codes are checked even
                     // when nothing is to be written, so a calculation can find the refusal before
                     // the posting.
                     d.Esegui(QStringLiteral("INSERT INTO RipContiCCR VALUES ('06050001', 'P2025', 'VECCHIO', '', 1, 100)"));
                     Righe(d, QStringLiteral("(1, '06050001', 0, NULL, NULL, NULL, 100, 100, 0, NULL, NULL)"));
                     r.P.IdConto = QStringLiteral("06050001");
                     r.P.FlDefinitiva = false;
                 },
                 false, {Prefisso + QStringLiteral(" : Codice centro di ricavo <VECCHIO> non trovato o obsoleto")}, {}, {}});
    c.push_back({"voce obsoleta", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The row's item replaces the one of the rules, so a bad code on the row
                     // stops the whole request even though the rules themselves are good.
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, 'OLD', NULL, 100, 100, 0, NULL, NULL)"));
                     r.P.TotRicavo = 100;
                 },
                 false, {Prefisso + QStringLiteral(" : Codice voce di ricavo <OLD> non trovato o obsoleto")}, {}, {}});
    c.push_back({"commessa obsoleta", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The default mode leaves the row's project out, as the C1 case shows, so
                     // mode 2 is set for the code to matter. The account has rules, which avoids
                     // that mode's other refusal.
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("2"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, 'CX', 100, 100, 0, NULL, NULL)"));
                     r.P.TotRicavo = 100;
                 },
                 false, {Prefisso + QStringLiteral(" : Codice commessa <CX> non trovato o obsoleto")}, {}, {}});
    c.push_back({"totale 0: nessun resto", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // Null amounts count as 0. The rows are still written, one per rule, and the
                     // head keeps its 100: the rest is measured against the amount being split,
                     // here 0, and not against the head's total.
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
                     r.P.TotRicavo = 100;
                 },
                 true, {}, QStringLiteral("100 0"),
                 {QStringLiteral("AMM|||0|0"), QStringLiteral("PROD|MAT||0|0"), QStringLiteral("VEND|||0|0")}});
    c.push_back({"FlDetCCR: 0.02 oltre il limite resta fuori", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // With FlDetCCR the shares are compared with the total of the request. They
                     // add up to 99.99 against 100.01, and a difference of 0.02 is too large to be
                     // taken for rounding, so the last share stays at 33.33.
                     d.Bcan(QStringLiteral("FlDetCCR"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, 100, 100, 0, NULL, NULL)"));
                     r.P.TotRicavo = 100.01;
                 },
                 true, {}, QStringLiteral("100.01 0"),
                 {QStringLiteral("AMM|||33.33|0"), QStringLiteral("PROD|MAT||33.33|0"), QStringLiteral("VEND|||33.33|0")}});
    c.push_back({"FlDetCCR: 0.01 entro il limite", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The same shares against 100: the difference is 0.01, still accepted, and
                     // the last share becomes 33.34. Together with the case above this fixes the
                     // limit between the two values.
                     d.Bcan(QStringLiteral("FlDetCCR"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, 100, 100, 0, NULL, NULL)"));
                     r.P.TotRicavo = 100;
                 },
                 true, {}, QStringLiteral("100 0"),
                 {QStringLiteral("AMM|||33.33|0"), QStringLiteral("PROD|MAT||33.33|0"), QStringLiteral("VEND|||33.34|0")}});
    c.push_back({"IVA indetraibile sui codici del rigo, apici compresi", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // In mode 1 the amount goes to the row's own centre without using the rules.
                     // The non-deductible VAT is matched on that centre: 100 + 22 = 122, while the
                     // 5 recorded for PROD stays out. The stored code has one quote, so a search
                     // text built from it has to double the quote.
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, 'O''BRIEN', NULL, NULL, 100, 100, 22, NULL, NULL)"));
                     d.Esegui(QStringLiteral("INSERT INTO IvaIndProva (KTesta, IdConto, IdContoCCR, IVA_Ind) VALUES "
                                             "(1, '06010001', 'O''BRIEN', 22), (1, '06010001', 'PROD', 5)"));
                     r.P.TotRicavo = 122;
                 },
                 true, {}, QStringLiteral("122 0"), {QStringLiteral("O'BRIEN|||122|0")}});
    c.push_back({"IVA indetraibile già in un conto fisso", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // With a fixed account set for non-deductible VAT the 22 is not added to the
                     // cost, although the VAT record matches the row's account and centre. Adding
                     // it would count it on two accounts.
                     d.FissiDitta({{"IdIvaAcquistiInd", "06099999"}});
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, 'PROD', NULL, NULL, 100, 100, 22, NULL, NULL)"));
                     d.Esegui(QStringLiteral("INSERT INTO IvaIndProva (KTesta, IdConto, IdContoCCR, IVA_Ind) VALUES "
                                             "(1, '06010001', 'PROD', 22)"));
                     r.P.TotRicavo = 100;
                 },
                 true, {}, QStringLiteral("100 0"), {QStringLiteral("PROD|||100|0")}});
    c.push_back({"periodo di competenza del rigo", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, 'PROD', NULL, NULL, 60, 60, 0, '2025-01-01 00:00:00', "
                                             "'2025-06-30 00:00:00'), (1, '06010001', 0, 'VEND', NULL, NULL, 40, 40, 0, "
                                             "'2025-07-01 00:00:00', '2025-12-31 00:00:00')"));
                     // The request covers July to December. The PROD row, for January to June, is
                     // left out and the VEND row, with exactly the requested period, gives the 40.
                     r.P.GestioneDateComp = 1;
                     r.P.DataInizioComp = GiornoAn(2025, 7, 1);
                     r.P.DataFineComp = GiornoAn(2025, 12, 31);
                     r.P.TotRicavo = 40;
                 },
                 true, {}, QStringLiteral("40 0"), {QStringLiteral("VEND|||40|0")}});
    c.push_back({"periodo senza data d'inizio: tutti i righi", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     Righe(d, QStringLiteral("(1, '06010001', 0, 'PROD', NULL, NULL, 60, 60, 0, '2025-01-01 00:00:00', "
                                             "'2025-06-30 00:00:00'), (1, '06010001', 0, 'VEND', NULL, NULL, 40, 40, 0, "
                                             "NULL, NULL)"));
                     // Only the end date is set here. Without a start the rows are not selected by
                     // period: both the one that ended in June and the one without dates are
                     // taken, 60 + 40 = 100.
                     r.P.GestioneDateComp = 1;
                     r.P.DataFineComp = GiornoAn(2025, 12, 31);
                     r.P.TotRicavo = 100;
                 },
                 true, {}, QStringLiteral("100 0"), {QStringLiteral("PROD|||60|0"), QStringLiteral("VEND|||40|0")}});
    c.push_back({"DDT con un reso per ultimo: le righe sull'altro lato", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("1"));
                     // Inserted without the helper because TipoDocumento is needed too. The
                     // negative row comes second, and the query below keeps that order through
                     // rowid.
                     d.Esegui(QStringLiteral("INSERT INTO RigheProva (KTesta, TipoDocumento, IdConto, FlClasse, IdContoCCR, "
                                             "Importo, ImportoScorporato, ImportoIva) VALUES (1, 10, '06010001', 0, 'PROD', "
                                             "50, 50, 0), (1, 10, '06010001', 0, 'VEND', -20, -20, 0)"));
                     // Replaces the request's query with one that finds the document by KBolle and
                     // type. The parameter names are part of the agreement with the generator,
                     // which fills them in; an empty IdConto selects the rows of all accounts.
                     r.Documento.SetSQL(QStringLiteral(
                         "SELECT IdContoCCR, IdVoceCR, IdCommessa, Importo, ImportoScorporato, ImportoIva FROM RigheProva "
                         "WHERE KTesta = :KBolle AND TipoDocumento = :TipoDocumento AND (IdConto = :IdConto OR :IdConto = "
                         "'') AND FlClasse IN (:FlNormali, :FlOmaggioImp, :FlOmaggioIva) ORDER BY rowid"));
                     r.P.TipoDoc = 10;
                     r.P.FlAvere = false;
                     // 50 - 20 = 30, the amount of the head. The return is written as a positive
                     // 20 on the side opposite to the first row, not as a negative amount.
                     r.P.TotRicavo = 30;
                 },
                 true, {}, QStringLiteral("0 30"), {QStringLiteral("PROD|||50|0"), QStringLiteral("VEND|||0|20")}});
    // Modes 0, 1 and 2 appear in the cases above; 4 is refused with the value in the message. No
    // document row is inserted, so the refusal does not depend on finding one.
    c.push_back({"gestione commesse 4", false,
                 [](DittaAnalitica &d, RichiestaAnalitica &) { d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("4")); },
                 false, {Prefisso + QStringLiteral(" : Gestione commesse <4> non prevista")}, {}, {}});

    // --- from expense rows
    c.push_back({"spese: conto senza analitica", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) { r.RigoContabile(QStringLiteral("01010001"), 10, 0); }, true,
                 {}, {}, {}});
    // 0.004 becomes 0 at two decimals, so the row counts as empty: success, with nothing written.
    c.push_back({"spese: rigo a zero", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) { r.RigoContabile(QStringLiteral("06020001"), 0, 0.004); }, true,
                 {}, {}, {}});
    c.push_back({"spese: nessuna regola e nessun centro", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) {
                     // This causal supplies no centre. With no rules either, the default mode has
                     // nowhere to put the 10 and skips the row without an error.
                     r.P.Causale = QStringLiteral("NUD");
                     r.RigoContabile(QStringLiteral("06030001"), 10, 0);
                 },
                 true, {}, {}, {}});
    c.push_back({"spese: 10.00 in avere su 50/50, scritte anche senza FlDefinitiva", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) {
                     // The flag is turned off on purpose: this generator writes all the same. The
                     // credit of 10 is halved and stays in credit, with the items taken from the
                     // two rules.
                     r.P.FlDefinitiva = false;
                     r.RigoContabile(QStringLiteral("06020001"), 0, 10);
                 },
                 true, {}, QStringLiteral("0 10"), {QStringLiteral("PROD|MAT||0|5"), QStringLiteral("VEND|SPESE||0|5")}});
    // Rules of 33.33 and 66.66 percent leave 0.01 of the 100, which goes to the last share: 66.66
    // becomes 66.67.
    c.push_back({"spese: regole al 99.99 per cento", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) { r.RigoContabile(QStringLiteral("06040001"), 100, 0); }, true,
                 {}, QStringLiteral("100 0"), {QStringLiteral("PROD|SPESE||33.33|0"), QStringLiteral("VEND|SPESE||66.67|0")}});
    // The head keeps -100 in debit, while the shares become positive amounts in credit. The rest
    // is placed just for a positive total, so here the rows add up to 99.99.
    c.push_back({"spese: totale negativo senza resto", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) { r.RigoContabile(QStringLiteral("06040001"), -100, 0); },
                 true, {}, QStringLiteral("-100 0"),
                 {QStringLiteral("PROD|SPESE||0|33.33"), QStringLiteral("VEND|SPESE||0|66.66")}});
    // Without rules, the centre and item of the request's default causal receive the whole 50.
    c.push_back({"spese: il centro della causale senza regole", true,
                 [](DittaAnalitica &, RichiestaAnalitica &r) { r.RigoContabile(QStringLiteral("06030001"), 50, 0); }, true,
                 {}, QStringLiteral("50 0"), {QStringLiteral("AMM|SPESE||50|0")}});
    c.push_back({"spese: il centro fisso della ditta", true,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // The last resort: with no rules and a causal without a centre, the company's
                     // fixed centre and project are used. The item stays empty, as none of these
                     // sources gives one.
                     d.FissiDitta({{"IdContoCCR", "TRANS"}, {"IdCommessa", "C1"}});
                     r.P.Causale = QStringLiteral("NUD");
                     r.RigoContabile(QStringLiteral("06030001"), 50, 0);
                 },
                 true, {}, QStringLiteral("50 0"), {QStringLiteral("TRANS||C1|50|0")}});
    c.push_back({"spese: gestione 2 senza regole, senza numero", true,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     // In mode 2 missing rules are refused even though the default causal has a
                     // centre that would serve in the default mode. Numero 0 takes the document
                     // prefix off the line.
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("2"));
                     r.P.Numero = 0;
                     r.RigoContabile(QStringLiteral("06030001"), 50, 0);
                 },
                 false, {QStringLiteral("Ripartizioni conto non trovate <06030001>")}, {}, {}});
    // The same refusal with the document number left in place, so the line says which document it
    // comes from.
    c.push_back({"spese: gestione 2 senza regole", true,
                 [](DittaAnalitica &d, RichiestaAnalitica &r) {
                     d.Bcan(QStringLiteral("FlGesCommesse"), QStringLiteral("2"));
                     r.RigoContabile(QStringLiteral("06030001"), 50, 0);
                 },
                 false, {Prefisso + QStringLiteral(" : Ripartizioni conto non trovate <06030001>")}, {}, {}});
    return c;
}
} // namespace

// Runs the whole table through one sequence: build, prepare, call, compare. The comparisons are
// EXPECT, so a wrong case reports all its differences and the following ones still run.
TEST(AnaliticaGeneratori, Casi)
{
    for (const Caso &c : Casi()) {
        SCOPED_TRACE(c.Nome);
        // Built anew for each case, so settings and rows cannot leak into the next. The request is
        // declared after the company it uses and is therefore destroyed first.
        DittaAnalitica d;
        RichiestaAnalitica r(d);
        // A document request also needs its accounting row. It is added before Prepara, so cases
        // that change IdConto still have it on the default account; expense cases add their own
        // row with its amounts.
        if (!c.Spese)
            r.RigoContabile(r.P.IdConto, 0, 0);
        c.Prepara(d, r);
        const bool esito = c.Spese ? d.Can->GeneraAnaliticaDaSpese(r.P, r.Risultato)
                                   : d.Can->GeneraAnaliticaDaRigheDocumenti(r.P, r.Risultato);
        EXPECT_EQ(esito, c.Esito);
        EXPECT_EQ(r.Risultato, c.Risultato);
        // The posting reads the non-deductible VAT whole for its next cost account.
        EXPECT_FALSE(r.IvaInd.Filtered());
        EXPECT_EQ(d.Righe(QStringLiteral("SELECT Dare, Avere FROM MovAnaliticaT")),
                  c.Testa.isEmpty() ? QStringList() : QStringList{c.Testa});
        // In SQLite a null operand makes the whole concatenation null, so this also requires
        // absent items and projects to be stored as empty strings.
        QStringList righe = d.Righe(QStringLiteral("SELECT IdContoCCR || '|' || IdVoceCR || '|' || IdCommessa || '|' || "
                                                   "Dare || '|' || Avere FROM MovAnaliticaR ORDER BY NumOrdine"));
        // Real numbers without decimals come out as 100.0. The first replacement cleans the debit,
        // which is followed by a bar, and the second the credit at the end: 100.0|0.0 becomes
        // 100|0.
        for (QString &x : righe)
            x.replace(QStringLiteral(".0|"), QStringLiteral("|")).replace(QRegularExpression(QStringLiteral("\\.0$")), QString());
        EXPECT_EQ(righe, c.Righe);
        // Refusals show no box; the balances hold exactly the rows written.
        EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
        // Compares the balances with the rows summed by centre, account, year and month. It holds
        // for empty cases as well, and rows of 0 must still have their balance record.
        EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM "
                                         "ContiCCRSaldi ORDER BY 1, 2, 3, 4, 5")),
                  d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, "
                                         "CAST(strftime('%m', DataMovimento) AS INTEGER), SUM(Dare), SUM(Avere) FROM "
                                         "MovAnaliticaR GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
    }
}

// Follows one split invoice through head, rows and balances, looking at the columns the table of
// cases leaves out.
TEST(AnaliticaGeneratori, TestaRighiESaldiDellaFattura)
{
    DittaAnalitica d;
    RichiestaAnalitica r(d);
    Righe(d, QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, 100, 100, 0, NULL, NULL)"));
    r.RigoContabile(r.P.IdConto, 100, 0);
    r.P.TotRicavo = 100;
    ASSERT_TRUE(d.Can->GeneraAnaliticaDaRigheDocumenti(r.P, r.Risultato));
    // The head carries the journal entry's year, protocol and row; the rows are numbered by 1024.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Esercizio, Protocollo, KMovCon, IdConto, IdContropartita, EsercizioComp, "
                                     "FlTipoMovimento FROM MovAnaliticaT")),
              QStringList{QStringLiteral("2025 77 900 06010001 00000009 2025 0")});
    // The percentage stays at the rule's 33.33 for VEND too, although its amount takes the rest
    // and becomes 33.34.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT NumOrdine, IdContoCCR, DataCompetenza, DataInizioComp, FlRibaltamento, "
                                     "FlRipartizione, Parametro, Percentuale FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("1024 AMM 2025-03-10 00:00:00 2025-01-01 00:00:00 1 0 1 33.33"),
                           QStringLiteral("2048 PROD 2025-03-10 00:00:00 2025-01-01 00:00:00 0 0 2 33.33"),
                           QStringLiteral("3072 VEND 2025-03-10 00:00:00 2025-01-01 00:00:00 0 0 3 33.33")}));
    // The month is that of the rows' date, 10 March. The rest shows up in VEND's balance as well,
    // so the balances add up to 100.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare FROM ContiCCRSaldi "
                                     "ORDER BY 1")),
              (QStringList{QStringLiteral("AMM SC 06010001 2025 3 33.33"), QStringLiteral("PROD SC 06010001 2025 3 33.33"),
                           QStringLiteral("VEND SC 06010001 2025 3 33.34")}));
    // The shares remain readable in the module after the call, one for each rule.
    EXPECT_EQ(d.Can->CDCRigo.size(), 3u);
}

// A split over many rules, where the rounding of the shares adds up to a rest far above one cent.
TEST(AnaliticaGeneratori, TrecentoRegole)
{
    QString regole;
    DittaAnalitica d;
    QStringList valori;
    for (int i = 0; i < 300; ++i) {
        // Padding to three digits makes text order equal to number order, so CENTRO299 is last in
        // both; unpadded, CENTRO99 would sort after it.
        valori << QStringLiteral("('CENTRO%1', 0)").arg(i, 3, 10, QLatin1Char('0'));
        // The separator fills the first marker and is empty for the first rule, so the list can
        // follow VALUES directly.
        regole += QStringLiteral("%1('06070001', 'P2025', 'CENTRO%2', '', 1, 0.3333)")
                      .arg(i ? QStringLiteral(", ") : QString())
                      .arg(i, 3, 10, QLatin1Char('0'));
    }
    d.Esegui(QStringLiteral("INSERT INTO ContiCCR (IdContoCCR, FlUtilizzo) VALUES ") + valori.join(QStringLiteral(", ")) +
             QStringLiteral("; INSERT INTO RipContiCCR VALUES ") + regole + QLatin1Char(';'));
    RichiestaAnalitica r(d);
    // The accounting row carries no amount; the 1000 to split comes from the document row.
    r.RigoContabile(QStringLiteral("06070001"), 0, 0);
    Righe(d, QStringLiteral("(1, '06070001', 0, NULL, NULL, NULL, 1000, 1000, 0, NULL, NULL)"));
    r.P.IdConto = QStringLiteral("06070001");
    r.P.TotRicavo = 1000;
    ASSERT_TRUE(d.Can->GeneraAnaliticaDaRigheDocumenti(r.P, r.Risultato));
    // 300 shares of 3.33 (99.99 percent, each rounded): the last one takes the 1.00 left.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaR")).toInt(), 300);
    // Rounded because a sum of 300 binary fractions may miss 1000 by a tiny amount.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT ROUND(SUM(Dare), 2) FROM MovAnaliticaR")).toDouble(), 1000);
    // 1000 * 0.3333 percent is 3.333, so 3.33; the first 299 shares take 995.67 and leave 4.33.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Dare FROM MovAnaliticaR WHERE IdContoCCR = 'CENTRO299'")).toDouble(), 4.33);
}

TEST(AnaliticaGeneratori, DateCopiateComeLette)
{
    // A null, a day and a time of day: each copy stores what the source row holds.
    DittaAnalitica d;
    // The sources get keys above 1000 so that the last check can tell them from the copies, whose
    // keys are expected below that.
    d.Esegui(QStringLiteral("INSERT INTO MovAnaliticaR (KMovCom, DataMovimento) VALUES (1001, NULL), "
                            "(1002, '2025-03-10 00:00:00'), (1003, '2025-03-10 12:34:56');"));
    // Two datasets on the same table, so that appending a copy does not move the source off its
    // record.
    auto origine = d.Tabella(QStringLiteral("MovAnaliticaR"), QStringLiteral("KMovCom"), QStringLiteral("KMovCom = -1"));
    auto copie = d.Tabella(QStringLiteral("MovAnaliticaR"), QStringLiteral("KMovCom"), QStringLiteral("KMovCom = -1"));
    for (int k = 1001; k <= 1003; ++k) {
        SCOPED_TRACE(k);
        // Stops the test when the source is missing, since the comparison below would then say
        // nothing about the copy.
        ASSERT_TRUE(origine->Locate(QStringLiteral("KMovCom"), k, {}));
        // The copy has to be in insertion before its fields are filled. No key is set here: it is
        // assigned by the dataset.
        copie->Append();
        Analitica::CopiaCampi(*origine, *copie, {"DataMovimento"});
        // Compared before Post, on the values in memory; the queries at the end compare what
        // reached the database.
        EXPECT_EQ(copie->FieldByName(QStringLiteral("DataMovimento"))->AsVariant(),
                  origine->FieldByName(QStringLiteral("DataMovimento"))->AsVariant());
        copie->Post();
    }
    // IFNULL turns a null into a visible word. Sorting by key pairs sources and copies in the
    // order they were added, as long as the new keys grow.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IFNULL(DataMovimento, 'null') FROM MovAnaliticaR WHERE KMovCom < 1000 ORDER BY KMovCom")),
              d.Righe(QStringLiteral("SELECT IFNULL(DataMovimento, 'null') FROM MovAnaliticaR WHERE KMovCom > 1000 ORDER BY KMovCom")));
}
