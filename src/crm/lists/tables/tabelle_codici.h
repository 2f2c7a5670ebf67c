#pragma once
// The CRM's code tables: one data form over one table, built from a table of facts (menu choice,
// class, caption, table, key, columns with their labels, integer typing of text codes), and one
// thin class per form name so that each keeps its own instance and its menu route. The forms with
// rules of their own derive from the same form (tabelle_codici_con_regole.h).

#include "ui/forms/form_dati.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class TKLabel;
class TXTable;

// How a column is shown.
enum class TTipoColonnaCodice {
    Testo,        // a text edit, its width from the characters
    Numero,       // a smallint or integer edit
    Memo,         // notes, with a vertical scroll bar
    MemoLargo,    // notes across the form
    Obsoleto,     // the "Obsoleto" check box, "1" checked and "0" not
    Elenco,       // a drop-down list of the values the dictionary lists for the column
    Data,         // a date, read only
    Descrizione,  // the description of the code shown before it, read from its table
};

struct TColonnaCodice {
    QString Campo;
    TTipoColonnaCodice Tipo = TTipoColonnaCodice::Testo;
    int Caratteri = 0;         // texts: width in characters
    QString Etichetta;         // empty: shown beside the control before it
    bool FormatoIntero = false;  // typed with the integer number format
    // Descrizione: the statement that reads it, the code appended as a literal.
    QString SqlDescrizione;
};

struct TFattiTabellaCodici {
    QString Scelta;   // the menu choice
    QString Classe;   // the form class
    QString Titolo;   // caption
    QString Tabella;
    // The key is the first column; the others follow in the order shown.
    QList<TColonnaCodice> Colonne;
    // Columns the form does not show: read and written back unchanged.
    QStringList Nascoste;
    const TColonnaCodice &Chiave() const { return Colonne.first(); }
};

// Every code-table form over a table, the plain ones first, in the menu's order.
const QList<TFattiTabellaCodici> &TabelleCodici();
// The facts of a form class (the name compared without regard to case); null when none.
const TFattiTabellaCodici *FattiTabellaCodici(const QString &classe);

class TFTabellaCodici : public TFDBChild {
    Q_OBJECT
public:
    TFTabellaCodici(const QString &classe, QWidget *owner);
    // A form over facts of its own (kept alive by the caller for the form's life).
    TFTabellaCodici(const TFattiTabellaCodici &fatti, QWidget *owner);
    const TFattiTabellaCodici &Fatti;
    TXTable *tMain;
    // The control of a column (edit, memo, check box, list, description label); null when not shown.
    QWidget *Controllo(const QString &campo) const { return FControlli.value(campo.toLower()); }
    // The label of a column; null when it has none.
    TKLabel *Etichetta(const QString &campo) const { return FEtichette.value(campo.toLower()); }
    // The descriptions beside the codes, read again.
    void AggiornaDescrizioni();

private:
    QHash<QString, QWidget *> FControlli;
    QHash<QString, TKLabel *> FEtichette;
};

class TFwlra0002f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0002f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0002f"), owner) {}
};
class TFwlra0003f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0003f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0003f"), owner) {}
};
class TFwlra0004f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0004f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0004f"), owner) {}
};
class TFwlra0005f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0005f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0005f"), owner) {}
};
class TFwlra0012f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0012f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0012f"), owner) {}
};
class TFwlra0021f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0021f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0021f"), owner) {}
};
class TFwlra0025f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0025f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0025f"), owner) {}
};
class TFwlra0035f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0035f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0035f"), owner) {}
};
class TFwlra0036f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0036f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0036f"), owner) {}
};
class TFwlra0041f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0041f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0041f"), owner) {}
};
class TFwlra0044f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0044f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0044f"), owner) {}
};
class TFwlra0046f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0046f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0046f"), owner) {}
};
class TFwlra0047f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0047f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0047f"), owner) {}
};
class TFwlra0058f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0058f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0058f"), owner) {}
};
class TFwlra0059f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0059f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0059f"), owner) {}
};
class TFwlra0060f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0060f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0060f"), owner) {}
};
class TFwlra0061f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0061f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0061f"), owner) {}
};
class TFwlra0065f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0065f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0065f"), owner) {}
};
class TFwlra0066f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0066f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0066f"), owner) {}
};
class TFwlra0068f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0068f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0068f"), owner) {}
};
class TFwlra0069f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0069f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0069f"), owner) {}
};
class TFwlra0070f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0070f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0070f"), owner) {}
};
class TFwlra0071f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0071f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0071f"), owner) {}
};
class TFwlra0073f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0073f(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlra0073f"), owner) {}
};
class TFwlraviewreparti : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlraviewreparti(QWidget *owner = nullptr) : TFTabellaCodici(QStringLiteral("TFwlraviewreparti"), owner) {}
};

// Registers every plain code-table form with the choice dispatcher.
void RegistraTabelleCodici();
