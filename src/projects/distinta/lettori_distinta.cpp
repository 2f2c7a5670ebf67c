/*
 * Walks a product's structure downwards: Espandi starts EspandiLivello at level 1, which takes the
 * raw rows of a level from the cache or the database, turns them into items through CalcolaItem,
 * and lets DecidiEspansione say which items are listed and which are opened in turn. The
 * subclasses supply the SQL, the row filter, the item kinds and the rounding of conversions, while
 * the base class keeps the recursion. FParams, FCache and FItems must be set before Espandi, since
 * the reader uses them without checking. The recursion shares one dataset, so a level is read
 * fully into memory and the dataset closed before any deeper level starts. Trova works apart on a
 * dataset of its own and needs only the connection.
 */
#include "projects/distinta/lettori_distinta.h"

#include "base/errori.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/xdataset.h"

namespace
{
// Deeper than this a bill can only be one that contains itself under a level limit set too high:
// the walk stops with a message rather than exhausting the stack.
constexpr int LivelloMassimoAssoluto = 1000;

// A code never goes to the server as NULL: an empty one is the empty text the rows hold.
QString Codice(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Shared by both halves of the keyed UNION. The 29 columns are read by position, so their order
// must match LeggiRiga, and RigaValida also relies on positions 6, 16 and 20. IdAlternativa is a
// constant 0 because the bill has no alternatives; it only keeps the column layout equal to that
// of the technical sheet.
const char *const SelectDistintaKScheda =
    "SELECT D.NumOrdine, D.KDistintaB, D.KDistintaD, D.IdComponente, D.IdVarianteComp, D.IdUm, D.Quantita, "
    "D.PercValore, D.Descrizione, CONVERT( Nvarchar(30), D.Note ) AS Note, A.IdUM1, A.IdUM2, A.IdUM3, A.FattConv12, "
    "A.FattConv13, A.FlDistintaBase, A.FlTipoCarico, D.FlTipoVal, D.IdListino, D.PercRicarico, D.FlCompVar, "
    "D.FlSfrido, D.IdFase, ISNULL(TC.KDistintaB, 0) AS Distinta, D.PercConsAgg, D.TipoArrConsAgg, D.NumDecConsAgg, "
    "CAST( 0 AS integer ) AS IdAlternativa, A.FlArticoloSoloCosto";
} // namespace

// --------------------------------------------------------------------------- cache

void TXDistintaBaseCache::Aggiungi(const TXDistintaBaseParams &Params,
                                   std::unique_ptr<TXDistintaBaseCachedItemCollection> Items)
{
    // No check for an existing key is made here: EspandiLivello calls this only after Cerca has
    // found nothing. The entry takes ownership of the rows.
    auto voce = std::make_unique<TXDistintaBaseCacheItem>();
    voce->FParams.Assign(Params);
    voce->FItems = std::move(Items);
    FLista.push_back(std::move(voce));
}

TXDistintaBaseCachedItemCollection *TXDistintaBaseCache::Cerca(const TXDistintaBaseParams &Params) const
{
    // The pointer returned is borrowed from the cache. It stays good while deeper levels add
    // entries, because the list holds pointers and its growth moves neither the entries nor their
    // rows.
    for (const auto &voce : FLista)
        if (voce->FParams.Uguale(Params))
            return voce->FItems.get();
    return nullptr;
}

// --------------------------------------------------------------------------- base reader

TXCustomDistintaBase::TXCustomDistintaBase(TXDatabase *ADatabase) : FDataset(std::make_unique<TXSQLDataSet>())
{
    FDataset->SetSQLConnection(ADatabase);
}

// Defined here and not in the header, where TXSQLDataSet is only declared: destroying the
// unique_ptr members needs the complete type.
TXCustomDistintaBase::~TXCustomDistintaBase() = default;

bool TXCustomDistintaBase::IsSQLite() const
{
    // Without a connection the answer is false, so the SQL Server form of the statement would be
    // chosen.
    TXDatabase *db = FDataset->SQLConnection();
    return db && ::IsSQLite(db->TipoDataBase());
}

void TXCustomDistintaBase::CollegaCampi()
{
    // Run after each Open, so that the field pointers always belong to the statement just opened
    // and not to an earlier one. Fewer than 29 columns stop the reading with a message before
    // LeggiRiga can index past the end; further columns are ignored.
    FCampi.clear();
    const QList<TField *> &f = FDataset->Fields();
    if (f.size() < 29)
        throw EXError(QStringLiteral("Lettura della distinta base: il comando dà %1 colonne invece di 29").arg(f.size()));
    for (int i = 0; i < 29; ++i)
        FCampi.push_back(f[i]);
}

void TXCustomDistintaBase::LeggiRiga(TXDistintaBaseCachedItem &r)
{
    // The same positions serve both readers, though some columns differ in meaning. Column 15 is
    // FlDistintaBase for the bill and FlTipoUtilizzoSL for the sheet, and columns 1 and 2 are
    // KSchedaTecT and KSchedaTecD for the sheet. Column 23 holds the key of the component's own
    // bill or sheet valid at the date, 0 when it has none. A column moved in one SELECT must be
    // moved in all of them and here.
    const auto &c = FCampi;
    r.FNumOrdine = c[0]->AsInteger();
    r.FKDistintaB = c[1]->AsInteger();
    r.FKDistintaD = c[2]->AsInteger();
    r.FIdComponente = c[3]->AsString();
    r.FIdVarianteComp = c[4]->AsString();
    r.FIdUm = c[5]->AsString();
    r.FQuantita = c[6]->AsFloat();
    r.FPercValore = c[7]->AsFloat();
    r.FDescrizione = c[8]->AsString();
    r.FNote = c[9]->AsString();
    r.FIdUM1 = c[10]->AsString();
    r.FIdUM2 = c[11]->AsString();
    r.FIdUM3 = c[12]->AsString();
    r.FFattConv12 = c[13]->AsFloat();
    r.FFattConv13 = c[14]->AsFloat();
    r.FFlDistintaBase = c[15]->AsInteger();
    r.FFlTipoCarico = c[16]->AsInteger();
    r.FFlTipoVal = c[17]->AsInteger();
    r.FIdListino = c[18]->AsString();
    r.FPercRicarico = c[19]->AsFloat();
    r.FFlCompVar = c[20]->AsInteger();
    r.FFlSfrido = c[21]->AsInteger();
    r.FIdFase = c[22]->AsString();
    r.FDistinta = c[23]->AsInteger();
    r.FPercConsAgg = c[24]->AsFloat();
    r.FTipoArrConsAgg = static_cast<short>(c[25]->AsInteger());
    r.FNumDecConsAgg = static_cast<short>(c[26]->AsInteger());
    r.FIdAlternativa = static_cast<short>(c[27]->AsInteger());
    r.FFlArticoloSoloCosto = static_cast<short>(c[28]->AsInteger());
}

double TXCustomDistintaBase::ApplicaConsumoAggiuntivo(int TipoArr, int NumDec, double Perc, double Quantita)
{
    // The percentage is added on top and the total then rounded by the row's own rule: 50 with
    // Perc 10 gives 55 before rounding.
    return ArrotondaMultiplo(TipoArr, NumDec, Quantita + Quantita * Perc / 100, 0);
}

void TXCustomDistintaBase::CopiaRiga(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r, int Livello,
                                     double QtaA, double QtaB) const
{
    // QtaA feeds the working quantity and QtaB the two original ones, so both chains can run down
    // the levels side by side. With 10 asked and 2 in the row, each becomes 20 at level 1. All
    // three are still in the row's unit here; FIdUMOriginale keeps that unit when CalcolaItem
    // later changes FIdUm.
    Item.FKDistintaB = r.FKDistintaB;
    Item.FKDistintaD = r.FKDistintaD;
    Item.FLivello = Livello;
    Item.FIdComponente = r.FIdComponente;
    Item.FIdVariante = r.FIdVarianteComp;
    Item.FIdUm = r.FIdUm;
    Item.FPercValore = r.FPercValore;
    Item.FDescrizione = r.FDescrizione;
    Item.FNote = r.FNote;
    Item.FFlTipoVal = r.FFlTipoVal;
    Item.FIdListino = r.FIdListino;
    Item.FPercRicarico = r.FPercRicarico;
    Item.FFlCompVar = r.FFlCompVar;
    Item.FFlSfrido = r.FFlSfrido;
    Item.FIdFase = r.FIdFase;
    Item.FFlDistinta = r.FDistinta != 0 ? 1 : 0;
    Item.FHasDistinta = Item.FFlDistinta != 0;
    Item.FIdUMOriginale = r.FIdUm;
    Item.FQuantita = QtaA * r.FQuantita;
    Item.FQuantitaoriginale = QtaB * r.FQuantita;
    Item.FQuantitaOriginaleUM1 = QtaB * r.FQuantita;
}

bool TXCustomDistintaBase::FattoreConversione(const TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r,
                                              double &fattore)
{
    // The first unit is tested before the others, so a second or third unit spelled the same never
    // causes a conversion. A unit matching none of the three also returns false, and fattore is
    // then left as the caller set it.
    if (Item.FIdUm.compare(r.FIdUM1, Qt::CaseInsensitive) == 0)
        return false;
    if (Item.FIdUm.compare(r.FIdUM2, Qt::CaseInsensitive) == 0)
        fattore = r.FFattConv12;
    else if (Item.FIdUm.compare(r.FIdUM3, Qt::CaseInsensitive) == 0)
        fattore = r.FFattConv13;
    else
        return false;
    return true;
}

void TXCustomDistintaBase::ApplicaConsumi(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r,
                                          bool ConConsumi)
{
    // Must follow the unit conversion, because the rounding rule is applied to the quantity as it
    // stands at this point. FQuantitaoriginale gets the same percentage although it stays in the
    // row's unit.
    if (ConConsumi && r.FPercConsAgg != 0) {
        Item.FQuantita = ApplicaConsumoAggiuntivo(r.FTipoArrConsAgg, r.FNumDecConsAgg, r.FPercConsAgg, Item.FQuantita);
        Item.FQuantitaoriginale =
            ApplicaConsumoAggiuntivo(r.FTipoArrConsAgg, r.FNumDecConsAgg, r.FPercConsAgg, Item.FQuantitaoriginale);
        Item.FQuantitaOriginaleUM1 =
            ApplicaConsumoAggiuntivo(r.FTipoArrConsAgg, r.FNumDecConsAgg, r.FPercConsAgg, Item.FQuantitaOriginaleUM1);
    }
    // The consumption settings are copied even when they were not applied, so the item shows the
    // percentage of its row in either case.
    Item.FPercConsAgg = r.FPercConsAgg;
    Item.FTipoArrConsAgg = r.FTipoArrConsAgg;
    Item.FNumDecConsAgg = r.FNumDecConsAgg;
    Item.FIdAlternativa = r.FIdAlternativa;
    Item.FFlArticoloSoloCosto = r.FFlArticoloSoloCosto;
}

void TXCustomDistintaBase::EspandiLivello(const QString &Composto, const QString &Variante, int IdAlternativa,
                                          TDateTime Data, int Livello, double QtaA, double QtaB, bool ConConsumi,
                                          const QString &IdFasePadre, int KSchedaTecT)
{
    if (Livello > LivelloMassimoAssoluto)
        throw EXError(QStringLiteral("Distinta base <%1> oltre %2 livelli: controllare che non contenga se stessa")
                          .arg(Composto)
                          .arg(LivelloMassimoAssoluto));
    // Records the deepest level entered, even if it turns out to have no rows. It only ever grows
    // and is not reset by Espandi.
    if (FNumLivelliEspansi < Livello)
        FNumLivelliEspansi = Livello;
    // The key identifies raw rows, which hold quantities per unit of the parent. Quantity and
    // rounding are therefore set to zero, and the level number is not part of it: a component met
    // at level 2 and again at level 5 can use the same entry. The expansion type belongs to the
    // key because RigaValida drops different rows for tedbMovMag.
    TXDistintaBaseParams chiave;
    chiave.FComposto = Composto;
    chiave.FVariante = Variante;
    chiave.FIdAlternativa = IdAlternativa;
    chiave.FKSchedaTecT = KSchedaTecT;
    chiave.FData = Data;
    chiave.FTipoEspansione = FParams.FTipoEspansione;
    chiave.FMaxLivelli = FParams.FMaxLivelli;
    chiave.FQuantitaDaEspandere = 0;
    chiave.FDecimaliArrotondamento = 0;
    TXDistintaBaseCachedItemCollection *righe = FCache->Cerca(chiave);
    if (!righe) {
        auto nuove = std::make_unique<TXDistintaBaseCachedItemCollection>();
        // A reading interrupted by an exception can leave the dataset open; it has to be closed
        // before its command or parameters change.
        if (FDataset->Active())
            FDataset->Close();
        // A sheet key can be given only for the first level. The recursion passes 0, so deeper
        // levels are read by product and variant.
        const TXCustomDistintaBaseSqlCommandType tipo = KSchedaTecT != 0 ? sctKScheda : sctProdotto;
        // The text is set again only when the kind of statement changes. This must come before
        // ImpostaParametri, which picks the parameters to fill from FDataSetCommandType.
        if (tipo != FDataSetCommandType)
            ImpostaComando(tipo);
        ImpostaParametri(Composto, Variante, IdAlternativa, Data, KSchedaTecT);
        FDataset->Open();
        CollegaCampi();
        for (; !FDataset->Eof(); FDataset->Next()) {
            // Rejected rows never enter the cache, so a level found there needs no second
            // filtering.
            if (!RigaValida())
                continue;
            auto riga = std::make_unique<TXDistintaBaseCachedItem>();
            LeggiRiga(*riga);
            nuove->AggiungiItem(std::move(riga));
        }
        // Closed before the recursion below, which opens the same dataset for the children.
        FDataset->Close();
        // The address is taken before ownership moves to the cache, since nuove is null
        // afterwards. A level without rows is stored too and so is not queried again.
        righe = nuove.get();
        FCache->Aggiungi(chiave, std::move(nuove));
    }
    std::vector<std::unique_ptr<TXDistintaBaseItem>> items;
    items.reserve(static_cast<size_t>(righe->Count()));
    for (int i = 0; i < righe->Count(); ++i) {
        auto item = std::make_unique<TXDistintaBaseItem>();
        CalcolaItem(*item, *righe->GetItem(i), Livello, QtaA, QtaB, ConConsumi);
        items.push_back(std::move(item));
    }
    for (auto &item : items) {
        // An item without a phase inherits the one handed down from above; a phase of its own
        // wins. This comes before the recursion because an aggregate passes its phase on,
        // inherited or not.
        if (!IdFasePadre.isEmpty() && item->FIdFase.isEmpty())
            item->FIdFase = IdFasePadre;
        bool tieni = false, espandi = false;
        DecidiEspansione(*item, tieni, espandi);
        // The plain pointer is kept because moving the item into FItems empties the unique_ptr,
        // while the recursion below still needs its fields. An item that is not kept stays alive
        // in the local list until this call ends.
        TXDistintaBaseItem *corrente = item.get();
        // A kept item is added before its children are expanded, so in a full print each parent
        // precedes its own subtree.
        if (tieni)
            FItems->AggiungiItem(std::move(item));
        // Children are multiplied by the parent's quantity after conversion and extra consumption.
        // With 10 asked, a row of 2 with 10% more gives 22 if rounding changes nothing, and a
        // child row of 3 then gives 66. An aggregate hands its own phase down, while other kinds
        // pass on the one they received. The alternative comes from the row, so the technical
        // sheet opens the one its join selected.
        if (espandi)
            EspandiLivello(corrente->FIdComponente, corrente->FIdVariante, corrente->FIdAlternativa, Data, Livello + 1,
                           corrente->FQuantita, corrente->FQuantitaOriginaleUM1, ConConsumi,
                           corrente->FTipoElemento == tdbiAggregato ? corrente->FIdFase : IdFasePadre, 0);
        // an item not kept is freed with the local list
    }
}

void TXCustomDistintaBase::Espandi()
{
    FItems->LiberaDataset();
    // A negative quantity asks for the net amounts of one unit: with -1, a row of 2 with 10% extra
    // stays 2, whereas asking for 1 gives 2.2 before rounding. Zero takes the first branch, so
    // every row is multiplied by zero.
    if (FParams.FQuantitaDaEspandere >= 0)
        EspandiLivello(FParams.FComposto, FParams.FVariante, FParams.FIdAlternativa, FParams.FData, 1,
                       FParams.FQuantitaDaEspandere, FParams.FQuantitaDaEspandere, true, QString(),
                       FParams.FKSchedaTecT);
    else
        EspandiLivello(FParams.FComposto, FParams.FVariante, FParams.FIdAlternativa, FParams.FData, 1, 1, 1, false,
                       QString(), FParams.FKSchedaTecT);
    // Grouping waits for the whole walk, since rows to be joined may come from different levels
    // and branches.
    if (IsEspansioneRaggruppata(FParams.FTipoEspansione))
        FItems->Raggruppa(FParams.FTipoEspansione);
}

int TXCustomDistintaBase::Trova(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data)
{
    // A dataset of its own, made on first use, leaves the expansion's dataset and its remembered
    // command type untouched.
    if (!FTrovaDataset) {
        FTrovaDataset = std::make_unique<TXSQLDataSet>();
        FTrovaDataset->SetSQLConnection(FDataset->SQLConnection());
    } else if (FTrovaDataset->Active()) {
        FTrovaDataset->Close();
    }
    int r = 0;
    try {
        ImpostaComandoTrova();
        ImpostaParametriTrova(Composto, Variante, IdAlternativa, Data);
        FTrovaDataset->Open();
        // Only the first row counts, and only its first column, the key.
        if (!FTrovaDataset->Eof())
            r = FTrovaDataset->Fields().at(0)->AsInteger();
    } catch (...) {
        // Closes the dataset before passing the error on, so a failed search does not leave a
        // statement open.
        FTrovaDataset->Close();
        throw;
    }
    FTrovaDataset->Close();
    // Both no row and a key of 0 come back as -1, so callers must test for -1 and not for 0.
    return r == 0 ? -1 : r;
}

// --------------------------------------------------------------------------- bill of materials

QString TXDistintaBase::SQLKScheda()
{
    // The first half gives the bill's own rows, the second those of the bill it refers to through
    // KDistintaRif, except the ones whose KDistintaD the own bill already holds. With own rows 1
    // and 2 and referred rows 2 and 3, the result is 1, 2 and 3, with 2 taken from the own bill.
    // The LEFT JOIN on TC only tells whether the component has a bill valid at the date.
    return QLatin1String(SelectDistintaKScheda) +
           QStringLiteral(
               " FROM DistintaBaseD D INNER JOIN Articoli A ON A.IdProdotto = D.IdComponente LEFT JOIN DistintaBase TC "
               "ON TC.IdProdotto = D.IdComponente AND TC.IdVariante = D.IdVarianteComp AND   TC.DataInizio <= :Data AND "
               "TC.DataFine >= :Data WHERE D.KDistintaB = :KSchedaTecT UNION ALL ") +
           QLatin1String(SelectDistintaKScheda) +
           QStringLiteral(
               " FROM DistintaBase T INNER JOIN DistintaBaseD D ON D.KDistintaB = T.KDistintaB INNER JOIN Articoli A ON "
               "A.IdProdotto = D.IdComponente LEFT JOIN DistintaBase TC ON TC.IdProdotto = D.IdComponente AND "
               "TC.IdVariante = D.IdVarianteComp AND   TC.DataInizio <= :Data AND TC.DataFine >= :Data WHERE "
               "D.KDistintaB IN ( SELECT KDistintaRif FROM DistintaBase WHERE KDistintaB = :KSchedaTecT ) AND "
               "D.KDistintaD NOT IN ( SELECT KDistintaD FROM DistintaBaseD WHERE KDistintaB = :KSchedaTecT ) "
               "ORDER BY D.NumOrdine, D.KDistintaD, D.IdComponente, D.IdVarianteComp");
}

QString TXDistintaBase::SQLProdotto(bool sqlite)
{
    // The columns are named one by one, and not with an asterisk, so that the positions LeggiRiga
    // expects do not depend on the order in which the function returns them.
    if (!sqlite)
        return QStringLiteral(
            "SELECT NumOrdine, KDistintaB, KDistintaD, IdComponente, IdVarianteComp, IdUm, Quantita, PercValore, "
            "Descrizione, Note, IdUM1, IdUM2, IdUM3, FattConv12, FattConv13, FlDistintaBase, FlTipoCarico, FlTipoVal, "
            "IdListino, PercRicarico, FlCompVar, FlSfrido, IdFase, Distinta, PercConsAgg, TipoArrConsAgg, "
            "NumDecConsAgg, CAST( 0 AS integer ) AS IdAlternativa, FlArticoloSoloCosto FROM "
            "fnSDBADistintaBase(:Composto, :Variante, :Data) ORDER BY NumOrdine, KDistintaD, IdComponente, "
            "IdVarianteComp");
    // The embedded database has no table functions: the keyed statement on the head of the product
    // and variant valid at the date.
    QString sql = SQLKScheda();
    // Replaces every occurrence of the parameter, in both halves of the UNION, so the statement
    // then takes Composto, Variante and Data, just what ImpostaParametri fills for sctProdotto.
    // MIN reduces several valid heads to the lowest key; with no valid head it yields NULL, which
    // matches no row, and the level is empty.
    sql.replace(QStringLiteral(":KSchedaTecT"),
                QStringLiteral("( SELECT MIN( KDistintaB ) FROM DistintaBase WHERE IdProdotto = :Composto AND "
                               "IdVariante = :Variante AND DataInizio <= :Data AND DataFine >= :Data )"));
    return sql;
}

QString TXDistintaBase::SQLTrova()
{
    // Both ends of the validity period are included: a bill starting or ending on the very date is
    // found.
    return QStringLiteral("SELECT KDistintaB FROM DistintaBase WHERE IdProdotto = :Composto AND IdVariante = "
                          ":Variante AND DataInizio <= :Data AND DataFine >= :Data");
}

void TXDistintaBase::ImpostaComando(TXCustomDistintaBaseSqlCommandType CommandType)
{
    // Only the statement by product differs between the two databases. The kind is recorded at the
    // end for ImpostaParametri and for the next comparison in EspandiLivello.
    if (CommandType == sctProdotto)
        FDataset->SetCommandText(SQLProdotto(IsSQLite()));
    else if (CommandType == sctKScheda)
        FDataset->SetCommandText(SQLKScheda());
    FDataSetCommandType = CommandType;
}

void TXDistintaBase::ImpostaParametri(const QString &Composto, const QString &Variante, int /*IdAlternativa*/,
                                      TDateTime Data, int KSchedaTecT)
{
    // Each statement has its own parameters, and only Data is common to both. The alternative is
    // ignored because the bill's tables are not searched by it.
    if (FDataSetCommandType == sctProdotto) {
        FDataset->Params.ParamByName(QStringLiteral("Composto")).SetAsString(Codice(Composto));
        FDataset->Params.ParamByName(QStringLiteral("Variante")).SetAsString(Codice(Variante));
    } else if (FDataSetCommandType == sctKScheda) {
        FDataset->Params.ParamByName(QStringLiteral("KSchedaTecT")).SetAsInteger(KSchedaTecT);
    }
    FDataset->Params.ParamByName(QStringLiteral("Data")).SetAsDate(Data);
}

bool TXDistintaBase::RigaValida()
{
    // Reads the open dataset directly, since it runs before the row is copied. For tedbMovMag,
    // rows whose FlTipoCarico (column 16) is 10 are left out.
    if (FParams.FTipoEspansione == tedbMovMag && FDataset->Fields().at(16)->AsInteger() == 10)
        return false;
    // A row without a positive quantity survives only if FlCompVar (column 20) is set.
    return FDataset->Fields().at(6)->AsFloat() > 0 || FDataset->Fields().at(20)->AsInteger() != 0;
}

void TXDistintaBase::CalcolaItem(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r, int Livello,
                                 double QtaA, double QtaB, bool ConConsumi)
{
    // Must come first: the kind needs FHasDistinta and the conversion needs FIdUm, and both are
    // filled by the copy.
    CopiaRiga(Item, r, Livello, QtaA, QtaB);
    Item.FArticoloEspandiDistinta = r.FFlDistintaBase != 0;
    // A component without its own bill is a plain component whatever its flag says; with one, the
    // flag separates aggregates, opened by default, from semi-finished items.
    Item.FTipoElemento = !Item.FHasDistinta              ? tdbiComponente
                         : Item.FArticoloEspandiDistinta ? tdbiAggregato
                                                         : tdbiSemilavorato;
    double fattore = 0;
    // tedbStampaPrimo shows the rows in the unit they were written in. Otherwise the quantity goes
    // to the first unit: 10 asked, 2 per piece in the second unit and a factor of 0.5 give 20 *
    // 0.5 = 10. FQuantitaoriginale is not converted, so it still agrees with FIdUMOriginale. The
    // rounding here precedes the one for extra consumption.
    if (FParams.FTipoEspansione != tedbStampaPrimo && FattoreConversione(Item, r, fattore)) {
        Item.FQuantita = Arrotonda(FParams.FDecimaliArrotondamento, Item.FQuantita * fattore);
        Item.FIdUm = r.FIdUM1;
        Item.FQuantitaOriginaleUM1 = Arrotonda(FParams.FDecimaliArrotondamento, Item.FQuantitaOriginaleUM1 * fattore);
    }
    ApplicaConsumi(Item, r, ConConsumi);
}

void TXDistintaBase::DecidiEspansione(const TXDistintaBaseItem &Item, bool &Tieni, bool &Espandi)
{
    const TXTipoEspansioneDistintaBase k = FParams.FTipoEspansione;
    // Semi-finished items are opened only by tedbTuttiComp and tedbStampaTutto. The limit is
    // strict: with FMaxLivelli at 3, an item of level 2 is opened and one of level 3 is not.
    Espandi = Item.FHasDistinta &&
              (Item.FArticoloEspandiDistinta || k == tedbTuttiComp || k == tedbStampaTutto) &&
              k != tedbPrimoLivello && k != tedbStampaPrimo && Item.FLivello < FParams.FMaxLivelli;
    // An item that is not opened is kept, so nothing disappears at the level limit. An opened one
    // is replaced by its components, except in tedbStampaTutto, which lists both.
    Tieni = !Espandi || k == tedbStampaTutto;
}

void TXDistintaBase::ImpostaComandoTrova() { FTrovaDataset->SetCommandText(SQLTrova()); }

void TXDistintaBase::ImpostaParametriTrova(const QString &Composto, const QString &Variante, int /*IdAlternativa*/,
                                           TDateTime Data)
{
    FTrovaDataset->Params.ParamByName(QStringLiteral("Composto")).SetAsString(Codice(Composto));
    FTrovaDataset->Params.ParamByName(QStringLiteral("Variante")).SetAsString(Codice(Variante));
    FTrovaDataset->Params.ParamByName(QStringLiteral("Data")).SetAsDate(Data);
}

// --------------------------------------------------------------------------- technical sheet

QString TXSchedaTecnica::SQLProdotto()
{
    // PRDArticoliSchedeTSP can replace component, variant, unit and quantity of a row, matched by
    // IdSegnaposto; each ISNULL falls back to the sheet's value on its own. The joins on TC and
    // Articoli must use the replaced component, or the item would get another product's units and
    // sheet. TC takes only the alternative with FlAltPref = 1, whose number the recursion then
    // uses. In ORDER BY, 4 and 5 are the component and variant columns by position.
    return QStringLiteral(
        "SELECT D.NumOrdine, D.KSchedaTecT, D.KSchedaTecD, ISNULL( S.IdComponente, D.IdComponente ) AS IdComponente, "
        "ISNULL( S.IdVarianteComp, D.IdVarianteComp ) AS IdVarianteComp, ISNULL( S.IdUm, D.IdUm ) AS IdUm, ISNULL( "
        "S.Quantita, D.Quantita ) AS Quantita, CAST (0 AS FLOAT) AS PercValore, D.Descrizione, CONVERT( "
        "Nvarchar(30), D.Note ) AS Note, P.IdUM1, P.IdUM2, P.IdUM3, P.FattConv12, P.FattConv13, D.FlTipoUtilizzoSL, "
        "P.FlTipoCarico, D.FlTipoVal, D.IdListino, D.PercRicarico, CAST(0 AS smallint) AS FlCompVar, D.FlSfrido, "
        "D.IdFase, ISNULL( TC.KSchedaTecT, 0) AS Distinta, D.PercConsAgg, D.TipoArrConsAgg, D.NumDecConsAgg, ISNULL( "
        "TC.IdAlternativa, 0 ) AS IdAlternativa, P.FlArticoloSoloCosto FROM PRDArticoliSchedeT A INNER JOIN "
        "PRDSchedaTecnicaT T ON T.KSchedaTecT = A.KSchedaTecT INNER JOIN PRDSchedaTecnicaD D ON D.KSchedaTecT = "
        "T.KSchedaTecT LEFT JOIN PRDArticoliSchedeTSP S ON S.KArtSktT = A.KArtsktT AND S.IdSegnaposto = "
        "D.IdSegnaposto LEFT JOIN PRDArticoliSchedeT TC ON TC.IdProdotto = ISNULL( S.IdComponente, D.IdComponente ) "
        "  AND TC.IdVariante = ISNULL( S.IdVarianteComp, D.IdVarianteComp )   AND TC.FlAltPref = 1 AND "
        "TC.DataInizio <= :Data AND TC.DataFine >= :Data INNER JOIN Articoli P ON P.IdProdotto = ISNULL( "
        "S.IdComponente, D.IdComponente ) WHERE A.IdProdotto = :Composto AND A.IdVariante = :Variante AND "
        "A.IdAlternativa = :Alternativa AND A.DataInizio <= :Data AND A.DataFine >= :Data ORDER BY D.NumOrdineFase, "
        "D.IdFase, D.NumOrdine, 4, 5");
}

QString TXSchedaTecnica::SQLKScheda()
{
    // Read by sheet key there is no product, and so no replacement of placeholders. The LEFT JOIN
    // on Articoli keeps rows without a matching article, under the code (segnaposto), with empty
    // units and factors of 1; no unit can match for them, so their quantity is not converted.
    return QStringLiteral(
        "SELECT D.NumOrdine, D.KSchedaTecT, D.KSchedaTecD, ISNULL( P.IdProdotto, N'(segnaposto)' ) AS IdComponente, "
        "D.IdVarianteComp, D.IdUm, D.Quantita, CAST (0 AS FLOAT) AS PercValore, D.Descrizione, CONVERT( "
        "Nvarchar(30), D.Note ) AS Note, ISNULL( P.IdUM1, N'' ) AS IdUM1, ISNULL( P.IdUM2, N'' ) AS IdUM2, ISNULL( "
        "P.IdUM3, N'' ) AS IdUM3, ISNULL( P.FattConv12, 1 ) AS FattConv12, ISNULL( P.FattConv13, 1 ) AS FattConv13, "
        "D.FlTipoUtilizzoSL, ISNULL( P.FlTipoCarico, 0 ) AS FlTipoCarico, D.FlTipoVal, D.IdListino, D.PercRicarico, "
        "CAST(0 AS smallint) AS FlCompVar, D.FlSfrido, D.IdFase, ISNULL( TC.KSchedaTecT, 0) AS Distinta, "
        "D.PercConsAgg, D.TipoArrConsAgg, D.NumDecConsAgg, ISNULL( TC.IdAlternativa, 0 ) AS IdAlternativa, "
        "P.FlArticoloSoloCosto FROM PRDSchedaTecnicaT T INNER JOIN PRDSchedaTecnicaD D ON D.KSchedaTecT = "
        "T.KSchedaTecT LEFT JOIN PRDArticoliSchedeT TC ON TC.IdProdotto = D.IdComponente AND TC.IdVariante = "
        "D.IdVarianteComp AND   TC.FlAltPref = 1 AND TC.DataInizio <= :Data AND TC.DataFine >= :Data LEFT JOIN "
        "Articoli P ON P.IdProdotto = D.IdComponente WHERE T.KSchedaTecT = :KSchedaTecT ORDER BY D.NumOrdineFase, "
        "D.IdFase, D.NumOrdine, 4, 5");
}

QString TXSchedaTecnica::SQLTrova()
{
    // Here the alternative is part of the search, so the same product and variant can give
    // different sheets at one date.
    return QStringLiteral("SELECT KSchedaTecT FROM  PRDArticoliSchedeT WHERE IdProdotto = :Composto AND IdVariante = "
                          ":Variante AND IdAlternativa = :Alternativa AND DataInizio <= :Data AND DataFine >= :Data");
}

void TXSchedaTecnica::ImpostaComando(TXCustomDistintaBaseSqlCommandType CommandType)
{
    if (CommandType == sctProdotto)
        FDataset->SetCommandText(SQLProdotto());
    else if (CommandType == sctKScheda)
        FDataset->SetCommandText(SQLKScheda());
    FDataSetCommandType = CommandType;
}

void TXSchedaTecnica::ImpostaParametri(const QString &Composto, const QString &Variante, int IdAlternativa,
                                       TDateTime Data, int KSchedaTecT)
{
    // The alternative exists only in the statement by product; a sheet key already identifies the
    // sheet by itself.
    if (FDataSetCommandType == sctProdotto) {
        FDataset->Params.ParamByName(QStringLiteral("Composto")).SetAsString(Codice(Composto));
        FDataset->Params.ParamByName(QStringLiteral("Variante")).SetAsString(Codice(Variante));
        FDataset->Params.ParamByName(QStringLiteral("Alternativa")).SetAsInteger(IdAlternativa);
    } else if (FDataSetCommandType == sctKScheda) {
        FDataset->Params.ParamByName(QStringLiteral("KSchedaTecT")).SetAsInteger(KSchedaTecT);
    }
    FDataset->Params.ParamByName(QStringLiteral("Data")).SetAsDate(Data);
}

bool TXSchedaTecnica::RigaValida()
{
    if (FParams.FTipoEspansione == tedbMovMag && FDataset->Fields().at(16)->AsInteger() == 10)
        return false;
    // There is no exception for FlCompVar as in the bill, because both sheet statements return it
    // as a constant 0.
    return FDataset->Fields().at(6)->AsFloat() > 0;
}

void TXSchedaTecnica::CalcolaItem(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r, int Livello,
                                  double QtaA, double QtaB, bool ConConsumi)
{
    CopiaRiga(Item, r, Livello, QtaA, QtaB);
    // Column 15 is FlTipoUtilizzoSL here and can hold more than two values, so it is compared with
    // 1 exactly and not with nonzero.
    Item.FArticoloEspandiDistinta = r.FFlDistintaBase == 1;
    // With a sheet of its own, 1 makes an aggregate and 0 a semi-finished item. Any other value
    // makes a plain component, which DecidiEspansione then refuses to open.
    if (!Item.FHasDistinta)
        Item.FTipoElemento = tdbiComponente;
    else if (r.FFlDistintaBase == 1)
        Item.FTipoElemento = tdbiAggregato;
    else if (r.FFlDistintaBase == 0)
        Item.FTipoElemento = tdbiSemilavorato;
    else
        Item.FTipoElemento = tdbiComponente;
    double fattore = 0;
    if (FParams.FTipoEspansione != tedbStampaPrimo && FattoreConversione(Item, r, fattore)) {
        // The converted quantity is not rounded here, as it is for the bill; the only rounding
        // left is the one ApplicaConsumi does when the row has an extra percentage.
        Item.FQuantita = Item.FQuantita * fattore;
        Item.FIdUm = r.FIdUM1;
        Item.FQuantitaOriginaleUM1 = Item.FQuantitaOriginaleUM1 * fattore;
    }
    ApplicaConsumi(Item, r, ConConsumi);
}

void TXSchedaTecnica::DecidiEspansione(const TXDistintaBaseItem &Item, bool &Tieni, bool &Espandi)
{
    const TXTipoEspansioneDistintaBase k = FParams.FTipoEspansione;
    // The last condition matters for tedbTuttiComp and tedbStampaTutto: they would otherwise open
    // an item that has a sheet but whose column 15 is neither 0 nor 1.
    Espandi = Item.FHasDistinta &&
              (Item.FArticoloEspandiDistinta || k == tedbTuttiComp || k == tedbStampaTutto) &&
              k != tedbPrimoLivello && k != tedbStampaPrimo && Item.FLivello < FParams.FMaxLivelli &&
              Item.FTipoElemento != tdbiComponente;
    Tieni = !Espandi || k == tedbStampaTutto;
}

void TXSchedaTecnica::ImpostaComandoTrova() { FTrovaDataset->SetCommandText(SQLTrova()); }

void TXSchedaTecnica::ImpostaParametriTrova(const QString &Composto, const QString &Variante, int IdAlternativa,
                                            TDateTime Data)
{
    // All four parameters of SQLTrova are filled at each call, as the dataset is reused from one
    // search to the next.
    FTrovaDataset->Params.ParamByName(QStringLiteral("Composto")).SetAsString(Codice(Composto));
    FTrovaDataset->Params.ParamByName(QStringLiteral("Variante")).SetAsString(Codice(Variante));
    FTrovaDataset->Params.ParamByName(QStringLiteral("Alternativa")).SetAsInteger(IdAlternativa);
    FTrovaDataset->Params.ParamByName(QStringLiteral("Data")).SetAsDate(Data);
}
