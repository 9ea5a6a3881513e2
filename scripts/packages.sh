# Sourced by the project's scripts: EnsurePackages PACKAGE... installs the Debian packages that
# are missing (apt-get, as root); as another user it prints the one command to run and fails.
EnsurePackages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "These Debian packages are missing; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# What the build and the tests need (strace injects faults into a saving process; ISA-L
# decompresses gzip input for mirelta-seq; ccache keeps compiled objects for the next build).
BUILD_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev strace libisal-dev
  ccache)

# Sourced after EnsurePackages: compiles through ccache when it is installed, with paths taken
# relative to the project, so that another clone of it (CI takes a fresh one each time) finds
# the objects this one compiled. Sets CACHE_LAUNCHER to the CMake options that say so.
UseCompilerCache() {
  CACHE_LAUNCHER=()
  command -v ccache > /dev/null || return 0
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  CACHE_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}
# What the end-to-end scenarios (tests/e2e/) need: a private X display driven with xdotool, and
# the accessibility bus read through pyatspi.
E2E_PACKAGES=(xvfb xdotool x11-utils imagemagick dbus at-spi2-core python3-pyatspi)
# What the peer-equality tests of mirelta-seq need: seqkit and EMBOSS to compare with, the real
# sequences that emboss-test ships, bedtools to read back the BED lines of find and orfs,
# samtools (faidx, fqidx) and tabix's bgzip to compare faidx and its indexes with; and
# Snakemake, which runs the workflow's test.
PEER_PACKAGES=(seqkit emboss emboss-test bedtools samtools tabix snakemake)
# What the package test needs: lintian and appstreamcli check the .deb that cpack makes.
PACKAGE_PACKAGES=(lintian appstream)
# Optional: gnuplot draws the benchmark plots (scripts/plots.sh); no build or test needs it.
PLOT_PACKAGES=(gnuplot-nox)
# Optional: the desktop editors whose start-up bench/desktop_peers.sh measures beside Mirelta's;
# no build or test needs them.
DESKTOP_PEER_PACKAGES=(seaview geany)
