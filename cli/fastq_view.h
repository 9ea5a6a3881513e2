// A FASTQ record read where it lies in the reader's block, for the commands that write each
// record as it comes: its lines need no cleanup, so the views are what FastaRecord would hold.
#pragma once

#include <string_view>

namespace mirelta::cli {

struct FastqView {
  std::string_view header;    // the line with its "@", without CR or LF
  std::string_view sequence;  // bytes above 32 only, as the line holds them
  std::string_view quality;   // as long as the sequence, bytes above 32 only
};

}  // namespace mirelta::cli
