// Forecast costs from technical sheets: the costing run of one forecast row, its sheet spread over the
// forecast classes, and the sheet kept for the project in the stored mode.
#include "projects/progetti/scheda_tecnica_progetto.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sprc01.h"
#include "context/servizi_magazzino.h"
#include "context/routine_numeriche.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <algorithm>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// Costs one forecast row through the product's technical sheet. ValorizzaSchedaTecnica settles the
// alternative and the quantity, has the costing run fill the local work table named here, then
// reads that table back with grouped statements and hands each amount to the valuation under the
// class Classe gives it. Outside a simulation SalvaValoriSchedaTecnica then copies the same work
// rows to the company database under a new key. The work table is the only link between these
// steps, so both readers must come after the run and before another run changes the table.
// InstallaSchedeTecnicheProgetto connects all this to the valuation.
const QString TabellaLavoroScheda = QStringLiteral("t_ValDBProgettiPRD");

// The SPRC01 key of a class: 0 labour, 1 processing, 2 miscellaneous; anything else no class.
int ClasseSchedaDaChiave(int chiave) { return chiave >= 0 && chiave <= 2 ? chiave + 1 : -1; }

// The columns of a table, as its empty selection reports them.
QStringList ColonneScheda(TXDatabase *db, const QString &tabella)
{
    // The condition is false for every row, so the statement brings back the column list without
    // reading data.
    QSqlQuery q = db->Esegui(QStringLiteral("SELECT * FROM ") + tabella + QStringLiteral(" WHERE 1 = 0"));
    const QSqlRecord r = q.record();
    QStringList c;
    for (int i = 0; i < r.count(); ++i)
        c << r.fieldName(i);
    return c;
}

// A SUM over nothing but NULLs is itself NULL, so a missing amount counts as 0 here.
double NumeroScheda(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The user's working date wins over the system's when one is set; DateOf leaves out the time of
// day.
TDateTime DataLavoroScheda() { return UtenteCorrente().Data != 0 ? DateOf(UtenteCorrente().Data) : Date(); }
} // namespace

// The valuation is held by reference and the local database by plain pointer, so both must outlive
// this object. A null database is accepted here and refused only when a row is costed.
TSchedaTecnicaProgetto::TSchedaTecnicaProgetto(IValorizzazioneProgetto &valorizzazione, TXDatabase *locale,
                                               TEseguiCostoScheda esegui)
    : FValorizzazione(valorizzazione), FLocale(locale), FEsegui(std::move(esegui))
{
}

// Materials have a fixed class and the other kinds follow their SPRC01 key, shifted by one: key 1
// gives class 2. Without a configuration the defaults 2, 0, 1 and 2 give classes 3, 1, 2 and 3. A
// key outside 0..2 gives -1, and the valuation then adds nothing for that kind.
int TSchedaTecnicaProgetto::Classe(TTipoCostoScheda tipo)
{
    // The configuration is read at each call, so a changed key takes effect with the next cost
    // added.
    const TXKP7ConfigSPRC01 *sprc = ConfigDitta ? &ConfigDitta->SPRC01() : nullptr;
    switch (tipo) {
    case tcsMateriali: return 0;
    case tcsRisorse: return ClasseSchedaDaChiave(sprc ? sprc->FlCostoLavInternaRisorse() : 2);
    case tcsOperatori: return ClasseSchedaDaChiave(sprc ? sprc->FlCostoLavInternaOperatori() : 0);
    case tcsLavorazioni: return ClasseSchedaDaChiave(sprc ? sprc->FlCostoLavEsterna() : 1);
    case tcsCostiProduzione: return ClasseSchedaDaChiave(sprc ? sprc->FlCostoProduzione() : 2);
    }
    // Reached only by a value outside the enumeration; the five kinds all return above.
    return -1;
}

int TSchedaTecnicaProgetto::TrovaAlternativaProgetto(const QString &IdProdotto, const QString &IdVariante,
                                                     const QString &IdProgetto)
{
    return FValorizzazione.TrovaAlternativaProgetto(IdProdotto, IdVariante, IdProgetto);
}

