/*
 * Keeps the options of the program's user and moves them between memory, text in INI form and the
 * user's row in dbo.UtentiDitte. CreaDatiINI resets the single object and has Inizializza choose
 * the file; LeggiDatiDB and ScriviDatiDB exchange the options with the database through
 * LeggiTestoOpzioni and TestoOpzioni. Other code takes part by registering handlers for a section,
 * which run on both reading and writing. DistruggiDatiINI ends the cycle through Libera, which
 * puts a scrambled file back in place.
 */
#include "ui/dati_ini.h"

#include "base/cripta.h"
#include "base/errori.h"
#include "data/campi.h"
#include "base/formato.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/lookup/zoom_config.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <pwd.h>
#include <unistd.h>

// The low byte is red and the third is blue, so "Rosso" is 0x0000FF. A high byte of 0xFF marks a
// Windows system colour, whose index is in the low byte. Options store the position in this table,
// so entries must not be reordered; 25, the first position past the last entry, stands for the
// custom colour.
const TColoreTabella TabellaColori[NumeroColoriTabella] = {
    {"Nero", 0x000000},          {"Marrone", 0x000080},        {"Verde", 0x008000},
    {"Verde oliva", 0x008080},   {"Blue navy", 0x800000},      {"Porpora", 0x800080},
    {"Verde acqua", 0x808000},   {"Grigio", 0x808080},         {"Grigio chiaro", 0xC0C0C0},
    {"Rosso", 0x0000FF},         {"Verde chiaro", 0x00FF00},   {"Giallo", 0x00FFFF},
    {"Blue", 0xFF0000},          {"Fucsia", 0xFF00FF},         {"Azzurro", 0xFFFF00},
    {"Bianco", 0xFFFFFF},        {"Verde moneta", 0xC0DCC0},   {"Blue cielo", 0xF0CAA6},
    {"Crema", 0xF0FBFF},         {"Grigio medio", 0xA4A0A0},   {"Sfondo applicazione", 0xFF00000C},
    {"Sfondo desktop", 0xFF000001}, {"Sfondo pulsanti", 0xFF00000F}, {"Sfondo informazioni", 0xFF000018},
    {"Sfondo finestra", 0xFF000005},
};

