// The cycle and phase readers, the phase check, the heads of bills and sheets, the alternatives and
// the module tests, with and without production.
#include "ditta_cicli.h"

#include "context/moduli.h"
#include "context/servizi_magazzino.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_tk.h"

namespace
{
using Cicli = DittaCicli;

// The phases a read opened, in its order, as "phase/sequence".
QString FasiLette(TXQuery &q)
{
    // First rewinds, so the whole read is listed wherever the cursor stood, and the walk leaves q
    // at its end. An empty read gives an empty string.
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldByName(QStringLiteral("IdFase"))->AsString() + QLatin1Char('/') +
                 q.FieldByName(QStringLiteral("NumSequenza"))->AsString();
    return r.join(QLatin1Char(' '));
}

// Here the cycle comes from CLVArticoliFasi. Of the six rows of P1 three survive: OBS falls for
// its FlUtilizzo in CLVFasi, NOREG for want of a registry row, RIGAOFF for its own FlUtilizzo. The
// return value is the number of rows read, and the order is passed as SQL text that must use the
// statement's alias S.
TEST_F(Cicli, LetturaDelCicloSenzaProduzione)
{
    TDMIBClv *m = SenzaProduzione();
    TXQuery q;
    q.SetDatabase(&Db);
    // Only registered, usable phases of usable rows; the date and alternative take no part.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(1990, 1, 1), -1,
                                       QStringLiteral("S.NumSequenza")),
              3);
    EXPECT_EQ(FasiLette(q), QStringLiteral("TOR/10 VER/20 EST/30"));
    EXPECT_TRUE(q.Active()); // left open for the caller
    // The filter goes by FlFaseEsterna, which is 1 for EST alone: two internal phases, one
    // external.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfInterne, QStringLiteral("P1"), QString(), 0, 0, QStringLiteral("S.IdFase")),
              2);
    EXPECT_EQ(FasiLette(q), QStringLiteral("TOR/10 VER/20"));
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfEsterne, QStringLiteral("P1"), QString(), 0, 0, QString()), 1);
    // A variant's rows stand alone: V1 has its single TOR row and takes nothing from those of the
    // empty variant.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QStringLiteral("V1"), 0, 0, QString()), 1);
    // No cycle, and a code with a quote that stays a literal.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P2"), QString(), 0, 0, QString()), 0);
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("O'K' OR 1=1 --"), QString(), 0, 0, QString()), 0);
    // By the key of a bill of materials: its product's cycle.
    EXPECT_EQ(m->LeggiCicloPerKScheda(&q, tlcfTutte, 7, GC(2024, 5, 1), QStringLiteral("S.NumSequenza")), 3);
    // Bill 7 is valid through 2024 only, so the date that took no part above decides here: in 2025
    // no head is found and the count is 0.
    EXPECT_EQ(m->LeggiCicloPerKScheda(&q, tlcfTutte, 7, GC(2025, 5, 1), QString()), 0);
}

