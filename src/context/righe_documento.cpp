/*
 * Finds which row type a document should use and works out what a document row is worth. Row types
 * are read per document type through the installed context and kept in a file-wide cache, which
 * InizializzaCacheTipiRigoDoc must have made before a lookup can find anything. For amounts,
 * CaricaRigoDoc copies header and row fields into a TKRigoDoc, and PrezzoNettoRigoDoc or
 * CalcolaValoreRigoDoc then applies the discounts as ApplConfig sets them. The value can come from
 * quantity details read by SQL instead of the row's own quantity.
 */
#include "context/righe_documento.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/parametri.h"
#include "data/query.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// While this is null, row types are not loaded, the currency dataset is missing and reading
// quantity details throws.
IContestoRigheDoc *Contesto = nullptr;

// The entry is held by pointer so that its address stays the same while the vector grows;
// LeggiTipoRigoDoc hands that address out.
struct TVoceTipoRigo {
    std::unique_ptr<TTipoRigoDoc> Tipo;
};
using TListaTipiRigo = std::vector<TVoceTipoRigo>;
// By document type.
using TCacheTipiRigo = QHash<int, std::shared_ptr<TListaTipiRigo>>;

// Null means that caching is off and lookups find nothing; an empty map means that no type has
// been loaded yet.
std::unique_ptr<TCacheTipiRigo> Cache;

// Looks the type up, loads it on a miss and looks again, because the load inserts nothing when it
// fails or finds no rows. The list returned belongs to the cache: it lasts until the cache is
// emptied or the same type is loaded again.
const TListaTipiRigo *ListaCaricata(int tipoDocumento)
{
    if (!Cache)
        return nullptr;
    auto i = Cache->constFind(tipoDocumento);
    if (i == Cache->constEnd()) {
        CaricaTipiRigoDoc(tipoDocumento);
        i = Cache->constFind(tipoDocumento);
    }
    return i == Cache->constEnd() ? nullptr : i->get();
}

// A null field counts as false and any non-zero number as true, so 1 and -1 both switch the flag
// on.
bool Flag(TDataSet &ds, const char *campo)
{
    TField *f = ds.FieldByName(QLatin1String(campo));
    return !f->IsNull() && f->AsFloat() != 0;
}

int Intero(TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsInteger(); }

// One pass gathers two lists, the entries of the causal itself and those with an empty causal; the
// second is used only when the first stays empty. With matching types 5 and 7 for every causal and
// 6 for VEN, asking for "ven" returns 6 and "6", while asking for RES returns 5 and "5, 7". The
// first match is the lowest number because the load query sorts by TipoRigo within the causal.
int CercaTipoRigo(int tipoDocumento, const QString &idCausale, QString &lista,
                  const std::function<bool(const TTipoRigoDoc &)> &condizione)
{
    lista.clear();
    const TListaTipiRigo *tipi = ListaCaricata(tipoDocumento);
    if (!tipi)
        return -1;
    QStringList causale, tutte;
    int primoCausale = -1, primoTutte = -1;
    for (const TVoceTipoRigo &v : *tipi) {
        const TTipoRigoDoc &t = *v.Tipo;
        if (!condizione(t))
            continue;
        if (t.IdCausale.compare(idCausale, Qt::CaseInsensitive) == 0) {
            if (causale.isEmpty())
                primoCausale = t.TipoRigo;
            causale << QString::number(t.TipoRigo);
        } else if (t.IdCausale.isEmpty()) {
            if (tutte.isEmpty())
                primoTutte = t.TipoRigo;
            tutte << QString::number(t.TipoRigo);
        }
    }
    if (!causale.isEmpty()) {
        lista = causale.join(QStringLiteral(", "));
        return primoCausale;
    }
    lista = tutte.join(QStringLiteral(", "));
    return primoTutte;
}

// The discounts as the record names them, in order.
double ScontoRigo(const TKRigoDoc &r, int i)
{
    const double s[] = {r.Sconto1R, r.Sconto2R, r.Sconto3R, r.Sconto4R, r.Sconto5R};
    return s[i];
}

double ScontoTesta(const TKRigoDoc &r, int i)
{
    const double s[] = {r.Sconto1T, r.Sconto2T, r.Sconto3T, r.Sconto4T, r.Sconto5T};
    return s[i];
}

