# Precompiled headers: the standard library, Qt and GoogleTest headers that most units include,
# parsed once instead of once per unit. Each level adds to the one before. GCC takes a precompiled
# header only where every definition it was made with is present alike, so a level's headers are
# made with the fewest definitions; the targets that reuse them may add only ones these headers never
# read (Qt's module macros, read only by QtTest's headers, are alike on the QtTest level).
set(KP7_PCH_CORE
    <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QLocale> <QMap> <QObject> <QPointer> <QRegularExpression> <QSet> <QSettings> <QString>
    <QStringList> <QTemporaryDir> <QTimer> <QVariant>)
set(KP7_PCH_SQL ${KP7_PCH_CORE} <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(KP7_PCH_WIDGETS ${KP7_PCH_SQL}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QHeaderView> <QKeyEvent>
    <QLabel> <QLineEdit> <QListWidget> <QMdiArea> <QMdiSubWindow> <QMenu> <QPainter> <QPlainTextEdit>
    <QPushButton> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(KP7_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# kp7_precompila(<CORE|SQL|WIDGETS> [GTEST] [QTEST] targets...)
# The headers of a level are compiled once, by a holder library of one empty unit that links only
# what the level needs (so its definitions are the fewest), and every target named reuses them.
function(kp7_precompila livello)
  set(_intestazioni ${KP7_PCH_${livello}})
  set(_bersagli ${ARGN})
  set(_librerie)
  if(livello STREQUAL "CORE")
    list(APPEND _librerie Qt6::Core)
  elseif(livello STREQUAL "SQL")
    list(APPEND _librerie Qt6::Core Qt6::Sql)
  else()
    list(APPEND _librerie Qt6::Widgets Qt6::Sql)
  endif()
  string(TOLOWER "kp7_pch_${livello}" _titolare)
  if("GTEST" IN_LIST _bersagli)
    list(REMOVE_ITEM _bersagli GTEST)
    list(APPEND _intestazioni ${KP7_PCH_GTEST})
    # The tests' support library brings the network module to every test.
    list(APPEND _librerie GTest::gtest GTest::gmock Qt6::Network)
    string(APPEND _titolare "_gtest")
  endif()
  if("QTEST" IN_LIST _bersagli)
    list(REMOVE_ITEM _bersagli QTEST)
    list(APPEND _intestazioni <QTest>)
    list(APPEND _librerie Qt6::Test)
    string(APPEND _titolare "_qtest")
  endif()
  set(_vuota ${CMAKE_CURRENT_BINARY_DIR}/${_titolare}.cpp)
  file(WRITE ${_vuota} "")
  add_library(${_titolare} OBJECT ${_vuota})
  set_target_properties(${_titolare} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_link_libraries(${_titolare} PRIVATE ${_librerie})
  target_precompile_headers(${_titolare} PRIVATE ${_intestazioni})
  foreach(_t IN LISTS _bersagli)
    target_precompile_headers(${_t} REUSE_FROM ${_titolare})
  endforeach()
endfunction()
