// obscut-view with unlucky and hostile files: a picks file that does not load whole is never
// written over (read-only picks, or its good lines kept after it is set aside), every save
// keeps the previous version, tx.in imports follow the loading rules, picks paths that are no
// regular file or beyond any real size, and a shown SEG-Y file rewritten, cut or removed
// under the viewer (drawn again without a crash, then read again).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QImage>
#include <QStatusBar>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "native_segy.h"
#include "picks/pick_csv.h"
#include "picks/tx_in.h"
#include "support/scratch_dir.h"
#include "view/station_tab.h"
#include "view/view_window.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

constexpr char kHeader[] = "shot,offset_km,time_s,uncertainty_s,phase\n";

TEST(PickCsvRead, TakesCommentsColumnsByNameAByteOrderMarkAndCrLf) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<Pick> picks;
    std::vector<std::string> comments;
    std::vector<std::string> unknownColumns;
  };
  const Pick a{7, -10.0, 2.25, 0.05, 1};
  const Pick b{9, 10.0, 1.5, 0.1, 2};
  const std::vector<Case> cases = {
      {"a stamp line, and a comment among the picks ending in stray carriage returns",
       "# made on conversion of line1\n" + std::string(kHeader) +
           "7,-10,2.25,0.05,1\n  # checked\r\r\n9,10,1.5,0.1,2\n",
       {a, b},
       {"# made on conversion of line1", "  # checked"},
       {}},
      {"columns in another order, one more column",
       "phase,quality,shot,time_s,offset_km,uncertainty_s\n1,good,7,2.25,-10,0.05\n"
       "2,,9,1.5,10,0.1\n",
       {a, b},
       {},
       {"quality"}},
      {"a byte-order mark and CR LF",
       "\xEF\xBB\xBF" + std::string("shot,offset_km,time_s,") +
           "uncertainty_s,phase\r\n7,-10,2.25,0.05,1\r\n",
       {a},
       {},
       {}},
      {"no header line", "7,-10,2.25,0.05,1\n", {a}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PickCsvRead read = ReadPickCsv("p.csv", c.text);
    EXPECT_EQ(read.refused, std::vector<std::string>{});
    EXPECT_EQ(read.picks, c.picks);
    EXPECT_EQ(read.comments, c.comments);
    EXPECT_EQ(read.unknownColumns, c.unknownColumns);
  }
  // Comments are written back at the top, so a save keeps them.
  EXPECT_EQ(PickCsvText({a}, {"# made on conversion of line1"}),
            "# made on conversion of line1\n" + std::string(kHeader) + "7,-10.000,2.250,0.050,1\n");
}

TEST(PickCsvRead, ListsEveryRefusedLineAndKeepsTheGoodOnes) {
  const std::string text = std::string(kHeader) +
                           "7,-10,2.25,0.05,1\n"
                           "8,0,oops,0.05,1\n"
                           "9,10,1.5,-0.05,1\n"
                           "9,10,1.5,0.05,4294967297\n"
                           "9,10,1.5,0.05,0\n"
                           "9,10,1.5,0.05,1\n";
  const PickCsvRead read = ReadPickCsv("p.csv", text);
  EXPECT_EQ(read.picks, (std::vector<Pick>{{7, -10.0, 2.25, 0.05, 1}, {9, 10.0, 1.5, 0.05, 1}}));
  const std::string shape = " is not a pick (shot,offset_km,time_s,uncertainty_s,phase).";
  EXPECT_EQ(read.refused, (std::vector<std::string>{
                              "p.csv, line 3: \"8,0,oops,0.05,1\"" + shape,
                              "p.csv, line 4: \"9,10,1.5,-0.05,1\"" + shape,
                              "p.csv, line 5: \"9,10,1.5,0.05,4294967297\"" + shape,
                              "p.csv, line 6: \"9,10,1.5,0.05,0\"" + shape,
                          }));
  // A header that lacks a column is refused, naming it.
  EXPECT_EQ(ReadPickCsv("p.csv", "shot,time_s,phase\n").refused,
            std::vector<std::string>{"p.csv, line 1: the header \"shot,time_s,phase\" lacks one of "
                                     "the columns shot,offset_km,time_s,uncertainty_s,phase."});
}

