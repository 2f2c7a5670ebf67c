// The production rules module's cycles, technical sheets and alternatives: cycle codes and their
// counter, copies of cycles, revisions of sheets and the move of their associations, the searches of
// sheets and alternatives, semi-finished products, product kinds and the runs of a capacity phase.
#include "ditta_erp.h"

#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "erp/production/dmis_prb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The work-cycle module's alternative, as the test scripts it.
struct TCicliProva : IServiziCicli {
    int Alternativa = 0;
    QStringList Richieste;
    TCicliProva() { InstallaServiziCicli(this); }
    ~TCicliProva() override { InstallaServiziCicli(nullptr); }
    bool ModuloProduzione_Attivo() override { return true; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return true; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime, const QString &IdCliente) override
    {
        Richieste << IdProdotto + QLatin1Char('/') + IdVariante + QLatin1Char('/') + IdCliente;
        return Alternativa;
    }
};

struct PrbCicli : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    std::vector<std::unique_ptr<TXClientTable>> Tabelle;
    PrbCicli()
    {
        for (const char *schema : {"/schema/calendari.sql", "/schema/cicli.sql", "/schema/distinte.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbCicli() override
    {
        Tabelle.clear();
        Modulo.reset();
    }
    // A caller's table over a company table, open on no row.
    TXClientTable *Tabella(const char *tabella, const char *chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDatabase(&Db);
        t->SetXTableName(QLatin1String(tabella));
        t->SetIndexFieldNames(QLatin1String(chiave));
        t->SetXWhereVuoto(QStringLiteral("1 = 0"));
        t->Open();
        Tabelle.push_back(std::move(t));
        return Tabelle.back().get();
    }
    QString Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("<nessuna>");
    }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    void CodiciAutomatici(bool attivi)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SPRB' AND NumConfig = '02'"));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '02', "
                              "'FlCodCicloAuto=%1')")
                   .arg(attivi ? 1 : 0));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    void Cicli(const QStringList &codici)
    {
        for (const QString &c : codici)
            Esegui(QStringLiteral("INSERT INTO PRDCicli (IdCiclo, DsCiclo) VALUES ('%1', 'Ciclo %1')")
                       .arg(QString(c).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
};
} // namespace

// No counter row: it is made at 0, the first code is 00000001 and the proposal writes nothing; the
// counter only goes up; a used number is passed over.
TEST_F(PrbCicli, ContatoreCodiceCiclo)
{
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")),
              QStringLiteral("<nessuna>"));
    EXPECT_EQ(Modulo->CalcolaCodiceCiclo(), QStringLiteral("00000001"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")), QStringLiteral("0"));
    EXPECT_EQ(Modulo->CalcolaCodiceCiclo(), QStringLiteral("00000001"));

    Cicli({QStringLiteral("00000001"), QStringLiteral("00000002"), QStringLiteral("00000004")});
    EXPECT_EQ(Modulo->CalcolaCodiceCiclo(), QStringLiteral("00000003"));
    Modulo->SetContatoreCodiceCiclo(3);
    EXPECT_EQ(Modulo->CalcolaCodiceCiclo(), QStringLiteral("00000005"));
    Modulo->SetContatoreCodiceCiclo(1);
    Modulo->SetContatoreCodiceCiclo(-4);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")), QStringLiteral("3"));
}

// Automatic codes: a copy takes the next free number and lifts the counter to it; without the
// switch the copy is named after its base and the counter stays.
TEST_F(PrbCicli, CreaNuovoCicloConCodiciAutomatici)
{
    CodiciAutomatici(true);
    Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('PRDCicli_CP', 6)"));
    Cicli({QStringLiteral("00000001"), QStringLiteral("00000006"), QStringLiteral("TORN")});
    Esegui(QStringLiteral("UPDATE PRDCicli SET IdUm = 'PZ', Note = 'Tornitura esterna' WHERE IdCiclo = 'TORN'"));
    Esegui(QStringLiteral("INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, FlFaseEsterna, CapacitaQta) VALUES "
                          "('TORN', 10, 'TOR', 0, 4), ('TORN', 20, 'CRO', 1, 0), ('00000001', 10, 'MON', 0, 0)"));
    Esegui(QStringLiteral("INSERT INTO PRDCicliFasiD (IdCiclo, NumSequenza, NumRigo, IdRisorsa, Descrizione) VALUES "
                          "('TORN', 10, 1, 'TORNIO1', 'Sgrossatura'), ('TORN', 10, 2, 'TORNIO2', 'Finitura')"));
    TXClientTable *cicli = Tabella("PRDCicli", "IdCiclo");
    TXClientTable *fasi = Tabella("PRDCicliFasi", "IdCiclo;NumSequenza");
    TXClientTable *dettagli = Tabella("PRDCicliFasiD", "IdCiclo;NumSequenza;NumRigo");

    EXPECT_EQ(Modulo->CreaNuovoCiclo(QStringLiteral("TORN"), cicli, fasi, dettagli), QStringLiteral("00000007"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdCiclo, DsCiclo, IdUm, Note FROM PRDCicli WHERE IdCiclo = '00000007'")),
              QStringList{QStringLiteral("00000007|Ciclo TORN|PZ|Tornitura esterna")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumSequenza, IdFase, FlFaseEsterna, CapacitaQta FROM PRDCicliFasi WHERE "
                                   "IdCiclo = '00000007' ORDER BY NumSequenza")),
              (QStringList{QStringLiteral("10|TOR|0|4"), QStringLiteral("20|CRO|1|0")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumSequenza, NumRigo, IdRisorsa FROM PRDCicliFasiD WHERE IdCiclo = '00000007' "
                                   "ORDER BY NumRigo")),
              (QStringList{QStringLiteral("10|1|TORNIO1"), QStringLiteral("10|2|TORNIO2")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")), QStringLiteral("7"));
    EXPECT_EQ(Modulo->GetNewCodiceCiclo(QStringLiteral("TORN")), QStringLiteral("00000008"));
    Cicli({QStringLiteral("00000008")});
    EXPECT_EQ(Modulo->GetNewCodiceCiclo(QStringLiteral("TORN")), QStringLiteral("00000009"));
    // The base is untouched.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDCicliFasi WHERE IdCiclo = 'TORN'")), QStringLiteral("2"));

    CodiciAutomatici(false);
    EXPECT_EQ(Modulo->CreaNuovoCiclo(QStringLiteral("TORN"), cicli, fasi, dettagli), QStringLiteral("TORN0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'PRDCicli_CP'")), QStringLiteral("7"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDCicliFasiD WHERE IdCiclo = 'TORN0'")), QStringLiteral("2"));
}

// A copy's code from its base: the base's first characters followed by the lowest number that
// fits, compared with the stored codes whatever their case.
TEST_F(PrbCicli, GetNewCodiceCicloDallaBase)
{
    QStringList memorizzati{QStringLiteral("a0"), QStringLiteral("B0"), QStringLiteral("B1"), QStringLiteral("B3"),
                            QStringLiteral("C00"), QStringLiteral("O'K0"), QStringLiteral("TORN0"), QStringLiteral("TORN1")};
    for (int i = 0; i <= 9; ++i)
        memorizzati << QStringLiteral("ABCDEFG%1").arg(i) << QStringLiteral("XYZWVUT%1").arg(i);
    for (int i = 0; i <= 99; ++i)
        memorizzati << QStringLiteral("XYZWVU%1").arg(i);
    Cicli(memorizzati);
    struct Caso {
        const char *base, *atteso;
    };
    const Caso casi[] = {
        {"A", "A1"},              // "a0" is taken, whatever its case
        {"B", "B2"},              // the first gap
        {"C", "C0"},              // "C00" is not a candidate
        {"TORN", "TORN2"},        //
        {" TORN ", "TORN2"},      // the base trimmed
        {"ABCDEFGH", "ABCDEF0"},  // eight characters: the first seven, all ten taken, then six
        {"ABCDEFGHIJ", "ABCDEF0"}, // longer than a code: the same
        {"XYZWVUTS", "XYZWV0"},   // seven and six characters full
        {"O'K", "O'K1"},          // a quote is a character of the code
        {"B%", "B%0"},            // so is a wildcard
        {"", ""},
        {"   ", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->GetNewCodiceCiclo(QString::fromUtf8(c.base)), QString::fromUtf8(c.atteso)) << c.base;
}

// A base cycle that does not exist is said, whatever the code given; nothing is written.
TEST_F(PrbCicli, CreaNuovoCicloSenzaBase)
{
    TXClientTable *cicli = Tabella("PRDCicli", "IdCiclo");
    TXClientTable *fasi = Tabella("PRDCicliFasi", "IdCiclo;NumSequenza");
    TXClientTable *dettagli = Tabella("PRDCicliFasiD", "IdCiclo;NumSequenza;NumRigo");
    for (const char *base : {"NESSUNO", "", "ABCDEFGHI", "X' OR '1'='1"}) {
        try {
            Modulo->CreaNuovoCiclo(QString::fromUtf8(base), cicli, fasi, dettagli);
            ADD_FAILURE() << base;
        } catch (const std::exception &e) {
            EXPECT_EQ(TestoEccezione(e), QStringLiteral("Ciclo di produzione <%1> non esistente").arg(QString::fromUtf8(base)));
        }
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDCicli")), QStringLiteral("0"));
}

// A new revision is the code's highest + 1; the copy takes a new key from the counter, the new cycle
// when given, and the rows.
TEST_F(PrbCicli, RevisioniEDuplicaScheda)
{
    Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('PRDSchedaTecnicaT', 50), "
                          "('PRDSchedaTecnicaD', 500)"));
    Esegui(QStringLiteral("INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo, IdScheda, IndiceRevisione) VALUES "
                          "(10, 'Caldaia', 'CAL-A', 'SK-CAL', 0), (11, 'Caldaia', 'CAL-A', 'SK-CAL', 2), "
                          "(12, 'Vuota', 'V', 'SK-V', 0)"));
    Esegui(QStringLiteral("INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumRigo, IdComponente, Quantita, "
                          "FlTipoUtilizzoSL) VALUES (100, 11, 1, 'KIT', 1, 0), (101, 11, 2, 'VALV', 2, 1), "
                          "(102, 10, 1, 'KIT', 1, 0)"));
    EXPECT_EQ(Modulo->CalcolaIndiceRevisioneSchedaT(QStringLiteral("SK-CAL")), 3);
    EXPECT_EQ(Modulo->CalcolaIndiceRevisioneSchedaT(QStringLiteral("sk-cal")), 3);
    EXPECT_EQ(Modulo->CalcolaIndiceRevisioneSchedaT(QStringLiteral("NUOVA")), 1);

    TXClientTable *teste = Tabella("PRDSchedaTecnicaT", "KSchedaTecT");
    TXClientTable *righe = Tabella("PRDSchedaTecnicaD", "KSchedaTecD");
    QString errore = QStringLiteral("vecchio");
    EXPECT_EQ(Modulo->DuplicaScheda(10, teste, righe, QStringLiteral("CAL-B"), errore), 51);
    EXPECT_TRUE(errore.isEmpty());
    EXPECT_EQ(Righe(QStringLiteral("SELECT DsScheda, IdCiclo, IdScheda, IndiceRevisione FROM PRDSchedaTecnicaT WHERE "
                                   "KSchedaTecT = 51")),
              QStringList{QStringLiteral("Caldaia|CAL-B|SK-CAL|3")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT KSchedaTecD, IdComponente FROM PRDSchedaTecnicaD WHERE KSchedaTecT = 51")),
              QStringList{QStringLiteral("501|KIT")});

    EXPECT_EQ(Modulo->DuplicaScheda(11, teste, righe, QString(), errore), 52);
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdCiclo, IndiceRevisione FROM PRDSchedaTecnicaT WHERE KSchedaTecT = 52")),
              QStringList{QStringLiteral("CAL-A|4")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdComponente, Quantita, FlTipoUtilizzoSL FROM PRDSchedaTecnicaD WHERE "
                                   "KSchedaTecT = 52 ORDER BY NumRigo")),
              (QStringList{QStringLiteral("KIT|1|0"), QStringLiteral("VALV|2|1")}));

    // A sheet without rows is copied as its head alone.
    EXPECT_EQ(Modulo->DuplicaScheda(12, teste, righe, QString(), errore), 53);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDSchedaTecnicaD WHERE KSchedaTecT = 53")), QStringLiteral("0"));

    for (int chiave : {999, 0, -1}) {
        EXPECT_EQ(Modulo->DuplicaScheda(chiave, teste, righe, QString(), errore), 0);
        EXPECT_EQ(errore, QStringLiteral("Errore in lettura scheda tecnica"));
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDSchedaTecnicaT")), QStringLiteral("6"));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// From the date: an association spanning it ends the day before and a copy with its placeholder rows
// starts on it; a later one moves with its own dates; an earlier one and other sheets' stay.
TEST_F(PrbCicli, DuplicaAssociazioniSK)
{
    Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('PRDArticoliSchedeT', 40)"));
    Esegui(QStringLiteral(
        "INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, FlAltPref, "
        "IdCostoProd, DataInizio, DataFine) VALUES "
        "(1, 10, 'CAL', '', 1, 1, 'CP1', '2026-01-01 00:00:00', '2099-12-31 00:00:00'), "
        "(2, 10, 'CAL', 'R', 1, 0, '', '2026-09-01 00:00:00', '2027-12-31 00:00:00'), "
        "(3, 10, 'CAL', '', 2, 0, '', '2025-01-01 00:00:00', '2025-12-31 00:00:00'), "
        "(4, 10, 'CAL', 'B', 1, 0, '', '2026-06-01 00:00:00', '2026-06-30 00:00:00'), "
        "(5, 20, 'CAL', '', 3, 0, '', '2026-01-01 00:00:00', '2099-12-31 00:00:00')"));
    Esegui(QStringLiteral("INSERT INTO PRDArticoliSchedeTSP (KArtSktT, IdSegnaposto, IdComponente, Quantita) VALUES "
                          "(1, 'INTERR', 'INT16', 4), (1, 'CAVO', 'CAVO3', 12), (5, 'INTERR', 'INT10', 1)"));
    TXClientTable *associazioni = Tabella("PRDArticoliSchedeT", "KArtSktT");
    TXClientTable *segnaposti = Tabella("PRDArticoliSchedeTSP", "KArtSktT;IdSegnaposto");
    QString errore = QStringLiteral("vecchio");
    ASSERT_TRUE(Modulo->DuplicaAssociazioniSK(10, 11, EncodeDate(2026, 6, 1), associazioni, segnaposti, errore)) << errore.toStdString();
    EXPECT_TRUE(errore.isEmpty());
    EXPECT_EQ(Righe(QStringLiteral("SELECT KArtSktT, KSchedaTecT, IdVariante, IdAlternativa, FlAltPref, IdCostoProd, "
                                   "substr(DataInizio, 1, 10), substr(DataFine, 1, 10) FROM PRDArticoliSchedeT ORDER BY KArtSktT")),
              (QStringList{QStringLiteral("1|10||1|1|CP1|2026-01-01|2026-05-31"),
                           QStringLiteral("2|11|R|1|0||2026-09-01|2027-12-31"),
                           QStringLiteral("3|10||2|0||2025-01-01|2025-12-31"),
                           QStringLiteral("4|11|B|1|0||2026-06-01|2026-06-30"),
                           QStringLiteral("5|20||3|0||2026-01-01|2099-12-31"),
                           QStringLiteral("41|11||1|1|CP1|2026-06-01|2099-12-31")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT KArtSktT, IdSegnaposto, IdComponente, Quantita FROM PRDArticoliSchedeTSP ORDER BY "
                                   "KArtSktT, IdSegnaposto")),
              (QStringList{QStringLiteral("1|CAVO|CAVO3|12"), QStringLiteral("1|INTERR|INT16|4"),
                           QStringLiteral("5|INTERR|INT10|1"), QStringLiteral("41|CAVO|CAVO3|12"),
                           QStringLiteral("41|INTERR|INT16|4")}));

    // An old sheet without associations from the date moves nothing.
    EXPECT_TRUE(Modulo->DuplicaAssociazioniSK(99, 11, EncodeDate(2026, 6, 1), associazioni, segnaposti, errore));
    // An association the caller's dataset cannot reach is said.
    EXPECT_FALSE(Modulo->DuplicaAssociazioniSK(20, 21, EncodeDate(2026, 6, 1), nullptr, segnaposti, errore));
    EXPECT_EQ(errore, QStringLiteral("Errore in lettura associazioni prodotti schede tecniche"));
}

// The searches: the sheet at a date, the next alternative (0 with none at the date), the
// alternative of the work-cycle module, and whether a product is a semi-finished one.
TEST_F(PrbCicli, SchedeAlternativeSemilavorati)
{
    TCicliProva cicli;
    EseguiScriptSQL(Db, QStringLiteral(
        "INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, IdScheda) VALUES (1, 'SK-CAL'), (2, 'SK-CAL2'), (3, 'SK-KIT'), "
        "(4, 'SK-VALV');"
        "INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine) "
        "VALUES (1, 1, 'CAL', '', 0, '2026-01-01 00:00:00', '2026-12-31 00:00:00'), "
        "(2, 2, 'CAL', '', 3, '2026-01-01 00:00:00', '2099-12-31 00:00:00'), "
        "(3, 3, 'KIT', '', 0, '2026-01-01 00:00:00', '2099-12-31 00:00:00'), "
        "(4, 4, 'VALV', '', 1, '2026-01-01 00:00:00', '2099-12-31 00:00:00');"
        "INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, IdComponente, IdVarianteComp, FlTipoUtilizzoSL) VALUES "
        "(1, 1, 'KIT', '', 0), (2, 1, 'VALV', '', 1), (3, 2, 'KIT', '', 1), (4, 2, 'VALV', '', 1);"));
    const TDateTime giugno = EncodeDate(2026, 6, 1);
    EXPECT_EQ(Modulo->CercaScheda(QStringLiteral("CAL"), QString(), giugno, 0), 1);
    EXPECT_EQ(Modulo->CercaScheda(QStringLiteral("cal"), QString(), giugno, 3), 2);
    EXPECT_EQ(Modulo->CercaScheda(QStringLiteral("CAL"), QString(), EncodeDate(2027, 1, 1), 0), 0);
    EXPECT_EQ(Modulo->CercaScheda(QStringLiteral("CAL"), QStringLiteral("R"), giugno, 0), 0);
    EXPECT_EQ(Modulo->CercaScheda(QString(), QString(), 0, -1), 0);
    EXPECT_TRUE(Modulo->Datasets().SQL(QStringLiteral("XSQLCercaScheda"))->Active());

    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("CAL"), QString(), giugno), 4);
    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("CAL"), QString(), EncodeDate(2027, 1, 1)), 4);
    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("KIT"), QString(), giugno), 1);
    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("CAL"), QString(), EncodeDate(2025, 1, 1)), 0);
    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("NESSUNO"), QString(), giugno), 0);
    EXPECT_FALSE(Modulo->Datasets().SQL(QStringLiteral("qMaxAlternativa"))->Active());

    cicli.Alternativa = 3;
    EXPECT_EQ(Modulo->TrovaAlternativa(QStringLiteral("CAL"), QString(), giugno, QStringLiteral("C001")), 3);

    // KIT: used as a semi-finished item in one sheet and expanded in another: the lowest use, 0,
    // makes it one. VALV: expanded wherever it is used. CAL: used in no sheet, with a sheet for the
    // alternative the work cycles give (3), not for another (1).
    EXPECT_TRUE(Modulo->IsSemilavorato(QStringLiteral("KIT"), QString(), giugno));
    EXPECT_FALSE(Modulo->IsSemilavorato(QStringLiteral("VALV"), QString(), giugno));
    EXPECT_TRUE(Modulo->IsSemilavorato(QStringLiteral("CAL"), QString(), giugno));
    cicli.Alternativa = 1;
    EXPECT_FALSE(Modulo->IsSemilavorato(QStringLiteral("CAL"), QString(), giugno));
    EXPECT_EQ(cicli.Richieste.last(), QStringLiteral("CAL//"));
    // No association at the date.
    EXPECT_FALSE(Modulo->IsSemilavorato(QStringLiteral("KIT"), QString(), EncodeDate(2025, 1, 1)));
    EXPECT_FALSE(Modulo->IsSemilavorato(QStringLiteral("NESSUNO"), QString(), giugno));
}

