#include "registries/dmib_bas.h"

#include "context/registro_eventi.h"
#include "context/routine_dataset.h"
#include "data/utente_corrente.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "context/servizi_registri.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"
#include "ui/forms/segnalazioni.h"
#include "warehouse/calendari_produzione.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextEdit>

namespace {
QPointer<TDMIBbas> FDMIBbas;

// What the company context asks of this module while it exists.
class TServiziBbas : public IServiziRegistri {
public:
    // Kind 1: a product of a sector with its own price management (priced by quantity details).
    bool MBASTestProdotto(int tipo, const QString &id) override
    {
        if (tipo != 1 || !DMIBase || !ModuloAttivo(QStringLiteral("MBAS")))
            return false;
        TXlkTable *a = DMIBase->Lookup(QStringLiteral("lkArticoli"));
        if (!a->Locate(QStringLiteral("IdArticolo"), id, {}))
            return false;
        TField *settore = a->FindField(QStringLiteral("IdSettore"));
        TField *gestione = a->FindField(QStringLiteral("FlTipoGestionePrezzo"));
        return settore && gestione && !settore->AsString().trimmed().isEmpty() && gestione->AsInteger() != 0;
    }
    int GetPosizioneEsercizio(int esercizio) override { return FDMIBbas ? FDMIBbas->GetPosizioneEsercizio(esercizio) : 0; }
    // The calendars are the warehouse's; the context reaches them through this module.
    void CreaCalendariProduzione(TXDatabase *db) override { ::CreaCalendariProduzione(db); }
    void SvuotaCalendariProduzione() override { ::SvuotaCalendariProduzione(); }
    void LiberaCalendariProduzione() override { ::LiberaCalendariProduzione(); }
    QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                  const QString &RifDocOri, bool FormattaNumero) override
    {
        return FDMIBbas ? FDMIBbas->ImpostaRiferimentoDoc(TipoDoc, IdCausale, Anno, Serie, Numero, RifDocOri,
                                                          FormattaNumero)
                        : RifDocOri;
    }
    void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                            const QString &FiltroO, const QString &FiltroFisso) override
    {
        if (FDMIBbas)
            FDMIBbas->AttivaFiltroMovDoc(TabTesta, FiltroW, FiltroWVuoto, FiltroO, FiltroFisso);
    }
    void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog) override
    {
        if (FDMIBbas)
            FDMIBbas->RegistraLogEventi(IdEvento, FlStato, TestoLog);
        else
            IServiziRegistri::RegistraLogEventi(IdEvento, FlStato, TestoLog);
    }
    bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                          int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest) override
    {
        return FDMIBbas &&
               FDMIBbas->TestDestinazione(TDestinazioni, CodiceTp, Codice, IdDestinazione, DataDoc, CtrlTipoDest);
    }
    bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore) override
    {
        return FDMIBbas && FDMIBbas->CodiceInUso(NomeCampo, NomeTabella, Valore);
    }
    double ConvPrezzoProdotto(double Prezzo, double OldFatt, double NewFatt, int DecPrezzo) override
    {
        return FDMIBbas ? FDMIBbas->ConvPrezzoProdotto(Prezzo, OldFatt, NewFatt, DecPrezzo)
                        : IServiziRegistri::ConvPrezzoProdotto(Prezzo, OldFatt, NewFatt, DecPrezzo);
    }
    void EseguiGestioneOrdiniClienti(qint64 KTesta) override
    {
        if (FDMIBbas)
            FDMIBbas->EseguiGestioneOrdiniClienti(KTesta);
    }
    void EseguiGestioneDdtClienti(qint64 KTesta) override
    {
        if (FDMIBbas)
            FDMIBbas->EseguiGestioneDdtClienti(KTesta);
    }
    bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo) override
    {
        return FDMIBbas ? FDMIBbas->TestCodiceListino(Codice, TipoLis, AccettaNullo) : true;
    }
    bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) override
    {
        return FDMIBbas && FDMIBbas->CheckTipoEsportazione(IdIva, FlTipo);
    }
    bool CopiaAnagrafica(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                         QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagrafica(tAnagrafica, IdContoTp, IdConto, ErrMsg)
                        : IServiziRegistri::CopiaAnagrafica(tAnagrafica, IdContoTp, IdConto, ErrMsg);
    }
    bool CopiaAnagraficaDestinazioni(const QString &TpDa, const QString &Da, const QString &TpA, const QString &A,
                                     QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagraficaDestinazioni(TpDa, Da, TpA, A, ErrMsg)
                        : IServiziRegistri::CopiaAnagraficaDestinazioni(TpDa, Da, TpA, A, ErrMsg);
    }
    bool CopiaAnagraficaContatti(const QString &TpDa, const QString &Da, const QString &TpA, const QString &A,
                                 QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagraficaContatti(TpDa, Da, TpA, A, ErrMsg)
                        : IServiziRegistri::CopiaAnagraficaContatti(TpDa, Da, TpA, A, ErrMsg);
    }
    int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG) override
    {
        return FDMIBbas ? FDMIBbas->CalcolaSaldiCF(Parametri, TipoCFG) : 0;
    }
    bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento) override
    {
        return FDMIBbas ? FDMIBbas->Safe_SalvaDocumento(F, SalvaDocumento)
                        : IServiziRegistri::Safe_SalvaDocumento(F, SalvaDocumento);
    }
};
TServiziBbas ServiziBbas;
}

