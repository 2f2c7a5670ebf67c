// The CRM's grid frames on a test host: movements coloured by state and opened by double click,
// contacts on two lines, attachments not read again for the account shown, the file store's
// documents, personal notes read again by their timer.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"
#include "ui/forms/registri_classi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

const TDateTime kOggi = EncodeDate(2026, 12, 15);

// Holds the test company, the host widget and the lists the hooks write to, together with helpers
// that turn grid rows and fields into rectangles, texts and colours.
struct GriglieCRMGui : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    std::unique_ptr<TDMIBase> Contesto;
    QWidget Host;
    QStringList Scelte;
    QStringList Errori;

    // The user, date and parameters are in place before the data module is created. Exceptions are
    // collected in Errori rather than shown, and menu choices are recorded as "module|choice".
    void SetUp() override
    {
        UtenteCorrente().Codice = 5;
        UtenteCorrente().Data = kOggi;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        Host.resize(900, 420);
    }
    // The collected errors are checked first, so an exception caught during an event still fails
    // the test. The hooks refer to this fixture's members and must be dropped before it is
    // destroyed.
    void TearDown() override
    {
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        ProcSceltaMenu = nullptr;
        ProcGestioneEccezioni = nullptr;
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    // The pixel checks and clicks need a window that is really on screen; false means it was not
    // exposed in time.
    bool Mostra()
    {
        Host.show();
        QApplication::setActiveWindow(&Host);
        return QTest::qWaitForWindowExposed(&Host);
    }
    static QRect Cella(TKDBGriglia *g, int riga, int colonna) { return g->visualRect(g->model()->index(riga, colonna)); }
    // Finds the column by field name, so the checks do not depend on the order of the columns.
    static QString Testo(TKDBGriglia *g, int riga, const QString &campo)
    {
        return g->model()->index(riga, g->IndiceColonna(campo)).data().toString();
    }
    // The colour of a point of the viewport as painted.
    static QColor Pixel(const QImage &img, TKDBGriglia *g, QPoint p)
    {
        // The image covers the whole grid in device pixels, while the point is in viewport
        // coordinates. It is first moved to grid coordinates, then scaled: at a ratio of 2, grid
        // point (10, 20) is read at (20, 40).
        return img.pixelColor(g->viewport()->mapTo(g, p) * img.devicePixelRatio());
    }
    // Points of a band of the viewport that differ from its right end's colour (the background).
    static int Inchiostro(const QImage &img, TKDBGriglia *g, const QRect &banda)
    {
        int n = 0;
        for (int y = banda.top(); y <= banda.bottom(); ++y) {
            // The background is taken afresh on each line, so the text must not reach the band's
            // right end.
            const QColor fondo = Pixel(img, g, QPoint(banda.right(), y));
            for (int x = banda.left(); x < banda.right(); ++x)
                n += Pixel(img, g, QPoint(x, y)) != fondo;
        }
        return n;
    }
    // A user's double click: the first press makes the row current.
    static void DoppioClic(TKDBGriglia *g, int riga)
    {
        // Uses the second column, or the first when the second is hidden, because a hidden column
        // has no area to click.
        const int colonna = g->isColumnHidden(1) ? 0 : 1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga, colonna).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga, colonna).center());
    }
    // Walks the dataset from the first row to the end and leaves the cursor there, so a test that
    // needs a current row must set it again afterwards.
    static QStringList Colonna(TXClientDataSet *q, const QString &campo)
    {
        QStringList l;
        for (q->First(); !q->Eof(); q->Next())
            l << q->FieldByName(campo)->AsString();
        return l;
    }
};

} // namespace

