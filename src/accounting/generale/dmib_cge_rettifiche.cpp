// The posting of a simulated year-end adjustment (accruals and deferrals): the simulated rows
// become one journal entry under one protocol, their simulated analytic movements real ones on the
// new rows, and the simulation goes away.
#include "accounting/generale/dmib_cge.h"

#include "context/contatori_protocollo.h"
#include "base/errori.h"
#include "base/formato.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSet>
#include <array>
#include <optional>

namespace
{
// The four fixed accounts of accruals and deferrals.
constexpr std::array<const char *, 4> NomiRateiRettifiche{"IdRiscontiA", "IdRiscontiP", "IdRateiA", "IdRateiP"};

// The two arrays run in parallel, indexed like NomiRateiRettifiche: at position i, Causale holds
// the account LeggiContoFisso gives for the causal and Ditta the one it gives without a causal.
struct TContiRateiRettifiche {
    std::array<QString, 4> Causale;
    std::array<QString, 4> Ditta;
    // A company-wide accrual or deferral account becomes the causal's own, when both are set.
    QString Sostituisci(const QString &conto) const
    {
        // The first matching pair decides. With Ditta[0] = 100 and Causale[0] = 150, account 100
        // becomes 150, while 200, which matches no pair, comes back as it was. The emptiness tests
        // also keep an empty account from matching an unset one.
        for (std::size_t i = 0; i < NomiRateiRettifiche.size(); ++i)
            if (!Ditta[i].isEmpty() && !Causale[i].isEmpty() && conto == Ditta[i] && Ditta[i] != Causale[i])
                return Causale[i];
        return conto;
    }
};

void ImpostaRettifica(TDataSet *ds, const char *campo, const QVariant &valore)
{
    ds->FieldByName(QLatin1String(campo))->SetAsVariant(valore);
}

int MeseRettifica(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return m;
}

void ApriRettifica(TDataSet *ds)
{
    if (!ds)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    if (!ds->Active())
        ds->Open();
}

// A dataset's fields by name, each looked up once for a whole loop over its rows (the names are
// literals: their addresses are the keys). A missing field is refused at its first use.
class TCampiRettifica
{
  public:
    explicit TCampiRettifica(TDataSet &ds) : FDs(ds) {}
    TField *operator()(const char *nome)
    {
        // operator[] inserts a null entry for a new name and the reference fills it in place. If
        // FieldByName throws, the entry stays null and the next call searches again.
        TField *&f = FCampi[nome];
        if (!f)
            f = FDs.FieldByName(QLatin1String(nome));
        return f;
    }
    // The field when the dataset has it, else null.
    TField *Se(const char *nome)
    {
        // The entry's presence is tested rather than its value: a null stored here means the
        // dataset was already searched and lacks the field, so the search is not repeated.
        const auto it = FCercati.constFind(nome);
        if (it != FCercati.constEnd())
            return *it;
        return FCercati[nome] = FDs.FindField(QLatin1String(nome));
    }

