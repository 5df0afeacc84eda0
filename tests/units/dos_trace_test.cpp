// The trace of DOS calls: one line for each call, with what it was asked
// and what it answered, to a test's sink or to the file KZ_DOS_TRACE names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/directories.h"
#include "machine/emulated/dos_trace.h"
#include "tests/units/drive_fixture.h"

namespace units {
namespace {

using Lines = std::vector<std::string>;

// Collects the lines of the calls made while it lives.
class TraceLines {
public:
    TraceLines() {
        emulated::set_dos_trace_sink([this](const emulated::DosCall& call) { lines_.push_back(call.line); });
    }
    ~TraceLines() { emulated::set_dos_trace_sink(nullptr); }
    // The lines so far, which it forgets.
    Lines take() {
        Lines lines;
        lines.swap(lines_);
        return lines;
    }

private:
    Lines lines_;
};

class DosTraceOnDrive : public DriveTest {};

// An open names the file as the program asked; the calls after it, as the
// block then names it (the open fills in the drive).
TEST_F(DosTraceOnDrive, EachCallIsOneLineOfWhatItAskedAndGot) {
    c_.write("letter.txt", "Dear Sir,\r\n");
    std::filesystem::create_directory(c_.file("docs"));
    TraceLines trace;
    EXPECT_EQ(listed(), (std::vector<std::string>{"LETTER.TXT"}));
    EXPECT_EQ(trace.take(), (Lines{
                                "21h/1Ah set_transfer_area host -> done",
                                "21h/11h search_first ????????.??? -> 00h LETTER.TXT",
                                "21h/12h search_next ????????.??? -> FFh",
                            }));
    extended_listed(machine::ATTRIBUTE_DIRECTORY, "D???????.???");
    EXPECT_EQ(trace.take()[1], "21h/11h search_first D???????.??? attribute=10h -> 00h DOCS attribute=10h");

    machine::FileControlBlock letter, copy;
    open_block(&letter, "LETTER.TXT");
    open_block(&copy, "C:COPY.TXT", true);
    char area[100];
    machine::dos_set_transfer_area(area);
    uint16_t count = sizeof area;
    EXPECT_EQ(machine::dos_random_block_read(&letter, &count), 1);
    EXPECT_EQ(machine::dos_random_block_write(&copy, &count), 0);
    machine::dos_close(&copy);
    machine::dos_close(&letter);
    machine::FileControlBlock renamed = control_block("COPY.TXT");
    machine::FileControlBlock new_name = control_block("NEW.TXT");
    std::memcpy(reinterpret_cast<uint8_t*>(&renamed) + 16, &new_name, 16);
    machine::dos_rename(&renamed);
    machine::FileControlBlock gone = control_block("NEW.TXT");
    machine::dos_delete(&gone);
    machine::dos_open(&gone);
    char path[machine::DIRECTORY_PATH_BYTES];
    machine::dos_set_directory("C:\\DOCS");
    machine::dos_get_directory(0, path);
    machine::dos_set_directory("\\NOWHERE");
    EXPECT_EQ(trace.take(), (Lines{
                                "21h/0Fh open LETTER.TXT -> 00h size=11",
                                "21h/16h create C:COPY.TXT -> 00h",
                                "21h/1Ah set_transfer_area host -> done",
                                "21h/27h random_block_read C:LETTER.TXT record=0 size=1 count=100 -> 01h count=11",
                                "21h/28h random_block_write C:COPY.TXT record=0 size=1 count=11 -> 00h count=11",
                                "21h/10h close C:COPY.TXT -> 00h",
                                "21h/10h close C:LETTER.TXT -> 00h",
                                "21h/17h rename COPY.TXT NEW.TXT -> 00h",
                                "21h/13h delete NEW.TXT -> 00h",
                                "21h/0Fh open NEW.TXT -> FFh",
                                "21h/3Bh set_directory \"C:\\DOCS\" -> 00h",
                                "21h/47h get_directory drive=default -> 00h \"DOCS\"",
                                "21h/3Bh set_directory \"\\NOWHERE\" -> FFh",
                            }));
}

// Bytes that would break a line up or read as another field are written as
// \xNN, so that every line splits alike.
TEST_F(DosTraceOnDrive, OddBytesOfNamesAndTextsAreWrittenAsHex) {
    TraceLines trace;
    machine::FileControlBlock block = control_block("A B.T\\");
    machine::dos_open(&block);
    machine::dos_print("one \"two\"\r\n$");
    machine::dos_put_character('$');
    EXPECT_EQ(trace.take(), (Lines{
                                "21h/0Fh open A\\x20B.T\\x5C -> FFh",
                                "21h/09h print \"one \\x22two\\x22\\x0D\\x0A\" -> done",
                                "21h/02h put_character \"$\" -> done",
                            }));
}

// A program that ends inside a call: the call's line tells how it ended.
void print_and_terminate() {
    machine::dos_print("bye$");
    machine::dos_terminate(3);
}

void break_at_the_next_call() {
    emulated::current_pc().press_ctrl_break();
    machine::dos_get_default_drive();
    machine::dos_terminate(0);
}

TEST(DosTrace, ACallInWhichTheProgramEndsSaysHow) {
    struct Case {
        void (*entry)();
        Lines lines;
    };
    const Case cases[] = {
        {print_and_terminate, {"21h/09h print \"bye\" -> done", "21h/4Ch terminate status=03h -> ended terminated"}},
        {break_at_the_next_call, {"21h/19h get_default_drive -> ended break"}},
    };
    for (const Case& c : cases) {
        auto state = std::make_unique<emulated::PcState>();
        emulated::InProcessHost host;
        emulated::EmulatedPc pc(state.get(), &host);
        TraceLines trace;
        emulated::ProgramImage image{};
        image.entry = c.entry;
        image.com_file = true;
        emulated::run_in_process(pc, image, "");
        EXPECT_EQ(trace.take(), c.lines);
    }
}

// KZ_DOS_TRACE as a user sets it: the installer of quillix (the program
// beside this one) traced to a file or to standard error; a file that
// cannot be made is named, and the pipeline still runs.
TEST(DosTrace, TheVariableNamesWhereTheLinesGo) {
    harness::TempFolder folder;
    auto quillix = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillix";
    ASSERT_TRUE(std::filesystem::exists(quillix)) << quillix;
    auto contents = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string resident = "27h keep_resident bytes=1808 -> ended resident\n";
    struct Case {
        std::string value;
        std::string file;  // the lines' file, or "" for standard error
    };
    const Case cases[] = {{folder.file("trace"), folder.file("trace")}, {"-", ""}};
    for (const Case& c : cases) {
        std::string err = folder.file("err");
        std::string command = "printf 'Dear Sir' | KZ_DOS_TRACE='" + c.value + "' '" + quillix.string() + "' >" +
                              folder.file("out") + " 2>" + err;
        ASSERT_EQ(std::system(command.c_str()), 0) << c.value;
        std::string lines = contents(c.file.empty() ? err : c.file);
        EXPECT_EQ(lines.rfind("-- load \"\" (process ", 0), 0u) << lines;
        EXPECT_NE(lines.find("\n21h/49h release_environment -> done\n"), std::string::npos) << lines;
        EXPECT_EQ(lines.substr(lines.size() - resident.size()), resident);
        EXPECT_EQ(contents(folder.file("out")), "Dear Sir");
    }
    std::string command = "printf 'Dear Sir' | KZ_DOS_TRACE=" + folder.file("none/trace") + " '" + quillix.string() +
                          "' >" + folder.file("out") + " 2>" + folder.file("err");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(contents(folder.file("err")),
              "KZ_DOS_TRACE: " + folder.file("none/trace") + ": No such file or directory; DOS calls are not traced\n");
    EXPECT_EQ(contents(folder.file("out")), "Dear Sir");
}

}  // namespace
}  // namespace units
