// The stock reads and the availability as SQL Server receives them, through the tests' TDS
// stand-in: the stock procedure called by name with its parameters, the dated commitments with
// their repeated parameters bound at every place, the location count as text.
#include "warehouse/stock/dmib_mag.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct DisponibilitaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;

    DisponibilitaSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaDisponibilitaTDS"));
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")});
        const TServerTDSFinto::TRisultato anno{
            {{QStringLiteral("Esercizio"), TServerTDSFinto::tcIntero},
             {QStringLiteral("FlChiusura"), TServerTDSFinto::tcIntero}},
            {{2026, 0}}};
        Server.Risultato(QStringLiteral("FROM ProtMagazzino"), anno);
    }
    ~DisponibilitaSQLServer() override { UtenteCorrente() = TUtenteCorrente(); }

    // The requests whose text holds the fragment: the text with its blanks made single and its
    // placeholders "?" ("RPC " before a procedure's name), then the values in order.
    QStringList Richieste(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            const QString &s = q.Testo;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                                      : v.toString());
            // A procedure called by name, not a statement.
            const bool procedura = q.Tipo == TServerTDSFinto::trRPC && !s.contains(QLatin1Char(' '));
            r << (procedura ? QStringLiteral("RPC ") : QString()) + s + QStringLiteral(" [") +
                     valori.join(QLatin1Char('|')) + QLatin1Char(']');
        }
        return r;
    }
};

TEST_F(DisponibilitaSQLServer, ProceduraEImpegniAllaData)
{
    Modulo->LeggiQtaDisponibile(12, QStringLiteral("P'1"), 3, EncodeDate(2026, 5, 20), EncodeDate(2026, 5, 4), true);
    // The procedure by name, each parameter with its value, the outputs at 0: kind 12 asks for
    // no commitments, which come by date.
    EXPECT_EQ(Richieste(QStringLiteral("spGetProgressiviProdotti")),
              QStringList{QStringLiteral("RPC spGetProgressiviProdotti [0|P'1|||||3|2026|0||0|0|0|0|0|0|0]")});
    EXPECT_EQ(Richieste(QStringLiteral("FROM MovImpegno")),
              QStringList{QStringLiteral(
                  "SELECT SUM( ImpegnatoCli ) AS ImpegnatoCli, SUM( OrdinatoFor ) AS OrdinatoFor, SUM( ImpegnatoPrd ) "
                  "AS ImpegnatoPrd, SUM( OrdinatoPrd ) AS OrdinatoPrd FROM MovImpegno WHERE IdProdotto = ? AND ( ? = 0 "
                  "OR IdMagazzino = ? ) AND IdFase = '' AND FlStatoProvvisorio = 0 AND DataConsegna <= ? "
                  "[P'1|3|3|2026-05-20]")});

    Server.AzzeraRegistro();
    TDatiLotti d;
    d.Prodotto = QStringLiteral("P1");
    d.IdVariante = QStringLiteral("V1");
    d.IdLotto = QStringLiteral("L'1");
    d.IdMagazzino = 3;
    d.DataDoc = EncodeDate(2026, 5, 4);
    Modulo->LeggiQtaDisponibileDettaglio(13, d, EncodeDate(2026, 5, 20), 0, true);
    EXPECT_EQ(Richieste(QStringLiteral("spGetProgressiviProdotti")),
              QStringList{QStringLiteral("RPC spGetProgressiviProdotti [1|P1|V1||L'1||0|2026|0||0|0|0|0|0|0|0]")});
    const QStringList dettaglio = Richieste(QStringLiteral("FROM MovImpegno"));
    ASSERT_EQ(dettaglio.size(), 1);
    EXPECT_TRUE(dettaglio[0].endsWith(QStringLiteral("AND ( ? = '' OR IdVariante = ? ) AND ( ? = '' OR Gruppo = ? ) AND "
                                                     "( ? = '' OR IdLotto = ? ) AND IdFase = '' AND FlStatoProvvisorio "
                                                     "= 0 AND DataConsegna <= ? [P1|0|0|V1|V1|||L'1|L'1|2026-05-20]")))
        << dettaglio[0].toStdString();
}

TEST_F(DisponibilitaSQLServer, ScorteECollocazioniComeTesto)
{
    EXPECT_FALSE(Modulo->CheckCollocazioniMagazzino(1, QStringLiteral("O'K")));
    EXPECT_EQ(Richieste(QStringLiteral("vCollocazioniMag")),
              QStringList{QStringLiteral("SELECT COUNT( IdMagazzino ) FROM vCollocazioniMag WHERE IdMagazzino = 1 AND "
                                         "IdCollocazione = N'O''K' []")});
    // The stock levels as the server's own T-SQL.
    Modulo->ControlloGiacenza(99, QStringLiteral("P1"), QStringLiteral("PZ"), 3, 1, 2, 1, 5, 1, 2,
                              EncodeDate(2026, 5, 4), true);
    const QStringList scorte = Richieste(QStringLiteral("FROM Articoli A"));
    ASSERT_EQ(scorte.size(), 1);
    EXPECT_TRUE(scorte[0].startsWith(QStringLiteral("SELECT A.FlTipoCarico, A.ScortaMinima AS ScortaMinimaArt, "
                                                    "A.DispMinima AS DispMinimaArt, ISNULL( D.ScortaMinima, -1 )")))
        << scorte[0].toStdString();
}

} // namespace
