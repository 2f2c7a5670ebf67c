// Registry validations and descriptions of the base-registries rules module: destinations, fiscal
// years, customs tariffs, nations, agents, e-mail addresses, postcodes, tax codes, the credit
// position of an account and the descriptions of codes in a language.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

using namespace BbasComune;

namespace
{

// A code field checked against a lookup of the company context on the lookup's own key column;
// a refusal raises "<label> <value> non valida".
void ValidaCodiceCampo(TField *campo, const QString &lookup, const QString &chiave, bool accettaVuoto)
{
    // A missing field is reported as an exception, not as a refusal of a value, because without
    // the field there is neither a label nor a text to put in the message.
    if (!campo)
        throw EXError(QStringLiteral("Campo da controllare non indicato"));
    if (!ValidaCampoLookup(LookupDitta(lookup), *campo, accettaVuoto, chiave, DataLavoro(), true))
        throw EXError(campo->DisplayLabel() + QStringLiteral(" <") + campo->AsString() +
                      QStringLiteral("> non valida"));
}

} // namespace

// The checks run in a fixed order: the destination exists, it is not obsolete at the document's
// date, and it has the requested type. The first failure ends the method. Each failure shows a
// warning, except a null dataset and a requested type outside 0 to 3, which give a silent false.
// On success the dataset stays on the row found, so the caller can read from it.
bool TDMIBbas::TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                                int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest)
{
    if (!TDestinazioni)
        return false;
    // A zero date stands for no date: the current user's date takes its place and, when that is
    // zero too, today's. The obsolescence test below therefore has a date to compare with.
    if (DataDoc == 0)
        DataDoc = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
    const bool fornitore = CodiceTp.compare(QStringLiteral("FO"), Qt::CaseInsensitive) == 0;
    const QString parola = fornitore ? QStringLiteral("provenienza") : QStringLiteral("destinazione");
    // The second word serves the message of type 0 alone. For suppliers both words are
    // "provenienza"; for the other account types the message pairs "destinazione" with "consegna".
    const QString parola2 = fornitore ? QStringLiteral("provenienza") : QStringLiteral("consegna");
    const QString numero = QString::number(IdDestinazione);

    // A stale row would answer for a destination changed since: the search reads it afresh.
    AnnullaChiudiDataSet(*TDestinazioni);
    TDestinazioni->Close();
    // The destination number is searched together with the account type and code, since the same
    // number can belong to several accounts.
    if (!TDestinazioni->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                               QVariantList{CodiceTp, Codice, IdDestinazione}, {})) {
        MostraAvviso(QStringLiteral("Codice %1 <%2> non esistente").arg(parola, numero));
        return false;
    }
    TField *utilizzo = TDestinazioni->FindField(QStringLiteral("FlUtilizzo"));
    TField *obsoleto = TDestinazioni->FindField(QStringLiteral("DataObsoleto"));
    // A destination flagged as used up is refused at once when it has no obsolescence date; with a
    // date, it is refused from that day on. With 10 March as the obsolescence date, a document of
    // 9 March passes and one of 10 March is refused. A dataset without the flag's column skips
    // this check.
    if (utilizzo && utilizzo->AsInteger() != 0) {
        const bool senzaData = !obsoleto || obsoleto->IsNull() || obsoleto->AsDateTime() == 0;
        if (senzaData || obsoleto->AsDateTime() <= DataDoc) {
            MostraAvviso(QStringLiteral("La %1 <%2> risulta obsoleta").arg(parola, numero));
            return false;
        }
    }
    // A negative requested type means that any type will do, so the row is accepted here.
    if (CtrlTipoDest < 0)
        return true;
    TField *tipo = TDestinazioni->FindField(QStringLiteral("FlTipo"));
    // A dataset without the type column cannot confirm the requested type, so it falls through to
    // the refusal.
    if (tipo && tipo->AsInteger() == CtrlTipoDest)
        return true;
    switch (CtrlTipoDest) {
    case 0:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo %3 merce ").arg(parola, numero, parola2));
        break;
    case 1: MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo sede legale").arg(parola, numero)); break;
    case 2:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo sede amministrativa").arg(parola, numero));
        break;
    case 3:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo presentazione effetti").arg(parola, numero));
        break;
    default: break;
    }
    return false;
}

