// The serials of production deposits (from the order's requests, from the phase warehouse, given
// again to the produced item) and of shop-floor events.
#include "ditta_matricole.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

namespace
{

// A dataset in memory: "Name:i" an integer, "Name:f" a real, "Name:d" a date (yyyy-MM-dd), anything
// else a text; one list of values per row.
std::unique_ptr<TXCustomClientDataSet> TabellaPrdMat(const QString &colonne, const QList<QVariantList> &righe)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString tipo = c.section(QLatin1Char(':'), 1);
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 40);
    }
    ds->CreateDataSet();
    for (const QVariantList &r : righe) {
        ds->Append();
        for (int k = 0; k < r.size(); ++k) {
            TField *f = ds->Fields().at(k);
            if (f->DataType() == ftDateTime)
                f->SetAsDateTime(DataDaQDate(QDate::fromString(r[k].toString(), QStringLiteral("yyyy-MM-dd"))));
            else if (f->DataType() == ftInteger)
                f->SetAsInteger(r[k].toInt());
            else if (f->DataType() == ftFloat)
                f->SetAsFloat(r[k].toDouble());
            else
                f->SetAsString(r[k].toString());
        }
        ds->Post();
    }
    ds->First();
    return ds;
}

const QString ColonneSerialiPrd = QStringLiteral("KDettMat:i FlTipoDocumento:i KTestaDoc:i KRigoDoc:i KDettDoc:i IdProdotto "
                                                 "IdMatricola Quantita:f IdMagazzino:i IdFase IdVariante Gruppo IdLotto "
                                                 "IdDimensioneD KDettMatEva:i FlTipoMovimento:i");
// A deposit of MAT2 at phase F2 (work-order line 11, after F1) into warehouse 3, of 2.
const QString ColonneVersamentoPrd = QStringLiteral("KVersamento:i KODL:i DataMovimento:d IdUm IdProdotto IdVariante IdFase "
                                                    "IdMagazzino:i QuantitaSca:f QuantitaScaRec:f QuantitaRnl:f "
                                                    "QuantitaRie:f");
// Its component MAT2 at phase F1, taken from warehouse 5.
const QString ColonneComponentePrd = QStringLiteral("KVersamento:i KVersamentoC:i DataMovimento:d IdComponente IdFase "
                                                    "IdVarianteComp IdMagazzinoScarico:i IdUm QuantitaSca:f "
                                                    "QuantitaScaRec:f QuantitaRnl:f QuantitaUti:f KODLC:i");

struct MatricoleProduzione : DittaMatricole {
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TXCustomClientDataSet> Versamento =
        TabellaPrdMat(ColonneVersamentoPrd, {{4, 11, "2024-03-10", "PZ", "MAT2", "", "F2", 3, 0, 0, 0, 2}});
    std::unique_ptr<TXCustomClientDataSet> Componente =
        TabellaPrdMat(ColonneComponentePrd, {{4, 40, "2024-03-10", "MAT2", "F1", "", 5, "PZ", 0, 0, 0, 1, 0}});
    std::unique_ptr<TXCustomClientDataSet> SerialiR = TabellaPrdMat(ColonneSerialiPrd, {});
    std::unique_ptr<TXCustomClientDataSet> SerialiC = TabellaPrdMat(ColonneSerialiPrd, {});
    int KDett = 0;

