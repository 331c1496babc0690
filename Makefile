# Thin wrapper over the CMake presets; see README.md.
JOBS ?= $(shell nproc)
# `make run`: frames in real time at the build's 30 per second (the road takes about 4 s); set DT
# (e.g. DT=0.0333) for fixed simulated steps without sleeping.
FRAMES ?= 390
DT ?=
# The demo's persistent data, kept between runs of `make run` (a second run finds the patch
# installed); `make clean` removes it with the rest of build/.
DEMO_DATA ?= build/demo-data

.PHONY: all deps configure build run test tsan bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake --preset release >/dev/null

# Everything of the optimised build: the programs, every test and every benchmark.
build: configure
	cmake --build --preset release -j $(JOBS)

# The whole start-up road against the local services on loopback (see README.md). It builds only
# what it runs (presets 'run', in build/run/): the client, the services, the patch builder and the
# demo CDN, optimised, without debug information, the standard headers precompiled per library.
run: deps
	cmake --preset run >/dev/null
	cmake --build --preset run -j $(JOBS)
	@scripts/run-demo build/run $(DEMO_DATA) --frames $(FRAMES) --input content/input/gestures.txt $(if $(DT),--dt $(DT))

test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

bench: configure
	cmake --build --preset bench -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
