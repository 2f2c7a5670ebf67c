// The adjustment movements of a physical count: one counted line at a time into the caller's
// datasets, a header every 101 rows, the balances, details, value and counted serials. The caller
// keeps the header's protocol and row count from line to line and owns the transaction.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <cmath>

using namespace MagComune;

namespace
{

// The counted line's work, one call.
struct TRettifica {
    // M and P are borrowed for one call: the struct is built as {this, p}, so these two members
    // must stay first and in this order, and P must outlive the struct.
    TDMIBMag *M;
    const TParamMovRetInvFis &P;
    // Signed differences, counted less booked: 7 counted against 10 booked gives -3, and a surplus
    // is positive. Qta2 stays 0 unless ConQta2 is set.
    double Qta = 0, Qta2 = 0;
    bool ConQta2 = false;
    bool ConMatricole = false;
    // Must be set and open before Valorizza runs, which uses it without a null check.
    TXlkTable *Causali = nullptr;

    // Works on the movement dataset's current row, so a write through it needs that row in insert
    // or edit state.
    TField *F(const char *nome) const { return P.TRSMovMagazzino->FieldByName(QLatin1String(nome)); }

    // The row's value at the causal's price kind (nothing with FlIgnoraVal or for a causal that
    // does not value).
    void Valorizza()
    {
        // Every early return in here leaves Prezzo, PrezzoMov and Valore as the row already had
        // them: on a new row Valore is the 0 written beforehand, on a found row it is what an
        // earlier count left.
        if (P.FlIgnoraVal)
            return;
        TDataSet *mov = P.TRSMovMagazzino;
        // Positions the shared lookup on the row's causal; the reads of Causali below depend on
        // that position, so nothing may move it in between.
        if (!Causali->Locate(QStringLiteral("IdCausale"), Testo(mov, QStringLiteral("IdCausale")), {}))
            return;
        const int tipoPrezzo = Intero(Causali, QStringLiteral("FlTipoPrezzo"));
        if (Intero(Causali, QStringLiteral("FlClasse")) != 0 || tipoPrezzo == 0)
            return;
        // The causal stores the kind one higher than the pricing code takes it, because 0 there
        // means no price. FlTipoPrezzo 5 becomes 4, the price list kind.
        const int tipoValore = tipoPrezzo - 1;
        const QString listino = Testo(Causali, QStringLiteral("IdListino"));
        double prezzo = 0;
        // The price list is read directly only when the causal names one. Kind 4 with an empty
        // list goes through PrezzoRettificaInventario like the other kinds.
        if (tipoValore == 4 && !listino.isEmpty()) {
            // Without the registry service the row stays unvalued; there is no fall back on
            // another kind of price.
            IServiziRegistri *registri = ServiziRegistri();
            if (!registri)
                return;
            TXParamLeggiPrezzoListino r;
            r.Inizializza();
            r.IdListino = listino;
            r.IdProdotto = P.IdProdotto;
            r.IdDivisa = Testo(mov, QStringLiteral("IdDivisa"));
            r.DataTest = Data(mov, QStringLiteral("DataMovimento"));
            r.Cambio = Numero(mov, QStringLiteral("Cambio"));
            r.Quantita = Numero(mov, QStringLiteral("Quantita"));
            r.FlClasse = 3;
            r.FlTipoRicerca = 1;
            TDatiListino d;
            registri->LeggiPrezzoSconti(r, d);
            // A list price that is zero at 6 decimals counts as no price: the row keeps its value
            // columns and takes no discounts from the list.
            if (Vale(d.Prezzo, 0))
                return;
            prezzo = d.Prezzo;
            registri->AssegnaSconti(mov, QStringLiteral("Sconto"), d.Sconto1, d.Sconto2, d.Sconto3, d.Sconto4, d.Sconto5,
                                    false);
        } else {
            prezzo = M->PrezzoRettificaInventario(tipoValore, Testo(Causali, QStringLiteral("IdListino")), mov);
        }
        if (Vale(prezzo, 0))
            return;
        // Has to be on the row before the next call, which receives the row and not the price.
        F("Prezzo")->SetAsFloat(prezzo);
        double prezzoMov = M->CalcoloPrezzoMovMagazzino(P.TRSMovMagazzinoT, mov, Testo(mov, QStringLiteral("IdUmDoc")),
                                                        false, false);
        // A NaN or an infinity would otherwise spread into both PrezzoMov and Valore.
        if (!std::isfinite(prezzoMov))
            prezzoMov = 0;
        F("PrezzoMov")->SetAsFloat(prezzoMov);
        // Takes the quantity from the row, so Quantita must be written before Valorizza is called.
        // The sign carries over: -3 pieces at 2.5 are worth -7.5, then rounded to the decimals of
        // values.
        F("Valore")->SetAsFloat(Arrotonda(Formati().GetDecimali(fnValoreIT), Numero(mov, QStringLiteral("Quantita")) * prezzoMov));
    }

