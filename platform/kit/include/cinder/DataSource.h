// Data sources: a named file whose bytes are read only when a stream or a buffer is
// asked for, so creating one never fails; reading can, and then throws
// DataSourceReadExc naming the path.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cinder/Exception.h"

namespace cinder {

// A data source could not be opened or read; what() names the path and the reason.
class DataSourceReadExc : public Exception {
public:
    explicit DataSourceReadExc(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class DataSource {
public:
    virtual ~DataSource() = default;

    // The file the source reads.
    virtual const boost::filesystem::path& getFilePath() const = 0;
    // A stream over the file, opened now. Throws DataSourceReadExc when it cannot be.
    virtual std::unique_ptr<std::istream> createStream() = 0;
    // The file's whole contents, read now. Throws DataSourceReadExc when they cannot be.
    virtual std::vector<std::uint8_t> getBuffer() = 0;
};

// A data source over a file path. Every request opens the file afresh.
class DataSourcePath : public DataSource {
public:
    // Opens and reads nothing, so it succeeds whether or not the file can be read.
    static std::shared_ptr<DataSourcePath> create(const boost::filesystem::path& path);

    const boost::filesystem::path& getFilePath() const override { return path_; }
    std::unique_ptr<std::istream> createStream() override;
    std::vector<std::uint8_t> getBuffer() override;

private:
    explicit DataSourcePath(const boost::filesystem::path& path) : path_(path) {}

    boost::filesystem::path path_;
};

}  // namespace cinder
