#include "crm/lists/selection/condizione_selezione.h"

#include "crm/lists/selection/regole_codifiche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

namespace
{

TImpostazioneMultiSel Imp(const char *nome, const char *titolo, const char *tabella, const char *chiave,
                          const char *descrizione, QStringList svuota, bool lead = true, QString filtro = {})
{
    return {QString::fromLatin1(nome), QString::fromUtf8(titolo), QString::fromLatin1(tabella),
            QString::fromLatin1(chiave), QString::fromLatin1(descrizione), std::move(filtro), std::move(svuota), lead};
}

std::array<TImpostazioneMultiSel, NumSoggettiMultiSel> CreaImpostazioni()
{
    const auto cod = [](int n) {
        return Imp("Codifiche_Param", "Codifiche Libere ", "xcom_TabCodifiche", "IdCodifica", "DsCodifica",
                   {QStringLiteral("xcomIdCodifica%1").arg(n)}, true, FiltroMultiSelCodifica(n));
    };
    return {{
        Imp("Attivita_Param", "Attivita", "Attivita", "IdAttivita", "DsAttivita", {"IdAttivitaDa", "IdAttivitaA"}),
        Imp("Fonte_Param", "Fonte Acquisizione", "xcom_FontiAcq", "IdFonte", "DsFonte", {"xcomIdFonte"}),
        Imp("Stato_Param", "Stato Anagrafica CRM", "xcom_StatoAnagr", "IdStato", "DsStato", {"xcomIdStato"}),
        Imp("Tipologia_Param", "Tipologia Anagrafica CRM", "xcom_TipoAnagrafica", "IdTipologia", "DsTipologia",
            {"xcomIdTipologia"}),
        Imp("Valutazione_Param", "Valutazione Anagrafica CRM", "xcom_TipoValutazione", "IdValutazione",
            "DsValutazione", {"xcomIdValutazione"}),
        Imp("Gruppo_Param", "Gruppo Societario", "GruppiSocieta", "IdGruppo", "DsGruppo", {"IdGruppoDa", "IdGruppoA"}),
        Imp("Agente1_Param", "Agenti", "Agenti", "IdAgente", "DsAgente", {"IdAgente1Da", "IdAgente1A"}),
        Imp("Agente2_Param", "Agenti", "Agenti", "IdAgente", "DsAgente", {"IdAgente2Da", "IdAgente2A"}),
        Imp("Zona_Param", "Zone", "Zone", "IdZona", "DsZona", {"IdZonaDa", "IdZonaA"}),
        Imp("Priorita_Param", "Priorita ", "xcom_TipoPriorita", "IdPriorita", "DsPriorita", {"xcomIdPriorita"}),
        Imp("Periodicita_Param", "Periodicita ", "xcom_TipoPeriodicita", "IdPeriodicita", "DsPeriodicita",
            {"xcomIdPeriodicita"}),
        Imp("Famiglie_Param", "Famiglie ", "xcom_Famiglie", "IdFamiglia", "DsFamiglia", {"IdFamiglia"}),
        Imp("Prodotti_Param", "Prodotti ", "xcom_Prodotti", "IdProdotto", "DsProdotto", {"IdProdotto"}),
        Imp("Concorrenti_Param", "Concorrenti ", "xcom_Concorrenti", "IdConcorrente", "DsConcorrente",
            {"IdConcorrente"}),
        Imp("Associazioni_Param", "Associazioni ", "xcom_Associazioni", "IdAssociazione", "DsAssociazione",
            {"IdAssociazione"}),
        Imp("Informazioni_Param", "Informazioni ", "xcom_Informazioni", "IdInformazione", "DsInformazione",
            {"IdInformazione"}),
        Imp("ClasseFatt_Param", "Classe Fatturato Annuo ", "xcom_FattAnnuo", "IdFattAnnuo", "DsFattAnnuo",
            {"xcomFattAnnuo"}, false),
        Imp("NumeroDip_Param", "Numero Dipendenti ", "xcom_NumDip", "IdNumDip", "DsNumDip", {"xcomNumDip"}, false),
        cod(1), cod(2), cod(3), cod(4), cod(5),
    }};
}

QString Lista(const TMultiSelezioni &sel, TSoggettoMultiSel s) { return sel[s].ListaElementiSelezione; }
bool Attiva(const TMultiSelezioni &sel, TSoggettoMultiSel s) { return !sel[s].ListaElementiSelezione.isEmpty(); }

// Builds the text piece by piece; every piece ends with " AND ".
struct TCondizione {
    const TRecordSelezione &R;
    const TMultiSelezioni &S;
    const TContestoSelezione &C;
    QString W;