// With production the path goes from article, date and alternative to a sheet in
// PRDArticoliSchedeT, then by the sheet's IdCiclo to the rows of PRDCicliFasi. P1 with alternative
// 1 on 1 March 2024 reaches sheet 1 and cycle C1, whose five phases lose OBS and NOREG. The order
// text uses C, the alias of the phase rows, where the other reader took S.
TEST_F(Cicli, LetturaDelCicloConProduzione)
{
    TDMIBClv *m = ConProduzione();
    TXQuery q;
    q.SetDatabase(&Db);
    // Alternative 1, valid in 2024: the unregistered and the obsolete phases are not read.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(2024, 3, 1), 1,
                                       QStringLiteral("C.NumSequenza")),
              3);
    EXPECT_EQ(FasiLette(q), QStringLiteral("TOR/10 VER/20 EST/30"));
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfEsterne, QStringLiteral("P1"), QString(), GC(2024, 3, 1), 1, QString()), 1);
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfInterne, QStringLiteral("P1"), QString(), GC(2024, 3, 1), 1, QString()), 2);
    // The alternative is an equality: -1 reads nothing, 0 only alternative 0.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(2024, 3, 1), -1, QString()), 0);
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(2024, 3, 1), 0, QString()), 0);
    // P2's one sheet is stored as alternative 0, so the same value that finds nothing for P1 finds
    // its single phase.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P2"), QString(), GC(2024, 3, 1), 0, QString()), 1);
    // Out of the validity.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(2025, 3, 1), 1, QString()), 0);
    // Sheet 1 ended with 2024, while alternative 2 runs on and leads to cycle C2, with VER and
    // EST.
    EXPECT_EQ(m->LeggiCicloPerProdotto(&q, tlcfTutte, QStringLiteral("P1"), QString(), GC(2025, 3, 1), 2, QString()), 2);
    // By the key of a sheet: its cycle, alternative 0 whatever the sheet's own.
    EXPECT_EQ(m->LeggiCicloPerKScheda(&q, tlcfTutte, 3, GC(2025, 1, 1), QString()), 1);
    // Sheet 1 is valid on this date but belongs to alternative 1, so reading it as 0 gives
    // nothing; sheet 3 gives its row because its own alternative is 0.
    EXPECT_EQ(m->LeggiCicloPerKScheda(&q, tlcfTutte, 1, GC(2024, 1, 1), QString()), 0);
    // TipoRicerca 1 also filters the cycle.
    EXPECT_EQ(m->LeggiCicloBase(&q, tlcfTutte, 1, QStringLiteral("C2"), QStringLiteral("P1"), QString(), GC(2025, 3, 1), 2,
                                QString()),
              2);
    // Alternative 2 of P1 points at C2, so asking for C1 contradicts the sheet and gives 0 instead
    // of falling back on either.
    EXPECT_EQ(m->LeggiCicloBase(&q, tlcfTutte, 1, QStringLiteral("C1"), QStringLiteral("P1"), QString(), GC(2025, 3, 1), 2,
                                QString()),
              0);
}

// Locate: found only on the exact codes; with production the alternative (unless -1) and the dates.
TEST_F(Cicli, LaFaseDelCicloSiTrovaSoloComeScritta)
{
    // The last two numbers have different sources. Without production they are the row's
    // FlControllaFase and FlTipoValFP, 1 and 3 for VER. With production controllo is 1 in these
    // cases when the phase has a previous one, and tipoVal is the article's, 2 for P2, or the
    // company's 4 where the article has 0.
    struct Caso {
        bool produzione;
        const char *prodotto, *fase;
        TDateTime data;
        int alternativa;
        bool trovata;
        const char *prec, *succ;
        int controllo, tipoVal;
        bool obsoleta;
    };
    // The same VER has different neighbours by alternative: in C1 it follows TOR, in C2 it opens
    // the cycle. In March 2025 only sheet 2 is still valid, so -1 lands on C2 and the previous
    // phase is empty.
    const Caso casi[] = {
        {false, "P1", "VER", 0, 0, true, "TOR", "EST", 1, 3, false},
        {false, "P1", "TOR", 0, 0, true, "", "VER", 0, 0, false},
        {false, "p1", "VER", 0, 0, false, "", "", 0, 0, false},  // the server finds it, the case does not match
        {false, "P1", "ver", 0, 0, false, "", "", 0, 0, false},
        {false, "P1", "OBS", 0, 0, true, "EST", "", 1, 0, false}, // the row is usable: FlUtilizzo is the row's
        {false, "P1", "RIGAOFF", 0, 0, false, "", "", 0, 0, false},
        {false, "P1", "NOREG", 0, 0, true, "", "", 0, 0, false},
        {true, "P1", "VER", GC(2024, 3, 1), 1, true, "TOR", "EST", 1, 4, false}, // FlTipoValFP 0: the company's
        {true, "P1", "VER", GC(2025, 3, 1), -1, true, "", "EST", 0, 4, false}, // any alternative valid then
        {true, "P1", "VER", GC(2024, 3, 1), 2, true, "", "EST", 0, 4, false},
        {true, "P1", "VER", GC(2025, 3, 1), 1, false, "", "", 0, 0, false},
        {true, "P1", "OBS", GC(2024, 3, 1), 1, true, "EST", "", 1, 4, true},
        {true, "P1", "NOREG", GC(2024, 3, 1), 1, true, "", "", 0, 4, false}, // not registered, still found
        {true, "P2", "TOR", GC(2024, 3, 1), -1, true, "", "", 0, 2, false},
        {true, "P1", "Ver", GC(2024, 3, 1), -1, false, "", "", 0, 0, false},
        {true, "P1", "TOR", GC(2023, 3, 1), -1, false, "", "", 0, 0, false},
    };
    for (const Caso &c : casi) {
        // Each case gets a new module, and d comes from it, so no result of an earlier case can
        // show through; both pointers are good only for this turn.
        TDMIBClv *m = c.produzione ? ConProduzione() : SenzaProduzione();
        TXDatiCicloFase *d = m->DatiCicloFase();
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.produzione).arg(QLatin1String(c.prodotto), QLatin1String(c.fase)).arg(c.alternativa).toStdString());
        EXPECT_EQ(d->Locate(QLatin1String(c.prodotto), QString(), QLatin1String(c.fase), c.data, c.alternativa), c.trovata);
        // The codes asked for stay in the reader as the caller wrote them, even on a miss: after
        // looking for p1 the field holds p1, while the fields found are empty or zero.
        EXPECT_EQ(d->FIdProdotto, QLatin1String(c.prodotto));
        EXPECT_EQ(d->FIdFase, QLatin1String(c.fase));
        EXPECT_EQ(d->FIdFasePrec, QLatin1String(c.prec));
        EXPECT_EQ(d->FIdFaseSucc, QLatin1String(c.succ));
        EXPECT_EQ(d->FFlControllaFase, c.controllo);
        EXPECT_EQ(d->FFlTipoValFP, c.tipoVal);
        EXPECT_EQ(d->FObsoleto, c.obsoleta);
        // Taken from DataAttivazione in the settings of SPRB 01 and filled also when the phase is
        // not found; without production it stays 0.
        EXPECT_EQ(d->FDataAttivazione, c.produzione ? GC(2024, 1, 1) : 0.0);
    }
}