  private:
    TDataSet &FDs;
    QHash<const char *, TField *> FCampi, FCercati;
};

// The posted simulated rows leave the caller's dataset one by one, each refused when it is no
// longer there. The adjustments window's own table of them, which reaches each row by a keyed
// read of the database, deletes them by key through one statement instead: a read per row before
// its delete would cost more than posting the row.
void EliminaRigheSimulate(TXDatabase *db, TDataSet *righe, const QList<int> &chiavi)
{
    const auto errore = [](int k) { return EXError(QStringLiteral("Errore in cancellazione rigo rettifica <%1>").arg(k)); };
    // The direct statement is used when the dataset is a client table of this same connection,
    // over MovSimulazione, with deletion allowed and not disabled by its options. If one of these
    // tests fails, the rows go through the dataset's own Locate and Delete below.
    auto *tabella = dynamic_cast<TXClientTable *>(righe);
    if (tabella && tabella->Database() == db && tabella->CanDelete && !tabella->Options.testFlag(poDisableDeletes) &&
        tabella->XTableName().compare(QLatin1String("MovSimulazione"), Qt::CaseInsensitive) == 0) {
        TXSQLDataSet u;
        u.SetSQLConnection(db);
        u.SetCommandText(QStringLiteral("DELETE FROM MovSimulazione WHERE KMovSim = :KMovSim"));
        // Prepared once for all the rows: preparing it again cost several times the deletion itself.
        u.MantieniPreparazione = true;
        for (const int k : chiavi) {
            u.Params.ParamByName(QStringLiteral("KMovSim")).SetAsInteger(k);
            // One row must go for each key. Another count, such as 0 for a row that has already
            // disappeared, stops the posting with an exception.
            if (u.ExecSQL() != 1)
                throw errore(k);
        }
        return;
    }
    for (const int k : chiavi) {
        if (!righe->Locate(QStringLiteral("KMovSim"), k, {}))
            throw errore(k);
        righe->Delete();
    }
}
} // namespace

