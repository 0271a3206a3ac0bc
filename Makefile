# make run   installs what is missing, builds Bellwick and starts it
# make test  installs what is missing, checks that no #include runs up the layers
#            (scripts/check-layers.sh), builds with sanitizers, checks that no layer's
#            library calls a higher one (scripts/check-layer-links.py), runs every test
#            (those that build or compare dates under five zones: tests/ClockMatrix.txt),
#            then builds optimised without sanitizers and runs every test again
# make install PREFIX=/usr/local  builds Bellwick and installs it (bin/, share/)
# make uninstall                  removes what the last install put there
# make bench installs what is missing, builds the benchmarks in a Release build
#            of their own (build-bench/), runs each one after the other and ends
#            with a table of every figure against its target (bench/targets.txt)
JOBS ?= $(shell nproc)
# clang: its precompiled headers load lazily, so a file pays only for the
# declarations it uses (GCC's are read whole into every compile). The fuzz
# targets need clang too.
COMPILERS = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
BUILD ?= build
TEST_BUILD ?= build-test
OPT_TEST_BUILD ?= build-test-opt
BENCH_BUILD ?= build-bench

.PHONY: deps build run install uninstall test bench clean
PREFIX ?= /usr/local

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(COMPILERS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The display is checked before anything is installed or built: without one
# the build would take minutes only to end in a program that can't start.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "No display found: Bellwick needs a desktop session to show its windows."; \
	  echo "To run it under a virtual display instead (Debian package xvfb):"; \
	  echo "  xvfb-run -a make run"; \
	else \
	  $(MAKE) --no-print-directory build && $(BUILD)/Bellwick; \
	fi

# The desktop reads its MIME and icon caches and the menu's index of entries;
# each is brought up to date where the tool that makes it is present.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@-command -v update-mime-database >/dev/null && update-mime-database $(PREFIX)/share/mime || true
	@-command -v update-desktop-database >/dev/null && update-desktop-database -q $(PREFIX)/share/applications || true
	@-command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor || true

uninstall:
	@if [ -f $(BUILD)/install_manifest.txt ]; then \
	  xargs -d '\n' rm -fv < $(BUILD)/install_manifest.txt; \
	else \
	  echo "Nothing to uninstall: $(BUILD)/install_manifest.txt lists what make install put in place."; \
	fi

# Each phase prints its wall and CPU time (scripts/phase.sh).
# The test build keeps only line tables as debug information: the sanitizers'
# reports still name file and line, and the objects and the test executables
# shrink to a fraction, which is most of what linking and the cache cost.
TEST_DEBUG = -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
# The second run: optimised and without sanitizers, as users build it (make
# run builds RelWithDebInfo). The sanitizers keep freed memory from being
# handed out again and slow every thread down, so a fault that hangs on the
# allocator reusing an address, or on the order in which threads get there,
# can pass under them every time; this build shows it. Line tables only, for
# the same reason as above.
# The clock matrix (the date tests again under four more zones) runs in the
# sanitizer build only: a fault of a zone is the same in either build.
TEST_OPT = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELLWICK_CLOCK_MATRIX=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG"
test: deps
	@bash scripts/check-layers.sh
	@bash scripts/phase.sh configure cmake -S . -B $(TEST_BUILD) -G Ninja $(COMPILERS) $(TEST_DEBUG) -DCMAKE_BUILD_TYPE=Debug -DBELLWICK_SANITIZE=ON -DBUILD_TESTING=ON -DBELLWICK_BENCH=ON >/dev/null
	@bash scripts/phase.sh build cmake --build $(TEST_BUILD) -j $(JOBS)
	@python3 scripts/check-layer-links.py $(TEST_BUILD)
	@FUZZ_BUILD=$(TEST_BUILD) FUZZ_PREBUILT=1 bash scripts/phase.sh fuzz bash scripts/run-fuzz.sh
	@cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen bash ../scripts/phase.sh tests ctest -j $(JOBS) --output-on-failure --timeout 300
	@bash scripts/phase.sh "optimised configure" cmake -S . -B $(OPT_TEST_BUILD) -G Ninja $(COMPILERS) $(TEST_OPT) -DBUILD_TESTING=ON -DBELLWICK_BENCH=OFF >/dev/null
	@bash scripts/phase.sh "optimised build" cmake --build $(OPT_TEST_BUILD) -j $(JOBS)
	@cd $(OPT_TEST_BUILD) && QT_QPA_PLATFORM=offscreen bash ../scripts/phase.sh "optimised tests" ctest -j $(JOBS) --output-on-failure --timeout 300

# Timings of an optimised build only: the sanitizer build's benchmarks measure
# the sanitizers. Each program prints its figures and ratios as counters; the
# runner gives each BENCH_TIMEOUT seconds, goes on after a failure and ends
# with one table against bench/targets.txt, failing when a target is missed
# in each of BENCH_TRIES runs of its program or a program fails or runs out
# of time.
BENCH_TIMEOUT ?= 1200
BENCH_TRIES ?= 3
bench:
	@bash scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD) -G Ninja $(COMPILERS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBELLWICK_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@QT_QPA_PLATFORM=offscreen python3 scripts/run-benches.py $(BENCH_BUILD)/bench bench/targets.txt --timeout $(BENCH_TIMEOUT) --tries $(BENCH_TRIES)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(OPT_TEST_BUILD) $(BENCH_BUILD)
