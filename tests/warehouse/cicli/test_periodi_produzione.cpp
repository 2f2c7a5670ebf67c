// The production-period calendar, the work-order and subcontracting helpers and the components'
// stock check.
#include "ditta_cicli.h"

#include "data/xdataset.h"
#include "ui/controls/pagine.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/segnalazioni.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace
{
// Adds two configurations to the data that DittaCicli prepares. The values expected below follow
// row 5 alone. Row 9 has 0 repetitions on every kind 4, which a generation using it would have to
// refuse.
struct Periodi : DittaCicli {
    Periodi()
    {
        // Days; ISO weeks; thirds by three; half months; months by three; weeks of seven days; a kind
        // of none (whose repetitions do not count); weeks by two; months.
        Esegui(QStringLiteral(
            "INSERT INTO PRDCfgPeriodi (KConfigurazione, FlTipo01, NRipetizioni01, FlTipo02, NRipetizioni02, "
            "FlTipo03, NRipetizioni03, FlTipo04, NRipetizioni04, FlTipo05, NRipetizioni05, FlTipo06, NRipetizioni06, "
            "FlTipo07, NRipetizioni07, FlTipo08, NRipetizioni08, FlTipo09, NRipetizioni09, FlTipo10, NRipetizioni10) "
            "VALUES (5, 0, 1, 1, 1, 2, 3, 3, 1, 4, 3, 0, 7, 9, 0, 1, 2, 4, 1, 4, 1), "
            "(9, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0);"));
    }
    // The ten periods of a day, blank-separated.
    QString PeriodiDel(int a, int m, int g)
    {
        // The day is looked up as text with its midnight time, which is the form the table holds,
        // so a bare date would find nothing. The column number is padded to two digits, Periodo01
        // to Periodo10, and the result keeps that order.
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT * FROM PRDDatePeriodi WHERE Data = '%1'")
                                    .arg(QDate(a, m, g).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))));
        // A day without a row gives a word that no list of periods can equal, so a gap in the
        // calendar shows plainly in the failed comparison.
        if (!q.next())
            return QStringLiteral("assente");
        for (int n = 1; n <= 10; ++n)
            r << q.value(QStringLiteral("Periodo%1").arg(n, 2, 10, QLatin1Char('0'))).toString();
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(Periodi, SenzaChiusureNessunCalendario)
{
    TDMIBClv *m = ConProduzione();
    // Both start away from 0, so the checks prove that the call writes them even when there are no
    // closures.
    int da = 7, a = 7;
    m->PRD_LeggiAnniChiusure(da, a);
    EXPECT_EQ(da, 0);
    EXPECT_EQ(a, 0);
    m->PRD_GenerazioneDatePeriodi();
    // The title is still empty because the generation returns before it opens the progress bar.
    EXPECT_EQ(Ui.ProgressoTitolo, QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("0"));
}

