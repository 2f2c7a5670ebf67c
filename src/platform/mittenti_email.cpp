#include "platform/mittenti_email.h"

#include "base/errori.h"
#include "platform/posta_smtp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

[[noreturn]] void NonAssegnata(const char *interfaccia)
{
    throw EXError(QStringLiteral("Interfaccia %1 non assegnata").arg(QLatin1String(interfaccia)));
}

QStringList NonVuoti(const QStringList &l)
{
    QStringList r;
    for (const QString &s : l)
        if (!s.trimmed().isEmpty())
            r << s.trimmed();
    return r;
}

// "path|shown name" -> path, shown name.
void DividiAllegato(const QString &voce, QString &percorso, QString &nome)
{
    const int barra = voce.indexOf(QLatin1Char('|'));
    percorso = barra < 0 ? voce.trimmed() : voce.left(barra).trimmed();
    nome = barra < 0 ? QString() : voce.mid(barra + 1).trimmed();
}

// The mail program reads its attachments after xdg-email has returned, when the caller may have
// removed its (often temporary) files, and shows them under their file names: every attachment with
// a name to show is handed over as a copy under that name, in a private folder left for the mail
// program (the system's temporary folder is cleaned by the system). False with the error when a copy
// cannot be made.
bool CopieDaMostrare(QStringList &allegati, QString &errore)
{
    std::unique_ptr<QTemporaryDir> cartella;
    for (QString &voce : allegati) {
        QString percorso, nome;
        DividiAllegato(voce, percorso, nome);
        nome = QFileInfo(nome).fileName();
        if (nome.isEmpty() || nome == QStringLiteral(".") || nome == QStringLiteral(".."))
            continue;
        if (!QFileInfo(percorso).isFile()) {
            errore = QStringLiteral("Allegato %1 non trovato!").arg(percorso);
            return false;
        }
        if (!cartella) {
            // The user's private runtime folder: the copies must not be readable by other users.
            const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
            cartella = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("kp7-allegati-XXXXXX")));
            if (!cartella->isValid()) {
                errore = QStringLiteral("Impossibile creare la cartella degli allegati: %1").arg(cartella->errorString());
                return false;
            }
            cartella->setAutoRemove(false);
        }
        // Two attachments shown under one name each keep their own copy.
        QString copia = cartella->filePath(nome);
        for (int n = 2; QFileInfo::exists(copia); ++n)
            copia = QDir(cartella->path()).filePath(QStringLiteral("%1/%2").arg(n).arg(nome));
        if (!QDir().mkpath(QFileInfo(copia).path()) || !QFile::copy(percorso, copia)) {
            errore = QStringLiteral("Allegato %1 non leggibile!").arg(percorso);
            return false;
        }
        QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        voce = copia;
    }
    return true;
}

} // namespace

// --------------------------------------------------------------------------- lists and settings

QStringList &TXStringListCaller::Lista() const
{
    if (!FLista)
        NonAssegnata("IXStringList");
    return *FLista;
}

void TXStringListCaller::Add(const QString &testo)
{
    Lista().append(testo);
}

void TXStringListCaller::AddStrings(const QString &testo, QChar separatore)
{
    QStringList &l = Lista();
    for (const QString &parte : testo.split(separatore)) {
        const QString t = parte.trimmed();
        if (!t.isEmpty())
            l.append(t);
    }
}

void TXStringListCaller::Clear()
{
    Lista().clear();
}

int TXStringListCaller::Count() const
{
    return int(Lista().size());
}

QString TXStringListCaller::Items(int indice) const
{
    const QStringList &l = Lista();
    if (indice < 0 || indice >= l.size())
        throw EXError(QStringLiteral("Indice %1 fuori dall'elenco (%2 elementi)").arg(indice).arg(l.size()));
    return l.at(indice);
}

TXConfigSmtp &TXMessageSmtpConfigCaller::Config() const
{
    if (!FConfig)
        NonAssegnata("IXMessageSmtpConfig");
    return *FConfig;
}

// --------------------------------------------------------------------------- message

TXCustomMessageSender::TXCustomMessageSender(std::shared_ptr<TXMessaggioEmail> messaggio)
    : FMessaggio(std::move(messaggio)), FAllegati(FMessaggio ? &FMessaggio->Allegati : nullptr)
{
}

TXMessaggioEmail &TXCustomMessageSender::Messaggio_() const
{
    if (!FMessaggio)
        NonAssegnata("IXCustomMessage");
    return *FMessaggio;
}

void TXCustomMessageSender::Clear()
{
    TXMessaggioEmail &m = Messaggio_();
    m = TXMessaggioEmail();
}

TXCustomMessageEmailSender::TXCustomMessageEmailSender(std::shared_ptr<TXMessaggioEmail> messaggio)
    : TXCustomMessageSender(std::move(messaggio)), FA(FMessaggio ? &FMessaggio->A : nullptr),
      FCC(FMessaggio ? &FMessaggio->CC : nullptr), FCCN(FMessaggio ? &FMessaggio->CCN : nullptr)
{
}

// --------------------------------------------------------------------------- SMTP

TXMessageEmailSmtpSender::TXMessageEmailSmtpSender()
    : TXCustomMessageEmailSender(std::make_shared<TXMessaggioEmail>()), FConfigurazione(&FConfig)
{
}

