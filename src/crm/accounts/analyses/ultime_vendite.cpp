#include "crm/accounts/analyses/ultime_vendite.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/handle_sqlite.h"
#include "data/lettura_righe.h"
#include "data/procedure_sqlite.h"
#include "data/riga.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "reports/engine/modello_report.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{

int Intero(TDataSet *ds, const char *campo, int predefinito = 0)
{
    TField *f = ds->FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsInteger() : predefinito;
}

// The user's price option: prices are shown unless it is "N".
QString OpzionePrezzi() { return UtenteCorrente().Opzioni.Values(QStringLiteral("FlPrezzoMagazzino")); }

// A price as an amount with the row's price decimals; a null price shows nothing.
void TestoPrezzo(TField *f, QString &testo)
{
    if (f->IsNull()) {
        testo.clear();
        return;
    }
    FormattaImporto(Intero(f->DataSet(), "_DecPrezzo", Formati().GetDecimali(fnPrezzoIT)), testo, f->AsFloat());
}

// A code against another, or against a key as the embedded engine holds it (UTF-8), compared as the
// engine compares them under the key's collating sequence: byte by byte, and without case for the
// plain capitals only. For codes of plain characters (1 to 127): each is one byte in UTF-8, and
// every byte of another character is above them all.
inline uint Unita(QChar c) { return c.unicode(); }
inline uint Unita(char c) { return uchar(c); }
template <class A, class B> int ConfrontaCodici(const A &a, const B &b, bool senzaMaiuscole)
{
    const qsizetype n = std::min<qsizetype>(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        uint x = Unita(a[i]), y = Unita(b[i]);
        if (senzaMaiuscole) {
            x = x >= 'A' && x <= 'Z' ? x + 32 : x;
            y = y >= 'A' && y <= 'Z' ? y + 32 : y;
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The articles of the rows' codes on the embedded company, read in the key's own order beside the
// codes sorted the same way: one pass over the stretch of the key between the first code and the
// last, and a seek to the next code where a run of articles that no row names would cost more than
// the seek. A code finds the article the engine's own comparison finds. False where that cannot
// be vouched for (a collating sequence other than the binary one or the one without case, a code
// of other characters, a key met twice) or the read fails: the caller then looks the codes up one
// by one, as it always could.
template <class Aggiungi>
bool LeggiArticoliInOrdine(TXDatabase &db, const std::vector<QStringView> &codici, Aggiungi aggiungi)
{
    const QString collazione = CollazioneColonnaSQLite(db.Connessione(), QStringLiteral("Articoli"),
                                                       QStringLiteral("IdProdotto"));
    const bool senzaMaiuscole = collazione.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
    if (!senzaMaiuscole && collazione.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        return false;
    for (const QStringView c : codici)
        if (std::any_of(c.cbegin(), c.cend(), [](QChar ch) { return ch.unicode() == 0 || ch.unicode() > 0x7f; }))
            return false;
    if (codici.empty())
        return true;
    const auto prima = [senzaMaiuscole](QStringView a, QStringView b) { return ConfrontaCodici(a, b, senzaMaiuscole) < 0; };
    // The procedure gives its rows by article already: copied and sorted only when they come otherwise.
    std::vector<QStringView> copia;
    const bool inOrdine = std::is_sorted(codici.cbegin(), codici.cend(), prima);
    if (!inOrdine) {
        copia = codici;
        std::sort(copia.begin(), copia.end(), prima);
    }
    const std::vector<QStringView> &ordinati = inOrdine ? codici : copia;
    const auto confronta = [senzaMaiuscole](QStringView codice, QByteArrayView chiave) {
        return ConfrontaCodici(codice, chiave, senzaMaiuscole);
    };
    // A seek costs about as much as this many steps over articles of no row.
    constexpr int SaltiPrimaDiCercare = 8;
    try {
        TXLetturaRighe q(db,
                         QStringLiteral("SELECT IdProdotto, DsProdotto1, DsProdotto2 FROM Articoli "
                                        "WHERE IdProdotto >= ? AND IdProdotto <= ? ORDER BY IdProdotto"),
                         TXLetturaRighe::TPreparata{});
        const auto testo = [](QStringView c) { return QString::fromRawData(c.data(), c.size()); };
        q.Lega(0, testo(ordinati.front()));
        q.Lega(1, testo(ordinati.back()));
        q.Esegui();
        size_t i = 0;
        int saltati = 0;
        // Descriptions that repeat from one article to the next (empty ones most of all) share one text.
        QString uno, due;
        while (i < ordinati.size() && q.Prossima()) {
            const QByteArrayView chiave = q.TestoUtf8(0);
            if (chiave.contains('\0'))
                return false;
            // The codes before this key have no article.
            while (i < ordinati.size() && confronta(ordinati[i], chiave) < 0)
                ++i;
            if (i == ordinati.size())
                break;
            if (confronta(ordinati[i], chiave) == 0) {
                q.Testo(1, uno);
                q.Testo(2, due);
                do
                    aggiungi(ordinati[i], uno, due);
                while (++i < ordinati.size() && confronta(ordinati[i], chiave) == 0);
                saltati = 0;
            } else if (i > 0 && confronta(ordinati[i - 1], chiave) == 0) {
                return false;
            } else if (++saltati > SaltiPrimaDiCercare) {
                q.Lega(0, testo(ordinati[i]));
                q.Esegui();
                saltati = 0;
            }
        }
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}

struct TCursoreAttesa {
    TCursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------- dialog

TFwlra0051f_002::TFwlra0051f_002(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("Fwlra0051f_002"));
    setWindowTitle(QStringLiteral("Analisi ultime vendite del prodotto"));
    resize(900, 480);

    spUltimiMov = new TXStoredProc(this);
    spUltimiMov->setObjectName(QStringLiteral("spUltimiMov"));
    spUltimiMov->SetStoredProcName(QStringLiteral("spUltimiMovCliFor"));
    spUltimiMov->Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    spUltimiMov->Params().CreateParam(ftSmallint, QStringLiteral("@CLiFor"));
    spUltimiMov->Params().CreateParam(ftSmallint, QStringLiteral("@Ordina"));
    spUltimiMov->SetReadOnly(true);
    // Owned by the dialog, not by the dataset: a dataset without declared data fields drops the
    // fields it owns at every closing.
    for (const char *nome : {"_DecPrezzo", "_DecValore"}) {
        auto *f = new TXNumericField(this);
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetTipoNumero(tnInteger);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(spUltimiMov);
    }
    for (const char *nome : {"_Prezzo", "_PrezzoNetto"}) {
        auto *f = new TXNumericField(this);
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(spUltimiMov);
        f->OnGetText = [](TField *c, QString &testo, bool) { TestoPrezzo(c, testo); };
    }
    for (const char *nome : {"_DsProdotto1", "_DsProdotto2"}) {
        auto *f = new TXStringField(this);
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetSize(60);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(spUltimiMov);
    }
    spUltimiMov->OnCalcFields = [this](TDataSet *ds) { spUltimiMovCalcFields(ds); };
    // The data fields are made again at every opening.
    spUltimiMov->BeforeOpen = [this](TDataSet *) { FCampi = TCampiMovimento(); };
    spUltimiMov->AfterClose = [this](TDataSet *) { FCampi = TCampiMovimento(); };
    spUltimiMov->AfterOpen = [](TDataSet *ds) {
        if (TField *p = ds->FindField(QStringLiteral("Prezzo")))
            p->OnGetText = [](TField *c, QString &testo, bool) { TestoPrezzo(c, testo); };
        for (int i = 1; i <= 5; ++i)
            if (auto *s = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("Sconto%1").arg(i))))
                s->SetDisplayFormat(QStringLiteral("#0.00"));
        if (auto *q = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("Quantita"))))
            q->SetDisplayFormat(Formati().GetDisplay(fnQuantita));
    };
    dsUltimiMov = new TXDataSource(this);
    dsUltimiMov->SetDataSet(spUltimiMov);
    dsUltimiMov->AutoEdit = false;

    dbgUltimiMov = new TKDBGriglia(this);
    dbgUltimiMov->setObjectName(QStringLiteral("dbgUltimiMov"));
    dbgUltimiMov->SetOptions((dbgUltimiMov->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect |
                             dgAlwaysShowSelection);
    dbgUltimiMov->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    dbgUltimiMov->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    const auto colonna = [this](const QString &campo, const QString &titolo, int larghezza) {
        TColonnaGriglia &c = dbgUltimiMov->Columns().Add(campo);
        c.Title = titolo;
        c.Width = larghezza;
    };
    colonna(QStringLiteral("IdProdotto"), QStringLiteral("Prodotto"), 100);
    colonna(QStringLiteral("DsProdotto"), QStringLiteral("Descrizione"), 200);
    colonna(QStringLiteral("DataMov"), QStringLiteral("Data mov."), 75);
    colonna(QStringLiteral("IdUM1"), QStringLiteral("U.M."), 40);
    colonna(QStringLiteral("Quantita"), QStringLiteral("Quantità"), 70);
    colonna(QStringLiteral("SiglaDivisa"), QStringLiteral("Divisa"), 45);
    colonna(QStringLiteral("_Prezzo"), QStringLiteral("Prezzo"), 80);
    for (int i = 1; i <= 5; ++i)
        colonna(QStringLiteral("Sconto%1").arg(i), QStringLiteral("Sconto %1").arg(i), 55);
    colonna(QStringLiteral("_PrezzoNetto"), QStringLiteral("Prezzo netto"), 80);
    dbgUltimiMov->Loaded();
    dbgUltimiMov->SetDataSource(dsUltimiMov);

    btStampa = new QPushButton(QStringLiteral("&Stampa"), this);
    btStampa->setObjectName(QStringLiteral("btStampa"));
    btStampa->setAutoDefault(false);
    btStampa->setEnabled(false);
    connect(btStampa, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btStampaClick(); }); });
    btOk->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgUltimiMov, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(btStampa);
    pulsanti->addWidget(btOk);
    pulsanti->addWidget(btAnnulla);
    layout->addLayout(pulsanti);
    btStampa->setFocus();
}

