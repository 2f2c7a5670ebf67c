/*
 * Turns provisional suppliers (FP) into definitive ones (FO), with the products, price lists and
 * offer rows that hang on them. Esegui prepares four client tables, shares them with
 * TPassiFornitore and gives EseguiRighe a lambda that handles one supplier. There the new card is
 * copied and completed first, then the account's lists and discounts pass over, the provisional
 * row is marked, the offers follow, and last come the prices of the products those offers turned
 * up. Offerte settles which products are made articles, so Listini can only run on its result.
 */
#include "crm/accounts/forms/definizione_fornitori_provv.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/contatori_conti.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <optional>

TTestiDefinizione TestiDefinizioneFornitori()
{
    TTestiDefinizione t;
    t.DefinitivoPresente = QStringLiteral("Fornitore definitivo già presente");
    t.DimensioneCodice = QStringLiteral("Dimensione codice fornitore non corretta");
    return t;
}

namespace
{

// The rows appended to a client table stay in its buffer after their post: a table that takes a
// row per supplier or product starts empty again now and then, so a long run does not carry them all.
void Alleggerisci(TXClientTable &t)
{
    // Only a table at rest is reopened, since closing it in the middle of an edit would drop the
    // row being written. The tables passed here are selected on 1 = 0, so they come back with no
    // rows: after 32 posted rows the next call starts from zero again.
    if (t.State() == dsBrowse && t.RecordCount() >= 32) {
        t.Close();
        t.Open();
    }
}

// Each code is quoted on its own, so the result goes straight between the brackets of an IN. An
// empty list gives an empty text, and IN ( ) is not valid SQL: callers must rule that case out
// first, as LeggiProdottiProvvisori does.
QString Elenco(const QList<TRigaDefinizione> &Righe)
{
    QStringList codici;
    for (const TRigaDefinizione &r : Righe)
        codici << QuotedStrN(r.VecchioCodice);
    return codici.join(QStringLiteral(", "));
}

// A date read from the company as the literal that compares equal to it; NULL stays NULL.
QString LetteraleData(const TXDatabase *Db, const QVariant &v)
{
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return QStringLiteral("NULL");
    // The driver may hand over a date or a text. A text that does not convert as a whole is tried
    // again on its first ten characters, which drops any time part in an unexpected form. What
    // still fails raises an error rather than becoming NULL, because in ListiniD a NULL end date
    // is a different key.
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!dt.isValid())
        throw EXError(QStringLiteral("Data non valida nei listini provvisori: ") + v.toString());
    return Db->FormatDataSQL(DataDaQDateTime(dt));
}

QString Numero(const QVariant &v)
{
    // QString::number ignores the locale, so the decimal mark is a point as SQL wants it: 12.5
    // gives 12.5, never 12,5. Fifteen significant digits keep binary noise out of the statement:
    // 0.1 + 0.2 is written 0.3. NULL becomes 0.
    return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'g', 15);
}

} // namespace

