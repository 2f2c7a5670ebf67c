// The work-cycle module: its frame (creation, the reader, the connection, the services it installs),
// the cycle and phase readers, the heads of bills and sheets and the alternatives. The periods and
// the work-order helpers are in dmi_bclv_periodi.cpp.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"

#include "context/dataset_modulo.h"
#include "context/distinta_base.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sprb02.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// Set by XDataModuleCreate and handed out by DMIBClv(); null before a module is made and after it
// is destroyed. When a second module is created, the newer one takes the place.
QPointer<TDMIBClv> FDMIBClv;
}

// --------------------------------------------------------------------------- shared by the units

namespace CicliComune
{
TChiudi::~TChiudi() { ds->Close(); }

void ImpostaTesto(TXSQLDataSet *q, const QString &nome, const QString &valore)
{
    // Qt tells a null string from an empty one, and a default-made or cleared QString is null, so
    // it is swapped for an empty text before binding.
    q->Params.ParamByName(nome).SetAsString(valore.isNull() ? QStringLiteral("") : valore);
}

} // namespace CicliComune

namespace cc = CicliComune;

namespace
{
// Without a company configuration, alternatives count as not managed.
bool GesAlternative() { return ConfigDitta && ConfigDitta->SPRB02().FlGesAlternative(); }
} // namespace

// --------------------------------------------------------------------------- the frame

TDMIBClv::TDMIBClv(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBClv"));
    // The connection is passed as a function, not as a pointer, so it can be asked for when needed
    // instead of being fixed before SetDatabase is called.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetClv(), [this] { return Database(); });
    XDataModuleCreate();
}

TDMIBClv::~TDMIBClv()
{
    // The module is withdrawn from the global hooks first, while its datasets still exist.
    XDataModuleDestroy();
    // Freed by hand because it holds a callback into this object, which must not outlive the
    // members that Database() reads.
    FDataSet.reset();
}

void TDMIBClv::XDataModuleCreate()
{
    FDMIBClv = this;
    RegistraProcedureClvSQLite();
    // The callback captures this module, so XDataModuleDestroy has to take it away before the
    // object goes.
    ImpostaTestModuloProduzione([this] { return ModuloProduzione_Attivo(); });
    InstallaServiziCicli(this);
    // The source of the cycles is chosen here once for the module's life.
    FProduzioneLettore = ModuloProduzione_Attivo();
}

// Makes the reader on first use and keeps it. SetDatabase drops it, so a pointer obtained here
// must not be held across a change of connection; the next call builds a new reader on the new
// connection with the same source.
TXDatiCicloFase *TDMIBClv::DatiCicloFase()
{
    if (!FDatiCicloFase)
        FDatiCicloFase = GetClasseDatiCicloFase()(Database(), FProduzioneLettore);
    return FDatiCicloFase.get();
}

void TDMIBClv::XDataModuleDestroy()
{
    FDatiCicloFase.reset();
    // Withdraws the services only if they are still this module's: a module created later may have
    // installed its own, and those must stay.
    if (ServiziCicli() == this)
        InstallaServiziCicli(nullptr);
    // The same ownership test guards the production test and the global pointer.
    if (FDMIBClv == this) {
        ImpostaTestModuloProduzione({});
        FDMIBClv = nullptr;
    }
}

TXDatabase *TDMIBClv::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBClv::SetDatabase(TXDatabase *db)
{
    FDatabase = db;
    // The old reader's query is tied to the previous connection.
    FDatiCicloFase.reset();
}

TDMIBClv *DMIBClv() { return FDMIBClv; }

// --------------------------------------------------------------------------- cycles and phases

TXClasseDatiCicloFase TDMIBClv::GetClasseDatiCicloFase() { return &CreaDatiCicloFase<TXDatiCicloFase>; }

int TDMIBClv::LeggiCicloPerProdotto(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, const QString &IdProdotto,
                                    const QString &IdVariante, TDateTime DataRicerca, int IdAlternativa,
                                    const QString &vOrderBY)
{
    // Search type 0 leaves the cycle code out of the conditions, so the empty code passed here is
    // not used.
    return LeggiCicloBase(qDati, TipoSelezione, 0, QString(), IdProdotto, IdVariante, DataRicerca, IdAlternativa,
                          vOrderBY);
}