namespace {

const QString kGenerale = QStringLiteral("Generale");
const QString kColoriGriglie = QStringLiteral("Colori Griglie");
const QString kEMail = QStringLiteral("EMail");
const QString kMenuUtilita = QStringLiteral("Menu Utilita");
const QString kPersonalizzazione = QStringLiteral("Personalizzazione");

// The keys of "Generale" in the order they are written.
struct TVoceGenerale {
    // Either Booleano or Intero is set and the other is null. Reading and writing test Booleano
    // first and otherwise use Intero without a further check.
    const char *Chiave;
    bool TIDatiINI::*Booleano;
    int TIDatiINI::*Intero;
    int (TIDatiINI::*Colore)() const;  // custom colours: the effective colour is the default
};

// Each custom colour must follow its index, because its default is computed from the index just
// read. With ColoreSfondo = 9 and no CustomColoreSfondo key, the custom colour becomes 0x0000FF,
// the table's red.
const TVoceGenerale kVoci[] = {
    {"StatusBar", &TIDatiINI::VisualizzaStatusBar, nullptr, nullptr},
    {"DescrizioniComandi", &TIDatiINI::DescrizioniComandi, nullptr, nullptr},
    {"Orologio", &TIDatiINI::VisualizzaOrologio, nullptr, nullptr},
    {"Utente", &TIDatiINI::VisualizzaUtente, nullptr, nullptr},
    {"Uscita", &TIDatiINI::ConfermaUscita, nullptr, nullptr},
    {"SalvaPosizioni", &TIDatiINI::SalvaPosizioni, nullptr, nullptr},
    {"ConfermaPosizioni", &TIDatiINI::ConfermaPosizioni, nullptr, nullptr},
    {"SoloDimensioni", &TIDatiINI::SoloDimensioniPos, nullptr, nullptr},
    {"Record", &TIDatiINI::SalvaAutomatico, nullptr, nullptr},
    {"SalvaGriglie", &TIDatiINI::SalvaGriglie, nullptr, nullptr},
    {"AutoEdit", &TIDatiINI::ModificaAutomatica, nullptr, nullptr},
    {"TastoEnter", &TIDatiINI::TastoEnter, nullptr, nullptr},
    {"TipoOpenMenu", nullptr, &TIDatiINI::TipoOpenMenu, nullptr},
    {"HideMenu", &TIDatiINI::HideMenu, nullptr, nullptr},
    {"TipoDashboard", nullptr, &TIDatiINI::TipoDashboard, nullptr},
    {"MenuWidth", nullptr, &TIDatiINI::MenuWidth, nullptr},
    {"DashboardWidth", nullptr, &TIDatiINI::DashboardWidth, nullptr},
    {"FixWindows11Grids", &TIDatiINI::FixWindows11Grids, nullptr, nullptr},
    {"DisattivaPaginaWebUtente", &TIDatiINI::DisattivaPaginaWebUtente, nullptr, nullptr},
    {"ColoreSfondo", nullptr, &TIDatiINI::ColoreSfondo, nullptr},
    {"CustomColoreSfondo", nullptr, &TIDatiINI::CustomColoreSfondo, &TIDatiINI::GetColoreSfondo},
    {"TipoRicerca", nullptr, &TIDatiINI::TipoRicerca, nullptr},
    {"VersioneOffice", nullptr, &TIDatiINI::VersioneOffice, nullptr},
    {"TipoFocus", nullptr, &TIDatiINI::TipoFocus, nullptr},
    {"ColoreFocus", nullptr, &TIDatiINI::ColoreFocus, nullptr},
    {"CustomColoreFocus", nullptr, &TIDatiINI::CustomColoreFocus, &TIDatiINI::GetColoreFocus},
    {"ColoreReadOnly", nullptr, &TIDatiINI::ColoreReadOnly, nullptr},
    {"CustomColoreReadOnly", nullptr, &TIDatiINI::CustomColoreReadOnly, &TIDatiINI::GetColoreReadOnly},
    {"IntervalloNote", nullptr, &TIDatiINI::IntervalloNote, nullptr},
};

// Either function may be empty and is then skipped.
struct TGestoreSezione {
    TLeggiSezioneINI Leggi;
    TScriviSezioneINI Scrivi;
};

// Built at first use, so handlers can register at any moment of the start. The map is sorted, so
// they run in the order of the section names, not of registration.
QMap<QString, TGestoreSezione> &GestoriSezioni()
{
    static QMap<QString, TGestoreSezione> g;
    return g;
}

// The object behind DatiINI() can be had at any time; this flag tells whether CreaDatiINI has
// completed for it.
bool &FlagDatiINI()
{
    static bool esiste = false;
    return esiste;
}

// A negative count would make left() return the whole string, so a text shorter than n is cut to
// nothing through qMax.
QString SenzaUltimi(const QString &s, int n) { return s.left(qMax(0, s.size() - n)); }

// Oracle treats an empty string as null, which no equality test finds, so "*" takes its place
// there. Reading and writing must both use this value to meet the same row.
QString IdDittaImpostazioni(const TXTable &t)
{
    return t.Database() && t.Database()->TipoDataBase() == tdbOracle ? QStringLiteral("*") : QString();
}

// Index 9 gives the table's red, 25 the custom colour, and -1 or 26 the fallback.
int ColoreEffettivo(int indice, int custom, unsigned ripiego)
{
    if (indice == 25)
        return custom;
    if (indice >= 0 && indice < NumeroColoriTabella)
        return static_cast<int>(TabellaColori[indice].Colore);
    return static_cast<int>(ripiego);
}

// The row is picked by application, user and company. The filter has to be set before Open;
// finding no row is a normal outcome that callers test with IsEmpty.
void ApriRigaImpostazioni(TXTable &riga, TXDatabase *db, int idApplicazione, int utente, const QString &ditta)
{
    riga.SetDatabase(db);
    riga.UsaDizionario = false;
    riga.SetTableName(QStringLiteral("dbo.UtentiDitte"));
    riga.XFiltro().Active = true;
    riga.XFiltro().Where = QStringLiteral("IdApplicazione = ") + QString::number(idApplicazione) +
                           QStringLiteral(" AND IdUtente = ") + QString::number(utente) +
                           QStringLiteral(" AND IdDitta = ") + QuotedStrN(ditta);
    riga.Open();
}

}  // namespace

QString NomeUtenteSistema()
{
    // The name belongs to the effective user. getpwuid returns storage it may reuse, so the text
    // is copied at once.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(256);
    return QString();
}

