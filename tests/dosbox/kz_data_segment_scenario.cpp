// KZ.EXE's data segment as the linker laid it out (KZ.MAP): no constant or
// variable lies at offset 0, where a null pointer points, since the
// compiler and every test of a pointer against null take no object to be
// there (a message or a table placed there would read as none).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/dosbox/dosbox_pc.h"

namespace {

TEST(KzDataSegment, NoObjectLiesAtOffsetZero) {
    std::ifstream in(dosbox::programs_folder() + "/KZ.MAP", std::ios::binary);
    if (!in) GTEST_SKIP() << "KZ.MAP is not built (make dos)";
    std::stringstream text;
    text << in.rdbuf();
    std::string map = text.str();
    size_t data = map.find("\n.data ");
    size_t bss = map.find("\n.bss ");
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(bss, std::string::npos);
    std::string section = map.substr(data + 1, bss - data);
    // An input section or a symbol at address 0 with bytes in it, other
    // than the pad the script puts there.
    const std::regex at_zero(R"(\n\s+(\S+\s+)?0x0+\s+0x([0-9a-f]+)\s+(\S.*))");
    bool pad = false;
    for (std::sregex_iterator i(section.begin(), section.end(), at_zero), end; i != end; ++i) {
        std::string what = (*i)[1].str() + (*i)[3].str();
        if (std::stoul((*i)[2], nullptr, 16) == 0) continue;
        if ((*i)[3].str().rfind("SHORT", 0) == 0) {
            pad = true;
            continue;
        }
        ADD_FAILURE() << "at offset 0 of the data segment: " << what;
    }
    EXPECT_TRUE(pad) << "the linker script puts two bytes at offset 0";
}

}  // namespace
