/*
 * Holds a table in memory and keeps a filtered, sorted view over it, with a change log that can be
 * sent back to a provider. The rows live in a TStore that clones share; each dataset has its own
 * FVista, a list of row numbers, and FPos, a position in that list. Edits go to FBuffer, and
 * InternalPost turns the buffer into a new row, logs the change and puts the row in its place in
 * the view. A change to the rows raises the store's Versione, and a view whose FVersioneVista
 * differs is rebuilt by VerificaVista before it is read. ApplyUpdates turns the logged rows into a
 * TDelta, hands them to the provider one by one and clears the marks of those that went through.
 * Opening needs a provider or a store already set by CreateDataSet, CloneCursor or LoadFromStream,
 * because closing drops the store.
 */
#include "data/client_dataset.h"

#include "base/ui_services.h"
#include "data/espressione_filtro.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>

namespace {
const quint32 kMagia = 0x4B504344;  // "KPCD"
// LoadFromStream accepts exactly this number, so a change in what SaveToStream writes needs a new
// one here and a reader for it.
const qint32 kVersioneFormato = 1;

// Gives the prefix for error texts: "Name: " for a named object, nothing for one without a name.
QString NomeDs(const QObject *o) { return o->objectName().isEmpty() ? QString() : o->objectName() + QStringLiteral(": "); }

// Orders two loose values: two nulls are equal and a null comes before a value. If either side is
// text, both are compared as text, otherwise both as double. So the text "10" against the number 9
// compares "10" with "9" and comes first, while the numbers 10 and 9 compare the other way.
int ConfrontaVarianti(const QVariant &a, const QVariant &b, bool caseIns)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), caseIns ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The first four UTF-16 units of a text, packed high to low, ASCII folded as the comparison folds
// it, so that a sort over a million rows decides most comparisons without reading the rows (each
// one elsewhere in memory). A unit past the text's end is 0; a unit beyond ASCII, and every one
// after it, is kPrefissoIgnoto: the comparison alone can place it (case folding outside ASCII
// reaches ASCII letters too).
constexpr quint16 kPrefissoIgnoto = 0xFFFF;

// Traced without case: "Abc" gives the units 0x61, 0x62, 0x63 and 0 for the missing fourth, so
// 0x0061006200630000. "Zoè1" gives 0x7A, 0x6F and then 0xFFFF twice: the è is beyond ASCII, and
// the 1 after it is marked unknown too.
quint64 PrefissoTesto(QStringView t, Qt::CaseSensitivity cs)
{
    quint64 p = 0;
    bool ignoto = false;
    for (int i = 0; i < 4; ++i) {
        quint16 u = 0;
        if (ignoto) {
            u = kPrefissoIgnoto;
        } else if (i < t.size()) {
            u = t[i].unicode();
            if (u >= 0x80) {
                u = kPrefissoIgnoto;
                ignoto = true;
            } else if (cs == Qt::CaseInsensitive && u >= 'A' && u <= 'Z') {
                u += 'a' - 'A';
            }
        }
        p = (p << 16) | u;
    }
    return p;
}

// The order of two texts from their prefixes, 0 when only the texts can tell. Keys that differ
// first at an ASCII unit or at an end order their texts: the units before are equal as the
// comparison sees them, and an end (or a U+0000, equally the smallest) comes before any unit.
int ConfrontaPrefissi(quint64 a, quint64 b)
{
    // For "ab" against "ac" the exclusive or is 0x0000000100000000, whose highest set bit is 32.
    // Dividing by 16 and multiplying back gives the shift of the unit that holds it, 32 here, so
    // 0x62 is compared with 0x63 and the result is -1.
    const quint64 diversi = a ^ b;
    if (diversi == 0)
        return 0;
    const int spostamento = (63 - std::countl_zero(diversi)) / 16 * 16;
    const quint16 ua = quint16(a >> spostamento), ub = quint16(b >> spostamento);
    // An unknown unit at the first difference settles nothing, even against an ASCII one, so 0
    // sends the caller to the full comparison.
    if (ua == kPrefissoIgnoto || ub == kPrefissoIgnoto)
        return 0;
    return ua < ub ? -1 : 1;
}
}  // namespace

// Tells whether a field of a delta row has to be treated as changed. For an insert or a delete
// every field counts; for a modification a change between null and value counts, and so does a
// different value, while two nulls are equal.
bool TDeltaRiga::Modificato(int campo) const
{
    if (Tipo != ukModify)
        return true;
    // value() gives an invalid variant for an index past the end, and that is null, so a short
    // list reads as null fields.
    const QVariant &a = Vecchi.value(campo), &b = Nuovi.value(campo);
    if (a.isNull() != b.isNull())
        return true;
    return !a.isNull() && a != b;
}

