# The wings check on small projects laid out as the suite is: each case
# writes its folders and their targets, configures them, and looks for the
# arrows the check names (none: the configuration goes through).
# cmake -DWORK=<scratch folder> -DCHECK=<cmake/Wings.cmake> -P wings_test.cmake
cmake_minimum_required(VERSION 3.25)

# A case: its name, then per target "folder|kind|name|links" where kind is
# lib (a static library), exe (a test program), inc (a static library that
# takes the include folder given as its link), binc (the same, the folder
# written as $<BUILD_INTERFACE:...>) or pinc (a static library that hands the
# folder up to every target linking it), and the arrows expected; the items
# of a case are separated by commas.
set(cases
  "clean,desk|lib|a|c,tools|lib|t|c,common|lib|c,bench|exe|b|a t,expect:"
  "direct,desk|lib|a|t,tools|lib|t,expect:desk -> tools: a links t"
  "through a library below,desk|lib|a|c,common|lib|c|t,tools|lib|t,expect:desk -> tools: a links t"
  "a test of a wing,editors|exe|e_test|d,desk|lib|d,expect:editors -> desk: e_test links d"
  "through a library of the same wing,tools|exe|t_test|t,tools|lib|t|d,desk/x|lib|d,expect:tools -> desk: t_test links d|tools -> desk: t links d"
  "an include folder,desk/runner|inc|r|editors/roadtest,editors|lib|e,expect:desk -> editors: r includes editors/roadtest"
  "an include folder for the build only,desk/runner|binc|r|editors/roadtest,editors|lib|e,expect:desk -> editors: r includes editors/roadtest"
  "an include folder handed up from below,desk|lib|a|c,common|pinc|c|editors/quillx,editors|lib|e,expect:desk -> editors: a includes editors/quillx"
  "a wing's own folder handed up from below,editors|lib|e|c,common|pinc|c|editors/quillx,expect:"
  "any two wings,zemo|lib|z|v,vetchmain|lib|v,expect:zemo -> vetchmain: z links v")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "," ";" items "${case}")
  list(POP_FRONT items name)
  string(MAKE_C_IDENTIFIER "${name}" dir)
  set(root "${WORK}/${dir}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  file(WRITE "${root}/x.c" "int x(void) { return 0; }\nint main(void) { return 0; }\n")
  set(top "cmake_minimum_required(VERSION 3.25)\nproject(wings LANGUAGES C)\ninclude(\"${CHECK}\")\n")
  set(folders "")
  set(expected "")
  foreach(item IN LISTS items)
    if(item MATCHES "^expect:(.*)$")
      if(CMAKE_MATCH_1)
        string(REPLACE "|" ";" expected "${CMAKE_MATCH_1}")
      endif()
      continue()
    endif()
    string(REPLACE "|" ";" fields "${item}")
    list(GET fields 0 folder)
    list(GET fields 1 kind)
    list(GET fields 2 target)
    list(LENGTH fields n)
    set(links "")
    if(n GREATER 3)
      list(GET fields 3 links)
    endif()
    if(kind STREQUAL "exe")
      set(text "add_executable(${target} \${CMAKE_SOURCE_DIR}/x.c)\n")
    else()
      set(text "add_library(${target} STATIC \${CMAKE_SOURCE_DIR}/x.c)\n")
    endif()
    if(kind STREQUAL "inc")
      file(MAKE_DIRECTORY "${root}/${links}")
      string(APPEND text "target_include_directories(${target} PRIVATE \${CMAKE_SOURCE_DIR}/${links})\n")
    elseif(kind STREQUAL "binc")
      file(MAKE_DIRECTORY "${root}/${links}")
      string(APPEND text "target_include_directories(${target} PRIVATE $<BUILD_INTERFACE:\${CMAKE_SOURCE_DIR}/${links}>)\n")
    elseif(kind STREQUAL "pinc")
      file(MAKE_DIRECTORY "${root}/${links}")
      string(APPEND text "target_include_directories(${target} PUBLIC \${CMAKE_SOURCE_DIR}/${links})\n")
    elseif(links)
      string(APPEND text "target_link_libraries(${target} PRIVATE ${links})\n")
    endif()
    file(APPEND "${root}/${folder}/CMakeLists.txt" "${text}")
    if(NOT folder IN_LIST folders)
      list(APPEND folders ${folder})
      string(APPEND top "add_subdirectory(${folder})\n")
    endif()
  endforeach()
  string(APPEND top "kalmor_check_wings()\n")
  file(WRITE "${root}/CMakeLists.txt" "${top}")
  # The compiler is taken as it is: only the targets' links are looked at.
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}" -B "${root}/build" -DCMAKE_C_COMPILER_FORCED=TRUE
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected)
    if(status EQUAL 0)
      list(APPEND failures "${name}: configured, where the check should have stopped it")
    endif()
    foreach(arrow IN LISTS expected)
      string(FIND "${err}" "${arrow}\n" at)
      if(at EQUAL -1)
        list(APPEND failures "${name}: \"${arrow}\" not named")
      endif()
    endforeach()
    # Each arrow named is one expected.
    string(REGEX MATCHALL "[a-z]+ -> [a-z]+: [^\n]*" named "${err}")
    list(LENGTH named count)
    list(LENGTH expected want)
    if(NOT count EQUAL want)
      list(APPEND failures "${name}: ${count} arrows named, ${want} expected:\n${err}")
    endif()
  elseif(NOT status EQUAL 0)
    list(APPEND failures "${name}: stopped where nothing crosses:\n${err}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${CMAKE_CURRENT_LIST_FILE}: every case as expected")
