// Moving the bytes after an edit point: a keystroke in the middle of a long text moves
// everything after it by a few bytes.
#pragma once

#include <cstddef>

namespace mirelta {

/// memmove(to, from, count). A long move by a short distance (a keystroke, a deleted letter)
/// is split among the processor's cores: one core moves about 21 GB/s here, two about twice
/// that, which keeps a keystroke in the middle of 1 GB within a frame.
void MoveBytes(char* to, const char* from, std::size_t count);

}  // namespace mirelta
