/*
 * Prints the document flow's work table as a list indented by tree depth. The layout is built in
 * code first, then handlers bound to its components compute, row by row, the type's description,
 * its indentation and font, and the account's name. All handlers read the current row of the one
 * main query, so nothing is precomputed. The print entry point creates the module, gives it the
 * database and the engine, prepares the report, and only then opens the query and prints.
 */
#include "crm/accounts/analyses/stampa_flusso_documenti.h"

#include "crm/accounts/analyses/flusso_documenti_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "reports/engine/modello_report.h"

#include <QWidget>

using namespace FlussoDoc;

// The base layout has to come first: the title and the bands used below are looked up in it.
void CostruisciReportFlusso(TReport &r)
{
    CostruisciReportBase(r);
    // Leaves 197.3 mm of usable width; the account name, the last column, takes what remains from
    // 145, that is 52.3 mm.
    const double larghezza = 210 - 2 * 6.35;
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Stampa analisi flusso documenti");
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 19;
    struct Colonna {
        const char *nome, *titolo, *campo;
        double x, l, etichetta;
        Qt::Alignment a;
    };
    // The type's column leaves room for nine levels of indentation before the longest description.
    const Colonna colonne[] = {
        {"_DsTipoDoc", "Tipo documento", "TipoDocumento", 3, 58, 58, Qt::AlignLeft},
        {"IdCausale", "Causale", "IdCausale", 63, 14, 14, Qt::AlignLeft},
        {"NumeroDoc", "Numero doc.", "NumeroDoc", 78, 20, 21, Qt::AlignRight},
        {"DataDoc", "Data documento", "DataDoc", 102, 24, 26, Qt::AlignLeft},
        {"IdConto", "Cliente/Fornitore", "IdConto", 128, 16, larghezza - 128, Qt::AlignLeft},
        {"_DsConto", "", "IdConto", 145, larghezza - 145, 0, Qt::AlignLeft},
    };
    TBandaReport *dettaglio = r.Banda(TTipoBanda::Dettaglio);
    for (const Colonna &c : colonne) {
        // An empty title makes no label: the account name shares the heading of the account code,
        // whose label spans both columns.
        if (*c.titolo) {
            TComponenteReport *e = testa->Aggiungi(TTipoComponente::Etichetta,
                                                   QStringLiteral("Et") + QString::fromLatin1(c.nome).remove(QLatin1Char('_')),
                                                   QRectF(c.nome[0] == '_' ? 0 : c.x, 13, c.etichetta, 5));
            e->Testo = QLatin1String(c.titolo);
            e->Font = QStringLiteral("Arial 9 G");
            e->Allineamento = c.a | Qt::AlignTop;
        }
        TComponenteReport *d = dettaglio->Aggiungi(TTipoComponente::TestoDB, QLatin1String(c.nome), QRectF(c.x, 0, c.l, 5));
        d->Campo = QLatin1String(c.campo);
        d->Font = QStringLiteral("Arial 9");
        d->Allineamento = c.a | Qt::AlignTop;
    }
    // The labels end at 18 mm, so the rule at 18.5 stays clear of them and inside the 19 mm band.
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaColonne"), QRectF(0, 18.5, larghezza, 0));
}

Tfwlra0016s::Tfwlra0016s(QObject *owner) : TfKP7ReportB(owner)
{
    // The inherited constructor has already laid out a report; its bands are dropped so that the
    // rebuild starts from empty ones.
    ppReport()->Dettaglio.reset();
    ppReport()->Intestazione.reset();
    ppReport()->PiePagina.reset();
    ppReport()->Titolo.reset();
    CostruisciReportFlusso(*ppReport());
    // Rows come in the order written: the tree's, depth first.
    qMain->SetSQL({SQLTuttiRighe()});
}

// Call it before the report is bound: the name handler copies the engine pointer at binding and
// would not see a later change.
void Tfwlra0016s::Imposta(TXDatabase *locale, TMotoreFlusso *motore)
{
    qMain->SetDatabase(locale);
    FMotore = motore;
}

void Tfwlra0016s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    TXQuery *q = qMain;
    // A missing or null column reads as 0, so the handlers need no checks of their own.
    const auto intero = [q](const QString &campo) {
        TField *f = q->FindField(campo);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    TComponenteReport *tipo = report->TrovaComponente(QStringLiteral("_DsTipoDoc"));
    if (tipo) {
        tipo->OnGetText = [intero](TComponenteReport *, QString &testo) {
            testo = DescrizioneTipo(intero(QStringLiteral("TipoDocumento")));
        };
        // The design's place and font, kept from the first binding: printing moves the component.
        if (!FDisegno.contains(tipo))
            FDisegno.insert(tipo, {tipo->Posizione.x(), tipo->Font});
        const double x = FDisegno.value(tipo).first;
        const QString font = FDisegno.value(tipo).second;
        if (TBandaReport *d = report->Dettaglio.get())
            d->BeforePrint = [tipo, intero, x, font](TOggettoReport *) {
                TLivelli lv{};
                for (int i = 0; i < kLivelli; ++i)
                    lv[i] = intero(QStringLiteral("Liv") + QString::number(i + 1));
                // With a left edge of 3, depth 3 prints at 3 + 3 * 2 = 9 mm; a depth of 0 is
                // treated as 1 and stays at the edge.
                const int t = intero(QStringLiteral("TipoDocumento"));
                // 3 mm per level of depth, the design's left edge standing for the first.
                tipo->Posizione.moveLeft(x + 3.0 * (std::max(Profondita(lv), 1) - 1));
                // Each row restarts from the design's font, so the italic mark of one row never
                // carries over to the next.
                QString f = font;
                f.remove(QStringLiteral(" C"));
                if (TipoDiFornitore(t) || t == 15)
                    f += QStringLiteral(" C");
                tipo->Font = f;
            };
    }
    if (TComponenteReport *conto = report->TrovaComponente(QStringLiteral("_DsConto"))) {
        TMotoreFlusso *m = FMotore;
        conto->OnGetText = [m, q, intero](TComponenteReport *, QString &testo) {
            const int t = intero(QStringLiteral("TipoDocumento"));
            TField *f = q->FindField(QStringLiteral("IdConto"));
            // Type 15 shows no name, nor does a row printed without an engine; otherwise the type
            // decides whether the code is looked up among suppliers.
            testo = m && t != 15 && f ? m->RagioneSociale(TipoDiFornitore(t), f->AsString()) : QString();
        };
    }
}

// The engine must not be null here, and must outlive the print because the handlers keep its
// pointer.
void StampaFlussoDocumenti(QWidget *form, TMotoreFlusso *motore, bool anteprima)
{
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("Tfwlra0016s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0016s(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(form));
    m->Finestra = form;
    // The resolved class may be another one, which then receives neither the database nor the
    // engine from here.
    if (auto *f = qobject_cast<Tfwlra0016s *>(m.get()))
        f->Imposta(motore->Tabella()->Database(), motore);
    m->InitReport(nullptr);
    if (!m->ImpostaReport())
        return;
    m->InitReport(nullptr);
    // An open query is closed first, so that opening it reads the work table's present rows.
    if (m->qMain->Active())
        m->qMain->Close();
    m->qMain->Open();
    m->EseguiStampa(anteprima, true);
}