// Turns a sheet key into product, variant and cycle through the head query, then reads the phases
// as the product search does. With production the rows are also held to the sheet's own cycle; the
// other source has no cycle column, so the product and variant alone decide.
int TDMIBClv::LeggiCicloPerKScheda(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, int KScheda,
                                   TDateTime DataRicerca, const QString &vOrderBY)
{
    TXSQLDataSet *testa = SQL(QStringLiteral("qDBSKDatiTesta"));
    QString prodotto, variante, ciclo;
    // When no head matches, the three codes stay empty and the read below still runs with them, so
    // qDati is opened in either case.
    if (GetDatiTestaDBSKByKScheda(testa, KScheda, DataRicerca)) {
        prodotto = cc::Testo(testa, QStringLiteral("IdProdotto"));
        variante = cc::Testo(testa, QStringLiteral("IdVariante"));
        ciclo = cc::Testo(testa, QStringLiteral("IdCiclo"));
    }
    if (DatiCicloFase()->FModuloProduzione)
        return LeggiCicloBase(qDati, TipoSelezione, 1, ciclo, prodotto, variante, DataRicerca, 0, vOrderBY);
    return LeggiCicloBase(qDati, TipoSelezione, 0, QString(), prodotto, variante, DataRicerca, 0, vOrderBY);
}

// Builds the statement as text, runs it and returns the row count. The query is left open for the
// caller to walk through.
int TDMIBClv::LeggiCicloBase(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, int TipoRicerca,
                             const QString &IdCiclo, const QString &IdProdotto, const QString &IdVariante,
                             TDateTime DataRicerca, int IdAlternativa, const QString &vOrderBY)
{
    qDati->Close();
    // A query that already has a connection keeps it, and the date below is formatted by that same
    // connection.
    if (!qDati->Database())
        qDati->SetDatabase(Database());
    QStringList righe;
    righe << DatiCicloFase()->GetElencoCampi();
    righe << QStringLiteral("WHERE S.IdProdotto = ") + QuotedStrN(IdProdotto);
    righe << QStringLiteral("AND S.IdVariante = ") + QuotedStrN(IdVariante);
    // Alias C exists only in the production list, so a search type other than 0 may be used only
    // with production.
    if (TipoRicerca != 0)
        righe << QStringLiteral("AND C.IdCiclo = ") + QuotedStrN(IdCiclo);
    if (DatiCicloFase()->FModuloProduzione) {
        righe << QStringLiteral("AND ") + qDati->Database()->FormatDataSQL(DataRicerca) +
                     QStringLiteral(" BETWEEN S.DataInizio AND S.DataFine");
        // The match is exact: unlike in Locate, -1 is not a wildcard here and would look for an
        // alternative numbered -1.
        righe << QStringLiteral("AND S.IdAlternativa = ") + QString::number(IdAlternativa);
        // A phase absent from CLVFasi counts as -1 and is left out, like the ones marked not
        // usable.
        righe << QStringLiteral("AND ISNULL( F.FlUtilizzo, -1 ) = 0");
        // The selection's number less one is the flag wanted: value 1 asks for FlFaseEsterna 0,
        // value 2 for 1. A null flag counts as -1 and matches neither.
        if (TipoSelezione != tlcfTutte)
            righe << QStringLiteral("AND ISNULL( C.FlFaseEsterna, -1 ) = ") + QString::number(int(TipoSelezione) - 1);
    } else {
        // Here the product's own phase row carries a usage flag too, and both it and the one in
        // CLVFasi must be 0.
        righe << QStringLiteral("AND S.FlUtilizzo = 0 AND ISNULL( F.FlUtilizzo, -1 ) = 0");
        if (TipoSelezione != tlcfTutte)
            righe << QStringLiteral("AND ISNULL( F.FlFaseEsterna, -1 ) = ") + QString::number(int(TipoSelezione) - 1);
    }
    // The order is added as written, so it must name columns that exist in the source in use.
    if (!vOrderBY.isEmpty())
        righe << QStringLiteral("ORDER BY ") + vOrderBY;
    qDati->SetSQL(righe);
    qDati->Open();
    return qDati->RecordCount();
}

// The search descriptor follows the reader's source, so the list the user picks from comes from
// the same tables that Locate reads. Alternatives matter only with production.
QString TDMIBClv::RicercaFase_NomeDescrittore()
{
    if (!DatiCicloFase()->FModuloProduzione)
        return QStringLiteral("SCLV|CLVFasiArticolo");
    return GesAlternative() ? QStringLiteral("SPRB|PRDFasiProdottoAlt") : QStringLiteral("SPRB|PRDFasiProdotto");
}