TFwlra0051f_002::~TFwlra0051f_002()
{
    dbgUltimiMov->SetDataSource(nullptr);
    // The dataset outlives this body (it goes with the widget's children): its handlers reach this
    // dialog's members, which are gone by then, so it closes now and keeps none of them.
    spUltimiMov->Close();
    spUltimiMov->BeforeOpen = nullptr;
    spUltimiMov->AfterOpen = nullptr;
    spUltimiMov->AfterClose = nullptr;
    spUltimiMov->OnCalcFields = nullptr;
}

void TFwlra0051f_002::InitForm(const QString &IdConto, const QString &RagSoc, int FlCliFor, int FlOrd)
{
    setWindowTitle(CaptionUltimeVendite(FlCliFor, IdConto, RagSoc));
    const TColonneUltimeVendite col = ColonneUltimeVendite(OpzionePrezzi(), ApplConfig.NumScontiR);
    for (int i = 0; i < 5; ++i)
        dbgUltimiMov->ImpostaColonnaVisibile(QStringLiteral("Sconto%1").arg(i + 1), col.Sconti[i]);
    dbgUltimiMov->ImpostaColonnaVisibile(QStringLiteral("SiglaDivisa"), col.Divisa);
    dbgUltimiMov->ImpostaColonnaVisibile(QStringLiteral("_Prezzo"), col.Prezzo);
    dbgUltimiMov->ImpostaColonnaVisibile(QStringLiteral("_PrezzoNetto"), col.PrezzoNetto);
    _IdConto = IdConto;
    _RagSoc = RagSoc;
    _FlCliFor = FlCliFor;

    TCursoreAttesa attesa;
    try {
        spUltimiMov->Close();
        if (DMIBase && DMIBase->DatabaseAzienda())
            spUltimiMov->SetDatabase(DMIBase->DatabaseAzienda());
        spUltimiMov->ParamByName(QStringLiteral("@IdConto"))->SetAsString(IdConto);
        spUltimiMov->ParamByName(QStringLiteral("@CLiFor"))->SetAsInteger(FlCliFor);
        spUltimiMov->ParamByName(QStringLiteral("@Ordina"))->SetAsInteger(FlOrd);
        SvuotaArticoli();
        FChiaviEsatte = false;
        FDivise.clear();
        spUltimiMov->Open();
        LeggiArticoli();
        btStampa->setEnabled(!spUltimiMov->IsEmpty());
    } catch (const std::exception &e) {
        btStampa->setEnabled(spUltimiMov->Active() && !spUltimiMov->IsEmpty());
        MostraInformazione(QString::fromUtf8(e.what()));
    }
}

