// The fulfilment of purchase requests, supplier quotations, supplier orders and fee notes: the
// fulfilled lines as later documents take them, the heads' states and the quantity details.
#include "ditta_erp.h"

#include "context/righe_documento.h"
#include "context/servizi_documenti.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"
#include "erp/purchasing/dmis_off.h"
#include "erp/purchasing/dmis_par.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSqlRecord>

// Values printed as text in a failure.
static void PrintTo(const QVariant &v, std::ostream *os) { *os << v.toString().toStdString(); }

namespace
{
// The document services as the levy propagation and the totals see them: calls recorded, answers
// scripted.
class TDMISBasRegistra : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    // One text per call, in call order, so a single list comparison checks the sequence and the
    // arguments together.
    QStringList Chiamate;
    // A negative answer stands for a refusal; the tests set one at a time to see which message
    // follows.
    int RispostaConai = 0, RispostaRae = 0;
    int CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &Campo, int Stato, QString &Err, double QtaSpe,
                           double ImpSpe, double CValSpe, double QtaSal) override
    {
        Chiamate << QStringLiteral("CONAI %1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(TipoDoc).arg(KRigo).arg(Campo).arg(Stato).arg(QtaSpe).arg(ImpSpe).arg(CValSpe).arg(QtaSal);
        // The reason is written only on a refusal; the caller appends it to the message it shows.
        if (RispostaConai < 0)
            Err = QStringLiteral("imballo senza peso");
        return RispostaConai;
    }
    // Unlike the CONAI call this one has no text parameter for a reason, so its refusal is shown
    // without one.
    int RAEAggiornaRigheTasse(int TipoDoc, int KRigo, const QString &Campo, int Stato, double QtaSpe, double ImpSpe,
                              double CValSpe, double QtaSal) override
    {
        Chiamate << QStringLiteral("RAEE %1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(TipoDoc).arg(KRigo).arg(Campo).arg(Stato).arg(QtaSpe).arg(ImpSpe).arg(CValSpe).arg(QtaSal);
        return RispostaRae;
    }
    void AggiornaTotDocDaEvadere(int TipoDoc, TDataSet *) override { Chiamate << QStringLiteral("TOT %1").arg(TipoDoc); }
};

class TDMIBMagRegistra : public TDMIBMag
{
  public:
    using TDMIBMag::TDMIBMag;
    QStringList Chiamate;
    // Set to false to simulate a refused update of the ordered quantities.
    bool Risposta = true;
    bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) override
    {
        Chiamate << QStringLiteral("IMPEGNO %1 %2 %3").arg(TipoDocumento).arg(KTesta).arg(FlAzione);
        return Risposta;
    }
};

// Holds one small document of each kind in the database, with the modules and client tables that
// work on it. The calls that leave the functions under test end up in Bas, Mag and Varianti, where
// the tests read them back.
struct EvasioneAcquisti : DittaErp {
    std::unique_ptr<TXKP7Config> Cfg;
    std::unique_ptr<TDMISBasRegistra> Bas;
    std::unique_ptr<TDMIBMagRegistra> Mag;
    std::unique_ptr<TDMISRaf> Raf;
    std::unique_ptr<TDMISPar> Par;
    TXClientTable RigheRda, TesteRda, RigheOff, TesteOff, RigheOrd, TesteOrd, RighePar, TestePar;
    TXQuery Doc, Det, qAppo;
    TXSQLDataSet AggNoEsp;
    QStringList Varianti;

