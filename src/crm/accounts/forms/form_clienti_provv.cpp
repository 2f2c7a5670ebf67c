/*
 * Adapts the generic lead form to accounts of type "CP" stored in ClientiProvv: the settings
 * function feeds the base constructor, and the overrides supply the rules, the numbering switch,
 * the printing and the positioning. Most of the state serves duplication. The source's code is
 * noted before the insert, the dialog's choices are kept in Copia, the CRM card is copied at once,
 * and destinations and contacts are copied after the post. AzzeraDuplicazione then clears the
 * three fields, as it also does after a cancel.
 */
#include "crm/accounts/forms/form_clienti_provv.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/contatori_conti.h"
#include "crm/accounts/forms/dlg_copia_cliente_provv.h"
#include "crm/accounts/forms/regole_clienti_provv.h"
#include "crm/accounts/forms/stampe_clienti_provv.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/scelte_crm.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QPushButton>

namespace {

// A free function, because its result goes to the base constructor, at a time when the members of
// this class do not exist yet.
TImpostazioniProspetto ImpostazioniFormClientiProvv()
{
    TImpostazioniProspetto i;
    i.Titolo = QStringLiteral("Clienti provvisori (Gestione contatti & Attività)");
    i.Tabella = QStringLiteral("ClientiProvv");
    i.Conto = ImpostazioniClientiProvv();
    i.Descrizioni = DescrizioniClientiProvv();
    i.Ricerche = RicercheClientiProvv();
    i.Gruppo = false;
    i.EtichettaDefinito = QStringLiteral("Codice cliente:");
    return i;
}

} // namespace

TFwlra0100f::TFwlra0100f(QWidget *owner) : TFAnagraficaProspetto(ImpostazioniFormClientiProvv(), owner)
{
    btNuovaAttivita = new QPushButton(QStringLiteral("Nuova Attività"), this);
    btNuovaAttivita->setObjectName(QStringLiteral("btNuovaAttivita"));
    // "Trasforma" and this one share the room right of the header's names, both inside the pages'
    // width: the window is as wide as its pages.
    const int destra = 908;
    // The button is as wide as its text plus 20, at least 100, and ends at 908. A text of 90 gives
    // 110, so it starts at 798; "Trasforma" then runs from 700 for 908 - 110 - 6 - 700 = 92,
    // leaving a gap of 6.
    const int larghezza = qMax(100, btNuovaAttivita->fontMetrics().horizontalAdvance(btNuovaAttivita->text()) + 20);
    btNuovaAttivita->setGeometry(destra - larghezza, 7, larghezza, 26);
    if (btTrasforma)
        btTrasforma->setGeometry(700, 7, qMax(80, destra - larghezza - 6 - 700), 26);
    connect(btNuovaAttivita, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { NuovaAttivita(); }); });

    RigaMastroEDefinizione();
    ListinoESconti();
    PaginaSpedizione();
    if (TKDBEdit *e = Edit.value(QStringLiteral("IdConto")))
        e->Ricerca()->Descrittore = QStringLiteral("WLRA|XCOM_ClientiProvv");
}

TFwlra0100f::~TFwlra0100f() = default;

void TFwlra0100f::FormCreate()
{
    // The deletion checks and the cleared duplication state are in place before the base class
    // goes on with the creation.
    FEliminazione = std::make_unique<TXEliminazioneLead>(TMain->Database(), QStringLiteral("CP"),
                                                         ControlliEliminazioneClientiProvv());
    AzzeraDuplicazione();
    TFAnagraficaProspetto::FormCreate();

    // The provisional customers' coded fields lead nowhere: no maintenance program from here.
    TogliManutenzioni();
    MostraSconti(2);
}

std::unique_ptr<TXRegoleLead> TFwlra0100f::CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente)
{
    // Set first, because the rules receive the value on the next line.
    CalcolaCodice = NumerazioneAttiva();
    return std::make_unique<TXRegoleClientiProvv>(Parametri, *TMain, TMain->Database(), Ambiente, CalcolaCodice);
}

void TFwlra0100f::InizializzaScheda() { FFrameDatiCFP->InitForm3(this); }

bool TFwlra0100f::NumerazioneAttiva()
{
    TDataSet *configurazioni = DMIBase ? DMIBase->DataSet(QStringLiteral("lkConfigurazioni")) : nullptr;
    return NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, TMain->IsEsterna(), configurazioni);
}

QStringList TFwlra0100f::CampiConRegole() const { return TXRegoleClientiProvv::CampiConRegole(); }

void TFwlra0100f::AzzeraDuplicazione()
{
    // The three fields are cleared together, so the choices made for one duplicate cannot be
    // applied to the next record saved.
    InDuplicazione = false;
    OldCodiceDuplica.clear();
    Copia = TCopiaDuplicazione();
}

void TFwlra0100f::PrimaDellInserimento()
{
    // The row still current is the source, and its code can no longer be read from TMain once the
    // new row is there. It is noted for plain inserts too; InDuplicazione tells the two cases
    // apart.
    OldCodiceDuplica = TMain->Active() && !TMain->IsEmpty() ? Codice() : QString();
}

