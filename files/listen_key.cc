#include "files/listen_key.h"

#include "console/console.h"
#include "files/file_chooser.h"
#include "files/os_names.h"
#include "speech/speech.h"
#include "platform/text_encoding.h"

namespace lq::files {
namespace {

ListenAction& listenAction() {
  static ListenAction action;
  return action;
}

// The key that stopped the sound has done its work: it stops, and nothing
// else, so that Escape or Enter pressed to silence a file cannot also end
// the prompt.
void dropKey() {
  if (!console::keyPressed()) return;
  if (console::readKey() == 0) console::readKey();
}

void listen(const std::string& osName) {
  speech::stopSpeech();
  if (listenAction()(osName)) dropKey();
}

}  // namespace

void setListenAction(ListenAction action) {
  listenAction() = std::move(action);
}

bool listenActionSet() {
  return static_cast<bool>(listenAction());
}

void listenToTyped(const std::string& typed) {
  const std::string_view name = trimBlanks(typed);
  if (name.empty()) {
    speech::playBeep();
    return;
  }
  listen(osFileName(std::string(name)));
}

void listenToListed(const std::string& osName) {
  listen(osName);
}

}  // namespace lq::files
