/*
 * Creates a fresh SQLite accounting company for each test and checks the entries that postings
 * write into it. The schema text joins whole schema scripts with the CREATE statements filtered
 * out of the demo scripts, and the seed rows follow in the same script. The fixture opens the
 * resulting file, loads the company context, makes four accounting modules on that one database
 * and publishes them through a global service object. Setup also changes global settings, so
 * teardown withdraws the service, frees modules and context, and then resets the globals. After a
 * posting, a test can hand the entry's key to the checker and expect an empty list.
 */
#pragma once
// The accounting company the postings of the document modules run on: the company schema with the
// accounting tables over an SQLite file, a small chart of accounts, causals with their fixed
// accounts, the fiscal years 2024 and 2025 with their protocols, VAT series and codes, two
// currencies, payment types with their instalments and the open-item protocols; and a checker of a
// written journal entry.
#include "erp/ditta_erp.h"

#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "accounting/ritenute/dmib_rda.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/formati.h"
#include "data/script_sql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

// The CREATE statements of a demo script, without its rows.
inline QString SchemaErpDaDemo(const char *nome)
{
    // Matches blank space and whole comment lines at the very start of a statement. Without
    // multiline mode the anchor fits only there, so comments inside a CREATE statement are kept.
    static const QRegularExpression commento(QStringLiteral("^(\\s*--[^\\n]*\\n)*\\s*"));
    QString schema;
    for (QString s : DividiScriptSQL(RisorsaErp(nome))) {
        // Must come before the test below: a statement headed by a comment would not start with
        // CREATE and its table would be missing.
        s.remove(commento);
        // Indexes and other CREATE statements pass as well as tables, while inserts are dropped.
        // The separator is added again so that the result can be split as a script.
        if (s.startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive))
            schema += s + QStringLiteral(";\n");
    }
    return schema;
}

inline QString SchemaDittaContabileErp()
{
    QString s;
    // These scripts are taken whole, with any rows they hold; the demo ones below give only their
    // structure, so the company's data comes from RigheDittaContabileErp. The line break after
    // each script keeps its last line apart from the first of the next.
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/movimenti_contabili.sql",
                             "/schema/saldi_conti.sql", "/schema/partite.sql", "/schema/progressivi_iva.sql",
                             "/schema/analitica.sql", "/schema/causali_contabili.sql", "/schema/appalti.sql",
                             "/schema/provvigioni.sql", "/schema/cassa.sql", "/schema/ritenute.sql"})
        s += RisorsaErp(nome) + QLatin1Char('\n');
    for (const char *nome : {"/demo/ditta.sql", "/demo/clienti.sql", "/demo/tabelle_conti.sql", "/demo/iva_intento.sql",
                             "/demo/cambi_misure.sql", "/demo/tipi_documento.sql"})
        s += SchemaErpDaDemo(nome);
    return s;
}

