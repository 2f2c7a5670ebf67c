// The journal entry and VAT registrations of one supplier invoice, written by the purchasing module
// on the accounting company with the module's state set as the posting run sets it.
#include "erp/support/ditta_contabile_erp.h"
#include "erp/support/stato_acq_prova.h"
#include "stampa_qt.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"

namespace
{
// Posts one document through the purchasing module and reads the journal and the VAT registers
// back as text. Fattura inserts a head with its totals rows, Prepara puts that head in edit and
// fills the module's state, Genera runs the posting and returns the failure text, and Righe and
// RigheIva list what was written. A test that needs another setting changes it through Stato()
// between Prepara and Genera, because Prepara overwrites the state. Righe and RigheIva read whole
// tables, so a test that compares several documents empties them in between.
struct RigheAcqProva : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    int KMovconSplit = 0;
    QString Annullato; // the result line of the last document aborted
    // Filled by GeneraRigheContabili together with KMovconSplit. Genera does not reset the three,
    // so they describe the last posting that set them.
    double SplitBase = 0, SplitDiv = 0;

    RigheAcqProva()
    {
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
        // The company's accounting document types, which tell a credit note.
        if (!Contesto->XElencoTipiDocContab)
            Contesto->XElencoTipiDocContab = std::make_unique<TXElencoTipiDocContab>(&Db);
        // The VAT codes settled in the periodic return, as the VAT progressives count them.
        Esegui(QStringLiteral("UPDATE AliquoteIVA SET FlLiquidazione = 1 WHERE FlLiquidazione = 0"));
    }
    ~RigheAcqProva() override { Modulo.reset(); }

    TDataSet *Ds(const char *nome) { return Modulo->DataSetModulo(QLatin1String(nome)); }
    // The TStato returned here refers to the module's own fields. That is why Prepara can fill a
    // local one and a test can write Stato().FSplitPayment = true on a temporary, and the module
    // sees both.
    TStatoAcqProva::TStato Stato() { return TStatoAcqProva::Di(*Modulo); }

    // An unposted invoice of 10 March 2025 (supplier's number "F-" + key of 5 March) and its
    // totals rows: "TipoRecord;Progressivo;Codice;Importo1;Importo2;Importo3" separated by "|",
    // the accounting-currency amounts at the head's rate.
    void Fattura(int k, const char *causale, const char *fornitore, const char *totali,
                 const char *divisa = "EUR", double cambio = 1, const char *altri = "")
    {
        // The key is also the document number and part of the supplier's number, so the texts
        // expected later can be built from it: key 750 gives "2025-FE-750".
        Esegui(QStringLiteral(
                   "INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                   "IdFornitore, IdPagamento, IdDivisa, Cambio, NumDocEsterno, DataDocEsterno) VALUES "
                   "(%1, '%2', 2025, 1, %1, '2025-03-10 00:00:00', '%3', 'BB30', '%4', %5, 'F-%1', "
                   "'2025-03-05 00:00:00')")
                   .arg(k)
                   .arg(QLatin1String(causale), QLatin1String(fornitore), QLatin1String(divisa))
                   .arg(cambio));
        // altri goes into the SET clause as it stands, so it can name several columns at once,
        // such as "KMovconAcconto = 99, FlTipoAcconto = 1".
        if (*altri)
            Esegui(QStringLiteral("UPDATE FattureForTeste SET %1 WHERE KFattForT = %2")
                       .arg(QLatin1String(altri))
                       .arg(k));
        // An empty totali gives a head without totals rows, as invoice 791 needs. An item must
        // have its six fields, since they are read by position.
        for (const QString &t : QString::fromLatin1(totali).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QStringList c = t.split(QLatin1Char(';'));
            const double i1 = c[3].toDouble(), i2 = c[4].toDouble(), i3 = c[5].toDouble();
            // The accounting amount is the document amount divided by the rate, rounded to cents:
            // 1220 at 1.25 gives 976.00. std::round takes halves away from zero, so a credit note
            // rounds like the invoice it mirrors.
            const auto cv = [cambio](double v) {
                return QString::number(std::round(v / cambio * 100) / 100, 'f', 2);
            };
            Esegui(QStringLiteral(
                       "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, "
                       "Importo2, Importo3, Controvalore1, Controvalore2, Controvalore3) VALUES "
                       "(%1, '%2', %3, '%4', %5, %6, %7, %8, %9, %10)")
                       .arg(k)
                       .arg(c[0], c[1], c[2])
                       .arg(i1)
                       .arg(i2)
                       .arg(i3)
                       .arg(cv(i1), cv(i2), cv(i3)));
        }
    }

    // The head of the invoice in edit and the module's state as the run leaves it before the rows:
    // real posting, entry protocol 1, the causal's data, the register protocols given.
    // A self-invoice's head comes from the self-invoice module (Aft), with its causals.
    TDataSet *Prepara(int k, int protIva = 1, int protIvaCEE = 0, bool definitiva = true, TDMISAft *Aft = nullptr)
    {
        TDataSet *testa = Aft ? Aft->DataSetModulo(QStringLiteral("tFattureAutTeste")) : Ds("trsFattForT");
        const QString chiave = Aft ? QStringLiteral("KFattAutT") : QStringLiteral("KFattForT");
        // The dataset stays open from one document to the next. The tests with a loop rely on
        // Locate reaching a head that was inserted after the opening.
        if (!testa->Active())
            testa->Open();
        EXPECT_TRUE(testa->Locate(chiave, k, {}));
        // The posting writes keys back to the head, such as KMovConDoc and KMovconAcconto, so the
        // head has to be in edit before Genera, which posts it afterwards.
        testa->Edit();
        const QString causale = testa->FieldByName(QStringLiteral("IdCausale"))->AsString();
        // The document's causal leads to the accounting causal, which supplies sign, registers and
        // flags. The columns are read by number further down, from value(0) to value(8), so a new
        // column belongs at the end of the list.
        QSqlQuery c =
            Db.Esegui(QStringLiteral("SELECT CC.IdCausale, CC.Segno, CC.FlPartite, CC.FlFatturaCEE, "
                                     "CC.NumRegistroCEE, CC.FlTipoDocumento, CC.FlTipoRegistro, "
                                     "CF.SerieRegistro, CC.FlPercepente FROM %2 CF INNER JOIN CausaliContab CC "
                                     "ON CC.IdCausale = CF.IdCausaleCont WHERE CF.IdCausale = '%1'")
                          .arg(causale, Aft ? QStringLiteral("CausaliFattAut") : QStringLiteral("CausaliFattFor")));
        EXPECT_TRUE(c.next());
        auto s = Stato();
        // A fresh parameter set drops what an earlier document left, for instance GesDateComp. A
        // test that needs such a value must set it after this call.
        s.Parametri = TParamContabilizzaAcq();
        // 13 is the self-invoice and 11 the supplier invoice. The number has to agree with the key
        // and the two table names set next.
        s.Parametri.TipoDoc = Aft ? 13 : 11;
        s.Parametri.TTeste = testa;
        s.Parametri.KTesta = chiave;
        s.Parametri.TabellaTesta = Aft ? QStringLiteral("FattureAutTeste") : QStringLiteral("FattureForTeste");
        s.Parametri.TabellaTotali = Aft ? QStringLiteral("FattureAutTot") : QStringLiteral("FattureForTot");
        s.FlPercipiente = c.value(8).toInt() == 1;
        s.FlDef = definitiva;
        // A real posting writes to the journal dataset, a simulation to the temporary one.
        // SimulazioneSenzaRegistroNeTestata replaces the latter with a table of its own.
        s.TRigheCont = Ds(definitiva ? "trsMovCon" : "tmpMovCon");
        // The accounting year is read for a fixed day in March 2025, which suits the documents
        // here because the heads are dated in that month.
        EXPECT_TRUE(Servizi.Cge()->LeggiDatiEsercizio(EncodeDate(2025, 3, 10), s.DatiEsercizio, false));
        s.EsercizioPrec = 2024;
        s.ProtCont = definitiva ? 1 : 0;
        s.ProtIva = protIva;
        s.ProtIvaCEE = protIvaCEE;
        s.IdCausale = c.value(0).toString();
        // A causal whose sign is not D counts as credit, so exactly one of the two flags is true.
        s.FlDare = c.value(1).toString() == QLatin1String("D");
        s.FlAvere = !s.FlDare;
        s.FlPartite = c.value(2).toInt();
        s.FlFatturaCEE = c.value(3).toInt();
        s.NumRegistroCEE = c.value(4).toInt();
        s.TipoDocumento = c.value(5).toInt();
        s.TipoRegistro = c.value(6).toInt();
        s.NumRegistro = c.value(7).toInt();
        s.IdFornitoreTp = testa->FieldByName(QStringLiteral("IdFornitoreTp"))->AsString();
        s.IdFornitore = testa->FieldByName(QStringLiteral("IdFornitore"))->AsString();
        // Open items are on by default; analytic entries, accruals, budget and VAT by competence
        // are off. Each test switches on just what it examines.
        s.FlGenPartite = true;
        s.FlCommesse = false;
        s.FlRateiRisconti = false;
        s.FlCompBudget = false;
        s.FlCompetenza = false;
        s.DecValore = 2;
        s.PrimoRecord = true;
        s.FSplitPayment = false;
        s.FIvaMesePrecedente = false;
        return testa;
    }

    // Writes the rows; the message of a failure, empty when none. A failed document leaves nothing
    // pending in the posting tables, as the run's rollback does.
    QString Genera(TDataSet *testa)
    {
        QString errore;
        try {
            Modulo->GeneraRigheContabili(testa, KMovconSplit, SplitBase, SplitDiv);
            // The head is posted only when the rows were generated. After an exception it stays in
            // edit.
            testa->Post();
            return {};
        } catch (const EAbort &) {
            // An abort is returned as a fixed marker, since its reason is in the module's result
            // list. Annullato keeps the whole list, so a test that compares it clears Risultato
            // first.
            errore = QStringLiteral("<abort>");
            Annullato = Stato().Risultato.Text().trimmed();
        } catch (const std::exception &e) {
            errore = TestoEccezione(e);
        }
        // A row left in insert or edit by a failed document would get in the way of the next one
        // in the same test. The head is not in this list: DocumentiRifiutati cancels it itself.
        for (const char *nome :
             {"trsMovCon", "TRSMovIva", "TRSMovIvaT", "TRSMovConT", "TRSLettereIntentoDoc"}) {
            TDataSet *ds = Ds(nome);
            if (ds->Active() && (ds->State() == dsInsert || ds->State() == dsEdit))
                ds->Cancel();
        }
        // The target of the journal rows is handled apart, because in a simulation it is not one
        // of the datasets named above.
        if (TDataSet *r = Stato().TRigheCont;
            r && r->Active() && (r->State() == dsInsert || r->State() == dsEdit))
            r->Cancel();
        return errore;
    }

    // The entry with the highest key, which is the last one posted; 0 when there is none.
    int TestaMovimento() { return Valore(QStringLiteral("SELECT MAX(KMovConT) FROM MovContabiliT")).toInt(); }

    // The rows of the entry as "NumOrdine account Dare Avere FlOrigine" (amounts with 2 decimals).
    QStringList Righe(const char *divisa = "")
    {
        // The suffix selects another pair of amounts: "Divisa" reads DareDivisa and AvereDivisa.
        // The origin at the end of a row is 1 for the document's own rows, 4 for the advance, 5
        // for the allowance, 10 for split payment and 101 for the deferral.
        QStringList r;
        QSqlQuery q =
            Db.Esegui(QStringLiteral("SELECT NumOrdine, IdContoTp, IdConto, Dare%1, Avere%1, FlOrigine FROM "
                                     "MovContabili ORDER BY NumOrdine")
                          .arg(QLatin1String(divisa)));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString())
                     .arg(q.value(3).toDouble(), 0, 'f', 2)
                     .arg(q.value(4).toDouble(), 0, 'f', 2)
                     .arg(q.value(5).toInt());
        return r;
    }
    // The VAT rows as "register/number/protocol code taxable tax EU-flag".
    QStringList RigheIva()
    {
        // A row ends with its NumOrdine after the EU flag. Sorting by key shows the rows of the
        // first register before those of the second when a document goes to both.
        QStringList r;
        QSqlQuery q =
            Db.Esegui(QStringLiteral("SELECT TipoRegistro, NumRegistro, NRegistrazione, IdIva, Imponibile, "
                                     "Imposta, FlLibero01, NumOrdine FROM MovIva ORDER BY KRegiva"));
        while (q.next())
            r << QStringLiteral("%1/%2/%3 %4 %5 %6 %7 %8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toString())
                     .arg(q.value(4).toDouble(), 0, 'f', 2)
                     .arg(q.value(5).toDouble(), 0, 'f', 2)
                     .arg(q.value(6).toInt())
                     .arg(q.value(7).toInt());
        return r;
    }
};
} // namespace