// The line types come in pairs that Offerte relies on: PN turns into DN and PO into DO. SOFF holds
// the set for supplier offers and SOFC the one for customer offers; the two are configured apart,
// so they must not be mixed.
TParametriDefinizioneFornitori LeggiParametriDefinizioneFornitori()
{
    TParametriDefinizioneFornitori p;
    p.RigoProdPN = ConfigNumeroDefinizione("SOFF", "01", "TipoRigoProdPN");
    p.RigoProdPO = ConfigNumeroDefinizione("SOFF", "01", "TipoRigoProdPO");
    p.RigoProdDN = ConfigNumeroDefinizione("SOFF", "01", "TipoRigoProdDN");
    p.RigoProdDO = ConfigNumeroDefinizione("SOFF", "01", "TipoRigoProdDO");
    p.CliProdPN = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdPN");
    p.CliProdPO = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdPO");
    p.CliProdDN = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdDN");
    p.CliProdDO = ConfigNumeroDefinizione("SOFC", "01", "TipoRigoProdDO");
    p.ModuloListini = ModuloAttivo(QStringLiteral("SLIS"));
    p.ModuloOfferteClienti = ModuloAttivo(QStringLiteral("SOFC"));
    p.ModuloCausali = ModuloAttivo(QStringLiteral("SCLV"));
    // Without the module both codes stay empty, and Esegui tests the same flag before writing them
    // to the new supplier.
    if (p.ModuloCausali) {
        p.IdCausaleOT = LeggiDefaultUtente(QStringLiteral("IdCausaleOT")).trimmed();
        p.IdCausaleDT = LeggiDefaultUtente(QStringLiteral("IdCausaleDT")).trimmed();
    }
    p.NumCopieOT = ConfigNumeroDefinizione("BBAS", "04", "NumCopieOT");
    p.NumCopieDT = ConfigNumeroDefinizione("BBAS", "04", "NumCopieBolla");
    // The same number goes to two fields under different conditions: Esegui writes NumCopieDT only
    // with the ModuloCausali flag, NumCopieBolla in every case.
    p.NumCopieBolla = p.NumCopieDT;
    p.NumCopieOrdine = ConfigNumeroDefinizione("BBAS", "04", "NumCopieOrdFor");
    p.NumCopieOfferta = ConfigNumeroDefinizione("BBAS", "04", "NumCopieOffFor");
    p.IdTipoRicavo = LeggiDefaultUtente(QStringLiteral("IdTipoRicavo")).trimmed();
    p.IdTipoCosto = LeggiDefaultUtente(QStringLiteral("IdTipoCosto")).trimmed();
    LeggiParametriDefinizione(p);
    return p;
}

// A circular search by prefix, ignoring case, that begins on the row after the current one, so
// repeated calls step through the matches. With codes A1, B1, A2, row 0 current and text "a", row
// 1 fails and row 2 is returned; the next call from row 2 wraps round to row 0. An empty list or
// text gives -1.
int TrovaCodiceProvvisorio(const QStringList &Codici, int Corrente, const QString &Testo)
{
    const int n = int(Codici.size());
    if (n == 0 || Testo.isEmpty())
        return -1;
    // Nothing current: the first row is made current and the search starts after it, so it is
    // looked at last.
    const int da = (Corrente < 0 || Corrente >= n) ? 0 : Corrente;
    // The count goes up to n included: at i = n the remainder leads back to the starting row, so a
    // current row that is the only match is still found.
    for (int i = 1; i <= n; ++i) {
        const int riga = (da + i) % n;
        if (Codici.at(riga).startsWith(Testo, Qt::CaseInsensitive))
            return riga;
    }
    return -1;
}

// The grouping lists a product once even when several of the chosen suppliers, or several rows,
// name it. The inner join leaves out rows whose product has no card in ArticoliProvv.
QString SQLProdottiProvvisori(const QList<TRigaDefinizione> &Righe, int RigoProdPN, int RigoProdPO)
{
    // The two arg calls bind to the last literal only, not to the joined text, so a percent sign
    // inside a supplier code cannot be taken for a placeholder. Keep the code list outside that
    // literal.
    return QStringLiteral(
               "SELECT R.IdProdotto , A.DsProdotto FROM OfferteForRighe R INNER JOIN ArticoliProvv A ON "
               "( A.IdProdotto = R.IdProdotto ) WHERE R.IdFornitoreTp = 'FP' AND R.IdFornitore IN ( ") +
           Elenco(Righe) +
           QStringLiteral(" )  AND R.TipoRigo IN ( %1, %2 ) GROUP BY R.IdProdotto , A.DsProdotto")
               .arg(RigoProdPN)
               .arg(RigoProdPO);
}