    bool Lead() const { return C.Tipo == TTipoSelezione::Lead; }
    bool SQLite() const { return IsSQLite(C.Server); }

    // A text range compared as a Unicode literal, each bound when set.
    void Intervallo(const char *colonna, const char *da, const char *a)
    {
        const QString vDa = R.Testo(QLatin1String(da));
        const QString vA = R.Testo(QLatin1String(a));
        if (!vDa.isEmpty())
            W += QStringLiteral(" C.%1 >= ").arg(QLatin1String(colonna)) + QuotedStrN(vDa) + QStringLiteral(" AND ");
        if (!vA.isEmpty())
            W += QStringLiteral(" C.%1 <= ").arg(QLatin1String(colonna)) + QuotedStrN(vA) + QStringLiteral(" AND ");
    }
    // The multiple selection wins over the range.
    void MultiOIntervallo(TSoggettoMultiSel s, const char *colonna, const char *da, const char *a)
    {
        if (Attiva(S, s))
            W += QStringLiteral(" C.%1 in (").arg(QLatin1String(colonna)) + Lista(S, s) + QStringLiteral(") AND ");
        else
            Intervallo(colonna, da, a);
    }
    // "Part of" a text: the user's "%" and "_" stay wildcards, a quote stays a quote.
    void Contiene(const char *colonna, const char *campo)
    {
        const QString v = R.Testo(QLatin1String(campo));
        if (!v.isEmpty())
            W += QStringLiteral(" C.%1 LIKE ").arg(QLatin1String(colonna)) +
                 QuotedStrN(QLatin1Char('%') + v + QLatin1Char('%')) + QStringLiteral(" AND ");
    }
    // A CRM code of the account's view (C, text literal) or of the lead's CRM row (D).
    QString Crm(const QString &colonna) const { return (Lead() ? QStringLiteral(" D.") : QStringLiteral(" C.")) + colonna; }
    void CodiceCrm(TSoggettoMultiSel s, const char *colonna, const char *campo)
    {
        const QString col = Crm(QLatin1String(colonna));
        if (s != NumSoggettiMultiSel && Attiva(S, s)) {
            W += col + QStringLiteral(" in (") + Lista(S, s) + QStringLiteral(") AND ");
            return;
        }
        const QString v = R.Testo(QLatin1String(campo));
        if (!v.isEmpty())
            W += col + QStringLiteral(" = ") + QuotedStrN(v) + QStringLiteral(" AND ");
    }
    // A number in quotes, as the CRM rows' small integers are compared.
    void NumeroQuotato(const QString &colonna, int v) { W += colonna + QStringLiteral(" = '") + QString::number(v) + QStringLiteral("' AND "); }

