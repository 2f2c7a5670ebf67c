// The generation of the contribution rows of a document: one row per material of every product
// row, placed right after it, and on charged sales invoices one grouped row per material type
// after all rows.

#include "documents/sales/dmis_con.h"

#include "base/errori.h"
#include "context/config/config_bbas11.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sacq01.h"
#include "context/config/config_saft01.h"
#include "context/config/config_sclv01.h"
#include "context/config/config_scon01.h"
#include "context/config/config_sven01.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "documents/services/dmis_bas.h"
#include "documents/services/righe_generate.h"

#include <QSqlQuery>
#include <array>
#include <map>
#include <vector>

namespace
{
// One material of a product as qCONAIMateriali reads it.
struct TMaterialeConai {
    // Both account sets are read for every product, whatever the kind: GeneraRigheConai picks the
    // revenue accounts for sales kinds and the cost accounts for the others, so one cached entry
    // serves either side.
    QString IdMateriale, DsMateriale, IdIva, IdContoRicavoTp, IdContoRicavo, IdTipoRicavo, IdContoCostoTp, IdContoCosto,
        IdTipoCosto, IdTipoMateriale, DsTipoMateriale;
    // Passed to CONAIQuantitaMateriale together with TuttoSulPrimo, which decides whether this
    // share counts at all.
    double Percentuale = 0;
    // Set when FlTipoImballaggio is 1. The first material that gets a row then ends the walk over
    // the product's materials, so the order in which the query returns them matters.
    bool TuttoSulPrimo = false;
};

} // namespace

// Lives for one CONAIGestione call. The party, date, destination and currency come from the head
// and do not change during the walk, so the product or the material type alone is enough as key.
// Keeping it across documents would give one party the rates of another. Keys are upper-cased, so
// codes differing only in case share an entry.
struct TDMISCon::TLettureConai {
    // A product without materials is stored too, as an empty vector, so its later rows do not run
    // the query again.
    std::map<QString, std::vector<TMaterialeConai>> Materiali;
    // A contribution of 0 is stored as well and means that rows of this type are skipped.
    std::map<QString, double> Contributi;
    // The flag tells a type with no exemption from one with an exemption of 0 percent: Sconto1 is
    // written only when it is true.
    std::map<QString, std::pair<bool, double>> Esenzioni;
};

