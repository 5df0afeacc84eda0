#include "tests/harness/monkey_drives.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/emulated/mouse_driver.h"
#include "tests/harness/temp_folder.h"

namespace harness {

namespace fs = std::filesystem;

namespace {

// More than the data segment holds entries of: far memory holds them all,
// and with memory held the table lists what fits and names the rest.
constexpr int TABLE_FILES = 5000;
constexpr int BIG_FILE_LINES = 100000;  // a file of more lines than a 16-bit count holds
constexpr uint16_t MONO_UNDERLINE = 0x0C0D;

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; i++) text += "Line " + std::to_string(i) + " of the long file\r\n";
    return text;
}

}  // namespace

MonkeyDrives::MonkeyDrives(const std::string& data_dir) {
    std::string pattern = (fs::temp_directory_path() / "kz-monkey-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;

    std::string c = folder('C');
    add_folder(c);
    add_copies(data_dir + "/demo", c);
    add_file(c + "/Quarterly report for the board.txt", "Figures of the quarter\r\n");
    add_file(c + "/notes.markdown", "# Notes\r\n");
    add_file(c + "/caf\xc3\xa9.txt", "coffee\r\n");
    add_file(c + "/\x81" "BER.TXT", "a name from 80h on\r\n");
    add_file(c + "/AUX", "a file under a device's name\r\n");
    add_file(c + "/NUL.TXT", "");
    add_file(c + "/EOF.TXT", "before the end\r\n\x1a" "after the end\r\n");
    add_file(c + "/LONG.TXT", numbered_lines(1200));
    add_file(c + "/ZLOG.TXT", numbered_lines(BIG_FILE_LINES));
    add_file(c + "/WIDE.TXT", std::string(2000, 'w') + "\r\nnext\r\n");
    add_file(c + "/LOCKED.TXT", "read only\r\n", true);
    add_file(c + "/lower.txt", "a name in lower case\r\n");
    add_file(c + "/.profile", "a dot file, listed while \".\" shows hidden entries\r\n");
    add_file(c + "/a\\b.txt", "a backslash in the host's name\r\n");
    add_file(c + "/star*.txt", "a wildcard in the host's name\r\n");
    add_file(c + "/EMPTY.TXT", "");
    add_file(c + "/HUGE.TXT", std::string(17000, 'h') + "\r\n");
    add_file(c + "/LINES.TXT", std::string(33000 * 2, '\n').replace(0, 2, "x\n"));
    add_file(c + "/CR.TXT", "carriage\rreturns\ronly\r");
    add_file(c + "/TWIN.TXT", "one file under two drives\r\n");
    add_folder(c + "/SUB");
    add_file(c + "/SUB/INNER.TXT", "inside the folder\r\n");

    std::string b = folder('B');
    add_folder(b);
    add_copies(data_dir + "/demo-b", b);
    for (int i = 0; i < TABLE_FILES; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "/F%04d.TXT", i);
        add_file(b + name, "0123456789");
    }

    std::string d = folder('D');
    add_folder(d);
    add_file(d + "/DATA.TXT", numbered_lines(40));
    add_file(d + "/SMALL.TXT", "small\r\n");
    add_twin(d + "/TWIN.TXT", c + "/TWIN.TXT");
    d_bytes_ = numbered_lines(40).size() + 7 + made_[c + "/TWIN.TXT"].bytes.size();

    for (const auto& [path, made] : made_) make(path);
    help_file_ = data_dir + "/zadivi.hlp";
}

MonkeyDrives::~MonkeyDrives() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string MonkeyDrives::folder(char letter) const { return root_ + "/" + static_cast<char>(letter | 0x20); }

void MonkeyDrives::add_file(const std::string& path, const std::string& bytes, bool read_only) {
    made_[path] = {bytes, false, read_only, ""};
}

void MonkeyDrives::add_folder(const std::string& path) { made_[path] = {"", true, false, ""}; }

void MonkeyDrives::add_twin(const std::string& path, const std::string& original) {
    // The original must be recorded already: its entry is copied, and then each of the two names
    // the other.
    made_[path] = made_[original];
    made_[path].twin = original;
    made_[original].twin = path;
}

void MonkeyDrives::add_copies(const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(from)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        add_file(to + "/" + entry.path().filename().string(), bytes.str());
    }
}

void MonkeyDrives::make(const std::string& path) const {
    const Made& made = made_.at(path);
    if (made.folder) {
        fs::create_directory(path);
        return;
    }
    // Twins are one host file: the second made is a hard link to the first.
    std::error_code none;
    if (!made.twin.empty() && fs::exists(fs::symlink_status(made.twin, none))) {
        fs::create_hard_link(made.twin, path, none);
        return;
    }
    std::ofstream(path, std::ios::binary) << made.bytes;
    // The stream above is a temporary and closed by now, so its write cannot change the time set
    // here. Write protection comes last, since the file has to be opened for writing first.
    time_t when = local_time(1990, 3, 1, 12, 0, 0);
    utimbuf times{when, when};
    utime(path.c_str(), &times);
    if (made.read_only) chmod(path.c_str(), 0444);
}

bool MonkeyDrives::read_only(const std::string& path) const {
    auto made = made_.find(path);
    return made != made_.end() && made->second.read_only;
}

void MonkeyDrives::restore(const std::string& path) const {
    std::error_code ignored;
    auto made = made_.find(path);
    // A twin changed under one name changed under the other too.
    if (made != made_.end() && !made->second.twin.empty()) {
        // Both names go before either is made: make would find the changed twin still there and
        // link to it instead of writing the recorded bytes.
        fs::remove(made->second.twin, ignored);
        fs::remove(path, ignored);
        make(made->second.twin);
        make(path);
        return;
    }
    bool folder = made != made_.end() && made->second.folder;
    // A folder still in place keeps what it holds; anything else at the path is removed. A path
    // with no record, such as a file created during a run, then stays gone.
    if (!folder || !fs::is_directory(fs::symlink_status(path, ignored))) fs::remove_all(path, ignored);
    if (made == made_.end()) return;
    make(path);
    // A folder made again is empty: what it held is made again with it.
    for (auto inside = std::next(made); folder && inside != made_.end() && inside->first.rfind(path + "/", 0) == 0;
         ++inside) {
        // Only missing entries are made; changed ones need a restore of their own. The loop stops
        // at the first path outside the folder, so no recorded name may sort in between, as
        // SUB.TXT would between SUB and SUB/INNER.TXT.
        if (!fs::exists(fs::symlink_status(inside->first, ignored))) make(inside->first);
    }
}

void MonkeyDrives::attach(emulated::EmulatedPc& pc, const MonkeyOptions& options) const {
    for (const char* l = MONKEY_DRIVES; *l != '\0'; l++) pc.map_drive(*l, folder(*l));
    pc.set_drive_quota('D', d_bytes_ + MONKEY_ROOM_BYTES);
    pc.lend_file(2, "ZADIVI.HLP", help_file_);
    pc.set_default_drive(2);
    if (options.monochrome) {
        // The monochrome adapter's usual cursor, as its BIOS leaves it.
        pc.set_equipment(emulated::EQUIPMENT_MONO);
        pc.state().cursor_shape = MONO_UNDERLINE;
    }
    if (!options.demo.empty()) pc.set_environment("KZDEMO", options.demo);
    if (options.memory_paragraphs != 0) pc.hold_memory(options.memory_paragraphs);
    if (options.screen_rows != 0) pc.set_screen_rows(options.screen_rows);
    // A mouse with a wheel, which the key streams' mouse events work.
    emulated::install_mouse_driver(pc, true);
}

}  // namespace harness
