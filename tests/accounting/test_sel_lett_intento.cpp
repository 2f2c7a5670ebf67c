// The choice of a letter of intent: which letters a document's date lists (SQLite), the statement as
// SQL Server receives it, and the dialog driven by keys and clicks over a small company.
#include "accounting/iva/dlg_sel_lett_intento.h"
#include "accounting/iva/sel_lett_intento.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "sanitizzatori.h"
#include "server_tds_finto.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui_scriptata.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace
{

// Customer 00000005 at 15 June 2024: letters 3, 2, 1 valid; 4 revoked that day, 5 out of its
// period, 6 protocolled after the date, 7 of the year before. Supplier 00000002: 9 valid, 8 dated
// after; 10 a customs letter; customer 00000009 has one letter, 00000010 one without dates or amount.
const char *SchemaLettere = R"(
CREATE TABLE LettereIntento (KLettera INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
  IdConto VARCHAR(8) NOT NULL DEFAULT '', IdEsenzione VARCHAR(3) NOT NULL DEFAULT '', FlSpeseBolliEse SMALLINT NOT NULL DEFAULT 0,
  NumLettIntento INTEGER NOT NULL DEFAULT 0, DataLettIntento DATETIME, DataProtIntento DATETIME, NumProtIntento INTEGER NOT NULL DEFAULT 0,
  DataInizioIntento DATETIME, DataScadIntento DATETIME, DataRevIntento DATETIME, Anno INTEGER NOT NULL,
  FlTipoOperazione SMALLINT NOT NULL DEFAULT 1, Importo DOUBLE PRECISION, Descrizione VARCHAR(80) NOT NULL DEFAULT '',
  DsOperazione1 VARCHAR(80) NOT NULL DEFAULT '', DsOperazione2 VARCHAR(80) NOT NULL DEFAULT '',
  FlStRegistro SMALLINT NOT NULL DEFAULT 0, IdDogana VARCHAR(8) NOT NULL DEFAULT '',
  DINProtTelematico VARCHAR(17) NOT NULL DEFAULT '', DINProtDocumento VARCHAR(6) NOT NULL DEFAULT '', DINDataRicevuta DATETIME);
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, IdDogana, Anno, NumLettIntento, DataLettIntento, DataProtIntento,
  NumProtIntento, FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, Descrizione, DsOperazione1,
  DINProtTelematico) VALUES
(1, 'CL', '00000005', '', 2024, 1, '2024-01-10 00:00:00', '2024-01-12 00:00:00', 11, 1, 20000, NULL, NULL, NULL,
  'Fino a 20.000', '', '24011012345678901'),
(2, 'CL', '00000005', '', 2024, 2, '2024-02-01 00:00:00', '2024-02-02 00:00:00', 12, 0, 3000, NULL, NULL, NULL,
  'Fornitura unica', 'Impianto di verniciatura', ''),
(3, 'CL', '00000005', '', 2024, 3, '2024-03-01 00:00:00', '2024-03-01 00:00:00', 13, 2, 8000, '2024-01-01 00:00:00',
  '2024-12-31 00:00:00', NULL, 'Anno 2024', '', ''),
(4, 'CL', '00000005', '', 2024, 4, '2024-01-05 00:00:00', '2024-01-05 00:00:00', 10, 1, 5000, NULL, NULL,
  '2024-06-15 00:00:00', 'Revocata', '', ''),
(5, 'CL', '00000005', '', 2024, 5, '2024-01-02 00:00:00', '2024-01-02 00:00:00', 9, 2, 1000, '2024-01-01 00:00:00',
  '2024-03-31 00:00:00', NULL, 'Primo trimestre', '', ''),
(6, 'CL', '00000005', '', 2024, 6, '2024-06-01 00:00:00', '2024-06-20 00:00:00', 14, 1, 2000, NULL, NULL, NULL,
  'Protocollata dopo', '', ''),
(7, 'CL', '00000005', '', 2023, 1, '2023-01-10 00:00:00', '2023-01-10 00:00:00', 5, 1, 7000, NULL, NULL, NULL,
  'Anno prima', '', ''),