// Rows are ordered by key, so grid row n holds movement n. The test goes from the empty initial
// query to colours, double clicks and title sorting.
TEST_F(GriglieCRMGui, MovimentiColoratiPerStatoEApertiColDoppioClic)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (0, 2026, 100, 7, '2026-12-10');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (1, 2026, 1, 1, '2026-12-10');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (2, 2026, 2, 2, '2026-12-10');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (3, 2026, 3, 3, '2026-12-10');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (4, 2026, 4, 0, '2026-12-14');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (5, 2026, 5, 0, '2026-12-15');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (6, 2026, 6, 0, '2026-12-16');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, FlStato, DataInizio) VALUES (7, 2026, 7, 7, '2026-12-10');
)"));
    // The registry gives back the class itself, so the frame created below is the plain one.
    EXPECT_EQ(&GetClasseFrame(TFFGrigliaMov::staticMetaObject), &TFFGrigliaMov::staticMetaObject);
    auto *f = TXFrame::CreateFrame<TFFGrigliaMov>(&Host);
    EXPECT_EQ(f->_EseguiProc, 1);
    // Until a condition is given, the query asks for a key that no row has, so opening it early
    // reads nothing.
    EXPECT_TRUE(f->qRicerca->CommandText().contains(QStringLiteral("WHERE T.KMovimenti = -1")));
    f->qRicerca->Open();
    EXPECT_EQ(f->qRicerca->RecordCount(), 0);
    f->qRicerca->Close();
    // An empty condition lifts that filter and lets all eight movements through; the second
    // argument is the order.
    f->qRicerca->ImpostaSQL(QString(), QStringLiteral("T.KMovimenti"));
    f->qRicerca->Open();
    ASSERT_TRUE(Mostra());
    TKDBGriglia *g = f->KDBGrigliaMovAtt;
    ASSERT_EQ(g->model()->rowCount(), 8);
    EXPECT_EQ(Testo(g, 1, QStringLiteral("_dsStato")), QStringLiteral("Chiusa"));
    EXPECT_EQ(Testo(g, 4, QStringLiteral("_dsStato")), QStringLiteral("Da eseguire"));

    // Row 0 is the current one; the others are painted on the grid's own background but for the state.
    const QColor base = g->palette().color(QPalette::Base);
    // Indexed by grid row; entry 0 is a placeholder, as the loop starts at 1. Rows 1 to 3 take the
    // colour of their state. Rows 4 to 6 all have state 0 and differ by start date against 15
    // December: the 14th is yellow, the 15th plain, the 16th grey. Row 7 has state 7 and stays
    // plain.
    const QColor attesi[] = {QColor(),          QColor(0, 128, 0), QColor(255, 128, 0), QColor(255, 0, 0),
                             QColor(255, 255, 0), base,            QColor(192, 192, 192), base};
    const QImage img = g->grab().toImage();
    const int stato = g->IndiceColonna(QStringLiteral("_dsStato"));
    for (int riga = 1; riga < 8; ++riga) {
        const QRect r = Cella(g, riga, stato);
        // Samples near the top right corner, inside the border and away from left-aligned text, so
        // the colour read is the background.
        EXPECT_EQ(Pixel(img, g, QPoint(r.right() - 4, r.top() + 3)), attesi[riga]) << riga;
        // Only the state column changes colour.
        const QRect altra = Cella(g, riga, g->IndiceColonna(QStringLiteral("Numero")));
        EXPECT_EQ(Pixel(img, g, QPoint(altra.left() + 2, altra.top() + 3)), base) << riga;
    }
    // The closed movement's text is white.
    EXPECT_GT(Inchiostro(img, g, Cella(g, 1, stato).adjusted(2, 2, -3, -2)), 0);
    // The current row keeps the state's yellow, its text dark enough to read on it.
    f->qRicerca->SetRecNo(5);
    const QImage corrente = g->grab().toImage();
    const QRect gialla = Cella(g, 4, stato);
    EXPECT_EQ(Pixel(corrente, g, QPoint(gialla.right() - 4, gialla.top() + 3)), QColor(255, 255, 0));
    // Keeps the darkest lightness found in the cell. Pure yellow has a lightness of about 127, so
    // a result under 100 can only come from text drawn darker than the background.
    int scuro = 255;
    for (int y = gialla.top() + 2; y < gialla.bottom() - 1; ++y)
        for (int x = gialla.left() + 2; x < gialla.right() - 2; ++x)
            scuro = std::min(scuro, Pixel(corrente, g, QPoint(x, y)).lightness());
    EXPECT_LT(scuro, 100);
    f->qRicerca->First();

    // Each double click tries one mode. Mode 1 on row 2 opens "WLRA0013F;2", mode 2 on row 3 adds
    // ";T", and mode 3 on row 4 opens nothing here. Row 0 has key 0, so even mode 1 opens nothing.
    DoppioClic(g, 2);
    f->_EseguiProc = 2;
    DoppioClic(g, 3);
    f->_EseguiProc = 3;
    DoppioClic(g, 4);
    f->_EseguiProc = 1;
    DoppioClic(g, 0);  // no key
    EXPECT_EQ(Scelte, QStringList({"WLRA|WLRA0013F;2", "WLRA|WLRA0013F;3;T"}));
    // The last double click still moved the cursor to the movement with key 0, although it opened
    // nothing.
    EXPECT_EQ(f->qRicerca->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 0);

    // A title click on a column of the data sorts by it; on a calculated one it does nothing.
    QHeaderView *h = g->horizontalHeader();
    const int numero = g->IndiceColonna(QStringLiteral("Numero"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(numero) + 5, h->height() / 2));
    // Number 100 was in row 0 when ordered by key; sorted by number it comes last, after 1 to 7.
    EXPECT_EQ(Testo(g, 7, QStringLiteral("Numero")), QStringLiteral("100"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(stato) + 5, h->height() / 2));
    // The state text is calculated, so clicking its title must leave the previous order in place.
    EXPECT_EQ(Testo(g, 7, QStringLiteral("Numero")), QStringLiteral("100"));
}

