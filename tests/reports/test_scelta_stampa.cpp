// The output choice's rules: which buttons show, which one a group presses, the file name and the
// save dialog's filter.

#include "data/query.h"
#include "data/utente_corrente.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/scelta_stampa.h"
#include "stampa_qt.h"

#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TCondizioniSceltaStampa TuttiIDispositivi()
{
    TCondizioniSceltaStampa c;
    c.DevicePDF = c.DeviceWord = c.DeviceExcel = c.DeviceHTML = c.DeviceTXT = true;
    c.DatiEsportabili = true;
    c.NomeDocumento = QStringLiteral("Elenco clienti");
    c.CartellaDocumenti = QStringLiteral("/home/mario/Documenti");
    return c;
}

QStringList Visibili(const TModelloSceltaStampa &m, TGruppoStampaSu g)
{
    QStringList l;
    for (TXTipiStampa t : m.Visibili(g))
        l << QString::fromUtf8(DatiTipoStampa(t).Didascalia);
    return l;
}
}  // namespace

TEST(SceltaStampa, PulsantiVisibiliSecondoTipiDispositiviEModo)
{
    struct Caso {
        const char *nome;
        std::function<void(TCondizioniSceltaStampa &)> cambia;
        QStringList stampa, esporta;
    };
    const QList<Caso> casi = {
        {"all devices: fax and Lotus never", [](auto &) {},
         {"Anteprima", "Stampa", "Stampa...", "E-Mail", "Acrobat"}, {"Word", "Excel", "XML", "HTML", "File di testo"}},
        {"no PDF device: no e-mail, no Acrobat", [](auto &c) { c.DevicePDF = false; },
         {"Anteprima", "Stampa", "Stampa..."}, {"Word", "Excel", "XML", "HTML", "File di testo"}},
        {"character mode: printers and text file only", [](auto &c) { c.Aghi = true; },
         {"Anteprima", "Stampa", "Stampa..."}, {"File di testo"}},
        {"character mode with the Word event", [](auto &c) { c.Aghi = true; c.EventoWord = true; },
         {"Anteprima", "Stampa", "Stampa..."}, {"Word", "File di testo"}},
        {"Word event without a Word device", [](auto &c) { c.DeviceWord = false; c.EventoWord = true; },
         {"Anteprima", "Stampa", "Stampa...", "E-Mail", "Acrobat"}, {"Word", "Excel", "XML", "HTML", "File di testo"}},
        {"kinds not offered", [](auto &c) { c.Tipi = {tsAnteprima, tsXML, tsFax, ts123}; },
         {"Anteprima"}, {"XML"}},
    };
    for (const Caso &caso : casi) {
        TCondizioniSceltaStampa c = TuttiIDispositivi();
        caso.cambia(c);
        TModelloSceltaStampa m;
        m.Prepara(c);
        EXPECT_EQ(Visibili(m, TGruppoStampaSu::Stampa), caso.stampa) << caso.nome;
        EXPECT_EQ(Visibili(m, TGruppoStampaSu::Esporta), caso.esporta) << caso.nome;
    }
}

