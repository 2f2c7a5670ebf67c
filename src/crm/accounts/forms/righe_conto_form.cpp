/*
 * Builds the parts that forms listing an account's rows place around their pages: a locked header,
 * a block of address edits, a duplicate action and the choice of the account to work on. The
 * choice keeps a one-row dataset in memory, to which the kind list and the code edit are bound.
 * Typing a code runs a validation, then a change handler that looks the account up and passes it
 * to Apri; changing the kind or picking from the F9 search ends in Apri too. Two flags steer this:
 * FLibera says whether the user may choose, and FImpostando mutes the field handlers while the
 * code itself writes the row.
 */
#include "crm/accounts/forms/righe_conto_form.h"

#include "base/errori.h"
#include "context/contatori_conti.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/form_dati.h"

#include <QAction>
#include <QMenu>

TIntestazioneRigheConto CreaIntestazioneRigheConto(TFDBChild *form, TDataSource *ds)
{
    TIntestazioneRigheConto h;
    h.IdConto = CampoDidascaliaCRM(form, ds, QStringLiteral("IdConto"), QStringLiteral("Codice:"), 80, 8, 90);
    // The address block also binds an edit to DatiAggiuntivi, so explicit names tell the header's
    // edits apart from those of the page.
    h.IdConto->setObjectName(QStringLiteral("eHIdConto"));
    h.RagioneSociale = CampoCRM(form, ds, QStringLiteral("RagioneSociale"), 180, 8, 340);
    h.RagioneSociale->setObjectName(QStringLiteral("eHRagioneSociale"));
    h.DatiAggiuntivi = CampoCRM(form, ds, QStringLiteral("DatiAggiuntivi"), 180, 38, 340);
    h.DatiAggiuntivi->setObjectName(QStringLiteral("eHDatiAggiuntivi"));
    // Read-only alone would still let a mouse click put the cursor in the edit; NoFocus refuses
    // clicks as well as Tab.
    for (TKDBEdit *e : {h.IdConto, h.RagioneSociale, h.DatiAggiuntivi}) {
        e->kSetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return h;
}

TIndirizzoRigaConto CreaIndirizzoRigaConto(QWidget *p, TDataSource *ds, int x)
{
    // Offsets are relative to x, so the whole block moves with it. A null testo gives an edit
    // without caption, for fields that continue a row: IdCap is 60 wide, so Localita starts at 66
    // and, being 230 wide, is followed by IdProvincia at 302, with gaps of 6. Captions go through
    // UTF-8 because of accented letters such as the one in "Località".
    const auto edit = [&](const char *campo, const char *testo, int dx, int y, int larghezza) {
        return CampoDidascaliaCRM(p, ds, QLatin1String(campo), testo ? QString::fromUtf8(testo) : QString(), x + dx, y,
                                  larghezza);
    };
    TIndirizzoRigaConto a;
    a.DatiAggiuntivi = edit("DatiAggiuntivi", nullptr, 0, 64, 360);
    a.Indirizzo = edit("Indirizzo", "Indirizzo:", 0, 94, 360);
    a.Indirizzo2 = edit("Indirizzo2", nullptr, 0, 120, 360);
    a.IdCap = edit("IdCap", "Cap / Località:", 0, 150, 60);
    a.Localita = edit("Localita", nullptr, 66, 150, 230);
    a.IdProvincia = edit("IdProvincia", nullptr, 302, 150, 40);
    a.IdNazione = edit("IdNazione", "Nazione:", 0, 180, 50);
    a.Telefono1 = edit("Telefono1", "Telefoni:", 0, 210, 170);
    a.Telefono2 = edit("Telefono2", nullptr, 176, 210, 170);
    a.TelCellulare = edit("TelCellulare", "Cellulare / Fax:", 0, 240, 170);
    a.TelFax = edit("TelFax", nullptr, 176, 240, 170);
    return a;
}

QAction *CreaAzioneDuplica(TFDBChild *form, std::function<void()> duplica)
{
    auto *a = new QAction(QStringLiteral("Duplica"), form);
    a->setObjectName(QStringLiteral("mnuDuplica"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The shortcut also fires while a child edit has the focus. For that the action must belong to
    // the form itself through addAction; being in the context menu is not enough.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->addAction(a);
    QObject::connect(a, &QAction::triggered, form, [duplica = std::move(duplica)] { ProteggiEvento(duplica); });
    form->PopupBase()->addSeparator();
    form->PopupBase()->addAction(a);
    return a;
}

// ---------------------------------------------------------------- the account of the header

TSceltaContoIntestazione::TSceltaContoIntestazione(QObject *owner, TXDatabase *db, TKComboBox *tipo, TKDBEdit *codice)
    : QObject(owner), Tipo(tipo), Codice(codice), FDb(db), FTipi(tipo->Values())
{
    // The kinds were copied from the list in the initializers, so the list must be filled before
    // this object is built. The row in memory belongs to this object and does not touch the
    // account tables.
    Dati = new TXCustomClientDataSet(this);
    Dati->setObjectName(QStringLiteral("tContoScelto"));
    Dati->FieldDefs.Add(QStringLiteral("IdContoTp"), ftWideString, 2);
    Dati->FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    Dati->CreateDataSet();
    Dati->SetLogChanges(false);
    // The blank row is appended before the handlers are attached further down, so creating it
    // triggers no lookup.
    Dati->AppendRecord({QString(), QString()});
    Sorgente = new TXDataSource(this);
    Sorgente->SetDataSet(Dati);
    Sorgente->AutoEdit = true;

    Tipo->SetDataSource(Sorgente);
    Tipo->SetDataField(QStringLiteral("IdContoTp"));
    // A kind chosen is taken at once, not when the list is left: the header follows the choice.
    connect(Tipo, &QComboBox::activated, this, [this](int indice) {
        ProteggiEvento([&] {
            const QString tipo = Tipo->Values().value(indice);
            TField *f = Dati->FieldByName(QStringLiteral("IdContoTp"));
            if (!FLibera || tipo.isEmpty() || f->AsString() == tipo)
                return;
            if (Dati->State() != dsEdit && Dati->State() != dsInsert)
                Dati->Edit();
            f->SetAsString(tipo);
        });
    });
    Codice->SetDataSource(Sorgente);
    Codice->SetDataField(QStringLiteral("IdConto"));
    // F9 while the choice is open: the accounts of the kind (the search itself is this class's).
    Codice->Ricerca()->Tipo = trLookUp;
    Codice->Ricerca()->Descrittore = QStringLiteral("WLRA|vXCOM_Anagrafiche");
    Codice->RicercaPropria = [this](TKDBEdit &, int ordine) { return Ricerca(ordine); };
    // OnValidate refuses a code by raising, while OnChange acts on an accepted one. Both look the
    // code up, as neither keeps the result for the other.
    Dati->FieldByName(QStringLiteral("IdConto"))->OnValidate = [this](TField *f) { ControllaCodice(f->AsString()); };
    Dati->FieldByName(QStringLiteral("IdConto"))->OnChange = [this](TField *) { CambioCodice(); };
    Dati->FieldByName(QStringLiteral("IdContoTp"))->OnChange = [this](TField *) { CambioTipo(); };
    // Starts empty and locked; the owner calls Mostra again to show an account or to open the
    // choice.
    Mostra(QString(), QString(), false);
}

TSceltaContoIntestazione::~TSceltaContoIntestazione() = default;

void TSceltaContoIntestazione::Mostra(const QString &tipo, const QString &codice, bool scelta)
{
    // Both fields are written with the handlers muted, so showing an account does not call Apri or
    // check that the code exists. The flag is lowered on failure too, otherwise later typing would
    // be ignored.
    FLibera = scelta;
    FImpostando = true;
    try {
        if (Dati->State() != dsEdit && Dati->State() != dsInsert)
            Dati->Edit();
        Dati->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(tipo);
        Dati->FieldByName(QStringLiteral("IdConto"))->SetAsString(codice);
        Dati->Post();
    } catch (...) {
        FImpostando = false;
        throw;
    }
    FImpostando = false;
    Tipo->setEnabled(scelta);
    Codice->kSetReadOnly(!scelta);
    Codice->setFocusPolicy(scelta ? Qt::StrongFocus : Qt::NoFocus);
    Codice->setToolTip(scelta ? QStringLiteral("Codice dell'anagrafica (F9: ricerca)") : QString());
}

// With kinds CL and FO this gives A.IdContoTp IN ('CL', 'FO'), modulo the quoting of QuotedStrN.
// The alias A is the one the search condition in Ricerca uses.
QString TSceltaContoIntestazione::CondizioneTipi() const
{
    QStringList tipi;
    for (const QString &t : FTipi)
        tipi << QuotedStrN(t);
    return QStringLiteral("A.IdContoTp IN (") + tipi.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TSceltaContoIntestazione::CodiceEsistente(const QString &tipo, const QString &codice) const
{
    const QString c = codice.trimmed();
    // A kind outside the list's values counts as not found without asking the database.
    if (!FDb || c.isEmpty() || !FTipi.contains(tipo))
        return QString();
    // A number typed short is the code with its zeros, as the account forms number them.
    QStringList candidati{c};
    // The padded form goes first: for 42 the zero-filled code is tried before 42 itself, and the
    // first one found wins. Codes of 8 characters or more, or not numeric, are tried just as
    // typed.
    if (const qint64 n = NumeroCodiceConto(c); n > 0 && c.size() < 8)
        candidati.prepend(FormattaCodiceConto(n));
    for (const QString &k : candidati) {
        const QVariant trovato = FDb->ValoreSQL(
            QStringLiteral("SELECT IdConto FROM vXCOM_Anagrafiche WHERE IdContoTp = ") + QuotedStrN(tipo) +
            QStringLiteral(" AND IdConto = ") + QuotedStrN(k) + QStringLiteral(" AND IdDestinazione = 0"));
        if (trovato.isValid() && !trovato.isNull())
            return trovato.toString();
    }
    return QString();
}

// Raises EXError for a code that cannot be accepted. An empty code passes, so the user can clear
// the field.
void TSceltaContoIntestazione::ControllaCodice(const QString &testo)
{
    if (FImpostando || !FLibera)
        return;
    const QString tipo = Dati->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString codice = testo.trimmed();
    if (codice.isEmpty())
        return;
    // A code alone does not identify an account. F9 still works without a kind, because the search
    // then covers all the kinds of the list.
    if (tipo.isEmpty())
        throw EXError(QStringLiteral("Scegliere il tipo di anagrafica, oppure cercare il codice con F9."));
    if (CodiceEsistente(tipo, codice).isEmpty())
        throw EXError(QStringLiteral("Anagrafica ") + tipo + QLatin1Char(' ') + codice + QStringLiteral(" inesistente."));
}

void TSceltaContoIntestazione::CambioCodice()
{
    if (FImpostando || !FLibera)
        return;
    const QString tipo = Dati->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString codice = Dati->FieldByName(QStringLiteral("IdConto"))->AsString().trimmed();
    if (codice.isEmpty() || tipo.isEmpty())
        return;
    const QString trovato = CodiceEsistente(tipo, codice);
    if (trovato.isEmpty())
        return;
    // Replaces what was typed with the stored code, for instance 42 with its zero-filled form. The
    // flag keeps this write from entering the handlers again and calling Apri twice.
    if (trovato != codice) {
        FImpostando = true;
        Dati->FieldByName(QStringLiteral("IdConto"))->SetAsString(trovato);
        FImpostando = false;
    }
    if (Apri)
        Apri(tipo, trovato);
}

// Keeps the code if it exists under the new kind and clears it otherwise. Apri is called in both
// cases, so its receiver must accept an empty code, meaning a kind chosen with no account yet.
void TSceltaContoIntestazione::CambioTipo()
{
    if (FImpostando || !FLibera)
        return;
    const QString tipo = Dati->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString codice = Dati->FieldByName(QStringLiteral("IdConto"))->AsString().trimmed();
    // Another kind: the same code names another account, when there is one.
    const QString trovato = codice.isEmpty() ? QString() : CodiceEsistente(tipo, codice);
    if (trovato.isEmpty()) {
        FImpostando = true;
        Dati->FieldByName(QStringLiteral("IdConto"))->Clear();
        FImpostando = false;
    }
    if (Apri)
        Apri(tipo, trovato);
}

// Returns false when the choice is locked, no search procedure is installed or the search ends
// without a selection; the row is then left as it was.
bool TSceltaContoIntestazione::Ricerca(int ordine)
{
    if (!FLibera || !ProcApriRicercaValori)
        return false;
    TRicerca r;
    r.DataBase = FDb;
    r.Descrittore = QStringLiteral("WLRA|vXCOM_Anagrafiche");
    const QString tipo = Dati->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    QString condizione = QStringLiteral("A.IdDestinazione = 0 AND ") +
                         (FTipi.contains(tipo) ? QStringLiteral("A.IdContoTp = ") + QuotedStrN(tipo) : CondizioneTipi());
    QString valore = Dati->FieldByName(QStringLiteral("IdConto"))->AsString();
    QStringList valori;
    if (!ProcApriRicercaValori(Codice, r, QStringLiteral("A.IdConto"), ordine, &valori, condizione, valore))
        return false;
    // The search hands back extra values as Name=value lines. "IdContoTp=" is 10 characters long,
    // so mid(10) of "IdContoTp=FO" gives FO; without such a line the current kind stays.
    QString scelto = tipo;
    for (const QString &v : valori)
        if (v.startsWith(QLatin1String("IdContoTp="), Qt::CaseInsensitive))
            scelto = v.mid(10);
    // Kind and code are written together with the handlers muted. Otherwise setting the kind first
    // would run CambioTipo against the old code, clearing it or opening the wrong account. Apri
    // then runs once, after the row is posted.
    FImpostando = true;
    try {
        if (Dati->State() != dsEdit && Dati->State() != dsInsert)
            Dati->Edit();
        Dati->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(scelto);
        Dati->FieldByName(QStringLiteral("IdConto"))->SetAsString(valore);
        Dati->Post();
    } catch (...) {
        FImpostando = false;
        throw;
    }
    FImpostando = false;
    if (Apri)
        Apri(scelto, valore);
    return true;
}
