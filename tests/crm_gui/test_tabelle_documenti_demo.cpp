// The tables that touch the suite's documents and articles, opened by their menu choices on a copy
// of the demo: the delivery addresses of a customer and of a supplier through the account forms'
// internal choice, a changed address carried to its siblings; the causes' associations with their
// search; the articles searched; the sectors kept while articles use them.

#include "accounting/recapiti/dmib_idm.h"
#include "accounting/registra_contabilita.h"
#include "crm/lists/tables/articoli_crm.h"
#include "crm/lists/tables/causali_attivita.h"
#include "crm/lists/tables/recapiti_documenti.h"
#include "demo_crm_gui.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/output/esportazione_quillon.h"
#include "reports/printing/stampa_su.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ui/controls/edit_k.h"
#include "ui/dati_ini.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/forms/rpt_param.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

namespace
{

// The customer the demo shows in full: account rows sharing an address, two destinations.
const QString Cliente = QStringLiteral("00000133");

struct TabelleDocumentiDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0001F"), QStringLiteral("WLRA0055F"), QStringLiteral("WLRA0067F"),
                            QStringLiteral("WLRA0102F"), QStringLiteral("WLRA0105F")},
                 .Classi = {QStringLiteral("TFwlra0001f"), QStringLiteral("TFwlra0055f"), QStringLiteral("TFwlra0067f"),
                            QStringLiteral("TFwlra0102f"), QStringLiteral("Tfwlra0105f")},
                 .RegistraScelte = false});
        RegistraClassiContabilita();
        CreaDataModule<TDMIBIdm>(&Proprietario);
    }

    QString Rifiuto(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EAbort &) {
            return QStringLiteral("<abbandono>");
        } catch (const EXError &e) {
            return e.Message();
        }
        return {};
    }
    QString Testo(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
};

TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

// The modal window of the given class a key or click opened, once it shows.
template <class T> T *Modale()
{
    T *f = nullptr;
    for (int i = 0; i < 200 && !f; ++i) {
        f = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!f)
            QTest::qWait(5);
    }
    if (f)
        QApplication::setActiveWindow(f);
    return f;
}

// The rows of a search window as "column/column" texts.
QStringList Righe(TXQuery &q, const QStringList &colonne)
{
    QStringList righe;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList r;
        for (const QString &c : colonne)
            r << q.FieldByName(c)->AsString();
        righe << r.join(QLatin1Char('/'));
    }
    return righe;
}

} // namespace

