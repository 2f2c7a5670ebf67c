// The eco-tax rows' links and stored rows: links moved to a new key, tax rows without discounts,
// the fulfilment of a product row carried over to its tax rows, orphaned links removed, and the
// test that tells a document needs its tax rows.
#include "ditta_righe_rae.h"

#include "data/query.h"

namespace
{
struct LinkRigheRAE : DittaRigheRAE {
    std::unique_ptr<TXCustomClientDataSet> Link = LinkRAE();

    void AggiungiLink(int tipo, int rigo, int rae, int testa = 1)
    {
        Link->AppendRecord({tipo, rigo, rae, testa});
    }
    // "KRigoDoc>KRigoRAE" of every link, in order.
    QStringList Collegamenti()
    {
        QStringList r;
        for (Link->First(); !Link->Eof(); Link->Next())
            r << QStringLiteral("%1>%2")
                     .arg(InteroCampo(Link.get(), QStringLiteral("KRigoDoc")))
                     .arg(InteroCampo(Link.get(), QStringLiteral("KRigoRAE")));
        return r;
    }
};

TEST_F(LinkRigheRAE, RiferimentiSpostatiSulNuovoRigo)
{
    AggiungiLink(1, 10, 11);
    AggiungiLink(1, 10, 12);
    AggiungiLink(1, 20, 21);
    // The product row got its definitive key: both of its links follow it.
    EXPECT_TRUE(Modulo->RAEAggiornaRiferimenti(Link.get(), 10, 99, false));
    EXPECT_FALSE(Link->Filtered());
    EXPECT_EQ(Collegamenti(), (QStringList{"99>11", "99>12", "20>21"}));
    // A tax row did.
    EXPECT_TRUE(Modulo->RAEAggiornaRiferimenti(Link.get(), 21, 31, true));
    EXPECT_EQ(Collegamenti(), (QStringList{"99>11", "99>12", "20>31"}));
    // The same key: nothing to move, and no endless walk.
    EXPECT_TRUE(Modulo->RAEAggiornaRiferimenti(Link.get(), 99, 99, false));
    EXPECT_EQ(Collegamenti(), (QStringList{"99>11", "99>12", "20>31"}));
    // No link of that key.
    EXPECT_TRUE(Modulo->RAEAggiornaRiferimenti(Link.get(), 5, 6, false));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(LinkRigheRAE, RiferimentiSenzaCampoAvvisanoETolgonoIlFiltro)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    ds->FieldDefs.Add(QStringLiteral("KRigoDoc"), ftInteger);
    ds->CreateDataSet();
    ds->AppendRecord({10});
    EXPECT_FALSE(Modulo->RAEAggiornaRiferimenti(ds.get(), 10, 11, true));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati()[0].startsWith(QStringLiteral("Errore in aggiornamento dati riferimenti ")));
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST_F(DittaRigheRAE, RigoTassaSenzaSconti)
{
    auto righe = Lavoro("t_RigheFattCli");
    righe->Append();
    righe->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("ImportoLordo"))->SetAsFloat(12.2);
    righe->FieldByName(QStringLiteral("ImportoNetto"))->SetAsFloat(10);
    righe->FieldByName(QStringLiteral("ImportoNN"))->SetAsFloat(9);
    righe->FieldByName(QStringLiteral("ControvaloreL"))->SetAsFloat(24.4);
    righe->FieldByName(QStringLiteral("ControvaloreN"))->SetAsFloat(20);
    righe->FieldByName(QStringLiteral("ControvaloreNN"))->SetAsFloat(18);
    // Still being inserted: the caller posts.
    Modulo->RAESistemaRigheDoc(righe.get(), nullptr, 1);
    EXPECT_EQ(righe->State(), dsInsert);
    righe->Post();
    EXPECT_DOUBLE_EQ(NumeroCampo(righe.get(), QStringLiteral("ImportoNetto")), 12.2);
    EXPECT_DOUBLE_EQ(NumeroCampo(righe.get(), QStringLiteral("ImportoNN")), 12.2);
    EXPECT_DOUBLE_EQ(NumeroCampo(righe.get(), QStringLiteral("ControvaloreN")), 24.4);
    EXPECT_DOUBLE_EQ(NumeroCampo(righe.get(), QStringLiteral("ControvaloreNN")), 24.4);
    // A stored row is edited and posted.
    righe->Edit();
    righe->FieldByName(QStringLiteral("ImportoLordo"))->SetAsFloat(5);
    righe->FieldByName(QStringLiteral("ControvaloreL"))->SetAsFloat(5);
    righe->Post();
    Modulo->RAESistemaRigheDoc(righe.get(), nullptr, 1);
    EXPECT_EQ(righe->State(), dsBrowse);
    EXPECT_DOUBLE_EQ(
        ValoreLocale(QStringLiteral("SELECT ImportoNN + ControvaloreNN FROM t_RigheFattCli")).toDouble(), 10);
}

