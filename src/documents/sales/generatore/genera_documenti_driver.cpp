// The generation run: every prepared head with its rows and details written as one document in
// its own transaction; the first failure rolls its document back and ends the run.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "context/ambito_documento.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// Closes a reading query when the scope ends, by return or by exception. It does not own the
// dataset and does not test the pointer, so it must be given a valid one.
struct TChiudiLettura {
    TDataSet *ds;
    ~TChiudiLettura() { ds->Close(); }
};

// Finds a field in the prepared data by name. Those datasets come from the caller of the run, so a
// missing column becomes an EXError that names it instead of a null pointer used further on.
TField *CampoElab(TDataSet *ds, const QString &nome)
{
    if (TField *f = ds->FindField(nome))
        return f;
    throw EXError(QStringLiteral("Campo %1 mancante nei dati da elaborare").arg(nome));
}

// The keys of a document's rows and of its stock movement rows, each table's taken from its
// counter in one block when the first is asked for (the embedded company; the servers give them
// one at a time as ever). The numbers the document leaves unused go back to the counter when
// nobody took one since; otherwise they are a gap in those tables' internal keys.
class TChiaviDocumento {
public:
    // A null entry in the list is allowed: dynamic_cast gives null for it and the table is
    // skipped, which is how ElaboraDocumenti leaves out the stock movements for the types that do
    // not need them. Tables on another connection or without a table name are skipped too.
    TChiaviDocumento(TXDatabase &db, std::initializer_list<TDataSet *> tabelle, int quante) : FDb(db)
    {
        for (TDataSet *ds : tabelle)
            if (auto *t = dynamic_cast<TXClientDataSet *>(ds); t && t->DBConnection() == &db && !t->NomeTabella().isEmpty()) {
                FTabelle << t->NomeTabella();
                RiservaContatori(db, t->NomeTabella(), quante);
            }
    }
    ~TChiaviDocumento()
    {
        // Only the tables noted by the constructor are given back. When a document fails,
        // unwinding runs this before ElaboraDocumenti reaches its Rollback.
        for (const QString &t : FTabelle)
            RilasciaContatori(FDb, t);
    }
    // A copy would release the same tables a second time when it was destroyed.
    TChiaviDocumento(const TChiaviDocumento &) = delete;
    TChiaviDocumento &operator=(const TChiaviDocumento &) = delete;

private:
    TXDatabase &FDb;
    QStringList FTabelle;
};

// Applies a new filter and goes to the first matching record, so a caller can test Eof straight
// afterwards to learn whether anything matched. ElaboraDocumenti and ScriviLotti both depend on
// that position.
void FiltraDati(TDataSet *ds, const QString &filtro)
{
    ds->SetFiltered(false);
    ds->SetFilter(filtro);
    ds->SetFiltered(true);
    ds->First();
}

// Reopens a parametric query with new values. The dataset must really be a TXSQLDataSet, since the
// static_cast checks nothing. Every value is bound as a string, numeric keys included, and a null
// string is bound as an empty one.
void ApriSql(TDataSet *ds, std::initializer_list<std::pair<const char *, QString>> parametri)
{
    auto *q = static_cast<TXSQLDataSet *>(ds);
    q->Close();
    for (const auto &[nome, valore] : parametri)
        q->Params.ParamByName(QLatin1String(nome)).SetAsString(valore.isNull() ? QStringLiteral("") : valore);
    q->Open();
}
} // namespace

// Reads whether the product is managed by lots and by variants, and returns false when it is not
// found.
bool TDMIGeneraDocumenti::ProdottoGestito(const QString &IdProdotto, int &FlGesLotti, int &FlGesVarianti)
{
    // Cleared before the query so that an unknown product leaves both flags at 0; Contropartita
    // ignores the returned value and relies on this.
    FlGesLotti = 0;
    FlGesVarianti = 0;
    TDataSet *q = DataSetModulo(QStringLiteral("sqlArticolo"));
    TChiudiLettura chiudi{q};
    ApriSql(q, {{"IdProdotto", IdProdotto}});
    if (q->Eof())
        return false;
    FlGesLotti = q->FieldByName(QStringLiteral("FlGesLotti"))->AsInteger();
    FlGesVarianti = q->FieldByName(QStringLiteral("FlGesVarianti"))->AsInteger();
    return true;
}