void TSchedaTecnicaProgetto::AggiungiCostoPreventivo(TTipoCostoScheda tipo, const TRigaCostoPreventivo &riga,
                                                     const QString &IdUm, double Quantita, double Prezzo, double Valore)
{
    // The class check is left to the valuation: for -1 it adds neither a total nor a detail row,
    // so a kind can be switched off by its key alone.
    FValorizzazione.AggiungiCostoPreventivo(Classe(tipo), riga, IdUm, Quantita, Prezzo, Valore);
}

int TSchedaTecnicaProgetto::AlternativaPreferita(const TRigaCostoPreventivo &riga)
{
    // Both ends of the validity period count, as BETWEEN includes them. When several preferred
    // sheets are valid on the date, the ordering makes the lowest alternative number win.
    TXQuery q;
    q.SetDatabase(FValorizzazione.Database());
    q.UsaDizionario = false;
    q.SetSQL(QStringLiteral("SELECT IdAlternativa FROM PRDArticoliSchedeT WHERE IdProdotto = :IdProdotto AND IdVariante = "
                            ":IdVariante AND FlAltPref = 1 AND :DataElab BETWEEN DataInizio AND DataFine ORDER BY IdAlternativa"));
    q.ParamByName(QStringLiteral("IdProdotto"))->SetAsString(riga.IdProdotto.isNull() ? QStringLiteral("") : riga.IdProdotto);
    q.ParamByName(QStringLiteral("IdVariante"))->SetAsString(riga.IdVariante.isNull() ? QStringLiteral("") : riga.IdVariante);
    q.ParamByName(QStringLiteral("DataElab"))->SetAsDateTime(riga.DataDocumento);
    q.Open();
    // 0 stands for no valid preferred sheet, the same value TrovaAlternativaProgetto gives when it
    // finds nothing.
    const int alternativa = q.Eof() ? 0 : q.Fields().at(0)->AsInteger();
    q.Close();
    return alternativa;
}

