// The documents import of the sales-force module: each document a device staged becomes a company
// document through the document generator, one transaction each, and leaves its staging rows.
#include "erp/salesforce/dmis_fvb.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// What one device document type becomes: its texts and the generator's tables of its kind.
struct TTipoDocFvb {
    // Kept as received, even for a code the table below does not know, so that the switches and
    // messages can still use it.
    int Tipo = 0;
    // Label names the document as the device knows it, Kind the generated one, Parola is the noun
    // in the error texts. A 401 is thus reported as a "Mov. magazzino" that comes from a "carico
    // fiscale".
    QString Label, Kind, Parola;
    // These point at string literals, so the struct owns nothing and can be copied freely. ChiaveT
    // is empty for the warehouse movements: code that reads a field by it must first make sure
    // that Magazzino() is false.
    const char *Testa = "", *Righe = "", *Proto = "", *ChiaveT = "", *ChiaveR = "", *CampoQta = "";
    // 406, the inventory, is left out on purpose of the range. Among the types that have tables
    // this test and "Tipo >= 400" give the same answer, and the code below uses both.
    bool Magazzino() const { return Tipo >= 401 && Tipo <= 405; }
    // False for the inventory and for an unknown code. Esegui asks this before it looks up any
    // generator table by these names.
    bool Definito() const { return *Testa != '\0'; }
};

// Builds the description from the type code alone. The five movement types share the same tables
// and keys and differ only in their Label.
TTipoDocFvb TipoDocFvb(int tipo)
{
    TTipoDocFvb k;
    k.Tipo = tipo;
    // The three texts are copied into QStrings, while the table and field names are kept as bare
    // pointers: pass literals here, never a temporary buffer.
    auto imposta = [&k](const char *label, const char *kind, const char *parola, const char *testa,
                        const char *righe, const char *proto, const char *chiaveT, const char *chiaveR,
                        const char *qta) {
        k.Label = QString::fromUtf8(label);
        k.Kind = QString::fromUtf8(kind);
        k.Parola = QString::fromUtf8(parola);
        k.Testa = testa;
        k.Righe = righe;
        k.Proto = proto;
        k.ChiaveT = chiaveT;
        k.ChiaveR = chiaveR;
        k.CampoQta = qta;
    };
    switch (tipo) {
    case 0:
        imposta("Ddt", "Ddt", "DDT", "TRSBolleTC", "TRSBolleRC", "TRSProtDoc", "KBolleCliT", "KBolleCliR",
                "Quantita");
        break;
    case 1:
        imposta("Fattura", "Fattura", "fattura", "TRSFattureTC", "TRSFattureRC", "TRSProtIVA", "KFattCliT",
                "KFattCliR", "Quantita");
        break;
    // Orders and offers hold the row quantity in QuantitaOrd, the other kinds in Quantita. This is
    // why the row code goes through CampoQta instead of a fixed name.
    case 2:
        imposta("Ordine", "Ordine", "ordine", "TRSOrdiniTC", "TRSOrdiniRC", "TRSProtDoc", "KOrdiniCliT",
                "KOrdiniCliR", "QuantitaOrd");
        break;
    case 4:
        imposta("Offerta", "Offerta", "offerta", "TRSOfferteTC", "TRSOfferteRC", "TRSProtDoc", "KOfferteCliT",
                "KOfferteCliR", "QuantitaOrd");
        break;
    case 401:
        imposta("Carico fiscale", "Mov. magazzino", "magazzino", "TRSMovMagT", "TRSMovMag",
                "TRSProtMagazzino", "", "KMovMag", "Quantita");
        break;
    case 402:
        imposta("Carico integrativo", "Mov. magazzino", "magazzino", "TRSMovMagT", "TRSMovMag",
                "TRSProtMagazzino", "", "KMovMag", "Quantita");
        break;
    case 403:
        imposta("Ricarico parziale", "Mov. magazzino", "magazzino", "TRSMovMagT", "TRSMovMag",
                "TRSProtMagazzino", "", "KMovMag", "Quantita");
        break;
    case 404:
        imposta("Reso parziale", "Mov. magazzino", "magazzino", "TRSMovMagT", "TRSMovMag", "TRSProtMagazzino",
                "", "KMovMag", "Quantita");
        break;
    case 405:
        imposta("Reso globale", "Mov. magazzino", "magazzino", "TRSMovMagT", "TRSMovMag", "TRSProtMagazzino",
                "", "KMovMag", "Quantita");
        break;
    case 406:
        // Only the names are set: Esegui hands an inventory to GeneraInventario before any table
        // is needed, so Definito() stays false for it.
        k.Label = QStringLiteral("Inventario");
        k.Kind = QStringLiteral("Inventario");
        break;
    // An unknown code keeps an empty Testa. If such a document has rows, Esegui stops the run with
    // an error that shows the code.
    default: break;
    }
    return k;
}

// Callers use the result without a null check, so this is for fields that must exist. For a field
// that may be missing use FindField, as CopiaTestaFvb does.
TField *CampoFvb(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}
QString TestoFvb(TDataSet *ds, const char *nome)
{
    return CampoFvb(ds, nome)->AsString();
}

// Puts the filter in place and moves to the first matching record, so a caller can read Eof
// straight afterwards as "nothing matches". The old filter is switched off first, so the new text
// is not applied while the old one is still active.
void FiltraFvb(TDataSet *ds, const QString &filtro)
{
    ds->SetFiltered(false);
    ds->SetFilter(filtro);
    ds->SetFiltered(true);
    ds->First();
}

// A device note counts only when it holds more than blanks.
QString NotaFvb(TDataSet *ds)
{
    // Blank notes come back as a null string, which callers test with isNull(). A real note is
    // returned as typed, with its outer spaces.
    const QString nota = TestoFvb(ds, "Note");
    return nota.trimmed().isEmpty() ? QString() : nota;
}

