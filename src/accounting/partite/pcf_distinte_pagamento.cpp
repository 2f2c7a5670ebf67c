// Supplier payment lists for printing: the paid instalments of a list and their related movements
// copied into the caller's local work table, each payment's totals, discount, bank and spending
// data on its first row, and for fee invoices the withholding tax and contributions in proportion
// to what the payment settles.
#include "accounting/partite/dmib_pcf.h"

#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <vector>

// Named rather than anonymous: the unity build joins this unit with the module's others.
namespace PcfDistintePagamento
{
// The first related movement of a payment: after any number of instalment rows.
constexpr int PrimoProgressivoCollegati = 10000;

// Each Nome is the key that the methods below pass to Query() or SQL(), so a renamed entry must be
// renamed there too. Entries without an Sql get their text from SetSQL just before they are
// opened.
const std::vector<TDefDatasetModulo> &Definizioni()
{
    using G = TGenereDatasetModulo;
    // The statements are written at each use.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "QTipiMovScad", .Genere = G::Query,
         .Sql = "SELECT IdTipoMovimento, FlScadenza\nFROM TipiMovScadenze"},
        {.Nome = "QDistinte", .Genere = G::Query},
        {.Nome = "QScadenze", .Genere = G::Query},
        {.Nome = "QSelNC", .Genere = G::Query},
        {.Nome = "QImporti", .Genere = G::Query},
        {.Nome = "QFatturePerc", .Genere = G::Query},
        {.Nome = "QAnticipiPerc", .Genere = G::Query},
        {.Nome = "XSQLTotIvaSplitDaScadenze",
         .Genere = G::SQL,
         .Sql = "SELECT SUM( Dare - Avere ) AS Totale\n"
                "FROM Scadenze\n"
                "WHERE TipoScadenza = :TipoScadenza\n"
                "AND Esercizio = :Esercizio\n"
                "AND Protocollo = :Protocollo\n"
                "AND IdTipoMovimento = 'AC'\n"
                "AND FlScadVista = 1"},
    };
    return elenco;
}

// Packs the year into the high 32 bits and the protocol into the low 32, so one integer identifies
// a payment: 2024 and 15 give 2024 * 2^32 + 15 = 8693013807119. The quint32 cast keeps a negative
// protocol from spreading its sign bits over the year. LeggiPagamenti unpacks the key again for
// its UPDATE, so both places must keep the same layout.
qint64 ChiavePagamento(int Esercizio, int Protocollo) { return (qint64(Esercizio) << 32) | quint32(Protocollo); }

// What a payment's first row carries, gathered from its groups before the row is written.
struct TDatiPagamento {
    bool Banca = false; // a group other than the discount set the bank and spending columns
    // An empty QVariant means a null date here, as ValoreData returns it and ScriviData and
    // LetteraleData expect it.
    QVariant DataScadenza, DataValuta;
    QString IdContoPres, EstremiPag, IdCausaleCVS, CausaleIP;
    int IdBanca = 0, IdAgenzia = 0, ProgRifBanca = 0, FlTipoCVS = 0, FlAddebitoSpesePag = 0;
    double ImportoSpese = 0, CValoreSpese = 0;
    // TotaleImp and AbbuonoDiv add up the DareDiv/AvereDiv columns, while TotaleImpMC and Abbuono
    // add up Dare/Avere. The two discount members take only the SC groups, the two totals only the
    // others.
    double TotaleImp = 0, TotaleImpMC = 0, Abbuono = 0, AbbuonoDiv = 0;
    int NumEffetti = 0;
    // The dates each non-discount group writes on every row of the payment, in group order.
    std::vector<std::pair<QVariant, QVariant>> Date;
};

// Builds the optional account conditions, both bounds inclusive. An empty bound adds nothing, so
// two empty bounds leave the statement unrestricted. The text starts with AND and therefore has to
// follow an existing condition.
QString Intervallo(const QString &Colonna, const QString &ContoDa, const QString &ContoA)
{
    QString r;
    if (!ContoDa.isEmpty())
        r += QStringLiteral(" AND %1 >= %2").arg(Colonna, QuotedStrN(ContoDa));
    if (!ContoA.isEmpty())
        r += QStringLiteral(" AND %1 <= %2").arg(Colonna, QuotedStrN(ContoA));
    return r;
}

// Reads a date as its numeric value while keeping null distinct from 0, which a plain AsFloat
// could not do for the code that writes the date later.
QVariant ValoreData(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? QVariant() : QVariant(f->AsFloat());
}

// Counterpart of ValoreData for a field: a null date clears the field, so it does not become the
// date that corresponds to 0.
void ScriviData(TField *f, const QVariant &v)
{
    if (v.isNull())
        f->Clear();
    else
        f->SetAsDateTime(v.toDouble());
}

