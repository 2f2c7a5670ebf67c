// The cases' register over a temporary company: the proposed number when two users insert at
// once, the closing stamps, the refusal of a case with activities (its attachments untouched), the
// empty opening with a negative row limit, the lookup filter rebuilt and run on SQLite, and the
// texts of the case analysis and case flow.

#include "context/config/config_ditta.h"
#include "crm/activities/analyses/logica_pratiche.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct AllegatiRegistratiPratiche : IFrameAllegati {
    int Eliminazioni = 0, Salvataggi = 0;
    bool RicercaRecordAllegati() override { return true; }
    bool SalvataggioRecordAllegati() override { return ++Salvataggi > 0; }
    bool EliminaRecordAllegati() override { return ++Eliminazioni > 0; }
    void SettaBottoni() override {}
};

struct Pratiche : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    TDMIXCOM Modulo;
    TXKP7Config Config{&Ditta.Db};
    TXKP7Config *ConfigSalvata = ConfigDitta;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        ConfigDitta = &Config;
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        XCOM_Parametri() = TXCOM_Parametri();
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1, IdAgente2) VALUES ('00000001', 'Uno', 'A1', '');
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1, IdAgente2) VALUES ('00000002', 'Due', 'B2', '');
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (3, 2026, 4);
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, Data, IdContoTp, IdConto, IdAgente1)
  VALUES (2026, 3, 1, 'Con attività', 0, '2026-02-01 00:00:00', 'CL', '00000001', 'A1'),
         (2026, 4, 2, 'Vuota', 0, '2026-02-02 00:00:00', 'CL', '00000002', 'B2');
INSERT INTO Contatori (Tabella, Contatore) VALUES ('xcom_Pratiche', 2);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, AnnoPra, NumeroPra, Descrizione)
  VALUES (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 2026, 3, 'Reclamo');
)"));
    }
    void TearDown() override
    {
        ConfigDitta = ConfigSalvata;
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    void MaxRecDoc(int n)
    {
        Ditta.Esegui(QStringLiteral("DELETE FROM Configurazioni; INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) "
                                    "VALUES ('BBAS', '07', 'MaxRecDoc=%1');")
                         .arg(n));
        Config.Clear();
    }
    std::unique_ptr<TLogicaPratiche> Registro()
    {
        auto r = std::make_unique<TLogicaPratiche>(&Modulo, &Ditta.Db);
        r->ValidaAnagrafica = [](TDataSet *) { return true; };
        return r;
    }
    static int I(TXTable *t, const char *c) { return t->FieldByName(QLatin1String(c))->AsInteger(); }
    int Conta(const QString &where)
    {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Pratiche WHERE ") + where).toInt();
    }
};

} // namespace

TEST_F(Pratiche, DueUtentiStessoNumeroProposto)
{
    MaxRecDoc(0);
    auto a = Registro(), b = Registro();
    a->InitForm(0, 0);
    b->InitForm(0, 0);
    EXPECT_EQ(I(a->tMain, "NumeroPra"), 4) << "the newest case is current";
    for (auto *r : {a.get(), b.get()}) {
        r->tMain->Append();
        EXPECT_EQ(I(r->tMain, "NumeroPra"), 5);
        EXPECT_EQ(I(r->tMain, "AnnoPra"), 2026);
        EXPECT_DOUBLE_EQ(r->tMain->FieldByName(QStringLiteral("OraIns"))->AsFloat(), 10.20);
        r->tMain->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
        r->tMain->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000001"));
    }
    a->tMain->Post();
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    b->tMain->Post();
    EXPECT_EQ(I(b->tMain, "NumeroPra"), 6);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Numero pratica riassegnato"));
    EXPECT_EQ(Conta(QStringLiteral("AnnoPra = 2026 AND NumeroPra IN (5, 6)")), 2);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 3")).toInt(), 6);
}