bool TSchedaTecnicaProgetto::ValorizzaSchedaTecnica(const TRigaCostoPreventivo &riga)
{
    // Checked before anything is computed, since both the run and the statements that read its
    // result work on this connection.
    if (!FLocale)
        throw EXError(QStringLiteral("Database di lavoro locale non disponibile: impossibile valorizzare la scheda tecnica"));
    const int decQ = Formati().GetDecimali(fnQuantita);
    const int decP = Formati().GetDecimali(fnPrezzoIT);
    const int decV = Formati().GetDecimali(fnValoreIT);
    // The project's own production decides first, so the forecast is costed on the alternative the
    // project actually uses.
    int alternativa = TrovaAlternativaProgetto(riga.IdProdotto, riga.IdVariante, FValorizzazione.IdProgetto());
    // A project that has no production order or request for the product yet is costed on the
    // preferred sheet that made the row go this way, whatever its alternative's number.
    if (alternativa == 0)
        alternativa = AlternativaPreferita(riga);

    // The quantity detail comes first, and the ordered quantity is used when the detail is zero at
    // the quantity decimals: with a detail of 0 and 5 ordered, 5 is costed.
    double quantita = ConfrontaValori(decQ, riga.Quantita, 0) != 0 ? riga.Quantita : riga.QuantitaOrd;
    IServiziMagazzino *magazzino = ServiziMagazzino();
    // The conversion changes quantita in place. From here on it is the product's quantity and no
    // longer the document's, and the run, the unit prices and the kept head all use the converted
    // figure.
    if (!magazzino || !magazzino->ConvQuantitaProdotto(riga.IdProdotto, riga.IdUm, riga.FattConvProd, quantita, false))
        throw EXError(QStringLiteral("Impossibile convertire quantità del documento per calcolo costo materiali da produzione"));
    // A zero quantity is costed as one piece. This also keeps the divisions by quantita below
    // defined.
    if (ConfrontaValori(6, quantita, 0) == 0)
        quantita = 1;

    // The run reaches the work table through this local object, by the pointer in p.tDati. It must
    // therefore stay alive until the run has returned.
    TXTable lavoro;
    lavoro.SetDatabase(FLocale);
    lavoro.SetTableName(TabellaLavoroScheda);
    lavoro.SetIndexFieldNames(QStringLiteral("Contatore"));

    TValorizzaDB_Parametri p;
    p.Inizializza();
    // The from and to bounds are equal for product, variant and alternative, which narrows the run
    // to this single sheet.
    p.IdProdottoDa = p.IdProdottoA = riga.IdProdotto;
    p.IdVarianteDa = p.IdVarianteA = riga.IdVariante.isNull() ? QStringLiteral("") : riga.IdVariante;
    p.IdAlternativaDa = p.IdAlternativaA = alternativa;
    p.IdListino.clear();
    p.FlTipoValore = 5;
    // The costing is made at the forecast row's date, not at today's.
    p.DataElaborazione = riga.DataDocumento;
    p.tDati = &lavoro;
    p.IdLavorante.clear();
    p.LivelloVal = 0;
    // The setting chooses the kind of run: above 0 it is the level-by-level one, otherwise the
    // plain one. Without a configuration the plain run is taken.
    p.ValScalare = ConfigDitta ? ConfigDitta->SPRC01().FlTipoValSL() : 0;
    p.ValInterna = false;
    p.Prezzo = 0;
    p.QtaSvl = quantita;
    p.FlUsaLottoProd = false;
    p.TipoElemento = tdbiSemilavorato;
    p.IdProgetto = FValorizzazione.IdProgetto();

    bool esito = false;
    // An installed function takes the place of the costing module entirely, so DMISDba() is not
    // even asked for in that case.
    if (FEsegui) {
        esito = FEsegui(p, p.ValScalare > 0);
    } else {
        TDMISDba *costi = DMISDba();
        if (!costi)
            throw EXError(QStringLiteral("Modulo di valorizzazione distinte non disponibile: impossibile valorizzare la "
                                         "scheda tecnica"));
        esito = p.ValScalare > 0 ? costi->ValorizzaDistintaScalare(p, true) : costi->ValorizzaDistinta(p, true);
    }
    // Closed whether the run succeeded or not, before the same table is read through separate
    // statements.
    lavoro.Close();
    // Leaves before any cost has been added, so a failed run puts nothing in the totals or the
    // details.
    if (!esito)
        return false;

    // The sheet's totals, read by position as the statements give them unnamed.
    {
        QSqlQuery q = FLocale->Esegui(QStringLiteral(
            "SELECT Importo FROM T_VALDBProgettiPRD WHERE Livello = 0 AND FlFormato = 2 AND TipoRecord = 9 AND "
            "FlTipoCosto = 0 ORDER BY Contatore"));
        // Only the first row by Contatore counts as the material total. SalvaValoriSchedaTecnica
        // follows the same rule with materialiLetti, and the two must stay alike.
        if (q.next()) {
            const double importo = NumeroScheda(q.value(0));
            // A total that is zero at the value decimals adds no detail row. Otherwise the price
            // is the total over the product's quantity: 120 for 3 pieces gives 40.
            if (ConfrontaValori(decV, importo, 0) != 0)
                AggiungiCostoPreventivo(tcsMateriali, riga, riga.IdUm, quantita, Arrotonda(decP, importo / quantita),
                                        importo);
        }
    }
    // Cost types 1 and 3 are resources, 2 operators and 4 processing. SalvaValoriSchedaTecnica
    // repeats this split when it sums the head totals, so a change here belongs there too.
    const struct {
        TTipoCostoScheda Tipo;
        const char *Condizione;
    } lavorazioni[] = {{tcsRisorse, "FlTipoCosto IN ( 1, 3 )"}, {tcsOperatori, "FlTipoCosto = 2"}, {tcsLavorazioni, "FlTipoCosto = 4"}};
    for (const auto &l : lavorazioni) {
        // Grouped by unit of measure, because quantities in different units cannot be added. One
        // kind may therefore give several costs. Only level 0 is read.
        QSqlQuery q = FLocale->Esegui(
            QStringLiteral("SELECT IdUmRigo, SUM( Quantita ), SUM( Importo ) FROM T_VALDBProgettiPRD WHERE Livello = 0 AND "
                           "FlFormato = 1 AND TipoRecord = 1 AND ") +
            QLatin1String(l.Condizione) + QStringLiteral(" GROUP BY IdUmRigo"));
        while (q.next()) {
            const double somma = NumeroScheda(q.value(1));
            const double importo = NumeroScheda(q.value(2));
            if (ConfrontaValori(decV, importo, 0) == 0)
                continue;
            // The price is per unit of the product, not per hour worked.
            const double prezzo = ConfrontaValori(decQ, somma, 0) != 0 ? Arrotonda(decP, importo / quantita) : 0;
            AggiungiCostoPreventivo(l.Tipo, riga, q.value(0).toString(), somma, prezzo, importo);
        }
    }
    {
        // Production costs are taken from every level, without the Livello = 0 condition of the
        // statements above. The detail shows the product's quantity, and the summed one in column
        // 1 is not used.
        QSqlQuery q = FLocale->Esegui(QStringLiteral(
            "SELECT IdUmRigo, SUM( Quantita ), SUM( Importo ) FROM t_ValDBProgettiPRD WHERE FlFormato = 1 AND "
            "TipoRecord = 2 AND FlTipoCosto = 1 GROUP BY IdUmRigo"));
        while (q.next()) {
            const double importo = NumeroScheda(q.value(2));
            const double prezzo = ConfrontaValori(6, quantita, 0) != 0 ? Arrotonda(decP, importo / quantita) : 0;
            AggiungiCostoPreventivo(tcsCostiProduzione, riga, q.value(0).toString(), quantita, prezzo, importo);
        }
    }
    // A simulation leaves the company tables untouched. The result of the save is not looked at:
    // if it fails the user is warned, but the costs already added stay and the row still counts as
    // costed.
    if (!FValorizzazione.Simulazione())
        SalvaValoriSchedaTecnica(p);
    return true;
}