// The result is computed before the guard closes the query, so Eof is still read on an open
// dataset.
bool TDMIGeneraDocumenti::LottoEsistente(const QString &IdProdotto, const QString &IdLotto)
{
    TDataSet *q = DataSetModulo(QStringLiteral("sqlLotto"));
    TChiudiLettura chiudi{q};
    ApriSql(q, {{"IdProdotto", IdProdotto}, {"IdLotto", IdLotto}});
    return !q->Eof();
}

// Finishes a detail that the caller has already appended and filled with type and quantity: links
// it to its row, posts it, then runs the update rule of the document type. With scriviChiave the
// new key is also written to the current record of cdsD, so that must stand on the matching
// prepared detail. A rule that returns false raises the caller's message.
void TDMIGeneraDocumenti::ScriviDettaglio(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsD,
                                          bool scriviChiave, const QString &errore)
{
    TDataSet *dett = DataSetModulo(QStringLiteral("TRSDettQtaDoc"));
    // Warehouse movements have an empty ChiaveT, so there is no head key to copy and the detail is
    // linked by its row alone.
    if (!k.Magazzino())
        dett->FieldByName(QStringLiteral("KTestaDoc"))->SetAsVariant(rigo->FieldByName(k.ChiaveT)->AsVariant());
    dett->FieldByName(QStringLiteral("KRigoDoc"))->SetAsVariant(rigo->FieldByName(k.ChiaveR)->AsVariant());
    dett->Post();
    if (scriviChiave) {
        cdsD->Edit();
        CampoElab(cdsD, QStringLiteral("KDettaglio"))->SetAsVariant(dett->FieldByName(QStringLiteral("KDettQta"))->AsVariant());
        cdsD->Post();
    }
    bool ok = false;
    switch (k.Tipo) {
    case 0: ok = AggiornaDatiDettagliDDT(testa, rigo, dett); break;
    case 1: ok = AggiornaDatiDettagliFAT(testa, rigo, dett); break;
    case 2: ok = AggiornaDatiDettagliORC(testa, rigo, dett); break;
    case 4: ok = AggiornaDatiDettagliOFC(testa, rigo, dett); break;
    default: ok = AggiornaDatiDettagliMAG(testa, rigo, dett); break;
    }
    if (!ok)
        throw EXError(errore);
}

