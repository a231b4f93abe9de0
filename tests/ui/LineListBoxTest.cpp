// The line list: rows newest first under the heading, exact bytes, control bytes drawn as
// marks of the list's own, selection and scrolling that hold still while rows arrive, and
// copying rows. Run with only the fonts that scripts/deps installs (installed-fonts.conf).
#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "Fonts.h"
#include "InstalledFonts.h"
#include "lines/ByteGlyphs.h"
#include "lines/ControlBytes.h"
#include "lines/LineListBox.h"
#include "lines/RowPainter.h"
#include "lines/RowText.h"
#include "lines/RowsText.h"
#include "text/Cp1251.h"

namespace {

std::string Bytes(const QString& text) { return cp1251::Encode(text).value(); }

// One row painted into an image three rows tall, in the middle band, on white; what is
// drawn is black.
QImage PaintedRow(const RowPainter& painter, std::string_view bytes, int width = 48) {
  const int height = painter.RowHeight();
  QImage image(width, 3 * height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  painter.Paint(p, QRect(0, height, width, height), 2, bytes, false);
  return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

QByteArray Pixels(const QImage& image) {
  return {reinterpret_cast<const char*>(image.constBits()),
          static_cast<qsizetype>(image.sizeInBytes())};
}

// Counts the paints of a widget and gathers what they covered.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Paints = 0;
  QRegion Painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints;
      Painted |= static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

// Lets the work that inserts leave to the event loop run, and then the paint it asks for.
// Rows that came within a frame of the last shown ones wait for their frame first.
void LetPaint(const TLineListBox& list) {
  QTRY_VERIFY_WITH_TIMEOUT(!list.RowsPending(), 10 * PendingRows::kLatestMs);
  QApplication::processEvents();
  QApplication::processEvents();
}

// What the list shows on the screen now, against what a fresh paint of it draws.
QImage OnScreen(QWidget& widget) {
  return widget.screen()
      ->grabWindow(widget.winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
QImage Fresh(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPalette BlackOnWhite() {
  QPalette palette;
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

}  // namespace

class LineListBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsRunNewestFirstUnderTheHeadingWithTheirExactBytes() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    const std::string binary("A\0B\n\r\xff\x98", 7);
    list.Insert("first");
    list.Insert(binary);
    list.Insert("");
    QCOMPARE(list.RowCount(), 4u);
    QCOMPARE(list.RowDisplayText(0), QStringLiteral("ОТВЕТ:"));
    QCOMPARE(list.Store().Row(1), std::string());
    QCOMPARE(list.Store().Row(2), binary);
    QCOMPARE(list.Store().Row(3), std::string("first"));
  }

  // A control byte is read by its mark's name, as a word of its own: one space sets it off
  // from what stands beside it, and two names share one.
  void accessibilityReadsControlBytesByTheirNames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read");
    QTest::newRow("line feed") << QByteArray("OK\n") << QStringLiteral("OK LF");
    QTest::newRow("nul and tab") << QByteArray("a\0\tb", 4) << QStringLiteral("a NUL TAB b");
    QTest::newRow("escape and del") << QByteArray("\x1b\x7f") << QStringLiteral("ESC DEL");
    QTest::newRow("CR LF first") << QByteArray("\r\nA") << QStringLiteral("CR LF A");
    QTest::newRow("0x98") << QByteArray(
                                 "1\x98"
                                 "2")
                          << QStringLiteral("1 98 2");
    QTest::newRow("a space kept") << QByteArray("a \n") << QStringLiteral("a  LF");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("cyrillic") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << QStringLiteral("Привет");
  }
  void accessibilityReadsControlBytesByTheirNames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(RowText(view), read);
    // Each byte's piece, one after the other, makes the whole text.
    const std::vector<int> pieces = RowTextPieces(view);
    QCOMPARE(pieces.size(), view.size() + 1);
    QCOMPARE(pieces.front(), 0);
    QCOMPARE(pieces.back(), static_cast<int>(read.size()));
    QVERIFY(std::is_sorted(pieces.begin(), pieces.end()));
    QVERIFY(std::adjacent_find(pieces.begin(), pieces.end()) == pieces.end());
  }

  // One definition of a control byte, met three ways: the mark the list draws, the text a
  // screen reader reads and the text a copy holds; from each the byte can be told back.
  void eachByteIsMarkedReadAndCopiedAlike_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("mark");    // the mark's name; empty for a byte drawn as a glyph
    QTest::addColumn<QString>("read");    // what assistive technology reads between < and >
    QTest::addColumn<QString>("copied");  // what a copy holds for it
    QTest::newRow("00") << 0x00 << "NUL" << QStringLiteral(" NUL ") << QString(QChar(0));
    QTest::newRow("0A") << 0x0A << "LF" << QStringLiteral(" LF ") << QStringLiteral("\n");
    QTest::newRow("1F") << 0x1F << "US" << QStringLiteral(" US ") << QString(QChar(0x1F));
    QTest::newRow("7F") << 0x7F << "DEL" << QStringLiteral(" DEL ") << QString(QChar(0x7F));
    QTest::newRow("98") << 0x98 << "98" << QStringLiteral(" 98 ") << QString(QChar(0x98));
    QTest::newRow("B8") << 0xB8 << "" << QStringLiteral("ё") << QStringLiteral("ё");
  }
  void eachByteIsMarkedReadAndCopiedAlike() {
    QFETCH(int, byte);
    QFETCH(QString, mark);
    QFETCH(QString, read);
    QFETCH(QString, copied);
    const auto b = static_cast<unsigned char>(byte);
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    const std::string row = "<" + std::string(1, static_cast<char>(b)) + ">";
    list.Insert(row);

    QCOMPARE(IsControlByte(b), !mark.isEmpty());
    QCOMPARE(ControlByteName(b), mark);
    QCOMPARE(list.Painter().Marks().Width(b) > 0, !mark.isEmpty());
    QVERIFY(list.Painter().Advance(b) > 0);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(iface != nullptr && iface->child(1) != nullptr);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), "<" + read + ">");

