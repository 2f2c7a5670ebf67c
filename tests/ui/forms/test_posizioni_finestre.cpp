/*
 * Tests how windows and grids get back their position, size and columns from a text row kept per
 * class name and user, numbered -1 in ParametriEsecuzione. A test typically fills a
 * TFinestraLayout, with GrigliaFinta in place of a real grid, passes it to the manager to load or
 * save, and compares the layout or the stored row. Stored numbers are at scale 100: loading
 * multiplies them by the current scale and saving divides by it. The manager keeps what it has
 * read, so a fresh reading takes another manager or a new call to Initialize. Settings, scale and
 * user are global and are reset around each test.
 */
#include "base/errori.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/forms/posizioni_finestre.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A grid of plain columns; it can show the fields it is told about.
class GrigliaFinta : public TGrigliaLayout {
public:
    // Widths are held as the manager sets them, already scaled; 64 is also the width of a newly
    // added column.
    struct Colonna {
        QString Campo;
        int Larghezza = 64;
        bool Visibile = true;
    };
    QString Nome;
    // When false, the manager neither applies the grid's stored section nor rewrites it.
    bool Salva = true;
    QList<Colonna> Colonne;
    QStringList CampiDataset;

    // A leading + marks a field that the dataset has but the grid does not show: {Codice, +Nuovo}
    // gives one column and two known fields. The columns are built first, because the second loop
    // strips the mark.
    GrigliaFinta(const QString &nome, const QStringList &campi) : Nome(nome), CampiDataset(campi)
    {
        for (const QString &c : campi)
            if (!c.startsWith(QLatin1Char('+')))
                Colonne.append({c, 64, true});
        for (QString &c : CampiDataset)
            c.remove(QLatin1Char('+'));
    }
    QString NomeGriglia() const override { return Nome; }
    bool SalvaColonne() const override { return Salva; }
    int NumeroColonne() const override { return Colonne.size(); }
    QString CampoColonna(int i) const override { return Colonne[i].Campo; }
    int LarghezzaColonna(int i) const override { return Colonne[i].Larghezza; }
    bool ColonnaVisibile(int i) const override { return Colonne[i].Visibile; }
    int IndiceColonna(const QString &campo) const override
    {
        for (int i = 0; i < Colonne.size(); ++i)
            if (Colonne[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Adds a column at the end only for a field the dataset has, and returns its index so that the
    // caller can set and move it. -1 means the field is unknown and the grid is unchanged.
    int AggiungiColonna(const QString &campo) override
    {
        if (!CampiDataset.contains(campo, Qt::CaseInsensitive))
            return -1;
        Colonne.append({campo, 64, true});
        return Colonne.size() - 1;
    }
    void ImpostaColonna(int i, int larghezza, bool visibile) override
    {
        Colonne[i].Larghezza = larghezza;
        Colonne[i].Visibile = visibile;
    }
    // The columns in between shift, so indices taken before the call may no longer hold.
    void SpostaColonna(int da, int a) override { Colonne.move(da, a); }
    // "field:width:visible" in display order.
    QString Testo() const
    {
        QStringList l;
        for (const Colonna &c : Colonne)
            l << QStringLiteral("%1:%2:%3").arg(c.Campo).arg(c.Larghezza).arg(c.Visibile ? 1 : 0);
        return l.join(QLatin1Char(' '));
    }
};

class Posizioni : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the database files are still there while Manager and
    // Db are torn down.
    QTemporaryDir Dir;
    TXDatabase Db;
    UiScriptata Ui;
    TXFormGridsAndPosManager Manager;

    void SetUp() override
    {
        // A fresh object clears the options another test may have changed. The two switches below
        // are then turned on, because with both off the manager does nothing.
        DatiINI() = TIDatiINI();
        DatiINI().SalvaPosizioni = true;
        DatiINI().SalvaGriglie = true;
        SetFattoreScala(100);
        UtenteCorrente().Codice = 7;
        Apri(Db, QStringLiteral("a.db"));
        Manager.Initialize(&Db);
    }
    void TearDown() override
    {
        DatiINI() = TIDatiINI();
        SetFattoreScala(100);
        UtenteCorrente().Codice = 0;
    }
    void Apri(TXDatabase &db, const QString &nome)
    {
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), CreaAziendaDiProva(Dir, QString(), nome));
        db.Open();
    }
    static QString Letto(TXDatabase &db, const QString &programma, int utente = 7)
    {
        return db.ValoreSQL(QStringLiteral("SELECT Parametri FROM ParametriEsecuzione WHERE Programma = '%1' AND "
                                           "IdUtente = %2 AND Progressivo = -1")
                                .arg(programma)
                                .arg(utente))
            .toString();
    }
    // Seeds the layout of user 7. The text goes between quotes in the SQL as it is, so it must
    // contain no apostrophe. Call it before the first load of that class, since the manager keeps
    // its reading.
    static void Scrivi(TXDatabase &db, const QString &programma, const QString &testo)
    {
        db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('%1', 7, -1, 'Posizione e griglie', '%2')")
                             .arg(programma, testo));
    }
    static TFinestraLayout Finestra(const QString &classe, int w = 300, int h = 200)
    {
        TFinestraLayout f;
        f.NomeClasse = classe;
        f.Left = 5;
        f.Top = 6;
        f.Width = w;
        f.Height = h;
        // Large enough that the window is not moved back inside; tests of that correction set a
        // smaller area.
        f.ClientWidth = 2000;
        f.ClientHeight = 2000;
        return f;
    }
};
}  // namespace

