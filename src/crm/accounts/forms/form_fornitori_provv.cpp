#include "crm/accounts/forms/form_fornitori_provv.h"

#include "crm/accounts/forms/ambiente_form_conto.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "crm/accounts/counters/contatori_conti.h"
#include "crm/accounts/forms/stampe_fornitori_provv.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registro_scelte.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {

TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

int ConfigIntero(const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"), QLatin1String(chiave),
                                                   predefinito)
                       : predefinito;
}

} // namespace

// ---------------------------------------------------------------------------- creation

Tfwlra0103f::Tfwlra0103f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Fornitori provvisori (Contatti & Attività)"));
    TMain = new TXTable(this);
    TMain->setObjectName(QStringLiteral("TMain"));
    TMain->SetDatabase(Ditta());
    TMain->SetTableName(QStringLiteral("FornitoriProvv"));
    TMain->SetIndexFieldNames(QStringLiteral("IdConto"));
    TMain->UsaDuplicaRecord = true;
    TMain->XAutoApply = true;
    DSMain->SetDataSet(TMain);
    AggiungiDescrizioniCodici(*TMain, Ditta(), DescrizioniFornitoriProvv());

    TRSContatti = new TXTable(this);
    TRSContatti->setObjectName(QStringLiteral("TRSContatti"));
    TRSContatti->SetDatabase(Ditta());
    TRSContatti->SetTableName(QStringLiteral("Contatti"));
    TRSContatti->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    TRSContatti->XAutoApply = true;
    {
        TField *f = CreaCampoPerTipo(ftWideString, TRSContatti);
        f->SetFieldName(QStringLiteral("_Nominativo"));
        f->SetSize(101);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(TRSContatti);
    }
    TRSContatti->OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("_Nominativo"))
            ->SetAsString(ds->FieldByName(QStringLiteral("RagioneSociale"))->AsString() + QLatin1Char(' ') +
                          ds->FieldByName(QStringLiteral("DatiAggiuntivi"))->AsString());
    };
    dsContatti = new TXDataSource(this);
    dsContatti->setObjectName(QStringLiteral("dsContatti"));
    dsContatti->SetDataSet(TRSContatti);

    const auto edit = [this](QWidget *padre, const char *campo, int x, int y, int w, const char *etichetta) {
        auto *e = new TKDBEdit(padre);
        const QString nome = QLatin1String(campo);
        const bool testata = padre == this;
        e->setObjectName(QStringLiteral("ed") + nome + (testata ? QStringLiteral("H") : QString()));
        e->SetDataSource(DSMain);
        e->SetDataField(nome);
        e->setGeometry(x, y, w, 24);
        if (etichetta) {
            auto *l = new TKLabel(QString::fromUtf8(etichetta), padre);
            l->setObjectName(QStringLiteral("l") + nome);
            l->move(x - 130, y + 4);
            l->SetFocusControl(e);
        }
        if (!testata)
            Edit.insert(nome, e);
        return e;
    };
    // The description beside a coded edit: read-only, never reached by the Tab key.
    const auto descrizione = [this](QWidget *padre, const QString &campo, int x, int y, int w) {
        auto *e = new TKDBEdit(padre);
        e->setObjectName(QStringLiteral("e") + campo);
        e->SetDataSource(DSMain);
        e->SetDataField(campo);
        e->setGeometry(x, y, w, 24);
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    const auto sola = [](TKDBEdit *e) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // --- the header
    sola(edit(this, "IdConto", 12, 8, 90, nullptr));
    sola(edit(this, "RagioneSociale", 108, 8, 320, nullptr));
    sola(edit(this, "DatiAggiuntivi", 434, 8, 260, nullptr));

    KPageControl = new TKPageControl(this);
    KPageControl->setObjectName(QStringLiteral("KPageControl"));
    KPageControl->setGeometry(8, 40, 920, 480);
    XPageControl = KPageControl;
    const auto pagina = [this](QWidget *&w, const char *nome, const char *titolo) {
        w = new QWidget();
        w->setObjectName(QLatin1String(nome));
        KPageControl->addTab(w, QString::fromUtf8(titolo));
    };
    pagina(tsAnagrafica, "tsAnagrafica", "Dati anagrafici");
    pagina(tsCommerciale, "tsCommerciale", "Dati commerciali");
    pagina(tsSpedizione, "tsSpedizione", "Spedizione");
    pagina(tsContatti, "tsContatti", "Contatti");
    pagina(tsDatiCRM, "tsDatiCRM", "Dati CRM");

    // --- "Dati anagrafici"
    const int c1 = 150, c2 = 620;
    int y = 10;
    QWidget *p = tsAnagrafica;
    edit(p, "IdConto", c1, y, 90, "Codice:");
    edit(p, "IdMastro", c2, y, 80, "Mastro:");
    descrizione(p, QStringLiteral("_DsMastro"), c2 + 86, y, 180);
    edit(p, "RagioneSociale", c1, y += 30, 300, "Ragione sociale:");
    sola(edit(p, "DataCreazione", c2, y, 100, "Data creazione:"));
    edit(p, "DatiAggiuntivi", c1, y += 30, 300, "Dati aggiuntivi:");
    edit(p, "DataObsoleto", c2, y, 100, "Data obsolescenza:");
    edit(p, "Indirizzo", c1, y += 30, 300, "Indirizzo:");
    sola(edit(p, "IdFornitore", c2, y, 90, "Codice fornitore:"));
    sola(descrizione(p, QStringLiteral("_DsFornitoreDef"), c2 + 96, y, 170));
    edit(p, "Indirizzo2", c1, y += 30, 300, nullptr);
    sola(edit(p, "DataDefStato", c2, y, 100, "Data definizione:"));
    edit(p, "IdCap", c1, y += 30, 60, "Cap / Località:");
    edit(p, "Localita", c1 + 66, y, 234, nullptr);
    edit(p, "IdProvincia", c1 + 306, y, 40, nullptr);
    descrizione(p, QStringLiteral("_DsProvincia"), c1 + 352, y, 110);
    edit(p, "IdNazione", c1, y += 30, 50, "Nazione / ISO:");
    sola(edit(p, "IdIso", c1 + 56, y, 40, nullptr));
    descrizione(p, QStringLiteral("_DsNazione"), c1 + 102, y, 198);
    edit(p, "PartitaIVA", c1, y += 30, 200, "Partita Iva:");
    edit(p, "CodiceFiscale", c2, y, 200, "Codice fiscale:");
    edit(p, "Telefono1", c1, y += 30, 200, "Telefono:");
    edit(p, "Telefono2", c2, y, 200, "Telefono (2):");
    edit(p, "TelCellulare", c1, y += 30, 200, "Cellulare:");
    edit(p, "TelFax", c2, y, 200, "Fax:");
    edit(p, "Telex", c1, y += 30, 200, "Telex:");
    edit(p, "EMail", c2, y, 260, "E-mail:");
    edit(p, "Referente", c1, y += 30, 260, "Referente:");
    edit(p, "IndirizzoWEB", c2, y, 260, "Sito web:");

    // --- "Dati commerciali": beside each code its description, read from its code table.
    p = tsCommerciale;
    y = 10;
    const struct {
        const char *campo, *etichetta;
        int larghezza;
        bool destra;
        bool riga;
    } codici[] = {
        {"IdLingua", "Lingua:", 50, false, false},       {"IdDivisa", "Divisa:", 60, true, false},
        {"IdBanca", "Banca:", 70, false, true},          {"IdAgenzia", "Agenzia:", 70, true, false},
        {"IdPagamento", "Pagamento:", 60, false, true},  {"IdEsclusione", "Esclusione:", 60, true, false},
        {"IdListino", "Listino:", 60, false, true},      {"IdEsenzione", "Esenzione IVA:", 60, true, false},
        {"IdAttivita", "Attività:", 60, false, true},    {"IdContoPresent", "Conto present.:", 90, true, false},
    };
    for (const auto &c : codici) {
        if (c.riga)
            y += 30;
        const int x = c.destra ? c2 : c1;
        edit(p, c.campo, x, y, c.larghezza, c.etichetta);
        const QString nome = QLatin1String(c.campo) == QLatin1String("IdContoPresent")
                                 ? QStringLiteral("_DsContoPresent")
                                 : QStringLiteral("_Ds") + QLatin1String(c.campo + 2);
        descrizione(p, nome, x + c.larghezza + 6, y, (c.destra ? 270 : 300) - c.larghezza);
    }
    y += 40;
    auto *sconti = new TKLabel(QStringLiteral("[ Sconti ]"), p);
    sconti->setObjectName(QStringLiteral("lSconti"));
    sconti->move(12, y);
    y += 24;
    for (int i = 1; i <= 5; ++i) {
        edit(p, QStringLiteral("Sconto%1").arg(i).toLatin1().constData(), c1 + (i - 1) * 62, y, 56,
             i == 1 ? "Sconti di testa:" : nullptr);
        edit(p, QStringLiteral("ScontoRigo%1").arg(i).toLatin1().constData(), c1 + (i - 1) * 62, y + 30, 56,
             i == 1 ? "Sconti di rigo:" : nullptr);
    }
    auto *note = new TKDBMemo(p);
    note->setObjectName(QStringLiteral("mmNote01"));
    note->SetDataSource(DSMain);
    note->SetDataField(QStringLiteral("Note01"));
    note->setGeometry(c1, y += 70, 640, 120);
    (new TKLabel(QStringLiteral("Note:"), p))->move(c1 - 130, y + 4);

    // --- "Spedizione"
    p = tsSpedizione;
    y = 10;
    const struct {
        const char *campo, *etichetta;
        bool destra, riga;
    } spedizione[] = {
        {"IdZona", "Zona:", false, false},           {"IdPorto", "Porto:", true, false},
        {"IdSpedizione1", "Spedizioniere 1:", false, true}, {"IdSpedizione2", "Spedizioniere 2:", true, false},
        {"IdTipoTrasporto", "Tipo trasporto:", false, true},
    };
    for (const auto &c : spedizione) {
        if (c.riga)
            y += 30;
        const int x = c.destra ? c2 : c1;
        edit(p, c.campo, x, y, 60, c.etichetta);
        descrizione(p, QStringLiteral("_Ds") + QLatin1String(c.campo + 2), x + 66, y, 230);
    }

    // --- "Contatti"
    auto *griglia = new TKDBGriglia(tsContatti);
    griglia->setObjectName(QStringLiteral("grContatti"));
    griglia->SetDataSource(dsContatti);
    griglia->SetOptions((griglia->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                        dgRowSelect | dgAlwaysShowSelection);
    for (const auto &[campo, titolo] : {std::pair{"_Nominativo", "Nominativo"}, std::pair{"Qualifica", "Qualifica"},
                                        std::pair{"EMail", "E-mail"}, std::pair{"Telefono1", "Telefono"}}) {
        TColonnaGriglia &c = griglia->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = QLatin1String(campo) == QLatin1String("_Nominativo") ? 260 : 150;
    }
    griglia->setGeometry(4, 4, 760, 440);
    btnManutenzione = new QPushButton(QStringLiteral("&Manutenzione"), tsContatti);
    btnManutenzione->setObjectName(QStringLiteral("btnManutenzione"));
    btnManutenzione->setGeometry(772, 4, 110, 26);

    spDimW->move(932, 526);
    ActiveControl = Edit.value(QStringLiteral("IdConto"));

    connect(btnManutenzione, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            if (ProcSceltaMenu)
                ProcSceltaMenu(QStringLiteral("WLRA"), QStringLiteral("_WLRA0075F;FP") + Codice());
        });
    });
    KPageControl->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CambioPagina(); }); };
    SetOnXStampa([this](QObject *, bool anteprima) { Stampa(anteprima); });

    if (TKDBEdit *cap = Edit.value(QStringLiteral("IdCap"))) {
        cap->Ricerca()->Descrittore = QStringLiteral("Cap");
        cap->Ricerca()->Tipo = trLookUp;
        cap->Ricerca()->SetAssocCampi({QStringLiteral("IdCap=IdCap"), QStringLiteral("Localita=Localita"),
                                       QStringLiteral("IdProvincia=IdProvincia")});
        cap->OnRicerca = [this, cap](QObject *, QString &where) {
            FRegole->Base().RicercaCapInCorso = true;
            const QString testo = cap->text().trimmed();
            if (!testo.isEmpty())
                where += (where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND")) +
                         QStringLiteral(" Cap.IdCap = ") + QuotedStrN(testo);
        };
        cap->OnEndRicerca = [this](QObject *) { FRegole->Base().RicercaCapInCorso = false; };
        cap->OnCancelRicerca = [this](QObject *) { FRegole->Base().RicercaCapInCorso = false; };
    }
    // The other coded edits search their code tables; the agencies are the supplier's bank's, the
    // ledgers the suppliers' kinds.
    const QHash<QString, QString> ricerche = RicercheFornitoriProvv();
    for (auto it = ricerche.cbegin(); it != ricerche.cend(); ++it)
        if (TKDBEdit *e = Edit.value(it.key())) {
            e->Ricerca()->Descrittore = it.value();
            e->Ricerca()->Tipo = trLookUp;
        }
    if (TKDBEdit *agenzia = Edit.value(QStringLiteral("IdAgenzia")))
        agenzia->OnRicerca = [this](QObject *, QString &where) {
            where = FiltroRicercaAgenzie(FRegole->Base().Intero(QStringLiteral("IdBanca")));
        };
    if (TKDBEdit *mastro = Edit.value(QStringLiteral("IdMastro")))
        mastro->OnRicerca = [](QObject *, QString &where) { where = FiltroRicercaMastri(ImpostazioniFornitoriProvv()); };

    TMain->AfterOpen = [this](TDataSet *) {
        CollegaCampi();
        TRSContatti->SetReadOnly(TMain->ReadOnly());
        TRSContatti->CanDelete = TMain->CanDelete;
        if (KPageControl->currentWidget() == tsContatti)
            CambioPagina();
    };
    TMain->OnNewRecord = [this](TDataSet *) { NuovoFornitore(); };
    TMain->OnFineDuplicaRecord = [this](TDataSet *) { FineDuplica(); };
    TMain->BeforePost = [this](TDataSet *) { PrimaDelSalvataggio(); };
    TMain->AfterPost = [this](TDataSet *) { DopoIlSalvataggio(); };
    TMain->AfterScroll = [this](TDataSet *) { RecordMostrato(); };
    TMain->AfterEdit = [this](TDataSet *) {
        if (!Scheda(1))
            throw EAbort();
    };
    TMain->BeforeCancel = [this](TDataSet *) {
        if (!Scheda(3))
            throw EAbort();
    };
    TMain->AfterCancel = [this](TDataSet *) { RecordMostrato(); };
    TMain->BeforeDelete = [this](TDataSet *) { PrimaDellEliminazione(); };
    TMain->AfterDelete = [this](TDataSet *) {
        if (FEliminazione)
            FEliminazione->Concludi();
    };
    TMain->OnDeleteError = [this](TDataSet *, const std::exception &, TDataAction &) {
        if (FEliminazione)
            FEliminazione->Annulla();
    };
    DSMain->OnStateChange = [this, base = DSMain->OnStateChange](TDataSource *s) {
        if (base)
            base(s);
        // A new row starts on its code; an edit stays on the page the user is typing in.
        ProteggiEvento([this] {
            if (TMain->State() != dsEdit)
                KPageControl->setCurrentWidget(tsAnagrafica);
            AbilitaPulsanti();
        });
    };
    TRSContatti->OnNewRecord = [this](TDataSet *ds) {
        const QString conto = Codice();
        const QVariant max = Ditta() ? Ditta()->ValoreSQL(QStringLiteral("SELECT MAX (Progressivo) AS Progressivo\nFROM "
                                                                       "Contatti\nWHERE IdContoTp = 'FP' AND IdConto = ") +
                                                        QuotedStrN(conto))
                                     : QVariant();
        ds->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(max.toInt() + 1);
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("FP"));
        ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        if (TField *f = ds->FindField(QStringLiteral("DataCreazione")))
            f->SetAsFloat(std::floor(UtenteCorrente().Data));
    };
}