TEST_F(TabelleDocumentiDemo, RecapitiDiUnClienteEDiUnFornitoreConPropagazione)
{
    auto *form = Apri<TFwlra0067f>(QStringLiteral("_WLRA0067F;CL;") + Cliente, "TFwlra0067f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Recapiti invio documenti"));
    EXPECT_EQ(form->TipoConto(), QStringLiteral("CL"));
    EXPECT_EQ(form->CodiceConto(), Cliente);
    EXPECT_EQ(form->lIdDestinazione->text(), QStringLiteral("Destinazione:"));
    EXPECT_EQ(form->grRecapiti->Columns()[0].Title, QStringLiteral("Destinazione"));
    // The internal row of the suite is never shown; the supplier documents are not offered.
    TXTable *t = form->tIDMCliFor;
    EXPECT_EQ(t->RecordCount(), 6);
    for (const QString &v : form->cbFlTipoDocumento->Values())
        EXPECT_FALSE(QStringList({"12", "14", "20", "22", "901"}).contains(v)) << v.toStdString();
    EXPECT_TRUE(form->cbFlTipoDocumento->Values().contains(QStringLiteral("1")));
    // The navigator walks the rows and starts a new one as the form does.
    QTest::mouseClick(form->Navigatore->Pulsante(nbFirst), Qt::LeftButton);
    EXPECT_TRUE(t->Bof());
    QTest::mouseClick(form->Navigatore->Pulsante(nbNext), Qt::LeftButton);
    EXPECT_EQ(t->RecNo(), 2);
    QTest::mouseClick(form->Navigatore->Pulsante(nbInsert), Qt::LeftButton);
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(Campo(t, "FlTipoDocumento")->AsInteger(), 1);
    QTest::mouseClick(form->Navigatore->Pulsante(nbCancel), Qt::LeftButton);
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 6);

    // The invoices' address changes: the account's other rows with the old one (the internal row
    // too) follow when the user agrees.
    ASSERT_TRUE(t->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento"),
                          QVariantList{QStringLiteral("CL"), Cliente, 0, 1}, {}));
    Ui.Rispondi(TRispostaUi::Si);
    t->Edit();
    Scrivi(form->edRecapito, QStringLiteral("fatture@nuovo.demo.it"));
    ProteggiEvento([&] { t->Post(); });
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Sono stati trovati altri recapiti con i seguenti dati uguali: \n"
                                                  "Recapito\n\nApplicare le modifiche fatte agli altri recapiti ?"));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE IdConto = '%1' AND IdDestinazione = 0 AND "
                                    "Recapito = 'fatture@nuovo.demo.it'")
                         .arg(Cliente)),
              4);
    EXPECT_EQ(Campo(t, "FlTipoDocumento")->AsInteger(), 1);
    // A change of case alone asks nothing.
    t->Edit();
    Scrivi(form->edRecapito, QStringLiteral("FATTURE@nuovo.demo.it"));
    ProteggiEvento([&] { t->Post(); });
    EXPECT_EQ(Ui.Domande.size(), 1);

    // A new row for a destination marked as the default, then a type already there.
    t->Append();
    EXPECT_EQ(Campo(t, "FlTipoDocumento")->AsInteger(), 1);
    Campo(t, "IdDestinazione")->SetAsInteger(2);
    Campo(t, "FlTipoDocumento")->SetAsInteger(0);
    Campo(t, "Recapito")->SetAsString(QStringLiteral("x@y.it"));
    Campo(t, "FlRecapitoDefault")->SetAsInteger(1);
    EXPECT_EQ(Rifiuto([&] { t->Post(); }), QStringLiteral("Non è possibile definire una destinazione come recapito default"));
    Campo(t, "FlRecapitoDefault")->SetAsInteger(0);
    EXPECT_EQ(Rifiuto([&] { t->Post(); }), QStringLiteral("Tipo documento già presente per destinazione 2"));
    // A fax number that is an address, then an address that is not one.
    Campo(t, "FlTipoDocumento")->SetAsInteger(4);
    EXPECT_EQ(Rifiuto([&] {
                  Campo(t, "FlTipoInvio")->SetAsInteger(1);
                  Campo(t, "Recapito")->SetAsString(QStringLiteral("0544@1"));
              }),
              QStringLiteral("Recapito non corretto per utilizzo fax."));
    t->Cancel();
    EXPECT_EQ(Ui.Domande.size(), 1);

    // The supplier on the same form: origins, and only the supplier documents.
    Apri<TFwlra0067f>(QStringLiteral("_WLRA0067F;FO;00000001"), "TFwlra0067f");
    EXPECT_EQ(form->TipoConto(), QStringLiteral("FO"));
    EXPECT_EQ(form->lIdDestinazione->text(), QStringLiteral("Provenienza:"));
    EXPECT_EQ(form->grRecapiti->Columns()[0].Title, QStringLiteral("Provenienza"));
    EXPECT_EQ(form->tIDMCliFor->RecordCount(), 2);
    for (const QString &v : form->cbFlTipoDocumento->Values())
        EXPECT_FALSE(QStringList({"0", "1", "2", "3", "4", "101", "300", "901"}).contains(v)) << v.toStdString();
    TXTable *f = form->tIDMCliFor;
    f->Append();
    EXPECT_EQ(Campo(f, "FlTipoDocumento")->AsInteger(), 12);
    // Subcontracting delivery notes use the copies of the customers' ones; without those, or without
    // the delivery settings, the channel is refused.
    Campo(f, "FlTipoDocumento")->SetAsInteger(20);
    EXPECT_EQ(Rifiuto([&] { Campo(f, "FlTipoInvio")->SetAsInteger(1); }), QString());
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DELETE FROM ConfigCopie WHERE FlTipoDocumento = 0"));
    EXPECT_EQ(Rifiuto([&] { Campo(f, "FlTipoInvio")->SetAsInteger(0); }),
              QStringLiteral("Tipo copia previsto non presente per il tipo documento."));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DELETE FROM IDMCfgParametri"));
    EXPECT_EQ(Rifiuto([&] { Campo(f, "FlTipoInvio")->SetAsInteger(1); }),
              QStringLiteral("Configurazione parametri non esistente."));
    f->Cancel();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

