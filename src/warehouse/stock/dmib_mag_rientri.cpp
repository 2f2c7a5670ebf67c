// The split of a returned movement row by the load price of its lots.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "base/ui_services.h"
#include "ui/forms/messaggi.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace MagComune;

namespace
{
// The rows each kind splits, their key and detail type, and the query that qualifies a row.
struct TTipoRientro {
    const char *Tabella;
    const char *Chiave;
    // The FlTipoDocumento under which both the lot details and the serial numbers of the row are
    // stored.
    int TipoDettaglio;
    const char *Qualifica;
};

// TipoMov is the index into this table, so the order of the entries matters, and a new kind also
// needs the range check and the meaning of fase in ScomponiRientroXPrezzoLotto revised. In each
// query %1 becomes the row's key, and the FlTipoVal it returns, 1 or 2, becomes the price type
// used to value the lots.
const TTipoRientro TipiRientro[] = {
    {"MovMagazzino", "KMovMag", 99,
     "SELECT DD.FlTipoVal\nFROM MovMagazzino M\nINNER JOIN PrevProduzDett DD ON ( DD.KPrevD = M.KRigoDoc )\n"
     "WHERE M.KMovMag = %1 AND M.FlTipoDocum = 98 AND DD.FlTipoVal IN ( 1, 2 )"},
    {"CLVMovMagazzino", "KMagTR", 199,
     "SELECT OD.FlTipoVal\nFROM CLVMovMagazzino M\nINNER JOIN CLVMovRientroDC RD ON ( RD.KMovRieDC = M.KRigoDoc )\n"
     "INNER JOIN CLVOrdiniDet OD ON ( OD.KOrdTD = RD.KOrdTD )\n"
     "WHERE M.KMagTR = %1 AND M.FlTipoDocum = 96 AND OD.FlTipoVal IN ( 1, 2 )"},
    {"CLVMovMagazzino", "KMagTR", 199,
     "SELECT OD.FlTipoVal\nFROM CLVMovMagazzino M\nINNER JOIN PRDVersamentiC RD ON ( RD.KVersamentoC = M.KRigoDoc )\n"
     "INNER JOIN PRDODLComponenti OD ON ( OD.KODLC = RD.KODLC)\n"
     "WHERE M.KMagTR = %1 AND M.FlTipoDocum = 33 AND OD.FlTipoVal IN ( 1, 2 )"},
};

// Details with a blank or null lot, or with the base lot, are left out: their quantity is never
// split off and stays in the source row.
const char *const SQLLeggiDet = "SELECT * FROM DettQtaDoc WHERE FlTipoDocumento = :FlTipoDocumento AND KTestaDoc = 0 "
                                "AND KRigoDoc = :KRigoDoc AND IdLotto <> '' AND IdLotto <> :IdLottoBase";

// Moves serial numbers from the old row and detail to the new ones. Both old keys are in the
// condition, so the serials of the row's other lots stay where they are.
const char *const SQLSostMatricoleLotti =
    "UPDATE MATDettMatricole SET KRigoDoc = :KRigoNew, KDettDoc = :KDettaglioNew WHERE FlTipoDocumento = :FlTipoDoc "
    "AND KTestaDoc = 0 AND KRigoDoc = :KRigoOld AND KDettDoc = :KDettaglioOld";

void Imposta(TDataSet *ds, const char *campo, double v)
{
    // A field the dataset lacks is skipped without error, which lets the same code serve tables
    // with different columns; a misspelt name would go unnoticed too.
    if (TField *f = ds->FindField(QString::fromLatin1(campo)))
        f->SetAsFloat(v);
}

void Richiedi(bool ok, const char *messaggio)
{
    // Turns a false result into an exception, so that a failed balance update leaves the whole
    // split through the single catch of the method below.
    if (!ok)
        throw EXError(QString::fromUtf8(messaggio));
}
} // namespace

