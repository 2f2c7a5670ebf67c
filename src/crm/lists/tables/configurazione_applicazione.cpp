/*
 * Lists the configuration areas in order, describes the fields of each, and turns their values
 * into "name=value" lines kept in the Configurazioni table. An area is a table whose first field
 * is its title and whose other data fields are its keys. LeggiOpzioniArea reads the stored lines,
 * and CaricaValoriArea puts them into the fields and returns the starting values. After the
 * editing, TestoLogModifiche compares the fields with those values, RigheArea builds the new lines
 * and SalvaOpzioniArea stores them.
 */
#include "crm/lists/tables/configurazione_applicazione.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString kSezioneAree = QStringLiteral("Aree");

// The name's prefix is enough, in any case; the caller's test can add further fields and may be
// left empty.
bool Password(const QString &campo, const std::function<bool(const QString &)> &password)
{
    return campo.startsWith(QLatin1String("PASSWORD"), Qt::CaseInsensitive) || (password && password(campo));
}

// Returns what follows the first '=' of the first line with that name, so "A=b=c" gives "b=c" for
// A. A missing name gives an empty text, the same as a name stored without a value.
QString Valore(const QStringList &righe, const QString &nome)
{
    for (const QString &r : righe) {
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        if (uguale >= 0 && r.left(uguale).compare(nome, Qt::CaseInsensitive) == 0)
            return r.mid(uguale + 1);
    }
    return {};
}

// The descriptor of an area's memory table, when it has one.
const TXTabellaDef *Definizione(TDataSet &tabella)
{
    auto *m = dynamic_cast<TXMemTable *>(&tabella);
    return m ? m->TabellaDef().get() : nullptr;
}

} // namespace

// The dictionary's first row names the title; without a descriptor the table's first field does.
// Empty for a table with no fields.
QString CampoTitoloArea(TDataSet &tabella)
{
    if (const TXTabellaDef *def = Definizione(tabella); def && !def->Lista().empty())
        return def->Lista().front()->NomeCampo();
    return tabella.Fields().isEmpty() ? QString() : tabella.Fields().first()->FieldName();
}

QList<TField *> ChiaviArea(TDataSet &tabella)
{
    const QString titolo = CampoTitoloArea(tabella);
    QList<TField *> chiavi;
    // Calculated and lookup fields are left out too, since they hold nothing to store.
    for (TField *f : tabella.Fields())
        if (f->FieldKind() == fkData && f->FieldName().compare(titolo, Qt::CaseInsensitive) != 0)
            chiavi << f;
    return chiavi;
}

QStringList LeggiOrdinamentoAree(const TIniFile &ini)
{
    QStringList righe;
    // Each key of the Aree section names another section, and the lines of those sections are
    // joined in that order. The order matters, because OrdineArea takes the first match.
    for (const QString &gruppo : ini.ReadSection(kSezioneAree)) {
        const TStringList sezione = ini.ReadSectionValues(gruppo);
        for (int i = 0; i < sezione.Count(); ++i)
            righe << sezione[i];
    }
    return righe;
}