    EvasioneAcquisti()
    {
        Cfg = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Cfg.get();
        // Neither service is passed to the functions under test, although the tests find their
        // calls logged in both; both must therefore exist before any fulfilment runs.
        Bas.reset(new TDMISBasRegistra());
        Mag.reset(new TDMIBMagRegistra());
        Raf.reset(CreaDataModule<TDMISRaf>(nullptr));
        Raf->SetDatabase(&Db);
        Par.reset(CreaDataModule<TDMISPar>(nullptr));
        Par->SetDatabase(&Db);
        // Records document type and head key, such as 12 1 for order 1, and answers true so that
        // the caller goes on.
        Contesto->fnVMProtoRegDettMulti = [this](int t, int o, TDataSet *) {
            Varianti << QStringLiteral("%1 %2").arg(t).arg(o);
            return true;
        };
        // OR IGNORE keeps the insert from failing on a line type that the company already holds.
        Esegui(QStringLiteral("INSERT OR IGNORE INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spese'), "
                              "(36, 'CONAI')"));
        // Line types: 1 goods carried on, 2 description, 3 carried nowhere, 36 a CONAI line.
        for (int doc : {12, 14, 15, 101})
            Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, "
                                  "FlEsportaOrd, FlEsportaBol, FlEsportaFat, FlEsportaPak) VALUES "
                                  "(%1, '', 1, 0, 1, 1, 1, 1), (%1, '', 2, 2, 0, 0, 0, 0), (%1, '', 3, 0, 0, 0, 0, 0), "
                                  "(%1, '', 36, 0, 1, 1, 1, 1)")
                       .arg(doc));
        // The four documents share one pattern: the first line is goods with quantity 10, and the
        // next key is a description with quantity 0. The line tests rely on it when they address a
        // line and the key after it.
        Esegui(QStringLiteral("INSERT INTO RDATeste (KRDAT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, TipoRigo, QuantitaOrd) VALUES "
                              "(1, 1, 51, 1, 10), (1, 2, 52, 2, 0)"));
        Esegui(QStringLiteral("INSERT INTO OfferteForTeste (KOfferteForT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, TipoRigo, QuantitaOrd, "
                              "ImportoNN, ControvaloreNN) VALUES (1, 1, 41, 1, 10, 100, 1000), (1, 2, 42, 2, 0, 0, 0)"));
        Esegui(QStringLiteral("INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, TipoRigo, QuantitaOrd, "
                              "ImportoNN, ControvaloreNN, ImportoLordo, ControvaloreL) VALUES "
                              "(1, 1, 11, 1, 10, 100, 1000, 120, 1200), (1, 2, 12, 2, 0, 0, 0, 0, 0), "
                              "(1, 3, 13, 3, 1, 5, 50, 5, 50), (1, 4, 14, 36, 1, 1, 10, 1, 10)"));
        Esegui(QStringLiteral("INSERT INTO PAParcelleTeste (KParcellaT, Anno, Numero) VALUES (1, 2026, 1)"));
        Esegui(QStringLiteral("INSERT INTO PAParcelleRighe (KParcellaT, NumRiga, KParcellaR, TipoRigo, QuantitaOrd, "
                              "ImportoNN, ControvaloreNN) VALUES (1, 1, 61, 1, 10, 100, 1000), (1, 2, 62, 2, 0, 0, 0)"));
        // Runs once the TipiRigoCfg rows are in place, and is paired with SvuotaCacheTipiRigoDoc
        // in the destructor so that the next fixture does not inherit these line types.
        InizializzaCacheTipiRigoDoc();
        // All eight tables are opened the same way, indexed on their key; the condition given to
        // SetXWhereVuoto, such as KRDAR = -1, matches none of the inserted keys.
        auto apri = [this](TXClientTable &t, const char *tabella, const char *chiave) {
            t.SetDBConnection(&Db);
            t.SetXTableName(QLatin1String(tabella));
            t.SetIndexFieldNames(QLatin1String(chiave));
            t.SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
            t.Open();
        };
        apri(RigheRda, "RDARighe", "KRDAR");
        apri(TesteRda, "RDATeste", "KRDAT");
        apri(RigheOff, "OfferteForRighe", "KOfferteForR");
        apri(TesteOff, "OfferteForTeste", "KOfferteForT");
        apri(RigheOrd, "OrdiniForRighe", "KOrdiniForR");
        apri(TesteOrd, "OrdiniForTeste", "KOrdiniForT");
        apri(RighePar, "PAParcelleRighe", "KParcellaR");
        apri(TestePar, "PAParcelleTeste", "KParcellaT");
        Doc.SetDatabase(&Db);
        Det.SetDatabase(&Db);
        qAppo.SetDatabase(&Db);
        // Needed by the order heads only; the quotation calls pass nullptr in its place.
        AggNoEsp.SetSQLConnection(&Db);
    }
    ~EvasioneAcquisti() override
    {
        // Everything that works on the database is released here, in the reverse of the order of
        // creation, because Db belongs to the base and goes later.
        SvuotaCacheTipiRigoDoc();
        Par.reset();
        Raf.reset();
        Mag.reset();
        Bas.reset();
        // The global pointer is cleared only if it still points at this fixture's object, which is
        // freed right after this body; a pointer set by someone else is left as it is.
        if (ConfigDitta == Cfg.get())
            ConfigDitta = nullptr;
    }

    // Builds the fulfilling line as a one-row query without a table, so a case states exactly the
    // columns it needs. The result is the shared Doc: a further call closes it and replaces the
    // row, so a pointer from an earlier call then reads the new line.
    TDataSet *Rigo(const QString &colonne)
    {
        Doc.Close();
        Doc.SetSQL(QStringLiteral("SELECT ") + colonne);
        Doc.Open();
        return &Doc;
    }
    // Reads the first row only, each column as a double, which turns NULL into 0. No row gives an
    // empty list, so a line that was not found cannot pass for one full of zeros.
    QVariantList Valori(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toDouble();
        return r;
    }
};

// One member, its table, key and lines dataset.
struct TDocumentoProva {
    // Rigo is the goods line; the description line is always Rigo + 1.
    const char *Tabella, *Chiave;
    int Rigo;
};
// Indexed by the enumerators below, so both must keep the same order.
const TDocumentoProva Documenti[] = {
    {"RDARighe", "KRDAR", 51}, {"OfferteForRighe", "KOfferteForR", 41}, {"OrdiniForRighe", "KOrdiniForR", 11},
    {"PAParcelleRighe", "KParcellaR", 61}};
enum { Rda, Off, Ord, Par };

// In these cases TipoOp 2 adds the fulfilling line's quantities, 3 takes back the old ones, and 0
// only works the state out again. TipoEvasione 1 goes by value, or by price for fee notes, instead
// of by quantity.
struct TCasoRigo {
    int Membro;
    const char *Prima; // the fulfilled line's state before, as a SET list
    int TipoOp, TipoDoc, TipoEvasione;
    const char *Fulfilling;
    // What the fulfilling line had posted earlier, used by a withdrawal: with 10 fulfilled and
    // QtaOld 6, 4 remain.
    double QtaOld, QtaSaldoOld;
    const char *Colonne;
    // One number for each name in Colonne, in the same order.
    QVariantList Atteso;
    const char *Perche;
};

// The cases run one after the other on the same database rows, so a column left out of these lists
// keeps what the previous case wrote.
const char *const Zero = "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, FlStato = 0";
const char *const ZeroV = "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, FlStato = 0, ImportoSpedito = 0, ControvSpedito = 0";
const char *const ZeroL = "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, FlStato = 0, ImportoSpedito = 0, ControvSpedito = 0, "
                          "ImportoSpeditoL = 0, ControvSpeditoL = 0";
