# Helpers shared by the folder CMakeLists.

# vitrel_library(<target> [GUI] [DEPS <targets...>])
# Builds a static library from every .cpp/.h of the calling folder (not its subfolders). Sources are
# gathered with CONFIGURE_DEPENDS, so a new file needs no edit here.
function(vitrel_library target)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    set(scope PUBLIC)
    add_library(${target} STATIC)
    target_sources(${target} PRIVATE ${sources})
  else()
    # A layer with no code yet still takes part in the link order.
    set(scope INTERFACE)
    add_library(${target} INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} ${scope} ${ARG_DEPS})
  if(ARG_GUI)
    target_link_libraries(${target} ${scope} Qt6::Widgets)
  endif()
endfunction()

# vitrel_gtest(<name> LABEL <labels...> [GUI] [SHARDS <n>] [DEPS <targets...>] [SOURCES <files...>])
# A GoogleTest executable registered as one CTest test carrying every given label. GUI tests run with the
# offscreen platform. With SHARDS n it is registered as n CTest tests <name>_<i>_of_<n>, each running one shard
# of its cases (GoogleTest's GTEST_SHARD_INDEX / GTEST_TOTAL_SHARDS), so that parallel CTest jobs share them.
function(vitrel_gtest name)
  cmake_parse_arguments(ARG "GUI" "SHARDS" "LABEL;DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE vitrel_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE vitrel_test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  add_dependencies(${name} vitrel_data)
  set(environment "QT_QPA_PLATFORM=offscreen;VITREL_PROGRAM_DIR=${VITREL_PROGRAM_DIR}")
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    set(test ${name}_${number}_of_${ARG_SHARDS})
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABEL}"
                         ENVIRONMENT "${environment};GTEST_SHARD_INDEX=${shard};GTEST_TOTAL_SHARDS=${ARG_SHARDS}")
  endforeach()
endfunction()

# vitrel_benchmark(<name> [DEPS <targets...>] SOURCES <files...>)
function(vitrel_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE VITREL_PROGRAM_DIR="${VITREL_PROGRAM_DIR}")
  # bench/common: the set-up the benchmark programs share (program folder, shipped libraries, main()).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# vitrel_folder_tests(<folder> DEPS <targets...> [GUI_DEPS <targets...>] [EXCLUDE <files...>])
# In tests/<folder>/: every *.cpp except fuzz_*.cpp -> test_<folder>; fuzz_*.cpp -> fuzz_<folder> (label
# "fuzz", the set the sanitizer build runs); gui/*.cpp -> test_<folder>_gui (offscreen QApplication).
# EXCLUDE names files of the folder that build into test programs of their own.
function(vitrel_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS;GUI_DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(fuzz_srcs ${srcs})
  list(FILTER srcs EXCLUDE REGEX "/fuzz_[^/]*\\.cpp$")
  list(FILTER fuzz_srcs INCLUDE REGEX "/fuzz_[^/]*\\.cpp$")
  if(srcs)
    vitrel_gtest(test_${folder} LABEL ${folder} DEPS ${ARG_DEPS} SOURCES ${srcs})
  endif()
  if(fuzz_srcs)
    vitrel_gtest(fuzz_${folder} LABEL fuzz ${folder} DEPS ${ARG_DEPS} SOURCES ${fuzz_srcs})
  endif()
  file(GLOB gui_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/gui/*.cpp)
  if(gui_srcs AND NOT VITREL_ONLY_CORE)
    vitrel_gtest(test_${folder}_gui LABEL ${folder} gui GUI DEPS ${ARG_DEPS} ${ARG_GUI_DEPS}
                 SOURCES ${gui_srcs})
  endif()
endfunction()

# vitrel_warnings_on_targets(<directory>)
# Adds the project's warning options to every compiled target defined in <directory> and its subdirectories.
function(vitrel_warnings_on_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${target} PRIVATE -Wall -Wextra)
      if(VITREL_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vitrel_warnings_on_targets(${subdir})
  endforeach()
endfunction()

# vitrel_fuzz_harness(<name> DEPS <targets...> [SOURCE <file>] [CORPUS <folder>])
# A coverage-guided fuzz harness of one reader of outside files: SOURCE (default harness/<name>.cpp in the
# calling tests folder) defines LLVMFuzzerTestOneInput, CORPUS (default corpus/<name>) holds its seed inputs.
# With VITREL_LIBFUZZER (clang) the executable harness_<name> is a libFuzzer program; otherwise it is linked
# with the replay driver, which runs the harness once on every file of the corpus. Either way CTest runs the
# corpus as test replay_<name> (labels "fuzz" and the folder), so ./test.sh replays it under ASan/UBSan.
# tools/fuzz-campaign.sh runs timed campaigns over every harness listed here.
function(vitrel_fuzz_harness name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  if(NOT ARG_SOURCE)
    set(ARG_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/harness/${name}.cpp)
  endif()
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target harness_${name})
  add_executable(${target} ${ARG_SOURCE})
  target_link_libraries(${target} PRIVATE vitrel_fuzz_support ${ARG_DEPS})
  if(VITREL_LIBFUZZER)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE vitrel_fuzz_replay)
  endif()
  add_dependencies(${target} vitrel_data)
  add_dependencies(fuzz_harnesses ${target})
  add_test(NAME replay_${name} COMMAND ${target} -runs=0 ${ARG_CORPUS})
  set_tests_properties(replay_${name} PROPERTIES LABELS "fuzz;${folder}"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VITREL_PROGRAM_DIR=${VITREL_PROGRAM_DIR}")
  set_property(GLOBAL APPEND PROPERTY VITREL_FUZZ_HARNESSES "${name}|${ARG_CORPUS}")
endfunction()
