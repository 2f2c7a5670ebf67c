#include "context/contatori_conti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <exception>

namespace {

constexpr qint64 MassimoCodice = 99999999;

// Digits only (blanks around ignored), at most 18 of them.
bool LeggiNumero(const QString &Codice, qint64 &n)
{
    const QString t = Codice.trimmed();
    n = 0;
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        n = n * 10 + (c.unicode() - '0');
    }
    return true;
}

} // namespace

QString ChiaveContatoreTabella(const QString &NomeTabella, const QString &Suffisso)
{
    const qsizetype punto = NomeTabella.indexOf(QLatin1Char('.'));
    return (punto >= 0 ? NomeTabella.mid(punto + 1) : NomeTabella) + Suffisso;
}

QString FormattaCodiceConto(qint64 Numero)
{
    return QStringLiteral("%1").arg(Numero, 8, 10, QLatin1Char('0'));
}

qint64 NumeroCodiceConto(const QString &Codice)
{
    qint64 n;
    return LeggiNumero(Codice, n) ? n : 0;
}

bool NumerazioneContiAttiva(TNumerazioneConti Modo, bool Esterna, TDataSet *Configurazioni, TXKP7Config *Config)
{
    if (Modo == TNumerazioneConti::Sempre)
        return true;
    if (Esterna)
        return false;
    if (Modo == TNumerazioneConti::TipoCodificaIntero) {
        TXKP7Config *store = Config ? Config : ConfigDitta;
        return store && store->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                            QStringLiteral("FlTipoCodifica"), 0) != 0;
    }
    QString valore;
    return Configurazioni &&
           LeggiVariabileConfig(Configurazioni, QStringLiteral("BBAS"), QStringLiteral("01"),
                                QStringLiteral("FlTipoCodifica"), valore) &&
           valore == QLatin1String("1");
}

// ---------------------------------------------------------------------------- the counter

TXContatoreConti::TXContatoreConti(TXQuery *QTmp, const QString &Chiave, bool Attivo)
    : FQTmp(QTmp), FChiave(Chiave), FAttivo(Attivo)
{
}

void TXContatoreConti::Esegui(const QStringList &Righe)
{
    FQTmp->Close();
    FQTmp->SetSQL(Righe);
    try {
        FQTmp->ExecSQL();
    } catch (...) {
        FQTmp->Close();
        throw;
    }
    FQTmp->Close();
}

qint64 TXContatoreConti::GetContatoreCodice()
{
    qint64 contatore = 0;
    if (LeggiContatore(contatore))
        return contatore + 1;
    // The row is made only where it is still missing, and another session making it at the same
    // moment is no error: either way it is there now, and the number is read from it.
    const QString chiave = QuotedStrN(FChiave);
    try {
        Esegui({QStringLiteral("INSERT INTO Contatori ( Tabella, Contatore )"),
                QStringLiteral("SELECT ") + chiave + QStringLiteral(", 0"),
                QStringLiteral("WHERE NOT EXISTS ( SELECT 1 FROM Contatori WHERE Tabella = ") + chiave +
                    QStringLiteral(" )")});
    } catch (const std::exception &e) {
        TXDatabase *db = FQTmp->Database();
        if (!db || !db->IsDuplicateKeyError(e))
            throw;
    }
    if (!LeggiContatore(contatore))
        throw EXError(QStringLiteral("Contatore non trovato per ") + FChiave);
    return contatore + 1;
}

bool TXContatoreConti::LeggiContatore(qint64 &contatore)
{
    const QString chiave = QuotedStrN(FChiave);
    // The embedded file keeps a text written into the integer column as that text: read as an
    // integer it would be 0 and propose the first code of all, so it is read as written.
    const bool testoGrezzo = FQTmp->Database() && IsSQLite(FQTmp->Database()->TipoDataBase());
    FQTmp->Close();
    FQTmp->SetSQL(QStringList{testoGrezzo ? QStringLiteral("SELECT CAST(Contatore AS TEXT) AS Contatore")
                                          : QStringLiteral("SELECT Contatore"),
                              QStringLiteral("FROM Contatori"), QStringLiteral("WHERE Tabella = ") + chiave});
    bool trovato = false;
    contatore = 0;
    try {
        FQTmp->Open();
        if (!FQTmp->Eof()) {
            trovato = true;
            // An empty counter, or one that holds no number, is a read error: the code stays empty.
            bool ok = false;
            contatore = FQTmp->Fields().at(0)->AsVariant().toString().trimmed().toLongLong(&ok);
            if (!ok)
                throw EXError(QStringLiteral("Contatore non numerico per ") + FChiave);
        }
    } catch (...) {
        FQTmp->Close();
        throw;
    }
    FQTmp->Close();
    return trovato;
}

void TXContatoreConti::SetContatoreCodice(qint64 N)
{
    const QString n = QString::number(N);
    Esegui({QStringLiteral("UPDATE Contatori"), QStringLiteral("SET Contatore = ") + n,
            QStringLiteral("WHERE Tabella = ") + QuotedStrN(FChiave), QStringLiteral("AND Contatore < ") + n});
}

QString TXContatoreConti::ProssimoCodice()
{
    if (!FAttivo)
        return QString();
    try {
        const qint64 n = GetContatoreCodice();
        // Past the eighth digit the code would not fit its column: the user types one.
        if (n < 1 || n > MassimoCodice)
            return QString();
        return FormattaCodiceConto(n);
    } catch (const std::exception &) {
        return QString();
    }
}

void TXContatoreConti::RegistraCodiceSalvato(const QString &Codice)
{
    if (!FAttivo)
        return;
    const qint64 n = NumeroCodiceConto(Codice);
    if (n > 0)
        SetContatoreCodice(n);
}

// ---------------------------------------------------------------------------- duplicates

QString TXCodiceDuplicato::CodiceDaRitentare(const QString &Rifiutato)
{
    OldCodice = Rifiutato;
    qint64 n;
    // Past the last eight-digit number there is nothing to step on to.
    if (!LeggiNumero(Rifiutato, n) || n >= MassimoCodice) {
        ImpostoCodiceAutomatico = false;
        return QString();
    }
    ImpostoCodiceAutomatico = true;
    return FormattaCodiceConto(n + 1);
}

QString TXCodiceDuplicato::MessaggioCodiceFinale(const QString &Tipo, const QString &CodiceSalvato)
{
    if (OldCodice.isEmpty())
        return QString();
    OldCodice.clear();
    return QStringLiteral("Attenzione il ") + Tipo + QStringLiteral(" è stato salvato con il codice: '") +
           CodiceSalvato + QStringLiteral("'");
}
