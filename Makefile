# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=
# Let ccache reuse objects between checkouts in different folders (CI clones afresh).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: play test deps build build-asan bench sim golden soak format clean

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target unit_tests

play: build
	./build/release/kwimbo $(ARGS)

sim: build
	./build/release/kwimbo sim $(ARGS)

test: build build-asan
	ctest --preset release -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

# After an intended change of gameplay, content or look: store the new golden hashes, then
# commit tests/golden/hashes.txt saying why.
golden: build
	KWIMBO_UPDATE_GOLDEN=1 ctest --preset release -R GoldenRun

# 200 seeded SIGKILLs of a writer queueing events and saving; everything acknowledged survives.
soak: build
	ctest --preset soak

bench: build
	@scripts/run-benches.sh build/release/bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
