// The selection wizards: the condition built from a record of filters and run over 100,000 accounts
// against the same SELECT with a hand-written WHERE; a send list of 20,000 accounts written by the
// wizard against plain INSERTs of the same rows in one transaction.

#include "coppia_tempi.h"

#include "base/ui_services.h"
#include "crm/ditta_crm.h"
#include "crm/lists/selection/condizione_selezione.h"
#include "crm/lists/selection/esecuzione_selezione.h"
#include "data/connection.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace
{

class TUiMuta : public UiServices {
public:
    void Messaggio(const QString &, TTipoMessaggio) override {}
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi d) override { return d; }
    void ScriviAppunti(const QString &) override {}
    QString LeggiAppunti() override { return {}; }
    bool ApriFile(const QString &) override { return false; }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return {}; }
    int MessaggioPersonalizzato(const QString &, const QString &, TTipoMessaggio, const QStringList &, int d) override
    {
        return d;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}
};

void Conti(DittaCRM &d, int n)
{
    d.Db.StartTransaction();
    QSqlQuery c(d.Db.Connessione());
    c.prepare(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, EMail, Localita, IdZona, IdLingua) "
                             "VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery x(d.Db.Connessione());
    x.prepare(QStringLiteral("INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomIdFonte, xcomPrivacy, "
                             "xcomFlBloccata) VALUES ('CL', ?, 0, ?, ?, 0)"));
    for (int i = 1; i <= n; ++i) {
        const QString conto = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        c.bindValue(0, conto);
        c.bindValue(1, QStringLiteral("Cliente %1").arg(i));
        c.bindValue(2, QStringLiteral("c%1@ditta.it").arg(i));
        c.bindValue(3, i % 3 ? QStringLiteral("Torino") : QStringLiteral("Milano"));
        c.bindValue(4, QStringLiteral("Z%1").arg(i % 5));
        c.bindValue(5, i % 2);
        c.exec();
        x.bindValue(0, conto);
        x.bindValue(1, i % 4 ? QStringLiteral("WEB") : QStringLiteral("FIERA"));
        x.bindValue(2, i % 2);
        x.exec();
    }
    d.Db.Commit();
}

int Conta(TXDatabase &db, const QString &where)
{
    QSqlQuery q = db.Esegui(ConCondizione(SQLListaInvio(TTipoSelezione::Conti), where).join(QLatin1Char('\n')));
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

void BM_Selezione_Condizione(benchmark::State &st)
{
    DittaCRM d;
    constexpr int n = 100000;
    Conti(d, n);
    TRecordSelezione r;
    r.Imposta("FlClienti", 1).Imposta("Localita", "Tor").Imposta("xcomIdFonte", "WEB").Imposta("xcomPrivacy", 99)
        .Imposta("xcomFlBloccata", 0).Imposta("IdLinguaDa", 0).Imposta("IdLinguaA", 1).Imposta("FlDestinazioni", 0);
    for (int k = 1; k <= 5; ++k)
        r.Imposta(QStringLiteral("xcomFlag%1").arg(k), -1);
    TMultiSelezioni sel;
    sel[smZona].ListaElementiSelezione = QStringLiteral("'Z1', 'Z2', 'Z3'");
    TContestoSelezione c;
    c.Server = tdbSQLite;
    const QString aMano = QStringLiteral(
        "C.IdStato <> 10 AND C.Localita LIKE '%Tor%' AND C.IdLingua BETWEEN 0 AND 1 AND C.IdZona IN ('Z1','Z2','Z3') "
        "AND C.xcomIdFonte = 'WEB' AND IFNULL(C.xcomFlBloccata, 0) = 0 AND C.IdDestinazione = 0 AND C.IdContoTp = 'CL'");
    const int attesi = Conta(d.Db, aMano);
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st,
            [&] {
                if (Conta(d.Db, CondizioneSelezione(r, sel, c)) != attesi)
                    st.SkipWithError("righe diverse dalla WHERE scritta a mano");
            },
            [&] { benchmark::DoNotOptimize(Conta(d.Db, aMano)); });
    tempi.Pubblica(st, n);
}
BENCHMARK(BM_Selezione_Condizione)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Selezione_ListaInvio(benchmark::State &st)
{
    TUiMuta ui;
    InstallaUiServices(&ui);
    DittaCRM d;
    constexpr int n = 20000;
    Conti(d, n);
    TDatiListaInvio dati;
    dati.IdLista = QStringLiteral("GRANDE");
    dati.DsLista = QStringLiteral("Tutti");
    dati.IdOperatore = 1;
    TCoppiaTempi tempi;
    const auto svuota = [&] { d.Esegui(QStringLiteral("DELETE FROM xcom_ListaInvioR; DELETE FROM xcom_ListaInvioT;")); };
    for (auto _ : st) {
        svuota();
        const double m = Secondi([&] { PreparaListaInvio(d.Db, QStringLiteral("C.IdContoTp = 'CL'"), dati); });
        if (d.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR")).toInt() != n)
            st.SkipWithError("righe diverse da 20.000");
        svuota();
        const double r = Secondi([&] {
            QSqlQuery s = d.Db.Esegui(ConCondizione(SQLListaInvio(TTipoSelezione::Conti), QStringLiteral("C.IdContoTp = 'CL'"))
                                          .join(QLatin1Char('\n')));
            d.Db.StartTransaction();
            QSqlQuery t(d.Db.Connessione());
            t.exec(QStringLiteral("INSERT INTO xcom_ListaInvioT (IdLista, DsLista, IdOperatore) VALUES ('GRANDE', 'Tutti', 1)"));
            QSqlQuery q(d.Db.Connessione());
            q.prepare(QStringLiteral("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, IdDestinazione, "
                                     "RagioneSociale, EMail, TelFax, Referente) VALUES (?, 'GRANDE', ?, ?, ?, ?, ?, ?, ?)"));
            int k = 0;
            while (s.next()) {
                q.bindValue(0, ++k);
                q.bindValue(1, s.value(0));
                q.bindValue(2, s.value(1));
                q.bindValue(3, s.value(4));
                q.bindValue(4, s.value(2));
                q.bindValue(5, s.value(5).toString().isEmpty() ? s.value(3) : s.value(5));
                q.bindValue(6, s.value(6));
                q.bindValue(7, s.value(7));
                q.exec();
            }
            d.Db.Commit();
        });
        tempi.Aggiungi(st, m, r);
    }
    tempi.Pubblica(st, n);
    InstallaUiServices(nullptr);
}
BENCHMARK(BM_Selezione_ListaInvio)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
