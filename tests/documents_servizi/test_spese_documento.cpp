// The expenses of a sales document: which associations apply, the value of an expense from its
// amount, percentage and bands, the head expenses, the expense rows in the work table, the re-check
// of a document made by fulfilment, the removal of expense rows, and the recount of packages.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/client_dataset.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "documents/services/spese_doc.h"

namespace
{
// Handed to the base fixture's constructor as the company data. The rows are built for the tests
// below: TR-GEN has NumOrdine 1 and TR-COR 2, so TR-COR coming first shows that the shipping
// method outranks the order number. SENZA-VOCE has type 9 without a recovery item and so appears
// in no expected list. D'A carries a quote to exercise quoting. Changing an amount, band or date
// here changes the worked values of several tests.
const char *SchemaSpeseDocumento = R"(
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4);
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdTipoRicavo, IdConto, IdContoCCR, IdVoceCR, IdCommessa) VALUES
  ('SPE', 'Spese documento', '22', 'RS', '4010', 'COMM', 'SERV', 'C-2026'),
  ('D''A', 'Diritti d''archivio', '22', '', '4020', '', '', '');
INSERT INTO SPECfgSpese (IdSpesa, DsSpesa, FlTipoSpesa, IdVoceSpesaGen, Importo, Percentuale, FlApplPerc) VALUES
  ('TR-COR', 'Trasporto con corriere', 0, '', 10, 2, 3),
  ('TR-GEN', 'Trasporto', 0, '', 15, 0, 0),
  ('IMBALLO', 'Imballo', 1, '', 5, 0, 0),
  ('INCASSO', 'Spese di incasso', 2, '', 3, 0, 0),
  ('RIGA', 'Spese documento', 9, 'SPE', 7.5, 0, 0),
  ('RIGA-QUOTA', 'Diritti', 9, 'D''A', 2, 0, 0),
  ('SENZA-VOCE', 'Riga senza voce', 9, '', 4, 0, 0),
  ('VOCE-NO', 'Voce assente', 9, 'ZZZ', 4, 0, 0),
  ('RIGA-ZERO', 'Riga a zero', 9, 'SPE', 0, 0, 0),
  ('SOGLIE', 'Scaglioni', 3, '', 0, 0, 0);
INSERT INTO SPECfgSpeseD (IdSpesa, FlTipoScaglione, ValoreMin, ValoreMax, Importo, Percentuale, FlApplPerc) VALUES
  ('TR-COR', 6, 0, 5, 3, 0, 0),
  ('SOGLIE', 3, 0, 100, 1, 0, 0), ('SOGLIE', 3, 100, 200, 10, 0, 0), ('SOGLIE', 3, 150, 1000, 100, 0, 0),
  ('SOGLIE', 3, 500, 400, 1000, 0, 0), ('SOGLIE', 4, 0, 2.5, 0, 10, 3), ('SOGLIE', 9, 0, 1000, 5000, 0, 0);
INSERT INTO SPEAssSpese (IdSpesa, IdSpedizione, IdContoTp, IdConto, FlTipoDocumento, IdCausale, DataInizio, DataFine, NumOrdine,
  FlForzaCalcolo, FlDocDaEvasione) VALUES
  ('TR-GEN', '', 'CL', '', -1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 0, 0),
  ('TR-COR', 'COR', 'CL', '', -1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 2, 0, 0),
  ('IMBALLO', '', 'CL', 'C1', 0, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 0, 0),
  ('INCASSO', '', 'CL', '', 1, 'FV', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 0, 0),
  ('RIGA', '', 'CL', '', -1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 5, 1, 1),
  ('SENZA-VOCE', '', 'CL', '', -1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 6, 0, 0),
  ('TR-GEN', '', 'CL', '', -1, '', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 1, 0, 0),
  ('TR-COR', '', 'FO', '', -1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 0, 0);
)";

// Builds an empty in-memory dataset from "name:type" texts, where i is integer, f float and d
// date-time. A name with no colon gives an empty type and becomes a 22-character text:
// "KBolleCliT:i" is an integer, "IdClienteTp" a text. The caller appends the records and owns the
// result.
std::unique_ptr<TXCustomClientDataSet> DatasetSpese(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        const QString tipo = c.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 22);
    }
    // The columns are made from FieldDefs, so this has to follow the loop.
    ds->CreateDataSet();
    return ds;
}

// A replacement a customised build registers for the expenses.
class TXSpesaDocSostituta : public TXSpesaDoc {
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, which is what the
    // factory registry is given. Q_OBJECT in a .cpp file also needs the .moc include at the end of
    // the file, or the meta-object would not link.
    Q_INVOKABLE explicit TXSpesaDocSostituta(QObject *owner = nullptr) : TXSpesaDoc(owner) {}
};

// Works with two databases: the company one of the base fixture, which holds the expense
// configuration, and a local SQLite file with the work tables of document rows. The document head
// is a one-record dataset in memory. Tests change the head with ImpostaTesta, derive the
// parameters with Parametri and then call the module.
struct SpeseDocumento : DittaDocumentiServizi {
    // Declared before Righe, so it is destroyed after the table that refers to it.
    TXDatabase Locale;
    std::unique_ptr<TXCustomClientDataSet> Testa;
    TXTable Righe;
    // Member initialisers run before the constructor body, so this copy and the decimals below
    // hold the settings as they were before the body changes them.
    TApplConfig ApplConfigPrima = ApplConfig;
    int DecValorePrima = Formati().GetDecimali(fnValoreIT);