// The rows of the company: every posting test starts from them.
inline QString RigheDittaContabileErp()
{
    // Codes must agree across the tables. Supplier causal FR, for instance, names accounting
    // causal FR and series 5, which ProtIva has in both years; its NumRegistroCEE 2 is also a
    // ProtIva series, and its VAT accounts 0206 and 0207 are in PianoConti. Some rows are there to
    // be odd: XX has no accounting causal, 0901 and F003 have IdStato 2, INX has FlPartite 0 and
    // agent A02 has neither cash account nor causal. The dollar has three different rates, 1.08,
    // 1.1 and 1.04, so a converted amount shows which one was used.
    return QStringLiteral(R"SQL(
INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) VALUES
    ('EUR', 'Euro', 'EUR', 1, 1, 2, 4), ('USD', 'Dollaro statunitense', 'USD', 0, 1.08, 2, 4);
INSERT INTO Cambi (Data, IdDivisa, Cambio) VALUES
    ('2024-01-01 00:00:00', 'USD', 1.1), ('2025-01-01 00:00:00', 'USD', 1.04);
INSERT INTO ProtContabili (Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec, EsercizioSucc,
                           FlChiusura, FlApertura, ProtStGiornale, Progressivo) VALUES
    (2024, NULL, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 12, 0, 2025, 0, 0, 0, 0),
    (2025, NULL, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 12, 2024, 0, 0, 0, 0, 0);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, FlTipoConto, FlContAnalitica) VALUES
    ('SC', '0101', 'Cassa', 0, 1, 0),
    ('SC', '0102', 'Cassa assegni', 0, 1, 0),
    ('SC', '0201', 'Iva su acquisti', 0, 1, 0),
    ('SC', '0202', 'Iva su vendite', 0, 2, 0),
    ('SC', '0203', 'Iva su acquisti in sospensione', 0, 1, 0),
    ('SC', '0204', 'Iva indetraibile', 0, 3, 0),
    ('SC', '0205', 'Iva split payment', 0, 2, 0),
    ('SC', '0206', 'Iva su acquisti CEE', 0, 1, 0),
    ('SC', '0207', 'Iva su vendite CEE', 0, 2, 0),
    ('SC', '0208', 'Iva su acquisti split payment', 0, 1, 0),
    ('SC', '0301', 'Fornitori c/anticipi', 0, 1, 0),
    ('SC', '0501', 'Acquisto merci', 0, 3, 1),
    ('SC', '0502', 'Servizi e consulenze', 0, 3, 1),
    ('SC', '0503', 'Spese di trasporto', 0, 3, 0),
    ('SC', '0601', 'Ricavi di vendita', 0, 4, 1),
    ('SC', '0701', 'Abbuoni passivi', 0, 3, 0),
    ('SC', '0702', 'Abbuoni attivi', 0, 4, 0),
    ('SC', '0801', 'Risconti attivi', 0, 1, 0),
    ('SC', '0802', 'Ratei passivi', 0, 2, 0),
    ('SC', '0803', 'Ratei attivi', 0, 1, 0),
    ('SC', '0804', 'Risconti passivi', 0, 2, 0),
    ('SC', '0901', 'Conto obsoleto', 2, 3, 0),
    ('CL', 'C001', 'Bianchi Forniture S.r.l.', 0, 0, 0),
    ('FO', 'F001', 'Rossi Componenti S.p.A.', 0, 0, 0),
    ('FO', 'F002', 'Müller Technik GmbH', 0, 0, 0),
    ('FO', 'F003', 'Verdi Trasporti S.n.c.', 2, 0, 0),
    ('FO', 'F004', 'Atlas Supply Inc.', 0, 0, 0),
    ('FO', 'F005', 'Officina Neri Lavorazioni', 0, 0, 0);
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, Opzioni, Segno, FlPartite, FlEsercizioPrec,
                           FlTipoDocumento, FlFatturaCEE, NumRegistroCEE) VALUES
    ('FA', 'Fattura di acquisto', 4, '', 'A', 2, 0, 11, 0, 0),
    ('NA', 'Nota di credito da fornitore', 4, '', 'A', 2, 0, 12, 0, 0),
    ('FE', 'Fattura acquisto CEE', 4, '', 'A', 2, 0, 11, 1, 2),
    ('FR', 'Fattura acquisto reverse charge', 5, '', 'A', 2, 0, 11, 2, 2),
    ('FP', 'Fattura acquisto esercizio precedente', 4, '', 'A', 2, 1, 11, 0, 0),
    ('CO', 'Corrispettivi', 3, '', 'D', 0, 0, 3, 0, 0),
    ('GI', 'Giroconto', 0, '', 'D', 0, 0, 0, 0, 0);
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES
    ('FE', 'IdIvaAcquistiC', '0206'), ('FE', 'IdIvaVenditeC', '0207'),
    ('FR', 'IdIvaAcquistiC', '0206'), ('FR', 'IdIvaVenditeC', '0207');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '03',
    'IdCassa=0101' || char(13) || char(10) || 'IdCassaAssegni=0102' || char(13) || char(10) ||
    'IdIvaAcquisti=0201' || char(13) || char(10) || 'IdIvaVendite=0202' || char(13) || char(10) ||
    'IdIvaAcquistiProvv=0203' || char(13) || char(10) || 'IdIvaAcquistiInd=0204' || char(13) || char(10) ||
    'IdIvaVenditeSP=0205' || char(13) || char(10) || 'IdIvaAcquistiS=0208' || char(13) || char(10) ||
    'IdAbbuoniPas=0701' || char(13) || char(10) || 'IdAbbuoniAtt=0702' || char(13) || char(10) ||
    'IdRiscontiA=0801' || char(13) || char(10) || 'IdRateiP=0802' || char(13) || char(10) ||
    'IdRateiA=0803' || char(13) || char(10) || 'IdRiscontiP=0804');
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, FlUtilizzo, IdIva, FlScorporo,
                            IdCausaleCont, FlTipoRegistro) VALUES
    ('FA', 'Fattura fornitore', 11, 1, 0, '22', 0, 'FA', 4),
    ('NA', 'Nota di credito fornitore', 11, 1, 0, '22', 0, 'NA', 4),
    ('FE', 'Fattura fornitore CEE', 11, 1, 0, '22', 0, 'FE', 4),
    ('FR', 'Fattura reverse charge', 11, 5, 0, 'RC', 0, 'FR', 5),
    ('FP', 'Fattura anno precedente', 11, 1, 0, '22', 0, 'FP', 4),
    ('FT', 'Fattura terzista', 21, 1, 0, '22', 0, 'FA', 4),
    ('XX', 'Causale senza contabile', 11, 1, 0, '22', 0, '', 4);