(8, 'FO', '00000002', '', 2024, 2, '2024-06-20 00:00:00', NULL, 0, 1, 9000, NULL, NULL, NULL, 'Dopo', '', ''),
(9, 'FO', '00000002', '', 2024, 1, '2024-01-07 00:00:00', NULL, 0, 1, 50000, NULL, NULL, NULL, 'Fornitore', '', ''),
(10, 'FO', '', 'DOG01', 2024, 2, '2024-01-07 00:00:00', NULL, 0, 1, 80000, NULL, NULL, NULL, 'Dogana', '', ''),
(11, 'CL', '00000009', '', 2024, 1, '2024-01-03 00:00:00', '2024-01-03 00:00:00', 1, 1, 500, NULL, NULL, NULL, 'Sola', '', ''),
(12, 'CL', '00000010', '', 2024, 1, NULL, NULL, 0, 1, NULL, NULL, NULL, NULL, 'Senza date', '', ''),
(13, 'CL', '00000005', '', 2017, 1, '2017-01-10 00:00:00', '2017-01-10 00:00:00', 1, 1, 4000, '2017-01-01 00:00:00',
  '2017-12-31 00:00:00', NULL, 'Anno 2017', '', '');
)";

// A small SQLite company that lives as long as one test. The members are destroyed in reverse
// order, so Db goes before Dir removes the folder holding its file, and Ui, declared first,
// outlasts both.
struct DittaLettere {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;

