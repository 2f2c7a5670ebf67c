// The barcode terminal: its configuration file, the driver library named there and the reading
// handed row by row to the calling form.

#include "accounting/barcode/dmib_pos.h"

#include "base/formato.h"
#include "base/ini_file.h"
#include "base/ui_services.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/terminale_barcode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString Sezione = QStringLiteral("Config");

// The busy cursor while the readings are appended, put back however the loop ends.
struct TCursoreOccupato {
    bool Attivo = false;
    TCursoreOccupato()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            Attivo = true;
        }
    }
    ~TCursoreOccupato()
    {
        if (Attivo)
            QGuiApplication::restoreOverrideCursor();
    }
};

// The two texts a driver hands back, returned to it however the reading ends.
struct TTestiDriver {
    void (*Libera)(char *) = nullptr;
    char *Lista = nullptr;
    char *Messaggio = nullptr;
    ~TTestiDriver()
    {
        if (Libera) {
            Libera(Lista);
            Libera(Messaggio);
        }
    }
};

QString CartellaProgramma() { return QCoreApplication::applicationDirPath(); }

// A code as the driver wrote it: plain ASCII, as terminals send codes, is widened byte by byte as
// it is checked (the same text UTF-8 decoding gives, without its work per byte); anything else is
// decoded as UTF-8.
QString TestoCodice(const char *inizio, const char *fine)
{
    QString testo(fine - inizio, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(testo.data());
    unsigned char alti = 0;
    for (const char *c = inizio; c < fine; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        alti |= b;
        *d++ = b;
    }
    // Returned as a name, not through ?:, which would copy the text (two atomic counts a code).
    if (alti < 0x80)
        return testo;
    return QString::fromUtf8(inizio, fine - inizio);
}

// A reading's quantity in the program's number format. Plain digits with a decimal comma, as
// terminals write them, are read here (the digits as one integer divided by a power of ten, which
// gives the double nearest the decimal, as the general reader does); anything else goes to it.
bool QuantitaLetta(const char *inizio, const char *fine, double &valore)
{
    qint64 cifre = 0;
    int decimali = 0, conteggio = 0;
    bool virgola = false;
    for (const char *c = inizio; c < fine; ++c) {
        if (*c >= '0' && *c <= '9') {
            cifre = cifre * 10 + (*c - '0');
            decimali += virgola;
            if (++conteggio > 15)
                return TryStrToFloat(QString::fromUtf8(inizio, fine - inizio), valore);
        } else if (*c == ',' && !virgola) {
            virgola = true;
        } else {
            return TryStrToFloat(QString::fromUtf8(inizio, fine - inizio), valore);
        }
    }
    if (conteggio == 0)
        return false;
    static const double potenze[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    valore = static_cast<double>(cifre) / potenze[decimali];
    return true;
}

// A file or folder the user may trust as code: the user's or root's, and nobody else may write it.
bool PossessoSicuro(const QString &percorso)
{
    struct stat st {};
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return false;
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A driver from the program's folder is the installation's; one from anywhere else is loaded only
// when neither it nor its folder can have been put there by someone else.
bool DriverAffidabile(const QString &file)
{
    const QFileInfo fi(file);
    const QString reale = fi.canonicalFilePath();
    if (reale.isEmpty())
        return false;
    const QString cartella = QFileInfo(reale).absolutePath();
    if (cartella == QDir(CartellaProgramma()).canonicalPath())
        return true;
    return PossessoSicuro(reale) && PossessoSicuro(cartella);
}
} // namespace

QString NomeFileConfigTerminale()
{
    const QDir cartella(QDir(UtenteCorrente().Cartelle.Custom).filePath(QStringLiteral("Barcode")));
    const QString computer = CartelleSpeciali().NomeComputer();
    const QString utente =
        cartella.filePath(computer + QLatin1Char('_') + CartelleSpeciali().NomeUtente() + QStringLiteral("_BCODE.cfg"));
    if (QFileInfo::exists(utente))
        return utente;
    return cartella.filePath(computer + QStringLiteral("_BCODE.cfg"));
}

bool TDMIBPos::TestLettoreBarcode() { return QFileInfo::exists(NomeFileConfigTerminale()); }

QString TDMIBPos::LeggiSeparatoreEANGS1()
{
    const QString gs(QChar(29));
    const QString file = NomeFileConfigTerminale();
    if (!QFileInfo::exists(file))
        return gs;
    return TIniFile(file).ReadString(Sezione, QStringLiteral("SeparatoreEANGS1"), gs);
}

bool TDMIBPos::CaricaModuloTerminale(const QString &fileCfg)
{
    const TIniFile ini(fileCfg);
    FTerminale.Port = ini.ReadString(Sezione, QStringLiteral("Port"), QString());
    FTerminale.Parametri = ini.ReadString(Sezione, QStringLiteral("Parametri"), QString());
    const QString modulo = ini.ReadString(Sezione, QStringLiteral("Modulo"), QString());
    QString file = modulo;
    // A bare name is a driver of the installation; a drive letter or a network name cannot exist
    // here and fails to load as any missing file does.
    if (modulo.size() > 2 && modulo.at(1) != QLatin1Char(':') && !modulo.startsWith(QLatin1String("\\\\")) &&
        !modulo.startsWith(QLatin1Char('/')))
        file = QDir(CartellaProgramma()).filePath(modulo + QStringLiteral(".so"));
    if (FTerminale.Port.isEmpty() || FTerminale.Parametri.isEmpty() || !QFileInfo::exists(file))
        return false;
    if (!DriverAffidabile(file))
        return false;
    auto *lib = new QLibrary(QFileInfo(file).absoluteFilePath());
    if (!lib->load()) {
        delete lib;
        return false;
    }
    FTerminale.ImpostaConfigurazione =
        reinterpret_cast<TImpostaConfigurazione>(lib->resolve("ImpostaConfigurazione"));
    FTerminale.LeggiTerminale = reinterpret_cast<TLeggiTerminaleBarcode>(lib->resolve("LeggiTerminaleBarcode"));
    FTerminale.LiberaTesto = reinterpret_cast<TLiberaTestoTerminale>(lib->resolve("LiberaTestoTerminale"));
    // Without the reading, or without the release of the texts it hands back, the driver is of no use.
    if (!FTerminale.LeggiTerminale || !FTerminale.LiberaTesto) {
        lib->unload();
        delete lib;
        FTerminale.ImpostaConfigurazione = nullptr;
        FTerminale.LeggiTerminale = nullptr;
        FTerminale.LiberaTesto = nullptr;
        return false;
    }
    FTerminale.HModulo = lib;
    return true;
}

void TDMIBPos::ScaricaModuloTerminale()
{
    if (!FTerminale.HModulo)
        return;
    FTerminale.HModulo->unload();
    delete FTerminale.HModulo;
    FTerminale = TXDatiTerminale();
}

bool TDMIBPos::LeggiBarcodes(const TXAccodaRigoDoc &AccodaRigo, int &NBCLetti, int &NBCErrori, QString &Errori,
                             QString &Segnalazioni)
{
    Errori.clear();
    Segnalazioni.clear();
    NBCLetti = 0;
    NBCErrori = 0;
    if (!AccodaRigo) {
        MostraInformazione(QStringLiteral("Funzione di accodamento righe non definita"));
        return false;
    }
    const QString fileCfg = NomeFileConfigTerminale();
    if (!FTerminale.HModulo)
        CaricaModuloTerminale(fileCfg);
    if (!FTerminale.HModulo) {
        MostraInformazione(QStringLiteral("Errore in attivazione gestore terminale barcode"));
        return false;
    }
    if (FTerminale.ImpostaConfigurazione)
        FTerminale.ImpostaConfigurazione(fileCfg.toUtf8().constData());

    TTestiDriver testi;
    testi.Libera = FTerminale.LiberaTesto;
    const int letto = FTerminale.LeggiTerminale(FTerminale.Port.toUtf8().constData(),
                                                FTerminale.Parametri.toUtf8().constData(), &testi.Lista,
                                                &testi.Messaggio);
    const QString messaggio = testi.Messaggio ? QString::fromUtf8(testi.Messaggio) : QString();
    if (!letto) {
        if (messaggio != QLatin1String("ESC"))
            MostraInformazione(QStringLiteral("Lettura non completata: ") + messaggio);
        return false;
    }
    // The readings are walked in the driver's own buffer: a line at a time, the code made a text,
    // the quantity read from its bytes.
    const char *lista = testi.Lista ? testi.Lista : "";
    const char *fine = lista + std::strlen(lista);
    // Counted as a sum of comparisons, which the compiler turns into vector code (std::count is a
    // branch per byte): the list is a terminal's whole memory.
    qsizetype righe = 0;
    for (const char *c = lista; c < fine; ++c)
        righe += *c == '\n';
    NBCLetti = static_cast<int>(righe);
    if (fine > lista && fine[-1] != '\n')
        ++NBCLetti;

    const TCursoreOccupato cursore;
    QString newProd, msg;
    QStringList errori, segnalazioni;
    for (const char *riga = lista; riga < fine;) {
        const char *fineRiga = static_cast<const char *>(std::memchr(riga, '\n', fine - riga));
        if (!fineRiga)
            fineRiga = fine;
        const char *prossima = fineRiga + 1;
        if (fineRiga > riga && fineRiga[-1] == '\r')
            --fineRiga;
        const char *tab = static_cast<const char *>(std::memchr(riga, '\t', fineRiga - riga));
        const QString codice = TestoCodice(riga, tab ? tab : fineRiga);
        double quantita = 1;
        if (tab && !QuantitaLetta(tab + 1, fineRiga, quantita))
            quantita = 1;
        riga = prossima;
        msg.clear();
        const bool accodato = AccodaRigo(codice, quantita, newProd, msg);
        if (accodato && msg.isEmpty())
            continue;
        QString mostrato = codice;
        if (newProd != codice)
            mostrato = codice + QStringLiteral(" (") + newProd + QLatin1Char(')');
        const QString voce = QStringLiteral("Articolo: ") + mostrato + QStringLiteral(" - Quantità: ") +
                             FormatFloat(QStringLiteral("#,##0.##"), quantita);
        if (!accodato) {
            ++NBCErrori;
            errori.append(voce + QStringLiteral(" - Errori: ") + QLatin1Char('\n') + msg);
        } else {
            segnalazioni.append(voce + QStringLiteral(" - Segnalazioni: ") + QLatin1Char('\n') + msg);
        }
    }
    for (const QString &e : std::as_const(errori))
        Errori += e + QStringLiteral("\r\n");
    for (const QString &s : std::as_const(segnalazioni))
        Segnalazioni += s + QStringLiteral("\r\n");
    return true;
}
