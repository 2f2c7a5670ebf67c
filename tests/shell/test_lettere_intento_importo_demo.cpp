// The letters of intent of the demo company as the document services read them, over the
// registries' own rules: Vernici Gatti's letters (one partly used by an invoice, one revoked, one for
// a period), Delta Consulenze's letter that ended last week, the letters' exemption with its
// telematic protocol's fixed texts, and the allocation of Vernici Gatti's invoice over its two
// running letters (with KP7_IMMAGINE_ASSEGNAZIONE_INTENTI naming a file, the allocation dialog is
// photographed there, under Xvfb for the documentation).

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "documents/services/dlg_seleziona_lettere_intento.h"
#include "documents/services/dmis_bas.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_dialoghi.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class AssegnazioneIntentiDemo : public ProvaSuDemo<AssegnazioneIntentiDemo>
{
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Registri = InizializzaDMIBbas(&Proprietario);
        Registri->SetDatabase(Connessioni->Azienda.get());
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        UtenteCorrente().Data = Date();
        Righe.FieldDefs.Add(QStringLiteral("KLettera"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("FlTipoDocumento"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("KTestaDoc"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        Righe.CreateDataSet();
    }
    void TearDown() override
    {
        Impostazioni(QStringLiteral("FlStoricoLettIntento=1\nFlBloccaImporto=0\nFlAssegnaMulti=0\nIdIva=NP\nNumDayScad=15"));
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The letters' settings of the suite's copy of the demo.
    void Impostazioni(const QString &opzioni)
    {
        Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = '") + opzioni +
                                            QStringLiteral("' WHERE Modulo = 'BBAS' AND NumConfig = '05'"));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // Vernici Gatti's invoice 57 for its new value, with the demo's allocation row on letter 1.
    tParamSelLettereIntento Fattura57(double valore)
    {
        Righe.EmptyDataSet();
        Righe.AppendRecord({1, 1, 57, 1200.0});
        tParamSelLettereIntento p;
        p.FlTipoDocumento = 1;
        p.IdContoTp = QStringLiteral("CL");
        p.IdConto = QStringLiteral("00000005");
        p.DataDocumento = Date();
        p.ValoreDocumento = valore;
        p.dsLettereIntentoDoc = &Righe;
        p.KTestaDoc = 57;
        p.KLettera = 1;
        p.IdEsenzione = QStringLiteral("N8");
        return p;
    }
    QStringList RigheTesto()
    {
        QStringList r;
        for (Righe.First(); !Righe.Eof(); Righe.Next())
            r << QStringLiteral("%1:%2").arg(Righe.FieldByName(QStringLiteral("KLettera"))->AsInteger())
                     .arg(Righe.FieldByName(QStringLiteral("Importo"))->AsFloat());
        return r;
    }
    // The texts of the questions, warnings and message boxes, each kind in its order.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.Domande)
            r << m.testo;
        for (const auto &m : Ui.Messaggi)
            r << m.testo;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    void Dimentica()
    {
        Ui.Domande.clear();
        Ui.Messaggi.clear();
        Ui.MessaggiPersonalizzati.clear();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    TDMIBbas *Registri = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;
    TXCustomClientDataSet Righe;
};

TEST_F(AssegnazioneIntentiDemo, LettereDelleFattureLetteDalModulo)
{
    tLetteraIntento l;
    l.KLettera = 1;
    ASSERT_TRUE(Modulo->LeggiLettIntento(l, false));
    EXPECT_EQ(l.NumProtIntento, 101);
    EXPECT_EQ(l.ProtTelematico.size(), 17);
    EXPECT_EQ(l.ProtDocumento, QStringLiteral("000001"));
    EXPECT_EQ(l.DataRicevuta, l.DataProtIntento);
    // Without a key, while generating: the first of Vernici Gatti's letters valid today, the one for
    // the year; after February 2017 otherwise none.
    l.Inizializza();
    l.DataTest = Date();
    l.IdContoTp = QStringLiteral("CL");
    l.IdConto = QStringLiteral("00000005");
    EXPECT_FALSE(Modulo->LeggiLettIntento(l, false));
    ASSERT_TRUE(Modulo->LeggiLettIntento(l, true));
    EXPECT_EQ(l.KLettera, 7);

    EXPECT_TRUE(Modulo->CheckLettIntentoAttiva(1, Date()));
    EXPECT_FALSE(Modulo->CheckLettIntentoAttiva(3, Date())); // revoked
    EXPECT_FALSE(Modulo->CheckLettIntentoAttiva(1, Date() - 366));
    EXPECT_EQ(Modulo->TestTipoLetteraIntento(7), 2);
    EXPECT_EQ(Modulo->TestTipoLetteraIntento(999), -1);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(AssegnazioneIntentiDemo, ImportoOltreLaLetteraScadenzaEProtocolloTelematico)
{
    // Invoice 57 already takes 1,200 of letter 1's 20,000: another document of 20,000 exceeds it.
    EXPECT_TRUE(Modulo->TestLetteraIntentoImporto(1, 1, 0, QStringLiteral("00000005"), 18000));
    EXPECT_FALSE(Modulo->TestLetteraIntentoImporto(1, 1, 0, QStringLiteral("00000005"), 20000));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati().first().endsWith(QStringLiteral("Proseguo ?"))) << Mostrati().first().toStdString();
    EXPECT_TRUE(Modulo->TestLetteraIntentoImporto(1, 7, 0, QStringLiteral("00000005"), 1e9)); // for a period
    Impostazioni(QStringLiteral("FlStoricoLettIntento=1\nFlBloccaImporto=1\nNumDayScad=15"));
    EXPECT_FALSE(Modulo->TestLetteraIntentoImporto(1, 1, 0, QStringLiteral("00000005"), 20000));
    EXPECT_TRUE(Mostrati().last().endsWith(QStringLiteral("Impossibile proseguire.")));

    // Delta Consulenze's letter ended last week; Vernici Gatti's run to the end of the year.
    Dimentica();
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("00000005"), Date());
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("00000003"), Date());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Attenzione è presente una lettera di intento scaduta il ") +
                                      FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date() - 7)});

    const TDateTime ricevuta = EncodeDate(2026, 1, 12);
    EXPECT_EQ(Modulo->CalcolaDsProtTelematicoIntenti(QStringLiteral("N8"), 0, QStringLiteral("26011200000004712"),
                                                     QStringLiteral("000001"), ricevuta),
              QStringLiteral("Protocollo telematico 26011200000004712 000001 ricevuta del 12/01/2026"));
    EXPECT_EQ(Modulo->CalcolaDsProtTelematicoIntenti(QStringLiteral("N8"), 4, QStringLiteral("T"), QStringLiteral("D"),
                                                     ricevuta),
              QStringLiteral("Telematic protocol T D receipt of 12/01/2026"));
    EXPECT_TRUE(Modulo->CalcolaDsProtTelematicoIntenti(QStringLiteral("N41"), 0, QStringLiteral("T"), QStringLiteral("D"),
                                                       ricevuta)
                    .isEmpty());
}

