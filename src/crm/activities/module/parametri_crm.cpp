#include "crm/activities/module/parametri_crm.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/config/config_conversioni.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLocale>
#include <algorithm>

TXCOM_Parametri &XCOM_Parametri()
{
    static TXCOM_Parametri parametri;
    return parametri;
}

namespace
{

// How a key's text becomes its field.
enum TRegola {
    rIntero,       // a number, else the default
    rNegativo,     // a number made negative when it is not
    rNegato,       // a number with its sign changed, whatever it is
    rTesto,        // as it stands (trimmed), the default when empty
    rCartella,     // a folder ending with a separator, made when missing
    rCartellaNon,  // the same, not made
    rSeZero,       // true when the number is 0 (missing or unreadable counts as 0)
    rSeUno,        // true only when the number is 1
    rReale,        // a decimal with the user's decimal comma, else 0
};

struct TChiaveCRM {
    const char *Conf;
    const char *Chiave;
    TRegola Regola;
    int TXCOM_Parametri::*Intero = nullptr;
    QString TXCOM_Parametri::*Testo = nullptr;
    bool TXCOM_Parametri::*Flag = nullptr;
    int Predefinito = 0;
    const char *TestoPredefinito = "";
};

using P = TXCOM_Parametri;
// In the order they are read.
const TChiaveCRM kChiavi[] = {
    {"01", "FlTipoArchiviazione", rIntero, &P::FlTipoArchiviazione},
    {"01", "PathDocumenti", rCartella, nullptr, &P::PathDocumenti},
    {"01", "DurataMinima", rReale},
    {"01", "IdTipoAttivita", rTesto, nullptr, &P::IdTipoAttApt},
    {"01", "NomeModello", rTesto, nullptr, &P::NomeModello},
    {"01", "PrgAggiornamento", rTesto, nullptr, &P::PrgAggiornamento},
    {"01", "IdTesto", rTesto, nullptr, &P::IdTesto},
    {"01", "AnniFlusso", rIntero, &P::AnniFlusso, nullptr, nullptr, 1},
    {"01", "FlEmailInterna", rIntero, &P::FlEmailInterna},
    {"01", "FlEmailCliente", rIntero, &P::FlEmailCliente},
    {"01", "Etiche1", rTesto, nullptr, &P::Etiche1, nullptr, 0, "Codifica 1:"},
    {"01", "Etiche2", rTesto, nullptr, &P::Etiche2, nullptr, 0, "Codifica 2:"},
    {"01", "Etiche3", rTesto, nullptr, &P::Etiche3, nullptr, 0, "Codifica 3:"},
    {"01", "Etiche4", rTesto, nullptr, &P::Etiche4, nullptr, 0, "Codifica 4:"},
    {"01", "Etiche5", rTesto, nullptr, &P::Etiche5, nullptr, 0, "Codifica 5:"},
    {"01", "EticheFl1", rTesto, nullptr, &P::EticheFl1, nullptr, 0, "Flag 1:"},
    {"01", "EticheFl2", rTesto, nullptr, &P::EticheFl2, nullptr, 0, "Flag 2:"},
    {"01", "EticheFl3", rTesto, nullptr, &P::EticheFl3, nullptr, 0, "Flag 3:"},
    {"01", "EticheFl4", rTesto, nullptr, &P::EticheFl4, nullptr, 0, "Flag 4:"},
    {"01", "EticheFl5", rTesto, nullptr, &P::EticheFl5, nullptr, 0, "Flag 5:"},
    {"01", "FlAnniToDo", rNegativo, &P::FlAnniToDo},
    {"01", "FlAnniStoric", rNegativo, &P::FlAnniStoric},
    {"01", "FlGesModCCI", rIntero, &P::FlGesModCCI},
    {"01", "TipoDocumentoC", rIntero, &P::TipoDocumentoC, nullptr, nullptr, 1},
    {"01", "TipoDocumentoF", rIntero, &P::TipoDocumentoF, nullptr, nullptr, 11},
    {"01", "PathExpLista", rCartellaNon, nullptr, &P::PathExpLista},
    {"01", "HostSMTP", rTesto, nullptr, &P::HostSMTP},
    {"01", "PortaSMTP", rIntero, &P::PortaSMTP, nullptr, nullptr, 25},
    {"01", "UserIdSMTP", rTesto, nullptr, &P::UserIdSMTP},
    {"01", "PasswordSMTP", rTesto, nullptr, &P::PasswordSMTP},
    {"01", "IndirizzoEmail", rTesto, nullptr, &P::IndirizzoEmail},
    {"01", "IndirizzoEmailCCN", rTesto, nullptr, &P::IndirizzoEmailCCN},
    {"01", "UserDescrSMTP", rTesto, nullptr, &P::UserDescrSMTP},
    {"01", "FlConfermaLettura", rIntero, &P::FlConfermaLettura},
    {"01", "FlAllegatiPratiche", rIntero, &P::FlAllegatiPratiche},
    {"01", "StEtichetteCF", rIntero, &P::StEtichetteCF},
    {"01", "NumBandeCF", rIntero, &P::NumBandeCF, nullptr, nullptr, 1},
    {"01", "AltezzaEtichetteCF", rIntero, &P::Altezza},
    {"01", "FlMarginiEtichetteCF", rIntero, &P::FlMargini},
    {"01", "MargineSxEtichetteCF", rIntero, &P::MargineSinistro},
    {"01", "MargineSuEtichetteCF", rIntero, &P::MargineSuperiore},
    {"01", "FlOfferte", rSeZero, nullptr, nullptr, &P::FlOfferte},
    {"01", "FlTRattative", rSeZero, nullptr, nullptr, &P::FlTrattative},
    {"01", "FlDocumentiKP7", rSeZero, nullptr, nullptr, &P::FlDocumentiKP7},
    {"01", "FlDatiConcorrenza", rSeZero, nullptr, nullptr, &P::FlDatiConcorrenza},
    {"01", "FlDatiInformazioni", rSeZero, nullptr, nullptr, &P::FlDatiInformazioni},
    {"01", "FlModuloWeb", rSeUno, nullptr, nullptr, &P::FlModuloWeb},
    {"02", "FlPropAttSucc", rIntero, &P::FlPropAttSucc},
    {"02", "FlDataOraSucc", rIntero, &P::FlDataOraSucc},
    {"02", "FlNoteAttSucc", rIntero, &P::FlNoteAttSucc},
    {"02", "FlZoomCFD", rSeUno, nullptr, nullptr, &P::FlZoomCFD},
    {"02", "FlAbilitaDD", rSeUno, nullptr, nullptr, &P::FlAbilitaDD},
    {"04", "NomeDbFS", rTesto, nullptr, &P::NomeDbFS},
    {"04", "IdCategoriaDaMail", rIntero, &P::IdCategoriaDaMail},
    {"04", "IdCategoriaMassivo", rIntero, &P::IdCategoriaMassivo},
    {"05", "ActiveStart", rIntero, &P::ActiveStart, nullptr, nullptr, 8},
    {"05", "ActiveEnd", rIntero, &P::ActiveEnd, nullptr, nullptr, 18},
    {"05", "DisplayUnit", rIntero, &P::DisplayUnit, nullptr, nullptr, 60},
    {"05", "GiorniPrima", rNegato, &P::GiorniPrima},
    {"05", "GiorniDopo", rIntero, &P::GiorniDopo},
};

int Numero(const QString &testo, int predefinito)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? n : predefinito;
}