// Gives the condition without the word WHERE and with full table names instead of the aliases S
// and C used by the reader. The date and the alternative count only with production.
QString TDMIBClv::RicercaFase_ImpostaWHERE(const QString &IdProdotto, const QString &IdVariante,
                                           TDateTime DataRicerca, int IdAlternativa, const QString &FiltroFisso)
{
    QString w;
    if (DatiCicloFase()->FModuloProduzione) {
        w = QStringLiteral(" PRDArticoliSchedeT.IdProdotto = ") + QuotedStrN(IdProdotto);
        // An empty variant adds no condition, so phases of every variant are offered;
        // LeggiCicloBase instead looks for the empty variant itself.
        if (!IdVariante.isEmpty())
            w += QStringLiteral(" AND PRDArticoliSchedeT.IdVariante = ") + QuotedStrN(IdVariante);
        // A negative alternative means no restriction, and so does a company that does not manage
        // alternatives.
        if (GesAlternative() && IdAlternativa >= 0)
            w += QStringLiteral(" AND PRDArticoliSchedeT.IdAlternativa = ") + QString::number(IdAlternativa);
        w += QStringLiteral(" AND ") + Database()->FormatDataSQL(DataRicerca) +
             QStringLiteral(" BETWEEN PRDArticoliSchedeT.DataInizio AND PRDArticoliSchedeT.DataFine");
    } else {
        w = QStringLiteral(" CLVArticoliFasi.IdProdotto = ") + QuotedStrN(IdProdotto);
        if (!IdVariante.isEmpty())
            w += QStringLiteral(" AND CLVArticoliFasi.IdVariante = ") + QuotedStrN(IdVariante);
    }
    // Only a blank is put in front, so the fixed filter must bring its own AND.
    if (!FiltroFisso.isEmpty())
        w += QLatin1Char(' ') + FiltroFisso;
    return w;
}

bool TDMIBClv::CLV_CheckCicloLav(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                                 int IdAlternativa)
{
    (void)IdAlternativa; // a cycle of any alternative will do
    TXSQLDataSet *q = SQL(QStringLiteral("qEsisteCiclo"));
    q->Close();
    const bool produzione = DatiCicloFase()->FModuloProduzione;
    // The field list ends with a blank, so WHERE can follow directly. No usage flag is tested: a
    // cycle made only of obsolete phases still counts as present.
    QString sql = DatiCicloFase()->GetElencoCampi() + QStringLiteral("WHERE S.IdProdotto = ") + QuotedStrN(IdProdotto) +
                  QStringLiteral(" AND S.IdVariante = ") + QuotedStrN(IdVariante);
    if (produzione)
        sql += QStringLiteral(" AND ") + q->SQLConnection()->FormatDataSQL(DataRicerca) +
               QStringLiteral(" BETWEEN S.DataInizio AND S.DataFine");
    q->SetCommandText(sql);
    q->Open();
    cc::TChiudi chiudi{q};
    // Only the first row is looked at, and its codes are compared again with case, since the
    // server may match codes that differ in case.
    if (q->Eof() || cc::Testo(q, QStringLiteral("IdProdotto")) != IdProdotto ||
        cc::Testo(q, QStringLiteral("IdVariante")) != IdVariante)
        return false;
    // Without production the list has no date columns, so a matching row is enough.
    return !produzione ||
           (DataRicerca >= cc::Data(q, QStringLiteral("DataInizio")) && DataRicerca <= cc::Data(q, QStringLiteral("DataFine")));
}

