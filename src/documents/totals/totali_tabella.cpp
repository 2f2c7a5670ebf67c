/*
 * Turns the computed totals of a document, held in CDati, into records of its totals table, each
 * keyed by document, record type and sequence number. MemorizzaTotali opens a transaction when
 * none is running, adjusts CDati and calls ScriviTotali, which builds the records one type after
 * another and passes them to ScriviRigoTotali. The stored records are read first where possible,
 * so that equal ones are skipped and leftovers of a longer earlier calculation are removed. On
 * SQLite the rows can go through prepared statements bound directly; otherwise they go through the
 * dataset. A false result or an exception from any step makes MemorizzaTotali roll back the
 * transaction it opened.
 */
#include "documents/totals/totali_tabella.h"
#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/scadenze_pagamento.h"
#include "context/servizi_contabilita.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/handle_sqlite.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tipi_database.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/totals/letture_totali.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sqlite3.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

// The totals table of a document: the single-record writer (write, update when changed, delete,
// delete from a sequence number on), the writer of every record of a calculation, and the storing
// step of the calculation, which runs in one transaction so that a failure never leaves half the
// records of a document.

namespace
{

// One entry per document type that has a totals table. The third value is the column holding the
// document's key, and the last tells whether the table has the DataInizio and DataFine columns. A
// type absent from here gets a null from TabellaTotaliDoc, and ScriviRigoTotali then refuses the
// record with a warning.
const TTabellaTotaliDoc TabelleTotaliDoc[] = {
    {0, "BolleCliTot", "KBolleCliT", true},        {1, "FattureCliTot", "KFattCliT", true},
    {2, "OrdiniCliTot", "KOrdiniCliT", false},     {4, "OfferteCliTot", "KOfferteCliT", false},
    {6, "VenditeDettTot", "KVenditaDettT", false}, {10, "BolleForTot", "KBolleForT", true},
    {11, "FattureForTot", "KFattForT", true},      {12, "OrdiniForTot", "KOrdiniForT", false},
    {13, "FattureAutTot", "KFattAutT", false},     {14, "OfferteForTot", "KOfferteForT", false},
    {20, "CLVBolleTot", "KBolleTT", false},        {21, "CLVFattureTot", "KFattureTT", true},
    {22, "CLVOrdiniTot", "KOrdTT", false},         {101, "PAParcelleTot", "KParcellaT", false},
};

// The texts are plain char literals with accented letters, so they must go through
// QString::fromUtf8 before being shown; QLatin1String would garble the "è".
const struct {
    const char *TipoNonValido = "Documento non valido in funzione calcolo totali";
    const char *SpeseTrasporto =
        "Non è stato definito il conto fisso di riferimento per le spese di trasporto";
    const char *SpeseImballo = "Non è stato definito il conto fisso di riferimento per le spese di imballo";
    const char *SpeseIncasso = "Non è stato definito il conto fisso di riferimento per le spese di incasso";
    const char *SpeseArt15 = "Non è stato definito il conto fisso di riferimento per le spese articolo 15";
    const char *IvaVuota =
        "Attenzione è presente un codice IVA vuoto: controllare codice IVA spese Art. 15 nei codici fissi";
    const char *SenzaTabella = "Tabella dei totali non disponibile";
    const char *SenzaQuery = "Query di appoggio dei totali non disponibile";
} TestiTabella;

const QString CRLFTabella = QStringLiteral("\r\n");

void AvvisoTabella(const QString &testo)
{
    MostraMessaggio(testo, mtWarning, mbOK);
}

// For these types ScriviTotali adds an "F" to the key of the fixed expense account it looks up,
// and warns when an expense has an amount but no account.
bool LatoAcquistiTabella(int tipo)
{
    return tipo == 10 || tipo == 11 || tipo == 13 || tipo == 21;
}

// Without a loaded configuration the answer is 0, which the callers here treat as the option being
// off.
int ConfigTabella(const char *modulo, const char *numero, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), 0)
                       : 0;
}

