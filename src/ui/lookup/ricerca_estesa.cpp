/*
 * Completes a code typed in part by querying the table that a descriptor file names.
 * RicercaEstesaDisponibile finds the descriptor and keeps a TXRicercaEstesa on the edit, and
 * EseguiRicercaEstesa then runs its Esegui. The search sees the edit only through the
 * IEditRicercaEstesa interface, which TEditKDB implements for TKDBEdit. Esegui tries the exact
 * code, then the start of the code, then the description. A single partial match fills the fields,
 * while several open the search window.
 */
#include "ui/lookup/ricerca_estesa.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_edit.h"

#include <QAction>
#include <QWidget>
#include <memory>

namespace {
QVariantList RigaTrovata(TXQuery &q, const QStringList &colonne)
{
    QVariantList valori;
    for (int i = 0; i < colonne.size(); ++i)
        valori << q.Fields().at(i)->AsVariant();
    return valori;
}

// For "DES=DESCR" this gives "DESCR", the column to select, and CampoDataSet gives "DES", the
// field to fill. An entry without "=" serves as both.
QString Colonna(const QString &voce)
{
    const int p = voce.indexOf(QLatin1Char('='));
    return p < 0 ? voce : voce.mid(p + 1);
}

QString CampoDataSet(const QString &voce)
{
    const int p = voce.indexOf(QLatin1Char('='));
    return p < 0 ? voce : voce.left(p);
}
}  // namespace

TXRicercaEstesa::TXRicercaEstesa(IEditRicercaEstesa *edit, const QString &fileDescrittore, TXDatabase *database,
                                 const QStringList &assocCampi)
    : FEdit(edit), FDatabase(database)
{
    QString testo;
    if (!LeggiFileTesto(fileDescrittore, testo))
        throw EXError(QStringLiteral("Impossibile aprire il file \"") + fileDescrittore + QStringLiteral("\"!"));
    TStringList righe;
    righe.SetText(testo);
    FCampoKey = righe.Values(QStringLiteral("CampoKey"));
    FCampoDsc = righe.Values(QStringLiteral("CampoDsc"));
    FTabella = righe.Values(QStringLiteral("Tabella"));
    FFiltro = righe.Values(QStringLiteral("Filtro"));
    FCampiRet = assocCampi;
    // Each entry becomes a column of the SELECT, so an empty one would leave a stray comma in the
    // statement.
    FCampiRet.removeAll(QString());
    // The associated fields usually leave out the code itself: without it a single match would
    // fill the description and leave the code as typed.
    bool codice = false;
    for (const QString &voce : FCampiRet)
        codice = codice || Colonna(voce).compare(FCampoKey, Qt::CaseInsensitive) == 0;
    if (!codice)
        FCampiRet.prepend(FCampoKey + QLatin1Char('=') + FCampoKey);
}

// The result ends in "WHERE " or "AND ", so the caller must append one more condition to get a
// valid statement.
QString TXRicercaEstesa::Prefisso(const QString &condizione) const
{
    QStringList colonne;
    for (const QString &voce : FCampiRet)
        colonne << Colonna(voce);
    QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  FTabella + QStringLiteral(" WHERE ");
    // The parentheses keep an OR inside the filter from taking in the conditions joined after it.
    if (!FFiltro.isEmpty())
        sql += QStringLiteral("( ") + FFiltro + QStringLiteral(" ) AND ");
    if (!condizione.isEmpty())
        sql += QStringLiteral("( ") + condizione + QStringLiteral(" ) AND ");
    return sql;
}