// An order's product row 1 (10 ordered, 100.00) with tax rows 2 (20 units, 40.00) and 3 (value
// 0); delivery note 7's product rows 71 and 74 with tax rows 72, 73 and 75.
const char *SchemaStatiRAE = R"(
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, IdProdotto, QuantitaOrd, ImportoNN, ControvaloreNN)
  VALUES (1, 1024, 1, 1, 'FRIGO', 10, 100, 200), (1, 1025, 2, 40, '', 20, 40, 80), (1, 1026, 3, 40, '', 5, 0, 0);
INSERT INTO RAEDatiDoc VALUES (2, 1, 2, 1), (2, 1, 3, 1), (0, 71, 72, 7), (0, 71, 73, 7), (0, 74, 75, 7);
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, TipoRigo) VALUES
  (7, 1, 71, 1), (7, 2, 72, 40), (7, 3, 73, 40), (7, 4, 74, 1), (7, 5, 75, 40);
)";

struct StatiRigheRAE : DittaRigheRAE {
    StatiRigheRAE() : DittaRigheRAE(QLatin1String(SchemaStatiRAE)) {}
    QString Rigo(int chiave)
    {
        QSqlQuery q = Db.Esegui(
            QStringLiteral("SELECT FlStato, QuantitaSpe, ImportoSpedito, ControvSpedito, QuantitaSal "
                           "FROM OrdiniCliRighe WHERE KOrdiniCliR = %1")
                .arg(chiave));
        q.next();
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toDouble())
            .arg(q.value(3).toDouble())
            .arg(q.value(4).toDouble());
    }
};

TEST_F(StatiRigheRAE, OrdineProporzionaIlSpeditoSulleRigheTasse)
{
    // 4 of 10 shipped for 40.00 (80.00 in the accounting currency), 6 left.
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(2, 1, QStringLiteral("FlStato"), 1, 4, 40, 80, 6), 1);
    EXPECT_EQ(Rigo(2), QStringLiteral("1 8 16 32 12"));
    // The row worth nothing gets nothing of the amounts, its share of the quantities all the same.
    EXPECT_EQ(Rigo(3), QStringLiteral("1 2 0 0 3"));
    EXPECT_EQ(Rigo(1), QStringLiteral("0 0 0 0 0"));
    // Fulfilled: nothing left to ship.
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(2, 1, QStringLiteral("FlStato"), 2, 10, 100, 200, 0), 1);
    EXPECT_EQ(Rigo(2), QStringLiteral("2 20 40 80 0"));
    // A product row with no tax rows.
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(2, 9, QStringLiteral("FlStato"), 2, 1, 1, 1, 0), 0);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(StatiRigheRAE, AltriTipiAggiornanoSoloLoStato)
{
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(0, 71, QStringLiteral("FlGenFattura"), 1, 0, 0, 0, 0), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(KBolleCliR || ':' || FlGenFattura, ' ') FROM "
                                    "(SELECT * FROM BolleCliRighe ORDER BY KBolleCliR)"))
                  .toString(),
              QStringLiteral("71:0 72:1 73:1 74:0 75:0"));
}

