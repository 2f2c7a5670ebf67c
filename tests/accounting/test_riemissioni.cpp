// The collected amounts of re-issued bills on a small company: a bill collected in full, a
// collection after the date, the carry-over of what one row was credited beyond its amount, an
// empty list, and a re-issue on its own bill's instalment that ends after 100 passes with the event.
#include "ditta_effetti.h"

#include "base/formato.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"



namespace
{
// C1: invoice item 2024/7, instalment 1 (100) closed by re-issue row 31 pointing at the manual bill
// 2024/21 (item 2024/90: bill row due 30 April, collected on 3 May). C2: two re-issue rows of 100
// (items 2024/8 and 2024/9, whose rows are opening balances: no document row) pointing at bills
// 2024/22 (collected 150) and 2024/23 (collected 50). C3: re-issue row 70 on the instalment of its
// own bill 2024/26.
constexpr const char *kRiemissioni = R"(
INSERT INTO TipiMovScadenze VALUES ('SI', 0, 'RD', 0);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, DataDocumento, NumDocumento, DataMovimento, Dare, Avere, Esposizione, DareDiv, AvereDiv, EsposizioneDiv,
  EsercizioEP, ProtocolloEP, FlEffetto, EsitoEffetto, DataEsito, FlStato)
VALUES (30, 1, 2024, 7, 1, 'CL', 'C1', 'FT', '2024-03-31 00:00:00', '2024-03-01 00:00:00', '15', '2024-03-01 00:00:00',
          100, 0, 0, 100, 0, 0, 0, 0, 0, NULL, NULL, 1),
  (31, 1, 2024, 7, 1, 'CL', 'C1', 'RS', '2024-04-30 00:00:00', '2024-03-01 00:00:00', '15', '2024-03-20 00:00:00',
          0, 100, 0, 0, 100, 0, 2024, 21, 0, NULL, NULL, 1),
  (40, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-04-30 00:00:00', '2024-03-20 00:00:00', 'M1', '2024-03-20 00:00:00',
          100, 0, 0, 100, 0, 0, 2024, 21, 0, NULL, NULL, 0),
  (41, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-04-30 00:00:00', '2024-03-20 00:00:00', 'M1', '2024-03-20 00:00:00',
          0, 100, 100, 0, 100, 100, 2024, 21, 1, 0, NULL, 0),
  (42, 1, 2024, 90, 1, 'CL', 'C1', 'AC', '2024-04-30 00:00:00', '2024-03-20 00:00:00', 'M1', '2024-05-03 00:00:00',
          0, 100, 0, 0, 100, 0, 0, 0, 0, NULL, NULL, 0),
  (50, 1, 2024, 8, 1, 'CL', 'C2', 'SI', '2024-03-31 00:00:00', '2024-03-01 00:00:00', '1', '2024-03-01 00:00:00',
          100, 0, 0, 100, 0, 0, 0, 0, 0, NULL, NULL, 1),
  (51, 1, 2024, 8, 1, 'CL', 'C2', 'RS', '2024-04-30 00:00:00', '2024-03-01 00:00:00', '1', '2024-03-20 00:00:00',
          0, 100, 0, 0, 100, 0, 2024, 22, 0, NULL, NULL, 1),
  (52, 1, 2024, 9, 1, 'CL', 'C2', 'SI', '2024-03-31 00:00:00', '2024-03-02 00:00:00', '2', '2024-03-01 00:00:00',
          100, 0, 0, 100, 0, 0, 0, 0, 0, NULL, NULL, 1),
  (53, 1, 2024, 9, 1, 'CL', 'C2', 'RS', '2024-05-30 00:00:00', '2024-03-02 00:00:00', '2', '2024-03-20 00:00:00',
          0, 100, 0, 0, 100, 0, 2024, 23, 0, NULL, NULL, 1),
  (60, 1, 2024, 91, 1, 'CL', 'C2', 'RB', '2024-04-30 00:00:00', '2024-03-20 00:00:00', 'M2', '2024-03-20 00:00:00',
          0, 150, 0, 0, 150, 0, 2024, 22, 1, 0, NULL, 0),
  (61, 1, 2024, 91, 1, 'CL', 'C2', 'AC', '2024-04-30 00:00:00', '2024-03-20 00:00:00', 'M2', '2024-04-30 00:00:00',
          0, 150, 0, 0, 150, 0, 0, 0, 0, NULL, NULL, 0),
  (62, 1, 2024, 92, 1, 'CL', 'C2', 'RB', '2024-05-30 00:00:00', '2024-03-20 00:00:00', 'M3', '2024-03-20 00:00:00',
          0, 50, 0, 0, 50, 0, 2024, 23, 1, 0, NULL, 0),
  (63, 1, 2024, 92, 1, 'CL', 'C2', 'AC', '2024-05-30 00:00:00', '2024-03-20 00:00:00', 'M3', '2024-05-30 00:00:00',
          0, 50, 0, 0, 50, 0, 0, 0, 0, NULL, NULL, 0),
  (70, 1, 2024, 95, 1, 'CL', 'C3', 'RS', '2024-04-30 00:00:00', '2024-03-01 00:00:00', '9', '2024-03-20 00:00:00',
          0, 100, 0, 0, 100, 0, 2024, 26, 0, NULL, NULL, 1),
  (71, 1, 2024, 95, 1, 'CL', 'C3', 'RB', '2024-04-30 00:00:00', '2024-03-01 00:00:00', '9', '2024-03-20 00:00:00',
          0, 100, 0, 0, 100, 0, 2024, 26, 1, 0, NULL, 1);
)";

