#pragma once

// Whole files read and written as bytes, for the tests that set up or check
// what the program keeps on disk.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testfiles {

// The file's bytes; empty when it can't be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes text as the whole file, making the folders above it.
inline void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace testfiles