QList<TProdottoProvvisorio> LeggiProdottiProvvisori(TXDatabase *Db, const QList<TRigaDefinizione> &Righe,
                                                    const TParametriDefinizioneFornitori &Par)
{
    QList<TProdottoProvvisorio> r;
    if (!Db || Righe.isEmpty())
        return r;
    QSqlQuery q = Db->Esegui(SQLProdottiProvvisori(Righe, Par.RigoProdPN, Par.RigoProdPO));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toString()});
    return r;
}

// With Elimina the rows change owner in place and nothing remains under the provisional code P.
// Without it they are duplicated under N and the FP rows stay as they were. Both ways use the same
// condition on the rows, so they must be kept in step.
void PassaListiniConto(TXDatabase *Db, const QString &N, const QString &P, bool Elimina)
{
    struct TTabella {
        const char *Nome;
        bool SoloSenzaAttivita;
    };
    // The flag marks the tables whose condition also asks for an empty IdAttivita.
    static constexpr TTabella tabelle[] = {
        {"ListiniCF", false}, {"ScontiCM", true}, {"ScontiSI", true}, {"ContrattiR", false}};
    for (const TTabella &t : tabelle) {
        const QString nome = QLatin1String(t.Nome);
        // Discounts of a line of business belong to it, not to the account: they stay where they are.
        const QString attivita = t.SoloSenzaAttivita ? QStringLiteral("IdAttivita = '' AND ") : QString();
        if (Elimina) {
            Db->ExecuteDirect(QStringLiteral("UPDATE ") + nome +
                              QStringLiteral(" SET IdContoTp = 'FO', IdConto = ") + QuotedStrN(N) +
                              QStringLiteral(" WHERE ") + attivita +
                              QStringLiteral("IdContoTp = 'FP' AND IdConto = ") + QuotedStrN(P));
            continue;
        }
        TXQuery origine;
        origine.SetDatabase(Db);
        origine.SetSQL(QStringLiteral("SELECT * FROM ") + nome + QStringLiteral(" WHERE ") + attivita +
                       QStringLiteral("IdContoTp = 'FP' AND IdConto = ") + QuotedStrN(P));
        origine.Open();
        if (origine.IsEmpty()) {
            origine.Close();
            continue;
        }
        // Opened on a condition no row meets: the table is wanted for its structure and for
        // appending, so the rows already stored are not loaded.
        std::unique_ptr<TXClientTable> destinazione =
            TabellaDefinizione(Db, QLatin1String(t.Nome), QLatin1String(t.Nome), QStringLiteral("1 = 0"));
        destinazione->Open();
        for (origine.First(); !origine.Eof(); origine.Next()) {
            destinazione->Append();
            // The copy leaves the row-version column to the database.
            CopiaCampiDataSet(*destinazione, origine, 0, 0, false);
            // These two must follow the field copy, which brings over the source's FP and old code
            // and would overwrite them if it came later.
            destinazione->FieldByName(QStringLiteral("IdContoTp"))->SetValue(QStringLiteral("FO"));
            destinazione->FieldByName(QStringLiteral("IdConto"))->SetValue(N);
            destinazione->Post();
        }
        destinazione->Close();
        origine.Close();
    }
}

TXDefinizioneFornitoriProvv::TXDefinizioneFornitoriProvv(TXDatabase *Db,
                                                         TParametriDefinizioneFornitori Parametri,
                                                         IAmbienteDefinizione &Ambiente)
    : TXEsecuzioneDefinizione(Db, Ambiente,
                              {QStringLiteral("Fornitori"), QStringLiteral("FP"), QStringLiteral("FO"),
                               QStringLiteral("IdFornitore"), QStringLiteral("fornitore"),
                               TestiDefinizioneFornitori()}),
      FPar(std::move(Parametri))
{
}

// An empty text means the run may go ahead; otherwise it is the message that refuses it.
QString TXDefinizioneFornitoriProvv::Verifica(const QList<TRigaDefinizione> &Righe) const
{
    if (Righe.isEmpty())
        return QStringLiteral("Nessun fornitore da definire");
    return QString();
}