    // The counted serials on the movement row (or its detail, when one was written).
    void RegistraMatricole(TDataSet *dettaglio)
    {
        TDataSet *mov = P.TRSMovMagazzino;
        // The exception ends up in the catch of CreaMovRettificaInvFisico, so the counted line
        // fails as a whole instead of being booked without its serials.
        IServiziMatricole *mat = ServiziMatricole();
        if (!mat)
            throw EXError(QStringLiteral("Gestione matricole non disponibile"));
        // Only the sign of this quantity is used; the amounts come from the serial list.
        const double q = dettaglio ? Numero(dettaglio, QStringLiteral("Quantita")) : Numero(mov, QStringLiteral("Quantita"));
        const int segno = q < 0 ? -1 : 1;
        const int genere = mat->CalcolaTipoMovimento(99, 0, Testo(mov, QStringLiteral("IdCausale")));
        // Kind 0 keeps the sign of the quantity, kind 1 turns it round and any other kind gives 0.
        // A shortage of -3 is therefore -1 under kind 0 and +1 under kind 1.
        const int movimento = genere == 0 ? segno : genere == 1 ? -segno : 0;
        TXClientTable *t = M->TabellaClient(QStringLiteral("TRSMATDettMatricole"));
        if (!t->Active())
            t->Open();
        const int decInteri = Formati().GetDecimali(fnIntero);
        const TStringList &elenco = *P.ElencoMatricole;
        for (int i = 0; i < elenco.Count(); ++i) {
            // Each entry is a name and value pair: the serial code, then its quantity as text.
            const QString codice = elenco.Names(i);
            bool ok = false;
            // The sign is dropped because the direction is already in FlTipoMovimento: "-2" and
            // "2" both give 2.
            double quantita = std::fabs(elenco.ValueFromIndex(i).trimmed().toDouble(&ok));
            // Text that is no number, or that reads as infinite or NaN, becomes 0 and is then
            // skipped below without an error.
            if (!ok || !std::isfinite(quantita))
                quantita = 0;
            if (ConfrontaValori(decInteri, quantita, 0) == 0)
                continue;
            t->Append();
            auto f = [t](const char *n) { return t->FieldByName(QLatin1String(n)); };
            // Type 99 with head 0 is the key of rows that hang on a warehouse movement instead of
            // a document; KRigoDoc then holds the movement's KMovMag. The detail rows written
            // further down use the same key.
            f("FlTipoDocumento")->SetAsInteger(99);
            f("KTestaDoc")->SetAsInteger(0);
            f("KRigoDoc")->SetAsInteger(Intero(mov, QStringLiteral("KMovMag")));
            // Both keys are read from rows the caller has already posted. A 0 here says that the
            // serial belongs to the movement row itself.
            f("KDettDoc")->SetAsInteger(dettaglio ? Intero(dettaglio, QStringLiteral("KDettQta")) : 0);
            f("IdProdotto")->SetAsString(P.IdProdotto);
            f("IdMagazzino")->SetAsInteger(Intero(mov, QStringLiteral("IdMagazzino1")));
            f("IdMatricola")->SetAsString(codice);
            f("Quantita")->SetAsFloat(quantita);
            f("FlTipoMovimento")->SetAsInteger(movimento);
            // The variant, group, lot and dimension exist only on a detail; without one these
            // columns are not touched.
            if (dettaglio)
                for (const char *c : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
                    f(c)->SetAsString(Testo(dettaglio, QLatin1String(c)));
            t->Post();
            // Follows the Post of the serial's own row and runs once for each serial written, so
            // skipped entries do not get here.
            mat->AggiornaStatoMatricole(0, P.IdProdotto, codice, QString(), Intero(mov, QStringLiteral("IdMagazzino1")), true);
        }
    }
};

} // namespace

// The component's value by the causal's kind, at the row's date and warehouse, with the product's
// standard cost and sale price for the kinds that fall back on them; no variant, plant or markup.
double TDMIBMag::PrezzoRettificaInventario(int TipoValore, const QString &IdListino, TDataSet *DsMovMag)
{
    TCalcolaPrezzoDB c;
    InitCalcolaPrezzo(c);
    c.TipoValore = TipoValore;
    c.IdMagazzino = Intero(DsMovMag, QStringLiteral("IdMagazzino1"));
    c.IdComponente = Testo(DsMovMag, QStringLiteral("IdProdotto"));
    c.IdListino = IdListino;
    c.DataElaborazione = Data(DsMovMag, QStringLiteral("DataMovimento"));
    // When the lookup or the product is missing, cost and sale price keep what InitCalcolaPrezzo
    // gave them and the calculation still goes on.
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    if (articoli && articoli->Locate(QStringLiteral("IdProdotto"), c.IdComponente, {})) {
        c.CostoStandard = Numero(articoli, QStringLiteral("CostoStandard"));
        c.PrezzoVendita = Numero(articoli, QStringLiteral("Prezzo"));
    }
    // Valorizza reads a result of 0 as no price.
    double prezzo = 0;
    CalcolaPrezzoDB(c, prezzo, 0);
    return prezzo;
}

// Builds the WHERE condition that recognises an adjustment row this class can extend: same
// product, date, causal and warehouse, under a header with origin 3, the mark
// CreaMovRettificaInvFisico puts on the headers it creates. Variant, group and lot are left out,
// so counts of several lots can gather on one row: lot A at +2 and lot B at -5 make a row of -3
// with two details. The text relies on the query's aliases M for rows and T for headers.
QString TDMIBMag::CondizioneCercaMovMag(TTipoDataBase tipo, const TParamMovRetInvFis &p, bool PerInventario)
{
    QString condizione = QStringLiteral("M.IdProdotto = ") + QuotedStrN(p.IdProdotto) + QStringLiteral(" AND ") +
                         QStringLiteral("M.DataMovimento = ") + TXDatabase::FormatDataSQL(tipo, p.DataMov) +
                         QStringLiteral(" AND ") + QStringLiteral("M.IdCausale = ") + QuotedStrN(p.IdCausaleMov) +
                         QStringLiteral(" AND ") + QStringLiteral("M.IdMagazzino1 = ") + QString::number(p.Magazzino) +
                         QStringLiteral(" AND T.FlOrigine = 3 ");
    // Narrows the match to rows of the same count, whose identifier was stored in RifDocumento
    // when the row was created.
    if (PerInventario)
        condizione += QStringLiteral(" AND M.RifDocumento = ") + QuotedStrN(p.IdInventario);
    return condizione;
}

// Returns the KMovMag of the first matching row, or 0 when none matches, which the caller takes as
// the order to create a new one.
int TDMIBMag::CercaMovRettifica(const TParamMovRetInvFis &p, bool PerInventario)
{
    TXQuery *q = Query(QStringLiteral("qCercaMovMag"));
    q->Close();
    QStringList sql = q->SQL();
    // The date literal depends on the engine, hence the database type passed along with the
    // parameters.
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), CondizioneCercaMovMag(Database()->TipoDataBase(), p, PerInventario));
    // SQLite would start from the details, every adjustment's of the whole ledger, and read them
    // all at each line: CROSS JOIN keeps the product's rows outside.
    if (Database()->TipoDataBase() == tdbSQLite)
        sql.replaceInStrings(QStringLiteral("INNER JOIN DettQtaDoc D"), QStringLiteral("CROSS JOIN DettQtaDoc D"));
    q->SetSQL(sql);
    q->Open();
    const int k = q->Eof() ? 0 : Intero(q, QStringLiteral("KMovMag"));
    q->Close();
    return k;
}