// Two kinds of answer are told apart. The module tests look at the current user's list at every
// call, while the reader keeps the flag that held when the module was made. Once SPRB is set,
// ModuloProduzione_Attivo turns true, but FModuloProduzione stays false and the search descriptor
// stays the one of SCLV.
TEST_F(Cicli, IlFlagDelLettoreSiFissaAllaCreazioneITestNo)
{
    TDMIBClv *m = SenzaProduzione();
    EXPECT_FALSE(m->ModuloProduzione_Attivo());
    EXPECT_TRUE(m->MagazzinoFasi_Attivo());
    // Written straight to the user: going through Crea would make a new module with the flag
    // already set, and the difference would not show.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRB")});
    EXPECT_TRUE(m->ModuloProduzione_Attivo());
    EXPECT_TRUE(ModuloProduzioneAttivo());
    EXPECT_FALSE(m->DatiCicloFase()->FModuloProduzione);
    EXPECT_EQ(m->RicercaFase_NomeDescrittore(), QStringLiteral("SCLV|CLVFasiArticolo"));
    // The three tests per module list.
    struct Caso {
        QStringList moduli;
        bool fasi, produzione, modulo;
    };
    // SCLV alone passes the first two tests but is not the production module; SPRL passes only
    // Produzione_Attivo.
    const Caso casi[] = {
        {{}, false, false, false},
        {{QStringLiteral("SCLV")}, true, true, false},
        {{QStringLiteral("SPRB")}, true, true, true},
        {{QStringLiteral("SPRL")}, false, true, false},
        {{QStringLiteral("BMAG"), QStringLiteral("SCOM")}, false, false, false},
    };
    for (const Caso &c : casi) {
        UtenteCorrente().Moduli = TStringList(c.moduli);
        EXPECT_EQ(m->MagazzinoFasi_Attivo(), c.fasi) << c.moduli.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m->Produzione_Attivo(), c.produzione) << c.moduli.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(m->ModuloProduzione_Attivo(), c.modulo) << c.moduli.join(QLatin1Char(',')).toStdString();
    }
    // The services for the other folders while the module lives.
    EXPECT_EQ(ServiziCicli(), static_cast<IServiziCicli *>(m));
    // Destroying the module must withdraw it from the global access points, or the other folders
    // would call a dead object. From here on m dangles.
    Modulo.reset();
    EXPECT_EQ(ServiziCicli(), nullptr);
    EXPECT_EQ(DMIBClv(), nullptr);
}

