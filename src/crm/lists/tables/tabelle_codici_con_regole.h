#pragma once
// The code tables with rules of their own: activity outcomes, competitor products, brands,
// objectives, and the file store's document categories (a grid over the store's list).

#include "crm/lists/tables/tabelle_codici.h"

class QPushButton;
class TFStoreBaseManager;
class TXCustomClientDataSet;

// Activity outcomes: the closing-mail settings hidden when internal e-mail is off; the closing
// text checked against the send texts; an outcome used by a movement kept.
class TFwlra0032f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0032f(QWidget *owner = nullptr);
    void tMainBeforeDelete();
    void tMainIdTestoChiusuraValidate(TField *campo);

protected:
    void FormCreate() override;
};

// Competitor products: creation and state-change dates, family, brand and sector checked.
class TFwlra0074f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0074f(QWidget *owner = nullptr);
    void tMainNewRecord();
    void tMainFlUtilizzoChange(TField *campo);
    void tMainIdFamigliaValidate(TField *campo);
    void tMainIdMarchioValidate(TField *campo);
    void tMainIdSettoreValidate(TField *campo);
};

// Brands, shared with the suite's articles: a brand in use kept; an obsolete brand takes its
// articles off the web when the user agrees.
class Tfwlra0076f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0076f(QWidget *owner = nullptr);
    void TMainBeforeDelete();
    void TMainBeforePost();
};

// Objectives: a new one dated with the user's working date.
class TFwlra0077f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0077f(QWidget *owner = nullptr);
    void tMainNewRecord();
};

// The file store's document categories, edited in memory and written back as a whole.
class TFwlra0057f : public TFDBGridChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0057f(QWidget *owner = nullptr);
    TXCustomClientDataSet *cdsCategorie;
    TFStoreBaseManager *FFStoreManager = nullptr;
    QPushButton *btOk;
    QPushButton *btAnnulla;

    virtual void CaricaCategorie();
    void btOkClick();
    void btAnnullaClick();
    void cdsCategorieBeforeDelete();
    void cdsCategorieBeforeEdit();
    void cdsCategorieBeforePost();
    void cdsCategorieNewRecord();

protected:
    void FormCreate() override;

private:
    bool FCaricamento = false;  // the store is filling the list: no checks of the rows
};

// Registers the five forms with the choice dispatcher.
void RegistraTabelleCodiciSpeciali();