TEST_F(Periodi, UnAnnoPrimaEUnoDopoLeChiusure)
{
    // Two calendars, both with a closure in 2024, so the range runs from 2024 - 1 to 2024 + 1.
    Esegui(QStringLiteral("INSERT INTO PRDCalendariChiusure (IdCalendario, Data) VALUES ('', '2024-04-25 00:00:00'), "
                          "('NOTTE', '2024-12-24 00:00:00');"));
    TDMIBClv *m = ConProduzione();
    int da = 0, a = 0;
    m->PRD_LeggiAnniChiusure(da, a);
    EXPECT_EQ(da, 2023);
    EXPECT_EQ(a, 2025);
    m->PRD_GenerazioneDatePeriodi();
    // 365 + 366 + 365 days: 2024 is a leap year, and both ends of the range are included.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("1096"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT MIN(Data) FROM PRDDatePeriodi")), QStringLiteral("2023-01-01 00:00:00"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT MAX(Data) FROM PRDDatePeriodi")), QStringLiteral("2025-12-31 00:00:00"));
    EXPECT_EQ(Ui.ProgressoTitolo, QStringLiteral("Generazione date periodi in corso..."));
    // One step for each year from 2023 to 2025, not one for each day.
    EXPECT_EQ(Ui.ProgressoMassimo, 3);
    EXPECT_EQ(Ui.ProgressoPassi, 3);
    EXPECT_TRUE(Ui.ProgressoChiuso);
    // No transaction was open on entry, so the generation has to close the one it opens itself.
    EXPECT_FALSE(Db.InTransaction());
    // The edge days of each kind.
    struct Caso {
        int a, m, g;
        // The ten values in column order. The seventh is -1 throughout, because its kind is none.
        const char *periodi;
    };
    // Take 15 February 2024, day 46. It lies in ISO week 7 and in the second third of February,
    // which is third 3 + 2 = 5 of the year and so group 2 of three. It is in half month 3 and in
    // the first group of three months. Rounded up, 46 / 7 gives 7 and week 7 / 2 gives 4. The next
    // day only the day number and the half month change.
    const Caso casi[] = {
        {2023, 1, 1, "1 52 1 1 1 1 -1 26 1 1"},       // a Sunday in the last ISO week of 2022
        {2024, 2, 15, "46 7 2 3 1 7 -1 4 2 2"},        // the fifth third, second period of three
        {2024, 2, 16, "47 7 2 4 1 7 -1 4 2 2"},
        {2024, 10, 21, "295 43 10 20 4 43 -1 22 10 10"},
        {2024, 12, 29, "364 52 12 24 4 52 -1 26 12 12"},
        {2024, 12, 30, "365 53 12 24 4 53 -1 27 12 12"}, // ISO week 1 of 2025, kept in 2024
        {2024, 12, 31, "366 53 12 24 4 53 -1 27 12 12"},
        {2025, 1, 1, "1 1 1 1 1 1 -1 1 1 1"},
        {2025, 12, 29, "363 53 12 24 4 52 -1 27 12 12"},
    };
    // The end of December separates the two kinds of week. Day 364 is exactly 52 times seven, and
    // day 365 opens block 53. On 29 December 2025, day 363, the seven-day block is still 52 while
    // the ISO-based week is already 53, and 53 / 2 rounds up to 27.
    for (const Caso &c : casi)
        EXPECT_EQ(PeriodiDel(c.a, c.m, c.g), QLatin1String(c.periodi)) << c.a << "-" << c.m << "-" << c.g;
    // Generated again from scratch.
    m->PRD_GenerazioneDatePeriodi();
    // Still 1096 and not 2192: a second run replaces the rows of the first.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("1096"));
    m->PRD_EliminaDatePeriodi();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("0"));
}

TEST_F(Periodi, ConfigurazioniNonUtilizzabili)
{
    Esegui(QStringLiteral("INSERT INTO PRDCalendariChiusure (Data) VALUES ('2024-04-25 00:00:00');"));
    TDMIBClv *m = ConProduzione();
    // Fills the table first, so the refused runs below can be seen to leave the existing calendar
    // alone.
    m->PRD_GenerazioneDatePeriodi();
    // Repetitions 0 on a scheme of the five kinds: refused before anything is written.
    Esegui(QStringLiteral("UPDATE PRDCfgPeriodi SET NRipetizioni03 = 0 WHERE KConfigurazione = 5"));
    // The good run has set the title. It is cleared so that a title found later could only come
    // from the refused run.
    Ui.ProgressoTitolo.clear();
    try {
        m->PRD_GenerazioneDatePeriodi();
        // Reached only if nothing was thrown. Without it a run that wrongly succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "generated";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Numero ripetizioni non valido per il periodo 03"));
    }
    // The repetitions are checked before the bar opens and before the old rows are deleted.
    EXPECT_EQ(Ui.ProgressoTitolo, QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("1096"));
    // No configuration: nothing.
    Esegui(QStringLiteral("DELETE FROM PRDCfgPeriodi"));
    m->PRD_GenerazioneDatePeriodi();
    // Without a configuration the old calendar is kept, not emptied.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("1096"));
}

