// Customer bills from open instalments: the instalment rows copied into the local work table and
// grouped into provisional bills, then every bill numbered, posted, written as bill rows and its
// open items regrouped in one transaction; the helpers the bill screens use around them.
#include "accounting/partite/dmib_pcf.h"

#include "context/contatori_protocollo.h"
#include "context/dmi_base.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

#include <QCoreApplication>
#include <QHash>
#include <vector>

// Named rather than anonymous: the unity build joins this unit with the module's others.
namespace PcfGeneraEffetti
{
const QString Config01 = QStringLiteral("01");

// A refusal of the generation: its warning, then the rollback.
struct TStopGenera {
    // Text of the warning shown after the rollback. Left empty, as when ContabEffetto returns
    // false, GeneraEffetti rolls back and returns false without showing a message of its own.
    QString Testo;
};

// Lets the interface repaint and react during the long loop of PreparaTempGenEff. The check on the
// instance allows the code to run in a process that has no Qt application object.
void ElaboraMessaggi()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// What the preparation needs of a movement type, read once per run.
struct TTipoMov {
    // True when FlEffetto of the movement type is exactly 1. A type absent from the map keeps the
    // default false and is therefore handled as a movement that is not a bill.
    bool Effetto = false;
    int FlScadenza = 0;
    // FlTipoPagamento in upper case. The codes RB, RI and MV make the bank and branch part of the
    // grouping key; with other codes both stay zero.
    QString Pagamento;
};

// The grouping columns of a bill, as one key.
struct TGruppo {
    QString IdConto;
    double DataScadenza = 0;
    QString IdDivisa;
    int IdBanca = 0;
    int IdAgenzia = 0;
    QString IdContoPres;
    QString IdTipoMovimento;
    int FlScadVista = 0;
    int NAMIdRiferimento = 0;
    // Two instalments belong to the same group only if all nine columns match. Text columns ignore
    // case, so accounts "c01" and "C01" share a bill, while dates must be exactly equal, time part
    // included.
    bool operator==(const TGruppo &o) const
    {
        return IdConto.compare(o.IdConto, Qt::CaseInsensitive) == 0 && DataScadenza == o.DataScadenza &&
               IdDivisa.compare(o.IdDivisa, Qt::CaseInsensitive) == 0 && IdBanca == o.IdBanca &&
               IdAgenzia == o.IdAgenzia && IdContoPres.compare(o.IdContoPres, Qt::CaseInsensitive) == 0 &&
               IdTipoMovimento.compare(o.IdTipoMovimento, Qt::CaseInsensitive) == 0 && FlScadVista == o.FlScadVista &&
               NAMIdRiferimento == o.NAMIdRiferimento;
    }
};
// Text is hashed in upper case to agree with the comparison above, which ignores case. Currency,
// presentation account, FlScadVista and NAMIdRiferimento are left out: equal keys still hash
// alike, and keys differing in those columns merely collide and are told apart by operator==. It
// must stay in the namespace of TGruppo for QHash to find it.
size_t qHash(const TGruppo &g, size_t seed = 0)
{
    return qHashMulti(seed, g.IdConto.toUpper(), g.DataScadenza, g.IdBanca, g.IdAgenzia, g.IdTipoMovimento.toUpper());
}

// A bill number together with the group it was given to. The group is kept so that a later
// movement on the same instalment can take over the bill's columns, not just its number.
struct TNumero {
    int Esercizio = 0;
    int Protocollo = 0;
    TGruppo Gruppo;
};

// One bill of the work table.
struct TEffetto {
    int EsercizioEP = 0;
    int ProtocolloEP = 0;
    QString IdContoTp, IdConto, IdDivisa, IdContoPres, IdTipoMovimento;
    TDateTime DataScadenza = 0;
    // Net totals, debit less credit less withholding, in the company's money and in the bill's
    // currency. They are computed while QRaggEffetti is read, not taken from a column.
    double TotEffetto = 0, TotEffettoDiv = 0;
};

// One row of a bill.
struct TRigaEffetto {
    int KScadenze = 0;
    int Esercizio = 0, Protocollo = 0, NumRata = 0;
    double Dare = 0, Avere = 0, DareDiv = 0, AvereDiv = 0, Cambio = 0;
    QString IdAgente1, IdAgente2, NumDocumento;
    int KEffetto = 0, NumRegistro = 0;
    TDateTime DataDocumento = 0;
};

// Accepts a null dataset and swallows exceptions, because GeneraEffetti calls it inside its catch
// handlers before the rollback. An exception escaping here would leave the handler with the
// transaction still open.
void ChiudiAnnulla(TDataSet *ds)
{
    if (!ds)
        return;
    try {
        AnnullaChiudiDataSet(*ds);
        ds->Close();
    } catch (const std::exception &) {
    }
}
} // namespace PcfGeneraEffetti
using namespace PcfGeneraEffetti;

// --------------------------------------------------------------------------- statements