    MatricoleProduzione()
    {
        Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FattConvProd) VALUES (1, 1);"
                              "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (10, 1, 1, 'F1'), (11, 1, 2, "
                              "'F2');"
                              "INSERT INTO PRDRichieste (KPRDRichiesta, KODP) VALUES (7, 1)"));
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(&Db);
    }
    ~MatricoleProduzione() override { Cicli.reset(); }

    void Seriale(int tipo, int testa, int rigo, const char *matricola, double quantita, int movimento = 0,
                 const char *fase = "", int magazzino = 0, const char *prodotto = "MAT2", int dett = 0)
    {
        Esegui(QStringLiteral("INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, "
                              "FlTipoMovimento, IdProdotto, IdMatricola, Quantita, IdFase, IdMagazzino) VALUES (%1, %2, "
                              "%3, %4, %5, %6, '%7', '%8', %9, '%10', %11)")
                   .arg(++KDett + 100)
                   .arg(tipo)
                   .arg(testa)
                   .arg(rigo)
                   .arg(dett)
                   .arg(movimento)
                   .arg(QLatin1String(prodotto), QLatin1String(matricola))
                   .arg(quantita)
                   .arg(QLatin1String(fase))
                   .arg(magazzino));
    }
    void Matricole(std::initializer_list<const char *> codici, int stato, int prenotato)
    {
        for (const char *c : codici)
            Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat, FlStato, FlPrenotato) "
                                  "VALUES ('MAT2', '%1', 'SN', %2, %3)")
                       .arg(QLatin1String(c))
                       .arg(stato)
                       .arg(prenotato));
    }
    // serial:type:head/row/detail:sign:fulfilled:warehouse:phase, row by row.
    static QString Righe(TDataSet *ds)
    {
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            auto t = [ds](const char *c) { return ds->FieldByName(QLatin1String(c))->AsString(); };
            r << t("IdMatricola") + QLatin1Char(':') + t("FlTipoDocumento") + QLatin1Char(':') + t("KTestaDoc") +
                     QLatin1Char('/') + t("KRigoDoc") + QLatin1Char('/') + t("KDettDoc") + QLatin1Char(':') +
                     t("FlTipoMovimento") + QLatin1Char(':') + t("KDettMatEva") + QLatin1Char(':') + t("IdMagazzino") +
                     QLatin1Char(':') + t("IdFase");
        }
        return r.join(QLatin1Char(' '));
    }
};

} // namespace

// At the last phase the produced item takes the serials its order's requests reserved, in order,
// passing over one that does not fit, one already deposited, one already given in this work.
TEST_F(MatricoleProduzione, SerialiDalleRichiesteDellOrdine)
{
    Matricole({"R0", "R1", "R2", "R3", "R4"}, 0, 1);
    Seriale(30, 0, 7, "R0", 1);
    Seriale(30, 0, 7, "R1", 1);
    Seriale(30, 0, 7, "R2", 2);
    Seriale(30, 0, 7, "R3", 1);
    Seriale(30, 0, 7, "R4", 1);
    Seriale(32, 0, 99, "R4", 1);
    TListaMatricole lista{{ChiaveMatricola(QStringLiteral("MAT2"), QStringLiteral("R0")), 1}}, listaC;
    Modulo->AssegnaMatricoleProduzione(32, Versamento.get(), nullptr, SerialiR.get(), Componente.get(), nullptr,
                                       SerialiC.get(), lista, listaC);
    EXPECT_EQ(Righe(SerialiR.get()), QStringLiteral("R1:32:0/4/0:1:102:3:F2 R3:32:0/4/0:1:104:3:F2"));
    EXPECT_EQ(Righe(SerialiC.get()), QString());
    EXPECT_EQ(lista.size(), 3);
    EXPECT_TRUE(lista.contains(ChiaveMatricola(QStringLiteral("MAT2"), QStringLiteral("R3"))));

    // Called again with the events' serials kept, the deposit's serials already in the caller's rows
    // count as done: nothing more is given.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '04', 'FlGesMatricole=1')"));
    Modulo->AssegnaMatricoleProduzione(32, Versamento.get(), nullptr, SerialiR.get(), Componente.get(), nullptr,
                                       SerialiC.get(), lista, listaC);
    EXPECT_EQ(SerialiR->RecordCount(), 2);
}

// Before the last phase, with serials given phase by phase: the component takes the serials of the
// phase warehouse (after the two deposit types found nothing), passing over the one an earlier partial
// deposit of the same position already took and stopping at the first that exceeds its quantity;
// the produced item at the same position takes them too.
TEST_F(MatricoleProduzione, SerialiDalMagazzinoDiFase)
{
    Configura(QStringLiteral("FlGesMatricole=1\nFlAssegnaMatPrdUF=0"));
    Matricole({"C1", "C2", "C3"}, 1, 0);
    for (const char *c : {"C1", "C2", "C3"})
        Seriale(199, 0, 60, c, 1, 1, "F1", 5);
    Seriale(33, 3, 30, "C1", 1, -1, "F1", 5);
    TListaMatricole lista, listaC;
    Modulo->AssegnaMatricoleProduzione(32, Versamento.get(), nullptr, SerialiR.get(), Componente.get(), nullptr,
                                       SerialiC.get(), lista, listaC);
    EXPECT_EQ(Righe(SerialiC.get()), QStringLiteral("C2:33:4/40/0:-1:0:5:F1"));
    EXPECT_EQ(Righe(SerialiR.get()), QStringLiteral("C2:32:0/4/0:1:0:3:F2"));
    EXPECT_EQ(listaC.keys(), QList<QString>{ChiaveMatricola(QStringLiteral("MAT2"), QStringLiteral("C2"))});

    // With deposits in the phase warehouse, those come first: C3 deposited (32) is the one found.
    SerialiR = TabellaPrdMat(ColonneSerialiPrd, {});
    SerialiC = TabellaPrdMat(ColonneSerialiPrd, {});
    Seriale(32, 0, 50, "C3", 1, 1, "F1", 5);
    TListaMatricole lista2, listaC2;
    Modulo->AssegnaMatricoleProduzione(32, Versamento.get(), nullptr, SerialiR.get(), Componente.get(), nullptr,
                                       SerialiC.get(), lista2, listaC2);
    EXPECT_EQ(Righe(SerialiC.get()), QStringLiteral("C3:33:4/40/0:-1:0:5:F1"));
}