TEST_F(RigheAcqProva, FatturaConRegistroIvaSaldiEProgressivi)
{
    // TDC is the document total and TII holds taxable and tax. The figures close: costs of 1000
    // and 100 plus an expense of 50 make 1150, and with 230 of VAT they make 1380.
    Fattura(701, "FA", "F001",
            "TDC;1;;1380;0;0|TII;1;;1150;230;0|IVA;1;22;1000;220;0|IVA;2;10;100;10;0|"
            "PNC;1;0501;1000;0;0|PNC;2;0502;100;0;0|SPT;1;0503;50;0;0",
            "EUR", 1, "KLettera = 5");
    Esegui(
        QStringLiteral("INSERT INTO LettereIntentoDoc (KLettera, FlTipoDocumento, KTestaDoc, Importo) VALUES "
                       "(5, 11, 701, 1100)"));
    TDataSet *testa = Prepara(701, 7);
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    const int k = TestaMovimento();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, k), QStringList());
    // Order numbers go up in steps of 1024. The supplier comes first, the two VAT codes are merged
    // into one row of 230 on 0201, and a row for each cost and for the expense follows.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 1380.00 1", "2048 SC 0201 230.00 0.00 1",
                                    "3072 SC 0501 1000.00 0.00 1", "4096 SC 0502 100.00 0.00 1",
                                    "5120 SC 0503 50.00 0.00 1"}));
    // Every row carries the document, the protocol and the causal's description; the supplier's
    // row opens the open item and the invoice points at it.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT(*) FROM MovContabili WHERE KMovConT = %1 AND Esercizio = 2025 AND "
                         "Protocollo = 1 AND NumDocumento = 'F-701' AND IdCausale = 'FA' AND "
                         "Descrizione1 = 'Fattura di acquisto' AND EsercizioComp = 2025 AND "
                         "FlTipoDocumento = 11 AND NumRegistro = 1")
                         .arg(k))
                  .toInt(),
              5);
    const int fornitore =
        Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE NumOrdine = 1024")).toInt();
    EXPECT_EQ(Valore(QStringLiteral("SELECT KMovConDoc FROM FattureForTeste WHERE KFattForT = 701")).toInt(),
              fornitore);
    // The three parts are the type, the year and the protocol of the open item. Type 2 is the one
    // the supplier's rows get in these tests.
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT FlTipoPartita || '/' || EsercizioPart || '/' || ProtocolloPart FROM "
                              "MovContabili WHERE KMovCon = %1")
                   .arg(fornitore))
            .toString(),
        QStringLiteral("2/2025/1"));
    // Register 4, number 1, protocol 7 as passed to Prepara. Here the VAT codes keep a row each,
    // although the journal has them in one.
    EXPECT_EQ(RigheIva(), (QStringList{"4/1/7 22 1000.00 220.00 0 1024", "4/1/7 10 100.00 10.00 0 2048"}));
    // The registered total is 1100 + 230 = 1330. The expense of 50 has no VAT code, so it is in
    // the invoice's 1380 but not in the register.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT Imponibile || '/' || Imposta || '/' || TotDocumento || '/' || KMovConT || "
                         "'/' || IdCausale FROM MovIvaT"))
                  .toString(),
              QStringLiteral("1100.0/230.0/1330.0/%1/FA").arg(k));
    // Both VAT rows hang on the supplier's journal row and are marked as already counted in the
    // VAT and supplier progressives.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovIva WHERE KMovCon = %1 AND FlProgrIva = 1 AND "
                                    "FlProgrCliFor = 1 AND NumDocumento = 'F-701'")
                         .arg(fornitore))
                  .toInt(),
              2);
    // The balances of the accounts and the supplier's VAT totals follow the rows.
    EXPECT_DOUBLE_EQ(
        Valore(QStringLiteral("SELECT AvereCorrente FROM ContiSaldi WHERE IdContoTp = 'FO' AND IdConto = "
                              "'F001' AND Esercizio = 2025"))
            .toDouble(),
        1380);
    EXPECT_DOUBLE_EQ(
        Valore(QStringLiteral("SELECT DareCorrente FROM ContiSaldi WHERE IdConto = '0201'")).toDouble(), 230);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM ProgrCliFor WHERE IdConto = 'F001'")).toInt(), 0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM ProgressiviIva")).toInt(), 0);
    // The intent letter drawn on counts again under the VAT registration.
    EXPECT_EQ(
        Valore(QStringLiteral(
                   "SELECT KTestaDoc || '/' || Importo FROM LettereIntentoDoc WHERE FlTipoDocumento = "
                   "101 AND KLettera = 5"))
            .toString(),
        QStringLiteral("%1/1100.0").arg(Valore(QStringLiteral("SELECT KRegIvaT FROM MovIvaT")).toInt()));
}

