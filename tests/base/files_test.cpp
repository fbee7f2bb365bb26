/*
 * Checks the file helpers against real files in a temporary folder made for each test. The central
 * promise is that replaceFileAtomically leaves either the old or the new content under the target
 * name: it writes a uniquely named scratch file in the same folder, and no scratch file may
 * remain, whether the call succeeds or fails. Other tests cover UTF-8 paths, errors that carry the
 * path, deletion, and paths derived from the running executable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

// Holds kanji, a space and an emoji, which needs a surrogate pair where paths are UTF-16.
const std::string kJapaneseName = "\xE8\xA8\xAD\xE5\xAE\x9A \xF0\x9F\x98\x80.ini";  // 設定 😀.ini

TEST(Paths, Utf8RoundTripKeepsEveryCharacter) {
    const fs::path p = pathFromUtf8(kJapaneseName);
    EXPECT_EQ(pathToUtf8(p), kJapaneseName);
    EXPECT_TRUE(p.filename().u8string() == std::u8string(u8"設定 😀.ini"));
}

TEST(Files, WriteAndReadUnicodePath) {
    TempDir dir;
    const fs::path path = dir / kJapaneseName;
    // The explicit length keeps the zero byte. The zero, the CR LF and the invalid UTF-8 byte
    // would each show up text-mode translation or C-string handling.
    const std::string bytes("a\0b\r\n\xFF", 6);
    replaceFileAtomically(path, bytes);
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(readFileBytes(path), bytes);
    // Empty content is valid and must empty the file instead of leaving the old bytes.
    replaceFileAtomically(path, "");
    EXPECT_EQ(readFileBytes(path), "");
    EXPECT_FALSE(fileExists(dir / (kJapaneseName + ".tmp")));
    // Counts the entries in the folder: 1 means the target alone, whatever name a scratch file
    // might have had.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, ReplaceKeepsNoTempFileAndReplacesContent) {
    TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
    // The first content is longer than the second, so overwriting in place without truncation
    // would leave a visible tail.
    replaceFileAtomically(path, "old contents that are longer");
    replaceFileAtomically(path, "new");
    EXPECT_EQ(readFileBytes(path), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, ReadMissingFileThrowsWithPath) {
    TempDir dir;
    const fs::path path = dir / "missing.txt";
    try {
        readFileBytes(path);
        // Reached only if the read returned normally; a missing file must not look like an empty
        // one.
        FAIL() << "no exception";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(pathToUtf8(path)), std::string::npos) << e.what();
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(fileExists(dir.path()));  // a folder is no file
}

// Each case makes the write fail; the target must be left exactly as it was, without a temp file.
TEST(Files, FailedReplaceLeavesTargetUntouched) {
    struct Case {
        const char* what;
        // Sets up the folder and chooses the target. It is a plain function pointer, so the
        // lambdas in the table cannot capture anything and get what they need as arguments.
        void (*prepare)(const fs::path& dir, fs::path& target);
    };
    const Case cases[] = {
        {"target is a folder",
         [](const fs::path& dir, fs::path& target) {
             target = dir / "sub";
             fs::create_directory(target);
             // Gives the folder some content, so that replacing the folder itself by a file would
             // be noticed afterwards.
             replaceFileAtomically(target / "inside.txt", "keep");
         }},
        {"folder missing", [](const fs::path& dir, fs::path& target) { target = dir / "no" / "such" / "file.ini"; }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path target;
        c.prepare(dir.path(), target);
        // The state is recorded after prepare and before the failing write, so the checks below
        // compare with what the write found.
        const bool existed = fs::exists(target);
        const std::string before = fileExists(target) ? readFileBytes(target) : "";
        try {
            replaceFileAtomically(target, "new contents");
            // Records the failure without leaving the test, so the checks on the target and on
            // leftover files still run.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const FileError& e) {
            // The message must name the target the caller asked for, not just the scratch file
            // that was being written.
            EXPECT_NE(std::string(e.what()).find(pathToUtf8(target)), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(fs::exists(target), existed) << c.what;
        if (fileExists(target)) {
            EXPECT_EQ(readFileBytes(target), before) << c.what;
        }
        if (fs::is_directory(target)) {
            EXPECT_EQ(readFileBytes(target / "inside.txt"), "keep") << c.what;
        }
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception from the constructor.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path(), ec))
            EXPECT_NE(entry.path().extension(), ".tmp") << c.what << ": temp file left";
    }
}

// A scratch file that an earlier run left under the old fixed name, even a folder there,
// no longer stands in the way.
TEST(Files, ReplaceIgnoresALeftOverScratchName) {
    TempDir dir;
    const fs::path target = dir / "busy.ini";
    replaceFileAtomically(target, "old");
    // A folder cannot be opened for writing as a file, so a fixed scratch name would make the next
    // replace fail.
    fs::create_directory(dir / "busy.ini.tmp");
    replaceFileAtomically(target, "new");
    EXPECT_EQ(readFileBytes(target), "new");
}

TEST(Files, TemporaryNamesAreUniqueAndBesideTheFile) {
    const fs::path target = fs::path("folder") / "VORLIX.ini";
    // Two calls for the same target must differ even though no file has been created in between,
    // so uniqueness cannot rest on looking at the disk.
    const fs::path a = temporaryNameFor(target), b = temporaryNameFor(target);
    EXPECT_NE(a, b);
    // The scratch file has to sit in the target's folder, since a rename is atomic only within one
    // file system.
    EXPECT_EQ(a.parent_path(), target.parent_path());
    EXPECT_EQ(a.extension(), ".tmp");
    EXPECT_TRUE(pathToUtf8(a.filename()).starts_with("VORLIX.ini.")) << pathToUtf8(a);
}

// Writers that replace one file at the same moment (two instances in one folder) each
// write a file of their own: the file is whole afterwards, one writer's content.
TEST(Files, ConcurrentWritersLeaveAWholeFile) {
    TempDir dir;
    const fs::path target = dir / "VORLIX.tsv";
    constexpr int kWriters = 4, kRounds = 25;
    std::vector<std::string> contents;
    // Each writer has its own letter and length, 200000 to 203000 bytes, so a mix of two writers
    // matches none of the four contents.
    for (int w = 0; w < kWriters; ++w) contents.push_back(std::string(size_t(200000 + w * 1000), char('a' + w)));
    // Each thread changes only its own element and the vector is never resized, so the counters
    // need no lock.
    std::vector<int> failures(kWriters, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                try {
                    replaceFileAtomically(target, contents[size_t(w)]);
                } catch (const FileError&) {
                    ++failures[size_t(w)];
                }
            }
        });
    }
    for (std::thread& t : writers) t.join();
    // All 100 replacements, 4 writers times 25 rounds, must succeed; losing a race to another
    // writer is no excuse for an error.
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    const std::string final = readFileBytes(target);
    EXPECT_NE(std::find(contents.begin(), contents.end(), final), contents.end())
        << "mixed file of " << final.size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, DeleteFileIfExists) {
    TempDir dir;
    const fs::path path = dir / "x.png";
    // The result says whether the path is free of a file afterwards, so a missing file counts as
    // success. A folder is refused and left in place.
    EXPECT_TRUE(deleteFileIfExists(path));
    replaceFileAtomically(path, "x");
    EXPECT_TRUE(deleteFileIfExists(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(deleteFileIfExists(dir.path()));
    EXPECT_TRUE(fs::exists(dir.path()));
}

TEST(ProgramFolder, EndsWithDelimiterAndHoldsTheExecutable) {
    const fs::path exe = executablePath();
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_TRUE(fileExists(exe)) << pathToUtf8(exe);
    const std::string folder = pathToUtf8(programFolder());
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
    // The delimiter at the end of the folder must not get in the way of joining: folder and file
    // name give back exactly the executable's path.
    EXPECT_EQ(programFolder() / exe.filename(), exe);
    // The extension takes the place of the executable's own one; folder and stem stay the same.
    const fs::path ini = pathBesideExecutable(".ini");
    EXPECT_EQ(ini.parent_path(), exe.parent_path());
    EXPECT_EQ(ini.stem(), exe.stem());
    EXPECT_EQ(ini.extension(), ".ini");
}

}  // namespace
}  // namespace vorlix
