// The send list's prints made to PDF and read back with pdftotext: the list with its dates, and 24
// labels (ten rows, two of them free addresses, three copies) in one, two and three columns, with
// the band height and margins of the CRM parameters.

#include "crm/lists/mail/stampe_liste.h"
#include "percorsi_prova.h"

#include "crm/activities/module/parametri_crm.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "crm/ditta_crm.h"
#include "modelli_spediti.h"
#include "pdf_stampe.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct StampeListe : ::testing::Test {
    DittaCRM Ditta;
    void SetUp() override
    {
        XCOM_Parametri() = TXCOM_Parametri();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, Indirizzo, IdCap, Localita, IdProvincia, IdNazione, Telefono1)
  VALUES ('00000001', 'Uno Srl', 'uno@ditta.it', 'Via Roma 1', '10100', 'Torino', 'TO', 'IT', '011 111'),
         ('00000002', 'Due Spa', 'due@ditta.it', 'Via Po 2', '20100', 'Milano', '', 'IT', '');
INSERT INTO xcom_ListaInvioT (IdLista, DsLista, DataCreazione, DataModifica, IdOperatore)
  VALUES ('PROMO', 'Promozione', '2026-02-01 00:00:00', '2026-03-04 00:00:00', 1);
)"));
        for (int i = 0; i < 10; ++i)
            Ditta.Esegui(QStringLiteral("INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale, EMail) "
                                        "VALUES (%1, 'PROMO', '%2', '%3', 'Libero %1', 'l%1@altro.it')")
                             .arg(i + 1)
                             .arg(i < 2 ? "ZZ" : "CL", i < 2 ? "" : (i % 2 ? "00000001" : "00000002")));
    }
    void TearDown() override { XCOM_Parametri() = TXCOM_Parametri(); }
    QString Pdf(TfReportB &m, const QString &nome)
    {
        const TDocumentoReport d = GeneraDocumento(m);
        FPagine = d.Pagine.size();
        const QString file = Ditta.Dir.filePath(nome);
        EXPECT_TRUE(ScriviPdf(d, file));
        return TestoPdf(file);
    }
    int FPagine = 0;
};

} // namespace

TEST_F(StampeListe, ListaConLeSueDate)
{
    Tfwlra0042s m;
    m.ImpostaLista(&Ditta.Db, "PROMO");
    const QString t = Pdf(m, "lista.pdf");
    EXPECT_TRUE(t.contains("Lista Invio"));
    EXPECT_TRUE(t.contains("Creata il")) << t.toStdString();
    EXPECT_TRUE(t.contains("01/02/2026"));
    EXPECT_TRUE(t.contains("04/03/2026"));
    EXPECT_TRUE(t.contains("Via Roma 1 - 10100 Torino (TO)")) << t.toStdString();
    EXPECT_TRUE(t.contains("Libero 1"));
    EXPECT_EQ(t.count("uno@ditta.it"), 0);  // the row's own e-mail is printed
    EXPECT_EQ(t.count("@altro.it"), 10);
}

// A long address with its town and nation is printed whole, on a second line, not cut at the
// column's edge; the rows below move down rather than overlap it.
TEST_F(StampeListe, IndirizzoLungoInteroSuDueRighe)
{
    Ditta.Esegui("INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia, IdNazione) "
                 "VALUES ('00000003', 'Tre Srl', 'Corso Vittorio Emanuele II, 105', '67100', 'L''Aquila', 'AQ', 'IT');"
                 "INSERT INTO Nazioni (IdNazione, Descrizione) SELECT 'IT', 'Italia' WHERE NOT EXISTS "
                 "(SELECT 1 FROM Nazioni WHERE IdNazione = 'IT');"
                 "UPDATE xcom_ListaInvioR SET IdContoTp = 'CL', IdConto = '00000003', RagioneSociale = 'Tre Srl' "
                 "WHERE KConta = 3;");
    Tfwlra0042s m;
    m.ImpostaLista(&Ditta.Db, "PROMO");
    const TDocumentoReport d = GeneraDocumento(m);
    ASSERT_FALSE(d.Pagine.isEmpty());
    // The address's text runs: its start, and on a line below it the rest with the nation.
    const TTestoPagina *inizio = nullptr, *resto = nullptr;
    for (const TTestoPagina &t : d.Pagine.first().Testi) {
        if (t.Testo.startsWith(QLatin1String("Corso Vittorio")))
            inizio = &t;
        else if (inizio && !resto && t.Testo.endsWith(QLatin1String("Italia")))
            resto = &t;
    }
    ASSERT_TRUE(inizio);
    ASSERT_TRUE(resto) << inizio->Testo.toStdString();
    EXPECT_GT(resto->Rettangolo.top(), inizio->Rettangolo.top());
    EXPECT_EQ(inizio->Testo + QLatin1Char(' ') + resto->Testo,
              QStringLiteral("Corso Vittorio Emanuele II, 105 - 67100 L'Aquila (AQ) Italia"));
}

