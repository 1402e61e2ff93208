/*
 * Writes a subscriber's error text to the log with its event's name.
 */
#include "platform/base/Event.h"

#include "platform/base/Log.h"

namespace eng {

void detail::LogSubscriberError(const std::string& event, const char* what) {
  Log::Error(std::string(what) + " [subscriber of " + event + "]");
}

}  // namespace eng
