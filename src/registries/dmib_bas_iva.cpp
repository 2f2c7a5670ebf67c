// VAT codes of document rows and exemptions of document heads, the checks of VAT and exemption
// codes, split payment, and the EU one-stop-shop regimes (OSS, IOSS) of distance sales to private
// customers, whose VAT codes and accounts follow the customer's EU country.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"
#include "registries/dmib_bas_iva_interno.h"

#include "base/ui_services.h"
#include "context/config/config_bbas01.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_sbas03.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/tipi_database.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/routine_controlli.h"

#include <QRegularExpression>

using namespace BbasComune;

// --------------------------------------------------------------------------- shared helpers

namespace BbasIva
{

// Apri looks the value up by this name, so it must match a parameter of the statement. A null
// string may be passed here: Apri turns it into an empty text when it binds.
TValoreSql VS(const QString &nome, const QString &v)
{
    return {nome, TValoreSql::Testo, v};
}
TValoreSql VI(const QString &nome, int v)
{
    return {nome, TValoreSql::Intero, v};
}
TValoreSql VF(const QString &nome, double v)
{
    return {nome, TValoreSql::Reale, v};
}
TValoreSql VD(const QString &nome, TDateTime v)
{
    return {nome, TValoreSql::Data, v};
}

// The queries here go through one cycle: close, set the text, bind, open. With an empty sql the
// dataset keeps the statement it already has, as in IsCodiceIsoCEE. The caller reads the rows and
// closes the dataset again.
void Apri(TXSQLDataSet &ds, const QList<TValoreSql> &valori, const QString &sql)
{
    ds.Close();
    if (!sql.isEmpty() && ds.CommandText() != sql)
        ds.SetCommandText(sql);
    for (const TValoreSql &v : valori) {
        TParam &p = ds.Params.ParamByName(v.Nome);
        switch (v.Tipo) {
        case TValoreSql::Testo: {
            p.DataType = ftWideString;
            const QString t = v.Valore.toString();
            // A null QString becomes an empty text. In SQL a comparison with NULL matches no row,
            // so an unset code bound as NULL could not find the rows where that column is blank.
            p.SetAsString(t.isNull() ? QStringLiteral("") : t);
            break;
        }
        case TValoreSql::Intero: p.SetAsInteger(v.Valore.toInt()); break;
        case TValoreSql::Reale: p.SetAsFloat(v.Valore.toDouble()); break;
        case TValoreSql::Data: p.SetAsDateTime(v.Valore.toDouble()); break;
        }
    }
    ds.Open();
}

// For "@IdIva nvarchar(3)" the batch gets "DECLARE @IdIva nvarchar(3)" and "SET @IdIva = :IdIva"
// ahead of the SELECT, while SQLite gets the SELECT with ":IdIva" in place of "@IdIva". Either way
// the parameters keep the same names, so the caller binds them in the same way. A null db takes
// the SQL Server form.
QString TestoConVariabili(const TXDatabase *db, const QStringList &dichiarazioni, const QString &select)
{
    static const QRegularExpression variabile(QStringLiteral("@(\\w+)"));
    if (db && IsSQLite(db->TipoDataBase())) {
        QString s = select;
        return s.replace(variabile, QStringLiteral(":\\1"));
    }
    QStringList righe{QStringLiteral("DECLARE ") + dichiarazioni.join(QStringLiteral(", "))};
    for (const QString &d : dichiarazioni) {
        // The name runs up to the first blank, without its leading @: "@FlTipoRegime int" gives
        // "FlTipoRegime". A declaration must therefore start with @ and have a blank before its
        // type.
        const QString nome = d.section(QLatin1Char(' '), 0, 0).mid(1);
        // A variable can be used several times in the SELECT while its parameter stands once in
        // the batch, as with @FlTipoRegime in AssegnaIdIvaClientePrivatoUE.
        righe << QStringLiteral("SET @") + nome + QStringLiteral(" = :") + nome;
    }
    righe << select;
    return righe.join(QLatin1Char('\n'));
}

} // namespace BbasIva

