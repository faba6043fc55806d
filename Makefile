# The two commands: `make run` plays the game, `make test` builds and runs every test.
PRESET_RUN  ?= release
PRESET_TEST ?= debug
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DIDLEPARK_WERROR=ON
endif
ARGS ?=

.PHONY: run test bootstrap build bench asan clean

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

asan: bootstrap
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: bootstrap
	@cmake --preset release $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