TEST_F(StatiRigheRAE, ErroriEGestioneSpenta)
{
    // A state field that is not a plain name never reaches the statement.
    EXPECT_EQ(
        Modulo->RAEAggiornaRigheTasse(0, 71, QStringLiteral("FlGenFattura = 1, TipoRigo"), 1, 0, 0, 0, 0),
        -1);
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(5, 71, QStringLiteral("FlStato"), 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(
        Mostrati(),
        (QStringList{
            "Errore in aggiornamento righe tasse RAEE collegati. Errore: Campo stato non valido: "
            "FlGenFattura = 1, "
            "TipoRigo",
            "Errore in aggiornamento righe tasse RAEE collegati. Errore: Tipo documento 5 non gestito"}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(FlGenFattura) FROM BolleCliRighe")).toInt(), 0);
    Dimentica();
    ConfigRAE(QStringLiteral("FlGesRae=0\nTipoRigoRAE=40"));
    EXPECT_EQ(Modulo->RAEAggiornaRigheTasse(0, 71, QStringLiteral("FlGenFattura"), 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(Modulo->RAEPulisciRifDoc(0), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(FlGenFattura) FROM BolleCliRighe")).toInt(), 0);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(StatiRigheRAE, PuliziaTogliesoloICollegamentiOrfani)
{
    Esegui(QStringLiteral("DELETE FROM BolleCliRighe WHERE KBolleCliR IN (73, 74)"));
    Esegui(QStringLiteral("DELETE FROM OrdiniCliRighe WHERE KOrdiniCliR = 3"));
    // Tax row 73 is gone; 75's product row is gone but the tax row is there, so its link stays.
    EXPECT_EQ(Modulo->RAEPulisciRifDoc(0), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(FlTipoDocumento || ':' || KRigoRAE, ' ') FROM "
                                    "(SELECT * FROM RAEDatiDoc ORDER BY FlTipoDocumento, KRigoRAE)"))
                  .toString(),
              QStringLiteral("0:72 0:75 2:2 2:3"));
    EXPECT_EQ(Modulo->RAEPulisciRifDoc(2), 1);
    EXPECT_EQ(Modulo->RAEPulisciRifDoc(2), 0);
    EXPECT_EQ(Modulo->RAEPulisciRifDoc(7), -1);
    EXPECT_EQ(
        Mostrati(),
        QStringList{
            "Errore in pulizia righe riferimenti RAEE collegati. Errore: Tipo documento 7 non gestito"});
}

struct TestRigheNuoveRAE : DittaRigheRAE {
    std::unique_ptr<TXCustomClientDataSet> Testa;

    TestRigheNuoveRAE()
    {
        Testa = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"IdClienteTp", "IdCliente", "IdFornitoreTp", "IdFornitore"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        Testa->CreateDataSet();
        Testa->AppendRecord(
            {QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("FO"), QStringLiteral("F1")});
    }
    void Parte(const QString &tipoCliente, const QString &cliente,
               const QString &fornitore = QStringLiteral("F1"))
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(tipoCliente);
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(cliente);
        Testa->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(fornitore);
        Testa->Post();
    }
    // The work rows of a kind: "product:state[:type]" each.
    std::unique_ptr<TXTable> Righe(const char *tabella, const char *testa, const QStringList &righe)
    {
        EseguiLocale(QStringLiteral("DELETE FROM ") + QLatin1String(tabella));
        int n = 0;
        for (const QString &r : righe) {
            const QStringList p = r.split(QLatin1Char(':'));
            EseguiLocale(QStringLiteral("INSERT INTO %1 (%2, NumOrdine, IdProdotto, Stato, TipoRigo) VALUES "
                                        "(1, %3, '%4', %5, %6)")
                             .arg(QLatin1String(tabella), QLatin1String(testa))
                             .arg(++n * 1024)
                             .arg(p[0], p[1], p.size() > 2 ? p[2] : QStringLiteral("1")));
        }
        return Lavoro(tabella);
    }
};

TEST_F(TestRigheNuoveRAE, RigheNuoveConTasse)
{
    struct Caso {
        QStringList Righe;
        bool Atteso;
    };
    const Caso casi[] = {
        {{}, true},                                // no row looked at
        {{"FRIGO:2"}, true},                       // a new row with taxes
        {{"VITE:2"}, false},                       // a new row without
        {{"SPENTO:2"}, false},                     // taxes of a product not subject to them
        {{"FRIGO:0"}, false},                      // a stored row
        {{"VITE:2", "FRIGO:1"}, false},            // no new row with taxes
        {{"FRIGO:1", "VITE:2", "LAVATR:2"}, true}, // the walk goes on to the new one
        {{"R1:2:40", "FRIGO:3"}, false},           // tax rows are not looked at
        {{"R1:2:40"}, true},
    };
    for (const Caso &c : casi) {
        auto righe = Righe("t_RigheFattCli", "KFattCliT", c.Righe);
        EXPECT_EQ(Modulo->RAETestRigheNuove(1, Testa.get(), righe.get()), c.Atteso)
            << c.Righe.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(TestRigheNuoveRAE, ParteSoggettaPerTipoDocumento)
{
    auto fatture = Righe("t_RigheFattCli", "KFattCliT", {"FRIGO:2"});
    auto bolle = Righe("t_RigheBolleCli", "KBolleCliT", {"FRIGO:2"});
    auto ordini = Righe("t_RigheOrdCli", "KOrdiniCliT", {"FRIGO:2"});
    auto offerte = Righe("t_RigheOffCli", "KOfferteCliT", {"FRIGO:2"});
    struct Caso {
        int Tipo;
        const char *TipoCliente, *Cliente, *Fornitore;
        TDataSet *Righe;
        bool Atteso;
    };
    const Caso casi[] = {
        {1, "CL", "C1", "F1", fatture.get(), true},
        {1, "CL", "C0", "F1", fatture.get(), false}, // a customer not subject to it
        {1, "CL", "NESSUNO", "F1", fatture.get(), false},
        {1, "CL", "X'1", "F1", fatture.get(), true},
        {0, "CL", "C0", "F1", bolle.get(), false},
        {0, "FO", "C0", "F1", bolle.get(), true}, // a delivery note to a supplier: among suppliers
        {2, "CL", "C1", "F1", ordini.get(), true},
        {4, "CL", "C1", "F1", offerte.get(), true},
        {4, "CP", "C1", "F1", offerte.get(), false}, // offers only to customers
        {11, "CL", "C0", "F1", fatture.get(), true}, // purchases: the supplier
        {11, "CL", "C1", "C9", fatture.get(), false},
        {12, "CL", "C1", "F1", ordini.get(), false}, // supplier orders switched off
        {6, "CL", "C1", "F1", fatture.get(), false}, // retail switched off
        {3, "CL", "C1", "F1", fatture.get(), false}, // a kind without eco-tax
    };
    for (const Caso &c : casi) {
        Parte(QLatin1String(c.TipoCliente), QString::fromUtf8(c.Cliente), QLatin1String(c.Fornitore));
        EXPECT_EQ(Modulo->RAETestRigheNuove(c.Tipo, Testa.get(), c.Righe), c.Atteso)
            << c.Tipo << ' ' << c.TipoCliente << ' ' << c.Cliente << ' ' << c.Fornitore;
    }
    ConfigRAE(QStringLiteral("FlGesRae=0\nFlGesRaeSVEN=1\nTipoRigoRAE=40"));
    Parte(QStringLiteral("CL"), QStringLiteral("C1"));
    EXPECT_FALSE(Modulo->RAETestRigheNuove(1, Testa.get(), fatture.get()));
    EXPECT_TRUE(Mostrati().isEmpty());
}
} // namespace

namespace
{
TEST_F(DittaRigheRAE, ScriptDeiRiferimentiDichiaratoPerOgniTipo)
{
    auto *q = dynamic_cast<TXQuery *>(Modulo->DataSetModulo(QStringLiteral("qRAECreaRif")));
    ASSERT_TRUE(q);
    const QString sql = q->SQL().join(QLatin1Char('\n'));
    for (const char *p : {"FlTipoDoc", "KTestaDoc", "FlElimina", "TipoRigoRAE"})
        EXPECT_TRUE(q->ParamByName(QLatin1String(p))) << p;
    for (const char *t : {"BolleCliRighe", "FattureCliRighe", "OrdiniCliRighe", "OfferteCliRighe",
                          "VenditeDettR", "BolleForRighe", "FattureForRighe", "OrdiniForRighe"})
        EXPECT_TRUE(sql.contains(QStringLiteral("FROM %1 R CROSS APPLY").arg(QLatin1String(t)))) << t;
    EXPECT_TRUE(sql.contains(
        QStringLiteral("SELECT 4, P.KOfferteCliR, R.KOfferteCliR, R.KOfferteCliT FROM OfferteCliRighe R")));
}
} // namespace
