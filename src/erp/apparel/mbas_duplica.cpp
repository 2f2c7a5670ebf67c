// The apparel module's copy of a product's variants to a new product (links, barcodes and prices in
// one transaction) and the product codes proposed from a supplier's prefix.
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_mbas01.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "erp/apparel/comp_variante.h"
#include "ui/forms/messaggi.h"

namespace
{
// Reads the field through FindField, so a dataset without that column gives an empty text instead
// of an error. Callers must therefore test the text where it is required, as the duplication does
// with IdProdotto.
QString TestoDupMBas(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// Same tolerance for numbers: a missing column reads as 0, so a caller cannot tell it from a
// stored 0.
int InteroDupMBas(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsInteger() : 0;
}

// Drops every kind of trailing white space, so "AB  " becomes "AB". The result goes directly in
// front of a code or number, where blanks would end up inside the product code.
QString SenzaBlanchiFinali(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// " AND campo IN ( ... )" of the non-empty codes; empty when none is left.
QString CondizioneInDup(const char *campo, const QStringList &codici)
{
    // Empty codes are dropped before the count is tested, because a list of only empty codes would
    // otherwise leave "IN (  )", which is not valid SQL. With the codes A, empty and B, the list
    // holds just the quoted A and B.
    QStringList valori;
    for (const QString &c : codici)
        if (!c.isEmpty())
            valori << QuotedStrN(c);
    if (valori.isEmpty())
        return QString();
    return QStringLiteral(" AND ") + QLatin1String(campo) + QStringLiteral(" IN ( ") +
           valori.join(QStringLiteral(", ")) + QStringLiteral(" )");
}
} // namespace

// ---------------------------------------------------------------------------- duplication

bool TDMIMBas::VMDuplicaVariantiArticoli(const QString &IdProdottoBase, TDataSet *tArticoli,
                                         int TipoGesPrezzoBase, const QString &IdVarianteBase)
{
    // The tables this method writes, named once for both ends of the work: they are opened from
    // this list before the transaction, and cancelled and closed from it in the error branch. A
    // further table written here has to be added to the list, or a failure would leave its pending
    // edit open.
    static const char *const tabelle[] = {"TRSVariantiArticoli", "TRSArticoliCliFor", "TRSVMVariantiBC",
                                          "TRSVMVariantiSCM", "TRSVMDimensioniSCM"};
    TXDatabase *db = Database();
    bool transazione = false;
    try {
        if (!tArticoli)
            throw EXError(QStringLiteral("Prodotto non indicato"));
        // The target product is read from the caller's current row, so tArticoli must already
        // stand on the new product. Size grid and sector are only passed on to the barcode step.
        const QString nuovo = TestoDupMBas(tArticoli, "IdProdotto");
        const QString idTaglia = TestoDupMBas(tArticoli, "IdDimensione");
        const QString idSettore = TestoDupMBas(tArticoli, "IdSettore");
        const int tipoNuovo = InteroDupMBas(tArticoli, "FlTipoGestionePrezzo");
        if (nuovo.isEmpty())
            throw EXError(QStringLiteral("Prodotto non indicato"));

        // A caller that does not know the base product's price type passes -1 and it is read from
        // Articoli. A base product that is not found counts as type 0, which matches neither price
        // branch below, so no prices are copied.
        int tipoBase = TipoGesPrezzoBase;
        if (tipoBase == -1) {
            TXQuery q;
            q.SetDatabase(db);
            q.SetSQL(QStringLiteral("SELECT FlTipoGestionePrezzo FROM Articoli WHERE IdProdotto = ") +
                     QuotedStrN(IdProdottoBase));
            q.Open();
            tipoBase = q.Eof() ? 0 : q.Fields().first()->AsInteger();
            q.Close();
        }

        // The variants are read completely and the query closed before anything is written. The
        // list then decides whether the barcode question is worth asking and drives the copy loop.
        QStringList varianti;
        {
            TXQuery *q = Datasets().Query(QStringLiteral("qDuplicaVarianti"));
            q->Close();
            q->ParamByName(QStringLiteral("IdProdottoBase"))->SetAsString(IdProdottoBase);
            // An empty text, never NULL: the statement tests it against ''.
            q->ParamByName(QStringLiteral("IdVarianteBase"))
                ->SetAsString(IdVarianteBase.isNull() ? QStringLiteral("") : IdVarianteBase);
            q->Open();
            for (; !q->Eof(); q->Next())
                varianti << TestoDupMBas(q, "IdVariante");
            q->Close();
        }

        // 0, also used without a company configuration, creates barcodes without asking. 1 asks
        // the user, and only if there are variants to copy. Any other value creates none. The
        // question comes before StartTransaction, so no transaction waits on the user's answer.
        const int genBC = ConfigDitta ? ConfigDitta->MBAS01().FlGenBCDaProd() : 0;
        bool creaBarcode = genBC == 0;
        if (genBC == 1 && !varianti.isEmpty())
            creaBarcode =
                MostraMessaggio(
                    QStringLiteral("Prodotto <%1>: si vogliono generare i barcode per le varianti ?")
                        .arg(nuovo),
                    mtConfirmation, mbYes | mbNo) == mrYes;

        TDataSet *tVarianti = DataSetModulo(QStringLiteral("TRSVariantiArticoli"));
        TDataSet *tCodici = DataSetModulo(QStringLiteral("TRSArticoliCliFor"));
        TDataSet *tBarcode = DataSetModulo(QStringLiteral("TRSVMVariantiBC"));
        TDataSet *tPrezziVar = DataSetModulo(QStringLiteral("TRSVMVariantiSCM"));
        TDataSet *tPrezziDim = DataSetModulo(QStringLiteral("TRSVMDimensioniSCM"));
        for (const char *nome : tabelle)
            ApriAggiornaDataSet(*DataSetModulo(QLatin1String(nome)));
        db->StartTransaction();
        // Set only once StartTransaction has returned. An error raised earlier, such as a missing
        // product, then skips the rollback in the error branch.
        transazione = true;

        TXQuery *qPrezzi = Datasets().Query(QStringLiteral("qDuplicaSCM"));
        for (const QString &variante : varianti) {
            // A link the new product already has is kept and no second row is appended. Only this
            // step is skipped: the barcode and price steps below still run for that variant.
            if (!tVarianti->Locate(QStringLiteral("IdVariante;IdProdotto"), QVariantList{variante, nuovo},
                                   TLocateOptions())) {
                tVarianti->Append();
                tVarianti->FieldByName(QStringLiteral("IdVariante"))->SetAsString(variante);
                tVarianti->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(nuovo);
                tVarianti->Post();
            }
            // A barcode that cannot be created is raised as an error, so the links and prices
            // already written for earlier variants are undone too.
            if (creaBarcode &&
                !VMCreaBarcode(nuovo, variante, idTaglia, idSettore, tCodici, tBarcode, QStringLiteral("MG"),
                               QString(), QString(), TXCheckUsatoLocale()))
                throw EXError(QStringLiteral("Errore in generazione codici a barre"));
            // Type 1 keeps prices by variant. They are copied only when both products use that
            // type, since a new product of another type would not take its prices from these rows.
            if (tipoNuovo == 1 && tipoNuovo == tipoBase) {
                qPrezzi->Close();
                qPrezzi->SetSQL(
                    QStringList{QStringLiteral("SELECT * FROM VMVariantiSCM"),
                                QStringLiteral("WHERE IdProdotto = ") + QuotedStrN(IdProdottoBase),
                                QStringLiteral(" AND IdVariante = ") + QuotedStrN(variante)});
                qPrezzi->Open();
                for (; !qPrezzi->Eof(); qPrezzi->Next()) {
                    tPrezziVar->Append();
                    // The whole base row is copied first and the keys are written afterwards. In
                    // the opposite order the copy could put the base product's code back over the
                    // new one.
                    CopiaCampiDataSet(*tPrezziVar, *qPrezzi, 0, 0, false);
                    tPrezziVar->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(nuovo);
                    tPrezziVar->FieldByName(QStringLiteral("IdVariante"))->SetAsString(variante);
                    tPrezziVar->Post();
                }
                qPrezzi->Close();
            }
        }

        // Type 2 keeps prices by dimension, not by variant, so they are copied once for the
        // product, outside the loop over the variants. Again both products must be of the same
        // type.
        if (tipoNuovo == 2 && tipoNuovo == tipoBase) {
            QStringList sql{QStringLiteral("SELECT * FROM VMDimensioniSCM"),
                            QStringLiteral("WHERE IdProdotto = ") + QuotedStrN(IdProdottoBase)};
            // With a single base variant, the rows are narrowed to the dimension types and values
            // that make up that variant and to those with an empty IdDimensioneD. Without one,
            // every dimension price of the base product is copied.
            if (!IdVarianteBase.isEmpty()) {
                sql << QStringLiteral(" AND IdDimensioneD = ''");
                const TCompVariante struttura(db, IdVarianteBase);
                QStringList tipi, valori;
                for (int i = 0; i < struttura.GetCount(); ++i) {
                    tipi << struttura.GetIdDimensioneT(i);
                    valori << struttura.GetIdDimensione(i);
                }
                for (const QString &c :
                     {CondizioneInDup("IdDimensioneT", tipi), CondizioneInDup("IdDimensione", valori)})
                    if (!c.isEmpty())
                        sql << c;
            }
            qPrezzi->Close();
            qPrezzi->SetSQL(sql);
            qPrezzi->Open();
            for (; !qPrezzi->Eof(); qPrezzi->Next()) {
                tPrezziDim->Append();
                CopiaCampiDataSet(*tPrezziDim, *qPrezzi, 0, 0, false);
                tPrezziDim->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(nuovo);
                tPrezziDim->Post();
            }
            qPrezzi->Close();
        }

        // Commit comes after the last price row, so links, barcodes and prices become permanent
        // together or not at all.
        db->Commit();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        if (transazione && db->InTransaction()) {
            // Pending edits are dropped and the tables closed before the rollback. Each table has
            // its own try, so one that fails to cancel does not keep the others, or the rollback,
            // from being reached.
            for (const char *nome : tabelle)
                if (TDataSet *ds = DataSetModulo(QLatin1String(nome)))
                    try {
                        AnnullaChiudiDataSet(*ds);
                    } catch (const std::exception &) {
                        // The rollback below undoes what the table wrote all the same.
                    }
            db->Rollback();
        }
        // The exception ends here: the user has seen its text, and the caller learns of the
        // failure from false alone.
        return false;
    }
}

// ---------------------------------------------------------------------------- supplier prefixes

QString TDMIMBas::VMCercaProdottoDaSigla(const QString &IdFornitore, const QString &IdProdotto, bool FlMsg)
{
    // Proposes a product code by the way of calculation stored on the supplier's prefix row. Every
    // case without a proposal returns an empty text, and FlMsg only decides whether the missing or
    // obsolete prefix is also shown.
    TDataSet *t = DataSetModulo(QStringLiteral("TRSVMFornitoriSigle"));
    ApriAggiornaDataSet(*t);
    if (!t->Locate(QStringLiteral("IdConto"), IdFornitore, TLocateOptions())) {
        if (FlMsg)
            MostraMessaggio(QStringLiteral("Nessuna sigla trovata per il fornitore <") + IdFornitore +
                                QStringLiteral(">"),
                            mtWarning, mbOK);
        return QString();
    }
    if (InteroDupMBas(t, "FlUtilizzo") == 1) {
        if (FlMsg)
            MostraMessaggio(QStringLiteral("Sigla del fornitore <") + IdFornitore +
                                QStringLiteral("> obsoleta"),
                            mtWarning, mbOK);
        return QString();
    }
    const QString sigla = SenzaBlanchiFinali(TestoDupMBas(t, "Sigla"));
    const int calcolo = InteroDupMBas(t, "FlTipoCalcolo");
    // Types 1 and 2 look the typed code up among the supplier's codes. Type 1 returns what was
    // found as it is, type 2 puts the prefix in front: prefix AB and result 123 give AB123.
    if (calcolo == 1 || calcolo == 2) {
        QString trovato =
            ServiziRegistri()
                ? ServiziRegistri()->CercaProdotto(Datasets().Query(QStringLiteral("qAppo")), IdProdotto,
                                                   QStringLiteral("FO"), IdFornitore, {4, 2, 0, 0}, nullptr)
                : IdProdotto;
        // The same code coming back means the search led to nothing new, so there is no proposal.
        // The branch without registry services relies on this too, since it hands back IdProdotto
        // itself.
        if (trovato == IdProdotto)
            return QString();
        if (!trovato.isEmpty() && calcolo == 2)
            trovato = sigla + trovato;
        return trovato;
    }
    if (calcolo != 3)
        return QString();

    // The counter is raised only where it still holds the value read, so that two users at once
    // never get one code: whoever loses reads it again and takes the next one.
    TXQuery q;
    q.SetDatabase(Database());
    // Starts from the value in the opened table, which may already be out of date. That is
    // harmless, because the UPDATE below checks it against the stored one.
    qint64 letto = qint64(t->FieldByName(QStringLiteral("Progressivo"))->AsFloat());
    for (;;) {
        const qint64 numero = letto + 1;
        q.Close();
        q.SetSQL(QStringLiteral("UPDATE VMFornitoriSigle SET Progressivo = ") + QString::number(numero) +
                 QStringLiteral(" WHERE IdConto = ") + QuotedStrN(IdFornitore) +
                 QStringLiteral(" AND Progressivo = ") + QString::number(letto));
        // A changed row means this call owns the number. Two users both read 41: the first stores
        // 42, the second's UPDATE finds no row with 41, reads 42 and takes 43.
        if (q.ExecSQL() > 0) {
            // The UPDATE went past the opened table, so it is refreshed to show the raised
            // counter.
            ApriAggiornaDataSet(*t);
            // The number is filled with zeros to six digits: prefix AB and number 42 give
            // AB000042.
            return sigla + FormatFloat(QStringLiteral("000000"), double(numero));
        }
        q.Close();
        q.SetSQL(QStringLiteral("SELECT Progressivo FROM VMFornitoriSigle WHERE IdConto = ") +
                 QuotedStrN(IdFornitore));
        q.Open();
        // The supplier's row may have been deleted meanwhile. Without this exit the loop would go
        // on trying an UPDATE that can no longer match.
        if (q.Eof()) {
            q.Close();
            if (FlMsg)
                MostraMessaggio(QStringLiteral("Nessuna sigla trovata per il fornitore <") + IdFornitore +
                                    QStringLiteral(">"),
                                mtWarning, mbOK);
            return QString();
        }
        letto = qint64(q.Fields().first()->AsFloat());
        q.Close();
    }
}
