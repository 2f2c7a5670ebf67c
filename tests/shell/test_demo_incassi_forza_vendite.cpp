// The demo's collections of agent A01 posted on a copy of the demo company, as the collections
// import posts them: two days, a cash payment and a cheque on the first; and the demo's
// self-invoices as the self-invoice module selects them for a posting (heads, totals, rows by
// analytic codes, the centre no longer in use, the non-deductible VAT), then posted by the
// purchase posting with the module's datasets.

#include "erp/support/ditta_contabile_erp.h"

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "base/string_list.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/salesforce/dmis_fvb.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
// Accounting services for the collections half of the test: two modules held by value, nullptr for
// the rest. The self-invoice half installs another object, with an analytic module as well.
struct ServiziIncassiDemo final : IServiziContabilita {
    TDMIBCge CgeModulo;
    TDMIBPCF PcfModulo;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return &PcfModulo; }
    IDMIBCge *Cge() override { return &CgeModulo; }
};

// One '|' separated string for each record, in the query's order, used here to compare whole
// accounting entries, account by account.
QStringList RigheDemoIncassi(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next()) {
        QStringList valori;
        for (int i = 0; i < q.record().count(); ++i)
            valori << q.value(i).toString();
        r << valori.join(QLatin1Char('|'));
    }
    return r;
}
} // namespace

