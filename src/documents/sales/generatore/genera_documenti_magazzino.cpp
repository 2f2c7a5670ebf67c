// The movement steps of the generator: the head and row checks.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/utente_corrente.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

namespace
{
// The company context's lookup, opened; null when the context has none.
TXlkTable *LookupGeneratoreMag(const char *nome)
{
    // A missing DMIBase and a missing lookup both end in null here, so callers test one pointer
    // for both cases.
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    // Opening happens on first use, and later calls get the same table as it stands. Its position
    // is therefore shared by the methods that use the same lookup name.
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// Answers false both when no row matches and when the lookup itself is missing, so a check built
// on it refuses the movement if its table is unavailable. Where that is not wanted, as with the
// agents of the head check, the caller tests the lookup first.
bool TrovatoGeneratoreMag(const char *lookup, const QString &campi, const QVariant &valori)
{
    TXlkTable *lk = LookupGeneratoreMag(lookup);
    return lk && lk->Locate(campi, valori, {});
}

void AvvisoMovimento(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }
} // namespace

// Runs the head checks one after another without stopping at the first failure, so the user sees a
// warning for each problem in a single pass. The result is false as soon as one check has gone
// through rifiuta. It expects a head already filled by CompletaTestaMAG, since a zero Esercizio or
// Protocollo is refused.
bool TDMIGeneraDocumenti::ControllaTestaMAG(TDataSet *dsTesta)
{
    bool ok = true;
    // Pairs the warning with the refusal. A check that should warn but leave the movement valid
    // calls AvvisoMovimento directly instead.
    const auto rifiuta = [&ok](const QString &testo) {
        AvvisoMovimento(testo);
        ok = false;
    };
    try {
        const auto campo = [dsTesta](const char *nome) { return dsTesta->FieldByName(QLatin1String(nome)); };
        if (campo("Esercizio")->AsInteger() == 0)
            rifiuta(QStringLiteral("Esercizio non presente"));
        if (campo("Protocollo")->AsInteger() == 0)
            rifiuta(QStringLiteral("Protocollo movimento non calcolato"));
        const TDateTime dataMov = campo("DataMovimento")->AsDateTime();
        const QString dataMovTesto = FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataMov);
        // Without the warehouse service the date check is skipped rather than failed. When the
        // service refuses the date two warnings appear; the second needs no rifiuta because the
        // first has already cleared ok.
        if (IServiziMagazzino *mag = ServiziMagazzino(); mag && !mag->ControllaDataMovimento(dataMov, true, false)) {
            rifiuta(QStringLiteral("Protocolli di magazzino non trovati per la data specificata <%1>").arg(dataMovTesto));
            AvvisoMovimento(QStringLiteral("Data registrazione non valida <%1>").arg(dataMovTesto));
        }
        const QString causale = campo("IdCausale")->AsString();
        // Stays at -1 when the causal is not found, so the tests on classes 1, 2 and 4 below are
        // all passed over and a bad causal does not set off further warnings that depend on it.
        int classe = -1;
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        if (causale.isEmpty() || !causali || !causali->Locate(QStringLiteral("IdCausale"), causale, {}))
            rifiuta(QStringLiteral("Causale di magazzino non valida <") + causale + QLatin1Char('>'));
        else {
            // Read straight after the Locate, while the table still stands on the causal of this
            // head.
            classe = causali->FieldByName(QStringLiteral("FlClasse"))->AsInteger();
            // The company's causals carry no use mark yet: class 9 alone makes one unusable then.
            TField *uso = causali->FindField(QStringLiteral("FlUtilizzo"));
            if (classe == 9 || (uso && uso->AsInteger() != 0))
                rifiuta(QStringLiteral("Causale di magazzino non utilizzabile <") + causale + QLatin1Char('>'));
        }
        const int mag1 = campo("IdMagazzino1")->AsInteger();
        const int mag2 = campo("IdMagazzino2")->AsInteger();
        // Class 4 moves goods between two warehouses, so both are needed and they must differ. The
        // two tests are independent: with both warehouses at 0 the user gets the missing warehouse
        // 2 warning and the equal warehouses one as well.
        if (classe == 4) {
            if (mag2 == 0)
                rifiuta(QStringLiteral("Il movimento prevede il passaggio fra depositi e non è presente il magazzino 2"));
            if (mag1 == mag2)
                rifiuta(QStringLiteral("Il magazzino di origine è uguale al magazzino di destinazione"));
        }
        const QString conto = campo("IdConto")->AsString();
        // For class 1 the account must be a customer, and for class 2 a supplier. An empty code is
        // refused before any search. Other classes leave the account unchecked.
        if (classe == 1 && (conto.isEmpty() || !TrovatoGeneratoreMag("lkClienti", QStringLiteral("IdConto"), conto)))
            rifiuta(QStringLiteral("Codice cliente non valido <") + conto + QLatin1Char('>'));
        if (classe == 2 && (conto.isEmpty() || !TrovatoGeneratoreMag("lkFornitori", QStringLiteral("IdConto"), conto)))
            rifiuta(QStringLiteral("Codice fornitore non valido <") + conto + QLatin1Char('>'));
        // Warehouse 1 is mandatory in the head, so 0 is refused without a search. Warehouse 2 is
        // optional: 0 passes here, and another number has to exist.
        if (mag1 == 0 || !TrovatoGeneratoreMag("lkMagazzini", QStringLiteral("IdMagazzino"), mag1))
            rifiuta(QStringLiteral("Magazzino 1 non valido <%1>").arg(mag1));
        if (mag2 != 0 && !TrovatoGeneratoreMag("lkMagazzini", QStringLiteral("IdMagazzino"), mag2))
            rifiuta(QStringLiteral("Magazzino 2 non valido <%1>").arg(mag2));
        const TDateTime dataDoc = campo("DataDocumento")->AsDateTime();
        // The two dates may be equal. A document of the 5th with a movement of the 4th is refused,
        // while a movement of the 5th or later passes. An unset document date reads as 0 and
        // passes too.
        if (dataDoc > dataMov)
            rifiuta(QStringLiteral("Data movimento <%1> inferiore a data documento <%2>")
                        .arg(dataMovTesto, FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataDoc)));
        const int destinazione = campo("IdDestinazione")->AsInteger();
        // A destination is identified together with its account, so the search uses three columns.
        // The values in the list must stay in the same order as the column names.
        if (destinazione != 0 &&
            !TrovatoGeneratoreMag("lkDestinazioni", QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                     QVariantList{campo("IdContoTp")->AsString(), conto, destinazione}))
            rifiuta(QStringLiteral("Codice destinazione non valido <%1>").arg(destinazione));
        // An agent that does not exist is dropped from the movement, which stays valid.
        if (classe == 1)
            for (int i = 1; i <= 2; ++i) {
                TField *agente = dsTesta->FieldByName(QStringLiteral("IdAgente%1").arg(i));
                // The lookup is tested by itself first because TrovatoGeneratoreMag also answers
                // false when the table is missing. Without this test an unavailable agents table
                // would wipe valid agents from the head.
                if (!agente->AsString().isEmpty() && LookupGeneratoreMag("lkAgenti") &&
                    !TrovatoGeneratoreMag("lkAgenti", QStringLiteral("IdAgente"), agente->AsString())) {
                    // Goes past rifiuta on purpose, so ok keeps its value and the agent's absence
                    // does not block the movement.
                    AvvisoMovimento(QStringLiteral("Agente %1 <%2> inesistente").arg(i).arg(agente->AsString()));
                    agente->SetAsString(QString());
                }
            }
    } catch (const std::exception &e) {
        // An exception, such as one from a missing field, becomes a refusal with its text shown.
        // The checks after the failing point are not run.
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

// Row counterpart of ControllaTestaMAG, with the same way of collecting warnings and going on. The
// head is used just for its document date, against which the product's state is judged; the other
// values come from the row, which should already have been through CompletaRigoMAG.
bool TDMIGeneraDocumenti::ControllaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo)
{
    bool ok = true;
    const auto rifiuta = [&ok](const QString &testo) {
        AvvisoMovimento(testo);
        ok = false;
    };
    try {
        const auto campo = [dsRigo](const char *nome) { return dsRigo->FieldByName(QLatin1String(nome)); };
        const QString prodotto = campo("IdProdotto")->AsString();
        TXlkTable *articoli = LookupGeneratoreMag("lkArticoli");
        // A successful Locate leaves the table on the product, and the state and load type below
        // are read from that row.
        if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {}))
            rifiuta(QStringLiteral("Codice prodotto errato <") + prodotto + QLatin1Char('>'));
        else {
            // State 1 counts from its change date on, measured against the document date and not
            // the movement date. With a change on the 10th, a document of the 9th passes and one
            // of the 10th is refused.
            if (articoli->FieldByName(QStringLiteral("FlStato"))->AsInteger() == 1 &&
                articoli->FieldByName(QStringLiteral("DataCambioStato"))->AsDateTime() <=
                    dsTesta->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime()) {
                QString testo = QStringLiteral("Il prodotto risulta obsoleto <") + prodotto + QLatin1Char('>');
                const QString alternativo = articoli->FieldByName(QStringLiteral("IdProdottoAlt"))->AsString();
                // The replacement code is added to the same text, so the user gets one message. It
                // is a suggestion: the row keeps its product and is refused.
                if (!alternativo.isEmpty())
                    testo += QStringLiteral("\r\nUtilizzare codice alternativo: ") + alternativo;
                rifiuta(testo);
            }
            const int carico = articoli->FieldByName(QStringLiteral("FlTipoCarico"))->AsInteger();
            // Load types 10, 11, 12, 13 and 20 cannot be moved by a row. Type 14, for instance,
            // passes.
            if ((carico >= 10 && carico <= 13) || carico == 20)
                rifiuta(QStringLiteral("Codice prodotto non utilizzabile <") + prodotto + QLatin1Char('>'));
        }
        const QString causale = campo("IdCausale")->AsString();
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        // Kept as a flag of its own because the defaults below cannot show that the causal is
        // missing: a tipoMovimento of 0 is also a real value, the one that demands a quantity.
        const bool causaleTrovata = causali && causali->Locate(QStringLiteral("IdCausale"), causale, {});
        int classe = -1, tipoMovimento = 0, tipoPartita = 0;
        QString contropartita;
        if (!causaleTrovata)
            rifiuta(QStringLiteral("Causale di magazzino non valida <") + causale + QLatin1Char('>'));
        else {
            // The causal's values are copied out now because the batch check further down may move
            // this same table to the counterpart causal.
            classe = causali->FieldByName(QStringLiteral("FlClasse"))->AsInteger();
            tipoMovimento = causali->FieldByName(QStringLiteral("FlTipoMovimento"))->AsInteger();
            tipoPartita = causali->FieldByName(QStringLiteral("FlPartita"))->AsInteger();
            contropartita = causali->FieldByName(QStringLiteral("IdContropartita"))->AsString();
        }
        // The unit of measure is checked for the customer and supplier classes alone. The service
        // supplies the text of the refusal through errore, and without the service the check is
        // skipped.
        if (classe == 1 || classe == 2)
            if (IServiziMagazzino *mag = ServiziMagazzino()) {
                QString errore;
                if (!mag->ValidaIdUmProdotto(prodotto, campo("IdUmDoc")->AsString(), errore, 2, false, false))
                    rifiuta(errore);
            }
        const QString imballo = campo("IdImballo")->AsString();
        if (!imballo.isEmpty() && !TrovatoGeneratoreMag("lkImballi", QStringLiteral("IdImballo"), imballo))
            rifiuta(QStringLiteral("Codice imballo non valido <") + imballo + QLatin1Char('>'));
        const int magazzino = campo("IdMagazzino1")->AsInteger();
        // With FlTipoMagazzini at 2 a row may go without a warehouse. A missing configuration, or
        // the default 0, leaves the warehouse mandatory.
        const bool senzaMagazzini = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                                            QStringLiteral("FlTipoMagazzini"), 0) == 2;
        if (!senzaMagazzini && magazzino == 0)
            rifiuta(QStringLiteral("Magazzino assente"));
        // Even where the warehouse is optional, a number that is present must exist.
        if (magazzino != 0 && !TrovatoGeneratoreMag("lkMagazzini", QStringLiteral("IdMagazzino"), magazzino))
            rifiuta(QStringLiteral("Magazzino non valido <%1>").arg(magazzino));
        const int reparto = campo("IdReparto")->AsInteger();
        if (reparto != 0 && !TrovatoGeneratoreMag("lkReparti", QStringLiteral("IdReparto"), reparto))
            rifiuta(QStringLiteral("Codice reparto non valido <%1>").arg(reparto));
        const double quantita = campo("Quantita")->AsFloat();
        // Movement type 0 needs a quantity and type 1 must have none. A quantity of 5 passes with
        // type 0 and is refused with type 1; a quantity of 0 does the reverse. Other types accept
        // both. Without a causal neither test applies, as its type is unknown.
        if (causaleTrovata && quantita == 0 && tipoMovimento == 0)
            rifiuta(QStringLiteral("Quantità uguale a zero"));
        if (causaleTrovata && quantita != 0 && tipoMovimento == 1)
            rifiuta(QStringLiteral("Quantità diversa da zero"));
        // Falls to 0 when there is no configuration, which turns the batch check off.
        const int gesPartite = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BMAG"), QStringLiteral("01"),
                                                                       QStringLiteral("FlGesPartite"), 0)
                                           : 0;
        if (gesPartite >= 2 && causaleTrovata) {
            // A transfer's own causal may leave the batch kind to its counterpart.
            if (tipoPartita == 0 && classe == 4 && !contropartita.isEmpty() &&
                causali->Locate(QStringLiteral("IdCausale"), contropartita, {}))
                tipoPartita = causali->FieldByName(QStringLiteral("FlPartita"))->AsInteger();
            // An empty batch is accepted here. The search below is made just for a batch that is
            // filled in, and with a batch kind of 2, whether that kind came from the causal or
            // from its counterpart.
            const QString partita = campo("Partita")->AsString();
            if (!partita.isEmpty() && tipoPartita == 2) {
                TDataSet *q = DataSetModulo(QStringLiteral("sqlPartita"));
                auto *sql = static_cast<TXSQLDataSet *>(q);
                // Closed before the parameters change so that Open runs the query again for this
                // batch and product, instead of leaving a result from an earlier row in place.
                q->Close();
                sql->Params.ParamByName(QStringLiteral("Partita")).SetAsString(partita);
                sql->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
                q->Open();
                // One row is enough to prove the batch exists for this product. The answer is
                // stored so that the query can be closed before the warning is shown.
                const bool esiste = !q->Eof();
                q->Close();
                if (!esiste)
                    rifiuta(QStringLiteral("La partita di magazzino selezionata non esiste"));
            }
        }
    } catch (const std::exception &e) {
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

// Fills the gaps of the head in dependency order: the date gives the year, the year gives the
// protocol, the causal gives the account table, the account gives the currency, and the currency
// gives the exchange rate. Moving a step earlier makes it read a blank. A failure on year or
// protocol makes the result false but the other fields are still completed. RifDoc stays empty
// unless a protocol was obtained.
bool TDMIGeneraDocumenti::CompletaTestaMAG(TDataSet *dsTesta, TDataSet *, QString &RifDoc, bool AggScontiT)
{
    RifDoc.clear();
    bool ok = true;
    try {
        const auto campo = [dsTesta](const char *nome) { return dsTesta->FieldByName(QLatin1String(nome)); };
        IServiziMagazzino *mag = ServiziMagazzino();
        // Thrown to reach the catch below, which shows the text and returns false before the head
        // is touched.
        if (!mag)
            throw EXError(QStringLiteral("Gestione magazzino non disponibile"));
        // An unset date takes the current user's working date, not the system clock. This has to
        // come first, since the year, the protocol, the competence month and the exchange rate all
        // use it.
        if (campo("DataMovimento")->AsDateTime() == 0)
            campo("DataMovimento")->SetAsDateTime(UtenteCorrente().Data);
        const TDateTime dataMov = campo("DataMovimento")->AsDateTime();
        if (campo("Esercizio")->AsInteger() == 0) {
            int esercizio = 0;
            if (mag->TrovaEsercizioDallaData(dataMov, esercizio, true, true, true))
                campo("Esercizio")->SetAsInteger(esercizio);
            else
                ok = false;
        }
        // Read again from the field, because it may have been filled just above. If it is still 0
        // no protocol is asked for.
        const int esercizio = campo("Esercizio")->AsInteger();
        if (esercizio > 0) {
            // The number is requested on each call, and a protocol already in the head is replaced
            // by the new one or by 0.
            int protocollo = 0;
            // A number not recorded is no number: the head check then refuses the movement.
            if (mag->SetProtocolloMagazzino(esercizio, dataMov, protocollo))
                campo("Protocollo")->SetAsInteger(protocollo);
            else {
                campo("Protocollo")->SetAsInteger(0);
                ok = false;
            }
            // Builds the reference handed back to the caller: year code 7 and protocol 15 give
            // "7/15".
            if (campo("Protocollo")->AsInteger() > 0)
                RifDoc = QString::number(esercizio) + QLatin1Char('/') + campo("Protocollo")->AsString();
        }
        // Taking the movement date also satisfies ControllaTestaMAG, which refuses a document date
        // later than the movement.
        if (campo("DataDocumento")->AsDateTime() == 0)
            campo("DataDocumento")->SetAsDateTime(dataMov);
        const QDate giorno = QDateDaData(dataMov);
        // Year and month are rewritten from the movement date whatever they held before, so they
        // cannot drift from it.
        campo("AnnoCompetenza")->SetAsInteger(giorno.year());
        campo("MeseCompetenza")->SetAsInteger(giorno.month());
        const bool senzaMagazzini = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                                            QStringLiteral("FlTipoMagazzini"), 0) == 2;
        // The user's default fills a missing warehouse, except where the company works without
        // warehouses. A default that is not a number converts to 0 and leaves the field as it was.
        if (!senzaMagazzini && campo("IdMagazzino1")->AsInteger() == 0)
            campo("IdMagazzino1")->SetAsInteger(LeggiDefaultUtente(QStringLiteral("IdMagazzino")).toInt());
        // "0" counts as no operator, just like an empty field.
        if (campo("IdOperatore")->AsString().isEmpty() || campo("IdOperatore")->AsString() == QLatin1String("0"))
            campo("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        // An unknown causal is passed over in silence here; ControllaTestaMAG is the step that
        // refuses it.
        if (causali && causali->Locate(QStringLiteral("IdCausale"), campo("IdCausale")->AsString(), {})) {
            const int classe = causali->FieldByName(QStringLiteral("FlClasse"))->AsInteger();
            // Classes other than 1 and 2 have no account table, so currency, agents and discounts
            // are left as they are for them.
            TXlkTable *conti = classe == 1 ? LookupGeneratoreMag("lkClienti")
                               : classe == 2 ? LookupGeneratoreMag("lkFornitori")
                                             : nullptr;
            if (conti && conti->Locate(QStringLiteral("IdConto"), campo("IdConto")->AsString(), {})) {
                // Just a blank currency is taken from the account. This must happen before the
                // exchange rate is settled below, which depends on it.
                if (campo("IdDivisa")->AsString().isEmpty())
                    CopiaCampoDataSet(QStringLiteral("IdDivisa"), QString(), *conti, *dsTesta, false);
                if (classe == 1)
                    for (const char *agente : {"IdAgente1", "IdAgente2"})
                        if (campo(agente)->AsString().isEmpty())
                            CopiaCampoDataSet(QLatin1String(agente), QString(), *conti, *dsTesta, false);
                // The caller decides whether the account's discounts are wanted. A discount of 0
                // counts as not entered, so a deliberate 0 is replaced too when AggScontiT is set.
                if (AggScontiT)
                    for (int i = 1; i <= 5; ++i) {
                        const QString sconto = QStringLiteral("Sconto%1").arg(i);
                        if (dsTesta->FieldByName(sconto)->AsFloat() == 0)
                            CopiaCampoDataSet(sconto, QString(), *conti, *dsTesta, false);
                    }
            }
        }
        // The rate is compared at six decimals, so a tiny remainder counts as no rate: 0.0000004
        // becomes 0.4 and rounds to 0, while 0.000001 becomes 1 and is kept. A rate already
        // present leaves its date alone as well.
        if (std::round(campo("Cambio")->AsFloat() * 1e6) == 0) {
            const QString divisa = campo("IdDivisa")->AsString();
            if (IsDivisaEstera(divisa, dataMov)) {
                TDateTime dataCambio = 0;
                double cambio = 0;
                // The service fills both the rate and the date it belongs to. With no service both
                // are written as 0.
                if (IServiziRegistri *reg = ServiziRegistri())
                    reg->LeggiCambio(divisa, dataMov, 1, dataCambio, cambio);
                campo("Cambio")->SetAsFloat(cambio);
                campo("DataCambio")->SetAsDateTime(dataCambio);
            } else {
                // The home currency needs no search: its rate is 1, dated as the movement.
                campo("DataCambio")->SetAsDateTime(dataMov);
                campo("Cambio")->SetAsFloat(1);
            }
        }
    } catch (const std::exception &e) {
        // Fields filled before the exception keep their new values; nothing here puts the old ones
        // back.
        AvvisoMovimento(TestoEccezione(e));
        ok = false;
    }
    return ok;
}

// Passes one row to the service for the stock and, where batches are managed, for the batches. The
// result is true when each update that was due has succeeded.
bool TDMIGeneraDocumenti::AggiornaDatiRigheMAG(TDataSet *, TDataSet *dsRigo)
{
    try {
        TDataSet *esistenze = DataSetModulo(QStringLiteral("TRSEsistenzeArt"));
        TDataSet *partite = DataSetModulo(QStringLiteral("TRSPartiteMaga"));
        // Both datasets go through this before the service is looked for, so it also happens when
        // the method then ends for lack of the service or the causals.
        AnnullaChiudiDataSet(*esistenze);
        AnnullaChiudiDataSet(*partite);
        IServiziMagazzino *mag = ServiziMagazzino();
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        if (!mag || !causali)
            throw EXError(QStringLiteral("Gestione magazzino non disponibile"));
        bool ok = true;
        if (!mag->AggiornaEsistenzeMagazzino(false, dsRigo, causali, esistenze, true)) {
            AvvisoMovimento(QStringLiteral("Errore in aggiornamento esistenze articoli"));
            // The failure is remembered but does not stop the method: the batch update is still
            // tried, and its own error can be shown in the same pass.
            ok = false;
        }
        const int gesPartite = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BMAG"), QStringLiteral("01"),
                                                                       QStringLiteral("FlGesPartite"), 0)
                                           : 0;
        // The same threshold as in ControllaRigoMAG, where it is written as 2 or more. The two
        // must change together, or batches would be updated without having been checked.
        if (gesPartite > 1 && !mag->AggiornaPartiteMagazzino(false, dsRigo, causali, partite, true)) {
            AvvisoMovimento(QStringLiteral("Errore in aggiornamento partite"));
            return false;
        }
        return ok;
    } catch (const std::exception &e) {
        AvvisoMovimento(TestoEccezione(e));
        return false;
    }
}

