/*
 * Reads a customer's own price through a stored procedure, checks whether a component is among the
 * customer's materials, and spreads a quantity over incoming delivery notes. The constructor
 * builds the datasets from one definition list and declares the procedure's parameters, which the
 * price read then fills by name. Price failures end in a message and a blank result, whereas
 * errors in the component check reach the caller. Settings for the price and the delivery-note
 * order come from the company configuration, with defaults when there is none.
 */
#include "erp/upkeep/dmis_cla.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scla01.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "erp/common/ripartizione_righe.h"
#include "erp/servizi_erp.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// The module built last. QPointer turns null by itself when the object is destroyed, so DMISCla()
// can answer null and callers must allow for it.
QPointer<TDMISCla> FDMISCla;

// The Ret parameters go both ways: the price read sends starting values in them and reads the
// answers back from the same names.
const char *const ParametriPrezzoCla = "@RETURN_VALUE:I:ret;@IdCliente:S;@IdProdotto:S;@IdVariante:S;@IdUm:S;"
                                       "@IdDivisa:S;@IdDivisaGes:S;@DataLis:D;@FlQuantita:I;@Quantita:F;"
                                       "@RetDivisa:S:io;@RetPrezzo:F:io;@RetPrezzoForf:F:io;@RetIdUm:S:io;"
                                       "@RetSconto1:F:io;@RetSconto2:F:io;@RetSconto3:F:io;@RetSconto4:F:io;"
                                       "@RetSconto5:F:io;@RetLis:I:io";

// Sends a null QString as empty text, so null and empty codes reach the procedure alike.
void TestoCla(TXStoredProc *sp, const char *nome, const QString &v)
{
    sp->ParamByName(QLatin1String(nome))->SetAsString(v.isNull() ? QStringLiteral("") : v);
}

// One criterion of the SCLA 01 ordering: 1 by date, 2 by year, series and number, else none.
TCriterioRipartizione CriterioDdtCla(int ric, int ord)
{
    // For example, ric 1 with ord 1 puts the latest document date first; any ord other than 1 is
    // ascending. A ric other than 1 or 2 leaves the columns empty.
    TCriterioRipartizione c;
    c.Discendente = ord == 1;
    if (ric == 1)
        c.Colonne = {QStringLiteral("T.DataDocumento")};
    else if (ric == 2)
        c.Colonne = {QStringLiteral("T.Anno"), QStringLiteral("T.Serie"), QStringLiteral("T.Numero")};
    return c;
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCla()
{
    // Built once and kept for the life of the program, so the returned reference stays valid. In
    // the component query an empty variant switches the variant filter off, and COUNT yields one
    // row even when nothing matches.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "spCLALeggiPrezzoCliente", .Genere = TGenereDatasetModulo::Procedura, .Tabella = "spCLALeggiPrezzoCliente"},
        {.Nome = "XSQLCheckComponente",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT COUNT( IdCliente )\nFROM CLAMaterialiCliente\nWHERE IdCliente = :IdCliente\n"
                "AND IdProdotto = :IdComponente\nAND ( :IdVarianteComp = '' OR IdVariante = :IdVarianteComp )\n"
                "AND FlUtilizzo = 0"},
    };
    return elenco;
}

// Describes to the distribution where the staged rows and headings are and which keys join them.
// The two configured criteria are passed first then second; without a configuration the order
// keeps its default.
TRipartizioneQuantita RipartizioneDdtIngressoCla(const TXKP7ConfigSCLA01 *c)
{
    TRipartizioneQuantita r;
    r.TabellaRighe = QStringLiteral("T_SELDDTCLIR");
    r.TabellaTeste = QStringLiteral("T_SELDDTCLIT");
    r.CampoTesta = QStringLiteral("KBolleCliT");
    r.CampoRigo = QStringLiteral("KBolleCliR");
    if (c)
        r.Ordine = OrdineRipartizione({CriterioDdtCla(c->FlRicDdtIng1(), c->FlOrdRicDdtIng1()),
                                       CriterioDdtCla(c->FlRicDdtIng2(), c->FlOrdRicDdtIng2())});
    return r;
}

TDMISCla::TDMISCla(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISCla"));
    // The lambda asks Database() at each call, so the connection is not fixed at construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCla(), [this] { return Database(); });
    if (TXStoredProc *sp = FDataSet->Procedura(QStringLiteral("spCLALeggiPrezzoCliente")))
        DichiaraParametriProceduraErp(sp->Params(), QLatin1String(ParametriPrezzoCla));
    // The static initialiser registers the SQLite procedure once per process, however many modules
    // are built. The comma expression only supplies a value for the variable.
    static const bool procedura = (RegistraProceduraClaSQLite(), true);
    (void)procedura;
    FDMISCla = this;
}