INSERT INTO ProtIva (Anno, Serie, DsSerie) VALUES
    (2024, 1, 'Acquisti'), (2024, 2, 'Vendite CEE'), (2024, 3, 'Corrispettivi'), (2024, 5, 'Acquisti reverse charge'),
    (2025, 1, 'Acquisti'), (2025, 2, 'Vendite CEE'), (2025, 3, 'Corrispettivi'), (2025, 5, 'Acquisti reverse charge');
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione, Indetraibilita, FlOmaggio) VALUES
    ('22', 'Iva 22%', 22, 0, 0, 0),
    ('10', 'Iva 10%', 10, 0, 0, 0),
    ('4', 'Iva 4%', 4, 0, 0, 0),
    ('OM1', 'Omaggio imponibile', 22, 0, 0, 1),
    ('OM2', 'Omaggio imponibile e iva', 22, 0, 0, 2),
    ('RC', 'Reverse charge art. 17', 22, 2, 0, 0),
    ('I50', 'Iva 22% indetraibile al 50%', 22, 0, 50, 0);
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento, FlEffetto) VALUES
    ('RB', 'Ricevuta bancaria', 1, 1, 1),
    ('BB', 'Bonifico bancario', 1, 2, 0),
    ('NC', 'Nota di credito', 2, 0, 0),
    ('AN', 'Anticipo', 3, 0, 0),
    ('SC', 'Abbuono', 1, 0, 0),
    ('AC', 'Accredito', 1, 0, 0);
INSERT INTO Pagamenti (IdPagamento, DsPagamento, FlTipoScadenza, NumeroRate, Periodicita, Giorni1Scadenza,
                       IdTipoMovimento, IdDivisa) VALUES
    ('BB30', 'Bonifico 30 gg', 1, 1, 30, 30, 'BB', 'EUR'),
    ('RB6090', 'Ri.Ba. 60/90 gg', 1, 2, 30, 60, 'RB', 'EUR'),
    ('USD30', 'Bonifico 30 gg in dollari', 1, 1, 30, 30, 'BB', 'USD');
INSERT INTO ProtPartite (Esercizio) VALUES (2024), (2025);
INSERT INTO ProtIVABase (Anno) VALUES (2024), (2025);
-- The sides of the suppliers' open-item movements: what the company owes on Avere (invoice
-- instalments), what it paid, was granted or credited on Dare (credit notes, advances, allowances,
-- split-payment VAT).
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('RB', 2, 0, 0, 1, 0), ('BB', 2, 0, 0, 1, 0), ('NC', 2, 0, 1, 0, 0),
    ('AN', 2, 0, 1, 0, 0), ('SC', 2, 0, 1, 0, 0), ('AC', 2, 0, 1, 0, 0);
-- Collections of the sales force: the causals of the collections posting (one-line summaries of
-- cash and cheques, or a counterpart per line; one with the customer on Dare; one with a
-- description template), two more customers and the agents with and without their own causal
-- and cash account.
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, Opzioni, Segno, FlPartite, FlMovPartite,
                           FormatoDsRigo) VALUES
    ('INC', 'Incasso da agente', 0, 'FlContropartitaIncPag=0' || char(13) || char(10) || 'FlTipoContIncPag=0',
     'A', 1, 2, ''),
    ('INR', 'Incasso per riga', 0, 'FlContropartitaIncPag=1' || char(13) || char(10) || 'FlTipoContIncPag=1',
     'A', 1, 2, ''),
    ('IND', 'Incasso in dare', 0, 'FlContropartitaIncPag=0' || char(13) || char(10) || 'FlTipoContIncPag=0',
     'D', 1, 2, ''),
    ('INF', 'Incasso con formato', 0, 'FlContropartitaIncPag=0' || char(13) || char(10) || 'FlTipoContIncPag=0',
     'A', 1, 2, 'INC. [NumDocumento] [IdConto]'),
    ('INX', 'Incasso senza partite', 0, '', 'A', 0, 2, ''),
    ('INY', 'Incasso senza movimento partite', 0, '', 'A', 1, 1, '');
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, FlTipoConto, FlContAnalitica) VALUES
    ('SC', '0103', 'Cassa agente Esposito', 0, 1, 0),
    ('CL', 'C011', 'Ferretti Alimentari S.a.s.', 0, 0, 0),
    ('CL', 'C012', 'Caffetteria Lombardi di Lombardi Anna', 0, 0, 0);