void TFwlra0100f::FineDuplica()
{
    TFAnagraficaProspetto::FineDuplica();
    // The new row's card, empty, ready to take the source's CRM data.
    if (!Scheda(1))
        throw EAbort();
    std::unique_ptr<TfWlraViewCopiaCLiente> d(CreaDialogo<TfWlraViewCopiaCLiente>(this));
    // When the dialog answers false, Copia keeps its empty choices and nothing is copied, yet the
    // row still counts as a duplicate.
    if (d->InitForm(QStringLiteral("CP"), TMain, false)) {
        Copia = d->Risultato();
        if (Copia.CopiaDatiCRM)
            CopiaSchedaCRM();
    }
    InDuplicazione = true;
}

void TFwlra0100f::CopiaSchedaCRM()
{
    // Preset for the two cases in which the copy is not even called: no CRM module or no card.
    QString err = QStringLiteral("Gestione CRM non disponibile");
    TDMIXCOM *m = DMIXCOM();
    if (!m || !FFrameDatiCFP ||
        !m->CP_CopiaDatiCRM(FFrameDatiCFP->DatiCFP(), QStringLiteral("CP"), OldCodiceDuplica, QStringLiteral("CP"),
                            Codice(), err))
        throw EXError(QStringLiteral("Errore in duolicazione dati aggiuntivi CRM: ") + err);
}

void TFwlra0100f::ControlliSalvataggio()
{
    ScriveLaForm([this] { Regole().ControlliSalvataggio(TMain->State() == dsInsert, 0); });
}

void TFwlra0100f::DopoIlSalvataggio()
{
    TFAnagraficaProspetto::DopoIlSalvataggio();
    UltimoErroreCopia.clear();
    // The source's destinations and contacts follow the row only once it is stored.
    if ((Copia.CopiaDestinazioni || Copia.CopiaContatti) && TMain->Database()) {
        // Works on a copy of the choices, whose source may be replaced. If the duplicated row
        // still exists in ClientiProvv, it becomes the source; otherwise the account held in the
        // choices stays.
        TCopiaDuplicazione c = Copia;
        if (InDuplicazione && !OldCodiceDuplica.isEmpty() &&
            TMain->Database()
                    ->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdConto = ") +
                                QuotedStrN(OldCodiceDuplica))
                    .toInt() > 0) {
            c.IdContoTp = QStringLiteral("CP");
            c.IdConto = OldCodiceDuplica;
        }
        UltimoErroreCopia = CopiaDopoDuplicazione(*TMain->Database(), c, QStringLiteral("CP"), Codice());
    }
    AzzeraDuplicazione();
    // The row is already stored, so a failed copy is only reported, and UltimoErroreCopia keeps
    // the text until the next save.
    if (!UltimoErroreCopia.isEmpty())
        MostraAvviso(UltimoErroreCopia);
}

void TFwlra0100f::DopoAnnullamento() { AzzeraDuplicazione(); }

bool TFwlra0100f::Trasforma()
{
    // Without a row, or with one being edited, the answer is a plain false; an account already
    // defined raises an error instead. True means that the request was passed on, not that the
    // definition was completed.
    if (!TMain->Active() || TMain->IsEmpty() || TMain->State() != dsBrowse)
        return false;
    if (!Regole().Base().Testo(QStringLiteral("IdCliente")).isEmpty())
        throw EXError(QStringLiteral("Cliente già definito"));
    // Through the router, which checks the user's right to the definition.
    Manutenzione(QStringLiteral("WLRA0019D;") + Codice());
    return true;
}

void TFwlra0100f::NuovaAttivita()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    TRParamGestAttivita p;
    p.IdContoTp = QStringLiteral("CP");
    p.IdConto = Codice();
    p.IdDestinazione = 0;
    if (TDMIXCOMScelte *s = DMIXCOMScelte())
        s->EseguoGestioneAttivita(p);
}

void TFwlra0100f::Stampa(bool Anteprima)
{
    StampaClientiProvv(this, windowTitle(),
                       FParametri.UtenteAgente && DMIXCOM()
                           ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString())
                           : QString(),
                       Anteprima);
}

void TFwlra0100f::PreparaPosizionamento(bool &Posiziona, bool &Posizionato)
{
    Posiziona = false;
    const QVariant id = RecordCTRLK.Id;
    // The id may be a list of key values or a single one. From a list the last is taken as the
    // code: ("CP", "00012") gives "00012".
    const QString codice = id.typeId() == QMetaType::QVariantList && !id.toList().isEmpty()
                               ? id.toList().last().toString()
                               : id.toString();
    Posizionato = PosizionaConto(*TMain, Impostazioni().Conto, vFiltroBase, codice.trimmed());
}

bool TFwlra0100f::Posiziona(const QString &Codice)
{
    const bool trovato = PosizionaConto(*TMain, Impostazioni().Conto, vFiltroBase, Codice.trimmed());
    // The table is opened even when the code is not found, so the form is not left on a closed
    // one.
    if (!trovato)
        TMain->Open();
    return trovato;
}

void RegistraFormClientiProvv() { RegistraClasseScelta<TFwlra0100f>(); }