// A device number read as an integer: 0 when it is not one.
int InteroFvb(const QString &testo)
{
    // " 12 " gives 12, while "12/A", "A" and an empty text all give 0, so a 0 from here cannot
    // tell a missing number from a real zero.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The device head's same-named fields into the generated head. A device keeps some numbers as text
// (the transport time as "hh.mm" or "hh:mm"): they are read as numbers, 0 when they are none; a
// value the head cannot take leaves the head's own.
void CopiaTestaFvb(TDataSet &testa, TDataSet &dispositivo)
{
    // The device's fields drive the loop; one with no counterpart in the generated head is passed
    // over without an error.
    for (TField *f : dispositivo.Fields()) {
        TField *t = testa.FindField(f->FieldName());
        if (!t)
            continue;
        const TFieldType tipo = t->DataType();
        const bool numero = tipo == ftFloat || tipo == ftCurrency || tipo == ftBCD;
        // Only text going into a floating or decimal field is parsed here. Integer targets, and
        // sources that are already numbers, take the plain copy below.
        if (numero && (f->DataType() == ftString || f->DataType() == ftWideString)) {
            QString testo = f->AsString().trimmed();
            // "08:30" and "8,30" both become 8.3, that is hours and minutes around the point and
            // not a fraction of an hour. "08:30:00" ends up with two points, does not parse and is
            // stored as 0.
            testo.replace(QLatin1Char(':'), QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = testo.toDouble(&ok);
            t->SetAsFloat(ok ? v : 0);
        } else {
            CopiaCampoDataSet(f->FieldName(), f->FieldName(), dispositivo, testa, false);
        }
    }
}

// The state of one run of the documents import, shared by the head, the rows and the handlers.
struct TImportDocumentiFvb {
    // A reference to the module that started the run; the run object is a local of
    // EseguiImportazioneDocumenti and so never outlives it.
    TDMISFvb &M;
    QString IdDispositivo, IdAgente;
    TImpostazioniFvb Imp;
    int MagCentrale = 0, MagOrdini = 0, MagScarti = 0;
    bool AgentiRigo = false;
    // May be null, but only when no document is staged, in which case the loop in Esegui has
    // nothing to do and never touches it.
    IGeneraDocumenti *Gen = nullptr;
    TXDatabase *Db = nullptr;
    // The staged heads, rows and row details, owned by the module. During the run cdsR is filtered
    // to the head in hand and cdsD to the row in hand, so their position and filter are part of
    // the run's state.
    TDataSet *cdsT = nullptr, *cdsR = nullptr, *cdsD = nullptr;

    // The device document in hand.
    TTipoDocFvb K;
    // RifDisp is the device's series and number, such as "A/7". RifDoc is emptied for each
    // document and handed to the generator when it completes the head.
    QString RifDisp, RifDoc;
    // Worked out by PreparaTesta; it stays 0 when neither the device head nor the agent's vehicle
    // gives a warehouse.
    int MagVeicolo = 0;
    // FlDurata and PrimaDurata are set while the rows are generated and read when the head is
    // closed, so GeneraRighe must run before ChiudiTesta.
    bool FlDurata = false;
    int PrimaDurata = 0;
    // Tables borrowed from the generator and the module, not owned. Esegui sets them to null at
    // each document and fills them again only once the document is known to have rows and a
    // defined type.
    TDataSet *Testa = nullptr, *Righe = nullptr, *Dett = nullptr, *Proto = nullptr, *Lotti = nullptr,
             *Elab = nullptr;

    explicit TImportDocumentiFvb(TDMISFvb &m) : M(m) {}

    // kind + " " + generated reference + ": " + testo + " da " + label + " <" + device reference + ">"
    QString Messaggio(const QString &testo) const
    {
        return K.Kind + QLatin1Char(' ') + RifDoc + QStringLiteral(": ") + testo + Coda();
    }
    // Used without the generated reference by the errors of the completion steps, the first of
    // which fails before RifDoc can be relied on.
    QString Coda() const
    {
        return QStringLiteral(" da ") + K.Label.toLower() + QStringLiteral(" <") + RifDisp + QLatin1Char('>');
    }
    // Reports and goes on: whoever needs to stop the document must throw or return as well.
    void Informa(const QString &testo) const { MostraMessaggio(testo, mtInformation, mbOK); }

    // Turns a missing table into an error that names it, so callers can use the result unchecked.
    // Esegui calls it before the transaction starts, when there is nothing yet to undo.
    TDataSet *TabellaGen(const char *nome) const
    {
        TDataSet *ds = Gen->DataSetModulo(QLatin1String(nome));
        if (!ds)
            throw EXError(QStringLiteral("Tabella %1 del generatore dei documenti non disponibile")
                              .arg(QLatin1String(nome)));
        return ds;
    }

    // --- the generator's steps of the kind
    bool CompletaTesta()
    {
        // The default branch stands for 401 to 405, because Esegui has already refused every type
        // without tables. A new document type needs its own case in all seven of these switches as
        // well as in TipoDocFvb; otherwise it would be handled as a warehouse movement.
        switch (K.Tipo) {
        case 0: return Gen->CompletaTestaDDT(Testa, Proto, RifDoc, false);
        case 1: return Gen->CompletaTestaFAT(Testa, Proto, RifDoc, false);
        case 2: return Gen->CompletaTestaORC(Testa, Proto, RifDoc, false);
        case 4: return Gen->CompletaTestaOFC(Testa, Proto, RifDoc, false);
        default: return Gen->CompletaTestaMAG(Testa, Proto, RifDoc, false);
        }
    }
    bool ControllaTesta()
    {
        // Runs on the completed head while it is still an unposted record; the Post comes only in
        // ChiudiTesta, after all the rows.
        switch (K.Tipo) {
        case 0: return Gen->ControllaTestaDDT(Testa);
        case 1: return Gen->ControllaTestaFAT(Testa, false);
        case 2: return Gen->ControllaTestaORC(Testa);
        case 4: return Gen->ControllaTestaOFC(Testa);
        default: return Gen->ControllaTestaMAG(Testa);
        }
    }
    bool CompletaRigo()
    {
        // Works on the row just appended, before ControllaRigo and before the row is posted.
        switch (K.Tipo) {
        case 0: return Gen->CompletaRigoDDT(Testa, Righe, false);
        case 1: return Gen->CompletaRigoFAT(Testa, Righe, false);
        case 2: return Gen->CompletaRigoORC(Testa, Righe, false);
        case 4: return Gen->CompletaRigoOFC(Testa, Righe, false);
        default: return Gen->CompletaRigoMAG(Testa, Righe);
        }
    }
    bool ControllaRigo()
    {
        switch (K.Tipo) {
        case 0: return Gen->ControllaRigoDDT(Testa, Righe);
        case 1: return Gen->ControllaRigoFAT(Testa, Righe);
        case 2: return Gen->ControllaRigoORC(Testa, Righe);
        case 4: return Gen->ControllaRigoOFC(Testa, Righe);
        default: return Gen->ControllaRigoMAG(Testa, Righe);
        }
    }
    bool AggiornaDettagli()
    {
        // Called once after each posted detail, with Righe still on the row that the detail
        // belongs to.
        switch (K.Tipo) {
        case 0: return Gen->AggiornaDatiDettagliDDT(Testa, Righe, Dett);
        case 1: return Gen->AggiornaDatiDettagliFAT(Testa, Righe, Dett);
        case 2: return Gen->AggiornaDatiDettagliORC(Testa, Righe, Dett);
        case 4: return Gen->AggiornaDatiDettagliOFC(Testa, Righe, Dett);
        default: return Gen->AggiornaDatiDettagliMAG(Testa, Righe, Dett);
        }
    }
    bool AggiornaRighe()
    {
        // Called once per row, after the row has been posted and its details written.
        switch (K.Tipo) {
        case 0: return Gen->AggiornaDatiRigheDDT(Testa, Righe);
        case 1: return Gen->AggiornaDatiRigheFAT(Testa, Righe);
        case 2: return Gen->AggiornaDatiRigheORC(Testa, Righe);
        case 4: return Gen->AggiornaDatiRigheOFC(Testa, Righe);
        default: return Gen->AggiornaDatiRigheMAG(Testa, Righe);
        }
    }
    bool AggiornaTesta()
    {
        // The last generator step of a document, after the head has been posted.
        switch (K.Tipo) {
        case 0: return Gen->AggiornaDatiTestaDDT(Testa);
        case 1: return Gen->AggiornaDatiTestaFAT(Testa);
        case 2: return Gen->AggiornaDatiTestaORC(Testa);
        case 4: return Gen->AggiornaDatiTestaOFC(Testa);
        default: return Gen->AggiornaDatiTestaMAG(Testa);
        }
    }

    // For each document Esegui calls PreparaTesta, GeneraTesta, GeneraRighe and ChiudiTesta in
    // this order. ScriviLotti and Contropartita are called from inside GeneraRighe, for the row in
    // hand.
    void Esegui();
    void PreparaTesta(const QString &causaleAgente, bool usaNumero);
    bool GeneraTesta();
    void GeneraRighe();
    void ScriviLotti();
    void Contropartita(TDataSet *articolo);
    void ChiudiTesta();
    void AnnullaDocumento();
};

// Cleans up after an error that stopped the run. Pending edits are dropped table by table before
// the rollback, so no half-written record is left waiting in a dataset.
void TImportDocumentiFvb::AnnullaDocumento()
{
    // An open transaction is the sign that a document was in progress. An error raised earlier,
    // such as an undefined type or a missing generator table, has nothing to undo and leaves
    // through here.
    if (!Db || !Db->InTransaction())
        return;
    for (TDataSet *ds : {Testa, Righe, Dett, Proto, Lotti, Elab})
        if (ds) {
            AnnullaModificheDataSet(ds);
            AnnullaChiudiDataSet(*ds);
        }
    Db->Rollback();
}

// Appends the new head and fills it from the staged one, leaving it unposted. An error thrown here
// is not caught by GeneraTesta: it ends the whole run, not just this document.
void TImportDocumentiFvb::PreparaTesta(const QString &causaleAgente, bool usaNumero)
{
    const int tipo = K.Tipo;
    Testa->Append();
    // The general copy comes first because everything after it either fills what the device left
    // empty or replaces a copied value.
    CopiaTestaFvb(*Testa, *cdsT);
    TroncaDate(*Testa);
    // Sales documents, orders and offers take the device note into Note01. Warehouse movements get
    // no such step.
    if (tipo < 400) {
        const QString nota = NotaFvb(cdsT);
        if (!nota.isNull())
            CampoFvb(Testa, "Note01")->SetAsString(nota);
    }
    // The configured currency and, below, the agent's causale are only defaults: a value sent by
    // the device wins.
    if (TestoFvb(Testa, "IdDivisa").isEmpty())
        CampoFvb(Testa, "IdDivisa")->SetAsString(Imp.IdDivisa);
    if (!causaleAgente.isEmpty() && TestoFvb(Testa, "IdCausale").isEmpty())
        CampoFvb(Testa, "IdCausale")->SetAsString(causaleAgente);

    // The agent must exist. This lookup is also left standing on the agent's record, because the
    // vehicle and, further down, the collection account are read from it.
    TXlkTable *agenti = M.Datasets().Lookup(QStringLiteral("lkFVAgenti"));
    if (!agenti->Locate(QStringLiteral("IdAgente"), IdAgente, {}))
        throw EXError(QStringLiteral("Errore in lettura agente <") + IdAgente + QLatin1Char('>'));
    // The warehouse on the device head comes first; only a 0 there makes the agent's vehicle
    // supply its own. If the vehicle is not found either, the value stays 0 and no error is
    // raised.
    MagVeicolo = CampoFvb(cdsT, "IdMagazzino")->AsInteger();
    if (MagVeicolo == 0) {
        TXlkTable *mezzi = M.Datasets().Lookup(QStringLiteral("lkFVAutomezzi"));
        if (mezzi->Locate(QStringLiteral("IdAutomezzo"), TestoFvb(agenti, "IdAutomezzo"), {}))
            MagVeicolo = CampoFvb(mezzi, "IdMagazzino")->AsInteger();
    }

    // A client of type CN is identified by IdUGCN and not by its account. The account and
    // destination found under that guid replace the copied ones and the type becomes CL. A missing
    // or unknown guid stops the run, since the document would have no account to go to.
    if (TestoFvb(cdsT, "IdClienteTp") == QLatin1String("CN")) {
        const QString cliente = K.Label + QLatin1Char(' ') + RifDisp + QStringLiteral(" - Cliente: <") +
                                TestoFvb(cdsT, "IdCliente");
        const QString guid = TestoFvb(cdsT, "IdUGCN");
        if (guid.isEmpty())
            throw EXError(cliente + QStringLiteral("> manca di Guid"));
        TXlkTable *fv = M.Datasets().Lookup(QStringLiteral("lkFvClienti"));
        if (!fv->Locate(QStringLiteral("IdUG"), guid, {}))
            throw EXError(cliente + QStringLiteral("> non trovato"));
        CampoFvb(Testa, "IdClienteTp")->SetAsString(QStringLiteral("CL"));
        CampoFvb(Testa, "IdCliente")->SetAsString(TestoFvb(fv, "IdConto"));
        CampoFvb(Testa, "IdDestinazione")->SetAsInteger(CampoFvb(fv, "IdDestinazione")->AsInteger());
    }

    const QString numero = TestoFvb(cdsT, "NumeroDocumento");
    // A movement keeps the device number as text in RifDocumento. The other kinds take it as an
    // integer only when usaNumero is set; otherwise, or when it is not a whole number, Numero is
    // 0.
    if (tipo >= 400) {
        CampoFvb(Testa, "RifDocumento")->SetAsString(numero);
    } else {
        CampoFvb(Testa, "Numero")->SetAsInteger(usaNumero ? InteroFvb(numero) : 0);
        CampoFvb(Testa, "IdTipoTrasporto")->SetAsInteger(Imp.IdTipoTrasporto);
        // Has to follow the client block above, which may have just set the destination.
        if (CampoFvb(Testa, "IdDestinazione")->AsInteger() != 0)
            CampoFvb(Testa, "FlTipoDest")->SetAsInteger(1);
    }

    // The external number is type, slash, device number: invoice 37 gets "1/37".
    // CercaDocumentoGenerato builds the same text to find the document again, so the two must
    // change together.
    if (tipo == 0 || tipo == 1) {
        CampoFvb(Testa, "NumDocEsterno")->SetAsString(QString::number(tipo) + QLatin1Char('/') + numero);
        CopiaCampoDataSet(QStringLiteral("DataDocumento"), QStringLiteral("DataDocEsterno"), *cdsT, *Testa,
                          false);
        // The whole part of a date value is the day and the fraction the time: 45000.75 becomes
        // 45000. CercaDocumentoGenerato compares this date for equality, where a leftover time
        // would get in the way.
        if (TField *d = CampoFvb(Testa, "DataDocEsterno"); !d->IsNull())
            d->SetAsDateTime(std::trunc(d->AsDateTime()));
        if (ConfrontaValori(6, CampoFvb(Testa, "Acconto")->AsFloat(), 0) != 0) {
            // What the down payment leaves open, rounded to six decimals to remove floating-point
            // noise. With a total of 100.30, a payment of 100 and a MaxAbbuono of 0.50 the rest is
            // 0.30 and is written off as Abbuono.
            const double resto = std::round((CampoFvb(cdsT, "TotDocumento")->AsFloat() -
                                             CampoFvb(cdsT, "Acconto")->AsFloat()) *
                                            1e6) /
                                 1e6;
            // The limit itself is excluded: a rest equal to MaxAbbuono is not written off and
            // stays open.
            if (ConfrontaValori(6, resto, 0) != 0 && ConfrontaValori(6, resto, Imp.MaxAbbuono) < 0)
                CampoFvb(Testa, "Abbuono")->SetAsFloat(resto);
            const QString numAcconto = TestoFvb(cdsT, "NumDocAcconto").trimmed();
            bool numerico = false;
            // The flag becomes 1 when a real payment document number is given: "15" and "A12" give
            // 1, while an empty text, "0" and "000" give 0.
            const double n = numAcconto.toDouble(&numerico);
            CampoFvb(Testa, "FlTipoAcconto")
                ->SetAsInteger(!numAcconto.isEmpty() && !(numerico && n == 0) ? 1 : 0);
            // Read from the agent found above; an agent without an account leaves the head's own
            // value.
            const QString conto = TestoFvb(agenti, "IdContoIncassi");
            if (!conto.isEmpty())
                CampoFvb(Testa, "IdContoIncasso")->SetAsString(conto);
        }
    }
}

// Completes and checks the head, with its own error handling. A failure here costs only this
// document: it is reported and rolled back, false is returned and Esegui goes on to the next one.
// The staged rows stay, because they are deleted only at the end of a successful document.
bool TImportDocumentiFvb::GeneraTesta()
{
    try {
        if (K.Magazzino()) {
            CopiaCampoDataSet(QStringLiteral("DataDocumento"), QStringLiteral("DataMovimento"), *cdsT, *Testa,
                              false);
            if (TField *d = CampoFvb(Testa, "DataMovimento"); !d->IsNull())
                d->SetAsDateTime(std::trunc(d->AsDateTime()));
            // Types 401 to 403 put the central warehouse first and the vehicle second, 404 and 405
            // the reverse. With central 1 and vehicle 7, a 401 gets 1 and 7, a 404 gets 7 and 1.
            // The rows later copy both values from the head.
            const bool carico = K.Tipo <= 403;
            CampoFvb(Testa, "IdMagazzino1")->SetAsInteger(carico ? MagCentrale : MagVeicolo);
            CampoFvb(Testa, "IdMagazzino2")->SetAsInteger(carico ? MagVeicolo : MagCentrale);
        }
        if (!CompletaTesta())
            throw EXError(QStringLiteral("Errore in generazione testa ") + K.Parola + Coda());
        if (!ControllaTesta())
            throw EXError(Messaggio(QStringLiteral("Errore in controllo testa ") + K.Parola));
        return true;
    } catch (const std::exception &e) {
        // No row, detail or log record has been appended for this document yet, so only these
        // three tables can hold a pending edit.
        for (TDataSet *ds : {Testa, Proto, Lotti})
            AnnullaModificheDataSet(ds);
        Informa(QStringLiteral("Elaborazione Documenti: ") + TestoEccezione(e));
        if (Db->InTransaction())
            Db->Rollback();
        return false;
    }
}

// Writes the lot details of the row in hand. It relies on GeneraRighe having posted the row, whose
// keys it reads, and having filtered cdsD to that row. The staged details are used if there are
// any; without them an order or offer goes to the configured base lot, and the other kinds only
// get a message.
void TImportDocumentiFvb::ScriviLotti()
{
    const QString idProdotto = TestoFvb(Righe, "IdProdotto");
    // FiltraFvb left cdsD on its first record, so Eof at this point means that the row has no
    // details.
    const bool conDettagli = !cdsD->Eof();
    IServiziMagazzino *mag = ServiziMagazzino();
    TXlkTable *lkLotti = mag ? mag->LkLotti() : nullptr;
    // The missing lookup is an error only when a lot really has to be checked. A Ddt, invoice or
    // movement row without details never calls this and can go on.
    auto lottoEsiste = [&](const QString &lotto) {
        if (!lkLotti)
            throw EXError(QStringLiteral("Anagrafica dei lotti non disponibile"));
        return lkLotti->Locate(QStringLiteral("IdProdotto;IdLotto"), QVariantList{idProdotto, lotto}, {});
    };
    const QString erroreDett = Messaggio(QStringLiteral("Errore in aggiornamenti dettaglio ") + K.Parola);
    if (conDettagli) {
        for (cdsD->First(); !cdsD->Eof(); cdsD->Next()) {
            const QString lotto = TestoFvb(cdsD, "IdLotto");
            // An unknown lot loses only this detail. The row and the document are still generated
            // with their full quantity, so the user is told to assign the lot afterwards.
            if (!lottoEsiste(lotto)) {
                Informa(
                    K.Kind + QLatin1Char(' ') + RifDoc + QStringLiteral(": Il rigo prodotto ") + idProdotto +
                    QStringLiteral(" utilizza un lotto ") + lotto +
                    QStringLiteral(
                        " che è inesistente e non è stato importato; è necessario variare il documento per "
                        "attribuire i lotti"));
                continue;
            }
            Dett->Append();
            // The general copy must come before the assignments below, which replace some of the
            // copied values.
            CopiaCampiDataSet(*Dett, *cdsD, 0, 0, false);
            if (K.Magazzino()) {
                // Movement details carry 99 instead of the device type. They get no KTestaDoc
                // either, since ChiaveT is empty for them.
                CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(99);
            } else {
                CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(K.Tipo);
                // The staged detail has two quantities. Documents use QuantitaDoc, as their rows
                // do, while movements keep the copied Quantita.
                CampoFvb(Dett, "Quantita")->SetAsFloat(CampoFvb(cdsD, "QuantitaDoc")->AsFloat());
                CampoFvb(Dett, "KTestaDoc")
                    ->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveT))->AsVariant());
            }
            CampoFvb(Dett, "KRigoDoc")
                ->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveR))->AsVariant());
            Dett->Post();
            if (!AggiornaDettagli())
                throw EXError(erroreDett);
        }
    } else if (K.Tipo == 2 || K.Tipo == 4) {
        // Without staged details the entire row goes to one lot, the configured base one, which is
        // created first if the product does not have it yet.
        const QString base = Imp.IdLottoBase;
        if (!lottoEsiste(base)) {
            IServiziRegistri *reg = ServiziRegistri();
            const TDateTime data = CampoFvb(Testa, "DataDocumento")->AsDateTime();
            // A refusal would otherwise stop the run with the platform's silent abort alone: the
            // batch and the product are named instead.
            if (!reg || !reg->InserisciNuovoLotto(Lotti, idProdotto, base, QStringLiteral("A"), K.Tipo,
                                                  reg->GetDataXLotti(0, K.Tipo, Testa, data),
                                                  reg->GetDataXLotti(1, K.Tipo, Testa, data), true)) {
                // The refused lot is dropped from the table before the error leaves, so no pending
                // record stays in Lotti.
                AnnullaModificheDataSet(Lotti);
                throw EXError(Messaggio(QStringLiteral("Errore in creazione lotto <") + base +
                                        QStringLiteral("> del prodotto <") + idProdotto + QLatin1Char('>')));
            }
        }
        Dett->Append();
        CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(K.Tipo);
        CampoFvb(Dett, "KTestaDoc")->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveT))->AsVariant());
        CampoFvb(Dett, "KRigoDoc")->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveR))->AsVariant());
        CampoFvb(Dett, "IdVariante")->SetAsString(TestoFvb(cdsR, "IdVariante"));
        CampoFvb(Dett, "IdLotto")->SetAsString(base);
        // For these two types CampoQta is QuantitaOrd: an order row for 12 gets a single detail of
        // 12.
        CampoFvb(Dett, "Quantita")->SetAsFloat(Righe->FieldByName(QLatin1String(K.CampoQta))->AsFloat());
        Dett->Post();
        if (!AggiornaDettagli())
            throw EXError(erroreDett);
    } else {
        Informa(
            K.Kind + QLatin1Char(' ') + RifDoc + QStringLiteral(": Il rigo prodotto ") + idProdotto +
            QStringLiteral(
                " è stato generato senza dettaglio lotti; è necessario variare il documento per attribuire "
                "i lotti"));
    }
}