const char *const ColQ = "FlStato, QuantitaSpe, QuantitaSal";
const char *const ColOrd = "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito, ImportoSpeditoL, ControvSpeditoL";
const char *const ColVal = "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito";

// State 0 is open, 1 partly and 2 wholly fulfilled. For an order, 4 of 10 pieces give 40 of 100
// and 48 of 120; 4 plus 6 closed reach 10 and carry the whole values; 12 pieces are stored as 12
// while the values stop at 100 and 120. By value, 30 of 100 gives 300 of 1000. The same 4 and 2
// closed give a quotation 60, because the closed part counts, and a fee note only 40. A cancelled
// quantity of 10 ends orders and fee notes in state 2 but leaves requests and quotations open.
const TCasoRigo CasiRigo[] = {
    // Supplier orders: by quantity, closing, over-fulfilment, cancelled, by value.
    {Ord, ZeroL, 2, 0, 0, "11 AS KOrdineR, 4 AS Quantita, 0 AS QuantitaSaldo", 0, 0, ColOrd, {1., 4., 0., 40., 400., 48., 480.}, "partial"},
    {Ord, "QuantitaSpe = 4, QuantitaSal = 0, QuantitaAnn = 0", 2, 0, 0, "11 AS KOrdineR, 6 AS Quantita", 0, 0, ColOrd, {2., 10., 0., 100., 1000., 120., 1200.}, "whole"},
    {Ord, "QuantitaSpe = 10, QuantitaSal = 0, QuantitaAnn = 0", 3, 0, 0, "11 AS KOrdineR", 6, 0, ColOrd, {1., 4., 0., 40., 400., 48., 480.}, "withdrawn"},
    {Ord, ZeroL, 2, 1, 0, "11 AS KOrdineR, 4 AS Quantita, 6 AS QuantitaSaldo, 1 AS FlSaldoRigo", 0, 0, ColOrd, {2., 4., 6., 100., 1000., 120., 1200.}, "closing"},
    {Ord, ZeroL, 2, 0, 0, "11 AS KOrdineR, 12 AS Quantita", 0, 0, ColOrd, {2., 12., 0., 100., 1000., 120., 1200.}, "over-fulfilled: whole values"},
    {Ord, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 10", 0, 0, 0, "11 AS KOrdineR", 0, 0, ColQ, {2., 0., 0.}, "cancelled"},
    {Ord, ZeroL, 2, 2, 0, "11 AS KOrdineRigo, 5 AS QuantitaOrd, 99 AS Quantita", 0, 0, ColQ, {1., 5., 0.}, "order fulfils order"},
    {Ord, ZeroL, 2, 0, 1, "11 AS KOrdineR, 30 AS ImportoNN, 36 AS ImportoLordo, 0 AS QuantitaSaldo", 0, 0, ColOrd, {1., 0., 0., 30., 300., 36., 360.}, "by value"},
    {Ord, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, ImportoSpedito = 30, ImportoSpeditoL = 36", 3, 0, 1, "11 AS KOrdineR, 30 AS ImportoNN, 36 AS ImportoLordo", 0, 0, ColOrd, {0., 0., 0., 0., 0., 0., 0.}, "by value withdrawn"},
    {Ord, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, ImportoSpedito = 0, ImportoSpeditoL = 0", 2, 0, 1, "11 AS KOrdineR, 100 AS ImportoNN, 120 AS ImportoLordo, 10 AS QuantitaSaldo", 0, 0, ColOrd, {2., 0., 10., 100., 1000., 120., 1200.}, "by value, closing"},
    {Ord, "FlStato = 0", 2, 0, 0, "12 AS KOrdineR, 1 AS FlSaldoRigo", 0, 0, ColQ, {2., 0., 0.}, "description closed"},
    {Ord, "FlStato = 2", 2, 0, 0, "12 AS KOrdineR, 0 AS FlSaldoRigo", 0, 0, ColQ, {0., 0., 0.}, "description open"},
    {Ord, "FlStato = 2", 3, 0, 0, "12 AS KOrdineR, 1 AS FlSaldoRigo", 0, 0, ColQ, {0., 0., 0.}, "description withdrawn"},
    // Requests: no values, cancelled quantity ignored, the quotation route.
    {Rda, Zero, 2, 12, 0, "51 AS KRDARifR, 4 AS QuantitaOrd, 0 AS KOffertaR", 0, 0, ColQ, {1., 4., 0.}, "request partial"},
    {Rda, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 10", 0, 12, 0, "51 AS KRDARifR", 0, 0, ColQ, {0., 0., 0.}, "request cancelled stays open"},
    {Rda, Zero, 2, 12, 0, "51 AS KRDARifR, 3 AS QuantitaOrd, 41 AS KOffertaR", 0, 0, ColQ, {2., 10., 0.}, "through a quotation: whole"},
    {Rda, "QuantitaSpe = 10, QuantitaSal = 0, FlStato = 2", 3, 12, 0, "51 AS KRDARifR, 41 AS KOffertaR", 3, 0, ColQ, {0., 0., 0.}, "through a quotation: released"},
    {Rda, "QuantitaSpe = 0, FlStato = 0", 1, 12, 0, "52 AS KRDARifR, 41 AS KOffertaR, 0 AS FlSaldoRigo", 0, 0, ColQ, {2., 0., 0.}, "description through a quotation"},
    {Rda, "QuantitaSpe = 0, FlStato = 2", 3, 12, 0, "52 AS KRDARifR, 41 AS KOffertaR", 0, 0, ColQ, {0., 0., 0.}, "description through a quotation withdrawn"},
    {Rda, "QuantitaSpe = 0, FlStato = 0", 2, 12, 0, "52 AS KRDARifR, 0 AS KOffertaR, 1 AS FlSaldoRigo", 0, 0, ColQ, {2., 0., 0.}, "description closed"},
    // Quotations: only an order line brings a quantity.
    {Off, ZeroV, 2, 12, 0, "41 AS KOffertaR, 4 AS QuantitaOrd, 2 AS QuantitaSaldo", 0, 0, ColVal, {1., 4., 2., 60., 600.}, "quotation from an order"},
    {Off, ZeroV, 2, 10, 0, "41 AS KOffertaR, 4 AS QuantitaOrd, 2 AS QuantitaSaldo", 0, 0, ColVal, {0., 0., 2., 20., 200.}, "quotation from another document"},
    {Off, "QuantitaSpe = 4, QuantitaSal = 2, QuantitaAnn = 0", 3, 10, 0, "41 AS KOffertaR", 4, 2, ColVal, {1., 4., 0., 40., 400.}, "withdrawn by another document"},
    {Off, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 10", 0, 12, 0, "41 AS KOffertaR", 0, 0, ColQ, {0., 0., 0.}, "quotation cancelled stays open"},
    // Fee notes: share from the fulfilled quantity alone; by price.
    {Par, ZeroV, 2, 0, 0, "61 AS KParcellaR, 4 AS Quantita, 2 AS QuantitaSaldo", 0, 0, ColVal, {1., 4., 2., 40., 400.}, "fee note partial"},
    {Par, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 10", 0, 0, 0, "61 AS KParcellaR", 0, 0, ColQ, {2., 0., 0.}, "fee note cancelled"},
    {Par, ZeroV, 2, 0, 1, "61 AS KParcellaR, 25 AS Prezzo, 0 AS QuantitaSaldo", 0, 0, ColVal, {1., 0., 0., 25., 250.}, "fee note by price"},
    {Par, "QuantitaSpe = 0, QuantitaSal = 0, QuantitaAnn = 0, ImportoSpedito = 25", 3, 0, 1, "61 AS KParcellaR, 25 AS Prezzo", 0, 0, ColVal, {0., 0., 0., 0., 0.}, "fee note by price withdrawn"},
};

// Each case sets the line's earlier state directly in the database, builds the fulfilling line,
// calls the member's own update and reads the stored columns back.
TEST_F(EvasioneAcquisti, RigheOgniMembro)
{
    for (const TCasoRigo &c : CasiRigo) {
        const TDocumentoProva &d = Documenti[c.Membro];
        // The goods line and the description line both take the earlier state, because a case may
        // address either of them.
        Esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4, %5)")
                   .arg(QLatin1String(d.Tabella), QLatin1String(c.Prima), QLatin1String(d.Chiave))
                   .arg(d.Rigo)
                   .arg(d.Rigo + 1));
        TDataSet *doc = Rigo(QLatin1String(c.Fulfilling));
        bool esito = false;
        switch (c.Membro) {
        case Rda:
            // The UPDATE above went past the client table, which would otherwise still hold the
            // values of the previous case. The other branches refresh for the same reason.
            RigheRda.Refresh();
            // Requests have no way of being fulfilled by value, so the call takes no TipoEvasione;
            // the quotation branch passes a fixed 0.
            esito = Raf->AggiornaRigoRichiesta(c.TipoOp, c.TipoDoc, doc, &RigheRda, c.QtaOld, c.QtaSaldoOld);
            break;
        case Off:
            RigheOff.Refresh();
            esito = AggiornaRigoEvasoAcq(MembroOfferteFor(), c.TipoOp, c.TipoDoc, 0, doc, &RigheOff, c.QtaOld, c.QtaSaldoOld);
            break;
        case Ord:
            RigheOrd.Refresh();
            esito = AggiornaRigoEvasoAcq(MembroOrdiniFor(), c.TipoOp, c.TipoDoc, c.TipoEvasione, doc, &RigheOrd, c.QtaOld,
                                         c.QtaSaldoOld);
            break;
        // Fee notes take the default branch: inside this fixture the name Par means the module
        // member, which hides the enumerator.
        default:
            RighePar.Refresh();
            esito = Par->AggiornaRigoParcella(c.TipoOp, c.TipoDoc, c.TipoEvasione, doc, &RighePar, c.QtaOld, c.QtaSaldoOld);
        }
        EXPECT_TRUE(esito) << c.Perche;
        // The key is the first word of the fulfilling columns: "12 AS KOrdineR, ..." gives 12. A
        // new case must therefore list its key column first.
        const int k = QString::fromLatin1(c.Fulfilling).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_EQ(Valori(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                             .arg(QLatin1String(c.Colonne), QLatin1String(d.Tabella), QLatin1String(d.Chiave))
                             .arg(k)),
                  c.Atteso)
            << c.Perche;
    }
    // Checked once after the loop, so it covers every case: none may show a message.
    EXPECT_TRUE(Mostrati().isEmpty());
}

// A line that is not there: false, nothing shown.
TEST_F(EvasioneAcquisti, RigoMancante)
{
    EXPECT_FALSE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 2, 0, 0, Rigo("999 AS KOrdineR, 1 AS Quantita"), &RigheOrd, 0, 0));
    // A zero reference is handled like an unknown key.
    EXPECT_FALSE(Raf->AggiornaRigoRichiesta(2, 12, Rigo("0 AS KRDARifR, 1 AS QuantitaOrd"), &RigheRda, 0, 0));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// The levy lines follow an order line with the state's quantities and values; a refusal is shown
// as information while the line stays posted.
TEST_F(EvasioneAcquisti, TassePropagateEdErrori)
{
    // The values passed on cover fulfilled and closed quantity together: 4 + 1 = 5 of 10 pieces
    // gives 50 and 500 in state 1. The last figure is the closed 1.
    EXPECT_TRUE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 2, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita, 1 AS QuantitaSaldo"),
                                     &RigheOrd, 0, 0));
    EXPECT_EQ(Bas->Chiamate, (QStringList{QStringLiteral("CONAI 12 11 FlStato 1 4 50 500 1"),
                                          QStringLiteral("RAEE 12 11 FlStato 1 4 50 500 1")}));
    // Emptied so that the next comparison holds only the calls of the two updates that follow.
    Bas->Chiamate.clear();
    // Taking back the 4 and the 1 posted above leaves nothing, so the levy lines get state 0 and
    // zeros.
    EXPECT_TRUE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 4, 1));
    // Twelve pieces exceed the ordered ten, and the levy lines are told 10, 100 and 1000: their
    // share stops at the whole line.
    EXPECT_TRUE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 2, 0, 0, Rigo("11 AS KOrdineR, 12 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_EQ(Bas->Chiamate, (QStringList{QStringLiteral("CONAI 12 11 FlStato 0 0 0 0 0"),
                                          QStringLiteral("RAEE 12 11 FlStato 0 0 0 0 0"),
                                          QStringLiteral("CONAI 12 11 FlStato 2 10 100 1000 0"),
                                          QStringLiteral("RAEE 12 11 FlStato 2 10 100 1000 0")}));
    // By value the levy lines are left alone; the other members never call them.
    Bas->Chiamate.clear();
    EXPECT_TRUE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 2, 0, 1, Rigo("11 AS KOrdineR, 1 AS ImportoNN"), &RigheOrd, 0, 0));
    EXPECT_TRUE(AggiornaRigoEvasoAcq(MembroOfferteFor(), 2, 12, 0, Rigo("41 AS KOffertaR, 1 AS QuantitaOrd"), &RigheOff, 0, 0));
    EXPECT_TRUE(Bas->Chiamate.isEmpty());

    // The updates above left 12 pieces fulfilled. Starting again from 0 makes sure that the 4 read
    // below was written by the refused call.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET QuantitaSpe = 0 WHERE KOrdiniForR = 11"));
    RigheOrd.Refresh();
    Bas->RispostaConai = -1;
    // The refusal turns the result to false, and the text given by the CONAI call ends the
    // message.
    EXPECT_FALSE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 2, 0, 0, Rigo("11 AS KOrdineR, 4 AS Quantita"), &RigheOrd, 0, 0));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Errore in aggiornamento riferimenti CONAI collegati: imballo senza peso")});
    EXPECT_EQ(Ui.MessaggiPersonalizzati.back().titolo, QStringLiteral("Informazione"));
    // The quantity is stored in spite of the false result, so a caller must not read false as
    // "nothing was written".
    EXPECT_EQ(Valori(QStringLiteral("SELECT QuantitaSpe FROM OrdiniForRighe WHERE KOrdiniForR = 11")), QVariantList{4.});
    Bas->RispostaConai = 0;
    // CONAI answers normally again, so the next message can come only from the RAEE call.
    Bas->RispostaRae = -1;
    EXPECT_FALSE(AggiornaRigoEvasoAcq(MembroOrdiniFor(), 3, 0, 0, Rigo("11 AS KOrdineR"), &RigheOrd, 4, 0));
    EXPECT_EQ(Mostrati().back(), QStringLiteral("Errore in aggiornamento riferimenti RAEE collegati"));
}

