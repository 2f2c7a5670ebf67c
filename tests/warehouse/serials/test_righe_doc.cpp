// The row snapshot of each document kind, from work tables held in memory and from the company's
// tables, on a temporary company.
#include "ditta_matricole.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/query.h"
#include "context/record_magazzino.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/serials/righe_doc.h"

#include <QDateTime>

namespace
{

// A one-record dataset in memory: columns "Name=value" (an integer, a real with a point, a date
// yyyy-MM-dd or a text); "Name=" on its own makes the dataset open and empty.
std::unique_ptr<TXCustomClientDataSet> Record(const QStringList &colonne, bool vuoto = false)
{
    // The column type is guessed from the value's text. A record is left out only through vuoto;
    // "Name=" gives a text column holding an empty string.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    QVariantList valori;
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char('='), 0, 0);
        // The section runs to the end of the string, so a value may itself contain an equals sign.
        const QString v = c.section(QLatin1Char('='), 1);
        bool intero = false, reale = false;
        const int i = v.toInt(&intero);
        const double r = v.toDouble(&reale);
        const QDate data = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
        // The integer is tried first because "3" would also parse as a real: "3" becomes
        // ftInteger, "1.5" and "0.0000001" become ftFloat, "2024-03-10" fails both and is taken as
        // a date, and "MAT1" falls through to text.
        if (intero) {
            ds->FieldDefs.Add(nome, ftInteger);
            valori << i;
        } else if (reale) {
            ds->FieldDefs.Add(nome, ftFloat);
            valori << r;
        } else if (data.isValid()) {
            ds->FieldDefs.Add(nome, ftDateTime);
            // The date is held as a double, like a real. The fill below therefore has to look at
            // the field's type to tell the two apart.
            valori << DataDaQDate(data);
        } else {
            ds->FieldDefs.Add(nome, ftWideString, 40);
            valori << v;
        }
    }
    // The definitions must be complete before this call creates the fields from them. Values can
    // be appended only afterwards.
    ds->CreateDataSet();
    if (!vuoto) {
        ds->Append();
        for (int k = 0; k < valori.size(); ++k) {
            // Definitions and values were added in the same pass, so field k takes value k.
            TField *f = ds->Fields().at(k);
            if (valori[k].metaType().id() == QMetaType::Int)
                f->SetAsInteger(valori[k].toInt());
            else if (valori[k].metaType().id() == QMetaType::Double && f->DataType() == ftDateTime)
                f->SetAsDateTime(valori[k].toDouble());
            else if (valori[k].metaType().id() == QMetaType::Double)
                f->SetAsFloat(valori[k].toDouble());
            else
                f->SetAsString(valori[k].toString());
        }
        // Without the Post the appended record would stay in edit and not be stored.
        ds->Post();
    }
    return ds;
}

// Flattens a snapshot into 18 values split by bars, so that one string comparison covers them
// together and a failure shows the slot that differs. An empty slot is an empty text or a date of
// 0; a number that was not filled shows its default.
QString Riassunto(const TXRigheDocFields &c)
{
    return QStringList{QString::number(c.KTestaDoc()),
                       QString::number(c.KRigoDoc()),
                       QString::number(c.KDettDoc()),
                       c.DataDocumento() == 0 ? QString() : QDateDaData(c.DataDocumento()).toString(QStringLiteral("dd/MM/yyyy")),
                       QString::number(c.TipoRigo()),
                       c.IdProdotto(),
                       c.IdFase(),
                       QString::number(c.IdMagazzino()),
                       c.IdVariante(),
                       c.Gruppo(),
                       c.IdLotto(),
                       c.IdDimensioneD(),
                       c.IdUm(),
                       QString::number(c.FattConvProd()),
                       QString::number(c.Quantita()),
                       QString::number(c.Stato()),
                       c.DescriProd(),
                       c.NomeCampoKR()}
        .join(QLatin1Char('|'));
}

// The detail of a work table: counter, key and state.
const QStringList DettaglioLocale = {QStringLiteral("Contatore=9"), QStringLiteral("KDettQta=8"), QStringLiteral("Stato=2"),
                                     QStringLiteral("IdVariante=V1"), QStringLiteral("Gruppo=G1"), QStringLiteral("IdLotto=L1"),
                                     QStringLiteral("Quantita=1.5"), QStringLiteral("IdDimensioneD=X1")};

// Head and row keys carry different column names for each kind, but the values stay 5 and 6.
// Quantity 3 and state 4 differ on purpose from the detail's 1.5 and 2, so the result tells which
// record was read.
QStringList RigoStandard(const char *kt, const char *kr)
{
    return {QLatin1String(kt) + QStringLiteral("=5"), QLatin1String(kr) + QStringLiteral("=6"), QStringLiteral("TipoRigo=1"),
            QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=2"), QStringLiteral("Quantita=3"),
            QStringLiteral("Stato=4"), QStringLiteral("IdUm=CF"), QStringLiteral("FattConvProd=12"),
            QStringLiteral("IdFase=F1")};
}

} // namespace

