// Variant codes and structures, the sizes of a product's grid and their print titles.

#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_mbas01.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "reports/engine/modello_report.h"
#include "ui/forms/messaggi.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace
{
// The grid positions a product's sizes take, and what the configured lengths may be.
constexpr int VarMaxPosizioni = 20;

// The sector's length and the most values of a variant code, bound to what a code can hold.
int VarLungSettore()
{
    // Without a company configuration the sector takes 2 characters. The clamp keeps a negative or
    // oversized setting from being used as a text width or slice position: -1 becomes 0 and 50
    // becomes 20.
    const int n = ConfigDitta ? ConfigDitta->MBAS01().LungSettore() : 2;
    return std::clamp(n, 0, VarMaxPosizioni);
}

int VarMaxDimensioni()
{
    // Same default and limits for the number of values. A setting of 0 gives codes made of the
    // sector alone.
    const int n = ConfigDitta ? ConfigDitta->MBAS01().MaxDimensioni() : 2;
    return std::clamp(n, 0, VarMaxPosizioni);
}

// The text cut or padded with blanks to the slot's width (none for a width below 1).
QString VarSlot(const QString &testo, int larghezza)
{
    // Every value takes a fixed width in the code, which is what lets it be cut apart again later.
    // At width 4, "RED" becomes "RED " and "GREEN" becomes "GREE".
    return larghezza > 0 ? testo.leftJustified(larghezza, QLatin1Char(' '), true) : QString();
}

// Only trailing blanks go: a value's leading blanks are part of its slot.
QString VarSenzaBlanchiFinali(const QString &testo)
{
    qsizetype n = testo.size();
    while (n > 0 && testo.at(n - 1) == QLatin1Char(' '))
        --n;
    return testo.left(n);
}

void VarInforma(const QString &testo) { MostraMessaggio(testo, mtInformation, mbOK); }

// Gives null while the company's data module does not exist. VarTrovaProdotto accepts that null,
// so callers need no test of their own.
TXlkTable *VarArticoli() { return DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr; }

// The product's row in the company's products lookup; false when missing or unnamed.
bool VarTrovaProdotto(TXlkTable *articoli, const QString &IdProdotto)
{
    // On success the lookup stands on the product, and callers read the sector and the grid from
    // that row. They must do so before searching for another product.
    return articoli && !IdProdotto.isEmpty() && articoli->Locate(QStringLiteral("IdProdotto"), IdProdotto, {});
}

// Closes a query when the operation is done with it, whatever happened.
struct TVarChiudi {
    // Does not own the dataset, it only closes it. Where the query is a local variable, this guard
    // has to be declared after it, so that it is destroyed first and still finds the query alive.
    TDataSet *Ds;
    ~TVarChiudi()
    {
        if (Ds)
            Ds->Close();
    }
};

// A component of the band by its user name, its regions' children included.
TComponenteReport *VarTrovaNellaBanda(const std::vector<std::unique_ptr<TComponenteReport>> &componenti,
                                      const QString &nome)
{
    // Searches in depth, a component before its children, and returns the first match without
    // regard to case. The pointer still belongs to the band's list and must not be deleted.
    for (const auto &c : componenti) {
        if (c->Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return c.get();
        if (TComponenteReport *t = VarTrovaNellaBanda(c->Figli, nome))
            return t;
    }
    return nullptr;
}

// Only labels take a size title: anything else of that name is left alone.
void VarImpostaEtichetta(TBandaReport *banda, const QString &nome, const QString &testo)
{
    // A name not found is ignored too, so a layout may have fewer labels than there are sizes.
    TComponenteReport *c = VarTrovaNellaBanda(banda->Componenti, nome);
    if (c && c->Tipo() == TTipoComponente::Etichetta)
        c->Testo = testo;
}

// A parameter of the module's own statements; one missing is a fault of the statement.
void VarParam(TXQuery *q, const char *nome, const QString &valore)
{
    TParam *p = q->ParamByName(QLatin1String(nome));
    if (!p)
        throw EXError(QStringLiteral("Parametro <") + QLatin1String(nome) + QStringLiteral("> mancante"));
    p->SetAsString(valore);
}

// Label numbers have two digits: 3 gives "03" and 12 gives "12".
QString VarDueCifre(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

// Builds the code from the sector's slot followed by one slot for each value, and the description
// from the values' names. With a sector width of 2 and values of widths 4 and 3, "AB", "RED" and
// "S1" give "ABRED S1".
void TDMIMBas::VMCreaVariantiCodici(const QString &IdSettore, const QStringList &IdDimensioni, QString &IdVariante,
                                    QString &DsVariante)
{
    // Cleared before any check, so an unknown sector leaves both results empty instead of keeping
    // the caller's old texts.
    IdVariante.clear();
    DsVariante.clear();
    TXlkTable *settori = Datasets().Lookup(QStringLiteral("lkVMSettori"));
    if (IdSettore.isEmpty() || !settori->Locate(QStringLiteral("IdSettore"), IdSettore, {})) {
        VarInforma(QStringLiteral("Errore in lettura settore <") + IdSettore + QLatin1Char('>'));
        return;
    }
    TXlkTable *tipi = Datasets().Lookup(QStringLiteral("lkVMDimensioniT"));
    TXlkTable *settoriD = Datasets().Lookup(QStringLiteral("lkVMSettoriD"));
    TXlkTable *valori = Datasets().Lookup(QStringLiteral("lkVMDimensioni"));
    const QString tipoTaglie = TestoCampo(settori, QStringLiteral("IdDimensioneT"));
    // Stays 0 when the sector has no size type or the type is not found. Then the test in the loop
    // excludes no dimension as a size.
    int strutturaTaglie = 0;
    if (!tipoTaglie.isEmpty() && tipi->Locate(QStringLiteral("IdDimensioneT"), tipoTaglie, {}))
        strutturaTaglie = InteroCampo(tipi, QStringLiteral("FlTipoStruttura"));

    QString codice = VarSlot(IdSettore, VarLungSettore());
    QString descrizione;
    // Values beyond the configured maximum are not read, and a shorter list is used as far as it
    // goes.
    const int quante = std::min<int>(VarMaxDimensioni(), int(IdDimensioni.size()));
    for (int p = 0; p < quante; ++p) {
        // The first empty value ends the code. Values after it are ignored even if filled, since a
        // gap would shift their slots.
        const QString valore = IdDimensioni.at(p);
        if (valore.isEmpty())
            break;
        // A sequence the sector lacks is skipped without a word: the code keeps the others.
        if (!settoriD->Locate(QStringLiteral("IdSettore;NumSequenza"), QVariantList{IdSettore, p + 1}, {}))
            continue;
        const QString tipo = TestoCampo(settoriD, QStringLiteral("IdDimensioneT"));
        // Sizes never enter a variant code.
        if (tipo.compare(tipoTaglie, Qt::CaseInsensitive) == 0 && strutturaTaglie != 0)
            continue;
        if (tipo.isEmpty() || !tipi->Locate(QStringLiteral("IdDimensioneT"), tipo, {})) {
            VarInforma(QStringLiteral("Errore in lettura tipo dimensione <") + tipo + QLatin1Char('>'));
            continue;
        }
        // The width comes from the row the search just above left current in the dimension types.
        // Another search in that lookup placed between the two would give the slot a wrong width.
        codice += VarSlot(valore, InteroCampo(tipi, QStringLiteral("Lunghezza")));
        // A value missing from its table costs only its part of the description and shows a
        // message; its slot is already in the code.
        if (valori->Locate(QStringLiteral("IdDimensioneT;IdDimensione"), QVariantList{tipo, valore}, {}))
            descrizione += VarSenzaBlanchiFinali(TestoCampo(valori, QStringLiteral("DsDimensione"))) +
                           QLatin1Char(' ');
        else
            VarInforma(QStringLiteral("Errore in lettura dimensione <") + valore + QLatin1Char('>'));
    }
    // Only the padding of the last slot goes. Blanks between slots stay, because the following
    // values are found by position.
    IdVariante = VarSenzaBlanchiFinali(codice);
    DsVariante = VarSenzaBlanchiFinali(descrizione);
}

// The reverse of VMCreaVariantiCodici: cuts the code by the widths of the sector's dimensions and
// appends a row to TabStruttura for each value. When a value is missing it returns false, and the
// rows posted before it stay in the table, so they are not a complete structure.
bool TDMIMBas::VMCreaVariantiStruttura(const QString &IdVariante, TDataSet *TabStruttura)
{
    const int lungSettore = VarLungSettore();
    const QString settore = VarSenzaBlanchiFinali(IdVariante.left(lungSettore));
    TXQuery *q = Datasets().Query(QStringLiteral("qVMStrSettore"));
    q->Close();
    VarParam(q, "IdSettore", settore);
    TVarChiudi chiudi{q};
    q->Open();
    // Starts after the sector's full width, not after its trimmed text, so a short sector code
    // does not move the slots.
    qsizetype pos = lungSettore;
    for (; !q->Eof(); q->Next()) {
        // A negative width is raised to 0, because mid would take a negative length as the whole
        // rest of the code. A width of 0 gives an empty value and is reported as missing.
        const int lunghezza = std::max(0, InteroCampo(q, QStringLiteral("Lunghezza")));
        // With widths 2, 4 and 3, "ABRED S1" gives "RED" from position 2 and "S1" from position 6.
        // A code that ends early gives an empty text here, so the missing dimension is reported by
        // name.
        const QString valore = VarSenzaBlanchiFinali(IdVariante.mid(pos, lunghezza));
        if (valore.isEmpty()) {
            VarInforma(QStringLiteral("La dimensione <") + TestoCampo(q, QStringLiteral("DsDimensioneT")) +
                       QStringLiteral("> non è stata specificata"));
            return false;
        }
        TabStruttura->Append();
        TabStruttura->FieldByName(QStringLiteral("IdVariante"))->SetAsString(IdVariante);
        TabStruttura->FieldByName(QStringLiteral("NumSequenza"))->SetAsInteger(InteroCampo(q, QStringLiteral("NumSequenza")));
        TabStruttura->FieldByName(QStringLiteral("IdDimensioneT"))->SetAsString(TestoCampo(q, QStringLiteral("IdDimensioneT")));
        TabStruttura->FieldByName(QStringLiteral("IdDimensione"))->SetAsString(valore);
        TabStruttura->Post();
        // Moves on by the slot's width and not by the trimmed value's length, which would lose the
        // place after "RED ".
        pos += lunghezza;
    }
    return true;
}

// Tells whether the variant is linked to the product, and through Obsoleto whether it is out of
// use. An obsolete link still returns true, so callers have to look at both.
bool TDMIMBas::VMCheckProdottoVariante(const QString &IdProdotto, const QString &IdVariante, bool &Obsoleto)
{
    Obsoleto = false;
    // With either code empty there is nothing to check, and the pair passes.
    if (IdProdotto.isEmpty() || IdVariante.isEmpty())
        return true;
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(Database());
    q.SetSQL(QStringList{QStringLiteral("SELECT COUNT( IdProdotto ), MAX( FlUtilizzo )"),
                         QStringLiteral("FROM VariantiArticoli"),
                         QStringLiteral("WHERE IdProdotto = ") + QuotedStrN(IdProdotto) +
                             QStringLiteral(" AND IdVariante = ") + QuotedStr(IdVariante)});
    TVarChiudi chiudi{&q};
    q.Open();
    if (q.Eof())
        return false;
    // COUNT and MAX give one row even when no link exists: the count is then 0 and the maximum
    // null, so null must not be read as a state of use.
    TField *massimo = q.Fields().at(1);
    Obsoleto = !massimo->IsNull() && massimo->AsInteger() > 0;
    return q.Fields().at(0)->AsInteger() > 0;
}

// Goes from product to sector to the sector's size type and returns that type's structure. -1
// means some step was not found and leaves Titolo empty; 0 is a stored value and not a failure.
int TDMIMBas::VMTipoStrutturaSettoreProd(const QString &IdProdotto, QString &Titolo)
{
    Titolo.clear();
    TXlkTable *articoli = VarArticoli();
    if (!VarTrovaProdotto(articoli, IdProdotto))
        return -1;
    const QString settore = TestoCampo(articoli, QStringLiteral("IdSettore"));
    TXlkTable *settori = Datasets().Lookup(QStringLiteral("lkVMSettori"));
    if (settore.isEmpty() || !settori->Locate(QStringLiteral("IdSettore"), settore, {}))
        return -1;
    const QString tipo = TestoCampo(settori, QStringLiteral("IdDimensioneT"));
    TXlkTable *tipi = Datasets().Lookup(QStringLiteral("lkVMDimensioniT"));
    if (tipo.isEmpty() || !tipi->Locate(QStringLiteral("IdDimensioneT"), tipo, {}))
        return -1;
    Titolo = TestoCampo(tipi, QStringLiteral("Titolo"));
    return InteroCampo(tipi, QStringLiteral("FlTipoStruttura"));
}

// Finds the size at one position of the product's grid. The grid code alone is not enough: the
// search also needs the size type, which comes from the product's sector. Any step not found gives
// an empty text.
QString TDMIMBas::VMLeggiDimensioneD(const QString &IdProdotto, int NumSequenza)
{
    TXlkTable *articoli = VarArticoli();
    if (!VarTrovaProdotto(articoli, IdProdotto))
        return QString();
    const QString settore = TestoCampo(articoli, QStringLiteral("IdSettore"));
    const QString griglia = TestoCampo(articoli, QStringLiteral("IdDimensione"));
    TXlkTable *settori = Datasets().Lookup(QStringLiteral("lkVMSettori"));
    if (settore.isEmpty() || !settori->Locate(QStringLiteral("IdSettore"), settore, {}))
        return QString();
    const QString tipo = TestoCampo(settori, QStringLiteral("IdDimensioneT"));
    TXlkTable *taglie = Datasets().Lookup(QStringLiteral("lkVMDimensioniD"));
    if (!taglie->Locate(QStringLiteral("IdDimensioneT;IdDimensione;NumSequenza"),
                        QVariantList{tipo, griglia, NumSequenza}, {}))
        return QString();
    return TestoCampo(taglie, QStringLiteral("IdDimensioneD"));
}

// The opposite direction: from a size to its position. The product supplies only the size type,
// through its sector, while the grid is the one passed in IdTaglia and may differ from the
// product's own.
int TDMIMBas::VMGetPosizioneTaglia(const QString &IdProdotto, const QString &IdTaglia, const QString &IdDimensioneD)
{
    TXlkTable *articoli = VarArticoli();
    if (!VarTrovaProdotto(articoli, IdProdotto))
        return -1;
    const QString settore = TestoCampo(articoli, QStringLiteral("IdSettore"));
    TXlkTable *settori = Datasets().Lookup(QStringLiteral("lkVMSettori"));
    if (settore.isEmpty() || !settori->Locate(QStringLiteral("IdSettore"), settore, {}))
        return -1;
    TXQuery *q = Datasets().Query(QStringLiteral("qGetPosizioneTaglia"));
    q->Close();
    VarParam(q, "IdDimensioneT", TestoCampo(settori, QStringLiteral("IdDimensioneT")));
    VarParam(q, "IdDimensione", IdTaglia);
    VarParam(q, "IdDimensioneD", IdDimensioneD);
    TVarChiudi chiudi{q};
    q->Open();
    // Both no row and a null position mean that the size is not in the grid. They give -1, which a
    // caller must test before using the result as an index.
    if (q->Eof() || q->Fields().at(0)->IsNull())
        return -1;
    return q->Fields().at(0)->AsInteger();
}

// Fills the list by sequence number and returns the highest sequence, not the number of sizes.
// Rows 1, 2 and 4 return 4 and leave element 3 empty.
int TDMIMBas::LeggiDimensioniD(const QString &IdProdotto, const QString &IdDimensione,
                               std::array<QString, 21> &ElencoDimensioniD, bool ElencoCodici)
{
    ElencoDimensioniD.fill(QString());
    QString griglia = IdDimensione;
    QString tipo;
    TXlkTable *articoli = VarArticoli();
    if (VarTrovaProdotto(articoli, IdProdotto)) {
        // A grid passed by the caller goes before the product's own, which is used only when none
        // is given.
        if (griglia.isEmpty())
            griglia = TestoCampo(articoli, QStringLiteral("IdDimensione"));
        const QString settore = TestoCampo(articoli, QStringLiteral("IdSettore"));
        TXlkTable *settori = Datasets().Lookup(QStringLiteral("lkVMSettori"));
        if (!settore.isEmpty() && settori->Locate(QStringLiteral("IdSettore"), settore, {}))
            tipo = TestoCampo(settori, QStringLiteral("IdDimensioneT"));
    } else {
        // Without the product there is no sector and so no size type, so even a grid passed by the
        // caller cannot be read and the result is 0.
        griglia.clear();
    }
    if (griglia.isEmpty() || tipo.isEmpty())
        return 0;
    TXQuery *q = Datasets().Query(QStringLiteral("qDimensioniD"));
    q->Close();
    VarParam(q, "Tipo", tipo);
    VarParam(q, "Codice", griglia);
    TVarChiudi chiudi{q};
    q->Open();
    int massimo = 0;
    for (; !q->Eof(); q->Next()) {
        const int sequenza = InteroCampo(q, QStringLiteral("NumSequenza"));
        // Taken before the range test, so the result can exceed the last index of the list: a
        // sequence of 25 is returned as 25 although it has no element. Callers that loop up to the
        // result must stop at 20.
        massimo = std::max(massimo, sequenza);
        if (sequenza < 0 || sequenza >= int(ElencoDimensioniD.size()))
            continue;
        ElencoDimensioniD[sequenza] =
            TestoCampo(q, ElencoCodici ? QStringLiteral("IdDimensioneD") : QStringLiteral("DsDimensioneD"));
    }
    return massimo;
}

void TDMIMBas::ImpostaTitoliTaglieStampe(TBandaReport *RegioneStampa, const QString &IdNazioneTG,
                                         const QString &IdDimensione, const QString &IdProdotto,
                                         const QString &UserName)
{
    // A missing or hidden band is left as it is, and the query is not run.
    if (!RegioneStampa || !RegioneStampa->Visible)
        return;
    // The labels from 01 to 20 are emptied first. A product with fewer sizes than the one printed
    // before would otherwise keep the other's last titles.
    for (int i = 1; i <= VarMaxPosizioni; ++i)
        VarImpostaEtichetta(RegioneStampa, UserName + VarDueCifre(i), QString());
    TXQuery *q = Datasets().Query(QStringLiteral("qImpostaTaglia"));
    q->Close();
    VarParam(q, "IdNazioneTaglia", IdNazioneTG);
    VarParam(q, "IdDimensione", IdDimensione);
    VarParam(q, "IdProdotto", IdProdotto);
    TVarChiudi chiudi{q};
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TField *sequenza = q->FieldByName(QStringLiteral("NumSequenza"));
        // A product without a grid gives one row of nulls: nothing to title.
        if (sequenza->IsNull())
            continue;
        // The title for the requested country is preferred; where it is empty, the grid's own
        // description is printed.
        const QString nazionale = TestoCampo(q, QStringLiteral("DsDimensioneTaglia"));
        VarImpostaEtichetta(RegioneStampa, UserName + VarDueCifre(sequenza->AsInteger()),
                            nazionale.isEmpty() ? TestoCampo(q, QStringLiteral("DsDimensioneD")) : nazionale);
    }
}

QString TDMIMBas::FormattaQtaTaglieStampe(double Qta)
{
    // Infinity and NaN print as an empty cell, since they have no digits to format.
    if (!std::isfinite(Qta))
        return QString();
    try {
        // Whole pieces with thousands grouped; the final 0 in the pattern makes a quantity of zero
        // print as "0" and not as an empty text. A formatting error gives an empty text, so one
        // bad quantity does not stop the print.
        return FormatFloat(QStringLiteral("#,##0"), Qta);
    } catch (const std::exception &) {
        return QString();
    }
}
