// The expansion of bills of materials and technical sheets: the request and its cache key, the
// regrouping and dataset view of the result, the two readers on a company, the level cache, the
// choice by production's activation date, failures and the finders.
#include "ditta_distinte.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/data_events.h"
#include "data/formati.h"
#include "warehouse/cicli/dmi_bclv.h"

namespace
{

std::unique_ptr<TXDistintaBaseItem> Item(const char *comp, double q, const char *fase = "", int var = 0,
                                         int sfrido = 0, const char *listino = "", int tipoVal = 0,
                                         double ricarico = 0)
{
    auto i = std::make_unique<TXDistintaBaseItem>();
    i->FIdComponente = QString::fromLatin1(comp);
    i->FIdUm = QStringLiteral("PZ");
    i->FQuantita = q;
    i->FIdFase = QString::fromLatin1(fase);
    i->FFlCompVar = var;
    i->FFlSfrido = sfrido;
    i->FIdListino = QString::fromLatin1(listino);
    i->FFlTipoVal = tipoVal;
    i->FPercRicarico = ricarico;
    i->FLivello = 2;
    i->FKDistintaB = 7;
    i->FKDistintaD = 70;
    i->FFlDistinta = 1;
    i->FDescrizione = QStringLiteral("riga");
    i->FPercValore = 50;
    return i;
}

// component:quantity[:phase] of each item, in order.
QString Elenco(const TXDistintaBaseItemCollection &c, bool conFase = false, bool conLivello = false)
{
    QStringList r;
    for (int i = 0; i < c.Count(); ++i) {
        const TXDistintaBaseItem *it = c.GetItem(i);
        QString s = it->FIdComponente + QLatin1Char(':') + QString::number(it->FQuantita);
        if (conLivello)
            s = QString::number(it->FLivello) + QLatin1Char('.') + s;
        if (conFase)
            s += QLatin1Char(':') + it->FIdFase;
        r << s;
    }
    return r.join(QLatin1Char(' '));
}

// Counts the statements opened on the company while it lives.
struct ContaAperture {
    int N = 0;
    void Aperto(TDataSet *) { ++N; }
    ContaAperture() { DataEvents().AfterOpen().Add(Gestore(this, &ContaAperture::Aperto)); }
    ~ContaAperture() { DataEvents().AfterOpen().Remove(Gestore(this, &ContaAperture::Aperto)); }
};

} // namespace

TEST(DistintaBaseParams, UgualeSenzaMaiuscoleSoloPerProdottoEVariante)
{
    TXDistintaBaseParams a;
    a.FComposto = QStringLiteral("Pf");
    a.FVariante = QStringLiteral("rosso");
    a.FData = G(2026, 2, 1);
    a.FQuantitaDaEspandere = 2;
    EXPECT_EQ(a.FTipoEspansione, tedbTuttiComp);
    TXDistintaBaseParams b;
    b.Assign(a);
    b.FComposto = QStringLiteral("PF");
    b.FVariante = QStringLiteral("ROSSO");
    EXPECT_TRUE(a.Uguale(b));
    b.FQuantitaDaEspandere = 2.0000001;
    EXPECT_FALSE(a.Uguale(b));
    b.FQuantitaDaEspandere = 2;
    b.FData = G(2026, 2, 1) + 1.0 / 86400;
    EXPECT_FALSE(a.Uguale(b));
    b.FData = a.FData;
    b.FDecimaliArrotondamento = 1;
    EXPECT_FALSE(a.Uguale(b));
}