TEST_F(DittaMatricole, RigheDiOgniTipoConIBlocchiStandard)
{
    // Three columns with three different days, so the date in the result shows which of them a
    // kind reads.
    const auto testa = Record({QStringLiteral("DataDocumento=2024-03-10"), QStringLiteral("DataMovimento=2024-03-11"),
                               QStringLiteral("_DataMovimento=2024-03-12")});
    const auto dettaglio = Record(DettaglioLocale);
    // The expected strings differ where the kinds do: 16 and 20 leave the dimension empty although
    // the detail has X1, and 20 alone fills the phase from the row's F1.
    const struct {
        int tipo;
        const char *kt, *kr;
        const char *atteso;
    } casi[] = {
        {1, "KFattCliT", "KFattCliR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"},
        {3, "KPackingT", "KPackingR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"},
        {10, "KBolleForT", "KBolleForR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"},
        {11, "KFattForT", "KFattForR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"},
        {13, "KFattAutT", "KFattAutR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"},
        {16, "KPrelieviT", "KPrelieviR", "5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1||CF|12|1.5|2|Prodotto|KRigoDoc"},
        {20, "KBolleTT", "KBolleTR", "5|6|9|10/03/2024|1|MAT1|F1|2|V1|G1|L1||CF|12|1.5|2|Prodotto|KRigoDoc"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        const auto rigo = Record(RigoStandard(c.kt, c.kr));
        TXRigheDocFields f;
        // With a detail the key is its Contatore, 9 and not 8. Quantity 1.5 and state 2 come from
        // it too, while unit CF, factor 12 and warehouse 2 stay the row's.
        f.SetByDataSet(c.tipo, testa.get(), rigo.get(), dettaglio.get());
        EXPECT_EQ(Riassunto(f).toStdString(), std::string(c.atteso));
        // The product's details are read at the first fill.
        ASSERT_NE(f.ArticoloDettagli(), nullptr);
        EXPECT_EQ(f.ArticoloDettagli()->IdProdotto, QStringLiteral("MAT1"));
    }
    // An open but empty detail is not used: the row's values and state.
    const auto vuoto = Record(DettaglioLocale, true);
    const auto rigo = Record(RigoStandard("KFattCliT", "KFattCliR"));
    TXRigheDocFields f;
    // Compared with the first case of the table, the detail key falls to 0, variant, group, lot
    // and dimension are empty, and quantity and state are the row's 3 and 4.
    f.SetByDataSet(1, testa.get(), rigo.get(), vuoto.get());
    EXPECT_EQ(Riassunto(f).toStdString(), std::string("5|6|0|10/03/2024|1|MAT1||2|||||CF|12|3|4|Prodotto|KRigoDoc"));
    // Without a head, the row stands in for it.
    const auto rigoConData = Record(RigoStandard("KFattCliT", "KFattCliR") << QStringLiteral("DataDocumento=2024-01-02"));
    TXRigheDocFields g;
    // A null head is accepted here because the row itself has a DataDocumento column.
    g.SetByDataSet(1, nullptr, rigoConData.get(), nullptr);
    EXPECT_EQ(g.DataDocumento(), GM(2024, 1, 2));
}

TEST_F(DittaMatricole, RigheDiProduzioneEComponenti)
{
    const auto testa = Record({QStringLiteral("DataMovimento=2024-03-11"), QStringLiteral("_DataMovimento=2024-03-12")});
    // Estimate row and component, subcontracting return and component (no phase: no work order).
    const auto prev = Record({QStringLiteral("KPrevT=1"), QStringLiteral("KPrevR=2"), QStringLiteral("IdProdotto=MAT1"),
                              QStringLiteral("IdMagazzino=1"), QStringLiteral("QuantitaPrev=7"), QStringLiteral("Stato=1"),
                              QStringLiteral("IdUm=PZ"), QStringLiteral("FattConvProd=1")});
    TXRigheDocFields a;
    // An estimate row takes its quantity from QuantitaPrev. With neither a head nor a date column
    // the date stays empty, so this kind does not fall back on the working date.
    a.SetByDataSet(5, nullptr, prev.get(), nullptr);
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("1|2|0||0|MAT1||1|||||PZ|1|7|1|Prodotto|KRigoDoc"));
    // For a component the estimate row's key KPrevR moves to the head slot and KPrevD becomes the
    // row key. The product is read from IdComponente.
    const auto comp = Record({QStringLiteral("KPrevR=2"), QStringLiteral("KPrevD=3"), QStringLiteral("IdComponente=MAT2"),
                              QStringLiteral("IdMagazzino=1"), QStringLiteral("Quantita=2"), QStringLiteral("Stato=0"),
                              QStringLiteral("IdUm=PZ"), QStringLiteral("FattConvProd=1")});
    TXRigheDocFields b;
    b.SetByDataSet(98, nullptr, comp.get(), nullptr);
    EXPECT_EQ(Riassunto(b).toStdString(), std::string("2|3|0||0|MAT2||1|||||PZ|1|2|0|Componente|KRigoDoc"));
    // One record serves two kinds, so it carries both products and both keys; each call below must
    // pick its own.
    const auto rientro = Record({QStringLiteral("KMovRieD=4"), QStringLiteral("KMovRieDC=5"), QStringLiteral("IdComponente=MAT2"),
                                 QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=3"), QStringLiteral("Quantita=1"),
                                 QStringLiteral("Stato=0"), QStringLiteral("IdUm=PZ"), QStringLiteral("FattConvProd=1"),
                                 QStringLiteral("IdFase="), QStringLiteral("KOrdTR=77")});
    TXRigheDocFields c;
    // The component reads IdComponente, has KMovRieD as its head key and KMovRieDC as its row key,
    // and takes the date from _DataMovimento, the 12th.
    c.SetByDataSet(96, testa.get(), rientro.get(), nullptr);
    EXPECT_EQ(Riassunto(c).toStdString(), std::string("4|5|0|12/03/2024|0|MAT2||3|||||PZ|1|1|0|Componente|KRigoDoc"));
    TXRigheDocFields d;
    // The return itself reads IdProdotto from the same record, leaves the head key at 0, has
    // KMovRieD as its row key and takes the date from DataMovimento, the 11th.
    d.SetByDataSet(23, testa.get(), rientro.get(), nullptr);
    EXPECT_EQ(Riassunto(d).toStdString(), std::string("0|4|0|11/03/2024|0|MAT1||3|||||PZ|1|1|0|Prodotto|KRigoDoc"));
    // KOrdTR=77 is present, but the empty phase keeps the work order at 0.
    EXPECT_EQ(d.KODL(), 0);

    // A deposit component whose four deposit quantities are zero takes the used quantity; the work
    // order from its component row.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FattConvProd, IdAlternativa) VALUES (1, 2.5, 3);"
                          "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza) VALUES (10, 1, 10);"
                          "INSERT INTO PRDODLComponenti (KODLC, KODL) VALUES (100, 10)"));
    // QuantitaScaRec=0.0000001 is there to show that the quantities are compared with a tolerance:
    // it counts as zero, and the search goes on to QuantitaUti, 6.
    const auto versC = Record({QStringLiteral("KVersamento=6"), QStringLiteral("KVersamentoC=7"), QStringLiteral("IdComponente=MAT2"),
                               QStringLiteral("IdFase=F1"), QStringLiteral("IdVarianteComp=V2"), QStringLiteral("IdMagazzinoScarico=4"),
                               QStringLiteral("IdUm=PZ"), QStringLiteral("QuantitaSca=0"), QStringLiteral("QuantitaScaRec=0.0000001"),
                               QStringLiteral("QuantitaRnl=0"), QStringLiteral("QuantitaUti=6"), QStringLiteral("KODLC=100")});
    TXRigheDocFields e;
    e.SetByDataSet(33, testa.get(), versC.get(), nullptr);
    EXPECT_EQ(Riassunto(e).toStdString(), std::string("6|7|0|11/03/2024|0|MAT2|F1|4|V2||||PZ|2.5|6|0|Componenente|KVersamentoC"));
    // The record carries only KODLC=100. The component row leads to work order 10, its phase row
    // to order 1, and that order gives the factor 2.5 seen above.
    EXPECT_EQ(e.KODL(), 10);
    EXPECT_EQ(e.KODP(), 1);
    // A selected deposit detail with neither unload quantity takes the returned one; the factor
    // from its production order.
    const auto sel = Record({QStringLiteral("FlSelez=1"), QStringLiteral("KVersamento=8"), QStringLiteral("KDettQta=9"),
                             QStringLiteral("KODL=10"), QStringLiteral("IdUm=PZ"), QStringLiteral("IdProdotto=MAT1"),
                             QStringLiteral("IdVariante="), QStringLiteral("IdFase=F1"), QStringLiteral("IdMagazzino=1"),
                             QStringLiteral("Gruppo=G"), QStringLiteral("IdLottoNew=LN"), QStringLiteral("QuantitaSca=0"),
                             QStringLiteral("QuantitaScaRec=0"), QStringLiteral("QuantitaRie=4"), QStringLiteral("KODP=1"),
                             QStringLiteral("IdAlternativa=0")});
    TXRigheDocFields g;
    // The detail's fields are part of the row here, so the detail key is filled, KDettQta 9,
    // although no detail is passed. The lot comes from IdLottoNew, and both unload quantities are
    // 0, so QuantitaRie gives 4.
    g.SetByDataSet(203, testa.get(), sel.get(), nullptr);
    EXPECT_EQ(Riassunto(g).toStdString(), std::string("0|8|9|11/03/2024|0|MAT1|F1|1||G|LN||PZ|2.5|4|0|Prodotto|KVersamento"));
    EXPECT_EQ(g.FlSelez(), 1);
    // A work-order component: the working date, the order from its phase.
    const auto odlc = Record({QStringLiteral("KODL=10"), QStringLiteral("KODLC=100"), QStringLiteral("IdComponente=MAT2"),
                              QStringLiteral("IdFase=F1"), QStringLiteral("IdVarianteComp="), QStringLiteral("IdMagazzinoImpegno=5"),
                              QStringLiteral("IdUm=PZ"), QStringLiteral("Quantita=3")});
    TXRigheDocFields h;
    // KODL=10 fills the head slot and leads through its phase row to order 1 and the factor 2.5.
    // The record has no date of its own, so 15/03/2024 is the fixture's working date.
    h.SetByDataSet(133, nullptr, odlc.get(), nullptr);
    EXPECT_EQ(Riassunto(h).toStdString(), std::string("10|100|0|15/03/2024|0|MAT2|F1|5|||||PZ|2.5|3|0|Componenente|KODLC"));
    EXPECT_EQ(h.KODP(), 1);
}