TEST_F(RigheAcqProva, FatturaInDollariInDueDivise)
{
    // At 1.25 dollars per euro the accounting amounts are 1220 / 1.25 = 976, 220 / 1.25 = 176 and
    // 1000 / 1.25 = 800, and 176 + 800 closes the entry again.
    Fattura(702, "FA", "F004", "TDC;1;;1220;0;0|TII;1;;1000;220;0|IVA;1;22;1000;220;0|PNC;1;0501;1000;0;0",
            "USD", 1.25);
    TDataSet *testa = Prepara(702);
    // A purchase received by the deadline counts in the previous month's VAT.
    Stato().FIvaMesePrecedente = true;
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    // The invoice is dated March 2025, so the previous month is 2/2025.
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT AnnoCompetenza || '/' || MeseCompetenza FROM MovIvaT")).toString(),
        QStringLiteral("2025/2"));
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F004 0.00 976.00 1", "2048 SC 0201 176.00 0.00 1",
                                    "3072 SC 0501 800.00 0.00 1"}));
    // The same three rows in the document's currency, which must balance on their own: 220 + 1000
    // = 1220.
    EXPECT_EQ(Righe("Divisa"), (QStringList{"1024 FO F004 0.00 1220.00 1", "2048 SC 0201 220.00 0.00 1",
                                            "3072 SC 0501 1000.00 0.00 1"}));
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT ImponibileDiv || '/' || ImpostaDiv || '/' || Cambio FROM MovIvaT"))
            .toString(),
        QStringLiteral("1000.0/220.0/1.25"));
}

TEST_F(RigheAcqProva, FatturaCEEInDueRegistri)
{
    // The supplier is owed 1000 without VAT, while the totals still carry 220 of tax. That tax is
    // entered once as debit and once as credit, so it leaves the supplier's amount alone.
    Fattura(703, "FE", "F002", "TDC;1;;1000;0;0|TII;1;;1000;220;0|IVA;1;22;1000;220;0|PNC;1;0501;1000;0;0");
    ASSERT_EQ(Genera(Prepara(703, 3, 8)).toStdString(), "") << Annullato.toStdString();
    const int k = TestaMovimento();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, k), QStringList());
    // The supplier's row follows the VAT on purchases and the VAT on sales of the EU accounts.
    EXPECT_EQ(Righe(), (QStringList{"1024 SC 0206 220.00 0.00 1", "2048 SC 0207 0.00 220.00 1",
                                    "3072 FO F002 0.00 1000.00 1", "4096 SC 0501 1000.00 0.00 1"}));
    // One VAT row per register with the same amounts: protocol 3 in the purchase register 4/1 and
    // protocol 8 in the sales register 1/2.
    EXPECT_EQ(RigheIva(), (QStringList{"4/1/3 22 1000.00 220.00 1 1024", "1/2/8 22 1000.00 220.00 1 1024"}));
    // Each of the two registrations also stores the EU protocol 8, in the purchase register next
    // to its own 3.
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT GROUP_CONCAT(NRegistrazione || ':' || NRegistrazioneCEE || ':' || "
                              "TotDocumento, ' ') FROM (SELECT * FROM MovIvaT ORDER BY KRegIvaT)"))
            .toString(),
        QStringLiteral("3:8:1000.0 8:8:1000.0"));

    // The EU protocol already taken in the sales register stops the next document there.
    Fattura(750, "FE", "F002", "TDC;1;;1000;0;0|TII;1;;1000;220;0|IVA;1;22;1000;220;0|PNC;1;0501;1000;0;0");
    // Purchase protocol 4 is new, so only the repeated EU protocol 8 can stop this document.
    TDataSet *testa = Prepara(750, 4, 8);
    Stato().Risultato.Clear();
    EXPECT_EQ(Genera(testa), QStringLiteral("<abort>"));
    EXPECT_EQ(Annullato, QStringLiteral("Documento: 2025-FE-750 : Registrazione Iva CEE già presente"));
}

TEST_F(RigheAcqProva, ReverseChargePerCodiceSoloNelRegistroVendite)
{
    // 1,000 of goods under reverse charge and 100 of a service with its VAT charged by the supplier.
    Fattura(704, "FR", "F002",
            "TDC;1;;1122;0;0|TII;1;;1100;242;0|TIC;1;;22;0;0|IVA;1;RC;1000;220;0|IVA;2;22;100;22;0|"
            "PNC;1;0501;1000;0;0|PNC;2;0502;100;0;0");
    ASSERT_EQ(Genera(Prepara(704, 4, 9)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // The supplier is owed 1100 + 22 = 1122, because only the tax in the TIC record was charged.
    // The 220 of the RC code goes to 0208 and 0207 on opposite sides, and the 22 goes to the
    // ordinary VAT account 0201.
    EXPECT_EQ(Righe(), (QStringList{"1024 SC 0208 220.00 0.00 1", "2048 SC 0207 0.00 220.00 1",
                                    "3072 FO F002 0.00 1122.00 1", "4096 SC 0201 22.00 0.00 1",
                                    "5120 SC 0501 1000.00 0.00 1", "6144 SC 0502 100.00 0.00 1"}));
    // The purchase register 5/5 receives both codes, the sales register only the reverse-charge
    // one. The EU flag is set per code here and not for the whole document.
    EXPECT_EQ(RigheIva(), (QStringList{"5/5/4 RC 1000.00 220.00 1 1024", "5/5/4 22 100.00 22.00 0 2048",
                                       "1/2/9 RC 1000.00 220.00 1 1024"}));
}

TEST_F(RigheAcqProva, AccontoEAbbuonoSulFornitore)
{
    struct Caso {
        double abbuono;
        QStringList righe;
    };
    // The advance of 50 credits 0101 and debits the supplier in both cases. The allowance depends
    // on its sign: 5 credits 0702 and debits the supplier, -5 debits 0701 and credits the
    // supplier, with positive amounts in both entries.
    const Caso casi[] = {
        {5,
         {"1024 FO F001 0.00 122.00 1", "2048 SC 0201 22.00 0.00 1", "3072 SC 0501 100.00 0.00 1",
          "4096 SC 0101 0.00 50.00 4", "5120 FO F001 50.00 0.00 4", "6144 SC 0702 0.00 5.00 5",
          "7168 FO F001 5.00 0.00 5"}},
        {-5,
         {"1024 FO F001 0.00 122.00 1", "2048 SC 0201 22.00 0.00 1", "3072 SC 0501 100.00 0.00 1",
          "4096 SC 0101 0.00 50.00 4", "5120 FO F001 50.00 0.00 4", "6144 SC 0701 5.00 0.00 5",
          "7168 FO F001 0.00 5.00 5"}},
    };
    int k = 710;
    for (const Caso &c : casi) {
        // Both documents are posted with VAT protocol 1, which is refused when it is already in
        // the register, and Righe reads the whole journal. Both tables therefore have to be empty
        // for the second case.
        Esegui(QStringLiteral(
            "DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM "
            "MovIvaT"));
        // The TAA record carries the advance in its first amount and the allowance in its second.
        Fattura(
            ++k, "FA", "F001",
            qPrintable(QStringLiteral("TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0|"
                                      "TAA;1;;50;%1;0")
                           .arg(c.abbuono)));
        ASSERT_EQ(Genera(Prepara(k)), QString()) << c.abbuono;
        EXPECT_EQ(Righe(), c.righe) << c.abbuono;
        EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList()) << c.abbuono;
        // The head keeps the supplier's rows of the advance and of the allowance.
        EXPECT_EQ(Valore(QStringLiteral(
                             "SELECT T.KMovconAcconto = A.KMovCon AND T.KMovconAbbuono = B.KMovCon FROM "
                             "FattureForTeste T, MovContabili A, MovContabili B WHERE T.KFattForT = %1 AND "
                             "A.NumOrdine = 5120 AND B.NumOrdine = 7168")
                             .arg(k))
                      .toInt(),
                  1)
            << c.abbuono;
        // The rows of the advance and of the allowance must belong to an open item as well, not
        // just the invoice's own row.
        EXPECT_EQ(
            Valore(QStringLiteral(
                       "SELECT COUNT(*) FROM MovContabili WHERE IdContoTp = 'FO' AND ProtocolloPart = 0"))
                .toInt(),
            0)
            << c.abbuono;
    }
    // An advance already posted with its own entry is not written again.
    Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIvaT"));
    Fattura(720, "FA", "F001",
            "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0|TAA;1;;50;0;0", "EUR", 1,
            "KMovconAcconto = 99, FlTipoAcconto = 1");
    // The advance of 50 is still in the totals, but the head already names an entry for it. The
    // five rows that an advance would give shrink to the usual three.
    ASSERT_EQ(Genera(Prepara(720)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(Righe().size(), 3);
}

TEST_F(RigheAcqProva, SplitPaymentSulFornitoreESulContoIva)
{
    Fattura(705, "FA", "F001", "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0");
    TDataSet *testa = Prepara(705);
    // This must come after Prepara, which switches split payment off.
    Stato().FSplitPayment = true;
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // The full 122 is credited first, then the VAT of 22 is taken off the supplier and credited to
    // 0205. The supplier is left with 122 - 22 = 100.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 122.00 1", "2048 SC 0201 22.00 0.00 1",
                                    "3072 SC 0501 100.00 0.00 1", "4096 FO F001 22.00 0.00 10",
                                    "5120 SC 0205 0.00 22.00 10"}));
    // The key returned is the one of the supplier's debit row, not of the row on the VAT account.
    // The two amounts are equal because the invoice is in euro.
    EXPECT_EQ(KMovconSplit,
              Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE NumOrdine = 4096")).toInt());
    EXPECT_DOUBLE_EQ(SplitBase, 22);
    EXPECT_DOUBLE_EQ(SplitDiv, 22);
}

TEST_F(RigheAcqProva, IvaIndetraibileSulSuoConto)
{
    Fattura(706, "FA", "F001", "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;I50;100;22;0|PNC;1;0501;100;0;0");
    // The invoice row links VAT code I50 to cost account 0501, a link that the totals records do
    // not hold.
    Esegui(
        QStringLiteral("INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdIva, ImportoNN, ControvaloreNN, "
                       "IdConto) VALUES (706, 1, 'I50', 100, 100, '0501')"));
    ASSERT_EQ(Genera(Prepara(706)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // Half of the 22 is deductible and goes to 0201. The other 11 has an account of its own, 0204,
    // so the cost on 0501 stays at 100.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 122.00 1", "2048 SC 0201 11.00 0.00 1",
                                    "3072 SC 0501 100.00 0.00 1", "4096 SC 0204 11.00 0.00 1"}));
}