using namespace BbasIva;

namespace
{

// The VAT code's row of the company's lookup; null when the code is not there.
TXlkTable *AliquotaIva(const QString &IdIva)
{
    if (IdIva.trimmed().isEmpty())
        return nullptr;
    TXlkTable &lk = LookupDitta(QStringLiteral("lkAliquoteIva"));
    // Locate moves the row of the lookup itself, so the pointer returned shows the code found
    // until the next search in lkAliquoteIva. Read what is needed from it before calling again.
    return lk.Locate(QStringLiteral("IdIva"), IdIva.trimmed(), {}) ? &lk : nullptr;
}

// The rate is compared after rounding to two decimals, so that a remainder of the floating-point
// value does not count as a rate: 0.004 is zero, 0.01 is not.
bool AliquotaZero(double aliquota)
{
    return Arrotonda(2, aliquota) == 0;
}

// A dataset that is being edited keeps its edit open, and the caller posts it. A browsing one is
// put in edit and posted here, so the change is complete on return. A dataset without the field is
// left alone.
void ScriviTesto(TDataSet *ds, const QString &campo, const QString &valore)
{
    TField *f = ds->FindField(campo);
    if (!f)
        return;
    const bool daModificare = ds->State() != dsEdit && ds->State() != dsInsert;
    if (daModificare)
        ds->Edit();
    f->SetAsString(valore);
    if (daModificare)
        ds->Post();
}

} // namespace

// --------------------------------------------------------------------------- row VAT codes

QString TDMIBbas::AssegnaIdIvaBase(const QString &IdIva, int TipoRigo, int TipoDoc)
{
    // The code passed in is the answer unless the row type belongs to class 1, 4 or 5 and the VAT
    // code names a replacement for such rows. Each failed lookup on the way returns it unchanged,
    // so callers need no check of their own.
    QString risultato = IdIva;
    if (TipoDoc < 0 || TipoRigo <= 0)
        return risultato;
    PTipoRigoDoc tipo = LeggiTipoRigoDoc(TipoDoc, QString(), TipoRigo);
    if (!tipo || (tipo->FlClasseRigo != 1 && tipo->FlClasseRigo != 4 && tipo->FlClasseRigo != 5))
        return risultato;
    TXlkTable *iva = AliquotaIva(IdIva);
    if (!iva)
        return risultato;
    // Class 5 takes its replacement from IdIvaOmaggioImpIva, classes 1 and 4 from IdIvaOmaggioImp.
    // A blank column means that the code has no replacement and stays as it is.
    const QString omaggio = Testo(iva, tipo->FlClasseRigo == 5 ? QStringLiteral("IdIvaOmaggioImpIva")
                                                               : QStringLiteral("IdIvaOmaggioImp"))
                                .trimmed();
    return omaggio.isEmpty() ? risultato : omaggio;
}

