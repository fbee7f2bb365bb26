/*
 * Drives the dialog that edits a list of CAD names and ProgIDs through headless controls, with a
 * real file in a temporary folder behind it. A test typically writes the file, opens the dialog
 * with a ProgID to preselect, then selects lines, sets fields and clicks buttons. Lines go from
 * the file into a sorted list, the selected line fills the two fields, and Add, Delete and Change
 * write the list back. The checks therefore compare list, selection, fields and the bytes in the
 * file, which also shows when nothing was written.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/encoding.h"
#include "headless.h"
#include "targetcad/target_cad_form.h"

namespace vorlix {
namespace {

using namespace ui::headless;

// The controls come before the dialog because it is built from pointers to them; members are
// destroyed in reverse order, so the dialog goes first.
struct DialogBench {
    HeadlessForm form;
    HeadlessListBox list;
    HeadlessEdit name, progId;
    HeadlessButton add, del, change, ok, cancel;
    HeadlessPlatform platform;
    fs::path folder;
    std::unique_ptr<TTargetCADForm> dialog;

    DialogBench() {
        // GoogleTest has a current test only while one runs, so a bench can be built only inside a
        // test. Cases of one test share this folder name, which works because one bench is
        // destroyed before the next is built.
        folder = fs::temp_directory_path() /
                 ("vorlix_target_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of a run that was cut short would otherwise be loaded as the list.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Appending an empty path only adds a trailing separator, so the dialog receives the
        // folder in that form; file() still joins correctly.
        folder /= "";
        TargetCadComponents c{&form, &list, &name, &progId, &add, &del, &change, &ok, &cancel};
        dialog = std::make_unique<TTargetCADForm>(c, platform, folder);
    }
    ~DialogBench() { fs::remove_all(folder); }

    fs::path file() const { return folder / "TargetCAD_APIVersion.txt"; }
    // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the bytes are in the file before the dialog reads it.
    void writeFile(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }
    // A file that cannot be opened reads as an empty string.
    std::string readFile() {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Opens the dialog with a preselection and leaves it shown.
    void open(const std::string& preselect) {
        // Has to be set before the form is shown, since the selection is expected to be in place
        // once showModal returns.
        dialog->PreselectProgID = preselect;
        form.showModal();
    }
    std::vector<std::string> lines() const { return list.items(); }
};

const std::string kFile =
    "BricsCAD\tBricscadApp.AcadApplication\r\n"
    "AutoCAD 2024\tAutoCAD.Application.24\r\n"
    "ZWCAD\tZWCAD.Application\r\n";

TEST(TargetCad, ShowSortsAndPreselects) {
    struct Case {
        std::string preselect;
        int selected;
        std::string name, progId;
    };
    const Case cases[] = {
        {"BricscadApp.AcadApplication", 1, "BricsCAD", "BricscadApp.AcadApplication"},
        {"AutoCAD.Application", 0, "AutoCAD 2024", "AutoCAD.Application.24"},  // substring after the TAB
        {"bricscadapp.acadapplication", -1, "keep", "fields"},                 // case-sensitive
        {"", 0, "AutoCAD 2024", "AutoCAD.Application.24"},                     // any TAB matches
    };
    for (const Case& c : cases) {
        // A new bench for each case, because the list, the selection and the fields outlive an
        // opening and would leak into the next case.
        DialogBench bench;
        bench.writeFile(kFile);
        // Marker values: they survive only when no line is preselected, as in the case with index
        // -1.
        bench.name.setText("keep");
        bench.progId.setText("fields");
        bench.open(c.preselect);
        EXPECT_EQ(bench.lines(),
                  (std::vector<std::string>{"AutoCAD 2024\tAutoCAD.Application.24",
                                            "BricsCAD\tBricscadApp.AcadApplication", "ZWCAD\tZWCAD.Application"}));
        EXPECT_EQ(bench.list.itemIndex(), c.selected) << c.preselect;
        EXPECT_EQ(bench.name.text(), c.name);
        EXPECT_EQ(bench.progId.text(), c.progId);
    }
}

// Only the first TAB divides a line, and a line without one is all ProgID with an empty name.
TEST(TargetCad, LinesWithoutTabAndFurtherTabs) {
    DialogBench bench;
    bench.writeFile("OnlyProgID\r\nName\tProg\tWith\tTabs\n\rlast");
    bench.open("nothing");
    // The \n ends the second line and the lone \r after it ends an empty third one, hence four
    // items. "last" before "Name" shows that sorting ignores case; by bytes the capital N would
    // come first.
    EXPECT_EQ(bench.lines(), (std::vector<std::string>{"", "last", "Name\tProg\tWith\tTabs", "OnlyProgID"}));
    bench.list.select(3);
    EXPECT_EQ(bench.name.text(), "");
    EXPECT_EQ(bench.progId.text(), "OnlyProgID");
    bench.list.select(2);
    EXPECT_EQ(bench.name.text(), "Name");
    EXPECT_EQ(bench.progId.text(), "Prog\tWith\tTabs");
}

TEST(TargetCad, MissingFileKeepsTheListOfThePreviousOpening) {
    DialogBench bench;
    bench.open("x");
    EXPECT_EQ(bench.list.count(), 0);
    bench.writeFile(kFile);
    bench.open("x");
    EXPECT_EQ(bench.list.count(), 3);
    fs::remove(bench.file());
    // With the file gone, the three lines loaded by the second opening stay in the list.
    bench.open("ZWCAD.Application");
    EXPECT_EQ(bench.list.count(), 3);
    // Item 0 is AutoCAD 2024 after sorting, so the other two lines are what the recreated file
    // holds.
    bench.list.select(0);
    bench.del.click();  // the next change writes the list back
    EXPECT_EQ(bench.readFile(), "BricsCAD\tBricscadApp.AcadApplication\r\nZWCAD\tZWCAD.Application\r\n");
    EXPECT_TRUE(bench.platform.messages.empty());
}

// The new line equals "Abc\tY" when case is ignored, so the selection lands on that older line and
// the fields are refilled from it, not from what was typed.
TEST(TargetCad, AddSortsSelectsTheFirstCaseInsensitiveMatchAndWrites) {
    DialogBench bench;
    bench.writeFile("b\tx\r\nAbc\tY\r\n");
    bench.open("none");
    bench.name.setText("abc");
    bench.progId.setText("y");
    bench.add.click();
    EXPECT_EQ(bench.lines(), (std::vector<std::string>{"Abc\tY", "abc\ty", "b\tx"}));
    EXPECT_EQ(bench.list.itemIndex(), 0);  // the first line equal without regard to case
    EXPECT_EQ(bench.name.text(), "Abc");
    EXPECT_EQ(bench.progId.text(), "Y");
    EXPECT_EQ(bench.readFile(), "Abc\tY\r\nabc\ty\r\nb\tx\r\n");

    // Two empty fields still make a line of a single TAB, which sorts before the letters. The
    // selected line refills the fields with empty text, so the second click adds the same line
    // again.
    bench.name.setText("");
    bench.progId.setText("");
    bench.add.click();  // empty fields and duplicates are accepted
    bench.add.click();
    EXPECT_EQ(bench.lines().front(), "\t");
    EXPECT_EQ(bench.lines()[1], "\t");
    EXPECT_EQ(bench.readFile(), "\t\r\n\t\r\nAbc\tY\r\nabc\ty\r\nb\tx\r\n");
}

// The selection keeps its index, limited to the new last line: removing item 2 of 3 leaves item 1
// selected, removing item 0 of 2 leaves item 0, and an emptied list gives -1.
TEST(TargetCad, DeleteSelectionRules) {
    struct Case {
        std::string file;
        int remove;
        std::vector<std::string> after;
        int selected;
        std::string name;
    };
    const Case cases[] = {
        {"only\tone\r\n", 0, {}, -1, ""},
        {"a\t1\r\nb\t2\r\n", 0, {"b\t2"}, 0, "b"},                  // the line that moves up
        {"a\t1\r\nb\t2\r\nc\t3\r\n", 2, {"a\t1", "b\t2"}, 1, "b"},  // the last: the one before
        {"a\t1\r\na\t1\r\n", 1, {"a\t1"}, 0, "a"},                  // duplicates: only the selected goes
    };
    for (const Case& c : cases) {
        DialogBench bench;
        bench.writeFile(c.file);
        bench.open("none");
        bench.list.select(c.remove);
        bench.del.click();
        EXPECT_EQ(bench.lines(), c.after) << c.file;
        EXPECT_EQ(bench.list.itemIndex(), c.selected);
        EXPECT_EQ(bench.name.text(), c.name);
        // Each remaining line ends with CR LF, the last included; an emptied list leaves an empty
        // file.
        std::string expected;
        for (const auto& line : c.after) expected += line + "\r\n";
        EXPECT_EQ(bench.readFile(), expected);
    }
}

// The file is unsorted and has bare \n line ends, while a write would sort it and use CR LF.
// Unchanged bytes therefore prove that nothing was written.
TEST(TargetCad, DeleteWithoutSelectionChangesNothing) {
    DialogBench bench;
    bench.writeFile("b\t2\na\t1\n");
    bench.open("none");
    bench.del.click();
    EXPECT_EQ(bench.list.count(), 2);
    EXPECT_EQ(bench.readFile(), "b\t2\na\t1\n");
}

TEST(TargetCad, ChangeKeepsThePositionAndEnterRunsIt) {
    DialogBench bench;
    bench.writeFile(kFile);
    bench.open("BricscadApp.AcadApplication");
    // Only the name is replaced; the ProgID half of the changed line comes from the field that the
    // preselection filled.
    bench.name.setText("Zz");
    bench.change.click();
    // Change does not sort: "Zz" belongs after "ZWCAD" but stays at index 1 until the dialog is
    // opened again.
    EXPECT_EQ(bench.lines()[1], "Zz\tBricscadApp.AcadApplication");
    EXPECT_EQ(bench.list.itemIndex(), 1);

    bench.progId.setText("Other.Application");
    EXPECT_FALSE(bench.progId.pressKey(13, u'\r'));  // Enter is swallowed and runs Change
    EXPECT_EQ(bench.lines()[1], "Zz\tOther.Application");
    EXPECT_EQ(bench.readFile(),
              "AutoCAD 2024\tAutoCAD.Application.24\r\nZz\tOther.Application\r\nZWCAD\tZWCAD.Application\r\n");
    // Other keys pass through, so typing in the field still works.
    EXPECT_TRUE(bench.name.pressKey('a', u'a'));

    bench.open("Other.Application");  // the next opening sorts it
    EXPECT_EQ(bench.lines()[2], "Zz\tOther.Application");
}

TEST(TargetCad, ChangeWithoutSelectionIsRefused) {
    DialogBench bench;
    bench.writeFile(kFile);
    bench.open("none");
    bench.name.setText("x");
    bench.change.click();
    ASSERT_EQ(bench.platform.messages.size(), 1u);
    // The -1 in the message is the list's index when nothing is selected.
    EXPECT_EQ(bench.platform.messages[0].text, "リストのインデックスが範囲を超えています (-1)");
    // The list in memory is sorted but kFile is not, so equality means that the refused change did
    // not write.
    EXPECT_EQ(bench.readFile(), kFile);
    EXPECT_EQ(bench.list.count(), 3);
}

// The file is written back in the encoding it was read in, mark included.
TEST(TargetCad, EncodingsRoundTrip) {
    const std::string text = "ＣＡＤ 日本語\tJp.Application\r\nBricsCAD\tBricscadApp.AcadApplication\r\n";
    const TextEncoding encodings[] = {TextEncoding::Ansi, TextEncoding::Utf8Bom, TextEncoding::Utf16LE,
                                      TextEncoding::Utf16BE};
    for (TextEncoding e : encodings) {
        DialogBench bench;
        bench.writeFile(encodeText(text, e));
        bench.open("Jp.Application");
        EXPECT_EQ(bench.name.text(), "ＣＡＤ 日本語") << int(e);
        bench.name.setText("新しい名前");
        bench.change.click();
        const std::string bytes = bench.readFile();
        // Ansi is passed for all four encodings, so the other three can be recognised only from
        // the bytes that the dialog wrote.
        DecodedText back = decodeText(bytes, TextEncoding::Ansi);
        EXPECT_EQ(back.encoding, e);
        EXPECT_EQ(back.utf8, "BricsCAD\tBricscadApp.AcadApplication\r\n新しい名前\tJp.Application\r\n");
    }
}

TEST(TargetCad, UnwritableFileIsReportedAndTheListKeepsItsLines) {
    DialogBench bench;
    // A folder cannot be opened as a file, so the write that Add makes fails on any platform. The
    // line is still added to the list, and one message names the file.
    fs::create_directories(bench.file());  // a folder where the file should be
    bench.name.setText("n");
    bench.progId.setText("p");
    bench.add.click();
    EXPECT_EQ(bench.list.count(), 1);
    ASSERT_EQ(bench.platform.messages.size(), 1u);
    EXPECT_NE(bench.platform.messages[0].text.find("TargetCAD_APIVersion.txt"), std::string::npos);
}

TEST(TargetCad, OkAndCancelResults) {
    DialogBench bench;
    // The callback runs inside showModal, so the click happens while the form is up and decides
    // the result.
    bench.form.whileShown = [&] { bench.ok.click(); };
    EXPECT_EQ(bench.form.showModal(), ui::kResultOk);
    bench.form.whileShown = [&] { bench.cancel.click(); };
    EXPECT_EQ(bench.form.showModal(), ui::kResultCancel);
    bench.form.whileShown = nullptr;  // closed with the window's close box
    EXPECT_EQ(bench.form.showModal(), ui::kResultCancel);
}

}  // namespace
}  // namespace vorlix