// Gives the previous and next phase and the control flag of a phase, from the work order when it
// can supply them, else from the cycle. Controllo decides whether the user is told of problems;
// without it the result is reported silently, and an obsolete phase still returns true.
bool TDMIBClv::CLV_ControllaDatiFase(bool Controllo, const QString &IdProdotto, const QString &IdVariante,
                                     const QString &IdFase, QString &IdFaseP, QString &IdFaseS, int &FlCF,
                                     TDateTime DataRicerca, int IdAlternativa, int KODL)
{
    IdFaseP.clear();
    IdFaseS.clear();
    FlCF = 0;
    // An answer from the work order ends the search at once: the cycle is not read and no message
    // appears, even with Controllo.
    if (KODL > 0 && CalcolaDatiFaseODL(KODL, IdFaseP, IdFaseS, FlCF))
        return true;
    bool esito = DatiCicloFase()->Locate(IdProdotto, IdVariante, IdFase, DataRicerca, IdAlternativa);
    if (Controllo) {
        if (!esito) {
            MostraMessaggio(QStringLiteral("Fase <%1> non presente nel ciclo di lavorazione del prodotto <%2>")
                                .arg(IdFase, IdProdotto),
                            mtWarning, mbOK);
            return false;
        }
        // The user's answer becomes the result. On No the function returns false with both phases
        // empty and the flag 0, as cleared at the start.
        if (DatiCicloFase()->FObsoleto)
            esito = MostraMessaggio(QStringLiteral("La fase <%1> risulta obsoleta e non utilizzabile. Proseguo ?")
                                        .arg(IdFase),
                                    mtConfirmation, mbYes | mbNo, 1) == mrYes;
    }
    // Without Controllo the values are copied even after a failed search; Locate has reset them by
    // then, so the caller receives empty codes and 0.
    if (!Controllo || esito) {
        IdFaseP = DatiCicloFase()->FIdFasePrec;
        IdFaseS = DatiCicloFase()->FIdFaseSucc;
        FlCF = DatiCicloFase()->FFlControllaFase;
    }
    return esito;
}

void TDMIBClv::RicercaFase_ImpostaDescrittore(QWidget *Controllo)
{
    // The cast gives null for a null widget or one of another class, and such controls are left
    // alone.
    auto *edit = qobject_cast<TKDBEdit *>(Controllo);
    if (!edit || !edit->Ricerca())
        return;
    const QString descrittore = RicercaFase_NomeDescrittore();
    // A control already on the right descriptor is not loaded again.
    if (edit->Ricerca()->Descrittore == descrittore)
        return;
    // The name must be in place before the control is loaded again.
    edit->Ricerca()->Descrittore = descrittore;
    edit->EseguiLoaded(true);
}

// --------------------------------------------------------------------------- module tests

bool TDMIBClv::MagazzinoFasi_Attivo() { return ModuloAttivo(QStringLiteral("SCLV")) || ModuloProduzione_Attivo(); }

// Wider than MagazzinoFasi_Attivo: SPRL alone is enough here but does not switch on the phase
// warehouse.
bool TDMIBClv::Produzione_Attivo()
{
    return ModuloAttivo(QStringLiteral("SCLV")) || ModuloProduzione_Attivo() || ModuloAttivo(QStringLiteral("SPRL"));
}

// The test the two above build on; it is also the one handed out at creation and the one that
// fixes the reader's source.
bool TDMIBClv::ModuloProduzione_Attivo() { return ModuloAttivo(QStringLiteral("SPRB")); }

// --------------------------------------------------------------------------- heads of bills and sheets

QString TDMIBClv::DatiTestaDBSK_SetCommandText(int TipoRicerca)
{
    // The registered module answers when there is one, otherwise this object. The module test is
    // asked anew at each call, not taken from the reader's fixed flag.
    TDMIBClv *modulo = DMIBClv() ? DMIBClv() : this;
    QString sql, chiave;
    if (modulo->ModuloProduzione_Attivo()) {
        sql = QStringLiteral("SELECT D.KSchedaTecT AS KDistinta, D.IdProdotto, D.IdVariante, T.IdCiclo, D.IdCostoProd, "
                             "D.DataInizio, D.DataFine FROM PRDArticoliSchedeT D INNER JOIN PRDSchedaTecnicaT T ON "
                             "T.KSchedaTecT = D.KSchedaTecT ");
        chiave = QStringLiteral("WHERE D.KSchedaTecT = :KDistinta ");
    } else {
        // The bill's key and IdScheda are renamed KDistinta and IdCiclo, so callers read the same
        // columns whichever source is in use.
        sql = QStringLiteral("SELECT D.KDistintaB AS KDistinta, D.IdProdotto, D.IdVariante, D.IdScheda AS IdCiclo, "
                             "D.IdCostoProd, D.DataInizio, D.DataFine FROM DistintaBase D ");
        chiave = QStringLiteral("WHERE D.KDistintaB = :KDistinta ");
    }
    // Type 0 searches by product and variant, type 1 by key; any other number returns the SELECT
    // with no condition at all. Both ends of the validity are included.
    if (TipoRicerca == 0)
        sql += QStringLiteral("WHERE D.IdProdotto = :IdProdotto AND D.IdVariante = :IdVariante AND D.DataInizio <= "
                              ":Data AND D.DataFine >= :Data");
    else if (TipoRicerca == 1)
        sql += chiave + QStringLiteral("AND D.DataInizio <= :Data AND D.DataFine >= :Data");
    return sql;
}