TEST_F(Periodi, TransazioneDelChiamanteEErrori)
{
    Esegui(QStringLiteral("INSERT INTO PRDCalendariChiusure (Data) VALUES ('2024-04-25 00:00:00');"));
    TDMIBClv *m = ConProduzione();
    // Inside the caller's transaction the caller decides.
    Db.StartTransaction();
    // The generation must join the open transaction without committing it. The rollback below then
    // takes away all its rows, and the table is empty again as it was at the start.
    m->PRD_GenerazioneDatePeriodi();
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("0"));
    // A failure half-way: its own transaction rolled back, the bar hidden, the same text raised.
    m->PRD_GenerazioneDatePeriodi();
    // The dates are compared as text, so '2025-01-01 00:00:00' also counts as not less than
    // '2025-01-01'. Rows of 2023 and 2024 pass and the first one of 2025 aborts.
    Esegui(QStringLiteral("CREATE TRIGGER Ferma BEFORE INSERT ON PRDDatePeriodi WHEN NEW.Data >= '2025-01-01' "
                          "BEGIN SELECT RAISE(ABORT, 'anno bloccato'); END;"));
    // The successful run left this true, so it is reset to prove that the failing run closes the
    // bar too.
    Ui.ProgressoChiuso = false;
    try {
        m->PRD_GenerazioneDatePeriodi();
        ADD_FAILURE() << "generated";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("anno bloccato"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(Ui.ProgressoChiuso);
    EXPECT_FALSE(Db.InTransaction());
    // The rollback also restores the rows deleted at the start of the failed run, so the previous
    // calendar survives whole.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDDatePeriodi")), QStringLiteral("1096"));
}

TEST_F(Periodi, AiutiDegliOrdiniDiLavoro)
{
    TDMIBClv *m = ConProduzione();
    EXPECT_EQ(m->CalcolaKODLOrdineTerzista(100), 12);
    EXPECT_EQ(m->CalcolaKODLOrdineTerzista(101), -1); // not a work-order line
    EXPECT_EQ(m->CalcolaKODLOrdineTerzista(0), -1);
    EXPECT_EQ(m->LeggiFlMatDaCliODLDaOrdiniTerD(500, QStringLiteral("P2"), QString()), 1);
    // The variant is part of the match: the same order and article give 1 without a variant and 0
    // with V1.
    EXPECT_EQ(m->LeggiFlMatDaCliODLDaOrdiniTerD(500, QStringLiteral("P2"), QStringLiteral("V1")), 0);
    // The apostrophe must reach the query as data. The answer is a plain 0 and not an SQL error.
    EXPECT_EQ(m->LeggiFlMatDaCliODLDaOrdiniTerD(500, QStringLiteral("O'K"), QString()), 0);
    EXPECT_EQ(m->LeggiFlMatDaCliODLDaOrdiniTerD(501, QStringLiteral("P2"), QString()), 0);
    EXPECT_EQ(m->LeggiFlMatDaCliODLDaOrdiniTerD(-1, QStringLiteral("P2"), QString()), 0);
    // The dataset keeps the server's text between calls.
    EXPECT_TRUE(m->SQL(QStringLiteral("XSQLLeggiCompDaOrdTD"))->CommandText().startsWith(QStringLiteral("DECLARE")));

    EXPECT_EQ(m->LeggiIdAlternativaDaRigoOT(100), 2);
    EXPECT_TRUE(m->SQL(QStringLiteral("XSQLLeggiIdAlternativa"))->Active()); // left open
    // The dataset is still open on the row found before, so the call has to read again. A stale
    // row would answer 2.
    EXPECT_EQ(m->LeggiIdAlternativaDaRigoOT(999), 0);
    EXPECT_EQ(m->LeggiIdAlternativaDaRigoOT(0), 0);

    // P1 is accepted with variant X, while P2 depends on the variant: V1 is accepted and V2 is
    // not.
    EXPECT_TRUE(m->TestMaterialeTerzista(QStringLiteral("F1"), QStringLiteral("P1"), QStringLiteral("X")));
    EXPECT_TRUE(m->TestMaterialeTerzista(QStringLiteral("F1"), QStringLiteral("P2"), QStringLiteral("V1")));
    EXPECT_FALSE(m->TestMaterialeTerzista(QStringLiteral("F1"), QStringLiteral("P2"), QStringLiteral("V2")));
    EXPECT_FALSE(m->TestMaterialeTerzista(QStringLiteral("F2"), QStringLiteral("P1"), QString()));

    EXPECT_TRUE(m->EscludiComponente(QStringLiteral("SERV"), QStringLiteral("qualsiasi"), false));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_TRUE(m->EscludiComponente(QStringLiteral("SERV"), QString(), true));
    // The third argument asks for the message; with false the same article was excluded silently.
    // Reading Messaggi() also empties it, which is why the later check finds nothing.
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Articolo <SERV> non movimenta magazzino"));
    EXPECT_FALSE(m->EscludiComponente(QStringLiteral("P2"), QString(), true)); // FlTipoCarico 9
    EXPECT_FALSE(m->EscludiComponente(QStringLiteral("NESSUNO"), QString(), true));
    EXPECT_EQ(Messaggi(), QString());
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlCheckGiacenzaVER=2' WHERE Modulo = 'SPRB' AND "
                          "NumConfig = '03'"));
    // At this setting SERV is no longer excluded and nothing is said. The same module object sees
    // the change, so the option is not fixed when the object is created.
    EXPECT_FALSE(m->EscludiComponente(QStringLiteral("SERV"), QString(), true));

    // Alternatives off, or production not fixed in the reader.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '' WHERE Modulo = 'SPRB' AND NumConfig = '02'"));
    EXPECT_EQ(m->LeggiIdAlternativaDaRigoOT(100), 0);
    // Alternatives are switched on again first, so the 0 that follows comes from the reader
    // without production and not from this option.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesAlternative=1' WHERE Modulo = 'SPRB' AND "
                          "NumConfig = '02'"));
    m = SenzaProduzione();
    EXPECT_EQ(m->LeggiIdAlternativaDaRigoOT(100), 0);
    EXPECT_FALSE(m->TestMaterialeTerzista(QStringLiteral("F1"), QStringLiteral("P1"), QString()));
}