// Unlike NumeroTot, this accepts a null dataset and a column that is not there: both read as 0,
// the same as a NULL.
int InteroTestaTabella(TDataSet *ds, const char *nome)
{
    const TField *f = ds ? ds->FindField(QLatin1String(nome)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

TDateTime DataTestaTabella(TDataSet *ds, const char *nome)
{
    const TField *f = ds ? ds->FindField(QLatin1String(nome)) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

// The field is used unchecked, so the column must exist in the table. A NULL reads as 0 and
// therefore compares equal to a zero amount, which keeps such a record from being rewritten for
// nothing.
double NumeroTot(const TDataSet *ds, const char *nome)
{
    const TField *f = ds->FieldByName(QLatin1String(nome));
    return f->IsNull() ? 0 : f->AsFloat();
}

// Zero stands for "no date" throughout the records. This reading and ScriviDataTot are the two
// halves of that rule: NULL comes in as 0, and 0 goes out as NULL.
TDateTime DataTot(const TDataSet *ds, const char *nome)
{
    const TField *f = ds->FieldByName(QLatin1String(nome));
    return f->IsNull() ? 0 : f->AsDateTime();
}

void ScriviDataTot(TDataSet *ds, const char *nome, TDateTime valore)
{
    TField *f = ds->FieldByName(QLatin1String(nome));
    // A record without a date keeps the column empty, as the suite's programs leave it.
    if (valore == 0)
        f->Clear();
    else
        f->SetAsDateTime(valore);
}

// The last day of the date's month.
TDateTime FineMeseTabella(TDateTime data)
{
    // Zero must stay "no date"; decoded, it would become the end of some real month. Any other
    // date keeps its year and month and takes the month's length as its day: 10 February 2024
    // gives 29 February 2024.
    if (data == 0)
        return 0;
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(data, anno, mese, giorno);
    return EncodeDate(anno, mese, DaysInAMonth(anno, mese));
}

// The amounts of a record as its table keeps them: rounded as the dataset rounds what is written into
// its columns (the decimals their format shows), so that a record computed again compares equal
// to the one stored, and the direct writing stores what the dataset would.
struct TArrotondamentoTotali {
    // The order here must match the array of pointers in Arrotonda, since column i decides how
    // amount i is rounded.
    static constexpr const char *Nomi[6] = {"Importo1",      "Importo2",      "Importo3",
                                            "Controvalore1", "Controvalore2", "Controvalore3"};
    // False for a column that is missing or is not a floating-point one; its amount is then left
    // as computed.
    bool Attivo[6] = {};
    QString Formati[6];

    // With a null dataset the loop does not run, all six columns stay inactive and Arrotonda
    // changes nothing.
    explicit TArrotondamentoTotali(TDataSet *ds = nullptr)
    {
        for (int i = 0; ds && i < 6; ++i)
            if (const auto *n = dynamic_cast<const TXNumericField *>(ds->FindField(QLatin1String(Nomi[i])));
                n && n->TipoNumero() == tnFloat) {
                Attivo[i] = true;
                Formati[i] = n->DisplayFormat();
            }
    }
    void Arrotonda(TKRigoTotali &r) const
    {
        double *v[6] = {&r.Importo1, &r.Importo2, &r.Importo3, &r.Controvalore1, &r.Controvalore2, &r.Controvalore3};
        // Zero stays zero, and most amounts of most records are.
        for (int i = 0; i < 6; ++i)
            if (Attivo[i] && *v[i] != 0)
                *v[i] = ArrotondaAlFormato(Formati[i], *v[i]);
    }
};

// The records of one document in its totals table, as the writer found them and left them.
struct TRecordMemorizzati {
    // True once the stored records have been loaded. While it is false nothing is known about the
    // table, so Inutile never lets a write be skipped and Scritto and EliminatiDa do nothing.
    bool Attivo = false;
    // Whether the two period dates take part in the comparison. It must be false for tables
    // without those columns, because their dates are never read and a date in the new record would
    // make it look changed at each pass.
    bool Competenza = false;
    // A record's key: its type in capitals (the code column ignores case, as the table's key does)
    // and its number, kept apart rather than written into one text for every record of every pass.
    struct TChiave {
        QString Tipo;
        int Progressivo = 0;
        bool operator==(const TChiave &) const = default;
        friend size_t qHash(const TChiave &k, size_t seme = 0) { return qHashMulti(seme, k.Tipo, k.Progressivo); }
    };
    QHash<TChiave, TKRigoTotali> Righe;

    // Every search must go through this capitalised form; a key built with the type as written
    // could miss a stored record that differs from it just in case.
    static TChiave Chiave(const QString &tipo, int progressivo) { return {tipo.toUpper(), progressivo}; }

    // Does not set Attivo: the caller does that after the last record, so a half-read document is
    // not taken for a complete one. The cached maxima are dropped because the new record may raise
    // one.
    void Aggiungi(const TKRigoTotali &r)
    {
        Righe.insert(Chiave(r.TipoRecord, r.Progressivo), r);
        FMassimiValidi = false;
    }

    // Loads the document through the helper query, the way used when the table is not on SQLite.
    // The query's previous statement is replaced, so the caller must not be in the middle of
    // reading from it.
    void Leggi(TXQuery &q, const QString &tabella, const TTabellaTotaliDoc &t, int kdoc)
    {
        Competenza = t.Competenza;
        q.Close();
        q.SetSQL(
                QStringList{QStringLiteral("SELECT * FROM ") + tabella,
                            QStringLiteral("WHERE ") + QLatin1String(t.Chiave) + QStringLiteral(" = :KDoc")});
        q.ParamByName(QStringLiteral("KDoc"))->SetAsInteger(kdoc);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            TKRigoTotali r;
            r.TipoRecord = q.FieldByName(QStringLiteral("TipoRecord"))->AsString();
            r.Progressivo = q.FieldByName(QStringLiteral("Progressivo"))->AsInteger();
            r.Codice = q.FieldByName(QStringLiteral("Codice"))->AsString();
            r.Importo1 = NumeroTot(&q, "Importo1");
            r.Importo2 = NumeroTot(&q, "Importo2");
            r.Importo3 = NumeroTot(&q, "Importo3");
            r.Controvalore1 = NumeroTot(&q, "Controvalore1");
            r.Controvalore2 = NumeroTot(&q, "Controvalore2");
            r.Controvalore3 = NumeroTot(&q, "Controvalore3");
            r.Data = DataTot(&q, "Data");
            r.NumRata = int(NumeroTot(&q, "NumRata"));
            // These columns exist just in the tables flagged for them; asking the others for the
            // fields would fail.
            if (Competenza) {
                r.DataInizio = DataTot(&q, "DataInizio");
                r.DataFine = DataTot(&q, "DataFine");
            }
            Aggiungi(r);
        }
        q.Close();
        Attivo = true;
    }

    // True when writing the record would change nothing.
    // `chiave` is the record's Chiave, made once by the caller for the three calls that follow.
    bool Inutile(const TChiave &chiave, const TKRigoTotali &r, bool elimina) const
    {
        // Four cases: with nothing loaded the write must go ahead; a record not stored makes a
        // removal useless but not a write; a stored one makes a removal necessary; and a write
        // over a stored record is useless when the columns are equal.
        if (!Attivo)
            return false;
        const auto i = Righe.constFind(chiave);
        if (i == Righe.constEnd())
            return elimina;
        if (elimina)
            return false;
        const TKRigoTotali &m = *i;
        // The amounts are compared exactly, without a tolerance. That works because the caller has
        // already rounded the new record to its columns' decimals; an unrounded 10.004 would
        // differ from the stored 10.00 and be rewritten at each pass.
        return m.Codice == r.Codice && m.Importo1 == r.Importo1 && m.Importo2 == r.Importo2 &&
               m.Importo3 == r.Importo3 && m.Controvalore1 == r.Controvalore1 &&
               m.Controvalore2 == r.Controvalore2 && m.Controvalore3 == r.Controvalore3 && m.Data == r.Data &&
               m.NumRata == r.NumRata &&
               (!Competenza || (m.DataInizio == r.DataInizio && m.DataFine == r.DataFine));
    }

    bool Presente(const TChiave &chiave) const { return Righe.contains(chiave); }

    // Repeats in memory a write that has succeeded, so later calls of the same pass see the table
    // as it now is. Calling it before the write, or after a failed one, would make later records
    // be skipped wrongly.
    void Scritto(const TChiave &chiave, const TKRigoTotali &r, bool elimina)
    {
        if (!Attivo)
            return;
        if (elimina)
            Righe.remove(chiave);
        else
            Righe.insert(chiave, r);
        FMassimiValidi = false;
    }

    // Asked for several types at every pass over the same records: each type's highest number, taken
    // once from the keys until the records change, answers it.
    bool EsisteDa(const QString &tipo, int progressivo) const
    {
        // With IVA records 1, 2 and 3 stored, the maximum for IVA is 3: asking from 3 on answers
        // true, from 4 on false. The map is rebuilt in one walk over the keys at the first
        // question after a change.
        if (!FMassimiValidi) {
            FMassimi.clear();
            for (auto i = Righe.cbegin(); i != Righe.cend(); ++i) {
                const auto m = FMassimi.find(i.key().Tipo);
                if (m == FMassimi.end())
                    FMassimi.insert(i.key().Tipo, i.key().Progressivo);
                else if (*m < i.key().Progressivo)
                    *m = i.key().Progressivo;
            }
            FMassimiValidi = true;
        }
        // The keys hold the type in capitals, so the question is put in capitals too. A type with
        // no records has no maximum and answers false.
        const auto m = FMassimi.constFind(tipo.toUpper());
        return m != FMassimi.cend() && *m >= progressivo;
    }

    void EliminatiDa(const QString &tipo, int progressivo)
    {
        if (!Attivo)
            return;
        const QString maiuscolo = tipo.toUpper();
        // Erasing gives back the next position, so the iterator is advanced by hand just when
        // nothing was erased; doing both would skip a record.
        for (auto i = Righe.begin(); i != Righe.end();)
            if (i.key().Progressivo >= progressivo && i.key().Tipo == maiuscolo)
                i = Righe.erase(i);
            else
                ++i;
        FMassimiValidi = false;
    }

  private:
    // Mutable because EsisteDa, a const question, fills it on demand. Whatever changes Righe must
    // reset FMassimiValidi, or EsisteDa would answer from old numbers.
    mutable QHash<QString, int> FMassimi;
    mutable bool FMassimiValidi = false;
};

} // namespace

// The statements of the direct writing into one totals table, prepared once for a whole pass on the
// embedded engine's own handle: thousands of documents write tens of records each, and binding
// through the datasets' parameters cost more than the statements themselves. The values are bound
// as the client table binds them on its insert: the amounts rounded to the decimals their columns
// show and taken to the fifteen digits the statement's text would carry, the dates as the embedded
// engine's text, no date as NULL, an empty code as an empty text.
struct TScritturaDirettaTotali {
    // Not owned. It is kept to recognise a change of connection in Prepara and to withdraw the
    // statements' registration in Rilascia.
    TXDatabase *Db = nullptr;
    QString Tabella;
    QString Chiave;
    bool Competenza = false;
    // Null means not prepared. The connection is given the addresses of these pointers, so the
    // object must not move while they are registered.
    sqlite3_stmt *Inserisci = nullptr, *Aggiorna = nullptr, *Elimina = nullptr, *Leggi = nullptr,
                 *Documento = nullptr, *EliminaDa = nullptr;
    // The texts bound last, kept alive while the statements may read them.
    QString TestoTipo, TestoCodice;

    static constexpr const char *Importi[6] = {"Importo1",      "Importo2",      "Importo3",
                                               "Controvalore1", "Controvalore2", "Controvalore3"};

    TScritturaDirettaTotali() = default;
    // Copying is barred because Istruzioni holds the addresses of this object's own members, and
    // because two copies would finalize the same statements twice.
    TScritturaDirettaTotali(const TScritturaDirettaTotali &) = delete;
    TScritturaDirettaTotali &operator=(const TScritturaDirettaTotali &) = delete;
    ~TScritturaDirettaTotali() { Rilascia(); }

    // Release and readiness both run over this list, so a statement added to the class must be
    // added here as well, or it would never be finalized and its absence would go unnoticed.
    sqlite3_stmt **Istruzioni[6] = {&Inserisci, &Aggiorna, &Elimina, &Leggi, &Documento, &EliminaDa};

    // Each registration is withdrawn before its statement is finalized, so the connection is not
    // left with a pointer to a finalized statement. SQLite accepts finalizing a null, so a partly
    // prepared set can be released too.
    void Rilascia()
    {
        for (sqlite3_stmt **s : Istruzioni) {
            if (Db)
                RimuoviIstruzioneSQLite(Db, s);
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }

    // Whether the statements are there: the connection finalizes them when it closes.
    bool Pronte() const
    {
        for (sqlite3_stmt *const *s : Istruzioni)
            if (!*s)
                return false;
        return true;
    }

    // Must be called before any use of the statements; it costs a few comparisons when connection
    // and table are unchanged. Otherwise it releases the old set and prepares the six statements
    // for the new table.
    void Prepara(TXClientTable &ct, const TTabellaTotaliDoc &t)
    {
        TXDatabase *db = ct.DBConnection();
        // Pronte is part of the test because closing the connection finalizes the statements: the
        // same database and table name do not prove that they still exist.
        if (db == Db && ct.XTableName() == Tabella && Pronte())
            return;
        Rilascia();
        Db = db;
        Tabella = ct.XTableName();
        Chiave = QLatin1String(t.Chiave);
        Competenza = t.Competenza;
        // The engine's handle is asked for below, and a closed connection has none to give.
        if (!Db->Connected())
            Db->Open();
        sqlite3 *h = HandleSQLite(Db->Connessione());
        if (!h)
            throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile per la scrittura dei totali"));
        // This order fixes the numbers used by LegaValori when binding and by Letto when reading.
        // A column inserted or moved here must be moved in both of them.
        QStringList valori{QStringLiteral("Codice")};
        for (const char *c : Importi)
            valori << QLatin1String(c);
        valori << QStringLiteral("Data") << QStringLiteral("NumRata");
        if (Competenza)
            valori << QStringLiteral("DataInizio") << QStringLiteral("DataFine");
        const QStringList chiave{Chiave, QStringLiteral("TipoRecord"), QStringLiteral("Progressivo")};
        const QStringList colonne = chiave + valori;
        // Positional places: the key first (1 to 3), then the values (4 on), in every statement.
        QStringList segni, assegnazioni;
        // With the period dates there are 14 columns: places 1 to 3 are the key, 4 the code, 5 to
        // 10 the amounts, 11 the date, 12 NumRata, 13 and 14 the period. Without them the
        // numbering stops at 12.
        for (int i = 0; i < colonne.size(); ++i)
            segni << QStringLiteral("?%1").arg(i + 1);
        for (int i = 0; i < valori.size(); ++i)
            assegnazioni << valori[i] + QStringLiteral(" = ?%1").arg(i + 4);
        const QString dove = QStringLiteral(" WHERE ") + Chiave +
                             QStringLiteral(" = ?1 AND TipoRecord = ?2 AND Progressivo = ?3");
        const QString tabella = Db->NormalizzaNomeTabella(Tabella);
        // Prepares one statement and registers its address with the connection. If one of the six
        // fails, the exception leaves the set incomplete, Pronte answers false, and the next
        // Prepara starts again from nothing.
        const auto prepara = [&](sqlite3_stmt *&s, const QString &sql) {
            const QByteArray testo = Db->AdattaSQL(sql).toUtf8();
            // The persistent flag tells SQLite that the statement will be kept and reused for
            // long, which suits statements that live for a whole pass.
            if (sqlite3_prepare_v3(h, testo.constData(), int(testo.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
                SQLITE_OK) {
                // The message is copied before the statement is finalized, since a later call on
                // the same connection may replace it.
                const QString errore = QString::fromUtf8(sqlite3_errmsg(h));
                sqlite3_finalize(s);
                s = nullptr;
                throw EDatabaseError(QStringLiteral("Errore nella preparazione del comando sui totali: ") + errore);
            }
            RegistraIstruzioneSQLite(Db, &s);
        };
        prepara(Inserisci, QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") +
                               colonne.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                               segni.join(QStringLiteral(", ")) + QLatin1Char(')'));
        prepara(Aggiorna, QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET ") +
                              assegnazioni.join(QStringLiteral(", ")) + dove);
        prepara(Elimina, QStringLiteral("DELETE FROM ") + tabella + dove);
        // Both readings select the same list, so Letto serves either: type 0, number 1, code 2,
        // amounts 3 to 8, date 9, NumRata 10 and, where present, the period at 11 and 12. The
        // document's key is not among them.
        const QString lette = QStringLiteral("TipoRecord, Progressivo, ") + valori.join(QStringLiteral(", "));
        prepara(Leggi, QStringLiteral("SELECT ") + lette + QStringLiteral(" FROM ") + tabella + dove);
        prepara(Documento, QStringLiteral("SELECT ") + lette + QStringLiteral(" FROM ") + tabella +
                               QStringLiteral(" WHERE ") + Chiave + QStringLiteral(" = ?1"));
        prepara(EliminaDa, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + Chiave +
                               QStringLiteral(" = ?1 AND TipoRecord = ?2 AND Progressivo >= ?3"));
    }

    // The text comes from the connection's last failed call, so this must be reached before
    // another statement is run on that connection.
    [[noreturn]] void Errore(const char *operazione) const
    {
        sqlite3 *h = HandleSQLite(Db->Connessione());
        throw EDatabaseError(QStringLiteral("Errore in %1 sulla tabella %2: %3")
                                 .arg(QLatin1String(operazione), Tabella,
                                      h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString()));
    }

    // The static mode means SQLite does not copy the text: the buffer must stay unchanged until
    // the statement has run, so a temporary must not be passed. The length is in bytes, so "TDC"
    // is bound with 6. An empty text gets a literal of its own because a null pointer would be
    // bound as NULL.
    static void LegaTesto(sqlite3_stmt *s, int posto, const QString &t)
    {
        if (t.isEmpty())
            sqlite3_bind_text16(s, posto, u"", 0, SQLITE_STATIC);
        else
            sqlite3_bind_text16(s, posto, t.constData(), int(t.size() * sizeof(char16_t)), SQLITE_STATIC);
    }

    // Comes before LegaValori on the same statement, because it is the one that resets it: SQLite
    // refuses new values on a statement that has been stepped and not reset. It fits the
    // statements with the three-part key, the ranged deletion included, where the third place is
    // the starting number.
    void LegaChiave(sqlite3_stmt *s, const TKRigoTotali &r)
    {
        // Copied into a member so the bound text outlives the caller's record.
        TestoTipo = r.TipoRecord;
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, r.KDoc);
        LegaTesto(s, 2, TestoTipo);
        sqlite3_bind_int64(s, 3, r.Progressivo);
    }

    // The record comes rounded as its table keeps it (ScriviRigoTotali); the statement's text held
    // it to fifteen significant digits.
    static double Quindici(double v)
    {
        // Minus zero compares equal to zero and comes out as plain 0.0. Infinities and NaN are
        // returned untouched, having no digits to cut.
        if (v == 0 || !std::isfinite(v))
            return v == 0 ? 0.0 : v;
        // Most amounts are cents: the double nearest to a decimal of at most fifteen digits, which
        // the text of fifteen digits gives back unchanged. The division is correctly rounded, so an
        // equal quotient proves it.
        if (std::fabs(v) < 1e12) {
            // For 12.35 the rounding gives 1235 and 1235 / 100 is again the same double, so it is
            // returned at once. For one third it gives 33, and 0.33 differs, so the value goes
            // through the text below. Under 1e12 an amount in cents has at most 14 digits, within
            // the fifteen.
            const double centesimi = std::round(v * 100);
            if (centesimi / 100 == v)
                return v;
        }
        char buf[64];
        // In scientific notation 14 decimals follow one leading digit, which makes fifteen
        // significant digits: one third is written as 3.33333333333333e-01 and read back as the
        // nearest double to that.
        const auto fine = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14).ptr;
        double letto = 0;
        std::from_chars(buf, fine, letto, std::chars_format::scientific);
        return letto;
    }
    // Gives what is really bound for amount i, counted in the order of Importi. Scrivi compares
    // the stored amounts with this and not with the raw field, otherwise digits past the fifteenth
    // would make an unchanged record look different.
    static double Importo(const TKRigoTotali &r, int i)
    {
        const double v[6] = {r.Importo1, r.Importo2, r.Importo3, r.Controvalore1, r.Controvalore2, r.Controvalore3};
        return Quindici(v[i]);
    }

    static QString TestoData(TDateTime d)
    {
        // The literal is made for use inside a statement's text and may come in quotes. A bound
        // value is taken as it is, so quotes left on would be stored as part of the date.
        QString testo = TXClientTable::LiteraleData(d, tdbSQLite);
        if (testo.size() >= 2 && testo.front() == QLatin1Char('\'') && testo.back() == QLatin1Char('\''))
            testo = testo.mid(1, testo.size() - 2);
        return testo;
    }

    QString Date[3];
    // The date each text was made from: a document's records mostly carry the same dates.
    TDateTime DateFatte[3] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::quiet_NaN()};
    // The index picks the cached text: 0 for Data, 1 for DataInizio, 2 for DataFine. They need
    // separate slots because the three are bound together without being copied, and a shared
    // buffer would be overwritten before the statement runs.
    void LegaData(sqlite3_stmt *s, int posto, int indice, TDateTime d)
    {
        if (d == 0) {
            // The NULL must be bound explicitly: a reset keeps the earlier bindings, so leaving
            // the place alone would store the previous record's date.
            sqlite3_bind_null(s, posto);
            return;
        }
        // The slots start as NaN, which equals nothing, so the first date is converted whatever it
        // is. After that the conversion is repeated just when the date changes.
        if (!(d == DateFatte[indice])) {
            Date[indice] = TestoData(d);
            DateFatte[indice] = d;
        }
        const QString &t = Date[indice];
        sqlite3_bind_text16(s, posto, t.constData(), int(t.size() * sizeof(char16_t)), SQLITE_STATIC);
    }

    // To be called after LegaChiave on the same statement. It binds every value place each time,
    // since bindings survive a reset and would otherwise carry over from the record before.
    void LegaValori(sqlite3_stmt *s, const TKRigoTotali &r)
    {
        TestoCodice = r.Codice;
        LegaTesto(s, 4, TestoCodice);
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_double(s, 5 + i, Importo(r, i));
        LegaData(s, 11, 0, r.Data);
        sqlite3_bind_int64(s, 12, r.NumRata);
        if (Competenza) {
            LegaData(s, 13, 1, r.DataInizio);
            LegaData(s, 14, 2, r.DataFine);
        }
    }

    // Runs a statement that writes; the rows it changed.
    int Esegui(sqlite3_stmt *s, const char *operazione)
    {
        // The statement is reset before the result is examined, so that a failed write does not
        // leave it open. The count returned is what lets Scrivi see that an update has found no
        // row.
        const int esito = sqlite3_step(s);
        sqlite3_reset(s);
        if (esito != SQLITE_DONE)
            Errore(operazione);
        return sqlite3_changes(sqlite3_db_handle(s));
    }

    // A NULL reads as 0.0 from the engine itself.
    static double NumeroLetto(sqlite3_stmt *s, int c) { return sqlite3_column_double(s, c); }
    // Anything not stored as text, NULL included, and a text that cannot be read as a date count
    // as no date. The text is fetched before its length, because the fetch may convert it and the
    // length must be that of the converted form; two bytes make one character.
    static TDateTime DataLetta(sqlite3_stmt *s, int c)
    {
        if (sqlite3_column_type(s, c) != SQLITE_TEXT)
            return 0;
        const auto *t = static_cast<const char16_t *>(sqlite3_column_text16(s, c));
        const int n = sqlite3_column_bytes16(s, c) / int(sizeof(char16_t));
        TDateTime d = 0;
        return DataDaISO(QStringView(t, n), d) ? d : 0;
    }
    static QString TestoLetto(sqlite3_stmt *s, int c)
    {
        // The stored UTF-8 itself: the engine's own UTF-16 copy of each text cost more than the rest of the row.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
        // A NULL gives a null QString, which Qt compares equal to an empty one, so a NULL code and
        // an empty code do not count as a difference.
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(s, c)) : QString();
    }

    // The current row of a reading (Leggi, Documento) as a record.
    TKRigoTotali Letto(sqlite3_stmt *s) const
    {
        TKRigoTotali r;
        r.TipoRecord = TestoLetto(s, 0);
        r.Progressivo = sqlite3_column_int(s, 1);
        r.Codice = TestoLetto(s, 2);
        r.Importo1 = NumeroLetto(s, 3);
        r.Importo2 = NumeroLetto(s, 4);
        r.Importo3 = NumeroLetto(s, 5);
        r.Controvalore1 = NumeroLetto(s, 6);
        r.Controvalore2 = NumeroLetto(s, 7);
        r.Controvalore3 = NumeroLetto(s, 8);
        r.Data = DataLetta(s, 9);
        r.NumRata = int(NumeroLetto(s, 10));
        if (Competenza) {
            r.DataInizio = DataLetta(s, 11);
            r.DataFine = DataLetta(s, 12);
        }
        return r;
    }

    // Every record of one document, to `riga`.
    template <class F> void LeggiDocumento(int kdoc, F &&riga)
    {
        // The statement is shared and is reset at both ends. The function receiving the records
        // must not start another reading through it, which would restart this one halfway.
        sqlite3_reset(Documento);
        sqlite3_bind_int64(Documento, 1, kdoc);
        int esito;
        // The loop ends on the first result that is not a row; anything but a normal end is then
        // raised as an error, so a reading cut short is not mistaken for a complete document.
        while ((esito = sqlite3_step(Documento)) == SQLITE_ROW)
            riga(Letto(Documento));
        sqlite3_reset(Documento);
        if (esito != SQLITE_DONE)
            Errore("lettura");
    }

    // Writes the record: updated when it is stored (`presente` 1), inserted when it is not (0);
    // unknown (-1), what is stored decides, and a record equal in every column is left alone.
    void Scrivi(const TKRigoTotali &r, int presente)
    {
        // Without a hint the row is read first, which settles both whether to update or insert and
        // whether there is anything to write.
        if (presente < 0) {
            LegaChiave(Leggi, r);
            const int esito = sqlite3_step(Leggi);
            if (esito != SQLITE_ROW && esito != SQLITE_DONE) {
                sqlite3_reset(Leggi);
                Errore("lettura");
            }
            presente = esito == SQLITE_ROW ? 1 : 0;
            bool uguale = presente == 1;
            if (uguale) {
                const TKRigoTotali m = Letto(Leggi);
                uguale = m.Codice == r.Codice && m.Data == r.Data && m.NumRata == r.NumRata;
                const double mv[6] = {m.Importo1, m.Importo2, m.Importo3, m.Controvalore1, m.Controvalore2,
                                      m.Controvalore3};
                // The two sides are brought to the same form first: the stored amount as read, the
                // new one as it would be bound.
                for (int i = 0; uguale && i < 6; ++i)
                    uguale = mv[i] == Importo(r, i);
                if (uguale && Competenza)
                    uguale = m.DataInizio == r.DataInizio && m.DataFine == r.DataFine;
            }
            // The row is no longer needed, as Letto has copied it. Resetting here, before the
            // writes, closes the reading on the same table.
            sqlite3_reset(Leggi);
            if (uguale)
                return;
        }
        if (presente == 1) {
            LegaChiave(Aggiorna, r);
            LegaValori(Aggiorna, r);
            // An update that changes no row falls through to the insertion, so a hint of 1 for a
            // record that has since vanished still ends with the record stored.
            if (Esegui(Aggiorna, "aggiornamento") > 0)
                return;
        }
        LegaChiave(Inserisci, r);
        LegaValori(Inserisci, r);
        Esegui(Inserisci, "inserimento");
    }

    void Cancella(const TKRigoTotali &r)
    {
        // Deleting a row that is not there succeeds with no rows changed, so the caller need not
        // know whether it exists.
        LegaChiave(Elimina, r);
        Esegui(Elimina, "eliminazione");
    }

    // Every record of the code from the record's sequence number on.
    void CancellaDa(const TKRigoTotali &r)
    {
        LegaChiave(EliminaDa, r);
        Esegui(EliminaDa, "eliminazione");
    }
};

