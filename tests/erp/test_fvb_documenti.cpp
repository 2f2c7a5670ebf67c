// The sales-force documents import on a temporary company: the warehouse checks, the heads as the
// generator receives them, the rows and their details, the transfer mirror rows, the durations,
// the inventories and the staging clean-up.
#include "ditta_fvb_documenti.h"

#include "base/tdatetime.h"
#include "context/routine_date.h"
#include "data/campi.h"
#include "data/client_dataset.h"

namespace
{
using FvbDoc = DittaFvbDocumenti;

int Staged(FvbDoc &t, const char *tabella, int k, const char *chiave = "KDocumentoT")
{
    return t
        .Valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                    .arg(QLatin1String(tabella), QLatin1String(chiave))
                    .arg(k))
        .toInt();
}
} // namespace

// With van sales on and no central warehouse only that warning is said, even when the order
// collection has none either; with order collection alone and no warehouse of either, its own.
TEST_F(FvbDoc, ControlliDeiMagazzini)
{
    TestaDisp(1, 0, QStringLiteral("12"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 1, 1);
    ConfigN(QStringLiteral("SFVT"), QStringLiteral("01"), QStringLiteral("IdMagazzino=0"));
    ConfigN(QStringLiteral("SFVR"), QStringLiteral("01"), QStringLiteral("IdMagazzino=0"));
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Magazzino centrale non definito in configurazione tentata vendita")});
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).tipo, TTipoMessaggio::Avviso);
    Ui.MessaggiPersonalizzati.clear();
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SFVR")});
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Magazzino centrale non definito in configurazione raccolta ordini")});
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 1), 1);
    EXPECT_TRUE(Gen->Passi.isEmpty());
    // The order warehouse falls back on the central one.
    Ui.MessaggiPersonalizzati.clear();
    ConfigN(QStringLiteral("SFVT"), QStringLiteral("01"), QStringLiteral("IdMagazzino=1"));
    EXPECT_TRUE(Importa()) << Testi();
}

// A head without rows is said and stays staged; the next is generated with the device number
// under FlUsaNumDoc, and numbered by the generator without it; the head takes what the device,
// the settings and the agent give, and the run leaves its trace.
TEST_F(FvbDoc, TesteNumeriETraccia)
{
    TestaDisp(1, 0, QStringLiteral("12"));
    TestaDisp(2, 0, QStringLiteral("13"),
              {QStringLiteral("Note='  consegna al retro '"), QStringLiteral("IdDestinazione='4'")});
    RigoDisp(21, 2, QStringLiteral("ACQUA"), 1, 1);
    TestaDisp(
        3, 0, QStringLiteral("14a"),
        {QStringLiteral("Note='   '"), QStringLiteral("IdCausale='BX'"), QStringLiteral("IdDivisa='USD'")});
    RigoDisp(31, 3, QStringLiteral("ACQUA"), 1, 1);
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Ddt 1/12: nessun rigo presente"),
                                       QStringLiteral("Generato ddt <1/13> da ddt <1/13>"),
                                       QStringLiteral("Generato ddt <1/500> da ddt <1/14a>")}))
        << Testi();
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 1), 1);
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 2) + Staged(*this, "FVTMPDocumentiR", 2), 0);
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT Numero, IdCausale, IdDivisa, Note01, IdDestinazione, FlTipoDest, IdTipoTrasporto, "
            "NumDocEsterno, DataDocEsterno, DataDocumento, FlStampa FROM BolleCliTeste ORDER BY Numero")),
        (QStringList{
            QStringLiteral(
                "13|BV|EUR|  consegna al retro |4|1|2|0/13|2024-03-05 00:00:00|2024-03-05 00:00:00|1"),
            QStringLiteral("500|BX|USD||0|0|2|0/14a|2024-03-05 00:00:00|2024-03-05 00:00:00|1")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDispositivo, FlTipoDocumento, Anno, Serie, Numero FROM "
                                   "FVDocumentiElab ORDER BY Numero")),
              (QStringList{QStringLiteral("D01|0|2024|1|0"), QStringLiteral("D01|0|2024|1|13")}));

    // Without FlUsaNumDoc the generator numbers the head.
    Ui.MessaggiPersonalizzati.clear();
    ConfigN(QStringLiteral("SFVT"), QStringLiteral("01"), QStringLiteral("IdMagazzino=1\nFlUsaNumDoc=0"));
    TestaDisp(4, 0, QStringLiteral("15"));
    RigoDisp(41, 4, QStringLiteral("ACQUA"), 1, 1);
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Numero FROM BolleCliTeste WHERE NumDocEsterno = '0/15'")).toInt(),
              501);
}