Tfwlra0103f::~Tfwlra0103f() = default;

QString Tfwlra0103f::Codice() const
{
    TField *f = TMain->Active() ? TMain->FindField(QStringLiteral("IdConto")) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

bool Tfwlra0103f::Scheda(int Operazione)
{
    return !FFrameDatiCFP || FFrameDatiCFP->GestioneDati(Operazione, QStringLiteral("FP"), Codice(), 0);
}

void Tfwlra0103f::FormCreate()
{
    FParametri = LeggiParametriConto(ImpostazioniFornitoriProvv());
    // Numbered only when the stored switch reads exactly "1": other values the suite writes there
    // mean codes typed by hand for this kind of account.
    TDataSet *configurazioni = DMIBase ? DMIBase->DataSet(QStringLiteral("lkConfigurazioni")) : nullptr;
    CalcolaCodice = DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaUno, TMain->IsEsterna(), configurazioni);
    FAmbiente = std::make_unique<TAmbienteFormConto>([this] { return Edit.value(QStringLiteral("IdCap")); },
                                                     false);
    FRegole = std::make_unique<TXRegoleFornitoriProvv>(FParametri, *TMain, Ditta(), *FAmbiente, CalcolaCodice);
    FEliminazione = std::make_unique<TXEliminazioneFornitoreProvv>(Ditta());
    FContatore = std::make_unique<TXContatoreConti>(DMIBase ? DMIBase->Query(QStringLiteral("QTmp")) : nullptr,
                                                    GetChiaveContatore(), CalcolaCodice);

    try {
        FFrameDatiCFP = TXFrame::CreateFrame<TFFrameDatiCFP>(tsDatiCRM);
        FFrameDatiCFP->setGeometry(tsDatiCRM->rect());
        FFrameDatiCFP->InitForm(this, QStringLiteral("FP"));
    } catch (const std::exception &) {
        FFrameDatiCFP = nullptr;
    }

    TFDBChild::FormCreate();

    // The form's coded edits search; they do not jump to the suite's maintenance programs.
    for (TKDBEdit *e : findChildren<TKDBEdit *>()) {
        e->SetManutenzioneS(QString());
        e->SetManutenzione(nullptr);
    }
    MostraSconti();
    KPageControl->setCurrentWidget(tsAnagrafica);
    PrimoControllo = Edit.value(QStringLiteral("IdConto"));
    if (TDataSet *agenzie = DMIBase ? DMIBase->DataSet(QStringLiteral("lkAgenzie")) : nullptr)
        try {
            if (!agenzie->Active())
                agenzie->Open();
        } catch (const std::exception &) {
        }
    if (!TMain->Active())
        TMain->Open();
}