// Keeps the configured count within the five values that ScontoRigo and ScontoTesta can index: 7
// becomes 5 and -1 becomes 0.
int NumeroSconti(int n) { return qBound(0, n, 5); }

// The currency's decimals when the record leaves them to it: 6 when the currency is unknown.
int DecimaliDivisa(const TKRigoDoc &r, bool prezzo)
{
    // Zero is a valid setting of the record itself (no decimals); only a negative number passes
    // the choice on to the currency.
    const int propri = prezzo ? r.DecPrezzo : r.DecValore;
    if (propri >= 0)
        return propri;
    int valore = 0, decPrezzo = 0;
    if (r.lkDivise && LeggiDecimaliDivisa(*r.lkDivise, r.IdDivisa, valore, decPrezzo))
        return prezzo ? decPrezzo : valore;
    return 6;
}

// The result takes the decimals of fnValoreIT, not those of the row's currency, and uses the
// exchange rate and date held in the record.
double InMonetaConto(const TKRigoDoc &r, double importo)
{
    return ConvertiInMonetaConto(r.IdDivisa, Formati().GetDecimali(fnValoreIT), importo, r.Cambio, r.Data);
}

// A work-table name becomes part of the statement: only plain identifiers pass.
void ControllaNomeTabella(const QString &tabella)
{
    // One identifier, or two joined by a dot, is accepted: "Lavoro.Dettagli" passes, while a name
    // with a space, quote or semicolon is refused.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!valido.match(tabella).hasMatch())
        throw EXError(QStringLiteral("Nome di tabella dei dettagli non valido: \"") + tabella + QLatin1Char('"'));
}

// Netto is filled only when the details are read one by one, that is, with `base` true.
struct TDettagli {
    bool Letti = false;  // rows were found
    double Lordo = 0;
    double Netto = 0;
};

// Reads the gross of the row's quantity details and, with `base`, their net after row discounts.
// An empty `tabella` means DettQtaDoc on the company database; a name means a work table on the
// local one. `perRigo` matters only with a work table, `residuo` only without one.
TDettagli LeggiDettagli(const TKRigoDoc &r, bool base, int decimaliValore, const QString &tabella, bool perRigo,
                        bool residuo)
{
    const int tipo = r.FlTipoDocumento;
    const QString dq = QString::number(Formati().GetDecimali(fnQuantita));
    const bool conResiduo = tabella.isEmpty() && residuo;
    QString quantita = QStringLiteral("Quantita");
    // The residual leaves out what the other quantity columns already account for. With Quantita
    // 10, QuantitaSpe 3, QuantitaAnn 1 and QuantitaSal 2, types 2, 12 and 14 give 4; type 4 does
    // not subtract QuantitaAnn and gives 5.
    if (conResiduo && (tipo == 2 || tipo == 12 || tipo == 14))
        quantita = QStringLiteral("ROUND( Quantita - QuantitaSpe - QuantitaAnn - QuantitaSal, ") + dq + QStringLiteral(" )");
    else if (conResiduo && tipo == 4)
        quantita = QStringLiteral("ROUND( Quantita - QuantitaSpe - QuantitaSal, ") + dq + QStringLiteral(" )");
    QStringList sql;
    // With `base` every detail is needed, since its net price is rounded on its own before it is
    // multiplied; otherwise the gross total is enough and the database adds it up.
    if (base)
        sql << QStringLiteral("SELECT ") + quantita + (quantita == QLatin1String("Quantita") ? QString() : QStringLiteral(" AS Quantita")) +
                   QStringLiteral(", Prezzo");
    else
        sql << QStringLiteral("SELECT SUM( ") + quantita + QStringLiteral(" * Prezzo )");
    const QString chiavi = QStringLiteral("WHERE FlTipoDocumento = ") + QString::number(tipo) +
                           QStringLiteral(" AND KTestaDoc = ") + QString::number(r.KTesta) +
                           QStringLiteral(" AND KRigoDoc = ") + QString::number(r.KRigo);
    TXDatabase *db = nullptr;
    if (!tabella.isEmpty()) {
        ControllaNomeTabella(tabella);
        sql << QStringLiteral("FROM ") + tabella;
        // With `perRigo` the work table is filtered by row key and Stato alone; otherwise by
        // document type, header and row like the company table.
        sql << (perRigo ? QStringLiteral("WHERE KRigoDoc = ") + QString::number(r.KRigo) + QStringLiteral(" AND Stato < 3")
                        : chiavi);
        db = Contesto ? Contesto->DatabaseLocale() : nullptr;
    } else {
        sql << QStringLiteral("FROM DettQtaDoc") << chiavi;
        db = Contesto ? Contesto->DatabaseAzienda() : nullptr;
    }
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile per la lettura dei dettagli quantità"));

    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(db);
    q.SetSQL(sql);
    q.Open();
    TDettagli d;
    if (base) {
        // The copy keeps the row's discounts, currency and decimals, and only the price changes at
        // each detail. With SegnoSconto -1 and a 10% row discount, 2 pieces at 10 and 1 at 20 give
        // a gross of 40 and a net of 2 * 9 + 18 = 36.
        TKRigoDoc dettaglio = r;
        double netto = 0;
        for (; !q.Eof(); q.Next()) {
            const double qta = q.FieldByName(QStringLiteral("Quantita"))->AsFloat();
            dettaglio.Prezzo = q.FieldByName(QStringLiteral("Prezzo"))->AsFloat();
            d.Lordo += qta * dettaglio.Prezzo;
            netto += qta * PrezzoNettoRigoDoc(dettaglio, 1);
            d.Letti = true;
        }
        d.Netto = Arrotonda(decimaliValore, netto);
    } else if (!q.Eof()) {
        d.Lordo = q.Fields().first()->AsFloat();
        // A SUM gives one row even when no detail matches, so here the total decides: one equal to
        // zero at the value's decimals counts as not read, and the caller keeps quantity times
        // price.
        d.Letti = ConfrontaValori(decimaliValore, d.Lordo, 0) != 0;
    }
    return d;
}