TDMIBbas::TDMIBbas(QObject *owner) : TXDataModule(owner) { SetNameRuntime(QStringLiteral("DMIBBas")); }

void TDMIBbas::RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog)
{
    RegistraLogEventiSu(Database(), IdEvento, FlStato, TestoLog);
}

double TDMIBbas::ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
    // The standard rule lives beside the interface, which answers it when no module exists.
    return ServiziBbas.IServiziRegistri::ConvPrezzoProdotto(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
}

namespace
{
void EseguiScelta(const QString &modulo, const QString &scelta)
{
    if (ProcSceltaMenu)
        ProcSceltaMenu(modulo, scelta);
}
} // namespace

void TDMIBbas::EseguiGestioneOrdiniClienti(qint64 KTesta)
{
    const QString k = QString::number(KTesta);
    if (ModuloAttivo(QStringLiteral("SCLA"))) {
        const QVariant cl =
            Leggi(QStringLiteral("SELECT FlContoLavoro FROM OrdiniCliTeste WHERE KOrdiniCliT = :P0"), {KTesta});
        if (cl.isValid() && cl.toInt() != 0) {
            EseguiScelta(QStringLiteral("SCLA"), QStringLiteral("SCLA0001F;") + k);
            return;
        }
    }
    EseguiScelta(QStringLiteral("SORC"), QStringLiteral("SORC0001F;") + k);
}

void TDMIBbas::EseguiGestioneDdtClienti(qint64 KTesta)
{
    const QString k = QString::number(KTesta);
    const QVariant tp = Leggi(QStringLiteral("SELECT IdClienteTp FROM BolleCliTeste WHERE KBolleCliT = :P0"), {KTesta});
    const bool fornitore = tp.toString().compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
    if (ModuloAttivo(QStringLiteral("SCLA"))) {
        const int cl =
            Leggi(QStringLiteral("SELECT FlContoLavoro FROM BolleCliTeste WHERE KBolleCliT = :P0"), {KTesta}).toInt();
        if (cl == 1 || cl == 2) {
            EseguiScelta(QStringLiteral("SCLA"), (cl == 1 ? QStringLiteral("SCLA0011F_U;") : QStringLiteral("SCLA0011F_I;")) + k);
            return;
        }
    }
    EseguiScelta(QStringLiteral("SVEN"), (fornitore ? QStringLiteral("SVEN0001F_F;") : QStringLiteral("SVEN0001F_C;")) + k);
}

void TDMIBbas::ScalaRichEdit(QTextEdit *reCampo)
{
    const int p = GetFattoreScala();
    if (!reCampo || p <= 100)
        return;
    QFont f = reCampo->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * p / 100);
    else
        f.setPointSizeF(f.pointSizeF() * p / 100.0);
    reCampo->setFont(f);
}

int TDMIBbas::GetPosizioneEsercizio(int esercizio)
{
    for (int i = 0; i < NumDatiProtCont; ++i)
        if (DatiProtCont[i].Esercizio == esercizio)
            return i + 1;
    return 0;
}