    list.SelectRow(1);
    list.CopySelectedRow();
    const QString clipboard = QGuiApplication::clipboard()->text();
    QCOMPARE(clipboard, "<" + copied + ">");
    QCOMPARE(cp1251::Encode(clipboard), std::optional<std::string>(row));
    list.CopyAllRows();
    QCOMPARE(QGuiApplication::clipboard()->text(), "<" + copied + ">\n");
  }

  // Over every byte: no two read alike, none is read as nothing or as a character that
  // stands for none, and a copy gives the bytes back.
  void everyByteCanBeToldBackFromWhatIsReadAndCopied() {
    std::string all;
    QSet<QString> read;
    for (int byte = 0; byte < 256; ++byte) {
      all.push_back(static_cast<char>(byte));
      const QString alone = RowText(all.substr(all.size() - 1));
      QVERIFY(!alone.isEmpty());
      QVERIFY(!alone.contains(QChar(u'\uFFFD')));
      read.insert(alone);
    }
    QCOMPARE(read.size(), qsizetype(256));
    QCOMPARE(cp1251::Encode(RowClipboardText(all)), std::optional<std::string>(all));
  }

  void everyControlByteHasAMarkOfItsOwn() {
    if (WithoutTheInstalledFonts()) QSKIP("needs the fonts scripts/deps installs on Linux");
    const RowPainter painter(FormFont(true), BlackOnWhite(), 1);
    const int height = painter.RowHeight();
    // What the font draws for a character that it lacks.
    QImage missing(48, 3 * height, QImage::Format_RGB32);
    missing.fill(Qt::white);
    {
      QPainter p(&missing);
      p.setFont(FormFont(true));
      p.setPen(Qt::black);
      p.drawText(QPointF(2, height + QFontMetrics(FormFont(true)).ascent()),
                 QStringLiteral("\uE000"));
    }
    QVERIFY(!Ink(missing).isEmpty());

    std::map<QByteArray, int> printable;  // image -> byte
    for (int byte = 0; byte < 256; ++byte) {
      const char one = static_cast<char>(byte);
      if (!IsControlByte(static_cast<unsigned char>(byte))) {
        printable.emplace(Pixels(PaintedRow(painter, {&one, 1})), byte);
      }
    }
    std::map<QByteArray, int> marks;
    for (int byte = 0; byte < 256; ++byte) {
      if (!IsControlByte(static_cast<unsigned char>(byte))) continue;
      const char one = static_cast<char>(byte);
      const QImage image = PaintedRow(painter, {&one, 1});
      const QString name = ControlByteName(static_cast<unsigned char>(byte));
      QVERIFY2(!name.isEmpty(), qPrintable(QString::number(byte, 16)));
      const QByteArray pixels = Pixels(image);
      QVERIFY2(marks.emplace(pixels, byte).second,
               qPrintable(
                   QStringLiteral("%1 looks like %2").arg(byte, 0, 16).arg(marks[pixels], 0, 16)));
      QVERIFY2(pixels != Pixels(missing), qPrintable(name));
      QVERIFY2(!printable.count(pixels), qPrintable(name));

      // In the row's height: the frame spans it but for a pixel above and below, and
      // nothing spills into the rows around it.
      const QRect ink = Ink(image);
      QCOMPARE(painter.Marks().Mark(static_cast<unsigned char>(byte), false).height(), height);
      QVERIFY2(ink.top() >= height && ink.bottom() < 2 * height, qPrintable(name));
      QVERIFY2(ink.height() >= height - 2, qPrintable(name));
      // As wide as the list counts it for its scroll bar, margins of a pixel aside.
      const qreal advance = painter.Advance(static_cast<unsigned char>(byte));
      QVERIFY2(ink.left() >= 2 && ink.right() < 2 + advance, qPrintable(name));
      QVERIFY2(ink.width() >= advance - 2, qPrintable(name));
    }
    QCOMPARE(marks.size(), std::size_t{34});
    // The printable characters are all in the installed fonts, too.
    for (const auto& [pixels, byte] : printable)
      QVERIFY2(pixels != Pixels(missing), qPrintable(QString::number(byte, 16)));
  }

  void everyPrintableByteShowsAGlyphOfItsCharacter_data() {
    QTest::addColumn<QFont>("font");
    QTest::newRow("the lists' bold") << FormFont(true);
    QTest::newRow("regular") << FormFont(false);
    QTest::newRow("serif") << QFont(QStringLiteral("DejaVu Serif"), 12);
    QTest::newRow("fixed pitch") << QFont(QStringLiteral("Liberation Mono"), 10);
  }
  void everyPrintableByteShowsAGlyphOfItsCharacter() {
    if (WithoutTheInstalledFonts()) QSKIP("needs the fonts scripts/deps installs on Linux");
    QFETCH(QFont, font);
    const RowPainter painter(font, BlackOnWhite(), 1);
    // What the font draws for a character that it lacks.
    QImage missing(48, 3 * painter.RowHeight(), QImage::Format_RGB32);
    missing.fill(Qt::white);
    {
      QPainter p(&missing);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QPointF(2, painter.RowHeight() + QFontMetrics(font).ascent()),
                 QStringLiteral("\uE000"));
    }
    // Spaces, and the soft hyphen, which text shows only where a line breaks.
    const std::set<int> blank = {0x20, 0xA0, 0xAD};
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<unsigned char>(byte);
      if (IsControlByte(b)) continue;
      const char one = static_cast<char>(byte);
      const QImage image = PaintedRow(painter, {&one, 1});
      const QString name = QString::number(byte, 16);
      if (blank.count(byte)) {
        QVERIFY2(Ink(image).isEmpty(), qPrintable(name));
        continue;
      }
      const ByteGlyphs::Glyph& glyph = painter.Glyphs().Of(b);
      QVERIFY2(glyph.Drawn && glyph.Index != 0, qPrintable(name));
      QVERIFY2(!Ink(image).isEmpty(), qPrintable(name));
      QVERIFY2(Pixels(image) != Pixels(missing), qPrintable(name));
      QVERIFY2(Ink(image).right() < 2 + painter.Advance(b) + 2, qPrintable(name));
    }
  }

  void aCharacterTheFontLacksIsTakenFromAFontThatHasIt() {
    if (WithoutTheInstalledFonts()) QSKIP("needs the fonts scripts/deps installs on Linux");
    // Liberation Sans has no chess pieces; DejaVu Sans, also installed, has them.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    const QChar king(u'\u265A');
    QVERIFY(!QRawFont::fromFont(font).supportsCharacter(king));
    const ByteGlyphs glyphs(font, [&](unsigned char byte) {
      return byte == 'K' ? king : byte == 'A' ? QChar(u'A') : QChar();
    });
    QCOMPARE(glyphs.Of('A').Font, 0);
    QCOMPARE(glyphs.Fonts().front().familyName(), QStringLiteral("Liberation Sans"));
    const ByteGlyphs::Glyph& glyph = glyphs.Of('K');
    QVERIFY(glyph.Drawn);
    QCOMPARE(glyph.Font, 1);
    QCOMPARE(glyphs.Fonts().size(), std::size_t{2});
    QVERIFY(glyphs.Fonts()[1].supportsCharacter(king));
    QCOMPARE(glyph.Index, glyphs.Fonts()[1].glyphIndexesForString(QString(king)).value(0));
    QVERIFY(glyph.Advance > 0);
    QVERIFY(!glyphs.Of('B').Drawn);
  }

  void aRowIsAsWideAsItsBytesDrawn() {
    TLineListBox list(QStringLiteral("H"));
    list.setFont(FormFont(true));
    const RowPainter& painter = list.Painter();
    const std::string row = Bytes(QStringLiteral("OK")) + "\r\n" + std::string(1, '\0') + "\x1b\t" +
                            Bytes(QStringLiteral("Привет"));
    qreal sum = 0;
    for (const char byte : row) sum += painter.Advance(static_cast<unsigned char>(byte));
    QCOMPARE(painter.WidthOf(row), sum);
    const QRect ink = Ink(PaintedRow(painter, row, 400));
    QVERIFY(ink.right() < 2 + sum);
    QVERIFY(ink.right() >= 2 + sum - 3);  // the last letter's own side bearing

    // The horizontal scroll bar reaches the end of the widest row.
    list.resize(100, 10 * list.RowHeight());
    list.show();
    list.Insert(row);
    list.UpdateScrollBars();
    QVERIFY(list.horizontalScrollBar()->maximum() + list.viewport()->width() >= 2 + sum);
  }

  void newRowsDoNotMoveWhatTheOperatorIsReading() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * 14);
    list.show();
    for (int i = 0; i < 100; ++i) list.Insert(std::to_string(i));
    QCOMPARE(list.TopRow(), 0u);  // at the top, the newest row is in view
    list.Insert("new");
    QCOMPARE(list.TopRow(), 0u);
    QCOMPARE(list.Store().Row(1), std::string("new"));

    list.UpdateScrollBars();
    list.verticalScrollBar()->setValue(40);
    const std::string reading = list.Store().Row(40);
    for (int i = 0; i < 5; ++i) list.Insert("more");
    QCOMPARE(list.Store().Row(list.TopRow()), reading);
  }

  void rowsArrivingBetweenPaintsArePaintedOnce_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("before");  // what else happened to the list meanwhile
    QTest::addColumn<int>("paints");
    QTest::addColumn<int>("paintedRows");  // below the heading; -1 for the whole list
    QTest::newRow("one") << 1 << "" << 1 << 1;
    QTest::newRow("three") << 3 << "" << 1 << 3;
    QTest::newRow("all but one in view") << 8 << "" << 1 << 8;
    QTest::newRow("more than the view") << 25 << "" << 1 << 25;
    QTest::newRow("three, a paint of all due") << 3 << "update" << 1 << -1;
    // A paint of every row before the rows were shifted drew them where they are now:
    // nothing is shifted or painted again then. A paint of some drew those where they are
    // now, and every row is painted again.
    QTest::newRow("three, painted at once") << 3 << "repaint" << 1 << -1;
    QTest::newRow("three, the heading painted at once") << 3 << "repaint heading" << 2 << -1;
  }
  void rowsArrivingBetweenPaintsArePaintedOnce() {
    QFETCH(int, rows);
    QFETCH(QString, before);
    QFETCH(int, paints);
    QFETCH(int, paintedRows);
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.setFont(FormFont(true));
    list.resize(300, 10 * list.RowHeight() + 4);  // the heading, 9 rows and a bit
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 30; ++i) list.Insert("row " + std::to_string(i) + "\r\n");
    list.SelectRow(4);
    LetPaint(list);
    QCOMPARE(OnScreen(list), Fresh(list));

    PaintCounter counter(list.viewport());
    for (int i = 0; i < rows; ++i) list.Insert("new " + std::to_string(i) + "\tOK");
    if (before == "update") list.viewport()->update();
    if (before == "repaint") list.viewport()->repaint();
    if (before == "repaint heading") list.viewport()->repaint(0, 0, 300, list.RowHeight());
    LetPaint(list);
    QCOMPARE(counter.Paints, paints);
    const int height = list.RowHeight();
    const QRect expected = paintedRows < 0
                               ? list.viewport()->rect()
                               : QRect(0, height, list.viewport()->width(), paintedRows * height)
                                     .intersected(list.viewport()->rect());
    QCOMPARE(counter.Painted.boundingRect(), expected);
    QCOMPARE(OnScreen(list), Fresh(list));
    QCOMPARE(*list.SelectedRow(), 4u + static_cast<unsigned>(rows));
  }

  void scrollingBeforeNewRowsArePaintedShowsTheRowsWhereTheyAre() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * list.RowHeight() + 4);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 30; ++i) list.Insert("row " + std::to_string(i));
    list.UpdateScrollBars();
    LetPaint(list);
    list.Insert("new");
    list.Insert("newer");
    list.verticalScrollBar()->setValue(3);  // before the event loop has shifted the rows
    LetPaint(list);
    QCOMPARE(OnScreen(list), Fresh(list));
    list.verticalScrollBar()->setValue(0);
    LetPaint(list);
    QCOMPARE(OnScreen(list), Fresh(list));
  }

  void theScrollBarCatchesUpWithRowsArrivingAtTheTop() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * list.RowHeight() + 4);
    list.show();
    for (int i = 0; i < 60; ++i) list.Insert("r");
    LetPaint(list);  // with the rows' paint, not later
    QCOMPARE(list.verticalScrollBar()->maximum(), static_cast<int>(61 - list.RowsInView()));
  }

  void aRangeLeftBehindCatchesUpWhenTheOperatorReachesForTheBar() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * list.RowHeight() + 4);
    list.show();
    for (int i = 0; i < 500; ++i) list.Insert("r");
    LetPaint(list);  // the bar has caught up: its slider is at its least length
    QScrollBar* bar = list.verticalScrollBar();
    QCOMPARE(bar->maximum(), static_cast<int>(501 - list.RowsInView()));
    for (int i = 0; i < 500; ++i) list.Insert("r");
    LetPaint(list);
    QCOMPARE(bar->maximum(), static_cast<int>(501 - list.RowsInView()));  // left behind
    QWheelEvent wheel(QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    QCOMPARE(bar->maximum(), static_cast<int>(1001 - list.RowsInView()));
    QVERIFY(bar->value() > 0);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.TopRow() + list.RowsInView(), 1001u);
  }

  void theSelectionFollowsItsLine() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * 14);
    list.show();
    for (int i = 0; i < 20; ++i) list.Insert("line " + std::to_string(i));
    list.SelectRow(3);
    const std::string chosen = list.Store().Row(3);
    list.Insert("x");
    list.Insert("y");
    QCOMPARE(*list.SelectedRow(), 5u);
    QCOMPARE(list.Store().Row(*list.SelectedRow()), chosen);
  }

  void keysAndTheMouseMoveTheSelection() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * list.RowHeight() + 4);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 50; ++i) list.Insert(std::to_string(i));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(*list.SelectedRow(), 0u);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(*list.SelectedRow(), 1u);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(*list.SelectedRow(), 50u);
    QVERIFY(list.TopRow() + list.RowsInView() > 50u);  // scrolled into view
    QTest::keyClick(&list, Qt::Key_PageUp);
    QVERIFY(*list.SelectedRow() < 50u);
    QTest::keyClick(&list, Qt::Key_Home);
    QCOMPARE(*list.SelectedRow(), 0u);
    QCOMPARE(list.TopRow(), 0u);
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(*list.SelectedRow(), 0u);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(10, 2 * list.RowHeight() + list.RowHeight() / 2));
    QCOMPARE(*list.SelectedRow(), 2u);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(10, 5));
    QCOMPARE(*list.SelectedRow(), 2u);
  }

  // The last row of a list that reached its budget says how many lines went. It is a row
  // like any other: the keys reach it and leave it, it is copied, and it is read.
  void theNoteOfLinesLetGoIsARowLikeAnyOther() {
    TLineListBox list(QStringLiteral("H"));
    list.SetBudget(0);  // the smallest
    list.resize(300, 10 * list.RowHeight() + 4);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const std::string row(1000, 'r');
    while (list.Store().LetGo() == 0) list.Insert(row);
    const std::size_t last = list.RowCount() - 1;
    const QString note =
        QStringLiteral("[%1 rows were let go to stay within memory]").arg(list.Store().LetGo());
    QClipboard* clipboard = QGuiApplication::clipboard();

    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.SelectedRow(), std::optional<std::size_t>(last));
    clipboard->clear();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), note);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QCOMPARE(iface->childCount(), static_cast<int>(last + 1));
    QAccessibleInterface* child = iface->child(static_cast<int>(last));
    QVERIFY(child != nullptr);
    QVERIFY(child->isValid());
    QCOMPARE(child->text(QAccessible::Name), note);
    QVERIFY(child->state().selected);
    QCOMPARE(iface->indexOfChild(child), static_cast<int>(last));

    // New lines push rows down and let more go: the note stays selected as the last row.
    for (int i = 0; i < 2000; ++i) list.Insert(row);
    QCOMPARE(list.SelectedRow(), std::optional<std::size_t>(list.RowCount() - 1));
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.SelectedRow(), std::optional<std::size_t>(list.RowCount() - 2));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QString::fromStdString(row));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.SelectedRow(), std::optional<std::size_t>(list.RowCount() - 1));
  }

  void theMouseWheelScrolls() {
    TLineListBox list(QStringLiteral("H"));
    list.resize(300, 10 * 14);
    list.show();
    for (int i = 0; i < 100; ++i) list.Insert("r");
    list.UpdateScrollBars();
    QWheelEvent wheel(QPointF(10, 10), list.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    QVERIFY(list.TopRow() > 0u);
  }

  // Its end offset and its stamp, and the last chunks not yet filled.
  void aRowCostsItsBytesPlusAtMostTwentyFour() {
    LineStore store("H");
    const std::string row(63, 'x');
    const std::size_t rows = 200000;
    for (std::size_t i = 0; i < rows; ++i) store.Insert(row);
    QVERIFY(store.BytesReserved() <= rows * (row.size() + 24));
    QCOMPARE(store.Row(1), row);
    QCOMPARE(store.Row(rows), row);
  }

  void rowsRunAcrossArenaChunks() {
    LineStore store("H");
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
      lines.push_back(std::string(50000 + i, static_cast<char>('a' + i % 26)));
      store.Insert(lines.back());
    }
    for (int i = 0; i < 40; ++i) QCOMPARE(store.Row(40 - i), lines[i]);
  }

  void copyingPutsRowsOnTheClipboardAsTheyAre() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    list.Insert("first");
    list.Insert(Bytes(QStringLiteral("OK\nПривет\t!")));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing
    QCOMPARE(clipboard->text(), QString());

    list.SelectRow(1);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("OK\nПривет\t!"));
    list.CopyAllRows();
    QCOMPARE(clipboard->text(), QStringLiteral("OK\nПривет\t!\nfirst\n"));
    list.Insert(std::string("a\0b", 3));
    list.SelectRow(1);
    list.CopySelectedRow();
    QCOMPARE(clipboard->text(), QString("a") + QChar(0) + "b");
  }

  void theMenuOpensFromTheKeyboardAndCopies_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }
  void theMenuOpensFromTheKeyboardAndCopies() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Insert("older");
    list.Insert(Bytes(QStringLiteral("Привет\n")));
    QTest::keyClick(&list, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    auto* menu = list.findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions()) items << action->text();
    // Nothing that edits or removes.
    QCOMPARE(items, (QStringList{"Copy", "Copy all", "Copy as hex", "Save all…", "Hexadecimal"}));
    QVERIFY(!menu->actions()[0]->isEnabled());  // no row selected yet
    menu->actions()[1]->trigger();
    menu->hide();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Привет\n\nolder\n"));

    list.SelectRow(2);
    QTest::keyClick(&list, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    menu->hide();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("older"));
  }

  void copyingEveryRowTakesTheNewestWholeRowsWithinTheLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    // Rows as shown: "", "c", "ab"; each takes its characters and a line feed.
    QTest::newRow("all fit exactly") << 6 << QStringLiteral("\nc\nab\n") << true;
    QTest::newRow("one short") << 5 << QStringLiteral("\nc\n") << false;
    QTest::newRow("only the empty row") << 2 << QStringLiteral("\n") << false;
    QTest::newRow("none") << 0 << QString() << false;
  }
  void copyingEveryRowTakesTheNewestWholeRowsWithinTheLimit() {
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    LineStore store("H");
    store.Insert("ab");
    store.Insert("c");
    store.Insert("");
    const RowsText rows = AllRowsText(store, static_cast<std::size_t>(limit));
    QCOMPARE(rows.Text, text);
    QCOMPARE(rows.Whole, whole);
    QCOMPARE(rows.Rows, static_cast<std::size_t>(text.count(QChar(u'\n'))));
    QCOMPARE(RowsWithin(store, static_cast<std::size_t>(limit)), rows.Rows);
  }

  void copyingEveryRowOfAHugeListStopsAtTheLimit() {
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.show();
    const std::size_t rowBytes = std::size_t{1} << 20;
    for (int i = 0; i < 20; ++i) list.Insert(std::string(rowBytes, static_cast<char>('a' + i)));
    list.CopyAllRows();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(static_cast<std::size_t>(text.size()) <= kCopyLimit);
    const std::size_t fit = kCopyLimit / (rowBytes + 1);
    QCOMPARE(static_cast<std::size_t>(text.size()), fit * (rowBytes + 1));
    QCOMPARE(text.front(), QChar(u't'));  // the newest row first
    QCOMPARE(text[static_cast<qsizetype>(rowBytes)], QChar(u'\n'));
    // The menu says that not every row will be copied.
    QTest::keyClick(&list, Qt::Key_Menu);
    auto* menu = list.findChild<QMenu*>();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Copy all (newest %1 rows)").arg(fit));
    menu->hide();
  }

  void aReplyRowWithControlBytesPicture() {
    // The picture of the reply list in docs/: saved when VARMO_SCREENSHOT names a file.
    TLineListBox list(QStringLiteral("ОТВЕТ:"));
    list.setFont(FormFont(true));
    list.resize(684, 120);
    list.Insert(Bytes(QStringLiteral("$01M")) + "\r\n");
    const std::string reply = Bytes(QStringLiteral("OK")) + "\r\n" + std::string(1, '\0') +
                              "\x1b\t" + Bytes(QStringLiteral("Привет"));
    list.Insert(reply);
    std::string everyControl;
    for (int byte = 0; byte < 256; ++byte) {
      if (IsControlByte(static_cast<unsigned char>(byte))) everyControl += static_cast<char>(byte);
    }
    list.Insert(everyControl.substr(0, 17));
    list.Insert(everyControl.substr(17));
    list.Insert(reply);
    list.SelectRow(1);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage shot = list.grab().toImage();
    QVERIFY(!shot.isNull());
    if (qEnvironmentVariableIsSet("VARMO_SCREENSHOT")) {
      QVERIFY(shot.save(qEnvironmentVariable("VARMO_SCREENSHOT")));
    }
  }
};

QTEST_MAIN(LineListBoxTest)
#include "LineListBoxTest.moc"