void TFwlra0051f_002::LeggiArticoli()
{
    // One read for every article of the list rather than one per row: the rows' descriptions are
    // asked at every painting.
    std::vector<QStringView> codici;
    QStringList letture;  // the codes of a dataset walked, which the views point into
    TDataSet *ds = spUltimiMov;
    TField *prodotto = ds->FieldByName(QStringLiteral("IdProdotto"));
    TXDatabase *db = spUltimiMov->Database();
    // The embedded company reads every row's own code (below); the other servers' statement
    // compares codes without regard to case, and the map is then by the codes in capitals.
    const bool esatte = db && IsSQLite(db->TipoDataBase());
    // The procedure gives each article once, and its rows come by article: a code like the last one
    // is skipped, and one met again further on only repeats a value of the list.
    const auto aggiungi = [&codici, esatte](QStringView c) {
        if (!c.isEmpty() && (codici.empty() || (esatte ? c != codici.back()
                                                         : c.compare(codici.back(), Qt::CaseInsensitive) != 0)))
            codici.push_back(c);
    };
    codici.reserve(ds->RecordCount());
    // The codes straight from the stored rows, the cursor left where it is (the rows stay while the
    // list is read); a dataset that shows them otherwise is walked.
    const int righe = ds->RigheVisualizzate();
    bool letti = prodotto->FieldKind() == fkData && prodotto->TipoSlot() == TSlot::Testo;
    for (int i = 0; letti && i < righe; ++i) {
        const TRiga *r = ds->RigaInVista(i);
        if (!r) {
            letti = false;
            codici.clear();
        } else if (!r->IsNull(prodotto->FieldNo())) {
            aggiungi(r->Testo(prodotto->FieldNo()));
        }
    }
    if (!letti) {
        // The walk needs no calculated field: they come when the rows are shown.
        const auto calcolo = std::exchange(ds->OnCalcFields, nullptr);
        ds->DisableControls();
        try {
            for (ds->First(); !ds->Eof(); ds->Next()) {
                letture << prodotto->AsString();
                aggiungi(letture.constLast());
            }
            ds->OnCalcFields = calcolo;
            ds->First();
        } catch (...) {
            ds->OnCalcFields = calcolo;
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
    }
    if (!db)
        return;
    if (!db->Connected())
        db->Open();
    // One statement of bound codes, prepared once for every full group: the codes are neither
    // written into the text nor parsed again at each group. Read forward once into the map, on the
    // embedded company straight from the engine: a dataset would keep a copy of every row besides
    // it, and the driver makes a variant of every value and checks every parameter's name.
    FArticoli.reserve(codici.size());
    qsizetype lunghezze = 0;
    for (const QStringView c : codici)
        lunghezze += c.size();
    FCodiciArticoli.reserve(lunghezze);
    // Whatever way they were read, the articles are sorted once all are in.
    struct TOrdina {
        TFwlra0051f_002 *d;
        ~TOrdina() { d->OrdinaArticoli(); }
    } ordina{this};
    if (IsSQLite(db->TipoDataBase())) {
        // The articles' key read in its order beside the codes: a step from one article to the next
        // costs a fraction of a seek by code, and the rows name most articles of their stretch.
        const auto aggiungi = [this](QStringView c, const QString &ds1, const QString &ds2) {
            AggiungiArticolo(c, ds1, ds2);
        };
        if (LeggiArticoliInOrdine(*db, codici, aggiungi)) {
            FChiaviEsatte = true;
            return;
        }
        SvuotaArticoli();
        // Else the embedded engine takes the whole list as one JSON array and looks each code up in the
        // articles' key: no temporary index of every group's codes, one value bound. Each article
        // found comes with its place in the list, so the map is by the rows' own codes: a row finds
        // its descriptions without its code put in capitals.
        QString lista;
        lista.reserve(qsizetype(codici.size()) * 12 + 2);
        lista += QLatin1Char('[');
        for (const QStringView c : codici) {
            if (lista.size() > 1)
                lista += QLatin1Char(',');
            lista += QLatin1Char('"');
            const auto speciale = [](QChar ch) { return ch == u'"' || ch == u'\\' || ch.unicode() < 0x20; };
            if (std::none_of(c.cbegin(), c.cend(), speciale)) {
                lista += c;
            } else {
                for (const QChar ch : c) {
                    if (ch.unicode() < 0x20) {
                        lista += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
                    } else {
                        if (speciale(ch))
                            lista += QLatin1Char('\\');
                        lista += ch;
                    }
                }
            }
            lista += QLatin1Char('"');
        }
        lista += QLatin1Char(']');
        TXLetturaRighe q(*db,
                         QStringLiteral("SELECT J.key, A.DsProdotto1, A.DsProdotto2 FROM json_each(?) J "
                                        "INNER JOIN Articoli A ON A.IdProdotto = J.value"),
                         TXLetturaRighe::TPreparata{});
        q.Lega(0, lista);
        q.Esegui();
        while (q.Prossima()) {
            const qint64 posto = q.Intero(0);
            if (posto >= 0 && posto < qint64(codici.size()))
                AggiungiArticolo(codici[size_t(posto)], q.Testo(1), q.Testo(2));
        }
        FChiaviEsatte = true;
        return;
    }
    constexpr qsizetype Gruppo = 500;
    const auto testo = [](qsizetype n) -> QString {
        QString sql = QStringLiteral("SELECT IdProdotto, DsProdotto1, DsProdotto2 FROM Articoli WHERE IdProdotto IN (?");
        for (qsizetype k = 1; k < n; ++k)
            sql += QStringLiteral(", ?");
        return sql + QLatin1Char(')');
    };
    std::unique_ptr<TXLetturaRighe> q;
    qsizetype preparati = 0;
    const qsizetype quanti = qsizetype(codici.size());
    for (qsizetype i = 0; i < quanti; i += Gruppo) {
        const qsizetype n = std::min(Gruppo, quanti - i);
        if (n != preparati) {
            q.reset();
            q = std::make_unique<TXLetturaRighe>(*db, testo(n), TXLetturaRighe::TPreparata{});
            preparati = n;
        }
        for (qsizetype k = 0; k < n; ++k)
            q->Lega(int(k), codici[size_t(i + k)].toString());
        q->Esegui();
        while (q->Prossima())
            AggiungiArticolo(q->Testo(0).toUpper(), q->Testo(1), q->Testo(2));
    }
}

void TFwlra0051f_002::AggiungiArticolo(QStringView codice, const QString &ds1, const QString &ds2)
{
    // The variants hold nothing but texts.
    const auto testo = [](const QVariant &v) -> const QString & { return *static_cast<const QString *>(v.constData()); };
    if (FDescrizioni.empty() || testo(FDescrizioni.back().first) != ds1 || testo(FDescrizioni.back().second) != ds2)
        FDescrizioni.emplace_back(QVariant(ds1), QVariant(ds2));
    FArticoli.push_back({FCodiciArticoli.size(), codice.size(), qsizetype(FDescrizioni.size()) - 1});
    FCodiciArticoli += codice;
}

void TFwlra0051f_002::OrdinaArticoli()
{
    const auto codice = [this](const TArticolo &a) { return QStringView(FCodiciArticoli).sliced(a.Inizio, a.Lunghezza); };
    const auto prima = [&codice](const TArticolo &a, const TArticolo &b) {
        return ConfrontaCodici(codice(a), codice(b), false) < 0;
    };
    FUltimoArticolo = 0;
    // Read in order, each code once: as it stands.
    if (std::adjacent_find(FArticoli.cbegin(), FArticoli.cend(), [&prima](const TArticolo &a, const TArticolo &b) {
            return !prima(a, b);
        }) == FArticoli.cend())
        return;
    std::stable_sort(FArticoli.begin(), FArticoli.end(), prima);
    // A code read twice keeps the descriptions read last, as a map written in the reading's order.
    const auto uguali = [&codice](const TArticolo &a, const TArticolo &b) {
        return ConfrontaCodici(codice(a), codice(b), false) == 0;
    };
    size_t scritti = 0;
    for (size_t i = 0; i < FArticoli.size(); ++i) {
        if (i + 1 < FArticoli.size() && uguali(FArticoli[i], FArticoli[i + 1]))
            continue;
        FArticoli[scritti++] = FArticoli[i];
    }
    FArticoli.resize(scritti);
}

const QPair<QVariant, QVariant> *TFwlra0051f_002::TrovaArticolo(QStringView codice)
{
    const size_t n = FArticoli.size();
    // Whether the article at i comes before the code.
    const auto prima = [this, codice](size_t i) {
        const TArticolo &a = FArticoli[i];
        return ConfrontaCodici(QStringView(FCodiciArticoli).sliced(a.Inizio, a.Lunghezza), codice, false) < 0;
    };
    const auto cerca = [&prima](size_t da, size_t a) {
        while (da < a) {
            const size_t m = da + (a - da) / 2;
            if (prima(m))
                da = m + 1;
            else
                a = m;
        }
        return da;
    };
    // The first article not before the code: where the last search ended or the next place, as the
    // rows come by code; else searched.
    size_t p = std::min(FUltimoArticolo, n);
    if (p > 0 && !prima(p - 1))
        p = cerca(0, p - 1);
    else if (p < n && prima(p))
        p = p + 1 < n && prima(p + 1) ? cerca(p + 2, n) : p + 1;
    FUltimoArticolo = p;
    if (p == n)
        return nullptr;
    const TArticolo &a = FArticoli[p];
    if (ConfrontaCodici(QStringView(FCodiciArticoli).sliced(a.Inizio, a.Lunghezza), codice, false) != 0)
        return nullptr;
    return &FDescrizioni[size_t(a.Descrizioni)];
}

void TFwlra0051f_002::SvuotaArticoli()
{
    FCodiciArticoli.clear();
    FArticoli.clear();
    FDescrizioni.clear();
    FUltimoArticolo = 0;
}

void TFwlra0051f_002::spUltimiMovCalcFields(TDataSet *ds)
{
    // The columns are found once per opening: the rows are calculated at every move and painting.
    if (!FCampi.Prezzo) {
        const auto campo = [ds](const QString &nome) { return ds->FindField(nome); };
        FCampi.IdProdotto = campo(QStringLiteral("IdProdotto"));
        FCampi.IdDivisa = campo(QStringLiteral("IdDivisa"));
        FCampi.Prezzo = campo(QStringLiteral("Prezzo"));
        FCampi.FattConvProd = campo(QStringLiteral("FattConvProd"));
        for (int i = 0; i < 5; ++i)
            FCampi.Sconti[i] = campo(QStringLiteral("Sconto%1").arg(i + 1));
        FCampi.DecPrezzo = campo(QStringLiteral("_DecPrezzo"));
        FCampi.DecValore = campo(QStringLiteral("_DecValore"));
        FCampi._Prezzo = campo(QStringLiteral("_Prezzo"));
        FCampi._PrezzoNetto = campo(QStringLiteral("_PrezzoNetto"));
        FCampi.DsProdotto1 = campo(QStringLiteral("_DsProdotto1"));
        FCampi.DsProdotto2 = campo(QStringLiteral("_DsProdotto2"));
        FCampi.DecPrezzoDitta = Formati().GetDecimali(fnPrezzoIT);
        FCampi.DecValoreDitta = Formati().GetDecimali(fnValoreIT);
        if (!FCampi.Prezzo)
            return;
    }
    // A null reads as 0: only a 0 asks whether it was one.
    const auto reale = [](TField *f) -> std::optional<double> {
        if (!f)
            return std::nullopt;
        const double v = f->AsFloat();
        return v != 0 || !f->IsNull() ? std::optional<double>(v) : std::nullopt;
    };
    int decPrezzo = FCampi.DecPrezzoDitta;
    int decValore = FCampi.DecValoreDitta;
    QString appoggioDivisa, appoggioCodice;
    const QStringView divisa = FCampi.IdDivisa ? FCampi.IdDivisa->TestoDiretto(appoggioDivisa) : QStringView();
    if (!divisa.isEmpty()) {
        // Rows come in runs of one currency: the last one's decimals serve the next.
        if (divisa != FCampi.Divisa) {
            // The currencies change every few rows: a code already in capitals is looked up as it
            // stands, and the last one is kept in its own text, without a new one at each change.
            const QString comeSta = QString::fromRawData(divisa.data(), divisa.size());
            auto trovata = FDivise.constFind(comeSta.isUpper() ? comeSta : comeSta.toUpper());
            if (trovata == FDivise.constEnd()) {
                QPair<int, int> dec{-1, -1};
                if (DMIBase)
                    if (TDataSet *divise = DMIBase->DataSet(QStringLiteral("lkDivise"))) {
                        int v = 0, p = 0;
                        if (LeggiDecimaliDivisa(*divise, divisa.toString(), v, p))
                            dec = {v, p};
                    }
                trovata = FDivise.insert(divisa.toString().toUpper(), dec);
            }
            FCampi.Divisa.resize(0);
            FCampi.Divisa.append(divisa);
            FCampi.DecDivisa = *trovata;
        }
        if (FCampi.DecDivisa.first >= 0) {
            decValore = FCampi.DecDivisa.first;
            decPrezzo = FCampi.DecDivisa.second;
        }
    }
    // This dialog's own fields, made in its constructor without ranges: each value is already the
    // stored one their classes would make of it, and goes straight to the dataset. A price beyond
    // any number is refused by its field, as before.
    const auto prezzo = [](TField *f, double v) {
        if (std::isfinite(v))
            f->SetData(QVariant(v));
        else
            f->SetAsFloat(v);
    };
    FCampi.DecPrezzo->SetData(QVariant(decPrezzo));
    FCampi.DecValore->SetData(QVariant(decValore));
    if (const std::optional<double> unitario = reale(FCampi.Prezzo)) {
        const double base = PrezzoUnitaBase(*unitario, reale(FCampi.FattConvProd).value_or(0), decPrezzo);
        // Only the discounts the company applies take part in the net price.
        std::array<std::optional<double>, 5> sconti;
        for (int i = 0; i < std::min(ApplConfig.NumScontiR, 5); ++i)
            sconti[i] = reale(FCampi.Sconti[i]);
        prezzo(FCampi._Prezzo, base);
        prezzo(FCampi._PrezzoNetto,
               PrezzoNettoUltimeVendite(base, sconti, ApplConfig.NumScontiR, ApplConfig.SegnoSconto, decPrezzo));
    }
    // The row's code as stored, without a copy, when the map is by the rows' own codes.
    const QPair<QVariant, QVariant> *articolo = nullptr;
    if (FCampi.IdProdotto) {
        const QStringView codice = FCampi.IdProdotto->TestoDiretto(appoggioCodice);
        articolo = FChiaviEsatte ? TrovaArticolo(codice) : TrovaArticolo(codice.toString().toUpper());
    }
    if (articolo) {
        FCampi.DsProdotto1->SetData(articolo->first);
        FCampi.DsProdotto2->SetData(articolo->second);
    } else {
        FCampi.DsProdotto1->SetData(QVariant(QString()));
        FCampi.DsProdotto2->SetData(QVariant(QString()));
    }
}

void TFwlra0051f_002::btStampaClick()
{
    // Painting held and the grid detached while the report walks the movements; both come back
    // whatever the print's end.
    struct TRipristino {
        TFwlra0051f_002 *d;
        TRipristino(TFwlra0051f_002 *dlg) : d(dlg)
        {
            d->setUpdatesEnabled(false);
            d->dbgUltimiMov->SetDataSource(nullptr);
        }
        ~TRipristino()
        {
            d->dbgUltimiMov->SetDataSource(d->dsUltimiMov);
            d->setUpdatesEnabled(true);
        }
    } ripristino(this);
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("TFwlra0051s_002"), [](QObject *o) -> TfKP7ReportB * { return new TFwlra0051s_002(o); }});
    std::unique_ptr<TfKP7ReportB> report(classe.Crea(this));
    report->Finestra = this;
    if (report->dsMain->DataSet() != spUltimiMov)
        report->dsMain->SetDataSet(spUltimiMov);
    if (auto *r = dynamic_cast<TFwlra0051s_002 *>(report.get()))
        r->InitPars(_IdConto, _RagSoc);
    if (report->ImpostaReport())
        report->EseguiStampa(false, true);
    report.reset();
    if (!spUltimiMov->Active())
        spUltimiMov->Open();
}

