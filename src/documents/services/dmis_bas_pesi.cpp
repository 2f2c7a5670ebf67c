// The physical data of a document: packages, weights and volume of a row from its product and
// packaging, the header totals from the rows and the packing lists behind them, and the labour
// total from the rows' labour percentage. The header totals ask before overwriting values the user
// may have typed.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_scon01.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace
{
// ChiaveTesta is used twice under the same name: as the column of the rows table and as the field
// read from the head dataset.
struct TTabellaRighePesi {
    QString Locale;  // the work copy
    QString Azienda; // the company table, empty when only the work copy is handled
    QString ChiaveTesta;
};

// The rows table of a document type; an empty Locale for a type the totals do not handle.
TTabellaRighePesi TabellaRighePesi(int TipoDocumento)
{
    switch (TipoDocumento) {
    case 0: return {QStringLiteral("t_RigheBolleCli"), QStringLiteral("BolleCliRighe"), QStringLiteral("KBolleCliT")};
    case 1: return {QStringLiteral("t_RigheFattCli"), QStringLiteral("FattureCliRighe"), QStringLiteral("KFattCliT")};
    case 2: return {QStringLiteral("t_RigheOrdCli"), QStringLiteral("OrdiniCliRighe"), QStringLiteral("KOrdiniCliT")};
    case 4: return {QStringLiteral("t_RigheOffCli"), QStringLiteral("OfferteCliRighe"), QStringLiteral("KOfferteCliT")};
    case 16: return {QStringLiteral("t_LPRPrelieviR"), QStringLiteral("LPRPrelieviR"), QStringLiteral("KPrelieviT")};
    default: return {};
    }
}

// Being noreturn, it can close a switch or a test without a return after it: the code that follows
// runs only for handled types.
[[noreturn]] void TipoNonGestito(int TipoDocumento)
{
    throw EXError(QStringLiteral("Tipo documento %1 non gestito nel calcolo di pesi, volumi e manodopera").arg(TipoDocumento));
}

// SUM over no rows gives NULL, which the totals need as 0.
double Numero(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

bool InModificaPesi(TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// An edit or insert already under way is kept with its pending values, so it can be called at any
// point before writing.
void ModificaPesi(TDataSet *ds)
{
    if (!InModificaPesi(ds))
        ds->Edit();
}

// The dataset must already be in edit or insert; callers go through ModificaPesi first.
void ScriviNumero(TDataSet *ds, const QString &campo, double valore) { ds->FieldByName(campo)->SetAsFloat(valore); }

TXDatabase *DatabaseLocalePesi(TXDatabase *azienda)
{
    // The module's temporary database comes first, then the session's one by name. If neither
    // exists it throws rather than turn to the company database, as the work copies are looked for
    // only in the local one.
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    if (TXDatabase *db = ZEVSession().GetDatabase(QStringLiteral("LocalDatabase")))
        return db;
    Q_UNUSED(azienda);
    throw EXError(QStringLiteral("Database locale dei documenti non disponibile"));
}

TXDatabase *DatabaseAziendaPesi(TXDatabase *db)
{
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    return db;
}

// Arrotonda at six decimals, with the common case of a sum already on six decimals answered
// without going through the decimal digits (the result is the same grid value).
double Arrotonda6(double v)
{
    const double scalato = v * 1e6;
    const double intero = std::round(scalato);
    // 0.1 + 0.2 scales to about 300000.00000000006, close enough to 300000 to return 0.3 at once.
    // The 1e15 limit keeps the scaled value where a double still holds whole numbers exactly. A
    // value such as 0.1234565 lies between two grid points and goes to Arrotonda.
    if (std::abs(scalato - intero) < 1e-7 && std::abs(scalato) < 1e15)
        return intero / 1e6;
    return Arrotonda(6, v);
}

// Only an explicit Yes counts; closing the message in another way leaves the head as it is.
bool Conferma(const QString &domanda) { return MostraMessaggio(domanda, mtConfirmation, mbYes | mbNo, 0) == mrYes; }
} // namespace

// TipoCalcolo selects what is rewritten: -1 everything, 0 gross weight, 1 net weight, 2 volume, 3
// packages. The steps run packages, volume, weights, because the gross weight reads the number of
// packages from the row. The row is left in edit for the caller to post.
void TDMISBas::CalcolaPesiVolumeRigoDoc(TDataSet *TRighe, TDataSet *dsArticoli, int TipoCalcolo, int TipoDocumento,
                                        bool ArticoliProvv)
{
    if (!TRighe)
        throw EXError(QStringLiteral("Righe documento non indicate"));
    double pesoLordo = 0, pesoNetto = 0, volume = 0, pesoImballo = 0;
    QString umVolume;
    // With a product dataset at hand its current record is used, and ArticoliProvv has no part;
    // without one, the product is read from the company database by the row's IdProdotto.
    if (dsArticoli) {
        pesoLordo = NumeroCampo(dsArticoli, QStringLiteral("PesoLordo"));
        pesoNetto = NumeroCampo(dsArticoli, QStringLiteral("PesoNetto"));
        umVolume = TestoCampo(dsArticoli, QStringLiteral("UmVolume"));
        volume = NumeroCampo(dsArticoli, QStringLiteral("Volume"));
        TXlkTable *imballi = DMIBase ? DMIBase->Lookup(QStringLiteral("lkImballi")) : nullptr;
        if (imballi) {
            if (!imballi->Active())
                imballi->Open();
            // The packaging is the row's own IdImballo, not one of the product. If it is not found
            // its weight stays 0, and the gross weight comes from the product.
            if (imballi->Locate(QStringLiteral("IdImballo"), TestoCampo(TRighe, QStringLiteral("IdImballo")), {}))
                pesoImballo = NumeroCampo(imballi, QStringLiteral("Peso"));
        }
    } else {
        // The LEFT JOIN keeps the product when the row's packaging does not exist, with 0 as its
        // weight. A product not found leaves all the values at 0, and the row is then calculated
        // with those zeros.
        QSqlQuery q = DatabaseAziendaPesi(Database())->Esegui(
            QStringLiteral("SELECT A.PesoLordo, A.PesoNetto, A.UmVolume, A.Volume, ISNULL( I.Peso, 0 ) AS PesoImballo FROM ") +
            (ArticoliProvv ? QStringLiteral("ArticoliProvv A") : QStringLiteral("Articoli A")) +
            QStringLiteral("  LEFT JOIN Imballi I ON I.IdImballo = ") + QuotedStrN(TestoCampo(TRighe, QStringLiteral("IdImballo"))) +
            QStringLiteral(" WHERE IdProdotto = ") + QuotedStrN(TestoCampo(TRighe, QStringLiteral("IdProdotto"))));
        if (q.next()) {
            pesoLordo = Numero(q.value(0));
            pesoNetto = Numero(q.value(1));
            umVolume = q.value(2).toString();
            volume = Numero(q.value(3));
            pesoImballo = Numero(q.value(4));
        }
    }

    const bool gestPesiVolMod = ConfigDitta && ConfigDitta->SBAS01().FlGestPesiVolMod();
    // With FlTipoPesi 1 the product and packaging weights are in grams and 1000 brings them to
    // kilograms: 2500 becomes 2.5.
    const double divisore = ConfigDitta && ConfigDitta->SBAS01().FlTipoPesi() == 1 ? 1000.0 : 1.0;
    // With the setting off, rows of types 0, 1, 2 and 4 ignore the packaging weight, while type 16
    // keeps it. A zero here also turns conImballi off below.
    if (!gestPesiVolMod && TipoDocumento != 3 && TipoDocumento != 16)
        pesoImballo = 0;

    QString causale;
    // Not each rows table has the causale; an empty one is passed to the row type lookup instead.
    if (TField *c = TRighe->FindField(QStringLiteral("IdCausale")))
        causale = c->AsString();
    PTipoRigoDoc tipo = LeggiTipoRigoDoc(TipoDocumento, causale, InteroCampo(TRighe, QStringLiteral("TipoRigo")));
    // An unknown row type leaves the row untouched: it has not been put in edit yet.
    if (!tipo)
        return;
    QString campoQta;
    switch (TipoDocumento) {
    case 0:
    case 1:
    case 16: campoQta = QStringLiteral("Quantita"); break;
    case 2:
    case 4: campoQta = QStringLiteral("QuantitaOrd"); break;
    default: TipoNonGestito(TipoDocumento);
    }
    const double Q = NumeroCampo(TRighe, campoQta);
    // Placed after the checks that can return or throw, so a refused row is not left in edit.
    ModificaPesi(TRighe);

    const bool tutto = TipoCalcolo == -1;
    if (tutto || TipoCalcolo == 3) {
        const int decQta = Formati().GetDecimali(fnQuantita);
        // With the setting off a number of packages already present is kept, since the user may
        // have typed it; only a zero is filled in. With the setting on it is always recalculated.
        // A QtaImballo of 0 gives no packages, and 30 pieces in packages of 12 give 2.5, so 3.
        if (ConfrontaValori(decQta, NumeroCampo(TRighe, QStringLiteral("NumeroImballi")), 0) == 0 || gestPesiVolMod) {
            const double perImballo = NumeroCampo(TRighe, QStringLiteral("QtaImballo"));
            // Rounded up on the value at the quantity decimals, so 24.0000001 packages of 12 stay 2.
            const double imballi = perImballo != 0 ? std::ceil(Arrotonda(decQta, Q / perImballo)) : 0.0;
            ScriviNumero(TRighe, QStringLiteral("NumeroImballi"), imballi);
        }
    }
    // Written whatever TipoCalcolo is, so the unit follows the product even when only a weight was
    // asked for.
    TRighe->FieldByName(QStringLiteral("UmVolume"))->SetAsString(umVolume);

    // The volume goes by the document quantity alone, without FattConvProd: 10 pieces of 0.025
    // give 0.25. Rows that are not products get 0.
    if (tutto || TipoCalcolo == 2)
        ScriviNumero(TRighe, QStringLiteral("Volume"), tipo->FlProdotto ? Arrotonda(6, Q * volume) : 0.0);

    // Read back from the row, so it is the number just calculated above or the one that was kept.
    const double numeroImballi = NumeroCampo(TRighe, QStringLiteral("NumeroImballi"));
    const bool conImballi = pesoImballo > 0 && numeroImballi > 0;
    // For a row sold by the kilogram the quantity is itself the net weight, whatever the row type,
    // and no conversion factor is applied.
    if (TestoCampo(TRighe, QStringLiteral("IDUM")).compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0) {
        // Must come before the gross weight, whose ratio reads PesoNetto back from the row.
        if (tutto || TipoCalcolo == 1)
            ScriviNumero(TRighe, QStringLiteral("PesoNetto"), Q);
        // A product without net weight would divide by zero in the ratio, so its row keeps the
        // gross weight it had.
        if ((tutto || TipoCalcolo == 0) && tipo->FlProdotto && pesoNetto > 0) {
            double lordo;
            // With packaging, 4 packages of 500 grams on 20 kg give 500 * 4 / 1000 + 20 = 22.
            // Without it, a product of 1100 grams gross and 1000 net gives 1.1 * (20 / 1) = 22.
            if (conImballi)
                lordo = pesoImballo * numeroImballi / divisore + Q;
            else
                // The row's net weight is in kilograms and the product's in its own unit: the ratio
                // is taken on both in kilograms, so that grams give the same result as kilograms.
                lordo = pesoLordo / divisore * (NumeroCampo(TRighe, QStringLiteral("PesoNetto")) / (pesoNetto / divisore));
            ScriviNumero(TRighe, QStringLiteral("PesoLordo"), Arrotonda(3, lordo));
        }
    } else if (tipo->FlProdotto) {
        const double fatt = NumeroCampo(TRighe, QStringLiteral("FattConvProd"));
        if (tutto || TipoCalcolo == 0) {
            // With packaging the gross weight starts from the product's net weight and adds the
            // packages: 250 grams for 10 pieces at factor 1 is 2.5 kg, and 2 packages of 500 grams
            // make it 3.5. Without packaging the product's own gross weight is used.
            const double lordo = conImballi ? pesoNetto * Q * fatt / divisore + pesoImballo * numeroImballi / divisore
                                            : pesoLordo * Q * fatt / divisore;
            ScriviNumero(TRighe, QStringLiteral("PesoLordo"), Arrotonda(3, lordo));
        }
        if (tutto || TipoCalcolo == 1)
            ScriviNumero(TRighe, QStringLiteral("PesoNetto"), Arrotonda(3, pesoNetto * Q * fatt / divisore));
    } else {
        // Rows that are not products are set to zero, not skipped, so weights left from an earlier
        // product do not stay in the head totals.
        if (tutto || TipoCalcolo == 0)
            ScriviNumero(TRighe, QStringLiteral("PesoLordo"), 0);
        if (tutto || TipoCalcolo == 1)
            ScriviNumero(TRighe, QStringLiteral("PesoNetto"), 0);
    }
}

// Sums the rows, adds the packing lists behind them, then decides whether the head takes the
// result. Temp chooses the work copy instead of the stored rows, Messaggio allows the question to
// the user, and TipoOp 0 allows an empty head to be filled without asking.
void TDMISBas::CalcolaPesiVolumeTestaDoc(TDataSet *TTesta, int TipoOp, int TipoDocumento, bool Temp, bool Messaggio)
{
    if (!TTesta)
        throw EXError(QStringLiteral("Testata documento non indicata"));
    const TTabellaRighePesi t = TabellaRighePesi(TipoDocumento);
    // Types 2 and 4 are totalled only from the work copy, although their company table is known
    // and serves the labour total.
    if (t.Locale.isEmpty() || (!Temp && (TipoDocumento == 2 || TipoDocumento == 4)))
        TipoNonGestito(TipoDocumento);
    const bool bolleFatture = TipoDocumento == 0 || TipoDocumento == 1;
    const QString tabella = Temp ? t.Locale : t.Azienda;
    TXDatabase *db = Temp ? DatabaseLocalePesi(Database()) : DatabaseAziendaPesi(Database());

    // Rows of these three types stay out of the totals; without a configuration the numbers are
    // 36, 37 and 0.
    const int conai = ConfigDitta ? ConfigDitta->SCON01().TipoRigoConai() : 36;
    const int conaiSA = ConfigDitta ? ConfigDitta->SCON01().TipoRigoConaiSA() : 37;
    const int rae = ConfigDitta ? ConfigDitta->BBAS08().TipoRigoRAE() : 0;
    // The work copy is filtered by Stato and not by head key, so it must hold the rows of this
    // document alone. The stored rows are selected by the key in TTesta.
    QString condizioni = QStringLiteral(" WHERE ") +
                         (Temp ? QStringLiteral(" Stato < 3 ")
                               : t.ChiaveTesta + QStringLiteral(" = ") +
                                     QString::number(InteroCampo(TTesta, t.ChiaveTesta)));
    condizioni += QStringLiteral(" AND ( ( TipoRigo <> %1 ) AND ( TipoRigo <> %2 ) ) ").arg(conai).arg(conaiSA);
    condizioni += QStringLiteral(" AND ( TipoRigo <> %1 ) ").arg(rae);
    // Rows tied to a packing list are left out here because the totals of the packing heads, added
    // below, already include them; counting both would double the weights.
    if (bolleFatture)
        condizioni += QStringLiteral(" AND KPackingR = 0");

    double colli = 0, lordo = 0, netto = 0;
    {
        QSqlQuery q = db->Esegui(QStringLiteral("SELECT SUM( NumeroImballi ) AS NumeroColli, SUM( PesoLordo ) AS PesoLordo, "
                                                "SUM( PesoNetto ) AS PesoNetto FROM ") +
                                 tabella + condizioni);
        if (q.next()) {
            colli = Numero(q.value(0));
            lordo = Numero(q.value(1));
            netto = Numero(q.value(2));
        }
    }
    double volumeMC = 0, volumeAltri = 0;
    {
        // Read row by row because the unit decides which of the two sums a volume belongs to.
        QSqlQuery q = db->Esegui(QStringLiteral("SELECT UmVolume, Volume FROM ") + tabella + condizioni);
        while (q.next()) {
            const QString um = q.value(0).toString();
            // Cubic metres whatever the case the unit was typed in.
            if (QStringView(um).trimmed().compare(u"MC", Qt::CaseInsensitive) == 0)
                volumeMC = Arrotonda6(volumeMC + Numero(q.value(1)));
            else
                volumeAltri = Arrotonda6(volumeAltri + Numero(q.value(1)));
        }
    }
    // Whatever is not MC, an empty unit included, counts as cubic centimetres: 250000 becomes
    // 0.25, and with 1.5 in MC the total is 1.75.
    double volume = Arrotonda(6, volumeMC + Arrotonda(6, volumeAltri / 1000000.0));

    if (bolleFatture && Temp && ModuloAttivo(QStringLiteral("SPKG"))) {
        QStringList chiavi;
        {
            // The keys are collected first and passed as a list, since the work copy and the
            // packing tables are read from different databases and cannot be joined.
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT KPackingR FROM ") + tabella +
                                     QStringLiteral(" WHERE Stato < 3 AND KPackingR <> 0 GROUP BY KPackingR"));
            while (q.next())
                chiavi << QString::number(q.value(0).toLongLong());
        }
        if (!chiavi.isEmpty()) {
            // DISTINCT with the head's key counts a packing list once however many of its rows are
            // in the document, and keeps apart two lists with equal totals. Each list brings its
            // whole totals.
            QSqlQuery q = DatabaseAziendaPesi(Database())->Esegui(
                QStringLiteral("SELECT DISTINCT T.KPackingT, T.NumeroColli, T.PesoLordo, T.PesoNetto, T.TotaleVolume "
                               "FROM PackingTeste T INNER JOIN PackingRighe R ON R.KPackingT = T.KPackingT "
                               "WHERE R.KPackingR IN ( ") +
                chiavi.join(QStringLiteral(", ")) + QStringLiteral(" ) ORDER BY T.KPackingT"));
            while (q.next()) {
                colli += Numero(q.value(1));
                lordo += Numero(q.value(2));
                netto += Numero(q.value(3));
                volume = Arrotonda(6, volume + Numero(q.value(4)));
            }
        }
    }
    colli = Arrotonda(0, colli);
    lordo = Arrotonda(3, lordo);
    netto = Arrotonda(3, netto);

    // With a TipoOp other than 0, a result of all zeros does not propose to wipe what the head
    // holds.
    if (TipoOp != 0 && colli == 0 && lordo == 0 && netto == 0 && volume == 0)
        return;

    const QString cColli = QStringLiteral("NumeroColli"), cLordo = QStringLiteral("PesoLordo"),
                  cNetto = QStringLiteral("PesoNetto"), cVolume = QStringLiteral("TotaleVolume");
    const double hColli = NumeroCampo(TTesta, cColli), hLordo = NumeroCampo(TTesta, cLordo),
                 hNetto = NumeroCampo(TTesta, cNetto), hVolume = NumeroCampo(TTesta, cVolume);
    bool aggiorna = false;
    // The order of the tests matters. Type 16 without messages always takes the result; an empty
    // head with TipoOp 0 is filled silently; equal totals change nothing; only then is the user
    // asked. With Messaggio false a difference, such as 5 packages against 6, leaves the head as
    // it was.
    if (!Messaggio && TipoDocumento == 16) {
        aggiorna = true;
    } else if (TipoOp == 0 && ConfrontaValori(0, hColli, 0) == 0 && ConfrontaValori(3, hLordo, 0) == 0 &&
               ConfrontaValori(3, hNetto, 0) == 0 && ConfrontaValori(6, hVolume, 0) == 0) {
        aggiorna = true;
    } else if (ConfrontaValori(0, hColli, colli) == 0 && ConfrontaValori(3, hLordo, lordo) == 0 &&
               ConfrontaValori(3, hNetto, netto) == 0 && ConfrontaValori(6, hVolume, volume) == 0) {
        aggiorna = false;
    } else if (Messaggio) {
        const QString f3 = QStringLiteral("#,##0.000"), f6 = QStringLiteral("#,##0.000000");
        aggiorna = Conferma(
            QStringLiteral("Il totale colli, pesi, volume presente risulta diverso da quello ricalcolato.\n") +
            QStringLiteral("totale colli %1 ricalcolato %2").arg(FormatFloat(f3, hColli), FormatFloat(f3, colli)) +
            QStringLiteral("\n") +
            QStringLiteral("peso lordo %1 ricalcolato %2").arg(FormatFloat(f3, hLordo), FormatFloat(f3, lordo)) +
            QStringLiteral("\n") +
            QStringLiteral("peso netto %1 ricalcolato %2").arg(FormatFloat(f3, hNetto), FormatFloat(f3, netto)) +
            QStringLiteral("\n") +
            QStringLiteral("totale volume %1 ricalcolato %2").arg(FormatFloat(f6, hVolume), FormatFloat(f6, volume)) +
            QStringLiteral("\r\n") + QStringLiteral("Si vuole aggiornare il documento con i valori ricalcolati ? "));
    }
    if (!aggiorna)
        return;
    // The head is left in edit: the caller posts it with the rest of the document.
    ModificaPesi(TTesta);
    // The four values are written together, so the head does not mix typed and recalculated
    // totals.
    ScriviNumero(TTesta, cColli, colli);
    ScriviNumero(TTesta, cLordo, lordo);
    ScriviNumero(TTesta, cNetto, netto);
    ScriviNumero(TTesta, cVolume, volume);
}

// Returns the rows with a labour percentage, already open. The dataset belongs to FDataSet and is
// reused at each call: the caller closes it and must not keep it across another call. TTesta is
// read only when Temp is false.
TXSQLDataSet *TDMISBas::XSQLTotManodopera(int TipoDocumento, TDataSet *TTesta, bool Temp)
{
    const TTabellaRighePesi t = TabellaRighePesi(TipoDocumento);
    if (t.Locale.isEmpty() || TipoDocumento == 16)
        TipoNonGestito(TipoDocumento);
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTotManodopera"));
    q->Close();
    if (Temp) {
        // Set at each call because the same dataset serves both the local and the company
        // database.
        q->SetSQLConnection(DatabaseLocalePesi(Database()));
        q->SetCommandText(QStringLiteral("SELECT * FROM ") + t.Locale + QStringLiteral(" WHERE ") +
                          QStringLiteral(" Stato < 3 AND PercManodopera <> 0"));
    } else {
        q->SetSQLConnection(DatabaseAziendaPesi(Database()));
        // The head's key bound: read for every document saved, the statement is prepared once.
        q->SetCommandText(QStringLiteral("SELECT * FROM ") + t.Azienda + QStringLiteral(" WHERE ") +
                          QStringLiteral(" PercManodopera <> 0 AND ") + t.ChiaveTesta + QStringLiteral(" = :") +
                          t.ChiaveTesta);
        // Assigned after the command text, which is what introduces the parameter of that name.
        q->Params.ParamByName(t.ChiaveTesta).SetAsInteger(InteroCampo(TTesta, t.ChiaveTesta));
    }
    q->Open();
    return q;
}

// Adds the labour share of each row's value and offers the result to the head. A row that cannot
// be loaded throws before the head is touched, so no partial total is written.
void TDMISBas::CalcolaManodoperaTestaDoc(TDataSet *TTesta, int TipoOp, int TipoDocumento, int DecPrezzo, int DecValore,
                                         bool Temp, bool Messaggio)
{
    if (!TTesta)
        throw EXError(QStringLiteral("Testata documento non indicata"));
    TXSQLDataSet *q = XSQLTotManodopera(TipoDocumento, TTesta, Temp);
    struct TChiudi {
        TXSQLDataSet *Q;
        ~TChiudi() { Q->Close(); }
    } chiudi{q};
    double totale = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        TKRigoDoc rigo;
        if (!CaricaRigoDoc(TipoDocumento, *TTesta, *q, rigo))
            throw EXError(QStringLiteral("Errore in lettura dei valori della riga documento"));
        // Set after the loading, so the decimals asked for by the caller prevail over those the
        // row was loaded with.
        rigo.DecPrezzo = DecPrezzo;
        rigo.DecValore = DecValore;
        // The fixed price flag is read only for types 0 to 2; the test on the type comes first, so
        // for type 4 the field is not looked up.
        const bool forfait = TipoDocumento <= 2 && InteroCampo(q, QStringLiteral("FlPrezzoForf")) == 1;
        const double valore = CalcolaValoreRigoDoc(rigo, 3, forfait, QString(), false, false, false, false);
        // Each share is rounded before being added, so that the total matches the rounded rows:
        // with two decimals, three shares of 33.333 give 99.99 and not 100.00.
        totale += Arrotonda(DecValore, NumeroCampo(q, QStringLiteral("PercManodopera")) * valore / 100.0);
    }
    // Removes the binary residue that adding many rounded values can leave.
    totale = Arrotonda(DecValore, totale);

    const QString campo = QStringLiteral("TotaleManodopera");
    const double presente = NumeroCampo(TTesta, campo);
    bool aggiorna = false;
    // An empty total with TipoOp 0 is filled without asking. Otherwise a difference is written
    // only after a Yes, so with Messaggio false the stored value stays.
    if (TipoOp == 0 && ConfrontaValori(DecValore, presente, 0) == 0) {
        aggiorna = true;
    } else if (ConfrontaValori(DecValore, presente, totale) != 0 && Messaggio) {
        // Shows as many decimals as the comparison uses: 2 gives #,##0.00. A negative DecValore
        // counts as none, since a text cannot have a negative length.
        const QString f = QStringLiteral("#,##0.") + QString(qMax(DecValore, 0), QLatin1Char('0'));
        aggiorna = Conferma(QStringLiteral("Il totale manodopera presente risulta diverso da quello ricalcolato.\n") +
                            QStringLiteral("totale manodopera %1 ricalcolato %2").arg(FormatFloat(f, presente), FormatFloat(f, totale)) +
                            QStringLiteral("\r\n") + QStringLiteral("Si vuole aggiornare il documento con il valore ricalcolato ? "));
    }
    if (!aggiorna)
        return;
    // As with the weights, the head stays in edit and the caller posts it.
    ModificaPesi(TTesta);
    ScriviNumero(TTesta, campo, totale);
}
