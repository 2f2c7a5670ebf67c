/*
 * Builds the data forms of the code tables from a list of facts, so that one constructor serves
 * them all. The list is created once, on first use, and each form keeps a reference into it. The
 * constructor points tMain at the table, then walks the columns in order, creating one control per
 * column and filing it under its field name. Where a table has description columns, the form also
 * hooks DSMain's data-change event, so that the texts beside the codes are read again as the
 * record changes. The thin form classes find their facts by class name and are registered at the
 * end.
 */
#include "crm/lists/tables/tabelle_codici.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/formati.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_scelte.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace
{

using T = TTipoColonnaCodice;

// Field names are read as Latin-1 but labels as UTF-8, since labels may carry accented letters.
// Left empty, the label makes the constructor put the edit beside the control before it. With
// intero set, a text code is typed with the integer number format although the column stays a
// text.
TColonnaCodice Testo(const char *campo, int caratteri, const char *etichetta = "", bool intero = false)
{
    return {QString::fromLatin1(campo), T::Testo, caratteri, QString::fromUtf8(etichetta), intero, {}};
}
// The character count stays 0 because the constructor gives numbers a fixed width and never reads
// it.
TColonnaCodice Numero(const char *campo, const char *etichetta = "", bool intero = false)
{
    return {QString::fromLatin1(campo), T::Numero, 0, QString::fromUtf8(etichetta), intero, {}};
}
// The label is required here, so a memo starts a row of its own. With largo the box is 520 by 120
// pixels, otherwise 420 by 72.
TColonnaCodice Memo(const char *campo, const char *etichetta, bool largo = false)
{
    return {QString::fromLatin1(campo), largo ? T::MemoLargo : T::Memo, 0, QString::fromUtf8(etichetta), false, {}};
}
// The column is always FlUtilizzo. The label becomes the check box's own text, so no separate
// label is made for it.
TColonnaCodice Obsoleto() { return {QStringLiteral("FlUtilizzo"), T::Obsoleto, 0, QStringLiteral("Obsoleto"), false, {}}; }
// The values are not given here: the constructor asks the dictionary for them when the form is
// built.
TColonnaCodice Elenco(const char *campo, const char *etichetta)
{
    return {QString::fromLatin1(campo), T::Elenco, 0, QString::fromUtf8(etichetta), false, {}};
}
TColonnaCodice Data(const char *campo, const char *etichetta)
{
    return {QString::fromLatin1(campo), T::Data, 0, QString::fromUtf8(etichetta), false, {}};
}
// The name is only a key to find the label again; it is never bound to a field of the table. The
// statement must end where the code's literal goes, as in "... WHERE IdTesto = ", and the column
// must come right after the code it describes.
TColonnaCodice Descrizione(const char *campo, int caratteri, const char *sql)
{
    return {QString::fromLatin1(campo), T::Descrizione, caratteri, QString(), false, QString::fromLatin1(sql)};
}

QStringList Nomi(std::initializer_list<const char *> nomi)
{
    QStringList l;
    for (const char *n : nomi)
        l << QString::fromLatin1(n);
    return l;
}

// The first element of colonne must be the key: Chiave() returns it, and the form takes from it
// the index field and the control that gets the focus first.
TFattiTabellaCodici Fatti(const char *scelta, const char *classe, const char *titolo, const char *tabella,
                          QList<TColonnaCodice> colonne, QStringList nascoste = {})
{
    return {QString::fromLatin1(scelta), QString::fromLatin1(classe), QString::fromUtf8(titolo),
            QString::fromLatin1(tabella), std::move(colonne), std::move(nascoste)};
}

// A new plain table needs an entry here, a class in the header whose constructor passes the same
// class name, and a line in RegistraTabelleCodici. If the names differ by more than case, building
// the form raises an error.
QList<TFattiTabellaCodici> CreaTabelle()
{
    // Sets of hidden columns shared by several tables. The second and third hold the same three
    // names in a different order.
    const QStringList postUtil = Nomi({"kPostIN", "FlUtilizzo"});
    const QStringList trf = Nomi({"FlStatoTrf", "kPostIN", "kTrasferimento"});
    const QStringList postTrf = Nomi({"kPostIN", "kTrasferimento", "FlStatoTrf"});
    return {
        Fatti("WLRA0002F", "TFwlra0002f", "Fonti acquisizione anagrafiche", "xcom_FontiAcq",
              {Testo("IdFonte", 8, "Codice Fonte:", true), Testo("DsFonte", 100)}),
        Fatti("WLRA0003F", "TFwlra0003f", "Gruppi Attività", "xcom_GruppiAttivita",
              {Testo("IdGruppo", 10, "Gruppo Attività:"), Testo("DsGruppo", 50)}),
        Fatti("WLRA0004F", "TFwlra0004f", "Gruppi Utenti", "xcom_GruppiUtenti",
              {Testo("IdGruppo", 8, "Codice Gruppo:", true), Testo("DsGruppo", 40), Memo("Note", "Note:", true)},
              postUtil),
        Fatti("WLRA0005F", "TFwlra0005f", "Tipologie Anagrafiche", "xcom_TipoAnagrafica",
              {Testo("IdTipologia", 8, "Codice Tipologia:", true), Testo("DsTipologia", 100)}),
        Fatti("WLRA0012F", "TFwlra0012f", "Stato Anagrafiche", "xcom_StatoAnagr",
              {Numero("IdStato", "Stato Anagrafica:"), Testo("DsStato", 100)}),
        Fatti("WLRA0021F", "TFwlra0021f", "Definizione Gruppi Agenti", "xcom_GruppiAgenti",
              {Testo("IdGruppo", 8, "Codice Gruppo:", true), Testo("DsGruppo", 40), Memo("Note", "Note:", true)},
              postUtil),
        Fatti("WLRA0025F", "TFwlra0025f", "Definizione Qualifiche Contatti", "xcom_QualificheCont",
              {Testo("IdQualifica", 3, "Codice Qualifica:"), Testo("Qualifica", 50)}, trf),
        Fatti("WLRA0035F", "TFwlra0035f", "Tipologie pratiche", "xcom_TipoPratic",
              {Testo("IdTipoPra", 8, "Tipo Pratica:", true), Testo("DsTipoPra", 50)}),
        Fatti("WLRA0036F", "TFwlra0036f", "Gestione risorse", "xcom_Risorse",
              {Numero("IdOperatore", "Codice risorsa:"), Testo("DsRisorsa", 30), Memo("Note", "Note:", true)},
              Nomi({"kPostIN", "FlUtilizzo", "kTrasferimento"})),
        Fatti("WLRA0041F", "TFwlra0041f", "Classi Fatturato Annuo", "xcom_FattAnnuo",
              {Numero("IdFattAnnuo", "Classe Fatturato:"), Testo("DsFattAnnuo", 50, "Descrizione:")},
              Nomi({"kPostIN", "FlStatoTrf", "kTrasferimento"})),
        Fatti("WLRA0044F", "TFwlra0044f", "Tipologie Attività", "xcom_TipologiaAtt",
              {Numero("IdTipologiaAtt", "Codice Tipologia:"), Testo("DsTipologiaAtt", 50)}),
        Fatti("WLRA0046F", "TFwlra0046f", "Categorie Allegati", "xcom_CategAllegati",
              {Testo("IdCategoria", 8, "Codice Categoria:"), Testo("DsCategoria", 30, "Descrizione:")}, postUtil),
        Fatti("WLRA0047F", "TFwlra0047f", "Sotto Categorie Allegati", "xcom_SottoCatAllegati",
              {Testo("IdSottoCategoria", 8, "Cod.Sottocategoria:"), Testo("DsSottoCategoria", 30, "Descrizione:")},
              postUtil),
        Fatti("WLRA0058F", "TFwlra0058f", "Tipologie Stato Civile", "xcom_StatoCivile",
              {Numero("IdStatoCivile", "Codice Stato Civile:"), Testo("DsStatoCivile", 100, "Descrizione:")}),
        Fatti("WLRA0059F", "TFwlra0059f", "Tipologie Priorità", "xcom_TipoPriorita",
              {Testo("IdPriorita", 8, "Codice Priorita:", true), Testo("DsPriorita", 100),
               Memo("Note", "Note varie:")}),
        Fatti("WLRA0060F", "TFwlra0060f", "Tipologie Periodicita Visite", "xcom_TipoPeriodicita",
              {Testo("IdPeriodicita", 8, "Codice Periodicita:", true), Testo("DsPeriodicita", 100),
               Memo("Note", "Note varie:"), Numero("Giorni", "Giorni Periodicità:")},
              trf),
        Fatti("WLRA0061F", "TFwlra0061f", "Tipologie Esiti Trattative", "xcom_TipoEsitiTrattative",
              {Testo("IdTipoEsitoTra", 8, "Codice Tipo Esito:", true), Testo("DsEsito", 100),
               Elenco("FlStato", "Stato Esito Trattativa:")},
              trf),
        Fatti("WLRA0065F", "TFwlra0065f", "Tipologia Trattative", "xcom_TipoTrattativa",
              {Testo("IdTipoTrattativa", 10, "Tipo Trattativa:", true), Testo("DsTipoTrattativa", 50, "Descrizione:"),
               Memo("DsNote", "Note:")},
              Nomi({"kPostIN", "FlUtilizzo", "FlStatoTrf", "kTrasferimento"})),
        Fatti("WLRA0066F", "TFwlra0066f", "Classi Numero Dipendenti", "xcom_NumDip",
              {Numero("IdNumDip", "Codice Classe Num.Dip:"), Testo("DsNumDip", 50, "Descrizione:")},
              Nomi({"kPostIN", "FlStatoTrf", "kTrasferimento"})),
        Fatti("WLRA0068F", "TFwlra0068f", "Definizione Titoli Contatti", "xcom_TitoliCont",
              {Testo("IdTitolo", 3, "Codice Titolo:"), Testo("DsTitolo", 100)}, trf),
        Fatti("WLRA0069F", "TFwlra0069f", "Codifiche Informazioni Anagrafiche", "xcom_Informazioni",
              {Numero("IdInformazione", "Codice Informazione:"), Testo("DsInformazione", 100, "Descrizione:"),
               Obsoleto()},
              postTrf),
        Fatti("WLRA0070F", "TFwlra0070f", "Codifiche Associazioni Anagrafiche", "xcom_Associazioni",
              {Numero("IdAssociazione", "Codice Associazione:"), Testo("DsAssociazione", 100, "Descrizione:"),
               Obsoleto()},
              postTrf),
        Fatti("WLRA0071F", "TFwlra0071f", "Famiglie Prodotti", "xcom_Famiglie",
              {Numero("IdFamiglia", "Codice Famiglia:"), Testo("DsFamiglia", 100, "Descrizione:"), Obsoleto()},
              postTrf),
        Fatti("WLRA0073F", "TFwlra0073f", "Concorrenti", "xcom_Concorrenti",
              {Numero("IdConcorrente", "Codice Concorrente:"), Testo("DsConcorrente", 100, "Descrizione:"),
               Memo("Note", "Note Varie:"), Obsoleto()},
              postTrf),
        Fatti("WLRAVIEWREPARTI", "TFwlraviewreparti", "Gestione Settori/Reparti", "xcom_Reparti",
              {Testo("IdReparto", 8, "Codice Reparto:", true), Testo("DsReparto", 50), Obsoleto()}),
        // The forms with rules of their own.
        Fatti("WLRA0032F", "TFwlra0032f", "Esiti Attività", "xcom_Esiti",
              {Testo("IdTipoEsito", 10, "Codice Esito:", true), Testo("DsEsito", 30), Numero("Giorni", "Giorni:"),
               Testo("IdTipoAttivita", 10, "Cod. attività successiva:", true),
               Elenco("FlStato", "Stato Attività:"), Elenco("FlTipoDestAttSucc", "Destinatari Attività Succ.:"),
               Testo("IdTestoChiusura", 8, "Testo email interna chius.:"),
               Descrizione("_DsTestoChiusura", 60, "SELECT DsTesto FROM xcom_TestiInvio WHERE IdTesto = "),
               Elenco("FlTipoDestChiusura", "Destinatari Mail Chiusura:")},
              postUtil),
        Fatti("WLRA0074F", "TFwlra0074f", "Prodotti Concorrenza", "xcom_Prodotti",
              {Testo("IdProdotto", 22, "Codice Prodotto:"), Testo("DsProdotto", 100, "Descrizione:"),
               Testo("IdUm", 3, "Codice UM:"), Numero("IdFamiglia", "Codice Famiglia:", true),
               Descrizione("_DsFamiglia", 50, "SELECT DsFamiglia FROM xcom_Famiglie WHERE IdFamiglia = "),
               Testo("IdMarchio", 8, "Codice Marchio:"),
               Descrizione("_DsMarchio", 50, "SELECT DsMarchio FROM Marchi WHERE IdMarchio = "),
               Testo("IdSettore", 3, "Codice settore:"),
               Descrizione("_DsSettore", 50, "SELECT DsSettore FROM VMSettori WHERE IdSettore = "),
               Memo("Note", "Note:"), Obsoleto(), Data("DataCreazione", "Data creazione:"),
               Data("DataObsoleto", "Data cambio stato:")},
              postTrf),
        Fatti("WLRA0076F", "Tfwlra0076f", "Marchi prodotti", "Marchi",
              {Testo("IdMarchio", 8, "Codice:"), Testo("DsMarchio", 50, "Descrizione:"), Obsoleto()}, trf),
        Fatti("WLRA0077F", "TFwlra0077f", "Gestione Obiettivi", "xcom_Obiettivi",
              {Numero("IdObiettivo", "Codice Obiettivo:", true), Testo("DsObiettivo", 100), Obsoleto(),
               Data("DataCreazione", "Data Creazione:")},
              postTrf),
    };
}

// Pixels. A row is 32 high for controls of 24, which leaves 8 between one row and the next.
constexpr int kSinistra = 12;
constexpr int kColonnaControlli = 184;
constexpr int kAltezzaRiga = 32;
constexpr int kLarghezzaMassima = 420;

// Eight pixels a character plus 12 of margin, kept between 40 and 420: 3 characters give 36,
// raised to 40; 10 give 92; 50 give 412; 100 give 812, cut to 420.
int LarghezzaTesto(int caratteri) { return qBound(40, caratteri * 8 + 12, kLarghezzaMassima); }

// Null while there is no DMIBase; AggiornaDescrizioni therefore tests the table's database before
// it reads from it.
TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

} // namespace

