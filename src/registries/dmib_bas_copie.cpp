// Copies of a customer's or supplier's registry data to another account: the registry record, its
// destinations, contact persons, document recipients, recurring services and materials. The fields
// each copy passes on are tables of facts by source table; a field the target lacks is left out.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <functional>
#include <utility>
#include <vector>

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

// The document recipients: who receives which document, how, with which text.
const QStringList &CampiCopiaRecapiti()
{
    static const QStringList campi = {
        QStringLiteral("IdDestinazione"), QStringLiteral("FlTipoDocumento"), QStringLiteral("Nominativo"),
        QStringLiteral("FlTipoInvio"),    QStringLiteral("Recapito"),        QStringLiteral("ElencoCC"),
        QStringLiteral("IdTesto"),        QStringLiteral("FlRecapitoDefault"), QStringLiteral("FlUtilizzo"),
    };
    return campi;
}

// The materials of a customer or subcontractor: the product and its variant; the account is the
// target's.
const QStringList &CampiCopiaMateriali()
{
    static const QStringList campi = {QStringLiteral("IdProdotto"), QStringLiteral("IdVariante")};
    return campi;
}

// The listed fields that both the source and the target have, paired once for all the rows.
std::vector<std::pair<TField *, TField *>> CoppieCampi(TDataSet &destinazione, TDataSet &origine,
                                                       const QStringList &campi)
{
    std::vector<std::pair<TField *, TField *>> coppie;
    for (const QString &nome : campi)
        if (TField *da = origine.FindField(nome))
            if (TField *a = destinazione.FindField(nome))
                coppie.emplace_back(da, a);
    return coppie;
}

// A value the target refuses (too long, out of its list) leaves the field as a new record has it.
void CopiaCoppie(const std::vector<std::pair<TField *, TField *>> &coppie)
{
    for (const auto &[da, a] : coppie) {
        try {
            a->SetAsVariant(da->AsVariant());
        } catch (const std::exception &) {
        }
    }
}

// Each listed field the target has, by name.
void CopiaCampiElencati(TDataSet &destinazione, TDataSet &origine, const QStringList &campi)
{
    CopiaCoppie(CoppieCampi(destinazione, origine, campi));
}

void ImpostaCampo(TDataSet &ds, const QString &nome, const QVariant &valore)
{
    if (TField *f = ds.FindField(nome))
        f->SetAsVariant(valore);
}

// Recipients of these document kinds do not follow an account that changes kind: a supplier gets
// no sales documents, a customer no subcontracting ones.
bool RecapitoEscluso(const QString &tipoDestinazione, int tipoDocumento)
{
    if (BbasComune::StessoCodice(tipoDestinazione, QStringLiteral("FO")))
        return tipoDocumento == 0 || tipoDocumento == 1 || tipoDocumento == 3 || tipoDocumento == 101 ||
               tipoDocumento == 300;
    if (BbasComune::StessoCodice(tipoDestinazione, QStringLiteral("CL")))
        return tipoDocumento == 20 || tipoDocumento == 22;
    return false;
}

// Orders and offers become the other side's: a customer's order is a supplier's order.
int TipoDocumentoRecapito(const QString &tipoDestinazione, int tipoDocumento)
{
    if (BbasComune::StessoCodice(tipoDestinazione, QStringLiteral("FO"))) {
        if (tipoDocumento == 2)
            return 12;
        if (tipoDocumento == 4)
            return 14;
    } else if (BbasComune::StessoCodice(tipoDestinazione, QStringLiteral("CL"))) {
        if (tipoDocumento == 12)
            return 2;
        if (tipoDocumento == 14)
            return 4;
    }
    return tipoDocumento;
}

} // namespace

// One copy of related rows: where they are read, where they go, what passes on.
struct TDMIBbas::TCopiaRighe {
    QString Origine;      // the module's reading dataset
    QString Destinazione; // the module's client table
    std::function<void(TXSQLDataSet &)> Parametri;
    const QStringList *Campi = nullptr; // null: every field but the first, protected ones too
    std::function<bool(TDataSet &origine)> Salta;
    std::function<void(TDataSet &origine, TDataSet &destinazione)> Completa;
};

