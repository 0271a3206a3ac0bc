# clang's own way of naming the precompiled header hides its path behind
# -Xclang, where the compiler cache can't see it is a path below the base
# folder; a plain -include names the same header, and clang then takes its
# ".pch" beside it. So one clone's precompiled compiles serve another. The
# header is made without file dates: a clone's files are all newer. It holds
# the text of every header it was made from: a header the cache serves names
# the files of the clone that made it, and once that clone is deleted clang
# would refuse it ("could not find file ... referenced by AST file").
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -fno-pch-timestamp -include <PCH_HEADER>)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files
      -Xclang -emit-pch -include <PCH_HEADER> -x c++-header)
endif()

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
# the files that name them, directly or in a header of the repository they
# include: on every other file the command line stays the same in any clone,
# so the compiler cache serves them across clones.
#   bw_path_definitions_where_used(SOURCES a.cpp b.cpp DEFINITIONS NAME="value" ...)
function(bw_path_definitions_where_used)
  cmake_parse_arguments(arg "" "" "SOURCES;DEFINITIONS" ${ARGN})
  set(names "")
  foreach(definition ${arg_DEFINITIONS})
    string(REGEX REPLACE "=.*" "" name "${definition}")
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "|" any_name)
  foreach(src ${arg_SOURCES})
    get_filename_component(src_dir ${src} DIRECTORY)
    set(texts ${src})
    file(STRINGS ${src} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      foreach(candidate ${src_dir}/${header} ${CMAKE_SOURCE_DIR}/${header})
        if(EXISTS ${candidate})
          list(APPEND texts ${candidate})
          break()
        endif()
      endforeach()
    endforeach()
    set(used "")
    foreach(text ${texts})
      file(STRINGS ${text} uses REGEX "${any_name}")
      list(APPEND used ${uses})
    endforeach()
    foreach(definition ${arg_DEFINITIONS})
      string(REGEX REPLACE "=.*" "" name "${definition}")
      string(FIND "${used}" "${name}" at)
      if(NOT at EQUAL -1)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS "${definition}")
      endif()
    endforeach()
  endforeach()
endfunction()