// Names the columns that differ between document types: the quantity and the header and row keys,
// all read from the row dataset.
struct TCampiTipo {
    int Tipo;
    const char *Quantita;
    const char *KTesta;
    const char *KRigo;
};

const TCampiTipo CampiPerTipo[] = {
    {0, "Quantita", "KBolleCliT", "KBolleCliR"},       {1, "Quantita", "KFattCliT", "KFattCliR"},
    {2, "QuantitaOrd", "KOrdiniCliT", "KOrdiniCliR"},  {4, "QuantitaOrd", "KOfferteCliT", "KOfferteCliR"},
    {6, "Quantita", "KVenditaDettT", "KVenditaDettR"}, {10, "Quantita", "KBolleForT", "KBolleForR"},
    {11, "Quantita", "KFattForT", "KFattForR"},        {12, "QuantitaOrd", "KOrdiniForT", "KOrdiniForR"},
    {13, "Quantita", "KFattAutT", "KFattAutR"},        {20, "Quantita", "KBolleTT", "KBolleTR"},
    {21, "Quantita", "KFattureTT", "KFattureTR"},      {22, "QuantitaOrd", "KOrdTT", "KOrdTR"},
    {101, "Quantita", "KParcellaT", "KParcellaR"},
};

double Reale(TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->AsFloat(); }

} // namespace

void InstallaContestoRigheDoc(IContestoRigheDoc *contesto) { Contesto = contesto; }

IContestoRigheDoc *ContestoRigheDoc() { return Contesto; }

// Pointers obtained from LeggiTipoRigoDoc are dangling after this, since the entries are freed
// with the cache.
void SvuotaCacheTipiRigoDoc() { Cache.reset(); }

void InizializzaCacheTipiRigoDoc()
{
    SvuotaCacheTipiRigoDoc();
    Cache = std::make_unique<TCacheTipiRigo>();
}