TEST_F(RigheAcqProva, IvaIndetraibileDelContoPerValori)
{
    // The non-deductible VAT by account as the general ledger leaves it, and totals rows of accounts
    // with a quote and of periods.
    Esegui(QStringLiteral(
        "CREATE TABLE IvaIndProva (IdConto VARCHAR(8), DataInizioComp DATETIME, DataFineComp "
        "DATETIME, IVA_Ind FLOAT, IVA_IndDiv FLOAT);"
        "INSERT INTO IvaIndProva VALUES ('O''K', '2025-01-01 00:00:00', '2025-06-30 00:00:00', 5, 6),"
        " ('O''K', '2025-07-01 00:00:00', '2025-12-31 00:00:00', 7, 8), ('0501', NULL, NULL, 100, 100);"
        "CREATE TABLE TotProva (Codice VARCHAR(8), DataInizio DATETIME, DataFine DATETIME);"
        "INSERT INTO TotProva VALUES ('O''K', '2025-07-01 00:00:00', '2025-12-31 00:00:00'),"
        " ('O''K', NULL, NULL), ('0502', NULL, NULL);"));
    TXClientDataSet cds;
    cds.SetDBConnection(&Db);
    cds.SetCommandText(QStringLiteral("SELECT * FROM IvaIndProva"));
    cds.Open();
    TXQuery tot;
    tot.SetDatabase(&Db);
    tot.SetSQL(QStringLiteral("SELECT * FROM TotProva"));
    tot.Open();
    // rigo is the number of steps from the first row of TotProva, so 0 is O'K with a period, 1 is
    // O'K without one and 2 is 0502.
    struct Caso {
        int gesDateComp, rigo;
        double base, div;
    };
    // With date handling 0 the period is ignored and both O'K rows add up: 5 + 7 = 12 and 6 + 8 =
    // 14. With 2, the first row matches the second half-year only, giving 7 and 8, and the row
    // without dates takes both again. Account 0502 has no VAT row, so it gives zeros.
    const Caso casi[] = {{0, 0, 12, 14}, {2, 0, 7, 8}, {2, 1, 12, 14}, {0, 2, 0, 0}};
    for (const Caso &c : casi) {
        TParamContabilizzaAcq p;
        p.GesDateComp = c.gesDateComp;
        p.cdsTotIvaInd = &cds;
        tot.First();
        for (int i = 0; i < c.rigo; ++i)
            tot.Next();
        double base = 0, div = 0;
        Modulo->LeggiIvaIndetraibileConto(p, &tot, base, div);
        EXPECT_DOUBLE_EQ(base, c.base) << c.gesDateComp << " " << c.rigo;
        EXPECT_DOUBLE_EQ(div, c.div) << c.gesDateComp << " " << c.rigo;
    }
}

TEST_F(RigheAcqProva, ImportoNegativoSullAltroLato)
{
    // A discount row of the totals on a cost account comes out as a credit.
    Fattura(707, "FA", "F001",
            "TDC;1;;72;0;0|TII;1;;50;22;0|IVA;1;22;50;22;0|PNC;1;0501;100;0;0|PNC;2;0502;-50;0;0");
    ASSERT_EQ(Genera(Prepara(707)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // The -50 becomes a credit of 50, so no row has a negative amount and the entry closes: 72 +
    // 50 = 22 + 100.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 72.00 1", "2048 SC 0201 22.00 0.00 1",
                                    "3072 SC 0501 100.00 0.00 1", "4096 SC 0502 0.00 50.00 1"}));
}

TEST_F(RigheAcqProva, DocumentiRifiutati)
{
    struct Caso {
        const char *totali;
        // A statement run before the document is inserted, used to block an account or to occupy a
        // VAT protocol.
        const char *prima;
        const char *errore;
        const char *risultato;
    };
    // A missing document total is raised as an exception with its own text and leaves the result
    // list empty. The other four cases abort with a line in the list: an unknown account, an
    // account in state 9, a missing VAT total and a VAT protocol already in the register.
    const Caso casi[] = {
        {"TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0", "", "Errore in lettura totale documento",
         ""},
        {"TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;9999;100;0;0", "", "<abort>",
         "Documento: 2025-FA-%1 : Codice conto <9999> non valido"},
        {"TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0901;100;0;0",
         "UPDATE PianoConti SET IdStato = 9 "
         "WHERE IdConto = '0901'",
         "<abort>", "Documento: 2025-FA-%1 : Codice conto <0901> non valido"},
        {"TDC;1;;122;0;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0", "", "<abort>",
         "Documento: 2025-FA-%1 : Errore in lettura totale IVA"},
        {"TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0",
         "INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione) VALUES (90, 2025, "
         "4, 1, 1)",
         "<abort>", "Documento: 2025-FA-%1 : Registrazione Iva già presente"},
    };
    int k = 730;
    for (const Caso &c : casi) {
        ++k;
        // This has to run before the case's own statement, since the last case puts its
        // conflicting registration into this very table.
        Esegui(QStringLiteral("DELETE FROM MovIvaT"));
        if (*c.prima)
            Esegui(QLatin1String(c.prima));
        Fattura(k, "FA", "F001", c.totali);
        TDataSet *testa = Prepara(k);
        Stato().Risultato.Clear();
        EXPECT_EQ(Genera(testa), QLatin1String(c.errore)) << k;
        // The refused head is still in edit, because Genera does not cancel it.
        testa->Cancel();
        EXPECT_EQ(Stato().Risultato.Text().trimmed(), QString::fromUtf8(c.risultato).arg(k)) << k;
    }
}