TEST(DistintaBaseRisultato, RaggruppamentoPerTipo)
{
    const struct {
        TXTipoEspansioneDistintaBase tipo;
        const char *atteso;
    } casi[] = {
        // phase and valuation cleared; a variable row and a scrap row stay apart
        {tedbRaggruppato, "A:7: A:1: A:1: B:5:"},
        // by phase, without case: f1 and F1 together, F2 apart
        {tedbRaggruppatoXFase, "A:6:F1 A:1:F2 A:1:F1 A:1:F1 B:5:F1"},
        {tedbRaggruppatoValore, "A:3: A:4: A:1: A:1: B:5:"},
        {tedbRaggruppatoValoreXFase, "A:2:F1 A:1:F2 A:4:F1 A:1:F1 A:1:F1 B:5:F1"},
        // kinds that do not regroup leave the list as it is
        {tedbStampaTutto, "a:1:f1 A:1:F1 A:1:F2 A:1:F1 A:1:F1 A:4:F1 B:5:F1"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        TXDistintaBaseItemCollection r(nullptr, nullptr);
        r.AggiungiItem(Item("a", 1, "f1", 0, 0, "L1", 1, 10));
        r.AggiungiItem(Item("A", 1, "F1", 0, 0, "l1", 1, 10));
        r.AggiungiItem(Item("A", 1, "F2", 0, 0, "L1", 1, 10));
        r.AggiungiItem(Item("A", 1, "F1", 1, 0, "L1", 1, 10));
        r.AggiungiItem(Item("A", 1, "F1", 0, 1, "L1", 1, 10));
        r.AggiungiItem(Item("A", 4, "F1", 0, 0, "L2", 1, 5));
        r.AggiungiItem(Item("B", 5, "F1"));
        r.Raggruppa(c.tipo);
        // the variable and the scrap rows are told by their flags
        QStringList righe;
        for (int i = 0; i < r.Count(); ++i) {
            const TXDistintaBaseItem *it = r.GetItem(i);
            QString fase = it->FIdFase;
            righe << it->FIdComponente + QLatin1Char(':') + QString::number(it->FQuantita) + QLatin1Char(':') + fase;
        }
        if (c.tipo == tedbStampaTutto) {
            EXPECT_EQ(righe.join(QLatin1Char(' ')), QString::fromLatin1(c.atteso));
            continue;
        }
        // what is counted, whatever member of a group survives
        QStringList attese = QString::fromLatin1(c.atteso).split(QLatin1Char(' '));
        QStringList ottenute = righe;
        for (QString &s : attese)
            s = s.toUpper();
        for (QString &s : ottenute)
            s = s.toUpper();
        std::sort(attese.begin(), attese.end());
        std::sort(ottenute.begin(), ottenute.end());
        EXPECT_EQ(ottenute, attese);
        for (int i = 0; i < r.Count(); ++i) {
            const TXDistintaBaseItem *it = r.GetItem(i);
            EXPECT_EQ(it->FLivello, 0);
            EXPECT_EQ(it->FKDistintaB, 0);
            EXPECT_EQ(it->FKDistintaD, 0);
            EXPECT_EQ(it->FFlDistinta, 0);
            EXPECT_EQ(it->FPercValore, 0);
            EXPECT_TRUE(it->FDescrizione.isEmpty());
            if (c.tipo == tedbRaggruppato || c.tipo == tedbRaggruppatoXFase) {
                EXPECT_EQ(it->FFlTipoVal, 0);
                EXPECT_TRUE(it->FIdListino.isEmpty());
                EXPECT_EQ(it->FPercRicarico, 0);
            }
        }
    }
}

// The groups come out in Confronta's order: codes without case (a code before its longer ones), the
// flags, the phase, the list, the price kind and the markup; the first item met stands for its group.
TEST(DistintaBaseRisultato, RaggruppamentoNellOrdineDelConfronto)
{
    TXDistintaBaseItemCollection r(nullptr, nullptr);
    r.AggiungiItem(Item("b", 1, "F2"));
    r.AggiungiItem(Item("AB", 1, "F1"));
    r.AggiungiItem(Item("\xc9", 1, "F1"));
    r.AggiungiItem(Item("a", 1, "F1", 1));
    r.AggiungiItem(Item("A", 2, "f1"));
    r.AggiungiItem(Item("\xe9", 3, "F1"));
    r.AggiungiItem(Item("A", 1, "F1", 0, 1));
    r.AggiungiItem(Item("a", 4, "F1"));
    r.AggiungiItem(Item("A", 1, "F1", 0, 0, "L1", 2, 5));
    r.AggiungiItem(Item("A", 1, "F1", 0, 0, "L1", 2, -1));
    r.AggiungiItem(Item("A", 1, "F1", 0, 0, "l1", 1, 9));
    r.AggiungiItem(Item("B", 2, "F1"));
    r.Raggruppa(tedbRaggruppatoValoreXFase);
    EXPECT_EQ(Elenco(r, true), QStringLiteral("A:6:f1 A:1:F1 A:1:F1 A:1:F1 A:1:F1 a:1:F1 AB:1:F1 B:2:F1 b:1:F2 ") +
                                   QChar(0xc9) + QStringLiteral(":4:F1"));
    ASSERT_EQ(r.Count(), 10);
    QStringList valori;
    for (int i = 1; i <= 3; ++i)
        valori << QStringLiteral("%1/%2").arg(r.GetItem(i)->FFlTipoVal).arg(r.GetItem(i)->FPercRicarico);
    EXPECT_EQ(valori.join(QLatin1Char(' ')), QStringLiteral("1/9 2/-1 2/5"));
}

TEST(DistintaBaseRisultato, ConfrontaFuoriDaiRaggruppamentiEMaggiorazione)
{
    const auto a = Item("A", 1, "", 0, 0, "L1", 1, 5);
    const auto b = Item("a", 1, "", 0, 0, "L1", 1, 10);
    EXPECT_EQ(a->Confronta(*b, tedbTuttiComp), -1);
    EXPECT_EQ(b->Confronta(*a, tedbStampaTutto), -1);
    EXPECT_EQ(a->Confronta(*b, tedbRaggruppato), 0);
    EXPECT_EQ(a->Confronta(*b, tedbRaggruppatoValore), -1);
    EXPECT_EQ(b->Confronta(*a, tedbRaggruppatoValore), 1);
}

TEST(DistintaBaseRisultato, VistaSenzaConnessione)
{
    TXDistintaBaseParams p;
    TXDistintaBaseItemCollection r(&p, nullptr);
    TXCustomClientDataSet *v = r.GetDataset(true);
    ASSERT_EQ(v->FieldCount(), 27);
    EXPECT_EQ(v->Fields().at(0)->FieldName(), QStringLiteral("Livello"));
    EXPECT_EQ(v->Fields().at(26)->FieldName(), QStringLiteral("_DsFase"));
    EXPECT_EQ(v->RecordCount(), 0);
    // filled at the next call; the columns stay those of the first
    r.AggiungiItem(Item("A", 2.5, "F1"));
    EXPECT_EQ(r.GetDataset(false), v);
    EXPECT_EQ(v->RecordCount(), 1);
    EXPECT_EQ(v->FieldByName(QStringLiteral("Quantita"))->AsFloat(), 2.5);
    EXPECT_EQ(v->FieldByName(QStringLiteral("_DsComponente"))->AsString(), QString());
    EXPECT_EQ(v->FieldByName(QStringLiteral("TipoElemento"))->AsInteger(), 0);
    r.LiberaDataset();
    EXPECT_EQ(r.GetDataset(false)->FieldCount(), 24);
}

// --------------------------------------------------------------------------- on the company

TEST_F(DittaDistinte, EspansioniPerTipo)
{
    TXEspandiDistintaBase e(&Db);
    const TDateTime d = G(2026, 2, 1);
    const struct {
        TXTipoEspansioneDistintaBase tipo;
        int maxLivelli;
        const char *atteso;
    } casi[] = {
        // each expanded item before its components; C1 in its first unit (3 CF x 2.5 x 4); C2 of SL1
        // 8 x 3.333 + 10 % at 2 decimals; the aggregate's components take its phase
        {tedbStampaTutto, 10,
         "1.SL1:8:F1 2.C2:29.33: 1.C1:30: 1.AG:4:F2 2.C2:4:F2 1.C3:0: 1.SCR:4: 1.T10:4: 2.C1:4:"},
        {tedbTuttiComp, 10, "2.C2:29.33: 1.C1:30: 2.C2:4:F2 1.C3:0: 1.SCR:4: 2.C1:4:"},
        // load type 10 goes with what is below it; only the marked aggregate is expanded
        {tedbMovMag, 10, "1.SL1:8:F1 1.C1:30: 2.C2:4:F2 1.C3:0: 1.SCR:4:"},
        {tedbPrimoLivello, 10, "1.SL1:8:F1 1.C1:30: 1.AG:4:F2 1.C3:0: 1.SCR:4: 1.T10:4:"},
        // the units written on the rows
        {tedbStampaPrimo, 10, "1.SL1:8:F1 1.C1:12: 1.AG:4:F2 1.C3:0: 1.SCR:4: 1.T10:4:"},
        {tedbStampaTutto, 1, "1.SL1:8:F1 1.C1:30: 1.AG:4:F2 1.C3:0: 1.SCR:4: 1.T10:4:"},
        {tedbTuttiComp, 0, "1.SL1:8:F1 1.C1:30: 1.AG:4:F2 1.C3:0: 1.SCR:4: 1.T10:4:"},
        // regrouped and sorted: levels cleared, phases too
        {tedbRaggruppato, 10, "0.C1:30: 0.C2:4: 0.C3:0: 0.SCR:4: 0.SL1:8: 0.T10:4:"},
        {tedbRaggruppatoXFase, 10, "0.C1:30: 0.C2:4:F2 0.C3:0: 0.SCR:4: 0.SL1:8:F1 0.T10:4:"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        e.Espandi(4, QStringLiteral("PF"), QString(), d, c.tipo, c.maxLivelli, 2);
        ASSERT_NE(e.Items(), nullptr);
        EXPECT_EQ(Elenco(*e.Items(), true, true), QString::fromLatin1(c.atteso));
    }
    // the row written in the second unit keeps its own quantity and unit
    e.Espandi(4, QStringLiteral("PF"), QString(), d, tedbStampaTutto, 10, 2);
    const TXDistintaBaseItem *c1 = e.Items()->GetItem(2);
    EXPECT_EQ(c1->FIdUm, QStringLiteral("PZ"));
    EXPECT_EQ(c1->FIdUMOriginale, QStringLiteral("CF"));
    EXPECT_EQ(c1->FQuantitaoriginale, 12);
    EXPECT_EQ(c1->FQuantitaOriginaleUM1, 30);
    const TXDistintaBaseItem *sl = e.Items()->GetItem(0);
    EXPECT_EQ(sl->FTipoElemento, tdbiSemilavorato);
    EXPECT_EQ(sl->FFlDistinta, 1);
    EXPECT_EQ(sl->FNote.size(), 30);
    EXPECT_EQ(e.Items()->GetItem(3)->FTipoElemento, tdbiAggregato);
    EXPECT_EQ(c1->FTipoElemento, tdbiComponente);
    EXPECT_EQ(e.NumLivelliDBUltimaEspansione(), 2);
}

TEST_F(DittaDistinte, QuantitaPerUnitaEZero)
{
    TXEspandiDistintaBase e(&Db);
    // per unit: no additional consumption
    e.Espandi(QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbTuttiComp, 10, 3);
    EXPECT_EQ(e.Params().FQuantitaDaEspandere, -1);
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("C2:6.666 C1:7.5 C2:1 C3:0 SCR:1 C1:1"));
    e.Espandi(0, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbTuttiComp, 10, 3);
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("C2:0 C1:0 C2:0 C3:0 SCR:0 C1:0"));
}

