// The stock levels of a product (per warehouse, per variant) and the negative-stock check of a
// movement or document row.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

using namespace MagComune;

namespace
{
// The four levels LeggiScorta reads, each at four depths.
const char *const LivelliScorta[] = {"ScortaMinima", "ScortaMassima", "LottoRiordino", "LottoProduzione"};

// The columns of one depth: the table's level, or -1 (not set) where the depth is not read or,
// for the warehouse, has no such level.
QString ColonneScorta(const char *alias, const char *suffisso, bool letta, bool lotti)
{
    // Each call yields four columns named level plus suffix, whatever the depth, so LeggiScorta
    // can pick one by name from any of the statements. For instance ("D", "Mag", true, false)
    // gives ISNULL( D.ScortaMinima, -1 ) AS ScortaMinimaMag and the same for ScortaMassima, then a
    // constant -1 for LottoRiordinoMag and LottoProduzioneMag.
    QStringList c;
    for (int i = 0; i < 4; ++i) {
        const QString nome = QLatin1String(LivelliScorta[i]) + QLatin1String(suffisso);
        // The unread case is tested first, so an empty alias gets as far as the last branch only
        // when the statement reads Articoli without one. That branch leaves a NULL as it is, while
        // an aliased column turns it into -1.
        if (!letta || (i >= 2 && !lotti))
            c << QStringLiteral("CAST( -1 AS FLOAT ) AS ") + nome;
        else if (*alias)
            c << QStringLiteral("ISNULL( %1.%2, -1 ) AS %3")
                     .arg(QLatin1String(alias), QLatin1String(LivelliScorta[i]), nome);
        else
            c << QLatin1String(LivelliScorta[i]) + QStringLiteral(" AS ") + nome;
    }
    return c.join(QStringLiteral(", "));
}

// The product's own minimum and its warehouse's (-1 when the warehouse sets none), and a variant's
// in every warehouse and in this one; no row for a warehouse without stock levels.
const char *const ScorteArticolo =
    "SELECT A.FlTipoCarico, A.ScortaMinima AS ScortaMinimaArt, ISNULL( D.ScortaMinima, -1 ) AS "
    "ScortaMinimaMag FROM "
    "Articoli A LEFT JOIN DettScorte D ON D.IdProdotto = A.IdProdotto AND D.IdMagazzino = :IdMagazzino LEFT "
    "JOIN "
    "Magazzini M ON ( M.IdMagazzino = :IdMagazzino ) WHERE A.IdProdotto = :IdProdotto AND ( ISNULL( "
    "M.FlEscludiScorta, 0 ) = 0 )";
// V is the variant's row with IdMagazzino 0, VM the one of the warehouse asked for. The joins are
// outer, so a missing level reads -1 and does not lose the product. An unknown warehouse keeps the
// row too, because its missing flag counts as 0.
const char *const ScorteVariante =
    "SELECT A.FlTipoCarico, A.ScortaMinima AS ScortaMinimaArt, ISNULL( D.ScortaMinima, -1 ) AS "
    "ScortaMinimaMag, "
    "ISNULL( V.ScortaMinima, -1 ) AS ScortaMinimaVar, ISNULL( VM.ScortaMinima, -1 ) AS ScortaMinimaVarMag "
    "FROM "
    "Articoli A LEFT JOIN DettScorte D ON D.IdProdotto = A.IdProdotto AND D.IdMagazzino = :IdMagazzino LEFT "
    "JOIN "
    "DettScorteVar V ON V.IdProdotto = A.IdProdotto AND V.IdVariante = :IdVariante AND V.IdMagazzino = 0 "
    "LEFT JOIN "
    "DettScorteVar VM ON VM.IdProdotto = A.IdProdotto AND VM.IdVariante = :IdVariante AND VM.IdMagazzino = "
    ":IdMagazzino LEFT JOIN Magazzini M ON ( M.IdMagazzino = :IdMagazzino ) WHERE A.IdProdotto = :IdProdotto "
    "AND ( "
    "ISNULL( M.FlEscludiScorta, 0 ) = 0 )";

bool NonImpostata(double v)
{
    // The comparison uses the decimals of quantities, not an exact test on doubles. Only -1 means
    // "not set": a level of 0 is a real one and stops the search at its depth.
    return ConfrontaValori(Formati().GetDecimali(fnQuantita), v, -1) == 0;
}
} // namespace

// --------------------------------------------------------------------------- stock levels