// Writes the opposite movement of the row just generated, when the head's causale is of class 4
// and names a contropartita. It is called after the row's own updates because it reads the stored
// movement back.
void TImportDocumentiFvb::Contropartita(TDataSet *articolo)
{
    TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
    const QString causale = TestoFvb(Testa, "IdCausale");
    // A causale that is empty, not found or of another class means that no opposite movement is
    // due; it is not an error.
    if (!causali || causale.isEmpty() || !causali->Locate(QStringLiteral("IdCausale"), causale, {}) ||
        CampoFvb(causali, "FlClasse")->AsInteger() != 4)
        return;
    const QString contropartita = TestoFvb(causali, "IdContropartita");
    if (contropartita.isEmpty())
        return;
    IServiziMagazzino *mag = ServiziMagazzino();
    TXlkTable *movimenti = mag ? mag->LkMovMag() : nullptr;
    // Looks up the stored movement by the key of the current row. From here on a failure is an
    // error, because the causale requires the opposite movement.
    if (!movimenti ||
        !movimenti->Locate(QStringLiteral("KMovMag"), CampoFvb(Righe, "KMovMag")->AsVariant(), {}))
        throw EXError(Messaggio(QStringLiteral("Errore in lettura movimento magazzino per contropartita")));
    Righe->Append();
    // Starts from the stored movement, so the values that generation filled in are carried over;
    // only the causale, the sub-number and the warehouses are then changed.
    CopiaCampiDataSet(*Righe, *movimenti, 0, 0, false);
    CampoFvb(Righe, "IdCausale")->SetAsString(contropartita);
    CampoFvb(Righe, "SubNumOrdine")->SetAsInteger(1);
    // The two warehouses change places: a movement with 7 and 1 gets an opposite one with 1 and 7.
    CampoFvb(Righe, "IdMagazzino2")->SetAsInteger(CampoFvb(movimenti, "IdMagazzino1")->AsInteger());
    CampoFvb(Righe, "IdMagazzino1")->SetAsInteger(CampoFvb(movimenti, "IdMagazzino2")->AsInteger());
    // Only for returns, and only when the device row has the configured scrap type. With a scrap
    // warehouse 9, the opposite row of a 7 and 1 return gets 9 and 7 instead of 1 and 7.
    if ((K.Tipo == 404 || K.Tipo == 405) && CampoFvb(cdsR, "TipoRigo")->AsInteger() == Imp.TipoRigoResoScarto)
        CampoFvb(Righe, "IdMagazzino1")->SetAsInteger(MagScarti);
    if (!Gen->ControllaRigoMAG(Testa, Righe))
        throw EXError(Messaggio(QStringLiteral("Errore in controllo rigo magazzino in contropartita")));
    Righe->Post();
    const bool lotti = articolo && CampoFvb(articolo, "FlGesLotti")->AsInteger() == 1;
    const bool varianti = articolo && CampoFvb(articolo, "FlGesVarianti")->AsInteger() == 1;
    // ScriviLotti may have read cdsD to its end. Without going back to the start, the Eof test
    // below would report no details for a row that has them.
    cdsD->First();
    const bool conDettagli = !cdsD->Eof();
    if (lotti && conDettagli) {
        for (cdsD->First(); !cdsD->Eof(); cdsD->Next()) {
            Dett->Append();
            CopiaCampiDataSet(*Dett, *cdsD, 0, 0, false);
            CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(99);
            // The details are written a second time, now tied to the key of the opposite row,
            // which is the current record of Righe since the Append above.
            CampoFvb(Dett, "KRigoDoc")->SetAsVariant(CampoFvb(Righe, "KMovMag")->AsVariant());
            Dett->Post();
            if (!Gen->AggiornaDatiDettagliMAG(Testa, Righe, Dett))
                throw EXError(Messaggio(
                    QStringLiteral("Errore in aggiornamenti dettaglio magazzino in contropartita ")));
        }
    } else if (!lotti && varianti && !conDettagli) {
        // A product with variants but no lots gets one detail with the row's variant and its full
        // quantity.
        Dett->Append();
        CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(99);
        CampoFvb(Dett, "KRigoDoc")->SetAsVariant(CampoFvb(Righe, "KMovMag")->AsVariant());
        CampoFvb(Dett, "IdVariante")->SetAsString(TestoFvb(cdsR, "IdVariante"));
        CampoFvb(Dett, "Quantita")->SetAsFloat(CampoFvb(Righe, "Quantita")->AsFloat());
        Dett->Post();
        if (!Gen->AggiornaDatiDettagliMAG(Testa, Righe, Dett))
            throw EXError(Messaggio(QStringLiteral("Errore in aggiornamenti dettaglio magazzino")));
    }
    if (!Gen->AggiornaDatiRigheMAG(Testa, Righe))
        throw EXError(Messaggio(QStringLiteral("Errore in aggiornamenti righe magazzino in contropartita")));
}