// ---------------------------------------------------------------- report

TFwlra0051s_002::TFwlra0051s_002(QObject *owner) : TfKP7ReportB(owner)
{
    TReport *r = ppReport();
    const double larghezza = 210 - 2 * 6.35;
    TBandaReport *testa = r->Banda(TTipoBanda::Intestazione);
    testa->Altezza = 19;
    struct TColonna {
        const char *Campo;
        const char *Titolo;
        double X, L;
        bool Destra;
    };
    static const TColonna kColonne[] = {
        {"IdProdotto", "Prodotto", 0, 28, false},    {"DsProdotto", "Descrizione", 29, 62, false},
        {"DataMov", "Data movim.", 92, 20, false},   {"IdUM1", "U.M.", 113, 9, false},
        {"Quantita", "Quantità", 123, 20, true},     {"SiglaDivisa", "Divisa", 144, 11, false},
        {"_Prezzo", "Prezzo", 156, 20, true},        {"_PrezzoNetto", "Prezzo netto", 177, larghezza - 177, true},
    };
    TBandaReport *dett = r->Banda(TTipoBanda::Dettaglio);
    for (const TColonna &c : kColonne) {
        const Qt::Alignment a = (c.Destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        TComponenteReport *t = testa->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Et") + QLatin1String(c.Campo),
                                               QRectF(c.X, 13, c.L, 4.5));
        t->Testo = QString::fromUtf8(c.Titolo);
        t->Font = QStringLiteral("Arial 8 G");
        t->Allineamento = a;
        TComponenteReport *d =
            dett->Aggiungi(TTipoComponente::TestoDB, QLatin1String(c.Campo), QRectF(c.X, 0, c.L, 4.5));
        d->Campo = QLatin1String(c.Campo);
        d->Font = QStringLiteral("Arial 8");
        d->Allineamento = a;
    }
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaColonne"), QRectF(0, 18, larghezza, 0));
    r->TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Analisi ultimi movimenti articoli");
}