TEST_F(DittaMatricole, RigheConRegoleProprie)
{
    const auto testa = Record({QStringLiteral("DataDocumento=2024-03-10")});
    // Quantita=1.5 stays in the detail next to QtaSelez=-2, so a selection that read the wrong
    // column would show.
    const auto dettaglio = Record(QStringList(DettaglioLocale) << QStringLiteral("QtaSelez=-2") << QStringLiteral("QuantitaSal=5"));
    QStringList bolla = RigoStandard("KBolleCliT", "KBolleCliR");
    bolla << QStringLiteral("FlSelez=1") << QStringLiteral("QtaSelez=-3") << QStringLiteral("QuantitaSal=8");
    const auto rigo = Record(bolla);
    // Delivery note from a work table: the row's state wins over the detail's.
    TXRigheDocFields a;
    // Quantity 1.5 and key 9 still come from the detail; the state alone is taken from the row, 4
    // instead of 2.
    a.SetByDataSet(0, testa.get(), rigo.get(), dettaglio.get());
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("5|6|9|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|4|Prodotto|KRigoDoc"));
    // In a selection: the row's selected quantity as an absolute value, the detail's with its sign.
    TXRigheDocFields b;
    // The row's QtaSelez is -3 and comes out as 3. Its state 4 is not carried into a selection,
    // which stays at 0.
    b.SetByDataSet(-100, testa.get(), rigo.get(), nullptr);
    EXPECT_EQ(b.Quantita(), 3);
    EXPECT_EQ(b.QuantitaSal(), 8);
    EXPECT_EQ(b.Stato(), 0);
    TXRigheDocFields c;
    // With a detail the sign is kept, -2, and the key is KDettQta, 8, where kind 0 above answered
    // the Contatore, 9.
    c.SetByDataSet(-100, testa.get(), rigo.get(), dettaglio.get());
    EXPECT_EQ(c.Quantita(), -2);
    EXPECT_EQ(c.QuantitaSal(), 5);
    EXPECT_EQ(c.KDettDoc(), 8);
    EXPECT_EQ(c.Stato(), 0);

    // Inventory: the product's primary unit always; the negative-stock flag only when present.
    const QStringList inventario = {QStringLiteral("KInventarioGiac=3"), QStringLiteral("IdProdotto=MAT1"),
                                    QStringLiteral("IdMagazzino=1"), QStringLiteral("Esistenza=-2"), QStringLiteral("IdVariante="),
                                    QStringLiteral("Gruppo="), QStringLiteral("IdLotto="), QStringLiteral("IdDimensioneD=D1"),
                                    QStringLiteral("IdUmDoc=CF")};
    // An inventory head names its date column Data, unlike the document heads.
    const auto data = Record({QStringLiteral("Data=2024-02-01")});
    const auto inv = Record(inventario);
    TXRigheDocFields d;
    // The quantity is the Esistenza with its minus sign. IdUmDoc=CF is passed over in favour of
    // the product's PZ, and the factor is 1 to match that unit.
    d.SetByDataSet(202, data.get(), inv.get(), nullptr);
    EXPECT_EQ(Riassunto(d).toStdString(), std::string("0|3|0|01/02/2024|0|MAT1||1||||D1|PZ|1|-2|0|Prodotto|KRigoDoc"));
    EXPECT_EQ(d.FlEsiNegativa(), 0);
    const auto invNeg = Record(QStringList(inventario) << QStringLiteral("_FlEsiNegativa=1"));
    TXRigheDocFields e;
    // The only difference from the call before is the added column. Without it the flag was 0 and
    // nothing was raised, so this column is optional.
    e.SetByDataSet(202, data.get(), invNeg.get(), nullptr);
    EXPECT_EQ(e.FlEsiNegativa(), 1);

    // A customer-order row in a fulfilment: the detail's state and counter when it has them.
    const auto ordine = Record({QStringLiteral("KOrdiniCliT=1"), QStringLiteral("KOrdiniCliR=2"), QStringLiteral("TipoRigo=1"),
                                QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=1"), QStringLiteral("IdUm=PZ"),
                                QStringLiteral("FattConvProd=1"), QStringLiteral("FlErrore=0"), QStringLiteral("FlSelez=1"),
                                QStringLiteral("InEvasione=-4")});
    TXRigheDocFields f;
    // InEvasione=-4 is read from the row as an absolute value, 4, as in a selection. With no head,
    // the date is the working date.
    f.SetByDataSet(-101, nullptr, ordine.get(), nullptr);
    EXPECT_EQ(f.Quantita(), 4);
    EXPECT_EQ(f.DataDocumento(), GM(2024, 3, 15));
    // This detail has neither a Contatore nor a Stato column, so filling from it must not depend
    // on either.
    const auto evaso = Record({QStringLiteral("KDettQta=7"), QStringLiteral("IdVariante="), QStringLiteral("Gruppo="),
                               QStringLiteral("IdLotto=L"), QStringLiteral("InEvasione=-1"), QStringLiteral("IdDimensioneD=")});
    TXRigheDocFields g;
    // The detail's quantity keeps its sign, -1, and its key is KDettQta, 7. The state remains 0
    // since there is no column to read it from.
    g.SetByDataSet(-101, nullptr, ordine.get(), evaso.get());
    EXPECT_EQ(g.KDettDoc(), 7);
    EXPECT_EQ(g.Quantita(), -1);
    EXPECT_EQ(g.Stato(), 0);

    // A code outside the tables: only the word, the row key's name and the product details.
    TXRigheDocFields h;
    // The row holds MAT1 and a quantity, yet neither is read: the product stays empty and the
    // numbers keep their defaults, with 1 for the conversion factor.
    h.SetByDataSet(777, testa.get(), rigo.get(), dettaglio.get());
    EXPECT_EQ(Riassunto(h).toStdString(), std::string("0|0|0||0|||0||||||1|0|0|Prodotto|KRigoDoc"));
    EXPECT_NE(h.ArticoloDettagli(), nullptr);

    // A column the code reads and the row lacks raises.
    const auto monco = Record({QStringLiteral("KFattCliT=1")});
    TXRigheDocFields i;
    // The record has the head key but not the columns that follow, so the fill stops with an
    // exception instead of putting zeros in their place.
    EXPECT_THROW(i.SetByDataSet(1, testa.get(), monco.get(), nullptr), std::exception);
}

