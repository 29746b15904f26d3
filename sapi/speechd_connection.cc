#include "sapi/speechd_connection.h"

#include <unistd.h>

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

// True when the address is a local socket that does not exist: nothing can
// answer there (and libspeechd is not asked, which loses a little memory on
// every failed open).
bool socketMissing(std::string& error) {
  char* message = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&message);
  std::free(message);
  if (address == nullptr) return false;
  const bool missing = address->method == SPD_METHOD_UNIX_SOCKET &&
                       address->unix_socket_name != nullptr &&
                       access(address->unix_socket_name, F_OK) != 0;
  if (missing) error = std::string("no Speech Dispatcher at ") + address->unix_socket_name;
  SPDConnectionAddress__free(address);
  return missing;
}

}  // namespace

SPDConnection* openSpeechd(std::string& error) {
  const bool chosenAddress = std::getenv("SPEECHD_ADDRESS") != nullptr;
  if (!socketMissing(error)) {
    SPDConnection* connection = tryOpen(0, error);
    if (connection != nullptr) return connection;
  }
  return chosenAddress ? nullptr : tryOpen(1, error);
}

}  // namespace lq::sapi
