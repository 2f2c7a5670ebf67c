/*
 * Answers the repeated reads of the totals steps from data read once: whole code tables indexed by
 * key, document rows grouped by document, sorted validity dates and fixed accounts. The first two
 * remain datasets: choosing a key or a document sets a member, and FiltraAColonne then narrows the
 * view to the matching rows, so callers read fields as usual. When a code table cannot be read
 * whole, its lookup is handed out instead; when the dates cannot be used, the caller is told so by
 * a false result.
 */
#include "documents/totals/letture_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

// Reads the whole table and maps each key to its row's position in reading order. FiltraAColonne
// later uses that position as an index into the candidate rows, so the count must start at the
// first row and skip none.
TCodiciPassaggioTotali::TCodiciPassaggioTotali(TXDatabase *db, const QString &tabella, const QStringList &chiave,
                                               const QStringList &colonne)
    : FChiave(chiave), FCampiChiave(chiave.join(QLatin1Char(';')))
{
    SetDatabase(db);
    SetSQL(QStringLiteral("SELECT %1 FROM %2").arg((chiave + colonne).join(QStringLiteral(", ")), tabella));
    Open();
    QList<TField *> campi;
    for (const QString &c : FChiave)
        campi << FieldByName(c);
    int posizione = 0;
    for (First(); !Eof(); Next(), ++posizione) {
        QStringList valori;
        for (TField *f : campi)
            valori << f->AsString();
        // The first of equal keys, as the lookup's one-row reading takes it.
        const QString k = ChiaveDi(valori);
        if (!FPosizioni.contains(k))
            FPosizioni.insert(k, posizione);
    }
    FIndicizzata = true;
}

// The separator keeps composite keys apart: without it ("A", "BC") and ("AB", "C") would both give
// "ABC". Index and search must both build their keys here.
QString TCodiciPassaggioTotali::ChiaveDi(const QStringList &valori) { return valori.join(QChar(0x1f)); }

// Shows one row at most; with FMostrata at -1 the view stays empty.
bool TCodiciPassaggioTotali::FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
{
    if (FMostrata >= 0 && size_t(FMostrata) < candidati.size())
        vista.push_back(candidati[size_t(FMostrata)]);
    return true;
}

bool TCodiciPassaggioTotali::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    // The index serves only an exact search on the key fields, named in the order given at
    // construction. Any other search goes to the base class, with the filter off first, since
    // otherwise it would see only the row found last.
    if (!FIndicizzata || opzioni != TLocateOptions{} || campi.compare(FCampiChiave, Qt::CaseInsensitive) != 0) {
        if (Filtered())
            SetFiltered(false);
        return TXQuery::Locate(campi, valori, opzioni);
    }
    QStringList cercati;
    const bool vettore = valori.typeId() == QMetaType::QVariantList || valori.typeId() == QMetaType::QStringList;
    const QVariantList lista = vettore ? valori.toList() : QVariantList{valori};
    bool vuoti = true;
    for (int i = 0; i < FChiave.size(); ++i) {
        // A value missing from the list counts as empty text, like a null one.
        const QVariant v = lista.value(i);
        cercati << (v.isNull() ? QString() : v.toString());
        vuoti = vuoti && cercati.last().isEmpty();
    }
    // A wholly empty key is never found, even if the table holds such a row; a partly empty one is
    // searched normally.
    const auto it = vuoti ? FPosizioni.constEnd() : FPosizioni.constFind(ChiaveDi(cercati));
    FMostrata = it == FPosizioni.constEnd() ? -1 : *it;
    // FMostrata must be set before this, because the filter reads it. With the filter already on,
    // only its result has to be worked out again. After a miss the dataset is empty, so no field
    // shows the row found before.
    if (!Filtered())
        SetFiltered(true);
    else
        InternalFilterChanged();
    First();
    return FMostrata >= 0;
}

// The document is set before the filter runs, since the filter reads it. A document without rows
// leaves the dataset empty.
void TRigheDocumentoPassaggio::MostraDocumento(qint64 kdoc)
{
    FDocumento = kdoc;
    if (!Filtered())
        SetFiltered(true);
    else
        InternalFilterChanged();
    First();
}

bool TRigheDocumentoPassaggio::FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
{
    // Groups the rows by document at the first call, and again when the number of candidates
    // changes, so that moving to a document is one map search. Keys 7, 7, 9, 7, 9 on rows 0 to 4
    // give 7 the rows 0, 1, 3 and 9 the rows 2, 4, in their original order.
    if (FCandidati != candidati.size()) {
        FRighe.clear();
        const std::vector<qint64> &chiavi = ColonnaIntera(FieldDefs.IndexOf(FChiave));
        for (int r : candidati)
            FRighe[chiavi[size_t(r)]].push_back(r);
        FCandidati = candidati.size();
    }
    if (const auto it = FRighe.find(FDocumento); it != FRighe.end())
        vista.insert(vista.end(), it->second.begin(), it->second.end());
    return true;
}