// Chooses between the exemption and the product's own VAT code, then hands the choice to
// AssegnaIdIvaBase, which may still replace it because of the row type. Without a known product
// the exemption is used; without an exemption, or with one that is not in the lookup, the
// product's code is used.
QString TDMIBbas::AssegnaIdEsenzioneBase(const QString &IdEsenzione, const QString &IdProdotto, int TipoRigo,
                                         int TipoDoc)
{
    TXlkTable &articoli = LookupDitta(QStringLiteral("lkArticoli"));
    if (IdProdotto.trimmed().isEmpty() || !articoli.Locate(QStringLiteral("IdProdotto"), IdProdotto, {}))
        return AssegnaIdIvaBase(IdEsenzione, TipoRigo, TipoDoc);
    const QString ivaProdotto = Testo(&articoli, QStringLiteral("IdIva")).trimmed();
    const int esclusoAgevolazione = Intero(&articoli, QStringLiteral("FlEsclAgIva"));
    if (IdEsenzione.trimmed().isEmpty())
        return AssegnaIdIvaBase(ivaProdotto, TipoRigo, TipoDoc);
    TXlkTable *esenzione = AliquotaIva(IdEsenzione);
    if (!esenzione)
        return AssegnaIdIvaBase(ivaProdotto, TipoRigo, TipoDoc);
    QString risultato = IdEsenzione;
    // An exemption with a rate above zero is a reduced rate, and a product with FlEsclAgIva 1 does
    // not get it: with an exemption at 10 and a product at 22, such a product stays at 22. An
    // exemption at zero applies to it all the same.
    if (!AliquotaZero(Numero(esenzione, QStringLiteral("Aliquota"))) && esclusoAgevolazione == 1) {
        risultato = ivaProdotto;
    } else if (ConfigDitta && ConfigDitta->SBAS01().FlUsaCodiceIvaAlZero()) {
        // Under this setting a product whose own rate is already zero keeps its own code, so the
        // row shows the product's reason for the zero rate and not the customer's. This search
        // moves the lookup off the exemption, whose rate has been read by now.
        TXlkTable *propria = AliquotaIva(ivaProdotto);
        if (propria && AliquotaZero(Numero(propria, QStringLiteral("Aliquota"))))
            risultato = ivaProdotto;
    }
    return AssegnaIdIvaBase(risultato, TipoRigo, TipoDoc);
}

// --------------------------------------------------------------------------- head exemptions