// From the menu the form names no account: its kind and code let the user choose one, with F9
// among the accounts of the kind or typed; from an account form it stays on that account.
TEST_F(TabelleDocumentiDemo, RecapitiDalMenuSceltaDellAnagrafica)
{
    struct Ricerca {
        Ricerca() { ProcApriRicercaValori = ApriRicercaValori; }
        ~Ricerca() { ProcApriRicercaValori = nullptr; }
    } ricerca;
    auto *form = Apri<TFwlra0067f>(QStringLiteral("WLRA0067F"), "TFwlra0067f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_TRUE(form->cbIdContoTp->isEnabled());
    EXPECT_FALSE(form->edIdConto->ReadOnly());
    EXPECT_TRUE(form->TipoConto().isEmpty());

    // F9 on the code: every kind the form knows, the main seats only; the customer chosen.
    const TEsitoRicercaF9 f9 = ScegliConF9(form->edIdConto, QStringLiteral("IdConto"), Cliente);
    ASSERT_TRUE(f9.Aperta) << Diagnosi().toStdString();
    EXPECT_TRUE(f9.Sql.contains(QStringLiteral("A.IdDestinazione = 0"))) << f9.Sql.toStdString();
    EXPECT_EQ(form->TipoConto(), QStringLiteral("CL")) << Diagnosi().toStdString();
    EXPECT_EQ(form->CodiceConto(), Cliente);
    EXPECT_EQ(form->tIDMCliFor->RecordCount(), 6);
    EXPECT_EQ(form->cbIdContoTp->currentText(), QStringLiteral("Clienti"));

    // The kind, then a code typed short: the supplier 1.
    QApplication::setActiveWindow(&Principale);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    form->cbIdContoTp->setFocus();
    for (int i = 0; i < 6 && form->cbIdContoTp->currentText() != QLatin1String("Fornitori"); ++i)
        QTest::keyClick(form->cbIdContoTp, Qt::Key_Down);
    Scrivi(form->edIdConto, QStringLiteral("1"));
    EXPECT_EQ(form->TipoConto(), QStringLiteral("FO")) << Diagnosi().toStdString();
    EXPECT_EQ(form->CodiceConto(), QStringLiteral("00000001"));
    EXPECT_EQ(form->lIdDestinazione->text(), QStringLiteral("Provenienza:"));
    // A code no supplier has is refused, and the form stays where it was.
    Errori.clear();
    Scrivi(form->edIdConto, QStringLiteral("99999999"));
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("Anagrafica FO 99999999 inesistente."))) << Diagnosi().toStdString();
    EXPECT_EQ(form->CodiceConto(), QStringLiteral("00000001"));
    Errori.clear();
    Ui.Messaggi.clear();

    // Opened from an account form, the account stays.
    Apri<TFwlra0067f>(QStringLiteral("_WLRA0067F;CL;") + Cliente, "TFwlra0067f");
    EXPECT_EQ(form->CodiceConto(), Cliente);
    EXPECT_FALSE(form->cbIdContoTp->isEnabled());
    EXPECT_TRUE(form->edIdConto->ReadOnly());
}