QStringList TDMIBPCF::SQLGenEffetti(const QString &XWHERE)
{
    // XWHERE is placed as it is right after WHERE, so it must be a complete condition and can use
    // the aliases S, TS and CS. Within an account the rows are sorted by FlScadenza, so that those
    // with 0 or 1 come before the movements with 2 to 4, which PreparaTempGenEff can attach only
    // to an instalment it has already met.
    return {QStringLiteral("SELECT S.*, TS.FlScadenza, TS.FlEffetto AS FlgEffetto, CS.FlEsposizione AS FlgEsposizione"),
            QStringLiteral("FROM Scadenze S"),
            QStringLiteral("INNER JOIN TipiMovScadenze TS ON( TS.IdTipoMovimento = S.IdTipoMovimento)"),
            QStringLiteral("LEFT JOIN CfgMovScadenze CS ON (CS.IdTipoPagamento = S.IdTipoMovimento AND CS.TipoPartita = "
                           "1 AND CS.FlEffetto = 1)"),
            QStringLiteral("WHERE ") + XWHERE,
            QStringLiteral("ORDER BY S.IdConto, TS.FlScadenza, S.DataScadenza, S.IdDivisa")};
}

QStringList TDMIBPCF::SQLSelScadenze(int EsercizioEP, int ProtocolloEP)
{
    // The order matters to GeneraEffetti: it detects a new instalment by comparing neighbouring
    // rows, so the rows of one instalment must be contiguous. FlScadenza comes last so that the
    // row with the lowest value opens the instalment and serves as the model for its bill row.
    return {QStringLiteral("SELECT KScadenze, IdTipoMovimento, DareDiv, AvereDiv, Dare, Avere, "),
            QStringLiteral("Esercizio, Protocollo, NumRata, Cambio, IdAgente1, IdAgente2,"),
            QStringLiteral("KEffetto, NumRegistro, NumDocumento, DataDocumento, FlScadenza"),
            QStringLiteral("FROM t_GenEffetti"),
            QStringLiteral("WHERE EsercizioEP = %1 AND ProtocolloEP = %2").arg(EsercizioEP).arg(ProtocolloEP),
            QStringLiteral("ORDER BY Esercizio, Protocollo, NumRata, FlScadenza")};
}

// --------------------------------------------------------------------------- preparation

