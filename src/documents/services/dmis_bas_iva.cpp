// The VAT codes of document rows (product, exemption, reverse charge, EU private customers), the OSS
// coherence of a document, the head's exemption and its printed wording, the rows' accounts and
// the exchange rate of purchase documents. The VAT rules themselves are the registries'; this
// module combines them in a fixed order.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <QVariant>

namespace
{
// The registries' standard rules, for a program without the registries module.
class TRegoleIvaStandard : public IServiziRegistri {
public:
    // This is the one rule overridden here; every other call on the fallback object runs the body
    // the interface itself provides.
    bool MBASTestProdotto(int, const QString &) override { return false; }
};

// The result is a reference that can be used without a null test. The registries are looked up at
// each call, so they replace the fallback as soon as they are available.
IServiziRegistri &RegoleIva()
{
    static TRegoleIvaStandard standard;
    IServiziRegistri *r = ServiziRegistri();
    return r ? *r : standard;
}

// A null dataset counts as not being edited, so callers can use this as their only guard before
// writing fields.
bool InModificaIva(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

bool StessoTipoConto(const QString &tipo, const char *atteso)
{
    return tipo.trimmed().compare(QLatin1String(atteso), Qt::CaseInsensitive) == 0;
}

// What a row's VAT code takes from its product.
struct TDatiIvaProdotto {
    // Tells a product that was read but has empty codes from a product that was not found. Only
    // the second falls back to the user's default code in GetIdIvaRigoDoc.
    bool Letto = false;
    int FlIvaRC = 0;
    QString IdIva;
    QString IdIvaRCAcq;
    QString IdIvaRCVen;
    QString IdTariffa;
};

void LeggiDatiIvaProdotto(TDataSet *ds, TDatiIvaProdotto &p)
{
    p.Letto = true;
    p.FlIvaRC = InteroCampo(ds, QStringLiteral("FlIvaRC"));
    p.IdIva = TestoCampo(ds, QStringLiteral("IdIva"));
    p.IdIvaRCAcq = TestoCampo(ds, QStringLiteral("IdIvaRCAcq"));
    p.IdIvaRCVen = TestoCampo(ds, QStringLiteral("IdIvaRCVen"));
    p.IdTariffa = TestoCampo(ds, QStringLiteral("IdTariffa"));
}

// An SQL dataset of the module run with one parameter, closed again however the read ends.
class TLetturaModulo {
public:
    // The dataset belongs to the module and may still be open from an earlier read, so it is
    // closed before the parameter changes and then opened with the new value.
    TLetturaModulo(TXSQLDataSet *q, const QString &parametro, const QString &valore) : FQ(q)
    {
        FQ->Close();
        FQ->Params.ParamByName(parametro).SetAsString(valore);
        FQ->Open();
    }
    ~TLetturaModulo() { FQ->Close(); }
    // A copy would close the same dataset when it goes out of scope, while the first object is
    // still reading from it.
    TLetturaModulo(const TLetturaModulo &) = delete;
    TLetturaModulo &operator=(const TLetturaModulo &) = delete;
    TXSQLDataSet *operator->() const { return FQ; }
    TXSQLDataSet *get() const { return FQ; }

private:
    // Borrowed, not owned: the destructor closes it but does not delete it.
    TXSQLDataSet *FQ;
};
} // namespace

QString TDMISBas::AssegnaCodiceIva(const QString &IdIva, int TipoRigo, int TipoDoc)
{
    return RegoleIva().AssegnaIdIvaBase(IdIva, TipoRigo, TipoDoc);
}

QString TDMISBas::AssegnaCodiceEsenzione(const QString &IdEsenzione, const QString &IdProdotto, int TipoRigo, int TipoDoc)
{
    return RegoleIva().AssegnaIdEsenzioneBase(IdEsenzione, IdProdotto, TipoRigo, TipoDoc);
}

// The code is built in steps, each able to replace the one before: exemption or product code,
// reverse charge on purchases, reverse charge for the customer on sales, and last the EU private
// customers' rule. The order decides the result. For a purchase with exemption "E1" and a product
// with FlIvaRC 1 and IdIvaRCAcq "R1", the exemption is chosen first and "R1" then replaces it.
QString TDMISBas::GetIdIvaRigoDoc(int AFlTipoDocumento, int ATipoRigo, TDataSet *ADsTestaDoc, TDataSet *ADsArticolo,
                                  const QString &AIdProdotto, bool AFlProvvisorio)
{
    IServiziRegistri &regole = RegoleIva();
    QString risultato;
    const bool vendita = regole.CheckIsDocumentoVendita(AFlTipoDocumento);
    const QString esenzione = TestoCampo(ADsTestaDoc, QStringLiteral("IdEsenzione"));
    // Declared ahead of the lambda, which reads the customs tariff from it. On the paths without a
    // product the tariff stays empty.
    TDatiIvaProdotto prodotto;

    // The EU private customers' rule closes every path, a failed one too.
    const auto clientePrivatoUE = [&] {
        // Applies to sales with an account of type "CL" only; a "CP" head keeps the code found so
        // far.
        if (!vendita || !StessoTipoConto(TestoCampo(ADsTestaDoc, QStringLiteral("IdClienteTp")), "CL"))
            return;
        TParamAssegnaIdIvaClienteUE p;
        p.IdCliente = TestoCampo(ADsTestaDoc, QStringLiteral("IdCliente"));
        p.IdDestinazione = InteroCampo(ADsTestaDoc, QStringLiteral("IdDestinazione"));
        p.IdTariffaDogana = prodotto.IdTariffa;
        // The regime is worked out from the document type and head, then passed on with the
        // destination and date so that the rule can replace risultato.
        p.FlTipoRegimeOSS = regole.GetTipoRegimeOSSDocumento(AFlTipoDocumento, ADsTestaDoc);
        p.DataDocumento = DataCampo(ADsTestaDoc, QStringLiteral("DataDocumento"));
        regole.AssegnaIdIvaClientePrivatoUE(p, risultato);
    };
    // Without a product: the exemption, else the user's default code.
    const auto senzaProdotto = [&](const QString &idProdotto) {
        // The product id is passed on even when its row was not found, since the exemption rule
        // takes it as an argument.
        risultato = esenzione.isEmpty() ? LeggiDefaultUtente(QStringLiteral("IdIva"))
                                        : regole.AssegnaIdEsenzioneBase(esenzione, idProdotto, ATipoRigo, AFlTipoDocumento);
    };

    try {
        if (!ADsArticolo && AIdProdotto.isEmpty()) {
            senzaProdotto(QString());
        } else {
            // A product dataset from the caller is used as it stands, without a query. Only a bare
            // product id needs a read, from the provisional or the ordinary products according to
            // AFlProvvisorio.
            if (ADsArticolo) {
                LeggiDatiIvaProdotto(ADsArticolo, prodotto);
            } else {
                TLetturaModulo q(FDataSet->SQL(AFlProvvisorio ? QStringLiteral("XSQLLeggiArtRCP")
                                                              : QStringLiteral("XSQLLeggiArtRC")),
                                 QStringLiteral("IdProdotto"), AIdProdotto);
                // An empty result leaves Letto false, which sends the row to the path without a
                // product below.
                if (!q->IsEmpty())
                    LeggiDatiIvaProdotto(q.get(), prodotto);
            }
            if (!prodotto.Letto) {
                senzaProdotto(AIdProdotto);
            } else {
                // ADsArticolo cannot be null when AIdProdotto is empty: the first branch has
                // already taken the case where both are missing.
                const QString idProdotto =
                    AIdProdotto.isEmpty() ? TestoCampo(ADsArticolo, QStringLiteral("IdProdotto")) : AIdProdotto;
                // The exemption wins over the product's own code.
                risultato = esenzione.isEmpty()
                                ? prodotto.IdIva
                                : regole.AssegnaIdEsenzioneBase(esenzione, idProdotto, ATipoRigo, AFlTipoDocumento);
                // Purchases under reverse charge: over the exemption too.
                if (!vendita && prodotto.FlIvaRC == 1 && !prodotto.IdIvaRCAcq.isEmpty())
                    risultato = prodotto.IdIvaRCAcq;
                const QString tipoCliente = TestoCampo(ADsTestaDoc, QStringLiteral("IdClienteTp"));
                const QString cliente = TestoCampo(ADsTestaDoc, QStringLiteral("IdCliente"));
                const bool clienteCL = StessoTipoConto(tipoCliente, "CL");
                // Sales look at the customer as well as the product. "CL" and "CP" accounts are
                // read through different queries, and other types or an empty customer skip this
                // step.
                if (vendita && !cliente.isEmpty() && (clienteCL || StessoTipoConto(tipoCliente, "CP"))) {
                    // A provisional customer without its row counts as not subject.
                    TLetturaModulo q(FDataSet->SQL(clienteCL ? QStringLiteral("XSQLeggiCliRC")
                                                             : QStringLiteral("XSQLeggiCliRCP")),
                                     QStringLiteral("IdConto"), cliente);
                    const int clienteRC = q->IsEmpty() ? 0 : InteroCampo(q.get(), QStringLiteral("FlIvaRC"));
                    // Product and customer must both be under reverse charge and the product must
                    // name a sales code. If one of the three is missing, the exemption or product
                    // code chosen above stays. When all hold, the sales code replaces an exemption
                    // too.
                    if (prodotto.FlIvaRC == 1 && clienteRC == 1 && !prodotto.IdIvaRCVen.isEmpty())
                        risultato = prodotto.IdIvaRCVen;
                }
            }
        }
    } catch (...) {
        clientePrivatoUE();
        throw;
    }
    clientePrivatoUE();
    return risultato;
}

QString TDMISBas::AssegnaCodiceIvaRigoNoProdDocVendita(const QString &AIdIva, int ATipoDocumento, int ATipoRigo,
                                                        TDataSet *ADsTesta)
{
    IServiziRegistri &regole = RegoleIva();
    const QString esenzione = TestoCampo(ADsTesta, QStringLiteral("IdEsenzione"));
    // The head's exemption replaces the given code outright, before the EU private customers' rule
    // has its turn.
    QString risultato = esenzione.isEmpty() ? AIdIva : esenzione;
    if (regole.CheckIsDocumentoVendita(ATipoDocumento) &&
        StessoTipoConto(TestoCampo(ADsTesta, QStringLiteral("IdClienteTp")), "CL")) {
        // No customs tariff is filled in, because these rows have no product to take it from.
        TParamAssegnaIdIvaClienteUE p;
        p.IdCliente = TestoCampo(ADsTesta, QStringLiteral("IdCliente"));
        p.IdDestinazione = InteroCampo(ADsTesta, QStringLiteral("IdDestinazione"));
        p.FlTipoRegimeOSS = regole.GetTipoRegimeOSSDocumento(ATipoDocumento, ADsTesta);
        p.DataDocumento = DataCampo(ADsTesta, QStringLiteral("DataDocumento"));
        regole.AssegnaIdIvaClientePrivatoUE(p, risultato);
    }
    // The base rule for the row type comes last, so it works on whichever code the steps above
    // settled on.
    return AssegnaCodiceIva(risultato, ATipoRigo, ATipoDocumento);
}

// Reads the OSS regime of each VAT code in use and requires one single regime throughout. Every
// failed check is thrown inside the function and ends as text in AErrMsg with a false result, so
// the caller decides how to show it. A null rows dataset counts as coherent.
bool TDMISBas::ControllaCoerenzaAliquoteIva(int ATipoDocumento, int ATipoRegimeOSS, TDataSet *ADsTestaDoc,
                                            TDataSet *ADsRigheDoc, QString &AErrMsg)
{
    AErrMsg.clear();
    if (!ADsRigheDoc)
        return true;
    // The scan changes the filter and moves the current row of the caller's own dataset, so
    // filter, flag and position are kept for the restore at the end.
    const QString filtro = ADsRigheDoc->Filter();
    const bool filtrato = ADsRigheDoc->Filtered();
    const int posizione = ADsRigheDoc->RecNo();
    TXQuery *regimi = FDataSet->Query(QStringLiteral("qLeggiIvaRegimeOSS"));
    bool coerente = true;
    try {
        regimi->Close();
        regimi->Open();
        // A document repeats a few codes over many rows: each is searched once.
        QHash<QString, int> letti;
        const auto regimeCodice = [regimi, &letti](const QString &idIva) {
            if (const auto i = letti.constFind(idIva); i != letti.cend())
                return *i;
            // A code missing from the query stops the check with an error instead of counting as
            // regime 0.
            if (!regimi->Locate(QStringLiteral("IdIva"), idIva, {}))
                throw EXError(QStringLiteral("Errore in lettura codice Iva <%1>").arg(idIva));
            const int regime = InteroCampo(regimi, QStringLiteral("FlRiservatoOSS"));
            letti.insert(idIva, regime);
            return regime;
        };
        // Retail sales keep their deleted rows in the count.
        if (ATipoDocumento != 6 && ADsRigheDoc->FindField(QStringLiteral("Stato"))) {
            // This replaces the caller's own filter for the duration of the scan, so rows that
            // filter was hiding are examined too.
            ADsRigheDoc->SetFilter(QStringLiteral("Stato <> 3"));
            ADsRigheDoc->SetFiltered(true);
        }
        const QString causale = TestoCampo(ADsTestaDoc, QStringLiteral("IdCausale"));
        // Keeping the lowest and highest regime is enough to detect a mix: 1, 1, 1 gives 1 and 1
        // and passes, while 0, 0, 1 gives 0 and 1 and fails.
        int minimo = 0, massimo = 0;
        bool primo = true;
        // The fields are looked up once before the loop and then follow the current row.
        const TField *campoTipo = ADsRigheDoc->FindField(QStringLiteral("TipoRigo"));
        const TField *campoIva = ADsRigheDoc->FindField(QStringLiteral("IdIva"));
        for (ADsRigheDoc->First(); !ADsRigheDoc->Eof(); ADsRigheDoc->Next()) {
            // Rows of unknown type, rows of class 2 and rows without a VAT code have no say in the
            // regime.
            PTipoRigoDoc tipo = LeggiTipoRigoDoc(ATipoDocumento, causale, InteroCampo(campoTipo));
            const QString idIva = TestoCampo(campoIva);
            if (!tipo || tipo->FlClasseRigo == 2 || idIva.isEmpty())
                continue;
            const int regime = regimeCodice(idIva);
            // The first counted row sets both ends. Otherwise the starting 0 would act as a
            // regime, and a document with only regime 1 would look mixed.
            if (primo) {
                minimo = massimo = regime;
                primo = false;
            } else {
                minimo = std::min(minimo, regime);
                massimo = std::max(massimo, regime);
            }
        }
        // The head's expenses take part only under this setting, and they widen the same range as
        // the rows.
        if (ConfigDitta && ConfigDitta->SBAS01().FlTipoIvaSpeseAtt() == 1) {
            const TDateTime data = DataCampo(ADsTestaDoc, QStringLiteral("DataDocumento"));
            // Each pair links the head field holding an amount to the name of the fixed VAT code
            // used for it.
            const std::pair<const char *, const char *> spese[] = {{"SpeseIncasso", "IdIvaSpeseIncasso"},
                                                                   {"SpeseTrasporto", "IdIvaSpeseTrasporto"},
                                                                   {"SpeseImballo", "IdIvaSpeseImballo"},
                                                                   {"SpeseVarie", "IdIvaSpeseVarie"}};
            for (const auto &[importo, codice] : spese) {
                // The fixed code valid at the document's date is only a starting point: the EU
                // private customers' rule may replace it, and the regime is read from the code
                // that results.
                QString idIva = LeggiCodiceIvaFisso(QLatin1String(codice), data);
                TParamAssegnaIdIvaClienteUE p;
                p.IdCliente = TestoCampo(ADsTestaDoc, QStringLiteral("IdCliente"));
                p.IdDestinazione = InteroCampo(ADsTestaDoc, QStringLiteral("IdDestinazione"));
                p.FlTipoRegimeOSS = ATipoRegimeOSS;
                p.DataDocumento = data;
                RegoleIva().AssegnaIdIvaClientePrivatoUE(p, idIva);
                // An expense with no amount is left out, so its code cannot make the document
                // incoherent.
                if (ConfrontaValori(6, NumeroCampo(ADsTestaDoc, QLatin1String(importo)), 0) == 0 || idIva.isEmpty())
                    continue;
                const int regime = regimeCodice(idIva);
                minimo = std::min(minimo, regime);
                massimo = std::max(massimo, regime);
            }
        }
        if (minimo != massimo)
            throw EXError(QStringLiteral("Incoerenza tipo regime OSS/IOSS sulle aliquote Iva presenti nel documento"));
        // By now the two ends are equal, so minimo stands for the whole document. The comparison
        // with the document's own regime is made for types 1 and 6 only, and a negative
        // ATipoRegimeOSS turns it off.
        if ((ATipoDocumento == 1 || ATipoDocumento == 6) && ATipoRegimeOSS >= 0 && minimo != ATipoRegimeOSS)
            throw EXError(
                QStringLiteral("Incoerenza tipo regime OSS/IOSS tra il documento e le aliquote Iva presenti nelle righe"));
    } catch (const std::exception &e) {
        AErrMsg = TestoEccezione(e);
        coerente = false;
    }
    // The restore has its own try so that it runs after a failed check as well as after a good
    // one.
    try {
        regimi->Close();
        // The filter goes back before the position, because the saved row number was counted under
        // the caller's filter.
        ADsRigheDoc->SetFilter(filtro);
        ADsRigheDoc->SetFiltered(filtrato);
        // The position is set only if it still exists; 0, as for an empty dataset, is left alone.
        if (posizione > 0 && posizione <= ADsRigheDoc->RecordCount())
            ADsRigheDoc->SetRecNo(posizione);
    } catch (const std::exception &e) {
        // An error during the restore is reported only if the check had passed, so it does not
        // cover the first message.
        if (coerente)
            AErrMsg = TestoEccezione(e);
        coerente = false;
    }
    return coerente;
}

bool TDMISBas::ImpostaContiRigoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe)
{
    // A row that is not being edited is left alone, and this counts as success.
    if (!InModificaIva(tRighe))
        return true;
    try {
        // The four values are collected in locals and copied to the row only after the calculation
        // succeeds, so a refusal leaves the row's accounts as they were.
        QString conto, contoCCR, voceCR, commessa;
        if (!RegoleIva().CalcolaContiRigo(TipoDoc, tTesta, tRighe, conto, contoCCR, voceCR, commessa))
            return false;
        tRighe->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        tRighe->FieldByName(QStringLiteral("IdContoCCR"))->SetAsString(contoCCR);
        tRighe->FieldByName(QStringLiteral("IdVoceCR"))->SetAsString(voceCR);
        tRighe->FieldByName(QStringLiteral("IdCommessa"))->SetAsString(commessa);
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

void TDMISBas::ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData, int FlTipoDocumento)
{
    RegoleIva().ImpostaIdEsenzione(FlTipoAnagrafica, Testa, vvData, FlTipoDocumento);
}

int TDMISBas::CheckMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc)
{
    // The registries' answer is returned unchanged, with 0 as the last argument.
    return RegoleIva().CheckMultiEsenzione(IdContoTp, IdConto, vDataDoc, 0);
}