TEST_F(DittaDistinte, DecimaliDelleQuantitaEConsumoAggiuntivo)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbPrimoLivello, 10, -1);
    EXPECT_EQ(e.Params().FDecimaliArrotondamento, Formati().GetDecimali(fnQuantita));
    TXDistintaBase lettore(&Db);
    const struct {
        int modo;
        double atteso;
    } casi[] = {{-1, 3.66}, {0, 3.67}, {1, 3.67}, {7, 3.6663}};
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(lettore.ApplicaConsumoAggiuntivo(c.modo, 2, 10, 3.333), c.atteso) << c.modo;
}

TEST_F(DittaDistinte, DistintaCheContieneSeStessaSiFermaAlLimite)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(1, QStringLiteral("SELF"), QString(), G(2026, 2, 1), tedbStampaTutto, 3, 2);
    EXPECT_EQ(Elenco(*e.Items(), false, true), QStringLiteral("1.SELF:1 2.SELF:1 3.SELF:1"));
    EXPECT_EQ(e.NumLivelliDBUltimaEspansione(), 3);
    // a level limit no bill can reach stops with a message, not with the stack
    EXPECT_THROW(e.Espandi(1, QStringLiteral("SELF"), QString(), G(2026, 2, 1), tedbTuttiComp, 100000, 2), EXError);
    EXPECT_EQ(e.Items(), nullptr);
}

