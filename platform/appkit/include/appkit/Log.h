// The system log. One line per call, to standard error as
// "YYYY-MM-DD HH:MM:SS.mmm handscope[pid:tid] text" and to syslog.
// Text from outside the program must go in as an argument (log("%s", path)), never as
// the format. Any thread may call it.
#pragma once

#include <functional>
#include <string>

namespace appkit {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives the text of every line (without the time and process prefix) in addition
// to the normal outputs. Tests install one to read the lines; pass nullptr to remove.
using LogSink = std::function<void(const std::string& text)>;
void setLogSink(LogSink sink);

}  // namespace appkit
