// VORLIX.exe under regional settings whose decimal separator is ",": a capture against the
// stand-in CAD and the stand-in OCR program fills the table and the snapshot with numbers
// such as "2,5", the rounding and the reload work on them, and the insertion reads them
// back into a DXF file whose numbers keep their fixed ".". The separator is the prefix's
// user setting (HKCU\Control Panel\International, sDecimal), set after this process
// started (a Wine process started under another locale rewrites it) and put back at the
// end, also when the test fails. No other Wine program may run meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/main_window_control_ids.h"
#include "base/files.h"
#include "base/scoped_win.h"
#include "base/text.h"
#include "capture/ocr_runner.h"
#include "capture/result_table.h"
#include "standin_process_win.h"
#include "temp_dir.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix {
namespace {

using testing::gridRows;
using testing::lastLine;
using testing::split;
using testing::text;
using testing::utf8;
using testing::wideText;

constexpr char kProgId[] = "VorlixTest.DecimalComma";

// The user's decimal separator in the prefix, set for the test and restored at its end.
class RegionalDecimalSeparator {
public:
    explicit RegionalDecimalSeparator(const wchar_t* separator) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                          &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        wchar_t old[16] = {};
        DWORD size = sizeof old - sizeof(wchar_t), type = 0;
        if (RegQueryValueExW(key_, L"sDecimal", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            old_ = old;
        set_ = write(separator);
    }
    ~RegionalDecimalSeparator() {
        if (!key_) return;
        if (old_)
            write(old_->c_str());
        else
            RegDeleteValueW(key_, L"sDecimal");
        RegCloseKey(key_);
    }
    RegionalDecimalSeparator(const RegionalDecimalSeparator&) = delete;
    RegionalDecimalSeparator& operator=(const RegionalDecimalSeparator&) = delete;
    bool ok() const { return set_; }

private:
    bool write(const wchar_t* value) {
        const DWORD bytes = DWORD((wcslen(value) + 1) * sizeof(wchar_t));
        return RegSetValueExW(key_, L"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) ==
               ERROR_SUCCESS;
    }
    HKEY key_ = nullptr;
    std::optional<std::wstring> old_;
    bool set_ = false;
};

using Row = std::vector<std::string>;

// A cell in the form "-12,345" with the given number of decimals after a ",".
bool commaNumber(const std::string& cell, int decimals) {
    const std::regex form("-?[0-9]+,[0-9]{" + std::to_string(decimals) + "}");
    return std::regex_match(std::string(trimBlanks(cell)), form);
}

double commaValue(const std::string& cell) {
    std::string s(trimBlanks(cell));
    std::replace(s.begin(), s.end(), ',', '.');
    return std::strtod(s.c_str(), nullptr);
}

// The stand-in's TEXT entities on the layer the insertion uses.
size_t insertedTexts(const std::string& dump) {
    size_t n = 0;
    for (const std::string& line : split(dump, '\n')) n += line.starts_with("text\tVORLIX\t");
    return n;
}

struct Expected {
    const char* text;
    double x, y, height;
};
// The texts of the sample drawing in the picked region: their middle-left points and 0.8 of
// their height, read back through whole pixels of 0.25 units.
const Expected kExpected[] = {
    {"VORLIX SAMPLE", 10, 115, 8},
    {"図面番号 A-123", 10, 85, 6.4},
    {"寸法 1500", 120, 63, 4.8},
    {"幅係数0.8", 110, 85, 4.8},
};
constexpr double kTolerance = 0.5;

TEST(DecimalComma, TableSnapshotRoundingReloadAndInsertionUseTheUsersSeparator) {
    win::ScopedCom com(COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(com.ok());
    ASSERT_TRUE(testing::StandInProcess::registerProgId(kProgId));
    RegionalDecimalSeparator comma(L",");
    ASSERT_TRUE(comma.ok());

    testing::TempDir temp;
    const fs::path folder = temp.path() / "comma folder";
    fs::create_directories(folder);
    fs::copy_file(programFolder() / "VORLIX.exe", folder / "VORLIX.exe");
    fs::copy_file(programFolder() / kOcrProgram, folder / kOcrProgram);
    for (const char* name : kOcrEngineFiles)
        if (!fileExists(folder / name)) replaceFileAtomically(folder / name, "");
    const std::wstring ini = (folder / "VORLIX.ini").wstring();
    ASSERT_TRUE(WritePrivateProfileStringW(L"TargetCAD", L"ProgID", wideText(kProgId).c_str(), ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"XY", L"Step", L"0,5", ini.c_str()));

    testing::StandInProcess cad;
    ASSERT_TRUE(cad.start(kProgId, testing::sampleDrawingArgs()));

    testing::VorlixProcess app;
    // The stand-in OCR asks the CAD under this ProgID; VORLIX passes its environment on.
    ASSERT_TRUE(app.start(folder, {{L"STANDIN_CAD_PROGID", wideText(kProgId)}}));
    HWND grid = app.item(ids::StringGrid1);
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    ASSERT_TRUE(testing::pumpUntil([&] { return lastLine(app.log()).ends_with("データを読み込みました."); }))
        << app.log();
    ASSERT_TRUE(testing::pumpUntil([&] { return IsWindowEnabled(app.item(ids::Button1)) != FALSE; }));

    // The table: every number with "," and its decimals (height and angle 1, X and Y 3).
    std::vector<Row> rows = gridRows(grid);
    ASSERT_EQ(rows.size(), std::size(kExpected)) << utf8(text(grid));
    std::map<std::string, Row> byText;
    for (const Row& r : rows) {
        ASSERT_EQ(r.size(), size_t(kResultColumns));
        EXPECT_TRUE(commaNumber(r[kColHeight], 1)) << r[kColHeight];
        EXPECT_TRUE(commaNumber(r[kColAngle], 1)) << r[kColAngle];
        EXPECT_TRUE(commaNumber(r[kColX], 3)) << r[kColX];
        EXPECT_TRUE(commaNumber(r[kColY], 3)) << r[kColY];
        byText[r[kColText]] = r;
    }
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.text);
        ASSERT_TRUE(byText.count(e.text)) << utf8(text(grid));
        const Row& r = byText[e.text];
        EXPECT_NEAR(commaValue(r[kColX]), e.x, kTolerance);
        EXPECT_NEAR(commaValue(r[kColY]), e.y, kTolerance);
        EXPECT_NEAR(commaValue(r[kColHeight]), e.height, kTolerance);
    }
    // The snapshot: 0.25 units a pixel, written with the same separator.
    const std::string snapshot = readFileBytes(folder / "VORLIX.tsv");
    EXPECT_TRUE(snapshot.starts_with("0,25000000\t")) << snapshot;

    // Coordinates rounded to the step "0,5", angles to "90": read and written with ",".
    SendMessageW(app.item(ids::Button7), BM_CLICK, 0, 0);
    SendMessageW(app.item(ids::Button3), BM_CLICK, 0, 0);
    rows = gridRows(grid);
    ASSERT_EQ(rows.size(), std::size(kExpected));
    for (const Row& r : rows) {
        SCOPED_TRACE(r[kColText]);
        ASSERT_TRUE(commaNumber(r[kColX], 1)) << r[kColX];
        ASSERT_TRUE(commaNumber(r[kColY], 1)) << r[kColY];
        EXPECT_EQ(std::fmod(commaValue(r[kColX]) * 2, 1.0), 0.0) << r[kColX];
        EXPECT_EQ(std::fmod(commaValue(r[kColY]) * 2, 1.0), 0.0) << r[kColY];
        EXPECT_NEAR(commaValue(r[kColX]), commaValue(byText[r[kColText]][kColX]), 0.25);
        EXPECT_EQ(std::string(trimBlanks(r[kColAngle])), "0,0");
    }

    // The reload builds the rows afresh from the result: three decimals again.
    SendMessageW(app.item(ids::Button5), BM_CLICK, 0, 0);
    rows = gridRows(grid);
    ASSERT_EQ(rows.size(), std::size(kExpected));
    for (const Row& r : rows) EXPECT_EQ(r, byText[r[kColText]]);

    // The insertion reads the cells with "," and writes the DXF with ".".
    PostMessageW(app.item(ids::Button1), BM_CLICK, 0, 0);
    std::string dump;
    ASSERT_TRUE(testing::pumpUntil([&] {
        dump = cad.dump();
        return insertedTexts(dump) >= std::size(kExpected);
    })) << dump;
    const std::vector<std::string> dxf = splitLines(readFileBytes(folder / "temp.dxf"));
    int numbers = 0;
    for (size_t i = 0; i + 1 < dxf.size(); i += 2) {
        const std::string code(trimBlanks(dxf[i]));
        if (code != "10" && code != "20" && code != "40" && code != "41" && code != "50") continue;
        ++numbers;
        EXPECT_EQ(dxf[i + 1].find(','), std::string::npos) << code << ": " << dxf[i + 1];
    }
    EXPECT_GE(numbers, int(std::size(kExpected)) * 4);
    ASSERT_TRUE(app.close());

    // The stand-in read the file back: every text at the point of its row.
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.text);
        bool found = false;
        for (const std::string& line : split(dump, '\n')) {
            const std::vector<std::string> f = split(line, '\t');
            if (f.size() < 12 || f[0] != "text" || f[1] != "VORLIX" || f[11] != e.text) continue;
            found = true;
            EXPECT_NEAR(std::strtod(f[3].c_str(), nullptr), commaValue(byText[e.text][kColX]), 1e-3);
            EXPECT_NEAR(std::strtod(f[4].c_str(), nullptr), commaValue(byText[e.text][kColY]), 1e-3);
            EXPECT_NEAR(std::strtod(f[5].c_str(), nullptr), commaValue(byText[e.text][kColHeight]), 1e-3);
        }
        EXPECT_TRUE(found) << dump;
    }
}

}  // namespace
}  // namespace vorlix
