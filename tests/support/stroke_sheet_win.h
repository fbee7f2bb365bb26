// VORLIX.exe worked from outside over the sheet lettered in CAD stroke fonts on the stand-in
// CAD, as the engine's end-to-end test and the release archive's driver both do: the view
// and picks, the capture up to its last log line, the insertion's texts in the CAD's dump.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/main_window_control_ids.h"
#include "base/text.h"
#include "standin_process_win.h"
#include "test_data.h"
#include "vorlix_process_win.h"
#include "window_driver_win.h"

namespace vorlix::testing {

// 960 x 640 pixels showing 150 units around the middle of the 200 x 140 sheet (4.27 pixels
// a unit); the picks frame the whole sheet.
inline constexpr wchar_t kStrokeSheetView[] = L"--size 960,640 --view 100,70,150 --picks \"-4,144;204,-4\"";

// The stand-in CAD under progId showing the sheet.
inline bool startStrokeSheetCad(StandInProcess& cad, std::string_view progId) {
    return cad.start(progId, L"--drawing \"" + cadTestData("stroke_sample.dxf").wstring() + L"\" " + kStrokeSheetView);
}

// Clicks "切り取り" and waits until the log ends with the reading or with a missing file.
inline bool captureEnds(VorlixProcess& app, HWND log, int waitMs) {
    PostMessageW(app.item(ids::Button2), BM_CLICK, 0, 0);
    return pumpUntil(
        [&] {
            const std::string last = lastLine(windowText(log));
            return last.ends_with("データを読み込みました.") || last.ends_with("見つかりません.");
        },
        waitMs);
}

// Clicks "切り取り" and waits for a reading that ends with its data read and "TEXT 挿入"
// enabled; the log says why when it does not.
inline ::testing::AssertionResult capturesAndReads(VorlixProcess& app, HWND log, HWND insert, int waitMs) {
    if (!captureEnds(app, log, waitMs)) return ::testing::AssertionFailure() << "no end:\n" << windowText(log);
    if (!lastLine(windowText(log)).ends_with("データを読み込みました."))
        return ::testing::AssertionFailure() << windowText(log);
    if (!pumpUntil([&] { return IsWindowEnabled(insert) != FALSE; }, 30000))
        return ::testing::AssertionFailure() << "TEXT 挿入 stays disabled";
    return ::testing::AssertionSuccess();
}

// The texts on VORLIX's layer in a dump of the stand-in CAD.
inline size_t insertedTexts(const std::string& dump) {
    size_t n = 0;
    for (const std::string& line : splitLines(dump)) n += line.starts_with("text\tVORLIX\t");
    return n;
}

// Waits until the CAD's dump holds at least `expected` texts on VORLIX's layer, at least
// one; `dump` keeps the last dump that could be read.
inline bool waitForInsertedTexts(const StandInProcess& cad, size_t expected, std::string& dump, int waitMs = 60000) {
    return pumpUntil(
        [&] {
            if (std::string now = cad.dump(); !now.empty()) dump = std::move(now);
            return expected > 0 && insertedTexts(dump) >= expected;
        },
        waitMs);
}

// A text without its blanks: the reading may space letters apart.
inline std::string squeezed(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

}  // namespace vorlix::testing
