/*
 * Gives the dataset engine its shared vocabulary. Field types decide how values are stored and
 * bound; states tell whether a record is being edited. On saving, the update kind picks the SQL
 * statement, while update mode and provider flags choose the columns that find the row.
 */
#pragma once
// Enumerations of the dataset engine.

#include <QFlags>

// Numbers jump from 18 (ftFmtMemo) to 24 and end at 51, so an array indexed by type needs 52
// entries.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftWideString = 24, ftLargeint = 25, ftVariant = 29, ftTimeStamp = 35, ftFMTBcd = 36,
    ftWideMemo = 39, ftSingle = 51
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue,
    dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
// Not castable from TUpdateStatus: 1 is usModified there but ukInsert here.
enum TUpdateKind { ukModify, ukInsert, ukDelete };
// With key fields, upWhereAll and upWhereChanged act alike: an update matches the key plus the old
// values of changed, comparable columns.
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };
enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
enum TDataAction { daFail, daAbort, daRetry };

// Separate bits: clearing pfInUpdate and pfInWhere from 7 leaves 4, pfInKey.
enum TProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderFlags)

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8, ixExpression = 16 };
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// Notifications a dataset sends to its data links.
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl,
    deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

// The record navigator's buttons, in the platform's order.
enum TNavigateBtn {
    nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh, nbApplyUpdates,
    nbCancelUpdates
};

bool IsTipoNumerico(TFieldType t);
bool IsTipoTesto(TFieldType t);
bool IsTipoData(TFieldType t);
bool IsTipoBlob(TFieldType t);
