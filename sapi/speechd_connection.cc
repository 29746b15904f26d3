#include "sapi/speechd_connection.h"

#include <cstdlib>

namespace lq::sapi {
namespace {

constexpr const char* kClientName = "loquax";

SPDConnection* tryOpen(int autospawn, std::string& error) {
  char* message = nullptr;
  SPDConnection* connection =
      spd_open2(kClientName, "fala", nullptr, SPD_MODE_THREADED, nullptr, autospawn, &message);
  if (connection == nullptr) error = message ? message : "Speech Dispatcher did not answer";
  std::free(message);
  return connection;
}

}  // namespace

SPDConnection* openSpeechd(std::string& error) {
  SPDConnection* connection = tryOpen(0, error);
  if (connection != nullptr || std::getenv("SPEECHD_ADDRESS") != nullptr) return connection;
  return tryOpen(1, error);
}

}  // namespace lq::sapi
