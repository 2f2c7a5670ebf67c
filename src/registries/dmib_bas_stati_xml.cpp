// Electronic invoices and orders (whether they are in use, their recipients, the sending state of
// a document's XML with the caption and colour forms show for it, the print selection by state),
// the IBAN from its parts, the barcodes of a product changing state, the lot traceability register
// and the users of the suite's ERP in the company.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/parametri_config_auto.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"


using namespace BbasComune;

namespace
{

// Null as long as DMIBase does not exist, so callers must test the pointer before they read a
// setting.
const TXParametriConfigAuto *Rilevati()
{
    return DMIBase ? DMIBase->ParametriConfigAuto.get() : nullptr;
}

// A null string is replaced by an empty one, so a parameter bound here gets the same text for null
// and for empty input.
void LegaTesto(TXSQLDataSet &ds, const char *nome, const QString &valore)
{
    TParam &p = ds.Params.ParamByName(QLatin1String(nome));
    p.DataType = ftWideString;
    p.SetAsString(valore.isNull() ? QStringLiteral("") : valore);
}

void LegaIntero(TXSQLDataSet &ds, const char *nome, int valore)
{
    ds.Params.ParamByName(QLatin1String(nome)).SetAsInteger(valore);
}

// The first column of the first row as text; empty without rows.
QString PrimoTesto(TXSQLDataSet &ds)
{
    // Expects the parameters to be bound already. The value is copied into a string before the
    // dataset closes, because the field can't be read from the row afterwards.
    ds.Open();
    const QString r = ds.IsEmpty() ? QString() : ds.Fields().at(0)->AsString();
    ds.Close();
    return r;
}

// The colours of the states (TColor values: red in the low byte).
constexpr int clSilver = 0xC0C0C0, clWhite = 0xFFFFFF, clRed = 0x0000FF, clYellow = 0x00FFFF,
              clMoneyGreen = 0xC0DCC0, clGreen = 0x008000, clMaroon = 0x000080, clTeal = 0x808000,
              clLime = 0x00FF00, clGray = 0x808080;

} // namespace

// Takes the bytes from the lowest up as red, green and blue: 0x0000FF becomes (255, 0, 0) and
// 0x808000 becomes (0, 128, 128). Bits above the third byte are dropped.
QColor ColoreDaTColor(int colore)
{
    return QColor(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF);
}

// Needs the module, the detected settings and their flag together. The pointer is tested before
// the flag is read, so missing settings simply mean that invoices are not in use.
bool TDMIBbas::FatturaXMLAttiva()
{
    const TXParametriConfigAuto *p = Rilevati();
    return ModuloAttivo(QStringLiteral("BFEL")) && p && p->FlTorvaFattureAttivo;
}

bool TDMIBbas::OrdineXMLAttivo()
{
    const TXParametriConfigAuto *p = Rilevati();
    return ModuloAttivo(QStringLiteral("BNSO")) && p && p->FlTorvaOrdiniAttivo;
}

QString TDMIBbas::GetRecapitoPA(const QString &IdContoTP, const QString &IdConto, int IdDestinazione,
                                TDateTime DataDocumento)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLRecapitoPA"));
    // Closes a result that an earlier call may have left open, so that the next opening runs with
    // the values bound below.
    q.Close();
    LegaTesto(q, "IdContoTp", IdContoTP);
    LegaTesto(q, "IdConto", IdConto);
    LegaIntero(q, "IdDestinazione", IdDestinazione);
    // DateOf drops the time of day, so two documents of the same day look up the recipient with
    // the same value.
    q.Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(DateOf(DataDocumento));
    return PrimoTesto(q);
}

QString TDMIBbas::GetRecapitoOrdineXML(const QString &AIdContoTP, const QString &AIdConto, int AIdDestinazione,
                                       TDateTime ADataDocumento)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLRecapitoOrdineXML"));
    q.Close();
    LegaTesto(q, "IdContoTp", AIdContoTP);
    LegaTesto(q, "IdConto", AIdConto);
    LegaIntero(q, "IdDestinazione", AIdDestinazione);
    q.Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(DateOf(ADataDocumento));
    return PrimoTesto(q);
}

