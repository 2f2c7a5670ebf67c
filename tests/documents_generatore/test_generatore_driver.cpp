// The generation run: kinds, rows numbered and linked back, heads without rows, a failing head
// rolled back with the ones before it kept, lots of order and delivery-note rows.
#include "ditta_generatore.h"

#include <QCoreApplication>

namespace
{
struct GeneratoreDriver : DittaGeneratore {
    // The two names are the head and row key columns, the same as in BolleCliTeste and
    // BolleCliRighe. Order data need their own pair, as LottiDelleRighe passes.
    TDatiPreparati Ddt{QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR")};

    // The run receives plain pointers, so p keeps its data sets and a test can read back the keys
    // written into them afterwards.
    bool Elabora(TDatiPreparati &p) { return Modulo->ElaboraDocumenti(p.T.get(), p.R.get(), p.D.get()); }
};
} // namespace

// The prepared key 15 only ties rows to their head inside the input. The written rows must carry
// the key that the written head received, which is why the test reads that key first.
TEST_F(GeneratoreDriver, RigheNumerateECollegateAlDocumentoScritto)
{
    Ddt.Testa(0, 25, 15);
    Ddt.Rigo(15, 1, QStringLiteral("VITE"), 3);
    Ddt.Rigo(15, 2, QStringLiteral("VITE"), 4);
    Ddt.Rigo(15, 3, QStringLiteral("VITE"), 5);
    ASSERT_TRUE(Elabora(Ddt)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    const int testa = Valore(QStringLiteral("SELECT KBolleCliT FROM BolleCliTeste")).toInt();
    // Prepared row keys 1, 2 and 3 become order numbers 1024, 2048 and 3072, a step of 1024. Each
    // entry joins order number, quantity and head key, so one comparison covers numbering, content
    // and link.
    EXPECT_EQ(Colonna(QStringLiteral("SELECT NumOrdine || ':' || Quantita || ':' || KBolleCliT FROM BolleCliRighe ORDER BY NumOrdine")),
              QStringList({QStringLiteral("1024:3.0:%1").arg(testa), QStringLiteral("2048:4.0:%1").arg(testa),
                           QStringLiteral("3072:5.0:%1").arg(testa)}));
    // The run also fills the prepared data: KTesta with the new head key and KRiga with the new
    // row keys, in the order the rows were given.
    EXPECT_EQ(Ddt.Valori(Ddt.T.get(), QStringLiteral("KTesta")), QStringList({QString::number(testa)}));
    EXPECT_EQ(Ddt.Valori(Ddt.R.get(), QStringLiteral("KRiga")),
              Colonna(QStringLiteral("SELECT KBolleCliR FROM BolleCliRighe ORDER BY NumOrdine")));
    // The run must close its transaction itself; one left open would carry over into whatever uses
    // Db next.
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(GeneratoreDriver, TestaSenzaRigheSaltataETipoSconosciutoFermaLElaborazione)
{
    // Head 15 gets no rows while head 16 gets one. The first is skipped with a message, the second
    // is written, and the run still returns true.
    Ddt.Testa(0, 25, 15);
    Ddt.Testa(0, 26, 16);
    Ddt.Rigo(16, 1, QStringLiteral("VITE"), 1);
    EXPECT_TRUE(Elabora(Ddt));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Ddt 1/25: nessun rigo presente")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste")).toInt(), 1);