void TDMIBbas::BBAS_ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData,
                                       int FlTipoDocumento)
{
    // The steps below work on E and may replace what an earlier step chose, so their order is the
    // precedence: account, destination, account invoiced, and last the causal, which fills a gap
    // but replaces nothing. The head is written once, at the end.
    if (!Testa || !Testa->FindField(QStringLiteral("IdEsenzione")))
        return;
    TXlkTable &conti =
        LookupDitta(FlTipoAnagrafica == 0 ? QStringLiteral("lkClienti") : QStringLiteral("lkFornitori"));
    // The columns of the head decide which account fields are read, while FlTipoAnagrafica decides
    // which lookup is searched and which account type is assumed when the head has none.
    const bool cliente = Testa->FindField(QStringLiteral("IdCliente")) != nullptr;
    const QString idConto =
        Testo(Testa, cliente ? QStringLiteral("IdCliente") : QStringLiteral("IdFornitore"));
    QString idContoTp =
        Testo(Testa, cliente ? QStringLiteral("IdClienteTp") : QStringLiteral("IdFornitoreTp"));
    if (idContoTp.trimmed().isEmpty())
        idContoTp = FlTipoAnagrafica == 0 ? QStringLiteral("CL") : QStringLiteral("FO");
    const QString iniziale = Testo(Testa, QStringLiteral("IdEsenzione"));
    QString E = iniziale;
    auto letteraValida = [&](TDataSet *riga) {
        return BBAS_LettIntentoValida(vvData, riga, FlTipoAnagrafica, 0);
    };

    // 1. The account's exemption, unless the head already draws on a letter of the history.
    const bool letteraAssegnata = ConfigDitta && ConfigDitta->BBAS05().FlStoricoLettIntento() &&
                                  Testa->FindField(QStringLiteral("KLettera")) &&
                                  Intero(Testa, QStringLiteral("KLettera")) != 0;
    if (!letteraAssegnata && !idConto.trimmed().isEmpty() &&
        conti.Locate(QStringLiteral("IdConto"), idConto, {})) {
        const QString delConto = Testo(&conti, QStringLiteral("IdEsenzione"));
        // Codes that differ in case or trailing blanks count as equal, so the head keeps its own
        // spelling and is not rewritten for that. An account without an exemption empties the one
        // on the head.
        if (!StessoCodice(delConto, Testo(Testa, QStringLiteral("IdEsenzione"))))
            E = delConto;
        // The letter is checked even when the code equals the one on the head, because the
        // document date may have left the letter's validity.
        if (!delConto.trimmed().isEmpty() && !letteraValida(&conti))
            E.clear();
    }
    // 2. The destination's own exemption.
    const int destinazione = Intero(Testa, QStringLiteral("IdDestinazione"));
    if (destinazione > 0) {
        TXlkTable &dest = LookupDitta(QStringLiteral("lkDestinazioni"));
        // Destination numbers are searched together with the account type and account, hence the
        // CL or FO filled in above when the head has no type.
        if (dest.Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                        QVariantList{idContoTp, idConto, destinazione}, {})) {
            const QString delDest = Testo(&dest, QStringLiteral("IdEsenzione"));
            // A destination without an exemption leaves the account's choice standing. One whose
            // letter is not valid clears E and does not fall back to the account's code.
            if (!delDest.trimmed().isEmpty() && !StessoCodice(delDest, E)) {
                E = delDest;
                if (!letteraValida(&dest))
                    E.clear();
            }
        }
    }
    // 3. The account invoiced.
    const QString fatturato = Testo(Testa, QStringLiteral("IdClienteFatt"));
    if (!fatturato.trimmed().isEmpty() && conti.Locate(QStringLiteral("IdConto"), fatturato, {})) {
        const QString delFatturato = Testo(&conti, QStringLiteral("IdEsenzione"));
        // Unlike the destination, an invoiced account without an exemption does clear E: the
        // invoice goes to that account, so the exemption of the other one does not carry over.
        if (!StessoCodice(delFatturato, E)) {
            E = delFatturato;
            if (!delFatturato.trimmed().isEmpty() && !letteraValida(&conti))
                E.clear();
        }
    }
    // 4. The purchase causal's code, only into an empty exemption.
    const QString causale = Testo(Testa, QStringLiteral("IdCausale"));
    if (FlTipoDocumento >= 11 && !causale.trimmed().isEmpty()) {
        // Type 13 reads lkCausFattAut and type 21 lkCLVCausaliFatture; the other types from 11 up
        // read lkCausFattFor.
        const QString nome = FlTipoDocumento == 13   ? QStringLiteral("lkCausFattAut")
                             : FlTipoDocumento == 21 ? QStringLiteral("lkCLVCausaliFatture")
                                                     : QStringLiteral("lkCausFattFor");
        TXlkTable &causali = LookupDitta(nome);
        if (causali.Locate(QStringLiteral("IdCausale"), causale, {})) {
            const QString ivaCausale = Testo(&causali, QStringLiteral("IdIva"));
            if (!ivaCausale.trimmed().isEmpty() && E.trimmed().isEmpty())
                E = ivaCausale;
        }
    }
    // 5. Written only on a change, so that an unchanged head is not marked as edited.
    if (E != iniziale)
        ScriviTesto(Testa, QStringLiteral("IdEsenzione"), E);
}

// --------------------------------------------------------------------------- checks

bool TDMIBbas::CheckEsenzioneAcquisti(const QString &IdIva)
{
    if (TXlkTable *iva = AliquotaIva(IdIva); iva && Intero(iva, QStringLiteral("FlTipoPlafond")) != 0)
        return true;
    const QString propria = ConfigDitta ? ConfigDitta->BBAS05().IdIva().trimmed() : QString();
    // The test for an empty setting is needed: without it a blank IdIva would equal the unset code
    // and pass.
    return !propria.isEmpty() && StessoCodice(propria, IdIva);
}

