// The production rules module's users and operators of production units.
#include "ditta_erp.h"

#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"

#include <QSqlQuery>

namespace
{
// Checks the unit, operator, routing, delivery-time and log rules of TDMISPrb on a fixture
// company's database. The fixtures build on each other: PrbUnita loads the schema and creates the
// module, PrbRegole adds a scripted calendar, a hand-moved clock and master data, PrbLog an open
// operators table. Tests put rows and configuration text in, call the module and read back
// results, shown messages, calendar calls or log rows. Derived destructors run first, so what they
// installed is taken away while the module still exists.
struct PrbUnita : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    PrbUnita()
    {
        EseguiScriptSQL(Db, RisorsaErp("/schema/cicli.sql"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProdUtenti (IdUtente, IdUnitaProd) VALUES (1, 'VR'), (2, 'PD'), (2, 'VR')"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProdOperatori (IdOperatore, IdUnitaProd) VALUES (10, 'PD')"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // The module was given the address of Db, a member of the base, so it has to go before the
    // base does.
    ~PrbUnita() override { Modulo.reset(); }
};
} // namespace

TEST_F(PrbUnita, UtentiEOperatoriAbilitati)
{
    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("VR")));
    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("vr")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("PD")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(3, QStringLiteral("VR")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QString()));
    // The quote has to stay inside the value: read as SQL, OR 1=1 would match every row and the
    // answer would be true.
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("VR' OR 1=1 --")));
    EXPECT_TRUE(Modulo->TestOperatoreXUnitaProd(10, QStringLiteral("PD")));
    EXPECT_FALSE(Modulo->TestOperatoreXUnitaProd(10, QStringLiteral("VR")));
    EXPECT_FALSE(Modulo->TestOperatoreXUnitaProd(11, QStringLiteral("PD")));
}

