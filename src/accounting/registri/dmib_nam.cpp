/*
 * Checks the public-contract references quoted on documents and accounts, builds their printed
 * text, and proposes a vehicle's driver and plate for a sales document. A check asks the company
 * settings whether that kind of row is covered, picks the columns to compare, then places the
 * shared lookup table on the reference and reads account, destination, state and dates from that
 * row. The vehicle proposal turns the head's values into a condition, the condition into a
 * statement, and the first row found into two fields. The module registers itself in a file-level
 * pointer while it lives.
 */
#include "accounting/registri/dmib_nam.h"

#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/config/config_bbas00.h"
#include "context/config/config_bnam01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QPointer>
#include <cmath>

using namespace Contabilita;

namespace
{
// Goes null by itself when the object is destroyed; the destructor clears it earlier, so DMIBNam()
// does not hand out a module that is being torn down.
QPointer<TDMIBNam> FDMIBNam;

// The fields and words a reference is checked against on each kind of row.
struct TCampiRiferimento {
    // Columns of the row under check, compared with IdContoTp and IdConto of the reference.
    const char *ContoTp;
    const char *Conto;
    const char *Parola;
    const char *ParolaDestinazione; // null for accounts: no destination
};

// Both ends are included. CheckRiferimento uses this too, to let a customer's reference pass on
// these types.
bool Acquisto(int TipoDoc)
{
    return TipoDoc >= 10 && TipoDoc <= 13;
}

// Null means there are no columns to compare, and CheckRiferimento then accepts the row. The
// result points to a static constant, so the caller must not free it. A new type needs a case both
// here and in GestioneRiferimenti: with either one missing its references are accepted unchecked.
const TCampiRiferimento *CampiRiferimento(int TipoDoc)
{
    static constexpr TCampiRiferimento cliente{"IdClienteTp", "IdCliente", "cliente", "destinazione"};
    static constexpr TCampiRiferimento fornitore{"IdFornitoreTp", "IdFornitore", "fornitore", "provenienza"};
    static constexpr TCampiRiferimento contoCliente{"IdContoTp", "IdConto", "cliente", nullptr};
    static constexpr TCampiRiferimento contoFornitore{"IdContoTp", "IdConto", "fornitore", nullptr};
    switch (TipoDoc) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 101:
    case 102: return &cliente;
    case 799: return &contoCliente;
    case 899: return &contoFornitore;
    default: return Acquisto(TipoDoc) ? &fornitore : nullptr;
    }
}

// Whether references are checked on that kind of row; false for a kind that is never checked.
bool GestioneRiferimenti(int TipoDoc)
{
    // Without company settings nothing is checked. CheckRiferimento relies on this when it later
    // reads ConfigDitta without a test of its own.
    if (!ConfigDitta)
        return false;
    const TXKP7ConfigBNAM01 &c = ConfigDitta->BNAM01();
    switch (TipoDoc) {
    case 0:
    case 1: return c.FlGesNAMSVEN();
    case 2: return c.FlGesNAMSORC();
    case 4: return c.FlGesNAMSOFC();
    case 10:
    case 11: return c.FlGesNAMSACQ();
    case 12: return c.FlGesNAMSORF();
    case 13: return c.FlGesNAMSAFT();
    case 101:
    case 102: return c.FlGesNAMSPAR();
    case 799:
    case 899: return ConfigDitta->BBAS00().FlGesNAM();
    default: return false;
    }
}

void Avviso(const QString &formato, const QString &IdRiferimento, const QString &parola = QString())
{
    // Both values go in with one arg call, so a "%2" inside the reference is not taken for a
    // placeholder. A null parola selects the format that has only %1.
    MostraMessaggio(parola.isNull() ? formato.arg(IdRiferimento) : formato.arg(IdRiferimento, parola),
                    mtWarning, mbOK);
}

void Informazione(const char *stato, const QString &IdRiferimento)
{
    MostraMessaggio(QStringLiteral("Attenzione riferimento commessa pubblica <%1> ").arg(IdRiferimento) +
                        QLatin1String(stato),
                    mtInformation, mbOK);
}
} // namespace

