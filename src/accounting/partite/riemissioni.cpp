// What was finally collected on each re-issue of a customer bill: the chain of re-issues of a row is
// followed bill by bill, and each bill's collections and positive outcomes are spread over the
// re-issue rows that point at it. Only reads the database; writes into the caller's client datasets.
#include "accounting/partite/dmib_pcf.h"
#include "accounting/partite/campi_riga.h"

#include "base/errori.h"
#include "context/dataset_modulo.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "ui/cursore_attesa.h"

#include <QScopeGuard>

namespace
{
// The lists' condition on the kind of item is written "+X.TipoScadenza = 1" (the same value, valid on both
// servers): without it SQLite walks the customers' index, which holds TipoScadenza, over every row of the
// table and reads each row by its key from there, where one pass over the table reads them in order. For the
// same reason the bills' list groups with the never-found date first and the collected amounts' list orders
// by "R.EsercizioEP + 0" (the same groups, the same order): with the bill's number first SQLite walks the
// bills' index for them. At 25,000 rows each walk cost a tenth to a sixth of its list.
//
// The lists' empty dates are a column of a row never found ("LEFT OUTER JOIN Scadenze SX ON
// SX.KScadenze = 0 AND 1 = 0"): they read as dates on every server, where a bare NULL would have no
// type. The key in the condition lets SQLite look for that row by key: with "ON 1 = 0" alone it read
// the whole table again for every row of the list.

// A link of a chain of re-issues: the bill (EsercizioEP, ProtocolloEP) and the row that points at it.
// Written as "EsercizioEP#ProtocolloEP#KScadenze#" only where a person reads it.
struct TChiaveCatena {
    int EsercizioEP, ProtocolloEP, KScadenze;
};

QString ChiaveCatena(const TChiaveCatena &c)
{
    return QStringLiteral("%1#%2#%3#").arg(c.EsercizioEP).arg(c.ProtocolloEP).arg(c.KScadenze);
}

constexpr int MaxPassiRiemissioni = 100;

// A field's value as the module reads them (see campi_riga.h), from a field found once.
double Numero(const TField *f) { return f->IsNull() ? 0.0 : f->AsFloat(); }
int Intero(const TField *f) { return f->IsNull() ? 0 : f->AsInteger(); }
TDateTime Data(const TField *f) { return f->IsNull() ? TDateTime(0) : f->AsDateTime(); }

// The same from the bill's detail, whose numeric and date fields read a null as 0 themselves: the
// value is read once rather than twice.
double NumeroDettaglio(const TField *f)
{
    if (f->Genere() == TField::TGenere::Numero)
        return f->AsFloat();
    return Numero(f);
}
int InteroDettaglio(const TField *f)
{
    if (f->Genere() == TField::TGenere::Numero)
        return f->AsInteger();
    return Intero(f);
}
TDateTime DataDettaglio(const TField *f)
{
    if (f->Genere() == TField::TGenere::Data)
        return f->AsDateTime();
    return Data(f);
}

void ImpostaData(TField *f, TDateTime d)
{
    if (d > 0)
        f->SetAsDateTime(d);
    else
        f->Clear();
}

// The columns of a bill's detail, found each time it is opened (its fields are made again) rather
// than once a row. The detail's columns come in the order of its statement: each name is looked for
// first where it stood at the last opening.
struct TCampiDettaglio {
    TField *IdTipoMovimento, *Dare, *Avere, *DareDiv, *AvereDiv, *EsercizioEP, *ProtocolloEP, *KScadenze,
        *DataMovimento, *DataScadenza, *DataEsito, *FlScadenza, *FlLibero01, *EsitoEffetto, *FlEffetto;

