#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need.
# Silent when everything is present; runs apt-get update only when it must install.
#   --clang  only clang 14 (`make asan-clang`)
#   --fuzz   only clang 14 and libFuzzer (`make fuzz`)
#   --bench  only the benchmark's peers (`make bench`): Godot 3's headless server, and Node.js
#            with npm for break_infinity.js (bench/run.sh installs that into the build folder)
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libx11-dev
  nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev libbullet-dev zlib1g-dev
  libcsv-dev libhowardhinnant-date-dev libcli11-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libplplot-dev plplot-driver-cairo
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri
)
for option in "$@"; do
  case "$option" in
    --clang) PACKAGES=(clang-14) ;;
    --fuzz) PACKAGES=(clang-14 libfuzzer-14-dev) ;;
    --bench)
      PACKAGES=(godot3-server nodejs)
      # Debian's npm is a package of its own; some Node.js packages carry it.
      command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
      ;;
    *) echo "bootstrap: unknown option $option (--clang, --fuzz, --bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "bootstrap: missing packages (${missing[*]}) and not root; install them with apt-get as root" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq; then
  echo "bootstrap: apt-get update failed; cannot install ${missing[*]}" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/idlepark-bootstrap.log 2>&1; then
  echo "bootstrap: apt-get install failed for ${missing[*]} (see /tmp/idlepark-bootstrap.log)" >&2
  tail -n 20 /tmp/idlepark-bootstrap.log >&2
  exit 1
fi
