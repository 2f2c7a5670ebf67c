// The collection rows of a retail posting group: by payment kind, each collection against its own
// header row, or in one block with the suspended amounts and one counter-row of the signed sums.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "context/routine_numeriche.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

namespace
{
// A field the dataset lacks is skipped silently. Unlike VedImposta, a null value is passed to
// SetValue and not turned into a Clear.
void IncImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetValue(valore);
}

// One payment column set of the collection lines.
struct TIncSet {
    // The value of FlTipoIncasso that selects this set when collections are posted by kind.
    int Tipo;
    // The piece of the column names that changes from set to set: "POS" leads to IdContoPOS,
    // NotePagPOS, IncassoPOSN and CVLIncassoPOSN. It goes into SQL text, so it must match the real
    // column names exactly.
    const char *Sigla;
};
// The codes have gaps, so a kind is found by its value and not by its position. A set added here
// also joins the union of the one-block path, while the by-kind SELECT lists its columns by hand
// and must be extended separately.
constexpr TIncSet IncSets[] = {{0, "Cont"}, {1, "AS"}, {3, "POS"}, {4, "CDC"}, {7, "TIK"}};

// Returns null for a kind with no column set, such as 5; the caller must skip that line.
const TIncSet *IncSetDiTipo(int tipo)
{
    for (const TIncSet &s : IncSets)
        if (s.Tipo == tipo)
            return &s;
    return nullptr;
}

// The query objects belong to the data module and are used again for other groups, so the query is
// closed before its text is replaced.
void IncApri(TXQuery *q, const QStringList &righe)
{
    q->Close();
    q->SetSQL(righe);
    q->Open();
}

// Closes the dataset when the scope ends, including when a row throws EXError in the middle of a
// loop or the method returns early. It does not own the dataset and never deletes it.
struct TIncChiudi {
    TDataSet *Ds;
    ~TIncChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};
}  // namespace

// Builds the conditions that limit a query to the current group. The lines start with AND, so they
// must follow an existing WHERE condition. The alias names only the table holding the sale key;
// the query must also join the causals as C and the sale heads as T, which the last two lines use.
// For one sale with key 15 and alias T the first line is "AND T.KVenditaDettT = 15"; otherwise
// ListaChiavi fills an IN list and must not be empty.
QStringList TDMISVed::RestrizioneGruppo(const QString &alias) const
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    QStringList r;
    const QString colonna = alias + QStringLiteral(".KVenditaDettT");
    if (InteroCampo(sel, QStringLiteral("FlGenPartite")) == 1)
        r << QStringLiteral("AND ") + colonna + QStringLiteral(" = ") +
                 QString::number(InteroCampo(sel, QStringLiteral("KVenditaDettT")));
    else
        r << QStringLiteral(" AND ") + colonna + QStringLiteral(" IN ( ") + ListaChiavi + QStringLiteral(" )");
    r << QStringLiteral(" AND C.IdCausaleCont = ") + QuotedStrN(TestoCampo(sel, QStringLiteral("IdCausaleCont")));
    r << QStringLiteral(" AND T.DataDocumento = ") + Database()->FormatDataSQL(DataCampo(sel, QStringLiteral("DataDocumento")));
    return r;
}

// Starts a journal row and leaves it unposted: the caller still has to add the account and the
// amounts and then call Post.
void TDMISVed::NuovoRigoContabile()
{
    tRigheCont->Append();
    InizializzaRigoContabile();
    // Order numbers advance by 1024, so a SezioneCont of 3 gives 3072 and the next row 4096. The
    // counter moves on here, once for each row started.
    IncImposta(tRigheCont, "NumOrdine", SezioneCont * 1024);
    ++SezioneCont;
    // With FlDef the row is tied to the entry's head through KMovConT, so the head must have been
    // stored before. If TRSMovConT is closed or empty, the key is left unset.
    if (FlDef) {
        TDataSet *teste = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
        if (teste->Active() && !teste->IsEmpty())
            IncImposta(tRigheCont, "KMovConT", InteroCampo(teste, QStringLiteral("KMovConT")));
    }
}

// Writes all four amounts, so the side not used holds an explicit 0: dare with base 10 gives Dare
// 10 and Avere 0. Base comes before currency here, the reverse of ScriviRigoIncasso.
void TDMISVed::ScriviLato(bool dare, double base, double divisa)
{
    IncImposta(tRigheCont, "Dare", dare ? base : 0.0);
    IncImposta(tRigheCont, "DareDivisa", dare ? divisa : 0.0);
    IncImposta(tRigheCont, "Avere", dare ? 0.0 : base);
    IncImposta(tRigheCont, "AvereDivisa", dare ? 0.0 : divisa);
}

