// The lists' hexadecimal tools: every byte value's digits, the hexadecimal view as drawn,
// read and copied, and "Copy as hex" within the copy limit.
#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QtTest>
#include <set>

#include "Fonts.h"
#include "InstalledFonts.h"
#include "lines/LineListBox.h"
#include "lines/RowHex.h"
#include "lines/RowPainter.h"
#include "lines/RowsText.h"

namespace {

// Builds all 256 byte values in ascending order, 0x00 through 0xFF, as one string, embedded zero
// included.
std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

// Reference digits from Qt itself: space-separated, uppercased pairs, so "OK\n" gives "4F 4B 0A"
// and no bytes give an empty string.
QString Expected(std::string_view bytes) {
  return QString::fromLatin1(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' ').toUpper());
}

// Black text on white lets the pixel scan below treat any non-white pixel as ink.
QPalette BlackOnWhite() {
  QPalette palette;
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

// Returns the first context-menu action whose text begins with the prefix, or nullptr; callers
// verify it before triggering.
QAction* Item(TLineListBox& list, const QString& prefix) {
  for (QAction* action : list.ContextMenu()->actions()) {
    if (action->text().startsWith(prefix)) return action;
  }
  return nullptr;
}

}  // namespace

class RowHexTest : public QObject {
  Q_OBJECT

 private slots:
  void everyByteValueHasItsTwoDigits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("every byte value") << QByteArray::fromStdString(AllBytes());
    // A high byte, negative as a signed char, must still give its own two digits.
    QTest::newRow("one byte") << QByteArray("\x98", 1);
    QTest::newRow("none") << QByteArray();
    QTest::newRow("a reply with a line feed") << QByteArray("OK\n");
  }
  void everyByteValueHasItsTwoDigits() {
    QFETCH(QByteArray, bytes);
    // The explicit size keeps embedded zero bytes that a C-string length would cut off.
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(RowHex(view), Expected(view));
    std::string out = "pre:";
    // The append form must add after existing text rather than replace it, hence the "pre:" start.
    AppendRowHex(out, view);
    QCOMPARE(QString::fromStdString(out), "pre:" + Expected(view));
    // The length comes from the byte count alone: n bytes give 3n−1 characters, so 3 bytes give 8,
    // and none give 0.
    QCOMPARE(RowHexLength(view.size()), static_cast<std::size_t>(Expected(view).size()));
  }

  // Each byte value draws differently, within the width the list counts for it.
  void everyByteValueIsDrawnAsItsOwnDigits() {
    if (WithoutTheInstalledFonts()) QSKIP("needs the fonts scripts/deps installs on Linux");
    const RowPainter painter(FormFont(true), BlackOnWhite(), 1);
    const int height = painter.RowHeight();
    QVERIFY(painter.HexAdvance() > 0);
    std::set<QByteArray> seen;
    for (int byte = 0; byte < 256; ++byte) {
      const char one = static_cast<char>(byte);
      QImage image(64, height, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter p(&image);
        painter.PaintHex(p, QRect(0, 0, 64, height), 2, {&one, 1}, false);
      }
      QRect ink;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          // Every non-white pixel widens the ink rectangle, giving the bounds of what one byte
          // drew.
          if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
        }
      }
      QVERIFY2(!ink.isEmpty(), qPrintable(QString::number(byte, 16)));
      // The ink must end within 2 plus the counted width of one byte, plus one pixel.
      QVERIFY2(ink.right() < 2 + painter.HexWidthOf(1) + 1, qPrintable(QString::number(byte, 16)));
      // A set of raw image bytes rejects a duplicate, so two byte values drawn alike fail and name
      // the second in hex.
      QVERIFY2(seen.emplace(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                   .second,
               qPrintable(QString::number(byte, 16)));
    }
  }

  void theHexadecimalViewDrawsReadsAndCopiesRowsAsDigits() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.resize(400, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Insert("older");
    // The explicit length keeps the trailing zero; newer rows sit just below the heading, so row 1
    // is this reply and the selected row 2 is "older".
    list.Insert(std::string("OK\n\0", 4));
    list.SelectRow(2);
    QApplication::processEvents();
    const QImage text = list.viewport()->grab().toImage();
    QAction* hex = Item(list, QStringLiteral("Hexadecimal"));
    QVERIFY(hex != nullptr);
    QVERIFY(hex->isCheckable());
    QVERIFY(!hex->isChecked());
    hex->trigger();
    QVERIFY(list.Hexadecimal());
    QApplication::processEvents();
    const QImage digits = list.viewport()->grab().toImage();
    QVERIFY(digits != text);
    // The heading stays as it was; the rows below it change.
    const int h = list.RowHeight();
    // Only the top RowHeight pixels are compared: the heading keeps its text while rows switch to
    // digits.
    QCOMPARE(digits.copy(0, 0, digits.width(), h), text.copy(0, 0, text.width(), h));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("4F 4B 0A 00"));
    list.CopySelectedRow();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("6F 6C 64 65 72"));

    hex->trigger();
    QVERIFY(!list.Hexadecimal());
    QApplication::processEvents();
    // Turning the view off must restore exactly the image grabbed before it was on.
    QCOMPARE(list.viewport()->grab().toImage(), text);
    list.CopySelectedRow();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("older"));
  }

  // Copy as hex takes every row, one a line, whatever the view, as many whole rows as fit
  // in the copy limit.
  void copyAsHexTakesEveryRowWithinTheLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<int>("rows");
    // Rows come newest first: "OK\n" needs 9 characters with its newline, the empty row 1, and FF
    // 00 6, 16 in all.
    const QString all = QStringLiteral("4F 4B 0A\n\nFF 00\n");
    QTest::newRow("all fit") << int(all.size()) << all << 3;
    // At 15 the third row would need the 16th character, so only the first two whole rows are
    // taken.
    QTest::newRow("one short") << int(all.size() - 1) << QStringLiteral("4F 4B 0A\n\n") << 2;
    // At 8 even the first row's 9 characters do not fit, so nothing is copied.
    QTest::newRow("none") << 8 << QString() << 0;
  }
  void copyAsHexTakesEveryRowWithinTheLimit() {
    QFETCH(int, limit);
    QFETCH(QString, copied);
    QFETCH(int, rows);
    LineStore store("H");
    store.Insert(std::string("\xFF\0", 2));
    store.Insert("");
    store.Insert("OK\n");
    const RowsText text = AllRowsText(store, static_cast<std::size_t>(limit), RowsForm::kHex);
    QCOMPARE(text.Text, copied);
    QCOMPARE(text.Rows, static_cast<std::size_t>(rows));
    // The row count from RowsWithin must agree with the rows AllRowsText actually took.
    QCOMPARE(RowsWithin(store, static_cast<std::size_t>(limit), RowsForm::kHex),
             static_cast<std::size_t>(rows));
  }

  void copyAsHexIsInTheMenu() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    list.Insert("A");
    list.Insert("BC");
    // The Menu key opens the context menu; the action is taken only once it is visible.
    QTest::keyClick(&list, Qt::Key_Menu);
    QTRY_VERIFY(list.ContextMenu()->isVisible());
    QAction* copyHex = Item(list, QStringLiteral("Copy as hex"));
    QVERIFY(copyHex != nullptr);
    QVERIFY(copyHex->isEnabled());
    copyHex->trigger();
    list.ContextMenu()->hide();
    // Newest row first, each ending in a newline: "BC" then "A".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42 43\n41\n"));
  }
};

QTEST_MAIN(RowHexTest)
#include "RowHexTest.moc"