    DittaLettere()
    {
        // The number of decimals for this format is shared by the whole process, not held by the
        // company. Two decimals are needed for the rounding of residuals and for cells such as
        // "18.799,60"; the destructor sets it to 0 so that later tests don't inherit it.
        Formati().SetDecimali(fnValoreIT, 2);
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The file with its table and rows has to exist before Open below, which connects to it by
        // the path given under "Database".
        CreaDatabaseSQLite(file, QLatin1String(SchemaLettere));
        Db.SetDatabaseName(QStringLiteral("DittaLettere"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary"));
        Db.Open();
    }
    ~DittaLettere() { Formati().SetDecimali(fnValoreIT, 0); }

    // The keys listed, in their order.
    QList<int> Lettere(const TParametriLettereIntento &p, int *conteggio = nullptr)
    {
        TXQuery q;
        const int n = SelezioneLettereIntento::Apri(q, &Db, p);
        if (conteggio)
            *conteggio = n;
        QList<int> chiavi;
        // When there is no account or no date the query may not be open; it is then read as an
        // empty list instead of being stepped through.
        if (q.Active())
            for (q.First(); !q.Eof(); q.Next())
                chiavi << q.FieldByName(QStringLiteral("KLettera"))->AsInteger();
        return chiavi;
    }
};

// The default of -1 for the year means the year of the document date, 0 means every year and
// another value means that year. With dogana at 1 the customs letters are added to those of the
// account.
TParametriLettereIntento Parametri(const char *tp, const char *conto, TDateTime data, int anno = -1, int dogana = 0)
{
    TParametriLettereIntento p;
    p.IdContoTp = QLatin1String(tp);
    p.IdConto = QLatin1String(conto);
    p.DataDoc = data;
    p.Anno = anno;
    p.FlDogana = dogana;
    return p;
}

// Gives midnight of the day, so a fraction added to it is a time of that same day: 0.75 is six in
// the evening.
TDateTime G(int a, int m, int g) { return EncodeDate(a, m, g); }

// Each case moves one condition across its limit. Revocation is strict: letter 4, revoked on 15
// June, is listed on the 14th and gone on the 15th. The protocol date is inclusive: letter 6,
// protocolled on 20 June, appears on the 20th and comes first because it is dated 1 June. Year 0
// lifts the checks on revocation and period but not the one on the protocol date, so on 15 June
// letter 6 is still absent while 4, 5, 7 and 13 are listed.
TEST(SelezioneLettereIntento, LettereElencate)
{
    DittaLettere d;
    struct {
        const char *Nome;
        TParametriLettereIntento P;
        QList<int> Attese;
    } casi[] = {
        {"cliente: le valide, la più recente prima", Parametri("CL", "00000005", G(2024, 6, 15)), {3, 2, 1}},
        {"dopo la revoca", Parametri("CL", "00000005", G(2024, 6, 16)), {3, 2, 1}},
        {"il giorno prima della revoca", Parametri("CL", "00000005", G(2024, 6, 14)), {3, 2, 1, 4}},
        {"periodo di validità ancora aperto", Parametri("CL", "00000005", G(2024, 3, 15)), {3, 2, 1, 4, 5}},
        {"protocollo del cliente raggiunto", Parametri("CL", "00000005", G(2024, 6, 20)), {6, 3, 2, 1}},
        {"anno dato", Parametri("CL", "00000005", G(2024, 6, 15), 2023), {7}},
        {"ogni anno: revocate e fuori periodo comprese", Parametri("CL", "00000005", G(2024, 6, 15), 0),
         {3, 2, 1, 4, 5, 7, 13}},
        {"fornitore: dalla data della sua lettera", Parametri("FO", "00000002", G(2024, 6, 15)), {9}},
        {"fornitore alla data della lettera", Parametri("FO", "00000002", G(2024, 6, 20)), {8, 9}},
        {"con le lettere della dogana", Parametri("FO", "00000002", G(2024, 6, 15), -1, 1), {9, 10}},
        {"lettera senza date", Parametri("CL", "00000010", G(2024, 6, 15)), {}},
        {"conto con un apice", Parametri("CL", "0000'05", G(2024, 6, 15)), {}},
    };
    // The order is by letter date, newest first, then by number: letters 9 and 10 share 7 January
    // 2024, so numbers 1 and 2 decide between them. A letter without dates is never listed, since
    // a comparison with NULL is not true in SQL.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        // Starts at -1, which is no possible count, so a count that was never written can't pass
        // for the zero of an empty list.
        int n = -1;
        EXPECT_EQ(d.Lettere(c.P, &n), c.Attese);
        EXPECT_EQ(n, c.Attese.size());
    }
    // Without account or date nothing is asked.
    int n = -1;
    EXPECT_TRUE(d.Lettere(Parametri("CL", "", G(2024, 6, 15)), &n).isEmpty());
    EXPECT_EQ(n, 0);
    // A date of 0 counts as no date at all, not as a very old document.
    EXPECT_TRUE(d.Lettere(Parametri("CL", "00000005", 0), &n).isEmpty());
    EXPECT_EQ(n, 0);
}

TEST(SelezioneLettereIntento, RegoleSenzaDatabase)
{
    // Only -1 is replaced, here by 2024 from the date. Zero has to come through unchanged because
    // the statement reads it as "every year".
    EXPECT_EQ(SelezioneLettereIntento::AnnoRichiesto(Parametri("CL", "1", G(2024, 6, 15), -1)), 2024);
    EXPECT_EQ(SelezioneLettereIntento::AnnoRichiesto(Parametri("CL", "1", G(2024, 6, 15), 0)), 0);
    EXPECT_EQ(SelezioneLettereIntento::AnnoRichiesto(Parametri("CL", "1", G(2024, 6, 15), 2022)), 2022);
    // The limit is a whole day: 28 February 2017 at 18:00 still shows the validity columns, and
    // midnight of 1 March no longer does. Comparing with midnight of the 28th would lose the
    // documents carrying a time.
    EXPECT_TRUE(SelezioneLettereIntento::ColonneValidita(G(2017, 2, 28) + 0.75));
    EXPECT_FALSE(SelezioneLettereIntento::ColonneValidita(G(2017, 3, 1)));
    EXPECT_TRUE(SelezioneLettereIntento::ColonneProtocollo(QStringLiteral("CL")));
    EXPECT_FALSE(SelezioneLettereIntento::ColonneProtocollo(QStringLiteral("FO")));

    // Residuo rounds to the decimals set here. This test has no company to restore them, so the
    // last line sets them back to 0.
    Formati().SetDecimali(fnValoreIT, 2);
    QList<int> tipi;
    // Stands in for the lookup of the amount already used. It records the type of each request, so
    // the test can tell a zero that was calculated from one returned without asking.
    auto usato = [&](int tipo, int k, int escluso, const QString &conto) {
        tipi << tipo;
        EXPECT_EQ(escluso, 0);
        EXPECT_EQ(conto, QStringLiteral("00000005"));
        return k == 1 ? 1200.404 : 0.0;
    };
    const QString c = QStringLiteral("00000005");
    // 20,000 less 1,200.404 is 18,799.596, which becomes 18,799.60 with two decimals. The third
    // decimal in the used amount is there to make the rounding visible.
    EXPECT_DOUBLE_EQ(SelezioneLettereIntento::Residuo(true, 1, QStringLiteral("CL"), c, 1, 20000, usato), 18799.60);
    EXPECT_DOUBLE_EQ(SelezioneLettereIntento::Residuo(true, 0, QStringLiteral("FO"), c, 2, 3000, usato), 3000);
    // The next three calls give zero for different reasons: a letter for a period has no residual,
    // the first argument switches the calculation off, and DG is neither a customer nor a
    // supplier.
    EXPECT_EQ(SelezioneLettereIntento::Residuo(true, 2, QStringLiteral("CL"), c, 1, 20000, usato), 0);
    EXPECT_EQ(SelezioneLettereIntento::Residuo(false, 1, QStringLiteral("CL"), c, 1, 20000, usato), 0);
    EXPECT_EQ(SelezioneLettereIntento::Residuo(true, 1, QStringLiteral("DG"), c, 1, 20000, usato), 0);
    // Just two lookups took place, type 1 for the customer and 11 for the supplier. The three zero
    // results above must not reach the lookup, which may be costly when run for each row.
    EXPECT_EQ(tipi, (QList<int>{1, 11}));
    Formati().SetDecimali(fnValoreIT, 0);
}

TEST(SelezioneLettereIntento, IstruzioneSQLServer)
{
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaLettereTDS"));
    // The reply is fixed: whatever the conditions say, a statement containing this text gets the
    // two rows 7 and 8. The count of 2 below therefore shows that rows are read back, while the
    // filter is checked only through the text and the parameters.
    server.Risultato(QStringLiteral("FROM LettereIntento"),
                     {{{QStringLiteral("KLettera")}, {QStringLiteral("IdContoTp"), TServerTDSFinto::tcTesto, 2}},
                      {{7, QStringLiteral("CL")}, {8, QStringLiteral("CL")}}});
    TXQuery q;
    q.UsaDizionario = false;
    EXPECT_EQ(SelezioneLettereIntento::Apri(q, &db, Parametri("CL", "0000'05", G(2024, 6, 15), -1, 1)), 2);
    const auto richieste = server.RichiesteUniformi(QStringLiteral("FROM LettereIntento"));
    // A single request means that the count is not obtained with a second statement on the same
    // table.
    ASSERT_EQ(richieste.size(), 1);
    // The year and the date occur several times in the conditions, yet each is bound once: the
    // markers fill local variables and the conditions use those. The order of the SET clauses is
    // thus the order of the five values checked below.
    EXPECT_EQ(richieste[0].Testo,
              QStringLiteral(
                  "DECLARE @IdContoTp NVarchar(2), @IdConto NVarchar(8), @DataDoc Datetime, @FlDogana int, @Anno int "
                  "SET @IdContoTp = ? SET @IdConto = ? SET @DataDoc = ? SET @FlDogana = ? SET @Anno = ? "
                  "SELECT * FROM LettereIntento WHERE IdContoTp = @IdContoTp AND ( ( IdConto = @IdConto ) OR ( ( "
                  "IdDogana <> '' ) AND ( @FlDogana = 1 ) ) ) AND ( ( @Anno = 0 ) OR ( Anno = @Anno ) ) AND ( ( "
                  "IdContoTp = 'FO' AND @DataDoc >= DataLettIntento ) OR ( IdContoTp = 'CL' AND @DataDoc >= "
                  "DataProtIntento ) ) AND ( ( FlTipoOperazione < 2 ) OR ( @Anno = 0 ) OR ( @DataDoc >= "
                  "DataInizioIntento AND @DataDoc <= DataScadIntento ) ) AND ( ( @Anno = 0 ) OR ( DataRevIntento "
                  "IS NULL ) OR ( DataRevIntento > @DataDoc ) ) ORDER BY DataLettIntento DESC, NumLettIntento"));
    const QVariantList v = richieste[0].Parametri;
    ASSERT_EQ(v.size(), 5);
    EXPECT_EQ(v[0], QVariant(QStringLiteral("CL")));
    // The apostrophe arrives as it was given, neither doubled nor cut, because the account travels
    // as a value and is not part of the statement's text.
    EXPECT_EQ(v[1], QVariant(QStringLiteral("0000'05")));
    EXPECT_EQ(v[2].toDateTime().date(), QDate(2024, 6, 15));
    EXPECT_EQ(v[3], QVariant(1));
    // The -1 passed in has already become the year of the date before it is bound, so the server
    // never has to interpret it.
    EXPECT_EQ(v[4], QVariant(2024));
}

// ---------------------------------------------------------------- the dialog

struct DialogoLettere : ::testing::Test {
    // Declared before the dialog so that it is destroyed after it: the dialog's query works on
    // this database.
    DittaLettere Ditta;
    std::unique_ptr<TfDlgSelLettIntento> Dlg;