bool TDMIBClv::GetDatiTestaDBSKByKScheda(TXSQLDataSet *AQDati, int AKScheda, TDateTime ADataRicerca)
{
    AQDati->Close();
    if (!AQDati->SQLConnection())
        AQDati->SetSQLConnection(Database());
    // The text comes before the parameters, because they are looked up by the names it contains.
    AQDati->SetCommandText(DatiTestaDBSK_SetCommandText(1));
    AQDati->Params.ParamByName(QStringLiteral("KDistinta")).SetAsInteger(AKScheda);
    AQDati->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(ADataRicerca);
    AQDati->Open();
    // The dataset stays open, so the caller can read the head from the current row;
    // LeggiCicloPerKScheda does so.
    return !AQDati->Eof() && cc::Intero(AQDati, QStringLiteral("KDistinta")) == AKScheda;
}

bool TDMIBClv::GetDatiTestaDBSKByProdotto(TXSQLDataSet *qDati, const QString &IdProdotto, const QString &IdVariante,
                                          TDateTime DataRicerca)
{
    qDati->Close();
    if (!qDati->SQLConnection())
        qDati->SetSQLConnection(Database());
    qDati->SetCommandText(DatiTestaDBSK_SetCommandText(0));
    cc::ImpostaTesto(qDati, QStringLiteral("IdProdotto"), IdProdotto);
    cc::ImpostaTesto(qDati, QStringLiteral("IdVariante"), IdVariante);
    qDati->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(DataRicerca);
    qDati->Open();
    // The first row must carry the codes with the same case and cover the date. The dataset stays
    // open whatever the result.
    return !qDati->Eof() && cc::Testo(qDati, QStringLiteral("IdProdotto")) == IdProdotto &&
           cc::Testo(qDati, QStringLiteral("IdVariante")) == IdVariante &&
           DataRicerca >= cc::Data(qDati, QStringLiteral("DataInizio")) &&
           DataRicerca <= cc::Data(qDati, QStringLiteral("DataFine"));
}

// --------------------------------------------------------------------------- alternatives

int TDMIBClv::TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime Data,
                               const QString &IdCliente)
{
    // Alternative 0 is the answer, without any query, when the configuration is missing or either
    // setting is off.
    if (!ConfigDitta || !ConfigDitta->SPRB02().FlGesAlternative() || !ConfigDitta->SPRB02().FlTipoAltPref())
        return 0;
    // The customer's own alternative comes first. If the customer's row says 3, 3 is returned and
    // the general query is not run; with no such row and a general one of 2, the result is 2; with
    // neither it is 0.
    if (!IdCliente.isEmpty()) {
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLCercaAlternativaCli"));
        q->Close();
        cc::ImpostaTesto(q, QStringLiteral("IdCliente"), IdCliente);
        cc::ImpostaTesto(q, QStringLiteral("IdProdotto"), IdProdotto);
        cc::ImpostaTesto(q, QStringLiteral("IdVariante"), IdVariante);
        q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(Data);
        q->Open();
        // Lives only in this block, so the customer query is closed before the general one opens,
        // or right after the value is read on the early return.
        cc::TChiudi chiudi{q};
        if (!q->Eof())
            return cc::Intero(q, QStringLiteral("IdAlternativa"));
    }
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCercaAlternativa"));
    q->Close();
    cc::ImpostaTesto(q, QStringLiteral("IdProdotto"), IdProdotto);
    cc::ImpostaTesto(q, QStringLiteral("IdVariante"), IdVariante);
    q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(Data);
    q->Open();
    cc::TChiudi chiudi{q};
    return q->Eof() ? 0 : cc::Intero(q, QStringLiteral("IdAlternativa"));
}

// --------------------------------------------------------------------------- technical sheet of a product

int TDMIBClv::TrovaSchedaTecnica(const QString &IdProdotto, const QString &IdVariante, int IdAlternativa,
                                 TDateTime DataElab)
{
    const int k = CreaEspandiDistintaBase(Database())->Trova(IdProdotto, IdVariante, IdAlternativa, DataElab);
    // A key of 0 is turned into -1 and any other passes unchanged: 0 gives -1, 17 gives 17.
    // Callers must test for -1, not 0.
    return k == 0 ? -1 : k;
}