// Generates every row of the document in hand: fill, complete, check, post, then details, then the
// row update, and for movements the opposite row. Each step uses what the previous one wrote.
// Errors are not caught here; they end the run and the document is rolled back.
void TImportDocumentiFvb::GeneraRighe()
{
    const int tipo = K.Tipo;
    // Both are reset for each document because the same run object serves them all; ChiudiTesta
    // would otherwise apply the terms of an earlier invoice to this one.
    FlDurata = false;
    PrimaDurata = 0;
    if (tipo == 1 && Imp.FlNormativaArt62) {
        IServiziDocumenti *doc = ServiziDocumenti();
        // If the document services are not available the client counts as not subject, and the
        // invoice goes on without the durata handling.
        FlDurata = doc && doc->ProdottiAA_ClienteSoggetto(TestoFvb(Testa, "IdCliente"),
                                                          CampoFvb(Testa, "IdDestinazione")->AsInteger(),
                                                          QStringLiteral("XX"));
    }
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    const QString qta = QLatin1String(K.CampoQta);
    int n = 0;
    // cdsR already shows only this head's rows: Esegui filtered it and made sure that it is not
    // empty.
    for (cdsR->First(); !cdsR->Eof(); cdsR->Next()) {
        const QString idProdotto = TestoFvb(cdsR, "IdProdotto");
        Righe->Append();
        CopiaCampiDataSet(*Righe, *cdsR, 0, 0, false);
        TroncaDate(*Righe);
        // The description has a different name on the two sides, so the same-name copy above
        // cannot bring it over.
        CopiaCampoDataSet(QStringLiteral("DsProdotto"), QStringLiteral("Descrizione"), *cdsR, *Righe, false);
        // Final only for movements; for the other kinds the value is replaced a few lines down by
        // QuantitaDoc.
        Righe->FieldByName(qta)->SetAsFloat(CampoFvb(cdsR, "Quantita")->AsFloat());
        if (AgentiRigo)
            CampoFvb(Righe, "IdAgente1")->SetAsString(TestoFvb(Testa, "IdAgente1"));
        // Rows are numbered 1024, 2048, 3072 and so on, which leaves free numbers between one row
        // and the next.
        CampoFvb(Righe, "NumOrdine")->SetAsInteger(++n * 1024);
        if (tipo >= 400) {
            CampoFvb(Righe, "RifDocumento")->SetAsString(TestoFvb(Testa, "RifDocumento"));
        } else {
            Righe->FieldByName(qta)->SetAsFloat(CampoFvb(cdsR, "QuantitaDoc")->AsFloat());
            // Orders and offers use the orders warehouse, Ddt and invoices the vehicle's.
            CampoFvb(Righe, "IdMagazzino")->SetAsInteger(tipo == 2 || tipo == 4 ? MagOrdini : MagVeicolo);
            CampoFvb(Righe, "IdTipoRicavo")->SetAsString(Imp.IdTipoRicavo);
            CampoFvb(Righe, "IdConto")->SetAsString(Imp.IdContoRicavo);
            // A zero price, compared to six decimals, is only reported: the row is generated all
            // the same, with one message for each such row.
            if (ConfrontaValori(6, CampoFvb(cdsR, "Prezzo")->AsFloat(), 0) == 0)
                Informa(K.Kind + QLatin1Char(' ') + RifDoc + QStringLiteral(": Il rigo del prodotto <") +
                        idProdotto + QStringLiteral("> ha prezzo zero"));
        }
        const QString nota = NotaFvb(cdsR);
        const bool conNota = !nota.isNull();
        // Each kind keeps the row note in different fields, and some of them are filled only if
        // the configuration asks for it. An empty note leaves those fields as they are.
        switch (tipo) {
        case 0:
            if (conNota) {
                CampoFvb(Righe, "Note01")->SetAsString(nota);
                if (Imp.FlImportaNoteFATVendita)
                    CampoFvb(Righe, "Note02")->SetAsString(nota);
            }
            break;
        case 1:
            if (conNota)
                CampoFvb(Righe, "Note02")->SetAsString(nota);
            if (FlDurata && !idProdotto.isEmpty() && articoli &&
                articoli->Locate(QStringLiteral("IdProdotto"), idProdotto, {})) {
                const int durata = CampoFvb(articoli, "FlDurata")->AsInteger();
                // The first durata other than 0 becomes the invoice's. Rows with 0, 30, 60 keep 30
                // and give one message, for the 60; a 0 that comes after the 30 is reported too.
                // The document is generated in any case.
                if (PrimaDurata == 0)
                    PrimaDurata = durata;
                else if (durata != PrimaDurata)
                    Informa(QStringLiteral("Attenzione: fattura: ") + RifDoc +
                            QStringLiteral(
                                " contiene prodotti con durata non coerente. Si prega di controllare il "
                                "documento al termine dell'importazione"));
            }
            break;
        case 2:
        case 4:
            if (conNota) {
                CampoFvb(Righe, "NoteOrdine")->SetAsString(nota);
                if (tipo == 4)
                    CampoFvb(Righe, "NoteVarie")->SetAsString(nota);
                if (Imp.FlIImportaNoteDDTOrdini)
                    CampoFvb(Righe, "Note01")->SetAsString(nota);
                if (Imp.FlImportaNoteFATOrdini)
                    CampoFvb(Righe, "Note02")->SetAsString(nota);
            }
            break;
        default:
            // A row of a movement of its own, not of a document: the generator's movement steps
            // leave its document type as the new record has it.
            if (CampoFvb(Righe, "FlTipoDocum")->AsInteger() == 0)
                CampoFvb(Righe, "FlTipoDocum")->SetAsInteger(99);
            CampoFvb(Righe, "IdUmDoc")->SetAsString(TestoFvb(cdsR, "IdUm"));
            // Taken from the head, where GeneraTesta placed them according to the direction of the
            // movement, so that head and rows agree.
            CampoFvb(Righe, "IdMagazzino1")->SetAsInteger(CampoFvb(Testa, "IdMagazzino1")->AsInteger());
            CampoFvb(Righe, "IdMagazzino2")->SetAsInteger(CampoFvb(Testa, "IdMagazzino2")->AsInteger());
            break;
        }
        // The row is completed and checked while still pending. Unlike a failure on the head, a
        // failure here stops the whole import and not just this document.
        if (!CompletaRigo())
            throw EXError(QStringLiteral("Errore in generazione rigo ") + K.Parola + Coda());
        if (!ControllaRigo())
            throw EXError(Messaggio(QStringLiteral("Errore in controllo rigo ") + K.Parola));
        Righe->Post();

        // Done for every row, even when the product has no lots, because Contropartita also reads
        // cdsD and must not see the details of the previous row. The keys go into the filter
        // unquoted, so they must be numeric.
        FiltraFvb(cdsD, QStringLiteral("KTesta = ") + TestoFvb(cdsT, "KTesta") +
                            QStringLiteral(" AND KRiga = ") + TestoFvb(cdsR, "KRiga"));
        // Points at the shared product lookup itself and not at a copy: its fields are valid only
        // while the lookup stays on this product. A row without a product, or with an unknown one,
        // leaves it null and is treated as having neither lots nor variants.
        TDataSet *articolo = nullptr;
        if (articoli && !idProdotto.isEmpty() &&
            articoli->Locate(QStringLiteral("IdProdotto"), idProdotto, {}))
            articolo = articoli;
        const bool lotti = articolo && CampoFvb(articolo, "FlGesLotti")->AsInteger() == 1;
        const bool varianti = articolo && CampoFvb(articolo, "FlGesVarianti")->AsInteger() == 1;
        if (lotti)
            ScriviLotti();
        // Lots take precedence: a product with both is left to ScriviLotti, and this single
        // variant detail is written only when there are no lots. It covers the full row quantity.
        if (varianti && !lotti) {
            Dett->Append();
            CampoFvb(Dett, "FlTipoDocumento")->SetAsInteger(K.Magazzino() ? 99 : tipo);
            if (!K.Magazzino())
                CampoFvb(Dett, "KTestaDoc")
                    ->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveT))->AsVariant());
            CampoFvb(Dett, "KRigoDoc")
                ->SetAsVariant(Righe->FieldByName(QLatin1String(K.ChiaveR))->AsVariant());
            CampoFvb(Dett, "IdVariante")->SetAsString(TestoFvb(cdsR, "IdVariante"));
            CampoFvb(Dett, "Quantita")->SetAsFloat(Righe->FieldByName(qta)->AsFloat());
            Dett->Post();
            if (!AggiornaDettagli())
                throw EXError(Messaggio(QStringLiteral("Errore in aggiornamenti dettaglio ") + K.Parola));
        }
        // Comes after the details, so the generator updates the row when its lots and variants are
        // already in place.
        if (!AggiornaRighe())
            throw EXError(Messaggio(QStringLiteral("Errore in aggiornamenti righe ") + K.Parola));
        if (K.Magazzino()) {
            // The product lookup may have moved on while the row was written: read it again.
            if (articolo && !articoli->Locate(QStringLiteral("IdProdotto"), idProdotto, {}))
                articolo = nullptr;
            Contropartita(articolo);
        }
    }
}

