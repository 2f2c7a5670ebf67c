#pragma once
// A panel a form shows as a small movable window of its own, closed by Esc (without saving) and
// F10 (saving); and the manager of a progress bar that stops a cancelled operation.

#include <QFrame>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;

using TXOnDisattivaEvent = std::function<void(QObject *Sender, bool Salva)>;

// The frame around a shown panel: it stays inside its parent while the user drags it.
class TXPanelMoving : public QFrame {
    Q_OBJECT

public:
    explicit TXPanelMoving(QWidget *parent);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool Trascina(QEvent *e);
    QPoint FPresa;
    bool FTrascina = false;
    friend class TXPanel;
};

class TXPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QWidget *RelativoA MEMBER RelativoA)
    Q_PROPERTY(QString Titolo MEMBER Titolo)
    Q_PROPERTY(bool UsaF10 MEMBER UsaF10)
    Q_PROPERTY(bool UsaESC MEMBER UsaESC)

public:
    explicit TXPanel(QWidget *parent = nullptr);
    ~TXPanel() override;

    QPointer<QWidget> RelativoA;
    QString Titolo;
    bool UsaF10 = true;
    bool UsaESC = true;
    std::function<void(QObject *Sender)> OnAttiva;
    TXOnDisattivaEvent OnPrimaDiDisattiva;
    TXOnDisattivaEvent OnDisattiva;

    void Attiva();
    void Disattiva(bool Salva);
    bool Attivo() const { return PanelParent != nullptr; }

    // While shown.
    QPointer<TXPanelMoving> PanelParent;
    QLabel *LabelTitolo = nullptr;
    QMenu *FPopMenu = nullptr;
    QAction *FItemESC = nullptr, *FItemF10 = nullptr, *FItemALTF4 = nullptr;
    QFrame *ShapeL = nullptr, *ShapeT = nullptr, *ShapeR = nullptr, *ShapeB = nullptr;
    QPointer<QWidget> ControlloAttivo;

private:
    QPointer<QWidget> FGenitore;
};

class TXProgressManager {
public:
    TXProgressManager();
    virtual ~TXProgressManager() = default;

    // Copies every field of the other manager.
    virtual void CreateClone(const TXProgressManager &altro);
    // Not running, not terminated, no text, position 0 of 100.
    virtual void Clear();
    virtual void ImpostaProgressBar(int posizione, int valoreMax);
    virtual void ImpostaProgressBar(const QString &testo, int posizione, int valoreMax);
    virtual void AvanzaProgressBar();

    QString Testo() const { return FEtichettaText; }
    void SetTesto(const QString &t);
    QString SubTesto() const { return FEtichettaSubText; }
    void SetSubTesto(const QString &t);
    bool InEsecuzione() const { return FInEsecuzione; }
    void SetInEsecuzione(bool v);

    QPointer<QLabel> FEtichetta;
    QPointer<QProgressBar> FProgressBar;
    QString FEtichettaText;
    QString FEtichettaSubText;
    bool FGestioneTerminato = false;
    bool FInEsecuzione = false;
    bool FTerminato = false;
    QString FTerminatoRaiseText;

private:
    // Raises when cancellation is honoured and the running operation was terminated.
    void ControllaTerminato() const;
    int FPosizione = 0;
    int FMassimo = 100;
};