QString ConSeparatore(const QString &cartella)
{
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) || cartella.endsWith(QLatin1Char('\\')))
        return cartella;
    return cartella + QLatin1Char('/');
}

void Applica(const TChiaveCRM &k, const QString &valore, TXCOM_Parametri &p)
{
    switch (k.Regola) {
    case rIntero:
        p.*k.Intero = Numero(valore, k.Predefinito);
        break;
    case rNegativo: {
        const int n = Numero(valore, k.Predefinito);
        p.*k.Intero = n > 0 ? -n : n;
        break;
    }
    case rNegato:
        p.*k.Intero = -Numero(valore, k.Predefinito);
        break;
    case rTesto:
        p.*k.Testo = valore.isEmpty() ? QString::fromUtf8(k.TestoPredefinito) : valore;
        break;
    case rCartella:
    case rCartellaNon:
        p.*k.Testo = ConSeparatore(valore);
        if (k.Regola == rCartella && !valore.isEmpty())
            QDir().mkpath(p.*k.Testo);
        break;
    case rSeZero:
        p.*k.Flag = Numero(valore, 0) == 0;
        break;
    case rSeUno:
        p.*k.Flag = Numero(valore, 0) == 1;
        break;
    case rReale:
        // A negative duration would end activities before they start.
        p.DurataMinima = std::max(0.0, valore.isEmpty() ? 0 : StrToFloatDef(valore, 0));
        break;
    }
}