INSERT INTO FVAgenti (IdAgente, IdAutomezzo, IdContoIncassi, IdCausaleRegInc) VALUES
    ('A01', '', '0103', 'INC'), ('A02', '', '', '');
)SQL");
}

// One unbalanced or misnumbered part of a written entry, as a line; none when the entry is sound.
// Balanced in the accounting and in the document currency, rows in steps of 1024 from 1024 of
// NumOrdine, every VAT head equal to the sum of its rows.
inline QStringList ControllaRegistrazioneErp(TXDatabase &db, int KMovConT)
{
    // The checks do not stop at the first failure: each adds its own line, so one run shows all
    // that is wrong with the entry.
    QStringList errori;
    auto valore = [&db](const QString &sql) { return db.ValoreSQL(sql); };
    const QString chiave = QString::number(KMovConT);
    // Total of one column minus total of another over the entry's rows. COALESCE turns the NULL
    // sum of no rows into 0, and rounding to four decimals removes the noise of floating-point
    // addition.
    const auto differenza = [&](const char *dare, const char *avere) {
        return valore(QStringLiteral("SELECT ROUND(COALESCE(SUM(%1), 0) - COALESCE(SUM(%2), 0), 4) FROM MovContabili "
                                     "WHERE KMovConT = %3")
                          .arg(QLatin1String(dare), QLatin1String(avere), chiave))
            .toDouble();
    };
    // Needed on its own because an entry without rows has totals of 0 and 0 and would pass both
    // balance checks and the numbering check.
    if (valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili WHERE KMovConT = ") + chiave).toInt() == 0)
        errori << QStringLiteral("registrazione senza righe");
    // The tolerance is just under half a cent. Totals of 100.00 and 99.99 differ by 0.01 and are
    // reported, while a residue of 0.004 is accepted.
    if (std::abs(differenza("Dare", "Avere")) > 0.0049)
        errori << QStringLiteral("dare e avere diversi");
    // Checked separately, since an entry can balance in the accounting currency and still be off
    // in the document's.
    if (std::abs(differenza("DareDivisa", "AvereDivisa")) > 0.0049)
        errori << QStringLiteral("dare e avere in divisa diversi");
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT NumOrdine FROM MovContabili WHERE KMovConT = %1 ORDER BY NumOrdine")
                                .arg(chiave));
    // Rows numbered 1024, 2048, 4096 give "NumOrdine 4096 invece di 3072". A duplicate is caught
    // as well: a second 1024 is compared with 2048.
    for (int atteso = 1024; q.next(); atteso += 1024)
        if (q.value(0).toInt() != atteso) {
            errori << QStringLiteral("NumOrdine %1 invece di %2").arg(q.value(0).toInt()).arg(atteso);
            // One gap shifts the rows after it too, so only the first mismatch is reported.
            break;
        }
    // One result row per VAT head: its key, then head minus rows for taxable amount and tax, in
    // both currencies. The LEFT JOIN keeps a head that has no rows, whose amounts then show up in
    // full as the difference. The head's own amounts are in the GROUP BY because they are selected
    // outside the sums. An entry without VAT heads returns nothing here and passes.
    QSqlQuery t = db.Esegui(
        QStringLiteral("SELECT T.KRegIvaT, ROUND(T.Imponibile - COALESCE(SUM(R.Imponibile), 0), 4), "
                       "ROUND(T.Imposta - COALESCE(SUM(R.Imposta), 0), 4), "
                       "ROUND(T.ImponibileDiv - COALESCE(SUM(R.ImponibileDiv), 0), 4), "
                       "ROUND(T.ImpostaDiv - COALESCE(SUM(R.ImpostaDiv), 0), 4) "
                       "FROM MovIvaT T LEFT JOIN MovIva R ON R.KRegIvaT = T.KRegIvaT WHERE T.KMovConT = %1 "
                       "GROUP BY T.KRegIvaT, T.Imponibile, T.Imposta, T.ImponibileDiv, T.ImpostaDiv")
            .arg(chiave));
    // Column 0 is the key, so the differences start at 1. A head with tax 22.00 over rows of 13.20
    // and 8.79 leaves 0.01 and is reported.
    while (t.next())
        for (int i = 1; i <= 4; ++i)
            if (std::abs(t.value(i).toDouble()) > 0.0049) {
                errori << QStringLiteral("testata Iva %1 diversa dalle sue righe").arg(t.value(0).toInt());
                // One line per head is enough, even if several of its four amounts differ.
                break;
            }
    return errori;
}

