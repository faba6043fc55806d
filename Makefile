# The two commands: `make run` plays the game, `make test` builds and runs every test.
PRESET_RUN  ?= release
PRESET_TEST ?= debug
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DIDLEPARK_WERROR=ON
endif
ARGS ?=

.PHONY: run test bootstrap build bench asan asan-clang fuzz clean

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
