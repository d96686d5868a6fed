# Build speed: the linker, the sanitizer build's flags. Included by the root CMakeLists before any target.

# Links take a large share of a cold build (every test executable and fuzz harness links the static layers):
# mold, else lld, where installed (scripts/install-deps.sh installs mold), else the compiler's default.
option(VITREL_FAST_LINKER "Link with mold or lld when one is installed" ON)
if(VITREL_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} VITREL_LINKER_${linker})
    if(VITREL_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      message(STATUS "Linking with ${linker}")
      break()
    endif()
  endforeach()
endif()

# The sanitizer build (also the libFuzzer build of the campaigns) runs short tests: -O1 with line tables only
# (stack traces keep file and line) compiles far faster than -O2 with full debug information. Assertions
# stay on, as in the Release build: a broken one is a finding.
if(VITREL_SANITIZE)
  foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1")
  endforeach()
endif()

# vitrel_build_speed_on_targets(<directory>)
# Called once at the end of the root CMakeLists for every compiled target defined in <directory> and below:
# precompiled headers (below), and Qt's code generators only for the targets that need them. AUTOMOC (on for
# the whole project) otherwise adds a generator step and a compiled file to every test, harness, tool and
# benchmark, and makes each wait for every library it links before its first file compiles.
function(vitrel_build_speed_on_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      _vitrel_qt_generators_where_needed(${target})
      _vitrel_precompiled_headers(${target})
      _vitrel_test_code_optimisation(${target})
      _vitrel_unity_build(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vitrel_build_speed_on_targets(${subdir})
  endforeach()
endfunction()

# Moc runs on a source, and on the header of the same name beside a source, that declares a Qt meta-object
# or includes a moc output; uic on .ui files and sources including ui_*.h; rcc on .qrc files.
function(_vitrel_qt_generators_where_needed target)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(autouic ${target} AUTOUIC)
  get_target_property(autorcc ${target} AUTORCC)
  if(NOT automoc AND NOT autouic AND NOT autorcc)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(needs_moc OFF)
  set(needs_uic OFF)
  set(needs_rcc OFF)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      # A generator expression: the files are known only at generation time, keep the generators.
      return()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    if(path MATCHES "\\.ui$")
      set(needs_uic ON)
    elseif(path MATCHES "\\.qrc$")
      set(needs_rcc ON)
    elseif(path MATCHES "\\.(cpp|cc|cxx|h|hpp)$")
      set(scanned ${path})
      if(path MATCHES "\\.(cpp|cc|cxx)$")
        cmake_path(REMOVE_EXTENSION path LAST_ONLY OUTPUT_VARIABLE stem)
        foreach(ext h hpp)
          if(EXISTS ${stem}.${ext})
            list(APPEND scanned ${stem}.${ext})
          endif()
        endforeach()
      endif()
      foreach(file IN LISTS scanned)
        if(EXISTS ${file})
          file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include [\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
          if(hits)
            set(needs_moc ON)
          endif()
          file(STRINGS ${file} hits REGEX "#include [\"<]ui_[^\">]*\\.h[\">]")
          if(hits)
            set(needs_uic ON)
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT needs_moc)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  if(NOT needs_uic)
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
  endif()
  if(NOT needs_rcc)
    set_target_properties(${target} PROPERTIES AUTORCC OFF)
  endif()
  # Moc and uic read only the target's own files: they need not wait until every library the target links is
  # built (CMake's default), which held each layer's compiles back until the layers below were linked and
  # left cores idle on a cold build.
  set_target_properties(${target} PROPERTIES AUTOGEN_ORIGIN_DEPENDS OFF)
endfunction()

# Precompiled headers. Nine tenths of what a translation unit of this project compiles is the standard library,
# Qt and GoogleTest, the same in every unit; the project's own headers are a few thousand lines. So the outside
# headers are precompiled once per kind of target (Qt Core, Qt Widgets, each with or without GoogleTest) in a
# small object library vitrel_pch_<kind>, and every target that links Qt reuses the one of its kind: a target
# added anywhere gets it without an edit (the climate library's tests take one without Qt, whose keyword macros
# clash with that library's names). Every target of the project compiles position-independent code
# (Qt asks for -fPIC), so libraries and executables can share one header. A target with precompiled headers
# of its own, or with DISABLE_PRECOMPILE_HEADERS set, is left alone; -DVITREL_PCH=OFF switches them off (to check
# that every file includes what it uses).
option(VITREL_PCH "Precompile the standard library, Qt and GoogleTest headers once per kind of target" ON)

set(VITREL_PCH_STD_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <functional> <limits> <map> <memory> <optional> <set>
  <stdexcept> <string> <unordered_map> <utility> <vector>)
set(VITREL_PCH_QT_HEADERS
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale>
  <QMap> <QObject> <QRegularExpression> <QSaveFile> <QSet> <QString> <QStringList> <QTemporaryDir> <QTextStream>
  <QUuid> <QVariant>)
set(VITREL_PCH_GUI_HEADERS
  <QApplication> <QComboBox> <QDialog> <QDialogButtonBox> <QHBoxLayout> <QImage> <QLabel> <QLineEdit>
  <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)
set(VITREL_PCH_TEST_HEADERS <gtest/gtest.h>)

# The transitive link closure of a target (names of targets only), cached per target.
function(_vitrel_link_closure target out)
  get_property(known GLOBAL PROPERTY VITREL_CLOSURE_${target} SET)
  if(known)
    get_property(closure GLOBAL PROPERTY VITREL_CLOSURE_${target})
    set(${out} ${closure} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY VITREL_CLOSURE_${target} "")
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(closure "")
  foreach(item IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    list(APPEND closure ${item})
    _vitrel_link_closure(${item} sub)
    list(APPEND closure ${sub})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY VITREL_CLOSURE_${target} "${closure}")
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Whether a target is the tests' own code: every target defined under tests/ (GoogleTest and Qt Test programs,
# their support libraries, the fuzz harnesses).
function(_vitrel_is_test_code target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  string(FIND "${source_dir}/" "${PROJECT_SOURCE_DIR}/tests/" position)
  if(position EQUAL 0)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# The kind of precompiled header a target takes ("" for none): core or gui, with _test for a GoogleTest program,
# or std_test for tests of the climate library, which is standard C++ only and uses names that Qt defines as
# macros (slots). The tests' own code takes kinds of its own (prefix tests_), compiled with its optimisation
# level (_vitrel_test_code_optimisation): gcc refuses a precompiled header made at another level than -O0 in a
# unit compiled at -O0.
function(_vitrel_pch_kind target out)
  set(${out} "" PARENT_SCOPE)
  _vitrel_link_closure(${target} closure)
  _vitrel_is_test_code(${target} test_code)
  set(prefix "")
  if(test_code)
    set(prefix tests_)
  endif()
  set(test OFF)
  foreach(item IN LISTS closure)
    if(item MATCHES "^GTest::")
      set(test ON)
    endif()
  endforeach()
  if("klimgen_core" IN_LIST closure OR "klimgen_objects" IN_LIST closure)
    if(test AND "Qt6::Core" IN_LIST closure)
      # Position-independent like the donor only where Qt asks for it.
      set(${out} ${prefix}std_test PARENT_SCOPE)
    endif()
    return()
  endif()
  if("Qt6::Widgets" IN_LIST closure)
    set(kind gui)
  elseif("Qt6::Core" IN_LIST closure)
    set(kind core)
  else()
    return()
  endif()
  if(test)
    string(APPEND kind _test)
  endif()
  set(${out} ${prefix}${kind} PARENT_SCOPE)
endfunction()

function(_vitrel_pch_donor kind)
  set(donor vitrel_pch_${kind})
  if(TARGET ${donor})
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/pch/${donor}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// Compiles nothing: its target only carries the precompiled header that others reuse.\n")
  endif()
  add_library(${donor} OBJECT ${stub})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(kind MATCHES "^(tests_)?std")
    set(headers ${VITREL_PCH_STD_HEADERS})
  elseif(kind MATCHES "^(tests_)?gui")
    target_link_libraries(${donor} PRIVATE Qt6::Widgets)
    set(headers ${VITREL_PCH_STD_HEADERS} ${VITREL_PCH_QT_HEADERS} ${VITREL_PCH_GUI_HEADERS})
  else()
    target_link_libraries(${donor} PRIVATE Qt6::Core)
    set(headers ${VITREL_PCH_STD_HEADERS} ${VITREL_PCH_QT_HEADERS})
  endif()
  if(kind MATCHES "_test$")
    target_link_libraries(${donor} PRIVATE GTest::gtest)
    list(APPEND headers ${VITREL_PCH_TEST_HEADERS})
  endif()
  if(kind MATCHES "^tests_")
    target_compile_options(${donor} PRIVATE ${VITREL_TEST_CODE_OPTIONS})
  endif()
  target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

function(_vitrel_precompiled_headers target)
  if(NOT VITREL_PCH OR target MATCHES "^vitrel_pch_")
    return()
  endif()
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
  if(own OR reused OR disabled)
    return()
  endif()
  _vitrel_pch_kind(${target} kind)
  if(NOT kind)
    return()
  endif()
  _vitrel_pch_donor(${kind})
  target_precompile_headers(${target} REUSE_FROM vitrel_pch_${kind})
endfunction()

# The tests' own code (everything defined under tests/: GoogleTest and Qt Test programs, their support
# libraries, the fuzz harnesses) compiles without optimisation in every build: the code under test, the
# libraries, keeps the build's level (-O3 in the Release build, -O1 in the sanitizer build). Test code is long
# runs of expanded assertion macros that run once: gcc spent a third of its time on it optimising them, clang
# with the sanitizers more than half, and the tests spend their time in the libraries. assert() stays on
# (NDEBUG is never defined in this project).
set(VITREL_TEST_CODE_OPTIONS -O0)
function(_vitrel_test_code_optimisation target)
  _vitrel_is_test_code(${target} test_code)
  if(test_code)
    target_compile_options(${target} PRIVATE ${VITREL_TEST_CODE_OPTIONS})
  endif()
endfunction()

# Unity build: the sources of a target compile in batches, each batch one translation unit that includes its
# files one after the other. Loading the precompiled header of Qt and GoogleTest costs gcc about as much as
# compiling a test file of a hundred lines (it maps 130-180 MB); in batches it is loaded once per batch instead
# of once per file. In a batch, the names a file keeps to itself (anonymous namespace, static) are seen by the
# files after it, so such names differ between the files of a target; the files listed in
# cmake/UnityAlone.cmake compile alone, as do files with compile definitions or options of their own (CMake
# keeps them out). -DVITREL_UNITY_BUILD=OFF compiles every file alone.
# The tests' own code compiles in one batch per target: its files share their fixtures and the headers of the
# layers they test, which a batch parses and instantiates once (the ten files of the main-road test compile in
# one batch in about the time one of them took alone), and a cold build on two cores keeps both busy with the
# batches of other targets.
# The libraries and programs compile in one batch per target too: at -O3 gcc optimises, in every translation
# unit, its own copy of each inline function and template the unit uses (Qt's containers and strings, the
# layer's own headers), so the batches of a layer did much of that work again. One batch per layer takes a
# fifth to two fifths less processor time than batches of eight (measured cold: the project layer 67 s in
# four batches, 40 s in one; the IFC layer 85 s in two, 62 s in one). The largest layer compiles in about two
# minutes, while the other targets keep the second core busy.
option(VITREL_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ON)
set(VITREL_UNITY_BATCH_SIZE 0 CACHE STRING "Sources per translation unit of the unity build (0: one per target)")
set(VITREL_UNITY_TEST_BATCH_SIZE 0 CACHE STRING
    "Sources per translation unit of the tests' own code in the unity build (0: one per target)")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

function(_vitrel_unity_build target)
  if(NOT VITREL_UNITY_BUILD OR target MATCHES "^vitrel_pch_")
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(batched "")
  set(alone "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(relative IN_LIST VITREL_UNITY_ALONE)
      list(APPEND alone ${path})
    else()
      list(APPEND batched ${path})
    endif()
  endforeach()
  # A single file gains nothing from a batch, and gcc treats the types of its anonymous namespace as those of
  # a header once it is included by a batch (-Wsubobject-linkage).
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  _vitrel_is_test_code(${target} test_code)
  if(test_code)
    set(batch_size ${VITREL_UNITY_TEST_BATCH_SIZE})
  else()
    set(batch_size ${VITREL_UNITY_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  # gcc warns of a class that uses a type of the anonymous namespace when the class is not defined in the
  # file it compiles (a header could define it differently in each file that includes it). In a batch no file
  # is the one it compiles, so a test fixture of an anonymous namespace would set off the warning.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(alone)
    set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