// With several units off the default unit whatever the user; with them on the user's own unit, the
// default for a user without one.
TEST_F(PrbUnita, UnitaProposta)
{
    Config(QStringLiteral("SPRB"), QStringLiteral("IdUnitaProd=PD\nFlUnitaProdMultiple=0"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(1), QStringLiteral("PD"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(3), QStringLiteral("PD"));
    Config(QStringLiteral("SPRB"), QStringLiteral("IdUnitaProd=PD\nFlUnitaProdMultiple=1"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(1), QStringLiteral("VR"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(3), QStringLiteral("PD"));
}

// ---------------------------------------------------------------------------- units, routing, delivery times, log

namespace
{
// Working days Monday to Friday, whatever the calendar: the dates asked are recorded.
struct CalendariFeriali : IServiziCalendari {
    QStringList Chiamate;
    void CreaCalendariProduzione(TXDatabase *) override {}
    void SvuotaCalendariProduzione() override {}
    void LiberaCalendariProduzione() override {}
    // Steps back a day at a time and counts only the working ones: 5 days before Friday 20 March
    // 2026 pass over the 14th and 15th and end on the 13th. A count of zero or less leaves the day
    // as it is.
    TDateTime DataPrecedente(const QString &IdCalendario, TDateTime vData, int nGiorni) override
    {
        Chiamate << QStringLiteral("%1/%2").arg(IdCalendario).arg(nGiorni);
        QDate d = QDateDaData(vData);
        while (nGiorni > 0) {
            d = d.addDays(-1);
            if (d.dayOfWeek() <= 5)
                --nGiorni;
        }
        return DataDaQDate(d);
    }
};

struct PrbRegole : PrbUnita {
    CalendariFeriali Calendari;
    // Time in milliseconds that the module reads through the scripted clock; it moves only when a
    // test adds to it.
    qint64 Adesso = 100000;
    // Owns the query behind the field CampoCon returns; the next call replaces it, so a field must
    // not be kept from one call to another.
    std::unique_ptr<TXQuery> Campi;

    PrbRegole()
    {
        InstallaServiziCalendari(&Calendari);
        ImpostaOrologioPrb([this] { return Adesso; });
        Esegui(QStringLiteral("INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede'), (7, 'WIP montaggio')"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProd (IdUnitaProd, DsUnitaProd, IdCalendario, FlUtilizzo) VALUES "
                              "('VR', 'Verona', 'CAL-VR', 0), ('PD', 'Padova', '', 0), ('VI', 'Vicenza', '', 1)"));
        Esegui(QStringLiteral("INSERT INTO PRDOperatori (IdOperatore, DsOperatore, FlUtilizzo, DataObsoleto) VALUES "
                              "('10', 'Rossi', 0, NULL), ('11', 'Bianchi', 1, '2026-03-10'), ('ABC', 'Esterno', 0, NULL)"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProdOperatori (IdOperatore, IdUnitaProd) VALUES (11, 'PD')"));
        Esegui(QStringLiteral("INSERT INTO PRDReparti (IdReparto, IdMagazzinoWip) VALUES ('MON', 7), ('VER', 99)"));
        // PRESSA has a warehouse of its own that exists, TORNIO one that does not (55) under a
        // department with a good one (7), FORNO none under a department whose 99 does not exist,
        // BANCO neither warehouse nor department.
        Esegui(QStringLiteral("INSERT INTO PRDRisorse (IdRisorsa, IdReparto, IdMagazzinoWip) VALUES ('PRESSA', 'MON', 1), "
                              "('TORNIO', 'MON', 55), ('FORNO', 'VER', 0), ('BANCO', '', 0)"));
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, IdCategoria) VALUES ('SEDIA', 'MOB'), ('TAVOLO', 'MOB'), "
                              "('VITE', 'MET')"));
        Config(QStringLiteral("SPRB"), QStringLiteral("IdUnitaProd=PD\nIdCalendarioAzienda=CAL-AZ"));
    }
    ~PrbRegole() override
    {
        // The query reads Db, so it closes before the base's members go; the clock and the
        // calendars are installed outside the fixture and would otherwise point to a dead object
        // in the next test.
        Campi.reset();
        ImpostaOrologioPrb({});
        InstallaServiziCalendari(nullptr);
    }
    // A field holding the value, as a form's edit would.
    TField *CampoCon(const QString &valore)
    {
        Campi = std::make_unique<TXQuery>();
        Campi->SetDatabase(&Db);
        Campi->SetSQL(QStringLiteral("SELECT '%1' AS Codice").arg(valore));
        Campi->Open();
        return Campi->FieldByName(QStringLiteral("Codice"));
    }
    QString Instrada(int magazzino, const QString &prodotto)
    {
        // The unit starts as XX, a code no rule gives, so that an emptied unit can be told from
        // one left untouched.
        QString unita = QStringLiteral("XX");
        Modulo->GestioneInstradamento(0, magazzino, prodotto, unita);
        return unita;
    }
};
} // namespace

TEST_F(PrbRegole, UnitaValidaPerUtente)
{
    EXPECT_TRUE(Modulo->ValidaUnitaProdUtente(CampoCon(QStringLiteral("VR")), 1));
    EXPECT_FALSE(Modulo->ValidaUnitaProdUtente(CampoCon(QStringLiteral("PD")), 1));
    EXPECT_FALSE(Modulo->ValidaUnitaProdUtente(CampoCon(QStringLiteral("ZZ")), 1));
    EXPECT_FALSE(Modulo->ValidaUnitaProdUtente(CampoCon(QString()), 1));
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Utente <1> non abilitato ad operare su questa unità produttiva <PD>"),
                                       QStringLiteral("Unità produttiva <ZZ> non valida"),
                                       QStringLiteral("Unità produttiva <> non valida")}));
}

// A unit out of use asks whether to go on: going on leaves the user's check, stopping refuses it.
TEST_F(PrbRegole, UnitaNonInUsoChiede)
{
    Esegui(QStringLiteral("INSERT INTO PRDUnitaProdUtenti (IdUtente, IdUnitaProd) VALUES (1, 'VI')"));
    // Both ways of answering are prepared, since the test accepts either a plain question or a
    // custom message; it asks only that the two answers lead to different results.
    Ui.Rispondi(TRispostaUi::Si);
    Ui.RispondiIndice(0);
    const bool avanti = Modulo->ValidaUnitaProdUtente(CampoCon(QStringLiteral("VI")), 1);
    Ui.Rispondi(TRispostaUi::No);
    Ui.RispondiIndice(1);
    const bool fermo = Modulo->ValidaUnitaProdUtente(CampoCon(QStringLiteral("VI")), 1);
    EXPECT_NE(avanti, fermo);
    EXPECT_GE(Ui.Domande.size() + Ui.MessaggiPersonalizzati.size(), 2);
}

