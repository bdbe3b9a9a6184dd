# Collects the .cpp files below a folder; new files are picked up at the next build.
function(redline_glob out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links a program against the shared engine-and-game library (tests); see CMakeLists.txt.
function(redline_link_whole target lib)
  target_link_libraries(${target} PRIVATE ${lib})
endfunction()

# Builds the engine and the game into a program itself, so it runs on its own (the game, the
# benchmarks, which measure the code exactly as the game runs it).
function(redline_link_static target)
  target_link_libraries(${target} PRIVATE redline_platform redline_game_objects)
endfunction()
