# Nyxmoor: the two commands that matter are `make play` and `make test`.
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
# The benchmarks are built with the tests (CI too, so that they keep compiling); `make bench` runs them.
BENCH ?= ON
# New build trees use Ninja when it is installed: it compiles the test program's sources while the
# game library is still being built, where make finishes one target before it starts the next.
GENERATOR ?= $(if $(shell command -v ninja 2>/dev/null),-G Ninja)

.PHONY: all deps configure build play test test-release test-asan bench fuzz format check-scenes clean bot soak

all: build

deps:
	@./scripts/install-deps

build/CMakeCache.txt:
	$(CMAKE) -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DNYX_BENCH=$(BENCH)

# The sanitizer build is a clang build: its objects also carry libFuzzer's coverage hooks, so the
# fuzz targets under tests/fuzz/ link against the same game library.
build-asan/CMakeCache.txt:
	CC=clang CXX=clang++ $(CMAKE) -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DNYX_SANITIZE=ON -DNYX_BENCH=OFF

build: deps build/CMakeCache.txt
	$(CMAKE) --build build -j $(JOBS)

# Only the game itself: the tests and the benchmarks are built by `make test` and `make bench`.
play: deps build/CMakeCache.txt
	$(CMAKE) --build build -j $(JOBS) --target nyxmoor
	./build/nyxmoor

test: test-release test-asan

test-release: build
	cd build && ctest --output-on-failure -j $(JOBS)

# intercept_tls_get_addr=0: clang 14's runtime can take a block of the GL driver's thread-local
# storage for an old glibc header and crash its own leak check at exit ("Tracer caught signal 11"),
# failing a test that passed. Our code's thread-local storage is static and is still scanned.
test-asan: deps build-asan/CMakeCache.txt
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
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

# The bot plays 20 new games (fixed clock seeds, several processes at once) and prints the table.
BOT_GAMES ?= 20
bot: build
	./scripts/bot-games --bin build/nyxmoor --games $(BOT_GAMES) --jobs $(JOBS)

# The bot plays for SOAK_MINUTES of wall time on the sanitizer build (any finding fails), then on
# the Release build, printing resident memory every 30 s (it must stay flat after the first game).
SOAK_MINUTES ?= 20
soak: build deps build-asan/CMakeCache.txt
	$(CMAKE) --build build-asan -j $(JOBS)
	./scripts/bot-soak --bin build-asan/nyxmoor --sanitizer --minutes $(SOAK_MINUTES)
	./scripts/bot-soak --bin build/nyxmoor --minutes $(SOAK_MINUTES)

format:
	find src tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-asan