    TCampiDettaglio(TDataSet *d, std::array<int, 15> &pos)
    {
        static const QString nomi[15] = {
            QStringLiteral("IdTipoMovimento"), QStringLiteral("Dare"),         QStringLiteral("Avere"),
            QStringLiteral("DareDiv"),         QStringLiteral("AvereDiv"),     QStringLiteral("EsercizioEP"),
            QStringLiteral("ProtocolloEP"),    QStringLiteral("KScadenze"),    QStringLiteral("DataMovimento"),
            QStringLiteral("DataScadenza"),    QStringLiteral("DataEsito"),    QStringLiteral("FlScadenza"),
            QStringLiteral("FlLibero01"),      QStringLiteral("EsitoEffetto"), QStringLiteral("FlEffetto")};
        TField **campi[15] = {&IdTipoMovimento, &Dare,         &Avere,      &DareDiv,    &AvereDiv,
                              &EsercizioEP,     &ProtocolloEP, &KScadenze,  &DataMovimento, &DataScadenza,
                              &DataEsito,       &FlScadenza,   &FlLibero01, &EsitoEffetto, &FlEffetto};
        const QList<TField *> &tutti = d->Fields();
        for (int i = 0; i < 15; ++i) {
            const int p = pos[i];
            // The name as written in the statement matches exactly; the comparison without regard to
            // case, ten times dearer, only decides when it does not.
            if (p >= 0 && p < tutti.size() &&
                (tutti[p]->FieldName() == nomi[i] ||
                 tutti[p]->FieldName().compare(nomi[i], Qt::CaseInsensitive) == 0)) {
                *campi[i] = tutti[p];
                continue;
            }
            TField *f = d->FieldByName(nomi[i]);
            *campi[i] = f;
            pos[i] = int(tutti.indexOf(f));
        }
    }
};

TRigaDettaglioRS RigaDettaglio(const TCampiDettaglio &c)
{
    TRigaDettaglioRS r;
    const QString movimento = c.IdTipoMovimento->AsString();
    const auto e = [&movimento](const char *tipo) { return movimento.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0; };
    r.Tipo = e("RS") ? TRigaDettaglioRS::RS
             : e("AC") ? TRigaDettaglioRS::AC
             : e("SC") ? TRigaDettaglioRS::SC
                       : TRigaDettaglioRS::Altro;
    r.EsercizioEP = InteroDettaglio(c.EsercizioEP);
    r.ProtocolloEP = InteroDettaglio(c.ProtocolloEP);
    r.KScadenze = InteroDettaglio(c.KScadenze);
    r.FlScadenza = InteroDettaglio(c.FlScadenza);
    r.FlLibero01 = InteroDettaglio(c.FlLibero01);
    r.EsitoEffetto = InteroDettaglio(c.EsitoEffetto);
    r.FlEffetto = InteroDettaglio(c.FlEffetto);
    r.Dare = NumeroDettaglio(c.Dare);
    r.Avere = NumeroDettaglio(c.Avere);
    r.DareDiv = NumeroDettaglio(c.DareDiv);
    r.AvereDiv = NumeroDettaglio(c.AvereDiv);
    r.DataMovimento = DataDettaglio(c.DataMovimento);
    r.DataScadenza = DataDettaglio(c.DataScadenza);
    r.DataEsito = DataDettaglio(c.DataEsito);
    return r;
}

// The columns the collected amounts are written into, in the bills' and the re-issue rows' lists,
// and the re-issue rows' amounts.
void TrovaCampiListe(TDataSet *effetti, TDataSet *incassi, TCampiListeRiemissioni &c)
{
    c.Effetti = effetti;
    c.Incassi = incassi;
    c.ImportoIncEffetto = effetti->FieldByName(QStringLiteral("ImportoInc"));
    c.CValoreIncEffetto = effetti->FieldByName(QStringLiteral("CValoreInc"));
    c.DataIncassoEffetto = effetti->FieldByName(QStringLiteral("DataIncasso"));
    c.FlTrattatoEffetto = effetti->FieldByName(QStringLiteral("FlTrattato"));
    c.ImportoIncRiga = incassi->FieldByName(QStringLiteral("ImportoInc"));
    c.CValoreIncRiga = incassi->FieldByName(QStringLiteral("CValoreInc"));
    c.DataIncassoRiga = incassi->FieldByName(QStringLiteral("DataIncasso"));
    c.FlTrattatoRiga = incassi->FieldByName(QStringLiteral("FlTrattato"));
    c.ImportoRiga = incassi->FieldByName(QStringLiteral("Importo"));
    c.CValoreRiga = incassi->FieldByName(QStringLiteral("CValore"));
}

// The re-issue rows whose instalment is closed, each with the due date of its bill (one row of it).
// The instalment's open balance and exposure are added up as vSaldiRate adds them, for that one
// instalment through its key: joined to the view, SQLite made the view's every group and read them
// all again for every row of the list.
constexpr const char *kSqlElencoRS =
    "SELECT S1.IdConto, S2.DataScadenza, S1.KScadenze, S1.EsercizioEP, S1.ProtocolloEP, S1.AvereDiv, S1.DareDiv,\n"
    "ISNULL( S1.AvereDiv, 0 ) - ISNULL( S1.DareDiv, 0 ) AS Importo, ISNULL( S1.Avere, 0 ) - ISNULL( S1.Dare, 0 ) AS "
    "CValore,\n"
    "0.0 AS IncassatoRS, SX.DataEsito AS DataIncassoRS\n"
    "FROM Scadenze S1\n"
    "INNER JOIN Scadenze S2 ON S2.TipoScadenza = S1.TipoScadenza AND S2.EsercizioEP = S1.EsercizioEP AND "
    "S2.ProtocolloEP = S1.ProtocolloEP AND S2.FlEffetto = 1\n"
    "LEFT OUTER JOIN Scadenze SX ON SX.KScadenze = 0 AND 1 = 0\n"
    "WHERE +S1.TipoScadenza = 1 AND S1.IdTipoMovimento = 'RS'\n"
    "AND ISNULL( ( SELECT SUM( CASE WHEN R.TipoScadenza = 2 THEN ISNULL( R.AvereDiv, 0 ) - ISNULL( R.DareDiv, 0 ) "
    "ELSE ISNULL( R.DareDiv, 0 ) - ISNULL( R.AvereDiv, 0 ) END ) + "
    "SUM( CASE WHEN R.TipoScadenza = 2 THEN 0 ELSE ISNULL( R.EsposizioneDiv, 0 ) END )\n"
    "FROM Scadenze R WHERE R.FlStato = 0 AND R.TipoScadenza = S1.TipoScadenza AND R.Esercizio = S1.Esercizio AND "
    "R.Protocollo = S1.Protocollo AND R.NumRata = S1.NumRata ), 0 ) = 0\n"
    "AND S1.DataDocumento >= :DataMinima\n"
    "AND S2.KScadenze = ( SELECT MIN( S3.KScadenze ) FROM Scadenze S3 WHERE S3.TipoScadenza = 1 AND "
    "S3.EsercizioEP = S1.EsercizioEP AND S3.ProtocolloEP = S1.ProtocolloEP AND S3.FlEffetto = 1 )\n"
    "AND S2.DataScadenza >= :DataMinima AND S2.DataScadenza <= :DataElab\n"
    "AND ( S2.DataEsito IS NULL OR S2.DataEsito <= :DataElab )\n"
    "AND ( ISNULL( :IdContoDa, '' ) = '' OR S1.IdConto >= :IdContoDa )\n"
    "AND ( ISNULL( :IdContoA, '' ) = '' OR S1.IdConto <= :IdContoA )\n"
    "ORDER BY S1.IdConto, S2.DataScadenza, S1.KScadenze";

// The bills that re-issue rows point at, one row per bill.
constexpr const char *kSqlEffettiDaRS =
    "SELECT S.EsercizioEP, S.ProtocolloEP, SUM( ISNULL( S.AvereDiv, 0 ) - ISNULL( S.DareDiv, 0 ) ) AS Importo,\n"
    "SUM( ISNULL( S.Avere, 0 ) - ISNULL( S.Dare, 0 ) ) AS CValore, S.IdConto, 0.0 AS ImportoInc, 0.0 AS CValoreInc,\n"
    "SX.DataEsito AS DataIncasso, 0 AS FlTrattato\n"
    "FROM Scadenze S\n"
    "LEFT OUTER JOIN Scadenze SX ON SX.KScadenze = 0 AND 1 = 0\n"
    "WHERE +S.TipoScadenza = 1 AND S.FlEffetto = 1\n"
    "AND EXISTS ( SELECT R.KScadenze FROM Scadenze R WHERE R.TipoScadenza = 1 AND R.IdTipoMovimento = 'RS' AND "
    "R.IdConto = S.IdConto AND R.EsercizioEP = S.EsercizioEP AND R.ProtocolloEP = S.ProtocolloEP )\n"
    "GROUP BY SX.DataEsito, S.EsercizioEP, S.ProtocolloEP, S.IdConto\n"
    "ORDER BY S.EsercizioEP, S.ProtocolloEP";

// Every customer re-issue row with the document row of its instalment. The re-issue rows lead the
// join, each finding its instalment's rows by key: "+R.Esercizio" (the same value) keeps SQLite from
// looking the re-issues up by instalment, which had it walk every row of the table as a document
// row and look for re-issues on each. On the order's "R.EsercizioEP + 0" see above.
constexpr const char *kSqlIncassiSuRS =
    "SELECT R.EsercizioEP, R.ProtocolloEP, R.KScadenze, ISNULL( R.AvereDiv, 0 ) - ISNULL( R.DareDiv, 0 ) AS Importo,\n"
    "ISNULL( R.Avere, 0 ) - ISNULL( R.Dare, 0 ) AS CValore, R.IdConto, D.NumDocumento, D.DataDocumento,\n"
    "0.0 AS ImportoInc, 0.0 AS CValoreInc, SX.DataEsito AS DataIncasso, 0 AS FlTrattato\n"
    "FROM Scadenze R\n"
    "INNER JOIN Scadenze D ON D.TipoScadenza = R.TipoScadenza AND D.Esercizio = +R.Esercizio AND "
    "D.Protocollo = R.Protocollo AND D.NumRata = R.NumRata\n"
    "INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = D.IdTipoMovimento\n"
    "LEFT OUTER JOIN Scadenze SX ON SX.KScadenze = 0 AND 1 = 0\n"
    "WHERE +R.TipoScadenza = 1 AND R.IdTipoMovimento = 'RS' AND T.FlScadenza = 1 AND D.FlEffetto = 0\n"
    "ORDER BY R.EsercizioEP + 0, R.ProtocolloEP, D.DataDocumento, D.NumDocumento, R.KScadenze";

// The detail of XSQLDettaglioRS for every bill a re-issue row of the list's customers and period points
// at, each bill's rows together in the detail's order: the same rows the detail gives bill by bill
// (the bill's number beside them), in one statement instead of one a bill. The bills are found from
// the re-issue rows, by the bills' index; a bill whose re-issue rows are outside these bounds (one
// reached further along a chain) is read alone.
constexpr const char *kSqlDettagliRS =
    "SELECT K.EsercizioEP AS EsercizioEffetto, K.ProtocolloEP AS ProtocolloEffetto, S.KScadenze, S.IdTipoMovimento, "
    "S.EsercizioEP, S.ProtocolloEP, S.Dare, S.Avere, S.DareDiv, S.AvereDiv, S.DataMovimento, S.DataScadenza, "
    "S.DataEsito, S.EsitoEffetto, S.FlEffetto, S.FlLibero01, T.FlScadenza\n"
    "FROM ( SELECT DISTINCT E.EsercizioEP, E.ProtocolloEP, R.KScadenze\n"
    "FROM ( SELECT DISTINCT X.EsercizioEP, X.ProtocolloEP FROM Scadenze X\n"
    "WHERE +X.TipoScadenza = 1 AND X.IdTipoMovimento = 'RS' AND X.DataDocumento >= :DataMinima\n"
    "AND ( ISNULL( :IdContoDa, '' ) = '' OR X.IdConto >= :IdContoDa )\n"
    "AND ( ISNULL( :IdContoA, '' ) = '' OR X.IdConto <= :IdContoA ) ) C\n"
    "INNER JOIN Scadenze E ON E.EsercizioEP = C.EsercizioEP AND E.ProtocolloEP = C.ProtocolloEP\n"
    "INNER JOIN TipiMovScadenze TE ON TE.IdTipoMovimento = E.IdTipoMovimento\n"
    "INNER JOIN Scadenze R ON R.TipoScadenza = E.TipoScadenza AND R.Esercizio = E.Esercizio\n"
    "AND R.Protocollo = E.Protocollo AND R.NumRata = E.NumRata\n"
    "WHERE E.TipoScadenza = 1 AND E.FlEffetto = 1 AND TE.FlScadenza = 1 ) K\n"
    "INNER JOIN Scadenze S ON S.KScadenze = K.KScadenze\n"
    "INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento\n"
    "ORDER BY K.EsercizioEP, K.ProtocolloEP, S.KScadenze";

void DaiIstruzione(TXClientDataSet *cds, const char *sql, TXDatabase *db)
{
    if (!cds)
        return;
    cds->Close();
    if (!cds->DBConnection() && db)
        cds->SetDBConnection(db);
    cds->SetCommandText(QString::fromLatin1(sql));
}
} // namespace