// The three results start at -1 and keep that value when no row is found. The caption and colour
// methods take -1 to their default branch, so a caller may pass the values on without looking at
// the returned flag.
bool TDMIBbas::CheckStatoFattureXML(TXFlOrigineDocBFV AOrigine, int AKFattCliT, int &FlStatoFattura, int &FlInviata,
                                    int &FlTipoCliente)
{
    FlStatoFattura = -1;
    FlInviata = -1;
    FlTipoCliente = -1;
    const TXParametriConfigAuto *p = Rilevati();
    QString sql = QStringLiteral(
        "SELECT FlTipoCliente, FlStatoFattura, FlInviata FROM FEFattureXML WHERE KFattCliT = :KFattCliT AND FlOrigine "
        "= :FlOrigine");
    // From version 125 the hub also keeps the accounting invoices issued with a sales invoice.
    if (p && p->TorvaFattureVersione > 124)
        sql += QStringLiteral(
            " UNION SELECT F.FlTipoCliente, F.FlStatoFattura, F.FlInviata FROM FELFattureTeste FA INNER JOIN "
            "FEFattureXML F ON ( F.FlOrigine = 0 AND F.KFattXML = FA.KFattXML ) WHERE FA.KFattCliT = :KFattCliT");
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLStatoFattureXML"));
    q.Close();
    // The statement depends on the version in the settings, so it is compared at each call and
    // replaced only when it differs. The binding has to come after this step, since it addresses
    // the parameters of the text in force.
    if (q.CommandText() != sql)
        q.SetCommandText(sql);
    LegaIntero(q, "KFattCliT", AKFattCliT);
    LegaIntero(q, "FlOrigine", int(AOrigine));
    q.Open();
    // The outcome is kept in a variable because the dataset is closed before the method returns.
    const bool trovata = !q.IsEmpty();
    if (trovata) {
        FlTipoCliente = Intero(&q, QStringLiteral("FlTipoCliente"));
        FlStatoFattura = Intero(&q, QStringLiteral("FlStatoFattura"));
        FlInviata = Intero(&q, QStringLiteral("FlInviata"));
    }
    q.Close();
    return trovata;
}

// Works like CheckStatoFattureXML but is keyed by KFattAutT alone and gives no customer type.
// Without a row both results stay at -1.
bool TDMIBbas::CheckStatoFattureCTXML(int AKFattAutT, int &FlStatoFattura, int &FlInviata)
{
    FlStatoFattura = -1;
    FlInviata = -1;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLStatoFattureCTXML"));
    q.Close();
    LegaIntero(q, "KFattAutT", AKFattAutT);
    q.Open();
    const bool trovata = !q.IsEmpty();
    if (trovata) {
        FlStatoFattura = Intero(&q, QStringLiteral("FlStatoFattura"));
        FlInviata = Intero(&q, QStringLiteral("FlInviata"));
    }
    q.Close();
    return trovata;
}

// State 0 has two meanings, told apart by AInviata: 0 and 0 is still to be sent, 0 and 1 is
// waiting for notifications. For the other states AInviata plays no part. Values outside 0 to 7,
// such as the -1 of a failed lookup, give the caption for a document without XML.
QString TDMIBbas::SetCaptionStatoFattureXML(int AStatoFattura, int AInviata)
{
    if (AStatoFattura == 0 && AInviata == 0)
        return QStringLiteral("Da inviare");
    switch (AStatoFattura) {
    case 0: return QStringLiteral("In attesa di notifiche");
    case 1: return QStringLiteral("Scartata");
    case 2: return QStringLiteral("Consegnata");
    case 3: return QStringLiteral("Non consegnata");
    case 4: return QStringLiteral("Accettata");
    case 5: return QStringLiteral("Respinta");
    case 6: return QStringLiteral("Decorrenza termini");
    case 7: return QStringLiteral("Impossibilità di recapito");
    default: return QStringLiteral("Documento XML non generato");
    }
}