TEST_F(StampeListe, VentiquattroEtichetteInUnaDueETreColonne)
{
    struct {
        int bande, pagine;
    } casi[] = {{1, 3}, {2, 2}, {3, 1}, {0, 1}, {4, 1}, {9, 1}};
    for (const auto &c : casi) {
        Tfwlra0042s_001 m;
        m.IntPars(&Ditta.Db, "PROMO", {0, c.bande, 3});
        const QString t = Pdf(m, QStringLiteral("etichette%1.pdf").arg(c.bande));
        EXPECT_EQ(t.count("Uno Srl") + t.count("Due Spa"), 24) << c.bande;
        EXPECT_EQ(t.count("Libero"), 0);
        EXPECT_EQ(FPagine, c.pagine) << c.bande;
        EXPECT_EQ(t.count("10100 Torino (TO)"), 12);
        EXPECT_EQ(t.count(QRegularExpression("20100 Milano\\s")), 12);
    }
}

// With KP7_SCHERMATE set, the first page of the three-column labels as the preview shows it.
TEST_F(StampeListe, AnteprimaEtichette)
{
    const QString cartella = qEnvironmentVariable("KP7_SCHERMATE");
    if (cartella.isEmpty())
        GTEST_SKIP() << "KP7_SCHERMATE non impostata";
    Tfwlra0042s_001 m;
    m.IntPars(&Ditta.Db, "PROMO", {1, 3, 3});
    const TDocumentoReport d = GeneraDocumento(m);
    ASSERT_FALSE(d.Pagine.isEmpty());
    EXPECT_TRUE(FotografaPagina(d.Pagine.first(), cartella, QStringLiteral("etichette_anteprima.png")));
}

TEST_F(StampeListe, AltezzaEMarginiDaiParametri)
{
    XCOM_Parametri().Altezza = 74;
    XCOM_Parametri().FlMargini = 1;
    XCOM_Parametri().MargineSinistro = 12;
    XCOM_Parametri().MargineSuperiore = 8;
    Tfwlra0042s_001 m;
    m.IntPars(&Ditta.Db, "PROMO", {1, 2, 3});
    EXPECT_EQ(m.NomeModello(), "wlra0042s_001_2");
    TReport *r = m.XReport;
    EXPECT_DOUBLE_EQ(r->Banda(TTipoBanda::Dettaglio)->Altezza, 74);
    EXPECT_EQ(r->Banda(TTipoBanda::Dettaglio)->Colonne, (QList<double>{0, 105}));
    auto *regione = dynamic_cast<TComponenteReport *>(r->Trova("Etichetta"));
    ASSERT_TRUE(regione);
    EXPECT_EQ(regione->Posizione.topLeft(), QPointF(12, 8));
    // Four labels a page at 74 mm, two side by side: 24 labels take three pages.
    const QString t = Pdf(m, "alte.pdf");
    EXPECT_EQ(FPagine, 3);
}