// Checks by painted pixels that a contact's row shows a main value above and a secondary one
// below.
TEST_F(GriglieCRMGui, ContattiSuDueRighe)
{
    // The two added columns are ones the test company's contact table lacks. The first contact has
    // second-line values, the second has none, and the third belongs to another account and must
    // be filtered out.
    Ditta.Esegui(QStringLiteral(R"(
ALTER TABLE Contatti ADD COLUMN DatiAggiuntivi VARCHAR(50) DEFAULT '';
ALTER TABLE Contatti ADD COLUMN Qualifica VARCHAR(50) DEFAULT '';
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita,
    IdProvincia, Telefono1, Telefono2, TelCellulare, TelFax, EMail, Qualifica)
    VALUES ('CL', '00000001', 1, 'Alfa Rossi', 'Ufficio acquisti', 'Via Roma 1', '20100', 'Milano', 'MI',
    '02 111', '02 222', '333 1', '02 333', 'a@b.it', 'Buyer');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Indirizzo, Telefono1, TelCellulare, EMail, Qualifica)
    VALUES ('CL', '00000001', 2, 'Beta Verdi', 'Via Po 2', '02 444', '333 2', 'c@d.it', 'Tecnico');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('CL', '00000002', 1, 'Altro conto');
INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo, xcomSkypId) VALUES ('CL', '00000001', 1, 'alfa.rossi');
)"));
    auto *f = TXFrame::CreateFrame<TFFGrigliaContatti>(&Host);
    f->qRicerca->Close();
    f->qRicerca->ImpostaSQL(QStringLiteral("C.IdContoTp = 'CL' AND C.IdConto = '00000001'"), QString());
    f->qRicerca->Open();
    ASSERT_TRUE(Mostra());
    TKDBGriglia *g = f->KDBGContatti;
    ASSERT_EQ(g->model()->rowCount(), 2);
    // 29 is two text lines of 14 plus one pixel, scaled like the rest of the interface.
    EXPECT_EQ(g->verticalHeader()->sectionSize(0), ScalaValore(29));
    // The font grows with the scale but never drops below 8 points: a factor of 150 gives 12, and
    // a factor of 80 is raised to 100 and gives 8.
    EXPECT_EQ(g->font().pointSize(), 8 * std::max(GetFattoreScala(), 100) / 100);

    const QImage img = g->grab().toImage();
    const int alto = ScalaValore(14);
    for (const char *campo : {"RagioneSociale", "Indirizzo", "Telefono1", "TelCellulare", "EMail", "Qualifica"}) {
        const int c = g->IndiceColonna(QString::fromLatin1(campo));
        for (int riga = 0; riga < 2; ++riga) {
            const QRect r = Cella(g, riga, c);
            // The cell is split into two bands that avoid the borders. With a line height of 14,
            // the upper band covers pixels 1 to 12 and the lower one starts at 15.
            const QRect sopra(r.left() + 2, r.top() + 1, r.width() - 4, alto - 2);
            const QRect sotto(r.left() + 2, r.top() + alto + 1, r.width() - 4, r.height() - alto - 3);
            EXPECT_GT(Inchiostro(img, g, sopra), 0) << campo << " " << riga;
            // Only the first contact has something under its values, and never under the job title.
            const bool seconda = riga == 0 && QLatin1String(campo) != QLatin1String("Qualifica");
            // Compares presence with expectation, so an unwanted second line fails just as a
            // missing one does.
            EXPECT_EQ(Inchiostro(img, g, sotto) > 0, seconda) << campo << " " << riga;
        }
    }
}