namespace
{
// These readers and writers let one piece of code serve row tables with different fields: a
// missing field reads as empty or 0, and writing to it does nothing. A misspelt field name
// therefore raises no error.
QString ConTesto(TDataSet *ds, const QString &nome)
{
    TField *f = ds->FindField(nome);
    return f ? f->AsString() : QString();
}

// A null and a missing field both give 0, so callers cannot tell them from a stored 0.
double ConNumero(TDataSet *ds, const QString &nome)
{
    TField *f = ds->FindField(nome);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

int ConIntero(TDataSet *ds, const QString &nome)
{
    TField *f = ds->FindField(nome);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The dataset must already be in insert or edit state; the writer neither opens nor posts the row.
void ConScriviTesto(TDataSet *ds, const QString &nome, const QString &valore)
{
    if (TField *f = ds->FindField(nome))
        f->SetAsString(valore);
}

void ConScriviNumero(TDataSet *ds, const QString &nome, double valore)
{
    if (TField *f = ds->FindField(nome))
        f->SetAsFloat(valore);
}

void ConScriviVariante(TDataSet *ds, const QString &nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(nome))
        f->SetAsVariant(valore);
}

// The counterpart setting of the kind: offers have none.
bool ContropartitaConai(int TipoDoc)
{
    // Without a company configuration the rows fall back to the accounts of the material.
    if (!ConfigDitta)
        return false;
    switch (TipoDoc) {
    case 0:
    case 1:
    case 2:
    case 6: return ConfigDitta->SVEN01().FlGesContropart();
    case 10:
    case 11:
    case 12: return ConfigDitta->SACQ01().FlGesContropart();
    case 13: return ConfigDitta->SAFT01().FlGesContropart();
    case 21: return ConfigDitta->SCLV01().FlGesContropart();
    // Kind 4 ends here too, so its rows take the accounts of the material.
    default: return false;
    }
}

// Whether the head's causal makes the invoice a credit note, whose counterpart is the reversal's;
// the subcontractor invoices' causals belong to a module this program does not have.
bool NotaCreditoConai(int TipoDoc, TDataSet *tTestaDoc)
{
    // A kind with no lookup of its own gets the empty name, which leaves lk null and makes the
    // answer false.
    const char *nome = TipoDoc == 1 ? "lkCausFattCli" : TipoDoc == 11 ? "lkCausFattFor" : TipoDoc == 13 ? "lkCausFattAut" : "";
    TXlkTable *lk = *nome && DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    TField *causale = tTestaDoc->FindField(QStringLiteral("IdCausale"));
    // Whatever is missing on the way (lookup, causal field, list of invoice types, the causal
    // itself) makes the document count as an ordinary one, so its counterpart is not reversed.
    if (!lk || !causale || !DMIBase->XElencoTipiDocFatture || !lk->FindField(QStringLiteral("FlTipoDocumento")) ||
        !lk->Locate(QStringLiteral("IdCausale"), causale->AsString(), {}))
        return false;
    return DMIBase->XElencoTipiDocFatture->GetTipoDocumento(lk->FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger())
        .FlNotaCredito;
}

// The kinds whose contribution rows carry an accrual period. Both the single and the grouped rows
// ask here before touching DataInizioComp and DataFineComp.
bool CompetenzaConai(int TipoDoc) { return TipoDoc == 0 || TipoDoc == 1 || TipoDoc == 10 || TipoDoc == 11 || TipoDoc == 21; }

// The description of a contribution row of a material type.
QString DescrizioneConai(const QString &DsTipoMateriale)
{
    // With the wording "Contributo" and the type "Carta" the row reads "Contributo (Carta)"; a
    // wording that is empty or only blanks gives "Carta" alone.
    const QString dicitura = ConfigDitta ? ConfigDitta->SCON01().DicituraRigo().trimmed() : QString();
    if (dicitura.isEmpty())
        return DsTipoMateriale;
    return dicitura + QStringLiteral(" (") + DsTipoMateriale.trimmed() + QLatin1Char(')');
}

// The description written within its field: a longer one would be refused by the table.
void ScriviDescrizioneConai(TDataSet *ds, const QString &testo)
{
    TField *f = ds->FindField(QStringLiteral("Descrizione"));
    if (!f)
        return;
    // A field of size 10 keeps the first 10 characters; a size of 0 is taken as no limit and the
    // text goes in whole.
    f->SetAsString(f->Size() > 0 ? testo.left(f->Size()) : testo);
}
} // namespace

// The result is true on every normal return, also when the causal switches the contribution off,
// so it does not tell whether rows were made. Failures reach the caller only as an exception.
bool TDMISCon::CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                             TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati *LocalFormati,
                             const TXControllaRigheDoc &fnControllaRighe,
                             const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                             const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord)
{
    QString errore;
    try {
        const TTipoDocRigheGenerate *tipo = TipoDocRigheGenerate(TipoDoc);
        if (!tipo)
            throw EXError(QStringLiteral("Tipo documento non gestito: ") + QString::number(TipoDoc));
        // Tested before the frame is built and before any removal: a causal with the contribution
        // off leaves the rows and links already there as they are.
        if (!CONAICausaleAttiva(TipoDoc, ConTesto(tTestaDoc, QStringLiteral("IdCausale"))))
            return true;
        const TKFormati &formati = LocalFormati ? *LocalFormati : Formati();
        // Built before the first change to tRigheApp and declared inside the try, so an exception
        // destroys it before the handler below runs.
        TCorniceRigheGenerate cornice(FlGenera, TipoDoc, tRigheDoc, tRigheApp, fnCalcolaTotMerce, EventoNewRecord);
        TDizionarioRighiRaggruppati gruppi;
        TNumeriOrdineRighe numeri;
        // The old rows go first, so that numeri.Leggi and the rows made below do not meet
        // contribution rows of an earlier run. With FlGenera nothing is removed here.
        if (!FlGenera)
            RimuoviRigheConai(TipoDoc, cdsCONAIDati, tRigheApp);
        numeri.Leggi(FlGenera, TipoDoc, tTestaDoc, tRigheDoc, tRigheApp, FDataSet->Query(QStringLiteral("qLeggiNumOrdini")));
        const TPartitaConai partita = PartitaConai(TipoDoc, tTestaDoc);
        TLettureConai letture;
        // The walk moves the caller's cursor and leaves it at the end; GeneraRigheRaggruppate
        // relies on that position for the accrual period.
        for (tRigheDoc->First(); !tRigheDoc->Eof(); tRigheDoc->Next())
            GeneraRigheConai(TipoDoc, partita, tTestaDoc, tRigheDoc, cdsCONAIDati, tRigheApp, formati, numeri, gruppi,
                             letture, fnControllaRighe, fnCalcolaImportiRighe);
        // Groups are filled only for charged sales invoices with FlGenRigoRag on. They wait until
        // the walk is over because their quantities are complete only then and because they are
        // numbered after all single rows.
        if (!gruppi.empty())
            GeneraRigheRaggruppate(FlGenera, TipoDoc, tTestaDoc, tRigheDoc, cdsCONAIDati, tRigheApp, formati, gruppi,
                                   fnControllaRighe, fnCalcolaImportiRighe);
        // Reached only when every row was made; an exception skips it and leaves the frame to its
        // destructor.
        cornice.Termina();
    } catch (const std::exception &e) {
        errore = TestoEccezione(e);
    }
    if (!errore.isEmpty())
        throw EXError(QStringLiteral("Errore in creazione righe CONAI: ") + errore);
    return true;
}

// The links drive the removal: each names a contribution row by KRigoCONAI. Rows without a link,
// such as those typed by hand, are not touched.
void TDMISCon::RimuoviRigheConai(int TipoDoc, TDataSet *cdsCONAIDati, TDataSet *tRigheApp)
{
    const TTipoDocRigheGenerate *tipo = TipoDocRigheGenerate(TipoDoc);
    const QString chiave = QLatin1String(tipo->CampoKRigo);
    // Each pass deletes the first link even when its row is no longer found, so the loop ends
    // whatever the state of tRigheApp.
    while (!cdsCONAIDati->IsEmpty()) {
        cdsCONAIDati->First();
        if (tRigheApp->Locate(chiave, cdsCONAIDati->FieldByName(QStringLiteral("KRigoCONAI"))->AsInteger(), {}))
            RimuoviRigoGenerato(tRigheApp, TipoDoc);
        cdsCONAIDati->Delete();
    }
}