// Updates the lot balances for one detail line. Product, warehouse, date, price and causal come
// from the row, while lot, variant, size and quantity come from the detail. The row must be
// completed first, because CompletaRigoMAG is what copies the movement date and fills a blank
// warehouse or causal.
bool TDMIGeneraDocumenti::AggiornaDatiDettagliMAG(TDataSet *, TDataSet *dsRigo, TDataSet *dsDettaglio)
{
    try {
        TDataSet *saldi = DataSetModulo(QStringLiteral("TRSLottiSaldi"));
        AnnullaChiudiDataSet(*saldi);
        IServiziMagazzino *mag = ServiziMagazzino();
        if (!mag)
            throw EXError(QStringLiteral("Gestione magazzino non disponibile"));
        TDatiLotti lotto;
        // Comes before the assignments, so that members not set below keep the starting values
        // given by the service.
        mag->InitDatiLotto(lotto);
        lotto.Prodotto = dsRigo->FieldByName(QStringLiteral("IdProdotto"))->AsString();
        lotto.IdMagazzino = dsRigo->FieldByName(QStringLiteral("IdMagazzino1"))->AsInteger();
        lotto.DataDoc = dsRigo->FieldByName(QStringLiteral("DataMovimento"))->AsDateTime();
        // The unit is the product's first one, not the document unit of the row. If the product is
        // not found the unit stays as initialised and the update goes on.
        if (TXlkTable *articoli = LookupGeneratoreMag("lkArticoli");
            articoli && articoli->Locate(QStringLiteral("IdProdotto"), lotto.Prodotto, {}))
            lotto.IdUM = articoli->FieldByName(QStringLiteral("IdUM1"))->AsString();
        lotto.IdVariante = dsDettaglio->FieldByName(QStringLiteral("IdVariante"))->AsString();
        lotto.Gruppo = dsDettaglio->FieldByName(QStringLiteral("Gruppo"))->AsString();
        lotto.IdLotto = dsDettaglio->FieldByName(QStringLiteral("IdLotto"))->AsString();
        lotto.IdDimensioneD = dsDettaglio->FieldByName(QStringLiteral("IdDimensioneD"))->AsString();
        lotto.Quantita = dsDettaglio->FieldByName(QStringLiteral("Quantita"))->AsFloat();
        // The row's price is multiplied by the quantity of this detail, not by that of the row, so
        // each lot carries its own share. With two decimals, 1.234 for 3 pieces gives 3.702 and is
        // stored as 3.70.
        lotto.Valore = Arrotonda(Formati().GetDecimali(fnValoreIT), dsRigo->FieldByName(QStringLiteral("PrezzoMov"))->AsFloat() * lotto.Quantita);
        if (!mag->AggiornaSaldiLotti(0, dsRigo->FieldByName(QStringLiteral("IdCausale"))->AsString(), lotto, saldi, true,
                                     nullptr, 0)) {
            AvvisoMovimento(QStringLiteral("Errore in aggiornamento progressivi dettaglio"));
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        AvvisoMovimento(TestoEccezione(e));
        return false;
    }
}

// Works in two stages: first the row inherits from the head, then the missing unit, price and
// discounts are worked out from causal, product and price lists. It therefore needs a head already
// through CompletaTestaMAG. The second stage is skipped without a warning if the service, the
// causal or the product is missing, and the result is still true; false comes from an exception
// alone.
bool TDMIGeneraDocumenti::CompletaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo)
{
    try {
        const auto rigo = [dsRigo](const char *nome) { return dsRigo->FieldByName(QLatin1String(nome)); };
        const auto copia = [dsTesta, dsRigo](const char *nome) {
            CopiaCampoDataSet(QLatin1String(nome), QString(), *dsTesta, *dsRigo, false);
        };
        // Overwritten each time, because these fields tie the row to its head.
        for (const char *c : {"Esercizio", "Protocollo", "DataMovimento"})
            copia(c);
        // Here the row's own value wins and the head fills just the blanks. If the head has 0 too,
        // warehouse 1 gets another chance further down.
        for (const char *c : {"IdMagazzino1", "IdMagazzino2"})
            if (rigo(c)->AsInteger() == 0)
                copia(c);
        if (rigo("IdCausale")->AsString().isEmpty())
            copia("IdCausale");
        const bool agentiRigo = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BPRA"), QStringLiteral("01"),
                                                                        QStringLiteral("FlAgentiRigo"), 0) != 0;
        // Unless the company keeps agents on the rows, the head's agents replace those of the row,
        // even with blanks. When it does, the row's agents are left untouched, empty ones
        // included.
        if (!agentiRigo) {
            copia("IdAgente1");
            copia("IdAgente2");
        }
        if (rigo("DataCompetenza")->AsDateTime() == 0)
            rigo("DataCompetenza")->SetAsDateTime(dsTesta->FieldByName(QStringLiteral("DataMovimento"))->AsDateTime());
        // Year and month follow the row's own competence date, which may differ from the head's. A
        // movement in April with a competence date in March gives month 3.
        const QDate competenza = QDateDaData(rigo("DataCompetenza")->AsDateTime());
        rigo("AnnoCompetenza")->SetAsInteger(competenza.year());
        rigo("MeseCompetenza")->SetAsInteger(competenza.month());
        // These are copied without looking at the row, so a note or reference entered there is
        // replaced by the head's.
        for (const char *c : {"DataDocumento", "RifDocumento", "RifFornitore", "IdContoTp", "IdConto", "IdDestinazione",
                              "IdDivisa", "Cambio", "DataCambio", "IdOperatore", "Note"})
            copia(c);

        const QString prodotto = rigo("IdProdotto")->AsString();
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        TXlkTable *articoli = LookupGeneratoreMag("lkArticoli");
        IServiziMagazzino *mag = ServiziMagazzino();
        // Both tables must stay on these rows until the end of the block: the price type, the
        // list, the costs and the discounts are read from them much further down. Code added in
        // between must not move them.
        if (mag && causali && articoli && causali->Locate(QStringLiteral("IdCausale"), rigo("IdCausale")->AsString(), {}) &&
            articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {})) {
            const int classe = causali->FieldByName(QStringLiteral("FlClasse"))->AsInteger();
            const bool conConto = classe == 1 || classe == 2;
            if (rigo("IdMagazzino1")->AsInteger() == 0)
                if (IServiziRegistri *reg = ServiziRegistri()) {
                    // The product may lack this column, in which case 0 is passed on. The service
                    // receives the row's field itself as the place for its choice.
                    TField *magProdotto = articoli->FindField(QStringLiteral("IdMagazzino"));
                    reg->AssegnaMagazzinoRigo(99, UtenteCorrente().Codice,
                                              dsTesta->FieldByName(QStringLiteral("IdCausale"))->AsString(),
                                              dsTesta->FieldByName(QStringLiteral("IdMagazzino1"))->AsInteger(), 0,
                                              magProdotto ? magProdotto->AsInteger() : 0, rigo("IdMagazzino1"));
                }
            // Movements with a customer or supplier are priced in Prezzo, the others in PrezzoMov.
            // The steps below read and fill the price through this one pointer.
            TField *prezzo = rigo(conConto ? "Prezzo" : "PrezzoMov");
            if (conConto) {
                if (rigo("IdUmDoc")->AsString().isEmpty())
                    rigo("IdUmDoc")->SetAsString(mag->ProponiIdUmPref(99, prodotto, articoli));
                // Both 0 and 1 count as a factor nobody has set, so the service is asked again for
                // them; a factor such as 12 is kept. The unit must be settled first because the
                // proposal depends on it.
                const double fattore = rigo("FattConvProd")->AsFloat();
                if (fattore == 0 || fattore == 1)
                    rigo("FattConvProd")->SetAsFloat(mag->ProponiFattConvProd(prodotto, rigo("IdUmDoc")->AsString()));
            }
            // Builds a price list request from the head's account data and the row's product. The
            // row is read at the moment of the call, so it must be called after the unit and the
            // factor are filled. With conUm false those two keep their initial values.
            const auto richiesta = [&](const QString &listino, int classeListino, bool conUm) {
                TXParamLeggiPrezzoListino r;
                r.Inizializza();
                r.IdListino = listino;
                r.IdContoTp = dsTesta->FieldByName(QStringLiteral("IdContoTp"))->AsString();
                r.IdConto = dsTesta->FieldByName(QStringLiteral("IdConto"))->AsString();
                r.IdDestinazione = dsTesta->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger();
                r.IdDivisa = dsTesta->FieldByName(QStringLiteral("IdDivisa"))->AsString();
                r.DataTest = dsTesta->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime();
                r.Cambio = dsTesta->FieldByName(QStringLiteral("Cambio"))->AsFloat();
                r.FlClasse = classeListino;
                r.FlTipoRicerca = 1;
                r.IdProdotto = prodotto;
                r.Quantita = rigo("Quantita")->AsFloat();
                if (conUm) {
                    r.IdUm = rigo("IdUmDoc")->AsString();
                    r.FattConv = rigo("FattConvProd")->AsFloat();
                }
                r.IdAgente = dsTesta->FieldByName(QStringLiteral("IdAgente1"))->AsString();
                return r;
            };
            const auto scontiRigo = [&](const TDatiListino &l) {
                if (IServiziRegistri *reg = ServiziRegistri())
                    reg->AssegnaSconti(dsRigo, QStringLiteral("Sconto"), l.Sconto1, l.Sconto2, l.Sconto3, l.Sconto4,
                                       l.Sconto5, false);
            };
            IServiziRegistri *reg = ServiziRegistri();
            // Discounts are proposed just when the row has no price yet. A row that arrives with a
            // price keeps the discounts that came with it.
            if (conConto && prezzo->AsFloat() == 0 && reg) {
                TDatiListino prodottoSconti;
                for (int i = 1; i <= 5; ++i)
                    if (TField *f = articoli->FindField(QStringLiteral("Sconto%1").arg(i)))
                        (&prodottoSconti.Sconto1)[i - 1] = f->AsFloat();
                // Written first as a fallback: the price list's discounts are written over them
                // when the reading below succeeds.
                scontiRigo(prodottoSconti);
                // A price list that cannot be read leaves the product's discounts.
                try {
                    TDatiListino l;
                    // What is used from this reading is the discounts. The price is settled in the
                    // next block, by the causal's price type.
                    reg->LeggiPrezzoSconti(richiesta(QString(), classe, true), l);
                    scontiRigo(l);
                } catch (const std::exception &) {
                }
            }
            if (prezzo->AsFloat() == 0) {
                TCalcolaPrezzoDB calcolo;
                mag->InitCalcolaPrezzo(calcolo);
                // The causal counts price types from 1 and the calculation from 0, so FlTipoPrezzo
                // 5 becomes TipoValore 4, the price list case tested below.
                calcolo.TipoValore = causali->FieldByName(QStringLiteral("FlTipoPrezzo"))->AsInteger() - 1;
                calcolo.IdMagazzino = rigo("IdMagazzino1")->AsInteger();
                calcolo.IdComponente = prodotto;
                calcolo.IdListino = causali->FieldByName(QStringLiteral("IdListino"))->AsString();
                calcolo.DataElaborazione = dsTesta->FieldByName(QStringLiteral("DataMovimento"))->AsDateTime();
                // Columns the company's products may not carry count as 0.
                if (TField *f = articoli->FindField(QStringLiteral("CostoStandard")))
                    calcolo.CostoStandard = f->AsFloat();
                if (TField *f = articoli->FindField(QStringLiteral("Prezzo")))
                    calcolo.PrezzoVendita = f->AsFloat();
                calcolo.IdProgetto = rigo("IdProgetto")->AsString();
                double valore = 0;
                // Type 4 without a list on the causal does not enter here and goes to the general
                // calculation like the other types.
                if (calcolo.TipoValore == 4 && !calcolo.IdListino.isEmpty()) {
                    const QString tp = dsTesta->FieldByName(QStringLiteral("IdContoTp"))->AsString();
                    TDatiListino l;
                    if (reg)
                        reg->LeggiPrezzoSconti(richiesta(calcolo.IdListino,
                                                         tp == QLatin1String("CL") ? 1 : tp == QLatin1String("FO") ? 2 : 3,
                                                         false),
                                               l);
                    // A list that gives no price falls back on the product's sale price: with 0 in
                    // the list and 12.50 on the product, the row gets 12.50.
                    valore = l.Prezzo != 0 ? l.Prezzo : calcolo.PrezzoVendita;
                    // For customers and suppliers the discounts must match the list the price was
                    // sought in, so these replace the ones proposed above.
                    if (conConto)
                        scontiRigo(l);
                } else
                    mag->CalcolaPrezzoDB(calcolo, valore, 0);
                prezzo->SetAsFloat(valore);
            }
        }
        // Stands outside the block above, so the value is worked out even when causal or product
        // was not found. An amount already present is kept, and 0 counts as missing: 2.50 for 4
        // pieces gives 10.
        if (rigo("Valore")->AsFloat() == 0)
            rigo("Valore")->SetAsFloat(
                Arrotonda(Formati().GetDecimali(fnValoreIT), rigo("PrezzoMov")->AsFloat() * rigo("Quantita")->AsFloat()));
        return true;
    } catch (const std::exception &e) {
        // What the row received before the exception stays in it; the false result tells the
        // caller that the row is incomplete.
        AvvisoMovimento(TestoEccezione(e));
        return false;
    }
}