bool TSchedaTecnicaProgetto::SalvaValoriSchedaTecnica(const TValorizzaDB_Parametri &p)
{
    // Rows are read from the local work database and written on the valuation's connection, which
    // in the stored mode is inside its transaction.
    TXDatabase *db = FValorizzazione.Database();
    // Stays 0 until a key has been drawn, which tells the error path whether there can be rows to
    // delete.
    int chiave = 0;
    try {
        // An empty sheet is not a failure: no head is written and the answer is true.
        QSqlQuery conta = FLocale->Esegui(QStringLiteral("SELECT COUNT(*) FROM ") + TabellaLavoroScheda);
        if (!conta.next() || conta.value(0).toInt() == 0)
            return true;
        const int decV = Formati().GetDecimali(fnValoreIT);

        // The sheet's columns the kept rows have too (their own keys and the row version aside).
        const QStringList lavoro = ColonneScheda(FLocale, TabellaLavoroScheda);
        // A text column of the kept rows takes '' for an empty cell of the sheet, any other 0.
        QHash<QString, bool> destinazione;
        {
            // The names are kept in lower case so that the two tables can be matched whatever case
            // each database reports. The flag records whether the column holds text.
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT * FROM PRDValoriSKProgettoD WHERE 1 = 0"));
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                destinazione.insert(r.fieldName(i).toLower(), r.field(i).metaType().id() == QMetaType::QString);
        }
        QStringList comuni;
        // The copy carries only the columns both tables have, in the work table's order. A work
        // column without a namesake is left out silently, apart from the five required below.
        for (const QString &c : lavoro) {
            const QString l = c.toLower();
            if (destinazione.contains(l) && l != QLatin1String("kvaloreskd") && l != QLatin1String("kvaloreskt") &&
                l != QLatin1String("zevrowversion"))
                comuni << c;
        }
        // These five columns drive the totals and the choice of rows. Checking them before the key
        // is drawn means a failure here has written nothing, and the positions looked up later are
        // always found.
        for (const char *c : {"Livello", "FlFormato", "TipoRecord", "FlTipoCosto", "Importo"})
            if (!comuni.contains(QLatin1String(c), Qt::CaseInsensitive))
                throw EXError(QStringLiteral("Colonna %1 mancante nel foglio di valorizzazione").arg(QLatin1String(c)));

        // The key is drawn first because the head and each of its rows carry it.
        chiave = db->GetContatore(QStringLiteral("PRDValoriSKProgettoT"));
        TXQuery testa;
        testa.SetDatabase(db);
        testa.UsaDizionario = false;
        testa.SetSQL(QStringLiteral("INSERT INTO PRDValoriSKProgettoT ( KValoreSKT, IdProgetto, IdProdotto, IdVariante, "
                                    "IdAlternativa, Quantita, DataValorizzazione ) VALUES ( :KValoreSKT, :IdProgetto, "
                                    ":IdProdotto, :IdVariante, :IdAlternativa, :Quantita, :DataValorizzazione )"));
        testa.ParamByName(QStringLiteral("KValoreSKT"))->SetAsInteger(chiave);
        testa.ParamByName(QStringLiteral("IdProgetto"))->SetAsString(FValorizzazione.IdProgetto());
        testa.ParamByName(QStringLiteral("IdProdotto"))->SetAsString(p.IdProdottoDa.isNull() ? QStringLiteral("") : p.IdProdottoDa);
        testa.ParamByName(QStringLiteral("IdVariante"))->SetAsString(p.IdVarianteDa.isNull() ? QStringLiteral("") : p.IdVarianteDa);
        testa.ParamByName(QStringLiteral("IdAlternativa"))->SetAsInteger(std::max(p.IdAlternativaDa, 0));
        // This is the quantity the run was given, after conversion and with 1 in place of zero, so
        // the kept amounts can be related to it.
        testa.ParamByName(QStringLiteral("Quantita"))->SetAsFloat(p.QtaSvl);
        // The head carries the day the valuation was made, not the forecast row's date the costing
        // was made at.
        testa.ParamByName(QStringLiteral("DataValorizzazione"))->SetAsDateTime(DataLavoroScheda());
        testa.ExecSQL();

        QStringList segnaposti;
        // Each placeholder bears its column's name, which is how the copy loop finds the parameter
        // for a column.
        for (const QString &c : comuni)
            segnaposti << QLatin1Char(':') + c;
        TXQuery righe;
        righe.SetDatabase(db);
        righe.UsaDizionario = false;
        righe.SetSQL(QStringLiteral("INSERT INTO PRDValoriSKProgettoD ( KValoreSKT, ") + comuni.join(QStringLiteral(", ")) +
                     QStringLiteral(" ) VALUES ( :KValoreSKT, ") + segnaposti.join(QStringLiteral(", ")) +
                     QStringLiteral(" )"));
        // A position in comuni is also the column's position in the source statement, since the
        // selected expressions are built from the same list in the same order.
        const auto posizione = [&comuni](const char *nome) {
            for (int i = 0; i < comuni.size(); ++i)
                if (comuni[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int livello = posizione("Livello"), formato = posizione("FlFormato"), tipoRecord = posizione("TipoRecord"),
                  tipoCosto = posizione("FlTipoCosto"), importoPos = posizione("Importo");
        double materiali = 0, risorse = 0, operatori = 0, lavorazioni = 0, costiProd = 0;
        bool materialiLetti = false;
        QStringList letti;
        // The default follows the type of the receiving column: a text column is read as COALESCE(
        // column, '' ), any other as COALESCE( column, 0 ).
        for (const QString &c : comuni)
            letti << QStringLiteral("COALESCE( %1, %2 )").arg(c, destinazione.value(c.toLower()) ? QStringLiteral("''") : QStringLiteral("0"));
        QSqlQuery sorgente = FLocale->Esegui(QStringLiteral("SELECT ") + letti.join(QStringLiteral(", ")) +
                                             QStringLiteral(" FROM ") + TabellaLavoroScheda + QStringLiteral(" ORDER BY Contatore"));
        // One pass does two jobs: it copies the rows and gathers the head's totals. The rows
        // passed over by the level check have record type 0, which none of the sums below uses, so
        // the totals lose nothing.
        while (sorgente.next()) {
            const int liv = sorgente.value(livello).toInt();
            const int fmt = sorgente.value(formato).toInt();
            const int rec = sorgente.value(tipoRecord).toInt();
            const int costo = sorgente.value(tipoCosto).toInt();
            const double importo = NumeroScheda(sorgente.value(importoPos));
            // The components of the deeper levels are not kept.
            if (rec == 0 && liv >= 2)
                continue;
            if (liv == 0 && fmt == 2 && rec == 9 && costo == 0 && !materialiLetti) {
                materiali = importo;
                materialiLetti = true;
            }
            // Uses the same conditions as the grouped statements of ValorizzaSchedaTecnica, so the
            // kept totals agree with the costs given to the forecast.
            if (liv == 0 && fmt == 1 && rec == 1) {
                if (costo == 1 || costo == 3)
                    risorse += importo;
                else if (costo == 2)
                    operatori += importo;
                else if (costo == 4)
                    lavorazioni += importo;
            }
            // No level is asked for here either, as in the production cost statement.
            if (fmt == 1 && rec == 2 && costo == 1)
                costiProd += importo;
            righe.ParamByName(QStringLiteral("KValoreSKT"))->SetAsInteger(chiave);
            // The insert is built once and only its values change from row to row.
            for (int i = 0; i < comuni.size(); ++i)
                righe.ParamByName(comuni[i])->SetValue(sorgente.value(i));
            righe.ExecSQL();
        }
        TXQuery totali;
        totali.SetDatabase(db);
        totali.UsaDizionario = false;
        // The totals are known only after the last row has been read, so the head is inserted
        // first and completed here, rounded once on the full sums.
        totali.SetSQL(QStringLiteral("UPDATE PRDValoriSKProgettoT SET TotMateriali = :TotMateriali, TotRisorse = :TotRisorse, "
                                     "TotOperatori = :TotOperatori, TotLavorazioni = :TotLavorazioni, TotCostiProd = "
                                     ":TotCostiProd WHERE KValoreSKT = :KValoreSKT"));
        totali.ParamByName(QStringLiteral("TotMateriali"))->SetAsFloat(Arrotonda(decV, materiali));
        totali.ParamByName(QStringLiteral("TotRisorse"))->SetAsFloat(Arrotonda(decV, risorse));
        totali.ParamByName(QStringLiteral("TotOperatori"))->SetAsFloat(Arrotonda(decV, operatori));
        totali.ParamByName(QStringLiteral("TotLavorazioni"))->SetAsFloat(Arrotonda(decV, lavorazioni));
        totali.ParamByName(QStringLiteral("TotCostiProd"))->SetAsFloat(Arrotonda(decV, costiProd));
        totali.ParamByName(QStringLiteral("KValoreSKT"))->SetAsInteger(chiave);
        totali.ExecSQL();
        return true;
    } catch (const std::exception &e) {
        // What was written of this sheet goes, so the valuation's commit keeps no half of it.
        if (chiave != 0)
            try {
                // The rows go before the head they refer to.
                db->ExecuteDirect(QStringLiteral("DELETE FROM PRDValoriSKProgettoD WHERE KValoreSKT = %1").arg(chiave));
                db->ExecuteDirect(QStringLiteral("DELETE FROM PRDValoriSKProgettoT WHERE KValoreSKT = %1").arg(chiave));
            } catch (const std::exception &) {
                // the warning below tells of the failure; the caller's rollback is the last resort
            }
        MostraMessaggio(QStringLiteral("Errore in memorizzazione valori scheda tecnica del prodotto <%1>: %2")
                            .arg(p.IdProdottoDa, TestoEccezione(e)),
                        mtWarning, mbOK);
        // The exception ends here, so the valuation goes on with the other rows.
        return false;
    }
}

void InstallaSchedeTecnicheProgetto(TEseguiCostoScheda esegui)
{
    // The lambda holds its own copy of esegui, so the caller's function need not outlive this
    // call.
    InstallaValorizzaSchedaTecnica([esegui](IValorizzazioneProgetto &v, const TRigaCostoPreventivo &riga) {
        // The module is looked up for each row rather than at installation, so this can be
        // installed before the module exists. Without it the database is null and
        // ValorizzaSchedaTecnica raises.
        TDMISDba *costi = DMISDba();
        TXDatabase *locale = costi ? costi->DatabaseLocale() : nullptr;
        TSchedaTecnicaProgetto scheda(v, locale, esegui);
        return scheda.ValorizzaSchedaTecnica(riga);
    });
}