TEST_F(TabelleDocumentiDemo, NominativoDaiContattiDelContoESceltaDelTipoInStampa)
{
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, TelFax, EMail) VALUES "
                       "('CL', '%1', 1, 'Rossi Anna', '079 1102849', 'anna.rossi@meccanicacarbone.demo.it'), "
                       "('CL', '%1', 2, 'Bianchi Luca', '', 'luca.bianchi@meccanicacarbone.demo.it')")
            .arg(Cliente));
    // The user's automatic edit reaches the rows too: the search puts the row in edit.
    // The search window of the program, as its start-up installs it.
    struct Ambiente {
        Ambiente()
        {
            DatiINI().ModificaAutomatica = true;
            ProcApriRicercaValori = ApriRicercaValori;
        }
        ~Ambiente()
        {
            DatiINI().ModificaAutomatica = false;
            ProcApriRicercaValori = nullptr;
        }
    } ambiente;
    auto *form = Apri<TFwlra0067f>(QStringLiteral("_WLRA0067F;CL;") + Cliente, "TFwlra0067f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TXTable *t = form->tIDMCliFor;
    EXPECT_TRUE(form->dsIDMCliFor->AutoEdit);

    // On an e-mail row the contact chosen gives the name and the e-mail address; the list holds
    // the account's contacts alone, starting from the row's name.
    ASSERT_TRUE(t->Locate(QStringLiteral("IdDestinazione;FlTipoDocumento"), QVariantList{1, 0}, {}));
    QStringList elenco;
    QTimer::singleShot(0, [&] {
        auto *f = Modale<TFRicerca>();
        if (!f)
            return;
        elenco = Righe(*f->qFind, {QStringLiteral("RagioneSociale"), QStringLiteral("IdConto")});
        f->Ricerca->setFocus();
        QTest::keyClicks(f->Ricerca, QStringLiteral("Bian"));
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        if (f->isVisible())
            f->reject();
    });
    form->edNominativo->setFocus();
    QTest::keyClick(form->edNominativo, Qt::Key_F9);
    EXPECT_EQ(elenco, (QStringList{QStringLiteral("Bianchi Luca/") + Cliente, QStringLiteral("Rossi Anna/") + Cliente}))
        << Diagnosi().toStdString();
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(Campo(t, "Nominativo")->AsString(), QStringLiteral("Bianchi Luca"));
    EXPECT_EQ(Campo(t, "Recapito")->AsString(), QStringLiteral("luca.bianchi@meccanicacarbone.demo.it"));
    EXPECT_EQ(form->edNominativo->text(), QStringLiteral("Bianchi Luca"));
    Ui.Rispondi(TRispostaUi::No);
    ProteggiEvento([&] { t->Post(); });

    // On a fax row the fax number; a search given up changes nothing.
    ASSERT_TRUE(t->Locate(QStringLiteral("IdDestinazione;FlTipoDocumento"), QVariantList{2, 0}, {}));
    ASSERT_EQ(Campo(t, "FlTipoInvio")->AsInteger(), 1);
    QTimer::singleShot(0, [&] {
        if (auto *f = Modale<TFRicerca>())
            f->reject();
    });
    QTest::mouseDClick(form->edNominativo, Qt::LeftButton);
    EXPECT_EQ(Campo(t, "Nominativo")->AsString(), QStringLiteral("Ricevimento merci"));
    QTimer::singleShot(0, [&] {
        auto *f = Modale<TFRicerca>();
        if (!f)
            return;
        f->Ricerca->setFocus();
        QTest::keyClicks(f->Ricerca, QStringLiteral("Rossi"));
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        QTest::keyClick(f->Ricerca, Qt::Key_Return);
        if (f->isVisible())
            f->reject();
    });
    QTest::keyClick(form->edNominativo, Qt::Key_F9);
    EXPECT_EQ(Campo(t, "Nominativo")->AsString(), QStringLiteral("Rossi Anna"));
    EXPECT_EQ(Campo(t, "Recapito")->AsString(), QStringLiteral("079 1102849"));
    t->Cancel();

    // The print's code searches list the accounts of the kind chosen in the dialog; the codes'
    // names follow the kind.
    QStringList clienti, fornitori;
    QString nomeCliente, nomeFornitore;
    bool vista = false;
    QTimer::singleShot(0, [&] {
        auto *d = Modale<TFdlgRptParam>();
        if (!d)
            return;
        vista = true;
        EXPECT_EQ(d->cbTipoStampa->currentText(), QStringLiteral("Clienti"));
        d->edDaCodice->setFocus();
        QTest::keyClicks(d->edDaCodice, Cliente);
        QTest::keyClick(d->edDaCodice, Qt::Key_Tab);
        nomeCliente = d->dsDaCodice->text();
        QTimer::singleShot(0, [&] {
            if (auto *f = Modale<TFRicerca>()) {
                clienti = Righe(*f->qFind, {QStringLiteral("IdContoTp"), QStringLiteral("IdDestinazione")});
                f->reject();
            }
        });
        QTest::keyClick(d->edDaCodice, Qt::Key_F9);
        d->cbTipoStampa->setFocus();
        QTest::keyClick(d->cbTipoStampa, Qt::Key_End);
        nomeFornitore = d->dsDaCodice->text();
        QTimer::singleShot(0, [&] {
            if (auto *f = Modale<TFRicerca>()) {
                fornitori = Righe(*f->qFind, {QStringLiteral("IdContoTp"), QStringLiteral("IdDestinazione")});
                f->reject();
            }
        });
        d->edDaCodice->setFocus();
        QTest::keyClick(d->edDaCodice, Qt::Key_F9);
        d->reject();
    });
    form->XFormXStampa(true);
    ASSERT_TRUE(vista);
    EXPECT_EQ(nomeCliente, QStringLiteral("Meccanica Carbone S.r.l."));
    EXPECT_EQ(nomeFornitore, QStringLiteral("Montanari Imballaggi S.r.l."));
    ASSERT_FALSE(clienti.isEmpty());
    ASSERT_FALSE(fornitori.isEmpty());
    EXPECT_EQ(clienti.filter(QStringLiteral("CL/0")).size(), clienti.size());
    EXPECT_EQ(fornitori.filter(QStringLiteral("FO/0")).size(), fornitori.size());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(TabelleDocumentiDemo, CausaliAttivitaConRicerca)
{
    auto *form = Apri<TFwlra0001f>(QStringLiteral("WLRA0001F"), "TFwlra0001f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Associazione Causali  Documenti / Attività"));
    TXTable *t = form->tMain;
    EXPECT_EQ(t->RecordCount(), 11);
    EXPECT_TRUE(form->btSel->isVisible());
    EXPECT_EQ(form->lDsCausale->text(), QStringLiteral("DDT di reso / rettifica"));
    t->Edit();
    EXPECT_FALSE(form->btSel->isVisible());
    t->Cancel();
    EXPECT_TRUE(form->btSel->isVisible());

    // A purchase invoice's cause: a delivery note's no longer fits; an activity type must exist.
    t->Append();
    Campo(t, "FlTipoDocumento")->SetAsInteger(11);
    EXPECT_EQ(form->edIdCausale->Ricerca()->Descrittore, QStringLiteral("BBAS|CausaliFattFor"));
    EXPECT_EQ(Rifiuto([&] { Campo(t, "IdCausale")->SetAsString(QStringLiteral("DT")); }),
              QStringLiteral("Codice causale documento non valida !"));
    EXPECT_EQ(Rifiuto([&] { Campo(t, "IdTipoAttivita")->SetAsString(QStringLiteral("X'Y")); }),
              QStringLiteral("Codice attività non valido !"));
    // A type outside the eight keeps the search it had and refuses every cause.
    Campo(t, "FlTipoDocumento")->SetAsInteger(3);
    EXPECT_EQ(form->edIdCausale->Ricerca()->Descrittore, QStringLiteral("BBAS|CausaliFattFor"));
    EXPECT_EQ(Rifiuto([&] { t->Post(); }), QStringLiteral("Codice causale documento non valida !"));
    t->Cancel();

    // The search lists the purchase invoices' associations; the one chosen is shown.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0001d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ricerca Associazioni Causali / Attività"));
        EXPECT_EQ(d->qDocume->RecordCount(), 11);  // every association with a cause
        d->tPars->Edit();
        Campo(d->tPars, "FlTipoDocumento")->SetAsInteger(11);
        EXPECT_EQ(d->qDocume->RecordCount(), 1);
        EXPECT_EQ(Campo(d->qDocume, "_DsCausale")->AsString(), QStringLiteral("Fattura di acquisto"));
        QTest::mouseDClick(d->KDBGriglia1->viewport(), Qt::LeftButton, {},
                           d->KDBGriglia1->visualRect(d->KDBGriglia1->model()->index(0, 0)).center());
    });
    QTest::mouseClick(form->btSel, Qt::LeftButton);
    EXPECT_EQ(Campo(t, "FlTipoDocumento")->AsInteger(), 11);
    EXPECT_EQ(Campo(t, "IdCausale")->AsString(), QStringLiteral("FA"));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(TabelleDocumentiDemo, ArticoliCercatiEInsiemeDiCodici)
{
    auto *form = Apri<TFwlra0055f>(QStringLiteral("WLRA0055F"), "TFwlra0055f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione Articoli (Gestione Contatti & Attività)"));
    TXTable *t = form->TArticoli;
    EXPECT_EQ(t->RecordCount(), Numero(QStringLiteral("SELECT COUNT(*) FROM Articoli")));
    EXPECT_EQ(form->edIdSettore->ManutenzioneS(), QStringLiteral("wlra0102f"));
    form->edIdProdottoApplicaFiltroRicerca(QStringLiteral("FROM Articoli WHERE DsProdotto LIKE N'%Climatizzatore%'"),
                                           QStringLiteral("IdProdotto"));
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(Campo(t, "IdProdotto")->AsString(), QStringLiteral("ZC-SPLIT9"));
    // Only sector and collection change, each checked; articles are neither added nor removed.
    EXPECT_EQ(Rifiuto([&] { t->Append(); }), QStringLiteral("Operazione non abilitata. Utilizzare le procedure di KP7"));
    EXPECT_EQ(Rifiuto([&] { t->Delete(); }), QStringLiteral("Operazione non abilitata. Utilizzare le procedure di KP7"));
    t->Edit();
    EXPECT_EQ(Rifiuto([&] { Campo(t, "IdSettore")->SetAsString(QStringLiteral("ZZ")); }), QStringLiteral("Codice non valido"));
    EXPECT_EQ(Rifiuto([&] { Campo(t, "IdCollezione")->SetAsString(QStringLiteral("ZZ'")); }), QStringLiteral("Codice non valido"));
    Campo(t, "IdSettore")->SetAsString(QString());
    Campo(t, "IdCollezione")->SetAsString(QStringLiteral("PRO"));
    t->Post();
    EXPECT_EQ(Testo(QStringLiteral("SELECT IdCollezione || '/' || IdSettore FROM Articoli WHERE IdProdotto = 'ZC-SPLIT9'")),
              QStringLiteral("PRO/"));

    // Sectors: a used one stays, codes at most two characters long by default.
    auto *settori = Apri<TFwlra0102f>(QStringLiteral("WLRA0102F"), "TFwlra0102f");
    ASSERT_TRUE(settori) << Diagnosi().toStdString();
    EXPECT_EQ(settori->LungSettore, 2);
    ASSERT_TRUE(settori->tMain->Locate(QStringLiteral("IdSettore"), QStringLiteral("RIS"), {}));
    EXPECT_TRUE(settori->SettoreInUso);
    EXPECT_EQ(Rifiuto([&] { settori->tMain->Delete(); }), QStringLiteral("Impossibile eliminare codice già utilizzato"));
    settori->tMain->Append();
    EXPECT_EQ(Rifiuto([&] { Campo(settori->tMain, "IdSettore")->SetAsString(QString()); }), QStringLiteral("Codice non valido"));
    EXPECT_EQ(Rifiuto([&] { Campo(settori->tMain, "IdSettore")->SetAsString(QStringLiteral("ABC")); }),
              QStringLiteral("Codice non valido"));
    EXPECT_EQ(Rifiuto([&] { Campo(settori->tMain, "IdSettore")->SetAsString(QStringLiteral("CLI")); }),
              QStringLiteral("Codice non valido"));
    Campo(settori->tMain, "IdSettore")->SetAsString(QStringLiteral("NU"));
    Campo(settori->tMain, "DsSettore")->SetAsString(QStringLiteral("Nuovo"));
    settori->tMain->Post();
    EXPECT_FALSE(settori->SettoreInUso);
    settori->tMain->Delete();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM VMSettori WHERE IdSettore = 'NU'")), 0);

    // Collections: an existing code refused on a new record, an empty one left to the table.
    auto *collezioni = Apri<Tfwlra0105f>(QStringLiteral("WLRA0105F"), "Tfwlra0105f");
    ASSERT_TRUE(collezioni) << Diagnosi().toStdString();
    collezioni->tMain->Append();
    EXPECT_EQ(Rifiuto([&] { Campo(collezioni->tMain, "IdCollezione")->SetAsString(QStringLiteral("PRO")); }),
              QStringLiteral("Codice marchio/collezione già esistente"));
    EXPECT_EQ(Rifiuto([&] { Campo(collezioni->tMain, "IdCollezione")->SetAsString(QString()); }), QString());
    collezioni->tMain->Cancel();
}

