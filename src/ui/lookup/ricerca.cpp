/*
 * Runs a search list described by a ".ric" descriptor: it loads the descriptor, builds the SELECT,
 * opens the query, arranges the grid columns and copies the chosen row into a form's dataset.
 * InitRicerca must succeed first, because it fills the column table and the search column that the
 * rest indexes. From then on a typed text, an arrow, a title click or a filter change goes through
 * CambiaOrdine, which decides whether to run, checks the text, and calls TestoSQL and Disponi. The
 * state is shared through RCampi (the conditions), iOrderBy (the search column) and V (descriptor
 * column to grid position). The free functions at the end work on the open query: PosizionaRicerca
 * moves it to the form's current value and ScriviSceltaRicerca writes the chosen row back.
 */
#include "ui/lookup/ricerca.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/regole_tk.h"
#include "ui/controls/scala.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QLocale>
#include <cmath>

// Closes each text pattern and replaces a leading "*" typed by the user.
QString CarattereJolly = QStringLiteral("%");
// Goes into the TOP clause, and a result of exactly this many rows raises AvvisoTop.
int MaxRecordRicerca = 1000;

namespace
{
const QColor kColoreMarcato(Qt::blue);

// Gives the first condition WHERE and the following ones AND; the caller shares one flag over all
// its calls, so empty conditions must be skipped before calling.
QString Riga(bool &primo, const QString &condizione)
{
    const QString r = (primo ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + condizione;
    primo = false;
    return r;
}

QString TraParentesi(const QString &condizione)
{
    return QStringLiteral("( ") + condizione + QStringLiteral(" )");
}

// Decides both whether TOP is written and whether a full count means a cut list, so the two uses
// cannot disagree.
bool ConTop(TTipoDataBase tipo)
{
    return tipo == tdbSQLServer || tipo == tdbSQLite;
}
} // namespace

// Reads the text with the default settings first, then with a point as decimal separator. Infinite
// and NaN values are refused because they have no SQL literal. On failure `sql` is left as it was.
bool NumeroRicerca(const QString &testo, QString &sql)
{
    double v = 0;
    bool ok = TryStrToFloat(testo, v);
    if (!ok) {
        TFormatSettings punto = FormatSettingsIT();
        punto.DecimalSeparator = QLatin1Char('.');
        ok = TryStrToFloat(testo, v, punto);
    }
    if (!ok || !std::isfinite(v))
        return false;
    // The C locale writes a decimal point whatever the user's settings, and the shortest form that
    // reads back to the same double: 12.50 becomes 12.5.
    sql = QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
    return true;
}

// Without a grid the state owns a column list of its own, so Disponi and LarghezzaColonne work
// without a null check. A list passed in stays the caller's and must outlive this object.
TStatoRicerca::TStatoRicerca(TXQuery *query, TColonneGriglia *colonne) : FQuery(query), FColonne(colonne)
{
    if (!FColonne) {
        FColonneProprie = std::make_unique<TColonneGriglia>();
        FColonne = FColonneProprie.get();
    }
    for (int i = 0; i < MaxCampiRicerca; ++i)
        V[i] = i;
}

TXDatabase *TStatoRicerca::Database() const
{
    return FQuery->Database();
}

// Finds and reads the descriptor, then replaces the columns, conditions and filter choices of the
// previous search and picks the search column. It does not open the query. InfoRic is already
// overwritten when a missing descriptor raises.
void TStatoRicerca::InitRicerca(TField *campo, const QString &codice, const QString &parametri,
                                const QString &file, int ordine, int colonna)
{
    InfoRic.vField = campo;
    InfoRic.vTipoRicerca = ordine;
    InfoRic.vColonna = colonna;
    QString nomeFile = file;
    QString nome = codice;
    // Only what follows the first bar is the code: "A|CLIENTI" gives "CLIENTI", and a code without
    // a bar is taken whole.
    const int barra = nome.indexOf(QLatin1Char('|'));
    if (barra >= 0)
        nome = nome.mid(barra + 1);
    if (nomeFile.isEmpty()) {
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral(
                "Impossibile trovare la ricerca. Il database associato al campo non è di tipo TXDatabase!"));
        nomeFile = db->GetNomeDescrittore(nome, QStringLiteral(".ric"));
    }
    InfoRic.vDescrittore = nomeFile;
    InfoRic.vCodiceRicerca = nome;
    const QString nonTrovato =
        QStringLiteral("Impossibile trovare il descrittore della ricerca '") + nome + QStringLiteral("'!");
    if (nomeFile.isEmpty() || !ZoomConfig().FileExist(nomeFile, nome))
        throw EXError(nonTrovato);
    QStringList righe;
    ZoomConfig().LoadFromFile(nomeFile, nome, righe);
    // Blank lines are dropped first, so that a descriptor made only of them counts as not found.
    righe.removeAll(QString());
    if (righe.isEmpty())
        throw EXError(nonTrovato);

