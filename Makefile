# The two commands of the quick start, and the benchmarks.
#   make demo   builds the program alone and draws the shipped example into demo.ps
#   make deps   installs what the build, the tests and the program need (Debian)
#   make test   installs what the tests need, builds with warnings as errors, and runs every test,
#               normally and under AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzz
#               harness for a short while; its last line says what passed
#   make bench  runs the whole-program benchmark, the route benchmark (quorix to PNG, PDF and SVG
#               beside GMT and matplotlib) and the Google Benchmark cases
#   make install   installs the program, its manual page and the examples under PREFIX
#                  (/usr/local), staged under DESTDIR when that is given
#   make package   builds the Debian package quorix_VERSION_ARCH.deb in the build folder
#   make pictures  draws the README's pictures (docs/*.png) from the examples
#   make fuzz   builds the libFuzzer harnesses with clang and runs each for FUZZ_SECONDS

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds per harness for `make fuzz`, and for the short run that `make test` makes of each.
FUZZ_SECONDS       ?= 600
FUZZ_SMOKE_SECONDS ?= 30
FUZZERS := fuzz_setup_keyword fuzz_setup_positional fuzz_data fuzz_numbers fuzz_formula fuzz_escape fuzz_cpt \
           fuzz_options fuzz_ink_report fuzz_image_dpi fuzz_missing_color fuzz_contour_levels
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# WERROR=ON makes compiler warnings errors (make test sets it); left empty, a build folder keeps
# what it was configured with (off at first).
WERROR     ?=

# Configures the build folder $(1): with Ninja where there is one, but only a new folder (a
# configured one keeps its generator), and with QUORIX_WERROR when WERROR is given.
configure = cmake -S . -B $(1) $(if $(wildcard $(1)/CMakeCache.txt),,$(CMAKE_GEN)) \
            $(if $(WERROR),-DQUORIX_WERROR=$(WERROR))

.PHONY: all build build-asan demo test deps unit-tests golden asan-tests bench fuzz fuzz-build fuzz-smoke \
        run-fuzzer clean install package pictures program man-page-check install-check

all: build