QString TDMIBMag::TestoLeggiScorte(bool FlGesScorte, bool FlGesVarianti, const QString &IdVariante,
                                   int IdMagazzino)
{
    // The two settings and the two keys choose one of four statements. A depth counts only when
    // its feature is switched on and its key is given, so a variant code is ignored when
    // FlGesVarianti is off. All four statements return the same sixteen column names.
    const bool variante = FlGesVarianti && !IdVariante.isEmpty();
    const bool magazzino = FlGesScorte && IdMagazzino != 0;
    // The warehouse and the variant are written into the text, the variant through QuotedStrN.
    // Only IdProdotto stays a parameter, so it is the only one the caller has to bind.
    const QString mag = QString::number(IdMagazzino);
    const QString var = QuotedStrN(IdVariante);
    // The inner join decides whether there is a row at all: a warehouse that does not exist, or
    // whose FlEscludiScorta is not 0, removes it and LeggiScorta then returns 0. The levels
    // themselves come through an outer join, so a warehouse without its own still leaves the
    // product's.
    const QString joinMag =
        QStringLiteral(" INNER JOIN Magazzini MG ON MG.IdMagazzino = ") + mag +
        QStringLiteral(" AND MG.FlEscludiScorta = 0  LEFT JOIN DettScorte D ON D.IdProdotto = "
                       "A.IdProdotto AND D.IdMagazzino = ") +
        mag;
    // The trailing space matters: the variant-only statement appends its WHERE straight after this
    // text.
    const QString joinVar =
        QStringLiteral(" LEFT JOIN DettScorteVar V ON V.IdProdotto = A.IdProdotto AND V.IdVariante = ") +
        var + QStringLiteral(" AND V.IdMagazzino = 0 ");
    // Here M is the variant's row for this warehouse in DettScorteVar. The warehouse table has the
    // alias MG in joinMag, so the two do not clash.
    if (variante && magazzino)
        return QStringLiteral("SELECT ") + ColonneScorta("A", "Art", true, true) + QStringLiteral(", ") +
               ColonneScorta("D", "Mag", true, false) + QStringLiteral(", ") +
               ColonneScorta("V", "Var", true, true) + QStringLiteral(", ") +
               ColonneScorta("M", "VarMag", true, true) + QStringLiteral(" FROM Articoli A") + joinMag +
               joinVar +
               QStringLiteral(
                   " LEFT JOIN DettScorteVar M ON M.IdProdotto = A.IdProdotto AND M.IdVariante = ") +
               var + QStringLiteral(" AND M.IdMagazzino = ") + mag +
               QStringLiteral(" WHERE A.IdProdotto = :IdProdotto");
    // With no warehouse there is no join to Magazzini, so FlEscludiScorta plays no part and a
    // known product gives its row.
    if (variante)
        return QStringLiteral("SELECT ") + ColonneScorta("A", "Art", true, true) + QStringLiteral(", ") +
               ColonneScorta("", "Mag", false, false) + QStringLiteral(", ") +
               ColonneScorta("V", "Var", true, true) + QStringLiteral(", ") +
               ColonneScorta("", "VarMag", false, false) + QStringLiteral(" FROM Articoli A") + joinVar +
               QStringLiteral("WHERE A.IdProdotto = :IdProdotto");
    if (magazzino)
        return QStringLiteral("SELECT ") + ColonneScorta("A", "Art", true, true) + QStringLiteral(", ") +
               ColonneScorta("D", "Mag", true, false) + QStringLiteral(", ") +
               ColonneScorta("", "Var", false, false) + QStringLiteral(", ") +
               ColonneScorta("", "VarMag", false, false) + QStringLiteral(" FROM Articoli A") + joinMag +
               QStringLiteral(" WHERE A.IdProdotto = :IdProdotto");
    return QStringLiteral("SELECT ") + ColonneScorta("", "Art", true, true) + QStringLiteral(", ") +
           ColonneScorta("", "Mag", false, false) + QStringLiteral(", ") +
           ColonneScorta("", "Var", false, false) + QStringLiteral(", ") +
           ColonneScorta("", "VarMag", false, false) +
           QStringLiteral(" FROM Articoli WHERE IdProdotto = :IdProdotto");
}

