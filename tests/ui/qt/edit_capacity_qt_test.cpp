// The Qt backend's edit boxes: what they take from the user, and where Tab goes.
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/qt/qt_support.h"

namespace qt_test {
namespace {

// Three boxes whose listed order is the Tab order checked below: memo, line, other.
const char* const kForm = R"({
  "name": "Form", "rect": [100, 100, 300, 260], "border": "none", "skin": false,
  "controls": [
    {"name": "memo", "kind": "edit", "rect": [10, 10, 200, 80], "multiline": true},
    {"name": "line", "kind": "edit", "rect": [10, 100, 200, 24]},
    {"name": "other", "kind": "edit", "rect": [10, 140, 200, 24]}
  ]})";

// Every test gets the multi-line memo as a text area and the other two boxes as single-line edits.
// SetUp fails if any cast fails.
class EditBoxes : public QtTest {
 protected:
  void SetUp() override {
    ui.register_template(window(kForm));
    ASSERT_TRUE(ui.load_window("Form"));
    memo = qobject_cast<QPlainTextEdit*>(widget("Form", "memo"));
    line = qobject_cast<QLineEdit*>(widget("Form", "line"));
    other = qobject_cast<QLineEdit*>(widget("Form", "other"));
    ASSERT_TRUE(memo && line && other);
  }
  QPlainTextEdit* memo = nullptr;
  QLineEdit* line = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(EditBoxes, APasteStopsAtTheBoxsCapacity) {
  // 20,000 units of emoji, pasted after what the user typed: the paste is cut, the typing kept.
  QString paste;
  // Each emoji is two UTF-16 units, so this paste is 20,000 units.
  for (int i = 0; i < 10000; ++i) paste += QString::fromUcs4(U"\U0001F600", 1);
  memo->setFocus();
  memo->insertPlainText(QStringLiteral("ab"));
  memo->insertPlainText(paste);
  EXPECT_EQ(memo->toPlainText().size(), ui::kEditBoxCapacity);
  EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("ab")));
  line->insert(paste);
  EXPECT_EQ(line->text().size(), ui::kEditBoxCapacity);
  // 249 emoji of 4 bytes each after "ab" in the memo; 250 in the line.
  EXPECT_EQ(ui.read_text("Form", "memo").size(), 2u + 249 * 4);
  EXPECT_EQ(ui.read_text("Form", "line").size(), 1000u);
}

// A character outside the BMP is two units: where only one fits, it stays out whole, however it
// comes in, and the caret stays after what was kept.
TEST_F(EditBoxes, TheCutKeepsWholeCharacters) {
  const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
  enum How { Paste, Key, InputMethod };
  struct Case {
    const char* what;
    int before, after;  // units of text before and after the caret
    How how;
    int put, kept;  // emoji put in, emoji kept
  } cases[] = {
      {"a paste with one unit of room", 499, 0, Paste, 3, 0},
      {"a paste with two units of room", 498, 0, Paste, 3, 1},
      {"a paste with three units of room", 497, 0, Paste, 3, 1},
      {"a paste in the middle", 300, 199, Paste, 3, 0},
      {"a paste in the middle with room for one", 300, 198, Paste, 3, 1},
      {"a key with one unit of room", 499, 0, Key, 1, 0},
      {"a key with two units of room", 498, 0, Key, 1, 1},
      {"a key into a full box", 300, 200, Key, 1, 0},
      {"an input method with one unit of room", 499, 0, InputMethod, 1, 0},
      {"an input method with two units of room", 300, 198, InputMethod, 1, 1},
  };
  // The room left is 500 minus before minus after. 499 leaves one unit, which is too little for an
  // emoji. 497 leaves three, which is enough for one, with a unit to spare. 300+200 is already
  // full.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before(c.before, QLatin1Char('a')), after(c.after, QLatin1Char('b'));
    const QString put = emoji.repeated(c.put), expected = before + emoji.repeated(c.kept) + after;
    // Each box is refilled and its caret placed before every attempt, so memo and line are checked
    // on identical inputs.
    for (QWidget* box : {static_cast<QWidget*>(memo), static_cast<QWidget*>(line)}) {
      SCOPED_TRACE(box == memo ? "memo" : "line");
      if (box == memo) {
        memo->setPlainText(before + after);
        QTextCursor caret = memo->textCursor();
        caret.setPosition(c.before);
        memo->setTextCursor(caret);
      } else {
        line->setText(before + after);
        line->setCursorPosition(c.before);
      }
      if (c.how == Paste) {
        if (box == memo) memo->insertPlainText(put);
        else line->insert(put);
      } else if (c.how == Key) {
        // A key press with no known key code, carrying the emoji as its text.
        qt_test::press_key(box, Qt::Key_unknown, put);
      } else {
        // An input method committing the emoji, with no preedit text.
        QInputMethodEvent commit;
        commit.setCommitString(put);
        QApplication::sendEvent(box, &commit);
      }
      const QString shown = box == memo ? memo->toPlainText() : line->text();
      EXPECT_TRUE(shown.isValidUtf16()) << "half a character shown";
      EXPECT_EQ(shown.size(), expected.size());
      EXPECT_TRUE(shown == expected);
      // The caret ends after the kept emoji, two units each, at before plus twice kept.
      EXPECT_EQ(box == memo ? memo->textCursor().position() : line->cursorPosition(), c.before + 2 * c.kept);
      const std::string reported = ui.read_text("Form", box == memo ? "memo" : "line");
      EXPECT_EQ(reported.find('?'), std::string::npos) << "half a character reported";
      // The layer's UTF-8 must equal the widget text converted whole.
      EXPECT_TRUE(reported == expected.toStdString());
    }
  }
}

// Tab runs memo, line, other and wraps back to memo, and Shift+Tab steps back. The multi-line memo
// must move focus on Tab instead of typing a tab.
TEST_F(EditBoxes, TabMovesToTheNextBoxAndShiftTabBack) {
  QWidget* form = widget("Form");
  form->activateWindow();
  spin_until([&] { return form->isActiveWindow(); });
  memo->setFocus(Qt::MouseFocusReason);
  struct Step {
    bool shift;
    QWidget* to;
  };
  for (const Step s : {Step{false, line}, Step{false, other}, Step{false, memo}, Step{true, other}, Step{true, line}}) {
    QWidget* from = QApplication::focusWidget();
    press_key(from, s.shift ? Qt::Key_Backtab : Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.to) << (s.shift ? "Shift+Tab" : "Tab");
  }
  EXPECT_TRUE(memo->toPlainText().isEmpty()) << "no tab typed";
}

}  // namespace
}  // namespace qt_test