QString FileOrdinamentoAree(const QString &cartellaPersonalizzazione, const QString &cartellaDizionario)
{
    // The customisation folder is tried first, so its file replaces the dictionary's one entirely.
    // A blank folder is skipped because QDir would take it as the current directory.
    for (const QString &cartella : {cartellaPersonalizzazione, cartellaDizionario}) {
        if (cartella.trimmed().isEmpty())
            continue;
        const QString file = QDir(cartella).filePath(QStringLiteral("CFGOrdConfig.ini"));
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

int OrdineArea(const QStringList &ordinamento, const QString &descrittore)
{
    for (const QString &r : ordinamento) {
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        if (uguale < 0 || r.left(uguale).trimmed().compare(descrittore, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        // Read as a 64-bit number, so that a value too large for an int is still capped below.
        // Text that is no number counts as no order given.
        const qlonglong n = r.mid(uguale + 1).trimmed().toLongLong(&ok);
        if (!ok)
            return kOrdineAreaPredefinito;
        // The sort line holds four digits: a larger order would sort before smaller ones.
        return static_cast<int>(std::min<qlonglong>(n, kOrdineAreaPredefinito));
    }
    return kOrdineAreaPredefinito;
}

// The descriptor has fixed positions: in "XXXXABCD07" characters 4 to 7 give the module "ABCD",
// and characters 8 and 9 the number "07".
QString ModuloArea(const QString &descrittore) { return descrittore.mid(4, 4); }
QString NumeroArea(const QString &descrittore) { return descrittore.mid(8, 2); }

QList<TAreaConfig> AreeConfigurazione(const QList<TDescrittoreArea> &descrittori, const QStringList &ordinamento,
                                      const std::function<bool(const QString &)> &moduloAttivo)
{
    struct TRiga {
        QString Ordinamento;
        TAreaConfig Area;
    };
    QList<TRiga> righe;
    for (const TDescrittoreArea &d : descrittori) {
        const int ordine = OrdineArea(ordinamento, d.Nome);
        // A negative order hides the area altogether.
        if (ordine < 0)
            continue;
        // The order is padded with zeros so that comparing texts follows the numbers: order 12
        // gives "0012_" before the name, which sorts ahead of "0100_". Areas of equal order follow
        // their names.
        righe.append({QStringLiteral("%1_").arg(ordine, 4, 10, QLatin1Char('0')) + d.Nome, {d.Nome, d.Titolo}});
    }
    // Names that differ only in case compare as equal; the stable sort leaves them in the order
    // received.
    std::stable_sort(righe.begin(), righe.end(), [](const TRiga &a, const TRiga &b) {
        return a.Ordinamento.compare(b.Ordinamento, Qt::CaseInsensitive) < 0;
    });
    QList<TAreaConfig> aree;
    // Areas of inactive modules drop out here; without a test, every module counts as active.
    for (const TRiga &r : std::as_const(righe))
        if (!moduloAttivo || moduloAttivo(ModuloArea(r.Area.Descrittore)))
            aree.append(r.Area);
    return aree;
}

// Levels 1 to 10 map to positions 0 to 9, so level 3 reads livelli[2]. A level outside that range
// is not visible, which also keeps the index within the array.
bool LivelloVisibile(const TLivelliVisibili &livelli, int livello)
{
    return livello >= 1 && livello <= 10 && livelli[static_cast<size_t>(livello - 1)];
}

QList<TCampoLayoutConfig> CampiArea(TXMemTable &tabella)
{
    QList<TCampoLayoutConfig> campi;
    const TXTabellaDef *def = tabella.TabellaDef().get();
    for (TField *f : ChiaviArea(tabella)) {
        TCampoLayoutConfig c;
        c.Nome = f->FieldName();
        c.Caption = f->DisplayLabel();
        c.Testo = IsTipoTesto(f->DataType());
        // The size is kept for text fields only; the others report 0.
        c.Dimensione = c.Testo ? f->Size() : 0;
        c.LarghezzaDisplay = f->DisplayWidth();
        c.Data = IsTipoData(f->DataType());
        c.Memo = f->DataType() == ftMemo || f->DataType() == ftWideMemo;
        c.Booleano = f->DataType() == ftBoolean;
        c.Lookup = f->FieldKind() == fkLookup;
        int valore = -1;
        // The dictionary's visible flag hides a key as the field's own does.
        c.Visibile = f->Visible() && (!def || !def->GetCampo(c.Nome) ||
                                      GetAttributoCampo(def, c.Nome, acVisibile, valore) != 0);
        c.Livello = GetAttributoCampo(def, c.Nome, acProtezione, valore);
        c.TipoInput = GetAttributoCampo(def, c.Nome, acTipoInput, valore);
        c.TipoNumero = GetAttributoCampo(def, c.Nome, acTipoNumero, valore);
        c.TipoRicerca = GetAttributoCampo(def, c.Nome, acTipoRicerca, valore);
        const QString descrittore = GetDescrittoreRicerca(def, c.Nome);
        // Keeps what follows the first '|': "WLRA|xcom_TipoAttivita" becomes "xcom_TipoAttivita".
        // Without a bar indexOf gives -1, so the cut starts at 0 and the whole text stays.
        c.DescrittoreRicerca = descrittore.mid(descrittore.indexOf(QLatin1Char('|')) + 1);
        campi.append(c);
    }
    return campi;
}

TRegoleLayoutConfig RegoleLayoutArea(const TLivelliVisibili &livelli, bool visualizzaColori)
{
    TRegoleLayoutConfig r;
    // The levels are captured by copy, so the rule stays valid after the caller's own are gone. A
    // field needs both its visible flag and a visible level.
    r.Mostra = [livelli](const TCampoLayoutConfig &c) { return c.Visibile && LivelloVisibile(livelli, c.Livello); };
    r.LookupDaDisplay = true;
    r.SpuntaCaratteri = 0;
    r.SpuntaPixel = 25;
    r.VisualizzaColori = visualizzaColori;
    return r;
}

// Acts only on a field that reads as empty, so a value already there is kept.
void ApplicaRegolaVuoto(TField *campo)
{
    if (!campo || !campo->AsString().isEmpty())
        return;
    switch (campo->DataType()) {
    // A plain string gets one blank, while memo and wide string fields get an empty text. Types
    // not listed, such as booleans, stay as they are.
    case ftString: campo->SetAsString(QStringLiteral(" ")); break;
    case ftSmallint:
    case ftInteger:
    case ftFloat: campo->SetAsInteger(0); break;
    case ftDateTime:
    case ftTimeStamp: campo->SetAsDateTime(TDateTime(0)); break;
    case ftMemo:
    case ftWideMemo:
    case ftWideString: campo->SetAsString(QString()); break;
    default: break;
    }
}

// The result holds the values as the fields give them back, not as they were stored. A stored
// "007" in an integer key reads back as "7", so it is not taken for a change later.
QStringList CaricaValoriArea(TDataSet &tabella, const TStringList &memorizzati)
{
    QStringList vecchi;
    for (TField *f : ChiaviArea(tabella)) {
        const QString valore = memorizzati.Values(f->FieldName());
        bool assegnato = false;
        if (!valore.isEmpty()) {
            try {
                f->SetAsString(valore);
                assegnato = true;
            } catch (const std::exception &) {
                // A stored text the key cannot hold: the key takes its blank.
            }
        }
        if (!assegnato) {
            try {
                // After a refused text the field is cleared, because the blank rule skips a field
                // that still has a value. When nothing was stored it is not cleared, and a value
                // already in it stays.
                if (!valore.isEmpty())
                    f->Clear();
                ApplicaRegolaVuoto(f);
            } catch (const std::exception &) {
            }
        }
        vecchi << f->FieldName() + QLatin1Char('=') + f->AsString();
    }
    return vecchi;
}

QStringList RigheArea(TDataSet &tabella, const TStringList &memorizzati)
{
    QStringList righe;
    const TXTabellaDef *def = Definizione(tabella);
    // Without a descriptor the fields themselves give the names and the order.
    if (!def) {
        for (TField *f : ChiaviArea(tabella))
            righe << f->FieldName() + QLatin1Char('=') + f->AsString();
        return righe;
    }
    // Starts from 1 because row 0 is the title, which is not stored.
    for (size_t i = 1; i < def->Lista().size(); ++i) {
        const TXRigoTabDef *r = def->Lista()[i].get();
        const QString &nome = r->NomeCampo();
        if (TField *f = tabella.FindField(nome)) {
            righe << nome + QLatin1Char('=') + f->AsString();
            continue;
        }
        // A key the dictionary hides has no field: its stored value (or its default) stays.
        const int indice = memorizzati.IndexOfName(nome);
        righe << nome + QLatin1Char('=') + (indice >= 0 ? memorizzati.ValueFromIndex(indice) : r->DefaultVal());
    }
    return righe;
}

// Case is ignored, so "abc" changed to "ABC" does not count. A name absent from the old values is
// compared with an empty text.
bool ValoreModificato(const QStringList &vecchiValori, TField *campo)
{
    return campo && campo->AsString().compare(Valore(vecchiValori, campo->FieldName()), Qt::CaseInsensitive) != 0;
}

QStringList TestoLogModifiche(TDataSet &tabella, const QStringList &vecchiValori, const TIntestazioneLog &testa,
                              const std::function<bool(const QString &)> &password)
{
    QStringList log;
    for (TField *f : tabella.Fields()) {
        if (!ValoreModificato(vecchiValori, f))
            continue;
        // The heading is written with the first change found, so an empty result means that
        // nothing changed.
        if (log.isEmpty())
            log << QStringLiteral("Utente=") + testa.Utente << QStringLiteral("Data/Ora: ") + testa.DataOra
                << QStringLiteral("Nome PC: ") + testa.NomePC << QStringLiteral("Configurazione: ") + testa.Descrittore;
        // A changed password still gets its line, but both values are shown as asterisks.
        const bool segreto = Password(f->FieldName(), password);
        const QString prima = segreto ? QStringLiteral("***") : Valore(vecchiValori, f->FieldName());
        const QString dopo = segreto ? QStringLiteral("***") : f->AsString();
        log << QStringLiteral("Parametro: ") + f->FieldName() + QStringLiteral(" - Valore precedente: ") + prima +
                   QStringLiteral(" - Nuovo valore: ") + dopo;
    }
    return log;
}

QStringList LeggiOpzioniArea(TXDatabase &db, const QString &modulo, const QString &numero)
{
    TXClientTable riga;
    riga.SetDBConnection(&db);
    riga.SetXTableName(QStringLiteral("Configurazioni"));
    riga.SetXWhereVuoto(QStringLiteral("1 = 0"));
    riga.Open();
    QStringList righe;
    // Module and number together identify the row. When there is none the result is empty, and
    // CaricaValoriArea then treats every key as not stored.
    if (riga.Locate(QStringLiteral("Modulo;NumConfig"), QVariantList{modulo, numero}, {})) {
        TStringList l;
        l.SetText(riga.FieldByName(QStringLiteral("Opzioni"))->AsString());
        for (int i = 0; i < l.Count(); ++i)
            righe << l[i];
    }
    riga.Close();
    return righe;
}

void SalvaOpzioniArea(TXDatabase &db, const QString &modulo, const QString &numero, const QStringList &righe,
                      const std::function<bool(TDataSet &riga)> &aggiorna)
{
    TXClientTable riga;
    riga.SetDBConnection(&db);
    riga.SetXTableName(QStringLiteral("Configurazioni"));
    riga.SetXWhereVuoto(QStringLiteral("1 = 0"));
    riga.Open();
    // An existing row is edited; otherwise a new one is inserted with its two key fields filled
    // in.
    if (riga.Locate(QStringLiteral("Modulo;NumConfig"), QVariantList{modulo, numero}, {})) {
        riga.Edit();
    } else {
        riga.Insert();
        riga.FieldByName(QStringLiteral("Modulo"))->SetAsString(modulo);
        riga.FieldByName(QStringLiteral("NumConfig"))->SetAsString(numero);
    }
    TStringList testo;
    for (const QString &r : righe)
        testo.Add(r);
    riga.FieldByName(QStringLiteral("Opzioni"))->SetAsString(testo.Text());
    // The caller's linked updates run while the row is still pending. If they report false the row
    // is cancelled and the error raised, so the new options are not posted without them.
    if (aggiorna && !aggiorna(riga)) {
        riga.Cancel();
        throw EXError(QStringLiteral("Errore in aggiornamento tabelle collegate - Modulo: ") + modulo);
    }
    riga.Post();
    riga.Close();
}