// Finds who the document is addressed to and whether that party is charged. Only types CL and FO
// are looked up; with another type, or none, the party stays charged.
TDMISCon::TPartitaConai TDMISCon::PartitaConai(int TipoDoc, TDataSet *tTestaDoc)
{
    TPartitaConai p;
    p.Tipo = ConTesto(tTestaDoc, CampoTipoContoRigheGenerate(TipoDoc)).trimmed();
    p.Conto = ConTesto(tTestaDoc, CampoContoRigheGenerate(TipoDoc));
    p.Addebitata = true;
    const bool cliente = p.Tipo.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
    const bool fornitore = p.Tipo.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
    if (cliente || fornitore) {
        TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
        q->Close();
        // The table name is one of two literals and the account goes in as a parameter, so no
        // document text enters the statement.
        q->SetSQL(QStringLiteral("SELECT FlAddebitoConai FROM ") +
                  (cliente ? QStringLiteral("Clienti") : QStringLiteral("Fornitori")) +
                  QStringLiteral(" WHERE IdConto = :IdConto"));
        q->ParamByName(QStringLiteral("IdConto"))->SetValue(p.Conto);
        q->Open();
        // An account not found in its table counts as not charged, the opposite of an account
        // whose type is neither CL nor FO.
        p.Addebitata = !q->Eof() && q->Fields().at(0)->AsInteger() == 1;
        q->Close();
    }
    return p;
}