TEST_F(DittaMatricole, RigheDiMovimentoDallaDitta)
{
    // The three movements differ in what decides the unit: blank unit with a known product, blank
    // unit with an unknown product, and a unit of its own.
    Esegui(QStringLiteral("INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, IdProdotto, "
                          "IdMagazzino1, Quantita, IdUmDoc, FattConvProd) VALUES (1, 2024, 1, '2024-03-01 00:00:00', "
                          "'MAT1', 2, 5, '', 1), (2, 2024, 2, '2024-03-02 00:00:00', 'NONCE', 2, 1, '', 1), (3, 2024, "
                          "3, '2024-03-03 00:00:00', 'MAT1', 2, 1, 'CF', 1)"));
    TXQuery q;
    q.SetDatabase(&Db);
    q.SetCommandText(QStringLiteral("SELECT * FROM MovMagazzino ORDER BY KMovMag"));
    // The open query is passed as the row itself, so SetByDataSet reads whatever record it stands
    // on; each Next below moves to the next case.
    q.Open();
    // Rows of the company: no state is read (the table has none); the detail's key is KDettQta.
    const auto dettaglio = Record(DettaglioLocale);
    TXRigheDocFields a;
    // The detail is an in-memory record with Contatore 9, yet the key is 8. The blank unit is
    // filled with the product's PZ, and the detail's state 2 is left out.
    a.SetByDataSet(99, nullptr, &q, dettaglio.get());
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("0|1|8|01/03/2024|0|MAT1||2|V1|G1|L1|X1|PZ|1|1.5|0|Prodotto|KRigoDoc"));
    // A product missing from the registry leaves the unit empty; the document's unit wins.
    q.Next();
    TXRigheDocFields b;
    // The unknown product must not raise: the fill completes with an empty unit.
    b.SetByDataSet(99, nullptr, &q, nullptr);
    EXPECT_EQ(b.IdUm(), QString());
    q.Next();
    TXRigheDocFields c;
    c.SetByDataSet(99, nullptr, &q, nullptr);
    EXPECT_EQ(c.IdUm(), QStringLiteral("CF"));
    q.Close();
    // The same row from a work table reads its state.
    const auto locale = Record({QStringLiteral("KMovMag=1"), QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino1=2"),
                                QStringLiteral("Quantita=5"), QStringLiteral("IdUmDoc="), QStringLiteral("FattConvProd=1"),
                                QStringLiteral("Stato=3"), QStringLiteral("DataMovimento=2024-03-01")});
    TXRigheDocFields d;
    // The same movement as the first one above, but with no detail: quantity 5 is the row's own,
    // and state 3 is now read.
    d.SetByDataSet(99, nullptr, locale.get(), nullptr);
    EXPECT_EQ(Riassunto(d).toStdString(), std::string("0|1|0|01/03/2024|0|MAT1||2|||||PZ|1|5|3|Prodotto|KRigoDoc"));
}