    Opzioni = righe;
    Titolo = ValoreRicerca(righe, QStringLiteral("Descrizione"));
    vSelect = ValoreRicerca(righe, QStringLiteral("Select"));
    vWhere = ValoreRicerca(righe, QStringLiteral("Where"));
    vaddWHERE.clear();
    vOrderBy = ValoreRicerca(righe, QStringLiteral("OrderBY"));
    vFiltro = ValoreRicerca(righe, QStringLiteral("Filtro"));
    vDsFiltro = ValoreRicerca(righe, QStringLiteral("DsFiltro"));
    // Only the exact value "0" turns the automatic opening off; a missing entry leaves it on.
    // AutoOpenDescrittore keeps this setting, while AutoOpen is later switched on by Applica.
    AutoOpenDescrittore = ValoreRicerca(righe, QStringLiteral("AutoOpen")) != QLatin1String("0");
    AutoOpen = AutoOpenDescrittore;
    vWhereOpen = ValoreRicerca(righe, QStringLiteral("WhereOpen"));
    bool ok = false;
    const int autoOrder = ValoreRicerca(righe, QStringLiteral("AutoOrderBY")).trimmed().toInt(&ok);
    // Rerunning on an arrow needs a list that opens by itself and a non-zero number; a missing or
    // unreadable value counts as off.
    AutoOrderBY = AutoOpenDescrittore && ok && autoOrder != 0;
    MaxCampi = NumeroColonneRicerca(righe, nome);
    // The slots beyond MaxCampi are reset too, so no condition or caption of a previous descriptor
    // survives.
    for (int i = 0; i < MaxCampiRicerca; ++i) {
        TRCampi c;
        if (i < MaxCampi) {
            const TColonnaRicerca d = ColonnaRicerca(righe, i);
            c.Nome = NomeColonnaSelect(vSelect, i);
            c.Caption = d.Caption;
            // A width the descriptor's file gives is kept within a screen before scaling.
            const int larghezza = d.Larghezza > 0 ? LimitaSchermo(d.Larghezza) : d.Larghezza;
            // Only positive widths are scaled, and only enlarged. A negative width must stay
            // negative, since Disponi takes it as a request to measure the field.
            c.Width = larghezza > 0 && GetFattoreScala() > 100 ? ScalaValore(larghezza) : larghezza;
            c.Visible = d.Visibile;
            c.Desc = d.Discendente;
        }
        RCampi[i] = c;
        V[i] = i;
    }

    // A starting condition "field=value": the value is everything after the first "=", so "a=b=c"
    // looks for "b=c" in column a. An unknown field name is ignored.
    const int uguale = parametri.indexOf(QLatin1Char('='));
    if (uguale > 0) {
        const QString nomeParametro = parametri.left(uguale).trimmed();
        for (int i = 0; i < MaxCampi; ++i)
            if (ConfrontaNomiCampo(RCampi[i].Nome, nomeParametro)) {
                RCampi[i].Where = parametri.mid(uguale + 1);
                // The query is not open yet and the field's type cannot be read; without a type
                // CondizioneColonna would drop the condition. As the type is set here,
                // CambiaOrdine does not determine it again.
                RCampi[i].TipoCampo = tcTesto;
                break;
            }
    }

    ScelteFiltro.clear();
    SceltaFiltro = 0;
    if (!vFiltro.isEmpty()) {
        // The final ";" is added when missing so that removeLast always removes an empty piece:
        // "Attivi;Tutti" and "Attivi;Tutti;" both give two choices.
        QString ds = vDsFiltro;
        if (!ds.endsWith(QLatin1Char(';')))
            ds += QLatin1Char(';');
        ScelteFiltro = ds.split(QLatin1Char(';'));
        ScelteFiltro.removeLast();
    }

