// The demo company with the apparel module switched on: the module made at start-up hooks its
// size-grid rows into the company context, and a demo offer's apparel row gets its rows by size;
// the demo's variant codes follow the rule and give back their structure; a new variant barcode
// composed from the demo licence carries its check digit.

#include "accounting/barcode/dmib_pos.h"
#include "accounting/registra_contabilita.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "erp/apparel/comp_variante.h"
#include "erp/apparel/dmis_mbas.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
QStringList RigheDemoModa(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next()) {
        QStringList valori;
        for (int i = 0; i < q.record().count(); ++i)
            valori << q.value(i).toString();
        r << valori.join(QLatin1Char('|'));
    }
    return r;
}
} // namespace

TEST(DemoModa, ModuloAgganciatoERigheTaglieDiUnaOfferta)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    QObject proprietario;
    TDMIBbas *registri = InizializzaDMIBbas(&proprietario);
    registri->SetDatabase(&db);
    // The barcode module gives the check digits.
    RegistraClassiContabilita();
    CreaDataModule<TDMIBPos>(&proprietario)->SetDatabase(&db);
    // The demo's module list lacks "MBAS": switched on here, before the module is made.
    EXPECT_LT(UtenteCorrente().Moduli.IndexOf(QStringLiteral("MBAS")), 0);
    UtenteCorrente().Moduli.Add(QStringLiteral("MBAS"));
    auto *moda = CreaDataModule<TDMIMBas>(&proprietario);
    moda->SetDatabase(&db);
    ASSERT_TRUE(bool(DMIBase->fnVMProtoRegDettMulti));

    // A demo offer takes a row of the demo's jacket, with its quantities by variant and size.
    const int offerta = db.ValoreSQL(QStringLiteral("SELECT MIN(KOfferteCliT) FROM OfferteCliTeste")).toInt();
    ASSERT_GT(offerta, 0);
    db.ExecuteDirect(QStringLiteral("INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, "
                                    "Descrizione, QuantitaOrd, KOfferteCliR) VALUES (%1, 9999, 1, 'AB-GIUB01', "
                                    "'Giubbino tecnico Zentrova', 5, 984101)")
                         .arg(offerta));
    db.ExecuteDirect(QStringLiteral(
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, IdDimensioneD, Quantita) "
        "VALUES (984201, 4, %1, 984101, 'ALBLUCOTO', 'M', 2), (984202, 4, %1, 984101, 'ALBLUCOTO', 'XL', 1), "
        "(984203, 4, %1, 984101, 'ALARACOTO', 'L', 2)")
                         .arg(offerta));
    TXQuery testa;
    testa.UsaDizionario = false;
    testa.SetDatabase(&db);
    testa.SetSQL(QStringLiteral("SELECT * FROM OfferteCliTeste WHERE KOfferteCliT = %1").arg(offerta));
    testa.Open();
    EXPECT_TRUE(DMIBase->VMProtoRegDettMulti(4, 1, &testa)) << ui.MessaggiPersonalizzati.size();
    EXPECT_EQ(RigheDemoModa(db, QStringLiteral("SELECT KOfferteCliR, IdVariante, IdTaglia, Qta01, Qta02, Qta03, Qta04, "
                                               "QtaTotale FROM VMOfferteCliRigheDTG WHERE KOfferteCliT = %1 ORDER BY "
                                               "IdVariante")
                                    .arg(offerta)),
              (QStringList{QStringLiteral("984101|ALARACOTO|LET|0|0|2|0|2"),
                           QStringLiteral("984101|ALBLUCOTO|LET|0|2|0|1|3")}));
    testa.Close();

    // The demo's variants: each code made from its sector and values, and its structure back.
    QString codice, descrizione;
    moda->VMCreaVariantiCodici(QStringLiteral("AL"), {QStringLiteral("BLU"), QStringLiteral("COTO")}, codice, descrizione);
    EXPECT_EQ(codice, QStringLiteral("ALBLUCOTO"));
    for (const QString &variante : RigheDemoModa(db, QStringLiteral("SELECT DISTINCT IdVariante FROM VariantiArticoli "
                                                                     "WHERE IdProdotto LIKE 'AB-%'"))) {
        TCompVariante struttura(&db, variante);
        ASSERT_EQ(struttura.GetCount(), 2) << variante.toStdString();
        EXPECT_EQ(QStringLiteral("AL") + struttura.GetIdDimensione(0) + struttura.GetIdDimensione(1), variante);
    }
    // The demo's variant barcodes carry valid EAN-13 check digits.
    for (const QString &bc : RigheDemoModa(db, QStringLiteral("SELECT DsCodProdotto FROM VMVariantiBC WHERE IdProdotto LIKE 'AB-%'"))) {
        int somma = 0;
        for (int i = 0; i < 12; ++i)
            somma += (bc.at(i).digitValue()) * (i % 2 ? 3 : 1);
        EXPECT_EQ((10 - somma % 10) % 10, bc.at(12).digitValue()) << bc.toStdString();
    }
    // A new variant barcode of the demo's trousers, composed from the product's code under the demo
    // licence, the orange's and the cotton's parts: a valid check digit, registered for the variant.
    ASSERT_TRUE(moda->VMCreaBarcode(QStringLiteral("AB-PANT01"), QStringLiteral("ALARACOTO"), QString(),
                                    QStringLiteral("AL"), moda->DataSetModulo(QStringLiteral("TRSArticoliCliFor")),
                                    moda->DataSetModulo(QStringLiteral("TRSVMVariantiBC")), QStringLiteral("MG"),
                                    QString(), QString(), TXCheckUsatoLocale()))
        << ui.MessaggiPersonalizzati.size();
    const QStringList nuovi = RigheDemoModa(db, QStringLiteral("SELECT DsCodProdotto FROM VMVariantiBC WHERE IdProdotto = "
                                                               "'AB-PANT01' AND IdVariante = 'ALARACOTO'"));
    ASSERT_EQ(nuovi.size(), 1);
    EXPECT_TRUE(nuovi[0].startsWith(QStringLiteral("800987600231"))) << nuovi[0].toStdString();
    ASSERT_EQ(nuovi[0].size(), 13);
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += nuovi[0].at(i).digitValue() * (i % 2 ? 3 : 1);
    EXPECT_EQ((10 - somma % 10) % 10, nuovi[0].at(12).digitValue());
    delete moda;
    EXPECT_FALSE(bool(DMIBase->fnVMProtoRegDettMulti));
}