TEST_F(DittaMatricole, ElencoDiRighe)
{
    auto elenco = CreaElencoRigheDoc();
    EXPECT_EQ(elenco->Count(), 0);
    auto rigo = CreaRigheDoc();
    // The raw pointer is kept because the move below empties rigo. The list owns the object from
    // then on, and p stays valid only while the list holds it.
    TXRigheDoc *p = rigo.get();
    ASSERT_NE(p->Campi(), nullptr);
    elenco->Add(std::move(rigo));
    EXPECT_EQ(elenco->Count(), 1);
    // The same address proves that the list stores the object itself and not a copy.
    EXPECT_EQ(elenco->RigoDoc(0), p);
    // With one row the only valid index is 0, so both neighbours are tried: 1, just past the end,
    // and -1.
    EXPECT_THROW(elenco->GetRigoDoc(1), std::exception);
    EXPECT_THROW(elenco->GetRigoDoc(-1), std::exception);
}

TEST_F(DittaMatricole, RientroDaTerzistaConIlSuoOrdineDiLavoro)
{
    const auto testa = Record({QStringLiteral("DataMovimento=2024-03-11")});
    // The columns are kept as a list because the return's component further down is built from the
    // same ones plus three more.
    QStringList colonne = {QStringLiteral("KMovRieD=4"), QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=3"),
                           QStringLiteral("Quantita=1"), QStringLiteral("Stato=0"), QStringLiteral("IdUm=PZ"),
                           QStringLiteral("FattConvProd=1"), QStringLiteral("IdFase=F1"), QStringLiteral("KOrdTR=77")};
    const auto rientro = Record(colonne);
    // Without the work-cycle module: no work order, the phase is the last when no next one is known.
    TXRigheDocFields a;
    // The phase F1 and KOrdTR=77 are both there, so it is the absence of the module that leaves
    // the work order at 0.
    a.SetByDataSet(23, testa.get(), rientro.get(), nullptr);
    EXPECT_EQ(a.KODL(), 0);
    EXPECT_TRUE(a.FlUltimaFase());

    // With production: the work order of the subcontracting order row, its order, whether its phase
    // is the last, and the phases around it.
    Esegui(QStringLiteral("INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (1, 77, 32, 10);"
                          "INSERT INTO PRDODP (KODP) VALUES (1);"
                          "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (10, 1, 1, 'F1'), (11, 1, 2, 'F2')"));
    // The assignment replaces the user's module list whole, so the codes that are still needed
    // have to be repeated beside the production one.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SMAT"), QStringLiteral("SPRB")});
    // The module is not passed to SetByDataSet, but the work-order lookups depend on its presence,
    // so it has to live until the end of the test.
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(&Db);
    TXRigheDocFields b;
    // KOrdTR 77 finds the work request, whose KRigoDoc 10 is the work order, and that belongs to
    // order 1. Its phase F1 is number 1 of two, so it is not the last and F2 comes next.
    b.SetByDataSet(23, testa.get(), rientro.get(), nullptr);
    EXPECT_EQ(b.KODL(), 10);
    EXPECT_EQ(b.KODP(), 1);
    EXPECT_FALSE(b.FlUltimaFase());
    EXPECT_EQ(b.IdFaseSucc(), QStringLiteral("F2"));
    // The return's component: the work order and its order, no phase check.
    const auto comp = Record(QStringList(colonne) << QStringLiteral("KMovRieDC=5") << QStringLiteral("IdComponente=MAT2")
                                                  << QStringLiteral("_DataMovimento=2024-03-12"));
    TXRigheDocFields c;
    // The same record is passed as head and as row, which works because it also carries the
    // _DataMovimento that kind 96 reads from its head.
    c.SetByDataSet(96, comp.get(), comp.get(), nullptr);
    EXPECT_EQ(c.KODL(), 10);
    EXPECT_EQ(c.KODP(), 1);
    EXPECT_EQ(c.IdFaseSucc(), QString());
    // An empty phase reads no work-order data.
    const auto senzaFase = Record({QStringLiteral("KMovRieD=4"), QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=3"),
                                   QStringLiteral("Quantita=1"), QStringLiteral("Stato=0"), QStringLiteral("IdUm=PZ"),
                                   QStringLiteral("FattConvProd=1"), QStringLiteral("IdFase=")});
    TXRigheDocFields d;
    // This record has no KOrdTR column at all, and the fill still succeeds. The last-phase flag
    // stays false, unlike the first case, where a phase was given but no next one was known.
    d.SetByDataSet(23, testa.get(), senzaFase.get(), nullptr);
    EXPECT_EQ(d.KODL(), 0);
    EXPECT_FALSE(d.FlUltimaFase());
}

