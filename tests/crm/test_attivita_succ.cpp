// The follow-up of a closed movement on a company with the CRM's tables, with a fixed clock
// (10:20 of Thursday 5 March 2026, the working date).

#include "crm/activities/module/attivita_succ.h"

#include "context/routine_numeriche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct AttivitaSucc : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    UiScriptata Ui;
    TXClientTable Vecchio, Nuovo, NuoviD;
    TXCustomClientDataSet Scelti;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().DurataMinima = 0.30;
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlStato, IdTipoAttivitaSucc, DurataMinima)
  VALUES ('TEL', 'Telefonata', 2, 'VIS', 1.15), ('VIS', 'Visita', 0, '', 0), ('RIC', 'Richiamo', 0, 'RIC', 0.45);
INSERT INTO xcom_Esiti (IdTipoEsito, DsEsito, Giorni) VALUES ('E3', 'Tre giorni', 3), ('E0', 'Subito', 0);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 41);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, Descrizione, Note,
  IdOperatore, IdGruppo, DataInizio, OraIni, DataChiusura, OraChiusura, FlStato, IdTipoEsito, NoteChiusura,
  IdTipoAttivitaSucc, KMovimentiOri, FlTipoDestAttSucc, NrChiamate, FlMailInterna)
  VALUES (500, 2026, 7, '2026-02-20 00:00:00', 'CL', '00000001', 'TEL', 'Prima chiamata', 'note',
  4, 'G1', '2026-02-20 00:00:00', 9.0, '2026-02-27 00:00:00', 16.40, 1, 'E3', 'richiamare lunedì',
  'TEL', 0, 0, 3, 1);
)"));
        for (TXClientTable *t : {&Vecchio, &Nuovo}) {
            t->SetDBConnection(&Ditta.Db);
            t->SetXTableName(QStringLiteral("xcom_Movimenti"));
            t->SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        }
        NuoviD.SetDBConnection(&Ditta.Db);
        NuoviD.SetXTableName(QStringLiteral("xcom_MovimentiD"));
        NuoviD.SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        Nuovo.Open();
        NuoviD.Open();
        Scelti.FieldDefs.Add(QStringLiteral("IdOperatore"), ftInteger);
        Scelti.FieldDefs.Add(QStringLiteral("FlTipo"), ftSmallint);
        Scelti.FieldDefs.Add(QStringLiteral("Selez"), ftSmallint);
        Scelti.CreateDataSet();
        Scelti.AppendRecord({7, 0, 1});
        Scelti.AppendRecord({8, 0, 0});
        Scelti.AppendRecord({3, 1, 1});
    }
    void TearDown() override
    {
        ImpostaOrologioCRM(nullptr);
        ImpostaDialogoInizioSucc(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TXCOM_MovAttivitaSucc Dati(qint64 chiuso, const QString &tipo, const QString &esito, int destinatari)
    {
        Vecchio.Close();
        Vecchio.Open();
        EXPECT_TRUE(Vecchio.Locate(QStringLiteral("KMovimenti"), chiuso, {}));
        TXCOM_MovAttivitaSucc d;
        d.DSMold = &Vecchio;
        d.DSMnew = &Nuovo;
        d.DSDold = &Scelti;
        d.DSDnew = &NuoviD;
        d.IdTipoEsito = esito;
        d.IdTipoAttivitaSucc = tipo;
        d.IdTesto = QStringLiteral("T01");
        d.flTipoDestinatariNew = destinatari;
        return d;
    }
    qint64 Crea(TXCOM_MovAttivitaSucc d)
    {
        EXPECT_TRUE(Modulo.MOV_AttivitaSuccessiva(d))
            << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
        return Nuovo.FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    }
    QVariant Di(qint64 k, const char *campo)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2")
                                .arg(QLatin1String(campo))
                                .arg(k));
    }
    QStringList Assegnati(qint64 k)
    {
        QStringList r;
        TXQuery q;
        q.SetDatabase(&Ditta.Db);
        q.SetSQL(QStringLiteral("SELECT IdOperatore, FlTipo FROM xcom_MovimentiD WHERE KMovimenti = %1 "
                                "ORDER BY IdOperatore")
                     .arg(k));
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields().at(0)->AsString() + QLatin1Char('/') + q.Fields().at(1)->AsString();
        return r;
    }
};

} // namespace