// Posts the head that has been pending since PreparaTesta. It must come after the rows, since the
// durata found on them is written into the head before the Post.
void TImportDocumentiFvb::ChiudiTesta()
{
    if (K.Tipo < 400)
        CampoFvb(Testa, "FlStampa")->SetAsInteger(1);
    // Can be true only for an invoice. A PrimaDurata of 0, when no product gave one, is stored but
    // does not trigger the payment calculation.
    if (FlDurata) {
        CampoFvb(Testa, "FlDurata")->SetAsInteger(PrimaDurata);
        if (PrimaDurata != 0)
            if (IServiziDocumenti *doc = ServiziDocumenti())
                doc->ProdottiAA_CalcolaPagamento(Testa, false);
    }
    Testa->Post();
    if (!AggiornaTesta())
        throw EXError(Messaggio(QStringLiteral("Errore in aggiornamenti testa ") + K.Parola));
}

// Takes the staged heads one by one. A document without rows or with a refused head is passed
// over; any other error leaves the loop and ends the run. Documents committed before that point
// stay, since each has its own transaction.
void TImportDocumentiFvb::Esegui()
{
    for (cdsT->First(); !cdsT->Eof(); cdsT->Next()) {
        const int tipo = CampoFvb(cdsT, "TipoDocumento")->AsInteger();
        K = TipoDocFvb(tipo);
        RifDisp = TestoFvb(cdsT, "Serie") + QLatin1Char('/') + TestoFvb(cdsT, "NumeroDocumento");
        RifDoc.clear();
        Testa = Righe = Dett = Proto = Lotti = Elab = nullptr;
        // Sales documents and orders have separate settings for keeping the device number.
        // Movements ignore this value and always keep the number as text.
        const bool usaNumero = (tipo == 0 || tipo == 1)   ? Imp.FlUsaNumDocVendita
                               : (tipo == 2 || tipo == 4) ? Imp.FlUsaNumDocOrdini
                                                          : false;
        // Handled before the row filter and the generator, neither of which it uses here. No
        // transaction is opened for it in this loop, and a failure stops the run.
        if (tipo == 406) {
            if (!M.GeneraInventario(IdDispositivo, IdAgente, cdsT, RifDisp))
                throw EXError(QStringLiteral("Errore in importazione inventario <") + RifDisp +
                              QLatin1Char('>'));
            continue;
        }
        FiltraFvb(cdsR, QStringLiteral("KTesta = ") + TestoFvb(cdsT, "KTesta"));
        // Nothing is generated and the staged head is not removed, so the same message appears
        // again at the next import if the head is still there.
        if (cdsR->Eof()) {
            Informa(K.Label + QLatin1Char(' ') + RifDisp + QStringLiteral(": nessun rigo presente"));
            continue;
        }
        QString causaleAgente;
        TXlkTable *causali = M.Datasets().Lookup(QStringLiteral("lkAgentiCausali"));
        // Optional: without an entry for this agent and type the text stays empty, and
        // PreparaTesta leaves the causale as copied.
        if (causali->Locate(QStringLiteral("IdAgente;FlTipoDocumento"), QVariantList{IdAgente, tipo}, {}))
            causaleAgente = TestoFvb(causali, "IdCausale");
        Gen->InitVariabiliCFG();
        if (!K.Definito())
            throw EXError(K.Label + QLatin1Char(' ') + RifDisp +
                          QStringLiteral(": tipo movimento non definito <") + QString::number(tipo) +
                          QLatin1Char('>'));
        Testa = TabellaGen(K.Testa);
        Righe = TabellaGen(K.Righe);
        Dett = TabellaGen("TRSDettQtaDoc");
        Proto = TabellaGen(K.Proto);
        Lotti = M.DataSetModulo(QStringLiteral("TRSLotti"));
        Elab = M.DataSetModulo(QStringLiteral("TRSFVDocumentiElab"));
        for (TDataSet *ds : {Testa, Righe, Dett, Proto, Lotti, Elab})
            ApriAggiornaDataSet(*ds);
        // Started only once all the tables are found and open, so a failure up to here needs no
        // rollback. From this line to the Commit, everything belongs to this one document.
        Db->StartTransaction();
        PreparaTesta(causaleAgente, usaNumero);
        // The document has already been rolled back and reported, so there is nothing left to undo
        // before the next one.
        if (!GeneraTesta())
            continue;
        GeneraRighe();
        ChiudiTesta();
        // Every generated kind except orders and offers also leaves a record of the device
        // document it came from. Series and number are stored as integers, so a series such as "A"
        // is recorded as 0.
        if (tipo != 2 && tipo != 4) {
            Elab->Append();
            CampoFvb(Elab, "IdDispositivo")->SetAsString(IdDispositivo);
            CampoFvb(Elab, "FlTipoDocumento")->SetAsInteger(tipo);
            CampoFvb(Elab, "Anno")->SetAsInteger(InteroFvb(TestoFvb(cdsT, "Anno")));
            CampoFvb(Elab, "Serie")->SetAsInteger(InteroFvb(TestoFvb(cdsT, "Serie")));
            CampoFvb(Elab, "Numero")->SetAsInteger(InteroFvb(TestoFvb(cdsT, "NumeroDocumento")));
            Elab->Post();
        }
        // Removed before the Commit: if this fails, the generated document is rolled back too and
        // can be imported again without ending up twice.
        M.EliminaDocumentoTemporaneo(IdDispositivo, CampoFvb(cdsT, "KTesta")->AsInteger());
        Db->Commit();
        // Shown only after the Commit, so a success message always refers to a document that is
        // really stored.
        Informa(QStringLiteral("Generato ") + K.Kind.toLower() + QStringLiteral(" <") + RifDoc +
                QStringLiteral("> da ") + K.Label.toLower() + QStringLiteral(" <") + RifDisp +
                QLatin1Char('>'));
    }
}
} // namespace

