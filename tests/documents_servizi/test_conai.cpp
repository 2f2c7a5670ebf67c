// The packaging contribution's rules that stand on their own: the module and its datasets, the
// quantities, exemptions, contributions and notes of a contribution row, the causal and party
// tests, moving, updating and cleaning the links, and the repair of a changed row.
#include "ditta_conai.h"

#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "stampa_qt.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

namespace
{
// Adds nothing to DittaConai; it only gives these tests a suite name of their own.
struct ConaiRegole : DittaConai {
};

std::unique_ptr<TXCustomClientDataSet> LinkConai()
{
    // An in-memory link joins a source row (KRigoDoc) to one of its contribution rows
    // (KRigoCONAI), so a source row may appear in several links.
    auto l = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoCONAI", "KTestaDoc"})
        l->FieldDefs.Add(QLatin1String(c), ftInteger);
    l->CreateDataSet();
    return l;
}

void AggiungiLinkConai(TDataSet &l, int tipo, int rigo, int conai, int testa)
{
    l.Append();
    l.FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(tipo);
    l.FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(rigo);
    l.FieldByName(QStringLiteral("KRigoCONAI"))->SetAsInteger(conai);
    l.FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(testa);
    // Post closes the append; until then the link is only a pending edit.
    l.Post();
}

// Rows being edited: product, row type and state.
std::unique_ptr<TXCustomClientDataSet> RigheConai(const std::vector<std::tuple<const char *, int, int>> &righe)
{
    auto r = std::make_unique<TXCustomClientDataSet>();
    // AppendRecord below fills the fields by position, so these definitions must keep the order of
    // the tuple: product, row type, state.
    r->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    r->FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
    r->FieldDefs.Add(QStringLiteral("Stato"), ftInteger);
    r->CreateDataSet();
    for (const auto &[prodotto, tipo, stato] : righe)
        r->AppendRecord({QString::fromLatin1(prodotto), tipo, stato});
    return r;
}
} // namespace

TEST_F(ConaiRegole, ModuloConISuoiDatasetChiusiERegistratoPerLAvvio)
{
    EXPECT_EQ(Con->NameRuntime(), QStringLiteral("DMISCon"));
    EXPECT_EQ(DMISCon(), Con.get());
    // The definitions drive the check, so a dataset added to them is covered without touching the
    // test. ASSERT stops at a missing one, because the next line dereferences it.
    for (const TDefDatasetModulo &d : DefinizioniDatasetCONAI()) {
        TDataSet *ds = Con->DataSetModulo(QLatin1String(d.Nome));
        ASSERT_NE(ds, nullptr) << d.Nome;
        EXPECT_FALSE(ds->Active()) << d.Nome;
    }
    // These names are written out by hand: the loop above can't notice a definition that has been
    // removed.
    for (const char *n : {"lkCPTipiImballaggi", "lkCPMaterialiT", "lkCPMaterialiD", "lkCPArticoliConai", "lkCPEsenzioniConai",
                          "qCONAIMateriali", "qCONAIContributi", "qCONAIEsenzione", "qCONAIContributiNazione", "qTestExpProg",
                          "qLeggiNumOrdini", "QAggiorna", "tCPConfigCausali"})
        EXPECT_NE(Con->DataSetModulo(QLatin1String(n)), nullptr) << n;
    RegistraClassiDocumenti();
    EXPECT_NE(ClasseDataModuleRegistrata(QStringLiteral("TDMISCon")), nullptr);

    // The other folders reach it through the document services, which do without it.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR) VALUES (1, 1025, 11)"));
    // The values read as document type 1, source row 10, contribution row 11. The update below is
    // asked for row 10 and lands on row 11.
    Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc VALUES (1, 10, 11, 1)"));
    QString errore;
    ASSERT_NE(ServiziDocumenti(), nullptr);
    EXPECT_EQ(ServiziDocumenti()->CONAIAggiornaRighe(1, 10, QStringLiteral("TipoRigo"), 5, errore, 0, 0, 0, 0), 1);
    // From here the module is gone. DMISCon() must turn null with it, and the service must answer
    // neutrally: 0 rows updated, and true from CONAIGestione.
    Con.reset();
    EXPECT_EQ(DMISCon(), nullptr);
    EXPECT_EQ(ServiziDocumenti()->CONAIAggiornaRighe(1, 10, QStringLiteral("TipoRigo"), 6, errore, 0, 0, 0, 0), 0);
    EXPECT_TRUE(ServiziDocumenti()->CONAIGestione(false, 1, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}));
    // Still 5 and not 6: the second call wrote nothing.
    EXPECT_EQ(Valore(QStringLiteral("SELECT TipoRigo FROM FattureCliRighe WHERE KFattCliR = 11")).toInt(), 5);
}