TXDatabase *TDMIBbas::Database() const
{
    if (FDatabase)
        return FDatabase;
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

void TDMIBbas::SetDatabase(TXDatabase *db) { FDatabase = db; }

QVariant TDMIBbas::Leggi(const QString &sql, const QVariantList &valori)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet q;
    // Without values a colon inside a literal is text, never a parameter.
    q.ParamCheck = !valori.isEmpty();
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    for (int i = 0; i < valori.size(); ++i) {
        TParam &p = q.Params.ParamByName(QStringLiteral("P%1").arg(i));
        if (valori[i].typeId() == QMetaType::QString) {
            p.DataType = ftWideString;
            // An empty causal is a text like any other, never NULL.
            const QString testo = valori[i].toString();
            p.SetAsString(testo.isNull() ? QStringLiteral("") : testo);
        } else {
            p.SetAsInteger(valori[i].toInt());
        }
    }
    q.Open();
    const QVariant v = q.Eof() ? QVariant() : q.Fields().at(0)->AsVariant();
    q.Close();
    return v;
}

QString TDMIBbas::ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                        const QString &RifDocOri, bool FormattaNumero)
{
    try {
        TXDatabase *db = Database();
        if (!db)
            return RifDocOri;
        // Only the document types the dictionary lists for the formats table have formats.
        const std::shared_ptr<TXTabellaDef> def = db->GetTabellaDef(QStringLiteral("CfgRifDocs"), QStringLiteral(".deft"));
        const QString tipo = QString::number(TipoDoc);
        bool tipoNoto = false;
        for (const QString &voce : GetListaValori(def.get(), QStringLiteral("FlTipoDocumento")).split(QChar(1)))
            if (voce.section(QLatin1Char('='), 0, 0).trimmed() == tipo)
                tipoNoto = true;
        if (!tipoNoto)
            return RifDocOri;

        const QString sqlFormato = QStringLiteral(
            "SELECT FlTipoRifDoc FROM CfgRifDocs WHERE FlTipoDocumento = :P0 AND IdCausale = :P1");
        QVariant formato = Leggi(sqlFormato, {TipoDoc, IdCausale});
        if (!formato.isValid())
            formato = Leggi(sqlFormato, {TipoDoc, QString()});
        if (!formato.isValid())
            formato = Leggi(sqlFormato, {-1, QString()});
        if (!formato.isValid())
            return RifDocOri;

        const QVariant serie =
            TipoDoc == 1 ? Leggi(QStringLiteral("SELECT DsSerie FROM ProtIVA WHERE Anno = :P0 AND Serie = :P1"),
                                 {Anno, Serie})
                         : Leggi(QStringLiteral("SELECT DsSerie FROM ProtDocumenti WHERE FlTipoDocumento = :P0 AND "
                                                "Anno = :P1 AND Serie = :P2"),
                                 {TipoDoc, Anno, Serie});
        const QString D = serie.toString().trimmed();
        // Grouped by thousands; a number 0 still reads "0".
        const QString N = FormattaNumero ? FormatFloat(QStringLiteral("#,##0"), Numero) : QString::number(Numero);
        const QString S = QString::number(Serie);
        const QString barra = QStringLiteral("/");
        switch (formato.toInt()) {
        case 1:
            return IdCausale + barra + N;
        case 2:
            return D.isEmpty() ? N : N + barra + D;
        case 3:
            return D.isEmpty() ? N : D + barra + N;
        case 4:
            return N;
        case 5:
            return S + barra + N;
        case 6:
            return N + barra + S;
        case 7:
            return N + barra + IdCausale;
        default:
            return D.isEmpty() ? N : RifDocOri;
        }
    } catch (const std::exception &) {
        // A company without the formats tables keeps the documents' own references.
        return RifDocOri;
    }
}

int TDMIBbas::MaxRecDoc()
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("07"),
                                                   QStringLiteral("MaxRecDoc"), 100)
                       : 100;
}

void TDMIBbas::AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                                  const QString &FiltroO, const QString &FiltroFisso)
{
    auto *tabella = dynamic_cast<TXTable *>(TabTesta);
    if (!tabella) {
        MostraAvviso(QStringLiteral("Il parametro \"TabTesta\" deve essere di tipo TXTable"));
        return;
    }
    tabella->Close();
    TXFiltroDataSet &filtro = tabella->XFiltro();
    filtro.Where.clear();
    filtro.OrderBy.clear();
    filtro.MaxRecord = 0;
    if (!FiltroW.isEmpty()) {
        filtro.Where = FiltroW;
    } else {
        const int massimo = MaxRecDoc();
        if (massimo < 0) {
            filtro.Where = FiltroWVuoto;
        } else {
            filtro.MaxRecord = massimo;
            filtro.OrderBy = FiltroO;
            if (!FiltroFisso.isEmpty())
                filtro.Where = FiltroFisso;
        }
    }
    filtro.Active = true;
    tabella->Open();
}