    SpeseDocumento() : DittaDocumentiServizi(QLatin1String(SchemaSpeseDocumento))
    {
        // Values in the accounting currency are rounded to these decimals. The 135.01 expected
        // from 135.0075 depends on the 2.
        Formati().SetDecimali(fnValoreIT, 2);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = 1;
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // The work tables of the kinds tested here: 0 delivery notes, 1 invoices, 2 orders and 4
        // offers. They start empty in each test, and rows enter through the module or through
        // EseguiLocale.
        for (const char *nome : {"t_RigheBolleCli", "t_RigheFattCli", "t_RigheOrdCli", "t_RigheOffCli"}) {
            TXTable lavoro;
            lavoro.SetDatabase(&Locale);
            lavoro.SetTableName(QLatin1String(nome));
            lavoro.CreaTabella();
        }
        // One head carries the key columns of the four kinds, so the same record can act as the
        // head of a delivery note, an invoice, an order or an offer, depending on the kind passed
        // to Parametri.
        Testa = DatasetSpese({"KBolleCliT:i", "KFattCliT:i", "KOrdiniCliT:i", "KOfferteCliT:i", "DataDocumento:d", "IdClienteTp",
                              "IdCliente", "IdDestinazione:i", "IdLingua:i", "IdEsenzione", "IdSpedizione1", "IdZonaConsegna",
                              "IdCausale", "IdDivisa", "Cambio:f", "Sconto1:f", "Sconto2:f", "Sconto3:f", "Sconto4:f",
                              "Sconto5:f", "ScontoPagamento:f", "SpeseTrasporto:f", "SpeseImballo:f", "SpeseIncasso:f",
                              "FlSpeseIncasso:i", "PesoLordo:f", "PesoNetto:f", "NumeroColli:f", "TotaleVolume:f"});
        Testa->Append();
        // The keys share the value 7, which the tests then look for in the key column of the
        // generated rows.
        for (const char *k : {"KBolleCliT", "KFattCliT", "KOrdiniCliT", "KOfferteCliT"})
            Testa->FieldByName(QLatin1String(k))->SetAsInteger(7);
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 12, 17));
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C1"));
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        // At rate 1 the document and accounting amounts coincide; a test that needs them apart
        // sets another rate.
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Testa->Post();
    }

    // The table is closed while its database still exists. ApplConfig and the decimals live
    // outside the fixture, so without restoring them the later tests of the same process would run
    // with these values.
    ~SpeseDocumento() override
    {
        Righe.Close();
        ApplConfig = ApplConfigPrima;
        Formati().SetDecimali(fnValoreIT, DecValorePrima);
    }

    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }
    QVariant ValoreLocale(const QString &sql)
    {
        QSqlQuery q = Locale.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // Edit is called just from browse state. If a module call has left the head in edit, the value
    // joins that pending edit and Post stores both together.
    void ImpostaTesta(const QString &campo, const QVariant &valore)
    {
        if (Testa->State() == dsBrowse)
            Testa->Edit();
        Testa->FieldByName(campo)->SetValue(valore);
        Testa->Post();
    }

    // The parameters of the head as a document module prepares them.
    tParamCalcolaSpese Parametri(int tipo, bool evade = false)
    {
        // Inizializza comes first because it resets numbers and flags, which AssegnaParametriDoc
        // then fills from the head. The 2 is the number of decimals of the document currency. The
        // record reflects the head at this moment, so tests set the head before calling.
        tParamCalcolaSpese p;
        p.Inizializza();
        p.AssegnaParametriDoc(tipo, 2, Testa.get(), evade);
        return p;
    }

    // Reduces the list read from the database to its codes in list order, so one comparison checks
    // both which expenses apply and how they are sorted.
    QStringList Elenco(const tParamCalcolaSpese &p)
    {
        std::unique_ptr<TXElencoSpeseDoc> elenco = CreaFactory<TXElencoSpeseDoc>();
        Modulo->LeggiSpeseDocumenti(elenco.get(), p);
        QStringList r;
        for (int i = 0; i < elenco->GetCount(); ++i)
            r << elenco->GetSpesaDoc(i)->FIdSpesa;
        return r;
    }

    // Builds a list by hand, bypassing the associations. Each tuple is code, type, recovery item,
    // forced calculation, forced on fulfilment. No amount is given: the module finds it in the
    // configuration by the code, so "RIGA" is worth 7.5 and an unknown code 0.
    std::unique_ptr<TXElencoSpeseDoc> ElencoDi(std::initializer_list<std::tuple<const char *, int, const char *, bool, bool>> voci)
    {
        std::unique_ptr<TXElencoSpeseDoc> elenco = CreaFactory<TXElencoSpeseDoc>();
        for (const auto &[id, tipo, voce, forzaCalcolo, forzaEvasi] : voci) {
            auto s = CreaFactory<TXSpesaDoc>();
            s->FIdSpesa = QLatin1String(id);
            s->FFlTipoSpesa = tipo;
            s->FIdVoceSpesaGen = QLatin1String(voce);
            s->FFlForzaCalcolo = forzaCalcolo;
            s->FFlForzaEvasi = forzaEvasi;
            // The list takes ownership here, and s is empty afterwards.
            elenco->Add(std::move(s));
        }
        return elenco;
    }

    // Closing first lets the same table object be pointed at another work table, or reread one
    // changed by direct SQL. The pointer returned belongs to the fixture and must not be deleted.
    TXTable *ApriRighe(const char *tabella)
    {
        Righe.Close();
        Righe.SetDatabase(&Locale);
        Righe.SetTableName(QLatin1String(tabella));
        Righe.Open();
        return &Righe;
    }
};

