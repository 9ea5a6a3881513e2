// The one way genome/ reports a failure: the file it concerns and the reason, which names the
// line and the record where there is one ("line 12, record 'chr2': ...").
#pragma once

#include <stdexcept>
#include <string>

namespace mirelta::genome {

class GenomeError : public std::runtime_error {
 public:
  GenomeError(std::string file, const std::string& reason)
      : std::runtime_error(reason), file_(std::move(file)) {}

  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace mirelta::genome