TIndiciRiemissioni IndiciRiemissioni(TDataSet *cdsEffetti, TDataSet *cdsIncassi)
{
    TIndiciRiemissioni r;
    // The key columns found once for each list (a list's fields stay while it is open), at its first row.
    cdsEffetti->First();
    if (!cdsEffetti->Eof()) {
        TField *esercizio = cdsEffetti->FieldByName(QStringLiteral("EsercizioEP"));
        TField *protocollo = cdsEffetti->FieldByName(QStringLiteral("ProtocolloEP"));
        for (; !cdsEffetti->Eof(); cdsEffetti->Next())
            r.Effetti.insert(qMakePair(Intero(esercizio), Intero(protocollo)), cdsEffetti->RecNo());
    }
    cdsIncassi->First();
    if (!cdsIncassi->Eof()) {
        TField *esercizio = cdsIncassi->FieldByName(QStringLiteral("EsercizioEP"));
        TField *protocollo = cdsIncassi->FieldByName(QStringLiteral("ProtocolloEP"));
        TField *chiave = cdsIncassi->FieldByName(QStringLiteral("KScadenze"));
        for (; !cdsIncassi->Eof(); cdsIncassi->Next()) {
            r.IncassiPerEffetto[qMakePair(Intero(esercizio), Intero(protocollo))].append(cdsIncassi->RecNo());
            r.IncassiPerChiave.insert(Intero(chiave), cdsIncassi->RecNo());
        }
    }
    return r;
}

