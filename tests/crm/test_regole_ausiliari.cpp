// The activity editor's auxiliary lists without their dialogs: the users-and-resources selection's
// actions, the day's commitments, an account's phone contacts and the activity history.

#include "crm/activities/editor/regole_ausiliari.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/griglie_crm_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/query.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

namespace
{

struct Ausiliari : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala'), (3, 'Auto');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('VIS', 'Visita', 1),
  ('TEL', 'Telefonata', 0);
INSERT INTO Clienti (IdConto, RagioneSociale, Telefono1, EMail) VALUES ('00000001', 'Uno', '011 1', 'uno@x.it'),
  ('00000002', 'Due', '', 'due@x.it');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, Telefono2) VALUES
  ('CL', '00000001', 1, 'Uno magazzino', '011 2'), ('CL', '00000001', 2, 'Uno filiale', '011 3');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Referente, TelCellulare, EMail) VALUES
  ('CL', '00000001', 1, 'Uno', 'Rossi', '333 1', ''), ('CL', '00000001', 2, 'Uno', 'Bianchi', '', 'b@x.it'),
  ('CL', '00000002', 1, 'Due', 'Verdi', '', 'v@x.it');
)"));
    }

    static QList<int> Colonna(TDataSet *ds, const char *campo)
    {
        QList<int> v;
        for (ds->First(); !ds->Eof(); ds->Next())
            v << ds->FieldByName(QLatin1String(campo))->AsInteger();
        return v;
    }
};

// The editor's own selection of users and resources, with a row of a third kind as a caller's
// selection may have.
struct Selezione : Ausiliari {
    TXClientDataSet Ds;
    void SetUp() override
    {
        Ausiliari::SetUp();
        Ds.UsaDizionario = false;
        Ds.SetDBConnection(&Ditta.Db);
        Ds.SetCommandText(QStringLiteral(
            "SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez FROM xcom_Utenti "
            "UNION SELECT IdOperatore, DsRisorsa as DsOperatore, 1 as FlTipo, 'R' as _DsGru, 0 as Selez FROM xcom_Risorse "
            "UNION SELECT 9, 'Gruppo', 2, 'G', 0 ORDER BY FlTipo, DsOperatore"));
        Ds.Open();
        // Bruno and Sala are ticked; the list stands on Auto.
        for (const char *nome : {"Bruno", "Sala"}) {
            ASSERT_TRUE(Ds.Locate(QStringLiteral("DsOperatore"), QString::fromLatin1(nome), {}));
            Ds.Edit();
            Ds.FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
            Ds.Post();
        }
        ASSERT_TRUE(Ds.Locate(QStringLiteral("DsOperatore"), QStringLiteral("Auto"), {}));
    }
};

} // namespace

TEST_F(Selezione, OgniAzioneCambiaSoloLeRigheDelSuoTipo)
{
    // Rows: Anna, Bruno (users), Auto, Sala (resources), Gruppo (kind 2: a user and a resource alike).
    ASSERT_EQ(Colonna(&Ds, "FlTipo"), (QList<int>{0, 0, 1, 1, 2}));
    const QList<int> prima{0, 1, 0, 1, 0};
    const struct {
        TAzioneSelezione Azione;
        const char *Testo;
        QList<int> Selez;
    } casi[] = {
        {asSelezionaTutto, "Seleziona Tutto", {1, 1, 1, 1, 1}},
        {asDeselezionaTutti, "Deseleziona Tutti", {0, 0, 0, 0, 0}},
        {asSelezionaOperatori, "Selezione Operatori", {1, 1, 0, 1, 1}},
        {asDeselezionaOperatori, "Deselezione Operatori", {0, 0, 0, 1, 0}},
        {asSelezionaRisorse, "Seleziona Risorse", {0, 1, 1, 1, 1}},
        {asDeselezionaRisorse, "Deseleziona Risorse", {0, 1, 0, 0, 0}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Testo);
        EXPECT_EQ(TestoAzioneSelezione(c.Azione), QLatin1String(c.Testo));
        // From the same ticks each time, standing on Auto.
        int i = 0;
        for (Ds.First(); !Ds.Eof(); Ds.Next(), ++i) {
            Ds.Edit();
            Ds.FieldByName(QStringLiteral("Selez"))->SetAsInteger(prima[i]);
            Ds.Post();
        }
        ASSERT_TRUE(Ds.Locate(QStringLiteral("DsOperatore"), QStringLiteral("Auto"), {}));
        ASSERT_TRUE(EseguiAzioneSelezione(&Ds, c.Azione));
        EXPECT_EQ(Ds.State(), dsBrowse);
        EXPECT_EQ(Ds.FieldByName(QStringLiteral("DsOperatore"))->AsString(), QStringLiteral("Auto"));
        EXPECT_EQ(Colonna(&Ds, "Selez"), c.Selez);
        // Nothing but the tick changes.
        EXPECT_EQ(Colonna(&Ds, "idOperatore"), (QList<int>{1, 2, 3, 1, 9}));
        EXPECT_EQ(Colonna(&Ds, "FlTipo"), (QList<int>{0, 0, 1, 1, 2}));
    }
}

TEST_F(Selezione, InversioneDellaRigaESelezioneDiSolaLettura)
{
    // Auto: 0 -> 1 -> 0, posted each time.
    ASSERT_TRUE(InvertiSelezione(&Ds));
    EXPECT_EQ(Ds.State(), dsBrowse);
    EXPECT_EQ(Ds.FieldByName(QStringLiteral("Selez"))->AsInteger(), 1);
    ASSERT_TRUE(InvertiSelezione(&Ds));
    EXPECT_EQ(Ds.FieldByName(QStringLiteral("Selez"))->AsInteger(), 0);

    // The owner made it read-only: no action, no toggle, nothing changed.
    Ds.SetReadOnly(true);
    EXPECT_FALSE(SelezioneModificabile(&Ds));
    EXPECT_FALSE(InvertiSelezione(&Ds));
    for (int a = 0; a < NumeroAzioniSelezione; ++a)
        EXPECT_FALSE(EseguiAzioneSelezione(&Ds, static_cast<TAzioneSelezione>(a)));
    EXPECT_EQ(Colonna(&Ds, "Selez"), (QList<int>{0, 1, 0, 1, 0}));

    // A closed or missing selection is no selection to change.
    Ds.SetReadOnly(false);
    Ds.Close();
    EXPECT_FALSE(EseguiAzioneSelezione(&Ds, asSelezionaTutto));
    EXPECT_FALSE(InvertiSelezione(nullptr));
}

TEST_F(Ausiliari, ImpegniDelGiornoSenzaIlMovimento)
{
    // 10: the movement being edited (its account has two destinations besides its own row); 11 the
    // same day with two assignees; 12 the same day but not in the agenda; 13 the agenda of another day.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, DataInizio, OraIni, OraFin, Descrizione)
  VALUES (10, 2026, 1, '2026-03-01 00:00:00', 'CL', '00000001', 'VIS', '2026-03-05 00:00:00', 9.0, 10.0, 'Questa'),
  (11, 2026, 2, '2026-03-01 00:00:00', 'CL', '00000002', 'VIS', '2026-03-05 00:00:00', 9.3, 11.0, 'Altra'),
  (12, 2026, 3, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', '2026-03-05 00:00:00', 9.0, 9.3, 'Chiamata'),
  (13, 2026, 4, '2026-03-01 00:00:00', 'CL', '00000001', 'VIS', '2026-03-06 00:00:00', 9.0, 10.0, 'Domani');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (10, 1, 0), (10, 1, 1), (11, 2, 0), (11, 1, 1),
  (12, 1, 0), (13, 1, 0);
)"));
    const auto righe = [&](qint64 k) {
        TXQuery *q = ApriImpegni(Modulo, EncodeDate(2026, 3, 5) + 0.4, k);
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(QStringLiteral("KMovimenti"))->AsString() + QLatin1Char(' ') +
                     q->FieldByName(QStringLiteral("DsOperatore"))->AsString();
        r.sort();
        return r;
    };
    EXPECT_EQ(righe(10), (QStringList{QStringLiteral("11 Bruno"), QStringLiteral("11 Sala")}));
    // A movement not saved yet has no key: every commitment of the day.
    EXPECT_EQ(righe(0), (QStringList{QStringLiteral("10 Anna"), QStringLiteral("10 Sala"), QStringLiteral("11 Bruno"),
                                     QStringLiteral("11 Sala")}));
    EXPECT_EQ(CondizioneImpegni(Ditta.Db, EncodeDate(2026, 3, 5), 10),
              QStringLiteral("M.DataInizio = '2026-03-05 00:00:00' AND C.FlAgenda = '1' AND M.Kmovimenti <> 10 "));
}

TEST_F(Ausiliari, RecapitiSoloConUnTelefono)
{
    TXQuery q;
    const auto righe = [&](const QString &tp, const QString &conto, int dest) {
        QStringList r;
        if (!ApriTelefoni(q, &Ditta.Db, tp, conto, dest))
            return r;
        for (; !q.Eof(); q.Next())
            r << QStringLiteral("%1/%2 %3").arg(q.FieldByName(QStringLiteral("IdDestinazione"))->AsInteger())
                     .arg(q.FieldByName(QStringLiteral("Progressivo"))->AsInteger())
                     .arg(q.FieldByName(QStringLiteral("Referente"))->AsString());
        return r;
    };
    // The account, its phone-holding contact (not the one with an e-mail only), its destination.
    EXPECT_EQ(righe(QStringLiteral("CL"), QStringLiteral("00000001"), 1),
              (QStringList{QStringLiteral("0/0 "), QStringLiteral("0/1 Rossi"), QStringLiteral("1/0 ")}));
    EXPECT_EQ(righe(QStringLiteral("CL"), QStringLiteral("00000001"), 0),
              (QStringList{QStringLiteral("0/0 "), QStringLiteral("0/1 Rossi")}));
    // E-mail addresses only: nothing to call.
    EXPECT_TRUE(righe(QStringLiteral("CL"), QStringLiteral("00000002"), 0).isEmpty());
    // A code with a quote is a code, not SQL.
    EXPECT_TRUE(righe(QStringLiteral("CL"), QStringLiteral("0' OR '1'='1"), 0).isEmpty());
    EXPECT_TRUE(righe(QStringLiteral("FO"), QStringLiteral("00000001"), 0).isEmpty());
}

TEST_F(Ausiliari, StoricoPerContoContattoTipoEPratica)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdDestinazione, IdContatto, IdTipoAttivita, DataInizio, OraIni, AnnoPra, NumeroPra)
  VALUES (1, 2026, 1, '2026-01-01 00:00:00', 'CL', '00000001', 0, 0, 'TEL', '2026-01-10 00:00:00', 9.0, 0, 0),
  (2, 2026, 2, '2026-01-01 00:00:00', 'CL', '00000001', 0, 2, 'VIS', '2026-01-10 00:00:00', 11.0, 2026, 5),
  (3, 2026, 3, '2026-01-01 00:00:00', 'CL', '00000001', 1, 0, 'TEL', '2026-01-12 00:00:00', 9.0, 0, 0),
  (4, 2026, 4, '2026-01-01 00:00:00', 'CL', '00000001', 0, 0, 'TEL', '2026-02-01 00:00:00', 8.0, 0, 0),
  (5, 2026, 5, '2026-01-01 00:00:00', 'CL', '00000002', 0, 0, 'TEL', '2026-02-03 00:00:00', 8.0, 2026, 5),
  (6, 2026, 6, '2026-01-01 00:00:00', 'CL', '00000002', 0, 0, 'TEL', '2026-02-04 00:00:00', 8.0, 2025, 5);
)"));
    TXClientDataSet q;
    q.SetXSQL(SQLGrigliaMovimenti());
    const auto storico = [&](const TFiltroStorico &f, QString *titolo = nullptr) {
        const QString t = ApriStorico(q, &Ditta.Db, f);
        if (titolo)
            *titolo = t;
        QList<int> k = Colonna(&q, "KMovimenti");
        return k;
    };
    TFiltroStorico conto;
    conto.IdContoTp = QStringLiteral("CL");
    conto.IdConto = QStringLiteral("00000001");
    QString titolo;
    // Without a contact: every movement of the destination, newest first (day, then hour).
    EXPECT_EQ(storico(conto, &titolo), (QList<int>{4, 2, 1}));
    EXPECT_EQ(titolo, QStringLiteral("Movimenti per Uno"));
    TFiltroStorico contatto = conto;
    contatto.IdContatto = 2;
    EXPECT_EQ(storico(contatto), (QList<int>{2}));
    TFiltroStorico destinazione = conto;
    destinazione.IdDestinazione = 1;
    EXPECT_EQ(storico(destinazione), (QList<int>{3}));
    TFiltroStorico tipo = conto;
    tipo.IdTipoAttivita = QStringLiteral("TEL");
    EXPECT_EQ(storico(tipo, &titolo), (QList<int>{4, 1}));
    EXPECT_EQ(titolo, QStringLiteral("Telefonata per Uno"));
    // The case: across accounts and destinations, of its year only.
    TFiltroStorico pratica;
    pratica.AnnoPra = 2026;
    pratica.NumeroPra = 5;
    pratica.IdDestinazione = -1;
    pratica.IdContatto = -1;
    EXPECT_EQ(storico(pratica, &titolo), (QList<int>{5, 2}));
    EXPECT_EQ(titolo, QStringLiteral("Movimenti per Due"));
    // A quote in a code is kept as typed: no row, no error, no condition changed.
    TFiltroStorico strano = conto;
    strano.IdConto = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(storico(strano, &titolo).isEmpty());
    EXPECT_EQ(titolo, QStringLiteral("Movimenti per "));

    TFiltroStorico tutto = tipo;
    tutto.IdContatto = 3;
    tutto.AnnoPra = 2026;
    tutto.NumeroPra = 5;
    tutto.IdDestinazione = 2;
    EXPECT_EQ(CondizioneStorico(tutto),
              QStringLiteral(" T.KMovimenti <> 0  AND T.IdContoTp = N'CL' AND T.IdConto = N'00000001' AND "
                             "T.IdContatto = 3  AND T.IdTipoAttivita = N'TEL' AND T.AnnoPra = 2026 AND T.NumeroPra = 5  "
                             "AND T.IdDestinazione = 2"));
}