TEST_F(Cicli, EsistenzaDelCiclo)
{
    TDMIBClv *m = SenzaProduzione();
    // No data carries alternative 99 or date 0, so true shows that neither is looked at without
    // production. The code must match in case too, hence the false for p1.
    EXPECT_TRUE(m->CLV_CheckCicloLav(QStringLiteral("P1"), QString(), 0, 99));
    EXPECT_FALSE(m->CLV_CheckCicloLav(QStringLiteral("p1"), QString(), 0, 0));
    EXPECT_FALSE(m->CLV_CheckCicloLav(QStringLiteral("P2"), QString(), 0, 0));
    // The module's own query is closed again after the answer, unlike the reads above, which leave
    // the caller's query open.
    EXPECT_FALSE(m->SQL(QStringLiteral("qEsisteCiclo"))->Active());
    // Crea destroys the former module, so m must be taken again. On 1 January 2025 P1 has only
    // alternative 2 left, yet asking for 1 answers true.
    m = ConProduzione();
    // Any alternative, whatever the phases' usability.
    EXPECT_TRUE(m->CLV_CheckCicloLav(QStringLiteral("P1"), QString(), GC(2025, 1, 1), 1));
    EXPECT_TRUE(m->CLV_CheckCicloLav(QStringLiteral("P2"), QString(), GC(2025, 1, 1), -1));
    EXPECT_FALSE(m->CLV_CheckCicloLav(QStringLiteral("P1"), QString(), GC(2023, 12, 31), 1));
    // No sheet names P1 with V1, and those of the empty variant do not stand in for it.
    EXPECT_FALSE(m->CLV_CheckCicloLav(QStringLiteral("P1"), QStringLiteral("V1"), GC(2024, 6, 1), 1));
}

TEST_F(Cicli, ControlloDellaFase)
{
    TDMIBClv *m = ConProduzione();
    // Starting values that no call below returns, so an output left unwritten would show.
    QString p = QStringLiteral("x"), s = QStringLiteral("y");
    int cf = 9;
    // A work-order line that exists answers without the cycle (even an unknown product).
    EXPECT_TRUE(m->CLV_ControllaDatiFase(true, QStringLiteral("NESSUNO"), QString(), QStringLiteral("ZZZ"), p, s, cf,
                                         GC(2024, 3, 1), 1, 12));
    // Key 12 is VER of production order 1, with TOR before and EST after it; cf is 1 because there
    // is a previous phase.
    EXPECT_EQ(p, QStringLiteral("TOR"));
    EXPECT_EQ(s, QStringLiteral("EST"));
    EXPECT_EQ(cf, 1);
    EXPECT_EQ(Messaggi(), QString());
    // A missing line falls back to the cycle.
    EXPECT_TRUE(m->CLV_ControllaDatiFase(true, QStringLiteral("P1"), QString(), QStringLiteral("EST"), p, s, cf,
                                         GC(2024, 3, 1), 1, 999));
    EXPECT_EQ(p, QStringLiteral("VER"));
    // OBS as the next phase shows that the cycle answered: C1 has it after EST, while production
    // order 1 ends with EST.
    EXPECT_EQ(s, QStringLiteral("OBS"));
    // Not in the cycle: said, outputs empty.
    EXPECT_FALSE(m->CLV_ControllaDatiFase(true, QStringLiteral("P1"), QString(), QStringLiteral("XX"), p, s, cf,
                                          GC(2024, 3, 1), 1, 0));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Fase <XX> non presente nel ciclo di lavorazione del prodotto <P1>"));
    // The previous call left VER and OBS here. A failure must wipe them, or a caller that went on
    // would work with another phase's neighbours.
    EXPECT_TRUE(p.isEmpty() && s.isEmpty());
    EXPECT_EQ(cf, 0);
    // Obsolete: the question, No by default leaves the outputs empty; Yes fills them.
    EXPECT_FALSE(m->CLV_ControllaDatiFase(true, QStringLiteral("P1"), QString(), QStringLiteral("OBS"), p, s, cf,
                                          GC(2024, 3, 1), 1, 0));
    EXPECT_EQ(Messaggi(), QStringLiteral("D:La fase <OBS> risulta obsoleta e non utilizzabile. Proseguo ?"));
    EXPECT_TRUE(p.isEmpty() && s.isEmpty());
    // Queued before the call, because the question is answered as soon as it is asked; with
    // nothing queued the default applies, as above.
    Ui.RispondiIndice(0); // Yes
    EXPECT_TRUE(m->CLV_ControllaDatiFase(true, QStringLiteral("P1"), QString(), QStringLiteral("OBS"), p, s, cf,
                                         GC(2024, 3, 1), 1, 0));
    EXPECT_EQ(p, QStringLiteral("EST"));
    EXPECT_EQ(cf, 1);
    // Takes away the question just asked, so that the empty text expected at the end speaks only
    // of the two silent calls.
    Messaggi();
    // Without the check: nothing said, the obsolete phase simply found.
    EXPECT_TRUE(m->CLV_ControllaDatiFase(false, QStringLiteral("P1"), QString(), QStringLiteral("OBS"), p, s, cf,
                                         GC(2024, 3, 1), 1, 0));
    EXPECT_FALSE(m->CLV_ControllaDatiFase(false, QStringLiteral("P1"), QString(), QStringLiteral("XX"), p, s, cf,
                                          GC(2024, 3, 1), 1, 0));
    EXPECT_EQ(Messaggi(), QString());
}