// Does nothing unless both the cache and the context are there. The list is built apart and enters
// the cache only after the last row is read, so an exception halfway leaves no partial list.
// Loading a type again replaces its list and frees the earlier entries.
void CaricaTipiRigoDoc(int tipoDocumento)
{
    if (!Cache || !Contesto)
        return;
    try {
        TXQuery &q = Contesto->QTipiRigoDoc();
        // The inner join drops configurations whose TipoRigo is not in TipiRigo, and the order
        // decides which type CercaTipoRigo returns as the first.
        const QStringList sql = {QStringLiteral("SELECT C.* "), QStringLiteral("FROM TipiRigoCfg C "),
                                 QStringLiteral("INNER JOIN TipiRigo T ON T.TipoRigo = C.TipoRigo"),
                                 QStringLiteral("WHERE C.FlTipoDocumento = :TipoDoc"),
                                 QStringLiteral("ORDER BY C.IdCausale, C.TipoRigo")};
        // The query object belongs to the context and is used again for each type, so it is closed
        // before its text or parameter changes.
        q.Close();
        if (q.SQL() != sql)
            q.SetSQL(sql);
        q.ParamByName(QStringLiteral("TipoDoc"))->SetAsInteger(tipoDocumento);
        q.Open();
        auto lista = std::make_shared<TListaTipiRigo>();
        for (; !q.Eof(); q.Next()) {
            auto t = std::make_unique<TTipoRigoDoc>();
            t->FlTipoDocumento = tipoDocumento;
            t->IdCausale = q.FieldByName(QStringLiteral("IdCausale"))->AsString();
            t->TipoRigo = Intero(q, "TipoRigo");
            t->FlClasseRigo = Intero(q, "FlClasseRigo");
            t->TipoRigoD = Intero(q, "TipoRigoD");
            t->FlStampa = Flag(q, "FlStampa");
            t->FlEsportaOrd = Flag(q, "FlEsportaOrd");
            t->FlEsportaBol = Flag(q, "FlEsportaBol");
            t->FlEsportaFat = Flag(q, "FlEsportaFat");
            t->FlEsportaPak = Flag(q, "FlEsportaPak");
            t->FlDistinta = Flag(q, "FlDistinta");
            t->FlProdotto = Flag(q, "FlProdotto");
            t->FlVociRecSpesa = Flag(q, "FlVociRecSpesa");
            t->FlTrattaQta = Flag(q, "FlQuantita");
            t->FlProvvigioni = Flag(q, "FlProvvigioni");
            t->FlEsclusioneValore = Flag(q, "FlEscludiImporto");
            const int banda = Intero(q, "BandaStampa");
            // Zero stands for no band of its own, and the row type's number is used: type 12 with
            // band 0 gets band 12.
            t->BandaStampa = banda != 0 ? banda : t->TipoRigo;
            const QString campi = q.FieldByName(QStringLiteral("GestioneCampi"))->AsString();
            if (!campi.isEmpty())
                t->GestioneCampi = campi.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
            lista->push_back({std::move(t)});
        }
        q.Close();
        if (!lista->empty())
            Cache->insert(tipoDocumento, lista);
    } catch (const EXError &e) {
        MostraInformazione(e.Message());
    } catch (const std::exception &e) {
        MostraInformazione(QString::fromUtf8(e.what()));
    }
}

// The list is scanned twice, first for the causal without regard to case, then for entries with an
// empty causal, so a specific entry wins wherever it stands. The pointer belongs to the cache and
// must not be kept across an emptying or a reload of the type.
PTipoRigoDoc LeggiTipoRigoDoc(int tipoDocumento, const QString &idCausale, int tipoRigo)
{
    const TListaTipiRigo *tipi = ListaCaricata(tipoDocumento);
    if (!tipi)
        return nullptr;
    // Asked for every row of a document: the row type is compared first and no key text is built.
    for (const QString *causale : {&idCausale, static_cast<const QString *>(nullptr)})
        for (const TVoceTipoRigo &v : *tipi)
            if (v.Tipo->TipoRigo == tipoRigo &&
                (causale ? v.Tipo->IdCausale.compare(*causale, Qt::CaseInsensitive) == 0 : v.Tipo->IdCausale.isEmpty()))
                return v.Tipo.get();
    return nullptr;
}

int TipoRigoDescrittivo(int tipoDocumento, const QString &idCausale, QString &lista)
{
    return CercaTipoRigo(tipoDocumento, idCausale, lista, [](const TTipoRigoDoc &t) { return t.FlClasseRigo == 2; });
}

int TipoRigoProdotto(int tipoDocumento, const QString &idCausale, QString &lista)
{
    return CercaTipoRigo(tipoDocumento, idCausale, lista, [](const TTipoRigoDoc &t) {
        return t.FlClasseRigo == 0 && t.FlProdotto && t.FlTrattaQta;
    });
}