// F9 on the product code opens the articles' search; the set the search shows, narrowed by the
// typed text, becomes the form's filter and the form moves to the article chosen. The state reads
// its text from the dictionary's list.
TEST_F(TabelleDocumentiDemo, F9SulCodiceFiltraGliArticoliDellaRicerca)
{
    auto *form = Apri<TFwlra0055f>(QStringLiteral("WLRA0055F"), "TFwlra0055f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TXTable *t = form->TArticoli;
    ASSERT_GT(t->RecordCount(), 2);
    EXPECT_EQ(form->cbFlStato->currentText(), QStringLiteral("Attivo"));
    int mostrati = 0;
    const TEsitoRicercaF9 esito =
        ScegliConF9(form->edIdProdotto, QStringLiteral("IdProdotto"), QStringLiteral("ZC-CAL30"), [&](TFRicerca *d) {
            QTest::keyClicks(d->Ricerca, QStringLiteral("ZC-CAL"));
            QTest::mouseClick(d->btApplicaFiltro, Qt::LeftButton);
            mostrati = d->qFind->RecordCount();
        });
    ASSERT_TRUE(esito.Aperta);
    EXPECT_TRUE(esito.Sql.contains(QLatin1String("FROM Articoli"))) << esito.Sql.toStdString();
    EXPECT_EQ(mostrati, 2);
    EXPECT_EQ(t->RecordCount(), 2) << t->XFiltro().Where.toStdString();
    EXPECT_EQ(Campo(t, "IdProdotto")->AsString(), QStringLiteral("ZC-CAL30"));
    EXPECT_TRUE(t->XFiltro().Where.contains(QLatin1String("Articoli.IdProdotto IN ( SELECT"))) << t->XFiltro().Where.toStdString();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

namespace
{

// The module's report over its query, laid out and written as a PDF, read back as text. The
// demo's reports folder holds the shipped templates: the print is the template's, bound.
QString StampaInPdf(TfKP7ReportB &m, const QString &where, const QString &file)
{
    if (!m.ImpostaReport())
        return {};
    EXPECT_TRUE(m.StampaSu->XDEFFiles.Report.endsWith(m.GetNomeReport() + QStringLiteral(".rtm")) &&
                QFileInfo::exists(m.StampaSu->XDEFFiles.Report))
        << m.StampaSu->XDEFFiles.Report.toStdString();
    m.InitReport(nullptr);
    m.qMain->ImpostaSQL(where, QString());
    m.qMain->Open();
    TGeneratoreReport g(*m.ppReport());
    g.AggiungiPipeline(m.ppDBPipeline);
    TDocumentoReport doc;
    if (!g.Genera(doc) || doc.Pagine.isEmpty())
        return {};
    EsportaPdf(doc, 0, int(doc.Pagine.size()) - 1, file);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(TabelleDocumentiDemo, StampeDeiRecapitiSettoriECollezioni)
{
    Tfwlra0067s recapiti;
    const QString testo =
        StampaInPdf(recapiti,
                    CondizioneStampaRecapiti(0, Cliente, Cliente) + QStringLiteral(" OR M.IdContoTp = 'FO' AND M.IdConto = '00000001'"),
                    Dir.filePath(QStringLiteral("recapiti.pdf")));
    EXPECT_TRUE(recapiti.ppReport()->Orizzontale);
    EXPECT_TRUE(testo.contains(QStringLiteral("Recapiti invii email/fax"))) << testo.toStdString();
    // The group labels by the account's kind; types and channels by their texts; no internal row.
    EXPECT_TRUE(testo.contains(QStringLiteral("Cliente:"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Fornitore:")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Fatture clienti")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Ordini fornitori")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Fax")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Uso interno")));
    // The copies only under the rows that have them: the account's three and the supplier's two.
    EXPECT_EQ(testo.count(QStringLiteral("Destinatari in copia:")), 5) << testo.toStdString();

    Tfwlra0102s settori;
    const QString s = StampaInPdf(settori, QStringLiteral("S.IdSettore >= N'CLI' AND S.IdSettore <= N'RIC'"),
                                  Dir.filePath(QStringLiteral("settori.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("Settori"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Climatizzazione")));
    EXPECT_TRUE(s.contains(QStringLiteral("Ricambi e accessori")));
    EXPECT_FALSE(s.contains(QStringLiteral("Riscaldamento")));

    Tfwlra0105s collezioni;
    const QString c = StampaInPdf(collezioni, QString(), Dir.filePath(QStringLiteral("collezioni.pdf")));
    EXPECT_TRUE(collezioni.ppReport()->Orizzontale);
    EXPECT_TRUE(c.contains(QStringLiteral("Marchi/Collezioni"))) << c.toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("Linea professionale")));
    EXPECT_TRUE(c.contains(QStringLiteral("Obsoleto")));
}