// Follows the parameter record through its three steps: Inizializza resets it, AssegnaParametriDoc
// copies the identifying data of the head, AssegnaValoriDoc adds amounts and measures.
TEST_F(SpeseDocumento, ParametriDallaTestataEDaiTotali)
{
    ImpostaTesta(QStringLiteral("IdSpedizione1"), QStringLiteral("COR"));
    ImpostaTesta(QStringLiteral("IdDestinazione"), 3);
    ImpostaTesta(QStringLiteral("IdCausale"), QStringLiteral("FV"));
    // A rate other than 1 makes the accounting amounts differ from the document ones, so a mix-up
    // between the two would show.
    ImpostaTesta(QStringLiteral("Cambio"), 1.5);
    ImpostaTesta(QStringLiteral("NumeroColli"), 4);
    ImpostaTesta(QStringLiteral("PesoLordo"), 12.5);
    tParamCalcolaSpese p;
    // The record is dirtied on purpose, to tell apart what Inizializza clears from what it leaves.
    // A record reused for another document therefore keeps its old texts until they are assigned
    // again.
    p.IdConto = QStringLiteral("resta");
    p.NumOrdineBase = 99;
    p.TotDocumento = 5;
    p.Inizializza();
    EXPECT_EQ(p.FlTipoDocumento, -1);
    EXPECT_EQ(p.IdConto, QStringLiteral("resta")); // texts are the caller's
    EXPECT_EQ(p.NumOrdineBase, 0);
    EXPECT_TRUE(p.FlEliminaRigheSG);
    EXPECT_EQ(p.TotDocumento, 0);
    p.AssegnaParametriDoc(1, 3, Testa.get(), true);
    EXPECT_EQ(p.FlTipoDocumento, 1);
    EXPECT_EQ(p.IdSpedizione, QStringLiteral("COR"));
    EXPECT_EQ(p.IdContoTp, QStringLiteral("CL"));
    EXPECT_EQ(p.IdConto, QStringLiteral("C1"));
    EXPECT_EQ(p.IdDestinazione, 3);
    EXPECT_EQ(p.IdCausale, QStringLiteral("FV"));
    EXPECT_EQ(p.DataDocumento, EncodeDate(2026, 12, 17));
    EXPECT_EQ(p.NumDecDivisa, 3);
    EXPECT_TRUE(p.DocEvade);

    // There are accounting columns for the document and the taxable total, but none for the goods.
    // CvlMerceLordo and CvlMerceNetto must therefore be worked out from the rate: 80 x 1.5 = 120.
    // The net goods are read from TotMerceNetto3.
    auto totali = DatasetSpese({"TotDocumento:f", "TotImponibile:f", "TotMerceLordo:f", "TotMerceNetto3:f", "CvlDocumento:f",
                                "CvlImponibile:f"});
    totali->Append();
    for (const auto &[campo, valore] : {std::pair{"TotDocumento", 122.0}, {"TotImponibile", 100.0}, {"TotMerceLordo", 90.005},
                                        {"TotMerceNetto3", 80.0}, {"CvlDocumento", 183.0}, {"CvlImponibile", 150.0}})
        totali->FieldByName(QLatin1String(campo))->SetAsFloat(valore);
    totali->Post();
    // Both datasets are needed: the amounts come from the totals, while packages and weight, 4 and
    // 12.5, come from the head.
    p.AssegnaValoriDoc(Testa.get(), totali.get());
    EXPECT_DOUBLE_EQ(p.TotMerceLordo, 90.005);
    EXPECT_DOUBLE_EQ(p.TotMerceNetto, 80);
    EXPECT_DOUBLE_EQ(p.CvlDocumento, 183);
    EXPECT_DOUBLE_EQ(p.CvlMerceLordo, 135.01); // 135.0075 at the accounting currency's decimals
    EXPECT_DOUBLE_EQ(p.CvlMerceNetto, 120);
    EXPECT_DOUBLE_EQ(p.NumeroColli, 4);
    EXPECT_DOUBLE_EQ(p.PesoLordo, 12.5);
}

