// The demo company made from scratch as the CRM finds it: its scripts in the one customisation
// folder, its tables current for the CRM's update, its users' parameters, counters past every number
// used, and movements of the shape the agenda and the to-do lists expect.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "crm/activities/module/aggiornamento_db.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace {

class DemoCRM : public ::testing::Test {
protected:
    // One demo for the whole suite: making it is the slow part, and no test here changes its data.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        // What an older demo left in its custom dictionary, one file also in the new folder.
        for (const char *file : {"Demo/Dizionario/Custom/ANAG.ric", "Demo/Dizionario/Custom/User.002/ANAG_Mio.ric",
                                 "Demo/Dizionario/Custom/Doppio.ric", "Demo/Custom/Dizionario/Doppio.ric"}) {
            const QString percorso = Dir->filePath(QLatin1String(file));
            QDir().mkpath(QFileInfo(percorso).absolutePath());
            QFile f(percorso);
            f.open(QIODevice::WriteOnly);
            f.write(file);
        }
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }

    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        ImpostaUtenteDemo(*Demo, *Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    void TearDown() override
    {
        Modulo.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    int Numero(const QString &sql) { return Valore(sql).toInt(); }

    static inline QTemporaryDir *Dir = nullptr;
    static inline TAmbienteDemo *Demo = nullptr;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIXCOM> Modulo;
};

} // namespace

TEST_F(DemoCRM, UnaCartellaPersonalizzazioniConGliScriptDelCRM)
{
    EXPECT_EQ(Demo->Custom, Demo->Cartella + QStringLiteral("Custom/"));
    const QString configurazione = Dir->filePath(QStringLiteral("demo.config"));
    ScriviConfigurazioneDemo(*Demo, configurazione);
    const QSettings ini(configurazione, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Cartelle/PathCustom")).toString(), Demo->Custom);
    // An older demo's custom dictionary moved there; a file the new one had already stays apart.
    EXPECT_TRUE(QFileInfo(Demo->DizionarioCustom + QStringLiteral("ANAG.ric")).isFile());
    EXPECT_TRUE(QFileInfo(Demo->DizionarioCustom + QStringLiteral("User.002/ANAG_Mio.ric")).isFile());
    QFile doppio(Demo->DizionarioCustom + QStringLiteral("Doppio.ric"));
    ASSERT_TRUE(doppio.open(QIODevice::ReadOnly));
    EXPECT_EQ(doppio.readAll(), QByteArray("Demo/Custom/Dizionario/Doppio.ric"));
    EXPECT_EQ(QDir(Demo->Dizionario + QStringLiteral("Custom")).entryList(QDir::Files | QDir::NoDotAndDotDot,
                                                                          QDir::Name),
              QStringList{QStringLiteral("Doppio.ric")});
    for (const char *script : {"Lirra/DittaScript/00_LIRRA_Tabelle.sql", "Lirra/DittaScript/00_LIRRA_Oggetti.sql",
                               "Lirra/DittaScript/SQLite/00_LIRRA_Tabelle.sql",
                               "Lirra/DittaScript/SQLite/00_LIRRA_Oggetti.sql"})
        EXPECT_GT(QFileInfo(Demo->Custom + QLatin1String(script)).size(), 0) << script;
    // The update of the logged-in user looks there.
    TFWlraDMDBUpdate aggiornamento;
    EXPECT_EQ(aggiornamento.CartellaScript(), Demo->Custom + QStringLiteral("Lirra/DittaScript/SQLite/"));
}

TEST_F(DemoCRM, LAggiornamentoTrovaLaDittaAttuale)
{
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche WHERE IdContoTp = 'LE'")), 0);
    const QString versioni = QStringLiteral("SELECT COUNT(*) || '/' || MAX(IdVersione) FROM NuvoVersione");
    const QString prima = Valore(versioni).toString();
    const int oggetti = Numero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    UiScriptata ui;
    TFWlraDMDBUpdate aggiornamento;
    aggiornamento.UpdateDB();
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
    EXPECT_EQ(Valore(versioni).toString(), prima);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), oggetti);
}