# The program and its tests.
build:
	$(call configure,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	$(call configure,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_TESTS=ON \
	  -DQUORIX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The program alone: the demo needs neither the tests nor GoogleTest.
demo: program
	$(BUILD)/quorix examples/demo.qrx
	@echo "demo.ps written"

# Everything on a Debian machine: the toolchain (with ninja, which the build uses when it is
# there), GoogleTest, Google Benchmark, zlib, libdeflate (the image form compresses faster with it),
# gzip (the program reads and writes .gz through it), Ghostscript (the end-to-end tests render
# every document; the program makes PDF, PNG and EPS with it), groff (the manual page is checked
# with it), dpkg-deb and lintian (the package is), and clang with
# libFuzzer for the fuzz harnesses (libclang-rt-dev follows clang's version: libclang-rt-14-dev on
# Debian 12). Only what is missing is installed, after a single update of the package lists;
# tools are looked for as commands (command:package), libraries as installed packages. pdftoppm
# (poppler-utils) renders the PDF documents in the tests, and its pdftocairo makes the SVG outputs. gmt is for the tests only: GMT is the
# peer whose palette files they read and whose colours they compare with; the program never
# needs it.
DEPS_TOOLS := cmake:cmake g++:g++ ninja:ninja-build gzip:gzip gs:ghostscript python3:python3 diff:diffutils \
              pdftoppm:poppler-utils \
              groff:groff-base dpkg-deb:dpkg lintian:lintian gmt:gmt
DEPS_LIBS  := libgtest-dev libbenchmark-dev zlib1g-dev libdeflate-dev python3-matplotlib

deps:
	@missing=""; \
	for pair in $(DEPS_TOOLS); do \
	  command -v $${pair%%:*} >/dev/null 2>&1 || missing="$$missing $${pair#*:}"; \
	done; \
	for pkg in $(DEPS_LIBS); do \
	  dpkg-query -W -f='$${Status}' $$pkg 2>/dev/null | grep -q ' installed$$' || \
	    missing="$$missing $$pkg"; \
	done; \
	echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
	  | clang++ -x c++ -fsanitize=fuzzer - -o /dev/null >/dev/null 2>&1 || \
	  missing="$$missing clang libclang-rt-dev"; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq $$missing >/dev/null; \
	fi

# The whole test binary at once, for GoogleTest's own summary (ctest runs the same cases one by
# one: `ctest -L unit` in a build folder leaves out the slow end-to-end suites).
unit-tests: build
	cd $(BUILD) && QUORIX_REQUIRE_GS=1 QUORIX_REQUIRE_GMT=1 QUORIX_REQUIRE_MATPLOTLIB=1 ./quorix_tests --gtest_brief=1 \
	  --gtest_output=json:unit-results.json

asan-tests: build-asan
	cd $(ASAN_BUILD) && QUORIX_REQUIRE_GS=1 ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./quorix_tests --gtest_brief=1 \
	  --gtest_output=json:asan-results.json

# Every recorded run of the program, byte for byte: documents, console streams, exit codes.
golden: build
	tests/golden/check.sh $(BUILD)/quorix

test: deps
	$(MAKE) unit-tests WERROR=ON
	$(MAKE) golden
	$(MAKE) man-page-check
	$(MAKE) install-check
	$(MAKE) asan-tests WERROR=ON
	$(MAKE) fuzz-smoke WERROR=ON
	@python3 tests/summary.py $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Only the programs the benchmarks run are built here (not the tests, which have their own builds).
bench:
	$(call configure,$(BUILD)-bench) -DCMAKE_BUILD_TYPE=Release -DQUORIX_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target quorix quorix_bench make_data naive_floor charconv_floor
	bench/run_bench.sh $(BUILD)-bench
	bench/run_routes.sh $(BUILD)-bench
	bench/run_layers.sh $(BUILD)-bench
	$(BUILD)-bench/quorix_bench

# The harnesses (fuzz/*.cc), instrumented for libFuzzer and checked by ASan and UBSan.
fuzz-build:
	CC=clang CXX=clang++ $(call configure,$(FUZZ_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUORIX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS)

# One harness after the other (the fuzzers share the machine's cores badly). Each grows its corpus
# in $(FUZZ_BUILD)/corpus-<harness> from the seeds in fuzz/seeds/<harness>, so the source tree
# stays as it is; a crash, a hang of more than 10 s, a leak or a sanitizer report stops the run and
# leaves the input in $(FUZZ_BUILD)/<harness>-crash-... (or -timeout-, -leak-, -oom-).
fuzz: fuzz-build
	@for f in $(FUZZERS); do \
	  $(MAKE) --no-print-directory run-fuzzer FUZZER=$$f FUZZ_TIME=$(FUZZ_SECONDS) || exit 1; done

fuzz-smoke: fuzz-build
	@for f in $(FUZZERS); do \
	  $(MAKE) --no-print-directory run-fuzzer FUZZER=$$f FUZZ_TIME=$(FUZZ_SMOKE_SECONDS) || exit 1; done

# The fuzzer's running report goes to $(FUZZ_BUILD)/<harness>.log; its end is shown here, and more
# of it when the run fails.
run-fuzzer:
	@mkdir -p $(FUZZ_BUILD)/corpus-$(FUZZER)
	@echo "== $(FUZZER) for $(FUZZ_TIME) s"
	@if UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_BUILD)/$(FUZZER) $(FUZZ_BUILD)/corpus-$(FUZZER) \
	    fuzz/seeds/$(FUZZER) -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$(FUZZER)- \
	    > $(FUZZ_BUILD)/$(FUZZER).log 2>&1; then \
	  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/$(FUZZER).log; \
	else \
	  tail -n 80 $(FUZZ_BUILD)/$(FUZZER).log; exit 1; \
	fi

# The manual page formats without warnings and documents every option, long option, setup key,
# paper and formula name the sources define.
man-page-check:
	tests/docs/check_man_page.py .

# `cmake --install` into a temporary prefix and under a DESTDIR, and the Debian package, each
# checked for the program, the manual page and the examples, and each drawing the demo.
install-check: program
	tests/install/check_install.sh $(BUILD)

# The program alone, for the demo, installing and packaging. It needs only a compiler and CMake:
# on a fresh Debian machine they are installed first.
PROGRAM_TOOLS := cmake:cmake g++:g++
program:
	@missing=""; \
	for pair in $(PROGRAM_TOOLS); do \
	  command -v $${pair%%:*} >/dev/null 2>&1 || missing="$$missing $${pair#*:}"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq $$missing >/dev/null; \
	fi
	$(call configure,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target quorix

PREFIX ?= /usr/local
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# CPack installs into a staging folder of its own and strips the program; the fields and
# dependencies of the package are set in CMakeLists.txt.
package: program
	cd $(BUILD) && cpack -G DEB

# The README's pictures, drawn small by the built program from the examples: the demo, the
# showcase (minor ticks, a grid) in gray, a part of the demo as rods in other colours, and the
# demo data with the present-day defaults.
PICTURE_DPI ?= 60
pictures: program
	$(BUILD)/quorix examples/demo.qrx -o docs/demo.png --dpi $(PICTURE_DPI)
	$(BUILD)/quorix --modern -i examples/demo.dat -o docs/modern.png --dpi $(PICTURE_DPI) \
	  -L 'x (mm)' 'y (mm)' --colorbar-label 'height (nm)'
	$(BUILD)/quorix examples/showcase.qrx -o docs/showcase.png --dpi $(PICTURE_DPI) -c g
	$(BUILD)/quorix examples/demo.qrx -o docs/rods.png --dpi $(PICTURE_DPI) -R 0.5 -C '3;11;6' \
	  -x 5 9 -y 5 9 -T 'Demo surface {/Symbol+0.3 f}(x, y) as rods, a part'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BUILD)-bench demo.ps
