// The contacts and activities cockpit without widgets: its to-do and history conditions as a SQL
// Server reads them (Thursday 5 March 2026 is the working date), and what each launcher button
// does for the account in the header.

#include "crm/activities/views/cockpit_regole.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

TParametriCockpit Utente7()
{
    TParametriCockpit p;
    p.IdUtente = 7;
    p.IdContoTp = QStringLiteral("CL");
    p.Oggi = EncodeDate(2026, 3, 5);
    return p;
}

struct Caso {
    const char *Nome;
    std::function<void(TParametriCockpit &)> Imposta;
    QString ToDo;
    QString Storico;
};

const QString BaseToDo = QStringLiteral("T.KMovimenti <> '0' AND A.FlDoList = '1' AND T.FlStato='0' AND ");
const QString BaseSto = QStringLiteral("T.KMovimenti <> '0' AND ");

} // namespace

TEST(CondizioniCockpit, AmbitiContoDestinazioniEAnni)
{
    const auto conto = [](TParametriCockpit &p) { p.IdConto = QStringLiteral("C'01"); };
    const Caso casi[] = {
        {"ambito 0: i movimenti dell'utente, il conto non conta",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 0;
         },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' "), BaseSto + QStringLiteral("D.IdOperatore=N'7' ")},
        {"ambito 1 su un conto",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 1;
         },
         BaseToDo + QStringLiteral("T.IdContoTp='CL' AND T.IdConto='C''01' "),
         BaseSto + QStringLiteral("T.IdContoTp='CL' and T.IdConto='C''01' ")},
        {"ambito 2 su un conto con destinazione gestita",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 2;
             p.FlAbilitaDD = true;
             p.IdDestinazione = 3;
         },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' AND T.IdContoTp='CL' AND T.IdConto='C''01' AND "
                                   "T.IdDestinazione = 3 "),
         BaseSto + QStringLiteral("D.IdOperatore=N'7' AND T.IdContoTp='CL' and T.IdConto='C''01' AND "
                                  "T.IdDestinazione = 3 ")},
        {"la destinazione senza codice non conta",
         [&](TParametriCockpit &p) {
             p.Ambito = 1;
             p.FlAbilitaDD = true;
             p.IdDestinazione = 3;
         },
         BaseToDo + QStringLiteral("T.IdContoTp='CL' "), BaseSto + QStringLiteral("T.IdContoTp='CL' ")},
        {"ambito 1 con ogni tipo: tutte le attività da fare, nessuno storico",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 1;
             p.IdContoTp = QStringLiteral("ZZ");
         },
         BaseToDo.left(BaseToDo.size() - 4),
         BaseSto + QStringLiteral("T.IdContoTp='ZZ' and T.IdConto='C''01' ")},
        {"ambito 2 con ogni tipo: solo l'utente nelle attività da fare",
         [&](TParametriCockpit &p) {
             p.Ambito = 2;
             p.IdContoTp = QStringLiteral("ZZ");
         },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' "),
         BaseSto + QStringLiteral("D.IdOperatore=N'7' AND T.IdContoTp='ZZ' ")},
        {"ambito fuori elenco: né utente né conto",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 7;
         },
         BaseToDo.left(BaseToDo.size() - 4), BaseSto.left(BaseSto.size() - 4)},
        {"agente: solo clienti, provvisori e lead tra le attività da fare dell'utente",
         [](TParametriCockpit &p) { p.Agente = true; },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' AND  T.IdContoTp IN ('CL','CP','LE')  "),
         BaseSto + QStringLiteral("D.IdOperatore=N'7' ")},
        {"utente fornitore, una sola volta anche se agente",
         [](TParametriCockpit &p) {
             p.Fornitore = true;
             p.Agente = true;
         },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' AND  T.IdContoTp IN ('CL','CP','LE')  "),
         BaseSto + QStringLiteral("D.IdOperatore=N'7' ")},
        {"l'agente sul conto non restringe i tipi",
         [&](TParametriCockpit &p) {
             conto(p);
             p.Ambito = 1;
             p.Agente = true;
         },
         BaseToDo + QStringLiteral("T.IdContoTp='CL' AND T.IdConto='C''01' "),
         BaseSto + QStringLiteral("T.IdContoTp='CL' and T.IdConto='C''01' ")},
        {"un anno indietro", [](TParametriCockpit &p) { p.Anni = -1; },
         BaseToDo + QStringLiteral("D.IdOperatore=N'7' AND  T.DataInizio >= '03/05/2025' "),
         BaseSto + QStringLiteral("D.IdOperatore=N'7' AND T.DataInizio >= '03/05/2025' ")},
    };
    for (const Caso &c : casi) {
        TParametriCockpit p = Utente7();
        c.Imposta(p);
        EXPECT_EQ(CondizioneToDoCockpit(p), c.ToDo) << c.Nome;
        EXPECT_EQ(CondizioneStoricoCockpit(p), c.Storico) << c.Nome;
    }
    EXPECT_EQ(OrdineCockpit(), QStringLiteral("T.DataInizio DESC, T.OraIni DESC"));
}

