# The two commands: `make run` plays the game, `make test` builds and runs every test.
PRESET_RUN  ?= release
PRESET_TEST ?= debug
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DIDLEPARK_WERROR=ON
endif
ARGS ?=

.PHONY: run test bootstrap build bench asan asan-clang fuzz soak clean web web-serve web-test art-sheet

bootstrap:
	@bash scripts/bootstrap.sh

run: bootstrap
	@cmake --preset $(PRESET_RUN) $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset $(PRESET_RUN) -j $(JOBS) --target idlepark
	./build/$(PRESET_RUN)/app/idlepark $(ARGS)

build: bootstrap
	@cmake --preset $(PRESET_TEST) $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset $(PRESET_TEST) -j $(JOBS)

test: build
	@ctest --preset $(PRESET_TEST) -j $(JOBS)

# The whole suite under the address and undefined-behaviour sanitizers; any report fails it.
asan: bootstrap
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The same with clang 14 (installed on first use).
asan-clang: bootstrap
	@bash scripts/bootstrap.sh --clang
	@cmake --preset asan-clang $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan-clang -j $(JOBS)
	@ctest --preset asan-clang -j $(JOBS)

# The monkey for a simulated day (SOAK_SECONDS) on a new game and on a full park (every habitat
# complete and full of animals), each on a fresh data folder, release build. Each run's line
# gives the objects in the scene at the start, the peak and the end.
SOAK_SECONDS ?= 86400
SOAK_SEED ?= 1
soak: bootstrap
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target idlepark
	@status=0; for park in "new game:" "full park:--monkey-full-park"; do \
	  dir=$$(mktemp -d); echo "== $${park%%:*}"; \
	  ./build/release/app/idlepark --headless --monkey $(SOAK_SECONDS) $${park#*:} --time-scale 20 \
	    --seed $(SOAK_SEED) --data-dir $$dir/data 2>$$dir/log.txt || { status=1; tail -n 3 $$dir/log.txt; }; \
	  rm -rf $$dir; \
	done; exit $$status

# Every fuzzing harness (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each; FUZZ_ONLY=name runs one;
# FUZZ_JOBS=N runs N harnesses side by side.
FUZZ_SECONDS ?= 60
FUZZ_ONLY ?=
FUZZ_JOBS ?= 1
FUZZ_HARNESSES := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
fuzz: bootstrap
	@bash scripts/bootstrap.sh --fuzz
	@cmake --preset fuzz $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_HARNESSES)
	@FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_ONLY)

# Every benchmark, with the peers (Godot 3, break_infinity.js) run side by side: bench/run.sh.
bench: bootstrap
	@bash scripts/bootstrap.sh --bench
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@bash bench/run.sh build/release

# The art sheets in docs/ (docs/art.md): every portrait, egg and chest frame as the game draws
# them (art-sheet.png), and each portrait beside its 3D model (art-models.png), in the window.
art-sheet: bootstrap
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target idlepark
	@for page in pictures:ArtSheet models:ArtModels; do \
	  dir=$$(mktemp -d) && xvfb-run -a -s "-screen 0 1600x1600x24" ./build/release/app/idlepark --scene scenes/$${page#*:} \
	    --script tools/art-sheet/$${page%%:*}.txt --data-dir $$dir || exit 1; rm -rf $$dir; \
	done
	@ls -l docs/art-sheet.png docs/art-models.png

clean:
	rm -rf build

# The web build (docs/web.md): scripts/bootstrap-web.sh once, then `make web` makes build/web/;
# `make web-serve` serves it on 127.0.0.1:$(WEB_PORT); `make web-test` runs it in headless Chromium.
WEB_JOBS ?= 4
WEB_PORT ?= 8080
WEB_EM_CONFIG := $(CURDIR)/build/web-deps/emscripten/config
# emscripten's JavaScript tools need Debian's node modules (acorn) whichever node runs them.
export NODE_PATH := /usr/share/nodejs

web:
	@test -f build/web-deps/ready || { echo "make web: the web libraries are missing; run scripts/bootstrap-web.sh first" >&2; exit 1; }
	@EM_CONFIG=$(WEB_EM_CONFIG) emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DIDLEPARK_TESTS=OFF -DIDLEPARK_BENCH=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" >build/web-configure.log 2>&1 \
	  || { cat build/web-configure.log >&2; exit 1; }
	@EM_CONFIG=$(WEB_EM_CONFIG) cmake --build build/web-cmake -j $(WEB_JOBS) --target idlepark
	@ls -l build/web

web-serve: web
	@echo "serving build/web on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C ends)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

web-test: web
	@EM_CONFIG=$(WEB_EM_CONFIG) cmake --build build/web-cmake -j $(WEB_JOBS) --target charconv_check
	node --no-experimental-fetch build/web-cmake/tests/web/charconv_check.js
	python3 tests/web/web_test.py build/web