// Works on the current row of tRigheDoc and does not move it. For each material it computes the
// quantity, writes a row in tRigheApp, adds it to its group if the invoice is grouped, and links
// it to the source row. One row may yield no contribution row or several.
void TDMISCon::GeneraRigheConai(int TipoDoc, const TPartitaConai &partita, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                                TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati &formati,
                                TNumeriOrdineRighe &numeri, TDizionarioRighiRaggruppati &gruppi, TLettureConai &letture,
                                const TXControllaRigheDoc &fnControllaRighe,
                                const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe)
{
    // Rows without a product, such as descriptive ones, have no packaging materials and give no
    // contribution.
    const QString prodotto = ConTesto(tRigheDoc, QStringLiteral("IdProdotto"));
    if (prodotto.trimmed().isEmpty())
        return;
    auto letti = letture.Materiali.find(prodotto.toUpper());
    if (letti == letture.Materiali.end()) {
        std::vector<TMaterialeConai> materiali;
        TXQuery *q = FDataSet->Query(QStringLiteral("qCONAIMateriali"));
        q->Close();
        q->ParamByName(QStringLiteral("IdProdotto"))->SetValue(prodotto);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            TMaterialeConai m;
            m.IdMateriale = ConTesto(q, QStringLiteral("IdMateriale"));
            m.DsMateriale = ConTesto(q, QStringLiteral("DsMateriale"));
            m.IdIva = ConTesto(q, QStringLiteral("IdIva"));
            m.IdContoRicavoTp = ConTesto(q, QStringLiteral("IdContoRicavoTp"));
            m.IdContoRicavo = ConTesto(q, QStringLiteral("IdContoRicavo"));
            m.IdTipoRicavo = ConTesto(q, QStringLiteral("IdTipoRicavo"));
            m.IdContoCostoTp = ConTesto(q, QStringLiteral("IdContoCostoTp"));
            m.IdContoCosto = ConTesto(q, QStringLiteral("IdContoCosto"));
            m.IdTipoCosto = ConTesto(q, QStringLiteral("IdTipoCosto"));
            m.IdTipoMateriale = ConTesto(q, QStringLiteral("IdTipoMateriale"));
            m.DsTipoMateriale = ConTesto(q, QStringLiteral("DsTipoMateriale"));
            m.Percentuale = ConNumero(q, QStringLiteral("Percentuale"));
            m.TuttoSulPrimo = ConIntero(q, QStringLiteral("FlTipoImballaggio")) == 1;
            materiali.push_back(m);
        }
        // The named query is shared through FDataSet and is read to the end before closing, so the
        // rows made below work from the vector and not from an open cursor.
        q->Close();
        letti = letture.Materiali.emplace(prodotto.toUpper(), std::move(materiali)).first;
    }
    const std::vector<TMaterialeConai> &materiali = letti->second;
    if (materiali.empty())
        return;

    const TXKP7ConfigSCON01 &cfg = ConfigDitta->SCON01();
    const TTipoDocRigheGenerate *tipo = TipoDocRigheGenerate(TipoDoc);
    const QString campoQuantita = QLatin1String(tipo->CampoQuantita);
    const QString campoKRigo = QLatin1String(tipo->CampoKRigo);
    const bool vendita = TipoDocVenditaRigheGenerate(TipoDoc);
    const int decQta = formati.GetDecimali(fnQuantita);
    // The row type separates contributions that are charged from those only shown. Grouping later
    // moves single rows from the first type to the second.
    const int tipoRigo = partita.Addebitata ? cfg.TipoRigoConai() : cfg.TipoRigoConaiSA();
    const QString idUm = cfg.IdUm().trimmed();
    const TDateTime data = ConNumero(tTestaDoc, QStringLiteral("DataDocumento"));
    // Rounded to the same 6 decimals used by the zero test below: a weight of 0.0000004 becomes 0
    // and gives no row.
    const double pesoConai = Arrotonda(6, ConNumero(tRigheDoc, QStringLiteral("PesoConai")));

    // The source quantity in the product's base unit.
    double quantitaBase = ConNumero(tRigheDoc, campoQuantita);
    if (IServiziMagazzino *magazzino = ServiziMagazzino()) {
        // The conversion works on a copy, so when it reports failure the quantity of the row is
        // kept as it was read, even if the call changed its argument.
        double q = quantitaBase;
        if (magazzino->ConvQuantitaProdotto(prodotto, ConTesto(tRigheDoc, QStringLiteral("IdUm")),
                                            ConNumero(tRigheDoc, QStringLiteral("FattConvProd")), q, false))
            quantitaBase = q;
    }

    for (const TMaterialeConai &m : materiali) {
        // The contribution is asked for once per material type in a generation, however many rows
        // and products use it.
        auto letto = letture.Contributi.find(m.IdTipoMateriale.toUpper());
        if (letto == letture.Contributi.end())
            letto = letture.Contributi
                        .emplace(m.IdTipoMateriale.toUpper(),
                                 CONAIContributo(TipoDoc, partita.Tipo, partita.Conto,
                                                 ConIntero(tTestaDoc, QStringLiteral("IdDestinazione")),
                                                 ConTesto(tTestaDoc, QStringLiteral("IdDivisa")),
                                                 ConNumero(tTestaDoc, QStringLiteral("Cambio")), m.IdTipoMateriale, data, formati))
                        .first;
        const double contributo = letto->second;
        // A skipped material does not end the walk, even with TuttoSulPrimo: the next one with a
        // contribution then takes the place of the first.
        if (ConfrontaValori(6, contributo, 0) == 0 || ConfrontaValori(6, pesoConai, 0) == 0)
            continue;
        const double quantita =
            CONAIQuantitaMateriale(quantitaBase, pesoConai, m.TuttoSulPrimo, m.Percentuale, cfg.FlTipoUM(), decQta);

        // Outside the try, so that the handler deals only with a row that was really begun.
        tRigheApp->Append();
        try {
            // Provisional: the number of the source row is replaced by the one from
            // numeri.Prossimo before the row is completed.
            ConScriviNumero(tRigheApp, QStringLiteral("NumOrdine"), ConIntero(tRigheDoc, QStringLiteral("NumOrdine")));
            ConScriviNumero(tRigheApp, QStringLiteral("TipoRigo"), tipoRigo);
            ConScriviTesto(tRigheApp, QStringLiteral("IdTipoImballaggio"), ConTesto(tRigheDoc, QStringLiteral("IdTipoImballaggio")));
            ConScriviVariante(tRigheApp, QStringLiteral("FlTipoCostituzione"),
                              ConIntero(tRigheDoc, QStringLiteral("FlTipoCostituzione")));
            ConScriviTesto(tRigheApp, QStringLiteral("DsCodProdotto"), m.IdMateriale);
            // Must precede AssegnaIvaOSSConai, which starts from the code on the row and may
            // replace it.
            ConScriviTesto(tRigheApp, QStringLiteral("IdIva"), m.IdIva);
            ConScriviTesto(tRigheApp, QStringLiteral("IdTipoRicavo"), m.IdTipoRicavo);
            ConScriviTesto(tRigheApp, QStringLiteral("IdTipoCosto"), m.IdTipoCosto);
            AssegnaIvaOSSConai(TipoDoc, tTestaDoc, tRigheApp);
            if (CompetenzaConai(TipoDoc))
                AssegnaCompetenzaConai(tTestaDoc, tRigheDoc, tRigheApp);
            ConScriviTesto(tRigheApp, QStringLiteral("IdUm"), idUm);
            // The quantity is stored before the exemption, which travels apart in Sconto1. Storing
            // the net one would apply the exemption twice, since ValutaRigoConai takes it off
            // again.
            ConScriviNumero(tRigheApp, campoQuantita, quantita);
            ConScriviVariante(tRigheApp, QStringLiteral("IdMagazzino"), ConIntero(tRigheDoc, QStringLiteral("IdMagazzino")));
            ScriviDescrizioneConai(tRigheApp, DescrizioneConai(m.DsTipoMateriale));
            ConScriviNumero(tRigheApp, QStringLiteral("Prezzo"), contributo);
            auto esente = letture.Esenzioni.find(m.IdTipoMateriale.toUpper());
            if (esente == letture.Esenzioni.end()) {
                double perc = 0;
                const bool trovata = CONAIEsenzione(partita.Tipo, partita.Conto, m.IdTipoMateriale, data, perc);
                esente = letture.Esenzioni.emplace(m.IdTipoMateriale.toUpper(), std::make_pair(trovata, perc)).first;
            }
            // With no exemption found, Sconto1 keeps whatever the new row began with; the lines
            // below read it back from the row instead of assuming 0.
            if (esente->second.first)
                ConScriviNumero(tRigheApp, QStringLiteral("Sconto1"), esente->second.second);
            const double sconto1 = ConNumero(tRigheApp, QStringLiteral("Sconto1"));
            const double netta = CONAIQuantitaNetta(quantita, sconto1, ApplConfig.SegnoSconto, decQta);
            // The note shows the net quantity while the quantity field holds the gross one, so the
            // two differ on an exempt row.
            ConScriviTesto(tRigheApp, CONAICampoNote(TipoDoc),
                           CONAINotaRigo(cfg.FlDescMateriale(), m.DsMateriale, cfg.FlDicPesoUni(), pesoConai, idUm, netta,
                                         formati.GetDisplay(fnQuantita)));
            TContiRigoGenerato conti;
            conti.Contropartita = ContropartitaConai(TipoDoc);
            // The reversal matters only when a counterpart is used, so the causal is not even
            // looked up otherwise.
            conti.Storno = conti.Contropartita && NotaCreditoConai(TipoDoc, tTestaDoc);
            if (!conti.Contropartita) {
                // The material's accounts, written even when empty.
                ConScriviTesto(tRigheApp, QStringLiteral("IdContoTp"), vendita ? m.IdContoRicavoTp : m.IdContoCostoTp);
                ConScriviTesto(tRigheApp, QStringLiteral("IdConto"), vendita ? m.IdContoRicavo : m.IdContoCosto);
            }
            // Asks for a number following that of the source row, which keeps the contribution
            // next to its product. A negative answer means none could be given, and the whole
            // generation stops.
            const int numero = numeri.Prossimo(ConIntero(tRigheDoc, QStringLiteral("NumOrdine")));
            if (numero < 0)
                throw EXError(ErroreNumOrdineCONAI());
            ConScriviNumero(tRigheApp, QStringLiteral("NumOrdine"), numero);
            // The valuation goes in as a callback because it needs the finished row: it reads the
            // quantity, price and Sconto1 written above. It captures by reference and is valid
            // only during this call.
            CompletaRigoGenerato(::DMISBas(), TipoDoc, tTestaDoc, tRigheApp, conti, fnCalcolaImportiRighe,
                                 [&] { ValutaRigoConai(TipoDoc, tTestaDoc, tRigheApp, formati); }, fnControllaRighe);
        } catch (...) {
            // A row still being written is dropped, so the dataset is not left in insert or edit
            // state; the error then goes on to CONAIGestione, which adds its prefix.
            if (tRigheApp->State() == dsInsert || tRigheApp->State() == dsEdit)
                tRigheApp->Cancel();
            throw;
        }
        // Follows the completion because the shares are worked out from the amounts that the
        // valuation writes on the contribution row.
        if (TipoDoc == 2 || TipoDoc == 4 || TipoDoc == 12)
            ProporzionaEvasoConai(tRigheDoc, tRigheApp);

        if (TipoDoc == 1 && cfg.FlGenRigoRag() && partita.Addebitata) {
            // Indexing creates an empty pointer for a type seen for the first time, which is how
            // the test below recognises the first row of a group.
            auto &g = gruppi[m.IdTipoMateriale];
            // Taken from the completed row and already net of the exemption, since rows of a group
            // are added up as quantities to be charged.
            const double netto = CONAIQuantitaNetta(ConNumero(tRigheApp, campoQuantita),
                                                    ConNumero(tRigheApp, QStringLiteral("Sconto1")), ApplConfig.SegnoSconto,
                                                    decQta);
            // The first row of a type settles price, VAT code, accounts and warehouse for the
            // whole group; later rows add only their quantity.
            if (!g) {
                g = std::make_unique<TXDatiRigoRaggruppato>();
                g->FdsTipoMateriale = m.DsTipoMateriale;
                g->FPrezzo = ConNumero(tRigheApp, QStringLiteral("Prezzo"));
                g->FQuantita = netto;
                g->FPercEse = ConNumero(tRigheApp, QStringLiteral("Sconto1"));
                g->FIdIva = ConTesto(tRigheApp, QStringLiteral("IdIva"));
                g->FIdContoRicavoTp = ConTesto(tRigheApp, QStringLiteral("IdContoTp"));
                g->FIdContoRicavo = ConTesto(tRigheApp, QStringLiteral("IdConto"));
                g->FIdTipoRicavo = ConTesto(tRigheApp, QStringLiteral("IdTipoRicavo"));
                g->FIdMagazzino = ConIntero(tRigheApp, QStringLiteral("IdMagazzino"));
            } else {
                // Net quantities of 12.5 and 7.5 of one type give a grouped row of 20.
                g->FQuantita += netto;
            }
        }
        // Written last because the key of the contribution row is read from tRigheApp once the row
        // is complete. This link is what a later run uses to find and remove the row.
        AggiungiLinkRigoGenerato(cdsCONAIDati, QStringLiteral("KRigoCONAI"),
                                 {TipoDoc, ConIntero(tRigheDoc, campoKRigo), ConIntero(tRigheApp, campoKRigo),
                                  ConIntero(tTestaDoc, QLatin1String(tipo->CampoKTesta))});
        if (m.TuttoSulPrimo)
            break;
    }
}