namespace
{

// Owns the four tables for the length of one Esegui call. TPassiFornitore keeps a reference to it
// and EseguiRighe gets bare pointers, so it has to outlive both.
struct TTabelleFornitori {
    std::unique_ptr<TXClientTable> Provvisori, Fornitori, ArtProvv, Articoli;
};

// The steps on products and offers for one supplier at a time. It holds references to the
// parameters and the tables, not copies, so it may live only as long as they do. Offerte is the
// entry point: it calls Articolo itself and returns the products Listini is then to be run on.
class TPassiFornitore
{
  public:
    TPassiFornitore(TXDatabase *Db, const TParametriDefinizioneFornitori &Par, TTabelleFornitori &T)
        : FDb(Db), FPar(Par), FT(T)
    {
    }

    // A provisional product made an article under its own code; one already an article stays.
    void Articolo(const QString &Prodotto)
    {
        TXClientTable &ap = *FT.ArtProvv;
        if (!ap.Locate(QStringLiteral("IdProdotto"), Prodotto, {}))
            throw EXError(QStringLiteral("Errore in lettura prodotto provvisorio (") + Prodotto +
                          QLatin1Char(')'));
        // Offerte calls this for every taken row, so the same product can arrive several times.
        // From the second time on the count is above zero and the method ends here, with neither a
        // duplicate article nor a new DataDefStato.
        if (FDb->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE IdProdotto = ") +
                           QuotedStrN(Prodotto))
                .toInt() > 0)
            return;
        TXClientTable &art = *FT.Articoli;
        Alleggerisci(art);
        art.Append();
        CopiaCampiDataSet(art, ap, 0, 0, false);
        // Written after the copy so that they prevail over the values of the provisional card.
        // FindField lets a field the table does not have be skipped.
        for (const auto &[campo, valore] : {std::pair{"IdTipoRicavo", QVariant(FPar.IdTipoRicavo)},
                                            std::pair{"IdTipoCosto", QVariant(FPar.IdTipoCosto)},
                                            std::pair{"DataCreazione", QVariant(double(FPar.DataLavoro))}})
            if (TField *f = art.FindField(QLatin1String(campo)))
                f->SetValue(valore);
        art.Post();
        // Stamped only once the article is posted: if that post throws, the provisional product is
        // not marked as defined.
        ap.Edit();
        ap.FieldByName(QStringLiteral("DataDefStato"))->SetValue(double(FPar.DataLavoro));
        ap.Post();
    }