// The search goes from the most specific depth to the most general and stops at the first level
// that is set. With VarMag -1, Var -1, Mag 5 and Art 2 the result is 5. When no depth is set the
// result is the product's own -1, which differs from the 0 returned without a row.
double TDMIBMag::LeggiScorta(int Tipo, const QString &IdProdotto, const QString &IdVariante, int IdMagazzino)
{
    // Tipo is the index into LivelliScorta, so this guard must follow the length of that array.
    if (Tipo < 0 || Tipo > 3)
        return 0;
    // The dataset is fetched by name and reused between calls. It is closed before its text
    // changes, and the parameter is bound after that, since it belongs to the new text.
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiScorte"));
    q->Close();
    q->SetCommandText(TestoLeggiScorte(
        Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesScorte"), 0) != 0,
        Config(QStringLiteral("SVVA"), QStringLiteral("01"), QStringLiteral("FlGesVarianti"), 0) != 0,
        IdVariante, IdMagazzino));
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
    q->Open();
    // Without a row (a warehouse without levels, an unknown product) every depth reads 0.
    double risultato = 0;
    for (const char *profondita : {"VarMag", "Var", "Mag", "Art"}) {
        // The name joins level and depth: Tipo 1 at "Var" reads ScortaMassimaVar. For the two lot
        // levels the warehouse column is a constant -1, so the search passes on to the product.
        risultato = Numero(q, QLatin1String(LivelliScorta[Tipo]) + QLatin1String(profondita));
        if (!NonImpostata(risultato))
            break;
    }
    q->Close();
    return risultato;
}

// --------------------------------------------------------------------------- negative stock