// The produced item is given its components' serials again: its own rows go, the components' rows
// of each component position come, and the caller's filters are put back.
TEST_F(MatricoleProduzione, RiassegnaAlComposto)
{
    Configura(QStringLiteral("FlGesMatricole=1\nFlAssegnaMatPrdUF=0"));
    auto r = TabellaPrdMat(ColonneSerialiPrd, {{0, 32, 0, 4, 0, "MAT2", "X1", 1, 3, "F2", "", "", "", "", 0, 1},
                                               {0, 32, 0, 8, 0, "MAT2", "Y9", 1, 3, "F2", "", "", "", "", 0, 1}});
    auto c = TabellaPrdMat(ColonneSerialiPrd, {{0, 33, 4, 40, 0, "MAT2", "C7", 1, 5, "F1", "", "", "", "", 0, -1},
                                               {0, 33, 4, 41, 0, "MAT2", "C8", 1, 5, "F1", "", "", "", "", 0, -1}});
    c->SetFilter(QStringLiteral("KRigoDoc = 41"));
    c->SetFiltered(true);
    Modulo->RiassegnaMatricoleComposto(32, Versamento.get(), nullptr, r.get(), Componente.get(), nullptr, c.get());
    EXPECT_FALSE(r->Filtered());
    EXPECT_EQ(Righe(r.get()), QStringLiteral("Y9:32:0/8/0:1:0:3:F2 C7:32:0/4/0:1:0:3:F2"));
    EXPECT_TRUE(c->Filtered());
    EXPECT_EQ(c->Filter(), QStringLiteral("KRigoDoc = 41"));

    // Serials given at the last phase: the produced item keeps its own.
    Configura(QStringLiteral("FlGesMatricole=1"));
    Modulo->RiassegnaMatricoleComposto(32, Versamento.get(), nullptr, r.get(), Componente.get(), nullptr, c.get());
    r->SetFiltered(false);
    EXPECT_EQ(r->RecordCount(), 2);
}

// The serials of events, by position: the good quantity takes positions 1 to 3, the scrap 3 to 5,
// the third already given and still counted; a detail doubles each deposit row; components go
// to their component rows; the reusable-scrap kind 1 takes nothing.
TEST_F(MatricoleProduzione, SerialiDagliEventi)
{
    Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, FlChiuso, KMovimentiBM) VALUES (1, 1, 50)"));
    for (const char *e : {"E1", "E2", "E3", "E4", "E5", "E6"})
        Seriale(232, 0, 1, e, 1);
    Seriale(233, 1, 2, "K1", 1, 0, "", 0, "MAT1");
    Seriale(233, 1, 2, "K2", 1, 0, "", 0, "MAT1");
    auto dati = TabellaPrdMat(QStringLiteral("KVersamento:i KVersamentoC:i"), {{900, 901}});
    auto datiD = TabellaPrdMat(QStringLiteral("KVersamentoD:i KVersamentoCD:i"), {{910, 911}});
    auto dest = TabellaPrdMat(ColonneSerialiPrd, {});
    TListaMatricole lista;
    TParamGenMatricoleDaEventi p;
    p.Inizializza();
    p.FlTipo = 0;
    p.KRigoDoc = 50;
    p.FlTipoQuantita = 0;
    p.Quantita = 3;
    p.DsDati = dati.get();
    p.DsMatricole = dest.get();
    Modulo->AssegnaMatricoleDaEventi(p, lista);
    EXPECT_EQ(Righe(dest.get()), QStringLiteral("E1:32:0/900/0:0:0:0: E2:32:0/900/0:0:0:0: E3:32:0/900/0:0:0:0:"));

    dest = TabellaPrdMat(ColonneSerialiPrd, {});
    p.DsMatricole = dest.get();
    p.DsDatiD = datiD.get();
    p.FlTipoQuantita = 2;
    p.QuantitaSca = 2;
    Modulo->AssegnaMatricoleDaEventi(p, lista);
    EXPECT_EQ(Righe(dest.get()), QStringLiteral("E4:32:0/900/0:0:0:0: E4:32:0/900/910:0:0:0: E5:32:0/900/0:0:0:0: "
                                                "E5:32:0/900/910:0:0:0:"));
    p.FlTipoQuantita = 1;
    Modulo->AssegnaMatricoleDaEventi(p, lista);
    EXPECT_EQ(dest->RecordCount(), 4);

    dest = TabellaPrdMat(ColonneSerialiPrd, {});
    p.DsMatricole = dest.get();
    p.FlTipo = 1;
    p.FlTipoQuantita = 0;
    p.KTestaDoc = 1;
    p.KRigoDoc = 2;
    p.Quantita = 5;
    Modulo->AssegnaMatricoleDaEventi(p, lista);
    EXPECT_EQ(Righe(dest.get()), QStringLiteral("K1:33:900/901/911:0:0:0: K2:33:900/901/911:0:0:0:"));
    EXPECT_EQ(lista.size(), 7);
}

