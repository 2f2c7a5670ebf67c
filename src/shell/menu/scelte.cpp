#include "shell/menu/scelte.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/apri_programma.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/dataset.h"
#include "data/xdataset.h"
#include "data/utente_corrente.h"
#include "shell/password_policy.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_scelte.h"

#include <QMdiArea>
#include <QMetaMethod>
#include <QSet>
#include <map>

TApriProgramma ProcApriProgramma;
std::function<void()> ProcReinizializzaDitta;

namespace
{
// --- the routes, one row per choice: read by one loop, first match wins ---------------------

// A test that may answer the choice with a message instead of opening.
enum class TCancello { Nessuno, ModuloMBAS, Versione303, ArchivioFileStore, SenzaFinestre };

// What follows the opening. "Nuovo": only when the form was created; "Sempre": whenever the form
// exists afterwards, created or brought forward.
enum class TPasso {
    Nessuno,
    InitFormNuovoChiudi,  // new: InitForm(fixed arguments); false: close
    LocateNuovo,          // new and a key: locate (kind, key)
    InitFormLocateNuovo,  // new: InitForm; then with a key: locate (kind, key)
    InitFormChiaveNuovo,  // new and a key: InitForm(key)
    InitFormContoNuovo,   // new and a key: InitForm(account kind, account code, no destination)
    InitProvvisoriNuovo,  // new: InitProvvisori(key or empty)
    InitFormInteroNuovo,  // new and a key: InitForm(key as an integer; not a number raises)
    InitFormSempre,       // InitForm(fixed arguments)
    InitFormDuePartiSempre,  // InitForm(the key's two parts around its ";", or both empty)
    EditorAttivita,       // single instance, telemarketing flag, movement number
    GestionePratiche,     // single instance, case year and number
    Modale,               // a registered operation, then the main window's MDIChildClose
    ConfigurazioneModale,  // the same, then the company context initialised again
};

enum TModo : char { P = 'P', N = 'N', M = 'M' };

struct TRotta {
    const char *Codice;
    const char *Codice2;  // a second code served alike, or null
    bool PrimiNove;       // compare the first nine characters only, so that a key may follow
    bool SoloNonFornitore;  // served only while the CRM user is not a supplier
    const char *Classe;   // form class, or the operation's name for the modal rows
    TModo Modo;
    TCancello Cancello;
    TPasso Passo;
    const char *Argomenti;  // fixed arguments ("false,1") or the account kind of a locate
};

using C = TCancello;
using S = TPasso;
constexpr bool W = false, F9 = true;  // whole code / first nine

const TRotta Rotte[] = {
    {"WLRA0021F", nullptr, W, false, "TFwlra0021f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0001F", nullptr, W, false, "TFwlra0001f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0004F", nullptr, W, false, "TFwlra0004f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0008F", nullptr, W, false, "EseguiConfigurazioneUtenti", M, C::Nessuno, S::Modale, ""},
    {"WLRA0039F", nullptr, W, false, "Tfwlra0039f", N, C::Nessuno, S::InitFormNuovoChiudi, ""},
    {"WLRA0009F", nullptr, W, false, "Tfwlra0009f", N, C::Nessuno, S::InitFormNuovoChiudi, ""},
    {"WLRA0010F", nullptr, W, false, "TFwlra0010f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0036F", nullptr, W, false, "TFwlra0036f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0002F", nullptr, W, false, "TFwlra0002f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0003F", nullptr, W, false, "TFwlra0003f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0005F", nullptr, W, false, "TFwlra0005f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0006F", nullptr, W, false, "TFwlra0006f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0007F", nullptr, W, false, "TFwlra0007f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0099F", nullptr, W, false, "TFwlra0099f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0011F", nullptr, W, false, "Tfwlra0011f", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0012F", nullptr, W, false, "TFwlra0012f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0015D", nullptr, W, false, "TFwlra0015d", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0027F", nullptr, F9, false, "TFWlra0027f", P, C::Nessuno, S::LocateNuovo, "LE"},
    {"WLRA0051F", nullptr, F9, false, "TFwlra0051f", P, C::Nessuno, S::InitFormLocateNuovo, "CL"},
    {"WLRA0052F", nullptr, F9, true, "TFwlra0052f", P, C::Nessuno, S::InitFormLocateNuovo, "FO"},
    {"WLRA0100F", nullptr, F9, false, "TFwlra0100f", P, C::Nessuno, S::LocateNuovo, "CP"},
    {"WLRA0075F", nullptr, F9, false, "Tfwlra0075f", N, C::Nessuno, S::InitFormChiaveNuovo, ""},
    {"WLRA0013F", nullptr, F9, false, "TFWlraViewMovimentiAttivita", N, C::Nessuno, S::EditorAttivita, ""},
    {"WLRA0017D", nullptr, F9, false, "TFwlra0017d", N, C::Nessuno, S::InitFormContoNuovo, ""},
    {"WLRA0019D", nullptr, F9, false, "Tfwlra0019d", N, C::Nessuno, S::InitProvvisoriNuovo, ""},
    {"WLRA0026F", nullptr, F9, false, "TFwlra0026f", N, C::Nessuno, S::GestionePratiche, ""},
    {"WLRA0028F", nullptr, W, false, "TFwlra0028f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0030D_PL", nullptr, W, false, "Tfwlra0030d", N, C::Nessuno, S::InitFormSempre, "false,0"},
    {"WLRA0022D_PC", nullptr, W, false, "Tfwlra0022d", N, C::Nessuno, S::InitFormSempre, "false,0"},
    {"WLRA0030D_S", nullptr, W, false, "Tfwlra0030d", N, C::Nessuno, S::InitFormSempre, "false,1"},
    {"WLRA0030D_GV", nullptr, W, false, "Tfwlra0030d", N, C::Nessuno, S::InitFormSempre, "false,2"},
    {"WLRA0022D_S", nullptr, W, false, "Tfwlra0022d", N, C::Nessuno, S::InitFormSempre, "false,1"},
    {"WLRA0022D_GV", nullptr, W, false, "Tfwlra0022d", N, C::Nessuno, S::InitFormSempre, "false,2"},
    {"WLRA0032F", nullptr, W, false, "TFwlra0032f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0034D", nullptr, F9, false, "TFwlra0034d", N, C::Nessuno, S::InitFormContoNuovo, ""},
    {"WLRA0035F", nullptr, W, false, "TFwlra0035f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0038F", nullptr, F9, false, "TFwlra0038f", N, C::Nessuno, S::InitFormInteroNuovo, ""},
    {"WLRA0105F", nullptr, W, false, "Tfwlra0105f", P, C::ModuloMBAS, S::Nessuno, ""},
    {"WLRA0102F", nullptr, W, false, "TFwlra0102f", P, C::ModuloMBAS, S::Nessuno, ""},
    {"WLRA0055F", nullptr, W, false, "TFwlra0055f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0103F", nullptr, F9, true, "Tfwlra0103f", P, C::Versione303, S::LocateNuovo, "FP"},
    {"SOFF0101F", "WLRA0104D", W, true, "TFWlra0104d", N, C::Versione303, S::Nessuno, ""},
    {"WLRA0201D", nullptr, W, false, "TFWlra0201d", N, C::Nessuno, S::InitFormNuovoChiudi, "1"},
    {"WLRA0200F", nullptr, W, false, "Tfwlra0200f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0204D", nullptr, W, false, "TFWlra0204d", N, C::Nessuno, S::InitFormNuovoChiudi, "2"},
    {"WLRA0042F", nullptr, W, false, "Tfwlra0042f", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0043D", nullptr, W, false, "Tfwlra0043d", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0031F", nullptr, W, false, "TFwlra0031f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0203D", nullptr, W, false, "TFWlra0203d", N, C::Nessuno, S::InitFormNuovoChiudi, "50"},
    {"WLRA0044F", nullptr, W, false, "TFwlra0044f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0045D", nullptr, W, false, "TFwlra0045d", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0046F", nullptr, W, false, "TFwlra0046f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0047F", nullptr, W, false, "TFwlra0047f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0053D", nullptr, W, false, "TFwlra0053d", N, C::ArchivioFileStore, S::Nessuno, ""},
    {"WLRA0018D", nullptr, W, false, "TFwlra0018d", N, C::Nessuno, S::InitFormSempre, ""},
    {"WLRA0054D", nullptr, W, false, "TFwlra0054d", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0202D", nullptr, W, false, "EseguiConfigurazioneApplicazione", M, C::SenzaFinestre,
     S::ConfigurazioneModale, "true,true,true,true"},
    {"WLRA0057F", nullptr, W, false, "TFwlra0057f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0058F", nullptr, W, false, "TFwlra0058f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0059F", nullptr, W, false, "TFwlra0059f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0060F", nullptr, W, false, "TFwlra0060f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0061F", nullptr, W, false, "TFwlra0061f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0062F", nullptr, F9, false, "TFwlra0062f", P, C::Nessuno, S::InitFormChiaveNuovo, ""},
    {"WLRA0064D", nullptr, W, false, "Tfwlra0064d", N, C::Nessuno, S::Nessuno, ""},
    {"WLRA0065F", nullptr, W, false, "TFwlra0065f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0041F", nullptr, W, false, "TFwlra0041f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0066F", nullptr, W, false, "TFwlra0066f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0067F", nullptr, F9, false, "TFwlra0067f", P, C::Nessuno, S::InitFormDuePartiSempre, ""},
    {"WLRA0025F", nullptr, W, false, "TFwlra0025f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0068F", nullptr, W, false, "TFwlra0068f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0069F", nullptr, W, false, "TFwlra0069f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0070F", nullptr, W, false, "TFwlra0070f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0071F", nullptr, W, false, "TFwlra0071f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0073F", nullptr, W, false, "TFwlra0073f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0074F", nullptr, W, false, "TFwlra0074f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0076F", nullptr, W, false, "Tfwlra0076f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRA0077F", nullptr, W, false, "TFwlra0077f", P, C::Nessuno, S::Nessuno, ""},
    {"WLRAANALISILOG", nullptr, W, false, "TFWlraViewAnalisiLog", N, C::Nessuno, S::Nessuno, ""},
    {"WLRAVIEWREPARTI", nullptr, W, false, "TFwlraviewreparti", P, C::Nessuno, S::Nessuno, ""},
};

// --- state of the process --------------------------------------------------------------------

bool PrimaSceltaEseguita = false;

// --- helpers ----------------------------------------------------------------------------------

int NumeroFinestreMDI(IFinestraPrincipale *finestra)
{
    QMdiArea *area = finestra ? finestra->AreaMDI() : nullptr;
    return area ? int(area->subWindowList().size()) : 0;
}

void ChiudiSeNessunaFinestra(IFinestraPrincipale *finestra)
{
    if (finestra && NumeroFinestreMDI(finestra) == 0)
        finestra->MDIChildClose(nullptr);
}

QWidget *FinestraWidget(IFinestraPrincipale *finestra)
{
    if (!finestra)
        return nullptr;
    if (auto *w = dynamic_cast<QWidget *>(finestra))
        return w;
    return finestra->AreaMDI() ? finestra->AreaMDI()->window() : nullptr;
}

bool Corrisponde(const TRotta &r, const QString &scelta)
{
    const QString confronto = r.PrimiNove ? scelta.left(9) : scelta;
    return confronto == QLatin1String(r.Codice) || (r.Codice2 && confronto == QLatin1String(r.Codice2));
}

QVariantList ArgomentiFissi(const char *testo)
{
    QVariantList a;
    const QString t = QString::fromLatin1(testo);
    if (t.isEmpty())
        return a;
    for (const QString &v : t.split(QLatin1Char(','))) {
        if (v == QLatin1String("true") || v == QLatin1String("false"))
            a << QVariant(v == QLatin1String("true"));
        else
            a << QVariant(v.toInt());
    }
    return a;
}

// Calls a Q_INVOKABLE operation of the form by name with the arguments converted to its
// parameters; the operations' names are the ones every CRM form publishes. An operation without a
// result stands for success.
bool ChiamaPerNome(QObject *form, const char *nome, const QVariantList &argomenti)
{
    const QMetaObject *mo = form->metaObject();
    // Exact parameter types first, so that an overload taking a number is not given a key.
    for (int giro = 0; giro < 2; ++giro) {
        for (int i = mo->methodCount() - 1; i >= 0; --i) {
            const QMetaMethod m = mo->method(i);
            if (m.name() != nome || m.parameterCount() != argomenti.size())
                continue;
            QVariantList valori = argomenti;
            bool adatti = true;
            for (int k = 0; k < valori.size() && adatti; ++k) {
                const QMetaType tipo = m.parameterMetaType(k);
                adatti = valori[k].metaType() == tipo || (giro == 1 && valori[k].convert(tipo));
            }
            if (!adatti)
                continue;
            QGenericArgument a[10];
            for (int k = 0; k < valori.size() && k < 10; ++k)
                a[k] = QGenericArgument(valori[k].typeName(), valori[k].constData());
            bool risultato = true;
            const bool ok = m.returnMetaType().id() == QMetaType::Bool
                                ? m.invoke(form, Qt::DirectConnection, Q_RETURN_ARG(bool, risultato), a[0], a[1],
                                           a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
                                : m.invoke(form, Qt::DirectConnection, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                           a[7], a[8], a[9]);
            if (ok)
                return risultato;
        }
    }
    throw EXError(QStringLiteral("La finestra %1 non offre %2 con %3 argomenti")
                      .arg(QString::fromLatin1(mo->className()), QString::fromLatin1(nome))
                      .arg(argomenti.size()));
}

void Posiziona(TFDBChildBase *form, const QString &tipoConto, const QString &conto)
{
    TDataSet *ds = form->DSMain ? form->DSMain->DataSet() : nullptr;
    if (ds)
        ds->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{tipoConto, conto}, {});
}

// The form is closed with its sub-window, which frees it and empties its instance variable.
void Chiudi(QPointer<TFDBChildBase> &form)
{
    if (!form)
        return;
    if (TXSottoFinestra *s = SottoFinestraForm(form))
        s->close();
    else
        form->close();
}

// Every form opens through the company context's service, which tests the choice's module and the
// user's rights and brings an open form forward.
bool Apri(const QMetaObject &classe, QPointer<TFDBChildBase> &istanza, TModo modo)
{
    const TTipoApertura apertura = modo == P ? taPrimo : taNessuno;
    return ProcApriProgramma ? ProcApriProgramma(classe, istanza, apertura)
                             : ApriProgramma(classe, istanza, apertura);
}

void Informa(const char *testo) { MostraMessaggio(QString::fromUtf8(testo), mtInformation, mbOK); }

// True when the gate answered the choice with its message.
bool Cancello(TCancello c, IFinestraPrincipale *finestra)
{
    switch (c) {
    case TCancello::Nessuno:
        return false;
    case TCancello::ModuloMBAS:
        if (!ModuloAttivo(QStringLiteral("MBAS")))
            return false;
        Informa("procedura abilitata solo nel modulo VM");
        return true;
    case TCancello::Versione303:
        if (ServiziSceltaCRM().VersioneKP7() >= 303)
            return false;
        Informa("procedura abilitata solo a partire dalla versione 3.3 KP7");
        return true;
    case TCancello::ArchivioFileStore:
        if (ServiziSceltaCRM().FlTipoArchiviazione() == 0)
            return false;
        Informa("Procedura non abilitata con archiviazione KP7 FileStore");
        return true;
    case TCancello::SenzaFinestre:
        if (NumeroFinestreMDI(finestra) == 0)
            return false;
        Informa("E' necessario chiudere prima tutte le finestre dell'applicazione!");
        return true;
    }
    return false;
}

bool EseguiModale(const TRotta &r, IFinestraPrincipale *finestra)
{
    const TOperazioneScelta op = OperazioneScelta(QString::fromLatin1(r.Classe));
    if (!op)
        return false;
    op(FinestraWidget(finestra), ArgomentiFissi(r.Argomenti));
    if (r.Passo == TPasso::ConfigurazioneModale) {
        if (ProcReinizializzaDitta)
            ProcReinizializzaDitta();
        else if (DMIBase)
            DMIBase->InitDatiDitta(true);
    }
    if (finestra)
        finestra->MDIChildClose(nullptr);
    return true;
}

bool Esegui(const TRotta &r, IFinestraPrincipale *finestra, const QString &scelta)
{
    if (Cancello(r.Cancello, finestra))
        return true;
    if (r.Modo == M)
        return EseguiModale(r, finestra);

    const QMetaObject *classe = ClasseScelta(QString::fromLatin1(r.Classe));
    if (!classe)
        return false;
    QPointer<TFDBChildBase> &istanza = IstanzaScelta(QString::fromLatin1(r.Classe));
    const int pv = scelta.indexOf(QLatin1Char(';'));
    const QString chiave = pv < 0 ? QString() : scelta.mid(pv + 1);

    switch (r.Passo) {
    case TPasso::EditorAttivita: {
        if (istanza) {
            MostraMessaggio(QStringLiteral("Gestione movimenti attività già attiva"), mtWarning, mbOK);
            return true;
        }
        QString s = scelta;
        bool telemarketing = false;
        int movimento = 0;
        if (s.contains(QLatin1Char(';'))) {
            if (s.endsWith(QLatin1String(";T"))) {
                telemarketing = true;
                s.chop(2);
            }
            const int p = s.indexOf(QLatin1Char(';'));
            movimento = p < 0 ? 0 : StrToIntDef(s.mid(p + 1), 0);
        }
        if (Apri(*classe, istanza, r.Modo)) {
            istanza->setProperty("_DaTelemarketing", telemarketing);
            if (!ChiamaPerNome(istanza, "InitForm", {movimento}))
                Chiudi(istanza);
        }
        return true;
    }
    case TPasso::GestionePratiche: {
        if (istanza) {
            MostraMessaggio(QStringLiteral("Gestione pratiche  già attiva"), mtWarning, mbOK);
            return true;
        }
        const int anno = chiave.isEmpty() ? 0 : StrToIntDef(chiave.left(4), 0);
        const int numero = chiave.isEmpty() ? 0 : StrToIntDef(chiave.mid(4, 8), 0);
        if (Apri(*classe, istanza, r.Modo) && !ChiamaPerNome(istanza, "InitForm", {anno, numero}))
            Chiudi(istanza);
        return true;
    }
    default:
        break;
    }

    const bool nuovo = Apri(*classe, istanza, r.Modo);
    switch (r.Passo) {
    case TPasso::Nessuno:
    case TPasso::EditorAttivita:
    case TPasso::GestionePratiche:
    case TPasso::Modale:
    case TPasso::ConfigurazioneModale:
        break;
    case TPasso::InitFormNuovoChiudi:
        if (nuovo && !ChiamaPerNome(istanza, "InitForm", ArgomentiFissi(r.Argomenti)))
            Chiudi(istanza);
        break;
    case TPasso::LocateNuovo:
        if (nuovo && !chiave.isEmpty())
            Posiziona(istanza, QString::fromLatin1(r.Argomenti), chiave);
        break;
    case TPasso::InitFormLocateNuovo:
        if (nuovo) {
            ChiamaPerNome(istanza, "InitForm", {});
            if (!chiave.isEmpty())
                Posiziona(istanza, QString::fromLatin1(r.Argomenti), chiave);
        }
        break;
    case TPasso::InitFormChiaveNuovo:
        if (nuovo && !chiave.isEmpty())
            ChiamaPerNome(istanza, "InitForm", {chiave});
        break;
    case TPasso::InitFormContoNuovo:
        if (nuovo && !chiave.isEmpty())
            ChiamaPerNome(istanza, "InitForm", {chiave.left(2), chiave.mid(2, 8), QString()});
        break;
    case TPasso::InitProvvisoriNuovo:
        if (nuovo)
            ChiamaPerNome(istanza, "InitProvvisori", {chiave});
        break;
    case TPasso::InitFormInteroNuovo:
        if (nuovo && !chiave.isEmpty())
            ChiamaPerNome(istanza, "InitForm", {StrToInt(chiave)});
        break;
    case TPasso::InitFormSempre:
        if (istanza)
            ChiamaPerNome(istanza, "InitForm", ArgomentiFissi(r.Argomenti));
        break;
    case TPasso::InitFormDuePartiSempre:
        if (istanza) {
            const int p = chiave.indexOf(QLatin1Char(';'));
            ChiamaPerNome(istanza, "InitForm",
                          {p < 0 ? QString() : chiave.left(p), p < 0 ? QString() : chiave.mid(p + 1)});
        }
        break;
    }
    return true;
}
} // namespace

// Shared with the forms that open a choice's class themselves (the CRM cockpit does).
QPointer<TFDBChildBase> &IstanzaScelta(const QString &nomeClasse) { return IstanzaClasseScelta(nomeClasse); }

void AzzeraStatoScelte()
{
    AzzeraIstanzeScelta();
    PrimaSceltaEseguita = false;
}

QStringList RotteNonRegistrate()
{
    QStringList nomi;
    for (const TRotta &r : Rotte) {
        const QString nome = QString::fromLatin1(r.Classe);
        const bool registrata = r.Modo == M ? bool(OperazioneScelta(nome)) : ClasseScelta(nome) != nullptr;
        if (!registrata && !nomi.contains(nome))
            nomi << nome;
    }
    return nomi;
}

bool EseguiScelta(IFinestraPrincipale *finestra, const QString &scelta)
{
    TStringList &moduli = UtenteCorrente().Moduli;
    if (moduli.IndexOf(QStringLiteral("WLRW")) < 0)
        moduli.Add(QStringLiteral("WLRW"));
    if (!PrimaSceltaEseguita) {
        // Marked before it runs: a failed update is not tried again in this process.
        PrimaSceltaEseguita = true;
        ServiziSceltaCRM().PrimaScelta();
    }
    if (ServiziSceltaCRM().XCOM_EseguiScelta(FinestraWidget(finestra), scelta))
        return true;
    const bool fornitore = ServiziSceltaCRM().FlFornitore() != 0;
    for (const TRotta &r : Rotte) {
        if (!Corrisponde(r, scelta) || (r.SoloNonFornitore && fornitore))
            continue;
        return Esegui(r, finestra, scelta);
    }
    return false;
}

void GestisciScelta(IFinestraPrincipale *finestra, const QString &moduloPassato, const QString &sceltaPassata)
{
    QString modulo = moduloPassato.toUpper();
    QString scelta = sceltaPassata.toUpper();
    bool controllaDiritti = true;
    if (scelta.startsWith(QLatin1Char('_'))) {
        scelta.remove(0, 1);
        modulo = scelta.left(4);
        controllaDiritti = false;
    }
    const int pv = scelta.indexOf(QLatin1Char(';'));
    QString base = pv < 0 ? scelta : scelta.left(pv);
    const QString sostituta = UtenteCorrente().AliasMenu_Manutenzioni.Values(base);
    if (!sostituta.isEmpty()) {
        modulo = sostituta.left(4).toUpper();
        base = sostituta.toUpper();
        scelta = base + (pv < 0 ? QString() : scelta.mid(pv));
    }
    if (controllaDiritti && !SceltaAbilitata(base)) {
        MostraMessaggio(QStringLiteral("Accesso non consentito al programma!"), mtError, mbOK);
        ChiudiSeNessunaFinestra(finestra);
        return;
    }
    if (finestra)
        finestra->SetUltimaScelta(scelta);
    if (modulo != QLatin1String("BNAV") && !EseguiScelta(finestra, scelta)) {
        MostraMessaggio(QStringLiteral("Il modulo della scelta selezionata (") + modulo +
                            QStringLiteral(") non è presente!"),
                        mtInformation, mbOK);
        ChiudiSeNessunaFinestra(finestra);
    }
    if (finestra)
        finestra->SetUltimaScelta(QString());
}