QString TestoRiferimentoCommessa(int FlTipoRif, const QString &CodiceCUP, const QString &CodiceCIG)
{
    // The label is joined only to a code that is present, so an empty code gives an empty part and
    // not a bare label.
    const QString cup = CodiceCUP.isEmpty() ? QString() : QStringLiteral("CUP: ") + CodiceCUP;
    const QString cig = CodiceCIG.isEmpty() ? QString() : QStringLiteral("CIG: ") + CodiceCIG;
    switch (FlTipoRif) {
    case 0: return cup;
    case 1: return cig;
    // The blank belongs to the CUP part: codes A and B give "CUP: A CIG: B", while B alone gives
    // "CIG: B" with no leading blank.
    case 2: return (cup.isEmpty() ? QString() : cup + QLatin1Char(' ')) + cig;
    default: return QString();
    }
}

QString CondizioneAutomezzi(const QString &IdClienteTp, const QString &IdCliente,
                            const QString &IdSpedizioniere)
{
    QString c = QStringLiteral("( FlTipo = 0 ) OR ( FlTipo = 1 AND IdContoTp = ") + QuotedStrN(IdClienteTp) +
                QStringLiteral(" AND IdConto = ") + QuotedStrN(IdCliente) + QStringLiteral(" ) ");
    // Without this test an empty carrier would match vehicles of kind 2 whose IdSpedizioniere is
    // empty.
    if (!IdSpedizioniere.isEmpty())
        c += QStringLiteral(" OR ( FlTipo = 2 AND IdSpedizioniere = ") + QuotedStrN(IdSpedizioniere) +
             QStringLiteral(" )");
    return c;
}

QString TestoPropostaAutomezzo(const QString &condizione)
{
    // The condition is a chain of ORs, so it needs the brackets: without them FlUtilizzo = 0 would
    // bind to its first branch only. FlTipo leads the sort, so a carrier's vehicle (2) that is not
    // preferred still comes before a preferred one of the company (0).
    return QStringLiteral("SELECT TOP 1 Nominativo, Targa\nFROM NAMAutomezzi WHERE FlUtilizzo = 0 AND ( ") +
           condizione +
           QStringLiteral(
               " )\nORDER BY FlTipo DESC, FlPreferenziale DESC, IdSpedizioniere, IdContoTp, IdConto, "
               "IdAutomezzo");
}

const std::vector<TDefDatasetModulo> &DefinizioniDatasetNam()
{
    // Built once, at the first call. The names are the keys by which the methods below ask for
    // each dataset, so both must change together.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkNAMRiferimenti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "NAMRiferimenti"},
        {.Nome = "lkNAMAutomezzi", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "NAMAutomezzi"},
        // Written at each use from the document head's values.
        {.Nome = "qAutomezzo", .Genere = TGenereDatasetModulo::SQL},
    };
    return elenco;
}

TDMIBNam::TDMIBNam(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBNam"));
    // The database is handed over as a function, which reads FDatabase at each call and so sees a
    // later SetDatabase.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetNam(), [this] { return Database(); });
    XDataModuleCreate();
}

