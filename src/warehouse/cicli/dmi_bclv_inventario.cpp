// The adjustment of one counted item of the phase warehouse after a physical inventory: a movement
// row under a head of origin 3 (at most 101 rows a head), or an addition to the row already written
// for the same product, phase, date, causal and warehouse; its detail, value, serial numbers and the
// phase balance. Everything lands in the caller's transaction.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_condivisi.h"
#include "context/record_magazzino.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <cmath>

using namespace CicliComune;

namespace
{
// The serial quantity of "serial=quantity": a number's absolute value, 0 for anything else.
double QuantitaMatricolaInv(const QString &valore)
{
    bool ok = false;
    const double q = valore.trimmed().toDouble(&ok);
    return ok && std::isfinite(q) ? std::fabs(q) : 0;
}
} // namespace

bool TDMIBClv::CreaMovRettificaCLVInvFisico(bool vDettAuto, const TParamCLVMovRetInvFis &vParametri, int &Sezione,
                                            int &Protocollo)
{
    const TParamCLVMovRetInvFis &p = vParametri;
    // Counted minus booked: 12 counted against 15 booked gives -3, and the row is written with
    // that signed quantity.
    const double differenza = p.QtaFis - p.QtaMov;
    const double differenza2 = p.QtaFis2 - p.QtaMov2;
    // Without a difference in the first quantity nothing is written and no protocol is drawn;
    // Sezione and Protocollo stay as they were, so the next item continues under the same head.
    if (ConfrontaValori(-1, differenza, 0) == 0)
        return true;
    // Every standard exception below ends in the handler as a warning and a false result. Rows
    // already posted are not undone here, so after false the caller has to roll back its
    // transaction.
    try {
        TDMIBMag &m = Magazzino();
        // The datasets belong to the caller and are only borrowed. All are checked before the
        // first write, so a missing one cannot leave a half-made movement.
        TDataSet *mov = p.TRSCLVMovMagazzino;
        TDataSet *testa = p.TRSCLVMovMagazzinoT;
        TDataSet *det = p.TRSDettQtaDoc;
        if (!mov || !testa || !det || !p.TRSProtMaga || !p.TRSCLVEsistenzeArtFase)
            throw EXError(QStringLiteral("Dati di rettifica incompleti"));
        // The second quantity is written only when both settings are on: the general one and the
        // one for inventories.
        const bool secondaQta =
            Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesQuantita2"), 0) != 0 &&
            Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlQta2InvGiac"), 0) != 0;
        // Decides whether a counted item may join an existing row: 2 forbids it, 1 allows it only
        // within the same inventory, and other values allow it across inventories.
        const int chDett = Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlChDettInvGiac"), 0);
        bool matricole = false;
        // Serial numbers take part only if they are managed, the caller gave some, the movement is
        // not earlier than the start of their management, and the product is tracked at that date.
        // The service pointer is tested before it is used.
        if (MatricoleGestite() && !p.ElencoMatricole.isEmpty()) {
            const TDateTime dataInizio = ConfigDitta ? ConfigDitta->SMAT01().DataInizioGestione() : 0;
            matricole = dataInizio <= p.DataMov && ServiziMatricole() &&
                        ServiziMatricole()->CheckProdottoMatricole(p.IdProdotto, p.DataMov);
        }
        TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
        if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), p.IdProdotto, {}))
            throw EXError(p.IdProdotto + QStringLiteral(": Articolo non valido"));
        const QString umArticolo = Testo(articoli, QStringLiteral("IdUm1"));
        // Copied now because valorizza needs both prices later, whatever record the shared article
        // lookup stands on by then.
        const double costoStandard = Numero(articoli, QStringLiteral("CostoStandard"));
        const double prezzoArticolo = Numero(articoli, QStringLiteral("Prezzo"));
        // A detail is wanted when the caller asks for it or when the article is managed by
        // variant, location or lot.
        const bool serveDettaglio = vDettAuto || Intero(articoli, QStringLiteral("FlGesVarianti")) == 1 ||
                                    TestUbicazione(p.IdProdotto, p.Magazzino, Intero(articoli, QStringLiteral("FlGesGruppi"))) ||
                                    Intero(articoli, QStringLiteral("FlGesLotti")) == 1;
        // A detail also needs at least one of variant, group and lot. A lot-managed article
        // counted with all three empty is therefore handled as a plain row.
        const bool dettaglio = serveDettaglio && (!p.IdVariante.isEmpty() || !p.Gruppo.isEmpty() || !p.Lotto.isEmpty());

        // 0 means that a new row is to be written; any other value is the key of the row to add
        // to.
        int kEsistente = 0;
        // Only detailed items without serial numbers look for a row to join; serial numbers always
        // go with a new row.
        if (chDett != 2 && !matricole && dettaglio) {
            TXDatabase *db = Database();
            // Texts are quoted and the date is formatted by the connection, since the filter
            // becomes part of the statement. Origin 3 keeps the search to heads marked as
            // inventory adjustments, the value stamped on new heads below.
            QString filtro = QStringLiteral("M.IdProdotto = ") + QuotedStrN(p.IdProdotto) + QStringLiteral(" AND ") +
                             QStringLiteral("M.IdFase = ") + QuotedStrN(p.IdFase) + QStringLiteral(" AND ") +
                             QStringLiteral("M.DataMovimento = ") + db->FormatDataSQL(p.DataMov) + QStringLiteral(" AND ") +
                             QStringLiteral("M.IdCausale = ") + QuotedStrN(p.IdCausaleMov) + QStringLiteral(" AND ") +
                             QStringLiteral("M.IdMagazzino1 = ") + QString::number(p.Magazzino) +
                             QStringLiteral(" AND T.FlOrigine = 3 ");
            if (chDett == 1)
                filtro += QStringLiteral(" AND M.RifDocumento = ") + QuotedStrN(p.IdInventario);
            TXQuery *q = Query(QStringLiteral("qCercaMovMag"));
            q->Close();
            // The inner join on DettQtaDoc excludes rows without a detail. A row with several
            // details would come back several times, hence TOP 1; with no ordering, whichever
            // matching row comes first is used.
            q->SetCommandText(QStringLiteral("SELECT TOP 1 M.KMagTR\nFROM CLVMovMagazzino M\n"
                                             "INNER JOIN CLVMovMagazzinoT T ON ( T.Esercizio = M.Esercizio AND "
                                             "T.Protocollo = M.Protocollo )\n"
                                             "INNER JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 199 AND D.KTestaDoc = 0 AND "
                                             "D.KRigoDoc = M.KMagTR )\nWHERE ") +
                              filtro);
            q->Open();
            if (!q->Eof())
                kEsistente = Intero(q, QStringLiteral("KMagTR"));
            q->Close();
        }

        // Reads the field on whatever record the movement dataset stands on, so moving that
        // dataset changes what f writes to.
        auto f = [mov](const char *n) { return mov->FieldByName(QString::fromLatin1(n)); };
        const int decValore = Formati().GetDecimali(fnValoreIT);
        // For a new row these stay 0, so the reversal of the earlier balance further down carries
        // no quantity and no value.
        double quantitaEra = 0, valoreEra = 0, unitarioEra = 0;

        // The value of the row Mov stands on, from its causal's price kind.
        auto valorizza = [&] {
            // The caller can switch valuation off; a new row then keeps the value 0 it was given,
            // and an existing row keeps the value it had.
            if (p.FlIgnoraVal)
                return;
            TXlkTable &causali = CausaliMag();
            if (!causali.Locate(QStringLiteral("IdCausale"), Testo(mov, QStringLiteral("IdCausale")), {}))
                return;
            const int tipoPrezzo = Intero(&causali, QStringLiteral("FlTipoPrezzo"));
            // Only causals of class 0 with a price kind value the row; for the others its value is
            // left alone.
            if (Intero(&causali, QStringLiteral("FlClasse")) != 0 || tipoPrezzo == 0)
                return;
            // The causal counts price kinds from 1, with 0 for none, while CalcolaPrezzoFase
            // counts from 0. FlTipoPrezzo 5 thus becomes 4, which with a price list set takes the
            // list branch; without a list even 4 goes to CalcolaPrezzoFase.
            const int tipoValore = tipoPrezzo - 1;
            const QString listino = Testo(&causali, QStringLiteral("IdListino"));
            double prezzo = 0;
            if (tipoValore == 4 && !listino.isEmpty()) {
                TXParamLeggiPrezzoListino r;
                r.Inizializza();
                r.IdListino = listino;
                r.IdProdotto = Testo(mov, QStringLiteral("IdProdotto"));
                r.IdDivisa = Testo(mov, QStringLiteral("IdDivisa"));
                r.DataTest = Data(mov, QStringLiteral("DataMovimento"));
                r.Cambio = Numero(mov, QStringLiteral("Cambio"));
                r.FlClasse = 3;
                r.FlTipoRicerca = 1;
                // The quantity of the whole row, so after an addition the price is looked up for
                // the new total and not for the difference.
                r.Quantita = Numero(mov, QStringLiteral("Quantita"));
                TDatiListino d;
                if (ServiziRegistri())
                    ServiziRegistri()->LeggiPrezzoSconti(r, d);
                prezzo = d.Prezzo;
                // A price that is zero at six decimals means none was found, and the row is left
                // as it is, discounts included.
                if (ConfrontaValori(6, prezzo, 0) == 0)
                    return;
                // The discounts go on the row before CalcoloPrezzoMovMagazzino is called, because
                // that call is given the row to work from.
                if (ServiziRegistri())
                    ServiziRegistri()->AssegnaSconti(mov, QStringLiteral("Sconto"), d.Sconto1, d.Sconto2, d.Sconto3,
                                                     d.Sconto4, d.Sconto5, false);
            } else {
                prezzo = CalcolaPrezzoFase(tipoValore, Intero(mov, QStringLiteral("IdMagazzino1")),
                                           Testo(mov, QStringLiteral("IdProdotto")), Testo(mov, QStringLiteral("IdFase")),
                                           listino, Data(mov, QStringLiteral("DataMovimento")), costoStandard, prezzoArticolo);
            }
            if (ConfrontaValori(6, prezzo, 0) == 0)
                return;
            f("Prezzo")->SetAsFloat(prezzo);
            double prezzoMov = 0;
            // A failed price calculation does not stop the adjustment: the movement price and the
            // value become 0, and the quantity is still booked.
            try {
                prezzoMov = m.CalcoloPrezzoMovMagazzino(testa, mov, Testo(mov, QStringLiteral("IdUmDoc")), false, false);
            } catch (const std::exception &) {
                prezzoMov = 0;
            }
            f("PrezzoMov")->SetAsFloat(prezzoMov);
            // Takes the sign of the quantity: -3 at 2.50 gives -7.50, rounded to the decimals set
            // for values.
            f("Valore")->SetAsFloat(Arrotonda(decValore, Numero(mov, QStringLiteral("Quantita")) * prezzoMov));
        };

        // The serial rows of the row (or of its detail) with the adjustment's sign.
        auto scriviMatricole = [&](bool conDettaglio) {
            const double q = conDettaglio ? Numero(det, QStringLiteral("Quantita")) : Numero(mov, QStringLiteral("Quantita"));
            // The sign is tested at the decimals set for quantities; -3 gives -1, and zero or more
            // gives 1.
            const int segno = ConfrontaValori(Formati().GetDecimali(fnQuantita), q, 0) < 0 ? -1 : 1;
            TXClientTable *mat = TabellaClient(QStringLiteral("TRSMATDettMatricole"));
            ApriAggiornaDataSet(*mat);
            // Without the serial service the type is 2, which writes the serial rows with no
            // direction.
            const int tipo = ServiziMatricole() ? ServiziMatricole()->CalcolaTipoMovimento(199, 0, p.IdCausaleMov) : 2;
            for (const QString &voce : p.ElencoMatricole) {
                // "AB12=1" splits into serial AB12 and quantity 1. An entry without the equals
                // sign has quantity 0 and is skipped below.
                const int uguale = voce.indexOf(QLatin1Char('='));
                const QString nome = uguale < 0 ? voce : voce.left(uguale);
                const double quantita = QuantitaMatricolaInv(uguale < 0 ? QString() : voce.mid(uguale + 1));
                // A pair without a serial number names nothing to move.
                if (nome.trimmed().isEmpty() || ConfrontaValori(Formati().GetDecimali(fnIntero), quantita, 0) == 0)
                    continue;
                mat->Append();
                auto g = [mat](const char *n) { return mat->FieldByName(QString::fromLatin1(n)); };
                g("FlTipoDocumento")->SetAsInteger(199);
                g("KTestaDoc")->SetAsInteger(0);
                // Reads the key of the posted row, and below it that of the posted detail, so both
                // must be posted before this helper is called.
                g("KRigoDoc")->SetAsInteger(Intero(mov, QStringLiteral("KMagTR")));
                g("KDettDoc")->SetAsInteger(conDettaglio ? Intero(det, QStringLiteral("KDettQta")) : 0);
                g("IdProdotto")->SetAsString(p.IdProdotto);
                g("IdFase")->SetAsString(p.IdFase);
                g("IdMagazzino")->SetAsInteger(Intero(mov, QStringLiteral("IdMagazzino1")));
                g("IdMatricola")->SetAsString(nome);
                g("Quantita")->SetAsFloat(quantita);
                // Type 0 follows the sign of the adjustment, type 1 reverses it and type 2 has no
                // direction. For a quantity of -3, type 0 writes -1 and type 1 writes 1.
                if (tipo == 0)
                    g("FlTipoMovimento")->SetAsInteger(segno);
                else if (tipo == 1)
                    g("FlTipoMovimento")->SetAsInteger(-segno);
                else if (tipo == 2)
                    g("FlTipoMovimento")->SetAsInteger(0);
                if (conDettaglio) {
                    g("IdVariante")->SetAsString(Testo(det, QStringLiteral("IdVariante")));
                    g("Gruppo")->SetAsString(Testo(det, QStringLiteral("Gruppo")));
                    g("IdLotto")->SetAsString(Testo(det, QStringLiteral("IdLotto")));
                    g("IdDimensioneD")->SetAsString(QString());
                }
                mat->Post();
                if (ServiziMatricole())
                    ServiziMatricole()->AggiornaStatoMatricole(0, p.IdProdotto, nome, p.IdFase,
                                                               Intero(mov, QStringLiteral("IdMagazzino1")), true);
            }
        };

        if (kEsistente == 0) {
            if (!mov->Active())
                mov->Open();
            mov->Append();
            f("Esercizio")->SetAsInteger(p.Anno);
            // Sezione 0 asks for a new head. With any other value the row goes under the
            // Protocollo returned by an earlier call, so the caller must pass both variables back
            // unchanged.
            if (Sezione == 0) {
                TDataSet *prot = p.TRSProtMaga;
                if (!prot->Active())
                    prot->Open();
                // The year is checked first because the UPDATE below would change no row, and
                // report nothing, for a year that does not exist.
                if (!prot->Locate(QStringLiteral("Esercizio"), p.Anno, {}))
                    throw EXError(QStringLiteral("Esercizio di magazzino <%1> non esistente").arg(p.Anno));
                // One statement moves the counter, as every phase protocol is drawn; the caller's row
                // is read again to show it.
                TXDatabase *db = Database();
                // Adding in the database avoids writing back a number computed from a stale copy
                // of the row. COALESCE lets a counter that is still null start at 1.
                db->ExecuteDirect(QStringLiteral("UPDATE ProtMagazzino SET CLVProgressivo = COALESCE( CLVProgressivo, 0 ) "
                                                 "+ 1 WHERE Esercizio = %1")
                                      .arg(p.Anno));
                QSqlQuery r =
                    db->Esegui(QStringLiteral("SELECT CLVProgressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(p.Anno));
                Protocollo = r.next() ? r.value(0).toInt() : 0;
                prot->Refresh();
                prot->Locate(QStringLiteral("Esercizio"), p.Anno, {});
            }
            f("Protocollo")->SetAsInteger(Protocollo);
            ++Sezione;
            // Steps of 1024 leave room between rows: the first gets 1024, the second 2048.
            f("NumOrdine")->SetAsInteger(Sezione * 1024);
            CompetenzaFase(mov, p.DataMov);
            f("IdCausale")->SetAsString(p.IdCausaleMov);
            f("IdStabilimento")->SetAsString(QString());
            f("IdMagazzino1")->SetAsInteger(p.Magazzino);
            f("IdProdotto")->SetAsString(p.IdProdotto);
            f("IdFase")->SetAsString(p.IdFase);
            // The signed difference, not the counted quantity; the document quantity below gets
            // the same number, with a conversion factor of 1.
            f("Quantita")->SetAsFloat(differenza);
            if (secondaQta)
                f("Quantita2")->SetAsFloat(differenza2);
            f("Valore")->SetAsFloat(0);
            f("IdDivisa")->SetAsString(IdMonetaConto(p.Anno));
            ScriviData(f("Datacambio"), p.DataMov);
            f("Cambio")->SetAsFloat(1);
            f("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
            f("IdProgetto")->SetAsString(QString());
            f("RifDocumento")->SetAsString(p.IdInventario);
            f("IdUmDoc")->SetAsString(umArticolo);
            f("QuantitaDoc")->SetAsFloat(differenza);
            f("FattConvProd")->SetAsFloat(1);
            // Posted before the head exists, because the head is generated from this row.
            mov->Post();
            // Only the first row of a protocol makes the head; later rows find it already there.
            if (Sezione == 1) {
                if (!testa->Active())
                    testa->Open();
                if (!m.GeneraTestaMovMagazzinoDaRigo(mov, testa))
                    throw EXError(QStringLiteral("Errore in generazione testa"));
                // The generated head is located again so that the edit below lands on it, whatever
                // record the dataset was left on.
                if (!testa->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{p.Anno, Protocollo}, {}))
                    throw EXError(QStringLiteral("Errore in generazione testa"));
                testa->Edit();
                testa->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(3);
                testa->FieldByName(QStringLiteral("FlEsterna"))->SetAsInteger(ModuloProduzione_Attivo() ? 0 : 1);
                testa->Post();
            }
            // The value is a second step because the price calculation needs the head, which for
            // the first row has only just been made.
            mov->Edit();
            valorizza();
            mov->Post();
            // Serials of a plain row are tied to the row itself; those of a detailed one wait
            // until its detail has been posted and has a key.
            if (matricole && !dettaglio)
                scriviMatricole(false);
            // Reached after the row numbered 101, whose NumOrdine is 103424; the next call then
            // draws a new protocol and starts a new head.
            if (Sezione > 100)
                Sezione = 0;
        } else {
            if (!mov->Locate(QStringLiteral("KMagTR"), kEsistente, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo magazzino <%1>").arg(kEsistente));
            // The row keeps its own head, which may belong to an earlier call. Sezione and
            // Protocollo are not touched, so the head in progress is still valid for the next
            // item.
            const int anno = Intero(mov, QStringLiteral("Esercizio"));
            const int prot = Intero(mov, QStringLiteral("Protocollo"));
            if (!testa->Active())
                testa->Open();
            if (!testa->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{anno, prot}, {}))
                throw EXError(QStringLiteral("Errore in lettura testa magazzino <%1/%2>").arg(anno).arg(prot));
            // Saved before the row is overwritten, since the balance must be reversed at the old
            // unit value. A row of 10 worth 25 gives 2.50 each.
            quantitaEra = Numero(mov, QStringLiteral("Quantita"));
            valoreEra = Numero(mov, QStringLiteral("Valore"));
            unitarioEra = quantitaEra > 0 ? valoreEra / quantitaEra : 0;
            mov->Edit();
            f("Quantita")->SetAsFloat(quantitaEra + differenza);
            f("QuantitaDoc")->SetAsFloat(Numero(mov, QStringLiteral("QuantitaDoc")) + differenza);
            if (secondaQta)
                f("Quantita2")->SetAsFloat(Numero(mov, QStringLiteral("Quantita2")) + differenza2);
            // The row is valued again on its new total, so the unit value may change for the
            // quantity already there as well.
            valorizza();
            mov->Post();
            if (matricole && !dettaglio)
                scriviMatricole(false);
        }

        // The phase balance.
        const double quantita = Numero(mov, QStringLiteral("Quantita"));
        const double unitario = quantita > 0 ? Numero(mov, QStringLiteral("Valore")) / quantita : 0;
        auto aggiorna = [&](bool storno, const QString &variante, const QString &gruppo, const QString &lotto, double q,
                            double v) {
            // Builds the balance record from the current movement row plus the keys passed in;
            // InitDatiLotto comes first so that the fields not set here have their initial values.
            // With storno the call takes a booking back, otherwise it makes one. A refusal is
            // raised as an exception, which ends the whole adjustment.
            TDatiLotti d;
            m.InitDatiLotto(d);
            d.Prodotto = Testo(mov, QStringLiteral("IdProdotto"));
            d.IdFase = Testo(mov, QStringLiteral("IdFase"));
            d.IdMagazzino = Intero(mov, QStringLiteral("IdMagazzino1"));
            d.DataDoc = Data(mov, QStringLiteral("DataMovimento"));
            d.FattConvProd = Numero(mov, QStringLiteral("FattConvProd"));
            d.IdVariante = variante;
            d.Gruppo = gruppo;
            d.IdLotto = lotto;
            d.Quantita = q;
            d.Valore = v;
            if (!m.SCLV_AggiornaEsistenzeFasi(storno, Testo(mov, QStringLiteral("IdCausale")), d, p.TRSCLVEsistenzeArtFase,
                                              true, true, 0))
                throw EXError(storno ? QStringLiteral("Errore in storno giacenze")
                                     : QStringLiteral("Errore in aggiornamento giacenze"));
        };
        if (dettaglio) {
            if (!det->Active())
                det->Open();
            const int kMag = Intero(mov, QStringLiteral("KMagTR"));
            // The detail is matched on the row key together with variant, group and lot, so the
            // same row can hold several details, each adjusted on its own.
            if (det->Locate(QStringLiteral("FlTipoDocumento;KTestaDoc;KRigoDoc;IdVariante;Gruppo;IdLotto"),
                            QVariantList{199, 0, kMag, p.IdVariante, p.Gruppo, p.Lotto}, {})) {
                const double dq = Numero(det, QStringLiteral("Quantita"));
                // The old booking is taken back before the detail changes. With 4 pieces at an old
                // unit value of 2.50, 4 pieces worth 10 are reversed; a difference of -3 then
                // leaves 1 piece, booked again at the new unit value.
                aggiorna(true, Testo(det, QStringLiteral("IdVariante")), Testo(det, QStringLiteral("Gruppo")),
                         Testo(det, QStringLiteral("IdLotto")), dq, Arrotonda(decValore, dq * unitarioEra));
                det->Edit();
                det->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(dq + differenza);
                if (secondaQta)
                    det->FieldByName(QStringLiteral("Quantita2"))
                        ->SetAsFloat(Numero(det, QStringLiteral("Quantita2")) + differenza2);
            } else {
                // A combination not yet on the row gets a detail with the difference alone, and
                // there is no earlier booking to reverse.
                det->Append();
                auto g = [det](const char *n) { return det->FieldByName(QString::fromLatin1(n)); };
                g("FlTipoDocumento")->SetAsInteger(199);
                g("KTestaDoc")->SetAsInteger(0);
                g("KRigoDoc")->SetAsInteger(kMag);
                g("IdVariante")->SetAsString(p.IdVariante);
                g("Gruppo")->SetAsString(p.Gruppo);
                g("IdLotto")->SetAsString(p.Lotto);
                g("IdDimensioneD")->SetAsString(QString());
                g("Quantita")->SetAsFloat(differenza);
                if (secondaQta)
                    g("Quantita2")->SetAsFloat(differenza2);
            }
            det->Post();
            // Called after the detail is posted, because the serial rows store its key and copy
            // its variant, group and lot.
            if (matricole)
                scriviMatricole(true);
            const double dq = Numero(det, QStringLiteral("Quantita"));
            // Books the full quantity of the detail, not just the difference, which matches the
            // full reversal made above for a detail that already existed.
            aggiorna(false, p.IdVariante, p.Gruppo, p.Lotto, dq, Arrotonda(decValore, dq * unitario));
        } else {
            // A plain row keeps its balance under empty variant, group and lot: first the earlier
            // amounts are reversed, then the current ones are booked.
            aggiorna(true, QString(), QString(), QString(), quantitaEra, valoreEra);
            aggiorna(false, QString(), QString(), QString(), quantita, Numero(mov, QStringLiteral("Valore")));
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Errore in generazione movimento magazzino fasi: \n") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}