// The neighbours come from the production order's own rows, not from the cycle: order 1 has 11, 12
// and 13 for TOR, VER and EST, order 2 has only 21, which is therefore first and last at once. An
// unknown key gives false and leaves the outputs alone, and it does not count as a last phase
// either.
TEST_F(Cicli, FasiVicineDellaRigaDiLavoro)
{
    TDMIBClv *m = SenzaProduzione();
    struct Caso {
        int kodl;
        bool esiste;
        const char *prec, *succ;
        int cf;
        bool ultima;
        const char *successiva;
    };
    // FlCF starts at 7: it becomes 1 with a previous phase and stays otherwise.
    const Caso casi[] = {
        {11, true, "", "VER", 7, false, "VER"}, {12, true, "TOR", "EST", 1, false, "EST"},
        {13, true, "VER", "", 1, true, ""},     {21, true, "", "", 7, true, ""},
        {0, false, "p", "s", 7, false, ""},     {-5, false, "p", "s", 7, false, ""},
    };
    for (const Caso &c : casi) {
        // Non-empty starts tell an output that was emptied from one never touched: key 11 must
        // turn p into an empty string, key 0 must leave it at "p".
        QString p = QStringLiteral("p"), s = QStringLiteral("s");
        int cf = 7;
        EXPECT_EQ(m->CalcolaDatiFaseODL(c.kodl, p, s, cf), c.esiste) << c.kodl;
        EXPECT_EQ(p, QLatin1String(c.prec)) << c.kodl;
        EXPECT_EQ(s, QLatin1String(c.succ)) << c.kodl;
        EXPECT_EQ(cf, c.cf) << c.kodl;
        EXPECT_EQ(m->UltimaFaseODP(c.kodl), c.ultima) << c.kodl;
        EXPECT_EQ(m->CalcolaFaseSuccessivaODL(c.kodl), QLatin1String(c.successiva)) << c.kodl;
    }
}