// Writes the lot or variant details of the row just posted. Lot management comes first: a product
// with both flags follows the lot branch, and variants alone matter only when FlGesLotti is not 1.
// An unknown product, or one with neither flag, gets no detail. Expects cdsD filtered on the
// prepared row and placed on its first record.
void TDMIGeneraDocumenti::ScriviLotti(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsR,
                                      TDataSet *cdsD, const QString &rifDoc, const QString &rif)
{
    const QString idProdotto = rigo->FieldByName(QStringLiteral("IdProdotto"))->AsString();
    int gesLotti = 0, gesVarianti = 0;
    if (!ProdottoGestito(idProdotto, gesLotti, gesVarianti))
        return;
    // Built once for all the details of the row. For a delivery note with rifDoc 7 prepared as
    // A/12 it reads "Ddt 7: Errore in aggiornamenti dettaglio DDT da ddt <A/12>".
    const QString erroreDett = k.Nome + QLatin1Char(' ') + rifDoc + QStringLiteral(": Errore in aggiornamenti dettaglio ") +
                               k.Parola + QStringLiteral(" da ") + k.Nome.toLower() + QStringLiteral(" <") + rif +
                               QLatin1Char('>');
    TDataSet *dett = DataSetModulo(QStringLiteral("TRSDettQtaDoc"));
    // Eof means "no details" only because FiltraDati has just gone to the first record. It is read
    // here once, since the loop below leaves the cursor at the end.
    const bool conDettagli = !cdsD->Eof();
    if (gesLotti == 1) {
        if (conDettagli) {
            for (cdsD->First(); !cdsD->Eof(); cdsD->Next()) {
                const QString idLotto = CampoElab(cdsD, QStringLiteral("IdLotto"))->AsString();
                // A lot that does not exist does not stop the document: the user is told, this
                // detail is left out and the remaining ones are still written.
                if (!LottoEsistente(idProdotto, idLotto)) {
                    MostraMessaggio(k.Nome + QLatin1Char(' ') + rifDoc + QStringLiteral(": Il rigo prodotto ") + idProdotto +
                                        QStringLiteral(" utilizza un lotto ") + idLotto +
                                        QStringLiteral(" che è inesistente e non è stato importato; è necessario variare "
                                                       "il documento per attribuire i lotti"),
                                    mtInformation, mbOK);
                    continue;
                }
                dett->Append();
                CopiaCampiDataSet(*dett, *cdsD, 0, 0, false);
                dett->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(k.Tipo);
                // Set after the general copy so that the detail's quantity is the prepared
                // QuantitaDoc, whatever the copy put there.
                dett->FieldByName(QStringLiteral("Quantita"))
                    ->SetAsFloat(CampoElab(cdsD, QStringLiteral("QuantitaDoc"))->AsFloat());
                ScriviDettaglio(k, testa, rigo, cdsD, true, erroreDett);
            }
        } else if (k.Tipo == 2 || k.Tipo == 4) {
            const QString lottoBase = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SLOT"), QStringLiteral("01"),
                                                                                QStringLiteral("IdLottoBase"), QString())
                                                  : QString();
            // The base lot is created for the product the first time it is needed. Without the
            // registry service, or if the insertion fails, EAbort leaves the method and the
            // document is not completed.
            if (!LottoEsistente(idProdotto, lottoBase)) {
                IServiziRegistri *reg = ServiziRegistri();
                const TDateTime dataDoc = testa->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime();
                TDataSet *lotti = DataSetModulo(QStringLiteral("TRSLotti"));
                if (!reg ||
                    !reg->InserisciNuovoLotto(lotti, idProdotto, lottoBase, QStringLiteral("A"), k.Tipo,
                                              reg->GetDataXLotti(0, k.Tipo, testa, dataDoc),
                                              reg->GetDataXLotti(1, k.Tipo, testa, dataDoc), true))
                    throw EAbort();
            }
            dett->Append();
            dett->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(k.Tipo);
            // With no prepared detail to copy from, the variant comes from the prepared row.
            CopiaCampoDataSet(QStringLiteral("IdVariante"), QStringLiteral("IdVariante"), *cdsR, *dett, false);
            dett->FieldByName(QStringLiteral("IdLotto"))->SetAsString(lottoBase);
            dett->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(rigo->FieldByName(k.CampoQta)->AsFloat());
            // No prepared detail to carry the key back: writing it would add a record of its own.
            ScriviDettaglio(k, testa, rigo, cdsD, false, erroreDett);
        } else {
            MostraMessaggio(k.Nome + QLatin1Char(' ') + rifDoc + QStringLiteral(": Il rigo prodotto ") + idProdotto +
                                QStringLiteral(" è stato generato senza dettaglio lotti; è necessario variare il "
                                               "documento per attribuire i lotti"),
                            mtInformation, mbOK);
        }
    } else if (gesVarianti == 1) {
        dett->Append();
        dett->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(k.Tipo);
        CopiaCampoDataSet(QStringLiteral("IdVariante"), QStringLiteral("IdVariante"), *cdsR, *dett, false);
        dett->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(rigo->FieldByName(k.CampoQta)->AsFloat());
        // The variant detail is built from the row, so there may be no prepared detail at all; the
        // key is carried back only when one exists.
        ScriviDettaglio(k, testa, rigo, cdsD, conDettagli, erroreDett);
    }
}

