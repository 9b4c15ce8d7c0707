# The build lays out a runnable program folder: programs at its root and in
# Programs/, shared libraries at its root, and the data folders beside them.
set(KALMOR_DIST ${CMAKE_BINARY_DIR}/kalmor)
set(KALMOR_DIST_PROGRAMS ${KALMOR_DIST}/Programs)
set(KALMOR_DIST_ZEMO ${KALMOR_DIST}/Zemo)
file(MAKE_DIRECTORY ${KALMOR_DIST} ${KALMOR_DIST_PROGRAMS} ${KALMOR_DIST_ZEMO})

set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)
set(CMAKE_SKIP_BUILD_RPATH OFF)
# Run paths name folders relative to the binary ($ORIGIN), in the build's
# program folder and in an installed one alike, so the folder can be moved.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH OFF)

# The installed program folder, below the install prefix.
include(GNUInstallDirs)
set(KALMOR_INSTALL_DIR lib/kalmor)
# The suite's shared libraries are named libkalmor-<name>.so, so none of them
# can meet a system library of the same name (libinput.so is a common one).
set(KALMOR_LIBRARY_PREFIX "kalmor-")

# Every window of the suite is a Qt 6 one: without it the build would fail
# far into its steps, so configure says so at once.
find_package(Qt6 COMPONENTS Widgets PrintSupport Charts QUIET)
if(NOT Qt6_FOUND OR NOT TARGET Qt6::Widgets OR NOT TARGET Qt6::PrintSupport OR NOT TARGET Qt6::Charts)
  message(FATAL_ERROR "Qt 6 (Widgets, PrintSupport, Charts) is missing: bash scripts/setup.sh installs it (qt6-base-dev, qt6-charts-dev).")
endif()