// Heads of bills and of sheets come out under the same column names, so a caller reads both alike:
// IdCiclo is DistintaBase's IdScheda without production and the sheet's IdCiclo with it. The
// caller's dataset is left open on the head found.
TEST_F(Cicli, TesteDiDistinteESchede)
{
    TXSQLDataSet q;
    q.SetSQLConnection(&Db);
    TDMIBClv *m = SenzaProduzione();
    EXPECT_TRUE(m->GetDatiTestaDBSKByKScheda(&q, 7, GC(2024, 2, 1)));
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName(QStringLiteral("IdCiclo"))->AsString(), QStringLiteral("SCH1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("IdCostoProd"))->AsString(), QStringLiteral("CPB"));
    // The key alone is not enough: bill 7 ended with 2024.
    EXPECT_FALSE(m->GetDatiTestaDBSKByKScheda(&q, 7, GC(2025, 2, 1)));
    EXPECT_TRUE(m->GetDatiTestaDBSKByProdotto(&q, QStringLiteral("P1"), QString(), GC(2024, 2, 1)));
    EXPECT_TRUE(q.Active());
    EXPECT_FALSE(m->GetDatiTestaDBSKByProdotto(&q, QStringLiteral("p1"), QString(), GC(2024, 2, 1)));
    // Argument 2 gives the bare SELECT, ending in a blank so that a clause can follow; 0, further
    // down, adds the conditions by article and date.
    EXPECT_EQ(m->DatiTestaDBSK_SetCommandText(2),
              QStringLiteral("SELECT D.KDistintaB AS KDistinta, D.IdProdotto, D.IdVariante, D.IdScheda AS IdCiclo, "
                             "D.IdCostoProd, D.DataInizio, D.DataFine FROM DistintaBase D "));
    // The production test is asked of the module at every call.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRB")});
    // The parameter :Data occurs twice, for the start and the end of the validity, and both limits
    // are included.
    EXPECT_EQ(m->DatiTestaDBSK_SetCommandText(0),
              QStringLiteral("SELECT D.KSchedaTecT AS KDistinta, D.IdProdotto, D.IdVariante, T.IdCiclo, D.IdCostoProd, "
                             "D.DataInizio, D.DataFine FROM PRDArticoliSchedeT D INNER JOIN PRDSchedaTecnicaT T ON "
                             "T.KSchedaTecT = D.KSchedaTecT WHERE D.IdProdotto = :IdProdotto AND D.IdVariante = "
                             ":IdVariante AND D.DataInizio <= :Data AND D.DataFine >= :Data"));
    EXPECT_TRUE(m->GetDatiTestaDBSKByKScheda(&q, 2, GC(2030, 2, 1)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("IdCiclo"))->AsString(), QStringLiteral("C2"));
    // Both sheets of P1 are valid on this date; more than one match still gives true.
    EXPECT_TRUE(m->GetDatiTestaDBSKByProdotto(&q, QStringLiteral("P1"), QString(), GC(2024, 2, 1)));
    EXPECT_FALSE(m->GetDatiTestaDBSKByProdotto(&q, QStringLiteral("P3"), QString(), GC(2024, 2, 1)));
}

// The choice goes in two steps: the customer's row in PRDAltClienti with the newest DataInizio not
// after the date, then the sheet with FlAltPref 1 valid on that date, and 0 when neither exists.
// For customer C1 on 1 June 2024 the rows of January (2) and June (1) both qualify, and June wins
// on its very first day.
TEST_F(Cicli, AlternativaPreferita)
{
    TDMIBClv *m = ConProduzione();
    struct Caso {
        const char *cliente;
        TDateTime data;
        int alternativa;
    };
    // C1 is a customer here; the cycle with the same code has no part in it.
    const Caso casi[] = {
        {"C1", GC(2024, 3, 1), 2},   // the customer's, from January
        {"C1", GC(2024, 6, 1), 1},   // the newest starting on or before the date
        {"C1", GC(2029, 12, 31), 1}, //
        {"C1", GC(2030, 1, 1), 2},
        {"C1", GC(2023, 6, 1), 0},   // nothing of the customer nor preferred then
        {"C9", GC(2024, 3, 1), 1},   // no preference: the preferred alternative
        {"", GC(2024, 3, 1), 1},
        {"", GC(2025, 3, 1), 0},     // the preferred one ended with 2024
        {"O'K", GC(2024, 3, 1), 1},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(m->TrovaAlternativa(QStringLiteral("P1"), QString(), c.data, QLatin1String(c.cliente)), c.alternativa)
            << c.cliente << " " << c.data;
    EXPECT_FALSE(m->SQL(QStringLiteral("XSQLCercaAlternativaCli"))->Active());
    EXPECT_FALSE(m->SQL(QStringLiteral("XSQLCercaAlternativa"))->Active());
    // Either flag off: 0, preferences or not.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesAlternative=1' WHERE Modulo = 'SPRB' AND "
                          "NumConfig = '02'"));
    // With both flags on, C1 would get 2 on this date, so the 0 comes from the missing
    // FlTipoAltPref. Esegui has emptied the settings, which makes the change visible.
    EXPECT_EQ(m->TrovaAlternativa(QStringLiteral("P1"), QString(), GC(2024, 3, 1), QStringLiteral("C1")), 0);
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlTipoAltPref=1' WHERE Modulo = 'SPRB' AND "
                          "NumConfig = '02'"));
    // Here the preferred alternative 1 would have come, customer or not; without FlGesAlternative
    // it is 0.
    EXPECT_EQ(m->TrovaAlternativa(QStringLiteral("P1"), QString(), GC(2024, 3, 1), QString()), 0);
}