    DialogoLettere()
    {
        // The registry is shared between tests. It is emptied first and then filled with this one
        // dialog, which must happen before CreaDialogo; the destructor empties it again.
        SvuotaRegistroDialoghi();
        RegistraDlgSelLettIntento();
        Dlg.reset(CreaDialogo<TfDlgSelLettIntento>(nullptr));
        Dlg->SetDatabase(&Ditta.Db);
        // Letter 1 has used 1,200.40 of its 20,000 and letter 2 the whole of its 3,000, giving one
        // partial and one exhausted residual; the others have used nothing.
        Dlg->SetUsatoLettera([](int, int k, int, const QString &) { return k == 1 ? 1200.40 : (k == 2 ? 3000.0 : 0.0); });
    }
    ~DialogoLettere() override { SvuotaRegistroDialoghi(); }

    TKDBGriglia *Griglia() const { return Dlg->grSelLettIntento; }
    bool Visibile(const char *campo) const
    {
        // A column the grid doesn't have is reported as not visible, so a false result covers both
        // a hidden column and a missing one.
        const TColonnaGriglia *c = Griglia()->Colonna(QLatin1String(campo));
        return c && c->Visible;
    }
    QString Cella(int riga, const char *campo) const
    {
        const int col = Griglia()->IndiceColonna(QLatin1String(campo));
        // Reads the text as displayed, not the value of the field, so expectations include the
        // separators and the descriptions of calculated columns.
        return Griglia()->model()->index(riga, col).data().toString();
    }
    void Mostra()
    {
        Dlg->show();
        // The clicks and keys that follow need a window really on screen. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    }
};

TEST_F(DialogoLettere, RegistratoECreatoPerNome)
{
    // With no other class registered in its place, the lookup gives back the dialog's own class.
    EXPECT_EQ(&GetClasseDialogo(TfDlgSelLettIntento::staticMetaObject), &TfDlgSelLettIntento::staticMetaObject);
    EXPECT_EQ(Dlg->windowTitle(), QStringLiteral("Selezione lettera di intento"));
    EXPECT_EQ(Dlg->btOk->text(), QStringLiteral("&Seleziona"));
    EXPECT_EQ(Dlg->btAnnulla->text(), QStringLiteral("&Annulla"));
    EXPECT_EQ(Dlg->sbResiduo->text(), QStringLiteral("&Mostra residuo"));
    // Creating the dialog asks the database nothing; the query is opened by InitPars.
    EXPECT_FALSE(Dlg->qSelLettIntento->Active());
    EXPECT_EQ(Dlg->_KLettera, 0);
}

TEST_F(DialogoLettere, TreLettereDelClienteNelLoroOrdine)
{
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    // With more than one letter InitPars only prepares the list. The key stays at 0 until the user
    // chooses, so a caller has to show the dialog when the count is above 1.
    EXPECT_EQ(Dlg->_KLettera, 0);
    Mostra();
    // Collects the headings as a user would read them, in column order; a column without a title
    // contributes its field name. The validity and residual columns are hidden here and must not
    // turn up in the list.
    QStringList titoli;
    for (int i = 0; i < Griglia()->Columns().Count(); ++i)
        if (Griglia()->Columns()[i].Visible)
            titoli << (Griglia()->Columns()[i].Title.isEmpty() ? Griglia()->Columns()[i].FieldName
                                                               : Griglia()->Columns()[i].Title);
    EXPECT_EQ(titoli, (QStringList{"Protocollo", "Data", "Protocollo telematico", "Prot. documento", "Data ricevuta",
                                   "Tipo operazione", "Importo", "Num. lettera", "Data lettera", "Data revoca"}));
    EXPECT_EQ(Cella(0, "NumLettIntento"), "3");
    EXPECT_EQ(Cella(1, "NumLettIntento"), "2");
    EXPECT_EQ(Cella(2, "NumLettIntento"), "1");
    // The rows are letters 3, 2 and 1, whose operation types are 2, 0 and 1, so all three
    // descriptions are covered.
    EXPECT_EQ(Cella(0, "_dsTipoOperazione"), QStringLiteral("Periodo di validità"));
    EXPECT_EQ(Cella(1, "_dsTipoOperazione"), QStringLiteral("Operazione specifica"));
    EXPECT_EQ(Cella(2, "_dsTipoOperazione"), QStringLiteral("Fino a concorrenza"));
    EXPECT_EQ(Cella(2, "Importo"), QStringLiteral("20.000"));
    // The panel below follows the row.
    EXPECT_FALSE(Dlg->pDescri->isEnabled());
    // The first row is current as soon as the list is shown, so the panel holds the description of
    // letter 3.
    EXPECT_EQ(Dlg->edDescrizione->text(), QStringLiteral("Anno 2024"));

    // A supplier's letters have no protocol columns.
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("FO"), QStringLiteral("00000002"), G(2024, 6, 15), -1, 1), 2);
    EXPECT_FALSE(Visibile("NumProtIntento"));
    EXPECT_FALSE(Visibile("DataProtIntento"));
}

