#include "ditta_totali_parcelle.h"

#include "base/formato.h"
#include "context/record_ditta.h"
#include "data/lookup_table.h"

// Contribution 4 % on fees of 1,000.00 with withholding 20 % on the fees and the contribution, the
// contribution bearing VAT at 22 %: every fee record and the ordinary totals realigned.
TEST_F(DittaTotaliParcelle, ContributoRitenutaERiallineamento)
{
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    RigaParc(2, QStringLiteral("TRASFERTA"), 30);
    RigaParc(3, QStringLiteral("BOLLI"), 16);
    TotaliOrdinari();
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Totali->ImportoCP, 40);
    EXPECT_EQ(Record(QStringLiteral("TOA TCP TRA SCN TII IVA TDC TNP SCD PNS")),
              QStringList({"IVA 1 [22] 1040 228.8 0 | 1040 228.8 0", "SCD 1 1268.8 0 1268.8 | 1268.8 0 1268.8 #1",
                           "SCN 1 208 0 0 | 208 0 0 #1", "TCP 1 40 0 0 | 40 0 0", "TDC 1 1270.8 0 0 | 1270.8 0 0",
                           "TII 1 1040 228.8 0 | 1040 228.8 0", "TNP 1 1062.8 0 0 | 1062.8 0 0",
                           "TOA 1 1000 30 16 | 1000 30 16", "TRA 1 1040 208 0 | 1040 208 0"}));
}

// The contribution's VAT code at another rate than the document's: the taxable grows, the VAT and
// the VAT entry stay; without the contribution in the withholding base the withholding is on the
// fees alone.
TEST_F(DittaTotaliParcelle, ContributoAdAltraAliquotaESenzaRitenutaSulContributo)
{
    Config(QStringLiteral("SPAR"), QStringLiteral("01"),
           QStringLiteral("FlParcellazione=1\nPercAssogCassaPrevidenza=100\nAliquotaCassaPrevidenza=4\n"
                          "FlCPSoggettaRA=0\nFlCPSoggettaIVA=1\nIdIva=10\nPercAssogRA=100\nAliquotaRA=20"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    TotaliOrdinari();
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Record(QStringLiteral("TII IVA TDC TRA")),
              QStringList({"IVA 1 [22] 1000 220 0 | 1000 220 0", "TDC 1 1262 0 0 | 1262 0 0",
                           "TII 1 1040 220 0 | 1040 220 0", "TRA 1 1000 200 0 | 1000 200 0"}));
}

// The customer's own contribution rate at the document's date wins over the configured one; a
// customer excluded from the contribution gets a TCP of 0 and the totals stay as they were.
TEST_F(DittaTotaliParcelle, AliquotaDelClienteEClienteEscluso)
{
    Esegui(QStringLiteral("INSERT INTO PAAliquoteCPCli VALUES ('00000001', '2025-01-01 00:00:00', 0, 2),"
                          " ('00000001', '2026-01-01 00:00:00', 1, 5), ('00000001', '2027-01-01 00:00:00', 0, 6);"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    TotaliOrdinari();
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Record(QStringLiteral("TCP TII")), QStringList({"TCP 1 20 0 0 | 20 0 0", "TII 1 1020 224.4 0 | 1020 224.4 0"}));

    Esegui(QStringLiteral("DELETE FROM FattureCliTot; UPDATE Clienti SET FlNoAddCassaPrev = 1;"));
    // The lookup reads the customer again.
    if (DMIBase)
        if (TDataSet *lk = DMIBase->DataSet(QStringLiteral("lkClienti")))
            lk->Close();
    TotaliOrdinari();
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Record(QStringLiteral("TCP TII TRA")),
              QStringList({"TCP 1 0 0 0 | 0 0 0", "TII 1 1000 220 0 | 1000 220 0", "TRA 1 1000 200 0 | 1000 200 0"}));
}

// The withholding over three instalments: the shares add up with the remainder on the first, and
// an SCN left by an earlier calculation beyond them goes; a customer not subject has shares of 0.
TEST_F(DittaTotaliParcelle, QuoteRitenutaSulleRate)
{
    Config(QStringLiteral("SPAR"), QStringLiteral("01"),
           QStringLiteral("FlParcellazione=1\nPercAssogRA=100\nAliquotaRA=20"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 500);
    RecordParc(QStringLiteral("SCN"), 4, 9);
    D().MaxRate = 3;
    Totali->VTPerc[0] = Totali->VTPerc[1] = Totali->VTPerc[2] = 100.0 / 3;
    QString m;
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    ASSERT_TRUE(Totali->SPAR_CreaRigoTRA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("SCN TRA")),
              QStringList({"SCN 1 33.34 0 0 | 33.34 0 0 #1", "SCN 2 33.33 0 0 | 33.33 0 0 #2",
                           "SCN 3 33.33 0 0 | 33.33 0 0 #3", "TRA 1 500 100 0 | 500 100 0"}));

    P.FlSoggettoRDA = 0;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTRA(m, P));
    EXPECT_EQ(Record(QStringLiteral("SCN TRA")),
              QStringList({"SCN 1 0 0 0 | 0 0 0 #1", "SCN 2 0 0 0 | 0 0 0 #2", "SCN 3 0 0 0 | 0 0 0 #3",
                           "TRA 1 0 0 0 | 0 0 0"}));
}

