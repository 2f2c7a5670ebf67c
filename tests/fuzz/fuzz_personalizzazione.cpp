// Customisation files of forms: any XML laid over a small form of labels, edits, a button, a check
// box and a panel. Properties are set by name from outside text (sizes, fonts, parents, enums): the
// form must survive it and still be freed whole.
#include "comune_fuzz.h"
#include "ui/forms/personalizzazione.h"
#include "ui_scriptata.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {
QWidget *Nuovo(QWidget *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    static const QString file = CartellaFuzz(QStringLiteral("forms")) + QStringLiteral("TFFuzz.xml");
    ScriviFileFuzz(file, QByteArray(reinterpret_cast<const char *>(dati), qsizetype(dimensione)));
    UiScriptata ui;
    QWidget form;
    form.setObjectName(QStringLiteral("FFuzz"));
    form.resize(400, 300);
    QWidget *pannello = Nuovo(new QFrame(&form), "Pannello");
    Nuovo(new QLabel(QStringLiteral("Codice"), &form), "lCodice");
    Nuovo(new QLineEdit(pannello), "eCodice");
    Nuovo(new QPushButton(QStringLiteral("Ok"), pannello), "btOk");
    Nuovo(new QCheckBox(QStringLiteral("Attivo"), &form), "cbAttivo");
    ApplicaFilePersonalizzazione(&form, file);
    // A component given its own form as parent, or another odd reparenting, must leave a tree.
    for (QWidget *w : form.findChildren<QWidget *>())
        FUZZ_VERIFICA(w != &form, w->objectName());
    return 0;
}