TEST_F(DittaDistinte, DistintaRiferitaPerChiaveEPerProdotto)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(6, G(2026, 2, 1), tedbPrimoLivello, 10, 2);
    EXPECT_TRUE(e.Params().FComposto.isEmpty());
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("C1:1 C2:3.333"));
    e.Espandi(2, QStringLiteral("RIF"), QString(), G(2026, 2, 1), tedbPrimoLivello, 10, 2);
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("C1:2 C2:7.33"));
}

TEST_F(DittaDistinte, LaCacheRiusaILivelliConAltraQuantita)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(4, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbStampaTutto, 10, 2);
    // the levels of PF, SL1, AG and T10
    EXPECT_EQ(e.Cache().Count(), 4);
    ContaAperture aperture;
    e.Espandi(7, QStringLiteral("pf"), QString(), G(2026, 2, 1), tedbStampaTutto, 10, 2);
    EXPECT_EQ(aperture.N, 0);
    EXPECT_EQ(e.Items()->GetItem(0)->FQuantita, 14);
    // another date is another level
    e.Espandi(7, QStringLiteral("PF"), QString(), G(2026, 2, 2), tedbStampaTutto, 10, 2);
    EXPECT_GT(aperture.N, 0);
}

TEST_F(DittaDistinte, EspansioneFallitaNonLasciaRisultato)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(1, QStringLiteral("AG"), QString(), G(2026, 2, 1), tedbStampaTutto, 10, 2);
    ASSERT_NE(e.Items(), nullptr);
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE DistintaBaseD RENAME TO DistintaBaseX"));
    EXPECT_ANY_THROW(e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbStampaTutto, 10, 2));
    EXPECT_EQ(e.Items(), nullptr);
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE DistintaBaseX RENAME TO DistintaBaseD"));
    e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbPrimoLivello, 10, 2);
    ASSERT_NE(e.Items(), nullptr);
    EXPECT_EQ(e.Items()->Count(), 6);
}

