#include "cli/command_table.h"

namespace mirelta::cli {

const CommandEntry* FindCommandNamed(std::string_view name) {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const CommandEntry& CommandEntryOf(Command command) {
  for (const CommandEntry& entry : kCommandTable) {
    if (entry.command == command) return entry;
  }
  return kCommandTable[0];  // not reached: the table has a row for every command
}

}  // namespace mirelta::cli