    // The provisional prices of a product in the price lists, each list found by list and
    // currency or added; a price row already there is left as it is.
    void Listini(const QString &Prodotto)
    {
        struct TPrezzo {
            QString Listino, Divisa, Um;
            QVariant Inizio, Fine, Prezzo;
            QVariantList Sconti;
        };
        // The prices are all read into memory and the query goes out of scope before the loop
        // below writes through the same connection.
        QList<TPrezzo> prezzi;
        {
            QSqlQuery q =
                FDb->Esegui(QStringLiteral("SELECT L.*, A.IdUm1 AS IdUm FROM ListiniProvv L INNER JOIN "
                                           "ArticoliProvv A ON ( A.IdProdotto = L.IdProdotto ) WHERE "
                                           "L.IdProdotto = ") +
                            QuotedStrN(Prodotto));
            const QSqlRecord rec = q.record();
            const auto col = [&](const char *c) { return rec.indexOf(QLatin1String(c)); };
            // The unit is taken by position: A.IdUm1 is selected after L.*, so it is the last
            // column. A search by name would stop at an earlier IdUm if ListiniProvv had one of
            // its own.
            const int cListino = col("IdListino"), cDivisa = col("IdDivisa"), cInizio = col("DataInizio"),
                      cFine = col("DataFine"), cPrezzo = col("Prezzo"), cUm = rec.count() - 1;
            while (q.next()) {
                TPrezzo p{q.value(cListino).toString(),
                          q.value(cDivisa).toString(),
                          q.value(cUm).toString(),
                          q.value(cInizio),
                          q.value(cFine),
                          q.value(cPrezzo),
                          {}};
                for (const char *s : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
                    p.Sconti << q.value(col(s));
                prezzi.append(p);
            }
        }
        for (const TPrezzo &p : std::as_const(prezzi)) {
            const QString doveListino = QStringLiteral(" WHERE IdListino = ") + QuotedStrN(p.Listino) +
                                        QStringLiteral(" AND IdDivisa = ") + QuotedStrN(p.Divisa);
            QVariant k = FDb->ValoreSQL(QStringLiteral("SELECT KListino FROM Listini") + doveListino);
            if (k.isNull() || !k.isValid()) {
                FDb->ExecuteDirect(QStringLiteral("INSERT INTO Listini (IdListino, IdDivisa) VALUES (") +
                                   QuotedStrN(p.Listino) + QStringLiteral(", ") + QuotedStrN(p.Divisa) +
                                   QLatin1Char(')'));
                // The key is the database's: read back by the list's own code.
                k = FDb->ValoreSQL(QStringLiteral("SELECT KListino FROM Listini") + doveListino);
                if (k.isNull() || !k.isValid())
                    throw EXError(QStringLiteral("Errore in inserimento listino (") + p.Listino +
                                  QStringLiteral(", ") + p.Divisa + QLatin1Char(')'));
            }
            const QString kListino = QString::number(k.toLongLong());
            const QString fine = LetteraleData(FDb, p.Fine);
            // A price counts as present when list, product, unit and end date agree; the start
            // date is not compared. Of two provisional prices with the same end date and different
            // starts, the first one read is inserted and the second skipped. The open end needs IS
            // NULL, because an equals test against NULL is not true for any row.
            const QString esiste =
                QStringLiteral("SELECT COUNT(*) FROM ListiniD WHERE KListino = ") + kListino +
                QStringLiteral(" AND IdProdotto = ") + QuotedStrN(Prodotto) + QStringLiteral(" AND IdUm = ") +
                QuotedStrN(p.Um) +
                (fine == QLatin1String("NULL") ? QStringLiteral(" AND DataFine IS NULL")
                                               : QStringLiteral(" AND DataFine = ") + fine);
            if (FDb->ValoreSQL(esiste).toInt() > 0)
                continue;
            // The values follow the column order of the INSERT below: key, product, unit, start,
            // end and price, then the five discounts in the order they were read. A column added
            // there needs its value at the same place here.
            QString valori = kListino + QStringLiteral(", ") + QuotedStrN(Prodotto) + QStringLiteral(", ") +
                             QuotedStrN(p.Um) + QStringLiteral(", ") + LetteraleData(FDb, p.Inizio) +
                             QStringLiteral(", ") + fine + QStringLiteral(", ") + Numero(p.Prezzo);
            for (const QVariant &s : p.Sconti)
                valori += QStringLiteral(", ") + Numero(s);
            FDb->ExecuteDirect(
                QStringLiteral("INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, "
                               "Prezzo, Sconto1, Sconto2, Sconto3, Sconto4, Sconto5) VALUES (") +
                valori + QLatin1Char(')'));
        }
    }

    // The supplier's offer requests to the new supplier; the taken products among their
    // provisional rows become articles and definitive in every offer that names them.
    QStringList Offerte(const QString &P, const QString &N, const QSet<QString> &Presi)
    {
        QStringList daListini;
        // The keys are collected before anything is written, because the update below changes the
        // very columns this query selects on.
        QList<qint64> teste;
        {
            QSqlQuery q =
                FDb->Esegui(QStringLiteral("SELECT KOfferteForT, IdFornitoreTp, IdFornitore FROM "
                                           "OfferteForTeste WHERE IdFornitoreTp = 'FP' AND IdFornitore = ") +
                            QuotedStrN(P));
            while (q.next())
                teste << q.value(0).toLongLong();
        }
        // Shared by the update of the head and that of its rows, so both get the same type and
        // code.
        const QString fornitore = QStringLiteral("IdFornitoreTp = 'FO', IdFornitore = ") + QuotedStrN(N);
        for (qint64 kt : std::as_const(teste)) {
            FDb->ExecuteDirect(QStringLiteral("UPDATE OfferteForTeste SET ") + fornitore +
                               QStringLiteral(" WHERE KOfferteForT = ") + QString::number(kt));
            struct TRiga {
                qint64 K;
                int Tipo;
                QString Prodotto;
            };
            QList<TRiga> righe;
            {
                QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT KOfferteForR, TipoRigo, IdProdotto FROM "
                                                         "OfferteForRighe WHERE KOfferteForT = ") +
                                          QString::number(kt) +
                                          QStringLiteral(" and ( TipoRigo = %1 or TipoRigo = %2 )")
                                              .arg(FPar.RigoProdPN)
                                              .arg(FPar.RigoProdPO));
                while (q.next())
                    if (!q.value(0).isNull())
                        righe.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()});
            }
            for (const TRiga &r : std::as_const(righe)) {
                // Esegui stores the chosen codes in upper case, so the lookup has to convert too;
                // a product the user did not choose is not found here.
                const bool preso = Presi.contains(r.Prodotto.toUpper());
                QString tipo;
                if (preso) {
                    Articolo(r.Prodotto);
                    // r.Tipo is the type read before any update of this offer. A second row of the
                    // same product, already switched by the wider update below, is therefore still
                    // mapped from its old type and gets the right one.
                    tipo = QStringLiteral("TipoRigo = %1, ")
                               .arg(r.Tipo == FPar.RigoProdPN ? FPar.RigoProdDN : FPar.RigoProdDO);
                }
                // For a product not taken tipo is empty, so the row passes to the new supplier and
                // stays provisional. For a taken one the same statement also sets the type, PN to
                // DN or PO to DO.
                FDb->ExecuteDirect(QStringLiteral("UPDATE OfferteForRighe SET ") + tipo + fornitore +
                                   QStringLiteral(" WHERE KOfferteForR = ") + QString::number(r.K));
                if (!preso)
                    continue;
                if (FPar.ModuloListini && !daListini.contains(r.Prodotto, Qt::CaseInsensitive))
                    daListini << r.Prodotto;
                const QString prodotto = QuotedStrN(r.Prodotto);
                // This update has no condition on offer or supplier: once the product is an
                // article, its provisional rows under other suppliers must change type as well.
                // Their supplier columns are left alone.
                for (const auto &[da, a] : {std::pair{FPar.RigoProdPN, FPar.RigoProdDN},
                                            std::pair{FPar.RigoProdPO, FPar.RigoProdDO}})
                    FDb->ExecuteDirect(
                        QStringLiteral("UPDATE OfferteForRighe SET TipoRigo = %1 WHERE IdProdotto = ")
                            .arg(a) +
                        prodotto + QStringLiteral(" AND TipoRigo = %1").arg(da));
                // Customer offers have their own line types, hence the Cli pairs, and are touched
                // only when their module is active.
                if (FPar.ModuloOfferteClienti)
                    for (const auto &[da, a] : {std::pair{FPar.CliProdPN, FPar.CliProdDN},
                                                std::pair{FPar.CliProdPO, FPar.CliProdDO}})
                        FDb->ExecuteDirect(
                            QStringLiteral("UPDATE OfferteCliRighe SET TipoRigo = %1 WHERE IdProdotto = ")
                                .arg(a) +
                            prodotto + QStringLiteral(" AND TipoRigo = %1").arg(da));
            }
        }
        return daListini;
    }

  private:
    TXDatabase *FDb;
    const TParametriDefinizioneFornitori &FPar;
    TTabelleFornitori &FT;
};

} // namespace