void TFwlra0051s_002::InitPars(const QString &_IdConto, const QString &_RagSoc)
{
    IdConto = _IdConto;
    RagSoc = _RagSoc;
}

void TFwlra0051s_002::EseguiStampa(bool Anteprima, bool AnteprimaDEF)
{
    if (!Inizializzato)
        InitReport(nullptr);
    if (TComponenteReport *t = XReport->TrovaComponente(QStringLiteral("Titolo")))
        t->Testo = TitoloReportUltimeVendite(IdConto, RagSoc);
    // A user who may not see prices does not get them on paper either.
    const bool prezzi = ColonneUltimeVendite(OpzionePrezzi(), ApplConfig.NumScontiR).Prezzo;
    for (const char *campo : {"SiglaDivisa", "_Prezzo", "_PrezzoNetto"})
        for (const QString &nome : QStringList{QString::fromLatin1(campo), QStringLiteral("Et") + QLatin1String(campo)})
            if (TOggettoReport *o = XReport->Trova(nome))
                o->Visible = prezzi;
    TfKP7ReportB::EseguiStampa(Anteprima, AnteprimaDEF);
}

void TFwlra0051s_002::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    // Quantities with the company's quantity decimals, prices with the row currency's.
    const auto numero = [this](const QString &campo, const std::function<int(TDataSet *)> &decimali) {
        TComponenteReport *c = XReport ? XReport->TrovaComponente(campo) : nullptr;
        if (!c)
            return;
        c->OnGetText = [this, campo, decimali](TComponenteReport *, QString &testo) {
            TDataSet *ds = dsMain->DataSet();
            TField *f = ds ? ds->FindField(campo) : nullptr;
            if (!f || f->IsNull()) {
                testo.clear();
                return;
            }
            testo = FormatFloat(FormatoNumeroReport(decimali(ds)), f->AsFloat());
        };
    };
    numero(QStringLiteral("Quantita"), [](TDataSet *) { return Formati().GetDecimali(fnQuantita); });
    const auto decPrezzo = [](TDataSet *ds) { return Intero(ds, "_DecPrezzo", Formati().GetDecimali(fnPrezzoIT)); };
    numero(QStringLiteral("_Prezzo"), decPrezzo);
    numero(QStringLiteral("_PrezzoNetto"), decPrezzo);
}