TEST_F(DialogoLettere, UnaSolaONessuna)
{
    EXPECT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000009"), G(2024, 6, 15), -1, 0), 1);
    // A single letter leaves nothing to choose: its key is set at once and the dialog doesn't
    // appear.
    EXPECT_EQ(Dlg->_KLettera, 11);
    EXPECT_FALSE(Dlg->isVisible());
    EXPECT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000010"), G(2024, 6, 15), -1, 0), 0);
    // The key 11 left by the previous call has to be cleared, or a caller would take another
    // customer's letter.
    EXPECT_EQ(Dlg->_KLettera, 0);
    EXPECT_EQ(Dlg->InitPars(QStringLiteral("CL"), QString(), G(2024, 6, 15), -1, 0), 0);
    EXPECT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), 0, -1, 0), 0);
    // After calls without an account or a date the query is closed, so no rows of an earlier
    // selection remain.
    EXPECT_FALSE(Dlg->qSelLettIntento->Active());
}

TEST_F(DialogoLettere, ColonneDiValiditaFinoAl28Febbraio2017)
{
    // Only letter 13 answers: its year is 2017 and its period covers the whole of it. The same
    // letter is found on the next day too, so the change in the columns comes from the document
    // date alone. They are set even when a single letter makes showing the dialog unnecessary.
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2017, 2, 28), -1, 0), 1);
    EXPECT_TRUE(Visibile("DataInizioIntento"));
    EXPECT_TRUE(Visibile("DataScadIntento"));
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2017, 3, 1), -1, 0), 1);
    EXPECT_FALSE(Visibile("DataInizioIntento"));
    EXPECT_FALSE(Visibile("DataScadIntento"));
}

