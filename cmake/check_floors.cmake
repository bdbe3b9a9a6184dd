# Keeps the engine layer's floors: a file in src/platform/<module>/ may include its own module
# and modules on lower floors only, and never a game header. Run by the tests:
#
#   cmake -DROOT=<source dir> -P cmake/check_floors.cmake
#
# Each module with its floor, lowest first; modules on one floor do not include each other.
set(floors
  base=0 math=1 core=2 data=3 sdl=4
  physics=5 render=5 audio=5 input=5 storage=5 net=5 anim=5
  ui=6 adnet=7 app=8)

foreach(entry IN LISTS floors)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 module)
  list(GET pair 1 level)
  set(floor_${module} ${level})
endforeach()

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P check_floors.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB_RECURSE files "${ROOT}/src/platform/*.h" "${ROOT}/src/platform/*.cpp")
set(faults 0)
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${ROOT}/src/platform" "${file}")
  string(REGEX REPLACE "/.*" "" module "${rel}")
  if(NOT DEFINED floor_${module})
    message(SEND_ERROR "src/platform/${rel}: the module '${module}' has no floor in check_floors.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "^platform/([^/]+)/")
      set(target ${CMAKE_MATCH_1})
      if(target STREQUAL module)
        continue()
      endif()
      if(NOT DEFINED floor_${target})
        set(problem "a module with no floor")
      elseif(NOT floor_${target} LESS floor_${module})
        set(problem "floor ${floor_${target}} from floor ${floor_${module}}")
      else()
        continue()
      endif()
    elseif(header MATCHES "/")
      set(problem "a game header")
    else()
      # A file of its own folder, named without its path.
      continue()
    endif()
    message(SEND_ERROR "src/platform/${rel} includes \"${header}\": ${problem}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) break the engine's floors")
endif()
message(STATUS "engine floors kept in ${count} files")