// The position counts from 1 because 0 is the answer for a year that is not loaded: a match in
// DatiProtCont[0] gives 1. Subtract 1 before using the result as an index. If a year were present
// twice, the first entry would win.
int TDMIBbas::GetPosizioneEsercizio(int esercizio)
{
    for (int i = 0; i < NumDatiProtCont; ++i)
        if (DatiProtCont[i].Esercizio == esercizio)
            return i + 1;
    return 0;
}

// Like ValidaNazione, this reports a refused code by an exception and not by a return value, so
// the caller's following steps run only when the code was accepted.
void TDMIBbas::ValidaTariffaDoganale(TField *ACampoCodice, bool AAccettaVuoto)
{
    ValidaCodiceCampo(ACampoCodice, QStringLiteral("lkTariffeDog"), QStringLiteral("IdTariffa"),
                      AAccettaVuoto);
}

void TDMIBbas::ValidaNazione(TField *ACampoCodice, bool AAccettaVuoto)
{
    ValidaCodiceCampo(ACampoCodice, QStringLiteral("lkNazioni"), QStringLiteral("IdNazione"), AAccettaVuoto);
}

// Unlike the tariff and nation checks, a refused agent gives a warning and false, not an
// exception. A null field gives false without a message.
bool TDMIBbas::TestCodiceAgente(TField *CampoAgente, bool AccettaNullo)
{
    if (!CampoAgente)
        return false;
    TXlkTable &agenti = LookupDitta(QStringLiteral("lkAgenti"));
    // The text is taken before the validation runs, so the warnings and the empty test below refer
    // to the code as it was on entry.
    const QString codice = CampoAgente->AsString();
    if (!ValidaCampoLookup(agenti, *CampoAgente, AccettaNullo, QStringLiteral("IdAgente"), DataLavoro(),
                           true)) {
        MostraAvviso(QStringLiteral("Codice agente <") + codice + QStringLiteral("> non valido"));
        return false;
    }
    // An empty field located nothing: there is no agent to look at.
    if (codice.isEmpty() ||
        Config(QStringLiteral("BPRA"), QStringLiteral("01"), QStringLiteral("FlCapoArea"), 0) == 0)
        return true;
    // This reads the row on which the validation above left the lookup, so no other search on
    // lkAgenti may come between the two. Type 2 is refused only when the FlCapoArea setting is on;
    // with the setting at 0 the method has already returned true.
    if (Intero(&agenti, QStringLiteral("FlTipoAgente")) == 2) {
        MostraAvviso(QStringLiteral("Il codice agente <") + codice +
                     QStringLiteral("> non può essere quello di un capoarea"));
        return false;
    }
    return true;
}

// An empty result means either that no row exists for this table, code and language or that the
// description itself is empty. There is no fallback to another language here, so the caller must
// choose one.
QString TDMIBbas::LeggiDescrizioneLingua(const QString &Tabella, const QString &Codice, int IdLingua)
{
    TXlkTable &descrizioni = LookupDitta(QStringLiteral("lkDescrLingua"));
    if (!descrizioni.Locate(QStringLiteral("Tabella;Codice;IdLingua"),
                            QVariantList{Tabella, Codice, IdLingua}, {}))
        return QString();
    return Testo(&descrizioni, QStringLiteral("Descrizione"));
}