// Chooses the accrual year of the new rows: the year itself, or its EsercizioPrec when the
// causal's FlEsercizioPrec is 1. For 2024, whose EsercizioPrec is 2023, a flagged causal gives
// 2023 and another gives 2024. Causal and year must both be found even when the flag is off,
// otherwise an exception is thrown.
int TDMIBCge::AssegnaEsercizioCompetenza(const QString &IdCausale, int Esercizio)
{
    TXlkTable *causali = lkCausaliCont();
    if (!causali->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        throw EXError(QStringLiteral("Causale contabile <%1> non valida").arg(IdCausale));
    TXlkTable *anni = FDataSet->Lookup(QStringLiteral("lkProtContabili"));
    // The years may have changed since the last search.
    anni->Close();
    if (!anni->Locate(QStringLiteral("Esercizio"), Esercizio, {}))
        throw EXError(QStringLiteral("Protocolli contabili non trovati per l'esercizio <%1>").arg(Esercizio));
    return InteroCampo(causali, QStringLiteral("FlEsercizioPrec")) == 1 ? InteroCampo(anni, QStringLiteral("EsercizioPrec"))
                                                                         : Esercizio;
}

// Turns the simulated analytic movements of one simulated row into real ones tied to journal row
// KmovCon. TRigheCont must stand on that journal row with year, protocol and date already set,
// since they are read from it; ContabilizzaRettifiche calls this while the row is still unposted.
void TDMIBCge::AggAnaliticaRettifiche(int KMovSim, int KmovCon, TDataSet *TRigheCont, TDataSet *TRSMovAnaliticaT,
                                      TDataSet *TRSMovAnaliticaR, TDataSet *TRSSaldiComm)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet teste;
    teste.SetSQLConnection(db);
    // KMovComRif = 0 picks the headers to be rebuilt as real movements; those with another value
    // are not rebuilt and have just their FlTipo changed by the update at the end.
    teste.SetCommandText(QStringLiteral("SELECT T.*\nFROM MovAnaliticaT T\nWHERE T.KMovSim = :KMovSim AND T.KMovComRif = 0"));
    teste.Params.ParamByName(QStringLiteral("KMovSim")).SetAsInteger(KMovSim);
    teste.Open();
    if (teste.Eof())
        return;
    // The flag comes from the causal table's current record, with no search here:
    // ContabilizzaRettifiche has placed the table on the posting causal beforehand. The message
    // informs and the work goes on.
    if (InteroCampo(lkCausaliCont(), QStringLiteral("FlContCosto")) == 0)
        MostraMessaggio(QStringLiteral("Attenzione: verranno generati movimenti di analitica con causale contabile che "
                                       "non gestisce la contabilità analitica"),
                        mtInformation, mbOK);
    IServiziContabilita *servizi = ServiziContabilita();
    IDMIBCan *can = servizi ? servizi->Can() : nullptr;
    ApriRettifica(TRSMovAnaliticaT);
    ApriRettifica(TRSMovAnaliticaR);
    const int esercizio = InteroCampo(TRigheCont, QStringLiteral("Esercizio"));
    const int protocollo = InteroCampo(TRigheCont, QStringLiteral("Protocollo"));
    const QVariant data = TRigheCont->FieldByName(QStringLiteral("DataMovimento"))->AsVariant();
    const int meseNuovo = MeseRettifica(DataCampo(TRigheCont, QStringLiteral("DataMovimento")));
    TXSQLDataSet righe;
    righe.SetSQLConnection(db);
    righe.SetCommandText(QStringLiteral("SELECT R.*\nFROM MovAnaliticaR R\nWHERE R.KMovComT = :KMovComT"));
    for (; !teste.Eof(); teste.Next()) {
        const int chiaveSimulata = InteroCampo(&teste, QStringLiteral("KMovComT"));
        // Without the header in the caller's dataset, old and new period coincide. When it is
        // there, its month and accrual year are read before the deletion: a header of December
        // 2023 posted in January 2024 gives mesePrec 12 and esercizioPrec 2023 against meseNuovo 1
        // and esercizio 2024.
        int mesePrec = meseNuovo;
        int esercizioPrec = esercizio;
        if (TRSMovAnaliticaT->Locate(QStringLiteral("KMovComT"), chiaveSimulata, {})) {
            mesePrec = MeseRettifica(DataCampo(TRSMovAnaliticaT, QStringLiteral("DataMovimento")));
            esercizioPrec = InteroCampo(TRSMovAnaliticaT, QStringLiteral("EsercizioComp"));
            TRSMovAnaliticaT->Delete();
        }
        TRSMovAnaliticaT->Append();
        // The copy must come before the assignments below, or it would write the simulated year,
        // protocol, date and links back over the new ones.
        CopiaCampiDataSet(*TRSMovAnaliticaT, teste, 0, 0, false);
        ImpostaRettifica(TRSMovAnaliticaT, "Esercizio", esercizio);
        ImpostaRettifica(TRSMovAnaliticaT, "EsercizioComp", esercizio);
        ImpostaRettifica(TRSMovAnaliticaT, "Protocollo", protocollo);
        ImpostaRettifica(TRSMovAnaliticaT, "DataMovimento", data);
        ImpostaRettifica(TRSMovAnaliticaT, "FlTipoMovimento", 0);
        ImpostaRettifica(TRSMovAnaliticaT, "FlTipo", 0);
        ImpostaRettifica(TRSMovAnaliticaT, "KMovCon", KmovCon);
        ImpostaRettifica(TRSMovAnaliticaT, "KMovSim", 0);
        TRSMovAnaliticaT->Post();
        // Read after Post, this is the key of the new header; it replaces the simulated KMovComT
        // on the rows written below.
        const int nuovaTesta = InteroCampo(TRSMovAnaliticaT, QStringLiteral("KMovComT"));

        righe.Close();
        righe.Params.ParamByName(QStringLiteral("KMovComT")).SetAsInteger(chiaveSimulata);
        righe.Open();
        for (; !righe.Eof(); righe.Next()) {
            // A balance is moved for the rows the caller's dataset holds; a row missing from it is
            // still written as new, with no balance change.
            if (TRSMovAnaliticaR->Locate(QStringLiteral("KMovCom"), InteroCampo(&righe, QStringLiteral("KMovCom")), {})) {
                const QString tipo = TestoCampo(TRSMovAnaliticaR, QStringLiteral("IdContoTp"));
                const QString conto = TestoCampo(TRSMovAnaliticaR, QStringLiteral("IdConto"));
                const QString centro = TestoCampo(TRSMovAnaliticaR, QStringLiteral("IdContoCCR"));
                const double dare = NumeroCampo(TRSMovAnaliticaR, QStringLiteral("Dare"));
                const double avere = NumeroCampo(TRSMovAnaliticaR, QStringLiteral("Avere"));
                // Type, account and amounts are the same on the new and the old side; what can
                // differ is year and month. A debit of 100 simulated in December and posted in
                // January is passed as 100 twice, with months 1 and 12. A null can is refused by
                // the same test.
                if (!can || !can->AggiornaSaldiCommesse(TRSSaldiComm, tipo, conto, tipo, conto, centro, centro, esercizio,
                                                        esercizioPrec, meseNuovo, mesePrec, dare, avere, dare, avere, 1))
                    throw EXError(QStringLiteral("Errore in aggiornamento saldi commesse"));
                TRSMovAnaliticaR->Delete();
            }
            TRSMovAnaliticaR->Append();
            CopiaCampiDataSet(*TRSMovAnaliticaR, righe, 0, 0, false);
            ImpostaRettifica(TRSMovAnaliticaR, "KMovComT", nuovaTesta);
            ImpostaRettifica(TRSMovAnaliticaR, "KMovCon", KmovCon);
            // The row lies where its balance has just been moved: the journal's year and day.
            ImpostaRettifica(TRSMovAnaliticaR, "EsercizioComp", esercizio);
            ImpostaRettifica(TRSMovAnaliticaR, "DataMovimento", data);
            TRSMovAnaliticaR->Post();
        }
        righe.Close();
    }
    teste.Close();

    TXSQLDataSet u;
    u.SetSQLConnection(db);
    // SQLite accepts neither the alias as the target of UPDATE nor T.FlTipo on the left of SET,
    // hence a plain statement for it. Both texts select the same rows, so a change to one
    // condition belongs in the other too.
    if (db->TipoDataBase() == tdbSQLite)
        u.SetCommandText(QStringLiteral("UPDATE MovAnaliticaT SET FlTipo = 0 WHERE KMovSim = :KMovsim AND FlTipo = 1 AND "
                                        "KMovComRif <> 0"));
    else
        u.SetCommandText(QStringLiteral("UPDATE T\nSET T.FlTipo = 0\nFROM MovAnaliticaT T\nWHERE T.KMovsim = :KMovsim AND "
                                        "T.FlTipo = 1 AND T.KMovComRif <> 0"));
    u.Params.ParamByName(QStringLiteral("KMovsim")).SetAsInteger(KMovSim);
    u.ExecSQL();
}