TEST_F(DialogoLettere, MostraENascondiIlResiduo)
{
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    Mostra();
    // The residual is shown on request only; one button switches it on and off, and its caption
    // names what the next click will do.
    EXPECT_FALSE(Visibile("_Residuo"));
    QTest::mouseClick(Dlg->sbResiduo, Qt::LeftButton);
    EXPECT_TRUE(Visibile("_Residuo"));
    EXPECT_EQ(Dlg->sbResiduo->text(), QStringLiteral("&Nascondi residuo"));
    // Zero although the letter carries an amount of 8,000 and nothing is reported as used: a
    // letter for a period is not consumed by amount.
    EXPECT_EQ(Cella(0, "_Residuo"), QStringLiteral("0,00"));         // a letter for a period
    EXPECT_EQ(Cella(1, "_Residuo"), QStringLiteral("0,00"));         // 3,000 used of 3,000
    EXPECT_EQ(Cella(2, "_Residuo"), QStringLiteral("18.799,60"));    // 1,200.40 used of 20,000
    QTest::mouseClick(Dlg->sbResiduo, Qt::LeftButton);
    EXPECT_FALSE(Visibile("_Residuo"));
    EXPECT_EQ(Dlg->sbResiduo->text(), QStringLiteral("&Mostra residuo"));
}