// Without the work-cycle module no alternative is known.
TEST_F(PrbCicli, TrovaAlternativaSenzaModuloCicli)
{
    ASSERT_EQ(ServiziCicli(), nullptr);
    EXPECT_EQ(Modulo->TrovaAlternativa(QStringLiteral("CAL"), QString(), EncodeDate(2026, 6, 1), QString()), 0);
}

// Sheets produce products of kinds 2 and 3 only.
TEST_F(PrbCicli, ValidaProdottoTipologia)
{
    Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlTipoCarico) VALUES ('P0', 0), ('P1', 1), ('P2', 2), "
                          "('P3', 3), ('P4', 4)"));
    EXPECT_EQ(Modulo->RicercaProdottoTipologiaSK(), QStringLiteral("Articoli.FlTipoCarico IN ( 2, 3 )"));
    TXCustomClientDataSet riga;
    riga.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    riga.CreateDataSet();
    riga.Append();
    TField *campo = riga.FieldByName(QStringLiteral("IdProdotto"));
    struct Caso {
        const char *prodotto, *messaggio;
    };
    const Caso casi[] = {{"", ""},
                         {"P2", ""},
                         {"P3", ""},
                         {"P0", "Tipologia articolo non valida"},
                         {"P1", "Tipologia articolo non valida"},
                         {"P4", "Tipologia articolo non valida"},
                         {"NESSUNO", "Articolo non esistente"},
                         {"X' OR '1'='1", "Articolo non esistente"}};
    for (const Caso &c : casi) {
        campo->SetAsString(QString::fromUtf8(c.prodotto));
        QString messaggio;
        try {
            Modulo->ValidaProdottoTipologia(campo);
        } catch (const std::exception &e) {
            messaggio = TestoEccezione(e);
        }
        EXPECT_EQ(messaggio, QString::fromUtf8(c.messaggio)) << c.prodotto;
    }
    EXPECT_NO_THROW(Modulo->ValidaProdottoTipologia(nullptr));
}

// The runs of a capacity phase, rounded up; a capacity of 0 or 1 at 6 decimals counts the quantity.
TEST(PrbQtaPerTempo, CalcolaQtaPerTempo)
{
    TDMISPrb modulo;
    struct Caso {
        int capacitaFase;
        double capacita, quantita, attesa;
    };
    const Caso casi[] = {{1, 1, 9, 9},       {1, 4, 9, 3},         {1, 4, 8, 2},      {0, 4, 9, 9},
                         {1, 0, 9, 9},       {1, 0.0000004, 9, 9}, {1, 1.0000004, 9, 9}, {1, 0.1, 1.1, 11},
                         {1, 3, 0, 0},       {1, -4, 9, -2},       {1, 2.5, 5.01, 3}};
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(modulo.CalcolaQtaPerTempo(c.capacitaFase, c.capacita, c.quantita), c.attesa)
            << c.capacitaFase << " " << c.capacita << " " << c.quantita;
}