const TTabellaTotaliDoc *TabellaTotaliDoc(int FlTipoDocumento)
{
    // The result points into the static list, so it stays valid and must not be freed. An unknown
    // type gives null, which the callers have to check.
    for (const TTabellaTotaliDoc &t : TabelleTotaliDoc)
        if (t.FlTipoDocumento == FlTipoDocumento)
            return &t;
    return nullptr;
}

QString ChiaveLocateTotali(const TTabellaTotaliDoc &t)
{
    // For type 1 this gives "KFattCliT;TipoRecord;Progressivo". The values handed to Locate must
    // come in the same order.
    return QLatin1String(t.Chiave) + QStringLiteral(";TipoRecord;Progressivo");
}

// Writes, updates or deletes one record, or deletes its type from its number on. The ranged
// deletion takes precedence over the single one when both are asked for. Failures in the writing
// are not thrown on: they are shown as a warning and returned as false, and the caller has to stop
// and undo what went before.
bool TDMICalcoloTotaliDocs::ScriviRigoTotali(const TXParam_TotaliDocs &P, const TKRigoTotali &RigoCalcolato,
                                             bool EliminaRecord, bool EliminaDaProgressivo)
{
    // The hints hold for this record alone.
    const int presente = std::exchange(FRigoPresente, -1);
    // Both hints are taken and cleared before anything can return, so that an early exit cannot
    // leave them to be applied to a different record.
    const bool arrotondato = std::exchange(FRigoArrotondato, false);
    const TTabellaTotaliDoc *t = TabellaTotaliDoc(RigoCalcolato.FlTipoDocumento);
    if (!t) {
        AvvisoTabella(RifDocumento + QString::fromUtf8(TestiTabella.TipoNonValido));
        return false;
    }
    TDataSet *ds = P.DSTotali;
    const QString chiave = QLatin1String(t->Chiave);
    TKRigoTotali Rigo = RigoCalcolato;
    try {
        if (!ds)
            throw EXError(QString::fromUtf8(TestiTabella.SenzaTabella));
        // ScriviTotali rounds before comparing and says so through the hint. A record coming from
        // elsewhere is rounded here, since the comparison below and the direct writing both expect
        // column decimals.
        if (!arrotondato)
            TArrotondamentoTotali(ds).Arrotonda(Rigo);
        auto *diretta = dynamic_cast<TXClientTable *>(ds);
        // The direct way needs a client table, the option switched on and an SQLite connection. If
        // any is lacking the pointer becomes null, and from here on a non-null pointer means
        // "write directly". The statement holder is made at the first use and kept for later
        // records.
        if (!(diretta && FScritturaDiretta && diretta->DBConnection() &&
              IsSQLite(diretta->DBConnection()->TipoDataBase())))
            diretta = nullptr;
        else if (!FDiretta)
            FDiretta = std::make_shared<TScritturaDirettaTotali>();
        if (EliminaDaProgressivo && diretta) {
            FDiretta->Prepara(*diretta, *t);
            FDiretta->CancellaDa(Rigo);
            return true;
        }
        if (EliminaDaProgressivo) {
            if (auto *ct = dynamic_cast<TXClientTable *>(ds)) {
                // The helper query is needed just here, to delete the whole range with one
                // statement; its absence does not matter to the other ways.
                TXQuery *q = P.QAppo;
                if (!q)
                    throw EXError(QString::fromUtf8(TestiTabella.SenzaQuery));
                q->Close();
                q->SetSQL(QStringList{
                    QStringLiteral("DELETE FROM ") + ct->XTableName(),
                    QStringLiteral("WHERE ") + chiave + QStringLiteral(" = ") + QString::number(Rigo.KDoc),
                    QStringLiteral("AND TipoRecord = ") + QuotedStrN(Rigo.TipoRecord),
                    QStringLiteral("AND Progressivo >= ") + QString::number(Rigo.Progressivo),
                });
                q->ExecSQL();
            } else {
                QString codice = Rigo.TipoRecord;
                // The code goes into a quoted text of the filter, where an apostrophe has to be
                // doubled or it would end the text early.
                codice.replace(QLatin1Char('\''), QStringLiteral("''"));
                ds->SetFilter(chiave + QStringLiteral(" = ") + QString::number(Rigo.KDoc) +
                              QStringLiteral(" AND TipoRecord = '") + codice +
                              QStringLiteral("' AND Progressivo >= ") + QString::number(Rigo.Progressivo));
                // The filter leaves visible just the records to delete, so the loop removes the
                // first one until none is left. No position has to be kept while the rows move up.
                ds->SetFiltered(true);
                try {
                    while (!ds->IsEmpty()) {
                        ds->First();
                        ds->Delete();
                    }
                } catch (...) {
                    // The filter must come off on failure too, or later users of the dataset would
                    // see just these records.
                    ds->SetFiltered(false);
                    throw;
                }
                ds->SetFiltered(false);
            }
            return true;
        }

        // The record straight into the table, the dataset left as it is.
        if (diretta) {
            FDiretta->Prepara(*diretta, *t);
            if (EliminaRecord) {
                // A hint of 0 says the record is not stored, so there is nothing to delete. With 1
                // or -1 the statement is run, harmlessly if no row matches.
                if (presente != 0)
                    FDiretta->Cancella(Rigo);
            } else {
                FDiretta->Scrivi(Rigo, presente);
            }
            return true;
        }
        // Also leaves the dataset on the record found, which the Delete and Edit below rely on:
        // nothing may move it in between.
        const bool trovato = ds->Locate(ChiaveLocateTotali(*t),
                                        QVariantList{Rigo.KDoc, Rigo.TipoRecord, Rigo.Progressivo}, {});
        if (EliminaRecord) {
            if (trovato)
                ds->Delete();
            return true;
        }
        if (trovato) {
            // The rounding done above lets exact comparison work. An equal record returns before
            // Edit, so the dataset is never put into editing for an unchanged row.
            bool uguale = ds->FieldByName(QStringLiteral("Codice"))->AsString() == Rigo.Codice &&
                          NumeroTot(ds, "Importo1") == Rigo.Importo1 &&
                          NumeroTot(ds, "Importo2") == Rigo.Importo2 &&
                          NumeroTot(ds, "Importo3") == Rigo.Importo3 &&
                          NumeroTot(ds, "Controvalore1") == Rigo.Controvalore1 &&
                          NumeroTot(ds, "Controvalore2") == Rigo.Controvalore2 &&
                          NumeroTot(ds, "Controvalore3") == Rigo.Controvalore3 &&
                          DataTot(ds, "Data") == Rigo.Data && NumeroTot(ds, "NumRata") == Rigo.NumRata;
            if (uguale && t->Competenza)
                uguale =
                    DataTot(ds, "DataInizio") == Rigo.DataInizio && DataTot(ds, "DataFine") == Rigo.DataFine;
            if (uguale)
                return true;
            ds->Edit();
        } else {
            ds->Append();
            // The key columns are set just for a new record. One that was found has them already,
            // and editing must not alter them.
            ds->FieldByName(chiave)->SetAsInteger(Rigo.KDoc);
            ds->FieldByName(QStringLiteral("TipoRecord"))->SetAsString(Rigo.TipoRecord);
            ds->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(Rigo.Progressivo);
        }
        ds->FieldByName(QStringLiteral("Codice"))->SetAsString(Rigo.Codice);
        ds->FieldByName(QStringLiteral("Importo1"))->SetAsFloat(Rigo.Importo1);
        ds->FieldByName(QStringLiteral("Importo2"))->SetAsFloat(Rigo.Importo2);
        ds->FieldByName(QStringLiteral("Importo3"))->SetAsFloat(Rigo.Importo3);
        ds->FieldByName(QStringLiteral("Controvalore1"))->SetAsFloat(Rigo.Controvalore1);
        ds->FieldByName(QStringLiteral("Controvalore2"))->SetAsFloat(Rigo.Controvalore2);
        ds->FieldByName(QStringLiteral("Controvalore3"))->SetAsFloat(Rigo.Controvalore3);
        ScriviDataTot(ds, "Data", Rigo.Data);
        ds->FieldByName(QStringLiteral("NumRata"))->SetAsInteger(Rigo.NumRata);
        if (t->Competenza) {
            ScriviDataTot(ds, "DataInizio", Rigo.DataInizio);
            ScriviDataTot(ds, "DataFine", Rigo.DataFine);
        }
        ds->Post();
        return true;
    } catch (const std::exception &e) {
        // A pending edit would be posted by whoever touches the dataset next.
        try {
            if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
                ds->Cancel();
        } catch (...) {
        }
        // Reached after the pending edit has been cancelled, so that the message appears with the
        // dataset already back to rest.
        AvvisoTabella(RifDocumento + TestoEccezione(e));
        return false;
    }
}

