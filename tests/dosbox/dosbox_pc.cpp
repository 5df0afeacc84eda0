#include "tests/dosbox/dosbox_pc.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace dosbox {

namespace {

namespace fs = std::filesystem;

constexpr const char* DOSBOX = "/usr/bin/dosbox";

// Every device DOSBox would emulate beyond the PC itself is off, so that a
// run needs no display, sound or network, and the CPU runs flat out.
constexpr const char* SETTINGS = R"([sdl]
output=surface
usescancodes=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cputype=auto
cycles=max
[render]
frameskip=0
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=false
umb=false
keyboardlayout=none
[ipx]
ipx=false
)";

}  // namespace

// KZ_DOS_PROGRAMS in the environment names another build's programs, for a
// benchmark of one build against another.
std::string programs_folder() {
    const char* other = std::getenv("KZ_DOS_PROGRAMS");
    return other != nullptr && *other != '\0' ? other : KZ_DOS_PROGRAMS;
}

bool available() { return access(DOSBOX, X_OK) == 0; }

DosboxPc::DosboxPc() {
    for (const auto& entry : fs::directory_iterator(programs_folder())) {
        std::string ext = entry.path().extension().string();
        if (ext == ".EXE" || ext == ".COM") fs::copy_file(entry.path(), d_.file(entry.path().filename().string()));
    }
}

void DosboxPc::record_status(const std::string& name) {
    // DOSBox creates the file of a redirection whether the condition holds
    // or not; only the text tells.
    command("if errorlevel 1 echo nonzero > D:\\" + name);
}

// "if errorlevel N" holds for every status from N up, so the highest N
// whose file has text is the status.
void DosboxPc::record_exit_status(const std::string& stem) {
    for (int n = 1; n <= MAX_RECORDED_STATUS; n++) {
        command("if errorlevel " + std::to_string(n) + " echo " + std::to_string(n) + " > D:\\" + stem +
                std::to_string(n));
    }
}

int DosboxPc::recorded_status(const std::string& stem) const {
    int status = 0;
    for (int n = 1; n <= MAX_RECORDED_STATUS; n++) {
        std::string name = stem + std::to_string(n);
        if (d_.exists(name) && !d_.read(name).empty()) status = n;
    }
    return status;
}

std::string DosboxPc::configuration() const {
    std::string text = SETTINGS;
    if (!extended_memory_) text.replace(text.find("xms=true"), 8, "xms=false");
    text += "[autoexec]\n@echo off\n";
    if (c_image_.empty()) {
        text += "mount c \"" + c_.path() + "\"\n";
    } else {
        text += "imgmount c \"" + c_image_ + "\" " + c_image_options_ + "\n";
    }
    text += "mount d \"" + d_.path() + "\"\n";
    text += "c:\ncls\n";
    for (const std::string& line : commands_) text += line + "\n";
    text += "exit\n";
    return text;
}

bool DosboxPc::run(int timeout_seconds) {
    std::string conf = home_.file("dosbox.conf");
    std::ofstream(conf) << configuration();
    // The child must not write out what this process has buffered.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Without a display SDL must not look for one; DOSBox writes its
        // own settings into HOME, which is the run's own.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", home_.path().c_str(), 1);
        std::string log = home_.file("dosbox.log");
        freopen(log.c_str(), "w", stdout);
        freopen(log.c_str(), "a", stderr);
        execl(DOSBOX, DOSBOX, "-conf", conf.c_str(), "-noconsole", static_cast<char*>(nullptr));
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace dosbox
