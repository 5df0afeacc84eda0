#include "host/terminal/help_fallback.h"

namespace host {

const char* help_fallback_folder() { return KZ_HELP_FALLBACK_DIR; }

}  // namespace host