bool TXMessageEmailSmtpSender::Send()
{
    TXMessaggioEmail &m = Messaggio_();
    m.UltimoErrore.clear();
    ServerPosta server;
    server.host = FConfig.Host;
    server.porta = FConfig.Port;
    server.utente = FConfig.UserId;
    server.password = FConfig.Password;
    server.fileCA = FConfig.FileCA;
    // No security still takes STARTTLS when the server offers it: a password never travels in clear
    // where it need not.
    switch (FConfig.TipoSicurezza) {
    case tsSSL: server.sicurezza = ServerPosta::Sicurezza::TlsImplicito; break;
    case tsTLS: server.sicurezza = ServerPosta::Sicurezza::StartTlsRichiesto; break;
    default: server.sicurezza = ServerPosta::Sicurezza::StartTlsSeOfferto; break;
    }
    MessaggioPosta p;
    p.mittente = FConfig.EMailMittente;
    p.nomeMittente = FConfig.NomeMittente;
    p.a = NonVuoti(m.A);
    p.cc = NonVuoti(m.CC);
    p.ccn = NonVuoti(m.CCN);
    p.confermaLettura = m.ConfermaLettura;
    p.oggetto = m.Oggetto;
    p.testo = m.Messaggio;
    for (const QString &voce : NonVuoti(m.Allegati)) {
        AllegatoPosta a;
        QString nome;
        DividiAllegato(voce, a.percorso, nome);
        p.allegati << a;
        p.nomiAllegati << nome;
    }
    const EsitoPosta esito = InviaPosta(server, p);
    m.UltimoErrore = esito.errore;
    return esito.inviato;
}

// --------------------------------------------------------------------------- desktop mail program

TXMessageEmailMapiSender::TXMessageEmailMapiSender() : TXCustomMessageEmailSender(std::make_shared<TXMessaggioEmail>())
{
}

QStringList TXMessageEmailMapiSender::ArgomentiXdgEmail(const TXMessaggioEmail &m, QString &errore)
{
    // A recipient reaches the program as a word of its own that it reads as an address or as part of
    // a mailto link: one that could pass for an option or add fields to the link is refused.
    const auto valido = [&errore](const QString &indirizzo) {
        static const QString vietati = QStringLiteral("?&#%");
        bool ok = IndirizzoEmailValido(indirizzo) && !indirizzo.startsWith(QLatin1Char('-'));
        for (QChar c : indirizzo)
            ok = ok && !vietati.contains(c);
        if (!ok)
            errore = QStringLiteral("Indirizzo email non valido: \"%1\"").arg(indirizzo);
        return ok;
    };
    errore.clear();
    QStringList r{QStringLiteral("--utf8")};
    for (const QString &i : NonVuoti(m.CC)) {
        if (!valido(i))
            return {};
        r << QStringLiteral("--cc") << i;
    }
    for (const QString &i : NonVuoti(m.CCN)) {
        if (!valido(i))
            return {};
        r << QStringLiteral("--bcc") << i;
    }
    if (!m.Oggetto.isEmpty())
        r << QStringLiteral("--subject") << m.Oggetto;
    if (!m.Messaggio.isEmpty())
        r << QStringLiteral("--body") << m.Messaggio;
    for (const QString &voce : NonVuoti(m.Allegati)) {
        QString percorso, nome;
        DividiAllegato(voce, percorso, nome);
        if (!QFileInfo(percorso).isFile()) {
            errore = QStringLiteral("Allegato %1 non trovato!").arg(percorso);
            return {};
        }
        r << QStringLiteral("--attach") << QFileInfo(percorso).absoluteFilePath();
    }
    for (const QString &i : NonVuoti(m.A)) {
        if (!valido(i))
            return {};
        r << i;
    }
    return r;
}

bool TXMessageEmailMapiSender::SendFromInterface()
{
    TXMessaggioEmail &m = Messaggio_();
    m.UltimoErrore.clear();
    QString errore;
    QStringList argomenti = ArgomentiXdgEmail(m, errore);
    if (errore.isEmpty()) {
        TXMessaggioEmail copia = m;
        copia.Allegati = NonVuoti(m.Allegati);
        if (CopieDaMostrare(copia.Allegati, errore))
            argomenti = ArgomentiXdgEmail(copia, errore);
    }
    if (!errore.isEmpty()) {
        m.UltimoErrore = errore;
        return false;
    }
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (programma.isEmpty()) {
        m.UltimoErrore = QStringLiteral("Programma xdg-email non trovato: installare xdg-utils");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programma, argomenti);
    if (!p.waitForStarted()) {
        m.UltimoErrore = QStringLiteral("Impossibile avviare xdg-email: %1").arg(p.errorString());
        return false;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        m.UltimoErrore = QStringLiteral("Il programma di posta non ha risposto entro %1 secondi").arg(kTimeoutMs / 1000);
        return false;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    QString motivo;
    switch (p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1) {
    case 1: motivo = QStringLiteral("chiamata non valida"); break;
    case 2: motivo = QStringLiteral("uno dei file indicati non esiste"); break;
    case 3: motivo = QStringLiteral("nessun programma di posta disponibile"); break;
    case 4: motivo = QStringLiteral("operazione non riuscita"); break;
    case 5: motivo = QStringLiteral("permessi insufficienti per leggere un file"); break;
    case -1: motivo = QStringLiteral("il programma si è interrotto"); break;
    default: motivo = QStringLiteral("codice di uscita %1").arg(p.exitCode()); break;
    }
    const QString dettaglio = QString::fromLocal8Bit(p.readAllStandardError()).simplified().left(300);
    m.UltimoErrore = QStringLiteral("xdg-email: %1").arg(motivo) +
                     (dettaglio.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(dettaglio));
    return false;
}
