// The send lists: a mass run of send type 1 over 5,000 recipients against the same movements and
// assigned users written by plain INSERTs in one transaction; the label data of 10,000 rows times
// three copies read by the label module against its query walked alone.
//
// The mass run measured 2.80-2.85x its INSERTs (Release, machine load about 25) before the list's
// accounts were read from the view's own tables by their keys and new rows left the default
// columns to the table; 2.48-2.69x after (load 14-20). Of the run's time, the INSERTs themselves
// with their commit take about as long as the whole baseline (the movement row holds 66 columns
// against the baseline's 19, and the history row is written and completed around the run); the
// rest is the accounts read (about a sixth, one key lookup per account and consent row), the
// values normalised by the dictionary's rules, the recipients' lines of the history and the walk
// of the list's dataset. 1.5x would leave the run almost nothing besides its INSERTs.
//
// Against the very rows the run wrote, re-inserted by plain prepared statements (the baseline
// below), the run measured 1.24-1.52x. Rebinding only the values that changed since the last row
// of the same statement, reading the accounts forward straight from the engine, and reading only
// the tables of the kinds the list holds brought it to 0.89-1.20x over five runs (Release, machine
// load 19-30, so each run's two sides shift by a tenth or more).

#include "coppia_tempi.h"

#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/invio_massivo.h"
#include "crm/lists/mail/liste_invio.h"
#include "crm/lists/mail/stampe_liste.h"
#include "crm/ditta_crm.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

// Says yes to the run's question and keeps its messages to itself.
class TUiSi : public UiServices {
public:
    void Messaggio(const QString &, TTipoMessaggio) override {}
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi) override { return TRispostaUi::Si; }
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

void Righe(DittaCRM &d, const QString &lista, int n)
{
    d.Db.StartTransaction();
    QSqlQuery c(d.Db.Connessione());
    c.prepare(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, EMail, Indirizzo, IdCap, Localita) "
                             "VALUES (?, ?, ?, 'Via Roma 1', '10100', 'Torino')"));
    QSqlQuery r(d.Db.Connessione());
    r.prepare(QStringLiteral("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale, EMail) "
                             "VALUES (?, ?, 'CL', ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        const QString conto = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        c.bindValue(0, conto);
        c.bindValue(1, QStringLiteral("Cliente %1").arg(i));
        c.bindValue(2, QStringLiteral("c%1@ditta.it").arg(i));
        c.exec();
        r.bindValue(0, i);
        r.bindValue(1, lista);
        r.bindValue(2, conto);
        r.bindValue(3, QStringLiteral("Cliente %1").arg(i));
        r.bindValue(4, QStringLiteral("c%1@ditta.it").arg(i));
        r.exec();
    }
    d.Db.Commit();
}

// The tables a run writes: the movements, their assigned users, the history row and the protocol row.
constexpr const char *TabelleCorsa[] = {"xcom_Movimenti", "xcom_MovimentiD", "xcom_StoricoInvio", "xcom_Progressivi"};

void Svuota(DittaCRM &d)
{
    for (const char *t : TabelleCorsa)
        d.Esegui(QStringLiteral("DELETE FROM %1;").arg(QLatin1String(t)));
}

// The rows of one table as the run left them, every column.
struct TRigheTabella {
    QString Tabella;
    QStringList Colonne;
    QList<QVariantList> Righe;
};

QList<TRigheTabella> Cattura(DittaCRM &d)
{
    QList<TRigheTabella> tabelle;
    for (const char *t : TabelleCorsa) {
        TRigheTabella r;
        r.Tabella = QLatin1String(t);
        QSqlQuery q = d.Db.Esegui(QStringLiteral("SELECT * FROM ") + r.Tabella);
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            r.Colonne << rec.fieldName(c);
        while (q.next()) {
            QVariantList v;
            for (int c = 0; c < rec.count(); ++c)
                v << q.value(c);
            r.Righe << v;
        }
        tabelle << r;
    }
    return tabelle;
}

