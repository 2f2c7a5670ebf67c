#pragma once
// Display and edit masks of every kind of number the client shows or lets the user type.

#include <QObject>
#include <QString>
#include <QVariant>
#include <array>

enum TFormatoNumero {
    fnNessuno,
    fnIntero,
    fnValoreIT,
    fnPrezzoIT,
    fnValoreES,
    fnPrezzoES,
    fnCambio,
    fnQuantita,
    fnQuantitaSec,
    fnQuantitaDB
};
constexpr int NumeroFormatiNumero = fnQuantitaDB + 1;

class TKFormati : public QObject
{
  public:
    explicit TKFormati(QObject *owner = nullptr);

    // Copies every display and edit mask of the other table.
    void Assegna(const TKFormati &AFormati);
    // Decimal places of the positive section of the kind's display mask.
    int GetDecimali(TFormatoNumero f) const;
    // Both masks for n decimals; n <= 0 means none.
    void SetDecimali(TFormatoNumero f, int n);
    QString GetDisplay(TFormatoNumero f) const { return FFDisplay[Indice(f)]; }
    void SetDisplay(TFormatoNumero f, const QString &maschera) { FFDisplay[Indice(f)] = maschera; }
    QString GetEdit(TFormatoNumero f) const { return FFEdit[Indice(f)]; }
    void SetEdit(TFormatoNumero f, const QString &maschera) { FFEdit[Indice(f)] = maschera; }

  private:
    // Raises on a value outside the ten kinds.
    static int Indice(TFormatoNumero f);
    std::array<QString, NumeroFormatiNumero> FFDisplay;
    std::array<QString, NumeroFormatiNumero> FFEdit;
};

// The company's table: defaults until the company context fills it.
TKFormati &Formati();

// The kind a dictionary number-format code stands for; codes 0 and above 9 keep the current one.
TFormatoNumero FormatoDaCodiceDizionario(int codice, TFormatoNumero attuale);

// Foreign-currency amount and price masks for a currency's decimals (the global table when t is null).
void ImpostaFormatiDivisa(int decimali, TKFormati *t = nullptr);

// One row of the company's FormatiCampo table, values as read.
struct TRigaFormatiCampo {
    QVariant IdFormato;
    QVariant NumDecimali;
    QString FormatoEdit;
    QString FormatoDisplay;
};

// Decimals first, then the row's explicit masks over them. False when the row was skipped: its
// IdFormato is not an integer from 1 to 9.
bool ApplicaRigaFormatiCampo(const TRigaFormatiCampo &riga, TKFormati *t = nullptr);
