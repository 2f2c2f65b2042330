# `make run` sets up, builds and starts the engine in its working folder;
# `make test` sets up, builds the 64-bit, 32-bit and sanitizer engines and
# runs every test against each.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run test test64 test32 testasan bench clean

setup:
	@bash tools/setup.sh

build/64/Makefile: CMakeLists.txt
	cmake -S . -B build/64 -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: setup
	cmake -S . -B build/64 -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build/64 -j $(JOBS)

run: build
	cd build/64/workdir && ../tharlen

test64: setup
	cmake -S . -B build/64 -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build/64 -j $(JOBS)
	ctest --test-dir build/64 -j $(JOBS) --output-on-failure

test32: setup
	cmake -S . -B build/32 -DCMAKE_BUILD_TYPE=Release -DTHARLEN_32BIT=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build/32 -j $(JOBS)
	ctest --test-dir build/32 -j $(JOBS) --output-on-failure

testasan: setup
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHARLEN_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan -j $(JOBS) --output-on-failure

test: test64 test32 testasan

bench: build
	bash bench/run_all.sh build/64

clean:
	rm -rf build