bool TDMIBPCF::PreparaTempGenEff(const QString &IdTipoEffetto, const QString &XWHERE, TXTable *tDati,
                                 int FlRaggruppaEff, TDateTime vDataReg)
{
    ElaboraMessaggi();
    // This exit comes before the wait cursor and the progress bar exist, so there is nothing to
    // undo, and no message is shown here.
    if (!tDati || !SvuotaTabella(*tDati, false, true))
        return false;
    // Declared outside the try so that the catch block can release the cursor before it shows the
    // error. It is created only when the row loop is about to start.
    std::unique_ptr<TCursoreAttesa> attesa;
    // Tells the catch block whether the progress bar was started, so that it is ended only in that
    // case.
    bool progresso = false;
    try {
        TXQuery *q = FDataSet->Query(QStringLiteral("qGenEffetti"));
        q->Close();
        q->SetSQL(SQLGenEffetti(XWHERE));
        q->Open();

        IDMIBCge *cge = Cge();
        if (!cge)
            throw EXError(QStringLiteral("Modulo di contabilità generale non disponibile"));
        QString msg;
        // A single financial year applies to the whole run: that of vDataReg or, when this is
        // zero, that of the current user's date. It selects the counter row and goes into the
        // provisional numbers.
        const int esercizio = cge->ControlloDataMC(vDataReg > 0 ? vDataReg : UtenteCorrente().Data, msg, false);
        TXClientTable *prot = FDataSet->TabellaClient(QStringLiteral("TProtPartite"));
        AnnullaChiudiDataSet(*prot);
        // Without a counter row for the year there is no starting number, so the preparation stops
        // with a warning and returns false.
        if (!prot->Locate(QStringLiteral("Esercizio"), esercizio, {})) {
            q->Close();
            tDati->Close();
            MostraMessaggio(QStringLiteral("Protocolli partite non trovati per l'esercizio <%1>").arg(esercizio), mtWarning,
                            mbOK);
            return false;
        }
        // The provisional numbers only stand in until the generation takes the definitive ones.
        int contatore = InteroCampo(prot, QStringLiteral("ProgrEffettoCli"));
        // When this setting is on, NAMIdRiferimento takes part in the grouping. When it is off the
        // key holds zero for that column, so differing references do not split a bill.
        const bool perNAM = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BNAM"), Config01,
                                                                     QStringLiteral("FlRaggrNAM"), false);

        // The movement types and the customers' grouping, read once each.
        QHash<QString, TTipoMov> tipi;
        {
            TXQuery *t = FDataSet->Query(QStringLiteral("qTipiMovEffetti"));
            t->Close();
            t->Open();
            // The keys are stored in upper case because the row loop looks them up with toUpper().
            for (; !t->Eof(); t->Next())
                tipi.insert(TestoCampo(t, QStringLiteral("IdTipoMovimento")).toUpper(),
                            TTipoMov{InteroCampo(t, QStringLiteral("FlEffetto")) == 1,
                                     InteroCampo(t, QStringLiteral("FlScadenza")),
                                     TestoCampo(t, QStringLiteral("FlTipoPagamento")).toUpper()});
            t->Close();
        }
        QHash<QString, int> raggruppa;
        TXlkTable *clienti = FDataSet->Lookup(QStringLiteral("lkClienti"));
        // Returns the customer's FlRaggEffetti, remembered under "type|account" so that a customer
        // with many instalments is looked up once. A customer not found yields 0, which means a
        // bill for each row, and this answer is remembered as well.
        const auto raggruppamento = [&](const QString &tp, const QString &conto) {
            const QString chiave = tp.toUpper() + QLatin1Char('|') + conto.toUpper();
            auto i = raggruppa.constFind(chiave);
            if (i != raggruppa.constEnd())
                return *i;
            const int g = clienti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{tp, conto}, {})
                              ? InteroCampo(clienti, QStringLiteral("FlRaggEffetti"))
                              : 0;
            raggruppa.insert(chiave, g);
            return g;
        };

        // The work table's copies of the query's columns, paired once.
        std::vector<std::pair<TField *, TField *>> coppie;
        // Columns are paired by name, and those the work table lacks are dropped. Contatore is
        // excluded because the work table numbers its own rows. The pairing saves a search by name
        // for each field of each row.
        for (TField *f : q->Fields()) {
            if (f->FieldName().compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0)
                continue;
            if (TField *d = tDati->FindField(f->FieldName()))
                coppie.emplace_back(f, d);
        }
        const auto campo = [tDati](const char *nome) { return tDati->FieldByName(QLatin1String(nome)); };
        TField *wContatore = tDati->FindField(QStringLiteral("Contatore"));

        // perGruppo holds the first number given to each group, for customers whose instalments
        // are joined. perRata links an instalment to the number its document row received, so that
        // later movements can follow it.
        QHash<TGruppo, TNumero> perGruppo;
        QHash<QString, TNumero> perRata;

        attesa = std::make_unique<TCursoreAttesa>();
        const int totale = q->RecordCount();
        Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), totale);
        progresso = true;
        int posizione = 0, righe = 0;
        for (; !q->Eof(); q->Next()) {
            // Counts the rows read, skipped ones included, to keep the progress in step with
            // RecordCount; righe counts only the rows written and feeds Contatore.
            ++posizione;
            const QString movimento = TestoCampo(q, QStringLiteral("IdTipoMovimento"));
            const TTipoMov tipo = tipi.value(movimento.toUpper());
            const int flScadenza = InteroCampo(q, QStringLiteral("FlScadenza"));
            const int flgEffetto = InteroCampo(q, QStringLiteral("FlgEffetto"));
            bool salta = false;
            // The type filter concerns bill types alone: with a type requested, rows of other bill
            // types are dropped while movements of non-bill types go on to the following tests. A
            // row with FlScadenza 1 is also dropped when FlgEffetto is 0, or when it is 1 and
            // FlgEsposizione is 0.
            if (!IdTipoEffetto.isEmpty() && tipo.Effetto && movimento.compare(IdTipoEffetto, Qt::CaseInsensitive) != 0)
                salta = true;
            else if (flScadenza == 1 && flgEffetto == 0)
                salta = true;
            else if (flScadenza == 1 && flgEffetto == 1 && InteroCampo(q, QStringLiteral("FlgEsposizione")) == 0)
                salta = true;

            TNumero numero;
            bool segue = false;
            int banca = 0, agenzia = 0;
            if (!salta) {
                const QString tp = TestoCampo(q, QStringLiteral("IdContoTp")), conto = TestoCampo(q, QStringLiteral("IdConto"));
                // FlRaggruppaEff equal to 1 overrides the customers' settings and gives each bill
                // row its own number, without looking the customer up.
                const int gruppo = FlRaggruppaEff == 1 ? 0 : raggruppamento(tp, conto);
                // For other payment codes bank and branch remain zero, both in the key and in the
                // work row, so instalments that differ only by bank still fall into one bill.
                if (tipo.Pagamento == QLatin1String("RB") || tipo.Pagamento == QLatin1String("RI") ||
                    tipo.Pagamento == QLatin1String("MV")) {
                    banca = InteroCampo(q, QStringLiteral("IdBanca"));
                    agenzia = InteroCampo(q, QStringLiteral("IdAgenzia"));
                }
                TGruppo g{conto,
                          DataCampo(q, QStringLiteral("DataScadenza")),
                          TestoCampo(q, QStringLiteral("IdDivisa")),
                          banca,
                          agenzia,
                          TestoCampo(q, QStringLiteral("IdContoPres")),
                          movimento,
                          InteroCampo(q, QStringLiteral("FlScadVista")),
                          perNAM ? InteroCampo(q, QStringLiteral("NAMIdRiferimento")) : 0};
                // Identifies the instalment by year, protocol and instalment number. The
                // separators keep 1|12|3 distinct from 11|2|3.
                const QString rata = QStringLiteral("%1|%2|%3")
                                         .arg(InteroCampo(q, QStringLiteral("Esercizio")))
                                         .arg(InteroCampo(q, QStringLiteral("Protocollo")))
                                         .arg(InteroCampo(q, QStringLiteral("NumRata")));
                if (tipo.Effetto) {
                    // Takes the next provisional number from the value read above. The increment
                    // stays in this variable and is not written back to TProtPartite: with a
                    // stored counter of 120 the first bill gets 121.
                    const auto nuovo = [&] {
                        ++contatore;
                        return TNumero{esercizio, contatore, g};
                    };
                    // With the counter at 120, three rows with the same key get 121, 122 and 123
                    // when the customer's value is 0, and 121 for all three when it is 1. Any
                    // other value gives 0/0: the rows enter the work table but receive no
                    // definitive number later.
                    if (gruppo == 0) {
                        numero = nuovo();
                    } else if (gruppo == 1) {
                        auto i = perGruppo.constFind(g);
                        numero = i != perGruppo.constEnd() ? *i : nuovo();
                    } else {
                        numero = TNumero{0, 0, g};
                    }
                    // Makes the next row with this key find the number when the customer's value
                    // is 1. The first number stays; later rows do not replace it.
                    if (!perGruppo.contains(g))
                        perGruppo.insert(g, numero);
                    // Only document rows, those with TipoScadenza 1, register the instalment, and
                    // the first one wins. Movements with FlScadenza from 2 to 4 then look here for
                    // their bill.
                    if (InteroCampo(q, QStringLiteral("TipoScadenza")) == 1 && !perRata.contains(rata))
                        perRata.insert(rata, numero);
                } else if (flScadenza >= 2 && flScadenza <= 4) {
                    // A movement on an instalment follows its document's bill, or is left out.
                    auto i = perRata.constFind(rata);
                    if (i == perRata.constEnd())
                        salta = true;
                    else {
                        numero = *i;
                        segue = true;
                    }
                } else {
                    // Rows that are neither bills nor movements on an instalment are kept with
                    // number 0/0. Registering their instalment lets its movements be kept too,
                    // under the same 0/0.
                    numero = TNumero{0, 0, g};
                    if (InteroCampo(q, QStringLiteral("TipoScadenza")) == 1 && !perRata.contains(rata))
                        perRata.insert(rata, numero);
                }
            }
            if (!salta) {
                tDati->Append();
                // The raw copy comes first because the assignments below must override some of the
                // copied columns.
                for (const auto &[da, a] : coppie)
                    a->SetAsVariant(da->AsVariant());
                if (wContatore)
                    wContatore->SetAsInteger(++righe);
                // Replaces the copied bank with the one used in the key, which is zero unless the
                // payment code is RB, RI or MV. The work row and the group it was assigned to thus
                // agree.
                campo("IdBanca")->SetAsInteger(banca);
                campo("IdAgenzia")->SetAsInteger(agenzia);
                campo("EsercizioEP")->SetAsInteger(numero.Esercizio);
                campo("ProtocolloEP")->SetAsInteger(numero.Protocollo);
                // A following movement takes the grouping columns of its document, movement type
                // included, so that it carries the same values as the rows of its bill. With its
                // own due date or type it would look like a different group under the same number.
                if (segue) {
                    const TGruppo &g = numero.Gruppo;
                    campo("IdConto")->SetAsString(g.IdConto);
                    // A zero date means the group has no due date; the date copied from the
                    // movement is then left in place.
                    if (g.DataScadenza > 0)
                        campo("DataScadenza")->SetAsDateTime(g.DataScadenza);
                    campo("IdDivisa")->SetAsString(g.IdDivisa);
                    campo("IdBanca")->SetAsInteger(g.IdBanca);
                    campo("IdAgenzia")->SetAsInteger(g.IdAgenzia);
                    campo("IdContoPres")->SetAsString(g.IdContoPres);
                    campo("IdTipoMovimento")->SetAsString(g.IdTipoMovimento);
                    campo("FlScadVista")->SetAsInteger(g.FlScadVista);
                    // With the setting off the group holds a zero for this column, which would
                    // overwrite the value copied from the instalment.
                    if (perNAM)
                        campo("NAMIdRiferimento")->SetAsInteger(g.NAMIdRiferimento);
                }
                tDati->Post();
            }
            Ui().ProgressoAvanza(posizione);
            // Handling events on one row in 256 keeps the window responsive without slowing down
            // each step.
            if (posizione % 256 == 0)
                ElaboraMessaggi();
        }
        q->Close();
        tDati->Close();
        Ui().ProgressoFine();
        // True means the preparation ran to the end, even if no row passed the filters and the
        // work table is empty.
        return true;
    } catch (const std::exception &e) {
        // Drops the row being added when the error struck. A failure of the cancel itself is
        // ignored so that the message below still reports the original error.
        try {
            if (tDati->State() == dsInsert || tDati->State() == dsEdit)
                tDati->Cancel();
        } catch (const std::exception &) {
        }
        if (progresso)
            Ui().ProgressoFine();
        // Releases the wait cursor before the message, which needs the user's answer.
        attesa.reset();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- generation

bool TDMIBPCF::GeneraEffetti(TDateTime DataMovimento, double ImportoMinimo)
{
    TXDatabase *db = Database();
    TXDatabase *locale = DatabaseLocale();
    TDataSet *movConT = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
    TDataSet *movCon = FDataSet->DataSet(QStringLiteral("TRSMovCon"));
    TDataSet *saldi = FDataSet->DataSet(QStringLiteral("TRSContiSaldi"));
    TDataSet *scadenze = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
    TDataSet *prot = FDataSet->DataSet(QStringLiteral("TProtPartite"));
    // Shared by the start, the success path and both error paths, so that the same five datasets
    // are closed in each case.
    const auto chiudi = [&] {
        for (TDataSet *ds : {movConT, movCon, saldi, scadenze, prot})
            ChiudiAnnulla(ds);
    };
    // Record which transactions this call opened. The handlers roll back only those, and an error
    // raised before they start leaves the connections alone.
    bool transazione = false, transazioneLocale = false;
    TCursoreAttesa attesa;
    try {
        if (!db || !locale)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        IDMIBCge *cge = Cge();
        if (!cge)
            throw EXError(QStringLiteral("Modulo di contabilità generale non disponibile"));
        QString msg;
        cge->ControlloDataMC(DataMovimento, msg, false);
        // Closes the datasets before the transaction starts, so that they are opened afresh inside
        // it and carry no pending edit from an earlier use.
        chiudi();
        db->StartTransaction();
        transazione = true;
        // The work table's numbers go back with the company's counters when the generation stops.
        if (locale != db && !locale->InTransaction()) {
            locale->StartTransaction();
            transazioneLocale = true;
        }

        // Definitive numbers, for every group, the ones skipped later too. The provisional numbers
        // are first set aside (negated) so that a definitive number never meets a group not yet
        // renumbered that holds it as its provisional one.
        std::vector<std::pair<int, int>> gruppi;
        {
            TXQuery *c = FDataSet->Query(QStringLiteral("qCercaProtEffetti"));
            c->Close();
            c->Open();
            // The pairs are gathered in memory first, so the query is closed before the updates
            // change the numbers it reads. Rows with number zero are not bills and are left out.
            for (; !c->Eof(); c->Next())
                if (InteroCampo(c, QStringLiteral("ProtocolloEP")) > 0)
                    gruppi.emplace_back(InteroCampo(c, QStringLiteral("EsercizioEP")),
                                        InteroCampo(c, QStringLiteral("ProtocolloEP")));
            c->Close();
        }
        TXQuery *tmp = FDataSet->Query(QStringLiteral("QTmpLocale"));
        tmp->Close();
        // Suppose the provisional numbers are 121 and 122 and the counter has meanwhile reached
        // 121. The first group must become 122: without the change of sign it would merge with the
        // second, and the next update would move both to 123. With it, -121 becomes 122 and then
        // -122 becomes 123.
        tmp->SetSQL(QStringLiteral("UPDATE t_GenEffetti SET ProtocolloEP = -ProtocolloEP WHERE ProtocolloEP > 0"));
        tmp->ExecSQL();
        TXSQLDataSet *ass = FDataSet->SQL(QStringLiteral("qAssProtEffetti"));
        for (const auto &[esercizio, provvisorio] : gruppi) {
            // The increment runs on the company's connection inside its transaction, so a rollback
            // also restores the counter.
            const int nuovo = IncrementaProtocollo(
                *db, QStringLiteral("ProtPartite"), QStringLiteral("ProgrEffettoCli"), QStringLiteral("Esercizio"),
                esercizio, QStringLiteral("Errore in lettura protocolli partite per l'esercizio <%1>").arg(esercizio));
            ass->Close();
            ass->Params.ParamByName(QStringLiteral("NewProtEffetto")).SetAsInteger(nuovo);
            ass->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
            // The old number is passed with its sign changed, to match the rows set aside by the
            // update above.
            ass->Params.ParamByName(QStringLiteral("OldProtEffetto")).SetAsInteger(-provvisorio);
            ass->ExecSQL();
        }

        // The bills.
        const QString causale = LeggiContoFisso(QStringLiteral("IdCausContEff"));
        // Posting is the default: it is done when no configuration is available or when
        // FlContabEffetti is 0. Otherwise ContabEffetto is not called, kMovcon stays 0 and the
        // bill rows get the fixed descriptions.
        const bool contabilizza =
            !ConfigDitta || ConfigDitta->GetConfigVar(QStringLiteral("BPCF"), Config01, QStringLiteral("FlContabEffetti"), 0) == 0;
        std::vector<TEffetto> effetti;
        {
            TXQuery *r = FDataSet->Query(QStringLiteral("QRaggEffetti"));
            r->Close();
            r->Open();
            // The bills are loaded before any of them is processed, so the query is closed while
            // the loop below writes.
            for (; !r->Eof(); r->Next()) {
                TEffetto e;
                e.EsercizioEP = InteroCampo(r, QStringLiteral("EsercizioEP"));
                e.ProtocolloEP = InteroCampo(r, QStringLiteral("ProtocolloEP"));
                e.IdContoTp = TestoCampo(r, QStringLiteral("IdContoTp"));
                e.IdConto = TestoCampo(r, QStringLiteral("IdConto"));
                e.IdDivisa = TestoCampo(r, QStringLiteral("IdDivisa"));
                e.IdContoPres = TestoCampo(r, QStringLiteral("IdContoPres"));
                e.IdTipoMovimento = TestoCampo(r, QStringLiteral("IdTipoMovimento"));
                e.DataScadenza = DataCampo(r, QStringLiteral("DataScadenza"));
                // Bills are net of withholding tax.
                e.TotEffetto = NumeroCampo(r, QStringLiteral("TotDare")) - NumeroCampo(r, QStringLiteral("TotAvere")) -
                               NumeroCampo(r, QStringLiteral("TotRit"));
                // The same subtraction in the bill's currency: debit 1000, credit 100 and
                // withholding 40 give 860. QRaggEffettiCalcFields repeats both formulas for its
                // calculated fields, so the two places must change together.
                e.TotEffettoDiv = NumeroCampo(r, QStringLiteral("TotDareDiv")) -
                                  NumeroCampo(r, QStringLiteral("TotAvereDiv")) - NumeroCampo(r, QStringLiteral("TotRitDiv"));
                effetti.push_back(e);
            }
            r->Close();
        }
        TXlkTable *tScadenze = FDataSet->Lookup(QStringLiteral("TScadenze"));
        TDataSet *cfg = FDataSet->DataSet(QStringLiteral("lkCfgMovScadenze"));
        for (const TEffetto &e : effetti) {
            // Equality counts as a skip, so a bill of exactly ImportoMinimo is not issued. Its
            // rows in the work table keep the definitive number, but nothing is posted and its
            // instalments are not touched.
            if (ConfrontaValori(-1, e.TotEffetto, ImportoMinimo) <= 0)
                continue;
            std::vector<TRigaEffetto> righe;
            {
                TXQuery *s = FDataSet->Query(QStringLiteral("QSelScadenze"));
                s->Close();
                s->SetSQL(SQLSelScadenze(e.EsercizioEP, e.ProtocolloEP));
                s->Open();
                for (; !s->Eof(); s->Next()) {
                    TRigaEffetto r;
                    r.KScadenze = InteroCampo(s, QStringLiteral("KScadenze"));
                    r.Esercizio = InteroCampo(s, QStringLiteral("Esercizio"));
                    r.Protocollo = InteroCampo(s, QStringLiteral("Protocollo"));
                    r.NumRata = InteroCampo(s, QStringLiteral("NumRata"));
                    r.Dare = NumeroCampo(s, QStringLiteral("Dare"));
                    r.Avere = NumeroCampo(s, QStringLiteral("Avere"));
                    r.DareDiv = NumeroCampo(s, QStringLiteral("DareDiv"));
                    r.AvereDiv = NumeroCampo(s, QStringLiteral("AvereDiv"));
                    r.Cambio = NumeroCampo(s, QStringLiteral("Cambio"));
                    r.IdAgente1 = TestoCampo(s, QStringLiteral("IdAgente1"));
                    r.IdAgente2 = TestoCampo(s, QStringLiteral("IdAgente2"));
                    r.KEffetto = InteroCampo(s, QStringLiteral("KEffetto"));
                    r.NumRegistro = InteroCampo(s, QStringLiteral("NumRegistro"));
                    r.NumDocumento = TestoCampo(s, QStringLiteral("NumDocumento"));
                    r.DataDocumento = DataCampo(s, QStringLiteral("DataDocumento"));
                    righe.push_back(r);
                }
                s->Close();
            }
            // A bill without rows is reported and passed over while the run goes on. The check
            // also guarantees that front() below has an element.
            if (righe.empty()) {
                MostraMessaggio(QStringLiteral("Effetto %1-%2 : nessuna scadenza trovata").arg(e.EsercizioEP).arg(e.ProtocolloEP),
                                mtWarning, mbOK);
                continue;
            }
            // The first row, lowest in year, protocol and instalment number, represents the whole
            // bill: it supplies the exchange rate, agents and document references for the posting,
            // and later the code under which the items are gathered. The reference stays valid
            // because the vector is not changed afterwards.
            const TRigaEffetto &prima = righe.front();
            TContEffetti c;
            c.DataMovimento = DataMovimento;
            c.IdCausale = causale;
            c.IdTipoMovimento = e.IdTipoMovimento;
            c.IdContoTp = e.IdContoTp;
            c.IdConto = e.IdConto;
            c.IdDivisa = e.IdDivisa;
            c.DataScadenza = e.DataScadenza;
            c.EsercizioEP = e.EsercizioEP;
            c.ProtocolloEP = e.ProtocolloEP;
            c.IdContoPres = e.IdContoPres;
            c.Importo = e.TotEffetto;
            c.ImportoDiv = e.TotEffettoDiv;
            c.Cambio = prima.Cambio;
            c.EsercizioPart = prima.Esercizio;
            c.ProtocolloPart = prima.Protocollo;
            c.NumRataPart = prima.NumRata;
            c.IdAgente1 = prima.IdAgente1;
            c.IdAgente2 = prima.IdAgente2;
            c.KEffetto = prima.KEffetto;
            c.NumRegistro = prima.NumRegistro;
            c.NumDocumento = prima.NumDocumento;
            c.DataDocumento = prima.DataDocumento;
            c.FlEsitoEff = false;
            c.FlContabEffetto = true;
            // The posting receives the same movement dataset that CopiaDatiMovContabile later
            // searches for the new movement's key.
            c.tMovCon = movCon;
            c.tMovConT = movConT;
            c.tSaldiCon = saldi;
            int kMovcon = 0;
            // A failed posting stops the whole generation, not just this bill: the bills already
            // written in this run are rolled back too.
            if (contabilizza && !ContabEffetto(c, kMovcon))
                throw TStopGenera{};

            // The bill rows, one per instalment, and the bill's number on the instalment rows.
            double somma = 0, sommaDiv = 0;
            int chiavePrima = 0;
            bool piuRate = false;
            // Writes the bill row of one instalment: it clones the instalment's first row, then
            // overrides what identifies the bill, its accounting movement and its amounts. It
            // relies on chiavePrima, somma and sommaDiv, so it must run before they pass to the
            // next instalment.
            const auto scriviRiga = [&](const TRigaEffetto &rata) {
                // The model row is read through the lookup table and not through the scadenze
                // dataset, which at that point is positioned on the row being added.
                if (!tScadenze->Locate(QStringLiteral("KScadenze"), chiavePrima, {}))
                    throw TStopGenera{QStringLiteral("Errore in lettura rigo scadenza")};
                if (!scadenze->Active())
                    scadenze->Open();
                scadenze->Append();
                for (TField *f : tScadenze->Fields()) {
                    // KScadenze is the key of the model row; copying it would give two rows the
                    // same key.
                    if (f->FieldName().compare(QLatin1String("KScadenze"), Qt::CaseInsensitive) == 0)
                        continue;
                    if (TField *d = scadenze->FindField(f->FieldName()))
                        d->SetAsVariant(f->AsVariant());
                }
                const auto imposta = [](TDataSet *ds, const char *n, const QVariant &v) {
                    ds->FieldByName(QLatin1String(n))->SetAsVariant(v);
                };
                imposta(scadenze, "EsercizioEP", e.EsercizioEP);
                imposta(scadenze, "ProtocolloEP", e.ProtocolloEP);
                imposta(scadenze, "FlEffetto", 1);
                imposta(scadenze, "KMovCon", kMovcon);
                // Without a posted movement the date copied from the model row is kept.
                if (contabilizza && kMovcon != 0)
                    scadenze->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(DataMovimento);
                imposta(scadenze, "FlGenProvv", 0);
                imposta(scadenze, "LivSollecito", 0);
                // With a posted movement, descriptions, notes and value date come from it. Without
                // one, or if it cannot be found, the row gets a fixed text with the bill number,
                // such as "EFF. N. 2024-122", and the due date as value date when there is one.
                if (kMovcon == 0 || !CopiaDatiMovContabile(kMovcon, scadenze, movCon)) {
                    imposta(scadenze, "Descrizione1", QStringLiteral("EMISSIONE EFFETTO"));
                    imposta(scadenze, "Descrizione2",
                            QStringLiteral("EFF. N. %1-%2").arg(e.EsercizioEP).arg(e.ProtocolloEP));
                    if (e.DataScadenza > 0)
                        scadenze->FieldByName(QStringLiteral("DataValuta"))->SetAsDateTime(e.DataScadenza);
                }
                SetImportiScadenze(scadenze, cfg, somma, sommaDiv);
                scadenze->Post();
                // Comes after the Post, when the bill row has already been written. A failure here
                // stops the whole generation.
                if (!AggiornaStatoRata(1, rata.Esercizio, rata.Protocollo, rata.NumRata, -1, -1, -1))
                    throw TStopGenera{QStringLiteral("Errore in aggiornamento saldo")};
                somma = sommaDiv = 0;
            };
            const auto stessaRata = [](const TRigaEffetto &a, const TRigaEffetto &b) {
                return a.Esercizio == b.Esercizio && a.Protocollo == b.Protocollo && a.NumRata == b.NumRata;
            };
            const TRigaEffetto *corrente = nullptr;
            // Rows A debit 100, A credit 30 and B debit 50 run as follows: on reaching B the row
            // for A is written with 70, then the step after the loop writes B with 50, which
            // together make the bill of 120. If A's credit were 100 its currency sum would be zero
            // and A would get no bill row.
            for (const TRigaEffetto &r : righe) {
                if (corrente && !stessaRata(*corrente, r)) {
                    // Every instalment of the bill gets its row when it carries an amount, the last
                    // one as the others: the bill rows add up to the bill.
                    if (ConfrontaValori(-1, sommaDiv, 0) != 0)
                        scriviRiga(*corrente);
                    somma = sommaDiv = 0;
                    corrente = nullptr;
                }
                if (!corrente) {
                    corrente = &r;
                    // The first row of the instalment becomes the model that scriviRiga clones.
                    chiavePrima = r.KScadenze;
                }
                if (!stessaRata(prima, r))
                    piuRate = true;
                somma += r.Dare - r.Avere;
                sommaDiv += r.DareDiv - r.AvereDiv;
                if (!scadenze->Active())
                    scadenze->Open();
                if (!scadenze->Locate(QStringLiteral("KScadenze"), r.KScadenze, {}))
                    throw TStopGenera{QStringLiteral("Errore in lettura rigo scadenza")};
                // Marks the original instalment row with the bill number. A row that already
                // belongs to a bill keeps the number it has.
                if (InteroCampo(scadenze, QStringLiteral("EsercizioEP")) == 0) {
                    scadenze->Edit();
                    scadenze->FieldByName(QStringLiteral("EsercizioEP"))->SetAsInteger(e.EsercizioEP);
                    scadenze->FieldByName(QStringLiteral("ProtocolloEP"))->SetAsInteger(e.ProtocolloEP);
                    scadenze->Post();
                }
            }
            // No following row signals the end of the last instalment, so it is written here under
            // the same condition.
            if (corrente && ConfrontaValori(-1, sommaDiv, 0) != 0)
                scriviRiga(*corrente);

            // A bill over more than one instalment gathers its open items under one code.
            if (piuRate) {
                std::vector<std::pair<int, int>> partite;
                // Reduces the instalments to distinct documents in row order: 2024/10 instalment
                // 1, 2024/10 instalment 2 and 2024/11 instalment 1 leave two pairs. The first pair
                // is the target document itself, so it is passed to both calls as well.
                for (const TRigaEffetto &r : righe) {
                    const std::pair<int, int> p{r.Esercizio, r.Protocollo};
                    if (std::find(partite.begin(), partite.end(), p) == partite.end())
                        partite.push_back(p);
                }
                for (const auto &[esercizio, protocollo] : partite) {
                    if (!RaggruppaScadenze(prima.Esercizio, prima.Protocollo, 0, 1, esercizio, protocollo, 0))
                        throw TStopGenera{QStringLiteral("Errore in raggruppamento scadenze")};
                    if (!cge->RaggruppaPartiteContabili(prima.Esercizio, prima.Protocollo, 1, esercizio, protocollo, false))
                        throw TStopGenera{QStringLiteral("Errore in raggruppamento partita")};
                }
            }
        }
        // The local commit comes first: if it fails, the exception arrives before the company's
        // commit and that transaction is rolled back.
        if (transazioneLocale)
            locale->Commit();
        db->Commit();
        chiudi();
        // True also when each bill was skipped for its amount or for lack of rows.
        return true;
    } catch (const TStopGenera &stop) {
        // The datasets are closed first, dropping any row still in edit, and the transactions are
        // rolled back afterwards.
        chiudi();
        if (transazioneLocale && locale->InTransaction())
            locale->Rollback();
        if (transazione && db->InTransaction())
            db->Rollback();
        if (!stop.Testo.isEmpty())
            MostraMessaggio(stop.Testo, mtWarning, mbOK);
        return false;
    } catch (const std::exception &e) {
        chiudi();
        // An error during the rollback is ignored so that the user still sees the one that caused
        // it.
        try {
            if (transazioneLocale && locale->InTransaction())
                locale->Rollback();
            if (transazione && db->InTransaction())
                db->Rollback();
        } catch (const std::exception &) {
        }
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- helpers of the screens

bool TDMIBPCF::CopiaDatiMovContabile(int KMovCon, TDataSet *Scadenza, TDataSet *Movimenti)
{
    if (!Movimenti->Active())
        Movimenti->Open();
    // When the movement is not found the instalment row is left untouched, and scriviRiga falls
    // back on its fixed descriptions.
    if (!Movimenti->Locate(QStringLiteral("KMovcon"), KMovCon, {}))
        return false;
    // Accepts a row already being edited or inserted, as when scriviRiga calls it in the middle of
    // an Append. The changes are not posted here: that is left to the caller.
    if (Scadenza->State() != dsEdit && Scadenza->State() != dsInsert)
        Scadenza->Edit();
    for (const char *c : {"Descrizione1", "Descrizione2"})
        Scadenza->FieldByName(QLatin1String(c))->SetAsString(TestoCampo(Movimenti, QLatin1String(c)));
    Scadenza->FieldByName(QStringLiteral("Note"))->SetAsString(TestoCampo(Movimenti, QStringLiteral("Note")));
    const TDateTime valuta = DataCampo(Movimenti, QStringLiteral("DataValuta"));
    // Without a value date in the movement the field is cleared, so that a date copied earlier
    // from the model row does not remain.
    if (valuta > 0)
        Scadenza->FieldByName(QStringLiteral("DataValuta"))->SetAsDateTime(valuta);
    else
        Scadenza->FieldByName(QStringLiteral("DataValuta"))->Clear();
    Scadenza->FieldByName(QStringLiteral("KMovCon"))->SetAsInteger(KMovCon);
    return true;
}

void TDMIBPCF::QRaggEffettiCalcFields(TDataSet *DataSet)
{
    const auto n = [DataSet](const char *c) { return NumeroCampo(DataSet, QLatin1String(c)); };
    // Keeps the displayed total equal to the one GeneraEffetti computes for the same group, net of
    // withholding.
    DataSet->FieldByName(QStringLiteral("TotEffetto"))->SetAsFloat(n("TotDare") - n("TotAvere") - n("TotRit"));
    DataSet->FieldByName(QStringLiteral("TotEffettoDiv"))->SetAsFloat(n("TotDareDiv") - n("TotAvereDiv") - n("TotRitDiv"));
}

bool TDMIBPCF::ElencoDocumentiEffetto(int Esercizio, int Protocollo, int TipoScadenza)
{
    // The query is left open on the documents it found, for the caller to read. False covers both
    // no documents and a failed query, and an error is not reported.
    try {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qElencoDocEP"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("TipoScadenza")).SetAsInteger(TipoScadenza);
        q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(Esercizio);
        q->Params.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(Protocollo);
        q->Open();
        return !q->Eof();
    } catch (const std::exception &) {
        return false;
    }
}

void TDMIBPCF::qElencoDocEPCalcFields(TDataSet *DataSet)
{
    // Type 3 is a credit note; all other values are shown as an invoice.
    DataSet->FieldByName(QStringLiteral("_TipoDoc"))
        ->SetAsString(InteroCampo(DataSet, QStringLiteral("FlTipoDocumento")) == 3 ? QStringLiteral("Nota di credito")
                                                                                   : QStringLiteral("Fattura"));
}

bool TDMIBPCF::ElencoDocumentiKMovCon(int KMovCon)
{
    // Works like ElencoDocumentiEffetto but starts from the accounting movement: the query stays
    // open for the caller, and false means either no rows or an error.
    try {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qElencoDocMC"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KMovCon")).SetAsInteger(KMovCon);
        q->Open();
        return !q->Eof();
    } catch (const std::exception &) {
        return false;
    }
}

void TDMIBPCF::qElencoDocMCCalcFields(TDataSet *DataSet)
{
    TXlkTable *lk = lkScadenze();
    QString tipo;
    // The document type is derived from the movement type of the linked instalment, NC being the
    // credit note. The search moves the shared lookup table to that row.
    if (lk->Locate(QStringLiteral("KScadenze"), InteroCampo(DataSet, QStringLiteral("KScadenze")), {}))
        tipo = TestoCampo(lk, QStringLiteral("IdTipoMovimento")).compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("Nota di credito")
                   : QStringLiteral("Fattura");
    // If the instalment was not found the field is left unset, rather than shown as an invoice.
    if (!tipo.isEmpty())
        DataSet->FieldByName(QStringLiteral("_TipoDoc"))->SetAsString(tipo);
}