// Closed events whose serials are not yet in an (elaborated) movement; the serial quantity of a
// row, from the company, else from the caller's rows with their filter off.
TEST_F(MatricoleProduzione, ElenchiEConteggiDegliEventi)
{
    Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, FlChiuso, KMovimentiBM) VALUES (1, 1, 0), (2, 1, 60), "
                          "(3, 1, 61), (4, 0, 0);"
                          "INSERT INTO PRDMovimentiBM (KMovimentiBM, FlElaborato) VALUES (60, 0), (61, 1)"));
    Seriale(232, 0, 1, "E1", 1);
    Seriale(233, 1, 5, "K1", 1, 0, "", 0, "MAT1");
    Seriale(232, 0, 2, "E2", 1);
    Seriale(232, 0, 3, "E3", 1);
    Seriale(232, 0, 4, "E4", 1);
    const auto chiavi = [](const TListaMatricole &l) {
        QStringList r;
        for (auto it = l.begin(); it != l.end(); ++it)
            r << QString(it.key()).replace(QChar(1), QLatin1Char('/'));
        r.sort();
        return r.join(QLatin1Char(' '));
    };
    TListaMatricole lista;
    Modulo->GetElencoMatricoleEventiNoElab(lista);
    EXPECT_TRUE(lista.isEmpty());
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '04', 'FlGesMatricole=1')"));
    Modulo->GetElencoMatricoleEventiNoElab(lista);
    EXPECT_EQ(chiavi(lista), QStringLiteral("MAT1/K1 MAT2/E1"));
    TListaMatricole prodotto;
    Modulo->GetElencoMatricoleEventiProdotto(QStringLiteral("MAT2"), prodotto);
    EXPECT_EQ(chiavi(prodotto), QStringLiteral("MAT2/E1 MAT2/E2"));

    Seriale(32, 0, 4, "D1", 1);
    Seriale(32, 0, 4, "D2", 0.5);
    auto ds = TabellaPrdMat(ColonneSerialiPrd, {{0, 32, 0, 5, 0, "MAT2", "D3", 2, 0, "", "", "", "", "", 0, 1},
                                                {0, 32, 0, 5, 0, "MAT2", "D4", 1, 0, "", "", "", "", "", 0, 1},
                                                {0, 32, 0, 6, 0, "MAT2", "D5", 1, 0, "", "", "", "", "", 0, 1}});
    ds->SetFilter(QStringLiteral("KRigoDoc = 6"));
    ds->SetFiltered(true);
    EXPECT_DOUBLE_EQ(Modulo->ContaQtaMatricoleDaEventi(32, 0, 4, 0, ds.get()), 1.5);
    EXPECT_DOUBLE_EQ(Modulo->ContaQtaMatricoleDaEventi(32, 0, 5, 0, ds.get()), 3);
    EXPECT_TRUE(ds->Filtered());
    EXPECT_DOUBLE_EQ(Modulo->ContaQtaMatricoleDaEventi(32, 0, 9, 0, nullptr), 0);
}
