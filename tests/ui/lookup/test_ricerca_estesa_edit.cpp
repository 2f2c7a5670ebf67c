/*
 * Drives an edit bound to a category code with real key presses and focus changes, and checks what
 * leaving it does to the record. Descriptor files on disk name the table, key and description to
 * search; one match fills the fields, several go to the search hook. The hooks are global, so they
 * are set before the edit is used and reset at the end.
 */
#include "base/errori.h"
#include "azienda_articoli.h"
#include "data/field_data_link.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/lookup/ricerca_estesa.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Makes the folder first, because QFile does not create missing directories; WriteOnly empties a
// file that already exists. A failed ASSERT leaves only this helper, not the test that called it.
void ScriviFile(const QString &file, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}
}  // namespace

// A category typed in part on an article is completed on leaving the box, with its description;
// several matches open the search window by code through the edit.
TEST(RicercaEstesaEdit, CodiceCompletatoAllUscitaOFinestraDiRicerca)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    const QString diz = azienda.Cartella() + QStringLiteral("/diz/");
    const QString custom = azienda.Cartella() + QStringLiteral("/custom/");
    azienda.Db.SetPathDizionario(diz + QLatin1Char(';') + custom);
    ScriviFile(diz + QStringLiteral("Categorie.ricx"),
               "CampoKey=IdCategoria\r\nCampoDsc=DsCategoria\r\nTabella=Categorie\r\n");
    QStringList ricerche, errori;
    // Takes the place of the search window: it notes the parameters and the typed text and opens
    // nothing.
    ProcRicercaControllo = [&](QWidget *, TRicerca &, TField *, const QString &parametri, const QString &testo,
                               int, const TRicercaEvent &) {
        ricerche << parametri + QLatin1Char('|') + testo;
        return false;
    };
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            errori << QString::fromUtf8(x.what());
        }
    };
    ProcRicercaEstesa = EseguiRicercaEstesa;
    UsaRicercaEstesa = true;

    auto tabella = azienda.Articoli();
    TDataSource sorgente;
    sorgente.SetDataSet(tabella.get());
    tabella->Open();
    QWidget finestra;
    finestra.resize(300, 200);
    auto *categoria = new TKDBEdit(&finestra);
    categoria->SetDataSource(&sorgente);
    categoria->SetDataField(QStringLiteral("IdCategoria"));
    categoria->setGeometry(10, 10, 200, 22);
    auto *altro = new TKDBEdit(&finestra);
    altro->SetDataSource(&sorgente);
    altro->SetDataField(QStringLiteral("Note"));
    altro->setGeometry(10, 40, 200, 22);
    finestra.show();
    // Focus events reach the edits only in an active window, and the completion depends on the
    // focus leaving.
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));

    auto digita = [&](const QString &testo) {
        categoria->setFocus(Qt::TabFocusReason);
        // With everything selected, the keys replace the code left by the step before instead of
        // adding to it.
        categoria->selectAll();
        QTest::keyClicks(categoria, testo);
        altro->setFocus(Qt::TabFocusReason);
    };
    digita(QStringLiteral("V"));
    EXPECT_EQ(tabella->FieldByName(QStringLiteral("IdCategoria"))->AsString(), QStringLiteral("VIT"));
    EXPECT_EQ(tabella->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Viti"));
    tabella->Post();

    azienda.Db.Esegui(QStringLiteral("INSERT INTO Categorie VALUES ('VER', 'Vernici', 0)"));
    // VER and VIT both begin with v, so no single code fits and the hook receives the search.
    digita(QStringLiteral("v"));
    EXPECT_EQ(ricerche, QStringList{QStringLiteral("Categorie.IdCategoria=v|v")});
    tabella->Cancel();

    // A customised descriptor found later replaces the one the edit had built.
    ScriviFile(custom + QStringLiteral("Categorie.ricx"),
               "CampoKey=IdCategoria\r\nCampoDsc=DsCategoria\r\nTabella=Categorie\r\nFiltro=IdCategoria <> 'VIT'\r\n");
    // The filter drops VIT, so V now matches VER alone.
    digita(QStringLiteral("V"));
    EXPECT_EQ(categoria->text(), QStringLiteral("VER"));
    EXPECT_EQ(tabella->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Vernici"));
    tabella->Cancel();
    EXPECT_TRUE(errori.isEmpty()) << errori.join('\n').toStdString();

    finestra.close();
    // The lambdas hold ricerche and errori by reference, so the hooks are emptied before those
    // locals end.
    ProcRicercaControllo = nullptr;
    ProcGestioneEccezioni = nullptr;
    ProcRicercaEstesa = nullptr;
    UsaRicercaEstesa = false;
}