TEST_F(Posizioni, A150PerCentoApreIngranditaESalvaA96Dpi)
{
    SetFattoreScala(150);
    DatiINI().ConfermaPosizioni = true;
    Scrivi(Db, QStringLiteral("TFClienti"), QStringLiteral("[Finestra]\r\nPosizione=10,20\r\nDimensione=400,300\r\n"));
    TFinestraLayout f = Finestra(QStringLiteral("TFClienti"));
    Manager.LoadWindowsPosAndGrids(f);
    // At 150 percent 400,300 becomes 600 x 450 and 10,20 becomes 15,30; saving divides by 1.5 and
    // gives back the same text.
    EXPECT_EQ(f.Width, 600);
    EXPECT_EQ(f.Height, 450);
    EXPECT_EQ(f.Left, 15);
    EXPECT_EQ(f.Top, 30);
    Manager.SaveWindowsPosAndGrids(f);
    EXPECT_TRUE(Ui.Domande.isEmpty());  // unchanged: no question
    EXPECT_EQ(Letto(Db, QStringLiteral("TFClienti")),
              QStringLiteral("[Finestra]\r\nPosizione=10,20\r\nDimensione=400,300\r\n"));
}

TEST_F(Posizioni, PrimoSalvataggioChiedeEInserisceUnaRigaPoiAggiorna)
{
    DatiINI().ConfermaPosizioni = true;
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    TFinestraLayout f = Finestra(QStringLiteral("TFArticoli"));
    f.Griglie = {&g};
    Manager.LoadWindowsPosAndGrids(f);
    EXPECT_EQ(f.Width, 300);  // nothing stored: the design size and the form's own position
    EXPECT_EQ(f.Left, 5);
    // The answer is queued first, because the question is asked during the save itself.
    Ui.Rispondi(TRispostaUi::Si);
    Manager.SaveWindowsPosAndGrids(f);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Conferma salvataggio nuova posizione / dimensione della finestra?"));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione WHERE Progressivo = -1 AND "
                                          "NomeSelezione = 'Posizione e griglie'"))
                  .toInt(),
              1);
    EXPECT_EQ(Letto(Db, QStringLiteral("TFArticoli")),
              QStringLiteral("[Finestra]\r\nPosizione=5,6\r\nDimensione=300,200\r\n[DBGrid1]\r\nCodice=64,1\r\n"
                             "Descrizione=64,1\r\n"));

    // Opened again in the same session: the same reading, updated by its own save.
    TFinestraLayout f2 = Finestra(QStringLiteral("TFArticoli"), 100, 100);
    f2.Griglie = {&g};
    Manager.LoadWindowsPosAndGrids(f2);
    // 300 comes from the text saved above, not from the design width of 100.
    EXPECT_EQ(f2.Width, 300);
    f2.Width = 320;
    g.Colonne[1].Visibile = false;
    Ui.Rispondi(TRispostaUi::Si);
    Manager.SaveWindowsPosAndGrids(f2);
    EXPECT_EQ(Ui.Domande.size(), 2);
    // Still one row: the second save updates it instead of inserting another.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 1);
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFArticoli")).contains(QStringLiteral("Dimensione=320,200")));
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFArticoli")).contains(QStringLiteral("Descrizione=64,0")));
}

