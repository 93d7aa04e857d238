#include "browse/virus_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "actions/ref_tree_disc.hpp"
#include "cli/cli_main.hpp"
#include "support/cli_run.hpp"

namespace quarnex::test {
namespace {

using Lines = std::vector<std::string>;

class VirusReportTest : public RefTreeDisc {
 protected:
  // OUTER.ZIP holds A.ZIP (which holds B.ZIP) and then C.ZIP; PUSS.GIF has
  // no RefRecord; OTHER.ZIP claims OUTER.ZIP's RefRecord as its own.
  void BuildTree(const std::string& outerReport) {
    DiscDescription d;
    const auto dir = d.AddDirectory("\\ARC\\");
    FileSpec& outer = d.AddFile(dir, "OUTER.ZIP", 100);
    outer.Report = outerReport;
    outer.Members = {Member("README.TXT", 1),
                     Member("A.ZIP", 2, {Member("B.ZIP", 3, {Member("X.TXT", 1)}, "B clean\r")}, "A clean\r"),
                     Member("PLAIN.TXT", 1), Member("C.ZIP", 4, {Member("Y.TXT", 1)})};
    d.AddFile(dir, "PUSS.GIF", 10).WithRef = false;
    d.AddFile(dir, "OTHER.ZIP", 10).RefNoOverride = 1;
    Build(d);
  }
  Lines Report(std::int32_t ref) {
    Lines lines;
    FillVirusReport(store, ref, lines);
    return lines;
  }
};

TEST_F(VirusReportTest, ReportTexts) {
  struct {
    const char* report;
    Lines lines;
  } const cases[] = {
      {"Scanned\r\nNo virus\r\nClean\r\n", {"", "Scanned", "No virus", "Clean", ""}},
      {"Scanned\r\nNo virus\r\nClean", {"", "Scanned", "No virus", ""}},  // no CR after the last line
      {"\r\r", {"", "", "", ""}},
      {"a\nb\rc", {"", "ab", ""}},
      {"", {"", kNoVirusReportLine, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    DiscDescription d;
    const auto dir = d.AddDirectory("\\ARC\\");
    d.AddFile(dir, "ONE.ZIP", 1).Report = c.report;
    Build(d);
    // A store of its own: the record caches outlive a reopening.
    CatalogStore fresh{ui, run};
    fresh.OpenCatalog('D');
    Lines lines;
    FillVirusReport(fresh, built.RefOf({"ONE.ZIP"}), lines);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(VirusReportTest, LongLinesKeepTheir255Characters) {
  DiscDescription d;
  d.AddFile(d.AddDirectory("\\ARC\\"), "ONE.ZIP", 1).Report = std::string(300, 'x') + "\rend\r";
  Build(d);
  Open();
  EXPECT_EQ(Report(built.RefOf({"ONE.ZIP"})), (Lines{"", std::string(255, 'x'), "end", ""}));
}

TEST_F(VirusReportTest, NestedArchivesDepthFirstInMemberOrder) {
  BuildTree("Outer clean\r");
  Open();
  const Lines expected = {"", "Outer clean", "", "", "A clean", "", "", "B clean", "", "", kNoVirusReportLine, ""};
  EXPECT_EQ(Report(built.RefOf({"OUTER.ZIP"})), expected);
}

TEST_F(VirusReportTest, VirusScanPreconditions) {
  BuildTree("Outer clean\r");
  Open();
  // PUSS.GIF has no RefRecord; OTHER.ZIP's RefRecord belongs to OUTER.ZIP.
  EXPECT_FALSE(VirusScan(store, ui, 3, 1).has_value());
  EXPECT_FALSE(VirusScan(store, ui, 3, 2).has_value());
  EXPECT_TRUE(ui.messages.empty());
  const auto window = VirusScan(store, ui, 3, 0);
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->Caption, "Virus Information: OUTER.ZIP");
  EXPECT_EQ(window->RefNo, built.RefOf({"OUTER.ZIP"}));
  EXPECT_EQ(window->Lines, Report(window->RefNo));
}

TEST_F(VirusReportTest, DiscWithoutVirusInformation) {
  DiscDescription d;
  d.AddFile(d.AddDirectory("\\ARC\\"), "ONE.ZIP", 1).Report = "clean\r";
  d.Attrib = kFeatureZipview;
  Build(d);
  Open();
  EXPECT_FALSE(VirusScan(store, ui, 3, 0).has_value());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "This CD-ROM does not support virus information.");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].owner, 3);
}

TEST_F(VirusReportTest, LoopingTreesEndTheReport) {
  BuildTree("Outer clean\r");
  const std::int32_t outer = built.RefOf({"OUTER.ZIP"});
  const std::int32_t c = built.RefOf({"OUTER.ZIP", "C.ZIP"});
  const std::int32_t b = built.RefOf({"OUTER.ZIP", "A.ZIP", "B.ZIP"});
  // C.ZIP leads back to the first member, B.ZIP holds the top archive.
  PatchRef(c, [&](RefRecord& r) { r.NextRef = built.RefOf({"OUTER.ZIP", "README.TXT"}); });
  PatchRef(b, [&](RefRecord& r) { r.FirstChildRef = outer; });
  Open();
  const Lines expected = {"", "Outer clean", "", "", "A clean", "", "", "B clean", "", "", kNoVirusReportLine, ""};
  EXPECT_EQ(Report(outer), expected);
}

TEST_F(VirusReportTest, AbsurdNestingStopsAtTheNestingLimit) {
  BuildDeepNesting("DEEP.ZIP", 20000);
  Open();
  const Lines lines = Report(built.RefOf({"DEEP.ZIP"}));
  EXPECT_EQ(lines.size(), 3 * (kMaxReportNesting + 1));
}

class VirusCommand : public VirusReportTest {
 protected:
  CliRun Run(std::vector<std::string> args) { return RunCliOnDisc(disc.path(), std::move(args)); }
};

TEST_F(VirusCommand, PrintsTheWindowsLines) {
  BuildTree("Outer clean\r\n");
  const CliRun r = Run({"virus", "0"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "\nOuter clean\n\n\nA clean\n\n\nB clean\n\n\nNo virus report available.\n\n");
  // No RefRecord, or another file's: nothing at all.
  for (const char* recNo : {"1", "2"}) {
    const CliRun none = Run({"virus", recNo});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
  }
  EXPECT_EQ(Run({"virus"}).code, 2);
  EXPECT_EQ(Run({"virus", "9"}).code, 1);
}

TEST_F(VirusCommand, DiscWithoutVirusInformation) {
  DiscDescription d;
  d.AddFile(d.AddDirectory("\\ARC\\"), "ONE.ZIP", 1).Report = "clean\r";
  d.Attrib = kFeatureZipview;
  Build(d);
  const CliRun r = Run({"virus", "0"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "This CD-ROM does not support virus information.\n");
}

}  // namespace
}  // namespace quarnex::test