TEST_F(DemoCRM, ParametriDegliUtentiDellaDemo)
{
    const struct {
        int Utente;
        int Tipo;
        QStringList Agenti;
    } casi[] = {{1, 0, {}}, {2, 1, {QStringLiteral("001")}},
                {6, 2, {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}}};
    for (const auto &c : casi) {
        UiScriptata ui;
        UtenteCorrente().Codice = c.Utente;
        Modulo->Leggi_parametri();
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << c.Utente << ": " << ui.Messaggi.value(0).testo.toStdString();
        const TXCOM_Parametri &p = XCOM_Parametri();
        EXPECT_EQ(p.TipoUtente, c.Tipo) << c.Utente;
        QStringList agenti;
        for (const QString &a : c.Agenti)
            agenti << QuotedStrN(a);
        EXPECT_EQ(Modulo->Age_StringaAgenti(c.Utente), agenti.join(QLatin1Char(','))) << c.Utente;
        if (c.Tipo != 0) {
            EXPECT_TRUE(Modulo->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), {})
                            .contains(QuotedStrN(QStringLiteral("001"))))
                << c.Utente;
        }
        EXPECT_EQ(p.PathDocumenti, Demo->Cartella + QStringLiteral("Documenti/"));
        EXPECT_TRUE(QFileInfo(p.PathDocumenti).isDir());
        EXPECT_EQ(p.FlEmailInterna, 1);
        EXPECT_EQ(p.FlEmailCliente, 1);
        EXPECT_EQ(p.IdTipoAttApt, QStringLiteral("APP"));
        EXPECT_EQ(p.VersioneKP7, 504);
        EXPECT_FALSE(p.NomeUtente.isEmpty());
    }

    // Every key the users and configuration 03 carry is a field of its memory table: none is lost.
    const auto campi = [](TXMemTable *t) {
        QStringList nomi;
        for (TField *f : t->Fields())
            nomi << f->FieldName();
        return nomi;
    };
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral("SELECT Parametri FROM xcom_Utenti"));
    const QStringList utente = campi(Modulo->lkUtenteAttivo());
    int utenti = 0;
    for (; q.next(); ++utenti) {
        TStringList righe;
        righe.SetText(q.value(0).toString());
        ASSERT_GT(righe.Count(), 30);
        for (int i = 0; i < righe.Count(); ++i)
            EXPECT_TRUE(utente.contains(righe.Names(i))) << righe.Names(i).toStdString();
    }
    EXPECT_EQ(utenti, 6);
    TStringList config03;
    config03.SetText(Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'WLRA' AND "
                                           "NumConfig = '03'"))
                         .toString());
    const QStringList wlra03 = campi(Modulo->tCFG_WLRA03());
    for (int i = 0; i < config03.Count(); ++i)
        EXPECT_TRUE(wlra03.contains(config03.Names(i))) << config03.Names(i).toStdString();
    EXPECT_EQ(Modulo->tCFG_WLRA03()->FieldByName(QStringLiteral("FlModifica"))->AsInteger(), 1);
}