TEST_F(ConaiRegole, QuantitaDelMaterialeEQuantitaNettaDellEsenzione)
{
    // With 2 pieces of 1.5 the weight is 3, so 70 % gives 2.1 and 30 % gives 0.9, together the
    // whole 3. When primo is true the percentage is ignored and the first material takes all 3.
    // tipoUM divides the result, 1000 * 2.5 / 1000 = 2.5, and a divisor of 0 leaves it undivided:
    // 4 * 0.5 * 50 % = 1.
    struct Caso {
        const char *nome;
        double base, peso;
        bool primo;
        double percentuale;
        int tipoUM;
        double atteso;
    } casi[] = {
        {"70 % di 2 pezzi da 1,5", 2, 1.5, false, 70, 1, 2.1},
        {"30 % di 2 pezzi da 1,5", 2, 1.5, false, 30, 1, 0.9},
        {"tutto sul primo materiale", 2, 1.5, true, 70, 1, 3},
        {"grammi in chili", 1000, 2.5, true, 100, 1000, 2.5},
        {"divisore nullo", 4, 0.5, false, 50, 0, 1},
        {"peso nullo", 4, 0, false, 50, 1, 0},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(CONAIQuantitaMateriale(c.base, c.peso, c.primo, c.percentuale, c.tipoUM, 3), c.atteso) << c.nome;
    // The third argument is the sign given to the percentage: 40 % of 10 is 4, taken off with -1
    // to leave 6, added with 1 to make 14. At 0 % the quantity is unchanged.
    EXPECT_DOUBLE_EQ(CONAIQuantitaNetta(10, 40, -1, 3), 6);
    EXPECT_DOUBLE_EQ(CONAIQuantitaNetta(10, 40, 1, 3), 14);
    EXPECT_DOUBLE_EQ(CONAIQuantitaNetta(10, 0, -1, 3), 10);
}

TEST_F(ConaiRegole, NotaDelRigoConLeSueTreParti)
{
    // The format string shapes only the total, 6,000; the unit weight is written as 1,5 whatever
    // the format.
    EXPECT_EQ(CONAINotaRigo(true, QStringLiteral("Film estensibile"), true, 1.5, QStringLiteral("KG"), 6, QStringLiteral("#,##0.000")),
              QStringLiteral("Film estensibile P.Uni.Kg. 1,5 P.Tot. KG 6,000"));
    // An empty unit still keeps its place, hence the two spaces after "P.Tot.".
    EXPECT_EQ(CONAINotaRigo(false, QStringLiteral("Film"), false, 1.5, QString(), 1234.5, QStringLiteral("#,##0.###")),
              QStringLiteral("P.Tot.  1.234,5"));
    // The unit weight is rounded to six decimals, 0.1234567 to 0,123457, even though the total's
    // format has none.
    EXPECT_EQ(CONAINotaRigo(false, QString(), true, 0.1234567, QStringLiteral("KG"), 2, QStringLiteral("0")),
              QStringLiteral("P.Uni.Kg. 0,123457 P.Tot. KG 2"));
    // The note goes to a different field according to the document type: 2 and 12 share one, 4 has
    // its own, and the types in the loops below fall into two further groups.
    EXPECT_EQ(CONAICampoNote(2), QStringLiteral("NoteOrdine"));
    EXPECT_EQ(CONAICampoNote(12), QStringLiteral("NoteOrdine"));
    EXPECT_EQ(CONAICampoNote(4), QStringLiteral("NoteVarie"));
    for (int tipo : {1, 11, 13, 21})
        EXPECT_EQ(CONAICampoNote(tipo), QStringLiteral("Note02")) << tipo;
    for (int tipo : {0, 6, 10})
        EXPECT_EQ(CONAICampoNote(tipo), QStringLiteral("Note01")) << tipo;
}

// The destination's country first (with the setting), then the account's, then the company's in
// euro converted into the document's currency.
TEST_F(ConaiRegole, ContributoDallaNazioneDellaDestinazioneDelContoODellaDitta)
{
    const TDateTime giugno = EncodeDate(2026, 6, 15);
    TKFormati formati;
    formati.SetDecimali(fnPrezzoES, 4);
    // The account's country gives 1.5 although destination 1 is passed, because the setting that
    // makes destinations count is still off. The same call after Config gives 2.25.
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "C1", 1, "EUR", 1, "PL", giugno, formati), 1.5);
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=1\nFlDestinazione=1"));
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "C1", 1, "EUR", 1, "PL", giugno, formati), 2.25);
    // A destination without a country leaves the account's.
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "C1", 2, "EUR", 1, "PL", giugno, formati), 1.5);
    // France has no paper: the company's country answers.
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "CF", 0, "EUR", 1, "CA", giugno, formati), 0.5);
    // Purchases read the company's country only; outside the period nothing applies.
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(11, "FO", "F1", 0, "EUR", 1, "LE", giugno, formati), 0.8);
    // The first call differs from the earlier ones in its date, the second in its material type,
    // which has no contribution. Both must give 0.
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "C1", 0, "EUR", 1, "PL", EncodeDate(2027, 1, 1), formati), 0);
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, "CL", "C1", 0, "EUR", 1, "XX", giugno, formati), 0);
}