TEST(SceltaStampa, PreparazioneEGruppi)
{
    int beep = 0;
    TModelloSceltaStampa m;
    m.OnBeep = [&] { ++beep; };
    TCondizioniSceltaStampa c = TuttiIDispositivi();
    m.Prepara(c);
    // The print group opens on its last choice, "Stampa", on the printers' page.
    EXPECT_EQ(m.GruppoAperto(), TGruppoStampaSu::Stampa);
    EXPECT_EQ(m.Codice(), tsStampaDef);
    EXPECT_EQ(m.Pagina(), TPaginaStampaSu::Stampanti);
    EXPECT_TRUE(m.PredefinitoAbilitato());
    // The file name is the document's in the documents folder with the export group's extension.
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/home/mario/Documenti/Elenco clienti.rtf"));

    // "Anteprima" asked for is pressed.
    c.AnteprimaDEF = true;
    m.Prepara(c);
    EXPECT_EQ(m.Codice(), tsAnteprima);

    // A hidden remembered choice: the group presses its first visible button.
    c = TuttiIDispositivi();
    c.DeviceWord = false;
    m.Prepara(c);
    ASSERT_TRUE(m.ApriGruppo(TGruppoStampaSu::Esporta));
    EXPECT_EQ(m.Codice(), tsExcel);
    EXPECT_EQ(m.Pagina(), TPaginaStampaSu::File);
    EXPECT_FALSE(m.PredefinitoAbilitato());
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/home/mario/Documenti/Elenco clienti.xlsx"));
    // Its choice is remembered: back from the print group, the same button.
    m.Scegli(tsHTML);
    ASSERT_TRUE(m.ApriGruppo(TGruppoStampaSu::Stampa));
    ASSERT_TRUE(m.ApriGruppo(TGruppoStampaSu::Esporta));
    EXPECT_EQ(m.Codice(), tsHTML);
    EXPECT_EQ(beep, 0);

    // A group with nothing visible only beeps: the open group and its choice stay.
    c.Tipi = {tsAnteprima, tsStampaDef};
    m.Prepara(c);
    EXPECT_FALSE(m.ApriGruppo(TGruppoStampaSu::Esporta));
    EXPECT_EQ(beep, 1);
    EXPECT_EQ(m.GruppoAperto(), TGruppoStampaSu::Stampa);
    EXPECT_EQ(m.Codice(), tsStampaDef);

    // No printing kind offered: the export group opens without a beep.
    c.Tipi = {tsTXT};
    m.Prepara(c);
    EXPECT_EQ(m.GruppoAperto(), TGruppoStampaSu::Esporta);
    EXPECT_EQ(m.Codice(), tsTXT);
    EXPECT_EQ(beep, 1);
}

TEST(SceltaStampa, SceltaNomeFileFiltroESoliDati)
{
    TModelloSceltaStampa m;
    TCondizioniSceltaStampa c = TuttiIDispositivi();
    c.NomeDocumento = QStringLiteral("Ordini 1/2026: \"saldi\" v.2 <a|b>?*\\");
    c.CartellaDocumenti.clear();
    m.Prepara(c);
    // No documents folder: the root; the characters a name cannot hold, and the dot, become "_".
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/Ordini 1_2026_ _saldi_ v_2 _a_b____.rtf"));

    m.SetNomeFile(QStringLiteral("/dati/esp.ort/prova.vecchia"));
    m.Scegli(tsTXT);
    // Folder and name stay, the extension follows the choice.
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/dati/esp.ort/prova.txt"));
    EXPECT_EQ(m.FiltroSalva(), QStringLiteral("File di testo (*.txt);;Tutti i file (*)"));
    EXPECT_EQ(m.TitoloSalva(), QStringLiteral("File di testo"));
    EXPECT_EQ(m.EstensioneSalva(), QStringLiteral("txt"));
    EXPECT_TRUE(m.SoloDatiVisibile());
    m.SetSoloDati(true);
    EXPECT_TRUE(m.SoloDati());
    // Another choice unticks it; Word does not show it.
    m.Scegli(tsWord);
    EXPECT_FALSE(m.SoloDatiVisibile());
    EXPECT_FALSE(m.SoloDati());
    EXPECT_EQ(m.FiltroSalva(), QStringLiteral("Word (*.rtf);;Tutti i file (*)"));
    m.SetNomeFile(QStringLiteral("/dati/senza_estensione"));
    m.Scegli(tsPDF);
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/dati/senza_estensione.pdf"));
    EXPECT_EQ(m.GruppoAperto(), TGruppoStampaSu::Stampa);
    // E-mail shows its page; printing kinds leave the name alone.
    m.Scegli(tsEMail);
    EXPECT_EQ(m.Pagina(), TPaginaStampaSu::EMail);
    m.Scegli(tsStampa);
    EXPECT_EQ(m.NomeFile(), QStringLiteral("/dati/senza_estensione.pdf"));
}