TEST_F(RigheAcqProva, TotaleZeroSenzaRigheIva)
{
    // A zero document keeps none of its zero VAT records; a zero code of a document with a total
    // still goes to the register.
    Fattura(708, "FA", "F001", "TDC;1;;0;0;0|TII;1;;0;0;0|IVA;1;22;0;0;0|IVA;2;10;0;0;0");
    ASSERT_EQ(Genera(Prepara(708)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(RigheIva(), QStringList());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovIvaT")).toInt(), 0);
    // The supplier's row is written even for a total of zero, so the entry itself exists without
    // any VAT registration.
    EXPECT_EQ(Righe(), QStringList{"1024 FO F001 0.00 0.00 1"});

    Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT"));
    Fattura(709, "FA", "F001",
            "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|IVA;2;10;0;0;0|PNC;1;0501;100;0;0");
    ASSERT_EQ(Genera(Prepara(709, 2)).toStdString(), "") << Annullato.toStdString();
    // Code 10 is kept with zero amounts because the document as a whole has a total of 122.
    EXPECT_EQ(RigheIva(), (QStringList{"4/1/2 22 100.00 22.00 0 1024", "4/1/2 10 0.00 0.00 0 2048"}));
}

TEST_F(RigheAcqProva, SimulazioneSenzaRegistroNeTestata)
{
    // The simulation's rows go to a table of their own, numbered by the module's counter: here one
    // over the company's journal rows with the simulation's handlers.
    TXClientTable sim;
    sim.SetDBConnection(&Db);
    sim.SetXTableName(QStringLiteral("MovContabili"));
    sim.SetXWhereVuoto(QStringLiteral("KMovCon = -1"));
    sim.UsaDizionario = false;
    // These are the module's own handlers for its temporary table. They number the rows from the
    // module's counter, so the table used here behaves like the one it replaces.
    sim.BeforePost = [this](TDataSet *d) { Modulo->tmpMovConBeforePost(d); };
    sim.OnNewRecord = [this](TDataSet *d) { Modulo->tmpMovConNewRecord(d); };
    Fattura(740, "FE", "F002", "TDC;1;;1000;0;0|TII;1;;1000;220;0|IVA;1;22;1000;220;0|PNC;1;0501;-1000;0;0");
    TDataSet *testa = Prepara(740, 0, 0, false);
    // Prepara has just set the module's temporary table as the target, so the replacement must
    // follow it.
    Stato().TRigheCont = &sim;
    Stato().Contatore = 40;
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    // Starting from 40, the four rows get the keys 41 to 44 in the order of writing. The
    // supplier's row is written first but placed third, after the two VAT rows, hence 41 with
    // order number 3072. Protocol and entry key stay 0 because a simulation has neither.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT GROUP_CONCAT(KMovCon || ':' || NumOrdine || ':' || Protocollo || ':' || "
                         "KMovConT, ' ') FROM (SELECT * FROM MovContabili ORDER BY KMovCon)"))
                  .toString(),
              QStringLiteral("41:3072:0:0 42:1024:0:0 43:2048:0:0 44:4096:0:0"));
    // The negative cost moved to the other side; nothing of the registers or the balances.
    EXPECT_EQ(Righe().last(), QStringLiteral("4096 SC 0501 0.00 1000.00 1"));
    EXPECT_EQ(Stato().Contatore, 44);
    // Entry heads, VAT registrations and account balances add up to zero rows, so none of the
    // three was touched.
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM MovContabiliT) + (SELECT COUNT(*) FROM MovIvaT) + "
                         "(SELECT COUNT(*) FROM ContiSaldi)"))
                  .toInt(),
              0);
}

TEST_F(RigheAcqProva, RiscontoDelCostoFuoriEsercizio)
{
    // 1,200 of cost from 1 October 2025 to 30 September 2026: 273 of its 365 days belong to 2026.
    // The period comes from the head (1) or from the cost's totals record (2).
    const char *periodo = "DataInizioComp = '2025-10-01 00:00:00', DataFineComp = '2026-09-30 00:00:00'";
    for (const int gesDateComp : {1, 2}) {
        Esegui(QStringLiteral(
            "DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM "
            "MovIvaT"));
        const int k = 760 + gesDateComp;
        // The period is put on the head only for mode 1. In mode 2 the head has none and the PNC
        // record receives it next.
        Fattura(k, "FA", "F001", "TDC;1;;1464;0;0|TII;1;;1200;264;0|IVA;1;22;1200;264;0|PNC;1;0501;1200;0;0",
                "EUR", 1, gesDateComp == 1 ? periodo : "");
        if (gesDateComp == 2)
            Esegui(QStringLiteral("UPDATE FattureForTot SET DataInizio = '2025-10-01 00:00:00', DataFine = "
                                  "'2026-09-30 00:00:00' WHERE KFattForT = %1 AND TipoRecord = 'PNC'")
                       .arg(k));
        TDataSet *testa = Prepara(k);
        // Both settings come after Prepara, which resets the parameters and turns accruals off.
        Stato().Parametri.GesDateComp = gesDateComp;
        Stato().FlRateiRisconti = true;
        ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
        EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList()) << gesDateComp;
        // 1200 x 273 / 365 = 897.53 after rounding. That part is moved from the cost account to
        // 0801 by two rows of origin 101, and the full cost of 1200 stays visible on its own row.
        EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 1464.00 1", "2048 SC 0201 264.00 0.00 1",
                                        "3072 SC 0501 1200.00 0.00 1", "4096 SC 0801 897.53 0.00 101",
                                        "5120 SC 0501 0.00 897.53 101"}))
            << gesDateComp;
        EXPECT_EQ(Valore(QStringLiteral(
                             "SELECT substr(DataInizioComp, 1, 10) || ' ' || substr(DataFineComp, 1, 10) "
                             "FROM MovContabili WHERE NumOrdine = 3072"))
                      .toString(),
                  QStringLiteral("2025-10-01 2026-09-30"))
            << gesDateComp;
    }
}

TEST_F(RigheAcqProva, AnaliticaDelCostoPerCentro)
{
    // The cost account is kept by centre: its row is split by the centres of the invoice's rows.
    Esegui(
        QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCAN', '01', "
                       "'FlGesCommesse=1');"
                       "INSERT INTO ContiCCR (IdContoCCR, DsContoCCR) VALUES ('PROD', 'Produzione'), "
                       "('VEND', 'Vendite');"
                       "INSERT INTO ProtAnalitica (Esercizio) VALUES (2025);"
                       "INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo) VALUES (11, '', 1);"
                       "INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdIva, ImportoNN, ControvaloreNN, "
                       "IdConto, IdContoCCR) VALUES (770, 1, '22', 600, 600, '0501', 'PROD'), "
                       "(770, 2, '22', 400, 400, '0501', 'VEND');"));
    ASSERT_NE(ConfigDitta, nullptr);
    // The options were inserted straight into Configurazioni, so what ConfigDitta holds is cleared
    // before the posting asks for them.
    ConfigDitta->Clear();
    Fattura(770, "FA", "F001", "TDC;1;;1220;0;0|TII;1;;1000;220;0|IVA;1;22;1000;220;0|PNC;1;0501;1000;0;0");
    TDataSet *testa = Prepara(770);
    Stato().FlCommesse = true;
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // The centres get 600 and 400 from the two invoice rows, which together make the 1000 of the
    // single cost row in the journal. The analytic head carries that sum.
    EXPECT_EQ(
        Valore(QStringLiteral(
                   "SELECT GROUP_CONCAT(IdContoCCR || ':' || IdConto || ':' || Dare, ' ') FROM (SELECT * "
                   "FROM MovAnaliticaR ORDER BY IdContoCCR)"))
            .toString(),
        QStringLiteral("PROD:0501:600 VEND:0501:400"));
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("SELECT Dare FROM MovAnaliticaT")).toDouble(), 1000);
}