TEST_F(ConaiRegole, EsenzioneDelTipoPrimaPoiLaPiuVicinaConLaProroga)
{
    // The last three values are expiry, extension in days and percentage. An empty material type
    // makes the exemption general, so C1 has a general one of 40 % and one of 100 % for CA only.
    Esegui(QStringLiteral("INSERT INTO CPEsenzioniConai VALUES ('CL', 'C1', '', '2026-06-10 00:00:00', 5, 40), "
                          "('CL', 'C1', 'CA', '2026-06-01 00:00:00', 0, 100), ('CL', 'C0', '', NULL, 30, 50)"));
    // Starts at a value no exemption has, so a percentage that was never written shows up.
    double perc = -1;
    // Expiry plus extension equal to the document date still applies.
    EXPECT_TRUE(Con->CONAIEsenzione("CL", "C1", "PL", EncodeDate(2026, 6, 15), perc));
    EXPECT_DOUBLE_EQ(perc, 40);
    // 10 June plus 5 days ends on 15 June, so one day later the general exemption is over; the CA
    // one can't stand in for PL.
    EXPECT_FALSE(Con->CONAIEsenzione("CL", "C1", "PL", EncodeDate(2026, 6, 16), perc));
    // On 1 June both exemptions are valid and the one for the material type wins, with 100. A day
    // later it has expired, and the general one answers with 40.
    EXPECT_TRUE(Con->CONAIEsenzione("CL", "C1", "CA", EncodeDate(2026, 6, 1), perc));
    EXPECT_DOUBLE_EQ(perc, 100);
    EXPECT_TRUE(Con->CONAIEsenzione("CL", "C1", "CA", EncodeDate(2026, 6, 2), perc));
    EXPECT_DOUBLE_EQ(perc, 40);
    // An exemption without expiry applies to no date.
    EXPECT_FALSE(Con->CONAIEsenzione("CL", "C0", "PL", EncodeDate(2026, 6, 2), perc));
}

TEST_F(ConaiRegole, ConfigurazioneDelleCausaliDalPiuPrecisoAlGenerale)
{
    // FV is already active before any of the rows below is inserted.
    EXPECT_TRUE(Con->CONAICausaleAttiva(1, QStringLiteral("FV")));
    // Each row is document type, causal, flag. The search goes from the exact pair to the type
    // with an empty causal, then to type -1. FX finds its own 0 although type 1 has 1; FV falls
    // back to that 1; BX has nothing under type 0 and ends at the 0 of type -1.
    Esegui(QStringLiteral("INSERT INTO CPConfigCausali VALUES (-1, '', 0), (1, '', 1), (1, 'FX', 0), (0, 'BV', 1)"));
    EXPECT_FALSE(Con->CONAICausaleAttiva(1, QStringLiteral("FX")));
    EXPECT_TRUE(Con->CONAICausaleAttiva(1, QStringLiteral("FV")));
    EXPECT_TRUE(Con->CONAICausaleAttiva(0, QStringLiteral("BV")));
    EXPECT_FALSE(Con->CONAICausaleAttiva(0, QStringLiteral("BX")));
    EXPECT_FALSE(Con->CONAICausaleAttiva(2, QString()));
    // A flag of 2 doesn't count as active, so a plain test for non-zero would be wrong. The change
    // is made by direct SQL and must be seen by the next call, so the earlier answer can't be
    // reused.
    Esegui(QStringLiteral("UPDATE CPConfigCausali SET FlAttivaGestione = 2 WHERE FlTipoDocumento = 1 AND IdCausale = ''"));
    EXPECT_FALSE(Con->CONAICausaleAttiva(1, QStringLiteral("FV")));
}

