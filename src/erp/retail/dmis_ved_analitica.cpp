// The analytic movement of a retail revenue row: the sale rows posted to the account broken down by
// centre, item and job (or spread by the account's distribution), one analytic head with a row per
// share, each row checked and added to the centre balances by the rows' BeforePost handler.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"
#include "context/config/config_bcan01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

namespace
{
// A column the dataset lacks is skipped without error, so one list of names can serve tables with
// different columns. A null value clears the field.
void AnaImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome))) {
        if (valore.isNull())
            f->Clear();
        else
            f->SetValue(valore);
    }
}

// A null dataset or a missing column gives an invalid QVariant, which AnaImposta treats as null:
// copying such a column clears the target.
QVariant AnaValore(TDataSet *ds, const char *nome)
{
    TField *f = ds ? ds->FindField(QLatin1String(nome)) : nullptr;
    return f ? f->Value() : QVariant();
}

// Closes the dataset when the scope ends, also when an exception or Abort leaves it halfway.
struct TAnaChiudi {
    TDataSet *Ds;
    ~TAnaChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};

// The amount on the revenue row's side: Dare when the customer's side is Avere.
void AnaLato(TDataSet *ds, bool flAvere, double importo)
{
    // A negative amount changes side and loses its sign. With flAvere true, 100 gives Dare 100 and
    // Avere 0, while -100 gives Dare 0 and Avere 100.
    const bool negativo = ConfrontaValori(6, importo, 0) < 0;
    const bool dare = flAvere != negativo;
    AnaImposta(ds, "Dare", dare ? (negativo ? -importo : importo) : 0.0);
    AnaImposta(ds, "Avere", dare ? 0.0 : (negativo ? -importo : importo));
}
}  // namespace

