#include "crm/activities/module/configurazione_utenti.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/testo_ansi.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace
{

TField *Campo(TDataSet &tabella, const char *nome) { return tabella.FindField(QString::fromLatin1(nome)); }

QString Valore(TField *f) { return f ? f->AsString().trimmed() : QString(); }

void EmptyValue(TField *f)
{
    if (IsTipoNumerico(f->DataType()))
        f->SetAsInteger(0);
    else if (IsTipoTesto(f->DataType()) || IsTipoBlob(f->DataType()))
        f->SetAsString(QString());
    else
        f->Clear();
}

} // namespace

TLayoutConfig LayoutConfigurazioneUtenti(const QList<TCampoConfigUtente> &campi, const TMisureConfig &m,
                                         const QSet<QString> &nomiRiservati,
                                         const std::function<QString(const QString &)> &sqlDescrizione)
{
    TRegoleLayoutConfig regole;
    regole.Mostra = [](const TCampoLayoutConfig &c) { return !CampoIdentitaUtente(c.Nome); };
    regole.CampoColore = QStringLiteral("FlColoreAgenda");
    return LayoutCampiConfigurazione(campi, m, regole, nomiRiservati, sqlDescrizione);
}

QList<TCampoConfigUtente> CampiConfigurazioneUtenti(TXMemTable &tabella)
{
    QList<TCampoConfigUtente> campi;
    const TXTabellaDef *def = tabella.TabellaDef().get();
    for (TField *f : tabella.Fields()) {
        if (CampoIdentitaUtente(f->FieldName()))
            continue;
        TCampoConfigUtente c;
        c.Nome = f->FieldName();
        const TXRigoTabDef *r = def ? def->GetCampo(c.Nome) : nullptr;
        c.Caption = r && !r->Etichetta().isEmpty() ? r->Etichetta() : f->DisplayLabel();
        c.Testo = IsTipoTesto(f->DataType());
        c.Dimensione = c.Testo ? f->Size() : 0;
        c.LarghezzaDisplay = f->DisplayWidth();
        c.Data = IsTipoData(f->DataType());
        c.Memo = IsTipoBlob(f->DataType());
        c.Booleano = f->DataType() == ftBoolean;
        c.Lookup = f->FieldKind() == fkLookup;
        int valore = -1;
        c.TipoInput = GetAttributoCampo(def, c.Nome, acTipoInput, valore);
        c.TipoNumero = GetAttributoCampo(def, c.Nome, acTipoNumero, valore);
        c.TipoRicerca = GetAttributoCampo(def, c.Nome, acTipoRicerca, valore);
        const QString descrittore = GetDescrittoreRicerca(def, c.Nome);
        c.DescrittoreRicerca = descrittore.mid(descrittore.indexOf(QLatin1Char('|')) + 1);
        campi.append(c);
    }
    return campi;
}

QString SQLDescrizioneRicerca(TXDatabase *db, const QString &descrittore)
{
    if (!db || descrittore.trimmed().isEmpty())
        return {};
    try {
        const QString file = db->GetNomeDescrittore(descrittore.trimmed(), QStringLiteral(".ric"));
        QString testo;
        if (file.isEmpty() || !LeggiFileTesto(file, testo))
            return {};
        TStringList righe;
        righe.SetText(testo);
        const QString select = righe.Values(QStringLiteral("Select")).trimmed();
        return select.isEmpty() ? QString() : SQLDescrizioneDaSelect(select);
    } catch (const std::exception &) {
        return {};
    }
}

QString SQLDescrizioneValore(const QString &sql, const QString &valore, bool testo)
{
    if (sql.isEmpty() || valore.isEmpty())
        return {};
    if (testo)
        return sql + QStringLiteral(" = ") + QuotedStrN(valore);
    // A number goes in as the server reads it, whatever the user typed around it.
    bool ok = false;
    double numero = QLocale().toDouble(valore.trimmed(), &ok);
    if (!ok)
        numero = valore.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return sql + QStringLiteral(" = ") + QString::number(numero, 'g', 17);
}