void ImpostaTestoCampo(TField *campo, const QString &valore)
{
    try {
        campo->SetAsString(valore);
    } catch (const EXError &e) {
        MostraInformazione(e.Message());
    }
}

} // namespace

QString &CartellaCustomCRM()
{
    static QString cartella;
    return cartella;
}

void TDMIXCOM::Leggi_parametri()
{
    CollegaDataset();
    TXCOM_Parametri p;
    CartellaCustomCRM() = ConSeparatore(UtenteCorrente().Cartelle.Custom);
    const QString sep = QLocale::system().timeFormat(QLocale::ShortFormat).remove(QLatin1Char('h')).remove(QLatin1Char('H'))
                            .left(1);
    p.SepOra = sep.isEmpty() ? QLatin1Char(':') : sep.at(0);

    // Read afresh: another session may have changed them. The module's rows come in one plain read
    // (a dataset's fields and index would cost more than the few lines they carry); each row's
    // lines are taken once for all its keys, as the store's single-key reading takes them (forced
    // values included). The first row of a number counts, as a search would find it.
    QHash<QString, QString> opzioni;
    {
        QSqlQuery q = Database()->Esegui(
            QStringLiteral("SELECT NumConfig, Opzioni FROM Configurazioni WHERE Modulo = 'WLRA'"));
        while (q.next()) {
            const QString numConfig = q.value(0).toString().trimmed();
            if (!opzioni.contains(numConfig))
                opzioni.insert(numConfig, q.value(1).toString());
        }
    }
    const bool forzati = ModuloAttivo(QStringLiteral("MBAS"));
    QString numero;
    TStringList righe;
    for (const TChiaveCRM &k : kChiavi) {
        if (numero != QLatin1String(k.Conf)) {
            numero = QString::fromLatin1(k.Conf);
            righe.Clear();
            if (const auto r = opzioni.constFind(numero); r != opzioni.constEnd()) {
                righe.SetText(*r);
                if (forzati)
                    ApplicaValoriForzatiConfig(QStringLiteral("WLRA"), numero, righe);
            }
        }
        Applica(k, TrimConfig(righe.Values(QString::fromLatin1(k.Chiave))), p);
    }
    // As LeggiConfigParametri answers: a table that cannot be filled (no descriptor) stays empty.
    try {
        CaricaConfigInMem(FCfgWLRA03, opzioni.value(QStringLiteral("03")));
    } catch (const std::exception &) {
    }

    const int utente = UtenteCorrente().Codice;
    if (TXlkTable *utenti = Lookup(QStringLiteral("lkUtenti"));
        utenti->Locate(QStringLiteral("IdOperatore"), utente, {}))
        p.NomeUtente = utenti->FieldByName(QStringLiteral("DsOperatore"))->AsString();

    {
        const QVariant v = Database()->ValoreSQL(QStringLiteral("SELECT VersionePGM FROM Versione WHERE IdVersione = 0"));
        const QString testo = v.toString().trimmed();
        bool ok = testo.size() >= 3;
        for (int i = 0; ok && i < 3; ++i)
            ok = testo.at(i).isDigit() && testo.at(i).unicode() < 128;
        if (!ok)
            throw EXError(QStringLiteral("Versione del programma non valida: \"") + testo + QStringLiteral("\"!"));
        p.VersioneKP7 = testo.left(3).toInt();
    }

    XCOM_Parametri() = p;
    if (LeggiConfigUtente(utente, FUtenteAttivo)) {
        const QString agente = ValoreUtenteAttivo(QStringLiteral("IdAgente"));
        const QString gruppo = ValoreUtenteAttivo(QStringLiteral("IdGruppo"));
        XCOM_Parametri().TipoUtente = !gruppo.isEmpty() ? 2 : !agente.isEmpty() ? 1 : 0;
    } else {
        MostraInformazione(QStringLiteral("Attenzione utente non configurato nel modulo Gestione contatti e Attività"));
    }
    // The e-mail settings follow the parameters just read and the user's own configuration. The
    // login says nothing of an SMTP server not set yet: the user is told when saving the user's
    // configuration, and a mass e-mail without a server says so when it is sent.
    if (TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs())
        invio->CaricaFaxEmailConf(utente, false);
}