TEST_F(ConaiRegole, SoggettiPerTipoDiDocumento)
{
    // The document type decides first: F1 passes for 11 and 12 but not for 13 or 21, and C1 passes
    // for 1 and 4 but not for 6 or 3. The account type counts too: F1 is accepted as FO and
    // refused as CL.
    struct Caso {
        int tipo;
        const char *tp, *conto;
        bool atteso;
    } casi[] = {
        {1, "CL", "C1", true},  {1, "CL", "CX", false}, {1, "CL", "NN", false}, {0, "FO", "F1", true},
        {0, "CL", "F1", false}, {2, "CL", "C0", true},  {4, "CL", "C1", true},  {4, "CP", "C1", false},
        {6, "CL", "C1", false}, {11, "FO", "F1", true}, {12, "FO", "F1", true}, {13, "FO", "F1", false},
        {21, "FO", "F1", false}, {3, "CL", "C1", false},
    };
    // The head returned by TestaConai lives until the end of the full expression, long enough for
    // the raw pointer to be used by the call.
    for (const Caso &c : casi)
        EXPECT_EQ(Con->CONAITestCliFor(c.tipo, TestaConai(QLatin1String(c.tp), QLatin1String(c.conto)).get()), c.atteso)
            << c.tipo << " " << c.conto;
    // The general switch at 0 overrides the option for the single area, even for C1, which passed
    // above.
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=0\nFlGesConaiSVEN=1"));
    EXPECT_FALSE(Con->CONAITestCliFor(1, TestaConai(QStringLiteral("CL"), QStringLiteral("C1")).get()));
}

TEST_F(ConaiRegole, RigheNuoveDaCompletare)
{
    auto testa = TestaConai(QStringLiteral("CL"), QStringLiteral("C1"));
    // A document without rows answers true, so an empty dataset isn't read as having nothing to
    // do.
    EXPECT_TRUE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({}).get()));
    EXPECT_TRUE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({{"ART7030", 1, 0}, {"ART7030", 1, 2}}).get()));
    // A stored row after the new one does not hide it; the contribution rows are not looked at.
    EXPECT_TRUE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({{"ART7030", 1, 2}, {"ARTLIB", 1, 0}}).get()));
    // The only row in state 2 has type 36 and is passed over; the stored product row isn't enough
    // by itself.
    EXPECT_FALSE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({{"ART7030", 1, 0}, {"PL01", 36, 2}}).get()));
    // Both rows are in state 2, yet the answer is false: the product matters as well as the state.
    EXPECT_FALSE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({{"ARTLIB", 1, 2}, {"ARTNO", 1, 2}}).get()));
    EXPECT_TRUE(Con->CONAITestRigheNuove(1, testa.get(), RigheConai({{"PL01", 37, 2}}).get()));
    // The row would qualify, but CX is not subject to the contribution for type 1, and the party's
    // answer prevails.
    EXPECT_FALSE(Con->CONAITestRigheNuove(1, TestaConai(QStringLiteral("CL"), QStringLiteral("CX")).get(),
                                          RigheConai({{"ART7030", 1, 2}}).get()));
}

