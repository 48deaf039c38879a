// The simulator as a child process of a test.
#include "Simulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace visualiser_test {

Simulator::Simulator(std::vector<std::string> args) {
    char dir[] = "/tmp/handsim-control-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp failed");
    fifo_ = std::string(dir) + "/control";
    if (::mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // NOTE: opened for reading and writing, so that neither end waits for the other to
    // open it.
    control_ = ::open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
    if (control_ < 0) throw std::runtime_error("cannot open the control fifo");

    // The shell hands the simulator the fifo as standard input and its standard output
    // as standard error, the stream the test reads.
    std::vector<std::string> shellArgs{
        "-c",         "exec \"$0\" \"$@\" <\"$HANDSIM_CONTROL\" 1>&2",
        HANDSIM_PATH, "--port",
        "0",          "--control-stdin"};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    process_ = std::make_unique<e2e::ChildProcess>(
        "/bin/sh", shellArgs, std::vector<std::string>{"HANDSIM_CONTROL=" + fifo_});
    const auto index = process_->waitForLine("listening ", 10);
    if (!index) throw std::runtime_error("handsim did not start listening");
    const std::string line = process_->lines()[*index];
    port_ = std::atoi(line.substr(line.rfind(' ') + 1).c_str());
    if (port_ <= 0) throw std::runtime_error("handsim: no port in \"" + line + "\"");
}

Simulator::~Simulator() {
    process_.reset();
    if (control_ >= 0) ::close(control_);
    ::unlink(fifo_.c_str());
    ::rmdir(fifo_.substr(0, fifo_.rfind('/')).c_str());
}

void Simulator::command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(control_, text.data(), text.size()) != ssize_t(text.size())) {
        throw std::runtime_error("cannot write to handsim's control fifo");
    }
}

}  // namespace visualiser_test