// Builds the records from CDati in a fixed order and stops at the first failure, returning false
// with the earlier ones already written: undoing them is up to the transaction around it. It also
// changes CDati, setting TipoProvv for the agents and NRigo for the account entries, and later
// blocks depend on both.
bool TDMICalcoloTotaliDocs::ScriviTotali(const TXParam_TotaliDocs &Param, bool Flag)
{
    TXParam_TotaliDocs P = Param;
    // With this operation nothing is stored, and the calculation counts as successful.
    if (P.TipoOperazione == 2)
        return true;
    const int tipo = P.FlTipoDocumento;
    const int dec = P.DecDivisa;
    TKDati_TotaliDocs &d = CDati;

    // The VAT competence date, which dates the expenses' competence periods.
    TDateTime dataComp = 0;
    {
        // The date stays 0 when the option of the document's side is off or the accounting service
        // is not there; the expense records then keep the period they started with. Types 0 and 1
        // follow the sales rule; 10, 11, 13 and 21 the purchase rule, which also looks at the
        // head's DataDocumento.
        IServiziContabilita *contabilita = ServiziContabilita();
        IDMIBCge *cge = contabilita ? contabilita->Cge() : nullptr;
        const int anno = InteroTestaTabella(P.DST, "AnnoCompIva");
        const int mese = InteroTestaTabella(P.DST, "MeseCompIva");
        if ((tipo == 0 || tipo == 1) && ConfigTabella("SVEN", "01", "FlDateComp") != 0) {
            if (cge)
                dataComp = cge->AssegnaDataCompetenzaVendite(P.DataDoc, P.DataDoc, anno, mese);
        } else if (((tipo == 10 || tipo == 11 || tipo == 13) &&
                    ConfigTabella("SACQ", "01", "FlDateComp") != 0) ||
                   (tipo == 21 && ConfigTabella("SCLV", "01", "FlDateComp") != 0)) {
            if (cge)
                dataComp = cge->AssegnaDataCompetenzaAcquisti(
                    P.DataDoc, DataTestaTabella(P.DST, "DataDocumento"), anno, mese, P.FlFattCEE);
        }
    }

    // Every record of the pass starts as the first did but for its type and number: the head's key
    // is read once rather than by name for each of the tens of records.
    std::optional<TKRigoTotali> primo;
    // Hands out copies, so what a block sets in its record does not leak into the next. A field
    // that depends on type or number must be set here as well, because InizializzaRigoTotali runs
    // just for the first record.
    auto rigo = [&](const char *codice, int progressivo) {
        if (!primo) {
            primo.emplace();
            InizializzaRigoTotali(P, *primo, QLatin1String(codice), progressivo);
            return *primo;
        }
        TKRigoTotali r = *primo;
        r.TipoRecord = QLatin1String(codice);
        r.Progressivo = progressivo;
        return r;
    };
    // The document's records as stored, read once: a record found equal, a removal of what is not
    // there and a deletion with nothing beyond it need no statement each.
    TRecordMemorizzati presenti;
    const TTabellaTotaliDoc *tabella = TabellaTotaliDoc(tipo);
    if (auto *ct = dynamic_cast<TXClientTable *>(P.DSTotali); ct && tabella) {
        // Made just to learn the document's key. It also fills the model record that the later
        // calls copy.
        const int kdoc = rigo("TDC", 1).KDoc;
        if (ct->DBConnection() && IsSQLite(ct->DBConnection()->TipoDataBase())) {
            // A form recalculating an unchanged document pays mostly for this reading: through a
            // dataset it built the fields of the table at every call.
            if (!FDiretta)
                FDiretta = std::make_shared<TScritturaDirettaTotali>();
            FDiretta->Prepara(*ct, *tabella);
            presenti.Competenza = tabella->Competenza;
            FDiretta->LeggiDocumento(kdoc, [&](const TKRigoTotali &r) {
                presenti.Aggiungi(r);
            });
            // Set after the last row, so the memory counts as complete just when the reading has
            // reached its end. If neither way of reading is available it stays false, and each
            // record is then checked by the writer itself.
            presenti.Attivo = true;
        } else if (P.QAppo) {
            presenti.Leggi(*P.QAppo, ct->XTableName(), *tabella, kdoc);
        }
    }
    const TArrotondamentoTotali arrotondamento(P.DSTotali);
    // The path of each record: round it, skip it if the table already holds the same, otherwise
    // hand it to the writer and note the outcome in memory. Rounding has to come first, because
    // the comparison is exact.
    auto scrivi = [&](const TKRigoTotali &calcolato, bool elimina = false) {
        TKRigoTotali r = calcolato;
        arrotondamento.Arrotonda(r);
        const TRecordMemorizzati::TChiave chiave =
            presenti.Attivo ? TRecordMemorizzati::Chiave(r.TipoRecord, r.Progressivo) : TRecordMemorizzati::TChiave{};
        if (presenti.Inutile(chiave, r, elimina))
            return true;
        // What the direct writing needs not ask the table again.
        FRigoPresente = presenti.Attivo ? (presenti.Presente(chiave) ? 1 : 0) : -1;
        // The hints serve for a single call, so they are set right before it, with nothing in
        // between that could write another record.
        FRigoArrotondato = true;
        if (!ScriviRigoTotali(P, r, elimina, false))
            return false;
        presenti.Scritto(chiave, r, elimina);
        return true;
    };
    // Clears what a longer earlier calculation left behind. If the document had five VAT rates and
    // now has three, the call starts from 4 and removes 4 and 5. When the memory shows nothing
    // that high, no statement is run.
    auto eliminaDa = [&](const char *codice, int progressivo) {
        if (presenti.Attivo && !presenti.EsisteDa(QLatin1String(codice), progressivo))
            return true;
        if (!ScriviRigoTotali(P, rigo(codice, progressivo), false, true))
            return false;
        presenti.EliminatiDa(QLatin1String(codice), progressivo);
        return true;
    };
    // Rule C: the counter-value converted at the document's rate.
    auto cv = [&](double importo) {
        // An amount of 100 at a rate of 1.1 gives 110, rounded to DecLire decimals. For a document
        // in the base currency the amount is returned as it is, without rounding.
        return MovimentoInDivisa ? Arrotonda(P.DecLire, importo * P.Cambio) : importo;
    };
    // Rule D: the stored counter-value only for a foreign-currency document.
    auto cvd = [&](double importo, double controvalore) {
        return MovimentoInDivisa ? controvalore : importo;
    };
    auto tre = [&](TKRigoTotali &r, double a, double b, double c) {
        r.Importo1 = a;
        r.Importo2 = b;
        r.Importo3 = c;
        r.Controvalore1 = cv(a);
        r.Controvalore2 = cv(b);
        r.Controvalore3 = cv(c);
    };
    auto scriviTre = [&](const char *codice, int progressivo, double a, double b, double c) {
        TKRigoTotali r = rigo(codice, progressivo);
        tre(r, a, b, c);
        return scrivi(r);
    };
    // Writes the goods records in two series, at the base number and ten above it: base 1 gives 1
    // and 11, base 101 gives 101 and 111. The upper series holds the gross amounts with Scorporo
    // and repeats the net ones without it.
    auto merce = [&](int base) {
        const double lordo = P.Scorporo ? d.TotaleMerceLordo : d.TotaleMerce;
        if (!scriviTre("TML", base, d.TotaleMerce, d.TotaleMerceNoSCT, d.TotaleMerce - d.TotaleMerceNoSCT) ||
            !scriviTre("TML", base + 10, lordo, d.TotaleMerceNoSCT, lordo - d.TotaleMerceNoSCT))
            return false;
        for (int gruppo = 0; gruppo < 2; ++gruppo) {
            const char *codice = gruppo == 0 ? "TMN" : "TMF";
            // The arrays keep the two groups one after the other: places 0 to 2 go to TMN and 3 to
            // 5 to TMF.
            const int k = gruppo * 3;
            const auto &lordi = P.Scorporo ? d.ImpLordo : d.ImpNetto;
            if (!scriviTre(codice, base, d.ImpNetto[k], d.ImpNetto[k + 1], d.ImpNetto[k + 2]) ||
                !scriviTre(codice, base + 10, lordi[k], lordi[k + 1], lordi[k + 2]))
                return false;
        }
        return true;
    };
    auto totaleDocumento = [&](int progressivo) {
        TKRigoTotali r = rigo("TDC", progressivo);
        r.Importo1 = d.TotaleDocumento;
        r.Controvalore1 = d.CVTotaleDocumento;
        return scrivi(r);
    };
    // The counter-values come from CDati and are not converted again from the amounts: converting
    // a total can differ by a cent from the total of converted parts.
    auto totaleImponibile = [&](int progressivo) {
        TKRigoTotali r = rigo("TII", progressivo);
        r.Importo1 = d.TotaleImponibile;
        r.Importo2 = d.TotaleIva;
        r.Importo3 = d.TotaleIvaOmaggi;
        r.Controvalore1 = d.CVTotaleImponibile;
        r.Controvalore2 = d.CVTotaleIva;
        r.Controvalore3 = d.CVTotaleIvaOmaggi;
        return scrivi(r);
    };
    auto iva = [&](const char *codice, int progressivo, const TKIva_TotaliDocs &v) {
        TKRigoTotali r = rigo(codice, progressivo);
        r.Codice = v.IdIva;
        r.Importo1 = v.Imponibile;
        r.Importo2 = v.ImportoIva;
        r.Importo3 = v.Omaggio;
        r.Controvalore1 = cvd(v.Imponibile, v.CVImponibile);
        r.Controvalore2 = cvd(v.ImportoIva, v.CVIva);
        r.Controvalore3 = cvd(v.Omaggio, v.CVOmaggi);
        return scrivi(r);
    };

    // Residual block: what remains to be delivered; with the Flag nothing else is written.
    if ((tipo == 0 || tipo == 2 || tipo == 4 || tipo == 10 || tipo == 12) &&
        (P.TipoOperazione == 0 || Flag)) {
        // These records take the numbers from 101 on, which keeps them apart from those of the
        // document block, written from 1 with the same types.
        if (!totaleDocumento(101) || !totaleImponibile(101) || !merce(101))
            return false;
        // With three VAT rates this writes IVD 101, 102 and 103, and the removal that follows
        // starts at 104.
        for (int i = 0; i < d.MaxIva; ++i)
            if (!iva("IVD", 101 + i, d.VIva[i]))
                return false;
        if (!eliminaDa("IVD", 101 + d.MaxIva))
            return false;
        if (Flag)
            return true;
    }

    // Document block.
    if (!scriviTre("TVD", 1, d.TotaleRigheBollo, d.TotaleOmaggi, d.TotaleCessioni) || !merce(1) ||
        !scriviTre("TPA", 1, d.TotaleProdotti, d.TotaleNoProdotti, 0))
        return false;

    const bool acquisti = LatoAcquistiTabella(tipo);
    // Virtual stamp duty has records of its own just for type 1 with the XML flag and with an
    // account to post it to. Without the account the stamp stays inside SPE alone.
    const bool bolliVirtuali = tipo == 1 && P.FlFatturaXML && !ContoBolliVirtuali.isEmpty();
    // The period runs from the competence date to the end of that month: 10 March gives 10 to 31
    // March. Without a date the record's own period is left alone.
    auto competenza = [&](TKRigoTotali &r) {
        if (dataComp > 0) {
            r.DataInizio = dataComp;
            r.DataFine = FineMeseTabella(dataComp);
        }
    };
    // Shared ending of the expense records: it finds the account, sets the period and writes, or
    // deletes the record when its amount is zero. Importo1 must therefore be set before the call.
    // A missing account just causes a warning; the record is still written with an empty code.
    auto spesa = [&](TKRigoTotali &r, const char *conto, const char *testo) {
        r.Codice = ContoFissoTotali(LettureCostanti(),
                                    QLatin1String(conto) + (acquisti ? QStringLiteral("F") : QString()),
                                    P.IdCausaleCont);
        if ((tipo == 1 || acquisti) && r.Codice.isEmpty() && ConfrontaValori(dec, r.Importo1, 0) != 0)
            AvvisoTabella(RifDocumento + CRLFTabella + QString::fromUtf8(testo));
        competenza(r);
        return scrivi(r, r.Importo1 == 0);
    };
    {
        TKRigoTotali r = rigo("SPT", 1);
        r.Importo1 = d.SpeseTrasporto;
        r.Importo2 = d.SpeseTrasporto_IvaInd;
        r.Controvalore1 = d.CVSpeseTrasporto;
        r.Controvalore2 = d.CVSpeseTrasporto_IvaInd;
        if (!spesa(r, "IdSpTrasporto", TestiTabella.SpeseTrasporto))
            return false;
    }
    {
        TKRigoTotali r = rigo("SPI", 1);
        r.Importo1 = d.SpeseImballo;
        r.Importo2 = d.SpeseImballo_IvaInd;
        r.Controvalore1 = d.CVSpeseImballo;
        r.Controvalore2 = d.CVSpeseImballo_IvaInd;
        if (!spesa(r, "IdSpImballo", TestiTabella.SpeseImballo))
            return false;
    }
    {
        // Collection expenses share this record with the sundry ones, under the one account looked
        // up with IdSpIncasso.
        TKRigoTotali r = rigo("SPV", 1);
        r.Importo1 = d.SpeseVarie + d.SpeseIncassoNR;
        r.Importo2 = d.SpeseVarie_IvaInd + d.SpeseIncasso_IvaInd;
        r.Controvalore1 = d.CVSpeseVarie + d.CVSpeseIncassoNR;
        r.Controvalore2 = d.CVSpeseVarie_IvaInd + d.CVSpeseIncasso_IvaInd;
        if (!spesa(r, "IdSpIncasso", TestiTabella.SpeseIncasso))
            return false;
    }
    {
        TKRigoTotali r = rigo("SPE", 1);
        r.Importo1 = d.SpeseArt15 + d.BolloEsenzione;
        r.Controvalore1 = d.CVSpeseArt15 + d.CVBolloEsenzione;
        // The first amount stays the sum, with its two parts beside it. With 10 of Art. 15
        // expenses and 2 of stamp duty, SPE holds 12, 10 and 2, and the SPX record below holds the
        // 2 again under its own account.
        if (bolliVirtuali) {
            r.Importo2 = d.SpeseArt15;
            r.Importo3 = d.BolloEsenzione;
            r.Controvalore2 = d.CVSpeseArt15;
            r.Controvalore3 = d.CVBolloEsenzione;
        }
        if (!spesa(r, "IdSpArt15", TestiTabella.SpeseArt15))
            return false;
    }
    {
        // When virtual stamp duty does not apply the amount stays at its starting value; if that
        // is zero the write becomes a removal, which clears a record left from when it did apply.
        TKRigoTotali r = rigo("SPX", 1);
        if (bolliVirtuali) {
            r.Codice = ContoBolliVirtuali;
            r.Importo1 = d.BolloEsenzione;
            r.Controvalore1 = d.CVBolloEsenzione;
            competenza(r);
        }
        if (!scrivi(r, r.Importo1 == 0))
            return false;
    }

    const bool ritenuta = tipo == 0 || tipo == 1 || tipo == 2 || tipo == 4 || tipo == 101;
    if (ritenuta) {
        // Converted once from the whole withholding; the instalment shares below have to add up to
        // this figure.
        const double cvRitenuta = cv(d.TotaleRda);
        // The third amount is what remains after the withholding: a document of 1220 with 200
        // withheld gives 1020.
        if (!scriviTre("TDN", 1, d.TotaleImponibileRDA, d.TotaleRda,
                       Arrotonda(dec, d.TotaleDocumento - d.TotaleRda)))
            return false;
        // The shares' counter-values add up to the withholding's: the cent goes on the first.
        std::vector<double> quoteCV(std::max(d.MaxRate, 0));
        double somma = 0;
        for (int i = 0; i < d.MaxRate; ++i) {
            quoteCV[i] = cv(d.VRateRDA[i]);
            somma += quoteCV[i];
        }
        // Shares of 3.34, 3.33 and 3.33 at a rate of 1.1 become 3.67, 3.66 and 3.66, together
        // 10.99, while the whole 10.00 becomes 11.00. The missing 0.01 goes to the first, which
        // becomes 3.68. The test on MaxRate keeps an empty list from being indexed.
        if (d.MaxRate > 0 && ConfrontaValori(P.DecLire, somma, cvRitenuta) != 0)
            quoteCV[0] += cvRitenuta - somma;
        for (int i = 0; i < d.MaxRate; ++i) {
            TKRigoTotali r = rigo("SCN", i + 1);
            r.Importo1 = d.VRateRDA[i];
            r.Controvalore1 = quoteCV[i];
            r.NumRata = i + 1;
            if (!scrivi(r))
                return false;
        }
        // SCN has one record per instalment, so the numbers past the last one are cleared. TDN has
        // a fixed set, numbers 1 to 3, and needs no clearing.
        if (!eliminaDa("SCN", d.MaxRate + 1) ||
            !scriviTre("TDN", 2, d.TotaleImponibileRDABase, d.TotaleRdaBase, 0) ||
            !scriviTre("TDN", 3, d.TotaleImponibileRDAAgg, d.TotaleRdaAgg, 0))
            return false;
    }

    if (!totaleImponibile(1))
        return false;
    // For type 6 the TIK part is written with its sign reversed, in a series starting at 201; TDC,
    // IVA and PNC do the same below.
    if (tipo == 6 && !scriviTre("TII", 201, -d.TotaleImponibileTIK, -d.TotaleIvaTIK, 0))
        return false;
    {
        TKRigoTotali r = rigo("TIC", 1);
        r.Importo1 = d.TotaleIvaRC;
        r.Controvalore1 = d.CVTotaleIvaRC;
        if (!scrivi(r))
            return false;
    }

    // Agents: the account and the commission kind come from the agent's registry.
    TXlkTable *agenti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAgenti")) : nullptr;
    // An agent not found, or no registry at all, leaves Trovato unset. ConTipo tells whether the
    // registry has the commission kind at all: a missing column must not be read as kind 0 and
    // replace the one already calculated.
    const auto leggiAgente = [&](const QString &codice) {
        TLettureCostantiTotali::TAgenteLetto a;
        if (!agenti)
            return a;
        if (!agenti->Active())
            agenti->Open();
        if (agenti->Locate(QStringLiteral("IdAgente"), codice, {})) {
            a.Trovato = true;
            a.IdConto = TestoCampo(agenti, QStringLiteral("IdConto"));
            a.ConTipo = agenti->FindField(QStringLiteral("FlTipoProvvig")) != nullptr;
            if (a.ConTipo)
                a.TipoProvv = InteroCampo(agenti, QStringLiteral("FlTipoProvvig"));
        }
        return a;
    };
    for (int i = 0; i < d.MaxProvv; ++i) {
        TKProvv_TotaliDocs &v = d.VProvv[i];
        TKRigoTotali r = rigo("TIP", i + 1);
        TLettureCostantiTotali::TAgenteLetto agente;
        // When the shared readings are available, an agent is looked up once and remembered, even
        // if not found. The entry is copied out because a later insertion may move the hash's
        // contents.
        if (TLettureCostantiTotali *costanti = LettureCostanti()) {
            auto it = costanti->Agenti.constFind(v.IdAgente);
            if (it == costanti->Agenti.constEnd())
                it = costanti->Agenti.insert(v.IdAgente, leggiAgente(v.IdAgente));
            agente = *it;
        } else {
            agente = leggiAgente(v.IdAgente);
        }
        if (agente.Trovato) {
            r.Codice = agente.IdConto;
            // Written back into CDati because the PRV block further down reads the kind from there
            // to decide whether the commission is split over the instalments. This loop must
            // therefore come before that one.
            if (agente.ConTipo)
                v.TipoProvv = agente.TipoProvv;
        }
        r.Importo1 = v.Imponibile;
        r.Importo2 = v.Provvigioni;
        // A percentage, not an amount of money, hence no counter-value for it.
        r.Importo3 = v.Perc;
        r.Controvalore1 = cv(v.Imponibile);
        r.Controvalore2 = cv(v.Provvigioni);
        if (!scrivi(r))
            return false;
    }
    if (!eliminaDa("TIP", d.MaxProvv + 1))
        return false;

    {
        TKRigoTotali r = rigo("TAA", 1);
        // The first amount leaves out the other two, so the three add up to the total: 100 of
        // deposits with 5 of allowances and 20 of vouchers gives 75, 5 and 20.
        r.Importo1 = d.TotaleAcconti - d.TotaleAbbuoni - d.TotValoreVoucher;
        r.Importo2 = d.TotaleAbbuoni;
        r.Importo3 = d.TotValoreVoucher;
        r.Controvalore1 = d.CVTotaleAcconti - d.CVTotaleAbbuoni - d.CVTotValoreVoucher;
        r.Controvalore2 = d.CVTotaleAbbuoni;
        r.Controvalore3 = d.CVTotValoreVoucher;
        // The first amount can be zero while the others are not, so the record is removed just
        // when all three are.
        if (!scrivi(r, r.Importo1 == 0 && r.Importo2 == 0 && r.Importo3 == 0))
            return false;
    }
    {
        TKRigoTotali r = rigo("TAR", 1);
        r.Importo1 = d.TotValoreArrotondamenti;
        r.Importo2 = d.TotValoreScontoAPagare;
        r.Controvalore1 = d.CVTotValoreArrotondamenti;
        r.Controvalore2 = d.CVTotValoreScontoAPagare;
        if (!scrivi(r, r.Importo1 == 0 && r.Importo2 == 0))
            return false;
    }
    {
        TKRigoTotali r = rigo("TCO", 1);
        r.Importo1 = d.TotValoreContributo;
        r.Controvalore1 = d.CVTotValoreContributo;
        if (!scrivi(r, r.Importo1 == 0))
            return false;
    }
    if (!totaleDocumento(1))
        return false;
    if (tipo == 6 && !scriviTre("TDC", 201, -d.TotaleDocumentoTIK, 0, 0))
        return false;

    for (int i = 0; i < d.MaxIva; ++i) {
        const TKIva_TotaliDocs &v = d.VIva[i];
        // An empty VAT code is reported for invoices but does not stop the storing: the record is
        // written without a code.
        if ((tipo == 1 || tipo == 11 || tipo == 21) && v.IdIva.isEmpty())
            AvvisoTabella(RifDocumento + CRLFTabella + QString::fromUtf8(TestiTabella.IvaVuota));
        if (!iva("IVA", i + 1, v))
            return false;
        TKRigoTotali r = rigo("IVS", i + 1);
        r.Codice = v.IdIva;
        // With Scorporo the expenses first pass through ScorporaImportoIva with this rate's code,
        // so that they can be added to VSpeseImp.
        const double spese = P.Scorporo ? ScorporaImportoIva(v.IdIva, dec, v.ImportoSpese) : v.ImportoSpese;
        tre(r, d.VSpeseImp[i] + spese, 0, 0);
        if (!scrivi(r))
            return false;
    }
    // This removal has no upper limit, so it also sweeps away the records numbered from 201. The
    // type 6 block must stay after it: written earlier, its records would be deleted here.
    if (!eliminaDa("IVA", d.MaxIva + 1) || !eliminaDa("IVS", d.MaxIva + 1))
        return false;
    if (tipo == 6) {
        if (!eliminaDa("IVA", 201))
            return false;
        for (int i = 0; i < d.MaxIva; ++i) {
            const TKIva_TotaliDocs &v = d.VIva[i];
            // An entry without a TIK amount is skipped but keeps its number: if the second of
            // three is zero, the records are 201 and 203. The removal from 201 on, done before the
            // loop, is what clears an old 202.
            if (ConfrontaValori(dec, v.ImponibileTIK, 0) == 0)
                continue;
            TKRigoTotali r = rigo("IVA", 201 + i);
            r.Codice = v.IdIva;
            tre(r, -v.ImponibileTIK, -v.ImportoIvaTIK, 0);
            if (!scrivi(r))
                return false;
        }
    }

    for (int i = 0; i < d.MaxRicavi; ++i) {
        TKRicavi_TotaliDocs &v = d.VRicavi[i];
        TKRigoTotali r = rigo("PNC", i + 1);
        r.Codice = v.Conto;
        r.Importo1 = v.Importo;
        r.Controvalore1 = cvd(v.Importo, v.CValore);
        r.DataInizio = v.DataInizio;
        r.DataFine = v.DataFine;
        if (!scrivi(r))
            return false;
        // Remembers under which number this account was stored; the COM records further down refer
        // to it.
        v.NRigo = i + 1;
    }
    if (!eliminaDa("PNC", d.MaxRicavi + 1))
        return false;
    if (tipo == 6) {
        // As with IVA, the 201 series is cleared first and then rewritten in full, or not at all
        // when the TIK total is zero.
        if (!eliminaDa("PNC", 201))
            return false;
        if (ConfrontaValori(dec, d.TotaleImponibileTIK, 0) != 0) {
            for (int i = 0; i < d.MaxRicavi; ++i) {
                TKRicavi_TotaliDocs &v = d.VRicavi[i];
                TKRigoTotali r = rigo("PNC", 201 + i);
                r.Codice = v.Conto;
                tre(r, -v.ImportoTIK, 0, 0);
                r.DataInizio = v.DataInizio;
                r.DataFine = v.DataFine;
                if (!scrivi(r))
                    return false;
                // Replaces the number set in the loop above, so for a document with a TIK total
                // the COM records refer to the 201 series.
                v.NRigo = 201 + i;
            }
        }
    }

    // Instalments: those varied by hand are written from the hand-entered list below.
    const bool variate = P.FlScadenzeVariabili && P.FlScadVariate != 0;
    // With hand-entered instalments the calculated ones must not remain beside them, so the SCD
    // records are cleared here and ScriviScadenzeVariate, called at the very end, supplies the
    // others.
    if (variate) {
        if (!eliminaDa("SCD", 1))
            return false;
    } else {
        for (int i = 0; i < d.MaxRate; ++i) {
            const TKRata_TotaliDocs &v = d.VRate[i];
            TKRigoTotali r = rigo("SCD", i + 1);
            r.Codice = VTTipi[i];
            r.Importo1 = v.Importo;
            r.Importo2 = v.Acconto;
            // What is left to pay on the instalment: 500 with a deposit of 200 gives 300. Its
            // counter-value is likewise the difference of the two stored ones, so the three agree.
            r.Importo3 = v.Importo - v.Acconto;
            r.Controvalore1 = cvd(v.Importo, v.CVImporto);
            r.Controvalore2 = cvd(v.Acconto, v.CVAcconto);
            r.Controvalore3 = cvd(v.Importo - v.Acconto, v.CVImporto - v.CVAcconto);
            r.Data = v.Scadenza;
            r.NumRata = i + 1;
            if (!scrivi(r))
                return false;
        }
        if (!eliminaDa("SCD", d.MaxRate + 1))
            return false;
    }

    // Commission of each agent per instalment, numbered across the agents.
    if (!eliminaDa("PRV", 1))
        return false;
    {
        // Becomes 1 when the payment term has FlTrattamIva 2, and the first instalment then
        // carries no commission. With three instalments the commission is split in two and falls
        // on instalments 2 and 3.
        int offset = 0;
        TXlkTable *pagamenti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkPagamenti")) : nullptr;
        const TPagamentoLettoTotali *letto = nullptr;
        if (const TLettureCostantiTotali *costanti = LettureCostanti())
            if (const auto it = costanti->Pagamenti.constFind(P.IdPagamento); it != costanti->Pagamenti.constEnd())
                letto = &*it;
        // A term already read during the pass settles the matter, even if it was not found; the
        // registry is searched just when there is no such reading.
        if (letto) {
            // The term the pass has read.
            if (letto->Trovato && letto->Pagamento.FlTrattamIva == 2)
                offset = 1;
        } else if (pagamenti) {
            if (!pagamenti->Active())
                pagamenti->Open();
            if (pagamenti->Locate(QStringLiteral("IdPagamento"), P.IdPagamento, {}) &&
                InteroCampo(pagamenti, QStringLiteral("FlTrattamIva")) == 2)
                offset = 1;
        }
        // Runs on from one agent to the next: two records for the first agent take 1 and 2, and
        // the second agent starts at 3. The final count is not known beforehand, which is why the
        // old PRV records are cleared before the loop.
        int numero = 0;
        for (int i = 0; i < d.MaxProvv; ++i) {
            const TKProvv_TotaliDocs &v = d.VProvv[i];
            int rate = 0;
            // Kinds 0 and 2 give a single record with the whole commission, dated as the document.
            // Kinds 1 and 3 spread it over the instalments and take their due dates. Any other
            // kind gives no record, as the count stays 0.
            if (v.TipoProvv == 0 || v.TipoProvv == 2) {
                rate = 1;
                VProvvImponibile[0] = v.Imponibile;
                VProvvImporto[0] = v.Provvigioni;
            } else if (v.TipoProvv == 1 || v.TipoProvv == 3) {
                // Held at zero because a document without instalments and with an offset of 1
                // would otherwise give -1.
                rate = std::max(d.MaxRate - offset, 0);
                TImportiRate percentuali{};
                TImportiRate quote{};
                std::copy(VTPerc.begin(), VTPerc.end(), percentuali.begin());
                // The base and the commission are split by the same percentages, so the two
                // amounts of a PRV record belong to the same share.
                RipartisciImportoRate(rate, 0, dec, v.Imponibile, 0, percentuali, quote);
                std::copy(quote.begin(), quote.end(), VProvvImponibile.begin());
                RipartisciImportoRate(rate, 0, dec, v.Provvigioni, 0, percentuali, quote);
                std::copy(quote.begin(), quote.end(), VProvvImporto.begin());
            }
            for (int j = 0; j < rate; ++j) {
                TKRigoTotali r = rigo("PRV", ++numero);
                r.Codice = v.IdAgente;
                r.NumRata = j + 1 + offset;
                r.Importo1 = VProvvImponibile[j];
                r.Importo2 = VProvvImporto[j];
                r.Importo3 = v.Perc;
                r.Controvalore1 = cv(r.Importo1);
                r.Controvalore2 = cv(r.Importo2);
                // NumRata counts from 1 and the array from 0. As the offset has been taken off the
                // number of shares, the index cannot pass the last instalment: with three
                // instalments and an offset of 1 it takes the values 1 and 2.
                r.Data = (v.TipoProvv == 0 || v.TipoProvv == 2) ? P.DataDoc : d.VRate[r.NumRata - 1].Scadenza;
                if (!scrivi(r))
                    return false;
            }
        }
    }

    // Cost centres, tied to the account record they share account and period with.
    if (!eliminaDa("COM", 1))
        return false;
    for (int i = 0; i < d.MaxCommesse; ++i) {
        const TKCommesse_TotaliDocs &v = d.VCommesse[i];
        // Zero means no account record found. Account and both period dates must match exactly,
        // and the first match wins. NRigo is filled by the PNC blocks above, so this loop has to
        // follow them.
        int nrigo = 0;
        for (int k = 0; k < d.MaxRicavi; ++k) {
            const TKRicavi_TotaliDocs &ricavo = d.VRicavi[k];
            if (ricavo.Conto == v.IdConto && ricavo.DataInizio == v.DataInizio &&
                ricavo.DataFine == v.DataFine) {
                nrigo = ricavo.NRigo;
                break;
            }
        }
        // Without an account record to refer to, the entry is left out. Its number is not reused,
        // so the COM numbers may have gaps.
        if (nrigo <= 0)
            continue;
        TKRigoTotali r = rigo("COM", i + 1);
        r.Codice = v.IdContoCCR;
        r.Importo1 = v.Importo;
        r.Controvalore1 = cvd(v.Importo, v.CValore);
        r.DataInizio = v.DataInizio;
        r.DataFine = v.DataFine;
        // In this type of record the column holds the number of the PNC record it belongs to, not
        // an instalment.
        r.NumRata = nrigo;
        if (!scrivi(r))
            return false;
    }

    // Split-payment VAT of each instalment.
    if (!eliminaDa("SCS", 1))
        return false;
    // The old records have just been removed, so a document without split VAT ends up with no SCS
    // records at all.
    if (ConfrontaValori(dec, d.TotaleIvaSplit, 0) != 0) {
        for (int i = 0; i < d.MaxRate; ++i) {
            TKRigoTotali r = rigo("SCS", i + 1);
            r.Importo1 = d.VRateSplit[i];
            r.Controvalore1 = d.VRateSplitCV[i];
            r.NumRata = i + 1;
            if (!scrivi(r))
                return false;
        }
        if (!eliminaDa("SCS", d.MaxRate + 1))
            return false;
    }

    // Comes last because the SCD records have been cleared or rewritten by then. Types from 3 up
    // get here even when the instalments have not been varied, in which case the calculated ones
    // have already been written above.
    if (P.FlScadenzeVariabili && (P.FlScadVariate != 0 || tipo >= 3))
        return ScriviScadenzeVariate(P);
    return true;
}

