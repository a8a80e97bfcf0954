# The browser build's libraries: SDL2 and its companions, simdjson and PCRE2 built with emcc by
# scripts/setup-web into CLIENT_WEB_PREFIX; spdlog, fmt and CLI11 header-only (their headers are
# copied there too). No curl, asio/Beast or OpenSSL: the network edge is the browser's fetch and
# WebSocket, and the browser does TLS.
if(NOT CLIENT_WEB_PREFIX OR NOT EXISTS "${CLIENT_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "CLIENT_WEB_PREFIX must name the libraries scripts/setup-web built (scripts/build web sets it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${CLIENT_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${CLIENT_WEB_PREFIX}")

find_package(SDL2 2.26 REQUIRED CONFIG)
# HarfBuzz's package names Threads::Threads in its link interface (emcc links no threads here).
find_package(Threads REQUIRED)
find_package(SDL2_ttf 2.20 REQUIRED CONFIG)
# Its package asks for libpng even when stb reads and its own miniz writes PNG, as built here.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer 2.6 REQUIRED CONFIG)
find_package(simdjson 3 REQUIRED CONFIG)
# The static builds name their targets with -static; the modules link the names native builds use.
foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# HarfBuzz and FreeType under SDL2_ttf (in that order: HarfBuzz calls FreeType).
find_library(CLIENT_WEB_HARFBUZZ harfbuzz PATHS "${CLIENT_WEB_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
find_library(CLIENT_WEB_FREETYPE freetype PATHS "${CLIENT_WEB_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE "${CLIENT_WEB_HARFBUZZ}" "${CLIENT_WEB_FREETYPE}")

find_library(CLIENT_WEB_PCRE2 pcre2-8 PATHS "${CLIENT_WEB_PREFIX}/lib" NO_DEFAULT_PATH REQUIRED)
add_library(PkgConfig::PCRE2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::PCRE2 INTERFACE "${CLIENT_WEB_PCRE2}")
target_include_directories(PkgConfig::PCRE2 INTERFACE "${CLIENT_WEB_PREFIX}/include")
target_compile_definitions(PkgConfig::PCRE2 INTERFACE PCRE2_STATIC)

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE "${CLIENT_WEB_PREFIX}/include")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${CLIENT_WEB_PREFIX}/include")

# <coroutine> under its C++20 name (see the header). A coroutine that resumes another from
# await_suspend needs WebAssembly tail calls (every current browser has them).
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine -mtail-call)
add_link_options(-mtail-call)
