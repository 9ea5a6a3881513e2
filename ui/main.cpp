// Mirelta, a desktop editor for DNA and RNA sequences: `mirelta [FILE]`.
#include "ui/startup.h"

int main(int argc, char* argv[]) { return mirelta::RunMirelta(argc, argv); }