TDMISCla::~TDMISCla()
{
    // Destroying an older module must not unregister a newer one that has taken its place.
    if (FDMISCla == this)
        FDMISCla = nullptr;
    // Released while the module's other members still exist, because the connection lambda goes
    // through this object.
    FDataSet.reset();
}

TDMISCla *DMISCla() { return FDMISCla; }

TXDatabase *TDMISCla::Database() const { return DatabaseModulo(FDatabase); }

// Refuses a procedure without a connection by exception; the price read turns that into its
// warning message.
TXStoredProc *TDMISCla::Procedura()
{
    TXStoredProc *sp = FDataSet->Procedura(QStringLiteral("spCLALeggiPrezzoCliente"));
    if (!sp || !sp->Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return sp;
}

// Works in a fixed order: decimals of the requested currency, procedure call, currency conversion,
// rounding, then unit conversion. No exception caught here is passed on; the caller sees a default
// Result instead.
void TDMISCla::CLALeggiPrezzoCliente(const QString &IdCliente, const QString &IdProdotto, const QString &IdVariante,
                                     const QString &IdDivisa, const QString &IdUm, TDateTime DataTest,
                                     double Quantita, double FattConv, double Cambio, TDatiCLAListino &Result)
{
    // Reset first, so every early return leaves a blank answer and not the caller's previous
    // price.
    Result = TDatiCLAListino();
    TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    try {
        if (!divise)
            throw EXError(QStringLiteral("Tabella divise non disponibile"));
        if (!divise->Active())
            divise->Open();
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Errore in lettura prezzo cliente: ") + TestoEccezione(e), mtWarning, mbOK);
        return;
    }
    // The currency has to exist because its DecPrezzo drives the rounding below.
    if (!divise->Locate(QStringLiteral("IdDivisa"), IdDivisa, {})) {
        MostraMessaggio(QStringLiteral("Codice divisa <%1> non valido").arg(IdDivisa), mtWarning, mbOK);
        return;
    }
    const int decimali = InteroCampo(divise, QStringLiteral("DecPrezzo"));

    // The answer is whole or nothing: a failure part way must not hand back a half-read price.
    TDatiCLAListino r;
    TXStoredProc *sp = nullptr;
    try {
        sp = Procedura();
        sp->Close();
        TestoCla(sp, "IdCliente", IdCliente);
        TestoCla(sp, "IdProdotto", IdProdotto);
        TestoCla(sp, "IdVariante", IdVariante);
        TestoCla(sp, "IdUm", IdUm);
        TestoCla(sp, "IdDivisa", IdDivisa);
        TestoCla(sp, "IdDivisaGes", IdMonetaConto(0));
        sp->ParamByName(QStringLiteral("DataLis"))->SetAsDateTime(DataTest);
        sp->ParamByName(QStringLiteral("FlQuantita"))->SetAsInteger(ConfigDitta ? ConfigDitta->SCLA01().FlListiniQta() : 0);
        sp->ParamByName(QStringLiteral("Quantita"))->SetAsFloat(Quantita);
        // Cleared as blanks: the driver gives an output text back in a buffer as long as the value
        // sent (its end included), so an empty one would bring nothing back; the server keeps
        // what fits its three characters.
        TestoCla(sp, "RetDivisa", QString(10, QLatin1Char(' ')));
        TestoCla(sp, "RetIdUm", QString(10, QLatin1Char(' ')));
        for (const char *n : {"RetPrezzo", "RetPrezzoForf", "RetSconto1", "RetSconto2", "RetSconto3", "RetSconto4",
                              "RetSconto5"})
            sp->ParamByName(QLatin1String(n))->SetAsFloat(0);
        // Minus one is the starting answer for "no price", so a procedure that leaves it alone is
        // read as having found none.
        sp->ParamByName(QStringLiteral("RetLis"))->SetAsInteger(-1);
        sp->ExecProc();

        const auto numero = [sp](const char *n) { return sp->ParamByName(QLatin1String(n))->AsFloat(); };
        // Trimming removes the blanks sent as filler; an output the procedure did not touch
        // becomes empty text.
        const QString retDivisa = sp->ParamByName(QStringLiteral("RetDivisa"))->AsString().trimmed();
        r.IdUm = sp->ParamByName(QStringLiteral("RetIdUm"))->AsString().trimmed();
        r.Sconto1 = numero("RetSconto1");
        r.Sconto2 = numero("RetSconto2");
        r.Sconto3 = numero("RetSconto3");
        r.Sconto4 = numero("RetSconto4");
        r.Sconto5 = numero("RetSconto5");
        r.TipoPrezzo = sp->ParamByName(QStringLiteral("RetLis"))->AsInteger();
        r.IdDivisa = retDivisa;
        // Type 1 takes RetPrezzo, type 2 takes RetPrezzoForf, and any other type, -1 included,
        // gives 0.
        r.Prezzo = r.TipoPrezzo == 1 ? numero("RetPrezzo") : r.TipoPrezzo == 2 ? numero("RetPrezzoForf") : 0;
        sp->Close();

        // Records whether the price came in the requested currency, ignoring case. It keeps that
        // meaning after the conversion below, which changes the price but not r.IdDivisa.
        r.FlagDivisa = retDivisa.compare(IdDivisa, Qt::CaseInsensitive) == 0;
        if (!r.FlagDivisa) {
            // The price is divided by the factor: 110 with a factor of 1.1 becomes 100. A zero
            // factor leaves the price as it was, avoiding a division by zero.
            const double fattore = FattoreCambioMonetaConto(IdDivisa, Cambio, DataTest);
            if (fattore != 0)
                r.Prezzo = r.Prezzo / fattore;
        }
        r.Prezzo = ArrotondaMultiplo(0, decimali, r.Prezzo, 0);
        // Converts only a non-zero price, when the caller named a unit that differs from the
        // price's unit and gave a usable factor. An empty unit from the procedure counts as
        // different.
        if (r.Prezzo != 0 && !IdUm.isEmpty() && r.IdUm.compare(IdUm, Qt::CaseInsensitive) != 0 && FattConv != 0)
            r.Prezzo = ConvPrezzoProdotto(r.Prezzo, 1, FattConv, decimali);
    } catch (const std::exception &e) {
        // The pointer is still null when Procedura() itself threw.
        if (sp)
            sp->Close();
        MostraMessaggio(QStringLiteral("Errore in lettura prezzo cliente: ") + TestoEccezione(e), mtWarning, mbOK);
        return;
    }
    // Reached only when every step succeeded; this is the one place where a price is handed over.
    Result = r;
}

// True when at least one material row with FlUtilizzo 0 matches the customer and component; an
// empty variant accepts any variant.
bool TDMISCla::CheckComponenteCliente(const QString &IdCliente, const QString &IdComponente,
                                      const QString &IdVarianteComp)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckComponente"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdCliente")).SetAsString(IdCliente);
    q->Params.ParamByName(QStringLiteral("IdComponente")).SetAsString(IdComponente);
    // The query compares the variant with ''. A NULL would satisfy neither side of that test and
    // count nothing.
    q->Params.ParamByName(QStringLiteral("IdVarianteComp")).SetAsString(IdVarianteComp.isNull() ? QStringLiteral("")
                                                                                                 : IdVarianteComp);
    bool trovato = false;
    try {
        q->Open();
        trovato = !q->Eof() && !q->Fields().isEmpty() && q->Fields().first()->AsInteger() > 0;
    } catch (...) {
        // The dataset is reused by later calls, so it is closed before the error goes on to the
        // caller.
        q->Close();
        throw;
    }
    q->Close();
    return trovato;
}

