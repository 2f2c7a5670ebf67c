// Documents generated on a copy of the demo as the CRM's users meet them: three invoices generated
// for a customer are listed by the activity editor's document search ("Ricerca Documenti"), and
// the one linked to the movement shows its generated rows in the rows dialog. With KP7_SCHERMATE
// set both windows are photographed (scripts/schermate-generatore).

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/pagina_documenti.h"
#include "crm/activities/editor/ricerca_documenti.h"
#include "crm/activities/editor/righe_documento_dlg.h"
#include "demo_crm_gui.h"

#include "accounting/analitica/dmib_can.h"
#include "accounting/registra_contabilita.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "context/dmi_base.h"
#include "documents/sales/dmis_ven.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/pagine.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Runs `azione` on the modal dialog of class T as soon as it shows.
template <class T>
void SulDialogoGeneratore(std::function<void(T *)> azione)
{
    QTimer::singleShot(0, [azione] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        azione(d);
    });
}

QRect CellaGeneratore(TKDBGriglia *g, int riga, int colonna)
{
    return g->visualRect(g->model()->index(riga, colonna));
}

struct GeneratoreEditorDemo : DemoCRMGui {
    TDMISBas *Servizi = nullptr;
    TDMISVen *Vendite = nullptr;
    TDMIBMag *Magazzino = nullptr;
    TDMIBMat *Matricole = nullptr;
    TDMIBCan *Analitica = nullptr;
    QStringList ModuliCRM;

    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1100, 750},
                 .RegistraScelte = false});
        TXDatabase *db = Connessioni->Azienda.get();
        RegistraClassiContabilita();
        Analitica = CreaDataModule<TDMIBCan>(&Proprietario);
        Analitica->SetDatabase(db);
        Servizi = CreaDataModule<TDMISBas>(&Proprietario);
        Servizi->SetDatabase(db);
        Vendite = CreaDataModule<TDMISVen>(&Proprietario);
        Vendite->SetDatabase(db);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(db);
        Matricole = CreaDataModule<TDMIBMat>(&Proprietario);
        Matricole->SetDatabase(db);
        TDMIGeneraDocumenti::RilasciaIstanza();
        TDMIGeneraDocumenti::Instance()->SetDatabase(db);
        InizializzaCacheTipiRigoDoc();
        // The company's formats and currency, as the client's start reads them after the login
        // (the ground restores the configuration, the formats go back here).
        FormatiSalvati.Assegna(Formati());
        Contesto->LeggiFormatiCampo(Contesto->DataSet(QStringLiteral("lkFormatiCampo")));
        ASSERT_TRUE(Contesto->LeggiConfigBase(Contesto->DataSet(QStringLiteral("lkConfigurazioni"))));
        ASSERT_TRUE(Contesto->InizializzaGestioneEuro(Contesto->DataSet(QStringLiteral("lkDivise"))));
    }
    void PrimaDelModulo() override { Formati().Assegna(FormatiSalvati); }
    TKFormati FormatiSalvati;
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        SvuotaCacheTipiRigoDoc();
        TDMIGeneraDocumenti::RilasciaIstanza();
    }

    // Invoices of today for the customer, with the causal of the demo's sales invoices, each of
    // the rows given (product, quantity, price); their new keys in order.
    QList<int> GeneraFatture(const QString &cliente, const QList<QList<std::tuple<QString, double, double>>> &fatture)
    {
        // The generation runs as the sales and stock modules' user.
        TUtenteCorrente &u = UtenteCorrente();
        const TStringList moduli = u.Moduli;
        u.Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SVEN"),
                                           QStringLiteral("WLRA")});
        const QDate oggi = QDate::currentDate();
        const TDateTime data = EncodeDate(oggi.year(), oggi.month(), oggi.day());
        TXCustomClientDataSet t, r, d;
        for (const char *c : {"TipoDocumento", "Serie", "Numero", "KFattCliT", "KTesta"})
            t.FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"IdClienteTp", "IdCliente", "IdCausale"})
            t.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        t.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        t.CreateDataSet();
        for (const char *c : {"KFattCliT", "KFattCliR", "TipoRigo", "IdMagazzino", "KRiga"})
            r.FieldDefs.Add(QLatin1String(c), ftInteger);
        r.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 20);
        r.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        r.FieldDefs.Add(QStringLiteral("Prezzo"), ftFloat);
        r.CreateDataSet();
        for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
            d.FieldDefs.Add(QLatin1String(c), ftInteger);
        d.CreateDataSet();
        for (int f = 0; f < fatture.size(); ++f) {
            t.AppendRecord({1, 1, 0, f + 1, QVariant(), QStringLiteral("CL"), cliente, QStringLiteral("FV"), data});
            int n = 0;
            for (const auto &[prodotto, quantita, prezzo] : fatture.at(f))
                r.AppendRecord({f + 1, (f + 1) * 100 + ++n, 1, 1, QVariant(), prodotto, quantita, prezzo});
        }
        QList<int> chiavi;
        const bool ok = TDMIGeneraDocumenti::Instance()->ElaboraDocumenti(&t, &r, &d);
        u.Moduli = moduli;
        QStringList messaggi;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            messaggi << m.testo;
        EXPECT_TRUE(ok) << Diagnosi().toStdString() << messaggi.join(QLatin1Char('|')).toStdString();
        for (t.First(); !t.Eof(); t.Next())
            chiavi << t.FieldByName(QStringLiteral("KTesta"))->AsInteger();
        return chiavi;
    }
};
} // namespace