TEST_F(RigheAcqProva, CostiSospesiDellaContabilitaPerCassa)
{
    // Simplified accounting on a cash basis, the purchase causal moving the suppliers' transit items.
    Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCSP', '01', "
        "'FlTipoCont=2' || char(13) || char(10) || 'FlSemplificataCassa=1' || char(13) || char(10) || "
        "'IdCostoSospeso=0301');"
        "UPDATE CausaliContab SET FlMovTransitorio = 1, FlMovPartite = 1 WHERE IdCausale = 'FA';"
        "INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdIva, ImportoNN, ControvaloreNN, IdConto) "
        "VALUES (780, 1, 'I50', 100, 100, '0501'), (781, 1, 'I50', 100, 100, '0501');"));
    ASSERT_NE(ConfigDitta, nullptr);
    ConfigDitta->Clear();
    // 100 of cost, 22 of VAT and 10 of expenses make the total of 132. Half of the VAT is not
    // deductible under code I50.
    const char *totali =
        "TDC;1;;132;0;0|TII;1;;100;22;0|IVA;1;I50;100;22;0|PNC;1;0501;100;0;0|SPE;1;0503;10;0;0";
    Fattura(780, "FA", "F001", totali);
    ASSERT_EQ(Genera(Prepara(780)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    // Account 0301 collects what would otherwise go to three accounts: 100 of cost, 10 of expenses
    // and 11 of non-deductible VAT make 121. The deductible 11 stays on 0201.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 132.00 1", "2048 SC 0201 11.00 0.00 1",
                                    "3072 SC 0301 121.00 0.00 1"}));
    // An advance paid at the invoice leaves the costs on their accounts.
    Esegui(
        QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM "
                       "MovIvaT"));
    Fattura(781, "FA", "F001", totali, "EUR", 1, "Acconto = 20");
    ASSERT_EQ(Genera(Prepara(781)).toStdString(), "") << Annullato.toStdString();
    // The same totals with an advance of 20 on the head: the 121 is split again over 0501, 0204
    // and 0503, and 0301 is not used.
    EXPECT_EQ(Righe(), (QStringList{"1024 FO F001 0.00 132.00 1", "2048 SC 0201 11.00 0.00 1",
                                    "3072 SC 0501 100.00 0.00 1", "4096 SC 0204 11.00 0.00 1",
                                    "5120 SC 0503 10.00 0.00 1"}));
}

TEST_F(RigheAcqProva, PartitaDelFornitoreDallaTestaODallaFatturaRiferita)
{
    const char *totali = "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0";
    // Reads the open item from the supplier's row, which has order number 1024 here, of the last
    // entry posted. The filter on the entry is needed because this test keeps the journal rows of
    // several documents.
    const auto partita = [this] {
        return Valore(QStringLiteral(
                          "SELECT FlTipoPartita || '/' || EsercizioPart || '/' || ProtocolloPart FROM "
                          "MovContabili WHERE NumOrdine = 1024 AND KMovConT = %1")
                          .arg(TestaMovimento()))
            .toString();
    };
    // A head that already has its open item keeps it, in the entry's year; no protocol is drawn.
    Fattura(790, "FA", "F001", totali, "EUR", 1, "ProtocolloPart = 7");
    ASSERT_EQ(Genera(Prepara(790)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(partita(), QStringLiteral("2/2025/7"));
    // The counter still at 0 shows that the item number 7 came from the head.
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgrFornitori FROM ProtPartite WHERE Esercizio = 2025")).toInt(),
              0);

    // A credit note (its totals negative, its causal on the invoices' side) joins the open item of
    // the invoice it refers to, on the other side.
    Esegui(QStringLiteral(
        "DELETE FROM MovIvaT; INSERT INTO MovContabili (KMovCon, KMovConT, FlTipoPartita, "
        "EsercizioPart, ProtocolloPart, IdContoTp, IdConto) VALUES (9001, 9000, 2, 2024, 3, 'FO', "
        "'F001')"));
    // This invoice is never posted. It only leads from the credit note, through KMovConDoc, to
    // journal row 9001 and its open item 3 of 2024.
    Fattura(791, "FA", "F001", "", "EUR", 1, "KMovConDoc = 9001");
    // With sign A the credit note starts on the credit side like an invoice, and its total of -122
    // then turns into a debit of 122.
    Esegui(QStringLiteral("UPDATE CausaliContab SET Segno = 'A' WHERE IdCausale = 'NA'"));
    Fattura(792, "NA", "F001", "TDC;1;;-122;0;0|TII;1;;-100;-22;0|IVA;1;22;-100;-22;0|PNC;1;0501;-100;0;0",
            "EUR", 1, "KFatturaRif = 791");
    ASSERT_EQ(Genera(Prepara(792)).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(partita(), QStringLiteral("2/2024/3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Dare FROM MovContabili WHERE NumOrdine = 1024 AND KMovConT = %1")
                         .arg(TestaMovimento()))
                  .toDouble(),
              122);

    // A causal that opens no item leaves the row and the module without one.
    Fattura(793, "FA", "F001", totali);
    // VAT protocol 1 was used by an earlier document of this test, so this one gets 2.
    TDataSet *testa = Prepara(793, 2);
    Stato().FlGenPartite = false;
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(partita(), QStringLiteral("0/0/0"));
    EXPECT_EQ(Stato().ProtocolloPart, 0);
}

TEST_F(RigheAcqProva, TroppiRecordIvaOCostiRifiutati)
{
    // One record past the register's or the costs' limit refuses the document before any row.
    struct Caso {
        const char *tipo;
        int progressivo;
        const char *errore;
    };
    // The limit is checked on the progressive number of the record and not on how many there are:
    // each document has just two records of the type, and number 102 is refused for VAT while 101
    // passes.
    const Caso casi[] = {
        {"IVA", 102, "Il documento ha più di 101 codici Iva e non può essere contabilizzato"},
        {"PNC", 202, "Il documento ha più di 201 conti di costo e non può essere contabilizzato"},
        {"IVA", 101, ""},
    };
    int k = 795;
    for (const Caso &c : casi) {
        Esegui(QStringLiteral(
            "DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM "
            "MovIvaT"));
        Fattura(++k, "FA", "F001", "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0");
        // The extra record is added to a document that would post without trouble, and it has no
        // amounts, so only its number can cause the refusal.
        Esegui(QStringLiteral(
                   "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice) VALUES (%1, '%2', "
                   "%3, '%4')")
                   .arg(k)
                   .arg(QLatin1String(c.tipo))
                   .arg(c.progressivo)
                   .arg(QLatin1String(QLatin1String(c.tipo) == QLatin1String("IVA") ? "22" : "0501")));
        EXPECT_EQ(Genera(Prepara(k)).toStdString(), c.errore) << c.tipo;
        // A refused document leaves no journal row at all; the accepted one has its usual three.
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), *c.errore ? 0 : 3)
            << c.tipo;
    }
}

// ---------------------------------------------------------------- withholding and transit movements

