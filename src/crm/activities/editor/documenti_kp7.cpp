#include "crm/activities/editor/documenti_kp7.h"

#include "data/connection.h"
#include "data/sql_testo.h"

#include <QDate>

namespace
{

const TTipoDocKP7 Tipi[] = {
    {0, "BolleCliTeste", "KBolleCliT", "BolleCliRighe", "BolleCliTot", "CausaliBolleCli", false},
    {1, "FattureCliTeste", "KFattCliT", "FattureCliRighe", "FattureCliTot", "CausaliFattCli", false},
    {2, "OrdiniCliTeste", "KOrdiniCliT", "OrdiniCliRighe", "OrdiniCliTot", "CausaliOrdCli", false},
    {3, "PackingTeste", "KPackingT", nullptr, nullptr, nullptr, false},
    {4, "OfferteCliTeste", "KOfferteCliT", "OfferteCliRighe", "OfferteCliTot", "CausaliOffCli", false},
    {10, "BolleForTeste", "KBolleForT", "BolleForRighe", "BolleForTot", "CausaliBolleFor", true},
    {11, "FattureForTeste", "KFattForT", "FattureForRighe", "FattureForTot", "CausaliFattFor", true},
    {12, "OrdiniForTeste", "KOrdiniForT", "OrdiniForRighe", "OrdiniForTot", "CausaliOrdFor", true},
    {14, "OfferteForTeste", "KOfferteForT", "OfferteForRighe", "OfferteForTot", "CausaliOffFor", true},
    {15, "RDATeste", "KRDAT", nullptr, nullptr, nullptr, true},
};

QString L(const char *s) { return QString::fromLatin1(s); }

QString Numero(qint64 n) { return QString::number(n); }

} // namespace

const TTipoDocKP7 *TipoDocKP7(int FlTipoDocumento)
{
    for (const TTipoDocKP7 &t : Tipi)
        if (t.Tipo == FlTipoDocumento)
            return &t;
    return nullptr;
}

TDateTime DataInizioRicercaDocumenti(TDateTime oggi, int AnniFlusso)
{
    // The parameters keep the years as a negative number; either sign means years back.
    const int anni = AnniFlusso < 0 ? -AnniFlusso : AnniFlusso;
    return DataDaQDate(QDateDaData(oggi).addYears(-anni));
}

QString SQLRicercaDocumenti(int FlTipoDocumento, const QString &IdContoTp, const QString &IdConto,
                            TDateTime DataDa, TDateTime DataA, TTipoDataBase tipo)
{
    const TTipoDocKP7 *t = TipoDocKP7(FlTipoDocumento);
    if (!t)
        return QString();
    QString sql = QStringLiteral("SELECT T.Anno, T.DataDocumento, T.Serie, T.Numero, T.IdCausale ,T.") + L(t->Chiave) +
                  QStringLiteral(" as KDoc FROM ") + L(t->Testa) + QStringLiteral(" T ");
    const QString lato = t->Fornitore ? QStringLiteral("Fornitore") : QStringLiteral("Cliente");
    QString where = QStringLiteral("T.Id") + lato + QStringLiteral("Tp = ") + QuotedStrN(IdContoTp) +
                    QStringLiteral(" AND T.Id") + lato + QStringLiteral(" = ") + QuotedStrN(IdConto) +
                    QStringLiteral(" AND ");
    if (DataDa != 0)
        where += QStringLiteral("T.DataDocumento >= ") + TXDatabase::FormatDataSQL(tipo, DataDa) +
                 QStringLiteral(" AND ");
    if (DataA != 0)
        where += QStringLiteral("T.DataDocumento <= ") + TXDatabase::FormatDataSQL(tipo, DataA) +
                 QStringLiteral(" AND ");
    where.chop(5);
    return sql + QStringLiteral("WHERE ") + where + QStringLiteral(" ORDER BY T.DataDocumento, T.Serie, T.Numero ");
}

