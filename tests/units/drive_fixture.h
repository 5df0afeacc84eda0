// An emulated PC in this process with drive C mapped to a scratch folder,
// for calling the file-control-block services directly.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/emulated/pc.h"
#include "machine/files.h"
#include "tests/harness/temp_folder.h"

namespace units {

// A control block for a text NAME.EXT or D:NAME.EXT, laid out as the
// program lays it out but without folding or checking anything.
inline machine::FileControlBlock control_block(const std::string& text) {
    machine::FileControlBlock block{};
    std::string rest = text;
    if (rest.size() >= 2 && rest[1] == ':') {
        block.drive = static_cast<uint8_t>((rest[0] | 0x20) - 'a' + 1);
        rest = rest.substr(2);
    }
    std::memset(block.name, ' ', 11);
    size_t dot = rest.find('.');
    std::string name = rest.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : rest.substr(dot + 1);
    std::memcpy(block.name, name.data(), std::min<size_t>(name.size(), 8));
    std::memcpy(block.ext, ext.data(), std::min<size_t>(ext.size(), 3));
    return block;
}

using harness::local_time;

inline time_t host_mtime(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

inline void set_host_mtime(const std::string& path, time_t when) {
    struct timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class DriveTest : public ::testing::Test {
protected:
    DriveTest() {
        pc_.map_drive('C', c_.path());
        pc_.set_default_drive(2);
    }

    // Every name an all-files search lists, as NAME.EXT, in search order.
    std::vector<std::string> listed(const std::string& pattern = "????????.???") {
        std::vector<std::string> names;
        machine::SearchRecord record{};
        machine::dos_set_transfer_area(&record);
        machine::FileControlBlock block = control_block(pattern);
        for (uint8_t r = machine::dos_search_first(&block); r == 0; r = machine::dos_search_next(&block)) {
            names.push_back(text_of(record));
        }
        return names;
    }

    // Every entry an extended search with the attribute lists, as NAME.EXT
    // and the attribute its record gives, in search order.
    using Found = std::vector<std::pair<std::string, int>>;
    Found extended_listed(uint8_t attribute, const std::string& pattern = "????????.???") {
        Found found;
        machine::ExtendedSearchRecord record{};
        machine::dos_set_transfer_area(&record);
        machine::ExtendedControlBlock block{};
        block.flag = machine::EXTENDED_FLAG;
        block.attribute = attribute;
        block.block = control_block(pattern);
        for (uint8_t r = machine::dos_search_first_extended(&block); r == 0;
             r = machine::dos_search_next_extended(&block)) {
            EXPECT_EQ(record.flag, machine::EXTENDED_FLAG);
            EXPECT_EQ(record.attribute, attribute) << "the record's head repeats the search's";
            found.emplace_back(text_of(record.entry), record.entry.attribute);
        }
        return found;
    }

    static std::string text_of(const machine::SearchRecord& record) {
        std::string name(record.name, 8), ext(record.ext, 3);
        name.erase(name.find_last_not_of(' ') + 1);
        ext.erase(ext.find_last_not_of(' ') + 1);
        return ext.empty() ? name : name + "." + ext;
    }

    // Opens (or creates) with record size 1, so that counts are bytes. The
    // services know an open file by the address of its block, so the block
    // is the caller's.
    void open_block(machine::FileControlBlock* block, const std::string& name, bool create = false) {
        *block = control_block(name);
        uint8_t result = create ? machine::dos_create(block) : machine::dos_open(block);
        EXPECT_EQ(result, 0) << name;
        block->record_size = 1;
    }

    uint8_t write_bytes(machine::FileControlBlock* block, std::string bytes, uint16_t* count) {
        machine::dos_set_transfer_area(bytes.data());
        *count = static_cast<uint16_t>(bytes.size());
        return machine::dos_random_block_write(block, count);
    }

    std::unique_ptr<emulated::PcState> state_ = std::make_unique<emulated::PcState>();
    emulated::InProcessHost host_;
    emulated::EmulatedPc pc_{state_.get(), &host_};
    harness::TempFolder c_;
};

}  // namespace units