// On success dsIva stays on the row of the code, and ValidaIdEsenzione goes on to read the rate
// from it. With CrtlObs set, a code whose FlUtilizzo is not 0 passes if the user agrees; the
// answer offered by default is No.
bool TDMIBbas::ValidaIdIva(TDataSet *dsIva, const QString &IdIva, bool CrtlObs)
{
    if (!dsIva || !dsIva->Locate(QStringLiteral("IdIva"), IdIva, {})) {
        MostraAvviso(QStringLiteral("Aliquota Iva <") + IdIva + QStringLiteral("> non esistente"));
        return false;
    }
    if (CrtlObs && Intero(dsIva, QStringLiteral("FlUtilizzo")) != 0)
        return Ui().Domanda(QStringLiteral("Aliquota Iva <") + IdIva +
                                QStringLiteral("> obsoleta. Proseguo ?"),
                            TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) == TRispostaUi::Si;
    return true;
}

// A rate other than zero does not refuse the code; at most it brings a message. The result is
// false when the code does not exist or the user declines an obsolete one.
bool TDMIBbas::ValidaIdEsenzione(const QString &IdEsenzione, int FlTipoDocumento)
{
    if (IdEsenzione.trimmed().isEmpty())
        return true;
    TXlkTable &iva = LookupDitta(QStringLiteral("lkAliquoteIva"));
    if (!ValidaIdIva(&iva, IdEsenzione, true))
        return false;
    if (AliquotaZero(Numero(&iva, QStringLiteral("Aliquota"))))
        return true;
    const bool acquisti = (FlTipoDocumento >= 10 && FlTipoDocumento <= 14) ||
                          (FlTipoDocumento >= 20 && FlTipoDocumento <= 22) || FlTipoDocumento == -2;
    if (acquisti && Intero(&iva, QStringLiteral("FlLiquidazione")) == 2)
        return true;
    const int controllo = ConfigDitta ? ConfigDitta->BBAS01().FlTipoControlloEsenzione() : 0;
    // Setting 0, also assumed without a configuration, shows the message for every document type
    // that gets here. Setting 1 shows it when the type is negative: type 1 passes silently, type
    // -1 does not. Other settings show nothing.
    if (controllo == 0 || (controllo == 1 && FlTipoDocumento < 0))
        MostraInformazione(
            QStringLiteral("Attenzione: l'aliquota dell'esenzione <%1> ha un valore diverso da 0")
                .arg(IdEsenzione));
    return true;
}

bool TDMIBbas::IsCodiceIsoCEE(const QString &IdIso)
{
    const QString iso = IdIso.trimmed();
    if (iso.isEmpty())
        return false;
    // Italy is answered without a query, so the result for IT does not depend on the country
    // table.
    if (iso.compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0)
        return true;
    TXSQLDataSet &q = *SQL(QStringLiteral("qCheckIsoCee"));
    Apri(q, {VS(QStringLiteral("IdIso"), iso)});
    const bool cee = !q.Eof() && Intero(&q, QStringLiteral("FlMembroCEE")) == 1;
    q.Close();
    return cee;
}

// --------------------------------------------------------------------------- split payment

TDateTime TDMIBbas::DataInizioSplitPayment(const QString &IdContoTp, const QString &IdConto,
                                           TDateTime DataElab)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLeggiDateContiSP"));
    Apri(q, {VS(QStringLiteral("IdContoTP"), IdContoTp), VS(QStringLiteral("IdConto"), IdConto),
             VD(QStringLiteral("DataElab"), DataElab)});
    // Zero stands for no start date, and CheckDataInSplitPayment relies on it. The date is read
    // before the dataset is closed.
    const TDateTime inizio = q.Eof() ? 0 : Data(&q, QStringLiteral("DataInizio"));
    q.Close();
    return inizio;
}

// Suppliers (FO) follow one start date from the company's settings, customers (CL) the dates kept
// for the account; other account types are outside split payment. The start day itself counts as
// inside.
bool TDMIBbas::CheckDataInSplitPayment(const QString &IdContoTp, const QString &IdConto, TDateTime DataElab)
{
    const QString tp = IdContoTp.trimmed().toUpper();
    if (tp == QLatin1String("FO")) {
        const TDateTime inizio = ConfigDitta ? ConfigDitta->BCGE01().DataInizioSplitPayment() : 0;
        return inizio != 0 && inizio <= DataElab;
    }
    if (tp == QLatin1String("CL"))
        return DataInizioSplitPayment(IdContoTp, IdConto, DataElab) != 0;
    return false;
}