// Invoices keep the device type and number as their outside reference; a deposit leaves a
// write-off of a remainder below the limit, its kind and the agent's cash account; no deposit
// touches none of them.
TEST_F(FvbDoc, AccontiDelleFatture)
{
    struct Caso {
        int k;
        const char *numero;
        double acconto, totale;
        const char *numAcconto;
        const char *atteso; // Abbuono|FlTipoAcconto|IdContoIncasso
    };
    const Caso casi[] = {{1, "57", 100, 100.40, "3", "0.4|1|C5800"},
                         {2, "58", 100, 150, "0", "0|0|C5800"},
                         {3, "59", 0, 100.40, "3", "0|0|"}};
    for (const Caso &c : casi) {
        TestaDisp(c.k, 1, QLatin1String(c.numero),
                  {QStringLiteral("Acconto=%1").arg(c.acconto),
                   QStringLiteral("TotDocumento=%1").arg(c.totale),
                   QStringLiteral("NumDocAcconto='%1'").arg(QLatin1String(c.numAcconto))});
        RigoDisp(c.k * 10, c.k, QStringLiteral("ACQUA"), 1, 1);
    }
    // The transport's day loses its time; its time as the device writes it (hh.mm) is a number.
    Esegui(QStringLiteral(
        "UPDATE FVTMPDocumentiT SET DataTrasporto = '2024-03-06 09:15:00', OraTrasporto = '9.15' WHERE "
        "KDocumentoT = 1"));
    Esegui(QStringLiteral("UPDATE FVTMPDocumentiT SET OraTrasporto = '9:15' WHERE KDocumentoT = 2"));
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT DataTrasporto, OraTrasporto FROM FattureCliTeste ORDER BY NumDocEsterno")),
              (QStringList{QStringLiteral("2024-03-06 00:00:00|9.15"), QStringLiteral("|9.15"),
                           QStringLiteral("|0")}));
    for (const Caso &c : casi)
        EXPECT_EQ(
            Righe(QStringLiteral(
                      "SELECT ROUND(Abbuono, 6), FlTipoAcconto, IdContoIncasso FROM FattureCliTeste WHERE "
                      "NumDocEsterno = '1/%1'")
                      .arg(QLatin1String(c.numero))),
            QStringList{QLatin1String(c.atteso)})
            << c.numero;
}

// A customer made on the device is found through its device identifier; without one, or when the
// sales-force row is missing, the run stops there and later heads stay staged.
TEST_F(FvbDoc, ClientiDelDispositivo)
{
    TestaDisp(1, 0, QStringLiteral("20"),
              {QStringLiteral("IdClienteTp='CN'"), QStringLiteral("IdCliente='N1'"),
               QStringLiteral("IdUGCN='guid-77'")});
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 1, 1);
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT IdClienteTp, IdCliente, IdDestinazione, FlTipoDest FROM BolleCliTeste")),
        QStringList{QStringLiteral("CL|C0000077|2|1")});

    struct Caso {
        const char *guid;
        const char *fine;
    };
    for (const Caso &c : {Caso{"", "Ddt 1/21 - Cliente: <N2> manca di Guid"},
                          Caso{"guid-99", "Ddt 1/21 - Cliente: <N2> non trovato"}}) {
        Ui.MessaggiPersonalizzati.clear();
        Esegui(QStringLiteral("DELETE FROM FVTMPDocumentiT"));
        Esegui(QStringLiteral("DELETE FROM FVTMPDocumentiR"));
        TestaDisp(2, 0, QStringLiteral("21"),
                  {QStringLiteral("IdClienteTp='CN'"), QStringLiteral("IdCliente='N2'"),
                   QStringLiteral("IdUGCN='%1'").arg(QLatin1String(c.guid))});
        RigoDisp(21, 2, QStringLiteral("ACQUA"), 1, 1);
        TestaDisp(3, 0, QStringLiteral("22"));
        RigoDisp(31, 3, QStringLiteral("ACQUA"), 1, 1);
        EXPECT_FALSE(Importa());
        EXPECT_EQ(Mostrati(),
                  QStringList{QStringLiteral("Elaborazione Documenti: ") + QLatin1String(c.fine)});
        EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 2) + Staged(*this, "FVTMPDocumentiT", 3), 2);
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste")).toInt(), 1);
        EXPECT_FALSE(Db.InTransaction());
    }
}