TEST_F(DialogoLettere, SelezionaEDoppioClic)
{
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    Mostra();
    Griglia()->setFocus();
    // The list opens on letter 3, so one step down reaches letter 2, and confirming must take the
    // key of the current row rather than the first.
    QTest::keyClick(Griglia(), Qt::Key_Down);
    QTest::mouseClick(Dlg->btOk, Qt::LeftButton);
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Dlg->_KLettera, 2);

    // Preparing the dialog again after it was accepted must give the full list once more, as the
    // same instance serves several choices.
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    Mostra();
    // The rectangle is taken once the grid is on screen and laid out. It is in viewport
    // coordinates, which is why the mouse events go to the viewport and not to the grid.
    const QRect cella = Griglia()->visualRect(Griglia()->model()->index(2, Griglia()->IndiceColonna("NumLettIntento")));
    // The single click makes the third row current; the double click on the same cell then
    // confirms it, with no use of the button, and closes the dialog.
    QTest::mouseClick(Griglia()->viewport(), Qt::LeftButton, {}, cella.center());
    QTest::mouseDClick(Griglia()->viewport(), Qt::LeftButton, {}, cella.center());
    EXPECT_EQ(Dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Dlg->_KLettera, 1);
    EXPECT_FALSE(Dlg->isVisible());
}

TEST_F(DialogoLettere, AnnullaAvvisaERestituisceZero)
{
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    Mostra();
    QTest::mouseClick(Dlg->btAnnulla, Qt::LeftButton);
    EXPECT_EQ(Dlg->result(), QDialog::Rejected);
    // Zero is what tells the caller that no letter was chosen, even though a row was current when
    // the user cancelled.
    EXPECT_EQ(Dlg->_KLettera, 0);
    // Ui records messages instead of waiting for an answer; exactly one is expected, and it is
    // information, not an error.
    ASSERT_EQ(Ditta.Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ditta.Ui.Messaggi[0].testo, QStringLiteral("Attenzione, non è stata selezionata nessuna lettera di esenzione"));
    EXPECT_EQ(Ditta.Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
}

TEST_F(DialogoLettere, EsportazioneInExcel)
{
    ASSERT_EQ(Dlg->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), G(2024, 6, 15), -1, 0), 3);
    Mostra();
    KP7_SENZA_XLSX_SOTTO_ASAN();
    ASSERT_TRUE(Griglia()->CopiaInExcel(true, false));
    // The path of the exported workbook is picked up from the files the program asked to open,
    // which Ui records.
    ASSERT_EQ(Ditta.Ui.FileAperti.size(), 1);
    QuaZip zip(Ditta.Ui.FileAperti[0]);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    // An xlsx file is a zip archive, so the sheet is read straight from it. The texts are looked
    // for in the sheet itself; an export that moved them to the shared string table would fail
    // here.
    ASSERT_TRUE(zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml")));
    QuaZipFile voce(&zip);
    ASSERT_TRUE(voce.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(voce.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("Protocollo telematico")));
    // Seventeen digits are more than a spreadsheet number keeps exactly, so the protocol must be
    // written whole, as text.
    EXPECT_TRUE(xml.contains(QStringLiteral("24011012345678901")));
    // This description comes from a calculated column and is not stored in the table, so the
    // export has to include such columns too.
    EXPECT_TRUE(xml.contains(QStringLiteral("Periodo di validità")));
}

} // namespace