// The accounting modules the postings call, over the fixture's company.
class ServiziContabiliErp final : public IServiziContabilita {
public:
    // The service owns the modules and the getters lend plain pointers. They return null until the
    // fixture fills these members and again after it has reset them.
    std::unique_ptr<TDMIBCge> CgeModulo;
    std::unique_ptr<TDMIBPCF> PcfModulo;
    std::unique_ptr<TDMIBCan> CanModulo;
    std::unique_ptr<TDMIBrda> RdaModulo;
    // Barcode numbering, Idm and EBAS are not provided: a posting that asks for them gets null.
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBrda *Rda() override { return RdaModulo.get(); }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return PcfModulo.get(); }
    IDMIBCge *Cge() override { return CgeModulo.get(); }
    IDMIBCan *Can() override { return CanModulo.get(); }
};

// A temporary accounting company with the company context, the accounting modules installed and
// the message box recorded. The accounts are kept in euro with two decimals.
struct DittaContabileErp : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db so that it is destroyed after it, and the directory is removed once the
    // database object is gone.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    ServiziContabiliErp Servizi;
    // This copy and the decimals below are taken by member initialisers, which run before the
    // constructor's body changes the globals. Moving them into the body after those changes would
    // save the test's values instead.
    TApplConfig ApplConfigSalvata = ApplConfig;
    int DecimaliSalvati = Formati().GetDecimali(fnValoreIT);

    DittaContabileErp()
    {
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnValoreIT, 2);
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // Schema and rows go in as one script, schema first, and the file is complete before Db
        // opens it.
        CreaDatabaseSQLite(file, SchemaDittaContabileErp() + RigheDittaContabileErp());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        // The context is made once the database is open, and its fixed accounts and document types
        // are loaded before any accounting module exists.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        // The document types the postings tell invoices from credit notes by, as the company's
        // opening reads them.
        Contesto->XElencoTipiDocContab = std::make_unique<TXElencoTipiDocContab>(&Db);
        // Each module is given the same Db, so what one of them writes can be read by the others
        // and by the test's own queries.
        Servizi.CgeModulo = std::make_unique<TDMIBCge>();
        Servizi.CgeModulo->SetDatabase(&Db);
        Servizi.PcfModulo = std::make_unique<TDMIBPCF>();
        Servizi.PcfModulo->SetDatabase(&Db);
        Servizi.CanModulo = std::make_unique<TDMIBCan>();
        Servizi.CanModulo->SetDatabase(&Db);
        Servizi.RdaModulo = std::make_unique<TDMIBrda>();
        Servizi.RdaModulo->SetDatabase(&Db);
        // Installed last, when all four modules exist, so nobody can obtain a half-filled service.
        InstallaServiziContabilita(&Servizi);
    }
    ~DittaContabileErp() override
    {
        // Withdrawn first, so that no code can reach the modules through the global while they are
        // being deleted. They then go in the reverse order of their creation, and the context
        // after them.
        InstallaServiziContabilita(nullptr);
        Servizi.RdaModulo.reset();
        Servizi.CanModulo.reset();
        Servizi.PcfModulo.reset();
        Servizi.CgeModulo.reset();
        Contesto.reset();
        // The user is set to a blank one, not to a saved copy as with the configuration and the
        // decimals: a user set before the fixture was made is not brought back.
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = ApplConfigSalvata;
        Formati().SetDecimali(fnValoreIT, DecimaliSalvati);
    }

    // Accepts a script of several statements and runs them one at a time.
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    // The options of a configuration (name=value lines), read again by the company's settings.
    void Config(const QString &modulo, const QString &opzioni)
    {
        // Replaces only row 01 of the module. The fixed accounts seeded for BBAS under number 03
        // stay as they are.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        // Options are given with plain line feeds and stored with the CR LF pairs used by the
        // seeded rows: A=1\nB=2 becomes A=1\r\nB=2. Both values are filled in by one arg call, so
        // a %1 inside the options would not be expanded again.
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                   .arg(modulo, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // Without this, settings already read would hide the new row.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // Only the texts of the recorded messages, in the order in which Ui keeps them; empty when
    // nothing was shown.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
};