// --------------------------------------------------------------------------- OSS regimes

bool TDMIBbas::CheckIsDocumentoVendita(int AFlTipoDocumento)
{
    switch (AFlTipoDocumento) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
    case 101: return true;
    default: return false;
    }
}

void TDMIBbas::MostraComboRegimeOSS(TKComboBox *AComboRegime)
{
    if (!AComboRegime)
        return;
    const TDateTime oss = ConfigDitta ? ConfigDitta->SBAS03().DataInizioOSS() : 0;
    const TDateTime ioss = ConfigDitta ? ConfigDitta->SBAS03().DataInizioIOSS() : 0;
    const bool visibile = oss != 0 || ioss != 0;
    AComboRegime->setVisible(visibile);
    if (!visibile)
        return;
    // At least one regime has a start date here, so at most one entry has to go: value 1 (OSS)
    // when OSS has no date, value 2 (IOSS) when IOSS has none. With both dates set the two entries
    // stay.
    if (oss == 0)
        EliminaValoreCombo(*AComboRegime, QStringLiteral("1"));
    else if (ioss == 0)
        EliminaValoreCombo(*AComboRegime, QStringLiteral("2"));
}

bool TDMIBbas::IsDataValidaOSS(TDateTime AData)
{
    const TDateTime inizio = ConfigDitta ? ConfigDitta->SBAS03().DataInizioOSS() : 0;
    // Zero means that the regime was not taken up. It has to be ruled out first, since 0 would
    // come before any normal document date and pass the comparison.
    return inizio != 0 && inizio <= AData;
}

bool TDMIBbas::IsDataValidaIOSS(TDateTime AData)
{
    const TDateTime inizio = ConfigDitta ? ConfigDitta->SBAS03().DataInizioIOSS() : 0;
    return inizio != 0 && inizio <= AData;
}

QString TDMIBbas::NazioneClientePrivatoUE(const QString &IdCliente, int IdDestinazione)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLGetNazioneClientePrivatoUE"));
    Apri(q,
         {VI(QStringLiteral("IdDestinazione"), IdDestinazione), VS(QStringLiteral("IdCliente"), IdCliente)});
    QString nazione;
    if (!q.Eof()) {
        const QString cliente = Testo(&q, QStringLiteral("IdNazioneCli")).trimmed();
        const QString destinazione = Testo(&q, QStringLiteral("IdNazioneDest")).trimmed();
        // Without a destination, or with one that has no country, the customer's country counts.
        // Otherwise IdNazioneDestValida is taken, and it may be empty: the callers then treat the
        // sale as outside the regimes and do not go back to the customer's country.
        if (IdDestinazione == 0 || destinazione.isEmpty())
            nazione = cliente;
        else
            nazione = Testo(&q, QStringLiteral("IdNazioneDestValida")).trimmed();
    }
    q.Close();
    return nazione;
}

int TDMIBbas::CalcolaTipoRegimeOSSDocumento(const QString &AIdCliente, int AIdDestinazione,
                                            TDateTime ADataDocumento)
{
    if (NazioneClientePrivatoUE(AIdCliente, AIdDestinazione).isEmpty())
        return 0;
    // OSS is tried first, so a date on which both regimes are in force gives 1.
    if (IsDataValidaOSS(ADataDocumento))
        return 1;
    if (IsDataValidaIOSS(ADataDocumento))
        return 2;
    return 0;
}