// Checks selection and sorting together: which associations match the head, in what order they
// come, and that a second transport is dropped in favour of the more specific one.
TEST_F(SpeseDocumento, SpeseDelDocumentoDallaPiuSpecifica)
{
    struct Caso {
        const char *nome;
        int tipo;
        const char *spedizione, *causale, *conto, *configSBAS01;
        TDateTime data;
        QStringList attese;
    };
    // A fixed date inside the 2026 associations keeps the result independent of the day the test
    // runs.
    const TDateTime oggi = EncodeDate(2026, 12, 17);
    const Caso casi[] = {
        // The courier's transport sorts before the generic one, which is dropped as a second transport;
        // then the account's own, then the kind's, before those for any.
        {"corriere", 0, "COR", "", "C1", "", oggi, {"TR-COR", "IMBALLO", "RIGA"}},
        {"senza spedizione", 0, "", "", "C1", "", oggi, {"IMBALLO", "TR-GEN", "RIGA"}},
        // The packing is C1's on delivery notes only; the collection is for invoices of causal FV.
        {"altro cliente", 0, "", "", "C2", "", oggi, {"TR-GEN", "RIGA"}},
        {"fattura FV", 1, "", "FV", "C1", "", oggi, {"INCASSO", "TR-GEN", "RIGA"}},
        {"fattura altra causale", 1, "", "FX", "C1", "", oggi, {"TR-GEN", "RIGA"}},
        // Without the expense row type the row expenses go.
        {"senza tipo rigo", 0, "", "", "C1", "TipoRigoSPE=0", oggi, {"IMBALLO", "TR-GEN"}},
        // Validity: last year's association and the first day of this one.
        {"anno scorso", 0, "", "", "C1", "", EncodeDate(2025, 6, 1), {"TR-GEN"}},
        {"primo giorno", 0, "", "", "C1", "", EncodeDate(2026, 1, 1), {"IMBALLO", "TR-GEN", "RIGA"}},
    };
    // Each case writes its setting and its four head fields anew, so nothing is carried over from
    // the case before, such as TipoRigoSPE=0. The parameters are built last, from the finished
    // head.
    for (const Caso &c : casi) {
        Config(QStringLiteral("SBAS"), QStringLiteral("01"), QLatin1String(c.configSBAS01));
        ImpostaTesta(QStringLiteral("IdSpedizione1"), QLatin1String(c.spedizione));
        ImpostaTesta(QStringLiteral("IdCausale"), QLatin1String(c.causale));
        ImpostaTesta(QStringLiteral("IdCliente"), QLatin1String(c.conto));
        ImpostaTesta(QStringLiteral("DataDocumento"), c.data);
        EXPECT_EQ(Elenco(Parametri(c.tipo)), c.attese) << c.nome;
    }

    // A supplier reads only the supplier's associations.
    tParamCalcolaSpese p = Parametri(0);
    // Changed in the parameters while the head still says CL, so the account kind used for the
    // search is the one in the record.
    p.IdContoTp = QStringLiteral("FO");
    EXPECT_EQ(Elenco(p), QStringList{QStringLiteral("TR-COR")});

    // The list's items come from the factory, so a replacement registered for them is made instead.
    RegistroFactory().Registra(TXSpesaDoc::staticMetaObject, TXSpesaDocSostituta::staticMetaObject);
    std::unique_ptr<TXElencoSpeseDoc> elenco = CreaFactory<TXElencoSpeseDoc>();
    // The head is still that of the last case, the first day of 2026, so the list is IMBALLO,
    // TR-GEN, RIGA. The checks by position below rely on it.
    Modulo->LeggiSpeseDocumenti(elenco.get(), Parametri(0));
    // Registering the class for itself undoes the replacement. It is done before the first ASSERT,
    // since a fatal failure leaves the test at once and would keep the replacement registered for
    // later tests.
    RegistroFactory().Registra(TXSpesaDoc::staticMetaObject, TXSpesaDoc::staticMetaObject);
    ASSERT_EQ(elenco->GetCount(), 3);
    EXPECT_NE(qobject_cast<TXSpesaDocSostituta *>(elenco->GetSpesaDoc(0)), nullptr);
    // Position 2 is RIGA. Its association has FlForzaCalcolo and FlDocDaEvasione at 1, which
    // arrive as FFlForzaCalcolo and FFlForzaEvasi, while the recovery item checked next comes from
    // the configuration of the expense.
    EXPECT_TRUE(elenco->GetSpesaDoc(2)->FFlForzaCalcolo);
    EXPECT_TRUE(elenco->GetSpesaDoc(2)->FFlForzaEvasi);
    EXPECT_EQ(elenco->GetSpesaDoc(2)->FIdVoceSpesaGen, QStringLiteral("SPE"));
    // Valid positions run from 0 to the count less one; with three items, 3 is refused by an
    // exception.
    EXPECT_THROW(elenco->GetSpesaDoc(3), std::exception);
    // Deleting shifts the following items down by one, so a loop that deletes while walking the
    // list has to allow for it.
    elenco->Delete(0);
    EXPECT_EQ(elenco->GetSpesaDoc(0)->FIdSpesa, QStringLiteral("TR-GEN"));

    // A causal counts only on an association for one kind: for any kind it applies whatever the causal.
    Esegui(QStringLiteral("INSERT INTO SPEAssSpese (IdSpesa, IdContoTp, FlTipoDocumento, IdCausale, DataInizio, DataFine) "
                          "VALUES ('INCASSO', 'CL', -1, 'ZZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00')"));
    // The INCASSO association of the schema is for invoices, so on this delivery note INCASSO can
    // come only from the row just inserted, although that one names causal ZZ and the head has FX.
    ImpostaTesta(QStringLiteral("IdCausale"), QStringLiteral("FX"));
    EXPECT_EQ(Elenco(Parametri(0)), (QStringList{QStringLiteral("IMBALLO"), QStringLiteral("INCASSO"), QStringLiteral("TR-GEN"),
                                                 QStringLiteral("RIGA")}));

    // The module's lookup of the expenses reads the same table.
    TDataSet *lk = Modulo->DataSetModulo(QStringLiteral("lkSPECfgSpese"));
    ASSERT_NE(lk, nullptr);
    lk->Open();
    ASSERT_TRUE(lk->Locate(QStringLiteral("IdSpesa"), QStringLiteral("RIGA"), {}));
    EXPECT_EQ(TestoCampo(lk, QStringLiteral("IdVoceSpesaGen")), QStringLiteral("SPE"));
}