int TDMISBas::SelMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno)
{
    // With the letters' history switched off there is nothing to choose from and the result is 0.
    // Without a company configuration the selection still goes ahead.
    if (ConfigDitta && !ConfigDitta->BBAS05().FlStoricoLettIntento())
        return 0;
    IServiziContabilita *contabilita = ServiziContabilita();
    // The selection object comes from the accounting services and is released when the method
    // ends; without those services the result is 0, the same as no letter.
    std::unique_ptr<ISelezioneLettereIntento> scelta =
        contabilita ? contabilita->CreaSelezioneLettereIntento(nullptr) : nullptr;
    if (!scelta)
        return 0;
    // With one letter the loading has already taken it.
    if (scelta->InitPars(IdContoTp, IdConto, vDataDoc, Anno, 0) > 1)
        scelta->Mostra();
    // The key is read from the selection object whether or not the window was shown, so it must
    // still exist at this point.
    return scelta->KLettera();
}

QString TDMISBas::CalcolaDsEsenzione(const QString &IdIva, int IdLingua, const QString &NumLett, int NumProt,
                                     TDateTime DataLett, TDateTime DataProt)
{
    if (IdIva.isEmpty() || !DMIBase)
        return QString();
    TXlkTable *aliquote = DMIBase->Lookup(QStringLiteral("lkAliquoteIva"));
    if (!aliquote || !aliquote->Locate(QStringLiteral("IdIva"), IdIva, {}))
        return QString();
    const int tipoEsportazione = InteroCampo(aliquote, QStringLiteral("FlTipoEsportazione"));
    const int testo = InteroCampo(aliquote, QStringLiteral("IdTestoEsportazione"));
    // Either value at 0 means the code prints no exemption text.
    if (tipoEsportazione == 0 || testo == 0)
        return QString();
    TXlkTable *testi = DMIBase->Lookup(QStringLiteral("lkTestiStampe"));
    const QString chiave = QStringLiteral("CodStampa;IdLingua");
    // The wording is searched in the requested language first and then in language 0. With neither
    // present nothing is printed, not even the letter's reference.
    if (!testi || (!testi->Locate(chiave, QVariantList{testo, IdLingua}, {}) &&
                   !testi->Locate(chiave, QVariantList{testo, 0}, {})))
        return QString();
    QString ds = TestoCampo(testi, QStringLiteral("NoteTesta"));
    // Without a company configuration the reference to the letter is printed.
    const bool riferimento = !ConfigDitta || ConfigDitta->BBAS05().FlStRifLettera();
    // The reference needs a letter number and export type 1; other types keep the base wording
    // alone.
    if (riferimento && !NumLett.isEmpty() && tipoEsportazione == 1) {
        IServiziRegistri &regole = RegoleIva();
        const QString data = QStringLiteral("dd/mm/yyyy");
        // For letter 12 of 05/01/2024 with protocol 7 of 08/01/2024, the text goes on as voice
        // 144, "12", voice 145, "05/01/2024", voice 146, "7", voice 147, "08/01/2024", with single
        // blanks between them.
        const QChar b = QLatin1Char(' ');
        // The base wording runs straight into the first fixed text, as the prints expect.
        ds += regole.LeggiVoce(144, IdLingua) + b + NumLett + b + regole.LeggiVoce(145, IdLingua) + b +
              FormatDateTime(data, DataLett) + b + regole.LeggiVoce(146, IdLingua) + b + QString::number(NumProt) + b +
              regole.LeggiVoce(147, IdLingua) + b + FormatDateTime(data, DataProt);
    }
    return ds;
}