// Writes and posts one collection row with the header account as its counterpart. The currency
// amount comes before the base amount, so take care when passing them on to ScriviLato.
// contoCliente decides whether the account is looked on as type CL or SC.
void TDMISVed::ScriviRigoIncasso(const QString &conto, double divisa, double base, const QString &nota,
                                 const char *erroreAnalitica, bool contoCliente)
{
    NuovoRigoContabile();
    IncImposta(tRigheCont, "IdContoTp", contoCliente ? QStringLiteral("CL") : QStringLiteral("SC"));
    IncImposta(tRigheCont, "IdConto", conto);
    IncImposta(tRigheCont, "IdContropartitaTp", IdClienteTp);
    IncImposta(tRigheCont, "IdContropartita", IdCliente);
    // A refund moves the other way: the amounts stay positive on the counter side.
    const bool negativo = ConfrontaValori(DecValore, divisa, 0) < 0;
    // The currency amount alone decides the sign, and the base amount follows it. With FlDare
    // true, a refund of -20 in both becomes 20 in Avere, where a collection of 20 would go to
    // Dare.
    const double baseScritta = negativo ? -base : base;
    ScriviLato(negativo ? !FlDare : FlDare, baseScritta, negativo ? -divisa : divisa);
    if (!nota.isEmpty())
        IncImposta(tRigheCont, "Note", QString(QStringLiteral("RIF. ") + nota));
    tRigheCont->Post();
    // Runs after the Post because the analytic step reads its account and dates from this row, and
    // it gets the same amount that was written, already turned positive. A false result throws
    // with the caller's text, which stops the remaining rows.
    if (FlDef && FlCommesse && !GeneraAnaliticaImporto(GesDateComp, Risultato, baseScritta))
        throw EXError(QString::fromUtf8(erroreAnalitica));
}

