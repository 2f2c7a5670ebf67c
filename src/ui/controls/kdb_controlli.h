/*
 * Declares the data-bound controls of the family and the label that links to a maintenance form.
 * Each control holds a TRegoleTK by value, and its KHint and Aiuto properties read and write
 * straight through to it, so there is no second copy to keep in step. The check box, memo and
 * lookup combo inherit their field link from their TDB base, while TKComboBox sits on a plain
 * QComboBox and carries its own. Callers can reach the controls through IControlloTK without
 * knowing the class. TKLabel stands outside that interface and works from the control set as its
 * focus control.
 */
#pragma once
// The family's lookup combo, coded-value combo, check box and memo, and the field label that opens
// the maintenance form of its control's field.

#include "ui/controls/db_controlli.h"
#include "ui/controls/regole_tk.h"

#include <QCursor>
#include <QLabel>

class QAction;

// The smallest member of the family: it has hint and help, but no properties for search,
// maintenance or protection level.
class TKDBCheckBox : public TDBCheckBox, public IControlloTK
{
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)

  public:
    explicit TKDBCheckBox(QWidget *parent = nullptr);
    ~TKDBCheckBox() override;
    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }

    // Declared here and not in IControlloTK's overrides, so code that wants to force a reload must
    // know the concrete class.
    void Loaded();
    void EseguiLoaded(bool forza = false);
    // Only the tab stop: a check box keeps its colour.
    void kSetReadOnly(bool on);
    // EseguiEventoInterno arrives here after a cast to IControlloTK, so a caller can send a
    // command number to a widget without knowing its class.
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void ActiveChange() override;

  private:
    // Held by value: it is still usable in the body of the destructor, but already gone when the
    // TDBCheckBox destructor runs.
    TRegoleTK FRegole;
    // TKDBEdit has a pair with the same names: there FLoadedEseguito says that Loaded has run, and
    // FXLoaded that it also found a field and went on to read the dictionary.
    bool FLoadedEseguito = false;
    bool FXLoaded = false;
};

// Shaped like the check box, with one more flag for the read-only look.
class TKDBMemo : public TDBMemo, public IControlloTK
{
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)

  public:
    explicit TKDBMemo(QWidget *parent = nullptr);
    ~TKDBMemo() override;
    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }

    void Loaded();
    void EseguiLoaded(bool forza = false);
    void kSetReadOnly(bool on);
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void ActiveChange() override;

  private:
    TRegoleTK FRegole;
    bool FLoadedEseguito = false;
    bool FXLoaded = false;
    bool FAspettoSolaLettura = false;
};

// A combo box over a field with its own field link: Items shows, Values stores.
class TKComboBox : public QComboBox, public IUscitaControllo, public IControlloTK
{
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int Style READ StyleIntero WRITE SetStyleIntero)

  public:
    // The order matters. StileLista takes csDropDownList and what follows it as lists, and
    // SetStyleIntero uses the first and last names as the limits of the valid range. A new typing
    // style must go before csDropDownList, and a new last style needs the limit in SetStyleIntero
    // moved.
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

    explicit TKComboBox(QWidget *parent = nullptr);
    // Born with its style: a list made a list at once never builds the typing box it would drop.
    TKComboBox(TComboBoxStyle stile, QWidget *parent);
    ~TKComboBox() override;

    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }
    QStringList Values() const { return FValues; }
    void SetValues(const QStringList &v);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    // Source, field name and read-only state live in the link alone; the combo keeps no copies
    // that could drift from it.
    TDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *ds) { FDataLink.SetDataSource(ds); }
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &campo) { FDataLink.SetFieldName(campo); }
    TField *Field() const { return FDataLink.Field(); }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool r) { FDataLink.SetReadOnly(r); }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle s);
    // Hands out the combo's own link, so the reference must not outlive the combo and a change
    // made through it acts on the combo directly.
    TFieldDataLink &DataLink() { return FDataLink; }
    // The value the combo writes: the selected item's stored value for the list styles, else the text.
    QString ValoreCorrente() const;

    void Loaded();
    void EseguiLoaded(bool forza = false);
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override;
    bool EseguiUscita() override;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void showPopup() override;
    bool eventFilter(QObject *o, QEvent *e) override;

  private:
    // The combo's own handling of a key (also of its edit line); true when the key stops here.
    bool TastoFermato(QKeyEvent *e);
    // With the enum as it stands, values 2, 3 and 4 are lists, while 0 and 1 let the user type.
    bool StileLista() const { return FStyle >= csDropDownList; }
    int StyleIntero() const { return FStyle; }
    // The Style property travels as a plain int, so the range is checked before the cast: 3 gives
    // csOwnerDrawFixed, while 7 or -1 falls back to csDropDown.
    void SetStyleIntero(int s) { SetStyle(s >= csDropDown && s <= csOwnerDrawVariable ? TComboBoxStyle(s) : csDropDown); }
    void DataChange();
    void UpdateData();
    bool IniziaModifica();
    void Cambiato();
    // QComboBox knows nothing of datasets, so this class has no ActiveChange to override as its
    // siblings do; its tie to the field is this link.
    TFieldDataLink FDataLink;
    TRegoleTK FRegole;
    QStringList FValues;
    TComboBoxStyle FStyle = csDropDown;
    bool FCaricando = false;
    bool FLoadedEseguito = false;
    bool FXLoaded = false;
    bool FInUscita = false;
};

