#pragma once
// Internal: what the report form's tests look at and the program never needs.

namespace rlTeskTr::detail {

// How many report forms exist at the moment; lets tests see that none outlives its command.
int liveCount();

}  // namespace rlTeskTr::detail