// For the executable "/opt/k/prog" and user "u1", "/U" gives "/opt/k/u1.kcf", "/UI" gives
// "/opt/k/u1.ini" and no switch gives "/opt/k/prog.INI". "/I" takes the next argument as the path.
// With no user name, "/U" and "/UI" fall back to the default.
QString GetNomeFileINI(const QStringList &argomenti, const QString &eseguibile, const QString &utenteSistema)
{
    // "Like the executable": the program has no extension to drop here.
    const QString predefinito = eseguibile + QStringLiteral(".INI");
    // value(0) is empty for an empty list, so a start without arguments reaches the default.
    const QString primo = argomenti.value(0).toUpper();
    const QString cartella = QFileInfo(eseguibile).absolutePath() + QLatin1Char('/');
    // The bare file name is resolved against the current directory, not the executable's.
    if (primo == QLatin1String("/W"))
        return QFileInfo(predefinito).fileName();
    if (primo == QLatin1String("/I"))
        return argomenti.size() > 1 ? argomenti.at(1) : predefinito;
    if ((primo == QLatin1String("/U") || primo == QLatin1String("/UI")) && !utenteSistema.isEmpty())
        return cartella + utenteSistema + (primo == QLatin1String("/U") ? QStringLiteral(".kcf") : QStringLiteral(".ini"));
    return predefinito;
}

void TIDatiINI::Inizializza(const QStringList &argomenti, const QString &eseguibile, const QString &tempPath,
                            const QString &utenteSistema)
{
    IdApplicazione = -1;
    NomeFileINI = NomeFileINIOriginale = GetNomeFileINI(argomenti, eseguibile, utenteSistema);
    TempPath = tempPath;
    if (!TempPath.isEmpty() && !TempPath.endsWith(QLatin1Char('/')))
        TempPath += QLatin1Char('/');
    const QString nomeFile = QFileInfo(NomeFileINI).fileName();
    // Dropping four characters removes a dot and a three-letter extension: "prog" with "u1.kcf"
    // gives "progu1", and the copy below is named "progu1.$$$".
    PrefissoTemp = QFileInfo(eseguibile).fileName() + SenzaUltimi(nomeFile, 4);
    if (NomeFileINI.right(3).compare(QLatin1String("kcf"), Qt::CaseInsensitive) == 0) {
        // From here NomeFileINI is the readable copy and NomeFileINIOriginale the chosen file.
        // Libera recognises by this difference that there is something to write back.
        NomeFileINI = TempPath + PrefissoTemp + QStringLiteral(".$$$");
        QFile scelto(NomeFileINIOriginale);
        // A chosen file that cannot be opened is no error and makes no copy; failing to write the
        // copy is one.
        if (scelto.open(QIODevice::ReadOnly)) {
            // The ".kcf" scrambling is the scramblers' byte swap, its own inverse.
            QByteArray dati = scelto.readAll();
            QFile copia(NomeFileINI);
            if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate) || copia.write(CriptaBuffer(dati)) < 0)
                throw EXError(QStringLiteral("Impossibile scrivere il file \"") + NomeFileINI + QStringLiteral("\"."));
            copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    LeggiDatiINI();
}

void TIDatiINI::Libera()
{
    Pers.Clear();
    PosizioneFinestre.Clear();
    MenuUtilita.Clear();
    // Equal names mean that the options file was used directly, without a copy.
    if (NomeFileINI.isEmpty() || NomeFileINI.compare(NomeFileINIOriginale, Qt::CaseInsensitive) == 0)
        return;
    QFile copia(NomeFileINI);
    if (!copia.open(QIODevice::ReadOnly))
        return;
    const qint64 attesi = copia.size();
    QByteArray dati = copia.readAll();
    // Only a copy read whole is written back: a partial one would damage the user's file.
    if (dati.size() != attesi)
        return;
    // The chosen file is truncated only now, after the copy has been read in full. Applying the
    // swap again restores the scrambled form.
    QFile scelto(NomeFileINIOriginale);
    if (scelto.open(QIODevice::WriteOnly | QIODevice::Truncate))
        scelto.write(CriptaBuffer(dati));
}