// This test does not look at FlProdotto, so one row type can be both an expense and a product
// type.
int TipoRigoVoceSpesa(int tipoDocumento, const QString &idCausale, QString &lista)
{
    return CercaTipoRigo(tipoDocumento, idCausale, lista,
                         [](const TTipoRigoDoc &t) { return t.FlClasseRigo == 0 && t.FlVociRecSpesa; });
}

int TipoRigoOmaggio(int tipoDocumento, const QString &idCausale, QString &lista)
{
    return CercaTipoRigo(tipoDocumento, idCausale, lista, [](const TTipoRigoDoc &t) { return t.FlClasseRigo == 1; });
}

// Differs from TipoRigoProdotto only in FlProdotto, so no configured entry can satisfy both.
int TipoRigoNonCodificato(int tipoDocumento, const QString &idCausale, QString &lista)
{
    return CercaTipoRigo(tipoDocumento, idCausale, lista, [](const TTipoRigoDoc &t) {
        return t.FlClasseRigo == 0 && !t.FlProdotto && t.FlTrattaQta;
    });
}

// Fills the record field by field, so after a false result it may hold a mix of new and earlier
// values and should not be used. Type 99 has its own branch; the other types take their column
// names from CampiPerTipo.
bool CaricaRigoDoc(int tipoDocumento, TDataSet &testa, TDataSet &riga, TKRigoDoc &rigo)
{
    try {
        rigo.FlTipoDocumento = tipoDocumento;
        rigo.Prezzo = Reale(riga, "Prezzo");
        rigo.Sconto1R = Reale(riga, "Sconto1");
        rigo.Sconto2R = Reale(riga, "Sconto2");
        rigo.Sconto3R = Reale(riga, "Sconto3");
        rigo.Sconto4R = Reale(riga, "Sconto4");
        rigo.Sconto5R = Reale(riga, "Sconto5");
        rigo.Sconto1T = Reale(testa, "Sconto1");
        rigo.Sconto2T = Reale(testa, "Sconto2");
        rigo.Sconto3T = Reale(testa, "Sconto3");
        rigo.Sconto4T = Reale(testa, "Sconto4");
        rigo.Sconto5T = Reale(testa, "Sconto5");
        rigo.IdDivisa = testa.FieldByName(QStringLiteral("IdDivisa"))->AsString();
        rigo.Cambio = Reale(testa, "Cambio");
        rigo.IdProdotto = riga.FieldByName(QStringLiteral("IdProdotto"))->AsString();
        rigo.lkDivise = Contesto ? Contesto->LkDivise() : nullptr;
        // Both are reset at each load, which leaves the decimals to the currency; a caller wanting
        // its own must set them after this call.
        rigo.DecPrezzo = -1;
        rigo.DecValore = -1;
        if (tipoDocumento == 99) {
            rigo.Data = Reale(testa, "DataMovimento");
            rigo.ScontoPag = 0;
            rigo.Quantita = Reale(riga, "Quantita");
            rigo.KTesta = 0;
            rigo.KRigo = riga.FieldByName(QStringLiteral("KMovMag"))->AsInteger();
            // A movement without a price falls back on PrezzoMov, which is taken as an amount in
            // the accounting currency; currency and rate must change with it, or a later
            // conversion would apply the document's rate.
            if (ConfrontaValori(6, rigo.Prezzo, 0) == 0) {
                rigo.Prezzo = Reale(riga, "PrezzoMov");
                rigo.IdDivisa = IdMonetaConto(0);
                rigo.Cambio = 1;
            }
            return true;
        }
        for (const TCampiTipo &c : CampiPerTipo) {
            if (c.Tipo != tipoDocumento)
                continue;
            // These five values are set only for a type listed in the table; for another type they
            // keep what the caller had put in the record.
            rigo.Data = Reale(testa, "DataDocumento");
            rigo.ScontoPag = Reale(testa, "ScontoPagamento");
            rigo.Quantita = Reale(riga, c.Quantita);
            rigo.KTesta = riga.FieldByName(QLatin1String(c.KTesta))->AsInteger();
            rigo.KRigo = riga.FieldByName(QLatin1String(c.KRigo))->AsInteger();
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Discounts work in cascade, each on the price left by the one before, and SegnoSconto gives their
// direction. With sign -1, a price of 100 and row discounts of 10 and 5 go to 90 and then 85.50,
// not 85.
double PrezzoNettoRigoDoc(const TKRigoDoc &rigo, int modo)
{
    const int p = DecimaliDivisa(rigo, true);
    const double segno = ApplConfig.SegnoSconto;
    double prezzo = rigo.Prezzo;
    for (int i = 0; i < NumeroSconti(ApplConfig.NumScontiR); ++i)
        prezzo += prezzo * segno * ScontoRigo(rigo, i) / 100;
    // Rounding here makes the header discounts start from the same price that mode 1 returns.
    prezzo = Arrotonda(p, prezzo);
    if (modo == 1)
        return prezzo;
    for (int i = 0; i < NumeroSconti(ApplConfig.NumScontiT); ++i)
        prezzo += prezzo * segno * ScontoTesta(rigo, i) / 100;
    // The payment discount comes last, on the price already reduced: 85.50 with 2% gives 83.79.
    return Arrotonda(p, prezzo + prezzo * segno * rigo.ScontoPag / 100);
}

// Works in stages, and each mode leaves at its own: gross (1, 4), after row discounts (2, 5),
// after header and payment discounts (3, 6). Modes 4 to 6 convert only the finished, rounded
// amount, so they agree with modes 1 to 3 in the document's currency.
double CalcolaValoreRigoDoc(const TKRigoDoc &rigo, int modo, bool prezzoValore, const QString &tabellaDettagli,
                            bool perRigo, bool residuo, bool arrotondaTesta, bool arrotondaRigo)
{
    if (modo < 1 || modo > 6)
        return 0;
    // Chooses whether row discounts reduce the unit price or the row's value, which changes the
    // rounding. For 100 pieces at 0.33 less 10%, with two decimals, the unit price 0.297 becomes
    // 0.30 and the row 30.00; on the value, 33.00 becomes 29.70.
    const bool base = rigo.FlTipoDocumento < 10 && ApplConfig.FlBaseSconti == 1;
    const int v = DecimaliDivisa(rigo, false);
    const double segno = ApplConfig.SegnoSconto;

    double lordo = rigo.Prezzo;
    TDettagli dettagli;
    // With `prezzoValore` the amount is that of a single unit: neither the quantity nor the
    // details are used.
    if (!prezzoValore) {
        lordo = rigo.Quantita * rigo.Prezzo;
        if (MBASTestProdotto(1, rigo.IdProdotto)) {
            dettagli = LeggiDettagli(rigo, base, v, tabellaDettagli, perRigo, residuo);
            if (dettagli.Letti)
                lordo = dettagli.Lordo;
        }
    }
    if (modo == 1)
        return Arrotonda(v, lordo);
    if (modo == 4)
        return InMonetaConto(rigo, Arrotonda(v, lordo));

    double netto;
    if (!base) {
        // With `arrotondaRigo` each discount amount is rounded as it is taken; otherwise only the
        // end result is. A value of 1.04 less 10% twice, at two decimals, gives 0.94 and then 0.85
        // with it, and 0.8424, so 0.84, without.
        if (arrotondaRigo)
            lordo = Arrotonda(v, lordo);
        for (int i = 0; i < NumeroSconti(ApplConfig.NumScontiR); ++i)
            lordo += ArrotondaSe(arrotondaRigo, v, lordo * segno * ScontoRigo(rigo, i) / 100);
        netto = Arrotonda(v, lordo);
    } else if (dettagli.Letti) {
        // This net already contains the row discounts, applied detail by detail, so nothing more
        // is taken off at this stage.
        netto = dettagli.Netto;
    } else {
        // The unit price comes back with the price's decimals; only the product with the quantity
        // is rounded to the value's.
        netto = PrezzoNettoRigoDoc(rigo, 1);
        if (!prezzoValore)
            netto = Arrotonda(v, netto * rigo.Quantita);
    }
    if (modo == 2)
        return netto;
    if (modo == 5)
        return InMonetaConto(rigo, netto);

    // From here both ways of applying row discounts go on alike: header discounts reduce the
    // rounded row value, even when the row ones were taken on the unit price.
    for (int i = 0; i < NumeroSconti(ApplConfig.NumScontiT); ++i)
        netto += ArrotondaSe(arrotondaTesta, v, netto * segno * ScontoTesta(rigo, i) / 100);
    netto = Arrotonda(v, netto + ArrotondaSe(arrotondaTesta, v, netto * segno * rigo.ScontoPag / 100));
    return modo == 3 ? netto : InMonetaConto(rigo, netto);
}
