#pragma once
// A small in-memory table behind a system data source, for the controls' tests.

#include "data/client_dataset.h"
#include "data/field_data_link.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

struct TDatiProva {
    TXCustomClientDataSet Tabella;
    TXDataSource Sorgente;

    explicit TDatiProva(int righe = 5)
    {
        Tabella.FieldDefs.Add(QStringLiteral("Id"), ftInteger);
        Tabella.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 20);
        Tabella.CreateDataSet();
        for (int i = 1; i <= righe; ++i)
            Tabella.AppendRecord({i, QStringLiteral("Riga %1").arg(i)});
        Tabella.First();
        Sorgente.SetDataSet(&Tabella);
    }
    int Id() const { return Tabella.FieldByName(QStringLiteral("Id"))->AsInteger(); }
};

// Shows a window and waits until it holds the focus, so that keys reach the focused control.
inline bool MostraEAttiva(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// The plainest data-aware edit: shows its field, asks for edit mode before a typed character,
// writes on exit, and refuses the exit when the test's check says so.
class TEditLegato : public QLineEdit, public IUscitaControllo {
public:
    TEditLegato(TDataSource *ds, const QString &campo, QWidget *parent) : QLineEdit(parent)
    {
        Link.OnDataChange = [this] { setText(Link.Field() ? Link.Field()->AsString() : QString()); };
        Link.OnUpdateData = [this] { Link.Field()->SetAsString(text()); };
        Link.SetFieldName(campo);
        Link.SetDataSource(ds);
    }
    TFieldDataLink Link;
    std::function<bool(const QString &)> Valida;

    bool EseguiUscita() override
    {
        if (Valida && !Valida(text())) {
            selectAll();
            return false;
        }
        Link.UpdateRecord();
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool carattere = !e->text().isEmpty() && e->text()[0].isPrint();
        if (carattere && !Link.Edit())
            return;
        QLineEdit::keyPressEvent(e);
        if (carattere)
            Link.Modified();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        ProteggiEvento([this] { EseguiUscita(); });
    }
};