TEST(LanciatoreCockpit, OgniPulsantePerTipoECodice)
{
    using P = TPulsanteCockpit;
    using A = TAzioneCockpit;
    const auto s = [](const char *t) { return A{A::Scelta, QLatin1String(t)}; };
    struct Riga {
        P Pulsante;
        A SenzaCodice; // kind CL, no code
        A ClienteC1;   // kind CL, code C1
        A FornitoreF1; // kind FO, code F1
        A LeadL1;      // kind LE, code L1
    };
    const A errore{A::Errore, QStringLiteral("Indicare un codice conto !")};
    const Riga righe[] = {
        {P::Lead, s("WLRA0027F"), s("WLRA0027F"), s("WLRA0027F"), s("WLRA0027F")},
        {P::StampaLead, s("WLRA0030D_S"), s("WLRA0030D_S"), s("WLRA0030D_S"), s("WLRA0030D_S")},
        {P::ImportLead, s("WLRA0201D"), s("WLRA0201D"), s("WLRA0201D"), s("WLRA0201D")},
        {P::ClientiProvvisori, s("WLRA0100F"), s("WLRA0100F"), s("WLRA0100F"), s("WLRA0100F")},
        {P::TrasformaClienti, s("WLRA0019D"), s("WLRA0019D"), s("WLRA0019D"), s("WLRA0019D")},
        {P::Clienti, s("WLRA0051F;"), s("WLRA0051F;C1"), s("WLRA0051F"), s("WLRA0051F")},
        {P::FornitoriProvvisori, s("WLRA0103F"), s("WLRA0103F"), s("WLRA0103F"), s("WLRA0103F")},
        {P::TrasformaFornitori, s("WLRA0104D"), s("WLRA0104D"), s("WLRA0104D"), s("WLRA0104D")},
        {P::Fornitori, s("WLRA0052F"), s("WLRA0052F"), s("WLRA0052F;F1"), s("WLRA0052F")},
        {P::StampaAnagrafiche, s("WLRA0022D_S"), s("WLRA0022D_S"), s("WLRA0022D_S"), s("WLRA0022D_S")},
        {P::EmailAnagrafiche, A{}, A{}, A{}, A{}},
        {P::Movimenti, s("WLRA0013F"), A{A::MovimentiConto, {}}, A{A::MovimentiConto, {}},
         A{A::MovimentiConto, {}}},
        {P::Pratiche, s("WLRA0026F"), s("WLRA0026F"), s("WLRA0026F"), s("WLRA0026F")},
        {P::Appunti, s("WLRA0038F"), s("WLRA0038F"), s("WLRA0038F"), s("WLRA0038F")},
        {P::Appuntamento, A{A::Appuntamento, {}}, A{A::Appuntamento, {}}, A{A::Appuntamento, {}},
         A{A::Appuntamento, {}}},
        {P::ToDo, s("WLRA0015D"), A{A::ToDoConto, {}}, A{A::ToDoConto, {}}, A{A::ToDoConto, {}}},
        {P::AnalisiMovimenti, s("WLRA0017D"), s("WLRA0017D;CLC1"), s("WLRA0017D;FOF1"), s("WLRA0017D;LEL1")},
        {P::AnalisiPratiche, s("WLRA0034D;CL"), s("WLRA0034D;CLC1"), s("WLRA0034D;FOF1"),
         s("WLRA0034D;LEL1")},
        {P::ListeClientiFornitori, s("WLRA0022D_PC"), s("WLRA0022D_PC"), s("WLRA0022D_PC"),
         s("WLRA0022D_PC")},
        {P::ListeLead, s("WLRA0030D_PL"), s("WLRA0030D_PL"), s("WLRA0030D_PL"), s("WLRA0030D_PL")},
        {P::GestioneMassiva, s("WLRA0042F"), s("WLRA0042F"), s("WLRA0042F"), s("WLRA0042F")},
        {P::FlussoDocumentale, errore, A{A::FlussoClienti, {}}, A{A::FlussoFornitori, {}}, A{}},
        {P::BusinessIntelligence, A{A::BusinessIntelligence, {}}, A{A::BusinessIntelligence, {}},
         A{A::BusinessIntelligence, {}}, A{A::BusinessIntelligence, {}}},
    };
    const auto testo = [](const A &a) { return std::to_string(int(a.Tipo)) + " " + a.Testo.toStdString(); };
    for (const Riga &r : righe) {
        const int n = int(r.Pulsante);
        EXPECT_EQ(testo(AzionePulsanteCockpit(r.Pulsante, QStringLiteral("CL"), QString())),
                  testo(r.SenzaCodice))
            << n;
        EXPECT_EQ(testo(AzionePulsanteCockpit(r.Pulsante, QStringLiteral("CL"), QStringLiteral("C1"))),
                  testo(r.ClienteC1))
            << n;
        EXPECT_EQ(testo(AzionePulsanteCockpit(r.Pulsante, QStringLiteral("FO"), QStringLiteral("F1"))),
                  testo(r.FornitoreF1))
            << n;
        EXPECT_EQ(testo(AzionePulsanteCockpit(r.Pulsante, QStringLiteral("LE"), QStringLiteral("L1"))),
                  testo(r.LeadL1))
            << n;
    }
    // Provisional accounts open on their own registries.
    EXPECT_EQ(AzionePulsanteCockpit(P::ClientiProvvisori, QStringLiteral("CP"), QStringLiteral("P1")),
              s("WLRA0100F;P1"));
    EXPECT_EQ(AzionePulsanteCockpit(P::FornitoriProvvisori, QStringLiteral("FP"), QStringLiteral("P2")),
              s("WLRA0103F;P2"));
}
