// The projects module: its frame (the datasets of its table, creation and destruction, the
// connection, the services it installs) and the rules of a project's state and customer and of
// the single rows that carry a project.
#include "projects/progetti/dmis_com.h"

#include "base/errori.h"
#include "context/dataset_modulo.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scom01.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// Set and cleared in XDataModuleCreate and XDataModuleDestroy. As a QPointer it also turns null by
// itself when the module is destroyed, so DMISCom() cannot hand out a dangling pointer.
QPointer<TDMISCom> FDMISCom;

// Closes the dataset on every path, an exception's included.
struct TChiudi {
    TDataSet *ds;
    // The dataset is borrowed, not owned, and must not be null. Declared beside a query, the guard
    // closes it after the return expression has been evaluated, so a result may still be read from
    // the open row in that expression.
    ~TChiudi() { ds->Close(); }
};

// The stock engine answers a project's state and customer; without it there is nobody to ask.
IServiziMagazzino &Magazzino()
{
    // Asked for on each call and not kept, so an engine installed or removed after this module was
    // made is taken into account.
    IServiziMagazzino *m = ServiziMagazzino();
    if (!m)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile: impossibile controllare il progetto"));
    return *m;
}

bool Reale(TFieldType t)
{
    // Integer and text types are left out on purpose: ValidaIdOperatore treats a value not above 0
    // as empty for the types listed here alone.
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd || t == ftSingle;
}
} // namespace

TDMISCom *DMISCom() { return FDMISCom; }

// --------------------------------------------------------------------------- the frame

TDMISCom::TDMISCom(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISCom"));
    // The connection is passed as a function, not as a pointer: it calls Database() when asked, so
    // a SetDatabase made after construction still counts.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCom(), [this] { return Database(); });
    // Must come after FDataSet is made: from here on the forms can reach the module, and
    // LkProgetti() goes straight to FDataSet.
    XDataModuleCreate();
}

TDMISCom::~TDMISCom()
{
    // The reverse of the constructor: the services are withdrawn first, so that no form is led to
    // a module whose datasets are already gone.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMISCom::XDataModuleCreate()
{
    FDMISCom = this;
    InstallaServiziProgetti(this);
}

void TDMISCom::XDataModuleDestroy()
{
    // Withdrawn only while this instance is the one installed. If a later instance has taken the
    // place, destroying the older one must leave the newer registration alone; the same holds for
    // FDMISCom below.
    if (ServiziProgetti() == this)
        InstallaServiziProgetti(nullptr);
    if (FDMISCom == this)
        FDMISCom = nullptr;
}

TXDatabase *TDMISCom::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMISCom::SetDatabase(TXDatabase *db) { FDatabase = db; }

// --------------------------------------------------------------------------- the rules

bool TDMISCom::EsisteSchedaTecnica(const QString &IdProdotto, const QString &IdVariante, TDateTime Data)
{
    if (!ModuloProduzioneAttivo())
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLCheckSKTecnica"));
    TChiudi chiudi{q};
    // The dataset is fetched by name and used again at each call, so it is closed before the new
    // parameters are set.
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto.isNull() ? QStringLiteral("") : IdProdotto);
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(IdVariante.isNull() ? QStringLiteral("") : IdVariante);
    q->Params.ParamByName(QStringLiteral("DataElab")).SetAsDateTime(Data);
    q->Open();
    // True takes both a row and a first column above 0: no row, or a row holding 0, answers false.
    return !q->Eof() && q->Fields().first()->AsInteger() > 0;
}

bool TDMISCom::AggiornaRigoIntervento(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsMovR)
{
    try {
        const QVariant chiave = DsDocR->FieldByName(QStringLiteral("KMovManodoperaR"))->AsVariant();
        // Locate also makes the found row the current one, which Edit and Post then work on. When
        // it fails nothing has been touched.
        if (!DsMovR->Locate(QStringLiteral("KMovManodoperaR"), chiave, {}))
            return false;
        DsMovR->Edit();
        // Only a supplier's invoice marks the labour row; the other documents post it as it is.
        if (TipoDoc == 11)
            DsMovR->FieldByName(QStringLiteral("FlGenFatFor"))->SetAsInteger(TipoOp);
        DsMovR->Post();
        return true;
    } catch (const EXError &e) {
        MostraMessaggio(e.Message(), mtWarning, mbOK);
    } catch (const std::exception &e) {
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
    }
    return false;
}

