#include "crm/lists/mail/dlg_messaggio_email.h"

#include "base/ui_services.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace
{

TRispostaMessaggioEmail &Risposta()
{
    static TRispostaMessaggioEmail risposta;
    return risposta;
}

QString Mittente(const MessaggioPosta &m)
{
    if (m.nomeMittente.trimmed().isEmpty())
        return m.mittente;
    return QStringLiteral("%1 <%2>").arg(m.nomeMittente.trimmed(), m.mittente);
}

} // namespace

QStringList IndirizziDaTesto(const QString &testo)
{
    QStringList r;
    for (const QString &parte : testo.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString a = parte.trimmed();
        if (!a.isEmpty())
            r << a;
    }
    return r;
}

TDlgMessaggioEmail::TDlgMessaggioEmail(const MessaggioPosta &messaggio, QWidget *padre)
    : QDialog(padre), FMessaggio(messaggio)
{
    setObjectName(QStringLiteral("DlgMessaggioEmail"));
    setWindowTitle(QStringLiteral("Messaggio email"));
    resize(640, 520);

    auto *griglia = new QFormLayout;
    lbDa = new QLabel(Mittente(messaggio), this);
    lbDa->setObjectName(QStringLiteral("lbDa"));
    lbDa->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edA = new QLineEdit(messaggio.a.join(QStringLiteral("; ")), this);
    edA->setObjectName(QStringLiteral("edA"));
    edCc = new QLineEdit(messaggio.cc.join(QStringLiteral("; ")), this);
    edCc->setObjectName(QStringLiteral("edCc"));
    edOggetto = new QLineEdit(messaggio.oggetto, this);
    edOggetto->setObjectName(QStringLiteral("edOggetto"));
    griglia->addRow(QStringLiteral("Da:"), lbDa);
    griglia->addRow(QStringLiteral("A:"), edA);
    griglia->addRow(QStringLiteral("Cc:"), edCc);
    griglia->addRow(QStringLiteral("Oggetto:"), edOggetto);

    auto *colonna = new QVBoxLayout(this);
    colonna->addLayout(griglia);
    if (messaggio.html.isEmpty()) {
        mmCorpo = new QPlainTextEdit(messaggio.testo, this);
        mmCorpo->setObjectName(QStringLiteral("mmCorpo"));
        colonna->addWidget(mmCorpo, 1);
    } else {
        wbCorpo = new QTextBrowser(this);
        wbCorpo->setObjectName(QStringLiteral("wbCorpo"));
        // A link in the message is not followed inside the dialog.
        wbCorpo->setOpenLinks(false);
        wbCorpo->setOpenExternalLinks(false);
        // The inline pictures answer the body's "cid:" references, as in the message that leaves.
        for (const AllegatoPosta &a : messaggio.allegati) {
            if (a.contentId.isEmpty())
                continue;
            const QImage immagine(a.percorso);
            if (!immagine.isNull())
                wbCorpo->document()->addResource(QTextDocument::ImageResource,
                                                 QUrl(QStringLiteral("cid:") + a.contentId), immagine);
        }
        wbCorpo->setHtml(messaggio.html);
        colonna->addWidget(wbCorpo, 1);
    }

    lbAllegati = new QListWidget(this);
    lbAllegati->setObjectName(QStringLiteral("lbAllegati"));
    for (const AllegatoPosta &a : messaggio.allegati) {
        if (!a.contentId.isEmpty() && !messaggio.html.isEmpty())
            continue;
        auto *voce = new QListWidgetItem(QFileInfo(a.percorso).fileName(), lbAllegati);
        voce->setToolTip(a.percorso);
    }
    lbAllegati->setMaximumHeight(90);
    if (lbAllegati->count() > 0) {
        colonna->addWidget(new QLabel(QStringLiteral("Allegati:"), this));
        colonna->addWidget(lbAllegati);
    } else {
        lbAllegati->hide();
    }

    // Plain buttons, none of them default: Enter in a box never sends the message by itself.
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    btInvia = new QPushButton(QStringLiteral("Invia"), this);
    btInvia->setObjectName(QStringLiteral("btInvia"));
    btAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    for (QPushButton *b : {btInvia, btAnnulla}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    colonna->addLayout(pulsanti);
    connect(btInvia, &QPushButton::clicked, this, [this] { Invia(); });
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgMessaggioEmail::Invia()
{
    const QStringList a = IndirizziDaTesto(edA->text()), cc = IndirizziDaTesto(edCc->text());
    if (a.isEmpty()) {
        MostraInformazione(QStringLiteral("Deve essere definito almeno un indirizzo \"A:\""));
        edA->setFocus();
        return;
    }
    for (QLineEdit *casella : {edA, edCc})
        for (const QString &indirizzo : IndirizziDaTesto(casella->text()))
            if (!IndirizzoEmailValido(indirizzo)) {
                MostraAvviso(QStringLiteral("Indirizzo email non valido: \"%1\"").arg(indirizzo));
                casella->setFocus();
                return;
            }
    FMessaggio.a = a;
    FMessaggio.cc = cc;
    FMessaggio.oggetto = edOggetto->text();
    if (mmCorpo)
        FMessaggio.testo = mmCorpo->toPlainText();
    accept();
}

bool ConfermaMessaggioEmail(MessaggioPosta &messaggio, QWidget *padre)
{
    if (Risposta())
        return Risposta()(messaggio);
    auto dialogo = std::make_unique<TDlgMessaggioEmail>(messaggio, padre);
    if (dialogo->exec() != QDialog::Accepted)
        return false;
    messaggio = dialogo->Messaggio();
    return true;
}

void ImpostaRispostaMessaggioEmail(TRispostaMessaggioEmail risposta)
{
    Risposta() = std::move(risposta);
}