TEST_F(Posizioni, RispostaNoTieneLaPosizioneMaScriveLeGriglie)
{
    DatiINI().ConfermaPosizioni = true;
    Scrivi(Db, QStringLiteral("TFArticoli"), QStringLiteral("[Finestra]\r\nPosizione=1,2\r\nDimensione=300,200\r\n"));
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("Codice")});
    TFinestraLayout f = Finestra(QStringLiteral("TFArticoli"));
    f.Griglie = {&g};
    Manager.LoadWindowsPosAndGrids(f);
    // The moved window raises the question; the changed column width is stored even though the
    // answer is No.
    f.Left = 40;
    g.Colonne[0].Larghezza = 90;
    Ui.Rispondi(TRispostaUi::No);
    Manager.SaveWindowsPosAndGrids(f);
    EXPECT_EQ(Ui.Domande.size(), 1);
    const QString testo = Letto(Db, QStringLiteral("TFArticoli"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Posizione=1,2\r\n"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("[DBGrid1]\r\nCodice=90,1"))) << testo.toStdString();

    // Without saved grids, No writes nothing at all.
    TFinestraLayout senza = Finestra(QStringLiteral("TFSenzaGriglie"));
    Manager.LoadWindowsPosAndGrids(senza);
    Ui.Rispondi(TRispostaUi::No);
    Manager.SaveWindowsPosAndGrids(senza);
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 1);
}

TEST_F(Posizioni, RiportataDentroLAreaEValoriScrittiAltrove)
{
    // In the first row 598 is 800 - 200 - 2 and 450 is 600 - 100 - 50. The second window is larger
    // than the area, so it goes to 0,0 and keeps its size. In 1,2,3 and 200,100,9 only the first
    // two parts count. With the size 200 alone, which has no comma, the window stays at 700,500
    // although its 300 x 200 passes the edges.
    struct Caso {
        const char *testo;
        int left, top, width, height;
    };
    // Client area 800 x 600; the window's own place 5,6 and size 300 x 200, minimum 120 x 80.
    const Caso casi[] = {
        {"Posizione=700,500\r\nDimensione=200,100", 598, 450, 200, 100},
        {"Posizione=10,10\r\nDimensione=1000,900", 0, 0, 1000, 900},
        {"Posizione=abc\r\nDimensione=200,100", 5, 6, 200, 100},   // no comma: the form's own place
        {"Posizione=x,y\r\nDimensione=200,100", 0, 0, 200, 100},   // not numeric: 0
        {"Posizione=-5,-7\r\nDimensione=200,100", 0, 0, 200, 100}, // negative: 0
        {"Posizione=1,2,3\r\nDimensione=200,100,9", 1, 2, 200, 100},
        {"Posizione=10,20\r\nDimensione=0,0", 10, 20, 300, 200},     // nothing: the design size
        {"Posizione=10,20\r\nDimensione=-3,abc", 10, 20, 300, 200},
        {"Posizione=10,20\r\nDimensione=50,40", 10, 20, 120, 80},    // never below the minimum
        {"Posizione=700,500\r\nDimensione=200", 700, 500, 300, 200}, // no size: nothing more
        {"", 5, 6, 300, 200},
    };
    int n = 0;
    for (const Caso &c : casi) {
        // A class name of its own gives each case its own row and its own reading; with one shared
        // name the manager would keep the first text.
        const QString classe = QStringLiteral("TFCaso%1").arg(n++);
        Scrivi(Db, classe, QStringLiteral("[Finestra]\r\n") + QString::fromLatin1(c.testo));
        TFinestraLayout f = Finestra(classe);
        f.MinWidth = 120;
        f.MinHeight = 80;
        f.ClientWidth = 800;
        f.ClientHeight = 600;
        Manager.LoadWindowsPosAndGrids(f);
        EXPECT_EQ(QList<int>({f.Left, f.Top, f.Width, f.Height}), QList<int>({c.left, c.top, c.width, c.height}))
            << c.testo;
    }
}