    // With three visible columns and a descriptor sorting by the second (index 1), `ordine` 0
    // gives column 1 and `ordine` 1 gives column 0. With no usable order they give columns 0 and
    // 1. With -1 the caller's `colonna` is used.
    int col = ordine == -1 ? colonna : 0;
    if (ordine == 0 || ordine == 1) {
        // The list opens sorted as the descriptor says, and what the user types searches that
        // column: the first order is the descriptor's column, the other one the first visible
        // column besides it. A descriptor that sorts by no column of the list leaves the first and
        // the second visible column.
        const int ordinata = ColonnaOrdineDescrittore();
        const bool visibile = ordinata >= 0 && RCampi[ordinata].Visible;
        col = -1;
        if (visibile && ordine == 0) {
            col = ordinata;
        } else {
            int visibili = 0;
            const int cercata = visibile ? 0 : ordine;
            for (int i = 0; i < MaxCampi && col < 0; ++i)
                if (RCampi[i].Visible && (!visibile || i != ordinata) && visibili++ == cercata)
                    col = i;
        }
        if (col < 0)
            col = 0;
    }
    if (col < 0 || col >= MaxCampi)
        col = 0;
    // The search column must be visible, since its title labels the search box; from a hidden one
    // the choice moves on to the next visible column.
    while (col < MaxCampi && !RCampi[col].Visible)
        ++col;
    if (col >= MaxCampi)
        throw EXError(QStringLiteral("Impossibile eseguire la ricerca: Tutti i campi sono invisibili!"));
    iOrderBy = col;
    // No column has this index, so the next CambiaOrdine cannot take itself for a repeat of the
    // last run.
    OldiOrderBy = -999;
}

// Conditions accumulate in vWhere, while vaddWHERE holds only the last one. "a=1 OR b=2" followed
// by "c=3" gives "( a=1 OR b=2 ) AND ( c=3 )". InitRicerca resets both, so call this after it; the
// query sees the condition at its next run.
void TStatoRicerca::AggiungiCondizione(const QString &condizione)
{
    if (condizione.trimmed().isEmpty())
        return;
    vaddWHERE = condizione;
    // An OR in one of them must not widen the other.
    vWhere = vWhere.trimmed().isEmpty()
                 ? condizione
                 : TraParentesi(vWhere) + QStringLiteral(" AND ") + TraParentesi(condizione);
}

// Turns the text kept in a column's Where into SQL for the column's type. An empty result means no
// condition: the type is still undefined or the text does not convert, and TestoSQL leaves the
// column out.
QString TStatoRicerca::CondizioneColonna(const TRCampi &c, TTipoDataBase tipo) const
{
    switch (c.TipoCampo) {
    case tcTesto: {
        // "ROS" becomes "ROS%" (starts with) and "*ROS" becomes "%ROS%" (contains). Only a star in
        // first position is translated.
        QString modello = c.Where;
        if (modello.startsWith(QLatin1Char('*')))
            modello = CarattereJolly + modello.mid(1);
        modello += CarattereJolly;
        return QStringLiteral("( ") + c.Nome + QStringLiteral(" LIKE ") + QuotedStrN(modello) +
               QStringLiteral(" )");
    }
    case tcNumerico: {
        QString numero;
        if (!NumeroRicerca(c.Where, numero))
            return QString();
        return QStringLiteral("( ") + c.Nome + QStringLiteral(" = ") + numero + QStringLiteral(" )");
    }
    case tcData: {
        TDateTime d;
        if (!TryStrToDate(c.Where, d))
            return QString();
        return QStringLiteral("( ") + c.Nome + QStringLiteral(" = ") + TXDatabase::FormatDataSQL(tipo, d) +
               QStringLiteral(" )");
    }
    default: return QString();
    }
}