// Counterpart of ValoreData for SQL text: a null date becomes the keyword NULL, any other is
// formatted by the database that will run the statement.
QString LetteraleData(TXDatabase *db, const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : db->FormatDataSQL(v.toDouble());
}
} // namespace PcfDistintePagamento
using namespace PcfDistintePagamento;

// --------------------------------------------------------------------------- statements

QStringList TDMIBPCF::SQLDistintePagamento(int Esercizio, int Numero)
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM DistinteEffetti"),
            QStringLiteral("WHERE TipoDistinta = 2 AND Esercizio = %1 AND Numero = %2").arg(Esercizio).arg(Numero),
            QStringLiteral("ORDER BY KDistinta")};
}

// Selects the instalments proper: rows whose movement type has FlScadenza 1, plus those with
// FlScadenza 3 once FlEsito is 1. A negative FlStampa leaves the print flag out of the filter; 0
// or more must match FlStDistintaEP. The order by payment is essential, because LeggiPagamenti
// restarts its row numbering whenever the payment key changes.
QStringList TDMIBPCF::SQLScadenzeDistinta(int KDistinta, const QString &ContoDa, const QString &ContoA, int FlStampa)
{
    QString w = QStringLiteral(" S.TipoScadenza = 2 AND S.KDistinta = %1 AND ( TS.FlScadenza = 1 OR ( TS.FlScadenza = 3 "
                               "AND S.FlEsito = 1 )) ")
                    .arg(KDistinta);
    // The account bounds are appended after arg() has filled in KDistinta, so a percent sign
    // inside an account code cannot be taken for a placeholder.
    w += Intervallo(QStringLiteral("S.IdConto"), ContoDa, ContoA);
    if (FlStampa >= 0)
        w += QStringLiteral(" AND S.FlStDistintaEP = %1").arg(FlStampa);
    return {QStringLiteral("SELECT S.*"), QStringLiteral("FROM Scadenze S"),
            QStringLiteral("INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento"),
            QStringLiteral("WHERE") + w, QStringLiteral("ORDER BY S.EsercizioEP, S.ProtocolloEP, S.KScadenze")};
}

// ListaTipi must arrive as a complete, non-empty list in parentheses, since it is placed straight
// after IN. The FlEsito = 0 condition keeps these rows apart from the FlScadenza 3 rows that
// SQLScadenzeDistinta takes with FlEsito = 1, so no movement is copied twice.
QStringList TDMIBPCF::SQLSelNCDistinta(int KDistinta, const QString &ListaTipi)
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM Scadenze"),
            QStringLiteral("WHERE TipoScadenza = 2 AND KDistinta = %1 AND IdTipoMovimento IN %2 AND FlEsito = 0")
                .arg(KDistinta)
                .arg(ListaTipi),
            QStringLiteral("ORDER BY EsercizioEP, ProtocolloEP, KScadenze")};
}

// Totals a list's movements per payment, movement type and set of bank, date and spending data. A
// payment yields several rows when any of these differ, and LeggiPagamenti adds them together
// again. Discounts (SC) come out as groups of their own because the type is part of the key. The
// statement does not look at the print flag, only at the list and the account range.
QStringList TDMIBPCF::SQLImportiDistinta(int KDistinta, const QString &ContoDa, const QString &ContoA)
{
    // The same column list serves SELECT and GROUP BY, so a column added here stays consistent in
    // both. It also splits the groups further, and with them NumEffetti and the totals.
    const QString gruppo = QStringLiteral("EsercizioEP, ProtocolloEP, IdTipoMovimento, EstremiPag, DataScadenza, "
                                          "DataValuta, IdContoPres, IdBanca, IdAgenzia, ProgRifBanca, IdCausaleCVS, "
                                          "FlTipoCVS, CausaleIP, FlAddebitoSpesePag, ImportoSpese, CValoreSpese");
    return {QStringLiteral("SELECT ") + gruppo + QLatin1Char(','),
            QStringLiteral("SUM( ISNULL( DareDiv, 0 ) - ISNULL( AvereDiv, 0 ) ) AS TotaleDiv,"),
            QStringLiteral("SUM( ISNULL( Dare, 0 ) - ISNULL( Avere, 0 ) ) AS Totale,"),
            QStringLiteral("COUNT(*) AS NumEffetti"),
            QStringLiteral("FROM Scadenze"),
            QStringLiteral("WHERE TipoScadenza = 2 AND KDistinta = %1 AND (( IdTipoMovimento = 'AC' ) OR ( "
                           "IdTipoMovimento = 'SC' ) OR ( IdTipoMovimento = 'AN' AND FlEsito = 1 ))")
                    .arg(KDistinta) +
                Intervallo(QStringLiteral("IdConto"), ContoDa, ContoA),
            QStringLiteral("GROUP BY ") + gruppo,
            QStringLiteral("ORDER BY EsercizioEP, ProtocolloEP, IdTipoMovimento")};
}