TEST(TxInImport, RefusesWhatThePicksFileWouldRefuseAndListsIt) {
  const std::string text =
      "    80.000    -1.000     0.000         0\n"
      "    77.000     2.500    -0.050         1\n"
      "    67.655     4.321     0.0504294967297\n"
      "    66.000     4.400     0.050         2\n"
      "     0.000     0.000     0.000        -1\n";
  std::vector<std::string> refused;
  const auto read = ParseTxIn("tx.in", text, &refused);
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read.value().size(), 1u);
  ASSERT_EQ(read.value()[0].picks.size(), 1u);
  EXPECT_EQ(read.value()[0].picks[0].phase, 2);
  const std::string why =
      " is a pick whose uncertainty is below 0 or whose code is not from 1 to 2147483647.";
  EXPECT_EQ(refused, (std::vector<std::string>{
                         "tx.in, line 2: \"    77.000     2.500    -0.050         1\"" + why,
                         "tx.in, line 3: \"    67.655     4.321     0.0504294967297\"" + why,
                     }));
  // Without a list to put them in, the first such line refuses the file.
  const auto strict = ParseTxIn("tx.in", text);
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.message(), refused[0]);
}

// The spike section as line1ch1.sgy, alone (no sibling channels).
struct SpikeFile {
  ScratchDir dir;
  std::string segy = dir.File("line1ch1.sgy");
  std::string csv = PickFilePath(segy);
  SpikeFile() { WriteBytes(segy, testing::NativeSegyBytes(testing::SpikeTraces(), 100.0f)); }
};