bool TDMISCom::TrovaPrezzoValoreDoc(int KRigo, int TipoDoc, double &Prezzo, double &Valore, double &Quantita,
                                    int &KProgettoD)
{
    if (!ConfigDitta || !ConfigDitta->SCOM01().FlGesDetValori())
        return false;
    // A warehouse movement must pass a check of its own first: no row from the query refuses it,
    // and so does a FlTipoValMatCC of 99. A null there is let through.
    if (TipoDoc == 99) {
        TXSQLDataSet *c = SQL(QStringLiteral("qValidaCausMagaz"));
        // Lives in this block only, so the check is closed before the price query below is opened.
        TChiudi chiudi{c};
        c->Close();
        c->Params.ParamByName(QStringLiteral("KMovmag")).SetAsInteger(KRigo);
        c->Open();
        if (c->Eof())
            return false;
        TField *f = c->FieldByName(QStringLiteral("FlTipoValMatCC"));
        if (!f->IsNull() && f->AsInteger() == 99)
            return false;
    }
    TXSQLDataSet *q = SQL(QStringLiteral("qTrovaPrezzoValDett"));
    TChiudi chiudi{q};
    q->Close();
    q->Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(TipoDoc);
    q->Params.ParamByName(QStringLiteral("KRigoDoc")).SetAsInteger(KRigo);
    q->Open();
    if (q->Eof())
        return false;
    // Null becomes 0.0, so the caller cannot tell a missing price from a price of zero.
    auto reale = [q](const char *nome) {
        TField *f = q->FieldByName(QLatin1String(nome));
        return f->IsNull() ? 0.0 : f->AsFloat();
    };
    // The outputs are written only from here on, below the last return of false; that is what
    // keeps the caller's values when nothing applies.
    Prezzo = reale("Prezzo");
    Valore = reale("Valore");
    Quantita = reale("Quantita");
    TField *k = q->FieldByName(QStringLiteral("KProgettoD"));
    KProgettoD = k->IsNull() ? 0 : k->AsInteger();
    return true;
}

bool TDMISCom::ValidaIdOperatore(bool AccettaNullo, TField *Campo)
{
    if (!Campo)
        return AccettaNullo;
    // A real is empty when not above 0: the shared validation would look it up.
    if (Reale(Campo->DataType()) && (Campo->IsNull() || Campo->AsFloat() <= 0))
        return AccettaNullo;
    // Reached by reals above 0 and by fields of the other types, whose empty values are left to
    // the shared validation with the same AccettaNullo.
    return ValidaCampoLookup(*Lookup(QStringLiteral("LkOperatori")), *Campo, AccettaNullo, QString(), 0, false);
}

// Like the other state and customer questions, this raises EXError when there is no stock engine,
// so a caller never gets a made-up state.
int TDMISCom::GetInfoStatoProgetto(const QString &IdProgetto) { return Magazzino().GetInfoStatoProgetto(IdProgetto); }

bool TDMISCom::GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio)
{
    return Magazzino().GetInfoStatoProgetto(IdProgetto, DataTest, Messaggio);
}

QString TDMISCom::GetClienteProgetto(const QString &IdProgetto) { return Magazzino().GetClienteProgetto(IdProgetto); }

QString TDMISCom::GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, int &Stato)
{
    return Magazzino().GetClienteProgetto(IdProgetto, ClienteDoc, Stato);
}

// --------------------------------------------------------------------------- for the forms

TDataSet *TDMISCom::LkProgetti()
{
    // The forms' lookup fields read through it at once: open, though it holds one row at most.
    TXlkTable *lk = Lookup(QStringLiteral("LkProgetti"));
    // Without a connection the table is returned closed, and it may be null, so the caller must be
    // ready for both.
    if (lk && !lk->Active() && Database())
        lk->Open();
    return lk;
}

void TDMISCom::GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, QString &Messaggio, int &Stato)
{
    // Goes through the virtual three-argument form, so a class that overrides that rule changes
    // the forms' answer too.
    Messaggio = GetClienteProgetto(IdProgetto, ClienteDoc, Stato);
}
