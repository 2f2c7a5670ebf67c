// The apparel module's barcodes: variant and size barcodes taken from the barcode numbering or
// composed from the company's licences, the product numbers of a licence, the duplicate test of a
// dimension's barcode part, the search of a barcode read, and the spread of a quantity read over
// the open rows of the orders selected for fulfilment.
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_mbas01.h"
#include "context/config/config_sbas01.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSet>

#include <cmath>
#include <vector>

namespace
{
// Null when no company configuration is loaded. Callers then fall back to 0 for each setting,
// except the duplicate test, which lets everything pass.
const TXKP7ConfigMBAS01 *ConfigBarcodeMBas()
{
    return ConfigDitta ? &ConfigDitta->MBAS01() : nullptr;
}

// A column the dataset lacks reads as an empty string, so a caller cannot tell it from an empty
// value.
QString TestoBcMBas(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// No test for a missing column is made here: where a column is optional, as FlStampa is on the
// product table, the caller asks FindField first.
void ScriviBcMBas(TDataSet *ds, const char *campo, const QVariant &valore)
{
    ds->FieldByName(QLatin1String(campo))->SetValue(valore);
}

// The row's own key from the table's counter, unless the caller's new-record handler gave one.
void ChiaveBcMBas(TDataSet *ds, TXDatabase *db, const char *campo, const char *tabella)
{
    // A key of 0 counts as no key. The call belongs between Append and Post, since it writes into
    // the row being inserted.
    TField *f = ds->FindField(QLatin1String(campo));
    if (f && db && (f->IsNull() || f->AsInteger() == 0))
        f->SetAsInteger(db->GetContatore(QLatin1String(tabella)));
}

// Closes a reader when the operation is done with it, whatever happened.
struct TChiudiBcMBas {
    // Declared before Open, so the reader is closed also when Open throws or the method returns
    // from inside its loop. These queries are shared by name, and one left open would still hold
    // the previous operation's rows.
    TDataSet *Ds;
    ~TChiudiBcMBas()
    {
        if (Ds)
            Ds->Close();
    }
};

// Null while the accounting services are not there. Every use tests it, and a missing numbering is
// treated like having no free barcode or no check digit.
IDMIBPos *NumerazioneBarcode()
{
    return ServiziContabilita() ? ServiziContabilita()->Pos() : nullptr;
}

// The order key of a sort choice of the open order rows; empty for none.
QString ChiaveOrdineBC(int scelta, bool discendente)
{
    // DESC binds to a single column in SQL, so the third choice has to repeat it for year, series
    // and number. The T prefix is the alias of the order header in the queries of VMCheckOrdiniBC.
    switch (scelta) {
    case 1: return discendente ? QStringLiteral("T.DataConsegna DESC") : QStringLiteral("T.DataConsegna");
    case 2: return discendente ? QStringLiteral("T.DataDocumento DESC") : QStringLiteral("T.DataDocumento");
    case 3:
        return discendente ? QStringLiteral("T.Anno DESC, T.Serie DESC, T.Numero DESC")
                           : QStringLiteral("T.Anno, T.Serie, T.Numero");
    default: return QString();
    }
}
} // namespace

// ---------------------------------------------------------------------------- making barcodes

bool TDMIMBas::RegistraBarcodeVariante(TDataSet *TabellaBCVar, const QString &IdProdotto,
                                       const QString &IdVariante, const QString &IdDimensioneD,
                                       const QString &IdContoTp, const QString &IdConto,
                                       const QString &Barcode)
{
    // The barcode type is part of the key: after a change of the configured type the same variant
    // and size get a second row beside the old one. When the key is already there the method
    // answers true and the Barcode passed in is not used.
    const int tipo = ConfigBarcodeMBas() ? ConfigBarcodeMBas()->TipoBarcode() : 0;
    try {
        // A barcode already given to the key stays: labels may have been printed with it.
        if (TabellaBCVar->Locate(
                QStringLiteral("IdProdotto;IdVariante;IdDimensioneD;IdContoTp;IdConto;TipoCodice"),
                QVariantList{IdProdotto, IdVariante, IdDimensioneD, IdContoTp, IdConto, tipo},
                TLocateOptions()))
            return true;
        TabellaBCVar->Append();
        ChiaveBcMBas(TabellaBCVar, Database(), "KVMVariantiBC", "VMVariantiBC");
        ScriviBcMBas(TabellaBCVar, "IdProdotto", IdProdotto);
        ScriviBcMBas(TabellaBCVar, "IdVariante", IdVariante);
        ScriviBcMBas(TabellaBCVar, "IdDimensioneD", IdDimensioneD);
        ScriviBcMBas(TabellaBCVar, "IdContoTp", IdContoTp);
        ScriviBcMBas(TabellaBCVar, "IdConto", IdConto);
        ScriviBcMBas(TabellaBCVar, "TipoCodice", tipo);
        ScriviBcMBas(TabellaBCVar, "DsCodProdotto", Barcode);
        ScriviBcMBas(TabellaBCVar, "FlStampa", 1);
        TabellaBCVar->Post();
        return true;
    } catch (const std::exception &e) {
        // The half-filled row is dropped, so the table is not left in insert state for the next
        // call. The caller gets only false and raises its own message.
        AnnullaModificheDataSet(TabellaBCVar);
        return false;
    }
}

QStringList TDMIMBas::TaglieGriglia(const QString &TipoTaglia, const QString &IdTaglia, QStringList *Barcode)
{
    // The sizes come in the order the query gives them, and the barcode parts are collected in the
    // same loop, so index i means the same size in both lists. Barcode is appended to, not
    // cleared: pass it empty or the indexes no longer match.
    TXQuery *q = Datasets().Query(QStringLiteral("qDimensioniD"));
    q->Close();
    q->ParamByName(QStringLiteral("Tipo"))->SetAsString(TipoTaglia);
    q->ParamByName(QStringLiteral("Codice"))->SetAsString(IdTaglia);
    TChiudiBcMBas chiudi{q};
    q->Open();
    QStringList taglie;
    for (; !q->Eof(); q->Next()) {
        taglie << TestoBcMBas(q, "IdDimensioneD");
        if (Barcode)
            *Barcode << TestoBcMBas(q, "Barcode").trimmed();
    }
    return taglie;
}

bool TDMIMBas::VMCreaBarcode(const QString &IdProdotto, const QString &IdVariante, const QString &IdTaglia,
                             const QString &IdSettore, TDataSet *TabellaBCArt, TDataSet *TabellaBCVar,
                             const QString &IdContoTp, const QString &IdConto, const QString &IdDimensioneD,
                             const TXCheckUsatoLocale &fnCheckUsato)
{
    // Two ways of making a barcode: with calculation 0 finished codes are drawn from the
    // numbering, with 1 they are composed as product code, variant parts, size part and perhaps a
    // check digit. With any other value nothing is registered. Failures are thrown as EXError, so
    // the method has no path that returns false.
    const TXKP7ConfigMBAS01 *cfg = ConfigBarcodeMBas();
    const int calcolo = cfg ? cfg->TipoCalcoloBarcode() : 0;
    const int tipo = cfg ? cfg->TipoBarcode() : 0;
    if (!TabellaBCArt || !TabellaBCVar)
        throw EXError(QStringLiteral("Errore in registrazione codice a barre"));
    ApriAggiornaDataSet(*TabellaBCArt);
    ApriAggiornaDataSet(*TabellaBCVar);

    QStringList licenze;
    {
        TXQuery *q = Datasets().Query(QStringLiteral("qSelProt"));
        q->Close();
        // Under calculation 1 the licences serve for the product code, which is stored with
        // TipoCodice 0, so they are read for type 0 and not for the configured one.
        q->ParamByName(QStringLiteral("TipoBC"))->SetAsInteger(calcolo == 1 ? 0 : tipo);
        TChiudiBcMBas chiudi{q};
        q->Open();
        for (; !q->Eof(); q->Next())
            licenze << TestoBcMBas(q, "NumLicenza");
    }
    // With no licence for the type nothing is made and the answer is still true: true does not
    // prove that a barcode exists.
    if (licenze.isEmpty())
        return true;

    // Stays empty when the sector is missing or unknown; the grid is then read with an empty
    // dimension type.
    QString tipoTaglia;
    if (TXlkTable *lk = Datasets().Lookup(QStringLiteral("lkVMSettori")))
        if (!IdSettore.isEmpty() && lk->Locate(QStringLiteral("IdSettore"), IdSettore, TLocateOptions()))
            tipoTaglia = TestoBcMBas(lk, "IdDimensioneT");

    IDMIBPos *pos = NumerazioneBarcode();
    if (calcolo == 0) {
        // One barcode is enough when the product has no size grid or when a single size is asked
        // for. Without a grid an IdDimensioneD passed in is ignored and the row is stored with an
        // empty size.
        if (IdTaglia.isEmpty() || !IdDimensioneD.isEmpty()) {
            const QString barcode = pos ? pos->CalcolaBarCode(tipo, fnCheckUsato) : QString();
            // No free barcode: an empty one registered would block the key for good.
            if (barcode.isEmpty())
                throw EXError(QStringLiteral("Licenze barcode esaurite"));
            if (!RegistraBarcodeVariante(TabellaBCVar, IdProdotto, IdVariante,
                                         IdTaglia.isEmpty() ? QString() : IdDimensioneD, IdContoTp, IdConto,
                                         barcode))
                throw EXError(QStringLiteral("Errore in registrazione codice a barre"));
            return true;
        }
        const QStringList taglie = TaglieGriglia(tipoTaglia, IdTaglia, nullptr);
        QStringList codici;
        // The whole grid is asked for in one call. An empty grid asks for nothing: 0 found against
        // 0 sizes passes the test below, the loop does not run and the method returns true.
        const int trovati = pos && !taglie.isEmpty()
                                ? pos->CalcolaBarcodeLiberi(tipo, int(taglie.size()), codici, fnCheckUsato)
                                : 0;
        // All the grid's barcodes or none: a grid half coded cannot be completed later by size.
        if (trovati < taglie.size() || codici.size() < taglie.size())
            throw EXError(QStringLiteral("Licenze barcode esaurite"));
        // The test above also guards codici.at(i), since the list has at least as many codes as
        // there are sizes.
        for (int i = 0; i < taglie.size(); ++i)
            if (!RegistraBarcodeVariante(TabellaBCVar, IdProdotto, IdVariante, taglie.at(i), IdContoTp,
                                         IdConto, codici.at(i)))
                throw EXError(QStringLiteral("Errore in registrazione codice a barre"));
        return true;
    }
    if (calcolo != 1)
        return true;

    // The product's own code of the account, made from a licence the first time.
    QString codiceProdotto;
    // The rows with TipoCodice 0 hold the product's code for the account. They are the same rows
    // NuovoProdottoLicenze reads to know which codes are taken.
    if (TabellaBCArt->Locate(QStringLiteral("IdProdotto;IdContoTp;IdConto;TipoCodice"),
                             QVariantList{IdProdotto, IdContoTp, IdConto, 0}, TLocateOptions())) {
        codiceProdotto = TestoBcMBas(TabellaBCArt, "DsCodProdotto");
    } else {
        codiceProdotto = NuovoProdottoLicenze(licenze, IdContoTp, IdConto);
        // Without a number the product code would be empty and every barcode made from it wrong.
        if (codiceProdotto.isEmpty())
            throw EXError(QStringLiteral("Licenze barcode esaurite"));
        TabellaBCArt->Append();
        ChiaveBcMBas(TabellaBCArt, Database(), "KArtCF", "ArticoliCliFor");
        ScriviBcMBas(TabellaBCArt, "IdProdotto", IdProdotto);
        ScriviBcMBas(TabellaBCArt, "IdContoTp", IdContoTp);
        ScriviBcMBas(TabellaBCArt, "IdConto", IdConto);
        ScriviBcMBas(TabellaBCArt, "TipoCodice", 0);
        ScriviBcMBas(TabellaBCArt, "DsCodProdotto", codiceProdotto);
        if (TabellaBCArt->FindField(QStringLiteral("FlStampa")))
            ScriviBcMBas(TabellaBCArt, "FlStampa", 1);
        // Posted before any barcode is composed, so the next variant of the product finds this
        // code and shares it instead of using up another licence number.
        TabellaBCArt->Post();
    }

    // The variant parts are added in the order of the query's rows, and that order is part of the
    // barcode. With product code 8001234 and parts 01 and 07 the base is 80012340107; a size part
    // 42 then gives 8001234010742, before any check digit.
    QString base = codiceProdotto;
    {
        TXQuery *q = Datasets().Query(QStringLiteral("qVMStrVariante"));
        q->Close();
        q->ParamByName(QStringLiteral("IdVariante"))->SetAsString(IdVariante);
        TChiudiBcMBas chiudi{q};
        q->Open();
        for (; !q->Eof(); q->Next())
            base += TestoBcMBas(q, "Barcode").trimmed();
    }
    // The barcode is taken by value, so the check digit goes on a copy and base can be used again
    // for the next size. Types other than 1 and 2 are returned as composed.
    const auto completa = [&](QString barcode) {
        if (tipo == 1 || tipo == 2)
            if (!pos || !pos->CalcoloCheckDigit(tipo, barcode))
                throw EXError(QStringLiteral("Errore in calcolo checkdigit su barcode"));
        return barcode;
    };

    if (IdTaglia.isEmpty()) {
        if (!RegistraBarcodeVariante(TabellaBCVar, IdProdotto, IdVariante, QString(), IdContoTp, IdConto,
                                     completa(base)))
            throw EXError(QStringLiteral("Errore in creazione codice a barre"));
        return true;
    }
    if (!IdDimensioneD.isEmpty()) {
        // For a single size the part comes from the lookup and not from the grid query. A size
        // that is not found stops the work, because a barcode without its part would be the same
        // as the one of the variant without sizes.
        TXlkTable *lk = Datasets().Lookup(QStringLiteral("lkVMDimensioniDSC"));
        if (!lk || !lk->Locate(QStringLiteral("IdDimensioneD"), IdDimensioneD, TLocateOptions()))
            throw EXError(QStringLiteral("Errore in lettura barcode dimensione dettaglio"));
        if (!RegistraBarcodeVariante(TabellaBCVar, IdProdotto, IdVariante, IdDimensioneD, IdContoTp, IdConto,
                                     completa(base + TestoBcMBas(lk, "Barcode").trimmed())))
            throw EXError(QStringLiteral("Errore in registrazione codice a barre"));
        return true;
    }
    QStringList parti;
    // This time the parts are asked for too; parti starts empty, so parti.at(i) belongs to
    // taglie.at(i).
    const QStringList taglie = TaglieGriglia(tipoTaglia, IdTaglia, &parti);
    for (int i = 0; i < taglie.size(); ++i)
        if (!RegistraBarcodeVariante(TabellaBCVar, IdProdotto, IdVariante, taglie.at(i), IdContoTp, IdConto,
                                     completa(base + parti.at(i))))
            throw EXError(QStringLiteral("Errore in registrazione codice a barre"));
    return true;
}

// ---------------------------------------------------------------------------- licence numbers

QString TDMIMBas::NuovoProdottoLicenze(const QStringList &Licenze, const QString &IdContoTp,
                                       const QString &IdConto)
{
    // The code is a licence followed by a zero-padded number, lunghezza characters in all. The
    // licences are tried in the order given and the first with a free number wins. With a length
    // of 0 no licence leaves room for digits and the result is empty, which the caller reports as
    // licences exhausted.
    const int lunghezza = ConfigBarcodeMBas() ? ConfigBarcodeMBas()->LenBCProdotto() : 0;
    TDataSet *prot = DataSetModulo(QStringLiteral("tProtBarcode"));
    ApriAggiornaDataSet(*prot);

    // The account's product codes, each paired with every licence: a code in use is in use under
    // any licence, so the codes are kept once.
    TXClientDataSet *usati = Datasets().DatasetClient(QStringLiteral("cdsLeggiBarcode"));
    std::vector<QString> codiciUsati;
    // The codes are read once, at the first licence that is found, and then serve for all the
    // following licences.
    bool letti = false;
    const auto leggiCodici = [&] {
        letti = true;
        usati->Close();
        usati->SetCommandText(QStringLiteral("SELECT NumLicenza, DsCodProdotto AS Barcode FROM "
                                             "ArticoliCliFor CF CROSS JOIN ProtBarcode PB "
                                             "WHERE CF.IdContoTp = ") +
                              QuotedStrN(IdContoTp) + QStringLiteral(" AND CF.IdConto = ") +
                              QuotedStrN(IdConto) + QStringLiteral(" AND CF.TipoCodice = 0"));
        usati->Open();
        TField *fBarcode = usati->FieldByName(QStringLiteral("Barcode"));
        // A negative record count would become an enormous size once converted to size_t, hence
        // the lower bound of 0.
        codiciUsati.reserve(size_t(qMax(0, usati->RecordCount())));
        for (usati->First(); !usati->Eof(); usati->Next())
            codiciUsati.push_back(fBarcode->AsString());
    };
    // The numbers of the licence's codes in use: the codes of the licence followed by exactly cifre digits.
    const auto numeriUsati = [&](const QString &licenza, int cifre) {
        QSet<qint64> numeri;
        const qsizetype lungo = licenza.size() + cifre;
        for (const QString &c : codiciUsati) {
            // With licence 80123 and 4 digits, 801230042 counts as number 42. 8012342 is skipped
            // for its length and 80123A042 for its letter: neither can collide with a code built
            // here.
            if (c.size() != lungo || !c.startsWith(licenza))
                continue;
            qint64 v = 0;
            bool cifreSole = true;
            for (qsizetype i = licenza.size(); i < lungo && cifreSole; ++i) {
                const QChar ch = c.at(i);
                cifreSole = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
                v = v * 10 + (ch.unicode() - '0');
            }
            if (cifreSole)
                numeri.insert(v);
        }
        return numeri;
    };

    TXQuery q;
    q.SetDatabase(Database());
    // The stored counter of a licence; -1 when the licence is gone.
    const auto leggiProgressivo = [&](const QString &licenza) {
        // The counter is read by its own query and not from prot, whose row may be older than what
        // another user has stored.
        q.Close();
        q.SetSQL(QStringLiteral("SELECT Progressivo FROM ProtBarcode WHERE NumLicenza = ") +
                 QuotedStrN(licenza));
        q.Open();
        const qint64 valore = q.Eof() ? -1 : qint64(q.Fields().first()->AsFloat());
        q.Close();
        return valore;
    };
    // Raises the counter only if nobody moved it since it was read: two users never get one number.
    const auto scriviProgressivo = [&](const QString &licenza, qint64 letto, qint64 nuovo) {
        q.Close();
        q.SetSQL(QStringLiteral("UPDATE ProtBarcode SET Progressivo = ") + QString::number(nuovo) +
                 QStringLiteral(" WHERE NumLicenza = ") + QuotedStrN(licenza) +
                 QStringLiteral(" AND Progressivo = ") + QString::number(letto));
        // If the stored counter is no longer the value read, the WHERE matches no row, nothing is
        // updated and the caller has to read it again.
        return q.ExecSQL() > 0;
    };
    const auto prendi = [&](const QString &licenza, const QString &codice) -> QString {
        // The new code is added to both copies of the used codes. The counter is written by a
        // separate query and not through prot, so prot goes through ApriAggiornaDataSet once more
        // before the code is handed out.
        codiciUsati.push_back(codice);
        usati->Append();
        usati->FieldByName(QStringLiteral("NumLicenza"))->SetAsString(licenza);
        usati->FieldByName(QStringLiteral("Barcode"))->SetAsString(codice);
        usati->Post();
        ApriAggiornaDataSet(*prot);
        return codice;
    };

    for (const QString &licenza : Licenze) {
        if (licenza.isEmpty())
            continue;
        // A licence that is not in the table ends the whole search with a message; the licences
        // after it are not tried. A licence of unsuitable length is merely skipped.
        if (!prot->Locate(QStringLiteral("NumLicenza"), licenza, TLocateOptions())) {
            MostraMessaggio(QStringLiteral("Protocolli barcode non trovati"), mtInformation, mbOK);
            return QString();
        }
        if (!letti)
            leggiCodici();
        // The digits left for the number: length 7 with licence 80123 leaves 2, so numbers 1 to
        // 99. The limit of 18 keeps the power of ten below inside a signed 64-bit integer, which
        // 10 to the 19th would overflow.
        const int cifre = lunghezza - int(licenza.size());
        if (cifre <= 0 || cifre > 18)
            continue;
        qint64 massimo = 1;
        for (int i = 0; i < cifre; ++i)
            massimo *= 10;
        --massimo;
        const QSet<qint64> numeri = numeriUsati(licenza, cifre);
        const auto codiceDi = [&](qint64 n) -> QString {
            // Padding keeps every code of the licence at the same length, as numeriUsati expects:
            // number 7 on 3 digits becomes 007.
            return licenza + QStringLiteral("%1").arg(n, cifre, 10, QLatin1Char('0'));
        };

        qint64 progressivo = leggiProgressivo(licenza);
        if (progressivo < 0) {
            MostraMessaggio(QStringLiteral("Protocolli barcode non trovati"), mtInformation, mbOK);
            return QString();
        }
        // The counter holds the last number given. With 2 digits, a counter of 99 or more means
        // the run is over and the gaps are searched further down.
        if (progressivo + 1 <= massimo) {
            bool esaurita = false;
            while (!esaurita) {
                // Numbers already found in use are stepped over: with the counter at 41 and 42 and
                // 43 taken, n becomes 44 and 44 is stored as the new counter.
                qint64 n = progressivo + 1;
                while (n <= massimo && numeri.contains(n))
                    ++n;
                // When nothing is free up to the end, the counter is stored as massimo + 1, for
                // example 100 with 2 digits. The search then goes on to the next licence; the gaps
                // of this one are looked at by a later call that finds the counter already past
                // the end.
                const qint64 nuovo = n <= massimo ? n : massimo + 1;
                if (scriviProgressivo(licenza, progressivo, nuovo)) {
                    if (n <= massimo)
                        return prendi(licenza, codiceDi(n));
                    esaurita = true;
                } else {
                    // Somebody took numbers meanwhile: go on from the stored counter.
                    progressivo = leggiProgressivo(licenza);
                    if (progressivo < 0) {
                        MostraMessaggio(QStringLiteral("Protocolli barcode non trovati"), mtInformation,
                                        mbOK);
                        return QString();
                    }
                    if (progressivo + 1 > massimo)
                        esaurita = true;
                }
            }
            ApriAggiornaDataSet(*prot);
            continue;
        }
        // The licence's numbers ran out once: the gaps left below are given without moving the counter.
        for (qint64 n = 1; n <= massimo; ++n)
            if (!numeri.contains(n))
                return prendi(licenza, codiceDi(n));
    }
    // Reached when each licence was empty, of unsuitable length or without free numbers.
    return QString();
}

// ---------------------------------------------------------------------------- duplicate test

bool TDMIMBas::VMCheckDuplBarcode(int Tipo, const QString &IdDimensioneT, const QString &IdDimensione,
                                  const QString &IdDimensioneD, const QString &Barcode, QString &ErrMsg)
{
    // True means the part may be used, and ErrMsg is then empty. Under calculation 0 the parts do
    // not enter the barcode, so a repeated one does no harm; an empty part may be repeated as
    // well.
    ErrMsg.clear();
    if (!ConfigBarcodeMBas() || ConfigBarcodeMBas()->TipoCalcoloBarcode() == 0 || Barcode.isEmpty())
        return true;
    TXSQLDataSet *q = Datasets().SQL(QStringLiteral("XSQLCheckDuplBarcode"));
    q->Close();
    // A size's part must be unique over the whole table of size details, a dimension's part only
    // within its own IdDimensioneT. The row being checked is left out by its code, so saving it
    // again unchanged does not count as a duplicate.
    if (Tipo != 0)
        q->SetCommandText(
            QStringLiteral("SELECT IdDimensioneD FROM VMDimensioniDSC WHERE IdDimensioneD <> ") +
            QuotedStrN(IdDimensioneD) + QStringLiteral(" AND Barcode = ") + QuotedStrN(Barcode));
    else
        q->SetCommandText(QStringLiteral("SELECT IdDimensione FROM VMDimensioni WHERE IdDimensioneT = ") +
                          QuotedStrN(IdDimensioneT) + QStringLiteral(" AND IdDimensione <> ") +
                          QuotedStrN(IdDimensione) + QStringLiteral(" AND Barcode = ") + QuotedStrN(Barcode));
    TChiudiBcMBas chiudi{q};
    q->Open();
    if (q->Eof())
        return true;
    ErrMsg = QStringLiteral("Attenzione, codice a barre già utilizzato per il codice <") +
             q->Fields().first()->AsString() + QStringLiteral(">");
    return false;
}

// ---------------------------------------------------------------------------- barcode search

bool TDMIMBas::VMRicercaBarcode(const QString &IdProdotto, const QString &IdContoTp, const QString &IdConto,
                                TsVMVariantiBC &sVMVariantiBC, TDatiBarcode *DatiBarcode)
{
    // IdProdotto carries the text that was read, which may be a barcode or a product code. The
    // answer is true on every path; a variant was recognised only if IdVariante is filled in the
    // result.
    sVMVariantiBC = TsVMVariantiBC();
    if (DatiBarcode)
        DatiBarcode->Inizializza();
    const TXKP7ConfigMBAS01 *cfg = ConfigBarcodeMBas();
    const int livelli[3] = {cfg ? cfg->RicVarianteLiv1() : 0, cfg ? cfg->RicVarianteLiv2() : 0,
                            cfg ? cfg->RicVarianteLiv3() : 0};
    TXQuery *q = Datasets().Query(QStringLiteral("qRicercaVariantiBC"));
    // The configuration decides in which order the levels are searched, and the first hit ends the
    // search. A level of 0 is skipped, so without a configuration the code goes straight to the
    // product search.
    for (const int livello : livelli) {
        QString tipoConto;
        bool proprio = false;
        switch (livello) {
        case 1:
            tipoConto = QStringLiteral("MG");
            proprio = true;
            break;
        case 2: tipoConto = QStringLiteral("PR"); break;
        // Level 2 fixes the account type and level 3 takes the caller's, but both search under the
        // caller's IdConto. Only level 1 looks for rows with an empty account.
        case 3: tipoConto = IdContoTp; break;
        default: continue;
        }
        // A barcode of a size first: it tells the size as well.
        for (const bool conTaglia : {true, false}) {
            try {
                q->Close();
                q->SetSQL(QStringList{QStringLiteral("SELECT IdProdotto, IdVariante, IdDimensioneD, IdConto"),
                                      QStringLiteral("FROM VMVariantiBC"),
                                      QStringLiteral("WHERE TipoCodice > 0 AND DsCodProdotto = ") +
                                          QuotedStrN(IdProdotto) + QStringLiteral(" AND IdContoTp = ") +
                                          QuotedStrN(tipoConto),
                                      proprio ? QStringLiteral(" AND IdConto = ''")
                                              : QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto),
                                      conTaglia ? QStringLiteral(" AND IdDimensioneD <> ''")
                                                : QStringLiteral(" AND IdDimensioneD = ''")});
                TChiudiBcMBas chiudi{q};
                q->Open();
                if (!q->Eof()) {
                    sVMVariantiBC.IdProdotto = TestoBcMBas(q, "IdProdotto");
                    sVMVariantiBC.IdVariante = TestoBcMBas(q, "IdVariante");
                    sVMVariantiBC.IdDimensioneD = TestoBcMBas(q, "IdDimensioneD");
                    sVMVariantiBC.IdFornitore = TestoBcMBas(q, "IdConto");
                    return true;
                }
            } catch (const std::exception &e) {
                // A failed query is shown to the user and the search goes on with the next case,
                // so one error does not prevent a later level from finding the barcode.
                MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
            }
        }
    }
    std::array<int, 4> ordine{};
    if (ConfigDitta) {
        const TXKP7ConfigSBAS01 &sbas = ConfigDitta->SBAS01();
        ordine = {sbas.RicProdottoLiv1(), sbas.RicProdottoLiv2(), sbas.RicProdottoLiv3(),
                  sbas.RicProdottoLiv4()};
    }
    // No variant matched, so the text is searched as a product; variant and size stay empty from
    // the reset at the start. Only this path passes DatiBarcode on. Without the registry services
    // the text read is returned unchanged as the product.
    sVMVariantiBC.IdProdotto =
        ServiziRegistri()
            ? ServiziRegistri()->CercaProdotto(Datasets().Query(QStringLiteral("qAppo")), IdProdotto,
                                               IdContoTp, IdConto, ordine, DatiBarcode)
            : IdProdotto;
    return true;
}

