// Reading a data source's file on demand, with failures reported as
// DataSourceReadExc that name the path and the system's reason.
#include "cinder/DataSource.h"

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace cinder {

namespace {

[[noreturn]] void throwReadFailure(const boost::filesystem::path& path, int error) {
    throw DataSourceReadExc("Failed to read data source " + path.string() + ": " +
                            std::strerror(error));
}

// NOTE: opening a directory for reading succeeds on Linux and only the read fails
// (EISDIR), which a stream would report as an empty file; so it is refused up front.
void refuseDirectory(const boost::filesystem::path& path) {
    boost::system::error_code ignored;
    if (boost::filesystem::is_directory(path, ignored)) throwReadFailure(path, EISDIR);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::shared_ptr<DataSourcePath> DataSourcePath::create(const boost::filesystem::path& path) {
    return std::shared_ptr<DataSourcePath>(new DataSourcePath(path));
}

std::unique_ptr<std::istream> DataSourcePath::createStream() {
    refuseDirectory(path_);
    errno = 0;
    auto stream = std::make_unique<std::ifstream>(path_.string(), std::ios::binary);
    if (!stream->is_open()) throwReadFailure(path_, errno ? errno : EIO);
    return stream;
}

std::vector<std::uint8_t> DataSourcePath::getBuffer() {
    refuseDirectory(path_);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path_.c_str(), "rb"));
    if (!file) throwReadFailure(path_, errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[64 * 1024];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file.get())) throwReadFailure(path_, errno ? errno : EIO);
    return bytes;
}

}  // namespace cinder