// Adds the mirror movement of a warehouse row when its reason has FlClasse 4 and names a
// counterpart reason; otherwise it returns without writing. The new row is checked, posted, given
// its details and passed to the row update rule, in the same order ElaboraTesta uses for an
// ordinary row.
void TDMIGeneraDocumenti::Contropartita(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsR,
                                        TDataSet *cdsD, const QString &rifDoc, const QString &rif)
{
    // The inner scope closes the reason query as soon as the counterpart has been copied out,
    // before the movement is read.
    QString contropartita;
    {
        TDataSet *c = DataSetModulo(QStringLiteral("sqlCausaleMag"));
        TChiudiLettura chiudi{c};
        ApriSql(c, {{"IdCausale", testa->FieldByName(QStringLiteral("IdCausale"))->AsString()}});
        if (c->Eof() || c->FieldByName(QStringLiteral("FlClasse"))->AsInteger() != 4)
            return;
        contropartita = c->FieldByName(QStringLiteral("IdContropartita"))->AsString();
    }
    if (contropartita.isEmpty())
        return;
    const QString coda = QStringLiteral("magazzino da ") + k.Nome.toLower() + QStringLiteral(" <") + rif + QLatin1Char('>');
    const QString testaErr = k.Nome + QLatin1Char(' ') + rifDoc;
    TDataSet *mov = DataSetModulo(QStringLiteral("sqlMovimento"));
    TChiudiLettura chiudi{mov};
    // The posted movement is read back through its key before the Append below. ElaboraTesta
    // passes the same dataset as rigo and as k.Righe, so after the Append rigo stands on the new
    // record and can no longer supply the values to mirror.
    ApriSql(mov, {{"KMovMag", rigo->FieldByName(QStringLiteral("KMovMag"))->AsString()}});
    if (mov->Eof())
        throw EXError(testaErr + QStringLiteral(": Errore in lettura movimento magazzino per contropartita da ") +
                      k.Nome.toLower() + QStringLiteral(" <") + rif + QLatin1Char('>'));
    TDataSet *righe = k.Righe;
    righe->Append();
    CopiaCampiDataSet(*righe, *mov, 0, 0, false);
    // These assignments must follow the general copy, because they replace values taken from the
    // original movement.
    righe->FieldByName(QStringLiteral("IdCausale"))->SetAsString(contropartita);
    righe->FieldByName(QStringLiteral("SubNumOrdine"))->SetAsInteger(1);
    // The two warehouses are swapped: a movement with IdMagazzino1 = A and IdMagazzino2 = B gets a
    // counterpart with B and A. Both are read from mov, so the first assignment cannot spoil the
    // second.
    righe->FieldByName(QStringLiteral("IdMagazzino1"))->SetAsVariant(mov->FieldByName(QStringLiteral("IdMagazzino2"))->AsVariant());
    righe->FieldByName(QStringLiteral("IdMagazzino2"))->SetAsVariant(mov->FieldByName(QStringLiteral("IdMagazzino1"))->AsVariant());
    if (!ControllaRigoMAG(testa, righe))
        throw EXError(testaErr + QStringLiteral(": Errore in controllo rigo magazzino in contropartita da ") +
                      k.Nome.toLower() + QStringLiteral(" <") + rif + QLatin1Char('>'));
    righe->Post();
    int gesLotti = 0, gesVarianti = 0;
    ProdottoGestito(righe->FieldByName(QStringLiteral("IdProdotto"))->AsString(), gesLotti, gesVarianti);
    TDataSet *dett = DataSetModulo(QStringLiteral("TRSDettQtaDoc"));
    // IsEmpty is used rather than Eof because ScriviLotti may have left cdsD at its end; the loop
    // starts again from First.
    if (gesLotti == 1 && !cdsD->IsEmpty()) {
        for (cdsD->First(); !cdsD->Eof(); cdsD->Next()) {
            dett->Append();
            CopiaCampiDataSet(*dett, *cdsD, 0, 0, false);
            dett->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(99);
            // The counterpart moves the same quantity of the lot as the row it mirrors.
            dett->FieldByName(QStringLiteral("Quantita"))
                ->SetAsFloat(CampoElab(cdsD, QStringLiteral("QuantitaDoc"))->AsFloat());
            // The key is not carried back: KDettaglio in the prepared detail is the place for the
            // original row's detail, and writing here would replace it.
            ScriviDettaglio(k, testa, righe, cdsD, false,
                            testaErr + QStringLiteral(": Errore in aggiornamenti dettaglio magazzino in contropartita  da ") +
                                k.Nome.toLower() + QStringLiteral(" <") + rif + QLatin1Char('>'));
        }
    } else if (gesLotti == 0 && gesVarianti == 1 && cdsD->IsEmpty()) {
        dett->Append();
        dett->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(99);
        CopiaCampoDataSet(QStringLiteral("IdVariante"), QStringLiteral("IdVariante"), *cdsR, *dett, false);
        dett->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(righe->FieldByName(QStringLiteral("Quantita"))->AsFloat());
        ScriviDettaglio(k, testa, righe, cdsD, false,
                        testaErr + QStringLiteral(": Errore in aggiornamenti dettaglio ") + coda);
    }
    if (!AggiornaDatiRigheMAG(testa, righe))
        throw EXError(testaErr + QStringLiteral(": Errore in aggiornamenti righe magazzino in contropartita da ") +
                      k.Nome.toLower() + QStringLiteral(" <") + rif + QLatin1Char('>'));
}