// The VAT codes check: three codes, two non-zero rates, an unknown code of the header totals. The
// driver shows each refusal, writes the fees record and stops there.
TEST_F(DittaTotaliParcelle, ControlloCodiciIva)
{
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    RecordParc(QStringLiteral("IVA"), 1, 1000, 220, 0, QStringLiteral("22"));
    RecordParc(QStringLiteral("IVA"), 2, 100, 0, 0, QStringLiteral("E15"));
    ASSERT_TRUE(Totali->SPAR_LeggiCodiciIva(m, P)) << m.toStdString();
    EXPECT_EQ(Totali->IdIva1, QStringLiteral("22"));
    EXPECT_EQ(Totali->Aliquota1, 22);
    EXPECT_EQ(Totali->ImponibileIva2, 100);

    RecordParc(QStringLiteral("IVA"), 3, 50, 5, 0, QStringLiteral("10"));
    EXPECT_FALSE(Totali->SPAR_LeggiCodiciIva(m, P));
    EXPECT_EQ(m, QStringLiteral("Errore in <CalcolaTotaliDocs>:Documento con 3 diversi codici iva, numero massimo di "
                                "codici iva gestiti: 2!"));

    Esegui(QStringLiteral("DELETE FROM FattureCliTot WHERE Codice = 'E15';"));
    EXPECT_FALSE(Totali->SPAR_LeggiCodiciIva(m, P));
    EXPECT_EQ(m, QStringLiteral("Errore in <CalcolaTotaliDocs>: trovate due diverse aliquote iva: 22,00 e 10,00 !"));

    // The header totals' columns: 01 and 03 filled, the second unknown (rate -1).
    TXCustomClientDataSet tot;
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
        tot.FieldDefs.Add(QStringLiteral("IdIva") + n, ftString, 5);
        tot.FieldDefs.Add(QStringLiteral("Imponibile") + n, ftFloat);
        tot.FieldDefs.Add(QStringLiteral("Iva") + n, ftFloat);
    }
    tot.CreateDataSet();
    tot.Append();
    tot.FieldByName(QStringLiteral("IdIva01"))->SetAsString(QStringLiteral("22"));
    tot.FieldByName(QStringLiteral("IdIva03"))->SetAsString(QStringLiteral("XX"));
    tot.FieldByName(QStringLiteral("Imponibile03"))->SetAsFloat(7);
    tot.Post();
    TXParam_TotaliDocs h = P;
    h.QAppo = nullptr;
    h.DSTotDoc = &tot;
    EXPECT_FALSE(Totali->SPAR_LeggiCodiciIva(m, h));
    EXPECT_EQ(m, QStringLiteral("Errore in <CalcolaTotaliDocs>: trovate due diverse aliquote iva: 22,00 e -1,00 !"));
    EXPECT_EQ(Totali->IdIva2, QStringLiteral("XX"));
    EXPECT_EQ(Totali->ImponibileIva2, 7);

    // Through the driver: one message, the fees written, nothing else.
    Messaggi();
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    EXPECT_FALSE(Totali->SPAR_AllineaTotali(P));
    EXPECT_EQ(Messaggi(), QStringLiteral("Errore in <CalcolaTotaliDocs>: trovate due diverse aliquote iva: 22,00 e "
                                         "10,00 !\r\nI totali non sono stati allineati"));
    EXPECT_EQ(Chiavi(), QStringList({"IVA 1", "IVA 3", "TOA 1"}));
}

