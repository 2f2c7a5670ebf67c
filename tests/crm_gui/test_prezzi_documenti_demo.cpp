// The demo's row prices and codes read through the document services on a copy of the demo
// company: Caseificio D'Angelo's three codes of the office chair (one out of use), the minimum price
// list by the piece and by the box, reverse charge on Sud Costruzioni's installation, the French rate
// of the OSS regime.
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "demo_condivisa.h"
#include "documents/services/dlg_scelta_singola.h"
#include "documents/services/dmis_bas.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui_scriptata.h"

#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The dialog answered as the user would: the list kept, the second code chosen.
class SceltaSingolaDemo : public TFDlgSingleSel {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SceltaSingolaDemo(QWidget *owner = nullptr) : TFDlgSingleSel(owner) {}
    int exec() override
    {
        Voci.clear();
        for (int i = 0; i < lvSelezione->topLevelItemCount(); ++i)
            Voci << lvSelezione->topLevelItem(i)->text(0) + QLatin1Char('|') + lvSelezione->topLevelItem(i)->text(1);
        Corrente = lvSelezione->currentItem() ? lvSelezione->currentItem()->text(0) : QString();
        lvSelezione->setCurrentItem(lvSelezione->topLevelItem(1));
        done(QDialog::Accepted);
        return QDialog::Accepted;
    }
    static inline QStringList Voci;
    static inline QString Corrente;
};

std::unique_ptr<TXCustomClientDataSet> DatasetDemoPrezzi(const QStringList &campi)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : campi) {
        if (c.endsWith(QLatin1String(":i")))
            ds->FieldDefs.Add(c.chopped(2), ftInteger);
        else if (c.endsWith(QLatin1String(":d")))
            ds->FieldDefs.Add(c.chopped(2), ftDateTime);
        else
            ds->FieldDefs.Add(c, ftWideString, 100);
    }
    ds->CreateDataSet();
    return ds;
}

struct PrezziDocumentiDemo : ProvaSuDemo<PrezziDocumentiDemo> {
    UiScriptata Ui;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;
    TApplConfig Config0 = ApplConfig;
    int DecPrezzoES = Formati().GetDecimali(fnPrezzoES);

    void SetUp() override
    {
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), Demo->DBAzienda);
        Db.SetPathDizionario(Demo->Dizionario);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnPrezzoES, 2);
        InizializzaCacheTipiRigoDoc();
        RegistraClasseDialogo(QStringLiteral("TFDlgSingleSel"), SceltaSingolaDemo::staticMetaObject);
    }
    void TearDown() override
    {
        RegistraClasseDialogo(QStringLiteral("TFDlgSingleSel"), TFDlgSingleSel::staticMetaObject);
        SvuotaCacheTipiRigoDoc();
        Formati().SetDecimali(fnPrezzoES, DecPrezzoES);
        ApplConfig = Config0;
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

TEST_F(PrezziDocumentiDemo, TreCodiciDelCaseificioPerLaSedia)
{
    auto rigo = DatasetDemoPrezzi({"DsCodProdotto", "Descrizione", "IdUm"});
    rigo->Append();
    rigo->Post();
    const QString cl = QStringLiteral("CL"), caseificio = QStringLiteral("00000001"), sedia = QStringLiteral("ART001");
    ASSERT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, caseificio, sedia, QStringLiteral("DA-1001")));
    EXPECT_EQ(SceltaSingolaDemo::Voci,
              QStringList({QStringLiteral("DA-0990|Sedia ufficio, vecchio codice"),
                           QStringLiteral("DA-1001|Sedia ufficio (cod. cliente)"),
                           QStringLiteral("DA-1001/N|Sedia ufficio nera, con braccioli")}));
    EXPECT_EQ(SceltaSingolaDemo::Corrente, QStringLiteral("DA-1001"));
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")), QStringLiteral("DA-1001"));
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("Descrizione")), QStringLiteral("Sedia ufficio (cod. cliente)"));

    // The old code is out of use: the chair's first code in use takes its place.
    rigo->Edit();
    Modulo->AssegnaArticoloCliForDoc(rigo.get(), cl, caseificio, sedia, QStringLiteral("DA-0990"));
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")), QStringLiteral("DA-1001"));
    Modulo->AssegnaArticoloCliForDoc(rigo.get(), cl, caseificio, sedia, QStringLiteral("DA-1001/N"));
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")), QStringLiteral("DA-1001/N"));
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("Descrizione")), QStringLiteral("Sedia ufficio nera, con braccioli"));
    rigo->Post();
}

