// The retail posting's support operations on the accounting company: the common fields of a journal
// row, the end of the transaction, the VAT record, the account test and the analytic parameters.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"

namespace
{
// Runs the module's posting helpers one at a time against the accounting tables, without posting a
// full retail group. The tests on a journal row set the group and the causal, append to
// tRigheCont, have InizializzaRigoContabile fill the row and then cancel it, so the journal stays
// empty. The others cover the end of the transaction, the copy of a VAT row into TDatiIva, the
// account test, and the parameter record that PreparaParametriAnalitica sets up for
// GeneraAnaliticaImporto. The module keeps its fields between calls, so a value set in one step is
// still there in the next.
struct VedContabile : DittaVenditeContabile {
    // A group of one sale (or several, FlGenPartite 0) with its receipt and closing numbers.
    void GruppoVedContabile(int genPartite, int numero, int scontrino, int chiusura)
    {
        Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlGenPartite = %1, IdCliente = 'C002', Serie = 1, Numero = %2, "
                              "NumeroScontrino = %3, NumeroChiusura = %4, KVenditaDettT = 980900")
                   .arg(genPartite)
                   .arg(numero)
                   .arg(scontrino)
                   .arg(chiusura));
    }
};
}  // namespace

TEST_F(VedContabile, TestoNumeroDocumentoECampiComuni)
{
    struct Caso {
        const char *causale;
        int genPartite, numero, scontrino, chiusura;
        bool docCommerciale;
        const char *atteso;
    };
    // The receipt comes before the document number: with FlGesDocCommerciale it is written as
    // closing and receipt, four digits each, so 3 and 7 give 0003-0007; without it, just 7. With
    // no receipt the number 42 is used, and with no number at all the text is empty, not 0.
    const Caso casi[] = {
        {"VD", 1, 42, 7, 3, true, "0003-0007"},
        {"VD", 1, 42, 7, 3, false, "7"},
        {"VD", 1, 42, 0, 3, true, "42"},
        {"VD", 1, 0, 0, 0, false, ""},
        // A group of several sales, or a causal that moves no open items: no number.
        {"VD", 0, 42, 7, 3, false, ""},
        {"CO", 1, 42, 7, 3, false, ""},
    };
    UtenteCorrente().Codice = 17;
    ApriTabelleContabili();
    TDataSet *rigo = Modulo->tRigheCont;
    for (const Caso &c : casi) {
        Configura(QStringLiteral("SVED"), c.docCommerciale ? QStringLiteral("FlGesDocCommerciale=1") : QString());
        GruppoVedContabile(c.genPartite, c.numero, c.scontrino, c.chiusura);
        // The group says VD in all the cases, so the empty number of the CO case comes from the
        // causal loaded here.
        Causale(c.causale);
        Modulo->Esercizio = 2025;
        Modulo->ProtCont = 12;
        Modulo->DsRigo = QStringLiteral("Corrispettivi del giorno");
        Modulo->TipoDocumento = 1;
        Modulo->NumRegistro = 3;
        rigo->Append();
        Modulo->InizializzaRigoContabile();
        EXPECT_EQ(rigo->FieldByName(QStringLiteral("NumDocumento"))->AsString(), QLatin1String(c.atteso)) << c.atteso;
        // The row is only filled, not posted: the caller still has to add its own fields and post
        // it.
        EXPECT_EQ(rigo->State(), dsInsert);
        rigo->Cancel();
    }
    // Works on what the last case left behind, so the order of the cases counts: IdCausale is
    // expected to be CO, with protocol 12, document type 1 and register 3.
    rigo->Append();
    Modulo->InizializzaRigoContabile();
    const auto campo = [rigo](const char *n) { return rigo->FieldByName(QLatin1String(n))->AsString(); };
    EXPECT_EQ(campo("Esercizio"), QStringLiteral("2025"));
    EXPECT_EQ(campo("Protocollo"), QStringLiteral("12"));
    EXPECT_EQ(campo("IdCausale"), QStringLiteral("CO"));
    EXPECT_EQ(campo("Descrizione1"), QStringLiteral("Corrispettivi"));
    EXPECT_EQ(campo("Descrizione2"), QStringLiteral("Corrispettivi del giorno"));
    EXPECT_EQ(campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("DataMovimento"))->AsDateTime(), DataDaQDate(QDate(2025, 3, 14)));
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("DataCambio"))->AsDateTime(), DataDaQDate(QDate(2025, 3, 14)));
    EXPECT_EQ(campo("FlTipoDocumento"), QStringLiteral("1"));
    EXPECT_EQ(campo("NumRegistro"), QStringLiteral("3"));
    EXPECT_EQ(campo("IdOperatore"), QStringLiteral("17"));
    EXPECT_EQ(campo("EsercizioComp"), QStringLiteral("2025"));
    EXPECT_EQ(campo("FlOrigine"), QStringLiteral("1"));
    EXPECT_EQ(campo("IdAgente1") + campo("IdAgente2"), QString());
    rigo->Cancel();

    // A causal of previous-year competence moves the previous year's balance.
    Causale("VP");
    Modulo->FlCompetenza = true;
    // The module's Esercizio is still 2025 here, so the expected 2024 has to come from this field.
    Modulo->EsercizioPrec = 2024;
    rigo->Append();
    Modulo->InizializzaRigoContabile();
    EXPECT_EQ(campo("EsercizioComp"), QStringLiteral("2024"));
    rigo->Cancel();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
}

