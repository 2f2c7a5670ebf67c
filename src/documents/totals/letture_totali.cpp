#include "documents/totals/letture_totali.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"

TCodiciPassaggioTotali::TCodiciPassaggioTotali(TXDatabase *db, const QString &tabella, const QStringList &chiave,
                                               const QStringList &colonne)
    : FChiave(chiave), FCampiChiave(chiave.join(QLatin1Char(';')))
{
    SetDatabase(db);
    SetSQL(QStringLiteral("SELECT %1 FROM %2").arg((chiave + colonne).join(QStringLiteral(", ")), tabella));
    Open();
    QList<TField *> campi;
    for (const QString &c : FChiave)
        campi << FieldByName(c);
    int posizione = 0;
    for (First(); !Eof(); Next(), ++posizione) {
        QStringList valori;
        for (TField *f : campi)
            valori << f->AsString();
        // The first of equal keys, as the lookup's one-row reading takes it.
        const QString k = ChiaveDi(valori);
        if (!FPosizioni.contains(k))
            FPosizioni.insert(k, posizione);
    }
    FIndicizzata = true;
}

QString TCodiciPassaggioTotali::ChiaveDi(const QStringList &valori) { return valori.join(QChar(0x1f)); }

bool TCodiciPassaggioTotali::FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
{
    if (FMostrata >= 0 && size_t(FMostrata) < candidati.size())
        vista.push_back(candidati[size_t(FMostrata)]);
    return true;
}

bool TCodiciPassaggioTotali::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    if (!FIndicizzata || opzioni != TLocateOptions{} || campi.compare(FCampiChiave, Qt::CaseInsensitive) != 0) {
        if (Filtered())
            SetFiltered(false);
        return TXQuery::Locate(campi, valori, opzioni);
    }
    QStringList cercati;
    const bool vettore = valori.typeId() == QMetaType::QVariantList || valori.typeId() == QMetaType::QStringList;
    const QVariantList lista = vettore ? valori.toList() : QVariantList{valori};
    bool vuoti = true;
    for (int i = 0; i < FChiave.size(); ++i) {
        const QVariant v = lista.value(i);
        cercati << (v.isNull() ? QString() : v.toString());
        vuoti = vuoti && cercati.last().isEmpty();
    }
    const auto it = vuoti ? FPosizioni.constEnd() : FPosizioni.constFind(ChiaveDi(cercati));
    FMostrata = it == FPosizioni.constEnd() ? -1 : *it;
    if (!Filtered())
        SetFiltered(true);
    else
        InternalFilterChanged();
    First();
    return FMostrata >= 0;
}

void TRigheDocumentoPassaggio::MostraDocumento(qint64 kdoc)
{
    FDocumento = kdoc;
    if (!Filtered())
        SetFiltered(true);
    else
        InternalFilterChanged();
    First();
}

bool TRigheDocumentoPassaggio::FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista)
{
    if (FCandidati != candidati.size()) {
        FRighe.clear();
        const std::vector<qint64> &chiavi = ColonnaIntera(FieldDefs.IndexOf(FChiave));
        for (int r : candidati)
            FRighe[chiavi[size_t(r)]].push_back(r);
        FCandidati = candidati.size();
    }
    if (const auto it = FRighe.find(FDocumento); it != FRighe.end())
        vista.insert(vista.end(), it->second.begin(), it->second.end());
    return true;
}

namespace
{
QString TabellaLookupTotali(const char *lookup, const char *predefinita)
{
    const TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(lookup)) : nullptr;
    return lk && !lk->TableName().isEmpty() ? lk->TableName() : QLatin1String(predefinita);
}
} // namespace

TDataSet &TLettureCostantiTotali::PianoContiScadenze(TXDatabase *db)
{
    if (!TabellaConti)
        TabellaConti = std::make_unique<TCodiciPassaggioTotali>(
            db, TabellaLookupTotali("lkPianoConti", "PianoConti"),
            QStringList{QStringLiteral("IdContoTp"), QStringLiteral("IdConto")},
            QStringList{QStringLiteral("GiornoFissoPag"), QStringLiteral("GiornoEsclAgosto"),
                        QStringLiteral("GiornoEsclDicembre")});
    return *TabellaConti;
}

TDataSet &TLettureCostantiTotali::PagamentiScadenze(TXDatabase *db)
{
    if (!TabellaPagamenti)
        TabellaPagamenti = std::make_unique<TCodiciPassaggioTotali>(
            db, TabellaLookupTotali("lkPagamenti", "Pagamenti"), QStringList{QStringLiteral("IdPagamento")},
            QStringList{QStringLiteral("FlTipoScadenza"), QStringLiteral("GiornoFisso"), QStringLiteral("NumeroRate"),
                        QStringLiteral("Giorni1Scadenza"), QStringLiteral("FlCivile"), QStringLiteral("Periodicita")});
    return *TabellaPagamenti;
}

TDataSet &TLettureCostantiTotali::ClientiTesta(TXDatabase *db)
{
    if (!TabellaClienti)
        TabellaClienti = std::make_unique<TCodiciPassaggioTotali>(
            db, TabellaLookupTotali("lkClienti", "Clienti"), QStringList{QStringLiteral("IdConto")},
            QStringList{QStringLiteral("FlSoggettoRdA"), QStringLiteral("FlRaggFattura")});
    return *TabellaClienti;
}
