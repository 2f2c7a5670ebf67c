// The collected amounts of re-issued bills on a small company: a bill collected in full, a
// collection after the date, the carry-over of what one row was credited beyond its amount, an
// empty list, and a re-issue on its own bill's instalment that ends after 100 passes with the event.
// On a company of random chains, the bills' details read all at once give what they give read one
// bill at a time.
#include "ditta_effetti.h"

#include "base/formato.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"

#include <random>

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

// Random chains: invoice instalments closed by re-issue rows pointing at bills, whose rows are of every
// kind the collected amounts tell apart (collections before and after the date, reversals, apportioned
// rows, outcomes, null amounts), two bills on one instalment, re-issues of bills' own instalments
// leading further along (some outside the list's period or customers), one leading back to itself.
std::string CompagniaCasuale()
{
    std::mt19937 g(20261218);
    const auto tra = [&g](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    const auto data = [&](int mese) { return QStringLiteral("'2024-%1-%2 00:00:00'").arg(mese, 2, 10, QLatin1Char('0')).arg(tra(1, 28), 2, 10, QLatin1Char('0')); };
    const auto importo = [&] { return tra(0, 9) == 0 ? QStringLiteral("NULL") : QString::number(tra(1, 40000) / 100.0, 'f', 2); };
    QStringList righe;
    int k = 100;
    const auto riga = [&](int protocollo, int rata, const QString &conto, const char *movimento, int ep, int effetto,
                          int esito, const QString &dataScadenza, const QString &dataMovimento, int stato, int libero,
                          const QString &dataDocumento) {
        const QString dare = tra(0, 1) ? importo() : QStringLiteral("0"), avere = importo();
        righe << QStringLiteral("(%1, 1, 2024, %2, %3, 'CL', '%4', '%5', %6, %7, 'D%2', %8, %9, %10, 0, %9, %10, 0, %11, "
                                "%12, %13, %14, %15, %16, %17)")
                     .arg(k++).arg(protocollo).arg(rata).arg(conto, QLatin1String(movimento), dataScadenza, dataDocumento,
                                                              dataMovimento, dare, avere)
                     .arg(ep ? QStringLiteral("2024") : QStringLiteral("0")).arg(ep).arg(effetto)
                     .arg(esito < 0 ? QStringLiteral("NULL") : QString::number(esito))
                     .arg(tra(0, 2) ? data(tra(3, 8)) : QStringLiteral("NULL")).arg(stato).arg(libero);
    };
    const char *altri[] = {"SI", "NC", "AN", "BB", "SC", "AC", "AC"};
    int bill = 500;
    for (int i = 0; i < 150; ++i) {
        const QString conto = QStringLiteral("C%1").arg(tra(1, 6));
        const int protocollo = 1000 + i;
        const QString docData = tra(0, 9) == 0 ? QStringLiteral("'2023-12-20 00:00:00'") : data(tra(1, 3));
        riga(protocollo, 1, conto, "FT", 0, 0, -1, data(3), data(3), 1, 0, docData);
        // Most rows point at a new bill, some at the bill of the row before (two instalments on one bill).
        const int ep = (tra(0, 5) == 0 && bill > 500) ? bill - 1 : bill++;
        riga(protocollo, 1, conto, "RS", ep, 0, -1, data(4), data(3), 1, 0, docData);
        const int protocolloEffetto = 20000 + ep;
        riga(protocolloEffetto, 1, conto, "RB", ep, 0, tra(-1, 1), data(tra(4, 6)), data(3), 0, 0, data(3));
        riga(protocolloEffetto, 1, conto, "RB", ep, 1, tra(-1, 1), data(tra(4, 6)), data(3), 0, 0, data(3));
        for (int n = tra(0, 3); n > 0; --n)
            riga(protocolloEffetto, 1, conto, altri[tra(0, 6)], 0, tra(0, 1), tra(-1, 1), data(tra(4, 8)),
                 data(tra(4, 8)), 0, tra(0, 1), data(3));
        // The bill's own instalment re-issued on a further bill: a chain of two or more.
        if (tra(0, 3) == 0) {
            const int oltre = bill++;
            const QString contoOltre = tra(0, 4) == 0 ? QStringLiteral("C9") : conto;
            riga(protocolloEffetto, 1, contoOltre, "RS", oltre, 0, -1, data(5), data(4), 0, 0,
                 tra(0, 3) == 0 ? QStringLiteral("'2023-11-02 00:00:00'") : data(4));
            riga(20000 + oltre, 1, contoOltre, "RB", oltre, 1, 1, data(tra(5, 7)), data(4), 0, 0, data(4));
            riga(20000 + oltre, 1, contoOltre, "AC", 0, 0, -1, data(6), data(tra(5, 8)), 0, 0, data(4));
        }
    }
    // A re-issue on the instalment of its own bill.
    riga(30000, 1, QStringLiteral("C2"), "RS", 9000, 0, -1, data(4), data(3), 1, 0, data(3));
    riga(30000, 1, QStringLiteral("C2"), "RB", 9000, 1, 0, data(4), data(3), 1, 0, data(3));
    return QString(QStringLiteral("INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, "
                          "IdConto, IdTipoMovimento, DataScadenza, DataDocumento, NumDocumento, DataMovimento, Dare, "
                          "Avere, Esposizione, DareDiv, AvereDiv, EsposizioneDiv, EsercizioEP, ProtocolloEP, FlEffetto, "
                          "EsitoEffetto, DataEsito, FlStato, FlLibero01) VALUES\n") +
           righe.join(QStringLiteral(",\n")) + QStringLiteral(";")).toStdString();
}

struct RiemissioniCasuali : DittaEffetti::Ditta {
    inline static const std::string Righe = CompagniaCasuale();
    TXClientDataSet Elenco, Effetti, Incassi;
    RegistriFinti Registri;
    RiemissioniCasuali() : Ditta(Righe.c_str()) { InstallaServiziRegistri(&Registri); }
    ~RiemissioniCasuali() override { InstallaServiziRegistri(nullptr); }
    static QString Valori(TDataSet &d)
    {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList v;
            for (TField *f : d.Fields())
                v << (f->IsNull()                                  ? QStringLiteral("null")
                      : f->Genere() == TField::TGenere::Testo ? f->AsString()
                                                                   : QString::number(f->AsFloat(), 'g', 17));
            r << v.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
    QString Elabora(int blocco, const char *da, const char *a, TDateTime data, int tipo)
    {
        Modulo->RigheDettagliInBlocco = blocco;
        const int n = Modulo->Riemissioni_Elabora(QLatin1String(da), QLatin1String(a), data, EncodeDate(2024, 1, 1),
                                                  &Elenco, &Effetti, &Incassi, false);
        QString r = QString::number(n);
        if (n > 0) {
            // The run's own calculation is TipoCalcolo 0; the other kind and dates on the list's rows.
            double importo = 0;
            TDateTime saldo = 0;
            for (Elenco.First(); !Elenco.Eof(); Elenco.Next()) {
                Modulo->Riemissioni_CalcolaIncassato(&Elenco, tipo, tipo, data, importo, saldo, &Effetti, &Incassi);
                r += QStringLiteral(" %1@%2").arg(importo, 0, 'g', 17).arg(saldo, 0, 'g', 17);
            }
        }
        return r + QLatin1Char('\n') + Valori(Elenco) + QLatin1Char('\n') + Valori(Effetti) + QLatin1Char('\n') +
               Valori(Incassi) + QLatin1Char('\n') + Registri.Eventi.join(QLatin1Char('\n'));
    }
};

TEST_F(RiemissioniCasuali, DettagliLettiInsiemeComeUnoPerUno)
{
    struct Caso {
        const char *Da, *A;
        TDateTime Data;
        int Tipo;
    };
    const Caso casi[] = {{"", "", EncodeDate(2024, 6, 30), 0}, {"C2", "C4", EncodeDate(2024, 5, 15), 1},
                         {"", "C3", EncodeDate(2024, 12, 31), 1}, {"C5", "", EncodeDate(2024, 4, 20), 0}};
    for (const Caso &c : casi) {
        const QString unoPerUno = Elabora(1000000, c.Da, c.A, c.Data, c.Tipo);
        Registri.Eventi.clear();
        const QString insieme = Elabora(0, c.Da, c.A, c.Data, c.Tipo);
        Registri.Eventi.clear();
        EXPECT_EQ(insieme, unoPerUno) << c.Da << "-" << c.A;
        EXPECT_GT(unoPerUno.count(QLatin1Char('\n')), 20) << c.Da << "-" << c.A;
    }
}
} // namespace