// The value of an expense is the sum of its fixed amount, its percentage and the bands its
// measures fall in, rounded to the decimals of the document currency.
TEST_F(SpeseDocumento, ValoreDaImportoPercentualeEScaglioni)
{
    struct Caso {
        const char *nome;
        const char *spesa;
        double merceNetto, colli, pesoLordo;
        int decimali;
        double atteso;
    };
    // For TR-COR with four packages: 10 + 10 + 3 = 23; six packages leave the band, giving 20. For
    // SOGLIE at 180, the bands 100-200 and 150-1000 both match: 10 + 100 = 110. In the percentage
    // case the weight 2.5004 counts as 2.5 and is still inside its band, so 3.3 is added to the 1
    // of the first goods band, giving 4.3. An expense that is not configured is worth 0 and raises
    // no error.
    const Caso casi[] = {
        // 10 + 2 % of 500 + the parcels' band (0, 5] of 3.
        {"quattro colli", "TR-COR", 500, 4, 0, 2, 23},
        {"sei colli", "TR-COR", 500, 6, 0, 2, 20},
        {"nessun collo", "TR-COR", 500, 0, 0, 2, 20},
        // Bands exclusive below and inclusive above; overlapping bands both add; minimum above maximum
        // and unknown measures never apply.
        {"100 nel primo", "SOGLIE", 100, 0, 0, 2, 1},
        {"100,004 ancora 100", "SOGLIE", 100.004, 0, 0, 2, 1},
        {"100,01 nel secondo", "SOGLIE", 100.01, 0, 0, 2, 10},
        {"sovrapposti", "SOGLIE", 180, 0, 0, 2, 110},
        {"misura zero", "SOGLIE", 0, 0, 0, 2, 0},
        // A band's percentage of the net goods, weighed at three decimals: 10 % of 33.333 at 1 decimal.
        {"percentuale scaglione", "SOGLIE", 33.333, 0, 2.5004, 1, 4.3},
        {"assente", "NESSUNA", 500, 4, 0, 2, 0},
    };
    for (const Caso &c : casi) {
        tParamCalcolaSpese p = Parametri(0);
        p.NumDecDivisa = c.decimali;
        // The net goods are set in both currencies with the same amount, as the head's rate is 1.
        p.TotMerceNetto = c.merceNetto;
        p.CvlMerceNetto = c.merceNetto;
        p.NumeroColli = c.colli;
        p.PesoLordo = c.pesoLordo;
        EXPECT_DOUBLE_EQ(Modulo->GetValoreSpesa(QLatin1String(c.spesa), p), c.atteso) << c.nome;
    }

    tParamCalcolaSpese p = Parametri(0);
    p.TotDocumento = 200;
    p.TotImponibile = 100;
    p.TotMerceLordo = 50;
    p.TotMerceNetto = 25;
    // The type picks the base: 0 document total, 1 taxable total, 2 gross goods, 3 net goods. So
    // 1.5 % of 200 is 3 and of 25 is 0.375, which comes back unrounded although the currency has 2
    // decimals. Types outside 0-3 give 0.
    for (const auto &[tipo, atteso] : {std::pair{0, 3.0}, {1, 1.5}, {2, 0.75}, {3, 0.375}, {4, 0.0}, {-1, 0.0}})
        EXPECT_DOUBLE_EQ(Modulo->CalcolaPercentualeSpesa(p, tipo, 1.5), atteso) << tipo;
    // A negligible percentage counts as none: 0.0000001 % of 200 would be 0.0000002, yet exactly 0
    // is expected. The check after it does the same with a negligible base.
    EXPECT_EQ(Modulo->CalcolaPercentualeSpesa(p, 0, 0.0000001), 0);
    p.TotDocumento = 0.0000004;
    EXPECT_EQ(Modulo->CalcolaPercentualeSpesa(p, 0, 10), 0);
}

TEST_F(SpeseDocumento, SpeseDiTestata)
{
    ImpostaTesta(QStringLiteral("SpeseTrasporto"), 40.0); // typed by the user
    ImpostaTesta(QStringLiteral("FlSpeseIncasso"), 1);
    // NESSUNA is not configured and so is worth 0; it must not wipe out the 40 already in the
    // head. The row expense is in the list to show that this method leaves it to GeneraRigheSpese.
    auto elenco = ElencoDi({{"NESSUNA", 0, "", false, false}, {"IMBALLO", 1, "", false, false}, {"INCASSO", 2, "", false, false},
                            {"SOGLIE", 3, "", false, false}, {"RIGA", 9, "SPE", false, false}});
    tParamCalcolaSpese p = Parametri(0);
    p.CvlMerceNetto = 50; // the SOGLIE value of an unknown type is written nowhere
    Modulo->GeneraSpeseTesta(elenco.get(), p, Testa.get());
    // The method leaves the head in edit with the new values pending, and posting is up to the
    // caller.
    EXPECT_EQ(Testa->State(), dsEdit);
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseTrasporto")), 40);
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseImballo")), 5);
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseIncasso")), 3);
    // The flag was 1 before the call; writing the collection expenses brings it back to 0.
    EXPECT_EQ(InteroCampo(Testa.get(), QStringLiteral("FlSpeseIncasso")), 0);
    Testa->Post();
}