// Follows the attachments frame through its rereading rules, then the opening of files, then the
// choice of archive kind.
TEST_F(GriglieCRMGui, AllegatiDelContoLettiUnaVolta)
{
    // The apostrophe in the account checks that the frame quotes values when it builds its SQL.
    // Movements 10 and 11 share that account but have destinations 0 and 2, while movement 20
    // belongs to another account.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, Data)
    VALUES (10, 2026, 10, 'CL', 'O''12', 0, '2025-03-01');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione)
    VALUES (11, 2026, 11, 'CL', 'O''12', 2);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES (20, 2026, 20, 'CL', '00000020');
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine, Data) VALUES (1, 10, 'A1.pdf', 0, '2026-01-05');
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (2, 11, 'A2.pdf', 0);
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine) VALUES (4, 20, 'A4.pdf', 0);
)"));
    XCOM_Parametri().FlAbilitaDD = true;
    auto *f = TXFrame::CreateFrame<TFFGrigliaAll>(&Host);
    ASSERT_FALSE(f->FileStore());
    ASSERT_TRUE(Mostra());
    EXPECT_TRUE(f->DBAGAll->isVisible());
    EXPECT_FALSE(f->DBAGAll_FS->isVisible());

    // The arguments are account type, account, movement, sending and destination. With no movement
    // given, destination 0 leaves only movement 10's attachment.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("O'12"), 0, 0, 0);
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A1.pdf"}));
    const QString comando = f->cdsAllegati->CommandText();
    // The same account with another destination is not read again, not even after a new row.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, FlOrigine, Data) "
                                "VALUES (5, 10, 'A5.pdf', 0, '2026-02-01');"));
    // A real read for destination 2 would give A2, and one for destination 0 would now include A5.
    // Keeping A1 alone, with the same command text, proves that no query was run.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("O'12"), 0, 0, 2);
    EXPECT_EQ(f->cdsAllegati->CommandText(), comando);
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A1.pdf"}));

    // A different account is read at once and replaces the one remembered.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("00000020"), 0, 0, 0);
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A4.pdf"}));
    // A movement key narrows the list to that movement, whatever destination is passed.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("O'12"), 11, 0, 0);
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A2.pdf"}));
    // After one movement's attachments the account's are read whole again.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("O'12"), 0, 0, 2);
    // This time the call did read, and destination 2 matches only movement 11.
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A2.pdf"}));
    // The condition is raw SQL on the attachment table's alias A, and it bypasses the account and
    // destination filters.
    f->EseguoQuery_Analisi(QStringLiteral("A.KAllegato IN (1, 5)"));
    EXPECT_EQ(Colonna(f->cdsAllegati, QStringLiteral("DsAllegato")), QStringList({"A1.pdf", "A5.pdf"}));

    // A double click opens the stored file, looked for under the movement's year, then the link's.
    TDMIXCOM modulo;
    modulo.SetDatabase(&Ditta.Db);
    const QString documenti = Ditta.Dir.filePath(QStringLiteral("Documenti/"));
    XCOM_Parametri().PathDocumenti = documenti;
    // Both attachments hang on movement 10, dated 2025 although its Anno is 2026. A1 is found
    // under 2025, the year of the movement's date. A5 is not there, so it is found under 2026, the
    // year of its own date. The folder name joins the account type and the account.
    const QString a1 = documenti + QStringLiteral("2025/CLO'12/A1.pdf");
    const QString a5 = documenti + QStringLiteral("2026/CLO'12/A5.pdf");
    for (const QString &file : {a1, a5}) {
        QDir().mkpath(QFileInfo(file).path());
        // Empty files are enough, since the frame only has to find them; opening is recorded by
        // the scripted interface.
        QFile(file).open(QIODevice::WriteOnly);
    }
    DoppioClic(f->DBAGAll, 0);
    DoppioClic(f->DBAGAll, 1);
    EXPECT_EQ(Ui.FileAperti, QStringList({a1, a5}));
    // A row without a stored name opens nothing.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_MovimentiAll SET DsAllegato = '' WHERE KAllegato = 1;"));
    f->EseguoQuery_Analisi(QStringLiteral("A.KAllegato = 1"));
    DoppioClic(f->DBAGAll, 0);
    // The count stays at the two files opened before, so this double click added none.
    EXPECT_EQ(Ui.FileAperti.size(), 2);

    // The kind of archive is the one in force when the frame is made.
    XCOM_Parametri().FlTipoArchiviazione = 1;
    // The existing frame keeps the kind it was created with, although the parameter has changed.
    EXPECT_FALSE(f->FileStore());
    // A second host keeps the new frame apart from the one already shown.
    QWidget altro;
    auto *fs = TXFrame::CreateFrame<TFFGrigliaAll>(&altro);
    EXPECT_TRUE(fs->FileStore());
    EXPECT_TRUE(fs->DBAGAll->isHidden());
    fs->EseguoQuery_Analisi(QStringLiteral("A.KAllegato = 1"));
    // With the file store in use, this query opens neither dataset.
    EXPECT_FALSE(fs->cdsAllegati->Active());
    EXPECT_FALSE(fs->cdsAllegati_FS->Active());
}