TEST_F(GeneratoreEditorDemo, FattureGenerateNellaRicercaDocumentiERigheDellaFattura)
{
    // A call to a customer, of today's year, and three invoices generated for that customer.
    const qint64 movimento = Numero(QStringLiteral(
        "SELECT MAX(KMovimenti) FROM xcom_Movimenti WHERE IdContoTp = 'CL' AND IdConto = '00000003'"));
    ASSERT_GT(movimento, 0) << "la demo non ha movimenti del cliente 00000003";
    const QList<int> chiavi =
        GeneraFatture(QStringLiteral("00000003"),
                      {{{QStringLiteral("VID-KIT"), 1, 200}, {QStringLiteral("SEN-PIR"), 4, 25}},
                       {{QStringLiteral("SEN-PIR"), 2, 25}},
                       {{QStringLiteral("VID-KIT"), 2, 190}, {QStringLiteral("SEN-PIR"), 6, 24}, {QStringLiteral("VID-KIT"), 1, 185}}});
    ASSERT_EQ(chiavi.size(), 3);
    QStringList numeri;
    for (int k : chiavi) {
        ASSERT_GT(k, 0);
        numeri << QString::number(Numero(QStringLiteral("SELECT Numero FROM FattureCliTeste WHERE KFattCliT = %1").arg(k)));
    }

    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(movimento)); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scheda(form->pcPagine, form->tsDocumenti);
    TPaginaDocumentiMovimento *pagina = form->PaginaDocumenti;
    ASSERT_TRUE(pagina);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit) << Diagnosi().toStdString();
    const int fatture = pagina->cbTipoDocumento->findText(QStringLiteral("Fatture clienti"));
    ASSERT_GE(fatture, 0);
    pagina->cbTipoDocumento->setFocus();
    while (pagina->cbTipoDocumento->currentIndex() < fatture)
        QTest::keyClick(pagina->cbTipoDocumento, Qt::Key_Down);

    // The search lists the customer's invoices, the three generated today among them; the last
    // one generated is chosen.
    QStringList elencati;
    SulDialogoGeneratore<TFwlra0033d>([&](TFwlra0033d *d) {
        TKDBGriglia *g = d->grRicerca;
        const int numero = g->IndiceColonna(QStringLiteral("Numero"));
        int scelta = -1;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            const QString n = g->model()->index(r, numero).data().toString();
            if (numeri.contains(n)) {
                elencati << n;
                if (n == numeri.last())
                    scelta = r;
            }
        }
        if (scelta >= 0) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellaGeneratore(g, scelta, numero).center());
            g->scrollTo(g->model()->index(scelta, numero));
        }
        Fotografa(d, "generatore_ricerca_documenti.png");
        QTest::mouseClick(scelta >= 0 ? d->btOk : d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(pagina->btSeleziona, Qt::LeftButton);
    elencati.sort();
    QStringList attesi = numeri;
    attesi.sort();
    EXPECT_EQ(elencati, attesi);
    TXClientDataSet *docs = form->Logica->cdsDocumenti;
    ASSERT_EQ(docs->RecordCount(), 1) << Diagnosi().toStdString();
    EXPECT_EQ(docs->FieldByName(QStringLiteral("KTestaDoc"))->AsInteger(), chiavi.last());

    // A double click on the link shows the invoice's three generated rows.
    TKDBGriglia *g = pagina->grDocumenti;
    QStringList prodotti;
    SulDialogoGeneratore<Tfwlra0049d>([&](Tfwlra0049d *d) {
        TKDBGriglia *righe = d->GrigliaAttiva();
        EXPECT_EQ(righe, d->grFatture);
        if (righe) {
            const int colonna = righe->IndiceColonna(QStringLiteral("IdProdotto"));
            for (int r = 0; r < righe->model()->rowCount(); ++r)
                prodotti << righe->model()->index(r, colonna).data().toString();
        }
        Fotografa(d, "generatore_righe_fattura.png");
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, CellaGeneratore(g, 0, 0).center());
    EXPECT_EQ(prodotti, (QStringList{QStringLiteral("VID-KIT"), QStringLiteral("SEN-PIR"), QStringLiteral("VID-KIT")}));

    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(form->eDescrizione, Qt::Key_Escape);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
