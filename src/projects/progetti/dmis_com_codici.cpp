// The projects a customer order opens by itself: the project code of each scheme, the code composed
// from the segments of the order's causal, and the project (with its group and yearly number) made
// inside the caller's transaction.
#include "projects/progetti/dmis_com.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/contatori_protocollo.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scom01.h"
#include "context/routine_dataset.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

namespace
{
// The length of Progetti.IdProgetto: a longer code could never be stored whole.
constexpr int LunghezzaMassimaCodice = 15;
// "00000000000": the keys a numeric code or group holds.
constexpr int CifreChiave = 11;

// The number with at least `cifre` digits, leading zeros added, never cut.
QString Zeri(qint64 numero, int cifre)
{
    // The sign goes in front after the padding and is not counted: with three digits, 7 gives 007,
    // -7 gives -007 and 1234 stays 1234. A negative width counts as 0.
    const QString s = QString::number(numero < 0 ? -numero : numero).rightJustified(std::max(cifre, 0), QLatin1Char('0'));
    return numero < 0 ? QLatin1Char('-') + s : s;
}

// The year's last two digits as the order's year text gives them (its third and fourth characters).
QString DueCifreAnno(int anno)
{
    // The text is turned into a number and padded again, so 2005 gives 05 and 2024 gives 24.
    return Zeri(QString::number(anno).mid(2, 2).toInt(), 2);
}

// A key written in eleven digits; a longer one would change the code's layout and its check digit.
QString ChiaveUndiciCifre(qint64 chiave)
{
    // 123 becomes 00000000123. A negative key is refused by the same test, since its sign makes
    // the text at least twelve characters long.
    const QString s = Zeri(chiave, CifreChiave);
    if (s.size() > CifreChiave)
        throw EXError(QStringLiteral("Chiave del documento <%1> oltre le undici cifre: impossibile generare il codice "
                                     "progetto")
                          .arg(chiave));
    return s;
}

void Scrivi(TDataSet *ds, const char *campo, const QString &valore)
{
    ds->FieldByName(QLatin1String(campo))->SetAsString(valore);
}

void ScriviCodice(TDataSet *ds, const QString &codice)
{
    // A row the caller is already inserting or editing keeps its state. The row is not posted
    // here: that stays with the caller.
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    Scrivi(ds, "IdProgetto", codice);
}

// Pending rows of a failed creation are dropped, never posted by a later call.
void Annulla(TDataSet *ds)
{
    // Runs inside the handler of GeneraProgetto: an exception leaving it would take the place of
    // the real error and skip its message. A null dataset is accepted.
    try {
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Cancel();
    } catch (const std::exception &) {
        // nothing was posted
    }
}
} // namespace

QString TDMISCom::ComponiCodiceProgetto(TDataSet *tTestaDoc)
{
    // The segments are copied into a list and the query is closed before the code is composed,
    // because composing may open a second query. The order of the query's rows is the order of the
    // pieces in the code.
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiStrutturaCodice"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdCausale")).SetAsString(TestoCampo(tTestaDoc, QStringLiteral("IdCausale")));
    q->Open();
    struct TSegmento {
        int Criterio, Lunghezza;
        QString Valore;
    };
    std::vector<TSegmento> segmenti;
    for (; !q->Eof(); q->Next())
        segmenti.push_back({InteroCampo(q, QStringLiteral("Criterio")), InteroCampo(q, QStringLiteral("Lunghezza")),
                            TestoCampo(q, QStringLiteral("Valore"))});
    q->Close();

    const int anno = InteroCampo(tTestaDoc, QStringLiteral("Anno"));
    const int serie = InteroCampo(tTestaDoc, QStringLiteral("Serie"));
    QString codice;
    int attesa = 0;
    for (const TSegmento &s : segmenti) {
        // Each segment adds its configured length, even when it contributes no text, so a piece
        // that is missing shows up in the check at the end.
        attesa += s.Lunghezza;
        switch (s.Criterio) {
        // The fixed text goes in whole, neither cut nor padded: if its trimmed size differs from
        // Lunghezza, the total goes wrong.
        case 0: codice += s.Valore.trimmed(); break;
        case 1:
            // Only lengths 2 and 4 write the year, 2024 as 24 or 2024. With a length of 3 nothing
            // is added while three characters are expected, so the code comes out short.
            if (s.Lunghezza == 2)
                codice += Zeri(anno % 100, 2);
            else if (s.Lunghezza == 4)
                codice += Zeri(anno, 4);
            break;
        // Padded but not cut: series 12 in three digits gives 012, while 1234 gives four
        // characters and exceeds the expected length.
        case 2: codice += Zeri(serie, s.Lunghezza); break;
        case 3: {
            // The description belongs to the series in that year, so both are needed to find it. A
            // missing row and a blank description end in the same error, raised after the query
            // has been closed.
            TXSQLDataSet *d = SQL(QStringLiteral("XSQLLeggiDsSerie"));
            d->Close();
            d->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(anno);
            d->Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(serie);
            d->Open();
            const QString ds = d->Eof() ? QString() : TestoCampo(d, QStringLiteral("DsSerie")).trimmed();
            d->Close();
            if (ds.isEmpty())
                throw EXError(QStringLiteral("Errore in creazione codice progetto: descrizione serie non trovata"));
            // Cut to the length but not padded, so a description shorter than the segment leaves
            // the code short.
            codice += ds.left(std::max(s.Lunghezza, 0));
            break;
        }
        case 4: codice += TestoCampo(tTestaDoc, QStringLiteral("IdCausale")).trimmed().left(std::max(s.Lunghezza, 0)); break;
        case 5: codice += Zeri(InteroCampo(tTestaDoc, QStringLiteral("Numero")), s.Lunghezza); break;
        // An unknown criterion writes nothing, yet its length has already been counted above.
        default: break;
        }
    }
    // Example: year on 2, causal on 3 and number on 5 give, for 2024, ORD and 42, the code
    // 24ORD00042, ten characters as expected. Only the total is compared, not each piece. A causal
    // with no segments passes with an empty code, which AssegnaProgetto then refuses.
    if (codice.size() != attesa)
        throw EXError(QStringLiteral("Errore in creazione codice progetto: la dimensione del codice creato non "
                                     "corrisponde con quanto configurato"));
    return codice;
}