// Writes one document from the current record of cdsT. The caller must have opened the transaction
// and filtered cdsR on this head. The head is appended, completed and checked first, then each row
// goes through completion, check, post, lots and update rule, and the head's own update rule and
// Post come last. Any step that returns false throws, leaving the rollback to ElaboraDocumenti.
void TDMIGeneraDocumenti::ElaboraTesta(const TTipoElab &k, TDataSet *cdsT, TDataSet *cdsR, TDataSet *cdsD,
                                       bool agentiRigo)
{
    // Reference of the prepared document for messages, such as "A/12"; rifDoc below is the one
    // that the completion step returns for the document being made.
    const QString rif = CampoElab(cdsT, QStringLiteral("Serie"))->AsString() + QLatin1Char('/') +
                        CampoElab(cdsT, QStringLiteral("Numero"))->AsString();
    const QString minuscolo = k.Nome.toLower();
    const QString fine = QStringLiteral(" da ") + minuscolo + QStringLiteral(" <") + rif + QLatin1Char('>');
    TDataSet *testa = k.Testa;
    TDataSet *righe = k.Righe;

    testa->Append();
    CopiaCampiDataSet(*testa, *cdsT, 0, 0, false);
    // The prepared date is called DataDocumento, while the warehouse head keeps it in
    // DataMovimento, so it needs a copy of its own.
    if (k.Magazzino())
        CopiaCampoDataSet(QStringLiteral("DataDocumento"), QStringLiteral("DataMovimento"), *cdsT, *testa, false);

    QString rifDoc;
    bool ok = false;
    // The completion step must come before the check and before the rows: it fills rifDoc for the
    // later messages, and the rows take their head key from testa.
    switch (k.Tipo) {
    case 0: ok = CompletaTestaDDT(testa, k.Proto, rifDoc, false); break;
    case 1: ok = CompletaTestaFAT(testa, k.Proto, rifDoc, false); break;
    case 2: ok = CompletaTestaORC(testa, k.Proto, rifDoc, false); break;
    case 4: ok = CompletaTestaOFC(testa, k.Proto, rifDoc, false); break;
    default: ok = CompletaTestaMAG(testa, k.Proto, rifDoc, false); break;
    }
    if (!ok)
        throw EXError(QStringLiteral("Errore in generazione testa ") + k.Parola + fine);
    const QString inizio = k.Nome + QLatin1Char(' ') + rifDoc;
    switch (k.Tipo) {
    case 0: ok = ControllaTestaDDT(testa); break;
    case 1: ok = ControllaTestaFAT(testa, false); break;
    case 2: ok = ControllaTestaORC(testa); break;
    case 4: ok = ControllaTestaOFC(testa); break;
    default: ok = ControllaTestaMAG(testa); break;
    }
    if (!ok)
        throw EXError(inizio + QStringLiteral(": Errore in controllo testa ") + k.Parola + fine);

    int n = 0;
    for (cdsR->First(); !cdsR->Eof(); cdsR->Next()) {
        righe->Append();
        CopiaCampiDataSet(*righe, *cdsR, 0, 0, false);
        // The rows belong to the head just made, not to the prepared one they were linked to.
        if (!k.Magazzino())
            righe->FieldByName(k.ChiaveT)->SetAsVariant(testa->FieldByName(k.ChiaveT)->AsVariant());
        // The prepared quantity is always called Quantita, but orders and offers keep it in
        // QuantitaOrd; CampoQta names the target field.
        CopiaCampoDataSet(QStringLiteral("Quantita"), k.CampoQta, *cdsR, *righe, false);
        // With agents kept per row, each row takes both from the new head, replacing what the
        // prepared row brought.
        if (agentiRigo) {
            CopiaCampoDataSet(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente1"), *testa, *righe, false);
            CopiaCampoDataSet(QStringLiteral("IdAgente2"), QStringLiteral("IdAgente2"), *testa, *righe, false);
        }
        // Rows are numbered in steps of 1024: from 0 the first gets (0 + 1) * 1024 = 1024, the
        // next (1 + 1) * 1024 = 2048, then 3072. This leaves 1023 free numbers between two
        // neighbours.
        n = (static_cast<int>(std::ceil(n / 1024.0)) + 1) * 1024;
        righe->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(n);
        if (k.Magazzino()) {
            CopiaCampoDataSet(QStringLiteral("IdUm"), QStringLiteral("IdUmDoc"), *cdsR, *righe, false);
            // Warehouse rows take both warehouses from the head, so all the rows of one movement
            // share them at this point.
            righe->FieldByName(QStringLiteral("IdMagazzino1"))->SetAsVariant(testa->FieldByName(QStringLiteral("IdMagazzino1"))->AsVariant());
            righe->FieldByName(QStringLiteral("IdMagazzino2"))->SetAsVariant(testa->FieldByName(QStringLiteral("IdMagazzino2"))->AsVariant());
        }
        switch (k.Tipo) {
        case 0: ok = CompletaRigoDDT(testa, righe, false); break;
        case 1: ok = CompletaRigoFAT(testa, righe, false); break;
        case 2: ok = CompletaRigoORC(testa, righe, false); break;
        case 4: ok = CompletaRigoOFC(testa, righe, false); break;
        default: ok = CompletaRigoMAG(testa, righe); break;
        }
        if (!ok)
            throw EXError(QStringLiteral("Errore in generazione rigo ") + k.Parola + fine);
        switch (k.Tipo) {
        case 0: ok = ControllaRigoDDT(testa, righe); break;
        case 1: ok = ControllaRigoFAT(testa, righe); break;
        case 2: ok = ControllaRigoORC(testa, righe); break;
        case 4: ok = ControllaRigoOFC(testa, righe); break;
        default: ok = ControllaRigoMAG(testa, righe); break;
        }
        if (!ok)
            throw EXError(inizio + QStringLiteral(": Errore in controllo rigo ") + k.Parola + fine);
        // The row is posted before its details because they store its key. That key is also noted
        // in KRiga of the prepared row; KRiga is not part of the filter on cdsR, so the edit does
        // not take the record out of the loop.
        righe->Post();
        cdsR->Edit();
        CampoElab(cdsR, QStringLiteral("KRiga"))->SetAsVariant(righe->FieldByName(k.ChiaveR)->AsVariant());
        cdsR->Post();

        // The prepared details are found with the prepared keys, from cdsT and cdsR, not with
        // those of the document just made. Warehouse details have no head to refer to and are
        // marked with KTestaDoc = 0.
        if (k.Magazzino())
            FiltraDati(cdsD, QStringLiteral(" KTestaDoc = 0 AND KRigoDoc = ") +
                                 CampoElab(cdsR, QStringLiteral("KMovMag"))->AsString());
        else
            FiltraDati(cdsD, QStringLiteral(" KTestaDoc = ") + CampoElab(cdsT, k.ChiaveT)->AsString() +
                                 QStringLiteral(" AND KRigoDoc = ") + CampoElab(cdsR, k.ChiaveR)->AsString());
        ScriviLotti(k, testa, righe, cdsR, cdsD, rifDoc, rif);

        // Runs after ScriviLotti, so the details written for the row are already posted when the
        // rule works on it.
        switch (k.Tipo) {
        case 0: ok = AggiornaDatiRigheDDT(testa, righe); break;
        case 1: ok = AggiornaDatiRigheFAT(testa, righe); break;
        case 2: ok = AggiornaDatiRigheORC(testa, righe); break;
        case 4: ok = AggiornaDatiRigheOFC(testa, righe); break;
        default: ok = AggiornaDatiRigheMAG(testa, righe); break;
        }
        if (!ok)
            throw EXError(inizio + QStringLiteral(": Errore in aggiornamenti righe ") + k.Parola + fine);
        // Comes last for the row, because the Append inside it moves righe away from the record
        // handled so far.
        if (k.Magazzino())
            Contropartita(k, testa, righe, cdsR, cdsD, rifDoc, rif);
    }

    // The company's heads carry no print mark until the printing of generated documents needs one.
    if (!k.Magazzino())
        if (TField *stampa = testa->FindField(QStringLiteral("FlStampa")))
            stampa->SetAsInteger(1);
    // The head's rule runs once all rows are written and while the head has still to be posted
    // here, so what it sets in testa is saved by the Post below.
    switch (k.Tipo) {
    case 0: ok = AggiornaDatiTestaDDT(testa); break;
    case 1: ok = AggiornaDatiTestaFAT(testa); break;
    case 2: ok = AggiornaDatiTestaORC(testa); break;
    case 4: ok = AggiornaDatiTestaOFC(testa); break;
    default: ok = AggiornaDatiTestaMAG(testa); break;
    }
    if (!ok)
        throw EXError(inizio + QStringLiteral(": Errore in aggiornamenti testa ") + k.Parola + fine);
    testa->Post();
    // The new key goes back to the prepared head in KTesta. Warehouse movements have no ChiaveT to
    // read it from and are left as they were.
    if (!k.Magazzino()) {
        cdsT->Edit();
        CampoElab(cdsT, QStringLiteral("KTesta"))->SetAsVariant(testa->FieldByName(k.ChiaveT)->AsVariant());
        cdsT->Post();
    }
}

// Generates every prepared document in order and returns true only if the loop reaches its end. On
// a failure it shows the message and returns false; the documents before the failing one stay
// committed, and their KTesta and KRiga tell which they are, except that warehouse heads get no
// KTesta.
bool TDMIGeneraDocumenti::ElaboraDocumenti(TDataSet *cdsDocumentiT, TDataSet *cdsDocumentiR, TDataSet *cdsDocumentiD)
{
    // The work is handed to the shared instance when there is one and it is not this object; the
    // comparison keeps the call from repeating itself forever.
    TDMIGeneraDocumenti *m = Instance();
    if (m && m != this)
        return m->ElaboraDocumenti(cdsDocumentiT, cdsDocumentiR, cdsDocumentiD);

    bool risultato = false;
    // Declared outside the try because the cleanup after it needs to know which datasets and which
    // connection were in use.
    TTipoElab k;
    TXDatabase *db = nullptr;
    try {
        // Agents go on the rows only when both settings are different from 0; without a company
        // configuration they stay off.
        const bool agentiRigo = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BPRA"), QStringLiteral("01"),
                                                                       QStringLiteral("FlProvvRigo"), 0) != 0 &&
                                ConfigDitta->GetConfigVar(QStringLiteral("BPRA"), QStringLiteral("01"),
                                                          QStringLiteral("FlAgentiRigo"), 0) != 0;
        if (!cdsDocumentiT || !cdsDocumentiR || !cdsDocumentiD)
            throw EXError(QStringLiteral("Dati da elaborare non indicati"));
        db = Database();
        if (!db)
            throw EXError(QStringLiteral("Archivio della ditta non disponibile"));
        for (cdsDocumentiT->First(); !cdsDocumentiT->Eof(); cdsDocumentiT->Next()) {
            // Each head starts from an empty description, so nothing of the previous document's
            // datasets or keys is carried over.
            k = TTipoElab();
            k.Tipo = CampoElab(cdsDocumentiT, QStringLiteral("TipoDocumento"))->AsInteger();
            const QString rif = CampoElab(cdsDocumentiT, QStringLiteral("Serie"))->AsString() + QLatin1Char('/') +
                                CampoElab(cdsDocumentiT, QStringLiteral("Numero"))->AsString();
            // Fills the description of a type in one call: names for the messages, the module's
            // datasets for head, rows and numbering, the key fields and the quantity field.
            // ElaboraTesta and its helpers work from these, together with their own switches on
            // Tipo.
            auto imposta = [&](const char *nome, const char *parola, const char *testa, const char *righe,
                               const char *proto, const char *chiaveT, const char *chiaveR, const char *qta) {
                k.Nome = QString::fromUtf8(nome);
                k.Parola = QString::fromUtf8(parola);
                k.Testa = DataSetModulo(QLatin1String(testa));
                k.Righe = DataSetModulo(QLatin1String(righe));
                k.Proto = DataSetModulo(QLatin1String(proto));
                k.ChiaveT = QLatin1String(chiaveT);
                k.ChiaveR = QLatin1String(chiaveR);
                k.CampoQta = QLatin1String(qta);
            };
            switch (k.Tipo) {
            case 0: imposta("Ddt", "DDT", "TRSBolleTC", "TRSBolleRC", "TRSProtDoc", "KBolleCliT", "KBolleCliR", "Quantita"); break;
            case 1: imposta("Fattura", "fattura", "TRSFattureTC", "TRSFattureRC", "TRSProtIVA", "KFattCliT", "KFattCliR", "Quantita"); break;
            case 2: imposta("Ordine", "ordine", "TRSOrdiniTC", "TRSOrdiniRC", "TRSProtDoc", "KOrdiniCliT", "KOrdiniCliR", "QuantitaOrd"); break;
            case 4: imposta("Offerta", "offerta", "TRSOfferteTC", "TRSOfferteRC", "TRSProtDoc", "KOfferteCliT", "KOfferteCliR", "QuantitaOrd"); break;
            // The head key is empty for warehouse movements, whose prepared rows are tied to the
            // head by Esercizio and Protocollo instead.
            case 99: imposta("MovMagazzino", "magazzino", "TRSMovMagT", "TRSMovMag", "TRSProtMagazzino", "", "KMovMag", "Quantita"); break;
            default: {
                // The number is saved before k is cleared, because the message still needs it.
                const int tipo = k.Tipo;
                k = TTipoElab();
                throw EXError(QStringLiteral(" ") + rif + QStringLiteral(": tipo movimento non definito <") +
                              QString::number(tipo) + QLatin1Char('>'));
            }
            }
            if (k.Magazzino())
                FiltraDati(cdsDocumentiR, QStringLiteral(" Esercizio = ") +
                                              CampoElab(cdsDocumentiT, QStringLiteral("Esercizio"))->AsString() +
                                              QStringLiteral(" AND Protocollo = ") +
                                              CampoElab(cdsDocumentiT, QStringLiteral("Protocollo"))->AsString());
            else
                FiltraDati(cdsDocumentiR, k.ChiaveT + QStringLiteral(" = ") + CampoElab(cdsDocumentiT, k.ChiaveT)->AsString());
            // A head without rows is reported and skipped before any transaction starts. It does
            // not count as a failure, so the run can still return true.
            if (cdsDocumentiR->Eof()) {
                MostraMessaggio(k.Nome + QLatin1Char(' ') + rif + QStringLiteral(": nessun rigo presente"), mtInformation,
                                mbOK);
                continue;
            }
            InitVariabiliCFG();
            ApriAggiornaDataSet(*k.Testa);
            ApriAggiornaDataSet(*k.Righe);
            ApriAggiornaDataSet(*DataSetModulo(QStringLiteral("TRSDettQtaDoc")));
            ApriAggiornaDataSet(*k.Proto);
            ApriAggiornaDataSet(*DataSetModulo(QStringLiteral("TRSLotti")));
            // The filtered rows are counted to size the block of keys. The count leaves the cursor
            // at the end, and ElaboraTesta goes back to First by itself.
            int righe = 0;
            for (cdsDocumentiR->First(); !cdsDocumentiR->Eof(); cdsDocumentiR->Next())
                ++righe;
            // The document is written as a whole: the rules may keep what they read for it once.
            TAmbitoDocumento ambito;
            // Delivery notes and invoices reserve keys for stock movements as well as for their
            // own rows; for type 99 the rows already are the movements. The block is taken before
            // the transaction starts and, being a local of the loop, is released after the Commit
            // and before the next head.
            TChiaviDocumento chiavi(*db,
                                    {k.Righe, k.Tipo == 0 || k.Tipo == 1 ? DataSetModulo(QStringLiteral("TRSMovMag")) : nullptr},
                                    righe);
            db->StartTransaction();
            ElaboraTesta(k, cdsDocumentiT, cdsDocumentiR, cdsDocumentiD, agentiRigo);
            db->Commit();
        }
        // Reached only when no document has thrown.
        risultato = true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Elaborazione Documenti: ") + TestoEccezione(e), mtInformation, mbOK);
    }
    // The cleanup has its own try so that an error in it is shown to the user instead of leaving
    // the method.
    try {
        // An open transaction means that a document was interrupted. Failures before
        // StartTransaction, or with no connection, have nothing to undo here. Pending changes in
        // the datasets are dropped before the Rollback, so that no half-written record is left in
        // them for the next run.
        if (db && db->InTransaction()) {
            for (TDataSet *ds : {k.Testa, k.Righe, DataSetModulo(QStringLiteral("TRSDettQtaDoc")), k.Proto})
                if (ds)
                    AnnullaModificheDataSet(ds), AnnullaChiudiDataSet(*ds);
            db->Rollback();
        }
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Elaborazione Documenti: ") + TestoEccezione(e), mtInformation, mbOK);
    }
    return risultato;
}