// Prepares the distribution rules and leaves the spreading of QtaEva over the query's rows to
// RipartisciQuantita, whose answer is returned. The two unnamed datasets are not read; ElencoTeste
// may be left null by callers that pass no heading list.
bool TDMISCla::CheckDDTIngresso(const QString &IdProdotto, double QtaEva, TStringList &ElencoRigheDdtI,
                                TDataSet * /*tDdtITmpT*/, TDataSet * /*tDdtITmpR*/, TXQuery *qDdtITmp,
                                TStringList *ElencoTeste)
{
    // Without a query the answer is false and both lists stay untouched.
    if (!qDdtITmp)
        return false;
    TRipartizioneQuantita r = RipartizioneDdtIngressoCla(ConfigDitta ? &ConfigDitta->SCLA01() : nullptr);
    TXDatabase *db = Database();
    // Tells the distribution whether a heading may be used. The booking is made on the heading's
    // key; when it is refused, the user sees the note's reason code, number and date, and false is
    // returned. The connection pointer is captured by value, so the callback does not depend on
    // the local variable.
    r.PrenotaTesta = [db](TDataSet *riga) {
        if (db && db->Prenota(QStringLiteral("BolleCliTeste"), QStringLiteral("SCLA0011F_U"),
                              TestoCampo(riga, QStringLiteral("KBolleCliT"))))
            return true;
        MostraMessaggio(QStringLiteral("Ddt ingresso: ") + TestoCampo(riga, QStringLiteral("IdCausale")) +
                            QLatin1Char('-') + TestoCampo(riga, QStringLiteral("Numero")) + QStringLiteral(" del ") +
                            FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataCampo(riga, QStringLiteral("DataDocumento"))) +
                            QStringLiteral(" in uso da altro utente"),
                        mtInformation, mbOK);
        return false;
    };
    return RipartisciQuantita(qDdtITmp, IdProdotto, QtaEva, r, ElencoRigheDdtI, ElencoTeste);
}