TGrigliaRighe GrigliaRigheDocumento(int FlTipoDocumento)
{
    switch (FlTipoDocumento) {
    case 0:
    case 10: return TGrigliaRighe::Bolle;
    case 1:
    case 11: return TGrigliaRighe::Fatture;
    case 2:
    case 12: return TGrigliaRighe::Ordini;
    case 4:
    case 14: return TGrigliaRighe::Offerte;
    default: return TGrigliaRighe::Nessuna;
    }
}

QString SQLRigheDocumento(int FlTipoDocumento, qint64 KDoc)
{
    const TGrigliaRighe g = GrigliaRigheDocumento(FlTipoDocumento);
    const TTipoDocKP7 *t = TipoDocKP7(FlTipoDocumento);
    if (g == TGrigliaRighe::Nessuna || !t || !t->Righe)
        return QString();
    QString campi = QStringLiteral("R.TipoRigo, R.IdProdotto, R.Descrizione, ");
    if (g == TGrigliaRighe::Bolle || g == TGrigliaRighe::Fatture)
        campi += QStringLiteral("R.Quantita, R.Prezzo, R.ImportoNetto");
    else
        campi += QStringLiteral("R.QuantitaOrd, R.Prezzo, R.ImportoNetto, R.DataConsegna, ") +
                 (g == TGrigliaRighe::Ordini ? QStringLiteral("R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn")
                                             : QStringLiteral("R.QuantitaOrd - R.QuantitaSpe")) +
                 QStringLiteral(" AS QtaResidua, R.FlStato");
    return QStringLiteral("SELECT ") + campi + QStringLiteral(" FROM ") + L(t->Righe) + QStringLiteral(" R WHERE R.") +
           L(t->Chiave) + QStringLiteral(" = ") + Numero(KDoc) + QStringLiteral(" ORDER BY R.NumOrdine");
}

// ---------------------------------------------------------------- account documents

std::array<std::optional<bool>, 4> PagineDocumentiVisibili(const QString &IdContoTp, const TFlagDocumenti &f)
{
    if (IdContoTp == QLatin1String("FO"))
        return {f.FattureFor, f.BolleFor, f.OrdiniFor, f.OfferteFor};
    if (IdContoTp == QLatin1String("FP"))
        return {false, false, false, f.OfferteFor};
    if (IdContoTp == QLatin1String("CP"))
        return {false, false, false, f.OfferteCli};
    if (IdContoTp == QLatin1String("CL"))
        return {f.FattureCli, f.BolleCli, f.OrdiniCli, f.OfferteCli};
    return {};
}

TPaginaDocumenti PrimaPaginaDocumenti(const std::array<bool, 4> &visibili)
{
    for (TPaginaDocumenti p : {pdFatture, pdBolle, pdOrdini})
        if (visibili[p])
            return p;
    return pdOfferte;
}

bool DocumentiDiFornitore(const QString &IdContoTp)
{
    return IdContoTp != QLatin1String("CL") && IdContoTp != QLatin1String("CP");
}

int TipoDocumentoLetto(TPaginaDocumenti pagina, bool fornitore)
{
    static const int cliente[] = {1, 0, 2, 4};
    static const int fornitori[] = {11, 10, 12, 14};
    return fornitore ? fornitori[pagina] : cliente[pagina];
}

int TipoDocumentoPagina(TPaginaDocumenti pagina, const QString &IdContoTp)
{
    return TipoDocumentoLetto(pagina, IdContoTp.startsWith(QLatin1Char('F')));
}

