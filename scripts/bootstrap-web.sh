#!/usr/bin/env bash
# Prepares the web build: installs Debian's emscripten and headless Chromium, and builds the
# libraries the game links (SDL2, SDL2_image, SDL2_ttf with FreeType, zlib, SQLite, Bullet,
# libcsv, Dear ImGui) for WebAssembly from Debian's own source packages.
#
# Everything it makes lives under build/web-deps/ (gitignored):
#   emscripten/   a configuration of our own with a writable cache (the packaged one is frozen)
#   apt/          the deb-src list and the package lists apt-get source reads
#   src/          the unpacked source packages
#   prefix/       the installed libraries and headers the web build links against
# A library already in the prefix is not built again; delete build/web-deps/ to start over.
# Nothing here touches the machine's apt configuration or the desktop build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${IDLEPARK_WEB_DEPS:-$ROOT/build/web-deps}"
JOBS="${JOBS:-4}"
[ "$JOBS" -gt 4 ] && JOBS=4
PREFIX="$DEPS/prefix"
SRC="$DEPS/src"
LOG="$DEPS/log"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$LOG"

say() { echo "bootstrap-web: $*"; }

# --- Debian packages --------------------------------------------------------------------
PACKAGES=(emscripten chromium-headless-shell python3 dpkg-dev xz-utils tcl cmake ninja-build make
  libglm-dev nlohmann-json3-dev libfmt-dev libspdlog-dev libcli11-dev libhowardhinnant-date-dev
  libstb-dev fonts-dejavu-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { say "not root; install ${missing[*]} with apt-get as root" >&2; exit 1; }
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$LOG/apt-install.log" 2>&1 ||
    { say "apt-get install failed (see $LOG/apt-install.log)" >&2; tail -n 20 "$LOG/apt-install.log" >&2; exit 1; }
fi

# --- emscripten with a writable cache ---------------------------------------------------
EMDIR="$DEPS/emscripten"
if [ ! -f "$EMDIR/config" ]; then
  say "preparing emscripten's cache under $EMDIR"
  mkdir -p "$EMDIR"
  packaged_config="$(em-config EM_CONFIG)"
  packaged_cache="$(dirname "$packaged_config")/cache"
  rm -rf "$EMDIR/cache"
  cp -a "$packaged_cache" "$EMDIR/cache"
  sed -e "s|^FROZEN_CACHE *=.*|FROZEN_CACHE = False|" "$packaged_config" >"$EMDIR/config.tmp"
  printf '\nCACHE = '"'%s'"'\n' "$EMDIR/cache" >>"$EMDIR/config.tmp"
  mv "$EMDIR/config.tmp" "$EMDIR/config"
fi
export EM_CONFIG="$EMDIR/config"

# --- Debian source packages -------------------------------------------------------------
APTDIR="$DEPS/apt"
apt_opts=()
prepare_source_list() {
  mkdir -p "$APTDIR/lists/partial" "$APTDIR/archives/partial"
  : >"$APTDIR/sources.list"
  : >"$APTDIR/debian.sources"
  # Only Debian's own archives (a URI ending in /debian or /debian-security): other
  # repositories the machine lists may have no sources.
  # One-line lists: each such "deb" line also as "deb-src".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep -E '/debian(-security)?/?[[:space:]]' |
      sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$APTDIR/sources.list" || true
  done
  # deb822 lists: such stanzas with "Types: deb-src".
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*\/debian(-security)?\/?(\n|$| )/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >>"$APTDIR/debian.sources"
  done
  apt_opts=(-o Dir::State::Lists="$APTDIR/lists" -o Dir::Cache::Archives="$APTDIR/archives"
    -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0)
  if [ -s "$APTDIR/debian.sources" ]; then
    mkdir -p "$APTDIR/parts"
    cp "$APTDIR/debian.sources" "$APTDIR/parts/debian.sources"
    apt_opts=(-o Dir::State::Lists="$APTDIR/lists" -o Dir::Cache::Archives="$APTDIR/archives"
      -o Dir::Etc::sourcelist="$APTDIR/sources.list" -o Dir::Etc::sourceparts="$APTDIR/parts"
      -o APT::Get::List-Cleanup=0)
  else
    apt_opts+=(-o Dir::Etc::sourcelist="$APTDIR/sources.list")
  fi
}

# fetch NAME: unpacks Debian's source package NAME into $SRC/NAME and prints that folder.
apt_ready=0
fetch() {
  local name="$1"
  if [ ! -f "$SRC/$name/.unpacked" ]; then
    if [ $apt_ready -eq 0 ]; then
      prepare_source_list
      say "reading Debian's source lists"
      apt-get "${apt_opts[@]}" update -qq >"$LOG/apt-update.log" 2>&1 ||
        { say "apt-get update of the source lists failed (see $LOG/apt-update.log)" >&2; exit 1; }
      apt_ready=1
    fi
    say "fetching the source package $name"
    rm -rf "$SRC/$name" "$SRC/$name.dl"
    mkdir -p "$SRC/$name.dl"
    # Newest version first; a mirror may lack one archive's files (then the next version).
    local got=0 v
    : >"$LOG/fetch-$name.log"
    for v in $(apt-cache "${apt_opts[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -r -V -u); do
      rm -f "$SRC/$name.dl"/*
      if (cd "$SRC/$name.dl" && apt-get "${apt_opts[@]}" source --download-only -qq "$name=$v") >>"$LOG/fetch-$name.log" 2>&1; then
        got=1; break
      fi
    done
    [ $got -eq 1 ] || { say "apt-get source $name failed (see $LOG/fetch-$name.log)" >&2; exit 1; }
    (cd "$SRC/$name.dl" && dpkg-source --no-check -x ./*.dsc "$SRC/$name") >>"$LOG/fetch-$name.log" 2>&1 ||
      { say "unpacking $name failed (see $LOG/fetch-$name.log)" >&2; exit 1; }
    rm -rf "$SRC/$name.dl"
    touch "$SRC/$name/.unpacked"
  fi
}

# cmake_lib NAME STAMP [cmake options...]: configures, builds and installs $SRC/NAME.
cmake_lib() {
  local name="$1" stamp="$2"; shift 2
  [ -e "$PREFIX/$stamp" ] && return 0
  fetch "$name"
  say "building $name"
  local bdir="$DEPS/build/$name"
  rm -rf "$bdir"
  {
    emcmake cmake -S "$SRC/$name" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$bdir" -j "$JOBS" &&
      cmake --install "$bdir"
  } >"$LOG/build-$name.log" 2>&1 || { say "building $name failed (see $LOG/build-$name.log)" >&2; tail -n 30 "$LOG/build-$name.log" >&2; exit 1; }
}

# --- the libraries ----------------------------------------------------------------------
# zlib, SQLite and libcsv are a handful of C files each: emcc compiles them directly.
if [ ! -e "$PREFIX/lib/libz.a" ]; then
  fetch zlib
  say "building zlib"
  (
    set -e
    z="$SRC/zlib"; b="$DEPS/build/zlib"; rm -rf "$b"; mkdir -p "$b"
    [ -f "$z/zconf.h" ] || cp "$z/zconf.h.included" "$z/zconf.h"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do
      emcc -O2 -c "$z/$f.c" -I"$z" -o "$b/$f.o"
    done
    emar rcs "$PREFIX/lib/libz.a" "$b"/*.o
    cp "$z/zlib.h" "$z/zconf.h" "$PREFIX/include/"
  ) >"$LOG/build-zlib.log" 2>&1 || { say "building zlib failed (see $LOG/build-zlib.log)" >&2; tail -n 30 "$LOG/build-zlib.log" >&2; exit 1; }
fi

if [ ! -e "$PREFIX/lib/libsqlite3.a" ]; then
  fetch sqlite3
  say "building sqlite3"
  (
    set -e
    b="$DEPS/build/sqlite3"; rm -rf "$b"; mkdir -p "$b"; cd "$b"
    # The source tree makes its single-file form with tclsh on the host, then emcc compiles it.
    "$SRC/sqlite3/configure" --disable-tcl >/dev/null
    make sqlite3.c sqlite3.h >/dev/null
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h "$PREFIX/include/"
  ) >"$LOG/build-sqlite3.log" 2>&1 || { say "building sqlite3 failed (see $LOG/build-sqlite3.log)" >&2; tail -n 30 "$LOG/build-sqlite3.log" >&2; exit 1; }
fi

if [ ! -e "$PREFIX/lib/libcsv.a" ]; then
  fetch libcsv
  say "building libcsv"
  (
    set -e
    b="$DEPS/build/libcsv"; rm -rf "$b"; mkdir -p "$b"
    emcc -O2 -c "$SRC/libcsv/libcsv.c" -I"$SRC/libcsv" -o "$b/libcsv.o"
    emar rcs "$PREFIX/lib/libcsv.a" "$b/libcsv.o"
    cp "$SRC/libcsv/csv.h" "$PREFIX/include/"
  ) >"$LOG/build-libcsv.log" 2>&1 || { say "building libcsv failed (see $LOG/build-libcsv.log)" >&2; exit 1; }
fi

cmake_lib bullet lib/libBulletCollision.a \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

cmake_lib freetype lib/libfreetype.a \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

cmake_lib libsdl2 lib/libSDL2.a -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

cmake_lib libsdl2-image lib/libSDL2_image.a -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON

cmake_lib libsdl2-ttf lib/libSDL2_ttf.a -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF

# Dear ImGui (the developer overlay) with its SDL2 and OpenGL 3 backends. Debian's source
# leaves out the stb headers it uses; they come from libstb-dev, and ImGui compiles their
# implementations itself.
if [ ! -e "$PREFIX/lib/libimgui.a" ]; then
  fetch imgui
  say "building imgui"
  (
    set -e
    i="$SRC/imgui"; b="$DEPS/build/imgui"; rm -rf "$b"; mkdir -p "$b"
    mkdir -p "$PREFIX/include/stb" "$PREFIX/include/imgui/backends"
    cp /usr/include/stb/stb_rect_pack.h /usr/include/stb/stb_truetype.h /usr/include/stb/stb_textedit.h "$PREFIX/include/stb/"
    for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
      em++ -O2 -c "$i/$f.cpp" -I"$i" -I"$PREFIX/include/stb" -I"$PREFIX/include/SDL2" -I"$PREFIX/include" \
        -o "$b/$(basename "$f").o"
    done
    emar rcs "$PREFIX/lib/libimgui.a" "$b"/*.o
    cp "$i"/*.h "$PREFIX/include/imgui/"
    cp "$i"/backends/imgui_impl_sdl.h "$i"/backends/imgui_impl_opengl3.h "$i"/backends/imgui_impl_opengl3_loader.h \
      "$PREFIX/include/imgui/backends/" 2>/dev/null || cp "$i"/backends/imgui_impl_sdl.h "$i"/backends/imgui_impl_opengl3.h "$PREFIX/include/imgui/backends/"
  ) >"$LOG/build-imgui.log" 2>&1 || { say "building imgui failed (see $LOG/build-imgui.log)" >&2; tail -n 30 "$LOG/build-imgui.log" >&2; exit 1; }
fi

# --- header-only libraries from the installed -dev packages -----------------------------
# Copied (not the whole /usr/include, which holds the host's C library) so the web compiler
# sees only them.
for d in glm nlohmann fmt spdlog CLI date; do
  if [ -d "/usr/include/$d" ] && [ ! -d "$PREFIX/include/$d" ]; then
    cp -a "/usr/include/$d" "$PREFIX/include/$d"
  fi
done
mkdir -p "$PREFIX/share/fonts"
cp -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$PREFIX/share/fonts/" 2>/dev/null || true

touch "$DEPS/ready"
say "ready: $PREFIX"