// A refused head is said and rolled back, the others are generated; a type outside the table
// stops the run with an empty label; an unknown agent stops it too.
TEST_F(FvbDoc, TesteRifiutateETipiIgnoti)
{
    for (int k = 1; k <= 3; ++k) {
        TestaDisp(k, 0, QString::number(11 + k));
        RigoDisp(k * 10, k, QStringLiteral("ACQUA"), 1, 1);
    }
    Gen->RifiutaNumero = 12;
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(
        Mostrati(),
        (QStringList{QStringLiteral("Elaborazione Documenti: Errore in generazione testa DDT da ddt <1/12>"),
                     QStringLiteral("Generato ddt <1/13> da ddt <1/13>"),
                     QStringLiteral("Generato ddt <1/14> da ddt <1/14>")}));
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 1) + Staged(*this, "FVTMPDocumentiR", 1), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FVDocumentiElab")).toInt(), 2);

    for (int tipo : {7, 400, 999}) {
        Ui.MessaggiPersonalizzati.clear();
        Esegui(QStringLiteral("DELETE FROM FVTMPDocumentiT"));
        Esegui(QStringLiteral("DELETE FROM FVTMPDocumentiR WHERE KDocumentoT = 7"));
        TestaDisp(7, tipo, QStringLiteral("12"));
        RigoDisp(70, 7, QStringLiteral("ACQUA"), 1, 1);
        EXPECT_FALSE(Importa());
        EXPECT_EQ(
            Mostrati(),
            QStringList{
                QStringLiteral("Elaborazione Documenti:  1/12: tipo movimento non definito <%1>").arg(tipo)});
        EXPECT_EQ(Staged(*this, "FVTMPDocumentiR", 7), 1);
    }

    Ui.MessaggiPersonalizzati.clear();
    Esegui(QStringLiteral("DELETE FROM FVTMPDocumentiT"));
    TestaDisp(8, 0, QStringLiteral("30"));
    RigoDisp(80, 8, QStringLiteral("ACQUA"), 1, 1);
    EXPECT_FALSE(Importa(QStringLiteral("ZZ'")));
    EXPECT_EQ(Mostrati(),
              QStringList{QStringLiteral("Elaborazione Documenti: Errore in lettura agente <ZZ'>")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste WHERE Numero = 30")).toInt(), 0);
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiT", 8), 1);
}

// Rows are numbered by 1024; below type 400 the document quantity replaces the device one, the
// warehouse is the vehicle's for delivery notes and the orders' for orders, with the revenue of
// SFVB 01; a zero price is only said. Movements keep the quantity, take the head's reference and
// warehouses (central to vehicle for a load) and the device unit.
TEST_F(FvbDoc, RigheQuantitaEMagazzini)
{
    TestaDisp(1, 0, QStringLiteral("40"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 10, 12);
    RigoDisp(12, 1, QStringLiteral("ACQUA"), 1, 1, 0);
    RigoDisp(13, 1, QStringLiteral("ACQUA"), 2, 2);
    TestaDisp(2, 2, QStringLiteral("41"));
    RigoDisp(21, 2, QStringLiteral("ACQUA"), 5, 6);
    TestaDisp(3, 401, QStringLiteral("42"), {QStringLiteral("IdCausale='CAR'")});
    RigoDisp(31, 3, QStringLiteral("ACQUA"), 10, 12, 2.5, {QStringLiteral("IdUm='CT'")});
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT NumOrdine, Quantita, IdMagazzino, IdTipoRicavo, IdConto, Descrizione FROM "
                  "BolleCliRighe ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("1024|12|3|R1|58001|Descrizione ACQUA"),
                           QStringLiteral("2048|1|3|R1|58001|Descrizione ACQUA"),
                           QStringLiteral("3072|2|3|R1|58001|Descrizione ACQUA")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT QuantitaOrd, IdMagazzino FROM OrdiniCliRighe")),
              QStringList{QStringLiteral("6|2")});
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT NumOrdine, Quantita, RifDocumento, IdMagazzino1, IdMagazzino2, IdUmDoc, SubNumOrdine, "
            "FlTipoDocum FROM MovMagazzino")),
        QStringList{QStringLiteral("1024|10|42|1|3|CT|0|99")});
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT RifDocumento, IdMagazzino1, IdMagazzino2, DataMovimento FROM MovMagazzinoT")),
              QStringList{QStringLiteral("42|1|3|2024-03-05 00:00:00")});
    EXPECT_TRUE(Mostrati().contains(QStringLiteral("Ddt 1/40: Il rigo del prodotto <ACQUA> ha prezzo zero")))
        << Testi();
    EXPECT_TRUE(
        Mostrati().contains(QStringLiteral("Generato mov. magazzino <2024/70> da carico fiscale <1/42>")))
        << Testi();
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT FlTipoDocumento, Numero FROM FVDocumentiElab ORDER BY FlTipoDocumento")),
        (QStringList{QStringLiteral("0|40"), QStringLiteral("401|42")}));
}