void TDMISBas::AssegnaCambioDocAcq(int FlTipoOp, int FlTipoCampo, const QString &IdDivisa, TDateTime DataReg,
                                   TDateTime DataDoc, TDataSet *dsTestaDoc)
{
    const int dataCambioAcq = ConfigDitta ? ConfigDitta->SBAS01().FlDataCambioAcq() : 0;
    // FlTipoCampo must match the date the company uses for the exchange rate, 0 for registration
    // and 1 for document. With the setting at 1, a call with FlTipoCampo 0 changes nothing. The
    // value 2 passes whatever the setting is.
    if (!InModificaIva(dsTestaDoc) || IdDivisa.isEmpty() || (FlTipoCampo != 2 && FlTipoCampo != dataCambioAcq))
        return;
    try {
        // The configured date is tried first, then the registration date, then the user's current
        // date. A setting other than 0 or 1 starts directly from the registration date.
        TDateTime dataCambio = 0;
        if (dataCambioAcq == 0)
            dataCambio = DataReg;
        else if (dataCambioAcq == 1)
            dataCambio = DataDoc;
        if (dataCambio == 0)
            dataCambio = DataReg;
        if (dataCambio == 0)
            dataCambio = UtenteCorrente().Data;
        if (!IsDivisaEstera(IdDivisa, DataReg)) {
            dsTestaDoc->FieldByName(QStringLiteral("DataCambio"))->SetAsDateTime(dataCambio);
            // For a currency that is not foreign the date is always refreshed, but the rate is set
            // to 1 only with FlTipoCampo 2; a mere date change leaves the rate in the head
            // untouched.
            if (FlTipoCampo == 2)
                dsTestaDoc->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
            return;
        }
        // The tests run left to right, so the question appears only when FlTipoOp is 1 and
        // FlTipoCampo is not 2. If the user refuses, both date and rate stay as they are.
        if (FlTipoOp == 0 || FlTipoCampo == 2 ||
            (FlTipoOp == 1 &&
             MostraMessaggio(QStringLiteral("Ricalcolo cambio ?"), mtConfirmation, mbYes | mbNo, 0) == mrYes)) {
            TDateTime data = 0;
            double cambio = 0;
            LeggiCambio(IdDivisa, dataCambio, 1, data, cambio);
            // The date stored is the one LeggiCambio gives back with the rate, not the date asked
            // for, so the head's date and rate belong together.
            dsTestaDoc->FieldByName(QStringLiteral("DataCambio"))->SetAsDateTime(data);
            dsTestaDoc->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio);
        }
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
}
