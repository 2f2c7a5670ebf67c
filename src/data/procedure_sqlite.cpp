/*
 * Keeps a process-wide table of C++ functions by procedure name, and gives each function a call
 * object through which it reads its parameters and returns rows. Registering, removing and finding
 * all pass the name through Chiave, so they agree on the key.
 */
#include "data/procedure_sqlite.h"

#include <QHash>

namespace {
QHash<QString, TProceduraSQLite> &Registro()
{
    // Built at the first call, so a registration made during static initialisation finds it ready.
    static QHash<QString, TProceduraSQLite> registro;
    return registro;
}

QString Chiave(const QString &nome)
{
    // " dbo.Calcola " and "CALCOLA" both give "CALCOLA".
    QString n = nome.trimmed();
    if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        n.remove(0, 4);
    return n.toUpper();
}
}  // namespace

TParam *TChiamataProcedura::Parametro(const QString &nome)
{
    const QString n = nome.startsWith(QLatin1Char('@')) ? nome.mid(1) : nome;
    for (TParam &p : Params)
        if (p.Name.compare(n, Qt::CaseInsensitive) == 0 ||
            p.Name.compare(QLatin1Char('@') + n, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QVariant TChiamataProcedura::Valore(const QString &nome)
{
    const TParam *p = Parametro(nome);
    return p ? p->Value() : QVariant();
}

void TChiamataProcedura::ImpostaUscita(const QString &nome, const QVariant &valore)
{
    if (TParam *p = Parametro(nome))
        p->SetValue(valore);
}

void TChiamataProcedura::AggiungiColonna(const QString &nome, TFieldType tipo, int size)
{
    Colonne.Add(nome, tipo, size);
}

void TChiamataProcedura::AggiungiRiga(QVector<QVariant> valori)
{
    // Short rows are filled with nulls and long ones cut, so the columns must be added before any
    // row.
    valori.resize(Colonne.Count());
    Righe.append(std::move(valori));
}

void RegistraProceduraSQLite(const QString &nome, TProceduraSQLite procedura)
{
    Registro().insert(Chiave(nome), std::move(procedura));
}

void RimuoviProceduraSQLite(const QString &nome) { Registro().remove(Chiave(nome)); }

TProceduraSQLite TrovaProceduraSQLite(const QString &nome) { return Registro().value(Chiave(nome)); }