// A product without a service type: the fees record refuses the document, the driver stops.
TEST_F(DittaTotaliParcelle, PrestazioneSenzaTipo)
{
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    RigaParc(2, QStringLiteral("LIBRO"), 20);
    TotaliOrdinari();
    EXPECT_FALSE(Totali->SPAR_AllineaTotali(P));
    EXPECT_EQ(Messaggi(), QStringLiteral("Prestazione <LIBRO> con tipo non valido!\n\r\nI totali non sono stati allineati"));
    EXPECT_EQ(Chiavi(), QStringList({"IVA 1", "SCD 1", "TDC 1", "TII 1"}));
}

// The net to pay needs the total and the withholding records.
TEST_F(DittaTotaliParcelle, NettoAPagare)
{
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    EXPECT_FALSE(Totali->SPAR_CreaRigoTNP(m, P));
    EXPECT_EQ(m, QStringLiteral("Errore interno in <SPAR_CreaRigoTNP>: Rigo <TDC> con riferimento <345 non trovato!"));
    RecordParc(QStringLiteral("TDC"), 1, 1270.8);
    RecordParc(QStringLiteral("TRA"), 1, 1040, 208);
    ASSERT_TRUE(Totali->SPAR_CreaRigoTNP(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TNP")), QStringList({"TNP 1 1062.8 0 0 | 1062.8 0 0"}));

    // No totals dataset: nothing to read, nothing done.
    TXParam_TotaliDocs senza = P;
    senza.DSTotali = nullptr;
    EXPECT_TRUE(Totali->SPAR_CreaRigoTNP(m, senza));
    EXPECT_TRUE(Totali->SPAR_AllineaTotImponibile(m, senza));
    EXPECT_TRUE(Totali->SPAR_AllineaScadenze(m, senza));
}

// Simplified cash-basis accounting: an ordinary invoice gets the suspended revenue alone, without
// the fee setting; without the account configured the step says so.
TEST_F(DittaTotaliParcelle, RicavoSospesoInContabilitaSemplificataCassa)
{
    Config(QStringLiteral("SPAR"), QStringLiteral("01"), QString());
    Config(QStringLiteral("BCSP"), QStringLiteral("01"), QStringLiteral("FlTipoCont=2\nFlSemplificataCassa=1"));
    P.FlTipoDoc = 0;
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    RecordParc(QStringLiteral("TII"), 1, 1000, 220, 10);
    RecordParc(QStringLiteral("TDC"), 1, 1232);
    EXPECT_FALSE(Totali->SPAR_AllineaTotali(P));
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Errore in <SPAR_CreaRigoPNS>: \r\nRicavo sospeso non presente nella configurazione moduli!"));

    Config(QStringLiteral("BCSP"), QStringLiteral("01"),
           QStringLiteral("FlTipoCont=2\nFlSemplificataCassa=1\nIdRicavoSospeso=0799999"));
    EXPECT_FALSE(Totali->SPAR_AllineaTotali(P));
    EXPECT_EQ(Messaggi(), QStringLiteral("Errore in <SPAR_CreaRigoPNS>: \r\nRicavo sospeso <0799999> inesistente!"));

    Config(QStringLiteral("BCSP"), QStringLiteral("01"),
           QStringLiteral("FlTipoCont=2\nFlSemplificataCassa=1\nIdRicavoSospeso=0703001"));
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Chiavi(), QStringList({"PNS 1", "TDC 1", "TII 1"}));
    EXPECT_EQ(Record(QStringLiteral("PNS")), QStringList({"PNS 1 [0703001] 1002 0 0 | 1002 0 0"}));
}

// Without the fee setting and cash-basis accounting nothing is written.
TEST_F(DittaTotaliParcelle, SenzaParcellazioneNienteScritto)
{
    Config(QStringLiteral("SPAR"), QStringLiteral("01"), QStringLiteral("FlParcellazione=0"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    TotaliOrdinari();
    Scritture();
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    EXPECT_EQ(Scritture(), QStringLiteral("I0 U0 D0"));
}

// The instalments split again on the realigned totals: the VAT as an instalment of its own, more
// records than instalments get 0.
TEST_F(DittaTotaliParcelle, RateRipartiteDiNuovo)
{
    Esegui(QStringLiteral("INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento, FlTrattamIva) "
                          "VALUES ('R3', 'IVA e due rate', 3, 'RD', 2);"));
    P.IdPagamento = QStringLiteral("R3");
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    RecordParc(QStringLiteral("TII"), 1, 1040, 228.8);
    for (int i = 1; i <= 4; ++i)
        RecordParc(QStringLiteral("SCD"), i, 100, 10, 90);
    QString m;
    ASSERT_TRUE(Totali->SPAR_AllineaScadenze(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("SCD")),
              QStringList({"SCD 1 228.8 10 218.8 | 228.8 10 218.8 #1", "SCD 2 520 10 510 | 520 10 510 #2",
                           "SCD 3 520 10 510 | 520 10 510 #3", "SCD 4 0 10 -10 | 0 10 -10 #4"}));
}

// The row's net amount of a fee note: 100 less 10 % and 5 % is 85.50; an ordinary document 0.
TEST_F(DittaTotaliParcelle, ImportoNettoDelRigo)
{
    const TApplConfig salvata = ApplConfig;
    ApplConfig.NumScontiR = 2;
    ApplConfig.NumScontiT = 0;
    ApplConfig.SegnoSconto = -1;
    TXQuery riga;
    riga.SetDatabase(&Db);
    riga.SetSQL(QStringLiteral("SELECT 1 AS QuantitaOrd, 2 AS Quantita, 100 AS Prezzo, 10 AS Sconto1, 5 AS Sconto2, "
                               "50 AS Sconto3"));
    riga.Open();
    P.DSR = &riga;
    Totali->FlTipoTotaliProForma = 1;
    EXPECT_DOUBLE_EQ(Totali->SPAR_CalcolaImportoNN(P), 85.5);
    Totali->FlTipoTotaliProForma = 2;
    EXPECT_DOUBLE_EQ(Totali->SPAR_CalcolaImportoNN(P), 171);
    Totali->FlTipoTotaliProForma = 0;
    EXPECT_DOUBLE_EQ(Totali->SPAR_CalcolaImportoNN(P), 0);
    ApplConfig = salvata;
}

// Without a work query the results are the header totals' columns, the labels in the customer's
// language when the fixed texts have it.
TEST_F(DittaTotaliParcelle, ColonneDeiTotaliDiTestata)
{
    RegistriParcelleProva registri;
    registri.Voci.insert(QStringLiteral("48/4"), QStringLiteral("VAT"));
    registri.Voci.insert(QStringLiteral("124/4"), QStringLiteral("Withholding tax"));
    InstallaServiziRegistri(&registri);
    Esegui(QStringLiteral("UPDATE Clienti SET IdLingua = 4;"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    RigaParc(2, QStringLiteral("BOLLI"), 16);
    TXCustomClientDataSet tot;
    for (const char *c : {"Onorari", "Spese", "Anticipazioni", "Bollo", "CP", "TotRA", "NettoPagare", "TotImponibile",
                          "TotIVA", "TotDocumento", "Imponibile01", "Iva01", "Rata01", "Rata02"})
        tot.FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"DsCP", "DsRA", "DsIVA"})
        tot.FieldDefs.Add(QLatin1String(c), ftString, 80);
    for (int i = 1; i <= 5; ++i)
        tot.FieldDefs.Add(QStringLiteral("IdIva%1").arg(i, 2, 10, QLatin1Char('0')), ftString, 5);
    tot.CreateDataSet();
    tot.Append();
    tot.FieldByName(QStringLiteral("IdIva01"))->SetAsString(QStringLiteral("22"));
    tot.FieldByName(QStringLiteral("Imponibile01"))->SetAsFloat(1000);
    tot.FieldByName(QStringLiteral("Iva01"))->SetAsFloat(220);
    tot.FieldByName(QStringLiteral("TotImponibile"))->SetAsFloat(1000);
    tot.FieldByName(QStringLiteral("TotIVA"))->SetAsFloat(220);
    tot.Post();
    P.QAppo = nullptr;
    P.DSTotali = nullptr;
    P.DSTotDoc = &tot;
    D().BolloEsenzione = 2;
    Totali->ImponibileIva1 = 0;
    const bool esito = Totali->SPAR_AllineaTotali(P);
    InstallaServiziRegistri(&Registri);
    ASSERT_TRUE(esito) << Messaggi().toStdString();
    QStringList r;
    for (const char *c : {"Onorari", "Spese", "Anticipazioni", "Bollo", "CP", "DsCP", "TotRA", "DsRA", "TotImponibile",
                          "TotIVA", "TotDocumento", "DsIVA", "NettoPagare", "Rata01"})
        r << QLatin1String(c) + QLatin1Char('=') + tot.FieldByName(QLatin1String(c))->AsString();
    EXPECT_EQ(r.join(QLatin1Char('\n')).toStdString(),
              std::string("Onorari=1000\nSpese=0\nAnticipazioni=16\nBollo=2\nCP=40\nDsCP=Cassa previdenza 4% :\n"
                             "TotRA=208\nDsRA=Withholding tax del 20% su 1.040,00 :\nTotImponibile=1040\n"
                             "TotIVA=228,8\nTotDocumento=1270,8\nDsIVA=VAT 22% :\nNettoPagare=1062,8\nRata01=1270,8"));
}

// The rows of a document in work: the local table, made on first use; rows marked deleted (Stato 3)
// count only in a provisional generation, whose rows are in a table of their own.
TEST_F(DittaTotaliParcelle, RigheDelLavoroLocale)
{
    const QString file = Dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(file, QString());
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Params().SetValues(QStringLiteral("Database"), file);
    locale.Open();
    TXQuery righe;
    righe.SetDatabase(&locale);
    P.DSR = &righe;
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;

    // Nothing in work yet: the tables are made, the fees are 0.
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA")), QStringList({"TOA 1 0 0 0 | 0 0 0"}));
    for (const char *sql : {"INSERT INTO t_RigheFattCli (KFattCliT, NumOrdine, IdProdotto, ImportoNetto, Stato) "
                            "VALUES (345, 1, 'CONSULENZA', 1000, 0), (345, 2, 'CONSULENZA', 300, 3), "
                            "(345, 3, '', 50, 0), (346, 1, 'CONSULENZA', 70, 0)"})
        locale.ExecuteDirect(QLatin1String(sql));
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA")), QStringList({"TOA 1 1000 0 0 | 1000 0 0"}));

    righe.Tag = 2;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA")), QStringList({"TOA 1 0 0 0 | 0 0 0"}));
    locale.ExecuteDirect(QStringLiteral("INSERT INTO t_FattureCliR (KFattCliT, NumOrdine, IdProdotto, ImportoNetto, "
                                        "Stato) VALUES (345, 1, 'CONSULENZA', 1000, 0), (345, 2, 'TRASFERTA', 300, 3)"));
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA")), QStringList({"TOA 1 1000 300 0 | 1000 300 0"}));
    EXPECT_EQ(Messaggi(), QString());
    P.DSR = nullptr;
    // The engine's work query lets go of the local database before it closes.
    Totali->QAppoProv()->Close();
    Totali->QAppoProv()->SetDatabase(nullptr);
}

// A fee invoice through the whole calculation: the ordinary records, then the fee records and the
// realigned totals, stored together; a second calculation leaves the same records.
TEST_F(DittaTotaliParcelle, FatturaParcellaAttraversoIlCalcolo)
{
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    Totali->Righe = 1;
    Totali->Totalizza = [this] {
        Iva(QStringLiteral("22"), 1000, 22);
        Ricavo(QStringLiteral("0701001"), 1000);
        D().TotaleMerce = 1000;
        return true;
    };
    const QStringList attesi({"IVA 1 [22] 1040 228.8 0 | 1040 228.8 0", "TCP 1 40 0 0 | 40 0 0",
                              "TDC 1 1268.8 0 0 | 1268.8 0 0", "TII 1 1040 228.8 0 | 1040 228.8 0",
                              "TNP 1 1060.8 0 0 | 1060.8 0 0", "TOA 1 1000 0 0 | 1000 0 0",
                              "TRA 1 1040 208 0 | 1040 208 0"});
    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(Totali->CalcolaTotali(P, false)) << Messaggi().toStdString();
        EXPECT_EQ(Messaggi(), QString());
        EXPECT_EQ(Record(QStringLiteral("TOA TCP TRA TII IVA TDC TNP")), attesi);
        const QStringList scd = Record(QStringLiteral("SCD SCN"));
        ASSERT_EQ(scd.size(), 2);
        EXPECT_TRUE(scd[0].startsWith(QStringLiteral("SCD 1 [RD] 1268.8 0 1268.8 |"))) << scd[0].toStdString();
        EXPECT_EQ(scd[1], QStringLiteral("SCN 1 208 0 0 | 208 0 0 #1"));
    }
}

// An exempt document whose exemption is its first VAT code: the contribution joins that code's
// taxable without VAT; split payment: the new VAT spread again over the instalments that had a share.
TEST_F(DittaTotaliParcelle, EsenzioneESplitPayment)
{
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    TestaParc.Edit();
    TestaParc.FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QStringLiteral("E15"));
    TestaParc.Post();
    RecordParc(QStringLiteral("TCP"), 1, 40);
    RecordParc(QStringLiteral("IVA"), 1, 1000, 0, 0, QStringLiteral("E15"));
    RecordParc(QStringLiteral("TII"), 1, 1000, 0);
    RecordParc(QStringLiteral("TDC"), 1, 1000);
    QString m;
    ASSERT_TRUE(Totali->SPAR_LeggiCodiciIva(m, P)) << m.toStdString();
    ASSERT_TRUE(Totali->SPAR_AllineaTotImponibile(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("IVA TII TDC")),
              QStringList({"IVA 1 [E15] 1040 0 0 | 1040 0 0", "TDC 1 1040 0 0 | 1040 0 0", "TII 1 1040 0 0 | 1040 0 0"}));

    Esegui(QStringLiteral("DELETE FROM FattureCliTot;"));
    TestaParc.Edit();
    TestaParc.FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QString());
    TestaParc.Post();
    RecordParc(QStringLiteral("TCP"), 1, 40);
    RecordParc(QStringLiteral("IVA"), 1, 1000, 220, 0, QStringLiteral("22"));
    RecordParc(QStringLiteral("TII"), 1, 1000, 220);
    RecordParc(QStringLiteral("TDC"), 1, 1220);
    RecordParc(QStringLiteral("SCS"), 1, 110);
    RecordParc(QStringLiteral("SCS"), 2, 110);
    RecordParc(QStringLiteral("SCD"), 1, 610, 0, 610);
    D().TotaleIvaSplit = 220;
    D().VRateSplit[0] = D().VRateSplit[1] = 110;
    Totali->VTPerc[0] = Totali->VTPerc[1] = 50;
    ASSERT_TRUE(Totali->SPAR_LeggiCodiciIva(m, P)) << m.toStdString();
    ASSERT_TRUE(Totali->SPAR_AllineaTotImponibile(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("SCS SCD TDC")),
              QStringList({"SCD 1 610 0 610 | 570 0 570 #1", "SCS 1 114.4 0 0 | 114.4 0 0",
                           "SCS 2 114.4 0 0 | 114.4 0 0", "TDC 1 1268.8 0 0 | 1268.8 0 0"}));
}