// Builds the shares in CDCRigo, makes them add up to the revenue row's amount, then posts one head
// and a row per share. It must run while tRigheCont is on the revenue row, qSel on its group and
// qTotali on the totals row the revenue came from, since it reads the current record of all three.
void TDMISVed::GeneraAnaliticaRicavo()
{
    if (!FlDef || !FlCommesse)
        return;
    TDataSet *rigo = tRigheCont;
    TDataSet *conti = DMIBase ? DMIBase->DataSet(QStringLiteral("lkPianoConti")) : nullptr;
    if (!conti)
        return;
    if (!conti->Active())
        conti->Open();
    const QString conto = TestoCampo(rigo, QStringLiteral("IdConto"));
    // An account that is not in the chart, or has FlContAnalitica at 0, gets no analytic movement,
    // and no message is given.
    if (!conti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{TestoCampo(rigo, QStringLiteral("IdContoTp")), conto}, {}) ||
        InteroCampo(conti, QStringLiteral("FlContAnalitica")) == 0)
        return;

    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    // This setting decides two things below. Values 1 and 3 take the centre from the sale rows,
    // others from the account's distribution; values from 2 up keep the job. So 2 means
    // distribution with job, and 3 the row's own centre with job.
    const int gesCommesse = ConfigDitta ? ConfigDitta->BCAN01().FlGesCommesse() : 0;
    const bool gesVoci = ConfigDitta && ConfigDitta->BCAN01().FlGesVociCR();
    const bool gesCompetenza = ConfigDitta && ConfigDitta->BCAN01().FlGesCompetenza();
    const int decIT = Formati().GetDecimali(fnValoreIT);
    const TDateTime dataDoc = DataCampo(sel, QStringLiteral("DataDocumento"));

    // The two halves of the breakdown: prices net of VAT, and VAT-inclusive prices brought to net at
    // each row's rate.
    const QStringList restrizione = RestrizioneGruppo(QStringLiteral("R"));
    const QString unaVendita = QStringLiteral(" AND C.FlGenPartite = ") +
                               QString::number(InteroCampo(sel, QStringLiteral("FlGenPartite")));
    QStringList filtriGruppo;
    // Without collection grouping the breakdown is limited to the payment kind on qSel; otherwise
    // it would add up sales of other kinds and no longer match the totals row.
    if (!FlRaggIncassi)
        filtriGruppo << QStringLiteral(" AND T.FlTipoIncasso = ") +
                            QString::number(InteroCampo(sel, QStringLiteral("FlTipoIncasso")));
    const QString cliente = TestoCampo(sel, QStringLiteral("IdCliente"));
    if (!cliente.isEmpty())
        filtriGruppo << QStringLiteral(" AND T.IdClienteTp = 'CL' AND T.IdCliente = ") + QuotedStrN(cliente);
    // The text ends inside the WHERE clause, so whatever is appended before GROUP BY must begin
    // with AND. The rate is a LEFT JOIN: a row without one still counts in the net half, but in
    // the other half its amount becomes NULL and SUM ignores it.
    const QStringList corpo = {QStringLiteral("FROM VenditeDettR R"),
                               QStringLiteral("LEFT JOIN AliquoteIva A ON ( A.IdIva = R.IdIva )"),
                               QStringLiteral("INNER JOIN VenditeDettT T ON ( T.KVenditaDettT = R.KVenditaDettT )"),
                               QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale )"),
                               QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont )"),
                               QStringLiteral("WHERE R.IdConto = ") + QuotedStrN(conto) +
                                   QStringLiteral(" AND R.ControvaloreNN <> 0")};
    const QString gruppo = QStringLiteral("GROUP BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa");
    QStringList sql = {QStringLiteral("SELECT R.IdContoCCR, R.IdVoceCR, R.IdCommessa, SUM( R.ControvaloreNN ) AS Importo")};
    sql << corpo << restrizione << QStringLiteral(" AND C.FlScorporo = 0") << unaVendita << filtriGruppo << gruppo;
    // UNION ALL keeps equal rows of the two halves, which a plain UNION would merge and so lose an
    // amount. The net is taken per row: 122 at 22% gives 122 * 100 / 122 = 100. A centre present
    // in both halves yields two shares.
    sql << QStringLiteral("UNION ALL")
        << QStringLiteral("SELECT R.IdContoCCR, R.IdVoceCR, R.IdCommessa, "
                          "SUM( R.ControvaloreNN * 100 / ( 100 + A.Aliquota ) ) AS Importo");
    sql << corpo << restrizione << filtriGruppo << QStringLiteral(" AND C.FlScorporo = 1") << unaVendita
        << restrizione.last() << gruppo;
    // The order also settles which share comes last, and that one absorbs the rounding difference.
    sql << QStringLiteral("ORDER BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa");

    // M is the amount the shares must reach. It includes the VAT difference, so
    // DiffIvaControValore must still hold it when this method is called.
    const double M = NumeroCampo(FDataSet->DataSet(QStringLiteral("qTotali")), QStringLiteral("Controvalore1")) +
                     DiffIvaControValore;
    CDCRigo.clear();
    MaxCDC = 0;
    TXQuery *righe = FDataSet->Query(QStringLiteral("qDatiRigheF"));
    righe->Close();
    righe->SetSQL(sql);
    {
        TAnaChiudi chiudi{righe};
        righe->Open();
        TXQuery *rip = FDataSet->Query(QStringLiteral("qRipartizioni"));
        for (; !righe->Eof(); righe->Next()) {
            // Rounding happens share by share, so the sum can drift from M; the correction after
            // the loop deals with that.
            const double importo = Arrotonda(decIT, NumeroCampo(righe, QStringLiteral("Importo")));
            // Each share takes its own row's item and job: an empty one stays empty.
            const QString voce = gesVoci ? TestoCampo(righe, QStringLiteral("IdVoceCR")) : QString();
            const QString commessa = gesCommesse >= 2 ? TestoCampo(righe, QStringLiteral("IdCommessa")) : QString();
            if (gesCommesse == 1 || gesCommesse == 3) {
                CDCRigo.push_back({TestoCampo(righe, QStringLiteral("IdContoCCR")), voce, commessa, importo, 0, 0});
                continue;
            }
            // Account and date are the same on each turn, so the distribution is reread unchanged
            // and only the amount to split differs. If it has no rows, no share is made for the
            // account.
            rip->Close();
            rip->ParamByName(QStringLiteral("Codice"))->SetAsString(conto);
            rip->ParamByName(QStringLiteral("Data"))->SetAsDateTime(dataDoc);
            TAnaChiudi chiudiRip{rip};
            rip->Open();
            for (; !rip->Eof(); rip->Next()) {
                const double perc = NumeroCampo(rip, QStringLiteral("Percentuale"));
                // An empty item, which is also the case when items are not managed, is replaced
                // here by the distribution's own; the job has no such fallback. An amount of
                // 100.00 at 33.33% gives a share of 33.33.
                CDCRigo.push_back({TestoCampo(rip, QStringLiteral("IdContoCCR")),
                                   voce.isEmpty() ? TestoCampo(rip, QStringLiteral("IdVoceCR")) : voce, commessa,
                                   Arrotonda(decIT, importo * perc / 100), NumeroCampo(rip, QStringLiteral("Parametro")),
                                   perc});
            }
        }
    }
    MaxCDC = static_cast<int>(CDCRigo.size());
    double O = 0;
    for (const TDatiCDC &d : CDCRigo)
        O += d.Importo;
    // The last share takes the whole difference: three shares of 33.33 make 99.99, so with M at
    // 100.00 the last becomes 33.34. A sum of zero or less is left as it is.
    if (MaxCDC > 0 && ConfrontaValori(6, O, 0) > 0 && ConfrontaValori(6, O, M) != 0) {
        TDatiCDC &ultimo = CDCRigo.back();
        ultimo.Importo = Arrotonda(decIT, ultimo.Importo + Arrotonda(decIT, M - O));
    }
    // Leaving before the Append avoids a head without rows.
    if (MaxCDC == 0)
        return;

    TDataSet *testa = FDataSet->DataSet(QStringLiteral("TRSMovComT"));
    TDataSet *movimenti = FDataSet->DataSet(QStringLiteral("TRSMovComm"));
    if (!testa->Active())
        testa->Open();
    if (!movimenti->Active())
        movimenti->Open();
    // The head is posted before the rows because they copy its KMovcomT. It carries M, not the sum
    // of the shares.
    testa->Append();
    for (const char *c : {"Esercizio", "Protocollo", "DataMovimento", "DataDocumento", "NumRegistro", "NumDocumento",
                          "Descrizione1", "Descrizione2", "Note", "IdContoTp", "IdConto", "IdContropartitaTp",
                          "IdContropartita", "EsercizioComp", "IdOperatore", "KMovcon"})
        AnaImposta(testa, c, AnaValore(rigo, c));
    AnaLato(testa, FlAvere, M);
    testa->Post();

    IServiziContabilita *servizi = ServiziContabilita();
    // Without the analytic service the centre flags are skipped here, and the BeforePost handler
    // then refuses the first row.
    IDMIBCan *can = servizi ? servizi->Can() : nullptr;
    TDataSet *centri = can ? can->lkContiCCR() : nullptr;
    for (int i = 0; i < MaxCDC; ++i) {
        const TDatiCDC &d = CDCRigo[size_t(i)];
        movimenti->Append();
        AnaImposta(movimenti, "KMovcomT", AnaValore(testa, "KMovcomT"));
        // SezioneComm is a field of the module, so numbering continues from one revenue row to the
        // next instead of restarting: 1 gives 1024, 2 gives 2048.
        AnaImposta(movimenti, "NumOrdine", SezioneComm * 1024);
        ++SezioneComm;
        AnaImposta(movimenti, "DataMovimento", AnaValore(rigo, "DataMovimento"));
        AnaImposta(movimenti, "DataCompetenza", AnaValore(rigo, "DataDocumento"));
        AnaImposta(movimenti, "IdContoCCR", d.IdContoCCR);
        AnaImposta(movimenti, "IdVoceCR", d.IdVoceCR);
        AnaImposta(movimenti, "IdCommessa", d.IdCommessa);
        AnaImposta(movimenti, "Parametro", d.Parametro);
        AnaImposta(movimenti, "Percentuale", d.Percentuale);
        for (const char *c : {"IdContoTp", "IdConto", "Descrizione1", "Descrizione2", "Note", "IdContropartitaTp",
                              "IdContropartita", "EsercizioComp", "KMovcon"})
            AnaImposta(movimenti, c, AnaValore(rigo, c));
        AnaLato(movimenti, FlAvere, d.Importo);
        if (gesCompetenza) {
            AnaImposta(movimenti, "DataInizioComp", AnaValore(rigo, "DataInizioComp"));
            AnaImposta(movimenti, "DataFineComp", AnaValore(rigo, "DataFineComp"));
        }
        if (centri) {
            if (!centri->Active())
                centri->Open();
            // The two flags are written only for a centre found with FlTipo above 0; on other rows
            // they are not touched.
            if (centri->Locate(QStringLiteral("IdContoCCR"), d.IdContoCCR, {}) &&
                InteroCampo(centri, QStringLiteral("FlTipo")) > 0) {
                AnaImposta(movimenti, "FlRibaltamento", 1);
                AnaImposta(movimenti, "FlRipartizione", InteroCampo(centri, QStringLiteral("FlTransitorio")));
            }
        }
        // Post runs TRSMovCommBeforePost. If that aborts, the exception leaves this method with
        // the head and earlier rows already posted, and undoing them is left to the caller.
        movimenti->Post();
    }
}

