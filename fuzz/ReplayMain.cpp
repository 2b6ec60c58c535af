// Runs a fuzz target's entry function once over every file of the folders (or files) named on
// the command line, so that a compiler without libFuzzer still replays the committed corpus.
// A fault in the target ends the process; a missing or empty corpus is an error, since a
// replay of nothing would pass unnoticed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize);

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& APath)
{
    std::ifstream file(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int Replay(const std::filesystem::path& APath)
{
    const std::vector<std::uint8_t> bytes = ReadAll(APath);
    // A copy of exactly the input's size, so that a read past its end is one past an allocation.
    const std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                    replayed += Replay(entry.path());
        } else {
            replayed += Replay(path);
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
