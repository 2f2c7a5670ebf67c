#pragma once

#include <QString>

class QWidget;
class TDataSource;
class TXDatabase;
class TXMemTable;
struct TControlloConfig;

// The data-aware control of one laid-out configuration entry, bound to its field. A colour entry gets
// the lookup combo: the users' dialog puts its own colour picker there instead.
QWidget *CreaControlloConfig(const TControlloConfig &k, QWidget *genitore, TDataSource *ds, TXMemTable &tabella);

// The description shown beside a code: the code goes into the statement quoted or as an SQL number,
// never as typed. Raises when the statement cannot be made or run; no row gives an empty text.
QString DescrizioneCodiceConfig(TXDatabase *db, const QString &sqlDescrizione, const QString &valore, bool testo);