// The result is a code: -1 when balances are not managed or the account has no balance row, 3 when
// the exposure is zero, 1 when there is no credit limit, 2 when the exposure exceeds the limit and
// 0 when it is within it.
int TDMIBbas::TestStatoAmm(const QString &AIdContoTp, const QString &AIdConto, double AValoreAggiuntivo)
{
    if (Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlGesSaldiCliFor"), 0) <= 0)
        return -1;
    TXlkTable &saldi = LookupDitta(QStringLiteral("lkSaldiCliFor"));
    if (!saldi.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{AIdContoTp, AIdConto}, {}))
        return -1;
    // Customers weigh by their own settings; suppliers, and any other kind, by the suppliers'.
    const bool cliente = StessoCodice(AIdContoTp, QStringLiteral("CL"));
    // The setting's name is the given root plus C or F, so "FlOrdini" becomes "FlOrdiniC" for a
    // customer. A setting that is absent weighs 0 and leaves its amount out of the exposure.
    const auto peso = [cliente](const char *radice) {
        return Config(QStringLiteral("SBAS"), QStringLiteral("02"),
                      QLatin1String(radice) + (cliente ? QLatin1Char('C') : QLatin1Char('F')), 0);
    };
    // With weights 1, 0, 1 and 1, an added value of 100, orders of 500, deliveries to invoice of
    // 200, invoices of 300 and an open amount of 50 give 100 + 500 + 0 + 300 + 50 = 950. A limit
    // of 900 then gives 2, and a limit of 1000 gives 0.
    const double esposizione = AValoreAggiuntivo +
                               Numero(&saldi, QStringLiteral("MonteOrdini")) * peso("FlOrdini") +
                               Numero(&saldi, QStringLiteral("DaFatturare")) * peso("FlDdt") +
                               Numero(&saldi, QStringLiteral("Fatturato")) * peso("FlFatture") +
                               Numero(&saldi, QStringLiteral("Scoperto")) * peso("FlScoperto");
    const double fido = Numero(&saldi, QStringLiteral("Fido"));
    // Zero exposure is tested before the missing limit, so an account with neither gets 3 and not
    // 1.
    if (ConfrontaValori(6, esposizione, 0) == 0)
        return 3;
    if (ConfrontaValori(6, fido, 0) == 0)
        return 1;
    // The comparison is strict: an exposure equal to the limit still counts as within it.
    if (ConfrontaValori(6, esposizione, fido) > 0)
        return 2;
    return 0;
}

bool TDMIBbas::TestIndirizzoEMail(const QString &vCampo)
{
    return vCampo.contains(QLatin1Char('@'));
}

// The reason for a refusal goes into ErrorMex and nothing is shown here, so the caller decides how
// to present it. An empty nation or postcode passes, as there is nothing to compare. For Italy the
// length alone is checked, spaces included, not whether the characters are digits.
bool TDMIBbas::TestStrutturaCAP(const QString &IdNazione, const QString &IdCAP, QString &ErrorMex,
                                bool IsEsterna)
{
    ErrorMex.clear();
    if (IdNazione.isEmpty() || IdCAP.isEmpty())
        return true;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLGetISONazione"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdNazione")).SetAsString(IdNazione);
    q->Open();
    // The end-of-data test and the ISO code are taken while the query is open; the messages below
    // are built after it is closed.
    const bool trovata = !q->Eof();
    const QString iso = trovata ? q->Fields().at(0)->AsString().trimmed() : QString();
    q->Close();
    const QString parte =
        IsEsterna ? QStringLiteral("dell'anagrafica cliente/fornitore collegata ") : QString();
    if (!trovata) {
        ErrorMex = QStringLiteral("Codice nazione <") + IdNazione + QStringLiteral("> ") + parte +
                   QStringLiteral("non trovata.");
        return false;
    }
    // Codes are compared as the servers compare them: "it" is Italy too.
    if (iso.compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0 && IdCAP.length() != 5) {
        ErrorMex = QStringLiteral("Codice nazione <") + IdNazione + QStringLiteral("> ") + parte +
                   QStringLiteral("con codice ISO 'IT'. Il CAP indicato deve essere lungo 5 caratteri.");
        return false;
    }
    return true;
}

// The code is passed to the query as received, without trimming or a change of case. When several
// nations share the ISO code, the first row returned decides; when none has it, the result is
// empty.
QString TDMIBbas::CercaNazioneDaISO(const QString &AIdIso)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCercaNazioneDaIso"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdIso")).SetAsString(AIdIso);
    q->Open();
    const QString nazione = q->Eof() ? QString() : q->Fields().at(0)->AsString();
    q->Close();
    return nazione;
}

// Only the case changes: the value is neither trimmed nor checked as a tax code. A null field is
// ignored.
void TDMIBbas::ConvertiCodiceFiscale(TField *ACodFiscale)
{
    if (!ACodFiscale)
        return;
    const QString codice = ACodFiscale->AsString();
    const QString maiuscolo = codice.toUpper();
    // A value written unchanged would still mark the record as edited.
    if (!codice.isEmpty() && maiuscolo != codice)
        ACodFiscale->SetAsString(maiuscolo);
}