// The storing step as a whole. Callers must look at both ways of failing: false after a reported
// problem, or an exception, which is passed on after the rollback.
bool TDMICalcoloTotaliDocs::MemorizzaTotali(TXParam_TotaliDocs &P, bool Flag)
{
    // Without a totals table there are no records to store, so just SPAR_AllineaTotali is run.
    if (!P.DSTotali) {
        SPAR_AllineaTotali(P);
        return true;
    }

    // One transaction of our own unless the caller holds one: a failed write leaves nothing.
    auto *xds = dynamic_cast<TXDataSet *>(P.DSTotali);
    TXDatabase *db = xds ? xds->Database() : nullptr;
    // Inside a caller's transaction this stays false and nothing is committed or rolled back here:
    // on a false result or an exception the decision is the caller's.
    const bool propria = db && db->Connected() && !db->InTransaction();
    if (propria)
        db->StartTransaction();
    bool esito = false;
    try {
        if (!Flag)
            RiallineaImporti(P);
        // Has to come before ScriviTotali, because it changes the VAT entries that the IVA, IVS
        // and IVD records are made from.
        esito = MemorizzaIvaArt15();
        if (esito)
            esito = ScriviTotali(P, Flag);
        if (esito && !Flag)
            esito = SPAR_AllineaTotali(P);
    } catch (...) {
        // Checks that the transaction is still open, since what failed may already have closed it.
        // The exception is then rethrown unchanged.
        if (propria && db->InTransaction())
            db->Rollback();
        throw;
    }
    if (propria) {
        if (esito)
            db->Commit();
        else if (db->InTransaction())
            db->Rollback();
    }
    return esito;
}