void TDMIBPCF::Riemissioni_ImpostaQuery(TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                                        TXClientDataSet *cdsIncassi)
{
    DaiIstruzione(cdsElenco, kSqlElencoRS, Database());
    DaiIstruzione(cdsEffetti, kSqlEffettiDaRS, Database());
    DaiIstruzione(cdsIncassi, kSqlIncassiSuRS, Database());
}

int TDMIBPCF::Riemissioni_Elabora(const QString &IdContoDa, const QString &IdContoA, TDateTime DataElaborazione,
                                  TDateTime DataMinima, TXClientDataSet *cdsElenco, TXClientDataSet *cdsEffetti,
                                  TXClientDataSet *cdsIncassi, bool FlTrattaTutto)
{
    TCursoreAttesa clessidra;
    Riemissioni_ImpostaQuery(cdsElenco, cdsEffetti, cdsIncassi);
    QString contoDa = IdContoDa, contoA = IdContoA;
    const auto apri = [&, cdsElenco, DataMinima](TDateTime DataElab, const QString &Da, const QString &A) {
        contoDa = Da;
        contoA = A;
        cdsElenco->Close();
        cdsElenco->Params().ParamByName(QStringLiteral("DataElab")).SetAsDateTime(DataElab);
        cdsElenco->Params().ParamByName(QStringLiteral("DataMinima")).SetAsDateTime(DataMinima);
        cdsElenco->Params().ParamByName(QStringLiteral("IdContoDa")).SetAsString(Da);
        cdsElenco->Params().ParamByName(QStringLiteral("IdContoA")).SetAsString(A);
        cdsElenco->Open();
    };
    apri(DataElaborazione, IdContoDa, IdContoA);
    if (cdsElenco->IsEmpty() && FlTrattaTutto)
        apri(TDateTime(99999), QString(), QString());
    if (cdsElenco->IsEmpty())
        return 0;

    cdsEffetti->Open();
    cdsIncassi->Open();
    const TIndiciRiemissioni indici = IndiciRiemissioni(cdsEffetti, cdsIncassi);
    TCampiListeRiemissioni campi;
    TrovaCampiListe(cdsEffetti, cdsIncassi, campi);
    campi.Elenco = cdsElenco;
    campi.EsercizioEPElenco = cdsElenco->FieldByName(QStringLiteral("EsercizioEP"));
    campi.ProtocolloEPElenco = cdsElenco->FieldByName(QStringLiteral("ProtocolloEP"));
    campi.KScadenzeElenco = cdsElenco->FieldByName(QStringLiteral("KScadenze"));
    campi.Dettaglio = FDataSet->SQL(QStringLiteral("XSQLDettaglioRS"));
    // A bill's detail costs its statement's opening more than its few rows: a long list has them all
    // read at once.
    if (cdsElenco->RecordCount() >= RigheDettagliInBlocco) {
        TXSQLDataSet tutti;
        tutti.SetSQLConnection(Database());
        tutti.SetCommandText(QString::fromLatin1(kSqlDettagliRS));
        tutti.Params.ParamByName(QStringLiteral("DataMinima")).SetAsDateTime(DataMinima);
        tutti.Params.ParamByName(QStringLiteral("IdContoDa")).SetAsString(contoDa);
        tutti.Params.ParamByName(QStringLiteral("IdContoA")).SetAsString(contoA);
        tutti.Open();
        std::array<int, 15> posizioni;
        posizioni.fill(-1);
        const TCampiDettaglio c(&tutti, posizioni);
        TField *esercizio = tutti.FieldByName(QStringLiteral("EsercizioEffetto"));
        TField *protocollo = tutti.FieldByName(QStringLiteral("ProtocolloEffetto"));
        QPair<int, int> effetto(-1, -1);
        for (; !tutti.Eof(); tutti.Next()) {
            const QPair<int, int> chiave(InteroDettaglio(esercizio), InteroDettaglio(protocollo));
            if (chiave != effetto || campi.Dettagli.empty()) {
                effetto = chiave;
                campi.DettaglioPerEffetto.insert(chiave, qMakePair(int(campi.Dettagli.size()), 0));
            }
            campi.Dettagli.push_back(RigaDettaglio(c));
            ++campi.DettaglioPerEffetto[chiave].second;
        }
        tutti.Close();
    }
    FIndiciRiemissioni = &indici;
    FCampiRiemissioni = &campi;
    const auto fine = qScopeGuard([this] {
        FIndiciRiemissioni = nullptr;
        FCampiRiemissioni = nullptr;
    });
    // The list's columns, found once for the run.
    TField *incassatoRS = cdsElenco->FieldByName(QStringLiteral("IncassatoRS"));
    TField *dataIncassoRS = cdsElenco->FieldByName(QStringLiteral("DataIncassoRS"));
    TField *contoRS = cdsElenco->FieldByName(QStringLiteral("IdConto"));
    TField *importoRS = cdsElenco->FieldByName(QStringLiteral("Importo"));
    for (cdsElenco->First(); !cdsElenco->Eof(); cdsElenco->Next()) {
        double importo = 0;
        TDateTime data = 0;
        Riemissioni_CalcolaIncassato(cdsElenco, 0, 1, DataElaborazione, importo, data, cdsEffetti, cdsIncassi);
        cdsElenco->Edit();
        incassatoRS->SetAsFloat(importo);
        ImpostaData(dataIncassoRS, data);
        cdsElenco->Post();
    }

    // What a row was credited beyond its amount goes to the customer's next rows with a collection.
    const int decimali = Formati().GetDecimali(fnValoreIT);
    QString cliente;
    double riporto = 0;
    for (cdsElenco->First(); !cdsElenco->Eof(); cdsElenco->Next()) {
        const QString conto = contoRS->AsString();
        if (conto != cliente) {
            cliente = conto;
            riporto = 0;
        }
        const bool incassata = Data(dataIncassoRS) > 0;
        double incassato = Numero(incassatoRS);
        const double importo = Numero(importoRS);
        bool cambiata = false;
        if (ConfrontaValori(decimali, riporto, 0) != 0 && incassata && incassato < importo) {
            incassato += riporto;
            riporto = 0;
            cambiata = true;
        }
        if (incassato > importo && incassata) {
            riporto = incassato + riporto - importo;
            incassato = importo;
            cambiata = true;
        }
        if (cambiata) {
            cdsElenco->Edit();
            incassatoRS->SetAsFloat(incassato);
            cdsElenco->Post();
        }
    }
    cdsElenco->First();
    return cdsElenco->RecordCount();
}

