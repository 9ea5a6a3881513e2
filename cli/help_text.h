// The text of --help, made from the tables of commands and options.
#pragma once

#include <string>

namespace mirelta::cli {

std::string HelpText();

}  // namespace mirelta::cli