QString CondizioneDocumentiConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                 bool FlAbilitaDD, int AnniFlusso, int Esercizio)
{
    QString w;
    if (!DocumentiDiFornitore(IdContoTp)) {
        w = QStringLiteral(" T.IdClienteTp = ") + QuotedStrN(IdContoTp) + QLatin1Char(' ');
        if (!IdConto.isEmpty()) {
            w += QStringLiteral(" AND T.IdCliente = ") + QuotedStrN(IdConto) + QLatin1Char(' ');
            if (FlAbilitaDD)
                w += QStringLiteral(" AND T.IdDestinazione = ") + Numero(IdDestinazione);
        }
    } else {
        w = QStringLiteral(" T.IdFornitoreTp = ") + QuotedStrN(IdContoTp) + QLatin1Char(' ');
        if (!IdConto.isEmpty())
            w += QStringLiteral(" AND T.IdFornitore = ") + QuotedStrN(IdConto) + QLatin1Char(' ');
    }
    if (AnniFlusso != 0) {
        const int anni = AnniFlusso < 0 ? -AnniFlusso : AnniFlusso;
        w += QStringLiteral(" AND T.Anno >= ") + Numero(Esercizio - anni);
    }
    return w;
}

QStringList SQLDocumentiConto(TPaginaDocumenti pagina, bool fornitore, TTipoDataBase tipo)
{
    const int fl = TipoDocumentoLetto(pagina, fornitore);
    const TTipoDocKP7 *t = TipoDocKP7(fl);
    const QString lato = fornitore ? QStringLiteral("Fornitore") : QStringLiteral("Cliente");
    const QString tp = QStringLiteral("T.Id") + lato + QStringLiteral("Tp");
    const QString conto = QStringLiteral("T.Id") + lato;
    const QString chiave = L(t->Chiave);
    const bool sqlite = IsSQLite(tipo);

    // Credit notes and adjusting delivery notes take away what they list.
    QString segno;
    if (pagina == pdFatture)
        segno = QStringLiteral("CASE WHEN C.FlTipoDocumento IN (3, 12) THEN -1 ELSE 1 END");
    else if (pagina == pdBolle && !fornitore)
        segno = QStringLiteral("CASE WHEN C.FlGesRettifiche = 1 THEN -1 ELSE 1 END");
    const auto totale = [&](const char *alias, const char *colonna, const char *nome) -> QString {
        QString v = QStringLiteral("ISNULL(") + L(alias) + QLatin1Char('.') + L(colonna) + QStringLiteral(", 0)");
        if (!segno.isEmpty())
            v = QLatin1Char('(') + segno + QStringLiteral(") * ") + v;
        // SQLite would make whole amounts integers through a DECIMAL cast: ROUND keeps them real.
        v = sqlite ? QStringLiteral("ROUND(") + v + QStringLiteral(", 2)")
                   : QStringLiteral("CAST(") + v + QStringLiteral(" AS DECIMAL(18, 2))");
        return v + QStringLiteral(" AS ") + L(nome);
    };

    QStringList campi = {
        QStringLiteral("T.Anno"),
        QStringLiteral("T.Serie"),
        QStringLiteral("T.Numero"),
        tp + QStringLiteral(" AS IdContoTp"),
        conto + QStringLiteral(" AS IdConto"),
        QStringLiteral("T.") + chiave + QStringLiteral(" AS KTesta"),
        QStringLiteral("C.DsCausale"),
        QStringLiteral("T.DataDocumento"),
        QStringLiteral("P.DsPagamento"),
        QStringLiteral("V.DsDivisa"),
        QStringLiteral("T.IdDestinazione"),
        QStringLiteral("CASE WHEN ISNULL(D.RagioneSociale, '') <> '' THEN D.RagioneSociale ELSE A.RagioneSociale END "
                       "AS RagioneSociale"),
        totale("TDC", "Controvalore1", "TotDocumentoEuro"),
        totale("TII", "Controvalore1", "TotImponibileEuro"),
        totale("TDC", "Importo1", "TotDocumento"),
        totale("TII", "Importo1", "TotImponibile"),
        QStringLiteral("S.DsSerie"),
        QStringLiteral("C.FlTipoDocumento AS FlTipoDocCausale"),
    };
    if (pagina == pdOrdini)
        campi << QStringLiteral("T.FlStato");
    if (pagina == pdFatture && !fornitore)
        campi << QStringLiteral("T.FlTipoDoc");

    QStringList sql;
    sql << QStringLiteral("SELECT ") + campi.join(QStringLiteral(", "));
    sql << QStringLiteral("FROM ") + L(t->Testa) + QStringLiteral(" T");
    // A document whose causal is gone is still the account's: it is listed, its totals as they are.
    sql << QStringLiteral("LEFT JOIN ") + L(t->Causali) + QStringLiteral(" C ON C.IdCausale = T.IdCausale");
    sql << QStringLiteral("INNER JOIN vXCOM_Anagrafiche A ON A.IdContoTp = ") + tp + QStringLiteral(" AND A.IdConto = ") +
               conto + QStringLiteral(" AND A.IdDestinazione = T.IdDestinazione");
    sql << QStringLiteral("LEFT JOIN Destinazioni D ON D.IdContoTp = ") + tp + QStringLiteral(" AND D.IdConto = ") +
               conto + QStringLiteral(" AND D.IdDestinazione = T.IdDestinazione");
    sql << QStringLiteral("LEFT JOIN Pagamenti P ON P.IdPagamento = T.IdPagamento");
    sql << QStringLiteral("LEFT JOIN Divise V ON V.IdDivisa = T.IdDivisa");
    // Sales invoices are numbered by the VAT registers, every other document by the documents' series.
    if (fl == 1)
        sql << QStringLiteral("LEFT JOIN ProtIVA S ON S.Anno = T.Anno AND S.Serie = T.Serie");
    else
        sql << QStringLiteral("LEFT JOIN ProtDocumenti S ON S.FlTipoDocumento = ") + Numero(fl) +
                   QStringLiteral(" AND S.Anno = T.Anno AND S.Serie = T.Serie");
    for (const char *r : {"TDC", "TII"})
        sql << QStringLiteral("LEFT JOIN ") + L(t->Totali) + QLatin1Char(' ') + L(r) + QStringLiteral(" ON ") + L(r) +
                   QLatin1Char('.') + chiave + QStringLiteral(" = T.") + chiave + QStringLiteral(" AND ") + L(r) +
                   QStringLiteral(".TipoRecord = '") + L(r) + QStringLiteral("' AND ") + L(r) +
                   QStringLiteral(".Progressivo = 1");
    sql << QStringLiteral("{WHERE XWHERE}");
    sql << QStringLiteral("{ORDER BY XORDERBY}");
    return sql;
}

QString RiferimentoDocumento(qint64 Numero, const QString &DsSerie)
{
    QString r = QString::number(Numero).rightJustified(8, QLatin1Char('0'));
    if (!DsSerie.trimmed().isEmpty())
        r += QLatin1Char('/') + DsSerie;
    return r;
}

QString TipoDocumentoFattura(bool fornitore, int FlTipoDocTesta, int FlTipoDocumentoCausale)
{
    if (fornitore)
        return FlTipoDocumentoCausale == 1   ? QStringLiteral("F")
               : FlTipoDocumentoCausale == 3 ? QStringLiteral("N")
                                             : QStringLiteral("D");
    switch (FlTipoDocTesta) {
    case 0:
        return FlTipoDocumentoCausale == 3 || FlTipoDocumentoCausale == 12 ? QStringLiteral("N") : QStringLiteral("F");
    case 1: return QStringLiteral("R");
    case 2: return QStringLiteral("P");
    default: return QString();
    }
}

QString StatoOrdine(int FlStato)
{
    switch (FlStato) {
    case 0: return QStringLiteral("Inevaso");
    case 1: return QStringLiteral("Evaso parz");
    case 2: return QStringLiteral("Evaso Tot");
    default: return QStringLiteral("Annullato");
    }
}
