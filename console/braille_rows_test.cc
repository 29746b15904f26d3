// What the console hands to braille: the row the cursor moves to and every
// row redrawn because it changed, never a repaint; the title follows the
// rows only while the braille server takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/braille_output.h"
#include "console/console_fixture.h"

namespace lq::console {
namespace {

struct SentRow {
  std::string text;
  int cursor;
  bool operator==(const SentRow&) const = default;
};

void PrintTo(const SentRow& row, std::ostream* out) {
  std::string text = row.text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *out << "\"" << text << "\" cursor " << row.cursor;
}

struct BrailleRecord {
  bool server = false;
  bool display = false;
  int connects = 0;
  std::vector<SentRow> rows;
};

class RecordingBraille : public BrailleOutput {
 public:
  explicit RecordingBraille(std::shared_ptr<BrailleRecord> record) : record_(std::move(record)) {}
  void connect() override { ++record_->connects; }
  bool serverConnected() const override { return record_->server; }
  bool takesRows() const override { return record_->server || record_->display; }
  void sendRow(std::string_view row, int cursor) override {
    record_->rows.push_back({std::string(row), cursor});
  }

 private:
  std::shared_ptr<BrailleRecord> record_;
};

std::string padded(std::string_view text) {
  std::string row(text);
  row.resize(kColumns, ' ');
  return row;
}

class BrailleRowsTest : public ConsoleTest {
 protected:
  std::shared_ptr<BrailleRecord> record_ = std::make_shared<BrailleRecord>();
  void install(bool server, bool display) {
    record_->server = server;
    record_->display = display;
    setBrailleOutput(std::make_unique<RecordingBraille>(record_));
  }
};

TEST_F(BrailleRowsTest, ConnectsOnceWhenTheDisplayOpens) {
  install(false, false);
  open();
  EXPECT_EQ(record_->connects, 1);
  writeText("abc");
  setCursor(1, 1);
  EXPECT_EQ(record_->connects, 1);
  EXPECT_TRUE(record_->rows.empty());  // nobody takes rows
}

TEST_F(BrailleRowsTest, PlainConsoleNeverConnects) {
  install(true, true);
  useFrontEnd(nullptr);
  writeText("");
  EXPECT_EQ(record_->connects, 0);
  EXPECT_TRUE(record_->rows.empty());
}

TEST_F(BrailleRowsTest, ServerGetsChangedRowsAndCursorMovesAndTheTitleFollows) {
  install(true, false);
  open();
  writeText("Ok");
  ASSERT_EQ(record_->rows, (std::vector<SentRow>{{padded("Ok"), 2}}));
  EXPECT_EQ(windowTitle(), "Ok");

  setCursor(5, 3);
  EXPECT_EQ(record_->rows.back(), (SentRow{padded(""), 4}));
  writeText("Ol\xE1 mundo");  // Windows-1252 stays as it is
  EXPECT_EQ(record_->rows.back(), (SentRow{padded("    Ol\xE1 mundo"), 13}));
  EXPECT_EQ(windowTitle(), "Ol\xE1 mundo");

  // A line end sends the row it leaves (the carriage return has already put
  // the cursor on column 1); the scroll itself is a repaint.
  record_->rows.clear();
  setCursor(1, kRows);
  record_->rows.clear();
  writeText("fim\r\n");
  EXPECT_EQ(record_->rows, (std::vector<SentRow>{{padded("fim"), 0}}));
  EXPECT_EQ(screenCharAt(1, kRows - 1), 'f');

  // clearToLineEnd redraws the row (the scroll moved it up to row 2).
  setCursor(7, 2);
  record_->rows.clear();
  clearToLineEnd();
  EXPECT_EQ(record_->rows, (std::vector<SentRow>{{padded("    Ol"), 6}}));
}

TEST_F(BrailleRowsTest, CursorAfterAFullLineStandsOnTheLastCell) {
  install(true, false);
  open();
  writeText(std::string(kColumns, 'x'));
  ASSERT_FALSE(record_->rows.empty());
  EXPECT_EQ(record_->rows.back(), (SentRow{std::string(kColumns, 'x'), kColumns - 1}));
  EXPECT_EQ(cursorColumn(), kColumns + 1);
}

TEST_F(BrailleRowsTest, DisplayAloneGetsRowsButLeavesTheTitle) {
  install(false, true);
  open();
  const std::string title = windowTitle();
  writeText("linha um");
  setCursor(2, 1);
  EXPECT_EQ(record_->rows,
            (std::vector<SentRow>{{padded("linha um"), 8}, {padded("linha um"), 1}}));
  EXPECT_EQ(windowTitle(), title);
}

TEST_F(BrailleRowsTest, RowsStopWhenNothingTakesThemAnyMore) {
  install(true, false);
  open();
  writeText("um");
  record_->server = false;
  writeText(" dois");
  setCursor(1, 2);
  EXPECT_EQ(record_->rows.size(), 1u);
  EXPECT_EQ(windowTitle(), "um");
}

}  // namespace
}  // namespace lq::console
