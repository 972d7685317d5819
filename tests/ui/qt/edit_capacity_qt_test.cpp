// The Qt backend's edit boxes: what they take from the user, and where Tab goes.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/qt/qt_support.h"

namespace qt_test {
namespace {

const char* const kForm = R"({
  "name": "Form", "rect": [100, 100, 300, 260], "border": "none", "skin": false,
  "controls": [
    {"name": "memo", "kind": "edit", "rect": [10, 10, 200, 80], "multiline": true},
    {"name": "line", "kind": "edit", "rect": [10, 100, 200, 24]},
    {"name": "other", "kind": "edit", "rect": [10, 140, 200, 24]}
  ]})";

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