// The head rule on the counts of lines in states 0, 1, 2 and 3, per member.
TEST_F(EvasioneAcquisti, RegolaTesta)
{
    // The array is indexed by line state: {1, 0, 0, 1} is one open line and one in state 3. That
    // mix is the only listed one where the members differ, 1 for an order and 0 for the others.
    // State 3 needs every line in 3, a mix of 2 and 3 gives 2, and no lines at all give 0.
    struct TCaso {
        int c[4];
        int ordine, altri;
    } casi[] = {
        {{0, 0, 0, 0}, 0, 0}, {{0, 0, 0, 2}, 3, 3}, {{0, 0, 1, 1}, 2, 2}, {{1, 0, 0, 1}, 1, 0},
        {{1, 1, 0, 0}, 1, 1}, {{2, 0, 0, 0}, 0, 0}, {{1, 0, 1, 0}, 1, 1},
    };
    for (const TCaso &c : casi) {
        EXPECT_EQ(StatoTestaAcq(MembroOrdiniFor(), c.c), c.ordine);
        // The same expected value must hold for requests, quotations and fee notes; the document
        // type printed on failure tells which one broke.
        for (const TMembroEvasioneAcq *m : {&MembroRichieste(), &MembroOfferteFor(), &MembroParcelle()})
            EXPECT_EQ(StatoTestaAcq(*m, c.c), c.altri) << m->TipoDocumento;
    }
}

