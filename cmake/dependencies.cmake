# Every library comes from a Debian package that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CLI11 REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

add_library(redline_deps INTERFACE)
add_library(redline::deps ALIAS redline_deps)
target_link_libraries(redline_deps INTERFACE
  nlohmann_json::nlohmann_json CLI11::CLI11
  PkgConfig::SQLITE3 PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::EPOXY
  PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::CURL Threads::Threads)
# stb is header-only and lives in /usr/include/stb.
target_include_directories(redline_deps SYSTEM INTERFACE /usr/include/stb)