// A document in another currency: the counter-values at the header's exchange rate.
TEST_F(DittaTotaliParcelle, ControvaloriInDivisa)
{
    Esegui(QStringLiteral("INSERT INTO Divise (IdDivisa, DsDivisa, DecValore) VALUES ('USD', 'Dollaro', 2);"));
    // The document's year kept in euro.
    struct RipristinoProtParc {
        std::array<TDatiProtCont, 101> Dati = DatiProtCont;
        int Num = NumDatiProtCont;
        ~RipristinoProtParc()
        {
            DatiProtCont = Dati;
            NumDatiProtCont = Num;
        }
    } ripristino;
    DatiProtCont[0] = TDatiProtCont();
    DatiProtCont[0].Esercizio = 2026;
    DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
    DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
    DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
    NumDatiProtCont = 1;
    TestaParc.Edit();
    TestaParc.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("USD"));
    TestaParc.FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1.25);
    TestaParc.Post();
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    RigaParc(2, QStringLiteral("TRASFERTA"), 50);
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    ASSERT_TRUE(Totali->SPAR_CreaRigoTCP(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA TCP")),
              QStringList({"TCP 1 40 0 0 | 32 0 0", "TOA 1 1000 50 0 | 800 40 0"}));
}

// A withholding share that cannot be written fails the step with the writer's message, and the
// driver shows it; with hand-varied instalments the instalments are not split again.
TEST_F(DittaTotaliParcelle, QuotaNonScrittaERateVariate)
{
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    TotaliOrdinari();
    Esegui(QStringLiteral("CREATE TRIGGER NoSCNParc BEFORE INSERT ON FattureCliTot WHEN NEW.TipoRecord = 'SCN' "
                          "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;"));
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    EXPECT_FALSE(Totali->SPAR_CreaRigoTRA(m, P));
    EXPECT_EQ(m, QStringLiteral("Errore in scrittura rigo totali \"SCN\""));
    Messaggi();

    Esegui(QStringLiteral("DROP TRIGGER NoSCNParc;"));
    P.FlScadenzeVariabili = true;
    P.FlScadVariate = 1;
    ASSERT_TRUE(Totali->SPAR_AllineaTotali(P)) << Messaggi().toStdString();
    // Only the first instalment's counter-values lose the contribution's.
    EXPECT_EQ(Record(QStringLiteral("SCD TDC")),
              QStringList({"SCD 1 1222 0 1222 | 1182 0 1182 #1", "TDC 1 1270.8 0 0 | 1270.8 0 0"}));
}