// Works in two steps: it appends one charged row per material type after all others, then turns
// the single charged rows into uncharged ones. Without the second step the contribution would be
// charged twice.
void TDMISCon::GeneraRigheRaggruppate(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                                      TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati &formati,
                                      const TDizionarioRighiRaggruppati &gruppi,
                                      const TXControllaRigheDoc &fnControllaRighe,
                                      const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe)
{
    const TXKP7ConfigSCON01 &cfg = ConfigDitta->SCON01();
    const TTipoDocRigheGenerate *tipo = TipoDocRigheGenerate(TipoDoc);
    const QString campoKRigo = QLatin1String(tipo->CampoKRigo);
    const QString campoKTesta = QLatin1String(tipo->CampoKTesta);
    const QString tabella = NomeTabellaRigheApp(tRigheApp);
    TXDatabase *db = DatabaseRigheGenerate(tRigheApp);
    const int testa = ConIntero(tTestaDoc, campoKTesta);
    const QString condizioneTesta = campoKTesta + QStringLiteral(" = ") + QString::number(testa);
    int primo = TNumeriOrdineRighe::Passo;
    if (db) {
        const QVariant massimo =
            db->ValoreSQL(QStringLiteral("SELECT MAX( NumOrdine ) FROM ") + tabella + QStringLiteral(" WHERE ") + condizioneTesta);
        // The grouped rows start one step past the highest number in the table, so a maximum of 40
        // gives 40 + Passo. With no rows, or no connection, they start at Passo.
        primo += massimo.isValid() && !massimo.isNull() ? massimo.toInt() : 0;
    }
    const int conai = cfg.TipoRigoConai();
    int numero = primo;
    // The map is ordered by type code, so the grouped rows come out in that order, spaced by
    // Passo.
    for (const auto &[idTipo, g] : gruppi) {
        tRigheApp->Append();
        try {
            ConScriviNumero(tRigheApp, QStringLiteral("NumOrdine"), numero);
            ConScriviNumero(tRigheApp, QStringLiteral("TipoRigo"), conai);
            ConScriviTesto(tRigheApp, QStringLiteral("IdUm"), cfg.IdUm().trimmed());
            // The sum is rounded again to clear the residue of adding doubles. It is already net,
            // so Sconto1 is not written here: setting it would make ValutaRigoConai take the
            // exemption off a second time.
            ConScriviNumero(tRigheApp, QLatin1String(tipo->CampoQuantita), Arrotonda(formati.GetDecimali(fnQuantita), g->FQuantita));
            ConScriviVariante(tRigheApp, QStringLiteral("IdMagazzino"), g->FIdMagazzino);
            ScriviDescrizioneConai(tRigheApp, DescrizioneConai(g->FdsTipoMateriale));
            ConScriviNumero(tRigheApp, QStringLiteral("Prezzo"), g->FPrezzo);
            ConScriviTesto(tRigheApp, QStringLiteral("IdIva"), g->FIdIva);
            AssegnaIvaOSSConai(TipoDoc, tTestaDoc, tRigheApp);
            ConScriviTesto(tRigheApp, QStringLiteral("IdTipoRicavo"), g->FIdTipoRicavo);
            TContiRigoGenerato conti;
            conti.Contropartita = ContropartitaConai(TipoDoc);
            conti.Storno = conti.Contropartita && NotaCreditoConai(TipoDoc, tTestaDoc);
            // Without a counterpart the group uses the accounts copied from its first single row.
            if (!conti.Contropartita) {
                ConScriviTesto(tRigheApp, QStringLiteral("IdContoTp"), g->FIdContoRicavoTp);
                ConScriviTesto(tRigheApp, QStringLiteral("IdConto"), g->FIdContoRicavo);
            }
            // A grouped row has no source of its own: it takes the period of the row the walk ended on.
            if (CompetenzaConai(TipoDoc))
                for (const QString campo : {QStringLiteral("DataInizioComp"), QStringLiteral("DataFineComp")})
                    if (tRigheDoc->FindField(campo))
                        ConScriviVariante(tRigheApp, campo, tRigheDoc->FieldByName(campo)->AsVariant());
            CompletaRigoGenerato(::DMISBas(), TipoDoc, tTestaDoc, tRigheApp, conti, fnCalcolaImportiRighe,
                                 [&] { ValutaRigoConai(TipoDoc, tTestaDoc, tRigheApp, formati); }, fnControllaRighe);
        } catch (...) {
            if (tRigheApp->State() == dsInsert || tRigheApp->State() == dsEdit)
                tRigheApp->Cancel();
            throw;
        }
        // A source key of -1 marks a grouped row, which stands for many product rows and so cannot
        // name one.
        AggiungiLinkRigoGenerato(cdsCONAIDati, QStringLiteral("KRigoCONAI"),
                                 {TipoDoc, -1, ConIntero(tRigheApp, campoKRigo), testa});
        numero += TNumeriOrdineRighe::Passo;
    }

    // The single rows before the grouped ones are charged through them.
    const int conaiSA = cfg.TipoRigoConaiSA();
    TField *campoTipo = tRigheApp->FindField(QStringLiteral("TipoRigo"));
    if (!campoTipo)
        return;
    // The current setting is remembered and put back on both the normal and the failing path,
    // because the field belongs to the caller's dataset.
    const bool solaLettura = campoTipo->ReadOnly();
    campoTipo->SetReadOnly(false);
    // Acts on the current row of tRigheApp, so each use must come right after the cursor is placed
    // on the row to change.
    auto cambia = [&] {
        tRigheApp->Edit();
        campoTipo->SetAsInteger(conaiSA);
        tRigheApp->Post();
    };
    try {
        if (FlGenera && db) {
            // All keys are collected before the first change, since the changes alter the very
            // TipoRigo on which the query selects.
            std::vector<int> chiavi;
            // The limit on NumOrdine keeps the grouped rows out: they have the same charged type
            // but are numbered from primo upwards.
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT ") + campoKRigo + QStringLiteral(" FROM ") + tabella +
                                     QStringLiteral(" WHERE ") + condizioneTesta + QStringLiteral(" AND NumOrdine < ") +
                                     QString::number(primo) + QStringLiteral(" AND TipoRigo = ") + QString::number(conai));
            while (q.next())
                chiavi.push_back(q.value(0).toInt());
            for (int k : chiavi)
                if (tRigheApp->Locate(campoKRigo, k, {}))
                    cambia();
        } else {
            // Applies to the rows in the dataset the same two tests that the statement above makes
            // in the table. With primo at 60, rows numbered up to 59 may change and grouped rows
            // at 60 and beyond keep their type.
            for (tRigheApp->First(); !tRigheApp->Eof(); tRigheApp->Next()) {
                if (ConIntero(tRigheApp, QStringLiteral("NumOrdine")) >= primo)
                    continue;
                if (campoTipo->AsInteger() == conai)
                    cambia();
            }
        }
    } catch (...) {
        campoTipo->SetReadOnly(solaLettura);
        throw;
    }
    campoTipo->SetReadOnly(solaLettura);
}