int TIDatiINI::GetColoreSfondo() const { return ColoreEffettivo(ColoreSfondo, CustomColoreSfondo, clAppWorkSpace); }
int TIDatiINI::GetColoreFocus() const { return ColoreEffettivo(ColoreFocus, CustomColoreFocus, clInfoBk); }
int TIDatiINI::GetColoreReadOnly() const { return ColoreEffettivo(ColoreReadOnly, CustomColoreReadOnly, 0xC0C0C0); }

// Empty text is valid and gives the defaults. The general keys are read first, then the registered
// handlers run, and the two free sections are taken over as whole lines.
void TIDatiINI::LeggiTestoOpzioni(const QString &testo)
{
    Opzioni.SetText(testo);
    // A missing key takes the record's default, not what the record holds now: before the login
    // the main window sets the dashboard hidden, and a user without the key must not inherit it.
    static const TIDatiINI predefiniti;
    for (const TVoceGenerale &v : kVoci) {
        const QString chiave = QLatin1String(v.Chiave);
        if (v.Booleano)
            this->*v.Booleano = Opzioni.ReadBool(kGenerale, chiave, predefiniti.*v.Booleano);
        else if (v.Intero == &TIDatiINI::VersioneOffice)
            continue;
        else
            this->*v.Intero = Opzioni.ReadInteger(kGenerale, chiave, v.Colore ? (this->*v.Colore)() : predefiniti.*v.Intero);
    }
    for (auto it = GestoriSezioni().cbegin(); it != GestoriSezioni().cend(); ++it)
        if (it->Leggi)
            it->Leggi(Opzioni);
    MenuUtilita = Opzioni.ReadSectionValues(kMenuUtilita);
    Pers = Opzioni.ReadSectionValues(kPersonalizzazione);
    // TestoOpzioni writes TipoOpenMenuX, so its absence means options not yet saved in this form.
    // Under the new look these start with menu type 4, whatever TipoOpenMenu says; once saved, the
    // user's choice stands.
    if (NewLook().UseNewLook() && Opzioni.ReadInteger(kGenerale, QStringLiteral("TipoOpenMenuX"), -1) < 0)
        TipoOpenMenu = 4;
    // Fixed on reading as on writing, so the loop above skips the stored value.
    VersioneOffice = 5;
}