// A fee note has its own rows and totals tables; a type without fee rows is refused.
TEST_F(DittaTotaliParcelle, NotaProFormaETipoNonGestito)
{
    Esegui(QStringLiteral("INSERT INTO PAParcelleRighe (KParcellaT, NumRiga, IdProdotto, ImportoNN) VALUES "
                          "(345, 1, 'CONSULENZA', 700), (345, 2, 'BOLLI', 10), (999, 1, 'CONSULENZA', 5);"));
    ApriTotali("PAParcelleTot", "KParcellaT");
    P.FlTipoDocumento = 101;
    Totali->FlTipoTotaliProForma = 1;
    Totali->Testa(P);
    QString m;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA"), "PAParcelleTot"), QStringList({"TOA 1 700 0 10 | 700 0 10"}));

    P.FlTipoDocumento = 5;
    EXPECT_FALSE(Totali->SPAR_CreaRigoTCP(m, P));
    EXPECT_EQ(m, QString());
    EXPECT_EQ(Messaggi(), QStringLiteral("ERRORE INTERNO in <SPAR_CreaRigoTCP>: Tipo documento <5> non gestito!"));
}

// Subject percentages of 0 in the settings: each step warns and goes on with nothing subject; an
// unknown customer bears no contribution.
TEST_F(DittaTotaliParcelle, PercentualiAZeroEClienteSconosciuto)
{
    Config(QStringLiteral("SPAR"), QStringLiteral("01"),
           QStringLiteral("FlParcellazione=1\nPercAssogCassaPrevidenza=0\nAliquotaCassaPrevidenza=4\n"
                          "PercAssogRA=0\nAliquotaRA=20"));
    RigaParc(1, QStringLiteral("CONSULENZA"), 1000);
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTCP(m, P)) << m.toStdString();
    ASSERT_TRUE(Totali->SPAR_CreaRigoTRA(m, P)) << m.toStdString();
    EXPECT_EQ(Messaggi(), QStringLiteral("ATTENZIONE: Gestione cassa previdenza attiva ma % assoggettamento uguale a "
                                         "zero o non valida!\nATTENZIONE: Gestione ritenuta d'acconto attiva ma % "
                                         "assoggettamento uguale a zero o non valida!"));
    EXPECT_EQ(Record(QStringLiteral("TCP TRA")), QStringList({"TCP 1 0 0 0 | 0 0 0", "TRA 1 0 0 0 | 0 0 0"}));

    TestaParc.Edit();
    TestaParc.FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("99999999"));
    TestaParc.Post();
    Config(QStringLiteral("SPAR"), QStringLiteral("01"),
           QStringLiteral("FlParcellazione=1\nPercAssogCassaPrevidenza=100\nAliquotaCassaPrevidenza=4"));
    ASSERT_TRUE(Totali->SPAR_CreaRigoTCP(m, P)) << m.toStdString();
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Record(QStringLiteral("TCP")), QStringList({"TCP 1 0 0 0 | 0 0 0"}));
}