// Returns the first column whose name matches without regard to case, or -1 when none does.
int TDelta::IndiceCampo(const QString &nome) const
{
    for (int i = 0; i < Campi.size(); ++i)
        if (Campi[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The plain provider cannot reread a row. The exception travels through RefreshRecord before the
// record has been touched, so its values stay as they were.
QVector<QVariant> TXProvider::RileggiRiga(const TDelta &, const TDeltaRiga &)
{
    throw EDatabaseError(QStringLiteral("Missing data provider or data packet."));
}

// ---------------------------------------------------------------- construction

TXCustomClientDataSet::TXCustomClientDataSet(QObject *owner) : TDataSet(owner) {}

TXCustomClientDataSet::~TXCustomClientDataSet()
{
    // The list holds plain pointers to fields and does not own them, so clearing it forgets the
    // fields without deleting them.
    FInternalFieldList.clear();
    FElencoFatto = false;
}

// Starts an empty store from the present FieldDefs, so these must be complete before the call:
// rows are packed by the layout made here. A clone that holds the old store keeps it. The view is
// emptied along with it, since its numbers refer to rows of the old store.
void TXCustomClientDataSet::NuovoStore()
{
    FStore = std::make_shared<TStore>();
    FStore->Defs = FieldDefs;
    PreparaLayout();
    FStore->Layout = Layout();
    FVista.clear();
    FPos = -1;
    FVersioneVista = 0;
}

// Finds a field by name through an upper-cased map, falling back on TDataSet::FindField. "Codice"
// becomes "CODICE" on the stack; a name longer than 64 units or with a character beyond ASCII goes
// through toUpper instead.
TField *TXCustomClientDataSet::FindField(const QString &nome) const
{
    // Rules read fields by name row after row: a short plain name is upper-cased on the stack, with
    // no text made for each lookup.
    constexpr qsizetype MaxBreve = 64;
    char16_t breve[MaxBreve];
    QString chiave;
    bool semplice = nome.size() <= MaxBreve;
    for (qsizetype i = 0; semplice && i < nome.size(); ++i) {
        const char16_t c = nome.at(i).unicode();
        semplice = c < 128;
        breve[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    // fromRawData does not copy: the text points into breve, so chiave serves for lookups inside
    // this call and must not be stored or returned.
    chiave = semplice ? QString::fromRawData(reinterpret_cast<const QChar *>(breve), nome.size()) : nome.toUpper();
    auto it = FInternalFieldList.constFind(chiave);
    // While no field joined, left or was renamed since the list was made, it answers alone.
    if (FElencoFatto && FVersioneElenco == VersioneCampi()) {
        if (it != FInternalFieldList.constEnd())
            return it.value();
        // When the name and the listed names are all plain ASCII, upper-casing decides the match
        // completely, so a miss is final. With other characters the base class is asked before
        // giving up.
        if (semplice && FElencoAscii)
            return nullptr;
    }
    // The list may be out of date here, so a pointer found in it counts only if the field is still
    // among Fields().
    if (it != FInternalFieldList.constEnd() && it.value() && Fields().contains(it.value()))
        return it.value();
    return TDataSet::FindField(nome);
}

void TXCustomClientDataSet::DoAfterOpen()
{
    // Fills the name map that FindField reads. The first field of a given name wins, as later ones
    // do not replace it, and FVersioneElenco records the state of the fields the map was made
    // from. The map is ready before the base call, so code run by that call can already use it.
    FInternalFieldList.clear();
    FElencoAscii = true;
    for (TField *f : Fields()) {
        const QString &nome = f->FieldName();
        for (const QChar c : nome)
            if (c.unicode() >= 128)
                FElencoAscii = false;
        const QString k = nome.toUpper();
        if (!FInternalFieldList.contains(k))
            FInternalFieldList.insert(k, f);
    }
    FVersioneElenco = VersioneCampi();
    FElencoFatto = true;
    TDataSet::DoAfterOpen();
}

void TXCustomClientDataSet::DoAfterClose()
{
    TDataSet::DoAfterClose();
    FInternalFieldList.clear();
    FElencoFatto = false;
}

void TXCustomClientDataSet::DataEvent(TDataEvent evento, qintptr info)
{
    // State changes made while the controls are disabled are announced only by re-enabling them.
    if (evento == deUpdateState && ControlsDisabled())
        return;
    TDataSet::DataEvent(evento, info);
}

// The second filter step: Accetta calls it after OnFilterRecord, and only for a record not yet
// refused. This one accepts everything.
void TXCustomClientDataSet::DoFilterRecord(TDataSet *, bool &accetta) { accetta = true; }

bool TXCustomClientDataSet::CanModify() const { return !FReadOnlyDataSet; }

// ---------------------------------------------------------------- open and close

void TXCustomClientDataSet::InternalOpen()
{
    // A provider has precedence: with one set, each opening reads the rows anew and replaces a
    // store that is already there. LoadFromStream takes the provider away during its own Open for
    // this reason.
    if (FProvider) {
        if (FProvider->Sorgente() == this)
            throw EDatabaseError(QStringLiteral("Circular provider references not allowed."));
        CaricaDalProvider();
    } else if (!FStore) {
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing data provider or data packet."));
    } else {
        // Reopening data that is already here (created, loaded or cloned).
        FieldDefs = FStore->Defs;
        CreateFields();
        PreparaLayout();
    }
    // The expression has to be compiled and its fields resolved before the view is built, because
    // Accetta uses both for each row.
    PreparaFiltro();
    RicostruisciVista();
    FPos = FVista.empty() ? -1 : 0;
}

// Reads the provider's rows into a new store. The column definitions are known by the time the
// first row arrives, so fields and store are made at that moment; with no rows they are made after
// the reading, and an empty result still opens with its columns.
void TXCustomClientDataSet::CaricaDalProvider()
{
    TFieldDefs defs;
    std::shared_ptr<TStore> nuovo;
    bool campiPronti = false;
    FCaricamento = true;
    try {
        FProvider->LeggiDati(defs, [&](const QVariant *valori) {
            if (!campiPronti) {
                FieldDefs = defs;
                CreateFields();
                NuovoStore();
                campiPronti = true;
            }
            AggiungiRigaCaricata(valori);
        });
    } catch (...) {
        FCaricamento = false;
        throw;
    }
    FCaricamento = false;
    if (!campiPronti) {
        FieldDefs = defs;
        CreateFields();
        NuovoStore();
    }
}

// Adds one unmodified row to the end of the store and of the natural order, without touching
// Versione or the view. valori must hold one value for each column of the layout, in column order.
void TXCustomClientDataSet::AggiungiRigaCaricata(const QVariant *valori)
{
    TRec r;
    r.Corrente = TRiga::Crea(FStore->Layout, valori);
    FStore->Righe.push_back(std::move(r));
    FStore->Naturale.push_back(static_cast<int>(FStore->Righe.size()) - 1);
}

// Replaces the whole content by the given rows, keeping the columns and the LogChanges setting.
// The rows count as unmodified and the change log starts empty. A store must exist, and each inner
// list needs at least as many values as the layout has columns, since its bare data pointer is
// passed on. The caller has to announce the change: no event is raised here.
void TXCustomClientDataSet::SostituisciRighe(const QVector<QVector<QVariant>> &righe)
{
    // The store may be shared with clones, which keep their share as a closing leaves it them.
    auto nuovo = std::make_shared<TStore>();
    nuovo->Defs = FStore->Defs;
    nuovo->Layout = FStore->Layout;
    nuovo->LogChanges = FStore->LogChanges;
    FStore = std::move(nuovo);
    FVista.clear();
    FPos = -1;
    FVersioneVista = 0;
    FBuffer.clear();
    FRigaInModifica = -1;
    for (const QVector<QVariant> &r : righe)
        AggiungiRigaCaricata(r.constData());
    PreparaFiltro();
    RicostruisciVista();
    FPos = FVista.empty() ? -1 : 0;
}

// Drops the view, the pending edit, the compiled filter and this dataset's share of the store.
// After this, a dataset with no provider needs a new store before it can open again.
void TXCustomClientDataSet::InternalClose()
{
    FVista.clear();
    FPos = -1;
    FBuffer.clear();
    FRigaInModifica = -1;
    FEspressione.reset();
    FFiltroAttivo = false;
    // As the platform's: the data goes with the close (clones keep their own share of it).
    FStore.reset();
}

void TXCustomClientDataSet::CreateDataSet()
{
    if (Active())
        Close();
    // With no definitions given, they are derived from the data fields already present; calculated
    // and lookup fields have no column in the store and are passed over.
    if (FieldDefs.Count() == 0)
        for (TField *f : Fields())
            if (f->FieldKind() == fkData) {
                TFieldDef &d = FieldDefs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
                d.ReadOnly = f->ReadOnly();
                d.ProviderFlags = f->ProviderFlags();
            }
    CreateFields();
    // The new store has to exist before Open, as InternalOpen without a provider refuses to open
    // with none.
    NuovoStore();
    Open();
}

// Removes the rows together with their log, so nothing is left to apply. Row numbers start again
// from 0 afterwards, which makes earlier bookmarks meaningless. Raising Versione makes clones of
// the same store rebuild their views at their next read.
void TXCustomClientDataSet::EmptyDataSet()
{
    CheckActive();
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    FStore->Righe.clear();
    FStore->Naturale.clear();
    FStore->Modifiche = 0;
    ++FStore->Versione;
    RicostruisciVista();
    FPos = -1;
    SetBofEof(true, true);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
}

// Opens this dataset on the store of another one. Rows and change log are shared, so an edit
// posted here is seen there, while position, filter and index stay separate. With keepSettings and
// no reset the index and filter are copied; with reset the index is cleared; with neither, this
// dataset's own settings stay.
void TXCustomClientDataSet::CloneCursor(TXCustomClientDataSet *sorgente, bool reset, bool keepSettings)
{
    if (!sorgente->FStore)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing data provider or data packet."));
    Close();
    // Without a provider InternalOpen takes the branch that reopens the existing store; with one
    // it would read fresh rows and lose the sharing.
    FProvider = nullptr;
    FStore = sorgente->FStore;
    FieldDefs = FStore->Defs;
    if (!reset && keepSettings) {
        IndexDefs = sorgente->IndexDefs;
        FIndexName = sorgente->FIndexName;
        FIndexFieldNames = sorgente->FIndexFieldNames;
        SetFilter(sorgente->Filter());
        SetFiltered(sorgente->Filtered());
    } else if (reset) {
        FIndexName.clear();
        FIndexFieldNames.clear();
    }
    Open();
}

// ---------------------------------------------------------------- the view

bool TXCustomClientDataSet::LogChanges() const { return FStore ? FStore->LogChanges : true; }

// The setting lives in the store, so it holds for the clones too, and a store is created if there
// is none yet to keep it. Changes already logged stay logged when it is switched off.
void TXCustomClientDataSet::SetLogChanges(bool v)
{
    if (!FStore)
        NuovoStore();
    FStore->LogChanges = v;
}

int TXCustomClientDataSet::ChangeCount() const { return FStore ? FStore->Modifiche : 0; }

// Compiles the filter text and resolves its field names once, so that Accetta works with numbers.
// FFiltroAttivo can be true with no expression: a blank filter text still leaves OnFilterRecord
// and DoFilterRecord to decide.
void TXCustomClientDataSet::PreparaFiltro()
{
    FEspressione.reset();
    FCampiEspressione.clear();
    FFiltroAttivo = Filtered();
    if (!FFiltroAttivo || Filter().trimmed().isEmpty())
        return;
    FEspressione = TEspressioneFiltro::Compila(Filter(), false, true);
    for (const QString &nome : FEspressione->Campi()) {
        const int n = FieldDefs.IndexOf(nome);
        if (n < 0)
            throw EDatabaseError(NomeDs(this) + QStringLiteral("Field '%1' not found").arg(nome));
        // The position in this list is the field's position in the expression: if the expression
        // names PREZZO and then CODICE, entry 0 holds the column of PREZZO and entry 1 that of
        // CODICE.
        FCampiEspressione << n;
    }
}

// Decides whether a row belongs in the view. Freed and deleted rows are out even with no filter;
// then the expression, OnFilterRecord and DoFilterRecord are asked in that order, and the first
// refusal ends the test.
bool TXCustomClientDataSet::Accetta(int riga)
{
    const TRec &r = FStore->Righe[riga];
    if (r.Libero || r.Stato == usDeleted || !r.Corrente)
        return false;
    if (!FFiltroAttivo)
        return true;
    const TRiga *p = r.Corrente.get();
    if (FEspressione) {
        const auto valore = [&](int i) {
            const int n = FCampiEspressione[i];
            return p->Valore(n, FStore->Layout.Slot[n]);
        };
        if (!FEspressione->Valuta(valore))
            return false;
    }
    // The filter state: field reads return the record under test.
    const TRiga *salvata = FRigaFiltro;
    const TDataSetState stato = State();
    FRigaFiltro = p;
    // While the state is dsFilter, BufferAttivo serves FRigaFiltro, which is why the row is set
    // first. The silent change keeps controls from being told about every record tested.
    SetStateSilenzioso(dsFilter);
    bool accetta = true;
    try {
        if (OnFilterRecord)
            OnFilterRecord(this, accetta);
        if (accetta)
            DoFilterRecord(this, accetta);
    } catch (const std::exception &e) {
        // A failing filter handler is shown and filtering goes on with the next record.
        const QString m = dynamic_cast<const EXError *>(&e) ? static_cast<const EXError &>(e).Message()
                                                            : QString::fromUtf8(e.what());
        MostraErrore(m);
    }
    SetStateSilenzioso(stato);
    FRigaFiltro = salvata;
    return accetta;
}

// Empties the column cache when the rows have changed since it was filled, and recounts the
// deleted rows. Both live in the store, so clones profit from one another's work.
void TXCustomClientDataSet::VerificaColonne() const
{
    if (FStore->VersioneColonne == FStore->Versione)
        return;
    FStore->Colonne.clear();
    FStore->Eliminati = static_cast<int>(std::count_if(FStore->Righe.begin(), FStore->Righe.end(),
                                                       [](const TRec &r) { return r.Stato == usDeleted; }));
    FStore->VersioneColonne = FStore->Versione;
}

// Returns a column as a plain array indexed by row number, built at the first request and kept
// while Versione stays the same. A null and a freed row read 0, like a stored zero, so nulls must
// be told apart on the row itself. Hold the reference no longer than the next change to the store.
const std::vector<qint64> &TXCustomClientDataSet::ColonnaIntera(int fieldNo) const
{
    VerificaColonne();
    auto it = FStore->Colonne.find(fieldNo);
    if (it != FStore->Colonne.end())
        return it->second;
    std::vector<qint64> valori(FStore->Righe.size(), 0);
    for (size_t i = 0; i < FStore->Righe.size(); ++i) {
        const TRiga *r = FStore->Righe[i].Corrente.get();
        if (r && !r->IsNull(fieldNo))
            valori[i] = r->Intero(fieldNo);
    }
    return FStore->Colonne.emplace(fieldNo, std::move(valori)).first->second;
}

// Turns the active index into column numbers with their direction and case flags. FIndexFieldNames
// has precedence and is ascending and case-sensitive; otherwise the definition named FIndexName is
// used, the last one if several match. The result is a reference to a memo that a later call may
// overwrite, so copy it if other code can run before it is used.
const TXCustomClientDataSet::TChiaveIndice &TXCustomClientDataSet::ChiaveAttiva() const
{
    QString campi, desc, caseIns;
    bool tuttoDesc = false, tuttoCaseIns = false;
    if (!FIndexFieldNames.isEmpty()) {
        campi = FIndexFieldNames;
    } else if (!FIndexName.isEmpty()) {
        for (const TIndexDef &d : IndexDefs)
            if (d.Name.compare(FIndexName, Qt::CaseInsensitive) == 0) {
                campi = d.Fields;
                desc = d.DescFields;
                caseIns = d.CaseInsFields;
                tuttoDesc = d.Options.testFlag(ixDescending);
                tuttoCaseIns = d.Options.testFlag(ixCaseInsensitive);
            }
    }
    // No key named: no order, whatever the definitions (every post of a plain list asks).
    if (campi.isEmpty()) {
        static const TChiaveIndice nessuna;
        return nessuna;
    }
    // The memo is reused when the names, the flags and the definitions are the same. Comparing the
    // definitions matters because the same field name may stand at another column after a reload.
    TChiaveMemo &m = FChiaveMemo;
    // The same names over the same definitions give the same field numbers.
    const auto stesseDefs = [&] {
        if (m.NomiDefs.size() != FieldDefs.Count())
            return false;
        for (int i = 0; i < FieldDefs.Count(); ++i) {
            // The same storage is the same name: most are the very texts kept.
            const QString &a = FieldDefs[i].Name, &b = m.NomiDefs.at(i);
            if (a.size() != b.size() || (a.constData() != b.constData() && a != b))
                return false;
        }
        return true;
    };
    if (m.Valida && m.Campi == campi && m.Desc == desc && m.CaseIns == caseIns && m.TuttoDesc == tuttoDesc &&
        m.TuttoCaseIns == tuttoCaseIns && stesseDefs())
        return m.Chiave;
    TChiaveIndice k;
    const QStringList nomiDesc = DividiNomiCampi(desc), nomiCi = DividiNomiCampi(caseIns);
    for (const QString &n : DividiNomiCampi(campi)) {
        const int no = FieldDefs.IndexOf(n);
        if (no < 0)
            throw EDatabaseError(NomeDs(this) + QStringLiteral("Field '%1' not found").arg(n));
        k.Campi << no;
        k.Desc << (tuttoDesc || nomiDesc.contains(n, Qt::CaseInsensitive));
        k.CaseIns << (tuttoCaseIns || nomiCi.contains(n, Qt::CaseInsensitive));
    }
    m.Campi = campi;
    m.Desc = desc;
    m.CaseIns = caseIns;
    m.TuttoDesc = tuttoDesc;
    m.TuttoCaseIns = tuttoCaseIns;
    m.NomiDefs.clear();
    for (const TFieldDef &d : FieldDefs)
        m.NomiDefs << d.Name;
    m.Chiave = std::move(k);
    m.Valida = true;
    return m.Chiave;
}

// Compares two rows by the index fields in turn and stops at the first difference, reversed for a
// descending field. A null comes before a value when ascending and after it when descending. Rows
// equal on the whole key give 0, and the callers then put the lower row number first. Both rows
// must still have their Corrente.
int TXCustomClientDataSet::ConfrontaRighe(const TChiaveIndice &k, int a, int b) const
{
    const TRiga *ra = FStore->Righe[a].Corrente.get();
    const TRiga *rb = FStore->Righe[b].Corrente.get();
    for (int i = 0; i < k.Campi.size(); ++i) {
        const int n = k.Campi[i];
        int c;
        const bool na = ra->IsNull(n), nb = rb->IsNull(n);
        if (na || nb) {
            c = na == nb ? 0 : (na ? -1 : 1);
        } else {
            switch (FStore->Layout.Slot[n]) {
            case TSlot::Intero:
            case TSlot::Booleano: {
                const qint64 x = ra->Intero(n), y = rb->Intero(n);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case TSlot::Reale: {
                const double x = ra->Reale(n), y = rb->Reale(n);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case TSlot::Testo:
                c = ra->Testo(n).compare(rb->Testo(n), k.CaseIns[i] ? Qt::CaseInsensitive : Qt::CaseSensitive);
                break;
            default: c = ra->Bytes(n).compare(rb->Bytes(n)); break;
            }
        }
        if (c != 0)
            return k.Desc[i] ? -c : c;
    }
    return 0;
}

// Rebuilds the view in two steps: the natural order is filtered, then sorted if an index is
// active. rigaDaMantenere is a row number, not a position, so the cursor can follow its record to
// wherever the new order puts it.
void TXCustomClientDataSet::RicostruisciVista(int rigaDaMantenere)
{
    FVista.clear();
    if (!FStore)
        return;
    FVista.reserve(FStore->Naturale.size());
    bool fatto = false;
    // With neither expression nor handler, the decision rests on the derived class alone, and
    // FiltraAColonne may settle it from whole columns. When it returns false it must have left
    // FVista empty, or the loop below would add to what it put there.
    if (FFiltroAttivo && !FEspressione && !OnFilterRecord) {
        VerificaColonne();
        if (FStore->Eliminati == 0) {
            // Freed rows have left the natural order and none is deleted: the columns say it all.
            fatto = FiltraAColonne(FStore->Naturale, FVista);
        } else {
            std::vector<int> vivi;
            vivi.reserve(FStore->Naturale.size());
            for (int r : FStore->Naturale)
                if (FStore->Righe[r].Stato != usDeleted && !FStore->Righe[r].Libero)
                    vivi.push_back(r);
            fatto = FiltraAColonne(vivi, FVista);
        }
    }
    if (!fatto)
        for (int r : FStore->Naturale)
            if (Accetta(r))
                FVista.push_back(r);
    const TChiaveIndice k = ChiaveAttiva();
    if (k.Valido()) {
        // Equal keys keep the order the rows were loaded or added in.
        if (k.Campi.size() == 1 && FStore->Layout.Slot[k.Campi[0]] == TSlot::Intero) {
            const int n = k.Campi[0];
            // The keys are copied beside the row numbers, so the sort does not have to reach into
            // the rows. A null takes the smallest qint64, which puts it first ascending and last
            // descending.
            std::vector<std::pair<qint64, int>> chiavi;
            chiavi.reserve(FVista.size());
            for (int r : FVista) {
                const TRiga *p = FStore->Righe[r].Corrente.get();
                chiavi.emplace_back(p->IsNull(n) ? std::numeric_limits<qint64>::min() : p->Intero(n), r);
            }
            // Descending cannot simply reverse the ascending result, because that would reverse
            // equal keys too: for key 5 in rows 0 and 2, row 0 must come first in both directions.
            if (k.Desc[0])
                std::stable_sort(chiavi.begin(), chiavi.end(), [](const auto &a, const auto &b) {
                    return a.first > b.first || (a.first == b.first && a.second < b.second);
                });
            else
                std::sort(chiavi.begin(), chiavi.end());
            for (size_t i = 0; i < chiavi.size(); ++i)
                FVista[i] = chiavi[i].second;
        } else if (k.Campi.size() == 1 && FStore->Layout.Slot[k.Campi[0]] == TSlot::Testo) {
            struct TChiaveTesto {
                // A view into the row's own storage, valid here because no row changes while the
                // sort runs.
                QStringView Testo;
                quint64 Prefisso;
                int Riga;
                bool Nullo;
            };
            const int n = k.Campi[0];
            const Qt::CaseSensitivity cs = k.CaseIns[0] ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const bool desc = k.Desc[0];
            std::vector<TChiaveTesto> chiavi;
            chiavi.reserve(FVista.size());
            for (int r : FVista) {
                const TRiga *p = FStore->Righe[r].Corrente.get();
                const QStringView t = p->Testo(n);
                chiavi.push_back({t, PrefissoTesto(t, cs), r, p->IsNull(n)});
            }
            const auto prima = [&](const TChiaveTesto &a, const TChiaveTesto &b) {
                int c = 0;
                // Nulls are settled before the prefixes, since a null and an empty text have the
                // same prefix, 0, and would otherwise look equal.
                if (a.Nullo || b.Nullo)
                    c = a.Nullo == b.Nullo ? 0 : (a.Nullo ? -1 : 1);
                else if ((c = ConfrontaPrefissi(a.Prefisso, b.Prefisso)) == 0)
                    c = a.Testo.compare(b.Testo, cs);
                // The sign is turned before the row numbers are compared, so equal keys stay in
                // ascending row order even in a descending index.
                if (desc)
                    c = -c;
                return c < 0 || (c == 0 && a.Riga < b.Riga);
            };
            // Servers mostly return the rows in the order of their key: one pass tells, and the sort is spared.
            if (!std::is_sorted(chiavi.begin(), chiavi.end(), prima)) {
                std::sort(chiavi.begin(), chiavi.end(), prima);
                for (size_t i = 0; i < chiavi.size(); ++i)
                    FVista[i] = chiavi[i].Riga;
            }
        } else {
            // Several fields, or a kind of column without a shortcut above, are compared through
            // the rows themselves by the same rule that InternalPost uses to place a row.
            std::stable_sort(FVista.begin(), FVista.end(), [&](int a, int b) {
                const int c = ConfrontaRighe(k, a, b);
                return c < 0 || (c == 0 && a < b);
            });
        }
    }
    FVersioneVista = FStore->Versione;
    // If the row is no longer in the view, the cursor stays at about the same place: from position
    // 4 with three rows left it goes to min(4, 2) = 2. An empty view gives -1.
    if (rigaDaMantenere >= 0) {
        const int p = PosizioneInVista(rigaDaMantenere);
        FPos = p >= 0 ? p : std::min<int>(std::max(FPos, 0), static_cast<int>(FVista.size()) - 1);
    } else if (FPos >= static_cast<int>(FVista.size())) {
        FPos = static_cast<int>(FVista.size()) - 1;
    }
}

// Brings the view up to date if the store has changed since it was built, perhaps through a clone,
// and keeps the cursor on its row. It is const because reading methods call it first: the view is
// a cache of the store. FVista and FPos should not be relied on before this call.
void TXCustomClientDataSet::VerificaVista() const
{
    if (FStore && FVersioneVista != FStore->Versione) {
        auto *self = const_cast<TXCustomClientDataSet *>(this);
        self->RicostruisciVista(self->RigaCorrente());
    }
}

// Searches the view from the start, so its cost grows with the number of visible rows.
int TXCustomClientDataSet::PosizioneInVista(int riga) const
{
    for (size_t i = 0; i < FVista.size(); ++i)
        if (FVista[i] == riga)
            return static_cast<int>(i);
    return -1;
}

// Translates the cursor into a row number of the store, -1 when there is no current row.
int TXCustomClientDataSet::RigaCorrente() const
{
    return FPos >= 0 && FPos < static_cast<int>(FVista.size()) ? FVista[FPos] : -1;
}

void TXCustomClientDataSet::InternalFilterChanged()
{
    // The row number is taken before the rebuild, while FPos still refers to the old view.
    const int riga = RigaCorrente();
    PreparaFiltro();
    RicostruisciVista(riga);
}

// Places a row by the active index and makes it current. The view must already be sorted by the
// same comparison and must not contain the row yet.
void TXCustomClientDataSet::InserisciInVistaOrdinata(int riga)
{
    const TChiaveIndice k = ChiaveAttiva();
    auto it = std::upper_bound(FVista.begin(), FVista.end(), riga, [&](int a, int b) {
        const int c = ConfrontaRighe(k, a, b);
        return c < 0 || (c == 0 && a < b);
    });
    FPos = static_cast<int>(it - FVista.begin());
    FVista.insert(it, riga);
}

// ---------------------------------------------------------------- indexes

void TXCustomClientDataSet::SetIndexName(const QString &n)
{
    FIndexName = n;
    // Name and field list exclude each other, because ChiaveAttiva would otherwise prefer the
    // field list over the index just named.
    FIndexFieldNames.clear();
    if (Active()) {
        CheckBrowseMode();
        RicostruisciVista(RigaCorrente());
        DataEvent(deDataSetChange, 0);
    }
}

void TXCustomClientDataSet::SetIndexFieldNames(const QString &n)
{
    FIndexFieldNames = n;
    FIndexName.clear();
    if (Active()) {
        CheckBrowseMode();
        RicostruisciVista(RigaCorrente());
        DataEvent(deDataSetChange, 0);
    }
}

// Replaces an index of the same name. If that one was active, DeleteIndex deactivates it, and the
// new one orders the view only after SetIndexName is called again.
void TXCustomClientDataSet::AddIndex(const QString &nome, const QString &campi, TIndexOptions opzioni,
                                     const QString &campiDesc, const QString &campiCaseIns)
{
    DeleteIndex(nome);
    IndexDefs.append(TIndexDef{nome, campi, campiDesc, campiCaseIns, opzioni});
}

void TXCustomClientDataSet::DeleteIndex(const QString &nome)
{
    // Going backwards keeps the positions still to be visited valid when an entry is removed.
    for (int i = IndexDefs.size() - 1; i >= 0; --i)
        if (IndexDefs[i].Name.compare(nome, Qt::CaseInsensitive) == 0)
            IndexDefs.removeAt(i);
    // The test on nome matters with no index name set: two empty names compare equal, and
    // SetIndexName would then clear a FIndexFieldNames still in use.
    if (FIndexName.compare(nome, Qt::CaseInsensitive) == 0 && !nome.isEmpty())
        SetIndexName(QString());
}

void TXCustomClientDataSet::ControllaIndiceAttivo() const
{
    if (!ChiaveAttiva().Valido())
        throw EDatabaseError(NomeDs(this) + QStringLiteral("No index currently active"));
}

// Starts a key search: values assigned in this state go into FBufferChiave, and GotoKey then looks
// for them. The buffer has one entry for each column of the store, indexed by column number and
// null until assigned.
void TXCustomClientDataSet::SetKey()
{
    CheckBrowseMode();
    ControllaIndiceAttivo();
    FBufferChiave = QVector<QVariant>(FStore->Layout.Count());
    FStatoPrimaDellaChiave = State();
    SetState(dsSetKey);
    DataEvent(deDataSetChange, 0);
}

// Compares a row with the first nCampi key values and returns the row's place relative to them,
// already turned for descending fields. chiave is indexed by position in the key, not by column
// number. With parziale, a text in the last field matches by its beginning: "Rossi" against "Ro"
// gives 0.
int TXCustomClientDataSet::ConfrontaConChiave(const TChiaveIndice &k, int riga, const QVector<QVariant> &chiave,
                                              int nCampi, bool parziale) const
{
    const TRiga *p = FStore->Righe[riga].Corrente.get();
    for (int i = 0; i < nCampi; ++i) {
        const int n = k.Campi[i];
        const QVariant v = p->Valore(n, FStore->Layout.Slot[n]);
        int c;
        if (parziale && i == nCampi - 1 && FStore->Layout.Slot[n] == TSlot::Testo && !v.isNull() &&
            !chiave[i].isNull()) {
            const QString a = v.toString(), b = chiave[i].toString();
            c = a.startsWith(b, k.CaseIns[i] ? Qt::CaseInsensitive : Qt::CaseSensitive)
                    ? 0
                    : QString::compare(a, b, k.CaseIns[i] ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            c = ConfrontaVarianti(v, chiave[i], k.CaseIns[i]);
        }
        if (c != 0)
            return k.Desc[i] ? -c : c;
    }
    return 0;
}

// Moves to the first row that has the key in FBufferChiave and returns false without moving if
// there is none. The binary search relies on the view being sorted by the same active index.
bool TXCustomClientDataSet::GotoKey()
{
    if (State() == dsSetKey)
        Post();
    const TChiaveIndice k = ChiaveAttiva();
    QVector<QVariant> chiave;
    int nCampi = 0;
    for (int i = 0; i < k.Campi.size(); ++i) {
        chiave << FBufferChiave.value(k.Campi[i]);
        ++nCampi;
    }
    // Trailing unassigned key fields do not take part in the search.
    while (nCampi > 0 && chiave[nCampi - 1].isNull())
        --nCampi;
    VerificaVista();
    // With the key CLIENTE;DATA and only CLIENTE set to 7, one field takes part and the search
    // lands on the first row of client 7. A null before a set value does take part and matches
    // null. The 0 passed as the sought value is a dummy, as the comparison uses chiave.
    auto it = std::lower_bound(FVista.begin(), FVista.end(), 0, [&](int riga, int) {
        return ConfrontaConChiave(k, riga, chiave, nCampi, false) < 0;
    });
    if (it == FVista.end() || ConfrontaConChiave(k, *it, chiave, nCampi, false) != 0)
        return false;
    // The moving methods keep this order: announce, move, recalculate, notify, announce.
    // Calculated fields have to belong to the new record before the controls are told to read it.
    DoBeforeScroll();
    FPos = static_cast<int>(it - FVista.begin());
    SetBofEof(false, false);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
    return true;
}

// Takes the values in the order of the index fields. Fewer values than fields search on the
// leading ones, since GotoKey drops the unassigned end; surplus values are ignored.
bool TXCustomClientDataSet::FindKey(const QVariantList &valori)
{
    SetKey();
    const TChiaveIndice k = ChiaveAttiva();
    for (int i = 0; i < valori.size() && i < k.Campi.size(); ++i)
        if (TField *f = FieldByNumber(k.Campi[i]))
            f->SetAsVariant(valori[i]);
        else
            FBufferChiave[k.Campi[i]] = valori[i];
    return GotoKey();
}

// Moves to the first row that is not before the key, or to the last row if there is none. With
// keys 10, 20 and 30, searching 15 lands on 20 at position 1; searching 40 lands on 30 with Eof
// set. Unlike GotoKey, a trailing null that was passed takes part in the comparison.
void TXCustomClientDataSet::FindNearest(const QVariantList &valori)
{
    SetKey();
    const TChiaveIndice k = ChiaveAttiva();
    for (int i = 0; i < valori.size() && i < k.Campi.size(); ++i)
        FBufferChiave[k.Campi[i]] = valori[i];
    Post();
    QVector<QVariant> chiave;
    for (int i = 0; i < valori.size() && i < k.Campi.size(); ++i)
        chiave << valori[i];
    VerificaVista();
    auto it = std::lower_bound(FVista.begin(), FVista.end(), 0, [&](int riga, int) {
        return ConfrontaConChiave(k, riga, chiave, chiave.size(), false) < 0;
    });
    DoBeforeScroll();
    FPos = it == FVista.end() ? static_cast<int>(FVista.size()) - 1 : static_cast<int>(it - FVista.begin());
    SetBofEof(false, it == FVista.end());
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

// ---------------------------------------------------------------- navigation

int TXCustomClientDataSet::RecordCount() const
{
    VerificaVista();
    return static_cast<int>(FVista.size());
}

// Counts from 1 in the view's order; -1 stands for no current record or a new one not yet posted.
int TXCustomClientDataSet::RecNo() const
{
    VerificaVista();
    if (State() == dsInsert || FPos < 0)
        return -1;
    return FPos + 1;
}

// Gives the place where the row being inserted is shown. The minimum keeps it inside a view that
// has become shorter since the insert began.
int TXCustomClientDataSet::PosizioneInserimento() const
{
    const int n = static_cast<int>(FVista.size());
    return FAppend ? n : std::min(FPosInserimento, n);
}

// Counts the rows as a grid shows them: during an insert the new row adds one, although it is not
// in FVista yet.
int TXCustomClientDataSet::RigheVisualizzate() const
{
    if (!Active() || !FStore)
        return 0;
    VerificaVista();
    return static_cast<int>(FVista.size()) + (State() == dsInsert ? 1 : 0);
}

int TXCustomClientDataSet::RigaVisualizzataCorrente() const
{
    if (!Active() || !FStore)
        return -1;
    VerificaVista();
    if (State() == dsInsert)
        return PosizioneInserimento();
    return FPos >= 0 && FPos < static_cast<int>(FVista.size()) ? FPos : -1;
}

const TRiga *TXCustomClientDataSet::RigaVisualizzata(int riga) const
{
    if (!FStore)
        return nullptr;
    VerificaVista();
    if (State() == dsInsert) {
        const int p = PosizioneInserimento();
        if (riga == p)
            return nullptr;
        if (riga > p)
            --riga;
    }
    if (riga < 0 || riga >= static_cast<int>(FVista.size()))
        return nullptr;
    return FStore->Righe[FVista[riga]].Corrente.get();
}

// A bookmark is the row's number in the store, not its position, so it survives a new sort order
// or filter. It is -1 without a current row.
TBookmark TXCustomClientDataSet::GetBookmark() const
{
    VerificaVista();
    return RigaCorrente();
}

// A row that exists but is deleted or filtered out is not valid here, because InternalGotoBookmark
// could not place the cursor on it.
bool TXCustomClientDataSet::BookmarkValid(TBookmark b) const
{
    VerificaVista();
    return b >= 0 && PosizioneInVista(static_cast<int>(b)) >= 0;
}

void TXCustomClientDataSet::InternalGotoBookmark(TBookmark b) { FPos = PosizioneInVista(static_cast<int>(b)); }

void TXCustomClientDataSet::InternalFirst()
{
    VerificaVista();
    FPos = FVista.empty() ? -1 : 0;
}

void TXCustomClientDataSet::InternalLast()
{
    VerificaVista();
    FPos = static_cast<int>(FVista.size()) - 1;
}

// Returns the steps really made, which may be fewer than asked: at position 3 of five rows, moving
// by 4 stops at position 4 and returns 1.
int TXCustomClientDataSet::InternalMoveBy(int n)
{
    VerificaVista();
    if (FVista.empty())
        return 0;
    const int prima = FPos;
    const int dopo = std::clamp(FPos + n, 0, static_cast<int>(FVista.size()) - 1);
    FPos = dopo;
    return dopo - prima;
}

void TXCustomClientDataSet::InternalGotoRecNo(int n)
{
    VerificaVista();
    if (n < 1 || n > static_cast<int>(FVista.size()))
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Record not found"));
    FPos = n - 1;
}

// Tells field reads where the values are: Valori is a list indexed by column number, Riga a packed
// stored row. It hands out pointers and copies nothing, so the result is valid only until the
// buffer or the row changes.
TDataSet::TBufferAttivo TXCustomClientDataSet::BufferAttivo() const
{
    TBufferAttivo b;
    TDataSetState s = State();
    // Calculated fields are worked out both while browsing and while editing. A filled FBuffer
    // means an edit is under way, which is why post, cancel and delete have to clear it.
    if (s == dsCalcFields)
        s = FBuffer.isEmpty() ? dsBrowse : dsEdit;
    switch (s) {
    case dsEdit:
    case dsInsert: b.Valori = &FBuffer; break;
    case dsSetKey: b.Valori = &FBufferChiave; break;
    case dsFilter: b.Riga = FRigaFiltro; break;
    case dsBrowse:
    case dsOpening: {
        VerificaVista();
        const int r = RigaCorrente();
        if (r >= 0)
            b.Riga = FStore->Righe[r].Corrente.get();
        break;
    }
    default: break;
    }
    return b;
}

// Unpacks a row into one value for each column. A null pointer gives a list of the same length
// filled with nulls, so callers can index it without a test.
QVector<QVariant> TXCustomClientDataSet::ValoriRiga(const TRiga *r) const
{
    QVector<QVariant> v(FStore->Layout.Count());
    if (r)
        for (int i = 0; i < v.size(); ++i)
            v[i] = r->Valore(i, FStore->Layout.Slot[i]);
    return v;
}

QVector<QVariant> TXCustomClientDataSet::ValoriRecordCorrente() const
{
    if (State() == dsEdit || State() == dsInsert)
        return FBuffer;
    const int r = RigaCorrente();
    return ValoriRiga(r >= 0 ? FStore->Righe[r].Corrente.get() : nullptr);
}

// Returns the value a field had before the change. During an edit that is the stored row, which
// posting has not touched yet; otherwise it is the logged original, or the present value for a row
// without one. A calculated field has no stored value and gives its current one.
QVariant TXCustomClientDataSet::ValoreOriginale(const TField *campo) const
{
    if (campo->FieldNo() < 0)
        return campo->AsVariant();
    const int r = State() == dsEdit ? FRigaInModifica : RigaCorrente();
    if (r < 0 || !FStore)
        return QVariant();
    const TRec &rec = FStore->Righe[r];
    const TRiga *p = State() == dsEdit ? rec.Corrente.get() : (rec.Originale ? rec.Originale.get() : rec.Corrente.get());
    return p ? p->Valore(campo->FieldNo(), FStore->Layout.Slot[campo->FieldNo()]) : QVariant();
}

// Finds the first row of the view that matches, starting from the top and not from the cursor, and
// moves there. Without a match it returns false and neither moves nor raises scroll events.
bool TXCustomClientDataSet::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    CheckBrowseMode();
    QVarLengthArray<int, 8> numeri;
    // One name, as the rules mostly search by, is looked up with no list made: the part
    // DividiNomiCampi would give alone.
    if (!campi.contains(QLatin1Char(';'))) {
        if (const QString n = campi.trimmed(); !n.isEmpty())
            numeri << FieldDefs.IndexOf(n);
    } else {
        for (const QString &n : DividiNomiCampi(campi))
            numeri << FieldDefs.IndexOf(n);
    }
    // A calculated or lookup field: the generic search reads it record by record.
    if (std::find(numeri.cbegin(), numeri.cend(), -1) != numeri.cend())
        return TDataSet::Locate(campi, valori, opzioni);
    const QVariantList lista = numeri.size() == 1 ? QVariantList() : valori.toList();
    const QVariant nullo;
    // A single field is compared with valori itself, not with a list element. With several fields,
    // those without a value in the list are sought as null.
    const auto cercato = [&](int i) -> const QVariant & {
        return numeri.size() == 1 ? valori : i < lista.size() ? lista[i] : nullo;
    };
    const Qt::CaseSensitivity cs = opzioni.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    VerificaVista();
    for (size_t pos = 0; pos < FVista.size(); ++pos) {
        const TRiga *p = FStore->Righe[FVista[pos]].Corrente.get();
        bool ok = true;
        for (int i = 0; i < numeri.size() && ok; ++i) {
            const int n = numeri[i];
            const QVariant &c = cercato(i);
            // Null matches null and nothing else, so an empty text does not find a null field.
            if (p->IsNull(n) || c.isNull()) {
                ok = p->IsNull(n) && c.isNull();
            } else if (FStore->Layout.Slot[n] == TSlot::Testo) {
                const QStringView t = p->Testo(n);
                const QString s = c.toString();
                ok = opzioni.testFlag(loPartialKey) ? t.startsWith(s, cs) : t.compare(s, cs) == 0;
            } else if (FStore->Layout.Slot[n] == TSlot::Reale) {
                bool conv = false;
                // A date has to be turned into the same kind of number the column stores before
                // the two can be compared; the comparison itself is exact.
                const double d = c.typeId() == QMetaType::QDateTime ? DataDaQDateTime(c.toDateTime()) : c.toDouble(&conv);
                ok = p->Reale(n) == d;
            } else {
                ok = ConfrontaVarianti(p->Valore(n, FStore->Layout.Slot[n]), c, false) == 0;
            }
        }
        if (ok) {
            DoBeforeScroll();
            FPos = static_cast<int>(pos);
            SetBofEof(false, false);
            CalcolaCampi();
            DataEvent(deDataSetChange, 0);
            DoAfterScroll();
            return true;
        }
    }
    return false;
}

// Returns fields of the first matching row without moving: one name gives the value itself,
// several give a list in the order asked, and no match gives an invalid variant. Texts are
// compared with regard to case.
QVariant TXCustomClientDataSet::Lookup(const QString &campi, const QVariant &valori, const QString &risultato)
{
    VerificaVista();
    const int salvata = FPos;
    QVariant r;
    // Searching without scrolling: no events, position untouched.
    QVector<int> numeri;
    for (const QString &n : DividiNomiCampi(campi)) {
        const int no = FieldDefs.IndexOf(n);
        if (no < 0)
            return TDataSet::Lookup(campi, valori, risultato);
        numeri << no;
    }
    const QVariantList cercati = numeri.size() == 1 ? QVariantList{valori} : valori.toList();
    for (size_t pos = 0; pos < FVista.size(); ++pos) {
        const TRiga *p = FStore->Righe[FVista[pos]].Corrente.get();
        bool ok = true;
        // ConfrontaVarianti compares as text when either side is text, so the integer 7 is found
        // by "7" as well.
        for (int i = 0; i < numeri.size() && ok; ++i)
            ok = ConfrontaVarianti(p->Valore(numeri[i], FStore->Layout.Slot[numeri[i]]), cercati.value(i), false) == 0;
        if (ok) {
            QVariantList l;
            for (const QString &n : DividiNomiCampi(risultato)) {
                const int no = FieldDefs.IndexOf(n);
                l << (no >= 0 ? p->Valore(no, FStore->Layout.Slot[no]) : QVariant());
            }
            r = l.size() == 1 ? l[0] : QVariant(l);
            break;
        }
    }
    FPos = salvata;
    return r;
}

// ---------------------------------------------------------------- editing

void TXCustomClientDataSet::SetEditValue(int fieldNo, const QVariant &v)
{
    if (State() == dsSetKey) {
        if (fieldNo >= 0 && fieldNo < FBufferChiave.size())
            FBufferChiave[fieldNo] = v;
        return;
    }
    if (fieldNo >= 0 && fieldNo < FBuffer.size())
        FBuffer[fieldNo] = v;
}

// Copies the current row into FBuffer; the stored row stays as it is until InternalPost replaces
// it. There must be a current row, since its number is used as an index without a test.
void TXCustomClientDataSet::InternalEdit()
{
    VerificaVista();
    FRigaInModifica = RigaCorrente();
    FBuffer = ValoriRiga(FStore->Righe[FRigaInModifica].Corrente.get());
}

void TXCustomClientDataSet::InternalInsert(bool append)
{
    VerificaVista();
    FAppend = append;
    FRigaInModifica = -1;
    // A plain insert goes before the current record; max turns the -1 of an empty view into place
    // 0.
    FPosInserimento = append ? static_cast<int>(FVista.size()) : std::max(FPos, 0);
    // Empty values in the storage of the last row's buffer, which its post emptied.
    FBuffer.resize(0);
    FBuffer.resize(FStore->Layout.Count());
}

// Marks a change in the log. Modifiche counts changed rows, not changes, so it goes up only when a
// row leaves usUnmodified. Sequenza grows with each change and gives CostruisciDelta its order.
// rec.Stato must not be set before this call, or the row would not be counted.
void TXCustomClientDataSet::Registra(TRec &r, TUpdateStatus s)
{
    if (r.Stato == usUnmodified && s != usUnmodified)
        ++FStore->Modifiche;
    r.Stato = s;
    r.Sequenza = ++FStore->Sequenza;
}

// Turns FBuffer into a stored row. A new row is appended to the store and logged as inserted; an
// edited one keeps its number and gets a new Corrente. The view is then corrected for this one row
// and marked current, which spares the rebuild that a raised Versione would otherwise cause.
void TXCustomClientDataSet::InternalPost()
{
    // Leaving the key state is a post as well, but the values stay in FBufferChiave for GotoKey to
    // read and no row is touched.
    if (State() == dsSetKey)
        return;
    // The row is packed before the store is touched, so a failure here leaves rows and log as they
    // were.
    PRiga nuova = TRiga::Crea(FStore->Layout, FBuffer.constData());
    int riga;
    if (State() == dsInsert) {
        TRec r;
        r.Corrente = std::move(nuova);
        FStore->Righe.push_back(std::move(r));
        riga = static_cast<int>(FStore->Righe.size()) - 1;
        // The reference is taken after the row has been added, because growing Righe may move its
        // elements.
        TRec &rec = FStore->Righe.back();
        if (FStore->LogChanges)
            Registra(rec, usInserted);
        // Natural order: before the record that was current, or at the end.
        auto &nat = FStore->Naturale;
        if (FAppend || FPosInserimento >= static_cast<int>(FVista.size())) {
            nat.push_back(riga);
        } else {
            // The insert position refers to the view, which may be sorted or filtered, so it is
            // translated into a row number and looked up in the natural order.
            const int prima = FVista[FPosInserimento];
            auto it = std::find(nat.begin(), nat.end(), prima);
            nat.insert(it, riga);
        }
    } else {
        riga = FRigaInModifica;
        TRec &rec = FStore->Righe[riga];
        // The first logged edit keeps the old row as Originale. Later edits leave that original
        // alone, so the delta compares with the values as first read: from 10 to 12 and then to 15
        // is sent as 10 to 15. An inserted row stays inserted and has no original.
        if (FStore->LogChanges && rec.Stato == usUnmodified) {
            rec.Originale = std::move(rec.Corrente);
            Registra(rec, usModified);
        } else if (FStore->LogChanges) {
            rec.Sequenza = ++FStore->Sequenza;
        }
        rec.Corrente = std::move(nuova);
    }
    FBuffer.clear();
    FRigaInModifica = -1;
    // Raised before the view is corrected, so clones and the column cache, which compare this
    // number, notice the new row values.
    ++FStore->Versione;
    // The posted row takes its place in the view, or leaves it when the filter refuses it now.
    // An edited row is normally the current one; a new row is in no view yet.
    auto it = FVista.end();
    if (State() != dsInsert)
        it = FPos >= 0 && FPos < static_cast<int>(FVista.size()) && FVista[FPos] == riga
                 ? FVista.begin() + FPos
                 : std::find(FVista.begin(), FVista.end(), riga);
    // Kept as a number because the iterator is no longer usable once the element has been erased.
    const int posPrecedente = it == FVista.end() ? -1 : static_cast<int>(it - FVista.begin());
    // An edited row of a view without an order stays where it was when the filter still takes it:
    // taking it out and putting it back would move the whole rest of the view twice, at every post.
    if (posPrecedente >= 0 && !ChiaveAttiva().Valido()) {
        if (Accetta(riga)) {
            FPos = posPrecedente;
        } else {
            FVista.erase(it);
            // A row the filter refuses now leaves the cursor on the row that followed it, or on
            // the new last one; an emptied view gives -1.
            FPos = std::min<int>(posPrecedente, static_cast<int>(FVista.size()) - 1);
        }
        FVersioneVista = FStore->Versione;
        return;
    }
    if (it != FVista.end())
        FVista.erase(it);
    if (Accetta(riga)) {
        // The key worked out once for the post, as InserisciInVistaOrdinata places the row by it.
        const TChiaveIndice &k = ChiaveAttiva();
        if (k.Valido()) {
            auto dove = std::upper_bound(FVista.begin(), FVista.end(), riga, [&](int a, int b) {
                const int c = ConfrontaRighe(k, a, b);
                return c < 0 || (c == 0 && a < b);
            });
            // The position is worked out before the insertion, which invalidates the iterator.
            FPos = static_cast<int>(dove - FVista.begin());
            FVista.insert(dove, riga);
        } else {
            int pos = posPrecedente >= 0 ? posPrecedente
                                         : (FAppend ? static_cast<int>(FVista.size())
                                                    : std::min<int>(FPosInserimento, FVista.size()));
            FVista.insert(FVista.begin() + pos, riga);
            FPos = pos;
        }
    } else {
        FPos = std::min<int>(posPrecedente >= 0 ? posPrecedente : FPosInserimento,
                             static_cast<int>(FVista.size()) - 1);
    }
    // The view was corrected by hand and matches the store, so VerificaVista must not rebuild it.
    FVersioneVista = FStore->Versione;
}

void TXCustomClientDataSet::InternalCancel()
{
    if (State() == dsSetKey) {
        FBufferChiave.clear();
        return;
    }
    FBuffer.clear();
    FRigaInModifica = -1;
    // Brings the cursor back inside the view, or to -1 if the view is empty.
    if (FPos >= static_cast<int>(FVista.size()))
        FPos = static_cast<int>(FVista.size()) - 1;
}

void TXCustomClientDataSet::Cancel()
{
    try {
        TDataSet::Cancel();
        if (State() == dsSetKey)
            TDataSet::Cancel();
    } catch (const EDBClient &e) {
        // Other error codes pass on to the caller. For this one the base call ended in an
        // exception, so state, buffer and notices are settled here by hand before the record is
        // read again.
        if (e.ErrorCode != 10030)
            throw;
        // The engine lost the record's blob: give up the edit and read the record again.
        SetStateSilenzioso(dsBrowse);
        FBuffer.clear();
        DataEvent(deUpdateState, 0);
        DoAfterCancel();
        RefreshRecord();
    }
}

// Gives up a row but keeps its place in Righe: row numbers serve as identities in FVista,
// Naturale, bookmarks and deltas, so removing the element would shift the later ones. The caller
// has to correct Modifiche, raise Versione and take the row out of the view.
void TXCustomClientDataSet::LiberaRiga(int riga)
{
    TRec &r = FStore->Righe[riga];
    r.Corrente.reset();
    r.Originale.reset();
    r.Libero = true;
    auto &nat = FStore->Naturale;
    nat.erase(std::remove(nat.begin(), nat.end(), riga), nat.end());
}

// Deletes the current row in one of three ways. A row inserted and not yet applied disappears
// without a trace, as the provider has not stored it. With logging on, another row is marked
// usDeleted and stays in the store for the delta; with logging off it is freed at once.
void TXCustomClientDataSet::InternalDelete()
{
    VerificaVista();
    const int riga = RigaCorrente();
    TRec &rec = FStore->Righe[riga];
    FBuffer.clear();
    if (rec.Stato == usInserted) {
        --FStore->Modifiche;
        LiberaRiga(riga);
    } else if (FStore->LogChanges) {
        if (rec.Stato == usUnmodified) {
            // The original is a copy and Corrente stays in place, because CostruisciDelta and
            // SaveToStream still read the current values of a deleted row.
            rec.Originale = TRiga::Crea(FStore->Layout, ValoriRiga(rec.Corrente.get()).constData());
            Registra(rec, usDeleted);
        } else {
            // The row was already counted when it was first modified, so Registra is not needed.
            // It keeps its Originale, and the delta deletes the record by the values first read.
            rec.Stato = usDeleted;
            rec.Sequenza = ++FStore->Sequenza;
        }
    } else {
        LiberaRiga(riga);
    }
    ++FStore->Versione;
    FVista.erase(FVista.begin() + FPos);
    if (FPos >= static_cast<int>(FVista.size()))
        FPos = static_cast<int>(FVista.size()) - 1;
    FVersioneVista = FStore->Versione;
}

// Reads the rows again from the provider; without one it does nothing. Pending changes forbid it,
// since loading replaces the store and the log with it. The cursor returns to the same position,
// which may hold another record now.
void TXCustomClientDataSet::InternalRefresh()
{
    if (!FProvider)
        return;
    if (ChangeCount() > 0)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Must apply updates before refreshing data"));
    const int pos = FPos;
    CaricaDalProvider();
    PreparaFiltro();
    RicostruisciVista();
    FPos = FVista.empty() ? -1 : std::clamp(pos, 0, static_cast<int>(FVista.size()) - 1);
}

// A record being inserted counts as inserted before its post, although the store has no row for it
// yet.
TUpdateStatus TXCustomClientDataSet::UpdateStatus() const
{
    if (State() == dsInsert)
        return usInserted;
    const int r = RigaCorrente();
    return r >= 0 ? FStore->Righe[r].Stato : usUnmodified;
}

// Undoes the logged changes: inserted rows are freed, modified and deleted ones get their original
// back. A deleted row returns to its old place because it never left the natural order.
void TXCustomClientDataSet::CancelUpdates()
{
    if (!FStore)
        return;
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    for (size_t i = 0; i < FStore->Righe.size(); ++i) {
        TRec &r = FStore->Righe[i];
        if (r.Libero)
            continue;
        if (r.Stato == usInserted) {
            LiberaRiga(static_cast<int>(i));
        } else if (r.Stato != usUnmodified) {
            if (r.Originale)
                r.Corrente = std::move(r.Originale);
            r.Originale.reset();
        }
        r.Stato = usUnmodified;
    }
    FStore->Modifiche = 0;
    ++FStore->Versione;
    if (Active()) {
        RicostruisciVista(RigaCorrente());
        CalcolaCampi();
        DataEvent(deDataSetChange, 0);
    }
}

// Undoes the logged change of the current record alone. Deleted rows are in no view, so they
// cannot be reached from here; CancelUpdates brings them back. If an inserted row is freed, the
// cursor goes to a neighbour.
void TXCustomClientDataSet::RevertRecord()
{
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    const int riga = RigaCorrente();
    if (riga < 0)
        return;
    TRec &r = FStore->Righe[riga];
    if (r.Stato == usInserted) {
        LiberaRiga(riga);
        --FStore->Modifiche;
    } else if (r.Stato == usModified) {
        r.Corrente = std::move(r.Originale);
        r.Stato = usUnmodified;
        --FStore->Modifiche;
    }
    ++FStore->Versione;
    RicostruisciVista(riga);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
}

// Accepts the logged changes as the new base without sending them: deleted rows are freed,
// originals dropped, and ChangeCount becomes 0. They can no longer be undone or applied
// afterwards.
void TXCustomClientDataSet::MergeChangeLog()
{
    if (!FStore)
        return;
    for (size_t i = 0; i < FStore->Righe.size(); ++i) {
        TRec &r = FStore->Righe[i];
        if (r.Libero)
            continue;
        if (r.Stato == usDeleted)
            LiberaRiga(static_cast<int>(i));
        r.Originale.reset();
        r.Stato = usUnmodified;
    }
    FStore->Modifiche = 0;
    ++FStore->Versione;
}

// ---------------------------------------------------------------- applying updates

void TXCustomClientDataSet::SetProvider(TXProvider *p)
{
    if (p && p->Sorgente() == this)
        throw EDatabaseError(QStringLiteral("Circular provider references not allowed."));
    FProvider = p;
}

// Collects the changed rows, in order of their last change, with old and new values and a
// description of the columns. If row 3 is edited, then row 1, then row 3 again, row 1 comes before
// row 3.
TDelta TXCustomClientDataSet::CostruisciDelta() const
{
    TDelta d;
    const int nDefs = FStore->Defs.Count();
    // Each column's field, the first one bound to it as FieldByNumber answers, found in one pass:
    // a table saved row by row builds a delta at every post.
    QVarLengthArray<TField *, 64> campi(nDefs);
    std::fill(campi.begin(), campi.end(), nullptr);
    for (TField *f : Fields())
        if (f->FieldNo() >= 0 && f->FieldNo() < nDefs && !campi[f->FieldNo()])
            campi[f->FieldNo()] = f;
    d.Campi.reserve(nDefs);
    for (int i = 0; i < nDefs; ++i) {
        const TFieldDef &def = FStore->Defs[i];
        TDeltaCampo c;
        c.Nome = def.Name;
        c.Tipo = def.DataType;
        c.Flags = def.ProviderFlags;
        if (TField *f = campi[i]) {
            // The field's own flags, with the key the reader found on the table.
            c.Flags = f->ProviderFlags() | (def.ProviderFlags & pfInKey);
            c.Origine = f->Origin();
        }
        d.Campi << c;
    }
    // The changed rows are counted as they change: the search stops at the last one, from the end,
    // where the rows just added are (a table saved row by row has one among all it holds).
    std::vector<int> righe;
    // The search trusts Modifiche completely: a count that is too low would leave changes out of
    // the delta, so each method that changes Stato has to keep it exact.
    int daTrovare = FStore->Modifiche;
    for (size_t i = FStore->Righe.size(); i-- > 0 && daTrovare > 0;) {
        const TRec &r = FStore->Righe[i];
        if (!r.Libero && r.Stato != usUnmodified) {
            righe.push_back(static_cast<int>(i));
            --daTrovare;
        }
    }
    std::reverse(righe.begin(), righe.end());
    std::sort(righe.begin(), righe.end(),
              [&](int a, int b) { return FStore->Righe[a].Sequenza < FStore->Righe[b].Sequenza; });
    for (int i : righe) {
        const TRec &r = FStore->Righe[i];
        TDeltaRiga dr;
        dr.Riga = i;
        dr.Tipo = r.Stato == usInserted ? ukInsert : (r.Stato == usDeleted ? ukDelete : ukModify);
        dr.Nuovi = ValoriRiga(r.Corrente.get());
        // A row without an original, such as an inserted one, has the same old and new values. For
        // a row changed from 10 to 12 and then deleted, Vecchi holds 10 and Nuovi 12.
        dr.Vecchi = r.Originale ? ValoriRiga(r.Originale.get()) : dr.Nuovi;
        d.Righe << dr;
    }
    return d;
}

// Asks OnReconcileError what to do about a row that failed. Without a handler the row is skipped:
// it counts as an error and stays in the log. The counter tells ApplyUpdates that the rows may
// have been touched.
void TXCustomClientDataSet::ReconcileErrore(const EXError &e, TDeltaRiga &riga, TReconcileAction &azione)
{
    azione = raSkip;
    ++FRiconciliazioni;
    if (OnReconcileError)
        OnReconcileError(this, e, riga.Tipo, azione);
}

// Sends the delta row by row between IniziaAggiornamento and FineAggiornamento, then settles the
// log by the outcome. An EXError goes to reconciliation; an exception of another kind ends the
// update with false and is passed on, leaving the change marks as they were.
void TXCustomClientDataSet::ApplicaAggiornamenti(int maxErrori, int &errori)
{
    TDelta delta = CostruisciDelta();
    if (OnUpdateData)
        OnUpdateData(this, delta);
    errori = 0;
    std::vector<bool> applicata(delta.Righe.size(), false);
    std::vector<int> daAnnullare;
    FProvider->IniziaAggiornamento();
    bool interrotto = false;
    try {
        for (int i = 0; i < delta.Righe.size() && !interrotto; ++i) {
            for (int tentativo = 1;; ++tentativo) {
                try {
                    FProvider->ApplicaRiga(delta, delta.Righe[i]);
                    applicata[i] = true;
                    break;
                } catch (const EXError &e) {
                    TReconcileAction azione = raSkip;
                    ReconcileErrore(e, delta.Righe[i], azione);
                    // raCorrect tries the same row again and adds no error unless the attempts run
                    // out. After that the failure counts like a skipped row.
                    if (azione == raCorrect && tentativo < MaxTentativiCorrezione) {
                        // The handler may have corrected the record: the retry writes what it holds now.
                        const TRec &r = FStore->Righe[delta.Righe[i].Riga];
                        if (!r.Libero && r.Corrente)
                            delta.Righe[i].Nuovi = ValoriRiga(r.Corrente.get());
                        continue;
                    }
                    ++errori;
                    if (azione == raCancel)
                        daAnnullare.push_back(delta.Righe[i].Riga);
                    // A negative maxErrori sets no limit. With 0 the first error stops the loop,
                    // with 2 the third one does.
                    if (azione == raAbort || (maxErrori >= 0 && errori > maxErrori))
                        interrotto = true;
                    break;
                }
            }
        }
    } catch (...) {
        FProvider->FineAggiornamento(false);
        throw;
    }
    // Only the error limit decides here. raAbort stops the loop, but with the limit not passed the
    // rows applied before it are still confirmed.
    const bool conferma = !(maxErrori >= 0 && errori > maxErrori);
    FProvider->FineAggiornamento(conferma);
    // The marks are cleared only after confirmation. Otherwise the rows stay in the log and can be
    // sent again later.
    if (conferma) {
        for (int i = 0; i < delta.Righe.size(); ++i) {
            if (!applicata[i])
                continue;
            const int riga = delta.Righe[i].Riga;
            TRec &r = FStore->Righe[riga];
            if (r.Stato == usDeleted)
                LiberaRiga(riga);
            r.Originale.reset();
            if (r.Stato != usUnmodified)
                --FStore->Modifiche;
            r.Stato = usUnmodified;
        }
    }
    // Rows answered with raCancel go back to their original, whether or not the update was
    // confirmed. They failed, so the loop above has not cleared them and Modifiche goes down once
    // for each.
    for (int riga : daAnnullare) {
        TRec &r = FStore->Righe[riga];
        if (r.Stato == usInserted)
            LiberaRiga(riga);
        else if (r.Originale)
            r.Corrente = std::move(r.Originale);
        if (r.Stato != usUnmodified)
            --FStore->Modifiche;
        r.Stato = usUnmodified;
    }
    // Raised exactly once: ApplyUpdates compares with its own earlier value plus one to learn
    // whether something else changed the rows.
    ++FStore->Versione;
}

// Sends the pending changes and returns the number of errors, 0 when there was nothing to send.
// The open edit is settled first by CheckBrowseMode, so that its row is in the log.
int TXCustomClientDataSet::ApplyUpdates(int maxErrori)
{
    CheckBrowseMode();
    if (!FStore || ChangeCount() == 0)
        return 0;
    if (!FProvider)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing data provider or data packet."));
    const int riga = RigaCorrente();
    int errori = 0;
    // Applying only clears the rows' change marks and frees deleted rows, which no view shows: a view
    // current before stays right, unless a handler touched the rows meanwhile or a row was reconciled.
    const bool vistaCorrente = FVersioneVista == FStore->Versione;
    const quint64 versione = FStore->Versione;
    FRiconciliazioni = 0;
    try {
        ApplicaAggiornamenti(maxErrori, errori);
    } catch (...) {
        RicostruisciVista(riga);
        throw;
    }
    // From version 40, applying alone gives 41 and the view is kept; 42 would mean that a handler
    // changed rows, so the view is rebuilt around the row that was current.
    if (vistaCorrente && FRiconciliazioni == 0 && FStore->Versione == versione + 1)
        FVersioneVista = FStore->Versione;
    else
        RicostruisciVista(riga);
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    return errori;
}

// Reads the current record again from the provider and replaces its values. Its change status and
// its original stay as they are. An empty answer leaves the record untouched.
void TXCustomClientDataSet::RefreshRecord()
{
    CheckActive();
    const int riga = RigaCorrente();
    if (riga < 0)
        return;
    if (!FProvider)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing data provider or data packet."));
    TDelta delta = CostruisciDelta();
    // CostruisciDelta is used here for the column descriptions; its rows are the pending changes,
    // and they give way to the single row to be read.
    delta.Righe.clear();
    TDeltaRiga dr;
    dr.Riga = riga;
    dr.Tipo = ukModify;
    dr.Nuovi = ValoriRiga(FStore->Righe[riga].Corrente.get());
    dr.Vecchi = dr.Nuovi;
    const QVector<QVariant> valori = FProvider->RileggiRiga(delta, dr);
    if (valori.isEmpty())
        return;
    TRec &r = FStore->Righe[riga];
    r.Corrente = TRiga::Crea(FStore->Layout, valori.constData());
    ++FStore->Versione;
    // New values may change the row's place in the index or its acceptance by the filter, so the
    // whole view is rebuilt.
    RicostruisciVista(riga);
    CalcolaCampi();
    DataEvent(deRecordChange, 0);
}

// ---------------------------------------------------------------- streams

void TXCustomClientDataSet::SaveToStream(QIODevice &stream) const
{
    if (!FStore)
        throw EDatabaseError(NomeDs(this) + QStringLiteral("Missing data provider or data packet."));
    QDataStream out(&stream);
    // The fixed stream version keeps the encoding of Qt's types the same when the program is built
    // with a later Qt.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagia << kVersioneFormato;
    out << qint32(FStore->Defs.Count());
    for (const TFieldDef &d : FStore->Defs)
        out << d.Name << qint32(d.DataType) << qint32(d.Size) << qint32(d.Precision) << d.Required << d.ReadOnly
            << d.Hidden << qint32(d.ProviderFlags.toInt());
    out << FStore->LogChanges << quint32(FStore->Sequenza);
    out << qint32(FStore->Naturale.size());
    for (int i : FStore->Naturale) {
        const TRec &r = FStore->Righe[i];
        out << qint32(r.Stato) << quint32(r.Sequenza);
        out << ValoriRiga(r.Corrente.get()).toList();
        out << bool(r.Originale);
        if (r.Originale)
            out << ValoriRiga(r.Originale.get()).toList();
    }
}

void TXCustomClientDataSet::LoadFromStream(QIODevice &stream)
{
    QDataStream in(&stream);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magia = 0;
    qint32 versione = 0;
    in >> magia >> versione;
    // Checked before Close, so data of a foreign format leaves the open dataset as it was.
    if (magia != kMagia || versione != kVersioneFormato)
        throw EDatabaseError(QStringLiteral("Formato dei dati non valido: impossibile caricare il dataset."));
    Close();
    TFieldDefs defs;
    qint32 n = 0;
    in >> n;
    for (int i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        TFieldDef d;
        qint32 tipo, size, precisione, flags;
        in >> d.Name >> tipo >> size >> precisione >> d.Required >> d.ReadOnly >> d.Hidden >> flags;
        d.DataType = static_cast<TFieldType>(tipo);
        d.Size = size;
        d.Precision = precisione;
        d.ProviderFlags = TProviderFlags(flags);
        // Add makes the entry and returns a reference to it, and the assignment then fills in the
        // remaining properties.
        defs.Add(d.Name, d.DataType) = d;
    }
    FieldDefs = defs;
    CreateFields();
    NuovoStore();
    quint32 sequenza = 0;
    in >> FStore->LogChanges >> sequenza;
    FStore->Sequenza = sequenza;
    qint32 righe = 0;
    in >> righe;
    for (int i = 0; i < righe && in.status() == QDataStream::Ok; ++i) {
        qint32 stato;
        quint32 seq;
        QVariantList corrente;
        bool haOriginale = false;
        in >> stato >> seq >> corrente >> haOriginale;
        TRec r;
        QVector<QVariant> v(corrente.begin(), corrente.end());
        // TRiga::Crea gets a bare pointer and a layout, so a list with too few values is first
        // filled up with nulls to the column count.
        v.resize(FStore->Layout.Count());
        r.Corrente = TRiga::Crea(FStore->Layout, v.constData());
        if (haOriginale) {
            QVariantList originale;
            in >> originale;
            QVector<QVariant> o(originale.begin(), originale.end());
            o.resize(FStore->Layout.Count());
            r.Originale = TRiga::Crea(FStore->Layout, o.constData());
        }
        r.Stato = static_cast<TUpdateStatus>(stato);
        r.Sequenza = seq;
        // The count is not in the stream and is rebuilt from the statuses; CostruisciDelta depends
        // on it.
        if (r.Stato != usUnmodified)
            ++FStore->Modifiche;
        FStore->Righe.push_back(std::move(r));
        // Rows are numbered anew from 0 in their saved order, so bookmarks taken before saving do
        // not carry over.
        FStore->Naturale.push_back(static_cast<int>(FStore->Righe.size()) - 1);
    }
    if (in.status() != QDataStream::Ok)
        throw EDatabaseError(QStringLiteral("Formato dei dati non valido: impossibile caricare il dataset."));
    // The provider is set aside while opening, so that InternalOpen keeps the rows just loaded
    // instead of reading its own, and is put back on success and on failure alike. The loaded
    // changes can then be applied through it.
    TXProvider *provider = FProvider;
    FProvider = nullptr;
    FCaricamentoDaStream = true;
    try {
        Open();
    } catch (...) {
        FProvider = provider;
        FCaricamentoDaStream = false;
        throw;
    }
    FProvider = provider;
    FCaricamentoDaStream = false;
}

void TXCustomClientDataSet::SaveToFile(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EXError(QStringLiteral("Impossibile scrivere il file \"%1\"").arg(file));
    SaveToStream(f);
}

void TXCustomClientDataSet::LoadFromFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Impossibile leggere il file \"%1\"").arg(file));
    LoadFromStream(f);
}

// Returns the bytes SaveToStream would write, change log included, which SetDati can load again.
QByteArray TXCustomClientDataSet::Dati() const
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    SaveToStream(buf);
    return b;
}

void TXCustomClientDataSet::SetDati(const QByteArray &dati)
{
    // QBuffer needs a pointer to an array it may change, and dati is const, so it works on a copy
    // that lives until the loading is done.
    QByteArray copia = dati;
    QBuffer buf(&copia);
    buf.open(QIODevice::ReadOnly);
    LoadFromStream(buf);
}
