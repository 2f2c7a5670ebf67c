/*
 * Builds two data-entry forms over code tables, activity types and evaluation typologies, by
 * placing controls bound through DSMain to one table each. The activity form adds behaviour: hooks
 * on its table throw to refuse a post or a delete, and a data-change handler looks up the
 * descriptions shown beside the codes. Its rows have fixed coordinates, and a block near the end
 * of its constructor hides the customer e-mail rows and closes the gap when the CRM parameters ask
 * for it. That block works on positions already set, so new rows must be placed before it.
 */
#include "crm/activities/forms/codici_attivita.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace
{

// Left edge in pixels of the input column of the activity form. Captions start at 12 and
// descriptions 100 further right, at 270.
constexpr int kColonnaControlli = 170;

QLabel *Descrizione(QWidget *genitore, const QString &nome, int x, int y)
{
    // The parent owns the label. It is set 4 pixels below the row's top so that its text stands
    // level with the edit: row 44 gives a label at 48.
    auto *l = new QLabel(genitore);
    l->setObjectName(nome);
    l->setGeometry(x, y + 4, 300, 18);
    return l;
}

// Null when there is no DMIBase. The forms are still built then, and the lookups and hooks below
// test the database before querying it.
TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

// The description of a code of a table; empty for an empty code or one not found. The code reaches
// the statement as a literal, never as SQL.
QString LeggiDescrizione(TXTable &tabella, const QString &campo, const QString &sql, bool numerico)
{
    TXDatabase *db = tabella.Database();
    // FindField is tried only on an open table. A closed table, a missing field and a null value
    // all end in an empty text, which clears what the label showed for the record before.
    TField *f = tabella.Active() ? tabella.FindField(campo) : nullptr;
    if (!db || !f || f->IsNull())
        return {};
    QString valore;
    if (numerico) {
        // Zero counts as no code in a numeric field, so no query is made for it.
        if (f->AsInteger() == 0)
            return {};
        valore = QString::number(f->AsInteger());
    } else {
        if (f->AsString().trimmed().isEmpty())
            return {};
        // The trim above only detects a blank code; the value compared is the field's text with
        // its spaces kept.
        valore = QuotedStrN(f->AsString());
    }
    // The value is simply appended, so the statement passed in must end right after its equals
    // sign: with code 7 it closes as "WHERE IdTipologiaAtt = 7".
    return db->ValoreSQL(sql + valore).toString();
}

} // namespace

// ---------------------------------------------------------------- activity types