// The link to MovRitenute goes through account, document date and number, not through a key of the
// instalment. Grouping by KMovRit gives each withholding movement its own sum, so several
// movements on one invoice do not inflate each other's ImportoSaldato. Rows with FlScadenza 1 let
// an invoice appear but add 0 to the sum. The discount is read by a subquery limited to the same
// invoice and payment, and a missing Inps code gives FlTipoEnte 0 through the outer join.
QStringList TDMIBPCF::SQLFatturePerc(int EsercizioEP, int ProtocolloEP)
{
    // One row per withholding movement of an invoice the payment touches: what this payment paid
    // on the invoice's open item (its payment rows) and the discount it took there.
    return {QStringLiteral("SELECT S.Esercizio, S.Protocollo, M.KMovRit, M.TotaleDocumento, M.ImportoRda, M.ImportoInpsC, "
                           "M.ImportoInailC,"),
            QStringLiteral("M.IdConto, M.NumDocumento, M.DataDocumento, ISNULL( CI.FlTipoEnte, 0 ) AS FlTipoEnte,"),
            QStringLiteral("SUM( CASE WHEN TS.FlScadenza = 2 THEN ISNULL( S.Dare, 0 ) - ISNULL( S.Avere, 0 ) ELSE 0 END ) "
                           "AS ImportoSaldato,"),
            QStringLiteral("( SELECT ISNULL( SUM( ISNULL( A.Dare, 0 ) - ISNULL( A.Avere, 0 ) ), 0 ) FROM Scadenze A"),
            QStringLiteral("  WHERE A.TipoScadenza = S.TipoScadenza AND A.Esercizio = S.Esercizio AND A.Protocollo = "
                           "S.Protocollo"),
            QStringLiteral("  AND A.EsercizioEP = S.EsercizioEP AND A.ProtocolloEP = S.ProtocolloEP AND A.IdTipoMovimento = "
                           "'SC' ) AS ImportoAbbuono"),
            QStringLiteral("FROM Scadenze S"),
            QStringLiteral("INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento"),
            QStringLiteral("INNER JOIN MovRitenute M ON M.IdContoTp = S.IdContoTp AND M.IdConto = S.IdConto"),
            QStringLiteral("  AND M.DataDocumento = S.DataDocumento AND M.NumDocumento = S.NumDocumento"),
            QStringLiteral("LEFT JOIN CodiciInps CI ON CI.IdCodiceInps = M.IdCodiceInps"),
            QStringLiteral("WHERE S.TipoScadenza = 2 AND S.EsercizioEP = %1 AND S.ProtocolloEP = %2 AND M.FlTipoMovimento "
                           "= 0  AND ((TS.FlScadenza = 1) OR     (TS.FlScadenza = 2 AND S.FlLibero01 = 0))")
                .arg(EsercizioEP)
                .arg(ProtocolloEP),
            QStringLiteral("GROUP BY S.TipoScadenza, S.Esercizio, S.Protocollo, S.EsercizioEP, S.ProtocolloEP, M.KMovRit, "
                           "M.TotaleDocumento, M.ImportoRda,"),
            QStringLiteral("M.ImportoInpsC, M.ImportoInailC, M.IdConto, M.NumDocumento, M.DataDocumento, CI.FlTipoEnte"),
            QStringLiteral("ORDER BY S.Esercizio, S.Protocollo, M.KMovRit")};
}

// Here the withholding movement is tied directly to the instalment by KScadenze and has
// FlTipoMovimento 1, whereas SQLFatturePerc takes type 0. No paid amount is selected, because
// CalcolaRitenutePagamento adds these amounts whole.
QStringList TDMIBPCF::SQLAnticipiPerc(int EsercizioEP, int ProtocolloEP)
{
    return {QStringLiteral("SELECT M.ImportoRda, M.ImportoInpsC, M.ImportoInailC, ISNULL( CI.FlTipoEnte, 0 ) AS FlTipoEnte"),
            QStringLiteral("FROM Scadenze S"),
            QStringLiteral("INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento"),
            QStringLiteral("INNER JOIN MovRitenute M ON M.KScadenze = S.KScadenze"),
            QStringLiteral("LEFT JOIN CodiciInps CI ON CI.IdCodiceInps = M.IdCodiceInps"),
            QStringLiteral("WHERE S.TipoScadenza = 2 AND S.EsercizioEP = %1 AND S.ProtocolloEP = %2 AND "
                           "M.FlTipoMovimento = 1")
                .arg(EsercizioEP)
                .arg(ProtocolloEP)};
}

