// The subcontracting module: its forwarders and its own operations on orders, customer-order
// fulfilment, returns and price lists.
#include "warehouse/terzisti/dmis_clv.h"

#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dataset_modulo.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/errori_db.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include "base/ui_services.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "context/record_magazzino.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
// The guarded pointer turns null by itself when the object is destroyed, and the destructor clears
// it too. DMISClv() hands it out as it is, so callers get null before the module is created and
// after it is gone.
QPointer<TDMISClv> FDMISClv;

// The work-cycle forwarders below go through here. A missing module becomes an exception with a
// readable text instead of a null dereference. The forwarders do not catch it, so it reaches their
// caller.
TDMIBClv &Cicli()
{
    if (!DMIBClv())
        throw EXError(QStringLiteral("Modulo dei cicli di lavorazione non disponibile"));
    return *DMIBClv();
}

// Settings are read from section SCLV, sub-section 01. Without a company configuration the
// caller's default is returned, so each caller must pass a default that works on its own.
int ConfigTerzisti(const QString &chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SCLV"), QStringLiteral("01"), chiave, predefinito)
                       : predefinito;
}

// This is the one text form in which dates are bound for CLVListini. The UPDATE in
// RegistraListinoCLV finds open rows with an equality test on DataFine, so writing and searching
// must go on using the same format.
QString DataListino(TDateTime d) { return QDateTimeDaData(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// This text is for the user's message only; the values bound to SQL go through DataListino.
QString GmaTerzisti(TDateTime d)
{
    QString t;
    DataInTesto(8, t, d);
    return t;
}

// A day number that stands for "no end" in DataFine. The overlap check compares it after dropping
// the time of day, while the UPDATE looks for exactly this day at midnight, so open rows have to
// be stored with this very value.
constexpr double FineAperta = 73415; // 31/12/2100
} // namespace

// The names are the link with the rest of the module: AggiornaRigoOT asks TabellaClient for
// TRSDettQtaDoc and CalcolaSaldiMagazzinoFase for TRSEsistenzeArtFase, so a renamed entry must be
// renamed there as well. The key of TRSEsistenzeArtFase has the six columns by which the
// recalculation groups movements, plus the year.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSClv()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkCLVFasi", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "CLVFasi"},
        {.Nome = "lkCLVOrdiniTeste", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "CLVOrdiniTeste"},
        {.Nome = "lkCLVOrdiniRighe", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "CLVOrdiniRighe"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = TGenereDatasetModulo::TabellaClient,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "KDettQta = -1"},
        {.Nome = "TRSEsistenzeArtFase",
         .Genere = TGenereDatasetModulo::TabellaClient,
         .Tabella = "CLVEsistenzeArtFase",
         .Chiave = "IdProdotto;IdVariante;Gruppo;IdLotto;IdFase;IdMagazzino;Esercizio",
         .FiltroVuoto = "IdProdotto = ''"},
    };
    return elenco;
}

// The database is handed over as a function, so it is looked up when asked for and not fixed at
// construction. The object then registers itself twice, as the module DMISClv() returns and as the
// subcontracting service; a second instance would take over both places.
TDMISClv::TDMISClv(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISClv"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSClv(), [this] { return Database(); });
    FDMISClv = this;
    InstallaServiziTerzisti(this);
}

// Each registration is removed only if it still points to this object, so destroying an older
// instance does not unregister a newer one. The datasets are released in the body, while the
// members that their database function reads still exist.
TDMISClv::~TDMISClv()
{
    if (FDMISClv == this)
        FDMISClv = nullptr;
    if (ServiziTerzisti() == this)
        InstallaServiziTerzisti(nullptr);
    FDataSet.reset();
}

void TDMISClv::ImpostaContiRigoDoc(int, TDataSet *, TDataSet *) {}

TDMISClv *DMISClv() { return FDMISClv; }

TXDatabase *TDMISClv::Database() const { return DatabaseModulo(FDatabase); }

// --------------------------------------------------------------------------- forwarders

bool TDMISClv::AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                     TDataSet *tEsistenzeFasi, bool FlTrattaQta, bool FlTrattaDati)
{
    // Phase balances are moved by the warehouse module and not by the work-cycle one, hence a
    // check of its own in place of Cicli(). The last argument is fixed at 0 here, where
    // CalcolaSaldiMagazzinoFase passes the year to the same method.
    if (!DMIBMag())
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile"));
    return DMIBMag()->SCLV_AggiornaEsistenzeFasi(FlStorno, IdCauMag, DatiLotto, tEsistenzeFasi, FlTrattaQta, FlTrattaDati,
                                                 0);
}

bool TDMISClv::CheckCicloLav(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                             int IdAlternativa)
{
    return Cicli().CLV_CheckCicloLav(IdProdotto, IdVariante, DataRicerca, IdAlternativa);
}

void TDMISClv::LeggiPrezzoTerzista(const TParamCLVListino &AParamCLVListino, TDatiCLVListino &Result)
{
    Cicli().CLV_LeggiPrezzoTerzista(AParamCLVListino, Result);
}

bool TDMISClv::ControllaDatiFase(bool Controllo, const QString &IdProdotto, const QString &IdVariante,
                                 const QString &IdFase, QString &IdFaseP, QString &IdFaseS, int &FlCF,
                                 TDateTime DataRicerca, int IdAlternativa, int KODL)
{
    return Cicli().CLV_ControllaDatiFase(Controllo, IdProdotto, IdVariante, IdFase, IdFaseP, IdFaseS, FlCF, DataRicerca,
                                         IdAlternativa, KODL);
}

bool TDMISClv::GeneraTestaMovMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                           TDataSet *DsMovMagT, int Mag1, int Mag2)
{
    // The closing 1 is fixed here and callers cannot choose it; GeneraMovimentoMagazzinoFase
    // passes the same value ahead of its serial-number dataset.
    return Cicli().CLV_GeneraTestaMovMagazzinoFase(TipoOp, TipoDoc, IdCausMag, DsDocT, DsMovMagT, Mag1, Mag2, 1);
}

