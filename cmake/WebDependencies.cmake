# The libraries of the web build (emscripten), in place of the desktop's find_package and
# pkg-config look-ups: scripts/bootstrap-web.sh builds them from Debian's source packages
# into IDLEPARK_WEB_PREFIX and copies the header-only libraries there. Each target has the
# name the desktop build's look-ups give it, so the layers' CMake files are the same for both.
set(IDLEPARK_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the web build")
if(NOT EXISTS "${IDLEPARK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${IDLEPARK_WEB_PREFIX}: run scripts/bootstrap-web.sh first")
endif()
set(_inc "${IDLEPARK_WEB_PREFIX}/include")
set(_lib "${IDLEPARK_WEB_PREFIX}/lib")

function(idlepark_web_target name)
  cmake_parse_arguments(T "" "" "LIBS;DEFS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes "${_inc}" ${T_INCLUDES})
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}")
  if(T_LIBS)
    list(TRANSFORM T_LIBS PREPEND "${_lib}/")
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${T_LIBS}")
  endif()
  if(T_DEFS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${T_DEFS}")
  endif()
endfunction()

idlepark_web_target(nlohmann_json::nlohmann_json)
idlepark_web_target(fmt::fmt DEFS FMT_HEADER_ONLY)
idlepark_web_target(spdlog::spdlog DEFS SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
idlepark_web_target(glm::glm)
idlepark_web_target(CLI11::CLI11)
idlepark_web_target(Threads::Threads)
idlepark_web_target(SQLite::SQLite3 LIBS libsqlite3.a)
idlepark_web_target(ZLIB::ZLIB LIBS libz.a)
idlepark_web_target(csv LIBS libcsv.a)
idlepark_web_target(PkgConfig::BULLET INCLUDES "${_inc}/bullet"
  LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
idlepark_web_target(PkgConfig::IMGUI INCLUDES "${_inc}/imgui" "${_inc}/stb" LIBS libimgui.a)
idlepark_web_target(PkgConfig::SDL2 INCLUDES "${_inc}/SDL2"
  LIBS libSDL2_ttf.a libfreetype.a libSDL2_image.a libSDL2.a)

# Exceptions are on in the whole build (the desktop compilers have them by default); the
# standard <coroutine> comes from a small header over the library's <experimental/coroutine>,
# and <charconv> gains the floating-point conversions the library lacks (platform/web/include).
# Routines that await routines hand over with a tail call (symmetric transfer), which the
# compiler lowers for WebAssembly only with the tail-call feature (in browsers since 2023).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/platform/web/include")
