/*
 * Builds the form of the provisional suppliers on the prospect base: a settings record chooses its
 * table, code lists and optional parts, and the constructor adds the rows and the shipping page
 * that the base offers as helpers. FormCreate puts its own deletion object in place before the
 * base runs and adjusts the edits afterwards. During that run the base calls back CreaRegole,
 * InizializzaScheda and NumerazioneAttiva, so these rely on the table and pages made by the
 * constructors.
 */
#include "crm/accounts/forms/form_fornitori_provv.h"

#include "context/dmi_base.h"
#include "context/contatori_conti.h"
#include "crm/accounts/forms/regole_fornitori_provv.h"
#include "crm/accounts/forms/stampe_fornitori_provv.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_scelte.h"

namespace {

// The switches set to false remove parts in the base constructor: the group and agent rows, the
// status, the Trasforma button and the two address pages. With Agenti false the base does not
// treat the user as an agent either, so it sets no agent filter.
TImpostazioniProspetto ImpostazioniFormFornitoriProvv()
{
    TImpostazioniProspetto i;
    i.Titolo = QStringLiteral("Fornitori provvisori (Contatti & Attività)");
    i.Tabella = QStringLiteral("FornitoriProvv");
    i.Conto = ImpostazioniFornitoriProvv();
    i.Descrizioni = DescrizioniFornitoriProvv();
    i.Ricerche = RicercheFornitoriProvv();
    i.Gruppo = false;
    i.Agenti = false;
    i.Stato = false;
    i.Trasforma = false;
    i.Recapiti = false;
    // Starting an insert brings the form back to the first page; with false the base would stay on
    // the page shown.
    i.NuovoSullaPrimaPagina = true;
    i.CampoDefinito = QStringLiteral("IdFornitore");
    i.EtichettaDefinito = QStringLiteral("Codice fornitore:");
    i.DescrizioneDefinito = QStringLiteral("_DsFornitoreDef");
    return i;
}

} // namespace

Tfwlra0103f::Tfwlra0103f(QWidget *owner) : TFAnagraficaProspetto(ImpostazioniFormFornitoriProvv(), owner)
{
    // The helpers continue from the last rows of the base, so their order fixes the layout: the
    // ledger row lands at y 400, the discounts end at 382 and the next commercial row goes to 412.
    RigaMastroEDefinizione();
    // Telex beside the tax code, whose row has room on the right.
    NuovoEdit(tsAnagrafica, "Telex", 600, Edit.value(QStringLiteral("CodiceFiscale"))->y(), 200, "Telex:");
    ListinoESconti();
    NuovoEdit(tsCommerciale, "IdContoPresent", 150, FYCommerciale += 30, 90, "Conto present.:");
    NuovaDescrizione(tsCommerciale, QStringLiteral("_DsContoPresent"), 246, FYCommerciale, 204);
    PaginaSpedizione();

    // The contact persons by name and additional name in one column.
    TField *nominativo = CreaCampoPerTipo(ftWideString, TRSContatti);
    // The two texts are joined by a blank: "Alfa" and "Acquisti" give "Alfa Acquisti", while an
    // empty DatiAggiuntivi leaves the blank at the end.
    nominativo->SetFieldName(QStringLiteral("_Nominativo"));
    nominativo->SetSize(101);
    nominativo->SetFieldKind(fkCalculated);
    nominativo->SetDataSet(TRSContatti);
    TRSContatti->OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("_Nominativo"))
            ->SetAsString(ds->FieldByName(QStringLiteral("RagioneSociale"))->AsString() + QLatin1Char(' ') +
                          ds->FieldByName(QStringLiteral("DatiAggiuntivi"))->AsString());
    };
    if (auto *griglia = tsContatti->findChild<TKDBGriglia *>(QStringLiteral("grContatti"))) {
        griglia->Columns().Clear();
        for (const auto &[campo, titolo] : {std::pair{"_Nominativo", "Nominativo"}, std::pair{"Qualifica", "Qualifica"},
                                            std::pair{"EMail", "E-mail"}, std::pair{"Telefono1", "Telefono"}}) {
            TColonnaGriglia &c = griglia->Columns().Add(QLatin1String(campo));
            c.Title = QString::fromUtf8(titolo);
            c.Width = QLatin1String(campo) == QLatin1String("_Nominativo") ? 260 : 150;
        }
    }
}

Tfwlra0103f::~Tfwlra0103f() = default;

void Tfwlra0103f::FormCreate()
{
    // Must come before the base's FormCreate, which creates a plain TXEliminazioneLead only when
    // none is set yet; later, the checks passed here would not be used.
    FEliminazione = std::make_unique<TXEliminazioneLead>(TMain->Database(), QStringLiteral("FP"),
                                                         ControlliEliminazioneFornitoriProvv());
    TFAnagraficaProspetto::FormCreate();
    // The form's coded edits search; they do not jump to the suite's maintenance programs.
    TogliManutenzioni();
    // With 0 as the default, a missing configuration hides the discount edits and their labels.
    MostraSconti(0);
}

std::unique_ptr<TXRegoleLead> Tfwlra0103f::CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente)
{
    // The base sets CalcolaCodice only at the end of its FormCreate, after the rules are made, so
    // it is worked out here for the rules' constructor.
    CalcolaCodice = NumerazioneAttiva();
    return std::make_unique<TXRegoleFornitoriProvv>(Parametri, *TMain, TMain->Database(), Ambiente, CalcolaCodice);
}

void Tfwlra0103f::InizializzaScheda() { FFrameDatiCFP->InitForm(this, QStringLiteral("FP")); }

bool Tfwlra0103f::NumerazioneAttiva()
{
    // Numbered only when the stored switch reads exactly "1": other values the suite writes there
    // mean codes typed by hand for this kind of account.
    TDataSet *configurazioni = DMIBase ? DMIBase->DataSet(QStringLiteral("lkConfigurazioni")) : nullptr;
    // Without DMIBase the answer is false, so the form does not number the codes.
    return DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaUno, TMain->IsEsterna(), configurazioni);
}

QStringList Tfwlra0103f::CampiConRegole() const { return TXRegoleFornitoriProvv::CampiConRegole(); }

QString Tfwlra0103f::GetChiaveContatore() { return ChiaveContatoreTabella(TMain->TableName(), QStringLiteral("_CP")); }

// Gives 0 until the base's FormCreate has made the counter; the setter ignores its value in the
// same way.
qint64 Tfwlra0103f::GetContatoreCodice() { return FContatore ? FContatore->GetContatoreCodice() : 0; }

void Tfwlra0103f::SetContatoreCodice(qint64 n)
{
    if (FContatore)
        FContatore->SetContatoreCodice(n);
}

void Tfwlra0103f::Stampa(bool Anteprima) { StampaFornitoriProvv(this, windowTitle(), Anteprima); }

void RegistraFormFornitoriProvv() { RegistraClasseScelta<Tfwlra0103f>(); }