// Returns a colour with red in the low byte, the layout ColoreDaTColor expects. The pair 0 and 0
// is tested first, for every customer type, just as in the caption method.
int TDMIBbas::SetColorStatoFattureXML(int ATipoCliente, int AStatoFattura, int AInviata)
{
    if (AStatoFattura == 0 && AInviata == 0)
        return clSilver;
    // Customer type 1 has its own colours for states 0 to 7, while the other types know only 0 to
    // 3. State 2 is therefore yellow for type 1, where 4 is the green one, and already green for
    // the rest; state 5 is maroon for type 1 and grey otherwise.
    if (ATipoCliente == 1) {
        switch (AStatoFattura) {
        case 0: return clWhite;
        case 1: return clRed;
        case 2: return clYellow;
        case 3: return clMoneyGreen;
        case 4: return clGreen;
        case 5: return clMaroon;
        case 6: return clTeal;
        case 7: return clLime;
        default: return clGray;
        }
    }
    switch (AStatoFattura) {
    case 0: return clWhite;
    case 1: return clRed;
    case 2: return clGreen;
    case 3: return clLime;
    default: return clGray;
    }
}

// Without a row all three results stay at -1, which SetCaptionStatoOrdineXML and
// SetColorStatoOrdineXML show as a missing XML document.
bool TDMIBbas::CheckStatoOrdineXML(int AKOrdiniCliT, int &FlStatoOrdine, int &FlInviato, int &FlRicevuto)
{
    FlStatoOrdine = -1;
    FlInviato = -1;
    FlRicevuto = -1;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLStatoOrdineXML"));
    q.Close();
    LegaIntero(q, "KOrdiniCliT", AKOrdiniCliT);
    q.Open();
    const bool trovato = !q.IsEmpty();
    if (trovato) {
        FlStatoOrdine = Intero(&q, QStringLiteral("FlStatoOrdine"));
        FlInviato = Intero(&q, QStringLiteral("FlInviato"));
        // The received flag is derived from the order type: type 2 gives 0 and every other type
        // gives 1. CheckStatoOrdineXMLStampa draws the line between the two groups in the same
        // place.
        FlRicevuto = Intero(&q, QStringLiteral("FlTipoOrdine")) != 2 ? 1 : 0;
    }
    q.Close();
    return trovato;
}

// Tells whether an order belongs in a print selection. Values from 0 up are order states, while
// negative ones are special choices: -5 takes every order, -4 the received ones, -3 those without
// XML but with a recipient, -2 those sent and -1 those still to be sent.
bool TDMIBbas::CheckStatoOrdineXMLStampa(int AKOrdiniCliT, int AStatoXML)
{
    if (AStatoXML == -5)
        return true;
    // The choices -3 and -4 match no branch below, so they search by order key alone. State 1 is
    // asked for without regard to FlInviato, whereas state 2 becomes "FlInviato = 1 AND
    // FlStatoOrdine = 2".
    QString condizione = QStringLiteral("KOrdiniCliT = ") + QString::number(AKOrdiniCliT);
    if (AStatoXML == -1)
        condizione += QStringLiteral(" AND FlStatoOrdine = 0 AND FlInviato = 0 ");
    else if (AStatoXML == -2)
        condizione += QStringLiteral(" AND FlInviato = 1 ");
    else if (AStatoXML == 1)
        condizione += QStringLiteral(" AND FlStatoOrdine = 1");
    else if (AStatoXML >= 0)
        condizione += QStringLiteral(" AND FlInviato = 1 AND FlStatoOrdine = ") + QString::number(AStatoXML);
    TXQuery &q = *Query(QStringLiteral("qStatoOrdineXMLStampa"));
    q.Close();
    q.SetSQL(QStringLiteral("SELECT KOrdiniCliT, FlTipoOrdine FROM NSOOrdiniXML WHERE ") + condizione);
    q.Open();
    const bool esiste = !q.IsEmpty();
    // The type has a meaning only together with esiste; each later use of it tests that flag
    // first.
    const int tipo = Intero(&q, QStringLiteral("FlTipoOrdine"));
    q.Close();
    // A received order is one whose row has a type other than 2, the same rule that sets
    // FlRicevuto in CheckStatoOrdineXML.
    if (AStatoXML == -4)
        return esiste && tipo != 2;
    // An order that already has an XML row is out at once. For the others the second query
    // decides: any row it returns counts as a recipient.
    if (AStatoXML == -3) {
        if (esiste)
            return false;
        TXSQLDataSet &r = *SQL(QStringLiteral("XSQLRecapitoOrdineStampa"));
        r.Close();
        LegaIntero(r, "KTesta", AKOrdiniCliT);
        r.Open();
        const bool recapito = !r.IsEmpty();
        r.Close();
        return recapito;
    }
    // The sending states apply to type 2 only, so a received order whose state happens to match is
    // not selected here.
    return esiste && tipo == 2;
}