// Adds the Art. 15 expenses and the stamp duty to the VAT entry with their fixed code, or opens a
// new entry for them. The amounts are added to what is there, so a second call on the same CDati
// would count them twice.
bool TDMICalcoloTotaliDocs::MemorizzaIvaArt15()
{
    TKDati_TotaliDocs &d = CDati;
    if (d.SpeseArt15 == 0 && d.BolloEsenzione == 0)
        return true;
    const QString codice = LeggiContoFisso(QStringLiteral("IdIvaArt15"), QString());
    // If the code already occurs among the goods its entry takes the sum: 100 taxable with 10 of
    // expenses and 2 of stamp duty becomes 112. A second entry with the same code would split one
    // rate over two records.
    for (int i = 0; i < d.MaxIva; ++i) {
        if (d.VIva[i].IdIva == codice) {
            d.VIva[i].Imponibile += d.SpeseArt15 + d.BolloEsenzione;
            d.VIva[i].CVImponibile += d.CVSpeseArt15 + d.CVBolloEsenzione;
            return true;
        }
    }
    // The VAT table full: the entry has nowhere to go, and the records would lack it.
    if (d.MaxIva >= CapacitaIvaTotali) {
        AvvisoCapacita(TTabellaTotali::Iva);
        return false;
    }
    // Takes the first free place and raises the count together: with two rates the new one goes to
    // index 2, MaxIva becomes 3 and ScriviTotali stores it as IVA 3. The place is cleared first
    // because it may still hold amounts from an earlier calculation.
    TKIva_TotaliDocs &v = d.VIva[d.MaxIva++];
    v = TKIva_TotaliDocs{};
    v.IdIva = codice;
    v.Imponibile = d.SpeseArt15 + d.BolloEsenzione;
    v.CVImponibile = d.CVSpeseArt15 + d.CVBolloEsenzione;
    return true;
}