// The order head: its state from the counted lines, the lines carried nowhere, the totals, the hook
// and the ordered quantities; with FlDocOrigine the heads dataset is left to the caller.
TEST_F(EvasioneAcquisti, TestaOrdine)
{
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MORF"), QStringLiteral("MOFF")});
    // The CONAI line 14 and the line 13 carried nowhere are not counted.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 2 WHERE KOrdiniForR = 11"));
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 0 WHERE KOrdiniForR IN (13, 14)"));
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &TesteOrd, false, &qAppo, &AggNoEsp, &Db));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForTeste")), QVariantList{2.});
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForRighe WHERE KOrdiniForR = 13")), QVariantList{2.});
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForRighe WHERE KOrdiniForR = 14")), QVariantList{0.});
    EXPECT_EQ(Bas->Chiamate, QStringList{QStringLiteral("TOT 12")});
    // Document type 12, head 1 and action -1, logged once for the whole head.
    EXPECT_EQ(Mag->Chiamate, QStringList{QStringLiteral("IMPEGNO 12 1 -1")});
    EXPECT_EQ(Varianti, QStringList{QStringLiteral("12 1")});

    // Back to open: the lines carried nowhere follow; unchanged, the totals and hook still run.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 0 WHERE KOrdiniForR = 11"));
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &TesteOrd, false, &qAppo, &AggNoEsp, &Db));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForRighe WHERE KOrdiniForR = 13")), QVariantList{0.});
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &TesteOrd, false, &qAppo, &AggNoEsp, &Db));
    // Three calls so far and one entry for each, including the last, which found the head already
    // at the right state.
    EXPECT_EQ(Mag->Chiamate.size(), 3);
    EXPECT_EQ(Varianti.size(), 3);

    // FlDocOrigine: the caller's head in edit takes the state, nothing is located or posted, no hook.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 3 WHERE KOrdiniForR = 11"));
    // With the flag set the function writes into the current record, so the caller must refresh,
    // find the head and put it in edit beforehand.
    TesteOrd.Refresh();
    TesteOrd.Locate(QStringLiteral("KOrdiniForT"), 1, {});
    TesteOrd.Edit();
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &TesteOrd, true, &qAppo, &AggNoEsp, &Db));
    EXPECT_EQ(TesteOrd.State(), dsEdit);
    EXPECT_EQ(TesteOrd.FieldByName(QStringLiteral("FlStato"))->AsInteger(), 3);
    // The stored head is still 0: saving is up to the caller.
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForTeste")), QVariantList{0.});
    EXPECT_EQ(Varianti.size(), 3);
    // Drops the pending 3, so the next call, which posts by itself, does not meet a record still
    // in edit.
    TesteOrd.Cancel();

    // A refused refresh of the ordered quantities is shown; the head posted before stays.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET FlStato = 2 WHERE KOrdiniForR = 11"));
    Mag->Risposta = false;
    // The ordered quantities are refreshed after the head has been posted, so their refusal gives
    // false while the new state 2 remains in the table.
    EXPECT_FALSE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 1, &TesteOrd, false, &qAppo, &AggNoEsp, &Db));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Errore in aggiornamento movimenti ordinato")});
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OrdiniForTeste")), QVariantList{2.});
    // A head that is not there: false, nothing shown.
    EXPECT_FALSE(AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), 99, &TesteOrd, false, &qAppo, &AggNoEsp, &Db));
    // Still the one message from the refusal above: an unknown head adds none.
    EXPECT_EQ(Mostrati().size(), 1);
}

