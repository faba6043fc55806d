# The two commands: `make run` plays the game, `make test` builds and runs every test.
PRESET_RUN  ?= release
PRESET_TEST ?= debug
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DIDLEPARK_WERROR=ON
endif
ARGS ?=

.PHONY: run test bootstrap build bench asan asan-clang fuzz soak clean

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

# The monkey for a simulated day (SOAK_SECONDS) on a fresh data folder, release build.
SOAK_SECONDS ?= 86400
SOAK_SEED ?= 1
soak: bootstrap
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target idlepark
	@dir=$$(mktemp -d) && ./build/release/app/idlepark --headless --monkey $(SOAK_SECONDS) --time-scale 20 \
	  --seed $(SOAK_SEED) --data-dir $$dir/data 2>$$dir/log.txt; status=$$?; tail -n 3 $$dir/log.txt; rm -rf $$dir; exit $$status

# Every fuzzing harness (fuzz/*_fuzz.cpp) for FUZZ_SECONDS each; FUZZ_ONLY=name runs one.
FUZZ_SECONDS ?= 60
FUZZ_ONLY ?=
FUZZ_HARNESSES := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
fuzz: bootstrap
	@bash scripts/bootstrap.sh --fuzz
	@cmake --preset fuzz $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_HARNESSES)
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_ONLY)

bench: bootstrap
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