namespace
{
// Adds what a self-invoice of a payee needs for its withholding movement: the module that holds
// the self-invoice heads, a causal and a supplier marked as payee, a collaboration type and the
// rates it leads to. Autofattura plays the part of Fattura, and Posta joins Prepara and Genera.
struct RitenuteAcqProva : RigheAcqProva {
    std::unique_ptr<TDMISAft> Aft;
    RitenuteAcqProva()
    {
        Aft.reset(CreaDataModule<TDMISAft>(nullptr));
        Aft->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BRDA")});
        UtenteCorrente().Codice = 7;
        // The protocol counter stands at 4, so the first movement gets 5. The two contribution
        // bands meet at 1234.49 and 1234.5, and the self-invoices have a fee of exactly 1234.5,
        // the lowest amount of the second band, at 24 % instead of 10 %.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BRDA', '01', 'FlRitAutofatture=1');
UPDATE CausaliContab SET FlPercepente = 1 WHERE IdCausale = 'FA';
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, IdIva, IdCausaleCont, FlTipoRegistro)
    VALUES ('AUT', 'Autofattura percipiente', 13, 1, '22', 'FA', 4);
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, FlPercepente) VALUES ('FO', 'F001', 'Studio Bianchi', 1);
INSERT INTO ProtRitenute (Anno, ProgrRitenute) VALUES (2025, 4);
INSERT INTO CodiciInps (IdCodiceInps, DsCodiceInps, IdTributoInps, PercAzienda) VALUES ('GS', 'Gestione separata', 'P10', 66.67);
INSERT INTO AliquoteInps (IdCodiceInps, Anno, ImportoDa, ImportoA, PercSoggetto, Aliquota) VALUES
    ('GS', 2025, 0, 1234.49, 100, 10), ('GS', 2025, 1234.5, 99999, 100, 24);
INSERT INTO TipiCollab (IdTipoCollab, DsTipoCollab, IdCodiceInps, IdTributo, IdCausalePag, IdAttivitaInps)
    VALUES ('A1', 'Collaborazione occasionale', 'GS', '1040', 'M', '12');
INSERT INTO CodiciTributo (IdTributo, DsTributo, IdTributoMin) VALUES ('1040', 'Lavoro autonomo', '104');
INSERT INTO AliquoteTributo (IdTributo, Anno, PercSoggetto, Aliquota) VALUES ('1040', 2025, 100, 20);
INSERT INTO TributiMin (IdTributoMin, DsTributoMin, IdQuadro) VALUES ('104', 'Autonomi', 'LAU');
INSERT INTO DatiPercepenti (IdContoTp, IdConto, IdSede) VALUES ('FO', 'F001', 'MI01');
)SQL"));
        ConfigDitta->Clear();
    }
    ~RitenuteAcqProva() override { Aft.reset(); }
    // A self-invoice of 17 March 2025 for 1000 + 22 %, the payee's data on its head.
    void Autofattura(int k, const QString &altri = QString())
    {
        // The withheld tax of 200, the contribution of 98.76 and the net of 921.24 are given on
        // the head, not worked out here. The totals records are 1220 with 1000 of taxable amount
        // and 220 of VAT.
        Esegui(QStringLiteral(
                   "INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, "
                   "IdPagamento, IdDivisa, Cambio, IdTipoCollab, ImpSoggetto, NonSoggetto, ImportoRda, CompensoInps, "
                   "ImportoInpsC, NettoDaPagare, NumDocEsterno, DataDocEsterno) VALUES (%1, 'AUT', 2025, 1, %1, "
                   "'2025-03-17 00:00:00', 'F001', 'BB30', 'EUR', 1, 'A1', 1000, 0, 200, 1234.5, 98.76, 921.24, 'P-7', "
                   "'2025-03-15 00:00:00');"
                   "INSERT INTO FattureAutTot (KFattAutT, TipoRecord, Progressivo, Codice, Importo1, Importo2, "
                   "Controvalore1, Controvalore2) VALUES (%1, 'TDC', 1, '', 1220, 0, 1220, 0), (%1, 'TII', 1, '', 1000, "
                   "220, 1000, 220), (%1, 'IVA', 1, '22', 1000, 220, 1000, 220), (%1, 'PNC', 1, '0501', 1000, 0, 1000, 0)")
                   .arg(k));
        if (!altri.isEmpty())
            Esegui(QStringLiteral("UPDATE FattureAutTeste SET %1 WHERE KFattAutT = %2").arg(altri).arg(k));
    }
    // VAT protocol 1 and no EU protocol; the head comes from Aft, which makes Prepara use document
    // type 13 and the self-invoice tables.
    QString Posta(int k, bool definitiva = true)
    {
        TDataSet *testa = Prepara(k, 1, 0, definitiva, Aft.get());
        return Genera(testa);
    }
    int Movimenti() { return Valore(QStringLiteral("SELECT COUNT(*) FROM MovRitenute")).toInt(); }
};
}  // namespace

TEST_F(RitenuteAcqProva, MovimentoRitenutaDelPercipiente)
{
    Autofattura(970001);
    ASSERT_EQ(Posta(970001).toStdString(), "") << Annullato.toStdString();
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaMovimento()), QStringList());
    QSqlQuery m = Db.Esegui(QStringLiteral(
        "SELECT Anno, Protocollo, date(DataMovimento), IdConto, IdTipoCollab, TotaleDocumento, TipoDocumento, "
        "NumDocumento, date(DataDocumento), date(DataInizioComp), date(DataFineComp), KMovCon, IdOperatore, Iva, "
        "IdTributo, IdCausalePag, IdCodiceInps, IdAttivitaInps, IdTributoMin, PercSoggIrpef, AliquotaIrpef, "
        "ImponibileSogg, IdQuadro, IdTributoInps, PercSoggInps, AliquotaInps, ImponibileInps, ImportoInps, "
        "ImportoInpsA, IdSede, ImportoRda, NettoDaPagare FROM MovRitenute"));
    ASSERT_TRUE(m.next());
    QStringList v;
    // The 32 is the number of columns in the select list above and has to change with it.
    for (int i = 0; i < 32; ++i)
        v << m.value(i).toString();
    const int kSupplier = Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE IdContoTp = 'FO'")).toInt();
    // Protocol 5 follows the counter's 4. The period is the whole month of the document's date, 17
    // March. The contribution is 1234.5 x 24 % = 296.28, and the company's share is 296.28 x 66.67
    // % = 197.53. The 200 and 921.24 at the end are the head's own amounts.
    EXPECT_EQ(v, (QStringList{"2025", "5", "2025-03-17", "F001", "A1", "1220", "1", "P-7", "2025-03-15", "2025-03-01",
                              "2025-03-31", QString::number(kSupplier), "7", "220", "1040", "M", "GS", "12", "104",
                              "100", "20", "1000", "LAU", "P10", "100", "24", "1234.5", "296.28", "197.53", "MI01",
                              "200", "921.24"}));
    EXPECT_FALSE(m.next());
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgrRitenute FROM ProtRitenute WHERE Anno = 2025")).toInt(), 5);
    // The band of a fee of 1234,5 is asked with the amount as 1234.50.
    auto *banda = dynamic_cast<TXQuery *>(Servizi.RdaModulo->DataSet(QStringLiteral("qAliquotaInps")));
    // The cast gives access to the statement text, which the plain dataset type would not offer
    // here. The last line of that text is the condition with the two amounts.
    ASSERT_NE(banda, nullptr);
    EXPECT_EQ(banda->SQL().last(), QStringLiteral("WHERE IdCodiceInps = N'GS' AND Anno = 2025 AND ImportoDa <=1234.50 AND "
                                                  "ImportoA >=1234.50"));
    // The payee's yearly totals repeat the movement's figures, since this is the first one for
    // that collaboration type in 2025.
    EXPECT_EQ(Valore(QStringLiteral("SELECT ImpRitenute || '/' || ImponibileInps || '/' || ImportoInps FROM "
                                    "ProgrPercepente WHERE IdConto = 'F001' AND Anno = 2025 AND IdTipoCollab = 'A1'"))
                  .toString(),
              QStringLiteral("200.0/1234.5/296.28"));
}

TEST_F(RitenuteAcqProva, CondizioniDelMovimentoRitenuta)
{
    struct Caso {
        const char *Nome;
        std::function<void()> Prepara;
        bool Definitiva;
    };
    // Each case takes away one condition: the active module, the setting, the causal's flag, the
    // supplier's flag or the collaboration type on the head. One of them is enough to have no
    // movement.
    const std::vector<Caso> casi = {
        {"modulo BRDA non attivo", [] { UtenteCorrente().Moduli = TStringList(); }, true},
        {"impostazione spenta", [this] { Config(QStringLiteral("BRDA"), QStringLiteral("FlRitAutofatture=0")); }, true},
        {"causale non del percipiente",
         [this] { Esegui(QStringLiteral("UPDATE CausaliContab SET FlPercepente = 0 WHERE IdCausale = 'FA'")); }, true},
        {"fornitore non percipiente", [this] { Esegui(QStringLiteral("UPDATE Fornitori SET FlPercepente = 0")); }, true},
        {"senza tipo collaborazione",
         [this] { Esegui(QStringLiteral("UPDATE FattureAutTeste SET IdTipoCollab = ''")); }, true},
    };
    int k = 970100;
    for (const Caso &c : casi) {
        ++k;
        // The cases change shared rows and settings, so the conditions are put back before each
        // one. Otherwise a later case would pass because of an earlier one.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BRDA")});
        Esegui(QStringLiteral("UPDATE CausaliContab SET FlPercepente = 1 WHERE IdCausale = 'FA'; UPDATE Fornitori SET "
                              "FlPercepente = 1; DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; "
                              "DELETE FROM MovIvaT"));
        Config(QStringLiteral("BRDA"), QStringLiteral("FlRitAutofatture=1"));
        Autofattura(k);
        // This runs after the self-invoice is inserted, because the last case changes its head,
        // and before Posta, which reads the causal's flag.
        c.Prepara();
        // The posting itself succeeds without the movement; these conditions are not errors.
        EXPECT_EQ(Posta(k, c.Definitiva).toStdString(), "") << c.Nome;
        EXPECT_EQ(Movimenti(), 0) << c.Nome;
    }
    // A simulation writes none: nothing is asked of the self-invoice module.
    auto s = Stato();
    s.FlDef = false;
    s.Parametri.TipoDoc = 13;
    // A null head is enough because the simulation flag ends the call before the head is needed.
    Modulo->MovimentoRitenutaAcq(nullptr);
    EXPECT_EQ(Movimenti(), 0);
    // A supplier invoice is never a self-invoice.
    Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM MovIvaT"));
    Fattura(970200, "FA", "F001", "TDC;1;;122;0;0|TII;1;;100;22;0|IVA;1;22;100;22;0|PNC;1;0501;100;0;0");
    // Causal and supplier are still marked as payee after the loop, so the document type 11 is
    // what keeps the movement away.
    EXPECT_EQ(Genera(Prepara(970200)).toStdString(), "");
    EXPECT_EQ(Movimenti(), 0);
}