bool TDMIBbas::CopiaRighe(const TCopiaRighe &copia, QString &ErrMsg)
{
    ErrMsg.clear();
    TXDatabase *db = Database();
    TXClientTable *destinazione = nullptr;
    bool propria = false;
    try {
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        TXSQLDataSet *origine = SQL(copia.Origine);
        destinazione = TabellaClient(copia.Destinazione);
        // A company without the table says so by its name, not by the server's words.
        QStringList colonne;
        db->GetFieldNames(destinazione->XTableName(), colonne);
        if (colonne.isEmpty())
            throw EXError(QStringLiteral("Tabella ") + destinazione->XTableName() + QStringLiteral(" non trovata"));
        ApriAggiornaDataSet(*destinazione);
        origine->Close();
        copia.Parametri(*origine);
        origine->Open();
        // Alone, the copy is whole or nothing; inside the caller's transaction the caller decides.
        propria = !db->InTransaction();
        if (propria)
            db->StartTransaction();
        // The fields are the same for every row: paired once.
        const auto coppie = copia.Campi ? CoppieCampi(*destinazione, *origine, *copia.Campi)
                                        : std::vector<std::pair<TField *, TField *>>();
        for (; !origine->Eof(); origine->Next()) {
            if (copia.Salta && copia.Salta(*origine))
                continue;
            destinazione->Append();
            if (copia.Campi)
                CopiaCoppie(coppie);
            else
                CopiaCampiDataSet(*destinazione, *origine, 1, origine->FieldCount() - 1, true);
            copia.Completa(*origine, *destinazione);
            destinazione->Post();
        }
        origine->Close();
        if (propria) {
            propria = false;
            db->Commit();
        }
        destinazione->Close();
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        if (destinazione) {
            try {
                AnnullaChiudiDataSet(*destinazione);
            } catch (const std::exception &) {
            }
        }
        if (propria && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}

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
        if (!Database())
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        TXlkTable *origine = Lookup(clienti ? QStringLiteral("lkCopiaClienti") : QStringLiteral("lkCopiaFornitori"));
        // The account as it is now, not as an earlier copy read it.
        origine->Close();
        if (origine->Locate(QStringLiteral("IdConto"), IdConto.trimmed(), {}))
            CopiaCampiElencati(*tAnagrafica, *origine, clienti ? CampiCopiaClienti() : CampiCopiaFornitori());
        origine->Close();
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        return false;
    }
}

namespace
{

// The rows of the account the source reads, and the target account with the working date as the
// rows' creation date.
std::function<void(TXSQLDataSet &)> ParametriConto(const QString &tipo, const QString &conto)
{
    return [tipo, conto](TXSQLDataSet &q) {
        q.Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(tipo.trimmed());
        q.Params.ParamByName(QStringLiteral("IdConto")).SetAsString(conto.trimmed());
    };
}

std::function<void(TDataSet &, TDataSet &)> ContoDestinazione(const QString &tipo, const QString &conto)
{
    return [tipo, conto](TDataSet &, TDataSet &d) {
        ImpostaCampo(d, QStringLiteral("IdContoTp"), tipo.trimmed());
        ImpostaCampo(d, QStringLiteral("IdConto"), conto.trimmed());
        ImpostaCampo(d, QStringLiteral("DataCreazione"), BbasComune::DataLavoro());
    };
}

} // namespace

bool TDMIBbas::CopiaAnagraficaDestinazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                           const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    TCopiaRighe copia;
    copia.Origine = QStringLiteral("XSQLCopiaDestinazioni");
    copia.Destinazione = QStringLiteral("TRSDestinazioni");
    copia.Parametri = ParametriConto(IdContoTpDa, IdContoDa);
    copia.Campi = &CampiCopiaDestinazioni();
    copia.Completa = ContoDestinazione(IdContoTpA, IdContoA);
    return CopiaRighe(copia, ErrMsg);
}

bool TDMIBbas::CopiaAnagraficaContatti(const QString &IdContoTpDa, const QString &IdContoDa,
                                       const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    TCopiaRighe copia;
    copia.Origine = QStringLiteral("XSQLCopiaContatti");
    copia.Destinazione = QStringLiteral("TRSContatti");
    copia.Parametri = ParametriConto(IdContoTpDa, IdContoDa);
    copia.Campi = &CampiCopiaContatti();
    copia.Completa = ContoDestinazione(IdContoTpA, IdContoA);
    return CopiaRighe(copia, ErrMsg);
}