void ApriUltimeVendite(QWidget *opener, const QString &IdConto, const QString &RagSoc, int FlCliFor)
{
    std::unique_ptr<TFwlra0051f_002> d(CreaDialogo<TFwlra0051f_002>(opener));
    d->InitForm(IdConto, RagSoc, FlCliFor, 0);
    d->exec();
}

// ---------------------------------------------------------------- the procedure on SQLite

void RegistraProceduraUltimiMovSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spUltimiMovCliFor"), [](TChiamataProcedura &c) {
        const QString conto = c.Valore(QStringLiteral("IdConto")).toString();
        const int cliFor = c.Valore(QStringLiteral("CLiFor")).toInt();
        const int ordina = c.Valore(QStringLiteral("Ordina")).toInt();
        const bool acquisti = cliFor != 0;
        const QString testa = acquisti ? QStringLiteral("FattureForTeste") : QStringLiteral("FattureCliTeste");
        const QString righe = acquisti ? QStringLiteral("FattureForRighe") : QStringLiteral("FattureCliRighe");
        const QString chiave = acquisti ? QStringLiteral("KFattForT") : QStringLiteral("KFattCliT");
        const QString tipo = acquisti ? QStringLiteral("T.IdFornitoreTp = 'FO' AND T.IdFornitore = ?")
                                      : QStringLiteral("T.IdClienteTp = 'CL' AND T.IdCliente = ?");
        // Newest first within each article: the first row met of an article is its latest.
        const QString sql =
            QStringLiteral("SELECT R.IdProdotto, COALESCE(NULLIF(A.DsProdotto, ''), R.Descrizione), T.DataDocumento, "
                           "COALESCE(NULLIF(A.IdUm1, ''), R.IdUm), R.Quantita, R.FattConvProd, T.IdDivisa, "
                           "D.SiglaDivisa, R.Prezzo, R.ImportoNetto, R.Sconto1, R.Sconto2, R.Sconto3, R.Sconto4, "
                           "R.Sconto5, R.IdUm FROM %1 T INNER JOIN %2 R ON R.%3 = T.%3 "
                           "LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto "
                           "LEFT JOIN Divise D ON D.IdDivisa = T.IdDivisa "
                           "WHERE %4 AND R.IdProdotto <> '' "
                           "ORDER BY R.IdProdotto, T.DataDocumento DESC, T.%3 DESC, R.NumOrdine DESC")
                .arg(testa, righe, chiave, tipo);
        QSqlQuery q(c.Database.Connessione());
        if (!q.prepare(sql))
            throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spUltimiMovCliFor"), q.lastError()));
        q.addBindValue(conto);
        if (!q.exec())
            throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spUltimiMovCliFor"), q.lastError()));
        const auto testo = [&](const char *n, int size) { c.AggiungiColonna(QLatin1String(n), ftWideString, size); };
        const auto reale = [&](const char *n) { c.AggiungiColonna(QLatin1String(n), ftFloat); };
        testo("IdProdotto", 22);
        testo("DsProdotto", 60);
        c.AggiungiColonna(QStringLiteral("DataMov"), ftDateTime);
        testo("IdUM1", 3);
        reale("Quantita");
        testo("IdDivisa", 3);
        testo("SiglaDivisa", 5);
        reale("Prezzo");
        reale("Valore");
        for (const char *n : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
            reale(n);
        testo("IdUmDoc", 3);
        reale("FattConvProd");
        struct TRiga {
            QVector<QVariant> Valori;
            TDateTime Data;
        };
        std::vector<TRiga> trovate;
        QString ultimo;
        while (q.next()) {
            const QString prodotto = q.value(0).toString();
            if (!trovate.empty() && prodotto.compare(ultimo, Qt::CaseInsensitive) == 0)
                continue;
            ultimo = prodotto;
            TDateTime data = 0;
            const bool conData = !q.value(2).isNull() && DataDaISO(q.value(2).toString(), data);
            const QVariant fattore = q.value(5);
            // The quantity in the article's base unit: the row's times its factor (none or 0: as it is).
            const double f = fattore.isNull() || fattore.toDouble() == 0 ? 1 : fattore.toDouble();
            const auto v = [&](int i) { return q.value(i).isNull() ? QVariant() : q.value(i); };
            trovate.push_back({{prodotto, v(1), conData ? QVariant(QDateTimeDaData(data)) : QVariant(), v(3),
                                q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toDouble() * f), v(6), v(7),
                                v(8), v(9), v(10), v(11), v(12), v(13), v(14), v(15), fattore},
                               conData ? data : 0});
        }
        if (ordina != 0)
            std::stable_sort(trovate.begin(), trovate.end(),
                             [](const TRiga &a, const TRiga &b) { return a.Data > b.Data; });
        for (TRiga &r : trovate)
            c.AggiungiRiga(std::move(r.Valori));
    });
}
