#pragma once
// host/terminal/help_fallback.h: where kz looks for its help file when none is
// installed beside it. A build in the source tree answers the tree's data
// folder; the Debian package's kz answers /usr/share/kz. Each kz links the
// one object it needs (host/terminal/kz.cmake), so the package's kz shares every
// other object with the build that is tested.

namespace host {

const char* help_fallback_folder();

}  // namespace host