TFwlra0006f::TFwlra0006f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Causali Attività"));
    tTipoAttivita = new TXTable(this);
    tTipoAttivita->setObjectName(QStringLiteral("tTipoAttivita"));
    tTipoAttivita->SetDatabase(Ditta());
    tTipoAttivita->SetTableName(QStringLiteral("xcom_TipoAttivita"));
    tTipoAttivita->SetIndexFieldNames(QStringLiteral("IdTipoAttivita"));
    DSMain->SetDataSet(tTipoAttivita);

    const int x = kColonnaControlli;
    const int xDs = x + 100;
    eIdTipoAttivita = CampoCRM(this, DSMain, QStringLiteral("IdTipoAttivita"), x, 12, 90);
    DidascaliaCRM(this, eIdTipoAttivita, QStringLiteral("IdTipoAttivita"), QStringLiteral("Codice causale:"), 12, 12);
    eDsTipoAttivita = CampoCRM(this, DSMain, QStringLiteral("DsTipoAttivita"), xDs, 12, 300);

    eIdGruppo = CampoCRM(this, DSMain, QStringLiteral("IdGruppo"), x, 44, 90);
    DidascaliaCRM(this, eIdGruppo, QStringLiteral("IdGruppo"), QStringLiteral("Gruppo Attività:"), 12, 44);
    lDsGruppo = Descrizione(this, QStringLiteral("lDsGruppo"), xDs, 44);

    cbFlAgenda = SpuntaCRM(this, DSMain, QStringLiteral("FlAgenda"), QStringLiteral("Visualizza su agenda"), x, 76, 260);
    cbFlDoList = SpuntaCRM(this, DSMain, QStringLiteral("FlDoList"), QStringLiteral("Visualizza su To Do List"), xDs + 60, 76, 260);

    cbFlAttivita = ElencoDizionarioCRM(this, DSMain, tTipoAttivita, QStringLiteral("FlAttivita"), x, 104, 200);
    DidascaliaCRM(this, cbFlAttivita, QStringLiteral("FlAttivita"), QStringLiteral("Tipo Movimentazione:"), 12, 104);
    cbFlStato = ElencoDizionarioCRM(this, DSMain, tTipoAttivita, QStringLiteral("FlStato"), x, 136, 200);
    DidascaliaCRM(this, cbFlStato, QStringLiteral("FlStato"), QStringLiteral("Stato Attività Iniziale:"), 12, 136);

    eDurataMinima = CampoCRM(this, DSMain, QStringLiteral("DurataMinima"), x, 168, 70);
    DidascaliaCRM(this, eDurataMinima, QStringLiteral("DurataMinima"), QStringLiteral("Durata attività:"), 12, 168);
    auto *suggerimento = new QLabel(QStringLiteral("(ore , minuti)"), this);
    suggerimento->setObjectName(QStringLiteral("lDurataMinimaHint"));
    // 80 to the right clears the edit, which is 70 wide, and 172 is the row's 168 plus the same 4
    // pixels the descriptions use.
    suggerimento->move(x + 80, 172);

    eIdTipoAttivitaSucc = CampoCRM(this, DSMain, QStringLiteral("IdTipoAttivitaSucc"), x, 200, 90);
    DidascaliaCRM(this, eIdTipoAttivitaSucc, QStringLiteral("IdTipoAttivitaSucc"), QStringLiteral("Tipo attività successiva:"),
              12, 200);
    lDsTipoAttivitaSucc = Descrizione(this, QStringLiteral("lDsTipoAttivitaSucc"), xDs, 200);

    cbFlEmailCli = SpuntaCRM(this, DSMain, QStringLiteral("FlEmailCli"), QStringLiteral("Disabilita email a cliente"), x, 232, 260);
    eIdTesto = CampoCRM(this, DSMain, QStringLiteral("IdTesto"), x, 260, 90);
    lIdTesto = DidascaliaCRM(this, eIdTesto, QStringLiteral("IdTesto"), QStringLiteral("Codice Testo email:"), 12, 260);
    lDsTesto = Descrizione(this, QStringLiteral("lDsTesto"), xDs, 260);

    cbFlPratica = SpuntaCRM(this, DSMain, QStringLiteral("FlPratica"), QStringLiteral("richiesta obbligatoria pratica"), x, 292, 260);
    eIdTipologiaAtt = CampoCRM(this, DSMain, QStringLiteral("IdTipologiaAtt"), x, 320, 60);
    DidascaliaCRM(this, eIdTipologiaAtt, QStringLiteral("IdTipologiaAtt"), QStringLiteral("Codice Tipologia:"), 12, 320);
    lDsTipologiaAtt = Descrizione(this, QStringLiteral("lDsTipologiaAtt"), xDs, 320);

    gbApp = new QGroupBox(QStringLiteral("Gestione su APP Android/IOS"), this);
    gbApp->setObjectName(QStringLiteral("gbApp"));
    gbApp->setGeometry(12, 354, 560, 150);
    // Positions in here are relative to the group box. The box starts at 12, so x + 8 = 178 falls
    // at 190 on the form, 20 to the right of the column outside.
    cbFlExportApp = ElencoDizionarioCRM(gbApp, DSMain, tTipoAttivita, QStringLiteral("FlExportApp"), x + 8, 22, 200);
    DidascaliaCRM(gbApp, cbFlExportApp, QStringLiteral("FlExportApp"), QStringLiteral("Abilita Export su App:"), 10, 22);
    cbFlSmartAttivitaApp = SpuntaCRM(gbApp, DSMain, QStringLiteral("FlSmartAttivitaApp"),
                                   QStringLiteral("Inclusa su Elenco Smart Attività App"), x + 8, 52, 260);
    cbFlEmailUtenteApp =
        SpuntaCRM(gbApp, DSMain, QStringLiteral("FlEmailUtenteApp"), QStringLiteral("Invio Email a Utente App"), x + 8, 76, 260);
    mFlEmailCCApp = new TKDBMemo(gbApp);
    mFlEmailCCApp->setObjectName(QStringLiteral("mFlEmailCCApp"));
    mFlEmailCCApp->SetDataSource(DSMain);
    mFlEmailCCApp->SetDataField(QStringLiteral("FlEmailCCApp"));
    mFlEmailCCApp->setGeometry(x + 8, 102, 360, 40);
    DidascaliaCRM(gbApp, mFlEmailCCApp, QStringLiteral("FlEmailCCApp"), QStringLiteral("Indirizzi Email per CC App:"), 10, 102);

    cbFlUtilizzo = SpuntaCRM(this, DSMain, QStringLiteral("FlUtilizzo"), QStringLiteral("Obsoleto"), 12, 512, 260);
    // Tab passes over this box; it takes the focus only from a click, so a record keyed in by
    // keyboard does not stop on it.
    cbFlUtilizzo->setFocusPolicy(Qt::ClickFocus);

    // Placed below the last row, and before the block that follows, so that it is moved up
    // together with the rows when they close the gap.
    spDimW->move(580, 540);
    ActiveControl = eIdTipoAttivita;

    // A site that sends no e-mail to its customers has nothing to set here; the stored values stay.
    if (XCOM_Parametri().FlEmailCliente == 1) {
        for (QWidget *w : std::initializer_list<QWidget *>{cbFlEmailCli, eIdTesto, lIdTesto, lDsTesto})
            w->hide();
        // The rows below close up over the hidden ones, and the form shrinks with them.
        const int da = cbFlPratica->y();
        // Both positions are read before anything moves, because cbFlPratica is itself among the
        // widgets shifted. With the rows set above, 292 - 232 gives 60, and the typology row goes
        // from 320 to 260.
        const int salto = da - cbFlEmailCli->y();
        // Direct children only: the controls inside gbApp travel with the box, and their y counts
        // from its top, so it cannot be compared with da.
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->y() >= da)
                w->move(w->x(), w->y() - salto);
    }

    // Throwing here stops the post. A null or zero typology passes, since the code is optional,
    // and without a database the check is skipped; any other code must have a row in
    // xcom_TipologiaAtt.
    tTipoAttivita->BeforePost = [](TDataSet *ds) {
        auto &t = static_cast<TXTable &>(*ds);
        TField *f = t.FieldByName(QStringLiteral("IdTipologiaAtt"));
        const int tipologia = f->IsNull() ? 0 : f->AsInteger();
        if (tipologia != 0 && t.Database() &&
            t.Database()
                ->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_TipologiaAtt WHERE IdTipologiaAtt = ") +
                            QString::number(tipologia))
                .toInt() == 0)
            throw EXError(QStringLiteral("Codice tipologia non valido"));
    };
    // Throwing stops the delete of a type that movements still refer to. One row found is enough:
    // the test is whether the query gave a value at all, not what the value is.
    tTipoAttivita->BeforeDelete = [](TDataSet *ds) {
        auto &t = static_cast<TXTable &>(*ds);
        const QString codice = t.FieldByName(QStringLiteral("IdTipoAttivita"))->AsString();
        if (t.Database() && t.Database()
                                ->ValoreSQL(QStringLiteral("SELECT TOP (2) IdTipoAttivita FROM xcom_movimenti "
                                                           "WHERE IdTipoAttivita = ") +
                                            QuotedStrN(codice) + QLatin1Char(' '))
                                .isValid())
            throw EXError(QStringLiteral("Attività gia movimentata, operazione annullata !"));
    };
    // The descriptions follow the record shown and the codes typed.
    auto base = DSMain->OnDataChange;
    // Replaces the handler already on DSMain, so the earlier one is kept in base and called first;
    // dropping that call would lose whatever it does. The changed field is not looked at: every
    // change refreshes all the descriptions.
    DSMain->OnDataChange = [this, base](TDataSource *s, TField *campo) {
        if (base)
            base(s, campo);
        ProteggiEvento([&] { AggiornaDescrizioni(); });
    };
}