bool TDMIBPCF::Riemissioni_CalcolaIncassato(TDataSet *Rigo, int TipoCalcolo, int TipoControlloDate,
                                            TDateTime DataCalcolo, double &ImportoSaldo, TDateTime &DataSaldo,
                                            TXClientDataSet *cdsEffetti, TXClientDataSet *cdsIncassi)
{
    // The run's own list gives its key columns found once.
    const TCampiListeRiemissioni *campiRun = FCampiRiemissioni;
    QList<TChiaveCatena> lista;
    if (campiRun && campiRun->Elenco == Rigo && campiRun->EsercizioEPElenco)
        lista.append({Intero(campiRun->EsercizioEPElenco), Intero(campiRun->ProtocolloEPElenco),
                      Intero(campiRun->KScadenzeElenco)});
    else
        lista.append({CampiRiga::Intero(Rigo, "EsercizioEP"), CampiRiga::Intero(Rigo, "ProtocolloEP"),
                      CampiRiga::Intero(Rigo, "KScadenze")});
    // The bills and re-issue rows by their keys: read once per run of the whole list.
    TIndiciRiemissioni propri;
    const TIndiciRiemissioni *indici = FIndiciRiemissioni;
    if (!indici) {
        propri = IndiciRiemissioni(cdsEffetti, cdsIncassi);
        indici = &propri;
    }
    double totaleDiv = 0, totaleCvl = 0;
    DataSaldo = 0;
    ImportoSaldo = 0;
    TCampiListeRiemissioni propriCampi;
    const TCampiListeRiemissioni *campi = campiRun;
    if (!campi || campi->Effetti != cdsEffetti || campi->Incassi != cdsIncassi) {
        TrovaCampiListe(cdsEffetti, cdsIncassi, propriCampi);
        campi = &propriCampi;
    }
    TXSQLDataSet *dettaglio = campi->Dettaglio ? campi->Dettaglio : FDataSet->SQL(QStringLiteral("XSQLDettaglioRS"));
    std::array<int, 15> &posizioni = campi->PosizioniDettaglio;
    int passi = 0;
    while (!lista.isEmpty()) {
        if (passi >= MaxPassiRiemissioni) {
            // A re-issue on the instalment of its own bill would lead back here for ever.
            QStringList chiavi;
            for (const TChiaveCatena &c : std::as_const(lista))
                chiavi << ChiaveCatena(c);
            const QString messaggio = QStringLiteral("Calcolo incassato riemissioni - E' stato trovato una riemissione "
                                                     "sulla stessa rata dell'effetto a cui la riemissione si riferisce. "
                                                     "Effetto: ") +
                                      chiavi.join(QStringLiteral(" "));
            if (IServiziRegistri *r = ServiziRegistri())
                r->RegistraLogEventiInfo(QStringLiteral("CAIRS"), -1, messaggio);
            break;
        }
        ++passi;
        QList<TChiaveCatena> prossima;
        for (const TChiaveCatena &chiave : std::as_const(lista)) {
            const int esercizioEP = chiave.EsercizioEP, protocolloEP = chiave.ProtocolloEP, kScadenze = chiave.KScadenze;
            double incassatoDiv = 0, incassatoCvl = 0, esitoDiv = 0, esitoCvl = 0;
            TDateTime ultima = 0;
            const auto somma = [&](const TRigaDettaglioRS &r) {
                const double div = r.AvereDiv - r.DareDiv, cvl = r.Avere - r.Dare;
                switch (r.Tipo) {
                case TRigaDettaglioRS::RS: prossima.append({r.EsercizioEP, r.ProtocolloEP, r.KScadenze}); break;
                case TRigaDettaglioRS::AC:
                    if (r.DataMovimento <= DataCalcolo) {
                        incassatoDiv += div;
                        incassatoCvl += cvl;
                        ultima = std::max(ultima, r.DataScadenza);
                    }
                    break;
                case TRigaDettaglioRS::SC:
                    if (TipoCalcolo == 1) {
                        incassatoDiv += div;
                        incassatoCvl += cvl;
                    }
                    break;
                case TRigaDettaglioRS::Altro: {
                    const bool ripartita = (r.FlScadenza == 2 && TipoCalcolo == 1) || r.FlScadenza == 3;
                    if (ripartita && r.FlLibero01 == 1) {
                        incassatoDiv += div;
                        incassatoCvl += cvl;
                    } else if (r.FlScadenza != 5 && r.EsitoEffetto == 1 && r.FlEffetto == 1) {
                        const TDateTime esito = TipoControlloDate == 1 ? r.DataEsito : r.DataScadenza;
                        if (esito <= DataCalcolo) {
                            esitoDiv += div;
                            esitoCvl += cvl;
                            ultima = std::max(ultima, esito);
                        }
                    }
                    break;
                }
                }
            };
            if (const auto letto = campi->DettaglioPerEffetto.constFind(qMakePair(esercizioEP, protocolloEP));
                letto != campi->DettaglioPerEffetto.constEnd()) {
                for (int i = letto->first, fine = letto->first + letto->second; i < fine; ++i)
                    somma(campi->Dettagli[size_t(i)]);
            } else {
                dettaglio->Close();
                dettaglio->Params.ParamByName(QStringLiteral("EsercizioEP")).SetAsInteger(esercizioEP);
                dettaglio->Params.ParamByName(QStringLiteral("ProtocolloEP")).SetAsInteger(protocolloEP);
                dettaglio->Open();
                const TCampiDettaglio c(dettaglio, posizioni);
                for (; !dettaglio->Eof(); dettaglio->Next())
                    somma(RigaDettaglio(c));
                dettaglio->Close();
            }
            double chiaveDiv = esitoDiv + incassatoDiv, chiaveCvl = esitoCvl + incassatoCvl;

            const auto effetto = indici->Effetti.constFind(qMakePair(esercizioEP, protocolloEP));
            if (effetto != indici->Effetti.constEnd()) {
                cdsEffetti->SetRecNo(*effetto);
                cdsEffetti->Edit();
                campi->ImportoIncEffetto->SetAsFloat(chiaveDiv);
                campi->CValoreIncEffetto->SetAsFloat(chiaveCvl);
                ImpostaData(campi->DataIncassoEffetto, ultima);
                campi->FlTrattatoEffetto->SetAsInteger(Intero(campi->FlTrattatoEffetto) + 1);
                cdsEffetti->Post();
            }

            // The bill's collection over the re-issue rows that point at it, in their order.
            double restoDiv = chiaveDiv, restoCvl = chiaveCvl;
            for (int riga : indici->IncassiPerEffetto.value(qMakePair(esercizioEP, protocolloEP))) {
                if (ConfrontaValori(-1, restoDiv, 0) == 0)
                    break;
                cdsIncassi->SetRecNo(riga);
                const double importo = Numero(campi->ImportoRiga);
                double quotaDiv = importo, quotaCvl = Numero(campi->CValoreRiga);
                if (importo > restoDiv) {
                    quotaDiv = restoDiv;
                    quotaCvl = restoCvl;
                }
                restoDiv -= quotaDiv;
                restoCvl -= quotaCvl;
                cdsIncassi->Edit();
                campi->ImportoIncRiga->SetAsFloat(quotaDiv);
                campi->CValoreIncRiga->SetAsFloat(quotaCvl);
                ImpostaData(campi->DataIncassoRiga, ultima);
                campi->FlTrattatoRiga->SetAsInteger(Intero(campi->FlTrattatoRiga) + 1);
                cdsIncassi->Post();
            }

            if (const auto propria = indici->IncassiPerChiave.constFind(kScadenze);
                propria != indici->IncassiPerChiave.constEnd()) {
                cdsIncassi->SetRecNo(*propria);
                chiaveDiv = Numero(campi->ImportoIncRiga);
                chiaveCvl = Numero(campi->CValoreIncRiga);
            }
            totaleDiv += chiaveDiv;
            totaleCvl += chiaveCvl;
            DataSaldo = std::max(DataSaldo, ultima);
        }
        lista = prossima;
    }
    ImportoSaldo = totaleDiv;
    return ConfrontaValori(-1, ImportoSaldo, 0) > 0;
}