TEST_F(VedContabile, FormatoDellaCausaleSullaDescrizione)
{
    // Changed before Causale loads the causal, so that the new format is the one in use.
    Esegui(QStringLiteral("UPDATE CausaliContab SET FormatoDsRigo = 'Scontrino [NumDocumento]' WHERE IdCausale = 'VD'"));
    ApriTabelleContabili();
    GruppoVedContabile(1, 42, 7, 3);
    Causale("VD");
    TDataSet *rigo = Modulo->tRigheCont;
    rigo->Append();
    Modulo->InizializzaRigoContabile();
    // The marker takes the value of the row's own field, so NumDocumento has to be filled before
    // the description. The receipt 7 wins over the number 42 here too.
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("Descrizione2"))->AsString(), QStringLiteral("Scontrino 7"));
    rigo->Cancel();
}

TEST_F(VedContabile, ChiusuraDellaTransazione)
{
    ApriTabelleContabili();
    TDataSet *scadenze = Tabella("TRSScadenze");
    // Outside a transaction nothing is touched.
    scadenze->Append();
    // True with nothing to end, and the pending row is left alone: the caller need not ask first
    // whether a transaction is open.
    EXPECT_TRUE(Modulo->ChiudiTransazione(false));
    EXPECT_EQ(scadenze->State(), dsInsert);
    scadenze->Cancel();

    // Committed: the rows stay.
    Db.StartTransaction();
    Esegui(QStringLiteral("INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo) VALUES (53500, 2025, 1)"));
    // The tables stay open after a commit, which is why scadenze can take a new row below without
    // being opened again.
    EXPECT_TRUE(Modulo->ChiudiTransazione(true));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT WHERE KMovConT = 53500")).toInt(), 1);

    // Rolled back: pending edits cancelled, the posting tables closed, the rows gone.
    Db.StartTransaction();
    Esegui(QStringLiteral("INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo) VALUES (53501, 2025, 2)"));
    // Left in insert on purpose: the rollback has to drop an edit not yet posted as well as the
    // row already stored.
    scadenze->Append();
    EXPECT_TRUE(Modulo->ChiudiTransazione(false));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_FALSE(scadenze->Active());
    EXPECT_FALSE(Tabella("TRSMovConT")->Active());
    EXPECT_FALSE(Tabella("TRSProvvR")->Active());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT WHERE KMovConT = 53501")).toInt(), 0);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(VedContabile, CommitRifiutatoMostratoEFalso)
{
    Esegui(QStringLiteral("CREATE TABLE VedPadre (Id INTEGER PRIMARY KEY)"));
    // Deferred, so the missing parent is not noticed by the insert but by the commit, which is the
    // step under test.
    Esegui(QStringLiteral("CREATE TABLE VedFiglio (Id INTEGER PRIMARY KEY, IdPadre INTEGER "
                          "REFERENCES VedPadre (Id) DEFERRABLE INITIALLY DEFERRED)"));
    Esegui(QStringLiteral("PRAGMA foreign_keys = ON"));
    Db.StartTransaction();
    Esegui(QStringLiteral("INSERT INTO VedFiglio (Id, IdPadre) VALUES (1, 99)"));
    EXPECT_FALSE(Modulo->ChiudiTransazione(true));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati().first().contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) << Mostrati().first().toStdString();
    // The refused commit has undone the group: the rollback that follows finds nothing to end.
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_TRUE(Modulo->ChiudiTransazione(false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM VedFiglio")).toInt(), 0);
}

TEST_F(VedContabile, ContoValidoSottoIlLimite)
{
    TXlkTable conti;
    conti.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    conti.SetTableName(QStringLiteral("PianoConti"));
    TXlkTable stati;
    stati.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    stati.SetTableName(QStringLiteral("TabellaCheNonEsiste"));
    struct Caso {
        const char *tipo, *conto;
        bool atteso;
    };
    // Type and code are matched together: 0110 is used as an SC account by the collections, and
    // asked for as CL it is not valid.
    const Caso casi[] = {{"SC", "0998", true}, {"SC", "0999", false}, {"SC", "0997", false}, {"CL", "0110", false},
                         {"CL", "C002", true}};
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->ContoValido(&conti, &stati, QLatin1String(c.tipo), QLatin1String(c.conto), 9), c.atteso)
            << c.conto;
    // The states' dataset is never read (it could not even be opened).
    EXPECT_FALSE(stati.Active());
}

TEST_F(VedContabile, DatiIvaDalRigoDelRegistro)
{
    Esegui(QStringLiteral(
        "CREATE TABLE VedRigoIva (Anno INTEGER, TipoRegistro SMALLINT, NumRegistro SMALLINT, AnnoCompetenza INTEGER, "
        "MeseCompetenza SMALLINT, DataMovimento DATETIME, DataDocumento DATETIME, IdIva VARCHAR(3), Imponibile FLOAT, "
        "Imposta FLOAT, IdDivisa VARCHAR(3), FlTipoDocumento SMALLINT, FlLibero01 SMALLINT, IdContoTp VARCHAR(2), "
        "IdConto VARCHAR(8), KRegivaT INTEGER)"));
    Esegui(QStringLiteral("INSERT INTO VedRigoIva VALUES (2025, 3, 2, 2025, 3, '2025-03-14 00:00:00', "
                          "'2025-03-13 00:00:00', '22', 100.5, 22.11, 'EUR', 1, 2, 'SC', '0120', 55)"));
    TXQuery rigo;
    rigo.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    rigo.SetSQL(QStringLiteral("SELECT * FROM VedRigoIva"));
    rigo.Open();
    // The register's row has no causal; it comes from the module and replaces the XX already in
    // the record.
    Modulo->IdCausale = QStringLiteral("CO");
    TDatiIva d;
    d.IdCausale = QStringLiteral("XX");
    // A leftover value: the 7 would survive if the record were not reset before the fields are
    // copied.
    d.FlDetrazioneIva = 7;
    Modulo->LeggiDatiIva(&rigo, d);
    EXPECT_EQ(d.Anno, 2025);
    EXPECT_EQ(d.TipoRegistro, 3);
    EXPECT_EQ(d.NumRegistro, 2);
    EXPECT_EQ(d.MeseCompetenza, 3);
    EXPECT_EQ(d.DataMovimento, DataDaQDate(QDate(2025, 3, 14)));
    EXPECT_EQ(d.DataDocumento, DataDaQDate(QDate(2025, 3, 13)));
    EXPECT_EQ(d.IdIva, QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(d.Imponibile, 100.5);
    EXPECT_DOUBLE_EQ(d.Imposta, 22.11);
    EXPECT_TRUE(d.FlFatturaCEE);
    EXPECT_EQ(d.IdContoTp + d.IdConto, QStringLiteral("SC0120"));
    EXPECT_EQ(d.IdCausale, QStringLiteral("CO"));
    // The row's key is 55, and it is not taken over: the record is left with 0.
    EXPECT_EQ(d.KRegivaT, 0);
    // What the row does not give comes from the record's initialisation.
    EXPECT_EQ(d.FlDetrazioneIva, 0);
}

TEST_F(VedContabile, ParametriAnaliticaPerVenditaSingolaERaggruppata)
{
    Esegui(QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, IdCausale, DataDocumento) "
                          "VALUES (980900, 2025, 1, 42, 'FAT', '2025-03-14 00:00:00')"));
    // A reference to the module's own record, not a copy, so the cases read what the call has
    // written.
    TParametriGenAnalitica &p = Modulo->FParametriGenAnalitica;
    struct Caso {
        int genPartite, chiave;
        int kTesta, anno, numero;
        const char *causale;
    };
    // The header's data are read just for a group of one sale that exists: 980900 gives year 2025,
    // number 42 and FAT. A grouped posting, or key 980999 which has no sale, gives zeros and an
    // empty causal.
    const Caso casi[] = {{1, 980900, 980900, 2025, 42, "FAT"}, {0, 980900, 0, 0, 0, ""}, {1, 980999, 0, 0, 0, ""}};
    for (const Caso &c : casi) {
        p.FlAvere = true;
        // The two values set here have opposite fates: KTesta 5 must be replaced, by 0 if no sale
        // is read, whereas FlAvere belongs to the caller and must come out as it went in.
        p.KTesta = 5;
        TDataSet *g = Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlScorporo = 1, FlGenPartite = %1, KVenditaDettT = %2")
                                 .arg(c.genPartite)
                                 .arg(c.chiave));
        Modulo->PreparaParametriAnalitica(g);
        EXPECT_EQ(p.TipoDoc, 6);
        EXPECT_EQ(p.KTesta, c.kTesta) << c.genPartite << " " << c.chiave;
        EXPECT_EQ(p.Anno, c.anno);
        EXPECT_EQ(p.Numero, c.numero);
        EXPECT_EQ(p.Causale, QLatin1String(c.causale));
        // The date comes from the group, not from the sale, so it is there in the two cases
        // without a header as well.
        EXPECT_EQ(p.DataDoc, DataDaQDate(QDate(2025, 3, 14)));
        EXPECT_EQ(p.IdCausaleCont, QStringLiteral("VD"));
        EXPECT_TRUE(p.FlDefinitiva);
        EXPECT_TRUE(p.Scorporo);
        EXPECT_TRUE(p.FlAvere);
        EXPECT_EQ(p.TRigheCont, Tabella("trsMovCon"));
        EXPECT_EQ(p.TTesteCont, Tabella("TRSMovConT"));
        EXPECT_EQ(p.TRSMovComm, Tabella("TRSMovComm"));
        EXPECT_EQ(p.TRSMovComT, Tabella("TRSMovComT"));
        EXPECT_EQ(p.TRSSaldiCom, Tabella("TRSSaldiCom"));
        EXPECT_EQ(p.qDatiRighe, nullptr);
    }
}

