// The selection wizards' condition: each filter alone and all together as SQL Server text, the
// lead wizard's differences, the precedence of typed values and multiple selections, agent users,
// the visit tour's mode; then, on a small company, the accounts each condition really selects
// (concatenated keys, block state, quoted numbers, apostrophes, wildcards).

#include "crm/lists/selection/condizione_selezione.h"

#include "base/tdatetime.h"
#include "crm/lists/selection/regole_codifiche.h"
#include "data/query.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

namespace
{

// A record as a new wizard record starts: "any" everywhere, both kinds of destination.
TRecordSelezione Base(TTipoSelezione tipo = TTipoSelezione::Conti)
{
    TRecordSelezione r;
    r.Imposta("xcomPrivacy", 99).Imposta("FlDestinazioni", 2);
    if (tipo == TTipoSelezione::Conti)
        r.Imposta("xcomFlBloccata", 2);
    for (int n = 1; n <= 5; ++n)
        r.Imposta(QStringLiteral("xcomFlag%1").arg(n), -1);
    for (const char *c : {"xcomFlMail", "xcomFlFax", "xcomFlTeleM", "xcomFlSms"})
        r.Imposta(QLatin1String(c), 2);
    return r;
}

QString Condizione(const TRecordSelezione &r, const TMultiSelezioni &sel = {}, TTipoSelezione tipo = TTipoSelezione::Conti,
                   int modo = 1, TTipoDataBase server = tdbSQLServer)
{
    TContestoSelezione c;
    c.Tipo = tipo;
    c.Modo = modo;
    c.Server = server;
    return CondizioneSelezione(r, sel, c);
}

QString Solo(const QString &pezzo) { return QString(QStringLiteral("C.IdStato <> '10' AND ") + pezzo).chopped(5); }

struct CasoRiga {
    const char *Nome;
    std::vector<std::pair<const char *, QVariant>> Valori;
    int Multi;           // subject of a multiple selection, -1 none
    const char *Lista;   // its list
    const char *Atteso;  // the piece, with its closing " AND "
};

TEST(CondizioneSelezione, OgniRigaDaSolaComeSQLServer)
{
    const QVariant giorno = EncodeDate(2024, 3, 10);
    const std::vector<CasoRiga> casi = {
        {"nessun filtro", {}, -1, "", ""},
        {"codice da", {{"IdContoDa", "C001"}}, -1, "", " C.IdConto >= N'C001' AND "},
        {"codice a", {{"IdContoA", "C009"}}, -1, "", " C.IdConto <= N'C009' AND "},
        {"ragione da/a", {{"RagioneDa", "A"}, {"RagioneA", "M"}}, -1, "",
         " C.RagioneSociale >= N'A' AND  C.RagioneSociale <= N'M' AND "},
        {"parte del nome con apice", {{"RagioneSociale", "D'Amico"}}, -1, "",
         " C.RagioneSociale LIKE N'%D''Amico%' AND "},
        {"date", {{"DaData", giorno}, {"AData", giorno}}, -1, "",
         " C.DataCreazione >= '03/10/2024' AND  C.DataCreazione <= '03/10/2024' AND "},
        {"mastri", {{"IdMastroDa", "01"}, {"IdMastroA", "02"}}, -1, "",
         " C.IdMastro >= N'01' AND  C.IdMastro <= N'02' AND "},
        {"cap", {{"IdCapDa", "10100"}, {"IdCapA", "10199"}}, -1, "", " C.IdCap >= N'10100' AND  C.IdCap <= N'10199' AND "},
        {"localita", {{"Localita", "Tor"}}, -1, "", " C.Localita LIKE N'%Tor%' AND "},
        {"provincia", {{"IdProvinciaDa", "TO"}}, -1, "", " C.IdProvincia >= N'TO' AND "},
        {"nazione", {{"IdNazioneA", "IT"}}, -1, "", " C.IdNazione <= N'IT' AND "},
        {"pagamento", {{"IdPagamentoDa", "R30"}}, -1, "", " C.IdPagamento >= N'R30' AND "},
        {"attivita", {{"IdAttivitaDa", "A"}, {"IdAttivitaA", "B"}}, -1, "",
         " C.IdAttivita >= N'A' AND  C.IdAttivita <= N'B' AND "},
        {"attivita multipla vince", {{"IdAttivitaDa", "A"}}, smAttivita, "'X', 'Y'", " C.IdAttivita in ('X', 'Y') AND "},
        {"lingue", {{"IdLinguaDa", 0}, {"IdLinguaA", 3}}, -1, "", " C.IdLingua >= 0 AND  C.IdLingua <= 3 AND "},
        {"agenti", {{"IdAgente1Da", "A1"}, {"IdAgente2A", "A9"}}, -1, "",
         " C.IdAgente1 >= N'A1' AND  C.IdAgente2 <= N'A9' AND "},
        {"agente 2 multiplo", {}, smAgente2, "'A2'", " C.IdAgente2 in ('A2') AND "},
        {"divisa", {{"IdDivisaDa", "EUR"}}, -1, "", " C.IdDivisa >= N'EUR' AND "},
        {"zona multipla", {{"IdZonaA", "Z9"}}, smZona, "'Z1'", " C.IdZona in ('Z1') AND "},
        {"vettore da",
         {{"IdSpedizioneDa", "V1"}},
         -1,
         "",
         " (( ( C.IdSpedizione1 >= N'V1' ) AND C.IdSpedizione1 <> '' ) OR  (( C.IdSpedizione2 >= N'V1' ) ) AND "
         "C.IdSpedizione2 <> '' ) AND "},
        {"vettore a",
         {{"IdSpedizioneA", "V9"}},
         -1,
         "",
         " (( ( C.IdSpedizione1 <= N'V9' ) AND C.IdSpedizione1 <> '' ) OR   (( C.IdSpedizione2 <= N'V9' ) ) AND "
         "C.IdSpedizione2 <> '' ) AND "},
        {"gruppo", {{"IdGruppoDa", "G1"}}, -1, "", " C.IdGruppo >= N'G1' AND "},
        {"listino", {{"IdListinoA", "L2"}}, -1, "", " C.IdListino <= N'L2' AND "},
        {"fonte", {{"xcomIdFonte", "WEB"}}, -1, "", " C.xcomIdFonte = N'WEB' AND "},
        {"fonte multipla", {{"xcomIdFonte", "WEB"}}, smFonte, "'F1'", " C.xcomIdFonte in ('F1') AND "},
        {"stato crm", {{"xcomIdStato", 3}}, -1, "", " C.xcomIdStato = N'3' AND "},
        {"tipologia", {{"xcomIdTipologia", "T"}}, -1, "", " C.xcomIdTipologia = N'T' AND "},
        {"valutazione multipla", {}, smValutazione, "'V'", " C.xcomIdValutazione in ('V') AND "},
        {"fatturato", {{"xcomFattAnnuo", 2}}, -1, "", " C.xcomfattAnnuo = 2 AND "},
        {"dipendenti multipli", {{"xcomNumDip", 2}}, smNumeroDip, "'1', '3'", " C.xcomNumDip in ('1', '3') AND "},
        {"privacy", {{"xcomPrivacy", 1}}, -1, "", " C.xcomPrivacy = '1' AND "},
        {"bloccate", {{"xcomFlBloccata", 0}}, -1, "", " ISNULL(C.xcomFlBloccata,0)  = '0' AND "},
        {"codifica 3", {{"xcomIdCodifica3", "K3"}}, -1, "", " C.xcomIdCodifica3 = N'K3' AND "},
        {"codifica 5 multipla", {}, smCodifica5, "'K5'", " C.xcomIdCodifica5 in ('K5') AND "},
        {"priorita", {{"xcomIdPriorita", "P"}}, -1, "", " C.xcomIdPriorita = N'P' AND "},
        {"periodicita", {{"xcomIdPeriodicita", "M"}}, -1, "", " C.xcomIdPeriodicita = N'M' AND "},
        {"solo sedi", {{"FlDestinazioni", 0}}, -1, "", " C.IdDestinazione = 0 AND "},
        {"solo destinazioni", {{"FlDestinazioni", 1}}, -1, "", " C.IdDestinazione <> 0 AND "},
        {"famiglia e prodotto",
         {{"IdFamiglia", 4}, {"IdProdotto", "P'1"}},
         -1,
         "",
         " C.IdContoTp+C.IdConto IN (SELECT CO.IdContoTp+CO.IdConto FROM xcom_DatiConcCFP CO WHERE CO.IdFamiglia = '4' "
         "AND CO.IdProdotto = N'P''1' GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND "},
        {"concorrenti multipli", {}, smConcorrenti, "'7'",
         " C.IdContoTp+C.IdConto IN (SELECT CO.IdContoTp+CO.IdConto FROM xcom_DatiConcCFP CO WHERE CO.IdConcorrente "
         "IN ('7') GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND "},
        {"associazione", {{"IdAssociazione", 2}}, -1, "",
         " C.IdContoTp+C.IdConto IN (SELECT CO.IdContoTp+CO.IdConto FROM xcom_DatiAssCFP CO WHERE CO.IdAssociazione = "
         "'2' GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND "},
        {"informazione scritta vince", {{"IdInformazione", 5}}, smInformazioni, "'1', '2'",
         " C.IdContoTp+C.IdConto IN (SELECT CO.IdContoTp+CO.IdConto FROM xcom_DatiInfoCFP CO WHERE CO.IdInformazione = "
         "'5' GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND "},
        {"flag 2 a zero", {{"xcomFlag2", 0}}, -1, "", " C.xcomFlag2 = '0' AND "},
        {"clienti e fornitori provvisori", {{"FlClienti", 1}, {"FlFornitoriProv", 1}}, -1, "",
         "( C.IdContoTp = 'CL' OR  C.IdContoTp = 'FP' )  AND  C.DataDefStato is null AND "},
    };
    for (const CasoRiga &c : casi) {
        TRecordSelezione r = Base();
        for (const auto &[campo, valore] : c.Valori)
            r.Imposta(QLatin1String(campo), valore);
        TMultiSelezioni sel;
        if (c.Multi >= 0)
            sel[c.Multi].ListaElementiSelezione = QString::fromLatin1(c.Lista);
        EXPECT_EQ(Condizione(r, sel), Solo(QString::fromUtf8(c.Atteso))) << c.Nome;
    }
}

TEST(CondizioneSelezione, TutteLeRigheInOrdine)
{
    TRecordSelezione r = Base();
    r.Imposta("IdContoDa", "A").Imposta("RagioneSociale", "x").Imposta("IdMastroA", "M").Imposta("IdCapDa", "1")
        .Imposta("Localita", "L").Imposta("IdLinguaDa", 1).Imposta("IdDivisaDa", "E").Imposta("IdSpedizioneDa", "S")
        .Imposta("IdListinoDa", "P").Imposta("xcomIdFonte", "F").Imposta("xcomPrivacy", 0).Imposta("xcomFlBloccata", 1)
        .Imposta("xcomIdCodifica1", "K").Imposta("xcomIdPeriodicita", "M").Imposta("FlDestinazioni", 0)
        .Imposta("IdFamiglia", 1).Imposta("xcomFlag5", 1).Imposta("FlFornitori", 1);
    const QString w = Condizione(r, {}, TTipoSelezione::Conti, 2);
    const QStringList ordine = {"C.IdStato <> '10'", "C.IdConto >=", "C.RagioneSociale LIKE", "C.IdMastro <=",
                                "C.IdCap >=", "C.Localita LIKE", "C.IdLingua >=", "C.IdDivisa", "C.IdSpedizione1",
                                "C.IdListino", "C.xcomIdFonte", "C.xcomPrivacy", "ISNULL(C.xcomFlBloccata",
                                "C.xcomIdCodifica1", "C.xcomIdPeriodicita =", "C.IdDestinazione = 0",
                                "xcom_DatiConcCFP", "C.xcomFlag5", "C.xcomIdPeriodicita <> ''", "C.IdContoTp = 'FO'"};
    qsizetype dopo = -1;
    for (const QString &pezzo : ordine) {
        const qsizetype i = w.indexOf(pezzo);
        EXPECT_GT(i, dopo) << pezzo.toStdString() << "\n" << w.toStdString();
        dopo = i;
    }
    EXPECT_TRUE(w.endsWith(QStringLiteral("C.IdContoTp = 'FO' ) "))) << w.toStdString();
}

TEST(CondizioneSelezione, UtentiAgentiEModoGiroVisite)
{
    TRecordSelezione r = Base();
    r.Imposta("IdAgente1Da", "ZZ");
    TMultiSelezioni sel;
    sel[smAgente2].ListaElementiSelezione = QStringLiteral("'B'");
    TContestoSelezione c;
    c.UtenteAgente = true;
    c.FiltroAgenti = QStringLiteral("(C.IdAgente1 in ('A1') OR C.IdAgente2 in ('A1') ) AND ");
    // The user's own agents, whatever the agent fields and selections say.
    EXPECT_EQ(CondizioneSelezione(r, sel, c), Solo(c.FiltroAgenti));
    // The visit tour always wants a periodicity, after the periodicity filter of the user.
    c = {};
    c.Modo = 2;
    r = Base();
    r.Imposta("xcomIdPeriodicita", "M");
    EXPECT_EQ(CondizioneSelezione(r, {}, c),
              Solo(QStringLiteral(" C.xcomIdPeriodicita = N'M' AND  C.xcomIdPeriodicita <> '' AND ")));
}

TEST(CondizioneSelezione, DifferenzeDeiLead)
{
    TRecordSelezione r = Base(TTipoSelezione::Lead);
    const QString vuota = Condizione(r, {}, TTipoSelezione::Lead);
    EXPECT_EQ(vuota, QStringLiteral("C.IdStato < '10' AND C.IdContoTp = 'LE'"));
    // No ledger, block or destinations; the CRM row is D; the consents as stored (1 refused).
    r.Imposta("IdMastroDa", "M").Imposta("xcomFlBloccata", 0).Imposta("FlDestinazioni", 0)
        .Imposta("xcomIdFonte", "F").Imposta("xcomIdStato", 2).Imposta("xcomFattAnnuo", 3).Imposta("xcomPrivacy", 1)
        .Imposta("xcomIdCodifica2", "K").Imposta("xcomFlMail", 0).Imposta("xcomFlSms", 1).Imposta("IdAssociazione", 4)
        .Imposta("xcomFlag1", 1).Imposta("IdContoDa", "L'1");
    TMultiSelezioni sel;
    sel[smClasseFatt].ListaElementiSelezione = QStringLiteral("'9'");  // no such button for leads
    sel[smPeriodicita].ListaElementiSelezione = QStringLiteral("'M'");
    EXPECT_EQ(Condizione(r, sel, TTipoSelezione::Lead, 2),
              QStringLiteral("C.IdStato < '10' AND  C.IdConto >= N'L''1' AND  D.xcomIdFonte = N'F' AND  D.xcomIdStato = "
                             "'2' AND  D.xcomFattAnnuo = '3' AND  D.xcomPrivacy = '1' AND  D.xcomIdCodifica2 = N'K' AND "
                             " D.xcomIdPeriodicita in ('M') AND  D.xcomFlMail = N'0' AND  D.xcomFlSms = N'1' AND  "
                             "C.IdContoTp+C.IdConto IN (SELECT CO.IdContoTp+CO.IdConto FROM xcom_DatiAssCFP CO WHERE "
                             "CO.IdAssociazione = '4' GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND  D.xcomFlag1 = '1' AND  "
                             "D.xcomIdPeriodicita <> '' AND C.IdContoTp = 'LE'"));
}

TEST(CondizioneSelezione, FormeSQLiteEOrdinamenti)
{
    TRecordSelezione r = Base();
    r.Imposta("xcomFlBloccata", 1).Imposta("IdAssociazione", 1);
    EXPECT_EQ(Condizione(r, {}, TTipoSelezione::Conti, 1, tdbSQLite),
              Solo(QStringLiteral(" IFNULL(C.xcomFlBloccata, 0) = 1 AND  C.IdContoTp||C.IdConto IN (SELECT "
                                  "CO.IdContoTp||CO.IdConto FROM xcom_DatiAssCFP CO WHERE CO.IdAssociazione = '1' GROUP "
                                  "BY CO.IdCOntoTp, CO.IdCOnto) AND ")));
    EXPECT_EQ(OrdinamentoSelezione(0), QStringLiteral("C.IdContoTp, C.IdConto"));
    EXPECT_EQ(OrdinamentoSelezione(2), QStringLiteral("C.IdContoTp, C.IdIso, C.PartitaIva, C.IdConto"));
    EXPECT_EQ(OrdinamentoSelezione(7), QString());
    EXPECT_EQ(CondizioneContattiSelezione(false), QStringLiteral("CO.Progressivo < '0' "));
    EXPECT_EQ(CondizioneContattiSelezione(true), QString());
    EXPECT_EQ(CondizioneContattiConto("CL", "O'K", "T"),
              QStringLiteral("C.IdContoTp = N'CL' AND C.IdConto = N'O''K'  AND CA.xcomIdTipologia = N'T' "));
}

TEST(CondizioneSelezione, ImpostazioniDelleSelezioniMultiple)
{
    const auto &imp = ImpostazioniMultiSel();
    EXPECT_EQ(imp[smZona].Titolo, QStringLiteral("Zone"));
    EXPECT_EQ(imp[smFamiglie].Svuota, QStringList{QStringLiteral("IdFamiglia")});
    EXPECT_FALSE(imp[smClasseFatt].Lead);
    EXPECT_EQ(SoggettoMultiSel(QStringLiteral("numerodip_param")), smNumeroDip);
    TParametriMultiSel p;
    PreparaMultiSel(p, smCodifica3);
    EXPECT_EQ(p.NomeTabella, QStringLiteral("xcom_TabCodifiche"));
    EXPECT_EQ(p.WhereFiltro, QStringLiteral("FlPosizione = 0 OR FlPosizione = '3' "));
    EXPECT_EQ(p.NumCampi, 2);
    EXPECT_EQ(p.Campi[1].Larghezza, 300);
    TMultiSelezioni sel;
    sel[smZona].ListaElementiSelezione = QStringLiteral("'Z'");
    sel[smZona].NumElementiSelezione = 1;
    AzzeraMultiSelezioni(sel);
    EXPECT_TRUE(sel[smZona].ListaElementiSelezione.isEmpty());
    EXPECT_EQ(sel[smZona].NumElementiSelezione, 0);
}

// The accounts' view of a real company, and what each condition selects from it.
struct SelezioneSQLite : ::testing::Test {
    DittaCRM Ditta;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, Localita, IdLingua) VALUES
  ('C1', 'D''Amico Srl', 'Torino', 0), ('C2', 'Rossi 50% Spa', 'Asti', 1), ('C3', 'Bianchi_Sas', 'Bra', 2);
INSERT INTO ClientiProvv (IdConto, RagioneSociale, IdLingua, DataDefStato) VALUES ('P1', 'Nuovo', 0, NULL),
  ('P2', 'Convertito', 0, '2024-01-01 00:00:00');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlBloccata, xcomIdStato, xcomFlag1, xcomPrivacy)
  VALUES ('CL', 'C1', 0, 1, 3, 1, 1), ('CL', 'C2', 0, 0, 0, 0, 0);