// The event log as the registries module would receive it.
class RegistriFinti final : public IServiziRegistri {
public:
    QStringList Eventi;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    void RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio) override
    {
        Eventi << IdEvento + QLatin1Char('|') + QString::number(FlStato) + QLatin1Char('|') + Messaggio;
    }
};

struct Riemissioni : DittaEffetti::Ditta {
    TXClientDataSet Elenco, Effetti, Incassi;
    RegistriFinti Registri;
    Riemissioni() : Ditta(kRiemissioni) { InstallaServiziRegistri(&Registri); }
    ~Riemissioni() override { InstallaServiziRegistri(nullptr); }
    int Elabora(const char *da, const char *a, TDateTime data, bool tutto = false)
    {
        return Modulo->Riemissioni_Elabora(QLatin1String(da), QLatin1String(a), data, EncodeDate(2024, 1, 1), &Elenco,
                                           &Effetti, &Incassi, tutto);
    }
    // Each row of the list: customer, key, amount, collected and the collection's date.
    QString Esito()
    {
        QStringList r;
        for (Elenco.First(); !Elenco.Eof(); Elenco.Next()) {
            TField *data = Elenco.FieldByName(QStringLiteral("DataIncassoRS"));
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(Elenco.FieldByName(QStringLiteral("IdConto"))->AsString())
                     .arg(Elenco.FieldByName(QStringLiteral("KScadenze"))->AsInteger())
                     .arg(Elenco.FieldByName(QStringLiteral("Importo"))->AsFloat())
                     .arg(Elenco.FieldByName(QStringLiteral("IncassatoRS"))->AsFloat())
                     .arg(data->IsNull() || data->AsDateTime() == 0
                              ? QStringLiteral("-")
                              : FormatDateTime(QStringLiteral("dd/mm/yyyy"), data->AsDateTime()));
        }
        return r.join(QLatin1Char('\n'));
    }
};

TEST_F(Riemissioni, IncassatoPerRigaConRiportoTraRigheDelCliente)
{
    struct Caso {
        const char *Nome, *Da, *A;
        TDateTime Data;
        int Righe;
        const char *Esito;
    };
    const Caso casi[] = {
        // The new bill collected in full: its amount, on the collection's due date.
        {"incassato", "C1", "C1", EncodeDate(2024, 6, 30), 1, "C1 31 100 100 30/04/2024"},
        // Collected on 3 May: not yet on 1 May.
        {"incasso dopo la data", "C1", "C1", EncodeDate(2024, 5, 1), 1, "C1 31 100 0 -"},
        // 150 and 50 credited to two rows of 100: both show 100.
        {"riporto", "C2", "C2", EncodeDate(2024, 6, 30), 2, "C2 51 100 100 30/04/2024\nC2 53 100 100 30/05/2024"},
        {"tutti i clienti", "", "C2", EncodeDate(2024, 6, 30), 3,
         "C1 31 100 100 30/04/2024\nC2 51 100 100 30/04/2024\nC2 53 100 100 30/05/2024"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Elabora(c.Da, c.A, c.Data), c.Righe) << c.Nome;
        EXPECT_EQ(Esito(), QLatin1String(c.Esito)) << c.Nome;
    }
    // The bills and the re-issue rows tell what each received.
    ASSERT_TRUE(Incassi.Locate(QStringLiteral("KScadenze"), 31, {}));
    EXPECT_DOUBLE_EQ(Incassi.FieldByName(QStringLiteral("ImportoInc"))->AsFloat(), 100);
    ASSERT_TRUE(Effetti.Locate(QStringLiteral("EsercizioEP;ProtocolloEP"), QVariantList{2024, 22}, {}));
    EXPECT_DOUBLE_EQ(Effetti.FieldByName(QStringLiteral("ImportoInc"))->AsFloat(), 150);
    ASSERT_TRUE(Effetti.Locate(QStringLiteral("EsercizioEP;ProtocolloEP"), QVariantList{2024, 23}, {}));
    EXPECT_DOUBLE_EQ(Effetti.FieldByName(QStringLiteral("ImportoInc"))->AsFloat(), 50);
    EXPECT_EQ(Effetti.FieldByName(QStringLiteral("FlTrattato"))->AsInteger(), 1);
    EXPECT_TRUE(Registri.Eventi.isEmpty());
}

TEST_F(Riemissioni, ElencoVuotoERiletturaSenzaLimiti)
{
    // Bills due after the date: nothing, and nothing else is opened.
    EXPECT_EQ(Elabora("C1", "C2", EncodeDate(2024, 4, 1)), 0);
    EXPECT_FALSE(Effetti.Active());
    EXPECT_FALSE(Incassi.Active());
    // Asked to treat everything: read again without the date's and the customers' bounds.
    EXPECT_EQ(Elabora("C1", "C1", EncodeDate(2024, 4, 1), true), 4);
    EXPECT_TRUE(Effetti.Active());
}

TEST_F(Riemissioni, CatenaCheTornaSuSeStessaFinisceConLEvento)
{
    EXPECT_EQ(Elabora("C3", "C3", EncodeDate(2024, 6, 30)), 1);
    EXPECT_EQ(Esito(), QStringLiteral("C3 70 100 0 -"));
    ASSERT_EQ(Registri.Eventi.size(), 1);
    EXPECT_EQ(Registri.Eventi[0], QStringLiteral("CAIRS|-1|Calcolo incassato riemissioni - E' stato trovato una "
                                                 "riemissione sulla stessa rata dell'effetto a cui la riemissione si "
                                                 "riferisce. Effetto: 2024#26#70#"));
}
} // namespace