bool CampoIdentitaUtente(const QString &nome)
{
    return nome.compare(QLatin1String("IdOperatore"), Qt::CaseInsensitive) == 0 ||
           nome.compare(QLatin1String("DsOperatore"), Qt::CaseInsensitive) == 0;
}

QStringList RigheParametriUtente(TDataSet &tabella)
{
    QStringList righe;
    for (TField *f : tabella.Fields())
        if (f->FieldKind() == fkData && !CampoIdentitaUtente(f->FieldName()))
            righe << f->FieldName() + QLatin1Char('=') + f->AsString().trimmed();
    return righe;
}

QString ControllaConfigurazioneUtente(TDataSet &tabella, const TControlliConfigUtente &controlli)
{
    TField *smtpBase = Campo(tabella, "FlSmtpBase");
    TField *host = Campo(tabella, "HostSMTP");
    TField *utente = Campo(tabella, "UserIdSMTP");
    TField *password = Campo(tabella, "PasswordSMTP");
    if (smtpBase && smtpBase->AsInteger() == 1) {
        for (TField *f : {host, utente, password})
            if (f)
                f->SetAsString(QString());
    } else if (smtpBase && smtpBase->AsInteger() == 0) {
        struct TRichiesto {
            TField *Campo;
            const char *Messaggio;
        };
        const TRichiesto richiesti[] = {
            {host, "Inserire Host SMTP."},
            {utente, "Inserire Utente SMTP."},
            {password, "Inserire Password Utente SMTP."},
            {Campo(tabella, "UserDescrSMTP"), "Inserire Descrizione Utente"},
        };
        for (const TRichiesto &r : richiesti)
            if (r.Campo && Valore(r.Campo).isEmpty())
                return QString::fromUtf8(r.Messaggio);
        if (TField *porta = Campo(tabella, "PortaSMTP"); porta && porta->AsInteger() == 0)
            return QStringLiteral("Inserire Porta SMTP");
    }
    TField *agente = Campo(tabella, "IdAgente");
    TField *gruppo = Campo(tabella, "IdGruppo");
    const QString idAgente = Valore(agente);
    const QString idGruppo = Valore(gruppo);
    if (agente && idAgente.isEmpty() && !idGruppo.isEmpty())
        return QStringLiteral("Impostare il codice agente di appartenenza !");
    if (!idAgente.isEmpty() && controlli.EsisteAgente && !controlli.EsisteAgente(idAgente))
        return QStringLiteral("Codice Agente Errato !");
    if (!idGruppo.isEmpty() && controlli.EsisteGruppo && !controlli.EsisteGruppo(idGruppo))
        return QStringLiteral("Codice Gruppo Agenti Errato !");
    if (TField *email = Campo(tabella, "IndirizzoEmail")) {
        const QString indirizzo = Valore(email);
        if (indirizzo.isEmpty())
            return QStringLiteral("Inserire indirizzo email di partenza.");
        const bool valido = controlli.TestIndirizzo ? controlli.TestIndirizzo(indirizzo)
                                                    : indirizzo.contains(QLatin1Char('@'));
        if (!valido)
            return QStringLiteral("Formato indirizzo non corretto.");
    }
    return {};
}

QStringList SQLUtentiLogon()
{
    return {QStringLiteral("SELECT UD.IdUtente, U.DsUtente, U.FlAdmin"), QStringLiteral("FROM UtentiDitte UD"),
            QStringLiteral("LEFT JOIN Utenti U ON U.IdUtente = UD.IdUtente"), QStringLiteral("WHERE UD.IdUtente = -1"),
            QStringLiteral("ORDER BY UD.IdUtente")};
}

QString CondizioneUtentiLogon(const QString &codiceDitta)
{
    // The company code is the login's; its quotes are doubled all the same.
    return QStringLiteral("UD.IdDitta = '") + QString(codiceDitta).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QStringLiteral("' AND UD.IdApplicazione =  '") + QStringLiteral("90") + QStringLiteral("' ");
}

