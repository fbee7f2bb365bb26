#include <gtest/gtest.h>

#include "base/files.h"
#include "temp_dir.h"

namespace vorlix {
namespace {

using vorlix::testing::TempDir;

const std::string kJapaneseName = "\xE8\xA8\xAD\xE5\xAE\x9A \xF0\x9F\x98\x80.ini";  // 設定 😀.ini

TEST(Paths, Utf8RoundTripKeepsEveryCharacter) {
    const fs::path p = pathFromUtf8(kJapaneseName);
    EXPECT_EQ(pathToUtf8(p), kJapaneseName);
    EXPECT_TRUE(p.filename().u8string() == std::u8string(u8"設定 😀.ini"));
}

TEST(Files, WriteAndReadUnicodePath) {
    TempDir dir;
    const fs::path path = dir / kJapaneseName;
    const std::string bytes("a\0b\r\n\xFF", 6);
    replaceFileAtomically(path, bytes);
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(readFileBytes(path), bytes);
    replaceFileAtomically(path, "");
    EXPECT_EQ(readFileBytes(path), "");
    EXPECT_FALSE(fileExists(dir / (kJapaneseName + ".tmp")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, ReplaceKeepsNoTempFileAndReplacesContent) {
    TempDir dir;
    const fs::path path = dir / "VORLIX.ini";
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
        void (*prepare)(const fs::path& dir, fs::path& target);
    };
    const Case cases[] = {
        {"target is a folder",
         [](const fs::path& dir, fs::path& target) {
             target = dir / "sub";
             fs::create_directory(target);
             replaceFileAtomically(target / "inside.txt", "keep");
         }},
        {"folder missing", [](const fs::path& dir, fs::path& target) { target = dir / "no" / "such" / "file.ini"; }},
        {"temp name taken by a folder",
         [](const fs::path& dir, fs::path& target) {
             target = dir / "busy.ini";
             replaceFileAtomically(target, "keep");
             fs::create_directory(dir / "busy.ini.tmp");
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path target;
        c.prepare(dir.path(), target);
        const bool existed = fs::exists(target);
        const std::string before = fileExists(target) ? readFileBytes(target) : "";
        try {
            replaceFileAtomically(target, "new contents");
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(pathToUtf8(target)), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(fs::exists(target), existed) << c.what;
        if (fileExists(target)) {
            EXPECT_EQ(readFileBytes(target), before) << c.what;
        }
        if (fs::is_directory(target)) {
            EXPECT_EQ(readFileBytes(target / "inside.txt"), "keep") << c.what;
        }
        fs::path temp = target;
        temp += ".tmp";
        EXPECT_TRUE(!fs::exists(temp) || fs::is_directory(temp)) << c.what << ": temp file left";
    }
}

TEST(Files, DeleteFileIfExists) {
    TempDir dir;
    const fs::path path = dir / "x.png";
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
    EXPECT_EQ(programFolder() / exe.filename(), exe);
    const fs::path ini = pathBesideExecutable(".ini");
    EXPECT_EQ(ini.parent_path(), exe.parent_path());
    EXPECT_EQ(ini.stem(), exe.stem());
    EXPECT_EQ(ini.extension(), ".ini");
}

}  // namespace
}  // namespace vorlix
