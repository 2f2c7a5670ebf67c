// On screen (offscreen): the label of a price's origin, and the warnings dialog after an update of
// the derived price lists that did not find one of their rows, closed by its key.
#include "ditta_prezzi.h"

#include "data/campi.h"
#include "data/client_dataset.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Puts the price rules on real widgets: a label that names a price's origin and the dialog that
// lists the outcome of an update. Both are reached through the price fixture's Modulo. The dialog
// is modal and holds up the call that opens it, so a timer started beforehand reads and closes it.
struct PrezziGui : DittaPrezzi {
};
} // namespace

TEST_F(PrezziGui, EtichettaDelPrezzoSuUnModulo)
{
    QWidget finestra;
    auto *l = new QLabel(QStringLiteral("?"), &finestra);
    (new QVBoxLayout(&finestra))->addWidget(l);
    // Needed for the visibility check at the end: a child of a hidden window does not count as
    // visible.
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    TDatiListino d;
    d.TipoListino = 4;
    Modulo->ImpostaLabelPrezzo(1, d, l, 0);
    EXPECT_EQ(l->text(), QStringLiteral("(Contratto)"));
    d.TipoListino = -99;
    // With a last argument of 1 an edited price (-99) still gets its text, while type 4 gets an
    // empty one.
    Modulo->ImpostaLabelPrezzo(1, d, l, 1);
    EXPECT_EQ(l->text(), QStringLiteral("(In modifica)"));
    d.TipoListino = 4;
    Modulo->ImpostaLabelPrezzo(1, d, l, 1);
    EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(l->isVisible());
}

TEST_F(PrezziGui, SegnalazioniDopoUnAggiornamentoConUnaRigaMancante)
{
    // The real dialog this time.
    RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
    Esegui(QStringLiteral("INSERT INTO ListiniRegole VALUES (6, 9, '', 2, 1, 0, 0, 0)"));
    TXCustomClientDataSet dati;
    for (const char *c : {"IdProdotto", "IdUm", "IdContoTp", "IdConto", "IdDivisa"})
        dati.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    dati.FieldDefs.Add(QStringLiteral("DataInizio"), ftDateTime);
    dati.FieldDefs.Add(QStringLiteral("DataFine"), ftDateTime);
    for (const char *c : {"Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        dati.FieldDefs.Add(QLatin1String(c), ftFloat);
    dati.CreateDataSet();
    dati.Append();
    for (const auto &[campo, valore] : std::initializer_list<std::pair<const char *, const char *>>{
             {"IdProdotto", "P1"}, {"IdUm", "PZ"}, {"IdContoTp", "CL"}, {"IdConto", "C1"}, {"IdDivisa", "EUR"}})
        dati.FieldByName(QLatin1String(campo))->SetAsString(QLatin1String(valore));
    dati.FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(EncodeDate(2026, 4, 1));
    dati.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(16);
    dati.Post();

    QString titolo, errori, aggiornati;
    bool visto = false;
    // Queued before the call below, which does not return while the dialog is open; the dialog's
    // own event loop runs it. The texts are copied before Escape closes the window. If no such
    // dialog is active, visto stays false and the assertion reports it.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TfdlgSegnalazioni *>(QApplication::activeModalWidget());
        if (!d)
            return;
        visto = true;
        titolo = d->windowTitle();
        errori = d->Testi[0]->toPlainText();
        aggiornati = d->Testi[1]->toPlainText();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // True even though a price is not found: the missing row is reported, not treated as a
    // failure.
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(2, QString(), &dati, Giorno2026_03_02));
    ASSERT_TRUE(visto);
    EXPECT_EQ(titolo, QStringLiteral("Aggiornamento automatico listini"));
    // The period named is not the record's, which starts on 1 April 2026 and sets no end.
    EXPECT_EQ(errori.trimmed(), QStringLiteral("Prezzo non trovato su listino D2/EUR Prodotto: P1 Um.: PZ dal "
                                               "01/01/2023 al 31/12/2100"));
    EXPECT_EQ(aggiornati, QStringLiteral("Listino: D2 Divisa: EUR"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
