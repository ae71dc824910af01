# One-way dependencies between the libraries of the tree (the table is in docs/engine.md).
#
# Each library of the engine and of the game is declared with the part of the tree it is built
# from. Two checks then keep every arrow pointing one way, and the build fails when one does not:
#
# - the link check: for each library a small program links every object of the library (whole
#   archive) with only what the library links itself; a call into a library it does not depend on
#   is an undefined reference;
# - the include check, before the library is built: its files include headers only of its own part
#   of the tree and of the libraries it depends on, directly or through another (an arrow through a
#   header alone is invisible to the linker).
#
# A library's dependencies are what it links (target_link_libraries).
#
#   layering_library(<target> <prefix>... [EXCLUDE <prefix>...])
#     <prefix>   a folder ("engine/core/") or a file ("engine/math.h") below the source tree
#     EXCLUDE    folders inside it that belong to another library ("core/pages/")
#   layering_checks()   once, after the last library
option(GAME_LAYERING_CHECKS "Check the one-way dependencies of the libraries while building" ON)

function(layering_library target)
  cmake_parse_arguments(L "" "" "EXCLUDE" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LAYERING_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY LAYERING_${target}_PREFIXES ${L_UNPARSED_ARGUMENTS})
  set_property(GLOBAL PROPERTY LAYERING_${target}_EXCLUDE ${L_EXCLUDE})
endfunction()

# The layering libraries `target` depends on, directly or through another, and itself.
function(_layering_closure target out)
  get_property(done GLOBAL PROPERTY LAYERING_${target}_CLOSURE SET)
  if(done)
    get_property(closure GLOBAL PROPERTY LAYERING_${target}_CLOSURE)
    set(${out} ${closure} PARENT_SCOPE)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY LAYERING_LIBRARIES)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(closure ${target})
  foreach(dep IN LISTS links)
    if(dep IN_LIST libraries)
      _layering_closure(${dep} sub)
      list(APPEND closure ${sub})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY LAYERING_${target}_CLOSURE ${closure})
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(layering_checks)
  if(NOT GAME_LAYERING_CHECKS)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY LAYERING_LIBRARIES)
  # Who owns each part of the tree.
  set(owner_prefixes "")
  set(owner_targets "")
  foreach(lib IN LISTS libraries)
    get_property(prefixes GLOBAL PROPERTY LAYERING_${lib}_PREFIXES)
    foreach(p IN LISTS prefixes)
      list(APPEND owner_prefixes "${p}")
      list(APPEND owner_targets "${lib}")
    endforeach()
  endforeach()
  set(link_main ${CMAKE_SOURCE_DIR}/cmake/link_check.cpp)
  set(script ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
  foreach(lib IN LISTS libraries)
    _layering_closure(${lib} allowed)
    get_property(prefixes GLOBAL PROPERTY LAYERING_${lib}_PREFIXES)
    get_property(excludes GLOBAL PROPERTY LAYERING_${lib}_EXCLUDE)
    set(files "")
    foreach(p IN LISTS prefixes)
      if(p MATCHES "/$")
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${p}*.h ${CMAKE_SOURCE_DIR}/${p}*.cpp)
      else()
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${p})
      endif()
      list(APPEND files ${found})
    endforeach()
    foreach(x IN LISTS excludes)
      list(FILTER files EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${x}")
    endforeach()

    set(config ${CMAKE_BINARY_DIR}/layering/${lib}.cmake)
    file(WRITE ${config}
      "set(LIBRARY \"${lib}\")\nset(FILES \"${files}\")\nset(ALLOWED \"${allowed}\")\n"
      "set(OWNER_PREFIXES \"${owner_prefixes}\")\nset(OWNER_TARGETS \"${owner_targets}\")\n")
    set(stamp ${CMAKE_BINARY_DIR}/layering/${lib}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DSTAMP=${stamp} -P ${script}
      DEPENDS ${files} ${config} ${script}
      COMMENT "Checking what ${lib} includes"
      VERBATIM)
    add_custom_target(${lib}_include_check DEPENDS ${stamp})
    add_dependencies(${lib} ${lib}_include_check)

    add_executable(${lib}_link_check ${link_main})
    target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_target_properties(${lib}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layering)
  endforeach()
endfunction()
