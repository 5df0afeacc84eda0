# The real PC's programs, built with g++ -m16 and GNU ld: build/dos/KZ.EXE,
# build/dos/QUILLIX.COM and the DOS-side test tools (tools/dos). Sources are
# found by folder, as the host build finds them, so new program files build
# for DOS with no edit here.

DOS_OUT ?= $(BUILD)/dos
# make V=1 shows the commands.
Q := $(if $(V),,@)
DOS_OBJ := $(DOS_OUT)/obj

DOS_CXXFLAGS := -m16 -march=i386 -Os -std=c++20 -ffreestanding -fno-exceptions -fno-rtti \
    -fno-threadsafe-statics -fno-use-cxa-atexit -mpreferred-stack-boundary=2 \
    -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector \
    -fomit-frame-pointer -malign-data=abi -ffunction-sections -fdata-sections -Wall -Wextra -Werror -I. -MMD -MP \
    -include machine/dos/inline.h
DOS_ASFLAGS := -m16 -I. -MMD -MP
DOS_LDFLAGS := -m elf_i386 --gc-sections --no-check-sections -e _start

RUNTIME_DOS_SOURCES := $(sort $(wildcard runtime/*.cpp))
MACHINE_DOS_SOURCES := $(sort $(wildcard machine/dos/*.cpp)) machine/dos/placed_entry.S machine/dos/terminate_entry.S machine/dos/resident_entry.S machine/dos/printer.S machine/dos/entry_hook.S
KZ_DOS_SOURCES := $(sort $(shell find kz -name '*.cpp'))
QUILLIX_DOS_SOURCES := $(sort $(wildcard quillix/*.cpp))
TOOL_COMMON_SOURCES := $(sort $(wildcard tools/dos/common/*.cpp tools/dos/common/*.S))
TOOL_MAIN_SOURCES := $(sort $(wildcard tools/dos/*.cpp))

dos_objects = $(patsubst %,$(DOS_OBJ)/%.o,$(1))

MACHINE_DOS_OBJECTS := $(call dos_objects,$(MACHINE_DOS_SOURCES))
RUNTIME_DOS_OBJECTS := $(call dos_objects,$(RUNTIME_DOS_SOURCES))
KZ_RUNTIME_DOS_OBJECTS := $(patsubst %,$(DOS_OBJ)/kz-runtime/%.o,$(RUNTIME_DOS_SOURCES))
KZ_DOS_OBJECTS := $(call dos_objects,$(KZ_DOS_SOURCES))
QUILLIX_DOS_OBJECTS := $(call dos_objects,$(QUILLIX_DOS_SOURCES))
TOOL_COMMON_OBJECTS := $(call dos_objects,$(TOOL_COMMON_SOURCES))
dos_tool_name = $(shell echo $(basename $(notdir $(1))) | tr a-z A-Z)
TOOL_PROGRAMS := $(foreach f,$(TOOL_MAIN_SOURCES),$(DOS_OUT)/$(call dos_tool_name,$(f)).COM)

.PHONY: dos
dos: $(DOS_OUT)/KZ.EXE $(DOS_OUT)/ZADIVI.HLP $(if $(QUILLIX_DOS_SOURCES),$(DOS_OUT)/QUILLIX.COM) $(TOOL_PROGRAMS)

# kz looks for its help file beside its own file first, so it goes beside the
# program.
$(DOS_OUT)/ZADIVI.HLP: data/zadivi.hlp
	@mkdir -p $(@D)
	$(Q)cp $< $@

# kz checks its stack at the entry of every routine, as in every home, the
# runtime's included: kz links a copy of the runtime built for it. Here each
# routine begins with a pad of three bytes that tools/dos/patch-entry-checks
# turns into a call of the check (machine/dos/entry_hook.S) once KZ.EXE is
# linked: one short call a routine, where function instrumentation makes two
# with their arguments and the compiler's own entry hook wants a frame
# pointer, neither of which leaves the code room in its segment.
DOS_ENTRY_CHECK := -fpatchable-function-entry=3,0
# KZ.EXE passes the first three arguments of a call in registers, which takes
# a twentieth of its code: everything it links is compiled so (its runtime,
# its copy of the machine layer, libmachine_kz.a, and SPOOLCHK, which links
# kz's spooler), the assembly entries that call compiled routines giving
# their arguments both ways. QUILLIX.COM and the other tools keep the usual
# calls.
DOS_KZ_CALLS := -mregparm=3
# KZ.EXE is optimised whole at its link (link-time optimisation): routines
# used once go into their callers across files, and constants and unused
# results are followed across calls, which takes about a twentieth of its
# code. Small routines are not copied into their callers, where their one
# copy is shorter. The objects keep their ordinary code as well (fat
# objects), for SPOOLCHK's plain link and for the compiler's warnings at
# compile time. Each routine keeps the options of its own file: the entry
# pads of kz and its runtime, none in the machine layer. The passes left
# out after it each made the code longer here, measured on the whole of
# KZ.EXE: together they take another 1,000 bytes.
DOS_KZ_WHOLE := -flto -ffat-lto-objects -fno-inline-small-functions \
    -fno-if-conversion -fno-caller-saves -fno-shrink-wrap -fno-expensive-optimizations -fno-tree-dominator-opts
DOS_KZ_CXXFLAGS := $(DOS_CXXFLAGS) $(DOS_KZ_CALLS) $(DOS_KZ_WHOLE)
DOS_CHECKED_CXXFLAGS := $(DOS_KZ_CXXFLAGS) $(DOS_ENTRY_CHECK)
$(DOS_OBJ)/kz/%.cpp.o: kz/%.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $<'
	$(Q)g++ $(DOS_CHECKED_CXXFLAGS) -c $< -o $@

$(DOS_OBJ)/kz-runtime/runtime/%.cpp.o: runtime/%.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $< (kz)'
	$(Q)g++ $(DOS_CHECKED_CXXFLAGS) -c $< -o $@

# The compiler must not turn the memory routines' own loops into calls of
# themselves.
DOS_LIBC_FLAGS := -fno-builtin -fno-tree-loop-distribute-patterns
$(DOS_OBJ)/machine/dos/libc.cpp.o: machine/dos/libc.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $<'
	$(Q)g++ $(DOS_CXXFLAGS) $(DOS_LIBC_FLAGS) -c $< -o $@

$(DOS_OBJ)/kz-machine/machine/dos/libc.cpp.o: machine/dos/libc.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $< (kz)'
	$(Q)g++ $(DOS_CXXFLAGS) $(DOS_KZ_CALLS) $(DOS_LIBC_FLAGS) -c $< -o $@

$(DOS_OBJ)/kz-machine/%.cpp.o: %.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $< (kz)'
	$(Q)g++ $(DOS_KZ_CXXFLAGS) -c $< -o $@

$(DOS_OBJ)/%.cpp.o: %.cpp dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $<'
	$(Q)g++ $(DOS_CXXFLAGS) -c $< -o $@

$(DOS_OBJ)/%.S.o: %.S dos.mk
	@mkdir -p $(@D)
	@echo '  CXX  $<'
	$(Q)g++ $(DOS_ASFLAGS) -c $< -o $@

# The machine layer and the runtime are archives, so that a program links
# only the members it uses.
DOS_LIBRARIES := $(DOS_OBJ)/libruntime.a $(DOS_OBJ)/libmachine.a
DOS_LINK_LIBRARIES := --start-group $(DOS_LIBRARIES) --end-group

$(DOS_OBJ)/libruntime.a: $(RUNTIME_DOS_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

$(DOS_OBJ)/libruntime_kz.a: $(KZ_RUNTIME_DOS_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

$(DOS_OBJ)/libmachine.a: $(MACHINE_DOS_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

# kz's copy of the machine layer: the compiled services with kz's calls, the
# assembly entries as they are.
KZ_MACHINE_DOS_OBJECTS := $(patsubst %,$(DOS_OBJ)/kz-machine/%.o,$(filter %.cpp,$(MACHINE_DOS_SOURCES))) \
    $(call dos_objects,$(filter %.S,$(MACHINE_DOS_SOURCES)))
$(DOS_OBJ)/libmachine_kz.a: $(KZ_MACHINE_DOS_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

KZ_TOOL_COMMON_OBJECTS := $(patsubst %,$(DOS_OBJ)/kz-machine/%.o,$(filter %.cpp,$(TOOL_COMMON_SOURCES))) \
    $(call dos_objects,$(filter %.S,$(TOOL_COMMON_SOURCES)))
$(DOS_OBJ)/libtool_kz.a: $(KZ_TOOL_COMMON_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

$(DOS_OBJ)/libtool.a: $(TOOL_COMMON_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

# Tools that check a piece of kz on the real PC (SPOOLCHK) link it from here.
$(DOS_OBJ)/libkz.a: $(KZ_DOS_OBJECTS)
	$(Q)rm -f $@ && ar rcs $@ $^

KZ_ENTRY_OBJECTS := $(DOS_OBJ)/machine/dos/kz_entry.S.o

# The compiler drives the link, as link-time optimisation needs: one
# partition, so that the code does not depend on how the work is split.
# Warnings that only the whole program's inlining brings up are shown but
# stop nothing: each file's own were errors when it was compiled. The
# output keeps its relocations (--emit-relocs), which tools/dos/check-placed
# reads to see that a placed handler calls nothing outside its copy.
# The link would make every name that no assembly entry uses local, and the
# map lists only global names: the benchmarks read these from KZ.MAP.
DOS_KZ_MAP_NAMES := _ZN2kz11stack_limitE _ZN2kz13stack_ceilingE
comma := ,
DOS_KZ_LINK_FLAGS := $(filter-out -Werror -MMD -MP -include machine/dos/inline.h -I.,$(DOS_CHECKED_CXXFLAGS)) \
    -flto-partition=none -nostdlib -nostartfiles -static -no-pie \
    $(patsubst %,-Wl$(comma)%,$(DOS_LDFLAGS) -T machine/dos/kz.ld --oformat elf32-i386 -z noexecstack \
        --undefined=__fentry__ $(addprefix --undefined=,$(DOS_KZ_MAP_NAMES)) --build-id=none --emit-relocs)
$(DOS_OUT)/KZ.EXE: machine/dos/kz.ld $(KZ_ENTRY_OBJECTS) $(KZ_DOS_OBJECTS) \
        $(DOS_OBJ)/libruntime_kz.a $(DOS_OBJ)/libmachine_kz.a tools/dos/check-placed tools/dos/patch-entry-checks
	@echo '  LD   $@'
	$(Q)g++ $(DOS_KZ_LINK_FLAGS) -Wl,-Map,$(DOS_OUT)/KZ.MAP -o $(DOS_OUT)/KZ.ELF \
	    $(KZ_ENTRY_OBJECTS) $(KZ_DOS_OBJECTS) -Wl,--start-group $(DOS_OBJ)/libruntime_kz.a $(DOS_OBJ)/libmachine_kz.a -Wl,--end-group
	@tools/dos/check-placed $(DOS_OUT)/KZ.ELF
	$(Q)objcopy -O binary --remove-section=.entry_checks $(DOS_OUT)/KZ.ELF $@.part
	$(Q)tools/dos/patch-entry-checks $(DOS_OUT)/KZ.ELF $@.part
	$(Q)mv $@.part $@

# The resident part is linked once on its own first: ld refuses it when it
# reaches outside itself.
$(DOS_OUT)/QUILLIX.COM: machine/dos/quillix.ld machine/dos/resident_check.ld $(DOS_OBJ)/machine/dos/com_entry.S.o \
        $(QUILLIX_DOS_OBJECTS) $(DOS_LIBRARIES)
	$(Q)ld -m elf_i386 --no-check-sections -T machine/dos/resident_check.ld -o /dev/null \
	    $(QUILLIX_DOS_OBJECTS) $(DOS_LINK_LIBRARIES)
	@echo '  LD   $@'
	$(Q)ld $(DOS_LDFLAGS) -T machine/dos/quillix.ld -Map $(DOS_OUT)/QUILLIX.MAP -o $@ \
	    --defsym=program_main=_ZN7quillix14install_filterEv \
	    $(DOS_OBJ)/machine/dos/com_entry.S.o $(QUILLIX_DOS_OBJECTS) $(DOS_LINK_LIBRARIES)

# One rule per tool: tools/dos/keyfeed.cpp makes KEYFEED.COM.
define dos_tool_rule
$(DOS_OUT)/$(2).COM: $(DOS_OBJ)/tools/dos/$(1).cpp.o machine/dos/com.ld $(DOS_OBJ)/machine/dos/com_entry.S.o \
        $(DOS_OBJ)/libtool.a $(DOS_LIBRARIES)
	@echo '  LD   $$@'
	$(Q)ld $(DOS_LDFLAGS) -T machine/dos/com.ld -Map $(DOS_OUT)/$(2).MAP -o $$@ $(DOS_OBJ)/machine/dos/com_entry.S.o $$< \
	    --start-group $(DOS_OBJ)/libtool.a $(DOS_LIBRARIES) --end-group
endef
$(foreach f,$(filter-out tools/dos/spoolchk.cpp,$(TOOL_MAIN_SOURCES)),$(eval $(call dos_tool_rule,$(basename $(notdir $(f))),$(call dos_tool_name,$(f)))))

# SPOOLCHK runs kz's spooler, so it is built with kz's calls throughout.
$(DOS_OUT)/SPOOLCHK.COM: $(DOS_OBJ)/kz-machine/tools/dos/spoolchk.cpp.o machine/dos/com.ld $(DOS_OBJ)/machine/dos/com_entry.S.o \
        $(DOS_OBJ)/libtool_kz.a $(DOS_OBJ)/libkz.a $(DOS_OBJ)/libruntime_kz.a $(DOS_OBJ)/libmachine_kz.a
	@echo '  LD   $@'
	$(Q)ld $(DOS_LDFLAGS) -T machine/dos/com.ld -Map $(DOS_OUT)/SPOOLCHK.MAP -o $@ $(DOS_OBJ)/machine/dos/com_entry.S.o $< \
	    --start-group $(DOS_OBJ)/libtool_kz.a $(DOS_OBJ)/libkz.a $(DOS_OBJ)/libruntime_kz.a $(DOS_OBJ)/libmachine_kz.a --end-group

-include $(shell find $(DOS_OBJ) -name '*.d' 2>/dev/null)
