// Work over a long range split among the processor's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace mirelta {

/// How many parts OnEveryCore splits work into: one per core, at most 8.
std::size_t CoreCount();

/// Runs work(begin, end) over [0, count) split into CoreCount() parts whose boundaries are
/// multiples of `grain`, and returns when all have ended. The parts after the first run on
/// threads of their own; a part whose thread cannot start runs here. `work` must not throw,
/// and parts must not touch each other's bytes.
void OnEveryCore(std::size_t count, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace mirelta