// A damaged layout holds numbers no screen has: they are taken as the largest a screen holds, then
// scaled, and the window is brought back into the client area as usual.
TEST_F(Posizioni, ValoriOltreLoSchermoLimitatiPrimaDellaScala)
{
    SetFattoreScala(150);
    // 2147483647 is the largest 32-bit int, so multiplied by 1.5 before the limit it would not
    // fit. With the limit first, the result is MassimoSchermo * 1.5.
    Scrivi(Db, QStringLiteral("TFEnorme"),
           QStringLiteral("[Finestra]\r\nPosizione=0,20555555\r\nDimensione=2147483647,20555555\r\n"
                          "[DBGrid1]\r\nCodice=20555555,1\r\n"));
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("Codice")});
    TFinestraLayout f = Finestra(QStringLiteral("TFEnorme"));
    f.Griglie = {&g};
    f.ClientWidth = 800;
    f.ClientHeight = 600;
    Manager.LoadWindowsPosAndGrids(f);
    const int massimo = MassimoSchermo * 3 / 2;
    // Both sides end up larger than the 800 x 600 area, so the window goes to 0,0. The column
    // width falls under the same limit.
    EXPECT_EQ(QList<int>({f.Left, f.Top, f.Width, f.Height}), QList<int>({0, 0, massimo, massimo}));
    EXPECT_EQ(g.Testo(), QStringLiteral("Codice:%1:1").arg(massimo));
}

TEST_F(Posizioni, SoloDimensioniEBordoDialogo)
{
    DatiINI().SoloDimensioniPos = true;
    Scrivi(Db, QStringLiteral("TFDlg"),
           QStringLiteral("[Finestra]\r\nPosizione=100,100\r\nDimensione=400,300\r\n[DBGrid1]\r\nCodice=33,0\r\n"));
    TFinestraLayout f = Finestra(QStringLiteral("TFDlg"));
    Manager.LoadWindowsPosAndGrids(f);
    EXPECT_EQ(QList<int>({f.Left, f.Top, f.Width, f.Height}), QList<int>({5, 6, 400, 300}));

    // A dialog-bordered window gets its grids back, never its position or size.
    DatiINI().SoloDimensioniPos = false;
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("Codice")});
    TFinestraLayout d = Finestra(QStringLiteral("TFDlg"));
    // SoloDimensioniPos is off again, so the position and size left untouched are due to this flag
    // alone.
    d.BordoDialogo = true;
    d.Griglie = {&g};
    Manager.LoadWindowsPosAndGrids(d);
    EXPECT_EQ(QList<int>({d.Left, d.Top, d.Width, d.Height}), QList<int>({5, 6, 300, 200}));
    EXPECT_EQ(g.Testo(), QStringLiteral("Codice:33:0"));
    // A width changed on a dialog-bordered window is not stored: the row keeps 400,300.
    d.Width = 999;
    Manager.SaveWindowsPosAndGrids(d);
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFDlg")).contains(QStringLiteral("Dimensione=400,300")));
}

