/*
 * Holds the values given to SQL parameters and finds where the SQL text uses them.
 * AnalizzaParametri lists the marker names, AggiornaParametri makes a fresh list from them and
 * carries the old values across through AssignValues. Bound travels with each value, so that a
 * query can tell a value set by a caller from one still to be read elsewhere.
 */
#include "data/parametri.h"

#include "base/errori.h"
#include "base/tdatetime.h"

void TParam::SetValue(const QVariant &v)
{
    FValore = v;
    Bound = true;
    // A declared type is kept, and a null leaves ftUnknown for the first real value to settle. The
    // typed setters assign DataType before calling here, so nothing is inferred for them.
    if (DataType == ftUnknown && v.isValid() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong: DataType = ftInteger; break;
        case QMetaType::Double: DataType = ftFloat; break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: DataType = ftDateTime; break;
        case QMetaType::Bool: DataType = ftBoolean; break;
        default: DataType = ftWideString; break;
        }
    }
}

// Type and Bound stay as they were: a parameter bound before still counts as bound, now to null.
void TParam::Clear()
{
    FValore = QVariant();
}

void TParam::SetAsString(const QString &s)
{
    DataType = ftWideString;
    SetValue(s);
}

void TParam::SetAsInteger(int v)
{
    DataType = ftInteger;
    SetValue(v);
}

void TParam::SetAsFloat(double v)
{
    DataType = ftFloat;
    SetValue(v);
}

void TParam::SetAsDateTime(double giorni)
{
    DataType = ftDateTime;
    SetValue(QDateTimeDaData(giorni));
}

void TParam::SetAsDate(double giorni)
{
    DataType = ftDate;
    SetValue(QDateTime(QDateDaData(giorni), QTime(0, 0)));
}

TParam *TParams::FindParam(const QString &nome)
{
    for (TParam &p : FLista)
        if (p.Name.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TParam *TParams::FindParam(const QString &nome) const
{
    for (const TParam &p : FLista)
        if (p.Name.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam &TParams::ParamByName(const QString &nome)
{
    if (TParam *p = FindParam(nome))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(nome));
}

// The reference points into the list, so adding another parameter may invalidate it.
TParam &TParams::CreateParam(TFieldType tipo, const QString &nome, TParamType pt)
{
    TParam p;
    p.Name = nome;
    p.DataType = tipo;
    p.ParamType = pt;
    FLista.append(p);
    return FLista.last();
}

void TParams::AssignValues(const TParams &altri)
{
    for (TParam &p : FLista)
        if (const TParam *a = altri.FindParam(p.Name)) {
            p.DataType = a->DataType;
            p.SetValue(a->Value());
            // SetValue has just set Bound; without this line an unbound parameter would come out
            // bound.
            p.Bound = a->Bound;
        }
}

TSQLParametrizzato AnalizzaParametri(const QString &sql)
{
    TSQLParametrizzato r;
    r.Testo.reserve(sql.size());
    const int n = sql.size();
    auto identificatore = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A doubled quote inside a literal closes it and at once opens another, so the text is
        // still copied whole. An unclosed literal runs to the end.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar chiusura = c == u'[' ? QChar(u']') : c;
            r.Testo += c;
            for (++i; i < n; ++i) {
                r.Testo += sql[i];
                if (sql[i] == chiusura)
                    break;
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                r.Testo += sql[i++];
            if (i < n)
                r.Testo += sql[i];
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int fine = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = fine < 0 ? n : fine + 2;
            r.Testo += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == u':') {
            // "a::b" gives "a:b" and no name, while "a = :b" gives "a = ?" and the name "b".
            if (i + 1 < n && sql[i + 1] == u':') {
                r.Testo += u':';
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && identificatore(sql[j]))
                ++j;
            if (j > i + 1) {
                r.Nomi << sql.mid(i + 1, j - i - 1);
                r.Testo += u'?';
                // The loop's own increment then lands on the first character after the name.
                i = j - 1;
                continue;
            }
        }
        r.Testo += c;
    }
    return r;
}

void AggiornaParametri(TParams &params, const QString &sql)
{
    TParams nuovi;
    for (const QString &nome : AnalizzaParametri(sql).Nomi)
        if (!nuovi.FindParam(nome))
            nuovi.CreateParam(ftUnknown, nome);
    nuovi.AssignValues(params);
    params = nuovi;
}