bool TDMIBMag::CheckEsistenzaNegativa(int ParCFG, TDataSet *dsDati)
{
    // ParCFG sets how strict the check is: 0 skips it, 1 shows the warning but lets the row
    // through, and other values show it and refuse the row.
    if (ParCFG == 0)
        return true;
    const QString prodotto = Testo(dsDati, QStringLiteral("IdProdotto"));
    const int magazzino = Intero(dsDati, QStringLiteral("IdMagazzino"));
    const QString variante = Testo(dsDati, QStringLiteral("IdVariante"));
    // A location counts only where the product is kept by location.
    QString gruppo = Testo(dsDati, QStringLiteral("Gruppo"));
    // Clearing the location here affects everything below: the choice of statement, the minimum,
    // the bound value and the message. Without the registry services it is cleared as well.
    if (!gruppo.isEmpty() &&
        !(ServiziRegistri() && ServiziRegistri()->TestUbicazione(prodotto, magazzino, -1)))
        gruppo.clear();
    const QString lotto = Testo(dsDati, QStringLiteral("IdLotto"));
    const QString fase = Testo(dsDati, QStringLiteral("IdFase"));
    const QString dimensione =
        ModuloAttivo(QStringLiteral("MBAS")) ? Testo(dsDati, QStringLiteral("IdDimensioneD")) : QString();
    // One filled key is enough to need the detailed statements. The phase is left out because it
    // has a statement of its own, chosen before this flag is looked at.
    const bool dettaglio =
        !variante.isEmpty() || !gruppo.isEmpty() || !lotto.isEmpty() || !dimensione.isEmpty();
    const int decimali = Formati().GetDecimali(fnQuantita);

    // The minimum: none for a phase, a lot or a location, nor unless the company asks for it in
    // this check (FlCalcolaScorta 1 or 3).
    double minimo = 0;
    // The exemption by FlTipoCarico lies inside this block, so a row with a phase, a lot or a
    // location goes on to the stock sum whatever its product's kind.
    if (fase.isEmpty() && lotto.isEmpty() && gruppo.isEmpty()) {
        TXSQLDataSet scorte;
        scorte.SetSQLConnection(Database());
        // Lot and location are empty here, so dettaglio can come only from the variant or the
        // dimension. With a dimension alone the variant statement runs with an empty code, and its
        // variant columns are then not used.
        scorte.SetCommandText(QLatin1String(dettaglio ? ScorteVariante : ScorteArticolo));
        scorte.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
        scorte.Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(magazzino);
        // A null string is bound as empty text, here and for the sum below, because in SQL an
        // equality with NULL matches no row.
        if (dettaglio)
            scorte.Params.ParamByName(QStringLiteral("IdVariante"))
                .SetAsString(variante.isNull() ? QStringLiteral("") : variante);
        scorte.Open();
        const bool riga = !scorte.Eof();
        const int tipoCarico = riga ? Intero(&scorte, QStringLiteral("FlTipoCarico")) : 0;
        // Services and the kinds that are not stock are never short.
        if (riga && ((tipoCarico >= 10 && tipoCarico <= 13) || tipoCarico == 20)) {
            scorte.Close();
            return true;
        }
        const int calcola =
            Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlCalcolaScorta"), 0);
        if (riga && calcola != 0 && calcola != 2) {
            // Starting from -1 makes a row without a variant enter the warehouse and product steps
            // below. A minimum of 0 would already count as set.
            minimo = -1;
            if (dettaglio && !variante.isEmpty()) {
                // The order is the one of LeggiScorta: variant in this warehouse, variant
                // anywhere, warehouse, product. With -1 for the first and 4 for the second, the
                // minimum is 4 and the other two are not read.
                minimo = Numero(&scorte, QStringLiteral("ScortaMinimaVarMag"));
                if (NonImpostata(minimo))
                    minimo = Numero(&scorte, QStringLiteral("ScortaMinimaVar"));
            }
            if (NonImpostata(minimo)) {
                minimo = Numero(&scorte, QStringLiteral("ScortaMinimaMag"));
                if (NonImpostata(minimo))
                    minimo = Numero(&scorte, QStringLiteral("ScortaMinimaArt"));
            }
        }
        scorte.Close();
    }

    // The year of the working date (of today without one); its own calendar year when no warehouse
    // year covers it.
    const TDateTime oggi = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
    int esercizio = 0;
    {
        TXSQLDataSet *q = SQL(QStringLiteral("qProtMaga"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(oggi);
        q->Open();
        // Without a row the year comes from the date itself, so a working date in March 2024 gives
        // 2024. The value must be read before the dataset is closed.
        esercizio = q->Eof() ? QDateDaData(oggi).year() : Intero(q, QStringLiteral("Esercizio"));
        q->Close();
    }
    // The phase comes first: a row with both a phase and a lot uses the phase statement. The
    // bindings below follow the same choice, so a new parameter in one of the three statements
    // needs its line in the matching branch.
    TXSQLDataSet &somma = *SQL(QLatin1String(!fase.isEmpty() ? "XSQLCkEsNegativaF"
                                             : dettaglio     ? "XSQLCkEsNegativaL"
                                                             : "XSQLCkEsNegativa"));
    somma.Close();
    somma.Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
    somma.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
    somma.Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(magazzino);
    if (!fase.isEmpty() || dettaglio) {
        somma.Params.ParamByName(QStringLiteral("IdVariante"))
            .SetAsString(variante.isNull() ? QStringLiteral("") : variante);
        somma.Params.ParamByName(QStringLiteral("IdUbicazione"))
            .SetAsString(gruppo.isNull() ? QStringLiteral("") : gruppo);
        somma.Params.ParamByName(QStringLiteral("IdLotto"))
            .SetAsString(lotto.isNull() ? QStringLiteral("") : lotto);
    }
    // The phase statement takes the phase and the detail statement the dimension, on top of the
    // keys they share. The dimension is therefore not bound when a phase is given.
    if (!fase.isEmpty())
        somma.Params.ParamByName(QStringLiteral("IdFase")).SetAsString(fase);
    else if (dettaglio)
        somma.Params.ParamByName(QStringLiteral("IdDimensioneD"))
            .SetAsString(dimensione.isNull() ? QStringLiteral("") : dimensione);
    somma.Open();
    // No row and a NULL sum both count as a stock of zero, which passes when the minimum is 0 and
    // fails against a minimum of 5.
    const double esistenza =
        somma.Eof() || somma.Fields().at(0)->IsNull() ? 0.0 : somma.Fields().at(0)->AsFloat();
    somma.Close();
    // Stock equal to the minimum is enough: 5 against 5 passes, 3 against 5 leaves -2 and fails.
    // The quantity of the row is not read in this method, so the result rests on the stock the
    // statement returns.
    if (ConfrontaValori(decimali, esistenza - minimo, 0.0) >= 0)
        return true;

    // The message names only the keys that took part in the check, so a location cleared above
    // does not appear.
    QString m = QStringLiteral("Articolo <") + prodotto + QLatin1Char('>');
    if (!variante.isEmpty())
        m += QStringLiteral(" Variante <") + variante + QLatin1Char('>');
    if (!gruppo.isEmpty())
        m += QStringLiteral(" Ubicazione <") + gruppo + QStringLiteral(">\n");
    if (!lotto.isEmpty())
        m += QStringLiteral(" Lotto <") + lotto + QLatin1Char('>');
    if (!fase.isEmpty())
        m += QStringLiteral(" Fase <") + fase + QLatin1Char('>');
    m += QStringLiteral(" Magazzino <") + QString::number(magazzino) +
         QStringLiteral(">. Giacenza di magazzino insufficiente");
    MostraMessaggio(m, mtWarning, mbOK);
    return ParCFG == 1;
}
