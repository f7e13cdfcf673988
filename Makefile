# Top-level commands. Each installs what is missing before it builds.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: deps test bench tsan clean

deps:
	@bash scripts/install-deps

# Test build with AddressSanitizer and UndefinedBehaviorSanitizer, then every suite.
test: deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DNIMBAL_SANITIZE=ON -DNIMBAL_TESTS=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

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
