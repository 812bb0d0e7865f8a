# Nyxmoor: the two commands that matter are `make play` and `make test`.
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
# CI runs the tests only; the benchmarks are built for `make bench`.
BENCH ?= $(if $(CI),OFF,ON)

.PHONY: all deps configure build play test test-release test-asan bench fuzz format check-scenes clean

all: build

deps:
	@./scripts/install-deps

build/CMakeCache.txt:
	$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release -DNYX_BENCH=$(BENCH)

# The sanitizer build is a clang build: its objects also carry libFuzzer's coverage hooks, so the
# fuzz targets under tests/fuzz/ link against the same game library.
build-asan/CMakeCache.txt:
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DNYX_SANITIZE=ON -DNYX_BENCH=OFF

build: deps build/CMakeCache.txt
	$(CMAKE) --build build -j $(JOBS)

play: build
	./build/nyxmoor

test: test-release test-asan

test-release: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: deps build-asan/CMakeCache.txt
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (60 by default), FUZZ_JOBS at a time (1 by default). New inputs
# go to build-asan/fuzz/work/; a crasher is reported with its file, to be kept under
# tests/fuzz/crashes/TARGET/ once fixed.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: deps build-asan/CMakeCache.txt
	$(CMAKE) --build build-asan -j $(JOBS)
	FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz build-asan/fuzz all $(FUZZ_SECONDS)

bench: deps build/CMakeCache.txt
	$(CMAKE) -S . -B build -DNYX_BENCH=ON
	$(CMAKE) --build build -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b; done

format:
	find src tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan
