// The activity agenda without its form: the condition of the selection, the rows it reads (a user
// and a resource sharing a code kept apart), the detail text of a row and the assignees' colours.

#include "crm/activities/analyses/regole_agenda.h"

#include "base/formato.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

namespace
{

TEST(CondizioneAgenda, TestoSQLServer)
{
    TParametriAgenda tutti;
    tutti.DataDa = EncodeDate(2026, 12, 1);
    tutti.DataA = EncodeDate(2026, 12, 31);
    tutti.IdTipoAttivita = QStringLiteral("VI'S");
    tutti.IdGruppo = QStringLiteral("COMM");
    tutti.IdContoTp = QStringLiteral("CL");
    tutti.IdConto = QStringLiteral("O'K");
    tutti.IdDestinazione = 2;
    tutti.FlAbilitaDD = true;
    const QString resto = QStringLiteral(
        "T.DataInizio >= '12/01/2026' AND T.DataInizio <= '12/31/2026' AND T.IdTipoAttivita = 'VI''S' AND "
        "A.IdGruppo = 'COMM' AND T.IdContoTp = 'CL' AND T.IdConto = N'O''K'");
    const auto con = [&](auto cambia) {
        TParametriAgenda p = tutti;
        cambia(p);
        return p;
    };
    const QVector<TAssegnatario> misti{{1, 0}, {2, 0}, {1, 1}};
    const struct {
        const char *Caso;
        TParametriAgenda Parametri;
        QVector<TAssegnatario> Spuntati;
        QString Atteso;
    } casi[] = {
        {"nothing given", TParametriAgenda(), {}, QStringLiteral("A.FlAgenda = '1'")},
        {"users and a resource sharing a code", TParametriAgenda(), misti,
         QStringLiteral("A.FlAgenda = '1' AND ((D.FlTipo = 0 AND D.IdOperatore IN ('1','2')) OR "
                        "(D.FlTipo = 1 AND D.IdOperatore IN ('1')))")},
        {"resources only", TParametriAgenda(), {{101, 1}},
         QStringLiteral("A.FlAgenda = '1' AND ((D.FlTipo = 1 AND D.IdOperatore IN ('101')))")},
        {"every parameter, destinations on", tutti, {{3, 0}},
         QStringLiteral("A.FlAgenda = '1' AND ((D.FlTipo = 0 AND D.IdOperatore IN ('3'))) AND ") + resto +
             QStringLiteral(" AND T.IdDestinazione = 2")},
        {"destinations off", con([](TParametriAgenda &p) { p.FlAbilitaDD = false; }), {},
         QStringLiteral("A.FlAgenda = '1' AND ") + resto},
        {"destination 0 is a destination", con([](TParametriAgenda &p) { p.IdDestinazione = 0; }), {},
         QStringLiteral("A.FlAgenda = '1' AND ") + resto + QStringLiteral(" AND T.IdDestinazione = 0")},
        {"no destination", con([](TParametriAgenda &p) { p.IdDestinazione = -1; }), {},
         QStringLiteral("A.FlAgenda = '1' AND ") + resto},
        {"no code, no destination term",
         con([](TParametriAgenda &p) {
             p.IdConto.clear();
             p.IdContoTp = QStringLiteral("ZZ");
         }),
         {},
         QStringLiteral("A.FlAgenda = '1' AND T.DataInizio >= '12/01/2026' AND T.DataInizio <= '12/31/2026' AND "
                        "T.IdTipoAttivita = 'VI''S' AND A.IdGruppo = 'COMM'")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        EXPECT_EQ(CondizioneAgenda(tdbSQLServer, c.Parametri, c.Spuntati), c.Atteso);
    }
}

TEST(DatiAnagrafica, RigheInOrdine)
{
    TRigaAgenda r;
    r.RagioneSociale = QStringLiteral("Rossi Srl");
    r.DsOperatore2 = QStringLiteral("Anna");
    r.DsTipoAttivita = QStringLiteral("Visita");
    r.Inizio = EncodeDate(2026, 12, 15) + EncodeTime(9, 30, 0, 0);
    r.Fine = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0);
    r.Descrizione = QStringLiteral("Presentazione");
    r.Note = QStringLiteral("riga 1\nriga 2");
    r.RigheAnagrafica = {QStringLiteral("Rossi Srl"), QStringLiteral("Via Roma 1")};
    const QString da = QStringLiteral("Da : ") + DateTimeToStr(r.Inizio);
    const QString a = QStringLiteral("A  : ") + DateTimeToStr(r.Fine);
    EXPECT_TRUE(da.contains(QStringLiteral("15/12/2026"))) << da.toStdString();

    // Without the account the assignee names the activity, and no account lines follow.
    TRigaAgenda senza = r;
    senza.RagioneSociale.clear();
    senza.RigheAnagrafica.clear();
    r.AnagraficaTrovata = true;
    EXPECT_EQ(DatiAnagrafica(r).split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Rossi Srl"), QStringLiteral("Visita"), da, a, QStringLiteral("Presentazione"),
                           QStringLiteral("riga 1"), QStringLiteral("riga 2"), QStringLiteral(" "),
                           QStringLiteral("Rossi Srl"), QStringLiteral("Via Roma 1")}));
    EXPECT_EQ(DatiAnagrafica(senza).split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Visita"), da, a, QStringLiteral("Presentazione"),
                           QStringLiteral("riga 1"), QStringLiteral("riga 2"), QStringLiteral(" ")}));

    r.Note = QString(3000, QLatin1Char('x'));
    EXPECT_EQ(DatiAnagrafica(r).size(), LunghezzaDatiAnagrafica);
}