// The received flag wins over the state: a received order in state 2 reads "Ricevuto", not
// "Consegnato". Only when all three values are 0 is the order still to be sent.
QString TDMIBbas::SetCaptionStatoOrdineXML(int AStatoOrdine, int AInviato, int ARicevuto)
{
    if (AStatoOrdine == 0 && AInviato == 0 && ARicevuto == 0)
        return QStringLiteral("Da inviare");
    if (ARicevuto > 0)
        return QStringLiteral("Ricevuto");
    switch (AStatoOrdine) {
    case 0: return QStringLiteral("In attesa di notifiche");
    case 1: return QStringLiteral("Scartato");
    case 2: return QStringLiteral("Consegnato");
    case 3: return QStringLiteral("Mancata consegna");
    case 4: return QStringLiteral("Impossibilità di recapito");
    case 5: return QStringLiteral("Validato");
    default: return QStringLiteral("Documento XML non presente");
    }
}

// Makes its tests in the same order as SetCaptionStatoOrdineXML; a new state or a changed priority
// must go into both, or caption and colour will disagree.
int TDMIBbas::SetColorStatoOrdineXML(int AStatoOrdine, int AInviato, int ARicevuto)
{
    if (AStatoOrdine == 0 && AInviato == 0 && ARicevuto == 0)
        return clSilver;
    if (ARicevuto > 0)
        return clTeal;
    switch (AStatoOrdine) {
    case 0: return clWhite;
    case 1: return clRed;
    case 2: return clGreen;
    case 3: return clMoneyGreen;
    case 4: return clLime;
    case 5: return clYellow;
    default: return clGray;
    }
}

// Joins the parts in the order of an Italian IBAN without padding or checking them, so each must
// arrive at its full length. IT, 12, A, 01234, 05678 and 000000123456 give
// IT12A0123405678000000123456.
QString TDMIBbas::SetCampiIban(const TIbanElementi &AParamDatiIban)
{
    return AParamDatiIban.IdStatoIBAN + AParamDatiIban.CkDgtIBAN + AParamDatiIban.CIN + AParamDatiIban.ABI +
           AParamDatiIban.CAB + AParamDatiIban.NumeroCC;
}

// --------------------------------------------------------------------------- barcodes

// Sets FlUtilizzo on every barcode of the product in one statement: they switch all together, and
// a barcode added meanwhile is not left behind. The rows changed.
static int AggiornaUtilizzo(TXSQLDataSet &aggiorna, int utilizzo, const QString &prodotto)
{
    aggiorna.Close();
    aggiorna.Params.ParamByName(QStringLiteral("FlUtilizzo")).SetAsInteger(utilizzo);
    LegaTesto(aggiorna, "IdProdotto", prodotto);
    return aggiorna.ExecSQL();
}

// False means that the statement changed no row; it does not signal a database error.
bool TDMIBbas::AggiornaBarcode(int AFlUtilizzo, const QString &AIdProdotto)
{
    // Every barcode updated, the last one changed: the same as some barcode changed.
    return AggiornaUtilizzo(*SQL(QStringLiteral("XSQLAggBarcode")), AFlUtilizzo, AIdProdotto) > 0;
}

// The number of changed rows is dropped, so the result of CheckBarcodeObsoleto depends on
// AggiornaBarcode alone.
void TDMIBbas::AggiornaBarcodeVM(int AFlUtilizzo, const QString &AIdProdotto)
{
    AggiornaUtilizzo(*SQL(QStringLiteral("XSQLAggBarcodeVM")), AFlUtilizzo, AIdProdotto);
}