TEST_F(AssegnazioneIntentiDemo, FatturaSuUnaLetteraSenzaMostrareIlDialogo)
{
    // One letter per document (the demo's setting): the invoice's new value goes to the letter it
    // had, at once.
    ASSERT_TRUE(Modulo->SelezionaLettereIntentoImporto(Fattura57(1500)));
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:1500")});
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(AssegnazioneIntentiDemo, DialogoSulleDueLettereDiVerniciGatti)
{
    Impostazioni(QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1\nNumDayScad=15"));
    std::unique_ptr<TfDlgSelezionaLettereIntentoImporto> d(CreaDialogo<TfDlgSelezionaLettereIntentoImporto>(nullptr));
    d->SetDatabase(Connessioni->Azienda.get());
    ASSERT_EQ(d->InitPars(Fattura57(5000)), 1);
    const auto &lettere = d->Modello().Lettere();
    ASSERT_EQ(lettere.size(), 2u);
    EXPECT_EQ(lettere[0].KLettera, 1);
    EXPECT_EQ(lettere[1].KLettera, 2);
    EXPECT_EQ(lettere[0].AssegnatoDoc, 5000);
    EXPECT_EQ(d->Modello().Stato(0), TStatoLetteraAssegnabile::ParzialmenteSelezionata);
    EXPECT_EQ(d->Modello().Stato(1), TStatoLetteraAssegnabile::Libera);
    EXPECT_EQ(lettere[1].Residuo, 3000);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->edTotale->text(), FormatFloat(Formati().GetDisplay(fnValoreIT), 0));

    // The second letter current, so that the first shows in the colours of a partial allocation.
    d->cdsSelLettIntento->Last();
    EXPECT_EQ(d->edAssegnato->text(), FormatFloat(Formati().GetDisplay(fnValoreIT), 0));
    const QString foto = qEnvironmentVariable("KP7_IMMAGINE_ASSEGNAZIONE_INTENTI");
    if (!foto.isEmpty()) {
        QTest::qWait(300);
        const QRect zona = d->frameGeometry();
        EXPECT_TRUE(QGuiApplication::primaryScreen()
                        ->grabWindow(0, zona.x(), zona.y(), zona.width(), zona.height())
                        .save(foto, "PNG"))
            << foto.toStdString();
    }
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:5000")});
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('|')).toStdString();
}

} // namespace
