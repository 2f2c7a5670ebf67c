#include "shell/gestore_errori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "shell/mainwindow/main_window.h"
#include "ui/forms/finestra_principale.h"

namespace {
const QString ChiaveDuplicata = QStringLiteral("Chiave duplicata: impossibile salvare il record");

// The server that tells a duplicate key by its message: the login database's, through the main
// window's users table; before the window has it, the company's, else any open connection.
bool ErroreChiaveDuplicata(const std::exception &e)
{
    const auto *finestra = dynamic_cast<const TFMDIMainBase *>(FinestraPrincipale());
    if (TXDatabase *login = finestra && finestra->TUtenti ? finestra->TUtenti->Database() : nullptr)
        return login->IsDuplicateKeyError(e);
    if (TXDatabase *azienda = ZEVSession().GetDatabase(QStringLiteral("GlobalDatabase")))
        return azienda->IsDuplicateKeyError(e);
    for (int i = 0; i < ZEVSession().Count(); ++i)
        if (ZEVSession().GetDatabaseByIndex(i)->IsDuplicateKeyError(e))
            return true;
    return false;
}
}  // namespace

QString MessaggioEccezione(const std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return QString();
    if (ErroreChiaveDuplicata(e))
        return ChiaveDuplicata;
    const auto *x = dynamic_cast<const EXError *>(&e);
    return x ? x->Message() : QString::fromUtf8(e.what());
}

void MostraEccezione(std::exception_ptr e)
{
    // The operation that raised is over: whatever hourglass it left gives way to the message.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        const QString m = MessaggioEccezione(x);
        if (!m.isEmpty())
            MostraErrore(m);
    } catch (...) {
        MostraErrore(QStringLiteral("Errore inatteso: non è stato possibile determinare la causa."));
    }
}

namespace {
#ifndef NDEBUG
// What the user does: after each of these, once it is over, no connection may be left inside a
// transaction (every later statement would run in it, unseen by the other clients).
bool EventoUtente(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

int ProfonditaNotify = 0;

void ControllaTransazioni()
{
    const QStringList aperte = TransazioniAperteConnessioni(true);
    if (!aperte.isEmpty())
        MostraEccezione(std::make_exception_ptr(
            EXError(QStringLiteral("Errore interno: un'azione ha lasciato aperta una transazione sulla connessione ") +
                    aperte.join(QStringLiteral(", ")) + QStringLiteral("; è stata annullata."))));
}
#endif
}  // namespace

bool TApplicazione::notify(QObject *destinatario, QEvent *evento)
{
#ifndef NDEBUG
    // The debug and test builds check, once a user's event is over (not inside a dialog it opened).
    const bool controlla = ProfonditaNotify == 0 && EventoUtente(evento->type());
    struct TProfondita {
        TProfondita() { ++ProfonditaNotify; }
        ~TProfondita() { --ProfonditaNotify; }
    };
#endif
    bool esito = false;
    try {
#ifndef NDEBUG
        TProfondita p;
#endif
        esito = QApplication::notify(destinatario, evento);
    } catch (...) {
        MostraEccezione(std::current_exception());
    }
#ifndef NDEBUG
    if (controlla)
        ControllaTransazioni();
#endif
    return esito;
}
