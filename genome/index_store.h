// Where the index files of a sequence file live: beside it ("FILE.fai", "FILE.gzi", as samtools
// names them) when its folder takes new files, else in the cache folder $XDG_CACHE_HOME/mirelta
// (~/.cache/mirelta by default), under a name made from the file's absolute path, so that two
// files never share one. Index files are written whole or not at all: into a temporary file in
// the same folder, renamed over the index when complete.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace mirelta::genome {

struct IndexPlaces {
  std::string beside;  // FILE + suffix
  std::string cached;  // in the cache folder
};

/// The places of the index of `path` whose name ends in `suffix` (".fai", ".gzi").
IndexPlaces IndexPlacesOf(const std::string& path, std::string_view suffix);

/// The cache folder: $XDG_CACHE_HOME/mirelta when that is an absolute path, else
/// $HOME/.cache/mirelta; empty when neither is set.
std::string CacheFolder();

/// The name in the cache of the index of the file at `absolutePath`: every byte but letters,
/// digits, '.', '_' and '-' written as %XX, so that different paths give different names; a
/// name too long for a file system keeps its end and a hash of the whole path.
std::string CacheName(std::string_view absolutePath, std::string_view suffix);

/// Whether the file at `indexPath` exists and was changed no earlier than the file of
/// `fileStatus`: an index older than its file is never used.
bool IsNotOlder(const std::string& indexPath, const struct stat& fileStatus);

/// Writes `bytes` to `path` through a temporary file in its folder, flushed and renamed over it,
/// creating the folder (and those above it) when missing. Returns an empty string, or the reason
/// it failed (nothing is left behind then).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace mirelta::genome