TEST_F(RitenuteAcqProva, ErroriDelMovimentoRitenuta)
{
    // An unknown collaboration type, a year without withholding protocols, a missing VAT total.
    Autofattura(970301, QStringLiteral("IdTipoCollab = 'X9'"));
    // This failure is an exception with its own text, not an abort, so it arrives as the return
    // value and not in the result list.
    EXPECT_EQ(Posta(970301).toStdString(), "Tipo collaborazione <X9> non trovato");
    Autofattura(970302);
    Esegui(QStringLiteral("DELETE FROM ProtRitenute"));
    EXPECT_EQ(Posta(970302).toStdString(), "Protocolli ritenute non trovati per l'anno <2025>");
    // The protocols are put back so that the third attempt cannot stop on the second error again.
    // The same self-invoice now lacks its TII record.
    Esegui(QStringLiteral("INSERT INTO ProtRitenute (Anno, ProgrRitenute) VALUES (2025, 0); DELETE FROM FattureAutTot "
                          "WHERE KFattAutT = 970302 AND TipoRecord = 'TII'"));
    EXPECT_EQ(Posta(970302).toStdString(), "<abort>");
    EXPECT_EQ(Annullato, QStringLiteral("Documento: 2025-AUT-970302 : Errore in lettura totale IVA"));
    EXPECT_EQ(Movimenti(), 0);
}

TEST_F(RigheAcqProva, MovimentiTransitoriDellaContabilitaPerCassa)
{
    Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCSP', '01', "
        "'FlTipoCont=2' || char(13) || char(10) || 'FlSemplificataCassa=1' || char(13) || char(10) || "
        "'IdCostoSospeso=0301');"
        "UPDATE CausaliContab SET FlMovTransitorio = 1, FlMovPartite = 1 WHERE IdCausale IN ('FA', 'NA');"
        "INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdIva, ImportoNN, ControvaloreNN, IdConto) "
        "VALUES (780, 1, 'I50', 100, 100, '0501'), (781, 1, 'I50', 100, 100, '0501');"));
    ConfigDitta->Clear();
    const char *totali =
        "TDC;1;;132;0;0|TII;1;;100;22;0|IVA;1;I50;100;22;0|PNC;1;0501;100;0;0|SPE;1;0503;10;0;0";
    // Gives a transit row with its open item as type/year/protocol. The last word tells whether
    // the row belongs to the latest entry, so the expected text does not depend on generated keys.
    const auto transitori = [this] {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT NumOrdine, IdContoTp, IdConto, Dare, Avere, TipoPartita, "
                                               "Esercizio, Protocollo, KMovConT FROM CSMovimentiTransitori ORDER BY "
                                               "KMovConT, NumOrdine"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6/%7/%8 %9")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString())
                     .arg(q.value(3).toDouble(), 0, 'f', 2)
                     .arg(q.value(4).toDouble(), 0, 'f', 2)
                     .arg(q.value(5).toInt())
                     .arg(q.value(6).toInt())
                     .arg(q.value(7).toInt())
                     .arg(q.value(8).toInt() == TestaMovimento() ? QStringLiteral("testa") : QStringLiteral("altra"));
        return r;
    };
    Fattura(780, "FA", "F001", totali);
    TDataSet *testa = Prepara(780);
    ASSERT_EQ(Genera(testa).toStdString(), "") << Annullato.toStdString() << Mostrati().join(QLatin1Char('|')).toStdString();
    // The supplier's open item is read from the journal and used in the expected rows, since the
    // transit rows must carry the same one.
    const QString partita = Valore(QStringLiteral("SELECT FlTipoPartita || '/' || EsercizioPart || '/' || ProtocolloPart "
                                                  "FROM MovContabili WHERE IdContoTp = 'FO'"))
                                .toString();
    // The suspended costs mirrored, then the costs and expenses, then the non-deductible VAT on its account.
    EXPECT_EQ(transitori(), (QStringList{"1024 SC 0301 0.00 121.00 " + partita + " testa",
                                         "2048 SC 0501 100.00 0.00 " + partita + " testa",
                                         "3072 SC 0503 10.00 0.00 " + partita + " testa",
                                         "4096 SC 0204 11.00 0.00 " + partita + " testa"}));

    // The two internal errors: no suspended-cost row for the entry, the entry head missing.
    auto s = Stato();
    // Kept so that the second error can be reached: with the protocol still at 99 the call would
    // stop at the first one again.
    const int prot = s.ProtCont;
    s.Parametri.TTeste = testa;
    testa->Locate(QStringLiteral("KFattForT"), 780, {});
    // No entry has protocol 99 in 2025, so the suspended-cost row cannot be found, although the
    // invoice does have suspended costs.
    s.ProtCont = 99;
    EXPECT_FALSE(Modulo->GeneraMovimentiTransitori(s.Parametri, QString(), 0, 0));
    EXPECT_EQ(Mostrati().last(), QStringLiteral("Errore in <MovimentiTRansitori>: \n<ERRORE INTERNO> Costi sospesi presenti "
                                                "nella fattura <780> ma non nel relativo movimento contabile <2025-99>"));
    // The first error is reported twice, as a message on screen and as a line of the result list
    // with the document in front.
    EXPECT_EQ(s.Risultato[s.Risultato.Count() - 1],
              QStringLiteral("Fattura: 2025-FA-780 : Costi sospesi presenti nella fattura <780> ma non nel relativo "
                             "movimento contabile <2025-99>"));
    s.ProtCont = prot;
    s.FKMovConTRighe = 424242;
    EXPECT_FALSE(Modulo->GeneraMovimentiTransitori(s.Parametri, QString(), 0, 0));
    EXPECT_EQ(Mostrati().last(),
              QStringLiteral("Errore in <MovimentiTRansitori>: \n<ERRORE INTERNO>: Testa movimento contabile <424242> non trovata!"));
    // Still the four rows of the successful posting: the two failed calls added nothing.
    EXPECT_EQ(transitori().size(), 4);

    // An advance leaves no transit row.
    const auto svuota = [this] {
        Esegui(QStringLiteral("DELETE FROM CSMovimentiTransitori; DELETE FROM MovContabili; DELETE FROM MovContabiliT; "
                              "DELETE FROM MovIva; DELETE FROM MovIvaT"));
    };
    svuota();
    Fattura(781, "FA", "F001", totali, "EUR", 1, "Acconto = 20");
    // The costs stay on their own accounts when an advance is paid, as
    // CostiSospesiDellaContabilitaPerCassa shows, so there is nothing suspended to mirror.
    ASSERT_EQ(Genera(Prepara(781)).toStdString(), "") << Annullato.toStdString();
    EXPECT_TRUE(transitori().isEmpty());

    // A credit note puts its costs on the other side.
    svuota();
    // The totals are positive here, so the change of side comes from the causal NA and not from
    // the sign of the amounts.
    Fattura(782, "NA", "F001", totali);
    Esegui(QStringLiteral("INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdIva, ImportoNN, ControvaloreNN, IdConto) "
                          "VALUES (782, 1, 'I50', 100, 100, '0501')"));
    ASSERT_EQ(Genera(Prepara(782)).toStdString(), "") << Annullato.toStdString();
    const QStringList nota = transitori();
    // A fatal check, because the rows are read by index right after it.
    ASSERT_EQ(nota.size(), 4);
    // Cost and non-deductible VAT now stand in credit, 100 and 11, where the invoice had them in
    // debit. The order numbers are the same as for the invoice.
    EXPECT_TRUE(nota[1].startsWith(QStringLiteral("2048 SC 0501 0.00 100.00"))) << nota[1].toStdString();
    EXPECT_TRUE(nota[3].startsWith(QStringLiteral("4096 SC 0204 0.00 11.00"))) << nota[3].toStdString();
}