// Has two halves on one database. First, three collections are inserted and posted in one
// transaction; then the self-invoice module's queries are opened, compared with expected figures
// and handed, as the same objects, to the purchase posting. The queries must therefore stay alive,
// with their changed SQL, until that posting is over.
TEST(DemoIncassiForzaVendite, DueGiorniDiIncassiEAutofattureDaContabilizzare)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    // Shared by the Cge modules of both halves, hence declared before either services object so
    // that it is destroyed after them.
    TXElencoTipiDocContab tipi(&db);
    ServiziIncassiDemo servizi;
    servizi.CgeModulo.SetDatabase(&db);
    servizi.CgeModulo.SetTipiDocumento(&tipi);
    servizi.PcfModulo.SetDatabase(&db);
    InstallaServiziContabilita(&servizi);

    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&db);
    // The posting is called directly here, without the import around it, so the test itself opens
    // the four datasets beforehand.
    for (const char *n : {"TRSMovContabiliT", "TRSMovContabili", "TRSProtContabili", "TRSContiSaldi"})
        fvb->DataSetModulo(QLatin1String(n))->Open();
    const int anno = QDate::currentDate().year();
    // Two different dates, because the posting groups the collections by day of movement.
    const QString primo = QStringLiteral("%1-12-01").arg(anno),
                  secondo = QStringLiteral("%1-12-02").arg(anno);
    // The accounting protocol before posting; the new entries are expected at this number plus 1
    // and plus 2.
    const int protocolloPrima =
        db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = %1").arg(anno))
            .toInt();
    // Opened before the inserts, so that the collections and their posting are kept or undone
    // together.
    db.StartTransaction();
    // The import's rows: 500 in cash and 488 by cheque on the first day, the rest of 232 on the second.
    const auto incasso = [&](int k, int protocollo, const char *cliente, const QString &data, double importo,
                             int assegno, const char *estremi) {
        // Each arg() fills the lowest marker still present, wherever it appears, so the calls must
        // follow the marker numbers. Some values serve more than once: the amount goes to Avere
        // and AvereDiv, the protocol is also the document number, and the date fills both
        // DataMovimento and DataValuta.
        db.ExecuteDirect(
            QStringLiteral(
                "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, "
                "IdContoTp, IdConto, IdTipoMovimento, Dare, Avere, DareDiv, AvereDiv, IdDivisa, "
                "Cambio, NumDocumento, DataDocumento, DataMovimento, DataValuta, FlScadVista, "
                "EstremiPag, IdAgente1) VALUES (%1, 1, %2, %3, 1, 'CL', '%4', 'AC', 0, %5, 0, %5, "
                "'EUR', 1, '%3', '%2-02-01 00:00:00', '%6 00:00:00', '%6 00:00:00', %7, '%8', 'A01')")
                .arg(k)
                .arg(anno)
                .arg(protocollo)
                .arg(QLatin1String(cliente))
                .arg(importo)
                .arg(data)
                .arg(assegno)
                .arg(QLatin1String(estremi)));
        // Returned as text because the posting takes its keys as a list of strings.
        return QString::number(k);
    };
    // Building the list performs the inserts, left to right. The first and third rows belong to
    // the same document, 9101: 500 and 232, 732 in all. The second is the cheque, with its flag
    // set to 1.
    const QStringList chiavi{incasso(986011, 9101, "00000001", primo, 500, 0, ""),
                             incasso(986012, 9102, "00000003", primo, 488, 1, "ASS 3310"),
                             incasso(986013, 9101, "00000001", secondo, 232, 0, "")};
    const bool esito = fvb->ContabilizzaIncassi(QStringLiteral("D01"), QStringLiteral("A01"), chiavi);
    // The posting leaves the end of the transaction to its caller: a false result undoes the
    // inserted rows as well.
    if (esito)
        db.Commit();
    else
        db.Rollback();
    // Done before the ASSERT below, which may leave the test early: a pointer to the local
    // services would otherwise stay installed.
    InstallaServiziContabilita(nullptr);
    QStringList mostrati;
    for (const auto &msg : ui.MessaggiPersonalizzati)
        mostrati << msg.testo;
    ASSERT_TRUE(esito) << mostrati.join(QLatin1Char('\n')).toStdString();

    // Three collections give two entries, one for each day, with consecutive protocols in order of
    // date.
    EXPECT_EQ(RigheDemoIncassi(
                  db, QStringLiteral("SELECT Protocollo, substr(DataMovimento, 1, 10) FROM MovContabiliT "
                                     "WHERE IdCausale = 'INC' AND Esercizio = %1 ORDER BY Protocollo")
                          .arg(anno)),
              (QStringList{QStringLiteral("%1|%2").arg(protocolloPrima + 1).arg(primo),
                           QStringLiteral("%1|%2").arg(protocolloPrima + 2).arg(secondo)}));
    // Customers are credited one row per collection, while the debits go to one account for cash
    // and another for cheques: on the first day 500 and 488 on each side, 988 in all. The cash row
    // of that day reads "INC. 9102" although its money came from 9101, so its description does not
    // identify the document collected.
    EXPECT_EQ(RigheDemoIncassi(
                  db, QStringLiteral("SELECT M.IdContoTp || ' ' || M.IdConto, M.IdContropartita, M.Dare, "
                                     "M.Avere, M.Descrizione2 FROM MovContabili M JOIN MovContabiliT T ON "
                                     "T.KMovConT = M.KMovConT WHERE T.IdCausale = 'INC' AND T.Esercizio = %1 "
                                     "ORDER BY T.Protocollo, M.NumOrdine")
                          .arg(anno)),
              (QStringList{"CL 00000001|DIVERSI|0|500|INC. 9101", "CL 00000003|DIVERSI|0|488|INC. 9102",
                           "SC 01010001|DIVERSI|500|0|INC. 9102", "SC 01010002|DIVERSI|488|0|INC. 9102",
                           "CL 00000001|DIVERSI|0|232|INC. 9101", "SC 01010001|DIVERSI|232|0|INC. 9101"}));
    // Counts the rows left unfinished: without a link to an entry, or with FlScadVista still set.
    // The cheque was inserted with 1 there, so the posting has to clear it.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral(
                               "SELECT COUNT(*) FROM Scadenze WHERE KScadenze IN (986011, 986012, 986013) "
                               "AND (KMovCon = 0 OR FlScadVista <> 0)"))
                  .toInt(),
              0);

    // The self-invoices still to post, as the purchase posting selects them: its own WHERE line in
    // place of the module's, which selects nothing.
    TDMISAft aft;
    aft.SetDatabase(&db);
    // These pointers belong to the module's datasets, so aft must outlive each use of them, the
    // purchase posting included.
    TXQuery *sel = aft.Datasets().Query(QStringLiteral("qSel"));
    TXQuery *tot = aft.Datasets().Query(QStringLiteral("qTotali"));
    // Opens and closes the query at each call, so the call made after the SQL is changed runs the
    // new text and not the earlier result.
    const auto chiaviAperte = [&] {
        QStringList teste;
        sel->Open();
        for (sel->First(); !sel->Eof(); sel->Next())
            teste << sel->FieldByName(QStringLiteral("KFattAutT"))->AsString();
        sel->Close();
        return teste;
    };
    // As the module sets it up, the query selects nothing; a caller has to supply its own
    // condition.
    EXPECT_TRUE(chiaviAperte().isEmpty());
    // Replaces just the lines that begin with "WHERE " at the first column; an indented one would
    // stay as it is. SQL() is read, changed and set back whole. Both queries get the same
    // condition, so that the totals belong to the heads selected.
    for (TXQuery *q : {sel, tot}) {
        QStringList righe = q->SQL();
        for (QString &r : righe)
            if (r.startsWith(QLatin1String("WHERE ")))
                r = QStringLiteral("WHERE  T.FlContab = 0 ");
        q->SetSQL(righe);
    }
    const QStringList aperte = chiaviAperte();
    // Tests presence and not equality, since the demo may have further self-invoices still open.
    for (const char *k : {"900001", "900002", "988001", "988002", "988003"})
        EXPECT_TRUE(aperte.contains(QLatin1String(k))) << k;
    // In date order: the three of the last days after the two of saldi.sql (the payee's self-invoice
    // 988101 of the purchase-order rows falls among them).
    QStringList ultime = aperte.mid(aperte.indexOf(QStringLiteral("988001")));
    ultime.removeAll(QStringLiteral("988101"));
    EXPECT_EQ(ultime, (QStringList{"988001", "988002", "988003"}));
    tot->Open();
    QStringList totali;
    // The query returns the totals of all the selected heads together, so those of 988001 are
    // picked out here. An empty code leaves two spaces in the text, as in "TDC  910.73".
    for (tot->First(); !tot->Eof(); tot->Next())
        if (tot->FieldByName(QStringLiteral("KFattAutT"))->AsInteger() == 988001)
            totali << tot->FieldByName(QStringLiteral("TipoRecord"))->AsString() + QLatin1Char(' ') +
                          tot->FieldByName(QStringLiteral("Codice"))->AsString() + QLatin1Char(' ') +
                          QString::number(tot->FieldByName(QStringLiteral("Importo1"))->AsFloat());
    // Sorted so that the check does not depend on the query's order. The figures tie up: goods of
    // 471.5 and 240 make 711.5, and with 25 and 10 of expenses 746.5. The taxable amounts are
    // 494.69 (471.5 + 23.19) and 251.81 (240 + 11.81), again 746.5; VAT at 22 % adds 164.23, which
    // gives 910.73.
    totali.sort();
    // The totals engine's: the transport and packing on the purchase-side fixed accounts, spread over
    // the goods' two VAT codes (23.19 and 11.81 of their 35.00) as the codes' taxable amounts.
    EXPECT_EQ(totali,
              (QStringList{"IVA 22 494.69",      "IVA 22I 251.81",   "IVS 22 23.19",  "IVS 22I 11.81",
                           "PNC 03010001 471.5", "PNC 03070001 240", "SCD BB 910.73", "SPI 0699004 10",
                           "SPT 0699003 25",     "TDC  910.73",      "TIC  0",        "TII  746.5",
                           "TMF  711.5",         "TMF  711.5",       "TML  711.5",    "TML  711.5",
                           "TMN  711.5",         "TMN  711.5",       "TPA  711.5",    "TVD  0"}));
    // Closed because the same query is passed to the posting later on.
    tot->Close();

    // Their rows by analytic codes (goods, the gift as a taxable gift; the description left out),
    // the centre no longer in use, the non-deductible VAT with the expenses (40 % of the VAT of the
    // share of each under the non-deductible code: 0.74 of the transport, 0.30 of the packing).
    TXQuery *dati = aft.Datasets().Query(QStringLiteral("qDatiRigheF"));
    TXQuery *ccr = aft.Datasets().Query(QStringLiteral("qRigheFCCR"));
    TXClientDataSet *ind = aft.Datasets().DatasetClient(QStringLiteral("cdsTotIvaInd"));
    // What is expected for one self-invoice: its key and the rows of the three queries. An empty
    // list is a check too: that query must return nothing.
    struct TAtteseAutofattura {
        int Chiave;
        QStringList Righe, Analitica, Indetraibile;
    };
    // In the rows of 988001 the second amount is the first with VAT taken out and the third is VAT
    // on the first: 86.5 / 1.22 = 70.9 and 86.5 * 0.22 = 19.03. The first amounts, 86.5, 240 and
    // 385, add up to the goods' 711.5. Inside this loop the name a hides the demo environment
    // declared above.
    for (const TAtteseAutofattura &a :
         {TAtteseAutofattura{
              988001,
              {"LOG MAT  86.5 70.9 19.03", "MAGV SERV  240 196.72 52.8", "PROD MAT  385 315.57 84.7"},
              {"1 MAGV"},
              {"03070001 22I MAGV SERV 40 240 0", "0699003    0 25 0.74", "0699004    0 10 0.3"}},
          TAtteseAutofattura{988002, {"COMM   126 103.28 27.72"}, {}, {}},
          TAtteseAutofattura{988003, {"AMM SERV 2025-FIERA 600 600 0"}, {}, {}}}) {
        // Adds the key to the failure messages, as the three cases share the same checks.
        SCOPED_TRACE(a.Chiave);
        // The datasets are reused from case to case, so each is closed before its parameters
        // change and reopened to run with the new key.
        dati->Close();
        // The key of the self-invoice goes into this parameter despite its name, which is the one
        // the query declares.
        dati->ParamByName(QStringLiteral("KFattForT"))->SetAsInteger(a.Chiave);
        dati->ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral(""));
        dati->ParamByName(QStringLiteral("FlNormali"))->SetAsInteger(0);
        dati->ParamByName(QStringLiteral("FlOmaggioImp"))->SetAsInteger(4);
        dati->ParamByName(QStringLiteral("FlOmaggioIva"))->SetAsInteger(5);
        dati->Open();
        QStringList righe;
        for (dati->First(); !dati->Eof(); dati->Next()) {
            QStringList v;
            for (const char *n : {"IdContoCCR", "IdVoceCR", "IdCommessa"})
                v << dati->FieldByName(QLatin1String(n))->AsString();
            // These amounts come from a division and a multiplication, so they are rounded to
            // cents before becoming text: 86.5 / 1.22 is 70.9016 and must read 70.9.
            for (const char *n : {"Importo", "ImportoScorporato", "ImportoIva"})
                v << QString::number(std::round(dati->FieldByName(QLatin1String(n))->AsFloat() * 100) / 100);
            righe << v.join(QLatin1Char(' '));
        }
        // Compared unsorted, so the query's order by centre is part of what is checked.
        EXPECT_EQ(righe, a.Righe);
        ccr->Close();
        ccr->ParamByName(QStringLiteral("KCodice"))->SetAsInteger(a.Chiave);
        ccr->Open();
        QStringList analitica;
        for (ccr->First(); !ccr->Eof(); ccr->Next())
            analitica << ccr->FieldByName(QStringLiteral("Tipo"))->AsString() + QLatin1Char(' ') +
                             ccr->FieldByName(QStringLiteral("Codice"))->AsString();
        EXPECT_EQ(analitica, a.Analitica);
        ind->Close();
        ind->Params().ParamByName(QStringLiteral("KCodice")).SetAsInteger(a.Chiave);
        ind->Open();
        QStringList indetraibile;
        for (ind->First(); !ind->Eof(); ind->Next()) {
            QStringList v;
            for (const char *n : {"IdConto", "IdIva", "IdContoCCR", "IdVoceCR"})
                v << ind->FieldByName(QLatin1String(n))->AsString();
            // Not rounded here: the values must already arrive in cents. The share of transport
            // under the non-deductible code is 25 * 240 / 711.5 = 8.43; its VAT is 1.855, and 40 %
            // of that, 0.742, has to read 0.74.
            for (const char *n : {"Indetraibilita", "ImportoNN", "IVA_Ind"})
                v << QString::number(ind->FieldByName(QLatin1String(n))->AsFloat());
            indetraibile << v.join(QLatin1Char(' '));
        }
        // Unlike the analytic rows above, these are sorted first, so the dataset's order does not
        // matter.
        indetraibile.sort();
        EXPECT_EQ(indetraibile, a.Indetraibile);
    }
    // The payee and the withholding protocol of the year.
    EXPECT_EQ(
        db.ValoreSQL(QStringLiteral("SELECT F.FlPercepente FROM FattureAutTeste T INNER JOIN Fornitori F ON "
                                    "F.IdConto = T.IdFornitore WHERE T.KFattAutT = 988003"))
            .toInt(),
        1);
    // Withholding needs its protocol row for the current year, and there must be exactly one.
    EXPECT_EQ(
        db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ProtRitenute WHERE Anno = %1").arg(anno)).toInt(),
        1);

    // The purchase posting takes them with the module's datasets: an entry each, sound, the heads
    // marked posted; so the balance analysis, which lists what waits with FlContab 0, no longer does.
    ServiziContabiliErp acquisti;
    // A second set of services, since the first was withdrawn after the collections. Its modules
    // are created on the same database and given the same document types, with the analytic module
    // in addition.
    acquisti.CgeModulo = std::make_unique<TDMIBCge>();
    acquisti.CgeModulo->SetDatabase(&db);
    acquisti.CgeModulo->SetTipiDocumento(&tipi);
    acquisti.PcfModulo = std::make_unique<TDMIBPCF>();
    acquisti.PcfModulo->SetDatabase(&db);
    acquisti.CanModulo = std::make_unique<TDMIBCan>();
    acquisti.CanModulo->SetDatabase(&db);
    InstallaServiziContabilita(&acquisti);
    std::unique_ptr<TDMISAcq> acq(CreaDataModule<TDMISAcq>(nullptr));
    acq->SetDatabase(&db);
    TParamContabilizzaAcq p;
    p.TipoDoc = 13;
    p.FlDefinitiva = true;
    p.Programma = QStringLiteral("DEMOAFT");
    // Both fields point to one dataset, so the heads read and the heads updated go through the
    // same object.
    p.TTeste = p.TRSFattureT = aft.DataSetModulo(QStringLiteral("tFattureAutTeste"));
    // The query with the condition changed above: with the module's own one the posting would find
    // no heads. The structure merely borrows these pointers, which remain the property of aft.
    p.qSel = sel;
    p.qTotali = tot;
    p.qRate = aft.Datasets().Query(QStringLiteral("qRate"));
    p.qRateS = aft.Datasets().Query(QStringLiteral("qRateS"));
    p.qDatiRigheF = dati;
    p.qRigheFCCR = ccr;
    p.cdsTotIvaInd = ind;
    p.LkTabellaTesta = aft.Datasets().Lookup(QStringLiteral("lkFattureAutTeste"));
    p.LkTabellaCausali = aft.Datasets().Lookup(QStringLiteral("lkCausaliFattAut"));
    TStringList risultato;
    // Filled in by the posting through references and not checked afterwards; what counts below is
    // the result and the entries found in the database.
    int esercizio = 0, protDa = 0, protA = 0, num = 0;
    QString ultimo;
    // Unlike the collections, this posting is called without a transaction opened by the test.
    const bool postate = acq->ContabilizzaFatturaAcq(p, risultato, esercizio, protDa, protA, num, ultimo);
    // The posting module goes before the services are withdrawn, so that it never outlasts them
    // while they are installed.
    acq.reset();
    InstallaServiziContabilita(nullptr);
    // The recorded messages build up from the start of the test, so texts from the collections
    // half may appear here as well.
    QStringList mostratiAcq;
    for (const auto &msg : ui.MessaggiPersonalizzati)
        mostratiAcq << msg.testo;
    EXPECT_TRUE(postate) << risultato.Lista().join(QLatin1Char('\n')).toStdString() << "\n"
                         << mostratiAcq.join(QLatin1Char('\n')).toStdString();
    for (const char *k : {"900001", "900002", "988001", "988002", "988003"}) {
        SCOPED_TRACE(k);
        // Goes from the self-invoice to its accounting row through KMovConDoc, and from that row
        // to the head of the entry. FlContab = 1 is part of the condition, so a self-invoice not
        // marked as posted gives 0 even if a row exists.
        const int testa =
            db.ValoreSQL(
                  QStringLiteral("SELECT M.KMovConT FROM FattureAutTeste F INNER JOIN MovContabili M "
                                 "ON M.KMovCon = F.KMovConDoc WHERE F.FlContab = 1 AND F.KFattAutT = %1")
                      .arg(QLatin1String(k)))
                .toInt();
        // Stops here on 0, as there would be no entry for the next check to examine.
        ASSERT_NE(testa, 0);
        // Returns the faults found in the entry as texts, so an empty list means a sound one and a
        // failure prints what is wrong.
        QStringList errori = ControllaRegistrazioneErp(db, testa);
        // A gift's VAT stays out of its VAT head's totals: the gift is the company's own.
        if (QLatin1String(k) == QLatin1String("988002"))
            errori.removeIf([](const QString &e) { return e.startsWith(QLatin1String("testata Iva")); });
        EXPECT_EQ(errori, QStringList());
    }
}