TEST_F(SpeseDocumento, RigheSpeseNelDocumento)
{
    ImpostaTesta(QStringLiteral("IdLingua"), 0);
    TXTable *righe = ApriRighe("t_RigheFattCli");
    // Two of the five items can become rows. IMBALLO belongs to the head, the recovery item ZZZ
    // does not exist, and RIGA-ZERO is worth 0.
    auto elenco = ElencoDi({{"IMBALLO", 1, "", false, false}, {"RIGA", 9, "SPE", false, false},
                            {"VOCE-NO", 9, "ZZZ", false, false}, {"RIGA-ZERO", 9, "SPE", false, false},
                            {"RIGA-QUOTA", 9, "D'A", false, false}});
    tParamCalcolaSpese p = Parametri(1);
    // Rows are numbered upwards from this base in steps of 1024: 3072 + 1024 = 4096, then 5120.
    p.NumOrdineBase = 3072;
    QStringList valutate;
    // The callback values one row at a time. When it runs the row already has its item and price,
    // and it is still open for editing, so the net amount set here is stored with it. It is called
    // for the two rows really added, not for the skipped items.
    const bool aggiunte = Modulo->GeneraRigheSpese(elenco.get(), p, Testa.get(), righe,
                                                   [&](TDataSet *testa, TDataSet *rigo, bool daCampo) {
                                                       EXPECT_EQ(testa, Testa.get());
                                                       EXPECT_FALSE(daCampo);
                                                       valutate << TestoCampo(rigo, QStringLiteral("DsCodProdotto"));
                                                       rigo->FieldByName(QStringLiteral("ImportoNetto"))
                                                           ->SetAsFloat(NumeroCampo(rigo, QStringLiteral("Prezzo")));
                                                   });
    EXPECT_TRUE(aggiunte);
    EXPECT_EQ(p.NumOrdineBase, 3072); // the caller's record is left as it was
    EXPECT_EQ(valutate, (QStringList{QStringLiteral("SPE"), QStringLiteral("D'A")}));
    // Read back from the database and not from the open dataset, which shows that the rows were
    // posted.
    QSqlQuery q = Locale.Esegui(QStringLiteral(
        "SELECT NumOrdine, KFattCliT, TipoRigo, DsCodProdotto, Descrizione, IdIva, IdTipoRicavo, IdConto, IdContoCCR, IdVoceCR, "
        "IdCommessa, Prezzo, Quantita, ImportoNetto, IdClienteTp, IdCliente FROM t_RigheFattCli ORDER BY NumOrdine"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4096);
    EXPECT_EQ(q.value(1).toInt(), 7);
    // 62 is the row type that EliminaRigheSpese later filters on to find the expense rows again.
    EXPECT_EQ(q.value(2).toInt(), 62);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("SPE"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Spese documento"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("22"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("RS"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("4010"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("COMM"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("SERV"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("C-2026"));
    // The configured amount becomes the unit price with quantity 1, so the row is worth the
    // expense itself.
    EXPECT_DOUBLE_EQ(q.value(11).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(q.value(12).toDouble(), 1);
    EXPECT_DOUBLE_EQ(q.value(13).toDouble(), 7.5);
    EXPECT_EQ(q.value(14).toString(), QStringLiteral("CL"));
    EXPECT_EQ(q.value(15).toString(), QStringLiteral("C1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5120);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("D'A"));
    EXPECT_FALSE(q.next());

    // A head exemption goes on the row of an account that is not a customer; nothing to add: false.
    EseguiLocale(QStringLiteral("DELETE FROM t_RigheFattCli"));
    // The rows were deleted by direct SQL behind the open table, so it is reopened to drop what it
    // had already read.
    righe = ApriRighe("t_RigheFattCli");
    ImpostaTesta(QStringLiteral("IdClienteTp"), QStringLiteral("CP"));
    ImpostaTesta(QStringLiteral("IdEsenzione"), QStringLiteral("N3"));
    // p was filled before the two head changes above, so the exemption reaches the row through the
    // head passed to the call.
    p.NumOrdineBase = 1;
    auto una = ElencoDi({{"RIGA", 9, "SPE", false, false}});
    EXPECT_TRUE(Modulo->GeneraRigheSpese(una.get(), p, Testa.get(), righe, {}));
    EXPECT_EQ(ValoreLocale(QStringLiteral("SELECT IdIva FROM t_RigheFattCli")).toString(), QStringLiteral("N3"));
    // Without a valuation of the caller the row's amounts are its own: 1 x 7.5 with no discount.
    EXPECT_DOUBLE_EQ(ValoreLocale(QStringLiteral("SELECT ImportoNN FROM t_RigheFattCli")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(ValoreLocale(QStringLiteral("SELECT ControvaloreNN FROM t_RigheFattCli")).toDouble(), 7.5);
    // Neither item yields a row: the first is worth 0 and the second is a head expense. The false
    // tells the caller that the rows are unchanged.
    auto nessuna = ElencoDi({{"RIGA-ZERO", 9, "SPE", false, false}, {"TR-GEN", 0, "", false, false}});
    EXPECT_FALSE(Modulo->GeneraRigheSpese(nessuna.get(), p, Testa.get(), righe, {}));

    // Rows that cannot hold an expense row: the failure reaches the caller with no row left behind.
    auto scarna = DatasetSpese({"KFattCliT:i", "NumOrdine:i"});
    EXPECT_THROW(Modulo->GeneraRigheSpese(una.get(), p, Testa.get(), scarna.get(), {}), std::exception);
    EXPECT_EQ(scarna->State(), dsBrowse);
    EXPECT_EQ(scarna->RecordCount(), 0);
}

TEST_F(SpeseDocumento, RigheSpeseDiOrdineConMeseDiConsegna)
{
    TXTable *righe = ApriRighe("t_RigheOrdCli");
    // Stands for the defaults a document module gives to a new order row. The delivery year and
    // month are expected to follow from this date: 2027 and 2.
    righe->OnNewRecord = [](TDataSet *ds) { ds->FieldByName(QStringLiteral("DataConsegna"))->SetAsDateTime(EncodeDate(2027, 2, 10)); };
    auto elenco = ElencoDi({{"RIGA", 9, "SPE", false, false}});
    tParamCalcolaSpese p = Parametri(2);
    p.NumOrdineBase = 1024;
    // The callback does nothing, which differs from passing none: with none the method works out
    // the row's amounts itself.
    EXPECT_TRUE(Modulo->GeneraRigheSpese(elenco.get(), p, Testa.get(), righe, [](TDataSet *, TDataSet *, bool) {}));
    // Order rows keep their quantity in QuantitaOrd, and the row still follows the numbering step:
    // 1024 + 1024 = 2048.
    QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT NumOrdine, QuantitaOrd, AnnoConsegna, MeseConsegna, KOrdiniCliT FROM t_RigheOrdCli"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2048);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1);
    EXPECT_EQ(q.value(2).toInt(), 2027);
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(q.value(4).toInt(), 7);
    // Kinds without expense rows are refused before anything is written.
    EXPECT_THROW(Modulo->GeneraRigheSpese(elenco.get(), Parametri(6), Testa.get(), righe, {}), std::exception);
}

// Removal treats rows by their state: a new one is deleted outright, a stored one is only marked
// with 3. Rows linked to other documents are left alone, and each kind has its own link columns.
TEST_F(SpeseDocumento, EliminaRigheSpesePerTipoDocumento)
{
    // Stato 0-1 stored, 2 new, 3 deleted; rows from other documents, other types and items kept.
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheBolleCli (CONTATORE, KBolleCliT, NumOrdine, Stato, TipoRigo, DsCodProdotto, KOrdineR, KPackingR, "
        "KFatturaR, KOffertaR, KPrelieviR, KMovRie, KBollaR, KOrdineRifR) VALUES "
        "(1, 7, 1, 0, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0), (2, 7, 2, 1, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0),"
        "(3, 7, 3, 2, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0), (4, 7, 4, 3, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0),"
        "(5, 7, 5, 2, 62, 'SPE', 9, 0, 0, 0, 0, 0, 0, 0), (6, 7, 6, 1, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 5),"
        "(7, 7, 7, 2, 1, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0), (8, 7, 8, 2, 62, '', 0, 0, 0, 0, 0, 0, 0, 0),"
        "(9, 7, 9, 2, 62, 'D''A', 0, 0, 0, 0, 0, 0, 0, 0), (10, 7, 10, 1, 62, 'D''A', 0, 0, 0, 0, 0, 0, 0, 0)"));
    // Gives "order:state" pairs, so a deleted row is missing from the text and a marked one shows
    // 3.
    const auto stati = [this] {
        QStringList r;
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT NumOrdine, Stato FROM t_RigheBolleCli ORDER BY NumOrdine"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return r.join(QLatin1Char(' '));
    };
    // One item first, its code quoted as text.
    Modulo->EliminaRigheSpese(0, QStringLiteral("D'A"));
    // Row 9 was new and is gone, row 10 was stored and is marked. The SPE rows are untouched
    // because an item was named.
    EXPECT_EQ(stati(), QStringLiteral("1:0 2:1 3:2 4:3 5:2 6:1 7:2 8:2 10:3"));
    Modulo->EliminaRigheSpese(0, QString());
    // Now any non-empty item counts: 1 and 2 are marked, 3 is deleted. Rows 5 and 6 stay because
    // of their links to an order, 7 because of its type, 8 because its item is empty.
    EXPECT_EQ(stati(), QStringLiteral("1:3 2:3 4:3 5:2 6:1 7:2 8:2 10:3"));

    // The other kinds' own filters; kind 4 has none, kind 6 and others do nothing at all.
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_RigheFattCli (CONTATORE, KFattCliT, NumOrdine, Stato, TipoRigo, DsCodProdotto, KOrdineR, KPackingR, "
        "KFatturaR, KOffertaR, KPrelieviR, KRicevutaT, KParcellaR, KMovRie, KBolleCliT, KOrdineRifR) VALUES "
        "(1, 7, 1, 2, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), (2, 7, 2, 2, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0, 4, 0)"));
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheOrdCli (CONTATORE, KOrdiniCliT, NumOrdine, Stato, TipoRigo, DsCodProdotto, "
                                "KOrdineRigo, KOffertaR) VALUES (1, 7, 1, 0, 62, 'SPE', 0, 0), (2, 7, 2, 0, 62, 'SPE', 0, 3)"));
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheOffCli (CONTATORE, KOfferteCliT, NumOrdine, Stato, TipoRigo, DsCodProdotto) "
                                "VALUES (1, 7, 1, 2, 62, 'SPE')"));
    // The kinds run one after another on tables filled together, so a statement aimed at the wrong
    // table would show up in the counts below.
    for (int tipo : {1, 2, 4, 6, 10, -1})
        Modulo->EliminaRigheSpese(tipo, QString());
    // Invoice row 2 survives because it comes from a delivery note, KBolleCliT being 4.
    EXPECT_EQ(ValoreLocale(QStringLiteral("SELECT group_concat(NumOrdine) FROM t_RigheFattCli")).toString(), QStringLiteral("2"));
    // The first order row was stored and is marked; the second derives from an offer and keeps
    // state 0. The inner query sorts the rows because group_concat by itself promises no order.
    EXPECT_EQ(ValoreLocale(QStringLiteral("SELECT group_concat(Stato) FROM (SELECT Stato FROM t_RigheOrdCli ORDER BY NumOrdine)"))
                  .toString(),
              QStringLiteral("3,0"));
    EXPECT_EQ(ValoreLocale(QStringLiteral("SELECT COUNT(*) FROM t_RigheOffCli")).toInt(), 0);

    // The statements as any server receives them: the item as a Unicode literal.
    const QStringList testi = TDMISBas::TestiEliminaRigheSpese(4, QStringLiteral("D'A"));
    // The first statement deletes the new rows, the second marks the stored ones. Their state
    // conditions exclude each other, so no row is hit by both. A fatal check is used because the
    // texts are then read by position.
    ASSERT_EQ(testi.size(), 2);
    EXPECT_EQ(testi[0], QStringLiteral("DELETE FROM t_RigheOffCli WHERE Stato = 2 AND TipoRigo = 62 AND DsCodProdotto = N'D''A'"));
    EXPECT_EQ(testi[1], QStringLiteral("UPDATE t_RigheOffCli SET Stato = 3 WHERE Stato < 2 AND TipoRigo = 62 AND DsCodProdotto = N'D''A'"));
    // With no item given, the condition asks for any non-empty item. The comparison is on the
    // exact text, double space included.
    EXPECT_EQ(TDMISBas::TestiEliminaRigheSpese(2, QString())[0],
              QStringLiteral("DELETE FROM t_RigheOrdCli WHERE Stato = 2 AND TipoRigo = 62 AND DsCodProdotto <> ''  AND "
                             "KOrdineRigo = 0 AND KOffertaR = 0"));
    // No statements for kind 6, which is why the loop above could pass it without effect.
    EXPECT_TRUE(TDMISBas::TestiEliminaRigheSpese(6, QString()).isEmpty());
}

TEST_F(SpeseDocumento, ControlloSpeseDiDocumentoDaEvasione)
{
    // Two unlinked expense rows, one stored and one new. Once the removal has run, the first is
    // left with state 3 and the second is gone, so the states read "3".
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheBolleCli (CONTATORE, KBolleCliT, NumOrdine, Stato, TipoRigo, DsCodProdotto, "
                                "KOrdineR, KPackingR, KFatturaR, KOffertaR, KPrelieviR, KMovRie, KBollaR, KOrdineRifR) VALUES "
                                "(1, 7, 1, 1, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0), (2, 7, 2, 2, 62, 'SPE', 0, 0, 0, 0, 0, 0, 0, 0)"));
    const auto righe = [this] {
        return ValoreLocale(QStringLiteral("SELECT group_concat(Stato) FROM (SELECT Stato FROM t_RigheBolleCli ORDER BY NumOrdine)"))
            .toString();
    };
    const auto ids = [](const TXElencoSpeseDoc &e) {
        QStringList r;
        for (int i = 0; i < e.GetCount(); ++i)
            r << e.GetSpesaDoc(i)->FIdSpesa;
        return r.join(QLatin1Char(' '));
    };
    ImpostaTesta(QStringLiteral("SpeseTrasporto"), 12.0); // carried from the fulfilled order
    ImpostaTesta(QStringLiteral("SpeseImballo"), 4.0);

    // On a fulfilled document only the items forced for fulfilment stay: the packing one clears its
    // head value to be computed again, the transport's carried value stays; the forced row expense
    // stays once the old expense rows are gone.
    auto elenco = ElencoDi({{"TR-GEN", 0, "", true, false}, {"IMBALLO", 1, "", false, true}, {"INCASSO", 2, "", false, false},
                            {"RIGA", 9, "SPE", false, true}, {"RIGA-QUOTA", 9, "D'A", true, false}});
    // TR-GEN and RIGA-QUOTA are forced for calculation but not for fulfilment, and on a fulfilled
    // document that is not enough, so they go. The list passed in is itself reduced, ready for the
    // generating methods.
    EXPECT_TRUE(Modulo->ControllaSpese(elenco.get(), Parametri(0, true), Testa.get()));
    EXPECT_EQ(ids(*elenco), QStringLiteral("IMBALLO RIGA"));
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseTrasporto")), 12);
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseImballo")), 0);
    EXPECT_EQ(righe(), QStringLiteral("3"));
    // Clearing the packing value has left the head in edit; it is posted before the next scenario.
    Testa->Post();

    // A document that fulfils none keeps the items forced for it, and the unforced ones whose head
    // value is empty; a typed transport stays and its item goes. No row expense kept: rows removed.
    ImpostaTesta(QStringLiteral("SpeseImballo"), 4.0);
    // The transport is still 12 from before, so TR-GEN goes. IMBALLO is forced, so its 4 is
    // cleared and it stays. INCASSO stays with an empty head value, and SOGLIE because its type
    // has no head field. RIGA is forced for fulfilment alone, which does not help it here.
    auto nuovo = ElencoDi({{"TR-GEN", 0, "", false, false}, {"IMBALLO", 1, "", true, false}, {"INCASSO", 2, "", false, false},
                           {"SOGLIE", 3, "", false, false}, {"RIGA", 9, "SPE", false, true}});
    EXPECT_TRUE(Modulo->ControllaSpese(nuovo.get(), Parametri(0), Testa.get()));
    EXPECT_EQ(ids(*nuovo), QStringLiteral("IMBALLO INCASSO SOGLIE"));
    EXPECT_DOUBLE_EQ(NumeroCampo(Testa.get(), QStringLiteral("SpeseImballo")), 0);
    Testa->Post();

    // Without removing rows and nothing in the head to clear: nothing changed.
    tParamCalcolaSpese p = Parametri(0);
    // With this off the old expense rows are not touched, so the result depends on the head alone.
    // INCASSO has no value there to clear, hence false, and both items stay in the list.
    p.FlEliminaRigheSG = false;
    auto fermo = ElencoDi({{"INCASSO", 2, "", false, false}, {"RIGA", 9, "SPE", true, false}});
    EXPECT_FALSE(Modulo->ControllaSpese(fermo.get(), p, Testa.get()));
    EXPECT_EQ(ids(*fermo), QStringLiteral("INCASSO RIGA"));
    // An empty list is a valid input and changes nothing.
    auto vuoto = CreaFactory<TXElencoSpeseDoc>();
    EXPECT_FALSE(Modulo->ControllaSpese(vuoto.get(), p, Testa.get()));
}

// The packages of a row are found in one of two ways: recounted from quantity and pieces per
// package, or taken in proportion to the part of the order selected. The setting and the fulfilled
// flag decide which.
TEST_F(SpeseDocumento, RicalcoloImballiDelRigo)
{
    struct Caso {
        const char *nome;
        const char *config; // SBAS 03
        double quantita, perImballo, imballi, ordinata, selezionata;
        bool evaso;
        double atteso;
    };
    // Recounting rounds away from zero: 10 / 3 gives 4, -10 / 3 gives -4, and an exact 9 / 3 stays
    // 3. The proportion is packages x selected / ordered: 5 x 7 / 20 = 1.75, which comes to 2.
    // With recounting on and 0 pieces per package the result is 0; it does not fall back on the
    // proportion, which would give 2.
    const Caso casi[] = {
        {"10 da 3", "FlRicalcoloImballi=1", 10, 3, 0, 0, 0, false, 4},
        {"esatto", "FlRicalcoloImballi=1", 9, 3, 0, 0, 0, false, 3},
        {"negativo", "FlRicalcoloImballi=1", -10, 3, 0, 0, 0, false, -4},
        // Fully fulfilled rows are recounted only with setting 2, else proportioned to the selection.
        {"evaso con 1", "FlRicalcoloImballi=1", 10, 3, 5, 20, 7, true, 2},
        {"evaso con 2", "FlRicalcoloImballi=2", 10, 3, 5, 20, 7, true, 4},
        {"proporzionale", "", 10, 3, 5, 20, 7, false, 2},
        // A zero divisor gives no packages.
        {"imballo zero", "FlRicalcoloImballi=1", 10, 0, 5, 20, 7, false, 0},
        {"ordinata zero", "", 10, 3, 5, 0, 7, false, 0},
    };
    for (const Caso &c : casi) {
        // Written for each case, since the setting is read by the module and would otherwise stay
        // as the previous case left it.
        Config(QStringLiteral("SBAS"), QStringLiteral("03"), QLatin1String(c.config));
        EXPECT_DOUBLE_EQ(Modulo->RicalcoloImballi(c.quantita, c.perImballo, c.imballi, c.ordinata, c.selezionata, c.evaso),
                         c.atteso)
            << c.nome;
    }
}
} // namespace

#include "test_spese_documento.moc"
