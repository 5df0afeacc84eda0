# Top-level entry points. Everything builds under build/ (host, sanitizers)
# and build/dos (the real PC's programs).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all test host sanitize freestanding-check deps run clean bench-dir bench-quillix

all: host

deps:
	@tools/install-deps

host: deps
	cmake -S . -B $(BUILD)/host $(CMAKE_FLAGS)
	cmake --build $(BUILD)/host -j $(JOBS)
	@mkdir -p $(BUILD)/bin && ln -sf ../host/bin/quillix $(BUILD)/bin/quillix

sanitize: deps
	cmake -S . -B $(BUILD)/sanitize $(CMAKE_FLAGS) -DKZ_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)

freestanding-check:
	@tools/freestanding-check

test: host sanitize freestanding-check
	cd $(BUILD)/host && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD)/sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The directory read against `ls -f` on a folder of 10,000 files.
bench-dir: host
	$(BUILD)/host/bin/dir_read_bench

bench-quillix: host
	$(BUILD)/host/bin/quillix_bench $(BUILD)/bin/quillix $(BUILD)

run: host
	@echo "The terminal front end is not built yet: make run comes with it."

clean:
	rm -rf $(BUILD)