// Computes the six amounts of a contribution row from a copy of its values, so the net quantity is
// used for the sums but is not written to the row.
void TDMISCon::ValutaRigoConai(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigo, const TKFormati &formati)
{
    const TTipoDocRigheGenerate *tipo = TipoDocRigheGenerate(TipoDoc);
    TKRigoDoc r;
    CaricaRigoGenerato(tTestaDoc, tRigo, TipoDoc, QLatin1String(tipo->CampoKTesta), QLatin1String(tipo->CampoKRigo), true, r,
                       QLatin1String(tipo->CampoQuantita));
    const double sconto1 = ConNumero(tRigo, QStringLiteral("Sconto1"));
    // The exemption acts on the quantity, not on the price.
    if (ConfrontaValori(6, sconto1, 0) != 0) {
        // The discounts are cleared together with the reduction of the quantity; left in place,
        // Sconto1 would lower the price as well. When Sconto1 is 0 neither the quantity nor the
        // other discounts are touched.
        r.Quantita = CONAIQuantitaNetta(r.Quantita, sconto1, ApplConfig.SegnoSconto, formati.GetDecimali(fnQuantita));
        r.Sconto1R = r.Sconto2R = r.Sconto3R = r.Sconto4R = r.Sconto5R = 0;
    }
    // The flat price flag is read only for kinds 0 to 2; elsewhere it counts as off even if the
    // row has the field.
    const bool forfait = TipoDoc >= 0 && TipoDoc <= 2 && ConIntero(tRigo, QStringLiteral("FlPrezzoForf")) == 1;
    // Each position pairs a valuation mode with the field at the same position in campi, so the
    // two arrays must be changed together. Without FlGesScT, ImportoLordo, ImportoNetto and
    // ImportoNN all take mode 2 and the three Controvalore fields mode 5.
    std::array<int, 6> modi{1, 2, 3, 4, 5, 6};
    if (!(ConfigDitta && ConfigDitta->SCON01().FlGesScT()))
        modi = {2, 2, 2, 5, 5, 5};
    static const char *const campi[6] = {"ImportoLordo", "ImportoNetto", "ImportoNN",
                                         "ControvaloreL", "ControvaloreN", "ControvaloreNN"};
    for (int i = 0; i < 6; ++i)
        ConScriviNumero(tRigo, QLatin1String(campi[i]),
                        CalcolaValoreRigoDoc(r, modi[i], forfait, QString(), false, false, false, false));
}