// Updates Opzioni and builds the text from it. A handler registered for a section outside the five
// listed below is called, but its lines do not reach the result.
QString TIDatiINI::TestoOpzioni()
{
    VersioneOffice = 5;
    for (const TVoceGenerale &v : kVoci) {
        const QString chiave = QLatin1String(v.Chiave);
        if (v.Booleano)
            Opzioni.WriteBool(kGenerale, chiave, this->*v.Booleano);
        else
            Opzioni.WriteInteger(kGenerale, chiave, this->*v.Intero);
    }
    Opzioni.WriteInteger(kGenerale, QStringLiteral("TipoOpenMenuX"), 1);
    for (auto it = GestoriSezioni().cbegin(); it != GestoriSezioni().cend(); ++it)
        if (it->Scrivi)
            it->Scrivi(Opzioni);
    // The section is emptied first, or entries removed from the list would survive in it. Lines
    // without "=" are left out, and only the first "=" divides: "a=b=c" is key "a" with value
    // "b=c". Values are cut to 256 characters.
    const auto scriviSezione = [this](const QString &sezione, const TStringList &righe) {
        Opzioni.EraseSection(sezione);
        for (int i = 0; i < righe.Count(); ++i) {
            const QString &r = righe[i];
            const int uguale = r.indexOf(QLatin1Char('='));
            if (uguale < 0)
                continue;
            Opzioni.WriteString(sezione, r.left(uguale), r.mid(uguale + 1).left(256));
        }
    };
    scriviSezione(kMenuUtilita, MenuUtilita);
    scriviSezione(kPersonalizzazione, Pers);
    // The five sections in their order; any other section of the stored text is dropped.
    QStringList righe;
    for (const QString &sezione : {kGenerale, kColoriGriglie, kEMail, kMenuUtilita, kPersonalizzazione}) {
        righe.append(QLatin1Char('[') + sezione + QLatin1Char(']'));
        righe.append(Opzioni.ReadSectionValues(sezione).Lista());
    }
    return righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// IdApplicazione must have its real value before this call, since Inizializza leaves -1 and the
// filter uses it.
void TIDatiINI::LeggiDatiDB(TXTable &TabellaUtenti, int CodiceUtente)
{
    TXDatabase *db = TabellaUtenti.Database();
    TXZoomConfig::CreateInstance(TXZoomConfig::RicercheSuDatabase(db, IdApplicazione), db, IdApplicazione);
    TXTable riga;
    ApriRigaImpostazioni(riga, db, IdApplicazione, CodiceUtente, IdDittaImpostazioni(TabellaUtenti));
    QString opzioni;
    // A user without a row is no error: the empty text yields the defaults, and grids and
    // positions are cleared so that nothing of an earlier user remains.
    if (!riga.IsEmpty()) {
        opzioni = riga.FieldByName(QStringLiteral("Opzioni"))->AsString();
        Griglie = riga.FieldByName(QStringLiteral("Griglie"))->AsString();
        PosizioneFinestre.SetText(riga.FieldByName(QStringLiteral("Posizioni"))->AsString());
    } else {
        Griglie.clear();
        PosizioneFinestre.Clear();
    }
    LeggiTestoOpzioni(opzioni);
}

void TIDatiINI::ScriviDatiDB(TXTable &TabellaUtenti, int CodiceUtente)
{
    TXDatabase *db = TabellaUtenti.Database();
    const QString testo = TestoOpzioni();
    const QString ditta = IdDittaImpostazioni(TabellaUtenti);
    TXTable riga;
    ApriRigaImpostazioni(riga, db, IdApplicazione, CodiceUtente, ditta);
    // The three key fields are set only on a new row, with the same values the filter used, so
    // that the next reading finds it.
    if (riga.IsEmpty()) {
        riga.Insert();
        riga.FieldByName(QStringLiteral("IdApplicazione"))->SetAsInteger(IdApplicazione);
        riga.FieldByName(QStringLiteral("IdUtente"))->SetAsInteger(CodiceUtente);
        riga.FieldByName(QStringLiteral("IdDitta"))->SetAsString(ditta);
    } else {
        riga.Edit();
    }
    riga.FieldByName(QStringLiteral("Opzioni"))->SetAsString(testo);
    riga.FieldByName(QStringLiteral("Posizioni"))->SetAsString(PosizioneFinestre.Text());
    riga.FieldByName(QStringLiteral("Griglie"))->SetAsString(Griglie);
    riga.Post();

    // The favourites belong to the user's row of the current company; it is never created here.
    TXTable preferiti;
    // This row is sought by the current company's id, not by the blank or "*" used for the
    // options.
    ApriRigaImpostazioni(preferiti, db, IdApplicazione, CodiceUtente, UtenteCorrente().DatiDitta.Id);
    if (!preferiti.IsEmpty()) {
        preferiti.Edit();
        preferiti.FieldByName(QStringLiteral("MenuP"))->SetAsString(UtenteCorrente().MenuP.Text());
        preferiti.Post();
    }
}

TIDatiINI &DatiINI()
{
    static TIDatiINI dati;
    return dati;
}

bool DatiINIEsiste() { return FlagDatiINI(); }

void CreaDatiINI(const QStringList &argomenti, const QString &eseguibile, const QString &tempPath)
{
    // A fresh object replaces the old one, so a second creation starts without leftovers.
    DatiINI() = TIDatiINI();
    DatiINI().Inizializza(argomenti, eseguibile, tempPath, NomeUtenteSistema());
    // Set last: if Inizializza raises, a first creation still counts as not done.
    FlagDatiINI() = true;
}

// Repeated calls do nothing, so the file is written back once for each creation.
void DistruggiDatiINI()
{
    if (!FlagDatiINI())
        return;
    DatiINI().Libera();
    FlagDatiINI() = false;
}

// A second registration for the same section replaces the first.
void RegistraSezioneDatiINI(const QString &sezione, TLeggiSezioneINI leggi, TScriviSezioneINI scrivi)
{
    GestoriSezioni().insert(sezione, {std::move(leggi), std::move(scrivi)});
}

void RimuoviSezioneDatiINI(const QString &sezione) { GestoriSezioni().remove(sezione); }

// Afterwards every reading and writing of the options text carries the grid colours along.
void RegistraColoriGriglieDatiINI()
{
    RegistraSezioneDatiINI(
        kColoriGriglie, [](const TIniFile &ini) { ColoriGriglie().LeggiIni(ini); },
        [](TIniFile &ini) { ColoriGriglie().ScriviIni(ini); });
}

void ImpostaDateAvvio() { ImpostaFinestraAnniDueCifre(50); }
