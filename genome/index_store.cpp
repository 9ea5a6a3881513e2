/*
 * Works out where an index may live and writes it there. IndexPlacesOf joins CacheFolder and
 * CacheName into the cached place, left empty when there is no cache folder or the absolute path
 * cannot be made. IsNotOlder judges an index by modification times alone, not by its content.
 * WriteFileAtomically hands back the system's reason as text, so a caller can try the next place.
 */
#include "genome/index_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace mirelta::genome {

namespace {

constexpr std::size_t kLongestName = 255;

// '%' is not in the set, so it is itself written as %25 and cannot be mistaken for the start of an
// escape.
bool IsSafe(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
}

// 64-bit FNV-1a, wrapping modulo 2^64. The result goes into file names, so it must stay the same
// from run to run; changing it would orphan the cached indexes with shortened names.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : text) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/mirelta";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.cache/mirelta";
  return {};
}

std::string CacheName(std::string_view absolutePath, std::string_view suffix) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const char byte : absolutePath) {
    if (IsSafe(byte)) {
      name += byte;
    } else {
      name += '%';
      // Without the cast a negative char would index before kHex. '/' is 0x2F and gives "%2F".
      name += kHex[static_cast<unsigned char>(byte) >> 4];
      name += kHex[static_cast<unsigned char>(byte) & 15];
    }
  }
  // A whole name starts with "%2F" (the path's first '/'), a shortened one with a digit of the
  // hash: the two kinds never meet.
  const std::size_t room = kLongestName - suffix.size() - 24;  // the temporary's ".tmpPID.N"
  // For ".fai" the room is 255 - 4 - 24 = 227: a longer name becomes 16 hash digits, '%' and its
  // last 210 characters, 227 again.
  if (name.size() > room) {
    char hash[17];
    const std::uint64_t value = Fnv1a(absolutePath);
    for (int digit = 0; digit < 16; ++digit) hash[digit] = kHex[(value >> (60 - 4 * digit)) & 15];
    hash[16] = '\0';
    name = std::string(hash) + "%" + name.substr(name.size() - (room - 17));
  }
  return name + std::string(suffix);
}

IndexPlaces IndexPlacesOf(const std::string& path, std::string_view suffix) {
  IndexPlaces places{path + std::string(suffix), {}};
  const std::string folder = CacheFolder();
  if (folder.empty()) return places;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return places;
  // Normalizing is done on the text only: "/a/./b" and "/a/b" share a name, while a symbolic link
  // and its target get two.
  places.cached = folder + "/" + CacheName(absolute.lexically_normal().string(), suffix);
  return places;
}

bool IsNotOlder(const std::string& indexPath, const struct stat& fileStatus) {
  struct stat index {};
  // Equal times count as current; a missing index or one that is not a regular file does not.
  return ::stat(indexPath.c_str(), &index) == 0 && S_ISREG(index.st_mode) &&
         !Older(index.st_mtim, fileStatus.st_mtim);
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  std::error_code error;
  // The error is not looked at: if the folder is still missing, the open below fails and gives the
  // reason.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  // A name of its own beside the target, created with the permissions of any new file.
  static std::atomic<unsigned> serial{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // The process id keeps processes apart and the serial keeps calls within one apart. If a
    // leftover file has the name, O_EXCL refuses it and the next serial is tried.
    temporary = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return std::strerror(errno);
  }
  if (fd < 0) return std::strerror(EEXIST);
  int failure = 0;
  // A write may take only part of the bytes, so the loop goes on from `done`; an interrupted one
  // is repeated.
  for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno != EINTR) failure = errno;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  // Flushed before the rename, since otherwise a crash could leave the final name on incomplete
  // data.
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  // Closed even after a failure, but the first error is the one reported.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return std::strerror(failure);
  }
  return {};
}

}  // namespace mirelta::genome