TEST_F(DittaMatricole, RichiestaEMovimentoDiLocazione)
{
    // Two dates again, to tell the kinds apart: the request takes DataDocumento, the 10th, and the
    // location movement DataMovimento, the 11th.
    const auto testa = Record({QStringLiteral("DataDocumento=2024-03-10"), QStringLiteral("DataMovimento=2024-03-11")});
    const auto richiesta = Record({QStringLiteral("KPRDRichiesta=3"), QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzino=2"),
                                   QStringLiteral("Quantita=4"), QStringLiteral("IdUm=PZ"), QStringLiteral("FattConvProd=1"),
                                   QStringLiteral("IdVariante=V"), QStringLiteral("IdLottoRientro=LR")});
    TXRigheDocFields a;
    // Kind 30 ignores the detail it is given: its key stays 0, the quantity is the row's 4 and the
    // lot comes from IdLottoRientro. The temporary record lives until the end of this statement,
    // long enough for the call.
    a.SetByDataSet(30, testa.get(), richiesta.get(), Record(DettaglioLocale).get());
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("0|3|0|10/03/2024|0|MAT1||2|V||LR||PZ|1|4|0|Prodotto|KRigoDoc"));
    // The warehouse and the location are read from the SCA columns, and the location A-01 lands in
    // the group's slot. FattConvProd=3 is there to show that it is not read.
    const auto locazione = Record({QStringLiteral("KMovLocazioniT=1"), QStringLiteral("KMovLocazioniR=2"),
                                   QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdMagazzinoSCA=6"), QStringLiteral("Quantita=1"),
                                   QStringLiteral("Stato=1"), QStringLiteral("IdUm=PZ"), QStringLiteral("IdVariante="),
                                   QStringLiteral("IdCollocazioneSCA=A-01"), QStringLiteral("IdLotto=L"), QStringLiteral("FattConvProd=3")});
    TXRigheDocFields b;
    b.SetByDataSet(201, testa.get(), locazione.get(), nullptr);
    // The factor stays 1.
    EXPECT_EQ(Riassunto(b).toStdString(), std::string("1|2|0|11/03/2024|0|MAT1||6||A-01|L||PZ|1|1|1|Prodotto|KRigoDoc"));
}