// Share of an invoice's withholding that falls to a payment. The company's Enasarco is taken off
// the base first: 600 paid on a base of 1220 with 20 of Enasarco gives 600 / 1200 = 0.5. The
// result is not capped, so a payment above the reduced base gives more than 1.
double RapportoRitenuta(double Pagato, double Base, double EnasarcoDitta)
{
    // A base of 0, or one the company's Enasarco cancels, leaves nothing to share out: the
    // withholding goes whole with the payment rather than through a division by zero.
    if (ConfrontaValori(6, Base, 0) == 0 || ConfrontaValori(6, Base - EnasarcoDitta, 0) == 0)
        return 1.0;
    return Pagato / (Base - EnasarcoDitta);
}

// --------------------------------------------------------------------------- frame

TDatasetModulo *TDMIBPCF::DataSetDistinte()
{
    if (!FDataSetDistinte)
        FDataSetDistinte = std::make_unique<TDatasetModulo>(this, Definizioni(), [this] { return Database(); });
    return FDataSetDistinte.get();
}

// An Rda module set on this object takes precedence over the one offered by the accounting
// services. The result can be null, so callers have to check it.
IDMIBrda *TDMIBPCF::Rda() const
{
    if (FRda)
        return FRda;
    IServiziContabilita *s = ServiziContabilita();
    return s ? s->Rda() : nullptr;
}

// --------------------------------------------------------------------------- operations

double TDMIBPCF::CalcolaIvaSplitPaymentDaScadenze(int ATipoScadenza, int AEsercizio, int AProtocollo)
{
    TXSQLDataSet *q = Contabilita::Prepara(DataSetDistinte()->SQL(QStringLiteral("XSQLTotIvaSplitDaScadenze")),
                                           "XSQLTotIvaSplitDaScadenze");
    Contabilita::Parametro(q, "TipoScadenza", ATipoScadenza);
    Contabilita::Parametro(q, "Esercizio", AEsercizio);
    Contabilita::Parametro(q, "Protocollo", AProtocollo);
    const QVariant v = Contabilita::PrimoValore(q);
    return v.isNull() || !v.isValid() ? 0.0 : v.toDouble();
}

