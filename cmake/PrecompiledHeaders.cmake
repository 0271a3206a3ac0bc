# Headers that nearly every file of a target includes, compiled once per target
# instead of once per file (target_precompile_headers). A header belongs here
# when most files of its target read it anyway: each one added makes every
# compile load a larger precompiled header, so rarely used headers stay out.
set(BW_PCH_STD
  <algorithm> <atomic> <cmath> <cstdint> <functional> <memory> <mutex>
  <optional> <string> <vector>)

set(BW_PCH_DESKTOP ${BW_PCH_STD}
  <QString> <QStringList> <QList> <QHash> <QMap> <QVariant> <QObject>
  <QTimer> <QFile> <QDir> <QFileInfo> <QDateTime> <QRegularExpression>
  <QMutex> <QCoreApplication> <QApplication> <QWidget> <QPainter>
  <QLabel> <QPushButton> <QDialog> <QMainWindow> <QLineEdit> <QComboBox>
  <QMenu> <QAction> <QBoxLayout> <QCheckBox> <QMessageBox> <QMouseEvent>
  <QPaintEvent>)

set(BW_PCH_DESKTOP_TESTS ${BW_PCH_DESKTOP}
  <gtest/gtest.h> <gmock/gmock.h> <QTest> <QSignalSpy> <QTemporaryDir>)

# The helper's C-style library keeps to the C and C++ runtime and its own
# libraries; its files are small, so its set is small too.
set(BW_PCH_HELPER
  <cerrno> <cstdarg> <cstdint> <cstdio> <cstdlib> <cstring> <string>
  <vector> <sqlite3.h> <zlib.h>)

set(BW_PCH_HELPER_TESTS ${BW_PCH_HELPER} <gtest/gtest.h> <gmock/gmock.h>)

# Compile definitions whose values are absolute paths of this clone go only to
# the files that name them: on every other file the command line stays the
# same in any clone, so the compiler cache serves them across clones.
#   bw_path_definitions_where_used(SOURCES a.cpp b.cpp DEFINITIONS NAME="value" ...)
function(bw_path_definitions_where_used)
  cmake_parse_arguments(arg "" "" "SOURCES;DEFINITIONS" ${ARGN})
  foreach(src ${arg_SOURCES})
    foreach(definition ${arg_DEFINITIONS})
      string(REGEX REPLACE "=.*" "" name "${definition}")
      file(STRINGS ${src} uses REGEX "${name}")
      if(uses)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
      endif()
    endforeach()
  endforeach()
endfunction()