TEST_F(Posizioni, ColonneDellaGriglia)
{
    SetFattoreScala(150);
    // The text mixes usable lines with ones to skip: no comma, a field the dataset lacks, a
    // repeated column, an empty name. Section [Senza] matches no grid.
    Scrivi(Db, QStringLiteral("TFGriglia"),
           QStringLiteral("[DBGrid1]\r\nDescrizione=120,0\r\nSenzaVirgola=5\r\nNuovo=80,1\r\nIgnoto=80,1\r\n"
                          "Prezzo=abc,xyz\r\nDescrizione=10,1\r\nCodice=-4,1\r\n=5,5\r\n"
                          "[DBGrid2]\r\nA=10,1\r\n[Senza]\r\nA=1,0\r\n"));
    GrigliaFinta g1(QStringLiteral("DBGrid1"), {QStringLiteral("Codice"), QStringLiteral("Prezzo"),
                                                 QStringLiteral("Descrizione"), QStringLiteral("+Nuovo")});
    GrigliaFinta g2(QStringLiteral("DBGrid2"), {QStringLiteral("A")});
    g2.Salva = false;  // without the option the grid is left alone
    // An empty name gives no section to read or write, which is why the saved text must not
    // contain [].
    GrigliaFinta senzaNome(QString(), {QStringLiteral("A")});
    TFinestraLayout f = Finestra(QStringLiteral("TFGriglia"));
    f.Griglie = {&g1, &g2, &senzaNome};
    Manager.LoadWindowsPosAndGrids(f);
    // The order is that of the usable lines. Descrizione takes 120 * 1.5 = 180 and is hidden, its
    // second line being ignored; Nuovo is added at 80 * 1.5 = 120. The unreadable width of Prezzo
    // counts as 64 and scales to 96, and its unreadable flag counts as visible. The negative width
    // of Codice leaves that column at its current 64.
    EXPECT_EQ(g1.Testo(), QStringLiteral("Descrizione:180:0 Nuovo:120:1 Prezzo:96:1 Codice:64:1"));
    EXPECT_EQ(g2.Testo(), QStringLiteral("A:64:1"));
    EXPECT_EQ(senzaNome.Testo(), QStringLiteral("A:64:1"));

    Manager.SaveWindowsPosAndGrids(f);
    const QString testo = Letto(Db, QStringLiteral("TFGriglia"));
    // Saving divides by 1.5 and drops the fraction: 96 gives 64, while 64 gives 42 from 42.67. The
    // section is rebuilt from the columns, so the lines that could not be used are gone.
    EXPECT_TRUE(testo.contains(QStringLiteral("[DBGrid1]\r\nDescrizione=120,0\r\nNuovo=80,1\r\nPrezzo=64,1\r\nCodice=42,1\r\n")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("[DBGrid2]\r\nA=10,1\r\n"))) << testo.toStdString();  // untouched
    EXPECT_FALSE(testo.contains(QStringLiteral("[]")));
}

TEST_F(Posizioni, FrameSoloGriglieConLoroNomeDiClasse)
{
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("A"), QStringLiteral("B")});
    TFinestraLayout frame;
    frame.NomeClasse = QStringLiteral("TFrameRighe");
    frame.Griglie = {&g};
    DatiINI().SalvaGriglie = false;
    Manager.SaveFrameGrids(frame);
    // A frame has only grids to keep, so with that option off no row appears.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
    DatiINI().SalvaGriglie = true;
    g.SpostaColonna(1, 0);
    Manager.SaveFrameGrids(frame);
    // There is no [Finestra] section: a frame stores neither position nor size.
    EXPECT_EQ(Letto(Db, QStringLiteral("TFrameRighe")), QStringLiteral("[DBGrid1]\r\nB=64,1\r\nA=64,1\r\n"));

    // A second manager holds no earlier reading, so the column order has to come from the table.
    TXFormGridsAndPosManager altro;
    altro.Initialize(&Db);
    GrigliaFinta nuova(QStringLiteral("DBGrid1"), {QStringLiteral("A"), QStringLiteral("B")});
    frame.Griglie = {&nuova};
    altro.LoadFrameGrids(frame);
    EXPECT_EQ(nuova.Testo(), QStringLiteral("B:64:1 A:64:1"));
}

TEST_F(Posizioni, NomeDiClasseTagliatoA40InLetturaEScrittura)
{
    const QString lungo = QStringLiteral("TFUnaClasseDalNomeDavveroMoltoLungoOltreIQuaranta");
    ASSERT_GT(lungo.size(), 40);
    TFinestraLayout f = Finestra(lungo);
    Manager.SaveWindowsPosAndGrids(f);
    // SQLite does not cut text to a declared length by itself, so the 40 comes from the manager.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT LENGTH(Programma) FROM ParametriEsecuzione")).toInt(), 40);
    TXFormGridsAndPosManager altro;
    altro.Initialize(&Db);
    TFinestraLayout g = Finestra(lungo, 1, 1);
    altro.LoadWindowsPosAndGrids(g);
    // The design width is 1; getting 300 shows that loading cuts the name the same way and finds
    // the row.
    EXPECT_EQ(g.Width, 300);
}