void Tfwlra0103f::MostraSconti()
{
    const int testa = ConfigIntero("FlNumScontiT", 0), rigo = ConfigIntero("FlNumScontiR", 0);
    for (int i = 1; i <= 5; ++i) {
        if (TKDBEdit *e = Edit.value(QStringLiteral("Sconto%1").arg(i)))
            e->setVisible(i <= testa);
        if (TKDBEdit *e = Edit.value(QStringLiteral("ScontoRigo%1").arg(i)))
            e->setVisible(i <= rigo);
    }
    if (QWidget *l = tsCommerciale->findChild<QWidget *>(QStringLiteral("lSconto1")))
        l->setVisible(testa >= 1);
    if (QWidget *l = tsCommerciale->findChild<QWidget *>(QStringLiteral("lScontoRigo1")))
        l->setVisible(rigo >= 1);
    if (QWidget *l = tsCommerciale->findChild<QWidget *>(QStringLiteral("lSconti")))
        l->setVisible(testa >= 1 || rigo >= 1);
}

QString Tfwlra0103f::GetChiaveContatore() { return ChiaveContatoreTabella(TMain->TableName(), QStringLiteral("_CP")); }

qint64 Tfwlra0103f::GetContatoreCodice() { return FContatore ? FContatore->GetContatoreCodice() : 0; }

