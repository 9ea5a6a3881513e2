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
# decompresses gzip input for mirelta-seq).
BUILD_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev strace libisal-dev)
# What the end-to-end scenarios (tests/e2e/) need: a private X display driven with xdotool, and
# the accessibility bus read through pyatspi.
E2E_PACKAGES=(xvfb xdotool x11-utils imagemagick dbus at-spi2-core python3-pyatspi)
# What the peer-equality test of mirelta-seq needs: seqkit and EMBOSS to compare with, and the
# real sequences that emboss-test ships; and Snakemake, which runs the workflow's test.
PEER_PACKAGES=(seqkit emboss emboss-test snakemake)