// Fills TDati with one payment list and returns whether any row was written. Totals are gathered
// first, then instalments, then related movements, and last the dates, because each step uses what
// the one before collected. A null table or an unknown list throws to the caller, while a
// std::exception raised inside the try block is shown as a message and turned into false.
bool TDMIBPCF::LeggiPagamenti(int EsercizioD, int NumeroD, const QString &ContoDa, const QString &ContoA, int FlStampa,
                              TXTable *TDati)
{
    if (!TDati)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    TDatasetModulo *ds = DataSetDistinte();
    if (TXDatabase *locale = DatabaseLocale(); locale && !locale->Connected())
        locale->Open();

    // The movement types that settle or adjust an instalment.
    QStringList tipi;
    {
        TXQuery *t = ds->Query(QStringLiteral("QTipiMovScad"));
        t->Close();
        t->Open();
        for (; !t->Eof(); t->Next()) {
            // Types with FlScadenza 2 or 3 become the filter for the related movements; type 1
            // rows are the instalments themselves and are read separately.
            const int fl = InteroCampo(t, QStringLiteral("FlScadenza"));
            if (fl == 2 || fl == 3)
                tipi << QuotedStrN(TestoCampo(t, QStringLiteral("IdTipoMovimento")));
        }
        t->Close();
    }
    // Stays empty when no type qualifies, and the related movements are then skipped altogether,
    // since an IN without a list would be invalid SQL.
    const QString listaTipi = tipi.isEmpty() ? QString() : QLatin1Char('(') + tipi.join(QLatin1Char(',')) + QLatin1Char(')');

    TXQuery *distinte = ds->Query(QStringLiteral("QDistinte"));
    distinte->Close();
    distinte->SetSQL(SQLDistintePagamento(EsercizioD, NumeroD));
    distinte->Open();
    // The list is looked up before the work table is emptied, so a wrong number leaves the rows of
    // the previous run in place.
    if (distinte->Eof()) {
        distinte->Close();
        throw EXError(QStringLiteral("Distinta non trovata %1/%2").arg(EsercizioD).arg(NumeroD));
    }
    // Read once, from the first row found, and used for every payment below: 1 and 3 are the
    // values for which withholding is worked out.
    const int tipoDistinta = InteroCampo(distinte, QStringLiteral("TipoDistintaPag"));

    // This return comes before DisableControls, so there is nothing to re-enable on the way out.
    if (!SvuotaTabella(*TDati, false, true)) {
        distinte->Close();
        return false;
    }
    bool risultato = false;
    TCursoreAttesa attesa;
    TDati->DisableControls();
    // The table's own database is preferred, so that the transaction and the direct UPDATE act on
    // the same file as the appended rows.
    TXDatabase *dbLavoro = TDati->Database() ? TDati->Database() : DatabaseLocale();
    // The work rows are written in one transaction of the work file: a commit per row would make a
    // long list wait on the disk at every row.
    bool transazione = false;
    try {
        if (!dbLavoro)
            throw EXError(QStringLiteral("Database locale non disponibile"));
        // A transaction already opened by the caller is joined and left alone: only one started
        // here is committed or rolled back here.
        if (!dbLavoro->InTransaction()) {
            dbLavoro->StartTransaction();
            transazione = true;
        }
        const int dec = Formati().GetDecimali(fnValoreIT);
        // Without a company configuration the setting counts as 0, and no split payment VAT is
        // taken off the invoice base.
        const int split = ConfigDitta ? ConfigDitta->BCGE01().FlSplitPayment() : 0;
        const auto campo = [TDati](const char *nome) { return TDati->FieldByName(QLatin1String(nome)); };
        TField *wContatore = TDati->FindField(QStringLiteral("Contatore"));
        // Runs on through instalments, related movements and any further list, so Contatore does
        // not repeat within one filling of the table.
        int righe = 0;

        for (distinte->First(); !distinte->Eof(); distinte->Next()) {
            const int kDistinta = InteroCampo(distinte, QStringLiteral("KDistinta"));
            const int esercizioDist = InteroCampo(distinte, QStringLiteral("Esercizio"));
            const int numeroDist = InteroCampo(distinte, QStringLiteral("Numero"));

            // The payments' groups, gathered before their first rows are written.
            QHash<qint64, TDatiPagamento> pagamenti;
            {
                TXQuery *q = ds->Query(QStringLiteral("QImporti"));
                q->Close();
                q->SetSQL(SQLImportiDistinta(kDistinta, ContoDa, ContoA));
                q->Open();
                for (; !q->Eof(); q->Next()) {
                    // The subscript creates an empty record at the first group of a payment, and
                    // later groups add to it. Two AC groups of 600 and 400 with 2 and 1 movements,
                    // plus an SC group of 10, end as a total of 1000, 3 movements and a discount
                    // of 10.
                    TDatiPagamento &p = pagamenti[ChiavePagamento(InteroCampo(q, QStringLiteral("EsercizioEP")),
                                                                  InteroCampo(q, QStringLiteral("ProtocolloEP")))];
                    const double totale = NumeroCampo(q, QStringLiteral("Totale"));
                    const double totaleDiv = NumeroCampo(q, QStringLiteral("TotaleDiv"));
                    if (TestoCampo(q, QStringLiteral("IdTipoMovimento")).compare(QLatin1String("SC"), Qt::CaseInsensitive) ==
                        0) {
                        p.Abbuono += totale;
                        p.AbbuonoDiv += totaleDiv;
                        // Skipping the rest keeps a discount out of the payment total and the
                        // movement count, and stops its bank data and dates from replacing those
                        // of the real payment.
                        continue;
                    }
                    p.Banca = true;
                    // These members are overwritten by each group while the amounts accumulate, so
                    // the last non-discount group decides. With the query's order by type, an AN
                    // group prevails over an AC group.
                    p.DataScadenza = ValoreData(q, "DataScadenza");
                    p.DataValuta = ValoreData(q, "DataValuta");
                    p.IdContoPres = TestoCampo(q, QStringLiteral("IdContoPres"));
                    p.IdBanca = InteroCampo(q, QStringLiteral("IdBanca"));
                    p.IdAgenzia = InteroCampo(q, QStringLiteral("IdAgenzia"));
                    p.EstremiPag = TestoCampo(q, QStringLiteral("EstremiPag"));
                    p.ProgRifBanca = InteroCampo(q, QStringLiteral("ProgRifBanca"));
                    p.IdCausaleCVS = TestoCampo(q, QStringLiteral("IdCausaleCVS"));
                    p.FlTipoCVS = InteroCampo(q, QStringLiteral("FlTipoCVS"));
                    p.CausaleIP = TestoCampo(q, QStringLiteral("CausaleIP"));
                    p.FlAddebitoSpesePag = InteroCampo(q, QStringLiteral("FlAddebitoSpesePag"));
                    p.ImportoSpese = NumeroCampo(q, QStringLiteral("ImportoSpese"));
                    p.CValoreSpese = NumeroCampo(q, QStringLiteral("CValoreSpese"));
                    p.TotaleImp += totaleDiv;
                    p.TotaleImpMC += totale;
                    p.NumEffetti += InteroCampo(q, QStringLiteral("NumEffetti"));
                    p.Date.emplace_back(p.DataScadenza, p.DataValuta);
                }
                q->Close();
            }

            // The paid instalments, the first row of each payment with its totals.
            QHash<qint64, QVariant> scadenzaRigoZero;
            // Keeps the payments in the order they were first met, which the QHash does not, for
            // the date updates at the end.
            std::vector<qint64> ordine;
            {
                TXQuery *q = ds->Query(QStringLiteral("QScadenze"));
                q->Close();
                q->SetSQL(SQLScadenzeDistinta(kDistinta, ContoDa, ContoA, FlStampa));
                q->Open();
                // Source and target fields are matched by name once per opened query, so the loop
                // copies rows without further lookups. Columns that the work table lacks are
                // ignored, and Contatore is left out because it is numbered here.
                std::vector<std::pair<TField *, TField *>> coppie;
                for (TField *f : q->Fields()) {
                    if (f->FieldName().compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0)
                        continue;
                    if (TField *d = TDati->FindField(f->FieldName()))
                        coppie.emplace_back(f, d);
                }
                // Starts at a value that the key of an ordinary year and protocol does not take,
                // so the first row begins a new payment with number 0.
                qint64 corrente = -1;
                int progressivo = 0;
                for (; !q->Eof(); q->Next()) {
                    const int esEP = InteroCampo(q, QStringLiteral("EsercizioEP"));
                    const int protEP = InteroCampo(q, QStringLiteral("ProtocolloEP"));
                    const qint64 chiave = ChiavePagamento(esEP, protEP);
                    // Numbers the rows within a payment: keys A, A, B give 0, 1, 0. This relies on
                    // the query returning a payment's rows next to each other.
                    progressivo = chiave == corrente ? progressivo + 1 : 0;
                    corrente = chiave;
                    TDati->Append();
                    for (const auto &[da, a] : coppie)
                        a->SetAsVariant(da->AsVariant());
                    if (wContatore)
                        wContatore->SetAsInteger(++righe);
                    campo("EsercizioDistinta")->SetAsInteger(esercizioDist);
                    campo("NumeroDistinta")->SetAsInteger(numeroDist);
                    campo("Progressivo")->SetAsInteger(progressivo);
                    if (progressivo == 0 && !scadenzaRigoZero.contains(chiave)) {
                        // Remembers the due date as read from the instalment. Its presence also
                        // marks the payment as having a first row, which the related movements
                        // need in order to be copied.
                        scadenzaRigoZero.insert(chiave, ValoreData(q, "DataScadenza"));
                        ordine.push_back(chiave);
                        // A payment with no group gets a default record, so its first row shows
                        // zero totals and keeps the bank columns copied from the instalment.
                        const TDatiPagamento p = pagamenti.value(chiave);
                        double rda = 0, inps = 0, inail = 0;
                        if (tipoDistinta == 1 || tipoDistinta == 3)
                            CalcolaRitenutePagamento(tipoDistinta, esEP, protEP, split, dec, rda, inps, inail);
                        // Works on a copy, because the withholding reduces only TotaleImp while
                        // TotaleImpMC stays gross. With 1000 to pay and 200 of withholding, the
                        // row shows 800 and 1000.
                        double totaleImp = p.TotaleImp;
                        // When all three amounts are zero, the withholding columns are not written
                        // at all and keep what the new row already holds.
                        if (ConfrontaValori(6, rda, 0) != 0 || ConfrontaValori(6, inps, 0) != 0 ||
                            ConfrontaValori(6, inail, 0) != 0) {
                            campo("ImportoRDA")->SetAsFloat(rda);
                            campo("ImportoInpsC")->SetAsFloat(inps);
                            campo("ImportoInailC")->SetAsFloat(inail);
                            totaleImp -= rda + inps + inail;
                        }
                        campo("TotaleImp")->SetAsFloat(totaleImp);
                        campo("TotaleImpMC")->SetAsFloat(p.TotaleImpMC);
                        campo("NumEffetti")->SetAsInteger(p.NumEffetti);
                        campo("Abbuono")->SetAsFloat(p.Abbuono);
                        campo("AbbuonoDiv")->SetAsFloat(p.AbbuonoDiv);
                        // Without a non-discount group the record's bank members are just
                        // defaults, and writing them would blank the values copied from the
                        // instalment.
                        if (p.Banca) {
                            campo("IdContoPres")->SetAsString(p.IdContoPres);
                            ScriviData(campo("DataValuta"), p.DataValuta);
                            campo("IdBanca")->SetAsInteger(p.IdBanca);
                            campo("IdAgenzia")->SetAsInteger(p.IdAgenzia);
                            campo("EstremiPag")->SetAsString(p.EstremiPag);
                            campo("ProgRifBanca")->SetAsInteger(p.ProgRifBanca);
                            campo("IdCausaleCVS")->SetAsString(p.IdCausaleCVS);
                            campo("FlTipoCVS")->SetAsInteger(p.FlTipoCVS);
                            campo("CausaleIP")->SetAsString(p.CausaleIP);
                            campo("FlAddebitoSpesePag")->SetAsInteger(p.FlAddebitoSpesePag);
                            campo("ImportoSpese")->SetAsFloat(p.ImportoSpese);
                            campo("CValoreSpese")->SetAsFloat(p.CValoreSpese);
                        }
                    }
                    TDati->Post();
                }
                q->Close();
            }

            // The related movements of payments that have a first row.
            if (!listaTipi.isEmpty()) {
                TXQuery *q = ds->Query(QStringLiteral("QSelNC"));
                q->Close();
                q->SetSQL(SQLSelNCDistinta(kDistinta, listaTipi));
                q->Open();
                std::vector<std::pair<TField *, TField *>> coppie;
                for (TField *f : q->Fields()) {
                    if (f->FieldName().compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0)
                        continue;
                    if (TField *d = TDati->FindField(f->FieldName()))
                        coppie.emplace_back(f, d);
                }
                QHash<qint64, int> progressivi;
                for (; !q->Eof(); q->Next()) {
                    const qint64 chiave = ChiavePagamento(InteroCampo(q, QStringLiteral("EsercizioEP")),
                                                          InteroCampo(q, QStringLiteral("ProtocolloEP")));
                    // The query for related movements knows neither the account range nor the
                    // print flag. Dropping payments that have no first row applies both filters
                    // here indirectly.
                    auto z = scadenzaRigoZero.constFind(chiave);
                    if (z == scadenzaRigoZero.constEnd())
                        continue;
                    // The reference points into the hash, so the increment below is kept for the
                    // payment's next movement: the first gets 10000, the second 10001. This places
                    // them after the instalments when sorted by Progressivo.
                    int &prog = progressivi[chiave];
                    TDati->Append();
                    for (const auto &[da, a] : coppie)
                        a->SetAsVariant(da->AsVariant());
                    if (wContatore)
                        wContatore->SetAsInteger(++righe);
                    // Must follow the field copy, which has just written the movement's own due
                    // date. The value lasts only for payments without a non-discount group, as the
                    // updates below overwrite it for the others.
                    ScriviData(campo("DataScadenza"), *z);
                    campo("EsercizioDistinta")->SetAsInteger(esercizioDist);
                    campo("NumeroDistinta")->SetAsInteger(numeroDist);
                    campo("Progressivo")->SetAsInteger(PrimoProgressivoCollegati + prog++);
                    TDati->Post();
                }
                q->Close();
            }

            // Every row of a payment takes the due and value dates of its groups.
            for (const qint64 chiave : ordine) {
                auto p = pagamenti.constFind(chiave);
                if (p == pagamenti.constEnd())
                    continue;
                for (const auto &[scadenza, valuta] : p->Date) {
                    // The key is split back into year and protocol, and the int(quint32())
                    // conversion restores a negative protocol as it was.
                    dbLavoro->ExecuteDirect(QStringLiteral("UPDATE %1\nSET DataScadenza = %2\n, DataValuta = %3\n"
                                                           "WHERE EsercizioEP = %4 AND ProtocolloEP = %5")
                                                .arg(TDati->TableName(), LetteraleData(dbLavoro, scadenza),
                                                     LetteraleData(dbLavoro, valuta))
                                                .arg(int(chiave >> 32))
                                                .arg(int(quint32(chiave & 0xffffffff))));
                }
            }
        }
        distinte->Close();
        if (transazione) {
            // Cleared before the commit so that a later failure, for example while reopening the
            // table, does not make the handler roll back a transaction that is already finished.
            transazione = false;
            dbLavoro->Commit();
        }
        // The dates were changed by direct SQL, behind the open dataset, so it has to be reopened
        // to show them.
        TDati->Close();
        TDati->Open();
        risultato = !TDati->IsEmpty();
        // An empty result is not an error: the emptied table is already committed, and the user
        // gets a notice whose wording depends on whether only definitively printed instalments
        // were requested.
        if (!risultato)
            MostraMessaggio(FlStampa == 1 ? QStringLiteral("Distinta non stampata in definitivo oppure non esistente")
                                          : QStringLiteral("Nessun pagamento trovato"),
                            mtInformation, mbOK);
    } catch (const std::exception &e) {
        // A row still being inserted is cancelled before the rollback. Errors raised during this
        // cleanup are swallowed so that the message shows the original cause.
        try {
            if (TDati->State() == dsInsert || TDati->State() == dsEdit)
                TDati->Cancel();
            distinte->Close();
            if (transazione)
                dbLavoro->Rollback();
        } catch (const std::exception &) {
        }
        TDati->EnableControls();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
    TDati->EnableControls();
    return risultato;
}

// Adds up withholding tax and contributions for one payment. Type 1 takes a share of each
// invoice's amounts according to what was paid, type 3 takes the advance's amounts whole, and any
// other type returns three zeros. The outputs are reset first, so they do not add to the caller's
// values.
void TDMIBPCF::CalcolaRitenutePagamento(int TipoDistinta, int EsercizioEP, int ProtocolloEP, int FlSplitPayment,
                                        int Decimali, double &RDA, double &INPS, double &INAIL)
{
    RDA = INPS = INAIL = 0;
    TDatasetModulo *ds = DataSetDistinte();
    if (TipoDistinta == 1) {
        TXQuery *q = ds->Query(QStringLiteral("QFatturePerc"));
        q->Close();
        q->SetSQL(SQLFatturePerc(EsercizioEP, ProtocolloEP));
        q->Open();
        try {
            for (; !q->Eof(); q->Next()) {
                double enasarcoC = 0, enasarcoA = 0;
                bool enasarco = false;
                // Only for this type of body is the Enasarco calculation asked for, and only then
                // is the Rda module required. In the other cases the Enasarco share stays 0 and
                // the ratio uses the whole base.
                if (InteroCampo(q, QStringLiteral("FlTipoEnte")) == 1) {
                    IDMIBrda *rda = Rda();
                    if (!rda)
                        throw EXError(QStringLiteral("Modulo ritenute non disponibile"));
                    enasarco = rda->CalcolaImportoEnasarco(TestoCampo(q, QStringLiteral("IdConto")),
                                                           TestoCampo(q, QStringLiteral("NumDocumento")),
                                                           DataCampo(q, QStringLiteral("DataDocumento")), enasarcoC,
                                                           enasarcoA);
                }
                double base = NumeroCampo(q, QStringLiteral("TotaleDocumento"));
                // With these settings the split VAT is not part of what the supplier is paid, so
                // it leaves the base: 1220 with 220 of VAT gives 1000, and a payment of 1000 then
                // counts as the full invoice.
                if (FlSplitPayment == 2 || FlSplitPayment == 3)
                    base -= CalcolaIvaSplitPaymentDaScadenze(2, InteroCampo(q, QStringLiteral("Esercizio")),
                                                             InteroCampo(q, QStringLiteral("Protocollo")));
                // A discount settles the invoice just as money does, so it counts as paid: 990
                // paid and 10 of discount on a base of 1000 give a ratio of 1.
                const double rapporto = RapportoRitenuta(NumeroCampo(q, QStringLiteral("ImportoSaldato")) +
                                                             NumeroCampo(q, QStringLiteral("ImportoAbbuono")),
                                                         base, enasarcoC);
                // Each movement is rounded before it is added, so the total equals the sum of the
                // rounded shares: three shares of 33.333 at two decimals give 99.99, not 100.
                RDA += Arrotonda(Decimali, NumeroCampo(q, QStringLiteral("ImportoRda")) * rapporto);
                INAIL += Arrotonda(Decimali, NumeroCampo(q, QStringLiteral("ImportoInailC")) * rapporto);
                // When the Enasarco calculation reports true, the contribution is left out of
                // INPS; otherwise it is shared out like the other amounts.
                if (!enasarco)
                    INPS += Arrotonda(Decimali, NumeroCampo(q, QStringLiteral("ImportoInpsC")) * rapporto);
            }
        } catch (...) {
            // Closes the query before passing the error on, so that LeggiPagamenti can cancel the
            // pending row and report it.
            q->Close();
            throw;
        }
        q->Close();
    } else if (TipoDistinta == 3) {
        TXQuery *q = ds->Query(QStringLiteral("QAnticipiPerc"));
        q->Close();
        q->SetSQL(SQLAnticipiPerc(EsercizioEP, ProtocolloEP));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            RDA += NumeroCampo(q, QStringLiteral("ImportoRda"));
            INAIL += NumeroCampo(q, QStringLiteral("ImportoInailC"));
            // Only type 0 counts as INPS, which includes movements without a matching code because
            // the query turns a missing FlTipoEnte into 0.
            if (InteroCampo(q, QStringLiteral("FlTipoEnte")) == 0)
                INPS += NumeroCampo(q, QStringLiteral("ImportoInpsC"));
        }
        q->Close();
    }
}