// Reads documents from an attached index database, sorts them by title and opens them through a
// fake recording manager.
TEST_F(GriglieCRMGui, AllegatiNelFileStore)
{
    // Movement 11 was part of sending 900, while movement 10 has sending 0, meaning none. The
    // index also holds a document under sending 0, which must never be matched to movement 10.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, KInvioT) VALUES (10, 2026, 10, 'CL', '00000001', 0);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, KInvioT) VALUES (11, 2026, 11, 'CL', '00000001', 900);
)"));
    const QString indice = Ditta.Dir.filePath(QStringLiteral("archivio.db"));
    CreaDatabaseSQLite(indice, QStringLiteral(R"(
CREATE TABLE FsElenco (IdDitta VARCHAR(10), Classe VARCHAR(50), IdDocumento VARCHAR(50), Progressivo INTEGER,
    Titolo VARCHAR(100), IdCategoria INTEGER, NomeFile VARCHAR(100), DataRiferimento DATETIME, ArchiviatoDa VARCHAR(50),
    Data DATETIME);
CREATE TABLE FsCategorie (IdCategoria INTEGER, DsCategoria VARCHAR(50));
INSERT INTO FsCategorie VALUES (1, 'Offerte');
INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo, IdCategoria)
    VALUES ('001', 'xcom_movimenti', '10', 1, 'Zeta', 1);
INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo, IdCategoria)
    VALUES ('001', 'xcom_movimenti', '10', 0, 'Alfa', 0);
INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo) VALUES ('001', 'xcom_massivo', '0', 0, 'Di nessuno');
INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo) VALUES ('001', 'xcom_massivo', '900', 0, 'Circolare');
INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo) VALUES ('001', 'xcom_daticfp', 'CL00000001', 0, 'Visura');
)"));
    // An attached database is visible only on the connection that attached it, so this uses the
    // same connection as the frame's queries. The alias must match NomeDbFS below.
    Ditta.Db.ExecuteDirect(QStringLiteral("ATTACH DATABASE '") + indice + QStringLiteral("' AS KP7_FS"));
    // A company archiving in the file store, its documents shown through a recording manager.
    Ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) "
                                "VALUES ('BARC', '01', 'FlTipoApplicazione=3');"));
    TXKP7Config configurazione{&Ditta.Db};
    TXKP7Config *salvata = ConfigDitta;
    // The company configuration is replaced only while the archiving objects are built, because
    // they read it then. The saved pointer is put back straight after, as the replacement is a
    // local object.
    ConfigDitta = &configurazione;
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione(&gestore);
    TDMIXCOM modulo;
    ConfigDitta = salvata;
    // Set before the frame is created, since the frame fixes its archive kind at that point.
    XCOM_Parametri().FlTipoArchiviazione = 1;
    XCOM_Parametri().NomeDbFS = QStringLiteral("KP7_FS");
    auto *f = TXFrame::CreateFrame<TFFGrigliaAll>(&Host);
    ASSERT_TRUE(Mostra());
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("00000001"), 10, 0, 0);
    // Zeta was inserted first, but the documents come out by number: Alfa has 0 and Zeta has 1.
    EXPECT_EQ(Colonna(f->cdsAllegati_FS, QStringLiteral("Titolo")), QStringList({"Alfa", "Zeta"}));
    // Category 0 has no row in the category table, so the document is still listed, with an empty
    // description.
    EXPECT_EQ(Colonna(f->cdsAllegati_FS, QStringLiteral("DsCategoria")), QStringList({"", "Offerte"}));
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("00000001"), 11, 900, 0);
    // Movement 11 has no document of its own, so only that of its sending 900 appears.
    EXPECT_EQ(Colonna(f->cdsAllegati_FS, QStringLiteral("Titolo")), QStringList({"Circolare"}));
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("00000001"), 0, 0, 0);
    // The whole account gathers the document filed under CL00000001, that of sending 900 and the
    // two of movement 10, but not the one under sending 0.
    EXPECT_EQ(Colonna(f->cdsAllegati_FS, QStringLiteral("Titolo")), QStringList({"Visura", "Circolare", "Alfa", "Zeta"}));

    // A title click sorts by that column, then by number.
    TKDBGriglia *g = f->DBAGAll_FS;
    // The number is hidden but stays in the dataset, where sorting and opening a document need it.
    EXPECT_TRUE(g->isColumnHidden(g->IndiceColonna(QStringLiteral("Progressivo"))));
    QHeaderView *h = g->horizontalHeader();
    const int titolo = g->IndiceColonna(QStringLiteral("Titolo"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(titolo) + 5, h->height() / 2));
    EXPECT_EQ(Colonna(f->cdsAllegati_FS, QStringLiteral("Titolo")), QStringList({"Alfa", "Circolare", "Visura", "Zeta"}));
    EXPECT_EQ(f->cdsAllegati_FS->IndexFieldNames(), QStringLiteral("Titolo;Progressivo"));

    // A double click shows the document; one without a number shows nothing.
    gestore.Chiamate.clear();
    // After the title sort, rows 0 and 1 are Alfa and Circolare, which gives the two calls
    // expected below.
    DoppioClic(g, 0);
    DoppioClic(g, 1);
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE KP7_FS.FsElenco SET Progressivo = -1 WHERE Titolo = 'Alfa'"));
    // The query is run again so that the grid sees the number just changed to -1; Alfa is still in
    // row 0.
    f->EseguoQuery(QStringLiteral("CL"), QStringLiteral("00000001"), 10, 0, 0);
    DoppioClic(g, 0);
    // Each call is recorded as class, document and number. Two entries after three double clicks
    // show that the one on number -1 was ignored.
    EXPECT_EQ(gestore.Chiamate, QStringList({"VisualizzaAllegato xcom_movimenti|10|0",
                                             "VisualizzaAllegato xcom_massivo|900|0"}));
}