    void Costruisci();
    void Subquery(const char *tabella, const QString &parti);
    QString ParteSubquery(TSoggettoMultiSel s, const char *colonna, const char *campo, bool testo) const;
};

QString TCondizione::ParteSubquery(TSoggettoMultiSel s, const char *colonna, const char *campo, bool testo) const
{
    // A typed value wins over the multiple selection of the same subject.
    const QString col = QStringLiteral("CO.") + QLatin1String(colonna);
    if (testo) {
        const QString v = R.Testo(QLatin1String(campo));
        if (!v.isEmpty())
            return col + QStringLiteral(" = ") + QuotedStrN(v) + QStringLiteral(" AND ");
    } else {
        const int v = R.Intero(QLatin1String(campo));
        if (v != 0)
            return col + QStringLiteral(" = '") + QString::number(v) + QStringLiteral("' AND ");
    }
    if (Attiva(S, s))
        return col + QStringLiteral(" IN (") + Lista(S, s) + QStringLiteral(") AND ");
    return {};
}

void TCondizione::Subquery(const char *tabella, const QString &parti)
{
    if (parti.isEmpty())
        return;
    const QString piu = SQLite() ? QStringLiteral("||") : QStringLiteral("+");
    W += QStringLiteral(" C.IdContoTp") + piu + QStringLiteral("C.IdConto IN (SELECT CO.IdContoTp") + piu +
         QStringLiteral("CO.IdConto FROM ") + QLatin1String(tabella) + QStringLiteral(" CO WHERE ") + parti.chopped(5) +
         QStringLiteral(" GROUP BY CO.IdCOntoTp, CO.IdCOnto) AND ");
}

void TCondizione::Costruisci()
{
    W = Lead() ? QStringLiteral("C.IdStato < '10' AND ") : QStringLiteral("C.IdStato <> '10' AND ");
    Intervallo("IdConto", "IdContoDa", "IdContoA");                       // 1, 2
    Intervallo("RagioneSociale", "RagioneDa", "RagioneA");                // 3
    Contiene("RagioneSociale", "RagioneSociale");                         // 4
    for (const auto &[campo, op] : {std::pair{"DaData", ">="}, std::pair{"AData", "<="}}) {  // 5
        const TDateTime d = R.Data(QLatin1String(campo));
        if (d > 0)
            W += QStringLiteral(" C.DataCreazione %1 ").arg(QLatin1String(op)) +
                 TXDatabase::FormatDataSQL(C.Server, d) + QStringLiteral(" AND ");
    }
    if (!Lead())
        Intervallo("IdMastro", "IdMastroDa", "IdMastroA");                // 6
    Intervallo("IdCap", "IdCapDa", "IdCapA");                             // 7
    Contiene("Localita", "Localita");                                     // 8
    Intervallo("IdProvincia", "IdProvinciaDa", "IdProvinciaA");           // 9
    Intervallo("IdNazione", "IdNazioneDa", "IdNazioneA");                 // 10
    Intervallo("IdPagamento", "IdPagamentoDa", "IdPagamentoA");           // 11
    MultiOIntervallo(smAttivita, "IdAttivita", "IdAttivitaDa", "IdAttivitaA");  // 12
    // 13: the language bounds are numbers; an emptied bound limits nothing.
    if (!R.Nullo(QStringLiteral("IdLinguaDa")))
        W += QStringLiteral(" C.IdLingua >= ") + QString::number(R.Intero(QStringLiteral("IdLinguaDa"))) + QStringLiteral(" AND ");
    if (!R.Nullo(QStringLiteral("IdLinguaA")))
        W += QStringLiteral(" C.IdLingua <= ") + QString::number(R.Intero(QStringLiteral("IdLinguaA"))) + QStringLiteral(" AND ");
    // 14: an agent user sees the accounts of the user's agents whatever the agent fields say.
    if (C.UtenteAgente) {
        W += C.FiltroAgenti;
    } else {
        MultiOIntervallo(smAgente1, "IdAgente1", "IdAgente1Da", "IdAgente1A");
        MultiOIntervallo(smAgente2, "IdAgente2", "IdAgente2Da", "IdAgente2A");
    }
    Intervallo("IdDivisa", "IdDivisaDa", "IdDivisaA");                    // 15
    MultiOIntervallo(smZona, "IdZona", "IdZonaDa", "IdZonaA");            // 16
    // 17: the carriers, as either of the account's two.
    const QString spDa = R.Testo(QStringLiteral("IdSpedizioneDa"));
    const QString spA = R.Testo(QStringLiteral("IdSpedizioneA"));
    if (!spDa.isEmpty())
        W += QStringLiteral(" (( ( C.IdSpedizione1 >= ") + QuotedStrN(spDa) +
             QStringLiteral(" ) AND C.IdSpedizione1 <> '' ) OR ") + QStringLiteral(" (( C.IdSpedizione2 >= ") +
             QuotedStrN(spDa) + QStringLiteral(" ) ) AND C.IdSpedizione2 <> '' ) AND ");
    if (!spA.isEmpty())
        W += QStringLiteral(" (( ( C.IdSpedizione1 <= ") + QuotedStrN(spA) +
             QStringLiteral(" ) AND C.IdSpedizione1 <> '' ) OR  ") + QStringLiteral(" (( C.IdSpedizione2 <= ") +
             QuotedStrN(spA) + QStringLiteral(" ) ) AND C.IdSpedizione2 <> '' ) AND ");
    MultiOIntervallo(smGruppo, "IdGruppo", "IdGruppoDa", "IdGruppoA");    // 18
    Intervallo("IdListino", "IdListinoDa", "IdListinoA");                 // 19

    CodiceCrm(smFonte, "xcomIdFonte", "xcomIdFonte");                     // 20
    if (Attiva(S, smStato))                                               // 21
        W += Crm(QStringLiteral("xcomIdStato")) + QStringLiteral(" in (") + Lista(S, smStato) + QStringLiteral(") AND ");
    else if (const int v = R.Intero(QStringLiteral("xcomIdStato")); v != 0)
        W += Lead() ? QString(Crm(QStringLiteral("xcomIdStato")) + QStringLiteral(" = '") + QString::number(v) +
                              QStringLiteral("' AND "))
                    : QString(QStringLiteral(" C.xcomIdStato = ") + QuotedStrN(QString::number(v)) + QStringLiteral(" AND "));
    CodiceCrm(smTipologia, "xcomIdTipologia", "xcomIdTipologia");         // 22
    CodiceCrm(smValutazione, "xcomIdValutazione", "xcomIdValutazione");   // 23
    // 24, 25: the classes; the lead wizard has no multiple selection of them.
    for (const auto &[s, colonna, campo] : {std::tuple{smClasseFatt, "xcomfattAnnuo", "xcomFattAnnuo"},
                                            std::tuple{smNumeroDip, "xcomNumDip", "xcomNumDip"}}) {
        const int v = R.Intero(QLatin1String(campo));
        if (Lead()) {
            if (v != 0)
                NumeroQuotato(QStringLiteral(" D.") + QLatin1String(campo), v);
        } else if (Attiva(S, s)) {
            W += QStringLiteral(" C.") + QLatin1String(colonna) + QStringLiteral(" in (") + Lista(S, s) + QStringLiteral(") AND ");
        } else if (v != 0) {
            W += QStringLiteral(" C.") + QLatin1String(colonna) + QStringLiteral(" = ") + QString::number(v) + QStringLiteral(" AND ");
        }
    }
    if (const int v = R.Intero(QStringLiteral("xcomPrivacy"), 99); v != 99)   // 26
        NumeroQuotato(Crm(QStringLiteral("xcomPrivacy")), v);
    if (!Lead()) {                                                        // 27
        const int v = R.Intero(QStringLiteral("xcomFlBloccata"), 2);
        // On SQLite an expression has no affinity: the number is compared as a number.
        if (v != 2)
            W += SQLite() ? QString(QStringLiteral(" IFNULL(C.xcomFlBloccata, 0) = ") + QString::number(v) + QStringLiteral(" AND "))
                          : QString(QStringLiteral(" ISNULL(C.xcomFlBloccata,0)  = '") + QString::number(v) + QStringLiteral("' AND "));
    }
    for (int n = 1; n <= 5; ++n) {                                        // 28
        const QString campo = QStringLiteral("xcomIdCodifica%1").arg(n);
        const auto s = static_cast<TSoggettoMultiSel>(smCodifica1 + n - 1);
        if (Attiva(S, s))
            W += Crm(campo) + QStringLiteral(" in (") + Lista(S, s) + QStringLiteral(") AND ");
        else if (const QString v = R.Testo(campo); !v.isEmpty())
            W += Crm(campo) + QStringLiteral(" = ") + QuotedStrN(v) + QStringLiteral(" AND ");
    }
    CodiceCrm(smPriorita, "xcomIdPriorita", "xcomIdPriorita");            // 29
    CodiceCrm(smPeriodicita, "xcomIdPeriodicita", "xcomIdPeriodicita");   // 30
    if (!Lead()) {                                                        // 31
        const int d = R.Intero(QStringLiteral("FlDestinazioni"));
        if (d == 0)
            W += QStringLiteral(" C.IdDestinazione = 0 AND ");
        else if (d == 1)
            W += QStringLiteral(" C.IdDestinazione <> 0 AND ");
    } else {
        // The consents as stored: 1 refused, 0 allowed; 2 takes any.
        for (const char *c : {"xcomFlMail", "xcomFlFax", "xcomFlTeleM", "xcomFlSms"}) {
            const int v = R.Intero(QLatin1String(c), 2);
            if (v != 2)
                W += QStringLiteral(" D.") + QLatin1String(c) + QStringLiteral(" = ") + QuotedStrN(QString::number(v)) +
                     QStringLiteral(" AND ");
        }
    }
    // 32-34: family, product and competitor on one competitor row.
    Subquery("xcom_DatiConcCFP", ParteSubquery(smFamiglie, "IdFamiglia", "IdFamiglia", false) +
                                     ParteSubquery(smProdotti, "IdProdotto", "IdProdotto", true) +
                                     ParteSubquery(smConcorrenti, "IdConcorrente", "IdConcorrente", false));
    Subquery("xcom_DatiAssCFP", ParteSubquery(smAssociazioni, "IdAssociazione", "IdAssociazione", false));
    Subquery("xcom_DatiInfoCFP", ParteSubquery(smInformazioni, "IdInformazione", "IdInformazione", false));
    for (int n = 1; n <= 5; ++n) {                                        // 35
        const QString campo = QStringLiteral("xcomFlag%1").arg(n);
        if (R.Intero(campo, -1) >= 0)
            NumeroQuotato(Crm(campo), R.Intero(campo));
    }
    if (C.Modo == 2)                                                      // 36
        W += Crm(QStringLiteral("xcomIdPeriodicita")) + QStringLiteral(" <> '' AND ");
    if (Lead()) {
        W += QStringLiteral("C.IdContoTp = 'LE' AND ");
    } else {
        QString tipi;                                                     // 37
        for (const auto &[campo, tp] : {std::pair{"FlClienti", "CL"}, std::pair{"FlClientiProv", "CP"},
                                        std::pair{"FlFornitori", "FO"}, std::pair{"FlFornitoriProv", "FP"}})
            if (R.Intero(QLatin1String(campo)) == 1)
                tipi += QStringLiteral(" C.IdContoTp = '%1' OR ").arg(QLatin1String(tp));
        if (!tipi.isEmpty())
            W += QLatin1Char('(') + tipi.chopped(3) + QStringLiteral(")  AND ");
        // 38: provisional accounts already made definitive are left out.
        if (R.Intero(QStringLiteral("FlClientiProv")) == 1 || R.Intero(QStringLiteral("FlFornitoriProv")) == 1)
            W += QStringLiteral(" C.DataDefStato is null AND ");
    }
    W.chop(5);
}

} // namespace