TEST_F(Periodi, CampiDiValoreNascosti)
{
    TDMIBClv *m = ConProduzione();
    QWidget form;
    auto *prezzo = new QWidget(&form);
    prezzo->setProperty("Tag", 1);
    auto *altro = new QWidget(&form);
    altro->setProperty("Tag", 2);
    // A child widget counts as visible only when its parent is shown. Without this the first check
    // would fail whatever the call does.
    form.show();
    m->NascondoCampiValore(&form);
    EXPECT_TRUE(prezzo->isVisible());
    // Tag 1 marks the widgets that this user option hides. Until it is N the call leaves them
    // shown, and Tag 2 is not affected.
    UtenteCorrente().Opzioni.SetValues(QStringLiteral("FlPrezzoProduzione"), QStringLiteral("N"));
    m->NascondoCampiValore(&form);
    EXPECT_FALSE(prezzo->isVisible());
    EXPECT_TRUE(altro->isVisible());
    // A null form must be accepted quietly.
    m->NascondoCampiValore(nullptr);
}

// The components consumed: deposit 1 takes P2 (short over this year and last, the closed year left
// out) and a phase of P1 (short); deposit 2 skips its phase; the scrap of deposit 1 does not count.
struct GiacenzeComponenti : DittaCicli {
    GiacenzeComponenti()
    {
        // For P2 the years 2025 and 2026 give -1 + 0.5 = -0.5, which is short. With the 10 of 2024
        // the sum would be 9.5 and would cover the 2 wanted. For P1 in phase TOR the lots add up
        // to -2 - 1 = -3, while lot L1 alone, the one the return names, stands at -1.
        Esegui(QStringLiteral(
            "INSERT INTO PRDVersamenti (KVersamento, FlSaltaFase) VALUES (1, 0), (2, 1);"
            "INSERT INTO PRDVersamentiC (KVersamentoC, KVersamento, KODLC, IdComponente, IdVarianteComp, IdUm, "
            "IdMagazzinoScarico, QuantitaUti) VALUES (10, 1, 1, 'P2', '', 'PZ', 1, 2), (11, 1, 3, 'P1', '', 'PZ', 1, 4), "
            "(12, 1, 4, 'SERV', '', 'PZ', 1, 1), (13, 2, 1, 'P2', '', 'PZ', 1, 9);"
            "INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza) VALUES "
            "('P2', 1, 0, 2024, 10), ('P2', 1, 0, 2025, -1), ('P2', 1, 0, 2026, 0.5);"
            "INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdFase, IdLotto, IdMagazzino, Esercizio, Esistenza) VALUES "
            "('P1', 'TOR', '', 1, 2026, -2), ('P1', 'TOR', 'L1', 1, 2026, -1);"
            "INSERT INTO CLVMovRientroDC (KMovRieDC, KMovRie, KMovRieD, IdComponente, IdFase, IdUm, IdMagazzino, "
            "Quantita) VALUES (1, 7, 70, 'P1', 'TOR', 'PZ', 1, 5);"
            "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES (96, 70, 1, 'L1', 2);"));
    }
};

