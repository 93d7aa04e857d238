// The help topics as shipped in the resources: one for every context number
// the program asks for, each a real page, and every link between them good.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QUrl>
#include <deque>

#include "ui/qt/help_window.hpp"

namespace quarnex::test {
namespace {

using qt::HelpWindow;

// Every context number of the help tables: the main window's commands and
// frame, the browse window's commands and buttons, HyperSearch's Help.
const int kContexts[] = {
    1,   2,   3,   4,   5,   6,   7,                                                // main window commands
    8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,                          // browse commands, buttons
    19,  20,  21,  22,  23,                                                       // action button captions
    24,  26,                                                                      // the browse window, Info
    500, 501, 502, 503, 504,                                                      // the window frame
};

// A path that cannot be opened gives a null string instead of an error, so a missing page shows up
// in the callers as an empty title, a missing heading or a page without links.
QString ReadResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The listing does not go into subfolders, and the name filter leaves out images and other files
// that lie beside the pages.
QStringList Pages() { return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files); }

// href and src targets of a page.
QStringList Links(const QString& html) {
  // Group 1 is the value between the double quotes. A target in single quotes or without quotes is
  // not matched, so the link tests would pass over it.
  static const QRegularExpression link(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (auto it = link.globalMatch(html); it.hasNext();) out << it.next().captured(1);
  return out;
}

// A plain text search, not a parse: the page must write the attribute in lower case, with double
// quotes and no spaces around the equals sign.
bool HasAnchor(const QString& html, const QString& name) {
  return html.contains(QStringLiteral("name=\"%1\"").arg(name)) || html.contains(QStringLiteral("id=\"%1\"").arg(name));
}

TEST(HelpTopics, EveryContextNumberHasARealTopic) {
  for (int context : kContexts) {
    SCOPED_TRACE(context);
    // ASSERT leaves the whole test, so the first number without a topic ends the loop; the EXPECT
    // checks below let the other numbers run on.
    ASSERT_TRUE(HelpWindow::HasTopic(context));
    const QUrl url = HelpWindow::TopicUrl(context);
    EXPECT_EQ(url, QUrl(QStringLiteral("qrc:/help/%1.html").arg(context)));
    // The URL path for context 8 is /help/8.html, and the colon in front makes it the resource
    // name that QFile opens.
    const QString html = ReadResource(QLatin1Char(':') + url.path());
    QTextDocument document;
    document.setHtml(html);
    EXPECT_FALSE(document.metaInformation(QTextDocument::DocumentTitle).trimmed().isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>")));
    // Help for a person, not a stub: a few sentences at least.
    EXPECT_GT(document.toPlainText().simplified().size(), 250);
  }
}

TEST(HelpTopics, NumbersWithoutATopicHaveNone) {
  // The values sit at the edges of the table: 25 is the gap between 24 and 26, 27 follows the last
  // command topic, 505 follows the frame's 500 to 504.
  for (int context : {0, -1, 25, 27, 102, 406, 505, 99999}) {
    EXPECT_FALSE(HelpWindow::HasTopic(context)) << context;
  }
  EXPECT_TRUE(QFile::exists(QLatin1Char(':') + HelpWindow::IndexUrl().path()));
}

TEST(HelpTopics, ThePagesAreTheIndexAndTheTopicsOnly) {
  QSet<QString> expected{QStringLiteral("index.html")};
  for (int context : kContexts) expected.insert(QStringLiteral("%1.html").arg(context));
  const QStringList pages = Pages();
  // Comparing sets finds a missing page as well as a stray one that no context number opens,
  // whatever order the folder listing has.
  EXPECT_EQ(QSet<QString>(pages.begin(), pages.end()), expected);
}

TEST(HelpTopics, EveryLinkLeadsToAPageAndAnchorThatExist) {
  const QUrl base(QStringLiteral("qrc:/help/"));
  int checked = 0;
  for (const QString& page : Pages()) {
    const QString html = ReadResource(QStringLiteral(":/help/") + page);
    // The base must end in a slash: 16.html then resolves to qrc:/help/16.html, while without it
    // the last segment, help, would be replaced.
    const QUrl pageUrl = base.resolved(QUrl(page));
    for (const QString& link : Links(html)) {
      SCOPED_TRACE((page + QStringLiteral(" -> ") + link).toStdString());
      // Resolving against the page's own URL lets a link that is only a fragment point back into
      // the same page, and an absolute web address keeps its scheme, which the next check refuses.
      const QUrl target = pageUrl.resolved(QUrl(link));
      // The help works offline: nothing outside the program's resources.
      ASSERT_EQ(target.scheme(), QStringLiteral("qrc"));
      const QString path = QLatin1Char(':') + target.path();
      ASSERT_TRUE(QFile::exists(path));
      if (target.hasFragment()) {
        EXPECT_TRUE(HasAnchor(ReadResource(path), target.fragment()));
      }
      ++checked;
    }
    if (page != QStringLiteral("index.html")) {
      EXPECT_TRUE(Links(html).contains(QStringLiteral("index.html"))) << page.toStdString();
    }
  }
  // Without a lower bound the loops would pass with no pages found or with a link pattern that
  // matches nothing.
  EXPECT_GT(checked, 100);
}

TEST(HelpTopics, EveryTopicCanBeReachedFromTheIndex) {
  QSet<QString> seen{QStringLiteral("index.html")};
  std::deque<QString> queue{QStringLiteral("index.html")};
  while (!queue.empty()) {
    const QString page = queue.front();
    queue.pop_front();
    for (const QString& link : Links(ReadResource(QStringLiteral(":/help/") + page))) {
      const QString target = QUrl(link).path();
      // Pages are marked as seen when they are queued, so pages that link to each other are read
      // once and the walk ends. The path has already lost its fragment, so 13.html and a link to
      // an anchor in it count as one page.
      if (!target.endsWith(QStringLiteral(".html")) || seen.contains(target)) continue;
      seen.insert(target);
      queue.push_back(target);
    }
  }
  for (int context : kContexts) EXPECT_TRUE(seen.contains(QStringLiteral("%1.html").arg(context))) << context;
}

TEST(HelpTopics, MenuAndButtonTextsAreTheProgramsOwn) {
  // Spot checks against the texts the program shows.
  const struct {
    int context;
    const char* text;
  } cases[] = {
      {2, "Unable to open CD-ROM files. Please set CD-ROM letter by using next dialog box."},
      {2, "Add Browse Window"},
      {3, "Specified copy path is write protected!"},
      {5, "Help not available for Help Menu Item"},
      {5, "Sound Players (2 of 2)"},
      {7, "Save your Quarnex configuration ? "},
      {8, "Search Specification String:"},
      {8, "First-50"},
      {9, "File Find (WildCard)"},
      {11, "Sort not available under this option!"},
      {13, "No files marked for export listing!"},
      {15, "Pick Directory"},
      {17, "Cannot access copy path - Please see Options:Preferences"},
      {21, "The FLI viewer is disabled. You may enable an external viewer using the Options:Viewers pull down menu."},
      {1, "Quarnex v. 4.00"},
  };
  for (const auto& c : cases) {
    QTextDocument document;
    document.setHtml(ReadResource(QLatin1Char(':') + HelpWindow::TopicUrl(c.context).path()));
    // Collapsing white space keeps line breaks in the HTML from splitting a text. Only the page's
    // ends are trimmed, so an expected text with a trailing blank matches only when more text
    // follows it on the page.
    EXPECT_TRUE(document.toPlainText().simplified().contains(QString::fromUtf8(c.text))) << c.context << " " << c.text;
  }
}

}  // namespace
}  // namespace quarnex::test