INSERT INTO xcom_DatiAssCFP (IdContoTp, IdConto, IdDestinazione, IdAssociazione) VALUES ('CL', 'C3', 0, 7);
)"));
    }

    QStringList Conti(const TRecordSelezione &r, const TMultiSelezioni &sel = {})
    {
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabase(&Ditta.Db);
        q.SetSQL(QStringLiteral("SELECT C.IdContoTp, C.IdConto FROM vXCOM_Anagrafiche C WHERE ") +
                 Condizione(r, sel, TTipoSelezione::Conti, 1, tdbSQLite) + QStringLiteral(" ORDER BY C.IdContoTp, C.IdConto"));
        q.Open();
        QStringList r2;
        for (; !q.Eof(); q.Next())
            r2 << q.FieldByName(QStringLiteral("IdConto"))->AsString();
        return r2;
    }
};

TEST_F(SelezioneSQLite, RigheScelteDaOgniCondizione)
{
    struct Caso {
        const char *Nome;
        std::vector<std::pair<const char *, QVariant>> Valori;
        QStringList Attesi;
    };
    const std::vector<Caso> casi = {
        {"tutti", {}, {"C1", "C2", "C3", "P1", "P2"}},
        {"apostrofo", {{"RagioneSociale", "D'Am"}}, {"C1"}},
        {"percento resta jolly", {{"RagioneSociale", "50%"}}, {"C2"}},
        {"trattino basso resta jolly", {{"RagioneSociale", "i_S"}}, {"C3"}},
        {"bloccate", {{"xcomFlBloccata", 1}}, {"C1"}},
        {"non bloccate, anche senza riga CRM", {{"xcomFlBloccata", 0}}, {"C2", "C3", "P1", "P2"}},
        {"stato crm come testo", {{"xcomIdStato", 3}}, {"C1"}},
        {"flag quotato", {{"xcomFlag1", 0}}, {"C2", "C3", "P1", "P2"}},
        {"privacy quotata", {{"xcomPrivacy", 1}}, {"C1"}},
        {"lingue", {{"IdLinguaDa", 1}, {"IdLinguaA", 2}}, {"C2", "C3"}},
        {"associazione con chiavi concatenate", {{"IdAssociazione", 7}}, {"C3"}},
        {"provvisori non ancora definiti", {{"FlClientiProv", 1}}, {"P1"}},
        {"solo clienti", {{"FlClienti", 1}}, {"C1", "C2", "C3"}},
    };
    for (const Caso &c : casi) {
        TRecordSelezione r = Base();
        for (const auto &[campo, valore] : c.Valori)
            r.Imposta(QLatin1String(campo), valore);
        EXPECT_EQ(Conti(r), c.Attesi) << c.Nome;
    }
    TMultiSelezioni sel;
    sel[smStato].ListaElementiSelezione = QStringLiteral("'3', '0'");
    EXPECT_EQ(Conti(Base(), sel), (QStringList{"C1", "C2", "C3", "P1", "P2"}));
}

} // namespace