void Tfwlra0103f::SetContatoreCodice(qint64 n)
{
    if (FContatore)
        FContatore->SetContatoreCodice(n);
}

// ---------------------------------------------------------------------------- fields

void Tfwlra0103f::CollegaCampi()
{
    for (const QString &nome : TXRegoleFornitoriProvv::CampiConRegole()) {
        TField *f = TMain->FindField(nome);
        if (!f)
            continue;
        f->OnValidate = [this, nome](TField *) {
            if (FFormScrive || !FRegole)
                return;
            if (TMain->State() != dsEdit && TMain->State() != dsInsert)
                return;
            FRegole->Imposta(nome);
        };
        f->OnChange = [this, nome](TField *) {
            if (FFormScrive || !FRegole)
                return;
            FFormScrive = true;
            try {
                FRegole->Cambiato(nome);
            } catch (...) {
                FFormScrive = false;
                throw;
            }
            FFormScrive = false;
        };
    }
}

void Tfwlra0103f::RecordMostrato()
{
    if (TMain->Active() && !TMain->IsEmpty() && TMain->State() == dsBrowse)
        Scheda(0);
    if (KPageControl->currentWidget() == tsContatti)
        CambioPagina();
    AbilitaPulsanti();
}

void Tfwlra0103f::AbilitaPulsanti()
{
    btnManutenzione->setEnabled(TMain->State() != dsInsert && TMain->Active() && !TMain->IsEmpty());
}