// The device row's note goes where each type and setting want it.
TEST_F(FvbDoc, NotePerTipoEImpostazione)
{
    struct Caso {
        int tipo;
        const char *sfvt, *sfvr;
        const char *sql;
        const char *atteso;
    };
    const Caso casi[] = {
        {0, "", "", "SELECT Note01, Note02 FROM BolleCliRighe", "N|N"},
        {0, "FlImportaNoteFAT=0", "", "SELECT Note01, Note02 FROM BolleCliRighe", "N|"},
        {1, "", "", "SELECT Note01, Note02 FROM FattureCliRighe", "|N"},
        {2, "", "", "SELECT NoteOrdine, Note01, Note02 FROM OrdiniCliRighe", "N||"},
        {2, "", "FlIImportaNoteDDT=1\nFlImportaNoteFAT=1",
         "SELECT NoteOrdine, Note01, Note02 FROM OrdiniCliRighe", "N|N|N"},
        {4, "", "", "SELECT NoteVarie, NoteOrdine, Note01, Note02 FROM OfferteCliRighe", "N|N||"},
        {4, "", "FlImportaNoteFAT=1", "SELECT NoteVarie, NoteOrdine, Note01, Note02 FROM OfferteCliRighe",
         "N|N||N"},
    };
    int k = 0;
    for (const Caso &c : casi) {
        ++k;
        ConfigN(QStringLiteral("SFVT"), QStringLiteral("01"),
                QStringLiteral("IdMagazzino=1\n") + QLatin1String(c.sfvt));
        ConfigN(QStringLiteral("SFVR"), QStringLiteral("01"),
                QStringLiteral("IdMagazzino=2\n") + QLatin1String(c.sfvr));
        TestaDisp(k, c.tipo, QString::number(100 + k));
        RigoDisp(k * 10, k, QStringLiteral("ACQUA"), 1, 1, 2.5, {QStringLiteral("Note01='N'")});
        RigoDisp(k * 10 + 1, k, QStringLiteral("ACQUA"), 1, 1, 2.5, {QStringLiteral("Note01='  '")});
        ASSERT_TRUE(Importa()) << Testi();
        const QString sql = QLatin1String(c.sql) + QStringLiteral(" ORDER BY rowid DESC LIMIT 2");
        EXPECT_EQ(Righe(sql).value(1), QLatin1String(c.atteso)) << c.tipo << c.sfvr;
        EXPECT_EQ(Righe(sql).value(0).remove(QLatin1Char('|')), QString()) << c.tipo << c.sfvr;
    }
}