// Posts simulation KMovSimT and reports the outcome as a bool: standard exceptions raised inside
// are caught and turned into false. Checks come first, then the protocol number, then the rows
// with their balances and analytic movements; the simulation is deleted last, when nothing is left
// to read from it. No transaction is started or ended in this method.
bool TDMIBCge::ContabilizzaRettifiche(TDataSet *TRSContiSaldi, TDataSet *TRSProtCont, TDataSet *RettificheT,
                                      TDataSet *RettificheR, TDataSet *MovConT, TDataSet *MovConR, int KMovSimT,
                                      const QString &IdCausale, TDateTime DataElab, TDataSet *TRSMovAnaliticaT,
                                      TDataSet *TRSMovAnaliticaR, TDataSet *TRSSaldiCommesse)
{
    try {
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        // The search does two jobs: it refuses an unknown causal and leaves the table on the right
        // one, where AggAnaliticaRettifiche later reads FlContCosto.
        if (!lkCausaliCont()->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
            throw EXError(QStringLiteral("Causale contabile <%1> non valida").arg(IdCausale));
        TContiRateiRettifiche ratei;
        for (std::size_t i = 0; i < NomiRateiRettifiche.size(); ++i) {
            ratei.Causale[i] = LeggiContoFisso(QLatin1String(NomiRateiRettifiche[i]), IdCausale);
            ratei.Ditta[i] = LeggiContoFisso(QLatin1String(NomiRateiRettifiche[i]));
        }

        // The key is a number: nothing from outside reaches the text.
        TXSQLDataSet sim;
        sim.SetSQLConnection(db);
        sim.SetCommandText(QStringList{QStringLiteral("SELECT R.*, T.DataInizioComp, T.DataFineComp, T.FlOrigine, T.KMovOrigine"),
                                       QStringLiteral("FROM MovSimulazione R"),
                                       QStringLiteral("INNER JOIN MovSimulazioneT T ON T.KMovSimT = R.KMovSimT"),
                                       QStringLiteral("WHERE T.KMovsimT = ") + QString::number(KMovSimT)}
                               .join(QLatin1Char('\n')));
        sim.Open();
        if (sim.Eof()) {
            MostraMessaggio(QStringLiteral("Nessuna rettifica selezionata per movimento <%1>").arg(KMovSimT), mtWarning,
                            mbOK);
            return false;
        }

        // DataElab 0 means no date was given: date and year then come from the first simulated
        // row, its DataMovimento and EsercizioComp. With a date, the year is the one
        // LeggiEsercizio returns for it.
        TDateTime data = DataElab;
        int esercizio = 0;
        if (DataElab != 0) {
            esercizio = LeggiEsercizio(DataElab, true);
        } else {
            data = DataCampo(&sim, QStringLiteral("DataMovimento"));
            esercizio = InteroCampo(&sim, QStringLiteral("EsercizioComp"));
        }
        QString msg;
        // Date and year are checked before IncrementaProtocollo, so a refused date uses up no
        // number.
        if (ControlloDataMC(data, msg, false) < 0)
            throw EXError(msg);
        if (esercizio < 1)
            throw EXError(QStringLiteral("Data elaborazione <%1> non valida").arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), data)));

        ApriRettifica(TRSProtCont);
        if (!TRSProtCont->Locate(QStringLiteral("Esercizio"), esercizio, {}))
            throw EXError(QStringLiteral("Protocolli contabili non presenti per l'esercizio <%1>").arg(esercizio));
        // The number is drawn where it is stored (one statement), then shown in the caller's table.
        const int protocollo = IncrementaProtocollo(
            *db, QStringLiteral("ProtContabili"), QStringLiteral("Progressivo"), QStringLiteral("Esercizio"), esercizio,
            QStringLiteral("Protocolli contabili non presenti per l'esercizio <%1>").arg(esercizio), TRSProtCont);

        // This year goes into EsercizioComp and the account balances, while esercizio stays the
        // year of the entry and its protocol. They can differ, for example 2023 against 2024, when
        // the causal refers to the previous year.
        const int competenza = AssegnaEsercizioCompetenza(IdCausale, esercizio);
        const QString divisa = IdMonetaConto(esercizio);
        // The other side of a row depends only on its side: each asked once.
        std::array<std::optional<std::pair<QString, QString>>, 2> contropartite;
        // Finds the account opposite a row. A debit row looks among the rows with Dare = 0,
        // another among those with Avere = 0; exactly one gives its account, none or several give
        // DIVERSI with an empty type. With a debit of 100 against credits of 60 and 40, the debit
        // row gets DIVERSI and both credit rows the debit account.
        const auto contropartita = [&](bool inDare) {
            auto &c = contropartite[inDare ? 0 : 1];
            if (!c) {
                TXSQLDataSet q;
                q.SetSQLConnection(db);
                q.SetCommandText(QStringList{QStringLiteral("SELECT IdContoTp, IdConto FROM MovSimulazione"),
                                             QStringLiteral("WHERE KMovsimT = ") + QString::number(KMovSimT),
                                             inDare ? QStringLiteral("AND Dare = 0") : QStringLiteral("AND Avere = 0")}
                                     .join(QLatin1Char('\n')));
                q.Open();
                std::pair<QString, QString> v{QString(), QStringLiteral("DIVERSI")};
                if (!q.Eof()) {
                    const QString tipo = TestoCampo(&q, QStringLiteral("IdContoTp"));
                    const QString conto = TestoCampo(&q, QStringLiteral("IdConto"));
                    q.Next();
                    if (q.Eof())
                        v = {tipo, conto};
                }
                q.Close();
                c = v;
            }
            return *c;
        };

        // The simulated rows that have simulated analytic movements, read at once: the others have
        // nothing to carry over.
        QSet<int> conAnalitica;
        {
            // KMovComRif = 0 is also the condition AggAnaliticaRettifiche opens with, so a row
            // skipped here is one for which that method would return at once. The two conditions
            // must change together.
            TXSQLDataSet q;
            q.SetSQLConnection(db);
            q.SetCommandText(QStringLiteral("SELECT DISTINCT T.KMovSim\nFROM MovAnaliticaT T\n"
                                            "INNER JOIN MovSimulazione R ON R.KMovSim = T.KMovSim\n"
                                            "WHERE R.KMovSimT = :KMovSimT AND T.KMovComRif = 0"));
            q.Params.ParamByName(QStringLiteral("KMovSimT")).SetAsInteger(KMovSimT);
            q.Open();
            for (; !q.Eof(); q.Next())
                conAnalitica.insert(InteroCampo(&q, QStringLiteral("KMovSim")));
            q.Close();
        }

        ApriRettifica(MovConR);
        ApriRettifica(MovConT);
        // Stays 0 until the first row has created the header: the zero triggers CreaTestaMovimento
        // once, and later rows take the key directly.
        int testa = 0;
        QList<int> simulate;
        int posizione = 0;
        TCampiRettifica rigo(*MovConR), simulato(sim);
        for (; !sim.Eof(); sim.Next()) {
            const bool ratei2 = InteroCampo(simulato.Se("FlOrigine")) == 2;
            const double dare = NumeroCampo(simulato.Se("Dare"));
            const double avere = NumeroCampo(simulato.Se("Avere"));
            const QString conto = TestoCampo(simulato.Se("IdConto"));
            MovConR->Append();
            rigo("KMovconT")->SetAsVariant(testa);
            rigo("Esercizio")->SetAsVariant(esercizio);
            rigo("Protocollo")->SetAsVariant(protocollo);
            rigo("NumOrdine")->SetAsVariant(1024 * ++posizione);
            rigo("DataMovimento")->SetAsFloat(data);
            rigo("IdCausale")->SetAsVariant(IdCausale);
            // Copied as CopiaCampoDataSet copies: a field either side lacks, or that refuses the
            // value, keeps its own.
            const auto copia = [&](const char *nome) {
                TField *a = rigo.Se(nome), *da = simulato.Se(nome);
                if (!a || !da)
                    return;
                // The read-only flag is lifted for the copy and put back even when the field
                // refuses the value, because the exception is swallowed before the restore.
                const bool solaLettura = a->ReadOnly();
                a->SetReadOnly(false);
                try {
                    a->SetValue(da->Value());
                } catch (const std::exception &) {
                }
                a->SetReadOnly(solaLettura);
            };
            for (const char *c : {"Descrizione1", "Descrizione2", "Note", "IdContoTp", "IdOperatore"})
                copia(c);
            rigo("Dare")->SetAsVariant(dare);
            rigo("Avere")->SetAsVariant(avere);
            rigo("DareDivisa")->SetAsVariant(dare);
            rigo("AvereDivisa")->SetAsVariant(avere);
            rigo("IdDivisa")->SetAsVariant(divisa);
            rigo("DataCambio")->SetAsFloat(data);
            rigo("Cambio")->SetAsVariant(1);
            rigo("IdConto")->SetAsVariant(ratei2 ? ratei.Sostituisci(conto) : conto);
            rigo("EsercizioComp")->SetAsVariant(competenza);
            copia("DataInizioComp");
            copia("DataFineComp");
            rigo("FlRigoMod")->SetAsVariant(0);
            // The origin's key is stored with a minus sign: KMovOrigine 57 gives -57, and 0 stays
            // 0. This keeps it apart from the positive simulation keys that
            // AzzeraRifSimulazioneOrigine accepts.
            rigo("KMovSimT")->SetAsVariant(-InteroCampo(simulato.Se("KMovOrigine")));
            const auto [tipoC, contoC] = contropartita(dare != 0);
            rigo("IdContropartitaTp")->SetAsVariant(tipoC);
            // An empty type goes with DIVERSI, which is not an account and so is not put through
            // the replacement.
            rigo("IdContropartita")->SetAsVariant(ratei2 && !tipoC.isEmpty() ? ratei.Sostituisci(contoC) : contoC);
            // The header is built from the first row, so this comes after that row's fields are
            // filled and before the row is posted.
            if (testa == 0) {
                if (!CreaTestaMovimento(MovConT, MovConR))
                    throw EXError(QStringLiteral("Errore in creazione testa movimento contabile"));
                testa = InteroCampo(MovConT, QStringLiteral("KMovConT"));
            }
            // The account is read back from the row because it may have been replaced. Mode 0 adds
            // the amounts, with no old side to reverse.
            if (!AggiornaSaldiConti(TRSContiSaldi, TestoCampo(rigo.Se("IdContoTp")),
                                    TestoCampo(rigo.Se("IdConto")), QString(), QString(), competenza, 0,
                                    dare, avere, 0, 0, 0))
                throw EXError(QStringLiteral("Errore in aggiornamento saldi conti "));
            const int kMovSim = InteroCampo(simulato.Se("KMovSim"));
            // KMovCon is read before the row's Post, so the dataset must already have given the
            // row its key at this point.
            if (conAnalitica.contains(kMovSim))
                AggAnaliticaRettifiche(kMovSim, InteroCampo(rigo.Se("KMovCon")), MovConR,
                                       TRSMovAnaliticaT, TRSMovAnaliticaR, TRSSaldiCommesse);
            MovConR->Post();
            simulate << kMovSim;
        }
        sim.Close();

        ApriRettifica(RettificheR);
        ApriRettifica(RettificheT);
        // The deletion waits until sim has been read to the end and closed. The rows go first,
        // then the header they belong to.
        EliminaRigheSimulate(db, RettificheR, simulate);
        if (!RettificheT->Locate(QStringLiteral("KMovSimT"), KMovSimT, {}))
            throw EXError(QStringLiteral("Errore in cancellazione rettifica <%1>").arg(KMovSimT));
        RettificheT->Delete();
        return true;
    } catch (const std::exception &e) {
        for (TDataSet *ds : {MovConR, MovConT, TRSMovAnaliticaR, TRSMovAnaliticaT, RettificheR, RettificheT})
            AnnullaModificheDataSet(ds);
        // EAbort is the silent exception: the method still returns false, but shows no message.
        if (!dynamic_cast<const EAbort *>(&e))
            MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Clears the references to a simulation in the table its origin type points to: 1 for KMovSimT in
// MovContabili, 2 for KMovSimOri in MovSimulazione. Other types, and keys of 0 or less, change
// nothing.
void TDMIBCge::AzzeraRifSimulazioneOrigine(int FlTipoOrigine, int KMovSimT)
{
    if (FlTipoOrigine <= 0 || KMovSimT <= 0)
        return;
    QString testo;
    if (FlTipoOrigine == 1)
        testo = QStringLiteral("UPDATE MovContabili\n SET KMovSimT = 0\nWHERE KMovSimT = :KMovSimT");
    else if (FlTipoOrigine == 2)
        testo = QStringLiteral("UPDATE MovSimulazione\n SET KMovSimOri = 0\nWHERE KMovSimOri = :KMovSimT");
    else
        return;
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet u;
    u.SetSQLConnection(db);
    u.SetCommandText(testo);
    u.Params.ParamByName(QStringLiteral("KMovSimT")).SetAsInteger(KMovSimT);
    u.ExecSQL();
}