void Tfwlra0103f::NuovoFornitore()
{
    FFormScrive = true;
    try {
        FRegole->NuovoRecord(FContatore ? FContatore->ProssimoCodice() : QString());
    } catch (...) {
        FFormScrive = false;
        throw;
    }
    FFormScrive = false;
    if (!Scheda(1))
        throw EAbort();
}

void Tfwlra0103f::FineDuplica()
{
    FFormScrive = true;
    try {
        FRegole->DuplicaRecord(FContatore ? FContatore->ProssimoCodice() : QString());
    } catch (...) {
        FFormScrive = false;
        throw;
    }
    FFormScrive = false;
}

void Tfwlra0103f::PrimaDelSalvataggio()
{
    FFormScrive = true;
    try {
        FRegole->ControlliSalvataggio();
    } catch (...) {
        FFormScrive = false;
        throw;
    }
    FFormScrive = false;
}

void Tfwlra0103f::DopoIlSalvataggio()
{
    if (FContatore)
        FContatore->RegistraCodiceSalvato(Codice());
    Scheda(4);
}

void Tfwlra0103f::PrimaDellEliminazione()
{
    FEliminazione->Inizia(Codice(), [this] {
        if (!Scheda(2))
            throw EAbort();
    });
    // Whatever stops the delete after this point, the transaction must not outlive the event.
    QPointer<Tfwlra0103f> io(this);
    QTimer::singleShot(0, this, [io] {
        if (io && io->FEliminazione && io->FEliminazione->InCorso())
            io->FEliminazione->Annulla();
    });
}