// The other heads: their counting conditions and what follows them.
TEST_F(EvasioneAcquisti, TesteAltriMembri)
{
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MORF"), QStringLiteral("MOFF")});
    // Request: a description line not carried into orders is not counted.
    Esegui(QStringLiteral("UPDATE RDARighe SET FlStato = CASE KRDAR WHEN 51 THEN 2 ELSE 0 END"));
    EXPECT_TRUE(Raf->AggiornaStatoTestaRichiesta(1, &TesteRda, false));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM RDATeste")), QVariantList{2.});
    // Quotation: only definitive-state lines carried into orders; the hook with 14.
    Esegui(QStringLiteral("UPDATE OfferteForRighe SET FlStato = 1 WHERE KOfferteForR = 41"));
    // The quotation head needs no dataset for lines carried nowhere, hence the nullptr.
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOfferteFor(), 1, &TesteOff, false, &qAppo, nullptr, &Db));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OfferteForTeste")), QVariantList{1.});
    Esegui(QStringLiteral("UPDATE OfferteForRighe SET FlDefinito = 3 WHERE KOfferteForR = 41"));
    EXPECT_TRUE(AggiornaStatoTestaEvasaAcq(MembroOfferteFor(), 1, &TesteOff, false, &qAppo, nullptr, &Db));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM OfferteForTeste")), QVariantList{0.});
    // One entry for each quotation call; the request head updated before them left none.
    EXPECT_EQ(Varianti, (QStringList{QStringLiteral("14 1"), QStringLiteral("14 1")}));
    // Fee note: one line in state 3 and one open is 0 outside orders.
    Esegui(QStringLiteral("UPDATE PAParcelleRighe SET FlStato = 3 WHERE KParcellaR = 61"));
    Esegui(QStringLiteral("INSERT INTO PAParcelleRighe (KParcellaT, NumRiga, KParcellaR, TipoRigo, QuantitaOrd) VALUES (1, 3, 63, 1, 1)"));
    EXPECT_TRUE(Par->AggiornaStatoTestaParcella(1, &TestePar, false));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM PAParcelleTeste")), QVariantList{0.});
    Esegui(QStringLiteral("DELETE FROM PAParcelleRighe WHERE KParcellaR = 63"));
    EXPECT_TRUE(Par->AggiornaStatoTestaParcella(1, &TestePar, false));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlStato FROM PAParcelleTeste")), QVariantList{3.});
    // Totals and ordered quantities are refreshed for order heads only; none of the three members
    // here may call them.
    EXPECT_TRUE(Bas->Chiamate.isEmpty());
    EXPECT_TRUE(Mag->Chiamate.isEmpty());
}

