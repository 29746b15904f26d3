/*
 * Gives the file prompt its F2 and F7 keys through a hook set in the file chooser, and turns the
 * prompt's answer into appended sources. F2 speaks what the destination holds when the line is
 * blank or names the destination itself, and otherwise the named source's facts weighed against
 * the current join. F7 undoes the last append.
 */
#include "app/joiner_prompt.h"

#include <sys/stat.h>

#include <vector>

#include "app/joiner.h"
#include "app/joiner_history.h"
#include "app/source_facts.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "files/file_chooser.h"
#include "speech/speech.h"

namespace lq::joiner {
namespace {

// The destination itself is never joined: F2 on it tells what it holds.
bool isDestination(const std::string& osName) {
  // The destination is recognised by device and inode, so another path to the same file still
  // counts as the destination.
  const JoinerState& s = joinerState();
  struct stat st {};
  return stat(osName.c_str(), &st) == 0 && st.st_dev == s.destinationDevice &&
         st.st_ino == s.destinationInode;
}

void describe(const std::string& name, const std::string& osName) {
  const JoinerState& s = joinerState();
  // An empty line, or one of spaces only, counts as no name.
  const bool blank = name.find_first_not_of(' ') == std::string::npos;
  if (blank || isDestination(osName)) {
    speech::speak(destinationWords(s));
  } else {
    speech::speak(sourceWords(readSourceFacts(osName), s.join));
  }
}

bool promptKey(unsigned char code, const std::string& name, const std::string& osName) {
  switch (code) {
    case keys::kF2:
      describe(name, osName);
      return true;
    case keys::kF7:
      undoLastAppend();
      return true;
    // False leaves every other key to the chooser's own handling.
    default:
      return false;
  }
}

}  // namespace

void installPromptKeys() {
  files::setPromptKeyHook(promptKey);
}

void appendAnswer(const std::string& name) {
  const std::vector<std::string> marked = files::markedFileNames();
  if (marked.empty()) {
    console::writeLine(name);
    if (!name.empty()) appendSourceFile(name);
    return;
  }
  for (const std::string& each : marked) {
    console::writeLine(each);
    appendSourceFile(each);
  }
}

}  // namespace lq::joiner