// Adds search, maintenance, navigation and protection to the lookup combo. The settings for
// maintenance and protection level sit in FRegole, while the protection in force is kept here in
// FProtCampo.
class TKDBLUCombo : public TDBLookupComboBox, public IControlloTK
{
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)
    Q_PROPERTY(QString ManutenzioneS READ ManutenzioneS WRITE SetManutenzioneS)
    Q_PROPERTY(int Protezione READ Protezione WRITE SetProtezione)

  public:
    explicit TKDBLUCombo(QWidget *parent = nullptr);
    ~TKDBLUCombo() override;

    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }
    QString ManutenzioneS() const { return FRegole.ManutenzioneS; }
    void SetManutenzioneS(const QString &m) { FRegole.ManutenzioneS = m; }
    // Maintenance can be given as an action here or as text in ManutenzioneS; only the text is a
    // Qt property.
    QAction *Manutenzione() const { return FRegole.Manutenzione; }
    void SetManutenzione(QAction *a) { FRegole.Manutenzione = a; }
    int Protezione() const { return FRegole.Protezione; }
    void SetProtezione(int p) { FRegole.Protezione = p; }
    TRicerca *Ricerca() const { return FRegole.Ricerca(); }
    // A reference into the control: changes take effect on its own rules, and it must not be kept
    // after the control is destroyed.
    TRegoleTK &Regole() { return FRegole; }
    TProtCampo ProtCampo() const { return FProtCampo; }
    void SetProtCampo(TProtCampo p);
    bool XLoaded() const { return FXLoaded; }

    void Loaded();
    void EseguiLoaded(bool forza = false);
    void kSetReadOnly(bool on);
    // Commands; errors go on to the caller.
    void EseguiRicerca(int ordine);
    void EseguiManutenzione();
    void EseguiNavigazione();
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override { FRegole.AnnunciaPulsanti(); }
    // ImpostaFormatiControlli calls this through IControlloTK while it walks a form's widgets.
    void ApplicaLivelloProtezione(int livello) override;

    // These hooks may be unset. Calling an empty std::function throws, so test each one before
    // use.
    TRicercaEvent OnRicerca;
    std::function<void(QObject *)> OnEndRicerca;
    TApplicaFiltroRicercaEvent OnApplicaFiltroRicerca;

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void ActiveChange() override;

  private:
    // Same signature as in TKDBEdit, where esegui false only asks whether the key belongs to the
    // control and runs nothing.
    bool EseguiTasto(const QKeyEvent *e, bool esegui);
    QString ChiaveTesto() const;
    TRegoleTK FRegole;
    TProtCampo FProtCampo = pNessuna;
    bool FXLoaded = false;
    bool FLoadedEseguito = false;
};

// The cursor of the label links: the screen's hand cursor, the platform's until the shell loads its own.
QCursor CursoreLink();
// The hint a label with a link takes when it has none.
QString HintManutenzioneLabel();

// A label that can act as a link. FLink holds whether it is one at present, and HaLink reports it.
class TKLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool XColoreAutomatico READ XColoreAutomatico WRITE SetXColoreAutomatico)
    Q_PROPERTY(QWidget *FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

  public:
    explicit TKLabel(QWidget *parent = nullptr);
    explicit TKLabel(const QString &testo, QWidget *parent = nullptr);

    bool XColoreAutomatico() const { return FXColoreAutomatico; }
    void SetXColoreAutomatico(bool v);
    // Kept as the QLabel buddy, so an ampersand in the text gives a shortcut to that control, and
    // the pointer turns null when the control is destroyed.
    QWidget *FocusControl() const { return buddy(); }
    void SetFocusControl(QWidget *w);
    // "short|long": tool tip and status tip.
    QString Hint() const { return FHint; }
    void SetHint(const QString &h);
    // The label's own click handler (it makes a link too).
    std::function<void(TKLabel *)> OnClick;

    // Follows the maintenance of the focus control; shows the link when there is one.
    void AggiornaLink();
    bool HaLink() const { return FLink; }
    // Only refreshes the link, so it can be called again after the focus control or its
    // maintenance changes.
    void Loaded() { AggiornaLink(); }

  protected:
    bool event(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

  private:
    void Sottolinea(bool on);
    void Clicca();
    bool FXColoreAutomatico = true;
    QString FHint;
    // The label does not own the action. The QPointer turns null if the action is deleted first,
    // so test it before use.
    QPointer<QAction> FManutenzione;
    QString FManutenzioneS;
    bool FLink = false;
    bool FLoadedEseguito = false;
};
