// The binding of the synthesizer library libmbrola.so, loaded at run time
// from the engine's folder: a table of its 23 entry points, all required.
#pragma once

#include <string>

#include "tts/mbrola/mbrola_api.h"

namespace lq::tts {

// One reference per entry point, in the order they are fetched.
struct MbrolaEntryPoints {
  decltype(&::init_MBR) init_MBR = nullptr;
  decltype(&::init_rename_MBR) init_rename_MBR = nullptr;
  decltype(&::write_MBR) write_MBR = nullptr;
  decltype(&::flush_MBR) flush_MBR = nullptr;
  decltype(&::read_MBR) read_MBR = nullptr;
  decltype(&::readtype_MBR) readtype_MBR = nullptr;
  decltype(&::close_MBR) close_MBR = nullptr;
  decltype(&::reset_MBR) reset_MBR = nullptr;
  decltype(&::lastError_MBR) lastError_MBR = nullptr;
  decltype(&::lastErrorStr_MBR) lastErrorStr_MBR = nullptr;
  decltype(&::setNoError_MBR) setNoError_MBR = nullptr;
  decltype(&::getNoError_MBR) getNoError_MBR = nullptr;
  decltype(&::setFreq_MBR) setFreq_MBR = nullptr;
  decltype(&::getFreq_MBR) getFreq_MBR = nullptr;
  decltype(&::setVolumeRatio_MBR) setVolumeRatio_MBR = nullptr;
  decltype(&::getVolumeRatio_MBR) getVolumeRatio_MBR = nullptr;
  decltype(&::getVersion_MBR) getVersion_MBR = nullptr;
  decltype(&::getDatabaseInfo_MBR) getDatabaseInfo_MBR = nullptr;
  decltype(&::setParser_MBR) setParser_MBR = nullptr;
  decltype(&::init_Phone) init_Phone = nullptr;
  decltype(&::reset_Phone) reset_Phone = nullptr;
  decltype(&::close_Phone) close_Phone = nullptr;
  decltype(&::appendf0_Phone) appendf0_Phone = nullptr;
};

// The file name of the library inside the engine's folder.
constexpr const char* kMbrolaLibraryName = "libmbrola.so";

// The entry points; valid only while loaded (they are not cleared by
// unloadMbrola and must not be called then).
const MbrolaEntryPoints& mbrola();

// Loads folder + "libmbrola.so" (folder ends in "/"; empty: the engine's
// folder) and fetches every entry point. False when the library cannot be
// loaded or lacks any entry point (it is then unloaded again).
bool loadMbrola(const std::string& folder = "");
// Unloads the library when one is loaded.
void unloadMbrola();
bool mbrolaLoaded();

}  // namespace lq::tts