TDMIBNam::~TDMIBNam()
{
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBNam::XDataModuleCreate()
{
    FDMIBNam = this;
}

void TDMIBNam::XDataModuleDestroy()
{
    // The test keeps the registration of another instance that was created after this one.
    if (FDMIBNam == this)
        FDMIBNam = nullptr;
}

TXDatabase *TDMIBNam::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBNam::SetDatabase(TXDatabase *db)
{
    FDatabase = db;
}

TXlkTable *TDMIBNam::lkNAMRiferimenti()
{
    return FDataSet->Lookup(QStringLiteral("lkNAMRiferimenti"));
}

TXlkTable *TDMIBNam::lkNAMAutomezzi()
{
    return FDataSet->Lookup(QStringLiteral("lkNAMAutomezzi"));
}

TDMIBNam *DMIBNam()
{
    return FDMIBNam;
}

// On success the lookup table is left on the row found, and the callers read their fields from
// there. " 12 " searches for 12; "12a" and an empty text return false without a search.
bool TDMIBNam::LocateRiferimento(const QString &IdRiferimento)
{
    // The key is a number: any other text names no reference (and never reaches the server, where
    // converting it would fail).
    bool numero = false;
    const int chiave = IdRiferimento.trimmed().toInt(&numero);
    return numero && lkNAMRiferimenti()->Locate(QStringLiteral("IdRiferimento"), chiave, {});
}

QString TDMIBNam::CreaRiferimentoCommessa(const QString &IdRiferimento, TDataSet *dsTabRiferimenti)
{
    if (!ConfigDitta || !ConfigDitta->BBAS00().FlGesNAM())
        return QString();
    TDataSet *rif = dsTabRiferimenti;
    // A dataset given by the caller is read at its current row and IdRiferimento is not looked at;
    // the search is made only without one.
    if (!rif) {
        if (!LocateRiferimento(IdRiferimento))
            return QString();
        rif = lkNAMRiferimenti();
    }
    // Trimming makes a code of blanks count as empty, so its label is left out as well.
    return TestoRiferimentoCommessa(InteroCampo(rif, QStringLiteral("FlTipoRif")),
                                    TestoCampo(rif, QStringLiteral("CodiceCUP")).trimmed(),
                                    TestoCampo(rif, QStringLiteral("CodiceCIG")).trimmed());
}

void TDMIBNam::ProponiDatiAutomezzoDoc(TDataSet *tTesta)
{
    if (!tTesta || (tTesta->State() != dsEdit && tTesta->State() != dsInsert))
        return;
    if (!ConfigDitta || !ConfigDitta->BNAM01().FlGesNAMSVEN())
        return;
    TField *nominativo = tTesta->FieldByName(QStringLiteral("NAMNominativo"));
    TField *targa = tTesta->FieldByName(QStringLiteral("NAMTarga"));
    // Emptied before the search, so that when no vehicle is found the old driver and plate do not
    // stay on the document.
    nominativo->SetAsString(QString());
    targa->SetAsString(QString());

    // A transport type that does not ship keeps the carrier's vehicles out; an unknown one does not.
    bool spedisce = true;
    // Without the lookup table, or with a type it does not hold, spedisce keeps its initial true.
    if (TXlkTable *tipi = DMIBase ? DMIBase->Lookup(QStringLiteral("lkTipiTrasporto")) : nullptr)
        if (tipi->Locate(QStringLiteral("IdTipoTrasporto"),
                         InteroCampo(tTesta, QStringLiteral("IdTipoTrasporto")), {}))
            spedisce = InteroCampo(tipi, QStringLiteral("FlSpedizione")) != 0;
    QString vettore;
    if (spedisce) {
        // The second carrier counts only when the first is empty. With neither, or with a type
        // that does not ship, vettore stays empty and the condition leaves out the carrier branch.
        vettore = TestoCampo(tTesta, QStringLiteral("IdSpedizione1"));
        if (vettore.isEmpty())
            vettore = TestoCampo(tTesta, QStringLiteral("IdSpedizione2"));
    }

    TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("qAutomezzo")), "qAutomezzo");
    // The literals may hold colons: nothing in the text is a parameter.
    q->ParamCheck = false;
    q->SetCommandText(TestoPropostaAutomezzo(
        CondizioneAutomezzi(TestoCampo(tTesta, QStringLiteral("IdClienteTp")),
                            TestoCampo(tTesta, QStringLiteral("IdCliente")), vettore)));
    q->Open();
    try {
        if (!q->Eof()) {
            nominativo->SetAsString(TestoCampo(q, QStringLiteral("Nominativo")));
            targa->SetAsString(TestoCampo(q, QStringLiteral("Targa")));
        }
    } catch (...) {
        // The query is closed on failure too, then the error goes on to the caller.
        q->Close();
        throw;
    }
    q->Close();
}

