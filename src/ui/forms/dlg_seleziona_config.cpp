/*
 * Runs a modal choice from a list of names and hands back the chosen position.
 * SelezionaConfigurazione builds the dialog, has Riempi load the names and select one, and reads
 * IndiceScelto after the dialog is accepted. The dialog also filters the events of the list and
 * the two buttons, so that eventFilter can turn Enter and the arrows into focus moves before those
 * controls see them.
 */
#include "ui/forms/dlg_seleziona_config.h"

#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFXdlgSelectConfig::TFXdlgSelectConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Selezione configurazione"));
    AppIcon = new QLabel(this);
    AppIcon->setObjectName(QStringLiteral("AppIcon"));
    AppIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    lbConfigurazioni = new QListWidget(this);
    lbConfigurazioni->setObjectName(QStringLiteral("lbConfigurazioni"));
    btOk = new QPushButton(QStringLiteral("&Seleziona"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAnnulla = new QPushButton(QStringLiteral("&Termina"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));

    auto *sopra = new QHBoxLayout;
    sopra->addWidget(AppIcon, 0, Qt::AlignTop);
    sopra->addWidget(lbConfigurazioni, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(btOk);
    pulsanti->addWidget(btAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(sopra);
    l->addLayout(pulsanti);
    resize(320, 240);

    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbConfigurazioni, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) {
        if (i && i->isSelected())
            accept();
    });
    // Key presses go to the focused child first, so each control that takes part in the Enter and
    // arrow navigation needs the filter; one without it would keep its own key handling.
    for (QWidget *w : {static_cast<QWidget *>(lbConfigurazioni), static_cast<QWidget *>(btOk),
                       static_cast<QWidget *>(btAnnulla)})
        w->installEventFilter(this);
    ScalaForm(this);
}

void TFXdlgSelectConfig::Riempi(const QStringList &nomi, int indice)
{
    lbConfigurazioni->clear();
    lbConfigurazioni->addItems(nomi);
    // An index outside the list falls back to the first row: with three names, -1 and 3 both
    // become 0. With no names no row is made current, and IndiceScelto then gives -1.
    if (indice < 0 || indice >= nomi.size())
        indice = 0;
    if (!nomi.isEmpty())
        lbConfigurazioni->setCurrentRow(indice);
    lbConfigurazioni->setFocus();
}

int TFXdlgSelectConfig::IndiceScelto() const { return lbConfigurazioni->currentRow(); }

bool TFXdlgSelectConfig::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    bool gestito = false;
    ProteggiEvento([&] {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const bool invio = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool maiuscolo = k->modifiers() & Qt::ShiftModifier;
        // The keypad modifier is masked out because the keypad's Enter carries it, and Shift
        // because it only reverses the direction. Enter with Ctrl or Alt, or with TastoEnter off,
        // goes on to the normal handling, where btOk is the default button.
        if (invio && DatiINI().TastoEnter && (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
            focusNextPrevChild(!maiuscolo);
            gestito = true;
        } else if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && oggetto != lbConfigurazioni &&
                   k->modifiers() == Qt::NoModifier) {
            // The list keeps its arrows for walking the names.
            focusNextPrevChild(k->key() == Qt::Key_Down);
            gestito = true;
        }
    });
    // Returning true stops the key here: otherwise an Enter that has just moved the focus would
    // also reach the control and could press a button.
    return gestito || QDialog::eventFilter(oggetto, evento);
}

bool SelezionaConfigurazione(const QStringList &nomi, int &indice)
{
    if (nomi.isEmpty())
        return false;
    TFXdlgSelectConfig dlg;
    dlg.Riempi(nomi, indice);
    // Accepting with no current row counts as a refusal. `indice` is written only after this test,
    // so on false the caller's value is unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.IndiceScelto() < 0)
        return false;
    indice = dlg.IndiceScelto();
    return true;
}