// Works on the current record and can be called at any time, even with the table closed, when the
// labels go blank. A code that is filled in costs one query, an empty one none.
void TFwlra0006f::AggiornaDescrizioni()
{
    TXTable &t = *tTipoAttivita;
    lDsGruppo->setText(LeggiDescrizione(
        t, QStringLiteral("IdGruppo"), QStringLiteral("SELECT DsGruppo FROM xcom_GruppiAttivita WHERE IdGruppo = "), false));
    // The following type is described from this same table as it stands in the database, so a
    // description edited here and not yet posted does not show.
    lDsTipoAttivitaSucc->setText(LeggiDescrizione(
        t, QStringLiteral("IdTipoAttivitaSucc"),
        QStringLiteral("SELECT DsTipoAttivita FROM xcom_TipoAttivita WHERE IdTipoAttivita = "), false));
    lDsTesto->setText(LeggiDescrizione(t, QStringLiteral("IdTesto"),
                                       QStringLiteral("SELECT DsTesto FROM xcom_TestiInvio WHERE IdTesto = "), false));
    // The one numeric code of the four: the last argument leaves it unquoted and makes zero mean
    // none.
    lDsTipologiaAtt->setText(LeggiDescrizione(
        t, QStringLiteral("IdTipologiaAtt"),
        QStringLiteral("SELECT DsTipologiaAtt FROM xcom_TipologiaAtt WHERE IdTipologiaAtt = "), true));
}

// ---------------------------------------------------------------- evaluation typologies

TFwlra0007f::TFwlra0007f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Tipologie Valutazioni"));
    tTipoValutazione = new TXTable(this);
    tTipoValutazione->setObjectName(QStringLiteral("tTipoValutazione"));
    tTipoValutazione->SetDatabase(Ditta());
    tTipoValutazione->SetTableName(QStringLiteral("xcom_TipoValutazione"));
    tTipoValutazione->SetIndexFieldNames(QStringLiteral("IdValutazione"));
    // From here on the controls created with DSMain show and edit this table. No hooks are added
    // to it, unlike the activity types above.
    DSMain->SetDataSet(tTipoValutazione);

    eIdValutazione = CampoCRM(this, DSMain, QStringLiteral("IdValutazione"), 150, 12, 90);
    DidascaliaCRM(this, eIdValutazione, QStringLiteral("IdValutazione"), QStringLiteral("Codice Valutazione:"), 12, 12);
    eDsValutazione = CampoCRM(this, DSMain, QStringLiteral("DsValutazione"), 250, 12, 300);

    spDimW->move(560, 44);
    ActiveControl = eIdValutazione;
}