QString TDMISCom::GeneraCodiceProgetto(bool FlRigo, TDataSet *tTestaDoc, TDataSet *tRigoDoc, int FlCreaProgetto)
{
    QString codice;
    const int anno = InteroCampo(tTestaDoc, QStringLiteral("Anno"));
    switch (FlCreaProgetto) {
    case -1: codice = ComponiCodiceProgetto(tTestaDoc); break;
    // Year 2024, causal ORD and number 42 give 24ORD000042, eleven characters; the suffix of row 7
    // makes it 24ORD000042-007, exactly the fifteen that AssegnaProgetto allows.
    case 0:
        // The causal as stored: a causal shorter than its column keeps its blanks.
        codice = DueCifreAnno(anno) + TestoCampo(tTestaDoc, QStringLiteral("IdCausale")) +
                 Zeri(InteroCampo(tTestaDoc, QStringLiteral("Numero")), 6);
        break;
    case 1:
        // Year 2024, series 1 and number 42 give 24001000042. Series and number are padded but not
        // cut, so a number above 999999 lengthens the code.
        codice = DueCifreAnno(anno) + Zeri(InteroCampo(tTestaDoc, QStringLiteral("Serie")), 3) +
                 Zeri(InteroCampo(tTestaDoc, QStringLiteral("Numero")), 6);
        break;
    case 2: {
        // Held in 64 bits because eleven digits do not fit in 32. The row is read only when FlRigo
        // is set, so a code for the head needs no row.
        const qint64 chiave = FlRigo ? qint64(NumeroCampo(tRigoDoc, QStringLiteral("KOrdiniCliR")))
                                     : qint64(NumeroCampo(tTestaDoc, QStringLiteral("KOrdiniCliT")));
        // Key 123 gives 200000000123, twelve characters before the check digit is dealt with.
        codice = QLatin1Char('2') + ChiaveUndiciCifre(chiave);
        IServiziContabilita *c = ServiziContabilita();
        IDMIBPos *pos = c ? c->Pos() : nullptr;
        // Without the bar code service the creation stops, so that a code lacking its check digit
        // is never stored.
        if (!pos)
            throw EXError(QStringLiteral("Modulo codici a barre non disponibile: impossibile calcolare la cifra di "
                                         "controllo del codice progetto"));
        if (!pos->CalcoloCheckDigit(1, codice))
            throw EXError(QStringLiteral("Impossibile calcolare la cifra di controllo del codice progetto <%1>").arg(codice));
        break;
    }
    default: break;
    }
    // An empty code stays empty, so that the caller says no code was made rather than storing a
    // bare row suffix as a project.
    if (FlRigo && FlCreaProgetto != 2 && !codice.isEmpty()) {
        TDataSet *rigo = tRigoDoc;
        // The row's number is taken from NumeroRigo where the dataset has that field, otherwise
        // from NumOrdine.
        const QString campo = rigo && rigo->FindField(QStringLiteral("NumeroRigo")) ? QStringLiteral("NumeroRigo")
                                                                                      : QStringLiteral("NumOrdine");
        // Row 7 adds -007. Up to row 999 the suffix is four characters long, the same four that
        // GeneraProgetto takes off to get the group.
        codice += QLatin1Char('-') + Zeri(InteroCampo(rigo, campo), 3);
    }
    return codice;
}