// Batch details only for batches in the registry; an order without details takes the base batch,
// made when missing; an invoice without details is only said; a variant product gets its detail.
TEST_F(FvbDoc, DettagliLottiEVarianti)
{
    TestaDisp(1, 0, QStringLiteral("50"));
    RigoDisp(11, 1, QStringLiteral("VINO"), 10, 10);
    DettDisp(1, 11, QStringLiteral("L1"), 4, 4);
    DettDisp(2, 11, QStringLiteral("LX'9"), 6, 6);
    TestaDisp(2, 2, QStringLiteral("51"));
    RigoDisp(21, 2, QStringLiteral("OLIO"), 3, 3, 2.5, {QStringLiteral("IdVariante='V1'")});
    TestaDisp(3, 2, QStringLiteral("52"));
    RigoDisp(31, 3, QStringLiteral("OLIO"), 5, 5);
    TestaDisp(4, 1, QStringLiteral("53"));
    RigoDisp(41, 4, QStringLiteral("VINO"), 2, 2);
    TestaDisp(5, 4, QStringLiteral("54"));
    RigoDisp(51, 5, QStringLiteral("MAGLIA"), 7, 8, 2.5, {QStringLiteral("IdVariante='ROSSO-M'")});
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT FlTipoDocumento, IdLotto, IdVariante, Quantita, KTestaDoc > 0, KRigoDoc > 0 FROM "
                  "DettQtaDoc ORDER BY KDettQta")),
              (QStringList{QStringLiteral("0|L1||4|1|1"), QStringLiteral("2|BASE|V1|3|1|1"),
                           QStringLiteral("2|BASE||5|1|1"), QStringLiteral("4||ROSSO-M|8|1|1")}));
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT IdProdotto, IdLotto, FlTipoLotto, FlTipoDocumento FROM Lotti WHERE IdLotto = 'BASE'")),
        QStringList{QStringLiteral("OLIO|BASE|A|2")});
    EXPECT_TRUE(Mostrati().contains(QStringLiteral("Ddt 1/50: Il rigo prodotto VINO utilizza un lotto LX'9 "
                                                   "che è inesistente e non è stato importato; è necessario "
                                                   "variare il documento per attribuire i lotti")))
        << Testi();
    EXPECT_TRUE(Mostrati().contains(
        QStringLiteral("Fattura 1/53: Il rigo prodotto VINO è stato generato senza dettaglio "
                       "lotti; è necessario variare il documento per attribuire i lotti")))
        << Testi();
}

// A refused base batch stops the run with the batch and the product named, the order rolled back.
TEST_F(FvbDoc, LottoBaseRifiutato)
{
    Registri.Rifiuta = true;
    TestaDisp(1, 2, QStringLiteral("60"));
    RigoDisp(11, 1, QStringLiteral("OLIO"), 3, 3);
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Elaborazione Documenti: Ordine 1/60: Errore in creazione lotto <BASE> "
                              "del prodotto <OLIO> da ordine <1/60>")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniCliTeste")).toInt(), 0);
    EXPECT_EQ(Staged(*this, "FVTMPDocumentiR", 1), 1);
}

