// Painting rows allocates nothing once a list's glyphs and marks are prepared, so that a
// stream of replies costs no heap traffic however many rows are in view. Every malloc of the
// program is counted, Qt's own included; the sanitizers' allocator would not allow that, so
// this test is built without them only.
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <atomic>
#include <cstdlib>

#include "Fonts.h"
#include "lines/LineListBox.h"
#include "lines/RowPainter.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

extern "C" void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}

namespace {

const std::string kReply = ">+05.123+04.997+00.000+10.000+07.250+03.100+00.010+09.999\r";
const std::string kMixed("OK\r\n\0\x1b\tab\x7f\x98 \xcf\xf0\xe8\xe2\xe5\xf2 \xb9\x88\xad", 22);

}  // namespace

class RowPaintAllocationTest : public QObject {
  Q_OBJECT

 private slots:
  void theCountSeesQtsAllocations() {
    const std::size_t before = allocations.load();
    QString text(1000, QChar(u'x'));
    QVERIFY(allocations.load() > before);
  }

  void paintingRowsAllocatesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("selected");
    QTest::newRow("reply") << QByteArray::fromStdString(kReply) << false;
    QTest::newRow("controls, cyrillic, symbols") << QByteArray::fromStdString(kMixed) << false;
    QTest::newRow("selected") << QByteArray::fromStdString(kMixed) << true;
    // Longer than the run of glyphs handed to the painter at once, and wider than the row.
    QTest::newRow("long") << QByteArray(600, 'i') << false;
  }
  void paintingRowsAllocatesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, selected);
    const std::string_view row(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const RowPainter painter(FormFont(true), QPalette(), 1);
    QImage image(684, 20 * painter.RowHeight(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    const auto paintAll = [&] {
      for (int i = 0; i < 20; ++i) {
        const QRect rect(0, i * painter.RowHeight(), image.width(), painter.RowHeight());
        painter.Paint(p, rect, 2 - i, row, selected);
      }
    };
    paintAll();  // Qt's glyph cache takes the glyphs in
    const std::size_t before = allocations.load();
    for (int i = 0; i < 10; ++i) paintAll();
    QCOMPARE(allocations.load() - before, std::size_t{0});
  }

  // A paint of the list allocates for the painter it opens, the same for one row as for a
  // screenful.
  void aPaintAllocatesTheSameForAnyNumberOfRows() {
    TLineListBox list(QStringLiteral("H"));
    list.setFont(FormFont(true));
    list.resize(684, 20 * list.RowHeight());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto allocationsOfAPaint = [&] {
      list.viewport()->render(&image);  // the glyphs go into Qt's cache
      const std::size_t before = allocations.load();
      list.viewport()->render(&image);
      return allocations.load() - before;
    };
    list.Insert(kReply);
    const std::size_t oneRow = allocationsOfAPaint();
    for (int i = 0; i < 40; ++i) list.Insert(i % 2 == 0 ? kReply : kMixed);
    QApplication::processEvents();
    QVERIFY(list.RowsInView() >= 19);
    QCOMPARE(allocationsOfAPaint(), oneRow);
  }
};

QTEST_MAIN(RowPaintAllocationTest)
#include "RowPaintAllocationTest.moc"