QString TXRicercaEstesa::TestoEsatto() const
{
    const QString testo = FEdit->Testo();
    if (FEdit->CodiceFormato() != 1 || testo.isEmpty())
        return testo;
    for (QChar c : testo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return testo;
    // With a field size of 6, "42" becomes "000042"; a text already that long or longer is left
    // uncut.
    return testo.rightJustified(FEdit->DimensioneCampo(), QLatin1Char('0'));
}

void TXRicercaEstesa::Esegui()
{
    const QString testo = FEdit->Testo();
    const QString prefisso = Prefisso(FEdit->CondizioneRicerca());
    QStringList colonne;
    for (const QString &voce : FCampiRet)
        colonne << Colonna(voce);

    auto q = std::make_unique<TXQuery>();
    q->SetDatabase(FDatabase);
    q->UsaDizionario = false;
    // Leaves the query open on its result, because copia reads the row from it afterwards.
    auto conta = [&](const QString &sql) {
        q->Close();
        q->SetSQL(sql);
        q->Open();
        return q->RecordCount();
    };
    // Values and entries pair up by position, since Prefisso selects the columns in FCampiRet
    // order. The key column goes into the edit's text, the others into the dataset's fields, which
    // are skipped when there is no dataset.
    auto copia = [&] {
        const QVariantList valori = RigaTrovata(*q, colonne);
        for (int i = 0; i < FCampiRet.size(); ++i) {
            if (Colonna(FCampiRet[i]).compare(FCampoKey, Qt::CaseInsensitive) == 0)
                FEdit->SetTesto(valori.at(i).toString());
            else if (TDataSet *ds = FEdit->DataSetCampi())
                ds->FieldByName(CampoDataSet(FCampiRet[i]))->SetAsVariant(valori.at(i));
        }
    };

    // An exact match ends the search with the text left as typed: the padded form is used only for
    // the comparison.
    if (conta(prefisso + FCampoKey + QStringLiteral(" = ") + QuotedStrN(TestoEsatto())) == 1)
        return;
    QString modello = testo + QLatin1Char('%');
    int n = conta(prefisso + FCampoKey + QStringLiteral(" LIKE ") + QuotedStrN(modello));
    if (n == 1) {
        copia();
        return;
    }
    if (n > 1) {
        // The query is released before the window opens, so copia and conta must not be called
        // after this point.
        q.reset();
        FEdit->ApriRicerca(0, FTabella + QLatin1Char('.') + FCampoKey + QLatin1Char('=') + testo);
        return;
    }
    // Only the description search treats "*" as a wildcard: "*ross" becomes "%ross%", whereas the
    // code search above compared the asterisk literally.
    modello.replace(QLatin1Char('*'), QLatin1Char('%'));
    n = conta(prefisso + FCampoDsc + QStringLiteral(" LIKE ") + QuotedStrN(modello));
    if (n == 1) {
        copia();
    } else if (n > 1) {
        q.reset();
        FEdit->ApriRicerca(1, FTabella + QLatin1Char('.') + FCampoDsc + QLatin1Char('=') + testo);
    }
}

// ---------------------------------------------------------------- the data-aware edit

namespace {
class TEditKDB final : public IEditRicercaEstesa {
public:
    explicit TEditKDB(TKDBEdit &edit) : FEdit(edit) {}
    QString Testo() const override { return FEdit.text(); }
    void SetTesto(const QString &testo) override { FEdit.setText(testo); }
    TDataSet *DataSetCampi() const override { return FEdit.Field() ? FEdit.Field()->DataSet() : nullptr; }
    // Returns 0 without a field or an XDataSet behind it, which makes TestoEsatto use the text
    // unpadded.
    int CodiceFormato() const override
    {
        TField *f = FEdit.Field();
        if (!f || !f->DataSet() || !IsXDataSet(f->DataSet()))
            return 0;
        int valore = -1;
        return XGetAttributoCampo(f->DataSet(), f->FieldName(), acTipoNumero, valore);
    }
    int DimensioneCampo() const override { return FEdit.Field() ? FEdit.Field()->Size() : 0; }
    QString CondizioneRicerca() override
    {
        QString where;
        if (!FEdit.OnRicerca)
            return where;
        try {
            // The handler writes its condition into `where`. If it aborts, whatever it wrote is
            // dropped and the search goes on without a form condition; other exceptions pass
            // through.
            FEdit.OnRicerca(&FEdit, where);
        } catch (const EAbort &) {
            return QString();
        }
        return where;
    }
    void ApriRicerca(int ordine, const QString &parametri) override { FEdit.EseguiRicerca(ordine, parametri); }

private:
    TKDBEdit &FEdit;
};

// What the edit keeps of its extended search: the object, the file it was built from, the answer.
class TStatoRicercaEstesa final : public QObject {
public:
    // Being a child of the edit, the state is destroyed with it.
    explicit TStatoRicercaEstesa(TKDBEdit &edit) : QObject(&edit), Adattatore(edit)
    {
        setObjectName(QStringLiteral("KP7_RicercaEstesa"));
    }
    // Declared before Ricerca so that it is destroyed after it: the search holds a plain pointer
    // to this adapter.
    TEditKDB Adattatore;
    std::unique_ptr<TXRicercaEstesa> Ricerca;
    QString File;
    bool Controllata = false;
    bool Disponibile = false;
};

// Creates the state on first use. The class has no Q_OBJECT, so the lookup rests on the object
// name, which no other direct child of the edit may use.
TStatoRicercaEstesa &Stato(TKDBEdit &edit)
{
    auto *s = edit.findChild<TStatoRicercaEstesa *>(QStringLiteral("KP7_RicercaEstesa"), Qt::FindDirectChildrenOnly);
    return s ? *s : *new TStatoRicercaEstesa(edit);
}

// The connection set on the lookup itself wins over that of the field's dataset; null means no
// extended search for the edit.
TXDatabase *DatabaseDellEdit(TKDBEdit &edit)
{
    if (TXDatabase *db = edit.Ricerca()->DataBase)
        return db;
    TDataSet *ds = edit.Field() ? edit.Field()->DataSet() : nullptr;
    if (auto *x = dynamic_cast<TXDataSet *>(ds))
        return x->Database();
    if (auto *m = dynamic_cast<TXMemTable *>(ds))
        return m->Database();
    return nullptr;
}
}  // namespace

bool RicercaEstesaDisponibile(TKDBEdit &edit)
{
    if (!UsaRicercaEstesa)
        return false;
    TXDatabase *db = DatabaseDellEdit(edit);
    if (!db)
        return false;
    // Only the part after "|" names the descriptor: "Articoli|ART" looks for "ART".
    QString nome = edit.Ricerca()->Descrittore;
    const int p = nome.indexOf(QLatin1Char('|'));
    if (p >= 0)
        nome = nome.mid(p + 1);
    const QString file = db->GetNomeDescrittore(nome, QStringLiteral(".ricx"));
    if (file.isEmpty())
        return false;
    TStatoRicercaEstesa &s = Stato(edit);
    // Testing Ricerca as well makes a failed build repeat: if the constructor throws on an
    // unreadable file, File is already set but Ricerca is still null, so the next call tries
    // again.
    if (!s.Controllata || s.File != file || !s.Ricerca) {
        s.Ricerca.reset();
        s.Controllata = true;
        s.File = file;
        s.Ricerca = std::make_unique<TXRicercaEstesa>(&s.Adattatore, file, db, edit.Ricerca()->AssocCampi());
    }
    return s.Ricerca != nullptr;
}

void EseguiRicercaEstesa(TKDBEdit &edit)
{
    // The check has to come first, as it builds the object that Esegui is called on.
    if (RicercaEstesaDisponibile(edit))
        Stato(edit).Ricerca->Esegui();
}
