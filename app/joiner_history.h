// What went into the destination, file by file: F7 takes the last one out
// again, and the end of the program sums it up.
#pragma once

#include <cstdint>
#include <string>

namespace lq::joiner {

// Records a file just appended (before: the sample bytes ahead of it).
// The first one also puts a replaced destination in the old file's place.
void noteAppended(const std::string& name, uint32_t before);

// F7: cuts the last appended file off the destination, whose header then
// describes what is left, and says "Retirado:" and its name. With nothing
// left the format is free again. With nothing to take out, a beep.
void undoLastAppend();

// How the join ended: "Dois arquivos juntados, um minuto e cinco segundos
// no total", or "Nenhum arquivo juntado" (with keptOld: and the old file
// was left as it was). Windows-1252.
std::string joinSummary(bool keptOld);

}  // namespace lq::joiner