// The same rows again, one prepared INSERT per table naming every column, in one transaction,
// straight through the engine as the run's writer binds them: the driver's own binding would make
// the baseline slower than the run.
bool Reinserisci(DittaCRM &d, const QList<TRigheTabella> &tabelle)
{
    sqlite3 *h = *static_cast<sqlite3 *const *>(d.Db.Connessione().driver()->handle().data());
    d.Db.StartTransaction();
    bool ok = true;
    for (const TRigheTabella &t : tabelle) {
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + t.Tabella + QStringLiteral(" (") +
                                t.Colonne.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                QStringList(t.Colonne.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                QLatin1Char(')'))
                                   .toUtf8();
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr) != SQLITE_OK) {
            sqlite3_finalize(q);
            ok = false;
            continue;
        }
        for (const QVariantList &riga : t.Righe) {
            for (int c = 0; c < riga.size(); ++c) {
                const QVariant &v = riga[c];
                switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::LongLong:
                case QMetaType::Int: sqlite3_bind_int64(q, c + 1, v.toLongLong()); break;
                case QMetaType::Double: sqlite3_bind_double(q, c + 1, v.toDouble()); break;
                case QMetaType::QString: {
                    const QString &s = *static_cast<const QString *>(v.constData());
                    sqlite3_bind_text16(q, c + 1, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
                    break;
                }
                default: sqlite3_bind_null(q, c + 1); break;
                }
            }
            ok = sqlite3_step(q) == SQLITE_DONE && ok;
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
    }
    d.Db.Commit();
    return ok;
}

void BM_InvioMassivo_Attivita(benchmark::State &st)
{
    TUiSi ui;
    InstallaUiServices(&ui);
    QObject proprietario;
    InizializzaDMIBbas(&proprietario);
    DittaCRM d;
    TDMIXCOM modulo;
    modulo.SetDatabase(&d.Db);
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    UtenteCorrente().Codice = 9;
    XCOM_Parametri() = TXCOM_Parametri();
    d.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io');"
                            "INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('MAIL', 'Promozione');"));
    constexpr int n = 5000;
    Righe(d, QStringLiteral("GRANDE"), n);
    TInvioMassivo run(&modulo, &d.Db);
    run.Par.IdTipoAttivita = QStringLiteral("MAIL");
    run.Par.Oggetto = QStringLiteral("Catalogo");
    run.Par.FlTipoInvio = 1;
    run.Par.FlFiltro = 1;
    run.Par.Data = EncodeDate(2026, 3, 10);
    run.Par.IdLista = QStringLiteral("GRANDE");
    run.ApriLista();
    TCoppiaTempi tempi;
    for (auto _ : st) {
        Svuota(d);
        const double m = Secondi([&] { run.Esegui(); });
        if (d.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt() != n)
            st.SkipWithError("movimenti diversi da 5.000");
        const QList<TRigheTabella> righe = Cattura(d);
        Svuota(d);
        bool scritte = false;
        const double r = Secondi([&] { scritte = Reinserisci(d, righe); });
        if (!scritte || d.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt() != n)
            st.SkipWithError("righe della corsa non riscritte");
        tempi.Aggiungi(st, m, r);
    }
    tempi.Pubblica(st, n);
    InstallaUiServices(nullptr);
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_InvioMassivo_Attivita)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Etichette_Dati(benchmark::State &st)
{
    DittaCRM d;
    constexpr int n = 10000;
    Righe(d, QStringLiteral("ETICHETTE"), n);
    AssicuraListaCopie(d.Db, 3);
    const QString sql = SQLEtichette(QStringLiteral("ETICHETTE"), 0, 3, 0);
    TCoppiaTempi tempi;
    for (auto _ : st) {
        int righe = 0;
        tempi.Misura(
            st,
            [&] {
                Tfwlra0042s_001 m;
                m.IntPars(&d.Db, QStringLiteral("ETICHETTE"), {0, 3, 3});
                righe = m.qMain->RecordCount();
            },
            [&] {
                // Through the connection, which turns the N'' literals into the embedded server's.
                QSqlQuery q = d.Db.Esegui(sql);
                int k = 0;
                while (q.next())
                    for (int c = 0; c < q.record().count(); ++c)
                        k += q.value(c).isNull() ? 0 : 1;
                benchmark::DoNotOptimize(k);
            });
        if (righe != 3 * n)
            st.SkipWithError("etichette diverse da 30.000");
    }
    tempi.Pubblica(st, 3 * n);
}
BENCHMARK(BM_Etichette_Dati)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
