// The other strand of fetched bases as samtools faidx -i writes it: reversed, and complemented
// letter by letter (A T, C G, U to A, and the IUPAC codes R Y, K M, B V, D H; S, W, N and any
// other byte stay), case kept. A FASTQ quality is only reversed.
#pragma once

#include <string>

namespace mirelta::genome {

/// The reverse complement of `bases`, in place.
void ReverseComplementBases(std::string& bases);

}  // namespace mirelta::genome