TEST_F(PrbRegole, OperatoreDelMovimento)
{
    const TDateTime marzo9 = EncodeDate(2026, 3, 9), marzo10 = EncodeDate(2026, 3, 10);
    // Turns the outcome into text: empty when the operator is accepted, the exception's message
    // when refused.
    const auto errore = [&](const QString &codice, const QString &unita, TDateTime data) {
        try {
            Modulo->ValidaOperatoreMov(CampoCon(codice), unita, data);
            return QString();
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
    };
    EXPECT_EQ(errore(QString(), QStringLiteral("PD"), marzo10), QString());
    EXPECT_EQ(errore(QStringLiteral("99"), QString(), marzo10), QStringLiteral("Operatore <99> non esistente"));
    EXPECT_EQ(errore(QStringLiteral("11"), QStringLiteral("PD"), marzo9), QString());
    // The day of obsolescence already counts: marzo10 + 0.5 is noon of the 10th and is refused,
    // while the 9th above is accepted. A date of 0, below, skips this check.
    EXPECT_EQ(errore(QStringLiteral("11"), QStringLiteral("PD"), marzo10 + 0.5),
              QStringLiteral("L'operatore risulta obsoleto dal 10/03/2026"));
    EXPECT_EQ(errore(QStringLiteral("11"), QStringLiteral("PD"), 0), QString());
    EXPECT_EQ(errore(QStringLiteral("10"), QString(), marzo10), QString());
    EXPECT_EQ(errore(QStringLiteral("10"), QStringLiteral("VR"), marzo10),
              QStringLiteral("Operatore non abilitato su unità produttiva collegata ad ODL"));
    // ABC exists but has no unit, and its code is not a number: it must end in the ordinary
    // refusal, not in a conversion error.
    EXPECT_EQ(errore(QStringLiteral("ABC"), QStringLiteral("VR"), marzo10),
              QStringLiteral("Operatore non abilitato su unità produttiva collegata ad ODL"));
}

// The resource's own warehouse when the company has it, else its department's, else none.
TEST_F(PrbRegole, MagazzinoDellaRisorsa)
{
    EXPECT_EQ(Modulo->LeggiMagazzinoRisorsa(QStringLiteral("PRESSA")), 1);
    EXPECT_EQ(Modulo->LeggiMagazzinoRisorsa(QStringLiteral("TORNIO")), 7);
    EXPECT_EQ(Modulo->LeggiMagazzinoRisorsa(QStringLiteral("FORNO")), 0);
    EXPECT_EQ(Modulo->LeggiMagazzinoRisorsa(QStringLiteral("BANCO")), 0);
    EXPECT_EQ(Modulo->LeggiMagazzinoRisorsa(QStringLiteral("NESSUNA")), 0);
}

// The most specific rule wins: product before category before warehouse.
TEST_F(PrbRegole, Instradamento)
{
    Esegui(QStringLiteral("INSERT INTO PRDUnitaProdAss (IdUnitaProd, IdMagazzino, IdCategoria, IdProdotto) VALUES "
                          "('VI', 0, '', ''), ('PD', 1, '', ''), ('VR', 1, 'MOB', ''), ('PD', 0, '', 'SEDIA')"));
    // SEDIA is also in category MOB, whose rule says VR; its own rule wins although it names no
    // warehouse (0), while the category rule does.
    EXPECT_EQ(Instrada(1, QStringLiteral("SEDIA")), QStringLiteral("PD"));
    EXPECT_EQ(Instrada(1, QStringLiteral("TAVOLO")), QStringLiteral("VR"));
    EXPECT_EQ(Instrada(1, QStringLiteral("VITE")), QStringLiteral("PD"));
    EXPECT_EQ(Instrada(2, QStringLiteral("TAVOLO")), QStringLiteral("VI"));
    // An unknown product empties the unit, even though the rules for the warehouse alone and for
    // everything would fit.
    EXPECT_EQ(Instrada(1, QStringLiteral("IGNOTO")), QString());
    EXPECT_EQ(Instrada(1, QString()), QString());
    QString unita = QStringLiteral("VR");
    EXPECT_TRUE(Modulo->GestioneInstradamento(1, 1, QStringLiteral("TAVOLO"), unita));
    EXPECT_EQ(unita, QStringLiteral("VR"));
    // With 1 as the first argument the unit is compared, not chosen: warehouse 2 leads TAVOLO to
    // VI, so VR is refused and left in place.
    EXPECT_FALSE(Modulo->GestioneInstradamento(1, 2, QStringLiteral("TAVOLO"), unita));
    EXPECT_EQ(unita, QStringLiteral("VR"));
    unita.clear();
    EXPECT_FALSE(Modulo->GestioneInstradamento(1, 1, QStringLiteral("TAVOLO"), unita));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Errore in passaggio parametri: unità produttiva da controllare vuota")});
    // The unit's calendar, else the company's.
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QString(), 0, QStringLiteral("VR")), QStringLiteral("CAL-VR"));
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QString(), 0, QStringLiteral("PD")), QStringLiteral("CAL-AZ"));
    // Without a unit the routing finds it first: TAVOLO at warehouse 1 gives VR and its calendar,
    // SEDIA gives PD, which has none.
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QStringLiteral("TAVOLO"), 1, QString()), QStringLiteral("CAL-VR"));
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QStringLiteral("SEDIA"), 1, QString()), QStringLiteral("CAL-AZ"));
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QString(), 0, QString()), QStringLiteral("CAL-AZ"));
}