# kalmor_use_pch(target KIND): the target's files start from a precompiled
# header of the headers nearly all of them include, parsed once for the
# whole build rather than once a file (half a file's compile or more). KIND:
# std (the standard library's), qt (and Qt Widgets'), test (and the test
# framework's), test_qt (all three). Each defines none of the targets' own
# macros, so every target of its kind can take it; a target takes the
# header's defines it lacks and adds its own.
set(KALMOR_PCH_std <algorithm> <array> <cmath> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <sstream> <string> <vector>)
# clang only: g++'s headers are ten times the size (300 MB for Qt's), and
# loading them for each file costs the system as much as the parsing saved.
function(kalmor_use_pch target kind)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  set(pch kalmor_pch_${kind})
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(headers)
    if(kind MATCHES "^test")
      target_link_libraries(${pch} PRIVATE GTest::gtest)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    list(APPEND headers ${KALMOR_PCH_std})
    if(kind MATCHES "qt$")
      target_link_libraries(${pch} PRIVATE Qt6::Widgets)
      list(APPEND headers <QtWidgets>)
    endif()
    target_precompile_headers(${pch} PRIVATE ${headers})
    # Without the headers' times in it, the header may come from a compiler
    # cache filled by another work tree.
    target_compile_options(${pch} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  # A program is compiled position-independent, as Qt asks of its own, so
  # that the header, made for libraries, fits it too.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# kalmor_objects(name SOURCES ... [PUBLIC_INCLUDE dir] [PRIVATE_INCLUDE dir] [LIBS ...]):
# a library's sources compiled once, as the object library name_objects,
# for two copies of it linked from the same objects (the suite's and the
# simulator's, in Zemo/). LIBS give only what the files include.
function(kalmor_objects name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_INCLUDE;PRIVATE_INCLUDE;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  kalmor_use_pch(${name}_objects std)
  target_include_directories(${name}_objects PUBLIC ${A_PUBLIC_INCLUDE} PRIVATE ${A_PRIVATE_INCLUDE})
  if(A_LIBS)
    target_link_libraries(${name}_objects PRIVATE ${A_LIBS})
  endif()
endfunction()

# kalmor_library(name [STATIC] [ZEMO [NAME file-name]] SOURCES ... [PUBLIC_INCLUDE dir] [LIBS ...])
# Shared libraries land at the root of the program folder, where every
# program of the suite finds them through its run path; ZEMO ones in its
# Zemo/ folder, NAME giving the file's root name when the target's differs.
function(kalmor_library name)
  cmake_parse_arguments(A "STATIC;ZEMO" "NAME" "SOURCES;PUBLIC_INCLUDE;LIBS;QT" ${ARGN})
  if(NOT A_NAME)
    set(A_NAME ${name})
  endif()
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
    if(A_ZEMO)
      set(out ${KALMOR_DIST_ZEMO})
      set(dest ${KALMOR_INSTALL_DIR}/Zemo)
      set(rp "$ORIGIN;$ORIGIN/..")
    else()
      set(out ${KALMOR_DIST})
      set(dest ${KALMOR_INSTALL_DIR})
      set(rp "$ORIGIN")
    endif()
    set_target_properties(${name} PROPERTIES
      OUTPUT_NAME ${KALMOR_LIBRARY_PREFIX}${A_NAME}
      LIBRARY_OUTPUT_DIRECTORY ${out}
      INSTALL_RPATH "${rp}"
      BUILD_RPATH "${rp}")
    install(TARGETS ${name} LIBRARY DESTINATION ${dest} COMPONENT suite)
  endif()
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_QT)
    target_link_libraries(${name} PUBLIC ${A_QT})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  # A library linked from another's objects compiles nothing of its own.
  list(FILTER A_SOURCES EXCLUDE REGEX "^\\$<TARGET_OBJECTS:")
  if(A_SOURCES)
    if(A_QT)
      kalmor_use_pch(${name} qt)
    else()
      kalmor_use_pch(${name} std)
    endif()
  endif()
endfunction()

# kalmor_program(name [ROOT|ZEMO] SOURCES ... [LIBS ...])
# ROOT puts the program at the root of the program folder (the main program);
# ZEMO in its Zemo/ folder, whose libraries it finds before the root's; the
# others go to Programs/.
function(kalmor_program name)
  cmake_parse_arguments(A "ROOT;ZEMO;QTAPP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_ROOT)
    set(out ${KALMOR_DIST})
    set(dest ${KALMOR_INSTALL_DIR})
    set(rp "$ORIGIN")
  elseif(A_ZEMO)
    set(out ${KALMOR_DIST_ZEMO})
    set(dest ${KALMOR_INSTALL_DIR}/Zemo)
    set(rp "$ORIGIN;$ORIGIN/..")
  else()
    set(out ${KALMOR_DIST_PROGRAMS})
    set(dest ${KALMOR_INSTALL_DIR}/Programs)
    set(rp "$ORIGIN/..")
  endif()
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${out}
    INSTALL_RPATH "${rp}"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${name} RUNTIME DESTINATION ${dest} COMPONENT suite)
  if(A_QTAPP)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    kalmor_use_pch(${name} qt)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# kalmor_tests(LIBS ... [QT]): each tests/*.cpp of the calling folder is a
# test program of its own, so one unfinished test file never blocks the others.
function(kalmor_tests)
  if(NOT KALMOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT" "PREFIX" "LIBS;EXTRA" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  get_filename_component(module ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(A_PREFIX)
    set(module ${A_PREFIX})
  endif()
  foreach(src IN LISTS test_sources)
    get_filename_component(stem ${src} NAME_WE)
    set(t ${module}_${stem})
    add_executable(${t} ${src} ${A_EXTRA})
    target_link_libraries(${t} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    if(A_QT)
      kalmor_use_pch(${t} test_qt)
    else()
      kalmor_use_pch(${t} test)
    endif()
    target_compile_definitions(${t} PRIVATE
      KALMOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      KALMOR_DIST_DIR="${KALMOR_DIST}")
    set_target_properties(${t} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      INSTALL_RPATH "${KALMOR_DIST}"
      BUILD_WITH_INSTALL_RPATH ON)
    # Moc runs only on a test file that declares a Qt object: on the others it
    # found nothing, and made the file wait for its libraries' builds.
    file(STRINGS ${src} qt_objects REGEX "Q_OBJECT|Q_GADGET")
    if(A_QT AND qt_objects)
      set_target_properties(${t} PROPERTIES AUTOMOC ON)
    endif()
    gtest_discover_tests(${t}
      TEST_PREFIX "${t}."
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# Copies the repository's data folders into the program folder.
function(kalmor_layout_program_folder)
  foreach(d system graphics help)
    file(MAKE_DIRECTORY ${KALMOR_DIST}/${d})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${d})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${d} ${CMAKE_SOURCE_DIR}/${d}/*)
      foreach(f IN LISTS files)
        if(f STREQUAL "kd_special.ini")
          # Its icons are full paths (drive Z is the root): those of this
          # program folder's graphics\.
          string(REPLACE "/" "\\" KALMOR_GRAPHICS_ZPATH "Z:${KALMOR_DIST}/graphics")
          configure_file(${CMAKE_SOURCE_DIR}/${d}/${f} ${KALMOR_DIST}/${d}/${f} @ONLY NEWLINE_STYLE CRLF)
        else()
          configure_file(${CMAKE_SOURCE_DIR}/${d}/${f} ${KALMOR_DIST}/${d}/${f} COPYONLY)
        endif()
      endforeach()
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${KALMOR_DIST}/samples/temp)
  # The heights file a distance reduction starts from when its folder has none.
  if(NOT EXISTS ${KALMOR_DIST}/samples/temp/HEIGHTS.DAT)
    file(WRITE ${KALMOR_DIST}/samples/temp/HEIGHTS.DAT "")
  endif()
  # The data folders as the build laid them out (modules add files of their
  # own to graphics\ and system\), and the program folders even when empty.
  install(DIRECTORY ${KALMOR_DIST}/system ${KALMOR_DIST}/graphics ${KALMOR_DIST}/help
                    ${KALMOR_DIST}/samples
          DESTINATION ${KALMOR_INSTALL_DIR} COMPONENT suite)
  install(DIRECTORY DESTINATION ${KALMOR_INSTALL_DIR}/Programs COMPONENT suite)
  install(DIRECTORY DESTINATION ${KALMOR_INSTALL_DIR}/Zemo COMPONENT suite)
  # The launcher list names its icons by full path: point them at the
  # installed graphics\, not the build's.
  install(CODE "
    set(dir \"\${CMAKE_INSTALL_PREFIX}/${KALMOR_INSTALL_DIR}\")
    string(REPLACE \"/\" \"\\\\\" KALMOR_GRAPHICS_ZPATH \"Z:\${dir}/graphics\")
    configure_file(\"${CMAKE_SOURCE_DIR}/system/kd_special.ini\"
                   \"\$ENV{DESTDIR}\${dir}/system/kd_special.ini\" @ONLY NEWLINE_STYLE CRLF)
  " COMPONENT suite)
endfunction()

include(GoogleTest OPTIONAL)

# kalmor_fuzz(name SOURCES ... [LIBS ...]): a harness defining
# LLVMFuzzerTestOneInput. In the ordinary build it is linked with a replay
# driver and CTest feeds it every file of fuzz/<name>/corpus; with
# KALMOR_FUZZ=ON (clang) it is a libFuzzer program for scripts/fuzz.sh.
function(kalmor_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KALMOR_TESTS AND NOT KALMOR_FUZZ)
    return()
  endif()
  set(t fuzz_${name})
  if(KALMOR_FUZZ)
    add_executable(${t} ${A_SOURCES})
    target_link_options(${t} PRIVATE -fsanitize=fuzzer)
  else()
    # The replay driver: compiled once, linked into each harness.
    if(NOT TARGET kalmor_fuzz_replay)
      add_library(kalmor_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
      kalmor_use_pch(kalmor_fuzz_replay std)
    endif()
    add_executable(${t} ${A_SOURCES} $<TARGET_OBJECTS:kalmor_fuzz_replay>)
  endif()
  target_link_libraries(${t} PRIVATE ${A_LIBS})
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  kalmor_use_pch(${t} std)
  set_target_properties(${t} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${KALMOR_DIST}")
  if(KALMOR_TESTS AND NOT KALMOR_FUZZ)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${name}/corpus)
    add_test(NAME ${t}.replay COMMAND ${t} ${corpus}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()