// An import through the window takes the good picks and lists the lines it left out.
TEST(TxInImport, ThroughTheWindowTakesTheGoodPicksAndListsTheRest) {
  SpikeFile file;
  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(file.segy)}, true).isEmpty());
  window.setCurrentTab(0);
  const std::string txIn = file.dir.File("tx.in");
  WriteText(txIn,
            "     0.000     1.000     0.000         0\n"
            "    10.000     1.500    -0.050         1\n"
            "    10.000     1.500     0.0504294967297\n"
            "     0.000     1.000     0.050         2\n"
            "     0.000     0.000     0.000        -1\n");
  const std::string why =
      " is a pick whose uncertainty is below 0 or whose code is not from 1 to 2147483647.";
  EXPECT_EQ(window.ImportTxIn(QString::fromStdString(txIn)).toStdString(),
            "Not imported from " + txIn + " (2 lines):\n" + txIn +
                ", line 2: \"    10.000     1.500    -0.050         1\"" + why + "\n" + txIn +
                ", line 3: \"    10.000     1.500     0.0504294967297\"" + why);
  ASSERT_EQ(window.CurrentTab()->picks().picks().size(), 1u);
  EXPECT_EQ(window.CurrentTab()->picks().picks()[0], (Pick{8, 0.0, 1.0, 0.05, 2}));
  // What was taken is saved as the file's picks, and reads back whole.
  const PickCsvRead saved = ReadPickCsv(file.csv, ReadText(file.csv));
  EXPECT_EQ(saved.refused, std::vector<std::string>{});
  EXPECT_EQ(saved.picks.size(), 1u);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DamagedPicksFile, IsNeverWrittenOverUntilItsGoodLinesAreKeptAfterItIsSetAside) {
  SpikeFile file;
  const std::string damaged = std::string(kHeader) +
                              "7,-10.000,2.250,0.050,1\n"
                              "8,0.000,oops,0.050,1\n"
                              "9,10.000,1.500,0.050,1\n"
                              "9,10.000,1.600,-0.050,2\n";
  WriteText(file.csv, damaged);
  ViewWindow window;
  const QStringList problems = window.OpenFiles({QString::fromStdString(file.segy)}, true);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0].toStdString(),
            file.csv +
                ", line 3: \"8,0.000,oops,0.050,1\" is not a pick (shot,offset_km,time_s,"
                "uncertainty_s,phase). 1 more lines are not picks either. The file is left "
                "as it is and this section takes no picks; 2 picks were read. File > Keep "
                "the good picks sets the file aside and saves the picks read.");
  window.setCurrentTab(0);
  StationTab* tab = window.CurrentTab();
  EXPECT_EQ(tab->picks().picks().size(), 2u);

  // A click in pick mode, a delete, an import: nothing changes, nothing is written.
  tab->SetPick(1, 1.0);
  EXPECT_EQ(tab->saveProblem().rfind("No pick taken: " + file.csv + ", line 3:", 0), 0u);
  tab->DeletePick(0);
  EXPECT_EQ(tab->picks().picks().size(), 2u);
  const std::string txIn = file.dir.File("tx.in");
  WriteText(txIn,
            "     0.000     1.000     0.000         0\n     0.000     1.000     0.050         1\n"
            "     0.000     0.000     0.000        -1\n");
  EXPECT_EQ(window.ImportTxIn(QString::fromStdString(txIn))
                .toStdString()
                .rfind("No picks imported: " + file.csv + ", line 3:", 0),
            0u);
  EXPECT_EQ(ReadText(file.csv), damaged);

  // Keeping the good lines: the original goes aside whole, the good picks take its place.
  ASSERT_EQ(window.KeepGoodPicks(), QString());
  EXPECT_EQ(ReadText(file.csv + ".bak"), damaged);
  EXPECT_EQ(ReadText(file.csv), std::string(kHeader) +
                                    "7,-10.000,2.250,0.050,1\n"
                                    "9,10.000,1.500,0.050,1\n");
  // From now on picks are taken, and every save keeps the version before it.
  tab->SetPick(1, 1.0);
  EXPECT_EQ(tab->saveProblem(), "");
  EXPECT_EQ(tab->picks().picks().size(), 3u);
  EXPECT_EQ(ReadText(file.csv + ".previous"), std::string(kHeader) +
                                                  "7,-10.000,2.250,0.050,1\n"
                                                  "9,10.000,1.500,0.050,1\n");
  EXPECT_EQ(FolderNames(file.dir.path()),
            (std::vector<std::string>{"line1ch1.picks.csv", "line1ch1.picks.csv.bak",
                                      "line1ch1.picks.csv.previous", "line1ch1.sgy", "tx.in"}));

  // A second damage later never overwrites the first one set aside.
  WriteText(file.csv, damaged + "x\n");
  ViewWindow again;
  again.OpenFiles({QString::fromStdString(file.segy)}, true);
  again.setCurrentTab(0);
  ASSERT_EQ(again.KeepGoodPicks(), QString());
  EXPECT_EQ(ReadText(file.csv + ".bak"), damaged);
  EXPECT_EQ(ReadText(file.csv + ".bak.1"), damaged + "x\n");
}

// Picks paths that are not picks files: the section opens, the path is left alone, and the
// section takes no picks (a save would replace what could not be read).
TEST(HostilePicksFile, OpensTheSectionWithoutHangingReadingForeverOrWriting) {
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string message;  // after the picks file's path
  };
  const std::string notRegular =
      " is not a regular file (a folder, a device or a pipe); it was "
      "not read. The file is left as it is and this section takes "
      "no picks; 0 picks were read.";
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, notRegular},
      {"a link to /dev/zero",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, notRegular},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       ": Is a directory. The file is left as it is and this section takes no picks; 0 picks "
       "were read."},
      {"100 MB on one line",
       [](const std::string& p) {
         WriteText(p, "");
         std::filesystem::resize_file(p, 100LL * 1024 * 1024);
       },
       " holds 104857600 bytes, more than the 67108864 bytes a file of this kind may hold; it was "
       "not read. The file is left as it is and this section takes no picks; 0 picks were read."},
      {"a line beyond any pick line",
       [](const std::string& p) { WriteText(p, std::string(kHeader) + std::string(70000, '7')); },
       ", line 2: the line is longer than 65536 bytes; this is not a text file of the kind "
       "expected here. The file is left as it is and this section takes no picks; 0 picks were "
       "read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpikeFile file;
    c.make(file.csv);
    const auto before = std::filesystem::symlink_status(file.csv).type();
    ViewWindow window;
    const QStringList problems = window.OpenFiles({QString::fromStdString(file.segy)}, true);
    ASSERT_EQ(window.TabCount(), 1);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].toStdString(), file.csv + c.message);
    window.setCurrentTab(0);
    window.CurrentTab()->SetPick(1, 1.0);
    EXPECT_TRUE(window.CurrentTab()->picks().picks().empty());
    EXPECT_EQ(std::filesystem::symlink_status(file.csv).type(), before);
  }
}