// ---------------------------------------------------------------------------- orders by barcode

bool TDMIMBas::VMCheckOrdiniBC(const QString &IdProdotto, const QString &IdVariante,
                               const QString &IdDimensioneD, double QtaEva, QStringList &ElencoDatiOrdini,
                               bool Fornitori, int FlTipoDoc)
{
    // Quantities are compared at their configured decimals, so a difference smaller than the last
    // decimal counts as zero. ElencoDatiOrdini is added to and not cleared, and on false it is
    // left as it was.
    const int dec = Formati().GetDecimali(fnQuantita);
    if (IdProdotto.isEmpty() || IdVariante.isEmpty() || ConfrontaValori(dec, QtaEva, 0) == 0)
        return false;

    const TXKP7ConfigMBAS01 *cfg = ConfigBarcodeMBas();
    QStringList chiavi;
    if (cfg) {
        const std::pair<int, int> scelte[3] = {{cfg->FlRicOrdine1(), cfg->FlOrdRicOrdine1()},
                                               {cfg->FlRicOrdine2(), cfg->FlOrdRicOrdine2()},
                                               {cfg->FlRicOrdine3(), cfg->FlOrdRicOrdine3()}};
        // Up to three sort keys, in the order of the configuration; a choice without a key is
        // dropped and does not leave an empty item in the ORDER BY.
        for (const auto &[scelta, verso] : scelte) {
            const QString chiave = ChiaveOrdineBC(scelta, verso == 1);
            if (!chiave.isEmpty())
                chiavi << chiave;
        }
    }
    QStringList sql;
    QString chiaveRigo;
    if (Fornitori) {
        // The row key has a different name for suppliers and customers. It is kept here because
        // the loop below reads it by name, so it must match the last column of the SELECT.
        chiaveRigo = QStringLiteral("KOrdiniForR");
        sql << QStringLiteral(
                   "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, R.KOrdiniForR")
            << QStringLiteral("FROM T_SelOrdForDet D")
            << QStringLiteral("INNER JOIN t_SelOrdForBT T ON( T.KOrdiniForT = D.KTestaDoc )")
            << QStringLiteral("INNER JOIN t_SelOrdForBR R ON( R.KOrdiniForT = D.KTestaDoc AND R.KOrdiniForR "
                              "= D.KRigoDoc )");
    } else {
        chiaveRigo = QStringLiteral("KOrdiniCliR");
        sql << QStringLiteral(
            "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, R.KOrdiniCliR");
        // The document type matters for customers only: 3 reads the Pac selection tables, any
        // other value the ordinary ones.
        if (FlTipoDoc == 3)
            sql << QStringLiteral("FROM T_SelOrdCliPacDet D")
                << QStringLiteral("INNER JOIN t_SelOrdCliPacT T ON( T.KOrdiniCliT = D.KTestaDoc )")
                << QStringLiteral("INNER JOIN t_SelOrdCliPacR R ON( R.KOrdiniCliT = D.KTestaDoc AND "
                                  "R.KOrdiniCliR = D.KRigoDoc )");
        else
            sql << QStringLiteral("FROM T_SelOrdCliDet D")
                << QStringLiteral("INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = D.KTestaDoc )")
                << QStringLiteral("INNER JOIN t_SelOrdCliBR R ON( R.KOrdiniCliT = D.KTestaDoc AND "
                                  "R.KOrdiniCliR = D.KRigoDoc )");
    }
    // Only rows of orders ticked in the selection and with a status below 2 take part. The size is
    // compared for equality even when empty, so a read without a size does not fall on rows that
    // have one.
    sql << QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") + QuotedStr(IdProdotto)
        << QStringLiteral(" AND D.IdVariante = ") + QuotedStr(IdVariante) +
               QStringLiteral(" AND D.IdDimensioneD = ") + QuotedStr(IdDimensioneD);
    // The counter comes last to settle ties, so the same read is spread the same way each time. It
    // also keeps the ORDER BY from being empty when no sort choice is configured.
    chiavi << QStringLiteral("D.Contatore");
    sql << QStringLiteral("ORDER BY ") + chiavi.join(QStringLiteral(", "));

    TXQuery *q = Datasets().Query(QStringLiteral("qOrdiniBCTmp"));
    q->Close();
    q->SetSQL(sql);
    TChiudiBcMBas chiudi{q};
    q->Open();
    if (q->Eof())
        return false;
    // Rows are served in sort order until the quantity is used up. Reading 10 against open
    // quantities of 4, 0 and 8 takes 4, skips the second row and takes 6. Against 4 and 3 alone it
    // takes 7 and leaves 3.
    double daEvadere = QtaEva;
    // A negative quantity (a return read) fulfils no order row: it all stays as the remainder.
    for (; ConfrontaValori(dec, daEvadere, 0) > 0 && !q->Eof(); q->Next()) {
        // What is still open is the ordered quantity less QuantitaSpe and QuantitaSal: 10 with 3
        // and 2 leaves 5.
        const double aperta = q->FieldByName(QStringLiteral("Quantita"))->AsFloat() -
                              q->FieldByName(QStringLiteral("QuantitaSpe"))->AsFloat() -
                              q->FieldByName(QStringLiteral("QuantitaSal"))->AsFloat();
        // A row delivered beyond its quantity has nothing open: taking from it would add to the rest.
        if (ConfrontaValori(dec, aperta, 0) <= 0)
            continue;
        const double presa = std::min(aperta, daEvadere);
        // Rounded at each step so that binary residue does not build up: 0.3 less 0.1 gives
        // 0.19999999999999998 in a double, which at two decimals returns to 0.2.
        daEvadere = Arrotonda(dec, daEvadere - presa);
        // Each entry has three parts separated by #: the key of the quantity detail, the quantity
        // taken and the key of the order row.
        ElencoDatiOrdini << q->FieldByName(QStringLiteral("KDettQta"))->AsString() + QLatin1Char('#') +
                                FloatToStr(presa) + QLatin1Char('#') + q->FieldByName(chiaveRigo)->AsString();
    }
    // The remainder gets an entry with both keys at 0, such as 0#3#0. The test is for different
    // from zero, not greater, so a negative quantity is passed on too, as 0#-2#0. The result is
    // true even when the whole quantity ends up here.
    if (ConfrontaValori(dec, daEvadere, 0) != 0)
        ElencoDatiOrdini << QStringLiteral("0#") + FloatToStr(daEvadere) + QStringLiteral("#0");
    return true;
}
