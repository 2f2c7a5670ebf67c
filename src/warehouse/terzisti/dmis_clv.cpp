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

#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
QPointer<TDMISClv> FDMISClv;

TDMIBClv &Cicli()
{
    if (!DMIBClv())
        throw EXError(QStringLiteral("Modulo dei cicli di lavorazione non disponibile"));
    return *DMIBClv();
}

int ConfigTerzisti(const QString &chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SCLV"), QStringLiteral("01"), chiave, predefinito)
                       : predefinito;
}

QString DataListino(TDateTime d) { return QDateTimeDaData(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString GmaTerzisti(TDateTime d)
{
    QString t;
    DataInTesto(8, t, d);
    return t;
}

constexpr double FineAperta = 73415; // 31/12/2100
} // namespace

TDMISClv::TDMISClv(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISClv"));
    FDMISClv = this;
}

TDMISClv::~TDMISClv()
{
    if (FDMISClv == this)
        FDMISClv = nullptr;
}

TDMISClv *DMISClv() { return FDMISClv; }

TXDatabase *TDMISClv::Database() const { return DatabaseModulo(FDatabase); }

// --------------------------------------------------------------------------- forwarders

bool TDMISClv::AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                     TDataSet *tEsistenzeFasi, bool FlTrattaQta, bool FlTrattaDati)
{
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
    try {
        if (!FlDocOrigine && !DsOrdT->Locate(QStringLiteral("KOrdTT"), KOrdT, {}))
            return false;
        const int chiave = InteroCampo(DsOrdT, QStringLiteral("KOrdTT"));
        QSqlQuery q = Database()->Esegui(
            QStringLiteral("SELECT R.FLStato FROM CLVOrdiniRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo AND "
                           "C.FlTipoDocumento = 22 AND C.IdCausale = '') WHERE R.KOrdTT = %1\n"
                           " AND ( C.FlClasseRigo <> 2 OR ( C.FlClasseRigo = 2 AND ( C.FlEsportaBol = 1 OR "
                           "C.FlEsportaFat = 1 OR C.FlEsportaPak = 1 ) ) )")
                .arg(chiave));
        int n[4] = {0, 0, 0, 0};
        while (q.next()) {
            const int s = q.value(0).toInt();
            if (s >= 0 && s <= 3)
                ++n[s];
        }
        const int tutte = n[0] + n[1] + n[2] + n[3];
        int stato = 0;
        if (tutte == 0)
            stato = 0;
        else if (n[3] == tutte)
            stato = 3;
        else if (n[2] + n[3] == tutte)
            stato = 2;
        else
            stato = n[1] + n[2] > 0 ? 1 : 0;
        if (stato != InteroCampo(DsOrdT, QStringLiteral("FlStato"))) {
            if (!FlDocOrigine)
                DsOrdT->Edit();
            DsOrdT->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato);
            if (!FlDocOrigine)
                DsOrdT->Post();
        }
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
    QStringList criteri;
    for (int i = 1; i <= 3; ++i) {
        const int c = ConfigTerzisti(QStringLiteral("FlRicOrdine%1").arg(i), 0);
        const bool disc = ConfigTerzisti(QStringLiteral("FlOrdRicOrdine%1").arg(i), 0) == 1;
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
    return QStringLiteral("SELECT R.*, T.*\nFROM t_SelOrdCliBR R\n"
                          "INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = R.KOrdiniCliT )\n"
                          "WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") +
           QuotedStrN(IdProdotto) + QStringLiteral("\nORDER BY ") + OrdinamentoEvasione();
}

bool TDMISClv::CheckEvaOrdiniCli(const QString &IdProdotto, double QtaEva, QStringList &ElencoRigheOrdini,
                                 TDataSet * /*tOrdiniTmpT*/, TDataSet * /*tOrdiniTmpR*/, TXQuery *qOrdiniTmp)
{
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
    double resto = QtaEva;
    while (!qOrdiniTmp->Eof()) {
        const double daSpedire = NumeroCampo(qOrdiniTmp, QStringLiteral("QtaDaSpedire"));
        double presa = 0;
        int segno = 0;
        if (ConfrontaValori(decQ, resto, daSpedire) < 0) {
            presa = resto;
            segno = 1;
        } else {
            presa = daSpedire;
            segno = 2;
        }
        resto = Arrotonda(decQ, resto - presa);
        ElencoRigheOrdini << QStringLiteral("%1#%2#%3")
                                 .arg(InteroCampo(qOrdiniTmp, QStringLiteral("KOrdiniCliR")))
                                 .arg(FloatToStr(presa))
                                 .arg(segno);
        if (ConfrontaValori(decQ, resto, 0) <= 0)
            break;
        qOrdiniTmp->Next();
    }
    qOrdiniTmp->Close();
    if (ConfrontaValori(decQ, resto, 0) > 0)
        ElencoRigheOrdini << QStringLiteral("0#%1#0").arg(FloatToStr(resto));
    return true;
}

// --------------------------------------------------------------------------- returns

int TDMISClv::CheckRientroFatturato(int KMovRieT)
{
    QSqlQuery q(Database()->Connessione());
    q.prepare(QStringLiteral("SELECT FlGenFattura, COUNT( FlGenFattura )\nFROM CLVMovRientro\nWHERE KMovRieT = "
                             ":KMovRieT\nGROUP BY FlGenFattura"));
    q.bindValue(QStringLiteral(":KMovRieT"), KMovRieT);
    if (!q.exec())
        throw EDatabaseError(Database()->MessaggioErrore(QStringLiteral("la lettura dei rientri"), q.lastError()));
    int zero = 0, altri = 0;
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

bool TDMISClv::RegistraListinoCLV(TDataSet *DsDatiPre)
{
    TXDatabase *db = Database();
    try {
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
            if (c.next()) {
                const TDateTime vInizio = DataDaQDateTime(c.value(2).toDateTime());
                const TDateTime vFine = DataDaQDateTime(c.value(3).toDateTime());
                const bool passa = vInizio < inizio && (static_cast<int>(vFine) == FineAperta || vFine < inizio);
                if (!passa) {
                    MostraMessaggio(QStringLiteral("Data inizio validità <%1> non valida: è già stato trovato "
                                                   "l'articolo <%2> valido dal %3 al %4")
                                        .arg(GmaTerzisti(inizio), t("IdProdotto"), GmaTerzisti(vInizio), GmaTerzisti(vFine)),
                                    mtWarning, mbOK);
                    throw EXError(QStringLiteral("Errore in scrittura dati listino"));
                }
            }
            c.finish();
            // The open-ended row the new one follows ends the day before.
            QSqlQuery u(db->Connessione());
            u.prepare(QStringLiteral("UPDATE CLVListini SET DataFine = ? WHERE IdFornitore = ? AND IdDivisa = ? AND "
                                     "IdProdotto = ? AND IdVariante = ? AND IdFase = ? AND IdUm = ? AND Quantita = ? AND "
                                     "DataFine = ? AND DataInizio <= ?"));
            u.addBindValue(DataListino(inizio - 1));
            for (const char *k : {"IdFornitore", "IdDivisa", "IdProdotto", "IdVariante", "IdFase", "IdUm"})
                u.addBindValue(t(k));
            u.addBindValue(quantita);
            u.addBindValue(DataListino(FineAperta));
            u.addBindValue(DataListino(inizio));
            if (!u.exec())
                throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la chiusura del listino"), u.lastError()));
            QSqlQuery i(db->Connessione());
            i.prepare(QStringLiteral("INSERT INTO CLVListini (IdFornitore, IdVariante, IdFase, IdProdotto, Quantita, "
                                     "IdDivisa, IdUm, IdUm2, IdUm3, DataInizio, DataFine, Costo, CostoUM2, CostoUM3, "
                                     "CostoForfait, Sconto1, Sconto2, Sconto3, Sconto4, Sconto5) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