// Builds the statement one clause a line from the current state without changing it. iOrderBy must
// be a valid column, as InitRicerca leaves it.
QStringList TStatoRicerca::TestoSQL(TTipoDataBase tipo) const
{
    QStringList sql;
    if (ConTop(tipo))
        sql << QStringLiteral("SELECT TOP ") + QString::number(MaxRecordRicerca) + QLatin1Char(' ') + vSelect;
    else
        sql << QStringLiteral("SELECT ") + vSelect;

    QStringList condizioni;
    for (int i = 0; i < MaxCampi; ++i)
        if (!RCampi[i].Where.isEmpty()) {
            const QString c = CondizioneColonna(RCampi[i], tipo);
            if (!c.isEmpty())
                condizioni << c;
        }
    // Choice 0 applies the descriptor's filter, 1 its negation, and any other value no filter at
    // all.
    QString filtro;
    if (!vFiltro.isEmpty()) {
        if (SceltaFiltro == 0)
            filtro = vFiltro;
        else if (SceltaFiltro == 1)
            filtro = QStringLiteral("NOT ( ") + vFiltro + QLatin1Char(')');
    }
    // Until AutoOpen is on, the list opens with the descriptor's own opening condition or with
    // "1=0". The latter returns no rows but still gives the result's columns, from which
    // CambiaOrdine learns the field types.
    const QString whereOpen =
        AutoOpen ? QString() : (vWhereOpen.isEmpty() ? QStringLiteral("1=0") : vWhereOpen);
    // The column conditions count as one piece: each already has its own brackets, so they are
    // joined with AND without further ones.
    const int pezzi = !whereOpen.isEmpty() + !condizioni.isEmpty() + !vWhere.isEmpty() + !filtro.isEmpty();
    // Each condition the descriptor or the caller gives is bracketed once another joins it.
    auto parte = [&](const QString &c) { return pezzi > 1 ? TraParentesi(c) : c; };
    bool primo = true;
    if (!whereOpen.isEmpty())
        sql << Riga(primo, parte(whereOpen));
    if (!condizioni.isEmpty())
        sql << Riga(primo, condizioni.join(QStringLiteral(" AND ")));
    if (!vWhere.isEmpty())
        sql << Riga(primo, parte(vWhere));
    // The negated filter already carries its brackets after NOT.
    if (!filtro.isEmpty())
        sql << Riga(primo, SceltaFiltro == 0 ? parte(filtro) : filtro);

    // The list is sorted by the search column, so that what is typed is searched where the eye
    // looks for it: the descriptor's own order holds while its column is the search column (or
    // when it sorts by no column of the list).
    const TRCampi &c = RCampi[iOrderBy];
    const int ordinata = ColonnaOrdineDescrittore();
    // With "CODICE" as the descriptor's order, searching by NOME sorts by NOME, and going back to
    // CODICE restores the whole descriptor order, secondary columns included.
    const bool ordineDescrittore = !vOrderBy.isEmpty() && (ordinata < 0 || ordinata == iOrderBy);
    QString ordine = QStringLiteral("ORDER BY ") + (ordineDescrittore ? vOrderBy : c.Nome);
    if (c.Desc)
        ordine += QStringLiteral(" DESC");
    sql << ordine;
    return sql;
}