QString TestoDettagliDocumentiFvb(TTipoDataBase tipo)
{
    // One text serves both kinds of database. The device is checked on details, rows and heads
    // alike, because the same document keys can occur for more than one device.
    static const QString select = QStringLiteral("SELECT \n"
                                                 "DR.KDocumentoT AS KTesta,\n"
                                                 "DD.KDocumentoR AS KRiga,\n"
                                                 "DR.IdVariante,\n"
                                                 "DD.IdLotto,\n"
                                                 "DD.Quantita,\n"
                                                 "DT.FlTipoDocumento AS TipoDocumento,\n"
                                                 "DD.QuantitaDoc\n"
                                                 "FROM FVTMPDocumentiD DD\n"
                                                 "INNER JOIN FVTMPDocumentiR DR ON DR.KDocumentoR = "
                                                 "DD.KDocumentoR AND DR.IdDispositivo = @IdDispositivo\n"
                                                 "INNER JOIN FVTMPDocumentiT DT ON DT.KDocumentoT = "
                                                 "DR.KDocumentoT AND DT.KDocumentoT = DR.KDocumentoT AND "
                                                 "DT.IdDispositivo = @IdDispositivo\n"
                                                 "WHERE DD.IdDispositivo = @IdDispositivo");
    // SQLite has no DECLARE, so every occurrence of the variable becomes the named parameter
    // itself. Either way the caller sets a single parameter, IdDispositivo.
    if (IsSQLite(tipo))
        return QString(select).replace(QStringLiteral("@IdDispositivo"), QStringLiteral(":IdDispositivo"));
    // The parameter appears once, to fill a variable that the select then uses three times. The
    // variable holds three characters, so a longer device id would be cut.
    return QStringLiteral("DECLARE @IdDispositivo NVarchar(3)\nSET @IdDispositivo = :IdDispositivo\n\n") +
           select;
}