TEST_F(Pratiche, RifiutiPrimaDelSalvataggio)
{
    MaxRecDoc(0);
    auto r = Registro();
    r->InitForm(0, 0);
    r->tMain->Append();
    const auto rifiuto = [&] {
        try {
            r->tMain->Post();
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(rifiuto(), QStringLiteral("Codice Anagrafica non specificato"));
    r->tMain->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(0);
    EXPECT_EQ(rifiuto(), QStringLiteral("Numero pratica non specificato"));
    r->tMain->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(0);
    EXPECT_EQ(rifiuto(), QStringLiteral("Anno pratica non specificato"));
    EXPECT_EQ(r->tMain->State(), dsInsert);
    // A refused account abandons the post silently: the check told the user already.
    r->tMain->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(2026);
    r->tMain->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(5);
    r->tMain->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000001"));
    r->ValidaAnagrafica = [](TDataSet *) { return false; };
    EXPECT_THROW(r->tMain->Post(), EAbort);
    EXPECT_EQ(Conta(QStringLiteral("NumeroPra = 5")), 0);
    // A type nobody knows.
    EXPECT_THROW(r->tMain->FieldByName(QStringLiteral("IdTipoPra"))->SetAsString(QStringLiteral("NO'PE")), EXError);
    // A number already used, typed while inserting.
    try {
        r->tMain->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(3);
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Numero pratica già esistente "));
    }
}

TEST_F(Pratiche, TimbriDiChiusura)
{
    MaxRecDoc(0);
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Pratiche SET DataChiusura = '2026-01-10 00:00:00', IdOperatoreChi = 2 "
                                "WHERE NumeroPra = 4"));
    auto r = Registro();
    struct Caso {
        int numero, stato;
        const char *data;
        int operatore;
    } casi[] = {
        {4, 1, "2026-01-10", 2}, // a date already there stays, with its user
        {3, 2, "", 0},           // suspended: nothing stamped
        {3, 3, "2026-03-05", 9}, // cancelled without a date: today's, by the user
    };
    for (const Caso &c : casi) {
        r->InitForm(2026, c.numero);
        r->tMain->Edit();
        r->tMain->FieldByName(QStringLiteral("FlStatoPra"))->SetAsInteger(c.stato);
        r->tMain->Post();
        const QString riga = QStringLiteral("NumeroPra = %1 AND IFNULL(substr(DataChiusura, 1, 10), '') = '%2' "
                                            "AND IdOperatoreChi = %3")
                                 .arg(c.numero)
                                 .arg(QLatin1String(c.data))
                                 .arg(c.operatore);
        EXPECT_EQ(Conta(riga), 1) << c.numero << " " << c.stato;
    }
}

TEST_F(Pratiche, EliminazioneConAttivitaRifiutata)
{
    MaxRecDoc(0);
    XCOM_Parametri().FlAllegatiPratiche = 1;
    for (int archiviazione : {0, 1}) {
        XCOM_Parametri().FlTipoArchiviazione = archiviazione;
        AllegatiRegistratiPratiche allegati;
        auto r = Registro();
        r->Allegati = &allegati;
        r->InitForm(2026, 3);
        try {
            r->tMain->Delete();
            ADD_FAILURE();
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Attenzione, ci sono movimenti collegati alla pratica. operazione annullata"));
        }
        EXPECT_EQ(allegati.Eliminazioni, 0);
        EXPECT_EQ(Conta(QStringLiteral("NumeroPra = 3")), 1);
    }
    // Without activities the case goes; the store's documents only once its row is gone.
    AllegatiRegistratiPratiche allegati;
    auto r = Registro();
    r->Allegati = &allegati;
    int righeAllaCancellazione = -1;
    r->InitForm(2026, 4);
    r->tMain->AfterDelete = [&](TDataSet *ds) {
        righeAllaCancellazione = Conta(QStringLiteral("NumeroPra = 4"));
        r->DopoEliminazione(ds);
    };
    r->tMain->Delete();
    EXPECT_EQ(righeAllaCancellazione, 0);
    EXPECT_EQ(allegati.Eliminazioni, 1);
}

TEST_F(Pratiche, AperturaConLimiteNegativoEChiave)
{
    MaxRecDoc(-1);
    auto r = Registro();
    r->InitForm(0, 0);
    EXPECT_TRUE(r->tMain->Active());
    EXPECT_EQ(r->tMain->RecordCount(), 0);
    r->InitForm(2026, 4);
    ASSERT_EQ(r->tMain->RecordCount(), 1);
    EXPECT_EQ(I(r->tMain, "NumeroPra"), 4);
    // An agent's restriction joins the key: a case of someone else's agents opens no row.
    const QString agenti = QStringLiteral("(IdAgente1 in ('A1') OR IdAgente2 in ('A1') ) ");
    EXPECT_EQ(Conta(CondizionePraticaChiave(2026, 4, agenti)), 0);
    EXPECT_EQ(Conta(CondizionePraticaChiave(2026, 3, agenti)), 1);
}