// Chooses between two ways of posting. Without FlRaggIncassi and with a kind other than 99, each
// collection gets its own pair of rows and the method returns early. Otherwise all collections are
// written first and a single row balances them at the end.
void TDMISVed::ScriviRigheIncassi()
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    TXQuery *incassi = FDataSet->Query(QStringLiteral("QIncassi"));
    const QStringList restrizione = RestrizioneGruppo(QStringLiteral("T"));
    // Keeps to causals with the same FlGenPartite as the group, so sales that are posted one by
    // one are not mixed into a group of several sales.
    const QString unaVendita = QStringLiteral(" AND C.FlGenPartite = ") +
                               QString::number(InteroCampo(sel, QStringLiteral("FlGenPartite")));
    const int tipoGruppo = InteroCampo(sel, QStringLiteral("FlTipoIncasso"));
    const QStringList join = {QStringLiteral("FROM VenditeDettInc D"),
                              QStringLiteral("INNER JOIN VenditeDettT T ON ( T.KVenditaDettT = D.KVenditaDettT )"),
                              QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale )"),
                              QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont )")};
    // A left join, because a collection without a matching VDTipiIncasso record must still be
    // counted; ISNULL then treats its FlBuonoPasto as 0.
    const QString joinTipi = QStringLiteral("LEFT JOIN VDTipiIncasso VD ON VD.IdTipoIncasso = D.IdTipoIncasso");
    double sommaDivisa = 0, sommaBase = 0;

    if (!FlRaggIncassi && tipoGruppo != 99) {
        // By payment kind: each collection is balanced by its own header row.
        QStringList sql = {
            QStringLiteral("SELECT D.FlTipoIncasso, D.IdContoCont, D.IdContoAS, D.IdContoPOS, D.IdContoCDC, D.IdContoTIK,"),
            QStringLiteral("D.NotePagCont, D.NotePagAS, D.NotePagPOS, D.NotePagCDC, D.NotePagTIK,"),
            QStringLiteral("SUM( D.IncassoContN ) AS IncassoCont, SUM( D.CVLIncassoContN ) AS CVLIncassoCont,"),
            QStringLiteral("SUM( D.IncassoASN ) AS IncassoAS, SUM( D.CVLIncassoASN ) AS CVLIncassoAS,"),
            QStringLiteral("SUM( D.IncassoPOSN ) AS IncassoPOS, SUM( D.CVLIncassoPOSN ) AS CVLIncassoPOS,"),
            QStringLiteral("SUM( D.IncassoCDCN ) AS IncassoCDC, SUM( D.CVLIncassoCDCN ) AS CVLIncassoCDC,"),
            QStringLiteral("SUM( D.IncassoTIKN ) AS IncassoTIK, SUM( D.CVLIncassoTIKN ) AS CVLIncassoTIK")};
        sql << join << joinTipi;
        // Kinds 5, 6 and 99 are shut out even when the group itself has that kind, so a group of
        // kind 5 finds no rows here.
        sql << QStringLiteral("WHERE D.FlTipoIncasso NOT IN ( 5, 6, 99 ) AND D.FlTipoIncasso = ") +
                   QString::number(tipoGruppo) + QStringLiteral(" AND ISNULL( VD.FlBuonoPasto, 0 ) = 0");
        sql << restrizione << unaVendita;
        // Account and note are both part of the grouping, so collections on one account with
        // different notes give separate rows, each with its own text.
        sql << QStringLiteral("GROUP BY D.FlTipoIncasso, D.IdContoCont, D.IdContoAS, D.IdContoPOS, D.IdContoCDC, "
                              "D.IdContoTIK,")
            << QStringLiteral("D.NotePagCont, D.NotePagAS, D.NotePagPOS, D.NotePagCDC, D.NotePagTIK");
        IncApri(incassi, sql);
        TIncChiudi chiudi{incassi};
        for (; !incassi->Eof(); incassi->Next()) {
            const TIncSet *set = IncSetDiTipo(InteroCampo(incassi, QStringLiteral("FlTipoIncasso")));
            if (!set)
                continue;
            const QString sigla = QLatin1String(set->Sigla);
            const QString conto = TestoCampo(incassi, QStringLiteral("IdConto") + sigla);
            // Already on the header account: nothing moves.
            if (IdClienteTp == QLatin1String("SC") && IdCliente == conto)
                continue;
            // y is the amount in the document's currency and z its value in base currency; each is
            // compared with zero at its own number of decimals.
            const double y = NumeroCampo(incassi, QStringLiteral("Incasso") + sigla);
            const double z = NumeroCampo(incassi, QStringLiteral("CVLIncasso") + sigla);
            // Collections that net to nothing (or were never filled) would only write empty rows.
            if (ConfrontaValori(DecValore, y, 0) == 0 && ConfrontaValori(Formati().GetDecimali(fnValoreIT), z, 0) == 0)
                continue;
            ScriviRigoIncasso(conto, y, z, TestoCampo(incassi, QStringLiteral("NotePag") + sigla),
                              "Errore in generazione contabilità analitica su incassi", false);
            sommaDivisa += y;
            sommaBase += z;
            // Repeats the sign test of ScriviRigoIncasso so the pair balances: with FlDare true
            // and y at -20, the collection row has 20 in Avere and this one 20 in Dare.
            const bool negativo = ConfrontaValori(DecValore, y, 0) < 0;
            NuovoRigoContabile();
            IncImposta(tRigheCont, "IdContoTp", IdClienteTp);
            IncImposta(tRigheCont, "IdConto", IdCliente);
            IncImposta(tRigheCont, "IdContropartitaTp", QStringLiteral("SC"));
            IncImposta(tRigheCont, "IdContropartita", conto);
            ScriviLato(negativo ? FlDare : !FlDare, negativo ? -z : z, negativo ? -y : y);
            // Both calls receive the row before its Post, while it can still be changed.
            if (FlDef && FlPartiteGruppo) {
                ImpostaPartitaRigo(tRigheCont, EsercizioPartita, ProtocolloPartita);
                GeneraScadenze(1, sel, tRigheCont);
            }
            tRigheCont->Post();
        }
        return;
    }

    // In one block: the collections of every kind, then the suspended amounts, against one counter-row.
    const QString condizione = FlRaggIncassi ? QStringLiteral(" D.FlTipoIncasso <> 5") : QStringLiteral(" D.FlTipoIncasso = 99");
    // With FlRaggIncassi kind 5 is left out because the suspended amounts have their own query
    // below. Each column set is then read whatever the kind of the line, so a line with amounts in
    // both Cont and POS gives two rows.
    QStringList sql;
    for (const TIncSet &set : IncSets) {
        const QString s = QLatin1String(set.Sigla);
        // Only this set tests VD.FlBuonoPasto, so only its SELECT needs the extra join.
        const bool ticket = set.Tipo == 7;
        // UNION ALL is needed because two sets may give the same account, note and sums; a plain
        // UNION would drop one of them and its amount.
        if (!sql.isEmpty())
            sql << QStringLiteral("UNION ALL");
        // The aliases give every set the same column names, so the loop below can read a row
        // without knowing which set it came from.
        sql << QStringLiteral("SELECT D.IdConto%1 AS IdConto, D.NotePag%1 AS Note,").arg(s)
            << QStringLiteral("SUM( D.Incasso%1N ) AS Incasso, SUM( D.CVLIncasso%1N ) AS CVLIncasso").arg(s);
        sql << join;
        if (ticket)
            sql << joinTipi;
        sql << QStringLiteral("WHERE ") + condizione;
        sql << restrizione;
        // Lines without an account or with a zero amount are dropped here, before the sums are
        // made.
        sql << QStringLiteral(" AND D.IdConto%1 <> '' AND D.Incasso%1N <> 0").arg(s) +
                   (ticket ? QStringLiteral(" AND ISNULL( VD.FlBuonoPasto, 0 ) = 0") : QString());
        sql << unaVendita;
        sql << QStringLiteral("GROUP BY D.IdConto%1, D.NotePag%1").arg(s);
    }
    IncApri(incassi, sql);
    {
        TIncChiudi chiudi{incassi};
        for (; !incassi->Eof(); incassi->Next()) {
            const double y = NumeroCampo(incassi, QStringLiteral("Incasso"));
            const double z = NumeroCampo(incassi, QStringLiteral("CVLIncasso"));
            ScriviRigoIncasso(TestoCampo(incassi, QStringLiteral("IdConto")), y, z,
                              TestoCampo(incassi, QStringLiteral("Note")),
                              "Errore in generazione contabilità analitica su tipi incasso", false);
            sommaDivisa += y;
            sommaBase += z;
        }
    }

    // Suspended amounts are posted only for grouped collections without open items. If
    // IdContoSospesi is empty they go to each customer's own account, as type CL; otherwise they
    // go to that one account, as type SC.
    if (FlRaggIncassi && !FlPartiteGruppo) {
        const bool perCliente = IdContoSospesi.isEmpty();
        TXQuery *sospesi = FDataSet->Query(QStringLiteral("QSospesi"));
        QStringList s = {QStringLiteral("SELECT T.FlTipoIncasso, ")};
        // T.IdCliente must be added to or left out of the SELECT, GROUP BY and ORDER BY together,
        // since SQL rejects a selected column that is neither grouped nor aggregated.
        if (perCliente)
            s << QStringLiteral("T.IdCliente, ");
        s << QStringLiteral("TT.TipoRecord, ") << QStringLiteral("SUM( TT.Importo3 ) AS Importo3,")
          << QStringLiteral("SUM( TT.ControValore3 ) AS ControValore3") << QStringLiteral("FROM VenditeDettTot TT")
          << QStringLiteral("INNER JOIN VenditeDettT T ON ( T.KVenditaDettT = TT.KVenditaDettT )")
          << QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale )")
          << QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont )")
          << QStringLiteral("WHERE T.FlTipoIncasso = 5 AND TT.TipoRecord IN ( 'SCD' )");
        // The sale key is tested on the totals table TT, while the date and causal conditions
        // still use T and C, which is why both are joined.
        s << RestrizioneGruppo(QStringLiteral("TT")) << unaVendita;
        s << QStringLiteral("GROUP BY T.FlTipoIncasso");
        if (perCliente)
            s << QStringLiteral(", T.IdCliente");
        s << QStringLiteral(", TT.TipoRecord") << QStringLiteral("ORDER BY T.FlTipoIncasso");
        if (perCliente)
            s << QStringLiteral(", T.IdCliente");
        s << QStringLiteral(", TT.TipoRecord");
        IncApri(sospesi, s);
        TIncChiudi chiudi{sospesi};
        for (; !sospesi->Eof(); sospesi->Next()) {
            const double y = NumeroCampo(sospesi, QStringLiteral("Importo3"));
            const double z = NumeroCampo(sospesi, QStringLiteral("ControValore3"));
            ScriviRigoIncasso(perCliente ? TestoCampo(sospesi, QStringLiteral("IdCliente")) : IdContoSospesi, y, z,
                              QString(), "Errore in generazione contabilità analitica su sospesi", perCliente);
            sommaDivisa += y;
            sommaBase += z;
        }
    }

    // Rows that cancel out need no counter-row: a collection of 50 and a refund of 50 already
    // stand on opposite sides.
    if (ConfrontaValori(Formati().GetDecimali(fnValoreIT), sommaBase, 0) == 0)
        return;
    NuovoRigoContabile();
    IncImposta(tRigheCont, "IdContoTp", IdClienteTp);
    IncImposta(tRigheCont, "IdConto", IdCliente);
    IncImposta(tRigheCont, "IdContropartitaTp", QString());
    IncImposta(tRigheCont, "IdContropartita", QStringLiteral("DIVERSI"));
    // The sum keeps its sign here: with FlDare true, a total of -30 is written as -30 in Avere and
    // does not change side as a single refund does.
    ScriviLato(!FlDare, sommaBase, sommaDivisa);
    if (FlDef && FlPartiteGruppo) {
        ImpostaPartitaRigo(tRigheCont, EsercizioPartita, ProtocolloPartita);
        GeneraScadenze(1, sel, tRigheCont);
    }
    tRigheCont->Post();
}