QStringList IstruzioniEliminaDocumentoFvb(TTipoDataBase tipo, const QString &IdDispositivo, int KDocumentoT)
{
    // Only builds the statements; running them, in the order given, is up to the caller. The
    // details come first because they are found through the rows of the document: once the rows
    // are gone there would be no way to tell which details belong to it.
    const QString chiave = QString::number(KDocumentoT);
    const QString disp = QuotedStrN(IdDispositivo);
    QStringList r;
    // The details are joined to this device's rows only: another device's row of the same key
    // must keep its details.
    if (IsSQLite(tipo))
        r << QStringLiteral("DELETE FROM FVTMPDocumentiD WHERE IdDispositivo = ") + disp +
                 QStringLiteral(
                     " AND KDocumentoR IN (SELECT KDocumentoR FROM FVTMPDocumentiR WHERE KDocumentoT = ") +
                 chiave + QStringLiteral(" AND IdDispositivo = ") + disp + QLatin1Char(')');
    else
        r << QStringLiteral(
                 "DELETE DD FROM FVTMPDocumentiD DD  INNER JOIN FVTMPDocumentiR DR ON DR.KDocumentoR = "
                 "DD.KDocumentoR AND DR.KDocumentoT = ") +
                 chiave + QStringLiteral(" AND DR.IdDispositivo = ") + disp +
                 QStringLiteral(" WHERE DD.IdDispositivo = ") + disp;
    r << QStringLiteral("DELETE FVTMPDocumentiR WHERE KDocumentoT = ") + chiave +
             QStringLiteral(" AND IdDispositivo = ") + disp;
    r << QStringLiteral("DELETE FVTMPDocumentiT WHERE KDocumentoT = ") + chiave +
             QStringLiteral(" AND IdDispositivo = ") + disp;
    return r;
}

