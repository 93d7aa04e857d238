// Names and descriptions from a disc reach the terminal with their control
// bytes escaped: an ESC [2J in a description must not clear the screen, an
// ESC ]2; not set the window title, a BEL not ring.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog_test_disc.hpp"
#include "cli/host_terms.hpp"
#include "common/cp437.hpp"
#include "common/text.hpp"
#include "support/cli_run.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {
namespace {

const std::string kClear = "\x1B[2J";
const std::string kTitle = "\x1B]2;owned\x07";

// The first byte that a terminal would act on, other than the line ends.
std::string::size_type FirstControl(const std::string& text) {
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 32 && c != '\n') || c == 127) return i;
  }
  return std::string::npos;
}

class CliTerminal : public DiscFixture {};

TEST_F(CliTerminal, DiscTextIsShownEscaped) {
  DiscDescription d = SmallDisc();
  d.Files[0].ShortDesc = "Blocks " + kClear;
  FileSpec& blocks = d.Files[1];
  blocks.LongDesc = "ALPHA " + kTitle + " GAMMA";
  blocks.Report = "Scanned " + kClear + "\rNo virus found\r";
  blocks.Members.push_back(MemberSpec{"\x1B[2J\x07.TXT", 10, 0x1A000000, "", {}, {}});
  d.AddSubCategory(0, "Arcade " + kClear);
  WriteTestDisc(d);

  const struct {
    std::vector<std::string> args;
    std::string shown;  // escaped text the output must hold
  } cases[] = {
      {{"list", "0"}, "Blocks \\x1B[2J"},
      {{"list", "0"}, "\\x1B]2;owned\\x07"},
      {{"find", "*.ZIP"}, "Blocks \\x1B[2J"},
      {{"descsearch", "ALPHA"}, "\\x1B]2;owned\\x07"},
      {{"zipview", "1"}, "\\x1B[2J\\x07.TXT"},
      {{"virus", "1"}, "Scanned \\x1B[2J"},
      {{"categories"}, "Arcade \\x1B[2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CliRun r = RunCliOnDisc(disc.path(), c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(FirstControl(r.out), std::string::npos) << r.out;
    EXPECT_EQ(FirstControl(r.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
  }
}

// A disc folder whose name holds an escape sequence is named escaped in the
// messages about it.
TEST_F(CliTerminal, HostNamesInMessagesAreEscaped) {
  const CliRun r = RunCliOnDisc(work.path() / ("disc" + kClear), {"info"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(FirstControl(r.err), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("disc\\x1B[2J"), std::string::npos) << r.err;
}

TEST(PrintableText, EscapesControlsAndWhatTheCallerCannotVouchFor) {
  const struct {
    std::string in;
    NonAsciiBytes nonAscii;
    std::string out;
  } cases[] = {
      {"plain text", NonAsciiBytes::Escape, "plain text"},
      {"a\tb\r\n\x7F", NonAsciiBytes::Escape, "a\\x09b\\x0D\\x0A\\x7F"},
      {"Caf\xC3\xA9", NonAsciiBytes::Escape, "Caf\\xC3\\xA9"},
      {"Caf\xC3\xA9", NonAsciiBytes::Keep, "Caf\xC3\xA9"},
      {kClear, NonAsciiBytes::Keep, "\\x1B[2J"},
      // U+009B, the one-character CSI, and the other C1 controls.
      {"x\xC2\x9B" "2J\xC2\x85", NonAsciiBytes::Keep, "x\\xC2\\x9B2J\\xC2\\x85"},
      {"\xC2\xA0", NonAsciiBytes::Keep, "\xC2\xA0"},
      {"\xC2", NonAsciiBytes::Keep, "\xC2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in, c.nonAscii), c.out) << c.in;
}

// Every byte of the disc reaches the terminal as code page 437 has it, with
// controls escaped, alone and inside a line of plain text.
TEST(TerminalTextTest, EveryByteAsCodePage437Shows) {
  EXPECT_EQ(cli::TerminalText("F00001.ZIP  1234 06-01-95 Plain ~text~"), "F00001.ZIP  1234 06-01-95 Plain ~text~");
  const struct {
    char byte;
    std::string shown;
  } cases[] = {{'\x1B', "\\x1B"}, {'\x7F', "\\x7F"}, {'\x01', "\\x01"},
               {'\x81', "\xC3\xBC"},  {'\x9B', "\xC2\xA2"},         {'\xFF', "\xC2\xA0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(cli::TerminalText(std::string(1, c.byte)), c.shown) << int(static_cast<unsigned char>(c.byte));
    EXPECT_EQ(cli::TerminalText("AB " + std::string(1, c.byte) + " CD"), "AB " + c.shown + " CD");
  }
  for (int b = 0; b < 256; ++b) {
    const std::string line = "NAME " + std::string(1, static_cast<char>(b));
    EXPECT_EQ(cli::TerminalText(line), Printable(Cp437ToUtf8(line), NonAsciiBytes::Keep)) << b;
  }
}

}  // namespace
}  // namespace quarnex::test