TEST_F(Cicli, RicercaDellaFase)
{
    TDMIBClv *m = ConProduzione();
    EXPECT_EQ(m->RicercaFase_NomeDescrittore(), QStringLiteral("SPRB|PRDFasiProdottoAlt"));
    // The result is text to stand after WHERE, so codes become literals with doubled quotes and
    // the date is written out. The caller's extra piece goes last as it is, its own AND included.
    EXPECT_EQ(m->RicercaFase_ImpostaWHERE(QStringLiteral("O'K"), QStringLiteral("V1"), GC(2024, 3, 1), 2,
                                          QStringLiteral("AND 1 = 1")),
              QStringLiteral(" PRDArticoliSchedeT.IdProdotto = N'O''K' AND PRDArticoliSchedeT.IdVariante = N'V1' AND "
                             "PRDArticoliSchedeT.IdAlternativa = 2 AND '2024-03-01 00:00:00' BETWEEN "
                             "PRDArticoliSchedeT.DataInizio AND PRDArticoliSchedeT.DataFine AND 1 = 1"));
    // An empty variant and alternative -1 drop their conditions, which widens the search to all
    // variants and alternatives valid on the date.
    EXPECT_EQ(m->RicercaFase_ImpostaWHERE(QStringLiteral("P1"), QString(), GC(2024, 3, 1), -1, QString()),
              QStringLiteral(" PRDArticoliSchedeT.IdProdotto = N'P1' AND '2024-03-01 00:00:00' BETWEEN "
                             "PRDArticoliSchedeT.DataInizio AND PRDArticoliSchedeT.DataFine"));
    // The edit's search points at the descriptor once.
    TKDBEdit edit;
    m->RicercaFase_ImpostaDescrittore(&edit);
    // An ASSERT, because the next line dereferences the search.
    ASSERT_NE(edit.Ricerca(), nullptr);
    EXPECT_EQ(edit.Ricerca()->Descrittore, QStringLiteral("SPRB|PRDFasiProdottoAlt"));
    QWidget altro;
    // A widget of another kind: the call must simply return.
    m->RicercaFase_ImpostaDescrittore(&altro);
    Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SPRB' AND NumConfig = '02'"));
    // With the row of settings deleted alternatives are off: the descriptor loses its Alt ending,
    // and the condition leaves out alternative 2 although it is passed. Name and condition must
    // change together, since the one names the search and the other filters it.
    EXPECT_EQ(m->RicercaFase_NomeDescrittore(), QStringLiteral("SPRB|PRDFasiProdotto"));
    EXPECT_EQ(m->RicercaFase_ImpostaWHERE(QStringLiteral("P1"), QString(), GC(2024, 3, 1), 2, QString()),
              QStringLiteral(" PRDArticoliSchedeT.IdProdotto = N'P1' AND '2024-03-01 00:00:00' BETWEEN "
                             "PRDArticoliSchedeT.DataInizio AND PRDArticoliSchedeT.DataFine"));
    m = SenzaProduzione();
    // Without production the table changes, and date and alternative vanish from the condition;
    // the variant stays.
    EXPECT_EQ(m->RicercaFase_ImpostaWHERE(QStringLiteral("P1"), QStringLiteral("V1"), GC(2024, 3, 1), 2, QString()),
              QStringLiteral(" CLVArticoliFasi.IdProdotto = N'P1' AND CLVArticoliFasi.IdVariante = N'V1'"));
}
} // namespace
