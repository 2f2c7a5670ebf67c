// Rows generated from a base movement row (KMovMagRif): whether a base row has any, and their removal
// with every balance they moved put back; and the description a movement shows for its product.
// Deletions run in the caller's transaction and report through ErrMsg, showing nothing.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

using namespace MagComune;

namespace
{

// The client tables CancellaRigheMagazzino works through. It opens the inactive ones before the
// first balance moves, leaves them open after a success so that the next row of a walk finds them
// ready, and cancels and closes them all after a failure.
const char *const TabelleCollegati[] = {"TRSMovMagGes", "TRSDettQtaDoc", "TRSLottiSaldi", "TRSMovMagazzinoT"};

// Closes the reader before giving it a connection, because ChekMovMagRiferito uses the same one
// now on the local database, now on the company's. A statement that returns no row or no column
// counts as 0.
int Conta(TXSQLDataSet *q, TXDatabase *db, const QString &sql)
{
    q->Close();
    q->SetSQLConnection(db);
    q->SetCommandText(sql);
    q->Open();
    const int n = q->Eof() || q->Fields().isEmpty() ? 0 : q->Fields()[0]->AsInteger();
    q->Close();
    return n;
}

} // namespace

// Both forms take the same parameters, Esercizio and Protocollo, so the caller binds them without
// knowing the server. A header that still has a row matches neither condition and stays.
QString TDMIBMag::TestoCancellaTestaMovMag(TTipoDataBase tipo)
{
    // SQLite has no DELETE with a join, hence the subquery correlated on year and protocol.
    if (tipo == tdbSQLite)
        return QStringLiteral("DELETE FROM MovMagazzinoT WHERE Esercizio = :Esercizio AND Protocollo = :Protocollo AND "
                              "NOT EXISTS ( SELECT 1 FROM MovMagazzino M WHERE M.Esercizio = MovMagazzinoT.Esercizio "
                              "AND M.Protocollo = MovMagazzinoT.Protocollo )");
    return QStringLiteral("DELETE T FROM MovMagazzinoT T LEFT JOIN MovMagazzino M ON ( M.Esercizio = T.Esercizio AND "
                          "M.Protocollo = T.Protocollo ) WHERE T.Esercizio = :Esercizio AND T.Protocollo = :Protocollo "
                          "AND M.KMovMag IS NULL");
}

// The test for remaining rows is part of the statement, so this can run after each row deleted:
// for a header with three rows, the first two calls delete nothing and the third removes it. The
// movement row must already be gone from the database, or its header is kept.
void TDMIBMag::CancellaTestaMovMagVuota(int Esercizio, int Protocollo)
{
    TXSQLDataSet *delTesta = SQL(QStringLiteral("XSQLDelTestaMovMag"));
    delTesta->Close();
    delTesta->SetSQLConnection(Database());
    // The text is chosen again at each call because the company connection, and with it the kind
    // of server, may change.
    delTesta->SetCommandText(TestoCancellaTestaMovMag(Database()->TipoDataBase()));
    delTesta->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(Esercizio);
    delTesta->Params.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(Protocollo);
    delTesta->ExecSQL();
}

