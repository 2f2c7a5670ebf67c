#pragma once
// Edits not bound to a field: plain text with search, maintenance and navigation, date entry and
// number entry.

#include "base/tdatetime.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;

class TKCustomEdit : public QLineEdit, public IUscitaControllo, public IControlloTK
{
    Q_OBJECT
    Q_PROPERTY(QString KHint READ KHint WRITE SetKHint)
    Q_PROPERTY(QString Aiuto READ Aiuto WRITE SetAiuto)
    Q_PROPERTY(QString ManutenzioneS READ ManutenzioneS WRITE SetManutenzioneS)
    Q_PROPERTY(QString RicercaCampo READ RicercaCampo WRITE SetRicercaCampo)

  public:
    explicit TKCustomEdit(QWidget *parent = nullptr);
    ~TKCustomEdit() override;

    QString KHint() const { return FRegole.KHint; }
    void SetKHint(const QString &h) { FRegole.KHint = h; }
    QString Aiuto() const { return FRegole.Aiuto; }
    void SetAiuto(const QString &a) { FRegole.Aiuto = a; }
    QString ManutenzioneS() const { return FRegole.ManutenzioneS; }
    void SetManutenzioneS(const QString &m) { FRegole.ManutenzioneS = m; }
    QString RicercaCampo() const { return FRicercaCampo; }
    void SetRicercaCampo(const QString &c) { FRicercaCampo = c; }
    TRicerca *Ricerca() const { return FRegole.Ricerca(); }
    // The menu item Ctrl+W clicks; it wins over ManutenzioneS.
    QAction *Manutenzione() const { return FRegole.Manutenzione; }
    void SetManutenzione(QAction *a) { FRegole.Manutenzione = a; }
    TRegoleTK &Regole() { return FRegole; }
    // After a choice in a search: one "column=value" entry per column of the chosen row.
    QStringList RetRicerca;

    // The form adds a condition to the search (Sender, WHERE text).
    TRicercaEvent OnRicerca;
    std::function<void(QObject *)> OnEndRicerca;

    // Set-up after the form is built: colour and tab stop saved, read-only look.
    void Loaded();
    void EseguiLoaded(bool forza = false);
    void kSetReadOnly(bool on);
    // Order 0 by code, 1 by description.
    virtual void EseguiRicerca(int ordine);
    virtual void EseguiRicercaData() {}
    void EseguiManutenzione();
    void EseguiNavigazione();
    // 1 help, 2 search, 3 maintenance, 4 navigation.
    void EventiInterni(int comando) override;
    void AnnunciaPulsanti() override { FRegole.AnnunciaPulsanti(); }

    bool EseguiUscita() override;

  protected:
    // The control's own check on leaving: rewrites the text, throws on a bad value.
    virtual void UscitaTesto() {}
    // Entering the control, before the platform's entry.
    virtual void EntrataTesto() {}
    // A printable character typed, possibly replaced: false when refused (beep, dropped).
    virtual bool FiltraCarattere(QChar &) { return true; }
    // A key of the control's own besides the family's (taken before the shortcuts).
    virtual bool TastoAggiuntivo(const QKeyEvent *) const { return false; }
    virtual void EseguiTastoAggiuntivo(const QKeyEvent *) {}
    // The search key: the calendar on a date edit.
    virtual bool RicercaIsData() const { return false; }
    // The alignment painted while the control has no focus.
    void ImpostaAllineamentoSenzaFuoco(Qt::Alignment a);
    Qt::Alignment AllineamentoSenzaFuoco() const { return FAllineamento; }

    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

  private:
    // The action of one of the family's keys; false when the key is not the control's.
    bool EseguiTasto(const QKeyEvent *e, bool esegui);
    TRegoleTK FRegole;
    QString FRicercaCampo;
    Qt::Alignment FAllineamento = Qt::AlignLeft;
    bool FXLoaded = false;
    bool FInUscita = false;
};

// Publishes the edit: the class name forms refer to.
class TKEdit : public TKCustomEdit
{
    Q_OBJECT

  public:
    using TKCustomEdit::TKCustomEdit;
};

class TDataEdit : public TKCustomEdit
{
    Q_OBJECT
    Q_PROPERTY(int Formato READ FormatoInt WRITE SetFormatoInt)
    Q_PROPERTY(bool AccettaNulla READ AccettaNulla WRITE SetAccettaNulla)

  public:
    explicit TDataEdit(QWidget *parent = nullptr);
    TDataEditFormat Formato() const { return FFormato; }
    void SetFormato(TDataEditFormat f);
    bool AccettaNulla() const { return FAccettaNulla; }
    void SetAccettaNulla(bool a) { FAccettaNulla = a; }
    Qt::Alignment Alignment() const { return AllineamentoSenzaFuoco(); }
    void SetAlignment(Qt::Alignment a) { ImpostaAllineamentoSenzaFuoco(a); }
    // The text read as a date; an empty text throws the conversion error.
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime d);
    // The calendar on the edit's date (today when it holds none).
    void EseguiRicercaData() override;
    void EseguiRicerca(int) override { EseguiRicercaData(); }

  protected:
    void UscitaTesto() override;
    bool FiltraCarattere(QChar &c) override;
    bool RicercaIsData() const override { return true; }

  private:
    int FormatoInt() const { return FFormato; }
    void SetFormatoInt(int f) { SetFormato(TDataEditFormat(f)); }
    TDataEditFormat FFormato = deDefault;
    bool FAccettaNulla = false;
};

class TNumEdit : public TKCustomEdit
{
    Q_OBJECT
    Q_PROPERTY(int Formato READ FormatoInt WRITE SetFormatoInt)
    Q_PROPERTY(int Decimali READ Decimali WRITE SetDecimali)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)

  public:
    explicit TNumEdit(QWidget *parent = nullptr);
    TNumEditFormat Formato() const { return FFormato; }
    void SetFormato(TNumEditFormat f);
    int Decimali() const { return FDecimali; }
    void SetDecimali(int d);
    // Both 0: no range.
    int MinValue() const { return FMinValue; }
    void SetMinValue(int v) { FMinValue = v; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v) { FMaxValue = v; }
    Qt::Alignment Alignment() const { return AllineamentoSenzaFuoco(); }
    void SetAlignment(Qt::Alignment a) { ImpostaAllineamentoSenzaFuoco(a); }
    // 0 for an empty text; a text that is no number throws the conversion error.
    double AsFloat() const;
    // AsFloat rounded to the nearest integer, halves to the even neighbour.
    int AsInteger() const;
    void SetAsFloat(double v);

  protected:
    void EntrataTesto() override;
    void UscitaTesto() override;
    bool FiltraCarattere(QChar &c) override;
    bool TastoAggiuntivo(const QKeyEvent *e) const override;
    void EseguiTastoAggiuntivo(const QKeyEvent *e) override;

  private:
    int FormatoInt() const { return FFormato; }
    void SetFormatoInt(int f) { SetFormato(TNumEditFormat(f)); }
    TNumEditFormat FFormato = neIntero;
    int FDecimali = 0;
    int FMinValue = 0;
    int FMaxValue = 0;
};
