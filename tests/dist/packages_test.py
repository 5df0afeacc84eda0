#!/usr/bin/env python3
"""The packages of make dist, file by file: the FreeDOS package kz.zip, the
diskette kz.img (its FAT12 root directory read here, byte by byte) and the
Debian package (through dpkg-deb).

    packages_test.py DIST_FOLDER DOS_FOLDER SOURCE_FOLDER

Exits 77 (skipped) when make dist has not run."""
import gzip
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

DIST, DOS, SOURCE = sys.argv[1:4]
ZIP = os.path.join(DIST, "kz.zip")
IMAGE = os.path.join(DIST, "kz.img")

# The characters DOS allows in a name besides letters and digits.
DOS_NAME = re.compile(r"^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$")


def version():
    text = read(os.path.join(SOURCE, "runtime/version.h")).decode()
    return re.search(r'constexpr char VERSION\[\] = "([^"]*)";', text).group(1)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def deb_path():
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    return os.path.join(DIST, f"kz_{version()}_{arch}.deb")


def is_dos_text(data):
    """ASCII lines, each ended by CR LF, nothing after the last."""
    return data.endswith(b"\r\n") and all(32 <= b < 127 for b in data.replace(b"\r\n", b"")) and \
        data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r")


class FreeDosPackage(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(ZIP)
        self.addCleanup(self.zip.close)
        self.files = {i.filename: i for i in self.zip.infolist() if not i.is_dir()}

    def test_only_dos_names_made_under_dos(self):
        for info in self.zip.infolist():
            for part in info.filename.rstrip("/").split("/"):
                self.assertRegex(part, DOS_NAME, info.filename)
            self.assertEqual(info.create_system, 0, f"{info.filename} is not marked as made under DOS")

    def test_entries_in_name_order(self):
        # Not in the order the build machine's file system lists a folder:
        # that order differs from one file system to the next.
        names = [info.filename for info in self.zip.infolist()]
        self.assertEqual(names, sorted(names))

    def test_programs_and_help_file_side_by_side_in_bin(self):
        for name in ("KZ.EXE", "QUILLIX.COM", "ZADIVI.HLP"):
            self.assertEqual(self.zip.read("BIN/" + name), read(os.path.join(DOS, name)), name)
        self.assertEqual(self.zip.read("BIN/ZADIVI.HLP"), read(os.path.join(SOURCE, "data/zadivi.hlp")))
        self.assertEqual(sorted(self.files), ["APPINFO/KZ.LSM", "BIN/KZ.EXE", "BIN/QUILLIX.COM", "BIN/ZADIVI.HLP",
                                              "DOC/KZ/KZ.TXT", "DOC/KZ/QUILLIX.TXT", "DOC/KZ/README.TXT"])

    def test_documents_are_dos_text(self):
        for name in ["APPINFO/KZ.LSM"] + [n for n in self.files if n.startswith("DOC/")]:
            data = self.zip.read(name)
            self.assertTrue(is_dos_text(data), f"{name} is not ASCII text with CR LF line ends")
            if name.startswith("DOC/"):
                self.assertLessEqual(max(len(line) for line in data.split(b"\r\n")), 79, f"{name} is too wide")
        self.assertIn(b"KZ AND QUILLIX, VERSION " + version().encode(), self.zip.read("DOC/KZ/README.TXT"))
        self.assertIn(b"FDNPKG INSTALL KZ.ZIP", self.zip.read("DOC/KZ/README.TXT"))
        self.assert_copies_go_into_made_folders(self.zip.read("DOC/KZ/README.TXT").decode())
        keys = self.zip.read("DOC/KZ/KZ.TXT").decode()
        for heading in ("NAME", "FOLDERS", "THE LIST", "PROMPTS AND MESSAGES"):
            self.assertIn("\r\n" + heading + "\r\n", keys)
        # What only the terminal has stays in the manual page.
        self.assertNotIn("KZ_DRIVE", keys)
        filter_text = self.zip.read("DOC/KZ/QUILLIX.TXT").decode()
        for heading in ("NAME", "THE FILTER", "COMMANDS"):
            self.assertIn("\r\n" + heading + "\r\n", filter_text)
        self.assertNotIn("standard input", filter_text)

    def assert_copies_go_into_made_folders(self, readme):
        """A COPY into a folder that does not exist makes a file of that name,
        and the next COPY replaces it: each folder the readme copies into is
        made first."""
        made = set()
        for command in re.findall(r"^ *[A-Z]:\\>(.*)$", readme, re.MULTILINE):
            words = command.split()
            if words[0].upper() == "MD":
                made.add(words[1].upper())
            elif words[0].upper() == "COPY" and "." not in words[-1].split("\\")[-1]:
                # A destination with no extension is a folder.
                self.assertIn(words[-1].upper(), made, f"{command}: the folder is not made first")

    def test_lsm_has_its_fields(self):
        lines = self.zip.read("APPINFO/KZ.LSM").decode().split("\r\n")
        self.assertEqual(lines[0], "Begin3")
        self.assertEqual(lines[-2:], ["End", ""])
        fields = dict(re.match(r"^([A-Za-z-]+):\s+(\S.*)$", line).groups() for line in lines[1:-2])
        for field in ("Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Copying-policy"):
            self.assertTrue(fields.get(field), f"no {field}")
        self.assertEqual(fields["Title"], "kz")
        self.assertEqual(fields["Version"], version())
        self.assertRegex(fields["Entered-date"], r"^\d{4}-\d\d-\d\d$")


class FatRoot:
    """The root directory of a FAT12 image, from its boot sector."""

    def __init__(self, image):
        (self.sector_bytes, self.cluster_sectors, reserved, fats, self.root_entries, self.sectors, self.media,
         fat_sectors) = struct.unpack_from("<HBHBHHBH", image, 11)
        start = (reserved + fats * fat_sectors) * self.sector_bytes
        self.entries = []
        for n in range(self.root_entries):
            entry = image[start + 32 * n:start + 32 * (n + 1)]
            if entry[0] == 0:
                break
            if entry[0] != 0xE5:
                self.entries.append(entry)


class Diskette(unittest.TestCase):
    def setUp(self):
        self.image = read(IMAGE)
        self.root = FatRoot(self.image)

    def files(self):
        """The ordinary files' names."""
        names = []
        for entry in self.root.entries:
            if entry[11] & 0x18 == 0:
                base, ext = entry[:8].decode().rstrip(), entry[8:11].decode().rstrip()
                names.append(base + ("." + ext if ext else ""))
        return names

    def test_a_144_mb_fat12_diskette(self):
        self.assertEqual(len(self.image), 1474560)
        self.assertEqual((self.root.sector_bytes, self.root.sectors, self.root.media, self.root.root_entries),
                         (512, 2880, 0xF0, 224))
        self.assertEqual(self.image[54:62], b"FAT12   ")
        self.assertEqual(self.image[510:512], b"\x55\xaa")

    def test_only_dos_names_and_no_long_names(self):
        for entry in self.root.entries:
            self.assertNotEqual(entry[11], 0x0F, "a long-name entry")
            self.assertEqual(entry[11] & 0x10, 0, "a folder")
            self.assertEqual(entry[12] & 0x18, 0, "a name marked to be shown in lower case")
        for name in self.files():
            self.assertRegex(name, DOS_NAME)

    def test_programs_help_file_and_demonstration_disk(self):
        demo = sorted(os.listdir(os.path.join(SOURCE, "data/demo")))
        self.assertEqual(sorted(self.files()), sorted(demo + ["KZ.EXE", "QUILLIX.COM", "ZADIVI.HLP"]))
        for name in ("KZ.EXE", "QUILLIX.COM", "ZADIVI.HLP", "LETTER.TXT"):
            source = os.path.join(DOS if name != "LETTER.TXT" else os.path.join(SOURCE, "data/demo"), name)
            copy = subprocess.run(["mtype", "-i", IMAGE, "::" + name], capture_output=True, check=True).stdout
            self.assertEqual(copy, read(source), name)


class DisketteBuild(unittest.TestCase):
    """dist/build-image on a source tree whose demonstration disk holds a file
    with no DOS name (an editor's backup, a lower-case name): the diskette
    would hold a made-up name, so the build stops and names the file."""

    def test_a_name_that_is_not_8_3_stops_the_build(self):
        with tempfile.TemporaryDirectory() as top:
            os.symlink(os.path.join(SOURCE, "dist"), os.path.join(top, "dist"))
            os.makedirs(os.path.join(top, "data/demo"))
            os.makedirs(os.path.join(top, "dos"))
            for name in ("KZ.EXE", "QUILLIX.COM", "ZADIVI.HLP"):
                shutil.copy(os.path.join(DOS, name), os.path.join(top, "dos"))
            env = dict(os.environ, VERSION=version(), MAINTAINER="m <m@example.org>", COPYING="c",
                       SOURCE_DATE_EPOCH="1700000000")
            for bad in ("LETTER.TXT~", "lower.txt", "LONGNAME1.TXT"):
                with self.subTest(bad):
                    demo = os.path.join(top, "data/demo")
                    for name in os.listdir(demo):
                        os.remove(os.path.join(demo, name))
                    for name in ("LETTER.TXT", bad):
                        with open(os.path.join(demo, name), "w") as f:
                            f.write("x\r\n")
                    result = subprocess.run(["dist/build-image", "kz.img", "dos"], cwd=top, env=env,
                                            capture_output=True, text=True)
                    self.assertNotEqual(result.returncode, 0, result.stderr)
                    self.assertIn(bad, result.stderr)
                    self.assertFalse(os.path.exists(os.path.join(top, "kz.img")))


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.deb = deb_path()

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_file_list(self):
        listing = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True, check=True).stdout
        files = {}
        for line in listing.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            if not mode.startswith("d"):
                files[path.removeprefix(".")] = mode
        self.assertEqual(files, {
            "/usr/bin/kz": "-rwxr-xr-x",
            "/usr/bin/quillix": "-rwxr-xr-x",
            "/usr/share/kz/zadivi.hlp": "-rw-r--r--",
            "/usr/share/man/man1/kz.1.gz": "-rw-r--r--",
            "/usr/share/man/man1/quillix.1.gz": "-rw-r--r--",
            "/usr/share/doc/kz/copyright": "-rw-r--r--",
            "/usr/share/doc/kz/changelog.gz": "-rw-r--r--",
        })

    def test_control_fields_and_dependencies(self):
        self.assertEqual(self.field("Package"), "kz")
        self.assertEqual(self.field("Version"), version())
        # Installed-Size counts what is installed, in KiB, as dpkg-gencontrol
        # does: a file's size rounded up, 1 for a folder. The build machine's
        # block size plays no part.
        listing = subprocess.run(["dpkg-deb", "-c", self.deb], capture_output=True, text=True, check=True).stdout
        kib = 0
        for line in listing.splitlines():
            mode, _, size, _, _, path = line.split(None, 5)
            if path != "./":
                kib += 1 if mode.startswith("d") else (int(size) + 1023) // 1024
        self.assertEqual(self.field("Installed-Size"), str(kib))
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        # Both programs link the C++ library's pieces in, so it is no dependency.
        for library in ("libc6", "libncursesw6"):
            self.assertIn(library, depends)
        self.assertNotIn("libstdc++6", depends)

    def test_manual_pages_show_the_version(self):
        unpacked = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(unpacked)) as tar:
            for page, title in (("kz", "KZ"), ("quillix", "QUILLIX")):
                text = gzip.decompress(tar.extractfile(f"./usr/share/man/man1/{page}.1.gz").read()).decode()
                self.assertTrue(text.startswith(f'.TH {title} 1 "'), page)
                self.assertIn(f'"{page} {version()}"', text.splitlines()[0])
            changelog = gzip.decompress(tar.extractfile("./usr/share/doc/kz/changelog.gz").read()).decode()
            self.assertTrue(changelog.startswith(f"kz ({version()}) "))


if __name__ == "__main__":
    if not all(os.path.exists(p) for p in (ZIP, IMAGE, deb_path())):
        print("SKIP: make dist has not built the packages")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
