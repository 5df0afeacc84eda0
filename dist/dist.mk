# make dist: the packages in build/dist, built from a clean clone:
#   kz.zip                 the FreeDOS package (dist/build-zip)
#   kz.img                 a 1.44 MB FAT12 diskette (dist/build-image)
#   kz_VERSION_ARCH.deb    the Debian package (dist/build-deb)
# and the manual pages with the version filled in, in build/man.

# The one version number, as the programs have it.
VERSION := $(shell sed -n 's/^constexpr char VERSION\[\] = "\(.*\)";$$/\1/p' runtime/version.h)
$(if $(VERSION),,$(error runtime/version.h holds no line constexpr char VERSION[] = "...";))
MAINTAINER := kz maintainers <maintainers@users.noreply.c-seed-4366458d.example>
COPYING := No licence has been published yet: all rights are reserved.
# The packages' dates are the last commit's, so that one commit gives the
# same packages wherever it is built.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || date +%s)
export VERSION MAINTAINER COPYING SOURCE_DATE_EPOCH

DIST_OUT := $(BUILD)/dist
DEB_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
DIST_DEB := $(DIST_OUT)/kz_$(VERSION)_$(DEB_ARCH).deb
MAN_PAGES := $(BUILD)/man/kz.1 $(BUILD)/man/quillix.1
# The date is a prerequisite too, kept in a file that changes only with it:
# after a new commit the packages are made again with its date.
DIST_DATE := $(DIST_OUT)/source-date-epoch
DIST_SCRIPTS := dist/common.sh runtime/version.h dist/dist.mk $(DIST_DATE)

.PHONY: dist man
dist: deps $(DIST_OUT)/kz.zip $(DIST_OUT)/kz.img $(DIST_DEB)
man: $(MAN_PAGES)

$(BUILD)/man/%.1: data/man/%.1 runtime/version.h
	@mkdir -p $(@D)
	sed 's/@VERSION@/$(VERSION)/g' $< > $@

$(DIST_OUT)/kz.zip: $(DOS_OUT)/KZ.EXE $(DOS_OUT)/QUILLIX.COM $(DOS_OUT)/ZADIVI.HLP $(MAN_PAGES) \
                    dist/build-zip dist/kz.lsm.in dist/README.TXT $(DIST_SCRIPTS)
	@mkdir -p $(@D)
	dist/build-zip $@ $(DOS_OUT) $(BUILD)/man

# The folder itself too, whose date changes when a file leaves it.
$(DIST_OUT)/kz.img: $(DOS_OUT)/KZ.EXE $(DOS_OUT)/QUILLIX.COM $(DOS_OUT)/ZADIVI.HLP data/demo $(wildcard data/demo/*) \
                    dist/build-image $(DIST_SCRIPTS)
	@mkdir -p $(@D)
	dist/build-image $@ $(DOS_OUT)

# The Debian package's programs are the host build's (the Makefile gives it
# Debian's hardening flags): quillix as it is, and package/kz, which differs
# from bin/kz only in looking for its help file in /usr/share/kz rather
# than the source tree. Ninja runs every time; install -C copies them only
# when they change, so the package is made again only then.
DIST_HOST := $(DIST_OUT)/host
DIST_PROGRAMS := $(DIST_HOST)/bin/kz $(DIST_HOST)/bin/quillix
$(DIST_PROGRAMS) &: dist-host-always host-configure
	$(HOST_CMAKE) --build $(BUILD)/host -j $(JOBS) --target kz_deb quillix
	install -C -D -m 755 $(BUILD)/host/package/kz $(DIST_HOST)/bin/kz
	install -C -D -m 755 $(BUILD)/host/bin/quillix $(DIST_HOST)/bin/quillix

.PHONY: dist-host-always
dist-host-always:

$(DIST_DATE): dist-host-always
	@mkdir -p $(@D)
	@echo $(SOURCE_DATE_EPOCH) | cmp -s - $@ || echo $(SOURCE_DATE_EPOCH) > $@

$(DIST_DEB): $(DIST_PROGRAMS) $(MAN_PAGES) data/zadivi.hlp dist/build-deb dist/control.in dist/changelog.in \
             dist/copyright.in $(DIST_SCRIPTS)
	@mkdir -p $(@D)
	dist/build-deb $@ $(DIST_HOST)/bin $(BUILD)/man