// Checks centre, item and job at the movement date, then updates the balances. The balances come
// last so that a row with a bad code does not alter them.
void TDMISVed::TRSMovCommBeforePost(TDataSet *DataSet)
{
    // Abort raises an exception, so this lambda does not return: the code below relies on it to
    // use can without a further null check. The message goes to Risultato first because the abort
    // itself is silent.
    auto rifiuta = [this](const QString &messaggio) {
        Risultato.append(messaggio);
        Abort();
    };
    IServiziContabilita *servizi = ServiziContabilita();
    IDMIBCan *can = servizi ? servizi->Can() : nullptr;
    if (!can)
        rifiuta(QStringLiteral("Modulo di contabilità analitica non disponibile"));
    const TDateTime data = DataCampo(DataSet, QStringLiteral("DataMovimento"));
    TField *centro = DataSet->FieldByName(QStringLiteral("IdContoCCR"));
    if (!ValidaCampoLookup(*can->lkContiCCR(), *centro, false, QString(), data, false))
        rifiuta(QStringLiteral("Codice centro di ricavo <") + centro->AsString() + QStringLiteral("> non valido"));
    TField *voce = DataSet->FieldByName(QStringLiteral("IdVoceCR"));
    if (!ValidaCampoLookup(*can->lkVociCR(), *voce, true, QString(), data, false))
        rifiuta(QStringLiteral("Codice voce di ricavo <") + voce->AsString() + QStringLiteral("> non valido"));
    TField *commessa = DataSet->FieldByName(QStringLiteral("IdCommessa"));
    if (!ValidaCampoLookup(*can->lkCommesse(), *commessa, true, QString(), data, false))
        rifiuta(QStringLiteral("Codice commessa <") + commessa->AsString() + QStringLiteral("> non valido"));
    // The balance is addressed by account, centre, EsercizioComp and the month of DataMovimento,
    // so 15 March counts in month 3; item and job are not passed. It changes before the row itself
    // is written, so both must be kept or undone together.
    if (!can->AggiornaSaldiCommesse(FDataSet->DataSet(QStringLiteral("TRSSaldiCom")),
                                    TestoCampo(DataSet, QStringLiteral("IdContoTp")),
                                    TestoCampo(DataSet, QStringLiteral("IdConto")), QString(), QString(),
                                    centro->AsString(), QString(), InteroCampo(DataSet, QStringLiteral("EsercizioComp")),
                                    0, QDateDaData(data).month(), 0, NumeroCampo(DataSet, QStringLiteral("Dare")),
                                    NumeroCampo(DataSet, QStringLiteral("Avere")), 0, 0, 0))
        rifiuta(QStringLiteral("Errore in aggiornamento saldi C.C/R"));
}
