#pragma once
// The CRM's 24 x 24 pictures of its trees (users, groups, agents, cases), drawn by the program
// from simple shapes, by index: 0 user, 1 administrator, 2 group, 3 agent, 4 agenda resource,
// 5 attachment, 6 case, 7 document, 8 e-mail, 9 appointment.

#include <QImage>
#include <QList>

enum TImmagineCRM {
    icUtente,
    icAmministratore,
    icGruppo,
    icAgente,
    icRisorsa,
    icAllegato,
    icPratica,
    icDocumento,
    icEmail,
    icAppuntamento,
    NumImmaginiCRM
};

// Drawn once; transparent ground, premultiplied ARGB.
const QList<QImage> &ImmaginiCRM24();