// A product code with a quote reaches the service-type query as a literal and matches exactly.
TEST_F(DittaTotaliParcelle, CodiceProdottoConApice)
{
    Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, IdTipoPrestazione) VALUES ('D''ONOFRIO', 'SP'), "
                          "('D', 'AN');"));
    RigaParc(1, QStringLiteral("D''ONOFRIO"), 25);
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    QString m;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString();
    EXPECT_EQ(Record(QStringLiteral("TOA")), QStringList({"TOA 1 0 25 0 | 0 25 0"}));
    EXPECT_EQ(Bcs.qAppo.SQL().value(2), QStringLiteral("WHERE art.IdProdotto = N'D''ONOFRIO' "));
}

// A provisional generation (rows dataset tagged 1): the rows and stored instalments of the work
// tables, no suspended revenue.
TEST_F(DittaTotaliParcelle, GenerazioneProvvisoria)
{
    const QString file = Dir.filePath(QStringLiteral("provvisoria.db"));
    CreaDatabaseSQLite(file, QString());
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Params().SetValues(QStringLiteral("Database"), file);
    locale.Open();
    TXQuery righe;
    righe.SetDatabase(&locale);
    righe.Tag = 1;
    P.DSR = &righe;
    Config(QStringLiteral("BCSP"), QStringLiteral("01"), QStringLiteral("FlTipoCont=1\nIdRicavoSospeso=0703001"));
    QString m;
    Totali->FlTipoTotaliProForma = 2;
    Totali->Testa(P);
    Totali->FlGenProvvisoria = true;
    ASSERT_TRUE(Totali->SPAR_CreaRigoTOA(m, P)) << m.toStdString(); // makes the work table
    locale.ExecuteDirect(QStringLiteral("INSERT INTO t_FattureCliR (KFattCliT, NumOrdine, IdProdotto, ImportoNetto, "
                                        "Stato) VALUES (345, 1, 'CONSULENZA', 1000, 3)"));
    TotaliOrdinari();
    const bool esito = Totali->SPAR_AllineaTotali(P);
    Totali->QAppoProv()->Close();
    Totali->QAppoProv()->SetDatabase(nullptr);
    Totali->QFunzioniTMP()->Close();
    Totali->QFunzioniTMP()->SetDatabase(nullptr);
    P.DSR = nullptr;
    ASSERT_TRUE(esito) << Messaggi().toStdString();
    EXPECT_TRUE(Totali->FlGenProvvisoria);
    EXPECT_EQ(Chiavi(), QStringList({"IVA 1", "SCD 1", "SCN 1", "TCP 1", "TDC 1", "TII 1", "TNP 1", "TOA 1", "TRA 1"}));
    EXPECT_EQ(Record(QStringLiteral("TOA SCD")),
              QStringList({"SCD 1 1222 0 1222 | 1182 0 1182 #1", "TOA 1 1000 0 0 | 1000 0 0"}));
}