// The tests run from existence to account, destination and state, and the first that fails warns
// and returns false. An empty reference, or a kind of row that is not checked, returns true
// without a message.
bool TDMIBNam::CheckRiferimento(int TipoDoc, const QString &IdRiferimento, TDataSet *tTabella)
{
    if (IdRiferimento.isEmpty() || !GestioneRiferimenti(TipoDoc))
        return true;
    const TCampiRiferimento *campi = CampiRiferimento(TipoDoc);
    if (!campi || !tTabella)
        return true;
    if (!LocateRiferimento(IdRiferimento)) {
        Avviso(QStringLiteral("Riferimento commessa pubblica <%1> non esistente"), IdRiferimento);
        return false;
    }
    TXlkTable *rif = lkNAMRiferimenti();
    const QString rifContoTp = TestoCampo(rif, QStringLiteral("IdContoTp"));
    // A reference of account type "NN" is tied to no account: it fits any row and its destination
    // is not compared either.
    const bool libero = rifContoTp.compare(QLatin1String("NN"), Qt::CaseInsensitive) == 0;
    // A customer's reference quoted on a purchase is not the supplier's to match.
    const bool diCliente = (Acquisto(TipoDoc) || TipoDoc == 899) &&
                           rifContoTp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
    if (!diCliente) {
        // Type and code must both match, ignoring case: a reference of CL 100 is refused on a row
        // of CL 200.
        if (!libero &&
            (rifContoTp.compare(TestoCampo(tTabella, QLatin1String(campi->ContoTp)), Qt::CaseInsensitive) !=
                 0 ||
             TestoCampo(rif, QStringLiteral("IdConto"))
                     .compare(TestoCampo(tTabella, QLatin1String(campi->Conto)), Qt::CaseInsensitive) != 0)) {
            Avviso(QStringLiteral("Riferimento commessa pubblica <%1> non valido per %2"), IdRiferimento,
                   QLatin1String(campi->Parola));
            return false;
        }
        bool controllaDestinazione = campi->ParolaDestinazione && !libero;
        if (controllaDestinazione && (TipoDoc == 1 || TipoDoc == 102)) {
            // On invoices the destination matters only for causals that ask for a different one.
            TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausFattCli")) : nullptr;
            // When the causal, or the lookup table itself, is not found, the destination is not
            // checked.
            controllaDestinazione = causali &&
                                    causali->Locate(QStringLiteral("IdCausale"),
                                                    TestoCampo(tTabella, QStringLiteral("IdCausale")), {}) &&
                                    InteroCampo(causali, QStringLiteral("FlRichiediDestDiversa")) == 1;
        }
        if (controllaDestinazione) {
            const int destRif = InteroCampo(rif, QStringLiteral("IdDestinazione"));
            // With the setting on, destination 0 on the reference fits any destination of the row;
            // with it off, 0 fits only a row whose destination is 0 too.
            const bool base = ConfigDitta->BNAM01().FlUtilizzaDestBase() && destRif == 0;
            if (!base && destRif != InteroCampo(tTabella, QStringLiteral("IdDestinazione"))) {
                Avviso(QStringLiteral("Riferimento commessa pubblica <%1> non valido per %2"), IdRiferimento,
                       QLatin1String(campi->ParolaDestinazione));
                return false;
            }
        }
    }

    // An account row has no date of its own: the state is seen as it stands today.
    TField *data = tTabella->FindField(QStringLiteral("DataDocumento"));
    // The time of day is cut off here and below, so whole days are compared: a reference closed on
    // the document's own day gives no message, one closed the day before does.
    const TDateTime giorno = data && !data->IsNull() ? std::floor(data->AsDateTime()) : Date();
    // From here on the user is only informed: whatever the state, the result stays true.
    switch (InteroCampo(rif, QStringLiteral("FlStato"))) {
    case 2: Informazione("sospeso", IdRiferimento); break;
    case 1:
        if (std::floor(DataCampo(rif, QStringLiteral("DataChiusura"))) < giorno)
            Informazione("chiuso", IdRiferimento);
        break;
    case 0:
        if (std::floor(DataCampo(rif, QStringLiteral("DataApertura"))) > giorno)
            Informazione("non ancora aperto", IdRiferimento);
        break;
    default: break;
    }
    return true;
}
