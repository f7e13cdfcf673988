# Top-level commands. Each installs what is missing before it builds.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: deps run test bench tsan clean install

deps:
	@bash scripts/install-deps

# Release build, then the demo signal through the mono bundle: 4 bands, band 2
# muted, band 3 soloed for a while by scripts/run-demo.automation. Writes the
# audio, the meters and the state the demo ends in to build/run and prints the
# meter summary; then draws the editor in that state. The editor reads its own
# preferences folder under build/run, so it shows the factory default skin
# whatever global skin the user chose.
RUN_DIR := $(CURDIR)/build/run
run: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNIMBAL_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target TarnixMono plugin-host
	@mkdir -p $(RUN_DIR)
	build/release/bin/plugin-host render build/release/bundles/TarnixMono.so -o $(RUN_DIR)/TarnixMono-demo.wav \
	  --generate demo --seconds 6 --set "Bands=4" --set "B2 Mute=1" --automation scripts/run-demo.automation \
	  --outputs $(RUN_DIR)/TarnixMono-meters.csv --save-state $(RUN_DIR)/TarnixMono-demo.state
	XDG_CONFIG_HOME=$(RUN_DIR)/preferences build/release/bin/plugin-host editor build/release/bundles/TarnixMono.so \
	  --state $(RUN_DIR)/TarnixMono-demo.state --png $(RUN_DIR)/TarnixMono-editor.png
	@echo "audio:  $(RUN_DIR)/TarnixMono-demo.wav"
	@echo "meters: $(RUN_DIR)/TarnixMono-meters.csv"
	@echo "editor: $(RUN_DIR)/TarnixMono-editor.png"

# Test build with AddressSanitizer and UndefinedBehaviorSanitizer, then every suite.
# The leak checker skips dynamic thread-local blocks, in the programs the suites
# start too (tests/SanitizerOptions.cpp says why).
test: deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DNIMBAL_SANITIZE=ON -DNIMBAL_TESTS=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The three plug-ins for workstations (LV2): builds what is missing, then
# installs into ~/.lv2, LV2_INSTALL_DIR=DIR, or $(DESTDIR)$(PREFIX)/lib/lv2.
install:
	LV2_INSTALL_DIR="$(LV2_INSTALL_DIR)" DESTDIR="$(DESTDIR)" PREFIX="$(PREFIX)" bash scripts/install-lv2

# Release build, then the benchmarks.
bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DNIMBAL_TESTS=OFF -DNIMBAL_BENCH=ON
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build

# Thread-safety check of the suites under ThreadSanitizer (not part of CI).
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DNIMBAL_TSAN=ON -DNIMBAL_TESTS=ON
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && ctest --output-on-failure -j $(JOBS)
