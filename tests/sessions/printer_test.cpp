// A copy to a printer device on the emulated PC with a printer sink: the
// job reaches the sink block by block as kz writes it, never whole, and a
// printer that stops taking bytes fails the copy with kz's write message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/emulated/pc.h"
#include "tests/harness/session.h"
#include "tests/harness/temp_folder.h"

using harness::Key;
using harness::Session;

namespace {

const char KEYS_LINE[] = "F1 First File  F2 Last File  F5 Quit";

// Runs in the session's child: what it is given goes to files of the
// folder (the bytes, and a line for each call), so that the test sees it.
class RecordingSink : public emulated::PrinterSink {
public:
    RecordingSink(std::string folder, int refuse_from_take) : folder_(std::move(folder)), refuse_from_(refuse_from_take) {}
    bool ready(uint16_t) override { return true; }
    bool take(const char* bytes, size_t count, uint16_t printer) override {
        takes_++;
        log("take " + std::to_string(printer) + " " + std::to_string(count));
        if (refuse_from_ > 0 && takes_ >= refuse_from_) return false;
        std::ofstream(folder_ + "/printed", std::ios::binary | std::ios::app).write(bytes, static_cast<std::streamsize>(count));
        return true;
    }
    bool job_done(uint16_t printer) override {
        log("done " + std::to_string(printer));
        return refuse_from_ == 0;
    }

private:
    void log(const std::string& line) { std::ofstream(folder_ + "/calls", std::ios::app) << line << "\n"; }
    std::string folder_;
    int refuse_from_;  // 0: takes everything
    int takes_ = 0;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct PrinterCase {
    const char* name;
    const char* device;
    int refuse_from_take;
};

class PrinterCopy : public ::testing::TestWithParam<PrinterCase> {
protected:
    harness::TempFolder disk, record;
    Session s;
};

// Larger than any copy buffer kz can take, so that it is written in blocks.
const std::string JOB = [] {
    std::string bytes;
    for (int i = 0; bytes.size() < 150000; i++) bytes += "line " + std::to_string(i) + "\r\n";
    return bytes;
}();

TEST_P(PrinterCopy, TheJobIsStreamedAndARefusalFailsTheCopy) {
    const PrinterCase& c = GetParam();
    disk.write("REPORT.TXT", JOB);
    RecordingSink sink(record.path(), c.refuse_from_take);
    s.pc().set_printer_sink(&sink);
    s.map_drive('A', disk.path());
    s.set_default_drive('A');
    s.start();
    s.keys("c");
    s.keys(std::string(c.device) + "\r");

    std::vector<std::string> calls = lines_of(record.exists("calls") ? record.read("calls") : "");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "done " + std::to_string(c.device[3] == '2' ? 1 : 0)) << "the close ends the job";
    size_t taken = 0;
    for (size_t i = 0; i + 1 < calls.size(); i++) {
        std::istringstream call(calls[i]);
        std::string word;
        int printer = -1;
        size_t count = 0;
        call >> word >> printer >> count;
        ASSERT_EQ(word, "take") << calls[i];
        EXPECT_LE(count, 65535u) << "one block at a time";
        taken += count;
    }
    if (c.refuse_from_take == 0) {
        EXPECT_GE(calls.size(), 4u) << "the job came in several blocks";
        EXPECT_EQ(taken, JOB.size());
        EXPECT_EQ(record.read("printed"), JOB);
        EXPECT_EQ(s.row(24), KEYS_LINE);
    } else {
        EXPECT_EQ(calls.size(), static_cast<size_t>(c.refuse_from_take) + 1) << "nothing is written after the refusal";
        EXPECT_EQ(s.row(24), "Error in Writing File.  Press ESC :");
        s.key(Key::Esc);
        EXPECT_EQ(s.row(24), KEYS_LINE);
    }
    EXPECT_EQ(disk.read("REPORT.TXT"), JOB);
}

INSTANTIATE_TEST_SUITE_P(Printers, PrinterCopy,
                         ::testing::Values(PrinterCase{"Taken", "PRN", 0}, PrinterCase{"OtherPrinter", "LPT2", 0},
                                           PrinterCase{"RefusedAtOnce", "PRN", 1},
                                           PrinterCase{"RefusedMidJob", "LPT1", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