// The statements as the Part gives them and the SQLite form of the lines carried nowhere.
TEST_F(EvasioneAcquisti, TestiTesta)
{
    // The 7 is the head key and the other three numbers are line types to leave out. A line counts
    // if at least one of its three export flags is set.
    EXPECT_EQ(TestoStatiRigheAcq(MembroOrdiniFor(), 7, 40, 36, 37),
              QStringLiteral("SELECT R.FLStato FROM OrdiniForRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                             "C.TipoRigo AND C.FlTipoDocumento = 12 AND C.IdCausale = '') WHERE kOrdiniForT = 7 AND "
                             "R.TipoRigo <> 40 AND R.TipoRigo <> 36 AND R.TipoRigo <> 37 AND ( C.FlEsportaOrd = 1 OR "
                             "C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 )"));
    // The request text ignores the three line types passed in. It counts every line not of class 2
    // even if it is carried nowhere, and a class 2 line only if it goes into orders.
    EXPECT_EQ(TestoStatiRigheAcq(MembroRichieste(), 7, 40, 36, 37),
              QStringLiteral("SELECT R.FLStato FROM RDARighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo AND "
                             "C.FlTipoDocumento = 15 AND C.IdCausale = '') WHERE R.KRDAT = 7 AND ( C.FlClasseRigo <> 2 "
                             "OR ( C.FlClasseRigo = 2 AND C.FlEsportaOrd = 1 ) )"));
    // The three flags at 0 are the exact opposite of the counting condition for orders, so a line
    // is either counted or updated, never both; levy lines are kept out of both.
    EXPECT_EQ(TestoAggRigheNoEspAcq(true),
              QStringLiteral("UPDATE R\n SET R.FLStato = :NewStato\nFROM OrdiniForRighe R\nINNER JOIN TipiRigoCfg C ON "
                             "( R.TipoRigo = C.TipoRigo AND C.FlTipoDocumento = 12 AND C.IdCausale = '' )\nWHERE "
                             "R.kOrdiniForT = :KOrdine AND R.TipoRigo <> :TipoRigoRAE AND R.TipoRigo <> :TipoRigoCONAI "
                             "AND R.TipoRigo <> :TipoRigoCONAI_SA\n AND C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND "
                             "C.FlEsportaFat = 0"));
}