TEST_F(AttivitaSucc, IlSeguitoCopiaIlChiusoENeRiscriveLaTestata)
{
    const qint64 k = Crea(Dati(500, QStringLiteral("TEL"), QStringLiteral("E3"), 0));
    ASSERT_GT(k, 0);
    EXPECT_NE(k, 500);
    // Copied from the closed movement.
    EXPECT_EQ(Di(k, "IdContoTp").toString(), QStringLiteral("CL"));
    EXPECT_EQ(Di(k, "IdConto").toString(), QStringLiteral("00000001"));
    // Rewritten.
    EXPECT_EQ(Di(k, "Anno").toInt(), 2026);
    EXPECT_EQ(Di(k, "Numero").toInt(), 42);
    EXPECT_EQ(Ditta
                  .Valore(QStringLiteral(
                      "SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026"))
                  .toInt(),
              42);
    EXPECT_EQ(Di(k, "Data").toString(), QStringLiteral("2026-03-05 00:00:00"));
    EXPECT_EQ(Di(k, "IdOperatore").toInt(), 9);
    EXPECT_EQ(Di(k, "IdTesto").toString(), QStringLiteral("T01"));
    EXPECT_EQ(Di(k, "IdDivisa").toString(), IdMonetaConto(0));
    EXPECT_EQ(Di(k, "IdGruppo").toString(), QString());
    EXPECT_EQ(Di(k, "IdTipoAttivita").toString(), QStringLiteral("TEL"));
    EXPECT_EQ(Di(k, "FlStato").toInt(), 2);                                   // the type's initial state
    EXPECT_EQ(Di(k, "IdTipoAttivitaSucc").toString(), QStringLiteral("VIS")); // the type's own follow-up
    EXPECT_EQ(Di(k, "KMovimentiA").toLongLong(), 500);
    EXPECT_EQ(Di(k, "KMovimentiOri").toLongLong(), 500);
    EXPECT_EQ(Di(k, "KMovimentiSucc").toLongLong(), 0);
    EXPECT_EQ(Di(k, "IdTipoEsito").toString(), QString());
    EXPECT_EQ(Di(k, "NoteChiusura").toString(), QString());
    EXPECT_EQ(Di(k, "Descrizione").toString(), QString());
    EXPECT_EQ(Di(k, "Note").toString(), QString());
    EXPECT_EQ(Di(k, "FlMailInterna").toInt(), 0);
    EXPECT_EQ(Di(k, "NrChiamate").toInt(), 1);
    EXPECT_EQ(Di(k, "OraChiusura").toDouble(), 0);
    EXPECT_EQ(Nuovo.FieldByName(QStringLiteral("DataChiusura"))->AsDateTime(), 0);
    // Friday's closing plus three days: Monday; the last change is the start.
    EXPECT_EQ(Di(k, "DataInizio").toString(), QStringLiteral("2026-03-02 00:00:00"));
    EXPECT_EQ(Di(k, "DataUltMod").toString(), QStringLiteral("2026-03-02 00:00:00"));
    EXPECT_DOUBLE_EQ(Di(k, "OraIns").toDouble(), 10.20);
    EXPECT_DOUBLE_EQ(Di(k, "OraIni").toDouble(), 10.20);
    EXPECT_DOUBLE_EQ(Di(k, "OraFin").toDouble(), 11.35); // the type's 1.15
    EXPECT_EQ(Di(k, "DataFine").toString(), QStringLiteral("2026-03-02 00:00:00"));
    // Linked back; kind 0 assigns the closed movement's user alone, whatever was chosen.
    EXPECT_EQ(Di(500, "KMovimentiSucc").toLongLong(), k);
    EXPECT_EQ(Assegnati(k), QStringList{QStringLiteral("4/0")});
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(AttivitaSucc, InizioDalloEsitoEDurata)
{
    struct Caso {
        const char *esito, *tipo;
        bool noteChiusura;
        const char *inizio;
        double fine;
        const char *note;
    };
    const Caso casi[] = {
        {"E3", "TEL", false, "2026-03-02 00:00:00", 11.35, ""},
        {"E0", "TEL", false, "2026-03-05 00:00:00", 11.35, ""},                 // no days
        {"", "TEL", false, "2026-03-05 00:00:00", 11.35, ""},                   // no outcome
        {"ZZ", "TEL", false, "2026-03-05 00:00:00", 11.35, ""},                 // outcome not in the table
        {"E3", "VIS", true, "2026-03-02 00:00:00", 10.50, "richiamare lunedì"}, // type without a duration
    };
    for (const Caso &c : casi) {
        XCOM_Parametri().FlNoteAttSucc = c.noteChiusura ? 1 : 0;
        Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET KMovimentiSucc = 0 WHERE KMovimenti = 500"));
        const qint64 k = Crea(Dati(500, QLatin1String(c.tipo), QLatin1String(c.esito), 0));
        EXPECT_EQ(Di(k, "DataInizio").toString(), QLatin1String(c.inizio)) << c.esito << c.tipo;
        EXPECT_DOUBLE_EQ(Di(k, "OraFin").toDouble(), c.fine) << c.esito << c.tipo;
        EXPECT_EQ(Di(k, "Note").toString(), QString::fromUtf8(c.note)) << c.esito << c.tipo;
    }
}

TEST_F(AttivitaSucc, DestinatariPerTipo)
{
    struct Caso {
        int tipo;
        QStringList assegnati;
        const char *gruppo;
    };
    const Caso casi[] = {
        {0, {QStringLiteral("4/0")}, ""},
        {1, {QStringLiteral("3/1"), QStringLiteral("7/0")}, "G1"},
        {2, {QStringLiteral("3/1"), QStringLiteral("7/0")}, ""},
    };
    for (const Caso &c : casi) {
        const qint64 k = Crea(Dati(500, QStringLiteral("TEL"), QString(), c.tipo));
        EXPECT_EQ(Assegnati(k), c.assegnati) << c.tipo;
        EXPECT_EQ(Di(k, "IdGruppo").toString(), QLatin1String(c.gruppo)) << c.tipo;
    }
}

TEST_F(AttivitaSucc, CatenaDiTreConLoStessoTipo)
{
    const qint64 b = Crea(Dati(500, QStringLiteral("RIC"), QString(), 0));
    const qint64 c = Crea(Dati(b, Di(b, "IdTipoAttivitaSucc").toString(), QString(), 0));
    EXPECT_EQ(Di(b, "IdTipoAttivitaSucc").toString(), QStringLiteral("RIC"));
    EXPECT_EQ(Di(c, "IdTipoAttivita").toString(), QStringLiteral("RIC"));
    EXPECT_EQ(Di(c, "IdTipoAttivitaSucc").toString(), QStringLiteral("RIC"));
    // The first movement is passed on, the previous one is the one closed.
    EXPECT_EQ(Di(c, "KMovimentiOri").toLongLong(), 500);
    EXPECT_EQ(Di(c, "KMovimentiA").toLongLong(), b);
    EXPECT_EQ(Di(b, "KMovimentiSucc").toLongLong(), c);
    EXPECT_EQ(Di(500, "KMovimentiSucc").toLongLong(), b);
    EXPECT_EQ(Di(b, "Numero").toInt(), 42);
    EXPECT_EQ(Di(c, "Numero").toInt(), 43);
    // The one being browsed was put in edit for its link; one already in edit keeps its changes.
    TXCOM_MovAttivitaSucc d = Dati(c, QStringLiteral("RIC"), QString(), 0);
    Vecchio.Edit();
    Vecchio.FieldByName(QStringLiteral("NoteChiusura"))->SetAsString(QStringLiteral("chiusa"));
    const qint64 e = Crea(d);
    EXPECT_EQ(Di(c, "KMovimentiSucc").toLongLong(), e);
    EXPECT_EQ(Di(c, "NoteChiusura").toString(), QStringLiteral("chiusa"));
}

TEST_F(AttivitaSucc, TipoMancanteDaUnMessaggioESenzaScritture)
{
    for (const QString &tipo : {QStringLiteral("XX"), QString()}) {
        UiScriptata ui;
        TXCOM_MovAttivitaSucc d = Dati(500, tipo, QString(), 0);
        EXPECT_FALSE(Modulo.MOV_AttivitaSuccessiva(d));
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Codice attività non valido !"));
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
        Nuovo.Cancel();
    }
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt(), 1);
    EXPECT_EQ(Di(500, "KMovimentiSucc").toLongLong(), 0);
}