TEST_F(ConaiRegole, RiferimentiSpostatiAllaNuovaChiave)
{
    auto link = LinkConai();
    // Two links share source row -5, so moving that key has to change both, while the third link
    // must stay as it is.
    AggiungiLinkConai(*link, 1, -5, -6, 1);
    AggiungiLinkConai(*link, 1, -5, -7, 1);
    AggiungiLinkConai(*link, 1, -8, -9, 1);
    QString errore;
    // The boolean picks the key to move: false replaces KRigoDoc, true replaces KRigoCONAI. So -5
    // becomes 105 in two links, and -7 becomes 107 in just one.
    EXPECT_TRUE(Con->CONAIAggiornaRiferimenti(link.get(), -5, 105, false, errore));
    EXPECT_TRUE(Con->CONAIAggiornaRiferimenti(link.get(), -7, 107, true, errore));
    // The same key: nothing to move, and the call ends.
    EXPECT_TRUE(Con->CONAIAggiornaRiferimenti(link.get(), -8, -8, false, errore));
    // A filter left on the dataset would hide links from the walk below and from whoever uses it
    // next.
    EXPECT_FALSE(link->Filtered());
    QStringList righe;
    for (link->First(); !link->Eof(); link->Next())
        righe << QStringLiteral("%1>%2").arg(link->FieldByName(QStringLiteral("KRigoDoc"))->AsInteger())
                     .arg(link->FieldByName(QStringLiteral("KRigoCONAI"))->AsInteger());
    EXPECT_EQ(righe, (QStringList{QStringLiteral("105>-6"), QStringLiteral("105>107"), QStringLiteral("-8>-9")}));
    EXPECT_TRUE(errore.isEmpty());
}

// On SQLite the contribution rows of a source row are chosen through their links; orders carry
// their delivered share, 0 where the source has none.
TEST_F(ConaiRegole, StatoDelRigoPortatoSulleRigheContributo)
{
    Esegui(QStringLiteral("INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, TipoRigo) VALUES "
                          "(1, 1024, 10, 0), (1, 1025, 11, 0), (1, 1026, 12, 0), (2, 1024, 20, 0)"));
    // The last link has the same source row number, 10, but belongs to document type 1. Row 20
    // must therefore stay untouched when type 0 is updated.
    Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc VALUES (0, 10, 11, 1), (0, 10, 12, 1), (1, 10, 20, 2)"));
    QString errore;
    EXPECT_EQ(Con->CONAIAggiornaRighe(0, 10, QStringLiteral("TipoRigo"), 1, errore, 0, 0, 0, 0), 2);
    // The inner query fixes the order, so the digits stand for rows 10, 11, 12 and 20. Only the
    // two linked rows become 1; source row 10 isn't changed by this call.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(TipoRigo, '') FROM (SELECT TipoRigo FROM "
                                    "BolleCliRighe ORDER BY KBolleCliR)"))
                  .toString(),
              QStringLiteral("0110"));

    // Row 30 is the source and row 31 its contribution. The source's ImportoNN is 0 on purpose, to
    // reach the case where no share can be worked out.
    Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, QuantitaOrd, ImportoNN, "
                          "ControvaloreNN) VALUES (1, 1024, 30, 10, 0, 50), (1, 1025, 31, 20, 7, 10)"));
    Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc VALUES (2, 30, 31, 1)"));
    // Each figure is the source's share applied to the contribution row. Quantity 4 of 10 on 20
    // gives 8, value 20 of 50 on 10 gives 4, and the balance 6 of 10 on 20 gives 12. The amount 25
    // has a source total of 0, so it becomes 0 with no division.
    EXPECT_EQ(Con->CONAIAggiornaRighe(2, 30, QStringLiteral("FlStato"), 1, errore, 4, 25, 20, 6), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato || '|' || QuantitaSpe || '|' || ImportoSpedito || '|' || "
                                    "ControvSpedito || '|' || QuantitaSal FROM OrdiniCliRighe WHERE KOrdiniCliR = 31"))
                  .toString(),
              QStringLiteral("1|8.0|0.0|4.0|12.0"));
    // With the whole quantity delivered, 10 of 10 gives 20. The balance must be 0 although 6 is
    // passed, which the ratio alone would turn into 12.
    EXPECT_EQ(Con->CONAIAggiornaRighe(2, 30, QStringLiteral("FlStato"), 2, errore, 10, 0, 50, 6), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT QuantitaSpe || '|' || QuantitaSal FROM OrdiniCliRighe WHERE KOrdiniCliR = 31"))
                  .toString(),
              QStringLiteral("20.0|0.0"));
    EXPECT_TRUE(errore.isEmpty());

    // -1 marks a refused call and comes with a text in errore, which keeps it apart from 0, a call
    // that changed no rows. Type 5 has no rows to update.
    EXPECT_EQ(Con->CONAIAggiornaRighe(5, 30, QStringLiteral("FlStato"), 1, errore, 0, 0, 0, 0), -1);
    EXPECT_FALSE(errore.isEmpty());
    // Emptied so that the next check sees the message of its own call and not the one left by this
    // call.
    errore.clear();
    // The field name becomes part of the statement's text, so a string that holds more than one
    // plain name is refused before it can run.
    EXPECT_EQ(Con->CONAIAggiornaRighe(0, 10, QStringLiteral("TipoRigo = 0, Prezzo"), 1, errore, 0, 0, 0, 0), -1);
    EXPECT_FALSE(errore.isEmpty());
    // With the management off the call does nothing and returns 0, which is not an error.
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=0"));
    EXPECT_EQ(Con->CONAIAggiornaRighe(0, 10, QStringLiteral("TipoRigo"), 0, errore, 0, 0, 0, 0), 0);
}