bool TXDefinizioneFornitoriProvv::Esegui(const QList<TRigaDefinizione> &Righe, const QStringList &Prodotti)
{
    // Blank codes are dropped and the rest kept in upper case, the form Offerte compares with.
    // With no product chosen the suppliers are still defined, and their products stay provisional.
    QSet<QString> presi;
    for (const QString &p : Prodotti)
        if (!p.trimmed().isEmpty())
            presi.insert(p.toUpper());
    const QString vuoto = QStringLiteral("1 = 0");
    TTabelleFornitori t;
    t.Provvisori =
        TabellaDefinizione(FDb, QStringLiteral("TRSForProvv"), QStringLiteral("FornitoriProvv"), vuoto);
    t.Fornitori = TabellaDefinizione(FDb, QStringLiteral("TRSFornitori"), QStringLiteral("Fornitori"), vuoto);
    t.ArtProvv =
        TabellaDefinizione(FDb, QStringLiteral("TRSArtProvv"), QStringLiteral("ArticoliProvv"), vuoto);
    t.Articoli = TabellaDefinizione(FDb, QStringLiteral("TRSArticoli"), QStringLiteral("Articoli"), vuoto);
    TPassiFornitore passi(FDb, FPar, t);
    // Read once, inside the run's transaction.
    std::optional<QString> mastro;
    return EseguiRighe(Righe, FPar,
                       {t.Provvisori.get(), t.Fornitori.get(), t.ArtProvv.get(), t.Articoli.get()},
                       [&](const TRigaDefinizione &r, TXContatoreConti &contatore) {
                           const QString P = r.VecchioCodice, N = r.NuovoCodice;
                           // The optional tells "not read yet" from "read and empty": an empty
                           // result is kept too, so the lookup is made once for the whole run and
                           // not again for each supplier.
                           if (!mastro)
                               mastro = MastroUnico(5, 8);
                           TXClientTable &fp = *t.Provvisori;
                           TXClientTable &fo = *t.Fornitori;
                           // Has to come before the copy, while the table is at rest and the
                           // previous supplier's row is finished with.
                           Alleggerisci(fo);
                           CopiaProvvisorio(r, fp, fo);
                           // Sets a field of the new supplier's row if the table has it. It serves
                           // between CopiaProvvisorio and RegistraDefinitivo, so that these
                           // defaults are in the row before it is registered.
                           const auto scrivi = [&](const char *campo, const QVariant &v) {
                               if (TField *f = fo.FindField(QLatin1String(campo)))
                                   f->SetValue(v);
                           };
                           if (FPar.ModuloCausali) {
                               scrivi("IdCausaleOT", FPar.IdCausaleOT);
                               scrivi("IdCausaleDT", FPar.IdCausaleDT);
                               scrivi("NumCopieOT", FPar.NumCopieOT);
                               scrivi("NumCopieDT", FPar.NumCopieDT);
                           }
                           scrivi("NumCopieBolla", FPar.NumCopieBolla);
                           scrivi("NumCopieOrdine", FPar.NumCopieOrdine);
                           scrivi("NumCopieOfferta", FPar.NumCopieOfferta);
                           // An empty result leaves IdMastro as the copied row has it.
                           if (!mastro->isEmpty())
                               scrivi("IdMastro", *mastro);
                           RegistraDefinitivo(r, fp, fo, contatore, FPar);
                           if (FPar.ModuloListini)
                               PassaListiniConto(FDb, N, P, FPar.EliminaListini);
                           SegnaDefinito(r, fp, FPar);

                           // The prices wait until all the supplier's offers are done, so a
                           // product named in several of them is handled once. The list is empty
                           // when the price list module is off. A product that comes back with a
                           // later supplier does no harm: Listini skips the prices it already
                           // finds.
                           const QStringList daListini = passi.Offerte(P, N, presi);
                           for (const QString &prodotto : daListini)
                               passi.Listini(prodotto);
                       });
}