TEST_F(AttivitaSucc, IlDialogoConfermaOAnnullaLInizio)
{
    QList<TDatiInizioSucc> proposti;
    bool conferma = false;
    ImpostaDialogoInizioSucc([&](TDatiInizioSucc &d) {
        proposti << d;
        if (!conferma)
            return false;
        d.DataInizio = EncodeDate(2026, 3, 9);
        d.OraIni = 15.00;
        d.OraFin = 15.45;
        d.IdTipologiaAtt = 3;
        return true;
    });
    TXCOM_MovAttivitaSucc d = Dati(500, QStringLiteral("TEL"), QStringLiteral("E3"), 0);
    d.IdTipologiaAttSucc = 2;
    const qint64 annullato = Crea(d);
    EXPECT_TRUE(proposti.isEmpty()); // not asked without the flag
    d.FlModDataOraSucc = true;
    const qint64 annullato2 = Crea(d);
    ASSERT_EQ(proposti.size(), 1);
    EXPECT_EQ(proposti[0].DataInizio, EncodeDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(proposti[0].OraIni, 10.20);
    EXPECT_DOUBLE_EQ(proposti[0].OraFin, 11.35);
    EXPECT_EQ(proposti[0].IdTipologiaAtt, 2);
    for (qint64 k : {annullato, annullato2}) {
        EXPECT_EQ(Di(k, "DataInizio").toString(), QStringLiteral("2026-03-02 00:00:00"));
        EXPECT_DOUBLE_EQ(Di(k, "OraFin").toDouble(), 11.35);
        EXPECT_EQ(Di(k, "IdTipologiaAtt").toInt(), 2);
    }
    conferma = true;
    const qint64 k = Crea(d);
    EXPECT_EQ(Di(k, "DataInizio").toString(), QStringLiteral("2026-03-09 00:00:00"));
    EXPECT_DOUBLE_EQ(Di(k, "OraIni").toDouble(), 15.00);
    EXPECT_DOUBLE_EQ(Di(k, "OraFin").toDouble(), 15.45);
    EXPECT_EQ(Di(k, "IdTipologiaAtt").toInt(), 3);
    // The insertion time stays the clock's.
    EXPECT_DOUBLE_EQ(Di(k, "OraIns").toDouble(), 10.20);
}

TEST(RegoleInizioSucc, DatiCompletiETipologia)
{
    DittaCRM ditta;
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_TipologiaAtt (IdTipologiaAtt, DsTipologiaAtt) VALUES (3, 'Commerciale');"));
    QString ds = QStringLiteral("x");
    EXPECT_TRUE(CercaTipologiaAtt(modulo, 0, ds));
    EXPECT_EQ(ds, QString());
    EXPECT_TRUE(CercaTipologiaAtt(modulo, 3, ds));
    EXPECT_EQ(ds, QStringLiteral("Commerciale"));
    EXPECT_FALSE(CercaTipologiaAtt(modulo, 4, ds));

    const TDateTime giorno = EncodeDate(2026, 3, 9);
    struct Caso {
        TDatiInizioSucc dati;
        bool ok;
    };
    const Caso casi[] = {
        {{giorno, 9.30, 10.00, 0}, true},
        {{0, 9.30, 10.00, 0}, false},
        {{giorno, 0, 10.00, 0}, false}, // midnight reads as no start
        {{giorno, 9.30, 0, 0}, false},
    };
    for (const Caso &c : casi) {
        UiScriptata ui;
        EXPECT_EQ(ControlloDatiInizioSucc(c.dati), c.ok);
        EXPECT_EQ(ui.TestiMessaggi(),
                  c.ok ? QStringList() : QStringList{QStringLiteral("Controllare i dati impostati! ")});
    }
}