TEST_F(PrezziDocumentiDemo, ListinoMinimoAlPezzoEAllaConfezione)
{
    const TDateTime oggi = Date();
    auto controlla = [&](const char *um, double prezzo, double fattConv) -> QString {
        Ui.MessaggiPersonalizzati.clear();
        const bool r = Modulo->CheckPrezzoListinoMinimo(QStringLiteral("EUR"), QStringLiteral("ART001"), QLatin1String(um), oggi,
                                                        prezzo, 1, fattConv, nullptr, true, true);
        QStringList m;
        for (const auto &x : Ui.MessaggiPersonalizzati)
            m << x.testo;
        return QString::number(r) + QLatin1Char('|') + m.join(QLatin1Char('|'));
    };
    EXPECT_EQ(controlla("PZ", 11.5, 1), QStringLiteral("1|"));
    EXPECT_EQ(controlla("PZ", 10.9, 1), QStringLiteral("1|Il prezzo è inferiore al listino minimo (11,50)"));
    EXPECT_EQ(controlla("CF", 130, 12), QStringLiteral("1|Il prezzo è inferiore al listino minimo (132,00)"));
    // A unit of its own: the piece's minimum by the conversion factor.
    EXPECT_EQ(controlla("SC", 60, 6), QStringLiteral("1|Il prezzo è inferiore al listino minimo (69,00)"));
}

TEST_F(PrezziDocumentiDemo, InversioneContabileERegimeOSS)
{
    auto testa = DatasetDemoPrezzi({"IdClienteTp", "IdCliente", "IdEsenzione", "IdCausale", "DataDocumento:d"});
    testa->Append();
    testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000008"));
    testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(Date());
    testa->Post();
    // The builder buys installation and scraps under reverse charge; another customer does not.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, testa.get(), nullptr, QStringLiteral("SRV-POSA"), false), QStringLiteral("N6"));
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, testa.get(), nullptr, QStringLiteral("ZD-SFRIDO"), false), QStringLiteral("N6"));
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, testa.get(), nullptr, QStringLiteral("ART001"), false), QStringLiteral("22"));
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(11, 1, testa.get(), nullptr, QStringLiteral("ZD-SFRIDO"), false), QStringLiteral("R22"));
    testa->Edit();
    testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
    testa->Post();
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, testa.get(), nullptr, QStringLiteral("SRV-POSA"), false), QStringLiteral("22"));

    // The French rate belongs to the OSS regime: alone it fits an OSS invoice, beside 22% it does not.
    auto righe = DatasetDemoPrezzi({"TipoRigo:i", "IdIva", "Stato:i"});
    righe->Append();
    righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("FR"));
    righe->FieldByName(QStringLiteral("Stato"))->SetAsInteger(0);
    righe->Post();
    QString errore;
    EXPECT_TRUE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa.get(), righe.get(), errore)) << errore.toStdString();
    righe->Append();
    righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("22"));
    righe->FieldByName(QStringLiteral("Stato"))->SetAsInteger(1);
    righe->Post();
    EXPECT_FALSE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa.get(), righe.get(), errore));
    EXPECT_EQ(errore, QStringLiteral("Incoerenza tipo regime OSS/IOSS sulle aliquote Iva presenti nel documento"));
}
} // namespace

#include "test_prezzi_documenti_demo.moc"