// `traces` traces like the spike section's, 0.5 km apart: 40 of them fill 12 pages of
// memory, so a file rewritten with fewer leaves mapped pages with no file behind them.
std::vector<std::uint8_t> SpikeBytes(std::size_t traces) {
  std::vector<testing::NativeTrace> many;
  const auto spike = testing::SpikeTraces();
  for (std::size_t i = 0; i < traces; ++i) {
    testing::NativeTrace trace = spike[i % spike.size()];
    trace.shot = static_cast<std::int32_t>(100 + i);
    trace.rangeKm = -10.0 + 0.5 * static_cast<double>(i);
    many.push_back(trace);
  }
  return testing::NativeSegyBytes(many, 100.0f);
}

// Rewritten in place (as converting the same line again into the same output used to do), cut,
// or removed: drawing goes on without a crash, and the file is read again or said to be gone.
TEST(ShownFileChanges, DrawsWithoutACrashThenReadsTheFileAgain) {
  struct Case {
    std::string name;
    std::function<void(const std::string&)> change;
    std::size_t tracesAfter;  // 0: cannot be shown now
    std::string note;         // after the path
  };
  const std::vector<Case> cases = {
      {"rewritten in place, shorter", [](const std::string& p) { WriteBytes(p, SpikeBytes(1)); }, 1,
       " changed on disk and was read again."},
      {"cut to its headers", [](const std::string& p) { std::filesystem::resize_file(p, 3600); }, 0,
       " changed on disk and cannot be shown now: "},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, 0,
       " changed on disk and cannot be shown now: "},
      {"replaced by a new file under its name",
       [](const std::string& p) {
         WriteBytes(p + ".new", SpikeBytes(2));
         std::filesystem::rename(p + ".new", p);
       },
       2, " changed on disk and was read again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpikeFile file;
    WriteBytes(file.segy, SpikeBytes(40));
    ViewWindow window;
    ASSERT_TRUE(window.OpenFiles({QString::fromStdString(file.segy)}, true).isEmpty());
    window.setCurrentTab(0);
    StationTab* tab = window.CurrentTab();
    ASSERT_EQ(tab->canvas().section().traces.size(), 40u);
    c.change(file.segy);
    // The next zoom draws the old traces: whatever is gone reads as zeros, never a SIGBUS.
    tab->canvas().ZoomAt(2.0, QPointF(200, 200));
    EXPECT_FALSE(tab->canvas().Render(640, 480, true).isNull());
    EXPECT_TRUE(tab->canvas().section().fileChanged());
    // Then the change is noticed (by the file watcher, or here at once).
    EXPECT_TRUE(tab->CheckFile());
    EXPECT_EQ(tab->fileNote().rfind(file.segy + c.note, 0), 0u) << tab->fileNote();
    if (c.tracesAfter > 0) {
      EXPECT_EQ(tab->canvas().section().traces.size(), c.tracesAfter);
      EXPECT_FALSE(tab->canvas().section().fileChanged());
      EXPECT_FALSE(tab->CheckFile());
    }
    EXPECT_FALSE(tab->canvas().Render(640, 480, true).isNull());
  }
}

// Handles events until `done` holds, as the watcher's notices arrive (no time is measured).
void HandleEventsUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 1000 && !done(); ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