bool TDMIXCOM::LeggiConfigParametri(const QString &Modulo, const QString &Chiave, TXMemTable *TPar)
{
    try {
        CollegaDataset();
        // No row and a row without lines both leave the fields empty.
        CaricaConfigInMem(TPar, Database()
                                    ->ValoreSQL(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = ") +
                                                QuotedStrN(Modulo) + QStringLiteral(" AND NumConfig = ") +
                                                QuotedStrN(Chiave))
                                    .toString());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TDMIXCOM::CaricaConfigInMem(TXMemTable *TPar, const QString &Opzioni)
{
    TPar->Reimposta();
    TStringList righe;
    righe.SetText(Opzioni);
    QStringList lista;
    for (int i = 0; i < righe.Count(); ++i)
        lista << righe.Strings(i);
    LeggiDaStrListAMem(TPar, lista);
}

bool TDMIXCOM::LeggiConfigUtente(int IdUtente, TXMemTable *TPar)
{
    try {
        CollegaDataset();
        // Read at every login and parameters' reading: one row by its bound key, straight into the
        // table's record, which starts again from its defaults rather than being rebuilt.
        TPar->Reimposta();
        QSqlQuery q(Database()->Connessione());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT * FROM xcom_Utenti WHERE IdOperatore = ?")))
            throw EDatabaseError(Database()->MessaggioErrore(QStringLiteral("la lettura dell'utente"), q.lastError()));
        q.addBindValue(IdUtente);
        if (!q.exec())
            throw EDatabaseError(Database()->MessaggioErrore(QStringLiteral("la lettura dell'utente"), q.lastError()));
        if (!q.next())
            return false;
        const QSqlRecord riga = q.record();
        CopiaCampiRecord(*TPar, riga);
        TStringList righe;
        righe.SetText(riga.value(QStringLiteral("Parametri")).toString());
        for (TField *campo : TPar->Fields()) {
            const QString valore = righe.Values(campo->FieldName());
            if (!valore.isEmpty())
                ImpostaTestoCampo(campo, valore);
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TDMIXCOM::LeggiDaStrListAMem(TXMemTable *TPar, const QStringList &ListaDati)
{
    try {
        if (!TPar->Active())
            TPar->Open();
        TStringList righe;
        for (const QString &r : ListaDati)
            righe.Add(r);
        for (TField *campo : TPar->Fields()) {
            const QString valore = righe.Values(campo->FieldName());
            if (!valore.isEmpty())
                ImpostaTestoCampo(campo, valore);
        }
    } catch (const std::exception &) {
    }
}

void TDMIXCOM::SalvaDaMemAStrList(TXMemTable *TPar, QStringList &ListaDati)
{
    ListaDati.clear();
    try {
        for (TField *campo : TPar->Fields()) {
            const QString testo = campo->AsString();
            if (!testo.isEmpty())
                ListaDati << campo->FieldName() + QLatin1Char('=') + testo;
        }
    } catch (const std::exception &) {
    }
}
