// quarnex-cli hyper QUERY --refs: what goes to stdout and stderr, and the exit code.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands_hyper.hpp"
#include "hypersearch/hyper_disc.hpp"

namespace quarnex::test {
namespace {

// Both streams are compared as whole texts, so a stray line on either one fails the case.
struct RefsCase {
  const char* query;
  int exitCode;
  const char* out;
  const char* err;
};

class HyperRefsCommandTest : public HyperDiscTest {
 protected:
  // PROGRAMS contains a blocked word and is there to be refused. The attribute value carries the
  // disc's switches: 23 and 21 differ only in the bit worth 2, the HyperSearch switch.
  DiscDescription Disc(int attrib) {
    DiscDescription description = WordDisc({{"GAMES", {30, 10, 20}, {}}, {"TOOLS", {20, 40}, {}}, {"PROGRAMS", {1}, {}}});
    description.Attrib = attrib;
    return description;
  }
  // Fresh streams for each call keep the output of one query out of the next comparison.
  void Expect(const RefsCase& c) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::RunHyperRefs(store, c.query, out, err), c.exitCode) << c.query;
    EXPECT_EQ(out.str(), c.out) << c.query;
    EXPECT_EQ(err.str(), c.err) << c.query;
  }
};

TEST_F(HyperRefsCommandTest, PrintsReferencesOrTheFlowsMessage) {
  Open(Disc(23));
  // Success prints one reference per line in ascending order with exit code 0. Blank input, parser
  // messages and lookup messages go to stderr with exit code 1.
  const RefsCase cases[] = {
      {"GAMES", 0, "10\n20\n30\n", ""},
      {"  games or Tools  ", 0, "10\n20\n30\n40\n", ""},
      {"GAMES AND TOOLS", 0, "20\n", ""},
      {"", 1, "", "Search Specifier is blank!\n"},
      {"     ", 1, "", "Search Specifier is blank!\n"},
      {"  games and (tools and programs) ", 1, "", "Search not allowed on word \"PROGRAMS\".\n"},
      {"gamez", 1, "", "Word not in hyperindex \"GAMEZ\".\n"},
      {"dos", 1, "", "Words must be four characters or greater in length.\n"},
      {"(games", 1, "", "Parenthesis not balanced in search string.\n"},
  };
  for (const RefsCase& c : cases) Expect(c);
}

TEST_F(HyperRefsCommandTest, NothingMatchedPrintsTheSearchString) {
  DiscDescription description = Disc(23);
  description.RawWords.push_back({"DOOM", {99}, {}});
  Open(description);
  // DOOM and GAMES share no reference. The printed search is trimmed at both ends and in upper
  // case, but keeps its two inner spaces.
  Expect({"  doom  AND games ", 1, "", "DOOM  AND GAMES\n"});
}

TEST_F(HyperRefsCommandTest, RefusesWhenTheDiscHasNoHyperSearch) {
  Open(Disc(21));  // every switch but HyperSearch
  // GAMES is in the word table, so the refusal comes from the switch and not from the lookup.
  Expect({"GAMES", 1, "", "Hypersearch is not available on this CD-ROM.\n"});
}

}  // namespace
}  // namespace quarnex::test