// Zone first, then the customer's destination, then the customer's seat; the rows stay in memory
// for 5 seconds.
TEST_F(PrbRegole, TempiDiConsegna)
{
    // The rows that must not count are here too: C002 with zero days, C003 out of use, SUD with a
    // negative number.
    Esegui(QStringLiteral("INSERT INTO PRDTempiConsegna (IdZonaConsegna, IdContoTp, IdConto, IdDestinazione, NumGiorni, "
                          "FlUtilizzo) VALUES ('NOR', '', '', 0, 2, 0), ('', 'CL', 'C001', 4, 5, 0), "
                          "('', 'CL', 'C001', 0, 3, 0), ('', 'CL', 'C002', 0, 0, 0), ('', 'CL', 'C003', 0, 9, 1), "
                          "('SUD', '', '', 0, -2, 0)"));
    const TDateTime venerdi = EncodeDate(2026, 3, 20);
    const auto data = [&](const char *zona, const char *cliente, int destinazione) {
        return QDateDaData(Modulo->CalcolaTempiConsegna(QLatin1String(zona), QLatin1String(cliente), QStringLiteral("CAL"),
                                                        destinazione, venerdi))
            .toString(Qt::ISODate);
    };
    EXPECT_EQ(data("NOR", "C001", 4), QStringLiteral("2026-03-18"));
    EXPECT_EQ(data("", "C001", 4), QStringLiteral("2026-03-13"));
    // Destination 2 has no row, so the customer's row with destination 0 applies: 3 working days
    // back from Friday the 20th is Tuesday the 17th.
    EXPECT_EQ(data("", "C001", 2), QStringLiteral("2026-03-17"));
    EXPECT_EQ(data("", "C001", 0), QStringLiteral("2026-03-17"));
    EXPECT_EQ(data("SUD", "C001", 0), QStringLiteral("2026-03-17"));
    EXPECT_EQ(data("EST", "", 0), QStringLiteral("2026-03-20"));
    EXPECT_EQ(data("", "C002", 0), QStringLiteral("2026-03-20"));
    EXPECT_EQ(data("", "C003", 0), QStringLiteral("2026-03-20"));
    // Eight dates were asked but the calendar only five times: EST, C002 and C003 found no days to
    // take off.
    EXPECT_EQ(Calendari.Chiamate.size(), 5);

    Esegui(QStringLiteral("UPDATE PRDTempiConsegna SET NumGiorni = 1 WHERE IdConto = 'C001' AND IdDestinazione = 0"));
    // Each reading renews the 5 seconds: at 105000 and again at 110000 the old 3 days are still
    // served, though the rows were loaded at 100000. Only a gap of 5001 without readings brings
    // the new value, 1 day, and so the 19th.
    Adesso += 5000;
    EXPECT_EQ(data("", "C001", 0), QStringLiteral("2026-03-17"));
    Adesso += 5000;
    EXPECT_EQ(data("", "C001", 0), QStringLiteral("2026-03-17"));
    Adesso += 5001;
    EXPECT_EQ(data("", "C001", 0), QStringLiteral("2026-03-19"));
}

