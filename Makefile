# The two commands of the quick start, and the benchmarks.
#   make demo   builds quorix and draws the shipped example into demo.ps
#   make test   installs what the tests need, builds, and runs every test, normally and under
#               AddressSanitizer + UndefinedBehaviorSanitizer
#   make bench  runs the whole-program benchmark and the Google Benchmark cases

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all build build-asan demo test deps unit-tests asan-tests bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build
	$(BUILD)/quorix examples/demo.qrx
	@echo "demo.ps written"

# Ghostscript renders every document the end-to-end tests produce.
deps:
	@command -v gs >/dev/null 2>&1 || { \
	  echo "Installing Ghostscript for the rendering tests"; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq ghostscript >/dev/null; }
	@command -v gzip >/dev/null 2>&1 || $(SUDO) apt-get install -y -qq gzip >/dev/null

unit-tests: build
	cd $(BUILD) && QUORIX_REQUIRE_GS=1 ./quorix_tests --gtest_brief=1

asan-tests: build-asan
	cd $(ASAN_BUILD) && QUORIX_REQUIRE_GS=1 ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./quorix_tests --gtest_brief=1

test: deps
	$(MAKE) unit-tests
	$(MAKE) asan-tests

bench:
	cmake -S . -B $(BUILD)-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQUORIX_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	bench/run_bench.sh $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BUILD)-bench demo.ps