TEST(ColoriAgenda, ParametroUnaLetturaPerUtenteRisorseGialle)
{
    const struct {
        const char *Valore;
        int Colore;
    } casi[] = {{"65280", 65280}, {" 255 ", 255}, {"$00FF00", 65280}, {"giallo", 65535}, {"", 65535}, {"12abc", 65535}};
    for (const auto &c : casi)
        EXPECT_EQ(ColoreAgendaDaParametro(QLatin1String(c.Valore)), c.Colore) << c.Valore;

    QStringList lette;
    TColoriAgenda colori([&](int utente) {
        lette << QString::number(utente);
        return utente == 1 ? QStringLiteral("16711680") : QStringLiteral("rosso");
    });
    EXPECT_EQ(colori.Colore({1, 0}), 16711680);
    EXPECT_EQ(colori.Colore({1, 0}), 16711680);
    EXPECT_EQ(colori.Colore({2, 0}), 65535);
    // Resource 1 is not user 1: its colour is the default, with no reading.
    EXPECT_EQ(colori.Colore({1, 1}), 65535);
    EXPECT_EQ(lette, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    colori.Azzera();
    colori.Colore({1, 0});
    EXPECT_EQ(colori.Letture(), 1);
}

TEST(FiltriRicercaAgenda, ContoEDestinazione)
{
    EXPECT_EQ(FiltroRicercaConto(QStringLiteral("ZZ"), false, false, false, QString()),
              QStringLiteral("IdConto <> ''  AND IdDestinazione = 0 "));
    EXPECT_EQ(FiltroRicercaConto(QStringLiteral("CL"), true, true, true, QStringLiteral("IdAgente1 IN ('001')")),
              QStringLiteral("IdConto <> ''  AND IdContoTp = 'CL'  AND IdAgente1 IN ('001')"));
    EXPECT_EQ(FiltroRicercaConto(QStringLiteral("CL"), true, false, false, QString()),
              QStringLiteral("IdConto <> ''  AND IdContoTp = 'CL'  AND IdDestinazione = 0 "));
    EXPECT_EQ(FiltroRicercaDestinazione(QStringLiteral("CL"), QString()), QString());
    EXPECT_EQ(FiltroRicercaDestinazione(QStringLiteral("CL"), QStringLiteral("O'K")),
              QStringLiteral("IdContoTp = 'CL'  AND IdConto = 'O''K' "));
}

// The rows on a company: user 1 and resource 1 share their code.
struct RigheAgenda : ::testing::Test {
    DittaCRM Ditta;
    TXClientDataSet Ds;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('VIS', 'Visita', 1),
  ('TEL', 'Telefonata', 0);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdTipoAttivita, IdContoTp, IdConto, DataInizio, OraIni, OraFin)
VALUES (1, 2026, 1, '2026-12-01 00:00:00', 'VIS', 'CL', '00000001', '2026-12-15 00:00:00', 9.3, 10),
  (2, 2026, 2, '2026-12-01 00:00:00', 'VIS', '', '', '2026-12-15 00:00:00', 11, 12),
  (3, 2026, 3, '2026-12-01 00:00:00', 'TEL', '', '', '2026-12-15 00:00:00', 8, 9),
  (4, 2026, 4, '2026-12-01 00:00:00', 'VIS', '', '', '2026-12-16 00:00:00', 15, 0),
  (5, 2026, 5, '2026-12-01 00:00:00', 'VIS', '', '', '2026-12-20 00:00:00', 9, 10);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (1, 1, 0), (1, 2, 0), (2, 1, 1), (3, 1, 0),
  (5, 1, 0);
)"));
        Ds.SetDBConnection(&Ditta.Db);
        Ds.SetXSQL(SQLAgenda());
    }

    // "key:assignee" of every row, in order.
    QStringList Righe(const QVector<TAssegnatario> &spuntati, bool soloDueGiorni = true)
    {
        TParametriAgenda p;
        if (soloDueGiorni) {
            p.DataDa = EncodeDate(2026, 12, 15);
            p.DataA = EncodeDate(2026, 12, 16);
        }
        Ds.Close();
        Ds.ImpostaSQL(CondizioneAgenda(tdbSQLite, p, spuntati), QString());
        Ds.Open();
        QStringList r;
        for (Ds.First(); !Ds.Eof(); Ds.Next())
            r << Ds.FieldByName(QStringLiteral("_KeyMov"))->AsString() + QLatin1Char(':') +
                     Ds.FieldByName(QStringLiteral("DsOperatore2"))->AsString();
        return r;
    }
};

TEST_F(RigheAgenda, AssegnatariPerTipoECodice)
{
    // Nothing ticked: every agenda activity of the range, also the one with no assignee.
    QStringList tutte = Righe({});
    tutte.sort();
    EXPECT_EQ(tutte, (QStringList{QStringLiteral("1:Anna"), QStringLiteral("1:Bruno"), QStringLiteral("2:Sala"),
                                  QStringLiteral("4:")}));
    // User 1 does not bring in the bookings of resource 1, nor the resource user 1's.
    EXPECT_EQ(Righe({{1, 0}}), (QStringList{QStringLiteral("1:Anna")}));
    EXPECT_EQ(Righe({{1, 1}}), (QStringList{QStringLiteral("2:Sala")}));
    QStringList due = Righe({{1, 0}, {2, 0}});
    due.sort();
    EXPECT_EQ(due, (QStringList{QStringLiteral("1:Anna"), QStringLiteral("1:Bruno")}));
    // Without dates the range is open.
    EXPECT_EQ(Righe({{1, 0}}, false), (QStringList{QStringLiteral("1:Anna"), QStringLiteral("5:Anna")}));
}

} // namespace
