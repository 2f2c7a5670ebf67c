// Copies of a customer's or supplier's registry data to another account.
#include "registries/dmib_bas.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <QSet>

namespace
{

// What a customer passes on to an account made from it: never keys, ledger accounts, price list,
// exemption and intent-letter data, causals and copies, dates or transfer columns.
const QStringList &CampiCopiaClienti()
{
    static const QStringList campi = {
        QStringLiteral("RagioneSociale"), QStringLiteral("DatiAggiuntivi"), QStringLiteral("Indirizzo"),
        QStringLiteral("Indirizzo2"), QStringLiteral("IdCap"), QStringLiteral("Localita"),
        QStringLiteral("IdProvincia"), QStringLiteral("IdNazione"), QStringLiteral("IdIso"),
        QStringLiteral("PartitaIVA"), QStringLiteral("CodiceFiscale"), QStringLiteral("IdStato"),
        QStringLiteral("IdContoAlterTp"), QStringLiteral("IdContoAlter"), QStringLiteral("Telefono1"),
        QStringLiteral("Telefono2"), QStringLiteral("TelCellulare"), QStringLiteral("TelFax"),
        QStringLiteral("Telex"), QStringLiteral("EMail"), QStringLiteral("IndirizzoWEB"),
        QStringLiteral("Referente"), QStringLiteral("IdLingua"), QStringLiteral("IdBanca"),
        QStringLiteral("IdAgenzia"), QStringLiteral("IdPagamento"), QStringLiteral("IdEsclusione"),
        QStringLiteral("IdAttivita"), QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"),
        QStringLiteral("IdDivisa"), QStringLiteral("IdZona"), QStringLiteral("IdZonaConsegna"),
        QStringLiteral("IdSpedizione1"), QStringLiteral("IdSpedizione2"), QStringLiteral("IdTipoTrasporto"),
        QStringLiteral("IdPorto"), QStringLiteral("IdGruppo"), QStringLiteral("FlRaggEffetti"),
        QStringLiteral("FlRaggFattura"), QStringLiteral("FlStPrezzoBolla"), QStringLiteral("FlStProdotto"),
        QStringLiteral("FlSpeseIncasso"), QStringLiteral("FlSpeseBolli"), QStringLiteral("FlSpeseBolliEse"),
        QStringLiteral("Sconto1"), QStringLiteral("Sconto2"), QStringLiteral("Sconto3"),
        QStringLiteral("Sconto4"), QStringLiteral("Sconto5"), QStringLiteral("ScontoRigo1"),
        QStringLiteral("ScontoRigo2"), QStringLiteral("ScontoRigo3"), QStringLiteral("ScontoRigo4"),
        QStringLiteral("ScontoRigo5"), QStringLiteral("Note01"), QStringLiteral("Note02"),
        QStringLiteral("NoteSpedizione"), QStringLiteral("FlAttivaBlocco"), QStringLiteral("FlStLottiOrd"),
        QStringLiteral("FlStLottiDdt"), QStringLiteral("FlStLottiFat"), QStringLiteral("FlPrivato"),
        QStringLiteral("LuogoNascita"), QStringLiteral("DataNascita"), QStringLiteral("Sesso"),
        QStringLiteral("IdProvNascita"), QStringLiteral("RifColore"), QStringLiteral("GiornoEsclAgosto"),
        QStringLiteral("GiornoEsclDicembre"), QStringLiteral("GiornoFissoPag"), QStringLiteral("IdContoBonifici"),
    };
    return campi;
}

const QStringList &CampiCopiaFornitori()
{
    static const QStringList campi = [] {
        QStringList c = CampiCopiaClienti();
        c.removeAll(QStringLiteral("RifColore"));
        c.removeAll(QStringLiteral("IdContoBonifici"));
        c << QStringLiteral("IdContoPresent") << QStringLiteral("Allegati");
        return c;
    }();
    return campi;
}

const QStringList &CampiCopiaContatti()
{
    static const QStringList campi = {
        QStringLiteral("Progressivo"), QStringLiteral("RagioneSociale"), QStringLiteral("DatiAggiuntivi"),
        QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo2"), QStringLiteral("IdCap"),
        QStringLiteral("Localita"), QStringLiteral("IdProvincia"), QStringLiteral("IdNazione"),
        QStringLiteral("Telefono1"), QStringLiteral("Telefono2"), QStringLiteral("TelCellulare"),
        QStringLiteral("TelFax"), QStringLiteral("Telex"), QStringLiteral("EMail"),
        QStringLiteral("IndirizzoWEB"), QStringLiteral("Referente"), QStringLiteral("Note01"),
        QStringLiteral("Note02"), QStringLiteral("Qualifica"),
    };
    return campi;
}

// Agents, delivery zone, causals and copies, the administrative destination and the sending
// flags stay with the source account.
const QStringList &CampiCopiaDestinazioni()
{
    static const QStringList campi = {
        QStringLiteral("IdDestinazione"), QStringLiteral("RagioneSociale"), QStringLiteral("DatiAggiuntivi"),
        QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo2"), QStringLiteral("IdCap"),
        QStringLiteral("Localita"), QStringLiteral("IdProvincia"), QStringLiteral("IdNazione"),
        QStringLiteral("Telefono1"), QStringLiteral("Telefono2"), QStringLiteral("TelCellulare"),
        QStringLiteral("TelFax"), QStringLiteral("Telex"), QStringLiteral("EMail"),
        QStringLiteral("IndirizzoWEB"), QStringLiteral("Referente"), QStringLiteral("IdBanca"),
        QStringLiteral("IdAgenzia"), QStringLiteral("IdPagamento"), QStringLiteral("IdEsclusione"),
        QStringLiteral("IdAttivita"), QStringLiteral("IdDivisa"), QStringLiteral("IdZona"),
        QStringLiteral("IdSpedizione1"), QStringLiteral("IdSpedizione2"), QStringLiteral("IdTipoTrasporto"),
        QStringLiteral("IdPorto"), QStringLiteral("IdListino"), QStringLiteral("Note"),
        QStringLiteral("NoteSpedizione"), QStringLiteral("FlTipo"), QStringLiteral("IdEsenzione"),
        QStringLiteral("IdIsoINTRA"), QStringLiteral("PartitaIVAINTRA"),
    };
    return campi;
}

QString TestoErrore(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

bool TDMIBbas::CopiaAnagrafica(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                               QString &ErrMsg)
{
    ErrMsg.clear();
    try {
        if (!tAnagrafica)
            throw EXError(QStringLiteral("Anagrafica di destinazione non indicata"));
        if (tAnagrafica->State() != dsEdit && tAnagrafica->State() != dsInsert)
            tAnagrafica->Append();
        if (tAnagrafica->State() != dsInsert)
            return true;
        const QString tipo = IdContoTp.trimmed().toUpper();
        const bool clienti = tipo == QLatin1String("CL");
        if (!clienti && tipo != QLatin1String("FO"))
            return true;
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        TXSQLDataSet origine;
        origine.SetSQLConnection(db);
        origine.SetCommandText(clienti ? QStringLiteral("SELECT * FROM Clienti WHERE IdConto = :IdConto")
                                       : QStringLiteral("SELECT * FROM Fornitori WHERE IdConto = :IdConto"));
        origine.Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto.trimmed());
        origine.Open();
        if (!origine.Eof()) {
            for (const QString &nome : clienti ? CampiCopiaClienti() : CampiCopiaFornitori()) {
                TField *da = origine.FindField(nome);
                TField *a = tAnagrafica->FindField(nome);
                if (!da || !a)
                    continue;
                try {
                    a->SetAsVariant(da->AsVariant());
                } catch (const std::exception &) {
                    // A value the target refuses (too long, out of its list) leaves the field as the
                    // user would find it on a new record.
                }
            }
        }
        origine.Close();
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoErrore(e);
        return false;
    }
}

bool TDMIBbas::CopiaRighe(const QString &Tabella, const QString &Condizione, const QStringList &Campi,
                          const QString &IdContoTpDa, const QString &IdContoDa, const QString &IdContoTpA,
                          const QString &IdContoA, QString &ErrMsg)
{
    ErrMsg.clear();
    try {
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        QStringList colonne;
        db->GetFieldNames(Tabella, colonne);
        if (colonne.isEmpty())
            throw EXError(QStringLiteral("Tabella ") + Tabella + QStringLiteral(" non trovata"));
        QSet<QString> presenti;
        for (const QString &c : colonne)
            presenti.insert(c.toLower());
        QStringList copiati;
        for (const QString &c : Campi)
            if (presenti.contains(c.toLower()))
                copiati << c;
        const bool conData = presenti.contains(QStringLiteral("datacreazione"));

        // One statement with every value bound: a code never becomes part of the SQL, and the rows
        // are written together or not at all.
        QString sql = QStringLiteral("INSERT INTO ") + Tabella + QStringLiteral(" (IdContoTp, IdConto");
        if (conData)
            sql += QStringLiteral(", DataCreazione");
        for (const QString &c : copiati)
            sql += QStringLiteral(", ") + c;
        sql += QStringLiteral(")\nSELECT :IdContoTpA, :IdContoA");
        if (conData)
            sql += QStringLiteral(", :DataCreazione");
        for (const QString &c : copiati)
            sql += QStringLiteral(", ") + c;
        sql += QStringLiteral("\nFROM ") + Tabella + QStringLiteral("\nWHERE ") + Condizione +
               QStringLiteral(" AND IdContoTp = :IdContoTp AND IdConto = :IdConto");

        TXSQLDataSet q;
        q.SetSQLConnection(db);
        q.SetCommandText(sql);
        q.Params.ParamByName(QStringLiteral("IdContoTpA")).SetAsString(IdContoTpA.trimmed());
        q.Params.ParamByName(QStringLiteral("IdContoA")).SetAsString(IdContoA.trimmed());
        q.Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(IdContoTpDa.trimmed());
        q.Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdContoDa.trimmed());
        if (conData) {
            const TDateTime oggi = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
            q.Params.ParamByName(QStringLiteral("DataCreazione")).SetAsDateTime(oggi);
        }
        q.ExecSQL();
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoErrore(e);
        return false;
    }
}

bool TDMIBbas::CopiaAnagraficaContatti(const QString &IdContoTpDa, const QString &IdContoDa,
                                       const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    return CopiaRighe(QStringLiteral("Contatti"), QStringLiteral("DataObsoleto IS NULL"), CampiCopiaContatti(),
                      IdContoTpDa, IdContoDa, IdContoTpA, IdContoA, ErrMsg);
}

bool TDMIBbas::CopiaAnagraficaDestinazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                           const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    return CopiaRighe(QStringLiteral("Destinazioni"), QStringLiteral("DataObsoleto IS NULL AND FlUtilizzo = 0"),
                      CampiCopiaDestinazioni(), IdContoTpDa, IdContoDa, IdContoTpA, IdContoA, ErrMsg);
}