// Leaves the VAT code alone unless the registers service is present, the kind is a sale and the
// head's party type is CL.
void TDMISCon::AssegnaIvaOSSConai(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigo)
{
    IServiziRegistri *registri = ServiziRegistri();
    if (!registri || !registri->CheckIsDocumentoVendita(TipoDoc) ||
        ConTesto(tTestaDoc, QStringLiteral("IdClienteTp")).trimmed().compare(QLatin1String("CL"), Qt::CaseInsensitive) != 0)
        return;
    TParamAssegnaIdIvaClienteUE p;
    p.IdCliente = ConTesto(tTestaDoc, QStringLiteral("IdCliente"));
    p.IdDestinazione = ConIntero(tTestaDoc, QStringLiteral("IdDestinazione"));
    p.FlTipoRegimeOSS = registri->GetTipoRegimeOSSDocumento(TipoDoc, tTestaDoc);
    p.DataDocumento = ConNumero(tTestaDoc, QStringLiteral("DataDocumento"));
    // The code already on the row goes in and the result comes back in the same variable, so a
    // call that changes nothing writes the material's own code again.
    QString iva = ConTesto(tRigo, QStringLiteral("IdIva"));
    registri->AssegnaIdIvaClientePrivatoUE(p, iva);
    ConScriviTesto(tRigo, QStringLiteral("IdIva"), iva);
}

