// A set of commands, one bit each: the commands that take an option.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "cli/options.h"

namespace mirelta::cli {

class CommandSet {
 public:
  constexpr CommandSet() = default;
  constexpr CommandSet(std::initializer_list<Command> commands) {
    for (const Command command : commands) bits_ |= Bit(command);
  }

  constexpr void Add(Command command) { bits_ |= Bit(command); }
  constexpr bool Has(Command command) const { return (bits_ & Bit(command)) != 0; }
  /// This set and `command`.
  constexpr CommandSet With(Command command) const {
    CommandSet commands = *this;
    commands.Add(command);
    return commands;
  }
  /// Whether every command of `other` is in this set.
  constexpr bool Holds(CommandSet other) const { return (bits_ & other.bits_) == other.bits_; }
  constexpr bool operator==(const CommandSet&) const = default;

 private:
  static constexpr std::uint32_t Bit(Command command) {
    return std::uint32_t{1} << static_cast<int>(command);
  }

  std::uint32_t bits_ = 0;
};

}  // namespace mirelta::cli