int TDMIBbas::GetTipoRegimeOSSDocumento(int ATipoDocumento, TDataSet *ADsTestaDoc)
{
    // Of the sales types, 1 and 6 carry a regime on the head. The others give -1, which the query
    // of AssegnaIdIvaClientePrivatoUE reads as any regime, whereas 0 makes that method leave the
    // code alone.
    if (!CheckIsDocumentoVendita(ATipoDocumento) || (ATipoDocumento != 1 && ATipoDocumento != 6))
        return -1;
    return Intero(ADsTestaDoc, QStringLiteral("FlTipoRegimeOSS"));
}

// AIdIva holds the domestic code on entry and the code of the customer's country on return. It
// stays unchanged when no regime is in force, the customer has no country in
// NazioneClientePrivatoUE, or no row fits.
void TDMIBbas::AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE &AParametri, QString &AIdIva)
{
    if (AIdIva.trimmed().isEmpty() || AParametri.FlTipoRegimeOSS == 0)
        return;
    const bool oss = IsDataValidaOSS(AParametri.DataDocumento);
    const bool ioss = IsDataValidaIOSS(AParametri.DataDocumento);
    if (!oss && !ioss)
        return;
    const QString nazione = NazioneClientePrivatoUE(AParametri.IdCliente, AParametri.IdDestinazione);
    if (nazione.isEmpty())
        return;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLLeggiCodiceIvaNazioneUE"));
    // A row for the customs tariff comes before the general one with a blank tariff, because
    // IdTariffa is sorted downwards and TOP 1 keeps the first. For tariff 6109, a row with 6109
    // beats the blank one, which serves when there is no such row.
    const QString sql = TestoConVariabili(
        q.SQLConnection(),
        {QStringLiteral("@IdNazione nvarchar(3)"), QStringLiteral("@IdIva nvarchar(3)"),
         QStringLiteral("@IdTariffa nvarchar(8)"), QStringLiteral("@FlTipoRegime int"),
         QStringLiteral("@DataElab datetime")},
        QStringLiteral(
            "SELECT TOP 1 FlTipoRegime, IdIvaNazione FROM CodiciIvaNazione WHERE IdNazione = @IdNazione AND "
            "IdIva = @IdIva AND (IdTariffa = @IdTariffa OR IdTariffa = N'') AND (FlTipoRegime = "
            "@FlTipoRegime OR @FlTipoRegime = -1) AND @DataElab BETWEEN DataInizio AND DataFine ORDER BY "
            "IdTariffa DESC, FlTipoRegime, DataFine, DataInizio"));
    Apri(q,
         {VS(QStringLiteral("IdNazione"), nazione), VS(QStringLiteral("IdIva"), AIdIva.trimmed()),
          VS(QStringLiteral("IdTariffa"), AParametri.IdTariffaDogana),
          VI(QStringLiteral("FlTipoRegime"), AParametri.FlTipoRegimeOSS),
          VD(QStringLiteral("DataElab"), AParametri.DataDocumento)},
         sql);
    if (!q.Eof()) {
        const int regime = Intero(&q, QStringLiteral("FlTipoRegime"));
        const QString codice = Testo(&q, QStringLiteral("IdIvaNazione")).trimmed();
        // With regime -1 the query can return a row of either regime, so the regime of the row
        // found must itself be in force on the document date before its code is used.
        if ((regime == 1 && oss) || (regime == 2 && ioss))
            AIdIva = codice;
    }
    q.Close();
}

QString TDMIBbas::GetContoIvaOSS(int AFlTipoRegime, const QString &AIdContoIva, const QString &AIdCausaleCont)
{
    // Regimes 1 and 2 have fixed accounts of their own, looked up with the accounting causal. For
    // other values, 0 and -1 among them, the caller's VAT account stays.
    if (AFlTipoRegime == 1)
        return LeggiContoFisso(QStringLiteral("IdIvaVenditeOSS"), AIdCausaleCont);
    if (AFlTipoRegime == 2)
        return LeggiContoFisso(QStringLiteral("IdIvaVenditeIOSS"), AIdCausaleCont);
    return AIdContoIva;
}