TEST_F(DemoCRM, ProtocolliEContatoriOltreINumeriUsati)
{
    QSqlQuery q = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT Anno, MAX(Numero), COUNT(*) FROM xcom_Movimenti GROUP BY Anno ORDER BY Anno"));
    int anni = 0;
    for (; q.next(); ++anni) {
        const int anno = q.value(0).toInt();
        // Each year numbered from 1 without gaps, and the next number free.
        EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()) << anno;
        const int libero = Modulo->GetProtocollo(Modulo->trsProgressivo(), 0, anno);
        EXPECT_EQ(libero, q.value(1).toInt() + 1) << anno;
    }
    EXPECT_GE(anni, 3);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE Anno <> CAST(strftime('%Y', Data) AS "
                                    "INTEGER)")),
              0);
    EXPECT_GT(Connessioni->Azienda->GetContatore(QStringLiteral("xcom_Movimenti")),
              Numero(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")));
}

TEST_F(DemoCRM, MovimentiDiTreAnniFinoAlMeseProssimo)
{
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti"));
    EXPECT_GE(movimenti, 20000);
    EXPECT_LT(movimenti, 20100);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT Anno, Numero FROM xcom_Movimenti)")),
              movimenti);
    const QDate oggi = QDate::currentDate();
    const auto data = [&](const char *sql) { return Valore(QLatin1String(sql)).toDateTime().date(); };
    EXPECT_LE(data("SELECT MIN(DataInizio) FROM xcom_Movimenti"), oggi.addYears(-3).addDays(7));
    EXPECT_GE(data("SELECT MAX(DataInizio) FROM xcom_Movimenti"), oggi.addDays(25));
    EXPECT_LE(data("SELECT MAX(Data) FROM xcom_Movimenti"), oggi);
    EXPECT_LE(data("SELECT MAX(DataChiusura) FROM xcom_Movimenti"), oggi);

    const struct {
        const char *Caso, *Condizione;
    } incoerenti[] = {
        {"giorno festivo", "strftime('%w', DataInizio) IN ('0', '6')"},
        {"chiuso senza data", "FlStato IN (1, 3) AND DataChiusura IS NULL"},
        {"aperto con data", "FlStato NOT IN (1, 3) AND DataChiusura IS NOT NULL"},
        {"chiuso prima dell'inizio", "DataChiusura < DataInizio"},
        {"creato dopo l'inizio", "Data > DataInizio"},
        {"seguito mancante", "FlStato = 1 AND IdTipoAttivitaSucc <> '' AND KMovimentiSucc = 0"},
        {"senza utenti", "NOT EXISTS (SELECT 1 FROM xcom_MovimentiD D WHERE D.KMovimenti = M.KMovimenti)"},
        {"catena rotta", "KMovimentiSucc > 0 AND NOT EXISTS (SELECT 1 FROM xcom_Movimenti S WHERE S.KMovimenti = "
                         "M.KMovimentiSucc AND S.KMovimentiA = M.KMovimenti AND S.KMovimentiOri = "
                         "CASE WHEN M.KMovimentiOri > 0 THEN M.KMovimentiOri ELSE M.KMovimenti END AND "
                         "S.DataInizio >= M.DataChiusura)"},
    };
    for (const auto &c : incoerenti)
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M WHERE ") + QLatin1String(c.Condizione)),
                  0)
            << c.Caso;
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KMovimentiOri > 0 AND KMovimentiA > 0 "
                                    "AND KMovimentiOri <> KMovimentiA")),
              100);

    // Every day of this week the login users have appointments on the agenda, apart from each other's.
    const QDate lunedi = oggi.addDays(1 - oggi.dayOfWeek());
    for (int utente : {1, 2}) {
        for (int giorno = 0; giorno < 5; ++giorno)
            EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M "
                                            "JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti AND D.FlTipo = 0 "
                                            "JOIN xcom_TipoAttivita T ON T.IdTipoAttivita = M.IdTipoAttivita "
                                            "WHERE T.FlAgenda = 1 AND D.IdOperatore = %1 AND "
                                            "date(M.DataInizio) = '%2'")
                                 .arg(utente)
                                 .arg(lunedi.addDays(giorno).toString(Qt::ISODate))),
                      0)
                << utente << " " << giorno;
    }
    // An agent sees only movements of the accounts of his agent.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti M JOIN xcom_MovimentiD D ON "
                                    "D.KMovimenti = M.KMovimenti AND D.FlTipo = 0 AND D.IdOperatore = 2 "
                                    "WHERE M.IdOperatore = 2 AND M.IdAgente1 <> '001' AND M.IdAgente2 <> '001'")),
              0);
}