bool TDMISCom::GeneraProgetto(const QString &IdProgetto, TDataSet *tTestaDoc, TDataSet *tRigoDoc, int FlRigo,
                              int TipoProgetto)
{
    // Both tables are fetched outside the try block so that the handler can cancel their pending
    // rows.
    TXClientTable *progetti = TabellaClient(QStringLiteral("TRSProgetti"));
    TXClientTable *gruppi = TabellaClient(QStringLiteral("TRSGruppiProgetti"));
    try {
        ApriAggiornaDataSet(*progetti);
        ApriAggiornaDataSet(*gruppi);
        ApriAggiornaDataSet(*TabellaClient(QStringLiteral("TRSProtProgetti")));
        TXDatabase *db = Database();

        // Without the registers service the title is empty and the descriptions begin with what
        // follows it; the project is made all the same.
        const QString titolo = ServiziRegistri() ? ServiziRegistri()->GetTitoloReport(2, tTestaDoc) : QString();
        const TDateTime data = DataCampo(tTestaDoc, QStringLiteral("DataDocumento"));
        const QString cliente = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        // For customer C001 and 5 March 2024 this gives the title followed by "del 05/03/2024
        // (C001)".
        const QString descrizione = titolo + QStringLiteral(" del ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) +
                                    QStringLiteral(" (") + cliente + QLatin1Char(')');
        const int anno = InteroCampo(tTestaDoc, QStringLiteral("Anno"));

        progetti->Append();
        // The counter: the data layer's on the servers; the embedded company has no counter for it.
        int kProgetto = 0;
        if (db->TipoDataBase() == tdbSQLite) {
            // With 41 as the highest key the new one is 42. On an empty table COALESCE turns the
            // null maximum into 0, so the first key is 1.
            QSqlQuery m = db->Esegui(QStringLiteral("SELECT COALESCE( MAX( KProgetto ), 0 ) + 1 FROM Progetti"));
            kProgetto = m.next() ? m.value(0).toInt() : 1;
        } else {
            kProgetto = db->GetContatore(QStringLiteral("Progetti"));
        }
        progetti->FieldByName(QStringLiteral("KProgetto"))->SetAsInteger(kProgetto);
        Scrivi(progetti, "IdProgetto", IdProgetto);
        Scrivi(progetti, "DsProgetto", descrizione);
        progetti->FieldByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        progetti->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(data);
        progetti->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(data);
        Scrivi(progetti, "IdClienteTp", QStringLiteral("CL"));
        Scrivi(progetti, "IdCliente", cliente);
        // An order on hold, with FlSospeso at 1, opens its project in state 2; any other order
        // opens it in state 0.
        progetti->FieldByName(QStringLiteral("FlStato"))
            ->SetAsInteger(InteroCampo(tTestaDoc, QStringLiteral("FlSospeso")) == 1 ? 2 : 0);
        // A project made for a row replaces the description set above with the title and the row's
        // own text. The group further down still gets the order's description, since it covers
        // more than one row.
        if (TipoProgetto == 1) {
            Scrivi(progetti, "IdProdotto", TestoCampo(tRigoDoc, QStringLiteral("IdProdotto")));
            progetti->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(NumeroCampo(tRigoDoc, QStringLiteral("QuantitaOrd")));
            Scrivi(progetti, "DsProgetto", titolo + QStringLiteral(" - ") + TestoCampo(tRigoDoc, QStringLiteral("Descrizione")));
        }
        if (ConfigDitta && ConfigDitta->SCOM01().FlNumProgetto()) {
            // The caller's transaction keeps the number until the order is saved.
            progetti->FieldByName(QStringLiteral("Numero"))
                ->SetAsInteger(IncrementaProtocollo(
                    *db, QStringLiteral("ProtProgetti"), QStringLiteral("ProgProgetto"), QStringLiteral("Anno"), anno,
                    QStringLiteral("Protocolli progetti non presenti per l'anno <%1>").arg(anno)));
        }
        // With 0 the project gets no group.
        if (FlRigo == 1 || FlRigo == 2) {
            // With 1, 24ORD000042-007 gives the group 24ORD000042; a code shorter than four
            // characters would give an empty one. With 2 the code cannot be shortened that way, as
            // it is built on the row's key, so the group comes from the head's: 123 gives
            // 200000000123, without a check digit.
            const QString gruppo = FlRigo == 1 ? IdProgetto.left(std::max<qsizetype>(IdProgetto.size() - 4, 0))
                                               : QLatin1Char('2') + ChiaveUndiciCifre(qint64(NumeroCampo(
                                                                        tTestaDoc, QStringLiteral("KOrdiniCliT"))));
            // The rows of one order lead to the same group code, so an existing group is used
            // again and not added twice.
            TXSQLDataSet *g = SQL(QStringLiteral("XSQLTestEsisteGruppo"));
            g->Close();
            g->Params.ParamByName(QStringLiteral("IdGruppoProgetto")).SetAsString(gruppo);
            g->Open();
            const bool esiste = !g->Eof();
            g->Close();
            if (!esiste) {
                gruppi->Append();
                Scrivi(gruppi, "IdGruppoProgetto", gruppo);
                Scrivi(gruppi, "DsGruppoProgetto", descrizione);
                // Posted before the project, whose IdGruppoProgetto refers to it.
                gruppi->Post();
            }
            Scrivi(progetti, "IdGruppoProgetto", gruppo);
        }
        progetti->Post();
        return true;
    } catch (const std::exception &e) {
        // Cancelling reaches only rows still being written. A group already posted is left to the
        // caller's transaction, which has to be rolled back when false is returned. The rows are
        // dropped before the message, so none is pending while the user reads it.
        Annulla(progetti);
        Annulla(gruppi);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    return false;
}

bool TDMISCom::AssegnaProgetto(int TipoProgetto, int FlAssProgetto, TDataSet *tTestaDoc, TDataSet *tRigoDoc,
                               int FlCreaProgetto)
{
    // Refusals below are raised as exceptions so that they all end in the one handler, which shows
    // the warning and answers false.
    try {
        // FlAssProgetto 2 asks for one project per row, so the row enters the code; with other
        // values the code comes from the head alone.
        const QString codice = GeneraCodiceProgetto(FlAssProgetto == 2, tTestaDoc, tRigoDoc, FlCreaProgetto);
        if (codice.isEmpty())
            throw EXError(QStringLiteral("Errore in generazione codice progetto"));
        // Tested before anything is read or written. 24ORD000042-007 has fifteen characters and
        // passes, while 24ORD000042-1000 has sixteen and is refused.
        if (codice.size() > LunghezzaMassimaCodice)
            throw EXError(QStringLiteral("Errore in generazione codice progetto: il codice <%1> supera i %2 caratteri")
                              .arg(codice)
                              .arg(LunghezzaMassimaCodice));

        TXSQLDataSet *q = SQL(QStringLiteral("XSQLTestEsisteProgetto"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdProgetto")).SetAsString(codice);
        q->Open();
        // What is needed from the row is copied before the query is closed; without a project the
        // customer stays empty and the state 0.
        const bool esiste = !q->Eof();
        const QString clienteProgetto = esiste ? TestoCampo(q, QStringLiteral("IdCliente")) : QString();
        const int statoCliente = esiste ? InteroCampo(q, QStringLiteral("IdStato")) : 0;
        q->Close();

        const QString rifiuto = QStringLiteral("Il progetto risulta assegnato ad altro cliente, impossibile proseguire");
        // Blanks at the ends and case do not count, so "c001 " and "C001" are the same customer. A
        // project without a customer counts as another customer's when the order has one.
        if (esiste && clienteProgetto.trimmed().compare(TestoCampo(tTestaDoc, QStringLiteral("IdCliente")).trimmed(),
                                                        Qt::CaseInsensitive) != 0) {
            if (statoCliente != 10)
                throw EXError(rifiuto);
            // Any answer but yes ends in the same refusal as a customer in another state.
            if (MostraMessaggio(QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?"),
                                mtConfirmation, mbYes | mbNo, 1) != mrYes)
                throw EXError(rifiuto);
        }
        // Chooses how GeneraProgetto finds the group: 0 for none, 1 to shorten the code, 2 to use
        // the head's key. One project per row gives 2 with scheme 2 and 1 with the other schemes.
        const int gruppo = FlAssProgetto != 2 ? 0 : (FlCreaProgetto == 2 ? 2 : 1);
        // An existing project is taken as it is: its description, state and group are not touched.
        // When creation fails, GeneraProgetto has already shown the cause, and this error adds a
        // second warning.
        if (!esiste && !GeneraProgetto(codice, tTestaDoc, tRigoDoc, gruppo, TipoProgetto))
            throw EXError(QStringLiteral("Errore in creazione progetto"));
        // The code is written last, once the project is known to exist, so a refusal above leaves
        // the order's IdProgetto as it was.
        if (TipoProgetto == 0)
            ScriviCodice(tTestaDoc, codice);
        else if (TipoProgetto == 1)
            ScriviCodice(tRigoDoc, codice);
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    return false;
}