// The period has several sources, tried in order: the product row, the accounting rule for sales,
// the documents module, and last the document date up to the end of its month.
void TDMISCon::AssegnaCompetenzaConai(TDataSet *tTestaDoc, TDataSet *tSorgente, TDataSet *tRigo)
{
    if (!tRigo->FindField(QStringLiteral("DataInizioComp")))
        return;
    // The dates are copied as they are, empty ones included; a source without the field gives an
    // empty value and not the document's period.
    if (ConfigDitta && ConfigDitta->SCON01().FlCompDaProd()) {
        ConScriviVariante(tRigo, QStringLiteral("DataInizioComp"),
                          tSorgente->FindField(QStringLiteral("DataInizioComp"))
                              ? tSorgente->FieldByName(QStringLiteral("DataInizioComp"))->AsVariant()
                              : QVariant());
        ConScriviVariante(tRigo, QStringLiteral("DataFineComp"),
                          tSorgente->FindField(QStringLiteral("DataFineComp"))
                              ? tSorgente->FieldByName(QStringLiteral("DataFineComp"))->AsVariant()
                              : QVariant());
        return;
    }
    const TDateTime data = ConNumero(tTestaDoc, QStringLiteral("DataDocumento"));
    // The fallback when neither service below is available: a document of 10 March gets 10 to 31
    // March.
    TDateTime inizio = data, fine = UltimoGiornoMese(data);
    IServiziContabilita *contabilita = ServiziContabilita();
    IDMIBCge *cge = contabilita ? contabilita->Cge() : nullptr;
    if (ConfigDitta && ConfigDitta->BBAS11().FlCompetenzaContDaIVAVen() && cge) {
        inizio = cge->AssegnaDataCompetenzaVendite(data, data, ConIntero(tTestaDoc, QStringLiteral("Anno")),
                                                           ConIntero(tTestaDoc, QStringLiteral("Mese")));
        // The end follows the start just assigned and not the document date: if the start is moved
        // back to February, the period ends with February.
        fine = UltimoGiornoMese(inizio);
    } else if (TDMISBas *bas = ::DMISBas()) {
        // The first argument selects the date asked for: 0 for the start of the period, 1 for its
        // end.
        inizio = bas->DataCompetenzaDoc(0, data, tTestaDoc);
        fine = bas->DataCompetenzaDoc(1, data, tTestaDoc);
    }
    if (TField *f = tRigo->FindField(QStringLiteral("DataInizioComp")))
        f->SetAsDateTime(inizio);
    if (TField *f = tRigo->FindField(QStringLiteral("DataFineComp")))
        f->SetAsDateTime(fine);
}

// Expects the contribution row to be posted already: it opens the row again, writes the state and
// the shares, and posts it itself.
void TDMISCon::ProporzionaEvasoConai(TDataSet *tSorgente, TDataSet *tRigo)
{
    const int dq = Formati().GetDecimali(fnQuantita);
    const int des = Formati().GetDecimali(fnValoreES);
    const int dit = Formati().GetDecimali(fnValoreIT);
    tRigo->Edit();
    ConScriviVariante(tRigo, QStringLiteral("FlStato"), ConIntero(tSorgente, QStringLiteral("FlStato")));
    // Each entry names the fulfilled value to write, the full value it is a share of, and the
    // decimals used both for rounding and for the zero test.
    struct TQuota {
        const char *Campo, *Base;
        int Decimali;
    } quote[] = {{"QuantitaSpe", "QuantitaOrd", dq}, {"ImportoSpedito", "ImportoNN", des}, {"ControvSpedito", "ControvaloreNN", dit}};
    for (const TQuota &q : quote) {
        const QString campo = QLatin1String(q.Campo), base = QLatin1String(q.Base);
        double valore = 0;
        const double baseSorgente = ConNumero(tSorgente, base);
        // Guards the division: a source value that is 0 at these decimals gives a share of 0.
        // Otherwise the proportion of the source is applied: with 40 shipped of 100 ordered and a
        // contribution quantity of 5, the row gets 40 x 5 / 100 = 2.
        if (ConfrontaValori(q.Decimali, baseSorgente, 0) != 0)
            valore = Arrotonda(q.Decimali, ConNumero(tSorgente, campo) * ConNumero(tRigo, base) / baseSorgente);
        ConScriviNumero(tRigo, campo, valore);
    }
    tRigo->Post();
}