TEST_F(Pratiche, FiltroDiRicercaRicostruito)
{
    const QString S = QStringLiteral("FROM xcom_Pratiche WHERE xcom_Pratiche.IdConto = '00000002'");
    const QString O = QStringLiteral("xcom_Pratiche.NumeroPra");
    struct Caso {
        const char *base;
        int max;
        const char *atteso;
    } casi[] = {
        {"", 0, "xcom_Pratiche.KPratica IN ( SELECT xcom_Pratiche.KPratica %S)"},
        {"", 25, "xcom_Pratiche.KPratica IN ( SELECT TOP 25 xcom_Pratiche.KPratica %S ORDER BY %O)"},
        {"IdAgente1 = 'A1'", -1, "IdAgente1 = 'A1' AND xcom_Pratiche.KPratica IN ( SELECT xcom_Pratiche.KPratica %S)"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FiltroPraticheRicerca(QLatin1String(c.base), S, O, c.max),
                  QString::fromLatin1(c.atteso).replace(QStringLiteral("%S"), S).replace(QStringLiteral("%O"), O));
    EXPECT_EQ(FiltroPraticheRicerca(QStringLiteral("x = 1"), QStringLiteral("  "), O, 5), QStringLiteral("x = 1"));

    // The TOP inside the subquery runs on the embedded database too.
    MaxRecDoc(25);
    auto r = Registro();
    r->InitForm(0, 0);
    EXPECT_EQ(r->ApplicaFiltroRicerca(S, O), efpApplicato);
    ASSERT_EQ(r->tMain->RecordCount(), 1);
    EXPECT_EQ(I(r->tMain, "NumeroPra"), 4);
    EXPECT_EQ(r->ApplicaFiltroRicerca(S, O), efpInvariato);
    // A search the database refuses falls back to the agents' filter, not to every case.
    r->FiltroAgenti = QStringLiteral("IdAgente1 = 'A1'");
    EXPECT_EQ(r->ApplicaFiltroRicerca(QStringLiteral("FROM NonEsiste"), O), efpAgenti);
    ASSERT_EQ(r->tMain->RecordCount(), 1);
    EXPECT_EQ(I(r->tMain, "NumeroPra"), 3);
}

TEST_F(Pratiche, FiltroDiRicercaSullAliasDellaRicerca)
{
    // The cases' search window names its table P: the cases it found, not every case as soon as
    // one is found (the table's own name inside the subquery would be the outer row's).
    const QString S = QStringLiteral("FROM xcom_Pratiche P WHERE P.IdConto = '00000002'");
    const QString O = QStringLiteral("P.AnnoPra DESC, P.NumeroPra DESC");
    EXPECT_EQ(FiltroPraticheRicerca(QString(), S, O, 25),
              QStringLiteral("xcom_Pratiche.KPratica IN ( SELECT TOP 25 P.KPratica ") + S +
                  QStringLiteral(" ORDER BY ") + O + QLatin1Char(')'));
    EXPECT_EQ(FiltroPraticheRicerca(QString(), QStringLiteral("from xcom_Pratiche AS Q where Q.KPratica > 0"), O, 0),
              QStringLiteral("xcom_Pratiche.KPratica IN ( SELECT Q.KPratica from xcom_Pratiche AS Q where Q.KPratica > 0)"));
    for (int massimo : {0, 25}) {
        MaxRecDoc(massimo);
        auto r = Registro();
        r->InitForm(0, 0);
        ASSERT_EQ(r->tMain->RecordCount(), 2);
        EXPECT_EQ(r->ApplicaFiltroRicerca(S, O), efpApplicato) << massimo;
        ASSERT_EQ(r->tMain->RecordCount(), 1) << massimo;
        EXPECT_EQ(I(r->tMain, "NumeroPra"), 4);
        // An agent's search (the window restricted to his agents) keeps him within them.
        EXPECT_EQ(r->ApplicaFiltroRicerca(
                      QStringLiteral("FROM xcom_Pratiche P WHERE (P.IdAgente1 in ('A1') OR P.IdAgente2 in ('A1') ) "), O),
                  efpApplicato);
        ASSERT_EQ(r->tMain->RecordCount(), 1);
        EXPECT_EQ(I(r->tMain, "NumeroPra"), 3);
    }
}

TEST(CondizioniPratiche, AnalisiEFlusso)
{
    TParametriAnalisiPratiche a;
    a.AnnoPra = 2026;
    EXPECT_EQ(CondizioneAnalisiPratiche(a, tdbSQLServer),
              QStringLiteral("P.AnnoPra <> 0 AND P.AnnoPra = '2026' AND P.FlStatoPra = '0'"));
    a.Fornitore = true;
    a.IdConto = QStringLiteral("O'K");
    a.AbilitaDD = true;
    a.IdDestinazione = 0;
    a.DataDa = EncodeDate(2026, 1, 2);
    a.DataPrev = EncodeDate(2026, 6, 30);
    a.IdTipoPra = QStringLiteral("RE");
    a.FiltroAgenti = QStringLiteral("(P.IdAgente1 in ('A1') OR P.IdAgente2 in ('A1') ) ");
    EXPECT_EQ(CondizioneAnalisiPratiche(a, tdbSQLServer),
              QStringLiteral("P.AnnoPra <> 0 AND P.AnnoPra = '2026' AND P.IdContoTp IN ('CL','CP','LE') AND "
                             "P.IdConto = 'O''K' AND P.IdDestinazione = '0' AND P.FlStatoPra = '0' AND "
                             "P.Data >= '01/02/2026' AND P.IdTipoPra = 'RE' AND "
                             "(P.DataPrev <= '06/30/2026' OR P.DataPrev IS NULL ) AND "
                             "(P.IdAgente1 in ('A1') OR P.IdAgente2 in ('A1') )"));
    a = TParametriAnalisiPratiche();
    a.IdContoTp = QStringLiteral("CL");
    a.FlStatoPra = -1;
    EXPECT_EQ(CondizioneAnalisiPratiche(a, tdbSQLServer), QStringLiteral("P.AnnoPra <> 0 AND P.IdContoTp = 'CL'"));

    TParametriFlussoPratiche f;
    f.IdContoTp = QStringLiteral("CL");
    EXPECT_THROW(CondizioneFlussoPratiche(f, tdbSQLServer), EXError);
    f.IdConto = QStringLiteral("00000001");
    EXPECT_EQ(CondizioneFlussoPratiche(f, tdbSQLServer),
              QStringLiteral("P.IdContoTp = N'CL' AND P.IdConto = N'00000001' "));
    f.AbilitaDD = true;
    f.IdDestinazione = 0;
    f.AData = EncodeDate(2026, 3, 1);
    f.AnnoPra = 2026;
    f.NumeroPra = 7;
    f.FlStatoPra = 2;
    EXPECT_EQ(CondizioneFlussoPratiche(f, tdbSQLite),
              QStringLiteral("P.IdContoTp = N'CL' AND P.IdConto = N'00000001' AND P.IdDestinazione = 0 AND "
                             "P.Data <= '2026-03-01 00:00:00' AND P.AnnoPra = '2026' AND P.NumeroPra = '7' AND "
                             "P.FlStatoPra = '2' "));
}

TEST(CondizioniPratiche, TestiDeiNodi)
{
    EXPECT_EQ(TestoNodoPratica(12, EncodeDate(2026, 3, 5), QStringLiteral("Reclamo"), QStringLiteral("Aperta")),
              QStringLiteral("Nr.: 00000012 - Del : 05/03/2026 - Reclamo - (Aperta) - "));
    EXPECT_EQ(TestoNodoMovimento(7, 0, QStringLiteral("Telefonata"), QStringLiteral("Chiamata"), QStringLiteral("Chiusa")),
              QStringLiteral("Nr.: 00000007 - Data Inizio :  - Telefonata - Chiamata - (Chiusa) - "));
    const QString ut = QStringLiteral("Mario");
    EXPECT_EQ(TestoNodoAllegato(QStringLiteral("Offerta.pdf"), nullptr), QStringLiteral("Offerta.pdf - "));
    EXPECT_EQ(TestoNodoAllegato(QStringLiteral("Offerta.pdf"), &ut), QStringLiteral("Offerta.pdf - Mario - "));
    EXPECT_EQ(RifPratica(2026, 7), QStringLiteral("20267"));
}

TEST_F(Pratiche, AgenteLimitatoAncheConLaChiave)
{
    MaxRecDoc(0);
    Modulo.lkUtenteAttivo()->SetDatabase(&Ditta.Db);
    Modulo.lkUtenteAttivo()->Open();
    Modulo.lkUtenteAttivo()->FieldByName(QStringLiteral("IdAgente"))->SetAsString(QStringLiteral("A1"));
    XCOM_Parametri().TipoUtente = 1;
    auto r = Registro();
    const auto numeri = [&] {
        QStringList n;
        for (r->tMain->First(); !r->tMain->Eof(); r->tMain->Next())
            n << r->tMain->FieldByName(QStringLiteral("NumeroPra"))->AsString();
        return n;
    };
    r->InitForm(0, 0);
    EXPECT_EQ(numeri(), QStringList{QStringLiteral("3")});
    r->InitForm(2026, 4); // another agent's case
    EXPECT_TRUE(r->tMain->IsEmpty());
    r->InitForm(2026, 3);
    EXPECT_EQ(numeri(), QStringList{QStringLiteral("3")});
    // A search that fails leaves the agent his own cases, not every case.
    EXPECT_EQ(r->ApplicaFiltroRicerca(QStringLiteral("FROM NonEsiste"), QString()), efpAgenti);
    EXPECT_EQ(numeri(), QStringList{QStringLiteral("3")});
}