// The file is watched: the line converted again into it is read again by itself, and the
// status bar says so.
TEST(ShownFileChanges, AreNoticedByTheFileWatcher) {
  SpikeFile file;
  WriteBytes(file.segy, SpikeBytes(40));
  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(file.segy)}, true).isEmpty());
  window.setCurrentTab(0);
  StationTab* tab = window.CurrentTab();
  WriteBytes(file.segy, SpikeBytes(7));
  HandleEventsUntil([tab] { return !tab->fileNote().empty(); });
  EXPECT_EQ(tab->fileNote(), file.segy + " changed on disk and was read again.");
  EXPECT_EQ(tab->canvas().section().traces.size(), 7u);
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), tab->fileNote());
}

// Regression: a shown file removed and then written again (a conversion that deletes its
// outputs first) was never read again: the watcher had dropped the removed file for good.
TEST(ShownFileChanges, AFileRemovedAndCreatedAgainIsReadAgain) {
  SpikeFile file;
  WriteBytes(file.segy, SpikeBytes(40));
  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(file.segy)}, true).isEmpty());
  window.setCurrentTab(0);
  StationTab* tab = window.CurrentTab();
  const auto handleEventsUntil = [&](const std::string& note) {
    HandleEventsUntil([&] { return tab->fileNote().rfind(file.segy + note, 0) == 0; });
  };
  std::filesystem::remove(file.segy);
  handleEventsUntil(" changed on disk and cannot be shown now: ");
  ASSERT_EQ(tab->fileNote().rfind(file.segy + " changed on disk and cannot be shown now: ", 0), 0u)
      << tab->fileNote();
  // Another file of the folder changing is no reason to read the section again.
  WriteBytes(file.segy + ".other", SpikeBytes(1));
  WriteBytes(file.segy, SpikeBytes(7));
  handleEventsUntil(" changed on disk and was read again.");
  EXPECT_EQ(tab->fileNote(), file.segy + " changed on disk and was read again.");
  EXPECT_EQ(tab->canvas().section().traces.size(), 7u);
  // Watched again as a file: the next rewrite is noticed too.
  WriteBytes(file.segy, SpikeBytes(3));
  HandleEventsUntil([tab] { return tab->canvas().section().traces.size() == 3; });
  EXPECT_EQ(tab->canvas().section().traces.size(), 3u);
}

// Hostile files given to the window as sections: each is refused with a message that names
// it, without a hang (a FIFO), endless reading (a device) or a crash, and opens no tab.
TEST(HostileSegyFile, IsRefusedByNameWithoutAHangOrACrash) {
  const auto good = SpikeBytes(3);
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
  };
  const auto bytes = [](std::vector<std::uint8_t> b) {
    return [b](const std::string& p) { WriteBytes(p, b); };
  };
  std::vector<std::uint8_t> hugeCount = good;
  hugeCount[3220] = 0xFF;  // 65535 samples per trace in the binary header
  hugeCount[3221] = 0xFF;
  std::vector<std::uint8_t> cut = good;
  cut.resize(good.size() - 1);
  std::vector<std::uint8_t> noInterval = good;
  for (const std::size_t at : {3216u, 3217u, 3600u + 116u, 3600u + 117u, 3600u + 180u, 3600u + 181u,
                               3600u + 182u, 3600u + 183u}) {
    noInterval[at] = 0;
  }
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"an empty file", bytes({})},
      {"the headers only", bytes(std::vector<std::uint8_t>(good.begin(), good.begin() + 3600))},
      {"a trace cut by one byte", bytes(cut)},
      {"65535 samples per trace in the binary header", bytes(hugeCount)},
      {"no sample interval anywhere", bytes(noInterval)},
      {"a dangling link",
       [](const std::string& p) { std::filesystem::create_symlink(p + ".gone", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.File("hostile.sgy");
    c.make(path);
    ViewWindow window;
    const QStringList problems = window.OpenFiles({QString::fromStdString(path)}, true);
    EXPECT_EQ(window.TabCount(), 0);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_NE(problems[0].toStdString().find(path), std::string::npos) << problems[0].toStdString();
  }
}

}  // namespace
}  // namespace obscut