bool TDMISClv::GeneraMovimentoMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, bool FlDettCosti,
                                            TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                            TDataSet *DsEsistMag, TDataSet *DsMovMagD, TXQuery *QAppo,
                                            TDataSet *cdsMovMatricole)
{
    return Cicli().CLV_GeneraMovimentoMagazzinoFase(TipoOp, TipoDoc, IdCausMag, FlDettCosti, DsDocT, DsDocR, DsMovMag,
                                                    DsEsistMag, DsMovMagD, QAppo, 1, cdsMovMatricole);
}

bool TDMISClv::ReplicaMagazzinoBase(int TipoOp, TDataSet *DsMovMag)
{
    return Cicli().CLV_ReplicaMagazzinoBase(TipoOp, DsMovMag);
}

int TDMISClv::GetProtocolloMagazzinoCLV(int TipoDoc, TDataSet *tTesta)
{
    return Cicli().CLV_GetProtocolloMagazzino(TipoDoc, tTesta);
}

bool TDMISClv::SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino)
{
    return Cicli().CLV_SetProtocolloMagazzino(EsercizioElab, DataElab, ProtMagazzino);
}

// --------------------------------------------------------------------------- orders

bool TDMISClv::AggiornaStatoTestaOT(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine)
{
    // The header's state is worked out again from the states of its rows. With FlDocOrigine the
    // dataset is used at its current record, with no Locate, Edit or Post, so the caller must have
    // it on the right order and already in edit, and must post it. Without it the method finds the
    // order by KOrdT and posts the change itself.
    try {
        if (!FlDocOrigine && !DsOrdT->Locate(QStringLiteral("KOrdTT"), KOrdT, {}))
            return false;
        // The key is read back from the dataset because with FlDocOrigine the KOrdT argument has
        // not been used to position it.
        const int chiave = InteroCampo(DsOrdT, QStringLiteral("KOrdTT"));
        // The inner join leaves out rows whose type has no configuration for document type 22.
        // Rows of class 2 count only when at least one of the three export flags is set; otherwise
        // a row that can never be exported would hold the order back from completion.
        QSqlQuery q = Database()->Esegui(
            QStringLiteral("SELECT R.FLStato FROM CLVOrdiniRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo AND "
                           "C.FlTipoDocumento = 22 AND C.IdCausale = '') WHERE R.KOrdTT = %1\n"
                           " AND ( C.FlClasseRigo <> 2 OR ( C.FlClasseRigo = 2 AND ( C.FlEsportaBol = 1 OR "
                           "C.FlEsportaFat = 1 OR C.FlEsportaPak = 1 ) ) )")
                .arg(chiave));
        // One counter for each state from 0 to 3. A null state reads as 0, and a value outside the
        // range is not counted at all, not even in the total.
        int n[4] = {0, 0, 0, 0};
        while (q.next()) {
            const int s = q.value(0).toInt();
            if (s >= 0 && s <= 3)
                ++n[s];
        }
        const int tutte = n[0] + n[1] + n[2] + n[3];
        // The order of the tests matters: rows all in state 3 would also pass the test for 2, so 3
        // is tried first. Rows in 2, 3, 3 give 2; rows in 0, 2 give 1; rows in 0, 3 give 0,
        // because 3 alone does not count as progress. An order with no counted rows gets 0.
        int stato = 0;
        if (tutte == 0)
            stato = 0;
        else if (n[3] == tutte)
            stato = 3;
        else if (n[2] + n[3] == tutte)
            stato = 2;
        else
            stato = n[1] + n[2] > 0 ? 1 : 0;
        // An unchanged state is not written, which spares the dataset a needless edit and post.
        if (stato != InteroCampo(DsOrdT, QStringLiteral("FlStato"))) {
            if (!FlDocOrigine)
                DsOrdT->Edit();
            DsOrdT->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato);
            if (!FlDocOrigine)
                DsOrdT->Post();
        }
        // The commitment movements are refreshed even when the state did not change, since the
        // rows' quantities may have moved without altering it. A missing warehouse module counts
        // as a failure: the exception is caught below, shown to the user and returned as false.
        if (!DMIBMag() || !DMIBMag()->AggiornaMovImpegno(22, chiave, -1))
            throw EXError(QStringLiteral("Errore in aggiornamento movimenti impegno"));
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- customer orders

QString TDMISClv::OrdinamentoEvasione()
{
    // Up to three sort criteria come from the settings, in order of importance. With FlRicOrdine1
    // = 1, FlOrdRicOrdine1 = 1 and FlRicOrdine2 = 3 the result is "T.DataConsegna DESC, T.Anno,
    // T.Serie, T.Numero". A value outside 1 to 3 skips that criterion and the next one moves up.
    QStringList criteri;
    for (int i = 1; i <= 3; ++i) {
        const int c = ConfigTerzisti(QStringLiteral("FlRicOrdine%1").arg(i), 0);
        const bool disc = ConfigTerzisti(QStringLiteral("FlOrdRicOrdine%1").arg(i), 0) == 1;
        // The direction carries its own leading space and is empty for ascending. In the third
        // criterion the same marker stands after each of the three columns and arg fills them all,
        // so year, series and number turn round together.
        const QString d = disc ? QStringLiteral(" DESC") : QString();
        if (c == 1)
            criteri << QStringLiteral("T.DataConsegna") + d;
        else if (c == 2)
            criteri << QStringLiteral("T.DataDocumento") + d;
        else if (c == 3)
            criteri << QStringLiteral("T.Anno%1, T.Serie%1, T.Numero%1").arg(d);
    }
    // Without any criterion the rows come in their own order rather than after an empty ORDER BY.
    return criteri.isEmpty() ? QStringLiteral("R.KOrdiniCliR") : criteri.join(QStringLiteral(", "));
}

QString TDMISClv::TestoEvaOrdiniCli(const QString &IdProdotto)
{
    // Only rows of headers marked as selected and with a state below 2 are offered. The sort order
    // decides which orders are served first when CheckEvaOrdiniCli runs short of quantity. The
    // product code goes into the text through QuotedStrN, as there is no bound parameter.
    return QStringLiteral("SELECT R.*, T.*\nFROM t_SelOrdCliBR R\n"
                          "INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = R.KOrdiniCliT )\n"
                          "WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") +
           QuotedStrN(IdProdotto) + QStringLiteral("\nORDER BY ") + OrdinamentoEvasione();
}

bool TDMISClv::CheckEvaOrdiniCli(const QString &IdProdotto, double QtaEva, QStringList &ElencoRigheOrdini,
                                 TDataSet * /*tOrdiniTmpT*/, TDataSet * /*tOrdiniTmpR*/, TXQuery *qOrdiniTmp)
{
    // The quantity is spread over the customer orders in sort order until it runs out. False means
    // nothing was allocated: no product, a quantity that is zero at the configured decimals, or no
    // open rows. The list is added to and not cleared, so the caller decides whether it starts
    // empty.
    const int decQ = Formati().GetDecimali(fnQuantita);
    if (IdProdotto.isEmpty() || ConfrontaValori(decQ, QtaEva, 0) == 0)
        return false;
    qOrdiniTmp->Close();
    qOrdiniTmp->SetCommandText(TestoEvaOrdiniCli(IdProdotto));
    qOrdiniTmp->Open();
    if (qOrdiniTmp->Eof()) {
        qOrdiniTmp->Close();
        return false;
    }
    // With 10 to allocate and rows needing 4 and 8, the first takes 4 in full and leaves 6, the
    // second takes those 6 in part, and the loop ends. With 15 both are served in full and 3 are
    // left over.
    double resto = QtaEva;
    while (!qOrdiniTmp->Eof()) {
        const double daSpedire = NumeroCampo(qOrdiniTmp, QStringLiteral("QtaDaSpedire"));
        double presa = 0;
        int segno = 0;
        // The comparison is strict, so a remainder equal to what the row still needs counts as
        // full cover (2) and not as partial (1).
        if (ConfrontaValori(decQ, resto, daSpedire) < 0) {
            presa = resto;
            segno = 1;
        } else {
            presa = daSpedire;
            segno = 2;
        }
        // Rounding after each subtraction keeps binary residues from passing for a quantity still
        // to allocate.
        resto = Arrotonda(decQ, resto - presa);
        // Each entry is row key, quantity taken and mark, parted by #. The mark is 1 for a row
        // served in part and 2 for one served in full.
        ElencoRigheOrdini << QStringLiteral("%1#%2#%3")
                                 .arg(InteroCampo(qOrdiniTmp, QStringLiteral("KOrdiniCliR")))
                                 .arg(FloatToStr(presa))
                                 .arg(segno);
        if (ConfrontaValori(decQ, resto, 0) <= 0)
            break;
        qOrdiniTmp->Next();
    }
    qOrdiniTmp->Close();
    // What no order could take is reported under key 0 with mark 0, such as "0#3#0", so the
    // entries always add up to the quantity asked for.
    if (ConfrontaValori(decQ, resto, 0) > 0)
        ElencoRigheOrdini << QStringLiteral("0#%1#0").arg(FloatToStr(resto));
    return true;
}

// --------------------------------------------------------------------------- returns

int TDMISClv::CheckRientroFatturato(int KMovRieT)
{
    // The result tells how far a return has been invoiced: 0 when no row has the flag set, 1 when
    // some do and some do not, 2 when none is left at zero. Three rows at 0 and two at 1 give 1. A
    // return without rows gives 2, since none is waiting.
    QSqlQuery q(Database()->Connessione());
    q.prepare(QStringLiteral("SELECT FlGenFattura, COUNT( FlGenFattura )\nFROM CLVMovRientro\nWHERE KMovRieT = "
                             ":KMovRieT\nGROUP BY FlGenFattura"));
    q.bindValue(QStringLiteral(":KMovRieT"), KMovRieT);
    if (!q.exec())
        throw EDatabaseError(Database()->MessaggioErrore(QStringLiteral("la lettura dei rientri"), q.lastError()));
    int zero = 0, altri = 0;
    // Each group's count is added to one of the two totals, chosen by the conditional. COUNT on a
    // column skips nulls, so rows with a null flag add nothing to either total.
    while (q.next())
        (q.value(0).toInt() == 0 ? zero : altri) += q.value(1).toInt();
    if (zero == 0)
        return 2;
    return altri > 0 ? 1 : 0;
}

// --------------------------------------------------------------------------- price lists

const char *const TDMISClv::TestoCheckListini =
    "SELECT IdProdotto, IdUm, DataInizio, DataFine\nFROM CLVListini\nWHERE \n   IdFornitore = :IdFornitore AND\n"
    "      IdDivisa = :IdDivisa AND\n      IdProdotto = :IdProdotto AND\n      IdVariante = :IdVariante AND\n"
    "      IdFase = :IdFase AND\n      ( :FlQuantita = 0 OR :Quantita = Quantita ) \n"
    "ORDER BY DataInizio DESC, DataFine DESC";

// This is the transaction around RegistraListinoCLV, so the price rows are stored all together or
// not at all. The inner method already turns standard exceptions into false; the catch here covers
// anything else, so that the rollback below is still reached.
bool TDMISClv::RegistraVariazioniPrezzi(TDataSet *dsDatiPre)
{
    TXDatabase *db = Database();
    db->StartTransaction();
    bool fatto = false;
    try {
        fatto = RegistraListinoCLV(dsDatiPre);
    } catch (...) {
        fatto = false;
    }
    // A failed registration leaves none of its rows behind.
    if (fatto)
        db->Commit();
    else if (db->InTransaction())
        db->Rollback();
    return fatto;
}

// For each price row the steps are overlap check, closing of the open row, insertion. Rows are
// handled in dataset order and each sees those inserted before it, so several rows of one key must
// come with rising start dates. The method opens no transaction: called on its own, it would keep
// the rows written before a failure.
bool TDMISClv::RegistraListinoCLV(TDataSet *DsDatiPre)
{
    TXDatabase *db = Database();
    try {
        // At 0 the check looks at the prices of every quantity for the same key; otherwise only at
        // those with the same quantity, so that each quantity break has its own sequence of
        // periods.
        const int perQuantita = ConfigTerzisti(QStringLiteral("FlListiniQta"), 0);
        DsDatiPre->First();
        while (!DsDatiPre->Eof()) {
            auto t = [DsDatiPre](const char *c) { return TestoCampo(DsDatiPre, QString::fromLatin1(c)); };
            auto n = [DsDatiPre](const char *c) { return NumeroCampo(DsDatiPre, QString::fromLatin1(c)); };
            const TDateTime inizio = DataCampo(DsDatiPre, QStringLiteral("DataInizio"));
            const TDateTime fine = DataCampo(DsDatiPre, QStringLiteral("DataFine"));
            const double quantita = n("Quantita");
            // The overlap check: the latest start only.
            QSqlQuery c(db->Connessione());
            c.setForwardOnly(true);
            c.prepare(QString::fromUtf8(TestoCheckListini));
            c.bindValue(QStringLiteral(":IdFornitore"), t("IdFornitore"));
            c.bindValue(QStringLiteral(":IdDivisa"), t("IdDivisa"));
            c.bindValue(QStringLiteral(":IdProdotto"), t("IdProdotto"));
            c.bindValue(QStringLiteral(":IdVariante"), t("IdVariante"));
            c.bindValue(QStringLiteral(":IdFase"), t("IdFase"));
            c.bindValue(QStringLiteral(":FlQuantita"), perQuantita);
            c.bindValue(QStringLiteral(":Quantita"), static_cast<int>(quantita));
            if (!c.exec())
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("il controllo dei listini"), c.lastError()));
            // The statement sorts by start descending, so the first record is the latest period.
            // No record means the first price for this key, and there is nothing to check.
            if (c.next()) {
                const TDateTime vInizio = DataDaQDateTime(c.value(2).toDateTime());
                const TDateTime vFine = DataDaQDateTime(c.value(3).toDateTime());
                // The new period must start after the latest one, which must be either open or
                // already ended. Against an open row from day 100, a start on day 150 passes.
                // Against a row from 100 to 150 it is refused, because the end must come before
                // the new start and not fall on it.
                const bool passa = vInizio < inizio && (static_cast<int>(vFine) == FineAperta || vFine < inizio);
                if (!passa) {
                    // This message gives the user the clashing period. The exception that follows
                    // stops the whole registration, and its own shorter text is shown by the catch
                    // below.
                    MostraMessaggio(QStringLiteral("Data inizio validità <%1> non valida: è già stato trovato "
                                                   "l'articolo <%2> valido dal %3 al %4")
                                        .arg(GmaTerzisti(inizio), t("IdProdotto"), GmaTerzisti(vInizio), GmaTerzisti(vFine)),
                                    mtWarning, mbOK);
                    throw EXError(QStringLiteral("Errore in scrittura dati listino"));
                }
            }
            // The cursor is released before further statements run on the same connection, since
            // some drivers refuse a new statement while a result is still open.
            c.finish();
            // The open-ended row the new one follows ends the day before.
            QSqlQuery u(db->Connessione());
            // Only a row still open and not starting after the new one is closed. An open row from
            // day 100 followed by a start on day 150 gets 149 as its end. No row updated is not an
            // error, as a first price has nothing to close.
            u.prepare(QStringLiteral("UPDATE CLVListini SET DataFine = ? WHERE IdFornitore = ? AND IdDivisa = ? AND "
                                     "IdProdotto = ? AND IdVariante = ? AND IdFase = ? AND IdUm = ? AND Quantita = ? AND "
                                     "DataFine = ? AND DataInizio <= ?"));
            u.addBindValue(DataListino(inizio - 1));
            // The bindings are positional, so this list must keep the order of the columns in the
            // WHERE clause.
            for (const char *k : {"IdFornitore", "IdDivisa", "IdProdotto", "IdVariante", "IdFase", "IdUm"})
                u.addBindValue(t(k));
            u.addBindValue(quantita);
            u.addBindValue(DataListino(FineAperta));
            u.addBindValue(DataListino(inizio));
            if (!u.exec())
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la chiusura del listino"), u.lastError()));
            // The insertion has to follow the UPDATE: a new row that is itself open-ended
            // satisfies the same conditions and would be closed the day before its own start.
            QSqlQuery i(db->Connessione());
            i.prepare(QStringLiteral("INSERT INTO CLVListini (IdFornitore, IdVariante, IdFase, IdProdotto, Quantita, "
                                     "IdDivisa, IdUm, IdUm2, IdUm3, DataInizio, DataFine, Costo, CostoUM2, CostoUM3, "
                                     "CostoForfait, Sconto1, Sconto2, Sconto3, Sconto4, Sconto5) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            // Twenty values are bound in column order: these four, the quantity, four more texts,
            // two dates and nine numbers. A column added to the statement needs its binding at the
            // same place.
            for (const char *k : {"IdFornitore", "IdVariante", "IdFase", "IdProdotto"})
                i.addBindValue(t(k));
            i.addBindValue(quantita);
            for (const char *k : {"IdDivisa", "IdUm", "IdUm2", "IdUm3"})
                i.addBindValue(t(k));
            i.addBindValue(DataListino(inizio));
            i.addBindValue(DataListino(fine));
            for (const char *k : {"Costo", "CostoUM2", "CostoUM3", "CostoForfait", "Sconto1", "Sconto2", "Sconto3",
                                  "Sconto4", "Sconto5"})
                i.addBindValue(n(k));
            if (!i.exec())
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la scrittura del listino"), i.lastError()));
            DsDatiPre->Next();
        }
        // An empty dataset also ends here and counts as success.
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- order rows

bool TDMISClv::AggiornaRigoOT(int TipoOp, int /*TipoDoc*/, TDataSet *DsDocR, TDataSet *DsOrdR, TDataSet *DsOrdD,
                              TDataSet *qDetQta, double QtaOld, double QtaSaldoOld, bool FlImpegnatoDT,
                              bool FlOrdinatoDT, int IdMagazzinoDT)
{
    // A document row updates the order row it fulfils, or the order's detail row when the product
    // type is 1 and KOrdD is set. The fulfilled quantity is QuantitaEva on a detail and
    // QuantitaSpe on an order row. TipoOp 0 adds the document's quantities; otherwise the old ones
    // passed by the caller are taken away.
    const int tipoProdotto = InteroCampo(DsDocR, QStringLiteral("FlTipoProdotto"));
    const int kOrdD = InteroCampo(DsDocR, QStringLiteral("KOrdD"));
    const bool suDettaglio = tipoProdotto == 1 && kOrdD >= 1;
    TDataSet *target = suDettaglio ? DsOrdD : DsOrdR;
    const QString colonna = suDettaglio ? QStringLiteral("QuantitaEva") : QStringLiteral("QuantitaSpe");
    // The Locate also positions the target for everything that follows. A missing dataset or an
    // order row not found returns false without a message, unlike the failures further down.
    if (!target || !(suDettaglio ? DsOrdD->Locate(QStringLiteral("KOrdTD"), kOrdD, {})
                                 : DsOrdR->Locate(QStringLiteral("KOrdTR"), InteroCampo(DsDocR, QStringLiteral("KOrdR")), {})))
        return false;
    try {
        const int decQ = Formati().GetDecimali(fnQuantita);
        // The order's header and row are checked in the database before the target goes into edit.
        // The row's type is read there too, because the target may be a detail, which knows its
        // order row only through KOrdTR.
        QSqlQuery t = Database()->Esegui(
            QStringLiteral("SELECT COUNT(*) FROM CLVOrdiniTeste WHERE KOrdTT = %1").arg(InteroCampo(target, QStringLiteral("KOrdTT"))));
        if (!t.next() || t.value(0).toInt() == 0)
            throw EXError(QStringLiteral("Errore in lettura testa ordine"));
        QSqlQuery r = Database()->Esegui(
            QStringLiteral("SELECT TipoRigo FROM CLVOrdiniRighe WHERE KOrdTR = %1").arg(InteroCampo(target, QStringLiteral("KOrdTR"))));
        if (!r.next())
            throw EXError(QStringLiteral("Errore in lettura rigo ordine"));
        const int tipoRigoOrd = r.value(0).toInt();
        target->Edit();
        auto f = [target](const char *n) { return target->FieldByName(QString::fromLatin1(n)); };
        auto v = [target](const char *n) { return NumeroCampo(target, QString::fromLatin1(n)); };
        PTipoRigoDoc tr = LeggiTipoRigoDoc(22, QString(), tipoRigoOrd);
        // Rows of class 2 carry no quantity to follow, so only their state moves: 2 when the
        // document row closes them, 0 when it does not or when the operation is undone. The method
        // ends here and the quantity details are not touched. A type without configuration goes on
        // as an ordinary row.
        if (tipoProdotto == 0 && tr && tr->FlClasseRigo == 2) {
            f("FlStato")->SetAsInteger(TipoOp == 1 ? 0 : InteroCampo(DsDocR, QStringLiteral("FlSaldoRigo")) == 1 ? 2 : 0);
            target->Post();
            return true;
        }
        if (tipoProdotto == 0 || kOrdD >= 1) {
            TField *q = target->FieldByName(colonna);
            if (TipoOp == 0) {
                q->SetAsFloat(q->AsFloat() + NumeroCampo(DsDocR, QStringLiteral("Quantita")));
                f("QuantitaSal")->SetAsFloat(v("QuantitaSal") + NumeroCampo(DsDocR, QStringLiteral("QuantitaSaldo")));
                // The first shipment fixes the warehouse and its two flags on the order row; later
                // ones find it filled and leave it alone.
                if (tipoProdotto == 0 && InteroCampo(target, QStringLiteral("IdMagazzinoDDT")) == 0) {
                    f("IdMagazzinoDDT")->SetAsInteger(IdMagazzinoDT);
                    f("FlOrdinatoDDT")->SetAsInteger(FlOrdinatoDT ? 1 : 0);
                    f("FlImpegnatoDDT")->SetAsInteger(FlImpegnatoDT ? 1 : 0);
                }
            } else {
                // The amounts taken away are the old ones handed in by the caller, because the
                // document row may already hold new values.
                q->SetAsFloat(q->AsFloat() - QtaOld);
                f("QuantitaSal")->SetAsFloat(v("QuantitaSal") - QtaSaldoOld);
                // Once nothing is shipped any more, the warehouse and its flags are cleared, so
                // that the next shipment can set them again.
                if (tipoProdotto == 0 && ConfrontaValori(decQ, q->AsFloat(), 0) == 0) {
                    f("IdMagazzinoDDT")->SetAsInteger(0);
                    f("FlOrdinatoDDT")->SetAsInteger(0);
                    f("FlImpegnatoDDT")->SetAsInteger(0);
                }
            }
        }
        // The state is worked out from the quantities just written, so this must come after the
        // update above. With 10 ordered, 6 shipped and 1 cancelled, 3 remain and the state is 1;
        // with those 3 settled nothing remains and it is 2. Shipping more than ordered also counts
        // as complete.
        if (tipoProdotto == 0) {
            const double ord = v("QuantitaOrd");
            const double spe = v("QuantitaSpe");
            const double residuo = ord - spe - v("QuantitaAnn") - v("QuantitaSal");
            const bool completo = !(residuo > 0);
            f("FlStato")->SetAsInteger(completo ? 2 : spe <= 0 ? 0 : 1);
            if (completo) {
                // A complete row takes the full amounts instead of a share, so partial shipments
                // leave no rounding difference and settled or cancelled quantities do not lower
                // the amount. Otherwise the share follows the quantity: 6 shipped of 10 on an
                // amount of 100 gives 60.
                f("ImportoSpedito")->SetAsFloat(v("ImportoNN"));
                f("ControvSpedito")->SetAsFloat(v("ControValoreNN"));
            } else {
                // An order row of no quantity ships no amount.
                const bool zero = ConfrontaValori(decQ, ord, 0) == 0;
                f("ImportoSpedito")
                    ->SetAsFloat(zero ? 0 : Arrotonda(Formati().GetDecimali(fnValoreES), v("ImportoNN") * spe / ord));
                f("ControvSpedito")
                    ->SetAsFloat(zero ? 0 : Arrotonda(Formati().GetDecimali(fnValoreIT), v("ControValoreNN") * spe / ord));
            }
        }
        target->Post();

        // When the document row has a breakdown of its quantity, each line is carried over to the
        // order's own breakdown line, which it names in KDettDocEva. Lines that find no match are
        // passed over.
        if (qDetQta) {
            TXClientTable *det = TabellaClient(QStringLiteral("TRSDettQtaDoc"));
            ApriAggiornaDataSet(*det);
            if (!qDetQta->Active())
                qDetQta->Open();
            qDetQta->First();
            while (!qDetQta->Eof()) {
                if (det->Locate(QStringLiteral("KDettQta"), InteroCampo(qDetQta, QStringLiteral("KDettDocEva")), {})) {
                    const int tipo = InteroCampo(det, QStringLiteral("FlTipoDocumento"));
                    // A breakdown line is updated only if it belongs to the level being fulfilled:
                    // document type 22 for order rows, 97 for details. A product type other than 0
                    // without a detail key skips every line.
                    bool salta = ((tipoProdotto == 0 || kOrdD < 0) && tipo != 22) ||
                                 (tipoProdotto == 1 && kOrdD > 0 && tipo != 97) || (tipoProdotto != 0 && kOrdD < 1);
                    if (!salta) {
                        det->Edit();
                        const double dq = NumeroCampo(qDetQta, QStringLiteral("Quantita"));
                        const double spe = NumeroCampo(det, QStringLiteral("QuantitaSpe"));
                        if (TipoOp == 0) {
                            // If the document row closes the order row, the part not shipped is
                            // settled. With 10 on the line, 4 already shipped and 3 now, 7 are
                            // shipped and 3 settled. Without closure the settled quantity goes
                            // back to 0.
                            const double nuova = Arrotonda(decQ, spe + dq);
                            det->FieldByName(QStringLiteral("QuantitaSpe"))->SetAsFloat(nuova);
                            det->FieldByName(QStringLiteral("QuantitaSal"))
                                ->SetAsFloat(InteroCampo(DsDocR, QStringLiteral("FlSaldoRigo")) == 1
                                                 ? Arrotonda(decQ, NumeroCampo(det, QStringLiteral("Quantita")) - nuova)
                                                 : 0);
                        } else {
                            det->FieldByName(QStringLiteral("QuantitaSpe"))->SetAsFloat(Arrotonda(decQ, spe - dq));
                            det->FieldByName(QStringLiteral("QuantitaSal"))->SetAsFloat(0);
                        }
                        det->Post();
                    }
                }
                qDetQta->Next();
            }
        }
        return true;
    } catch (const std::exception &e) {
        // A failure before the Post leaves the target in edit. The change is cancelled so that the
        // caller's dataset is not left with half-updated fields.
        if (target->State() == dsEdit)
            target->Cancel();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- phase balances

QString TDMISClv::TestoMovMagSaldi(const QString &filtroMovimenti)
{
    // A movement gives one record for each of its breakdown lines of document type 199, or a
    // single record with its own quantity when it has none. The ORDER BY counts columns by
    // position, so a column inserted among the first eight would alter it. The first six sort keys
    // bring equal balances together for CalcolaSaldiMagazzinoFase, and the date then puts each
    // group's movements in time order.
    return QStringLiteral("SELECT M.KMagTR, M.IdProdotto, \n"
                          " COALESCE( D.IdVariante, '' ) AS IdVariante, COALESCE( D.Gruppo, '' ) AS Gruppo, "
                          "COALESCE( D.IdLotto, '' ) AS IdLotto,\n"
                          " M.IdFase, M.IdMagazzino1, M.DataMovimento, COALESCE( D.Quantita, M.Quantita, 0 ) AS Quantita,\n"
                          " M.Valore, M.IdCausale, A.IdUM1, M.Quantita AS QuantitaMov\n"
                          "FROM CLVMovMagazzino M\n"
                          "INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                          "LEFT JOIN DettQtaDoc D ON M.KMagTR = D.KRigoDoc AND D.FlTipoDocumento = 199\n"
                          "LEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto\n"
                          "WHERE M.IdFase <> '' AND C.FlGesFase = 1 AND ") +
           filtroMovimenti + QStringLiteral("\nORDER BY 2, 3, 4, 5, 6, 7, 8");
}

// The filter names the aliases M and A, so both forms must define them. SQL Server deletes through
// a join directly; elsewhere the rows to delete are picked by rowid in a subquery.
QString TDMISClv::TestoEliminaSaldi(bool sqlServer, const QString &filtroSaldi)
{
    if (sqlServer)
        return QStringLiteral("DELETE M\nFROM CLVEsistenzeArtFase M\nLEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto\n"
                              "WHERE ") +
               filtroSaldi;
    return QStringLiteral("DELETE FROM CLVEsistenzeArtFase WHERE rowid IN ( SELECT M.rowid FROM CLVEsistenzeArtFase M "
                          "LEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto WHERE ") +
           filtroSaldi + QStringLiteral(" )");
}

// Phase balances are rebuilt from the year's movements into the working table and compared with
// the stored ones, which are replaced only if FlAggiorna asks for it. The result is the number of
// differences found, even when they have just been corrected; 0 means the balances agree and -1
// that the calculation failed.
int TDMISClv::CalcolaSaldiMagazzinoFase(int Esercizio, const QString &IdProdotto, int IdMagazzino,
                                        const QString &CatMerceologica, bool FlAggiorna, TDataSet * /*TMPGiacenzelotti*/,
                                        TDataSet *TMPEsistenzeFasi)
{
    TXDatabase *db = Database();
    bool propria = false;
    TXClientTable *esist = nullptr;
    try {
        // The cast also yields null for a null argument, so a missing table and one of the wrong
        // kind end in the same message.
        auto *lavoro = dynamic_cast<TXTable *>(TMPEsistenzeFasi);
        if (!lavoro)
            throw EXError(QStringLiteral("Tabella di lavoro delle giacenze di fase non valida"));
        if (!SvuotaTabella(*lavoro, false, true))
            return -1;
        // Each condition ends in " AND ", whose five characters are chopped off once at the end.
        // The year is always there, so there is always something to chop.
        QString filtro = QStringLiteral(" M.Esercizio = %1 AND ").arg(Esercizio);
        if (!IdProdotto.isEmpty())
            filtro += QStringLiteral("M.IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" AND ");
        if (!CatMerceologica.isEmpty())
            filtro += QStringLiteral("ISNULL( A.IdCategoria, '' ) = ") + QuotedStrN(CatMerceologica) + QStringLiteral(" AND ");
        filtro.chop(5);
        // The two filters part here because the warehouse is IdMagazzino1 on movements and
        // IdMagazzino on balances. Warehouse 0 means all of them.
        QString filtroMov = filtro, filtroSaldi = filtro;
        if (IdMagazzino != 0) {
            filtroMov += QStringLiteral(" AND M.IdMagazzino1 = %1").arg(IdMagazzino);
            filtroSaldi += QStringLiteral(" AND M.IdMagazzino = %1").arg(IdMagazzino);
        }
        if (!DMIBMag())
            throw EXError(QStringLiteral("Modulo di magazzino non disponibile"));
        TDMIBMag &m = *DMIBMag();
        const int decValore = Formati().GetDecimali(fnValoreIT);
        const int decQ = Formati().GetDecimali(fnQuantita);

        TXQuery qMov;
        qMov.SetDatabase(db);
        qMov.SetCommandText(TestoMovMagSaldi(filtroMov));
        qMov.Open();
        Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), qMov.RecordCount());
        // The causals stay as they are for the whole walk: their flags are read once each.
        const TDMIBMag::TMemoCausaliFase memo(m);
        // The statement's columns found once; one it lacks reads as empty, as by name.
        const auto colonna = [&qMov](const char *c) { return qMov.FindField(QString::fromLatin1(c)); };
        TField *const cProdotto = colonna("IdProdotto"), *const cVariante = colonna("IdVariante"),
                      *const cGruppo = colonna("Gruppo"), *const cLotto = colonna("IdLotto"), *const cFase = colonna("IdFase"),
                      *const cMagazzino = colonna("IdMagazzino1"),
                      *const cQuantita = colonna("Quantita"), *const cValore = colonna("Valore"),
                      *const cUm = colonna("IdUM1"), *const cQuantitaMov = colonna("QuantitaMov"),
                      *const cCausale = colonna("IdCausale");
        // Both readers accept a column that was not found as well as a null value, giving an empty
        // text or 0.
        const auto testo = [](TField *f) { return f && !f->IsNull() ? f->AsString() : QString(); };
        const auto numero = [](TField *f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; };
        int passo = 0;
        QString chiavePrec;
        bool pendente = false;
        while (!qMov.Eof()) {
            TDatiLotti d;
            m.InitDatiLotto(d);
            d.Prodotto = testo(cProdotto);
            d.IdVariante = testo(cVariante);
            d.Gruppo = testo(cGruppo);
            d.IdLotto = testo(cLotto);
            d.IdFase = testo(cFase);
            d.IdMagazzino = InteroCampo(&qMov, QStringLiteral("IdMagazzino1"));
            // The separator is a character that codes do not normally contain, so that "A" with
            // "BC" and "AB" with "C" stay different keys.
            const QString chiave = QStringList{d.Prodotto, d.IdVariante, d.Gruppo, d.IdLotto, d.IdFase,
                                               testo(cMagazzino)}
                                       .join(QChar(1));
            // The records arrive sorted, so one balance row stays open for the whole group and is
            // posted only when the key changes. The comparison ignores case, so codes differing
            // only in case fall into one balance, as they do in the later check.
            if (!pendente || chiave.compare(chiavePrec, Qt::CaseInsensitive) != 0) {
                if (pendente)
                    lavoro->Post();
                lavoro->Append();
                lavoro->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(d.Prodotto);
                lavoro->FieldByName(QStringLiteral("IdVariante"))->SetAsString(d.IdVariante);
                lavoro->FieldByName(QStringLiteral("Gruppo"))->SetAsString(d.Gruppo);
                lavoro->FieldByName(QStringLiteral("IdLotto"))->SetAsString(d.IdLotto);
                lavoro->FieldByName(QStringLiteral("IdFase"))->SetAsString(d.IdFase);
                lavoro->FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(d.IdMagazzino);
                lavoro->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(Esercizio);
                pendente = true;
                chiavePrec = chiave;
            }
            d.DataDoc = DataCampo(&qMov, QStringLiteral("DataMovimento"));
            d.Quantita = numero(cQuantita);
            d.Valore = numero(cValore);
            d.IdUM = testo(cUm);
            // This is the quantity of the whole movement, while d.Quantita may be that of one
            // breakdown line. A movement of 10 worth 100 gives a line of 4 a value of 40. If the
            // whole quantity is zero the value stays as it is, which avoids a division by zero.
            const double qMovimento = numero(cQuantitaMov);
            // A detailed movement counts at its share of the value.
            if ((!d.IdVariante.isEmpty() || !d.Gruppo.isEmpty() || !d.IdLotto.isEmpty()) && ConfrontaValori(6, qMovimento, 0) != 0)
                d.Valore = Arrotonda(decValore, d.Valore / qMovimento * d.Quantita);
            // The causal's flags are applied to the row still open in the working table, with the
            // year given explicitly. One failure stops the whole calculation, as partial balances
            // would show up as false differences.
            if (!m.SCLV_AggiornaEsistenzeFasi(false, testo(cCausale), d, lavoro, true, false, Esercizio))
                throw EXError(QStringLiteral("Errore in aggiornamento giacenze"));
            Ui().ProgressoAvanza(++passo);
            qMov.Next();
        }
        // The last group has no following key to close it, so it is posted here; with no movements
        // there is nothing to post.
        if (pendente)
            lavoro->Post();
        qMov.Close();

        // The stored balances, their location emptied where the product is not kept by location.
        Ui().ProgressoInizio(QStringLiteral("Controllo saldi in corso. Attendere..."), 0);
        // Stored quantities are added up by key. Emptying the location can bring several stored
        // rows under one key, and their sum is what gets compared: rows of 3 and 5 count as 8.
        QHash<QString, double> memorizzati;
        QSqlQuery s = db->Esegui(QStringLiteral("SELECT M.IdProdotto, M.IdVariante, M.Gruppo, M.IdLotto, M.Esercizio, \n"
                                                "M.IdMagazzino, M.IdFase, M.Esistenza, M.ImpegnatoProd, M.OrdinatoProd\n"
                                                "FROM CLVEsistenzeArtFase M\n"
                                                "LEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto\nWHERE ") +
                                 filtroSaldi +
                                 QStringLiteral("\nORDER BY M.IdProdotto, M.IdVariante, M.Gruppo, M.IdLotto, M.IdFase, "
                                                "M.IdMagazzino, M.Esercizio"));
        // The key is upper-cased so that stored and computed rows match whatever their case. The
        // year is left out because the filter already fixes it.
        auto chiaveSaldo = [](const QString &p, const QString &v, const QString &g, const QString &l, const QString &f,
                              int mag) { return QStringList{p, v, g, l, f, QString::number(mag)}.join(QChar(1)).toUpper(); };
        while (s.next()) {
            const QString p = s.value(0).toString();
            const int mag = s.value(5).toInt();
            const QString gruppo = TestUbicazione(p, mag, -1) ? s.value(2).toString() : QString();
            memorizzati[chiaveSaldo(p, s.value(1).toString(), gruppo, s.value(3).toString(), s.value(6).toString(), mag)] +=
                s.value(7).toDouble();
        }
        // Only the quantity on hand is compared, at the configured decimals. With A = 5 and B = 2
        // computed against A = 5, C = 1 and D = 0 stored, there are two differences: B is not
        // stored and C has no movements. D is ignored, as a stored zero without movements says
        // nothing wrong.
        int differenze = 0;
        QSet<QString> lavorate;
        lavoro->First();
        while (!lavoro->Eof()) {
            auto t = [lavoro](const char *c) { return TestoCampo(lavoro, QString::fromLatin1(c)); };
            const QString k = chiaveSaldo(t("IdProdotto"), t("IdVariante"), t("Gruppo"), t("IdLotto"), t("IdFase"),
                                          InteroCampo(lavoro, QStringLiteral("IdMagazzino")));
            // The computed keys are kept so that the second loop can pick out the stored balances
            // that no movement accounts for.
            lavorate.insert(k);
            const auto it = memorizzati.constFind(k);
            if (it == memorizzati.constEnd() ||
                ConfrontaValori(decQ, it.value(), NumeroCampo(lavoro, QStringLiteral("Esistenza"))) != 0)
                ++differenze;
            lavoro->Next();
        }
        for (auto it = memorizzati.constBegin(); it != memorizzati.constEnd(); ++it)
            if (ConfrontaValori(decQ, it.value(), 0) != 0 && !lavorate.contains(it.key()))
                ++differenze;

        if (FlAggiorna && differenze != 0) {
            esist = TabellaClient(QStringLiteral("TRSEsistenzeArtFase"));
            ApriAggiornaDataSet(*esist);
            // A transaction is opened only if the caller has none; otherwise the changes stay in
            // the caller's and are confirmed or undone there.
            propria = !db->InTransaction();
            if (propria)
                db->StartTransaction();
            // The deletion uses the same filter as the comparison, so exactly the balances just
            // checked make way for the computed ones. It must come before the insertion, or the
            // new rows would meet the old ones under the same key.
            db->ExecuteDirect(TestoEliminaSaldi(db->TipoDataBase() == tdbSQLServer, filtroSaldi));
            Ui().ProgressoInizio(QStringLiteral("Aggiornamento dati in corso. Attendere..."), 0);
            lavoro->First();
            while (!lavoro->Eof()) {
                esist->Append();
                // Fields are copied by name: those the balance table lacks are skipped, and nulls
                // are not written, so the destination keeps whatever Append gave it.
                for (TField *campo : lavoro->Fields()) {
                    TField *dest = esist->FindField(campo->FieldName());
                    if (dest && !campo->IsNull())
                        dest->SetAsVariant(campo->AsVariant());
                }
                esist->Post();
                lavoro->Next();
            }
            if (propria) {
                propria = false;
                db->Commit();
            }
        }
        Ui().ProgressoFine();
        return differenze;
    } catch (const std::exception &e) {
        Ui().ProgressoFine();
        // The pointer is set only once the update has begun, so a failure during the calculation
        // has no table to cancel or close.
        if (esist)
            AnnullaChiudiDataSet(*esist);
        // Only a transaction opened here is rolled back. In the caller's transaction the -1 is the
        // signal to undo the work.
        if (propria && db->InTransaction())
            db->Rollback();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return -1;
    }
}

// --------------------------------------------------------------------------- document rows

void TDMISClv::LeggiDatiFaseDoc(int TipoDoc, TDataSet *DST, TDataSet *DSR, bool FlAggiorna)
{
    // The phase's cost data are copied onto the document row. The row must already be in edit or
    // insert, because its fields are assigned without opening it; in any other state, or without a
    // phase, nothing happens.
    const QString fase = TestoCampo(DSR, QStringLiteral("IdFase"));
    if (fase.isEmpty() || (DSR->State() != dsEdit && DSR->State() != dsInsert))
        return;
    QSqlQuery q(Database()->Connessione());
    q.prepare(QStringLiteral("SELECT * FROM CLVFasi WHERE IdFase = ?"));
    q.addBindValue(fase);
    if (!q.exec())
        throw EDatabaseError(Database()->MessaggioErrore(QStringLiteral("la lettura della fase"), q.lastError()));
    // A phase that is not in the table leaves the row as it was, without an error; only a failing
    // query raises one, and it goes to the caller.
    if (!q.next())
        return;
    const QSqlRecord r = q.record();
    // A column missing from the table reads as empty, the same as one not filled in, so the tests
    // below handle both alike.
    auto valore = [&r](const char *c) {
        const int i = r.indexOf(QString::fromLatin1(c));
        return i < 0 ? QString() : r.value(i).toString();
    };
    // The setting chooses what the row receives: the cost type when it is not 0, otherwise the
    // phase's account directly. In both cases an empty value in the phase does not overwrite what
    // the row already holds.
    if (ConfigTerzisti(QStringLiteral("FlGesContropart"), 0) != 0) {
        if (!valore("IdTipoCosto").isEmpty()) {
            DSR->FieldByName(QStringLiteral("IdTipoCosto"))->SetAsString(valore("IdTipoCosto"));
            if (FlAggiorna)
                ImpostaContiRigoDoc(TipoDoc, DST, DSR);
        }
    } else if (!valore("IdContoCosto").isEmpty()) {
        // The account and its type are written together, on the strength of IdContoCosto alone, so
        // the row never pairs a new account with the type of the old one.
        DSR->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(valore("IdContoCostoTp"));
        DSR->FieldByName(QStringLiteral("IdConto"))->SetAsString(valore("IdContoCosto"));
    }
}
