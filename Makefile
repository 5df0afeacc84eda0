# Top-level entry points. Everything builds under build/ (host, sanitizers)
# and build/dos (the real PC's programs).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all test fuzz host sanitize freestanding-check deps run install clean bench-dir bench-quillix bench-terminal bench-dos bench-viewer bench-stack

all: host man

deps:
	@tools/install-deps

host: deps
	cmake -S . -B $(BUILD)/host $(CMAKE_FLAGS) -DKZ_DOS_DIR=$(abspath $(BUILD)/dos) -DKZ_DIST_DIR=$(abspath $(BUILD)/dist)
	cmake --build $(BUILD)/host -j $(JOBS)
	@[ ! -L $(BUILD)/bin ] || rm $(BUILD)/bin
	@mkdir -p $(BUILD)/bin && ln -sf ../host/bin/quillix $(BUILD)/bin/quillix && ln -sf ../host/bin/kz $(BUILD)/bin/kz

sanitize: deps
	cmake -S . -B $(BUILD)/sanitize $(CMAKE_FLAGS) -DKZ_SANITIZE=ON
	cmake --build $(BUILD)/sanitize -j $(JOBS)

freestanding-check:
	@tools/floor-check
	@tools/freestanding-check

test: host sanitize freestanding-check dos dist
	cd $(BUILD)/host && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD)/sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The key fuzzer for FUZZ_MINUTES (10 unless given) in FUZZ_JOBS processes:
# executions, edges, and every find as a session test of its keys.
FUZZ_MINUTES ?= 10
FUZZ_JOBS ?= 1
fuzz: host
	tools/run-monkey $(BUILD) $(FUZZ_MINUTES) $(FUZZ_JOBS)

# The directory read against `ls -f` on a folder of 10,000 files.
bench-dir: host
	$(BUILD)/host/bin/dir_read_bench

# The real PC's sizes and kz's memory at start under DOSBox.
bench-dos: host dos
	$(BUILD)/host/bin/dos_figures

# make dos: the real PC's programs in $(BUILD)/dos.
include dos.mk
dos: deps

# make dist: kz.zip, kz.img and the Debian package in $(BUILD)/dist.
include dist/dist.mk

# kz's deepest stack use under DOSBox, against its STACK_RESERVE.
bench-stack: host dos
	$(BUILD)/host/bin/stack_depth

bench-quillix: host
	$(BUILD)/host/bin/quillix_bench $(BUILD)/bin/quillix $(BUILD)

# Bytes that kz and less write to the terminal for a line and a page of scrolling.
bench-terminal: host
	bench/terminal_bytes.py $(BUILD)/host/bin/kz

# The viewer against less and wc -l on files of 2,000 to 200,000 lines: open,
# End, Home, 50 PgDn, and the bytes of one Down and one PgDn.
bench-viewer: host
	bench/viewer_bench.py $(BUILD)/host/bin/kz

# kz in this terminal on a fresh copy of the demo disk as drive C (and its
# second disk as drive B); KZDEMO=1 make run plays the first tour.
run: host
	tools/run-demo $(BUILD)

# kz, quillix (when built), the help file and the manual pages under PREFIX.
install: host man
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/kz $(DESTDIR)$(PREFIX)/share/man/man1
	install -m 755 $(BUILD)/host/bin/kz $(DESTDIR)$(PREFIX)/bin/kz
	if [ -x $(BUILD)/host/bin/quillix ]; then install -m 755 $(BUILD)/host/bin/quillix $(DESTDIR)$(PREFIX)/bin/quillix; fi
	install -m 644 data/zadivi.hlp $(DESTDIR)$(PREFIX)/share/kz/zadivi.hlp
	install -m 644 $(MAN_PAGES) $(DESTDIR)$(PREFIX)/share/man/man1

clean:
	rm -rf $(BUILD)