TEST_F(DittaDistinte, SchedaTecnicaDallaDataDiAttivazione)
{
    Produzione(true);
    TXEspandiDistintaBase e(&Db);
    e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 2, 28), tedbPrimoLivello, 10, 2);
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("SL1:2 C1:7.5 AG:1 C3:0 SCR:1 T10:1"));
    // the sheet: the placeholder replaced by the assignment's substitute, a row of quantity 0 dropped,
    // the second unit converted without rounding
    e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 3, 1), tedbPrimoLivello, 10, 0);
    EXPECT_EQ(Elenco(*e.Items()), QStringLiteral("C1:5 C2:5"));
    EXPECT_EQ(e.Items()->GetItem(0)->FKDistintaB, 10);
    // without production the bill whatever the date (a service of its own: a level read stays in
    // the cache whatever reader read it)
    Produzione(false);
    TXEspandiDistintaBase senza(&Db);
    senza.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 3, 1), tedbPrimoLivello, 10, 2);
    EXPECT_EQ(senza.Items()->Count(), 6);
}

TEST_F(DittaDistinte, TrovaPerLaDataDataEMaiZero)
{
    TXEspandiDistintaBase e(&Db);
    EXPECT_EQ(e.Trova(QStringLiteral("PF"), QString(), G(2026, 2, 1)), 1);
    EXPECT_EQ(e.Trova(QStringLiteral("NESSUNO"), QString(), G(2026, 2, 1)), -1);
    EXPECT_EQ(e.Trova(QStringLiteral("PF"), QString(), G(2019, 2, 1)), -1);
    Produzione(true);
    TXEspandiDistintaBase nuovo(&Db);
    // chosen by the date asked, not by the last expansion's (today's for a fresh service)
    EXPECT_EQ(nuovo.Trova(QStringLiteral("PF"), QString(), 0, G(2026, 2, 1)), 1);
    EXPECT_EQ(nuovo.Trova(QStringLiteral("PF"), QString(), 0, G(2026, 3, 5)), 10);
    EXPECT_EQ(nuovo.Trova(QStringLiteral("PF"), QString(), 1, G(2026, 3, 5)), -1);
    Produzione(false);
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(&Db);
    EXPECT_EQ(cicli->TrovaSchedaTecnica(QStringLiteral("PF"), QString(), 0, G(2026, 2, 1)), 1);
    EXPECT_EQ(cicli->TrovaSchedaTecnica(QStringLiteral("NESSUNO"), QString(), 0, G(2026, 2, 1)), -1);
}

