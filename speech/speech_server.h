// The speech server hook. When the settings ask for a speech server, speech
// hands whole texts to it instead of speaking them with its own means. The
// servers live on a higher floor (sapi/); a program fills this hook at
// start-up. Without a server in the hook every start fails, and speech stays
// on the library's own engines, as after any failed start.
#pragma once

#include <string>
#include <string_view>

namespace lq::speech {

// The five operations of a speech server, as the switch offers them. Texts
// are Windows-1252.
class SpeechServer {
 public:
  virtual ~SpeechServer() = default;
  // True when the server of this type is ready; outputFile empty: aloud.
  virtual bool start(int voice, int rate, int pitch, const std::string& outputFile, int type) = 0;
  virtual void finish() = 0;
  // False when the server can no longer speak.
  virtual bool speak(const std::string& text) = 0;
  // mode 1: only text still queued counts.
  virtual bool busy(int mode) = 0;
  virtual void silence() = 0;
};

// The server in use (not owned); nullptr removes it. Without one, starts
// fail, and speak takes texts silently.
void setSpeechServer(SpeechServer* server);

bool serverStart(int voice, int rate, int pitch, const std::string& outputFile, int type);
void serverFinish();
bool serverSpeak(const std::string& text);
bool serverBusy(int mode);
void serverSilence();

// speak's path while a server is active: waits for the speech before it to
// end, then hands the whole text over unless a key is waiting. False when
// the server refused it: it is then finished and no longer active, and the
// text (with a word that the server was lost) is for the own engines.
bool speakThroughServer(std::string& text);

}  // namespace lq::speech