bool TDMIBbas::Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento)
{
    if (!SalvaDocumento)
        return false;
    if (!F)
        return SalvaDocumento();
    // Losing the focus is what makes a control write its pending text into its field.
    QPointer<QWidget> attivo = F->focusWidget();
    if (attivo)
        attivo->clearFocus();
    bool esito = false;
    {
        struct Riabilita {
            QPointer<QWidget> f;
            ~Riabilita()
            {
                if (f)
                    f->setEnabled(true);
            }
        } riabilita{F};
        F->setEnabled(false);
        esito = SalvaDocumento();
    }
    // The save may have closed the form (an editor that closes after its save).
    QPointer<QWidget> form = F;
    QCoreApplication::processEvents();
    if (!form)
        return esito;
    if (QWidget *ora = form->focusWidget(); ora && ora->hasFocus()) {
        ora->clearFocus();
        attivo = ora;
    }
    if (attivo && attivo->isEnabled() && attivo->isVisible())
        attivo->setFocus();
    return esito;
}

bool TDMIBbas::TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                                int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest)
{
    if (!TDestinazioni)
        return false;
    if (DataDoc == 0)
        DataDoc = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
    const bool fornitore = CodiceTp.compare(QStringLiteral("FO"), Qt::CaseInsensitive) == 0;
    const QString parola = fornitore ? QStringLiteral("provenienza") : QStringLiteral("destinazione");
    const QString parola2 = fornitore ? QStringLiteral("provenienza") : QStringLiteral("consegna");
    const QString numero = QString::number(IdDestinazione);

    // A stale row would answer for a destination changed since: the search reads it afresh.
    AnnullaChiudiDataSet(*TDestinazioni);
    TDestinazioni->Close();
    if (!TDestinazioni->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                               QVariantList{CodiceTp, Codice, IdDestinazione}, {})) {
        MostraAvviso(QStringLiteral("Codice %1 <%2> non esistente").arg(parola, numero));
        return false;
    }
    TField *utilizzo = TDestinazioni->FindField(QStringLiteral("FlUtilizzo"));
    TField *obsoleto = TDestinazioni->FindField(QStringLiteral("DataObsoleto"));
    if (utilizzo && utilizzo->AsInteger() != 0) {
        const bool senzaData = !obsoleto || obsoleto->IsNull() || obsoleto->AsDateTime() == 0;
        if (senzaData || obsoleto->AsDateTime() <= DataDoc) {
            MostraAvviso(QStringLiteral("La %1 <%2> risulta obsoleta").arg(parola, numero));
            return false;
        }
    }
    if (CtrlTipoDest < 0)
        return true;
    TField *tipo = TDestinazioni->FindField(QStringLiteral("FlTipo"));
    if (tipo && tipo->AsInteger() == CtrlTipoDest)
        return true;
    switch (CtrlTipoDest) {
    case 0:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo %3 merce ").arg(parola, numero, parola2));
        break;
    case 1:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo sede legale").arg(parola, numero));
        break;
    case 2:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo sede amministrativa").arg(parola, numero));
        break;
    case 3:
        MostraAvviso(QStringLiteral("La %1 <%2> non è di tipo presentazione effetti").arg(parola, numero));
        break;
    default:
        break;
    }
    return false;
}

bool TDMIBbas::CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore)
{
    const QVariant n = Leggi(QStringLiteral("SELECT COUNT( ") + NomeCampo + QStringLiteral(" ) FROM ") + NomeTabella +
                                 QStringLiteral(" WHERE ") + NomeCampo + QStringLiteral(" = ") + Valore,
                             {});
    return n.toInt() > 0;
}

TDMIBbas *DMIBbas() { return FDMIBbas; }

TDMIBbas *InizializzaDMIBbas(QObject *owner)
{
    FDMIBbas = CreaDataModule<TDMIBbas>(owner);
    if (!ServiziRegistri())
        InstallaServiziRegistri(&ServiziBbas);
    ProcScalaRichEdit = [](QTextEdit *r) {
        if (FDMIBbas)
            FDMIBbas->ScalaRichEdit(r);
    };
    return FDMIBbas;
}