// Turns the difference between count and book into a movement: it finds a row to extend or adds
// one with its header, values and posts it, then updates the stock balances, the detail, the
// serials and the lot balances. Failures are thrown inside and come out as a message and false.
// Whatever was posted by then is not undone here, so after false the caller's transaction must not
// be committed as if the line were complete.
bool TDMIBMag::CreaMovRettificaInvFisico(bool vDettAuto, const TParamMovRetInvFis &vParametri, int &Sezione,
                                         int &Protocollo)
{
    const TParamMovRetInvFis &p = vParametri;
    TRettifica r{this, p};
    try {
        r.Qta = p.QtaFis - p.QtaMov;
        // Tested before the datasets are checked: a count equal to the book succeeds without
        // writing anything, and a difference in the second quantity alone does not produce a
        // movement.
        if (r.Qta == 0)
            return true;
        if (!p.TRSMovMagazzino || !p.TRSMovMagazzinoT || !p.TRSDettQtaDoc || !p.TRSProtMaga || !p.TRSEsistenze ||
            !p.TRSLottiSaldi)
            throw EXError(QStringLiteral("Tabelle di magazzino non indicate"));
        // Two settings are needed together: second quantities in use at all, and their use in
        // counts.
        r.ConQta2 = Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesQuantita2"), 0) != 0 &&
                    Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlQta2InvGiac"), 0) != 0;
        if (r.ConQta2)
            r.Qta2 = p.QtaFis2 - p.QtaMov2;
        IServiziMatricole *mat = ServiziMatricole();
        const TDateTime inizioMat = ConfigDitta ? ConfigDitta->SMAT01().DataInizioGestione() : 0;
        // Serials are booked only if every condition holds. Without the company configuration the
        // start date is 0, so it excludes no later date; the service is tested for null before it
        // is asked about the product.
        r.ConMatricole = Config(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), 0) != 0 &&
                         p.DataMov >= inizioMat && p.ElencoMatricole && p.ElencoMatricole->Count() > 0 && mat &&
                         mat->CheckProdottoMatricole(p.IdProdotto, p.DataMov);

        TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
        // Leaves the lookup on the product; the unit, dimension and management flags below are
        // read from that position.
        if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), p.IdProdotto, {}))
            throw EXError(p.IdProdotto + QStringLiteral(": Articolo non valido"));
        const QString idUm1 = Testo(articoli, QStringLiteral("IdUm1"));
        const QString idDimensione = Testo(articoli, QStringLiteral("IdDimensione"));
        IServiziRegistri *registri = ServiziRegistri();
        // Details are in play when the caller forces them or the product is managed by variant,
        // location or lot. Without the registry service the location test counts as no.
        const bool dettagli =
            vDettAuto || Intero(articoli, QStringLiteral("FlGesVarianti")) == 1 ||
            (registri && registri->TestUbicazione(p.IdProdotto, p.Magazzino, Intero(articoli, QStringLiteral("FlGesGruppi")))) ||
            Intero(articoli, QStringLiteral("FlGesLotti")) == 1;
        // A dimension alone is enough to write a detail but not to search for an existing row:
        // with only IdDimensioneD given, a new movement is added together with its detail.
        const bool nomina = !p.IdVariante.isEmpty() || !p.Gruppo.isEmpty() || !p.Lotto.isEmpty();
        const bool conDettaglio = dettagli && (nomina || !p.IdDimensioneD.isEmpty());
        const int chDett = Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlChDettInvGiac"), 0);
        r.Causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
        if (!r.Causali)
            throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
        if (!r.Causali->Active())
            r.Causali->Open();

        int esistente = 0;
        // Setting 2 turns the search off, 1 limits it to the same count, other values accept a row
        // of another count too. A line with serials does not search and gets a row of its own.
        if (chDett != 2 && !r.ConMatricole && dettagli && nomina) {
            esistente = CercaMovRettifica(p, chDett == 1);
        }

        TDataSet *mov = p.TRSMovMagazzino;
        TDataSet *movT = p.TRSMovMagazzinoT;
        if (!mov->Active())
            mov->Open();
        if (!movT->Active())
            movT->Open();
        // Brings the header dataset onto the header of the current row. It must run before
        // Valorizza, which hands that header to the price calculation.
        const auto trovaTesta = [&] {
            const int es = Intero(mov, QStringLiteral("Esercizio"));
            const int pr = Intero(mov, QStringLiteral("Protocollo"));
            if (!movT->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{es, pr}, {}))
                throw EXError(QStringLiteral("Errore in lettura testa magazzino <%1/%2>").arg(es).arg(pr));
        };
        if (esistente == 0) {
            // A section count of 0 means that no header is open, so a new protocol is taken. On
            // later lines the number comes back in from the caller.
            if (Sezione == 0) {
                TDataSet *prot = p.TRSProtMaga;
                if (!prot->Active())
                    prot->Open();
                if (!prot->Locate(QStringLiteral("Esercizio"), p.Anno, {}))
                    throw EXError(QStringLiteral("Esercizio di magazzino <%1> non esistente").arg(p.Anno));
                prot->Edit();
                // Progressivo holds the last number used: 57 makes this header 58. It is posted
                // before the number goes onto a row.
                const int progressivo = Intero(prot, QStringLiteral("Progressivo")) + 1;
                prot->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(progressivo);
                prot->Post();
                Protocollo = progressivo;
            }
            mov->Append();
            r.F("Esercizio")->SetAsInteger(p.Anno);
            r.F("Protocollo")->SetAsInteger(Protocollo);
            ++Sezione;
            // Rows are spaced 1024 apart within the header: 1024, 2048, 3072.
            r.F("NumOrdine")->SetAsInteger(Sezione * 1024);
            for (const char *c : {"DataMovimento", "DataCompetenza", "Datacambio"})
                ScriviData(r.F(c), p.DataMov);
            int anno = 0, mese = 0, giorno = 0;
            // A date of 0 is not decoded; year and month are then stored as 0.
            if (p.DataMov != 0)
                DecodeDate(p.DataMov, anno, mese, giorno);
            r.F("AnnoCompetenza")->SetAsInteger(anno);
            r.F("MeseCompetenza")->SetAsInteger(mese);
            r.F("IdCausale")->SetAsString(p.IdCausaleMov);
            r.F("IdStabilimento")->SetAsString(QString());
            r.F("IdMagazzino1")->SetAsInteger(p.Magazzino);
            r.F("IdProdotto")->SetAsString(p.IdProdotto);
            r.F("Quantita")->SetAsFloat(r.Qta);
            if (r.ConQta2)
                r.F("Quantita2")->SetAsFloat(r.Qta2);
            r.F("Valore")->SetAsFloat(0);
            r.F("IdDivisa")->SetAsString(IdMonetaConto(p.Anno));
            r.F("Cambio")->SetAsFloat(1);
            r.F("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
            r.F("IdProgetto")->SetAsString(QString());
            r.F("RifDocumento")->SetAsString(p.IdInventario);
            r.F("IdDimensione")->SetAsString(idDimensione);
            r.F("IdUmDoc")->SetAsString(idUm1);
            // The document quantity equals the stock quantity because the row is in the product's
            // first unit with a conversion factor of 1.
            r.F("QuantitaDoc")->SetAsFloat(r.Qta);
            r.F("FattConvProd")->SetAsFloat(1);
            if (Sezione == 1) {
                // The header is copied from the first row while that row is still being inserted,
                // so the columns above must be filled by now.
                if (!GeneraTestaMovMagazzinoDaRigo(mov, movT))
                    throw EXError(QStringLiteral("Errore in generazione testa"));
                trovaTesta();
                movT->Edit();
                // The mark CondizioneCercaMovMag looks for; without it later counts would not find
                // this row again.
                movT->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(3);
                movT->Post();
            } else {
                trovaTesta();
            }
            r.Valorizza();
            mov->Post();
            // With a detail to come the serials wait for it, so that they are tied to the detail's
            // key.
            if (r.ConMatricole && !conDettaglio)
                r.RegistraMatricole(nullptr);
            // The 101st row brings the count to 101 and resets it to 0, so the next new row opens
            // another header with a new protocol.
            if (Sezione > 100)
                Sezione = 0;
        } else {
            if (!mov->Locate(QStringLiteral("KMovMag"), esistente, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo magazzino <%1>").arg(esistente));
            trovaTesta();
            // The stock is first relieved of the row as it stands, and this has to happen before
            // the quantity changes. With 5 on the row and a difference of -2, 5 is taken out here,
            // the row becomes 3, and 3 is booked after the branches.
            if (!AggiornaEsistenzeMagazzino(true, mov, r.Causali, p.TRSEsistenze, true))
                throw EXError(QStringLiteral("Errore in aggiornamento giacenze"));
            mov->Edit();
            r.F("Quantita")->SetAsFloat(Numero(mov, QStringLiteral("Quantita")) + r.Qta);
            r.F("QuantitaDoc")->SetAsFloat(Numero(mov, QStringLiteral("QuantitaDoc")) + r.Qta);
            if (r.ConQta2)
                r.F("Quantita2")->SetAsFloat(Numero(mov, QStringLiteral("Quantita2")) + r.Qta2);
            // Values the whole new quantity again, not just the difference.
            r.Valorizza();
            mov->Post();
            if (r.ConMatricole && !conDettaglio)
                r.RegistraMatricole(nullptr);
        }
        // Common to both branches: books the row with its final quantity and value, after it has
        // been posted.
        if (!AggiornaEsistenzeMagazzino(false, mov, r.Causali, p.TRSEsistenze, true))
            throw EXError(QStringLiteral("Errore in aggiornamento giacenze"));

        if (conDettaglio) {
            TDataSet *det = p.TRSDettQtaDoc;
            if (!det->Active())
                det->Open();
            // A detail is appended even when the movement was found, and carries only this line's
            // difference, while the row holds the sum.
            det->Append();
            auto f = [det](const char *n) { return det->FieldByName(QLatin1String(n)); };
            f("FlTipoDocumento")->SetAsInteger(99);
            f("KTestaDoc")->SetAsInteger(0);
            f("KRigoDoc")->SetAsInteger(Intero(mov, QStringLiteral("KMovMag")));
            f("IdVariante")->SetAsString(p.IdVariante);
            f("Gruppo")->SetAsString(p.Gruppo);
            f("IdLotto")->SetAsString(p.Lotto);
            f("IdDimensioneD")->SetAsString(p.IdDimensioneD);
            f("Quantita")->SetAsFloat(r.Qta);
            if (r.ConQta2)
                f("Quantita2")->SetAsFloat(r.Qta2);
            det->Post();
            // After the Post, because the serials take KDettQta from the detail.
            if (r.ConMatricole)
                r.RegistraMatricole(det);
            TDatiLotti d;
            InitDatiLotto(d);
            d.Prodotto = p.IdProdotto;
            d.IdVariante = p.IdVariante;
            d.Gruppo = p.Gruppo;
            d.IdLotto = p.Lotto;
            d.IdDimensioneD = p.IdDimensioneD;
            d.IdMagazzino = p.Magazzino;
            d.DataDoc = p.DataMov;
            d.Quantita = r.Qta;
            // The lot balance moves by quantity only; no value is passed to it.
            d.Valore = 0;
            d.IdUM = idUm1;
            // The leading 0 books the detail; StornaRigoMovimento passes 1 to take one out.
            if (!AggiornaSaldiLotti(0, p.IdCausaleMov, d, p.TRSLottiSaldi, true, nullptr, 0))
                throw EXError(QStringLiteral("Errore in aggiornamento saldi lotti"));
        }
        return true;
    } catch (const std::exception &e) {
        // Sezione, Protocollo and the year's counter may already have advanced when an error
        // arrives here; they are not set back.
        MostraMessaggio(QStringLiteral("Errore in generazione movimento magazzino: ") + QLatin1Char('\n') +
                            TestoEccezione(e),
                        mtWarning, mbOK);
        return false;
    }
}