// ---------------------------------------------------------------------------- pages

void Tfwlra0103f::CambioPagina()
{
    const bool contatti = KPageControl->currentWidget() == tsContatti;
    if (TRSContatti->State() != dsBrowse && TRSContatti->Active())
        return;
    TRSContatti->Close();
    const QString conto = TMain->Active() && !TMain->IsEmpty() && TMain->State() != dsInsert ? Codice() : QString();
    if (contatti && !conto.isEmpty()) {
        try {
            TRSContatti->XFiltro().Where = QStringLiteral("IdContoTp = 'FP' AND IdConto = ") + QuotedStrN(conto);
            TRSContatti->XFiltro().Active = true;
            TRSContatti->SetReadOnly(TMain->ReadOnly());
            TRSContatti->CanDelete = TMain->CanDelete;
            TRSContatti->Open();
        } catch (const std::exception &) {
            TRSContatti->Close();
        }
    }
    AbilitaPulsanti();
}

// ---------------------------------------------------------------------------- commands

void Tfwlra0103f::Stampa(bool Anteprima) { StampaFornitoriProvv(this, windowTitle(), Anteprima); }

void Tfwlra0103f::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        try {
            if (TMain->State() == dsEdit || TMain->State() == dsInsert)
                TMain->Cancel();
        } catch (const std::exception &) {
        }
    }
    TFDBChild::closeEvent(e);
}

void RegistraFormFornitoriProvv() { RegistraClasseScelta<Tfwlra0103f>(); }