// A return under a transfer causal gets a mirror row with the counterpart causal and the
// warehouses swapped, the waste warehouse for a waste row; the batch details follow it unchecked.
TEST_F(FvbDoc, ContropartitaDelReso)
{
    TestaDisp(1, 405, QStringLiteral("70"), {QStringLiteral("IdCausale='TRA'")});
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 4, 4, 2.5, {QStringLiteral("TipoRigo=1")});
    RigoDisp(12, 1, QStringLiteral("VINO"), 2, 2, 2.5, {QStringLiteral("TipoRigo=7")});
    DettDisp(1, 12, QStringLiteral("L1"), 2, 2);
    RigoDisp(13, 1, QStringLiteral("MAGLIA"), 5, 5, 2.5, {QStringLiteral("TipoRigo=1"), QStringLiteral("IdVariante='BLU-L'")});
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT IdProdotto, IdCausale, SubNumOrdine, NumOrdine, IdMagazzino1, IdMagazzino2, Quantita "
            "FROM MovMagazzino ORDER BY KMovMag")),
        (QStringList{QStringLiteral("ACQUA|TRA|0|1024|3|1|4"), QStringLiteral("ACQUA|TRB|1|1024|1|3|4"),
                     QStringLiteral("VINO|TRA|0|2048|3|1|2"), QStringLiteral("VINO|TRB|1|2048|9|3|2"),
                     QStringLiteral("MAGLIA|TRA|0|3072|3|1|5"), QStringLiteral("MAGLIA|TRB|1|3072|1|3|5")}));
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT D.FlTipoDocumento, D.IdLotto || D.IdVariante, D.Quantita, M.SubNumOrdine, D.KTestaDoc FROM "
            "DettQtaDoc D JOIN MovMagazzino M ON M.KMovMag = D.KRigoDoc ORDER BY D.KDettQta")),
        (QStringList{QStringLiteral("99|L1|2|0|0"), QStringLiteral("99|L1|2|1|0"), QStringLiteral("99|BLU-L|5|0|0"),
                     QStringLiteral("99|BLU-L|5|1|0")}));
    EXPECT_EQ(Gen->Passi.filter(QStringLiteral("controllo rigo TRB")).size(), 3);
}

// Under the duration rules the first non-zero duration is the head's, each differing row is said
// once, and the payment is derived from it.
TEST_F(FvbDoc, DurateDellaFattura)
{
    ConfigN(QStringLiteral("BBAS"), QStringLiteral("00"), QStringLiteral("FlNormativaArt62=1"));
    TestaDisp(1, 1, QStringLiteral("80"));
    RigoDisp(11, 1, QStringLiteral("D0"), 1, 1);
    RigoDisp(12, 1, QStringLiteral("D2"), 1, 1);
    RigoDisp(13, 1, QStringLiteral("D3"), 1, 1);
    RigoDisp(14, 1, QStringLiteral("D2"), 1, 1);
    ASSERT_TRUE(Importa()) << Testi();
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlDurata FROM FattureCliTeste")).toInt(), 2);
    EXPECT_EQ(Mostrati().filter(QStringLiteral("durata non coerente")),
              QStringList{QStringLiteral(
                  "Attenzione: fattura: 1/80 contiene prodotti con durata non coerente. Si prega di "
                  "controllare il documento al termine dell'importazione")});
    EXPECT_EQ(Bas->Pagamenti, QStringList{QStringLiteral("2")});
}

