/*
 * Loads the synthesizer's shared library at run time and resolves its entry points into one
 * process-wide table kept in a function-local static. loadMbrola first drops any library already
 * held, then opens folder plus library name and keeps the handle only when fetchAll resolved every
 * symbol, closing it again otherwise. mbrola() hands out the table and mbrolaLoaded reports
 * whether a handle is held. unloadMbrola closes the library and clears the handle but leaves the
 * table's pointers as they are.
 */
#include "tts/mbrola_binding.h"

#include <dlfcn.h>

#include "platform/text_encoding.h"
#include "speech/tts_config.h"

namespace lq::tts {
namespace {

// The handle is the dlopen result and stays null while nothing is loaded; entries is filled by
// fetchAll.
struct BindingState {
  void* handle = nullptr;
  MbrolaEntryPoints entries;
};

BindingState& binding() {
  static BindingState state;
  return state;
}

template <typename Function>
bool fetch(void* handle, const char* name, Function& target) {
  // dlsym gives a void pointer that is cast to the member's function type; a missing symbol comes
  // back null, which is what the result reports.
  target = reinterpret_cast<Function>(dlsym(handle, name));
  return target != nullptr;
}

bool fetchAll(void* handle, MbrolaEntryPoints& e) {
  // Every entry point is fetched, even when one before it is missing.
  bool all = true;
  all &= fetch(handle, "init_MBR", e.init_MBR);
  all &= fetch(handle, "init_rename_MBR", e.init_rename_MBR);
  all &= fetch(handle, "write_MBR", e.write_MBR);
  all &= fetch(handle, "flush_MBR", e.flush_MBR);
  all &= fetch(handle, "read_MBR", e.read_MBR);
  all &= fetch(handle, "readtype_MBR", e.readtype_MBR);
  all &= fetch(handle, "close_MBR", e.close_MBR);
  all &= fetch(handle, "reset_MBR", e.reset_MBR);
  all &= fetch(handle, "lastError_MBR", e.lastError_MBR);
  all &= fetch(handle, "lastErrorStr_MBR", e.lastErrorStr_MBR);
  all &= fetch(handle, "setNoError_MBR", e.setNoError_MBR);
  all &= fetch(handle, "getNoError_MBR", e.getNoError_MBR);
  all &= fetch(handle, "setFreq_MBR", e.setFreq_MBR);
  all &= fetch(handle, "getFreq_MBR", e.getFreq_MBR);
  all &= fetch(handle, "setVolumeRatio_MBR", e.setVolumeRatio_MBR);
  all &= fetch(handle, "getVolumeRatio_MBR", e.getVolumeRatio_MBR);
  all &= fetch(handle, "getVersion_MBR", e.getVersion_MBR);
  all &= fetch(handle, "getDatabaseInfo_MBR", e.getDatabaseInfo_MBR);
  all &= fetch(handle, "setParser_MBR", e.setParser_MBR);
  all &= fetch(handle, "init_Phone", e.init_Phone);
  all &= fetch(handle, "reset_Phone", e.reset_Phone);
  all &= fetch(handle, "close_Phone", e.close_Phone);
  all &= fetch(handle, "appendf0_Phone", e.appendf0_Phone);
  return all;
}

}  // namespace

const MbrolaEntryPoints& mbrola() {
  return binding().entries;
}

bool loadMbrola(const std::string& folder) {
  BindingState& s = binding();
  // Unloading first means a failed load leaves no library loaded at all, not the previous one.
  unloadMbrola();
  const std::string dir = folder.empty() ? speech::uttsEngineDir() : folder;
  // RTLD_LOCAL: a second library loaded later keeps its own symbols.
  void* handle = dlopen(toUtf8(dir + kMbrolaLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  // The handle is closed and s.handle stays null, so mbrolaLoaded reports false after the failure.
  if (!fetchAll(handle, s.entries)) {
    dlclose(handle);
    return false;
  }
  s.handle = handle;
  return true;
}

void unloadMbrola() {
  BindingState& s = binding();
  // With nothing loaded this returns at once, so a second call does nothing.
  if (!s.handle) return;
  dlclose(s.handle);
  s.handle = nullptr;
}

bool mbrolaLoaded() {
  return binding().handle != nullptr;
}

}  // namespace lq::tts
