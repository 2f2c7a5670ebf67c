#include "accounting/cassa/dmib_bcs.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/handle_sqlite.h"
#include "data/lookup_table.h"
#include "data/query.h"

#include <QHash>
#include <QPair>
#include <QPointer>

namespace
{
QPointer<TDMIBBcs> FDMIBBcs;

// The parameters the two statements copy into variables on the server, with the variables' types.
struct TParametroBcs {
    const char *Nome;
    const char *Tipo;
};
constexpr TParametroBcs ParametriPartitaBcs[] = {{"DataFine", "DATETIME"},
                                                 {"Esercizio", "INT"},
                                                 {"Protocollo", "INT"},
                                                 {"DataDocumento", "DATETIME"},
                                                 {"NumDocumento", "VARCHAR(20)"}};

// On the server the statement as the suite writes it, a DECLARE and a SET per parameter before the
// SELECT, so that the plan is not made for one item's values; on the embedded company the SELECT
// alone, the parameters bound where the variables stand.
QString TestoConVariabiliBcs(bool SQLite, QString select)
{
    if (SQLite) {
        for (const TParametroBcs &p : ParametriPartitaBcs)
            select.replace(QLatin1Char('@') + QLatin1String(p.Nome), QLatin1Char(':') + QLatin1String(p.Nome));
        return select;
    }
    QStringList dichiarazioni;
    for (const TParametroBcs &p : ParametriPartitaBcs)
        dichiarazioni << QStringLiteral("@%1 %2").arg(QLatin1String(p.Nome), QLatin1String(p.Tipo));
    QString t = QStringLiteral("DECLARE ") + dichiarazioni.join(QStringLiteral(", ")) + QLatin1Char('\n');
    for (const TParametroBcs &p : ParametriPartitaBcs)
        t += QStringLiteral("SET @%1 = :%1\n").arg(QLatin1String(p.Nome));
    return t + select;
}

// The amount of a row in the direction of its item: a customer's collection credits, a
// supplier's payment debits.
constexpr const char *kImportoS =
    "CASE WHEN S.TipoScadenza = 1 THEN ISNULL( S.AvereDiv, 0 ) - ISNULL( S.DareDiv, 0 ) "
    "ELSE ISNULL( S.DareDiv, 0 ) - ISNULL( S.AvereDiv, 0 ) END";

// Kind 0: the item's own collections (not re-issues that belong to a bill, not bills gone unpaid),
// a supplier's payments (never on a customer item) and the bills with a positive outcome. Kind 1:
// the apportioned shares on the first-issue instalments. Kind 2: the re-issues of instalments that
// came from a posted document; their amount is what the re-issue analysis found collected.
QString SelectIncassiBcs()
{
    const QString importo = QLatin1String(kImportoS);
    QString importo2 = importo;
    importo2.replace(QStringLiteral("S."), QStringLiteral("S2."));
    return QStringLiteral(
               "SELECT 0 AS Tipo, %1 AS ImpMovimento,\n"
               "CASE WHEN TS.FlScadenza = 4 THEN S.DataMovimento ELSE S.DataEsito END AS DataMovimento,\n"
               "S.KScadenze, S.EsercizioEP, S.ProtocolloEP, S.Esercizio, S.Protocollo, S.NumRata\n"
               "FROM Scadenze S\n"
               "INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento\n"
               "LEFT OUTER JOIN MovContabili M ON M.KMovCon = S.KMovCon\n"
               "WHERE S.TipoScadenza = 1 AND S.Esercizio = @Esercizio AND S.Protocollo = @Protocollo\n"
               "AND S.NumDocumento = @NumDocumento AND S.DataDocumento = @DataDocumento\n"
               "AND NOT ( S.IdTipoMovimento = 'AC' AND S.FlScadVista = 1 )\n"
               "AND ( ( TS.FlScadenza = 4 AND ( ( S.EsercizioEP = 0 AND S.ProtocolloEP = 0 ) OR S.IdTipoMovimento <> 'RS' )\n"
               "AND ISNULL( S.EsitoEffetto, 0 ) <> 2 AND S.DataMovimento <= @DataFine )\n"
               "OR ( S.TipoScadenza = 2 AND TS.FlScadenza = 4 AND S.DataMovimento <= @DataFine )\n"
               "OR ( S.FlEffetto = 1 AND S.EsitoEffetto = 1 AND S.DataEsito <= @DataFine ) )\n"
               "UNION ALL\n"
               "SELECT DISTINCT 1 AS Tipo, %2 AS ImpMovimento, S2.DataMovimento, S2.KScadenze, 0 AS EsercizioEP,\n"
               "0 AS ProtocolloEP, S2.Esercizio, S2.Protocollo, S2.NumRata\n"
               "FROM Scadenze S\n"
               "INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento\n"
               "INNER JOIN Scadenze S2 ON S2.TipoScadenza = S.TipoScadenza AND S2.Esercizio = S.Esercizio AND "
               "S2.Protocollo = S.Protocollo AND S2.NumRata = S.NumRata\n"
               "INNER JOIN TipiMovScadenze TS2 ON TS2.IdTipoMovimento = S2.IdTipoMovimento\n"
               "WHERE S.TipoScadenza = 1 AND S.Esercizio = @Esercizio AND S.Protocollo = @Protocollo\n"
               "AND TS.FlScadenza IN ( 1, 2 ) AND S2.FlLibero01 = 1 AND TS2.FlScadenza = 3 AND S2.DataMovimento <= @DataFine\n"
               "UNION ALL\n"
               "SELECT DISTINCT 2 AS Tipo, ISNULL( SR.AvereDiv, 0 ) - ISNULL( SR.DareDiv, 0 ) AS ImpMovimento,\n"
               "SR.DataMovimento, SR.KScadenze, SR.EsercizioEP, SR.ProtocolloEP, SC.Esercizio, SC.Protocollo, SC.NumRata\n"
               "FROM Scadenze SC\n"
               "INNER JOIN MovContabili M ON M.KMovCon = SC.KMovCon\n"
               "INNER JOIN Scadenze SR ON SR.TipoScadenza = SC.TipoScadenza AND SR.Esercizio = SC.Esercizio AND "
               "SR.Protocollo = SC.Protocollo AND SR.NumRata = SC.NumRata AND SR.IdTipoMovimento = 'RS'\n"
               "WHERE SC.TipoScadenza = 1 AND SC.Esercizio = @Esercizio AND SC.Protocollo = @Protocollo\n"
               "AND M.FlTipoDocumento <> 0\n"
               "ORDER BY DataMovimento")
        .arg(importo, importo2);
}

// The supplier rows of the item paid up to the date: the row's document data, or the item's when
// the row has none, must be the document's.
constexpr const char *kSelectPagamentiBcs =
    "SELECT SUM( ISNULL( SC.Dare, 0 ) - ISNULL( SC.Avere, 0 ) ) AS TotIncassato,\n"
    "SUM( ISNULL( SC.DareDiv, 0 ) - ISNULL( SC.AvereDiv, 0 ) ) AS TotIncassatoDiv\n"
    "FROM Scadenze SC\n"
    "INNER JOIN fnScadenze_DataIncasso( @DataFine, 0 ) F ON F.KScadenze = SC.KScadenze\n"
    "INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = SC.IdTipoMovimento\n"
    "INNER JOIN vSaldiPartite V ON V.TipoScadenza = SC.TipoScadenza AND V.Esercizio = SC.Esercizio AND "
    "V.Protocollo = SC.Protocollo\n"
    "WHERE SC.TipoScadenza = 2 AND SC.Esercizio = @Esercizio AND SC.Protocollo = @Protocollo\n"
    "AND ISNULL( SC.DataDocumento, V.DataDocumento ) = @DataDocumento\n"
    "AND ( CASE WHEN ISNULL( SC.NumDocumento, '' ) = '' THEN V.NumDocumento ELSE SC.NumDocumento END ) = @NumDocumento\n"
    "AND F.DataIncasso <= @DataFine\n"
    "AND ( SC.FlLibero01 = 0 OR TS.FlScadenza = 3 )\n"
    "AND NOT ( SC.IdTipoMovimento = 'AC' AND SC.FlScadVista = 1 )";

// The embedded company has no table functions: the collection date of each row comes from the view
// vScadenzeDataIncasso (resources/schema/cassa.sql), cut at the date.
constexpr const char *kFunzioneDataIncasso = "fnScadenze_DataIncasso( @DataFine, 0 ) F";
constexpr const char *kTabellaDataIncasso =
    "( SELECT KScadenze, DataIncasso FROM vScadenzeDataIncasso WHERE DataIncasso <= @DataFine ) F";

double NumeroBcs(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

bool IsSQLiteBcs(TXDatabase *db) { return db && IsSQLite(db->TipoDataBase()); }
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetBcs()
{
    using G = TGenereDatasetModulo;
    static const std::vector<TDefDatasetModulo> elenco = {
        // For the fee-invoice totals.
        {.Nome = "lkDitta", .Genere = G::Lookup, .Tabella = "Ditta"},
        {.Nome = "lkCausaliParcelleProForma", .Genere = G::Lookup, .Tabella = "PACausaliParcelleProforma"},
        {.Nome = "lkProspettoRedditiQ", .Genere = G::Lookup, .Tabella = "CSProspettoRedditiQuadri"},
        {.Nome = "lkProspettoRedditiR", .Genere = G::Lookup, .Tabella = "CSProspettoRedditiRighi"},
        {.Nome = "lkPrestazioniRighe", .Genere = G::Lookup, .Tabella = "MovManodoperaR"},
        {.Nome = "lkPrestazioniTeste", .Genere = G::Lookup, .Tabella = "MovManodoperaT"},
        {.Nome = "lkTipiPrestazioni", .Genere = G::Lookup, .Tabella = "PATipiPrestazioni"},
        {.Nome = "tTipiPrestazioni", .Genere = G::TabellaClient, .Tabella = "PATipiPrestazioni",
         .Chiave = "IdTipoPrestazione", .FiltroVuoto = "IdTipoPrestazione = ''"},
        // Scratch statements other modules write.
        {.Nome = "qAppo", .Genere = G::Query},
        {.Nome = "qAppoTmp", .Genere = G::Query, .Alias = "LocalDatabase"},
        {.Nome = "XSQLAppo", .Genere = G::SQL},
        // The re-issue analysis' lists: their statements come from the open-items module.
        {.Nome = "cdsElenco", .Genere = G::DatasetClient},
        {.Nome = "cdsEffetti", .Genere = G::DatasetClient},
        {.Nome = "cdsIncassi", .Genere = G::DatasetClient},
        {.Nome = "cdsSpeseIns",
         .Genere = G::DatasetClient,
         .Sql = "SELECT Esercizio, Protocollo, NumRata, SUM( DareDiv ) AS TotSpese\n"
                "FROM Scadenze\n"
                "WHERE TipoScadenza = 1\n"
                "  AND Esercizio = :Esercizio\n"
                "  AND Protocollo = :Protocollo\n"
                "  AND DataMovimento <= :DataFineIncassi\n"
                "  AND IdTipoMovimento = 'SI'\n"
                "GROUP BY Esercizio, Protocollo, NumRata\n"
                "ORDER BY Esercizio, Protocollo, NumRata"},
        // Written at each use for the server in force.
        {.Nome = "qIncassiPart", .Genere = G::Query},
        {.Nome = "XSQLScadenze", .Genere = G::SQL, .Sql = "SELECT *\nFROM Scadenze\nWHERE KScadenze = :KScadenze"},
        {.Nome = "XSQLPagamentiPart", .Genere = G::SQL},
    };
    return elenco;
}

TDMIBBcs::TDMIBBcs(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBBcs"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetBcs(), [this] { return Database(); });
    // A work dataset of sums: the dictionary has nothing to say about its columns. It is read
    // afresh for every document of a series, always with the same text: prepared once.
    FSpeseIns = FDataSet->DatasetClient(QStringLiteral("cdsSpeseIns"));
    FSpeseIns->UsaDizionario = false;
    FSpeseIns->InternalDataSet()->MantieniPreparazione = true;
    FElenco = FDataSet->DatasetClient(QStringLiteral("cdsElenco"));
    FIncassiPart = FDataSet->Query(QStringLiteral("qIncassiPart"));
    FScadenza = FDataSet->SQL(QStringLiteral("XSQLScadenze"));
    FLettura = std::make_unique<TLetturaUnicaSQLite>();
    FDMIBBcs = this;
}

TDMIBBcs::~TDMIBBcs()
{
    if (FDMIBBcs == this)
        FDMIBBcs = nullptr;
    FDataSet.reset();
}

TDMIBBcs *DMIBBcs() { return FDMIBBcs; }

TXDatabase *TDMIBBcs::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBBcs::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDataSet *TDMIBBcs::DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

TXClientDataSet *TDMIBBcs::cdsElenco() { return FDataSet->DatasetClient(QStringLiteral("cdsElenco")); }

TXClientDataSet *TDMIBBcs::cdsSpeseIns() { return FDataSet->DatasetClient(QStringLiteral("cdsSpeseIns")); }

IDMIBPCF *TDMIBBcs::PCF() const
{
    if (FPCF)
        return FPCF;
    IServiziContabilita *s = ServiziContabilita();
    return s ? s->PCF() : nullptr;
}

void TDMIBBcs::SegnoTipo(int FlTipoDocumento, int &Segno, bool &NotaCredito) const
{
    const TXElencoTipiDocContab *tipi =
        FTipiDocumento ? FTipiDocumento : (DMIBase ? DMIBase->XElencoTipiDocContab.get() : nullptr);
    Segno = 1;
    NotaCredito = false;
    if (!tipi)
        return;
    const TXTipoDocumentoContab &t = tipi->GetTipoDocumento(FlTipoDocumento);
    Segno = t.FlSegno;
    NotaCredito = t.FlNotaCredito;
}

QString TDMIBBcs::SQLIncassiPart(bool SQLite) { return TestoConVariabiliBcs(SQLite, SelectIncassiBcs()); }

QString TDMIBBcs::SQLPagamentiPart(bool SQLite)
{
    QString select = QString::fromLatin1(kSelectPagamentiBcs);
    if (SQLite)
        select.replace(QLatin1String(kFunzioneDataIncasso), QLatin1String(kTabellaDataIncasso));
    return TestoConVariabiliBcs(SQLite, select);
}

// --------------------------------------------------------------------------- operations

void TDMIBBcs::InitCalcoloIncassatoRS(const QString &IdClienteDa, const QString &IdClienteA, TDateTime DataA)
{
    IDMIBPCF *pcf = PCF();
    if (!pcf)
        throw EXError(QStringLiteral("Modulo partite non disponibile"));
    TXClientDataSet *elenco = cdsElenco();
    TXClientDataSet *effetti = FDataSet->DatasetClient(QStringLiteral("cdsEffetti"));
    TXClientDataSet *incassi = FDataSet->DatasetClient(QStringLiteral("cdsIncassi"));
    // The lists read the company this module reads.
    for (TXClientDataSet *c : {elenco, effetti, incassi}) {
        c->Close();
        c->SetDBConnection(Database());
    }
    pcf->Riemissioni_Elabora(IdClienteDa, IdClienteA, DataA, 0, elenco, effetti, incassi, true);
}

double TDMIBBcs::CalcolaIncassatoClienti(int EsercizioPart, int ProtocolloPart, int FlTipoDocumento,
                                         TDateTime DataIncassoA, TDateTime DataDocumento, const QString &NumDocumento)
{
    int segno = 1;
    bool notaCredito = false;
    SegnoTipo(FlTipoDocumento, segno, notaCredito);

    // The datasets found by name take the company's connection when it changed: only then are
    // they looked up (a series of documents reads the same company at every call).
    TXDatabase *db = Database();
    if (FSpeseIns->Database() != db || FElenco->Database() != db || FIncassiPart->Database() != db ||
        FScadenza->SQLConnection() != db) {
        cdsSpeseIns();
        cdsElenco();
        FDataSet->DataSet(QStringLiteral("qIncassiPart"));
        FDataSet->DataSet(QStringLiteral("XSQLScadenze"));
    }

    // The expenses, the collections and the re-issues' rows are read one after the other for every
    // document of a series: under one transaction the file's locks are taken once, not at each.
    const TLetturaUnicaSQLite::TTenuta lettura = FLettura->Tieni(db);

    // The expenses still to absorb, per instalment: read afresh, so that each call starts whole
    // (the absorptions of the previous call go with the rows).
    TXClientDataSet *spese = FSpeseIns;
    spese->Params().ParamByName(QStringLiteral("Esercizio")).SetAsInteger(EsercizioPart);
    spese->Params().ParamByName(QStringLiteral("Protocollo")).SetAsInteger(ProtocolloPart);
    spese->Params().ParamByName(QStringLiteral("DataFineIncassi")).SetAsDateTime(DataIncassoA);
    spese->Riapri();
    // Its few rows are looked at for every collection: their keys and expenses are taken once, in
    // the dataset's order, and a collection that matches one moves the dataset onto it as a
    // search by those keys would (an absorption is written there).
    struct TSpesaRata {
        bool Chiave[3];  // which of the keys are not null
        double Valori[3];
        double Spese;
    };
    std::vector<TSpesaRata> righeSpese;
    int posizioneSpese = 0;
    TField *totSpese = nullptr;
    if (!spese->IsEmpty()) {
        TField *chiavi[3] = {spese->FieldByName(QStringLiteral("Esercizio")),
                             spese->FieldByName(QStringLiteral("Protocollo")),
                             spese->FieldByName(QStringLiteral("NumRata"))};
        totSpese = spese->FieldByName(QStringLiteral("TotSpese"));
        for (; !spese->Eof(); spese->Next()) {
            TSpesaRata r{};
            for (int i = 0; i < 3; ++i) {
                r.Chiave[i] = !chiavi[i]->IsNull();
                r.Valori[i] = r.Chiave[i] ? chiavi[i]->AsFloat() : 0.0;
            }
            r.Spese = totSpese->IsNull() ? 0.0 : totSpese->AsFloat();
            righeSpese.push_back(r);
        }
        spese->First();
    }

    TXQuery *q = FIncassiPart;
    q->Close();
    const int server = IsSQLiteBcs(db) ? 1 : 0;
    if (FTestoIncassi != server) {
        q->SetSQL(SQLIncassiPart(server == 1));
        FTestoIncassi = server;
    }
    q->ParamByName(QStringLiteral("DataFine"))->SetAsDateTime(DataIncassoA);
    q->ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(EsercizioPart);
    q->ParamByName(QStringLiteral("Protocollo"))->SetAsInteger(ProtocolloPart);
    q->ParamByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDocumento);
    q->ParamByName(QStringLiteral("NumDocumento"))->SetAsString(NumDocumento);
    q->Open();

    // The statement's columns, found once for all its rows.
    const auto campo = [q](const char *nome) { return q->FindField(QLatin1String(nome)); };
    TField *const cTipo = campo("Tipo"), *const cKScadenze = campo("KScadenze"),
                  *const cEsercizioEP = campo("EsercizioEP"), *const cProtocolloEP = campo("ProtocolloEP"),
                  *const cImporto = campo("ImpMovimento"), *const cEsercizio = campo("Esercizio"),
                  *const cProtocollo = campo("Protocollo"), *const cNumRata = campo("NumRata");
    const auto intero = [](TField *f) { return f && !f->IsNull() ? f->AsInteger() : 0; };

    TXClientDataSet *elenco = FElenco;
    TXSQLDataSet *scadenza = FScadenza;
    IDMIBPCF *pcf = PCF();
    // A bill's re-issue state is asked once per call, however many rows it has.
    QHash<QPair<int, int>, bool> riemessi;
    double totale = 0;
    try {
        for (; !q->Eof(); q->Next()) {
            const int tipo = intero(cTipo);
            const int kScadenze = intero(cKScadenze);
            if (tipo == 2) {
                if (notaCredito)
                    continue;
                scadenza->Close();
                scadenza->Params.ParamByName(QStringLiteral("KScadenze")).SetAsInteger(kScadenze);
                scadenza->Open();
                const bool trovata = !scadenza->Eof();
                const double proprio = trovata ? NumeroBcs(scadenza, "AvereDiv") - NumeroBcs(scadenza, "DareDiv") : 0.0;
                scadenza->Close();
                double a = 0;
                if (elenco->Active() && elenco->Locate(QStringLiteral("KScadenze"), kScadenze, {}))
                    a = NumeroBcs(elenco, "IncassatoRS");
                // Never more than the re-issue itself carried.
                if (ConfrontaValori(6, a, proprio) > 0)
                    a = proprio;
                if (ConfrontaValori(6, a, 0) != 0)
                    totale += a;
                continue;
            }
            const int esercizioEP = intero(cEsercizioEP);
            if (esercizioEP != 0) {
                const QPair<int, int> effetto(esercizioEP, intero(cProtocolloEP));
                auto r = riemessi.constFind(effetto);
                if (r == riemessi.constEnd()) {
                    if (!pcf)
                        throw EXError(QStringLiteral("Modulo partite non disponibile"));
                    r = riemessi.insert(effetto, pcf->CheckRiemissione(effetto.first, effetto.second) != 0);
                }
                // The re-issue counts through its own row: the bill's rows would count it twice.
                if (*r)
                    continue;
            }
            double a = cImporto && !cImporto->IsNull() ? cImporto->AsFloat() : 0.0;
            if (!righeSpese.empty()) {
                const double chiave[3] = {double(intero(cEsercizio)), double(intero(cProtocollo)),
                                          double(intero(cNumRata))};
                int trovata = -1;
                for (size_t i = 0; i < righeSpese.size() && trovata < 0; ++i) {
                    const TSpesaRata &r = righeSpese[i];
                    if (r.Chiave[0] && r.Chiave[1] && r.Chiave[2] && r.Valori[0] == chiave[0] &&
                        r.Valori[1] == chiave[1] && r.Valori[2] == chiave[2])
                        trovata = int(i);
                }
                if (trovata >= 0) {
                    if (trovata != posizioneSpese)
                        spese->MoveBy(trovata - posizioneSpese);
                    posizioneSpese = trovata;
                    TSpesaRata &r = righeSpese[trovata];
                    const double registrate = r.Spese;
                    double s = registrate;
                    if (ConfrontaValori(6, a, s) < 0) {
                        s = Arrotonda(6, s - a);
                        a = 0;
                    } else {
                        a = Arrotonda(6, a - s);
                        s = 0;
                    }
                    if (ConfrontaValori(6, s, registrate) != 0) {
                        spese->Edit();
                        totSpese->SetAsFloat(s);
                        spese->Post();
                        r.Spese = totSpese->IsNull() ? 0.0 : totSpese->AsFloat();
                    }
                }
            }
            totale += a;
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return totale * segno;
}

double TDMIBBcs::CalcolaIncassatoFornitori(bool FlInDivisa, int EsercizioPart, int ProtocolloPart, int FlTipoDocumento,
                                           TDateTime DataIncassoA, TDateTime DataDocumento,
                                           const QString &NumDocumento)
{
    int segno = 1;
    bool notaCredito = false;
    SegnoTipo(FlTipoDocumento, segno, notaCredito);
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLPagamentiPart"));
    q->Close();
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    const int server = IsSQLiteBcs(q->SQLConnection()) ? 1 : 0;
    if (FTestoPagamenti != server) {
        q->SetCommandText(SQLPagamentiPart(server == 1));
        FTestoPagamenti = server;
    }
    q->Params.ParamByName(QStringLiteral("DataFine")).SetAsDateTime(DataIncassoA);
    q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(EsercizioPart);
    q->Params.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(ProtocolloPart);
    q->Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(DataDocumento);
    q->Params.ParamByName(QStringLiteral("NumDocumento")).SetAsString(NumDocumento);
    q->Open();
    const double totale = q->Eof() ? 0.0 : NumeroBcs(q, FlInDivisa ? "TotIncassatoDiv" : "TotIncassato");
    q->Close();
    return totale * segno;
}
