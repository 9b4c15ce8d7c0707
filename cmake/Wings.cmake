# The program wings stand side by side on the libraries below them: what
# two wings share lives in common/ or on the formats floor, never in one of
# them, so a wing builds, changes and ships without the others. A target of
# one wing (tests included) links no target of another, directly or through
# the libraries it links, and takes no include folder of another.

set(KALMOR_WINGS desk editors tools zemo vetchmain)

# kalmor_wing_of(path out): the wing whose folder holds `path` (a folder of
# the source tree), or "" for the libraries below the wings and the folders
# above them (bench, samples, fuzz, roadtest).
function(kalmor_wing_of path out)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${path}")
  string(REGEX REPLACE "/.*" "" top "${rel}")
  if(top IN_LIST KALMOR_WINGS)
    set(${out} ${top} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# kalmor_wing_arrow(from to out): the arrow's words when a target of wing
# `from` may not reach one of wing `to`, else "".
function(kalmor_wing_arrow from to out)
  if(from AND to AND NOT from STREQUAL to)
    set(${out} "${from} -> ${to}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The targets of a folder and of all folders below it.
function(kalmor_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kalmor_targets_below("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets of the build that `target` links directly ($<LINK_ONLY:x> as x;
# other generator expressions and plain library names left out).
function(kalmor_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  set(found "")
  foreach(l IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
    if(l MATCHES "^\\$<" OR NOT TARGET "${l}")
      continue()
    endif()
    get_target_property(aliased "${l}" ALIASED_TARGET)
    if(aliased)
      set(l ${aliased})
    endif()
    get_target_property(imported "${l}" IMPORTED)
    if(NOT imported)
      list(APPEND found ${l})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The folders of the source tree among `entries` (include folders as a
# target lists them): a folder written as $<BUILD_INTERFACE:folder> counts
# as the folder; other generator expressions and folders outside the tree
# are left out.
function(kalmor_tree_folders entries out)
  set(found "")
  foreach(inc IN LISTS entries)
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" inc "${inc}")
    if(inc MATCHES "^\\$<" OR NOT IS_ABSOLUTE "${inc}")
      continue()
    endif()
    string(FIND "${inc}/" "${CMAKE_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      list(APPEND found "${inc}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# kalmor_check_wings(): fails the configuration, naming each arrow, when a
# target reaches across to another wing.
function(kalmor_check_wings)
  kalmor_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(faults "")
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    kalmor_wing_of("${dir}" wing)
    if(NOT wing)
      continue()
    endif()
    # Its own include folders, and those every library it links hands up
    # to it (a library below the wings may hand up a wing's folder).
    get_target_property(includes ${t} INCLUDE_DIRECTORIES)
    kalmor_tree_folders("${includes}" folders)
    # Every target it links, through the libraries in between.
    kalmor_direct_links(${t} todo)
    set(seen "")
    while(todo)
      list(POP_FRONT todo l)
      if(l IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${l})
      get_target_property(ldir ${l} SOURCE_DIR)
      kalmor_wing_of("${ldir}" lwing)
      kalmor_wing_arrow("${wing}" "${lwing}" arrow)
      if(arrow)
        list(APPEND faults "${arrow}: ${t} links ${l}")
      else()
        get_target_property(handed ${l} INTERFACE_INCLUDE_DIRECTORIES)
        if(handed)
          kalmor_tree_folders("${handed}" more)
          list(APPEND folders ${more})
        endif()
      endif()
      kalmor_direct_links(${l} more)
      list(APPEND todo ${more})
    endwhile()
    list(REMOVE_DUPLICATES folders)
    foreach(inc IN LISTS folders)
      kalmor_wing_of("${inc}" iwing)
      kalmor_wing_arrow("${wing}" "${iwing}" arrow)
      if(arrow)
        file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${inc}")
        list(APPEND faults "${arrow}: ${t} includes ${rel}")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "A program wing reaches across to another (docs/architecture.md, \"Program wings\"):\n  ${text}")
  endif()
endfunction()