// Acts only on a change into or out of state 1. From 0 to 1 sets FlUtilizzo to 1, and from 1 to 2
// sets it back to 0. From 0 to 2, or from 1 to 1, nothing is written and the result is false.
bool TDMIBbas::CheckBarcodeObsoleto(int AOldStato, int ANewStato, const QString &IdProdotto)
{
    int utilizzo = -1;
    if (ANewStato == 1 && AOldStato != 1)
        utilizzo = 1;
    else if (AOldStato == 1 && (ANewStato == 0 || ANewStato == 2 || ANewStato == 3))
        utilizzo = 0;
    // The value -1 means that no relevant change took place; leaving here keeps it from being
    // written to the barcodes.
    if (utilizzo < 0)
        return false;
    const bool esito = AggiornaBarcode(utilizzo, IdProdotto);
    if (ModuloAttivo(QStringLiteral("MBAS")))
        AggiornaBarcodeVM(utilizzo, IdProdotto);
    return esito;
}

// --------------------------------------------------------------------------- lot traceability

int TDMIBbas::BLCCheckCausaleAttiva(const QString &AIdCausale)
{
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLBLCCausale"));
    q.Close();
    LegaTesto(q, "IdCausale", AIdCausale);
    q.Open();
    // -1 stands for a reason that is not found and must stay distinct from 0, which is a valid
    // movement type for the callers.
    const int tipo = q.IsEmpty() ? -1 : Intero(&q, QStringLiteral("FlTipoMovimento"));
    q.Close();
    return tipo;
}

// Document types 10 and 11 carry a reason of their own, which leads to a warehouse reason that
// must have movement type 0. Type 99 carries the warehouse reason directly and accepts types 0 to
// 2. Any other document type is refused.
bool TDMIBbas::BLCTestCausaleDoc(int ATipoDoc, const QString &AIdCausale)
{
    if (ATipoDoc == 10 || ATipoDoc == 11) {
        TXlkTable &causali = *Lookup(ATipoDoc == 10 ? QStringLiteral("lkCausBolleFor") : QStringLiteral("lkCausFattFor"));
        // Locate also moves the lookup table to the row found, and the warehouse reason is read
        // from that row; the two steps can't be swapped.
        if (AIdCausale.isEmpty() || !causali.Locate(QStringLiteral("IdCausale"), AIdCausale, {}))
            return false;
        const QString magazzino = Testo(&causali, QStringLiteral("IdCausaleMaga"));
        // A reason without a linked warehouse reason ends here, before a query is run for it.
        return !magazzino.isEmpty() && BLCCheckCausaleAttiva(magazzino) == 0;
    }
    if (ATipoDoc == 99) {
        TXlkTable &causali = *Lookup(QStringLiteral("lkCausMagaz"));
        if (AIdCausale.isEmpty() || !causali.Locate(QStringLiteral("IdCausale"), AIdCausale, {}))
            return false;
        const int tipo = BLCCheckCausaleAttiva(AIdCausale);
        // The lower bound shuts out the -1 that BLCCheckCausaleAttiva gives for an unknown reason.
        return tipo >= 0 && tipo <= 2;
    }
    return false;
}

namespace
{
// The count and the highest FlInviato of the reader's first row: -1 when it counts none.
int StatoInviato(TXSQLDataSet &q)
{
    q.Open();
    const int conta = q.IsEmpty() ? 0 : q.Fields().at(0)->AsInteger();
    TField *massimo = q.IsEmpty() ? nullptr : q.Fields().at(1);
    // A count of 3 with a highest value of 2 gives 2. A count of 0, or a null highest value, gives
    // -1, so 0 remains a real state of registered rows.
    const int stato = conta < 1 || !massimo || massimo->IsNull() ? -1 : massimo->AsInteger();
    q.Close();
    return stato;
}
} // namespace

int TDMIBbas::BLCStatoProdotto(int ATipoDoc, int AKTesta, const QString &AIdCausale, const QString &AIdProdotto,
                               int AKRigo)
{
    const TXParametriConfigAuto *p = Rilevati();
    // The tests on settings and product stand before the one on the reason, which may query the
    // database. The result -1 covers both a register that does not apply and a product without
    // counted rows, so callers can't tell the two apart.
    if (!p || !p->FlBlockChainAttivo || AIdProdotto.isEmpty() || !BLCTestCausaleDoc(ATipoDoc, AIdCausale))
        return -1;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLBLCStatoProdotto"));
    q.Close();
    LegaTesto(q, "IdProdotto", AIdProdotto);
    LegaIntero(q, "FlTipoDocumento", ATipoDoc);
    LegaIntero(q, "KTestaDoc", AKTesta);
    LegaIntero(q, "KRigoDoc", AKRigo);
    return StatoInviato(q);
}