// Prepares the run, opens the staged tables and starts the loop. False means a missing setting or
// an error that stopped the run. True does not mean that every document was generated: those
// without rows or with a refused head are reported and left behind.
bool TDMISFvb::EseguiImportazioneDocumenti(const QString &IdDispositivo, const QString &IdAgente)
{
    TImportDocumentiFvb run(*this);
    run.IdDispositivo = IdDispositivo;
    run.IdAgente = IdAgente;
    run.Imp = LeggiImpostazioniFvb();
    run.MagCentrale = run.Imp.IdMagazzinoVendita;
    // A 0 means "not configured" and falls back to the central warehouse: with central 3 and
    // orders 0, orders use 3. The same holds for the scrap warehouse.
    run.MagOrdini = run.Imp.IdMagazzinoOrdini != 0 ? run.Imp.IdMagazzinoOrdini : run.MagCentrale;
    run.MagScarti = run.Imp.IdMagazzinoScarti != 0 ? run.Imp.IdMagazzinoScarti : run.MagCentrale;
    run.AgentiRigo = run.Imp.FlAgentiRigo && run.Imp.FlProvvRigo;
    // Checked only for an active module, and before any table is opened.
    if (ModuloAttivo(QStringLiteral("SFVT")) && run.MagCentrale == 0) {
        MostraMessaggio(QStringLiteral("Magazzino centrale non definito in configurazione tentata vendita"),
                        mtWarning, mbOK);
        return false;
    }
    // Because of the fallback above, MagOrdini is 0 only when both the orders and the central
    // warehouse are missing.
    if (ModuloAttivo(QStringLiteral("SFVR")) && run.MagOrdini == 0) {
        MostraMessaggio(QStringLiteral("Magazzino centrale non definito in configurazione raccolta ordini"),
                        mtWarning, mbOK);
        return false;
    }

    // Opening the staged rows is not the run's: its errors reach the caller.
    run.Db = Database();
    run.cdsT = Datasets().DatasetClient(QStringLiteral("cdsDocumentiT"));
    run.cdsR = Datasets().DatasetClient(QStringLiteral("cdsDocumentiR"));
    TXClientDataSet *dett = Datasets().DatasetClient(QStringLiteral("cdsDocumentiRDett"));
    run.cdsD = dett;
    // The text depends on the database kind, so it is set at each run and before the table is
    // opened below.
    if (run.Db)
        dett->SetCommandText(TestoDettagliDocumentiFvb(run.Db->TipoDataBase()));
    for (const char *nome : {"cdsDocumentiT", "cdsDocumentiR", "cdsDocumentiRDett"}) {
        TXClientDataSet *ds = Datasets().DatasetClient(QLatin1String(nome));
        // A previous run leaves its filters on the rows and details. Closing, removing the filter
        // and setting the device again before Open gives each run the full data of its own device.
        ds->Close();
        ds->SetFiltered(false);
        ds->Params().ParamByName(QStringLiteral("IdDispositivo")).SetAsString(IdDispositivo);
        ds->Open();
    }

    try {
        IServiziDocumenti *doc = ServiziDocumenti();
        run.Gen = doc ? doc->GeneraDocumentiInstance() : nullptr;
        // A missing generator matters only if something is staged; with no documents the run ends
        // normally.
        if (!run.Gen && !run.cdsT->IsEmpty())
            throw EXError(QStringLiteral("Generatore dei documenti non disponibile"));
        run.Esegui();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Elaborazione Documenti: ") + TestoEccezione(e), mtInformation, mbOK);
        run.AnnullaDocumento();
        return false;
    }
}

// Finds the key of the company document generated from a given row. Only Ddt and invoices are
// searched for; the other types, and a search without a result, return the row's own KRigo.
int TDMISFvb::CercaDocumentoGenerato(int TipoDocumento, TDataSet *Riga)
{
    const int chiaveRiga = CampoFvb(Riga, "KRigo")->AsInteger();
    if (TipoDocumento != 0 && TipoDocumento != 1)
        return chiaveRiga;
    const bool bolla = TipoDocumento == 0;
    TXDatabase *db = Database();
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(db);
    // The mirror of what PreparaTesta stores: same client, "type/number" as external number and
    // the same date. The parameter chooses the table but the text is built from the row's own
    // TipoDocumento, so the two must agree: for a Ddt numbered 37 both are 0 and the search is for
    // "0/37".
    q.SetSQL(
        QStringList{bolla ? QStringLiteral("SELECT KBolleCliT") : QStringLiteral("SELECT KFattCliT"),
                    bolla ? QStringLiteral("FROM BolleCliTeste") : QStringLiteral("FROM FattureCliTeste"),
                    QStringLiteral("WHERE IdCliente = ") + QuotedStrN(TestoFvb(Riga, "IdConto")) +
                        QStringLiteral(" AND NumDocEsterno = ") +
                        QuotedStrN(TestoFvb(Riga, "TipoDocumento") + QLatin1Char('/') +
                                   TestoFvb(Riga, "NumeroDocumento")),
                    QStringLiteral(" AND DataDocEsterno = ") +
                        db->FormatDataSQL(CampoFvb(Riga, "DataDocumento")->AsDateTime())});
    q.Open();
    // No match gives 0, which the return below turns into the row's key. If several documents
    // match, the first one returned is used, and the query sets no order.
    const int trovata = q.IsEmpty() ? 0 : q.Fields().at(0)->AsInteger();
    q.Close();
    return trovata > 0 ? trovata : chiaveRiga;
}