TEST(ParametriMatricoleDaEventi, Inizializza)
{
    TParamGenMatricoleDaEventi p;
    p.FlTipo = 3;
    p.KRigoDoc = 9;
    p.Quantita = 2;
    // The reset does not clear everything to zero: the two type fields go to -1, while the key and
    // the quantity go to 0 and the dataset pointer to null.
    p.Inizializza();
    EXPECT_EQ(p.FlTipo, -1);
    EXPECT_EQ(p.FlTipoQuantita, -1);
    EXPECT_EQ(p.KRigoDoc, 0);
    EXPECT_EQ(p.Quantita, 0);
    EXPECT_EQ(p.DsDati, nullptr);
}

TEST_F(DittaMatricole, VenditaAlDettaglioConIlDettaglioSullaDitta)
{
    const auto testa = Record({QStringLiteral("DataDocumento=2024-03-10")});
    const auto rigo = Record(RigoStandard("KVenditaDettT", "KVenditaDettR"));
    // A detail read from the company answers its KDettQta, one from a work table its counter; the
    // state comes from the detail while the rows are a work table's.
    TXQuery suDitta;
    // The query returns constants with both KDettQta 8 and Contatore 9, so the key in the result
    // shows which of the two was chosen.
    suDitta.SetDatabase(&Db);
    suDitta.SetCommandText(QStringLiteral("SELECT 8 AS KDettQta, 9 AS Contatore, 2 AS Stato, 'V1' AS IdVariante, 'G1' AS "
                                          "Gruppo, 'L1' AS IdLotto, 1.5 AS Quantita, 'X1' AS IdDimensioneD"));
    suDitta.Open();
    TXRigheDocFields a;
    // Only the key follows the detail's origin. The other values match those of an in-memory
    // detail, state 2 included, because the row is still a work table's.
    a.SetByDataSet(6, testa.get(), rigo.get(), &suDitta);
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("5|6|8|10/03/2024|1|MAT1||2|V1|G1|L1|X1|CF|12|1.5|2|Prodotto|KRigoDoc"));
    TXRigheDocFields b;
    // The same values from an in-memory record switch the key to the Contatore, 9.
    b.SetByDataSet(6, testa.get(), rigo.get(), Record(DettaglioLocale).get());
    EXPECT_EQ(b.KDettDoc(), 9);
    // Rows of the company: no state from the detail.
    TXQuery righe;
    righe.SetDatabase(&Db);
    righe.SetCommandText(QStringLiteral("SELECT 5 AS KVenditaDettT, 6 AS KVenditaDettR, 1 AS TipoRigo, 'MAT1' AS "
                                        "IdProdotto, 2 AS IdMagazzino, 3 AS Quantita, 'CF' AS IdUm, 12 AS FattConvProd"));
    righe.Open();
    TXRigheDocFields c;
    // The rows have no Stato column, and the detail's state 2 is not used in its place, so the
    // state stays 0.
    c.SetByDataSet(6, testa.get(), &righe, &suDitta);
    EXPECT_EQ(c.KDettDoc(), 8);
    EXPECT_EQ(c.Stato(), 0);
}