TEST(SceltaStampa, SenzaDatiEsportabiliXmlDisabilitato)
{
    TModelloSceltaStampa m;
    TCondizioniSceltaStampa c = TuttiIDispositivi();
    c.DatiEsportabili = false;
    m.Prepara(c);
    EXPECT_TRUE(m.Visibile(tsXML));
    EXPECT_FALSE(m.Abilitato(tsXML));
    m.Scegli(tsXML);
    // A disabled choice shows the empty page and gives no code.
    EXPECT_EQ(m.Pagina(), TPaginaStampaSu::Vuota);
    EXPECT_EQ(m.Codice(), -1);
    m.Scegli(tsExcel);
    m.SetSoloDati(true);
    EXPECT_FALSE(m.SoloDati());
    // Word with its own event shows the empty page too.
    c = TuttiIDispositivi();
    c.EventoWord = true;
    m.Prepara(c);
    m.Scegli(tsWord);
    EXPECT_EQ(m.Pagina(), TPaginaStampaSu::Vuota);
    EXPECT_EQ(m.Codice(), tsWord);
}

TEST(SceltaStampa, StampanteIniziale)
{
    const QStringList s = {QStringLiteral("Ufficio"), QStringLiteral("Magazzino"), QStringLiteral("PDF")};
    EXPECT_EQ(StampanteIniziale(s, QStringLiteral("Magazzino"), QStringLiteral("PDF")), 1);
    EXPECT_EQ(StampanteIniziale(s, QStringLiteral("Sparita"), QStringLiteral("PDF")), 2);
    EXPECT_EQ(StampanteIniziale(s, QString(), QStringLiteral("Sparita")), 0);
    EXPECT_EQ(StampanteIniziale({}, QStringLiteral("Ufficio"), QString()), -1);
}

TEST(SalvaQuery, SezioniDelleQueryDelProprietarioSoloPerLAmministratore)
{
    UiScriptata ui;
    QTemporaryDir dir;
    QObject modulo;
    TXQuery principale(&modulo), vuota(&modulo), righe(&modulo);
    principale.XSQLIndex = 0;
    principale.SetXSQL({QStringLiteral("SELECT * FROM Clienti"), QStringLiteral("{WHERE}")});
    vuota.XSQLIndex = 1;
    vuota.SetXSQL({QStringLiteral("  "), QString()});
    righe.XSQLIndex = 2;
    righe.SetXSQL({QStringLiteral("SELECT * FROM Righe")});
    TReport report;
    TXStampaSu stampa(&modulo);
    stampa.Report = &report;
    stampa.ProprietarioReport = &modulo;
    stampa.XDEFFiles.SQL = dir.filePath(QStringLiteral("Ditta/Clienti.sql"));
    const bool admin = UtenteCorrente().Admin;

    UtenteCorrente().Admin = false;
    stampa.SalvaQuery();
    EXPECT_TRUE(ui.Domande.isEmpty());
    EXPECT_FALSE(QFile::exists(stampa.XDEFFiles.SQL));

    UtenteCorrente().Admin = true;
    ui.Rispondi(TRispostaUi::Si);
    stampa.SalvaQuery();
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande.at(0).testo, QStringLiteral("Si desidera salvare il file '") + stampa.XDEFFiles.SQL +
                                          QStringLiteral("' con le definizioni SQL del report?"));
    QFile f(stampa.XDEFFiles.SQL);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Blank queries are left out; each section ends with an empty line.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("[SQL_0]\r\nSELECT * FROM Clienti\r\n{WHERE}\r\n\r\n[SQL_2]\r\nSELECT * FROM Righe\r\n\r\n"));
    f.close();

    // An existing file asks to overwrite, No by default: unanswered, nothing changes.
    righe.SetXSQL({QStringLiteral("SELECT 1")});
    stampa.SalvaQuery();
    ASSERT_EQ(ui.Domande.size(), 2);
    EXPECT_TRUE(ui.Domande.at(1).testo.endsWith(
        QStringLiteral("' con le definizioni SQL del report è già esistente. Si desidera sovrascriverlo?")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("FROM Righe"));
    f.close();

    stampa.XDEFFiles.SQL.clear();
    stampa.SalvaQuery();
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("Modifica definizione SQL non disponibile per il report selezionato!"));
    UtenteCorrente().Admin = admin;
}