bool TDMIBbas::TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    if (Codice.trimmed().isEmpty()) {
        if (!AccettaNullo)
            MostraAvviso(QStringLiteral("Codice listino <") + Codice + QStringLiteral("> non valido"));
        return AccettaNullo;
    }
    const QVariant tipo =
        Leggi(QStringLiteral("SELECT FlTipoListino FROM TipiListino WHERE IdListino = :P0"), {Codice.trimmed()});
    if (!tipo.isValid()) {
        MostraAvviso(QStringLiteral("Codice listino <") + Codice + QStringLiteral("> non trovato"));
        return false;
    }
    const QString t = tipo.toString().trimmed().toUpper();
    if ((TipoLis == 0 && t == QLatin1String("A")) || (TipoLis == 1 && t == QLatin1String("V"))) {
        MostraAvviso(QStringLiteral("Tipo listino <") + tipo.toString().trimmed() + QStringLiteral("> non valido"));
        return false;
    }
    return true;
}

bool TDMIBbas::CheckTipoEsportazione(const QString &IdIva, int FlTipo)
{
    if (FlTipo != 1 && FlTipo != 2)
        return false;
    const QString codice = IdIva.trimmed();
    if (codice.isEmpty())
        return false;
    const QString fisso = LeggiContoFisso(FlTipo == 1 ? QStringLiteral("IdIvaArt82") : QStringLiteral("IdIvaArt41"));
    if (!fisso.isEmpty() && codice.compare(fisso, Qt::CaseInsensitive) == 0)
        return true;
    const QVariant tipo =
        Leggi(QStringLiteral("SELECT FlTipoEsportazione FROM AliquoteIVA WHERE IdIva = :P0"), {codice});
    return tipo.isValid() && tipo.toInt() == FlTipo;
}

int TDMIBbas::CalcolaSaldiCF(const TCalcolaSaldiCF &ParamCalcolaSaldi, int TipoCFG)
{
    if (TipoCFG <= 1)
        return 0;
    const TCalcolaSaldiCF &p = ParamCalcolaSaldi;
    try {
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        TXStoredProc sp;
        sp.SetDatabase(db);
        sp.SetStoredProcName(QStringLiteral("spCalcolaSaldiCliFor"));
        TParams &par = sp.Params();
        par.CreateParam(ftInteger, QStringLiteral("@RETURN_VALUE"), ptResult);
        for (const char *nome : {"@FlTipoDoc", "@FlMonteOrdini", "@FlDaFatturare", "@FlFatturato", "@FlScoperto",
                                 "@FlInsoluto", "@FlScaduto"})
            par.CreateParam(ftSmallint, QLatin1String(nome));
        par.CreateParam(ftString, QStringLiteral("@IdContoTp"));
        par.CreateParam(ftString, QStringLiteral("@IdConto"));
        par.CreateParam(ftSmallint, QStringLiteral("@FlDefinitivo"));
        par.CreateParam(ftSmallint, QStringLiteral("@Decimali"));
        par.CreateParam(ftInteger, QStringLiteral("@Risultato"), ptInputOutput);
        const auto imposta = [&sp](const char *nome, int v) { sp.ParamByName(QLatin1String(nome))->SetAsInteger(v); };
        imposta("FlTipoDoc", p.FlTipoDoc);
        imposta("FlMonteOrdini", p.FlMonteOrdini);
        imposta("FlDaFatturare", p.FlDaFatturare);
        imposta("FlFatturato", p.FlFatturato);
        imposta("FlScoperto", p.FlScoperto);
        imposta("FlInsoluto", p.FlInsoluto);
        imposta("FlScaduto", p.FlScaduto);
        sp.ParamByName(QStringLiteral("IdContoTp"))->SetAsString(p.IdContoTp);
        sp.ParamByName(QStringLiteral("IdConto"))->SetAsString(p.IdConto);
        imposta("FlDefinitivo", p.FlDefinitivo);
        imposta("Decimali", Formati().GetDecimali(fnValoreIT));
        imposta("Risultato", 0);
        sp.ExecProc();
        return sp.ParamByName(QStringLiteral("Risultato"))->AsInteger();
    } catch (const std::exception &e) {
        MostraInformazione(QStringLiteral("Errore in aggiornamento saldi clienti/fornitori. Codice: <") + p.IdContoTp +
                           QStringLiteral("> <") + p.IdConto + QStringLiteral(">. Errore: ") +
                           QString::fromUtf8(e.what()));
        return -1;
    }
}