// Checks the order, the filter by user and the opening of notes, then the periodic rereading.
TEST_F(GriglieCRMGui, AppuntiDellUtenteRilettiDalTimer)
{
    // Keys and dates run in opposite order, so the result shows that notes are sorted by date. The
    // third note belongs to user 6 and must not appear.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Appunti (KConta, IdOperatore, Data, DsAppunto) VALUES (1, 5, '2026-12-02', 'Secondo');
INSERT INTO xcom_Appunti (KConta, IdOperatore, Data, DsAppunto) VALUES (2, 5, '2026-12-01', 'Primo');
INSERT INTO xcom_Appunti (KConta, IdOperatore, Data, DsAppunto) VALUES (3, 6, '2026-12-01', 'Di un altro');
)"));
    auto *f = TXFrame::CreateFrame<TFFGrigliaAppunti>(&Host);
    // 120000 milliseconds is two minutes; the timer already runs before InitForm names the user.
    EXPECT_EQ(f->TmAppunti->interval(), 120000);
    EXPECT_TRUE(f->TmAppunti->isActive());
    f->InitForm(5);
    EXPECT_EQ(f->_IdUtente, 5);
    ASSERT_TRUE(Mostra());
    EXPECT_EQ(Colonna(f->qAppunti, QStringLiteral("DsAppunto")), QStringList({"Primo", "Secondo"}));
    // Row 1 is "Secondo", with key 1. The double click also makes it the current row, which the
    // last check depends on.
    DoppioClic(f->KDBGAppunti, 1);
    EXPECT_EQ(Scelte, QStringList({"WLRA|WLRA0038F;1"}));

    // The timer reads the user's notes again and keeps the note stood on.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Appunti (KConta, IdOperatore, Data, DsAppunto) "
                                "VALUES (4, 5, '2026-12-03', 'Terzo');"));
    // Changing the interval of a running timer restarts it, so the next reading comes in 10
    // milliseconds instead of two minutes.
    f->TmAppunti->setInterval(10);
    // Waits with the event loop running so the timer can fire. The dataset must be open before its
    // rows are counted, and the third row shows that the new note was read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->qAppunti->Active() && f->qAppunti->RecordCount() == 3; }, 5000));
    // Stopped first, so that no further reading can move the cursor before the check.
    f->TmAppunti->stop();
    // Key 1 is the second note by date, so a cursor sent back to the first row would give 2
    // instead.
    EXPECT_EQ(f->qAppunti->FieldByName(QStringLiteral("KConta"))->AsInteger(), 1);
}