    // Messages pile up across runs, so they are cleared to let the second comparison see those of
    // the second run alone.
    Ui.MessaggiPersonalizzati.clear();
    // A fresh set is used because Ddt still holds heads 25 and 26, which would otherwise go
    // through the run again.
    TDatiPreparati altro{QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR")};
    altro.Testa(0, 27, 17);
    altro.Rigo(17, 1, QStringLiteral("VITE"), 1);
    // Kind 3 is placed between two valid delivery notes on purpose. Note 27 is written, 3 stops
    // the run and 28 is not tried, so the table ends with two heads: 26 from the first run and 27
    // from this one.
    altro.Testa(3, 25, 18);
    altro.Rigo(18, 1, QStringLiteral("VITE"), 1);
    altro.Testa(0, 28, 19);
    altro.Rigo(19, 1, QStringLiteral("VITE"), 1);
    EXPECT_FALSE(Elabora(altro));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Elaborazione Documenti:  1/25: tipo movimento non definito <3>")}));
    // The head before the unknown kind stays, the one after it is never reached.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste")).toInt(), 2);
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(GeneratoreDriver, TestaCheFallisceAnnullataLePrecedentiRestano)
{
    Ddt.Testa(0, 25, 15);
    Ddt.Rigo(15, 1, QStringLiteral("VITE"), 1);
    Ddt.Testa(0, 26, 16);
    // Row 2 is acceptable and row 3 is refused, so the rollback has something to undo: the count
    // of one row below is note 25's, and row 2 must have gone with its head.
    Ddt.Rigo(16, 2, QStringLiteral("VITE"), 1);
    Ddt.Rigo(16, 3, QStringLiteral("RIFIUTO"), 1);
    EXPECT_FALSE(Elabora(Ddt));
    // Two messages are expected in this order: the product's refusal first, then the run's own,
    // naming the document and the prepared series and number <1/26>.
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Prodotto rifiutato"),
                                       QStringLiteral("Elaborazione Documenti: Ddt BV-26: Errore in controllo rigo DDT da ddt <1/26>")}));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT Numero FROM BolleCliTeste")), QStringList({QStringLiteral("25")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliRighe")).toInt(), 1);
    const QStringList chiavi = Ddt.Valori(Ddt.T.get(), QStringLiteral("KTesta"));
    // The size is asserted, not just expected, because the next lines index the list and must not
    // run on a shorter one.
    ASSERT_EQ(chiavi.size(), 2);
    EXPECT_NE(chiavi[0], QStringLiteral(""));
    // The failed head keeps an empty KTesta, so a caller can tell from the prepared data which
    // heads were written.
    EXPECT_EQ(chiavi[1], QStringLiteral(""));
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(GeneratoreDriver, DatiPreparatiSenzaCampoDiRitornoAnnullati)
{
    // The head set is built by hand because it must lack KTesta, the field the new key is returned
    // in. The four values of AppendRecord follow the field order: kind 0, series 1, number 25, key
    // 15.
    auto t = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"TipoDocumento", "Serie", "Numero", "KBolleCliT"})
        t->FieldDefs.Add(QLatin1String(c), ftInteger);
    t->CreateDataSet();
    t->AppendRecord({0, 1, 25, 15});
    Ddt.Rigo(15, 1, QStringLiteral("VITE"), 1);
    // The rows and details are the ordinary ones, so the missing head field is the one difference
    // from a run that works. The message names the field, and neither a head nor a row may remain.
    EXPECT_FALSE(Modulo->ElaboraDocumenti(t.get(), Ddt.R.get(), Ddt.D.get()));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Elaborazione Documenti: Campo KTesta mancante nei dati da elaborare")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliRighe")).toInt(), 0);
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(GeneratoreDriver, LottiDelleRighe)
{
    // An order row without details takes the base lot, made on the spot; nothing is added to the
    // prepared details.
    TDatiPreparati ord{QStringLiteral("KOrdiniCliT"), QStringLiteral("KOrdiniCliR")};
    // Kind 2 marks the head as an order, matching the order key names given above.
    ord.Testa(2, 25, 15);
    ord.Rigo(15, 1, QStringLiteral("VINO"), 6);
    ASSERT_TRUE(Modulo->ElaboraDocumenti(ord.T.get(), ord.R.get(), ord.D.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The bracketed comparison gives 1 when the lot detail points to the written order row. Its
    // subquery has no filter and relies on there being a single order row in the table.
    EXPECT_EQ(Colonna(QStringLiteral("SELECT FlTipoDocumento || ':' || IdLotto || ':' || Quantita || ':' || (KRigoDoc = "
                                     "(SELECT KOrdiniCliR FROM OrdiniCliRighe)) FROM DettQtaDoc")),
              QStringList({QStringLiteral("2:BASE:6.0:1")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Lotti WHERE IdProdotto = 'VINO' AND IdLotto = 'BASE'")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT QuantitaOrd FROM OrdiniCliRighe")).toDouble(), 6.0);
    EXPECT_TRUE(ord.Valori(ord.D.get(), QStringLiteral("KDettaglio")).isEmpty());

    // A delivery-note row: its lot details (a missing lot skipped with its message), and a row
    // without details left as it is, with a message.
    Esegui(QStringLiteral("DELETE FROM DettQtaDoc"));
    // The recorded steps are emptied too, so that finding "dettaglio L2024" at the end can only
    // come from the delivery-note run.
    Modulo->Passi.clear();
    Ui.MessaggiPersonalizzati.clear();
    Ddt.Testa(0, 30, 20);
    Ddt.Rigo(20, 1, QStringLiteral("VINO"), 5);
    Ddt.Rigo(20, 2, QStringLiteral("VINO"), 2);
    // Both details belong to row 1, and their quantities 1 and 4 add up to its 5. NESSUNO is
    // dropped and L2024 keeps its own 4; the missing 1 is not moved onto it.
    Ddt.Dettaglio(20, 1, QStringLiteral("NESSUNO"), 1);
    Ddt.Dettaglio(20, 1, QStringLiteral("L2024"), 4);
    ASSERT_TRUE(Elabora(Ddt));
    EXPECT_EQ(Mostrati(),
              QStringList({QStringLiteral("Ddt BV-30: Il rigo prodotto VINO utilizza un lotto NESSUNO che è inesistente e non è "
                                          "stato importato; è necessario variare il documento per attribuire i lotti"),
                           QStringLiteral("Ddt BV-30: Il rigo prodotto VINO è stato generato senza dettaglio lotti; è "
                                          "necessario variare il documento per attribuire i lotti")}));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT FlTipoDocumento || ':' || IdLotto || ':' || Quantita FROM DettQtaDoc")),
              QStringList({QStringLiteral("0:L2024:4.0")}));
    // The keys come back in the order of the details: empty for the skipped lot, then the key of
    // the one written.
    const QStringList chiavi = Ddt.Valori(Ddt.D.get(), QStringLiteral("KDettaglio"));
    EXPECT_EQ(chiavi, QStringList({QStringLiteral(""), Valore(QStringLiteral("SELECT KDettQta FROM DettQtaDoc")).toString()}));
    EXPECT_TRUE(Modulo->Passi.contains(QStringLiteral("dettaglio L2024")));
}

TEST_F(GeneratoreDriver, AgentiDellaTestaCopiatiSoloConEntrambiIFlag)
{
    // Each call uses its number both as document number and as prepared key, so the query can pick
    // out that run's row although the rows of earlier calls stay in the table.
    const auto agenti = [&](const QString &opzioni, int numero) {
        Config(QStringLiteral("BPRA"), QStringLiteral("01"), opzioni);
        TDatiPreparati p{QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR"), true};
        p.Testa(0, numero, numero);
        p.T->First();
        // The agent is set on the head alone; the row is added without one, so an agent found on
        // the written row can only have come from the head.
        p.T->Edit();
        p.T->FieldByName(QStringLiteral("IdAgente1"))->SetAsString(QStringLiteral("AG1"));
        p.T->Post();
        p.Rigo(numero, 1, QStringLiteral("VITE"), 1);
        EXPECT_TRUE(Modulo->ElaboraDocumenti(p.T.get(), p.R.get(), p.D.get()));
        return Valore(QStringLiteral("SELECT r.IdAgente1 FROM BolleCliRighe r JOIN BolleCliTeste t ON t.KBolleCliT = "
                                     "r.KBolleCliT WHERE t.Numero = %1").arg(numero)).toString();
    };
    EXPECT_EQ(agenti(QStringLiteral("FlProvvRigo=1\nFlAgentiRigo=1"), 40), QStringLiteral("AG1"));
    // With FlProvvRigo off, FlAgentiRigo on its own is not enough and the row's agent stays empty.
    EXPECT_EQ(agenti(QStringLiteral("FlProvvRigo=0\nFlAgentiRigo=1"), 41), QStringLiteral(""));
}

TEST_F(GeneratoreDriver, IstanzaUnicaRaggiuntaDaiServiziDocumenti)
{
    EXPECT_EQ(TDMIGeneraDocumenti::Instance(), Modulo);
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMIGeneraDocumenti"));
    // As a child of the application object, the module is deleted with it; tests must not delete
    // it.
    EXPECT_EQ(Modulo->parent(), QCoreApplication::instance());
    // The services module is created without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<TDMISBas> servizi(CreaDataModule<TDMISBas>(nullptr));
    // The cast turns the module pointer into the interface type the services return, so both sides
    // are compared as the same kind of pointer.
    EXPECT_EQ(servizi->GeneraDocumentiInstance(), static_cast<IGeneraDocumenti *>(Modulo));
    // A second module made directly still runs on the single one.
    TDMIGeneraDocumenti altro;
    Ddt.Testa(0, 25, 15);
    Ddt.Rigo(15, 1, QStringLiteral("VITE"), 1);
    EXPECT_TRUE(altro.ElaboraDocumenti(Ddt.T.get(), Ddt.R.get(), Ddt.D.get()));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste")).toInt(), 1);
}

TEST_F(GeneratoreDriver, MovimentoDiTrasferimentoConLaSuaContropartita)
{
    // TRA names TRC as its counterpart, while TRC names none. Each prepared row is therefore
    // expected as exactly two movement rows.
    Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse, IdContropartita) VALUES ('TRA', 4, 'TRC')"));
    Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlClasse, IdContropartita) VALUES ('TRC', 4, '')"));
    TXCustomClientDataSet t, r, d;
    // A movement's rows are tied to the head by Esercizio and Protocollo, not by a head key as
    // with delivery notes. The order of the definitions matters, since AppendRecord fills fields
    // by position.
    for (const char *c : {"TipoDocumento", "Serie", "Numero", "Esercizio", "Protocollo", "IdMagazzino1", "IdMagazzino2", "KTesta"})
        t.FieldDefs.Add(QLatin1String(c), ftInteger);
    t.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
    t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    t.CreateDataSet();
    for (const char *c : {"Esercizio", "Protocollo", "KMovMag", "KRiga"})
        r.FieldDefs.Add(QLatin1String(c), ftInteger);
    r.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    r.FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
    r.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    r.CreateDataSet();
    for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
        d.FieldDefs.Add(QLatin1String(c), ftInteger);
    d.FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
    d.FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
    d.CreateDataSet();
    // Another movement's row of the same protocol in another year, and a detail of an order row
    // of the same row key: neither belongs to this movement.
    t.AppendRecord({99, 0, 7, 2024, 7, 1, 2, QVariant(), QStringLiteral("TRA"), EncodeDate(2024, 3, 1)});
    r.AppendRecord({2024, 7, 501, QVariant(), QStringLiteral("VITE"), QStringLiteral("PZ"), 3.0});
    r.AppendRecord({2023, 7, 502, QVariant(), QStringLiteral("VITE"), QStringLiteral("PZ"), 9.0});
    r.AppendRecord({2024, 7, 503, QVariant(), QStringLiteral("VINO"), QStringLiteral("LT"), 4.0});
    // Both details name row 503, and only KTestaDoc tells them apart: 0 for the movement, 15 for
    // the order.
    d.AppendRecord({0, 503, QVariant(), QStringLiteral("L2024"), 4.0});
    d.AppendRecord({15, 503, QVariant(), QStringLiteral("L2024"), 1.0});
    ASSERT_TRUE(Modulo->ElaboraDocumenti(&t, &r, &d)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The pair shares NumOrdine: SubNumOrdine 0 is TRA from 1 to 2, and 1 is TRC with the
    // warehouses swapped. The 2023 row uses up no number, so row 503 gets 2048, not 3072.
    EXPECT_EQ(Colonna(QStringLiteral("SELECT NumOrdine || ':' || SubNumOrdine || ':' || IdCausale || ':' || IdMagazzino1 || '>' || "
                                     "IdMagazzino2 || ':' || IdProdotto || ':' || Quantita || ':' || IdUmDoc FROM MovMagazzino "
                                     "ORDER BY NumOrdine, SubNumOrdine")),
              QStringList({QStringLiteral("1024:0:TRA:1>2:VITE:3.0:PZ"), QStringLiteral("1024:1:TRC:2>1:VITE:3.0:PZ"),
                           QStringLiteral("2048:0:TRA:1>2:VINO:4.0:LT"), QStringLiteral("2048:1:TRC:2>1:VINO:4.0:LT")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esercizio || '/' || Protocollo FROM MovMagazzinoT")).toString(), QStringLiteral("2024/7"));
    // The lot detail of row 503 is written twice, once for the movement row and once for its
    // counterpart.
    EXPECT_EQ(Colonna(QStringLiteral("SELECT d.FlTipoDocumento || ':' || d.KTestaDoc || ':' || m.SubNumOrdine || ':' || d.IdLotto || "
                                     "':' || d.Quantita FROM DettQtaDoc d JOIN MovMagazzino m ON m.KMovMag = d.KRigoDoc "
                                     "ORDER BY m.SubNumOrdine")),
              QStringList({QStringLiteral("99:0:0:L2024:4.0"), QStringLiteral("99:0:1:L2024:4.0")}));
    // This set holds no data of its own here; it only lends its Valori helper to read columns of
    // t, r and d.
    TDatiPreparati vista{QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR")};
    EXPECT_EQ(vista.Valori(&t, QStringLiteral("KTesta")), QStringList({QStringLiteral("")}));
    // KRiga takes the key of the SubNumOrdine 0 row, not the counterpart's, and stays empty for
    // the 2023 row.
    EXPECT_EQ(vista.Valori(&r, QStringLiteral("KRiga")),
              QStringList({Valore(QStringLiteral("SELECT KMovMag FROM MovMagazzino WHERE NumOrdine = 1024 AND SubNumOrdine = 0")).toString(),
                           QStringLiteral(""),
                           Valore(QStringLiteral("SELECT KMovMag FROM MovMagazzino WHERE NumOrdine = 2048 AND SubNumOrdine = 0")).toString()}));
    EXPECT_EQ(vista.Valori(&d, QStringLiteral("KDettaglio")).at(1), QStringLiteral(""));
}