TEST_F(ConaiRegole, PuliziaDeiSoliRiferimentiOrfani)
{
    // Only contribution rows 10 and 11 exist for type 1, so link 11 has its row and link 12
    // doesn't.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR) VALUES (1, 1024, 10), (1, 1025, 11)"));
    // 12 lost its row, the grouped row 13 too, but grouped links stay; kind 0 is another table.
    Esegui(QStringLiteral("INSERT INTO CPConaiDatiDoc VALUES (1, 10, 11, 1), (1, 10, 12, 1), (1, -1, 13, 1), (0, 10, 14, 1)"));
    QString errore;
    // One link goes, number 12. Link 13 is kept by its source key of -1, link 14 by its different
    // document type.
    EXPECT_EQ(Con->CONAIPulisciRifDoc(1, errore), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(KRigoCONAI) FROM (SELECT KRigoCONAI FROM CPConaiDatiDoc "
                                    "ORDER BY KRigoCONAI)"))
                  .toString(),
              QStringLiteral("11,13,14"));
    // An unknown document type gives -1. With the management off the answer is 0, even though link
    // 14 is still in the table.
    EXPECT_EQ(Con->CONAIPulisciRifDoc(7, errore), -1);
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=0"));
    EXPECT_EQ(Con->CONAIPulisciRifDoc(0, errore), 0);
}

TEST_F(ConaiRegole, RigoCambiatoValutatoSullaQuantitaEsente)
{
    // The sign makes discounts reduce the price. The constructor's settings are changed here
    // because the amounts below depend on it.
    ApplConfig.SegnoSconto = -1;
    auto testa = TestaConai(QStringLiteral("CL"), QStringLiteral("C1"));
    auto rigo = std::make_unique<TXCustomClientDataSet>();
    rigo->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    // The row carries just the fields used for the valuation. Its Sconto1 holds the exempt
    // percentage, while Sconto1 of the head is an ordinary discount.
    for (const char *c : {"Quantita", "Prezzo", "Sconto1", "ImportoLordo", "ImportoNetto", "ImportoNN", "ControvaloreL",
                          "ControvaloreN", "ControvaloreNN", "FlPrezzoForf"})
        rigo->FieldDefs.Add(QLatin1String(c), ftFloat);
    rigo->CreateDataSet();
    // The row is never posted by the test: the method works on it while it is being edited, and
    // the later assignments need it still in that state.
    rigo->Append();
    rigo->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(10);
    rigo->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(2);
    rigo->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(40);
    testa->Edit();
    testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(10);
    testa->Post();
    Con->CONAISistemaRigheDoc(rigo.get(), testa.get(), 1);
    // 40 % of the 10 pieces is exempt, which leaves 6, and 6 * 2 = 12. The net amount is the same
    // because the exemption has already been used on the quantity and must not be taken off again
    // as a discount.
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoLordo"))->AsFloat(), 12);
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoNetto"))->AsFloat(), 12);
    // Head discounts stay off the contribution without the setting.
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoNN"))->AsFloat(), 12);
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ControvaloreNN"))->AsFloat(), 12);
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=1\nFlGesScT=1"));
    Con->CONAISistemaRigheDoc(rigo.get(), testa.get(), 1);
    // With FlGesScT on, the head's 10 % now applies: 12 - 1.2 = 10.8.
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoNN"))->AsFloat(), 10.8);
    // Without an exemption only the head-discount rule runs.
    rigo->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(0);
    // A net amount of 20 that doesn't match the stored gross of 12 shows which fields get
    // rewritten.
    rigo->FieldByName(QStringLiteral("ImportoNetto"))->SetAsFloat(20);
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=1"));
    Con->CONAISistemaRigheDoc(rigo.get(), testa.get(), 1);
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoNN"))->AsFloat(), 20);
    // The gross stays 12. Had the row been valued again it would be 10 * 2 = 20.
    EXPECT_DOUBLE_EQ(rigo->FieldByName(QStringLiteral("ImportoLordo"))->AsFloat(), 12);
}

