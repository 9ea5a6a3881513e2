// What Open Record costs below the window: a genome's index built and then taken, a 1 MB region
// and a whole large record read, beside the same file compressed with bgzip; and a read set of a
// million records listed, its filter answering each keystroke, and the memory the list holds.
// Files are written under $TMPDIR and removed at the end.
//   record_file_bench [GENOME_MB]   the genome's size, 3000 by default: 25 records in 60-column
//                                    lines, the first of 250 MB, the rest equal
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pages/record_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// The call through std::function is part of the time, which is negligible beside the steps
// measured here.
double Milliseconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The kernel reports kB, hence the division by 1024; -1 means the field was not found.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

/// A FASTA file of `records` records of the given base counts in 60-column lines.
void WriteGenome(const std::string& path, const std::vector<std::uint64_t>& lengths) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 random(7);
  // Room for 60 bases and a newline, reused for each line so that a line goes out in one write.
  std::string line(61, '\n');
  const char bases[] = "ACGTacgtNN";
  for (std::size_t record = 0; record < lengths.size(); ++record) {
    out << ">chr" << record + 1 << " Homo sapiens chromosome " << record + 1 << "\n";
    for (std::uint64_t at = 0; at < lengths[record]; at += 60) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(60, lengths[record] - at));
      // Ten letters, so the remainder never reaches the array's closing zero. On average 4 in 10
      // bases are upper case, 4 lower case and 2 are N.
      for (std::size_t i = 0; i < count; ++i) line[i] = bases[random() % 10];
      // A short last line ends early: for a record of 100 bases the second line has 40, the
      // newline goes to index 40 and 41 bytes are written. The next full line overwrites it.
      line[count] = '\n';
      out.write(line.data(), static_cast<std::streamsize>(count + 1));
    }
  }
}

// Four lines a read, with as many quality letters as bases, as FASTQ requires. Reads are numbered
// from 0, so a million of them end at 999999.
void WriteReads(const std::string& path, int reads) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 random(11);
  std::string bases(100, 'A');
  const std::string quality(100, 'I');
  for (int read = 0; read < reads; ++read) {
    for (char& base : bases) base = "ACGT"[random() % 4];
    out << "@SRR062634." << read << " length=100\n" << bases << "\n+\n" << quality << "\n";
  }
}

void Row(const char* step, double milliseconds, const char* note = "") {
  std::printf("  %-58s %10.1f ms  %s\n", step, milliseconds, note);
}

// The file at this path must hold the records chr1 and chr7, with chr7 at least 11,000,000 bases
// long for the region below.
void GenomeRows(const std::string& path, const char* kind) {
  std::printf("%s\n", kind);
  std::unique_ptr<mirelta::RecordFile> file;
  Row("open, index built", Milliseconds([&] { file = mirelta::RecordFile::Open(path, "g"); }));
  // The first object is let go before the second open, so the two are never held together and the
  // next row times a new open.
  file.reset();
  Row("open, index present", Milliseconds([&] { file = mirelta::RecordFile::Open(path, "g"); }));
  // Each round gets its own row instead of a median, so a slower first read stays visible.
  for (int round = 0; round < 3; ++round) {
    Row("a 1 MB region of chr7", Milliseconds([&] { file->Read("chr7:10,000,001-11,000,000"); }));
  }
  Row("the 250 MB record chr1", Milliseconds([&] { file->Read("chr1"); }));
  Row("for scale: 250 MB of fresh memory written", Milliseconds([] {
        // As many bytes as chr1 has bases, 250 x 2^20, to set the time of that read against the
        // cost of filling memory alone.
        std::string bytes(std::size_t{250} << 20, 'A');
        if (bytes[12345] != 'A') std::abort();
      }));
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t genomeMb = argc > 1 ? std::stoull(argv[1]) : 3000;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("record_file_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  const std::string genome = folder / "genome.fa";
  const std::uint64_t first = std::uint64_t{250} << 20;
  // The first record counts in units of 2^20 and the total in millions: for 3000 that is
  // (3,000,000,000 - 262,144,000) / 24 = 114,077,333 bases for each other record. The subtraction
  // is unsigned, so the total must be larger than the first record.
  const std::uint64_t rest = (genomeMb * 1000000 - first) / 24;
  std::vector<std::uint64_t> lengths{first};
  // Keeps the first length and appends 24 equal ones.
  lengths.resize(25, rest);
  WriteGenome(genome, lengths);
  std::printf("A genome of %llu MB in 25 records (chr1 of 250 MB), 60-column lines\n",
              static_cast<unsigned long long>(genomeMb));
  GenomeRows(genome, "plain");
  // With -c the compressed bytes go to standard output and the plain file stays. Any status but 0
  // skips these rows and the run goes on.
  if (std::system(("bgzip -@2 -c " + genome + " > " + genome + ".gz").c_str()) == 0) {
    GenomeRows(genome + ".gz", "bgzip");
  } else {
    std::printf("bgzip (Debian's tabix) is missing: no bgzip rows\n");
  }

  const std::string reads = folder / "reads.fq";
  WriteReads(reads, 1000000);
  std::printf("A read set of 1,000,000 reads of 100 bases (FASTQ)\n");
  std::unique_ptr<mirelta::RecordFile> file;
  Row("open, index built, the list made", Milliseconds([&] {
        file = mirelta::RecordFile::Open(reads, "r");
      }));
  // Released before the baseline is read, so that the memory figure covers what the second open
  // holds.
  file.reset();
  const double before = ResidentMegabytes();
  Row("open, index present, the list made", Milliseconds([&] {
        file = mirelta::RecordFile::Open(reads, "r");
      }));
  char memory[64];
  std::snprintf(memory, sizeof memory, "(%.0f MB resident more)", ResidentMegabytes() - before);
  Row("", 0, memory);
  // A reference into the open file's object, so file must not be reset or reassigned while the
  // filters run.
  mirelta::RecordList& list = file->Records();
  std::string typed;
  for (const char key : std::string("SRR062634.99999")) {
    typed += key;
    std::size_t found = 0;
    // Each step passes the whole text typed so far, not just the new letter: "S", "SR", "SRR" and
    // so on, 15 calls in all.
    const double ms = Milliseconds([&] { found = list.Filter(typed).size(); });
    char note[64];
    std::snprintf(note, sizeof note, "%zu records", found);
    Row(("filter \"" + typed + "\"").c_str(), ms, note);
  }
  // None of these extends the text filtered just before it, unlike the keystrokes above, so an
  // earlier result cannot simply be narrowed.
  for (const char* other : {"length=100", "99", ""}) {
    std::size_t found = 0;
    const double ms = Milliseconds([&] { found = list.Filter(other).size(); });
    char note[64];
    std::snprintf(note, sizeof note, "%zu records", found);
    Row(("filter typed anew: \"" + std::string(other) + "\"").c_str(), ms, note);
  }
  // Takes the genome, its compressed copy, the reads and the cache folder together, as all of them
  // lie under this one.
  std::filesystem::remove_all(folder);
  return 0;
}