TEST_F(VedContabile, AnaliticaDiUnImportoPassaIlRigo)
{
    ApriTabelleContabili();
    GruppoVedContabile(1, 42, 0, 0);
    Causale("VD");
    // Must come before GeneraAnaliticaImporto, which works on the record prepared here and adds
    // the row's account, date and amount.
    Modulo->PreparaParametriAnalitica(Modulo->Datasets().DataSet(QStringLiteral("qSel")));
    TDataSet *rigo = Modulo->tRigheCont;
    rigo->Append();
    Modulo->InizializzaRigoContabile();
    rigo->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
    rigo->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0120"));
    rigo->FieldByName(QStringLiteral("DataInizioComp"))->SetAsDateTime(DataDaQDate(QDate(2025, 3, 1)));
    // The row is still in insert when the amount is analysed, so the account and the date are read
    // from the row being edited, not from the stored table.
    rigo->FieldByName(QStringLiteral("Avere"))->SetAsFloat(12.5);
    QStringList risultato;
    // An account without analytic management gives no movement and no refusal.
    EXPECT_TRUE(Modulo->GeneraAnaliticaImporto(1, risultato, 12.5));
    const TParametriGenAnalitica &p = Modulo->FParametriGenAnalitica;
    EXPECT_EQ(p.IdConto, QStringLiteral("0120"));
    EXPECT_EQ(p.DataInizioComp, DataDaQDate(QDate(2025, 3, 1)));
    EXPECT_EQ(p.GestioneDateComp, 1);
    EXPECT_DOUBLE_EQ(p.TotRicavo, 12.5);
    EXPECT_TRUE(risultato.isEmpty());
    // Without the analytic module the amount cannot be analysed: refused, not lost in silence.
    Servizi.CanModulo = nullptr;
    // Same row and same amount as the call that returned true; now one message in risultato tells
    // the caller why it was refused.
    EXPECT_FALSE(Modulo->GeneraAnaliticaImporto(1, risultato, 12.5));
    EXPECT_EQ(risultato.size(), 1);
    rigo->Cancel();
}