// The quantity details: the order's own type only, a missing line, the request's two statements.
TEST_F(EvasioneAcquisti, Dettagli)
{
    Esegui(QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDocEva, Quantita, "
                          "QuantitaSpe, QuantitaSal, QuantitaSaldo) VALUES "
                          "(1, 12, 1, 11, 0, 10, 0, 0, 0), (2, 14, 1, 41, 0, 10, 0, 0, 0), "
                          "(3, 10, 5, 500, 1, 4, 0, 0, 1), (4, 10, 5, 500, 2, 3, 0, 0, 0), "
                          "(5, 15, 1, 51, 0, 6, 1, 2, 0), (6, 15, 1, 51, 0, 4, 0, 0, 0)"));
    // Selects every detail; narrowing it to the fulfilling line is left to the functions under
    // test.
    Det.SetSQL(QStringLiteral("SELECT * FROM DettQtaDoc"));
    // The cast gives null if the module has no dataset of that name or if it is of another class,
    // and the assertion below then ends the test.
    auto tabella = [this]() {
        auto *t = dynamic_cast<TXClientTable *>(Raf->DataSetModulo(QStringLiteral("TRSDettQtaDoc")));
        return t;
    };
    ASSERT_NE(tabella(), nullptr);
    const QString dett = QStringLiteral("SELECT QuantitaSpe, QuantitaSal FROM DettQtaDoc WHERE KDettQta = %1");
    // The first two keys match KTestaDoc and KRigoDoc of rows 3 and 4; the third names the order
    // line being fulfilled.
    TDataSet *bolla = Rigo("5 AS KBolleForT, 500 AS KBolleForR, 11 AS KOrdineR");
    EXPECT_TRUE(AggiornaDettaglioEvasoAcq(MembroOrdiniFor(), 0, 0, &RigheOrd, bolla, &Det, tabella(), &Db));
    EXPECT_EQ(Valori(dett.arg(1)), (QVariantList{4., 1.}));
    // Row 4 points at row 2, but that row has type 14 and the order update passes it by.
    EXPECT_EQ(Valori(dett.arg(2)), (QVariantList{0., 0.}));
    // The shared query must come back without a filter, or the next call would see only this
    // line's details.
    EXPECT_FALSE(Det.Filtered());
    // TipoOp 1 takes the same 4 and 1 back, which leaves row 1 at zero.
    EXPECT_TRUE(AggiornaDettaglioEvasoAcq(MembroOrdiniFor(), 1, 0, &RigheOrd, bolla, &Det, tabella(), &Db));
    EXPECT_EQ(Valori(dett.arg(1)), (QVariantList{0., 0.}));
    // The fulfilled line missing: false.
    EXPECT_FALSE(AggiornaDettaglioEvasoAcq(MembroOrdiniFor(), 0, 0, &RigheOrd,
                                           Rigo("5 AS KBolleForT, 500 AS KBolleForR, 999 AS KOrdineR"), &Det, tabella(), &Db));
    // The request through a quotation: one statement over the line's details, both ways.
    TDataSet *ordine = Rigo("1 AS KOrdiniForT, 11 AS KOrdiniForR, 51 AS KRDARifR, 41 AS KOffertaR");
    EXPECT_TRUE(Raf->AggiornaDettaglioRigoRichiesta(0, 12, &RigheRda, ordine, &Det));
    EXPECT_EQ(Valori(dett.arg(5)), (QVariantList{6., 0.}));
    EXPECT_EQ(Valori(dett.arg(6)), (QVariantList{4., 0.}));
    // The withdrawal sets zeros; the 1 and 2 that row 5 held before the fulfilment do not come
    // back.
    EXPECT_TRUE(Raf->AggiornaDettaglioRigoRichiesta(1, 12, &RigheRda, ordine, &Det));
    EXPECT_EQ(Valori(dett.arg(5)), (QVariantList{0., 0.}));
    EXPECT_EQ(TestoDettagliViaOfferta(0, 51),
              QStringLiteral("UPDATE DettQtaDoc SET QuantitaSpe = Quantita, QuantitaSal = 0 WHERE FlTipoDocumento = 15 "
                             "AND KRigoDoc = 51"));
    // Without a quotation a withdrawal from a request detail zeroes its closed quantity.
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET FlTipoDocumento = 12, KTestaDoc = 1, KRigoDoc = 11, KDettDocEva = 5, "
                          "QuantitaSaldo = 1 WHERE KDettQta = 3"));
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET QuantitaSpe = 5, QuantitaSal = 2 WHERE KDettQta = 5"));
    EXPECT_TRUE(Raf->AggiornaDettaglioRigoRichiesta(1, 12, &RigheRda,
                                                    Rigo("1 AS KOrdiniForT, 11 AS KOrdiniForR, 51 AS KRDARifR, 0 AS KOffertaR"),
                                                    &Det));
    EXPECT_EQ(Valori(dett.arg(5)), (QVariantList{1., 0.}));

    // The quotation: an order line's details reach its own rows (type 14) at the quantity decimals,
    // a withdrawal gives the closed quantity back; any other kind of fulfilling line reads no keys
    // and so no rows. Rows 1 and 3 of the order line point nowhere and to a request's row.
    std::unique_ptr<TDMISOff> off(CreaDataModule<TDMISOff>(nullptr));
    off->SetDatabase(&Db);
    // A closed quantity of 2 already in place lets the test see that a withdrawal takes back only
    // its own 1.
    Esegui(QStringLiteral("UPDATE DettQtaDoc SET QuantitaSal = 2 WHERE KDettQta = 2"));
    // Row 8 points at row 2, which becomes 0 + 4 = 4 fulfilled and 2 + 1 = 3 closed. Row 9 points
    // at row 7 and its 2.004 is rounded to 2. Row 3 still points at row 5, which is not a
    // quotation detail and must stay at 1 and 0.
    Esegui(QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDocEva, Quantita, "
                          "QuantitaSpe, QuantitaSal, QuantitaSaldo) VALUES "
                          "(7, 14, 1, 41, 0, 5, 0, 0, 0), (8, 12, 1, 11, 2, 4, 0, 0, 1), (9, 12, 1, 11, 7, 2.004, 0, 0, 0)"));
    // The cases run in sequence on the same rows. The second and third expect the figures left by
    // the first, because they must change nothing; the withdrawal then leads back to 0 and 2, and
    // the last case must leave that as it is.
    struct TCasoOfferta {
        int TipoOp, TipoDoc, KOffertaR;
        bool Esito;
        QVariantList Atteso; // rows 2, 7 and 5: QuantitaSpe, QuantitaSal
        const char *Perche;
    } casiOfferta[] = {
        {0, 12, 41, true, {4., 3., 2., 0., 1., 0.}, "fulfilled by an order line"},
        {0, 0, 41, true, {4., 3., 2., 0., 1., 0.}, "another kind: a delivery-note line"},
        {1, 2, 41, true, {4., 3., 2., 0., 1., 0.}, "another kind withdrawn: an order-to-order line"},
        {1, 12, 41, true, {0., 2., 0., 0., 1., 0.}, "withdrawn"},
        {0, 12, 999, false, {0., 2., 0., 0., 1., 0.}, "quotation line missing"},
    };
    for (const TCasoOfferta &c : casiOfferta) {
        RigheOff.Refresh();
        // Only the unknown quotation line gives false; a fulfilling line of another kind has
        // nothing to update and still succeeds.
        EXPECT_EQ(off->AggiornaDettaglioRigoOfferta(
                      c.TipoOp, c.TipoDoc, &RigheOff,
                      Rigo(QStringLiteral("1 AS KOrdiniForT, 11 AS KOrdiniForR, %1 AS KOffertaR").arg(c.KOffertaR)), &Det),
                  c.Esito)
            << c.Perche;
        // The table is joined to itself twice so that rows 2, 7 and 5 come out as one record,
        // since Valori reads only the first.
        EXPECT_EQ(Valori(QStringLiteral("SELECT a.QuantitaSpe, a.QuantitaSal, b.QuantitaSpe, b.QuantitaSal, c.QuantitaSpe, "
                                        "c.QuantitaSal FROM DettQtaDoc a, DettQtaDoc b, DettQtaDoc c WHERE a.KDettQta = 2 "
                                        "AND b.KDettQta = 7 AND c.KDettQta = 5")),
                  c.Atteso)
            << c.Perche;
    }
    // Covers the whole test: even the calls that returned false showed nothing.
    EXPECT_TRUE(Mostrati().isEmpty());
}
} // namespace