TEST_F(Posizioni, CambioDiDittaOgniDittaLeSuePosizioni)
{
    TFinestraLayout f = Finestra(QStringLiteral("TFClienti"));
    Manager.LoadWindowsPosAndGrids(f);
    f.Width = 410;
    Manager.SaveWindowsPosAndGrids(f);

    TXDatabase b;
    Apri(b, QStringLiteral("b.db"));
    Scrivi(b, QStringLiteral("TFClienti"), QStringLiteral("[Finestra]\r\nPosizione=1,1\r\nDimensione=222,111\r\n"));
    // Pointing the manager at another database drops what it read from the first. TFClienti has
    // the same key in both, so a reading kept by name would be the wrong one.
    Manager.Initialize(&b);
    TFinestraLayout g = Finestra(QStringLiteral("TFClienti"));
    Manager.LoadWindowsPosAndGrids(g);
    EXPECT_EQ(g.Width, 222);  // the new company's layout, not the one read before
    g.Height = 150;
    Manager.SaveWindowsPosAndGrids(g);
    EXPECT_TRUE(Letto(b, QStringLiteral("TFClienti")).contains(QStringLiteral("Dimensione=222,150")));
    // The first company keeps 410 x 200: the last save went only to b.
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFClienti")).contains(QStringLiteral("Dimensione=410,200")));
}

TEST_F(Posizioni, UsoPrimaDiInitializeETestiSQL)
{
    TXFormGridsAndPosManager nuovo;
    TFinestraLayout f = Finestra(QStringLiteral("TFClienti"));
    try {
        nuovo.LoadWindowsPosAndGrids(f);
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Prima di utilizzare l'istanza della classe TXFormGridsAndPosManager "
                                              "occorre chiamare il metodo Initialize"));
    }
    DatiINI().SalvaPosizioni = DatiINI().SalvaGriglie = false;
    EXPECT_NO_THROW(nuovo.LoadWindowsPosAndGrids(f));  // nothing to keep: not even a check

    TXDatabase server;
    // The database is not opened: both statements are built without a connection, from its type.
    server.SetTipoDataBase(tdbSQLServer);
    nuovo.Initialize(&server);
    EXPECT_EQ(nuovo.GetSQLLettura(), QStringLiteral("SELECT Parametri FROM ParametriEsecuzione WHERE Programma = "
                                                    ":Programma AND IdUtente = :IdUtente AND Progressivo = -1"));
    // The batch copies each parameter once into a variable and uses the variables from then on: it
    // counts the rows with the key, then inserts or updates. The runs of spaces are part of the
    // compared text.
    EXPECT_EQ(nuovo.GetSQLScrittura(),
              QStringLiteral(
                  "DECLARE @Programma varchar(40) DECLARE @IdUtente int DECLARE @Conta int DECLARE @Valori "
                  "varchar(max) SET @Programma = :Programma SET @IdUtente = :IdUtente SET @Valori = :Valori SELECT "
                  "@Conta = COUNT(*) FROM ParametriEsecuzione WHERE Programma = @Programma AND IdUtente = @IdUtente AND "
                  "Progressivo = -1 IF @Conta = 0 BEGIN   INSERT INTO ParametriEsecuzione(Programma, IdUtente, "
                  "Progressivo, NomeSelezione, Parametri)   VALUES(@Programma, @IdUtente, -1, 'Posizione e griglie', "
                  "@Valori) END ELSE BEGIN   UPDATE ParametriEsecuzione   SET Parametri = @Valori   WHERE Programma = "
                  "@Programma AND IdUtente = @IdUtente AND Progressivo = -1 END "));
    EXPECT_EQ(&TXFormGridsAndPosManager::Instance(), &TXFormGridsAndPosManager::Instance());
}

TEST_F(Posizioni, OgniUtenteLaSuaRigaETestoConApici)
{
    TFinestraLayout f = Finestra(QStringLiteral("TFClienti"));
    // The apostrophe would end the literal if the text were pasted into the SQL; it must come back
    // unchanged.
    GrigliaFinta g(QStringLiteral("DBGrid1"), {QStringLiteral("D'Angelo")});
    f.Griglie = {&g};
    Manager.SaveWindowsPosAndGrids(f);
    UtenteCorrente().Codice = 8;
    // Called again after the change of user, so that the text kept for user 7 is not reused for
    // user 8.
    Manager.Initialize(&Db);
    f.Width = 111;
    Manager.SaveWindowsPosAndGrids(f);
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFClienti"), 7).contains(QStringLiteral("D'Angelo=64,1")));
    EXPECT_TRUE(Letto(Db, QStringLiteral("TFClienti"), 8).contains(QStringLiteral("Dimensione=111,200")));
}
