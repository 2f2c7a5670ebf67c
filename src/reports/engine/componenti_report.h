#pragma once
// The components a template may hold, by the palette page the designer shows them on, and the
// suite's own pieces among them: the DB text with the suite's number formats and coded values
// ("XDBText", printed by the generator's TestoCampoPredefinito) and the pipeline that names fields
// by their field name.

#include "reports/engine/modello_report.h"
#include "reports/engine/pipeline_report.h"

#include <QList>
#include <QStringList>

struct TVoceComponente {
    QString Nome;    // as the palette shows it and the template file names it
    QString Pagina;  // the palette page
    QString Classe;  // the class behind it
    TTipoComponente Tipo = TTipoComponente::Etichetta;
};

class TRBRegistroComponenti {
public:
    // A name already there (any case) is replaced.
    void Registra(const TVoceComponente &voce);
    void Rimuovi(const QString &nome);
    // Null when the name is not registered.
    const TVoceComponente *Trova(const QString &nome) const;
    QStringList Pagine() const;
    // The page's components in the order they were registered.
    QList<TVoceComponente> Componenti(const QString &pagina) const;

private:
    QList<TVoceComponente> FVoci;
};
TRBRegistroComponenti &RegistroComponentiReport();

// Fills the palette, once at start-up (again: no change); the removal is for the end of the program
// and the tests.
void RegistraComponentiReport();
void RimuoviComponentiReport();

// The suite's data pipeline: a field's alias is its field name, not its display label.
class TXDBPipeline : public TPipelineDB {
public:
    explicit TXDBPipeline(TDataSource *sorgente = nullptr) : TPipelineDB(sorgente, true) {}
};