namespace
{
// Keeps the operators table on the row of operator 11, because the log entries take their values
// from the current record.
struct PrbLog : PrbRegole {
    TXClientTable Operatori;
    PrbLog()
    {
        Operatori.SetDBConnection(&Db);
        Operatori.SetXTableName(QStringLiteral("PRDOperatori"));
        Operatori.SetIndexFieldNames(QStringLiteral("IdOperatore"));
        Operatori.SetXWhereVuoto(QStringLiteral("IdOperatore = ''"));
        ApriAggiornaDataSet(Operatori);
        EXPECT_TRUE(Operatori.Locate(QStringLiteral("IdOperatore"), QStringLiteral("11"), {}));
        UtenteCorrente().Codice = 4;
        // A set time makes the rows comparable; 14:05:30 is logged as 14.05, without the seconds.
        ImpostaOraCorrente(EncodeDate(2026, 3, 11) + EncodeTime(14, 5, 30, 0));
    }
    ~PrbLog() override { ImpostaOraCorrente(0); }
    QStringList Righe()
    {
        QStringList r;
        QSqlQuery q(Db.Connessione());
        q.exec(QStringLiteral("SELECT Data, Ora, IdOperatore, Evento, Testo, PDL FROM PRDLogOperazioni ORDER BY KLog"));
        // Only the day of Data is kept, and PDL is reduced to whether it holds anything, as its
        // content is not compared.
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.value(0).toString().left(10), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString().isEmpty() ? QStringLiteral("-") : QStringLiteral("pdl"));
        return r;
    }
};
} // namespace

TEST_F(PrbLog, TreTipiDiRegistrazione)
{
    Modulo->RegistraLogProduzione(0, &Operatori, QStringLiteral("Inserimento operatore"));
    // The changes are still pending when the log is written: type 1 lists only the fields that
    // differ, with old and new value, so after Cancel there is nothing to list and no row.
    Operatori.Edit();
    Operatori.FieldByName(QStringLiteral("DsOperatore"))->SetAsString(QStringLiteral("Bianchi Luca"));
    Operatori.FieldByName(QStringLiteral("FlUtilizzo"))->SetAsInteger(0);
    Modulo->RegistraLogProduzione(1, &Operatori, QStringLiteral("Modifica operatore"));
    Operatori.Cancel();
    Modulo->RegistraLogProduzione(1, &Operatori, QStringLiteral("Nessuna modifica"));
    Modulo->RegistraLogProduzione(3, &Operatori, QStringLiteral("Tipo ignoto"));
    Operatori.Close();
    // A closed dataset and a null one are passed over without a row or a message.
    Modulo->RegistraLogProduzione(2, &Operatori, QStringLiteral("Dataset chiuso"));
    Modulo->RegistraLogProduzione(2, nullptr, QStringLiteral("Nessun dataset"));
    const QStringList righe = Righe();
    ASSERT_EQ(righe.size(), 2) << righe.join(QLatin1Char('\n')).toStdString() << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(righe[0], QStringLiteral("2026-03-11|14.05|4|Inserimento operatore|"
                                       "Campo: IdOperatore - Valore: 11\r\nCampo: DsOperatore - Valore: Bianchi\r\n"
                                       "Campo: IdTipoAttivita - Valore: \r\nCampo: IdUnitaProd - Valore: \r\n"
                                       "Campo: FlUtilizzo - Valore: 1\r\nCampo: DataObsoleto - Valore: 10/03/2026\r\n|pdl"));
    EXPECT_EQ(righe[1], QStringLiteral("2026-03-11|14.05|4|Modifica operatore|"
                                       "Campo: DsOperatore - Valore precedente: Bianchi - Nuovo valore: Bianchi Luca\r\n"
                                       "Campo: FlUtilizzo - Valore precedente: 1 - Nuovo valore: 0\r\n|pdl"));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(PrbLog, InserimentoCheFallisce)
{
    // The trigger makes SQLite refuse every insert in the log table: the module must show one
    // message with the event's text instead of letting the error reach the caller.
    Esegui(QStringLiteral("CREATE TRIGGER NoLog BEFORE INSERT ON PRDLogOperazioni BEGIN SELECT RAISE(ABORT, 'log bloccato'); END"));
    Modulo->RegistraLogProduzione(0, &Operatori, QStringLiteral("Inserimento operatore"));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati()[0].startsWith(QStringLiteral("Errore in registrazione log produzione Inserimento operatore\r\n")));
    EXPECT_TRUE(Righe().isEmpty());
}