// Gives in indice the position of the last start not after the date, or -1 when the date precedes
// them all. False means the dates cannot be used: indice is untouched and the caller must read
// another way. Table and column count only at the first call, so one object serves one column.
bool TLettureCostantiTotali::TValiditaPerData::Intervallo(TXDatabase *db, const char *tabella, const char *colonna,
                                                          TDateTime data, int &indice)
{
    if (!Letta) {
        // Set before the attempt, so a failed reading is not tried again at each call.
        Letta = true;
        Usabile = false;
        Inizi.clear();
        if (!db || !IsSQLite(db->TipoDataBase()))
            return false;
        QSqlQuery q(db->Connessione());
        q.setForwardOnly(true);
        bool ok = q.exec(QStringLiteral("SELECT %2, typeof(%2) FROM %1 WHERE %2 IS NOT NULL")
                             .arg(QLatin1String(tabella), QLatin1String(colonna)));
        while (ok && q.next()) {
            const QString inizio = q.value(0).toString();
            // Texts of digits and separators compare alike with or without case.
            ok = q.value(1).toString() == QLatin1String("text") && !inizio.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
            Inizi << inizio;
        }
        if (!ok)
            return false;
        // Sorted with the same comparison the search below uses; a different order would make the
        // binary search wrong.
        std::sort(Inizi.begin(), Inizi.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
        // Two equal starts make the dates unusable: a position could not tell which of the two
        // rows is in force.
        Usabile = std::adjacent_find(Inizi.begin(), Inizi.end()) == Inizi.end();
    }
    if (!Usabile)
        return false;
    // The date as the reading binds it: the day, as the engine's text.
    int a = 0, m = 0, g = 0;
    DecodeDate(std::floor(data), a, m, g);
    const QString giorno = QString::asprintf("%04d-%02d-%02d 00:00:00", a, m, g);
    // Points past any start equal to the day, so a period counts from its first day. With starts
    // 2020-01-01 and 2023-01-01 at midnight, 2022-06-15 gives 0, 2023-01-01 gives 1 and 2019-12-31
    // gives -1.
    const auto dopo = std::upper_bound(Inizi.cbegin(), Inizi.cend(), giorno,
                                       [](const QString &x, const QString &y) { return x.compare(y) < 0; });
    indice = int(dopo - Inizi.cbegin()) - 1;
    return true;
}

namespace
{
TXlkTable &LookupLettureTotali(const char *lookup)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(lookup)) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella <%1> del contesto della ditta non disponibile").arg(QLatin1String(lookup)));
    if (!lk->Active())
        lk->Open();
    return *lk;
}

// The table read whole, made at its first use; the lookup when it cannot be.
TDataSet &TabellaLetta(std::unique_ptr<TCodiciPassaggioTotali> &tabella, bool &illegibile, TXDatabase *db,
                       const char *lookup, const QStringList &chiave, const QStringList &colonne)
{
    if (!tabella && !illegibile) {
        // Outside the try on purpose: a missing company context raises to the caller and is not
        // recorded as an unreadable table.
        const QString nome = LookupLettureTotali(lookup).TableName();
        try {
            tabella = std::make_unique<TCodiciPassaggioTotali>(db, nome, chiave, colonne);
        } catch (const std::exception &) {
            tabella.reset();
            // Remembered, so later calls go straight to the lookup.
            illegibile = true;
        }
    }
    return tabella ? static_cast<TDataSet &>(*tabella) : LookupLettureTotali(lookup);
}
} // namespace

TDataSet &TLettureCostantiTotali::PianoContiScadenze(TXDatabase *db)
{
    // Callers should read only the columns listed here: the others exist only when the lookup
    // stands in. The key order matters too, since Locate uses the index only for
    // "IdContoTp;IdConto".
    return TabellaLetta(TabellaConti, ContiIllegibili, db, "lkPianoConti",
                        {QStringLiteral("IdContoTp"), QStringLiteral("IdConto")},
                        {QStringLiteral("GiornoFissoPag"), QStringLiteral("GiornoEsclAgosto"),
                         QStringLiteral("GiornoEsclDicembre")});
}

TDataSet &TLettureCostantiTotali::PagamentiScadenze(TXDatabase *db)
{
    return TabellaLetta(TabellaPagamenti, PagamentiIllegibili, db, "lkPagamenti", {QStringLiteral("IdPagamento")},
                        {QStringLiteral("FlTipoScadenza"), QStringLiteral("GiornoFisso"), QStringLiteral("NumeroRate"),
                         QStringLiteral("Giorni1Scadenza"), QStringLiteral("FlCivile"),
                         QStringLiteral("Periodicita")});
}

TDataSet &TLettureCostantiTotali::ClientiTesta(TXDatabase *db)
{
    return TabellaLetta(TabellaClienti, ClientiIllegibili, db, "lkClienti", {QStringLiteral("IdConto")},
                        {QStringLiteral("FlSoggettoRdA"), QStringLiteral("FlRaggFattura")});
}

// Without letture each call reads afresh. With it, each pair of name and causal is read once, and
// an empty answer is remembered too.
QString ContoFissoTotali(TLettureCostantiTotali *letture, const QString &nome, const QString &causale)
{
    if (!letture)
        return LeggiContoFisso(nome, causale);
    // The line break keeps name and causal apart, so two different pairs do not run together into
    // one key.
    const QString chiave = nome + QLatin1Char('\n') + causale;
    auto it = letture->ContiFissi.constFind(chiave);
    if (it == letture->ContiFissi.constEnd())
        it = letture->ContiFissi.insert(chiave, LeggiContoFisso(nome, causale));
    return *it;
}

QString ContoFissoDocTotali(TLettureCostantiTotali *letture, const QString &nome, const QString &causale, int area,
                            int tipo)
{
    // LeggiContoFissoDoc's rule: the purchases' own account first, for the purchases' documents.
    if (area == 4 || (tipo >= 10 && tipo <= 22)) {
        // For area 4, or kind 11 in any area, the name "X" is tried as "XFor" and then, if that is
        // empty, as "X". Each name has its own remembered answer, so repeating the fallback reads
        // nothing again.
        const QString v = ContoFissoTotali(letture, nome + QStringLiteral("For"), causale);
        if (!v.isEmpty())
            return v;
    }
    return ContoFissoTotali(letture, nome, causale);
}
