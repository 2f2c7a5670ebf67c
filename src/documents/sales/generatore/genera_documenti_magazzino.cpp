// The movement steps of the generator: the head check.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "ui/forms/messaggi.h"

namespace
{
// The company context's lookup, opened; null when the context has none.
TXlkTable *LookupGeneratoreMag(const char *nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

bool TrovatoGeneratoreMag(const char *lookup, const QString &campi, const QVariant &valori)
{
    TXlkTable *lk = LookupGeneratoreMag(lookup);
    return lk && lk->Locate(campi, valori, {});
}

void AvvisoMovimento(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }
} // namespace

bool TDMIGeneraDocumenti::ControllaTestaMAG(TDataSet *dsTesta)
{
    bool ok = true;
    const auto rifiuta = [&ok](const QString &testo) {
        AvvisoMovimento(testo);
        ok = false;
    };
    try {
        const auto campo = [dsTesta](const char *nome) { return dsTesta->FieldByName(QLatin1String(nome)); };
        if (campo("Esercizio")->AsInteger() == 0)
            rifiuta(QStringLiteral("Esercizio non presente"));
        if (campo("Protocollo")->AsInteger() == 0)
            rifiuta(QStringLiteral("Protocollo movimento non calcolato"));
        const TDateTime dataMov = campo("DataMovimento")->AsDateTime();
        const QString dataMovTesto = FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataMov);
        if (IServiziMagazzino *mag = ServiziMagazzino(); mag && !mag->ControllaDataMovimento(dataMov, true, false)) {
            rifiuta(QStringLiteral("Protocolli di magazzino non trovati per la data specificata <%1>").arg(dataMovTesto));
            AvvisoMovimento(QStringLiteral("Data registrazione non valida <%1>").arg(dataMovTesto));
        }
        const QString causale = campo("IdCausale")->AsString();
        int classe = -1;
        TXlkTable *causali = LookupGeneratoreMag("lkCausMagaz");
        if (causale.isEmpty() || !causali || !causali->Locate(QStringLiteral("IdCausale"), causale, {}))
            rifiuta(QStringLiteral("Causale di magazzino non valida <") + causale + QLatin1Char('>'));
        else {
            classe = causali->FieldByName(QStringLiteral("FlClasse"))->AsInteger();
            // The company's causals carry no use mark yet: class 9 alone makes one unusable then.
            TField *uso = causali->FindField(QStringLiteral("FlUtilizzo"));
            if (classe == 9 || (uso && uso->AsInteger() != 0))
                rifiuta(QStringLiteral("Causale di magazzino non utilizzabile <") + causale + QLatin1Char('>'));
        }
        const int mag1 = campo("IdMagazzino1")->AsInteger();
        const int mag2 = campo("IdMagazzino2")->AsInteger();
        if (classe == 4) {
            if (mag2 == 0)
                rifiuta(QStringLiteral("Il movimento prevede il passaggio fra depositi e non è presente il magazzino 2"));
            if (mag1 == mag2)
                rifiuta(QStringLiteral("Il magazzino di origine è uguale al magazzino di destinazione"));
        }
        const QString conto = campo("IdConto")->AsString();
        if (classe == 1 && (conto.isEmpty() || !TrovatoGeneratoreMag("lkClienti", QStringLiteral("IdCliente"), conto)))
            rifiuta(QStringLiteral("Codice cliente non valido <") + conto + QLatin1Char('>'));
        if (classe == 2 && (conto.isEmpty() || !TrovatoGeneratoreMag("lkFornitori", QStringLiteral("IdFornitore"), conto)))
            rifiuta(QStringLiteral("Codice fornitore non valido <") + conto + QLatin1Char('>'));
        if (mag1 == 0 || !TrovatoGeneratoreMag("lkMagazzini", QStringLiteral("IdMagazzino"), mag1))
            rifiuta(QStringLiteral("Magazzino 1 non valido <%1>").arg(mag1));
        if (mag2 != 0 && !TrovatoGeneratoreMag("lkMagazzini", QStringLiteral("IdMagazzino"), mag2))
            rifiuta(QStringLiteral("Magazzino 2 non valido <%1>").arg(mag2));
        const TDateTime dataDoc = campo("DataDocumento")->AsDateTime();
        if (dataDoc > dataMov)
            rifiuta(QStringLiteral("Data movimento <%1> inferiore a data documento <%2>")
                        .arg(dataMovTesto, FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataDoc)));
        const int destinazione = campo("IdDestinazione")->AsInteger();
        if (destinazione != 0 &&
            !TrovatoGeneratoreMag("lkDestinazioni", QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                     QVariantList{campo("IdContoTp")->AsString(), conto, destinazione}))
            rifiuta(QStringLiteral("Codice destinazione non valido <%1>").arg(destinazione));
        // An agent that does not exist is dropped from the movement, which stays valid.
        if (classe == 1)
            for (int i = 1; i <= 2; ++i) {
                TField *agente = dsTesta->FieldByName(QStringLiteral("IdAgente%1").arg(i));
                if (!agente->AsString().isEmpty() && LookupGeneratoreMag("lkAgenti") &&
                    !TrovatoGeneratoreMag("lkAgenti", QStringLiteral("IdAgente"), agente->AsString())) {
                    AvvisoMovimento(QStringLiteral("Agente %1 <%2> inesistente").arg(i).arg(agente->AsString()));
                    agente->SetAsString(QString());
                }
            }
    } catch (const std::exception &e) {
        rifiuta(TestoEccezione(e));
    }
    return ok;
}