TEST_F(GiacenzeComponenti, OgniRigaControllataAncheDopoUnaInsufficiente)
{
    TDMIBClv *m = ConProduzione();
    EXPECT_FALSE(m->CheckGiacenzaCompVersamenti(0, QStringLiteral("1, 2"), false));
    // One line for each shortage, P1 before P2 although P2 has the lower row key. SERV gives no
    // line, and the P2 row of deposit 2 adds no second one.
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Articolo <P1> Fase <TOR> Magazzino <1>. Giacenza di magazzino insufficiente\n"
                                         "A:Articolo <P2> Magazzino <1>. Giacenza di magazzino insufficiente"));
    // The returns of the subcontractor, at level 1: said, not refused.
    EXPECT_TRUE(m->CheckGiacenzaCompVersamenti(1, QStringLiteral("7"), false));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Articolo <P1> Lotto <L1> Fase <TOR> Magazzino <1>. Giacenza di magazzino "
                                         "insufficiente"));
    // TipoV 2 and the level 0: nothing read, even of a list that would not do.
    EXPECT_TRUE(m->CheckGiacenzaCompVersamenti(2, QStringLiteral("1) OR (1=1"), false));
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '' WHERE Modulo = 'SPRB' AND NumConfig = '03'"));
    // Deposit 1 was refused above. With the option emptied it passes, and the check below proves
    // that neither of the last two calls said anything.
    EXPECT_TRUE(m->CheckGiacenzaCompVersamenti(0, QStringLiteral("1"), false));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(GiacenzeComponenti, ElencoDiDocumentiNonValido)
{
    TDMIBClv *m = ConProduzione();
    // Each list is refused as a whole, with its text repeated in the message, even when it begins
    // with a valid number. A blank after the comma is allowed, as in the "1, 2" used above.
    for (const char *lista : {"", "1,,2", "1,2) OR (1=1", "uno", "1;2"}) {
        EXPECT_FALSE(m->CheckGiacenzaCompVersamenti(0, QLatin1String(lista), false)) << lista;
        EXPECT_EQ(Messaggi(), QStringLiteral("A:Elenco documenti non valido: <") + QLatin1String(lista) + QLatin1Char('>'));
    }
}

TEST_F(GiacenzeComponenti, LeSegnalazioniRaccolteInUnaFinestra)
{
    TDMIBClv *m = ConProduzione();
    QString titolo, pagina, testo;
    QTimer attesa;
    attesa.setInterval(20);
    // A timer fires only while an event loop runs, so these strings can be filled only while the
    // check is waiting on its window. Looking for the window after the call would be too late.
    // Each tick searches the top-level widgets until the window is visible.
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<TfdlgSegnalazioni *>(w);
            if (!d || !d->isVisible())
                continue;
            // Stopped before the window is closed, so that no later tick handles it again.
            attesa.stop();
            titolo = d->windowTitle();
            pagina = d->pcSegnalazioni->tabText(d->pcSegnalazioni->currentIndex());
            testo = d->Testi[d->pcSegnalazioni->currentIndex()]->toPlainText();
            // Escape closes the window and lets the waiting check return to the test.
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    attesa.start();
    EXPECT_FALSE(m->CheckGiacenzaCompVersamenti(0, QStringLiteral("1"), true));
    EXPECT_EQ(titolo, QStringLiteral("Controllo giacenze componenti"));
    EXPECT_EQ(pagina, QStringLiteral("Insufficienti"));
    // Only part of the text is compared, because deposit 1 is short of P1 as well.
    EXPECT_TRUE(testo.contains(QStringLiteral("Articolo <P2> Magazzino <1>. Giacenza di magazzino insufficiente")));
    EXPECT_FALSE(RaccoltaMessaggiAttiva());
    // The messages went to the window and were not also shown one by one.
    EXPECT_EQ(Messaggi(), QString());
    // A failing read still ends the collection.
    attesa.start();
    // The check reads this table, so dropping it makes the call throw while the collection is on.
    // The timer runs again so that a window opened after all would be closed and not block the
    // test.
    Esegui(QStringLiteral("DROP TABLE PRDVersamentiCD"));
    EXPECT_THROW(m->CheckGiacenzaCompVersamenti(0, QStringLiteral("1"), true), std::exception);
    // The collection state is not held by the module object. If it stayed on after an error, later
    // messages would be gathered instead of shown.
    EXPECT_FALSE(RaccoltaMessaggiAttiva());
}
} // namespace