const QList<TFattiTabellaCodici> &TabelleCodici()
{
    // Built at the first call and kept until the program ends. Forms hold references to its
    // elements and FattiTabellaCodici returns pointers to them, so the list must stay unchanged
    // once built.
    static const QList<TFattiTabellaCodici> tabelle = CreaTabelle();
    return tabelle;
}

const TFattiTabellaCodici *FattiTabellaCodici(const QString &classe)
{
    // The comparison ignores case because the entries are not written uniformly: "Tfwlra0076f" has
    // a small f where the others have "TF". The pointer returned belongs to the static list and
    // must not be deleted.
    for (const TFattiTabellaCodici &f : TabelleCodici())
        if (f.Classe.compare(classe, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

namespace
{
// Turns a missing entry into an error. It runs while the delegating constructor's argument is
// evaluated, so an unknown class name raises before any part of the form exists.
const TFattiTabellaCodici &FattiOErrore(const QString &classe)
{
    const TFattiTabellaCodici *f = FattiTabellaCodici(classe);
    if (!f)
        throw EXError(QStringLiteral("Tabella di codici sconosciuta: ") + classe);
    return *f;
}
} // namespace

TFTabellaCodici::TFTabellaCodici(const QString &classe, QWidget *owner)
    : TFTabellaCodici(FattiOErrore(classe), owner)
{
}

// Only a reference to the facts is stored, and AggiornaDescrizioni reads it long after
// construction, so a temporary must not be passed.
TFTabellaCodici::TFTabellaCodici(const TFattiTabellaCodici &fatti, QWidget *owner) : TFDBChild(owner), Fatti(fatti)
{
    setWindowTitle(Fatti.Titolo);
    tMain = new TXTable(this);
    tMain->setObjectName(QStringLiteral("tMain"));
    // Database and table name are set before the columns are walked, because the drop-down lists
    // are asked of the dictionary through tMain.
    tMain->SetDatabase(Ditta());
    tMain->SetTableName(Fatti.Tabella);
    tMain->SetIndexFieldNames(Fatti.Chiave().Campo);
    DSMain->SetDataSet(tMain);

    int y = 12;
    int destra = 0;       // right edge of the widest row
    int xSeguente = 0;    // where a column without label goes, beside the control before it
    bool haDescrizioni = false;
    for (const TColonnaCodice &c : Fatti.Colonne) {
        // A column without label shares the row of the one before it. The first column has nothing
        // before it, so it goes to the normal control position even when its label is empty.
        const bool accanto = c.Etichetta.isEmpty() && c.Tipo != T::Obsoleto && xSeguente > 0;
        // The row advances before a control is placed, not after, so the first column stays at 12
        // and any number of unlabelled columns can follow on the same row.
        if (!accanto && xSeguente > 0)
            y += kAltezzaRiga;
        const int x = accanto ? xSeguente : kColonnaControlli;
        QWidget *w = nullptr;
        int altezza = 24;
        switch (c.Tipo) {
        case T::Testo:
        case T::Numero:
        case T::Data: {
            auto *e = new TKDBEdit(this);
            e->setObjectName(QStringLiteral("e") + c.Campo);
            e->SetDataSource(DSMain);
            e->SetDataField(c.Campo);
            if (c.FormatoIntero)
                e->SetFormato(fnIntero);
            // The date is shown from the record, but the user cannot type over it.
            if (c.Tipo == T::Data)
                e->kSetReadOnly(true);
            const int larghezza = c.Tipo == T::Testo ? LarghezzaTesto(c.Caratteri) : c.Tipo == T::Data ? 90 : 70;
            e->setGeometry(x, y, larghezza, altezza);
            w = e;
            break;
        }
        case T::Memo:
        case T::MemoLargo: {
            auto *m = new TKDBMemo(this);
            m->setObjectName(QStringLiteral("m") + c.Campo);
            m->SetDataSource(DSMain);
            m->SetDataField(c.Campo);
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // The height is kept in the variable because the end of the loop uses it to push the
            // following rows down.
            altezza = c.Tipo == T::MemoLargo ? 120 : 72;
            m->setGeometry(x, y, c.Tipo == T::MemoLargo ? kLarghezzaMassima + 100 : kLarghezzaMassima, altezza);
            w = m;
            break;
        }
        case T::Obsoleto: {
            auto *cb = new TKDBCheckBox(this);
            cb->setObjectName(QStringLiteral("cb") + c.Campo);
            cb->setText(c.Etichetta);
            cb->SetDataSource(DSMain);
            cb->SetDataField(c.Campo);
            // The field holds the texts "1" and "0", so the box must be told which of them means
            // checked.
            cb->SetValueChecked(QStringLiteral("1"));
            cb->SetValueUnchecked(QStringLiteral("0"));
            // The normal control position is used directly, since a check box always opens its own
            // row.
            cb->setGeometry(kColonnaControlli, y, 200, 22);
            w = cb;
            break;
        }
        case T::Elenco: {
            auto *cb = new TKComboBox(this);
            cb->setObjectName(QStringLiteral("cb") + c.Campo);
            cb->SetStyle(TKComboBox::csDropDownList);
            // The texts are the dictionary's: a site that renames or adds a value sees it here.
            TListaValoriCombo valori;
            try {
                // If this raises, valori keeps its empty lists and the combo is still bound to its
                // field below, so the form can be built.
                valori = ParsaListaValori(XGetListaValori(tMain, c.Campo));
            } catch (const std::exception &) {
                // Without the company's dictionary the list stays empty; the table's opening says why.
            }
            cb->SetItems(valori.Items);
            cb->SetValues(valori.Values);
            cb->SetDataSource(DSMain);
            cb->SetDataField(c.Campo);
            cb->setGeometry(x, y, 220, altezza);
            w = cb;
            break;
        }
        case T::Descrizione: {
            auto *l = new QLabel(this);
            l->setObjectName(QStringLiteral("l") + c.Campo);
            // Four pixels lower than the edits, to centre a text 18 high on a control of 24.
            l->setGeometry(x, y + 4, LarghezzaTesto(c.Caratteri), 18);
            w = l;
            // The label has no data source of its own, so this flag asks for the event hook set up
            // after the loop.
            haDescrizioni = true;
            break;
        }
        }
        // Filed in lower case because Controllo lowers the name it is asked for. Two columns with
        // the same name would leave only the second one reachable.
        FControlli.insert(c.Campo.toLower(), w);
        if (!c.Etichetta.isEmpty() && c.Tipo != T::Obsoleto) {
            auto *l = new TKLabel(c.Etichetta, this);
            l->setObjectName(QStringLiteral("l") + c.Campo);
            l->move(kSinistra, y + 4);
            l->SetFocusControl(w);
            FEtichette.insert(c.Campo.toLower(), l);
        }
        // For a code of 10 characters the edit starts at 184 and is 92 wide; Qt's right() gives
        // 275, so the next unlabelled control starts at 285.
        xSeguente = w->geometry().right() + 10;
        destra = std::max(destra, w->geometry().right());
        // Adds only what exceeds a normal control. A memo of 72 adds 48, and the next row's 32
        // brings it to 80, the same gap of 8 as between plain rows.
        if (altezza > 24)
            y += altezza - 24;
    }
    // Set below the last row and to the right of the widest one, but never left of 560, so a form
    // with narrow columns keeps a minimum width up to this point.
    spDimW->move(std::max(destra + 12, 560), y + kAltezzaRiga + 8);
    // Must follow the loop: Controllo finds only the controls already filed there.
    ActiveControl = Controllo(Fatti.Chiave().Campo);

    if (haDescrizioni) {
        // The descriptions follow the record shown and the codes typed.
        auto base = DSMain->OnDataChange;
        // The handler already installed is kept and called first; replacing it outright would lose
        // what the base form does on a data change.
        DSMain->OnDataChange = [this, base](TDataSource *s, TField *campo) {
            if (base)
                base(s, campo);
            ProteggiEvento([&] { AggiornaDescrizioni(); });
        };
    }
}

// Walks the columns in order and remembers the last one that is not a description; that is the
// code each description is read for. For products, _DsFamiglia follows IdFamiglia and so uses its
// value. Every call runs one statement for each description whose code is filled in, so moving
// between records queries the database.
void TFTabellaCodici::AggiornaDescrizioni()
{
    TXDatabase *db = tMain->Database();
    const TColonnaCodice *codice = nullptr;
    for (const TColonnaCodice &c : Fatti.Colonne) {
        if (c.Tipo != T::Descrizione) {
            codice = &c;
            continue;
        }
        auto *l = qobject_cast<QLabel *>(Controllo(c.Campo));
        if (!l)
            continue;
        // Starts empty, so a null code, a closed table or a missing database clears the label
        // instead of leaving the text of the record shown before.
        QString testo;
        // The field is looked up only when a code column came first and the table is open.
        TField *f = codice && tMain->Active() ? tMain->FindField(codice->Campo) : nullptr;
        if (db && f && !f->IsNull()) {
            // The code reaches the statement as a literal, never as SQL.
            if (codice->Tipo == T::Numero) {
                // Zero counts as no code and runs no statement. A family of 7 gives "SELECT
                // DsFamiglia FROM xcom_Famiglie WHERE IdFamiglia = 7".
                if (f->AsInteger() != 0)
                    testo = db->ValoreSQL(c.SqlDescrizione + QString::number(f->AsInteger())).toString();
            } else if (!f->AsString().trimmed().isEmpty()) {
                // Trimming only decides whether there is a code at all; the value is then quoted
                // as it stands in the field, blanks included.
                testo = db->ValoreSQL(c.SqlDescrizione + QuotedStrN(f->AsString())).toString();
            }
        }
        l->setText(testo);
    }
}

// Covers the plain forms only. WLRA0032F, WLRA0074F, WLRA0076F and WLRA0077F are in the list of
// facts too, but have rules of their own and are not registered here.
void RegistraTabelleCodici()
{
    RegistraClasseScelta<TFwlra0002f>();
    RegistraClasseScelta<TFwlra0003f>();
    RegistraClasseScelta<TFwlra0004f>();
    RegistraClasseScelta<TFwlra0005f>();
    RegistraClasseScelta<TFwlra0012f>();
    RegistraClasseScelta<TFwlra0021f>();
    RegistraClasseScelta<TFwlra0025f>();
    RegistraClasseScelta<TFwlra0035f>();
    RegistraClasseScelta<TFwlra0036f>();
    RegistraClasseScelta<TFwlra0041f>();
    RegistraClasseScelta<TFwlra0044f>();
    RegistraClasseScelta<TFwlra0046f>();
    RegistraClasseScelta<TFwlra0047f>();
    RegistraClasseScelta<TFwlra0058f>();
    RegistraClasseScelta<TFwlra0059f>();
    RegistraClasseScelta<TFwlra0060f>();
    RegistraClasseScelta<TFwlra0061f>();
    RegistraClasseScelta<TFwlra0065f>();
    RegistraClasseScelta<TFwlra0066f>();
    RegistraClasseScelta<TFwlra0068f>();
    RegistraClasseScelta<TFwlra0069f>();
    RegistraClasseScelta<TFwlra0070f>();
    RegistraClasseScelta<TFwlra0071f>();
    RegistraClasseScelta<TFwlra0073f>();
    RegistraClasseScelta<TFwlraviewreparti>();
}