// The three deletions of one document: the details of another document of this device stay,
// even when another device's row under the same head key has their row key.
TEST_F(FvbDoc, EliminazioneDelDocumento)
{
    TestaDisp(1, 0, QStringLiteral("1"));
    TestaDisp(2, 0, QStringLiteral("2"));
    RigoDisp(11, 1, QStringLiteral("VINO"), 1, 1);
    RigoDisp(21, 2, QStringLiteral("VINO"), 1, 1);
    DettDisp(1, 11, QStringLiteral("L1"), 1, 1);
    DettDisp(2, 21, QStringLiteral("L1"), 1, 1);
    TestaDisp(1, 0, QStringLiteral("1"), {}, QStringLiteral("D02"));
    RigoDisp(21, 1, QStringLiteral("VINO"), 1, 1, 2.5, {}, QStringLiteral("D02"));
    DettDisp(1, 21, QStringLiteral("L1"), 1, 1, QStringLiteral("D02"));
    Db.StartTransaction();
    Fvb->EliminaDocumentoTemporaneo(QStringLiteral("D01"), 1);
    Db.Commit();
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDispositivo, KDocumentoT FROM FVTMPDocumentiT ORDER BY 1, 2")),
              (QStringList{QStringLiteral("D01|2"), QStringLiteral("D02|1")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDispositivo, KDocumentoR FROM FVTMPDocumentiR ORDER BY 1, 2")),
              (QStringList{QStringLiteral("D01|21"), QStringLiteral("D02|21")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDispositivo, KDocumentoR FROM FVTMPDocumentiD ORDER BY 1, 2")),
              (QStringList{QStringLiteral("D01|21"), QStringLiteral("D02|21")}));
}

// The generated delivery note is found again from the device's customer, type, number and date;
// none found answers the row's own key.
TEST_F(FvbDoc, CercaDocumentoGenerato)
{
    TestaDisp(1, 0, QStringLiteral("90"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 1, 1);
    ASSERT_TRUE(Importa()) << Testi();
    const int chiave = Valore(QStringLiteral("SELECT KBolleCliT FROM BolleCliTeste")).toInt();
    ASSERT_GT(chiave, 0);
    TXCustomClientDataSet riga;
    for (const char *c : {"IdConto", "TipoDocumento", "NumeroDocumento"})
        riga.FieldDefs.Add(QLatin1String(c), ftString, 20);
    riga.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    riga.FieldDefs.Add(QStringLiteral("KRigo"), ftInteger);
    riga.CreateDataSet();
    riga.Append();
    riga.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C001"));
    riga.FieldByName(QStringLiteral("TipoDocumento"))->SetAsString(QStringLiteral("0"));
    riga.FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(QStringLiteral("90"));
    riga.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(QDate(2024, 3, 5)));
    riga.FieldByName(QStringLiteral("KRigo"))->SetAsInteger(-7);
    EXPECT_EQ(Fvb->CercaDocumentoGenerato(0, &riga), chiave);
    EXPECT_EQ(Fvb->CercaDocumentoGenerato(1, &riga), -7);
    riga.FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(QStringLiteral("90' OR 1=1 --"));
    EXPECT_EQ(Fvb->CercaDocumentoGenerato(0, &riga), -7);
}

// An inventory of 5 March 2024: the day's code and description; rows without batches count their
// own quantity, rows with batches each batch's; one product in two units adds up in the primary
// one; a unit without a factor is said and left out; the staging rows go.
TEST_F(FvbDoc, InventarioDelFurgone)
{
    Mag->Fattori = {{QStringLiteral("ACQUA|PZ"), 1},
                    {QStringLiteral("ACQUA|CT"), 12},
                    {QStringLiteral("VINO|PZ"), 1},
                    {QStringLiteral("D2|PZ"), 1}};
    TestaDisp(1, 406, QStringLiteral("5"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 10, 10);
    RigoDisp(12, 1, QStringLiteral("ACQUA"), 3, 3, 0, {QStringLiteral("IdUm='CT'")});
    RigoDisp(13, 1, QStringLiteral("VINO"), 10, 10);
    DettDisp(1, 13, QStringLiteral("L1"), 4, 4);
    DettDisp(2, 13, QStringLiteral("L2"), 6, 6);
    RigoDisp(14, 1, QStringLiteral("D2"), 2, 2);
    RigoDisp(15, 1, QStringLiteral("D2"), 3, 3);
    RigoDisp(16, 1, QStringLiteral("D3"), 1, 1, 0, {QStringLiteral("IdUm='KG'")});
    ImpostaOraCorrente(DataDaQDateTime(QDateTime(QDate(2024, 3, 8), QTime(17, 45))));
    ASSERT_TRUE(Importa()) << Testi();
    ImpostaOraCorrente(0);
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT IdCodInventario, DsCodInventario, Note, Data, FlChiusura, DataGenRet, OraGenRet FROM "
            "InventarioGiacT")),
        QStringList{
            QStringLiteral("INVFV20240305|Inventario al 05/03/2024|Inventario generato dalla procedura di "
                           "Riallineamento dati KP7Mobile\nil 08/03/2024 con data inventario 05/03/2024|"
                           "2024-03-05 00:00:00|1|2024-03-08 00:00:00|17.45")});
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT IdMagazzino, IdProdotto, IdVariante, IdLotto, Esistenza, Data FROM InventarioGiac "
                  "ORDER BY IdProdotto, IdLotto")),
              (QStringList{QStringLiteral("3|ACQUA|||46|2024-03-05 00:00:00"),
                           QStringLiteral("3|D2|||5|2024-03-05 00:00:00"),
                           QStringLiteral("3|VINO||L1|4|2024-03-05 00:00:00"),
                           QStringLiteral("3|VINO||L2|6|2024-03-05 00:00:00")}));
    EXPECT_EQ(
        Mostrati(),
        (QStringList{QStringLiteral("Inventario 1/5: Il prodotto <D3> non ha fattore di conversione per "
                                    "l'unità <KG> e non è stato inventariato"),
                     QStringLiteral("Generato inventario da <1/5>\r\n")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FVTMPDocumentiR")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FVTMPDocumentiD")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FVDocumentiElab")).toInt(), 0);
}

// A second vehicle counting on the same day adds its rows to the day's inventory, its recount of
// the same product replacing its earlier one; an agent without a vehicle counts into warehouse 0.
TEST_F(FvbDoc, InventariDelloStessoGiorno)
{
    Mag->Fattori = {{QStringLiteral("ACQUA|PZ"), 1}, {QStringLiteral("VINO|PZ"), 1}};
    TestaDisp(1, 406, QStringLiteral("5"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 10, 10);
    ASSERT_TRUE(Importa()) << Testi();
    TestaDisp(1, 406, QStringLiteral("6"), {}, QStringLiteral("D02"));
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 7, 7, 0, {}, QStringLiteral("D02"));
    ASSERT_TRUE(Importa(QStringLiteral("A02"), QStringLiteral("D02"))) << Testi();
    TestaDisp(2, 406, QStringLiteral("7"), {}, QStringLiteral("D02"));
    RigoDisp(21, 2, QStringLiteral("ACQUA"), 8, 8, 0, {}, QStringLiteral("D02"));
    RigoDisp(22, 2, QStringLiteral("VINO"), 1, 1, 0, {}, QStringLiteral("D02"));
    ASSERT_TRUE(Importa(QStringLiteral("A02"), QStringLiteral("D02"))) << Testi();
    TestaDisp(3, 406, QStringLiteral("8"), {}, QStringLiteral("D03"));
    RigoDisp(31, 3, QStringLiteral("VINO"), 2, 2, 0, {}, QStringLiteral("D03"));
    ASSERT_TRUE(Importa(QStringLiteral("A03"), QStringLiteral("D03"))) << Testi();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM InventarioGiacT")).toInt(), 1);
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdMagazzino, IdProdotto, Esistenza FROM InventarioGiac ORDER BY "
                                   "IdMagazzino, IdProdotto")),
              (QStringList{QStringLiteral("0|VINO|2"), QStringLiteral("3|ACQUA|10"),
                           QStringLiteral("4|ACQUA|8"), QStringLiteral("4|VINO|1")}));
}

// An inventory that cannot be written says why and stops the run, its staging rows kept.
TEST_F(FvbDoc, InventarioSenzaData)
{
    TestaDisp(1, 406, QStringLiteral("5"), {QStringLiteral("DataDocumento=NULL")});
    RigoDisp(11, 1, QStringLiteral("ACQUA"), 10, 10);
    TestaDisp(2, 0, QStringLiteral("6"));
    RigoDisp(21, 2, QStringLiteral("ACQUA"), 1, 1);
    EXPECT_FALSE(Importa());
    EXPECT_EQ(
        Mostrati(),
        (QStringList{QStringLiteral("Elaborazione inventario: Data dell'inventario <1/5> non indicata"),
                     QStringLiteral("Elaborazione Documenti: Errore in importazione inventario <1/5>")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FVTMPDocumentiR")).toInt(), 2);
    EXPECT_FALSE(Db.InTransaction());
}