QString TDMIBMag::LeggiDesProdMagDaDoc(int KMovMag, const QString &IdProdotto, const QString &DsProdotto)
{
    if (Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlVisDesDoc"), 0) == 0)
        return DsProdotto;
    TXSQLDataSet q;
    q.SetSQLConnection(Database());
    q.SetCommandText(QStringLiteral("SELECT Descrizione FROM vDescrDocMaga WHERE KMovMag = %1 AND IdProdotto = %2")
                         .arg(KMovMag)
                         .arg(QuotedStrN(IdProdotto)));
    q.Open();
    // Only a missing view row falls back to DsProdotto; a row whose description is empty gives the
    // empty text.
    return q.Eof() ? DsProdotto : Testo(&q, QStringLiteral("Descrizione"));
}

bool TDMIBMag::ChekMovMagRiferito(bool Locale, int KMovMag, int Esercizio, int Protocollo)
{
    if (Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlMovDaDbRif"), 0) == 0)
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCheckMovMagRif"));
    // The work table is searched by base row alone: Esercizio and Protocollo play no part, and
    // rows with Stato 3 are not counted.
    if (Locale) {
        TXDatabase *locale = DatabaseLocale();
        if (!locale)
            throw EXError(QStringLiteral("Database locale non disponibile"));
        return Conta(q, locale,
                     QStringLiteral("SELECT COUNT( * ) FROM t_MovMag WHERE Stato <> 3 AND KMovMagRif = %1").arg(KMovMag)) > 0;
    }
    // For a base row of year 2024 and protocol 5, a generated row under protocol 7 of 2024 counts,
    // while one under protocol 5, or one of another year, does not.
    return Conta(q, Database(),
                 QStringLiteral("SELECT COUNT( * ) FROM MovMagazzino WHERE KMovMagRif = %1 AND Esercizio = %2 AND "
                                "Protocollo <> %3")
                     .arg(KMovMag)
                     .arg(Esercizio)
                     .arg(Protocollo)) > 0;
}

// The order matters: every reversal reads the movement row the table stands on, so balances,
// costs, serials and details go first, then the row, and its header last. Failures inside are
// thrown as exceptions and turned into ErrMsg at the end; what was already written stays until the
// caller rolls back.
bool TDMIBMag::CancellaRigheMagazzino(int KMovMag, TDataSet *TRSEsistenze, TDataSet *TRSEsistenzeProgetti,
                                      TDataSet *TRSPartiteMaga, QString &ErrMsg)
{
    ErrMsg.clear();
    try {
        for (const char *nome : TabelleCollegati) {
            TXClientTable *t = TabellaClient(QString::fromLatin1(nome));
            if (!t->Active())
                t->Open();
        }
        TXClientTable *mov = TabellaClient(QStringLiteral("TRSMovMagGes"));
        // Everything below works on the row found here, so a missing one stops the work before any
        // balance is touched.
        if (!mov->Locate(QStringLiteral("KMovMag"), KMovMag, {}))
            throw EXError(QStringLiteral("Rigo non trovato in eliminazione righe collegate"));
        TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
        if (!causali)
            throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
        if (!AggiornaEsistenzeMagazzino(true, mov, causali, TRSEsistenze, true))
            throw EXError(QStringLiteral("Errore in aggiornamento esistenze righe collegate"));
        if (ModuloAttivo(QStringLiteral("SCOM")) && !AggiornaEsistenzeProgetti(true, mov, causali, TRSEsistenzeProgetti))
            throw EXError(QStringLiteral("Errore in aggiornamento esistenze progetti righe collegate"));
        // Values 0 and 1 of FlGesPartite skip these balances; 2 and above reverse them.
        if (Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesPartite"), 0) > 1 &&
            !AggiornaPartiteMagazzino(true, mov, causali, TRSPartiteMaga, true))
            throw EXError(QStringLiteral("Errore in aggiornamento partite righe collegate"));

        TXSQLDataSet *delCosti = SQL(QStringLiteral("XSQLDelDetValMag"));
        delCosti->Params.ParamByName(QStringLiteral("KMovMag")).SetAsInteger(KMovMag);
        delCosti->ExecSQL();

        // The serials of the row would keep a stock the row no longer gives them.
        if (Config(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), 0) != 0) {
            IServiziMatricole *mat = ServiziMatricole();
            if (!mat)
                throw EXError(QStringLiteral("Gestione matricole non disponibile"));
            QString errore;
            // 99 is the document type of stock movements, the same one the detail key uses below.
            if (!mat->EliminaMatricoleMag(99, mov, errore))
                throw EXError(errore);
        }

        const QString prodotto = Testo(mov, QStringLiteral("IdProdotto"));
        TXSQLDataSet *um = SQL(QStringLiteral("XSQLDatiProdotto"));
        um->Close();
        um->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto.isNull() ? QStringLiteral("") : prodotto);
        um->Open();
        const QString idUm = um->Eof() ? QString() : Testo(um, QStringLiteral("IdUm1"));
        um->Close();

        // The keys are copied and the reader closed before the loop, which deletes details as it
        // goes.
        TXSQLDataSet *dett = SQL(QStringLiteral("XSQLLeggiDetMovMag"));
        dett->Close();
        dett->Params.ParamByName(QStringLiteral("KRigoMag")).SetAsInteger(KMovMag);
        dett->Open();
        struct TChiave {
            QString Variante, Gruppo, Lotto, Dimensione;
        };
        QList<TChiave> chiavi;
        for (; !dett->Eof(); dett->Next())
            chiavi << TChiave{Testo(dett, QStringLiteral("IdVariante")), Testo(dett, QStringLiteral("Gruppo")),
                              Testo(dett, QStringLiteral("IdLotto")), Testo(dett, QStringLiteral("IdDimensioneD"))};
        dett->Close();
        TXClientTable *det = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
        const int decValore = Formati().GetDecimali(fnValoreIT);
        const double prezzo = Numero(mov, QStringLiteral("PrezzoMov"));
        for (const TChiave &c : chiavi) {
            // Details of a movement are stored under type 99, head 0 and the movement's own key as
            // row. A key not found in the client table is skipped, with no balance moved for it.
            if (!det->Locate(QStringLiteral("FlTipoDocumento;KTestaDoc;KRigoDoc;IdVariante;Gruppo;IdLotto;IdDimensioneD"),
                             QVariantList{99, 0, KMovMag, c.Variante, c.Gruppo, c.Lotto, c.Dimensione}, {}))
                continue;
            TDatiLotti d;
            InitDatiLotto(d);
            d.Prodotto = prodotto;
            d.IdMagazzino = Intero(mov, QStringLiteral("IdMagazzino1"));
            d.DataDoc = Data(mov, QStringLiteral("DataMovimento"));
            d.IdVariante = c.Variante;
            d.Gruppo = c.Gruppo;
            d.IdLotto = c.Lotto;
            d.IdDimensioneD = c.Dimensione;
            d.Quantita = Numero(det, QStringLiteral("Quantita"));
            // The value is worked out again from the movement's price: 3 pieces at 1.333 give
            // 3.999, which becomes 4.00 with two value decimals.
            d.Valore = Arrotonda(decValore, d.Quantita * prezzo);
            d.IdUM = idUm;
            // The first 1 takes the quantity back out, and the final 0 lets the year follow
            // DataDoc, the movement's date. The detail is deleted only afterwards, since its
            // quantity is read from it.
            if (!AggiornaSaldiLotti(1, Testo(mov, QStringLiteral("IdCausale")), d,
                                    TabellaClient(QStringLiteral("TRSLottiSaldi")), true, nullptr, 0))
                throw EXError(QStringLiteral("Errore in annullamento progressivi dettaglio righe collegate"));
            det->Delete();
        }

        // Year and protocol are read now because after the deletion the table no longer stands on
        // this row.
        const int esercizio = Intero(mov, QStringLiteral("Esercizio"));
        const int protocollo = Intero(mov, QStringLiteral("Protocollo"));
        mov->Delete();
        CancellaTestaMovMagVuota(esercizio, protocollo);
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        // A half-done edit is dropped and the tables are closed, so the next call opens them
        // afresh instead of going on with rows the caller is about to roll back. The balance
        // datasets passed in are not touched here and remain the caller's to clean up.
        for (const char *nome : TabelleCollegati) {
            TXClientTable *t = TabellaClient(QString::fromLatin1(nome));
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->Close();
        }
        return false;
    }
}

// The keys are gathered and the reader closed before the first deletion, so the walk does not
// depend on a result that changes under it. A base row with no generated rows answers true.
bool TDMIBMag::EliminaRigheMagazzinoRiferite(int KMovMag, TDataSet *TRSEsistenze, TDataSet *TRSEsistenzeProgetti,
                                             TDataSet *TRSPartiteMaga, QString &ErrMsg)
{
    ErrMsg.clear();
    QList<int> righe;
    try {
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiMovMagRif"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KMovMagBase")).SetAsInteger(KMovMag);
        q->Open();
        for (; !q->Eof(); q->Next())
            righe << Intero(q, QStringLiteral("KMovMag"));
        q->Close();
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        return false;
    }
    // With three rows and a failure on the second, the first is already deleted, the third is
    // untouched and ErrMsg holds the second's reason, so the caller must roll back the whole walk.
    for (int k : righe)
        if (!CancellaRigheMagazzino(k, TRSEsistenze, TRSEsistenzeProgetti, TRSPartiteMaga, ErrMsg))
            return false;
    return true;
}
