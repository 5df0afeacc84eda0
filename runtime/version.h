// The version of kz and quillix: "major.minor", three characters. It stands
// at the end of quillix's resident signature, so its banner shows it; the
// packages and the manual pages take it from here (make reads this line).
#pragma once

namespace runtime {

constexpr char VERSION[] = "2.2";

static_assert(sizeof VERSION == 4, "the signature keeps three characters for the version");

}  // namespace runtime
