/*
 * Creates the editing control for one configuration entry and supplies what a dialog around such
 * controls needs: a code's description, a guarded close, shortcut keys and wheel scrolling. The
 * functions keep no state between calls, so the data source, the table and the close approval flag
 * belong to the caller. Work started by a key or by the closing question runs inside
 * ProteggiEvento, while the other functions let exceptions reach their caller.
 */
#include "crm/lists/tables/controlli_configurazione.h"

#include "base/errori.h"
#include "crm/activities/module/configurazione_utenti.h"
#include "crm/lists/tables/layout_configurazione.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStringList>
#include <QWheelEvent>

QWidget *CreaControlloConfig(const TControlloConfig &k, QWidget *genitore, TDataSource *ds, TXMemTable &tabella)
{
    switch (k.Tipo) {
    case TTipoControlloConf::Colore:
    case TTipoControlloConf::Lookup: {
        auto *c = new TKDBLUCombo(genitore);
        c->SetDataSource(ds);
        c->SetDataField(k.Campo);
        return c;
    }
    case TTipoControlloConf::Spunta: {
        auto *c = new TKDBCheckBox(genitore);
        c->setText(k.Testo);
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        c->SetDataSource(ds);
        c->SetDataField(k.Campo);
        return c;
    }
    case TTipoControlloConf::Memo: {
        auto *c = new TKDBMemo(genitore);
        c->SetDataSource(ds);
        c->SetDataField(k.Campo);
        return c;
    }
    case TTipoControlloConf::Elenco: {
        auto *c = new TKComboBox(genitore);
        c->SetStyle(TKComboBox::csDropDownList);
        QStringList voci;
        QStringList valori;
        const QString lista = GetListaValori(tabella.TabellaDef().get(), k.Campo);
        // Items are separated by character 1 and split at their first equals sign: "A=Alta" stores
        // A and shows Alta, "B" stores and shows B, "C=x=y" shows "x=y". Both lists grow together,
        // so equal positions belong to the same item.
        for (const QString &v : lista.split(QChar(1), Qt::SkipEmptyParts)) {
            const qsizetype uguale = v.indexOf(QLatin1Char('='));
            valori << (uguale < 0 ? v : v.left(uguale));
            voci << (uguale < 0 ? v : v.mid(uguale + 1));
        }
        c->SetItems(voci);
        c->SetValues(valori);
        c->SetDataSource(ds);
        c->SetDataField(k.Campo);
        return c;
    }
    case TTipoControlloConf::Edit:
        break;
    }
    auto *c = new TKDBEdit(genitore);
    c->SetDataSource(ds);
    c->SetDataField(k.Campo);
    c->SetFormato(k.Formato);
    // Zero or a negative length means no limit of its own, so the edit keeps its default.
    if (k.MaxLunghezza > 0)
        c->setMaxLength(k.MaxLunghezza);
    c->EseguiLoaded();
    if (k.Password)
        c->setEchoMode(QLineEdit::Password);
    return c;
}

QString DescrizioneCodiceConfig(TXDatabase *db, const QString &sqlDescrizione, const QString &valore, bool testo)
{
    const QString sql = SQLDescrizioneValore(sqlDescrizione, valore, testo);
    if (sql.isEmpty() || !db)
        throw EXError(QStringLiteral("Descrizione non disponibile"));
    QSqlQuery q = db->Esegui(sql);
    // The description is read from the second column, so the statement must select at least two.
    return q.next() ? q.value(1).toString() : QString();
}

bool ChiudiConfig(bool &approvata, const std::function<bool()> &domanda, const std::function<void()> &chiudi)
{
    // A nested call made while the outer `chiudi` runs finds the flag raised, skips the question
    // and goes straight to its own `chiudi`.
    bool consentita = approvata;
    if (!consentita)
        ProteggiEvento([&] { consentita = domanda(); });
    if (!consentita)
        return false;
    approvata = true;
    chiudi();
    approvata = false;
    return true;
}

QAction *TastoConfig(QWidget *dialogo, const char *nome, const QString &testo, const QKeySequence &tasto,
                     std::function<void()> fai)
{
    auto *a = new QAction(testo, dialogo);
    a->setObjectName(QLatin1String(nome));
    a->setShortcut(tasto);
    QObject::connect(a, &QAction::triggered, dialogo, [fai = std::move(fai)] { ProteggiEvento(fai); });
    // The shortcut works only once the action is added to a widget.
    dialogo->addAction(a);
    return a;
}

void ScorriConfigConRotella(QScrollArea *box, QWheelEvent *e)
{
    // One notch is 120 units: a delta of -240 gives -2 and moves the bar down by 20 single steps.
    const int notch = e->angleDelta().y() / 120;
    if (notch != 0) {
        QScrollBar *b = box->verticalScrollBar();
        b->setValue(b->value() - notch * 10 * b->singleStep());
    }
    e->accept();
}
