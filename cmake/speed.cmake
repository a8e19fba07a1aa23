# Build speed: a faster linker when the machine has one, and precompiled Qt headers that
# are compiled once for the core library, once for the windows and once for the tests.

# Debug information is a third of what compiling costs and most of what linking costs; a
# build that is only tested and thrown away (the CI run) goes without it.
option(VELMORA_DEBUG_INFO "Compile with debug information (RelWithDebInfo, Debug)" ON)
if(NOT VELMORA_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-g0)
endif()

# The linker: mold, else lld (Debian's packages), else the compiler's default.
option(VELMORA_FAST_LINKER "Link with mold or lld when found" ON)
if(VELMORA_FAST_LINKER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(VELMORA_MOLD mold)
  find_program(VELMORA_LLD ld.lld)
  if(VELMORA_MOLD)
    set(VELMORA_LINKER mold)
  elseif(VELMORA_LLD)
    set(VELMORA_LINKER lld)
  endif()
  if(VELMORA_LINKER)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${VELMORA_LINKER})
    check_cxx_source_compiles("int main() { return 0; }" VELMORA_LINKER_WORKS_${VELMORA_LINKER})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(VELMORA_LINKER_WORKS_${VELMORA_LINKER})
      add_link_options(-fuse-ld=${VELMORA_LINKER})
      message(STATUS "Linker: ${VELMORA_LINKER}")
    endif()
  endif()
endif()

# Precompiled headers. Only Qt's and the standard library's headers go in, never the
# project's own, so a change to a project header rebuilds nothing more than before.
# A target using another's set (REUSE_FROM) must compile with the same options; the Qt
# module macros (-DQT_WIDGETS_LIB ...) that differ between the sets are read by QtTest's
# headers alone, which only the tests' set holds.
option(VELMORA_PCH "Precompile the Qt headers" ON)
set(VELMORA_PCH_CORE
  <algorithm> <functional> <memory> <optional> <cmath>
  <QString> <QStringList> <QByteArray> <QVariant> <QVariantMap> <QVector> <QList> <QHash>
  <QMap> <QSet> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QRegularExpression>
  <QLocale> <QCoreApplication> <QObject> <QSqlDatabase> <QSqlQuery> <QSqlError>
  <QSqlRecord> <QAbstractTableModel> <QImage>)
set(VELMORA_PCH_UI ${VELMORA_PCH_CORE}
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox>
  <QCheckBox> <QGroupBox> <QTabWidget> <QBoxLayout> <QGridLayout> <QFormLayout>
  <QKeyEvent> <QAction> <QMenu> <QTableView> <QHeaderView> <QMdiArea> <QMdiSubWindow>
  <QPainter> <QTimer> <QPointer>)
set(VELMORA_PCH_TEST ${VELMORA_PCH_UI} <QTest> <QSignalSpy> <QTemporaryDir> <QProcess>)

function(velmora_pch target set)
  if(VELMORA_PCH)
    target_precompile_headers(${target} PRIVATE ${${set}})
  endif()
endfunction()
function(velmora_pch_reuse target from)
  if(VELMORA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