TEST_F(DittaMatricole, VersamentoPrelievoEInventarioDiFase)
{
    // One order with two phases: work order 10 for F1, then 11 for F2. The deposit below is on the
    // second, so it has a phase before it and none after.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FattConvProd, IdAlternativa) VALUES (1, 2.5, 0);"
                          "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (10, 1, 1, 'F1'), (11, 1, 2, 'F2')"));
    // The module has to stay alive through the calls below, which look up work orders and
    // neighbouring phases without being handed it.
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(&Db);
    const auto testa = Record({QStringLiteral("DataMovimento=2024-03-11"), QStringLiteral("DataDocumento=2024-03-10"),
                               QStringLiteral("Data=2024-02-01")});
    // A deposit of the last phase: the first present of the unload quantities, the work order's
    // factor, the phase before; its detail by the same rule.
    const auto versamento = Record({QStringLiteral("KVersamento=4"), QStringLiteral("KODL=11"), QStringLiteral("IdUm=PZ"),
                                    QStringLiteral("IdProdotto=MAT1"), QStringLiteral("IdVariante=V"), QStringLiteral("IdFase=F2"),
                                    QStringLiteral("IdMagazzino=3"), QStringLiteral("QuantitaSca=0"),
                                    QStringLiteral("QuantitaScaRec=0"), QStringLiteral("QuantitaRnl=2"),
                                    QStringLiteral("QuantitaRie=7")});
    TXRigheDocFields a;
    // The quantities are tried in order: QuantitaSca 0, QuantitaScaRec 0, then QuantitaRnl 2,
    // which is taken, so QuantitaRie 7 is not reached. KODL 11 leads to order 1 and its factor
    // 2.5.
    a.SetByDataSet(32, testa.get(), versamento.get(), nullptr);
    EXPECT_EQ(Riassunto(a).toStdString(), std::string("0|4|0|11/03/2024|0|MAT1|F2|3|V||||PZ|2.5|2|0|Prodotto|KVersamento"));
    EXPECT_TRUE(a.FlUltimaFase());
    EXPECT_EQ(a.KODP(), 1);
    EXPECT_EQ(a.IdFasePrec(), QStringLiteral("F1"));
    const auto dettaglio = Record({QStringLiteral("KVersamentoD=6"), QStringLiteral("Gruppo=G"), QStringLiteral("IdLotto=L"),
                                   QStringLiteral("QuantitaSca=0"), QStringLiteral("QuantitaScaRec=0"),
                                   QStringLiteral("QuantitaRnl=0"), QStringLiteral("QuantitaRie=5")});
    TXRigheDocFields b;
    // The detail's first three quantities are 0, so its QuantitaRie 5 is taken and the row's 2 is
    // not. Key, group and lot are the detail's too, while the variant V remains the row's.
    b.SetByDataSet(32, testa.get(), versamento.get(), dettaglio.get());
    EXPECT_EQ(Riassunto(b).toStdString(), std::string("0|4|6|11/03/2024|0|MAT1|F2|3|V|G|L||PZ|2.5|5|0|Prodotto|KVersamento"));

    // A production picking voucher and its detail.
    const auto buono = Record({QStringLiteral("KBPT=1"), QStringLiteral("KBPR=2"), QStringLiteral("IdProdotto=MAT2"),
                               QStringLiteral("IdFase=F1"), QStringLiteral("IdMagazzinoProv=4"), QStringLiteral("Quantita=3"),
                               QStringLiteral("IdUm=PZ"), QStringLiteral("FattConvProd=1"), QStringLiteral("IdVariante=")});
    const auto dettBuono = Record({QStringLiteral("KBPRD=8"), QStringLiteral("Gruppo=G2"), QStringLiteral("IdLotto=L2"),
                                   QStringLiteral("Quantita=1")});
    TXRigheDocFields c;
    // The quantity is the detail's 1 and not the voucher's 3, and the detail key is KBPRD. The
    // warehouse comes from IdMagazzinoProv, and of the head's three dates DataDocumento is the one
    // read.
    c.SetByDataSet(34, testa.get(), buono.get(), dettBuono.get());
    EXPECT_EQ(Riassunto(c).toStdString(), std::string("1|2|8|10/03/2024|0|MAT2|F1|4||G2|L2||PZ|1|1|0|Prodotto|KBPR"));

    // A phase inventory count: the product's primary unit always, the phase, no dimension.
    const auto inventario = Record({QStringLiteral("KCLVInventarioGiac=3"), QStringLiteral("IdProdotto=MAT1"),
                                    QStringLiteral("IdFase=F1"), QStringLiteral("IdMagazzino=1"), QStringLiteral("Esistenza=4"),
                                    QStringLiteral("IdVariante="), QStringLiteral("Gruppo="), QStringLiteral("IdLotto=L3"),
                                    QStringLiteral("IdDimensioneD=D1"), QStringLiteral("IdUmDoc=CF")});
    TXRigheDocFields d;
    // The row carries D1 and CF, but the dimension slot stays empty and the unit is PZ. The
    // warehouse inventory, kind 202, keeps the dimension and leaves out the phase instead.
    d.SetByDataSet(212, testa.get(), inventario.get(), nullptr);
    EXPECT_EQ(Riassunto(d).toStdString(), std::string("0|3|0|01/02/2024|0|MAT1|F1|1|||L3||PZ|1|4|0|Prodotto|KRigoDoc"));
}