// Document type and reason decide only whether the register applies. The reader is then given
// product and lot without any document key, unlike in BLCStatoProdotto. An empty lot gives -1.
int TDMIBbas::BLCStatoProdottoLotto(int ATipoDoc, const QString &AIdCausale, const QString &AIdLotto,
                                    const QString &AIdProdotto)
{
    const TXParametriConfigAuto *p = Rilevati();
    if (!p || !p->FlBlockChainAttivo || AIdProdotto.isEmpty() || AIdLotto.isEmpty() ||
        !BLCTestCausaleDoc(ATipoDoc, AIdCausale))
        return -1;
    TXSQLDataSet &q = *SQL(QStringLiteral("XSQLBLCStatoLotto"));
    q.Close();
    LegaTesto(q, "IdProdotto", AIdProdotto);
    LegaTesto(q, "IdLotto", AIdLotto);
    return StatoInviato(q);
}

// --------------------------------------------------------------------------- the suite's users

QString TDMIBbas::GetFiltroRicercaUtentiKP7()
{
    // The condition refers to Utenti.IdUtente from outside the subquery, so it fits only a
    // statement that has Utenti under that name in scope. A user passes with at least one row for
    // application 1 in the current company whose group is not 0.
    return QStringLiteral(" ( SELECT COUNT( * )    FROM UtentiDitte    WHERE UtentiDitte.IdApplicazione = 1      AND "
                          "UtentiDitte.IdGruppoUtenti <> 0      AND UtentiDitte.IdDitta = ") +
           QuotedStrN(UtenteCorrente().DatiDitta.Id) +
           QStringLiteral("     AND UtentiDitte.IdUtente = Utenti.IdUtente ) > 0");
}

namespace
{
// The user's row among the suite's ERP users of the current company, on the login database.
bool LeggiUtenteKP7(TDMIBbas &modulo, int idUtente, QString &descrizione)
{
    TXSQLDataSet *q = modulo.SQL(QStringLiteral("XSQLLeggiUtentiKP7"));
    // Checked before the dataset is used, so that a missing login database gives this message and
    // is not mistaken for an unknown user.
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Database di accesso non disponibile!"));
    q->Close();
    LegaTesto(*q, "IdDitta", UtenteCorrente().DatiDitta.Id);
    LegaIntero(*q, "IdUtente", idUtente);
    q->Open();
    const bool trovato = !q->IsEmpty();
    // The description is overwritten in both cases, so no earlier text survives when the user is
    // not found.
    descrizione = trovato ? Testo(q, QStringLiteral("DsUtente")) : QString();
    q->Close();
    return trovato;
}
} // namespace

// Reports a refusal by throwing EXError and returns quietly when the user is accepted.
void TDMIBbas::ValidaUtenteKP7(TField *ACampo, bool AAccettaZero)
{
    // A missing field, a null value and 0 all count as no user. AAccettaZero decides whether that
    // passes, and no query is made for it.
    const int utente = ACampo && !ACampo->IsNull() ? ACampo->AsInteger() : 0;
    if (utente == 0) {
        if (!AAccettaZero)
            throw EXError(QStringLiteral("E' necessario inserire un utente valido"));
        return;
    }
    QString descrizione;
    if (!LeggiUtenteKP7(*this, utente, descrizione))
        throw EXError(QStringLiteral("Utente non valido"));
}

// User 0 gives an empty text and an unknown user gives a fixed notice instead of an error. A
// missing login database still throws, from LeggiUtenteKP7.
QString TDMIBbas::GetDescrizioneUtenteKP7(int AIdUtente)
{
    if (AIdUtente == 0)
        return QString();
    QString descrizione;
    return LeggiUtenteKP7(*this, AIdUtente, descrizione) ? descrizione : QStringLiteral("*** Utente inesistente ***");
}
