#include "kz/viewer/search.h"

namespace kz {

char search_key[SEARCH_KEY_BYTES];

void reset_search() { search_key[0] = '\0'; }

// FIXME: the search is not built yet; S asks nothing and finds nothing.
void search_command() {}

// FIXME: the search is not built yet; F1 and F2 find nothing.
void search_view(int16_t) {}

}  // namespace kz