// Splits the row under the cursor so that lots whose load price differs from the row's price get
// rows of their own. True also covers the cases with nothing to split; false means an exception
// was caught and shown. No transaction is begun here, so false can follow rows already posted, and
// undoing them is up to the caller. With FlAggProgressivi the balances are taken out at the old
// value and put back at the new one.
bool TDMIBMag::ScomponiRientroXPrezzoLotto(int TipoMov, TDataSet *dsMovMag, bool FlAggProgressivi,
                                           bool FlDetMagazzino, double &PrezzoComposto, QStringList &ListaKMovGen)
{
    try {
        if (Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("FlGesCMULot"), 0) == 0)
            return true;
        // Also keeps the index into TipiRientro within its bounds.
        if (TipoMov < 0 || TipoMov > 2)
            return true;
        const TTipoRientro &tipo = TipiRientro[TipoMov];
        // Kinds 1 and 2 keep balances by production phase, kind 0 by stock, project and lot; the
        // branches on fase below follow from this.
        const bool fase = TipoMov != 0;
        const QString campoChiave = QString::fromLatin1(tipo.Chiave);
        const int chiave = Intero(dsMovMag, campoChiave);
        int flTipoVal = 0;
        {
            TXSQLDataSet q;
            q.SetSQLConnection(Database());
            q.SetCommandText(QString::fromLatin1(tipo.Qualifica).arg(chiave));
            q.Open();
            // A row that its query does not qualify is left untouched, and that counts as success.
            if (q.Eof())
                return true;
            flTipoVal = q.Fields().at(0)->AsInteger();
            q.Close();
        }
        // The lot details, read whole before any is moved.
        QList<QSqlRecord> dettagli;
        {
            TXSQLDataSet qLeggiDet;
            qLeggiDet.SetSQLConnection(Database());
            qLeggiDet.SetCommandText(QString::fromLatin1(SQLLeggiDet));
            qLeggiDet.Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(tipo.TipoDettaglio);
            qLeggiDet.Params.ParamByName(QStringLiteral("KRigoDoc")).SetAsInteger(chiave);
            qLeggiDet.Params.ParamByName(QStringLiteral("IdLottoBase"))
                .SetAsString(ConfigTesto(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase")));
            qLeggiDet.Open();
            for (; !qLeggiDet.Eof(); qLeggiDet.Next()) {
                // Each detail is copied with its field names, so the loop below can read it, and
                // later clone it, after the query is closed and while the detail table changes.
                QSqlRecord r;
                for (TField *f : qLeggiDet.Fields()) {
                    QSqlField c(f->FieldName());
                    c.setValue(f->AsVariant());
                    r.append(c);
                }
                dettagli << r;
            }
            qLeggiDet.Close();
        }
        if (dettagli.isEmpty())
            return true;

        TXClientTable *tDett = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
        for (const char *nome :
             {"TRSDettQtaDoc", "TRSEsistenze", "TRSEsistenzeProgetti", "TRSLottiSaldi", "TRSEsistenzeArtFase"}) {
            // Reopened so that the work starts from freshly read rows and not from what an earlier
            // use left loaded.
            TXClientTable *t = TabellaClient(QString::fromLatin1(nome));
            t->Close();
            t->Open();
        }
        // May be null here: it is checked only when stock balances are about to be updated, which
        // the phase kinds never do this way.
        TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
        const QString causale = Testo(dsMovMag, QStringLiteral("IdCausale"));
        const QString prodotto = Testo(dsMovMag, QStringLiteral("IdProdotto"));
        const TDateTime data = Data(dsMovMag, QStringLiteral("DataMovimento"));
        const QString idFase = Testo(dsMovMag, QStringLiteral("IdFase"));

        // One record serves every lot: product, warehouse, date and unit are set once here, and
        // saldoLotto overwrites the rest at each call.
        TDatiLotti lotto;
        InitDatiLotto(lotto);
        lotto.Prodotto = prodotto;
        lotto.IdMagazzino = Intero(dsMovMag, QStringLiteral("IdMagazzino1"));
        lotto.DataDoc = data;
        {
            QSqlQuery q = Database()->Esegui(
                QStringLiteral("SELECT IdUm1 FROM Articoli WHERE IdProdotto = %1").arg(QuotedStrN(prodotto)));
            lotto.IdUM = q.next() ? q.value(0).toString() : QString();
        }
        TXParamCalcoloPrezzoCarico pc;
        pc.Inizializza();
        // Without FlDetMagazzino both the warehouse and its flag are 0, so the price is not asked
        // for one warehouse. Variant and lot are filled in for each detail in the loop.
        pc.IdMagazzino = FlDetMagazzino ? lotto.IdMagazzino : 0;
        pc.IdProdotto = prodotto;
        pc.DataTest = data;
        pc.Esercizio = 0;
        pc.FlRicMagazzino = FlDetMagazzino ? 1 : 0;
        pc.TipoPrezzo = flTipoVal;

        const int decQ = Formati().GetDecimali(fnQuantita);
        const int decP = Formati().GetDecimali(fnPrezzoIT);
        const int decV = Formati().GetDecimali(fnValoreIT);
        // Serial numbers are moved only if they are managed and their management had started by
        // the movement's date.
        const bool matricole = ConfigDitta && ConfigDitta->SMAT01().FlGesMatricole() &&
                               ConfigDitta->SMAT01().DataInizioGestione() <= data;
        int numOrdine = Intero(dsMovMag, QStringLiteral("NumOrdine"));
        // stornato records that the row's stock balances were taken out and must be put back at
        // the end; primaDifferenza lets PrezzoComposto be opened only once; correzione says that
        // it was opened and needs the new amounts added.
        bool stornato = false, primaDifferenza = true, correzione = false;

        // The balances a lot of the row moves, at a value (TipoAgg 0 applies, 1 takes out).
        auto saldoLotto = [&](int tipoAgg, const QSqlRecord &d, double valore) {
            lotto.IdVariante = d.value(QStringLiteral("IdVariante")).toString();
            lotto.Gruppo = d.value(QStringLiteral("Gruppo")).toString();
            lotto.IdLotto = d.value(QStringLiteral("IdLotto")).toString();
            lotto.Quantita = d.value(QStringLiteral("Quantita")).toDouble();
            lotto.Valore = valore;
            // Both branches take the same tipoAgg, but the phase function wants a flag, hence the
            // comparison with 1. The phase is set only where it is used.
            if (!fase) {
                Richiedi(AggiornaSaldiLotti(tipoAgg, causale, lotto, TabellaClient(QStringLiteral("TRSLottiSaldi")),
                                            true, nullptr, 0),
                         tipoAgg == 1 ? "Errore in storno progressivi variante/lotto da scomposizione movimento"
                                      : "Errore in aggiornamento progressivi variante/lotto da scomposizione movimento");
            } else {
                lotto.IdFase = idFase;
                Richiedi(SCLV_AggiornaEsistenzeFasi(tipoAgg == 1, causale, lotto,
                                                    TabellaClient(QStringLiteral("TRSEsistenzeArtFase")), true, true, 0),
                         tipoAgg == 1 ? "Errore in storno esistenze da scomposizione movimento"
                                      : "Errore in aggiornamento esistenze da scomposizione movimento");
            }
        };
        auto esistenze = [&](bool storno) {
            // Works on the dataset's current row, so the cursor must stand on the row whose
            // quantity is to be taken out or put in.
            Richiedi(causali != nullptr, "Causali di magazzino non disponibili");
            Richiedi(AggiornaEsistenzeMagazzino(storno, dsMovMag, causali, TabellaClient(QStringLiteral("TRSEsistenze")),
                                                true),
                     storno ? "Errore in storno esistenze da scomposizione movimento"
                            : "Errore in aggiornamento esistenze da scomposizione movimento");
            Richiedi(AggiornaEsistenzeProgetti(storno, dsMovMag, causali,
                                               TabellaClient(QStringLiteral("TRSEsistenzeProgetti"))),
                     storno ? "Errore in storno esistenze progetti da scomposizione movimento"
                            : "Errore in aggiornamento esistenze progetti da scomposizione movimento");
        };
        auto quantitaDoc = [&](double quantita) {
            double q = quantita;
            // The conversion works on q in place, so a failed one is answered with the unconverted
            // quantity. Without an IdUmDoc field there is nothing to convert.
            if (dsMovMag->FindField(QStringLiteral("IdUmDoc")) &&
                !ConvQuantitaProdotto(prodotto, Testo(dsMovMag, QStringLiteral("IdUmDoc")),
                                      Numero(dsMovMag, QStringLiteral("FattConvProd")), q, true))
                q = quantita;
            return q;
        };
        auto torna = [&] {
            // Goes back to the source row by its key; a row that cannot be found stops the split
            // before another one is changed by mistake.
            if (!dsMovMag->Locate(campoChiave, chiave, {}))
                throw EXError(QStringLiteral("Rigo di magazzino <%1> non trovato").arg(chiave));
        };

        // Example: a row of 10 at 4, with lot A of 4 at price 5 and lot B of 6 at price 6. A gets
        // a new row of 4 worth 20 and the source drops to 6 worth 24; B then equals what is left,
        // so the source row itself is repriced to 6, worth 36.
        for (const QSqlRecord &d : dettagli) {
            int esercizio = 0;
            // Leaves the loop but not the method: the closing steps after it still run.
            if (!TrovaEsercizioDallaData(data, esercizio, false, false, true))
                break;
            pc.IdVariante = d.value(QStringLiteral("IdVariante")).toString();
            pc.IdLotto = d.value(QStringLiteral("IdLotto")).toString();
            const double prezzo = CalcoloPrezzoCarico(pc);
            const double prezzoRigo = Numero(dsMovMag, QStringLiteral("PrezzoMov"));
            // Compared with the row's price to 6 decimals; a lot at the same price needs no row of
            // its own and stays in the source.
            if (ConfrontaValori(6, prezzo, prezzoRigo) == 0)
                continue;
            // Quantity and value are read again for each lot, because the previous pass may have
            // reduced the source row.
            const double qRigo = Numero(dsMovMag, QStringLiteral("Quantita"));
            const double vRigo = Numero(dsMovMag, QStringLiteral("Valore"));
            // The old unit value comes from the row's value and not from its price, so the lot
            // leaves the balances at its share of that value: 40 over 10 gives 4, and a lot of 4
            // leaves at 16. A quantity of 0 or less gives 0 and avoids the division.
            const double unitario = qRigo > 0 ? vRigo / qRigo : 0;
            const double qDett = d.value(QStringLiteral("Quantita")).toDouble();
            // The whole source row is taken out once, before its first change. Each new row is
            // then put in as it is made, and the remainder of the source after the loop; doing
            // this again for a later lot would take out too much.
            if (FlAggProgressivi && !fase && !stornato) {
                esistenze(true);
                stornato = true;
            }
            if (FlAggProgressivi)
                saldoLotto(1, d, Arrotonda(decV, qDett * unitario));
            if (primaDifferenza) {
                primaDifferenza = false;
                // A positive PrezzoComposto loses the row's old amount here and regains the
                // amounts of the resulting rows. With 100 and the row above: 100 - 40 = 60, plus
                // 20 for A is 80, plus 36 for the source at the end is 116.
                if (ConfrontaValori(6, PrezzoComposto, 0) > 0) {
                    PrezzoComposto -= Arrotonda(decP, qRigo * prezzoRigo);
                    correzione = true;
                }
            }
            if (ConfrontaValori(decQ, qDett, qRigo) == 0) {
                // The last lot keeps the row.
                if (dsMovMag->State() != dsEdit && dsMovMag->State() != dsInsert)
                    dsMovMag->Edit();
                Imposta(dsMovMag, "PrezzoMov", prezzo);
                Imposta(dsMovMag, "Valore", Arrotonda(decV, qRigo * prezzo));
                if (fase)
                    Imposta(dsMovMag, "Prezzo", prezzo);
                if (FlAggProgressivi)
                    saldoLotto(0, d, Arrotonda(decV, qDett * prezzo));
                // The lot covers all that is left, so there is nothing more to split; the row
                // stays in edit and is posted after the loop.
                break;
            }
            // The lot moves to a new row of its own.
            if (dsMovMag->State() == dsEdit || dsMovMag->State() == dsInsert)
                dsMovMag->Post();
            // The values are taken before Append moves the cursor off the source row. The key is
            // left out so that the new row cannot inherit it.
            QVector<QPair<QString, QVariant>> origine;
            for (TField *f : dsMovMag->Fields())
                if (f->FieldName().compare(campoChiave, Qt::CaseInsensitive) != 0)
                    origine.append({f->FieldName(), f->AsVariant()});
            // New rows are numbered in steps of 10 from the source: after 20 come 30 and 40.
            numOrdine += 10;
            dsMovMag->Append();
            for (const auto &[nome, valore] : origine)
                dsMovMag->FieldByName(nome)->SetAsVariant(valore);
            // The counter is used only if appending has not already given the row a key.
            if (dsMovMag->FieldByName(campoChiave)->AsInteger() == 0)
                dsMovMag->FieldByName(campoChiave)->SetAsInteger(Database()->GetContatore(QString::fromLatin1(tipo.Tabella)));
            dsMovMag->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(numOrdine);
            Imposta(dsMovMag, "Quantita", qDett);
            if (dsMovMag->FindField(QStringLiteral("QuantitaDoc")))
                Imposta(dsMovMag, "QuantitaDoc", quantitaDoc(qDett));
            Imposta(dsMovMag, "PrezzoMov", prezzo);
            Imposta(dsMovMag, "Valore", Arrotonda(decV, qDett * prezzo));
            if (fase)
                Imposta(dsMovMag, "Prezzo", prezzo);
            dsMovMag->Post();
            // Read after the post, as the detail, the serial numbers and the returned list all
            // refer to this key.
            const int nuovaChiave = Intero(dsMovMag, campoChiave);
            if (correzione)
                PrezzoComposto += Arrotonda(decP, qDett * prezzo);
            // The detail is cloned under the new row. Its own key is skipped and assigned anew,
            // and the copied KRigoDoc is replaced below, since it still points to the source.
            tDett->Append();
            for (int i = 0; i < d.count(); ++i) {
                const QString nome = d.fieldName(i);
                if (nome.compare(QStringLiteral("KDettQta"), Qt::CaseInsensitive) == 0)
                    continue;
                if (TField *f = tDett->FindField(nome))
                    f->SetAsVariant(d.value(i));
            }
            if (tDett->FieldByName(QStringLiteral("KDettQta"))->AsInteger() == 0)
                tDett->FieldByName(QStringLiteral("KDettQta"))->SetAsInteger(Database()->GetContatore(QStringLiteral("DettQtaDoc")));
            tDett->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(nuovaChiave);
            tDett->Post();
            const int nuovoDett = Intero(tDett, QStringLiteral("KDettQta"));
            const int vecchioDett = d.value(QStringLiteral("KDettQta")).toInt();
            // Runs once both new keys exist and before the old detail is deleted.
            if (matricole) {
                TXSQLDataSet u;
                u.SetSQLConnection(Database());
                u.SetCommandText(QString::fromLatin1(SQLSostMatricoleLotti));
                u.Params.ParamByName(QStringLiteral("KRigoNew")).SetAsInteger(nuovaChiave);
                u.Params.ParamByName(QStringLiteral("KDettaglioNew")).SetAsInteger(nuovoDett);
                u.Params.ParamByName(QStringLiteral("FlTipoDoc")).SetAsInteger(tipo.TipoDettaglio);
                u.Params.ParamByName(QStringLiteral("KRigoOld")).SetAsInteger(chiave);
                u.Params.ParamByName(QStringLiteral("KDettaglioOld")).SetAsInteger(vecchioDett);
                u.ExecSQL();
            }
            if (FlAggProgressivi) {
                // The keys of new rows are returned only for the phase kinds, and are added to
                // whatever the list already holds.
                if (fase) {
                    saldoLotto(0, d, Arrotonda(decV, qDett * prezzo));
                    ListaKMovGen << QString::number(nuovaChiave);
                } else {
                    // The cursor is still on the new row here, so its stock goes in before torna
                    // moves back to the source.
                    esistenze(false);
                    saldoLotto(0, d, Arrotonda(decV, qDett * prezzo));
                }
            }
            // The source row keeps what is left.
            torna();
            dsMovMag->Edit();
            // The remainder is rounded to the quantity decimals, the same precision with which the
            // next lot is compared to it.
            const double resto = Arrotonda(decQ, qRigo - qDett);
            Imposta(dsMovMag, "Quantita", resto);
            if (dsMovMag->FindField(QStringLiteral("QuantitaDoc")))
                Imposta(dsMovMag, "QuantitaDoc", quantitaDoc(resto));
            Imposta(dsMovMag, "Valore", Arrotonda(decV, resto * Numero(dsMovMag, QStringLiteral("PrezzoMov"))));
            if (fase)
                Imposta(dsMovMag, "Prezzo", prezzo);
            dsMovMag->Post();
            // Deleted last, since its place is now taken by the clone; if it were kept, the lot
            // would be counted under both rows.
            if (tDett->Locate(QStringLiteral("KDettQta"), vecchioDett, {}))
                tDett->Delete();
        }
        if (dsMovMag->State() == dsEdit || dsMovMag->State() == dsInsert)
            dsMovMag->Post();
        // The source row's final amount completes the correction, whether it was repriced or only
        // reduced.
        if (correzione)
            PrezzoComposto += Arrotonda(decP, Numero(dsMovMag, QStringLiteral("Quantita")) *
                                                  Numero(dsMovMag, QStringLiteral("PrezzoMov")));
        // Puts back what is left of the source row, at its final quantity and value, to balance
        // the single reversal made in the loop.
        if (FlAggProgressivi && !fase && stornato)
            esistenze(false);
        return true;
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}
