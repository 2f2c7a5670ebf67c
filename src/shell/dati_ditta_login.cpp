/*
 * Turns the login database's rows for one user, application and company into the session data held
 * in TUtenteCorrente. LeggiDatiDittaLogin runs three queries, copies their results into plain row
 * structures and hands them to LetturaDatiDitta, which applies the rules through one function per
 * topic. Those functions work on text lists of lines and touch no database. uc.Codice must be set
 * before LetturaDatiDitta, since the choice of option rows depends on it.
 */
#include "shell/dati_ditta_login.h"

#include "base/formato.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

QString ConSeparatore(QString c)
{
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

// A blank setting falls back to a subfolder of the program: "/opt/kp7" and "Modelli" give
// "/opt/kp7/Modelli/". Both branches end with a separator, so callers can append file names
// directly.
QString Cartella(const QString &configurata, const QString &programma, const QString &predefinita)
{
    if (configurata.trimmed().isEmpty())
        return ConSeparatore(ConSeparatore(programma) + predefinita);
    return ConSeparatore(configurata);
}

// The text before the first ";" (all of it without one).
QString PrimoCampo(const QString &riga) { return riga.section(QLatin1Char(';'), 0, 0); }

// Names compare as the settings lists do: without regard to case.
bool StessaDitta(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString CodiceDittaTutte(TTipoDataBase tipoLogin)
{
    return tipoLogin == tdbOracle ? QStringLiteral("*") : QString();
}

// Builds the company's connection in dbParams from a default set for its kind, then overlays what
// the company row stores. Where the row names no file or no server, the login database's
// parameters replace the whole set.
void ParametriConnessioneDitta(const TRigaDittaLogin &ditta, const TContestoDatiDitta &contesto,
                               TStringList &dbParams)
{
    TStringList memorizzati;
    memorizzati.SetText(ditta.Params);
    if (ditta.TipoDataBase == tdbSQLite) {
        // An embedded company is a file; a relative name is read against the login database's
        // folder, never against whatever folder the program was started in.
        TXDatabase::GetConnectionParameters(dbParams, tdbSQLite);
        QString file = memorizzati.Values(QStringLiteral("DataBase"));
        // No file name means the company lives in the login database, so its parameters are taken
        // whole, including its type's own entries.
        if (file.trimmed().isEmpty()) {
            dbParams = contesto.ParametriLogin;
            return;
        }
        if (QDir::isRelativePath(file)) {
            QString base = contesto.CartellaProgramma;
            const QString fileLogin = contesto.ParametriLogin.Values(QStringLiteral("Database"));
            // The login file's folder serves as base only when the login database is itself
            // SQLite; otherwise the program's folder does. With the login at /srv/kp7/DBLogon.db,
            // "Aziende/A.db" becomes /srv/kp7/Aziende/A.db.
            if (IsSQLite(contesto.TipoLogin) && !fileLogin.isEmpty())
                base = QFileInfo(fileLogin).absolutePath();
            file = QDir::cleanPath(QDir(base).absoluteFilePath(file));
        }
        dbParams.SetValues(QStringLiteral("Database"), file);
        return;
    }
    // Every type other than SQLite starts from the SQL Server set.
    TXDatabase::GetConnectionParameters(dbParams, tdbSQLServer);
    // The two arrays are parallel: entry i of one names the same parameter as entry i of the
    // other, so they must be changed together.
    static const char *const nomiSuite[] = {"SERVER NAME", "DATABASE NAME", "USER NAME", "PASSWORD"};
    static const char *const nomiConnessione[] = {"HostName", "DataBase", "User_Name", "Password"};
    // A filled "SERVER NAME" selects the first spelling for all four values; the two spellings are
    // never mixed within one row.
    const bool suite = !memorizzati.Values(QStringLiteral("SERVER NAME")).isEmpty();
    for (int i = 0; i < 4; ++i)
        dbParams.SetValues(QLatin1String(nomiConnessione[i]),
                           memorizzati.Values(QLatin1String(suite ? nomiSuite[i] : nomiConnessione[i])));
    if (dbParams.Values(QStringLiteral("HostName")).isEmpty())
        dbParams = contesto.ParametriLogin;  // the company lives in the login database
    // User and password are replaced as a pair: a password stored without a user name is dropped
    // in favour of the login's. This comes after the server test, which may have replaced the
    // whole set.
    if (dbParams.Values(QStringLiteral("User_Name")).isEmpty()) {
        dbParams.SetValues(QStringLiteral("User_Name"), contesto.ParametriLogin.Values(QStringLiteral("User_Name")));
        dbParams.SetValues(QStringLiteral("Password"), contesto.ParametriLogin.Values(QStringLiteral("Password")));
    }
}

// The company's own lines for this application win; only when there are none does the
// application's full list apply.
void ModuliDitta(int applicazione, const QString &moduliDitta, const QString &moduliApplicazione,
                 TStringList &moduli)
{
    moduli.Clear();
    // The ";" is part of the prefix so that application 1 matches "1;CRM" but not "12;CRM".
    const QString prefisso = QString::number(applicazione) + QLatin1Char(';');
    TStringList righe;
    righe.SetText(moduliDitta);
    // What follows the prefix is kept, up to 256 characters: "1;CRM" adds "CRM".
    for (const QString &r : righe.Lista())
        if (r.startsWith(prefisso))
            moduli.Add(r.mid(prefisso.size()).left(256));
    if (moduli.Count() > 0)
        return;
    righe.SetText(moduliApplicazione);
    // Here the module comes first: "CRM;Gestione clienti" adds "CRM". Lines without a ";" are
    // skipped.
    for (const QString &r : righe.Lista())
        if (r.contains(QLatin1Char(';')))
            moduli.Add(PrimoCampo(r));
}

// Filters the application's menu in a single pass. A line is dropped when its ID, the first field,
// is in the user's or the group's exclusions, or begins with the last excluded ID. The order of
// the lines therefore matters: a folder must come before its children for the prefix rule to reach
// them.
void LetturaMenu(const QString &menuApplicazione, const QString &esclusiUtente, const QString &esclusiGruppo,
                 TUtenteCorrente &uc)
{
    static const QString kShrink = QStringLiteral("#SHRINK->");
    TStringList righe, menuU, menuG;
    righe.SetText(menuApplicazione);
    menuU.SetText(esclusiUtente);
    menuG.SetText(esclusiGruppo);
    uc.Menu.Clear();
    uc.ScelteABL.Clear();
    QString ultimoEscluso;
    for (const QString &riga : righe.Lista()) {
        // Tested before the ";" check because this setting line needs no separator and would
        // otherwise be skipped as no menu line. A number other than 0 turns the option on.
        if (riga.toUpper().startsWith(kShrink)) {
            uc.ShrinkMenu = StrToIntDef(riga.mid(kShrink.size()), 0) != 0;
            continue;
        }
        if (!riga.contains(QLatin1Char(';')))
            continue;
        const QString id = PrimoCampo(riga);
        // Below an excluded folder until another excluded ID comes.
        if (!ultimoEscluso.isEmpty() && id.startsWith(ultimoEscluso))
            continue;
        if (menuU.IndexOf(id) < 0 && menuG.IndexOf(id) < 0) {
            uc.Menu.Add(riga);
            // Added together with the menu line, so both lists grow in step; a line without a
            // third field adds an empty entry.
            uc.ScelteABL.Add(riga.section(QLatin1Char(';'), 2, 2).toUpper());
        } else {
            ultimoEscluso = id;
        }
    }
}

// Merges up to six option rows into one list of name=value lines. The row for all companies, group
// 0 and user 0 is the base, and each later step overrides it name by name, so the most specific
// row has the last word.
void OpzioniAmministratore(const QList<TRigaOpzioniADM> &righe, int applicazione, const QString &ditta,
                           const QString &dittaTutte, int gruppo, int utente, TStringList &opzioni)
{
    // Finds the first row matching all four keys exactly. The pointer refers into righe, which
    // stays unchanged while it is used.
    auto trova = [&](const QString &d, int g, int u) -> const TRigaOpzioniADM * {
        for (const TRigaOpzioniADM &r : righe)
            if (r.IdApplicazione == applicazione && StessaDitta(r.IdDitta, d) && r.IdGruppoUtenti == g &&
                r.IdUtente == u)
                return &r;
        return nullptr;
    };
    opzioni.Clear();
    // The base row is taken as it stands, including lines without "=" and names with an empty
    // value, which the later steps skip.
    if (const TRigaOpzioniADM *r = trova(dittaTutte, 0, 0))
        opzioni.SetText(r->OpzioniADM);
    // From the wider to the narrower: each row sets the names it gives a value, the rest stays.
    const struct {
        // A group's row is stored with group 0 and the group number negated as the user. For
        // company A, group 3 and user 7 the steps are (A,0,0), (all,0,-3), (all,0,7), (A,0,-3) and
        // (A,3,7).
        QString Ditta;
        int Gruppo;
        int Utente;
    } passi[] = {{ditta, 0, 0},      {dittaTutte, 0, -gruppo}, {dittaTutte, 0, utente},
                 {ditta, 0, -gruppo}, {ditta, gruppo, utente}};
    for (const auto &p : passi) {
        const TRigaOpzioniADM *r = trova(p.Ditta, p.Gruppo, p.Utente);
        if (!r)
            continue;
        TStringList righeOpzioni;
        righeOpzioni.SetText(r->OpzioniADM);
        for (const QString &riga : righeOpzioni.Lista()) {
            const int uguale = riga.indexOf(QLatin1Char('='));
            if (uguale < 0)
                continue;
            const QString valore = riga.mid(uguale + 1);
            int fine = valore.size();
            while (fine > 0 && valore.at(fine - 1).isSpace())
                --fine;
            // A blank value means "not set here": "Stampa=" in the user's row leaves the company's
            // "Stampa=1" in force. The whitespace is ignored only for this test; the value is
            // stored as written.
            if (fine == 0)
                continue;
            opzioni.SetValues(riga.left(uguale), valore);
        }
    }
}

// Expects uc.Codice to be filled already, and contesto to carry the application, the login
// connection and the code for all companies.
void LetturaDatiDitta(TUtenteCorrente &uc, const TRigaDittaLogin &ditta, const TRigaMenuLogin &menu,
                      const QList<TRigaOpzioniADM> &opzioni, const TContestoDatiDitta &contesto)
{
    uc.AliasMenu.SetText(ditta.AliasMenu);
    uc.DatiDitta.Id = ditta.IdDitta;
    uc.DatiDitta.Descrizione = ditta.DsDitta;
    uc.DatiDitta.dbDriverName = ditta.DriverName;
    ParametriConnessioneDitta(ditta, contesto, uc.DatiDitta.dbParams);

    uc.Cartelle.Dizionario = Cartella(contesto.PathDizionario, contesto.CartellaProgramma, QStringLiteral("Dizionario"));
    uc.Cartelle.Modelli = Cartella(contesto.PathModelli, contesto.CartellaProgramma, QStringLiteral("Modelli"));
    uc.Cartelle.Custom = Cartella(contesto.PathCustom, contesto.CartellaProgramma, QStringLiteral("Custom"));

    // The column holds a plain integer, so it is checked against the enumeration's ends before the
    // cast.
    uc.DatiDitta.dbTipoDataBase = ditta.TipoDataBase >= tdbSconosciuto && ditta.TipoDataBase <= tdbSQLite
                                      ? static_cast<TTipoDataBase>(ditta.TipoDataBase)
                                      : tdbSconosciuto;

    ModuliDitta(contesto.Applicazione, ditta.Moduli, ditta.ModuliA, uc.Moduli);

    TStringList varie;
    varie.SetText(ditta.Varie);
    // Varie holds one line per application, such as "3#Spool=..." for application 3.
    uc.DatiDitta.PublicSpool = varie.Values(QString::number(contesto.Applicazione) + QStringLiteral("#Spool"));

    uc.MenuP.SetText(menu.MenuP);
    LetturaMenu(ditta.Menu, menu.MenuU, menu.MenuG, uc);

    OpzioniAmministratore(opzioni, contesto.Applicazione, ditta.IdDitta, contesto.DittaTutte, ditta.IdGruppoUtenti,
                          uc.Codice, uc.Opzioni);
}

namespace {

// A name for which the query has no parameter is passed over.
void ImpostaParametri(TXQuery &q, std::initializer_list<std::pair<const char *, QVariant>> valori)
{
    for (const auto &v : valori)
        if (TParam *p = q.ParamByName(QLatin1String(v.first)))
            p->SetValue(v.second);
}

QString Testo(TXQuery &q, const char *campo) { return q.FieldByName(QLatin1String(campo))->AsString(); }
int Intero(TXQuery &q, const char *campo) { return q.FieldByName(QLatin1String(campo))->AsInteger(); }

}  // namespace

// Reads everything into local rows first and changes uc only at the end, so a false result leaves
// it as it was.
bool LeggiDatiDittaLogin(TXDatabase *DBLogon, int applicazione, int utente, const QString &ditta,
                         const TContestoDatiDitta &contesto, TUtenteCorrente &uc)
{
    // The caller's context supplies the folders; these four fields are overwritten from the
    // arguments and from the open login connection.
    TContestoDatiDitta c = contesto;
    c.Applicazione = applicazione;
    c.TipoLogin = DBLogon->TipoDataBase();
    c.ParametriLogin = DBLogon->Params();
    c.DittaTutte = CodiceDittaTutte(c.TipoLogin);

    TXQuery q;
    q.SetDatabase(DBLogon);
    q.UsaDizionario = false;
    q.SetSQL({QStringLiteral("SELECT"),
              QStringLiteral("D.IdDitta, D.DsDitta, D.DriverName, D.Params, D.TipoDataBase,"),
              QStringLiteral("A.Menu, A.AliasMenu, D.Moduli, A.Moduli AS ModuliA, D.Varie, UD.IdGruppoUtenti"),
              QStringLiteral("FROM UtentiDitte UD"),
              QStringLiteral("INNER JOIN Ditte D ON D.IdDitta = UD.IdDitta"),
              QStringLiteral("INNER JOIN Applicazioni A ON A.IdApplicazione = UD.IdApplicazione"),
              QStringLiteral("WHERE UD.IdApplicazione = :Applicazione"),
              QStringLiteral("AND UD.IdUtente = :Utente AND"),
              QStringLiteral("D.IdDitta = :Ditta")});
    ImpostaParametri(q, {{"Applicazione", applicazione}, {"Utente", utente}, {"Ditta", ditta}});
    q.Open();
    // The inner joins give no row unless the user is assigned to this company for this
    // application.
    if (q.IsEmpty())
        return false;
    TRigaDittaLogin d;
    d.IdDitta = Testo(q, "IdDitta");
    d.DsDitta = Testo(q, "DsDitta");
    d.DriverName = Testo(q, "DriverName");
    d.Params = Testo(q, "Params");
    d.TipoDataBase = Intero(q, "TipoDataBase");
    d.Menu = Testo(q, "Menu");
    d.AliasMenu = Testo(q, "AliasMenu");
    d.Moduli = Testo(q, "Moduli");
    d.ModuliA = Testo(q, "ModuliA");
    d.Varie = Testo(q, "Varie");
    d.IdGruppoUtenti = Intero(q, "IdGruppoUtenti");
    // The same query object is used again, so its fields are copied out above before it is closed.
    q.Close();

    TRigaMenuLogin m;
    q.SetSQL({QStringLiteral("SELECT UD.Menu AS MenuU, GU.Menu AS MenuG, UD.MenuP, UD.Opzioni"),
              QStringLiteral("FROM UtentiDitte UD"),
              QStringLiteral("INNER JOIN GruppiUtenti GU ON UD.IdApplicazione = GU.IdApplicazione AND "),
              QStringLiteral("UD.IdGruppoUtenti = GU.IdGruppoUtenti"),
              QStringLiteral("WHERE UD.IdApplicazione = :Applicazione AND UD.IdUtente = :Utente AND UD.IdDitta = :Ditta ")});
    ImpostaParametri(q, {{"Applicazione", applicazione}, {"Utente", utente}, {"Ditta", d.IdDitta}});
    q.Open();
    // Without a matching group row m stays empty, and the company is still read, with no
    // exclusions or favourites.
    if (!q.IsEmpty()) {
        m.MenuU = Testo(q, "MenuU");
        m.MenuG = Testo(q, "MenuG");
        m.MenuP = Testo(q, "MenuP");
    }
    q.Close();

    QList<TRigaOpzioniADM> opzioni;
    // Fetches more than will be used: both codes for all companies and every mix of the group and
    // user keys. OpzioniAmministratore then picks the exact combinations, with c.DittaTutte
    // deciding which of the two codes counts.
    q.SetSQL({QStringLiteral("SELECT IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, OpzioniADM"),
              QStringLiteral("FROM UtentiDitte"), QStringLiteral("WHERE"),
              QStringLiteral("IdApplicazione = :Applicazione AND"),
              QStringLiteral("( IdDitta = :Ditta OR IdDitta = '' OR IdDitta = '*' ) AND"),
              QStringLiteral("( IdGruppoUtenti = :Gruppo OR IdGruppoUtenti = 0 ) AND"),
              QStringLiteral("( IdUtente = :Utente OR IdUtente = :GruppoMeno OR IdUtente = 0 )")});
    ImpostaParametri(q, {{"Applicazione", applicazione},
                         {"Ditta", d.IdDitta},
                         {"Gruppo", d.IdGruppoUtenti},
                         {"Utente", utente},
                         {"GruppoMeno", -d.IdGruppoUtenti}});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        opzioni.append({Intero(q, "IdApplicazione"), Testo(q, "IdDitta"), Intero(q, "IdGruppoUtenti"),
                        Intero(q, "IdUtente"), Testo(q, "OpzioniADM")});
    q.Close();

    // Must precede the next call, which takes the user for the option rows from uc.Codice.
    uc.Codice = utente;
    LetturaDatiDitta(uc, d, m, opzioni, c);
    return true;
}
