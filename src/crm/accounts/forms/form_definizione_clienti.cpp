/*
 * Feeds the shared two-list form with pending customers and turns the lower list into definitive
 * ones. The constructor prepares the parameters and a single run object but loads no rows, so
 * InitProvvisori has to be called before there is anything to define. Definisci has the run check
 * the lower list, asks for confirmation and executes it, then reloads the lists, or closes the
 * window when it was opened for one code.
 */
#include "crm/accounts/forms/form_definizione_clienti.h"

#include "base/ui_services.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "ui/forms/registro_scelte.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace
{

// Testi is not set here, so it keeps its default-constructed wording, unlike the supplier form.
TFormDefinizione FormaClienti()
{
    TFormDefinizione f;
    f.Tabella = QStringLiteral("Clienti");
    f.TabellaBase = QStringLiteral("sofc0103f");
    f.Conto = QStringLiteral("cliente");
    f.Provvisori = QStringLiteral("Clienti provvisori");
    f.Definitivi = QStringLiteral("Clienti definitivi");
    f.ListaProvvisori = QStringLiteral("lvCliProv");
    f.ListaDefinitivi = QStringLiteral("lvCliDef");
    f.NessunProvvisorio = QStringLiteral("Nessun cliente provvisorio da definire");
    return f;
}

} // namespace

Tfwlra0019d::Tfwlra0019d(QWidget *owner) : TFDefinizioneProvvB(owner, FormaClienti())
{
    setObjectName(QStringLiteral("fwlra0019d"));
    setWindowTitle(QStringLiteral("Definizione clienti provvisori (Gestione contatti & Attività)"));
    resize(720, 520);
    // The window opens at the marker's corner: both lists and the buttons beside them.
    spDimW->move(691, 459);
    lvCliProv = lvProvvisori;
    lvCliDef = lvDefinitivi;

    FPar = LeggiParametriDefinizioneClienti();
    // Numerazione writes the numbering found by the form into FPar, so it comes before the run is
    // built from FPar.
    Numerazione(FPar);
    FRun = std::make_unique<TXDefinizioneClientiProvv>(DatabaseDefinizione(), FPar,
                                                       AmbienteFormDefinizione(true));
    AggiornaPulsanti();
}

Tfwlra0019d::~Tfwlra0019d() = default;

void Tfwlra0019d::InitProvvisori(const QString &Codice)
{
    // Stored before Carica, because LeggiProvvisori narrows its query by this code.
    _DaIdContoProv = Codice;
    Carica();
}

QList<TRigaProvvisoria> Tfwlra0019d::LeggiProvvisori(TXDatabase *Db) const
{
    QList<TRigaProvvisoria> righe;
    QString sql =
        QStringLiteral("SELECT IdConto, RagioneSociale FROM ClientiProvv WHERE DataDefStato is null and "
                       "IdCliente = ''");
    if (!_DaIdContoProv.isEmpty())
        sql += QStringLiteral(" AND IdConto = ") + QuotedStrN(_DaIdContoProv) + QLatin1Char(' ');
    QSqlQuery q = Db->Esegui(sql + QStringLiteral(" ORDER BY IdConto"));
    while (q.next())
        righe.append({q.value(0).toString(), q.value(1).toString()});
    return righe;
}

void Tfwlra0019d::Definisci()
{
    if (FRun->InCorso())
        return;
    // An empty text lets the run go ahead. An empty lower list is told as information, a refusal
    // on existing rows as a warning.
    const QString verifica = FRun->Verifica(FListe->Definitivi());
    if (!verifica.isEmpty()) {
        Ui().Messaggio(verifica, FListe->Definitivi().isEmpty() ? TTipoMessaggio::Informazione
                                                                : TTipoMessaggio::Avviso);
        return;
    }
    if (Ui().Domanda(QStringLiteral("Conferma elaborazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    Elabora(*FRun, [this] { return FRun->Esegui(FListe->Definitivi()); });
    if (!_DaIdContoProv.isEmpty()) {
        // The lists are emptied first, so closing finds no lower list to ask about. The zero timer
        // puts the close off until this call has returned to the event loop.
        FListe->Carica({});
        Mostra(nullptr, -1);
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    Carica();
}

void RegistraDefinizioneClienti()
{
    RegistraClasseScelta<Tfwlra0019d>();
}