// Returns the index of the list column the descriptor sorts by first, or -1. "COD DESC, NOME"
// gives the column COD; "A + B" has three words and gives -1.
int TStatoRicerca::ColonnaOrdineDescrittore() const
{
    // The first item of the order: a column alone, or followed by ASC or DESC; an expression is
    // no column of the list.
    const QStringList parole =
        vOrderBy.section(QLatin1Char(','), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parole.isEmpty() || parole.size() > 2)
        return -1;
    if (parole.size() == 2 && parole[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0 &&
        parole[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
        return -1;
    const QString primo = parole[0];
    for (int i = 0; i < MaxCampi; ++i)
        if (ConfrontaNomiCampo(RCampi[i].Nome, primo))
            return i;
    return -1;
}

// The typed text moves with the search column: the old column loses its condition and the new
// one's is overwritten. The text is not checked here; AssegnaTesto does that before the run.
void TStatoRicerca::SpostaColonnaRicerca(int colonna)
{
    if (colonna == iOrderBy)
        return;
    RCampi[iOrderBy].Where.clear();
    iOrderBy = colonna;
    RCampi[iOrderBy].Where = TestoRicerca;
}

// Matching by position keeps columns apart that share a name, and works for expressions. Null when
// the query is closed or the name is not found.
TField *TStatoRicerca::CampoColonna(int i) const
{
    if (!FQuery->Active())
        return nullptr;
    // The result's columns follow the `Select` list; a name is a fallback for odd lists.
    if (FQuery->FieldCount() == MaxCampi && i < FQuery->FieldCount())
        return FQuery->Fields().at(i);
    return FQuery->FindField(NomeSenzaPrefisso(RCampi[i].Nome));
}

// Puts the typed text into the search column's condition, in the form it was typed;
// CondizioneColonna converts it later. False means the text does not fit the column's type, the
// user has been told and the condition is unchanged.
bool TStatoRicerca::AssegnaTesto()
{
    TRCampi &c = RCampi[iOrderBy];
    if (TestoRicerca.isEmpty()) {
        // On the first run an empty box must not wipe the starting condition InitRicerca took from
        // `parametri`.
        if (!PrimaEsecuzione)
            c.Where.clear();
        return true;
    }
    switch (c.TipoCampo) {
    case tcTesto: c.Where = TestoRicerca; break;
    case tcNumerico: {
        QString numero;
        if (!NumeroRicerca(TestoRicerca, numero)) {
            MostraInformazione(QStringLiteral(
                "Il testo digitato non è un numero valido e non sarà utilizzato per la selezione!"));
            return false;
        }
        c.Where = TestoRicerca;
        break;
    }
    case tcData: {
        TDateTime d;
        if (!TryStrToDate(TestoRicerca, d)) {
            MostraInformazione(QStringLiteral(
                "Il testo digitato non è una data valida e non sarà utilizzato per la selezione!"));
            return false;
        }
        c.Where = TestoRicerca;
        break;
    }
    default: break;
    }
    return true;
}

// Handles arrows and Enter. The steps depend on their order: the current row is read before the
// query closes, the type is read from the old result before the text is checked against it, and
// the columns are laid out after the new result is open.
TStatoRicerca::TEsito TStatoRicerca::CambiaOrdine(TComando comando)
{
    const QString testo = TestoRicerca;
    QVariantList riga;
    const bool aperta = FQuery->Active();
    if (aperta && !FQuery->IsEmpty())
        for (TField *f : FQuery->Fields())
            riga << f->AsVariant();

    if (comando == cmSinistra || comando == cmDestra) {
        const int passo = comando == cmSinistra ? -1 : 1;
        int n = iOrderBy + passo;
        // Hidden columns are stepped over. Past either end the search column stays where it was.
        while (n >= 0 && n < MaxCampi && !RCampi[n].Visible)
            n += passo;
        if (n < 0 || n >= MaxCampi)
            return esBeep;
        SpostaColonnaRicerca(n);
    } else if (comando != cmEsegui) {
        return esNessuno;
    }

    // Nothing that shapes the statement has changed since the last run, so the query is not
    // repeated. A condition changed elsewhere is not noticed here, which is why RimuoviFiltri
    // forgets the last run first.
    if (iOrderBy == OldiOrderBy && testo == OldRicerca && AutoOpen == OldAutoOpen &&
        SceltaFiltro == OldOpzioni)
        return esNessuno;
    // Tests the descriptor's setting, not AutoOpen, because Applica has already switched AutoOpen
    // on by the time it gets here. The question comes before the memory of the last run is
    // updated, so after a No the same Enter asks again.
    if (!PrimaEsecuzione && comando == cmEsegui && testo.isEmpty() && !AutoOpenDescrittore &&
        Ui().Domanda(
            QStringLiteral("Attenzione: non è stato indicato nessun valore di ricerca; l'operazione potrebbe "
                           "richiedere tempo. Si desidera continuare?"),
            TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return esFermato;

    const int vecchioOrdine = OldiOrderBy;
    const QString vecchioTesto = OldRicerca;
    const bool vecchioAutoOpen = OldAutoOpen;
    const int vecchieOpzioni = OldOpzioni;
    OldiOrderBy = iOrderBy;
    OldRicerca = testo;
    OldAutoOpen = AutoOpen;
    OldOpzioni = SceltaFiltro;
    // An arrow only changes the label when the list does not reorder by itself. The memory is
    // invalidated so that the next Enter runs even with the same text.
    if (comando != cmEsegui && !AutoOrderBY) {
        OldiOrderBy = -999;
        PrimaEsecuzione = false;
        return esEtichette;
    }

    TRCampi &c = RCampi[iOrderBy];
    // The type can be learnt only from a result that is already open. It is kept once found; while
    // it stays undefined the column's text gives no condition.
    if (aperta && c.TipoCampo == tcNonDefinito)
        if (TField *f = CampoColonna(iOrderBy)) {
            const TFieldType t = f->DataType();
            if (t == ftString || t == ftWideString)
                c.TipoCampo = tcTesto;
            else if (IsTipoNumerico(t))
                c.TipoCampo = tcNumerico;
            else if (t == ftDate || t == ftDateTime || t == ftTimeStamp)
                c.TipoCampo = tcData;
        }
    if (!AssegnaTesto()) {
        // Not a run: the next Enter checks the text again.
        OldiOrderBy = vecchioOrdine;
        OldRicerca = vecchioTesto;
        OldAutoOpen = vecchioAutoOpen;
        OldOpzioni = vecchieOpzioni;
        return esFermato;
    }

    TXDatabase *db = Database();
    // Without a database the type is unknown and the statement gets no TOP.
    const TTipoDataBase tipo = db ? db->TipoDataBase() : tdbSconosciuto;
    const QStringList sql = TestoSQL(tipo);
    FQuery->Close();
    FQuery->SetSQL(sql);
    try {
        FQuery->Open();
    } catch (const std::exception &e) {
        OkAbilitato = false;
        AvvisoTop = false;
        PrimaEsecuzione = false;
        MostraErrore(QStringLiteral("Impossibile aprire la selezione: <") + sql.join(QLatin1Char('\n')) +
                     QStringLiteral(">!\n\n") + QString::fromUtf8(e.what()));
        return esErrore;
    }
    const int righe = FQuery->RecordCount();
    // A list of exactly MaxRecordRicerca rows is reported as cut even if no further row exists,
    // since the count cannot tell the two apart.
    AvvisoTop = ConTop(tipo) && righe == MaxRecordRicerca;
    OkAbilitato = righe > 0;
    // Goes back to the row that was current before the run, comparing all its columns. A different
    // number of fields would pair values with the wrong columns.
    if (!riga.isEmpty() && riga.size() == FQuery->FieldCount()) {
        QStringList nomi;
        for (TField *f : FQuery->Fields())
            nomi << f->FieldName();
        // Finding the old row again is a convenience; its failure must not turn a successful run
        // into an error.
        try {
            FQuery->Locate(nomi.join(QLatin1Char(';')), riga.size() == 1 ? riga.first() : QVariant(riga), {});
        } catch (const std::exception &) {
        }
    }
    Disponi();
    PrimaEsecuzione = false;
    return esEseguito;
}

// AutoOpen stays on from here, so later runs no longer use the opening condition. The change also
// keeps the first such run from being taken for a repeat.
TStatoRicerca::TEsito TStatoRicerca::Applica()
{
    AutoOpen = true;
    return CambiaOrdine();
}

// Makes the clicked column the search column, carrying the typed text along. `colonnaGriglia` is a
// grid position, not a descriptor index: hidden columns go last in the grid, so the two can
// differ.
TStatoRicerca::TEsito TStatoRicerca::TitoloCliccato(int colonnaGriglia)
{
    const int i = ColonnaDescrittore(colonnaGriglia);
    if (i < 0)
        return esBeep;
    if (i == iOrderBy)
        return esNessuno;
    const int vecchia = iOrderBy;
    const QString vecchioTesto = RCampi[vecchia].Where;
    const QString nuovoTesto = RCampi[i].Where;
    SpostaColonnaRicerca(i);
    const TEsito esito = CambiaOrdine();
    // SpostaColonnaRicerca has cleared one condition and overwritten the other, so both are put
    // back along with the index. A No to the confirmation question ends here too.
    if (esito == esFermato) {
        // The text does not suit the new column (a name on a number): nothing moves.
        RCampi[i].Where = nuovoTesto;
        iOrderBy = vecchia;
        RCampi[vecchia].Where = vecchioTesto;
    }
    return esito;
}

TStatoRicerca::TEsito TStatoRicerca::RimuoviFiltri()
{
    // A condition on another column may go while the search box stays as it was: always a run.
    DimenticaUltimaEsecuzione();
    // This also removes the starting condition that came from `parametri`; the descriptor's Where
    // and the filter choice remain.
    for (int i = 0; i < MaxCampi; ++i)
        RCampi[i].Where.clear();
    TestoRicerca.clear();
    return CambiaOrdine();
}

int TStatoRicerca::ColonnaDescrittore(int colonnaGriglia) const
{
    for (int i = 0; i < MaxCampi; ++i)
        if (V[i] == colonnaGriglia)
            return i;
    return -1;
}

// Rebuilds the grid columns from the open result and records in V where each one went. With A
// visible, B hidden and C visible the grid shows A, C, B and V becomes 0, 2, 1. Starting from an
// empty list also removes the marks of the previous run.
void TStatoRicerca::Disponi()
{
    TColonneGriglia &col = *FColonne;
    col.Clear();
    if (!FQuery->Active())
        return;
    // Visible columns first, in the descriptor's order; hidden ones at the end.
    int n = 0;
    for (int passo = 0; passo < 2; ++passo)
        for (int i = 0; i < MaxCampi; ++i) {
            const TRCampi &c = RCampi[i];
            if (c.Visible != (passo == 0))
                continue;
            TField *f = CampoColonna(i);
            if (!f)
                continue;
            TColonnaGriglia &g = col.Add(f->FieldName());
            g.Title = c.Caption.isEmpty() ? f->DisplayLabel() : c.Caption;
            // Zero is a real width; only a negative one asks for the width to be computed from the
            // field.
            if (c.Width >= 0)
                g.Width = c.Width;
            else
                g.Width = LarghezzaCampo(f);
            g.Visible = c.Visible;
            if (!c.Visible)
                g.Width = 0;
            V[i] = n++;
        }
    for (int i = 0; i < MaxCampi; ++i) {
        TRCampi &c = RCampi[i];
        if (V[i] >= col.Count())
            continue;
        TColonnaGriglia &g = col.Colonna(V[i]);
        // The plain title is saved before the asterisks are added, so that Etichetta shows it
        // without them.
        c.OriginalCaption = g.Title;
        if (!c.Where.isEmpty()) {
            g.Title = c.OriginalCaption + QStringLiteral("**");
            g.TitoloGrassetto = true;
            g.ColoreTitolo = kColoreMarcato;
        }
    }
}

// The caption is set by Disponi, so the label is meaningful only after a successful run.
QString TStatoRicerca::Etichetta() const
{
    return RCampi[iOrderBy].OriginalCaption + QLatin1Char(':');
}

// A fixed 40 plus the visible widths: columns of 100 and 60 give 200.
int TStatoRicerca::LarghezzaColonne() const
{
    int w = 40;
    for (int i = 0; i < FColonne->Count(); ++i)
        if ((*FColonne)[i].Visible)
            w += (*FColonne)[i].Width;
    return w;
}

// ---------------------------------------------------------------- the chosen row

QString ColonnaAssociata(const QStringList &assocCampi, const QString &campo)
{
    // The lines read "field=column". With "CodCli=CODICE" the field CODCLI gives CODICE; the first
    // matching line wins, and an unmapped field gives its own name.
    for (const QString &voce : assocCampi) {
        const int p = voce.indexOf(QLatin1Char('='));
        if (p > 0 && voce.left(p).trimmed().compare(campo, Qt::CaseInsensitive) == 0)
            return voce.mid(p + 1).trimmed();
    }
    return campo;
}

namespace
{
// The result's fields may carry the bare column name or the name as written in the mapping, so
// both are tried. Null when neither exists.
TField *ColonnaScelta(TXQuery &q, const QString &colonna)
{
    if (TField *f = q.FindField(NomeSenzaPrefisso(colonna)))
        return f;
    return q.FindField(colonna);
}

// Copies one "field=column" line. A line without a field name is ignored, but a column the result
// lacks raises, so that a wrong mapping does not go unnoticed.
void Copia(TXQuery &q, TDataSet *ds, const QString &voce)
{
    const int p = voce.indexOf(QLatin1Char('='));
    if (p <= 0)
        return;
    TField *sorgente = ColonnaScelta(q, voce.mid(p + 1).trimmed());
    if (!sorgente)
        throw EXError(QStringLiteral("Colonna '") + voce.mid(p + 1).trimmed() +
                      QStringLiteral("' non trovata nella ricerca!"));
    ds->FieldByName(voce.left(p).trimmed())->SetAsVariant(sorgente->AsVariant());
}
} // namespace

// Writes the current row of the list into the field's dataset, putting it in edit if needed. It
// does not post: the record is left open for the caller. With no dataset or no current row nothing
// is touched.
void ScriviSceltaRicerca(TXQuery &q, TField *campo, const QStringList &assocCampi)
{
    TDataSet *ds = campo ? campo->DataSet() : nullptr;
    if (!ds || !q.Active() || q.IsEmpty())
        return;
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    QStringList righe;
    for (const QString &r : assocCampi)
        if (r.contains(QLatin1Char('=')))
            righe << r;
    auto nomeCampoRiga = [](const QString &r) { return r.left(r.indexOf(QLatin1Char('='))).trimmed(); };

    TField *destinazione = campo;
    // For a lookup field the value to write belongs in its first key field.
    if (campo->Lookup()) {
        const QStringList chiavi = DividiNomiCampi(campo->KeyFields);
        destinazione = chiavi.isEmpty() ? nullptr : ds->FieldByName(chiavi.first());
    }
    // The first line is taken as the one for the field itself. With "CodCli=CODICE" and
    // "RagSoc=NOME" on the field CodCli, CODICE is written here and the loop starts from the
    // second line. If the first line names another field, the loop starts from it.
    bool primaUsata = campo->Lookup();
    if (destinazione) {
        // The field takes its mapped column; a field its lines do not name takes the column of its
        // own name, else the first column (the code): the choice is never dropped.
        const QString colonna = ColonnaAssociata(righe, destinazione->FieldName());
        TField *sorgente = ColonnaScelta(q, colonna);
        if (!sorgente && q.FieldCount() > 0)
            sorgente = q.Fields().first();
        if (sorgente)
            destinazione->SetAsVariant(sorgente->AsVariant());
        if (!campo->Lookup() && !righe.isEmpty() &&
            nomeCampoRiga(righe.first()).compare(destinazione->FieldName(), Qt::CaseInsensitive) == 0)
            primaUsata = true;
    }
    for (int i = primaUsata ? 1 : 0; i < righe.size(); ++i)
        Copia(q, ds, righe.at(i));
}

// Pairs result columns with the form's values for the fields both have. The column name is taken
// by position from the result, since it may differ from the name in `Select`.
bool CampiPosizione(const TStatoRicerca &stato, TDataSet *formDataSet, QStringList &colonne,
                    QVariantList &valori)
{
    colonne.clear();
    valori.clear();
    if (!formDataSet || !stato.Query()->Active())
        return false;
    const TXQuery &q = *stato.Query();
    for (int i = 0; i < stato.MaxCampi && i < q.FieldCount(); ++i) {
        TField *f = formDataSet->FindField(NomeSenzaPrefisso(stato.RCampi[i].Nome));
        // Only fields stored in the table can be compared with the list; calculated and lookup
        // ones are left out.
        if (!f || f->FieldKind() != fkData)
            continue;
        colonne << q.Fields().at(i)->FieldName();
        valori << f->AsVariant();
    }
    return !colonne.isEmpty();
}

// Moves the list to the row matching the form. Outside a lookup it compares all the common columns
// exactly; with several mapping lines it uses all their pairs; otherwise a single key value. If
// nothing can be compared the cursor stays put.
void PosizionaRicerca(TStatoRicerca &stato, TDataSet *formDataSet, TField *campo, const QString &testo,
                      bool lookup, const QStringList &assocCampi)
{
    TXQuery &q = *stato.Query();
    if (!q.Active() || q.IsEmpty())
        return;
    try {
        if (!lookup) {
            QStringList colonne;
            QVariantList valori;
            if (CampiPosizione(stato, formDataSet, colonne, valori))
                q.Locate(colonne.join(QLatin1Char(';')),
                         valori.size() == 1 ? valori.first() : QVariant(valori), {});
            return;
        }
        const TLocateOptions parziale = TLocateOptions(loCaseInsensitive) | loPartialKey;
        QStringList righe;
        for (const QString &r : assocCampi)
            if (r.contains(QLatin1Char('=')))
                righe << r;
        TDataSet *ds = campo ? campo->DataSet() : formDataSet;
        if (righe.size() > 1 && ds) {
            QStringList colonne;
            QVariantList valori;
            for (const QString &r : righe) {
                const int p = r.indexOf(QLatin1Char('='));
                TField *f = ds->FindField(r.left(p).trimmed());
                TField *c = ColonnaScelta(q, r.mid(p + 1).trimmed());
                // One missing pair abandons the search, because the remaining ones could stop on a
                // row that matches only in part.
                if (!f || !c)
                    return;
                colonne << c->FieldName();
                valori << f->AsVariant();
            }
            q.Locate(colonne.join(QLatin1Char(';')), QVariant(valori), parziale);
            return;
        }
        if (!campo)
            return;
        TField *chiave = campo;
        QString valore = testo;
        // `testo` is used only for an ordinary field; for a lookup field the value comes from its
        // key.
        if (campo->Lookup() && ds) {
            const QStringList chiavi = DividiNomiCampi(campo->KeyFields);
            chiave = chiavi.isEmpty() ? nullptr : ds->FindField(chiavi.first());
            if (!chiave)
                return;
            valore = chiave->AsString();
        }
        if (valore.isEmpty())
            return;
        TField *c = ColonnaScelta(q, ColonnaAssociata(righe, chiave->FieldName()));
        // Errors are dropped on purpose below: the list is already open and usable even when it
        // cannot be positioned.
        if (c)
            q.Locate(c->FieldName(), valore, parziale);
    } catch (const std::exception &) {
    }
}