bool TDMIBbas::CopiaAnagraficaRecapiti(const QString &IdContoTpDa, const QString &IdContoDa,
                                       const QString &IdContoTpA, const QString &IdContoA, bool Duplica,
                                       QString &ErrMsg)
{
    const QString tipoA = IdContoTpA.trimmed(), contoA = IdContoA.trimmed();
    TCopiaRighe copia;
    copia.Origine = QStringLiteral("XSQLCopiaRecapiti");
    copia.Destinazione = QStringLiteral("TRSRecapiti");
    copia.Parametri = [=](TXSQLDataSet &q) {
        ParametriConto(IdContoTpDa, IdContoDa)(q);
        q.Params.ParamByName(QStringLiteral("IdContoTpN")).SetAsString(tipoA);
        q.Params.ParamByName(QStringLiteral("IdContoN")).SetAsString(contoA);
    };
    copia.Campi = &CampiCopiaRecapiti();
    if (!Duplica)
        copia.Salta = [tipoA](TDataSet &o) {
            return RecapitoEscluso(tipoA, BbasComune::Intero(&o, QStringLiteral("FlTipoDocumento")));
        };
    copia.Completa = [=](TDataSet &, TDataSet &d) {
        ImpostaCampo(d, QStringLiteral("IdContoTp"), tipoA);
        ImpostaCampo(d, QStringLiteral("IdConto"), contoA);
        const int tipoDocumento = BbasComune::Intero(&d, QStringLiteral("FlTipoDocumento"));
        // A text written for one kind of document means nothing to another account's kind.
        if (!Duplica && tipoDocumento != -1 && !BbasComune::Testo(&d, QStringLiteral("IdTesto")).isEmpty())
            ImpostaCampo(d, QStringLiteral("IdTesto"), QStringLiteral(""));
        const int nuovo = TipoDocumentoRecapito(tipoA, tipoDocumento);
        if (nuovo != tipoDocumento)
            ImpostaCampo(d, QStringLiteral("FlTipoDocumento"), nuovo);
    };
    return CopiaRighe(copia, ErrMsg);
}

bool TDMIBbas::CopiaAnagraficaPrestazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                          const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg)
{
    const QString tipoA = IdContoTpA.trimmed(), contoA = IdContoA.trimmed();
    TCopiaRighe copia;
    copia.Origine = QStringLiteral("XSQLCopiaPrestazioni");
    copia.Destinazione = QStringLiteral("TRSPrestazioni");
    copia.Parametri = [=](TXSQLDataSet &q) {
        ParametriConto(IdContoTpDa, IdContoDa)(q);
        q.Params.ParamByName(QStringLiteral("DataTest")).SetAsDateTime(BbasComune::DataLavoro());
    };
    // Every field but the key, which the target's counter gives.
    copia.Campi = nullptr;
    copia.Completa = [=](TDataSet &, TDataSet &d) {
        ImpostaCampo(d, QStringLiteral("IdContoTp"), tipoA);
        ImpostaCampo(d, QStringLiteral("IdConto"), contoA);
        // The new account's services start with no link to what the old one generated.
        ImpostaCampo(d, QStringLiteral("KPrestazioneR"), 0);
        ImpostaCampo(d, QStringLiteral("KMovManodoperaR"), 0);
    };
    return CopiaRighe(copia, ErrMsg);
}

bool TDMIBbas::CopiaMateriali(const QString &IdContoTpDa, const QString &IdContoDa, const QString &IdContoTpA,
                              const QString &IdContoA, QString &ErrMsg)
{
    (void)IdContoTpA;
    const bool cliente = BbasComune::StessoCodice(IdContoTpDa, QStringLiteral("CL"));
    if (!cliente && !BbasComune::StessoCodice(IdContoTpDa, QStringLiteral("FO"))) {
        ErrMsg = QStringLiteral("Operazione non completata a causa di parametri errati");
        return false;
    }
    const QString chiave = cliente ? QStringLiteral("IdCliente") : QStringLiteral("IdFornitore");
    const QString da = IdContoDa.trimmed(), a = IdContoA.trimmed();
    TCopiaRighe copia;
    copia.Origine = cliente ? QStringLiteral("XSQLCopiaMaterialiCLI") : QStringLiteral("XSQLCopiaMaterialiFOR");
    copia.Destinazione = cliente ? QStringLiteral("TRSCLAMaterialiCliente") : QStringLiteral("TRSPRDMaterialiTerzista");
    copia.Parametri = [da](TXSQLDataSet &q) { q.Params.ParamByName(QStringLiteral("IdConto")).SetAsString(da); };
    copia.Campi = &CampiCopiaMateriali();
    copia.Completa = [chiave, a](TDataSet &, TDataSet &d) { ImpostaCampo(d, chiave, a); };
    return CopiaRighe(copia, ErrMsg);
}
