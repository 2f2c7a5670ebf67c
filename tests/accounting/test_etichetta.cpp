// The archiving's document barcode takes its check digit from the barcode module made at start-up,
// a class registered in its place included, and the deferred-scanning label prints that code.
#include "accounting/barcode/dmib_pos.h"
#include "accounting/registra_contabilita.h"

#include "reports/archiving/etichetta_barcode.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "context/dmi_base.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/esportazione_report.h"
#include "reports/engine/generatore_report.h"
#include "login_prova.h"
#include "reports/ditta_report.h"
#include "ui_scriptata.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace
{
// A barcode module of a site, registered under the module's class name.
class TDMIBPosSito : public TDMIBPos {
    Q_OBJECT
public:
    // Q_INVOKABLE exposes the constructor to the meta-object, and the meta-object is all that the
    // registration below receives of this class.
    Q_INVOKABLE explicit TDMIBPosSito(QObject *owner = nullptr) : TDMIBPos(owner) {}
    // Static, so the record outlives the module object, which is gone before the test reads it. It
    // also carries over between runs, hence the clear() at the start of the test.
    static inline QStringList Chiesti;
    bool CalcoloCheckDigit(int tipo, QString &codice) override
    {
        // Recorded before the base call, because codice is passed by reference and comes back with
        // its check digit.
        Chiesti << QString::number(tipo) + QLatin1Char(':') + codice;
        return TDMIBPos::CalcoloCheckDigit(tipo, codice);
    }
};

class EtichettaDocumento : public DittaReport {
protected:
    UiScriptata Ui;
    TXKP7Config Store{&db};
    // The member initialisers save both globals when the fixture is built, before SetUp points
    // ConfigDitta at Store.
    TXKP7Config *Salvato = ConfigDitta;
    TBARCConfig SalvaBarc = BARCConfig;

    void SetUp() override
    {
        DittaReport::SetUp();
        db.ExecuteDirect(QStringLiteral(
            "CREATE TABLE ADCfgDocs (NomeFileCFG VARCHAR(50) COLLATE NOCASE NOT NULL PRIMARY KEY, "
            "TipoDocumento VARCHAR(2), NomeDB VARCHAR(50) NOT NULL DEFAULT '')"));
        db.ExecuteDirect(QStringLiteral("CREATE TABLE ADXUtenti (IdUtente SMALLINT NOT NULL PRIMARY KEY, "
                                        "AXIdUtente VARCHAR(50), AXPassword VARCHAR(100))"));
        ConfigDitta = &Store;
    }
    void TearDown() override
    {
        // Store dies with the fixture, so ConfigDitta must stop pointing at it here.
        ConfigDitta = Salvato;
        BARCConfig = SalvaBarc;
        DittaReport::TearDown();
    }
};
} // namespace

TEST_F(EtichettaDocumento, CodiceDelModuloBarcodeSullEtichetta)
{
    RegistraClassiContabilita();
    // Registered after the standard classes, so that this entry replaces theirs under the same
    // name.
    RegistraClasseDataModule(QStringLiteral("TDMIBPos"), TDMIBPosSito::staticMetaObject, true, false);
    TDMIBPosSito::Chiesti.clear();
    QString codice;
    {
        std::unique_ptr<TDMIBPos> pos(CreaDataModule<TDMIBPos>(nullptr));
        ASSERT_NE(qobject_cast<TDMIBPosSito *>(pos.get()), nullptr);
        TDMIBArc arc(&db, nullptr);
        codice = arc.ADGetBarcode(QStringLiteral("00"), QStringLiteral("101"));
    }
    // The standard module goes back under its name, so code that runs later does not get the
    // recording class.
    RegistraClasseDataModule(QStringLiteral("TDMIBPos"), TDMIBPos::staticMetaObject, true, false);
    // The EAN-13 check digit of 200000000101: the digits in odd places sum to 2, those in even
    // places to 2 and count three times, 2 + 6 = 8, and 2 more reach 10.
    EXPECT_EQ(codice, QStringLiteral("2000000001012"));
    // A single request, of kind 1, with the twelve digits still lacking the check digit.
    EXPECT_EQ(TDMIBPosSito::Chiesti, QStringList{QStringLiteral("1:200000000101")});

    // The label of deferred scanning prints the code under its bars.
    QTemporaryDir cartella;
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(cartella, login);
    login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, 'Quillon4.dll', 'Quillon4.dll', "
                                       "'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll')"));
    // Any earlier instance is dropped, so that the new one is initialised after the device row
    // above has been inserted.
    TXPrintDevices::Distruggi();
    TXPrintDevices::Crea().Initialize();
    BARCConfig.FlTipoBarcode = 0;
    {
        TfBarcodeReportBase m;
        m.InitForm(codice, QStringLiteral("DDT 101 del 05/03/2026"), nullptr);
        TGeneratoreReport g(*m.ppReport());
        g.AggiungiPipeline(&m.ppJITPipeline);
        const QString pdf = cartella.filePath(QStringLiteral("etichetta.pdf"));
        ASSERT_TRUE(TXPrintDevices::Istanza()->Print(g, pdf, etPDF, 0, 0));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString testo = QString::fromUtf8(p.readAllStandardOutput());
        // An EAN-13 prints its digits in groups, 2 000000 001012, so only the last group is looked
        // for. If pdftotext cannot start, the text is empty and both checks fail.
        EXPECT_TRUE(testo.contains(QStringLiteral("001012"))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("DDT 101 del 05/03/2026"))) << testo.toStdString();
        // For looking at: KP7_ETICHETTE_PNG names a folder the page is drawn into.
        const QString png = qEnvironmentVariable("KP7_ETICHETTE_PNG");
        if (!png.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                           pdf, png + QStringLiteral("/etichetta_documento")});
    }
    TXPrintDevices::Distruggi();
}

#include "test_etichetta.moc"