TEST_F(StampeListe, EtichetteDiUnaListaLead)
{
    Ditta.Esegui("INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, Localita, IdCap) VALUES ('LE', 'L1', 'Lead Uno', 'Asti', '14100');"
                 "INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale) VALUES "
                 "(50, 'LEAD', 'LE', 'L1', 'Lead Uno'), (51, 'LEAD', 'LE', '', 'Senza codice');");
    Tfwlra0042s_002 m;
    m.IntPars(&Ditta.Db, "LEAD", {0, 1, 2});
    const QString t = Pdf(m, "lead.pdf");
    EXPECT_EQ(t.count("Lead Uno"), 2);
    EXPECT_EQ(t.count("Senza codice"), 2);
    EXPECT_EQ(t.count("14100 Asti"), 2);
}

// A contact person's label goes to the contact at the contact's own address, even when the account
// lives elsewhere; the account's rows keep the account's address.
TEST_F(StampeListe, EtichettaDelReferenteAlSuoIndirizzo)
{
    Ditta.Esegui("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Indirizzo, IdCap, Localita, "
                 "IdProvincia, IdNazione) VALUES ('CL', '00000001', 2, 'Verdi Anna', 'Corso Italia 40', '16100', "
                 "'Genova', 'GE', 'IT');"
                 "INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, Contatto, RagioneSociale, Referente) "
                 "VALUES (70, 'REF', 'CL', '00000001', 2, 'Uno Srl', 'Verdi Anna'), "
                 "(71, 'REF', 'CL', '00000001', 0, 'Uno Srl', '');");
    Tfwlra0042s_001 m;
    m.IntPars(&Ditta.Db, "REF", {0, 1, 1});
    const QString t = Pdf(m, "referente.pdf");
    EXPECT_TRUE(t.contains("Verdi Anna")) << t.toStdString();
    EXPECT_EQ(t.count("Corso Italia 40"), 1);
    EXPECT_EQ(t.count("16100 Genova (GE)"), 1);
    EXPECT_EQ(t.count("Via Roma 1"), 1);
    EXPECT_EQ(t.count("10100 Torino (TO)"), 1);
}

// A list printed from its shipped template shows the same composed texts as the built-in layout.
TEST_F(StampeListe, ListaDalModelloSpedito)
{
    struct ListaDaModello : Tfwlra0042s {
        using Tfwlra0042s::SostituisciReport;
    } m;
    m.SostituisciReport(CaricaModello(PercorsoProva(ppRisorse, "/reports/wlra0042s.rtm")));
    m.ImpostaLista(&Ditta.Db, "PROMO");
    const QString t = Pdf(m, "lista_modello.pdf");
    EXPECT_TRUE(t.contains("Lista Invio"));
    EXPECT_TRUE(t.contains("04/03/2026"));
    EXPECT_TRUE(t.contains("Via Roma 1 - 10100 Torino (TO)")) << t.toStdString();
    EXPECT_TRUE(t.contains("Indirizzo libero"));
    EXPECT_TRUE(t.contains("Cliente 00000001/0"));
}

// The list and label templates shipped under resources/reports are the built-in layouts written
// out. With KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeCRM, ListaEdEtichetteSpediteComeIlLayoutPredefinito)
{
    const auto etichette = [](int colonne) { return [colonne](TReport &r) { CostruisciEtichette(r, colonne); }; };
    ControllaModelliSpediti({
        {"wlra0042s.rtm",
         [](TReport &r) {
             CostruisciReportBase(r);
             CostruisciListaInvio(r);
         }},
        {"wlra0042s_001.rtm", etichette(1)},
        {"wlra0042s_001_2.rtm", etichette(2)},
        {"wlra0042s_001_3.rtm", etichette(3)},
        {"wlra0042s_002.rtm", etichette(1)},
        {"wlra0042s_002_2.rtm", etichette(2)},
        {"wlra0042s_002_3.rtm", etichette(3)},
    });
}

// The labels dialog is smaller than the base dialog its buttons are laid out for: they must stay
// inside it, or the print cannot be started at all.
TEST(DialogoEtichette, PulsantiDentroIlDialogo)
{
    Tfwlra0042d_001 d;
    d.show();
    for (QPushButton *b : {d.btOk, d.btAnnulla}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(d.rect().contains(b->geometry())) << b->objectName().toStdString();
    }
}