TEST_F(Ausiliari, IPulsantiDelloStoricoPassanoIlMovimento)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, IdContatto, IdTipoAttivita, AnnoPra, NumeroPra)
  VALUES (1, 2026, 1, 'CL', '00000001', 2, 3, 'TEL', 2025, 7), (2, 2026, 2, 'CL', '', 0, 0, '', 0, 0),
  (3, 2026, 3, 'CL', '00000001', 0, 0, '', 0, 0);
)"));
    TXClientDataSet m;
    m.SetDBConnection(&Ditta.Db);
    m.SetCommandText(QStringLiteral("SELECT * FROM xcom_Movimenti ORDER BY KMovimenti"));
    m.Open();
    const TFiltroStorico c = FiltroStoricoMovimento(&m, sdConto);
    EXPECT_EQ(c.IdContoTp, QStringLiteral("CL"));
    EXPECT_EQ(c.IdConto, QStringLiteral("00000001"));
    EXPECT_EQ(c.IdDestinazione, 2);
    EXPECT_EQ(c.IdContatto, 3);
    EXPECT_TRUE(c.IdTipoAttivita.isEmpty());
    EXPECT_EQ(c.AnnoPra, 0);
    EXPECT_EQ(FiltroStoricoMovimento(&m, sdContoTipo).IdTipoAttivita, QStringLiteral("TEL"));
    const TFiltroStorico p = FiltroStoricoMovimento(&m, sdPratica);
    EXPECT_TRUE(p.IdContoTp.isEmpty() && p.IdConto.isEmpty() && p.IdTipoAttivita.isEmpty());
    EXPECT_EQ(p.IdDestinazione, -1);
    EXPECT_EQ(p.IdContatto, -1);
    EXPECT_EQ(p.AnnoPra, 2025);
    EXPECT_EQ(p.NumeroPra, 7);

    // What the movement lacks is told, never turned into a list of everything.
    const auto errore = [&](TStoricoDa da) {
        try {
            FiltroStoricoMovimento(&m, da);
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    };
    m.Next();
    EXPECT_EQ(errore(sdConto), QStringLiteral("Specificare un codice conto"));
    EXPECT_EQ(errore(sdPratica), QStringLiteral("Nessuna pratica collegata all'attività"));
    m.Next();
    EXPECT_EQ(errore(sdContoTipo), QStringLiteral("Specificare il codice attività"));
    EXPECT_TRUE(errore(sdConto).isEmpty());
}
