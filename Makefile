# Top-level entry points. Everything builds under build/ (host, sanitizers)
# and build/dos (the real PC's programs).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local

.PHONY: all test test-builds fuzz host host-configure sanitize freestanding-check deps run install clean bench bench-table bench-programs bench-dir bench-quillix bench-terminal bench-dos bench-viewer bench-stack

all: host man

deps:
	@tools/install-deps

# Every cmake run in the host build folder holds the folder's lock: two at
# once (make -j all dist, or make in two terminals) would build the same
# files together and break them.
HOST_CMAKE = mkdir -p $(BUILD) && flock $(BUILD)/host.lock cmake

# The host build is the one the Debian package takes its programs from
# (dist/dist.mk), so it is compiled and linked with Debian's hardening flags
# where dpkg-buildflags is there to give them: the programs tested are the
# programs shipped, and they are compiled once.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
HARDENING_CXXFLAGS := $(shell $(DEB_FLAGS) CPPFLAGS 2>/dev/null) $(shell $(DEB_FLAGS) CXXFLAGS 2>/dev/null)
HARDENING_LDFLAGS := $(shell $(DEB_FLAGS) LDFLAGS 2>/dev/null)

# SANITIZERS=ON (make test sets it) adds the sanitizers' variant of the
# programs and their tests to the host build; the setting stays until
# changed.
host-configure: deps
	$(HOST_CMAKE) -S . -B $(BUILD)/host $(CMAKE_FLAGS) -DKZ_DOS_DIR="$(abspath $(BUILD)/dos)" -DKZ_DIST_DIR="$(abspath $(BUILD)/dist)" \
	    -DCMAKE_CXX_FLAGS="$(strip $(HARDENING_CXXFLAGS))" -DCMAKE_EXE_LINKER_FLAGS="$(strip $(HARDENING_LDFLAGS))" \
	    $(if $(SANITIZERS),-DKZ_SANITIZERS=$(SANITIZERS))
	@[ ! -L $(BUILD)/bin ] || rm $(BUILD)/bin
	@mkdir -p $(BUILD)/bin && ln -sf ../host/bin/quillix $(BUILD)/bin/quillix && ln -sf ../host/bin/kz $(BUILD)/bin/kz

# HOST_TARGETS: what of the host build to build (all of it but the fuzz
# targets unless given).
host: host-configure
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) $(if $(HOST_TARGETS),--target $(HOST_TARGETS))

# The sanitizers' variant of the programs and their tests (ASan and UBSan),
# in the host build beside the shipped one (CMakeLists.txt): its programs in
# build/host/san/bin, its tests named san.*.
sanitize:
	@$(MAKE) --no-print-directory host SANITIZERS=ON

# The DOS build compiles every program and runtime source freestanding,
# so the check takes its verdict from that build's objects.
freestanding-check: dos
	@tools/floor-check
	@tools/freestanding-check $(DOS_OUT)

# The host build (with the sanitizers' variant and the fuzz targets) runs
# beside the DOS programs' build, then the packages from both; then every
# test at once.
# More tests run at once than there are cores, since many of them wait on a
# tmux session, the tour's seconds or DOSBox's start rather than compute
# (on 2 cores, 12 at once take half the time of 4); at most 32.
TEST_JOBS ?= $(shell j=$$(($(JOBS) * 4 + 4)); echo $$((j < 32 ? j : 32)))
test: deps
	@$(MAKE) --no-print-directory -j 3 --output-sync=target test-builds
	@cd $(BUILD)/host && ctest --output-on-failure -j $(TEST_JOBS)

# The packages take their host programs from the host build and the DOS
# programs from the DOS build, so dist follows both, in a make of its own:
# neither build then runs a second time beside itself.
test-builds: dist-after-builds freestanding-check

# The host build for the tests: both variants and the fuzz targets.
.PHONY: dist-after-builds test-host
test-host:
	@$(MAKE) --no-print-directory host SANITIZERS=ON HOST_TARGETS="all fuzz_targets"

dist-after-builds: test-host dos
	@$(MAKE) --no-print-directory dist

# Every benchmark: one table of kz and quillix against their peers on the
# same work (bench/bench.py), then the real PC's figures under DOSBox.
bench: bench-table bench-dos bench-stack

BENCH_PROGRAMS = $(BUILD)/host/bin/kz $(BUILD)/host/bin/quillix $(BUILD)/host/bin/process_figures
bench-programs: host-configure
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target kz quillix process_figures

bench-table: bench-programs
	bench/bench.py $(BENCH_PROGRAMS)

# kz's first screen of a folder of 3,000 and 30,000 files (in panes of 80 x 25
# and 200 x 60) against
# `ls -f | head` and `ls | head`; then a table's read inside the process, against `ls -f`.
bench-dir: bench-programs
	bench/bench.py $(BENCH_PROGRAMS) folder
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target dir_read_bench
	$(BUILD)/host/bin/dir_read_bench

# The key fuzzer for FUZZ_MINUTES (10 unless given) in FUZZ_JOBS processes:
# executions, edges, and every find as a session test of its keys.
FUZZ_MINUTES ?= 10
FUZZ_JOBS ?= 1
fuzz: host-configure
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target kz_monkey_fuzz monkey_corpus
	tools/run-monkey $(BUILD) $(FUZZ_MINUTES) $(FUZZ_JOBS)

# The real PC's programs' sizes as the build made them (README.md points
# here rather than repeating a figure that each change would make wrong).
.PHONY: dos-sizes
dos-sizes: dos
	@printf 'KZ.EXE       %6d bytes, code segment %d bytes\n' $$(stat -c %s $(BUILD)/dos/KZ.EXE) \
	  $$(( $$(sed -n 's/^ *\(0x[0-9a-f]*\) *__code_paragraphs = .*/\1/p' $(BUILD)/dos/KZ.MAP) * 16 ))
	@printf 'QUILLIX.COM  %6d bytes\n' $$(stat -c %s $(BUILD)/dos/QUILLIX.COM)

# The real PC's sizes and kz's memory at start under DOSBox, then kz's file
# work against COPY, TYPE and DIR in the same DOSBox run.
bench-dos: host-configure dos
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target dos_figures dos_speed
	$(BUILD)/host/bin/dos_figures
	$(BUILD)/host/bin/dos_speed

# make dos: the real PC's programs in $(BUILD)/dos.
include dos.mk
dos: deps

# make dist: kz.zip, kz.img and the Debian package in $(BUILD)/dist.
include dist/dist.mk

# kz's deepest stack use under DOSBox, against its STACK_RESERVE.
bench-stack: host-configure dos
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target stack_depth
	$(BUILD)/host/bin/stack_depth

# quillix against tr: its start on an empty input, plain text and text dense
# with commands of 10 to 160 MB, and the peak memory of both.
bench-quillix: bench-programs
	bench/bench.py $(BENCH_PROGRAMS) quillix

# Bytes that kz and less write to the terminal for a line and a page of scrolling.
bench-terminal: bench-programs
	bench/bench.py $(BENCH_PROGRAMS) list

# The viewer against less on files of 2,000 to 20,000 lines: start and view,
# End, Home, PgDn, search, and the bytes of one Down and one PgDn.
bench-viewer: bench-programs
	bench/bench.py $(BENCH_PROGRAMS) viewer

# kz in this terminal on a fresh copy of the demo disk as drive C (and its
# second disk as drive B); KZDEMO=1 make run plays the first tour. Only kz
# is built for it.
run: host-configure
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target kz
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
