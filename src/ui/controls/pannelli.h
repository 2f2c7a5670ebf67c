#pragma once
// Panel and scroll box that take their parent's background, and the push button drawn by the
// system (the mini help's buttons).

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QScrollArea>

class TXZEVPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool XColoreAutomatico READ XColoreAutomatico WRITE SetXColoreAutomatico)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)

  public:
    explicit TXZEVPanel(QWidget *parent = nullptr);
    bool XColoreAutomatico() const { return FXColoreAutomatico; }
    void SetXColoreAutomatico(bool v);
    // The panel's own colour, painted while XColoreAutomatico is off.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &c);

  protected:
    bool event(QEvent *e) override;

  private:
    void AggiornaSfondo();
    bool FXColoreAutomatico = true;
    QColor FColor;
};

class TXZEVScrollBox : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(bool XColoreAutomatico READ XColoreAutomatico WRITE SetXColoreAutomatico)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)

  public:
    explicit TXZEVScrollBox(QWidget *parent = nullptr);
    bool XColoreAutomatico() const { return FXColoreAutomatico; }
    void SetXColoreAutomatico(bool v);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &c);
    // The content widget, created with the box; children go on it.
    QWidget *Contenuto() const { return widget(); }

  protected:
    bool event(QEvent *e) override;

  private:
    void AggiornaSfondo();
    bool FXColoreAutomatico = true;
    QColor FColor;
};

class TKPulsante : public QAbstractButton
{
    Q_OBJECT

  public:
    explicit TKPulsante(QWidget *parent = nullptr);
    explicit TKPulsante(const QString &caption, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(85, 25); }

  protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

  private:
    QColor ColoreGenitore() const;
};