QList<TUtenteLogon> LeggiUtentiLogon(TXDatabase &login, const QString &codiceDitta)
{
    QStringList sql = SQLUtentiLogon();
    sql[3] = QStringLiteral("WHERE ") + CondizioneUtentiLogon(codiceDitta);
    QSqlQuery q = login.Esegui(sql.join(QLatin1Char('\n')));
    QList<TUtenteLogon> utenti;
    QSet<int> visti;
    while (q.next()) {
        TUtenteLogon u;
        u.IdUtente = q.value(0).toInt();
        // A user in several groups of the company is listed once.
        if (visti.contains(u.IdUtente))
            continue;
        visti.insert(u.IdUtente);
        u.DsUtente = q.value(1).toString();
        u.Admin = q.value(2).toInt() != 0;
        utenti.append(u);
    }
    return utenti;
}

QList<int> AggiungiUtentiMancanti(TXDatabase &ditta, const QList<TUtenteLogon> &utenti)
{
    QList<int> aggiunti;
    for (const TUtenteLogon &u : utenti) {
        const QVariant n = ditta.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Utenti WHERE IdOperatore = ") +
                                           QString::number(u.IdUtente));
        if (n.toInt() > 0)
            continue;
        ditta.ExecuteDirect(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (") +
                            QString::number(u.IdUtente) + QStringLiteral(", ") + QuotedStrN(u.DsUtente) +
                            QLatin1Char(')'));
        aggiunti.append(u.IdUtente);
    }
    return aggiunti;
}

bool CaricaConfigurazioneUtente(TXDatabase &ditta, int idUtente, TXMemTable &tabella)
{
    if (!tabella.Active())
        tabella.Open();
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(&ditta);
    q.SetSQL(QStringLiteral("SELECT * FROM xcom_Utenti WHERE IdOperatore = ") + QString::number(idUtente));
    q.Open();
    const bool trovato = !q.Eof();
    TStringList righe;
    if (trovato) {
        for (TField *origine : q.Fields()) {
            TField *f = tabella.FindField(origine->FieldName());
            if (!f || f->FieldKind() != fkData)
                continue;
            try {
                f->SetAsVariant(origine->AsVariant());
            } catch (const std::exception &) {
                // A column the parameter cannot hold is left out.
            }
        }
        if (TField *p = q.FindField(QStringLiteral("Parametri")))
            righe.SetText(p->AsString());
    }
    q.Close();
    for (TField *f : tabella.Fields()) {
        if (f->FieldKind() != fkData || CampoIdentitaUtente(f->FieldName()))
            continue;
        const QString valore = righe.Values(f->FieldName());
        try {
            if (valore.isEmpty())
                EmptyValue(f);
            else
                f->SetAsString(valore);
        } catch (const std::exception &) {
            EmptyValue(f);
        }
    }
    return trovato;
}

void SalvaConfigurazioneUtente(TXDatabase &ditta, int idUtente, TDataSet &tabella)
{
    TXClientTable riga;
    riga.SetDBConnection(&ditta);
    riga.SetXTableName(QStringLiteral("xcom_Utenti"));
    riga.SetXWhereVuoto(QStringLiteral("IdOperatore = -1"));
    riga.Open();
    if (riga.Locate(QStringLiteral("IdOperatore"), idUtente, {})) {
        riga.Edit();
    } else {
        riga.Insert();
        riga.FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(idUtente);
    }
    for (TField *f : tabella.Fields()) {
        if (f->FieldKind() != fkData ||
            f->FieldName().compare(QLatin1String("IdOperatore"), Qt::CaseInsensitive) == 0 ||
            f->FieldName().compare(QLatin1String("Parametri"), Qt::CaseInsensitive) == 0)
            continue;
        if (TField *colonna = riga.FindField(f->FieldName()))
            colonna->SetAsVariant(f->AsVariant());
    }
    TStringList righe;
    for (const QString &r : RigheParametriUtente(tabella))
        righe.Add(r);
    riga.FieldByName(QStringLiteral("Parametri"))->SetAsString(righe.Text());
    riga.Post();
    riga.Close();
}