const std::array<TImpostazioneMultiSel, NumSoggettiMultiSel> &ImpostazioniMultiSel()
{
    static const auto imp = CreaImpostazioni();
    return imp;
}

int SoggettoMultiSel(const QString &nome)
{
    const auto &imp = ImpostazioniMultiSel();
    for (int i = 0; i < NumSoggettiMultiSel; ++i)
        if (imp[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void PreparaMultiSel(TParametriMultiSel &p, TSoggettoMultiSel soggetto)
{
    const TImpostazioneMultiSel &i = ImpostazioniMultiSel()[soggetto];
    p.Titolo = i.Titolo;
    p.Chiave = i.Chiave;
    p.NomeTabella = i.Tabella;
    p.WhereFiltro = i.Filtro;
    p.NumCampi = 2;
    p.Campi[0] = {i.Chiave, QStringLiteral("Codice"), 80};
    p.Campi[1] = {i.Descrizione, QStringLiteral("Descrizione"), 300};
}

void AzzeraMultiSelezioni(TMultiSelezioni &sel)
{
    for (TParametriMultiSel &p : sel) {
        p.ListaElementiSelezione.clear();
        p.NumElementiSelezione = 0;
    }
}

TRecordSelezione TRecordSelezione::DaDataset(TDataSet *ds)
{
    TRecordSelezione r;
    for (TField *f : ds->Fields())
        r.Imposta(f->FieldName(), f->IsNull() ? QVariant() : f->Value());
    return r;
}

TRecordSelezione &TRecordSelezione::Imposta(const QString &campo, const QVariant &valore)
{
    FValori.insert(campo.toLower(), valore);
    return *this;
}

QString TRecordSelezione::Testo(const QString &campo) const
{
    const QVariant v = FValori.value(campo.toLower());
    return v.isNull() ? QString() : v.toString();
}

int TRecordSelezione::Intero(const QString &campo, int seVuoto) const
{
    const QVariant v = FValori.value(campo.toLower());
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return seVuoto;
    return v.toInt();
}

bool TRecordSelezione::Nullo(const QString &campo) const
{
    const QVariant v = FValori.value(campo.toLower());
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

TDateTime TRecordSelezione::Data(const QString &campo) const
{
    const QVariant v = FValori.value(campo.toLower());
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    return v.toDouble();
}

QString CondizioneSelezione(const TRecordSelezione &rec, const TMultiSelezioni &sel, const TContestoSelezione &ctx)
{
    TCondizione c{rec, sel, ctx, {}};
    c.Costruisci();
    return c.W;
}

QString OrdinamentoSelezione(int FlOrdinamento)
{
    switch (FlOrdinamento) {
    case 0: return QStringLiteral("C.IdContoTp, C.IdConto");
    case 1: return QStringLiteral("C.IdContoTp, C.RagioneSociale");
    case 2: return QStringLiteral("C.IdContoTp, C.IdIso, C.PartitaIva, C.IdConto");
    default: return {};
    }
}

QString CondizioneContattiSelezione(bool conContatti)
{
    return conContatti ? QString() : QStringLiteral("CO.Progressivo < '0' ");
}

QString CondizioneContattiConto(const QString &IdContoTp, const QString &IdConto, const QString &tipologia)
{
    QString w = QStringLiteral("C.IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND C.IdConto = ") +
                QuotedStrN(IdConto) + QStringLiteral(" ");
    if (!tipologia.isEmpty())
        w += QStringLiteral(" AND CA.xcomIdTipologia = ") + QuotedStrN(tipologia) + QStringLiteral(" ");
    return w;
}