TEST_F(DittaDistinte, VistaConDescrizioni)
{
    TXEspandiDistintaBase e(&Db);
    e.Espandi(1, QStringLiteral("PF"), QString(), G(2026, 2, 1), tedbStampaTutto, 10, 2);
    TXCustomClientDataSet *v = e.Items()->GetDataset(true);
    ASSERT_EQ(v->FieldCount(), 27);
    EXPECT_EQ(v->RecordCount(), 9);
    v->First();
    EXPECT_EQ(v->FieldByName(QStringLiteral("_DsComponente"))->AsString(), QStringLiteral("Semilavorato"));
    EXPECT_EQ(v->FieldByName(QStringLiteral("_DsFase"))->AsString(), QStringLiteral("Taglio"));
    EXPECT_EQ(v->FieldByName(QStringLiteral("TipoElemento"))->AsInteger(), 1);
    v->Next();
    EXPECT_EQ(v->FieldByName(QStringLiteral("IdComponente"))->AsString(), QStringLiteral("C2"));
    EXPECT_EQ(v->FieldByName(QStringLiteral("_DsFase"))->AsString(), QString());
}

TEST_F(DittaDistinte, LaSceltaSiRileggeAdOgniInizializzazioneDitta)
{
    EXPECT_FALSE(TXDistintaBaseConfig::Istanza().FModuloProduzione);
    ImpostaTestModuloProduzione([] { return true; });
    // kept for the process until the company is initialised again
    EXPECT_FALSE(TXDistintaBaseConfig::Istanza().FModuloProduzione);
    AzzeraConfigDistintaBase();
    EXPECT_TRUE(TXDistintaBaseConfig::Istanza().FModuloProduzione);
    EXPECT_EQ(TXDistintaBaseConfig::Istanza().FDataAttivazione, G(2026, 3, 1));
}