TEST_F(ConaiRegole, AnniEsportatiECodiciValidati)
{
    Esegui(QStringLiteral("INSERT INTO CPExportProgressivi (Anno) VALUES (2025)"));
    EXPECT_TRUE(Con->EsisteCPExportProgressivi(2025));
    EXPECT_FALSE(Con->EsisteCPExportProgressivi(2026));
    // Year 0 is answered with false, like a year that was never exported.
    EXPECT_FALSE(Con->EsisteCPExportProgressivi(0));
    auto campo = std::make_unique<TXCustomClientDataSet>();
    campo->FieldDefs.Add(QStringLiteral("IdTipoMateriale"), ftWideString, 3);
    campo->FieldDefs.Add(QStringLiteral("IdMateriale"), ftWideString, 10);
    campo->FieldDefs.Add(QStringLiteral("IdTipoImballaggio"), ftWideString, 3);
    campo->CreateDataSet();
    // The new row leaves its fields empty, which the first two checks rely on.
    campo->Append();
    TField *tipo = campo->FieldByName(QStringLiteral("IdTipoMateriale"));
    TField *materiale = campo->FieldByName(QStringLiteral("IdMateriale"));
    TField *imballaggio = campo->FieldByName(QStringLiteral("IdTipoImballaggio"));
    // The first argument says whether an empty code is accepted: the same empty field passes with
    // true and fails with false.
    EXPECT_TRUE(Con->ValidaIdTipoMateriale(true, tipo));
    EXPECT_FALSE(Con->ValidaIdTipoMateriale(false, tipo));
    tipo->SetAsString(QStringLiteral("PL"));
    materiale->SetAsString(QStringLiteral("CA01"));
    imballaggio->SetAsString(QStringLiteral("SCA"));
    EXPECT_TRUE(Con->ValidaIdTipoMateriale(false, tipo));
    EXPECT_TRUE(Con->ValidaIdMateriale(false, materiale));
    EXPECT_TRUE(Con->ValidaIdTipoImballaggio(false, imballaggio));
    tipo->SetAsString(QStringLiteral("ZZ"));
    // PL was accepted above as a material type but isn't a material, so each check must look in
    // its own table.
    materiale->SetAsString(QStringLiteral("PL"));
    EXPECT_FALSE(Con->ValidaIdTipoMateriale(false, tipo));
    EXPECT_FALSE(Con->ValidaIdMateriale(false, materiale));
}

namespace
{
// The contribution switched on, on the tests' SQL Server stand-in.
struct ConaiSQLServer : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db, so it is destroyed after it and the connection never outlives its
    // server.
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TXKP7Config> Config;
    // Member initialisers run before the constructor's body, so this keeps the global as it was
    // before the body replaces it.
    TXKP7Config *Prima = ConfigDitta;
    std::unique_ptr<TDMISCon> Con;

    ConaiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaConaiTDS"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCON")});
        // The prepared answer is matched by a piece of the query's text and has to be in place
        // before the configuration is read; without it the contribution would not be switched on.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto},
                           {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto},
                           {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto}},
                          {{QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=1")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        Con.reset(CreaDataModule<TDMISCon>(nullptr));
        Con->SetDatabase(&Db);
    }
    ~ConaiSQLServer() override
    {
        // The module goes first, while ConfigDitta is still valid. The global is then put back
        // before the members are destroyed, so it never points at the dead Config.
        Con.reset();
        ConfigDitta = Prima;
        UtenteCorrente() = TUtenteCorrente();
    }
};
} // namespace

// SQL Server updates and deletes through the join, as the statements were always written.
TEST_F(ConaiSQLServer, AggiornamentoEPuliziaConIlJoin)
{
    QString errore;
    // The returned counts are left unchecked, because this test is about the text of the
    // statements sent.
    Con->CONAIAggiornaRighe(1, 15, QStringLiteral("FlStato"), 2, errore, 0, 0, 0, 0);
    Con->CONAIPulisciRifDoc(21, errore);
    EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
    // The document type selects table and key: 1 uses FattureCliRighe with KFattCliR, 21 uses
    // CLVFattureRighe with KFattureTR. In the delete, the left join with IS NULL finds links whose
    // row is gone, and the condition on KRigoDoc spares the grouped ones.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("CPConaiDatiDoc")),
              (QStringList{QStringLiteral("UPDATE R SET R.FlStato=2 FROM CPConaiDatiDoc D INNER JOIN FattureCliRighe R ON "
                                          "R.KFattCliR = D.KRigoCONAI WHERE D.FlTipoDocumento = 1 AND D.KRigoDoc = 15"),
                           QStringLiteral("DELETE D FROM CPConaiDatiDoc D LEFT JOIN CLVFattureRighe R ON R.KFattureTR = "
                                          "D.KRigoCONAI WHERE D.KRigoDoc <> - 1 AND D.FlTipoDocumento = 21 AND "
                                          "R.KFattureTR IS NULL")}));
}

// The contribution's queries are one text for both servers: SQL Server gets it as written, with
// its parameters bound.
TEST_F(ConaiSQLServer, QueryDiEsenzioneEContributoComeScritte)
{
    Server.Risultato(QStringLiteral("FROM CPEsenzioniConai"),
                     {{{QStringLiteral("PercEsenzione"), TServerTDSFinto::tcDecimale}}, {{QStringLiteral("40.00")}}});
    double perc = 0;
    // The account contains an apostrophe: it must travel as a parameter and arrive unchanged,
    // without being doubled.
    EXPECT_TRUE(Con->CONAIEsenzione(QStringLiteral("CL"), QStringLiteral("O'K"), QStringLiteral("PL"),
                                    EncodeDate(2026, 6, 15), perc));
    EXPECT_DOUBLE_EQ(perc, 40);
    const QList<TServerTDSFinto::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("FROM CPEsenzioniConai"));
    // ASSERT and not EXPECT, since r[0] is read straight afterwards; the same holds for the
    // parameter count below.
    ASSERT_EQ(r.size(), 1);
    // The CASE puts the exemption for the material type ahead of the general one, and the expiry
    // date orders those of equal rank.
    EXPECT_EQ(r[0].Testo, QStringLiteral("SELECT PercEsenzione FROM CPEsenzioniConai WHERE IdContoTp = ? AND IdConto = ? AND "
                                         "( IdTipoMateriale = ? OR IdTipoMateriale = '' ) AND DATEADD( day, GiorniProroga, "
                                         "DataScadenza ) >= ? ORDER BY CASE WHEN IdTipoMateriale = '' THEN 1 ELSE 0 END, "
                                         "DataScadenza"));
    ASSERT_EQ(r[0].Parametri.size(), 4);
    EXPECT_EQ(r[0].Parametri[1].toString(), QStringLiteral("O'K"));

    Server.Risultato(QStringLiteral("FROM CPContributiNazione"),
                     {{{QStringLiteral("Contributo"), TServerTDSFinto::tcDecimale}}, {{QStringLiteral("0.15")}}});
    TKFormati formati;
    EXPECT_DOUBLE_EQ(Con->CONAIContributo(1, QStringLiteral("CL"), QStringLiteral("C1"), 3, QStringLiteral("EUR"), 1,
                                          QStringLiteral("PL"), EncodeDate(2026, 6, 15), formati),
                     0.15);
    const QStringList c = Server.TestiUniformi(QStringLiteral("FROM CPContributiNazione"));
    // A single request is expected: once the first query has found a contribution, the company's
    // country isn't asked for.
    ASSERT_EQ(c.size(), 1);
    // NULLIF turns an empty country of the destination into NULL, so COALESCE moves on to its next
    // choice, as the SQLite test expects for destination 2.
    EXPECT_TRUE(c[0].contains(QStringLiteral("C.IdNazione = COALESCE( ( SELECT NULLIF( D.IdNazione, '' ) FROM Destinazioni D")))
        << c[0].toStdString();
}
